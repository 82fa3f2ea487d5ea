// The hotel analyses on both engines from one small hotel at a fixed clock (2024-05-20 10:00): the day and
// month report with its counters, the rankings, the consumption list and the year comparison; their empty
// and no-room cases and the filter condition.
#include <gtest/gtest.h>

#include <QVariantMap>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "platform/ui/grid/GridModel.h"
#include "support/TestEnv.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {

// Runs the hotel analyses against hand-made rooms, bills and consumption lines and compares the
// work tables they leave with figures worked out by hand. A test first inserts its data through
// the fixture's helpers, then calls an analysis, which fills a work table, a recordset and the
// grid. Rows() reads the work table back as text keyed by Name, so one comparison covers all its
// rows and nulls stay distinct from zeros. UserID must be set before an analysis runs, because the
// expected table name on a server ends in that number. Later calls within a test run on changed
// data or periods and must replace the earlier rows.
class RptHotel : public AcctTest {
protected:
    TempHome home;
    // AnlyHotelYear is given no dates, so this clock is what makes 2024 the reported year and 2023
    // the one beside it. It has to be set before a test body runs, hence a member rather than a
    // local.
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-05-20 10:00:00")};
    GridModel grid;
    RecordsetPtr rs;
    const QString start = QStringLiteral("2024-05-20 00:00:00"), end = QStringLiteral("2024-05-20 23:59:59");

