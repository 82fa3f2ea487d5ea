/*
 * Checks the approval flow of a record from submission to conclusion, together with the look-ups
 * it rests on. Most tests drive SaveAuthInfoOne through Decide, which first sets the global
 * UserName to the person deciding. A decision adds a row to OA_AuthStep and brings the approval
 * columns of the record up to date; Rows, Last and Rec read both back as text. The NextAuthMan
 * list stored by one decision says who may take the next, so the order of the calls within a test
 * matters.
 */
#include "RecordsFixture.h"
#include "records/mdlDoc_Flow.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Repair records (kind 6003, Equip_WX) made by Li of group 11 (parent group 10). Flow 10 has three
// steps, flow 20 one, flow 30 none.
class FlowTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Insert Into Sys_UGroup (ID, ParentID, Name) Values (10, 0, 'Works')"));
        Exec(QStringLiteral("Insert Into Sys_UGroup (ID, ParentID, Name) Values (11, 10, 'Workshop')"));
        // AuthGrade above 0 marks a leader. For Li the leaders of his own group are Lin and Zhou,
        // and the parent group gives Boss but not Qian, whose grade is 0. Wang leads a group
        // outside this line, so he can decide only as an extra approver.
        const char* users[] = {"(201, 'Li', 11, 0)", "(202, 'Lin', 11, 1)", "(203, 'Zhou', 11, 2)",
                               "(204, 'Boss', 10, 1)", "(205, 'Qian', 10, 0)", "(206, 'Wang', 12, 1)"};
        for (const char* u : users)
            Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, GroupID, AuthGrade) Values ") + QString::fromUtf8(u));
        // The bracketed tokens stand for leaders and are resolved from the maker's group, here
        // Li's; plain names are taken as they are. Step 1 of flow 10 mixes both forms.
        const char* steps[] = {"(1, 10, 1, '部门审核', '[本级领导],Qian')", "(2, 10, 2, '主管审核', '[上级领导]')",
                               "(3, 10, 3, '终审', 'Admin')", "(4, 20, 1, '审批', 'Lin,Zhou')"};
        for (const char* s : steps)
            Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values ") +
                 QString::fromUtf8(s));
        Exec(QStringLiteral("Insert Into Equip_WX (ID, Code, Name, BillMan) Values (1, 'W1', 'Pump', 'Li')"));
        Exec(QStringLiteral("Insert Into Equip_WX (ID, Code, Name, BillMan) Values (2, 'W2', 'Fan', 'Li')"));
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        // UserName is global and Decide changes it, so it is put back for the tests that follow.
        UserName = QStringLiteral("Admin");
        RecordsTest::TearDown();
    }
    // An empty action is a submission; 通过 passes and 未通过 rejects. The extra names are added to the
    // approvers of the next step.
    bool Decide(const char* user, long flow, long id, const QString& action, const QString& opinion = QString(),
                const QString& extra = QString()) {
        UserName = QString::fromUtf8(user);
        return SaveAuthInfoOne(QStringLiteral("维修记录"), flow, 6003, QStringLiteral("Equip_WX"), id, action, opinion,
                               extra);
    }
    // The decision rows of record 1, oldest first: StepNo|StepName|AuthMan|AuthResult|AuthNote|NextAuthMan|AuthStatus.
    QStringList Rows(long id = 1) {
        QStringList rows;
        // Ordering by ID gives the order in which the decisions were stored, which Last relies on.
        for (RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From OA_AuthStep Where ObjID=%1 Order By ID").arg(id));
             rs && !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (const char* f : {"StepNo", "StepName", "AuthMan", "AuthResult", "AuthNote", "NextAuthMan", "AuthStatus"})
                cells << CStr(rs->Fields(QString::fromLatin1(f)));
            rows << cells.join(u'|');
        }
        return rows;
    }
    // The record's approval columns: AuthStepNo|AuthStepName|AuthMan|AuthResult|AuthStatus|NextAuthMan|AuthEdManList.
    QString Rec(long id = 1) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From Equip_WX Where ID=%1").arg(id));
        QStringList cells;
        for (const char* f : {"AuthStepNo", "AuthStepName", "AuthMan", "AuthResult", "AuthStatus", "NextAuthMan",
                              "AuthEdManList"})
            cells << CStr(rs->Fields(QString::fromLatin1(f)));
        return cells.join(u'|');
    }
    // With no rows the index is -1, for which value() returns an empty string instead of failing.
    QString Last() { return Rows().value(Rows().size() - 1); }
};

