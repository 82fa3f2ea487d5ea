// The entry window's field rules on a fixture form without a database: change and leave rules with their
// chains, the depreciation values, keys and Enter, check-box refusals and the object picker by grid type.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "entry/EntryFixture.h"
#include "grid/mdlGridEx.h"
#include "entry/dlgInputEx.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/FieldOwner.h"
#include "input/InputWidgets.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/clsRelInfo.h"
#include "support/TestEnv.h"

namespace {

// Drives the entry window through its fields and checks what its rules write into the other
// fields. MakeForm builds a bare window from a list of kinds and keys, then switches the rules on
// through mblnLoaded. RuleFormTest uses such forms without a database, while EntryPickTest adds
// the account set, because picks, rights and payment plans are looked up there. Both answer the
// object browser through a replaceable function, so no list window has to be operated. The final
// test stands apart and checks the copying of a contact record.
enum Kind { Text = 0, Combo = 1, Date = 2, Check = 3, Button = 4, Number = 10 };
using FieldList = std::initializer_list<std::pair<int, const char*>>;

// A window of the grid type with the fields given (kind and key), its rules switched on; a button field
// is a text field with its button.
std::unique_ptr<dlgInputEx> MakeForm(long gridType, FieldList fields) {
    auto w = std::make_unique<dlgInputEx>();
    w->mlngGridType = gridType;
    w->mCtrlItems = std::make_unique<ControlItems>();
    w->mCtrlItems->SetForm(w.get());
    // The window listens to its own fields; this link carries a field's change, leave or click to
    // the rules under test.
    w->mCtrlItems->SetListener(w.get());
    long top = 0;
    for (const auto& [kind, key] : fields) {
        // Number and Button are kinds of this test, not control types passed on for the field:
        // both become a text field of type 0, and Number is told apart by the last argument of
        // AddCtrl.
        const int type = kind == Number || kind == Button ? 0 : kind;
        // The argument itself moves top down by 300, so the button added next reuses the same top
        // and sits beside its field. Field and button share one key, and the field must come first
        // for GetItem to find it.
        w->mCtrlItems->AddCtrl(type, QString::fromLatin1(key), QString(), 0, top += 300, 1200, 280, 0, kind == Number ? 1 : 0);
        if (kind == Button) w->mCtrlItems->AddCtrl(4, QString::fromLatin1(key), QStringLiteral("..."), 1300, top, 300, 280);
    }
    // Switched on after the fields exist, so building the form derives nothing through the rules;
    // the mark is cleared last and a test starts with an unchanged record.
    w->mblnLoaded = true;
    w->mblnChanged = false;
    return w;
}

// Looks for type 4 as well as the name, since a text field with the same key stands before the
// button. The name is compared without regard to case, and a key without a button gives nullptr.
ControlItem* ButtonIn(dlgInputEx& w, const char* key) {
    for (ControlItem* i : *w.mCtrlItems)
        if (i->ControlType == 4 && i->FieldName.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return i;
    return nullptr;
}

class RuleFormTest : public ::testing::Test {
protected:
    // Declared before the window and therefore destroyed after it, so the window can still write
    // its log while it goes away.
    TempHome home; // the error log of refused rules
    std::unique_ptr<dlgInputEx> w;

    void SetUp() override {
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        // Gives w a window from the start, even for a test that builds its own form later.
        Form(5101, {});
    }
    void TearDown() override {
        // The picker is shared by the whole process and may hold a lambda that refers to locals of
        // the finished test, so it must not survive into the next one.
        EntryBrowserPickerSeam() = nullptr;
        w.reset();
    }
    // A form of the grid type with the fields given (kind and key), the rules switched on.
    void Form(long gridType, FieldList fields) { w = MakeForm(gridType, fields); }
    ControlItem* F(const char* key) const { return w->mCtrlItems->GetItem(QString::fromLatin1(key)); }
    // A missing field gives a text of its own, so a wrong key cannot pass for an empty field. Put
    // has no such check and needs a key the form contains.
    QString T(const char* key) const {
        ControlItem* f = F(key);
        return f ? f->Text() : QStringLiteral("<none>");
    }
    void Put(const char* key, const QString& text) { F(key)->SetText(text); }
    // The button of a field (made after the field, so GetItem finds the field).
    ControlItem* ButtonOf(const char* key) const { return ButtonIn(*w, key); }
    // One key press as the keyboard sends it; true when it reached the field.
    bool Key(const char* key, QChar c) {
        ControlItem* f = F(key);
        // The text before and after the key decides the result. A key that arrives but leaves the
        // text as it was, such as Enter, therefore returns false.
        const QString before = f->Text();
        const int code = c == u'\r' ? Qt::Key_Return : c == u'\b' ? Qt::Key_Backspace : 0;
        QKeyEvent e(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        // Sent straight to the text box and handled before the call returns, so neither focus nor
        // an event loop is needed.
        QCoreApplication::sendEvent(f->txtBox.data(), &e);
        return f->Text() != before;
    }
    void Type(const char* key, const QString& text) {
        for (QChar c : text) Key(key, c);
    }
    // Runs the leave rule directly without moving the focus; false means that the field refused to
    // be left.
    bool Leave(const char* key) { return F(key)->OnValidate(); }
    static QStringList Texts() {
        QStringList t;
        for (const auto& s : MsgBoxSeam::Log()) t << s.text;
        return t;
    }
};

TEST_F(RuleFormTest, ChangeRulesFollowTheirPartsAndChainsStopWhenTheTextStays) {
    Form(5101, {{Text, "useyears"}, {Text, "usemonths"}, {Text, "ssmoney1"}, {Text, "ssmoney2"}, {Text, "ssmoney"},
                {Text, "ycz"}, {Text, "ymz"}, {Text, "ljyz"}, {Text, "rkmoney"}, {Text, "YUFUMoney"}, {Text, "YINFUMoney"}});
    // The leading zero goes as soon as the 1 follows it, and one year gives 12 months.
    Type("useyears", QStringLiteral("01"));
    EXPECT_EQ(T("useyears"), QStringLiteral("1"));
    EXPECT_EQ(T("usemonths"), QStringLiteral("12"));
    EXPECT_TRUE(w->mblnChanged);
    Put("useyears", QStringLiteral("1.5"));
    EXPECT_EQ(T("useyears"), QStringLiteral("1.5"));
    EXPECT_EQ(T("usemonths"), QStringLiteral("18"));
    // The chain runs both ways: 30 months give 30 / 12 = 2.5 years, and 2.5 years give 30 months
    // again. That text is already there, so the chain ends instead of running in circles.
    Put("usemonths", QStringLiteral("30"));
    EXPECT_EQ(T("useyears"), QStringLiteral("2.5"));
    Put("ssmoney1", QStringLiteral("100"));
    Put("ssmoney2", QStringLiteral("50.5"));
    EXPECT_EQ(T("ssmoney"), QStringLiteral("150.5"));
    // The difference is taken as ymz minus ycz, 150 - 120 = 30, and below as rkmoney minus
    // YUFUMoney, 1000 - 300 = 700.
    Put("ycz", QStringLiteral("120"));
    Put("ymz", QStringLiteral("150"));
    EXPECT_EQ(T("ljyz"), QStringLiteral("30"));
    Put("rkmoney", QStringLiteral("1000"));
    Put("YUFUMoney", QStringLiteral("300"));
    EXPECT_EQ(T("YINFUMoney"), QStringLiteral("700"));

    // Switched off while the form is filled: nothing derives, nothing is marked.
    w->mblnLoaded = false;
    w->mblnChanged = false;
    // With the rules on, 3 years would have turned the months into 36; they stay at 30 from the
    // step before.
    Put("useyears", QStringLiteral("3"));
    EXPECT_EQ(T("usemonths"), QStringLiteral("30"));
    EXPECT_FALSE(w->mblnChanged);

    // A partner field the form lacks counts 0.
    Form(5101, {{Text, "ssmoney1"}, {Text, "ssmoney"}});
    Put("ssmoney1", QStringLiteral("80"));
    EXPECT_EQ(T("ssmoney"), QStringLiteral("80"));
}

TEST_F(RuleFormTest, GuaranteeRateNeedsANumberAndAGuaranteeField) {
    // The rate applies to authmoney when that holds an amount: 2000 at 5 percent is 100. A zero or
    // empty authmoney falls back to totalprice, where 3000 at 5 percent is 150. An empty rate is
    // no number, so bzmoney stays empty.
    struct Case {
        const char *auth, *total, *rate, *money;
    } cases[] = {{"2000", "3000", "5", "100"}, {"0", "3000", "5", "150"}, {"", "3000", "5", "150"}, {"2000", "", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Form(4001, {{Text, "authmoney"}, {Text, "totalprice"}, {Text, "bzrate"}, {Text, "bzmoney"}});
        Put("authmoney", QString::fromLatin1(c.auth));
        Put("totalprice", QString::fromLatin1(c.total));
        w->mblnChanged = false;
        // An empty rate is a change too: from "x" to "".
        Put("bzrate", QStringLiteral("x"));
        Put("bzrate", QString::fromLatin1(c.rate));
        EXPECT_EQ(T("bzmoney"), QString::fromLatin1(c.money));
        // A refused rule leaves the record unmarked.
        EXPECT_EQ(w->mblnChanged, *c.rate != 0);
    }
    // Without the guarantee field the rule fails: nothing else changes.
    Form(4001, {{Text, "authmoney"}, {Text, "bzrate"}});
    Put("authmoney", QStringLiteral("2000"));
    // Cleared after authmoney was filled, because that change may mark the record itself and would
    // hide what the rate does.
    w->mblnChanged = false;
    Put("bzrate", QStringLiteral("5"));
    EXPECT_FALSE(w->mblnChanged);
}

TEST_F(RuleFormTest, DateRulesCountDaysAndMoveDates) {
    // The count is normally the plain difference, so 1 to 31 March gives 30. Grid type 4171 counts
    // both ends for begindate and enddate and gets 31, but not for jhkgdate and jhwgdate. Dates in
    // reverse order give a negative count, here -30, and are not refused.
    struct Case {
        long gridType;
        const char *from, *to, *fromDate, *toDate, *days;
    } cases[] = {
        {4001, "begindate", "enddate", "2024-03-01", "2024-03-31", "30"},
        {4171, "begindate", "enddate", "2024-03-01", "2024-03-31", "31"},
        {4171, "jhkgdate", "jhwgdate", "2024-03-01", "2024-03-31", "30"},
        {4001, "begindate", "enddate", "2024-03-31", "2024-03-01", "-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gridType);
        Form(c.gridType, {{Date, c.from}, {Date, c.to}, {Text, "GCDays"}});
        Put(c.from, QString::fromLatin1(c.fromDate));
        Put(c.to, QString::fromLatin1(c.toDate));
        EXPECT_EQ(T("GCDays"), QString::fromLatin1(c.days));
    }
    Form(6060, {{Date, "MonthL"}, {Date, "MonthN"}, {Text, "ZDDays"}, {Date, "rzdate"}, {Date, "syenddate"},
                {Text, "sex"}, {Date, "birthday"}, {Date, "txdate"}});
    Put("MonthL", QStringLiteral("2024-02-01"));
    Put("MonthN", QStringLiteral("2024-02-29"));
    // Both ends count here as well: 1 to 29 February 2024 is 28 + 1 = 29 days.
    EXPECT_EQ(T("ZDDays"), QStringLiteral("29"));
    Put("rzdate", QStringLiteral("2024-11-30"));
    // Three months on from 30 November would be 30 February, so the date falls back to the last
    // day of that month, the 28th in 2025.
    EXPECT_EQ(T("syenddate"), QStringLiteral("2025-02-28"));
    Put("sex", QStringLiteral("男"));
    // The sex must be set before the birthday, which then gives 1970 + 60 = 2030 for 男 and 1970 +
    // 50 = 2020 for 女. The second birthday differs by a day, so setting it is a change in its own
    // right.
    Put("birthday", QStringLiteral("1970-05-20"));
    EXPECT_EQ(T("txdate"), QStringLiteral("2030-05-20"));
    Put("sex", QStringLiteral("女"));
    Put("birthday", QStringLiteral("1970-05-21"));
    EXPECT_EQ(T("txdate"), QStringLiteral("2020-05-21"));

    // The next due date follows the last date and the period.
    Form(6021, {{Date, "DateL"}, {Combo, "PeriodUnit"}, {Text, "Period"}, {Date, "DateN"}});
    F("PeriodUnit")->cmbBox->addItems({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")});
    // Index 1 selects 月, so the period of 1 means one month. 31 January moves to 29 February 2024
    // and 31 March to 30 April, each time the last day of the shorter month.
    F("PeriodUnit")->cmbBox->setCurrentIndex(1);
    Put("DateL", QStringLiteral("2024-01-31"));
    Put("Period", QStringLiteral("1"));
    EXPECT_EQ(T("DateN"), QStringLiteral("2024-02-29"));
    Put("DateL", QStringLiteral("2024-03-31"));
    EXPECT_EQ(T("DateN"), QStringLiteral("2024-04-30"));
}

TEST_F(RuleFormTest, LeavingAValueFieldKeepsTheAssetValuesInStep) {
    Form(5101, {{Text, "price"}, {Text, "amount"}, {Text, "originvalue"}, {Text, "endvalue"}, {Text, "jrate"},
                {Text, "UseYears"}, {Text, "usemonths"}, {Text, "DayRent"}});
    Put("jrate", QStringLiteral("5"));
    Put("price", QStringLiteral("200"));
    // Price times amount gives 200 * 10 = 2000 as the original value, and the rate of 5 percent
    // gives an end value of 100. Both are written when the field is left.
    Put("amount", QStringLiteral("10"));
    EXPECT_TRUE(Leave("amount"));
    EXPECT_EQ(T("originvalue"), QStringLiteral("2000"));
    EXPECT_EQ(T("endvalue"), QStringLiteral("100"));
    // The rule also works backwards: an end value typed by hand sets the rate, 300 / 2000 = 15
    // percent.
    Put("endvalue", QStringLiteral("300"));
    Leave("endvalue");
    EXPECT_EQ(T("jrate"), QStringLiteral("15"));
    // With an original value of 0 the end value is not recomputed, so the 300 typed before stays.
    Put("originvalue", QStringLiteral("0"));
    Leave("originvalue");
    EXPECT_EQ(T("endvalue"), QStringLiteral("300"));
    // The rules are on again afterwards, and the write-back ran none of them.
    EXPECT_TRUE(w->mblnLoaded);
    Put("UseYears", QStringLiteral("10"));
    EXPECT_EQ(T("usemonths"), QStringLiteral("120"));
    // The daily rent spreads the full original value over months of 30 days: 36000 / (120 * 30) =
    // 10. The end value is not deducted first.
    Put("originvalue", QStringLiteral("36000"));
    Leave("originvalue");
    EXPECT_EQ(T("DayRent"), QStringLiteral("10"));
    Put("UseYears", QStringLiteral("0"));
    // Emptied first, so that a rent written for a life of zero years would show. None is written.
    Put("DayRent", QString());
    Leave("originvalue");
    EXPECT_EQ(T("DayRent"), QString());

    // A daily rent field without a life: the leave fails and nothing is rewritten.
    Form(5101, {{Text, "price"}, {Text, "originvalue"}, {Text, "endvalue"}, {Text, "jrate"}, {Text, "DayRent"}});
    Put("jrate", QStringLiteral("5"));
    Put("originvalue", QStringLiteral("1000"));
    w->mblnChanged = false;
    // At 5 percent the end value would be 50, but the form has DayRent and no UseYears, so the
    // rule stops before its first write. The record is not marked either.
    Leave("originvalue");
    EXPECT_EQ(T("endvalue"), QString());
    EXPECT_FALSE(w->mblnChanged);
}

TEST_F(RuleFormTest, LeaveRulesRefuseProgressAndClearTheOtherSide) {
    Form(6003, {{Text, "perexec"}, {Text, "debitmoney"}, {Text, "creditmoney"}, {Text, "Memo"}});
    // Both limits belong to the range, so 0 and 100 pass. Text that is no number passes too, while
    // 100.5 and -1 keep the user in the field and show one message each.
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {{"100", true}, {"0", true}, {"abc", true}, {"100.5", false}, {"-1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MsgBoxSeam::ClearLog();
        Put("perexec", QString::fromLatin1(c.text));
        EXPECT_EQ(Leave("perexec"), c.accepted);
        EXPECT_EQ(Texts().size(), c.accepted ? 0 : 1);
    }
    // The log is cleared in each round, so what remains here is the message of the last case, -1.
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("进度描述在0到100之间，请正确输入！")});
    Put("creditmoney", QStringLiteral("50"));
    // Both sides hold 50 here; the side being left keeps its amount and the other one is emptied.
    // The next step shows the same in the other direction.
    Put("debitmoney", QStringLiteral("50"));
    Leave("debitmoney");
    EXPECT_EQ(T("creditmoney"), QString());
    Put("creditmoney", QStringLiteral("20"));
    Leave("creditmoney");
    EXPECT_EQ(T("debitmoney"), QString());
    // Passing through any text field marks the record.
    w->mblnChanged = false;
    Leave("Memo");
    EXPECT_TRUE(w->mblnChanged);
}

TEST_F(RuleFormTest, NumberKeysAreTakenAsTypedAndEnterComputesAndMovesOn) {
    Form(5101, {{Number, "Amount"}, {Text, "price"}, {Text, "sump"}, {Text, "totalprice"}, {Text, "OriginValue"},
                {Text, "endvalue"}, {Text, "jrate"}, {Text, "period"}, {Number, "Period2"}});
    // No key is dropped on the way: a sign and an exponent stay, so a number is never changed silently.
    for (QChar c : QStringLiteral("-1e20"))
        Key("Amount", c);
    EXPECT_EQ(T("Amount"), QStringLiteral("-1e20"));
    EXPECT_TRUE(Key("Amount", u'\b'));
    Put("Amount", QStringLiteral("4"));
    Put("price", QStringLiteral("2.5"));
    Put("jrate", QStringLiteral("10"));
    // The window has to be shown before focus can move; the check of focusWidget further down
    // depends on it.
    w->show();
    F("Amount")->txtBox->setFocus();
    // Enter multiplies 4 by 2.5 and writes the 10 into three total fields, takes 10 percent of it
    // as the end value, and passes the focus on to price, the next field. The amount itself keeps
    // its text.
    Key("Amount", u'\r');
    for (const char* k : {"sump", "totalprice", "OriginValue"}) EXPECT_EQ(T(k), QStringLiteral("10")) << k;
    EXPECT_EQ(T("endvalue"), QStringLiteral("1"));
    EXPECT_EQ(w->focusWidget(), F("price")->txtBox.data());
    EXPECT_EQ(T("Amount"), QStringLiteral("4"));

    // At most four characters in a period, and Backspace still corrects them.
    Type("period", QStringLiteral("12345"));
    // The fifth character is dropped and the first four stay. Backspace must still get through at
    // the limit, or a full field could not be corrected.
    EXPECT_EQ(T("period"), QStringLiteral("1234"));
    EXPECT_TRUE(Key("period", u'\b'));

    Form(4106, {{Text, "bqamount"}, {Text, "bqprice"}, {Text, "cqamount1"}, {Text, "cqprice1"}, {Text, "cqamount2"},
                {Text, "cqprice2"}, {Text, "sykk"}, {Text, "jcf"}, {Text, "bqsump"}, {Text, "cqje1"}, {Text, "cqje2"},
                {Text, "sumjs"}, {Text, "zddays"}, {Text, "dgdays"}, {Text, "wxdays"}, {Text, "cqdays"}});
    const char* values[][2] = {{"bqamount", "10"}, {"bqprice", "20"}, {"cqamount1", "2"}, {"cqprice1", "30"}, {"cqamount2", "1"},
                               {"cqprice2", "50"}, {"sykk", "40"}, {"jcf", "15"}, {"zddays", "30"}, {"dgdays", "2"}, {"wxdays", "3"}};
    for (const auto& v : values) Put(v[0], QString::fromLatin1(v[1]));
    // Enter in one price field computes the whole bill: 10 * 20 = 200, 2 * 30 = 60 and 1 * 50 =
    // 50. The sum adds jcf and subtracts sykk: 200 + 60 + 50 + 15 - 40 = 285.
    Key("bqprice", u'\r');
    EXPECT_EQ(T("bqsump"), QStringLiteral("200"));
    EXPECT_EQ(T("cqje1"), QStringLiteral("60"));
    EXPECT_EQ(T("cqje2"), QStringLiteral("50"));
    EXPECT_EQ(T("sumjs"), QStringLiteral("285"));
    // The days left are zddays less the two kinds of absence: 30 - 2 - 3 = 25.
    Key("wxdays", u'\r');
    EXPECT_EQ(T("cqdays"), QStringLiteral("25"));
}

TEST_F(RuleFormTest, CheckBoxRefusalsUndoTheClickAndMarkThroughTheNestedOne) {
    Form(6053, {{Check, "dbtype"}, {Check, "delflag"}});
    GridModel* g = w->grdPage->grid();
    g->SetCols(3);
    // The rule finds the state column by this key, so the column needs it before delflag is
    // ticked.
    g->SetColKey(2, QStringLiteral("UseState"));
    g->SetRows(2);
    F("dbtype")->SetValue(1);
    EXPECT_EQ(T("dbtype"), QStringLiteral("1"));
    EXPECT_TRUE(w->mblnChanged);
    // Taken off before rows are added, so that the next tick is a change again and the rule runs
    // against four rows.
    F("dbtype")->SetValue(0);
    g->SetRows(4);
    MsgBoxSeam::ClearLog();
    F("dbtype")->SetValue(1);
    // The refusal sets the box back from inside its own change, so the value is 0 by the time
    // SetValue returns.
    EXPECT_EQ(T("dbtype"), QStringLiteral("0"));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("多台设备不能做部门级之间调拨！")});
    F("delflag")->SetValue(1);
    // Starts behind the fixed rows, because the heading carries no device state.
    for (int r = g->FixedRows(); r < 4; ++r) EXPECT_EQ(g->TextMatrix(r, 2), QStringLiteral("已报废"));
    g->SetTextMatrix(3, 2, QStringLiteral("完好"));
    F("delflag")->SetValue(0);
    EXPECT_EQ(g->TextMatrix(3, 2), QStringLiteral("完好"));
    // The scrap form's own state follows the tick, and goes back to intact when it is taken off.
    Form(5010, {{Combo, "UseState"}, {Check, "DelFlag"}});
    F("UseState")->cmbBox->addItems({QStringLiteral("完好"), QStringLiteral("已报废")});
    F("UseState")->SetText(QStringLiteral("完好"));
    F("DelFlag")->SetValue(1);
    EXPECT_EQ(T("UseState"), QStringLiteral("已报废"));
    F("DelFlag")->SetValue(0);
    EXPECT_EQ(T("UseState"), QStringLiteral("完好"));

    // The in/out kind of a stock movement switches its confirm buttons.
    Form(6027, {{Combo, "ZCIOType"}});
    F("ZCIOType")->cmbBox->addItems({QStringLiteral("入库"), QStringLiteral("出库")});
    F("ZCIOType")->cmbBox->setCurrentIndex(1);
    // isHidden reports the button's own state. isVisible would be false for both kinds here, as
    // this window is not shown.
    EXPECT_TRUE(w->cmdAddLike->isHidden());
    EXPECT_TRUE(w->Button(QStringLiteral("OK"))->isEnabled());
    F("ZCIOType")->cmbBox->setCurrentIndex(0);
    EXPECT_FALSE(w->cmdAddLike->isHidden());
    EXPECT_FALSE(w->Button(QStringLiteral("OK"))->isEnabled());
}

TEST_F(RuleFormTest, TheObjectButtonOpensTheListOfTheGridTypesRange) {
    // A row names the kind or list that the browser is asked for and the owner table left in the
    // window. 4262 and 4999 share list 4247 but differ in their table. For 8000 nothing opens, yet
    // the click still notes the field and marks the record.
    struct Case {
        long gridType, kind, list;
        const char* table;
    } cases[] = {{2500, 2, 0, "Pub_Customer"}, {3001, 3, 0, "Member"}, {4262, 0, 4247, "HT_SB"}, {4999, 0, 4247, "HTB"},
                 {5105, 0, 5011, "EquipMent"},   {6998, 0, 5011, "EquipMent"}, {7002, 7, 0, "RS_Employee"}, {8000, -1, -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gridType);
        Form(c.gridType, {{Button, "objid"}});
        EntryBrowserPick seen;
        // Kind 0 and list 0 are real requests, so -1 stands for a picker that was not called.
        seen.Kind = seen.ListID = -1;
        EntryBrowserPickerSeam() = [&](dlgInputEx&, const EntryBrowserPick& p) {
            seen = p;
            return true;
        };
        ButtonOf("objid")->OnClick();
        EXPECT_EQ(seen.Kind, c.kind);
        EXPECT_EQ(seen.ListID, c.list);
        if (c.list > 0) {
            EXPECT_TRUE(seen.ShowNav && !seen.ShowProp && seen.HideToolBar == 1);
        }
        EXPECT_EQ(w->mstrSelKey, QStringLiteral("objid"));
        EXPECT_EQ(w->mstrOwnerTable, QString::fromLatin1(c.table));
        EXPECT_TRUE(w->mblnChanged);
    }
    // Switched off, a click opens nothing.
    Form(5105, {{Button, "objid"}});
    bool opened = false;
    // The assignment is also the return value, so the picker records the call and reports success
    // at once.
    EntryBrowserPickerSeam() = [&](dlgInputEx&, const EntryBrowserPick&) { return opened = true; };
    w->mblnLoaded = false;
    ButtonOf("objid")->OnClick();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(w->mblnChanged);
}

TEST_F(RuleFormTest, UserListsTakeWholeNames) {
    Form(6003, {{Button, "AuthManList"}, {Text, "UserListSee"}, {Combo, "GroupID"}});
    // The picker table is shared by the process, so the earlier function is kept and put back
    // right after the click.
    auto saved = FieldPickers().ShowUserList;
    long mul = 0;
    FieldPickers().ShowUserList = [&](QWidget* owner, long m) {
        mul = m;
        auto* e = dynamic_cast<dlgInputEx*>(owner);
        // The names arrive one at a time, as separate picks. 张三 is added although 张三丰 already
        // contains it, and its second arrival is dropped, because whole entries are compared and
        // not parts of the text.
        for (const char* n : {"张三丰", "张三", "李四", "张三"}) e->SetControlText(QString(), QString::fromUtf8(n), 1);
    };
    ButtonOf("AuthManList")->OnClick();
    FieldPickers().ShowUserList = saved;
    EXPECT_EQ(mul, 1);
    EXPECT_EQ(T("AuthManList"), QStringLiteral("张三丰,张三,李四"));
    // Written in lower case on purpose: the waiting field is found without regard to case.
    w->mstrSelKey = QStringLiteral("userlistsee");
    w->SetSelGroup(3, QStringLiteral("王五"), QStringLiteral("Sys_UGroup"));
    EXPECT_EQ(T("UserListSee"), QStringLiteral("王五"));
    // A group whose ID no entry carries sets the text only.
    F("GroupID")->cmbBox->setEditable(true);
    F("GroupID")->cmbBox->addItem(QStringLiteral("一组"), 1);
    w->mstrSelKey = QStringLiteral("GroupID");
    w->SetControlText(QString(), QStringLiteral("九组"), 9);
    EXPECT_EQ(T("GroupID"), QStringLiteral("九组"));
}

// Picks handed back into a fixture form, on the account set of each engine.
class EntryPickTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The asset module's layouts, as the program loads them.
        StrGridListIndex = QStringLiteral("0,5");
        // The dictionary outlives a test, so old layouts are removed before the load; the index
        // list above has to be set by then.
        GridDispDict().clear();
        InitGridDispFromDB();
    }
    void Form(long gridType, FieldList fields) { w = MakeForm(gridType, fields); }
    void Put(const char* key, const QString& text) { F(QString::fromLatin1(key))->SetText(text); }
    // The owner button or a field button, its browser answered with the row of that ID.
    EntryBrowserPick Pick(ControlItem* button, const QString& code, const QString& name, long id) {
        EntryBrowserPick seen;
        // The answer is handed over while the click is still being handled, so SetControlText runs
        // before the picker returns. The lambda refers to locals of this method, which is why the
        // picker is removed again before returning.
        EntryBrowserPickerSeam() = [&](dlgInputEx& owner, const EntryBrowserPick& p) {
            seen = p;
            owner.SetControlText(code, name, id);
            return true;
        };
        if (button) button->OnClick();
        else w->cmdSelObj_Click();
        EntryBrowserPickerSeam() = nullptr;
        return seen;
    }
};
DB_ENGINES(EntryPickTest);

TEST_P(EntryPickTest, AChosenAssetBecomesTheOwnerAndFillsItsFields) {
    Exec(QStringLiteral("Update EquipMent Set UseDepartMent='机加车间', Address='一号库', BGMan='李四' Where ID=2"));
    Form(6003, {{Button, "ObjID"}, {Text, "ObjName"}, {Text, "OldDepartMent"}, {Text, "OldAddress"}, {Text, "OldBGMan"},
                {Text, "Address"}});
    // The pick passes a code, a name and an ID, but the fields are filled from the asset's row:
    // its department, address and keeper go into the Old fields, and the address into Address as
    // well. ObjID takes the ID and not the code.
    const EntryBrowserPick p = Pick(ButtonIn(*w, "ObjID"), QStringLiteral("A02"), QStringLiteral("铣床"), 2);
    EXPECT_EQ(p.ListID, 5011);
    EXPECT_EQ(w->mlngObjID, 2);
    EXPECT_EQ(T(QStringLiteral("ObjID")), QStringLiteral("2"));
    EXPECT_EQ(T(QStringLiteral("OldDepartMent")), QStringLiteral("机加车间"));
    EXPECT_EQ(T(QStringLiteral("OldAddress")), QStringLiteral("一号库"));
    EXPECT_EQ(T(QStringLiteral("OldBGMan")), QStringLiteral("李四"));
    EXPECT_EQ(T(QStringLiteral("Address")), QStringLiteral("一号库"));
    EXPECT_TRUE(w->txtDetail->toPlainText().contains(QStringLiteral("资产编号: A02")));
    EXPECT_EQ(w->txtDetail->property("Tag").toString(), QStringLiteral("2"));
    EXPECT_TRUE(w->mblnChanged);
    // An owner without a row: only the ID changes.
    Pick(ButtonIn(*w, "ObjID"), QStringLiteral("X"), QStringLiteral("无"), 99);
    EXPECT_EQ(w->mlngObjID, 99);
    EXPECT_EQ(T(QStringLiteral("ObjName")), QStringLiteral("铣床"));

    // The owner button of a staff kind opens the staff list; the owner comes from the employees.
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, NewDepartMent) Values (3, 'E03', '王五', '财务部')"));
    Form(4054, {{Text, "ObjName"}});
    // This form has no ObjID field, so the owner button is used, and the new owner shows in
    // mlngObjID and the detail text.
    w->mstrTableGroup = QStringLiteral("RS_EmpGroup");
    const EntryBrowserPick staff = Pick(nullptr, QStringLiteral("E03"), QStringLiteral("王五"), 3);
    EXPECT_EQ(staff.Kind, 7);
    EXPECT_EQ(w->mlngObjID, 3);
    EXPECT_EQ(T(QStringLiteral("ObjName")), QStringLiteral("王五"));
    EXPECT_TRUE(w->txtDetail->toPlainText().contains(QStringLiteral("王五")));
}

TEST_P(EntryPickTest, SealsEmployeesAndGroupsArePickedIntoTheirFields) {
    // Y1 can be picked. Y2 fails on its state, and Y3 has the normal state but already belongs to
    // a project, so each of the two checks is met once.
    Exec(QStringLiteral("Insert Into HT_YZB (ID, Code, Name, YZState, ProjName) Values (1, 'Y1', '公章', '正常', '')"));
    Exec(QStringLiteral("Insert Into HT_YZB (ID, Code, Name, YZState, ProjName) Values (2, 'Y2', '合同章', '借出', '')"));
    Exec(QStringLiteral("Insert Into HT_YZB (ID, Code, Name, YZState, ProjName) Values (3, 'Y3', '财务章', '正常', '一期')"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, NewDepartMent) Values (4, 'E04', 'O''Brien', '财务部')"));
    Form(4106, {{Text, "yzcode"}, {Text, "yzname"}, {Text, "EmpMan"}, {Text, "DepartMent"}, {Text, "NewDepartMent"}});
    w->mstrSelKey = QStringLiteral("yzname");
    w->SetControlText(QStringLiteral("Y2"), QStringLiteral("合同章"), 2);
    w->SetControlText(QStringLiteral("Y3"), QStringLiteral("财务章"), 3);
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("印章【Y2】不是正常状态,请选择完好状态印章！"),
                                    QStringLiteral("印章【Y3】已经借出工程【一期】了,请选择还未使用的工程！")}));
    // Neither refusal may leave a trace in the field, so it is checked before the good seal is
    // picked.
    EXPECT_EQ(T(QStringLiteral("yzname")), QString());
    w->SetControlText(QStringLiteral("Y1"), QStringLiteral("公章"), 1);
    EXPECT_EQ(T(QStringLiteral("yzcode")), QStringLiteral("Y1"));
    EXPECT_EQ(T(QStringLiteral("yzname")), QStringLiteral("公章"));
    // A name with a quote is looked up as data.
    w->mstrSelKey = QStringLiteral("EmpMan");
    w->SetControlText(QStringLiteral("E04"), QStringLiteral("O'Brien"), 4);
    EXPECT_EQ(T(QStringLiteral("DepartMent")), QStringLiteral("财务部"));
    EXPECT_EQ(T(QStringLiteral("NewDepartMent")), QStringLiteral("财务部"));
    // Employee 9 has no row: the name is taken as given, and the departments keep the values of
    // the pick before.
    w->SetControlText(QStringLiteral("E09"), QStringLiteral("无名"), 9);
    EXPECT_EQ(T(QStringLiteral("EmpMan")), QStringLiteral("无名"));
    EXPECT_EQ(T(QStringLiteral("DepartMent")), QStringLiteral("财务部"));
    // With no field waiting, a pick on a kind without lines changes no field.
    w->mstrSelKey.clear();
    w->SetControlText(QStringLiteral("E04"), QStringLiteral("X"), 4);
    EXPECT_EQ(T(QStringLiteral("EmpMan")), QStringLiteral("无名"));
}

