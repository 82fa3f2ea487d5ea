#include "app/Installation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include "platform/os/App.h"
#include "util/Clock.h"

namespace Install {

const std::vector<DataFile>& DataFiles() {
    static const std::vector<DataFile> files{
        {QStringLiteral("wqcfg.sys"), QStringLiteral("sys"), QStringLiteral("*"), true},
        {QStringLiteral("wqLan.sys"), QStringLiteral("lan"), QStringLiteral("*"), true},
        {QStringLiteral("tmpwq.sys"), QStringLiteral("acct"), QStringLiteral("*"), true},
        {QStringLiteral("dbmng.sys"), QStringLiteral("mng"), QStringLiteral("*"), true},
        // Named by SoftParm.DftCfgFile: the layout tables, empty until a product update fills them.
        {QStringLiteral("wqCfgInit.sys"), QStringLiteral("sys"), QStringLiteral("*"), false},
        // Named by SoftParm.DftDBMtlFile: the goods catalogue a new account set starts with.
        {QStringLiteral("wqMtl.mtl"), QStringLiteral("acct"), QStringLiteral("*-goods"), true},
    };
    return files;
}

const std::vector<ServerScript>& ServerScripts() {
    static const std::vector<ServerScript> scripts{
        {QStringLiteral("tmpwq.pg.sql"), QStringLiteral("acct")},
        {QStringLiteral("dbmng.pg.sql"), QStringLiteral("mng")},
    };
    return scripts;
}

namespace {

QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool WriteText(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(text.toUtf8()) >= 0;
}

QStringList FolderFiles(const QString& folder, const QString& pattern, const QString& ext) {
    QStringList out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({pattern + ext}, QDir::Files, QDir::Name)) out << dir.filePath(name);
    return out;
}

// Statements end with ";" at the end of a line; quotes are tracked so a value may hold one.
QStringList SplitStatements(const QString& text) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (!quoted && ch == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
            while (i < text.size() && text[i] != u'\n') ++i; // comments never reach the engine
            cur += u'\n';
            continue;
        }
        cur += ch;
        if (ch == u'\'') quoted = !quoted;
        else if (ch == u';' && !quoted) {
            const QString s = cur.trimmed();
            if (s.size() > 1) out << s;
            cur.clear();
        }
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

// [Name] outside quotes: SQLite reads brackets itself; PostgreSQL needs the folded name quoted.
QString MapBrackets(const QString& sql, Engine engine) {
    if (engine == Engine::SQLite) return sql;
    QString out;
    out.reserve(sql.size());
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (ch == u'\'') quoted = !quoted;
        if (!quoted && ch == u'[') {
            const qsizetype end = sql.indexOf(u']', i);
            if (end > i) {
                out += u'"' + sql.mid(i + 1, end - i - 1).toLower() + u'"';
                i = end;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

struct TypeRule {
    QRegularExpression re;
    QString sqlite;
    QString pg;
};

const std::vector<TypeRule>& TypeRules() {
    static const std::vector<TypeRule> rules{
        {QRegularExpression(QStringLiteral("\\bCOUNTER\\b")), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
         QStringLiteral("serial PRIMARY KEY")},
        {QRegularExpression(QStringLiteral("\\bLONG\\b")), QStringLiteral("INTEGER"), QStringLiteral("integer")},
        {QRegularExpression(QStringLiteral("\\b(INT|BYTE)\\b")), QStringLiteral("INTEGER"), QStringLiteral("smallint")},
        {QRegularExpression(QStringLiteral("\\b(DOUBLE|SINGLE)\\b")), QStringLiteral("REAL"),
         QStringLiteral("double precision")},
        {QRegularExpression(QStringLiteral("\\bCURRENCY\\b")), QStringLiteral("NUMERIC"), QStringLiteral("numeric(19,4)")},
        {QRegularExpression(QStringLiteral("\\bTEXT\\(\\d+\\)")), QStringLiteral("TEXT COLLATE NOCASE"),
         QStringLiteral("citext")},
        {QRegularExpression(QStringLiteral("\\bMEMO\\b")), QStringLiteral("TEXT COLLATE NOCASE"), QStringLiteral("citext")},
        {QRegularExpression(QStringLiteral("\\bDATETIME\\b")), QStringLiteral("DATETIME"), QStringLiteral("timestamp")},
        {QRegularExpression(QStringLiteral("\\bBIT\\b")), QStringLiteral("INTEGER"), QStringLiteral("smallint")},
        {QRegularExpression(QStringLiteral("\\bBLOB\\b")), QStringLiteral("BLOB"), QStringLiteral("bytea")},
        {QRegularExpression(QStringLiteral("\\bDEFAULT NOW\\b")), QStringLiteral("DEFAULT (datetime('now','localtime'))"),
         QStringLiteral("DEFAULT LOCALTIMESTAMP(0)")},
    };
    return rules;
}

const QRegularExpression& CreateRe() {
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+(TABLE|VIEW)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// PostgreSQL numbers serial columns from its own sequence: after rows with given IDs it must go past them.
QStringList CounterColumns(const QString& statement) {
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s+COUNTER\\b"),
                                       QRegularExpression::MultilineOption);
    QStringList cols;
    for (auto it = re.globalMatch(statement); it.hasNext();) cols << it.next().captured(1);
    return cols;
}

bool CopyFileOver(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to) && QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                                                              QFile::ReadGroup | QFile::ReadOther);
}

bool CopyFolder(const QString& from, const QString& to, QString* err) {
    const QDir src(from);
    if (!src.exists()) return true;
    if (!QDir().mkpath(to)) {
        if (err) *err = QStringLiteral("cannot create ") + to;
        return false;
    }
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir()) {
            if (!CopyFolder(fi.filePath(), target, err)) return false;
        } else if (!CopyFileOver(fi.filePath(), target)) {
            if (err) *err = QStringLiteral("cannot copy ") + fi.filePath();
            return false;
        }
    }
    return true;
}

