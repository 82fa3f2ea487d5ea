// The depreciation analysis on both engines: the period figures of an asset (its booked ones), the three
// forms, disposed assets, assets that cannot be computed, an empty result and older account sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include <QElapsedTimer>
#include <QHash>
#include <QFile>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "assets/mdlRpt.h"
#include "platform/ui/grid/GridModel.h"
#include "support/TestEnv.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {

class DeprAnlyTest : public AcctTest {
protected:
    TempHome home;
    GridModel grid;
    QString whole; // the last run's statement of every column

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DBVer = 16;
        UserID = 1;
        // The straight-line asset of 12000 at 5 %, 5 years from 2023-01-10, twice in 设备部 with other
        // methods, one disposed, one not depreciated, one whose life gives no months.
        const struct {
            int id;
            const char* method;
            const char* dept;
            const char* type;
            int zjType, delFlag;
            double years;
        } rows[] = {{1, "平均年限法", "设备部", "机床", 1, 0, 5},   {2, "年数总和法", "设备部", "机床", 1, 0, 5},
                    {3, "双倍差额法", "财务部", "电脑", 1, 0, 5},   {4, "平均年限法", "财务部", "电脑", 1, 1, 5},
                    {5, "平均年限法", "财务部", "电脑", 0, 0, 5},   {6, "平均年限法", "设备部", "电脑", 1, 0, 0.02}};
        for (const auto& r : rows)
            ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, "
                                                  "UseYears, ZJType, ZJMethod, BeginDate, DelFlag, DelDate, UseDepartMent, "
                                                  "EquipType) Values (%1, 'A%1', '资产%1', 12000, 600, 5, %2, %3, '%4', "
                                                  "'2023-01-10', %5, %6, '%7', '%8')")
                                       .arg(r.id)
                                       .arg(r.years)
                                       .arg(r.zjType)
                                       .arg(QString::fromUtf8(r.method))
                                       .arg(r.delFlag)
                                       .arg(r.delFlag ? QStringLiteral("'2023-12-15'") : QStringLiteral("Null"))
                                       .arg(QString::fromUtf8(r.dept), QString::fromUtf8(r.type))))
                << db.ErrText().toStdString();
        // The analysis shows booked figures: the months from the first after the start up to the period's
        // end are booked, so they equal the calculator's.
        for (int k = 2023 * 12 + 1; k <= 2024 * 12 + 2; ++k) {
            QString condition;
            ASSERT_TRUE(EquipZJFOfMonth(db, k / 12, k % 12 + 1, condition).ok) << k;
        }
        grid.SetCols(4);
        grid.SetRows(1);
        grid.SetFixedRows(1);
        grid.SetColKey(1, QStringLiteral("Code"));
        grid.SetColKey(2, QStringLiteral("PeriodZJVal"));
        grid.SetColDataType(2, gdtNumber);
        grid.SetColKey(3, QStringLiteral("UseDepartMent"));
    }
    void TearDown() override {
        DBVer = 0;
        UserID = 0;
        AcctTest::TearDown();
    }
    RecordsetPtr Run(long form, long hideBF = 0, QString condition = QString(),
                     const QString& begin = QStringLiteral("2024-01-01"), const QString& end = QStringLiteral("2024-03-31")) {
        RecordsetPtr rs;
        AnlyEquipZJF(rs, &grid, begin, end, condition, form, hideBF, &whole);
        return rs;
    }
    // Cards B100 on, as many as asked: straight line, 12000 from 2024-01-10, in 50 departments and 30 types;
    // April 2024 booked for all of them.
    void AddBookedCards(int count) {
        ASSERT_TRUE(db.BeginTrans());
        for (int i = 100; i < 100 + count; ++i)
            ASSERT_TRUE(db.ExecSQLParams(
                QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, ZJMethod, "
                               "BeginDate, DelFlag, UseDepartMent, EquipType) Values (?, ?, ?, 12000, 600, 5, 5, 1, '平均年限法', "
                               "'2024-01-10', 0, ?, ?)"),
                {i, QStringLiteral("B%1").arg(i), QStringLiteral("B%1").arg(i), QStringLiteral("D%1").arg(i % 50),
                 QStringLiteral("T%1").arg(i % 30)}))
                << db.ErrText().toStdString();
        ASSERT_TRUE(db.CommitTrans());
        QString all;
        ASSERT_TRUE(EquipZJFOfMonth(db, 2024, 4, all).ok);
    }
    static QVariant Of(const RecordsetPtr& rs, const QString& keyField, const QString& key, const QString& field) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (CStr(rs->Fields(keyField)) == key) return rs->Fields(field);
        return QVariant();
    }
    QString ErrLog() const {
        QFile f(ErrLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_P(DeprAnlyTest, PerAssetFiguresOfThePeriod) {
    RecordsetPtr rs = Run(0);
    ASSERT_TRUE(rs);
    // 1-4 and 6 qualify; 6 (no months in its life) was never booked and shows nothing; 4, disposed in December
    // 2023, was booked up to that month and nothing within the period.
    EXPECT_EQ(rs->RecordCount(), 5);
    auto a = [&](int id, const char* f) {
        return Val(Of(rs, QStringLiteral("ID"), QString::number(id), QString::fromLatin1(f)));
    };
    // Booked February 2023 to March 2024, 190 a month: eleven months before the period, three within it.
    EXPECT_EQ(a(1, "SYMonths"), 14);
    EXPECT_DOUBLE_EQ(a(1, "LJZJVal"), 2660);
    EXPECT_EQ(a(1, "SYMonths1"), 11);
    EXPECT_DOUBLE_EQ(a(1, "LJZJVal1"), 2090);
    EXPECT_DOUBLE_EQ(a(1, "PeriodZJVal"), 570);
    EXPECT_EQ(a(1, "PeriodMonth"), 3);
    EXPECT_DOUBLE_EQ(a(1, "CurVal"), 12000 - 2660);
    EXPECT_DOUBLE_EQ(a(1, "CurVal1"), 12000 - 2090);
    EXPECT_DOUBLE_EQ(a(1, "CurMonthZJVal"), 190);
    EXPECT_DOUBLE_EQ(a(1, "CurYearZJVal"), 570);
    EXPECT_DOUBLE_EQ(a(1, "CurYearZJVal1"), 11 * 190);
    for (const char* f : {"SYMonths", "SYMonths1", "PeriodMonth", "LJZJVal", "PeriodZJVal", "CurMonthZJVal"})
        EXPECT_EQ(a(6, f), 0) << f;
    EXPECT_EQ(a(4, "SYMonths"), 11);
    EXPECT_DOUBLE_EQ(a(4, "LJZJVal"), 11 * 190);
    for (const char* f : {"PeriodMonth", "PeriodZJVal", "CurMonthZJVal"}) EXPECT_EQ(a(4, f), 0) << f;
    // The register's columns that the grid shows come along, the others only with the whole statement, which
    // reads the same rows and figures.
    EXPECT_EQ(CStr(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("UseDepartMent"))), QStringLiteral("设备部"));
    EXPECT_LT(rs->FieldIndex(QStringLiteral("EquipType")), 0);
    ASSERT_FALSE(whole.isEmpty());
    const RecordsetPtr all = db.OpenRs(whole);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->RecordCount(), 5);
    EXPECT_EQ(CStr(Of(all, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("EquipType"))), QStringLiteral("机床"));
    EXPECT_DOUBLE_EQ(Val(Of(all, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("PeriodZJVal"))), 570);
    // Without a grid the result has every column.
    RecordsetPtr plain;
    QString condition;
    AnlyEquipZJF(plain, nullptr, QStringLiteral("2024-01-01"), QStringLiteral("2024-03-31"), condition, 0, 0, &whole);
    ASSERT_TRUE(plain);
    EXPECT_EQ(CStr(Of(plain, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("EquipType"))), QStringLiteral("机床"));
    EXPECT_TRUE(whole.isEmpty());
    // Five asset rows and the total row.
    ASSERT_EQ(grid.Rows(), 7);
    EXPECT_EQ(grid.TextMatrix(6, 1), QStringLiteral("合计："));
}

