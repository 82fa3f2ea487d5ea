// The approval panel, audit and execution, printing and the field lists of the record entry window, on
// both engines: issue documents (6027) made an approval kind, a two-step flow decided by Li then Wang.
#include "entry/EntryFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTemporaryDir>

#include "app/ParmSet.h"
#include "entry/AuthPanel.h"
#include "entry/RecordMarks.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDoc_Flow.h"
#include "grid/dlgGridSet.h"
#include "grid/dlgInput.h"
#include "grid/GridSeams.h"
#include "input/dlgUnitPick.h"
#include "input/mdlControl.h"
#include "reports/PreviewCore.h"
#include "road/RoadDriver.h"

namespace {

const QString kIssueTable = QStringLiteral("Equip_IOM");

class ApprovalTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral("Update DBTblList Set NeedAuth=1, ShowExec=1 Where ID=6027")));
        // Li, Wang and Zhao may open, edit and decide issue documents; Zhao is no approver of the flow.
        const struct { long id; const char* name; } users[] = {{21, "Li"}, {22, "Wang"}, {23, "Zhao"}};
        for (const auto& u : users) {
            AddUser(u.id, QString::fromLatin1(u.name));
            Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (%1, 1095, 'AAAAAAAXXXXXXXX')").arg(u.id));
        }
        Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (7, '出库审批', 1, 6027, 'Admin,Zhao')"));
        Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (8, '简易审批', 2, 6027, '[所有人]')"));
        Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (1, 7, 1, '部门审核', 'Li')"));
        Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (2, 7, 2, '主管审批', 'Wang')"));
        Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (3, 8, 1, '审批', '')"));
        Exec(QStringLiteral("Insert Into Equip_IOM (ID, Code, BillCode, BillDate, Name, ZCIOType, BillMan, AuthStatus, FlowID) "
                            "Values (1, 'CK01', 'CK01', #2024-05-20#, '出库一', '出库', 'Admin', '未提交/未通过', 0)"));
        Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID, Code, Name, AmountEx) Values (1, 1, 1, 'A01', '车床', 1)"));
    }
    void TearDown() override {
        EntryRunModal() = [](QDialog* d) { return d->exec(); };
        EntryPreview() = nullptr;
        GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
        EntryTest::TearDown();
    }
    dlgInputEx* Issue(long mode, long id = 1) { return Open(mode, id, 0, 6027, kIssueTable); }
    QVariant IOM(const char* col, long id = 1) {
        return Scalar(QStringLiteral("Select %1 From Equip_IOM Where ID=%2").arg(QString::fromLatin1(col)).arg(id));
    }
    void Decide(const QString& user, long userId, long id, const QString& result) {
        LoginAs(user, userId);
        Issue(5, id);
        ASSERT_EQ(w->mlngAuthFlag, 1);
        w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(result));
        w->cmbAuthResult_Click();
        w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    }
};
DB_ENGINES(ApprovalTest);

TEST_P(ApprovalTest, PanelStatesFollowTheFlow) {
    // A new record: the user's own first flow, nothing decided, the flow still to be chosen.
    AuthPanelState s = LoadAuthPanel(6027, false, 2, 6028, nullptr, QStringLiteral("Admin"));
    EXPECT_EQ(s.FlowID, 7);
    EXPECT_EQ(s.Flows.size(), 2);
    EXPECT_EQ(s.FlowIndex, 0);
    EXPECT_EQ(s.LastStep, 2);
    EXPECT_EQ(s.StepCaption, QStringLiteral("完善数据"));
    EXPECT_TRUE(s.FlowEnabled && s.SubmitEnabled && s.PropEnabled);
    EXPECT_FALSE(s.NextShown || s.Concluded || s.DecisionShown || s.AuthingShown);
    EXPECT_EQ(s.OkCaption, QStringLiteral("保存"));

    // A stored record without a flow takes its maker's first flow: Li may start only the open one.
    Exec(QStringLiteral("Update Equip_IOM Set BillMan='Li' Where ID=1"));
    RecordsetPtr rec = db.OpenRs(QStringLiteral("Select * From Equip_IOM Where ID=1"));
    s = LoadAuthPanel(6027, false, 3, 6028, rec.get(), QStringLiteral("Admin"));
    EXPECT_EQ(s.FlowID, 8);
    EXPECT_EQ(s.Starter, QStringLiteral("Li"));
    Exec(QStringLiteral("Update Equip_IOM Set BillMan='Admin' Where ID=1"));

    // Submitted: the approve state decides step 1, names step 2's approvers.
    ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("设备出库单"), 7, 6027, kIssueTable, 1, QString(), QString(), QString()));
    rec = db.OpenRs(QStringLiteral("Select * From Equip_IOM Where ID=1"));
    s = LoadAuthPanel(6027, true, 5, 6028, rec.get(), QStringLiteral("Li"));
    EXPECT_EQ(s.Step, 1);
    EXPECT_EQ(s.StepCaption, QStringLiteral("部门审核"));
    EXPECT_EQ(s.ManListCaption, QStringLiteral("本阶段审核人:Li,"));
    EXPECT_EQ(s.NextApprovers, QStringLiteral("Wang"));
    EXPECT_TRUE(s.NextShown && s.DecisionShown && s.AuthingShown);
    EXPECT_FALSE(s.OkEnabled);
    // The maker meanwhile sees it submitted and under review, and may not submit again.
    s = LoadAuthPanel(6027, false, 3, 6028, rec.get(), QStringLiteral("Admin"));
    EXPECT_EQ(s.StepCaption, QStringLiteral("完善数据"));
    EXPECT_FALSE(s.SubmitEnabled);
    EXPECT_TRUE(s.AuthingShown);

    // Passed by Li: Wang decides the final step.
    UserName = QStringLiteral("Li");
    ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("设备出库单"), 7, 6027, kIssueTable, 1, QStringLiteral("通过"), QString(), QString()));
    rec = db.OpenRs(QStringLiteral("Select * From Equip_IOM Where ID=1"));
    s = LoadAuthPanel(6027, true, 5, 6028, rec.get(), QStringLiteral("Wang"));
    EXPECT_EQ(s.Step, 2);
    EXPECT_EQ(s.NextCaption, QStringLiteral("终审"));
    EXPECT_EQ(s.SubmitCaption, QStringLiteral("审核"));
    EXPECT_FALSE(s.NextShown);

    // A flow without steps counts as concluded at once.
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (9, '空流程', 0, 6027, 'Admin')"));
    s = LoadAuthPanel(6027, false, 2, 6028, nullptr, QStringLiteral("Admin"));
    EXPECT_EQ(s.FlowID, 9);
    EXPECT_TRUE(s.Concluded);
    EXPECT_EQ(s.StepCaption, QStringLiteral("审批状态提示："));
    EXPECT_FALSE(s.SubmitShown);
}

