// The voucher window's header fields offscreen: list choices, buttons and arrows by field key, a picker's
// answer, Enter by key with partners found by typed name or code, and the header goods and quantity of an
// assembly voucher.
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <QSpinBox>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/GridSeams.h"
#include "grid/popBillCode.h"
#include "hotel/clsHotel.h"
#include "input/FieldOwner.h"
#include "input/InputWidgets.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db_TestDb.h"
#include "support/ProbeFixture.h"
#include "vouchers/OrderLineRules.h"
#include "vouchers/OrderWindowFixture.h"

namespace {

// Fixture that opens a voucher window on seeded partners, goods and a bill of materials. Calls
// that would change lines and lists that would wait for a user are replaced by recorders, so a
// test can drive a header field and read what it passed on.
class HeaderFieldsTest : public OrderWindowTest {
protected:
    QStringList spread;  // UpdateMtlByCol calls: "KEY=NUMBER"
    QStringList windows; // pop-up lists shown
    // Counted from 1 among the data rows, fixed rows left out: 2 takes the second entry of the
    // list.
    int popRow = 0;      // the data row a pop-up list takes; 0 leaves it without a choice
    FieldPickerEntries savedPickers;
    std::function<int(QDialog*)> savedRunModal;
    OrderHeaderEntries savedCalls;
    // True once the three global tables were copied; TearDown depends on it.
    bool saved = false;

    void SetUp() override {
        OrderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        savedPickers = FieldPickers();
        savedRunModal = GridSeams::RunModal;
        savedCalls = OrderHeaderCalls();
        saved = true;
        // Clears all the entries, not just the one replaced below. A test that needs a real one
        // has to put it back from savedCalls, as the bill test does.
        OrderHeaderCalls() = {};
        // Records the call and changes no line, so tests look at spread for the key and value; a
        // rate of 17 appears as "Cess=17".
        OrderHeaderCalls().UpdateMtlByCol = [this](dlgOrder&, const QString& key, double v) {
            spread << key + u'=' + CStr(QVariant(v));
        };
        // Casts any dialog it is given to popBillCode without asking, so a test using this fixture
        // must not bring another kind of dialog through RunModal.
        GridSeams::RunModal = [this](QDialog* d) {
            auto* pop = static_cast<popBillCode*>(d);
            GridModel* g = pop->grid();
            QStringList codes;
            for (int r = g->FixedRows(); r < g->Rows(); ++r) codes << g->TextMatrix(r, g->ColIndex(QStringLiteral("Code")));
            windows << codes.join(u',');
            // The choice is reported through ModalResult, 1 for taken and 2 for closed; the
            // function's own return value stays 0 either way.
            pop->ModalResult = popRow > 0 ? 1 : 2;
            // With popRow 2 this is the row after the first data row.
            if (popRow > 0) g->SetRow(g->FixedRows() + popRow - 1);
            return 0;
        };
        // The doubled quote is SQL's way to write one, so the stored name is O'Brien 商行. This row
        // has its contact columns filled and a discount of 0.9.
        Exec(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name, SName, LinkMan, Phone, CorpAddress, "
                            "HomeAddress, CrmCust1, CorpFax, BillMan, YHAgio) Values "
                            "(1, 0, 'C01', 'O''Brien 商行', 'OB', '王', '555', '东路1号', '家1', '信用A', 'F1', '李', 0.9)"));
        // The counterpart: few contacts and YHAgio 0, which the header must read as no discount
        // instead of a price of nothing.
        Exec(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name, SName, Phone, YHAgio) Values "
                            "(2, 0, 'C02', '南方商行', 'NF', '777', 0)"));
        Exec(QStringLiteral("Insert Into Pub_Vender (ID, GroupID, Code, Name, LinkMan, CorpTel, HeadShip, CorpFax, "
                            "CorpAddress, HomeAddress) Values (1, 0, 'V01', '北方厂', '赵', '888', '经理', 'VF', '厂路', '家V')"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, XHType, CostPrice, SalePrice) Values "
                            "(1, 'P1', '成品', '台', 'X1', 100, 150)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (2, 'M1', '零件甲', '个', 2, 3)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (3, 'M2', '零件乙', '个', 5, 6)"));
        // One P1 takes 2 of M1 at cost 2 and 3 of M2 at cost 5, so its components cost 4 + 15 =
        // 19. The assembly test builds on these figures.
        Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (1, 'P1', 'M1', 2, 1)"));
        Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (2, 'P1', 'M2', 3, 2)"));
    }
    void TearDown() override {
        // A skipped test saved nothing: restoring would empty the entries for the tests after it.
        if (saved) {
            OrderHeaderCalls() = savedCalls;
            FieldPickers() = savedPickers;
            GridSeams::RunModal = savedRunModal;
        }
        // A global that would otherwise carry over into the tests that follow.
        CustomerIsMember = 0;
        OrderWindowTest::TearDown();
    }
    // Gives null when the header has no such field; callers either assert on the result or add the
    // field themselves.
    ControlItem* Item(const char* name) { return w->mCtrlItems->GetItem(QString::fromUtf8(name)); }
    // A field the layout lacks, put into the header: 0 text box, 1 combo with (text, item data) entries.
    ControlItem* AddField(int type, const char* name, std::initializer_list<std::pair<const char*, int>> entries = {}) {
        const long n = w->mCtrlItems->Count();
        w->mCtrlItems->AddCtrl(type, QString::fromUtf8(name), QString::fromUtf8(name), 0, 400 * int(n), 1500, 300);
        // Checked here because the next line takes the last item for the new one; had nothing been
        // added, the test would go on with another field.
        EXPECT_EQ(w->mCtrlItems->Count(), n + 1) << name;
        ControlItem* item = w->mCtrlItems->Item(int(w->mCtrlItems->Count()));
        if (type == 1) {
            // Filled as a list is: nothing chosen yet.
            const QSignalBlocker quiet(item->cmbBox);
            for (const auto& [text, data] : entries) item->cmbBox->addItem(QString::fromUtf8(text), QVariant(data));
            item->cmbBox->setCurrentIndex(-1);
            item->IsLoadList = true;
        }
        return item;
    }
    // A choice in the field's list, as a user makes it (the same entry again is a click too).
    void Choose(ControlItem* item, const char* text) {
        const int at = item->cmbBox->findText(QString::fromUtf8(text));
        // Setting the index from code does not emit activated, which Qt keeps for the user's own
        // choice, so the signal is sent by hand. It goes out even when the index did not change. A
        // text that is not in the list gives -1 and clears the selection.
        item->cmbBox->setCurrentIndex(at);
        emit item->cmbBox->activated(at);
    }
    bool Enter(ControlItem* item, const QString& text) {
        item->SetText(text);
        item->mCtrl->setFocus();
        // Cleared after the text is set, so that the result tells what the Enter did and not what
        // the typing did.
        w->mbChanged = false;
        int key = 13;
        // The key goes in by reference and the handler sets it to 0 when it has dealt with the
        // Enter. The returned flag tells whether the field's rule went through and marked the
        // voucher changed.
        w->mCtrlItems_KeyPress(item, key);
        EXPECT_EQ(key, 0) << "Enter itself goes nowhere";
        return w->mbChanged;
    }
    QStringList Boxes() {
        QStringList out;
        for (const auto& s : MsgBoxSeam::Log()) out << s.text;
        return out;
    }
    GridModel* G() { return w->grdPage->grid(); }
    QString LinesText() {
        QStringList out;
        // Gives code, x and amount for each row with goods, such as "M1x2 M2x3"; rows for which
        // GetRowMtl returns nothing are passed over.
        for (int r = G()->FixedRows(); r < G()->Rows(); ++r)
            if (auto m = GetRowMtl(*G(), r)) out << m->Code + u'x' + CStr(QVariant(m->Amount()));
        return out.join(u' ');
    }
};
DB_ENGINES(HeaderFieldsTest);

