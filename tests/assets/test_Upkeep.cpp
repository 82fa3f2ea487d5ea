// Asset upkeep on both engines: plan state bands and rescheduling, the refresh of all plans, use states,
// maintenance marks on running records, inspection dates, the reminder marks and the due lists.
#include <gtest/gtest.h>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

// Drives the asset upkeep calls against a real account database, with the clock fixed at
// 2024-03-15 10:00, and checks what they leave in the tables, grids and global dictionaries. Each
// test writes its rows through Exec or Plan, runs one or more of the calls declared in mdlRpt.h,
// then reads single values back with State, Day or Text. Assets 1 (intact) and 2 (scrapped) are
// there before each test body, so IDs 1 and 2 in EquipMent are taken. Expected states and dates
// depend on the fixed clock and have to be reckoned again if it changes.
class UpkeepTest : public AcctTest {
protected:
    TempHome home;
    // Every day count below is taken from this date. With the real clock, the expected states
    // would drift from one day to the next.
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-03-15 10:00:00")};

    void SetUp() override {
        AcctTest::SetUp();
        // A fatal failure or skip in the base SetUp returns only from that function. Without this
        // check the inserts would go on against a database that may not be ready.
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseState) Values (1, 'A1', '资产1', '完好')"));
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseState) Values (2, 'A2', '资产2', '报废')"));
    }
    // ASSERT needs a void function and leaves only Exec when it fails. The calling test runs on,
    // so a failed insert can show up again as wrong values further down.
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    QString Text(const QString& sql) { return CStr(Scalar(sql)); }
    // Drops the time of day and turns a null column into an empty string, so comparing with
    // QString() checks that no date was stored.
    QString Day(const QString& sql) {
        const QVariant v = Scalar(sql);
        return v.isNull() ? QString() : CDate(v).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // A null state converts to 0, the same number as an ended plan, so this helper can't tell the
    // two apart.
    long State(long id, const char* table = "Equip_WXJH") {
        return long(Scalar(QStringLiteral("Select JHState From %1 Where ID=%2").arg(QString::fromLatin1(table)).arg(id)).toLongLong());
    }
    // Kind 0 is a plan by time, 1 by running hours and 2 a single occasion. The defaults give
    // asset 1 a monthly plan in Equip_WXJH; the inspection plans in Equip_JYJH take the same
    // columns.
    void Plan(long id, long kind, long state, const QString& dateN, double period = 1, const QString& unit = QStringLiteral("月"),
              const char* table = "Equip_WXJH", long obj = 1) {
        // The due date brings its own quotes because an empty one has to become a bare Null. The
        // last arg call fills the unit and the date in one pass, so text in one isn't taken for a
        // placeholder of the other.
        Exec(QStringLiteral("Insert Into %1 (ID, ObjID, JHType, JHState, Period, PeriodUnit, DateN) Values (%2, %3, %4, %5, "
                            "%6, '%7', %8)")
                 .arg(QString::fromLatin1(table))
                 .arg(id)
                 .arg(obj)
                 .arg(kind)
                 .arg(state)
                 .arg(period)
                 .arg(unit, dateN.isEmpty() ? QStringLiteral("Null") : u'\'' + dateN + u'\''));
    }
};

} // namespace

// Whole calendar days decide the state, not elapsed hours: 23:00 yesterday is only 11 hours back
// but counts as -1 and gives 2, while midnight tomorrow is 14 hours ahead and counts as 1, giving
// 4. Days 2 to 30 share state 5, and from day 31 it is 6.
TEST_P(UpkeepTest, SinglePlanAndRefreshBandTheSameWay) {
    // Today is 2024-03-15: due days 0, 1, 2, 10, 30, 31 and -1.
    const struct {
        long id;
        const char* due;
        long band;
    } cases[] = {{1, "2024-03-15 18:00:00", 3}, {2, "2024-03-16", 4}, {3, "2024-03-17", 5}, {4, "2024-03-25", 5},
                 {5, "2024-04-14", 5},          {6, "2024-04-15", 6}, {7, "2024-03-14 23:00:00", 2}};
    for (const auto& c : cases) Plan(c.id, 0, 1, QString::fromLatin1(c.due));
    for (const auto& c : cases) {
        UndateJHState(QStringLiteral("Equip_WXJH"), c.id);
        EXPECT_EQ(State(c.id), c.band) << "plan " << c.id;
    }
    // State 1 is none of the expected results, so each row has to be written again by the refresh
    // and can't pass on what the single calls left.
    Exec(QStringLiteral("Update Equip_WXJH Set JHState=1"));
    UpdateJHStateAll(QStringLiteral("Equip_WXJH"));
    for (const auto& c : cases) EXPECT_EQ(State(c.id), c.band) << "refresh, plan " << c.id;
}