// Items are trimmed and compared as a whole, ignoring case, so Li is not found inside Lin or Wang
// Li. The everyone token has no special meaning here; it counts just where flows are offered to a
// user. An empty user is in no list.
TEST(FlowLists, MembershipIsByWholeItem) {
    struct Case {
        const char* list;
        const char* user;
        bool in;
    } cases[] = {
        {"Lin,Zhou", "Li", false},       {"Lin, Li ,Zhou", "Li", true}, {"li", "Li", true},
        {"Li,", "Li", true},             {"", "Li", false},             {"[所有人]", "Li", false},
        {"Wang Li", "Li", false},        {",,", "Li", false},           {"Li", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUserInList(QString::fromUtf8(c.list), QString::fromUtf8(c.user)), c.in) << c.list << " / " << c.user;

    UserName = QStringLiteral("Li");
    MsgBoxSeam::Script({});
    MsgBoxSeam::ClearLog();
    // The trailing comma is the form in which NextAuthMan is stored. A granted right stays silent;
    // a refusal shows one message.
    EXPECT_TRUE(HasFlowRight(QStringLiteral("Zhou,Li,"), 6003));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    EXPECT_FALSE(HasFlowRight(QStringLiteral("Lin,Zhou,"), 6003));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("Li无审批该流程权限,请联系管理员开通此审批流程权限！"));
    UserName = QStringLiteral("Admin");
}

TEST_P(FlowTest, StepLookUps) {
    QString name = QStringLiteral("keep");
    // The leader token is replaced in place, so Qian stays behind the two leaders. The step name
    // comes back through the last argument.
    EXPECT_EQ(GetFlowStepApprovers(10, 1, QStringLiteral("Li"), name), QStringLiteral("Lin,Zhou,Qian"));
    EXPECT_EQ(name, QStringLiteral("部门审核"));
    EXPECT_EQ(GetFlowStepApprovers(10, 2, QStringLiteral("Li"), name), QStringLiteral("Boss"));
    // No leader in the group: the token goes, its comma stays; an unknown maker leaves the tokens.
    Exec(QStringLiteral("Update Sys_Users Set AuthGrade=0 Where GroupID=11"));
    EXPECT_EQ(GetFlowStepApprovers(10, 1, QStringLiteral("Li"), name), QStringLiteral(",Qian"));
    EXPECT_EQ(GetFlowStepApprovers(10, 1, QStringLiteral("Nobody"), name), QStringLiteral("[本级领导],Qian"));
    name = QStringLiteral("keep");
    // A step that does not exist gives an empty list and leaves the name untouched, so callers
    // keep what they had.
    EXPECT_EQ(GetFlowStepApprovers(10, 9, QStringLiteral("Li"), name), QString());
    EXPECT_EQ(name, QStringLiteral("keep"));

    EXPECT_EQ(GetMaxFlowStepNo(10), 3);
    // A flow without steps has 0 as its highest step.
    EXPECT_EQ(GetMaxFlowStepNo(30), 0);
    EXPECT_EQ(GetFlowStepName(10, 2, QString()), QStringLiteral("主管审核"));
    EXPECT_EQ(GetFlowStepName(10, 4, QString()), QString());

    QString step = QStringLiteral("s"), next = QStringLiteral("n");
    // With no decision stored yet the step number is 0, but name and approvers are those of step
    // 1, with the tokens still unresolved.
    EXPECT_EQ(GetLastAuthStep(1, 6003, 10, step, next), 0);
    EXPECT_EQ(step + u'/' + next, QStringLiteral("部门审核/[本级领导],Qian"));
    step = QStringLiteral("s");
    next = QStringLiteral("n");
    // Without a decision and without steps there is nothing to report, so both output strings keep
    // their values.
    EXPECT_EQ(GetLastAuthStep(1, 6003, 30, step, next), 0);
    EXPECT_EQ(step + u'/' + next, QStringLiteral("s/n"));

    // Deciders A, (empty), B, A, and one of another flow; Li and Lin are two people.
    for (const char* man : {"Lin", "", "Li", "Lin", "Zhou"})
        Exec(QStringLiteral("Insert Into OA_AuthStep (DBID, FlowID, ObjID, StepNo, StepName, AuthMan, NextAuthMan) "
                            "Values (6003, %1, 1, 2, 'x', '%2', 'Boss,')")
                 .arg(QString::fromUtf8(man) == QLatin1String("Zhou") ? 20 : 10)
                 .arg(QString::fromUtf8(man)));
    // The list spans the flows of the record, drops the empty name and the second Lin, and keeps
    // the order of first appearance.
    EXPECT_EQ(GetAuthedManList(1, 6003), QStringLiteral("Lin,Li,Zhou"));
    // Once a decision exists its stored NextAuthMan is returned instead of the list in the step
    // definition.
    EXPECT_EQ(GetLastAuthStep(1, 6003, 10, step, next), 2);
    EXPECT_EQ(next, QStringLiteral("Boss,"));
}

