// What a click on a generated check box or combo box does to the fields that depend on it: enabling
// them, filling them from the database, reloading their lists. Buttons go on to the picker rules.
#include <QComboBox>
#include <QLineEdit>

#include "app/AppGlobals.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "services/ServiceGlobals.h"
#include "services/mdlJxc.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Applies the rule of a clicked check box or combo box to the other fields of its form.
// CtrlItems_Click lets three control types through, works out a lower-case key and passes it to
// checkBoxRules, comboRules or the button rules. Each click runs inside one trap, so an error
// raised by a query abandons the rest of the rule while fields already set keep their new values.
// Dependent fields are found by name and skipped when the form lacks them, which lets one rule
// serve forms of different make-up.
void enableFields(ControlItems& items, std::initializer_list<const char*> fields, bool enabled) {
    for (const char* f : fields)
        if (ControlItem* i = items.GetItem(QLatin1String(f))) i->SetEnabled(enabled);
}

void setClickText(ControlItems& items, const QString& field, const QString& text) {
    if (ControlItem* i = items.GetItem(field)) i->SetText(text);
}

// A refused query ends the click (logged by the trap).
RecordsetPtr clickQuery(clsDbAdo* db, const QString& sql) {
    // Both failures are raised, so callers may use the result without a null test. An empty result
    // is no failure: they still have to look at RecordCount before reading a field.
    if (!db) Err::Raise(91, QStringLiteral("Object variable not set"));
    RecordsetPtr rs = db->OpenRs(sql);
    if (!rs) Err::Raise(3704, db->ErrText());
    return rs;
}

// Goes through a number, so the target shows the numeric reading of the stored value and not its
// raw text.
QString numText(const QVariant& v) { return CStr(Val(v)); }

// The item data of the selected entry, which the rules below put into their queries as a row ID or
// compare with a state number.
long selectedData(const ControlItem& item) {
    const QComboBox* cmb = item.cmbBox;
    return ComboItemData(cmb, ComboListIndex(cmb));
}

void checkBoxRules(ControlItems& items, ControlItem& item, const QString& key) {
    const long v = long(Val(item.Value()));
    if (key == QLatin1String("zzstate")) {
        enableFields(items, {"LZDate"}, false);
    } else if (key == QLatin1String("usedaysflag")) {
        enableFields(items, {"EndDate"}, v != 0);
    } else if (key == QLatin1String("wxcorptype")) {
        // The two calls are opposites. Value 1 disables these seven fields and enables JHEndDate;
        // value 0 does the reverse.
        enableFields(items, {"PZMan", "SendDate", "WXCust1", "WXDate", "WXCust3", "ReqMan", "WXEndDate"}, v != 1);
        enableFields(items, {"JHEndDate"}, v == 1);
    }
}

void areaCities(ControlItems& items, ControlItem& item) {
    const long id = selectedData(item);
    ControlItem* city = items.GetItem(QStringLiteral("CorpCity"));
    if (!city || !city->cmbBox) return;
    // The former province's cities go before the new ones are asked for. FillCtrlListOnFocus
    // leaves CorpCity alone, so its entries come from this rule.
    city->cmbBox->clear();
    LoadComboListBySql(city->cmbBox, gDbSys.get(),
                       QStringLiteral("Select * From AreaCity Where ObjID=") + QString::number(id) + QStringLiteral(" Order By OrderNo"),
                       QStringLiteral("City"));
}

void areaPostCode(ControlItems& items, ControlItem& item) {
    const long id = selectedData(item);
    ControlItem* post = items.GetItem(QStringLiteral("CorpPost"));
    if (!post || !post->txtBox) return;
    ControlItem* prov = items.GetItem(QStringLiteral("CorpProvince"));
    ControlItem* city = items.GetItem(QStringLiteral("CorpCity"));
    // A post code is looked up only once both province and city have text; until then the field
    // keeps what it has.
    if (!prov || prov->Text().isEmpty() || !city || city->Text().isEmpty()) return;
    RecordsetPtr rs = clickQuery(gDbSys.get(), QStringLiteral("Select * From AreaCity Where ID=") + QString::number(id));
    // Read by position from a "Select *", so the result depends on the column order of AreaCity.
    if (rs->RecordCount() > 0) post->SetText(CStr(rs->Fields(0)));
}

