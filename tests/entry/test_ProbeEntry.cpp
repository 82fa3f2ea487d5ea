// probe entry on a temporary installation: one card added as a user does, and two processes adding
// two hundred cards each into one account set at once, on both engines.
#include "entry/EntryFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Start and Finish are a pair around a process the test owns: Start launches it and returns at
// once, Finish waits, checks the exit code and hands back the printed lines. The tests then
// compare those lines with what the database holds.
class ProbeEntryTest : public EntryProbeTest {
protected:
    // Doesn't wait, which is what lets a test have two probes running together. The QProcess must
    // outlive the matching Finish.
    void Start(QProcess& p, const QStringList& args) {
        p.setProcessEnvironment(ProbeEnv());
        p.start(BinDir() + QStringLiteral("/probe"), Target() + QStringList{QStringLiteral("entry")} + args);
    }
    QStringList Finish(QProcess& p) {
        // Waits up to three minutes. A refused save is no failed process: the exit code stays 0,
        // so tests must look for mRet and ID in the lines.
        EXPECT_TRUE(p.waitForFinished(180000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Arguments for a new card (mode 2, ID 0) without any press, so that each test appends its
    // own. NoSuch names a field the window lacks, which the probe must report as nofield and then
    // carry on.
    static QStringList NewCard(const QString& name) {
        return {QStringLiteral("5101"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("--obj"), QStringLiteral("2"),
                QStringLiteral("--set"), QStringLiteral("Name=") + name, QStringLiteral("--set"), QStringLiteral("EquipType=固定资产"),
                QStringLiteral("--set"), QStringLiteral("Amount=2"), QStringLiteral("--set"), QStringLiteral("OriginValue=2000"),
                QStringLiteral("--set"), QStringLiteral("NoSuch=1")};
    }
};
DB_ENGINES(ProbeEntryTest);

TEST_P(ProbeEntryTest, AddsACardAndPrintsTheWindow) {
    QProcess p;
    Start(p, NewCard(QStringLiteral("探针")) + QStringList{QStringLiteral("--press"), QStringLiteral("Print"),
                                                            QStringLiteral("--press"), QStringLiteral("OK")});
    const QStringList lines = Finish(p);
    ASSERT_GE(lines.size(), 6);
    // 打印 saves the new card and prints it through its template, then OK closes the window.
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"nofield\tNoSuch", "window\tfrmPreview"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("cell\t2\t1\t资产卡片")));
    EXPECT_TRUE(lines.contains(QStringLiteral("cell\t4\t4\t探针"))) << lines.join(u'|').toStdString();
    for (const char* l : {"shown\t1", "caption\t资产卡片_增加", "mRet\t1", "ID\t8"}) EXPECT_TRUE(lines.contains(QString::fromUtf8(l))) << l;
    EXPECT_TRUE(lines.contains(QStringLiteral("field\tName\t探针\t1\t1")));
    // NewCard sets no GroupID, so this category was filled in by the window itself.
    EXPECT_TRUE(lines.contains(QStringLiteral("field\tGroupID\t机器设备\t1\t1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("button\tOK\t确定\t1\t1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("label\tlblFlag\t审核标志\t0")));
    // The ID printed by the probe is read back from the database here, so the window's report and
    // the stored card are checked against each other. The quantity of 2 must also arrive in
    // AmountDJ.
    EXPECT_EQ(CStr(Col(8, "Name")), QStringLiteral("探针"));
    EXPECT_EQ(Val(Col(8, "AmountDJ")), 2);
}

// The probe's card is the window's: 原值 left empty is refused, as on a stored card, and nothing is stored.
TEST_P(ProbeEntryTest, ANewCardWithoutItsValueIsRefused) {
    const long before = Assets();
    QStringList args = NewCard(QStringLiteral("无原值"));
    // Finds the argument by its exact text. If the value in NewCard changes, this must change too,
    // since indexOf would give -1, which is no valid index.
    args[args.indexOf(QStringLiteral("OriginValue=2000"))] = QStringLiteral("OriginValue=");
    QProcess p;
    Start(p, args + QStringList{QStringLiteral("--press"), QStringLiteral("OK")});
    const QStringList lines = Finish(p);
    EXPECT_FALSE(lines.contains(QStringLiteral("mRet\t1"))) << lines.join(u'|').toStdString();
    // The ID stays 0 as no row was made, and the count below confirms it.
    EXPECT_TRUE(lines.contains(QStringLiteral("ID\t0"))) << lines.join(u'|').toStdString();
    EXPECT_EQ(Assets(), before);
}

// Each process presses OK 200 times in one window (continuous adding): every save is stored, once, with an
// ID, code and bar code of its own; none is refused for the other's lock.
TEST_P(ProbeEntryTest, TwoProcessesAddingAtOnceShareNoIDOrCode) {
    const int saves = 200;
    // With chkAddType ticked the window stays open after a save, so the next OK adds another card
    // with the same values.
    QStringList presses{QStringLiteral("--tick"), QStringLiteral("chkAddType=1")};
    for (int i = 0; i < saves; ++i) presses << QStringLiteral("--press") << QStringLiteral("OK");
    const long before = Assets();
    // Both are started before either is waited for. Calling Finish on the first before starting
    // the second would run them one after the other and test no contention.
    QProcess a, b;
    Start(a, NewCard(QStringLiteral("甲")) + presses);
    Start(b, NewCard(QStringLiteral("乙")) + presses);
    for (QProcess* p : {&a, &b}) {
        const QStringList lines = Finish(*p);
        EXPECT_TRUE(lines.contains(QStringLiteral("mRet\t1")));
    }
    // Each process has a card name of its own, so the count shows which of them lost or doubled a
    // save.
    for (const char* name : {"甲", "乙"})
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent Where Name='%1'").arg(QString::fromUtf8(name))).toLongLong(),
                  saves)
            << name;
    EXPECT_EQ(Assets(), before + 2 * saves);
    const QString added = QStringLiteral(" From EquipMent Where Name In ('甲','乙')");
    // 2 × 200 saves need 400 distinct values in each column. One value shared by two cards would
    // bring the count down to 399.
    for (const char* col : {"ID", "Code", "BarCode"})
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(Distinct %1)").arg(QLatin1String(col)) + added).toLongLong(), 2 * saves) << col;
    // Looks at the whole table and not just the added cards, so a new code that repeats an older
    // card's is caught as well.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent Where Code In (Select Code From EquipMent Group By Code Having Count(*)>1)"))
                  .toLongLong(),
              0);
}

// An issue document of an approval kind: the field list set through the design menu, the flow chosen and
// the document submitted.
TEST_P(ProbeEntryTest, ChoosesAFlowSubmitsAndSetsFieldLists) {
    {
        // A second connection for the system database, which holds DBTblList. The block ends its
        // life before the probe starts.
        clsDbAdo sys;
        sys.DBType = 0;
        sys.DBSource = inst.filePath(QStringLiteral("Data/wqcfg.sys"));
        ASSERT_TRUE(sys.OpenDB()) << sys.ErrText().toStdString();
        ASSERT_TRUE(sys.ExecSQL(QStringLiteral("Update DBTblList Set NeedAuth=1 Where ID=6027")));
    }
    // Two flows for the same kind, with IDs 7 and 8. Choosing the second by name must store FlowID
    // 8, so simply taking the first flow would be noticed.
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (7, '出库审批', 1, 6027, 'Admin')"));
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (8, '简易审批', 2, 6027, '[所有人]')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (1, 7, 1, '部门审核', 'Li')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (2, 8, 1, '审批', 'Wang')"));
    Exec(QStringLiteral("Insert Into Equip_IOM (ID, Code, BillCode, BillDate, Name, ZCIOType, BillMan, AuthStatus) "
                        "Values (1, 'CK01', 'CK01', #2024-05-20#, '出库一', '出库', 'Admin', '未提交/未通过')"));
    Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID, Code, Name, AmountEx) Values (1, 1, 1, 'A01', '车床', 1)"));
    QProcess p;
    // The options are carried out in order: two field-list menus, a flow that doesn't exist, the
    // real flow, then the submission. The unknown flow is refused but must not stop the options
    // after it.
    Start(p, {QStringLiteral("6027"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("--topmenu"), QStringLiteral("SetField"),
              QStringLiteral("BillCode,ZCIOType"), QStringLiteral("--topmenu"), QStringLiteral("setcryptfield"), QStringLiteral("-"),
              QStringLiteral("--flow"), QStringLiteral("没有的流程"), QStringLiteral("--flow"), QStringLiteral("简易审批"),
              QStringLiteral("--press"), QStringLiteral("BatchSubmit")});
    const QStringList lines = Finish(p);
    // One dlgInput for each of the two menus, then the refusal. The window's own report starts
    // after that.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"window\tdlgInput", "window\tdlgInput", "refused\tflow\t没有的流程", "shown\t1"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("mRet\t1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("label\tlblStepNo\t完善数据\t1")));
    // The label still reads as before the submission, while the stored row checked below already
    // says 等待办理.
    EXPECT_TRUE(lines.contains(QStringLiteral("label\tlblAuthStatus\t未提交/未通过\t1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("label\tlblAuthManListNext\t下阶段审核人\t0")));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus From Equip_IOM Where ID=1"))), QStringLiteral("等待办理"));
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select FlowID From Equip_IOM Where ID=1"))), 8);
    // The names given with commas are stored with a bar after each one, the last included. The "-"
    // given to setcryptfield leaves no row for the second list.
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Value From Pub_ParmSet Where Code='fieldlistEquip_IOM'"))), QStringLiteral("BillCode|ZCIOType|"));
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select Count(*) From Pub_ParmSet Where Code='fieldcrypt6027'"))), 0);

