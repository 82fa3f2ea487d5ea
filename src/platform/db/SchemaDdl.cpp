/*
 * Turns neutral schema text into DDL for SQLite or PostgreSQL and runs it, on a new database or as
 * the difference to an existing one. The text is cut into statements, each is parsed into one
 * shared Schema, and that is written out as CREATE statements, with bracketed names translated
 * last. A full installation parses all its schema text before it changes the database, then runs
 * the DDL, the rows and the sequence moves in one transaction. The upgrade compares the same
 * Schema with what the connection reports and collects the lacking parts as an ordered list of
 * statements. Failures come back as text in *err.
 */
#include "platform/db/SchemaDdl.h"
#include "platform/db/SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "platform/db/DbConn.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"

namespace {

// The types ParseColumn accepts. A type added here also needs its line in both halves of
// ColumnType, because a name not matched there falls through to bytea or BLOB.
const QStringList kTypes{QStringLiteral("COUNTER"), QStringLiteral("LONG"),     QStringLiteral("INT"),
                         QStringLiteral("BYTE"),    QStringLiteral("DOUBLE"),   QStringLiteral("SINGLE"),
                         QStringLiteral("CURRENCY"), QStringLiteral("TEXT"),    QStringLiteral("MEMO"),
                         QStringLiteral("DATETIME"), QStringLiteral("BIT"),     QStringLiteral("BLOB")};

// Splits at commas outside parentheses and quotes.
QStringList SplitTopLevel(const QString& s) {
    QStringList out;
    int depth = 0;
    QChar quote;
    QString cur;
    for (QChar ch : s) {
        // Inside quotes only the same quote character ends the text. A doubled quote ('it''s')
        // closes and opens again at once, so a comma or bracket after it is still seen as quoted.
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            --depth;
        } else if (ch == u',' && depth == 0) {
            // "a LONG, b TEXT(5), PRIMARY KEY (a, b)" gives three items, as the last comma stands
            // at depth 1. An empty item between two commas is kept, and ParseColumn then refuses
            // it as a bad column.
            out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += ch;
    }
    // An empty rest is dropped, so a comma after the last item does no harm.
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

// "[Name]" (a name that is a keyword of an engine): SQLite keeps the brackets, PostgreSQL quotes the
// name in lower case, as it folds every unquoted name.
QString BracketNames(const QString& sql, long dbType) {
    if (dbType != 1 || !sql.contains(u'[')) return sql;
    QString out;
    QChar quote;
    // Quoted text is passed over, so a bracket within a default or a row's value stays as it is.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'[') {
            // "[Order] LONG" becomes "order" in double quotes followed by LONG; i is set to the
            // closing bracket so that the loop goes on behind it. A bracket that is never closed
            // is copied as it stands.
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

QStringList NameList(const QString& s) {
    QStringList out;
    for (const QString& n : s.split(u',', Qt::SkipEmptyParts)) out << n.trimmed();
    return out;
}

// Reads one column in two steps: the head gives name, type and length, then the options are eaten
// from the front of the rest until nothing is left. "UserName TEXT(50) NOT NULL DEFAULT ''" gives
// UserName, TEXT, 50 and the rest "NOT NULL DEFAULT ''". On False, *col may be partly filled.
bool ParseColumn(const QString& def, SchemaColumn* col, QString* err) {
    static const QRegularExpression head(QStringLiteral("^(\\[[^\\]]+\\]|\\w+)\\s+(\\w+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto m = head.match(def);
    if (!m.hasMatch()) {
        *err = QStringLiteral("bad column: ") + def;
        return false;
    }
    col->Name = m.captured(1);
    col->Type = m.captured(2).toUpper();
    // Without a length the capture is empty and toInt gives 0, which ColumnType reads as no
    // length.
    col->Size = m.captured(3).toInt();
    if (!kTypes.contains(col->Type)) {
        *err = QStringLiteral("unknown type %1 of column %2").arg(m.captured(2), col->Name);
        return false;
    }
    QString rest = m.captured(4).trimmed();
    // Each pass either shortens rest or returns with an error, so the loop ends. Options may come
    // in any order; of NULL and NOT NULL the later one wins.
    while (!rest.isEmpty()) {
        // Matches a keyword at the start of rest and removes it with the blanks after it, so the
        // next match can start at the first character again. The word boundary keeps NULL from
        // matching the start of a longer word. Compiled patterns are kept by keyword across calls.
        auto take = [&](const char* kw) {
            static QHash<QString, QRegularExpression> cache;
            const QString k = QString::fromLatin1(kw);
            if (!cache.contains(k))
                cache.insert(k, QRegularExpression(QStringLiteral("^") + k + QStringLiteral("\\b\\s*"),
                                                   QRegularExpression::CaseInsensitiveOption));
            const auto mm = cache[k].match(rest);
            if (!mm.hasMatch()) return false;
            rest = rest.mid(mm.capturedLength());
            return true;
        };
        if (take("PRIMARY\\s+KEY")) col->PrimaryKey = true;
        else if (take("NOT\\s+NULL")) col->NotNull = true;
        else if (take("NULL")) col->NotNull = false;
        else if (take("UNIQUE")) col->Unique = true;
        else if (take("DEFAULT")) {
            // A default is quoted text (with '' for a quote), a bracketed expression, a number or
            // a word with optional (). The second optional bracket lets an expression hold one
            // call, such as (abs(1)).
            static const QRegularExpression value(
                QStringLiteral("^('(?:[^']|'')*'|\\([^)]*\\)\\)?|-?[\\d.]+|\\w+(?:\\(\\))?)\\s*"));
            const auto mv = value.match(rest);
            if (!mv.hasMatch()) {
                *err = QStringLiteral("bad default of column ") + col->Name;
                return false;
            }
            // Kept with its quotes: DEFAULT '' is stored as two quote characters, which is not
            // empty, so TableDdl still writes the default.
            col->Default = mv.captured(1);
            rest = rest.mid(mv.capturedLength());
        } else {
            *err = QStringLiteral("unknown option of column %1: %2").arg(col->Name, rest);
            return false;
        }
    }
    return true;
}

// Tries the statement kinds one after another and adds the result to *schema. The patterns are
// tied to both ends of the text, so the statement must come trimmed and without its semicolon, as
// SplitSqlStatements gives it.
bool ParseStatement(const QString& stmt, Schema* schema, QString* err) {
    static const QRegularExpression table(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression index(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)\\s*\\(([^)]*)\\)(?:\\s+WHERE\\s+(.+))?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression view(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)\\s+AS\\s+(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pk(QStringLiteral("^PRIMARY\\s+KEY\\s*\\(([^)]*)\\)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unique(QStringLiteral("^UNIQUE\\s*\\(([^)]*)\\)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (auto m = table.match(stmt); m.hasMatch()) {
        SchemaTable t;
        t.Name = m.captured(1);
        for (const QString& item : SplitTopLevel(m.captured(2))) {
            // The table clauses are tried before the column form: "PRIMARY KEY (a, b)" would
            // otherwise be read as a column PRIMARY of the unknown type KEY.
            if (auto p = pk.match(item); p.hasMatch()) {
                t.PrimaryKey = NameList(p.captured(1));
            } else if (auto u = unique.match(item); u.hasMatch()) {
                // A UNIQUE clause becomes an index of its own. Its name ends in the number of
                // indexes the schema holds so far: with two before it, a clause of table T makes
                // ux_T_2. The name therefore depends on the order of the schema text, and the
                // upgrade compares indexes by name.
                schema->Indexes.append({QStringLiteral("ux_%1_%2").arg(t.Name).arg(schema->Indexes.size()), t.Name,
                                        NameList(u.captured(1)), true, QString()});
            } else {
                SchemaColumn c;
                if (!ParseColumn(item, &c, err)) {
                    *err = t.Name + QStringLiteral(": ") + *err;
                    return false;
                }
                // Both ways to name a key end in t.PrimaryKey, and the later one replaces the
                // earlier. The column's own flag stays set too, which TableDdl needs to tell the
                // two apart.
                if (c.PrimaryKey) t.PrimaryKey = QStringList{c.Name};
                t.Columns << c;
            }
        }
        schema->Tables << t;
        return true;
    }
    // A later file widens a table an earlier file created (files are read in name order).
    static const QRegularExpression alter(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(?:COLUMN\\s+)?(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    if (auto m = alter.match(stmt); m.hasMatch()) {
        // Points into schema->Tables, so no table may be appended while it is in use.
        SchemaTable* target = nullptr;
        for (SchemaTable& t : schema->Tables)
            if (t.Name.compare(m.captured(1), Qt::CaseInsensitive) == 0) target = &t;
        if (!target) {
            *err = QStringLiteral("ALTER TABLE of a table no earlier statement creates: ") + m.captured(1);
            return false;
        }
        SchemaColumn c;
        if (!ParseColumn(m.captured(2).trimmed(), &c, err)) {
            *err = target->Name + QStringLiteral(": ") + *err;
            return false;
        }
        if (c.PrimaryKey) {
            *err = target->Name + QStringLiteral(": a primary key cannot be added");
            return false;
        }
        // A column the table already has counts as done: the first definition stands and the new
        // one is ignored without an error.
        for (const SchemaColumn& have : target->Columns)
            if (have.Name.compare(c.Name, Qt::CaseInsensitive) == 0) return true;
        // The column joins the parsed table, so a new database gets it within CREATE TABLE; only
        // MissingDdl writes ALTER TABLE.
        target->Columns << c;
        return true;
    }
    if (auto m = index.match(stmt); m.hasMatch()) {
        schema->Indexes.append(
            {m.captured(2), m.captured(3), NameList(m.captured(4)), !m.captured(1).isEmpty(), m.captured(5).simplified()});
        return true;
    }
    if (auto m = view.match(stmt); m.hasMatch()) {
        schema->Views.append({m.captured(1), m.captured(2).trimmed()});
        return true;
    }
    *err = QStringLiteral("not a CREATE TABLE, INDEX, VIEW or ALTER TABLE ADD statement: ") + stmt.left(80);
    return false;
}

// Maps a neutral type to the engine's. BIT is a small integer on both engines, which is why
// DefaultSql turns TRUE and FALSE into 1 and 0. Text compares without regard to case on both,
// through citext on the server and COLLATE NOCASE on SQLite. TEXT(50) keeps its length only in
// SQLite's declaration.
QString ColumnType(const SchemaColumn& c, long dbType) {
    const QString& t = c.Type;
    if (dbType == 1) {
        if (t == QLatin1String("COUNTER")) return QStringLiteral("serial");
        if (t == QLatin1String("LONG")) return QStringLiteral("integer");
        if (t == QLatin1String("INT") || t == QLatin1String("BYTE") || t == QLatin1String("BIT"))
            return QStringLiteral("smallint");
        if (t == QLatin1String("DOUBLE") || t == QLatin1String("SINGLE")) return QStringLiteral("double precision");
        if (t == QLatin1String("CURRENCY")) return QStringLiteral("numeric(19,4)");
        if (t == QLatin1String("TEXT") || t == QLatin1String("MEMO")) return QStringLiteral("citext");
        if (t == QLatin1String("DATETIME")) return QStringLiteral("timestamp(0)");
        return QStringLiteral("bytea");
    }
    // SQLite keeps the declared name: it carries the field class (and text length) back to the recordset.
    if (t == QLatin1String("COUNTER")) return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    if (t == QLatin1String("LONG")) return QStringLiteral("INTEGER");
    if (t == QLatin1String("INT") || t == QLatin1String("BYTE") || t == QLatin1String("BIT"))
        return QStringLiteral("SMALLINT");
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("SINGLE")) return QStringLiteral("REAL");
    if (t == QLatin1String("CURRENCY")) return QStringLiteral("NUMERIC");
    if (t == QLatin1String("TEXT"))
        return (c.Size > 0 ? QStringLiteral("TEXT(%1)").arg(c.Size) : QStringLiteral("TEXT")) +
               QStringLiteral(" COLLATE NOCASE");
    if (t == QLatin1String("MEMO")) return QStringLiteral("TEXT COLLATE NOCASE");
    if (t == QLatin1String("DATETIME")) return QStringLiteral("DATETIME");
    return QStringLiteral("BLOB");
}

// Translates the words of the neutral form in any letter case; everything else, quoted text
// included, passes unchanged, so 'now' in quotes stays text. SQLite wants brackets around an
// expression used as a default, and its date functions give UTC without 'localtime'.
QString DefaultSql(const QString& v, long dbType) {
    const QString u = v.toUpper();
    if (u == QLatin1String("NOW") || u == QLatin1String("NOW()") || u == QLatin1String("GETDATE()"))
        return dbType == 1 ? QStringLiteral("LOCALTIMESTAMP(0)") : QStringLiteral("(datetime('now','localtime'))");
    if (u == QLatin1String("DATE") || u == QLatin1String("DATE()"))
        return dbType == 1 ? QStringLiteral("CURRENT_DATE") : QStringLiteral("(date('now','localtime') || ' 00:00:00')");
    if (u == QLatin1String("TRUE")) return QStringLiteral("1");
    if (u == QLatin1String("FALSE")) return QStringLiteral("0");
    return v;
}

// Writes the key in just one place: in the COUNTER type on SQLite, beside a single flagged column,
// or as a clause at the end. Two places would make the engine refuse the statement.
QString TableDdl(const SchemaTable& t, long dbType) {
    QStringList items;
    bool counterKey = false;
    for (const SchemaColumn& c : t.Columns) {
        QString def = c.Name + u' ' + ColumnType(c, dbType);
        const bool isCounter = c.Type == QLatin1String("COUNTER");
        // ColumnType has already written PRIMARY KEY AUTOINCREMENT for this column, so neither the
        // inline key nor the closing clause may follow.
        if (isCounter && dbType == 0) counterKey = true;
        // A counter is the key on SQLite by necessity; the server makes it the key too, unless another is named.
        if ((c.PrimaryKey && t.PrimaryKey.size() == 1 && !(isCounter && dbType == 0)) ||
            (isCounter && dbType == 1 && t.PrimaryKey.isEmpty()))
            def += QStringLiteral(" PRIMARY KEY");
        if (c.NotNull) def += QStringLiteral(" NOT NULL");
        if (c.Unique) def += QStringLiteral(" UNIQUE");
        if (!c.Default.isEmpty()) def += QStringLiteral(" DEFAULT ") + DefaultSql(c.Default, dbType);
        items << def;
    }
    // True when a single key was flagged on a column and so is already written beside it. PRIMARY
    // KEY (a) as a table clause flags no column, so it goes out as a clause below, as does a key
    // of two columns.
    const bool inlineKey = t.PrimaryKey.size() == 1 && std::any_of(t.Columns.begin(), t.Columns.end(), [&](const SchemaColumn& c) {
                               return c.PrimaryKey;
                           });
    if (!t.PrimaryKey.isEmpty() && !inlineKey && !counterKey)
        items << QStringLiteral("PRIMARY KEY (") + t.PrimaryKey.join(QStringLiteral(", ")) + u')';
    return QStringLiteral("CREATE TABLE ") + t.Name + QStringLiteral(" (\n  ") + items.join(QStringLiteral(",\n  ")) +
           QStringLiteral("\n)");
}

QString IndexDdl(const SchemaIndex& i) {
    QString ddl = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(i.Unique ? QStringLiteral("UNIQUE ") : QString(), i.Name, i.Table, i.Columns.join(QStringLiteral(", ")));
    if (!i.Where.isEmpty()) ddl += QStringLiteral(" WHERE ") + i.Where;
    return ddl;
}

// Runs statements natively, naming the one that failed.
bool RunAll(clsDbAdo& db, const QStringList& statements, const QString& what, QString* err) {
    // Goes straight to the connection's DbExec, so the statements must already be in the engine's
    // own form.
    DbConn& c = *db.impl()->conn;
    for (const QString& s : statements) {
        QString e;
        // Stops at the first failure. What ran before it is left to the caller's transaction to
        // undo.
        if (!DbExec(c, s, {}, &e)) {
            *err = QStringLiteral("%1: %2\n%3").arg(what, e, s.left(300));
            return false;
        }
    }
    return true;
}

// The common path of ApplySchemaFolder and ApplySchemaText. Each pair is a name, used in error
// messages, and a text.
bool Apply(clsDbAdo& db, const QList<QPair<QString, QString>>& schemaTexts,
           const QList<QPair<QString, QString>>& rowTexts, QString* err) {
    if (!db.IsOpen()) {
        *err = QStringLiteral("the connection is not open");
        return false;
    }
    // One Schema takes all the texts in turn, so an ALTER TABLE in a later one finds the table of
    // an earlier one. A parse error returns here, before the database is touched.
    Schema schema;
    for (const auto& [name, text] : schemaTexts) {
        QString e;
        if (!ParseSchema(text, &schema, &e)) {
            *err = name + QStringLiteral(": ") + e;
            return false;
        }
    }
    DbConn& c = *db.impl()->conn;
    // Every TEXT and MEMO column needs citext on the server, so it has to exist before the first
    // CREATE TABLE. This runs ahead of the BeginTrans below.
    if (db.DBType == 1 && !c.citextOid) {
        QString e;
        if (!DbExec(c, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"), {}, &e)) {
            *err = QStringLiteral("citext is missing and cannot be created: ") + e;
            return false;
        }
        // The connection belongs to db; this shared_ptr has no owner behind it and will not delete
        // c, so the result must not be kept longer than db.
        auto r = DbQuery(std::shared_ptr<DbConn>(std::shared_ptr<DbConn>(), &c),
                         QStringLiteral("SELECT oid FROM pg_type WHERE typname = 'citext'"), {}, &e);
        if (r && r->rows) c.citextOid = unsigned(r->Value(0, 0).toLongLong());
    }
    if (!db.BeginTrans()) {
        *err = db.ErrText();
        return false;
    }
    bool ok = RunAll(db, SchemaDdl(schema, db.DBType), QStringLiteral("schema"), err);
    // Rows come after the whole schema, as they fill its tables. The DDL had its brackets
    // translated in SchemaDdl; the row texts get it here.
    for (qsizetype i = 0; ok && i < rowTexts.size(); ++i)
        ok = RunAll(db, SplitSqlStatements(BracketNames(rowTexts[i].second, db.DBType)), rowTexts[i].first, err);
    // Last, because the moves read the highest number the rows have just brought in. The empty
    // list stands for every table.
    if (ok) ok = RunAll(db, CounterMoves(db, schema, {}), QStringLiteral("sequences"), err);
    if (!ok) {
        db.RollbackTrans();
        return false;
    }
    if (!db.CommitTrans()) {
        *err = db.ErrText();
        return false;
    }
    return true;
}

} // namespace

// Declared here because SchemaDdl calls it ahead of its definition. The header leaves it out,
// since its result still has names in brackets.
QStringList SchemaDdlRaw(const Schema& schema, long dbType);

QStringList SplitSqlStatements(const QString& text) {
    QStringList out;
    QString cur;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Quotes come first in the chain, so a semicolon or "--" within quoted text neither ends
        // the statement nor starts a comment.
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
            while (i < text.size() && text[i] != u'\n') ++i;
            // The comment's own line end is skipped with it, so this one takes its place; without
            // it the words before and after the comment could run together.
            cur += u'\n';
            continue;
        } else if (ch == u';') {
            // Empty pieces are dropped: "A; ;B" gives two statements.
            if (!cur.trimmed().isEmpty()) out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += ch;
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

// Adds to what *schema already holds and stops at the first bad statement; the ones before it stay
// in *schema.
bool ParseSchema(const QString& text, Schema* schema, QString* err) {
    for (const QString& s : SplitSqlStatements(text))
        if (!ParseStatement(s, schema, err)) return false;
    return true;
}

QStringList SchemaDdl(const Schema& schema, long dbType) {
    QStringList out = SchemaDdlRaw(schema, dbType);
    // Done on the finished statement, so that names in columns, keys, index lists and view texts
    // are all covered by one pass.
    for (QString& s : out) s = BracketNames(s, dbType);
    return out;
}

// Within each group the order of the schema text is kept, so a view that selects from another view
// has to be written after it.
QStringList SchemaDdlRaw(const Schema& schema, long dbType) {
    QStringList out;
    for (const SchemaTable& t : schema.Tables) out << TableDdl(t, dbType);
    for (const SchemaIndex& i : schema.Indexes) out << IndexDdl(i);
    for (const SchemaView& v : schema.Views) out << QStringLiteral("CREATE VIEW ") + v.Name + QStringLiteral(" AS ") + v.Select;
    return out;
}

bool ApplySchemaText(clsDbAdo& db, const QString& schemaText, const QString& rowsText, QString* err) {
    return Apply(db, {{QStringLiteral("schema"), schemaText}}, {{QStringLiteral("rows"), rowsText}}, err);
}

bool ApplySchemaFolder(clsDbAdo& db, const QString& folder, QString* err) {
    const QDir dir(folder);
    if (!dir.exists()) {
        *err = QStringLiteral("no folder ") + folder;
        return false;
    }
    // Reads the matching files into memory as UTF-8, by name. No match is not an error and leaves
    // the list empty; a file that cannot be opened ends the run before the database is touched.
    auto read = [&](const QString& pattern, QList<QPair<QString, QString>>* out) {
        for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) {
                *err = QStringLiteral("cannot read ") + f.fileName();
                return false;
            }
            out->append({name, QString::fromUtf8(f.readAll())});
        }
        return true;
    };
    QList<QPair<QString, QString>> schemas, rows;
    if (!read(QStringLiteral("*.schema"), &schemas) || !read(QStringLiteral("*.rows.sql"), &rows)) return false;
    return Apply(db, schemas, rows, err);
}

namespace {

// The tables and columns the database lacks, as statements; the names of the tables to be created.
QStringList MissingDdl(clsDbAdo& db, const Schema& schema, QStringList* created) {
    // Only reads the database and returns what to run, in an order that works: per table its
    // CREATE or its new columns, then its indexes, and the views after all tables.
    QStringList out;
    QStringList widened;
    QSet<QString> indexes; // of the database, lower-case
    bool indexesRead = false, indexesKnown = false;
    for (const SchemaTable& t : schema.Tables) {
        if (!db.IsExistTable(t.Name)) {
            // A table that is lacking goes through SchemaDdl as a small schema of its own, so it
            // gets the same DDL as in a new installation, together with its indexes.
            Schema one;
            one.Tables << t;
            for (const SchemaIndex& i : schema.Indexes)
                if (i.Table.compare(t.Name, Qt::CaseInsensitive) == 0) one.Indexes << i;
            out += SchemaDdl(one, db.DBType);
            *created << t.Name;
            continue;
        }
        // The condition is never true: the query brings the list of fields without reading rows.
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From ") + t.Name + QStringLiteral(" Where 1=-1"));
        if (!rs) continue;
        for (const SchemaColumn& c : t.Columns) {
            if (rs->FieldIndex(c.Name) >= 0) continue;
            // Only type and default are written here. SQLite refuses UNIQUE in ADD COLUMN, and NOT
            // NULL without a default other than null.
            QString def = c.Name + u' ' + ColumnType(c, db.DBType);
            if (!c.Default.isEmpty()) def += QStringLiteral(" DEFAULT ") + DefaultSql(c.Default, db.DBType);
            out << BracketNames(QStringLiteral("ALTER TABLE ") + t.Name + QStringLiteral(" ADD COLUMN ") + def, db.DBType);
            if (!widened.contains(t.Name)) widened << t.Name;
        }
        // Indexes a newer version adds to a table the database has, by name. A unique one the rows held
        // would break is left out (and logged): the rest of the upgrade must not fail on it at every opening.
        if (!indexesRead) {
            // Read once, at the first table the database already has. indexesKnown keeps a failed
            // read apart from an empty list; taken as empty, it would have every index created
            // again and fail on the names in use.
            indexesRead = true;
            RecordsetPtr ix = db.OpenRs(db.DBType == 1
                                            ? QStringLiteral("Select indexname From pg_indexes Where schemaname=current_schema()")
                                            : QStringLiteral("Select name From sqlite_master Where type='index'"));
            indexesKnown = bool(ix);
            for (; ix && !ix->Eof(); ix->MoveNext()) indexes.insert(ix->FieldText(0).toLower());
        }
        for (const SchemaIndex& i : schema.Indexes) {
            if (!indexesKnown || i.Table.compare(t.Name, Qt::CaseInsensitive) != 0 || indexes.contains(i.Name.toLower())) continue;
            const QString cols = i.Columns.join(QStringLiteral(", "));
            if (i.Unique) {
                // For a partial index only the rows under its condition count, as only those must
                // be unique.
                const QString held = i.Where.isEmpty() ? QString() : QStringLiteral(" Where ") + i.Where;
                RecordsetPtr dup = db.OpenRs(BracketNames(
                    QStringLiteral("Select Count(*) From %1%2 Group By %3 Having Count(*)>1").arg(i.Table, held, cols), db.DBType));
                // Any row means a key held more than once: keys 5, 5, 7 give one group with a
                // count of 2, and the index is left out. An empty table gives no row. A failed
                // query leaves the index out too; its name is still lacking, so the next upgrade
                // tries again.
                if (!dup || !dup->Eof()) {
                    WriteErrLog(QStringLiteral("SchemaDdl"), QStringLiteral("UpgradeSchemaText"), i.Name,
                                dup ? QStringLiteral("rows held repeat the index's key") : db.ErrText());
                    continue;
                }
            }
            // Stands after this table's ADD COLUMN statements, whose columns the index may name.
            out << BracketNames(IndexDdl(i), db.DBType);
        }
    }
    // Views a newer version ships.
    QStringList madeViews;
    for (const SchemaView& v : schema.Views)
        if (!db.IsExistView(v.Name)) {
            out << BracketNames(QStringLiteral("CREATE VIEW ") + v.Name + QStringLiteral(" AS ") + v.Select, db.DBType);
            // Remembered so that it is not made a second time below: it runs after the new columns
            // are added and so already has them.
            madeViews << v.Name;
        }
    // A server view keeps the columns its tables had when it was made.
    if (db.DBType == 1)
        for (const SchemaView& v : schema.Views)
            for (const QString& t : madeViews.contains(v.Name) ? QStringList() : widened)
                if (v.Select.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(t)),
                                                         QRegularExpression::CaseInsensitiveOption))) {
                    // The name must match as a whole word, so a widened Sys_Log does not touch a
                    // view that only reads Sys_LogOld. The view is dropped first because its name
                    // is taken.
                    out << QStringLiteral("DROP VIEW IF EXISTS ") + v.Name
                        << BracketNames(QStringLiteral("CREATE VIEW ") + v.Name + QStringLiteral(" AS ") + v.Select, 1);
                    // One new making covers every widened table the view reads.
                    break;
                }
    return out;
}

} // namespace

// *statements is replaced, while *filled is added to. The row statements follow all the DDL, so
// their tables exist by then.
bool UpgradeSchemaStatements(clsDbAdo& db, const QString& schemaText, const QString& rowsText, QStringList* statements,
                             QStringList* filled, QString* err) {
    Schema schema;
    if (!ParseSchema(schemaText, &schema, err)) return false;
    QStringList created;
    *statements = MissingDdl(db, schema, &created);
    for (const QString& stmt : SplitSqlStatements(BracketNames(rowsText, db.DBType))) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption).match(stmt);
        // Only INSERTs into tables created by this run are taken. Rows for a table the database
        // already had are skipped, so its data is neither doubled nor brought back after a
        // deletion.
        if (!m.hasMatch() || !created.contains(m.captured(1), Qt::CaseInsensitive)) continue;
        *statements << stmt;
        if (!filled->contains(m.captured(1), Qt::CaseInsensitive)) *filled << m.captured(1);
    }
    return true;
}

// Builds the statements without running them. The highest number is read when a statement runs, so
// the list may be built before the rows are inserted.
QStringList CounterMoves(clsDbAdo& db, const Schema& schema, const QStringList& tables) {
    QStringList moves;
    if (db.DBType != 1) return moves;
    for (const SchemaTable& t : schema.Tables) {
        if (!tables.isEmpty() && !tables.contains(t.Name, Qt::CaseInsensitive)) continue;
        // The false makes the value given the very next one: with a highest ID of 7 the next row
        // gets 8, and an empty table starts at 0 + 1 = 1. Names are in lower case, as the server
        // stores unquoted names and pg_get_serial_sequence takes the column name literally.
        for (const SchemaColumn& col : t.Columns)
            if (col.Type == QLatin1String("COUNTER"))
                moves << QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                        "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
                             .arg(t.Name.toLower(), col.Name.toLower());
    }
    return moves;
}

bool RunSchemaStatements(clsDbAdo& db, const QStringList& statements, QString* err) {
    return RunAll(db, statements, QStringLiteral("upgrade"), err);
}

bool UpgradeSchemaText(clsDbAdo& db, const QString& schemaText, const QString& rowsText, QString* err) {
    QStringList statements, filled;
    if (!UpgradeSchemaStatements(db, schemaText, rowsText, &statements, &filled, err)) return false;
    // An up-to-date database ends here, without a transaction being opened.
    if (statements.isEmpty()) return true;
    if (!db.BeginTrans()) {
        *err = db.ErrText();
        return false;
    }
    // *err already names the failed statement when the rollback runs, so the rollback's own result
    // is not looked at.
    if (!RunAll(db, statements, QStringLiteral("upgrade"), err)) {
        db.RollbackTrans();
        return false;
    }
    if (!db.CommitTrans()) {
        *err = db.ErrText();
        return false;
    }
    return true;
}
