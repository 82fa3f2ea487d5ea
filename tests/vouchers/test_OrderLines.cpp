// Lines of the voucher window: goods handed in become priced lines, every cell edit is guarded and
// recomputed by line kind, and the voucher's totals follow the lines.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>

#include "app/clsUnit.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/GridSeams.h"
#include "hotel/clsHotel.h"
#include "support/ProbeFixture.h"
#include "vouchers/OrderLineRules.h"
#include "vouchers/OrderPopupMenu.h"
#include "vouchers/OrderWindowFixture.h"

namespace {

// Runs one table through OrderCellEditable. A clsMtl is passed for kind 1 alone; the other kinds
// get a null pointer, so their rules must answer without a line record.
TEST(OrderLineRules, CellsThatOpenByLineKindAndSavedState) {
    clsMtl fresh, saved, savedRoom;
    // IsSaved is what separates the two goods records: Price and CLCode open on the fresh one and
    // close on the saved one, while Amount, Agio, Remark, RateType and PDAmount stay open. Setting
    // MtlType to 2 on a saved line closes Amount as well but leaves Agio open.
    saved.IsSaved = savedRoom.IsSaved = true;
    savedRoom.MtlType = 2;
    struct Case {
        long kind;
        const clsMtl* mtl;
        const char* key;
        bool open, button;
    };
    // Read the rows in pairs. SumP is closed for kind 1 but open for kind 0, and Remark is open on
    // a saved goods line but closed for kind 3, so a key alone never decides the answer.
    const Case cases[] = {
        {1, &fresh, "Price", true, false},      {1, &fresh, "CLCode", true, false},
        {1, &fresh, "SumP", false, false},      {1, &fresh, "CLName", false, false},
        {1, &fresh, "FZUnit", false, false},    {1, &saved, "SumJF", false, false},
        {1, &saved, "Amount", true, false},     {1, &saved, "Agio", true, false},
        {1, &saved, "Remark", true, false},     {1, &saved, "RateType", true, false},
        {1, &saved, "Price", false, false},     {1, &saved, "CLCode", false, false},
        {1, &saved, "PDAmount", true, false},
        {1, &savedRoom, "Amount", false, false}, {1, &savedRoom, "Agio", true, false},
        {2, nullptr, "ID", true, false},        {3, nullptr, "Price", true, false},
        {3, nullptr, "HOURJF", true, false},    {3, nullptr, "Remark", false, false},
        {4, nullptr, "SubName", true, true},    {4, nullptr, "DebitMoney", true, false},
        {0, nullptr, "SumP", true, false},
    };
    for (const Case& c : cases) {
        // Starts from false in each round, so the true expected for SubName on kind 4 cannot carry
        // over into the next row.
        bool button = false;
        EXPECT_EQ(OrderCellEditable(c.kind, c.mtl, QString::fromLatin1(c.key), &button), c.open) << c.kind << c.key;
        EXPECT_EQ(button, c.button) << c.kind << c.key;
    }
}

// The number at the front of the text counts and the rest is dropped: "1,5" stops at the comma and
// gives 1, and "1e3" is read as an exponent and written out as 1000. Text with no leading number,
// the empty one included, becomes "0" rather than an empty string.
TEST(OrderLineRules, NumberFormOfTypedText) {
    const std::pair<const char*, const char*> cases[] = {
        {"3abc", "3"}, {"abc", "0"}, {"", "0"}, {"1,5", "1"}, {"30.01", "30.01"}, {"-1", "-1"}, {"1e3", "1000"}};
    for (const auto& [typed, shown] : cases) EXPECT_EQ(OrderNumberText(QString::fromUtf8(typed)), QString::fromUtf8(shown)) << typed;
}

// Fixture for the goods-line tests: it fills the catalogue with four goods and reaches grid lines
// by a number that starts at 1. The fee-line and probe fixtures further down build on it, so a
// change to this seed data reaches them too.
class OrderLinesTest : public OrderWindowTest {
protected:
    void SetUp() override {
        OrderWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here. Without the check the inserts below would run on a setup that never
        // finished.
        if (IsSkipped() || HasFatalFailure()) return;
        // Both settings are globals that single tests change. Starting from 0 gives each test the
        // plain sale price and no automatic quantity.
        DftPriceType = 0;
        AutoCalcCMtlAmount = 0;
        // G1 has a different figure in every price column, so an expected 6, 10, 11 or 12 tells at
        // once which column priced the line.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, Price1, Price2, AgioFlag) "
                            "Values (1, 'G1', '甲', '个', 6, 10, 11, 12, 1)"));
        // AgioFlag 0 marks goods that take no bill discount; the hotel test relies on G2 for this.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, AgioFlag) "
                            "Values (2, 'G2', '乙', '个', 4, 5, 0)"));
        // This code and the next share their first nine characters and differ in the tenth, which
        // the typed-code test needs. The cost of 24 per 箱 also divides evenly by 12 in the unit
        // test.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, AgioFlag) "
                            "Values (3, 'ABCDEFGHI1', '丙', '箱', 24, 30, 1)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, AgioFlag) "
                            "Values (4, 'ABCDEFGHI2', '丁', '个', 2, 3, 1)"));
    }
    void TearDown() override {
        // These globals outlive the window and the fixture, so a value left behind would change
        // prices or quantities in whichever test runs next. UnitDict is emptied for the same
        // reason.
        DftPriceType = 0;
        AutoCalcCMtlAmount = 0;
        UnitDict.clear();
        OrderWindowTest::TearDown();
    }
    // The catalogue row as a picker hands it.
    std::shared_ptr<clsMtl> Picked(const char* code, double amount = 0) {
        auto m = GetMtlByFieldEx(QString::fromLatin1(code), QStringLiteral("v_Pub_CJB"), QStringLiteral("Code"));
        // The record starts out at the sale price. InsertMtl prices the line anew, so on a
        // purchase voucher this value gives way to the cost price.
        m->SetOriginPrice(m->SalePrice);
        m->SetAmount(amount);
        return m;
    }
    // Asks the window for its grid on each call instead of keeping a pointer, because some tests
    // close the window and open another one.
    GridModel* G() { return w->grdPage->grid(); }
    int R(int n) { return G()->FixedRows() + n - 1; }
    // Hands back the record the row itself holds, not a copy. Tests use this to set fields such as
    // UnAmountExec on a line and have the next edit obey them.
    std::shared_ptr<clsMtl> Rec(int n) { return GetRowMtl(*G(), R(n)); }
    QString Cell(int n, const char* key) { return G()->TextMatrix(R(n), G()->ColIndex(QString::fromLatin1(key))); }
    // A user's edit: the editor opens (or is refused), the text is validated; false when refused.
    bool Edit(int n, const char* key, const QString& text) {
        GridModel* g = G();
        const int col = g->ColIndex(QString::fromLatin1(key));
        // An unknown column key, a row that cannot be reached and a cell that will not open all
        // give the same false, before any text is offered.
        if (col < 0 || !g->MoveTo(R(n), col) || !g->EditCell()) return false;
        if (g->CommitEdit(text)) return true;
        // A refused text leaves the editor open, so it is cancelled here. That puts the cell back
        // to its old value and lets the next Edit start cleanly.
        g->CancelEdit();
        return false;
    }
};

