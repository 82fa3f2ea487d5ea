#pragma once
// The program started in process as main.cpp starts it: a fresh installation, the default account set,
// Admin logged in, the asset module's list open.
#include "road/RoadDriver.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>

#include "app/Globals.h"
#include "app/Installation.h"
#include "app/StartupWindows.h"
#include "app/mdlMain.h"
#include "browser/Browser.h"
#include "browser/frmDocument.h"
#include "catalogue/frmGoods.h"
#include "entry/dlgInputEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/Shell.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "reports/ShowReport.h"
#include "shell/StartupWindows.h"
#include "support/TestEnv.h"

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

    QVariant Scalar(const QString& sql) {
        if (!gDbData) return QVariant();
        RecordsetPtr rs = gDbData->OpenRs(sql);
        return rs && !rs->Eof() ? rs->Fields(0) : QVariant();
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
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        // As main.cpp does.
        RegisterStartupEntries();
        InstallStandardButtonTexts();
        RegisterBrowserWindows();
        RegisterEntryWindow();
        RegisterReportWindows();
        RegisterGoodsWindow();
        Main();
        mainWindow = MainWindow();
        ROAD_TOUCHABLE(mainWindow);
        auto* area = Named<QMdiArea>(mainWindow, QStringLiteral("mdiArea"));
        ASSERT_TRUE(area);
        // The account set opens once the program's event loop runs.
        ASSERT_TRUE(LoopUntil([&] { return area->activeSubWindow() != nullptr; }, 20000)) << Boxes();
        auto* doc = dynamic_cast<frmDocument*>(area->activeSubWindow()->widget());
        ASSERT_TRUE(doc) << "the asset module did not open";
        list = doc->browser;
        ROAD_TOUCHABLE(list);
        EXPECT_EQ(UserName, QStringLiteral("Admin"));
    }

};

} // namespace road
