// The finder as the project audit desk (项目审核) on both engines: choosing a project lists its template
// with the handed-in documents, an audit writes both tables or nothing, and the release rule by the
// project's kind.
#include <gtest/gtest.h>

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "accounts/AccountUpgrade.h"
#include "grid/dlgInput.h"
#include "input/FieldOwner.h"
#include "platform/report/ReportControl.h"
#include "support/ProbeFixture.h"
#include "trees/TypeList.h"
#include "vouchers/OrderWindowFixture.h"
#include "vouchers/dlgFindOrder.h"
#include "util/mdlFile.h"

namespace {

// Records what the audit desk asks of the category dialog.
struct FakeChooser : ICategoryChooser {
    static inline QStringList asked;
    void Init(const QString& key, clsDbAdo*, const QString& table, bool) override { asked << key + u'|' + table; }
    void SetReadMode() override {}
    void SetGridShowTree(long) override {}
    long GetGridShowTree() const override { return 0; }
    void SetParentInfo(QWidget*, ControlItem*) override {}
    long ShowModal() override { return 2; }
    bool SelectedNode(QString&) const override { return false; }
    QVariant GridValue(const QString&) const override { return {}; }
};

class FindAuditTest : public OrderWindowTest {
protected:
    std::unique_ptr<dlgFindOrder> f;
    long pickId = 0;
    QString opinion; // the review box's answer; empty: Cancel

    void SetUp() override {
        OrderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LoginAdminWithSettings();
        FindOrderRunModal() = [this](QDialog* d) {
            auto* box = qobject_cast<dlgInput*>(d);
            if (!box || opinion.isEmpty()) return int(QDialog::Rejected);
            box->cmbEdit->setEditText(opinion);
            box->cmdOK_Click();
            return int(QDialog::Accepted);
        };
        FieldPickers().ShowProjectList = [this](QWidget* owner) {
            if (auto* o = dynamic_cast<PickOwner*>(owner)) o->SetControlText(QStringLiteral("code"), QStringLiteral("name"), pickId);
        };
        Exec("Delete From HT_AUTHTemp");
        Exec("Insert Into HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) Values "
             "(1, 1, '管线表', '盖章', 1, 1)");
        Exec("Insert Into HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) Values "
             "(2, 2, '罐清洗', '报告', 1, 2)");
        Exec("Insert Into HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) Values "
             "(3, 3, '现场照片', '', 0, 3)");
        Exec("Insert Into HTB (ID, Code, Name, GCType) Values (7, 'P-7', '一号管线', '管线')");
        Exec("Insert Into HTB (ID, Code, Name, GCType) Values (8, 'P-8', '二号罐区', '储罐')");
        Exec("CREATE TABLE T_Doc (ID integer, AuthResult varchar(50), AuthMan varchar(50), AuthDate timestamp)");
    }
    void TearDown() override {
        MsgBoxSeam::Script({});
        if (f && f->isVisible()) f->close();
        f.reset();
        dlgInput::Unload();
        FindOrderRunModal() = [](QDialog* d) { return d->exec(); };
        FieldPickers().ShowProjectList = nullptr;
        FieldPickers().NewCategoryChooser = nullptr;
        OrderWindowTest::TearDown();
    }
    // A document handed in for a project: HT_Auth row ID, the record's own row in T_Doc.
    void Doc(long id, long kind, const char* caption, long project, const char* code, const char* result = "",
             const char* table = "T_Doc") {
        Exec(QStringLiteral("Insert Into T_Doc (ID, AuthResult) Values (%1, '%2')").arg(id * 10).arg(QString::fromUtf8(result)));
        Exec(QStringLiteral("Insert Into HT_Auth (ID, OrderID, OrderType, OrderCaption, TableName, ObjID, HTCode, BillCode, "
                            "AuthResult) Values (%1, '%2', %3, '%4', '%5', %6, '%7', 'D-%1', '%8')")
                 .arg(id).arg(id * 10).arg(kind)
                 .arg(QString::fromUtf8(caption), QString::fromUtf8(table).replace(u'\'', QStringLiteral("''"))).arg(project)
                 .arg(QString::fromUtf8(code), QString::fromUtf8(result)));
    }
    dlgFindOrder& OpenDesk() {
        f = std::make_unique<dlgFindOrder>();
        f->InitAuth();
        f->SetMsgID(4089);
        f->LoadAndShow();
        return *f;
    }
    void Choose(long id) {
        pickId = id;
        f->cmdSelHT_Click();
    }
    QStringList Column(const char* key) {
        GridModel* g = f->grdPage->grid();
        QStringList out;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) out << g->TextMatrix(r, g->ColIndex(QString::fromLatin1(key)));
        return out;
    }
    int RowOfDoc(long id) { return Column("ID").indexOf(QString::number(id)) + f->grdPage->grid()->FixedRows(); }
    QString One(const QString& sql) {
        RecordsetPtr rs = db.OpenRs(sql);
        return rs && !rs->Eof() ? CStr(rs->Fields(0)) : QStringLiteral("<none>");
    }
    QStringList Shown() const {
        QStringList texts;
        for (const auto& b : MsgBoxSeam::Log()) texts << b.text;
        return texts;
    }
};

