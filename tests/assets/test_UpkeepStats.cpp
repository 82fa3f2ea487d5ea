// Running-day statistics on both engines: intact, out-of-store and use days, run hours and records of a
// month, the quarter and year roll-ups with their slots and rounding, and the month initialisation.
#include <gtest/gtest.h>

#include <vector>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

// Checks the statistics kept for each asset at three levels: month rows in Equip_TJD, quarter rows
// in Equip_TJS and year rows in Equip_TJY. CalcEquipTJByID works out one figure from repairs,
// store movements, use records or runs, and stores it; CalcEquipTJ adds the missing month rows for
// all assets. Both carry their results up into the quarter and year rows, where numbered columns
// hold one month of the quarter or one quarter of the year. The day settings are globals that the
// tests switch on the way, so the order of the calls matters.
class TjStatTest : public AcctTest {
protected:
    TempHome home;

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // 22 is the day count of a month as long as the two switches below are 0. With a switch at
        // 1, the calendar days of the month take its place for that figure.
        ZDDays = 22;
        WHDays = 22;
        UseZRDaysLY = 0;
        UseZRDaysWH = 0;
        // One arg call fills both places of %1, so asset 1 gets code A1, and so on.
        for (int id : {1, 2, 3}) Exec(QStringLiteral("Insert Into EquipMent (ID, Code) Values (%1, 'A%1')").arg(id));
    }
    void TearDown() override {
        // The settings are process-wide, so what a test leaves in them would reach the tests that
        // run after it.
        ZDDays = WHDays = UseZRDaysLY = UseZRDaysWH = 0;
        AcctTest::TearDown();
    }
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    // A null type or end date is stored as Null, not as empty text: an untyped repair and one that
    // is still open are cases of their own below.
    void Repair(long id, const char* type, const char* from, const char* to, long obj = 1) {
        Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXType, WXDate, WXEndDate) Values (%1, %2, %3, '%4', %5)")
                 .arg(id)
                 .arg(obj)
                 .arg(type ? u'\'' + QString::fromUtf8(type) + u'\'' : QStringLiteral("Null"))
                 .arg(QString::fromLatin1(from))
                 .arg(to ? u'\'' + QString::fromLatin1(to) + u'\'' : QStringLiteral("Null")));
    }
    // A movement is a head row with type and date plus a detail row naming the asset. The detail's
    // PID has to equal the head's ID, and here one number serves for both keys.
    void Move(long id, const char* type, const char* date, long obj = 1) {
        Exec(QStringLiteral("Insert Into Equip_IOM (ID, ZCIOType, BillDate) Values (%1, '%2', '%3')")
                 .arg(id)
                 .arg(QString::fromUtf8(type), QString::fromLatin1(date)));
        Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (%1, %1, %2)").arg(id).arg(obj));
    }
    double Num(const QString& sql) { return Val(CStr(Scalar(sql))); }
};

} // namespace

// Intact days are the month's day count less the fault days, with both ends of a repair counted
// and never below 0. Only repairs of type 故障 that have an end date are taken.
TEST_P(TjStatTest, IntactDaysCountEachFaultDayOnce) {
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("whdays"), 1, 2024, 1, 0), 22);
    // February 2024 has 29 calendar days, which replace the fixed 22. The same month is worked out
    // again below with the switch off and then gives 22 - 3 = 19, so a new calculation overwrites
    // the old result.
    UseZRDaysWH = 1;
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("whdays"), 1, 2024, 2, 0), 29);
    UseZRDaysWH = 0;
    // 25 January to 3 February: 7 days in January, 3 in February; maintenance, untyped and open repairs count nothing.
    Repair(1, "故障", "2024-01-25 09:00:00", "2024-02-03 17:00:00");
    Repair(2, "保养", "2024-01-10", "2024-01-12");
    Repair(3, nullptr, "2024-01-10", "2024-01-12");
    Repair(4, "故障", "2024-01-14", nullptr);
    // 25 to 31 January are 7 days, and 22 - 7 = 15. The name is spelled with capitals here and in
    // small letters elsewhere: case makes no difference.
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("WHDays"), 1, 2024, 1, 0), 15);
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("whdays"), 1, 2024, 2, 0), 19);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays From Equip_TJD Where ObjID=1 And TJMonth=1")), 15);
    // 1-10 and 5-12 March overlap: 12 fault days, not 18.
    Repair(5, "故障", "2024-03-01", "2024-03-10", 2);
    Repair(6, "故障", "2024-03-05", "2024-03-12", 2);
    // Days 5 to 10 lie in both repairs but count once, so 22 - 12 = 10. Adding the lengths, 10 +
    // 8, would leave only 4.
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("whdays"), 2, 2024, 3, 0), 10);
    // 30 fault days leave none intact, not -8.
    Repair(7, "故障", "2024-04-01", "2024-04-30", 3);
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("whdays"), 3, 2024, 4, 0), 0);
    // January was worked out twice for this asset. The second call has to update the month row,
    // since a second row would count twice in the sums above it.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_TJD Where ObjID=1 And TJYear=2024 And TJMonth=1")).toLongLong(), 1);
}

