#include "accounts/AccountUpgrade.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "hotel/mdlHotel.h"
#include "platform/db/SchemaUpgrade.h"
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
    QHash<qlonglong, QString> functions; // the functions among them that write by default, with that default
};

MissingRoles missingRoleRows(clsDbAdo& db, const QString& rowsText) {
    static const QRegularExpression roleInsert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+Sys_Roles\\s*\\(\\s*ID\\s*,\\s*ParentID\\s*,\\s*Code\\b.*\\bVALUES\\s*\\("
                       "\\s*(-?\\d+)\\s*,\\s*-?\\d+\\s*,\\s*'(-?\\d+)'\\s*,\\s*'(?:[^']|'')*'\\s*,\\s*(?:'([^']*)'|NULL)"),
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
        // A function whose default writes (增加 to 执行): the one a group meant to view must not gain unasked.
        if (m.captured(2).toLongLong() != 0 && m.captured(3).mid(1, 5).contains(u'A'))
            out.functions.insert(m.captured(1).toLongLong(), m.captured(3));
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

// Reminders that list only what waits on the user himself: every owner whose report list holds their folder
// gets them once, not the administrators alone, or no other user would ever see what waits on him. Marked
// "*:id" among the known analyses, so that one taken away later stays away.
struct EveryonesAnalysis {
    const char* id;
    const char* folder;
};
constexpr EveryonesAnalysis kEveryonesAnalyses[] = {{"520", "11"}};

bool everyonesAnalysisStatements(clsDbAdo& db, const QList<ShippedRight>& shipped, const QSet<QString>& known,
                                 const QSet<qlonglong>& touched, QSet<QString>& all, QList<UpgradeStatement>& out) {
    for (const EveryonesAnalysis& a : kEveryonesAnalyses) {
        const QString id = QString::fromLatin1(a.id), folder = QString::fromLatin1(a.folder);
        const QString mark = QStringLiteral("*:") + id;
        if (known.contains(mark)) continue;
        all.insert(mark);
        QSet<qlonglong> lists; // the report lists that ship it
        for (const ShippedRight& r : shipped)
            if (r.report && upgradeReportItems(r.perm).contains(id)) lists.insert(r.role);
        RecordsetPtr rows = db.OpenRs(QStringLiteral("Select ID, RoleID, PermString From Sys_Permission Where IsRpt=1"));
        if (!rows) return false;
        for (; !rows->Eof(); rows->MoveNext()) {
            if (!lists.contains(rows->Fields(1).toLongLong()) || touched.contains(rows->Fields(0).toLongLong())) continue;
            QStringList items = upgradeReportItems(rows->Fields(2).toString());
            if (!items.contains(folder) || items.contains(id)) continue;
            items << id;
            out << UpgradeStatement{QStringLiteral("Update Sys_Permission Set PermString=? Where ID=?"),
                                    {u'|' + items.join(u'|') + u'|', rows->Fields(0)}};
        }
    }
    return true;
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
    QSet<qlonglong> touched; // rows updated above: their new list is in a statement not run yet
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
        if (items.size() != before) {
            out << UpgradeStatement{QStringLiteral("Update Sys_Permission Set PermString=? Where ID=?"),
                             {u'|' + items.join(u'|') + u'|', own->Fields(0)}};
            touched.insert(own->Fields(0).toLongLong());
        }
    }
    if (!everyonesAnalysisStatements(db, shipped, known, touched, all, out)) return false;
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

// A key value as text, alike whether it comes from a shipped literal or from a field: quotes and doubled
// quotes undone, whole numbers without a decimal part.
QString upgradeKeyNumber(double d) {
    return d == double(qlonglong(d)) ? QString::number(qlonglong(d)) : QString::number(d, 'g', 15);
}
QString upgradeLiteralKey(const QString& literal) {
    if (literal.startsWith(u'\'') && literal.endsWith(u'\'') && literal.size() >= 2)
        return literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    bool ok = false;
    const double d = literal.toDouble(&ok);
    return ok ? upgradeKeyNumber(d) : literal;
}
QString upgradeFieldKey(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::Short: case QMetaType::Double: case QMetaType::Float:
        return upgradeKeyNumber(v.toDouble());
    default:
        return v.toString();
    }
}

struct ShippedRow {
    QString table;
    qlonglong id = 0, owner = 0; // owner: ObjID of a list entry or flow step
    QString columns;
    QStringList values;
    QString stmt; // as shipped
    QString value(const QString& column) const {
        const QStringList cols = columns.split(u',');
        for (qsizetype i = 0; i < cols.size(); ++i)
            if (cols.at(i).trimmed().compare(column, Qt::CaseInsensitive) == 0) return values.value(i);
        return QString();
    }
    bool has(const QString& column) const {
        const QStringList cols = columns.split(u',');
        return std::any_of(cols.begin(), cols.end(),
                           [&](const QString& c) { return c.trimmed().compare(column, Qt::CaseInsensitive) == 0; });
    }
    QString sql(qlonglong newId) const {
        QStringList v = values;
        v[0] = QString::number(newId);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, v.join(QStringLiteral(", ")));
    }
};