// ---- list choices, buttons, arrows ----

TEST_P(HeaderFieldsTest, InvoiceTypeSetsTheTaxRateOnHeaderAndLines) {
    Open(QString(), 31);
    ControlItem* invoice = Item("InvoiceType");
    ASSERT_TRUE(invoice && invoice->cmbBox);
    // Replaced with entries whose data the test knows: 2 leads to the rate 17, while 1 and 0 lead
    // to 0.
    invoice->cmbBox->clear();
    for (const auto& [text, data] : {std::pair{"普通发票", 1}, std::pair{"增值税发票", 2}, std::pair{"收据", 0}})
        invoice->cmbBox->addItem(QString::fromUtf8(text), data);
    invoice->IsLoadList = true;
    // 17 comes twice with 0 in between, so the rate has to follow each choice in both directions.
    const std::tuple<const char*, const char*, double> cases[] = {
        {"增值税发票", "17", 17}, {"普通发票", "0", 0}, {"增值税发票", "17", 17}, {"收据", "0", 0}};
    for (const auto& [choice, shown, rate] : cases) {
        spread.clear();
        w->mbChanged = false;
        Choose(invoice, choice);
        EXPECT_EQ(Field(QStringLiteral("Cess")), QString::fromLatin1(shown)) << choice;
        EXPECT_DOUBLE_EQ(w->mcOrder->Cess, rate);
        // Choose changes the index and also emits activated, yet the lines must be told exactly
        // once.
        EXPECT_EQ(spread, QStringList{QStringLiteral("Cess=") + QString::fromLatin1(shown)});
        EXPECT_TRUE(w->mbChanged);
    }
}

TEST_P(HeaderFieldsTest, DiscountTypeByItsEntryOnGoodsAndFeeVouchers) {
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, Agio) Values (9070, 5, '八折', 0.8)"));
    Open(QString(), 31);
    // Data 9070 names the row just inserted and 999 names none, so 八折 gives 0.8 and 九五折 falls back
    // to 1. The last entry also carries 9070, so it has to be recognised by something other than
    // its data.
    ControlItem* type = AddField(1, "AgioType", {{"不打折", -1}, {"八折", 9070}, {"九五折", 999}, {"...置空", 9070}});
    const std::tuple<const char*, double, const char*> cases[] = {
        {"八折", 0.8, "0.8"}, {"不打折", 1, "1"}, {"九五折", 1, "1"}, {"八折", 0.8, "0.8"}};
    for (const auto& [choice, agio, shown] : cases) {
        spread.clear();
        Choose(type, choice);
        EXPECT_DOUBLE_EQ(w->mcOrder->Agio, agio) << choice;
        EXPECT_EQ(Field(QStringLiteral("Agio")), QString::fromLatin1(shown)) << choice;
        EXPECT_EQ(spread, QStringList{QStringLiteral("Agio=") + QString::fromLatin1(shown)}) << choice;
    }
    // The "set empty" entry empties the field and then runs the rule with it.
    Choose(type, "...置空");
    EXPECT_EQ(type->Text(), QString());

    // A fee voucher recomputes its totals from the fee lines instead of touching lines.
    w->close();
    Open(QString(), 71);
    ControlItem* feeType = AddField(1, "AgioType", {{"八折", 9070}});
    // With nothing in the sum the recomputed total is 0, which is what the field must show below.
    w->mcOrder->TotalSumHK = 0;
    spread.clear();
    Choose(feeType, "八折");
    EXPECT_TRUE(spread.isEmpty());
    EXPECT_DOUBLE_EQ(w->mcOrder->Agio, 0.8);
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("0"));
}