// The card ships without approval; a flow for it in the tables (an older account set's) puts cards under it,
// as it does transfers.
TEST_P(FlowTest, AFlowSetForTheCardPutsCardsUnderIt) {
    // The answer follows the rows of OA_FlowList: the same call gives true as soon as a flow for
    // the kind exists.
    EXPECT_FALSE(KindNeedsAuth(5101));
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (31, '卡片审批', 9, 5101, 'Admin')"));
    EXPECT_TRUE(KindNeedsAuth(5101));
    EXPECT_EQ(KindNeedAuthFlag(5101, 0), 1);
}

TEST_P(FlowTest, FlowsAUserMayStart) {
    // The choices are sorted by OrderNo, and the tie between flows 3 and 4 comes out by ID. Flow 2
    // comes first in order but its list is not the everyone token, only two odd names, so Li does
    // not get it. Flow 6 matches in spite of blanks and lower case.
    const char* flows[] = {"(1, '甲', 3, 6003, 'Lin,Zhou')", "(2, '乙', 1, 6003, '所有,人')", "(3, '丙', 2, 6003, 'Li')",
                           "(4, '丁', 2, 6003, '[所有人]')", "(5, '戊', 0, 6004, 'Li')", "(6, '己', 9, 6003, ' li ,x')"};
    for (const char* f : flows)
        Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values ") + QString::fromUtf8(f));
    QStringList names;
    for (const FlowChoice& c : UserFlowList(6003, QStringLiteral("Li"))) names << c.Name;
    EXPECT_EQ(names.join(u','), QStringLiteral("丙,丁,己"));
    // The first flow of the sorted list is taken, and 0 means that the user may start none. Wang
    // is named nowhere and gets flow 4 through the everyone token.
    EXPECT_EQ(GetUserFlowID(QStringLiteral("Li"), 6003), 3);
    EXPECT_EQ(GetUserFlowID(QStringLiteral("Wang"), 6003), 4);
    EXPECT_EQ(GetUserFlowID(QStringLiteral("Wang"), 6005), 0);
    // A quote in the name is a name like any other.
    EXPECT_EQ(GetUserFlowID(QStringLiteral("O'Li"), 6004), 0);
}

TEST_P(FlowTest, CheckFlowStateLooksAtTheFirstSummaryRow) {
    // No summary row means that nothing has been approved yet, so the record may still be changed.
    // Step 1 is accepted as well; step 2 is refused with a message.
    EXPECT_TRUE(CheckFlowState(1, 6003));
    Exec(QStringLiteral("Insert Into OA_FlowAuthList (ID, ObjID, DBID, FlowID, AuthStepNo) Values (1, 1, 6003, 10, 1)"));
    EXPECT_TRUE(CheckFlowState(1, 6003));
    Exec(QStringLiteral("Update OA_FlowAuthList Set AuthStepNo=2"));
    // Checked before the refusal, to show that the two accepted calls said nothing.
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    EXPECT_FALSE(CheckFlowState(1, 6003));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.startsWith(QStringLiteral("当前单据已经通过流程审核")));
}

