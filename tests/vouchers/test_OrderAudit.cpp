// Audit, execution and reference of a stored voucher from its window and the top bars' menu entries, on
// both engines: refusals and messages, what the stored row keeps, and the stored marks read in the store's
// own transaction.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>

#include "app/AppGlobals.h"
#include "grid/GridSeams.h"
#include "grid/dlgInput.h"
#include "records/mdlDoc_Flow.h"
#include "platform/ui/CommandBars.h"
#include "services/clsPerm.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "util/vb.h"
#include "support/ProbeFixture.h"
#include "support/ProbeHome.h"
#include "support/TestEnv.h"
#include "vouchers/OrderMarks.h"
#include "vouchers/OrderWindowFixture.h"

namespace {

class OrderAuditTest : public OrderWindowTest {
protected:
    void SetUp() override {
        OrderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AuditSame = 0;
        AuditText = QStringLiteral("审核");
        UnAuditText = QStringLiteral("反审");
        // A receipt stored unaudited, its audit date of an earlier audit kept.
        StoreIOCK(70, 31, QStringLiteral("R1"),
                  QStringLiteral(", '供方', '', 'W1', '', 'Admin', '2024-05-01', 10, 0, 0, 0, 0"), {{"G1", 2, 5, 1, 0}});
        Exec(QStringLiteral("Update JXC_IOCK Set AuthDate='2024-05-02 08:00:00' Where Code='R1'"));
        // Its goods is in the catalogue: a save refuses a line of none.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit) Values (901, 'G1', '件1', '个')"));
    }
    void TearDown() override {
        AuditSame = 0;
        AuditText.clear();
        UnAuditText.clear();
        UserName = QStringLiteral("Admin");
        OrderWindowTest::TearDown();
    }
    QString Row(const char* cols, const QString& code = QStringLiteral("R1")) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ") + QString::fromLatin1(cols) + QStringLiteral(" From JXC_IOCK Where Code='") +
                                    code + u'\'');
        QStringList out;
        for (int i = 0; rs && !rs->Eof() && i < rs->FieldCount(); ++i) out << CStr(rs->Fields(i)).left(10);
        return out.join(u'|');
    }
    QStringList Boxes() {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.icon + u':' + b.text;
        MsgBoxSeam::ClearLog();
        return out;
    }
    void Click(const char* key) { w->tbrTop_ButtonClick(0, QString::fromLatin1(key)); }
};

TEST_P(OrderAuditTest, AuditAndUnAuditStoreOnlyTheirMarks) {
    Open(QStringLiteral("R1"), 31);
    ASSERT_EQ(w->Button(0, QStringLiteral("Audit"))->text(), AuditText);
    Click("Audit");
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Information:单据审核成功！")});
    EXPECT_EQ(Row("CheckFlag, AuthMan, AuthDate"), QStringLiteral("1|Admin|2024-05-20"));
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("已审核"));
    EXPECT_EQ(w->Button(0, QStringLiteral("Audit"))->text(), UnAuditText);
    EXPECT_EQ(w->txtAuthMan->text(), QStringLiteral("Admin"));
    EXPECT_TRUE(w->HeaderLocked());

    // The caption is the toggle: the second click takes the audit back; the stored audit date stays.
    Click("Audit");
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Information:单据反审核成功！")});
    EXPECT_EQ(Row("CheckFlag, AuthMan, AuthDate"), QStringLiteral("0||2024-05-20"));
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("未审核"));
    EXPECT_EQ(w->Button(0, QStringLiteral("Audit"))->text(), AuditText);
    EXPECT_FALSE(w->HeaderLocked());
    EXPECT_TRUE(w->txtAuthDate->text().isEmpty());
}