TEST(AuthPanelRules, UserListsTakeWholeNamesAndResultsSetTheOpinion) {
    const struct { const char *list, *name, *expected; } cases[] = {
        {"", "张三", "张三"},
        {"张三丰", "张三", "张三丰,张三"},
        {"张三, 李四", "李四", "张三, 李四"},
        {"li", "Li", "li"},
        {"张三", "", "张三"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppendUserName(QString::fromUtf8(c.list), QString::fromUtf8(c.name)), QString::fromUtf8(c.expected))
            << c.list << " + " << c.name;
    // A typed opinion stays whatever the result; an empty one or the other result's word follows the result.
    EXPECT_EQ(OpinionForResult(QStringLiteral("通过"), QStringLiteral("好")), QStringLiteral("好"));
    EXPECT_EQ(OpinionForResult(QStringLiteral("通过"), QStringLiteral("不同意")), QStringLiteral("同意"));
    EXPECT_EQ(OpinionForResult(QStringLiteral("未通过"), QString()), QStringLiteral("不同意"));
    EXPECT_EQ(OpinionForResult(QStringLiteral("未通过"), QStringLiteral("同意")), QStringLiteral("不同意"));
    EXPECT_EQ(OpinionForResult(QStringLiteral("待定"), QStringLiteral("好")), QStringLiteral("好"));
}

TEST_P(ApprovalTest, SubmittedDocumentIsDecidedStepByStepUntilConcluded) {
    // The maker adds an issue document and submits it into the flow.
    Issue(2, 0);
    ASSERT_FALSE(w->Unloaded());
    EXPECT_EQ(w->lblStepNo->text(), QStringLiteral("完善数据"));
    EXPECT_EQ(w->Button(QStringLiteral("BatchSubmit"))->text(), QStringLiteral("提交"));
    EXPECT_TRUE(w->Button(QStringLiteral("BatchSubmit"))->isVisible());
    EXPECT_EQ(w->cmbFlow->count(), 2);
    EXPECT_TRUE(w->cmbFlow->isEnabled());
    EXPECT_EQ(w->grdAuthStep->grid()->Rows() - w->grdAuthStep->grid()->FixedRows(), 2);
    Set(QStringLiteral("ZCIOType"), QStringLiteral("出库"));
    w->SetControlText(QStringLiteral("A01"), QStringLiteral("车床"), 1);
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
    EXPECT_TRUE(w->isHidden());
    const long id = w->mlngID;
    EXPECT_EQ(CStr(IOM("AuthStatus", id)), QStringLiteral("等待办理"));
    EXPECT_EQ(Val(IOM("FlowID", id)), 7);

    // Zhao is no approver of step 1: refused before anything is saved, the window stays.
    LoginAs(QStringLiteral("Zhao"), 23);
    Issue(5, id);
    w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(QStringLiteral("通过")));
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(Texts().value(0), NoFlowRightText());
    EXPECT_EQ(CStr(IOM("AuthStepNo", id)), QStringLiteral("0"));

    // Li passes step 1 (the opinion follows the result), Wang the final one.
    LoginAs(QStringLiteral("Li"), 21);
    Issue(5, id);
    EXPECT_EQ(w->lblStepNo->text(), QStringLiteral("部门审核"));
    EXPECT_EQ(w->txtNextAuthManList->text(), QStringLiteral("Wang"));
    EXPECT_FALSE(w->Button(QStringLiteral("OK"))->isEnabled());
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    EXPECT_EQ(Texts().value(0), QStringLiteral("请选择审核意见！"));
    EXPECT_FALSE(w->isHidden());
    w->cmbAuthNote->setText(QStringLiteral("看过了"));
    w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(QStringLiteral("通过")));
    w->cmbAuthResult_Click();
    EXPECT_EQ(w->cmbAuthNote->text(), QStringLiteral("看过了")); // the typed opinion stays
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(CStr(IOM("AuthStepNo", id)), QStringLiteral("1"));
    EXPECT_EQ(CStr(IOM("AuthNote", id)), QStringLiteral("看过了"));

    LoginAs(QStringLiteral("Wang"), 22);
    Issue(5, id);
    EXPECT_EQ(w->lblAuthManListNext->text(), QStringLiteral("终审"));
    EXPECT_TRUE(w->txtNextAuthManList->isHidden());
    EXPECT_EQ(w->Button(QStringLiteral("BatchSubmit"))->text(), QStringLiteral("审核"));
    Decide(QStringLiteral("Wang"), 22, id, QStringLiteral("通过"));
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(CStr(IOM("AuthStatus", id)), QStringLiteral("办理审结"));

    // Concluded: only the state shows, the document may be printed.
    Issue(5, id);
    EXPECT_EQ(w->lblStepNo->text(), QStringLiteral("审批状态提示："));
    EXPECT_EQ(w->lblAuthStatus->text(), QStringLiteral("办理审结"));
    EXPECT_FALSE(w->Button(QStringLiteral("BatchSubmit"))->isVisible());
    EXPECT_TRUE(w->Button(QStringLiteral("Print"))->isVisible());
    EXPECT_TRUE(w->cmbAuthResult->isHidden());
    EXPECT_EQ(w->grdAuth->grid()->Rows() - w->grdAuth->grid()->FixedRows(), 3);
    EXPECT_EQ(w->lblAuthing->text(), QStringLiteral("已经审核通过,请点击取消或者关闭按钮退出审核界面"));
}

// 流程设置 offers 合同资料 and 付款申请: a flow set for a kind that ships without approval puts its records under
// it, so the contract window shows the approval panel and 提交.
TEST_P(ApprovalTest, AFlowSetForContractsShowsTheirPanel) {
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name, BillMan) Values (11, 'HT20260001', '甲', 'Admin')"));
    Open(3, 11, 0, 4101, QStringLiteral("HTB"));
    EXPECT_EQ(w->mlngNeedAuth, 0);
    EXPECT_FALSE(w->Button(QStringLiteral("BatchSubmit"))->isVisible());
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (12, '合同审批', 1, 4101, '[所有人]')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (5, 12, 1, '审批', 'Admin')"));
    Open(3, 11, 0, 4101, QStringLiteral("HTB"));
    EXPECT_EQ(w->mlngNeedAuth, 1);
    EXPECT_TRUE(w->frameAuth->isVisibleTo(w.get()));
    EXPECT_TRUE(w->Button(QStringLiteral("BatchSubmit"))->isVisible());
    EXPECT_EQ(w->cmbFlow->currentText(), QStringLiteral("合同审批"));
    const QString kinds = CStr(gDbSys->OpenRs(QStringLiteral("Select DBIDIndex From SoftParm Where SoftID=4"))->Fields(0));
    EXPECT_EQ(kinds, QStringLiteral("4101,4249"));
}

