#include "vouchers/mdlJxc_Save.h"

#include <algorithm>

#include <QHash>
#include <QSet>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "app/StartupWindows.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "grid/mdlGridEx.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/OrderLineRules.h"
#include "vouchers/mdlJxc_Rel.h"

namespace {

const QString kSaveWho = QStringLiteral("mdlJXC");

clsDbAdo& saveDb() {
    if (!gDbData) Err::Raise(-1, QStringLiteral("no account set"));
    return *gDbData;
}

// Locks the warehouse's stock row of the goods until the save ends, making the row when there is none,
// so that a second saver of the same goods waits here and then counts this save's lines.
void lockStockRow(clsDbAdo& db, const QString& ck, const QString& code) {
    if (code.trimmed().isEmpty()) return;
    const QString touch = QStringLiteral("Update JXC_CKCJB Set Amount=Amount Where CKName=? And CLCode=?");
    if (!db.ExecSQLParams(touch, {ck, code})) Err::Raise(-1, db.ErrText());
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select ID From JXC_CKCJB Where CKName=? And CLCode=?"), {ck, code});
    if (!rs) Err::Raise(-1, db.ErrText());
    const bool found = !rs->Eof();
    rs->Close();
    if (found) return;
    if (InsertWithNewID(db, QStringLiteral("JXC_CKCJB"),
                        {QStringLiteral("CKName"), QStringLiteral("CLCode"), QStringLiteral("Amount"), QStringLiteral("GG")},
                        {ck, code, 0.0, QStringLiteral("1")}) == 0 ||
        !db.ExecSQLParams(touch, {ck, code}))
        Err::Raise(-1, db.ErrText());
}

double stockOf(clsDbAdo& db, const QString& ck, const QString& code) {
    RecordsetPtr rs = db.OpenRsParams(
        QStringLiteral("Select Sum(Amount*IOType) as SumAmount From v_cjkc Where CkName=? And CLCode=?"), {ck, code});
    if (!rs) Err::Raise(-1, db.ErrText());
    const double v = rs->Eof() ? 0 : Val(rs->Fields(0));
    rs->Close();
    return v;
}

} // namespace

RelOrderEntries& RelOrders() {
    static RelOrderEntries entries{UpdateRelOrderExec, UpdateRelOrderFlag, UpdateRelOrderInfo};
    return entries;
}

// ---- stock and cost ----

bool IsCostKind(long kind) { return kind == 31 || kind == 33 || kind == 53; }

double CostSign(long kind, long inOutType, long ioType) {
    // An assembly's goods coming in bring the cost of what went out for them; what goes out leaves at the
    // average, which it does not move.
    if (kind == 58) return ioType == 1 ? 1 : 0;
    return IsCostKind(kind) ? double(inOutType) : 0;
}

namespace {
double lineCostSign(const clsOrder& cOrder, const clsMtl& mtl) {
    return CostSign(cOrder.OrderType(), cOrder.InOutType, mtl.IOType);
}
bool costsLines(long kind) { return IsCostKind(kind) || kind == 58; }
} // namespace

double HeldAmount(const clsOrder& cOrder, const clsMtl& mtl) {
    const double sign = cOrder.OrderType() == 58 ? double(mtl.IOType) : double(cOrder.InOutType);
    return sign * mtl.Amount();
}

double MovingAverageCost(double stock, double cost, double sign, double amount, double lineCost) {
    if (sign * amount + stock == 0) return cost;
    return (amount * lineCost * sign + stock * cost) / (stock + sign * amount);
}

