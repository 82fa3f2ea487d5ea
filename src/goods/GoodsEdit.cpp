/*
 * Carries a changed goods item into the records that hold copies of its code and descriptions, and
 * judges which changes the stock ledger allows. The two carrying functions open a DbTransaction,
 * run bound updates and end in Commit; an early return through goodsEditFail leaves the
 * transaction uncommitted. The ledger side works in two steps: ReadGoodsLedgerState fills a state
 * from the database, then CheckGoodsLedgerFields compares proposed values with it without touching
 * the database. Stock rows are recomputed when db is the global account set, since RebuildCKKC is
 * handed no database.
 */
#include "goods/GoodsEdit.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Returns false so that callers can fail in one return statement. The error text is read while
// that return expression is evaluated, before the caller's transaction object goes out of scope. A
// given why wins over the database's own text.
bool goodsEditFail(clsDbAdo& db, QString* err, const QString& why = QString()) {
    if (err) *err = why.isEmpty() ? db.ErrText() : why;
    return false;
}

// One fetched row settles the answer, so the result is tested for Eof and never walked.
bool anyRow(clsDbAdo& db, const QString& sql, const QString& code) {
    RecordsetPtr rs = db.OpenRsParams(sql, {code});
    const bool found = rs && !rs->Eof();
    if (rs) rs->Close();
    return found;
}

} // namespace

// Order lines are queried when no stock voucher line was found.
bool GoodsHasMovements(clsDbAdo& db, const QString& code) {
    return anyRow(db, QStringLiteral("Select ID From JXC_IOCKCJB Where CLCode=?"), code) ||
           anyRow(db, QStringLiteral("Select ID From JXC_OrderCJB Where CLCode=?"), code);
}

// The order of the updates matters, because they find their rows by oldCode. For A1 changed to A2,
// the descriptions go to lines still coded A1, and after that the open vouchers' lines become A2.
// With the code changed first, the description update would miss those lines.
bool CarryGoodsEdit(clsDbAdo& db, const QString& oldCode, const clsMtl& mtl, bool movements, QString* err) {
    DbTransaction tx(&db);
    if (!tx.Open()) return goodsEditFail(db, err);
    const QString& code = mtl.Code;
    if (!db.ExecSQLParams(
            QStringLiteral("Update SC_BOM Set Code=?, Name=?, XHType=?, CodeEx=?, Unit=?, BarCode=? Where Code=?"),
            {code, mtl.Name, mtl.XHType, mtl.CodeEx, mtl.Unit, mtl.BarCode, oldCode}))
        return goodsEditFail(db, err);
    if (movements) {
        // The values follow the order of the placeholders below, with oldCode last for the Where
        // clause.
        const QVariantList names{mtl.Name, mtl.XHType, mtl.CodeEx, mtl.PinPai, mtl.Color, oldCode};
        // A table name cannot be bound as a parameter, so it is put into the text from these two
        // literals.
        for (const char* table : {"JXC_IOCKCJB", "JXC_OrderCJB"})
            if (!db.ExecSQLParams(QStringLiteral("Update %1 Set CLName=?, XHType=?, CodeEx=?, PinPai=?, Color=? Where CLCode=?")
                                      .arg(QLatin1String(table)),
                                  names))
                return goodsEditFail(db, err);
        // Lines of a closed voucher keep the code they were closed with.
        if (!db.ExecSQLParams(QStringLiteral("Update JXC_OrderCJB Set CLCode=? Where CLCode=? And BillCode Not In "
                                             "(Select Code From JXC_Order Where FlagE=1)"),
                              {code, oldCode}) ||
            !db.ExecSQLParams(QStringLiteral("Update JXC_IOCKCJB Set CLCode=? Where CLCode=? And BillCode Not In "
                                             "(Select Code From JXC_IOCK Where FlagE=1)"),
                              {code, oldCode}))
            return goodsEditFail(db, err);
    }
    // The stock rows follow the code with their limits and are recomputed, rather than dropped.
    // RebuildCKKC sums the account set's lines; a goods file has none to sum.
    if (code != oldCode && gDbData.get() == &db) {
        // The rows must carry the new code before the warehouses are looked up and recomputed, as
        // both steps below go by that code.
        if (!db.ExecSQLParams(QStringLiteral("Update JXC_CKCJB Set CLCode=? Where CLCode=?"), {code, oldCode}))
            return goodsEditFail(db, err);
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Distinct CKName From JXC_CKCJB Where CLCode=?"), {code});
        if (!rs) return goodsEditFail(db, err);
        QStringList cks;
        // The names are collected and the recordset closed first, so that RebuildCKKC does not
        // work on the stock table while it is being read here.
        for (; !rs->Eof(); rs->MoveNext()) cks << rs->Fields(0).toString();
        rs->Close();
        // Code is the one member set here for the recomputation.
        clsMtl m;
        m.Code = code;
        try {
            for (const QString& ck : cks) RebuildCKKC(ck, m);
        } catch (const VbError& e) {
            // RebuildCKKC reports trouble by throwing. Catching it here keeps the function's
            // true/false contract, and the exception's own text is passed on instead of the
            // database's.
            return goodsEditFail(db, err, e.Description);
        }
    }
    return tx.Commit() || goodsEditFail(db, err);
}

