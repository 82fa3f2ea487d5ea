#pragma once
// The console reporter of the comparing benchmarks: it keeps each run's real time by name, in
// milliseconds whatever unit the benchmark reports in, so that main() can print the ratio the benchmark
// is judged by and the times it stands on.
#include <benchmark/benchmark.h>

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
