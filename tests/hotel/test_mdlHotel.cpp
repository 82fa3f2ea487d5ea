// The hotel procedures on both engines over the shipped account set: voucher types, bill and group
// totals, the minimum-charge line, lines rewritten, stop and restart, unit look-up and member totals.
#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/ParentUpdater.h"
#include "services/LookupFixture.h"
#include "services/mdlJxc.h"

namespace {

// The voucher type follows from three inputs: the command, the hotel flag and the global SoftID.
// Command 1180 shows them at work: under SoftID 26 it gives 2609 with the flag at 0 and 2209 with
// it at 1, while 1169 gives 0 in both of its rows.
TEST(HotelOrderType, CommandTable) {
    struct {
        long cmd, isHotel, soft, type;
    } cases[] = {
        {1162, 0, 21, 2102}, {1162, 0, 22, 2202}, {1162, 0, 24, 2402}, {1162, 0, 5, 2602},  {1163, 0, 21, 2101},
        {1164, 0, 22, 2203}, {1165, 0, 24, 2404}, {1166, 0, 26, 2605}, {1166, 1, 22, 2105}, {1167, 0, 21, 2106},
        {1168, 0, 29, 2607}, {1171, 0, 24, 2410}, {1173, 0, 22, 2208}, {1194, 0, 21, 2113}, {1194, 1, 27, 2113},
        {1180, 0, 21, 2209}, {1180, 0, 24, 2209}, {1180, 0, 26, 2609}, {1180, 1, 26, 2209}, {1169, 0, 21, 0},
        {1169, 1, 22, 0},
    };
    // SoftID is global, so its value is put back after the loop. The loop uses EXPECT rather than
    // ASSERT: a failed case must not leave the function before the restore.
    const long saved = SoftID;
    for (const auto& c : cases) {
        SoftID = c.soft;
        EXPECT_EQ(GetHotelOrderType(c.cmd, c.isHotel), c.type) << c.cmd << " hotel " << c.isHotel << " soft " << c.soft;
    }
    SoftID = saved;
}

// Base for the bill tests. Line() and Bill() write rows straight into the tables, LineGrid() and
// Add() build the grid side, and the tests then compare what the hotel procedures leave in both
// places.
class HotelBills : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the setup goes on.
        if (IsSkipped() || HasFatalFailure()) return;
        UserName = QStringLiteral("Ann");
        DftCK = QStringLiteral("主仓");
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    // DftCK is global; left filled, it would give later tests a default they did not set.
    void TearDown() override {
        DftCK.clear();
        LookupTest::TearDown();
    }
    // Stores an undiscounted line: the price goes into three price columns with Agio 1, and SumP
    // is amount times price, so 2 at 10.25 gives 20.5. The name is the code plus 名. Texts are
    // pasted into the SQL as they are, so a quote in them must already be doubled.
    void Line(long id, const char* bill, long orderNo, const char* code, long kind, double amount, double price,
              const char* codeEx = "", const char* remark = "") {
        Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, Amount, OriginPrice, "
                            "CJPrice, Agio, Price, SumP, CodeEx, Remark, XFDate) Values (%1, '%2', %3, '%4', '%4名', %5, %6, "
                            "%7, %7, 1, %7, %8, '%9', '%10', '2024-05-20 09:00:00')")
                 .arg(id)
                 .arg(QString::fromUtf8(bill))
                 .arg(orderNo)
                 .arg(QString::fromUtf8(code))
                 .arg(kind)
                 .arg(amount)
                 .arg(price)
                 .arg(amount * price)
                 .arg(QString::fromUtf8(codeEx), QString::fromUtf8(remark)));
    }
    // Both totals start at -1, a value no sum in these tests gives. A bill that still shows -1
    // afterwards was not recalculated.
    void Bill(long id, const char* bill, const char* code, double deposit = 0) {
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, YJMoney, TotalPrice, TotalSumHK) Values (%1, '%2', "
                            "'%3', %4, -1, -1)")
                 .arg(id)
                 .arg(QString::fromUtf8(bill), QString::fromUtf8(code))
                 .arg(deposit));
    }
    double Num(const QString& sql) { return Val(CStr(Scalar(sql))); }
    // A line grid as the bill window has one: a fixed row and column, the goods-line keys.
    static void LineGrid(GridModel& g) {
        const QStringList keys{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Amount"),
                               QStringLiteral("CJPrice"), QStringLiteral("SumP"), QStringLiteral("Remark")};
        g.SetCols(int(keys.size()) + 1);
        g.SetFixedCols(1);
        g.SetRows(1);
        g.SetFixedRows(1);
        // Column 0 is the fixed one, so key i belongs to column i + 1 and Code lands in column 1.
        for (int i = 0; i < keys.size(); ++i) g.SetColKey(i + 1, keys[i]);
    }
    // Appends a line that has not been saved yet. The old row count is the index of the new row,
    // so in a grid with just its header the first line goes to row 1. The caller gets the line
    // back and can look at its state after a save.
    static std::shared_ptr<clsMtl> Add(GridModel& g, const QString& code, long kind, double amount, double price,
                                       const QString& codeEx = QString(), const QString& how = QString()) {
        auto line = std::make_shared<clsMtl>();
        line->Code = code;
        line->Name = code + QStringLiteral("名");
        line->MtlType = kind;
        line->SetAmount(amount);
        line->SetOriginPrice(price);
        line->CodeEx = codeEx;
        line->CusText1 = how;
        const int row = g.Rows();
        g.SetRows(row + 1);
        UpdateMtlToGrid(&g, line, row, true);
        return line;
    }
};
DB_ENGINES(HotelBills);