// Type 41 is out-going and priced by policy: 0 takes SalePrice 10, 1 takes Price1 11 and 2 takes
// Price2 12. Policy 3 finds no earlier sale and the unknown 7 has no column, so both fall back to
// 10. Type 31 is in-coming and takes CostPrice whatever the policy says.
TEST_P(OrderLinesTest, InsertedGoodsArePricedBySideAndPolicy) {
    struct Case {
        long type, policy;
        const char* code;
        double origin, agio;
    };
    const Case cases[] = {
        {41, 0, "G1", 10, 1}, {41, 1, "G1", 11, 1}, {41, 2, "G1", 12, 1}, {41, 3, "G1", 10, 1},
        {41, 7, "G1", 10, 1}, {31, 2, "G1", 6, 1},  {31, 0, "G2", 4, 1},
    };
    for (const Case& c : cases) {
        // The policy is set before the window opens and the goods go in, as the price is fixed
        // during the insert.
        DftPriceType = c.policy;
        Open(QString(), c.type);
        auto m = Picked(c.code, 2);
        // A discount of 0.5 is put on the picked record so that the expected 1 proves the insert
        // resets it.
        m->SetAgio(0.5);
        w->InsertMtl(m.get(), true);
        ASSERT_EQ(Lines(), 1) << c.type << " " << c.policy;
        auto line = Rec(1);
        ASSERT_TRUE(line);
        EXPECT_NE(line.get(), m.get()) << "a copy becomes the line";
        // -1 is the ID of a line that has no stored row yet, whatever ID the catalogue record
        // carried.
        EXPECT_EQ(line->ID, -1);
        EXPECT_DOUBLE_EQ(line->OriginPrice(), c.origin) << c.type << " " << c.policy;
        EXPECT_DOUBLE_EQ(line->Agio(), c.agio) << "outside hotel mode a line starts without discount";
        EXPECT_EQ(Cell(1, "CLCode"), QString::fromLatin1(c.code));
        // SumP is price times the quantity of 2, so an origin price of 11 must show as 22.
        EXPECT_EQ(Cell(1, "SumP"), CStr(QVariant(c.origin * 2)));
        EXPECT_TRUE(w->mbChanged) << "a line added is a change, whoever adds it";
        w->close();
    }
}

// Policy 3 looks up what this customer last paid. The lookup has to match on goods and unit, and
// falls back to the sale price when nothing matches.
TEST_P(OrderLinesTest, PolicyThreeTakesTheCustomersLastSaleInTheSameUnit) {
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Customer, BillDate) Values (1, 41, 'CK1', '甲客户', '2024-05-01')"));
    // The earlier sale is in 箱 while G1 is kept in 个, so its 99 must not be used and the line gets
    // the sale price of 10.
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Unit, Amount, Price, CJPrice, IOType) "
                        "Values (11, 'CK1', 'G1', '箱', 1, 99, 99, -1)"));
    DftPriceType = 3;
    Open(QString(), 41);
    // The customer must be known before the insert, because the price lookup happens there and not
    // afterwards.
    w->mcOrder->Customer = QStringLiteral("甲客户");
    w->InsertMtl(Picked("G1").get(), true);
    EXPECT_DOUBLE_EQ(Rec(1)->OriginPrice(), 10) << "a sale in another unit does not price the line";
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Unit, Amount, Price, CJPrice, IOType) "
                        "Values (12, 'CK1', 'G1', '个', 1, 8.5, 8.5, -1)"));
    // Same goods, customer and policy as before; the new sale row in 个 is the one difference, and
    // it moves the price from 10 to 8.5.
    w->InsertMtl(Picked("G1").get(), true);
    EXPECT_DOUBLE_EQ(Rec(2)->OriginPrice(), 8.5);
}

// The second argument of InsertMtl decides about duplicates: with false, goods already in a line
// are ignored, and with true they are added once more.
TEST_P(OrderLinesTest, WherePickedAndTypedGoodsLand) {
    Open(QString(), 31);
    w->InsertMtl(Picked("G1").get(), false);
    ASSERT_EQ(Lines(), 1) << "an empty grid takes it in its first data row";
    w->InsertMtl(Picked("G1").get(), false);
    EXPECT_EQ(Lines(), 1) << "a picker's goods already in a line adds nothing";
    w->InsertMtl(Picked("G1").get(), true);
    EXPECT_EQ(Lines(), 2) << "the window's own entry adds it again";
    w->InsertMtl(Picked("G2").get(), true);
    G()->SetRow(R(3));
    w->InsertMtl(Picked("ABCDEFGHI1").get(), false);
    ASSERT_EQ(Lines(), 4);
    EXPECT_EQ(Rec(3)->Code, QStringLiteral("ABCDEFGHI1"));
    EXPECT_EQ(Rec(4)->Code, QStringLiteral("G2"));
    EXPECT_EQ(Cell(4, "ID"), QStringLiteral("-1"));
    G()->SetRow(R(1));
    w->InsertMtl(Picked("G2").get(), true);
    ASSERT_EQ(Lines(), 5);
    EXPECT_EQ(Rec(2)->Code, QStringLiteral("G2"));
    // Column 0 holds the line number. Inserting in the middle moves later lines down, so they all
    // have to be renumbered, not just the new one.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(G()->TextMatrix(R(n), 0), QString::number(n)) << "line numbers follow their places";
}

