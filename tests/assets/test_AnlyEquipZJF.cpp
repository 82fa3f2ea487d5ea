// The depreciation analysis on both engines: the period figures of an asset (its booked ones), the three
// forms, disposed assets, assets that cannot be computed, an empty result and older account sets.
#include <gtest/gtest.h>

#include <QFile>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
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
        AnlyEquipZJF(rs, &grid, begin, end, condition, form, hideBF);
        return rs;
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
    // 1-4 and 6 qualify; 6 cannot be computed and is left out, logged.
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_TRUE(Of(rs, QStringLiteral("ID"), QStringLiteral("6"), QStringLiteral("ID")).isNull());
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("A6")));
    auto a1 = [&](const char* f) { return Val(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QString::fromLatin1(f))); };
    EXPECT_EQ(a1("SYMonths"), 14);
    EXPECT_DOUBLE_EQ(a1("LJZJVal"), 2660);
    EXPECT_EQ(a1("SYMonths1"), 12);
    EXPECT_DOUBLE_EQ(a1("LJZJVal1"), 2280);
    EXPECT_DOUBLE_EQ(a1("PeriodZJVal"), 380);
    EXPECT_EQ(a1("PeriodMonth"), 2);
    EXPECT_DOUBLE_EQ(a1("CurVal"), 12000 - 2660);
    // The register's own columns come along.
    EXPECT_EQ(CStr(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("EquipType"))), QStringLiteral("机床"));
    // Four asset rows and the total row.
    ASSERT_EQ(grid.Rows(), 6);
    EXPECT_EQ(grid.TextMatrix(5, 1), QStringLiteral("合计："));

    // A period inside one month books nothing within it.
    rs = Run(0, 0, QString(), QStringLiteral("2024-03-05"), QStringLiteral("2024-03-20"));
    EXPECT_DOUBLE_EQ(Val(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("PeriodZJVal"))), 0);
    EXPECT_EQ(Val(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("PeriodMonth"))), 0);
    // A month not booked yet adds nothing: the figures are the card's.
    rs = Run(0, 0, QString(), QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30"));
    EXPECT_DOUBLE_EQ(Val(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("LJZJVal"))), 2660);
    EXPECT_DOUBLE_EQ(Val(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("PeriodZJVal"))), 0);
    EXPECT_EQ(Val(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("PeriodMonth"))), 1);
    // An asset that starts inside the period: all of its depreciation falls within it.
    rs = Run(0, 0, QString(), QStringLiteral("2022-06-01"), QStringLiteral("2023-06-30"));
    EXPECT_DOUBLE_EQ(Val(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("LJZJVal1"))), 0);
    EXPECT_DOUBLE_EQ(Val(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("PeriodZJVal"))),
                     Val(Of(rs, QStringLiteral("ID"), QStringLiteral("1"), QStringLiteral("LJZJVal"))));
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
                            QStringLiteral(" Where PeriodZJVal=380"))
                         .toDouble(),
                     1);
}

DB_ENGINES(DeprAnlyTest);
