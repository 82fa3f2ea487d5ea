#pragma once
// The plain side of an analysis benchmark: one statement opened through the builder's connection, timed,
// then checked against the figures the builder gave (same row count, same checksum).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"

// A result grid as the analysis lays it out: one header row, the keys from column 1, the keys from
// firstNumber on numeric.
inline void LayoutByKeys(GridModel& g, const QStringList& keys, int firstNumber) {
    g.SetCols(int(keys.size()) + 1);
    g.SetRows(1);
    g.SetFixedRows(1);
    for (int i = 0; i < keys.size(); ++i) {
        g.SetColKey(i + 1, keys[i]);
        g.SetColDataType(i + 1, i >= firstNumber ? gdtNumber : gdtText);
    }
}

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
