#include "goods/mdlMtl_Stock.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/CalcParmDict.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kStockWho = QStringLiteral("mdlMtl");

// The warehouse cache and the account set it was read from: another account set finds it empty.
struct StockCK {
    CalcParmDict dict;
    std::weak_ptr<clsDbAdo> db;
    QString source;
};
StockCK& stockCK() {
    static StockCK ck;
    return ck;
}
bool stockCKIsCurrent() {
    const StockCK& ck = stockCK();
    return gDbData && ck.db.lock() == gDbData && ck.source == gDbData->ConnectString();
}

clsDbAdo& stockDb() {
    if (!gDbData) Err::Raise(-1, QStringLiteral("no account set"));
    return *gDbData;
}

RecordsetPtr stockOpen(const QString& sql, const QVariantList& params) {
    RecordsetPtr rs = stockDb().OpenRsParams(sql, params);
    if (!rs) Err::Raise(-1, gDbData->ErrText());
    return rs;
}

// The first column of the first row as a number; no row or null gives 0.
double stockSum(const QString& sql, const QVariantList& params) {
    RecordsetPtr rs = stockOpen(sql, params);
    const double v = rs->Eof() ? 0 : Val(rs->Fields(0));
    rs->Close();
    return v;
}

QString stockNum(double v) { return CStr(QVariant(v)); }

// A goods code as the engine compares it: a file's NOCASE folds ASCII letters only, a server's citext
// every letter.
QString stockKey(const QString& code) {
    if (gDbData && gDbData->DBType == 1) return code.toCaseFolded();
    QString k = code;
    for (QChar& c : k)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
    return k;
}

// The goods codes in chunks of at most this many, so that a statement's values stay few.
constexpr int kStockChunk = 200;

// A server takes the codes as one array, so a voucher's goods go in one read: each read of the stock views
// scans the warehouse's lines once, whatever the number of codes.
qsizetype stockReadChunk() { return gDbData && gDbData->DBType == 1 ? 10000 : kStockChunk; }

// What goes inside "CLCode In (…)" for these codes, their values added to params. On a server the codes go
// as one array: a list of values has the planner weigh each one against the column's statistics, which cost
// more than the read itself once a used account set has them.
QString stockCodeList(const QStringList& codes, QVariantList& params) {
    QString array;
    if (gDbData && gDbData->DBType == 1 && ServerArrayText(QVariantList(codes.begin(), codes.end()), &array)) {
        params << array;
        // _citext is citext[] by its own name: the statement's brackets would be read as a quoted name.
        return QStringLiteral("Select unnest(?::_citext)");
    }
    QString m = QStringLiteral("?");
    for (qsizetype i = 1; i < codes.size(); ++i) m += QStringLiteral(",?");
    for (const QString& c : codes) params << c;
    return m;
}

// Distinct codes (not blank) in the order first met.
QStringList stockCodes(const QStringList& codes) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& c : codes)
        if (!c.trimmed().isEmpty() && !seen.contains(stockKey(c))) {
            seen.insert(stockKey(c));
            out << c;
        }
    return out;
}

} // namespace

void StockChecks::Read(const QString& ck, const QStringList& allCodes, const QString& billCode) {
    if (HasRead(ck)) return;
    if (!read_.isEmpty() && billCode != billCode_) Err::Raise(5, QStringLiteral("StockChecks: another voucher"));
    billCode_ = billCode;
    const QStringList codes = stockCodes(allCodes);
    for (qsizetype from = 0; from < codes.size(); from += stockReadChunk()) {
        const QStringList part = codes.mid(from, stockReadChunk());
        QVariantList params{ck, billCode};
        const QString in = stockCodeList(part, params);
        QHash<QString, Figures> got;
        for (const QString& c : part) got.insert(stockKey(c), Figures{});
        RecordsetPtr rs = stockOpen(QStringLiteral("Select CLCode, Sum(Amount*IOType) as SumAmount From v_cjkc Where CkName=? "
                                                   "And BillCode <>? And CLCode In (") +
                                        in + QStringLiteral(") Group By CLCode"),
                                    params);
        for (; !rs->Eof(); rs->MoveNext()) {
            auto it = got.find(stockKey(rs->FieldText(0)));
            if (it != got.end()) it->stock += Val(rs->Fields(1));
        }
        rs->Close();
        params.removeAt(1);
        rs = stockOpen(QStringLiteral("Select CLCode, UpAmount, DownAmount From JXC_CKCJB Where CKName =? And CLCode In (") +
                           in + QStringLiteral(") Order By ID"),
                       params);
        // The limits of the first row, as the single read takes them.
        QSet<QString> limited;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString k = stockKey(rs->FieldText(0));
            auto it = got.find(k);
            if (it == got.end() || limited.contains(k)) continue;
            limited.insert(k);
            it->up = Val(rs->Fields(1));
            it->down = Val(rs->Fields(2));
        }
        rs->Close();
        for (auto it = got.cbegin(); it != got.cend(); ++it) figures_.insert(ck + QChar(0x1f) + it.key(), it.value());
    }
    read_ << ck;
}

