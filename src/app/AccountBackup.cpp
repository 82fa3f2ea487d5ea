// Backup, restore and compaction of account sets. SQLite files use SQLite's own online backup, so a copy
// is consistent while the program has the file open; server databases use the client tools pg_dump and
// pg_restore (or psql for the installation's scripts), with the password in their environment only.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "platform/db/LiteWait.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "platform/ui/MsgBox.h"
#include "util/Clock.h"
#include "util/mdlFile.h"

namespace {

const QString kBackupModule = QStringLiteral("mdlSystem");

// ---- SQLite ----

QString liteError(sqlite3* db, const char* fallback) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : fallback);
}

// Copies the whole database at from into the file to (made or overwritten) in one backup step.
QString liteCopy(const QString& from, const QString& to, bool createTarget) {
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    QString err;
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        err = liteError(src, "out of memory");
    } else if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dst,
                               SQLITE_OPEN_READWRITE | (createTarget ? SQLITE_OPEN_CREATE : 0), nullptr) != SQLITE_OK) {
        err = liteError(dst, "out of memory");
    } else {
        WaitOnLocks(src);
        WaitOnLocks(dst);
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b) {
            err = liteError(dst, "backup failed");
        } else {
            const int rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) err = rc == SQLITE_NOTADB ? QStringLiteral("file is not a database") : liteError(dst, "backup failed");
        }
    }
    sqlite3_close_v2(src);
    sqlite3_close_v2(dst);
    return err;
}

// An account-set backup must be a sound SQLite database of this system.
QString liteCheck(const QString& file) {
    if (!QFileInfo(file).isFile()) return QStringLiteral("文件不存在: ") + file;
    sqlite3* db = nullptr;
    QString err;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        err = liteError(db, "out of memory");
    } else {
        WaitOnLocks(db);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
            err = liteError(db, "check failed");
        } else if (sqlite3_step(st) != SQLITE_ROW ||
                   QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != QLatin1String("ok")) {
            err = QStringLiteral("备份文件已损坏: ") + file;
        }
        sqlite3_finalize(st);
        st = nullptr;
        if (err.isEmpty() &&
            sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='Sys_DBInfo' COLLATE NOCASE",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) != SQLITE_ROW)
            err = QStringLiteral("不是帐套的备份文件: ") + file;
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return err;
}

// A work file beside path that nobody else uses ("<path>.<tag><hex>~"), made at once and locked for as
// long as this object lives: a run killed midway leaves it unlocked, and the next run removes it.
class WorkFile {
public:
    WorkFile(const QString& path, const char* tag)
        : path_(path + QLatin1Char('.') + QLatin1String(tag) +
                QString::number(QRandomGenerator::global()->generate(), 16) + QLatin1Char('~')) {
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~WorkFile() {
        removeWithJournals(path_);
        if (fd_ >= 0) ::close(fd_);
    }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    const QString& path() const { return path_; }
    // Once renamed into place the file is no longer ours to remove.
    void keep() { path_.clear(); }

    static void removeWithJournals(const QString& path) {
        if (path.isEmpty()) return;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    }

private:
    QString path_;
    int fd_ = -1;
};

// ---- server ----

struct PgLogin {
    QString host, port, user, pwd;
};

PgLogin loginOf(const QString& source, const QString& user, const QString& pwd) {
    PgLogin l{QString(), QString(), user, pwd};
    SplitServerAddress(source, &l.host, &l.port);
    return l;
}

QString pgTool(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) return path;
    // Debian keeps the versioned tools out of PATH when the wrapper package is missing.
    QStringList dirs = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(dirs.begin(), dirs.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : dirs) {
        const QString p = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
        if (QFileInfo(p).isExecutable()) return p;
    }
    return QString();
}

// Runs a client tool against one database. The login goes through the environment, never the command
// line, where every user of the machine could read the password.
QString runPgTool(const QString& name, const QStringList& args, const PgLogin& login, const QString& database) {
    const QString program = pgTool(name);
    if (program.isEmpty()) return QStringLiteral("没有找到数据库客户端程序 ") + name + QStringLiteral("，请安装 postgresql-client");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* k : {"PGHOST", "PGPORT", "PGUSER", "PGPASSWORD", "PGPASSFILE", "PGSERVICE", "PGOPTIONS"})
        env.remove(QLatin1String(k));
    if (!login.host.isEmpty()) env.insert(QStringLiteral("PGHOST"), login.host);
    if (!login.port.isEmpty()) env.insert(QStringLiteral("PGPORT"), login.port);
    if (!login.user.isEmpty()) env.insert(QStringLiteral("PGUSER"), login.user);
    env.insert(QStringLiteral("PGPASSWORD"), login.pwd);
    // Server names are made in lower case ([Name] in a statement), whatever case the code was typed in.
    env.insert(QStringLiteral("PGDATABASE"), database.toLower());
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted()) return name + QStringLiteral(": ") + p.errorString();
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString text = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return text.isEmpty() ? name + QStringLiteral(" failed (") + QString::number(p.exitCode()) + u')' : text;
    return QString();
}