// Each row would change if its guard were lost: plan 1 would go from 7 to 6 by its date, and plan
// 2, five days overdue, from 0 to 2. Plan 4 shows that a single-occasion plan is still judged by
// its date.
TEST_P(UpkeepTest, RefreshLeavesEndedHoursAndUndatedPlans) {
    Plan(1, 1, 7, QStringLiteral("2024-04-24")); // running hours exceeded, due in 40 days
    Plan(2, 0, 0, QStringLiteral("2024-03-10")); // ended
    Plan(3, 0, 1, QString());                    // no due date
    Plan(4, 2, 1, QStringLiteral("2024-03-10")); // once, overdue
    UpdateJHStateAll(QStringLiteral("Equip_WXJH"));
    EXPECT_EQ(State(1), 7);
    EXPECT_EQ(State(2), 0);
    EXPECT_EQ(State(3), 1);
    EXPECT_EQ(State(4), 2);
    // An ended time plan keeps its state when recomputed on its own.
    UndateJHState(QStringLiteral("Equip_WXJH"), 2);
    EXPECT_EQ(State(2), 0);
}

// The limit is the plan's Period, and only a sum above it counts as exceeded. Runs of 4 and 6
// hours make exactly 10 and give state 1; one more hour makes 11 and gives 7. Unlike an ended plan
// by time, an hours plan saved with state 0 is worked out anew.
TEST_P(UpkeepTest, HoursPlanComparesRunHoursSinceTheLatestRecord) {
    Plan(1, 1, 0, QString(), 10); // saved ended: the hours rule still applies
    Plan(2, 1, 1, QString(), 10, QStringLiteral("小时"), "Equip_JYJH");
    Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, DateN, Period) Values (1, 1, '2024-03-01 08:00:00', "
                        "'2024-03-01 12:00:00', 4)"));
    Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, DateN, Period) Values (2, 1, '2024-03-05 08:00:00', "
                        "'2024-03-05 14:00:00', 6)"));
    // No repair yet: every run counts from 1900, 10 hours, not more than 10.
    UndateJHState(QStringLiteral("Equip_WXJH"), 1);
    EXPECT_EQ(State(1), 1);
    UndateJHState(QStringLiteral("Equip_JYJH"), 2);
    EXPECT_EQ(State(2, "Equip_JYJH"), 1);
    Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, DateN, Period) Values (3, 1, '2024-03-06 08:00:00', "
                        "'2024-03-06 09:00:00', 1)"));
    UndateJHState(QStringLiteral("Equip_WXJH"), 1);
    EXPECT_EQ(State(1), 7);
    // A repair on the 5th: only the runs ending from then on count.
    Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate) Values (1, 1, '2024-03-05 00:00:00')"));
    // The run that ended on 1 March falls out, which leaves 6 + 1 = 7 hours. That is below 10, so
    // the next call takes the state back from 7 to 1.
    EXPECT_DOUBLE_EQ(GetJHRunHours(QStringLiteral("Equip_WXJH"), 1), 7);
    UndateJHState(QStringLiteral("Equip_WXJH"), 1);
    EXPECT_EQ(State(1), 1);
}

