// The voucher window's save of a new 500-line purchase receipt on a server account set against the same
// save on an SQLite file, both holding 2 000 goods and 5 000 earlier lines. The server is the throw-away
// PostgreSQL that scripts/test starts (LANXU_TEST_PG; scripts/bench-server starts one and runs this).
// Each side the median of three saves after an untimed one, the two sides' saves taken in turns; prints both
// and their ratio (limit 2). This machine's virtual CPUs run at two speeds that change from minute to minute,
// and the server process keeps to the CPU it started on: the program and the server's process for its
// connection are held on one CPU, so that both sides are timed on the same one.
#include <QApplication>

#include <cstdio>
#include <vector>

#include "app/AppGlobals.h"
#include "platform/ui/MsgBox.h"
#include "support/BenchInstallation.h"
#include "support/ReceiptSides.h"

using namespace receipts;

namespace {
constexpr int kGoods = 2000;
constexpr int kEarlierLines = 5000;
constexpr int kLines = 500;
} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    BenchInstallation inst;
    ServerSet set;
    if (!set.created) return 1;
    Side file{inst.acct, nullptr};
    Side server{set.db, nullptr};
    int rc = 1;
    // The installation's account set has its schema already.
    if (Fill(*file.db, false, kGoods, kEarlierLines) && Fill(*server.db, true, kGoods, kEarlierLines)) {
        UseLayouts(inst.sys);
        file.Open();
        server.Open();
        OnOneCpu(*server.db);
        const auto code = [](int i) { return GoodsCode(i * 3 % kGoods); };
        std::vector<double> fileRuns, serverRuns;
        bool ok = file.SaveNew(kLines, code) > 0 && server.SaveNew(kLines, code) > 0;
        for (int i = 0; ok && i < 3; ++i) {
            fileRuns.push_back(file.SaveNew(kLines, code));
            serverRuns.push_back(server.SaveNew(kLines, code));
            ok = fileRuns.back() > 0 && serverRuns.back() > 0;
        }
        if (ok) {
            const double onFile = Median(fileRuns), onServer = Median(serverRuns);
            std::printf("500-line receipt: file %.0f ms, server %.0f ms; server / file = %.2f (limit 2)\n", onFile, onServer,
                        onServer / onFile);
            rc = 0;
        }
        file.w.reset();
        server.w.reset();
    }
    gDbData.reset();
    return rc;
}