TEST_P(EntryPickTest, PaymentFlagsNeedTheExecuteRightAlsoWhenCopiedOrLoaded) {
    AddUser(5, QStringLiteral("张三"));
    Grant(5, QStringLiteral("AAAAAXAXXXXXXXX"));
    LoginAs(QStringLiteral("张三"), 5);
    Form(4106, {{Check, "CWFlag"}, {Check, "FlagE"}});
    w->mlngMsgID = 1133;
    // Ticked by the user: refused and unticked.
    F(QStringLiteral("FlagE"))->SetValue(1);
    EXPECT_EQ(T(QStringLiteral("FlagE")), QStringLiteral("0"));
    EXPECT_FALSE(F(QStringLiteral("FlagE"))->Enabled());
    // Arrived by a copy: refused at the save.
    w->mblnLoaded = false;
    F(QStringLiteral("FlagE"))->SetValue(1);
    w->mlngOperType = 8;
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->CheckFinanceFlags());
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("需要取得财务付款执行权限，才能执行付款执行操作!")});
    // An edit of a record stored with the write-off: unticking it is refused, keeping it is not.
    w->mAdoRs = db.OpenRs(QStringLiteral("Select 1 As CWFlag, 1 As FlagE From EquipMent Where ID=1"));
    w->mlngOperType = 3;
    // CheckFinanceFlags compares the form with the stored record. A 1 over a stored 1 is no change
    // and passes, while a 0 over a stored 1 needs the right. FlagE is still ticked from the step
    // above and equals its stored value.
    F(QStringLiteral("CWFlag"))->SetValue(1);
    EXPECT_TRUE(w->CheckFinanceFlags());
    F(QStringLiteral("CWFlag"))->SetValue(0);
    EXPECT_FALSE(w->CheckFinanceFlags());
    w->mblnLoaded = true;
    MsgBoxSeam::ClearLog();
    F(QStringLiteral("CWFlag"))->SetValue(1);
    // With the rules on, the untick is undone on the spot. The tick before it matches the stored
    // record and shows no message, so one text is expected.
    F(QStringLiteral("CWFlag"))->SetValue(0);
    EXPECT_EQ(T(QStringLiteral("CWFlag")), QStringLiteral("1"));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("需要取得财务核销执行权限，才能反核销操作!")});
    // The administrator holds the right.
    LoginAs(QStringLiteral("Admin"), 1);
    F(QStringLiteral("CWFlag"))->SetValue(0);
    EXPECT_EQ(T(QStringLiteral("CWFlag")), QStringLiteral("0"));
    EXPECT_TRUE(w->CheckFinanceFlags());
}

