#pragma once
// The console reporter of the comparing benchmarks: it keeps each run's real time by name, in
// milliseconds whatever unit the benchmark reports in, so that main() can print the ratio the benchmark
// is judged by and the times it stands on. A run that failed its own check (SkipWithError) fails the
// benchmark's verdict (Verdict()), whose Finish() main() returns.
#include <benchmark/benchmark.h>

#include "support/BenchVerdict.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>

#include <map>
#include <string>
#include <vector>

class BenchTimes : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    bool failed = false;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            ms[r.benchmark_name()] = r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            failed = failed || r.error_occurred;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The verdict so far: failed when a run failed its own check.
    BenchVerdict Verdict() const {
        BenchVerdict v;
        if (failed) v.Fail(QStringLiteral("a run failed its check"));
        return v;
    }
};

// The limit a printed label states as "(limit L…", or 0 when it states none.
inline double LabelLimit(const char* label) {
    const char* at = std::strstr(label, "(limit ");
    return at ? std::atof(at + 7) : 0;
}

#include "platform/ui/MsgBox.h"

// The whole main() of a benchmark judged by one ratio: offscreen, no box waits for an answer, every
// benchmark run once, then "label = ratio" of the run named first over the run named second and the verdict;
// non-zero when a run failed, a side has no time or the ratio is over the label's "(limit L)". beforeQuit
// lets go of what must not outlive the application (windows, connections). scale multiplies the ratio
// (runs of different sizes compared per item). shuffledTurns runs the repetitions of both sides in random
// turns, so that a slow spell of the machine falls on both. A side whose first single run fails stops the
// whole program in the benchmark library's statistics (it reads a pointer only successful runs set): each
// side makes what it needs before its loop, not after.
inline int RunRatioBench(int argc, char** argv, const char* run, const char* against, const char* label,
                         const std::function<void()>& beforeQuit = {}, double scale = 1, bool shuffledTurns = false) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (shuffledTurns) args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark repeated (Repetitions) is judged by the medians of its single runs.
    const auto time = [&](const char* name) {
        const std::string key = std::string(name) + "/iterations:1";
        for (const auto& [runName, ms] : reporter.ms)
            if (runName.rfind(key + "/repeats:", 0) == 0 && runName.ends_with("_median")) return ms;
        return reporter.ms[key];
    };
    const double a = time(run), b = time(against);
    // The label's own words, then its limit: the verdict prints the limit itself.
    const std::string text(label);
    const size_t at = text.rfind(" (limit ");
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QString::fromStdString(at == std::string::npos ? text : text.substr(0, at)), a > 0 && b > 0 ? a / b * scale : -1,
                   LabelLimit(label));
    if (beforeQuit) beforeQuit();
    benchmark::Shutdown();
    return verdict.Finish();
}

// One ratio of a benchmark judged by several: the run named first over the run named second, each as the
// benchmark library names it ("PinyinInitials/min_time:1.000").
struct BenchRatio {
    const char* label;
    const char* run;
    const char* against;
    double limit;
};

// The whole main() of a benchmark without windows judged by several ratios: every benchmark run once, then
// each ratio against its limit and the verdict, whose status it returns.
inline int RunRatiosBench(int argc, char** argv, std::initializer_list<BenchRatio> ratios) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BenchVerdict verdict = reporter.Verdict();
    for (const BenchRatio& r : ratios)
        verdict.Figure(QString::fromUtf8(r.label), Ratio(reporter.ms[r.run], reporter.ms[r.against]), r.limit);
    benchmark::Shutdown();
    return verdict.Finish();
}