// Splits the faults by where the asset was: the repair on the 1st and 2nd falls before it left the
// store, the one on the 5th and 6th after.
TEST_P(TjStatTest, OnSiteFaultDaysFollowTheStoreState) {
    Move(1, "出库", "2024-03-03");
    Repair(1, "故障", "2024-03-05", "2024-03-06");
    Repair(2, "故障", "2024-03-01", "2024-03-02");
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("ckdays"), 1, 2024, 3, 0), 22); // out from the 3rd: 29 days, capped
    // All four fault days count here, 22 - 4 = 18, wherever the asset was. On site only two of
    // them count, which gives 22 - 2 = 20 in XCWHDays.
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("whdays"), 1, 2024, 3, 0), 18);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select XCGZDays From Equip_TJD Where ObjID=1 And TJMonth=3")), 2);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select XCWHDays From Equip_TJD Where ObjID=1 And TJMonth=3")), 20);
    // Before its first movement out an asset is taken to be in store. On the day of the movement
    // it is already out.
    EXPECT_EQ(GetSBIOState(1, QStringLiteral("2024-03-02")), QStringLiteral("入库"));
    EXPECT_EQ(GetSBIOState(1, QStringLiteral("2024-03-03 12:00:00")), QStringLiteral("出库"));
}

TEST_P(TjStatTest, OutOfStoreAndUseDays) {
    Move(1, "出库", "2024-05-05");
    Move(2, "入库", "2024-05-12");
    // Both the day out and the day back count: 5 to 12 May are 8 days.
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("ckdays"), 1, 2024, 5, 0), 8);
    Move(3, "入库", "2024-05-10", 2);
    // A return without an earlier movement out counts as out since the first of the month, so 1 to
    // 10 May are 10 days.
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("ckdays"), 2, 2024, 5, 0), 10);
    Move(4, "出库", "2024-04-20", 3);
    UseZRDaysLY = 1;
    // Out since April and not returned, so the whole of May counts. With the switch back at 0, the
    // same 31 days are cut to 22.
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("ckdays"), 3, 2024, 5, 0), 31);
    UseZRDaysLY = 0;
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("ckdays"), 3, 2024, 5, 0), 22);
    Exec(QStringLiteral("Insert Into Equip_SYM (ID, SYBeginDate, SYEndDate) Values (1, '2024-04-28', '2024-05-03')"));
    Exec(QStringLiteral("Insert Into Equip_SYD (ID, PID, ObjID) Values (1, 1, 1)"));
    // Only the part of the use that lies in May counts, the 1st to the 3rd.
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("sydays"), 1, 2024, 5, 0), 3);
    // The month row adds the two figures: 8 days out of store and 3 days of use.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select LYDays From Equip_TJD Where ObjID=1 And TJMonth=5")), 11);
}