TEST_P(OrderAuditTest, RefusalsChangeNothing) {
    // A voucher never stored.
    Open(QString(), 31);
    w->ProcAudit(1);
    w->ProcExec(1);
    w->ProcRef(1);
    const QString none = QStringLiteral("当前单据还未保存到数据库中，或者还未选择单据！请先保存当前单据或重新选择单据！");
    EXPECT_EQ(Boxes(), (QStringList{QStringLiteral("Exclamation:还未选择单据！请选择单据！或先保存当前单据！"), QStringLiteral("Exclamation:") + none,
                                    QStringLiteral("Exclamation:") + none}));
    w->close();

    // Audited by someone else with AuditSame: both the window's record and the stored auditor are named.
    Exec(QStringLiteral("Update JXC_IOCK Set CheckFlag=1, AuthMan='Lin' Where Code='R1'"));
    AuditSame = 1;
    Open(QStringLiteral("R1"), 31);
    w->ProcAudit(0);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Information:系统设置了单据审核和反审核必须是同一个人！该单据被[Lin]审核，请联系[Lin反审]")});
    EXPECT_EQ(Row("CheckFlag, AuthMan"), QStringLiteral("1|Lin"));
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("已审核"));
    EXPECT_EQ(w->Button(0, QStringLiteral("Audit"))->text(), UnAuditText);
    w->ProcAudit(1);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:已经审核不能再审核！")});
    // Lin may.
    UserName = QStringLiteral("Lin");
    w->ProcAudit(0);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Information:单据反审核成功！")});
    EXPECT_EQ(Row("CheckFlag, AuthMan"), QStringLiteral("0|"));
}

// The window's record is stale: another user audited (or executed) meanwhile. The stored mark refuses and
// the window shows it.
TEST_P(OrderAuditTest, TheStoredMarkDecidesNotTheWindowsCopy) {
    Open(QStringLiteral("R1"), 31);
    Exec(QStringLiteral("Update JXC_IOCK Set CheckFlag=1, AuthMan='Lin', FlagE=1 Where Code='R1'"));
    w->ProcAudit(1);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:已经审核不能再审核！")});
    EXPECT_EQ(Row("CheckFlag, AuthMan"), QStringLiteral("1|Lin"));
    EXPECT_EQ(w->txtAuthMan->text(), QStringLiteral("Lin"));
    EXPECT_EQ(w->Button(0, QStringLiteral("Audit"))->text(), UnAuditText);
    w->ProcExec(1);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:已经执行不能再执行！")});
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("已审核[已执行]"));
}

TEST_P(OrderAuditTest, ExecuteAndReferenceFromTheOperationsMenu) {
    Open(QStringLiteral("R1"), 31);
    struct Step {
        const char* key;
        const char* box;
        const char* stored;
        bool locked;
    };
    const Step steps[] = {
        {"Exec", "Information:单据执行成功！", "1|0", true},
        {"exec", "Exclamation:已经执行不能再执行！", "1|0", true},
        // Un-executing keeps the lock.
        {"UnExec", "Information:单据反执行成功！", "0|0", true},
        {"ExecF", "Information:单据引用成功！", "0|1", true},
        {"EXECF", "Exclamation:已经引用不能再引用！", "0|1", true},
        {"UnExecF", "Information:单据反引用成功！", "0|0", true},
    };
    for (const Step& s : steps) {
        QAction* item = nullptr;
        for (QAction* i : w->Button(0, QStringLiteral("Oper"))->menu()->actions())
            if (i->objectName().compare(QLatin1String(s.key), Qt::CaseInsensitive) == 0) item = i;
        ASSERT_TRUE(item) << s.key;
        w->tbrTop_ButtonMenuClick(0, QString::fromLatin1(s.key));
        EXPECT_EQ(Boxes(), QStringList{QString::fromUtf8(s.box)}) << s.key;
        EXPECT_EQ(Row("FlagE, FlagF"), QLatin1String(s.stored)) << s.key;
        EXPECT_EQ(w->HeaderLocked(), s.locked) << s.key;
    }
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("未审核"));
    EXPECT_EQ(w->lblFlagF->text(), QStringLiteral("未引用"));
    // Nothing else of the header was written.
    EXPECT_EQ(Row("CheckFlag, AuthMan, TotalPrice"), QStringLiteral("0||10"));
}