// In hotel mode the discount of a new line comes from the bill in mcHotel. Both mbHotel and
// mcHotel must be set before the insert.
TEST_P(OrderLinesTest, HotelBillDiscountAndRoomLines) {
    Open(QString(), 41);
    w->mbHotel = true;
    w->mcHotel = std::make_shared<clsHotel>();
    // Taken literally, a factor of 0 would make the goods free, so it is read as no discount.
    w->mcHotel->Agio = 0;
    w->InsertMtl(Picked("G1").get(), true);
    EXPECT_DOUBLE_EQ(Rec(1)->Agio(), 1) << "a bill discount of 0 counts as 1";
    w->mcHotel->Agio = 0.8;
    w->InsertMtl(Picked("G1").get(), true);
    EXPECT_DOUBLE_EQ(Rec(2)->Agio(), 0.8);
    auto room = Picked("G2");
    // G2 has AgioFlag 0, yet IsRoom makes the line discountable: it gets the bill's 0.8 and its
    // flag turns to 1.
    room->IsRoom = 1;
    w->InsertMtl(room.get(), true);
    EXPECT_DOUBLE_EQ(Rec(3)->Agio(), 0.8) << "a room is discounted whatever its goods row says";
    EXPECT_EQ(Rec(3)->AgioFlag, 1);
    // The same goods without IsRoom keep their own AgioFlag of 0, so the bill's 0.8 is not applied
    // and the factor stays 1.
    w->InsertMtl(Picked("G2").get(), true);
    EXPECT_DOUBLE_EQ(Rec(4)->Agio(), 1);
}

TEST_P(OrderLinesTest, ReplaceAndHeaderGoods) {
    Open(QString(), 41);
    // The grid has no data line and the current row is 0, so ReplaceMtl must show its message and
    // must not add a line instead.
    G()->SetRow(0);
    w->ReplaceMtl(Picked("G1").get());
    EXPECT_EQ(Lines(), 0);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().back().text, QStringLiteral("没有可供替换的行！"));
    w->InsertMtl(Picked("G1").get(), true);
    auto picked = Picked("G2", 3);
    // Replacing keeps the ID of the record handed in, unlike InsertMtl, which sets -1. The 2 makes
    // that difference visible.
    picked->ID = 2;
    w->ReplaceMtl(picked.get());
    ASSERT_EQ(Lines(), 1);
    EXPECT_EQ(Rec(1)->Code, QStringLiteral("G2"));
    EXPECT_EQ(Rec(1)->ID, 2) << "the picked item's ID stays";
    EXPECT_DOUBLE_EQ(Rec(1)->OriginPrice(), 5) << "out-going: the sale price";

    // SetMtl fills the voucher's header goods, not a line. The quantity of 0 handed in becomes 1
    // there.
    auto header = Picked("G2", 0);
    w->SetMtl(header.get());
    ASSERT_TRUE(w->mcMtl);
    EXPECT_EQ(w->mcMtl->Code, QStringLiteral("G2"));
    EXPECT_DOUBLE_EQ(w->mcMtl->Amount(), 1);
    EXPECT_EQ(Lines(), 1) << "goods without components keep the lines";
    // A mark of 1 sends the next SetMtl into the two text boxes instead of mcMtl. It works once:
    // the call sets the mark back to 0, so a later pick reaches the header again.
    w->mlngBrowMark = 1;
    w->SetMtl(Picked("G1").get());
    EXPECT_EQ(w->txtCLCode->text(), QStringLiteral("G1"));
    EXPECT_EQ(w->txtCLName->text(), QStringLiteral("甲"));
    EXPECT_EQ(w->mlngBrowMark, 0);
    EXPECT_EQ(w->mcMtl->Code, QStringLiteral("G2")) << "the browse pick only fills the frame";
}

// The edits run one after another on the same line, so each row's expected figures include the
// edits before it. The line starts with quantity 2 at a cost of 6.
TEST_P(OrderLinesTest, GoodsCellRulesOnAPurchaseVoucher) {
    Open(QString(), 31);
    w->InsertMtl(Picked("G1", 2).get(), true);
    struct Case {
        const char* key;
        const char* typed;
        const char* shown; // the cell afterwards
        double amount, origin, cost;
    };
    // Quantity 3 leaves the price at 6. Typing 7 as the deal price moves origin and cost to 7, and
    // typing 5 as the cost pulls the origin down to 5, so the line ends at 3 × 5 = 15.
    const Case cases[] = {
        {"Amount", "3", "3", 3, 6, 6},
        {"Cess", "0", "0", 3, 6, 6},
        // In-coming: the cost follows the deal price; a typed price is the line's own, undiscounted.
        {"CJPrice", "7", "7", 3, 7, 7},
        {"Remark", "  备注 ", "备注", 3, 7, 7},
        {"CostPrice", "5", "5", 3, 5, 5}, // and the list price follows the cost
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Edit(1, c.key, QString::fromUtf8(c.typed))) << c.key;
        EXPECT_EQ(Cell(1, c.key), QString::fromUtf8(c.shown)) << c.key;
        auto m = Rec(1);
        EXPECT_DOUBLE_EQ(m->Amount(), c.amount) << c.key;
        EXPECT_DOUBLE_EQ(m->OriginPrice(), c.origin) << c.key;
        EXPECT_DOUBLE_EQ(m->CostPrice, c.cost) << c.key;
        // Each edit must leave the line marked as not saved, since that mark also decides which
        // cells stay open.
        EXPECT_FALSE(m->IsSaved);
    }
    EXPECT_DOUBLE_EQ(Rec(1)->CJPrice(), 5) << "the typed price made no discount to carry";
    EXPECT_EQ(Cell(1, "SumP"), QStringLiteral("15"));
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("15"));
    EXPECT_TRUE(w->mbChanged);
    // The flag is cleared first, since the edits above have set it. Typing 3 over 3 is accepted,
    // so Edit returns true, yet it must not mark the voucher as changed.
    w->mbChanged = false;
    ASSERT_TRUE(Edit(1, "Amount", QStringLiteral("3")));
    EXPECT_FALSE(w->mbChanged) << "the same text again changes nothing";
    EXPECT_FALSE(Edit(1, "SumP", QStringLiteral("1"))) << "computed cells never open";
    // What is no plain number is refused where it was typed; the cell keeps its value.
    for (const char* key : {"Amount", "Cess"}) {
        const QString before = Cell(1, key);
        // The leading 3 is not taken over here, although OrderNumberText would read it as "3"; the
        // cell refuses the text as a whole.
        EXPECT_FALSE(Edit(1, key, QStringLiteral("3abc"))) << key;
        EXPECT_EQ(Cell(1, key), before) << key;
    }
}

