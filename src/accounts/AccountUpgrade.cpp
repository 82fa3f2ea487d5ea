#include "accounts/AccountUpgrade.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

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
QStringList missingRoleRows(clsDbAdo& db, const QString& rowsText) {
    static const QRegularExpression roleInsert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+Sys_Roles\\b.*\\bVALUES\\s*\\(\\s*(-?\\d+)\\s*,"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    RecordsetPtr held = db.OpenRs(QStringLiteral("Select ID From Sys_Roles"));
    if (!held) return out;
    QSet<qlonglong> ids;
    for (; !held->Eof(); held->MoveNext()) ids.insert(held->Fields(0).toLongLong());
    for (const QString& stmt : SplitSqlStatements(rowsText)) {
        const QRegularExpressionMatch m = roleInsert.match(stmt);
        if (m.hasMatch() && !ids.contains(m.captured(1).toLongLong())) out << stmt;
    }
    return out;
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
    const QStringList roles = missingRoleRows(db, rows);
    if (roles.isEmpty() || !db.BeginTrans()) return;
    for (const QString& stmt : roles)
        if (!db.ExecSQL(stmt)) {
            WriteErrLog(QString::fromLatin1(kWho), QStringLiteral("UpgradeAccountSet"), stmt.left(200), db.ErrText());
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
