// The contract analyses on both engines over contracts, plan lines, receipts and projects the fixtures
// write: the period's clipping and day counts, the monthly plan's months, ten-day parts, first-month sums,
// groupings, area and category prices; and the month's login statistics made complete.
#include <gtest/gtest.h>

#include "accounts/AdminFixture.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Contract.h"

#include "support/QStringPrint.h"

namespace {

// Each test inserts its own rows through the helpers, lays out the grid's column keys, calls an
// analysis of the contract module, and then compares the recordset it hands back as lines of text.
// The grid is checked only for what the recordset cannot show: the total row, the month headings
// and the hidden columns. The result and project recordsets are members, so a later call in the
// same test meets what the earlier one left, and some checks rely on that. The layout has to come
// before the analysis, because the analysis is handed that grid to work on. The last fixture
// drives the same module through the report probe and compares the probe's printed lines.
class ContractTest : public AdminTest {
protected:
    // Keeps its layout between calls, so a test that runs several analyses calls Layout once and
    // again only when it needs other columns.
    GridModel grid;
    RecordsetPtr rs, project;
    // Shared by Plan and Paid, so their row IDs never collide within a test. Contract does not use
    // it: its IDs are given by the test, because plan lines and receipts refer to them through
    // ObjID.
    long nextId = 0;

    // The recordsets are let go before the base fixture tears down, so no result is still held
    // while the database behind it is taken away.
    void TearDown() override {
        rs.reset();
        project.reset();
        AdminTest::TearDown();
    }
    // The tests fill this by position, so a member inserted in the middle would silently shift the
    // values of every contract. New members belong at the end, with a default.
    struct Ht {
        long id;
        const char* code;
        QVariant begin, end;
        // Zero stands for a contract that states no day price, the case in which the period
        // analysis falls back on the total amount.
        double price = 0;
        const char* project = "";
        const char* vender = "";
        const char* category = "";
        double total = 0;
        QVariant billDate = QVariant();
    };
    // Besides the given values, each contract gets fixed stored figures: kept1, kept2, 7, 100 and
    // 50. Tests use them to see that an analysis leaves the table alone, and the plan's remaining
    // sums start from them. The failed assertion in a helper returns only from the helper, so the
    // test itself would go on.
    void Contract(const Ht& h) {
        ASSERT_TRUE(db.ExecSQLParams(
            QStringLiteral("Insert Into HTB (ID, Code, Name, BeginDate, EndDate, Price, XMName, Vender, GCLBCode, GCLB, "
                           "TotalPrice, BillDate, CusVal1, CusVal2, SumYSFMoney, SumWSFMoney, SumCont) "
                           "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'kept1', 'kept2', 7, 100, 50)"),
            {qlonglong(h.id), QString::fromUtf8(h.code), QString::fromUtf8(h.code), h.begin, h.end, h.price,
             QString::fromUtf8(h.project), QString::fromUtf8(h.vender), QString::fromUtf8(h.category), QStringLiteral("类"),
             h.total, h.billDate}))
            << db.ErrText().toStdString();
    }
    // The date goes into the statement as text between quotes, so it must be a plain literal in
    // the form the tests use, with the time part included.
    void Plan(long contract, const char* date, double money) {
        Exec(QStringLiteral("Insert Into HT_SFJH (ID, ObjID, YSDate, YSMoney) Values (%1, %2, '%3', %4)")
                 .arg(++nextId)
                 .arg(contract)
                 .arg(QLatin1String(date))
                 .arg(money));
    }
    void Paid(long contract, const char* date, double money) {
        Exec(QStringLiteral("Insert Into HT_SFB (ID, ObjID, SSDate, SSMoney) Values (%1, %2, '%3', %4)")
                 .arg(++nextId)
                 .arg(contract)
                 .arg(QLatin1String(date))
                 .arg(money));
    }
    // Column 0 gets no key, so the first key sits in column 1. The grid starts with its fixed rows
    // only; rows beyond them come from the analysis.
    void Layout(const QStringList& keys, int fixedRows = 1) {
        grid.SetCols(int(keys.size()) + 1);
        grid.SetRows(fixedRows);
        grid.SetFixedRows(fixedRows);
        for (int i = 0; i < keys.size(); ++i) grid.SetColKey(i + 1, keys[i]);
    }
    // Turns the whole result into one line per record, in the recordset's order, so the
    // comparisons also check the sorting. It moves to the first record itself and can therefore be
    // called repeatedly on one result.
    QStringList Rows(const QStringList& fields) {
        QStringList out;
        // A missing result gives a marker line, so the comparison fails readably instead of the
        // loop using a null pointer.
        if (!rs) return {QStringLiteral("<no result>")};
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (const QString& f : fields) {
                const QVariant v = rs->Fields(f);
                // A date may arrive as text or as a date value; both print as yyyy-MM-dd, so one
                // expectation serves both engines. Text is cut to ten characters only if the
                // field's name contains "Date", and this case must stand before the one for plain
                // text. Null prints as "-", which keeps it apart from 0.
                cells << (v.isNull() ? QStringLiteral("-")
                          : v.typeId() == QMetaType::QString && f.contains(QStringLiteral("Date")) ? v.toString().left(10)
                          : v.typeId() == QMetaType::QString ? v.toString()
                          : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"))
                                                                : CStr(Val(v)));
            }
            out << cells.join(u' ');
        }
        return out;
    }
    void Month(long type, const char* start, const char* end, const QString& projectName = QString(),
               const QString& filter = QString()) {
        AnlyHTSFByMonth(type, projectName, project, rs, &grid, QString::fromLatin1(start), QString::fromLatin1(end),
                        filter, 0, 0);
    }
};