TEST_P(HeaderFieldsTest, ListChoicesByKeyWithAndWithoutTheirRelatedFields) {
    // The row's InOutType of -1 is the direction that choosing 报损 has to bring into the voucher.
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, InOutType) Values (9080, 9, '报损', -1)"));
    Open(QString(), 31);
    // Without an InOutType field the direction goes to the record alone.
    ControlItem* change = AddField(1, "ChangeType", {{"报损", 9080}});
    Choose(change, "报损");
    EXPECT_EQ(w->mcOrder->ChangeType, QStringLiteral("报损"));
    EXPECT_EQ(w->mcOrder->InOutType, -1);
    ControlItem* io = AddField(1, "InOutType");
    // AddField marks its list as filled. Taking that back makes the rule load the direction list
    // itself before it can choose from it.
    io->IsLoadList = false;
    Choose(change, "报损");
    EXPECT_TRUE(io->IsLoadList);
    // What the list holds comes from its own loading, so the expectation follows its length: index
    // 1 if there are two entries or more, otherwise no selection.
    EXPECT_EQ(io->cmbBox->currentIndex(), io->cmbBox->count() > 1 ? 1 : -1) << "the second entry: out";
    EXPECT_FALSE(io->cmbBox->isEnabled());

    // Currency into every line; warehouses tell whether a stored voucher changed its warehouse.
    w->InsertMtl(GetMtlFromDBByCode(QStringLiteral("M1"), 1, QString()).get(), true);
    ControlItem* money = AddField(1, "MoneyType", {{"美元", 1}});
    Choose(money, "美元");
    EXPECT_EQ(DftMoneyType, QStringLiteral("美元"));
    EXPECT_EQ(GetRowMtl(*G(), G()->FixedRows())->MoneyType, QStringLiteral("美元"));
    // This default is global and has been changed by the choice above, so it is emptied before the
    // test goes on.
    DftMoneyType.clear();
    // Set the wrong way round on purpose: the rule has to bring it back to false.
    w->mbCKChanged = true;
    ControlItem* ck = Item("InCK");
    ck->cmbBox->addItem(QStringLiteral("总库"), 1);
    Choose(ck, "总库");
    EXPECT_FALSE(w->mbCKChanged) << "a voucher never stored";

    // A partner chosen from a list fills the contact fields; a vendor keeps lines taken over.
    for (const char* f : {"LinkMan", "LinkCall", "HeadShip", "CustomerCode"}) AddField(0, f);
    ControlItem* vender = AddField(1, "VenderList", {{"北方厂", 1}});
    vender->FieldName = QStringLiteral("Vender"); // a list in place of the layout's text box
    w->mcOrder->HasRelOrder = true;
    Choose(vender, "北方厂");
    EXPECT_EQ(w->mcOrder->Vender, QStringLiteral("北方厂"));
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("V01"));
    EXPECT_EQ(Field(QStringLiteral("LinkCall")), QStringLiteral("888"));
    EXPECT_EQ(Field(QStringLiteral("HeadShip")), QStringLiteral("经理"));
    // The vendor changed and the lines were marked as taken over, yet the line is still there. A
    // customer in the same place would drop it, as the next test shows.
    EXPECT_EQ(Lines(), 1);
}

TEST_P(HeaderFieldsTest, ACustomerChangeDropsLinesTakenFromAnotherPartner) {
    Open(QString(), 41);
    ControlItem* customer = AddField(1, "CustomerX", {});
    customer->FieldName = QStringLiteral("Customer");
    customer->cmbBox->addItem(QStringLiteral("南方商行"), 2);
    customer->cmbBox->addItem(QStringLiteral("O'Brien 商行"), 1);
    // The record and the line have to name 南方商行 before the first choice, because the rule compares
    // the chosen partner with the one the record holds.
    w->mcOrder->Customer = QStringLiteral("南方商行");
    w->mcOrder->HasRelOrder = true;
    w->InsertMtl(GetMtlFromDBByCode(QStringLiteral("M1"), 2, QString()).get(), true);
    Choose(customer, "南方商行");
    EXPECT_EQ(Lines(), 1) << "the same partner keeps them";
    // The name now differs from the record's while HasRelOrder is set, so the line goes and the
    // code follows to C01.
    Choose(customer, "O'Brien 商行");
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("C01"));
    // Module 21 refreshes only the code of the name the record already holds.
    SoftID = 21;
    // The code is still C01 from the choice before. Choosing O'Brien once more must bring C02, the
    // code of the name held here, and leave that name alone.
    w->mcOrder->Customer = QStringLiteral("南方商行");
    Choose(customer, "O'Brien 商行");
    EXPECT_EQ(w->mcOrder->Customer, QStringLiteral("南方商行"));
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("C02"));
}