TEST_P(FindAuditTest, AProjectListsEveryTemplateRowWithItsDocuments) {
    Doc(1, 1, "管线表", 7, "P-7", "同意");
    Doc(2, 1, "管线表", 0, "P-7"); // found by its code alone
    Doc(3, 2, "罐清洗", 8, "P-8");  // another project's
    OpenDesk();
    EXPECT_FALSE(f->frameHT->isHidden());
    Choose(7);
    EXPECT_EQ(f->mstrPickKey, "projname");
    EXPECT_EQ(f->mlngHTID, 7);
    EXPECT_EQ(f->mstrHTCode, "P-7");
    EXPECT_EQ(f->mstrProjName, QStringLiteral("一号管线"));
    EXPECT_EQ(f->mstrGCType, QStringLiteral("管线"));
    EXPECT_EQ(f->lblCode->text(), "P-7");
    EXPECT_EQ(f->txtCode->text(), QStringLiteral("一号管线"));
    EXPECT_EQ(f->lblGCType->text(), QStringLiteral("管线"));
    // In the template's order, two documents of one kind give two rows; a kind without a document one
    // empty row.
    EXPECT_EQ(Column("OrderCaption"), (QStringList{QStringLiteral("管线表"), QStringLiteral("管线表"),
                                                   QStringLiteral("罐清洗"), QStringLiteral("现场照片")}));
    EXPECT_EQ(Column("BillCode"), (QStringList{"D-1", "D-2", "", ""}));
    EXPECT_FALSE(Column("BillCode").contains("D-3"));

    // A project ID without a row keeps the project chosen.
    Choose(99);
    EXPECT_EQ(f->mstrHTCode, "P-7");
    EXPECT_EQ(Column("OrderCaption").size(), 4);
}

// The release: every required document agreed, 管线表 exempt but for pipeline projects, 罐清洗 for them.
TEST_P(FindAuditTest, ReleaseRuleByProjectKind) {
    const QString refusal = QStringLiteral("]还有未审核的项目，请先审核完毕再进行项目结算！");
    struct Case {
        long project;
        const char *pipeList, *tank; // results of the two documents; null: not handed in
        const char* refusedFor;      // the caption named, null: released
    };
    const Case cases[] = {
        {7, "同意", "", nullptr},
        {8, "同意", "", "罐清洗"},
        {7, "", "同意", "管线表"},
        {8, "", "同意", nullptr},
        {8, "", "同意 ", "罐清洗"}, // a trailing blank is no agreement
        {7, nullptr, "同意", "管线表"},
    };
    OpenDesk();
    for (const Case& c : cases) {
        Exec("Delete From HT_Auth");
        Exec("Delete From T_Doc");
        Exec("Update HTB Set WGState=NULL");
        const QString code = c.project == 7 ? "P-7" : "P-8";
        if (c.pipeList) Doc(1, 1, "管线表", c.project, code.toUtf8().constData(), c.pipeList);
        Doc(2, 2, "罐清洗", c.project, code.toUtf8().constData(), c.tank);
        Choose(c.project);
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script({"Yes"});
        f->cmdAudid_Click();
        const std::string at = code.toStdString() + " " + (c.pipeList ? c.pipeList : "-") + " " + c.tank;
        if (c.refusedFor) {
            EXPECT_EQ(Shown(), QStringList{u'[' + QString::fromUtf8(c.refusedFor) + refusal}) << at;
            EXPECT_EQ(One("Select Count(*) From HTB Where WGState Is Not Null"), "0") << at;
        } else {
            ASSERT_EQ(Shown().size(), 1) << at << Shown().join(u"|").toStdString() << f->mstrGCType.toStdString();
            EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("是否要对项目【"))) << at << Shown()[0].toStdString();
            EXPECT_EQ(One("Select WGState From HTB Where ID=" + QString::number(c.project)), QStringLiteral("完工")) << at;
            EXPECT_EQ(One("Select Count(*) From HTB Where WGState Is Not Null"), "1") << at;
        }
    }
    // No to the question changes nothing.
    Exec("Update HTB Set WGState=NULL");
    MsgBoxSeam::Script({"No"});
    f->cmdAudid_Click();
    EXPECT_EQ(One("Select Count(*) From HTB Where WGState Is Not Null"), "0");
}