// Days are the difference of two dates, not counting both ends: 1 to 31 March is 30. Amount and
// CusVal1 hold the days and money inside the period, CusVal2 and SumYSFMoney those from the
// contract's begin up to the period's end or the contract's own end, whichever is earlier.
TEST_P(ContractTest, PeriodClipsEveryContractWithoutWritingTheContracts) {
    const QVariant none;
    auto d = [](const char* t) { return QVariant(QString::fromLatin1(t) + QStringLiteral(" 00:00:00")); };
    Contract({1, "C1", d("2024-01-01"), d("2024-12-31"), 10});  // around the period
    Contract({2, "C2", d("2024-03-05"), d("2024-03-20"), 2});   // inside it
    Contract({3, "C3", d("2023-01-01"), d("2024-02-10"), 10});  // ended before it
    Contract({4, "C4", d("2024-05-01"), d("2024-06-01"), 10});  // starts after it
    Contract({5, "C5", d("2024-03-10"), none, 10});             // no end date
    Layout({QStringLiteral("Code"), QStringLiteral("Amount")});
    // Amount is the second key and so column 2; its total is read from the grid's last row below.
    grid.SetColDataType(2, gdtNumber);
    AnlyHTSFByPeriod(4172, rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QString(), 0, 1);
    const QStringList f{QStringLiteral("Code"),    QStringLiteral("QJBeginDate"), QStringLiteral("QJEndDate"),
                        QStringLiteral("Amount"),  QStringLiteral("CusVal1"),     QStringLiteral("CusVal2"),
                        QStringLiteral("SumYSFMoney")};
    // C1 at 10 a day gives 30 days and 300 in the period, and 90 days and 900 since 1 January. C3
    // ended before the period, so its clipped end lies before its clipped begin and it counts 0
    // days, yet its full 405 days and 4050 remain in the running figures. C5 has no end date, so
    // its end and all its figures stay null rather than 0.
    EXPECT_EQ(Rows(f), QStringList({QStringLiteral("C1 2024-03-01 2024-03-31 30 300 90 900"),
                                    QStringLiteral("C2 2024-03-05 2024-03-20 15 30 15 30"),
                                    QStringLiteral("C3 2024-03-01 2024-02-10 0 0 405 4050"),
                                    QStringLiteral("C4 2024-05-01 2024-03-31 0 0 0 0"),
                                    QStringLiteral("C5 2024-03-10 - - - - -")}));
    // The total is 30 + 15 + 0 + 0; the null Amount of C5 adds nothing.
    EXPECT_EQ(grid.TextMatrix(grid.Rows() - 1, grid.ColIndex(QStringLiteral("Amount"))), QStringLiteral("45"));
    // The stored figures other parts keep stay; nothing of the period is written into HTB.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From HTB Where CusVal1='kept1' And CusVal2='kept2' And SumYSFMoney=7")),
              5);
    // The query fields' condition, with its leading "And" or without.
    for (const char* filter : {" And Code='C2'", "Code='C2'"}) {
        AnlyHTSFByPeriod(4173, rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"),
                         QString::fromLatin1(filter), 0, 0);
        EXPECT_EQ(Rows({QStringLiteral("Code"), QStringLiteral("Amount")}), QStringList{QStringLiteral("C2 15")}) << filter;
    }
}