// An edit not yet stored is stored before the audit locks the voucher.
TEST_P(OrderAuditTest, AChangedVoucherIsSavedFirst) {
    Open(QStringLiteral("R1"), 31);
    ControlItem* remark = w->mCtrlItems->GetItem(QStringLiteral("Vender"));
    ASSERT_TRUE(remark);
    remark->SetText(QStringLiteral("别家"));
    w->mbChanged = true;
    Click("Audit");
    EXPECT_EQ(Row("Vender, CheckFlag"), QStringLiteral("别家|1"));
}

// An order's audit and its advance voucher are one: the advance failing leaves the order unaudited, and an
// audit the stored row already shows makes no second advance.
TEST_P(OrderAuditTest, AnOrdersAuditAndItsAdvanceAreOne) {
    clsOrder so;
    so.SetOrderType(2);
    so.Code = QStringLiteral("SO");
    so.BillDate = QStringLiteral("2024-05-01");
    so.YUSFK = 500;
    ASSERT_TRUE(AddOrder(so));
    QDateEdit dtp;
    dtp.setDate(QDate(2024, 5, 20));
    const QString advances = QStringLiteral("Select Count(*) From JXC_SFB Where RelBillCode='SO'");

    Exec(QStringLiteral("Alter Table JXC_SFDetail Rename To JXC_SFDetail_Gone"));
    OrderMarkResult r = StoreOrderMark(so, OrderMark::Audit, 1, QStringLiteral("Admin"), true, &dtp);
    EXPECT_EQ(r.outcome, OrderMarkOutcome::Failed);
    EXPECT_EQ(so.CheckFlag, 0);
    EXPECT_TRUE(so.AuthMan.isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("Select CheckFlag From JXC_Order Where Code='SO'")).toInt(), 0);
    EXPECT_EQ(Scalar(advances).toInt(), 0);
    Exec(QStringLiteral("Alter Table JXC_SFDetail_Gone Rename To JXC_SFDetail"));

    clsOrder stale = so.Clone();
    r = StoreOrderMark(so, OrderMark::Audit, 1, QStringLiteral("Admin"), true, &dtp);
    EXPECT_EQ(r.outcome, OrderMarkOutcome::Done);
    EXPECT_TRUE(r.advanceMade);
    stale.YUSFK = 300;
    r = StoreOrderMark(stale, OrderMark::Audit, 1, QStringLiteral("Lin"), true, &dtp);
    EXPECT_EQ(r.outcome, OrderMarkOutcome::Already);
    EXPECT_EQ(stale.AuthMan, QStringLiteral("Admin"));
    EXPECT_EQ(Scalar(advances).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select TotalPrice From JXC_SFB Where RelBillCode='SO'")).toDouble(), 500);
}

