// The manager connection: reaching the database that lists the account sets, for either edition, and
// opening an account set from it.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <sqlite3.h>

#include "accounts/AccountSets.h"
#include "accounts/dlgWzdFile.h"
#include "accounts/frmLoginDB.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/StartupWindows.h"
#include "app/mdlSystem.h"
#include "platform/db/LiteWait.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/App.h"
#include "platform/os/ProgramEnd.h"
#include "platform/ui/MsgBox.h"
#include "settings/clsIniFile.h"
#include "shell/dlgInputDB.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/mdlFile.h"

namespace {

const QString kWzdFileModule = QStringLiteral("mdlSystem");

// Writes why to the error log only, so a caller that wants the user to see it shows a message
// first. Because the function does not return, callers need no branch after it.
[[noreturn]] void endHere(const QString& why) {
    WriteErrLog(kWzdFileModule, QStringLiteral("ShowWzdFile"), why, QString());
    EndProgram();
}

// Qt keeps override cursors on a stack and one restore pops a single entry, so the loop runs until
// the stack is empty. A wait cursor set twice would otherwise stay after the progress window has
// gone.
void progressOff() {
    SetProgressOff();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Creates the missing manager database on the server from the installation's script; false when the
// user gave up (no account set is opened then). Failures that leave no way on end the program.
bool createManagerDb() {
    // Cancelling here ends the program, while leaving the name window further down returns false
    // and lets ShowWzdFile return to its caller.
    if (MsgBox(QStringLiteral("已经连接上远程SQL Server服务器，但是未创建项目库,单击确定创建项目库!"), vbQuestion | vbOKCancel) != vbOK)
        endHere(QStringLiteral("项目库未创建"));
    // When the script is not in its expected place the user may point to it. An empty or missing
    // choice ends the program, since there is nothing to create the database from.
    QString file = MngServerScript();
    if (!QFileInfo::exists(file))
        file = ShowOpenFileDlg(file, QStringLiteral("mdf"));
    if (file.isEmpty() || !QFileInfo::exists(file)) endHere(QStringLiteral("项目库模板不存在"));

    dlgInputDB input(MainWindow());
    input.Init(QStringLiteral("创建项目库"), DBProj, QString());
    AccountSets::RunModal()(&input);
    if (input.Modal != 1) return false;
    const QString code = input.mstrCode.trimmed();
    // The confirmed name replaces the proposed one in the connection, the settings and the global
    // alike, so that this run and the next start look for the same database.
    gDbMng->DBName = code;
    IniFile().WriteString(QStringLiteral("DBSet"), QStringLiteral("DBProj"), code);
    DBProj = code;

    // An empty string from the restore means success; any other text is the error and is both
    // shown and logged.
    const QString err = DBRestoreDatabase(file, code, QString(), 1, true);
    if (!err.isEmpty()) {
        MsgBox(QStringLiteral("创建项目库出现错误，请联系系统管理员！") + err, vbInformation);
        endHere(err);
    }
    MsgBox(QStringLiteral("已经成功创建项目库！"), vbInformation);
    // The result is not tested here: ShowWzdFile opens the connection again before it shows the
    // chooser and ends the program if that fails.
    gDbMng->OpenDB();
    return true;
}

// A file made under a passing name beside its place, so that a half-made one is never taken for it.
QString passingFileName(const QString& path) { return path + QStringLiteral(".new~"); }

// Adds the owner's read and write bits to those already there. QFile::copy also copies
// permissions, so a copy of a read-only template would be read-only and SQLite could not write to
// it.
bool makeOwnerWritable(const QString& path) {
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner);
}

} // namespace

QString FileBusyText() { return QStringLiteral("正在被其他程序使用，请稍后再试"); }

