#pragma once
// The shipped account set on each engine with a few assets, the shipped system database, the settings
// store of a temporary program folder, and a logged-in user.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QToolBar>

#include "services/LookupFixture.h"
#include "app/AppGlobals.h"
#include "browser/Browser.h"
#include "records/EntryWindow.h"
#include "grid/mdlGridEx.h"
#include "util/App.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/ProbeFixture.h"
#include "support/TestEnv.h"
#include "util/mdlFile.h"
#include "grid/GridSeams.h"
#include "grid/dlgInput.h"

// Assets 1-7: groups 7, 8, 2 (机器设备 and its two subgroups), 12 (a grandchild of 4), 0, 4, 7.
class BrowserTest : public LookupTest {
protected:
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};

    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SysVerNo = 15;
        ShowDebug = 0;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        GridDispDict().clear();
        InitGridDispFromDB();
        SoftID = 5;
        UsePermGroup = 1;
        PermDict.clear();
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        const struct { int id, group; const char* code; const char* name; } assets[] = {
            {1, 7, "A01", "车床"}, {2, 8, "A02", "铣床"},   {3, 2, "A03", "钻床"}, {4, 12, "A04", "台式机"},
            {5, 0, "A05", "未分类"}, {6, 4, "A06", "打印机"}, {7, 7, "A07", "磨床"}};
        for (const auto& a : assets)
            Exec(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, BuyDate) Values (%1, %2, '%3', '%4', #2024-0%5-01#)")
                     .arg(a.id)
                     .arg(a.group)
                     .arg(QString::fromLatin1(a.code), QString::fromUtf8(a.name))
                     .arg(a.id % 5 + 1));
        LoginAs(QStringLiteral("Admin"), 1);
    }
    void TearDown() override {
        PermDict.clear();
        UserName.clear();
        LookupTest::TearDown();
    }
    void LoginAs(const QString& name, long id) {
        UserName = name;
        UserID = id;
        InitUserPerm();
    }
    // A plain user 张三 (ID 5) who may see asset group 4 and its subgroups only.
    void RestrictToGroup4() {
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (5, '张三', 100, 0, 0)"));
        Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 150005, '|4|9|12|')"));
        LoginAs(QStringLiteral("张三"), 5);
    }
    // The list's 查询 clicked as the user clicks it; false when the list shows no such button.
    static bool ClickQuery(Browser* b) {
        for (int i = 0; i < int(b->tbrTop.size()); ++i)
            for (QAction* a : b->tbrTop[i]->actions())
                if (a->objectName().compare(QLatin1String("Find"), Qt::CaseInsensitive) == 0) {
                    b->tbrTop_ButtonClick(i, a);
                    return true;
                }
        return false;
    }
    static QStringList Ids(Browser* b) {
        QStringList ids;
        GridModel* g = b->PageGrid();
        const int col = g->ColIndex(QStringLiteral("ID"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r) ids << g->TextMatrix(r, col);
        return ids;
    }
    static QStringList TopKeys(Browser* b) {
        QStringList keys;
        for (int i = 0; i < b->treeGroup->topLevelItemCount(); ++i) keys << TreeView::Key(b->treeGroup->topLevelItem(i));
        return keys;
    }
};

// The probe on a temporary installation and the SQLite account set of the test.
class ProbeBrowserTest : public ProbeOn<BrowserTest> {};

// An entry window that saves (1) or cancels (2), changing the record as a save would.
class FakeEntry : public IEntryWindow {
public:
    static inline long answer = 1;
    static inline long gridType = 0;
    static inline long oper = 0;
    static inline QString setSql;
    static inline QString detail;
    void Init(long lngOperType, long lngGridType, long, GridModel*, RecordsetPtr, const QString& strObjDetail, RecordsetPtr,
              const QString&, long) override {
        oper = lngOperType;
        gridType = lngGridType;
        detail = strObjDetail;
    }
    void SetNeedAuth(long) override {}
    void SetPID(long) override {}
    void SetRelID(long) override {}
    void SetDbAdo(clsDbAdo*) override {}
    void SetShowSelObj(long) override {}
    long ShowModal(QWidget*) override {
        if (answer == 1 && !setSql.isEmpty()) gDbData->ExecSQL(setSql);
        return answer;
    }
};

// 批量修改 of one card, as the test's user: the field and value chosen in the input box, the card selected alone.
inline void BatchEditCard(Browser* b, const char* field, const QString& value, const QString& id) {
    GridModel* g = b->PageGrid();
    g->SetSelectionMode(gselListBox);
    GridSeams::RunModal = [&](QDialog* d) {
        auto* box = static_cast<dlgInput*>(d);
        box->cmbField->setCurrentIndex(box->cmbField->findText(QString::fromLatin1(field) + u'|', Qt::MatchStartsWith));
        box->cmbEdit->setEditText(value);
        box->cmdOK_Click();
        return 0;
    };
    const int col = g->ColIndex(QStringLiteral("ID"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, g->TextMatrix(r, col) == id);
    MsgBoxSeam::ClearLog();
    b->WinCmdMsg(-2);
    GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
}