void memberGrade(ControlItems& items, ControlItem& item) {
    RecordsetPtr rs = OpenRsByID(selectedData(item), nullptr, QStringLiteral("Mem_Grade"));
    // A missing recordset ends the click, while an empty one is normal and handled in the next
    // step.
    if (!rs) Err::Raise(3704, gDbData ? gDbData->ErrText() : QString());
    // The Tag carries the grade's Agio, and yhagio is then filled from that same Tag so the two
    // agree. A grade without a row counts as "1".
    item.SetTag(rs->RecordCount() > 0 ? numText(rs->Fields(QStringLiteral("Agio"))) : QStringLiteral("1"));
    setClickText(items, QStringLiteral("yhagio"), CStr(item.Tag()));
}

void paymentPlan(ControlItems& items, ControlItem& item) {
    RecordsetPtr rs =
        clickQuery(gDbData.get(), QStringLiteral("Select * From HT_SFJH Where ID=") + QString::number(selectedData(item)));
    // Without a matching plan the Tag and all amounts stay as they were.
    if (rs->RecordCount() <= 0) return;
    // The plan's HTSFType is remembered in the Tag of the clicked item, not shown in a field.
    item.SetTag(numText(rs->Fields(QStringLiteral("HTSFType"))));
    setClickText(items, QStringLiteral("YSMoney"), numText(rs->Fields(QStringLiteral("YSMoney"))));
    setClickText(items, QStringLiteral("WSFMoney"), numText(rs->Fields(QStringLiteral("WSFMoney"))));
    // The date goes through SetValue as the database value, where the amounts around it go in as
    // text.
    if (ControlItem* d = items.GetItem(QStringLiteral("YSDate"))) d->SetValue(rs->Fields(QStringLiteral("YSDate")));
    setClickText(items, QStringLiteral("YiShouMoney"), CStr(rs->Fields(QStringLiteral("YiShouMoney"))));
}

void departmentKeepers(ControlItems& items, ControlItem& item) {
    // Kept from the start because the text is set again further down, before the selection is
    // read.
    const QString text = item.Text();
    RecordsetPtr rs = clickQuery(gDbData.get(), QStringLiteral("Select * From Pub_TypeDetail Where Name=") + SqlQuote(text));
    // The department code is filled whatever UseGroup says; only the keeper list below depends on
    // that setting.
    if (rs->RecordCount() > 0) setClickText(items, QStringLiteral("deptcode"), CStr(rs->Fields(QStringLiteral("Code"))));
    if (UseGroup != 1) return;
    item.SetText(text);
    // Read after the text has been set again, so the ID belongs to the selection as it stands
    // then. It limits the keepers to that group and to employees with AuthGrade above 0.
    const long id = selectedData(item);
    ControlItem* keeper = items.GetItem(QStringLiteral("BGMan"));
    if (!keeper || !keeper->cmbBox) return;
    keeper->cmbBox->clear();
    LoadComboListBySql(keeper->cmbBox, gDbData.get(),
                       QStringLiteral("Select * From v_RS_Employee where GroupID=") + QString::number(id) +
                           QStringLiteral(" And AuthGrade>0"),
                       QStringLiteral("Name"), QString(), true);
    // Marks the narrowed list as loaded. Without this, FillCtrlListOnFocus would load the field's
    // general list on the next focus.
    keeper->IsLoadList = true;
}

void assetTypeAttributes(ControlItems& items, ControlItem& item) {
    ControlItem* attrs = items.GetItem(QStringLiteral("equiptypex"));
    if (!attrs) return;
    // Lowered while the list is rebuilt. If the load raises, the flag stays down and the next
    // focus fills the list.
    attrs->IsLoadList = false;
    const QString text = item.Text();
    if (attrs->cmbBox) {
        attrs->cmbBox->clear();
        // Without a type there is no list (the condition would be empty).
        if (!text.isEmpty())
            LoadComboListBySql(attrs->cmbBox, gDbData.get(),
                               QStringLiteral("Select  * From Equip_TypeX Where  EquipType=") + SqlQuote(text),
                               QStringLiteral("Name"), QString(), true);
    }
    // Set even when the list is empty, so that a focus does not fill it with entries unrelated to
    // the chosen type.
    attrs->IsLoadList = true;
}