// Carried figures that are no whole cents come out as the engine's own rounding of them gives them: those
// stored a hair off a half cent (1.005), exact halves, sums of tenths, a negative one that rounds to nothing,
// and figures on either side of the size up to which a server rounds without its decimal type.
TEST_P(DeprAnlyTest, CarriedFiguresRoundAsTheEngineRounds) {
    const struct {
        int id;
        double origin, carried;
    } cases[] = {{21, 12000, 1.005},
                 {22, 12000, 2.675},
                 {23, 12000, -1.005},
                 {24, 12000, 0.1 + 0.2},
                 {25, 12000, -0.001},
                 {26, 20000000000.0, 12345678901.235},
                 {27, 20000000000.0, 1234567.125},
                 {28, 12000, 1234.5600000001}};
    for (const auto& c : cases)
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, "
                                                    "ZJType, ZJMethod, BeginDate, DelFlag, SumZJVal) Values (?, ?, 'x', ?, 0, 0, 5, 1, "
                                                    "'平均年限法', '2030-01-01', 0, ?)"),
                                     {c.id, QStringLiteral("C%1").arg(c.id), c.origin, c.carried}))
            << db.ErrText().toStdString();
    // The engine's rounding of a double to the cent, by itself.
    const auto rounded = [&](double x) {
        const QString figure = QStringLiteral("Cast(%1 As double precision)").arg(QString::number(x, 'g', 17));
        return Scalar(db.DBType == 1 ? QStringLiteral("Select Cast(Round(Cast(%1 As numeric),2) As double precision)").arg(figure)
                                     : QStringLiteral("Select Round(%1,2)").arg(QString::number(x, 'g', 17)))
            .toDouble();
    };
    const RecordsetPtr rs = Run(0, 0, QStringLiteral("Code Like 'C%'"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto f = [&](const char* name) { return Of(rs, QStringLiteral("ID"), QString::number(c.id), QString::fromLatin1(name)); };
        const double closing = rounded(c.carried), net = rounded(c.origin - closing);
        for (const char* name : {"LJZJVal", "LJZJVal1"}) {
            EXPECT_EQ(Val(f(name)), closing) << name;
            EXPECT_EQ(CStr(f(name)), CStr(QVariant(closing + 0.0))) << name;
        }
        EXPECT_EQ(Val(f("CurVal")), net);
        EXPECT_EQ(Val(f("CurVal1")), net);
        EXPECT_EQ(CStr(f("PeriodZJVal")), QStringLiteral("0"));
    }
}

