/*
 * Carries header values both ways between a clsOrder and the controls of its voucher window.
 * Loading sends each item through loadItem, which finds the matching field and lets the control
 * show it; saving sends each item through saveItem, which writes straight into the record and
 * stops at the first refusal. Both directions look in textField first and then in their own
 * branches for keys that need a choice, a lookup or a number. Saving has two closing steps that
 * depend on all items having been read: takeCustomerCode settles the customer's code, then
 * kindRules adjusts or refuses the record as a whole.
 */
#include "vouchers/mdlJxc_Controls.h"

#include <QLineEdit>

#include <cmath>

#include "app/AppGlobals.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "services/ServiceGlobals.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {

// Loading and saving both ask here, so a control that is skipped when the header is shown is also
// skipped when it is read back.
bool passedOver(const ControlItem* item) {
    return item->ControlType == -1 || item->ControlType == 4 || item->ControlType == 6;
}

QString plainNumber(double v) { return CStr(QVariant(v)); }

// The entry's item data as a number; NaN for an entry without one.
double entryCode(const CmbBox* cmb, int i) {
    // NaN rather than 0 marks a missing code because 0 is a code an entry may really have. NaN
    // equals nothing, so selectCode can compare without a separate test.
    const QVariant d = cmb->itemData(i, Qt::UserRole);
    return d.isValid() && IsNumeric(d) ? CDbl(d) : std::nan("");
}

// Takes the first entry with the code. When no entry has it, the combo keeps its current selection
// instead of being cleared.
void selectCode(ControlItem* item, long code) {
    if (!item->cmbBox) return;
    for (int i = 0; i < item->cmbBox->count(); ++i)
        if (entryCode(item->cmbBox, i) == double(code)) {
            item->cmbBox->setCurrentIndex(i);
            return;
        }
}

// An unknown name also leaves the selection alone; the comparison is exact, so a difference in
// case counts as unknown.
void selectName(ControlItem* item, const QString& name) {
    if (!item->cmbBox) return;
    const int i = item->cmbBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) item->cmbBox->setCurrentIndex(i);
}

// With no date in the record the control keeps the date it already shows.
void showDate(ControlItem* item, const QString& value) {
    if (!value.isEmpty()) item->SetText(value);
}

// Writes to the line edit itself, not through SetText; an item that has no line edit is passed by.
void showBox(ControlItem* item, const QString& text) {
    if (item->txtBox) item->txtBox->setText(text);
}

// The number the user's text holds, whole: a text that is no number leaves the field.
void strictNumber(ControlItem* item, double& field) {
    const QString t = item->Text().trimmed();
    if (IsNumeric(t)) field = CDbl(t);
}

// The result is false in every case, so a check can end with "return refuse(...)" and SaveControls
// stops there.
bool refuse(ControlItem* item, const QString& message) {
    MsgBox(message, vbExclamation);
    item->SetFocus();
    return false;
}

// The selected entry's code; false (refused) when nothing is selected.
bool choice(ControlItem* item, long& field, const QString& message) {
    if (!item->cmbBox || item->cmbBox->currentIndex() < 0) return refuse(item, message);
    const double code = entryCode(item->cmbBox, item->cmbBox->currentIndex());
    // A selected entry without a numeric code passes the check but leaves the field as it was.
    // Rounding comes before the cast because the cast alone would cut 2.9999 down to 2.
    if (!std::isnan(code)) field = long(std::nearbyint(code));
    return true;
}