// Every shipped "INSERT INTO T (cols) VALUES (…)" whose values match its columns.
QList<ShippedRow> shippedInserts(const QString& rowsText) {
    static const QRegularExpression insert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\\w+)\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QList<ShippedRow> out;
    for (const QString& stmt : SplitSqlStatements(rowsText)) {
        const QRegularExpressionMatch m = insert.match(stmt);
        if (!m.hasMatch()) continue;
        ShippedRow row{m.captured(1), 0, 0, m.captured(2), sqlValueTexts(m.captured(3)), stmt};
        if (m.captured(2).split(u',').size() != row.values.size()) continue;
        row.id = row.values.at(0).toLongLong();
        if (row.has(QStringLiteral("ObjID"))) row.owner = row.value(QStringLiteral("ObjID")).toLongLong();
        out << row;
    }
    return out;
}

bool upgradeIsTable(const ShippedRow& r, const char* table) { return r.table.compare(QLatin1String(table), Qt::CaseInsensitive) == 0; }

// Whether an owner is an administrator by its stored rights: operation 1 on both 1073 and 1249.
bool upgradeOwnerIsAdmin(clsDbAdo& db, qlonglong owner, bool* ok) {
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select r.Code, p.PermString From Sys_Permission p Inner Join Sys_Roles r "
                                                     "On r.ID=p.RoleID Where p.UserID=? And (r.Code='1073' Or r.Code='1249')"),
                                      {owner});
    if (!rs) {
        *ok = false;
        return false;
    }
    QSet<QString> held;
    for (; !rs->Eof(); rs->MoveNext())
        if (rs->Fields(1).toString().startsWith(u'A')) held.insert(rs->Fields(0).toString().trimmed());
    return held.size() == 2;
}

// A function the account set gains that writes by default holds, for an owner whose rights were set in the
// permission editor and who is no administrator, 浏览 only until it is given more there: the owner could not use
// the function before, and its default would otherwise add, change and delete for a group meant only to view.
bool freshFunctionStatements(clsDbAdo& db, const MissingRoles& fresh, const QList<ShippedRight>& shipped,
                             QList<UpgradeStatement>& out) {
    if (fresh.functions.isEmpty()) return true;
    RecordsetPtr owners = db.OpenRs(QStringLiteral("Select Distinct p.UserID From Sys_Permission p Inner Join Sys_Roles r "
                                                   "On r.ID=p.RoleID Where r.Code<>'0' Order By 1"));
    if (!owners) return false;
    for (; !owners->Eof(); owners->MoveNext()) {
        const qlonglong owner = owners->Fields(0).toLongLong();
        bool ok = true;
        if (upgradeOwnerIsAdmin(db, owner, &ok) || !ok) {
            if (!ok) return false;
            continue;
        }
        for (auto it = fresh.functions.cbegin(); it != fresh.functions.cend(); ++it) {
            const bool given = std::any_of(shipped.cbegin(), shipped.cend(), [&](const ShippedRight& r) {
                return r.owner == owner && r.role == it.key();
            });
            if (given) continue;
            QString view = it.value();
            for (int i = 1; i < std::min<int>(7, int(view.size())); ++i)
                if (view.at(i) == u'A') view[i] = u'X';
            out << UpgradeStatement{QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) "
                                                   "Values (?,?,?,0,?)"),
                                    {owner, it.key(), view, owner}};
        }
    }
    return true;
}

