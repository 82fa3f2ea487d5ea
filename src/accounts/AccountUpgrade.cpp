#include "accounts/AccountUpgrade.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"

// Resources must be initialised from the global namespace.
static void initAcctData() { Q_INIT_RESOURCE(AcctData); }

namespace AccountSets {

namespace {

const char* const kWho = "AccountUpgrade";

// The shipped files of one kind, joined in name order as the template was built.
QString shippedText(const QString& suffix) {
    QString text;
    const QDir dir(QStringLiteral(":/acctdata"));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!name.endsWith(suffix)) continue;
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll()) + u'\n';
    }
    return text;
}

// The rights definitions a newer version ships that the account set does not hold, by ID.
struct MissingRoles {
    QStringList statements;
    QSet<qlonglong> ids;   // their Sys_Roles.ID: the RoleID of a function's rights
    QSet<qlonglong> codes; // their Code: the RoleID of a module's report list
};

MissingRoles missingRoleRows(clsDbAdo& db, const QString& rowsText) {
    static const QRegularExpression roleInsert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+Sys_Roles\\s*\\(\\s*ID\\s*,\\s*ParentID\\s*,\\s*Code\\b.*\\bVALUES\\s*\\("
                       "\\s*(-?\\d+)\\s*,\\s*-?\\d+\\s*,\\s*'(-?\\d+)'"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    MissingRoles out;
    RecordsetPtr held = db.OpenRs(QStringLiteral("Select ID From Sys_Roles"));
    if (!held) return out;
    QSet<qlonglong> ids;
    for (; !held->Eof(); held->MoveNext()) ids.insert(held->Fields(0).toLongLong());
    for (const QString& stmt : SplitSqlStatements(rowsText)) {
        const QRegularExpressionMatch m = roleInsert.match(stmt);
        if (!m.hasMatch() || ids.contains(m.captured(1).toLongLong())) continue;
        out.statements << stmt;
        out.ids.insert(m.captured(1).toLongLong());
        out.codes.insert(m.captured(2).toLongLong());
    }
    return out;
}

// One shipped right of the administrators' group.
struct ShippedRight {
    qlonglong owner = 0, role = 0, permId = 0;
    QString perm;
    bool report = false;
};

QList<ShippedRight> shippedRights(const QString& rowsText) {
    static const QRegularExpression permInsert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+Sys_Permission\\s*\\(\\s*UserID\\s*,\\s*RoleID\\s*,\\s*PermString\\s*,\\s*"
                       "IsRpt\\s*,\\s*PermID\\s*\\)\\s*VALUES\\s*\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*'([^']*)'\\s*,\\s*(\\d+)"
                       "\\s*,\\s*(\\d+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<ShippedRight> out;
    for (const QString& stmt : SplitSqlStatements(rowsText)) {
        const QRegularExpressionMatch m = permInsert.match(stmt);
        if (!m.hasMatch()) continue;
        out << ShippedRight{m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(5).toLongLong(),
                            m.captured(3), m.captured(4).toLongLong() != 0};
    }
    return out;
}

// "|5|5026|" as its items.
QStringList upgradeReportItems(const QString& list) { return list.split(u'|', Qt::SkipEmptyParts); }

// The analyses whose rights this account set has already dealt out, per report list ("100005:5026"), kept
// as a program row of its options: an analysis shipped later and named neither there nor in any right of
// its list is new to it.
const QString kKnownAnalyses = QStringLiteral("AnlyRightsKnown");

bool upgradeOwnerExists(clsDbAdo& db, qlonglong owner) {
    for (const char* table : {"Sys_PermGroup", "Sys_Users"}) {
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select ID From ") + QLatin1String(table) + QStringLiteral(" Where ID=?"),
                                          {owner});
        if (rs && !rs->Eof()) return true;
    }
    return false;
}

struct UpgradeStatement {
    QString sql;
    QVariantList params;
};

// A list of what an upgrade has already offered, kept as a program row of the options ("|a|b|").
struct KnownList {
    QString code;
    bool stored = false;
    QString value;
};

bool readKnownList(clsDbAdo& db, const QString& code, KnownList& out) {
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Value From Pub_ParmSet Where Code=?"), {code});
    if (!rs) return false;
    out = KnownList{code, !rs->Eof(), rs->Eof() ? QString() : rs->Fields(0).toString()};
    return true;
}

// The statement that stores the list as it now stands, if it changed.
void storeKnownList(const KnownList& list, const QString& name, const QSet<QString>& items, QList<UpgradeStatement>& out) {
    QStringList sorted(items.begin(), items.end());
    std::sort(sorted.begin(), sorted.end());
    const QString value = u'|' + sorted.join(u'|') + u'|';
    if (list.stored && value == list.value) return;
    if (list.stored)
        out << UpgradeStatement{QStringLiteral("Update Pub_ParmSet Set Value=? Where Code=?"), {value, list.code}};
    else
        out << UpgradeStatement{QStringLiteral("Insert Into Pub_ParmSet (ParentID, Code, Name, Value, IsSys) Values (-1,?,?,?,1)"),
                                {list.code, name, value}};
}

// What gives the administrators' group the rights this version ships for functions the account set had no
// definition for and for analyses it never knew; rights already stored are left as they are. False when
// the account set could not be read.
bool newRightStatements(clsDbAdo& db, const QList<ShippedRight>& shipped, const MissingRoles& fresh,
                        QList<UpgradeStatement>& out) {
    KnownList knownList;
    if (!readKnownList(db, kKnownAnalyses, knownList)) return false;
    QSet<QString> known;
    for (const QString& item : upgradeReportItems(knownList.value)) known.insert(item);
    RecordsetPtr named = db.OpenRs(QStringLiteral("Select RoleID, PermString From Sys_Permission Where IsRpt=1"));
    if (!named) return false;
    for (; !named->Eof(); named->MoveNext()) {
        const QString role = QString::number(named->Fields(0).toLongLong()) + u':';
        for (const QString& id : upgradeReportItems(named->Fields(1).toString())) known.insert(role + id);
    }

    QSet<QString> all = known;
    for (const ShippedRight& r : shipped) {
        const QString role = QString::number(r.role) + u':';
        QStringList added;
        if (r.report)
            for (const QString& id : upgradeReportItems(r.perm)) {
                all.insert(role + id);
                if (!known.contains(role + id) || fresh.codes.contains(r.role)) added << id;
            }
        if (!r.report && !fresh.ids.contains(r.role)) continue;
        if (r.report && added.isEmpty()) continue;
        if (!upgradeOwnerExists(db, r.owner)) continue;
        RecordsetPtr own = db.OpenRsParams(QStringLiteral("Select ID, PermString From Sys_Permission Where UserID=? And RoleID=?"),
                                           {r.owner, r.role});
        if (!own) return false;
        const QString insert = QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) "
                                              "Values (?,?,?,?,?)");
        if (own->Eof()) {
            out << UpgradeStatement{insert, {r.owner, r.role, r.report ? u'|' + added.join(u'|') + u'|' : r.perm,
                                      qlonglong(r.report ? 1 : 0), r.permId}};
            continue;
        }
        if (!r.report) continue;
        QStringList items = upgradeReportItems(own->Fields(1).toString());
        const qsizetype before = items.size();
        for (const QString& id : added)
            if (!items.contains(id)) items << id;
        if (items.size() != before)
            out << UpgradeStatement{QStringLiteral("Update Sys_Permission Set PermString=? Where ID=?"),
                             {u'|' + items.join(u'|') + u'|', own->Fields(0)}};
    }
    storeKnownList(knownList, QStringLiteral("已分配权限的分析"), all, out);
    return true;
}