// No field of the contract window sets Price: a contract without one is priced by its amount over its running days.
TEST_P(ContractTest, PeriodPricesAContractByItsAmountWhereItStatesNoDayPrice) {
    auto d = [](const char* t) { return QVariant(QString::fromLatin1(t) + QStringLiteral(" 00:00:00")); };
    // 6000 over the 60 days from 1 February to 1 April gives 100 a day: 30 days in the period make
    // 3000, and 59 days up to 31 March make 5900.
    Contract({6, "C6", d("2024-02-01"), d("2024-04-01"), 0, "", "", "", 6000}); // 60 days at 100
    // Begin and end on the same day leave a divisor of 0; the expected result is zeros, not null
    // or a failed query.
    Contract({7, "C7", d("2024-03-01"), d("2024-03-01"), 0, "", "", "", 500});  // no running days
    Layout({QStringLiteral("Code")});
    AnlyHTSFByPeriod(4172, rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QString(), 0, 0);
    EXPECT_EQ(Rows({QStringLiteral("Code"), QStringLiteral("Amount"), QStringLiteral("CusVal1"), QStringLiteral("CusVal2"),
                    QStringLiteral("SumYSFMoney")}),
              QStringList({QStringLiteral("C6 30 3000 59 5900"), QStringLiteral("C7 0 0 0 0")}));
}

