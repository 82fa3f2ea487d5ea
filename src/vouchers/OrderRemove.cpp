/*
 * Deletes or voids stored vouchers together with their effects on stock, cost, referenced vouchers
 * and CRM figures, as one transaction for the whole list. The refusal functions run first and
 * answer with a text, empty when nothing stands in the way. RemoveStoredOrders then takes each
 * voucher through removeOne, which measures stock before and after the removal and raises when the
 * result is not allowed. A raised error undoes the whole list. DeleteListedOrders drives this from
 * a list grid: it checks, asks, removes, and then drops the rows.
 */
#include "vouchers/OrderRemove.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "grid/mdlGridEx.h"
#include "goods/mdlMtl_Stock.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsFee.h"
#include "services/EditStamp.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

const QString kRemoveWho = QStringLiteral("mdlJXC");

// These kinds carry clsFee lines instead of clsMtl lines and stay out of the stock and cost checks
// below.
bool isFeeKind(long kind) { return kind == 71 || kind == 81; }

// Raising is how a failed statement reaches the catch in RemoveStoredOrders, which rolls back. The
// fallback text keeps the message from being empty.
void raiseDb(clsDbAdo& db) { Err::Raise(-1, db.ErrText().isEmpty() ? QStringLiteral("statement failed") : db.ErrText()); }

// A failed query raises instead of counting as 0, since a 0 would pass the stock and cost checks
// on a figure that was not read. No row counts as 0.
double sumOf(clsDbAdo& db, const QString& sql, const QVariantList& params) {
    RecordsetPtr rs = db.OpenRsParams(sql, params);
    if (!rs) raiseDb(db);
    const double v = rs->Eof() ? 0 : Val(rs->Fields(0));
    rs->Close();
    return v;
}

// The sign is in IOType: 10 in (1) and 4 out (-1) give 6.
double stockIn(clsDbAdo& db, const QString& ck, const QString& code) {
    return sumOf(db, QStringLiteral("Select Sum(Amount*IOType) From v_cjkc Where CKName=? And CLCode=?"), {ck, code});
}

// The voucher's stored lines, each handed to add with the grid (one fixed row, no data rows before).
void forStoredLines(clsDbAdo& db, const clsOrder& o, GridModel& grid, const std::function<void(Recordset&)>& add) {
    grid.SetCols(2);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetColKey(1, QStringLiteral("CLCode"));
    const QString table = GetDetailTableName(o.OrderType());
    // The table name is joined into the statement because it cannot be bound as a parameter, hence
    // the test. A name that fails it leaves the grid with its fixed row only and raises nothing.
    if (!IsPlainIdent(table)) return;
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From ") + table +
                                          QStringLiteral(" Where BillCode=? Order By ID"),
                                      {o.Code});
    if (!rs) raiseDb(db);
    for (; !rs->Eof(); rs->MoveNext()) add(*rs);
    rs->Close();
}

// The stored fee lines of a receipt or payment, as its window keeps them.
void loadStoredFees(clsDbAdo& db, const clsOrder& o, GridModel& grid) {
    forStoredLines(db, o, grid, [&](Recordset& rs) {
        auto fee = std::make_shared<clsFee>();
        fee->Serial(true, &rs);
        fee->BillCode = o.Code;
        grid.SetRowData(grid.AddItem(), QVariant::fromValue(fee));
    });
}

// The warehouses whose stock the voucher's goods lines move.
QStringList warehousesOf(const clsOrder& o) {
    // A transfer can name two warehouses and then both are checked. The same name on both sides is
    // listed once, and a blank one is left out.
    QStringList out;
    for (const QString& ck : {o.InCK.trimmed(), o.OutCK.trimmed()})
        if (!ck.isEmpty() && !out.contains(ck)) out << ck;
    return out;
}