// The values of one shipped "INSERT INTO T (…) VALUES (…)" as SQL literals, split at top-level commas.
QStringList sqlValueTexts(const QString& values) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QChar c = values.at(i);
        if (c == u'\'') quoted = !quoted; // a doubled quote flips twice
        if (c == u',' && !quoted) {
            out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur.trimmed();
    return out;
}

struct ShippedRow {
    QString table;
    qlonglong id = 0, owner = 0; // owner: ObjID of a list entry or flow step
    QString columns;
    QStringList values;
    QString value(const QString& column) const {
        const QStringList cols = columns.split(u',');
        for (qsizetype i = 0; i < cols.size(); ++i)
            if (cols.at(i).trimmed().compare(column, Qt::CaseInsensitive) == 0) return values.value(i);
        return QString();
    }
    QString sql(qlonglong newId) const {
        QStringList v = values;
        v[0] = QString::number(newId);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, v.join(QStringLiteral(", ")));
    }
};

// Lists and approval flows are product rows users keep working with: one shipped later reaches an account
// set made before, once. What was offered is remembered, so a list or flow the user deleted stays deleted.
const QString kKnownShippedRows = QStringLiteral("ShippedRowsKnown");

bool newListAndFlowStatements(clsDbAdo& db, const QString& rowsText, QList<UpgradeStatement>& out) {
    static const QRegularExpression insert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+(Pub_TypeList|Pub_TypeDetail|OA_FlowList|OA_FlowStep)\\s*\\(([^)]*)\\)\\s*"
                       "VALUES\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QList<ShippedRow> parents, children;
    for (const QString& stmt : SplitSqlStatements(rowsText)) {
        const QRegularExpressionMatch m = insert.match(stmt);
        if (!m.hasMatch()) continue;
        const QStringList cols = m.captured(2).split(u',');
        ShippedRow row{m.captured(1), 0, 0, m.captured(2), sqlValueTexts(m.captured(3))};
        if (cols.size() != row.values.size() || cols.value(0).trimmed().compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            continue;
        row.id = row.values.at(0).toLongLong();
        const bool child = row.table.endsWith(QLatin1String("Detail"), Qt::CaseInsensitive) ||
                           row.table.endsWith(QLatin1String("Step"), Qt::CaseInsensitive);
        if (child) {
            if (cols.value(1).trimmed().compare(QLatin1String("ObjID"), Qt::CaseInsensitive) != 0) continue;
            row.owner = row.values.at(1).toLongLong();
            children << row;
        } else {
            parents << row;
        }
    }

    KnownList knownList;
    if (!readKnownList(db, kKnownShippedRows, knownList)) return false;
    const QStringList knownItems = upgradeReportItems(knownList.value);
    const QSet<QString> known(knownItems.begin(), knownItems.end());
    const auto exists = [&](const QString& sql, const QVariantList& params, bool* ok) {
        RecordsetPtr rs = db.OpenRsParams(sql, params);
        if (!rs) *ok = false;
        return rs && !rs->Eof();
    };
    QSet<QString> all = known;
    bool ok = true;
    for (const ShippedRow& p : parents) {
        const QString key = p.table + u':' + QString::number(p.id);
        all.insert(key);
        if (known.contains(key)) continue;
        const bool flow = p.table.compare(QLatin1String("OA_FlowList"), Qt::CaseInsensitive) == 0;
        if (exists(QStringLiteral("Select ID From %1 Where ID=?").arg(p.table), {p.id}, &ok)) continue;
        // A flow the user set up for the same record kind, or a list of the same code, stands in its place.
        if (flow && exists(QStringLiteral("Select ID From OA_FlowList Where DBID=?"), {p.value(QStringLiteral("DBID")).toLongLong()}, &ok))
            continue;
        if (!flow && exists(QStringLiteral("Select ID From Pub_TypeList Where Code=?"),
                            {p.value(QStringLiteral("Code")).mid(1).chopped(1).replace(QStringLiteral("''"), QStringLiteral("'"))}, &ok))
            continue;
        if (!ok) return false;
        out << UpgradeStatement{p.sql(p.id), {}};
        const QString childTable = flow ? QStringLiteral("OA_FlowStep") : QStringLiteral("Pub_TypeDetail");
        RecordsetPtr maxRs = db.OpenRs(QStringLiteral("Select Max(ID) From %1").arg(childTable));
        if (!maxRs) return false;
        qlonglong next = maxRs->Eof() ? 0 : maxRs->Fields(0).toLongLong();
        for (const ShippedRow& c : children) {
            if (c.owner != p.id || c.table.compare(childTable, Qt::CaseInsensitive) != 0) continue;
            // An ID a user's row took meanwhile goes to the end of the table.
            const bool taken = exists(QStringLiteral("Select ID From %1 Where ID=?").arg(childTable), {c.id}, &ok);
            if (!ok) return false;
            if (taken) next = std::max(next, c.id) + 1; else next = std::max(next, c.id);
            out << UpgradeStatement{c.sql(taken ? next : c.id), {}};
        }
    }
    if (!ok) return false;
    storeKnownList(knownList, QStringLiteral("已送达的列表和流程"), all, out);
    return true;
}

} // namespace