// YSFM1 is the month of the start date, whatever its place in the calendar, so November 2024 is 1
// and January 2025 is 3. YSFD1 to YSFD3 split that first month only.
TEST_P(ContractTest, MonthlyPlanCountsMonthsAcrossTheYearEndAndTenDayParts) {
    auto d = [](const char* t) { return QVariant(QString::fromLatin1(t) + QStringLiteral(" 00:00:00")); };
    Contract({1, "C1", d("2024-01-01"), d("2025-12-31"), 0, "P1", "V1", "01", 1000, d("2024-11-30")});
    Contract({2, "C2", d("2024-01-01"), d("2025-12-31"), 0, "", "V2", "02", 500, d("2024-12-01")});
    // First month November: the 10th, the 11th, the 21st and the month's last day; then December and
    // January of the next year; one before the period and one after it.
    Plan(1, "2024-11-10 00:00:00", 1);
    // The amounts are powers of two, so any sum shows exactly which plan lines went into it.
    Plan(1, "2024-11-11 00:00:00", 2);
    Plan(1, "2024-11-21 00:00:00", 4);
    Plan(1, "2024-11-30 00:00:00", 8);
    Plan(1, "2024-12-15 00:00:00", 16);
    Plan(1, "2025-01-31 00:00:00", 32);
    Plan(1, "2024-10-31 00:00:00", 64);
    Plan(1, "2025-02-01 00:00:00", 128);
    Plan(2, "2025-01-05 00:00:00", 5);
    // Received on the first month's last day counts, on the next month's first day not.
    Paid(1, "2024-11-30 00:00:00", 3);
    Paid(1, "2024-12-01 00:00:00", 9);
    QStringList keys{QStringLiteral("NameX")};
    // All twelve month columns are laid out although the period fills only three, so that there
    // are columns left to hide.
    for (int k = 1; k <= 12; ++k) keys << QStringLiteral("YSFM%1").arg(k);
    Layout(keys, 2);
    Month(4140, "2024-11-01", "2025-01-31");
    // For C1 the first month is 1+2+4+8 = 15, and its last part is 4+8 = 12, as the 30th belongs
    // with the 21st. The 64 before the period and the 128 after it stay out of the sum of 63.
    // SumWSFMJ is the stored 100 less that sum, 37, and SumGD1 the total 1000 less the stored 7,
    // 993. CurQDMoney shows the total only for a contract billed in the first month: C1 on 30
    // November counts, C2 on 1 December does not.
    EXPECT_EQ(Rows({QStringLiteral("NameX"), QStringLiteral("YSFM1"), QStringLiteral("YSFM2"), QStringLiteral("YSFM3"),
                    QStringLiteral("YSFM4"), QStringLiteral("SumYSFM"), QStringLiteral("YSFD1"), QStringLiteral("YSFD2"),
                    QStringLiteral("YSFD3"), QStringLiteral("CurSFKMoney"), QStringLiteral("CurQDMoney"),
                    QStringLiteral("SumWSFMJ"), QStringLiteral("SumGD1"), QStringLiteral("HTName")}),
              QStringList({QStringLiteral("C1 15 16 32 0 63 1 2 12 3 1000 37 993 C1"),
                           QStringLiteral("C2 0 0 5 0 5 0 0 0 0 0 95 493 C2")}));
    // Three month columns shown, each headed with its own year; the others hidden.
    const int jan = grid.ColIndex(QStringLiteral("YSFM3"));
    EXPECT_EQ(grid.TextMatrix(0, jan), QStringLiteral("付款计划\n2025年1月"));
    EXPECT_EQ(grid.TextMatrix(1, grid.ColIndex(QStringLiteral("YSFM1"))), QStringLiteral("付款计划\n2024年11月"));
    EXPECT_FALSE(grid.ColHidden(jan));
    EXPECT_TRUE(grid.ColHidden(grid.ColIndex(QStringLiteral("YSFM4"))));
    // A period longer than twelve months leaves the thirteenth out.
    Plan(1, "2025-11-05 00:00:00", 256);
    // The twelfth month is now October 2025. The sum grows from 63 to 191 through February's 128,
    // while November's 256 is in neither a column nor the sum.
    Month(4140, "2024-11-01", "2025-11-30");
    EXPECT_EQ(Rows({QStringLiteral("NameX"), QStringLiteral("YSFM12"), QStringLiteral("SumYSFM")}),
              QStringList({QStringLiteral("C1 0 191"), QStringLiteral("C2 0 5")}));
}