TEST_P(HotelBills, BillAndGroupTotals) {
    // Rooms: 1 the main one, 2 and 3 its members (3 not open); hand tag 2 shares an ID with room 2.
    Exec(QStringLiteral("Insert Into Hotel (ID, Code, ParentID, State, BillCode, ObjID, OrderNo) Values (1, 'R1', 0, 1, 'B1', 1, 1)"));
    Exec(QStringLiteral("Insert Into Hotel (ID, Code, ParentID, State, BillCode, ObjID, OrderNo) Values (2, 'R2', 1, 1, 'B2', 1, 2)"));
    // State 0 marks the room as not open. Its bill carries a deposit of 1000 and a line of 999, so
    // counting it by mistake would show at once in the group sums.
    Exec(QStringLiteral("Insert Into Hotel (ID, Code, ParentID, State, BillCode, ObjID, OrderNo) Values (3, 'R3', 1, 0, 'B3', 1, 3)"));
    Exec(QStringLiteral("Insert Into YL_SP (ID, Code, ParentID, State, BillCode) Values (2, 'S2', 1, 1, 'B9')"));
    Bill(1, "B1", "R1", 100);
    Bill(2, "B2", "R2", 50.5);
    Bill(3, "B3", "R3", 1000);
    Bill(9, "B9", "S2", 7);
    Bill(4, "B4", "R4");
    Line(1, "B1", 1, "G1", 0, 2, 10.25);
    Line(2, "B1", 2, "G2", 0, 1, 30);
    // The discount makes the two totals of B1 differ: TotalPrice takes what is charged, 20.5 + 15
    // = 35.5, and TotalSumHK takes the original prices, 20.5 + 30 = 50.5.
    Exec(QStringLiteral("Update Hotel_XFMX Set Agio=0.5, CJPrice=15, SumP=15 Where ID=2")); // discounted line
    Line(3, "B2", 1, "G1", 0, 3, 5);
    Line(4, "B3", 1, "G1", 0, 1, 999);
    Line(5, "B9", 1, "G1", 0, 1, 70);

    clsHotel h;
    ASSERT_TRUE(CalcHotel(QStringLiteral("B1"), &h));
    EXPECT_DOUBLE_EQ(h.TotalPrice, 35.5);
    EXPECT_DOUBLE_EQ(h.TotalSumHK, 50.5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B1'")), 35.5);
    // The unit may be null; the totals then go to the bill's row alone. B4 has no lines, so its
    // two -1 values must both become 0.
    EXPECT_TRUE(CalcHotel(QStringLiteral("B4"), nullptr));
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice + TotalSumHK From Hotel_BKKD Where BillCode='B4'")), 0)
        << "a bill without lines owes 0";

    // A member of the group: its main unit's bill, its own and the other open member's; not room 3,
    // not the hand tag sharing room 2's ID.
    auto member = GetHotelByCode(QStringLiteral("R2"), QStringLiteral("Hotel"), QStringLiteral("Code"));
    ASSERT_TRUE(member);
    ASSERT_TRUE(CalcHotels(*member, true, QStringLiteral("Hotel")));
    // B1 gives 35.5 and B2 gives 3 * 5 = 15, together 50.5. The deposits are 100 + 50.5 = 150.5,
    // and the undiscounted sums are 50.5 + 15 = 65.5.
    EXPECT_DOUBLE_EQ(member->TotalPrice, 50.5);
    EXPECT_DOUBLE_EQ(member->YJMoney, 150.5);
    EXPECT_DOUBLE_EQ(member->TotalSumHK, 65.5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B2'")), 15) << "recalculated";
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B3'")), -1);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B9'")), -1);

    // The main unit finds its members; without recalculation the stored totals count.
    auto main = GetHotelByCode(QStringLiteral("R1"), QStringLiteral("Hotel"), QStringLiteral("Code"));
    Exec(QStringLiteral("Update Hotel_BKKD Set TotalPrice=1.015 Where BillCode='B2'"));
    // The stored 35.5 of B1 plus the 1.015 just written gives 36.515, which becomes 36.52. Summing
    // the lines of B2 again would give 50.5 instead. The table name is accepted in lower case.
    ASSERT_TRUE(CalcHotels(*main, false, QStringLiteral("hotel")));
    EXPECT_DOUBLE_EQ(main->TotalPrice, 36.52) << "rounded to 2 decimals, halves to even";

    // The hand tags' own table sees only the tag's bill; an unknown table changes nothing.
    auto tag = GetHotelByCode(QStringLiteral("S2"), QStringLiteral("v_YL_SP"), QStringLiteral("Code"));
    ASSERT_TRUE(tag);
    // The tag has ParentID 1 just like room 2, yet no room bill is added: 70 is the one line of
    // B9.
    ASSERT_TRUE(CalcHotels(*tag, true, QStringLiteral("v_YL_SP")));
    EXPECT_DOUBLE_EQ(tag->TotalPrice, 70);
    // The name is refused as a whole, the call returns false and the unit keeps the 70 from the
    // call before.
    EXPECT_FALSE(CalcHotels(*tag, true, QStringLiteral("Hotel_BKKD; Delete From Hotel")));
    EXPECT_DOUBLE_EQ(tag->TotalPrice, 70);
}

TEST_P(HotelBills, MinimumChargeLine) {
    clsHotel h;
    // The quote in the code has to survive the insert; the new line carries it in CLCode, which is
    // read back below.
    h.Code = QStringLiteral("R'1");
    h.BillCode = QStringLiteral("B1");
    // The line makes up the shortfall: 100 - 80 = 20, booked as amount 1 at price 20.
    h.MinConsume = 100;
    h.TotalPrice = 80;
    // ID 7 is the highest in the table, so the added line is expected to get 8.
    Line(7, "B1", 1, "G1", 0, 1, 80);
    ASSERT_TRUE(AddMinConsumeLine(h));
    const QString where = QStringLiteral(" From Hotel_XFMX Where CLName='最低消费补差价'");
    EXPECT_EQ(Num(QStringLiteral("Select Count(*)") + where), 1);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select CLCode") + where)), QStringLiteral("R'1"));
    EXPECT_EQ(Num(QStringLiteral("Select ID") + where), 8);
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Amount, OriginPrice, CJPrice, Price, SumP, BillMan, MtlType, IsRoom") + where);
    ASSERT_TRUE(rs && !rs->Eof());
    // Fields 1 to 4 are OriginPrice, CJPrice, Price and SumP; the shortfall stands undiscounted in
    // all four.
    for (int i : {1, 2, 3, 4}) EXPECT_EQ(Val(CStr(rs->Fields(i))), 20) << i;
    EXPECT_EQ(Val(CStr(rs->Fields(0))), 1);
    EXPECT_EQ(CStr(rs->Fields(5)), QStringLiteral("Ann"));
    EXPECT_EQ(Val(CStr(rs->Fields(6))) + Val(CStr(rs->Fields(7))), 0);

    // The shortfall falls to 100 - 90 = 10. The second call must replace the first line, since two
    // of them would charge the guest 30.
    h.TotalPrice = 90;
    ASSERT_TRUE(AddMinConsumeLine(h));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*)") + where), 1) << "overwritten, not added";
    EXPECT_EQ(Num(QStringLiteral("Select ID") + where), 9) << "with a new ID";
    EXPECT_EQ(Num(QStringLiteral("Select SumP") + where), 10);

    ASSERT_TRUE(DelMinConsumeLine(h));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*)") + where), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 1) << "the bill's other line stays";
}

