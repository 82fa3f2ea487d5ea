// The account-set manager's files: the manager list of the single-user edition and new account-set
// files, checked before they are taken. Its windows are in shell/ManagerConnection.cpp.
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "app/AppGlobals.h"
#include "app/Installation.h"
#include "app/SystemSetup.h"
#include "platform/db/LiteWait.h"
#include "platform/db/clsDbAdo.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/mdlFile.h"

namespace {

const QString kWzdFileModule = QStringLiteral("mdlSystem");

// A file made under a passing name beside its place, so that a half-made one is never taken for it.
QString passingFileName(const QString& path) { return path + QStringLiteral(".new~"); }

// Adds owner read and write to whatever rights the file has. QFile::copy carries the source's
// permissions over, so a copy of a read-only template would otherwise refuse the writes that
// follow.
bool makeOwnerWritable(const QString& path) {
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner);
}

// The user is told the file's fault in his words; the engine's own text goes to the error log.
QString damagedFile(const QString& path, const QString& engineText) {
    WriteErrLog(kWzdFileModule, QStringLiteral("CheckDatabaseFile"), path, engineText);
    return QStringLiteral("不是有效的数据库文件");
}

QString unopenedFile(const QString& path, const QString& engineText) {
    WriteErrLog(kWzdFileModule, QStringLiteral("CheckDatabaseFile"), path, engineText);
    return QStringLiteral("无法打开（原因已写入错误日志）");
}

} // namespace

QString FileBusyText() { return QStringLiteral("正在被其他程序使用，请稍后再试"); }

// Returns an empty string for a sound file. Otherwise the result is a phrase without subject or
// full stop, which the callers here set after the file name in their own message. *busy becomes
// true only when a lock is the reason, so a caller can tell "try later" from a real fault.
QString CheckDatabaseFile(const QString& path, const QString& table, bool* busy) {
    if (busy) *busy = false;
    const QFileInfo fi(path);
    if (!fi.isFile()) return QStringLiteral("文件不存在");
    // SQLite takes a zero-byte file for a valid empty database, so without this test the user
    // would be told of a missing table instead.
    if (fi.size() == 0) return QStringLiteral("文件为空（0 字节）");
    sqlite3* db = nullptr;
    QString why;
    // A file that another program holds locked is sound: it is waited for, and said to be busy after that.
    const auto locked = [&](int rc) {
        // The low byte of a result is its primary code. An extended code such as
        // SQLITE_BUSY_SNAPSHOT, 517, gives 517 & 0xff = 5, which is SQLITE_BUSY, and so counts as
        // locked too.
        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) return false;
        why = FileBusyText();
        if (busy) *busy = true;
        return true;
    };
    // Opened read-only, so the check neither creates nor changes a file. SQLite reads the content
    // only when it is first needed, so a file that is no database usually passes here and fails at
    // the prepare below.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = unopenedFile(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
    } else {
        WaitOnLocks(db);
        sqlite3_stmt* st = nullptr;
        const QByteArray name = table.toUtf8();
        const int prepared = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE",
                                                -1, &st, nullptr);
        if (prepared != SQLITE_OK) {
            if (!locked(prepared)) why = damagedFile(path, QString::fromUtf8(sqlite3_errmsg(db)));
        } else {
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            const int rc = sqlite3_step(st);
            // No row means the query ran but found no such table. The engine's text has to be
            // fetched before the statement is finalized and the handle closed.
            if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
                why = damagedFile(path, QString::fromUtf8(sqlite3_errmsg(db)));
            else if (rc != SQLITE_ROW && !locked(rc))
                why = QStringLiteral("缺少数据表 ") + table;
        }
        sqlite3_finalize(st);
    }
    // Reached on every path past the open: a failed open can still leave a handle to release, and
    // closing a null one does nothing.
    sqlite3_close_v2(db);
    return why;
}

