#include "support/FixtureCache.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>

#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"

namespace {

QString CacheDir() {
    const QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../test-cache"));
    QDir().mkpath(dir);
    return dir;
}

// What a copy is made from: the schema folder's files and the build of this test program (which holds
// the code that applies them).
QString SchemaKey(const QString& folder, QString* err) {
    static QHash<QString, QString> keys;
    if (const auto it = keys.constFind(folder); it != keys.constEnd()) return *it;
    QCryptographicHash h(QCryptographicHash::Sha1);
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    h.addData(exe.absoluteFilePath().toUtf8());
    h.addData(QByteArray::number(exe.lastModified().toMSecsSinceEpoch()) + ':' + QByteArray::number(exe.size()));
    const QDir dir(folder);
    if (!dir.exists()) {
        *err = QStringLiteral("no folder ") + folder;
        return {};
    }
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            *err = QStringLiteral("cannot read ") + f.fileName();
            return {};
        }
        h.addData(name.toUtf8() + '\0');
        h.addData(f.readAll());
        h.addData(QByteArrayView("\0", 1));
    }
    return keys[folder] = QString::fromLatin1(h.result().toHex().left(16));
}

// The part of a cached thing's name that stays the same across rebuilds of this program: what it is made
// from and which program (by its path, so two build folders on one server never meet). Copies under the
// same stem but another key were made by an earlier build and are removed when a new one is made.
QString CacheStem(const QString& folder) {
    const QByteArray exe = QCoreApplication::applicationFilePath().toUtf8();
    return QStringLiteral("%1_%2_").arg(QString::fromLatin1(QCryptographicHash::hash(exe, QCryptographicHash::Sha1).toHex().left(8)),
                                       QFileInfo(folder).fileName().toLower());
}

// A lock over the making of one cached thing, held until the object ends. A lock left by a process that
// died is taken over; a long build never is.
class MakeLock {
public:
    explicit MakeLock(const QString& path) : lock_(path) {
        lock_.setStaleLockTime(0);
        lock_.lock();
    }

private:
    QLockFile lock_;
};

// The SQLite file made once from folder.
QString CachedSchemaFile(const QString& folder, QString* err) {
    const QString key = SchemaKey(folder, err);
    if (key.isEmpty()) return {};
    const QString stem = QStringLiteral("schema_") + CacheStem(folder);
    const QDir cache(CacheDir());
    const QString path = cache.filePath(stem + key + QStringLiteral(".sys"));
    if (QFileInfo::exists(path)) return path;
    MakeLock lock(path + QStringLiteral(".lock"));
    if (QFileInfo::exists(path)) return path;
    // Made aside and renamed, so that no test ever copies a half-made file.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    clsDbAdo made;
    made.DBType = 0;
    made.DBSource = part;
    if (!made.CreateDB() || !ApplySchemaFolder(made, folder, err)) {
        if (err->isEmpty()) *err = made.ErrText();
        made.CloseDB();
        QFile::remove(part);
        return {};
    }
    made.CloseDB();
    if (!QFile::rename(part, path)) {
        *err = QStringLiteral("cannot write ") + path;
        return {};
    }
    for (const QString& old : cache.entryList({stem + QStringLiteral("*.sys")}, QDir::Files))
        if (cache.filePath(old) != path) QFile::remove(cache.filePath(old));
    return path;
}

std::unique_ptr<clsDbAdo> ServerAdmin(const clsDbAdo& like, QString* err) {
    auto admin = std::make_unique<clsDbAdo>();
    admin->DBType = 1;
    admin->DBSource = like.DBSource;
    admin->DBUser = like.DBUser;
    admin->DBPwd = like.DBPwd;
    admin->DBName = QStringLiteral("master");
    if (!admin->OpenDB()) {
        *err = admin->ErrText();
        return nullptr;
    }
    return admin;
}