// The last step of a card's flow passes only when every field of the card's layout is filled (but the four
// it may leave empty), though the card window lets 保管人 and 存放地点 go empty: 通过 chosen and 审核 clicked
// in the panel are refused by name until they are filled.
TEST_P(ApprovalTest, ACardsFinalPassWantsEveryFieldOfItsLayout) {
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (9, '卡片审批', 3, 5101, 'Admin')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (4, 9, 1, '终审', 'Admin')"));
    const QString filled = QStringLiteral(
        "Update EquipMent Set Code='A1', Name='泵', GroupID=1, XHType='X', EquipType='固定资产', BarCode='B', Unit='台', "
        "Amount=1, Price=1, OriginValue=1, EndValue=1, JRate=1, UseYears=1, ZJMethod='平均年限法', UseState='在用', "
        "BuyDate=#2024-01-01#, BeginDate=#2024-01-01#, ChangeType='购入', Factory='F', FactoryCode='FC', "
        "BuildDate=#2024-01-01#, Remark='R', UseDepartMent='设备部', FlowID=9, AuthStepNo=0, "
        "AuthStatus='等待办理', BGMan=%1, Address=%2 Where ID=1");
    const QString fix = QStringLiteral("等字段不能为空，不能通过终审，请完善这些字段信息，再重新审批通过！");
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given);
        Exec(filled.arg(given ? QStringLiteral("'Li'") : QStringLiteral("''"), given ? QStringLiteral("'一楼'") : QStringLiteral("Null")));
        Open(5, 1);
        ASSERT_EQ(w->mlngAuthFlag, 1);
        road::Choose(w->cmbAuthResult, QStringLiteral("通过"));
        MsgBoxSeam::ClearLog();
        road::Click(road::ToolButton(w->tbrTop, QStringLiteral("BatchSubmit")));
        const QString status = CStr(Scalar(QStringLiteral("Select AuthStatus From EquipMent Where ID=1")));
        if (given) {
            EXPECT_EQ(status, QStringLiteral("办理审结")) << Texts().join(u'|').toStdString();
        } else {
            EXPECT_EQ(Texts().value(0), QStringLiteral("资产编码[A1]名称[泵]  \r保管人,\r存放地点,\r") + fix);
            EXPECT_EQ(status, QStringLiteral("等待办理"));
            EXPECT_FALSE(w->isHidden());
        }
    }
}

// A card that went through no flow (imported as it stands, with no state or stored as concluded) is concluded
// without a decision: its panel says it was approved by no flow, not that it was approved.
TEST_P(ApprovalTest, ACardConcludedWithoutADecisionIsNotShownAsApproved) {
    Exec(QStringLiteral("Update EquipMent Set BillMan='' Where ID=1"));
    for (const char* status : {"", "办理审结"}) {
        SCOPED_TRACE(status);
        Exec(QStringLiteral("Update EquipMent Set AuthStatus='%1' Where ID=1").arg(QString::fromUtf8(status)));
        RecordsetPtr rec = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID=1"));
        const AuthPanelState s = LoadAuthPanel(5101, false, 3, 0, rec.get(), QStringLiteral("Admin"));
        EXPECT_TRUE(s.Concluded);
        EXPECT_EQ(s.StepCaption, QStringLiteral("审批状态提示："));
        EXPECT_EQ(s.AuthingCaption, QStringLiteral("未经审批流程,请点击取消或者关闭按钮退出审核界面"));
    }
}

// A right click on the approval grid offers its column settings, which open the layout editor of the
// approval grid's own layout.
TEST_P(ApprovalTest, TheApprovalGridsMenuOpensItsColumnSettings) {
    Issue(5);
    ASSERT_TRUE(w->grdAuth);
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) entries << a->text();
        menu->setActiveAction(menu->actions().value(0));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
        if (menu->isVisible()) menu->close();
    });
    emit w->grdAuth->customContextMenuRequested(QPoint(4, 4));
    EXPECT_EQ(entries, QStringList{QStringLiteral("显示隐藏列")});
    dlgGridSet* editor = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dlgGridSet*>(top); d && d->isVisible()) editor = d;
    ASSERT_TRUE(editor) << "no column settings";
    EXPECT_EQ(editor->CurGridType(), 95);
    editor->close();
}

TEST_P(ApprovalTest, RefusedDecisionKeepsTheWindowOpenWithAWarning) {
    ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("设备出库单"), 7, 6027, kIssueTable, 1, QString(), QString(), QString()));
    LoginAs(QStringLiteral("Zhao"), 23);
    Issue(5);
    // The panel's list no longer names anyone; the flow still knows Zhao is no approver.
    w->txtAuthManList->clear();
    w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(QStringLiteral("通过")));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveAuthInfo());
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(Texts().value(0), NoFlowRightText()) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Texts().value(1), QStringLiteral("审核没有保存，单据仍在原来的审批步骤！"));
    EXPECT_EQ(CStr(IOM("AuthStepNo")), QStringLiteral("0"));
}

// A step that names nobody (flow 8) is decided only by holders of the issue document's audit right: Sun
// may open and edit issue documents but not audit them, and is refused in the panel; Wang decides.
TEST_P(ApprovalTest, AStepWithoutApproversNeedsTheAuditRight) {
    AddUser(24, QStringLiteral("Sun"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (24, 1095, 'AAAAXAAXXXXXXXX')"));
    ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("设备出库单"), 8, 6027, kIssueTable, 1, QString(), QString(), QString()));
    LoginAs(QStringLiteral("Sun"), 24);
    Issue(5);
    ASSERT_EQ(w->mlngAuthFlag, 1);
    w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(QStringLiteral("通过")));
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(Texts().value(0), NoFlowRightText()) << Texts().join(u'|').toStdString();
    EXPECT_EQ(CStr(IOM("AuthStatus")), QStringLiteral("等待办理"));

    Decide(QStringLiteral("Wang"), 22, 1, QStringLiteral("通过"));
    EXPECT_TRUE(w->isHidden()) << Texts().join(u'|').toStdString();
    EXPECT_EQ(CStr(IOM("AuthStatus")), QStringLiteral("办理审结"));
}

