// Account sets made from an older template get the tables and columns the shared services read.
#include <QFile>

#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlSystem.h"
#include "util/Err.h"

namespace {

QString upgText(const char* name) {
    QFile f(QStringLiteral(":/acct/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

void CheckServiceTables(clsDbAdo& db) {
    Q_INIT_RESOURCE(ServiceTables);
    if (!db.IsOpen()) return;
    const QString schema = upgText("03-services.schema") + u'\n' + upgText("03-lists.schema") + u'\n' +
                           upgText("12-masters.schema");
    QString err;
    if (!UpgradeSchemaText(db, schema, upgText("03-lists.rows.sql"), &err))
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("CheckServiceTables"), QString(), err);
    // The discount kind was text once; the server cannot compare text with the number 3.
    if (db.DBType == 1) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select YHType From Mem_YHType Where 1=-1"));
        if (rs && rs->FieldCount() == 1 && IsTextType(rs->Field(0).Type) &&
            !db.ExecSQL(QStringLiteral("ALTER TABLE Mem_YHType ALTER COLUMN YHType TYPE integer USING "
                                       "(CASE WHEN trim(YHType::text) ~ '^-?[0-9]+$' THEN trim(YHType::text)::integer "
                                       "ELSE 0 END)")))
            WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("CheckServiceTables"), QString(), db.ErrText());
    }
}