// A function whose shipped definition now offers an operation that the account set's definition marks as
// not applicable ("S"): the definition takes the shipped character, and where an owner's stored right holds
// "S" there, the administrators get the operation and every other owner gets it not granted. A position
// once offered is never "S" again in a shipped definition, so this happens once and a right taken away later
// stays away. The other way, an operation no command asks any more: the definition and every owner's right
// mark it not applicable, so the editor greys it and no stale tick stays behind.
bool offeredOperationStatements(clsDbAdo& db, const QList<ShippedRow>& rows, QList<UpgradeStatement>& out) {
    QHash<qlonglong, bool> admins;
    for (const ShippedRow& r : rows) {
        if (!upgradeIsTable(r, "Sys_Roles") || !r.has(QStringLiteral("PermString"))) continue;
        const QString shipped = upgradeLiteralKey(r.value(QStringLiteral("PermString")));
        if (!shipped.contains(u'X') && !shipped.contains(u'A')) continue;
        RecordsetPtr held = db.OpenRsParams(QStringLiteral("Select PermString From Sys_Roles Where ID=?"), {r.id});
        if (!held) return false;
        if (held->Eof()) continue;
        QString def = held->Fields(0).toString();
        QList<int> offered, withdrawn;
        for (int i = 0; i < def.size() && i < shipped.size(); ++i)
            if (def.at(i) == u'S' && shipped.at(i) != u'S') {
                def[i] = shipped.at(i);
                offered << i;
            } else if (def.at(i) != u'S' && shipped.at(i) == u'S') {
                def[i] = u'S';
                withdrawn << i;
            }
        if (offered.isEmpty() && withdrawn.isEmpty()) continue;
        out << UpgradeStatement{QStringLiteral("Update Sys_Roles Set PermString=? Where ID=?"), {def, r.id}};
        RecordsetPtr rights = db.OpenRsParams(QStringLiteral("Select ID, UserID, PermString From Sys_Permission Where RoleID=?"), {r.id});
        if (!rights) return false;
        for (; !rights->Eof(); rights->MoveNext()) {
            const qlonglong owner = rights->Fields(1).toLongLong();
            if (!offered.isEmpty() && !admins.contains(owner)) {
                bool ok = true;
                admins.insert(owner, upgradeOwnerIsAdmin(db, owner, &ok));
                if (!ok) return false;
            }
            QString perm = rights->Fields(2).toString();
            bool changed = false;
            for (int i : offered)
                if (i < perm.size() && perm.at(i) == u'S') {
                    perm[i] = admins.value(owner) ? u'A' : u'X';
                    changed = true;
                }
            for (int i : withdrawn)
                if (i < perm.size() && perm.at(i) != u'S') {
                    perm[i] = u'S';
                    changed = true;
                }
            if (changed)
                out << UpgradeStatement{QStringLiteral("Update Sys_Permission Set PermString=? Where ID=?"), {perm, rights->Fields(0)}};
        }
    }
    return true;
}

// The record of the shipped rows an account set has been given ("Table:key"), kept as a program row of its
// options: a shipped row it lacks that the record names was deleted by the user and stays so.
const QString kKnownShippedRows = QStringLiteral("ShippedRowsKnown");
// What the account set was last brought up to: the stamp of the shipped schema and rows.
const QString kUpgradeStamp = QStringLiteral("ShippedDataStamp");

struct GivenRows {
    QSet<QString> known; // as read
    QSet<QString> all;   // as it is to be stored
};