// The contact values stand for the maker; a user or reseller edits them in the file.
QString SysInfoIni() {
    return QStringLiteral("[SysInfo]\n"
                          "TelePhone=0571-88886666\n"
                          "Mobile=13800000000\n"
                          "QQ=\n"
                          "Email=support@lanxu.example\n"
                          "URL=https://www.lanxu.example\n"
                          "URLAdv=https://www.lanxu.example/notice\n"
                          "RunInfo=0\n"
                          "ShowDebug=0\n"
                          "FirstRun=0\n"
                          "HTProjName=0\n"
                          "AnitCodeMode=0\n"
                          "ExternExe1=\n"
                          "ExternExe2=\n"
                          "ExternExe3=\n"
                          "ExternExe4=\n"
                          "ExternExe5=\n"
                          "LanMul=0\n"
                          "LanDebug=0\n"
                          "LanKind=0\n"
                          "\n"
                          "[DBSet]\n"
                          "DBSource=127.0.0.1\n"
                          "DBType=0\n"
                          "DBUser=\n"
                          "DBPwd=\n"
                          "DBProj=\n"
                          "\n"
                          "[Color]\n"
                          "ForeColor=0\n"
                          "BackColor=16777215\n");
}

struct SqliteDb {
    sqlite3* db = nullptr;
    ~SqliteDb() { sqlite3_close(db); }
    QString Error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

// Lists the default account set in the manager database, at its path in this installation.
bool ListDefaultAccount(const QString& mngPath, const QString& accountPath, QString* err) {
    SqliteDb m;
    if (sqlite3_open_v2(mngPath.toUtf8().constData(), &m.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        if (err) *err = m.Error();
        return false;
    }
    const QByteArray name = DefaultAccountName().toUtf8();
    const QByteArray source = QDir::cleanPath(accountPath).toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* update = "UPDATE DBList SET DBSource=?1 WHERE DBName=?2";
    bool ok = sqlite3_prepare_v2(m.db, update, -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(st, 1, source.constData(), int(source.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    if (ok && sqlite3_changes(m.db) == 0) {
        const char* insert =
            "INSERT INTO DBList (DBName, ChineseName, DBSource, CreateTime, IsDft) VALUES (?1, ?2, ?3, ?4, 1)";
        const QByteArray caption = QStringLiteral("默认帐套").toUtf8();
        const QByteArray created = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        ok = sqlite3_prepare_v2(m.db, insert, -1, &st, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, caption.constData(), int(caption.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, source.constData(), int(source.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, created.constData(), int(created.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        sqlite3_finalize(st);
    }
    if (!ok && err) *err = m.Error();
    return ok;
}

} // namespace

QString SchemaToSql(const QString& neutral, Engine engine) {
    QStringList out;
    for (const QString& statement : SplitStatements(neutral)) {
        QString s = statement;
        if (s.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) {
            for (const TypeRule& rule : TypeRules())
                s.replace(rule.re, engine == Engine::SQLite ? rule.sqlite : rule.pg);
        }
        out << MapBrackets(s, engine);
    }
    return out.join(QStringLiteral("\n\n")) + (out.isEmpty() ? QString() : QStringLiteral("\n"));
}

QString DatabaseSql(const QString& folder, Engine engine, const QString& filePattern, bool rows) {
    QString sql;
    if (engine == Engine::PostgreSQL) sql += QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext;\n\n");
    QStringList sequences;
    for (const QString& file : FolderFiles(folder, filePattern, QStringLiteral(".schema"))) {
        const QString text = ReadText(file);
        sql += QStringLiteral("-- ") + QFileInfo(file).fileName() + u'\n' + SchemaToSql(text, engine) + u'\n';
        if (engine != Engine::PostgreSQL) continue;
        for (const QString& statement : SplitStatements(text)) {
            const auto m = CreateRe().match(statement);
            if (!m.hasMatch() || m.captured(1).compare(QLatin1String("TABLE"), Qt::CaseInsensitive) != 0) continue;
            const QString table = m.captured(2).toLower();
            for (const QString& col : CounterColumns(statement)) {
                const QString c = col.toLower();
                sequences << QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                            "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false);")
                                 .arg(table, c);
            }
        }
    }
    if (rows) {
        for (const QString& file : FolderFiles(folder, filePattern, QStringLiteral(".rows.sql")))
            sql += QStringLiteral("-- ") + QFileInfo(file).fileName() + u'\n' +
                   MapBrackets(ReadText(file), engine) + u'\n';
    }
    if (!sequences.isEmpty()) sql += sequences.join(u'\n') + u'\n';
    return sql;
}

QStringList SchemaObjects(const QString& folder, const QString& filePattern) {
    QStringList names;
    for (const QString& file : FolderFiles(folder, filePattern, QStringLiteral(".schema")))
        for (const QString& statement : SplitStatements(ReadText(file))) {
            const auto m = CreateRe().match(statement);
            if (m.hasMatch()) names << m.captured(2);
        }
    return names;
}

bool BuildSqliteFile(const QString& path, const QString& sql, QString* err) {
    QFile::remove(path);
    SqliteDb f;
    if (sqlite3_open(path.toUtf8().constData(), &f.db) != SQLITE_OK) {
        if (err) *err = path + QStringLiteral(": ") + f.Error();
        return false;
    }
    char* msg = nullptr;
    const QByteArray script = QByteArrayLiteral("BEGIN;\n") + sql.toUtf8() + QByteArrayLiteral("\nCOMMIT;\n");
    if (sqlite3_exec(f.db, script.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        if (err) *err = path + QStringLiteral(": ") + QString::fromUtf8(msg ? msg : "");
        sqlite3_free(msg);
        sqlite3_close(f.db);
        f.db = nullptr;
        QFile::remove(path);
        return false;
    }
    return true;
}

bool Generate(const QString& dataDir, const QString& outDir, QString* err) {
    const QDir data(dataDir);
    const QString dataOut = QDir(outDir).filePath(QStringLiteral("Data"));
    if (!QDir().mkpath(dataOut)) {
        if (err) *err = QStringLiteral("cannot create ") + dataOut;
        return false;
    }
    for (const DataFile& f : DataFiles()) {
        const QString sql = DatabaseSql(data.filePath(f.folder), Engine::SQLite, f.filePattern, f.rows);
        if (!BuildSqliteFile(QDir(dataOut).filePath(f.name), sql, err)) return false;
    }
    for (const ServerScript& s : ServerScripts()) {
        const QString path = QDir(dataOut).filePath(s.name);
        if (!WriteText(path, DatabaseSql(data.filePath(s.folder), Engine::PostgreSQL))) {
            if (err) *err = QStringLiteral("cannot write ") + path;
            return false;
        }
    }
    return CopyFolder(data.filePath(QStringLiteral("skins")), QDir(outDir).filePath(QStringLiteral("Skin")), err) &&
           CopyFolder(data.filePath(QStringLiteral("reports")), QDir(outDir).filePath(QStringLiteral("Report")), err);
}

QString StageDir() {
    const QByteArray env = qgetenv("LANXU_STAGE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../stage"));
}

QString DefaultAccountName() { return App::EXEName() + QStringLiteral("Data"); }

bool LayOut(const QString& dir, const QString& stageDir, bool keep, QString* err) {
    const QDir home(dir);
    const QDir stageData(QDir(stageDir).filePath(QStringLiteral("Data")));
    if (!stageData.exists(QStringLiteral("wqcfg.sys"))) {
        if (err) *err = QStringLiteral("no generated data folder in ") + stageDir;
        return false;
    }
    for (const char* sub : {"Data", "Skin", "Report", "Log"})
        if (!home.mkpath(QLatin1String(sub))) {
            if (err) *err = QStringLiteral("cannot create ") + home.filePath(QLatin1String(sub));
            return false;
        }
    const QDir data(home.filePath(QStringLiteral("Data")));

    // The product's own files are replaced; the manager database holds the user's list of account sets.
    for (const QString& name : stageData.entryList(QDir::Files)) {
        if (keep && name == QLatin1String("dbmng.sys") && data.exists(name)) continue;
        if (!CopyFileOver(stageData.filePath(name), data.filePath(name))) {
            if (err) *err = QStringLiteral("cannot copy ") + name + QStringLiteral(" into ") + data.path();
            return false;
        }
    }
    if (!CopyFolder(QDir(stageDir).filePath(QStringLiteral("Skin")), home.filePath(QStringLiteral("Skin")), err) ||
        !CopyFolder(QDir(stageDir).filePath(QStringLiteral("Report")), home.filePath(QStringLiteral("Report")), err))
        return false;

    const QString account = data.filePath(DefaultAccountName() + QStringLiteral(".sys"));
    if (!(keep && QFile::exists(account)) && !CopyFileOver(data.filePath(QStringLiteral("tmpwq.sys")), account)) {
        if (err) *err = QStringLiteral("cannot create ") + account;
        return false;
    }
    if (!ListDefaultAccount(data.filePath(QStringLiteral("dbmng.sys")), account, err)) return false;

    const struct {
        const char* name;
        QString text;
    } inis[] = {{"SysInfo.ini", SysInfoIni()}, {"Config.ini", QString()}, {"web.ini", QString()}};
    for (const auto& ini : inis) {
        const QString path = home.filePath(QLatin1String(ini.name));
        if (keep && QFile::exists(path)) continue;
        if (!WriteText(path, ini.text)) {
            if (err) *err = QStringLiteral("cannot write ") + path;
            return false;
        }
    }
    return true;
}

} // namespace Install