TEST_P(FlowTest, SummaryAndAuditListRows) {
    // BillCode is set beside Code W1 to show that the summary takes B-1 when both are there.
    Exec(QStringLiteral("Update Equip_WX Set BillCode='B-1', AuthStepNo='2', AuthStatus='办理审结' Where ID=1"));
    RecordsetPtr rec = db.OpenRs(QStringLiteral("Select * From Equip_WX Where ID=1"));
    ASSERT_TRUE(AddEditOAAuth(rec.get(), QStringLiteral("维修"), 6003, 10, QStringLiteral("Equip_WX"), QStringLiteral("Li,")));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Code || '/' || Name || '/' || AuthStepNo || '/' || AuthEdManList From OA_FlowAuthList"))),
              QStringLiteral("B-1/Pump/2/Li,"));
    EXPECT_EQ(Day(QStringLiteral("Select FlowEDate From OA_FlowAuthList")), QStringLiteral("2024-05-20"));
    // The second call finds the row of the same record and updates it, so the count stays 1.
    ASSERT_TRUE(AddEditOAAuth(rec.get(), QStringLiteral("维修"), 6003, 10, QString(), QString()));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From OA_FlowAuthList")), 1);

    // A foreign row with ID 7 makes the next free ID 8.
    Exec(QStringLiteral("Insert Into HT_Auth (ID, OrderID, OrderType) Values (7, 'x', 1)"));
    AddEditAuthList(6003, QStringLiteral("维修"), QStringLiteral("Equip_WX"), rec.get());
    const double id = Num(QStringLiteral("Select ID From HT_Auth Where OrderType=6003"));
    EXPECT_EQ(id, 8);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select OrderID || '/' || BillCode || '/' || BillMan || '/' || TableName From HT_Auth Where ID=8"))),
              QStringLiteral("1/B-1/Li/Equip_WX"));
    EXPECT_EQ(Day(QStringLiteral("Select BillDate From HT_Auth Where ID=8")), QStringLiteral("2024-05-20"));
    // ID 9 is now the highest. The second call must keep row 8; deleting and adding it again would
    // give it ID 10.
    Exec(QStringLiteral("Insert Into HT_Auth (ID, OrderID, OrderType) Values (9, 'y', 1)"));
    AddEditAuthList(6003, QStringLiteral("维修"), QStringLiteral("Equip_WX"), rec.get());
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From HT_Auth Where OrderType=6003 And ID=8")), 1);
}

