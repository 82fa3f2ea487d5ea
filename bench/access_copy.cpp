// The Access export file both ways: 100 000 assets with as many accessories (and the asset groups) of an
// SQLite account set written into a copy of the account template, and that file imported into an empty
// account set; each against a bare INSERT … SELECT of the same rows between the two files attached to
// one connection (the template copied first on the export side, as the export does; on the import side
// with the IDs and links moved as the import moves them, so that the bare copy reads every record too). Each run starts
// from the same state; each side runs once untimed first. Prints the times and the two ratios; each must
// stay within three times its bare copy.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "io/AccessCopy.h"
#include "platform/db/SchemaDdl.h"
#include "platform/ui/MsgBox.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kCopyRows = 100000;

BenchInstallation& Inst() {
    static BenchInstallation inst;
    return inst;
}

class BenchList : public QWidget, public IListTables {
public:
    ListTables ExportTables() const override {
        return {QStringLiteral("equip_group"), QStringLiteral("EquipMent"), QStringLiteral("Equip_FS")};
    }
};

QString In(const char* name) { return Inst().dir.filePath(QString::fromLatin1(name)); }
QString Template() { return DataFolder() + QStringLiteral("tmpwq.sys"); }

void liteRun(const QString& path, const QString& sql) {
    sqlite3* h = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &h);
    char* err = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) std::fprintf(stderr, "%s\n", err);
    sqlite3_free(err);
    sqlite3_close(h);
}

std::shared_ptr<clsDbAdo> target;

// The source rows, the template and the empty account set, made once.
void Prepare() {
    static bool made = false;
    if (made) return;
    made = true;
    BenchInstallation& in = Inst();
    gDbSys = in.sys;
    in.acct->CloseDB();
    // The data folder inside the program folder, not shared with other tests.
    RunInfo = 0;
    QDir().mkpath(DataFolder());
    QFile::copy(in.acct->DBSource, Template());
    QFile::copy(in.acct->DBSource, In("target.sys"));
    liteRun(in.acct->DBSource,
            QStringLiteral("BEGIN; DELETE FROM equip_group;"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20) "
                           "INSERT INTO equip_group (ID, ParentID, Code, Name, RelKey) SELECT i, 0, 'G'||i, '类别'||i, '0,'||i FROM n;"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                           "INSERT INTO EquipMent (ID, GroupID, Code, Name, XHType, Unit, Amount, Price, BuyDate) "
                           "SELECT i, 1+i%20, 'ZC'||i, '资产'||i, 'XH-'||(i%97), '台', 1+i%3, (i%1000)*10+0.5, '2024-03-01 00:00:00' FROM n;"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                           "INSERT INTO Equip_FS (ID, ObjID, Code, Name, Amount) SELECT i, i, 'F'||i, '附件'||i, 1 FROM n;"
                           "COMMIT;")
                .arg(kCopyRows));
    in.acct->OpenDB();
    gDbData = in.acct;
    target = std::make_shared<clsDbAdo>();
    target->DBSource = In("target.sys");
    target->OpenDB();
}

void emptyTarget() {
    for (const char* t : {"Equip_FS", "EquipMent", "equip_group"}) target->ExecSQL(QStringLiteral("Delete From ") + QString::fromLatin1(t));
}

const char* const kBareTables = "equip_group, EquipMent, Equip_FS";

// The columns of a table of an SQLite file.
QStringList liteColumns(const QString& path, const QString& table) {
    QStringList out;
    sqlite3* h = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &h);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table).toUtf8().constData(), -1, &st, nullptr) ==
        SQLITE_OK)
        for (int i = 0; i < sqlite3_column_count(st); ++i) out << QString::fromUtf8(sqlite3_column_name(st, i));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// shiftIds: the rows come in as an import brings them, their IDs and links moved by the target's offsets