// The shared finder opened as the desk after a settlement list: no totals and no scroll carried over.
TEST_P(FindAuditTest, TheDeskAfterASettlementListStartsClean) {
    Exec("Insert Into JXC_IOCK (ID, OrderType, Code, CustomerCode, Customer, BillMan, BillDate, TotalPrice, YSFMoney, "
         "YTMoney, YUSFK, CheckFlag, FlagE) Values (1, 41, 'CK-1', 'A', '甲', 'Admin', '2024-05-02 00:00:00', 450, 0, 0, 0, 0, 0)");
    f = std::make_unique<dlgFindOrder>();
    f->resize(500, 300);
    f->Init(nullptr, 41);
    f->SetMsgID(1404);
    f->LoadAndShow();
    f->dtpStart->setDate(QDate(2024, 5, 1));
    f->dtpEnd->setDate(QDate(2024, 5, 31));
    f->LoadRsOrderToGrid();
    QApplication::processEvents();
    QScrollBar* hs = f->grdPage->horizontalScrollBar();
    ASSERT_GT(hs->maximum(), 0);
    hs->setValue(hs->maximum());
    f->close();
    f->InitAuth();
    f->SetMsgID(4089);
    f->LoadAndShow();
    QApplication::processEvents();
    EXPECT_EQ(f->grdPage->horizontalScrollBar()->value(), 0);
    GridModel* sum = f->grdSum->grid();
    ASSERT_EQ(sum->Rows(), 1);
    for (int c = 0; c < sum->Cols(); ++c) EXPECT_EQ(sum->TextMatrix(0, c), "") << c;
}

// The desk's rows carry their files themselves: moving over them reads no attachment table. The project
// written into the shared number box stays in the desk; the window opened as the voucher finder searches
// by number again.
TEST_P(FindAuditTest, RowMovesReadNoAttachmentsAndTheFinderGetsItsNumberBoxBack) {
    Doc(1, 1, "管线表", 7, "P-7", "同意");
    Doc(2, 2, "罐清洗", 7, "P-7");
    QFile::remove(ErrLogPath());
    OpenDesk();
    Choose(7);
    GridModel* g = f->grdPage->grid();
    g->SetRow(RowOfDoc(1));
    g->SetRow(RowOfDoc(2));
    QFile log(ErrLogPath());
    EXPECT_FALSE(log.exists() && log.size() > 0) << (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : "");
    f->close();
    f->InitAuth();
    f->SetMsgID(4089);
    f->LoadAndShow();
    EXPECT_EQ(f->lblCode->text(), "P-7");
    EXPECT_EQ(f->txtCode->text(), QStringLiteral("一号管线"));
    f->close();
    f->Init(nullptr, 41);
    f->LoadAndShow();
    EXPECT_EQ(f->lblCode->text(), QStringLiteral("单号："));
    EXPECT_EQ(f->txtCode->text(), QString());
}