// Going out, a typed deal price leaves CostPrice alone, the opposite of the purchase voucher. A
// quantity above the referenced order's open amount needs a yes from the user.
TEST_P(OrderLinesTest, ASalesVoucherKeepsTheCostAndAsksAboveTheOpenQuantity) {
    Open(QString(), 41);
    w->InsertMtl(Picked("G1", 2).get(), true);
    ASSERT_TRUE(Edit(1, "CJPrice", QStringLiteral("7")));
    EXPECT_DOUBLE_EQ(Rec(1)->CostPrice, 6) << "out-going: the cost stays";
    // RelBillCode is still empty, so there is no open amount to compare with and 50 passes without
    // a message.
    ASSERT_TRUE(Edit(1, "Amount", QStringLiteral("50"))) << "no reference, no question";
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    // Written straight into the line's own record, which is where the next Amount edit finds the
    // reference and its open amount of 5.
    Rec(1)->RelBillCode = QStringLiteral("DD1");
    Rec(1)->UnAmountExec = 5;
    // The answers are used up in order: the first try of 6 meets No and is refused, the second
    // meets Yes and goes through.
    MsgBoxSeam::Script({QStringLiteral("No"), QStringLiteral("Yes")});
    EXPECT_FALSE(Edit(1, "Amount", QStringLiteral("6")));
    // After No the record still holds 50, so a refused quantity must not be written before the
    // question is answered.
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 50);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().back().text, QStringLiteral("您输入的出库数量[6]已超出该订单的未执行数量[5]您确认保存吗？"));
    EXPECT_TRUE(Edit(1, "Amount", QStringLiteral("6")));
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 6);
}

TEST_P(OrderLinesTest, AStoredLineOpensPricesOnlyAfterAnEdit) {
    StoreIOCK(1, 31, QStringLiteral("SH001"),
              QStringLiteral(", '甲供应商', '', '一号库', '', 'Admin', '2024-05-02 00:00:00', 20, 0, 0, 0, 0"),
              {{"G1", 2, 10, 1, 0}});
    Open(QStringLiteral("SH001"), 31);
    ASSERT_EQ(Lines(), 1);
    ASSERT_TRUE(Rec(1)->IsSaved);
    // Price and CLCode have to be tried before the Amount edit below, because that edit clears
    // IsSaved and opens them.
    EXPECT_FALSE(Edit(1, "Price", QStringLiteral("9")));
    EXPECT_FALSE(Edit(1, "CLCode", QStringLiteral("G2")));
    // Amount stays open on a saved line. The edit clears IsSaved and sets EditFlag to 1, which
    // marks a stored line as changed.
    ASSERT_TRUE(Edit(1, "Amount", QStringLiteral("4")));
    EXPECT_FALSE(Rec(1)->IsSaved);
    EXPECT_EQ(Rec(1)->EditFlag, 1) << "edited while the stored voucher is open";
    EXPECT_TRUE(Edit(1, "Price", QStringLiteral("9")));
    // 4 × 9 = 36 must arrive in the line's cell, in the window's total field and in the order
    // object alike.
    EXPECT_EQ(Cell(1, "SumP"), QStringLiteral("36"));
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("36"));
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 36);
}

TEST_P(OrderLinesTest, TypedGoodsCodes) {
    Open(QString(), 41);
    w->InsertMtl(Picked("ABCDEFGHI1", 5).get(), true);
    // The whole code counts: one sharing its first nine characters is another goods item.
    ASSERT_TRUE(Edit(1, "CLCode", QStringLiteral("ABCDEFGHI2")));
    EXPECT_EQ(Rec(1)->Code, QStringLiteral("ABCDEFGHI2"));
    // A typed code swaps the goods and starts the line afresh: the quantity of 5 falls back to 1
    // and the price becomes the new goods' sale price of 3.
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 1);
    EXPECT_DOUBLE_EQ(Rec(1)->OriginPrice(), 3);
    EXPECT_EQ(Cell(1, "CLName"), QStringLiteral("丁"));
    // An unknown code whose list the user leaves empties the code and leaves the rest.
    const auto runModal = GridSeams::RunModal;
    GridSeams::RunModal = [](QDialog*) { return 0; };
    const bool picked = Edit(1, "CLCode", QStringLiteral("G'; Drop Table Pub_CJB; --"));
    // Put back right after the edit, before the result is checked, so that no later step or test
    // runs with the replaced dialog call.
    GridSeams::RunModal = runModal;
    // The edit counts as accepted although nothing was found: the code is emptied, and the old
    // goods name stays in its cell.
    EXPECT_TRUE(picked);
    EXPECT_EQ(Cell(1, "CLCode"), QString());
    EXPECT_EQ(Rec(1)->Code, QString());
    EXPECT_EQ(Cell(1, "CLName"), QStringLiteral("丁"));
    EXPECT_TRUE(IsExistMtlCode(QStringLiteral("G1"))) << "the typed code reached SQL bound";
    // The empty line the Enter walk adds after the last takes a typed code.
    ASSERT_TRUE(Edit(1, "CLCode", QStringLiteral("G2")));
    // Enter on the Amount cell of the last line adds an empty line with a record of its own, so a
    // code can be typed there directly.
    G()->MoveTo(R(1), G()->ColIndex(QStringLiteral("Amount")));
    GridKeyEnter(G(), 0);
    ASSERT_EQ(Lines(), 2);
    ASSERT_TRUE(Rec(2));
    ASSERT_TRUE(Edit(2, "CLCode", QStringLiteral("G1")));
    EXPECT_EQ(Rec(2)->Code, QStringLiteral("G1"));
    EXPECT_EQ(Cell(2, "SumP"), QStringLiteral("10"));
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("15"));
}

