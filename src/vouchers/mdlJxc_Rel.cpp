/*
 * Writes back into a referenced voucher what later vouchers have done against it: executed or
 * returned quantities, money and the finished flag. UpdateRelOrderInfo walks the grid of the
 * current voucher and, for each voucher its goods lines refer to, runs UpdateRelOrderExec and then
 * UpdateRelOrderFlag; fee lines go to UpdateRelOrderByFee. The figures are summed anew from stored
 * lines instead of being counted up, so an update can be repeated, but the current voucher's lines
 * must be stored first. The flag is derived from the executed quantities, so it has to come
 * second. The helpers raise on failure and the public functions trap it.
 */
#include "vouchers/mdlJxc_Rel.h"

#include <QDate>
#include <QGuiApplication>

#include <memory>
#include <vector>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsFee.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Fee.h"

namespace {

const QString kRelWho = QStringLiteral("mdlJXC");

// Raises instead of handing out null, so the helpers can use the reference unchecked; it is meant
// to be called inside a Trap.
clsDbAdo& relDb() {
    if (!gDbData) Err::Raise(-1, QStringLiteral("no account set"));
    return *gDbData;
}

// A table name of the voucher kinds, checked before it stands in a statement.
QString relTable(const QString& name) {
    if (!IsPlainIdent(name)) Err::Raise(-1, QStringLiteral("no table: ") + name);
    return name;
}

// Lines of voided vouchers are left out where the account set has the column.
QString liveCond() { return DBVer > 10 ? QStringLiteral(" And EditFlag>-1") : QString(); }

// Gives the first field of the first row, or 0 without a row. A failing statement raises instead
// of giving 0, because the callers write the result back and a false 0 would wipe an executed
// quantity.
double relSum(clsDbAdo& db, const QString& sql, const QVariantList& params) {
    RecordsetPtr rs = db.OpenRsParams(sql, params);
    if (!rs) Err::Raise(-1, db.ErrText());
    const double v = rs->Eof() ? 0 : Val(rs->Fields(0));
    rs->Close();
    return v;
}

// Raising here stops the steps that follow, which often build on the row just written.
void relRun(clsDbAdo& db, const QString& sql, const QVariantList& params) {
    if (!db.ExecSQLParams(sql, params)) Err::Raise(-1, db.ErrText());
}

// The lines of a voucher as goods records, in stored order.
std::vector<std::shared_ptr<clsMtl>> relLines(clsDbAdo& db, const QString& table, const QString& billCode,
                                             const QString& cond = QString()) {
    // The table name goes into the text as it is, so callers pass it through relTable first, and
    // cond has to begin with " And". ID settles the order of lines with equal OrderNo.
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where BillCode=?") + cond +
                                          QStringLiteral(" Order By OrderNo, ID"),
                                      {billCode});
    if (!rs) Err::Raise(-1, db.ErrText());
    std::vector<std::shared_ptr<clsMtl>> lines;
    for (; !rs->Eof(); rs->MoveNext()) {
        // A new object for each row, since the list keeps the pointers after the recordset has
        // moved on and closed.
        auto m = std::make_shared<clsMtl>();
        m->Serial(true, rs.get());
        lines.push_back(m);
    }
    rs->Close();
    return lines;
}

// What the referencing lines of one line table have executed of a referenced goods line: returns count
// their quantity, every other kind its quantity less what was returned against it.
double relExecuted(clsDbAdo& db, const QString& ownTable, long orderType, const QString& relCode, const QString& goods) {
    // A delivery line of 10 with 3 returned counts 7 towards its order, while the return line
    // itself counts its full 3 towards the delivery. The subtraction relies on AmountExec of the
    // referencing lines being up to date.
    const QString expr = orderType == 33 || orderType == 42 ? QStringLiteral("Amount") : QStringLiteral("Amount-AmountExec");
    return relSum(db,
                 QStringLiteral("Select Sum(") + expr + QStringLiteral(") From ") + ownTable +
                     QStringLiteral(" Where RelBillCode=? And CLCode=?") + liveCond(),
                 {relCode, goods});
}