const StockChecks::Figures* StockChecks::Find(const QString& ck, const QString& code, const QString& billCode) const {
    if (billCode != billCode_) return nullptr;
    const auto it = figures_.constFind(ck + QChar(0x1f) + stockKey(code));
    return it == figures_.cend() ? nullptr : &it.value();
}

QString NegativeStockText(const clsMtl& mtl, const QString& ck, double stock, double newStock) {
    return QStringLiteral("  商品[") + mtl.Code + QStringLiteral("  ") + mtl.Name + QStringLiteral("]在仓库 [") + ck +
           QStringLiteral("]中当前库存为 [ ") + stockNum(stock) + QStringLiteral("],将出现负库存") + stockNum(newStock) +
           QStringLiteral("小于零!") + QStringLiteral("\r\r") +
           QStringLiteral(" 因为您在系统选项中设置了不允许负库存出库,整张单据将无法保存，请您先增加该商品库存再做出库操作！") +
           QStringLiteral("\r\r") + NegativeStockOptionText();
}

QString NegativeStockOptionText() {
    return QStringLiteral("您可以在【工具】-【系统选项】的【进销存设置】页【仓库选项设置】中设置是否允许负库存出库！");
}

QString StockShortText(const clsMtl& mtl, const QString& ck, double stock, double newStock, const QString& after) {
    return QStringLiteral("  商品[") + mtl.Code + QStringLiteral("  ") + mtl.Name + QStringLiteral("]在仓库 [") + ck +
           QStringLiteral("]中当前库存为 [ ") + stockNum(stock) + QStringLiteral("]，库存不足，") + after +
           QStringLiteral("库存为") + stockNum(newStock) + QStringLiteral("！");
}

bool IsStockShortTold(long mtlType) { return AutoCKTip != 0 && mtlType != 1 && mtlType != 2 && mtlType != 6; }

bool IsNegativeStockRefused(long mtlType) {
    return AllowZeroKC == 0 && mtlType != 1 && mtlType != 2 && mtlType != 6;
}

bool IsValidMtlEx(const QString& ck, clsMtl& mtl, long sign, const StockChecks* known) {
    QString sql;
    return Trap(kStockWho, "IsValidMtlEx", false, [&] {
        double stock = 0, up = 0, down = 0;
        if (const StockChecks::Figures* f = known ? known->Find(ck, mtl.Code, mtl.BillCode) : nullptr) {
            stock = f->stock;
            up = f->up;
            down = f->down;
        } else {
            sql = QStringLiteral("Select Sum(Amount*IOType) as SumAmount From v_cjkc Where CkName=? And CLCode=? And BillCode <>?");
            stock = stockSum(sql, {ck, mtl.Code, mtl.BillCode});
            sql = QStringLiteral("Select * From JXC_CKCJB Where CKName =? And CLCode =? Order By ID");
            RecordsetPtr rs = stockOpen(sql, {ck, mtl.Code});
            if (!rs->Eof()) {
                up = Val(rs->Fields(QStringLiteral("UpAmount")));
                down = Val(rs->Fields(QStringLiteral("DownAmount")));
            }
            rs->Close();
        }
        mtl.CurCkSumAmount = stock + double(sign) * mtl.Amount();
        mtl.UpAmount = up;
        mtl.DownAmount = down;
        const QString warn = mtl.GetWarnMsg(ck);
        if (IsNegativeStockRefused(mtl.MtlType) && mtl.CurCkSumAmount < 0) {
            MsgBox(NegativeStockText(mtl, ck, stock, mtl.CurCkSumAmount), vbExclamation);
            return false;
        }
        if (!warn.isEmpty()) MsgBox(warn, vbExclamation);
        // Negative stock allowed: the option's reminder that the stock does not cover the line.
        else if (sign < 0 && IsStockShortTold(mtl.MtlType) && mtl.CurCkSumAmount < 0)
            MsgBox(StockShortText(mtl, ck, stock, mtl.CurCkSumAmount, QStringLiteral("出库后")), vbInformation);
        return true;
    }, sql);
}

