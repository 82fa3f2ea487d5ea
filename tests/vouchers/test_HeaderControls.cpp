// A voucher header moved into generated header controls and back, offscreen, with refusals answered
// through the message-box seam.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>

#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "platform/ui/MsgBox.h"
#include "services/LookupFixture.h"
#include "services/clsOrder.h"
#include "vouchers/mdlJxc_Controls.h"

namespace {

// Fixture for tests that move a voucher header between a clsOrder and generated controls. Each
// test builds the controls it needs with Add, runs a load or save, then checks the record, the
// controls and the logged messages.
class HeaderControlsTest : public LookupTest {
protected:
    // Declared before items, so implicit destruction too releases the controls before the widget
    // they were given through SetForm.
    std::unique_ptr<QWidget> form;
    std::unique_ptr<ControlItems> items;

    void SetUp() override {
        LookupTest::SetUp();
        // A skipped or failed base set-up leaves form and items null; TearDown still works,
        // because resetting an empty pointer does nothing.
        if (IsSkipped() || HasFatalFailure()) return;
        // Refusals are then read back from the seam's log through Messages instead of waiting for
        // someone to close a box.
        MsgBoxSeam::SetNonInteractive(true);
        MsgBoxSeam::ClearLog();
        Fresh();
    }
    // A new form with a new, empty set of header controls.
    void Fresh() {
        // The old controls go first because they were handed the old form's pointer; replacing the
        // form before them would leave that pointer dangling.
        items.reset();
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmOrder"));
        items = std::make_unique<ControlItems>();
        items->SetForm(form.get());
    }
    void TearDown() override {
        items.reset();
        form.reset();
        LookupTest::TearDown();
    }
    // FIELD:TYPE[=TEXT]: 0 text box, 1 combo (the text's entry chosen after the list step), 2 date picker,
    // -1 label, 4 button.
    ControlItem* Add(const QString& spec) {
        // For "customer:0=甲店" the colon is at 8 and the equals sign at 10, so the type is the one
        // character from 9. Without an equals sign eq is -1 and the rest of the spec is the type,
        // as in "Remark:-1".
        const int colon = spec.indexOf(u':');
        const int eq = spec.indexOf(u'=');
        const QString field = spec.left(colon);
        const int type = spec.mid(colon + 1, eq < 0 ? -1 : eq - colon - 1).toInt();
        // The top is 300 times the number of controls already there, so each new one gets its own
        // row. Items are numbered from 1, which makes Item(Count()) the one just added.
        items->AddCtrl(type, field, field, 0, 300 * int(items->Count()), 1500, 300);
        ControlItem* item = items->Item(int(items->Count()));
        // A spec without an equals sign leaves the control's own starting text; "field:0=" would
        // set an empty one.
        if (eq >= 0) item->SetText(spec.mid(eq + 1));
        return item;
    }
    QStringList Messages() {
        QStringList out;
        // One string per box, icon first, such as "Exclamation|请选择客户！", so a comparison of the
        // whole list also catches an extra or missing box.
        for (const auto& s : MsgBoxSeam::Log()) out << s.icon + u'|' + s.text;
        return out;
    }
};

// Loads two records in turn into the same controls, so the second half also shows what a load
// leaves standing from the one before. Field names are spelled in mixed case on purpose.
TEST_P(HeaderControlsTest, LoadShowsTheRecordByKey) {
    // Emptied first so that the row with ID 4 cannot collide with one already there and Gold has a
    // single rate.
    Exec(QStringLiteral("Delete From Mem_Grade"));
    Exec(QStringLiteral("Insert Into Mem_Grade (ID, Name, Data, Agio) Values (4, 'Gold', 100, 0.85)"));
    clsOrder o;
    o.SetOrderType(55);
    // With kind 55 the direction decides which warehouse a stock change shows; -1 makes the inck
    // control show OutCK, here A库 and not B库.
    o.InOutType = -1;
    o.OutCK = QStringLiteral("A库");
    o.InCK = QStringLiteral("B库");
    o.CustomerCode = QStringLiteral("C01");
    o.SKType = 2;
    o.TotalPrice = 12.5;
    o.Remark = QStringLiteral("备注");
    ControlItem* code = Add(QStringLiteral("CustomerCode:0"));
    ControlItem* label = Add(QStringLiteral("Remark:-1"));
    ControlItem* sk = Add(QStringLiteral("sktype:1"));
    ControlItem* price = Add(QStringLiteral("TOTALPRICE:0"));
    ControlItem* ck = Add(QStringLiteral("inck:0"));
    ControlItem* dh = Add(QStringLiteral("dhdate:2"));
    ControlItem* grade = Add(QStringLiteral("memgrade:1"));
    ControlItem* yh = Add(QStringLiteral("YHAgio:0"));
    grade->cmbBox->addItem(QStringLiteral("Silver"), 3);
    grade->cmbBox->addItem(QStringLiteral("Gold"), 4);
    // The combo starts on Silver while the record says Gold, so a load that took the grade from
    // the combo would be noticed.
    grade->cmbBox->setCurrentIndex(0);
    o.MemGrade = QStringLiteral("Gold");
    // Differs from Gold's 0.85, so the value expected after the load can only have come from
    // Mem_Grade.
    o.Agio = 1;
    const QString pickerBefore = dh->Text();
    LoadOrderToControls(items.get(), &o);
    EXPECT_EQ(code->Text(), QStringLiteral("C01")) << "keys match without regard to case";
    EXPECT_NE(label->Text(), QStringLiteral("备注")) << "labels are passed over";
    // The combo was added without entries: the load has to fill its list before code 2 can select
    // anything.
    EXPECT_TRUE(sk->IsLoadList);
    EXPECT_EQ(sk->Text(), QStringLiteral("预收冲应收"));
    EXPECT_EQ(price->Text(), QStringLiteral("12.5"));
    EXPECT_EQ(ck->Text(), QStringLiteral("A库")) << "an out-going stock change shows its out warehouse";
    EXPECT_EQ(dh->Text(), pickerBefore) << "an empty date leaves the picker";
    EXPECT_EQ(o.MemGrade, QStringLiteral("Gold"));
    EXPECT_EQ(grade->cmbBox->currentText(), QStringLiteral("Gold")) << "the record's grade, not the combo's";
    EXPECT_EQ(o.Agio, 0.85) << "the grade's rate";
    EXPECT_FALSE(grade->cmbBox->isEnabled());
    EXPECT_EQ(yh->Text(), QStringLiteral("0.85"));
    EXPECT_FALSE(yh->txtBox->isEnabled());

    // A code the list does not hold leaves the selection; a record without a grade keeps its rate.
    clsOrder other;
    // Code 7 has no entry in the filled list, so the text chosen for the first record stays. The
    // grade combo behaves differently: an empty grade clears its selection to -1.
    other.SKType = 7;
    other.Agio = 0.9;
    LoadOrderToControls(items.get(), &other);
    EXPECT_EQ(sk->Text(), QStringLiteral("预收冲应收"));
    EXPECT_EQ(other.MemGrade, QString());
    EXPECT_EQ(other.Agio, 0.9);
    EXPECT_EQ(grade->cmbBox->currentIndex(), -1);
}

// Saves with starting values in the record that differ from the expected results, so a field that
// is kept and a field that is overwritten can be told apart.
TEST_P(HeaderControlsTest, SaveReadsConvertsAndLooksUp) {
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (1, 'V9', '甲厂')"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (1, 'C9', '乙店')"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (3, 'E3', '王五')"));
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, Agio) Values (90008, 1, '九折', 0.9)"));
    UserName = QStringLiteral("Admin");
    clsOrder o;
    o.SetOrderType(41);
    o.TotalPrice = 50;
    o.CustomerCode = QStringLiteral("KEEP");
    Add(QStringLiteral("billman:0=别人"));
    // Three ways of reading a number: TotalPrice keeps its 50 on "abc", TotalJF turns "abc" into
    // 0, and Cess takes the leading digits of "12abc".
    Add(QStringLiteral("totalprice:0=abc"));
    Add(QStringLiteral("cess:0=12abc"));
    Add(QStringLiteral("totaljf:0=abc"));
    Add(QStringLiteral("sfktimelimit:0=2.5"));
    Add(QStringLiteral("customer:0=乙店"));
    Add(QStringLiteral("empman:0=王五"));
    ControlItem* agio = Add(QStringLiteral("agiotype:1"));
    agio->cmbBox->addItem(QStringLiteral(" "), -1);
    // The entry's data is the ID of the Pub_TypeDetail row inserted above, which supplies the rate
    // 0.9.
    agio->cmbBox->addItem(QStringLiteral("九折"), 90008);
    agio->cmbBox->setCurrentIndex(1);
    Add(QStringLiteral("Remark:0=甲"));
    Add(QStringLiteral("remark:0=乙"));
    Add(QStringLiteral("outck:0=A库"));
    ASSERT_TRUE(SerialOrderControlsSave(items.get(), &o));
    EXPECT_EQ(o.BillMan, QStringLiteral("Admin")) << "the login name, whatever the box shows";
    EXPECT_EQ(o.TotalPrice, 50) << "a strict number keeps the field on letters";
    EXPECT_EQ(o.Cess, 12);
    EXPECT_EQ(o.TotalJF, 0);
    EXPECT_EQ(o.SFKTimeLimit, 2) << "halves to even";
    EXPECT_EQ(o.Customer, QStringLiteral("乙店"));
    EXPECT_EQ(o.CustomerCode, QStringLiteral("C9")) << "the code follows the name shown";
    EXPECT_EQ(o.EmpCode, QStringLiteral("E3"));
    EXPECT_EQ(o.AgioType, QStringLiteral("九折"));
    EXPECT_EQ(o.Agio, 0.9);
    EXPECT_EQ(o.Remark, QStringLiteral("乙")) << "the later item of a field wins";
    EXPECT_TRUE(Messages().isEmpty());