TEST_P(EntryPickTest, PaymentPlansRunningHoursAndGroupListsComeFromTheAccountSet) {
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name) Values (5, 'HT05', '一期工程')"));
    Exec(QStringLiteral("Insert Into HT_SFJH (ID, ObjID, SFKName, YSMoney, YiShouMoney) Values (1, 5, '首付款', 5000, 1200)"));
    Exec(QStringLiteral("Insert Into HT_SFJH (ID, ObjID, SFKName, YSMoney, YiShouMoney) Values (2, 5, '尾款', 800, Null)"));
    // Belongs to contract 6 and must not show among the plans of contract 5, which is why two
    // entries are expected below.
    Exec(QStringLiteral("Insert Into HT_SFJH (ID, ObjID, SFKName, YSMoney) Values (3, 6, '他人的', 1)"));
    Form(4162, {{Combo, "SFKName"}, {Text, "ssmoney"}, {Text, "YSMoney"}, {Text, "YiShouMoney"}, {Text, "WSFMoney"}});
    // No plan chosen: nothing to follow and nothing filled, no error; the typed amount is a change.
    Put("ssmoney", QStringLiteral("800"));
    EXPECT_EQ(T(QStringLiteral("YSMoney")), QString());
    EXPECT_TRUE(w->mblnChanged);
    // Without the parent contract the plan list stays empty; with it, the contract's plans.
    F(QStringLiteral("SFKName"))->OnGotFocus();
    EXPECT_EQ(F(QStringLiteral("SFKName"))->cmbBox->count(), 0);
    Form(4162, {{Combo, "SFKName"}, {Text, "ssmoney"}, {Text, "YSMoney"}, {Text, "YiShouMoney"}, {Text, "WSFMoney"}});
    // The plan list is read by the ID of the parent record, so this must be set before the field
    // gets the focus.
    w->mrsParent = db.OpenRs(QStringLiteral("Select * From HTB Where ID=5"));
    F(QStringLiteral("SFKName"))->OnGotFocus();
    QComboBox* plans = F(QStringLiteral("SFKName"))->cmbBox;
    ASSERT_EQ(plans->count(), 2);
    plans->setCurrentIndex(0);
    // The outstanding amount counts the receipt being typed: 5000 due - 1200 received - 800 now =
    // 3000.
    Put("ssmoney", QStringLiteral("800"));
    EXPECT_EQ(T(QStringLiteral("YSMoney")), QStringLiteral("5000"));
    EXPECT_EQ(T(QStringLiteral("YiShouMoney")), QStringLiteral("1200"));
    EXPECT_EQ(T(QStringLiteral("WSFMoney")), QStringLiteral("3000"));
    // A plan without received money: the outstanding amount needs a number and is left.
    plans->setCurrentIndex(1);
    // A marker that no calculation would produce, so the check below can tell a field left alone
    // from one that was emptied.
    Put("WSFMoney", QStringLiteral("-"));
    Put("ssmoney", QStringLiteral("100"));
    EXPECT_EQ(T(QStringLiteral("YSMoney")), QStringLiteral("800"));
    EXPECT_EQ(T(QStringLiteral("YiShouMoney")), QString());
    EXPECT_EQ(T(QStringLiteral("WSFMoney")), QStringLiteral("-"));

    // Running hours: the asset's other running records plus this one.
    Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, Period) Values (1, 1, 5)"));
    Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, Period) Values (2, 1, 3)"));
    Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, Period) Values (3, 2, 7)"));
    Form(6060, {{Text, "Period"}, {Text, "LJYZHours"}});
    w->mlngObjID = 1;
    w->mlngOperType = 3;
    // Record 2 is the one being edited, so its stored 3 hours must not count beside the 4 typed
    // now. Record 3 belongs to another asset. That leaves 5 + 4 = 9.
    w->mlngID = 2;
    Put("Period", QStringLiteral("4"));
    F(QStringLiteral("Period"))->OnValidate();
    EXPECT_EQ(T(QStringLiteral("LJYZHours")), QStringLiteral("9"));

    // The group list loads once, with the user's groups; a kind without a group table loads none.
    Form(5101, {{Combo, "GroupID"}});
    w->mstrTableGroup = QStringLiteral("equip_group");
    F(QStringLiteral("GroupID"))->OnGotFocus();
    const int groups = F(QStringLiteral("GroupID"))->cmbBox->count();
    EXPECT_GT(groups, 0);
    // The second focus must not append the groups again, so the count has to stay the same.
    F(QStringLiteral("GroupID"))->OnGotFocus();
    EXPECT_EQ(F(QStringLiteral("GroupID"))->cmbBox->count(), groups);
    Form(5101, {{Combo, "GroupID"}});
    F(QStringLiteral("GroupID"))->OnGotFocus();
    EXPECT_EQ(F(QStringLiteral("GroupID"))->cmbBox->count(), 0);
}

