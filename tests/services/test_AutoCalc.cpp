/*
 * Runs the automatic jobs on assets, rents, leases and staff against a fixed clock, and checks the
 * tables, the message boxes and the error log afterwards. A test inserts its own rows with known
 * IDs, calls a job and reads the result back by SQL. The clock is shared state: after changing
 * LANXU_NOW a test calls SyncClock() before the next job, or a server would go on with the old
 * time. The message log also carries over between calls, so it is cleared before a second run is
 * judged. The daily jobs depend on one more state, the date of the last run kept as a parameter.
 */
#include <gtest/gtest.h>

#include "LookupFixture.h"
#include "app/ParmSet.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlSystem.h"

namespace {

// The shipped account set on each engine, the clock at 2024-05-20 10:00:00 (a Monday).
class AutoCalcTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so without
        // this check the lines below would run with no database open.
        if (IsSkipped() || HasFatalFailure()) return;
        AutoLog = 1;
        DBVer = 15;
        // Emptied so that counts, new IDs and the asset lists in the messages depend on the test's
        // own rows.
        for (const char* t : {"EquipMent", "Equip_IO", "Equip_MX", "HT_ZWB", "HT_ZLMX", "HTB", "RS_Employee", "Sys_Log"})
            Exec(QStringLiteral("Delete From ") + QString::fromLatin1(t));
    }
    // A null begin or state is written as SQL Null, which the jobs must tell from a value. The
    // texts go between quotes as they are, so they must not contain one. The fixed address, store
    // and day rent of 12.5 are what the detail and rent tests expect back.
    void Asset(long id, const char* code, const char* name, const char* begin, double years, const char* state,
               double amount = 1, const char* auth = "未提交/未通过") {
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState, Amount, AuthStatus, "
                            "Address, CKName, DayRent) Values (%1, '%2', '%3', %4, %5, %6, %7, '%8', '三楼', '一号库', 12.5)")
                 .arg(id)
                 .arg(QString::fromUtf8(code), QString::fromUtf8(name),
                      begin ? QStringLiteral("'%1'").arg(QString::fromLatin1(begin)) : QStringLiteral("Null"))
                 .arg(years)
                 .arg(state ? QStringLiteral("'%1'").arg(QString::fromUtf8(state)) : QStringLiteral("Null"))
                 .arg(amount)
                 .arg(QString::fromUtf8(auth)));
    }
    // A Null state comes back as an empty string here; a test that must tell the two apart reads
    // the value itself.
    QString State(long id) { return Scalar(QStringLiteral("Select UseState From EquipMent Where ID=%1").arg(id)).toString(); }
    QStringList Messages() {
        QStringList out;
        for (const auto& m : MsgBoxSeam::Log()) out << m.text;
        return out;
    }
    // Takes what follows From, so a Where clause may come with the table name.
    long Rows(const QString& from) { return Scalar(QStringLiteral("Select Count(*) From ") + from).toLongLong(); }
    // A server connection takes the clock when it opens: open it again after LANXU_NOW changed.
    void SyncClock() {
        // The file engine needs no reopening to see a changed clock.
        if (!Pg()) return;
        db.CloseDB();
        ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
    }
};

// With the clock at 2024-05-20, A1 (one year from 2021) and A6 (two years from 2019) are over,
// while A2 has some days left. That gives the count of 2 in the message. A6 is 闲置, so an asset
// need not be in use to be scrapped.
TEST_P(AutoCalcTest, ScrapsAssetsPastTheirLife) {
    Asset(1, "A1", "车床", "2021-01-01 00:00:00", 1, "在用");
    Asset(2, "A2", "铣床", "2023-06-01 00:00:00", 1, "在用"); // ends 2024-05-31
    // Three assets that must be passed over for different reasons: A3 is scrapped already, A4 has
    // a Null state, and A5 has no begin date to count from.
    Asset(3, "A3", "钻床", "2010-01-01 00:00:00", 5, "已报废");
    Asset(4, "A4", "刨床", "2010-01-01 00:00:00", 5, nullptr);
    Asset(5, "A5", "磨床", nullptr, 1, "在用");
    Asset(6, "A6", "镗床", "2019-01-01 00:00:00", 2, "闲置");
    AutoLog = 0; // scrapping is logged all the same
    EquipAutoBF();
    EXPECT_EQ(State(1), QStringLiteral("已报废"));
    EXPECT_EQ(State(2), QStringLiteral("在用"));
    EXPECT_EQ(State(6), QStringLiteral("已报废"));
    EXPECT_TRUE(Scalar(QStringLiteral("Select UseState From EquipMent Where ID=4")).isNull());
    ASSERT_EQ(Messages(), QStringList{QStringLiteral("自动报废成功，共报废 2个资产！\n[A1]车床\n[A6]镗床\n")})
        << LogLines().join(u'\n').toStdString();
    EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Exclamation"));
    // One log row for each scrapped asset, so two here.
    EXPECT_EQ(Rows(QStringLiteral("Sys_Log Where Action='报废' And Operation='报废设备'")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Sys_Log Where BillCode='A6'")), 1);

    MsgBoxSeam::ClearLog();
    // Both due assets are now 已报废 and no longer match, so a repeated run changes nothing and says
    // there is nothing to scrap.
    EquipAutoBF();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("无有效的报废资产信息！")});
}