TEST_P(OrderLinesTest, UnitChangesAndTheCustomQuantity) {
    // One 箱 is worth 12 个, and both share the base unit 个. 米 is its own base, so no factor leads
    // from 个 to 米.
    UnitDict.insert(UnitKey(QStringLiteral("箱")), clsUnit{1, QStringLiteral("个"), 12, QStringLiteral("箱"), false});
    UnitDict.insert(UnitKey(QStringLiteral("个")), clsUnit{2, QStringLiteral("个"), 1, QStringLiteral("个"), true});
    UnitDict.insert(UnitKey(QStringLiteral("米")), clsUnit{3, QStringLiteral("米"), 1, QStringLiteral("米"), true});
    Open(QString(), 31);
    w->InsertMtl(Picked("ABCDEFGHI1", 2).get(), true);
    ASSERT_TRUE(Edit(1, "Unit", QStringLiteral("个")));
    // 2 箱 × 12 gives 24 个, and the cost of 24 per 箱 divided by 12 gives 2 each, so the line's
    // amount stays 48.
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 24);
    EXPECT_DOUBLE_EQ(Rec(1)->OriginPrice(), 2);
    // Units without a common base raise a question. No keeps 个, while Yes changes the unit's name
    // and leaves the quantity of 24 unconverted.
    MsgBoxSeam::Script({QStringLiteral("No"), QStringLiteral("Yes")});
    EXPECT_FALSE(Edit(1, "Unit", QStringLiteral("米")));
    EXPECT_EQ(Rec(1)->Unit, QStringLiteral("个"));
    ASSERT_TRUE(Edit(1, "Unit", QStringLiteral("米")));
    EXPECT_EQ(Rec(1)->Unit, QStringLiteral("米"));
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 24);
    EXPECT_EQ(MsgBoxSeam::Log().back().text,
              QStringLiteral("不支持单位个 到 米换算，确信要更改吗？\r\r 您可以到系统设置中设置单位换算规则！"));
    // With this switch on, an edit of a custom text recalculates the quantity: 3 in CusText1 and 7
    // typed into CusText2 replace the 24 by 5.
    AutoCalcCMtlAmount = 1;
    Rec(1)->CusText1 = QStringLiteral("3");
    ASSERT_TRUE(Edit(1, "CusText2", QStringLiteral("7")));
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 5);
}

TEST_P(OrderLinesTest, TotalsAreSumsOfRoundedLineAmounts) {
    Open(QString(), 31);
    for (double price : {10.006, 20.004}) {
        auto m = Picked("G1", 1);
        // A purchase line is priced from CostPrice, so the test price has to go there; an origin
        // price set here would be overwritten by the insert.
        m->CostPrice = price;
        w->InsertMtl(m.get(), true);
    }
    w->CalcOrderMtlPrice();
    // The lines of 10.006 and 20.004 round to 10.01 and 20.00, which add up to 30.01. The order
    // object, the total field and the footer grid must all show that figure.
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 30.01);
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalSumHK, 30.01) << "before tax equals the total without tax";
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("30.01"));
    EXPECT_EQ(w->grdSum->grid()->TextMatrix(0, w->grdSum->grid()->ColIndex(QStringLiteral("SumP"))), QStringLiteral("30.01"));
}

// On a stocktake voucher PDAmount is what was counted, QMAmount is what the books hold, and Amount
// is the difference between them.
TEST_P(OrderLinesTest, StocktakeCountsTheQuantityHandedIn) {
    StoreIOCK(1, 31, QStringLiteral("SH001"),
              QStringLiteral(", '甲供应商', '', '一号库', '', 'Admin', '2024-05-02 00:00:00', 0, 1, 0, 0, 0"),
              {{"G1", 7, 6, 1, 0}});
    // The book quantity belongs to a store, so the stored line needs the name of the store that is
    // chosen on the stocktake below.
    Exec(QStringLiteral("Update JXC_IOCKCJB Set CKName = '一号库'"));
    Open(QString(), 56);
    // The store is chosen before the inserts, because the book quantity is looked up while a line
    // goes in.
    w->mCtrlItems->GetItem(QStringLiteral("InCK"))->SetText(QStringLiteral("一号库"));
    w->InsertMtl(Picked("G1", 0).get(), true);
    w->InsertMtl(Picked("G1", 10).get(), true);
    // A quantity of 0 handed in means no count was given, so the book's 7 is taken as the count
    // and the difference is 0. With 10 handed in the difference is 10 - 7 = 3.
    const std::tuple<int, double, double, double> want[] = {{1, 7, 7, 0}, {2, 10, 7, 3}};
    for (const auto& [n, counted, book, diff] : want) {
        EXPECT_DOUBLE_EQ(Rec(n)->PDAmount, counted) << n;
        EXPECT_DOUBLE_EQ(Rec(n)->QMAmount, book) << n;
        EXPECT_DOUBLE_EQ(Rec(n)->Amount(), diff) << n;
    }
}

// When a quantity in the side grid changes, the rows with the same CLCode are added up and the sum
// becomes the quantity of that goods' line.
TEST_P(OrderLinesTest, CodeRowsOfTheSideGridCountTheLineQuantity) {
    Open(QString(), 31);
    w->InsertMtl(Picked("G2", 9).get(), true);
    w->InsertMtl(Picked("G1", 9).get(), true);
    // The lines added are a change; what the side grid's edit does is looked at alone.
    w->mbChanged = false;
    GridModel* d = w->grdDetail->grid();
    d->SetEditable(gedKbdMouse);
    // The test lays out the columns itself. They are found by their keys, so CLCode and Amount are
    // the names that matter.
    d->SetCols(3);
    d->SetColKey(1, QStringLiteral("CLCode"));
    d->SetColKey(2, QStringLiteral("Amount"));
    // Cells are separated by tabs, and the leading tab leaves column 0 empty so that the code
    // lands in column 1.
    for (const char* row : {"\tG1\t1", "\tG1\t2", "\tG2\t4"}) d->AddItem(QString::fromUtf8(row));
    const int second = d->FixedRows() + 1;
    ASSERT_TRUE(d->MoveTo(second, 2) && d->EditCell());
    // This grid takes the number at the front and drops the rest, while the Amount cell of the
    // main grid refuses such text.
    ASSERT_TRUE(d->CommitEdit(QStringLiteral("5个")));
    EXPECT_EQ(d->TextMatrix(second, 2), QStringLiteral("5"));
    // The two G1 rows now hold 1 and 5, so the line's 9 becomes 6, and 6 × the cost of 6 gives a
    // SumP of 36.
    EXPECT_DOUBLE_EQ(Rec(2)->Amount(), 6);
    EXPECT_EQ(Cell(2, "SumP"), QStringLiteral("36"));
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 9) << "another goods' line keeps its quantity";
    EXPECT_FALSE(w->mbChanged);
}

// A fee voucher (payment, kind 71) with its fee lines made in memory.
class OrderFeeLinesTest : public OrderLinesTest {
protected:
    // Adds one fee line with its open amount and the amount settled now. The figures go into the
    // cells and into the record alike, since tests and window code may look at either.
    void AddFee(const char* rel, double open, double now) {
        GridModel* g = G();
        const int r = g->AddItem();
        auto fee = std::make_shared<clsFee>();
        fee->RelBillCode = QString::fromLatin1(rel);
        fee->WSFMoney = open;
        fee->BCSFMoney = now;
        g->SetTextMatrix(r, g->ColIndex(QStringLiteral("RelBillCode")), fee->RelBillCode);
        g->SetTextMatrix(r, g->ColIndex(QStringLiteral("WSFMoney")), CStr(QVariant(open)));
        g->SetTextMatrix(r, g->ColIndex(QStringLiteral("BCSFMoney")), CStr(QVariant(now)));
        // The row shares ownership of the record, so it lives on after this function ends, and
        // GetRowFee hands out the same object.
        g->SetRowData(r, QVariant::fromValue(fee));
    }
    void SetField(const char* name, const QString& text) {
        ControlItem* item = w->mCtrlItems->GetItem(QString::fromLatin1(name));
        // A failed ASSERT leaves just this helper: it protects the SetText call from a null item,
        // but the calling test goes on.
        ASSERT_TRUE(item) << name;
        item->SetText(text);
    }
};