// 发票类型 offers its entries at the first click, and only a choice sets the tax rate (17 for 增值税发票, else 0):
// the click into the field leaves the rate as it was.
TEST_P(HeaderFieldsTest, TheInvoiceTypeListIsFilledAtTheFirstClickAndOnlyAChoiceSetsTheRate) {
    Open(QString(), 41);
    ControlItem* inv = Item("InvoiceType");
    ControlItem* cess = Item("Cess");
    ASSERT_TRUE(inv && inv->cmbBox && cess);
    // 13 is neither 17 nor 0, so if the rate rule ran at the click it would show whichever entry
    // it took.
    cess->SetText(QStringLiteral("13"));
    w->mcOrder->Cess = 13;
    QComboBox* box = inv->cmbBox;
    // The click: the field takes the focus, then the press opens the list.
    w->activateWindow();
    box->setFocus(Qt::MouseFocusReason);
    // Lets the activation and the focus change arrive before the press; the press is meant to meet
    // a field that already has the focus.
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    const QPointF at = QRectF(box->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the list has been filled and opened by the time the entries
    // are read below.
    QApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值税发票")}));
    EXPECT_EQ(Field(QStringLiteral("Cess")), QStringLiteral("13"));
    EXPECT_DOUBLE_EQ(w->mcOrder->Cess, 13);
    // The opened list is put away first, since the choice that follows is made through Choose and
    // not in the pop-up.
    box->hidePopup();
    Choose(inv, "增值税发票");
    EXPECT_EQ(Field(QStringLiteral("Cess")), QStringLiteral("17"));
    Choose(inv, "收据");
    EXPECT_EQ(Field(QStringLiteral("Cess")), QStringLiteral("0"));
}

TEST_P(HeaderFieldsTest, PaymentTypeShowsOrHidesTheSettlementColumns) {
    Open(QString(), 81);
    ControlItem* sk = Item("SKType");
    ASSERT_TRUE(sk);
    // Refilled with known data so the two ways are clear: 1 hides the settlement column and 2
    // shows it.
    sk->cmbBox->clear();
    sk->cmbBox->addItem(QStringLiteral("预收"), 1);
    sk->cmbBox->addItem(QStringLiteral("应收"), 2);
    sk->IsLoadList = true;
    const int col = G()->ColIndex(QStringLiteral("YSFMoney"));
    // Without the column the checks below would ask for the state of column -1.
    ASSERT_GE(col, 0);
    // The footer's columns stay under the grid's: its total of 本次收付 under 本次收付, not under 备注.
    auto footerFollows = [&] {
        GridModel* foot = w->grdSum->grid();
        // Starts at 1, leaving out the first column, and compares the hidden state of the grid and
        // its footer column by column, so a column hidden in just one of them is reported by its
        // key.
        for (int c = 1; c < G()->Cols(); ++c)
            EXPECT_EQ(foot->ColHidden(c), G()->ColHidden(c)) << G()->ColKey(c).toStdString();
    };
    Choose(sk, "预收");
    EXPECT_TRUE(G()->ColHidden(col));
    footerFollows();
    Choose(sk, "应收");
    EXPECT_FALSE(G()->ColHidden(col));
    footerFollows();
    // A goods grid without those columns is left alone.
    w->close();
    Open(QString(), 31);
    ControlItem* fk = AddField(1, "FKType", {{"预付", 1}});
    Choose(fk, "预付");
    EXPECT_TRUE(w->mbChanged);
}

TEST_P(HeaderFieldsTest, ButtonsOpenTheirPickersAndAnswersComeBack) {
    QStringList opened;
    QString venderAnswer;  // empty: the picker is closed without a choice
    // Like a picker that was used, it hands its answer back through SetControlText before it
    // returns. With venderAnswer empty it returns without one.
    FieldPickers().ShowVenderList = [&](QWidget* owner, long, const QString&) {
        opened << QStringLiteral("vender");
        if (!venderAnswer.isEmpty()) static_cast<dlgOrder*>(owner)->SetControlText(QStringLiteral("V01"), venderAnswer, 1);
    };
    FieldPickers().ShowEmpList = [&](QWidget*, long) { opened << QStringLiteral("emp"); };
    FieldPickers().ShowSoftList = [&](QWidget*, long soft) { opened << QStringLiteral("soft") + QString::number(soft); };
    FieldPickers().ShowGoodsForField = [&](QWidget*) { opened << QStringLiteral("goods"); };
    Open(QString(), 31);
    for (const char* f : {"LinkMan", "OldCode", "custom3"}) AddField(0, f);
    AddField(4, "ReqMan");
    AddField(4, "OldCode");
    AddField(4, "Custom10");
    auto button = [&](const char* name) {
        // A text box and its button can share a field name, as the two OldCode controls do, so the
        // button is looked for by its type 4 as well.
        for (ControlItem* i : *w->mCtrlItems)
            if (i->ControlType == 4 && i->FieldName == QLatin1String(name)) return i;
        return static_cast<ControlItem*>(nullptr);
    };
    // Each row gives the button, the SoftID, the field key remembered and the picker expected.
    // OldCode stands twice because the SoftID decides: 5 opens list 4 and 36 opens list 6. Two of
    // the expected keys are lower case although the buttons are not.
    const std::tuple<const char*, long, const char*, const char*> cases[] = {
        {"Vender", 5, "Vender", "vender"}, {"ReqMan", 5, "reqman", "emp"},
        {"OldCode", 5, "OldCode", "soft4"}, {"OldCode", 36, "OldCode", "soft6"},
        {"Custom10", 5, "custom10", "goods"}};
    for (const auto& [name, soft, sel, picker] : cases) {
        SoftID = soft;
        opened.clear();
        w->mbChanged = false;
        ASSERT_TRUE(button(name)) << name;
        w->mCtrlItems_Click(button(name));
        EXPECT_EQ(w->mstrSelField, QString::fromLatin1(sel));
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(picker)});
        EXPECT_FALSE(w->mbChanged) << name << ": a picker closed without a choice changes nothing";
    }
    // The last round left another value here; the clicks below are to run under the common one.
    SoftID = 5;
    // A choice changes the voucher; the same partner chosen again does not.
    venderAnswer = QStringLiteral("北方厂");
    w->mCtrlItems_Click(button("Vender"));
    EXPECT_TRUE(w->mbChanged);
    w->mbChanged = false;
    // The same vendor comes back from the picker, so the click finds nothing different and the
    // flag stays clear.
    w->mCtrlItems_Click(button("Vender"));
    EXPECT_FALSE(w->mbChanged);
    // The answers of the pickers opened last.
    w->mstrSelField = QStringLiteral("Vender");
    w->SetControlText(QStringLiteral("V01"), QStringLiteral("北方厂"), 1);
    EXPECT_EQ(Field(QStringLiteral("Vender")), QStringLiteral("北方厂"));
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("V01"));
    EXPECT_EQ(Field(QStringLiteral("LinkMan")), QStringLiteral("赵"));
    w->mstrSelField = QStringLiteral("OldCode");
    w->SetControlText(QStringLiteral("A-7"), QStringLiteral("一号资产"), 7);
    EXPECT_EQ(Field(QStringLiteral("OldCode")), QStringLiteral("A-7")) << "the code, not the name";
    EXPECT_EQ(w->mcOrder->OldCode, QStringLiteral("A-7"));
    w->mbChanged = false;
    w->mstrSelField = QStringLiteral("Customer");
    w->SetControlText(QStringLiteral("C01"), QStringLiteral("O'Brien 商行"), 1);
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("C01"));
    // SetControlText fills the field and the code but leaves the flag alone. Marking the voucher
    // changed belongs to the click that opened the picker, as the vendor clicks above show.
    EXPECT_FALSE(w->mbChanged) << "an answer marks nothing changed";
}

TEST_P(HeaderFieldsTest, CategoryListsOfTypeSettingsNeedTheirRight) {
    Open(QString(), 31);
    bool chooserMade = false;
    // Returns no chooser at all. The test wants to know whether one was asked for, and the click
    // has to cope with getting none.
    FieldPickers().NewCategoryChooser = [&] {
        chooserMade = true;
        return std::unique_ptr<ICategoryChooser>();
    };
    ControlItem* field = AddField(1, "ShType");
    AddField(4, "ShType");
    // The tag sits on the combo, not on the button, so the click has to find the field that
    // belongs to the button. 41 needs a right that is not held here; 43 further down does not.
    field->SetTag(QStringLiteral("41"));
    // Taken by position, because a look-up by name could return the combo, which has the same
    // field name.
    ControlItem* button = w->mCtrlItems->Item(int(w->mCtrlItems->Count()));
    w->mbChanged = false;
    w->mCtrlItems_Click(button);
    // The refusal has to come before a chooser is made, and it must leave the voucher unchanged.
    EXPECT_FALSE(chooserMade);
    EXPECT_FALSE(w->mbChanged);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith(QStringLiteral("用户Admin没有对该操作的权限"))) << Boxes()[0].toStdString();
    field->SetTag(QStringLiteral("43"));
    w->mCtrlItems_Click(button);
    EXPECT_TRUE(chooserMade);
}