// Lists and approval flows are product rows users keep working with: one shipped later reaches an account
// set made before, once, with its entries or steps. A list or flow the user deleted stays deleted.
bool newListAndFlowStatements(clsDbAdo& db, const QList<ShippedRow>& rows, GivenRows& given, QList<UpgradeStatement>& out) {
    QList<const ShippedRow*> parents, children;
    for (const ShippedRow& r : rows) {
        if (r.columns.split(u',').value(0).trimmed().compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0) continue;
        if (upgradeIsTable(r, "Pub_TypeList") || upgradeIsTable(r, "OA_FlowList")) parents << &r;
        else if ((upgradeIsTable(r, "Pub_TypeDetail") || upgradeIsTable(r, "OA_FlowStep")) &&
                 r.columns.split(u',').value(1).trimmed().compare(QLatin1String("ObjID"), Qt::CaseInsensitive) == 0)
            children << &r;
    }
    const auto exists = [&](const QString& sql, const QVariantList& params, bool* ok) {
        RecordsetPtr rs = db.OpenRsParams(sql, params);
        if (!rs) *ok = false;
        return rs && !rs->Eof();
    };
    bool ok = true;
    for (const ShippedRow* p : parents) {
        const QString key = p->table + u':' + QString::number(p->id);
        given.all.insert(key);
        if (given.known.contains(key)) continue;
        const bool flow = upgradeIsTable(*p, "OA_FlowList");
        if (exists(QStringLiteral("Select ID From %1 Where ID=?").arg(p->table), {p->id}, &ok)) continue;
        // A flow the user set up for the same record kind, or a list of the same code, stands in its place.
        if (flow && exists(QStringLiteral("Select ID From OA_FlowList Where DBID=?"), {p->value(QStringLiteral("DBID")).toLongLong()}, &ok))
            continue;
        if (!flow && exists(QStringLiteral("Select ID From Pub_TypeList Where Code=?"),
                            {upgradeLiteralKey(p->value(QStringLiteral("Code")))}, &ok))
            continue;
        if (!ok) return false;
        out << UpgradeStatement{p->sql(p->id), {}};
        const QString childTable = flow ? QStringLiteral("OA_FlowStep") : QStringLiteral("Pub_TypeDetail");
        RecordsetPtr maxRs = db.OpenRs(QStringLiteral("Select Max(ID) From %1").arg(childTable));
        if (!maxRs) return false;
        qlonglong next = maxRs->Eof() ? 0 : maxRs->Fields(0).toLongLong();
        for (const ShippedRow* c : children) {
            if (c->owner != p->id || c->table.compare(childTable, Qt::CaseInsensitive) != 0) continue;
            // An ID a user's row took meanwhile goes to the end of the table.
            const bool taken = exists(QStringLiteral("Select ID From %1 Where ID=?").arg(childTable), {c->id}, &ok);
            if (!ok) return false;
            if (taken) next = std::max(next, c->id) + 1; else next = std::max(next, c->id);
            out << UpgradeStatement{c->sql(taken ? next : c->id), {}};
        }
    }
    return ok;
}