    void SetUp() override {
        AcctTest::SetUp();
        // A skip or a fatal failure in the base SetUp only ends that function, so it has to be
        // asked for here before anything else is prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        // Work() expects the suffix "007" on a server, which is this number padded to three
        // digits; change both together.
        UserID = 7;
        grid.SetCols(3);
        grid.SetRows(1);
        grid.SetFixedRows(1);
        // Column 0 stays without a key. The row counts checked later are taken without the fixed
        // row.
        grid.SetColKey(1, QStringLiteral("Name"));
        grid.SetColKey(2, QStringLiteral("MonFJS"));
    }
    void TearDown() override {
        // UserID is a global and outlives the fixture, so it goes back to 0 for the tests that
        // follow.
        UserID = 0;
        AcctTest::TearDown();
    }
    // ASSERT_TRUE needs a void function and leaves only this helper: a failed statement marks the
    // test as failed, but the caller carries on.
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    // The code serves as Name too, through the repeated %2. Occupancy is measured against these
    // rows, per GroupName or over the whole table.
    void Room(long id, const char* code, const char* group, long state) {
        Exec(QStringLiteral("Insert Into Hotel (ID, ObjID, Code, Name, GroupName, State) Values (%1, 1, '%2', '%2', '%3', %4)")
                 .arg(id)
                 .arg(QString::fromLatin1(code), QString::fromUtf8(group))
                 .arg(state));
    }
    // A bill: code, state, end, price, source, group, guest kind, sex, guests, area, opened, expected departure.
    void Bill(long id, const char* bill, const char* state, const char* endDate, double price, const char* source,
              const char* group, const char* kind, const char* sex, long guests, const char* area, const char* opened,
              const char* leave = "2024-05-30 12:00:00", long isHotel = 1) {
        // Values are bound by position and must keep the order of the sixteen columns. An empty
        // endDate is bound as null, which is how a guest still in the house is stored. The casts
        // to qlonglong are needed because QVariant has no constructor for a plain long.
        ASSERT_TRUE(db.ExecSQLParams(
            QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, EndDate, TotalPrice, CusSource, GroupName, CusType, "
                           "Sex, CusCount, CusArea, BillDate, YDLKDate, IsHotel, Customer) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {qlonglong(id), QString::fromLatin1(bill), QStringLiteral("10") + QString::number(id), QString::fromUtf8(state),
             *endDate ? QVariant(CDate(QString::fromLatin1(endDate))) : QVariant(), price, QString::fromUtf8(source),
             QString::fromUtf8(group), QString::fromUtf8(kind), QString::fromUtf8(sex), qlonglong(guests), QString::fromUtf8(area),
             CDate(QString::fromLatin1(opened)), CDate(QString::fromLatin1(leave)), qlonglong(isHotel),
             QStringLiteral("客") + QString::number(id)}))
            << db.ErrText().toStdString();
    }
    // The sum is passed apart from amount and origin, so a line can carry a discount: 1 at 60 sold
    // for 50 gives 10 off.
    void Line(long id, const char* bill, const char* name, double amount, double origin, double sum, long isRoom,
              const char* consumed = "2024-05-20 09:00:00") {
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, OriginPrice, "
                                                    "SumP, IsRoom, XFDate) Values (?,?,?,?,?,?,?,?,?,?)"),
                                     {qlonglong(id), QString::fromLatin1(bill), qlonglong(id), QStringLiteral("G") + QString::number(id),
                                      QString::fromUtf8(name), amount, origin, sum, qlonglong(isRoom),
                                      CDate(QString::fromLatin1(consumed))}))
            << db.ErrText().toStdString();
    }
    // Four rooms (three 标间, one of them under repair, one 套房), four bills of May and one of April.
    void Hotel() {
        // The room under repair still counts: the tests expect 标间(3) and a total of four rooms.
        Room(1, "101", "标间", 0);
        Room(2, "102", "标间", 0);
        Room(3, "103", "标间", 4);
        Room(4, "201", "套房", 1);
        // B1 and B3 left on the 20th and count for day and month; B2 left on the 10th and counts
        // for the month only. B4 has no end date and stays out of the departures. B5 left in
        // April, and its price of 999 would stand out in any sum it slipped into.
        Bill(1, "B1", "已经离店", "2024-05-20 09:00:00", 200, "前台", "标间", "散客", "男", 2, "国内", "2024-05-19 12:00:00");
        Bill(2, "B2", "已经离店", "2024-05-10 10:00:00", 100, "前台", "标间", "团体客户", "男", 1, "国内", "2024-05-08 12:00:00");
        Bill(3, "B3", "已经离店", "2024-05-20 08:00:00", 300, "网络", "套房", "团体客户", "女", 1, "香港", "2024-05-20 01:00:00");
        Bill(4, "B4", "正在消费", "", 0, "前台", "套房", "散客", "女", 3, "其他", "2024-05-20 02:00:00", "2024-05-20 18:00:00");
        Bill(5, "B5", "已经离店", "2024-04-30 10:00:00", 999, "前台", "标间", "散客", "男", 1, "国内", "2024-04-29 12:00:00");
        // B1's extra bed is 10 below its list price and B3's beer 2 below, which gives the item
        // ranking its discounts.
        Line(1, "B1", "加床费", 1, 60, 50, 0);
        Line(2, "B1", "啤酒", 2, 10, 20, 0);
        Line(3, "B3", "啤酒", 1, 10, 8, 0);
    }
    // The work table the analyses fill: the user's own copy on a server.
    QString Work(const char* table) { return QString::fromLatin1(table) + (db.DBType == 1 ? QStringLiteral("007") : QString()); }
    // Name is the key, so row order doesn't matter, and a second row of the same name would
    // overwrite the first. A query that gives no recordset yields an empty map, which fails the
    // comparison instead of crashing.
    QMap<QString, QStringList> Rows(const QString& table, const QStringList& cols) {
        QMap<QString, QStringList> out;
        RecordsetPtr r = db.OpenRs(QStringLiteral("Select * From ") + Work(table.toLatin1().constData()));
        for (; r && !r->Eof(); r->MoveNext()) {
            QStringList cells;
            for (const QString& c : cols) {
                const QVariant v = r->Fields(c);
                // Null becomes "-" so that an empty figure can't pass for 0. Going through Val and
                // six significant digits evens out the number types of the two engines: 10/3 reads
                // 3.33333 on both.
                cells << (v.isNull() ? QStringLiteral("-") : QString::number(Val(CStr(v)), 'g', 6));
            }
            out.insert(CStr(r->Fields(QStringLiteral("Name"))), cells);
        }
        return out;
    }
    // The expected lists follow this order: four month figures, then the same four for the day.
    QStringList Figures() {
        static const QStringList cols{"MonFJS", "MonSJSR", "MonPerPrice", "MonKFL", "DayFJS", "DaySJSR", "DayPerPrice", "DayKFL"};
        return cols;
    }
    // Counts occurrences over the whole log, so a test must compare the counts before and after a
    // call. A log that can't be opened counts as 0.
    int Logged(const char* text) {
        QFile f(ErrLogPath());
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return int(QString::fromUtf8(f.readAll()).count(QString::fromUtf8(text)));
    }
};

