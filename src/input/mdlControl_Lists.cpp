// The lists of generated combo boxes: what is ready when the form is built and what loads on first focus.
#include <QComboBox>

#include "app/AppGlobals.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"

#include <QSignalBlocker>
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {

// Fills the drop-down lists of generated combo boxes as late as it can. InitCtrlCmbList serves the
// few fields treated early, and FillCtrlListOnFocus loads the others when they get the focus,
// choosing the source by the field's base key. The item's IsLoadList flag marks a list as done;
// click rules that fill a list themselves raise it too, which keeps their narrowed list in place.
// FillDiscountKinds works without the flag, because its list follows the member card kind and is
// renewed on each focus.
bool listKeyIn(const QString& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == QLatin1String(k)) return true;
    return false;
}

// People and partners: every row, in code order (a first page of rows in table order hid the rest).
QString partnerSql(const QString& table, const QString& cond) {
    // An empty cond becomes 1=1, which keeps the Where clause valid. A given one is inserted as
    // raw SQL, so it must be a complete condition, such as GetGroupPermSql builds.
    return QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + (cond.isEmpty() ? QStringLiteral(" 1=1") : cond) +
           QStringLiteral(" Order By Code");
}

} // namespace

// A kind other than the three named here changes nothing, neither the list nor the password
// fields.
void FillDiscountKinds(ControlItems& items, QComboBox* cmb, const QString& kind) {
    if (!cmb) return;
    const auto setPwd = [&items](bool enabled) {
        for (const char* f : {"pwd", "pwdex"})
            if (ControlItem* p = items.GetItem(QLatin1String(f))) p->SetEnabled(enabled);
    };
    if (kind == QStringLiteral("折扣卡")) {
        // This card kind has no discount kinds to choose: the list is emptied and locked, and both
        // password fields are disabled.
        cmb->clear();
        cmb->setEnabled(false);
        setPwd(false);
    } else if (kind == QStringLiteral("储值卡") || kind == QStringLiteral("计次卡")) {
        cmb->clear();
        cmb->setEnabled(true);
        // 计次卡 gets the rows with YHType 3 and 储值卡 all the others, so the two lists never share an
        // entry.
        LoadComboListBySql(cmb, gDbData.get(),
                           kind == QStringLiteral("计次卡")
                               ? QStringLiteral("Select * From Mem_YHType Where YHType=3 Order By OrderNo")
                               : QStringLiteral("Select * From Mem_YHType Where YHType<>3 Order By OrderNo"),
                           QStringLiteral("Name"), QString(), true);
        setPwd(true);
    }
}

// Returns 1 for a department, whether or not a default was set, and 0 for the other fields,
// including zzcxtype, whose list is loaded here.
long InitCtrlCmbList(QComboBox* cmb, const QString& fieldKey) {
    const QString key = GetBaseFieldKey(fieldKey).toLower();
    if (key == QLatin1String("zzcxtype")) {
        LoadCmbList(cmb, fieldKey, true, 0);
        return 0;
    }
    if (key == QLatin1String("department")) {
        // An editable box takes the user's department as text even if no entry matches. A fixed
        // list selects the matching entry, and ends with no selection when findText gives -1.
        if (UseDftDept == 1 && cmb) {
            if (cmb->isEditable()) cmb->setEditText(UserDept);
            else cmb->setCurrentIndex(cmb->findText(UserDept));
        }
        return 1;
    }
    return 0;
}