TEST_P(AutoCalcTest, EndOfLifeByEngine) {
    // The life ends at 2022-01-01 00:00; a file account set compares today's date, a server the moment.
    Asset(1, "A1", "车床", "2021-01-01 00:00:00", 1, "在用");
    {
        // At 08:00 on the last day the server finds the moment past midnight and scraps. The file
        // engine compares 2022-01-01 with 2022-01-01, which is not yet past.
        ScopedEnv clock("LANXU_NOW", QStringLiteral("2022-01-01 08:00:00"));
        SyncClock();
        EquipAutoBF();
        EXPECT_EQ(State(1), Pg() ? QStringLiteral("已报废") : QStringLiteral("在用"));
    }
    // One day later the file engine's date is past the end too. On a server the asset was scrapped
    // in the block above and just keeps its state.
    ScopedEnv clock("LANXU_NOW", QStringLiteral("2022-01-02 00:00:00"));
    SyncClock();
    EquipAutoBF();
    EXPECT_EQ(State(1), QStringLiteral("已报废"));
}

TEST_P(AutoCalcTest, ScrappingIsAllOrNothing) {
    Asset(1, "A1", "车床", "2021-01-01 00:00:00", 1, "在用");
    Asset(2, "A2", "铣床", "2021-01-01 00:00:00", 1, "在用");
    // Without the log table the forced log row cannot be written: nothing is scrapped.
    Exec(QStringLiteral("Drop Table Sys_Log"));
    EquipAutoBF();
    EXPECT_EQ(State(1), QStringLiteral("在用"));
    EXPECT_EQ(State(2), QStringLiteral("在用"));
    // A failed run shows neither the success message nor the one for nothing to scrap; the error
    // log is where it can be found.
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral("EquipAutoBF")));
}

TEST_P(AutoCalcTest, RentsOfLentAssets) {
    Asset(1, "A1", "车床", "2021-01-01 00:00:00", 10, "在用");
    // Rent is calendar days times the day rent of 12.5. Row 1 was lent today: 0 days, 0. Row 2
    // went out on the 17th at 23:00, which is 59 hours ago but 3 dates back: 3 * 12.5 = 37.5. Row
    // 4 is a return, not a loan, and gets no rent.
    Exec(QStringLiteral("Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate) Values (1, 1, '借出', '2024-05-20 08:00:00')"));
    Exec(QStringLiteral("Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate) Values (2, 1, '借出', '2024-05-17 23:00:00')"));
    Exec(QStringLiteral("Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate, SumRent) Values (3, 1, '借出', Null, 7)"));
    Exec(QStringLiteral("Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate) Values (4, 1, '归还', '2024-01-01 00:00:00')"));
    EquipAutoCalcRent();
    auto rent = [&](int id) { return Scalar(QStringLiteral("Select SumRent From Equip_IO Where ID=%1").arg(id)).toDouble(); };
    EXPECT_DOUBLE_EQ(rent(1), 0);
    EXPECT_DOUBLE_EQ(rent(2), 37.5);
    EXPECT_DOUBLE_EQ(rent(3), 7) << "a row without a date keeps its rent and stops nothing";
    EXPECT_DOUBLE_EQ(rent(4), 0);
    // The message counts lending rows, not different assets: rows 1 and 2 both belong to asset 1.
    // Row 3 could not be calculated and is left out of the count.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("自动计算日租金成功，共有 2个资产！\n")});
    EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral("Equip_IO.ID=3")));

    MsgBoxSeam::ClearLog();
    Exec(QStringLiteral("Delete From Equip_IO"));
    EquipAutoCalcRent();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("无有效的资产借出信息！")});
}

