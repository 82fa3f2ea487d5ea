#include "app/Installation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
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

// The schema and row texts of the chosen files of one data/ folder, each group in name order.
struct FolderTexts {
    QString schema;
    QString rows;
};

FolderTexts ReadFolder(const QString& folder, const QString& pattern, bool rows) {
    FolderTexts t;
    for (const QString& file : FolderFiles(folder, pattern, QStringLiteral(".schema"))) t.schema += ReadText(file) + u'\n';
    if (rows)
        for (const QString& file : FolderFiles(folder, pattern, QStringLiteral(".rows.sql"))) t.rows += ReadText(file) + u'\n';
    return t;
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

// Lists the default account set in the manager database, at its path in this installation.
bool ListDefaultAccount(const QString& mngPath, const QString& accountPath, QString* err) {
    clsDbAdo m;
    m.DBType = 0;
    m.DBSource = mngPath;
    if (!m.OpenDB()) {
        if (err) *err = mngPath + QStringLiteral(": ") + m.ErrText();
        return false;
    }
    const QString name = SqlQuote(DefaultAccountName());
    const QString source = SqlQuote(QDir::cleanPath(accountPath));
    const RecordsetPtr rs = m.OpenRs(QStringLiteral("Select * From DBList Where DBName=") + name);
    bool ok = rs != nullptr;
    if (ok && rs->RecordCount() > 0)
        ok = m.ExecSQL(QStringLiteral("Update DBList Set DBSource=") + source + QStringLiteral(" Where DBName=") + name);
    else if (ok)
        ok = m.ExecSQL(QStringLiteral("Insert Into DBList (DBName, ChineseName, DBSource, CreateTime, IsDft) Values (") +
                       name + QStringLiteral(", '默认帐套', ") + source + QStringLiteral(", ") +
                       SqlQuote(Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) + QStringLiteral(", 1)"));
    if (!ok && err) *err = mngPath + QStringLiteral(": ") + m.ErrText();
    m.CloseDB();
    return ok;
}

} // namespace

QString ServerSql(const QString& folder, QString* err) {
    const FolderTexts t = ReadFolder(folder, QStringLiteral("*"), true);
    Schema schema;
    if (!ParseSchema(t.schema, &schema, err)) return {};
    QStringList sql{QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")};
    sql += SchemaDdl(schema, 1);
    QString script = sql.join(QStringLiteral(";\n")) + QStringLiteral(";\n\n") + t.rows + u'\n';
    // Serial columns count from their own sequence: it must go past the IDs the rows gave.
    for (const SchemaTable& table : schema.Tables)
        for (const SchemaColumn& col : table.Columns)
            if (col.Type == QLatin1String("COUNTER"))
                script += QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                         "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false);\n")
                              .arg(table.Name.toLower(), col.Name.toLower());
    return script;
}

QStringList SchemaObjects(const QString& folder, const QString& filePattern) {
    Schema schema;
    QString err;
    ParseSchema(ReadFolder(folder, filePattern, false).schema, &schema, &err);
    QStringList names;
    for (const SchemaTable& t : schema.Tables) names << t.Name;
    for (const SchemaView& v : schema.Views) names << v.Name;
    return names;
}

bool BuildSqliteFile(const QString& path, const QString& folder, const QString& filePattern, bool rows, QString* err) {
    QFile::remove(path);
    clsDbAdo db;
    db.DBType = 0;
    db.DBSource = path;
    const FolderTexts t = ReadFolder(folder, filePattern, rows);
    QString e;
    const bool ok = db.CreateDB() ? ApplySchemaText(db, t.schema, t.rows, &e) : (e = db.ErrText(), false);
    db.CloseDB();
    if (!ok) {
        if (err) *err = path + QStringLiteral(": ") + e;
        QFile::remove(path);
    }
    return ok;
}

bool Generate(const QString& dataDir, const QString& outDir, QString* err) {
    const QDir data(dataDir);
    const QString dataOut = QDir(outDir).filePath(QStringLiteral("Data"));
    if (!QDir().mkpath(dataOut)) {
        if (err) *err = QStringLiteral("cannot create ") + dataOut;
        return false;
    }
    for (const DataFile& f : DataFiles())
        if (!BuildSqliteFile(QDir(dataOut).filePath(f.name), data.filePath(f.folder), f.filePattern, f.rows, err))
            return false;
    for (const ServerScript& s : ServerScripts()) {
        const QString path = QDir(dataOut).filePath(s.name);
        const QString sql = ServerSql(data.filePath(s.folder), err);
        if (sql.isEmpty()) return false;
        if (!WriteText(path, sql)) {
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