// Gives an empty string when the file is an SQLite database holding the table, otherwise the
// reason as a piece of a sentence that callers build into their message. busy, which may be null,
// separates a locked file from a damaged one, as the two need different advice.
QString CheckDatabaseFile(const QString& path, const QString& table, bool* busy) {
    if (busy) *busy = false;
    const QFileInfo fi(path);
    if (!fi.isFile()) return QStringLiteral("文件不存在");
    // SQLite takes a file of 0 bytes for a valid empty database, so without this test the reason
    // given would be a missing table.
    if (fi.size() == 0) return QStringLiteral("文件为空（0 字节）");
    sqlite3* db = nullptr;
    QString why;
    // A file that another program holds locked is sound: it is waited for, and said to be busy after that.
    const auto locked = [&](int rc) {
        // The low byte of an extended result code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT)
        // & 0xff is 5, SQLITE_BUSY.
        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) return false;
        why = FileBusyText();
        if (busy) *busy = true;
        return true;
    };
    // Read-only mode keeps the check from creating or changing the file. Opening succeeds even for
    // a file that is no database, because SQLite reads the content only with the first statement;
    // that case therefore shows up at the prepare or the step.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = QStringLiteral("无法打开: ") + QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    } else {
        WaitOnLocks(db);
        sqlite3_stmt* st = nullptr;
        const QByteArray name = table.toUtf8();
        const int prepared = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE",
                                                -1, &st, nullptr);
        if (prepared != SQLITE_OK) {
            if (!locked(prepared))
                why = QStringLiteral("不是有效的数据库文件（") + QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral("）");
        } else {
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            // A row means the table exists; SQLITE_DONE, the end without a row, means it is
            // missing.
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
                why = QStringLiteral("不是有效的数据库文件（") + QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral("）");
            else if (rc != SQLITE_ROW && !locked(rc))
                why = QStringLiteral("缺少数据表 ") + table;
        }
        sqlite3_finalize(st);
    }
    // Needed after a failed open too, since SQLite normally hands back a handle even then. Closing
    // a null handle does nothing.
    sqlite3_close_v2(db);
    return why;
}

// With RunInfo 1 the default account set is the very file in the data folder that MakeAccountFile
// copies as its template; otherwise it lies in the work folder under the default name.
QString DefaultAccountFile() {
    if (RunInfo == 1) return DataFolder() + QStringLiteral("tmpwq.sys");
    return JoinPath(DftPathWork, Install::DefaultAccountName()) + QStringLiteral(".sys");
}

// Returns an empty string when the list of account sets is ready for use, otherwise the complete
// message for the user. An existing list is checked but not replaced, even when damaged, because
// it holds the user's entries.
QString PrepareMngWorkFile() {
    const QString work = MngWorkFile();
    if (QFileInfo::exists(work)) {
        bool busy = false;
        const QString bad = CheckDatabaseFile(work, QStringLiteral("DBList"), &busy);
        if (bad.isEmpty()) {
            makeOwnerWritable(work);
            return QString();
        }
        WriteErrLog(kWzdFileModule, QStringLiteral("PrepareMngWorkFile"), work, bad);
        // A busy list gets the short message: the advice to restore or delete the file would cost
        // the user a sound list.
        if (busy) return QStringLiteral("帐套列表文件【") + work + QStringLiteral("】") + bad + QStringLiteral("。");
        return QStringLiteral("帐套列表文件【") + work + QStringLiteral("】") + bad +
               QStringLiteral("，无法读取帐套列表。请从备份恢复该文件，或删除它后重新启动（系统将按模板重建列表，已有帐套可再导入）。");
    }
    const QString tmpl = MngTemplateFile();
    bool busy = false;
    const QString bad = CheckDatabaseFile(tmpl, QStringLiteral("DBList"), &busy);
    if (!bad.isEmpty()) {
        WriteErrLog(kWzdFileModule, QStringLiteral("PrepareMngWorkFile"), tmpl, bad);
        if (busy) return QStringLiteral("模板文件【") + tmpl + QStringLiteral("】") + bad + QStringLiteral("。");
        return work + QStringLiteral(" 文件丢失，请修复或重新安装！") + QLatin1Char('\r') + QStringLiteral("模板文件【") + tmpl +
               QStringLiteral("】") + bad + QStringLiteral("，请重新安装软件。");
    }
    // The copy is listed before it takes its place, so a run killed half-way leaves no list without its default.
    const QString part = passingFileName(work);
    // QFile::copy does not overwrite, so a leftover from an interrupted run would make each later
    // attempt fail.
    QFile::remove(part);
    QString why;
    if (!QFile::copy(tmpl, part) || !makeOwnerWritable(part)) {
        why = QStringLiteral("无法写入 ") + part;
    } else {
        clsDbAdo m;
        m.DBType = 0;
        m.DBSource = part;
        const QString code = Install::DefaultAccountName();
        // The default set is inserted only when the template does not list it already. A failed
        // open or query leaves rs null and so takes the same error path as a failed insert.
        const RecordsetPtr rs = m.OpenDB() ? m.OpenRsParams(QStringLiteral("Select * From DBList Where DBName=?"), {code}) : nullptr;
        if (!rs || (rs->Eof() && !m.ExecSQLParams(QStringLiteral("Insert Into DBList (DBName, ChineseName, DBSource, CreateTime, "
                                                                  "IsDft) Values (?, ?, ?, ?, 1)"),
                                                   {code, QStringLiteral("默认帐套"), DefaultAccountFile(), Now()})))
            why = m.ErrText();
        m.CloseDB();
        // The rename comes after CloseDB, so the list takes its place with its row written.
        // QFile::rename refuses an existing target, so a list that has appeared meanwhile is not
        // overwritten.
        if (why.isEmpty() && !QFile::rename(part, work)) why = QStringLiteral("无法写入 ") + work;
    }
    if (why.isEmpty()) return QString();
    QFile::remove(part);
    WriteErrLog(kWzdFileModule, QStringLiteral("PrepareMngWorkFile"), work, why);
    return QStringLiteral("无法建立帐套列表文件【") + work + QStringLiteral("】：") + why + QStringLiteral("，请检查工作目录是否可写。");
}