// The same check through the caller's connection, on the file named by its DBSource. It does not
// close the connection, so after a good result the caller can go on using it.
QString CheckDatabaseFile(clsDbAdo& db, const QString& table, bool* busy) {
    if (busy) *busy = false;
    const QFileInfo fi(db.DBSource);
    if (!fi.isFile()) return QStringLiteral("文件不存在");
    if (fi.size() == 0) return QStringLiteral("文件为空（0 字节）");
    const auto locked = [&] {
        if (!IsBusyError(db.ErrText())) return false;
        if (busy) *busy = true;
        return true;
    };
    if (!db.OpenDB()) {
        const QString err = db.ErrText();
        if (locked()) return FileBusyText();
        // These are the wordings SQLite gives for SQLITE_NOTADB and SQLITE_CORRUPT; here only the
        // text is at hand, not the code.
        if (err.contains(QLatin1String("not a database")) || err.contains(QLatin1String("malformed")))
            return damagedFile(db.DBSource, err);
        return unopenedFile(db.DBSource, err);
    }
    if (db.IsExistTable(table)) return QString();
    return locked() ? FileBusyText() : QStringLiteral("缺少数据表 ") + table;
}

// With RunInfo 1 the default account set is tmpwq.sys in the data folder, the very file
// MakeAccountFile copies new sets from. Otherwise it is a file of its own in the work folder.
QString DefaultAccountFile() {
    if (RunInfo == 1) return DataFolder() + QStringLiteral("tmpwq.sys");
    return JoinPath(DftPathWork, Install::DefaultAccountName()) + QStringLiteral(".sys");
}

// Returns an empty string when the list is ready, else a whole message for the user. An existing
// list is never replaced, even when damaged, since it may hold the user's account sets; only a
// missing one is built from the template.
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
        // A locked list is intact, so this message leaves out the advice to restore or delete it.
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
    // QFile::copy does not overwrite, so a leftover of an interrupted run would make the copy
    // fail.
    QFile::remove(part);
    QString why;
    if (!QFile::copy(tmpl, part) || !makeOwnerWritable(part)) {
        why = QStringLiteral("无法写入 ") + part;
    } else {
        clsDbAdo m;
        m.DBType = 0;
        m.DBSource = part;
        const QString code = Install::DefaultAccountName();
        const RecordsetPtr rs = m.OpenDB() ? m.OpenRsParams(QStringLiteral("Select * From DBList Where DBName=?"), {code}) : nullptr;
        // The default set is inserted only if the template does not list it already, which avoids
        // a second row of the same DBName.
        if (!rs || (rs->Eof() && !m.ExecSQLParams(QStringLiteral("Insert Into DBList (DBName, ChineseName, DBSource, CreateTime, "
                                                                  "IsDft) Values (?, ?, ?, ?, 1)"),
                                                   {code, QStringLiteral("默认帐套"), DefaultAccountFile(), Now()})))
            why = m.ErrText();
        // The connection must be closed before the rename, as Windows does not rename a file that
        // SQLite holds open.
        m.CloseDB();
        if (why.isEmpty() && !QFile::rename(part, work)) why = QStringLiteral("无法写入 ") + work;
    }
    if (why.isEmpty()) return QString();
    QFile::remove(part);
    WriteErrLog(kWzdFileModule, QStringLiteral("PrepareMngWorkFile"), work, why);
    return QStringLiteral("无法建立帐套列表文件【") + work + QStringLiteral("】：") + why + QStringLiteral("，请检查工作目录是否可写。");
}

// Returns an empty string on success, else a message for the user. The target is not tested
// beforehand: the final rename fails if the path exists, so an existing account set is not
// overwritten.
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
    // Initialised while still under the passing name, so the account set appears at its path only
    // after this step.
    InitNewAccountDB(part, QString(), QString());
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        WriteErrLog(kWzdFileModule, QStringLiteral("MakeAccountFile"), path, QStringLiteral("rename failed"));
        return QStringLiteral("无法创建帐套文件 ") + path + QStringLiteral("，请检查工作目录是否可写。");
    }
    return QString();
}
