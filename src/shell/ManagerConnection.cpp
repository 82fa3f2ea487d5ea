// The manager connection's windows: reaching the database that lists the account sets, for either
// edition, and opening an account set from it through the connection window and the chooser.
#include <QApplication>
#include <QLineEdit>

#include "accounts/AccountSets.h"
#include "accounts/dlgWzdFile.h"
#include "accounts/frmLoginDB.h"
#include "app/AppGlobals.h"
#include "app/Installation.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/ProgramEnd.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "settings/clsIniFile.h"
#include "shell/ManagerConnection.h"
#include "trees/dlgInputDB.h"
#include "util/App.h"
#include "util/Err.h"
#include "util/mdlFile.h"

namespace {

const QString kWzdWindowModule = QStringLiteral("mdlSystem");

// Logs the reason first, since nothing after EndProgram() runs. Callers rely on this not returning
// and have no fallback behind it.
[[noreturn]] void endHere(const QString& why) {
    WriteErrLog(kWzdWindowModule, QStringLiteral("ShowWzdFile"), why, QString());
    EndProgram();
}

// Qt stacks override cursors, so one restore would uncover an earlier wait cursor; the loop
// empties the stack.
void progressOff() {
    SetProgressOff();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Creates the missing manager database on the server from the installation's script; false when the
// user gave up (no account set is opened then). Failures that leave no way on end the program.
bool createManagerDb() {
    if (MsgBox(QStringLiteral("已经连接上PostgreSQL数据库服务器，但是未创建项目库,单击确定创建项目库!"), vbQuestion | vbOKCancel) != vbOK)
        endHere(QStringLiteral("项目库未创建"));
    // The installed script is preferred and the user is asked for a file only when it is missing.
    // The result is tested again because the dialog can come back empty.
    QString file = MngServerScript();
    if (!QFileInfo::exists(file))
        file = ShowOpenFileDlg(file, QStringLiteral("mdf"));
    if (file.isEmpty() || !QFileInfo::exists(file)) endHere(QStringLiteral("项目库模板不存在"));

    dlgInputDB input(MainWindow());
    input.Init(QStringLiteral("创建项目库"), DBProj, QStringLiteral("项目库"));
    AccountSets::RunModal()(&input);
    // Giving up here only returns false, whereas refusing the question above ends the program.
    if (input.Modal != 1) return false;
    const QString code = input.mstrCode.trimmed();
    // The name goes to the connection, the settings file and DBProj alike, so that this run and
    // the next look for the same database.
    gDbMng->DBName = code;
    IniFile().WriteString(QStringLiteral("DBSet"), QStringLiteral("DBProj"), code);
    DBProj = code;

    // An empty string means success; otherwise the text is shown and logged as the reason for
    // ending.
    const QString err = DBRestoreDatabase(file, code, QString(), 1, true);
    if (!err.isEmpty()) {
        MsgBox(QStringLiteral("创建项目库出现错误，请联系系统管理员！") + err, vbInformation);
        endHere(err);
    }
    MsgBox(QStringLiteral("已经成功创建项目库！"), vbInformation);
    gDbMng->OpenDB();
    return true;
}

} // namespace

// With ask false the stored globals are copied to gDbMng; with ask true the values typed in the
// window go to gDbMng and back into the globals. Both paths finish with OpenDB(), whose result is
// returned.
bool ConnectDBMng(bool ask) {
    if (!gDbMng) gDbMng = std::make_shared<clsDbAdo>();
    gDbMng->DBType = 1;
    const bool ok = Trap(kWzdWindowModule, "ConnectDBMng", false, [&] {
        if (!ask) {
            gDbMng->DBSource = DBSource;
            gDbMng->DBUser = DBUser;
            gDbMng->DBPwd = DBPwd;
            return gDbMng->OpenDB();
        }
        frmLoginDB dlg;
        dlg.Init(gDbMng.get());
        // The stored settings were tried first: the window says what went wrong with them.
        if (!gDbMng->ErrText().isEmpty())
            dlg.SetReason(QStringLiteral("用保存的设置没有连接上数据库服务器：") + gDbMng->ErrText());
        AccountSets::RunModal()(&dlg);
        if (dlg.Modal != 1) return false;
        gDbMng->DBSource = dlg.ServerText().trimmed();
        gDbMng->DBUser = dlg.txtUserName->text().trimmed();
        gDbMng->DBPwd = dlg.txtPwd->text().trimmed();
        // A working name for reaching the server only; ShowWzdFile puts DBProj in its place once
        // connected.
        gDbMng->DBName = QStringLiteral("master");
        DBPwd = gDbMng->DBPwd;
        DBUser = gDbMng->DBUser;
        DBSource = gDbMng->DBSource;
        return gDbMng->OpenDB();
    });
    // A false result alone shows nothing here, for instance after a cancelled window; a message
    // also needs an error number.
    if (!ok && Err::Number() != 0) MsgBox(Err::Description(), vbExclamation);
    progressOff();
    return ok;
}

// The single-user edition without the chooser opens its account set directly and returns early.
// The other paths prepare the manager database, then meet at the chooser below. An exception is
// shown and logged, and the result stays false.
bool ShowWzdFile(bool chooser) {
    bool result = false;
    SetProgressOn(QStringLiteral("正在连接数据库，请稍候..."));
    if (!gDbMng) gDbMng = std::make_shared<clsDbAdo>();
    try {
        bool toChooser = false;
        // A second pass happens only when the server cannot be reached and the user accepts
        // single-user mode: DBType becomes 0 and the first branch takes over.
        for (bool again = true; again;) {
            again = false;
            if (DBType == 0) {
                const QString work = MngWorkFile();
                const QString bad = PrepareMngWorkFile();
                if (!bad.isEmpty()) {
                    MsgBox(bad, vbCritical);
                    progressOff();
                    return false;
                }
                gDbMng->DBType = 0;
                gDbMng->DBSource = work;
                gDbMng->DBName.clear();
                // Only the chooser depends on this connection for its list, so only then does a
                // failed open end the program.
                if (!gDbMng->OpenDB() && chooser) {
                    MsgBox(QStringLiteral("打开系统文件失败,请确认是否安装好！"), vbExclamation);
                    endHere(gDbMng->ErrText());
                }
                if (!chooser) {
                    result = AccountSets::OpenFile()();
                    progressOff();
                    return result;
                }
                toChooser = true;
            } else if (DBType == 1) {
                if (RunInfo == 1) DBProj = QStringLiteral("wq_dbmng");
                // A blank name is built from the program's: an EXEName of "demo" gives "demo_mgr".
                if (DBProj.trimmed().isEmpty()) DBProj = App::EXEName() + QStringLiteral("_mgr");
                gDbMng->DBType = 1;
                SetProgressOn(QStringLiteral("正在连接远程数据库，请稍后！"));
                if (ShowDebug == 1)
                    WriteErrLog(kWzdWindowModule, QStringLiteral("ShowWzdFile"), QStringLiteral("开始连接 ConnectDBMng"), QString());
                bool connected = ConnectDBMng(false);
                // The window appears only after the stored settings have failed, and can then show
                // the error text that attempt left.
                if (!connected) {
                    gDbMng->DBName = DBProj;
                    connected = ConnectDBMng(true);
                }
                if (!connected) {
                    MsgBox(QStringLiteral("连接PostgreSQL数据库服务器失败！") + QStringLiteral("\r\r") +
                               QStringLiteral("错误信息：") + gDbMng->ErrText(),
                           vbExclamation);
                    const int answer = MsgBox(
                        QStringLiteral("系统可以自动切换到单机版模式下运行,您是否愿意将本次运行自动切换到单机版模式下运行? ") +
                            QStringLiteral("\r\r") +
                            QStringLiteral("如果您想永久转化为单机版模式，可以在【工具】-【系统选项】-【版本设置】里面重新设置成为单机版！") +
                            QStringLiteral("\r\r") + QStringLiteral("单击是自动转为单机版，单击否将退出程序"),
                        vbQuestion | vbYesNo);
                    if (answer != vbYes) endHere(QStringLiteral("服务器连接失败"));
                    DBType = 0; // for this run only
                    again = true;
                    continue;
                }
                // Must precede the existence test and the later OpenDB(), because the connection
                // window leaves "master" as the name.
                gDbMng->DBName = DBProj;
                if (!gDbMng->IsExistDB(gDbMng->DBName) && !createManagerDb()) {
                    progressOff();
                    return false;
                }
                toChooser = true;
            } else {
                toChooser = true;
            }
        }
        if (toChooser) {
            // The server connection was made before DBName was set to the manager database, so it
            // is opened again under that name.
            if (!gDbMng->OpenDB()) {
                MsgBox(QStringLiteral("数据库可能处于装载状态中,请先删除") + gDbMng->DBName + QStringLiteral("再重新创建项目库！") +
                       QStringLiteral("\r") + gDbMng->ErrText());
                endHere(gDbMng->ErrText());
            }
            // Both ways of choosing meet the same test afterwards: OpenDefault() has to leave
            // ModalResult at 2 just as an accepted list does, or the run ends.
            dlgWzdFile chooserWindow(MainWindow());
            SetProgressOff();
            // At start the account set ticked 默认 opens without the list (the list follows a login not confirmed).
            if (chooser || DBType != 1 || !chooserWindow.OpenDefault()) AccountSets::RunModal()(&chooserWindow);
            // Leaving the chooser without an account set ends the run, as at start.
            if (chooserWindow.ModalResult != 2) endHere(QStringLiteral("没有打开帐套"));
            result = AccountSets::OpenFile()();
        }
    } catch (const VbError& e) {
        MsgBox(e.Description, vbExclamation);
        WriteErrLog(kWzdWindowModule, QStringLiteral("ShowWzdFile"), QString(), e.Description);
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vbExclamation);
        WriteErrLog(kWzdWindowModule, QStringLiteral("ShowWzdFile"), QString(), QString::fromLocal8Bit(e.what()));
    }
    progressOff();
    return result;
}
