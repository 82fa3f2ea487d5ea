// Fields that follow a typed or picked value: an employee's department, a vendor's bank, a project's or
// contract's values, the code of a chosen seal or department, the next due date of a periodic record.
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "input/FieldOwner.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// A form without the named field is passed over, so the fill functions below can offer more fields
// than a given form has.
void setFieldIfAny(ControlItems& items, const QString& field, const QString& text) {
    if (ControlItem* i = items.GetItem(field)) i->SetText(text);
}

QString rsText(Recordset& rs, const QString& field) { return CStr(rs.Fields(field)); }

// Gives null while no data database is open, and callers test the pointer before they look at
// RecordCount.
RecordsetPtr openData(const QString& sql) { return gDbData ? gDbData->OpenRs(sql) : nullptr; }

// Picks the widget that a pop-up list hangs on and that focus moves on from: the combo first, then
// the text box, then the bare control.
QWidget* popAnchor(ControlItem& item) {
    if (item.cmbBox) return item.cmbBox;
    if (item.txtBox) return item.txtBox;
    return item.mCtrl;
}

// The result is joined after " And ", so an empty permission condition would leave the statement
// ending in a bare And. The " 1=1" keeps it valid and limits nothing.
QString groupCondition(const QString& groupTable) {
    const QString cond = GetGroupPermSql(groupTable, QStringLiteral("GroupID"), 0, 0);
    return cond.isEmpty() ? QStringLiteral(" 1=1") : cond;
}

} // namespace