// A settlement's footer follows what its lines settle when a line goes.
TEST_P(OrderFeeLinesTest, TheFooterFollowsADeletedLine) {
    Open(QString(), 71);
    AddFee("CG1", 300, 100);
    AddFee("CG2", 80, 50);
    w->CalcOrderFeePrice(QString());
    GridModel* foot = w->grdSum->grid();
    const int col = G()->ColIndex(QStringLiteral("BCSFMoney"));
    // A key the layout lacks gives a negative index, which would make the footer reads below
    // meaningless.
    ASSERT_GT(col, 0);
    EXPECT_EQ(Val(foot->TextMatrix(foot->Rows() - 1, col)), 150);
    // The line is made both current and selected before the delete is called.
    G()->SetRow(R(1));
    G()->SetIsSelected(R(1), true);
    // Clearing the log makes the delete question its first entry, which is the one read below.
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    // The argument 4 asks for a delete; the scripted Yes answers the question it raises.
    w->ProcAddDelFee(4);
    ASSERT_EQ(G()->Rows() - G()->FixedRows(), 1);
    // The question names the line as it is read, not as tab-separated cells.
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    const QString question = MsgBoxSeam::Log().front().text;
    EXPECT_FALSE(question.contains(u'\t')) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("CG1")) && question.contains(QStringLiteral("：300")) &&
                !question.contains(QStringLiteral("CG2")))
        << question.toStdString();
    // 150 less the deleted line's 100 leaves 50, so the footer is recalculated by the delete
    // itself without a further call.
    EXPECT_EQ(Val(foot->TextMatrix(foot->Rows() - 1, col)), 50);
}

TEST_P(OrderFeeLinesTest, AmountsSettledNowAndTheVoucherTotals) {
    Open(QString(), 71);
    ASSERT_EQ(w->mlngPropType, 2);
    AddFee("CG1", 300, 100);
    AddFee("", 0, 50);
    w->CalcOrderFeePrice(QString());
    // 100 + 50 = 150, and without a reduction the three totals are equal.
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalSumHK, 150);
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 150);
    EXPECT_DOUBLE_EQ(w->mcOrder->RealSFMoney, 150);
    EXPECT_EQ(Field(QStringLiteral("YHMoney")), QStringLiteral("0"));
    // The argument names the field that was changed. A reduction of 20 brings the total from 150
    // to 130.
    SetField("YHMoney", QStringLiteral("20"));
    w->CalcOrderFeePrice(QStringLiteral("YHMoney"));
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 130);
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("130"));
    w->mcOrder->Agio = 0.9;
    // A third line brings the settled amounts to 100 + 50 + 50 = 200, and the expected total is
    // 180.
    AddFee("", 0, 50);
    w->CalcOrderFeePrice(QStringLiteral("agio"));
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 180);
    EXPECT_EQ(Field(QStringLiteral("RealSFMoney")), QStringLiteral("180"));

    // One cent above the open 300 is refused and exactly 300 is accepted, so the limit itself is
    // allowed.
    EXPECT_FALSE(Edit(1, "BCSFMoney", QStringLiteral("300.01")));
    EXPECT_EQ(MsgBoxSeam::Log().back().text, QStringLiteral("本次收付金额不能大于未收付的金额（单据CG1现在未收付300）"));
    ASSERT_TRUE(Edit(1, "BCSFMoney", QStringLiteral("300")));
    ASSERT_TRUE(Edit(2, "BCSFMoney", QStringLiteral("999")));
    EXPECT_DOUBLE_EQ(GetRowFee(*G(), R(2))->BCSFMoney, 999) << "no referenced voucher, no limit";
    EXPECT_FALSE(Edit(2, "BCSFMoney", QStringLiteral("abc"))) << "no number: refused where typed";
    ASSERT_TRUE(Edit(2, "BCSFMoney", QStringLiteral("0")));
    EXPECT_EQ(Cell(2, "BCSFMoney"), QStringLiteral("0"));
    // Committing a BCSFMoney edit recalculates the voucher by itself, and the 0.9 set earlier no
    // longer counts.
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 350) << "300 + 0 + 50, discount reset";
    ASSERT_TRUE(Edit(1, "WSFMoney", QStringLiteral("1")));
    // Typing into WSFMoney changes the text shown but not the record, which keeps its open amount
    // of 300.
    EXPECT_DOUBLE_EQ(GetRowFee(*G(), R(1))->WSFMoney, 300) << "only the cell takes it";
    EXPECT_TRUE(w->mbChanged);
}

// A sale's number typed into a receipt line brings the sale's figures as the reference button does, so the
// receipt settles that sale; a number the customer has no sale under is refused where typed.
TEST_P(OrderFeeLinesTest, ATypedVoucherNumberBringsItsFigures) {
    // The open amount comes from the sale's own columns: a total of 60 less 10 and less 20 leaves
    // 30.
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Customer, BillDate, TotalPrice, YSFMoney, YTMoney, YUSFK) "
                        "Values (1, 41, 'XS9', '甲客户', '2024-05-01', 60, 10, 20, 0)"));
    Open(QString(), 81);
    // The number is looked up among this customer's sales, so the customer has to be set before a
    // number is typed.
    w->mcOrder->Customer = QStringLiteral("甲客户");
    AddFee("", 0, 0);
    EXPECT_FALSE(Edit(1, "RelBillCode", QStringLiteral("XS8")));
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_EQ(MsgBoxSeam::Log().back().text, QStringLiteral("单据编号[XS8]不存在，请重新输入！"));
    ASSERT_TRUE(Edit(1, "RelBillCode", QStringLiteral("XS9")));
    std::shared_ptr<clsFee> fee = GetRowFee(*G(), R(1));
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->RelBillCode, QStringLiteral("XS9"));
    EXPECT_EQ(fee->RelOrderType, 41);
    EXPECT_DOUBLE_EQ(fee->WSFMoney, 30);
    EXPECT_EQ(Val(Cell(1, "RelTotalPrice")), 60);
    EXPECT_FALSE(Edit(1, "BCSFMoney", QStringLiteral("30.01"))) << "no more than is open";
    ASSERT_TRUE(Edit(1, "BCSFMoney", QStringLiteral("30")));
    // The number still exists but no longer belongs to the customer on the receipt, so it is
    // refused just like an unknown one.
    w->mcOrder->Customer = QStringLiteral("乙客户");
    EXPECT_FALSE(Edit(1, "RelBillCode", QStringLiteral("XS9"))) << "another customer's sale";
}

