/*
 * Creates, checks, lists and drops account sets, which are either files or databases on a server;
 * DBType 1 on the management connection selects the server. The refusal, check, create and drop
 * functions return an empty string for success or no objection, and otherwise the message to show.
 * NewAccountSet joins the steps: it checks the code, makes the file or database and writes the
 * DBList entry, undoing the finished half when the other fails. The closing functions hand out
 * replaceable hooks for running dialogs, logging in and opening a set.
 */
#include "accounts/AccountSets.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "accounts/frmLogin.h"
#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "util/Clock.h"
#include "util/mdlFile.h"

namespace AccountSets {

QString TemplatePath(bool network) { return network ? AccountServerScript() : DataFolder() + QStringLiteral("tmpwq.sys"); }

QString FilePath(const QString& code) { return JoinPath(DftPathWork, code) + QStringLiteral(".sys"); }

// Letter case is ignored, so ABC counts as listed when abc is. A query that yields no recordset
// also gives false.
bool IsListed(clsDbAdo& mng, const QString& code) {
    const RecordsetPtr rs = mng.OpenRsParams(QStringLiteral("Select * From DBList Where lower(DBName)=lower(?)"), {code});
    return rs && rs->RecordCount() > 0;
}

// With base X, n at 1 and only X1 listed, the first loop stops at X2 and the second proposes X3 if
// it is free, leaving n at 4. The caller keeps the counter, so a further call goes on from there
// rather than repeating a code.
QString ProposeCode(clsDbAdo& mng, bool network, CodeCounter& counter, const QString& importPath) {
    const QString base = App::EXEName();
    QString candidate;
    // Past every listed code first; the first unlisted one is passed over as well.
    do {
        candidate = base + QString::number(counter.n++);
    } while (IsListed(mng, candidate));
    for (;;) {
        candidate = base + QString::number(counter.n++);
        if (network) {
            if (!mng.IsExistDB(candidate)) return candidate;
            continue;
        }
        const QString path = FilePath(candidate);
        if (!QFileInfo::exists(path)) return candidate;
        // A file being imported may already lie at the path its code leads to; that is no clash,
        // so the code is still offered.
        if (!importPath.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(importPath).absoluteFilePath())
            return candidate;
    }
}

bool AddEntry(clsDbAdo& mng, const QString& code, const QString& name, const QString& source) {
    return mng.ExecSQLParams(
        QStringLiteral("Insert Into DBList (DBName, ChineseName, DBSource, CreateTime, IsDft) Values (?, ?, ?, ?, 0)"),
        {code, name, source, Now()});
}

bool RemoveEntry(clsDbAdo& mng, const QString& code) {
    return mng.ExecSQLParams(QStringLiteral("Delete From DBList Where DBName=?"), {code});
}

namespace {
// A file of that name in the folder, whatever the case of its letters: codes differ by more than case.
QString existingFileOf(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    const QFileInfo fi(path);
    // QDir matches names without regard to case unless told otherwise, so this finds ABC.sys for
    // abc.sys even on a case-sensitive file system; hidden files count too.
    const QStringList same = fi.absoluteDir().entryList({fi.fileName()}, QDir::Files | QDir::Hidden);
    return same.isEmpty() ? QString() : fi.absoluteDir().filePath(same.first());
}
} // namespace

QString CodeRefusal(clsDbAdo& mng, const QString& code) {
    if (!IsValidDbCode(code)) return DbCodeProblem(code) + QStringLiteral("，请重新输入!");
    if (IsListed(mng, code)) return QStringLiteral("帐套") + code + QStringLiteral(" 已经存在,请重新输入!");
    if (mng.DBType != 1) {
        const QString existing = existingFileOf(FilePath(code));
        if (!existing.isEmpty()) return QStringLiteral("帐套") + existing + QStringLiteral(" 已经存在,请重新输入!");
    }
    return QString();
}

QString NameRefusal(const QString& name) {
    // DBList.ChineseName is 100 characters: a longer name was stored cut on one engine and refused on the other.
    constexpr int limit = 100;
    if (name.size() <= limit) return QString();
    return QStringLiteral("帐套名称最多 %1 个字符，现在有 %2 个，请删减！").arg(limit).arg(name.size());
}

// An empty string does not prove a sound account set: a busy file or a failed server query also
// gives one, since neither shows that tables are missing.
QString NotAnAccountSet(clsDbAdo& mng, const QString& code, const QString& source) {
    // Tables every account set has: the login reads the one, the version the other.
    const QStringList tables{QStringLiteral("Sys_Users"), QStringLiteral("Sys_DBInfo")};
    if (mng.DBType != 1) {
        bool busy = false;
        QString why;
        for (const QString& t : tables)
            if (why.isEmpty()) why = CheckDatabaseFile(source, t, &busy);
        return busy ? QString() : why;
    }
    if (!mng.IsExistDB(code)) return mng.ErrText().isEmpty() ? QStringLiteral("数据库不存在") : QString();
    QString err;
    const QStringList missing = MissingServerTables(mng, code, tables, &err);
    if (!err.isEmpty() || missing.isEmpty()) return QString();
    return QStringLiteral("缺少帐套的数据表 ") + missing.join(QStringLiteral("、"));
}

QString CreateFile(const QString& code, QString* path) {
    if (!IsValidDbCode(code)) return DbCodeProblem(code) + QStringLiteral(": ") + code;
    const QString target = FilePath(code);
    if (path) *path = target;
    const QString existing = existingFileOf(target);
    if (!existing.isEmpty()) return QStringLiteral("帐套") + existing + QStringLiteral(" 已经存在,请重新输入!");
    const QString tmpl = TemplatePath(false);
    if (!QFileInfo::exists(tmpl)) return QStringLiteral("模板文件[") + tmpl + QStringLiteral("]不存在!请修复之后再运行！");
    return MakeAccountFile(target);
}

QString CreateServer(clsDbAdo& mng, const QString& code, const QString& templateDb) {
    if (!IsValidDbCode(code)) return DbCodeProblem(code) + QStringLiteral(": ") + code;
    clsDbAdo admin;
    admin.DBType = 1;
    admin.DBSource = mng.DBSource;
    admin.DBUser = mng.DBUser;
    admin.DBPwd = mng.DBPwd;
    // The new database does not exist yet, so the connection goes to master with mng's server and
    // login.
    admin.DBName = QStringLiteral("master");
    if (!admin.OpenDB()) return admin.ErrText();
    if (admin.IsExistDB(code)) return QStringLiteral("数据库已经存在!");
    // A template database is copied by the server itself; it refuses while someone works in the template.
    bool made = !templateDb.isEmpty() && IsValidDbCode(templateDb) && admin.IsExistDB(templateDb) &&
                admin.ExecSQL(QStringLiteral("Create Database [") + code + QStringLiteral("] Template [") + templateDb + u']');
    admin.CloseDB();
    if (!made) {
        // DBRestoreDatabase is given no connection, so the global settings are lent mng's server
        // and login and put back before err is looked at, on failure as well.
        const QString saveSource = DBSource, saveUser = DBUser, savePwd = DBPwd;
        DBSource = mng.DBSource;
        DBUser = mng.DBUser;
        DBPwd = mng.DBPwd;
        const QString err = DBRestoreDatabase(TemplatePath(true), code, QString(), 1, false);
        DBSource = saveSource;
        DBUser = saveUser;
        DBPwd = savePwd;
        if (!err.isEmpty()) return err;
    }
    InitNewAccountDB(mng.DBSource, mng.DBUser, code);
    return QString();
}

QString DropServer(clsDbAdo& mng, const QString& code) {
    clsDbAdo admin;
    admin.DBType = 1;
    admin.DBSource = mng.DBSource;
    admin.DBUser = mng.DBUser;
    admin.DBPwd = mng.DBPwd;
    admin.DBName = QStringLiteral("master");
    if (!admin.OpenDB()) return admin.ErrText();
    // A database that is already gone counts as dropped.
    if (!admin.IsExistDB(code)) return QString();
    // The server refuses to drop a database with open sessions.
    EndDbSessions(admin, code);
    if (!admin.ExecSQL(QStringLiteral("Drop Database [") + code + u']')) return admin.ErrText();
    return QString();
}

QString NewAccountSet(clsDbAdo& mng, const QString& code, const QString& name, QString* source) {
    const bool network = mng.DBType == 1;
    if (!IsValidDbCode(code)) return DbCodeProblem(code) + QStringLiteral(": ") + code;
    if (IsListed(mng, code)) return QStringLiteral("帐套") + code + QStringLiteral(" 已经存在,请重新输入!");
    if (network) {
        const QString err = CreateServer(mng, code);
        if (!err.isEmpty()) return err;
        if (!AddEntry(mng, code, name, mng.DBSource)) {
            const QString why = mng.ErrText();
            // No transaction covers the new database, so a failed entry is undone by dropping it.
            DropServer(mng, code);
            return QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + why;
        }
        if (source) *source = mng.DBSource;
        return QString();
    }
    // The entry is written in a transaction that commits only once the file is in place: a failure on
    // either side, or a run killed half-way, leaves neither a file nor an entry behind.
    const QString path = FilePath(code);
    if (!mng.BeginTrans()) return QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + mng.ErrText();
    if (!AddEntry(mng, code, name, path)) {
        // Read before the rollback, which runs on the same connection and could replace the error
        // text.
        const QString why = mng.ErrText();
        mng.RollbackTrans();
        return QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + why;
    }
    const QString err = CreateFile(code, nullptr);
    if (!err.isEmpty()) {
        mng.RollbackTrans();
        return err;
    }
    if (!mng.CommitTrans()) {
        const QString why = mng.ErrText();
        mng.RollbackTrans();
        // CreateFile refuses an existing file, so the one removed here was made by this call.
        QFile::remove(path);
        return QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + why;
    }
    if (source) *source = path;
    return QString();
}

// Returned by reference so that a caller can assign another function, for instance one that
// answers a dialog without showing it.
std::function<int(QDialog*)>& RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

std::function<bool(QWidget*)>& Login() {
    static std::function<bool(QWidget*)> login = [](QWidget* owner) { return ShowLogin(owner); };
    return login;
}

std::function<bool()>& OpenFile() {
    static std::function<bool()> open = [] {
        // The hook is looked up at each call, so it may be set at a later time. Without one
        // nothing is opened: the result only tells whether gDbData is open, and a null gDbData
        // gives false.
        const auto& openInMainWindow = StartupWindowSteps().OpenAccountSet;
        return openInMainWindow ? openInMainWindow() : gDbData && gDbData->IsOpen();
    };
    return open;
}

} // namespace AccountSets