// Review opinions: refused before the box for a voucher never stored; a cancelled box stores nothing; an
// opinion is stored with a new ID and its grid row shows that ID; another user's opinion is not edited.
TEST_P(OrderAuditTest, ReviewOpinionsAreStoredBeforeTheyAreShown) {
    int boxes = 0;
    QString answer;
    const auto keep = GridSeams::RunModal;
    GridSeams::RunModal = [&](QDialog* d) {
        ++boxes;
        auto* box = qobject_cast<dlgInput*>(d);
        if (!box || answer.isEmpty()) {
            if (box) box->mRet = 2;
            return 0;
        }
        box->cmbEdit->setEditable(true);
        box->cmbEdit->setEditText(answer);
        box->mRet = 1;
        return 1;
    };
    struct Restore {
        std::function<int(QDialog*)> fn;
        ~Restore() { GridSeams::RunModal = fn; }
    } restore{keep};
    const QString opinions = QStringLiteral("Select Count(*) From JXC_OrderAuth");

    Open(QString(), 31);
    w->ProcAuth(2);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:还未选择单据，不能评审！")});
    EXPECT_EQ(boxes, 0);
    w->close();

    Open(QStringLiteral("R1"), 31);
    GridModel* g = w->grdDetail->grid();
    // The side grid in its opinions layout.
    if (g->ColIndex(QStringLiteral("AuthMan")) < 0) {
        g->SetCols(5);
        const char* keys[] = {"ID", "AuthMan", "AuthDate", "AuthCont"};
        for (int c = 0; c < 4; ++c) g->SetColKey(c + 1, QString::fromLatin1(keys[c]));
    }
    const int rows = g->Rows();
    w->ProcAuth(2); // cancelled
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(Scalar(opinions).toInt(), 0);
    EXPECT_EQ(g->Rows(), rows);

    answer = QStringLiteral("同意");
    w->ProcAuth(2);
    EXPECT_EQ(Boxes(), QStringList{});
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, BillCode, AuthMan, AuthCont From JXC_OrderAuth"));
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ(CStr(rs->Fields(0)), QStringLiteral("1"));
    EXPECT_EQ(CStr(rs->Fields(1)) + u'|' + CStr(rs->Fields(2)) + u'|' + CStr(rs->Fields(3)), QStringLiteral("R1|Admin|同意"));
    rs->Close();
    ASSERT_EQ(g->Rows(), rows + 1);
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    if (idCol >= 0) {
        EXPECT_EQ(g->TextMatrix(g->Rows() - 1, idCol), QStringLiteral("1"));
    }

    // The author edits it; another user is refused before the box.
    g->MoveTo(g->Rows() - 1, std::max(0, g->ColIndex(QStringLiteral("AuthCont"))));
    answer = QStringLiteral("不同意");
    w->ProcAuth(3);
    EXPECT_EQ(Scalar(QStringLiteral("Select AuthCont From JXC_OrderAuth Where ID=1")).toString(), QStringLiteral("不同意"));
    UserName = QStringLiteral("Lin");
    const int before = boxes;
    w->ProcAuth(3);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:系统评审只能修改自己的评审意见，不能修改其他人评审意见！")});
    EXPECT_EQ(boxes, before);
}

// The right button on the grids of a stored receipt: the goods-lines menu ends with the unique codes, the
// chooser offers its columns only; the chosen id runs through the command handler.
TEST_P(OrderAuditTest, TheGridsContextMenusOfAReceipt) {
    Open(QStringLiteral("R1"), 31);
    const long kind = w->PopupKindOf(w->grdPage);
    EXPECT_EQ(kind, 0);
    const std::vector<PopupEntry> lines = w->PopupEntriesFor(kind);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().id, 15);
    EXPECT_EQ(lines.back().caption, QStringLiteral("自动生成唯一码"));
    const std::vector<PopupEntry> chooser = w->PopupEntriesFor(w->PopupKindOf(w->grdLeft));
    ASSERT_EQ(chooser.size(), 1u);
    EXPECT_EQ(chooser[0].id, 10);
    const int before = Lines();
    w->ShowPopupMenu(kind);
    ASSERT_TRUE(w->CmdBars);
    for (QMenu* m : w->findChildren<QMenu*>())
        if (m->isVisible())
            for (QAction* a : m->actions())
                if (a->text() == QStringLiteral("增加")) a->trigger();
    EXPECT_EQ(Lines(), before + 1);
}

// 设计 › 导出设计样式 writes the window's style to a file: a user without the print right of the kind is
// refused before the file is asked for.
TEST_P(OrderAuditTest, ExportingTheStyleAsksThePrintRight) {
    Open(QStringLiteral("R1"), 31);
    clsPerm clerk;
    clerk.UserID = PermUserID;
    clerk.MsgID = w->mlngMsgID;
    clerk.PermString = QStringLiteral("AAAAAAXAAXXXXXX");
    PermDict.insert(clerk.Key(), clerk);
    QAction* item = nullptr;
    for (QAction* i : w->Button(0, QStringLiteral("Design"))->menu()->actions())
        if (i->objectName().compare(QLatin1String("styleexp"), Qt::CaseInsensitive) == 0) item = i;
    ASSERT_TRUE(item);
    MsgBoxSeam::ClearLog();
    item->trigger();
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().first().kind, QStringLiteral("msgbox"));
    EXPECT_EQ(MsgBoxSeam::Log().first().text, OperDeniedText());
    PermDict.remove(clerk.Key());
}