TEST_P(FindAuditTest, NoProjectChosenChangesNothing) {
    OpenDesk();
    f->cmdAudid_Click();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("还未选择项目，请先选择项目！")});
    EXPECT_EQ(One("Select Count(*) From HTB Where WGState Is Not Null"), "0");
}

// The audit: the same result, user and time in the record's table and in HT_Auth, bound; a table that is
// not the account set's refused; a failure in either update leaves both and the cells as they were.
TEST_P(FindAuditTest, AuditWritesBothTablesOrNothing) {
    Doc(1, 1, "管线表", 7, "P-7");
    Doc(2, 2, "罐清洗", 7, "P-7", "", "T_Doc Set AuthResult='x'");
    Doc(3, 3, "现场照片", 7, "P-7", "", "T_Missing");
    OpenDesk();
    Choose(7);
    GridModel* g = f->grdPage->grid();

    opinion = QStringLiteral("同意'); Delete From HTB; --");
    g->SetRow(RowOfDoc(1));
    f->CmdBars_Execute(9);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join('|').toStdString();
    EXPECT_EQ(One("Select AuthResult From T_Doc Where ID=10"), opinion);
    EXPECT_EQ(One("Select AuthResult From HT_Auth Where ID=1"), opinion);
    EXPECT_EQ(One("Select AuthMan From T_Doc Where ID=10"), "Admin");
    EXPECT_EQ(One("Select AuthMan From HT_Auth Where ID=1"), "Admin");
    const QString when = One("Select AuthDate From HT_Auth Where ID=1");
    EXPECT_EQ(One("Select AuthDate From T_Doc Where ID=10"), when);
    EXPECT_EQ(g->TextMatrix(RowOfDoc(1), g->ColIndex("AuthResult")), opinion);
    EXPECT_EQ(g->TextMatrix(RowOfDoc(1), g->ColIndex("AuthMan")), "Admin");
    EXPECT_EQ(One("Select Count(*) From HTB"), "2");

    // Table names from the data that are no table of the account set.
    opinion = QStringLiteral("同意");
    for (long doc : {2L, 3L}) {
        MsgBoxSeam::ClearLog();
        g->SetRow(RowOfDoc(doc));
        f->CmdBars_Execute(9);
        ASSERT_EQ(Shown().size(), 1) << doc;
        EXPECT_TRUE(Shown()[0].endsWith(QStringLiteral("]不是本账套的表，不能审核！"))) << doc;
        EXPECT_EQ(One(QStringLiteral("Select AuthResult From HT_Auth Where ID=%1").arg(doc)), "") << doc;
    }
    EXPECT_EQ(One("Select Count(*) From T_Doc Where AuthResult='x'"), "0");

    // The second update fails: the first is undone, the cells stay.
    if (Pg()) {
        Exec("CREATE FUNCTION audit_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER audit_refuse BEFORE UPDATE ON ht_auth FOR EACH ROW EXECUTE FUNCTION audit_refuse()");
    } else {
        Exec("CREATE TRIGGER audit_refuse BEFORE UPDATE ON HT_Auth BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    opinion = QStringLiteral("不同意");
    MsgBoxSeam::ClearLog();
    g->SetRow(RowOfDoc(1));
    f->CmdBars_Execute(9);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("审核结果保存失败，没有保存任何内容！")});
    EXPECT_EQ(One("Select AuthResult From T_Doc Where ID=10"), QStringLiteral("同意'); Delete From HTB; --"));
    EXPECT_EQ(g->TextMatrix(RowOfDoc(1), g->ColIndex("AuthResult")), QStringLiteral("同意'); Delete From HTB; --"));

    // Cancel in the review box: nothing written, nothing said.
    opinion.clear();
    MsgBoxSeam::ClearLog();
    f->CmdBars_Execute(9);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
}

