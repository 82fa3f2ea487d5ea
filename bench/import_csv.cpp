// Importing a 100 000-row UTF-8 CSV of assets (12 captions of the asset list, group names among them)
// through the import window's road — the CSV kind, the file into the preview, all rows, groups by name,
// Import — from opening the file to the commit, against a bare loop that reads the same file's lines,
// splits them at the commas and inserts the same 12 values per row through one prepared, bound INSERT in
// one transaction. Each run starts from an empty asset table; each side runs once untimed first. Prints both times and their ratio; the
// import must stay within three times the bare loop. Exits with 1 when it is over that limit, when the rows
// did not arrive, or when the whole program has not finished within ten minutes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHash>
#include <QRadioButton>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/AppGlobals.h"
#include "io/dlgImpData.h"
#include "platform/ui/MsgBox.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kImpRows = 100000;
constexpr double kLimit = 3;
constexpr int kDeadlineSeconds = 600;
bool gFailed = false;
const char* const kGroups[] = {"办公设备", "生产设备", "运输工具", "电子设备", "房屋建筑"};

BenchInstallation& Inst() {
    static BenchInstallation inst;
    return inst;
}

QString CsvPath() { return Inst().dir.filePath(QStringLiteral("assets.csv")); }
QString BarePath() { return Inst().dir.filePath(QStringLiteral("bare.sys")); }

// The file, the groups and a second account set for the bare loop, made once.
void Prepare() {
    static bool made = false;
    if (made) return;
    made = true;
    BenchInstallation& in = Inst();
    gDbSys = in.sys;
    gDbData = in.acct;
    in.acct->ExecSQL(QStringLiteral("Delete From equip_group"));
    for (int i = 0; i < 5; ++i)
        in.acct->ExecSQL(QStringLiteral("Insert Into equip_group (ID, ParentID, Name, OrderNo) Values (%1, 0, '%2', %1)")
                             .arg(i + 1)
                             .arg(QString::fromUtf8(kGroups[i])));
    QFile f(CsvPath());
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    out << "资产编号,资产名称,规格型号,资产类型,资产类别,使用状态,使用部门,保管人,存放地点,单位,数量,单价\n";
    for (int r = 1; r <= kImpRows; ++r)
        out << "ZC" << QString::number(r).rightJustified(6, u'0') << ",资产" << r << ",XH-" << r % 97 << ",通用,"
            << kGroups[r % 5] << ",在用,部门" << r % 13 << ",保管人" << r % 29 << ",库房" << r % 7 << ",台," << 1 + r % 3
            << ',' << (r % 1000) * 10 + 0.5 << '\n';
    out.flush();
    f.close();
    QFile::copy(in.acct->DBSource, BarePath());
}

void BareCsvInserts(benchmark::State& state) {
    Prepare();
    sqlite3* lite = nullptr;
    sqlite3_open(BarePath().toUtf8().constData(), &lite);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(lite,
                       "INSERT INTO EquipMent (ID, Code, Name, XHType, EquipType, GroupID, UseState, UseDepartMent, "
                       "BGMan, Address, Unit, Amount, Price) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    // As the window's run: after a first untimed one.
    QHash<QByteArray, int> groups;
    for (int i = 0; i < 5; ++i) groups.insert(QByteArray(kGroups[i]), i + 1);
    const auto once = [&] {
        QFile f(CsvPath());
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr);
        int id = 0;
        for (const QByteArray& line : all.split('\n')) {
            if (line.isEmpty() || id++ == 0) continue;
            const QList<QByteArray> v = line.split(',');
            if (v.size() < 12) continue;
            sqlite3_bind_int(st, 1, id - 1);
            for (int c = 0; c < 12; ++c) {
                if (c == 4) sqlite3_bind_int(st, 6, groups.value(v[4]));
                else if (c >= 10) sqlite3_bind_double(st, c + 2, v[c].toDouble());
                else sqlite3_bind_text(st, c + 2, v[c].constData(), int(v[c].size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr);
    };
    sqlite3_exec(lite, "DELETE FROM EquipMent", nullptr, nullptr, nullptr);
    once();
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(lite, "DELETE FROM EquipMent", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        once();
    }
    sqlite3_finalize(st);
    sqlite3_close(lite);
}

// One import through the window; the window is made and closed outside the timing.
void ImportOnce(benchmark::State* state) {
    if (state) state->PauseTiming();
    gDbData->ExecSQL(QStringLiteral("Delete From EquipMent"));
    auto* d = new dlgImpData;
    d->Init(nullptr, 0, 5101, QStringLiteral("equip_group"), QStringLiteral("EquipMent"), nullptr, QStringLiteral("资产"), 0);
    d->show();
    if (state) state->ResumeTiming();
    d->optDbType[2]->setChecked(true);
    d->optDbType_Click(2);
    MsgBoxSeam::Script({CsvPath()});
    d->cmdBrow_Click();
    d->optRang[0]->setChecked(true);
    d->chk[dlgImpData::AutoGroup]->setChecked(true);
    d->tbrTop_ButtonClick(QStringLiteral("Import"));
    if (state) state->PauseTiming();
    d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (state) state->ResumeTiming();
}

void ImportCsvByWindow(benchmark::State& state) {
    Prepare();
    MsgBoxSeam::SetNonInteractive(true);
    // The first run of a process pays for growing its heap and loading the window's parts.
    ImportOnce(nullptr);
    for (auto _ : state) ImportOnce(&state);
    const auto rs = gDbData->OpenRs(QStringLiteral("Select Count(*) From EquipMent Where GroupID>0"));
    if (!rs || rs->Fields(0).toLongLong() != kImpRows) {
        gFailed = true;
        state.SkipWithError("the rows were not imported with their groups");
    }
}

BENCHMARK(BareCsvInserts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ImportCsvByWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A run that hangs is a failure too, not a benchmark that prints nothing.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(kDeadlineSeconds));
        BenchVerdict late;
        late.Fail(QStringLiteral("CSV import not finished within %1 s").arg(kDeadlineSeconds));
        std::_Exit(late.Finish());
    }).detach();
    Inst();
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.ms["BareCsvInserts/iterations:3"], imp = reporter.ms["ImportCsvByWindow/iterations:3"];
    BenchVerdict verdict = reporter.Verdict();
    if (gFailed) verdict.Fail(QStringLiteral("the rows were not imported with their groups"));
    verdict.Figure(QStringLiteral("CSV import / bare inserts"), Ratio(imp, bare), kLimit);
    benchmark::Shutdown();
    gDbData.reset();
    gDbSys.reset();
    return verdict.Finish();
}