// Walks flow 10 through submission, rejection, resubmission, conclusion and restart. The calls
// build on each other: the row counts include what the earlier steps stored.
TEST_P(FlowTest, ThreeStepFlowFromSubmissionToRestart) {
    // Flow 0 is no flow, so the submission is refused and leaves no row.
    EXPECT_FALSE(Decide("Li", 0, 1, QString()));
    EXPECT_TRUE(Rows().isEmpty());

    // Opinions are kept as typed; an empty one says the decision.
    ASSERT_TRUE(Decide("Li", 10, 1, QString(), QStringLiteral("请审批"), QStringLiteral("Wang")));
    EXPECT_EQ(Last(), QStringLiteral("0|发起申请|Li|通过|请审批|Lin,Zhou,Qian,Wang,|提交"));
    EXPECT_EQ(Rec(), QStringLiteral("0|发起申请|Li|通过|等待办理|Lin,Zhou,Qian,Wang,|Li,"));

    // Wang is not in the definition of step 1; he may pass it because the submission named him as
    // an extra. The next approver is Boss, the leader of the group above Li's.
    ASSERT_TRUE(Decide("Wang", 10, 1, QStringLiteral("通过"), QStringLiteral("好")));
    EXPECT_EQ(Last(), QStringLiteral("1|部门审核|Wang|通过|好|Boss,|通过"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthNote From Equip_WX Where ID=1"))), QStringLiteral("好"));
    EXPECT_EQ(Day(QStringLiteral("Select FlowSDate From Equip_WX Where ID=1")), QStringLiteral("2024-05-20"));

    // A rejection at step 2 goes back to the maker; the resubmission keeps the earlier rows.
    ASSERT_TRUE(Decide("Boss", 10, 1, QStringLiteral("未通过")));
    EXPECT_EQ(Last(), QStringLiteral("0|主管审核|Boss|未通过|不同意|Li,|未通过"));
    EXPECT_EQ(Rec(), QStringLiteral("0|主管审核|Boss|未通过|未提交/未通过|Li,|Li,Wang,Boss,"));
    ASSERT_TRUE(Decide("Li", 10, 1, QString()));
    // Submission, Wang's pass, Boss's rejection and the resubmission make four rows.
    EXPECT_EQ(Rows().size(), 4);

    // After a rejection the flow starts again at step 1, so Wang's earlier pass does not count and
    // the step needs a new one.
    ASSERT_TRUE(Decide("Zhou", 10, 1, QStringLiteral("通过")));
    ASSERT_TRUE(Decide("Boss", 10, 1, QStringLiteral("通过")));
    EXPECT_EQ(Last(), QStringLiteral("2|主管审核|Boss|通过|同意|Admin,|通过"));
    // Step 3 is the highest, so this pass concludes the flow. The extra name is still stored as
    // next, though no step follows.
    ASSERT_TRUE(Decide("Admin", 10, 1, QStringLiteral("通过"), QString(), QStringLiteral("Qian")));
    EXPECT_EQ(Last(), QStringLiteral("3|终审|Admin|通过|同意|Qian,|审结"));
    // The last column lists the people who decided, without repeats and in order of their first
    // decision; Boss and Li acted twice and appear once.
    EXPECT_EQ(Rec(), QStringLiteral("3|终审|Admin|通过|办理审结|Qian,|Li,Wang,Boss,Zhou,Admin,"));
    EXPECT_EQ(Day(QStringLiteral("Select FlowEDate From Equip_WX Where ID=1")), QStringLiteral("2024-05-20"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus || '/' || AuthStepNo From OA_FlowAuthList Where ObjID=1"))),
              QStringLiteral("办理审结/3"));

    // A concluded flow takes no further pass; a submission restarts it.
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(Decide("Admin", 10, 1, QStringLiteral("通过")));
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
    // The refused pass adds nothing: four rows up to the resubmission and three passes after it.
    EXPECT_EQ(Rows().size(), 7);
    ASSERT_TRUE(Decide("Li", 10, 1, QString(), QStringLiteral("再来")));
    // A restart after conclusion removes the seven old rows. Its own row differs from that of a
    // first submission: no AuthMan, 提交 as the result and an empty AuthStatus.
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("0|发起申请||提交|再来|Lin,Zhou,Qian,|")});
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus From Equip_WX Where ID=1"))), QStringLiteral("等待办理"));
    // The end date of the concluded round is cleared, or the restarted record would look finished.
    EXPECT_TRUE(CStr(Scalar(QStringLiteral("Select FlowEDate From Equip_WX Where ID=1"))).isEmpty());
}

TEST_P(FlowTest, ShortFlowsAndOtherTexts) {
    // One step: the first pass concludes; a new submission stands at step 1 waiting for nobody.
    ASSERT_TRUE(Decide("Li", 20, 1, QString()));
    EXPECT_EQ(Last(), QStringLiteral("0|发起申请|Li|通过|同意|Lin,Zhou,|提交"));
    ASSERT_TRUE(Decide("Zhou", 20, 1, QStringLiteral("通过")));
    // A lone comma is the stored form of an empty approver list, so nobody is named after the last
    // step.
    EXPECT_EQ(Last(), QStringLiteral("1|审批|Zhou|通过|同意|,|审结"));
    ASSERT_TRUE(Decide("Li", 20, 1, QString()));
    EXPECT_EQ(Last(), QStringLiteral("1|审批|Li|通过|同意|,|提交"));
    EXPECT_EQ(Rec().section(u'|', 4, 4), QStringLiteral("等待办理"));
    // Nobody named: only a holder of the repair sheet's audit right passes.
    PermDict = {};
    EXPECT_FALSE(Decide("Qian", 20, 1, QStringLiteral("通过")));
    // PermDict is global, so the right granted here is taken away again once the pass is stored.
    Rights(218038, QStringLiteral("AAAAAAAXXXXXXXX"));
    ASSERT_TRUE(Decide("Qian", 20, 1, QStringLiteral("通过")));
    PermDict = {};
    EXPECT_EQ(Rec().section(u'|', 4, 4), QStringLiteral("办理审结"));

    // No steps: the submission waits for the extra approvers only; their pass concludes.
    ASSERT_TRUE(Decide("Li", 30, 2, QString(), QString(), QStringLiteral("Qian")));
    EXPECT_EQ(Rows(2).last(), QStringLiteral("0|发起申请|Li|通过|同意|Qian,|提交"));
    // Boss leads a group, but with no steps only the extra approver Qian is on the list.
    EXPECT_FALSE(Decide("Boss", 30, 2, QStringLiteral("通过")));
    // The lower-case name matches Qian and is recorded as typed. The step number rises to 1 with
    // an empty name, since the flow defines no step.
    ASSERT_TRUE(Decide("qian", 30, 2, QStringLiteral("通过")));
    EXPECT_EQ(Rows(2).last(), QStringLiteral("1||qian|通过|同意|,|审结"));

    // Another text is recorded as given, step and approvers as they were.
    ASSERT_TRUE(Decide("Li", 20, 2, QString()));
    // Boss is not an approver here and the text is still accepted, as it is neither a pass nor a
    // rejection. Lin is already on the list and is not added twice, but his comma stays, hence the
    // double comma before Qian.
    ASSERT_TRUE(Decide("Boss", 20, 2, QStringLiteral("已阅"), QStringLiteral("看过"), QStringLiteral("Lin,Qian")));
    EXPECT_EQ(Rows(2).last(), QStringLiteral("0|发起申请||已阅|看过|Lin,Zhou,,Qian,|"));
}

TEST_P(FlowTest, OnlyTheStepsApproversDecide) {
    ASSERT_TRUE(Decide("Li", 10, 1, QString()));
    MsgBoxSeam::ClearLog();
    // Li is not Lin; the maker is no approver of step 1.
    EXPECT_FALSE(Decide("Li", 10, 1, QStringLiteral("通过")));
    // A rejection needs the same right as a pass.
    EXPECT_FALSE(Decide("Boss", 10, 1, QStringLiteral("未通过")));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log()[1].text, QStringLiteral("Boss无审批该流程权限,请联系管理员开通此审批流程权限！"));
    EXPECT_EQ(Rows().size(), 1);
    // Before any decision the approvers of step 1 decide.
    EXPECT_FALSE(Decide("Boss", 10, 2, QStringLiteral("通过")));
    EXPECT_TRUE(Decide("Lin", 10, 2, QStringLiteral("通过")));
    // A submission while the flow is under way is refused without a word.
    ASSERT_TRUE(Decide("Boss", 10, 2, QStringLiteral("通过")));
    MsgBoxSeam::ClearLog();
    // Steps 1 and 2 are passed and step 3 is open, so a new submission would throw away a running
    // flow.
    EXPECT_FALSE(Decide("Li", 10, 2, QString()));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    // A record that is not there.
    EXPECT_FALSE(Decide("Lin", 10, 99, QStringLiteral("通过")));
}