// The maintenance connection of the server named by the connection globals.
std::unique_ptr<clsDbAdo> serverAdmin(const PgLogin& l, QString* err) {
    auto db = std::make_unique<clsDbAdo>();
    db->DBType = 1;
    db->DBSource = l.port.isEmpty() ? l.host : l.host + u':' + l.port;
    db->DBUser = l.user;
    db->DBPwd = l.pwd;
    db->DBName = QStringLiteral("master");
    if (!db->OpenDB()) {
        *err = db->ErrText();
        return nullptr;
    }
    return db;
}

bool isDumpArchive(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "PGDMP";
}

QString quoted(const QString& name) { return u'[' + name + u']'; }

bool dropDb(clsDbAdo& admin, const QString& name) {
    EndDbSessions(admin, name);
    return admin.ExecSQL(QStringLiteral("Drop Database ") + quoted(name));
}

// Fills the new database tmp from the backup file: an archive through pg_restore, a script through psql.
QString fillFromBackup(clsDbAdo& admin, const PgLogin& login, const QString& file, const QString& tmp) {
    if (isDumpArchive(file)) {
        // template0: the archive brings its own extensions and functions.
        if (!admin.ExecSQL(QStringLiteral("Create Database ") + quoted(tmp) + QStringLiteral(" Template template0")))
            return admin.ErrText();
        return runPgTool(QStringLiteral("pg_restore"),
                         {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                          QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                          QStringLiteral("--dbname=") + tmp.toLower(), file},
                         login, tmp);
    }
    if (!admin.ExecSQL(QStringLiteral("Create Database ") + quoted(tmp))) return admin.ErrText();
    return runPgTool(QStringLiteral("psql"),
                     {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--single-transaction"),
                      QStringLiteral("--set=ON_ERROR_STOP=1"), QStringLiteral("--file=") + file},
                     login, tmp);
}

// Puts the database tmp in the place of database; the old one is dropped only once the new one is in.
QString swapIn(clsDbAdo& admin, const QString& tmp, const QString& database) {
    if (!admin.IsExistDB(database)) {
        if (admin.ExecSQL(QStringLiteral("Alter Database ") + quoted(tmp) + QStringLiteral(" Rename To ") + quoted(database)))
            return QString();
        return admin.ErrText();
    }
    const QString old = database.left(40) + QStringLiteral("~old") + QString::number(QRandomGenerator::global()->generate(), 16);
    QString err;
    bool moved = false;
    // A client may connect again between ending its session and the rename: try a few times.
    for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
        EndDbSessions(admin, database);
        moved = admin.ExecSQL(QStringLiteral("Alter Database ") + quoted(database) + QStringLiteral(" Rename To ") + quoted(old));
        if (!moved) err = admin.ErrText();
    }
    if (!moved) return err;
    if (!admin.ExecSQL(QStringLiteral("Alter Database ") + quoted(tmp) + QStringLiteral(" Rename To ") + quoted(database))) {
        err = admin.ErrText();
        admin.ExecSQL(QStringLiteral("Alter Database ") + quoted(old) + QStringLiteral(" Rename To ") + quoted(database));
        return err;
    }
    if (!dropDb(admin, old)) WriteErrLog(kBackupModule, QStringLiteral("DBRestoreDatabase"), old, admin.ErrText());
    return QString();
}

} // namespace

// The manager database and the server scripts of the installation.
QString MngTemplateFile() { return DataFolder() + QStringLiteral("dbmng.sys"); }

QString MngWorkFile() {
    if (RunInfo == 1) return DataFolder() + QStringLiteral("dbmngtest.sys");
    return JoinPath(JoinPath(DftPathWork, QStringLiteral("Data")), QStringLiteral("dbmng.sys"));
}

QString MngServerScript() { return DataFolder() + QStringLiteral("dbmng.pg.sql"); }
QString AccountServerScript() { return DataFolder() + QStringLiteral("tmpwq.pg.sql"); }

