// The depreciation calculator: the worked examples of the four methods, the edge cases of the months
// counted, disposal and the residual floor, the text, the setters and the two serialisations.
#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "assets/clsZJF.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/Recordset.h"
#include "support/TestEnv.h"
#include "util/Err.h"

namespace {

// 12000 at 5 % residual (600), 5 years, from 2023-01-10.
clsZJF Asset(const QString& method, const QString& calcDate) {
    clsZJF z;
    z.ZJMethod = method;
    z.OriginValue = 12000;
    z.EndValue = 600;
    z.JRate = 5;
    z.UseYears = 5;
    z.BeginDate = QStringLiteral("2023-01-10");
    z.CalcDate = calcDate;
    return z;
}

struct Figures {
    const char* method;
    const char* calc;
    long syMonths, syYears;
    double month, year, lj, cur, yearRate;
};

} // namespace

TEST(clsZJF, WorkedExamplesOfTheFourMethods) {
    const double third = 1.0 / 3;
    const Figures cases[] = {
        // straight line at 14, 60 and 61 months
        {"平均年限法", "2024-03-15", 14, 2, 190, 570, 2660, 9340, 0.19},
        {"平均年限法", "2028-01-15", 60, 5, 190, 190, 11400, 600, 0.19},
        {"平均年限法", "2028-02-15", 61, 5, 0, 0, 11400, 600, 0.19},
        // sum of the years' digits at 14 and 40 months; the calendar year's figure as the straight line's
        {"年数总和法", "2024-03-15", 14, 2, 253 + third, 760, 4306 + 2 * third, 7693 + third, 4.0 / 15},
        {"年数总和法", "2026-05-15", 40, 4, 126 + 2 * third, 5 * (126 + 2 * third), 9626 + 2 * third,
         2373 + third, 2.0 / 15},
        {"年数总和法", "2028-01-15", 60, 5, 63 + third, 63 + third, 11400, 600, 1.0 / 15},
        // double declining: a declining year, one of the last two years, the end of the life
        {"双倍差额法", "2024-03-15", 14, 2, 240, 720, 5280, 6720, 0.4},
        {"双倍差额法", "2026-05-15", 40, 4, 83, 996, 9740, 2260, 0.4},
        {"双倍差额法", "2028-01-15", 60, 5, 83, 996, 11400, 600, 0.4},
        {"双倍差额法", "2028-02-15", 61, 5, 0, 0, 11400, 600, 0.4},
        // the method's common name, as cards saved from the card's earlier list carry it
        {"双倍余额法", "2026-05-15", 40, 4, 83, 996, 9740, 2260, 0.4},
        // no depreciation, and a name the calculator does not know: nothing accumulates
        {"不计提折旧", "2024-03-15", 14, 2, 0, 0, 0, 12000, 0},
        {"工作量法", "2024-03-15", 14, 2, 0, 0, 0, 12000, 0},
        {"", "2030-03-15", 86, 5, 0, 0, 0, 12000, 0},
    };
    for (const Figures& f : cases) {
        clsZJF z = Asset(QString::fromUtf8(f.method), QString::fromLatin1(f.calc));
        z.Calc();
        SCOPED_TRACE(std::string(f.method) + " " + f.calc);
        EXPECT_EQ(z.SYMonths, f.syMonths);
        EXPECT_EQ(z.SYYears, f.syYears);
        EXPECT_EQ(z.UseMonths, 60);
        EXPECT_NEAR(z.CurMonthZJVal, f.month, 1e-9);
        EXPECT_NEAR(z.CurYearZJVal, f.year, 1e-9);
        EXPECT_NEAR(z.LjZjVal, f.lj, 1e-9);
        EXPECT_NEAR(z.CurVal, f.cur, 1e-9);
        EXPECT_NEAR(z.YearZJRate, f.yearRate, 1e-12);
        EXPECT_NEAR(z.MonthZJRate, f.yearRate / 12, 1e-12);
    }
}

TEST(clsZJF, MethodNamesTheCalculatorKnows) {
    EXPECT_EQ(clsZJF::MethodOf(QStringLiteral("双倍余额法")), QStringLiteral("双倍差额法"));
    for (const char* known : {"不计提折旧", "平均年限法", "年数总和法", "双倍差额法"})
        EXPECT_EQ(clsZJF::MethodOf(QString::fromUtf8(known)), QString::fromUtf8(known));
    for (const char* unknown : {"工作量法", "", "平均年限法 "}) EXPECT_TRUE(clsZJF::MethodOf(QString::fromUtf8(unknown)).isEmpty());
}