TEST_P(HeaderFieldsTest, ArrowsStepTheFieldAndNothingActsWhileLoading) {
    Open(QString(), 31);
    ControlItem* field = AddField(0, "Times");
    // Type 6 is the pair of arrows; the field name Times ties it to the text box it steps.
    w->mCtrlItems->AddCtrl(6, QStringLiteral("Times"), QString(), 1600, 0, 300, 300);
    ControlItem* arrows = w->mCtrlItems->Item(int(w->mCtrlItems->Count()));
    ASSERT_EQ(arrows->ControlType, 6);
    field->SetText(QStringLiteral("abc"));
    w->mCtrlItems_UpClick(arrows);
    EXPECT_EQ(field->Text(), QStringLiteral("1")) << "a text that is no number starts from 0";
    w->mCtrlItems_DownClick(arrows);
    w->mCtrlItems_DownClick(arrows);
    // From 1 two steps down give -1, so the stepping does not stop at 0.
    EXPECT_EQ(field->Text(), QStringLiteral("-1"));

    // From here each handler has to return before it does anything: the number, the rate and the
    // changed flag stay, and even the 13 in key is not set to 0.
    w->mbLoaded = false;
    w->mbChanged = false;
    w->mCtrlItems_UpClick(arrows);
    ControlItem* invoice = Item("InvoiceType");
    invoice->cmbBox->addItem(QStringLiteral("增值税发票"), 2);
    Choose(invoice, "增值税发票");
    int key = 13;
    w->mCtrlItems_KeyPress(field, key);
    EXPECT_EQ(field->Text(), QStringLiteral("-1"));
    EXPECT_DOUBLE_EQ(w->mcOrder->Cess, 0);
    EXPECT_FALSE(w->mbChanged);
    EXPECT_EQ(key, 13);
    // Put back so that the window is loaded again when the fixture closes it.
    w->mbLoaded = true;
}

// ---- keys ----

TEST_P(HeaderFieldsTest, DiscountFieldRefusesEveryKeyWithoutTheEditRightInAnySpelling) {
    Open(QString(), 31);
    w->SetMsgID(2431); // no right of user 3 for it
    ControlItem* lower = AddField(0, "AgioLower");
    // Added under another name and renamed afterwards, so the layout's own Agio field can still be
    // found while this one tests the lower-case spelling.
    lower->FieldName = QStringLiteral("agio");
    for (ControlItem* item : {Item("Agio"), lower}) {
        // A digit and Enter both have to be stopped, since either one could lead to a new
        // discount.
        for (int typed : {int('5'), 13}) {
            // Cleared for each key, because one box is expected per refusal.
            MsgBoxSeam::ClearLog();
            int key = typed;
            w->mCtrlItems_KeyPress(item, key);
            // A refused key comes back as 3, not as the 0 that a handled Enter gives.
            EXPECT_EQ(key, 3) << item->FieldName.toStdString();
            ASSERT_EQ(Boxes().size(), 1);
            EXPECT_EQ(Boxes()[0], QStringLiteral("用户Admin没有对该操作的权限，执行该操作需要有结账修改的权限 ,请联系管理员为您开通权限！"
                                                  "\n\n是否以其他用户登录？"));
        }
    }
    // Without this message ID the check does not refuse, and the digit passes through as it was
    // typed.
    w->SetMsgID(0);
    int key = '5';
    w->mCtrlItems_KeyPress(Item("Agio"), key);
    EXPECT_EQ(key, '5');
}

TEST_P(HeaderFieldsTest, CustomerLookUpByExactPartialAndQuotedNames) {
    Open(QString(), 41);
    for (const char* f : {"JHAddress", "LinkMan", "LinkCall", "Custom1", "CorpFax", "CustomerCode"}) AddField(0, f);
    ControlItem* customer = Item("Customer");
    ASSERT_TRUE(customer);

    // The exact name, apostrophe and all: no list, the header from that row.
    EXPECT_TRUE(Enter(customer, QStringLiteral("O'Brien 商行")));
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("C01"));
    EXPECT_EQ(w->mcOrder->Customer, QStringLiteral("O'Brien 商行"));
    EXPECT_DOUBLE_EQ(w->mcOrder->Agio, 0.9);
    EXPECT_EQ(Field(QStringLiteral("Agio")), QStringLiteral("0.9"));
    EXPECT_EQ(spread, QStringList{QStringLiteral("Agio=0.9")});
    EXPECT_EQ(Field(QStringLiteral("JHAddress")), QStringLiteral("东路1号"));
    EXPECT_EQ(Field(QStringLiteral("LinkCall")), QStringLiteral("555"));
    EXPECT_EQ(Field(QStringLiteral("Custom1")), QStringLiteral("信用A"));
    // The employee field is filled from the customer's BillMan column.
    EXPECT_EQ(Field(QStringLiteral("EmpMan")), QStringLiteral("李"));
    EXPECT_EQ(Field(QStringLiteral("CustomerCode")), QStringLiteral("C01"));

    // Part of a name or code: the list, ordered by code; the chosen row fills the header.
    popRow = 2;
    EXPECT_TRUE(Enter(customer, QStringLiteral("商行")));
    EXPECT_EQ(windows, QStringList{QStringLiteral("C01,C02")});
    EXPECT_EQ(Field(QStringLiteral("Customer")), QStringLiteral("南方商行"));
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("C02"));
    // YHAgio is 0 in this row. Taken as it stands it would make all prices 0, so the expected rate
    // is 1, which also replaces the 0.9 left by the first customer.
    EXPECT_DOUBLE_EQ(w->mcOrder->Agio, 1) << "no discount of its own: full price";
    EXPECT_EQ(Field(QStringLiteral("LinkCall")), QStringLiteral("777"));

    // A quote in a partial text is data; the list left without a choice ends the Enter.
    windows.clear();
    popRow = 0;
    EXPECT_FALSE(Enter(customer, QStringLiteral("'Brien")));
    EXPECT_EQ(windows, QStringList{QStringLiteral("C01")});
    EXPECT_EQ(Field(QStringLiteral("Customer")), QStringLiteral("'Brien"));
    // The typed text stays in the field while the record keeps the partner chosen before; a list
    // closed without a choice must not touch the code.
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("C02"));
    // Nothing matches: no list, no move, nothing changed.
    windows.clear();
    // Pasted into a condition as it is, this text would match all rows and open the list. Treated
    // as a value it matches no name or code.
    EXPECT_FALSE(Enter(customer, QStringLiteral("x' Or '1'='1")));
    EXPECT_TRUE(windows.isEmpty());
    // A statement broken by one of the quotes would have left a line in the log.
    EXPECT_TRUE(LogLines().isEmpty()) << LogLines().join(u'\n').toStdString();
}

