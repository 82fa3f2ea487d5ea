// Re-coding a 10 000-row list with ObjectReCode (all rows, prefix and number: the clash check, one bound
// UPDATE per row in one transaction, the grid's cells) against a bare SQLite loop of one prepared UPDATE
// per row in one transaction. Prints both times and their ratio; the re-coding must stay within three
// times the bare loop.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "platform/ui/grid/GridModel.h"
#include "records/dlgReCode.h"
#include "records/mdlDoc.h"
#include "settings/mdlReg.h"
#include "support/BenchTimes.h"

namespace {

// A temporary database with one table R is re-coded twice over: by direct statements that write B
// codes, and by ObjectReCode, whose dialog is filled in and confirmed by a hook instead of a user.
// ReCodeDb builds the table on its first call and hands out the same object afterwards. The codes
// are committed, not rolled back, so later passes meet the codes of earlier ones. main points the
// settings into the same temporary folder before the benchmarks run.
constexpr int kReCodeRows = 10000;

QTemporaryDir& ReCodeDir() {
    static QTemporaryDir dir;
    return dir;
}

QString ReCodePath() { return ReCodeDir().filePath(QStringLiteral("recode.sys")); }

// The file is first created empty, which SQLite accepts as a new database, and then opened and
// filled. Later calls return the stored pointer at once.
std::shared_ptr<clsDbAdo> ReCodeDb() {
    static std::shared_ptr<clsDbAdo> db;
    if (db) return db;
    db = std::make_shared<clsDbAdo>();
    QFile f(ReCodePath());
    f.open(QIODevice::WriteOnly);
    f.close();
    db->DBSource = ReCodePath();
    db->OpenDB();
    db->ExecSQL(QStringLiteral("CREATE TABLE R (ID INTEGER PRIMARY KEY, Code TEXT COLLATE NOCASE, Name TEXT)"));
    db->BeginTrans();
    // A single arg() call replaces all three %1 marks, so i = 7 inserts ID 7, code C7 and a name
    // ending in 7.
    for (int i = 1; i <= kReCodeRows; ++i) db->ExecSQL(QStringLiteral("INSERT INTO R VALUES (%1, 'C%1', '名称%1')").arg(i));
    db->CommitTrans();
    return db;
}

// Opens its own connection to the file, past clsDbAdo. ReCodeDb is called first for its effect: it
// creates the table that the UPDATE is prepared against.
void BareCodeUpdates(benchmark::State& state) {
    ReCodeDb();
    sqlite3* lite = nullptr;
    sqlite3_open(ReCodePath().toUtf8().constData(), &lite);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(lite, "UPDATE R SET Code=? WHERE ID=?", -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr);
        for (int r = 1; r <= kReCodeRows; ++r) {
            const QByteArray code = QStringLiteral("B%1").arg(r, 6, 10, QLatin1Char('0')).toUtf8();
            // SQLITE_TRANSIENT has SQLite copy the bytes, as code is a local of this pass and is
            // gone before the next bind.
            sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, r);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    sqlite3_close(lite);
}

void ReCodeAll(benchmark::State& state) {
    gDbData = ReCodeDb();
    GridModel g;
    g.SetCols(4);
    g.SetRows(kReCodeRows + 1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    const char* keys[] = {"ID", "Code", "Name"};
    // Column 0 is the fixed one, so the three keys take columns 1 to 3. The name cells are left
    // blank; ID and code are filled in below.
    for (int c = 0; c < 3; ++c) g.SetColKey(c + 1, QString::fromLatin1(keys[c]));
    for (int r = 1; r <= kReCodeRows; ++r) {
        g.SetTextMatrix(r, 1, QString::number(r));
        g.SetTextMatrix(r, 2, QStringLiteral("C%1").arg(r));
    }
    // Replaces the modal run of the dialog. It sets the first choice of each option group, prefix
    // A and length 6, switches the automatic export off and clicks OK, then returns the result
    // that click left. The cast requires that the dialog passed in is a dlgReCode.
    dlgReCode::RunModal() = [](QDialog* d) {
        auto* dlg = static_cast<dlgReCode*>(d);
        dlg->optRange[0]->click();
        dlg->optType[0]->click();
        dlg->optReCodeType[0]->click();
        dlg->txtPreCode->setText(QStringLiteral("A"));
        dlg->txtCodeLen->setText(QStringLiteral("6"));
        dlg->chkRecodeAutoExport->setChecked(false);
        dlg->cmdOk->click();
        return dlg->result();
    };
    for (auto _ : state) ObjectReCode(&g, QStringLiteral("R"));
    // The last row stands for the whole list: number 10000 padded to six digits is 010000, and the
    // prefix makes it A010000.
    if (g.TextMatrix(kReCodeRows, 2) != QStringLiteral("A010000")) state.SkipWithError("the codes were not written");
}

BENCHMARK(BareCodeUpdates)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ReCodeAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set ahead of the application object and the settings calls below, so the configuration path
    // is in place before either can look for it. The folder is temporary and goes at exit.
    qputenv("LANXU_CONFIG", ReCodeDir().path().toUtf8());
    QApplication app(argc, argv);
    InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    UseIniFile(ReCodeDir().filePath(QStringLiteral("Config.ini")));
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.ms["BareCodeUpdates/min_time:2.000"], recode = reporter.ms["ReCodeAll/min_time:2.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("re-code / bare updates"), Ratio(recode, bare), 3);
    benchmark::Shutdown();
    // Gives up the global's share while main is still running; the static in ReCodeDb holds its
    // own until exit.
    gDbData.reset();
    return verdict.Finish();
}