DB_ENGINES(RptHotel);

TEST_P(RptHotel, DayAndMonthByGuestSourceAndRoomGroup) {
    Hotel();
    std::shared_ptr<QVariantMap> figures;
    QString condition;
    // The condition is a named variable because the call rewrites it in place.
    AnlyHotel(rs, &grid, figures, start, end, condition);
    using R = QMap<QString, QStringList>;
    // Month occupancy is departures over rooms times the 20 days so far: 前台 has 2 / (4 × 20) = 2.5
    // percent, and for the day 1 / 4 = 25. The outer parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    EXPECT_EQ(Rows(QStringLiteral("Anly_Hotel_BKLY"), Figures()),
              (R{{QStringLiteral("前台"), {"2", "300", "150", "2.5", "1", "200", "200", "25"}},
                 {QStringLiteral("网络"), {"1", "300", "300", "1.25", "1", "300", "300", "25"}},
                 {QStringLiteral("合计"), {"3", "600", "200", "3.75", "2", "500", "250", "50"}}}));
    // Here the divisor is the group's own rooms: 标间 has 2 / (3 × 20) = 3.33333 and 套房 1 / (1 × 20)
    // = 5. The 加床费 row takes the discounted 50, is measured against all four rooms, and is not
    // part of 合计, which stays at 3 and 600.
    EXPECT_EQ(Rows(QStringLiteral("Anly_Hotel_FJLX"), Figures()),
              (R{{QStringLiteral("标间(3)"), {"2", "300", "150", "3.33333", "1", "200", "200", "33.3333"}},
                 {QStringLiteral("套房(1)"), {"1", "300", "300", "5", "1", "300", "300", "100"}},
                 {QStringLiteral("合计"), {"3", "600", "200", "3.75", "2", "500", "250", "50"}},
                 {QStringLiteral("加床费"), {"1", "50", "50", "1.25", "1", "50", "50", "25"}}}));
    // The grid shows the guest sources.
    ASSERT_EQ(grid.Rows() - grid.FixedRows(), 3);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3);
    ASSERT_TRUE(figures);
    const QVariantMap expected{{"dxf", 1.0},    {"ksf", 2.0},     {"kzf", 2.0},   {"zfjs", 4},     {"ttyd", 1.0},   {"skyd", 0.0},
                               {"ydwd", 1.0},   {"qxyd", 1.0},    {"ydrz", 0.0},  {"skrz", 3.0},   {"lzrs", 4.0},   {"zzd", 1.0},
                               {"yuqld", 1.0},  {"tqld", 4.0},    {"yanqld", 0.0}, {"ldzs", 2.0},  {"nanbk", 0.0},  {"nvbk", 4.0},
                               {"onebk", 1.0},  {"twobk", 0.0},   {"threebk", 3.0}, {"dqxg", 1.0}, {"dqtz", 3.0}};
    // One order is made on the day for a later arrival; the other was made earlier and begins on
    // the day. Together they cover both dates a reservation can be counted by.
    Exec(QStringLiteral("Insert Into Hotel_Order (ID, Code, BillCode, CusType, BillDate, BeginDate) Values (1, '101', 'YD1', '团体客户', "
                        "'2024-05-20 03:00:00', '2024-05-25 12:00:00')"));
    Exec(QStringLiteral("Insert Into Hotel_YDGL (ID, OrderCaption, BillDate, BeginDate) Values (1, '预定', '2024-05-18 03:00:00', "
                        "'2024-05-20 15:00:00')"));
    AnlyHotel(rs, &grid, figures, start, end, condition);
    // Comparing whole maps also catches a counter that is missing or added.
    EXPECT_EQ(*figures, expected);
    // QVariant compares numbers by value, so 4 would equal 4.0 above; the type needs its own
    // check.
    EXPECT_EQ((*figures)[QStringLiteral("zfjs")].typeId(), QMetaType::Int);
}