// The flow is the right: Qian, named on the step, may only see issue documents (no 修改, no 审核) and
// decides a document Admin made.
TEST_P(ApprovalTest, AnApproverNamedOnTheStepDecidesWithoutTheKindsOwnRights) {
    AddUser(25, QStringLiteral("Qian"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (25, 1095, 'AXXXXXXXXXXXXXX')"));
    Exec(QStringLiteral("Update OA_FlowStep Set AuthManList='Qian' Where ID=1"));
    ASSERT_TRUE(SaveAuthInfoOne(QStringLiteral("设备出库单"), 7, 6027, kIssueTable, 1, QString(), QString(), QStringLiteral("Qian")));
    MsgBoxSeam::ClearLog();
    Decide(QStringLiteral("Qian"), 25, 1, QStringLiteral("通过"));
    EXPECT_TRUE(w->isHidden()) << Texts().join(u'|').toStdString();
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
    EXPECT_EQ(CStr(IOM("AuthStepNo")), QStringLiteral("1"));
    EXPECT_TRUE(IsUserInList(CStr(IOM("NextAuthMan")), QStringLiteral("Wang"))) << CStr(IOM("NextAuthMan")).toStdString();

    // Outside a decision his rights hold: the same document is not his to change.
    Exec(QStringLiteral("Update Equip_IOM Set AuthStatus='未提交/未通过' Where ID=1"));
    Issue(3);
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(false));
    EXPECT_EQ(Texts().value(0), OperDeniedText());
}

TEST_P(ApprovalTest, UserWithoutAFlowCannotAdd) {
    LoginAs(QStringLiteral("Li"), 21);
    Exec(QStringLiteral("Delete From OA_FlowList Where ID=8"));
    Issue(2, 0);
    EXPECT_TRUE(w->Unloaded());
    EXPECT_EQ(Texts().value(0), QStringLiteral("用户Li无发起流程权限，请联系管理员开通"));
}

TEST_P(ApprovalTest, NextApproversAddPickedNamesOnce) {
    Issue(3);
    w->txtNextAuthManList->setText(QStringLiteral("张三丰"));
    EntryUserPicker() = [](dlgInputEx& owner) {
        for (const char* n : {"张三", "张三丰", "张三"}) owner.SetControlText(QString(), QString::fromUtf8(n), 0);
    };
    w->cmdSelAuth_Click();
    EntryUserPicker() = nullptr;
    EXPECT_EQ(w->txtNextAuthManList->text(), QStringLiteral("张三丰,张三"));
    EXPECT_EQ(w->mlngSelType, 0);
}

TEST_P(ApprovalTest, AuditAndExecuteRoundTrips) {
    AutoLog = 1;
    CheckList = CStr(gDbSys->OpenRs(QStringLiteral("Select CheckList From SoftParm Where SoftID=5"))->Fields(0));
    // The last kind of the shipped list is audited too.
    Exec(QStringLiteral("Insert Into Equip_BFM (ID, Code, Name) Values (1, 'BF01', '报废一')"));
    Open(3, 1, 0, 6074, QStringLiteral("Equip_BFM"));
    EXPECT_TRUE(w->Button(QStringLiteral("Audit"))->isVisible());

    Issue(3);
    QAction* audit = w->Button(QStringLiteral("Audit"));
    ASSERT_TRUE(audit->isVisible());
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("未审核"));
    w->tbrTop_ButtonClick(QStringLiteral("Audit"));
    EXPECT_EQ(Val(IOM("CheckFlag")), 1);
    EXPECT_EQ(CDate(IOM("AuthDate")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("2024-05-20 10:00:00"));
    EXPECT_EQ(CStr(IOM("AuthMan")), QStringLiteral("Admin"));
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("已审核"));
    EXPECT_EQ(audit->text(), QStringLiteral("反审"));
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select Count(*) From Sys_Log Where BillCode='CK01'"))), 1);
    w->tbrTop_ButtonClick(QStringLiteral("Audit"));
    EXPECT_EQ(Val(IOM("CheckFlag")), 0);
    EXPECT_TRUE(IOM("AuthDate").isNull());
    EXPECT_EQ(CStr(IOM("AuthMan")), QString());
    EXPECT_EQ(audit->text(), QStringLiteral("审核"));

    // Audited meanwhile elsewhere: the stored flag refuses and the window catches up.
    Exec(QStringLiteral("Update Equip_IOM Set CheckFlag=1 Where ID=1"));
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonClick(QStringLiteral("Audit"));
    EXPECT_EQ(Texts().value(0), QStringLiteral("已经审核不能再审核！"));
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("已审核"));
    EXPECT_EQ(audit->text(), QStringLiteral("反审"));
    Exec(QStringLiteral("Update Equip_IOM Set CheckFlag=0 Where ID=1"));

    QAction* exec = w->Button(QStringLiteral("Exec"));
    ASSERT_TRUE(exec->isVisible());
    w->tbrTop_ButtonClick(QStringLiteral("Exec"));
    EXPECT_EQ(Val(IOM("FlagE")), 1);
    EXPECT_EQ(CStr(IOM("ExecMan")), QStringLiteral("Admin"));
    EXPECT_FALSE(IOM("FKDate").isNull());
    EXPECT_EQ(w->lblExec->text(), QStringLiteral("已执行"));
    EXPECT_EQ(exec->text(), QStringLiteral("反执行"));
    w->tbrTop_ButtonClick(QStringLiteral("Exec"));
    EXPECT_EQ(Val(IOM("FlagE")), 0);
    EXPECT_TRUE(IOM("FKDate").isNull());
    EXPECT_EQ(exec->text(), QStringLiteral("执行"));

    // Not yet saved.
    Issue(2, 0);
    MsgBoxSeam::ClearLog();
    w->ProcAudit(1);
    EXPECT_EQ(Texts().value(0), QStringLiteral("还未保存不能审核！"));
    AutoLog = 0;
}

// Opened from a list: what the window prints after an audit or an execution is the record as stored now.
TEST_P(ApprovalTest, PrintAfterAuditOrExecutionShowsTheStoredRecord) {
    CheckList = QStringLiteral("6027,");
    ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral("Update DBTblList Set NeedAuth=0 Where ID=6027")));
    GridModel list;
    list.SetCols(3);
    list.SetRows(2);
    list.SetFixedRows(1);
    list.SetColKey(1, QStringLiteral("Code"));
    list.SetColKey(2, QStringLiteral("AuthMan"));
    list.SetRow(1);
    w = std::make_unique<dlgInputEx>();
    w->Init(3, 6027, 0, &list, db.OpenRs(QStringLiteral("Select * From Equip_IOM Where ID=1")), QString(), nullptr, QString(), 0);
    w->SetNeedAuth(0);
    w->LoadAndShow();
    QTemporaryDir rpt;
    DftPathRpt = rpt.path();
    w->mstrRptFileName = QStringLiteral("出库单");
    const QString path = w->TemplatePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile t(path);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.close();
    EntryPrintJob seen;
    EntryPreview() = [&seen](dlgInputEx&, const EntryPrintJob& job) { seen = job; };

    w->tbrTop_ButtonClick(QStringLiteral("Audit"));
    ASSERT_EQ(Val(IOM("CheckFlag")), 1);
    EXPECT_EQ(list.TextMatrix(1, 2), QStringLiteral("Admin"));
    w->tbrTop_ButtonMenuClick(QStringLiteral("PrintDirect"));
    ASSERT_TRUE(seen.Main);
    EXPECT_EQ(Val(seen.Main->Fields(QStringLiteral("CheckFlag"))), 1);
    EXPECT_EQ(CStr(seen.Main->Fields(QStringLiteral("AuthMan"))), QStringLiteral("Admin"));

    w->tbrTop_ButtonClick(QStringLiteral("Exec"));
    seen = EntryPrintJob();
    w->tbrTop_ButtonMenuClick(QStringLiteral("PrintDirect"));
    ASSERT_TRUE(seen.Main);
    EXPECT_EQ(CStr(seen.Main->Fields(QStringLiteral("ExecMan"))), QStringLiteral("Admin"));
    DftPathRpt.clear();
}