// Works like PrepareMngWorkFile: check the template, copy it under the passing name, fill it,
// rename it. Returns an empty string or the message for the user. path must not exist yet, as the
// rename does not replace a file.
QString MakeAccountFile(const QString& path) {
    const QString tmpl = DataFolder() + QStringLiteral("tmpwq.sys");
    bool busy = false;
    const QString bad = CheckDatabaseFile(tmpl, QStringLiteral("Sys_DBInfo"), &busy);
    if (!bad.isEmpty()) {
        WriteErrLog(kWzdFileModule, QStringLiteral("MakeAccountFile"), tmpl, bad);
        if (busy) return QStringLiteral("帐套模板文件【") + tmpl + QStringLiteral("】") + bad + QStringLiteral("。");
        return QStringLiteral("帐套模板文件【") + tmpl + QStringLiteral("】") + bad + QStringLiteral("，无法创建帐套") + path +
               QStringLiteral("，请重新安装软件！");
    }
    const QString part = passingFileName(path);
    QFile::remove(part);
    if (!QFile::copy(tmpl, part) || !makeOwnerWritable(part)) {
        QFile::remove(part);
        WriteErrLog(kWzdFileModule, QStringLiteral("MakeAccountFile"), part, QStringLiteral("copy failed"));
        return QStringLiteral("无法创建帐套文件 ") + path + QStringLiteral("，请检查工作目录是否可写。");
    }
    // The start data go into the passing file, so path comes into being only after this step has
    // run.
    InitNewAccountDB(part, QString(), QString());
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        WriteErrLog(kWzdFileModule, QStringLiteral("MakeAccountFile"), path, QStringLiteral("rename failed"));
        return QStringLiteral("无法创建帐套文件 ") + path + QStringLiteral("，请检查工作目录是否可写。");
    }
    return QString();
}

// Without ask the connection globals are used as they are; with ask the user enters them in the
// login window, and leaving it otherwise than with Modal 1 gives false.
bool ConnectDBMng(bool ask) {
    if (!gDbMng) gDbMng = std::make_shared<clsDbAdo>();
    gDbMng->DBType = 1;
    const bool ok = Trap(kWzdFileModule, "ConnectDBMng", false, [&] {
        if (!ask) {
            gDbMng->DBSource = DBSource;
            gDbMng->DBUser = DBUser;
            gDbMng->DBPwd = DBPwd;
            return gDbMng->OpenDB();
        }
        frmLoginDB dlg;
        dlg.Init(gDbMng.get());
        AccountSets::RunModal()(&dlg);
        if (dlg.Modal != 1) return false;
        gDbMng->DBSource = dlg.txtServer->text().trimmed();
        gDbMng->DBUser = dlg.txtUserName->text().trimmed();
        gDbMng->DBPwd = dlg.txtPwd->text().trimmed();
        // The login goes to master, which exists on every SQL Server, because the manager database
        // may still have to be created. ShowWzdFile sets the real name afterwards.
        gDbMng->DBName = QStringLiteral("master");
        // The entries reach the globals before the open is tried, so they stay there for the rest
        // of the run even when it fails.
        DBPwd = gDbMng->DBPwd;
        DBUser = gDbMng->DBUser;
        DBSource = gDbMng->DBSource;
        return gDbMng->OpenDB();
    });
    if (!ok && Err::Number() != 0) MsgBox(Err::Description(), vbExclamation);
    progressOff();
    return ok;
}

