// The entry window's field rules: what a change, a leaving, a click, a key or a focus of a generated field
// does to the other fields, chosen by the field's key in lower case. A rule acts only where the form has
// the fields it names.
#include <cmath>
#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "assets/clsZJF.h"
#include "entry/RegisterEntries.h"
#include "entry/SubRecordPage.h"
#include "entry/dlgInputEx.h"
#include "input/ControlItem.h"
#include "input/FieldOwner.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDraw.h"
#include "services/mdlSystem.h"
#include "platform/ui/NotBuilt.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

using FieldRule = void (*)(dlgInputEx&, ControlItem&);
// A check-box rule answers whether the click marks the record changed.
using CheckRule = bool (*)(dlgInputEx&, ControlItem&);

// Gives null both when the window has no controls yet and when the form lacks the field. Rules use
// it for optional fields and need() for those they depend on.
ControlItem* get(dlgInputEx& w, const char* key) { return w.mCtrlItems ? w.mCtrlItems->GetItem(QLatin1String(key)) : nullptr; }

// A field a rule cannot do without: its absence ends the handler through the trap.
ControlItem& need(dlgInputEx& w, const char* key) {
    ControlItem* i = get(w, key);
    if (!i) Err::Raise(91, QStringLiteral("Object variable not set: ") + QLatin1String(key));
    return *i;
}

// Lenient reading in the manner of VB's Val: a leading number counts and text without one gives 0,
// so half-typed input does not raise. strict() is for places where that would hide a mistake.
double num(const ControlItem& i) { return Val(i.Text()); }
// A field missing from the form counts as 0, so a sum still works on forms that have only some of
// its parts.
double numOf(dlgInputEx& w, const char* key) {
    ControlItem* i = get(w, key);
    return i ? num(*i) : 0.0;
}
// The whole text must be a number; anything else, the empty text too, raises.
double strict(const ControlItem& i) { return CDbl(QVariant(i.Text())); }

// The comparison is also true for negative zero, which is replaced by plain 0. A product such as 0
// * -5 would otherwise carry its sign into the text.
QString numText(double v) { return CStr(QVariant(v == 0 ? 0.0 : v)); }

// Writes the field if the form has it and does nothing if not, so one rule can serve several
// forms.
void put(dlgInputEx& w, const char* key, const QString& text) {
    if (ControlItem* i = get(w, key)) i->SetText(text);
}
void putNum(dlgInputEx& w, const char* key, double v) { put(w, key, numText(v)); }

QDateTime dateOf(const ControlItem& i) { return CDate(i.Text()); }
QString dateText(const QDateTime& d) { return CStr(QVariant(d)); }

// Flattens rows of several keys and one rule into a hash with an entry per key. Keys must be in
// lower case, because the handlers look up the lowered field name. If a key appears twice in one
// table, the later row wins.
template <class Rule>
QHash<QString, Rule> table(std::initializer_list<std::pair<std::initializer_list<const char*>, Rule>> rows) {
    QHash<QString, Rule> t;
    for (const auto& [keys, rule] : rows)
        for (const char* k : keys) t.insert(QLatin1String(k), rule);
    return t;
}

// ---- change of a text field ----

void paymentPlan(dlgInputEx& w, ControlItem& item) {
    // Without a plan chosen (or a form whose SFKName is a plain box, with no plan to choose) there is no
    // outstanding amount to follow: typing an amount is no error.
    ControlItem* plan = get(w, "SFKName");
    // ComboListIndex gives the chosen row; a plain box or a missing field gives -1 and ends the
    // rule quietly.
    const int at = plan && plan->cmbBox ? ComboListIndex(plan->cmbBox) : -1;
    if (at < 0) return;
    const long id = ComboItemData(plan->cmbBox, at);
    if (!gDbData) Err::Raise(91, QStringLiteral("Object variable not set"));
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From HT_SFJH Where ID=") + QString::number(id));
    // A failed query and an empty result raise different errors, so the log tells them apart.
    if (!rs) Err::Raise(3704, gDbData->ErrText());
    if (rs->Eof()) Err::Raise(3021, QStringLiteral("No current record"));
    // The plan's amounts are written to the form first and read back below through need(), so both
    // fields must exist on it.
    putNum(w, "YSMoney", Val(rs->Fields(QStringLiteral("YSMoney"))));
    put(w, "YiShouMoney", CStr(rs->Fields(QStringLiteral("YiShouMoney"))));
    // What remains is the amount due less the amount received less the one being typed: 1000 due,
    // 400 received and 100 typed leave 500. The two stored amounts must be real numbers, while the
    // typed one may be incomplete and then counts as far as it can be read.
    const double rest = strict(need(w, "YSMoney")) - strict(need(w, "YiShouMoney")) - num(item);
    need(w, "WSFMoney").SetText(numText(rest));
}