// Follows one save through everything it touches: the bill's lines are rewritten from the grid,
// technicians and rooms of new lines are booked, and the bill's total is recalculated.
TEST_P(HotelBills, SaveRewritesLinesRoomsAndTurn) {
    Bill(1, "B1", "R1");
    Line(1, "B1", 1, "G1", 0, 2, 10);
    Line(2, "B1", 2, "J0", 1, 1, 50, "T0");
    Line(3, "B2", 1, "G1", 0, 5, 10);
    // T1 to T4 get the places 1 to 4 and T0 gets 5, so the turn starts as T1, T2, T3, T4, T0 and
    // differs from the ID order.
    for (int i = 0; i <= 4; ++i)
        Exec(QStringLiteral("Insert Into YL_JS (ID, Code, Name, JSState, OrderNo) Values (%1, 'T%1', '技师%1', '闲', %2)")
                 .arg(i)
                 .arg(i == 0 ? 5 : i));
    Exec(QStringLiteral("Insert Into YL_Hotel (ID, Code, State) Values (1, 'K1', 0)"));
    // K2 is already at State 4 with a bill of its own, which the save has to leave in place.
    Exec(QStringLiteral("Insert Into YL_Hotel (ID, Code, State, BillCode) Values (2, 'K2', 4, 'OLD')"));

    GridModel g;
    LineGrid(g);
    // These two lines come from the table and count as saved; the rows added below do not. The
    // save treats the two kinds differently, both for the print flag and for the technicians.
    ASSERT_TRUE(LoadPropMtlRs(&g, QStringLiteral("Hotel_XFMX"), QStringLiteral("B1"), true));
    ASSERT_EQ(g.Rows(), 3);
    Add(g, QStringLiteral("按摩"), 1, 1, 80, QStringLiteral("T2"), QStringLiteral("轮单"));
    Add(g, QStringLiteral("足疗"), 1, 1, 60, QStringLiteral("T3"), QStringLiteral("点钟"));
    Add(g, QStringLiteral("K1"), 2, 1, 200);
    Add(g, QStringLiteral("K2"), 2, 1, 200);
    // A row without its line is read from its cells.
    g.SetRows(g.Rows() + 1);
    // Only code, amount and price are filled in. The sum 3 * 4 = 12 has to be worked out from them
    // and turns up in the bill total.
    g.SetTextMatrix(g.Rows() - 1, g.ColIndex(QStringLiteral("Code")), QStringLiteral("G9"));
    g.SetTextMatrix(g.Rows() - 1, g.ColIndex(QStringLiteral("Amount")), QStringLiteral("3"));
    g.SetTextMatrix(g.Rows() - 1, g.ColIndex(QStringLiteral("CJPrice")), QStringLiteral("4"));

    clsHotel bill;
    bill.BillCode = QStringLiteral("B1");
    ASSERT_TRUE(SaveXFMX(&g, &bill));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CLCode, OrderNo, PrintFlag, BillMan, CKName From Hotel_XFMX "
                                               "Where BillCode='B1' Order By OrderNo"));
    ASSERT_TRUE(rs);
    QStringList rows;
    for (; !rs->Eof(); rs->MoveNext())
        rows << QStringList{CStr(rs->Fields(0)), CStr(rs->Fields(1)), CStr(rs->Fields(2)), CStr(rs->Fields(3)), CStr(rs->Fields(4))}
                    .join(u' ');
    // OrderNo follows the grid rows from 1 to 7. PrintFlag is 1 for the two lines that were
    // already stored and 0 for the new ones. The operator and the store come from the globals
    // UserName and DftCK, for the old lines too.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("G1 1 1 Ann 主仓"), QStringLiteral("J0 2 1 Ann 主仓"),
                                 QStringLiteral("按摩 3 0 Ann 主仓"), QStringLiteral("足疗 4 0 Ann 主仓"),
                                 QStringLiteral("K1 5 0 Ann 主仓"), QStringLiteral("K2 6 0 Ann 主仓"),
                                 QStringLiteral("G9 7 0 Ann 主仓")}));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='B2'")), 1) << "other bills keep theirs";
    EXPECT_TRUE(GetRowMtl(g, 7)) << "the row now holds its line";
    // The 400 is K1 and K2 at 200 each: K2's line is charged although its room record is not
    // changed.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='B1'")), 20 + 50 + 80 + 60 + 400 + 12);

    // Taken in rotation: T2 goes last; a technician called by name keeps his place; both are busy; the
    // technician of a line loaded from the table is left alone.
    auto turn = [&] {
        QStringList t;
        RecordsetPtr js = db.OpenRs(QStringLiteral("Select Code, OrderNo, JSState From YL_JS Order By ID"));
        for (; js && !js->Eof(); js->MoveNext())
            t << CStr(js->Fields(0)) + u':' + CStr(js->Fields(1)) + CStr(js->Fields(2));
        return t.join(u' ');
    };
    // T2 leaves place 2 for the last one, 5, and those behind it close the gap: T3 from 3 to 2, T4
    // from 4 to 3, T0 from 5 to 4. T3 therefore moves because of T2, not because of its own line.
    // T0 belongs to the loaded line J0 and stays 闲.
    EXPECT_EQ(turn(), QStringLiteral("T0:4闲 T1:1闲 T2:5忙 T3:2忙 T4:3闲"));
    // K1 was at State 0, so it is taken for the bill: State 1 and BillCode B1.
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select BillCode From YL_Hotel Where Code='K1' And State=1"))), QStringLiteral("B1"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select BillCode From YL_Hotel Where Code='K2' And State=4"))), QStringLiteral("OLD"));

    // Saved lines count as stored: saving again moves nobody and marks every line printed.
    Exec(QStringLiteral("Update YL_JS Set JSState='闲'"));
    // With everyone set back to 闲, a line wrongly taken as new would show by turning T2 or T3 to 忙
    // again.
    ASSERT_TRUE(SaveXFMX(&g, &bill));
    EXPECT_EQ(turn(), QStringLiteral("T0:4闲 T1:1闲 T2:5闲 T3:2闲 T4:3闲"));
    // Seven lines with a flag of 1 give 7, so the five that were 0 after the first save have
    // changed.
    EXPECT_EQ(Num(QStringLiteral("Select Sum(PrintFlag) From Hotel_XFMX Where BillCode='B1'")), 7);
}