bool RecomputeCostPrices(QHash<QString, double>& costs) {
    if (!gDbData) return false;
    // Every live stock line in the order the vouchers were stored, each voucher's lines in their order.
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral(
        "Select L.CLCode, H.OrderType, H.InOutType, L.Amount, L.IOType, L.CostPrice From JXC_IOCKCJB L Inner Join "
        "JXC_IOCK H On L.BillCode=H.Code Where Coalesce(H.FlagE,0)<>-1 And Coalesce(L.EditFlag,0)<>-1 And L.IOType<>0 "
        "Order By L.CLCode, H.ID, L.OrderNo, L.ID"));
    if (!rs) return false;
    struct Run {
        double stock = 0, cost = 0;
        bool known = false, open = true;
    };
    QHash<QString, Run> runs;
    for (; !rs->Eof(); rs->MoveNext()) {
        Run& r = runs[rs->FieldText(0).toLower()];
        const double amount = Val(CStr(rs->Fields(3))), io = Val(CStr(rs->Fields(4)));
        const double sign = CostSign(long(Val(CStr(rs->Fields(1)))), long(Val(CStr(rs->Fields(2)))), long(io));
        if (r.open && sign != 0) {
            // Stock held at a cost from before any costed line: the starting cost is not in the lines.
            if (!r.known && r.stock != 0 && sign * amount + r.stock != 0) r.open = false;
            else if (sign * amount + r.stock != 0) {
                r.cost = MovingAverageCost(r.stock, r.cost, sign, amount, Val(CStr(rs->Fields(5))));
                r.known = true;
            }
        }
        r.stock += amount * io;
    }
    costs.clear();
    for (auto it = runs.cbegin(); it != runs.cend(); ++it)
        if (it->open && it->known) costs.insert(it.key(), it->cost);
    return true;
}

bool SwitchGoodsPriceCalcType(long method, QString& why) {
    if (!gDbData) return false;
    clsDbAdo& db = *gDbData;
    DbTransaction tx(&db);
    if (!tx.Open()) {
        why = db.ErrText();
        return false;
    }
    if (!SetParmValueEx(db, QStringLiteral("GoodsPriceCalcType"), QString::number(method))) {
        why = db.ErrText();
        return false;
    }
    // Costs kept while costing was off (or by another method) never followed the receipts stored since.
    if (method != 0 && method != GoodsPriceCalcType) {
        QHash<QString, double> costs;
        if (!RecomputeCostPrices(costs)) {
            why = db.ErrText();
            return false;
        }
        for (auto it = costs.cbegin(); it != costs.cend(); ++it)
            if (!db.ExecSQLParams(QStringLiteral("Update Pub_CJB Set CostPrice=? Where Lower(Code)=?"),
                                  {*it, it.key()})) {
                why = db.ErrText();
                return false;
            }
    }
    if (!tx.Commit()) {
        why = db.ErrText();
        return false;
    }
    return true;
}

bool CalcMtlCostPrice(const clsOrder& cOrder, const clsMtl& mtl, StockPass pass, double held) {
    if (GoodsPriceCalcType == 0 || pass == StockPass::StockOnly) return true;
    return Trap(kSaveWho, "CalcMtlCostPrice", false, [&] {
        clsDbAdo& db = saveDb();
        // The vouchers' stock only, as the cost check recounts it: goods consumed on hotel bills carry no
        // order among the vouchers to weigh the average by.
        RecordsetPtr rs = db.OpenRsParams(
            QStringLiteral("Select Sum(Amount*IOType) as SumAmount From v_cjio Where  CLCode=? And BillCode<>? "),
            {mtl.Code, cOrder.Code});
        if (!rs) Err::Raise(-1, db.ErrText());
        // The voucher's other lines of the goods that the average holds count as stock beside the others'.
        const double s = (rs->Eof() ? 0 : Val(rs->Fields(0))) + held;
        rs->Close();
        rs = db.OpenRsParams(QStringLiteral("Select ID, CostPrice From Pub_CJB Where Code=? Order By ID"), {mtl.Code});
        if (!rs) Err::Raise(-1, db.ErrText());
        if (rs->Eof()) {
            // The original's write found no row: logged, nothing written, the save goes on.
            WriteErrLog(kSaveWho, QStringLiteral("CalcMtlCostPrice"), mtl.Code, QStringLiteral("no goods row"));
            return true;
        }
        const double c0 = Val(rs->Fields(1));
        const QVariant id = rs->Fields(0);
        rs->Close();
        const double t = lineCostSign(cOrder, mtl), a = mtl.Amount(), c = mtl.CostPrice;
        double cost = c0;
        if (pass == StockPass::Save) {
            cost = MovingAverageCost(s, c0, t, a, c);
        } else if (s != 0) {
            cost = ((s + t * a) * c0 - t * a * c) / s;
        } else if (!std::isnan(mtl.CostBefore)) {
            // Nothing else holds stock: the average is what the goods cost before the line came.
            cost = mtl.CostBefore;
        }
        if (!db.ExecSQLParams(QStringLiteral("Update Pub_CJB Set CostPrice=? Where ID=?"), {cost, id}))
            Err::Raise(-1, db.ErrText());
        return true;
    }, cOrder.Code);
}