// Rules run on each change of a text field, so most read leniently: 5 years gives 60 months, and
// an emptied box gives 0. Parts of a sum share one rule that recomputes the whole, whichever part
// changed. The rules are plain function pointers, so a lambda added here must not capture
// anything.
const QHash<QString, FieldRule>& textChangeRules() {
    static const auto t = table<FieldRule>({
        {{"useyears"}, [](dlgInputEx& w, ControlItem& i) { putNum(w, "usemonths", num(i) * 12); }},
        {{"usemonths"}, [](dlgInputEx& w, ControlItem& i) { putNum(w, "useyears", num(i) / 12); }},
        {{"period"}, [](dlgInputEx& w, ControlItem&) { CalcNextDate(*w.mCtrlItems); }},
        {{"ssmoney1", "ssmoney2"},
         [](dlgInputEx& w, ControlItem&) { putNum(w, "ssmoney", numOf(w, "ssmoney1") + numOf(w, "ssmoney2")); }},
        {{"ysmoney1", "ysmoney2"},
         [](dlgInputEx& w, ControlItem&) { putNum(w, "ysmoney", numOf(w, "ysmoney1") + numOf(w, "ysmoney2")); }},
        {{"ycz", "ymz"}, [](dlgInputEx& w, ControlItem&) { putNum(w, "ljyz", numOf(w, "ymz") - numOf(w, "ycz")); }},
        {{"rkmoney", "yufumoney"},
         [](dlgInputEx& w, ControlItem&) { putNum(w, "YINFUMoney", numOf(w, "rkmoney") - numOf(w, "YUFUMoney")); }},
        {{"bzrate"},
         [](dlgInputEx& w, ControlItem& i) {
             // A rate that is not a complete number raises here, before bzmoney is touched, so the
             // old amount stays.
             const double rate = strict(i);
             const double auth = numOf(w, "authmoney");
             // An authorised amount above 0 is the base; otherwise the total price is. With
             // authmoney 20000 and a rate of 5 the result is 1000.
             const double base = auth > 0 ? auth : numOf(w, "totalprice");
             need(w, "bzmoney").SetText(numText(base * rate / 100));
         }},
        {{"ssmoney"}, paymentPlan},
    });
    return t;
}

// ---- change of a date field ----

void dayCount(dlgInputEx& w, const char* from, const char* to, long extra) {
    // A form with a start date but no end or day count (the asset card) has nothing to count.
    if (!get(w, from) || !get(w, to) || !get(w, "GCDays")) return;
    // The difference leaves out the first day: 1 March to 10 March is 9, and an extra of 1 makes
    // it 10 so that both ends count.
    const long days = DateDiff(QStringLiteral("d"), dateOf(need(w, from)), dateOf(need(w, to)));
    putNum(w, "GCDays", double(days + extra));
}

