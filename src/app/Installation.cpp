#include "app/Installation.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QHash>
#include <QSet>
#include <QVariant>

#include <sqlite3.h>

#include <memory>

#include "platform/db/SchemaDdl.h"
#include "platform/db/LiteWait.h"
#include "platform/db/clsDbAdo.h"
#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "util/App.h"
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
        // The template of layout style files: the six layout tables, empty.
        {QStringLiteral("style.grd"), QStringLiteral("sys"), QStringLiteral("07-grid;21-layouts"), false},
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
    QStringList filters;
    for (const QString& p : pattern.split(u';')) filters << p + ext;
    for (const QString& name : dir.entryList(filters, QDir::Files, QDir::Name)) out << dir.filePath(name);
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

// A file's git blob name: what the list of earlier shipped templates records.
QByteArray blobHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(QByteArray("blob ") + QByteArray::number(bytes.size()) + '\0');
    h.addData(bytes);
    return h.result().toHex();
}

// "path<TAB>hash" lines; # starts a comment.
void readShippedList(const QString& path, QSet<QString>& into) {
    for (const QString& line : ReadText(path).split(u'\n')) {
        const QString l = line.trimmed();
        if (!l.isEmpty() && !l.startsWith(u'#')) into.insert(l);
    }
}

void reportFiles(const QDir& root, const QString& rel, QStringList& out) {
    const QDir dir(root.filePath(rel));
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = rel.isEmpty() ? fi.fileName() : rel + u'/' + fi.fileName();
        if (fi.isDir()) reportFiles(root, name, out);
        else out << name;
    }
}

// Report templates are the users' to change: a missing one comes, and one the user never changed (it is
// a version an earlier installation shipped) becomes the new one; a changed one stays. What was shipped
// is recorded for the next installation.
bool layOutReports(const QString& stageDir, const QDir& home, QString* err) {
    const QDir from(QDir(stageDir).filePath(QStringLiteral("Report")));
    const QDir to(home.filePath(QStringLiteral("Report")));
    if (!from.exists()) return true;
    const QString record = home.filePath(QStringLiteral("Data/ReportShipped.txt"));
    QSet<QString> known;
    readShippedList(QDir(stageDir).filePath(QStringLiteral("reports-earlier.txt")), known);
    readShippedList(record, known);
    QStringList files, shipped;
    reportFiles(from, QString(), files);
    for (const QString& rel : files) {
        const QString target = to.filePath(rel);
        const QByteArray now = blobHash(from.filePath(rel));
        shipped << rel + u'\t' + QString::fromLatin1(now);
        if (QFileInfo::exists(target)) {
            const QByteArray installed = blobHash(target);
            if (installed == now || !known.contains(rel + u'\t' + QString::fromLatin1(installed))) continue;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !CopyFileOver(from.filePath(rel), target)) {
            if (err) *err = QStringLiteral("cannot copy ") + from.filePath(rel);
            return false;
        }
    }
    if (!WriteText(record, shipped.join(u'\n') + u'\n')) {
        if (err) *err = QStringLiteral("cannot write ") + record;
        return false;
    }
    return true;
}

bool copyListed(const QString& from, const QString& to, QString* err) {
    if (!QFileInfo::exists(from)) return true;
    if (CopyFileOver(from, to)) return true;
    if (err) *err = QStringLiteral("cannot copy ") + from;
    return false;
}

} // namespace