namespace {

// The warehouses whose stock a line of the voucher's kind moves, in the order the pass takes them.
QStringList stockWarehouses(const clsOrder& cOrder) {
    switch (cOrder.OrderType()) {
    case 31: case 35: case 36: case 42: case 52: case 53: case 56: return {cOrder.InCK};
    case 33: case 41: case 43: case 44: case 46: case 51: return {cOrder.OutCK};
    case 57: return {cOrder.InCK, cOrder.OutCK};
    case 58: {
        // Both the assembled goods and its components are stored under InCK; a disassembly naming
        // another OutCK has that one counted too.
        QStringList cks{cOrder.InCK};
        if (cOrder.ZZCXType != 0 && !cOrder.OutCK.isEmpty() && cOrder.OutCK.compare(cOrder.InCK, Qt::CaseInsensitive) != 0)
            cks << cOrder.OutCK;
        return cks;
    }
    default: {
        QStringList cks;
        if (!cOrder.InCK.isEmpty()) cks << cOrder.InCK;
        if (!cOrder.OutCK.isEmpty()) cks << cOrder.OutCK;
        return cks;
    }
    }
}

void lineCost(const clsOrder& cOrder, const clsMtl& mtl, StockPass pass, double held) {
    if (lineCostSign(cOrder, mtl) != 0 && !CalcMtlCostPrice(cOrder, mtl, pass, held))
        Err::Raise(-1, QStringLiteral("CalcMtlCostPrice"));
}

} // namespace

void UpdateStockByOrder(const clsOrder& cOrder, clsMtl& mtl, StockPass pass, double held) {
    const bool costFirst = cOrder.OrderType() == 53;
    if (costFirst) lineCost(cOrder, mtl, pass, held);
    if (pass != StockPass::CostOut)
        for (const QString& ck : stockWarehouses(cOrder)) RebuildCKKC(ck, mtl);
    if (!costFirst) lineCost(cOrder, mtl, pass, held);
}

namespace {

// Each warehouse and goods of the lines counted once, but those already counted ("warehouse\tcode", lower case).
void rebuildLines(const clsOrder& cOrder, GridModel* grid, const QSet<QString>& counted) {
    if (!grid) return;
    const QStringList cks = stockWarehouses(cOrder);
    std::vector<std::pair<QString, clsMtl*>> moves;
    std::vector<std::shared_ptr<clsMtl>> held;
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
        std::shared_ptr<clsMtl> mtl = GetRowMtl(*grid, row);
        if (!mtl) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        for (const QString& ck : cks)
            if (!counted.contains(ck.trimmed().toLower() + QLatin1Char('\t') + mtl->Code.toLower()))
                moves.emplace_back(ck, mtl.get());
        held.push_back(std::move(mtl));
    }
    if (!moves.empty()) RebuildCKKCMany(moves);
}

} // namespace

void RebuildStockOfLines(const clsOrder& cOrder, GridModel* grid) { rebuildLines(cOrder, grid, {}); }

void RebuildStockOfLinesLeft(const clsOrder& cOrder, GridModel* grid, const clsOrder& newOrder, GridModel* newGrid) {
    // Only the goods vouchers whose lines go through SaveMtls count their stock as they are saved, after
    // the voucher's stored lines were replaced: what they counted is final.
    QSet<QString> counted;
    const long t = newOrder.OrderType();
    if (newGrid && t > 10 && t != 54)
        for (const QString& ck : stockWarehouses(newOrder))
            for (int row = newGrid->FixedRows(); row < newGrid->Rows(); ++row)
                if (std::shared_ptr<clsMtl> m = GetRowMtl(*newGrid, row))
                    counted.insert(ck.trimmed().toLower() + QLatin1Char('\t') + m->Code.toLower());
    rebuildLines(cOrder, grid, counted);
}