TEST_P(RptHotel, FilterConditionEmptyPeriodAndNoRooms) {
    Hotel();
    std::shared_ptr<QVariantMap> figures;
    // Capitals and a leading "And": lower-cased, two blanks in front; a "#" in a value stays data.
    QString condition = QStringLiteral("And CusSource='前台' And Customer<>'#1#'");
    AnlyHotel(rs, &grid, figures, start, end, condition);
    EXPECT_EQ(condition, QStringLiteral("  and cussource='前台' and customer<>'#1#'"));
    // The filter reaches the figures as well: 网络 is gone and only 前台 and the total remain.
    EXPECT_EQ(Rows(QStringLiteral("Anly_Hotel_BKLY"), {"MonFJS"}).keys(), (QStringList{"前台", "合计"}));

    // Nothing departed in the month: the total rows alone, every figure 0.
    condition.clear();
    AnlyHotel(rs, &grid, figures, QStringLiteral("2024-07-01 00:00:00"), QStringLiteral("2024-07-01 23:59:59"), condition);
    // Averages and occupancies divide by counts that may be 0 here, yet they must come out as 0,
    // not null.
    EXPECT_EQ(Rows(QStringLiteral("Anly_Hotel_BKLY"), Figures()),
              (QMap<QString, QStringList>{{QStringLiteral("合计"), {"0", "0", "0", "0", "0", "0", "0", "0"}}}));
    EXPECT_EQ(Rows(QStringLiteral("Anly_Hotel_FJLX"), {"MonFJS"}).keys(), QStringList{QStringLiteral("合计")});

    // No rooms: the occupancies stay empty with one log line, the other figures are written.
    Exec(QStringLiteral("Delete From Hotel"));
    const int before = Logged("Division by zero");
    AnlyHotel(rs, &grid, figures, start, end, condition);
    // Several occupancies fail in this run, but exactly one line may be added to the log.
    EXPECT_EQ(Logged("Division by zero"), before + 1);
    const auto rows = Rows(QStringLiteral("Anly_Hotel_BKLY"), Figures());
    // Only the fourth and eighth figures, the occupancies, are null; counts, sums and averages
    // don't depend on the rooms.
    EXPECT_EQ(rows.value(QStringLiteral("前台")), (QStringList{"2", "300", "150", "-", "1", "200", "200", "-"}));
    EXPECT_EQ(rows.value(QStringLiteral("合计")), (QStringList{"3", "600", "200", "-", "2", "500", "250", "-"}));
    // A group without rooms counts as one room.
    EXPECT_EQ(Rows(QStringLiteral("Anly_Hotel_FJLX"), {"DayKFL"}).value(QStringLiteral("套房(1)")), QStringList{"100"});
    EXPECT_EQ((*figures)[QStringLiteral("zfjs")].toInt(), 0);
}