// The approval submission of a type-9 order: the chosen flow is stored with the voucher and its first
// step and the window closes; a cancelled or empty choice stores nothing; a submitted flow past step 1
// and a refused decision keep the window open with the warning, the voucher as stored before.
TEST_P(OrderAuditTest, SubmittingToTheApprovalFlow) {
    clsOrder sp;
    sp.SetOrderType(9);
    sp.Code = QStringLiteral("SP1");
    sp.BillDate = QStringLiteral("2024-05-01");
    ASSERT_TRUE(AddOrder(sp));
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm) Values (30, '采购审批', 1, 24101, 'Admin')"));
    Exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (31, 30, 1, '审批', 'Lin')"));
    int answer = 0; // 0 cancel, 1 OK without a choice, 2 the first flow listed, 3 the decision "通过"
    const auto keepLoader = dlgInput::FlowLoader();
    // The flows the user may start for the voucher's kind, as the program lists them.
    dlgInput::FlowLoader() = [](QComboBox* list, long kind) {
        for (const FlowChoice& f : UserFlowList(kind, UserName)) list->addItem(f.Name, QVariant::fromValue(f.ID));
    };
    const auto keep = GridSeams::RunModal;
    GridSeams::RunModal = [&](QDialog* d) {
        auto* box = qobject_cast<dlgInput*>(d);
        if (!box) return 0;
        box->mRet = answer == 0 ? 2 : 1;
        box->cmbEdit->setCurrentIndex(answer == 2 ? 0 : -1);
        if (answer == 3) {
            box->cmbEdit->setEditable(true);
            box->cmbEdit->setEditText(QStringLiteral("通过"));
        }
        return int(box->mRet);
    };
    struct Restore {
        std::function<int(QDialog*)> fn;
        std::function<void(QComboBox*, long)> loader;
        ~Restore() {
            GridSeams::RunModal = fn;
            dlgInput::FlowLoader() = loader;
        }
    } restore{keep, keepLoader};
    const QString steps = QStringLiteral("Select Count(*) From OA_AuthStep Where ObjID=") + QString::number(sp.ID);
    const QString flow = QStringLiteral("Select FlowID From JXC_Order Where Code='SP1'");

    Open(QStringLiteral("SP1"), 9);
    for (int a : {0, 1}) {
        answer = a;
        w->SaveAuthInfo();
        EXPECT_EQ(Scalar(steps).toInt(), 0);
        EXPECT_FALSE(w->Unloaded());
    }
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:还未选定审核流程!")});

    answer = 2;
    // The window closes on the submission: its settings are kept under its voucher kind, not the voucher.
    const long kind = w->mlngID;
    w->chkPriintDirect->setChecked(true);
    w->SaveAuthInfo();
    EXPECT_EQ(Boxes(), QStringList{});
    EXPECT_EQ(Scalar(flow).toInt(), 30);
    EXPECT_EQ(Scalar(steps).toInt(), 1);
    EXPECT_TRUE(w->Unloaded() || !w->isVisible());
    EXPECT_EQ(GetRegSetting(QStringLiteral("dlgOrderPrintDirect") + QString::number(kind), 0).toInt(), 1);
    ASSERT_NE(kind, sp.ID);
    EXPECT_EQ(GetRegSetting(QStringLiteral("dlgOrderPrintDirect") + QString::number(sp.ID), QStringLiteral("none")).toString(),
              QStringLiteral("none"));

    // A pass by someone who is no approver of the step is refused: the window stays.
    Open(QStringLiteral("SP1"), 9);
    w->mlngAuthMode = 1;
    answer = 3;
    UserName = QStringLiteral("Zhou");
    w->SaveAuthInfo();
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Scalar(steps).toInt(), 1);
    EXPECT_FALSE(w->Unloaded());
    UserName = QStringLiteral("Admin");
    w->close();

    // Past its first step the flow is not submitted again.
    Exec(QStringLiteral("Update OA_FlowAuthList Set AuthStepNo=2"));
    Open(QStringLiteral("SP1"), 9);
    w->SetNeedAuth(1);
    answer = 2;
    w->SaveAuthInfo();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:当前单据已经通过流程审核，除非下一流程有不通过才能重新发起申请，所有审核流程重新开始！")});
    EXPECT_EQ(Scalar(steps).toInt(), 1);
    EXPECT_FALSE(w->Unloaded());
}

