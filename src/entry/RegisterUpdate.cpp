/*
 * Carries a saved record into the asset register. CalcProp wraps the record in a Branch and picks
 * one function by GridType; that function reads the header fields and the grid's lines through the
 * Branch and runs its statements there. A refused statement puts its text in why and returns false
 * up to the caller, while a field missing from the layout is thrown, logged in CalcProp and does
 * not fail the save. AskScrapRemoval comes before the save's transaction and RepairRequisition
 * after its commit, so neither is called from CalcProp.
 */
#include "entry/RegisterUpdate.h"

#include <QDate>

#include "app/StartupWindows.h"
#include "entry/RegisterEntries.h"
#include "entry/SubRecordPage.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "services/clsOrder.h"
#include "vouchers/mdlJxc_Next.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/CardTransfer.h"
#include "records/mdlDoc.h"
#include "services/SysLog.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// A field the branch cannot do without; its absence is a fault of the layout, not of the data.
struct MissingField {
    QString key;
};

// Borrows the record and the caller's error text without owning either, so it must not outlive the
// CalcProp call that makes it.
class Branch {
public:
    Branch(const RegisterUpdate& r, QString* why) : r_(r), why_(why) {}

    // Throws rather than returning an empty text, so that a layout without the field is not
    // mistaken for a field left blank. Use textOr where the field is optional.
    QString text(const char* key) const {
        const QString k = QString::fromLatin1(key);
        if (!r_.Fields || !r_.Fields->HasField(k)) throw MissingField{k};
        return r_.Fields->FieldText(k);
    }
    QString textOr(const char* key) const {
        const QString k = QString::fromLatin1(key);
        return r_.Fields && r_.Fields->HasField(k) ? r_.Fields->FieldText(k) : QString();
    }
    // A date field as the ISO day the services take; empty when it holds no date.
    QString day(const char* key) const {
        const QString t = text(key);
        return IsDate(t) ? CDate(t).toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    int rows() const { return r_.Grid ? r_.Grid->Rows() : 0; }
    int first() const { return r_.Grid ? r_.Grid->FixedRows() : 0; }
    // Reads the grid without a null check: the loops run from first() to rows(), which are both 0
    // when there is no grid, so they never get here. A key in column 0 counts as absent.
    QString cell(int row, const char* key) const {
        const int c = r_.Grid->ColIndex(QString::fromLatin1(key));
        return c > 0 ? r_.Grid->TextMatrix(row, c) : QString();
    }
    long number(int row, const char* key) const { return long(Round(Val(cell(row, key)))); }
    // Row 3 of 12 shows 25 percent; the lower bound of 1 keeps an empty grid from dividing by
    // zero.
    void progress(int row) const { SetProgressValue(int(Round(double(row) * 100 / std::max(1, rows())))); }

    // One statement of the register, its values bound; false (the save undone) when refused.
    bool exec(const QString& sql, const QVariantList& values) {
        if (r_.Db->ExecSQLParams(sql, values)) return true;
        *why_ = QStringLiteral("资产登记无法更新：") + r_.Db->ErrText();
        return false;
    }
    // Returns false so that a branch can set the text and leave in one statement.
    bool fail(const QString& text) {
        *why_ = text;
        return false;
    }

    const RegisterUpdate& r_;
    QString* why_;
};

bool repair(Branch& b) {
    const RegisterUpdate& r = b.r_;
    // The asset's own repair tab keeps the record's number in Code.
    const QString start = b.day("WXDate"), state = b.text("WXState");
    // BillCode wins when the layout has both; with neither, text("Code") throws and the branch
    // ends before anything is written.
    const QString code = r.Fields && r.Fields->HasField(QStringLiteral("BillCode")) ? b.text("BillCode") : b.text("Code");
    QString level = b.textOr("BYType");
    const QDate s = start.isEmpty() ? QDate() : QDate::fromString(start, Qt::ISODate);
    // A repair from 30 January to 2 February recalculates January here and February below; one
    // that ends on 31 January needs this call alone.
    if (s.isValid()) RegisterEntries::CalcEquipTJByID(QStringLiteral("WHDays"), r.ObjID, s.year(), s.month(), 0);
    const QString end = b.day("WXEndDate");
    const QDate e = end.isEmpty() ? QDate() : QDate::fromString(end, Qt::ISODate);
    // Another month, also of another year, has repair days of its own.
    if (e.isValid() && (!s.isValid() || e.year() != s.year() || e.month() != s.month()))
        RegisterEntries::CalcEquipTJByID(QStringLiteral("WHDays"), r.ObjID, e.year(), e.month(), 0);
    if (r.RelID != 0) RegisterEntries::UpdatJHAllByID(QStringLiteral("Equip_WXJH"), end, r.RelID);
    RegisterEntries::UpdateEquipMentState(state, r.ObjID);
    if (!b.exec(QStringLiteral("Update EquipMent Set WXState=? Where ID=?"), {state, qlonglong(r.ObjID)})) return false;
    RegisterEntries::UpdateEquipYXBY(0, r.ObjID, code, level, end);
    return true;
}

// The date and state come from the header and hold for every line, while the certificate code and
// result are the line's own. A refused update stops the loop; the lines done before it are left to
// the rollback of the save.
bool inspection(Branch& b) {
    const QString date = b.day("JYDate"), state = b.text("JYState");
    for (int row = b.first(); row < b.rows(); ++row) {
        const long asset = b.number(row, "ObjID"), plan = b.number(row, "RelID");
        if (plan != 0) RegisterEntries::UpdatJHAllByID(QStringLiteral("Equip_JYJH"), date, plan);
        RegisterEntries::UpdateEquipMentState(state, asset);
        if (!b.exec(QStringLiteral("Update EquipMent Set JYZSCode=? Where ID=?"), {b.cell(row, "ZSCode"), qlonglong(asset)}))
            return false;
        if (!b.exec(QStringLiteral("Update EquipMent Set JYState=?, JYResult=? Where ID=?"),
                    {state, b.cell(row, "JYResult"), qlonglong(asset)}))
            return false;
        RegisterEntries::UpdateEquipMentJYDate(asset, plan);
    }
    return true;
}

bool use(Branch& b) {
    const QString date = b.day("SYBeginDate");
    const QDate d = QDate::fromString(date, Qt::ISODate);
    for (int row = b.first(); row < b.rows(); ++row) {
        // Without a valid start date there is no month to recalculate, and the loop then only
        // moves the progress display.
        if (d.isValid()) RegisterEntries::CalcEquipTJByID(QStringLiteral("SYDays"), b.number(row, "ObjID"), d.year(), d.month(), 0);
        b.progress(row);
    }
    return true;
}

// Serves issues and returns alike: both recount the asset of each line, and only a return (back)
// also rewrites the asset's place and state.
bool issue(Branch& b, bool back) {
    for (int row = b.first(); row < b.rows(); ++row) {
        const long asset = b.number(row, "ObjID");
        // A line without an asset is not recounted, but a recount that fails for a real asset
        // fails the whole save.
        if (asset > 0 && !CalcEquipSBAmount(asset, 0, 0)) return b.fail(QStringLiteral("资产数量无法重算"));
        if (back && !b.exec(QStringLiteral("Update EquipMent Set ProjName='基地', Address='基地', UseState=? Where ID=?"),
                            {b.cell(row, "IOState"), qlonglong(asset)}))
            return false;
        b.progress(row);
    }
    return true;
}

bool transfer(Branch& b) {
    const RegisterUpdate& r = b.r_;
    CardTransfer t;
    t.Department = b.textOr("NewDepartMent");
    t.Keeper = b.textOr("NewBGMan");
    t.State = b.text("DBState");
    t.Group = r.GroupChosen ? r.GroupChosen() : -1;
    // All cards are gathered before anything moves, so that one scrapped card refuses the transfer
    // as a whole. That test also stands ahead of the flow test, so a transfer awaiting approval is
    // refused at its save and not only when the flow concludes.
    for (int row = b.first(); row < b.rows(); ++row) t.Cards << qlonglong(b.number(row, "ObjID"));
    // A scrapped card stays where it was scrapped: the transfer that names one is refused whole.
    if (const QString why = ScrappedCardRefusal(*r.Db, t.Cards); !why.isEmpty()) return b.fail(why);
    // Under a flow the cards move when it concludes, not before.
    if (r.AwaitsFlow && r.GridType == 6053) return true;
    // Turns the count of cards done into a grid row: with one heading row, a count of 1 is row 1.
    return MoveTransferredCards(*r.Db, t, b.why_, [&](int done) { b.progress(b.first() + done - 1); });
}

bool running(Branch& b) {
    const RegisterUpdate& r = b.r_;
    const QString date = b.day("DateL");
    const QDate d = QDate::fromString(date, Qt::ISODate);
    if (d.isValid()) {
        RegisterEntries::CalcEquipTJByID(QStringLiteral("yzhours"), r.ObjID, d.year(), d.month(), 0);
        RegisterEntries::CalcEquipTJByID(QStringLiteral("xclydays"), r.ObjID, d.year(), d.month(), 0);
    }
    // The callee takes the level by reference, so it needs a variable; what comes back in it is
    // not used here. The call is made even when the date is empty.
    QString level;
    RegisterEntries::UpdateEquipYXBY(1, r.ObjID, QString(), level, date);
    return true;
}

bool scrap(Branch& b) {
    const RegisterUpdate& r = b.r_;
    // Tested through the page's host because FieldValue gives 0 for an absent field, which would
    // look like a box left unticked.
    if (!r.Fields || !r.Fields->HasField(QStringLiteral("DelFlag"))) throw MissingField{QStringLiteral("DelFlag")};
    const long removal = r.FieldValue ? r.FieldValue(QStringLiteral("DelFlag")) : 0;
    // Cancel at the question keeps the scrap record and leaves the register alone.
    if (removal == 1 && !r.RemoveScrapped) return true;
    for (int row = b.first(); row < b.rows(); ++row) {
        const qlonglong asset = b.number(row, "ObjID");
        const QString code = b.cell(row, "Code"), reason = b.cell(row, "DelReason");
        QString state = b.cell(row, "UseState");
        // Only the sound state is turned into the one awaiting scrapping; any other state in the
        // line is written as it stands.
        if (state == QStringLiteral("完好")) state = QStringLiteral("待报废");
        const QString now = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The register is matched by ID and the scrap table by ObjID, with the same three values
        // in both. The second statement does not run when the first is refused.
        if (!b.exec(QStringLiteral("Update EquipMent Set DelReason=?, UseState=?, DelDate=? Where ID=?"),
                    {reason, state, now, asset}) ||
            !b.exec(QStringLiteral("Update Equip_BF Set DelReason=?, UseState=?, DelDate=? Where ObjID=?"),
                    {reason, state, now, asset}))
            return false;
        if (removal == 1) {
            // The asset leaves the register only with its scrap row kept.
            QString err;
            // An existing scrap row is kept, so the reason, state and date just written to it
            // above stay.
            if (!RegisterEntries::SnapshotEquipBF(*r.Db, asset, true, &err))
                return b.fail(QStringLiteral("报废资产无法保存：") + err);
            if (!b.exec(QStringLiteral("Delete From EquipMent Where ID=?"), {asset})) return false;
            // A log entry that cannot be written also undoes the removal, so no asset leaves the
            // register unlogged.
            if (!AddLogInfoEx(code, QStringLiteral("报废设备"), QStringLiteral("报废"), 1, &err))
                return b.fail(QStringLiteral("系统日志无法写入：") + err);
        }
        b.progress(row);
    }
    return true;
}

} // namespace