TEST_P(HeaderFieldsTest, VendorLookUpFillsVendorAndContacts) {
    Open(QString(), 31);
    for (const char* f : {"LinkMan", "CorpAddress", "CorpFax"}) AddField(0, f);
    ControlItem* vender = Item("Vender");
    EXPECT_TRUE(Enter(vender, QStringLiteral("北方厂")));
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_EQ(w->mcOrder->Vender, QStringLiteral("北方厂"));
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("V01"));
    // The delivery address comes from the vendor's HomeAddress, while the CorpAddress field below
    // takes the column of its own name.
    EXPECT_EQ(w->mcOrder->JHAddress, QStringLiteral("家V"));
    EXPECT_EQ(Field(QStringLiteral("CorpAddress")), QStringLiteral("厂路"));
    EXPECT_EQ(Field(QStringLiteral("CorpFax")), QStringLiteral("VF"));
    // By code through the list.
    popRow = 1;
    // "V0" is not a whole code or name, so this Enter goes through the list and takes its first
    // row.
    EXPECT_TRUE(Enter(vender, QStringLiteral("V0")));
    EXPECT_EQ(Field(QStringLiteral("Vender")), QStringLiteral("北方厂"));
}

TEST_P(HeaderFieldsTest, EnterRulesByKey) {
    Open(QString(), 31);
    ControlItem* remainFrom = AddField(0, "BeginDate");
    ControlItem* remain = AddField(0, "RemainTimes");
    ControlItem* real = AddField(0, "RealSFMoneyX");
    // Created under a name of its own and then renamed, so that AddCtrl does not meet the final
    // name while adding.
    real->FieldName = QStringLiteral("RealSFMoney");
    ControlItem* plain = AddField(0, "Memo1");
    ControlItem* check = nullptr;
    w->mCtrlItems->AddCtrl(3, QStringLiteral("Flag1"), QStringLiteral("Flag1"), 0, 4000, 900, 300);
    check = w->mCtrlItems->Item(int(w->mCtrlItems->Count()));
    w->mcOrder->TotalSumHK = 100;
    w->mcOrder->TotalPrice = 100;
    // Unlike the 13 typed below, so it can be seen that Enter passes the rate to the lines without
    // changing the record.
    w->mcOrder->Cess = 3;

    EXPECT_TRUE(Enter(Item("Cess"), QStringLiteral("13")));
    // Taking the call out of the list lets the check near the end prove that no later field made
    // another one.
    EXPECT_EQ(spread.takeFirst(), QStringLiteral("Cess=13"));
    EXPECT_DOUBLE_EQ(w->mcOrder->Cess, 3) << "the voucher's own rate stays";
    EXPECT_TRUE(Enter(Item("Agio"), QStringLiteral("0.85")));
    EXPECT_EQ(spread.takeFirst(), QStringLiteral("Agio=0.85"));
    EXPECT_DOUBLE_EQ(w->mcOrder->Agio, 0.85);
    // A discount amount lowers the total; the rate stays.
    EXPECT_TRUE(Enter(Item("YHMoney"), QStringLiteral("15")));
    // 100 less 15 leaves 85. The amount is kept beside the rate: Agio still has the 0.85 typed
    // before.
    EXPECT_DOUBLE_EQ(w->mcOrder->YHMoney(), 15);
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 85);
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("85"));
    EXPECT_DOUBLE_EQ(w->mcOrder->Agio, 0.85);
    // Written into the field alone, without an Enter. The record has 85 at this point, so the 80
    // expected below must have been read from the field.
    Item("TotalPrice")->SetText(QStringLiteral("80"));
    EXPECT_TRUE(Enter(real, QStringLiteral("70")));
    EXPECT_DOUBLE_EQ(w->mcOrder->RealSFMoney, 70);
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 80);
    EXPECT_TRUE(Enter(remainFrom, QStringLiteral("2024-05-20 10:00:00")));
    // The second time is the first plus 28 minutes 48 seconds, which is 0.02 of a day.
    EXPECT_EQ(remain->Text(), QStringLiteral("2024-05-20 10:28:48"));
    // Bill fields without a bill and keys without a rule only move on.
    for (const char* key : {"DJQMoney", "YZDays"}) EXPECT_TRUE(Enter(AddField(0, key), QStringLiteral("3"))) << key;
    EXPECT_TRUE(Enter(plain, QStringLiteral("x")));
    EXPECT_TRUE(spread.isEmpty());
    w->mbChanged = false;
    int key = 13;
    // Called directly and not through Enter, which expects the key to be cleared and sets a text
    // first.
    w->mCtrlItems_KeyPress(check, key);
    EXPECT_FALSE(w->mbChanged) << "Enter in a check box does nothing";
}