// The next due date is the day the work was done plus the period. The four plans cover the ways
// this can go: by time, ended, by hours, and with a unit that isn't handled.
TEST_P(UpkeepTest, CarryingOutAPlanMovesItOverTheMonthEnd) {
    Plan(1, 0, 1, QStringLiteral("2024-01-31"));
    Plan(2, 0, 0, QStringLiteral("2024-01-31"));
    Plan(3, 1, 1, QStringLiteral("2024-01-31"), 100);
    Plan(4, 0, 1, QStringLiteral("2024-01-31"), 1, QStringLiteral("周"));
    // One month after 31 January is cut to the last day of February, the 29th in 2024. That is
    // already past on 15 March, so the plan comes out overdue with state 2 straight after being
    // carried out.
    UpdatJHAllByID(QStringLiteral("Equip_WXJH"), QStringLiteral("2024-01-31"), 1);
    EXPECT_EQ(Day(QStringLiteral("Select DateL From Equip_WXJH Where ID=1")), QStringLiteral("2024-01-31"));
    EXPECT_EQ(Day(QStringLiteral("Select DateN From Equip_WXJH Where ID=1")), QStringLiteral("2024-02-29"));
    EXPECT_EQ(State(1), 2);
    // The date counts from the day given here and not from the earlier due date: 15 March gives 15
    // April, where 29 February would have given 29 March. 15 April is 31 days off, hence state 6.
    UpdatJHAllByID(QStringLiteral("Equip_WXJH"), QStringLiteral("2024-03-15"), 1);
    EXPECT_EQ(Day(QStringLiteral("Select DateN From Equip_WXJH Where ID=1")), QStringLiteral("2024-04-15"));
    EXPECT_EQ(State(1), 6);
    // Ended: nothing moves; by hours: the dates stay, the state follows the hours; an unknown unit: unchanged.
    UpdatJHAllByID(QStringLiteral("Equip_WXJH"), QStringLiteral("2024-03-15"), 2);
    EXPECT_EQ(Day(QStringLiteral("Select DateL From Equip_WXJH Where ID=2")), QString());
    EXPECT_EQ(State(2), 0);
    // No runs are stored, so 0 hours stand against a limit of 100 and the state is 1. Judged by
    // its January date, the plan would have been 2.
    UpdatJHAllByID(QStringLiteral("Equip_WXJH"), QStringLiteral("2024-03-15"), 3);
    EXPECT_EQ(Day(QStringLiteral("Select DateN From Equip_WXJH Where ID=3")), QStringLiteral("2024-01-31"));
    EXPECT_EQ(State(3), 1);
    UpdatJHAllByID(QStringLiteral("Equip_WXJH"), QStringLiteral("2024-03-15"), 4);
    EXPECT_EQ(Day(QStringLiteral("Select DateN From Equip_WXJH Where ID=4")), QStringLiteral("2024-01-31"));
    EXPECT_EQ(State(4), 1);
}