// The combo shows the record's grade and the record takes that grade's rate: its Mem_Grade.Agio, else the
// number its name begins with. A record without a grade keeps its rate.
void loadMemberGrade(clsOrder& o, ControlItem* item, ControlItems* items) {
    // Loading this item also changes the record: Agio is looked up again from the grade, so a rate
    // changed in Mem_Grade reaches the voucher when it is shown.
    if (!item->cmbBox) return;
    const int i = o.MemGrade.isEmpty() ? -1 : item->cmbBox->findText(o.MemGrade, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An empty or unknown grade gives -1, which clears the combo so that no other grade seems
    // chosen; an editable combo then still shows the unknown name as text.
    item->cmbBox->setCurrentIndex(i);
    if (i < 0 && item->cmbBox->isEditable()) item->cmbBox->setEditText(o.MemGrade);
    if (!o.MemGrade.isEmpty()) {
        const double id = i >= 0 ? entryCode(item->cmbBox, i) : std::nan("");
        QString rate;
        // The entry's ID is tried before the name. A stored rate of 0 arrives as the text "0",
        // which is not empty, so it is taken as the rate.
        if (!std::isnan(id)) rate = CStr(GetValueByName(long(id), QStringLiteral("Mem_Grade"), QStringLiteral("Agio")));
        if (rate.isEmpty()) rate = CStr(GetValueByNameEx(o.MemGrade, QStringLiteral("Mem_Grade"), QStringLiteral("Agio")));
        // The leading number counts only when it is not 0: a grade named "0.85 card" that has no
        // stored rate gives 0.85, while one named "Gold" leaves Agio as it was.
        if (!rate.isEmpty()) o.Agio = Val(rate);
        else if (Val(o.MemGrade) != 0) o.Agio = Val(o.MemGrade);
    }
    // loadItem has no branch for the key yhagio, so this is where that control gets its text.
    if (ControlItem* yh = items->GetItem(QStringLiteral("YHAgio"))) {
        yh->SetText(plainNumber(o.Agio));
        if (yh->txtBox) yh->txtBox->setEnabled(false);
    }
    // The grade and its rate are for display only: both controls are locked, and saveItem has no
    // branch for either key.
    item->cmbBox->setEnabled(false);
}

// The rate comes from the chosen Pub_TypeDetail row. Without a selection it is 1 and AgioType
// keeps its old text.
void saveAgioType(clsOrder& o, ControlItem* item) {
    if (!item->cmbBox || item->cmbBox->currentIndex() < 0) {
        o.Agio = 1;
        return;
    }
    o.AgioType = item->cmbBox->currentText();
    const double id = entryCode(item->cmbBox, item->cmbBox->currentIndex());
    RecordsetPtr rs = OpenRsByID(std::isnan(id) ? -1 : long(id), gDbData.get(), QStringLiteral("Pub_TypeDetail"));
    // A query that does not open falls back on the number the type's name begins with, so "0.95"
    // gives 0.95. A query that opens without finding a row gives 1, which is also where an entry
    // without a code ends up unless a row has the ID -1.
    if (!rs) o.Agio = Val(o.AgioType);
    else if (rs->Eof()) o.Agio = 1;
    else o.Agio = Val(CStr(rs->Fields(QStringLiteral("Agio"))));
}

// The selected entry is looked up by ID, which tells two employees of one name apart. Typed text
// has only the name to go by, so the caller must have stored EmpMan before calling.
void saveEmpCode(clsOrder& o, ControlItem* item) {
    const QString table = QStringLiteral("RS_Employee");
    if (item->cmbBox && item->cmbBox->currentIndex() >= 0) {
        const double id = entryCode(item->cmbBox, item->cmbBox->currentIndex());
        o.EmpCode = CStr(GetValueByName(std::isnan(id) ? -1 : long(id), table, QStringLiteral("Code")));
    } else {
        o.EmpCode = CStr(GetValueByNameEx(o.EmpMan, table, QStringLiteral("Code")));
    }
}

// The plain text fields of the header, by key.
QString* textField(clsOrder& o, const QString& key) {
    // The two arrays are matched by position and nothing checks that they agree. A new key needs
    // its field at the same place in the second array: a shift would load and save the wrong
    // fields, and a missing pointer would be read past the end, since the loop is bounded by the
    // keys alone.
    static const char* const keys[] = {"oldcode", "htcode", "projname", "relbillcode", "checkcode", "moneytype",
                                       "fkmode", "shtype", "sktypet", "fktypet", "tktypet", "invoicetype", "branch",
                                       "bgman", "ysman", "remark", "customercode", "linkman", "linkcall",
                                       "corpaddress", "corpfax", "headship", "jhaddress", "indepartment",
                                       "outdepartment", "ddstate", "custom1", "custom2", "custom3", "custom4",
                                       "custom5", "custom6", "custom7", "custom8", "custom9", "custom10"};
    // Built on every call, unlike the keys, because the pointers lead into the record passed in.
    // They are valid only as long as that record lives.
    QString* const fields[] = {&o.OldCode, &o.HTCode, &o.ProjName, &o.RelBillCode, &o.CheckCode, &o.MoneyType,
                               &o.FKMode, &o.SHType, &o.SKTypeT, &o.FKTypeT, &o.TKTypeT, &o.InvoiceType, &o.Branch,
                               &o.BGMan, &o.YSMan, &o.Remark, &o.CustomerCode, &o.LinkMan, &o.LinkCall,
                               &o.CorpAddress, &o.CorpFax, &o.HeadShip, &o.JHAddress, &o.InDepartMent,
                               &o.OutDepartMent, &o.DDState, &o.Custom1, &o.Custom2, &o.Custom3, &o.Custom4,
                               &o.Custom5, &o.Custom6, &o.Custom7, &o.Custom8, &o.Custom9, &o.Custom10};
    for (size_t i = 0; i < std::size(keys); ++i)
        if (key == QLatin1String(keys[i])) return fields[i];
    // Null tells loadItem and saveItem to go on with their own branches.
    return nullptr;
}

bool isListKey(const QString& key) {
    for (const char* k : {"sktype", "fktype", "tktype", "jstype", "inouttype", "zzcxtype", "changetype"})
        if (key == QLatin1String(k)) return true;
    return false;
}

void loadItem(clsOrder& o, ControlItem* item, ControlItems* items) {
    const QString key = item->FieldName.toLower();
    // The list has to be filled before the branches below, because selectCode and selectName can
    // only pick entries that exist.
    if (isListKey(key) && item->cmbBox && !item->IsLoadList) {
        LoadCmbList(item->cmbBox, item->FieldName, true, o.InOutType);
        // A load that brought no entries is not marked as done, so the next loading tries again.
        item->IsLoadList = item->cmbBox->count() > 0;
    }
    if (QString* f = textField(o, key)) {
        item->SetText(*f);
    } else if (key == QLatin1String("skmode")) {
        item->SetText(o.SKMode);
        // The text is set first, then the entry of exactly that name is selected if the list has
        // one.
        selectName(item, o.SKMode);
    } else if (key == QLatin1String("inaccount")) item->SetText(o.InAccount);
    else if (key == QLatin1String("outaccount")) item->SetText(o.OutAccount);
    else if (key == QLatin1String("inck")) item->SetText(o.OrderType() == 55 && o.InOutType == -1 ? o.OutCK : o.InCK);
    else if (key == QLatin1String("outck")) item->SetText(o.OutCK);
    else if (key == QLatin1String("sktype")) selectCode(item, o.SKType);
    else if (key == QLatin1String("fktype")) selectCode(item, o.FKType);
    else if (key == QLatin1String("tktype")) selectCode(item, o.TKType);
    else if (key == QLatin1String("jstype")) selectCode(item, o.JSType);
    else if (key == QLatin1String("inouttype")) selectCode(item, o.InOutType);
    else if (key == QLatin1String("changetype")) selectName(item, o.ChangeType);
    else if (key == QLatin1String("zzcxtype")) {
        // ZZCXType is shown by position: 0 selects the first entry, anything else the second. The
        // count test asks for one entry in the first case and two in the second, so the index is
        // in range.
        if (item->cmbBox && item->cmbBox->count() > (o.ZZCXType != 0 ? 1 : 0))
            item->cmbBox->setCurrentIndex(o.ZZCXType != 0 ? 1 : 0);
    } else if (key == QLatin1String("agiotype")) item->SetText(o.AgioType);
    else if (key == QLatin1String("memgrade")) loadMemberGrade(o, item, items);
    else if (key == QLatin1String("vender")) item->SetText(o.Vender);
    else if (key == QLatin1String("customer")) item->SetText(o.Customer);
    else if (key == QLatin1String("empman")) item->SetText(o.EmpMan);
    else if (key == QLatin1String("empcode")) item->SetText(o.EmpCode);
    else if (key == QLatin1String("totalprice")) item->SetText(plainNumber(o.TotalPrice));
    else if (key == QLatin1String("totalsumhk")) item->SetText(plainNumber(o.TotalSumHK));
    else if (key == QLatin1String("yhmoney")) item->SetText(plainNumber(o.YHMoney()));
    else if (key == QLatin1String("cess")) item->SetText(plainNumber(o.Cess));
    else if (key == QLatin1String("agio")) item->SetText(plainNumber(o.Agio));
    else if (key == QLatin1String("totaljf")) item->SetText(plainNumber(o.TotalJF));
    else if (key == QLatin1String("yusfk")) item->SetText(plainNumber(o.YUSFK));
    else if (key == QLatin1String("realsfmoney")) showBox(item, plainNumber(o.RealSFMoney));
    else if (key == QLatin1String("sfktimelimit")) item->SetText(QString::number(o.SFKTimeLimit));
    else if (key == QLatin1String("billman")) showBox(item, o.BillMan);
    else if (key == QLatin1String("authman")) showBox(item, o.AuthMan);
    else if (key == QLatin1String("billdate")) showDate(item, o.BillDate);
    else if (key == QLatin1String("authdate")) showDate(item, o.AuthDate);
    else if (key == QLatin1String("dhdate")) showDate(item, o.DHDate);
    else if (key == QLatin1String("jhdate") || key == QLatin1String("sfkdate")) showDate(item, o.JHDate);
    // "code" and every other key: the extension slots would take them; they stay empty.
}

// The receivables of a partner are found by its code: the code follows the name shown, never a customer
// picked before the name was typed over. A code of that name already held stays (two customers may share a
// name); false when no customer has the name.
bool takeCustomerCode(clsOrder& o, const QString& name) {
    // True here means "do not refuse": without a database the name cannot be checked.
    if (!gDbData) return true;
    const QString table = CustomerIsMember == 1 ? QStringLiteral("Member") : QStringLiteral("Pub_Customer");
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select Code From ") + table + QStringLiteral(" Where Name=?"), {name});
    // A list that does not open leaves the header as the user gave it; the save itself reports the store.
    if (!rs) return true;
    // The one way to a refusal: the query ran and found nobody of that name.
    if (rs->Eof()) return false;
    const QString first = CStr(rs->Fields(0));
    // With codes C1 and C2 under one name, a held C2 is found and stays, while a held C9 or an
    // empty code is replaced by C1, the first row read.
    for (; !rs->Eof(); rs->MoveNext())
        if (!o.CustomerCode.isEmpty() && CStr(rs->Fields(0)) == o.CustomerCode) return true;
    o.CustomerCode = first;
    return true;
}

// False when the item refused the header.
bool saveItem(clsOrder& o, ControlItem* item) {
    // Branches that refuse before assigning leave the old value in the record. The billman branch
    // ignores its control's text and stores the current UserName.
    const QString key = item->FieldName.toLower();
    const QString text = item->Text();
    if (QString* f = textField(o, key)) {
        *f = text;
    } else if (key == QLatin1String("skmode")) o.SKMode = text;
    else if (key == QLatin1String("inaccount")) {
        o.InAccount = text;
        // An empty account is refused only while the record's TKType is not 0. A tktype control
        // that comes earlier in the collection has already updated that value by now.
        if (o.InAccount.isEmpty() && o.TKType != 0) return refuse(item, QStringLiteral("请选择收款帐户！"));
    } else if (key == QLatin1String("outaccount")) {
        o.OutAccount = text;
        if (o.OutAccount.isEmpty() && o.TKType != 0) return refuse(item, QStringLiteral("请选择付款帐户！"));
    } else if (key == QLatin1String("inck") || key == QLatin1String("outck")) {
        // Tested before the assignment, so the record keeps its former warehouse when the choice
        // is refused.
        if (text.isEmpty()) return refuse(item, QStringLiteral("请选择仓库！"));
        (key == QLatin1String("inck") ? o.InCK : o.OutCK) = text;
    } else if (key == QLatin1String("sktype")) return choice(item, o.SKType, QStringLiteral("请选择收款类型"));
    else if (key == QLatin1String("fktype")) return choice(item, o.FKType, QStringLiteral("请选择付款类型"));
    else if (key == QLatin1String("tktype")) return choice(item, o.TKType, QStringLiteral("请选择退款类型"));
    else if (key == QLatin1String("jstype")) {
        if (!choice(item, o.JSType, QStringLiteral("请选择结算类型"))) return false;
        // Reached only after the choice has passed, so the code and its text change together.
        o.JSTypeEx = text;
    } else if (key == QLatin1String("inouttype")) {
        // This choice is not required: without a selection, or with an entry that has no code,
        // InOutType keeps its value.
        if (item->cmbBox && item->cmbBox->currentIndex() >= 0) {
            const double code = entryCode(item->cmbBox, item->cmbBox->currentIndex());
            if (!std::isnan(code)) o.InOutType = long(std::nearbyint(code));
        }
    } else if (key == QLatin1String("changetype")) {
        if (!item->cmbBox || item->cmbBox->currentIndex() < 0) return refuse(item, QStringLiteral("请选择变动类型"));
        o.ChangeType = item->cmbBox->currentText();
    } else if (key == QLatin1String("zzcxtype")) {
        // Stores the position, matching loadItem; -1 means nothing is selected.
        o.ZZCXType = item->cmbBox ? item->cmbBox->currentIndex() : -1;
    } else if (key == QLatin1String("agiotype")) saveAgioType(o, item);
    else if (key == QLatin1String("vender")) {
        o.Vender = text;
        // CustomerCode holds the vendor's code on this path. Unlike a customer, a vendor name is
        // not refused here for being unknown.
        o.CustomerCode = CStr(GetValueByNameEx(text, QStringLiteral("Pub_Vender"), QStringLiteral("Code")));
    } else if (key == QLatin1String("customer")) {
        if (text.isEmpty()) return refuse(item, QStringLiteral("请选择客户！"));
        o.Customer = text; // its code once every item is read, below
    } else if (key == QLatin1String("empman")) {
        o.EmpMan = text;
        // Must follow the line above, since saveEmpCode may search by EmpMan.
        saveEmpCode(o, item);
    } else if (key == QLatin1String("totalprice")) strictNumber(item, o.TotalPrice);
    else if (key == QLatin1String("totalsumhk")) strictNumber(item, o.TotalSumHK);
    else if (key == QLatin1String("yhmoney")) {
        double v = 0;
        const QString t = text.trimmed();
        // The same rule as strictNumber, written out because this amount goes through a setter
        // instead of a plain field.
        if (IsNumeric(t)) {
            v = CDbl(t);
            o.SetYHMoney(v);
        }
    } else if (key == QLatin1String("cess")) o.Cess = Val(text);
    else if (key == QLatin1String("agio")) o.Agio = Val(text);
    else if (key == QLatin1String("totaljf")) o.TotalJF = Val(text);
    else if (key == QLatin1String("yusfk")) o.YUSFK = Val(text);
    else if (key == QLatin1String("realsfmoney")) o.RealSFMoney = Val(text);
    else if (key == QLatin1String("sfktimelimit")) {
        // Halves round to the even neighbour, so "30.5" gives 30 days. A value outside the 32-bit
        // range, such as 3000000000, is ignored because casting it to long could overflow.
        const double r = std::nearbyint(Val(text));
        if (r >= -2147483648.0 && r <= 2147483647.0) o.SFKTimeLimit = long(r);
    } else if (key == QLatin1String("billman")) o.BillMan = UserName;
    else if (key == QLatin1String("dhdate")) o.DHDate = text;
    else if (key == QLatin1String("jhdate")) o.JHDate = text;
    // "code", "authman", "billdate", "authdate" are not read; the rest would go to the empty extensions.
    return true;
}

// The rules of a few kinds once every control was read.
bool kindRules(clsOrder& o) {
    switch (o.OrderType()) {
    // This kind is stored with a total of 0, whatever the total control held.
    case 47: o.TotalPrice = 0; return true;
    case 55:
        // The inck control serves both directions of this kind. With InOutType -1 a warehouse "A"
        // read from it moves to OutCK and InCK becomes empty; loadItem does the reverse by showing
        // OutCK in that control.
        if (o.InOutType == -1) {
            o.OutCK = o.InCK;
            o.InCK.clear();
        } else if (o.InOutType == 1) {
            // An incoming voucher keeps InCK only, so an OutCK left from an earlier direction does
            // not stay behind.
            o.OutCK.clear();
        }
        return true;
    case 57:
        // Can only be tested here, once both warehouses are in the record.
        if (o.OutCK == o.InCK) {
            MsgBox(QStringLiteral("调入仓库同调出仓库相同，请重新选择！"), vbExclamation);
            return false;
        }
        return true;
    case 58:
        // Both sides end up equal, and InCK wins: "A" and "B" become "A" and "A", while an empty
        // InCK with OutCK "B" gives "B" and "B".
        if (!o.InCK.isEmpty()) o.OutCK = o.InCK;
        if (!o.OutCK.isEmpty()) o.InCK = o.OutCK;
        return true;
    case 62:
        // The transfer must join two different accounts; two empty ones count as equal and are
        // refused too.
        if (o.OutAccount == o.InAccount) {
            MsgBox(QStringLiteral("转入帐户跟转出帐户不能相同，请重新选择！"), vbExclamation);
            return false;
        }
        return true;
    default: return true;
    }
}

} // namespace