void InitCKInfo() {
    StockCK& ck = stockCK();
    ck.dict.RemoveAll();
    ck.db = gDbData;
    ck.source = gDbData ? gDbData->ConnectString() : QString();
    TrapVoid(kStockWho, "InitCKInfo", [&] {
        RecordsetPtr rs = stockOpen(QStringLiteral("Select * From JXC_CK Order By OrderNo"), {});
        const int code = rs->FieldIndex(QStringLiteral("Code"));
        const int name = rs->FieldIndex(QStringLiteral("Name"));
        for (; !rs->Eof(); rs->MoveNext()) {
            clsCalcParm p;
            p.Code = code >= 0 ? rs->FieldText(code) : QString();
            p.Name = name >= 0 ? rs->FieldText(name) : QString();
            // Two warehouses of one name end the list there, as the keyed list refuses the second.
            if (!ck.dict.Add(p.Name + u'K', p)) Err::Raise(457, QStringLiteral("此键已经与该集合的一个元素相关联"));
        }
        rs->Close();
    });
}

int CKDictCount() {
    if (!stockCKIsCurrent() || stockCK().dict.Count() == 0) InitCKInfo();
    return stockCK().dict.Count();
}

QString GetCKAmountInfo(clsMtl& mtl, bool refresh, long kind) {
    QString& cached = kind == 1 ? mtl.CKPHAmountInfo : mtl.CKAmountInfo;
    if (!refresh && !cached.isEmpty()) return cached;
    return Trap(kStockWho, "GetCKAmountInfo", QString(), [&] {
        const int n = CKDictCount();
        if (n == 0) Err::Raise(-1, QStringLiteral("no warehouse"));
        const CalcParmDict& dict = stockCK().dict;
        QStringList marks;
        QVariantList params;
        for (int i = 0; i < n; ++i) {
            marks << QStringLiteral("?");
            params << dict.Items()[i].Name;
        }
        params << mtl.Code;
        RecordsetPtr rs = stockOpen(QStringLiteral("Select * From ") +
                                        (kind == 1 ? QStringLiteral("JXC_CKCJBPH") : QStringLiteral("JXC_CKCJB")) +
                                        QStringLiteral(" Where  CKName In (") + marks.join(u',') +
                                        QStringLiteral(") And CLCode = ? Order By ID"),
                                    params);
        // Per warehouse in the cache's order.
        QList<QStringList> lines(n);
        const int ckCol = rs->FieldIndex(QStringLiteral("CKName"));
        const int amountCol = rs->FieldIndex(QStringLiteral("Amount"));
        const int phCol = rs->FieldIndex(QStringLiteral("PiHao"));
        for (; !rs->Eof(); rs->MoveNext()) {
            if (Val(rs->Fields(amountCol)) == 0) continue;
            const QString ckName = rs->FieldText(ckCol);
            int at = 0;
            while (at < n && dict.Items()[at].Name.compare(ckName, Qt::CaseInsensitive) != 0) ++at;
            if (at == n) continue;
            lines[at] << QStringLiteral("仓库:") + ckName +
                             (kind == 1 ? QStringLiteral("|批号:") + (phCol >= 0 ? rs->FieldText(phCol) : QString()) : QString()) +
                             QStringLiteral("|当前库存：") + rs->FieldText(amountCol) + QStringLiteral("\r\n");
        }
        rs->Close();
        QString text = mtl.Code + u'|' + mtl.Name + QStringLiteral("\r\n");
        for (const QStringList& l : lines) text += l.join(QString());
        cached = text;
        return text;
    });
}