// Both dates of a pair share a rule, so changing either one recounts the days. Grid type 4171
// counts the first day too, the others do not. The rzdate rule sets syenddate three months later.
const QHash<QString, FieldRule>& dateChangeRules() {
    static const auto t = table<FieldRule>({
        {{"begindate", "enddate"},
         [](dlgInputEx& w, ControlItem&) { dayCount(w, "begindate", "enddate", w.mlngGridType == 4171 ? 1 : 0); }},
        {{"jhkgdate", "jhwgdate"}, [](dlgInputEx& w, ControlItem&) { dayCount(w, "jhkgdate", "jhwgdate", 0); }},
        {{"rzdate"},
         [](dlgInputEx& w, ControlItem& i) { put(w, "syenddate", dateText(DateAdd(QStringLiteral("m"), 3, dateOf(i)))); }},
        {{"birthday"},
         [](dlgInputEx& w, ControlItem& i) {
             if (!IsDate(i.Text()) || dateOf(i).date() == QDate(1901, 1, 1)) return; // no birth date given
             ControlItem* sex = get(w, "sex");
             // Anything but 男 gives 50, a missing sex field included. Someone born on 1 May 1980
             // gets 1 May 2040 or 1 May 2030. Only a change of the birthday triggers this; the
             // tables here have no rule for the sex field.
             const double years = sex && sex->Text() == QStringLiteral("男") ? 60 : 50;
             put(w, "txdate", dateText(DateAdd(QStringLiteral("yyyy"), years, dateOf(i))));
         }},
        {{"datel"}, [](dlgInputEx& w, ControlItem&) { CalcNextDate(*w.mCtrlItems); }},
        {{"monthl", "monthn"},
         [](dlgInputEx& w, ControlItem&) {
             // Both days count, so the 1st to the 30th gives 30. Unlike dayCount, this raises when
             // one of the two fields is missing.
             const long days = DateDiff(QStringLiteral("d"), dateOf(need(w, "MonthL")), dateOf(need(w, "MonthN")));
             putNum(w, "ZDDays", double(days + 1));
         }},
    });
    return t;
}

// ---- leaving a text field ----

using ValidateRule = void (*)(dlgInputEx&, ControlItem&, bool&);

// Rules for leaving a text field. They share the signature with a cancel flag, but only the
// progress check sets it; the others fill dependent fields. Debit and credit exclude each other,
// so leaving one of them empties the other.
const QHash<QString, ValidateRule>& validateRules() {
    static const auto t = table<ValidateRule>({
        {{"jfprice"},
         [](dlgInputEx& w, ControlItem& i, bool&) {
             // Without a parent record the value is not derived and JFValue keeps what it has.
             if (w.mrsParent && w.mrsParent->RecordCount() > 0) putNum(w, "JFValue", num(i));
         }},
        {{"originvalue", "jrate", "amount", "price", "endvalue"},
         [](dlgInputEx& w, ControlItem& i, bool&) { w.CalcZJFFields(&i); }},
        {{"perexec"},
         [](dlgInputEx&, ControlItem& i, bool& cancel) {
             const double v = num(i);
             // Both limits are allowed. An empty box reads as 0 and passes.
             if (v >= 0 && v <= 100) return;
             MsgBox(QStringLiteral("进度描述在0到100之间，请正确输入！"), vbOKOnly);
             cancel = true;
         }},
        {{"debitmoney"}, [](dlgInputEx& w, ControlItem&, bool&) { put(w, "creditmoney", QString()); }},
        {{"creditmoney"}, [](dlgInputEx& w, ControlItem&, bool&) { put(w, "debitmoney", QString()); }},
        {{"period"},
         [](dlgInputEx& w, ControlItem& i, bool&) {
             ControlItem* hours = get(w, "LJYZHours");
             // Tested first so that forms without the total are spared the database query.
             if (!hours) return;
             const QDate today = Now().date();
             // The register supplies the hours for this object in the current year and month. When
             // an existing record is edited (mode 3) its own id is passed along, otherwise 0. The
             // typed period is then added: 120 from the register and 8 typed give 128.
             const double others = RegisterEntries::CalcEquipTJByID(QStringLiteral("LJYZHours"), w.mlngObjID, today.year(),
                                                                    today.month(), w.mlngOperType == 3 ? w.mlngID : 0);
             hours->SetText(numText(others + num(i)));
         }},
    });
    return t;
}

// ---- clicks ----