// A month's hours are the sum of the runs ending in it: 7 + 3.5 = 10.5 for May, from two records.
// The tests then follow that figure into the quarter and the year.
TEST_P(TjStatTest, RunHoursRecordsAndRollUps) {
    // A run ending on the last day in the afternoon belongs to the month.
    Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, DateN, Period) Values (1, 1, '2024-05-31 08:00:00', "
                        "'2024-05-31 15:00:00', 7)"));
    Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, DateN, Period) Values (2, 1, '2024-05-02 08:00:00', "
                        "'2024-05-02 11:30:00', 3.5)"));
    Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, DateN, Period) Values (3, 1, '2024-06-02 08:00:00', "
                        "'2024-06-02 09:00:00', 1)"));
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("yzhours"), 1, 2024, 5, 0), 10.5);
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("xclydays"), 1, 2024, 5, 0), 2);
    // 8 is 7 + 1. The June run is in although May is asked for, and the 3.5 hours of run 2 are
    // not.
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("ljyzhours"), 1, 2024, 5, 2), 8);
    // May is the second month of quarter 2; the year keeps whole numbers, half to even.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select yzhours From Equip_TJS Where ObjID=1 And TJSeason=2")), 10.5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select yzhours2 From Equip_TJS Where ObjID=1 And TJSeason=2")), 10.5);
    // Only the year total is rounded: 10.5 goes to the even 10, while the quarter's slot beside it
    // keeps 10.5.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select yzhours From Equip_TJY Where ObjID=1")), 10);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select yzhours2 From Equip_TJY Where ObjID=1")), 10.5);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select ZDDays From Equip_TJS Where ObjID=1 And TJSeason=2")), 22);
    EXPECT_DOUBLE_EQ(CalcEquipTJByID(QStringLiteral("yzhours"), 1, 2024, 6, 0), 1);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select yzhours3 From Equip_TJS Where ObjID=1 And TJSeason=2")), 1);
    // The total is built from the unrounded figures, 10.5 + 1 = 11.5, and rounds to 12. Adding
    // June to the stored 10 would have given 11.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select yzhours From Equip_TJY Where ObjID=1")), 12); // 11.5
    // Two month rows of 22 each. Months without a row add nothing, so the quarter doesn't show 66.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select ZDDays From Equip_TJS Where ObjID=1 And TJSeason=2")), 44);
    // October is the first month of quarter 4.
    CalcEquipTJByID(QStringLiteral("whdays"), 1, 2024, 10, 0);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays1 From Equip_TJS Where ObjID=1 And TJSeason=4")), 22);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays4 From Equip_TJY Where ObjID=1")), 22);
    // Months outside 1 to 12 give quarter 0 and not a neighbouring one.
    EXPECT_EQ(GetQuarter(0), 0);
    EXPECT_EQ(GetQuarter(13), 0);
    EXPECT_EQ(GetQuarter(12), 4);
}