// Shows the wait pointer while in scope and takes it back on every way out, exceptions included.
// Override cursors exist only with a QGuiApplication, so a console process skips both calls; the
// test is kept in a constant so that setting and restoring stay paired. Nested uses stack, which
// the recursion in relExec needs.
struct RelBusyPointer {
    const bool on = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    RelBusyPointer() {
        if (on) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RelBusyPointer() {
        if (on) QGuiApplication::restoreOverrideCursor();
    }
};

// code and relKind name the referenced voucher that is written to; kind is the type of the
// vouchers referring to it, whose lines are summed. A case that returns is finished, while one
// that breaks goes on to the general loop at the end. cOrder may be null except for kind 4704.
void relExec(const QString& code, long kind, long relKind, const clsOrder* cOrder) {
    clsDbAdo& db = relDb();
    const QString own = GetDetailTableName(kind);
    const QString refHead = GetOrderTableName(relKind);
    const QString refLines = GetDetailTableName(relKind);
    switch (kind) {
    case 33:
    case 42: {
        // The money of all returns of this kind against the voucher is totalled and replaces the
        // value in its head, so changing or repeating a return does not count it twice.
        const double money = relSum(db, QStringLiteral("Select Sum(SumP) As YTMoneyEx From v_cjIO Where RelBillCode=? And OrderType=?"),
                                   {code, qlonglong(kind)});
        relRun(db, QStringLiteral("Update ") + relTable(refHead) + QStringLiteral(" Set YTMoney=? Where Code=?"), {money, code});
        // A sale also carries its share of the partner's returns entered without a reference.
        if (relKind == 31 || relKind == 41) {
            // Type 31 is netted on the vendor's side and 41 on the customer's, which decides the
            // name column read here. A head that is not found skips the netting; a failed netting
            // raises.
            const bool vendor = relKind == 31;
            RecordsetPtr p = db.OpenRsParams(QStringLiteral("Select CustomerCode, ") +
                                                 (vendor ? QStringLiteral("Vender") : QStringLiteral("Customer")) +
                                                 QStringLiteral(" From JXC_IOCK Where Code=? And OrderType=?"),
                                             {code, qlonglong(relKind)});
            if (!p) Err::Raise(-1, db.ErrText());
            if (!p->Eof() && !NetPartnerReturns(vendor, p->FieldText(0), p->FieldText(1), true)) Err::Raise(-1, db.ErrText());
        }
        std::vector<std::shared_ptr<clsMtl>> behind;
        for (const auto& line : relLines(db, relTable(refLines), code, liveCond())) {
            // Collects the orders behind the referenced voucher, one line for each distinct code:
            // lines referring to D1, D1 and D2 leave two entries. The line is kept whole because
            // its RelOrderType is needed below.
            if (!line->RelBillCode.isEmpty()) {
                bool known = false;
                for (const auto& b : behind) known = known || b->RelBillCode == line->RelBillCode;
                if (!known) behind.push_back(line);
            }
            // What was returned is summed by voucher and goods code, the same key the update below
            // writes with.
            const double returned = relExecuted(db, relTable(own), kind, code, line->Code);
            relRun(db, QStringLiteral("Update ") + refLines + QStringLiteral(" Set AmountExec=? Where BillCode=? And CLCode=?"),
                 {returned, code, line->Code});
        }
        // Must follow the loop above, because an order's executed quantity is Amount less
        // AmountExec of these very lines. With 10 ordered and delivered and 4 returned, the lines
        // now hold AmountExec 4, the order gets 10 - 4 = 6, and its flag falls back to 0. The
        // executing kind passed on is relKind, not the return's kind, so that the subtraction
        // applies.
        if (THAutoCalcDD == 1) {
            for (const auto& b : behind) {
                UpdateRelOrderExec(b->RelBillCode, relKind, b->RelOrderType, cOrder);
                UpdateRelOrderFlag(b->RelBillCode, b->RelOrderType, kind);
            }
        }
        return;
    }
    // A goods issue against a work order (4702) fills LYAmount of each material line with the
    // total issued for it. Against type 6 it takes the general way below; against the other types
    // nothing is written back.
    case 51:
        if (relKind == 4702) {
            for (const auto& line : relLines(db, relTable(refLines), code)) {
                const double issued = relSum(
                    db, QStringLiteral("Select Sum(Amount) From JXC_IOCKCJB Where RelBillCode=? And CLCode=?") + liveCond(),
                    {code, line->Code});
                relRun(db, QStringLiteral("Update SC_JGDetail Set LYAmount=? Where BillCode=? And CLCode=?"), {issued, code, line->Code});
            }
            return;
        }
        if (relKind != 6) return;
        break;
    case 4701:
    case 4703:
        return;
    case 4702:
        // Without the voucher or without a reference there is no plan to update. The plan gets the
        // total of all work orders referring to it, not just this one's quantity. Void ones are
        // told by FlagE here, as SC_JGD is not one of the line tables that liveCond's EditFlag
        // belongs to.
        if (cOrder && !cOrder->RelBillCode.isEmpty()) {
            const double ordered = relSum(db,
                                         QStringLiteral("Select Sum(JGAmount) From SC_JGD Where RelBillCode=?") +
                                             (DBVer > 10 ? QStringLiteral(" And FlagE>-1") : QString()),
                                         {code});
            relRun(db, QStringLiteral("Update SC_JHD Set YXDAmount=? Where Code=?"), {ordered, code});
        }
        return;
    case 4704: {
        // The voucher itself is required because its own lines tell which products to total.
        if (!cOrder) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        for (const auto& line : relLines(db, relTable(own), cOrder->Code)) {
            const QVariantList key{code, line->Code};
            // Both sums cover every live line that refers to the work order, so earlier
            // acceptances count together with the one being saved.
            const double accepted =
                relSum(db, QStringLiteral("Select Sum(YSAmount) From SC_YSDetail Where RelBillCode=? And CLCode=?") + liveCond(), key);
            const double rejected =
                relSum(db, QStringLiteral("Select Sum(FPAmount) From SC_YSDetail Where RelBillCode=? And CLCode=?") + liveCond(), key);
            relRun(db, QStringLiteral("Update SC_JGD Set SYAmount=?, FPAmount=? Where Code=?"), {accepted, rejected, code});
            // Reads the components of the product to turn finished pieces into material used. The
            // inner join drops components that have no goods record in Pub_CJB.
            RecordsetPtr bom = db.OpenRsParams(QStringLiteral("SELECT B.Amount As BomAmount, C.Code As Code "
                                                              "FROM SC_BOM AS B INNER JOIN Pub_CJB AS C ON B.Code = C.Code "
                                                              "Where B.ParentCode=? Order By B.OrderNo, B.ID"),
                                               {line->Code});
            if (!bom) Err::Raise(-1, db.ErrText());
            // A product without a bill of materials uses no material; the next line goes on.
            for (; !bom->Eof(); bom->MoveNext()) {
                // Rejected pieces used material as well, so they count in SYAmount and are shown
                // again in FPAmount. With 2 per piece, 10 accepted and 1 rejected, SYAmount is 22
                // and FPAmount 2.
                const double per = Val(bom->Fields(0));
                relRun(db, QStringLiteral("Update SC_JGDetail Set SYAmount=?, FPAmount=? Where BillCode=? And CLCode=?"),
                     {per * accepted + per * rejected, per * rejected, code, CStr(bom->Fields(1))});
            }
            bom->Close();
        }
        return;
    }
    default:
        break;
    }
    // The general case: a receipt or issue executing an order, an issue a production order.
    for (const auto& line : relLines(db, relTable(refLines), code)) {
        const double executed = relExecuted(db, relTable(own), kind, code, line->Code);
        // Types 4 and 7 keep no executed quantity; UpdateRelOrderFlag and UpdateRelOrderByMtl
        // leave them out as well, and the three tests have to stay alike.
        if (relKind == 4 || relKind == 7) continue;
        relRun(db, QStringLiteral("Update ") + refLines + QStringLiteral(" Set AmountExec=? Where BillCode=? And CLCode=?"),
             {executed, code, line->Code});
        // Lines of type 1 also take the current day, on each refresh, so a later refresh moves the
        // date on.
        if (relKind == 1)
            relRun(db, QStringLiteral("Update ") + refLines + QStringLiteral(" Set SJJHDate=? Where BillCode=? And CLCode=?"),
                 {Now().date().toString(QStringLiteral("yyyy-MM-dd")), code, line->Code});
    }
}

} // namespace

