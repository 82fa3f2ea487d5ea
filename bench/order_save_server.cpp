// The voucher window's save of a new 500-line purchase receipt on a server account set against the same
// save on an SQLite file, both holding 2 000 goods and 5 000 earlier lines. The server is the throw-away
// PostgreSQL that scripts/test starts (LANXU_TEST_PG; scripts/bench-server starts one and runs this).
// Each side the median of three saves after an untimed one, the two sides' saves taken in turns; prints both
// and their ratio (limit 2). This machine's virtual CPUs run at two speeds that change from minute to minute,
// and the server process keeps to the CPU it started on: the program and the server's process for its
// connection are held on one CPU, so that both sides are timed on the same one.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "support/BenchInstallation.h"
#include "support/ReceiptEntry.h"
#include "vouchers/dlgOrder.h"

namespace {

constexpr int kGoods = 2000;
constexpr int kEarlierLines = 5000;
constexpr int kLines = 500;

QString GoodsCode(int i) { return QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')); }

bool Fill(clsDbAdo& db, bool schema) {
    QString err;
    if (schema && !ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(err));
        return false;
    }
    db.BeginTrans();
    db.ExecSQL(QStringLiteral("Delete From JXC_CK"));
    db.ExecSQL(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)"));
    for (int i = 0; i < kGoods; ++i)
        db.ExecSQLParams(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (?, ?, ?, '个', 5, 8)"),
                         {i + 1, GoodsCode(i), QStringLiteral("商品%1").arg(i)});
    // Earlier receipts of 100 lines, so that the stock and cost sums have rows to read.
    for (int v = 0; v < kEarlierLines / 100; ++v) {
        const QString code = QStringLiteral("OLD%1").arg(v, 4, 10, QLatin1Char('0'));
        db.ExecSQLParams(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, OrderCaption, InOutType, InCK, BillDate) "
                                        "Values (?, ?, 31, '采购入库单', 1, 'W1', '2024-03-05 08:00:00')"),
                         {v + 1, code});
        for (int l = 0; l < 100; ++l) {
            const int id = v * 100 + l + 1;
            db.ExecSQLParams(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, CLName, Unit, Amount, IOType, "
                                            "CKName, Price, CostPrice) Values (?, ?, ?, ?, ?, '个', 3, 1, 'W1', 6, 6)"),
                             {id, l + 1, code, GoodsCode((id * 7) % kGoods), QStringLiteral("商品%1").arg((id * 7) % kGoods)});
        }
    }
    if (!db.CommitTrans()) {
        std::fprintf(stderr, "rows: %s\n", qPrintable(db.ErrText()));
        return false;
    }
    // A server account set in use has its statistics (the server gathers them within a minute of a fill),
    // and the planner then weighs what a statement names against them: the save is timed as users meet it.
    if (db.DBType == 1 && !db.ExecSQL(QStringLiteral("ANALYZE Pub_CJB, JXC_CK, JXC_IOCK, JXC_IOCKCJB"))) {
        std::fprintf(stderr, "analyze: %s\n", qPrintable(db.ErrText()));
        return false;
    }
    return true;
}

// A voucher window of the account set db, a new receipt of n lines entered as the window holds them
// after picking.
struct Side {
    std::shared_ptr<clsDbAdo> db;
    std::unique_ptr<dlgOrder> w;

    void Open() {
        gDbData = db;
        w = std::make_unique<dlgOrder>();
        w->Init(nullptr, 31);
        w->SetMsgID(0);
        w->LoadAndShow();
    }
    void Prepare(int n) {
        gDbData = db;
        EnterNewReceipt(*w, n, [](int i) { return GoodsCode(i * 3 % kGoods); });
    }
    // Milliseconds of one save; negative when it failed.
    double Save() {
        Prepare(kLines);
        QElapsedTimer t;
        t.start();
        const bool ok = w->ProcSaveOrder(false);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!ok)
            for (const auto& b : MsgBoxSeam::Log()) std::fprintf(stderr, "%s\n", qPrintable(b.text));
        return ok ? ms : -1;
    }
};

double Median(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Holds this process and the server's process of db's connection on the CPU this one runs on.
void OnOneCpu(clsDbAdo& db) {
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select pg_backend_pid()"));
    const int cpu = sched_getcpu();
    if (!rs || rs->Eof() || cpu < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0 || sched_setaffinity(rs->Fields(0).toInt(), sizeof one, &one) != 0)
        std::fprintf(stderr, "(the two sides could not be held on one CPU)\n");
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray conn = qgetenv("LANXU_TEST_PG");
    if (conn.isEmpty()) {
        std::fprintf(stderr, "no server: LANXU_TEST_PG is not set (scripts/bench-server starts one)\n");
        return 1;
    }
    MsgBoxSeam::SetNonInteractive(true);
    BenchInstallation inst;
    Side file{inst.acct, nullptr};
    Side server{std::make_shared<clsDbAdo>(), nullptr};
    const QString name = QStringLiteral("lanxu_bench_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    if (!ApplyConnectString(*server.db, QString::fromUtf8(conn))) return 1;
    server.db->DBName = name;
    if (!server.db->CreateDB()) {
        std::fprintf(stderr, "create: %s\n", qPrintable(server.db->ErrText()));
        return 1;
    }
    int rc = 1;
    // The installation's account set has its schema already.
    if (Fill(*file.db, false) && Fill(*server.db, true)) {
        gDbSys = inst.sys;
        UserName = QStringLiteral("Admin");
        StrGridListIndex = QStringLiteral("0");
        InitGridDispFromDB();
        file.Open();
        server.Open();
        OnOneCpu(*server.db);
        std::vector<double> fileRuns, serverRuns;
        bool ok = file.Save() > 0 && server.Save() > 0;
        for (int i = 0; ok && i < 3; ++i) {
            fileRuns.push_back(file.Save());
            serverRuns.push_back(server.Save());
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
    const QString dbName = server.db->DBName;
    server.db->CloseDB();
    clsDbAdo admin;
    ApplyConnectString(admin, QString::fromUtf8(conn));
    admin.DBName = QStringLiteral("master");
    if (admin.OpenDB()) admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + dbName + QStringLiteral(" WITH (FORCE)"));
    return rc;
}