TEST_P(ApprovalTest, FailedMarkChangesNothing) {
    AutoLog = 1;
    CheckList = QStringLiteral("6027,");
    // A table with the audit flag but without the audit columns: the update fails.
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, CheckFlag) Values (1, 'E1', '员工', 0)"));
    EXPECT_EQ(SetRecordMark(db, RecordMark::Audit, QStringLiteral("RS_Employee"), 1, 1, UserName), MarkOutcome::Failed);
    EXPECT_EQ(SetRecordMark(db, RecordMark::Audit, QStringLiteral("Pub_TypeList"), 1, 1, UserName), MarkOutcome::Unsupported);
    EXPECT_EQ(SetRecordMark(db, RecordMark::Exec, QStringLiteral("Equip_IOM; Drop"), 1, 1, UserName), MarkOutcome::Unsupported);
    EXPECT_EQ(SetRecordMark(db, RecordMark::Exec, kIssueTable, 99, 1, UserName), MarkOutcome::NotSaved);

    Issue(3);
    w->mstrTableName = QStringLiteral("RS_Employee");
    const QVariant logged = Scalar(QStringLiteral("Select Count(*) From Sys_Log"));
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonClick(QStringLiteral("Audit"));
    EXPECT_EQ(Texts().value(0), QStringLiteral("无法完成此操作"));
    EXPECT_EQ(w->mlngCheckFlag, 0);
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("未审核"));
    EXPECT_EQ(w->Button(QStringLiteral("Audit"))->text(), QStringLiteral("审核"));
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select Count(*) From Sys_Log"))), Val(logged));
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select CheckFlag From RS_Employee Where ID=1"))), 0);
    AutoLog = 0;
}

TEST_P(ApprovalTest, PrintingIsRefusedUntilConcludedAndWithoutTemplate) {
    Issue(3);
    for (const char* how : {"", "PrintDirect", "PrintSet"}) {
        MsgBoxSeam::ClearLog();
        if (!*how) w->ProcPrintPreview(0, 0);
        else w->tbrTop_ButtonMenuClick(QString::fromLatin1(how));
        EXPECT_EQ(Texts().value(0), QStringLiteral("还未办理审结，不能打印！")) << how;
    }

    // A kind without approval: the template is looked for under the report folder.
    QTemporaryDir rpt;
    DftPathRpt = rpt.path();
    Open(3, 1);
    w->mstrRptFileName = QStringLiteral("D:\\old\\资产卡片.tab");
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonMenuClick(QStringLiteral("PrintDirect"));
    EXPECT_EQ(Texts().value(0), QStringLiteral("报表文件[") + rpt.path() + QStringLiteral("/资产/资产卡片.tab]不存在，请在样式设计中选择相应的报表文件！"));

    ASSERT_TRUE(QDir(rpt.path()).mkpath(QStringLiteral("资产")));
    QFile t(rpt.path() + QStringLiteral("/资产/资产卡片.tab"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.close();
    Exec(QStringLiteral("Delete From Sys_Info"));
    Exec(QStringLiteral("Insert Into Sys_Info (ID, Code, Cont) Values (1, 'CorpName', '岚栩公司')"));
    EntryPrintJob seen;
    EntryPreview() = [&seen](dlgInputEx&, const EntryPrintJob& job) { seen = job; };
    w->tbrTop_ButtonMenuClick(QStringLiteral("PrintDirect"));
    EXPECT_EQ(seen.Direct, 1);
    EXPECT_EQ(seen.Vars.value(QStringLiteral("l_corpname")), QStringLiteral("岚栩公司"));
    ASSERT_TRUE(seen.Main);
    EXPECT_EQ(CStr(seen.Main->Fields(QStringLiteral("Code"))), QStringLiteral("A01"));

    // Two company rows of one key in other letter case end the print with a log line only.
    Exec(QStringLiteral("Insert Into Sys_Info (ID, Code, Cont) Values (2, 'CORPNAME', 'x')"));
    seen = EntryPrintJob();
    w->tbrTop_ButtonMenuClick(QStringLiteral("PrintSet"));
    EXPECT_TRUE(seen.Template.isEmpty());
    DftPathRpt.clear();
}

TEST_P(ApprovalTest, TheAssetCardPrintsThroughItsTemplateAndSetOpensItsDesign) {
    DftPathRpt = QStringLiteral(LANXU_SOURCE_DIR "/data/reports");
    Exec(QStringLiteral("Update EquipMent Set Amount=2, Price=1234.5 Where ID=1"));
    Open(3, 1);
    w->mstrRptFileName = QStringLiteral("资产卡片");
    ASSERT_TRUE(w->Button(QStringLiteral("Print"))->isVisible());
    EntryPrintJob seen;
    EntryPreview() = [&seen](dlgInputEx&, const EntryPrintJob& job) { seen = job; };
    w->tbrTop_ButtonClick(QStringLiteral("Print"));
    const QString card = DftPathRpt + QStringLiteral("/资产/资产卡片.tab");
    EXPECT_EQ(seen.Template, card);
    EXPECT_EQ(seen.Type, 0);
    EXPECT_EQ(seen.Direct, 0);

    // The shipped card filled with what the window hands over: the card whole in the head, with the card
    // as the lines and with a kind's approval steps as the lines alike.
    RecordsetPtr steps = db.OpenRs(QStringLiteral("Select 1 As StepNo, '部门审批' As StepName, 'Admin' As AuthMan, "
                                                  "'通过' As AuthResult, '同意' As AuthNote, '2024-05-01 09:30:15' As AuthTime"));
    for (const RecordsetPtr& detail : {seen.Detail, steps}) {
        PreviewCore p;
        p.Init(0, card, &db, seen.Main, detail);
        auto vars = std::make_shared<QVariantMap>();
        for (auto it = seen.Vars.cbegin(); it != seen.Vars.cend(); ++it) vars->insert(it.key(), it.value());
        p.SetParms(vars);
        ASSERT_EQ(p.OpenTemplate(card, 0), PreviewCore::OpenResult::Opened);
        ASSERT_TRUE(p.PrintPreviewEx(false, 0));
        EXPECT_EQ(p.ExcelRpt.ShownText(4, 2), QStringLiteral("A01"));
        EXPECT_EQ(p.ExcelRpt.ShownText(4, 4), QStringLiteral("车床"));
        EXPECT_EQ(p.ExcelRpt.ShownText(5, 2), QStringLiteral("通用设备"));
        EXPECT_EQ(p.ExcelRpt.ShownText(6, 2), QStringLiteral("2"));
        EXPECT_EQ(p.ExcelRpt.ShownText(6, 4), QStringLiteral("1234.50"));
        EXPECT_EQ(p.ExcelRpt.ShownText(8, 2), detail == steps ? QStringLiteral("部门审批") : QString());
        // Every text shows whole: a decision's time with its seconds too.
        QList<int> widths;
        for (int c = 1; c <= p.ExcelRpt.GetCols(); ++c) widths << p.ExcelRpt.GetColWidth(c);
        p.ExcelRpt.WidenColumnsToText();
        for (int c = 1; c <= p.ExcelRpt.GetCols(); ++c)
            EXPECT_EQ(p.ExcelRpt.GetColWidth(c), widths.value(c - 1)) << c << ' ' << p.ExcelRpt.ShownText(8, c).toStdString();
    }

    // "设置" (报表设置): the same template in the designer.
    seen = EntryPrintJob();
    w->tbrTop_ButtonClick(QStringLiteral("Set"));
    EXPECT_EQ(seen.Template, card);
    EXPECT_EQ(seen.Type, 1);
    DftPathRpt.clear();
}

TEST_P(ApprovalTest, FieldListsAreStoredAndSecretFieldsMaskedForOthers) {
    auto answer = [](const QStringList& keys, bool ok) {
        EntryRunModal() = [keys, ok](QDialog* d) {
            auto* box = qobject_cast<dlgInput*>(d);
            if (!box) return 0;
            for (int i = 0; i < box->lstBox->count(); ++i)
                box->lstBox->item(i)->setCheckState(keys.contains(box->lstBox->item(i)->text().section(u'|', 0, 0), Qt::CaseInsensitive)
                                                        ? Qt::Checked
                                                        : Qt::Unchecked);
            if (ok) box->cmdOK_Click();
            else box->cmdCancel_Click();
            return ok ? 1 : 0;
        };
    };
    Open(3, 1);
    answer({QStringLiteral("Code"), QStringLiteral("Name")}, true);
    w->tbrTop_ButtonMenuClick(QStringLiteral("SetField"));
    EXPECT_EQ(GetParmValue(QStringLiteral("fieldlistEquipMent"), QString()), QStringLiteral("Code|Name|"));
    EXPECT_EQ(w->mstrFieldList, QStringLiteral("Code|Name|"));
    answer({QStringLiteral("Code")}, false);
    w->tbrTop_ButtonMenuClick(QStringLiteral("SetField"));
    EXPECT_EQ(GetParmValue(QStringLiteral("fieldlistEquipMent"), QString()), QStringLiteral("Code|Name|"));
    answer({}, true);
    w->tbrTop_ButtonMenuClick(QStringLiteral("setfieldstrict"));
    EXPECT_EQ(GetParmValue(QStringLiteral("fieldstrict5101"), QStringLiteral("x")), QString());
    answer({QStringLiteral("Name")}, true);
    w->tbrTop_ButtonMenuClick(QStringLiteral("setcryptfield"));
    EXPECT_EQ(GetParmValue(QStringLiteral("fieldcrypt5101"), QString()), QStringLiteral("Name|"));
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonMenuClick(QStringLiteral("setfieldpermgrade"));
    EXPECT_TRUE(Texts().isEmpty());

    // A user without the execute right sees the secret field masked; the value stays.
    AddUser(6, QStringLiteral("钱七"));
    Grant(6, QStringLiteral("AAAAAXXXXXXXXXX"));
    LoginAs(QStringLiteral("钱七"), 6);
    Open(3, 1);
    ControlItem* name = F(QStringLiteral("Name"));
    ASSERT_TRUE(name && name->txtBox);
    EXPECT_EQ(name->txtBox->echoMode(), QLineEdit::Password);
    EXPECT_EQ(name->Text(), QStringLiteral("车床"));
    // Nor may that user change the lists.
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonMenuClick(QStringLiteral("SetField"));
    EXPECT_TRUE(Texts().value(0).startsWith(QStringLiteral("用户钱七没有对该操作的权限")));
    // Nor import a layout style over every user's layout: refused before any file is asked for.
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonMenuClick(QStringLiteral("styleimp"));
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].contains(QStringLiteral("没有对该操作的权限"))) << Texts()[0].toStdString();
}

} // namespace