// Contracts are grouped by project, and the project's areas from HT_XMB turn their money into
// prices per area. A contract without a project appears in none of the groupings.
TEST_P(ContractTest, ProjectsGroupWithAreaAndCategoryPrices) {
    auto d = [](const char* t) { return QVariant(QString::fromLatin1(t) + QStringLiteral(" 00:00:00")); };
    Contract({1, "C1", d("2024-01-01"), d("2024-12-31"), 0, "P1", "V1", "03", 600});
    Contract({2, "C2", d("2024-01-01"), d("2024-12-31"), 0, "P1", "V2", "01", 400});
    Contract({3, "C3", d("2024-01-01"), d("2024-12-31"), 0, "P2", "V1", "01", 300});
    Contract({4, "C4", d("2024-01-01"), d("2024-12-31"), 0, "", "V1", "01", 50}); // no project
    // Joined names that would be equal: "P1"+"V2" and "P1V"+"2" stay apart.
    Contract({5, "C5", d("2024-01-01"), d("2024-12-31"), 0, "P1V", "2", "01", 70});
    Plan(2, "2024-03-05 00:00:00", 11);
    Exec(QStringLiteral("Insert Into HT_XMB (ID, Name, GCJZMJ, GCJRMJ, GCKGJZMJ, GCKGJRMJ) Values (1, 'P1', 120, 60, 100, "
                        "50), (2, 'P2', 0, 0, 0, 0)"));
    Layout({QStringLiteral("XMName")});
    Month(4143, "2024-03-01", "2024-05-31");
    // P1 sums 600 + 400 = 1000, and over the area of 100 in GCKGJZMJ that is 10. Price1 and Price3
    // are the shares of categories 01 and 03: 400/100 = 4 and 600/100 = 6. P1V has no row in
    // HT_XMB and P2 has areas of 0; both give 0 for every price instead of a division by zero or a
    // null.
    EXPECT_EQ(Rows({QStringLiteral("XMName"), QStringLiteral("OrderNO"), QStringLiteral("TotalPrice"), QStringLiteral("DFPrice"),
                    QStringLiteral("KSDBL"), QStringLiteral("KSPrice"), QStringLiteral("Price1"), QStringLiteral("Price3")}),
              QStringList({QStringLiteral("P1 1 1000 10 0.5 15 4 6"), QStringLiteral("P1V 2 70 0 0 0 0 0"),
                           QStringLiteral("P2 3 300 0 0 0 0 0")}));
    Month(4144, "2024-03-01", "2024-05-31");
    // Two rows read P1V2, one for project P1 with vender V2 and one for P1V with 2. Grouping by
    // the joined text would merge them into a single row of 11.
    EXPECT_EQ(Rows({QStringLiteral("NameX"), QStringLiteral("YSFM1")}),
              QStringList({QStringLiteral("P1V1 0"), QStringLiteral("P1V2 11"), QStringLiteral("P1V2 0"),
                           QStringLiteral("P2V1 0")}))
        << "P1+V2 before P1V+2";
    // The project is asked for first; then 4141 reads its row (the name bound, a quote in it is data).
    MsgBoxSeam::ClearLog();
    for (long type : {4141L, 4145L}) Month(type, "2024-03-01", "2024-05-31");
    EXPECT_EQ(Shown(), QStringList(2, QStringLiteral("还未选定项目，请先选择项目!")));
    // The four rows are those of the 4144 run above: the refused calls must leave the caller's
    // recordset as it was.
    EXPECT_EQ(Rows({QStringLiteral("NameX")}).size(), 4) << "the last result stays";
    Month(4141, "2024-03-01", "2024-05-31", QStringLiteral("P1"), QStringLiteral(" And XMName='P1'"));
    ASSERT_TRUE(project && !project->Eof());
    EXPECT_EQ(CStr(Val(project->Fields(QStringLiteral("GCKGJZMJ")))), QStringLiteral("100"));
    EXPECT_EQ(Rows({QStringLiteral("GCLBCode"), QStringLiteral("Vender"), QStringLiteral("DFPrice")}),
              QStringList({QStringLiteral("01 V2 4"), QStringLiteral("03 V1 6")}));
    // A name that no project has still gives an open, empty recordset. If the quote ended the text
    // early, the statement would fail and there would be no such result.
    Month(4141, "2024-03-01", "2024-05-31", QStringLiteral("O'P"));
    EXPECT_TRUE(project && project->Eof());
}

TEST_P(ContractTest, InitUserOperAddsIdleUsersOnceAndNeedsTheAdministrator) {
    AddUserRow(5, QStringLiteral("clerk"));
    AddUserRow(6, QStringLiteral("idle"));
    // The clerk already has a row in March and idle only one in April, so the check for an
    // existing row has to look at the month and not just at the user.
    Exec(QStringLiteral("Insert Into Sys_Log (LoginUserName, TJYear, TJMonth, FlagL) Values ('clerk', 2018, 3, 1)"));
    Exec(QStringLiteral("Insert Into Sys_Log (LoginUserName, TJYear, TJMonth, FlagO) Values ('idle', 2018, 4, 1)"));
    // The added rows are recognised by their Operation text, which keeps the rows inserted above
    // out of the count.
    const QString mine = QStringLiteral("Select Count(*) From Sys_Log Where Operation=") + SqlQuote(UserOperPlaceholderText());
    // A clerk without the right: told, nothing written.
    LoginAs(QStringLiteral("clerk"));
    MsgBoxSeam::ClearLog();
    // Refusal returns -1, apart from the 0 that means nothing had to be added.
    EXPECT_EQ(InitUserOper(2018, 3), -1);
    EXPECT_EQ(Shown(), QStringList{OperDeniedText()});
    EXPECT_EQ(Num(mine), 0);
    LoginAs(QStringLiteral("Admin"));
    // Month 0 adds nothing even for the administrator, and so does not spoil the count of 2
    // expected next.
    EXPECT_EQ(InitUserOper(2018, 0), 0);
    // Admin and idle had no row of March; the group 系统用户 gets none; the second run adds nothing.
    EXPECT_EQ(InitUserOper(2018, 3), 2);
    EXPECT_EQ(InitUserOper(2018, 3), 0);
    rs = db.OpenRs(QStringLiteral("Select LoginUserName, TJYear, TJMonth, OccurTime, FlagL, FlagO From Sys_Log Where "
                                  "Operation=") +
                   SqlQuote(UserOperPlaceholderText()) + QStringLiteral(" Order By LoginUserName"));
    // An added row carries the first day of its month and null in both flags, so it lists the user
    // without counting as a login or an operation.
    EXPECT_EQ(Rows({QStringLiteral("LoginUserName"), QStringLiteral("TJYear"), QStringLiteral("TJMonth"),
                    QStringLiteral("OccurTime"), QStringLiteral("FlagL"), QStringLiteral("FlagO")}),
              QStringList({QStringLiteral("Admin 2018 3 2018-03-01 - -"), QStringLiteral("idle 2018 3 2018-03-01 - -")}));
}

} // namespace