// Walks the window's focus chain from ctrl until a widget can take the focus. The chain is a ring,
// so coming back to ctrl ends the walk and the focus stays where it was.
void FocusNextControl(QWidget* ctrl) {
    if (!ctrl) return;
    for (QWidget* w = ctrl->nextInFocusChain(); w && w != ctrl; w = w->nextInFocusChain()) {
        // Children of ctrl are passed over because they sit in the same chain: the line edit
        // inside an editable combo would otherwise take the focus straight back. isVisibleTo
        // leaves out widgets hidden within the window, such as those on a closed page.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(ctrl->window()) &&
            w->window() == ctrl->window() && !ctrl->isAncestorOf(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void LookupCtrlByCode(ControlItems& ctrlItems, ControlItem& ctrlItem, int keyAscii) {
    // 13 is the Enter key; other keys leave the typed text alone.
    if (keyAscii != 13) return;
    if (ctrlItem.ControlType != 0 && ctrlItem.ControlType != 1 && ctrlItem.ControlType != 2) return;
    const QString fieldKey = ctrlItem.FieldName.toLower();
    const QString baseKey = GetBaseFieldKey(ctrlItem.FieldName).toLower();
    QString code = ctrlItem.Text();
    ResumeNext([&] {
        if (fieldKey == QLatin1String("empman")) {
            const QString cond = groupCondition(QStringLiteral("RS_EmpGroup"));
            // The typed text is tried as an employee code within the permitted groups. When no row
            // fits, the pick list opens under the same condition, so it offers no wider choice
            // than the search did. A false result from the list leaves the field as typed.
            RecordsetPtr rs = openData(QStringLiteral("Select * From RS_Employee Where Code=") + SqlQuote(code) +
                                       QStringLiteral(" And ") + cond);
            if (!rs) return;
            if (rs->RecordCount() <= 0) {
                QString name = ctrlItem.Text();
                if (!ShowPopCodeListByTextBoxEx(popAnchor(ctrlItem), code, QStringLiteral("RS_Employee"), name, cond)) return;
                ctrlItem.SetText(name);
            }
            rs = openData(QStringLiteral("Select * From RS_Employee Where Code=") + SqlQuote(code));
            if (!rs || rs->RecordCount() > 0) return;
            FocusNextControl(popAnchor(ctrlItem));
        } else if (fieldKey == QLatin1String("vender") || fieldKey == QLatin1String("skcorp")) {
            const QString cond = groupCondition(QStringLiteral("Pub_VenGroup"));
            // A vendor is looked for by name first and by code second. A full name such as "ABC"
            // skips the pick list because byName has a row; a text that is no permitted name opens
            // the list, and the chosen name then replaces it in the field.
            RecordsetPtr byName = openData(QStringLiteral("Select * From Pub_Vender Where Name=") + SqlQuote(code) +
                                           QStringLiteral(" And ") + cond);
            if (!byName) return;
            const bool typedName = byName->RecordCount() > 0;
            if (!typedName) {
                QString name = ctrlItem.Text();
                if (!ShowPopCodeListByTextBoxEx(popAnchor(ctrlItem), code, QStringLiteral("Pub_Vender"), name, cond)) return;
                ctrlItem.SetText(name);
            }
            RecordsetPtr rs = openData(QStringLiteral("Select * From Pub_Vender Where Code=") + SqlQuote(code));
            if (!rs) return;
            if (rs->RecordCount() <= 0) FocusNextControl(popAnchor(ctrlItem));
            // A name typed in full names its vendor: the bank comes from that row.
            if (rs->RecordCount() <= 0 && typedName) rs = byName;
            // Without a row from either search the bank fields keep what they held. FillVenderBank
            // must not be called then, since it raises when there is no current row.
            if (rs->RecordCount() <= 0) return;
            FillVenderBank(baseKey, ctrlItems, *rs);
        }
    });
}

// Copies from the row rs stands on and does not move it. Keys other than the two vendor keys
// change nothing, and the result is 0 in either case, so it says nothing about success.
long FillVenderBank(const QString& fieldKey, ControlItems& ctrlItems, Recordset& rs) {
    if (fieldKey != QLatin1String("vender") && fieldKey != QLatin1String("skcorp")) return 0;
    // Reading a field needs a current row, so an rs at its end raises an error before a control is
    // touched.
    if (rs.Eof()) Err::Raise(3021, QStringLiteral("No current record"));
    setFieldIfAny(ctrlItems, QStringLiteral("SKCode"), rsText(rs, QStringLiteral("CorpBankNumber")));
    setFieldIfAny(ctrlItems, QStringLiteral("SKBankName"), rsText(rs, QStringLiteral("CorpBankName")));
    // The bank name goes to two fields, and a form shows it in whichever of them it has.
    setFieldIfAny(ctrlItems, QStringLiteral("CusText1"), rsText(rs, QStringLiteral("CorpBankName")));
    return 0;
}

// objId is both input and output. With objId 0 and a name, the row is found by name and its ID,
// say 42, is written back; with objId 42 the name is ignored. When no row is found, objId and the
// controls stay unchanged.
void FillProjectFields(ControlItems& ctrlItems, const QString& name, long& objId) {
    ResumeNext([&] {
        RecordsetPtr rs = openData(objId < 1 ? QStringLiteral("Select * From HT_XMB Where Name=") + SqlQuote(name)
                                             : QStringLiteral("Select * From HT_XMB Where ID=") + QString::number(objId));
        if (!rs || rs->RecordCount() <= 0) return;
        objId = long(Val(rs->Fields(QStringLiteral("ID"))));
        // The control shows the name while its tag keeps the ID, so the record can still be told
        // when two projects share a name.
        if (ControlItem* xm = ctrlItems.GetItem(QStringLiteral("xmname"))) {
            xm->SetText(rsText(*rs, QStringLiteral("Name")));
            xm->SetTag(rsText(*rs, QStringLiteral("ID")));
        }
        // Covers ten columns, HTCust1 and XMVal1 up to HTCust5 and XMVal5. Each has its own
        // ResumeNext, so an error on one column does not end the copying of the others.
        for (int n = 1; n <= 5; ++n) {
            for (const char* col : {"HTCust", "XMVal"}) {
                const QString field = QLatin1String(col) + QString::number(n);
                ResumeNext([&] { setFieldIfAny(ctrlItems, field, rsText(*rs, field)); });
            }
        }
    });
}

// Works like FillProjectFields: objId below 1 searches by name and receives the ID found,
// otherwise the ID decides. A table name other than HT_SB, in upper or lower case, reads HTB.
void FillContractFields(const QString& tableName, ControlItems& ctrlItems, const QString& name, long& objId) {
    ResumeNext([&] {
        // The table is the caller's own ("HTB" or "HT_SB"), never typed.
        const QString table = tableName.compare(QLatin1String("HT_SB"), Qt::CaseInsensitive) == 0 ? QStringLiteral("HT_SB")
                                                                                                  : QStringLiteral("HTB");
        RecordsetPtr rs = openData(objId < 1 ? QStringLiteral("Select * From ") + table + QStringLiteral(" Where Name=") + SqlQuote(name)
                                             : QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") +
                                                   QString::number(objId));
        if (!rs || rs->RecordCount() <= 0) return;
        objId = long(Val(rs->Fields(QStringLiteral("ID"))));
        // Only an owner in record entry takes over the contract's ID. The owner can be null, so
        // that is tested first.
        if (FieldOwner* owner = FieldOwnerOf(ctrlItems); owner && owner->IsRecordEntry()) owner->SetObjID(objId);
        setFieldIfAny(ctrlItems, QStringLiteral("htcode"), rsText(*rs, QStringLiteral("Code")));
        setFieldIfAny(ctrlItems, QStringLiteral("projname"), rsText(*rs, QStringLiteral("Name")));
        QStringList cols{QStringLiteral("Custom1"), QStringLiteral("Custom2"), QStringLiteral("Custom3")};
        // The three price columns are asked for only when the row comes from HT_SB.
        if (table == QLatin1String("HT_SB")) cols << QStringLiteral("BQPrice") << QStringLiteral("CQPrice1") << QStringLiteral("CQPrice2");
        for (const QString& c : cols) ResumeNext([&] { setFieldIfAny(ctrlItems, c, rsText(*rs, c)); });
    });
}

// The result tells the caller whether the picked record may stay: false for a missing row or a
// seal that cannot be used, true after the code was copied. objId is the ID of the picked row, not
// of the record being edited.
bool UpdateCtrlCodeByName(ControlItems& ctrlItems, const QString& fieldKey, long objId) {
    return Trap(QStringLiteral("mdlControl"), "UpdateCtrlCodeByName", false, [&] {
        const QString key = fieldKey.toLower();
        if (key == QLatin1String("yzname")) {
            RecordsetPtr rs = OpenRsByID(objId, nullptr, QStringLiteral("HT_YZB"));
            if (!rs || rs->RecordCount() <= 0) return false;
            const QString code = rsText(*rs, QStringLiteral("Code"));
            const QString proj = rsText(*rs, QStringLiteral("ProjName"));
            // The state is tested before the project, so a seal that is both out of its normal
            // state and lent out brings one message, the one about its state.
            if (rsText(*rs, QStringLiteral("YZState")) != QStringLiteral("正常")) {
                MsgBox(QStringLiteral("印章【") + code + QStringLiteral("】不是正常状态,请选择正常状态印章！"), vbExclamation);
                return false;
            }
            // A project name on the seal's row means it is already lent. The code is written after
            // both tests, so a refused seal leaves yzcode unchanged.
            if (!proj.isEmpty()) {
                MsgBox(QStringLiteral("印章【") + code + QStringLiteral("】已经借出工程【") + proj +
                           QStringLiteral("】了,请选择还未使用的工程！"),
                       vbExclamation);
                return false;
            }
            setFieldIfAny(ctrlItems, QStringLiteral("yzcode"), code);
            return true;
        }
        if (key == QLatin1String("department")) {
            RecordsetPtr rs = OpenRsByID(objId, nullptr, QStringLiteral("Pub_TypeDetail"));
            if (!rs || rs->RecordCount() <= 0) return false;
            setFieldIfAny(ctrlItems, QStringLiteral("deptcode"), rsText(*rs, QStringLiteral("Code")));
            return true;
        }
        // Field keys without a rule here have no code to copy and are accepted.
        return true;
    }, fieldKey);
}

// Adds the period to DateL and writes DateN. With DateL 2024-03-10, a period of 2.7 and a unit
// that stands for months, the count is 2 and DateN becomes 2024-05-10.
void CalcNextDate(ControlItems& ctrlItems) {
    ControlItem* dateL = ctrlItems.GetItem(QStringLiteral("DateL"));
    ControlItem* unit = ctrlItems.GetItem(QStringLiteral("PeriodUnit"));
    ControlItem* period = ctrlItems.GetItem(QStringLiteral("Period"));
    ControlItem* dateN = ctrlItems.GetItem(QStringLiteral("DateN"));
    const QString from = dateL ? dateL->Text() : QString();
    const QString interval = GetDateInterval(unit ? unit->Text() : QString());
    // A fractional period counts its whole units only.
    const double count = Fix(period ? Val(period->Text()) : 0.0);
    // Anything missing leaves DateN as it is. A period of 0.5 counts as 0 and so does nothing, and
    // an absent DateL gives an empty text that is no date.
    if (interval.isEmpty() || !dateN || count <= 0 || !IsDate(from)) return;
    dateN->SetText(CStr(DateAdd(interval, count, CDate(from))));
}

// The typed code in EmpMan is replaced by the employee's name, so the code must be passed in and
// cannot be read back from the field later. The search uses the code alone, without the group
// condition that LookupCtrlByCode adds.
bool FillEmpDepartment(ControlItems& ctrlItems, const QString& code) {
    bool found = false;
    ResumeNext([&] {
        RecordsetPtr rs = openData(QStringLiteral("Select * From RS_Employee Where Code=") + SqlQuote(code));
        if (!rs || rs->RecordCount() <= 0) return;
        setFieldIfAny(ctrlItems, QStringLiteral("EmpMan"), rsText(*rs, QStringLiteral("Name")));
        setFieldIfAny(ctrlItems, QStringLiteral("DepartMent"), rsText(*rs, QStringLiteral("NewDepartMent")));
        // Set last, so an error while the fields are filled gives false.
        found = true;
    });
    return found;
}

QVariant CheckFuncList(const QString&, bool, long, const QString&) { return QVariant(); }

void ProcAfterSave(const QString&, long, long, GridModel*) {}

// The form decides when there is one: if it is no FieldOwner the result is null and the frame is
// not tried. Without a form, the top-level window around the frame is asked. Callers must be ready
// for null.
FieldOwner* FieldOwnerOf(const ControlItems& ctrlItems) {
    if (QWidget* f = ctrlItems.mForm) return dynamic_cast<FieldOwner*>(f);
    if (QWidget* frame = ctrlItems.frameParent()) return dynamic_cast<FieldOwner*>(frame->window());
    return nullptr;
}