const QHash<QString, FieldRule>& comboRules() {
    // Rules for a choice in a combo box. They run before the general click handler and do not
    // replace it.
    static const auto t = table<FieldRule>({
        {{"jystate"}, [](dlgInputEx& w, ControlItem& i) { w.mlngJYDone = i.Text() == QStringLiteral("在检") ? 0 : 1; }},
        {{"groupid"},
         [](dlgInputEx& w, ControlItem& i) {
             const int at = i.cmbBox ? ComboListIndex(i.cmbBox) : -1;
             // Raising leaves the whole click handler, so the general click is skipped and the
             // record is not marked as changed.
             if (at < 0) Err::Raise(381, QStringLiteral("没有选择分组"));
             const long id = ComboItemData(i.cmbBox, at);
             // Keepers depend on the group only for this grid type and only when groups are in
             // use; elsewhere the list is left alone.
             if (w.mlngGridType == 5107 && UseGroup == 1) w.ReloadKeepers(id, true);
         }},
        {{"zciotype"},
         [](dlgInputEx& w, ControlItem& i) {
             if (w.mlngGridType != 6027) return;
             // For 出库 the add button is hidden and OK is enabled; any other choice does the
             // reverse. Button may give null, hence the test.
             const bool out = i.Text() == QStringLiteral("出库");
             w.cmdAddLike->setVisible(!out);
             if (QAction* ok = w.Button(QStringLiteral("OK"))) ok->setEnabled(out);
         }},
        {{"jffrom", "lytype"}, [](dlgInputEx& w, ControlItem&) { w.Page()->SumPropToMain(); }},
    });
    return t;
}

// Brings a check box value to a whole number, so that the rules can compare it with 0 and 1.
long checkValue(const ControlItem& i) { return long(Round(Val(i.Value()))); }

// A rule here replaces the general click handler for its field. Returning false means the click
// was refused and put back, so the record is not marked as changed.
const QHash<QString, CheckRule>& checkRules() {
    static const auto t = table<CheckRule>({
        {{"dbtype"},
         [](dlgInputEx& w, ControlItem& i) {
             // The row count includes the fixed rows; with a single header row, more than 2 means
             // at least two devices.
             if (checkValue(i) == 1 && w.grdPage->grid()->Rows() > 2) {
                 MsgBox(QStringLiteral("多台设备不能做部门级之间调拨！"), vbExclamation);
                 i.SetValue(0);
                 return false;
             }
             return true;
         }},
        {{"dbtype1"},
         [](dlgInputEx& w, ControlItem& i) {
             if (checkValue(i) != 1) {
                 MsgBox(QStringLiteral("是否取消临时调拨，取消后，调入单位自动变成为调拨来源了"), vbOKOnly);
                 // Clearing the tick copies the old department over the new one. Both fields are
                 // required, so a form lacking either raises.
                 need(w, "newdepartment").SetText(need(w, "olddepartment").Text());
             } else {
                 ControlItem& group = need(w, "groupid");
                 // A temporary transfer has no target group: the old choice is emptied before the
                 // field is locked, or it would stay there and be saved.
                 group.SetText(QString());
                 group.SetEnabled(false);
             }
             return true;
         }},
        {{"delflag"},
         [](dlgInputEx& w, ControlItem& i) {
             // The card's own state follows the tick: a scrapped card is never shown as intact.
             if (ControlItem* state = w.mCtrlItems->GetItem(QStringLiteral("UseState"))) {
                 const QString scrapped = QStringLiteral("已报废");
                 if (checkValue(i) == 1) {
                     state->SetText(scrapped);
                 } else if (state->Text() == scrapped) {
                     // Clearing the tick matters only while the field shows 已报废. It then returns
                     // to the stored state, but a stored value that is empty or itself 已报废 cannot
                     // be used, so 完好 is shown.
                     const QString stored = w.mAdoRs && !w.mAdoRs->Eof() ? CStr(w.mAdoRs->Fields(QStringLiteral("UseState"))) : QString();
                     state->SetText(stored.isEmpty() || stored == scrapped ? QStringLiteral("完好") : stored);
                 }
             }
             if (checkValue(i) != 1) return true;
             GridModel* g = w.grdPage->grid();
             const int c = g->ColIndex(QStringLiteral("UseState"));
             // ColIndex must find the column beyond the first; otherwise the rows stay as they
             // are. The loop starts after the fixed rows to spare the headings.
             if (c > 0)
                 for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetTextMatrix(r, c, QStringLiteral("已报废"));
             return true;
         }},
        {{"cwflag"},
         [](dlgInputEx& w, ControlItem& i) {
             // The right is needed only to undo a tick already stored. A user who ticks the box
             // and clears it again before saving is not stopped.
             const bool stored = w.mAdoRs && !w.mAdoRs->Eof() && long(Val(w.mAdoRs->Fields(QStringLiteral("CWFlag")))) == 1;
             if (checkValue(i) == 0 && stored && IsOperDenied(w.mlngMsgID, 6)) {
                 i.SetValue(1);
                 MsgBox(QStringLiteral("需要取得财务核销执行权限，才能反核销操作!"), vbExclamation);
                 return false;
             }
             return true;
         }},
        {{"flage"},
         [](dlgInputEx& w, ControlItem& i) {
             if (checkValue(i) == 1 && IsOperDenied(w.mlngMsgID, 6)) {
                 MsgBox(QStringLiteral("需要取得财务付款执行权限，才能执行付款执行操作!"), vbExclamation);
                 // The box is locked as well as cleared, so the user cannot try again in this
                 // window.
                 i.SetEnabled(false);
                 i.SetValue(0);
                 return false;
             }
             return true;
         }},
    });
    return t;
}

