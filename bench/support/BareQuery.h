#pragma once
// The bare side of the load benchmarks: a statement run through the sqlite3 C API with nothing between.
#include <benchmark/benchmark.h>

#include <QString>

// Runs sql on the SQLite file once per iteration of state, stepping through every row and touching every
// column; the row count of the last run, or -1 (with the state's error set) when it cannot be prepared.
long BareQueryRows(benchmark::State& state, const QString& file, const QString& sql);

// The first column of the first row of sql on the SQLite file, or -1 when there is none.
long BareScalar(const QString& file, const char* sql);