TEST_P(FindAuditTest, TheTemplateIsEditedAsListThreeHundredEight) {
    FakeChooser::asked.clear();
    FieldPickers().NewCategoryChooser = [] { return std::unique_ptr<ICategoryChooser>(new FakeChooser); };
    OpenDesk();
    f->cmdAuthTemp_Click();
    EXPECT_EQ(FakeChooser::asked, QStringList{QStringLiteral("308K|Pub_TypeDetail")});
    // The shipped list 308 edits the template table itself, in its own layout.
    const TypeListDef def = ReadTypeListDef(&db, 308, QStringLiteral("Pub_TypeDetail"));
    EXPECT_TRUE(def.Found);
    EXPECT_EQ(def.Table, "HT_AUTHTemp");
    EXPECT_EQ(def.GridType, 4090);
    // The review box offers the shipped phrases, agreement first.
    dlgInput* box = dlgInput::Default();
    box->Init(16, QString());
    ASSERT_GE(box->cmbEdit->count(), 2);
    EXPECT_EQ(box->cmbEdit->currentText(), QStringLiteral("同意"));
    // The shipped template rows, and the finder's print templates open.
    EXPECT_EQ(One("Select Count(*) From Pub_TypeList Where ID=308"), "1");
    for (const char* name : {"采购收货单套打", "采购收货单列表", "销售出库单套打", "销售出库单列表"}) {
        ReportControl rc;
        EXPECT_TRUE(rc.OpenFile(QStringLiteral(LANXU_SOURCE_DIR "/data/reports/出入库单/") + QString::fromUtf8(name) +
                                QStringLiteral(".tab")))
            << name;
        EXPECT_NE(rc.GetCellUserValue(1, 1), 1) << name; // grouped, not master-and-detail
    }
}

// An account set of an earlier version gets the template with its rows, the project kind, the two lists
// and the partner indexes when opened; the projects it holds stay.
TEST_P(FindAuditTest, AnOlderAccountSetGetsTheDeskOnOpening) {
    for (const char* sql : {"Drop Table HT_AUTHTemp", "Drop View v_HTB", "Alter Table HTB Drop Column GCType",
                            "Delete From Pub_TypeDetail Where ObjID=309", "Delete From Pub_TypeList Where ID In (308, 309)",
                            "Delete From Pub_ParmSet Where Code='ShippedRowsKnown'", "Drop Index ix_JXC_IOCK_CustomerCode"})
        Exec(QString::fromLatin1(sql));
    AccountSets::UpgradeAccountSet(db);
    EXPECT_EQ(One("Select Count(*) From HT_AUTHTemp Where NeedAuth=1"), "7");
    EXPECT_EQ(One("Select Count(*) From HTB Where GCType Is Null"), "2");
    EXPECT_EQ(One("Select Name From HTB Where ID=7"), QStringLiteral("一号管线"));
    EXPECT_EQ(One("Select tblName From Pub_TypeList Where ID=308"), "HT_AUTHTemp");
    EXPECT_EQ(One("Select Count(*) From Pub_TypeDetail Where ObjID=309"), "3");
    EXPECT_EQ(One(Pg() ? "Select Count(*) From pg_indexes Where indexname='ix_jxc_iock_customercode'"
                       : "Select Count(*) From sqlite_master Where name='ix_JXC_IOCK_CustomerCode'"),
              "1");
}

DB_ENGINES(FindAuditTest);

class ProbeFindAuditTest : public ProbeOn<FindAuditTest> {};

TEST_P(ProbeFindAuditTest, ChoosesReleasesAndOpensTheTemplate) {
    Doc(1, 1, "管线表", 7, "P-7", "同意");
    ScopedEnv answers{"LANXU_MSGBOX_ANSWERS", "Yes"};
    const QStringList lines = Run({"findorder", "--auth", "--msgid", "4089", "--cols", "OrderCaption,AuthResult",
                                   "project=99", "project=7", "release", "template"});
    const QString all = lines.join('\n');
    EXPECT_TRUE(lines.contains("project\t0\t\t\t")) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("project\t7\tP-7\t一号管线\t管线"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("row\t1\t管线表\t同意"))) << all.toStdString();
    EXPECT_TRUE(lines.contains("typeset\t308K\tHT_AUTHTemp\t4090\t3")) << all.toStdString();
    EXPECT_EQ(One("Select WGState From HTB Where ID=7"), QStringLiteral("完工"));
}

DB_ENGINES(ProbeFindAuditTest);

} // namespace
