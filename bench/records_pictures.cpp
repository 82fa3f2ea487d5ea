// A record's list of 500 pictures: the first load (every thumbnail drawn from its file) against a reload
// of the same list (thumbnails kept for the run). Prints both times and their ratio; a reload must take at
// most a tenth of the first load, and must draw nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>

#include "platform/db/clsDbAdo.h"
#include "records/mdlDraw.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kPictures = 500;

QTemporaryDir& PicDir() {
    static QTemporaryDir dir;
    return dir;
}

// 500 photos of 640 x 480 on disk and their rows.
clsDbAdo& PicDb() {
    static clsDbAdo db;
    if (!db.DBSource.isEmpty()) return db;
    const QString file = PicDir().filePath(QStringLiteral("pics.sys"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.close();
    db.DBSource = file;
    db.OpenDB();
    db.ExecSQL(QStringLiteral("CREATE TABLE Pic (ID INTEGER PRIMARY KEY, FileName TEXT, FilePath TEXT)"));
    db.BeginTrans();
    for (int i = 1; i <= kPictures; ++i) {
        QImage img(640, 480, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i % 360, 200, 200));
        const QString path = PicDir().filePath(QStringLiteral("p%1.jpg").arg(i));
        img.save(path, "JPG", 85);
        db.ExecSQLParams(QStringLiteral("INSERT INTO Pic VALUES (?, ?, ?)"), {i, QStringLiteral("照片%1").arg(i), path});
    }
    db.CommitTrans();
    return db;
}

void Load(QListWidget& list) {
    RecordsetPtr rs = PicDb().OpenRs(QStringLiteral("SELECT * FROM Pic ORDER BY ID"));
    LoadListViewPic(&list, rs.get());
}

void FirstLoad(benchmark::State& state) {
    PicDb();
    QListWidget list;
    int run = 0;
    for (auto _ : state) {
        // A list of another tag keys its thumbnails apart: every one is drawn again.
        list.setProperty("Tag", QStringLiteral("first%1").arg(++run));
        Load(list);
        benchmark::DoNotOptimize(list.count());
    }
}

void Reload(benchmark::State& state) {
    PicDb();
    QListWidget list;
    list.setProperty("Tag", QStringLiteral("again"));
    Load(list);
    const int drawn = PictureDrawCount();
    for (auto _ : state) {
        Load(list);
        benchmark::DoNotOptimize(list.count());
    }
    if (PictureDrawCount() != drawn) state.SkipWithError("a thumbnail was drawn twice");
}

BENCHMARK(FirstLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Reload)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double first = times.ms["FirstLoad/iterations:3"], again = times.ms["Reload/iterations:20"];
    BenchVerdict verdict = times.Verdict();
    verdict.Figure(QStringLiteral("reload / first load"), Ratio(again, first), 0.1, {}, 3);
    benchmark::Shutdown();
    return verdict.Finish();
}