TEST_P(EntryPickTest, ANewRepairChoosesItsAssetWithTheOwnerButton) {
    Exec(QStringLiteral("Update EquipMent Set UseDepartMent='机加车间', Address='一号库' Where ID=2"));
    // Opened with -1 in place of an owner's ID, so the window offers the owner button.
    Open(2, 0, -1, 6003, QStringLiteral("Equip_WX"));
    ASSERT_FALSE(w->Unloaded());
    EXPECT_FALSE(w->cmdSelObj->isHidden());
    EXPECT_EQ(w->cmdSelObj->text(), QStringLiteral("选择设备"));
    const EntryBrowserPick p = Pick(nullptr, QStringLiteral("A02"), QStringLiteral("铣床"), 2);
    // The owner button asks for kind 6, whereas the ObjID field button of the same grid type asks
    // for list 5011. Both end in the same SetControlText.
    EXPECT_EQ(p.Kind, 6);
    EXPECT_EQ(T(QStringLiteral("OldDepartMent")), QStringLiteral("机加车间"));
    EXPECT_EQ(T(QStringLiteral("OldAddress")), QStringLiteral("一号库"));
    EXPECT_TRUE(w->txtDetail->toPlainText().contains(QStringLiteral("资产名称: 铣床")));
    Set(QStringLiteral("WXState"), QStringLiteral("在修"));
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
    // After the save mlngID holds the new record's ID, so the stored row can be read back by it.
    EXPECT_EQ(Scalar(QStringLiteral("Select ObjID From Equip_WX Where ID=") + QString::number(w->mlngID)).toLongLong(), 2);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select OldDepartMent From Equip_WX Where ID=") + QString::number(w->mlngID))),
              QStringLiteral("机加车间"));
}