// One voucher's removal inside the caller's transaction; a refusal raises with its text in why.
void removeOne(clsDbAdo& db, clsOrder& o, bool isVoid, GridModel* feeLines, QString& why, QStringList& short_) {
    const long kind = o.OrderType();
    GridModel stored;
    if (isFeeKind(kind)) {
        // Fee lines handed in by the caller take the place of the stored ones; goods vouchers are
        // worked from their stored lines in either case.
        if (!feeLines) loadStoredFees(db, o, stored);
    } else {
        LoadStoredMtls(db, o, stored);
    }
    GridModel* lines = isFeeKind(kind) && feeLines ? feeLines : &stored;
    const bool goods = kind > 10 && !isFeeKind(kind) && !GetDetailTableName(kind).isEmpty() &&
                       GetOrderTableName(kind) == QLatin1String("JXC_IOCK");

    // Stock and cost as they stand, to tell what the removal lowers.
    struct Watch {
        QString ck, code;
        // Stock before the removal; the checks compare with it, because the level afterwards does
        // not tell whether this voucher lowered it.
        double before;
        bool refuse;
        long type;
        // Shares the first line found for these goods, so that the messages can name them.
        std::shared_ptr<clsMtl> line;
    };
    std::vector<Watch> watched;
    QSet<QString> costs;
    if (goods) {
        for (int r = lines->FixedRows(); r < lines->Rows(); ++r) {
            std::shared_ptr<clsMtl> m = GetRowMtl(*lines, r);
            if (!m || m->Code.isEmpty()) continue;
            RecordsetPtr t = db.OpenRsParams(QStringLiteral("Select MtlType From Pub_CJB Where Code=? Order By ID"), {m->Code});
            if (!t) raiseDb(db);
            // The goods record's current type decides, and the type kept in the line serves only
            // when the goods record is gone.
            const long type = t->Eof() ? m->MtlType : long(Val(t->Fields(0)));
            t->Close();
            for (const QString& ck : warehousesOf(o)) {
                bool known = false;
                // stockIn already sums the whole warehouse, so two lines of the same goods need
                // one entry; a second would repeat the message.
                for (const Watch& w : watched) known = known || (w.ck == ck && w.code == m->Code);
                if (!known) watched.push_back({ck, m->Code, stockIn(db, ck, m->Code), IsNegativeStockRefused(type), type, m});
            }
            costs.insert(m->Code);
        }
    }

    // Lines and stock levels are read above this call because they must show the state before the
    // removal. The steps below then bring the dependent figures in line, and the checks read the
    // result.
    if (!(isVoid ? VoidOrder(o) : DelOrder(o))) raiseDb(db);
    // A void refreshes the vouchers this one referenced as a delete does.
    if ((kind == 31 || kind == 33 || kind == 41 || kind == 42 || kind == 51 || isFeeKind(kind)) &&
        RelOrders().UpdateRelOrderInfo && !RelOrders().UpdateRelOrderInfo(o, lines))
        Err::Raise(-1, QStringLiteral("UpdateRelOrderInfo"));
    if (goods && !UpdateStockByOrderAll(o, lines, StockPass::Remove)) Err::Raise(-1, QStringLiteral("UpdateStockByOrderAll"));

    for (const Watch& w : watched) {
        const double after = stockIn(db, w.ck, w.code);
        // Where negative stock is allowed, the reminder a save of the same lines would give.
        if (!w.refuse && after < 0 && after < w.before && IsStockShortTold(w.type))
            short_ << StockShortText(*w.line, w.ck, w.before, after,
                                     QStringLiteral("删除或作废单据【") + o.Code + QStringLiteral("】后"));
        if (!w.refuse) continue;
        // Both conditions are needed. Removing a receipt that takes stock from 5 to -3 is refused,
        // while removing an issue that takes it from -3 to -1 passes, since it improves a level
        // that was negative already.
        if (after < 0 && after < w.before) {
            why = QStringLiteral("  商品[") + w.line->Code + QStringLiteral("  ") + w.line->Name + QStringLiteral("]在仓库 [") +
                  w.ck + QStringLiteral("]中当前库存为 [ ") + QString::number(w.before) +
                  QStringLiteral("],删除或作废单据【") + o.Code + QStringLiteral("】后将出现负库存") + QString::number(after) +
                  QStringLiteral("小于零!\r\r因为系统选项中不允许负库存出库，该单据无法删除或作废，请先删除或作废后面出库的单据！");
            // Filling why before raising marks this as a refusal, so RemoveStoredOrders keeps the
            // text and writes no error log.
            Err::Raise(-1, why);
        }
    }
    for (const QString& code : costs) {
        // Read after the stock update, so it sees the cost the removal leaves. Should several
        // goods rows share the code, the lowest cost decides.
        const double cost = sumOf(db, QStringLiteral("Select Min(CostPrice) From Pub_CJB Where Code=?"), {code});
        if (cost < 0) {
            why = QStringLiteral("删除或作废单据【") + o.Code + QStringLiteral("】后商品[") + code +
                  QStringLiteral("]的成本价将小于零，该单据无法删除或作废！");
            Err::Raise(-1, why);
        }
    }
    UpdateCrmInfoByOrder(o);
}

} // namespace

// Clears the grid down to its fixed row before loading. A failed query raises a VbError, so
// callers outside RemoveStoredOrders need a catch of their own.
void LoadStoredMtls(clsDbAdo& db, const clsOrder& o, GridModel& grid) {
    forStoredLines(db, o, grid, [&](Recordset& rs) {
        auto m = std::make_shared<clsMtl>();
        m->Serial(true, &rs);
        m->BillCode = o.Code;
        SetRowMtl(grid, grid.AddItem(), m);
    });
}