// Opening, period and closing of other periods: the booked months alone decide, and no month count is ever
// negative.
TEST_P(DeprAnlyTest, OpeningPeriodAndClosingAreTheBookedMonths) {
    // 7 starts inside the period (booked from March 2024), 8 after it, 9 was never booked.
    for (const auto& [id, begin] : {std::pair{7, "2024-02-15"}, std::pair{8, "2025-05-01"}, std::pair{9, "2023-01-10"}})
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, "
                                              "ZJType, ZJMethod, BeginDate, DelFlag) Values (%1, 'A%1', '资产%1', 12000, 600, 5, "
                                              "5, 1, '平均年限法', '%2', 0)")
                                   .arg(id)
                                   .arg(QString::fromLatin1(begin))));
    QString only = QStringLiteral("Code In ('A1','A7','A8')");
    ASSERT_TRUE(EquipZJFOfMonth(db, 2024, 3, only).ok);
    const struct {
        const char* begin;
        const char* end;
        int id;
        double opening, period;
        int monthsBefore, monthsWithin;
    } cases[] = {
        {"2024-03-01", "2024-03-31", 1, 2470, 190, 13, 1}, // the period's one month is not in the opening
        {"2024-03-05", "2024-03-20", 1, 2470, 190, 13, 1}, // days inside the month: the month's booking
        {"2024-03-01", "2024-04-30", 1, 2470, 190, 13, 1}, // April not booked adds nothing
        {"2024-04-01", "2029-12-31", 1, 2660, 0, 14, 0},   // a period after the booked months
        {"2022-06-01", "2023-06-30", 1, 0, 950, 0, 5},     // starts inside the period: all of it within
        {"2024-01-01", "2024-03-31", 7, 0, 190, 0, 1},     // started inside the period
        {"2024-01-01", "2024-03-31", 8, 0, 0, 0, 0},       // starts after the period
        {"2024-01-01", "2024-03-31", 9, 0, 0, 0, 0},       // never booked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " " + c.end + " A" + std::to_string(c.id));
        const RecordsetPtr rs = Run(0, 0, QString(), QString::fromLatin1(c.begin), QString::fromLatin1(c.end));
        ASSERT_TRUE(rs);
        auto f = [&](const char* name) { return Val(Of(rs, QStringLiteral("ID"), QString::number(c.id), QString::fromLatin1(name))); };
        EXPECT_DOUBLE_EQ(f("LJZJVal1"), c.opening);
        EXPECT_DOUBLE_EQ(f("PeriodZJVal"), c.period);
        EXPECT_DOUBLE_EQ(f("LJZJVal"), c.opening + c.period);
        EXPECT_EQ(f("SYMonths1"), c.monthsBefore);
        EXPECT_EQ(f("PeriodMonth"), c.monthsWithin);
        EXPECT_EQ(f("SYMonths"), c.monthsBefore + c.monthsWithin);
        if (c.monthsWithin == 0) {
            EXPECT_EQ(f("CurMonthZJVal"), 0);
        }
    }
}