// A receipt edited after later receipts settled the rest of its sale may raise its line only to what is
// open now: the sale's settled amount never passes its total, and what this receipt held is free again.
TEST_P(OrderFeeLinesTest, AnEditedReceiptSettlesNoMoreThanIsOpenNow) {
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, InOutType, Code, CustomerCode, Customer, BillDate, TotalPrice, "
                        "YSFMoney, YTMoney, YUSFK) Values (1, 41, -1, 'XS9', 'K9', '甲客户', '2024-05-01', 100, 0, 0, 0)"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (9, 'K9', '甲客户')"));
    // Reads the settled amount from the database at each call, so it shows what the saves have
    // really written.
    const auto settled = [&] { return Val(Scalar(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code='XS9'"))); };
    // Makes, saves and closes one receipt for the sale, and returns its number so that the test
    // can open it again.
    const auto receipt = [&](const char* amount) {
        Open(QString(), 81);
        w->mcOrder->Customer = QStringLiteral("甲客户");
        SetField("Customer", QStringLiteral("甲客户"));
        AddFee("", 0, 0);
        EXPECT_TRUE(Edit(1, "RelBillCode", QStringLiteral("XS9")));
        EXPECT_TRUE(Edit(1, "BCSFMoney", QString::fromLatin1(amount)));
        // The message is built only when the save fails. With an empty log the index is -1, for
        // which value() gives an empty entry instead of failing.
        EXPECT_TRUE(w->ProcSaveOrder(false)) << MsgBoxSeam::Log().value(MsgBoxSeam::Log().size() - 1).text.toStdString();
        // Taken after the save, as the receipt was opened without a number, and before the window
        // is closed.
        const QString code = w->mcOrder->Code;
        w->close();
        return code;
    };
    // The receipts of 30 and 70 together settle the whole sale of 100. The first one is then
    // opened again, when nothing beyond its own 30 is free.
    const QString first = receipt("30");
    receipt("70");
    ASSERT_EQ(settled(), 100);
    Open(first, 81);
    ASSERT_EQ(Cell(1, "RelBillCode"), QStringLiteral("XS9"));
    MsgBoxSeam::ClearLog();
    // 100 less the 70 of the other receipt leaves 30, so 50 is too much.
    EXPECT_FALSE(Edit(1, "BCSFMoney", QStringLiteral("50"))) << "only its own 30 is open to it";
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    // The box says what is open now, which the line's stored 未收付 does not.
    EXPECT_EQ(MsgBoxSeam::Log().back().text, QStringLiteral("本次收付金额不能大于未收付的金额（单据XS9现在未收付30）"));
    ASSERT_TRUE(Edit(1, "BCSFMoney", QStringLiteral("20")));
    // A second line of the same sale shares what is open with the first.
    AddFee("", 0, 0);
    ASSERT_TRUE(Edit(2, "RelBillCode", QStringLiteral("XS9")));
    EXPECT_FALSE(Edit(2, "BCSFMoney", QStringLiteral("10.01")));
    ASSERT_TRUE(Edit(2, "BCSFMoney", QStringLiteral("10")));
    ASSERT_TRUE(w->ProcSaveOrder(false));
    // 70 from the other receipt plus 20 and 10 from this one. The save must give back the old 30
    // before it books the new lines, or the sum would pass 100.
    EXPECT_EQ(settled(), 100);
}

// The right button on a shipped receipt's lines offers the fee menu: its 增加 makes a fee line that a sale's
// number and an amount fill, 查找 picks related vouchers, and 删除 takes only its line off the total.
TEST_P(OrderFeeLinesTest, TheReceiptsLineMenuWorksOnFeeLines) {
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Customer, BillDate, TotalPrice, YSFMoney, YTMoney, YUSFK) "
                        "Values (1, 41, 'XS9', '甲客户', '2024-05-01', 60, 10, 20, 0)"));
    // Each of these voucher types must give its line grid popup kind 1, with the same four entries
    // in the same order.
    for (long type : {62L, 71L, 81L, 2451L, 6003L}) {
        Open(QString(), type);
        const long kind = w->PopupKindOf(w->grdPage);
        EXPECT_EQ(kind, 1) << type;
        QStringList menu;
        for (const PopupEntry& e : w->PopupEntriesFor(kind)) menu << QString::number(e.id) + u':' + e.caption;
        EXPECT_EQ(menu.join(u' '), QStringLiteral("11:增加 12:删除 13:查找 1261:显示隐藏列")) << type;
        w->close();
    }
    Open(QString(), 81);
    w->mcOrder->Customer = QStringLiteral("甲客户");
    // Opens the popup and triggers the entry with this caption, as a click would. Returning after
    // the first match keeps one choice from firing twice.
    auto choose = [&](const QString& caption) {
        w->ShowPopupMenu(w->PopupKindOf(w->grdPage));
        ASSERT_TRUE(w->CmdBars);
        for (QMenu* m : w->findChildren<QMenu*>())
            if (m->isVisible()) {
                for (QAction* a : m->actions())
                    if (a->text() == caption) {
                        a->trigger();
                        m->close();
                        return;
                    }
                // Reached when the visible menu has no such entry; it is closed so that it does
                // not stay open behind the failure below.
                m->close();
            }
        FAIL() << caption.toStdString();
    };
    choose(QStringLiteral("增加"));
    choose(QStringLiteral("增加"));
    ASSERT_EQ(G()->Rows() - G()->FixedRows(), 2);
    ASSERT_TRUE(GetRowFee(*G(), R(1))) << "a fee line, not a goods line";
    ASSERT_TRUE(Edit(1, "RelBillCode", QStringLiteral("XS9")));
    EXPECT_DOUBLE_EQ(GetRowFee(*G(), R(1))->WSFMoney, 30);
    ASSERT_TRUE(Edit(1, "BCSFMoney", QStringLiteral("30")));
    ASSERT_TRUE(Edit(2, "BCSFMoney", QStringLiteral("50")));
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 80);
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("80"));
    G()->SetRow(R(1));
    G()->SetIsSelected(R(1), true);
    // The answer has to be scripted first, because the delete question comes up while the menu
    // entry is being triggered.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    choose(QStringLiteral("删除"));
    ASSERT_EQ(G()->Rows() - G()->FixedRows(), 1);
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 50);
    EXPECT_TRUE(LogLines().filter(QStringLiteral("grdPage_ValidateEdit")).isEmpty()) << LogLines().join(u'\n').toStdString();
}