QString GetMtlStockInfo(clsMtl& mtl, bool refresh) {
    mtl.CKAmountInfo = GetCKAmountInfo(mtl, refresh, 0);
    const QString ph = mtl.CKPHAmountInfo.trimmed();
    if (!ph.isEmpty() && mtl.CKPHAmountInfo != mtl.Code + u'|' + mtl.Name + QStringLiteral("\r\n")) return mtl.CKPHAmountInfo;
    return mtl.CKAmountInfo;
}

QString BookStockCond(const QString& ck, const QString& billCode, const QDate& day) {
    QString cond = QStringLiteral("CKName=") + SqlQuote(ck);
    if (!billCode.isEmpty()) cond += QStringLiteral(" And BillCode<>") + SqlQuote(billCode);
    // The day is a date, not text from outside: every line up to the end of it counts.
    if (day.isValid()) cond += QStringLiteral(" And BillDate < #") + day.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + u'#';
    return cond;
}

double BookStockAt(const QString& ck, const QString& code, const QString& billCode, const QDate& day) {
    RecordsetPtr rs = stockOpen(QStringLiteral("Select Sum(IOType*Amount) As SumAmount From v_cjkc Where ") +
                                    BookStockCond(ck, billCode, day) + QStringLiteral(" And CLCode = ?"),
                                {code});
    const double s = rs->Eof() ? 0 : Val(rs->Fields(0));
    rs->Close();
    return s;
}

void UpdateCKKC(GridModel* grid, const QString& ck, clsMtl& mtl, int row, const QString& billCode, const QVariant& day) {
    TrapVoid(kStockWho, "UpdateCKKC", [&] {
        const QDate at = day.toDate();
        const double s = BookStockAt(ck, mtl.Code, billCode, at);
        // A missing row is not made here; a failed update does not stop the grid part. A count at a date
        // leaves the stock row alone: it holds every line, not those up to the count.
        if (!at.isValid())
            stockDb().ExecSQLParams(QStringLiteral("Update JXC_CKCJB  Set Amount =? Where CKName =? And CLCode = ? "),
                                    {s, ck, mtl.Code});
        auto col = [&](const char* key) { return grid ? grid->ColIndex(QLatin1String(key)) : -1; };
        if (col("QMAmount") > 0) {
            mtl.QMAmount = s;
            grid->SetTextMatrixNumber(row, col("QMAmount"), s);
        }
        if (mtl.PDAmount == 0) mtl.PDAmount = s;
        if (col("PDAmount") > 0) grid->SetTextMatrixNumber(row, col("PDAmount"), mtl.PDAmount);
        mtl.SetAmount(mtl.PDAmount - mtl.QMAmount);
        if (col("Amount") > 0) grid->SetTextMatrixNumber(row, col("Amount"), mtl.Amount());
    });
}

void UpdateCKKCAll(GridModel* grid, const QString& ck, const QString& billCode, const QVariant& day) {
    TrapVoid(kStockWho, "UpdateCKKCAll", [&] {
        if (!grid) return;
        for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
            std::shared_ptr<clsMtl> mtl = GetRowMtl(*grid, row);
            if (!mtl) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
            UpdateCKKC(grid, ck, *mtl, row, billCode, day);
        }
    });
}

QVariant RebuildCKKC(const QString& ckName, clsMtl& mtl, const QVariant&) {
    RebuildCKKCMany({{ckName, &mtl}});
    return QVariant();
}