bool LoadControls(clsOrder& order, ControlItems* mCtrlItems) {
    if (!mCtrlItems) return true;
    // The whole collection goes along with the item because loading a grade also fills the YHAgio
    // control.
    for (ControlItem* item : *mCtrlItems)
        if (!passedOver(item)) loadItem(order, item, mCtrlItems);
    return true;
}

bool SaveControls(clsOrder& order, ControlItems* mCtrlItems) {
    // A kind without a header layout has no control to read: its record is what the window gave it. Its
    // stock lines would move goods in no warehouse: they take the options' default one, or the save waits
    // for one.
    if (!mCtrlItems) {
        // Only vouchers kept in JXC_IOCK need a warehouse, and one given on either side is enough
        // to leave both as they are.
        if (GetOrderTableName(order.OrderType()).compare(QLatin1String("JXC_IOCK"), Qt::CaseInsensitive) == 0 &&
            order.InCK.trimmed().isEmpty() && order.OutCK.trimmed().isEmpty()) {
            if (DftCK.trimmed().isEmpty()) {
                MsgBox(QStringLiteral("请选择仓库！") + QStringLiteral("（该单据没有表头，请在【系统选项】中设置默认仓库）"), vbExclamation);
                return false;
            }
            // Both sides are filled because the direction is left to kindRules: for type 55 it
            // then clears the side that is not used.
            order.InCK = DftCK.trimmed();
            order.OutCK = DftCK.trimmed();
        }
        return kindRules(order);
    }
    ControlItem* customer = nullptr;
    for (ControlItem* item : *mCtrlItems) {
        if (passedOver(item)) continue;
        if (!saveItem(order, item)) return false;
        // Remembered so that a refusal after the loop can still put the focus on the customer
        // control.
        if (item->FieldName.compare(QLatin1String("customer"), Qt::CaseInsensitive) == 0) customer = item;
    }
    // After the items: a 客户编号 field read later would otherwise bring back the code of a customer picked
    // before the name was typed over.
    if (customer && !takeCustomerCode(order, order.Customer))
        return refuse(customer, QStringLiteral("客户“") + order.Customer +
                                    QStringLiteral("”不在客户资料中，请从客户列表中选择；新客户请先在客户管理中增加！"));
    return kindRules(order);
}

bool SerilaControl(clsOrder& order, bool bLoad, ControlItems* mCtrlItems) {
    return bLoad ? LoadControls(order, mCtrlItems) : SaveControls(order, mCtrlItems);
}

void LoadOrderToControls(ControlItems* mCtrlItems, clsOrder* cOrder) {
    if (mCtrlItems && cOrder) SerilaControl(*cOrder, true, mCtrlItems);
}

// Only a missing record gives False here. A missing collection goes on to SaveControls, which
// treats it as a kind without a header layout.
bool SerialOrderControlsSave(ControlItems* mCtrlItems, clsOrder* cOrder) {
    if (!cOrder) return false;
    return SerilaControl(*cOrder, false, mCtrlItems);
}