// key is the lower-case base key, and a key without a branch does nothing. Some branches go by the
// visible text, others by the item data of the selected entry.
void comboRules(ControlItems& items, ControlItem& item, const QString& key) {
    const QString text = item.Text();
    const auto is = [&key](const char* k) { return key == QLatin1String(k); };
    if (is("wxstate")) {
        enableFields(items, {"wxenddate"}, text == QStringLiteral("已结束"));
    } else if (is("zzstate")) {
        enableFields(items, {"LZDate"}, selectedData(item) == 1);
    } else if (is("flowid")) {
        setClickText(items, QStringLiteral("flowname"), text);
    } else if (is("corpprovince")) {
        areaCities(items, item);
    } else if (is("corpcity")) {
        areaPostCode(items, item);
    } else if (is("yhtype")) {
        // The dictionary is keyed by ID plus "K", so entry 5 is found under "5K". An unknown kind
        // leaves the Tag untouched.
        if (const clsCalcParm* p = YHTypeDict.Item(QString::number(selectedData(item)) + QStringLiteral("K")))
            item.SetTag(CStr(p->Value));
    } else if (is("memgrade")) {
        memberGrade(items, item);
    } else if (is("memcardtype")) {
        // The same function runs when yhtype gets the focus, so list and password fields follow
        // the card kind either way. It returns at once if yhtype has no combo box.
        if (ControlItem* kinds = items.GetItem(QStringLiteral("yhtype"))) FillDiscountKinds(items, kinds->cmbBox, text);
    } else if (is("sfkname")) {
        paymentPlan(items, item);
    } else if (is("accountcode")) {
        RecordsetPtr rs = clickQuery(gDbData.get(), QStringLiteral("Select * From Pub_Bank Where Code=") + SqlQuote(text));
        if (rs->RecordCount() > 0) setClickText(items, QStringLiteral("AccountName"), CStr(rs->Fields(QStringLiteral("Name"))));
    } else if (is("accountname")) {
        RecordsetPtr rs = clickQuery(gDbData.get(), QStringLiteral("Select * From Pub_Bank Where Name=") + SqlQuote(text));
        if (rs->RecordCount() > 0)
            setClickText(items, QStringLiteral("AccountCode"), CStr(rs->Fields(QStringLiteral("BANKAccount"))));
    } else if (is("projname")) {
        // objId starts at 0 and is not read after the call; this rule wants only the filled
        // fields.
        long objId = 0;
        FillContractFields(QStringLiteral("HTB"), items, text, objId);
    } else if (is("gclb")) {
        // Name and ID must both match, so an equal name under another ID does not supply the code.
        RecordsetPtr rs = clickQuery(gDbData.get(), QStringLiteral("Select * From Pub_TypeDetail Where Name=") + SqlQuote(text) +
                                                        QStringLiteral(" And ID=") + QString::number(selectedData(item)));
        if (rs->RecordCount() > 0) setClickText(items, QStringLiteral("GCLBCode"), CStr(rs->Fields(QStringLiteral("Code"))));
    } else if (is("department")) {
        departmentKeepers(items, item);
    } else if (is("equiptype")) {
        assetTypeAttributes(items, item);
    } else if (is("empman")) {
        RecordsetPtr rs = clickQuery(gDbData.get(), QStringLiteral("Select NewDepartMent, Tel,MobileTel From RS_Employee Where Name=") +
                                                        SqlQuote(text));
        // An employee name that is not found leaves both fields as they are.
        if (rs->RecordCount() > 0) {
            setClickText(items, QStringLiteral("custom3"), CStr(rs->Fields(QStringLiteral("Tel"))));
            setClickText(items, QStringLiteral("NewDepartMent"), CStr(rs->Fields(QStringLiteral("NewDepartMent"))));
        }
    } else if (is("jhtype")) {
        // Entry 2 disables the three period fields; another selection enables them again.
        enableFields(items, {"DateL", "PeriodUnit", "Period"}, selectedData(item) != 2);
    } else if (is("wxtype")) {
        enableFields(items, {"BYType", "WXEndDate"}, text == QStringLiteral("保养"));
    } else if (is("period") || is("periodunit")) {
        CalcNextDate(items);
    } else if (is("dbid")) {
        setClickText(items, QStringLiteral("DBName"), text);
    }
}

} // namespace

// By the dispatch below, 1 is a combo box, 3 a check box and 4 a button. Other types leave before
// a key is worked out.
void CtrlItems_Click(ControlItems& ctrlItems, ControlItem& ctrlItem) {
    const long kind = ctrlItem.ControlType;
    if (kind != 1 && kind != 3 && kind != 4) return;
    // A check box is matched by its full field name, the other two by their base key. That key is
    // lowered again because the rules compare it with lower-case literals.
    const QString key = kind == 3 ? ctrlItem.FieldName.toLower() : GetBaseFieldKey(ctrlItem.FieldName.toLower()).toLower();
    // Button clicks run in this trap too, so the file errors raised while attaching a document end
    // here.
    TrapVoid(QStringLiteral("mdlControl"), "CtrlItems_Click", [&] {
        if (kind == 3) checkBoxRules(ctrlItems, ctrlItem, key);
        else if (kind == 1) comboRules(ctrlItems, ctrlItem, key);
        else CtrlItems_ButtonClick(ctrlItems, ctrlItem, key);
    }, kind == 3 ? QString() : key);
}