void UpgradeAccountSet(clsDbAdo& db) {
    initAcctData();
    if (!db.IsOpen()) return;
    const QString rows = shippedText(QStringLiteral(".rows.sql"));
    QString err;
    if (!UpgradeSchemaText(db, shippedText(QStringLiteral(".schema")), rows, &err))
        WriteErrLog(QString::fromLatin1(kWho), QStringLiteral("UpgradeAccountSet"), QString(), err);
    // Cards saved before the card kept its value (quantity times price) show 0: filled once, from their own
    // columns; a value written by the records is never 0 where the product is not.
    if (!db.ExecSQL(QStringLiteral("Update EquipMent Set SumP=Amount*Price Where (SumP Is Null Or SumP=0) And "
                                   "Amount*Price<>0")))
        WriteErrLog(QString::fromLatin1(kWho), QStringLiteral("UpgradeAccountSet"), QStringLiteral("SumP"), db.ErrText());
    const MissingRoles roles = missingRoleRows(db, rows);
    QList<UpgradeStatement> grants;
    if (!newRightStatements(db, shippedRights(rows), roles, grants)) {
        WriteErrLog(QString::fromLatin1(kWho), QStringLiteral("UpgradeAccountSet"), QStringLiteral("Sys_Permission"),
                    db.ErrText());
        grants.clear();
    }
    QList<UpgradeStatement> rowsNew;
    if (!newListAndFlowStatements(db, rows, rowsNew))
        WriteErrLog(QString::fromLatin1(kWho), QStringLiteral("UpgradeAccountSet"), QStringLiteral("Pub_TypeList"), db.ErrText());
    else
        grants += rowsNew;
    if ((roles.statements.isEmpty() && grants.isEmpty()) || !db.BeginTrans()) return;
    QList<UpgradeStatement> all;
    for (const QString& stmt : roles.statements) all << UpgradeStatement{stmt, {}};
    all += grants;
    for (const UpgradeStatement& st : all)
        if (!(st.params.isEmpty() ? db.ExecSQL(st.sql) : db.ExecSQLParams(st.sql, st.params))) {
            WriteErrLog(QString::fromLatin1(kWho), QStringLiteral("UpgradeAccountSet"), st.sql.left(200), db.ErrText());
            db.RollbackTrans();
            return;
        }
    db.CommitTrans();
}

int ShippedTextLength(const QString& table, const QString& column) {
    static const QHash<QString, int> lengths = [] {
        initAcctData();
        QHash<QString, int> out;
        Schema schema;
        QString err;
        ParseSchema(shippedText(QStringLiteral(".schema")), &schema, &err);
        for (const SchemaTable& t : schema.Tables)
            for (const SchemaColumn& c : t.Columns)
                if (c.Type == QLatin1String("TEXT") && c.Size > 0)
                    out.insert(t.Name.toLower() + u'.' + c.Name.toLower(), c.Size);
        return out;
    }();
    return lengths.value(table.toLower() + u'.' + column.toLower(), 0);
}

} // namespace AccountSets