// A save must take effect completely or not at all, in the tables and in the grid's line objects
// alike.
TEST_P(HotelBills, FailedSaveKeepsTheOldLines) {
    Bill(1, "B1", "R1");
    Line(1, "B1", 1, "G1", 0, 2, 10);
    GridModel g;
    LineGrid(g);
    ASSERT_TRUE(LoadPropMtlRs(&g, QStringLiteral("Hotel_XFMX"), QStringLiteral("B1"), true));
    Add(g, QStringLiteral("G2"), 0, 1, 5);
    auto room = Add(g, QStringLiteral("K1"), 2, 1, 200);
    // The room update fails after the lines were written.
    Exec(QStringLiteral("Alter Table YL_Hotel Rename To YL_Gone"));
    clsHotel bill;
    bill.BillCode = QStringLiteral("B1");
    EXPECT_FALSE(SaveXFMX(&g, &bill));
    // One row means that the new lines G2 and K1 are gone again; the ID 1 checked next means that
    // the old row itself is back, not a rewritten copy.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select ID From Hotel_XFMX Where CLCode='G1'")), 1);
    EXPECT_EQ(GetRowMtl(g, 1)->ID, 1) << "the grid's lines keep their stored IDs";
    // The line object must look unsaved as well. If it kept the mark or the bill code, the next
    // save would take it for a stored line and skip booking its room.
    EXPECT_FALSE(room->IsSaved);
    EXPECT_EQ(room->BillCode, QString());
    EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral("SaveXFMX")));
    EXPECT_FALSE(SaveXFMX(nullptr, &bill)) << "no grid";
    EXPECT_TRUE(SaveXFMX(&g, nullptr)) << "no bill: nothing to do";
}