TEST(ContactLog, CloneIsAnIndependentCopy) {
    clsRelInfo blank;
    EXPECT_EQ(*blank.Clone(), clsRelInfo());
    clsRelInfo r;
    r.ID = 1, r.RelID = 2, r.PropType = 3, r.CustomerID = 4;
    // Pointers to the text members, numbered 1 to 22 in this order, so that a text swapped or left
    // out by Clone would differ. Remark is the 16th and RelMan the 22nd, and the last checks rely
    // on these positions.
    QString* texts[] = {&r.Name,     &r.PersonType, &r.ProjectName, &r.RelContent, &r.RelBeginTime, &r.RelTime,
                        &r.RelAddress, &r.RelMode,  &r.RelType,     &r.RelName,    &r.RelResult,    &r.RelCourse,
                        &r.NextRelDate, &r.NextRelContent, &r.BookinDate, &r.Remark, &r.Title, &r.Cont,
                        &r.Result,   &r.EmpMan,     &r.RelDate,     &r.RelMan};
    int n = 0;
    for (QString* t : texts) *t = QString::number(++n);
    auto copy = r.Clone();
    EXPECT_EQ(*copy, r);
    // One text is replaced and one cleared in the copy; the original must keep both.
    copy->Remark = QStringLiteral("changed");
    copy->RelMan.clear();
    EXPECT_EQ(r.Remark, QStringLiteral("16"));
    EXPECT_EQ(r.RelMan, QStringLiteral("22"));
}

} // namespace