bool OpenMngDb(bool create, QString* err) {
    if (!gDbMng) gDbMng = std::make_shared<clsDbAdo>();
    gDbMng->DBType = DBType;
    if (DBType == 0) {
        const QString work = MngWorkFile();
        const QString bad = PrepareMngWorkFile();
        if (!bad.isEmpty()) {
            *err = bad;
            return false;
        }
        gDbMng->DBSource = work;
        gDbMng->DBName.clear();
    } else {
        if (DBProj.trimmed().isEmpty()) DBProj = App::EXEName() + QStringLiteral("_mgr");
        gDbMng->DBSource = DBSource;
        gDbMng->DBUser = DBUser;
        gDbMng->DBPwd = DBPwd;
        gDbMng->DBName = QStringLiteral("master");
        if (!gDbMng->OpenDB()) {
            *err = gDbMng->ErrText();
            return false;
        }
        if (!gDbMng->IsExistDB(DBProj)) {
            const QString made = create ? DBRestoreDatabase(MngServerScript(), DBProj) : QStringLiteral("no database ") + DBProj;
            if (!made.isEmpty()) {
                *err = made;
                return false;
            }
        }
        gDbMng->DBName = DBProj;
    }
    if (gDbMng->OpenDB()) return true;
    *err = gDbMng->ErrText();
    return false;
}

bool IsValidDbCode(const QString& code) { return DbCodeProblem(code).isEmpty(); }

QString DbCodeProblem(const QString& code) {
    if (code.isEmpty()) return QStringLiteral("帐套编号不能为空");
    for (QChar ch : code)
        if (!ch.isLetterOrNumber() && ch != u'_') return QStringLiteral("帐套编号只能由字母、数字和下划线组成");
    // A server database name holds 63 bytes.
    if (code.toUtf8().size() > 63) return QStringLiteral("帐套编号太长，最多63个字节（一个汉字占3个字节）");
    return QString();
}

long EndDbSessions(clsDbAdo& server, const QString& database) {
    const RecordsetPtr rs = server.OpenRsParams(
        QStringLiteral("Select pg_terminate_backend(pid) From pg_stat_activity Where datname=? And pid<>pg_backend_pid()"),
        {database});
    return rs ? rs->RecordCount() : 0;
}

QStringList BackupLeftoverFolders() {
    QStringList folders{DataFolder(), DftPathBackup, JoinPath(DftPathWork, QStringLiteral("Data")), DftPathWork,
                        QFileInfo(DefaultAccountFile()).absolutePath()};
    if (DBType == 0 && !DBSource.trimmed().isEmpty()) folders << QFileInfo(DBSource).absolutePath();
    folders.removeDuplicates();
    return folders;
}

void RemoveBackupLeftovers(const QStringList& folders) {
    static const QRegularExpression leftover(QStringLiteral(R"(^(.+\.(?:bak|rst)[0-9a-f]+~)(-journal|-wal|-shm)?$)"));
    for (const QString& folder : folders) {
        if (folder.trimmed().isEmpty()) continue;
        const QDir dir(folder);
        // Name filters would compile a pattern each per folder at every start: the names are sifted here.
        QStringList names;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden); it.hasNext();) {
            it.next();
            const QString name = it.fileName();
            if (name.endsWith(QLatin1Char('~')) || name.contains(QLatin1String("~-"))) names << name;
        }
        names.sort();
        for (const QString& name : std::as_const(names)) {
            const QRegularExpressionMatch m = leftover.match(name);
            if (!m.hasMatch()) continue;
            const QString work = dir.filePath(m.captured(1));
            if (!m.captured(2).isEmpty() && QFileInfo::exists(work)) continue; // goes with its work file
            // A work file still locked belongs to a backup or restore running now.
            const int fd = ::open(QFile::encodeName(work).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
                if (free) WorkFile::removeWithJournals(work);
                ::close(fd);
            } else {
                QFile::remove(dir.filePath(name)); // a journal whose work file is gone
            }
        }
    }
}

QString DBBackupDatabase(const QString& file, const QString& database, clsDbAdo* conn, bool) {
    if (!conn) return QStringLiteral("没有打开的帐套");
    // Said in the program's words rather than as the engine's "unable to open database file".
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir()) return QStringLiteral("备份文件夹[") + folder + QStringLiteral("]不存在，请重新选择！");
    if (QFileInfo(file).isDir()) return QStringLiteral("[") + file + QStringLiteral("]是文件夹，请输入备份文件名！");
    RemoveBackupLeftovers({folder});
    WorkFile work(file, "bak");
    const QString& tmp = work.path();
    QString err;
    if (conn->DBType == 0) {
        err = liteCopy(conn->DBSource, tmp, true);
    } else {
        const PgLogin login = loginOf(conn->DBSource, conn->DBUser, conn->DBPwd);
        err = runPgTool(QStringLiteral("pg_dump"),
                        {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--file=") + tmp},
                        login, database);
    }
    // Only a complete backup replaces a file of the same name.
    if (err.isEmpty()) {
        if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(file).constData()) == 0) work.keep();
        else err = QStringLiteral("无法写入备份文件 ") + file;
    }
    if (!err.isEmpty()) WriteErrLog(kBackupModule, QStringLiteral("DBBackupDatabase"), err, QString());
    return err;
}