TEST(clsZJF, SumOfTheMonthsDigitsBooksTheWholeBaseOverItsLife) {
    clsZJF z;
    z.ZJMethod = QStringLiteral("年数总和法");
    z.OriginValue = 2100;
    z.UseYears = 0.5;
    z.BeginDate = QStringLiteral("2024-01-10");
    z.CalcDate = QStringLiteral("2024-03-15");
    z.Calc();
    EXPECT_EQ(z.UseMonths, 6);
    EXPECT_EQ(z.SumMonhs, 21);
    EXPECT_NEAR(z.MonthZJRate, 5.0 / 21, 1e-12);
    EXPECT_NEAR(z.CurMonthZJVal, 500, 1e-9);
    EXPECT_NEAR(z.LjZjVal, 1100, 1e-9);
    EXPECT_NEAR(z.CurVal, 1000, 1e-9);
    // Month by month the booked amounts add up to the base; the life's last month keeps its amount.
    double booked = 0;
    for (int m = 2; m <= 8; ++m) {
        z.CalcDate = QStringLiteral("2024-%1-15").arg(m, 2, 10, QLatin1Char('0'));
        z.Calc();
        booked += z.CurMonthZJVal;
    }
    EXPECT_NEAR(booked, 2100, 1e-9);
    EXPECT_EQ(z.CurMonthZJVal, 0); // two months past the life
    EXPECT_NEAR(z.LjZjVal, 2100, 1e-9);
    EXPECT_NEAR(z.MonthZJRate, 1.0 / 21, 1e-12);
}

TEST(clsZJF, MonthsCountedAndLifeEdges) {
    const struct {
        const char* begin;
        const char* calc;
        long months;
    } spans[] = {{"2024-01-31", "2024-02-01", 1}, {"2024-01-01", "2024-01-31", 0}, {"2024-03-10", "2024-01-15", -2},
                 {"2023-12-31 23:59:59", "2024-01-01 00:00:00", 1}, {"2024/3/5", "2024年5月1日", 2}};
    for (const auto& s : spans) {
        for (const char* method : {"平均年限法", "年数总和法", "双倍差额法"}) {
            clsZJF z = Asset(QString::fromUtf8(method), QString::fromUtf8(s.calc));
            z.BeginDate = QString::fromUtf8(s.begin);
            z.Calc();
            SCOPED_TRACE(std::string(method) + " " + s.begin + " " + s.calc);
            EXPECT_EQ(z.SYMonths, s.months);
            if (s.months <= 0) {
                EXPECT_EQ(z.SYYears, 0);
                EXPECT_EQ(z.CurMonthZJVal, 0);
                EXPECT_EQ(z.CurYearZJVal, 0);
                EXPECT_EQ(z.LjZjVal, 0);
                EXPECT_EQ(z.CurVal, 12000);
            }
        }
    }
    // A life of 0 is a life of one year; a residual rate of 100 % leaves nothing to depreciate; an
    // original value of 0 gives nothing at all.
    clsZJF z = Asset(QStringLiteral("平均年限法"), QStringLiteral("2023-06-15"));
    z.UseYears = 0;
    z.Calc();
    EXPECT_EQ(z.UseYears, 1);
    EXPECT_EQ(z.UseMonths, 12);
    EXPECT_NEAR(z.CurMonthZJVal, 950, 1e-9);
    z.UseYears = 5;
    z.SetJRate(100);
    z.Calc();
    EXPECT_EQ(z.CurMonthZJVal, 0);
    EXPECT_EQ(z.LjZjVal, 0);
    EXPECT_EQ(z.CurVal, 12000);
    for (const char* method : {"平均年限法", "年数总和法", "双倍差额法", "不计提折旧"}) {
        clsZJF zero = Asset(QString::fromUtf8(method), QStringLiteral("2025-06-15"));
        zero.SetOriginValue(0);
        zero.EndValue = 0;
        zero.Calc();
        EXPECT_EQ(zero.CurMonthZJVal, 0) << method;
        EXPECT_EQ(zero.CurYearZJVal, 0) << method;
        EXPECT_EQ(zero.LjZjVal, 0) << method;
        EXPECT_EQ(zero.CurVal, 0) << method;
    }
}

