// The voucher window's save of a new 500-line purchase receipt on a server account set against the same
// save on an SQLite file, both holding 2 000 goods and 5 000 earlier lines. The server is the throw-away
// PostgreSQL that scripts/test starts (LANXU_TEST_PG; scripts/bench-server starts one and runs this).
// Each side the median of three saves after an untimed one, the two sides' saves taken in turns; prints both
// and their ratio (limit 2). This machine's virtual CPUs run at two speeds that change from minute to minute,
// and the server process keeps to the CPU it started on: the program and the server's process for its
// connection are held on one CPU, so that both sides are timed on the same one.
#include <cstdio>
#include <vector>

#include "support/BenchVerdict.h"
#include "support/ReceiptSides.h"

using namespace receipts;

namespace {
constexpr int kGoods = 2000;
constexpr int kEarlierLines = 5000;
constexpr int kLines = 500;
} // namespace

int main(int argc, char** argv) {
    return OnFileAndServer(argc, argv, kGoods, kEarlierLines, [](Side& file, Side& server) {
        const auto code = [](int i) { return GoodsCode(i * 3 % kGoods); };
        std::vector<double> fileRuns, serverRuns;
        bool ok = file.SaveNew(kLines, code) > 0 && server.SaveNew(kLines, code) > 0;
        for (int i = 0; ok && i < 3; ++i) {
            fileRuns.push_back(file.SaveNew(kLines, code));
            serverRuns.push_back(server.SaveNew(kLines, code));
            ok = fileRuns.back() > 0 && serverRuns.back() > 0;
        }
        BenchVerdict verdict;
        if (!ok) {
            verdict.Fail(QStringLiteral("a save failed"));
            return verdict.Finish();
        }
        const double onFile = Median(fileRuns), onServer = Median(serverRuns);
        verdict.Figure(QStringLiteral("500-line receipt: server / file"), Ratio(onServer, onFile), 2,
                       QStringLiteral("file %1 ms, server %2 ms").arg(onFile, 0, 'f', 0).arg(onServer, 0, 'f', 0));
        return verdict.Finish();
    });
}
