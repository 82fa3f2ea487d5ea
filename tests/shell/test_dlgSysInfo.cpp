// The company-information dialog on the shipped account set, on both engines: what it shows, what it
// keeps, and whom it refuses.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QAction>
#include <QLineEdit>
#include <QToolBar>

#include "app/AcctTest.h"
#include "app/SysInfoRows.h"
#include "shell/dlgSysInfo.h"
#include "grid/mdlGridEx.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "trees/dlgInputDB.h"
#include "support/TestEnv.h"
#include "util/vb.h"

namespace {

class SysInfoTest : public AcctTest {
protected:
    TempHome home;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    std::shared_ptr<clsDbAdo> sys = std::make_shared<clsDbAdo>();

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        sys->DBType = 0;
        sys->DBSource = home.File(QStringLiteral("wqcfg.sys"));
        ASSERT_TRUE(sys->CreateDB());
        QString err;
        ASSERT_TRUE(ApplySchemaFolder(*sys, QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), &err))
            << err.toStdString();
        gDbSys = sys;
        SoftID = 5;
        StrGridListIndex = QStringLiteral("0,5");
        GridDispDict().clear();
        InitGridDispFromDB();
        LoginAs(QStringLiteral("Admin"));
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        dlgSysInfo::RunModal() = [this](QDialog* d) {
            auto* input = qobject_cast<dlgInputDB*>(d);
            input->txtCode->setText(code);
            input->txtName->setText(name);
            input->cmdOK_Click();
            return input->result();
        };
    }
    void TearDown() override {
        dlgSysInfo::RunModal() = [](QDialog* d) { return d->exec(); };
        gDbSys.reset();
        GridDispDict().clear();
        PermDict.clear();
        AcctTest::TearDown();
    }
    void LoginAs(const QString& user) {
        UserName = user;
        UserID = CLng(Val(Scalar(QStringLiteral("Select ID From Sys_Users Where Name=") + SqlQuote(user))));
        InitUserPerm();
    }
    // Rows as shown: Code and Cont of every data row.
    static QStringList Shown(dlgSysInfo& dlg) {
        GridModel* g = dlg.grid();
        QStringList rows;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            rows << g->TextMatrix(r, g->ColIndex("Code")) + "=" + g->TextMatrix(r, g->ColIndex("Cont"));
        return rows;
    }
    static int RowOf(dlgSysInfo& dlg, const QString& code) {
        GridModel* g = dlg.grid();
        return g->FindRow(code, g->FixedRows(), g->ColIndex("Code"));
    }
    static bool Edit(dlgSysInfo& dlg, int row, const char* key, const QString& text) {
        GridModel* g = dlg.grid();
        g->MoveTo(row, g->ColIndex(QLatin1String(key)));
        const bool ok = g->EditCell() && g->CommitEdit(text);
        if (!ok) g->CancelEdit();
        return ok;
    }
    QStringList Stored() {
        QStringList rows;
        RecordsetPtr rs = SysInfoRows::Load(db);
        for (; rs && !rs->Eof(); rs->MoveNext())
            rows << CStr(rs->Fields("Code")) + "=" + CStr(rs->Fields("Cont"));
        return rows;
    }

    QString code, name;
};

} // namespace

TEST_P(SysInfoTest, ShowsRowsInOrderAndHidesRegionValues) {
    ASSERT_TRUE(db.ExecSQL("Insert Into Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) Values (90, ' "
                           "rgnType', '地区', 0, '华东', 0)"));
    dlgSysInfo dlg;
    ASSERT_TRUE(dlg.Form_Load());
    EXPECT_EQ(dlg.windowTitle(), "公司(单位)资料");
    EXPECT_FALSE(dlg.ReadOnly());
    const QStringList shown = Shown(dlg);
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.first(), " rgnType="); // OrderNo 0 comes first; its value stays hidden
    EXPECT_EQ(shown.at(1), "CorpName=");
    // The hidden value and ZYLB's value cannot be edited, nor IsOrg; the hidden one keeps its value.
    EXPECT_FALSE(Edit(dlg, RowOf(dlg, " rgnType"), "Cont", ""));
    EXPECT_FALSE(Edit(dlg, RowOf(dlg, "ZYLB"), "Cont", "x"));
    EXPECT_FALSE(Edit(dlg, RowOf(dlg, "CorpName"), "IsOrg", "0"));
    EXPECT_EQ(Scalar("Select Cont From Sys_Info Where ID=90").toString(), "华东");
}

// Every button of the toolbar shows the shared picture of its key, as start-up provides them.
TEST_P(SysInfoTest, ToolbarButtonsShowTheirPictures) {
    dlgSysInfo dlg;
    ASSERT_TRUE(dlg.Form_Load());
    ASSERT_FALSE(dlg.tbrTop->actions().isEmpty());
    for (QAction* a : dlg.tbrTop->actions())
        if (!a->isSeparator()) { EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString(); }
}