// Two people may decide the same step at once. Zhou's transaction holds the record while Lin
// decides, so Lin has to wait and then judge by the list Zhou left behind. Had he used the list
// read before the wait, which names him, a second decision would be stored.
TEST_P(FlowTest, TwoDecidersOfOneStepStoreOneDecision) {
    ASSERT_TRUE(Decide("Li", 20, 1, QString()));
    // Zhou passes the step on another connection and holds the record while Lin decides.
    std::unique_ptr<clsDbAdo> other = Second();
    // Set by the thread once its update has run, so that Lin starts only when the record is held.
    std::atomic<bool> locked{false};
    std::thread zhou([&] {
        other->BeginTrans();
        // The update changes no value; it is there to take the write lock, which is kept until the
        // commit.
        other->ExecSQL(QStringLiteral("Update Equip_WX Set ID=ID Where ID=1"));
        locked = true;
        // Gives Lin's decision time to run into the lock before Zhou's rows are written.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other->ExecSQL(QStringLiteral("Insert Into OA_AuthStep (DBID, FlowID, ObjID, StepNo, StepName, AuthMan, AuthResult, "
                                      "NextAuthMan, AuthStatus) Values (6003, 20, 1, 1, '审批', 'Zhou', '通过', ',', '审结')"));
        other->ExecSQL(QStringLiteral("Update Equip_WX Set NextAuthMan=',', AuthStatus='办理审结' Where ID=1"));
        other->CommitTrans();
    });
    while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MsgBoxSeam::ClearLog();
    const bool stored = Decide("Lin", 20, 1, QStringLiteral("通过"));
    // The join comes before the checks: a failing ASSERT returns from the test, and destroying a
    // thread that was not joined ends the program.
    zhou.join();
    EXPECT_FALSE(stored);
    // The submission and Zhou's pass; nothing of Lin's.
    EXPECT_EQ(Rows().size(), 2);
    EXPECT_EQ(Last().section(u'|', 2, 2), QStringLiteral("Zhou"));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("Lin无审批该流程权限,请联系管理员开通此审批流程权限！"));
}