// Empty text means no objection. The question is asked only when OnlyOperMe is 1, and a voucher
// without a table or code is let through here.
QString OrderOwnerRefusal(const clsOrder& o) {
    const QString table = GetOrderTableName(o.OrderType());
    if (OnlyOperMe != 1 || !gDbData || table.isEmpty() || o.Code.isEmpty()) return QString();
    // The stored maker: the window's record may carry whatever its header holds.
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select BillMan From ") + table +
                                                QStringLiteral(" Where Code =? And OrderType =?"),
                                            {o.Code, qint32(o.OrderType())});
    const QString maker = rs && !rs->Eof() ? CStr(rs->Fields(0)) : QString();
    return IsOthersRecordDenied(GetMsgIDByOrderType(o.OrderType()), maker) ? OthersRecordText(maker) : QString();
}

// The first objection found is the one returned. Audit and execution marks block a delete but not
// a void: an audited voucher with nothing referencing it is refused for deletion, while a void
// goes on to the check for later vouchers.
QString OrderRemoveRefusal(const clsOrder& o, bool isVoid) {
    if (const QString other = OrderOwnerRefusal(o); !other.isEmpty()) return other;
    QString yy;
    if (IsHasYY(o, yy))
        return (isVoid ? QStringLiteral("该单据已被引用，无法作废！\r") : QStringLiteral("该单据已被引用，无法修改或删除！\r")) + yy;
    if (!isVoid && o.CheckFlag == 1) return QStringLiteral("该单据已被审核，无法修改或删除，请先反审！\r") + yy;
    if (!isVoid && o.FlagE >= 1) return QStringLiteral("该单据已经执行，无法修改或删除，请先反执行！\r") + yy;
    // Its goods movements are fixed as firmly as by an edit: the later vouchers' cost rests on them.
    QString next;
    if (IsHasNextOrder(o, next))
        return (isVoid ? QStringLiteral("该单据后面有相关的出入库单号，无法作废！\r")
                       : QStringLiteral("该单据后面有相关的出入库单号，无法删除！\r")) +
               next;
    return QString();
}

// All or nothing: one refusal leaves the whole list stored. On false, why holds the text for the
// user; on true it is empty. The optional stillAsAsked returns a text when a voucher no longer
// matches what the user agreed to.
bool RemoveStoredOrders(const QList<clsOrder*>& orders, bool isVoid, QString& why, GridModel* feeLines,
                        const std::function<QString(const clsOrder&)>& stillAsAsked) {
    why.clear();
    if (!gDbData) {
        why = QStringLiteral("no account set");
        return false;
    }
    clsDbAdo& db = *gDbData;
    struct Saved {
        long flagE;
    };
    std::vector<Saved> saved;
    // A rollback restores the database but not the records in memory, so each FlagE is kept here
    // and put back if the removal does not go through.
    for (clsOrder* o : orders) saved.push_back({o->FlagE});
    bool done = false;
    QStringList short_;
    {
        DbTransaction tx(&db);
        try {
            if (!tx.Open()) raiseDb(db);
            for (clsOrder* o : orders) {
                if (stillAsAsked) {
                    // The row is held before it is compared; the other way round, another user
                    // could change it between the comparison and the removal.
                    if (!HoldStoredRow(db, GetOrderTableName(o->OrderType()), o->ID)) raiseDb(db);
                    if (const QString changed = stillAsAsked(*o); !changed.isEmpty()) {
                        why = changed + QStringLiteral("，没有删除或作废。");
                        Err::Raise(-1, why);
                    }
                }
                // feeLines are the lines of one voucher, so with several in the list each loads
                // its own stored lines.
                removeOne(db, *o, isVoid, orders.size() == 1 ? feeLines : nullptr, why, short_);
            }
            if (!tx.Commit()) raiseDb(db);
            done = true;
        } catch (const VbError& e) {
            tx.Rollback();
            // A refusal has its text already and is no fault.
            if (why.isEmpty()) {
                why = e.Description;
                // Logged after the rollback, so undoing the removal cannot take the log entry with
                // it.
                WriteErrLog(kRemoveWho, QStringLiteral("RemoveStoredOrders"), QStringLiteral("cOrder"), e.Description);
            }
        }
    }
    if (!done)
        for (size_t i = 0; i < saved.size(); ++i) orders[int(i)]->FlagE = saved[i].flagE;
    // Told once the transaction let go, as the save tells before it stores.
    if (done)
        for (const QString& text : short_) MsgBox(text, vbInformation);
    return done;
}