TEST_P(HeaderFieldsTest, BillMoneyDaysVendorAndHourlyPriceFollowEnterAndTheCheckBox) {
    Open(QString(), 31);
    // SetUp emptied the table of calls. These three are the entries that carry the bill rules, so
    // the test takes them back from the saved copy.
    OrderHeaderCalls().BillEnter = savedCalls.BillEnter;
    OrderHeaderCalls().BillVender = savedCalls.BillVender;
    OrderHeaderCalls().BillHourClick = savedCalls.BillHourClick;
    auto bill = std::make_shared<clsHotel>();
    // Three different prices, so that a result shows which one was used: 100 is the deposit for a
    // night, 200 the day price and 30 the hourly one.
    bill->PriceDay = 200;
    bill->PriceHour = 30;
    bill->PriceYJ = 100;
    w->mcHotel = bill;
    w->mbHotel = true;
    // Uses the layout's field where there is one, since a second field of the same name would make
    // the look-up by name unclear.
    ControlItem* total = Item("TotalPrice") ? Item("TotalPrice") : AddField(0, "TotalPrice");
    ControlItem* deposit = AddField(0, "YJMoney");
    ControlItem* change = AddField(0, "ZLMoney");
    ControlItem* price = AddField(0, "Price");

    // Nights round half to even; total and deposit are deposit-per-night times nights.
    EXPECT_TRUE(Enter(AddField(0, "YZDays"), QStringLiteral("2.5")));
    EXPECT_EQ(bill->YZDays, 2);
    EXPECT_DOUBLE_EQ(bill->TotalPrice, 200);
    EXPECT_DOUBLE_EQ(bill->YJMoney, 200);
    EXPECT_EQ(total->Text(), QStringLiteral("200"));
    EXPECT_EQ(deposit->Text(), QStringLiteral("200"));
    // 3.5 becomes 4 nights, so the deposit rises to 4 times 100 = 400.
    EXPECT_TRUE(Enter(AddField(0, "XZDays"), QStringLiteral("3.5")));
    EXPECT_EQ(bill->XZDays, 4);
    EXPECT_DOUBLE_EQ(bill->YJMoney, 400);

    EXPECT_TRUE(Enter(AddField(0, "BKZFMoney"), QStringLiteral("500")));
    EXPECT_DOUBLE_EQ(bill->BKZFMoney, 500);
    // Compared with the bill's own result: this checks that the field was refreshed after the
    // Enter, not how the change is worked out.
    EXPECT_EQ(change->Text(), OrderNumberText(bill->GetZLMoney()));

    // Charged by the hour: the discount applies to the hourly price.
    ControlItem* hourly = AddField(3, "HourJF");
    ASSERT_TRUE(hourly->chkBox);
    hourly->chkBox->setChecked(true);
    // A bill without a rate; the click has to turn the 0 into 1, otherwise the hourly price would
    // come out as 0.
    bill->Agio = 0;
    w->BillHourClick(*hourly);
    EXPECT_EQ(bill->HourJF, 1);
    EXPECT_DOUBLE_EQ(bill->Agio, 1);
    EXPECT_EQ(price->Text(), QStringLiteral("30"));
    spread.clear();
    EXPECT_TRUE(Enter(Item("Agio"), QStringLiteral("0.8")));
    // 30 times 0.8 is 24. The day price would have given 160.
    EXPECT_DOUBLE_EQ(bill->Price, 24);
    EXPECT_EQ(price->Text(), QStringLiteral("24"));

    // A vendor typed in full: the guest of the bill.
    EXPECT_TRUE(Enter(Item("Vender"), QStringLiteral("北方厂")));
    EXPECT_EQ(bill->CustomerCode, QStringLiteral("V01"));
    EXPECT_EQ(bill->Customer, QStringLiteral("北方厂"));
    EXPECT_EQ(bill->CusAddress, QStringLiteral("家V"));
    // The window leaves bill mode before the fixture closes it, so the closing does not run on
    // this made-up bill.
    w->mbHotel = false;
    w->mcHotel.reset();
}

TEST_P(HeaderFieldsTest, HeaderQuantityScalesTheLinesByItsRatio) {
    Open(QString(), 31);
    ControlItem* amount = AddField(0, "JGAmount");
    // Without a header goods field or code the Enter is swallowed.
    EXPECT_FALSE(Enter(amount, QStringLiteral("5")));
    EXPECT_TRUE(spread.isEmpty());
    AddField(0, "CLCode")->SetText(QStringLiteral("M1"));
    // Forces the first Enter to fetch the goods from the code in the header; the last check
    // confirms that M1 was loaded.
    w->mcMtl.reset();
    // The call carries the new quantity over the one before: 12.5 over 5 is 2.5, and 0 over 12.5
    // is 0. After a 0 there is nothing to divide by, so 3 is passed on as it is.
    const std::pair<const char*, const char*> cases[] = {{"5", "Amount=5"}, {"12.5", "Amount=2.5"}, {"0", "Amount=0"},
                                                         {"3", "Amount=3"}};
    for (const auto& [typed, call] : cases) {
        spread.clear();
        EXPECT_TRUE(Enter(amount, QString::fromLatin1(typed)));
        EXPECT_EQ(spread, QStringList{QString::fromLatin1(call)}) << typed;
    }
    EXPECT_EQ(w->mcMtl->Code, QStringLiteral("M1"));
}

