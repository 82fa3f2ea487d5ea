// Equipment income and cost statistics and the movement registers on both engines: range bounds, no stale
// figures, empty cost columns, balances per item and through the register, approval and filters.
#include <gtest/gtest.h>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

class IncomeTest : public AcctTest {
protected:
    TempHome home;
    GridModel grid;

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UserID = 7;
        grid.SetCols(3);
        grid.SetRows(1);
        grid.SetFixedRows(1);
        grid.SetColKey(1, QStringLiteral("Code"));
        grid.SetColKey(2, QStringLiteral("Amount3"));
    }
    void TearDown() override {
        UserID = 0;
        AcctTest::TearDown();
    }
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    double Num(const QString& sql) { return Val(CStr(Scalar(sql))); }
    double Asset(const char* column, int id) {
        return Num(QStringLiteral("Select %1 From EquipMent Where ID=%2").arg(QLatin1String(column)).arg(id));
    }
    // The statistics' figure of an asset: its row of the result, 0 when it is not listed.
    static double Listed(const RecordsetPtr& rs, const char* column, int id) {
        if (!rs) return -1;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (CLng(rs->Fields(QStringLiteral("ID"))) == id) return Val(CStr(rs->Fields(QString::fromLatin1(column))));
        return 0;
    }
    // A stock document with one line.
    void Doc(long id, long obj, const char* type, const char* date, double amount, double sum,
             const char* auth = "办理审结") {
        Exec(QStringLiteral("Insert Into Equip_IOM (ID, ZCIOType, BillDate, AuthStatus) Values (%1, '%2', '%3', '%4')")
                 .arg(id)
                 .arg(QString::fromUtf8(type), QString::fromLatin1(date), QString::fromUtf8(auth)));
        Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID, Amount, SumP) Values (%1, %1, %2, %3, %4)")
                 .arg(id)
                 .arg(obj)
                 .arg(amount)
                 .arg(sum));
    }
    QStringList Register(const RecordsetPtr& rs) {
        QStringList rows;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            rows << CStr(rs->Fields(QStringLiteral("NameX"))) + u' ' + CStr(rs->Fields(QStringLiteral("Amount3"))) + u' ' +
                        CStr(rs->Fields(QStringLiteral("SumP3")));
        return rows;
    }
};

} // namespace

TEST_P(IncomeTest, StatisticsCountBothEndsAndReadTheRegisterOnly) {
    for (int id : {1, 2, 3})
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, InMoney, OutMoney, LJYZHours) Values (%1, 'E%1', 500, 50, 5)").arg(id));
    // Asset 1: a month row for every month of 2024 (first days), 100 income and 10 hours each; one later.
    for (int m = 1; m <= 12; ++m)
        Exec(QStringLiteral("Insert Into Equip_Days (ID, ObjID, MonthN, LJYZHours, YZMoney) Values (%1, 1, '2024-%2-01', 10, 100)")
                 .arg(m)
                 .arg(m, 2, 10, QLatin1Char('0')));
    Exec(QStringLiteral("Insert Into Equip_Days (ID, ObjID, MonthN, LJYZHours, YZMoney) Values (13, 1, '2025-01-01', 10, 100)"));
    // Costs: on the last day in the afternoon, on the first day with an empty column, and of asset 2.
    Exec(QStringLiteral("Insert Into Equip_FY (ObjID, TJDate, ZJF, WXF) Values (1, '2024-12-31 15:00:00', 100, 20)"));
    Exec(QStringLiteral("Insert Into Equip_FY (ObjID, TJDate, ZJF, WXF) Values (1, '2024-01-01', 30, Null)"));
    Exec(QStringLiteral("Insert Into Equip_FY (ObjID, TJDate, ZJF) Values (2, '2024-06-01', 40)"));
    RecordsetPtr rs;
    AnlySBTJ(rs, &grid, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), QString());
    EXPECT_DOUBLE_EQ(Listed(rs, "InMoney", 1), 1200);
    EXPECT_DOUBLE_EQ(Listed(rs, "LJYZHours", 1), 120);
    EXPECT_DOUBLE_EQ(Listed(rs, "OutMoney", 1), 150);
    // Asset 2 had cost only, asset 3 nothing in the range: this range's figures, not the register's.
    EXPECT_DOUBLE_EQ(Listed(rs, "InMoney", 2), 0);
    EXPECT_DOUBLE_EQ(Listed(rs, "OutMoney", 2), 40);
    EXPECT_DOUBLE_EQ(Listed(rs, "LJYZHours", 2), 0);
    // Reading the statistics leaves the register as it was.
    for (int id : {1, 2, 3}) {
        EXPECT_DOUBLE_EQ(Asset("InMoney", id), 500) << id;
        EXPECT_DOUBLE_EQ(Asset("OutMoney", id), 50) << id;
        EXPECT_DOUBLE_EQ(Asset("LJYZHours", id), 5) << id;
    }
    ASSERT_TRUE(rs);
    // Asset 2, with cost and no income, is listed too, without a profit rate; asset 3 had nothing.
    ASSERT_EQ(rs->RecordCount(), 2);
    rs->MoveFirst();
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Code"))), QStringLiteral("E1"));
    EXPECT_DOUBLE_EQ(Val(CStr(rs->Fields(QStringLiteral("YKMoney")))), 1050);
    EXPECT_DOUBLE_EQ(Val(CStr(rs->Fields(QStringLiteral("PerYK")))), 0.875);
    rs->MoveNext();
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Code"))), QStringLiteral("E2"));
    EXPECT_DOUBLE_EQ(Val(CStr(rs->Fields(QStringLiteral("YKMoney")))), -40);
    EXPECT_TRUE(rs->Fields(QStringLiteral("PerYK")).isNull());
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("E1"));
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("E2"));
    // The user's work tables are the connection's own, none of the account set.
    EXPECT_FALSE(db.IsExistTable(QStringLiteral("Anly_SBFYTJ0071")));
    EXPECT_FALSE(db.IsExistTable(QStringLiteral("Anly_SBFYTJ0073")));

    // An end with a time of day keeps it; a filter on the asset's fields, beginning with "and", restricts
    // every sum; one on the source rows' own ObjID does too.
    for (const char* f : {" AND Code='E1'", " AND ObjID=1", "code Like '%e1%'"}) {
        AnlySBTJ(rs, &grid, QStringLiteral("2024-02-01"), QStringLiteral("2024-12-31 12:00:00"), QString::fromLatin1(f));
        EXPECT_DOUBLE_EQ(Listed(rs, "InMoney", 1), 1100) << f;
        EXPECT_DOUBLE_EQ(Listed(rs, "OutMoney", 1), 0) << f;
        EXPECT_DOUBLE_EQ(Listed(rs, "OutMoney", 2), 0) << f;
        EXPECT_EQ(rs ? rs->RecordCount() : -1, 1) << f; // asset 1 only: asset 2's cost is left out
    }

    // A range without figures lists nothing and leaves no earlier rows in the grid.
    AnlySBTJ(rs, &grid, QStringLiteral("2020-01-01"), QStringLiteral("2020-12-31"), QString());
    EXPECT_EQ(rs ? rs->RecordCount() : -1, 0);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_DOUBLE_EQ(Asset("InMoney", 1), 500);
}