TEST_P(AutoCalcTest, DetailRowsOfAnAsset) {
    Asset(7, "A0001", "车床", "2021-01-01 00:00:00", 10, "在用", 3);
    // A detail row of another asset with ID 40: the new rows must go on from the largest ID in the
    // table, at 41.
    Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, BarCode) Values (40, 99, 'B9', 'B9001')"));
    GridModel g;
    g.SetCols(3);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetColKey(1, QStringLiteral("Code"));
    g.SetColKey(2, QStringLiteral("ID"));
    // The leading tab leaves the fixed column 0 empty, so the code lands in column 1 and the ID in
    // column 2, under their keys.
    g.AddItem(QStringLiteral("\tA0001\t7"));
    // The asset is taken from the current row, so it must be set before the call.
    g.SetRow(1);
    EquipAutoBuildFS(&g, 5120);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("自动生成，共有 3个资产！\n")});
    auto rs = db.OpenRs(QStringLiteral("Select * From Equip_MX Where ObjID=7 Order By ID"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    // An amount of 3 becomes three rows of amount 1, with IDs 41 to 43. The bar code is the
    // asset's code and a three-digit number: A0001 and 001 give A0001001. Address and store are
    // copied from the asset.
    for (int k = 1; k <= 3; ++k, rs->MoveNext()) {
        EXPECT_EQ(rs->Fields("ID").toLongLong(), 40 + k);
        EXPECT_EQ(rs->Fields("BarCode").toString(), QStringLiteral("A000100%1").arg(k));
        EXPECT_EQ(rs->Fields("Code").toString(), QStringLiteral("A0001"));
        EXPECT_EQ(rs->Fields("Amount").toDouble(), 1);
        EXPECT_EQ(rs->Fields("Address").toString(), QStringLiteral("三楼"));
        EXPECT_EQ(rs->Fields("CKName").toString(), QStringLiteral("一号库"));
        EXPECT_EQ(rs->Fields("LYType").toString(), QStringLiteral("入库"));
        EXPECT_EQ(rs->Fields("DBState").toString(), QStringLiteral("调拨中"));
    }

    // A second run adds only units that are missing.
    MsgBoxSeam::ClearLog();
    // Units 001 to 003 exist, so raising the amount to 4 adds just A0001004, and the message
    // counts 1.
    Exec(QStringLiteral("Update EquipMent Set Amount=4 Where ID=7"));
    EquipAutoBuildFS(&g, 5120);
    EXPECT_EQ(Rows(QStringLiteral("Equip_MX Where ObjID=7")), 4);
    EXPECT_EQ(Rows(QStringLiteral("Equip_MX Where BarCode='A0001004'")), 1);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("自动生成，共有 1个资产！\n")});
}