// orderType is the kind of the executing voucher and relOrderType that of the referenced one;
// swapping them would sum and write the wrong tables. Nothing is returned, so a caller cannot tell
// from the call whether the update went through.
void UpdateRelOrderExec(const QString& relCode, long orderType, long relOrderType, const clsOrder* cOrder) {
    RelBusyPointer busy;
    TrapVoid(kRelWho, "UpdateRelOrderExec", [&] { relExec(relCode, orderType, relOrderType, cOrder); }, QStringLiteral("cMtl"));
}

// The third parameter has no name and no effect; callers pass the executing kind all the same.
void UpdateRelOrderFlag(const QString& relCode, long relOrderType, long) {
    TrapVoid(kRelWho, "UpdateRelOrderFlag", [&] {
        if (relCode.isEmpty() || relOrderType == 4 || relOrderType == 7) return;
        const QString head = GetOrderTableName(relOrderType);
        // Only the heads in these two tables get their FlagF from here; vouchers kept elsewhere
        // are left as they are.
        if (head != QLatin1String("JXC_Order") && head != QLatin1String("JXC_IOCK")) return;
        clsDbAdo& db = relDb();
        // Counts the lines not fully executed. Lines of 10 with 10 done and 5 with 3 done give 1,
        // so the flag is 0; once the second reaches 5 the count is 0 and the flag 1. A line
        // executed beyond its amount is not open, and a voucher without lines counts as finished.
        const double open = relSum(db,
                                  QStringLiteral("Select Count(*) From ") + relTable(GetDetailTableName(relOrderType)) +
                                      QStringLiteral(" Where Amount-AmountExec>0 And BillCode=?"),
                                  {relCode});
        relRun(db, QStringLiteral("Update ") + head + QStringLiteral(" Set FlagF=? Where Code=?"), {qlonglong(open > 0 ? 0 : 1), relCode});
    }, QStringLiteral("cMtl"));
}