// Returns how many vouchers were removed. Each early exit returns 0 with nothing deleted, and a
// problem with one selected voucher stops the whole selection.
int DeleteListedOrders(GridModel* grid, long orderType, long msgId) {
    if (!grid || !gDbData) return 0;
    if (CheckOperPerm(msgId, 4)) return 0;
    QList<int> rows = grid->SelectedRowList();
    // Without a selection the current row stands in, provided it is a data row.
    if (rows.isEmpty() && grid->Row() >= grid->FixedRows() && grid->Row() < grid->Rows()) rows << grid->Row();
    std::sort(rows.begin(), rows.end());
    const int codeCol = grid->ColIndex(QStringLiteral("Code"));
    const int typeCol = grid->ColIndex(QStringLiteral("OrderType"));
    if (codeCol < 0 || rows.isEmpty()) return 0;
    std::vector<std::unique_ptr<clsOrder>> found;
    QList<int> foundRows;
    QStringList codes, changed;
    for (int r : rows) {
        if (r < grid->FixedRows() || r >= grid->Rows()) continue;
        auto o = std::make_unique<clsOrder>();
        o->Code = grid->TextMatrix(r, codeCol);
        long kind = typeCol >= 0 ? long(Val(grid->TextMatrix(r, typeCol))) : 0;
        // A list without the kind column may show several kinds: the stored voucher tells its own.
        if (kind == 0) kind = StoredOrderKind(o->Code, orderType);
        RecordsetPtr rs;
        // rs keeps the stored row open, as the grid row may be refreshed from it further down.
        if (o->Code.isEmpty() || !GetOrderInfo(*o, kind, rs)) {
            MsgBox(QStringLiteral("单据【") + o->Code + QStringLiteral("】不在数据库中，无法删除！"), vbExclamation);
            return 0;
        }
        o->SetOrderType(kind);
        // InitOrderInfo fills in many values of the kind, of which only the stock direction is
        // wanted here.
        if (o->InOutType == 0) {
            long childGrid = 0, softId = 0, inOut = 0, relGrid = 0;
            QString caption, pre, format, path, rpt;
            InitOrderInfo(kind, childGrid, caption, softId, inOut, pre, format, relGrid, path, rpt);
            o->InOutType = inOut;
        }
        const QString refusal = OrderRemoveRefusal(*o, false);
        if (!refusal.isEmpty()) {
            MsgBox(QStringLiteral("单据【") + o->Code + QStringLiteral("】") + refusal, vbExclamation);
            return 0;
        }
        // Saved by another user since the list showed it: the row shows it as stored, the question says so.
        const QString head = GetOrderTableName(kind);
        if (const QString c = ChangedSinceShown(*gDbData, head, o->ID, *grid, r, QStringLiteral("单据【") + o->Code + QStringLiteral("】"));
            !c.isEmpty()) {
            // The change text is taken before this refresh and the row text after it, so the
            // question shows both. The refreshed row is also what the second comparison, inside
            // the transaction, is made against; unrefreshed, it would report the same change
            // again.
            RefreshGridRowByRs(grid, rs.get(), r);
            changed << c + QStringLiteral("，现在是：") + GridRowText(*grid, r);
        }
        codes << o->Code;
        // foundRows and found grow together, so one index serves both; rows skipped above enter
        // neither.
        foundRows << r;
        found.push_back(std::move(o));
    }
    if (found.empty()) return 0;
    const QString question = QStringLiteral("确实要删除单据【编号=") + codes.join(QStringLiteral("，")) + QStringLiteral("】的单据吗？");
    if (MsgBox(changed.isEmpty() ? question : changed.join(QStringLiteral("\r")) + QStringLiteral("\r\r") + question,
               vbYesNo | vbQuestion) != vbYes)
        return 0;
    QList<clsOrder*> list;
    // Plain pointers into found, which keeps ownership and must outlive the removal.
    for (const auto& o : found) list << o.get();
    QString why;
    // Each voucher is compared once more, held, with the row the question showed.
    const auto stillAsAsked = [&](const clsOrder& o) {
        // The voucher is found by its address, which works because the list holds the same
        // objects. Its index gives the grid row, so foundRows must keep its order until the
        // removal is over.
        const int at = int(std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.get() == &o; }) - found.begin());
        return ChangedSinceShown(*gDbData, GetOrderTableName(o.OrderType()), o.ID, *grid, foundRows[at],
                                 QStringLiteral("单据【") + o.Code + QStringLiteral("】"));
    };
    if (!RemoveStoredOrders(list, false, why, nullptr, stillAsAsked)) {
        MsgBox(QStringLiteral("删除失败，数据没有任何改动！\r") + why, vbExclamation);
        return 0;
    }
    // Rows go from the bottom up: with rows 3 and 7, removing 3 first would move 7 to 6 and the
    // next call would take the wrong row.
    std::sort(foundRows.begin(), foundRows.end(), std::greater<int>());
    for (int r : foundRows) grid->RemoveItem(r);
    return int(found.size());
}
