// Adding a wage month sheet for 5 000 members whose default sheet carries 20 wage items, on an SQLite
// account set, against the same rows inserted and updated by prepared statements in one transaction. One
// run each; prints both times and their ratio, which must stay within three.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

#include <cstdio>

#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "support/BareQuery.h"
#include "support/BenchTimes.h"
#include "wages/WzdGZ.h"

namespace {

constexpr int kMembers = 5000;

// The directory is static, so the database file stays until the program ends; the path is shared
// by clsDbAdo and the bare sqlite3 connection.
QString& WagePath() {
    static QTemporaryDir dir;
    static QString path = dir.filePath(QStringLiteral("wages.sys"));
    return path;
}

// The 12 wage items the sheet layout ships and 8 more, to make 20.
QStringList WageItems() {
    // The order counts: it fixes the amount each item gets in WageDb and the parameter numbers in
    // Prepared. Item8 comes last, at index 19.
    QStringList items{"HSTXDays", "JBGZ", "GWGZ", "JTBZ", "JJ", "JBF", "KQKK", "YLBX", "YiLBX", "SYBX", "ZFGJJ", "GRSDS"};
    for (int i = 1; i <= 8; ++i) items << QStringLiteral("Item%1").arg(i);
    return items;
}

// Fills the account set on the first call; later calls find db open and return it as it is, with
// whatever sheets have been added since.
clsDbAdo& WageDb() {
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = WagePath();
    db.CreateDB();
    QString err;
    if (!ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) std::fprintf(stderr, "%s\n", qPrintable(err));
    for (int i = 1; i <= 8; ++i) db.ExecSQL(QStringLiteral("ALTER TABLE GZ_GZDetail ADD COLUMN Item%1 DOUBLE DEFAULT 0").arg(i));
    const QStringList items = WageItems();
    QStringList marks;
    for (int i = 0; i < items.size(); ++i) marks << QStringLiteral("?");
    db.BeginTrans();
    db.ExecSQL(QStringLiteral("INSERT INTO GZ_ZTB (ID, Code, Name, OrderNo) VALUES (1, '01', 'staff', 1)"));
    db.ExecSQL(QStringLiteral("INSERT INTO GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth, IsDft) VALUES (1, 1, '2020年1月', 2020, 1, 1)"));
    const QString insert = QStringLiteral("INSERT INTO GZ_GZDetail (ID, ObjID, EmpID, ") + items.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (?, 1, ?, ") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (int e = 1; e <= kMembers; ++e) {
        db.ExecSQLParams(QStringLiteral("INSERT INTO RS_Employee (ID, Name) VALUES (?, ?)"), {e, QStringLiteral("E%1").arg(e)});
        db.ExecSQLParams(QStringLiteral("INSERT INTO GZ_ZTRYB (ID, ZTID, EmpID) VALUES (?, 1, ?)"), {e, e});
        QVariantList values{e, e};
        // Item i of member e gets e % 1000 + i: member 1234 gets 237 for item 3, and member 1000
        // gets 0 for item 0. Item8 is at least 19 for each member, which the check in AddSheet
        // relies on.
        for (int i = 0; i < items.size(); ++i) values << double(e % 1000) + i;
        db.ExecSQLParams(insert, values);
    }
    // Committed before either benchmark starts its work, because the bare connection in Prepared
    // cannot see rows still pending on this one.
    db.CommitTrans();
    return db;
}

long WageCount(const char* sql) { return BareScalar(WagePath(), sql); }

// The program's add of February 2024.
void AddSheet(benchmark::State& state) {
    WzdGZ sheets;
    sheets.Db = &WageDb();
    for (auto _ : state) {
        long id = 0;
        QString why;
        if (sheets.AddSheet(1, 2024, 2, QDate(2024, 5, 20), &id, &why) != WzdGZResult::Done)
            state.SkipWithError(qPrintable(why));
    }
    // The default sheet is of month 1 and Prepared's of month 3, so month 2 picks out the new
    // sheet alone. A line added with its amounts left at the default 0 is not counted.
    if (WageCount("SELECT COUNT(*) FROM GZ_GZDetail G JOIN GZ_GZZT S ON S.ID = G.ObjID WHERE S.GZMonth = 2 AND G.Item8 > 0") !=
        kMembers)
        state.SkipWithError("the amounts were not carried");
}

// The same rows by two prepared statements in one transaction: March 2024.
void Prepared(benchmark::State& state) {
    WageDb();
    const QStringList items = WageItems();
    QStringList sets;
    for (const QString& i : items) sets << i + QStringLiteral("=?");
    // Parameters 1 to 20 are the items and 21 is EmpID; source returns EmpID in column 0 and the
    // items in columns 1 to 20, so i + 1 serves for both.
    const QByteArray update = (QStringLiteral("UPDATE GZ_GZDetail SET ") + sets.join(QLatin1Char(',')) +
                               QStringLiteral(" WHERE EmpID=? AND ObjID=900"))
                                  .toUtf8();
    const QByteArray source = (QStringLiteral("SELECT EmpID, ") + items.join(QStringLiteral(", ")) +
                               QStringLiteral(" FROM GZ_GZDetail WHERE ObjID=1"))
                                  .toUtf8();
    sqlite3* lite = nullptr;
    sqlite3_open(WagePath().toUtf8().constData(), &lite);
    for (auto _ : state) {
        sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(lite, "INSERT INTO GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) VALUES (900, 1, '2024年3月', 2024, 3)", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(lite, "INSERT INTO GZ_GZDetail (ID, ObjID, EmpID) VALUES (?, 900, ?)", -1, &ins, nullptr);
        for (int e = 1; e <= kMembers; ++e) {
            // IDs 900001 to 905000 stay clear of the default sheet's 1 to 5000.
            sqlite3_bind_int64(ins, 1, 900000 + e);
            sqlite3_bind_int64(ins, 2, e);
            sqlite3_step(ins);
            // A stepped statement must be reset before its parameters can be bound again.
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_stmt* src = nullptr;
        sqlite3_stmt* upd = nullptr;
        sqlite3_prepare_v2(lite, source.constData(), -1, &src, nullptr);
        sqlite3_prepare_v2(lite, update.constData(), -1, &upd, nullptr);
        // The cursor reads sheet 1 while the updates touch only sheet 900, so no row it has yet to
        // read changes under it.
        while (sqlite3_step(src) == SQLITE_ROW) {
            for (int i = 0; i < int(items.size()); ++i) sqlite3_bind_double(upd, i + 1, sqlite3_column_double(src, i + 1));
            sqlite3_bind_int64(upd, int(items.size()) + 1, sqlite3_column_int64(src, 0));
            sqlite3_step(upd);
            sqlite3_reset(upd);
        }
        sqlite3_finalize(src);
        sqlite3_finalize(upd);
        if (sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(lite));
    }
    sqlite3_close(lite);
}

// One iteration each, as a second pass would add the same sheet again. Benchmarks run in the order
// registered, so AddSheet starts with Prepared's 5 000 lines already in the table.
BENCHMARK(Prepared)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AddSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunRatioBench(argc, argv, "AddSheet", "Prepared", "adding a wage sheet / prepared statements (limit 3)");
}