TEST(clsZJF, DisposalStopsTheFiguresAtTheDisposalMonth) {
    ScopedEnv now("LANXU_NOW", QStringLiteral("2024-02-20 10:00:00"));
    // Disposed after the calculation date: as if not disposed.
    clsZJF later = Asset(QStringLiteral("平均年限法"), QStringLiteral("2024-03-15"));
    later.DelFlag = true;
    later.DelDate = QStringLiteral("2024-03-16");
    later.Calc();
    EXPECT_EQ(later.SYMonths, 14);
    EXPECT_DOUBLE_EQ(later.CurMonthZJVal, 190);
    // Disposed in an earlier month: the figures of the disposal month, no month's depreciation, the months
    // counted to the calculation date, the years to the disposal, the calendar year only up to the disposal.
    clsZJF z = Asset(QStringLiteral("平均年限法"), QStringLiteral("2024-06-15"));
    z.DelFlag = true;
    z.DelDate = QStringLiteral("2024-02-05");
    z.Calc();
    EXPECT_EQ(z.SYMonths, 17);
    EXPECT_EQ(z.SYYears, 2);
    EXPECT_EQ(z.CurMonthZJVal, 0);
    EXPECT_NEAR(z.LjZjVal, 13 * 190, 1e-9);
    EXPECT_NEAR(z.CurVal, 12000 - 13 * 190, 1e-9);
    EXPECT_NEAR(z.CurYearZJVal, 2 * 190, 1e-9);
    // Disposed in the year before: nothing of the calendar year.
    z.DelDate = QStringLiteral("2023-12-20");
    z.Calc();
    EXPECT_EQ(z.SYYears, 1);
    EXPECT_EQ(z.CurYearZJVal, 0);
    EXPECT_NEAR(z.LjZjVal, 11 * 190, 1e-9);
    // Disposed with no date: disposed today (2024-02-20).
    z.DelDate.clear();
    z.Calc();
    EXPECT_EQ(z.DelDate, QStringLiteral("2024-02-20"));
    EXPECT_NEAR(z.LjZjVal, 13 * 190, 1e-9);
    // Empty dates are today.
    clsZJF empty = Asset(QStringLiteral("平均年限法"), QString());
    empty.BeginDate.clear();
    empty.Calc();
    EXPECT_EQ(empty.CalcDate, QStringLiteral("2024-02-20"));
    EXPECT_EQ(empty.BeginDate, QStringLiteral("2024-02-20"));
    EXPECT_EQ(empty.SYMonths, 0);
}

TEST(clsZJF, AFaultyInputRaisesAndLeavesNoFigures) {
    const struct {
        const char* begin;
        double years;
        long number;
    } faults[] = {{"abc", 5, 13}, {"2024-02-30", 5, 13}, {"2023-01-10", 0.02, 5}, {"2023-01-10", -2, 5}};
    for (const auto& f : faults) {
        for (const char* method : {"平均年限法", "年数总和法", "双倍差额法", "不计提折旧"}) {
            clsZJF z = Asset(QString::fromUtf8(method), QStringLiteral("2024-03-15"));
            z.Calc(); // a good calculation first: none of its figures may stay
            z.BeginDate = QString::fromLatin1(f.begin);
            z.UseYears = f.years;
            try {
                z.Calc();
                ADD_FAILURE() << "no error for " << f.begin << " " << f.years << " " << method;
            } catch (const VbError& e) {
                EXPECT_EQ(e.Number, f.number);
            }
            Err::Clear();
            EXPECT_EQ(z.SYMonths, 0);
            EXPECT_EQ(z.CurMonthZJVal, 0);
            EXPECT_EQ(z.LjZjVal, 0);
            EXPECT_EQ(z.CurVal, 0);
            EXPECT_EQ(z.YearZJRate, 0);
        }
    }
}

TEST(clsZJF, OneObjectForTwoDatesGivesWhatFreshObjectsGive) {
    for (const char* method : {"平均年限法", "年数总和法", "双倍差额法"}) {
        clsZJF reused = Asset(QString::fromUtf8(method), QStringLiteral("2027-08-15"));
        reused.Calc();
        reused.CalcDate = QStringLiteral("2024-03-15");
        reused.Calc();
        clsZJF fresh = Asset(QString::fromUtf8(method), QStringLiteral("2024-03-15"));
        fresh.Calc();
        EXPECT_EQ(reused.GetMsg(), fresh.GetMsg()) << method;
        EXPECT_EQ(reused.CurYearZJVal, fresh.CurYearZJVal) << method;
    }
}

