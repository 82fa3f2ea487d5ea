#pragma once
// The program started in process as main.cpp starts it: a fresh installation, Admin logged in, the asset
// module's list open: the default account set of the single-user edition, or in the network edition the
// account set picked in the chooser from the manager database on the test server.
#include "road/RoadDriver.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>

#include "accounts/AccountSets.h"
#include "app/AppGlobals.h"
#include "app/Installation.h"
#include "app/StartupWindows.h"
#include "app/mdlMain.h"
#include "app/SystemSetup.h"
#include "browser/Browser.h"
#include "browser/frmDocument.h"
#include "entry/dlgInputEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/Shell.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "support/TestEnv.h"

// The program's own list of start-up entries, in src/main.cpp (compiled into this test without main()).
void RegisterProgramEntries();

namespace road {

class RoadProgram : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    ScopedEnv homeEnv{"HOME", cfg.path()};
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2026-07-10 09:00:00")};
    ScopedEnv login{"LANXU_LOGIN_ANSWER", QStringLiteral("Admin")};

    QWidget* mainWindow = nullptr;
    Browser* list = nullptr; // the asset module's list

    // The network edition: the installation's connection settings name the test server, whose manager
    // database lists one account set; both are dropped at the end.
    bool server = false;
    clsDbAdo admin;
    QString serverSet;
    QStringList serverDbs;

    void TearDown() override {
        for (const QString& name : serverDbs) admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
    }
    void Serve() {
        ASSERT_TRUE(ApplyConnectString(admin, *TestPgConnInfo()));
        admin.DBName = QStringLiteral("master");
        ASSERT_TRUE(admin.OpenDB()) << admin.ErrText().toStdString();
        const QString manager = UniqueDbName(QStringLiteral("road_mgr"));
        serverSet = UniqueDbName(QStringLiteral("road_set"));
        serverDbs << manager << serverSet;
        ASSERT_TRUE(UseServerEdition(home.Path(), admin, manager));
        RunInfo = 0;
        DBType = 1;
        DBSource = admin.DBSource;
        DBUser = admin.DBUser;
        DBPwd = admin.DBPwd;
        ASSERT_EQ(DBRestoreDatabase(MngServerScript(), manager), QString());
        clsDbAdo mng;
        mng.DBType = 1;
        mng.DBSource = DBSource;
        mng.DBUser = DBUser;
        mng.DBPwd = DBPwd;
        mng.DBName = manager;
        ASSERT_TRUE(mng.OpenDB()) << mng.ErrText().toStdString();
        ASSERT_EQ(AccountSets::NewAccountSet(mng, serverSet, QStringLiteral("路测帐套")), QString());
    }
    // The chooser of the network edition: the account set's row clicked, then 确定.
    void PickAccountSet(QWidget* chooser) {
        auto* view = Named<GridView>(chooser, QStringLiteral("grdPage"));
        ROAD_TOUCHABLE(view);
        GridModel* g = view->grid();
        const int col = g->ColIndex(QStringLiteral("DBName"));
        ASSERT_GE(col, 0);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == serverSet) {
                Click(view->viewport(), view->CellRect(r, col).center());
                ASSERT_EQ(g->Row(), r);
                Click(ToolButton(Named<QToolBar>(chooser, QStringLiteral("tbrTop")), QStringLiteral("OK")));
                return;
            }
        FAIL() << serverSet.toStdString() << " is not listed";
    }

    QVariant Scalar(const QString& sql) {
        if (!gDbData) return QVariant();
        RecordsetPtr rs = gDbData->OpenRs(sql);
        return rs && !rs->Eof() ? rs->Fields(0) : QVariant();
    }
    // `probe reconcile` on the open account set, as a user would run it between two commands: every figure
    // agrees with what it is made of.
    void ExpectReconciled() {
        if (!gDbData || !gDbData->IsOpen()) return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXU_HOME"), home.Path());
        env.insert(QStringLiteral("LANXU_CONFIG"), cfg.path());
        QProcess p;
        p.setProcessEnvironment(env);
        const QStringList target = server ? QStringList{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + serverSet}
                                          : QStringList{QStringLiteral("--db"), gDbData->DBSource};
        p.start(BinDir() + QStringLiteral("/probe"), target + QStringList{QStringLiteral("reconcile")});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << "probe reconcile:\n"
                                   << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
    }
    static QStringList Shown() {
        QStringList t;
        for (const auto& s : MsgBoxSeam::Log()) t << s.text;
        return t;
    }
    static std::string Boxes() { return Shown().join(QStringLiteral(" | ")).toStdString(); }
    // A command of the main window's toolbar (the module window shows no toolbar of its own).
    void MainCommand(long id) { Click(ToolButton(Named<QToolBar>(mainWindow, QStringLiteral("tbrStandard")), QString::number(id))); }

    void Start() {
        ASSERT_GE(QGuiApplication::primaryScreen()->size().width(), 1366)
            << "a laptop's screen: QT_QPA_PLATFORM=offscreen:configfile=tests/road/screen.json";
        ShellSeam::SetDryRun(true); // the exported file is not opened in a desktop program
        QString err;
        ASSERT_TRUE(Install::LayOut(home.Path(), Install::StageDir(), false, &err)) << err.toStdString();
        if (server) Serve();
        if (HasFatalFailure()) return;
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        RegisterProgramEntries();
        Main();
        mainWindow = MainWindow();
        ROAD_TOUCHABLE(mainWindow);
        auto* area = Named<QMdiArea>(mainWindow, QStringLiteral("mdiArea"));
        ASSERT_TRUE(area);
        // The account set opens once the program's event loop runs.
        const auto opened = [&] { return area->activeSubWindow() != nullptr; };
        if (server)
            WhileModal([&] { LoopUntil(opened, 60000); }, {{QStringLiteral("dlgWzdFile"), [&](QWidget* w) { PickAccountSet(w); }}});
        ASSERT_TRUE(LoopUntil(opened, 20000)) << Boxes();
        auto* doc = dynamic_cast<frmDocument*>(area->activeSubWindow()->widget());
        ASSERT_TRUE(doc) << "the asset module did not open";
        list = doc->browser;
        ROAD_TOUCHABLE(list);
        EXPECT_EQ(UserName, QStringLiteral("Admin"));
    }

};

} // namespace road