TEST_P(AutoCalcTest, DetailRowsRefusals) {
    GridModel g;
    g.SetCols(2);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetColKey(1, QStringLiteral("ID"));
    g.AddItem(QStringLiteral("\t"));
    g.SetRow(0);
    EquipAutoBuildFS(&g, 5120);
    EXPECT_TRUE(Messages().isEmpty()) << "the header row current: nothing happens";

    // Apart from what it tests, a case is a valid asset. In the first one the asset exists but the
    // grid's ID cell is empty. Amounts of 0 and below differ: 0 passes as a run that made 0 rows,
    // -2 is refused.
    const struct { const char* id; double amount; const char* auth; const char* code; const char* message; } cases[] = {
        {"", 3, "未提交/未通过", "B1", "请选定资产！"},
        {"8", 3, "等待办理", "B1", "只有未提交未审核状态才能做生成操作,切勿重复生成资产明细！"},
        {"8", 3, "未提交/未通过", "", "资产编码不能为空！"},
        {"8", 0, "未提交/未通过", "B1", "自动生成，共有 0个资产！\n"},
        {"8", -2, "未提交/未通过", "B1", "无有效生成资产！"},
    };
    for (const auto& c : cases) {
        // Asset 8 is inserted anew for each case with the same ID, so the row of the case before
        // has to go first.
        Exec(QStringLiteral("Delete From EquipMent"));
        Asset(8, c.code, "车床", nullptr, 1, "在用", c.amount, c.auth);
        g.SetTextMatrix(1, 1, QString::fromLatin1(c.id));
        g.SetRow(1);
        MsgBoxSeam::ClearLog();
        EquipAutoBuildFS(&g, 5120);
        EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(c.message)}) << c.message;
    }
    EXPECT_EQ(Rows(QStringLiteral("Equip_MX")), 0);

    // An ID that matches no asset, and a layout without its table, end in the error log.
    MsgBoxSeam::ClearLog();
    g.SetTextMatrix(1, 1, QStringLiteral("99"));
    EquipAutoBuildFS(&g, 5120);
    g.SetTextMatrix(1, 1, QStringLiteral("8"));
    // The last case left asset 8 with amount -2. With 2 it would produce rows, so the call below
    // can only stop at the layout number.
    Exec(QStringLiteral("Update EquipMent Set Amount=2 Where ID=8"));
    EquipAutoBuildFS(&g, 999999);
    EXPECT_TRUE(Messages().isEmpty());
    // One record for each of the two failed calls.
    EXPECT_EQ(LogLines().join(u'\n').count(QStringLiteral("EquipAutoBuildFS")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Equip_MX")), 0);
}

// The state of a rented item follows from a running lease line and the sign of its contract's
// HTSFType: 1 gives 出租, -1 gives 承租, and no running line gives 未租. The line is joined to the item
// by code.
TEST_P(AutoCalcTest, LeaseStates) {
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name, HTSFType) Values (1, 'HT1', '出租合同', 1)"));
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name, HTSFType) Values (2, 'HT2', '承租合同', -1)"));
    const struct { int id, pid; const char* code; const char* begin; const char* end; } lines[] = {
        {1, 1, "Z1", "2024-01-01 00:00:00", "2024-12-31 00:00:00"},
        {2, 2, "Z2", "2024-01-01 00:00:00", "2024-12-31 00:00:00"},
        {3, 1, "Z3", "2023-01-01 00:00:00", "2024-05-20 09:00:00"}, // ended this morning
        {4, 2, "Z'4", "2024-01-01 00:00:00", "2024-12-31 00:00:00"},
    };
    for (const auto& l : lines)
        Exec(QStringLiteral("Insert Into HT_ZLMX (ID, PID, ZLCode, BeginDate, EndDate) Values (%1, %2, %3, '%4', '%5')")
                 .arg(l.id)
                 .arg(l.pid)
                 .arg(SqlQuote(QString::fromLatin1(l.code)), QString::fromLatin1(l.begin), QString::fromLatin1(l.end)));
    int id = 0;
    // They all start as 出租, so the other states must have been written by the job. Z5 has no lease
    // line at all, and Z'4 checks a quote in the code that joins the tables.
    for (const char* code : {"Z1", "Z2", "Z3", "Z'4", "Z5"})
        Exec(QStringLiteral("Insert Into HT_ZWB (ID, Code, Name, ZLState) Values (%1, %2, 'x', '出租')")
                 .arg(++id)
                 .arg(SqlQuote(QString::fromLatin1(code))));
    ASSERT_TRUE(HTZWAutoCalc());
    auto state = [&](const char* code) {
        return Scalar(QStringLiteral("Select ZLState From HT_ZWB Where Code=") + SqlQuote(QString::fromLatin1(code))).toString();
    };
    EXPECT_EQ(state("Z1"), QStringLiteral("出租"));
    EXPECT_EQ(state("Z2"), QStringLiteral("承租")) << "rented in stays rented in";
    EXPECT_EQ(state("Z3"), QStringLiteral("未租"));
    EXPECT_EQ(state("Z'4"), QStringLiteral("承租"));
    EXPECT_EQ(state("Z5"), QStringLiteral("未租"));
}

TEST_P(AutoCalcTest, AgesAndWorkYears) {
    // New Year's morning sets a difference of years apart from time really lived: born on
    // 2024-12-31, the first employee counts as 1 after a day.
    ScopedEnv clock("LANXU_NOW", QStringLiteral("2025-01-01 09:00:00"));
    SyncClock();
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Name, Birthday, RZDate, ZZState) Values "
                        "(1, '甲', '2024-12-31 00:00:00', '2020-06-01 00:00:00', '在职')"));
    // Has left service: the age is still brought up to date, 2025 - 1990 = 35 before the birthday
    // in July, but the work years stay at 3 instead of becoming 2025 - 2010 = 15.
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Name, Birthday, RZDate, ZZState, WorkYears) Values "
                        "(2, '乙', '1990-07-01 00:00:00', '2010-06-01 00:00:00', '离职', 3)"));
    ASSERT_TRUE(RSAutoCalcAge());
    auto value = [&](const char* field, int id) {
        return Scalar(QStringLiteral("Select %1 From RS_Employee Where ID=%2").arg(QString::fromLatin1(field)).arg(id)).toLongLong();
    };
    EXPECT_EQ(value("Age", 1), 1) << "calendar years";
    EXPECT_EQ(value("WorkYears", 1), 5);
    EXPECT_EQ(value("Age", 2), 35);
    EXPECT_EQ(value("WorkYears", 2), 3) << "only staff in service";
}

