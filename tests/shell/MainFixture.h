#pragma once
// A laid-out installation started as the program starts it (system initialisation, then the main window
// loaded), with the login and the modal dialogs answered in process.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include "app/AppGlobals.h"
#include "app/Installation.h"
#include "app/mdlMain.h"
#include "app/SystemSetup.h"
#include "platform/os/Shell.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/MsgBox.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/clsIniFile.h"
#include "shell/ModuleWindow.h"
#include "shell/frmMain.h"
#include "support/TestEnv.h"
#include "util/vb.h"

// A module window that records the commands it receives.
class FakeDoc : public QWidget, public IModuleWindow {
public:
    explicit FakeDoc(long softId) : softId_(softId) {
        setObjectName(QStringLiteral("frmDocument"));
        setAttribute(Qt::WA_DeleteOnClose);
    }
    QWidget* Widget() override { return this; }
    long SoftID() const override { return softId_; }
    long GetMsgID() const override { return msgId; }
    long GetAuthState() const override { return 0; }
    void WinCmdMsg(long id, const QVariant&, const QVariant&) override { received << id; }
    std::optional<QString> CommandCaption(long id) const override {
        if (!captions.contains(softId_)) return std::nullopt;
        return captions.value(softId_).value(id);
    }
    static inline QList<long> received;
    // The command rows of a soft type; one without an entry names no commands.
    static inline QMap<long, QMap<long, QString>> captions;
    long msgId = 0;

private:
    long softId_;
};

class MainFixture : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    ScopedEnv homeEnv{"HOME", cfg.path()};
    frmMain* main = nullptr;
    QStringList dialogs; // objectNames of the modal dialogs run
    int logins = 0;
    bool loginAnswer = true;
    QString loginUser = QStringLiteral("Admin");

    void SetUp() override {
        QString err;
        ASSERT_TRUE(Install::LayOut(home.Path(), Install::StageDir(), false, &err)) << err.toStdString();
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        ShellSeam::SetDryRun(true);
        ShellSeam::ClearLog();
        FakeDoc::received.clear();
        FakeDoc::captions.clear();
        frmMain::ModalRunner() = [this](QDialog* d) {
            dialogs << d->objectName();
            d->close();
            return 0;
        };
        frmMain::LoginRunner() = [this](QWidget*) {
            ++logins;
            if (!loginAnswer) return false;
            UserName = loginUser;
            UserID = CLng(Scalar(QStringLiteral("Select ID From Sys_Users Where Name='") + loginUser + "'"));
            return true;
        };
        UserName.clear();
        UserID = 0;
        PermDict.clear();
        InitSoftConst();
        InitSysInfo();
    }

    void TearDown() override {
        if (main) {
            main->MDIForm_Unload();
            delete main;
        }
        SetModuleWindowFactory(nullptr);
        frmMain::ModalRunner() = [](QDialog* d) { return d->exec(); };
        frmMain::LoginRunner() = nullptr;
        gDbData.reset();
        PermDict.clear();
        ShellSeam::SetDryRun(false);
    }

    // The window as start-up loads it.
    void Load() {
        main = new frmMain;
        main->MDIForm_Load();
    }
    // The window with the account set opened at start.
    void Start() {
        Load();
        main->show(); // start-up shows the window before it opens the account set
        long soft = 0;
        ASSERT_TRUE(main->OpenFile(soft));
    }
    void UseFakeDocs() {
        SetModuleWindowFactory([](long softId) { return new FakeDoc(softId); });
    }

    QVariant Scalar(const QString& sql) {
        if (!gDbData) return QVariant();
        RecordsetPtr rs = gDbData->OpenRs(sql);
        return rs && !rs->Eof() ? rs->Fields(0) : QVariant();
    }
    QStringList Shown() const {
        QStringList texts;
        for (const auto& s : MsgBoxSeam::Log()) texts << s.text;
        return texts;
    }
    QList<long> Ids(const CommandBar* bar) const {
        QList<long> ids;
        for (CommandBarControl* c : bar->Controls()) ids << c->Id();
        return ids;
    }
    CommandBar* Menu(long popupId, int position = 0) const {
        CommandBar* bar = main->CmdBars->ActiveMenuBar();
        CommandBarControl* c = popupId ? bar->FindControl(popupId) : bar->Control(position);
        return c ? c->SubBar() : nullptr;
    }
    int Children() const { return int(main->mdiArea->subWindowList().size()); }
};