void RebuildCKKCMany(const std::vector<std::pair<QString, clsMtl*>>& moves) {
    clsDbAdo& db = stockDb();
    struct Row {
        QString ck, code;
        double stock = 0;
        qlonglong keep = 0;
        int rows = 0;
    };
    // Each warehouse and goods once, in the order the single pass would first meet them.
    QHash<QString, int> at;
    std::vector<Row> order;
    QHash<QString, QStringList> codesOf; // trimmed warehouse -> its goods
    QStringList cks;
    auto keyOf = [](const QString& ck, const QString& code) { return ck + QChar(0x1f) + stockKey(code); };
    for (const auto& [ckName, m] : moves) {
        if (m->Code.trimmed().isEmpty()) {
            m->CurCkSumAmount = 0;
            continue;
        }
        const QString ck = ckName.trimmed(), key = keyOf(ck, m->Code);
        if (at.contains(key)) continue;
        at.insert(key, int(order.size()));
        order.push_back(Row{ck, m->Code});
        if (!codesOf.contains(ck)) cks << ck;
        codesOf[ck] << m->Code;
    }
    for (const QString& ck : cks) {
        const QStringList codes = codesOf.value(ck);
        for (qsizetype from = 0; from < codes.size(); from += stockReadChunk()) {
            const QStringList part = codes.mid(from, stockReadChunk());
            QVariantList params{ck};
            const QString in = stockCodeList(part, params);
            RecordsetPtr rs = stockOpen(QStringLiteral("Select CLCode, Sum(Amount*IOType) as SumAmount From v_cjkc Where "
                                                       "CkName=? And CLCode In (") +
                                            in + QStringLiteral(") Group By CLCode"),
                                        params);
            for (; !rs->Eof(); rs->MoveNext()) {
                const auto it = at.constFind(keyOf(ck, rs->FieldText(0)));
                if (it != at.cend()) order[size_t(*it)].stock += Val(rs->Fields(1));
            }
            rs->Close();
            rs = stockOpen(QStringLiteral("Select ID, CLCode From JXC_CKCJB Where CKName =? And CLCode In (") +
                               in + QStringLiteral(") Order By ID"),
                           params);
            for (; !rs->Eof(); rs->MoveNext()) {
                const auto it = at.constFind(keyOf(ck, rs->FieldText(1)));
                if (it == at.cend()) continue;
                Row& r = order[size_t(*it)];
                if (r.rows++ == 0) r.keep = rs->Fields(0).toLongLong();
            }
            rs->Close();
        }
    }
    for (const auto& [ckName, m] : moves)
        if (!m->Code.trimmed().isEmpty()) m->CurCkSumAmount = order[size_t(at.value(keyOf(ckName.trimmed(), m->Code)))].stock;
    // On a server the rows kept get their figures in one statement, IDs and figures as two arrays: the
    // server joins them to the rows instead of trying a branch of a Case for each row.
    std::vector<const Row*> kept;
    const bool arrays = db.DBType == 1;
    // The rows kept get their figures many to a statement; IDs and figures are bound.
    QString cases, ids;
    QVariantList caseValues, idValues;
    int pending = 0;
    auto flush = [&] {
        if (pending == 0) return;
        if (!db.ExecSQLParams(QStringLiteral("Update JXC_CKCJB Set GG='1', Amount = Case ID") + cases +
                                  QStringLiteral(" End Where ID In (") + ids + u')',
                              caseValues + idValues))
            Err::Raise(-1, db.ErrText());
        cases.clear();
        ids.clear();
        caseValues.clear();
        idValues.clear();
        pending = 0;
    };
    // New rows go many to a statement with the IDs one by one would take: a run of them is stored before
    // a duplicate's delete, which may free the largest ID.
    std::vector<QVariantList> fresh;
    auto storeFresh = [&] {
        if (fresh.empty()) return;
        if (InsertRowsWithNewIDs(db, QStringLiteral("JXC_CKCJB"),
                                 {QStringLiteral("CKName"), QStringLiteral("CLCode"), QStringLiteral("Amount"), QStringLiteral("GG")},
                                 fresh).size() != fresh.size())
            Err::Raise(-1, db.ErrText());
        fresh.clear();
    };
    for (const Row& r : order) {
        if (r.rows == 0) {
            fresh.push_back({r.ck, r.code, r.stock, QStringLiteral("1")});
            continue;
        }
        if (r.rows > 1) storeFresh();
        // Of duplicates the first row stays, with the limits a user gave it.
        if (r.rows > 1 && !db.ExecSQLParams(QStringLiteral("Delete From  JXC_CKCJB  Where CKName =? And CLCode =? And ID<>?"),
                                            {r.ck, r.code, r.keep}))
            Err::Raise(-1, db.ErrText());
        if (arrays) {
            kept.push_back(&r);
            continue;
        }
        cases += QStringLiteral(" When ? Then Cast(? As Float)");
        caseValues << r.keep << r.stock;
        ids += pending ? QStringLiteral(",?") : QStringLiteral("?");
        idValues << r.keep;
        if (++pending == kStockChunk) flush();
    }
    flush();
    storeFresh();
    if (kept.empty()) return;
    QVariantList keepIds, figures;
    for (const Row* r : kept) {
        keepIds << r->keep;
        figures << r->stock;
    }
    QString idArray, figureArray;
    if (!ServerArrayText(keepIds, &idArray) || !ServerArrayText(figures, &figureArray))
        Err::Raise(-1, QStringLiteral("RebuildCKKCMany: figures the server cannot take as an array"));
    // _int8 and _float8 are the array types by their own names: brackets would read as a quoted name.
    if (!db.ExecSQLParams(QStringLiteral("Update JXC_CKCJB Set GG='1', Amount = V.A From unnest(?::_int8, ?::_float8) As "
                                         "V(I, A) Where JXC_CKCJB.ID = V.I"),
                          {idArray, figureArray}))
        Err::Raise(-1, db.ErrText());
}