TEST_P(RptHotel, RankingsOfItemsAndPaymentModes) {
    Hotel();
    // The returned payment of 70 must not be counted, otherwise 现金 would show three payments and
    // 370.
    for (const auto& [id, mode, list, paid, state] :
         std::initializer_list<std::tuple<int, const char*, double, double, const char*>>{
             {1, "现金", 200, 180, "已结账"}, {2, "现金", 100, 100, "已结账"}, {3, "储值卡扣除", 50, 50, "已结账"}, {4, "现金", 70, 70, "退单"}})
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into Hotel_SFB (ID, BillCode, SKMode, TotalSumHK, TotalPrice, JSState, BillDate) "
                                                    "Values (?,?,?,?,?,?,?)"),
                                     {id, QStringLiteral("S") + QString::number(id), QString::fromUtf8(mode), list, paid,
                                      QString::fromUtf8(state), CDate(QStringLiteral("2024-05-20 09:00:00"))}))
            << db.ErrText().toStdString();
    const QStringList cols{"SumCount", "SumJZ", "SumYHMoney", "SumPrice"};
    AnlyHotelPHB(rs, &grid, start, end, QString());
    using R = QMap<QString, QStringList>;
    // SumCount counts lines, not pieces: 啤酒 has two lines with three bottles and shows 2. List
    // value is 2 × 10 + 1 × 10 = 30, paid is 20 + 8 = 28, which leaves a discount of 2. This table
    // has no total row.
    EXPECT_EQ(Rows(QStringLiteral("Anly_Hotel_PHB_I"), cols),
              (R{{QStringLiteral("加床费"), {"1", "60", "10", "50"}}, {QStringLiteral("啤酒"), {"2", "30", "2", "28"}}}));
    EXPECT_EQ(Rows(QStringLiteral("Anly_Hotel_PHB_O"), cols),
              (R{{QStringLiteral("现金"), {"2", "300", "20", "280"}},
                 {QStringLiteral("储值卡扣除"), {"1", "50", "0", "50"}},
                 {QStringLiteral("合计"), {"3", "350", "20", "330"}}}));
    // Three rows match the payment modes with their total; the items would give two.
    EXPECT_EQ(grid.Rows() - grid.FixedRows(), 3);
    // A period without departures or payments: the total row alone.
    AnlyHotelPHB(rs, &grid, QStringLiteral("2024-07-01 00:00:00"), QStringLiteral("2024-07-01 23:59:59"), QString());
    EXPECT_EQ(Rows(QStringLiteral("Anly_Hotel_PHB_O"), cols), (R{{QStringLiteral("合计"), {"0", "0", "0", "0"}}}));
}

TEST_P(RptHotel, ConsumptionListOfNewRoomsStaysAndGoods) {
    Bill(1, "N1", "正在消费", "", 0, "", "标间", "", "", 1, "", "2024-05-20 02:00:00");
    Bill(2, "C1", "正在消费", "", 0, "", "标间", "", "", 1, "", "2024-05-18 12:00:00");
    Bill(3, "C2", "已经离店", "2024-05-20 12:00:00", 0, "", "标间", "", "", 1, "", "2024-05-18 12:00:00");
    Bill(4, "O1", "已经离店", "2024-05-19 12:00:00", 0, "", "标间", "", "", 1, "", "2024-05-17 12:00:00");
    Line(1, "N1", "主房间费", 1, 200, 200, 1);
    Line(2, "C1", "主房间费", 1, 150, 150, 1);
    Line(3, "C1", "啤酒", 2, 10, 20, 0);
    Line(4, "C2", "主房间费", 1, 180, 180, 1);
    Line(5, "O1", "啤酒", 1, 10, 10, 0, "2024-05-19 09:00:00");
    // Captures rs by reference, so it reads whichever recordset the latest call left, and rewinds
    // it first. Sorting frees the comparison from the query's order.
    auto listed = [&] {
        QStringList out;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << CStr(rs->Fields(QStringLiteral("BillCode"))) + u' ' + CStr(rs->Fields(QStringLiteral("MemoF"))) + u' ' +
                       CStr(rs->Fields(QStringLiteral("SumPrice")));
        out.sort();
        return out;
    };
    // Check-out at 12:00 with 30 minutes' grace: C2, gone at 12:00, is no continued stay.
    Parms({{QStringLiteral("JFParm1"), QStringLiteral("12:00")}, {QStringLiteral("JFParm3"), QStringLiteral("30")}});
    // The cut-off is 12:00 plus 30 minutes, 12:30, and C2 left before it. C1 is still in the
    // house, so its room line is a continued stay while its beer is listed as goods. N1 opened on
    // the day itself. O1's beer dates from the 19th and is outside the period.
    AnlyHotelXFList(rs, &grid, start, end, false, false);
    ASSERT_TRUE(rs);
    EXPECT_EQ(listed(), (QStringList{"C1 商品消费 20", "C1 续住房 150", "N1 新开房 200"}));
    // Without the parameters the cut-off is the start of the day.
    ParmDict.clear();
    Parms({});
    // With the cut-off at 00:00, C2's departure at 12:00 lies after it, so its 180 is now listed.
    // O1 stays out.
    AnlyHotelXFList(rs, &grid, start, end, false, false);
    EXPECT_EQ(listed(), (QStringList{"C1 商品消费 20", "C1 续住房 150", "C2 续住房 180", "N1 新开房 200"}));
}