TEST_P(SysInfoTest, EditsAddsDeletesAndMovesAreKept) {
    dlgSysInfo dlg;
    ASSERT_TRUE(dlg.Form_Load());
    // An ended edit is stored at once, quotes and all.
    EXPECT_TRUE(Edit(dlg, RowOf(dlg, "CorpName"), "Cont", "岚栩's 公司"));
    EXPECT_EQ(Scalar("Select Cont From Sys_Info Where Code='CorpName'").toString(), "岚栩's 公司");
    EXPECT_FALSE(Edit(dlg, RowOf(dlg, "CorpName"), "Code", "Other")); // templates name it by its code

    // Add: code and name asked, appended last; a code taken (in any case) is refused.
    code = "Motto";
    name = "口号";
    dlg.tbrTop_ButtonClick("Add");
    EXPECT_EQ(Shown(dlg).last(), "Motto=");
    EXPECT_EQ(Stored().last(), "Motto=");
    const int added = RowOf(dlg, "Motto");
    EXPECT_TRUE(Edit(dlg, added, "Code", "Motto2"));
    EXPECT_TRUE(Edit(dlg, added, "Cont", "专注"));
    code = "corpname";
    dlg.tbrTop_ButtonClick("Add");
    EXPECT_EQ(MsgBoxSeam::Log().last().text, "参数编码corpname已经存在，请重新输入！");
    EXPECT_FALSE(Edit(dlg, added, "Code", "CORPNAME"));
    EXPECT_EQ(Stored().last(), "Motto2=专注");

    // Move to the top: the order is written.
    dlg.grid()->SetRow(RowOf(dlg, "Motto2"));
    dlg.tbrTop_ButtonClick("First");
    EXPECT_EQ(Stored().first(), "Motto2=专注");
    EXPECT_EQ(Shown(dlg).first(), "Motto2=专注");

    // Delete asks; No keeps the row, Yes removes it; a row marked IsOrg is refused.
    MsgBoxSeam::Script({"No", "Yes", "Yes"});
    MsgBoxSeam::ClearLog();
    dlg.grid()->SetRow(RowOf(dlg, "Motto2"));
    dlg.tbrTop_ButtonClick("Delete");
    EXPECT_EQ(Stored().first(), "Motto2=专注");
    dlg.tbrTop_ButtonClick("Delete");
    EXPECT_FALSE(Stored().join(",").contains("Motto2"));
    EXPECT_EQ(RowOf(dlg, "Motto2"), -1);
    dlg.grid()->SetRow(RowOf(dlg, "CorpName"));
    dlg.tbrTop_ButtonClick("Delete");
    EXPECT_EQ(MsgBoxSeam::Log().last().text, "系统参数不能删除！");
    EXPECT_TRUE(Stored().join(",").contains("CorpName"));

    // Reopened, the dialog shows what was kept.
    dlgSysInfo again;
    ASSERT_TRUE(again.Form_Load());
    EXPECT_EQ(Shown(again), Stored());
}

// The window's four moves on its plain rows: the rows shown and the stored order agree after each, and a
// move past the end leaves both as they were.
TEST_P(SysInfoTest, EveryMoveIsShownAndStored) {
    dlgSysInfo dlg;
    ASSERT_TRUE(dlg.Form_Load());
    QStringList order = Shown(dlg);
    ASSERT_GE(order.size(), 4);
    ASSERT_EQ(Stored(), order);
    const int last = int(order.size()) - 1;
    struct Case {
        const char* key;
        int from; // position in the list, from 0
        int to;
    } cases[] = {{"Down", 0, 1}, {"Last", 1, last}, {"Down", last, last}, {"Up", 2, 1}, {"First", 2, 0}, {"Up", 0, 0}};
    for (const Case& c : cases) {
        const int from = c.from, to = c.to;
        const QString code = order.at(from).section(u'=', 0, 0);
        dlg.grid()->SetRow(RowOf(dlg, code));
        dlg.tbrTop_ButtonClick(QString::fromLatin1(c.key));
        order.move(from, to);
        EXPECT_EQ(Shown(dlg), order) << c.key << " " << from;
        EXPECT_EQ(Stored(), order) << c.key << " " << from;
        EXPECT_EQ(dlg.grid()->Row(), RowOf(dlg, code)) << c.key;
        EXPECT_EQ(dlg.grid()->Row() - dlg.grid()->FixedRows(), to) << c.key;
    }
}

TEST_P(SysInfoTest, PlainUserIsRefused) {
    // A user of the users' group without rights of its own is no administrator.
    ASSERT_TRUE(db.ExecSQL(
        "Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (77, 'plain', 100, 0, 0)"));
    LoginAs("plain");
    {
        dlgSysInfo dlg;
        EXPECT_FALSE(dlg.Form_Load());
        EXPECT_TRUE(dlg.Unloaded());
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        EXPECT_TRUE(MsgBoxSeam::Log()[0].text.startsWith("您没有权限执行此项操作，只有管理员才有此权限！"));
    }
    // Opened from the main window (no message ID) the administrator may edit.
    LoginAs("Admin");
    dlgSysInfo dlg;
    ASSERT_TRUE(dlg.Form_Load());
    EXPECT_FALSE(dlg.ReadOnly());
}

DB_ENGINES(SysInfoTest);