// Waits for the user, so it must not be called inside the save's transaction, where other savers
// would be held up until the answer.
bool AskScrapRemoval() {
    return MsgBox(QStringLiteral("以下报废设备将从主设备表中删除，删除后可以在报废查询中查询这些报废的设备,是否从主设备表中移除这些设备？"),
                  vbOKCancel | vbQuestion) == vbOK;
}

bool CalcProp(const RegisterUpdate& r, QString* why) {
    if (!r.Db) return true;
    SetProgressOn(QStringLiteral("开始计算"));
    Branch b(r, why);
    // Stays true unless a branch returns false. A branch cut short by one of the exceptions caught
    // below therefore counts as success, and what it wrote before stays in the transaction.
    bool ok = true;
    try {
        switch (r.GridType) {
        case 6003:
        case 5112: ok = repair(b); break;
        case 6021:
        case 6025: RegisterEntries::UndateJHState(r.TableName, r.ID, r.Rs.get()); break;
        case 6022: ok = inspection(b); break;
        case 6026: ok = use(b); break;
        case 6027:
        case 6038: ok = issue(b, false); break;
        case 6073: ok = issue(b, true); break;
        case 6053:
        case 6082: ok = transfer(b); break;
        case 6060: ok = running(b); break;
        case 6074: ok = scrap(b); break;
        default: break;
        }
    } catch (const MissingField& m) {
        // A layout without a field the branch needs carries nothing over; the record itself stays saved.
        WriteErrLog(QStringLiteral("dlgInputEx."), QStringLiteral("CalcProp"), QString(), QStringLiteral("没有字段 ") + m.key);
    } catch (const VbError& e) {
        WriteErrLog(QStringLiteral("dlgInputEx."), QStringLiteral("CalcProp"), QString(), e.Description);
        Err::Clear();
    }
    // Also reached after a caught exception, so the progress display does not stay up.
    SetProgressOff();
    return ok;
}