// Refreshes the executed quantity of a single goods line only. The finished flag and the returned
// money stay untouched, so a caller that needs them runs the other updates too.
void UpdateRelOrderByMtl(const clsOrder& cOrder, const clsMtl& mtl) {
    TrapVoid(kRelWho, "UpdateRelOrderByMtl", [&] {
        // Type 0 marks a line without a reference, so there is nothing to write back.
        if (mtl.RelOrderType == 0) return;
        clsDbAdo& db = relDb();
        const double executed =
            relExecuted(db, relTable(GetDetailTableName(cOrder.OrderType())), cOrder.OrderType(), mtl.RelBillCode, mtl.Code);
        if (mtl.RelOrderType == 4 || mtl.RelOrderType == 7) return;
        relRun(db,
             QStringLiteral("Update ") + relTable(GetDetailTableName(mtl.RelOrderType)) +
                 QStringLiteral(" Set AmountExec=? Where BillCode=? And CLCode=?"),
             {executed, mtl.RelBillCode, mtl.Code});
    }, QStringLiteral("cMtl"));
}

bool UpdateRelOrderInfo(const clsOrder& cOrder, GridModel* grid) {
    return Trap(kRelWho, "UpdateRelOrderInfo", false, [&] {
        const long kind = cOrder.OrderType();
        if (!grid) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        switch (kind) {
        case 31: case 33: case 41: case 42: case 51: {
            // Once per referenced voucher, as the save refreshes them.
            std::vector<std::shared_ptr<clsMtl>> referenced;
            // The references are gathered before anything is updated, so a row without a goods
            // record raises while the database is still unchanged. Several lines of one source
            // count once, with the type taken from the first of them.
            for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
                std::shared_ptr<clsMtl> mtl = GetRowMtl(*grid, row);
                if (!mtl) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
                if (mtl->RelBillCode.isEmpty()) continue;
                bool known = false;
                for (const auto& r : referenced) known = known || r->RelBillCode == mtl->RelBillCode;
                if (!known) referenced.push_back(mtl);
            }
            for (const auto& r : referenced) {
                // The order matters: the flag counts AmountExec, which the first call has just
                // written.
                UpdateRelOrderExec(r->RelBillCode, kind, r->RelOrderType, &cOrder);
                UpdateRelOrderFlag(r->RelBillCode, r->RelOrderType, kind);
            }
            return true;
        }
        case 71: case 81:
            // Fee rows are updated one by one as they are read, unlike the goods above, so when a
            // later row fails the earlier ones have already been passed on. A false result is
            // raised, which makes the whole call give false.
            for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
                const auto fee = grid->RowData(row).value<std::shared_ptr<clsFee>>();
                if (!fee) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
                if (!fee->RelBillCode.isEmpty() && !UpdateRelOrderByFee(fee->RelBillCode, kind, fee->RelOrderType, QString()))
                    Err::Raise(-1, QStringLiteral("UpdateRelOrderByFee"));
            }
            return true;
        // Other kinds have nothing to refresh from the grid and count as done, so callers need not
        // tell the kinds apart.
        default:
            return true;
        }
    }, QStringLiteral("cMtl"));
}