bool UpdateStockByOrderAll(const clsOrder& cOrder, GridModel* grid, StockPass pass) {
    SetProgressOn(QStringLiteral("开始删除数据"));
    const bool done = Trap(kSaveWho, "UpdateStockByOrderAll", false, [&] {
        if (!grid) return true;
        const int rows = std::max(1, grid->Rows());
        // The cost reads the lines, never the stock rows, so the stock can follow all the lines at once:
        // one goods line at a time it was three round trips a line on a server.
        if (pass != StockPass::StockOnly && GoodsPriceCalcType != 0 && costsLines(cOrder.OrderType())) {
            // Lines leave the average one by one, the last first: the rows before a row are still in it,
            // so each line leaves the cost it found.
            QHash<QString, double> before;
            for (int row = grid->FixedRows(); row < grid->Rows(); ++row)
                if (std::shared_ptr<clsMtl> m = GetRowMtl(*grid, row)) before[m->Code.toLower()] += HeldAmount(cOrder, *m);
            for (int row = grid->Rows() - 1; row >= grid->FixedRows(); --row) {
                std::shared_ptr<clsMtl> mtl = GetRowMtl(*grid, row);
                if (!mtl) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
                double& held = before[mtl->Code.toLower()];
                held -= HeldAmount(cOrder, *mtl);
                lineCost(cOrder, *mtl, pass, pass == StockPass::Save ? 0 : held);
                SetProgressValue(int(std::lround((grid->Rows() - row) * 100.0 / rows)));
            }
        }
        if (pass != StockPass::CostOut) RebuildStockOfLines(cOrder, grid);
        return true;
    }, cOrder.Code);
    SetProgressOff(QString());
    return done;
}

// ---- saving goods lines ----

namespace {
// The goods' cost as the catalogue holds it now; NaN without a row.
double goodsCost(clsDbAdo& db, const QString& code) {
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select CostPrice From Pub_CJB Where Code=? Order By ID"), {code});
    if (!rs) Err::Raise(-1, db.ErrText());
    return rs->Eof() ? std::numeric_limits<double>::quiet_NaN() : Val(rs->Fields(0));
}
} // namespace

void AssemblyCosts(const clsOrder& cOrder, clsMtl& goods, GridModel* grid) {
    clsDbAdo& db = saveDb();
    const auto costOf = [&](const QString& code) {
        const double c = goodsCost(db, code);
        return std::isnan(c) ? 0.0 : c;
    };
    std::vector<clsMtl*> parts;
    if (grid)
        for (int row = grid->FixedRows(); row < grid->Rows(); ++row)
            if (std::shared_ptr<clsMtl> m = GetRowMtl(*grid, row); m && !m->Code.isEmpty() && m->Amount() != 0)
                parts.push_back(m.get());
    double partsValue = 0, partsAmount = 0;
    for (clsMtl* m : parts) {
        m->CostPrice = costOf(m->Code);
        partsValue += m->Amount() * m->CostPrice;
        partsAmount += m->Amount();
    }
    if (cOrder.ZZCXType == 0) {
        goods.CostPrice = goods.Amount() != 0 ? partsValue / goods.Amount() : 0;
        // Kept so that removing the line gives the goods back the cost it found.
        if (GoodsPriceCalcType != 0) goods.CostBefore = goodsCost(db, goods.Code);
        return;
    }
    // Taken apart, the goods' value goes to its parts by what each costs now (by quantity when none has
    // a cost), so the parts hold what the goods held.
    goods.CostPrice = costOf(goods.Code);
    const double value = goods.Amount() * goods.CostPrice;
    for (clsMtl* m : parts)
        m->CostPrice = partsValue != 0 ? value * m->CostPrice / partsValue : partsAmount != 0 ? value / partsAmount : 0;
}