TEST_P(UpkeepTest, UseStateInspectionDatesAndMaintenanceMarks) {
    UpdateEquipMentState(QStringLiteral("在修"), 1);
    // Asset 2 is scrapped, and a repair must not hide that. The guard holds for the repair state
    // only: setting it to intact below does replace the scrapped state.
    UpdateEquipMentState(QStringLiteral("在修"), 2);
    EXPECT_EQ(Text(QStringLiteral("Select UseState From EquipMent Where ID=1")), QStringLiteral("正在维修或检验"));
    EXPECT_EQ(Text(QStringLiteral("Select UseState From EquipMent Where ID=2")), QStringLiteral("报废"));
    UpdateEquipMentState(QStringLiteral("完好"), 2);
    EXPECT_EQ(Text(QStringLiteral("Select UseState From EquipMent Where ID=2")), QStringLiteral("完好"));

    Exec(QStringLiteral("Insert Into Equip_JYJH (ID, ObjID, Period, PeriodUnit, DateL, DateN) Values (5, 1, 6, '月', "
                        "'2024-01-10', '2024-07-10')"));
    // Plan ID 0 stands for no plan and leaves the asset's next inspection date empty. With a real
    // plan, both dates are copied and the period and its unit are joined into one text, 6 and 月
    // becoming 6月.
    UpdateEquipMentJYDate(1, 0);
    EXPECT_EQ(Day(QStringLiteral("Select JYDateN From EquipMent Where ID=1")), QString());
    UpdateEquipMentJYDate(1, 5);
    EXPECT_EQ(Day(QStringLiteral("Select JYDateL From EquipMent Where ID=1")), QStringLiteral("2024-01-10"));
    EXPECT_EQ(Day(QStringLiteral("Select JYDateN From EquipMent Where ID=1")), QStringLiteral("2024-07-10"));
    EXPECT_EQ(Text(QStringLiteral("Select JYPeriod From EquipMent Where ID=1")), QStringLiteral("6月"));

    // Two runs start on the day the maintenance ends, one the day after; the code carries a quote.
    for (const auto& [id, start] : {std::pair{1, "2024-03-10 08:00:00"}, std::pair{2, "2024-03-10 20:00:00"},
                                    std::pair{3, "2024-03-11 08:00:00"}})
        Exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, BY1, BY2) Values (%1, 1, '%2', '', '')")
                 .arg(id)
                 .arg(QString::fromLatin1(start)));
    // Puts all runs into one string, as ID, BY1 and BY2 for each, so that a mark on the wrong run
    // or in the wrong column fails the same comparison.
    auto marks = [&] {
        QStringList rows;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, BY1, BY2 From Equip_YX Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            rows << CStr(rs->Fields(0)) + u'|' + CStr(rs->Fields(1)) + u'|' + CStr(rs->Fields(2));
        return rows.join(u' ');
    };
    QString level = QStringLiteral("一保");
    // The day alone selects the runs: with 16:00 given, both the 08:00 and the 20:00 start on the
    // 10th are marked. This level puts the code in BY1.
    UpdateEquipYXBY(0, 1, QStringLiteral("W'1"), level, QStringLiteral("2024-03-10 16:00:00"));
    EXPECT_EQ(marks(), QStringLiteral("1|W'1| 2|W'1| 3||"));
    level = QStringLiteral("二保");
    // The second level writes BY2 and empties BY1, so a run carries one mark at a time. The date
    // without a time reaches the same two runs.
    UpdateEquipYXBY(0, 1, QStringLiteral("W'1"), level, QStringLiteral("2024-03-10"));
    EXPECT_EQ(marks(), QStringLiteral("1||W'1 2||W'1 3||"));
    level = QStringLiteral("大修");
    // A level that is neither of the two clears both columns, which also takes away marks from an
    // earlier save of the same maintenance.
    UpdateEquipYXBY(0, 1, QStringLiteral("W'1"), level, QStringLiteral("2024-03-10"));
    EXPECT_EQ(marks(), QStringLiteral("1|| 2|| 3||"));
    // Rebuilt from the repair record that starts on the run's day.
    Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate, BillCode, BYType) Values (1, 1, '2024-03-11 07:00:00', "
                        "'W2', '一保')"));
    QString none;
    // With 1 as first argument, code and level come from the stored repair and the level is handed
    // back through the variable, which is why it can't be a literal. The repair starts at 07:00
    // and the run at 08:00, so again the day has to match, not the time.
    UpdateEquipYXBY(1, 1, QString(), none, QStringLiteral("2024-03-11 08:00:00"));
    EXPECT_EQ(none, QStringLiteral("一保"));
    EXPECT_EQ(marks(), QStringLiteral("1|| 2|| 3|W2|"));
}