// The return value is the number of month rows added, not of assets looked at. Month 0 adds none.
TEST_P(TjStatTest, MonthInitialisationAddsEachMonthRowOnce) {
    EXPECT_EQ(CalcEquipTJ(2024, 0), 0);
    // Asset 1 already has its month row with a computed statistic: it keeps it and its quarter slot.
    Repair(1, "故障", "2024-02-01", "2024-02-05");
    // 1 to 5 February are 5 fault days, so 22 - 5 = 17. This call makes the month row that the
    // initialisation must leave alone.
    CalcEquipTJByID(QStringLiteral("whdays"), 1, 2024, 2, 0);
    EXPECT_EQ(CalcEquipTJ(2024, 2), 2);
    // A second call for the same month finds every asset served and adds nothing, so repeating it
    // doesn't raise the sums.
    EXPECT_EQ(CalcEquipTJ(2024, 2), 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_TJD Where TJYear=2024 And TJMonth=2")).toLongLong(), 3);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays From Equip_TJD Where ObjID=1 And TJMonth=2")), 17);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays2 From Equip_TJS Where ObjID=1 And TJSeason=1")), 17);
    // New rows start as a month without faults or use: full intact days, no days out. February is
    // the second month of quarter 1, so its value stands in slot 2 of the quarter and slot 1 of
    // the year. With one month stored, the asset alone picks a single row.
    for (int obj : {2, 3}) {
        const QString where = QStringLiteral(" Where ObjID=%1").arg(obj);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays From Equip_TJD") + where), 22);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select ZDDays From Equip_TJD") + where), 22);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select LYDays From Equip_TJD") + where), 0);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TJSeason From Equip_TJD") + where), 1);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays2 From Equip_TJS") + where), 22);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays From Equip_TJS") + where), 22);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select ZDDays From Equip_TJS") + where), 22);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays From Equip_TJY") + where), 22);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays1 From Equip_TJY") + where), 22);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select XCGZDays2 From Equip_TJS") + where), 0);
    }
    // March adds to the quarter rows made for February.
    EXPECT_EQ(CalcEquipTJ(2024, 3), 3);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_TJS")).toLongLong(), 3);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays From Equip_TJS Where ObjID=2")), 44);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays3 From Equip_TJS Where ObjID=2")), 22);
    // 17 for February, as worked out above, and 22 for March.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays1 From Equip_TJY Where ObjID=1")), 39);
    // Three assets with two months each, and no ID given out twice.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(Distinct ID) From Equip_TJD")).toLongLong(), 6);
}