// Returns what the opening of the account set returned, or false when it did not get that far.
// DBType 0 prepares the list file, DBType 1 connects to the server and may create the manager
// database, and other types go straight to the chooser.
bool ShowWzdFile(bool chooser) {
    bool result = false;
    SetProgressOn(QStringLiteral("正在连接数据库，请稍候..."));
    if (!gDbMng) gDbMng = std::make_shared<clsDbAdo>();
    try {
        bool toChooser = false;
        // A second pass happens only when the server cannot be reached and the user accepts the
        // single-user edition: DBType is then 0 and the file branch runs.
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
                if (!gDbMng->OpenDB() && chooser) {
                    MsgBox(QStringLiteral("打开系统文件失败,请确认是否安装好！"), vbExclamation);
                    endHere(gDbMng->ErrText());
                }
                // Without the chooser an account set is opened directly, and the outcome of that
                // call decides the result.
                if (!chooser) {
                    result = AccountSets::OpenFile()();
                    progressOff();
                    return result;
                }
                toChooser = true;
            } else if (DBType == 1) {
                if (RunInfo == 1) DBProj = QStringLiteral("wq_dbmng");
                // A program named demo gets the manager database demo_mgr when no name is
                // configured.
                if (DBProj.trimmed().isEmpty()) DBProj = App::EXEName() + QStringLiteral("_mgr");
                gDbMng->DBType = 1;
                SetProgressOn(QStringLiteral("正在连接远程数据库，请稍后！"));
                if (ShowDebug == 1)
                    WriteErrLog(kWzdFileModule, QStringLiteral("ShowWzdFile"), QStringLiteral("开始连接 ConnectDBMng"), QString());
                // The stored settings are tried silently first; the login window appears only when
                // they fail.
                bool connected = ConnectDBMng(false);
                if (!connected) {
                    gDbMng->DBName = DBProj;
                    connected = ConnectDBMng(true);
                }
                if (!connected) {
                    MsgBox(QStringLiteral("连接服务器错误，请确定SQLServer服务器是否开启以及网络连接是否正确!") + QStringLiteral("\r\r") +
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
                // After a login through the window the connection still names master, so the
                // manager database must be set before its existence is tested.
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
            // Opens the connection under its final name, which after a server login differs from
            // the database first connected to.
            if (!gDbMng->OpenDB()) {
                MsgBox(QStringLiteral("数据库可能处于装载状态中,请先删除") + gDbMng->DBName + QStringLiteral("再重新创建项目库！") +
                       QStringLiteral("\r") + gDbMng->ErrText());
                endHere(gDbMng->ErrText());
            }
            dlgWzdFile chooserWindow(MainWindow());
            SetProgressOff();
            AccountSets::RunModal()(&chooserWindow);
            // Leaving the chooser without an account set ends the run, as at start.
            if (chooserWindow.ModalResult != 2) endHere(QStringLiteral("没有打开帐套"));
            result = AccountSets::OpenFile()();
        }
    } catch (const VbError& e) {
        // An exception leaves result false, so the caller sees the same outcome as when no account
        // set was opened.
        MsgBox(e.Description, vbExclamation);
        WriteErrLog(kWzdFileModule, QStringLiteral("ShowWzdFile"), QString(), e.Description);
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vbExclamation);
        WriteErrLog(kWzdFileModule, QStringLiteral("ShowWzdFile"), QString(), QString::fromLocal8Bit(e.what()));
    }
    progressOff();
    return result;
}