QString DBRestoreDatabase(const QString& file, const QString& database, const QString&, long, bool replace) {
    const PgLogin login = loginOf(DBSource, DBUser, DBPwd);
    QString err;
    const auto fail = [&](const QString& text) {
        WriteErrLog(kBackupModule, QStringLiteral("DBRestoreDatabase"), database, text);
        return text;
    };
    if (!IsValidDbCode(database)) return fail(QStringLiteral("数据库名称不合法: ") + database);
    if (!QFileInfo(file).isFile()) return fail(QStringLiteral("备份文件不存在: ") + file);
    auto admin = serverAdmin(login, &err);
    if (!admin) return fail(err);
    if (!replace && admin->IsExistDB(database)) return QStringLiteral("数据库已经存在!");

    // Databases an earlier restore of this one left when it was killed, and nobody uses.
    if (const RecordsetPtr left = admin->OpenRsParams(
            QStringLiteral("Select datname From pg_database d Where datname ~ ? And Not Exists "
                           "(Select 1 From pg_stat_activity a Where a.datname = d.datname)"),
            {QStringLiteral("^") + database.left(40).toLower() + QStringLiteral("~(rst|old)[0-9a-f]+$")}))
        for (; !left->Eof(); left->MoveNext()) admin->ExecSQL(QStringLiteral("Drop Database ") + quoted(left->Fields(0).toString()));
    // "~" is in no account-set code, so these names never stand for an account set.
    const QString tmp = database.left(40) + QStringLiteral("~rst") + QString::number(QRandomGenerator::global()->generate(), 16);
    err = fillFromBackup(*admin, login, file, tmp);
    if (err.isEmpty()) err = swapIn(*admin, tmp, database);
    if (!err.isEmpty()) {
        if (admin->IsExistDB(tmp)) dropDb(*admin, tmp);
        return fail(err);
    }
    return QString();
}

QString RestoreDbFile(const QString& file, const QString& target) {
    QString err = liteCheck(file);
    if (err.isEmpty()) {
        // The backup is copied beside the target first: a failure there touches nothing.
        RemoveBackupLeftovers({QFileInfo(target).absolutePath()});
        WorkFile work(target, "rst");
        const QString& tmp = work.path();
        err = liteCopy(file, tmp, true);
        if (err.isEmpty()) {
            if (!QFileInfo::exists(target)) {
                if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) == 0)
                    work.keep();
                else
                    err = QStringLiteral("无法写入 ") + target;
            } else {
                // One transaction on the target: connections open to it see either the old or the new data.
                err = liteCopy(tmp, target, false);
            }
        }
    }
    if (!err.isEmpty()) WriteErrLog(kBackupModule, QStringLiteral("RestoreDbFile"), file, err);
    return err;
}

bool CompactDB(std::shared_ptr<clsDbAdo>& conn) {
    if (!conn) return false;
    QString err;
    if (conn->DBType == 0) {
        clsDbCompact compact;
        compact.DBType = 0;
        compact.DBSource = conn->DBSource;
        conn->CloseDB();
        if (!compact.CompactFile(compact.DBSource, true)) err = compact.ErrText();
        if (!conn->OpenDB() && err.isEmpty()) err = conn->ErrText();
    } else {
        // The server's shared catalogues belong to its administrator: the account set's own tables are enough.
        conn->ExecSQL(QStringLiteral("Set client_min_messages=error"));
        if (!conn->ExecSQL(QStringLiteral("VACUUM"))) err = conn->ErrText();
        conn->ExecSQL(QStringLiteral("Set client_min_messages=warning"));
    }
    if (!err.isEmpty()) {
        WriteErrLog(kBackupModule, QStringLiteral("CompactDB"), conn->DBSource, err);
        MsgBox(QStringLiteral("压缩数据库失败！") + QStringLiteral("\r\r") + err, vbExclamation);
        return false;
    }
    MsgBox(QStringLiteral("已经成功压缩数据库了！"), vbInformation);
    return true;
}