// Goods are handled one by one inside a single transaction, so a failure at the last one also
// undoes the first. An empty list commits nothing and succeeds.
bool CarryGoodsToLines(clsDbAdo& db, const QString& field, const std::vector<const clsMtl*>& goods, QString* err) {
    // The comparison is exact, and a field other than "Unit" selects the descriptions.
    const bool unit = field == QLatin1String("Unit");
    DbTransaction tx(&db);
    if (!tx.Open()) return goodsEditFail(db, err);
    for (const clsMtl* m : goods) {
        // An empty code must not reach the Where clause, where it would match the lines that have
        // an empty code.
        if (!m || m->Code.isEmpty()) continue;
        for (const char* table : {"JXC_OrderCJB", "JXC_IOCKCJB"}) {
            const bool ok =
                unit ? db.ExecSQLParams(QStringLiteral("Update %1 Set Unit=? Where CLCode=?").arg(QLatin1String(table)),
                                        {m->Unit, m->Code})
                     : db.ExecSQLParams(QStringLiteral("Update %1 Set CLName=?, XHType=?, CodeEx=?, PinPai=?, Color=? "
                                                       "Where CLCode=?")
                                            .arg(QLatin1String(table)),
                                        {m->Name, m->XHType, m->CodeEx, m->PinPai, m->Color, m->Code});
            if (!ok) return goodsEditFail(db, err);
        }
    }
    return tx.Commit() || goodsEditFail(db, err);
}

// True means the reading worked, not that a goods exists: with no matching row the state keeps its
// defaults, found false and held false.
bool ReadGoodsLedgerState(clsDbAdo& db, long id, const QString& code, GoodsLedgerState& state) {
    // Clears what an earlier call may have left in the caller's object.
    state = GoodsLedgerState{};
    // Where several rows share a code, Order By ID makes the one with the lowest ID count.
    RecordsetPtr rs = id > 0 ? db.OpenRsParams(QStringLiteral("Select Code, CostPrice, Unit From Pub_CJB Where ID=?"), {qlonglong(id)})
                             : db.OpenRsParams(QStringLiteral("Select Code, CostPrice, Unit From Pub_CJB Where Code=? Order By ID"), {code});
    if (!rs) return false;
    if (rs->Eof()) return true;
    state.found = true;
    // The look-ups below use the code from the row, since a caller that goes by ID may pass an
    // empty one.
    const QString stored = rs->FieldText(0);
    state.cost = Val(CStr(rs->Fields(1)));
    state.unit = rs->FieldText(2);
    rs->Close();
    if (GoodsHasMovements(db, stored)) {
        state.held = true;
        return true;
    }
    // Without movements, a stock row with an amount other than zero still makes the goods held;
    // one that merely carries limits or dates does not.
    rs = db.OpenRsParams(QStringLiteral("Select ID From JXC_CKCJB Where CLCode=? And Amount<>0"), {stored});
    if (!rs) return false;
    state.held = !rs->Eof();
    return true;
}

GoodsLedgerVerdict CheckGoodsLedgerFields(const GoodsLedgerState& state, const QVariant& cost, const QVariant& unit) {
    GoodsLedgerVerdict v;
    if (!cost.isNull()) {
        const double c = Val(CStr(cost));
        // This test comes before held is looked at and returns at once, leaving costKept and
        // unitChanged false.
        if (c < 0) {
            v.field = QStringLiteral("CostPrice");
            v.why = QStringLiteral("成本价不能为负数！");
            return v;
        }
        // The tolerance grows with the stored cost but never falls below 0.000001. For a stored
        // 2000 it is 0.002, so 2000.001 counts as the same cost and 2000.01 as another.
        v.costKept = state.held && std::fabs(c - state.cost) > 1e-6 * std::max(1.0, std::fabs(state.cost));
    }
    // Outer spaces and letter case do not make another unit: " KG" equals "kg".
    if (!unit.isNull())
        v.unitChanged = state.held && Trim(unit.toString()).compare(Trim(state.unit), Qt::CaseInsensitive) != 0;
    return v;
}

QString GoodsMovedQuestion() {
    return QStringLiteral("该商品已经有出入库记录，不能再修改商品信息,修改后库存汇总将会产生问题！\r"
                          "如果一定要修改该商品信息系统建议删除出入库资料中有关该商品资料信息再出库！\r"
                          "管理员权限将可以对此修改，一定要修改该商品资料吗？");
}

// An empty result means go ahead. With msgID 0 the rights are not queried at all.
QString GoodsMovedRightRefusal(long msgID) {
    if (msgID == 0 || !IsOperDenied(msgID, 5)) return QString();
    return QStringLiteral("您需要商品资料审核权限，才能执行此操作！") + RightsRoadText();
}