TEST_P(OrderFeeLinesTest, AFeeRowIsReadByColumnKey) {
    Open(QString(), 71);
    AddFee("CG9", 40, 15);
    // This text goes into the cell alone and not into the record, so the 25 expected below can
    // only come from reading the grid. The unit after the number is dropped.
    G()->SetTextMatrix(R(1), G()->ColIndex(QStringLiteral("YSFMoney")), QStringLiteral("25元"));
    clsFee fee;
    // FeeName and ID are filled beforehand to tell a field that was read as empty from one that
    // was never touched.
    fee.FeeName = QStringLiteral("keep");
    fee.ID = 7;
    w->GetFeeFromGridByRow(G(), R(1), fee);
    EXPECT_EQ(fee.RelBillCode, QStringLiteral("CG9"));
    EXPECT_DOUBLE_EQ(fee.WSFMoney, 40);
    EXPECT_DOUBLE_EQ(fee.YSFMoney, 25);
    EXPECT_DOUBLE_EQ(fee.BCSFMoney, 15);
    EXPECT_EQ(fee.FeeName, QString()) << "the layout holds FeeName";
    EXPECT_EQ(fee.ID, 7) << "ID is not read";
}

TEST_P(OrderLinesTest, RoomAndAccountingLines) {
    Open(QString(), 41);
    GridModel* g = G();
    // Room rows of a hotel bill.
    w->mlngPropType = 3;
    auto room = std::make_shared<clsHotel>();
    room->OriginPrice = 200;
    room->Agio = 0;
    // The row keeps this very object, so the discounts that later edits work out can be read from
    // room directly.
    room->SerialGridRow(true, g, g->AddItem());
    g->SetColKey(g->ColIndex(QStringLiteral("Price")), QStringLiteral("price"));
    g->SetColKey(g->ColIndex(QStringLiteral("OriginPrice")), QStringLiteral("originprice"));
    // The cell is moved to and opened like a user's, so its column must be visible.
    g->SetColHidden(g->ColIndex(QStringLiteral("originprice")), false);
    EXPECT_FALSE(Edit(1, "Remark", QStringLiteral("x")));
    ASSERT_TRUE(Edit(1, "price", QStringLiteral("150")));
    // A typed price sets the discount against the list price: 150 / 200 = 0.75.
    EXPECT_DOUBLE_EQ(room->Agio, 0.75);
    // With the discount back at 0, a new list price of 180 counts it as 1, and the price follows
    // to 180.
    room->Agio = 0;
    ASSERT_TRUE(Edit(1, "originprice", QStringLiteral("180")));
    EXPECT_DOUBLE_EQ(room->Agio, 1);
    EXPECT_DOUBLE_EQ(room->Price, 180);
    // Accounting lines: an amount on one side only.
    w->mlngPropType = 4;
    g->SetColKey(g->ColIndex(QStringLiteral("Price")), QStringLiteral("DebitMoney"));
    g->SetColKey(g->ColIndex(QStringLiteral("SumP")), QStringLiteral("CreditMoney"));
    g->SetTextMatrix(R(1), g->ColIndex(QStringLiteral("CreditMoney")), QStringLiteral("5"));
    // An empty debit is no amount, so the credit of 5 stays. Typing 8 next does clear the credit.
    ASSERT_TRUE(Edit(1, "DebitMoney", QString()));
    EXPECT_EQ(Cell(1, "CreditMoney"), QStringLiteral("5"));
    ASSERT_TRUE(Edit(1, "DebitMoney", QStringLiteral("8")));
    EXPECT_EQ(Cell(1, "CreditMoney"), QString());
    // The subject cell opens with its picker's button, and still takes a typed code.
    g->SetColKey(g->ColIndex(QStringLiteral("Remark")), QStringLiteral("SubCode"));
    ASSERT_TRUE(Edit(1, "SubCode", QStringLiteral("1001")));
    // Opening the cell gives its column the "..." button, while the DebitMoney column, edited
    // before it, stays without one.
    EXPECT_EQ(g->ColComboList(g->ColIndex(QStringLiteral("SubCode"))), QStringLiteral("..."));
    EXPECT_EQ(Cell(1, "SubCode"), QStringLiteral("1001"));
    EXPECT_TRUE(g->ColComboList(g->ColIndex(QStringLiteral("DebitMoney"))).isEmpty());
}

// TEST_P cases run only for a suite that has been instantiated. A derived fixture is a suite of
// its own, so OrderFeeLinesTest and the probe fixture below each need a line like this.
DB_ENGINES(OrderLinesTest);
DB_ENGINES(OrderFeeLinesTest);

class ProbeOrderLinesTest : public ProbeOn<OrderLinesTest> {};

TEST_P(ProbeOrderLinesTest, OrderActionsInsertEditAndPrintTheLines) {
    const QStringList lines = Run({QStringLiteral("order"), QStringLiteral("41"), QStringLiteral("-"),
                                   QStringLiteral("insert=G1"), QStringLiteral("insert=G1"), QStringLiteral("add=G2"),
                                   QStringLiteral("cell=1,Amount,3x"), QStringLiteral("cell=1,Amount,3"),
                                   QStringLiteral("cell=1,SumP,1"),
                                   QStringLiteral("canedit=2,CLName"), QStringLiteral("canedit=2,Price")});
    // Each expected text must match a whole printed line. G1 gives 3 × 10 = 30 and G2 adds nothing
    // at quantity 0; with 17 percent tax the total is 30 × 1.17 = 35.1.
    for (const char* want : {"refused\t1\tAmount", "refused\t1\tSumP", "canedit\t2\tCLName\t0", "canedit\t2\tPrice\t1",
                             "cell\t1\tAmount\t3",
                             "cell\t1\tCLCode\tG1", "rec\t1\t-1\tG1\t3\t10\t1\t10\t0", "rec\t2\t-1\tG2\t0\t5\t1\t5\t0",
                             "totals\t35.1\t30\t0\t35.1", "changed\t1"}) // at the shipped default tax of 17
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
}

DB_ENGINES(ProbeOrderLinesTest);

} // namespace