// Pickers are installed elsewhere and may be empty; calling an empty std::function would throw, so
// the user is told that the named function is not available.
template <class Entry, class... Args>
void openEntry(const Entry& entry, const QString& what, Args&&... args) {
    if (entry) entry(std::forward<Args>(args)...);
    else ShowNotBuilt(what);
}

// Rules for the button fields. Fields that need the same kind of answer share a picker, and
// mstrSelKey, set before the rule runs, records which of them was pressed.
const QHash<QString, FieldRule>& buttonRules() {
    static const auto t = table<FieldRule>({
        {{"objid", "objname"}, [](dlgInputEx& w, ControlItem&) { w.ShowObjectPicker(); }},
        {{"filepathopen"},
         [](dlgInputEx& w, ControlItem&) {
             // A file belongs to a stored row, so nothing opens without a current one.
             if (w.mAdoRs && !w.mAdoRs->Eof()) OpenRsFile(*w.mAdoRs, w.mstrTableName);
         }},
        {{"authmanlist", "userlistsee", "userlistperm"},
         [](dlgInputEx& w, ControlItem&) { openEntry(FieldPickers().ShowUserList, QStringLiteral("选择用户"), &w, 1L); }},
        {{"groupid", "oldgroupid"},
         [](dlgInputEx& w, ControlItem&) {
             openEntry(FieldPickers().ShowTreePicker, QStringLiteral("选择分组"), &w, w.mlngMsgID, w.mlngObjID, w.mstrTableGroup, 0L);
         }},
        {{"lbsubject"},
         [](dlgInputEx& w, ControlItem&) { openEntry(FieldPickers().ShowUserListEx, QStringLiteral("选择用户"), &w); }},
    });
    return t;
}

// ---- Enter ----

void productsAndSums(dlgInputEx& w, ControlItem&) {
    // The line products are written first because the total below reads them back from the form.
    // With 100, 50 and 30 for the products, 20 for sykk and 5 for jcf, sumjs becomes 165. A
    // product whose field is missing from the form counts as 0 in it.
    const double bq = numOf(w, "bqamount") * numOf(w, "bqprice");
    putNum(w, "bqsump", bq);
    putNum(w, "cqje1", numOf(w, "cqamount1") * numOf(w, "cqprice1"));
    putNum(w, "cqje2", numOf(w, "cqamount2") * numOf(w, "cqprice2"));
    if (get(w, "sumjs"))
        putNum(w, "sumjs", numOf(w, "bqsump") + numOf(w, "cqje1") + numOf(w, "cqje2") - numOf(w, "sykk") + numOf(w, "jcf"));
}