// A past period shows the value and life its months were booked with, in every form, whatever the card holds now.
TEST_P(DeprAnlyTest, APastPeriodShowsTheValuesItWasBookedWith) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update EquipMent Set OriginValue=13200, UseYears=4 Where ID=1")));
    RecordsetPtr rs = Run(0, 0, QString(), QStringLiteral("2024-01-01"), QStringLiteral("2024-02-29"));
    ASSERT_TRUE(rs);
    auto a = [&](const char* f) { return Val(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QString::fromLatin1(f))); };
    EXPECT_DOUBLE_EQ(a("CurVal"), 12000 - 13 * 190);
    EXPECT_DOUBLE_EQ(a("CurVal1"), 12000 - 11 * 190);
    // The grid's own columns, and every column of the whole statement.
    grid.SetColKey(3, QStringLiteral("OriginValue"));
    rs = Run(0, 0, QString(), QStringLiteral("2024-01-01"), QStringLiteral("2024-02-29"));
    EXPECT_DOUBLE_EQ(a("OriginValue"), 12000);
    const RecordsetPtr all = db.OpenRs(whole);
    ASSERT_TRUE(all);
    for (const auto& [f, v] : {std::pair{"OriginValue", 12000.0}, std::pair{"UseYears", 5.0}})
        EXPECT_DOUBLE_EQ(Val(Of(all, QStringLiteral("ID"), QStringLiteral("1"), QString::fromLatin1(f))), v) << f;
    grid.SetColKey(3, QStringLiteral("UseDepartMent"));
    // 1, 2 and 6 of 设备部 at 12 000 each, as booked.
    for (long form : {1L, 2L}) {
        rs = Run(form, 0, QString(), QStringLiteral("2024-01-01"), QStringLiteral("2024-02-29"));
        double sum = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) sum += Val(rs->Fields(QStringLiteral("SumOriginValue")));
        EXPECT_DOUBLE_EQ(sum, 5 * 12000) << form;
    }
}