namespace {
// A line's stored fields as the recordset's new row holds them (nulls left out); the ID too when withID.
void newRowFields(const Recordset& rs, bool withID, QStringList& names, QVariantList& values) {
    const int idCol = rs.FieldIndex(QStringLiteral("ID"));
    for (int i = 0; i < rs.FieldCount(); ++i) {
        if (i == idCol && !withID) continue;
        const QVariant v = rs.Fields(i);
        if (v.isNull()) continue;
        names << rs.Field(i).Name;
        values << v;
    }
}

// Lines that keep their stored IDs, many to a statement: written one by one through the recordset each
// read its row back, which made an edit's save five times the new voucher's.
struct KeptLine {
    QStringList names;
    QVariantList values;
};
void insertKeptLines(clsDbAdo& db, const QString& table, const std::vector<KeptLine>& lines) {
    for (size_t from = 0; from < lines.size();) {
        const QStringList& names = lines[from].names;
        const size_t most = size_t(std::max<qsizetype>(1, std::min<qsizetype>(100, 30000 / std::max<qsizetype>(1, names.size()))));
        QString rows;
        QVariantList params;
        const QString one = u'(' + QStringLiteral("?,").repeated(names.size() - 1) + QStringLiteral("?)");
        size_t to = from;
        for (; to < lines.size() && to - from < most && lines[to].names == names; ++to) {
            if (const QString tooLong = TextOverColumn(db, table, names, lines[to].values); !tooLong.isEmpty())
                Err::Raise(-1, tooLong);
            if (to > from) rows += u',';
            rows += one;
            params += lines[to].values;
        }
        if (!db.ExecSQLParams(QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + names.join(u',') +
                                  QStringLiteral(") Values ") + rows,
                              params))
            Err::Raise(-1, db.ErrText());
        from = to;
    }
}
} // namespace