TEST_P(RptHotel, YearBesideThePreviousYear) {
    Room(1, "101", "标间", 0);
    Room(2, "102", "标间", 0);
    Bill(1, "B1", "已经离店", "2024-05-06 12:00:00", 0, "", "标间", "", "", 1, "", "2024-05-03 12:00:00");
    Bill(2, "B0", "已经离店", "2023-05-11 12:00:00", 0, "", "标间", "", "", 1, "", "2023-05-10 12:00:00");
    Line(1, "B1", "主房间费", 2, 100, 200, 1, "2024-05-03 12:00:00");
    Line(2, "B1", "啤酒", 3, 10, 30, 0, "2024-05-04 12:00:00");
    // Dated late on the last day of May, so a month bound set at the start of the 31st would lose
    // it.
    Line(3, "B0", "主房间费", 1, 100, 100, 1, "2023-05-31 23:00:00");
    AnlyHotelYear(rs, &grid);
    const QStringList cols{"SumFJS", "SumKFL", "SumFJFY", "PerPrice", "SumPrice", "SumFJSPre", "SumKFLPre", "SumFJFYPre", "PerPricePre", "SumPricePre"};
    // Reads fields without testing for Eof, so the month asked for must have a row.
    auto month = [&](int m) {
        RecordsetPtr r = db.OpenRs(QStringLiteral("Select * From ") + Work("Anly_Hotel_Year") + QStringLiteral(" Where MonthEx=") + QString::number(m));
        QStringList cells;
        for (const QString& c : cols) cells << (r->Fields(c).isNull() ? QStringLiteral("-") : QString::number(Val(CStr(r->Fields(c))), 'g', 6));
        return cells;
    };
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From ") + Work("Anly_Hotel_Year")).toInt(), 12);
    // Occupancy is a fraction here, not a percentage: 1 / (2 rooms × 31 days) = 0.016129. SumFJS
    // is 1 although the room line has an amount of 2, and PerPrice is 100, not 200 / 1. SumPrice
    // adds the beer: 200 + 30.
    EXPECT_EQ(month(5), (QStringList{"1", "0.016129", "200", "100", "230", "1", "0.016129", "100", "100", "100"}));
    // A month without stays has zeros, including the average price that would divide by 0.
    EXPECT_EQ(month(1), (QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(grid.Rows() - grid.FixedRows(), 12);
    // No rooms: the occupancies empty, the months kept.
    Exec(QStringLiteral("Delete From Hotel"));
    AnlyHotelYear(rs, &grid);
    // Still 12 after the second run: the rows are replaced, not added to.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From ") + Work("Anly_Hotel_Year")).toInt(), 12);
    EXPECT_EQ(month(5), (QStringList{"1", "-", "200", "100", "230", "1", "-", "100", "100", "100"}));
}

} // namespace