// Unit relocations need approval as shipped: added and submitted by the maker, decided by the approver,
// and on the final pass the units take their new warehouse.
TEST_P(ApprovalTest, ShippedUnitRelocationGoesThroughItsFlow) {
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (10, '移库审批', 1, 5302, '[所有人]')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (10, 10, 1, '库管审批', 'Li')"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (21, 5302, 'AAAAAAAXXXXXXXX')"));
    Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, CKName) Values (31, 1, 'U1', '一库')"));
    Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, CKName) Values (32, 1, 'U2', '一库')"));
    const QString table = QStringLiteral("Equip_MXYK");
    Open(2, 0, 1, 5302, table);
    ASSERT_FALSE(w->Unloaded()) << Texts().join(u'|').toStdString();
    EXPECT_EQ(w->mlngNeedAuth, 1);
    EXPECT_EQ(w->lblStepNo->text(), QStringLiteral("完善数据"));
    // Nothing is under review before the submission.
    EXPECT_TRUE(w->lblAuthing->isHidden());
    Set(QStringLiteral("BillCode"), QStringLiteral("YK01"));
    Set(QStringLiteral("AmountEx"), QStringLiteral("1"));
    Set(QStringLiteral("MXList"), QStringLiteral("31"));
    Set(QStringLiteral("InCK"), QStringLiteral("二库"));
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
    const long id = w->mlngID;
    const auto col = [&](const char* c) {
        return CStr(Scalar(QStringLiteral("Select %1 From Equip_MXYK Where ID=%2").arg(QString::fromLatin1(c)).arg(id)));
    };
    EXPECT_EQ(col("AuthStatus"), QStringLiteral("等待办理"));
    EXPECT_TRUE(IsUserInList(col("NextAuthMan"), QStringLiteral("Li")));

    LoginAs(QStringLiteral("Li"), 21);
    EXPECT_TRUE(AwaitsUserDecision(5302, table, id, UserName));
    Open(5, id, 1, 5302, table);
    EXPECT_EQ(w->mlngAuthFlag, 1);
    EXPECT_EQ(w->lblStepNo->text(), QStringLiteral("库管审批"));
    EXPECT_FALSE(w->lblAuthing->isHidden());
    w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(QStringLiteral("通过")));
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    EXPECT_TRUE(w->isHidden()) << Texts().join(u'|').toStdString();
    EXPECT_EQ(col("AuthStatus"), QStringLiteral("办理审结"));
    EXPECT_FALSE(AwaitsUserDecision(5302, table, id, UserName));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select CKName From Equip_MX Where ID=31"))), QStringLiteral("二库"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select CKName From Equip_MX Where ID=32"))), QStringLiteral("一库"));
}

// 资产明细 of a unit relocation offers the asset's units to tick, those the field names ticked already; an asset
// without units says where they are made, and Cancel keeps the field.
TEST_P(ApprovalTest, UnitListOffersTheAssetsUnitsToPick) {
    Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, BarCode, CKName) Values (51, 1, 'A01', 'A01001', '一库')"));
    Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, BarCode, CKName) Values (52, 1, 'A01', 'A01002', '一库')"));
    Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, BarCode, CKName) Values (53, 2, 'A02', 'A02001', '一库')"));
    Open(2, 0, 1, 5302, QStringLiteral("Equip_MXYK"));
    ASSERT_FALSE(w->Unloaded()) << Texts().join(u'|').toStdString();
    ControlItem* button = nullptr;
    for (ControlItem* i : *w->mCtrlItems)
        if (i->ControlType == 4 && i->FieldName.compare(QLatin1String("MXList"), Qt::CaseInsensitive) == 0) button = i;
    ASSERT_TRUE(button) << "资产明细 has no button";
    Set(QStringLiteral("MXList"), QStringLiteral("52"));
    QStringList offered;
    bool tickFirst = true;
    GridSeams::RunModal = [&](QDialog* d) {
        auto* pick = dynamic_cast<dlgUnitPick*>(d);
        if (!pick) return int(QDialog::Rejected);
        offered.clear();
        for (int i = 0; i < pick->list->count(); ++i)
            offered << pick->list->item(i)->text() + (pick->list->item(i)->checkState() == Qt::Checked ? "*" : "");
        if (!tickFirst) return int(QDialog::Rejected);
        pick->list->item(0)->setCheckState(Qt::Checked);
        return int(QDialog::Accepted);
    };
    CtrlItems_Click(*w->mCtrlItems, *button);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("A01001  一库"), QStringLiteral("A01002  一库*")}));
    EXPECT_EQ(T(QStringLiteral("MXList")), QStringLiteral("51,52"));
    tickFirst = false;
    CtrlItems_Click(*w->mCtrlItems, *button);
    EXPECT_EQ(T(QStringLiteral("MXList")), QStringLiteral("51,52"));

    Exec(QStringLiteral("Delete From Equip_MX Where ObjID=1"));
    offered.clear();
    MsgBoxSeam::ClearLog();
    CtrlItems_Click(*w->mCtrlItems, *button);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(Texts().value(0).contains(QStringLiteral("自动生成资产明细"))) << Texts().join(u'|').toStdString();
}