// The contact values stand for the maker; a user or reseller edits them in the file.
QString DefaultSysInfoIni() {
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

namespace {

// ---- the user's system database kept across installations ----

// A plain SQLite handle for the row merge: values travel as they are stored.
class Lite {
public:
    Lite(const QString& path, bool write) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            fail();
        else
            WaitOnLocks(db_);
    }
    ~Lite() { sqlite3_close_v2(db_); }
    Lite(const Lite&) = delete;
    Lite& operator=(const Lite&) = delete;
    bool Ok() const { return err_.isEmpty(); }
    QString Error() const { return err_; }

    bool Exec(const QString& sql, const QVariantList& binds = {}) {
        sqlite3_stmt* st = prepare(sql, binds);
        if (!st) return false;
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) return fail(sql);
        return true;
    }
    // Rows of a query; *cols gets the column names.
    QList<QVariantList> Rows(const QString& sql, QStringList* cols = nullptr, const QVariantList& binds = {}) {
        QList<QVariantList> out;
        sqlite3_stmt* st = prepare(sql, binds);
        if (!st) return out;
        const int n = sqlite3_column_count(st);
        if (cols) {
            cols->clear();
            for (int i = 0; i < n; ++i) *cols << QString::fromUtf8(sqlite3_column_name(st, i));
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: row << QVariant(); break;
                case SQLITE_INTEGER: row << QVariant(qlonglong(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, i)); break;
                case SQLITE_BLOB:
                    row << QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
                    break;
                default: row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
                }
            }
            out << row;
        }
        if (rc != SQLITE_DONE) fail(sql);
        sqlite3_finalize(st);
        return out;
    }
    QStringList Column(const QString& sql) {
        QStringList out;
        for (const QVariantList& r : Rows(sql)) out << r.value(0).toString();
        return out;
    }

private:
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& binds) {
        sqlite3_stmt* st = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            fail(sql);
            return nullptr;
        }
        for (int i = 0; i < binds.size(); ++i) {
            const QVariant& v = binds[i];
            if (v.isNull()) sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, i + 1, v.toDouble());
            else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray b = v.toByteArray();
                sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        return st;
    }
    bool fail(const QString& sql = QString()) {
        err_ = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory") + (sql.isEmpty() ? QString() : QStringLiteral(": ") + sql);
        return false;
    }
    sqlite3* db_ = nullptr;
    QString err_;
};

