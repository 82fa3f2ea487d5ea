/*
 * Runs SQL text on a connection that each call opens and closes for itself, either stepping whole
 * results inside a benchmark's timing loop or fetching one integer untimed.
 */
#include "support/BareQuery.h"

#include <sqlite3.h>

long BareQueryRows(benchmark::State& state, const QString& file, const QString& sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray text = sql.toUtf8();
    long rows = 0;
    for (auto _ : state) {
        // Preparing and finalizing belong to the timed work; only opening the file and converting
        // the text stay outside.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(h));
            rows = -1;
            break;
        }
        rows = 0;
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c)
                benchmark::DoNotOptimize(sqlite3_column_value(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return rows;
}

long BareScalar(const QString& file, const char* sql) {
    sqlite3* lite = nullptr;
    sqlite3_open(file.toUtf8().constData(), &lite);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(lite, sql, -1, &st, nullptr);
    // A failed prepare leaves st null, hence the test before stepping. A NULL value reads as 0,
    // not -1.
    const long v = st && sqlite3_step(st) == SQLITE_ROW ? long(sqlite3_column_int64(st, 0)) : -1;
    sqlite3_finalize(st);
    sqlite3_close(lite);
    return v;
}
