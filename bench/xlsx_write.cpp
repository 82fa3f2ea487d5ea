// Writing 100 000 rows of 10 cells (5 texts, 5 numbers) through the spreadsheet wrapper (open a one-sheet
// workbook, SetCell per cell, CloseExcel(true)) against a bare libxlsxwriter loop writing the same cells.
// Prints both times and their ratio; the wrapper must stay within 1.5 times the bare loop.
#include <benchmark/benchmark.h>

#include "platform/office/Workbook.h"
#include "platform/office/clsExcel.h"

#include <QDir>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/BenchTimes.h"

namespace {

constexpr int kXlsxRows = 100000;

// A different text for each cell, such as 资产12-3 for row 12, column 3, so the 500 000 strings
// written hold no repeats that could be shared.
QString benchText(int r, int c) {
    return QStringLiteral("资产%1-%2").arg(r).arg(c);
}
// Row 2, column 7 gives 20 + 7 + 0.25 = 27.25. With c below 10 no two cells get the same number,
// and the quarter is exact in a double.
double benchNumber(int r, int c) {
    return r * 10.0 + c + 0.25;
}

QTemporaryDir& benchDir() {
    static QTemporaryDir dir;
    return dir;
}

void XlsxBare(benchmark::State& state) {
    const std::string path = QDir(benchDir().path()).filePath(QStringLiteral("bare.xlsx")).toStdString();
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(path.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
        for (int r = 0; r < kXlsxRows; ++r) {
            for (int c = 0; c < 5; ++c) {
                const QByteArray t = benchText(r, c).toUtf8();
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), t.constData(), nullptr);
            }
            for (int c = 5; c < 10; ++c)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), benchNumber(r, c), nullptr);
        }
        // The library writes the file and frees the workbook here, so this belongs to the timed
        // work.
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("write failed");
    }
}

void XlsxWrapper(benchmark::State& state) {
    const QString path = QDir(benchDir().path()).filePath(QStringLiteral("wrapper.xlsx"));
    for (auto _ : state) {
        // Each pass starts from a fresh one-sheet file, made off the clock; otherwise a second
        // pass would open the rows saved by the first.
        state.PauseTiming();
        office::Workbook empty;
        empty.sheets.append(office::Sheet{});
        empty.sheets[0].name = QStringLiteral("Sheet1");
        empty.SaveXlsx(path);
        state.ResumeTiming();
        clsExcel x;
        if (!x.OpenExcelBook(path)) state.SkipWithError("open failed");
        for (int r = 0; r < kXlsxRows; ++r) {
            // The wrapper counts rows and columns from 1 and takes the row as text, so cell (0, 0)
            // of the bare loop is row "1", column 1 here. The text is made once and serves ten
            // cells.
            const QString row = QString::number(r + 1);
            for (int c = 0; c < 5; ++c)
                x.SetCell(1, row, c + 1, benchText(r, c));
            for (int c = 5; c < 10; ++c)
                x.SetCell(1, row, c + 1, benchNumber(r, c));
        }
        // Stays inside the timing as the counterpart of workbook_close.
        x.CloseExcel(true);
    }
}

// The minimum time becomes part of the reported name that main uses as its key, so changing it
// here means changing it there.
BENCHMARK(XlsxBare)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(XlsxWrapper)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.ms["XlsxBare/min_time:3.000"],
                 wrapper = reporter.ms["XlsxWrapper/min_time:3.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("wrapper / bare libxlsxwriter"), Ratio(wrapper, bare), 1.5);
    benchmark::Shutdown();
    return verdict.Finish();
}