// Every other shipped row of a table the account set has, by the table's key: one it holds is left as it
// is; one it lacks comes once unless the record names it. Without a record yet (an account set no upgrade
// of this kind has seen) only a group tree's root "所有" (ID 0), which no window deletes, counts as new:
// any other missing row may be one the user deleted. A list entry or flow step comes only with its list or
// flow present. Rights, lists and flows keep their own rules.
bool newShippedRowStatements(clsDbAdo& db, const Schema& schema, const QList<ShippedRow>& rows, bool recordKept,
                             GivenRows& given, QList<UpgradeStatement>& out, QStringList& filled) {
    QHash<QString, QStringList> keysOf; // lower-case table: its key columns
    for (const SchemaTable& t : schema.Tables) {
        QStringList key = t.PrimaryKey;
        if (key.isEmpty())
            for (const SchemaColumn& c : t.Columns)
                if (c.Type == QLatin1String("COUNTER")) key = QStringList{c.Name};
        if (!key.isEmpty()) keysOf.insert(t.Name.toLower(), key);
    }
    QHash<QString, QSet<QString>> held; // lower-case table: the keys it holds
    const auto holds = [&](const QString& table, const QStringList& key, const QString& rowKey, bool* ok) {
        const QString lower = table.toLower();
        if (!held.contains(lower)) {
            QSet<QString> keys;
            RecordsetPtr rs = db.OpenRs(QStringLiteral("Select %1 From %2").arg(key.join(QStringLiteral(", ")), table));
            if (!rs) *ok = false;
            for (; rs && !rs->Eof(); rs->MoveNext()) {
                QStringList parts;
                for (int i = 0; i < key.size(); ++i) parts << upgradeFieldKey(rs->Fields(i));
                keys.insert(parts.join(u','));
            }
            held.insert(lower, keys);
        }
        return held.value(lower).contains(rowKey);
    };
    static const char* const ownRules[] = {"Sys_Roles", "Sys_Permission", "Pub_TypeList", "OA_FlowList"};
    bool ok = true;
    for (const ShippedRow& r : rows) {
        if (std::any_of(std::begin(ownRules), std::end(ownRules), [&](const char* t) { return upgradeIsTable(r, t); })) continue;
        const QStringList key = keysOf.value(r.table.toLower());
        if (key.isEmpty() || !std::all_of(key.begin(), key.end(), [&](const QString& c) { return r.has(c); })) continue;
        QStringList parts;
        for (const QString& c : key) parts << upgradeLiteralKey(r.value(c));
        const QString rowKey = parts.join(u',');
        const QString recordKey = r.table + u':' + rowKey;
        if (rowKey.contains(u'|')) continue; // cannot be recorded
        given.all.insert(recordKey);
        if (given.known.contains(recordKey) || holds(r.table, key, rowKey, &ok)) continue;
        if (!ok) return false;
        if (!recordKept && !(rowKey == QLatin1String("0") && upgradeLiteralKey(r.value(QStringLiteral("ParentID"))) == QLatin1String("0")))
            continue;
        const char* ownerTable = upgradeIsTable(r, "Pub_TypeDetail") ? "Pub_TypeList"
                                 : upgradeIsTable(r, "OA_FlowStep")  ? "OA_FlowList"
                                                                     : nullptr;
        if (ownerTable && !holds(QLatin1String(ownerTable), {QStringLiteral("ID")}, QString::number(r.owner), &ok))
            continue;
        if (!ok) return false;
        out << UpgradeStatement{r.stmt, {}};
        if (!filled.contains(r.table, Qt::CaseInsensitive)) filled << r.table;
    }
    return ok;
}

// What this version ships to account sets, read once.
struct ShippedData {
    QString schemaText, rowsText;
    Schema schema;
    QList<ShippedRow> rows;
};

const ShippedData& shippedData() {
    static const ShippedData data = [] {
        ShippedData d;
        d.schemaText = shippedText(QStringLiteral(".schema"));
        d.rowsText = shippedText(QStringLiteral(".rows.sql"));
        QString err;
        ParseSchema(d.schemaText, &d.schema, &err);
        d.rows = shippedInserts(d.rowsText);
        return d;
    }();
    return data;
}

// The stamp of the shipped schema and rows, from their bytes: all an opening that finds nothing new needs.
const QString& shippedStamp() {
    static const QString stamp = [] {
        QCryptographicHash h(QCryptographicHash::Sha1);
        // The revision of the rules here goes in too: a change of them is a new version to every account set.
        h.addData(QByteArrayLiteral("rules 6\n"));
        const QDir dir(QStringLiteral(":/acctdata"));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            if (!name.endsWith(QLatin1String(".schema")) && !name.endsWith(QLatin1String(".rows.sql"))) continue;
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            h.addData(name.toUtf8());
            h.addData(f.readAll());
        }
        return QString::fromLatin1(h.result().toHex());
    }();
    return stamp;
}