bool SaveMtls(clsOrder& cOrder, GridModel* grid, long sign, const QString& ck, long& newIDFlag) {
    const long kind = cOrder.OrderType();
    const QString table = GetDetailTableName(kind);
    SetProgressOn(QStringLiteral("开始保存属性表数据"));
    QString refusal;
    const bool saved = Trap(kSaveWho, "SaveMtls", false, [&] {
        if (!grid) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        if (!IsPlainIdent(table)) Err::Raise(-1, QStringLiteral("no line table"));
        clsDbAdo& db = saveDb();
        DbTransaction tx(&db);
        if (!tx.Open()) Err::Raise(-1, db.ErrText());
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where BillCode = ? "),
                                          {cOrder.Code});
        if (!rs) Err::Raise(-1, db.ErrText());

        // Tidy from the last row up: a row without a record gets one from its cells; empty lines and, with
        // an Amount column, lines without quantity go.
        const int amountCol = grid->ColIndex(QStringLiteral("Amount"));
        for (int row = grid->Rows() - 1; row >= grid->FixedRows(); --row) {
            std::shared_ptr<clsMtl> mtl = GetRowMtl(*grid, row);
            if (!mtl) {
                mtl = std::make_shared<clsMtl>();
                UpdateGridRowToMtl(grid, row, *mtl);
                SetRowMtl(*grid, row, mtl);
            }
            if ((mtl->Code.isEmpty() && mtl->Name.isEmpty()) || (mtl->Amount() == 0 && amountCol > 0))
                grid->RemoveItem(row);
        }
        const int n = grid->Rows() - 1 == 0 ? 1 : grid->Rows() - 1;

        // Negative stock is refused at the save itself: each outgoing line's stock is counted again under
        // a lock on its stock row, so that two savers cannot both issue the last stock.
        const bool guardStock = kind > 10 && sign == -1 && AllowZeroKC == 0 && AutoCKTip != 0;
        std::vector<std::pair<QString, std::shared_ptr<clsMtl>>> referenced;
        // Without that guard the stock rows follow all the lines at once: on a server three statements per
        // line were three round trips each.
        std::vector<std::pair<QString, clsMtl*>> moves;
        std::vector<std::shared_ptr<clsMtl>> moved;
        const QStringList cks = stockWarehouses(cOrder);
        // New lines go once all are known (none of the loop reads them back before), after the lines that
        // keep their IDs, on a server many to a statement, runs of lines with the same fields together.
        struct FreshLine {
            clsMtl* m;
            QStringList names;
            QVariantList values;
        };
        std::vector<FreshLine> fresh;
        std::vector<KeptLine> kept;
        // Each goods' lines saved so far: every line of a voucher counts in its goods' average.
        QHash<QString, double> held;
        for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
            std::shared_ptr<clsMtl> mtl = GetRowMtl(*grid, row);
            clsMtl& m = *mtl;
            m.OrderNo = row - grid->FixedRows() + 1;
            m.PreID = m.ID;
            if (m.Code.isEmpty() && m.Name.isEmpty()) continue;
            // What the kind cannot hold is refused here, whichever road made the line (typed, picked,
            // imported, scanned, built).
            if (const QString fault = OrderLineValueFault(kind, m); !fault.isEmpty()) {
                refusal = OrderLineRefusal(m.OrderNo, m.Code, fault);
                Err::Raise(-1, refusal);
            }
            // A receipt's cost is its net price: the tax is the partner's, and counting it here would
            // put it into the next receipt's offered price a second time.
            // An assembly's lines carry the cost AssemblyCosts gave them.
            if (sign == 1 && kind != 42 && kind != 58) m.CostPrice = m.CJPrice();
            if (kind > 10) {
                m.IOType = sign;
                m.CKName = ck;
            }
            // Kept so that removing the line gives the goods back the cost it found.
            if (kind > 10 && lineCostSign(cOrder, m) != 0 && GoodsPriceCalcType != 0) m.CostBefore = goodsCost(db, m.Code);
            const QString lockCk = ck.trimmed();
            const bool guarded = guardStock && IsNegativeStockRefused(m.MtlType);
            if (guarded) lockStockRow(db, lockCk, m.Code);

            rs->AddNew();
            m.AmountExec = 0;
            m.Serial(false, rs.get());
            rs->SetField(QStringLiteral("BillCode"), cOrder.Code);
            if (!m.RelBillCode.isEmpty()) {
                rs->SetField(QStringLiteral("RelBillCode"), m.RelBillCode);
                bool known = false;
                for (const auto& r : referenced) known = known || r.first == m.RelBillCode;
                if (!known) referenced.emplace_back(m.RelBillCode, mtl);
            }
            if (m.ID >= 0 && newIDFlag != 1) {
                m.ID = m.PreID;
                rs->SetField(QStringLiteral("ID"), qlonglong(m.ID));
                if (guardStock) {
                    if (!rs->Update()) Err::Raise(-1, rs->ErrText());
                } else {
                    KeptLine line;
                    newRowFields(*rs, true, line.names, line.values);
                    rs->CancelUpdate();
                    kept.push_back(std::move(line));
                }
            } else {
                // A new ID: the largest + 1, taken again when another saver got it first.
                QStringList names;
                QVariantList values;
                newRowFields(*rs, false, names, values);
                rs->CancelUpdate();
                if (!guardStock) {
                    fresh.push_back({&m, names, values});
                } else {
                    const long id = InsertWithNewID(db, table, names, values);
                    if (id == 0) Err::Raise(-1, db.ErrText());
                    m.ID = id;
                }
                newIDFlag = 1;
            }
            if (kind > 10) {
                double& before = held[m.Code.toLower()];
                if (guardStock) {
                    UpdateStockByOrder(cOrder, m, StockPass::Save, before);
                } else {
                    lineCost(cOrder, m, StockPass::Save, before);
                    for (const QString& c : cks) moves.emplace_back(c, &m);
                    moved.push_back(mtl);
                }
                before += HeldAmount(cOrder, m);
            }
            if (guarded) {
                const double after = stockOf(db, lockCk, m.Code);
                if (after < 0) {
                    refusal = NegativeStockText(m, ck, after + m.Amount(), after);
                    Err::Raise(-1, QStringLiteral("negative stock: ") + m.Code);
                }
            }
            SetProgressValue(int(std::lround(row * 100.0 / n)));
        }
        rs->Close();
        // Before the new lines: the largest ID they are given from must count the kept ones.
        insertKeptLines(db, table, kept);
        for (size_t from = 0; from < fresh.size();) {
            size_t to = from + 1;
            while (to < fresh.size() && fresh[to].names == fresh[from].names) ++to;
            std::vector<QVariantList> values;
            for (size_t i = from; i < to; ++i) values.push_back(fresh[i].values);
            const std::vector<long> ids = InsertRowsWithNewIDs(db, table, fresh[from].names, values);
            if (ids.size() != values.size()) Err::Raise(-1, db.ErrText());
            for (size_t i = from; i < to; ++i) fresh[i].m->ID = ids[i - from];
            from = to;
        }
        if (!moves.empty()) RebuildCKKCMany(moves);
        for (const auto& [code, first] : referenced) {
            if (RelOrders().UpdateRelOrderExec) RelOrders().UpdateRelOrderExec(code, kind, first->RelOrderType, &cOrder);
            if (RelOrders().UpdateRelOrderFlag) RelOrders().UpdateRelOrderFlag(code, first->RelOrderType, kind);
        }
        if (!tx.Commit()) Err::Raise(-1, db.ErrText());
        return true;
    }, QStringLiteral("cOrder"));
    SetProgressOff(QString());
    if (!refusal.isEmpty()) MsgBox(refusal, vbExclamation);
    return saved;
}