// Builds a small tree of queries: 100, 101 and 102 under 38, 103 under 102, and 39 beside 38. A
// mark is kept in the global TipDict under the ID followed by K, and means that the query returned
// at least one row.
TEST_P(UpkeepTest, ReminderMarksFollowTheCheckQueries) {
    TempHome sysHome;
    auto sys = std::make_shared<clsDbAdo>();
    sys->DBSource = sysHome.File(QStringLiteral("sys.sys"));
    ASSERT_TRUE(sys->CreateDB());
    QString err;
    ASSERT_TRUE(ApplySchemaText(*sys, QStringLiteral("CREATE TABLE AnlyList (ID LONG PRIMARY KEY, ParentID LONG, Name TEXT(100), "
                                                     "IsTip LONG, SqlQuery MEMO, OrderNo LONG);"),
                                QStringLiteral("INSERT INTO AnlyList VALUES (38, 0, 'G', 0, '', 1);"
                                               "INSERT INTO AnlyList VALUES (39, 0, 'Other', 1, 'Select * From EquipMent', 2);"
                                               "INSERT INTO AnlyList VALUES (100, 38, 'Many', 1, 'Select * From EquipMent', 1);"
                                               "INSERT INTO AnlyList VALUES (101, 38, 'None', 1, 'Select * From EquipMent Where ID<0', 2);"
                                               "INSERT INTO AnlyList VALUES (102, 38, 'Sub', 0, 'Select * From EquipMent', 3);"
                                               "INSERT INTO AnlyList VALUES (103, 102, 'Count', 1, 'Select Count(*) From EquipMent Where ID<0', 1);"),
                                &err))
        << err.toStdString();
    // CalcTipCount gets no database as argument; the AnlyList rows reach it through this global.
    // The queries they hold read EquipMent, which the fixture filled in the account database.
    gDbSys = sys;
    // A mark left from an earlier run. Query 101 returns no rows, so the call has to remove the
    // mark as well as add new ones.
    TipDict().insert(QStringLiteral("101K"), QStringLiteral("*"));
    CalcTipCount(0, QStringLiteral("38"));
    EXPECT_TRUE(TipDict().contains(QStringLiteral("100K")));
    EXPECT_FALSE(TipDict().contains(QStringLiteral("101K")));
    EXPECT_FALSE(TipDict().contains(QStringLiteral("102K")));
    // 102 has IsTip 0 and gets no mark, yet its child is still reached. The count itself is 0, but
    // a Count query returns one row, and the row is what sets the mark.
    EXPECT_TRUE(TipDict().contains(QStringLiteral("103K"))); // "Count(*)" breaks the cut query: the whole one ran
    EXPECT_FALSE(TipDict().contains(QStringLiteral("39K")));  // outside the branch

    TreeView tree;
    tree.Add(nullptr, QStringLiteral("38K"), QStringLiteral("G"));
    tree.Add(tree.NodeByKey(QStringLiteral("38K")), QStringLiteral("100K"), QStringLiteral("Many"));
    tree.Add(tree.NodeByKey(QStringLiteral("38K")), QStringLiteral("101K"), QStringLiteral("None"));
    // The marked node gets its sign appended to the label and the other keeps its plain name. 103K
    // is marked too but has no node in this tree.
    ShowTipCount(&tree);
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("100K"))->text(0), QStringLiteral("Many[*]"));
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("101K"))->text(0), QStringLiteral("None"));
    // Both are globals that outlive the test. Nothing after the assignment of gDbSys can leave the
    // test early through an ASSERT, so this point is reached even when checks fail. The reset also
    // drops the global's share of sys, which would otherwise outlive sysHome.
    TipDict().clear();
    gDbSys.reset();
}

// The next date is the last maintenance or start date plus WXPeriod months. The old WXDateN values
// of assets 1 and 2 are bait: if the list used them, both would show up as long overdue.
TEST_P(UpkeepTest, MaintenanceDueList) {
    Exec(QStringLiteral("Update EquipMent Set WXPeriod=3, BeginDate='2024-01-15', WXDateN='2000-01-01' Where ID=1"));
    // A period of 0 means no maintenance, so this asset stays off the list however old its dates
    // are.
    Exec(QStringLiteral("Update EquipMent Set WXPeriod=0, BeginDate='2020-01-01', WXDateN='2000-01-01' Where ID=2"));
    // EditDate goes before BeginDate: 10 March plus 3 months is 10 June and not due. From
    // BeginDate it would be 1 April 2023 and in both lists.
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, WXPeriod, BeginDate, EditDate) Values (3, 'A3', 3, "
                        "'2023-01-01', '2024-03-10')"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, WXPeriod, BeginDate) Values (4, 'A4', 1, '2024-03-14 18:00:00')"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, WXPeriod, BeginDate) Values (5, 'A5', 1, '2024-03-15')"));
    GridModel grid;
    grid.SetCols(2);
    grid.SetRows(3);
    grid.SetFixedRows(1);
    grid.SetColKey(1, QStringLiteral("Code"));
    // Text in a data row, as an earlier list would leave it.
    grid.SetTextMatrix(1, 1, QStringLiteral("old"));
    RecordsetPtr rs;
    // Due by 30 days from 2024-03-15: to 2024-04-14, any time of day (A4); A1 and A5 fall due on the 31st day.
    QString date = QStringLiteral("2024-03-15");
    AnlyEquipWX(rs, &grid, date, 30);
    EXPECT_EQ(date, QStringLiteral("2024-04-14 23:59:59"));
    // The list reckons the next date as it reads; the register keeps what it holds.
    EXPECT_EQ(Day(QStringLiteral("Select WXDateN From EquipMent Where ID=1")), QStringLiteral("2000-01-01"));
    EXPECT_EQ(Day(QStringLiteral("Select WXDateN From EquipMent Where ID=2")), QStringLiteral("2000-01-01"));
    EXPECT_TRUE(Scalar(QStringLiteral("Select WXDateN From EquipMent Where ID=3")).isNull());
    ASSERT_TRUE(rs);
    QStringList codes;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) codes << CStr(rs->Fields(QStringLiteral("Code")));
    // Sorted because the order of the records isn't what is being checked.
    codes.sort();
    EXPECT_EQ(codes, QStringList({QStringLiteral("A4")}));
    // The call replaced the variable with the end of its window, so it has to be set again before
    // each use. Otherwise the next window would start on 14 April.
    date = QStringLiteral("2024-03-15");
    AnlyEquipWX(rs, &grid, date, 31);
    QStringList due;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        due << CStr(rs->Fields(QStringLiteral("Code"))) + u' ' +
                   CDate(rs->Fields(QStringLiteral("WXDateN"))).toString(QStringLiteral("yyyy-MM-dd"));
    due.sort();
    EXPECT_EQ(due, QStringList({QStringLiteral("A1 2024-04-15"), QStringLiteral("A4 2024-04-14"), QStringLiteral("A5 2024-04-15")}));
    // Nothing due: the grid keeps no rows of the earlier list.
    Exec(QStringLiteral("Update EquipMent Set WXPeriod=0"));
    date = QStringLiteral("2024-03-15");
    // One row is the fixed heading alone: an empty list gets no total row either.
    AnlyEquipWX(rs, &grid, date, 30);
    EXPECT_EQ(grid.Rows(), 1);
}

