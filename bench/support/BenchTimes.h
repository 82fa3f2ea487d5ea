#pragma once
// The console reporter of the comparing benchmarks: it keeps each run's real time by name, in
// milliseconds whatever unit the benchmark reports in, so that main() can print the ratio the benchmark
// is judged by and the times it stands on.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <functional>

#include <map>
#include <string>
#include <vector>

class BenchTimes : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            ms[r.benchmark_name()] = r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
};

#include "platform/ui/MsgBox.h"

// The whole main() of a benchmark judged by one ratio: offscreen, no box waits for an answer, every
// benchmark run once, then "label = ratio" of the run named first over the run named second. beforeQuit
// lets go of what must not outlive the application (windows, connections). scale multiplies the ratio
// (runs of different sizes compared per item).
inline int RunRatioBench(int argc, char** argv, const char* run, const char* against, const char* label,
                         const std::function<void()>& beforeQuit = {}, double scale = 1) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double a = reporter.ms[std::string(run) + "/iterations:1"], b = reporter.ms[std::string(against) + "/iterations:1"];
    if (a > 0 && b > 0) std::printf("%s = %.2f\n", label, a / b * scale);
    if (beforeQuit) beforeQuit();
    benchmark::Shutdown();
    return 0;
}