void GoodsLineTotals(GridModel* grid, double& total, double& beforeTax) {
    // The line cells are written rounded, so the totals are sums of rounded line amounts.
    total = Round(GridSumCol(grid, QStringLiteral("SumP")), int(MoneyLen));
    beforeTax = Round(GridSumCol(grid, QStringLiteral("SumHK")), int(MoneyLen));
    if (beforeTax == 0) beforeTax = total;
}

double GoodsLineDiscount(GridModel* grid) {
    // What the lines' discounts took off their full prices with tax, each rounded as its amount is. A line
    // priced above its list price (a receipt's price over the catalogue cost) was given no discount: it
    // takes nothing off, and adds nothing either.
    const int places = int(MoneyLen);
    double given = 0;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        const std::shared_ptr<clsMtl> m = GetRowMtl(*grid, r);
        if (!m || m->Agio() == 0 || m->Agio() >= 1) continue;
        given += Round(m->OriginPrice() * (1 + m->Cess / 100) * m->Amount(), places) - Round(m->SumP(), places);
    }
    return std::max(0.0, Round(given, places));
}

void GoodsOrderTotals(GridModel* grid, clsOrder& cOrder) {
    GoodsLineTotals(grid, cOrder.TotalPrice, cOrder.TotalSumHK);
    cOrder.KeepDiscount(GoodsLineDiscount(grid));
    // What is settled of it, whether or not its layout shows the field (a return's does not). The header's
    // discount is already in the lines it reached: taking it off the total again would settle less than
    // the partner is charged.
    cOrder.RealSFMoney = Round(cOrder.TotalPrice, int(MoneyLen));
}

bool SaveOrderGoodsLines(clsOrder& cOrder, GridModel* grid, long& newIDFlag) {
    const long t = cOrder.OrderType();
    const QString dftCK = cOrder.InOutType == 1 ? cOrder.InCK : cOrder.OutCK;
    if (t <= 19) return SaveMtls(cOrder, grid, cOrder.InOutType, QString(), newIDFlag);
    if (t >= 4701 && t <= 4704) {
        if (!SaveMtls(cOrder, grid, cOrder.InOutType, cOrder.InCK, newIDFlag)) return false;
        if (t == 4702) UpdateRelOrderExec(cOrder.RelBillCode, 4702, 0, &cOrder);
        return true;
    }
    if (t < 21 || t > 59 || t == 54 || t == 58) return false;
    switch (t) {
    case 36:
    case 44: {
        clsDbAdo& db = saveDb();
        if (!db.ExecSQLParams(QStringLiteral("Update ") + GetOrderTableName(t) + QStringLiteral(" Set YSFMoney=TotalPrice Where Code=?"),
                              {cOrder.Code})) {
            WriteErrLog(kSaveWho, QStringLiteral("SaveOrderGoodsLines"), cOrder.Code, db.ErrText());
            return false;
        }
        return SaveMtls(cOrder, grid, cOrder.InOutType, dftCK, newIDFlag);
    }
    case 56:
        cOrder.InOutType = 1;
        return SaveMtls(cOrder, grid, 1, cOrder.InCK, newIDFlag);
    case 57:
        if (!SaveMtls(cOrder, grid, -1, cOrder.OutCK, newIDFlag)) return false;
        newIDFlag = 1;
        return SaveMtls(cOrder, grid, 1, cOrder.InCK, newIDFlag);
    default: return SaveMtls(cOrder, grid, cOrder.InOutType, dftCK, newIDFlag);
    }
}

// ---- reference checks ----