// A card brought in with twelve months of its own (August 2022 to July 2023) and booked from August 2023: its
// carried months count with the booked ones, and its carried depreciation in the months and the year it falls
// in (a period ending in a carried month shows that month's share as its 本月折旧), in the analysis and in the
// run's own 本年折旧 alike.
TEST_P(DeprAnlyTest, CarriedMonthsCountInEveryFigureThatCountsMonths) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, "
                                          "ZJMethod, BeginDate, DelFlag, SumZJVal) Values (10, 'A10', '资产10', 12000, 600, 5, 5, "
                                          "1, '平均年限法', '2022-07-10', 0, 2280)")));
    for (int k = 2023 * 12 + 7; k <= 2024 * 12 + 1; ++k) {
        QString only = QStringLiteral("Code='A10'");
        ASSERT_TRUE(EquipZJFOfMonth(db, k / 12, k % 12 + 1, only).ok) << k;
    }
    // Every figure is 190 a month, carried or booked.
    const struct {
        const char* begin;
        const char* end;
        int monthsBefore, months;
        double yearBefore, year, monthBefore, month;
    } cases[] = {
        {"2023-08-01", "2024-02-29", 12, 19, 7 * 190, 2 * 190, 190, 190},
        {"2023-01-01", "2023-12-31", 5, 17, 5 * 190, 12 * 190, 190, 190},
        {"2022-01-01", "2022-12-31", 0, 5, 0, 5 * 190, 0, 190},
        {"2023-03-01", "2023-09-30", 7, 14, 2 * 190, 9 * 190, 190, 190},
        {"2023-01-01", "2023-07-31", 5, 12, 5 * 190, 7 * 190, 190, 190}, // ends in the last carried month
        {"2022-01-01", "2022-07-31", 0, 0, 0, 0, 0, 0},                   // ends in the starting month
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " " + c.end);
        const RecordsetPtr rs = Run(0, 0, QString(), QString::fromLatin1(c.begin), QString::fromLatin1(c.end));
        ASSERT_TRUE(rs);
        auto f = [&](const char* name) { return Val(Of(rs, QStringLiteral("ID"), QStringLiteral("10"), QString::fromLatin1(name))); };
        EXPECT_EQ(f("SYMonths1"), c.monthsBefore);
        EXPECT_EQ(f("SYMonths"), c.months);
        EXPECT_EQ(f("PeriodMonth"), c.months - c.monthsBefore);
        EXPECT_DOUBLE_EQ(f("CurYearZJVal1"), c.yearBefore);
        EXPECT_DOUBLE_EQ(f("CurYearZJVal"), c.year);
        EXPECT_DOUBLE_EQ(f("CurMonthZJVal1"), c.monthBefore);
        EXPECT_DOUBLE_EQ(f("CurMonthZJVal"), c.month);
        EXPECT_DOUBLE_EQ(f("LJZJVal1"), c.monthsBefore * 190);
        EXPECT_DOUBLE_EQ(f("LJZJVal"), c.months * 190);
        EXPECT_DOUBLE_EQ(f("PeriodZJVal"), (c.months - c.monthsBefore) * 190);
        EXPECT_DOUBLE_EQ(f("CurVal"), 12000 - c.months * 190);
    }
    // The run's 本年折旧 of each booked month: its calendar months so far, the carried ones of August's year too.
    const RecordsetPtr rows =
        db.OpenRs(QStringLiteral("Select ZJYear, ZJMonth, CurYearZJVal, LjZjVal From Equip_ZJDetail Where ObjID=10"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->RecordCount(), 7);
    for (; !rows->Eof(); rows->MoveNext()) {
        const int year = rows->Fields(0).toInt(), month = rows->Fields(1).toInt();
        SCOPED_TRACE(year * 100 + month);
        EXPECT_DOUBLE_EQ(rows->Fields(2).toDouble(), month * 190.0);
        EXPECT_DOUBLE_EQ(rows->Fields(3).toDouble(), ((year - 2022) * 12 + month - 7) * 190.0);
    }
}

// A few thousand booked cards: each analysis ends (one grouped pass, not a look-up per card that an engine may
// answer by walking the whole month's rows for every card). The bound only tells a freeze from a run.
TEST_P(DeprAnlyTest, AnalysesOfThousandsOfBookedCardsDoNotFreeze) {
    ASSERT_NO_FATAL_FAILURE(AddBookedCards(3000));
    for (long form : {0L, 1L, 2L}) {
        QElapsedTimer clock;
        clock.start();
        const RecordsetPtr rs = Run(form, 0, QStringLiteral("Code Like 'B%'"), QStringLiteral("2024-04-01"),
                                    QStringLiteral("2024-04-30"));
        EXPECT_LT(clock.elapsed(), 60000) << "form " << form;
        ASSERT_TRUE(rs);
        double period = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            period += Val(rs->Fields(form == 0 ? QStringLiteral("PeriodZJVal") : QStringLiteral("SumPeriodZJVal")));
        EXPECT_NEAR(period, 3000 * 190.0, 1e-6) << "form " << form;
    }
}