// The TEST_P bodies run only for a suite that is instantiated with its parameters, so each fixture
// in the file needs its own line like this.
DB_ENGINES(ContractTest);

#include "reports/ReportFixture.h"
#include "support/ProbeFixture.h"

namespace {

class ContractProbeTest : public ProbeOn<ReportTest> {};

// The report window as the probe drives it: the contract module's plan with its month headings, command 19
// of 519 run twice (the second run adds nothing), and the login statistics then listing the idle user.
TEST_P(ContractProbeTest, PlanHeadingsAndTheLoginCommand) {
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name, XMName, TotalPrice) Values (1, 'C1', 'C1', 'P1', 100)"));
    Exec(QStringLiteral("Insert Into HT_SFJH (ID, ObjID, YSDate, YSMoney) Values (1, 1, '2025-01-05 00:00:00', 7)"));
    // The last field of a head line tells whether the column is hidden. YSFM4 lies beyond the
    // three months of the period, so it is hidden and keeps the heading 4月计划. The line break
    // inside a heading is printed as a backslash and n, which keeps each heading on one output
    // line.
    EXPECT_EQ(Run({"anly", "4140", "--soft", "4", "--start", "2024-11-01", "--end", "2025-01-31", "--gridcols",
                   "Code,YSFM3", "--heads", "YSFM1,YSFM3,YSFM4"}),
              (QStringList{"RecordCount=1", "C1\t7", "合计：\t7", "head\tYSFM1\t付款计划\\n2024年11月\t0",
                           "head\tYSFM3\t付款计划\\n2025年1月\t0", "head\tYSFM4\t4月计划\t1"}));
    Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID) Values (50, 'idle', 100)"));
    Exec(QStringLiteral("Insert Into Sys_Log (LoginUserName, TJYear, TJMonth, FlagL, OccurTime) Values ('Admin', 2018, 3, "
                        "1, '2018-03-02 08:00:00')"));
    // Both runs print the same line, so the output cannot tell whether the second one added a row;
    // the count after the loop does.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(Run({"anlycmd", "519", "19", "--soft", "5", "--year", "2018", "--period", "3"}),
                  QStringList{"done\t19"});
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Log Where LoginUserName='idle' And TJMonth=3")).toLongLong(), 1);
    // The same command number on an analysis that does not have it answers "none" instead of
    // "done".
    EXPECT_EQ(Run({"anlycmd", "4140", "19", "--soft", "4"}), QStringList{"none\t19"});
    // Admin's one login counts 1. The row added for idle has no flags, so its sum is null and not
    // 0, and the user is listed all the same.
    EXPECT_EQ(Run({"anly", "519", "--soft", "5", "--year", "2018", "--period", "3", "--cols", "LoginUserName,SumCount"}),
              (QStringList{"RecordCount=2", "Admin\t1", "idle\t<null>"}));
}

} // namespace

DB_ENGINES(ContractProbeTest);