// Rules for Enter, run in place of the general lookup by code. The empty rule for customercode is
// there for that reason: without it Enter would start the lookup.
const QHash<QString, FieldRule>& enterRules() {
    static const auto t = table<FieldRule>({
        {{"customercode"}, [](dlgInputEx&, ControlItem&) {}},
        {{"empcode"}, [](dlgInputEx& w, ControlItem& i) { FillEmpDepartment(*w.mCtrlItems, i.Text()); }},
        {{"amount", "price"},
         [](dlgInputEx& w, ControlItem& i) {
             const double v = numOf(w, "price") * numOf(w, "amount");
             putNum(w, "sump", v);
             putNum(w, "totalprice", v);
             // On a form with an original value the product is written there too, and the
             // dependent fields then follow through CalcZJFFields. A price of 12.5 and an amount
             // of 4 give 50 in each target.
             if (get(w, "OriginValue")) {
                 putNum(w, "OriginValue", v);
                 w.CalcZJFFields(&i);
             }
         }},
        {{"bqamount", "bqprice", "cqprice1", "cqprice2", "cqamount1", "cqamount2", "sykk", "jcf"}, productsAndSums},
        {{"wxdays", "dgdays"},
         [](dlgInputEx& w, ControlItem&) {
             // What is left of the total days: 30 less 5 less 3 gives 22.
             putNum(w, "cqdays", numOf(w, "zddays") - numOf(w, "dgdays") - numOf(w, "wxdays"));
         }},
    });
    return t;
}

// ---- focus ----

void planList(dlgInputEx& w, ControlItem& i) {
    // Focus comes back many times but the list is read once. The flag is also set when there was
    // no parent contract, so the empty list is not retried.
    if (i.IsLoadList || !i.cmbBox) return;
    // Without the parent contract the list stays empty.
    if (w.mrsParent && !w.mrsParent->Eof())
        LoadComboListBySql(i.cmbBox, gDbData.get(),
                           QStringLiteral("Select * From HT_SFJH Where  ObjID= ") +
                               QString::number(long(Val(w.mrsParent->Fields(QStringLiteral("ID"))))),
                           QStringLiteral("SFKName"));
    i.IsLoadList = true;
}

} // namespace

// ---- handlers ----

void dlgInputEx::ReloadKeepers(long groupId, bool restore) {
    // Refills the keeper list with the users of one group whose grade is above 0. A form without
    // BGMan, or with it as a plain box, is left alone.
    ControlItem* keeper = field(QStringLiteral("BGMan"));
    if (!keeper || !keeper->cmbBox) return;
    // Emptied before loading, so that keepers of the previous group do not remain. The restore
    // flag is passed on to the loader.
    keeper->cmbBox->clear();
    LoadComboListBySql(keeper->cmbBox, gDbData.get(),
                       QStringLiteral("Select * From v_Sys_users where GroupID=") + QString::number(groupId) +
                           QStringLiteral(" And AuthGrade>0"),
                       QStringLiteral("Name"), QString(), restore);
    keeper->IsLoadList = true;
}

// Entry point for each field change. Nothing happens until mblnLoaded is set, so filling the form
// neither runs rules nor marks the record as changed; CalcZJFFields lowers the same flag while it
// writes its results.
void dlgInputEx::CtrlItems_Change(ControlItem* item) {
    if (!item || !mblnLoaded) return;
    TrapVoid(WhoOf(this), "mCtrlItems_Change", [&] {
        const QString key = item->FieldName.toLower();
        FieldRule rule = nullptr;
        // Type 0 is a text field and type 2 a date. A key without a rule gives a null pointer, and
        // the change is then only recorded.
        if (item->ControlType == 0) rule = textChangeRules().value(key);
        else if (item->ControlType == 2) rule = dateChangeRules().value(key);
        if (rule) rule(*this, *item);
        mblnChanged = true;
    });
}

void dlgInputEx::CtrlItems_Validate(ControlItem* item, bool& Cancel) {
    // Only text fields are checked on leaving.
    if (!item || !mblnLoaded || item->ControlType != 0) return;
    TrapVoid(WhoOf(this), "mCtrlItems_Validate", [&] {
        // The answer is collected locally and handed over at the end, so a rule that raises leaves
        // the caller's flag as it was.
        bool cancel = false;
        if (ValidateRule rule = validateRules().value(item->FieldName.toLower())) rule(*this, *item, cancel);
        mblnChanged = true;
        Cancel = cancel;
    });
}