    // Decided in the approve state the window's print button is hidden: its menu is refused.
    QProcess q;
    Start(q, {QStringLiteral("6027"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("--topmenu"), QStringLiteral("PrintSet")});
    const QStringList decided = Finish(q);
    EXPECT_EQ(decided.value(0), QStringLiteral("refused\tPrintSet"));
    // The step label has moved from 完善数据 to 审批, the name of flow 8's only step, so the submission
    // did reach that flow.
    EXPECT_TRUE(decided.contains(QStringLiteral("label\tlblStepNo\t审批\t1")));
}

} // namespace

namespace {

// Price 200 times quantity 10 gives an OriginValue of 2000, and the JRate of 5 per cent of that
// leaves an EndValue of 100. Neither result is among the arguments, so both must come from the
// rules that Enter runs.
TEST_P(ProbeEntryTest, TypedKeysEnterAndPicksRunTheFieldRules) {
    QProcess p;
    Start(p, {QStringLiteral("5101"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("--obj"), QStringLiteral("2"),
              QStringLiteral("--set"), QStringLiteral("JRate=5"), QStringLiteral("--type"), QStringLiteral("Price"),
              QStringLiteral("200"), QStringLiteral("--type"), QStringLiteral("Amount"), QStringLiteral("10"),
              QStringLiteral("--enter"), QStringLiteral("Amount"), QStringLiteral("--pickfield"), QStringLiteral("GroupID"),
              QString(), QStringLiteral("通用设备"), QStringLiteral("7"), QStringLiteral("--enter"), QStringLiteral("NoSuch")});
    const QStringList lines = Finish(p);
    EXPECT_TRUE(lines.contains(QStringLiteral("nofield\tNoSuch")));
    // The quantity is taken as typed; Enter derives the values through the depreciation calculator.
    for (const char* line : {"field\tAmount\t10\t1\t1", "field\tPrice\t200\t1\t1", "field\tOriginValue\t2000\t1\t1",
                             "field\tEndValue\t100\t1\t1", "field\tGroupID\t通用设备\t1\t1"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

} // namespace