// The identity of a row across versions of the system database. Detail rows of layouts are numbered
// anew by every merge, so they are known by their layout and their key; every other table by its key.
QStringList rowKey(Lite& db, const QString& table) {
    static const QHash<QString, QStringList> natural{
        {QStringLiteral("griddisp"), {QStringLiteral("GridType"), QStringLiteral("Key")}},
        {QStringLiteral("orderfield"), {QStringLiteral("ObjID"), QStringLiteral("Code")}},
        {QStringLiteral("dbtblfield"), {QStringLiteral("ObjID"), QStringLiteral("Code")}},
    };
    const auto it = natural.constFind(table.toLower());
    if (it != natural.constEnd()) return *it;
    return db.Column(QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE pk>0 ORDER BY pk").arg(table));
}

QString cellText(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("\x01");
    if (v.typeId() == QMetaType::QByteArray) return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

// The rows of a table by their identity, with the columns named as the product names them.
struct KeyedRows {
    QStringList cols;
    QStringList order;
    QHash<QString, QVariantMap> rows;
};

// Rows sharing a key (field rows of one layout with one Code: a remark line placed again after a line
// was inserted above the first) are all kept with repeats: the second and later get a numbered key of
// their own, which no other version holds, so they stay as the user has them.
KeyedRows readKeyed(Lite& db, const QString& table, const QStringList& key, bool repeats = false) {
    KeyedRows k;
    QStringList cols;
    for (const QVariantList& r : db.Rows(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table), &cols)) {
        QVariantMap m;
        for (int i = 0; i < cols.size(); ++i) m.insert(cols[i].toLower(), r[i]);
        QStringList id;
        for (const QString& c : key) id << cellText(m.value(c.toLower())).toLower();
        QString keyText = id.join(QChar(0x1f));
        if (k.rows.contains(keyText)) {
            if (!repeats) continue;
            int n = 2;
            while (k.rows.contains(keyText + QChar(0x1f) + u'#' + QString::number(n))) ++n;
            keyText += QChar(0x1f) + u'#' + QString::number(n);
        }
        k.order << keyText;
        k.rows.insert(keyText, m);
    }
    k.cols = cols;
    return k;
}

// What the user changes and the product never ships.
bool userOnly(const QString& table) {
    return table.compare(QLatin1String("RegPostion"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("SysInfo"), Qt::CaseInsensitive) == 0;
}

QString insertSql(const QString& table, const QStringList& cols) {
    QStringList names, marks;
    for (const QString& c : cols) {
        names << u'[' + c + u']';
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// Tables, columns, indexes and views of the product that the user's database lacks.
bool addMissingSchema(Lite& user, Lite& product, QString* err) {
    const QSet<QString> have = [&] {
        QSet<QString> s;
        for (const QString& n : user.Column(QStringLiteral("SELECT lower(name) FROM sqlite_master"))) s << n;
        return s;
    }();
    for (const char* type : {"table", "index", "view"})
        for (const QVariantList& r : product.Rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='%1' AND sql IS NOT NULL "
                                                                 "AND name NOT LIKE 'sqlite_%'")
                                                      .arg(QLatin1String(type)))) {
            if (have.contains(r[0].toString().toLower())) continue;
            if (!user.Exec(r[1].toString())) {
                *err = user.Error();
                return false;
            }
        }
    for (const QString& table : product.Column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"))) {
        QSet<QString> cols;
        for (const QString& c : user.Column(QStringLiteral("SELECT lower(name) FROM pragma_table_info('%1')").arg(table))) cols << c;
        for (const QVariantList& c : product.Rows(QStringLiteral("SELECT name, type, [notnull], dflt_value FROM pragma_table_info('%1')").arg(table))) {
            if (cols.contains(c[0].toString().toLower())) continue;
            const QString type = c[1].toString();
            QString def = u'[' + c[0].toString() + QStringLiteral("] ") + type;
            if (type.startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive)) def += QStringLiteral(" COLLATE NOCASE");
            if (!c[3].isNull()) def += QStringLiteral(" DEFAULT ") + c[3].toString();
            if (c[2].toLongLong() != 0 && !c[3].isNull()) def += QStringLiteral(" NOT NULL");
            if (!user.Exec(QStringLiteral("ALTER TABLE [%1] ADD COLUMN %2").arg(table, def))) {
                *err = user.Error();
                return false;
            }
        }
    }
    return true;
}

// The entry layouts (by their key value) the user rearranged since the last installation: fields added
// or removed, or a field's place or span or the layout's lines and columns changed. Designer writes
// count as the user's like any other change.
QHash<const MergedTable*, QSet<QString>> rearrangedLayouts(Lite& user, Lite* base, const QSet<QString>& baseTables) {
    QHash<const MergedTable*, QSet<QString>> out;
    if (!base) return out;
    for (const MergedTable& p : kMergedTables) {
        const QString list = QString::fromLatin1(p.list), detail = QString::fromLatin1(p.detail);
        if (list.compare(QLatin1String("GridList"), Qt::CaseInsensitive) == 0) continue;
        if (!baseTables.contains(list.toLower()) || !baseTables.contains(detail.toLower())) continue;
        QSet<QString>& set = out[&p];
        const QString listKey = QString::fromLatin1(p.listKey).toLower(), tie = QString::fromLatin1(p.keyField).toLower();
        const QStringList lk = rowKey(user, list), dk = rowKey(user, detail);
        const KeyedRows ul = readKeyed(user, list, lk), bl = readKeyed(*base, list, lk);
        for (const QString& k : ul.order) {
            if (!bl.rows.contains(k)) continue;
            for (const char* c : {"rows", "cols"})
                if (cellText(ul.rows[k].value(QLatin1String(c))) != cellText(bl.rows[k].value(QLatin1String(c))))
                    set.insert(cellText(ul.rows[k].value(listKey)));
        }
        const KeyedRows ud = readKeyed(user, detail, dk, true), bd = readKeyed(*base, detail, dk, true);
        for (const QString& k : ud.order) {
            const QVariantMap& u = ud.rows[k];
            if (!bd.rows.contains(k)) {
                set.insert(cellText(u.value(tie)));
                continue;
            }
            for (const char* c : {"row", "col", "rowcount", "colcount"})
                if (cellText(u.value(QLatin1String(c))) != cellText(bd.rows[k].value(QLatin1String(c)))) set.insert(cellText(u.value(tie)));
        }
        for (const QString& k : bd.order)
            if (!ud.rows.contains(k)) set.insert(cellText(bd.rows[k].value(tie)));
    }
    return out;
}

// Three-way: a row the product added comes in, a value the product changed since the last installation
// replaces the user's unless the user changed it too, and whatever the user changed or removed stays.
// Without the last installation's copy the user's rows stand as they are and only new rows come in.
// Rows of ordinary tables go straight into the user's database; changed layouts go into the
// configuration file, which the start-up's metadata merge brings in.
bool mergeRows(Lite& user, Lite& product, Lite* base, Lite& cfg, int* layouts, QString* err) {
    QHash<QString, const MergedTable*> listOf, detailOf;
    for (const MergedTable& p : kMergedTables) {
        listOf.insert(QString::fromLatin1(p.list).toLower(), &p);
        detailOf.insert(QString::fromLatin1(p.detail).toLower(), &p);
    }
    const QSet<QString> baseTables = [&] {
        QSet<QString> s;
        if (base)
            for (const QString& n : base->Column(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='table'"))) s << n;
        return s;
    }();
    // Merged rows of the layout tables, and the layouts (by their key value) that the merge changed.
    QHash<QString, KeyedRows> merged;
    QHash<const MergedTable*, QSet<QString>> changed;
    const QHash<const MergedTable*, QSet<QString>> rearranged = rearrangedLayouts(user, base, baseTables);
    // Where a field stands and how far it reaches: the user's in a rearranged layout.
    static const QSet<QString> placeCols{QStringLiteral("row"), QStringLiteral("col"), QStringLiteral("rowcount"),
                                         QStringLiteral("colcount"), QStringLiteral("rows"), QStringLiteral("cols")};

    for (const QString& table : product.Column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"))) {
        if (userOnly(table)) continue;
        const QStringList key = rowKey(product, table);
        if (key.isEmpty()) continue;
        const QString lower = table.toLower();
        const bool natural = detailOf.contains(lower);
        const KeyedRows prod = readKeyed(product, table, key, natural);
        KeyedRows mine = readKeyed(user, table, key, natural);
        KeyedRows old;
        if (base && baseTables.contains(lower)) old = readKeyed(*base, table, key, natural);
        const MergedTable* pair = listOf.value(lower, detailOf.value(lower, nullptr));
        const QString tieCol = pair ? QString::fromLatin1(listOf.contains(lower) ? pair->listKey : pair->keyField).toLower() : QString();
        const QSet<QString> held = pair ? rearranged.value(pair) : QSet<QString>();

        for (const QString& k : prod.order) {
            const QVariantMap& p = prod.rows[k];
            const bool kept = !held.isEmpty() && held.contains(cellText(p.value(tieCol)));
            QVariantMap target;
            bool isNew = false;
            if (!mine.rows.contains(k)) {
                if (old.rows.contains(k)) continue; // the user removed it
                if (kept && natural) continue;      // no new fields for a layout the user rearranged
                target = p;
                if (natural) target.remove(QStringLiteral("id"));
                isNew = true;
            } else {
                if (!old.rows.contains(k)) continue;
                const QVariantMap& was = old.rows[k];
                target = mine.rows[k];
                bool any = false;
                for (auto it = p.constBegin(); it != p.constEnd(); ++it) {
                    if (natural && it.key() == QLatin1String("id")) continue;
                    if (kept && placeCols.contains(it.key())) continue;
                    const QString now = cellText(it.value());
                    if (now == cellText(was.value(it.key())) || cellText(target.value(it.key())) != cellText(was.value(it.key()))) continue;
                    target.insert(it.key(), it.value());
                    any = true;
                }
                if (!any) continue;
            }
            if (pair) {
                if (isNew) mine.order << k;
                mine.rows.insert(k, target);
                changed[pair].insert(cellText(target.value(tieCol)));
                continue;
            }
            QStringList cols;
            QVariantList values;
            for (const QString& c : prod.cols)
                if (target.contains(c.toLower())) {
                    cols << c;
                    values << target.value(c.toLower());
                }
            bool ok;
            if (isNew) {
                ok = user.Exec(insertSql(table, cols), values);
            } else {
                QStringList sets, where;
                QVariantList binds;
                for (int i = 0; i < cols.size(); ++i) {
                    sets << u'[' + cols[i] + QStringLiteral("]=?");
                    binds << values[i];
                }
                for (const QString& c : key) {
                    where << u'[' + c + QStringLiteral("]=?");
                    binds << mine.rows[k].value(c.toLower());
                }
                ok = user.Exec(QStringLiteral("UPDATE [%1] SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))), binds);
            }
            if (!ok) {
                *err = user.Error();
                return false;
            }
        }
        if (pair) {
            mine.cols = prod.cols;
            merged.insert(lower, mine);
        }
    }

    // Each changed layout whole, as merged, into the configuration file.
    *layouts = 0;
    for (const MergedTable& p : kMergedTables) {
        const QSet<QString> keys = changed.value(&p);
        if (keys.isEmpty()) continue;
        for (const auto& [tableName, tie] : {std::pair{p.list, p.listKey}, std::pair{p.detail, p.keyField}}) {
            const QString table = QString::fromLatin1(tableName);
            const KeyedRows& rows = merged[table.toLower()];
            const QSet<QString> cfgCols = [&] {
                QSet<QString> s;
                for (const QString& c : cfg.Column(QStringLiteral("SELECT lower(name) FROM pragma_table_info('%1')").arg(table))) s << c;
                return s;
            }();
            for (const QString& k : rows.order) {
                const QVariantMap& r = rows.rows[k];
                if (!keys.contains(cellText(r.value(QString::fromLatin1(tie).toLower())))) continue;
                QStringList cols;
                QVariantList values;
                // Detail rows are numbered anew by the merge; here the file numbers them.
                const bool detail = table == QLatin1String(p.detail);
                for (auto it = r.constBegin(); it != r.constEnd(); ++it)
                    if (cfgCols.contains(it.key()) && !(detail && it.key() == QLatin1String("id"))) {
                        cols << it.key();
                        values << it.value();
                    }
                if (!cfg.Exec(insertSql(table, cols), values)) {
                    *err = cfg.Error();
                    return false;
                }
            }
        }
        *layouts += int(keys.size());
    }
    return true;
}

// Keeps the user's system database and brings the product's changes into it: the schema first, then
// the rows (see mergeRows); the configuration file gets the changed layouts and the merge flag is
// cleared, so that the next start merges them as it merges any product update.
bool upgradeSystemDb(const QString& userPath, const QString& productPath, const QString& basePath, const QString& cfgPath,
                     QString* err) {
    Lite user(userPath, true);
    Lite product(productPath, false);
    std::unique_ptr<Lite> base;
    if (QFileInfo(basePath).isFile()) {
        base = std::make_unique<Lite>(basePath, false);
        if (!base->Ok()) base.reset();
    }
    Lite cfg(cfgPath, true);
    for (const Lite* db : {&user, &product, &cfg})
        if (!db->Ok()) {
            *err = db->Error();
            return false;
        }
    int layouts = 0;
    if (!user.Exec(QStringLiteral("BEGIN IMMEDIATE")) || !cfg.Exec(QStringLiteral("BEGIN"))) {
        *err = user.Error() + cfg.Error();
        return false;
    }
    const bool ok = addMissingSchema(user, product, err) && mergeRows(user, product, base.get(), cfg, &layouts, err) &&
                    (layouts == 0 || user.Exec(QStringLiteral("UPDATE SysInfo SET ValueF=0")));
    if (!ok) {
        if (err->isEmpty()) *err = user.Error();
        user.Exec(QStringLiteral("ROLLBACK"));
        cfg.Exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (!cfg.Exec(QStringLiteral("COMMIT")) || !user.Exec(QStringLiteral("COMMIT"))) {
        *err = cfg.Error() + user.Error();
        user.Exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

// True when the file is an SQLite database with the table; a damaged copy holds nothing to keep.
bool holdsTable(const QString& path, const QString& table) {
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) return false;
    Lite db(path, false);
    return db.Ok() && !db.Column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name='%1' COLLATE NOCASE").arg(table)).isEmpty();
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
    if (!CopyFileOver(data.filePath(ReadmeFile()), QDir(outDir).filePath(ReadmeFile()))) {
        if (err) *err = QStringLiteral("cannot copy ") + ReadmeFile();
        return false;
    }
    return CopyFolder(data.filePath(QStringLiteral("skins")), QDir(outDir).filePath(QStringLiteral("Skin")), err) &&
           CopyFolder(data.filePath(QStringLiteral("reports")), QDir(outDir).filePath(QStringLiteral("Report")), err) &&
           copyListed(data.filePath(QStringLiteral("reports-earlier.txt")), QDir(outDir).filePath(QStringLiteral("reports-earlier.txt")), err);
}

QString StageDir() {
    const QByteArray env = qgetenv("LANXU_STAGE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../stage"));
}

QString DefaultAccountName() { return App::EXEName() + QStringLiteral("Data"); }

QString ConfigFile() { return QStringLiteral("wqCfgInit.sys"); }

QString ReadmeFile() { return QStringLiteral("说明.txt"); }

QString ShippedSystemFile() { return QStringLiteral("wqcfgShipped.sys"); }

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

    // The product's files are replaced, but never what users wrote: the system database (window
    // positions, layouts) is upgraded in place. The manager list here is only the template of the
    // user's list, and account sets live in the work folder, which the installation does not touch.
    const QString sysPath = data.filePath(QStringLiteral("wqcfg.sys"));
    const bool upgrade = holdsTable(sysPath, QStringLiteral("SoftParm"));
    for (const QString& name : stageData.entryList(QDir::Files)) {
        if (upgrade && name == QLatin1String("wqcfg.sys")) continue;
        if (!CopyFileOver(stageData.filePath(name), data.filePath(name))) {
            if (err) *err = QStringLiteral("cannot copy ") + name + QStringLiteral(" into ") + data.path();
            return false;
        }
    }
    const QString base = data.filePath(ShippedSystemFile());
    if (upgrade) {
        QString why;
        const QString cfgPath = data.filePath(ConfigFile());
        if (!upgradeSystemDb(sysPath, stageData.filePath(QStringLiteral("wqcfg.sys")), base, cfgPath, &why)) {
            if (err) *err = sysPath + QStringLiteral(": ") + why;
            return false;
        }
        // The changed layouts go in as the start-up merges them; a failure leaves the flag for the next start.
        const auto saved = gDbSys;
        gDbSys = std::make_shared<clsDbAdo>();
        gDbSys->DBType = 0;
        gDbSys->DBSource = sysPath;
        if (gDbSys->OpenDB()) {
            const RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select ValueF From SysInfo"));
            if (rs && !rs->Eof() && rs->Fields(0).toLongLong() == 0) MergeConfigFile(cfgPath);
            gDbSys->CloseDB();
        }
        gDbSys = saved;
    }
    // What this installation shipped: the next one tells the product's changes from the user's by it.
    if (!CopyFileOver(stageData.filePath(QStringLiteral("wqcfg.sys")), base)) {
        if (err) *err = QStringLiteral("cannot write ") + base;
        return false;
    }
    // The set-up notes the start-up's repair message sends the user to: the product's, always replaced.
    if (!CopyFileOver(QDir(stageDir).filePath(ReadmeFile()), home.filePath(ReadmeFile()))) {
        if (err) *err = QStringLiteral("cannot write ") + home.filePath(ReadmeFile());
        return false;
    }
    if (!CopyFolder(QDir(stageDir).filePath(QStringLiteral("Skin")), home.filePath(QStringLiteral("Skin")), err) ||
        !layOutReports(stageDir, home, err))
        return false;

    const struct {
        const char* name;
        QString text;
    } inis[] = {{"SysInfo.ini", DefaultSysInfoIni()}, {"Config.ini", QString()}, {"web.ini", QString()}};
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
