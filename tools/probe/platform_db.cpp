// probe subcommands of platform/db/.
#include "Probe.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/clsDbAdo.h"

namespace {

// probe sql access|sqlserver SQL: the statement as the SQLite or PostgreSQL connection sends it.
int cmdSql(Ctx& c) {
    // The SQL has to arrive as one argument, so it needs quoting in a shell. It is only
    // translated: no database is opened and nothing is executed.
    if (c.args.size() != 2) return usage(QStringLiteral("sql access|sqlserver SQL"));
    const QString from = c.args[0].toLower();
    if (from == QLatin1String("access")) println(TranslateAccessToSqlite(c.args[1]));
    else if (from == QLatin1String("sqlserver")) println(TranslateSqlServerToPg(c.args[1]));
    else return usage(QStringLiteral("sql access|sqlserver SQL"));
    return 0;
}


// probe db [FILE | --pg CONNINFO] exec|query SQL
int cmdDb(Ctx& c) {
    const QString use = QStringLiteral("db [FILE | --pg CONNINFO] exec|query SQL");
    QStringList a = c.args;
    QString file = c.db, conninfo = c.pg;
    // The argument count picks the form: four starting with --pg, three with a FILE first, or two
    // for the account set named by the options before the subcommand.
    if (a.size() == 4 && a[0] == QLatin1String("--pg")) {
        conninfo = a[1];
        a = a.mid(2);
    } else if (a.size() == 3) {
        file = a.takeFirst();
        // OpenProbeDb prefers a connection text to a file, so one left over from the global --pg
        // would win over the FILE given here.
        conninfo.clear();
    }
    if (a.size() != 2) return usage(use);
    QString err;
    auto db = OpenProbeDb(file, conninfo, &err);
    if (!db) {
        println(QStringLiteral("False"));
        println(err);
        return 1;
    }
    if (a[0] == QLatin1String("exec")) {
        const bool ok = db->ExecSQL(a[1]);
        println(ok ? QStringLiteral("True") : QStringLiteral("False"));
        // The error text gets its line after a success as well, so exec prints two lines either
        // way.
        println(db->ErrText());
        return ok ? 0 : 1;
    }
    if (a[0] != QLatin1String("query")) return usage(use);
    RecordsetPtr rs = db->OpenRs(a[1]);
    if (!rs) {
        // -1 marks a query that failed, as distinct from 0 for one without rows.
        println(QStringLiteral("RecordCount=-1"));
        println(db->ErrText());
        return 1;
    }
    println(QStringLiteral("RecordCount=%1").arg(rs->RecordCount()));
    QStringList line;
    for (int i = 0; i < rs->FieldCount(); ++i) line << rs->Field(i).Name;
    println(line.join(u'\t'));
    for (; !rs->Eof(); rs->MoveNext()) {
        line.clear();
        for (int i = 0; i < rs->FieldCount(); ++i) line << ProbeCell(rs->Fields(i));
        println(line.join(u'\t'));
    }
    return 0;
}

const ProbeRegistrar registrar{
    {"sql", cmdSql},
    {"db", cmdDb},
};

} // namespace