DB_ENGINES(OrderAuditTest);

// Another program audits a sales order with an advance while this one's audit of it is not yet committed:
// its audit waits for the row and then finds the order audited; one audit, one advance voucher.
TEST_P(OrderAuditTest, AnAuditWaitsForAnotherOnesAndIsRefused) {
    if (!Pg()) GTEST_SKIP() << "two server connections";
    clsOrder so;
    so.SetOrderType(2);
    so.Code = QStringLiteral("SO");
    so.BillDate = QStringLiteral("2024-05-01");
    so.Customer = QStringLiteral("客户");
    so.YUSFK = 500;
    ASSERT_TRUE(AddOrder(so));
    ASSERT_TRUE(db.BeginTrans());
    Exec(QStringLiteral("Update JXC_Order Set CheckFlag=1, AuthMan='Lin' Where Code='SO'"));
    const QStringList target{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName};
    QProcessEnvironment answers;
    answers.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QStringLiteral("OK"));
    ProbeHome home;
    QProcess other;
    home.Start(other, target, QStringLiteral("Admin"),
               {QStringLiteral("order"), QStringLiteral("2"), QStringLiteral("SO"), QStringLiteral("button=Audit")}, answers);
    // The other program waits for the row this connection holds.
    bool waiting = false;
    for (int i = 0; i < 600 && !waiting && other.state() != QProcess::NotRunning; ++i) {
        other.waitForFinished(100);
        // Only a wait of a session in this test's database counts: other tests share the server. (pg_locks, not
        // pg_stat_activity: that one is read once per transaction.)
        RecordsetPtr rs = db.OpenRs(QStringLiteral(
            "Select Count(*) From pg_locks w Where Not w.granted And w.pid<>pg_backend_pid() And w.pid In "
            "(Select l.pid From pg_locks l Join pg_database d On d.oid=l.database Where d.datname=current_database())"));
        waiting = rs && !rs->Eof() && Val(rs->Fields(0)) > 0;
    }
    EXPECT_TRUE(waiting);
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_TRUE(other.waitForFinished(120000));
    const QString out = QString::fromUtf8(other.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("已经审核不能再审核！"))) << out.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select AuthMan From JXC_Order Where Code='SO'")).toString(), QStringLiteral("Lin"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_SFB Where RelBillCode='SO'")).toInt(), 0);
}

class ProbeOrderAuditTest : public ProbeOn<OrderAuditTest> {};

// The probe lists the line grid's menu and chooses entries of the operations menu as a user does.
TEST_P(ProbeOrderAuditTest, PopupListsAndMenuChooses) {
    const QStringList lines = Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("R1"), QStringLiteral("popup=grdPage"),
                                   QStringLiteral("menu=exec"), QStringLiteral("menu=NoSuchEntry")});
    for (const QString& want : {QStringLiteral("item\t1060\t增加\t0\t1"), QStringLiteral("item\t1262\t查找\t1\t1"),
                                QStringLiteral("item\t15\t自动生成唯一码\t0\t1"), QStringLiteral("refused\tNoSuchEntry"),
                                QStringLiteral("msgbox\tInformation\t单据执行成功！")})
        EXPECT_TRUE(lines.contains(want)) << want.toStdString() << "\n" << lines.join(u'\n').toStdString();
    EXPECT_EQ(Row("FlagE"), QStringLiteral("1"));
}

DB_ENGINES(ProbeOrderAuditTest);

} // namespace