// A step that names no approvers is decided by the holders of the kind's audit right (operation 5 of the
// repair sheet's 218038), never by anyone at all: in the check the panel makes and in the decision itself.
TEST_P(FlowTest, AStepWithoutApproversNeedsTheKindsAuditRight) {
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (5, 40, 1, '审批', '')"));
    ASSERT_TRUE(Decide("Li", 40, 1, QString()));
    ASSERT_EQ(KindAuditMsgID(6003), 218038);
    // The operation is the position in the rights string, counted from 1. In the second case the
    // fifth letter is X, so the entry exists but the audit right is missing. The case that may
    // decide stands last because its pass concludes the flow.
    struct Case {
        const char* rights; // of Qian on 218038; none: no entry at all
        bool decides;
    } cases[] = {{nullptr, false}, {"AAAAXAAXXXXXXXX", false}, {"AAAAAAAXXXXXXXX", true}};
    for (const Case& c : cases) {
        PermDict = {};
        if (c.rights) Rights(218038, QString::fromLatin1(c.rights));
        UserName = QStringLiteral("Qian");
        // Lists made of commas and blanks name nobody, just like an empty one, and must lead to
        // the same check of the right.
        for (const char* list : {"", ",", " , "})
            EXPECT_EQ(HasFlowRight(QString::fromLatin1(list), 6003), c.decides) << (c.rights ? c.rights : "none");
        // Counted before the decision, so that a refusal can be shown to add no row and a pass
        // exactly one.
        const qsizetype rows = Rows().size();
        MsgBoxSeam::ClearLog();
        EXPECT_EQ(Decide("Qian", 40, 1, QStringLiteral("通过")), c.decides) << (c.rights ? c.rights : "none");
        EXPECT_EQ(Rows().size(), rows + (c.decides ? 1 : 0));
        if (!c.decides) {
            // value(0) gives an empty entry when no message was logged, so the comparison fails
            // instead of reading past the end.
            EXPECT_EQ(MsgBoxSeam::Log().value(0).text, QStringLiteral("Qian无审批该流程权限,请联系管理员开通此审批流程权限！"));
        }
    }
    EXPECT_TRUE(Rec().contains(QStringLiteral("办理审结"))) << Rec().toStdString();
    PermDict = {};
}

// The probe's subcommands on the same account set, as users of the flow.
TEST_P(FlowTest, ProbeDecidesAndLooksUp) {
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (7, '维修审批', 1, 6003, 'Li')"));
    auto probe = [&](const char* user, const QStringList& args) { return Probe(user, args); };
    // The arguments after the table are record ID, action, opinion and extra approvers; with the
    // action empty this is a submission.
    const QStringList submit{"authdecide", "维修", "20", "6003", "Equip_WX", "1", "", "", ""};
    EXPECT_EQ(probe("Li", submit), QStringLiteral("True"));
    QStringList pass = submit;
    // Index 6 is the action, so the same command becomes a pass.
    pass[6] = QStringLiteral("通过");
    EXPECT_EQ(probe("Li", pass), QStringLiteral("False"));
    // The answer is tab-separated: step number, step name and next approvers, here from the stored
    // submission row.
    EXPECT_EQ(probe("Li", {"laststep", "1", "6003", "20"}), QStringLiteral("0\t发起申请\tLin,Zhou,"));
    EXPECT_EQ(probe("Li", {"flowapprovers", "10", "1", "Li"}), QStringLiteral("Lin,Zhou,Qian\t部门审核"));
    EXPECT_EQ(probe("Zhou", pass), QStringLiteral("True"));
    EXPECT_EQ(probe("Li", {"authedmen", "1", "6003"}), QStringLiteral("Li,Zhou"));
    EXPECT_EQ(probe("Li", {"userflow", "6003"}), QStringLiteral("7"));
    // The flow list names Li alone, so Zhou may approve but not start a flow, and gets 0.
    EXPECT_EQ(probe("Zhou", {"userflow", "6003"}), QStringLiteral("0"));
    EXPECT_EQ(probe("Li", {"flowright", "Lin,Zhou"}), QStringLiteral("False"));
    // An empty list: the repair sheet's audit right, which Admin holds and Li by default does not.
    EXPECT_EQ(probe("Li", {"flowright", "", "6003"}), QStringLiteral("False"));
    EXPECT_EQ(probe("Admin", {"flowright", "", "6003"}), QStringLiteral("True"));
    // The one-step flow is concluded at step 1, and the state check refuses from step 2 on, so the
    // answer is still True.
    EXPECT_EQ(probe("Li", {"flowstate", "1", "6003"}), QStringLiteral("True"));
}

DB_ENGINES(FlowTest);

} // namespace
