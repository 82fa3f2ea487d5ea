// Start-up of the whole program to its login window (build/bin/lanxu, offscreen, on an installation laid
// out by the probe and started once before; the login is answered with a name that does not exist, so
// the run ends there as a cancelled login) against the smallest Qt program that shows an empty window
// (bench_empty_window, built beside it, LANXU_QUIT_AFTER_START=1), each a whole process, median of 41
// runs taken in turns (single starts swing by a fifth on a virtual machine). Prints both and their ratio
// (must stay at or below 2).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/BenchTimes.h"

namespace {

QString startupBinDir() { return QCoreApplication::applicationDirPath(); }

struct StartupBenchSetup {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool ok = false;

    StartupBenchSetup() {
        const QString home = dir.filePath(QStringLiteral("inst"));
        QProcess probe;
        probe.start(startupBinDir() + QStringLiteral("/probe"), {QStringLiteral("install"), home});
        ok = probe.waitForFinished(120000) && probe.exitCode() == 0;
        env.insert(QStringLiteral("LANXU_HOME"), home);
        env.insert(QStringLiteral("LANXU_CONFIG"), dir.path());
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("LANXU_MSGBOX_LOG"), dir.filePath(QStringLiteral("boxes.log")));
        env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QString());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The first start makes the work folders and the default account set.
        ok = ok && run(QStringLiteral("lanxu")) >= 0;
    }

    // Milliseconds from start to end of one process; -1 when it failed or ended otherwise than expected.
    double run(const QString& program) const {
        const bool main = program == QLatin1String("lanxu");
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("LANXU_QUIT_AFTER_START"), main ? QStringLiteral("60000") : QStringLiteral("1"));
        if (main) e.insert(QStringLiteral("LANXU_LOGIN_ANSWER"), QStringLiteral("no-such-user:"));
        QProcess p;
        p.setProcessEnvironment(e);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(startupBinDir() + QLatin1Char('/') + program, QStringList());
        // A cancelled login ends the program with status 3.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != (main ? 3 : 0)) {
            std::fprintf(stderr, "%s ended with status %d (%s)\n", qPrintable(program), p.exitCode(),
                         p.exitStatus() == QProcess::NormalExit ? "normal" : "crashed or timed out");
            return -1;
        }
        return double(t.nsecsElapsed()) / 1e6;
    }
};

double startupMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double gProgramMs = 0, gEmptyMs = 0;
constexpr int kRounds = 41;

// Both sides in turns, so that a change of the machine's load falls on both alike.
void StartProgramAndEmptyWindow(benchmark::State& state) {
    static StartupBenchSetup setup;
    if (!setup.ok) {
        state.SkipWithError("installation or first start failed");
        return;
    }
    std::vector<double> program, empty;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            const double e = setup.run(QStringLiteral("bench_empty_window"));
            const double p = setup.run(QStringLiteral("lanxu"));
            if (e < 0 || p < 0) {
                state.SkipWithError("a start failed");
                return;
            }
            empty.push_back(e);
            program.push_back(p);
        }
    }
    gProgramMs = startupMedian(program);
    gEmptyMs = startupMedian(empty);
    state.counters["program_ms"] = gProgramMs;
    state.counters["empty_ms"] = gEmptyMs;
}

BENCHMARK(StartProgramAndEmptyWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("start-up: program / empty Qt window"), Ratio(gProgramMs, gEmptyMs), 2,
                   QStringLiteral("%1 ms against %2 ms, medians of %3").arg(gProgramMs, 0, 'f', 1).arg(gEmptyMs, 0, 'f', 1).arg(kRounds));
    return verdict.Finish();
}