namespace {

// The first row's caption and code, "caption:code"; empty without a row.
QString refCaptionCode(clsDbAdo& db, const QString& sql, const QVariantList& params) {
    RecordsetPtr rs = db.OpenRsParams(sql, params);
    if (!rs) Err::Raise(-1, db.ErrText());
    const QString text = rs->Eof() ? QString()
                                   : rs->FieldText(rs->FieldIndex(QStringLiteral("OrderCaption"))) + u':' +
                                         rs->FieldText(rs->FieldIndex(QStringLiteral("Code")));
    rs->Close();
    return text;
}

// Runs a check that fills text; one that cannot run keeps the voucher (True, the database's error as text).
bool refCheck(const char* proc, const clsOrder& cOrder, QString& text, const std::function<void(clsDbAdo&)>& body) {
    text.clear();
    const bool ran = Trap(kSaveWho, proc, false, [&] {
        body(saveDb());
        return true;
    }, cOrder.Code);
    SetProgressOff(QString());
    if (ran) return !text.isEmpty();
    text = gDbData ? gDbData->ErrText() : QString();
    return true;
}

} // namespace

bool IsHasYY(const clsOrder& cOrder, QString& text) {
    return refCheck("IsHasYY", cOrder, text, [&](clsDbAdo& db) {
        if (cOrder.OrderType() == 31 || cOrder.OrderType() == 41) {
            // A settling receipt or payment is named alone.
            text = refCaptionCode(db,
                                  QStringLiteral("SELECT S.*, D.RelBillCode, D.RelBillDate, D.RelTotalPrice  FROM JXC_SFB AS S "
                                                 "INNER JOIN JXC_SFDetail AS D ON S.Code = D.BillCode  Where D.RelBillCode=? "
                                                 "Order By S.ID"),
                                  {cOrder.Code});
            if (!text.isEmpty()) return;
        }
        text = refCaptionCode(db, QStringLiteral("Select * From v_cjio Where RelBillCode=? Order By ID"), {cOrder.Code});
        if (!text.isEmpty())
            text += QStringLiteral("\r") + QStringLiteral("请先删除引用该单据的单据号，然后再试着修改或者删除本单据！");
    });
}

bool IsHasNextOrder(const clsOrder& cOrder, QString& text, const QStringList& savedGoods) {
    return refCheck("IsHasNextOrder", cOrder, text, [&](clsDbAdo& db) {
        // Only a stock voucher's goods movements carry the later vouchers' cost: orders, receipts and
        // payments (whose IDs are of other tables) and stock counts move none.
        const long kind = cOrder.OrderType();
        if (cOrder.InOutType != 1 || kind <= 20 || kind >= 60 || kind == 54 || GoodsPriceCalcType <= 0) return;
        // Only a later voucher that moves one of its goods, as stored or as about to be saved (a stock
        // count moves none, a voided one no longer), or follows from it rests on its figures.
        QVariantList params{qlonglong(cOrder.ID), cOrder.Code, cOrder.Code};
        QString saved;
        for (const QString& code : savedGoods) {
            saved += saved.isEmpty() ? QStringLiteral(" Or L.CLCode In (?") : QStringLiteral(",?");
            params << code;
        }
        if (!saved.isEmpty()) saved += u')';
        RecordsetPtr rs = db.OpenRsParams(
            QStringLiteral("Select OrderCaption, Code From JXC_IOCK Where ID>? And OrderType<>54 And (FlagE Is Null Or FlagE<>-1) "
                           "And (OldCode=? Or Code In (Select L.BillCode From JXC_IOCKCJB L Where L.CLCode In "
                           "(Select M.CLCode From JXC_IOCKCJB M Where M.BillCode=?)") +
                saved + QStringLiteral(")) Order By ID"),
            params);
        if (!rs) Err::Raise(-1, db.ErrText());
        const int shown = 10;
        QStringList later;
        for (; !rs->Eof(); rs->MoveNext())
            if (later.size() < shown) later << rs->FieldText(0) + u':' + rs->FieldText(1);
        const int count = int(rs->RecordCount());
        rs->Close();
        text = later.join(QStringLiteral("\r"));
        if (count > shown) text += QStringLiteral("\r…共%1张单据").arg(count);
        if (!text.isEmpty())
            text += QStringLiteral("\r") +
                    QStringLiteral("采用加权平均价计算方法，后面有相关的出入库单号，请先删除后面的出入库单号，才能修改本单的商品出入信息！");
    });
}