// Recalculates price, amount, value, residual and rate from the one field the user typed: reads
// the form into zjf, applies the typed field through its setter and writes everything back. The
// tests on the way return before the write, so a refused or incomplete entry leaves the other
// fields untouched.
void dlgInputEx::CalcZJFFields(ControlItem* item) {
    if (!item || !mCtrlItems) return;
    // A refused value is no input: computing from it would put its number in place of the refused text.
    for (const char* key : {"Price", "Amount", "OriginValue", "EndValue", "JRate"})
        if (ControlItem* f = field(QString::fromLatin1(key)); f && !f->TypedFault().isEmpty()) return;
    clsZJF zjf;
    zjf.SerialControls(false, mCtrlItems.get());
    const QString key = item->FieldName.toLower();
    const double v = num(*item);
    // None of these may be negative, nor is an emptied one 0: the save refuses the field typed, not one computed
    // from it.
    if (v < 0 || item->Text().trimmed().isEmpty()) return;
    // A quantity without a price (or a price without a quantity) gives no value: 原值 left empty would come back
    // as 0 and be saved as a card worth nothing, not refused as empty.
    const auto empty = [&](const char* k) { return field(QString::fromLatin1(k)) && fieldText(QString::fromLatin1(k)).trimmed().isEmpty(); };
    if ((key == QLatin1String("amount") && empty("Price")) || (key == QLatin1String("price") && empty("Amount"))) return;
    // A residual or its rate over an emptied value gives nothing: the value would come back as 0.
    if ((key == QLatin1String("endvalue") || key == QLatin1String("jrate")) && field(QStringLiteral("OriginValue")) &&
        fieldText(QStringLiteral("OriginValue")).trimmed().isEmpty())
        return;
    if (key == QLatin1String("originvalue")) {
        // With an amount of 4 and a price of 10, typing 50 does not match 40, so the price becomes
        // 12.5. A gap of up to 0.005 counts as rounding: 3 at 33.333 against 100 keeps its price.
        // An amount of 0 is skipped, as it cannot be divided by.
        zjf.SetOriginValue(v);
        // A value typed over a price that does not give it (none, or one refused) gives the price per unit, as
        // the save keeps it.
        if (zjf.Amount != 0 && v != 0 && std::fabs(zjf.Price * zjf.Amount - v) > 0.005) zjf.Price = v / zjf.Amount;
    }
    else if (key == QLatin1String("endvalue")) zjf.SetEndValue(v);
    else if (key == QLatin1String("jrate")) zjf.SetJRate(v);
    else if (key == QLatin1String("amount")) zjf.SetAmount(v);
    else if (key == QLatin1String("price")) zjf.SetPrice(v);
    if (key == QLatin1String("originvalue") && get(*this, "DayRent")) {
        // Daily rent spreads the value over years of 360 days: 36000 over 5 years gives 20. With 0
        // years the old rent stays, since there is nothing to divide by.
        const double years = num(need(*this, "UseYears"));
        if (years > 0) putNum(*this, "DayRent", v / (years * 360));
    }
    // While the flag is down the change, validate and click handlers return at once. Otherwise
    // writing one result back would start the rules of that field and recalculate from it.
    mblnLoaded = false;
    zjf.SerialControls(true, mCtrlItems.get());
    mblnLoaded = true;
}

// Sends a click to the rule table for its control type: 1 is a combo box, 3 a check box, 4 a
// button. Combo boxes run their rule and the general handler; for the other two a rule takes the
// general handler's place.
void dlgInputEx::CtrlItems_Click(ControlItem* item) {
    if (!item || !mCtrlItems || !mblnLoaded) return;
    TrapVoid(WhoOf(this), "mCtrlItems_Click", [&] {
        const QString key = item->FieldName.toLower();
        switch (item->ControlType) {
        case 1:
            if (FieldRule rule = comboRules().value(key)) rule(*this, *item);
            ::CtrlItems_Click(*mCtrlItems, *item);
            break;
        case 3:
            if (CheckRule rule = checkRules().value(key)) {
                // Leaves the trapped body, so a refused click does not reach the line that marks
                // the record as changed.
                if (!rule(*this, *item)) return;
            } else {
                ::CtrlItems_Click(*mCtrlItems, *item);
            }
            break;
        case 4:
            // Must be set before the picker opens, since it names the field that the answer
            // belongs to.
            mstrSelKey = item->FieldName;
            if (FieldRule rule = buttonRules().value(key)) rule(*this, *item);
            else ::CtrlItems_Click(*mCtrlItems, *item);
            break;
        default: break;
        }
        mblnChanged = true;
    });
}