// The due date is the last service plus the period in months, and the installation date stands in
// for a missing service date. Dates already past are listed too, as S2 shows.
TEST_P(UpkeepTest, ServiceDueList) {
    // Due by 2024-04-14: S1 on 2024-04-10, S2 (never serviced, from its installation) since 2024-03-01; S3 on
    // 2024-04-20 is not.
    Exec(QStringLiteral("Insert Into Crm_SaleSvc (ID, Code, AZDate, BYDate1, BYPeriod1, BYPeriod2) Values "
                        "(1, 'S1', '2023-01-01', '2023-04-10', 12, 6)"));
    Exec(QStringLiteral("Insert Into Crm_SaleSvc (ID, Code, AZDate, BYPeriod1, BYPeriod2) Values (2, 'S2', '2023-03-01', 12, 6)"));
    Exec(QStringLiteral("Insert Into Crm_SaleSvc (ID, Code, AZDate, BYDate1, BYPeriod1, BYPeriod2) Values "
                        "(3, 'S3', '2023-01-01', '2023-04-20', 12, 6)"));
    GridModel grid;
    grid.SetCols(2);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetColKey(1, QStringLiteral("Code"));
    RecordsetPtr rs;
    // The two column names choose which service is reckoned. With BYPeriod2 in place of BYPeriod1,
    // S1 would fall due on 2023-10-10 and S3 would be listed as well.
    AnlyCrmWX(rs, &grid, QStringLiteral("BYDate1"), QStringLiteral("BYPeriod1"), QStringLiteral("2024-03-15"), 30);
    // S2's service date counts from its installation in the list; the store keeps it empty.
    EXPECT_TRUE(Scalar(QStringLiteral("Select BYDate1 From Crm_SaleSvc Where ID=2")).isNull());
    EXPECT_TRUE(Scalar(QStringLiteral("Select BYDate2 From Crm_SaleSvc Where ID=1")).isNull());
    ASSERT_TRUE(rs);
    QStringList due;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        due << CStr(rs->Fields(QStringLiteral("Code"))) + u' ' + CDate(rs->Fields(QStringLiteral("DQDate"))).toString(QStringLiteral("yyyy-MM-dd")) +
                   u' ' + CDate(rs->Fields(QStringLiteral("BYDate1"))).toString(QStringLiteral("yyyy-MM-dd"));
    due.sort();
    EXPECT_EQ(due, QStringList({QStringLiteral("S1 2024-04-10 2023-04-10"), QStringLiteral("S2 2024-03-01 2023-03-01")}));
    // The fixed heading row is the fourth.
    EXPECT_EQ(grid.Rows(), 4); // two rows and the total
}

// TEST_P only defines the tests; they run once this line instantiates them for the engines.
DB_ENGINES(UpkeepTest);