// Grid rows 1 to 4 hold a technician line, a room line, a goods line and a line not saved yet, one
// for each way the procedure can go.
TEST_P(HotelBills, StopAndRestart) {
    Line(1, "B1", 1, "按摩", 1, 1, 80, "T1");
    Line(2, "B1", 2, "K1", 2, 1, 200);
    Line(3, "B1", 3, "G1", 0, 1, 5);
    Exec(QStringLiteral("Insert Into YL_JS (ID, Code, JSState, OrderNo) Values (1, 'T1', '忙', 1)"));
    GridModel g;
    LineGrid(g);
    ASSERT_TRUE(LoadPropMtlRs(&g, QStringLiteral("v_HotelXF"), QStringLiteral("B1"), true));
    Add(g, QStringLiteral("G2"), 0, 1, 5);
    // Runs the procedure on one row with prepared answers and packs the outcome into a string: 1
    // or 0 for the result, then icon and first four characters of each message shown. The log is
    // cleared first, so messages of an earlier call do not mix in.
    auto stop = [&](int row, long state, const QStringList& answers) {
        g.SetRow(row);
        MsgBoxSeam::Script(answers);
        MsgBoxSeam::ClearLog();
        const bool done = ProcEditStopJS(&g, nullptr, state);
        QStringList shown;
        for (const auto& s : MsgBoxSeam::Log()) shown << s.icon + u':' + s.text.left(4);
        return QString::number(done) + u' ' + shown.join(u' ');
    };
    auto state = [&](long id) { return Num(QStringLiteral("Select StopJS From Hotel_XFMX Where ID=%1").arg(id)); };
    auto js = [&] { return CStr(Scalar(QStringLiteral("Select JSState From YL_JS Where Code='T1'"))); };

    // The warning stands alone, so the check for a saved line comes before the question.
    EXPECT_EQ(stop(4, 1, {}), QStringLiteral("0 Exclamation:还未保存")) << "a line not saved";
    EXPECT_EQ(stop(0, 1, {}), QStringLiteral("0 ")) << "no data row";
    // After Cancel neither the line's StopJS nor the technician's state may have changed.
    EXPECT_EQ(stop(1, 1, {QStringLiteral("Cancel")}), QStringLiteral("0 Question:停止计时"));
    EXPECT_EQ(state(1), 0);
    EXPECT_EQ(js(), QStringLiteral("忙"));
    EXPECT_EQ(stop(1, 1, {QStringLiteral("OK")}), QStringLiteral("1 Question:停止计时 Information:信息修改"));
    EXPECT_EQ(state(1), 1);
    EXPECT_EQ(GetRowMtl(g, 1)->StopJS, 1);
    EXPECT_EQ(js(), QStringLiteral("闲"));
    // Makes the technician busy again; otherwise the 闲 left by the stop would hide what the
    // restart does.
    Exec(QStringLiteral("Update YL_JS Set JSState='忙'"));
    EXPECT_EQ(stop(1, 0, {QStringLiteral("OK")}), QStringLiteral("1 Question:重新计时 Information:信息修改"));
    EXPECT_EQ(state(1), 0);
    EXPECT_EQ(js(), QStringLiteral("闲")) << "restarting frees the technician too";
    EXPECT_EQ(stop(2, 1, {QStringLiteral("OK")}), QStringLiteral("1 Question:停止计时 Information:信息修改"));
    EXPECT_EQ(state(2), 1) << "a room line";
    // The question is still asked for goods, and the refusal comes after the OK, without a message
    // of its own.
    EXPECT_EQ(stop(3, 1, {QStringLiteral("OK")}), QStringLiteral("0 Question:停止计时")) << "goods are not time-charged";
    EXPECT_EQ(state(3), 0);
}