TEST(clsZJF, GetMsgText) {
    clsZJF never;
    EXPECT_EQ(never.GetMsg().count(QStringLiteral("\r\n")), 12);
    EXPECT_TRUE(never.GetMsg().contains(QStringLiteral("净值:0\r\n")));
    clsZJF z = Asset(QStringLiteral("平均年限法"), QStringLiteral("2024-03-15"));
    z.Calc();
    EXPECT_EQ(z.GetMsg(), QStringLiteral("折旧方法:平均年限法\r\n使用年限:5\r\n期初值:12000\r\n净残值:600\r\n残值率:5%\r\n"
                                         "使用年数:2\r\n使用月数:14\r\n累计折旧:2660\r\n净值:9340\r\n年折旧率:19%\r\n"
                                         "月折旧率:1.58%\r\n本月折旧:190\r\n"));
    clsZJF sum = Asset(QStringLiteral("年数总和法"), QStringLiteral("2024-03-15"));
    sum.Calc();
    EXPECT_TRUE(sum.GetMsg().contains(QStringLiteral("累计折旧:4306.67\r\n"))); // as booked, to the cent
    EXPECT_TRUE(sum.GetMsg().contains(QStringLiteral("年折旧率:26.67%\r\n月折旧率:2.22%\r\n")));
}

TEST(clsZJF, SettersKeepResidualValueAndRateInStep) {
    const long moneyLen = MoneyLen;
    MoneyLen = 2;
    clsZJF z;
    z.SetJRate(5);
    EXPECT_EQ(z.EndValue, 0); // no original value yet
    z.SetPrice(100);
    EXPECT_EQ(z.OriginValue, 0);
    z.SetAmount(3);
    EXPECT_EQ(z.OriginValue, 300);
    EXPECT_DOUBLE_EQ(z.EndValue, 15);
    z.SetPrice(200);
    EXPECT_EQ(z.OriginValue, 600);
    EXPECT_DOUBLE_EQ(z.EndValue, 30);
    z.SetEndValue(60);
    EXPECT_EQ(z.JRate, 10);
    z.SetOriginValue(0); // keeps the residual value
    EXPECT_EQ(z.EndValue, 60);
    z.SetEndValue(50); // keeps the rate without an original value
    EXPECT_EQ(z.JRate, 10);
    z.SetOriginValue(1000);
    EXPECT_DOUBLE_EQ(z.EndValue, 100);
    // Value and residual are money, to the money places as they are stored.
    z.SetJRate(3);
    z.SetOriginValue(1234.56);
    EXPECT_EQ(z.EndValue, 37.04);
    z.SetAmount(3);
    z.SetPrice(0.3333);
    EXPECT_EQ(z.OriginValue, 1);
    EXPECT_EQ(z.EndValue, 0.03);
    MoneyLen = moneyLen;
}

TEST(clsZJF, SerialControlsMovesTheFiveFields) {
    QWidget form;
    ControlItems items;
    items.SetForm(&form);
    for (const char* f : {"Price", "AMOUNT", "OriginValue", "EndValue", "JRate", "Name"})
        items.AddCtrl(0, QString::fromLatin1(f), QString::fromLatin1(f));
    items.AddCtrl(4, QStringLiteral("JRate"), QStringLiteral("..."), 0, 0, 0, 0);
    auto text = [&](const char* field) { return items.GetItem(QString::fromLatin1(field))->Text(); };
    items.GetItem(QStringLiteral("Price"))->SetText(QStringLiteral("12.5元"));
    items.GetItem(QStringLiteral("AMOUNT"))->SetText(QStringLiteral("4"));
    items.GetItem(QStringLiteral("JRate"))->SetText(QStringLiteral("5"));
    items.GetItem(QStringLiteral("Name"))->SetText(QStringLiteral("99"));
    const long moneyLen = MoneyLen;
    MoneyLen = 2;
    clsZJF z;
    z.OriginValue = 7; // an empty box reads as 0
    z.SerialControls(false, &items);
    EXPECT_EQ(z.Price, 12.5);
    EXPECT_EQ(z.Amount, 4);
    EXPECT_EQ(z.OriginValue, 0);
    EXPECT_EQ(z.JRate, 5);
    z.SetAmount(z.Amount);
    z.SerialControls(true, &items);
    EXPECT_EQ(text("OriginValue"), QStringLiteral("50"));
    EXPECT_EQ(text("EndValue"), QStringLiteral("2.5"));
    EXPECT_EQ(text("Name"), QStringLiteral("99"));
    z.SerialControls(true, nullptr);
    MoneyLen = moneyLen;
}