// On a large register the bar moves through the read of the result too: it used to reach the end of its share
// within the fill, then stood through the read (a second and more over 100 000 cards).
TEST_P(DeprAnlyTest, TheBarMovesWhileTheResultIsRead) {
    if (db.DBType == 1) GTEST_SKIP() << "a server tells nothing of a statement's steps";
    ASSERT_NO_FATAL_FAILURE(AddBookedCards(10000));
    struct Move {
        int percent;
        long statement;
        int rows;
    };
    std::vector<Move> moves;
    std::function<void(int)>& value = StartupWindowSteps().SetProgressValue;
    const std::function<void(int)> saved = value;
    value = [&](int percent) { moves.push_back({percent, db.StatementCount(), grid.Rows()}); };
    for (long form : {0L, 1L}) {
        moves.clear();
        ASSERT_TRUE(Run(form, 0, QString(), QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30")));
        // The result's read is the last statement; the grid is filled after it.
        const long read = db.StatementCount();
        const auto whileRead = std::count_if(moves.begin(), moves.end(), [&](const Move& m) {
            return m.statement == read && m.rows == grid.FixedRows();
        });
        EXPECT_GE(whileRead, 2) << "form " << form;
        EXPECT_TRUE(std::is_sorted(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.percent < b.percent; }))
            << "form " << form;
    }
    value = saved;
}

// A run lets go of the previous result and of the grid's rows before it reads the next: a per-asset result
// is the largest thing the report window holds, and a second one read beside it doubled its memory.
TEST_P(DeprAnlyTest, ARunLetsGoOfThePreviousResultBeforeItReadsTheNext) {
    RecordsetPtr rs;
    QString condition;
    AnlyEquipZJF(rs, &grid, QStringLiteral("2024-01-01"), QStringLiteral("2024-03-31"), condition, 0, 0, &whole);
    ASSERT_TRUE(rs);
    ASSERT_EQ(grid.Rows(), 7);
    const std::weak_ptr<Recordset> previous = rs;
    bool heldWhenWorkStarted = true;
    int rowsWhenWorkStarted = -1;
    std::function<void(const QString&)>& progressOn = StartupWindowSteps().SetProgressOn;
    const std::function<void(const QString&)> saved = progressOn;
    progressOn = [&](const QString&) {
        heldWhenWorkStarted = !previous.expired();
        rowsWhenWorkStarted = grid.Rows();
    };
    condition.clear();
    AnlyEquipZJF(rs, &grid, QStringLiteral("2024-01-01"), QStringLiteral("2024-03-31"), condition, 0, 0, &whole);
    progressOn = saved;
    EXPECT_FALSE(heldWhenWorkStarted);
    EXPECT_EQ(rowsWhenWorkStarted, grid.FixedRows());
    // The same result again, in the grid as before.
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(grid.Rows(), 7);
}

TEST_P(DeprAnlyTest, GroupedFormsDisposedAssetsAndFilters) {
    RecordsetPtr byDept = Run(1);
    ASSERT_TRUE(byDept);
    EXPECT_EQ(byDept->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(Val(Of(byDept, QStringLiteral("UseDepartMent"), QStringLiteral("财务部"), QStringLiteral("SumOriginValue"))),
                     24000);
    RecordsetPtr byType = Run(2);
    EXPECT_EQ(byType->RecordCount(), 2);
    EXPECT_FALSE(Of(byType, QStringLiteral("EquipType"), QStringLiteral("电脑"), QStringLiteral("SumPeriodZJVal")).isNull());

    // Disposed assets left out on request, and so are those without a disposal flag.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update EquipMent Set DelFlag=Null Where ID=3")));
    QString condition = QStringLiteral("UseDepartMent='财务部'");
    RecordsetPtr rs = Run(0, 1, condition);
    EXPECT_EQ(rs->RecordCount(), 0);
    // Nothing qualifies: the grid keeps its header alone.
    EXPECT_EQ(grid.Rows(), 1);
    rs = Run(0, 0, condition);
    EXPECT_EQ(rs->RecordCount(), 2);
}

// A card without a department is one row of the summary whether its field is empty text (a card saved at the
// window) or null (an imported one), on the card and in its booked months alike.
TEST_P(DeprAnlyTest, CardsWithoutADepartmentAreOneRow) {
    for (const char* table : {"EquipMent Set UseDepartMent=%1 Where ID=%2", "Equip_ZJDetail Set UseDepartMent=%1 Where ObjID=%2"})
        for (const auto& [id, blank] : {std::pair{1, "Null"}, std::pair{2, "''"}})
            ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update ") + QString::fromLatin1(table).arg(QString::fromLatin1(blank)).arg(id)));
    RecordsetPtr byDept = Run(1);
    ASSERT_TRUE(byDept);
    int blankRows = 0;
    for (byDept->MoveFirst(); !byDept->Eof(); byDept->MoveNext())
        if (CStr(byDept->Fields(QStringLiteral("UseDepartMent"))).isEmpty()) {
            ++blankRows;
            EXPECT_DOUBLE_EQ(Val(byDept->Fields(QStringLiteral("SumOriginValue"))), 24000);
        }
    EXPECT_EQ(blankRows, 1);
}

// A card waiting in its approval flow or sent back by it is in no run, so in no analysis either: not as a row of
// zeros in the per-asset form, nor as a department of its own in the summary. A concluded flow counts.
TEST_P(DeprAnlyTest, ACardInItsFlowOrSentBackIsNotAnalysed) {
    const struct {
        int id;
        const char* status;
        const char* result;
        bool shown;
    } cards[] = {{31, "等待办理", "通过", false},      // passed the first of two steps
                 {32, "等待办理", "", false},          // waiting at the first
                 {33, "未提交/未通过", "未通过", false}, // sent back
                 {34, "办理审结", "通过", true}};
    for (const auto& c : cards)
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, "
                                                    "ZJType, ZJMethod, BeginDate, DelFlag, UseDepartMent, EquipType, AuthStatus, "
                                                    "AuthResult) Values (?, ?, 'x', 12000, 600, 5, 5, 1, '平均年限法', '2023-12-10', "
                                                    "0, ?, '机床', ?, ?)"),
                                     {c.id, QStringLiteral("F%1").arg(c.id),
                                      c.shown ? QStringLiteral("设备部") : QStringLiteral("待批部%1").arg(c.id),
                                      QString::fromUtf8(c.status), QString::fromUtf8(c.result)}))
            << db.ErrText().toStdString();
    QString run = QStringLiteral("ID>30");
    ASSERT_TRUE(EquipZJFOfMonth(db, 2024, 1, run).ok);

    const RecordsetPtr rs = Run(0, 0, QStringLiteral("Code Like 'F%'"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    for (const auto& c : cards)
        EXPECT_EQ(Of(rs, QStringLiteral("ID"), QString::number(c.id), QStringLiteral("Code")).isNull(), !c.shown) << c.id;
    EXPECT_DOUBLE_EQ(Val(Of(rs, QStringLiteral("ID"), QStringLiteral("34"), QStringLiteral("PeriodZJVal"))), 190);

    const RecordsetPtr byDept = Run(1);
    ASSERT_TRUE(byDept);
    EXPECT_EQ(byDept->RecordCount(), 2) << "设备部 and 财务部 only";
    EXPECT_DOUBLE_EQ(Val(Of(byDept, QStringLiteral("UseDepartMent"), QStringLiteral("设备部"), QStringLiteral("SumOriginValue"))),
                     4 * 12000);
}

// A card moved to another department and type after March 2024: its months up to March stay where they were
// booked, March run again after the move included; April and the closing figures go to the new ones. The
// summaries' totals stay those of the per-asset form.
TEST_P(DeprAnlyTest, SummariesKeepEachMonthWhereItWasBooked) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update EquipMent Set UseDepartMent='财务部', EquipType='电脑' Where ID=1")));
    QString all;
    ASSERT_TRUE(EquipZJFOfMonth(db, 2024, 3, all).ok);
    all.clear();
    ASSERT_TRUE(EquipZJFOfMonth(db, 2024, 4, all).ok);
    const QString begin = QStringLiteral("2024-01-01"), end = QStringLiteral("2024-04-30");
    // What each group should hold: every card but 1 wholly under its own, card 1 split by its months.
    ASSERT_TRUE(Run(0, 0, QString(), begin, end));
    const RecordsetPtr cards = db.OpenRs(whole);
    ASSERT_TRUE(cards);
    const QStringList figures{QStringLiteral("OriginValue"), QStringLiteral("CurVal"),      QStringLiteral("LJZJVal"),
                              QStringLiteral("CurVal1"),     QStringLiteral("LJZJVal1"),   QStringLiteral("PeriodZJVal"),
                              QStringLiteral("CurYearZJVal")};
    const RecordsetPtr before = db.OpenRs(QStringLiteral("Select ID,UseDepartMent,EquipType From EquipMent"));
    ASSERT_TRUE(before);
    for (const auto& [form, key, from, to] :
         {std::tuple{1L, "UseDepartMent", "设备部", "财务部"}, std::tuple{2L, "EquipType", "机床", "电脑"}}) {
        SCOPED_TRACE(key);
        const QString k = QString::fromLatin1(key), was = QString::fromUtf8(from), now = QString::fromUtf8(to);
        QHash<QString, QHash<QString, double>> want;
        for (cards->MoveFirst(); !cards->Eof(); cards->MoveNext()) {
            const long id = CLng(cards->Fields(QStringLiteral("ID")));
            const QString own = CStr(Of(before, QStringLiteral("ID"), QString::number(id), k));
            for (const QString& f : figures) want[own][f] += Val(cards->Fields(f));
        }
        // Card 1: opening and January to March under the old group (3 × 190), the rest under the new.
        auto move = [&](const QString& f, double amount) {
            want[now][f] -= amount;
            want[was][f] += amount;
        };
        const auto card1 = [&](const char* f) {
            return Val(Of(cards, QStringLiteral("ID"), QStringLiteral("1"), QString::fromLatin1(f)));
        };
        move(QStringLiteral("CurVal1"), card1("CurVal1"));
        move(QStringLiteral("LJZJVal1"), card1("LJZJVal1"));
        move(QStringLiteral("PeriodZJVal"), 570);
        move(QStringLiteral("CurYearZJVal"), 570);
        EXPECT_DOUBLE_EQ(card1("PeriodZJVal"), 760);

        const RecordsetPtr rs = Run(form, 0, QString(), begin, end);
        ASSERT_TRUE(rs);
        for (const QString& group : {was, now})
            for (const QString& f : figures)
                EXPECT_NEAR(Val(Of(rs, k, group, QStringLiteral("Sum") + f)), want[group][f], 0.005)
                    << group.toStdString() << ' ' << f.toStdString();
    }
}