TEST_P(HeaderFieldsTest, AssemblyVoucherBuildsItsLinesFromTheHeaderGoods) {
    Open(QString(), 58);
    ControlItem* code = Item("CLCode");
    ControlItem* amount = Item("Amount");
    ASSERT_TRUE(code && amount);
    // A line that has nothing to do with P1. The look-up has to replace it and not add the
    // components to it.
    w->InsertMtl(GetMtlFromDBByCode(QStringLiteral("M2"), 1, QString()).get(), true);

    // A known goods: no list, the header filled, the lines its bill of materials.
    EXPECT_TRUE(Enter(code, QStringLiteral("P1")));
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_EQ(Field(QStringLiteral("CLName")), QStringLiteral("成品"));
    EXPECT_EQ(Field(QStringLiteral("Unit")), QStringLiteral("台"));
    EXPECT_EQ(Field(QStringLiteral("Amount")), QStringLiteral("1"));
    // The header quantity starts at 1, so the amounts are those of the bill of materials.
    EXPECT_EQ(LinesText(), QStringLiteral("M1x2 M2x3"));
    EXPECT_EQ(Field(QStringLiteral("Price")), QStringLiteral("19")) << "the components at cost";

    // The quantity rebuilds the lines whatever they were, and the price is total over quantity.
    EXPECT_TRUE(Enter(amount, QStringLiteral("4")));
    // Taken from the bill of materials times 4, 2 x 4 and 3 x 4. The total is then 8 x 2 + 12 x 5
    // = 76, and 76 over 4 gives the price of 19 again.
    EXPECT_EQ(LinesText(), QStringLiteral("M1x8 M2x12"));
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 76);
    EXPECT_EQ(Field(QStringLiteral("Price")), QStringLiteral("19"));
    EXPECT_TRUE(Enter(amount, QStringLiteral("0")));
    // A quantity of 0 would mean dividing by zero, so the price is expected to be 0 instead.
    EXPECT_EQ(Field(QStringLiteral("Price")), QStringLiteral("0"));

    // An unknown code offers the list; nothing chosen fills nothing and still moves on.
    EXPECT_TRUE(Enter(code, QStringLiteral("M")));
    EXPECT_EQ(windows, QStringList{QStringLiteral("M1,M2")});
    EXPECT_EQ(Field(QStringLiteral("CLName")), QStringLiteral("成品"));
    EXPECT_EQ(code->Text(), QStringLiteral("M"));
    // A goods without a bill of materials leaves the lines.
    popRow = 1;
    EXPECT_TRUE(Enter(code, QStringLiteral("M")));
    EXPECT_EQ(code->Text(), QStringLiteral("M1"));
    EXPECT_EQ(Field(QStringLiteral("CLName")), QStringLiteral("零件甲"));
    // M1 has no components, so nothing is rebuilt and the lines keep the amounts of 0 left by the
    // quantity typed before.
    EXPECT_EQ(LinesText(), QStringLiteral("M1x0 M2x0"));
}

// Runs the same seeded data through the probe, so the test reads printed lines and not the
// window's members.
class ProbeHeaderFieldsTest : public ProbeOn<HeaderFieldsTest> {};
DB_ENGINES(ProbeHeaderFieldsTest);

TEST_P(ProbeHeaderFieldsTest, OrderActionsTypeEnterAndAnswerTheList) {
    // The order of the arguments matters: the text is typed into the customer field first, and
    // then Enter is pressed there.
    const QStringList args{QStringLiteral("order"), QStringLiteral("41"), QStringLiteral("-"),
                           QStringLiteral("keys=Customer=南方"), QStringLiteral("enter=Customer")};
    {
        // Set for this block only. When it ends the answer is gone, which is what the second run
        // depends on.
        ScopedEnv answers{"LANXU_MSGBOX_ANSWERS", QStringLiteral("row=1")};
        const QStringList lines = Run(args);
        const QString all = lines.join(u'\n');
        EXPECT_TRUE(all.contains(QStringLiteral("\tchanged=1"))) << all.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("record\tC02\t南方商行\t\t\t1\t17\t"))) << all.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("field\tCustomer\t南方商行\tTrue"))) << all.toStdString();
        // Shows that the list really came up, and that the customer was not found without it.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QLatin1String("window\t")); }));
    }
    // Without the answer the list closes without a choice: the typed text stays, the change its typing made
    // with it (a closing asks about it).
    const QStringList lines = Run(args);
    // The field holds just the two characters typed; the full name would mean that a row had been
    // taken.
    EXPECT_TRUE(lines.contains(QStringLiteral("field\tCustomer\t南方\tTrue"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("keys=Customer=南方\tfocus=\tchanged=1")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("enter=Customer\tfocus=Customer\tchanged=1")))
        << lines.join(u'\n').toStdString();
}

// ---- data ----

class HeaderFieldsUpgrade : public DbTest {};
DB_ENGINES(HeaderFieldsUpgrade);

TEST_P(HeaderFieldsUpgrade, OlderPartnerTablesGetTheColumnsTheHeaderReads) {
    // The tables as an older account has them, with a number, a code and a name, and one customer
    // whose data has to survive the upgrade.
    Apply(QStringLiteral("CREATE TABLE Pub_Customer (ID LONG PRIMARY KEY, Code TEXT(50), Name TEXT(100) NOT NULL DEFAULT '');\n"
                         "CREATE TABLE Pub_Vender (ID LONG PRIMARY KEY, Code TEXT(50), Name TEXT(100) NOT NULL DEFAULT '');\n"),
          QStringLiteral("INSERT INTO Pub_Customer (ID, Code, Name) VALUES (1, 'C01', '甲');\n"));
    // Reads the schema file from the source tree and not a copy, so a change to it is tested at
    // once.
    QFile f(QStringLiteral(LANXU_SOURCE_DIR "/data/acct/24-voucherwindow.schema"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString block = QString::fromUtf8(f.readAll());
    // The block is found by its heading, so that heading has to stay in the schema file as it is
    // written here.
    block = block.mid(block.indexOf(QStringLiteral("-- ---- header fields")));
    // The old definitions go in front again, so that the text given to the upgrade has both tables
    // before the block that extends them.
    const QString tables = QStringLiteral("CREATE TABLE Pub_Customer (ID LONG PRIMARY KEY, Code TEXT(50), Name TEXT(100) NOT NULL DEFAULT '');\n"
                                          "CREATE TABLE Pub_Vender (ID LONG PRIMARY KEY, Code TEXT(50), Name TEXT(100) NOT NULL DEFAULT '');\n");
    QString err;
    ASSERT_TRUE(UpgradeSchemaText(db, tables + block, QString(), &err)) << err.toStdString();
    EXPECT_EQ(CStr(Scalar(QStringLiteral("SELECT Name FROM Pub_Customer WHERE ID = 1"))), QStringLiteral("甲"));
    // A customer from before the upgrade gets the rate 1, full price, without a row being edited.
    EXPECT_DOUBLE_EQ(Val(Scalar(QStringLiteral("SELECT YHAgio FROM Pub_Customer WHERE ID = 1"))), 1);
    // An update that names a missing column fails even when no row matches. That is why the same
    // check works for Pub_Vender, which has no rows here.
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("UPDATE Pub_Customer SET CorpAddress='a', CrmCust1='b', CrmCust2='c', CorpFax='d', "
                                          "HomeAddress='e'")));
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("UPDATE Pub_Vender SET HomeAddress='f'")));
}

} // namespace