// Load and save through a row of the register, on both engines.
class clsZJFRow : public AcctTest {
protected:
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-02-20 10:00:00")};
};

TEST_P(clsZJFRow, SerialReadsTheRowAndWritesTheResults) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral(
        "Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, JRate, UseYears, ZJType, ZJMethod, BeginDate, "
        "DelFlag, DelDate) Values (7, 'A7', '车床', 12000, 600, 5, 5, 1, '平均年限法', '2023-01-10', 0, Null)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into EquipMent (ID, Code, Name, OriginValue, EndValue, BeginDate, "
                                          "DelFlag) Values (8, 'A8', '空', Null, Null, '2023-01-10', Null)")));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID = 7"));
    ASSERT_TRUE(rs && !rs->Eof());
    clsZJF z;
    z.CalcDate = QStringLiteral("2024-03-15");
    z.Serial(true, *rs);
    EXPECT_EQ(z.ID, 7);
    EXPECT_EQ(z.ZJType, 1);
    EXPECT_EQ(z.SYMonths, 14);
    EXPECT_DOUBLE_EQ(z.CurMonthZJVal, 190);
    EXPECT_TRUE(z.DelDate.isEmpty()); // not disposed: no date needed
    // Null where the conversion is strict keeps the field; Val-read columns give 0.
    RecordsetPtr empty = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID = 8"));
    clsZJF kept;
    kept.ZJType = 3;
    kept.ZJMethod = QStringLiteral("平均年限法");
    kept.OriginValue = 5;
    kept.EndValue = 9;
    kept.DelFlag = true;
    kept.DelDate = QStringLiteral("2030-01-01");
    kept.CalcDate = QStringLiteral("2024-03-15");
    kept.Serial(true, *empty);
    EXPECT_EQ(kept.ZJType, 3);
    EXPECT_EQ(kept.ZJMethod, QStringLiteral("平均年限法"));
    EXPECT_EQ(kept.OriginValue, 5);
    EXPECT_EQ(kept.EndValue, 0);
    EXPECT_TRUE(kept.DelFlag);
    // Save writes the six results into the row; missing columns are passed over.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Equip_ZJDetail (ObjID) Values (7)")));
    RecordsetPtr det = db.OpenRs(QStringLiteral("Select * From Equip_ZJDetail Where ObjID = 7"));
    ASSERT_TRUE(det && !det->Eof());
    z.Serial(false, *det);
    ASSERT_TRUE(det->Update()) << det->ErrText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select SYYears From Equip_ZJDetail Where ObjID = 7")).toLongLong(), 2);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select LjZjVal From Equip_ZJDetail Where ObjID = 7")).toDouble(), 2660);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select CurYearZJVal From Equip_ZJDetail Where ObjID = 7")).toDouble(), 570);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select CurVal From Equip_ZJDetail Where ObjID = 7")).toDouble(), 9340);
}

DB_ENGINES(clsZJFRow);

// Every method over a life of half a year to five years ends at the residual value in the life's last month,
// that month still carrying its share, and the last calendar year's figure is no more than it booked.
TEST(clsZJF, EveryLifeEndsAtTheResidualValue) {
    for (const char* method : {"平均年限法", "年数总和法", "双倍差额法"}) {
        for (const double years : {0.5, 1.0, 1.5, 2.0, 2.5, 5.0}) {
            for (const double residual : {0.0, 600.0}) {
                SCOPED_TRACE(std::string(method) + " " + std::to_string(years) + " " + std::to_string(residual));
                clsZJF z = Asset(QString::fromUtf8(method), QString());
                z.UseYears = years;
                z.EndValue = residual;
                z.JRate = residual / 120;
                const int months = int(years * 12);
                double booked = 0;
                for (int m = 1; m <= months; ++m) {
                    z.CalcDate = QDate(2023, 1, 15).addMonths(m).toString(Qt::ISODate);
                    z.Calc();
                    ASSERT_GT(z.CurMonthZJVal, 0) << m;
                    booked += z.CurMonthZJVal;
                    EXPECT_NEAR(z.LjZjVal, booked, 1e-6) << m;
                }
                EXPECT_NEAR(z.LjZjVal, 12000 - residual, 1e-6);
                EXPECT_NEAR(z.CurVal, residual, 1e-6);
                EXPECT_LE(z.CurYearZJVal, 12000 - residual + 1e-6);
            }
        }
    }
}