TEST_P(HotelBills, LinesLoadedAndShownPerBill) {
    Bill(1, "B1", "R1");
    Bill(2, "B2", "R2");
    // ID and OrderNo run in opposite directions here, so finding G1 in row 1 shows that the lines
    // load by OrderNo.
    Line(1, "B1", 2, "G2", 0, 1, 5, "", "第二");
    Line(2, "B1", 1, "G1", 0, 1, 5, "", "第一");
    Line(3, "B2", 1, "G3", 0, 1, 5);
    GridModel g;
    LineGrid(g);
    ASSERT_TRUE(LoadPropMtlRs(&g, QStringLiteral("v_HotelXF"), QStringLiteral("B1"), true));
    // With false as the last argument the lines are appended: the header, two lines of B1 and one
    // of B2 make four rows.
    ASSERT_TRUE(LoadPropMtlRs(&g, QStringLiteral("v_HotelXF"), QStringLiteral("B2"), false));
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(GetRowMtl(g, 1)->Code, QStringLiteral("G1"));
    EXPECT_EQ(GetRowMtl(g, 1)->Remark, QStringLiteral("第一"));
    EXPECT_TRUE(GetRowMtl(g, 3)->IsSaved);
    EXPECT_EQ(g.TextMatrix(2, g.ColIndex(QStringLiteral("Code"))), QStringLiteral("G2"));

    // One digit per data row, starting at row 1, with 1 for hidden: 110 means that only row 3 is
    // visible.
    auto hidden = [&] {
        QString h;
        for (int r = 1; r < g.Rows(); ++r) h += g.RowHidden(r) ? u'1' : u'0';
        return h;
    };
    // A bill code hides the rows of other bills; an empty code shows them all again.
    ASSERT_TRUE(UpdateGridShow(&g, QStringLiteral("B2")));
    EXPECT_EQ(hidden(), QStringLiteral("110"));
    ASSERT_TRUE(UpdateGridShow(&g, QString()));
    EXPECT_EQ(hidden(), QStringLiteral("000"));
    // With row 2 as a subtotal the pass ends there: row 1 is hidden, rows 2 and 3 keep the state
    // they had.
    g.SetIsSubtotal(2, true);
    ASSERT_TRUE(UpdateGridShow(&g, QStringLiteral("B2")));
    EXPECT_EQ(hidden(), QStringLiteral("100")) << "a subtotal row ends the lines";
    g.SetIsSubtotal(2, false);
    ASSERT_TRUE(UpdateGridShow(&g, QString()));
    // Row 1 is handled before the pass meets the row without a line, so the call returns false
    // with part of the work done and nothing is undone.
    SetRowMtl(g, 2, nullptr);
    EXPECT_FALSE(UpdateGridShow(&g, QStringLiteral("B2")));
    EXPECT_EQ(hidden(), QStringLiteral("100")) << "rows after one without a line stay";

    // The rows stay although the last argument is true.
    EXPECT_FALSE(LoadPropMtlRs(&g, QStringLiteral("Hotel_XFMX Where 1=1 Or BillCode"), QStringLiteral("B1"), true));
    EXPECT_EQ(g.Rows(), 4) << "a table that is no plain name loads nothing";
}