// The card's flow warning shows where a flow is chosen that OK does not keep, once the save goes ahead; the
// submission, which keeps it, and a card without approval save without it.
TEST_P(ApprovalTest, CardFlowWarningOnlyWhereAChosenFlowIsNotKept) {
    const QString warning = QStringLiteral("注意：流程选择不能保存！");
    Open(2);
    FillNew(QStringLiteral("无审批"));
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_FALSE(Texts().contains(warning));

    ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral("Update DBTblList Set NeedAuth=1 Where ID=5101")));
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (11, '资产审批', 1, 5101, 'Admin')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (11, 11, 1, '审批', 'Admin')"));
    Open(2);
    ASSERT_FALSE(w->Unloaded()) << Texts().join(u'|').toStdString();
    ASSERT_EQ(w->cmbFlow->currentIndex(), 0);
    // A save refused for its values says only why.
    FillNew(QStringLiteral("待审批"));
    Set(QStringLiteral("Amount"), QStringLiteral("0"));
    MsgBoxSeam::ClearLog();
    w->Button(QStringLiteral("OK"))->trigger();
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("数量不能为 0！")});
    Set(QStringLiteral("Amount"), QStringLiteral("3"));
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(w->SaveData(false));
    EXPECT_EQ(Texts().value(0), warning);

    Open(2);
    FillNew(QStringLiteral("提交的"));
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    EXPECT_EQ(w->mRet, 1) << Texts().join(u'|').toStdString();
    EXPECT_FALSE(Texts().contains(warning));
}

// A card of a kind set to need approval, submitted and waiting on its approver, is decided at its window by
// that approver: the approve state offers the result, and the pass moves the card to its next step.
TEST_P(ApprovalTest, ACardWaitingInItsFlowIsDecidedAtItsWindow) {
    ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral("Update DBTblList Set NeedAuth=1 Where ID=5101")));
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (11, '资产审批', 1, 5101, 'Admin')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (11, 11, 1, '部门审核', 'Admin')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (12, 11, 2, '主管审批', 'Wang')"));
    Open(2);
    FillNew(QStringLiteral("待审批卡片"));
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    ASSERT_EQ(w->mRet, 1) << Texts().join(u'|').toStdString();
    const long id = w->mlngID;
    ASSERT_TRUE(AwaitsUserDecision(5101, QStringLiteral("EquipMent"), id, QStringLiteral("Admin")));
    // The approval record carries the card's own code, not the second number the card keeps unseen.
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Code From OA_FlowAuthList Where DBID=5101 And ObjID=%1").arg(id))),
              CStr(Col(id, "Code")));
    Open(5, id);
    ASSERT_FALSE(w->Unloaded()) << Texts().join(u'|').toStdString();
    ASSERT_EQ(w->mlngAuthFlag, 1);
    EXPECT_TRUE(w->cmbAuthResult->isVisible());
    w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(QStringLiteral("通过")));
    w->cmbAuthResult_Click();
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
    const QString card = QStringLiteral(" From EquipMent Where ID=%1").arg(id);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStepNo") + card)), QStringLiteral("1")) << Texts().join(u'|').toStdString();
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus") + card)), QStringLiteral("等待办理"));
    EXPECT_TRUE(AwaitsUserDecision(5101, QStringLiteral("EquipMent"), id, QStringLiteral("Wang")));
    EXPECT_FALSE(AwaitsUserDecision(5101, QStringLiteral("EquipMent"), id, QStringLiteral("Admin")));
}

// On a fresh account set the administrator records a unit relocation (a transfer) and a unit issue through
// the shipped one-step flows: started, approved and concluded by Admin alone.
TEST_P(ApprovalTest, ShippedFlowsLetTheAdministratorRecordTransfersAndIssues) {
    Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, CKName) Values (41, 1, 'U1', '一库')"));
    Exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, CKName) Values (42, 1, 'U2', '一库')"));
    const struct {
        long kind;
        const char* table;
        long unit;
        const char* type;
    } kinds[] = {{5302, "Equip_MXYK", 41, ""}, {5303, "Equip_MXCK", 42, "领用出库"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const QString table = QString::fromLatin1(k.table);
        EXPECT_EQ(UserFlowList(k.kind, QStringLiteral("Admin")).size(), 1);
        Open(2, 0, 1, k.kind, table);
        ASSERT_FALSE(w->Unloaded()) << Texts().join(u'|').toStdString();
        Set(QStringLiteral("BillCode"), QStringLiteral("D%1").arg(k.kind));
        Set(QStringLiteral("AmountEx"), QStringLiteral("1"));
        Set(QStringLiteral("MXList"), QString::number(k.unit));
        Set(QStringLiteral("OutCK"), QStringLiteral("一库"));
        Set(QStringLiteral("InCK"), QStringLiteral("二库"));
        if (*k.type) Set(QStringLiteral("LYType"), QString::fromUtf8(k.type));
        w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
        ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
        const long id = w->mlngID;
        EXPECT_TRUE(AwaitsUserDecision(k.kind, table, id, QStringLiteral("Admin")));
        Open(5, id, 1, k.kind, table);
        w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(QStringLiteral("通过")));
        w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
        EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AuthStatus From %1 Where ID=%2").arg(table).arg(id))),
                  QStringLiteral("办理审结"))
            << Texts().join(u'|').toStdString();
        EXPECT_EQ(CStr(Scalar(QStringLiteral("Select CKName From Equip_MX Where ID=%1").arg(k.unit))), QStringLiteral("二库"));
    }
}