// Each condition that is not met ends with an empty text, which the caller reads as no voucher
// built.
QString RepairRequisition(const RegisterUpdate& r) {
    if (r.GridType != 6003 || !r.Grid || !r.Fields) return QString();
    if (r.Fields->HasField(QStringLiteral("WXCorpType")) && r.FieldValue && r.FieldValue(QStringLiteral("WXCorpType")) != 0)
        return QString();
    if (r.Grid->Rows() <= r.Grid->FixedRows()) return QString();
    bool stockLine = false;
    // One stock line is enough, so the search stops at the first.
    for (int row = r.Grid->FixedRows(); row < r.Grid->Rows() && !stockLine; ++row) {
        const std::shared_ptr<clsMtl> m = GetRowMtl(*r.Grid, row);
        stockLine = m && m->EditFlag == 0;
    }
    if (!stockLine) return QString();
    // Describes the repair as the source, by its type and code; the lines come from the grid and
    // the new voucher, type 51, is dated today.
    clsOrder order;
    order.SetOrderType(6003);
    order.Code = r.Fields->HasField(QStringLiteral("BillCode")) ? r.Fields->FieldText(QStringLiteral("BillCode")) : QString();
    return BuildNextOrder(order, 51, r.Grid, Today().toString(QStringLiteral("yyyy-MM-dd")));
}