bool runUpgradeStatements(clsDbAdo& db, const QList<UpgradeStatement>& statements, QString* failed) {
    for (const UpgradeStatement& st : statements)
        if (!(st.params.isEmpty() ? db.ExecSQL(st.sql) : db.ExecSQLParams(st.sql, st.params))) {
            *failed = st.sql.left(200);
            return false;
        }
    return true;
}

// The whole upgrade inside an open transaction; False with *where and *err naming what failed.
bool upgradeInTransaction(clsDbAdo& db, const ShippedData& shipped, bool recordKept, QString* where, QString* err) {
    QStringList ddl, filled;
    *where = QStringLiteral("schema");
    // Views shipped in a changed form: dropped so that the schema step makes them as shipped (they hold no data).
    for (const char* view : {"v_Equip_ZCOper", "v_Equip_ZCIOEx", "v_cjkc"})
        if (!db.ExecSQL(QStringLiteral("Drop View If Exists ") + QLatin1String(view))) {
            *err = db.ErrText();
            return false;
        }
    if (!UpgradeSchemaStatements(db, shipped.schemaText, shipped.rowsText, &ddl, &filled, err) ||
        !RunSchemaStatements(db, ddl, err))
        return false;
    // Cards saved before the card kept its value (quantity times price) show 0: filled once, from their own
    // columns; a value written by the records is never 0 where the product is not. A card given its original
    // value without a price gets the price per unit and that value, as the card now keeps them.
    QList<UpgradeStatement> steps{{QStringLiteral("Update EquipMent Set Price=OriginValue/Amount, SumP=OriginValue Where "
                                                  "(Price Is Null Or Price=0) And Amount<>0 And OriginValue<>0"),
                                   {}},
                                  {QStringLiteral("Update EquipMent Set SumP=Amount*Price Where (SumP Is Null Or SumP=0) And "
                                                  "Amount*Price<>0"),
                                   {}},
                                  // Wage rows made before they carried their sheet's month cannot be found by it.
                                  {QStringLiteral("Update GZ_GZDetail Set ZTID=(Select S.ZTID From GZ_GZZT S Where S.ID=GZ_GZDetail.ObjID), "
                                                  "GZYear=(Select S.GZYear From GZ_GZZT S Where S.ID=GZ_GZDetail.ObjID), "
                                                  "GZMonth=(Select S.GZMonth From GZ_GZZT S Where S.ID=GZ_GZDetail.ObjID) "
                                                  "Where (GZYear Is Null Or GZYear=0) And Exists (Select 1 From GZ_GZZT S Where "
                                                  "S.ID=GZ_GZDetail.ObjID)"),
                                   {}},
                                  // Hotel bills once kept stock rows for the rooms, units and services they charged, not
                                  // only for goods. A code no goods and no stock voucher line carries is never given a
                                  // stock row now, so only those rows go; the unit and line look-ups keep it to them.
                                  {QStringLiteral("Delete From JXC_CKCJB Where "
                                                  "Not Exists (Select 1 From Pub_CJB G Where G.Code=JXC_CKCJB.CLCode) And "
                                                  "Not Exists (Select 1 From JXC_IOCKCJB L Where L.CLCode=JXC_CKCJB.CLCode) And "
                                                  "(Exists (Select 1 From Hotel U Where U.Code=JXC_CKCJB.CLCode) Or "
                                                  "Exists (Select 1 From YL_Hotel U Where U.Code=JXC_CKCJB.CLCode) Or "
                                                  "Exists (Select 1 From CY_Table U Where U.Code=JXC_CKCJB.CLCode) Or "
                                                  "Exists (Select 1 From YL_SP U Where U.Code=JXC_CKCJB.CLCode) Or "
                                                  "Exists (Select 1 From Hotel_XFMX X Where X.CLCode=JXC_CKCJB.CLCode And "
                                                  "(X.IsRoom<>0 Or X.MtlType In (1, 2, 6) Or X.CLName=?)))"),
                                   {QString::fromUtf8(kMinConsumeName)}}};
    const MissingRoles roles = missingRoleRows(db, shipped.rowsText);
    for (const QString& stmt : roles.statements) steps << UpgradeStatement{stmt, {}};
    *where = QStringLiteral("Sys_Permission");
    const QList<ShippedRight> shippedList = shippedRights(shipped.rowsText);
    if (!freshFunctionStatements(db, roles, shippedList, steps) || !newRightStatements(db, shippedList, roles, steps) ||
        !runUpgradeStatements(db, steps, where))
        return false;
    QList<UpgradeStatement> offered;
    *where = QStringLiteral("Sys_Roles");
    if (!offeredOperationStatements(db, shipped.rows, offered) || !runUpgradeStatements(db, offered, where)) return false;

    KnownList record;
    *where = QStringLiteral("Pub_ParmSet");
    if (!readKnownList(db, kKnownShippedRows, record)) return false;
    GivenRows given;
    for (const QString& item : upgradeReportItems(record.value)) given.known.insert(item);
    given.all = given.known;
    QList<UpgradeStatement> lists;
    *where = QStringLiteral("Pub_TypeList");
    if (!newListAndFlowStatements(db, shipped.rows, given, lists) || !runUpgradeStatements(db, lists, where)) return false;
    // Read after the lists came, so that their entries count as held.
    QList<UpgradeStatement> rows;
    *where = QStringLiteral("rows");
    if (!newShippedRowStatements(db, shipped.schema, shipped.rows, recordKept, given, rows, filled) ||
        !runUpgradeStatements(db, rows, where))
        return false;
    *where = QStringLiteral("sequences");
    if (!RunSchemaStatements(db, CounterMoves(db, shipped.schema, filled), err)) return false;

    QList<UpgradeStatement> marks;
    storeKnownList(record, QStringLiteral("已送达的出厂行"), given.all, marks);
    KnownList stamp;
    *where = kUpgradeStamp;
    if (!readKnownList(db, kUpgradeStamp, stamp)) return false;
    if (stamp.stored)
        marks << UpgradeStatement{QStringLiteral("Update Pub_ParmSet Set Value=? Where Code=?"), {shippedStamp(), kUpgradeStamp}};
    else
        marks << UpgradeStatement{QStringLiteral("Insert Into Pub_ParmSet (ParentID, Code, Name, Value, IsSys) Values (-1,?,?,?,1)"),
                                  {kUpgradeStamp, QStringLiteral("帐套升级标记"), shippedStamp()}};
    return runUpgradeStatements(db, marks, where);
}

} // namespace

