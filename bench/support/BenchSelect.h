#pragma once
// The plain side of an analysis benchmark: one statement opened through the builder's connection, timed,
// then checked against the figures the builder gave (same row count, same checksum).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/db/clsDbAdo.h"

template <class Check>
void TimedSelectAgainst(benchmark::State& state, clsDbAdo& db, const QString& sql, Check&& check, long expectRows,
                        double expectSum) {
    RecordsetPtr rs;
    for (auto _ : state) rs = db.OpenRs(sql);
    if (!rs) {
        state.SkipWithError(qPrintable(db.ErrText()));
        return;
    }
    long rows = 0;
    const double sum = check(rs.get(), rows);
    if (rows != expectRows || std::fabs(expectSum - sum) > 1e-6 * std::fabs(expectSum)) state.SkipWithError("the figures differ");
}