    // A vendor not in the table empties the code; the blank discount entry gives 1.
    Fresh();
    // The record is reused: it still holds C9 and 0.9 from the first save, so the empty code and
    // the rate 1 below must have been written by this one.
    Add(QStringLiteral("vender:0=无此厂"));
    // With 2.5 above this fixes the rounding rule: 2.5 goes down to 2 and 3.5 up to 4, both to the
    // even neighbour.
    Add(QStringLiteral("sfktimelimit:0=3.5"));
    ControlItem* blank = Add(QStringLiteral("agiotype:1"));
    blank->cmbBox->addItem(QStringLiteral(" "), -1);
    blank->cmbBox->setCurrentIndex(0);
    ASSERT_TRUE(SaveControls(o, items.get()));
    EXPECT_EQ(o.CustomerCode, QString());
    EXPECT_EQ(o.SFKTimeLimit, 4);
    EXPECT_EQ(o.Agio, 1);
}

// Receivables are found by the customer's code: a name typed over a picked customer, or typed without a
// pick, must not leave the voucher with the other customer's code or none.
TEST_P(HeaderControlsTest, TypedCustomerTakesItsCodeOrIsRefused) {
    // C2 and C3 share the name 乙店, so the name alone cannot decide between them. A held C3 stays;
    // with no code held the expected answer is C2.
    for (const char* row : {"1, 'C1', '甲店'", "2, 'C2', '乙店'", "3, 'C3', '乙店'"})
        Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (") + QString::fromUtf8(row) + u')');
    struct {
        const char* items;
        const char* heldCode;
        const char* code; // empty: refused
    } cases[] = {
        {"customer:0=甲店", "", "C1"},
        // typed over 乙店 picked before, its code still in the 客户编号 field read after the name
        {"customer:0=甲店;CustomerCode:0=C3", "C3", "C1"},
        // two customers of one name: the one picked stays
        {"customer:0=乙店;CustomerCode:0=C3", "C3", "C3"},
        {"customer:0=乙店", "", "C2"},
        {"customer:0=无此店;remark:0=later", "C1", ""},
    };
    for (const auto& c : cases) {
        Fresh();
        MsgBoxSeam::ClearLog();
        for (const QString& spec : QString::fromUtf8(c.items).split(u';')) Add(spec);
        clsOrder o;
        o.SetOrderType(41);
        // Stands for the code left by an earlier pick. In the second case C3 is held and also
        // shown in the code control, yet the name 甲店 must bring C1.
        o.CustomerCode = QString::fromUtf8(c.heldCode);
        const bool refused = !*c.code;
        EXPECT_EQ(SaveControls(o, items.get()), !refused) << c.items;
        if (refused) {
            EXPECT_EQ(Messages(), QStringList{QStringLiteral("Exclamation|客户“无此店”不在客户资料中，请从客户列表中选择；"
                                                             "新客户请先在客户管理中增加！")});
            QWidget* w = items->GetItem(QStringLiteral("customer"))->txtBox;
            // Offscreen the form may never become the active window, and then hasFocus is false.
            // The form still remembers which child was given the focus, so any of the three
            // answers counts.
            EXPECT_TRUE(w->hasFocus() || QApplication::focusWidget() == w || form->focusWidget() == w);
        } else {
            EXPECT_EQ(o.CustomerCode, QString::fromUtf8(c.code)) << c.items;
            EXPECT_TRUE(Messages().isEmpty()) << c.items;
        }
    }
}

// Each case breaks one rule and expects a false result, exactly one message and, where a field is
// to blame, the focus on it. An empty focus string skips that last check, as for two equal
// warehouses or accounts.
TEST_P(HeaderControlsTest, RefusalsStopTheWalk) {
    struct {
        const char* items; // ';'-separated specs
        long kind;
        long tkType;
        const char* message;
        const char* focus;
    } cases[] = {
        {"customer:0;remark:0=later", 41, 0, "请选择客户！", "customer"},
        {"inck:0;outck:0=B", 57, 0, "请选择仓库！", "inck"},
        {"inaccount:0", 81, 1, "请选择收款帐户！", "inaccount"},
        {"outaccount:0", 71, 1, "请选择付款帐户！", "outaccount"},
        {"sktype:1", 81, 0, "请选择收款类型", "sktype"},
        {"jstype:1", 41, 0, "请选择结算类型", "jstype"},
        {"changetype:1", 41, 0, "请选择变动类型", "changetype"},
        {"inck:0=A;outck:0=A", 57, 0, "调入仓库同调出仓库相同，请重新选择！", ""},
        {"inaccount:0=X;outaccount:0=X", 62, 0, "转入帐户跟转出帐户不能相同，请重新选择！", ""},
    };
    for (const auto& c : cases) {
        Fresh();
        MsgBoxSeam::ClearLog();
        for (const QString& spec : QString::fromUtf8(c.items).split(u';')) {
            ControlItem* item = Add(spec);
            // Makes sure that no entry is chosen, which is what the type rules refuse.
            if (item->cmbBox) item->cmbBox->setCurrentIndex(-1);
        }
        clsOrder o;
        o.SetOrderType(c.kind);
        o.TKType = c.tkType;
        // In the first case a remark control with "later" follows the empty customer; if the walk
        // went on after the refusal, this text would be replaced.
        o.Remark = QStringLiteral("before");
        EXPECT_FALSE(SaveControls(o, items.get())) << c.items;
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("Exclamation|") + QString::fromUtf8(c.message)}) << c.items;
        EXPECT_EQ(o.Remark, QStringLiteral("before")) << "later items are not read: " << c.items;
        if (*c.focus) {
            ControlItem* item = items->GetItem(QString::fromLatin1(c.focus));
            QWidget* w = item->cmbBox ? static_cast<QWidget*>(item->cmbBox) : item->txtBox;
            EXPECT_TRUE(w->hasFocus() || QApplication::focusWidget() == w || form->focusWidget() == w) << c.items;
        }
    }
    Fresh();
    clsOrder fine;
    // The same kind and empty account as in the table, but TKType stays 0, so the account is not
    // demanded.
    fine.SetOrderType(81);
    Add(QStringLiteral("inaccount:0"));
    EXPECT_TRUE(SaveControls(fine, items.get())) << "an empty account passes while TKType is 0";
    // A kind without a header layout has nothing to read, but its kind's rules still hold.
    EXPECT_TRUE(SerialOrderControlsSave(nullptr, &fine));
    EXPECT_TRUE(SaveControls(fine, nullptr));
    clsOrder transfer;
    transfer.SetOrderType(57);
    // No controls are read and both warehouse names are empty; the rule for kind 57 still refuses
    // the record.
    EXPECT_FALSE(SaveControls(transfer, nullptr));
}