bool AccountSetIsCurrent(clsDbAdo& db) {
    initAcctData();
    KnownList stamp;
    return db.IsOpen() && readKnownList(db, kUpgradeStamp, stamp) && stamp.value == shippedStamp();
}

bool UpgradeAccountSet(clsDbAdo& db) {
    // Opening an account set this version has already brought up costs one look-up.
    if (AccountSetIsCurrent(db)) return true;
    if (!db.IsOpen()) return false;
    if (!db.BeginTrans()) {
        WriteErrLog(QString::fromLatin1(kWho), QStringLiteral("UpgradeAccountSet"), QString(), db.ErrText());
        return false;
    }
    // Another workstation may have brought it up meanwhile.
    KnownList stamp;
    if (readKnownList(db, kUpgradeStamp, stamp) && stamp.value == shippedStamp()) {
        db.CommitTrans();
        return true;
    }
    QString where, err;
    if (!upgradeInTransaction(db, shippedData(), stamp.stored, &where, &err)) {
        if (err.isEmpty()) err = db.ErrText();
        db.RollbackTrans();
        // On the server two workstations opening at once both start; the later one fails on what the other did.
        if (AccountSetIsCurrent(db)) return true;
        WriteErrLog(QString::fromLatin1(kWho), QStringLiteral("UpgradeAccountSet"), where, err);
        return false;
    }
    if (!db.CommitTrans()) {
        WriteErrLog(QString::fromLatin1(kWho), QStringLiteral("UpgradeAccountSet"), QString(), db.ErrText());
        return false;
    }
    return true;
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