// keyAscii is passed by reference, and setting it to 0 swallows the key. Enter is dealt with
// completely here; other keys pass through, except a fifth character in period.
void dlgInputEx::CtrlItems_KeyPress(ControlItem* item, int& keyAscii) {
    if (!item || !mCtrlItems) return;
    const QString key = item->FieldName.toLower();
    if (keyAscii == 13) {
        // The trap covers the rule only. Moving the focus and swallowing the key stay outside it.
        TrapVoid(WhoOf(this), "mCtrlItems_KeyPress", [&] {
            if (FieldRule rule = enterRules().value(key)) rule(*this, *item);
            else LookupCtrlByCode(*mCtrlItems, *item, keyAscii);
        });
        // Enter moves on as Tab does; the key itself goes nowhere (no default button fires).
        FocusNextControl(item->mCtrl);
        keyAscii = 0;
        return;
    }
    // Number fields take what is typed (sign and exponent included); what is no number is refused on
    // leaving the field with a message, never dropped key by key.
    // Four characters at most; Backspace still corrects them.
    if (keyAscii != 0 && keyAscii != 8 && key == QLatin1String("period") && item->Text().size() >= 4) keyAscii = 0;
}

// Combo lists are filled when the field gets the focus, not when the form opens. Groups and
// payment plans have their own loaders; the rest goes to the general one.
void dlgInputEx::CtrlItems_GotFocus(ControlItem* item) {
    if (!item || !mCtrlItems || item->ControlType != 1) return;
    TrapVoid(WhoOf(this), "mCtrlItems_GotFocus", [&] {
        const QString key = item->FieldName.toLower();
        if (key == QLatin1String("groupid")) LoadGroupList(*item, false);
        else if (key == QLatin1String("sfkname")) planList(*this, *item);
        else FillCtrlListOnFocus(mCtrlItems.get(), item, mlngGridType);
    });
}

// Compares the two finance ticks on the form with the stored ones and answers whether the change
// is permitted. Clearing a stored CWFlag and newly setting FlagE both need operation right 6; a
// tick that stays as stored needs none.
bool dlgInputEx::CheckFinanceFlags() {
    // Only modes 3 and 5 with a current row have stored flags. Otherwise both count as 0, so
    // CWFlag cannot be refused, while a ticked FlagE does need the right.
    const bool stored = (mlngOperType == 3 || mlngOperType == 5) && mAdoRs && !mAdoRs->Eof();
    const auto storedFlag = [&](const char* col) { return stored ? long(Val(mAdoRs->Fields(QLatin1String(col)))) : 0L; };
    ControlItem* cw = field(QStringLiteral("CWFlag"));
    // The right is looked up last, only when the tick really differs from the stored one. The type
    // test leaves out forms that show the field as something other than a check box.
    if (cw && cw->ControlType == 3 && checkValue(*cw) == 0 && storedFlag("CWFlag") == 1 && IsOperDenied(mlngMsgID, 6)) {
        MsgBox(QStringLiteral("需要取得财务核销执行权限，才能反核销操作!"), vbExclamation);
        return false;
    }
    ControlItem* fe = field(QStringLiteral("FlagE"));
    if (fe && fe->ControlType == 3 && checkValue(*fe) == 1 && storedFlag("FlagE") != 1 && IsOperDenied(mlngMsgID, 6)) {
        MsgBox(QStringLiteral("需要取得财务付款执行权限，才能执行付款执行操作!"), vbExclamation);
        return false;
    }
    return true;
}