// (none into an empty set, but every record read and written again, as the import must).
void bareCopy(const QString& into, const QString& from, bool clear, bool shiftIds = false) {
    QString sql = QStringLiteral("ATTACH '%1' AS f; BEGIN;").arg(from);
    for (const QString& t : QString::fromLatin1(kBareTables).split(QStringLiteral(", "))) {
        if (clear) sql += QStringLiteral("DELETE FROM main.%1;").arg(t);
        if (!shiftIds) {
            sql += QStringLiteral("INSERT INTO main.%1 SELECT * FROM f.%1;").arg(t);
            continue;
        }
        const QStringList names = liteColumns(from, t);
        QStringList values;
        for (const QString& c : names) {
            const QString lower = c.toLower();
            if (lower == QLatin1String("id") || lower == QLatin1String("objid")) values << c + QStringLiteral("*1+0");
            else if (lower == QLatin1String("groupid"))
                values << QStringLiteral("CASE WHEN %1<>0 THEN %1*1+0 ELSE %1 END").arg(c);
            else values << c;
        }
        sql += QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM f.%1;").arg(t, names.join(u','), values.join(u','));
    }
    liteRun(into, sql + QStringLiteral("COMMIT;"));
}

void BareExport(benchmark::State& state) {
    Prepare();
    const auto once = [] {
        QFile::remove(In("bare.mdb"));
        QFile::copy(Template(), In("bare.mdb"));
        bareCopy(In("bare.mdb"), Inst().acct->DBSource, true);
    };
    once();
    for (auto _ : state) once();
}

void ExportToFile(benchmark::State& state) {
    Prepare();
    MsgBoxSeam::SetNonInteractive(true);
    BenchList w;
    const auto once = [&] {
        QString err;
        bool notList = false;
        if (!WriteAccessExport(&w, In("list.mdb"), &err, &notList)) state.SkipWithError(err.toStdString().c_str());
    };
    once();
    for (auto _ : state) once();
}

void BareImport(benchmark::State& state) {
    Prepare();
    QFile::remove(In("bare_target.sys"));
    QFile::copy(In("target.sys"), In("bare_target.sys"));
    const auto clear = [] {
        QString sql;
        for (const QString& t : QString::fromLatin1(kBareTables).split(QStringLiteral(", ")))
            sql += QStringLiteral("DELETE FROM %1;").arg(t);
        liteRun(In("bare_target.sys"), sql);
    };
    clear();
    bareCopy(In("bare_target.sys"), In("list.mdb"), false, true);
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        bareCopy(In("bare_target.sys"), In("list.mdb"), false, true);
    }
}

void ImportFromFile(benchmark::State& state) {
    Prepare();
    MsgBoxSeam::SetNonInteractive(true);
    gDbData = target;
    const auto once = [&] {
        MsgBoxSeam::Script({In("list.mdb"), QStringLiteral("OK"), QStringLiteral("OK")});
        if (ProcImportTable(QStringLiteral("equip_group"), QStringLiteral("EquipMent"), QStringLiteral("Equip_FS")).isEmpty())
            state.SkipWithError("nothing imported");
    };
    emptyTarget();
    once();
    for (auto _ : state) {
        state.PauseTiming();
        emptyTarget();
        state.ResumeTiming();
        once();
    }
    const auto rs = target->OpenRs(QStringLiteral("Select Count(*) From Equip_FS F Inner Join EquipMent M On M.ID=F.ObjID"));
    if (!rs || rs->Fields(0).toLongLong() != kCopyRows) state.SkipWithError("the accessories lost their assets");
    gDbData = Inst().acct;
}

BENCHMARK(BareExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportToFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ImportFromFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("LANXU_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    Inst();
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double be = reporter.ms["BareExport/iterations:3"], ex = reporter.ms["ExportToFile/iterations:3"];
    const double bi = reporter.ms["BareImport/iterations:3"], im = reporter.ms["ImportFromFile/iterations:3"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("Access export / INSERT SELECT"), Ratio(ex, be), 3);
    verdict.Figure(QStringLiteral("Access import / INSERT SELECT"), Ratio(im, bi), 3);
    benchmark::Shutdown();
    target.reset();
    gDbData.reset();
    gDbSys.reset();
    return verdict.Finish();
}