TEST_P(IncomeTest, StockRegisterBalancesPerItem) {
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, XHType, EquipType) Values (1, 'S1', '螺栓', 'M8', '库存物资')"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, XHType, EquipType) Values (2, 'S#2', '垫片', 'D8', '库存物资')"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, XHType, EquipType) Values (3, 'S3', '无型号', Null, '库存物资')"));
    Doc(1, 1, "入库", "2024-03-01", 10, 100);
    Doc(2, 1, "出库", "2024-03-05", 4, 40);
    Doc(3, 2, "入库", "2024-03-02", 7, 14);
    Doc(4, 2, "出库", "2024-03-03", 1, 2, "审批中");  // not approved
    Doc(5, 1, "入库", "2024-04-30 16:00:00", 1, 10); // on the end day, after midnight
    Doc(6, 1, "入库", "2024-05-01", 1, 10);          // after the range
    RecordsetPtr rs;
    QString filter;
    AnlyEquipIO(rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30"), QStringLiteral("库存物资"), filter, 0, 1);
    ASSERT_TRUE(rs);
    EXPECT_EQ(Register(rs), QStringList({QStringLiteral("垫片_D8 7 14"), QStringLiteral("螺栓_M8 10 100"),
                                         QStringLiteral("螺栓_M8 6 60"), QStringLiteral("螺栓_M8 7 70")}));
    EXPECT_EQ(grid.Rows(), 6); // four movements and the total

    // A movement without a key comes first and no balance restarts at it; it continues the one before.
    Doc(7, 3, "入库", "2024-03-04", 2, 6);
    AnlyEquipIO(rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30"), QStringLiteral("库存物资"), filter, 0, 0);
    EXPECT_EQ(Register(rs).first(), QStringLiteral(" 2 6"));
    EXPECT_EQ(Register(rs).at(1), QStringLiteral("垫片_D8 7 14"));

    // A filter beginning with "and" is trimmed in place; a "#" in a filter value stays part of the value.
    filter = QStringLiteral("  AND Code='S1' ");
    AnlyEquipIO(rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30"), QStringLiteral("库存物资"), filter, 0, 0);
    EXPECT_EQ(filter, QStringLiteral("AND Code='S1'"));
    EXPECT_EQ(rs->RecordCount(), 3);
    filter = QStringLiteral("Code='S#2'");
    AnlyEquipIO(rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30"), QStringLiteral("库存物资"), filter, 0, 0);
    EXPECT_EQ(Register(rs), QStringList({QStringLiteral("垫片_D8 7 14")}));
}

TEST_P(IncomeTest, FixedAssetRegisterRunsOneBalance) {
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, XHType, EquipType, UseDepartMent, BuyDate, Factory) Values "
                        "(1, 'A1', '车床', 'C6', '固定资产', '一车间', '2023-05-06', '机床厂')"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, XHType, EquipType) Values (2, 'A2', '铣床', 'X5', '固定资产')"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, XHType, EquipType) Values (3, 'W3', '螺栓', 'M8', '库存物资')"));
    auto move = [&](int id, int obj, const char* type, const char* date, double amount, double sum) {
        Exec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, ZCIOType, BillDate, AmountEx, SumP, EmpMan, AuthStatus) Values "
                            "(%1, %2, '%3', '%4', %5, %6, '张三', '办理审结')")
                 .arg(id)
                 .arg(obj)
                 .arg(QString::fromUtf8(type), QString::fromLatin1(date))
                 .arg(amount)
                 .arg(sum));
    };
    move(1, 1, "入库", "2024-03-01", 2, 200);
    move(2, 2, "入库", "2024-03-02", 3, 300);
    move(3, 1, "出库", "2024-03-09", 1, 100);
    move(4, 3, "入库", "2024-03-03", 5, 5); // a stock item: not in the fixed-asset register
    RecordsetPtr rs;
    QString filter;
    AnlyEquipIO(rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("固定资产"), filter, 1, 1);
    ASSERT_TRUE(rs);
    EXPECT_EQ(Register(rs), QStringList({QStringLiteral("车床_C6 2 200"), QStringLiteral("车床_C6 1 100"),
                                         QStringLiteral("铣床_X5 4 400")}));
    rs->MoveFirst();
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("MemoF"))).section(u'_', 1), QStringLiteral("张三_机床厂"));
    EXPECT_TRUE(CStr(rs->Fields(QStringLiteral("MemoF"))).startsWith(QStringLiteral("2023-05-06")));
    // No movement in the range: an empty register and grid.
    AnlyEquipIO(rs, &grid, QStringLiteral("2020-01-01"), QStringLiteral("2020-01-31"), QStringLiteral("固定资产"), filter, 0, 1);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(grid.Rows(), 1);
}