// The opening value of a period with no month booked before it is the value in force at its start, not one
// that a change made later: 60 000 booked in January and February, 66 000 from March.
TEST_P(DeprAnlyTest, TheOpeningValueIsTheOneInForceAtThePeriodsStart) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, "
                                          "ZJMethod, BeginDate, DelFlag, UseDepartMent, EquipType) Values (20, 'B1', 'B1', "
                                          "60000, 0, 0, 10, 1, '平均年限法', '2024-12-10', 0, '仓储部', '车辆')")));
    const QString only = QStringLiteral("Code='B1'");
    for (int month : {1, 2}) {
        QString c = only;
        ASSERT_TRUE(EquipZJFOfMonth(db, 2025, month, c).ok);
    }
    RecordsetPtr row = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID=20"));
    ASSERT_TRUE(row);
    const AssetDeprInputs was = AssetDeprInputsOf(*row);
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update EquipMent Set OriginValue=66000 Where ID=20")));
    QString why;
    ASSERT_TRUE(RecordAssetValueChange(db, 20, was, why)) << why.toStdString();
    for (int month = 3; month <= 7; ++month) {
        QString c = only;
        ASSERT_TRUE(EquipZJFOfMonth(db, 2025, month, c).ok);
    }
    for (long form : {0L, 1L, 2L}) {
        SCOPED_TRACE(form);
        RecordsetPtr rs = Run(form, 0, QString(), QStringLiteral("2025-01-01"), QStringLiteral("2025-07-31"));
        ASSERT_TRUE(rs);
        if (form == 0) rs = db.OpenRs(whole);
        const QString prefix = form == 0 ? QString() : QStringLiteral("Sum");
        const QString keyField = form == 0 ? QStringLiteral("ID") : form == 1 ? QStringLiteral("UseDepartMent") : QStringLiteral("EquipType");
        const QString key = form == 0 ? QStringLiteral("20") : form == 1 ? QStringLiteral("仓储部") : QStringLiteral("车辆");
        EXPECT_DOUBLE_EQ(Val(Of(rs, keyField, key, prefix + QStringLiteral("CurVal1"))), 60000);
        EXPECT_DOUBLE_EQ(Val(Of(rs, keyField, key, prefix + QStringLiteral("LJZJVal1"))), 0);
        // The closing figures are those of July, at the new value.
        EXPECT_DOUBLE_EQ(Val(Of(rs, keyField, key, prefix + QStringLiteral("OriginValue"))), 66000);
    }
}

TEST_P(DeprAnlyTest, OlderAccountSetsShowTheEndOfThePeriodOnly) {
    DBVer = 15;
    RecordsetPtr rs = Run(0);
    ASSERT_TRUE(rs);
    EXPECT_GE(rs->FieldIndex(QStringLiteral("LJZJVal")), 0);
    EXPECT_LT(rs->FieldIndex(QStringLiteral("PeriodZJVal")), 0);
    EXPECT_LT(rs->FieldIndex(QStringLiteral("CurYearZJVal")), 0);
    // The work table is filled alike.
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select Count(*) From ") +
                            (db.DBType == 1 ? QStringLiteral("Equip_ZJF001") : QStringLiteral("Equip_ZJF")) +
                            QStringLiteral(" Where PeriodZJVal=570"))
                         .toDouble(),
                     1);
}

DB_ENGINES(DeprAnlyTest);