// What a save does to warehouses and total by kind. Kind 55 keeps one warehouse, moved to the side
// its direction names; kind 58 ends with both sides equal, the in side winning when filled (C and
// B give C and C); kind 47 clears the total of 10; kind 57 keeps both names.
TEST_P(HeaderControlsTest, KindRules) {
    struct {
        long kind;
        long io;
        const char* inCK;
        const char* outCK;
        const char* wantIn;
        const char* wantOut;
        double wantTotal;
    } cases[] = {
        {55, -1, "A", "", "", "A", 10}, {55, 1, "A", "Z", "A", "", 10}, {58, 0, "", "B", "B", "B", 10},
        {58, 0, "C", "B", "C", "C", 10}, {47, 0, "", "", "", "", 0},     {57, 0, "A", "B", "A", "B", 10},
    };
    for (const auto& c : cases) {
        Fresh();
        clsOrder o;
        o.SetOrderType(c.kind);
        o.InOutType = c.io;
        o.InCK = QString::fromLatin1(c.inCK);
        o.OutCK = QString::fromLatin1(c.outCK);
        o.TotalPrice = 10;
        // A control is added just for a filled name; an empty one stays in the record alone.
        if (*c.inCK) Add(QStringLiteral("inck:0=") + QString::fromLatin1(c.inCK));
        if (*c.outCK) Add(QStringLiteral("outck:0=") + QString::fromLatin1(c.outCK));
        EXPECT_TRUE(SaveControls(o, items.get())) << c.kind;
        EXPECT_EQ(o.InCK, QString::fromLatin1(c.wantIn)) << c.kind << " " << c.io;
        EXPECT_EQ(o.OutCK, QString::fromLatin1(c.wantOut)) << c.kind << " " << c.io;
        EXPECT_EQ(o.TotalPrice, c.wantTotal) << c.kind;
    }
}

// GoogleTest runs the TEST_P bodies above only for the parameters a fixture is instantiated with.
DB_ENGINES(HeaderControlsTest);

} // namespace