// A card and a transfer under two-step flows set in the tables: the second decider's rejection hands the
// record back to its maker, and the maker's window shows it at the step it rejected (stored at step 0, where
// the resubmission starts); submitted again, the flow runs to its end.
TEST_P(ApprovalTest, ARejectionShowsItsStepAndTheResubmissionRunsTheFlowAgain) {
    const struct {
        long kind;
        const char* table;
        long obj;
    } kinds[] = {{5101, "EquipMent", 2}, {6053, "Equip_DBM", 0}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const QString table = QString::fromLatin1(k.table);
        LoginAs(QStringLiteral("Admin"), 1);
        Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (%1, '两级审批', 1, %1, 'Admin')")
                 .arg(k.kind));
        Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (%1, %2, 1, '部门审核', 'Li')")
                 .arg(k.kind * 10 + 1)
                 .arg(k.kind));
        Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (%1, %2, 2, '主管审批', 'Wang')")
                 .arg(k.kind * 10 + 2)
                 .arg(k.kind));
        Open(2, 0, k.obj, k.kind, table);
        ASSERT_FALSE(w->Unloaded()) << Texts().join(u'|').toStdString();
        if (k.kind == 5101) {
            FillNew(QStringLiteral("两级卡片"));
        } else {
            w->SetControlText(QStringLiteral("A01"), QString(), 1);
            Set(QStringLiteral("NewDepartMent"), QStringLiteral("仓储部"));
            Set(QStringLiteral("DBState"), QStringLiteral("已完成"));
        }
        w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
        ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
        const long id = w->mlngID;
        // The card is completed before its flow concludes: the final pass wants every field of its layout.
        if (k.kind == 5101)
            Exec(QStringLiteral("Update EquipMent Set XHType='X', UseDepartMent='设备部', BGMan='Li', Address='一楼', Unit='台', "
                                "ZJMethod='平均年限法', UseYears=5, UseState='在用', ChangeType='购入', Factory='F', FactoryCode='FC', "
                                "Remark='R' Where ID=%1")
                     .arg(id));
        const auto rec = [&](const char* c) {
            return CStr(Scalar(QStringLiteral("Select %1 From %2 Where ID=%3").arg(QString::fromLatin1(c), table).arg(id)));
        };
        const auto decide = [&](const QString& user, long userId, const QString& result, const QString& note) {
            LoginAs(user, userId);
            Open(5, id, k.obj, k.kind, table);
            ASSERT_EQ(w->mlngAuthFlag, 1) << user.toStdString();
            // The decider is told where a rejection goes.
            EXPECT_EQ(w->lblAuthing->text(), QStringLiteral("当前正在审核 如果不通过会退回制单人修改后重新提交"));
            w->cmbAuthResult->setCurrentIndex(w->cmbAuthResult->findText(result));
            w->cmbAuthResult_Click();
            if (!note.isEmpty()) w->cmbAuthNote->setText(note);
            w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
            EXPECT_TRUE(w->isHidden()) << Texts().join(u'|').toStdString();
        };
        const auto shownSteps = [&] {
            GridModel* g = w->grdAuth->grid();
            QStringList steps;
            for (int r = g->FixedRows(); r < g->Rows(); ++r)
                steps << g->TextMatrix(r, g->ColIndex(QStringLiteral("StepNo"))) + u':' +
                             g->TextMatrix(r, g->ColIndex(QStringLiteral("AuthResult")));
            return steps.join(u',');
        };

        decide(QStringLiteral("Li"), 21, QStringLiteral("通过"), QString());
        decide(QStringLiteral("Wang"), 22, QStringLiteral("未通过"), QStringLiteral("金额不对"));
        EXPECT_EQ(rec("AuthStatus"), QStringLiteral("未提交/未通过"));
        EXPECT_EQ(rec("AuthStepNo"), QStringLiteral("0"));
        EXPECT_EQ(rec("NextAuthMan"), QStringLiteral("Admin,"));

        // Back with the maker: the rejection row names step 2, who rejected it, why, and that it is his again.
        LoginAs(QStringLiteral("Admin"), 1);
        Open(3, id, k.obj, k.kind, table);
        ASSERT_FALSE(w->Unloaded()) << Texts().join(u'|').toStdString();
        EXPECT_EQ(w->lblAuthStatus->text(), QStringLiteral("未提交/未通过"));
        EXPECT_TRUE(w->Button(QStringLiteral("BatchSubmit"))->isEnabled());
        GridModel* g = w->grdAuth->grid();
        ASSERT_EQ(g->Rows() - g->FixedRows(), 3);
        const int last = g->Rows() - 1;
        const auto cell = [&](const char* key) { return g->TextMatrix(last, g->ColIndex(QString::fromLatin1(key))); };
        EXPECT_EQ(cell("StepNo"), QStringLiteral("2"));
        EXPECT_EQ(cell("StepName"), QStringLiteral("主管审批"));
        EXPECT_EQ(cell("AuthMan"), QStringLiteral("Wang"));
        EXPECT_EQ(cell("AuthNote"), QStringLiteral("金额不对"));
        EXPECT_EQ(cell("NextAuthMan"), QStringLiteral("Admin,"));
        EXPECT_EQ(shownSteps(), QStringLiteral("0:通过,1:通过,2:未通过"));

        // Submitted again it starts at step 1 and concludes only after both steps.
        w->tbrTop_ButtonClick(QStringLiteral("BatchSubmit"));
        ASSERT_EQ(w->mRet, 1) << w->LastSaveError().toStdString() << Texts().join(u'|').toStdString();
        EXPECT_EQ(rec("AuthStatus"), QStringLiteral("等待办理"));
        EXPECT_TRUE(AwaitsUserDecision(k.kind, table, id, QStringLiteral("Li")));
        decide(QStringLiteral("Li"), 21, QStringLiteral("通过"), QString());
        EXPECT_EQ(rec("AuthStatus"), QStringLiteral("等待办理"));
        decide(QStringLiteral("Wang"), 22, QStringLiteral("通过"), QString());
        EXPECT_EQ(rec("AuthStatus"), QStringLiteral("办理审结"));
        if (k.kind == 6053) { EXPECT_EQ(CStr(Col(1, "UseDepartMent")), QStringLiteral("仓储部")); }
        LoginAs(QStringLiteral("Admin"), 1);
        Open(3, id, k.obj, k.kind, table);
        EXPECT_EQ(shownSteps(), QStringLiteral("0:通过,1:通过,2:未通过,0:通过,1:通过,2:通过"));
    }
}

// The card window keeps its owner strip's width in the row that also holds the height of its tabs: closed
// before the kind had a flow, it stored no height. Under a flow the card shows its decisions all the same.
TEST_P(ApprovalTest, ACardUnderAFlowShowsItsDecisionsWhereItsWindowStoredNoTabHeight) {
    Open(2);
    QApplication::processEvents();
    Open(2); // the first window closes and stores what it has
    const RecordsetPtr stored =
        gDbSys->OpenRs(QStringLiteral("Select Height From RegPostion Where Name='dlgInputExelcTop5101'"));
    ASSERT_TRUE(stored && !stored->Eof());
    EXPECT_EQ(Val(stored->Fields(0)), 0);
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (12, '资产审批', 1, 5101, 'Admin')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (13, 12, 1, '部门审核', 'Admin')"));
    Open(2);
    QApplication::processEvents();
    ASSERT_EQ(w->mlngNeedAuth, 1);
    EXPECT_GT(w->elcCenter->sizes().value(1), TwipsToPixels(1500)) << w->elcCenter->sizes().value(1);
    EXPECT_EQ(w->TabProp->currentIndex(), 1);
}
