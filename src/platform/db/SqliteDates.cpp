#include "platform/db/SqliteDates.h"

#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <map>
#include <vector>

namespace {

const char kIsoPrefix[] = "lanxu_iso_";

QString IsoQuoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// IsoRows of a native query as texts.
std::vector<QStringList> IsoRows(sqlite3* db, const char* sql) {
    std::vector<QStringList> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList r;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        out.push_back(r);
    }
    sqlite3_finalize(st);
    return out;
}

bool IsoRun(sqlite3* db, const QString& sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The two triggers of one table, by name: they rewrite every date column of a row that was written in
// another form. A value already in the form, a null, a number or a text that is no date stays as it is.
std::map<QString, QString> IsoTriggersFor(const QString& table, const QStringList& columns) {
    QStringList cond, sets, names;
    for (const QString& c : columns) {
        const QString q = IsoQuoted(c);
        cond << QStringLiteral("(typeof(NEW.%1) = 'text' AND NEW.%1 NOT GLOB "
                               "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')")
                    .arg(q);
        sets << QStringLiteral("%1 = vb_isodate(%1)").arg(q);
        names << q;
    }
    const QString t = IsoQuoted(table);
    const QString body = QStringLiteral(" FOR EACH ROW WHEN ") + cond.join(QStringLiteral(" OR ")) +
                         QStringLiteral(" BEGIN UPDATE ") + t + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE rowid = NEW.rowid; END");
    const QString ins = QLatin1String(kIsoPrefix) + QStringLiteral("i_") + table;
    const QString upd = QLatin1String(kIsoPrefix) + QStringLiteral("u_") + table;
    return {
        {ins.toCaseFolded(), QStringLiteral("CREATE TEMP TRIGGER %1 AFTER INSERT ON %2").arg(IsoQuoted(ins), t) + body},
        {upd.toCaseFolded(),
         QStringLiteral("CREATE TEMP TRIGGER %1 AFTER UPDATE OF %2 ON %3").arg(IsoQuoted(upd), names.join(QStringLiteral(", ")), t) + body},
    };
}

// The table a trigger name of ours stands for ("" when it is none of ours).
QString IsoTableOfTrigger(const QString& name) {
    const QString p = QLatin1String(kIsoPrefix);
    if (!name.startsWith(p, Qt::CaseInsensitive) || name.size() < p.size() + 3) return QString();
    return name.mid(p.size() + 2);
}

QString IsoNameIn(const QRegularExpressionMatch& m, int first) {
    for (int i = first; i < first + 3; ++i)
        if (!m.captured(i).isEmpty()) return i == first ? m.captured(i).replace(QStringLiteral("\"\""), QStringLiteral("\"")) : m.captured(i);
    return QString();
}

const QString kIsoTableName = QStringLiteral(R"re((?:(?:\w+)\s*\.\s*)?(?:"((?:[^"]|"")+)"|\[([^\]]+)\]|([^\s(),;."'\[]+)))re");

// A temp trigger's statement as SQLite keeps it: without its TEMP. Run as kept, it would make the trigger
// in the file itself.
QString IsoStoredForm(const QString& statement) {
    static const QString made = QStringLiteral("CREATE TEMP TRIGGER "), kept = QStringLiteral("CREATE TRIGGER ");
    return statement.startsWith(made) ? kept + statement.mid(made.size()) : statement;
}

} // namespace

// Asked twice for every statement: an ASCII scan, since a Unicode case-blind search cost a tenth of a
// run of single-row updates. "vb_clone_table" holds the word too.
bool IsoMayChangeSchema(const QString& sql) {
    const QChar* p = sql.constData();
    const qsizetype n = sql.size();
    auto lower = [](QChar c) { return c.unicode() < 128 ? char(c.unicode() | 0x20) : '\0'; };
    for (qsizetype i = 0; i + 5 <= n; ++i)
        if (lower(p[i]) == 't' && lower(p[i + 1]) == 'a' && lower(p[i + 2]) == 'b' && lower(p[i + 3]) == 'l' &&
            lower(p[i + 4]) == 'e')
            return true;
    return false;
}

void EnsureIsoDateTriggers(sqlite3* db, const QStringList& tables) {
    if (!db) return;
    QHash<QString, bool> wanted; // case-folded table names asked for
    for (const QString& t : tables) wanted.insert(t.toCaseFolded(), true);
    const bool all = tables.isEmpty();
    auto asked = [&](const QString& t) { return all || wanted.contains(t.toCaseFolded()); };

    // Date columns: declared types that name a date or a time, as the recordset reads them.
    std::map<QString, std::pair<QString, QStringList>> dateColumns; // folded table -> (table, columns)
    for (const QStringList& r :
         IsoRows(db, "SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                  "WHERE m.type = 'table' AND substr(m.name, 1, 7) <> 'sqlite_' "
                  "AND instr(upper(m.sql), 'WITHOUT ROWID') = 0 AND instr(upper(m.sql), 'CREATE VIRTUAL') = 0 "
                  "AND (instr(upper(p.type), 'DATE') > 0 OR instr(upper(p.type), 'TIME') > 0) ORDER BY m.name, p.cid")) {
        if (r.size() < 2 || !asked(r[0])) continue;
        auto& e = dateColumns[r[0].toCaseFolded()];
        e.first = r[0];
        e.second << r[1];
    }
    std::map<QString, QString> desired; // folded trigger name -> statement
    for (const auto& [key, e] : dateColumns) desired.merge(IsoTriggersFor(e.first, e.second));

    // A trigger of ours stored in the file (an earlier build made some there) would stop every other
    // SQLite program writing the table: only the connection's temp ones may exist.
    if (all)
        for (const QStringList& r :
             IsoRows(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, 10) = 'lanxu_iso_'"))
            if (!r.isEmpty()) IsoRun(db, QStringLiteral("DROP TRIGGER IF EXISTS main.") + IsoQuoted(r[0]));

    std::map<QString, QString> present;
    for (const QStringList& r :
         IsoRows(db, "SELECT name, tbl_name, sql FROM sqlite_temp_master WHERE type = 'trigger' AND substr(name, 1, 10) = 'lanxu_iso_'")) {
        if (r.size() < 3) continue;
        if (!asked(r[1]) && !asked(IsoTableOfTrigger(r[0]))) continue;
        const auto it = desired.find(r[0].toCaseFolded());
        if (it != desired.end() && IsoStoredForm(it->second) == r[2]) {
            present.insert({r[0].toCaseFolded(), r[2]});
            continue;
        }
        IsoRun(db, QStringLiteral("DROP TRIGGER IF EXISTS temp.") + IsoQuoted(r[0]));
    }
    for (const auto& [name, sql] : desired)
        if (!present.count(name)) IsoRun(db, sql); // a read-only file keeps what it has
}

void IsoDatesBeforeStatement(sqlite3* db, const QString& sql) {
    if (!db || !IsoMayChangeSchema(sql)) return;
    static const QRegularExpression drop(QStringLiteral(R"(\balter\s+table\s+)") + kIsoTableName + QStringLiteral(R"(\s+drop\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = drop.globalMatch(sql); it.hasNext();) {
        const QString table = IsoNameIn(it.next(), 1);
        for (const char* kind : {"i_", "u_"})
            IsoRun(db, QStringLiteral("DROP TRIGGER IF EXISTS temp.") + IsoQuoted(QLatin1String(kIsoPrefix) + QLatin1String(kind) + table));
    }
}

void IsoDatesAfterStatement(sqlite3* db, const QString& sql) {
    if (!db || !IsoMayChangeSchema(sql)) return;
    static const QRegularExpression names(
        QStringLiteral(R"(\b(?:create\s+(?:temp(?:orary)?\s+)?table\s+(?:if\s+not\s+exists\s+)?|alter\s+table\s+|rename\s+to\s+))") +
            kIsoTableName + QStringLiteral(R"(|\bvb_clone_table\s*\(\s*'(?:[^']|'')*'\s*,\s*'((?:[^']|'')*)')"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (auto it = names.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString t = m.captured(4).isEmpty() ? IsoNameIn(m, 1) : m.captured(4).replace(QStringLiteral("''"), QStringLiteral("'"));
        if (!t.isEmpty()) tables << t;
    }
    if (!tables.isEmpty()) EnsureIsoDateTriggers(db, tables);
}

bool SuspendIsoDateTriggers(sqlite3* db, const QString& table) {
    bool dropped = false;
    if (!db) return dropped;
    for (const QStringList& r :
         IsoRows(db, "SELECT name, tbl_name FROM sqlite_temp_master WHERE type = 'trigger' AND substr(name, 1, 10) = 'lanxu_iso_'"))
        if (r.size() > 1 && r[1].compare(table, Qt::CaseInsensitive) == 0 &&
            IsoRun(db, QStringLiteral("DROP TRIGGER temp.") + IsoQuoted(r[0])))
            dropped = true;
    return dropped;
}

void RestoreIsoDateTriggers(sqlite3* db, const QString& table) {
    if (db) EnsureIsoDateTriggers(db, {table});
}