TEST_P(HotelBills, UnitLookUp) {
    // The doubled quote is SQL for the code T'1, which the look-up has to match through its own
    // quoting.
    Exec(QStringLiteral("Insert Into CY_Table (ID, Code, Name, PriceDay, State) Values (5, 'T''1', '一号桌', 88, 1)"));
    auto t = GetHotelByCode(QStringLiteral("T'1"), QStringLiteral("CY_Table"), QStringLiteral("Code"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ID, 5);
    EXPECT_EQ(t->Name, QStringLiteral("一号桌"));
    // The source may also be a whole Select, whatever the case of its keyword. Its own condition
    // still holds next to the code: State=0 below finds nothing for the same code.
    auto s = GetHotelByCode(QStringLiteral("T'1"), QStringLiteral("SeLeCt * From CY_Table Where State=1"), QStringLiteral("Code"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ID, 5);
    EXPECT_FALSE(GetHotelByCode(QStringLiteral("T'1"), QStringLiteral("Select * From CY_Table Where State=0"), QStringLiteral("Code")));
    EXPECT_FALSE(GetHotelByCode(QStringLiteral("X"), QStringLiteral("CY_Table"), QStringLiteral("Code")));
    // A table that does not exist gives an empty result, just like a code that is not found.
    EXPECT_FALSE(GetHotelByCode(QStringLiteral("X"), QStringLiteral("NoSuchTable"), QStringLiteral("Code")));

    GridModel g;
    g.SetCols(3);
    g.SetFixedCols(1);
    // One header and one empty data row; the loaded unit must go behind them, into row 2.
    g.SetRows(2);
    g.SetFixedRows(1);
    g.SetColKey(1, QStringLiteral("Code"));
    g.SetColKey(2, QStringLiteral("Price"));
    ASSERT_TRUE(LoadHotelInfo(&g, &db, QStringLiteral("Select * From CY_Table")));
    ASSERT_EQ(g.Rows(), 3) << "rows already in the grid stay";
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("T'1"));
    // The 88 was stored as PriceDay, the one price the insert fills, and is shown in the Price
    // column.
    EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("88")) << "priced";
    EXPECT_TRUE(GetRowHotel(g, 2));
}

// Adds members, grades and vouchers to the bill fixture. Member 5 is the one with movements;
// member 6 has none and shows what an empty history gives.
class HotelMembers : public HotelBills {
protected:
    void SetUp() override {
        HotelBills::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The grades of the account set are removed, so that 金卡 at 50 points is the one grade to
        // reach.
        Exec(QStringLiteral("Delete From Mem_Grade"));
        Exec(QStringLiteral("Insert Into Mem_Grade (ID, Name, Data, Agio) Values (1, '金卡', 50, 0.8)"));
        Exec(QStringLiteral("Insert Into Member (ID, Code, Name, MemGrade, YHAgio) Values (5, 'M''5', 'Ann', '普通', 1)"));
        Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (6, 'M6', 'Bob')"));
    }
    // Gives balance, points, consumption and consumption paid by card, in that order. A missing
    // member gives an empty list, which equals none of the expected ones.
    QList<double> Totals(long id) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select TotalJE, TotalJF, TotalXF, TotalXFCZK From Member Where ID=%1").arg(id));
        if (!rs || rs->Eof()) return {};
        return {Val(CStr(rs->Fields(0))), Val(CStr(rs->Fields(1))), Val(CStr(rs->Fields(2))), Val(CStr(rs->Fields(3)))};
    }
    // The voucher always belongs to member 5. In these tests io is -1 for a sale, which adds to
    // consumption, and 1 for a return, which takes away from it.
    void Voucher(long id, long kind, double price, long io, const char* mode, double points = 0) {
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, ObjID, TotalPrice, InOutType, SKMode, TotalJF) "
                            "Values (%1, %2, 'V%1', 5, %3, %4, '%5', %6)")
                 .arg(id)
                 .arg(kind)
                 .arg(price)
                 .arg(io)
                 .arg(QString::fromUtf8(mode))
                 .arg(points));
    }
};
DB_ENGINES(HotelMembers);

