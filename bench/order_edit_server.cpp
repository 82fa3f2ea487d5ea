// The voucher window's save of an edit of a stored 2 000-line purchase receipt (one quantity changed)
// against the save of the same receipt when it was new, on an SQLite file and on a server account set
// (the throw-away PostgreSQL of LANXU_TEST_PG; scripts/bench-server starts one and runs this), each holding
// 2 000 goods and 5 000 earlier lines. Each engine: three rounds of a new receipt saved and then edited,
// after an untimed round; prints the medians and edit / new for each engine (limit 2). The program and the
// server's process for its connection are held on one CPU, as in bench_order_save_server.
#include <cstdio>
#include <vector>

#include "support/BenchVerdict.h"
#include "support/ReceiptSides.h"

using namespace receipts;

namespace {
constexpr int kGoods = 2000;
constexpr int kEarlierLines = 5000;
constexpr int kLines = 2000;
constexpr double kLimit = 2;

// Medians of new and edit saves; false when a save failed.
bool Rounds(Side& side, double& newMs, double& editMs) {
    const auto code = [](int i) { return GoodsCode(i % kGoods); };
    std::vector<double> news, edits;
    for (int i = 0; i < 4; ++i) {
        const double n = side.SaveNew(kLines, code);
        const double e = n > 0 ? side.SaveEdit() : -1;
        if (n <= 0 || e <= 0) return false;
        if (i == 0) continue;
        news.push_back(n);
        edits.push_back(e);
    }
    newMs = Median(news);
    editMs = Median(edits);
    return true;
}
} // namespace

int main(int argc, char** argv) {
    return OnFileAndServer(argc, argv, kGoods, kEarlierLines, [](Side& file, Side& server) {
        double fileNew = 0, fileEdit = 0, serverNew = 0, serverEdit = 0;
        BenchVerdict verdict;
        if (!Rounds(file, fileNew, fileEdit) || !Rounds(server, serverNew, serverEdit)) {
            verdict.Fail(QStringLiteral("a save failed"));
            return verdict.Finish();
        }
        const auto figure = [&](const char* engine, double created, double edited) {
            verdict.Figure(QStringLiteral("2000-line receipt edited, %1: edit / new").arg(QLatin1String(engine)), Ratio(edited, created),
                           kLimit, QStringLiteral("new %1 ms, edit %2 ms").arg(created, 0, 'f', 0).arg(edited, 0, 'f', 0));
        };
        figure("file", fileNew, fileEdit);
        figure("server", serverNew, serverEdit);
        return verdict.Finish();
    });
}