void UpdatePHByMtl(GridModel*, const QString&, clsMtl&, int, long, const QString&) {}

bool ReconcileStockRows(QStringList& lines) {
    if (!gDbData) return false;
    clsDbAdo& db = *gDbData;
    // Keys as the database compares them: warehouse names trimmed as RebuildCKKC trims them, without case.
    auto key = [](const QString& ck, const QString& code) { return ck.trimmed().toLower() + u'\x1f' + code.toLower(); };
    struct Figure {
        QString ck, code;
        double lines = 0, stored = 0;
        int rows = 0;
    };
    QHash<QString, Figure> figures;
    QStringList order;
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CKName, CLCode, Sum(Amount*IOType) From v_cjkc Group By CKName, CLCode"));
    if (!rs) return false;
    // The figure of a row's warehouse and goods, in the order first met.
    auto figureOf = [&](const Recordset& r) -> Figure& {
        const QString k = key(r.FieldText(0), r.FieldText(1));
        if (!figures.contains(k)) order << k;
        Figure& f = figures[k];
        f.ck = r.FieldText(0).trimmed();
        f.code = r.FieldText(1);
        return f;
    };
    for (; !rs->Eof(); rs->MoveNext()) figureOf(*rs).lines += Val(CStr(rs->Fields(2)));
    rs = db.OpenRs(QStringLiteral("Select S.CKName, S.CLCode, S.Amount, (Select Max(G.MtlType) From Pub_CJB G Where "
                                  "G.Code=S.CLCode), (Select Count(*) From Pub_CJB G Where G.Code=S.CLCode) From JXC_CKCJB S "
                                  "Order By S.ID"));
    if (!rs) return false;
    QStringList orphans;
    for (; !rs->Eof(); rs->MoveNext()) {
        Figure& f = figureOf(*rs);
        const double stored = Val(CStr(rs->Fields(2)));
        // Of duplicates the first is the one RebuildCKKC keeps.
        if (++f.rows > 1) continue;
        f.stored = stored;
        if (Val(CStr(rs->Fields(4))) == 0)
            orphans << QStringLiteral("JXC_CKCJB\t") + f.ck + u'\t' + f.code + QStringLiteral("\tno goods");
        else if (stored < 0 && IsNegativeStockRefused(long(Val(CStr(rs->Fields(3))))))
            lines << QStringLiteral("negative stock\t") + f.ck + u'\t' + f.code + u'\t' + stockNum(stored);
    }
    for (const QString& k : order) {
        const Figure& f = figures[k];
        // Lines without a goods code have no stock row to agree with: each is named below by its voucher.
        if (f.code.trimmed().isEmpty()) continue;
        if (f.rows > 1) lines << QStringLiteral("stock rows\t") + f.ck + u'\t' + f.code + u'\t' + QString::number(f.rows);
        if (std::fabs(f.stored - f.lines) > 1e-9 * std::max(1.0, std::fabs(f.lines)))
            lines << QStringLiteral("stock\t") + f.ck + u'\t' + f.code + QStringLiteral("\tstored ") + stockNum(f.stored) +
                         QStringLiteral("\tlines ") + stockNum(f.lines);
    }
    rs = db.OpenRs(QStringLiteral("Select BillCode, OrderNo, CLName, CKName, Amount*IOType From v_cjkc Where CLCode Is Null Or "
                                  "CLCode='' Order By BillCode, OrderNo, ID"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext())
        lines << QStringLiteral("line without goods\t") + rs->FieldText(0) + QStringLiteral("\tline ") + rs->FieldText(1) +
                     u'\t' + rs->FieldText(2) + u'\t' + rs->FieldText(3).trimmed() + u'\t' + stockNum(Val(CStr(rs->Fields(4))));
    lines << orphans;
    return true;
}