TEST_P(AutoCalcTest, DailyJobRunsOncePerDay) {
    // Without the stored date the first call below counts as the first opening ever.
    Exec(QStringLiteral("Delete From Pub_ParmSet Where Code='RSAutoCalcAge'"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Name, Birthday) Values (1, '甲', '2000-03-01 00:00:00')"));
    auto age = [&] { return Scalar(QStringLiteral("Select Age From RS_Employee Where ID=1")).toLongLong(); };
    // The first opening ever stores today and runs nothing.
    EXPECT_EQ(ProcAutoCalc(QStringLiteral("RS_EMPLOYEE"), false), QString());
    EXPECT_EQ(GetParmValue(QStringLiteral("RSAutoCalcAge"), QString()), QStringLiteral("2024-05-20"));
    EXPECT_EQ(age(), 0);
    {
        ScopedEnv clock("LANXU_NOW", QStringLiteral("2024-05-21 08:00:00"));
        SyncClock();
        EXPECT_EQ(ProcAutoCalc(QStringLiteral("rs_employee"), false), QStringLiteral("RSAutoCalcAge"));
        EXPECT_EQ(age(), 24);
        EXPECT_EQ(GetParmValue(QStringLiteral("RSAutoCalcAge"), QString()), QStringLiteral("2024-05-21"));
        // Sets the age back so that a second run would show: it stays 0 when the job is skipped
        // and returns to 2024 - 2000 = 24 when forced.
        Exec(QStringLiteral("Update RS_Employee Set Age=0"));
        EXPECT_EQ(ProcAutoCalc(QStringLiteral("rs_employee"), false), QString()) << "once a day";
        EXPECT_EQ(age(), 0);
        // The run caused by opening the table was silent; message boxes belong to forced calls.
        EXPECT_TRUE(Messages().isEmpty());
        // Forced: at once, with the two-line message.
        EXPECT_EQ(ProcAutoCalc(QStringLiteral("rs_employee"), true), QStringLiteral("RSAutoCalcAge"));
        EXPECT_EQ(age(), 24);
        ASSERT_EQ(Messages(), QStringList{QStringLiteral("重算成功，请重新加载！\n注意：系统会每天自动计算一次，所以不必每次点击这个自动重算按钮！")});
        EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Information"));
    }
    // The block's clock has ended, so a server connection has to be opened again to return to
    // 2024-05-20, the date expected for the lease job below.
    SyncClock();
    // Another table: no job, but a forced call still answers.
    MsgBoxSeam::ClearLog();
    EXPECT_EQ(ProcAutoCalc(QStringLiteral("EquipMent"), true), QString());
    EXPECT_EQ(Messages().size(), 1);
    // The lease job keeps its own date.
    EXPECT_EQ(ProcAutoCalc(QStringLiteral("HT_ZWB"), true), QStringLiteral("HTZWAutoCalc"));
    EXPECT_EQ(GetParmValue(QStringLiteral("HT_ZWBCalc"), QString()), QStringLiteral("2024-05-20"));
}

TEST_P(AutoCalcTest, FailedDailyJobIsNotCountedAsRun) {
    SetParmValue(QStringLiteral("HT_ZWBCalc"), QStringLiteral("2024-05-01"));
    // The lease job needs this view, so it fails from here on.
    Exec(QStringLiteral("Drop View v_htzlb"));
    // The job's name is returned even though it failed, so the result tells which job was tried,
    // not that it worked. The stored date stays at 2024-05-01, which leaves the job due at the
    // next opening.
    EXPECT_EQ(ProcAutoCalc(QStringLiteral("ht_zwb"), true), QStringLiteral("HTZWAutoCalc"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("重算失败，没有修改任何数据！详细原因已写入错误日志。")});
    EXPECT_EQ(GetParmValue(QStringLiteral("HT_ZWBCalc"), QString()), QStringLiteral("2024-05-01"));
    EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral("HTZWAutoCalc")));

    // A stored value that is no date goes to the calling window.
    SetParmValue(QStringLiteral("HT_ZWBCalc"), QStringLiteral("never"));
    EXPECT_THROW(ProcAutoCalc(QStringLiteral("ht_zwb"), false), VbError);
}

DB_ENGINES(AutoCalcTest);

} // namespace