// A year, quarter or month without rows takes the new month rows as they are; later months of the year
// add to what is there. Both give the same totals and slots.
TEST_P(TjStatTest, MonthInitialisationOfAnEmptyYearAndItsLaterMonths) {
    // Intact days now follow the calendar while ZDDays stays at 22. Each month brings a different
    // value, 31, 30 and 31 for May, June and October, so a value in the wrong slot shows.
    UseZRDaysWH = 1;
    struct Check {
        const char* sql;
        double value; // -1: empty
    };
    // A figure below 0 asks for a null column, which keeps a slot that was never filled apart from
    // one that holds 0. The trace names the query that failed, since all share one line.
    auto check = [&](const std::vector<Check>& checks) {
        for (const Check& c : checks) {
            SCOPED_TRACE(c.sql);
            const QVariant v = Scalar(QString::fromLatin1(c.sql));
            if (c.value < 0) EXPECT_TRUE(v.isNull());
            else EXPECT_DOUBLE_EQ(Val(CStr(v)), c.value);
        }
    };
    EXPECT_EQ(CalcEquipTJ(2025, 5), 3);
    // May fills slot 2 of the quarter. Slot 1, for April, stays null and not 0, because there is
    // no April row to fill it from. ZDDays is summed in the quarter row but stays empty in the
    // year row.
    check({{"Select WHDays From Equip_TJD Where ObjID=2 And TJMonth=5", 31},
           {"Select ZDDays From Equip_TJD Where ObjID=2 And TJMonth=5", 22},
           {"Select XCWHDays From Equip_TJD Where ObjID=2 And TJMonth=5", 0},
           {"Select TJSeason From Equip_TJS Where ObjID=2", 2},
           {"Select ZDDays From Equip_TJS Where ObjID=2", 22},
           {"Select WHDays From Equip_TJS Where ObjID=2", 31},
           {"Select WHDays2 From Equip_TJS Where ObjID=2", 31},
           {"Select WHDays1 From Equip_TJS Where ObjID=2", -1},
           {"Select XCGZDays2 From Equip_TJS Where ObjID=2", 0},
           {"Select XCWHDays From Equip_TJS Where ObjID=2", 0},
           {"Select WHDays From Equip_TJY Where ObjID=2", 31},
           {"Select WHDays2 From Equip_TJY Where ObjID=2", 31},
           {"Select XCWHDays2 From Equip_TJY Where ObjID=2", 0},
           {"Select ZDDays From Equip_TJY Where ObjID=2", -1},
           {"Select Count(Distinct ID) From Equip_TJS", 3}});
    // A quarter row is dated to the first day of its quarter, whichever month opened it.
    EXPECT_EQ(Scalar(QStringLiteral("Select TJDate From Equip_TJS Where ObjID=3")), QVariant(QDateTime(QDate(2025, 4, 1), QTime(0, 0))));

    // June: the quarter and year rows are there for three assets; a fourth one has an April row that was
    // never rolled up, and gets its rows with April in them.
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code) Values (4, 'A4')"));
    // The fraction in XCWHDays is there for the rounding: the quarter has to keep 1.5 while the
    // year total shows 2.
    Exec(QStringLiteral("Insert Into Equip_TJD (ID, ObjID, TJYear, TJMonth, TJSeason, WHDays, ZDDays, XCGZDays, XCWHDays) "
                        "Values (900, 4, 2025, 4, 2, 10, 22, 2, 1.5)"));
    EXPECT_EQ(CalcEquipTJ(2025, 6), 4);
    // Asset 1 adds June to what is there, 31 + 30 = 61. Asset 4 gets new rows whose totals are
    // summed from its month rows, 10 + 30 = 40, yet only the slot of the month being initialised
    // is filled, so slot 1 stays null although April counts in the total.
    check({{"Select WHDays From Equip_TJS Where ObjID=1", 61},
           {"Select WHDays3 From Equip_TJS Where ObjID=1", 30},
           {"Select WHDays2 From Equip_TJS Where ObjID=1", 31},
           {"Select ZDDays From Equip_TJS Where ObjID=1", 44},
           {"Select WHDays From Equip_TJY Where ObjID=1", 61},
           {"Select WHDays2 From Equip_TJY Where ObjID=1", 61},
           {"Select WHDays From Equip_TJS Where ObjID=4", 40},
           {"Select WHDays3 From Equip_TJS Where ObjID=4", 30},
           {"Select WHDays1 From Equip_TJS Where ObjID=4", -1},
           {"Select ZDDays From Equip_TJS Where ObjID=4", 44},
           {"Select XCGZDays From Equip_TJS Where ObjID=4", 2},
           {"Select XCWHDays From Equip_TJS Where ObjID=4", 1.5},
           {"Select XCWHDays3 From Equip_TJS Where ObjID=4", 0},
           {"Select WHDays2 From Equip_TJY Where ObjID=4", 40},
           {"Select XCWHDays From Equip_TJY Where ObjID=4", 2},
           {"Select XCWHDays2 From Equip_TJY Where ObjID=4", 1.5},
           {"Select Count(Distinct ID) From Equip_TJS", 4},
           {"Select Count(Distinct ID) From Equip_TJY", 4}});

    // October opens quarter 4 for the rows of the year.
    EXPECT_EQ(CalcEquipTJ(2025, 10), 4);
    // The new quarter gets rows of its own, 4 assets in 2 quarters making 8, while each asset
    // keeps its single year row. Slot 4 takes October's 31 and slot 2 stays, so the year totals
    // become 40 + 31 = 71 and 61 + 31 = 92.
    check({{"Select WHDays1 From Equip_TJS Where ObjID=1 And TJSeason=4", 31},
           {"Select WHDays4 From Equip_TJY Where ObjID=4", 31},
           {"Select WHDays From Equip_TJY Where ObjID=4", 71},
           {"Select WHDays4 From Equip_TJY Where ObjID=1", 31},
           {"Select WHDays2 From Equip_TJY Where ObjID=1", 61},
           {"Select WHDays From Equip_TJY Where ObjID=1", 92},
           {"Select Count(*) From Equip_TJY", 4},
           {"Select Count(Distinct ID) From Equip_TJS", 8}});
    // This engine hands TJDate to length as text, and a date with its time, as in 2025-04-01
    // 00:00:00, has 19 characters. A bare date would have 10 and would not compare equal to the
    // full form of the same day.
    if (!Pg()) {
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_TJD Where length(TJDate) <> 19")).toLongLong(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_TJS Where length(TJDate) <> 19")).toLongLong(), 0);
    }
}

// Runs each test above on the engines; the one check that depends on the engine asks Pg() itself.
DB_ENGINES(TjStatTest);