// The in and out documents need no approval as shipped: saved, their lines count in both registers, fixed
// assets' lines beside the fixed assets' own movements; a document waiting in a flow does not.
TEST_P(IncomeTest, RegistersCountTheDocumentsOfKindsWithoutApproval) {
    auto sys = std::make_shared<clsDbAdo>();
    sys->DBSource = home.File(QStringLiteral("sys.db"));
    ASSERT_TRUE(sys->CreateDB()) << sys->ErrText().toStdString();
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Create Table DBTblList (GridType Integer, NeedAuth Integer)")));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblList (GridType, NeedAuth) Values (6027, 0)")));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into DBTblList (GridType, NeedAuth) Values (6073, 0)")));
    const std::shared_ptr<clsDbAdo> saved = gDbSys;
    gDbSys = sys;
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, XHType, EquipType) Values (1, 'A1', '车床', 'C6', '固定资产')"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, XHType, EquipType) Values (2, 'W2', '螺栓', 'M8', '库存物资')"));
    Exec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, ZCIOType, BillDate, AmountEx, SumP, AuthStatus) Values "
                        "(1, 1, '入库', '2026-02-01', 1, 12000, '办理审结')"));
    Doc(11, 1, "入库", "2026-03-01", 2, 24000, "未提交/未通过");
    Doc(12, 2, "入库", "2026-03-02", 10, 50, "未提交/未通过");
    Doc(13, 2, "出库", "2026-03-03", 4, 20, "等待办理");
    RecordsetPtr rs;
    QString filter;
    AnlyEquipIO(rs, &grid, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), QStringLiteral("固定资产"), filter, 0, 1);
    ASSERT_TRUE(rs);
    EXPECT_EQ(Register(rs), QStringList({QStringLiteral("车床_C6 1 12000"), QStringLiteral("车床_C6 3 36000")}));
    AnlyEquipIO(rs, &grid, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), QStringLiteral("库存物资"), filter, 0, 1);
    ASSERT_TRUE(rs);
    EXPECT_EQ(Register(rs), QStringList({QStringLiteral("螺栓_M8 10 50")}));
    // Where the kinds ask for approval, only concluded documents count.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update DBTblList Set NeedAuth=1 Where GridType=6073")));
    AnlyEquipIO(rs, &grid, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), QStringLiteral("固定资产"), filter, 0, 1);
    EXPECT_EQ(Register(rs), QStringList({QStringLiteral("车床_C6 1 12000")}));
    gDbSys = saved;
}

DB_ENGINES(IncomeTest);