void FillCtrlListOnFocus(ControlItems* ctrlItems, ControlItem* ctrlItem, long inOutType) {
    if (!ctrlItems || !ctrlItem || ctrlItem->ControlType != 1 || !ctrlItem->cmbBox) return;
    QComboBox* cmb = ctrlItem->cmbBox;
    // Kept before filling, since a refill can change the shown text; it is put back at the end.
    const QString text = ctrlItem->Text();
    const QString key = GetBaseFieldKey(ctrlItem->FieldName.toLower()).toLower();
    // Cities depend on the chosen province and are loaded by that field's click rule.
    if (key == QLatin1String("corpcity")) return;
    if (key == QLatin1String("yhtype")) {
        // The discount kinds follow the member card's kind, on every focus.
        if (ControlItem* card = ctrlItems->GetItem(QStringLiteral("memcardtype")))
            FillDiscountKinds(*ctrlItems, cmb, card->cmbBox ? card->cmbBox->currentText() : card->Text());
        return;
    }
    // Stands after the yhtype branch on purpose: those kinds must be renewed even if the flag is
    // up.
    if (ctrlItem->IsLoadList) return;
    // Filling is no choice: the entry a list starts on must not run the field's rule (发票类型 would set the
    // tax rate to 0 on a click into it).
    const QSignalBlocker quiet(cmb);
    bool textBack = true;
    if (key == QLatin1String("corpcountry")) {
        LoadComboListBySql(cmb, gDbSys.get(), QStringLiteral("Select * From AreaGroup Where ParentID=0 Order By OrderNo"),
                           QStringLiteral("Name"));
    } else if (listKeyIn(key, {"corpprovince", "jiguan"})) {
        LoadComboListBySql(cmb, gDbSys.get(), QStringLiteral("Select * From AreaGroup Where ParentID=1 Order By OrderNo"),
                           QStringLiteral("Name"));
    } else if (listKeyIn(key, {"corptype", "corpkind"})) {
        LoadCmbList(cmb, QStringLiteral("CorpKind"), true, 0);
    } else if (listKeyIn(key, {"primarybusiness", "trade", "corpindustry"})) {
        LoadCmbList(cmb, QStringLiteral("trade"), true, 0);
    } else if (key == QLatin1String("nation")) {
        LoadCmbList(cmb, QStringLiteral("nation"), true, 0);
    } else if (listKeyIn(key, {"empman", "reqman", "pzempman", "oldempman", "newempman"})) {
        LoadComboListBySql(cmb, gDbData.get(), partnerSql(QStringLiteral("RS_Employee"), QString()),
                           QStringLiteral("Name"), QString(), true);
    } else if (listKeyIn(key, {"customer", "j_corpname"})) {
        // With CustomerIsMember at 1 the customers are the rows of Member without a group
        // condition; otherwise they come from Pub_Customer, limited by the group permission.
        const bool members = CustomerIsMember == 1;
        LoadComboListBySql(cmb, gDbData.get(),
                           partnerSql(members ? QStringLiteral("Member") : QStringLiteral("Pub_Customer"),
                                      members ? QString()
                                              : GetGroupPermSql(QStringLiteral("Pub_CusGroup"), QStringLiteral("GroupID"), 0, 0)),
                           QStringLiteral("Name"));
    } else if (listKeyIn(key, {"vender", "y_corpname"})) {
        LoadComboListBySql(cmb, gDbData.get(),
                           partnerSql(QStringLiteral("Pub_Vender"),
                                      GetGroupPermSql(QStringLiteral("Pub_VenGroup"), QStringLiteral("GroupID"), 0, 0)),
                           QStringLiteral("Name"));
    } else if (key == QLatin1String("dbid")) {
        // Uses the full field name instead of the base key, and the earlier text is not put back,
        // so the box keeps what the load leaves in it.
        LoadCmbList(cmb, ctrlItem->FieldName, true, 0);
        textBack = false;
    } else {
        // The only branch that passes inOutType on; the lists above do not depend on it.
        LoadCmbList(cmb, key, true, inOutType);
    }
    // Raised only after the fill, so a load that throws is tried again on the next focus.
    ctrlItem->IsLoadList = true;
    // Still within the signal blocker's lifetime, so putting the text back does not start the
    // field's rule either.
    if (textBack) ctrlItem->SetText(text);
}
