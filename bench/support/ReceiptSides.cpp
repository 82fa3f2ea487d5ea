/*
 * Times saving a receipt in the voucher window on an SQLite file and on a database server, with
 * the same rows on both. OnFileAndServer prepares both account sets, opens one window per side and
 * passes them to the caller's body. Both sides live in one process and share the global gDbData,
 * so each operation points it at its own connection before touching the window. The server
 * database exists only as long as its ServerSet.
 */
#include "support/ReceiptSides.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <sched.h>

#include <algorithm>
#include <cstdio>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/SchemaDdl.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "support/BenchInstallation.h"
#include "support/ReceiptEntry.h"
#include "support/BenchVerdict.h"

namespace receipts {

QString GoodsCode(int i) { return QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')); }

// Everything goes in as one transaction, and failed inserts are not checked singly; the result
// rests on the schema, the commit and, on a server, ANALYZE. goods must be above 0 when there are
// earlier lines, because it is the divisor that picks their goods.
bool Fill(clsDbAdo& db, bool schema, int goods, int earlierLines) {
    QString err;
    if (schema && !ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(err));
        return false;
    }
    db.BeginTrans();
    db.ExecSQL(QStringLiteral("Delete From JXC_CK"));
    db.ExecSQL(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)"));
    for (int i = 0; i < goods; ++i)
        db.ExecSQLParams(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (?, ?, ?, '个', 5, 8)"),
                         {i + 1, GoodsCode(i), QStringLiteral("商品%1").arg(i)});
    // Earlier receipts of 100 lines, so that the stock and cost sums have rows to read.
    for (int v = 0; v < earlierLines / 100; ++v) {
        const QString code = QStringLiteral("OLD%1").arg(v, 4, 10, QLatin1Char('0'));
        db.ExecSQLParams(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, OrderCaption, InOutType, InCK, BillDate) "
                                        "Values (?, ?, 31, '采购入库单', 1, 'W1', '2024-03-05 08:00:00')"),
                         {v + 1, code});
        for (int l = 0; l < 100; ++l) {
            // Numbers lines across vouchers: v = 2, l = 5 gives 206, which with 1 000 goods picks
            // goods 442.
            const int id = v * 100 + l + 1;
            db.ExecSQLParams(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, CLName, Unit, Amount, IOType, "
                                            "CKName, Price, CostPrice) Values (?, ?, ?, ?, ?, '个', 3, 1, 'W1', 6, 6)"),
                             {id, l + 1, code, GoodsCode((id * 7) % goods), QStringLiteral("商品%1").arg((id * 7) % goods)});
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

// The global is set before the window is built, so whatever the window reads through it while
// loading comes from this side. Type 31 matches the receipts Fill inserts.
void Side::Open() {
    gDbData = db;
    w = std::make_unique<dlgOrder>();
    w->Init(nullptr, 31);
    w->SetMsgID(0);
    w->LoadAndShow();
}

namespace {
// Only ProcSaveOrder is on the clock. A refused save returns -1 and prints the logged message
// boxes, which nobody sees in a non-interactive run.
double timedSave(dlgOrder& w) {
    QElapsedTimer t;
    t.start();
    const bool ok = w.ProcSaveOrder(false);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!ok)
        for (const auto& b : MsgBoxSeam::Log()) std::fprintf(stderr, "%s\n", qPrintable(b.text));
    return ok ? ms : -1;
}
} // namespace

double Side::SaveNew(int n, const std::function<QString(int)>& code) {
    // The other side may have run last, leaving the global on its connection.
    gDbData = db;
    EnterNewReceipt(*w, n, code);
    return timedSave(*w);
}

double Side::SaveEdit() {
    gDbData = db;
    GridModel* g = w->grdPage->grid();
    const int row = g->FixedRows();
    // Needs a receipt already in the window, for example from SaveNew; a first row without a goods
    // object gives -1.
    std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
    if (!m) return -1;
    // Adding one piece per call means that repeated edits never save an unchanged amount.
    m->SetAmount(m->Amount() + 1);
    UpdateMtlToGrid(g, m, row, false);
    w->mbChanged = true;
    // Empties the log so that a failed save prints only its own messages.
    MsgBoxSeam::ClearLog();
    return timedSave(*w);
}

// Takes its own copy to sort. For an even count it returns the upper middle value, 3 for 1, 2, 3,
// 4; the list must not be empty.
double Median(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Pins the calling thread and the server process behind this connection to the CPU in use now. The
// process number is applied locally, so the server has to run on this machine. Failure is only
// reported, and the benchmark goes on.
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

ServerSet::ServerSet() : conn(QString::fromUtf8(qgetenv("LANXU_TEST_PG"))) {
    if (conn.isEmpty()) {
        std::fprintf(stderr, "no server: LANXU_TEST_PG is not set (scripts/bench-server starts one)\n");
        return;
    }
    if (!ApplyConnectString(*db, conn)) return;
    // Process number plus the last five digits of the millisecond clock keep runs from sharing a
    // name: process 4321 at …67890 gives lanxu_bench_4321_67890.
    db->DBName = QStringLiteral("lanxu_bench_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    created = db->CreateDB();
    if (!created) std::fprintf(stderr, "create: %s\n", qPrintable(db->ErrText()));
}

ServerSet::~ServerSet() {
    // Set only by a successful CreateDB, so a database this object did not make is never dropped.
    if (!created) return;
    const QString name = db->DBName;
    db->CloseDB();
    // A database cannot be dropped from a session connected to it, so the own connection is closed
    // and a second one sends the command. FORCE ends sessions still open on it.
    clsDbAdo admin;
    ApplyConnectString(admin, conn);
    admin.DBName = QStringLiteral("master");
    if (admin.OpenDB()) admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
}

int OnFileAndServer(int argc, char** argv, int goods, int earlierLines, const std::function<int(Side& file, Side& server)>& body) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the installation and the server set, so it is destroyed after both.
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    BenchInstallation inst;
    ServerSet set;
    BenchVerdict verdict;
    if (!set.created) {
        verdict.Fail(QStringLiteral("no server account set (LANXU_TEST_PG)"));
        return verdict.Finish();
    }
    Side file{inst.acct, nullptr};
    Side server{set.db, nullptr};
    // Stays -1 when a fill fails and the body never runs; the body must therefore return 0 or more
    // for its status to be passed on.
    int rc = -1;
    // The installation's account set has its schema already.
    if (Fill(*file.db, false, goods, earlierLines) && Fill(*server.db, true, goods, earlierLines)) {
        gDbSys = inst.sys;
        UserName = QStringLiteral("Admin");
        StrGridListIndex = QStringLiteral("0");
        InitGridDispFromDB();
        file.Open();
        server.Open();
        OnOneCpu(*server.db);
        rc = body(file, server);
        // The windows go while the application and both connections still exist.
        file.w.reset();
        server.w.reset();
    }
    gDbData.reset();
    if (rc >= 0) return rc;
    verdict.Fail(QStringLiteral("the account sets could not be filled"));
    return verdict.Finish();
}

} // namespace receipts