TEST_P(HotelMembers, TotalsFromTopUpsVouchersAndSettlements) {
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 5, 1000, 50)"));
    Exec(QStringLiteral("Insert Into Hotel_SFB (ID, CustomerCode, SKMode, TotalPrice, JSState) Values (1, 'M''5', '储值卡扣除', 300, '已结账')"));
    // An unsettled bill paid in cash: it counts as consumption but leaves the card balance alone.
    Exec(QStringLiteral("Insert Into Hotel_SFB (ID, CustomerCode, SKMode, TotalPrice, JSState) Values (2, 'M''5', '现金', 200, '挂账')"));
    Voucher(1, 41, 120, -1, "储值卡扣除");
    Voucher(2, 42, 20, 1, "现金");
    Voucher(3, 46, 0, 0, "", 20);
    Voucher(4, 47, 0, 0, "", 10);

    UpdateMemberTotals(QStringLiteral("hotel_bkkd"), QStringLiteral("M'5"));
    EXPECT_EQ(Totals(5), (QList<double>{0, 0, 0, 0})) << "another table writes nothing";
    UpdateMemberTotals(QStringLiteral("Hotel_SFB"), QStringLiteral("M9"));
    EXPECT_EQ(Totals(5), (QList<double>{0, 0, 0, 0})) << "an unknown card writes nothing";

    UpdateMemberTotals(QStringLiteral("Hotel_SFB"), QStringLiteral("M'5"));
    // Card: 120 voucher + 300 settlement; consumption: 120 - 20 + 300 + 200; points 50 + 20 - 10.
    EXPECT_EQ(Totals(5), (QList<double>{580, 60, 600, 420}));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select MemGrade From Member Where ID=5"))), QStringLiteral("金卡"));
    EXPECT_EQ(Totals(6), (QList<double>{0, 0, 0, 0}));
    UpdateMemberTotals(QStringLiteral("mem_pay"), QStringLiteral("M6"));
    EXPECT_EQ(Totals(6), (QList<double>{0, 0, 0, 0})) << "a member without rows";
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select MemGrade From Member Where ID=6"))), QString()) << "no grade for 0 points";

    // The updater and the voucher store reach the same recomputation.
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (2, 5, 100, 0)"));
    // The updater names the member by ID instead of card code. The new top-up changes the balance
    // alone, from 580 to 680.
    UpdateParentByChild(nullptr, QStringLiteral("mem_pay"), 5, 0);
    EXPECT_EQ(Totals(5), (QList<double>{680, 60, 600, 420}));
    // No JSState is given and the settlement still counts: the balance falls by 80 to 600,
    // consumption rises to 680 and the card part to 500.
    Exec(QStringLiteral("Insert Into Hotel_SFB (ID, CustomerCode, SKMode, TotalPrice) Values (3, 'M''5', '储值卡扣除', 80)"));
    UpdateParentByChild(nullptr, QStringLiteral("HOTEL_SFB"), 5, 0);
    EXPECT_EQ(Totals(5), (QList<double>{600, 60, 680, 500}));
    Voucher(5, 41, 10, -1, "储值卡扣除");
    UpdateMemberTotals(QStringLiteral("JXC_IOCK"), 5, QStringLiteral("M'5"));
    EXPECT_EQ(Totals(5), (QList<double>{590, 60, 690, 510}));
    UpdateParentByChild(nullptr, QStringLiteral("jxc_iock"), 99, 0);
    EXPECT_EQ(Totals(5), (QList<double>{590, 60, 690, 510})) << "no such member";

    // A sum that cannot be read leaves all four totals.
    Exec(QStringLiteral("Alter Table Hotel_SFB Rename To Hotel_Gone"));
    // This top-up would lift the balance to 690. It stays at 590 although Mem_Pay itself can be
    // read, so the totals are written together or not at all.
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (3, 5, 100, 0)"));
    UpdateMemberTotals(QStringLiteral("mem_pay"), QStringLiteral("M'5"));
    EXPECT_EQ(Totals(5), (QList<double>{590, 60, 690, 510}));
}

} // namespace