bool ServerHasDB(clsDbAdo& admin, const QString& name) {
    const RecordsetPtr rs = admin.OpenRsParams(QStringLiteral("Select Count(*) From pg_database Where datname = ?"), {name});
    return rs && !rs->Eof() && rs->Fields(0).toLongLong() > 0;
}

// The server database made once from folder, to be cloned. Nothing stays connected to it: PostgreSQL
// clones a database only while no session uses it.
QString CachedSchemaTemplate(clsDbAdo& admin, const clsDbAdo& like, const QString& folder, QString* err) {
    const QString key = SchemaKey(folder, err);
    if (key.isEmpty()) return {};
    const QString stem = QStringLiteral("lanxu_tpl_") + CacheStem(folder);
    const QString name = stem + key;
    if (ServerHasDB(admin, name)) return name;
    MakeLock lock(CacheDir() + QStringLiteral("/") + name + QStringLiteral(".lock"));
    if (ServerHasDB(admin, name)) return name;
    // Made under another name and renamed, so that no test ever clones a half-made database.
    const QString part = name + QStringLiteral("_part");
    admin.ExecSQL(QStringLiteral("Drop Database If Exists [%1] WITH (FORCE)").arg(part));
    clsDbAdo made;
    made.DBType = 1;
    made.DBSource = like.DBSource;
    made.DBUser = like.DBUser;
    made.DBPwd = like.DBPwd;
    made.DBName = part;
    if (!made.CreateDB() || !ApplySchemaFolder(made, folder, err)) {
        if (err->isEmpty()) *err = made.ErrText();
        made.CloseDB();
        admin.ExecSQL(QStringLiteral("Drop Database If Exists [%1] WITH (FORCE)").arg(part));
        return {};
    }
    made.CloseDB();
    if (!admin.ExecSQL(QStringLiteral("Alter Database [%1] Rename To [%2]").arg(part, name))) {
        *err = admin.ErrText();
        return {};
    }
    const RecordsetPtr old = admin.OpenRsParams(
        QStringLiteral("Select datname From pg_database Where datname Like ? And datname <> ? And datname Not Like ?"),
        {stem + u'%', name, u'%' + QStringLiteral("_part")});
    QStringList stale;
    for (; old && !old->Eof(); old->MoveNext()) stale << old->Fields(0).toString();
    for (const QString& db : stale) admin.ExecSQL(QStringLiteral("Drop Database If Exists [%1]").arg(db));
    return name;
}

} // namespace

bool CreateDBFromSchema(clsDbAdo& db, const QString& folder, QString* err) {
    err->clear();
    if (db.DBType == 1) {
        const auto admin = ServerAdmin(db, err);
        if (!admin) return false;
        const QString source = CachedSchemaTemplate(*admin, db, folder, err);
        if (source.isEmpty()) return false;
        // Copying the template's files takes well under half the time of writing each block to the log
        // (the default since server 15, which an older server does not know).
        if (!admin->ExecSQL(QStringLiteral("Create Database [%1] Template [%2] Strategy File_Copy").arg(db.DBName, source)) &&
            !admin->ExecSQL(QStringLiteral("Create Database [%1] Template [%2]").arg(db.DBName, source))) {
            *err = admin->ErrText();
            return false;
        }
    } else {
        const QString source = CachedSchemaFile(folder, err);
        if (source.isEmpty()) return false;
        if (db.DBSource.isEmpty() || QFileInfo::exists(db.DBSource)) {
            *err = QStringLiteral("file exists already: ") + db.DBSource;
            return false;
        }
        if (!QFile::copy(source, db.DBSource)) {
            *err = QStringLiteral("cannot copy ") + source + QStringLiteral(" to ") + db.DBSource;
            return false;
        }
        QFile::setPermissions(db.DBSource, QFile::permissions(db.DBSource) | QFile::WriteOwner);
    }
    if (!db.OpenDB()) {
        *err = db.ErrText();
        return false;
    }
    return true;
}
