// Every analysis of the report tree, run as a click on its node runs it in the report window, over a large
// account set: 20 000 vouchers of 5 lines (100 000 goods lines: purchases, sales and their returns over 2024,
// 5 000 goods rows, 300 partners) and 1 000 asset cards, the frames set to 2024. On an SQLite account set
// and, when LANXU_TEST_PG names the tests' server, on a PostgreSQL one. Each analysis must end within 2 s, or
// show a bar that moves and end within 5 s. Prints every analysis's time, the slowest per engine and each
// one over; exits non-zero when one is over or an account set could not be made. Not a ratio: the limits
// are what a user waits, so the times hold only on an idle machine.
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "reports/frmReport.h"
#include "services/mdlSystem.h"
#include "support/BenchInstallation.h"

namespace {

constexpr int kVouchers = 20000;
constexpr int kLinesPerVoucher = 5;
constexpr int kGoods = 5000;
constexpr int kCards = 1000;
constexpr double kLimitMs = 2000, kBarLimitMs = 5000;
const QString kRoots = QStringLiteral("2,3,4,5,6,7,8,9,10,11,21,38");

int barMoves = 0;

// Rows bound in batches: one statement per 500 rows keeps a server's round trips few.
void InsertRows(clsDbAdo& db, const QString& head, int columns, int count, const std::function<QVariantList(int)>& row) {
    constexpr int kBatch = 500;
    QString marks = u'(' + QStringLiteral("?,").repeated(columns - 1) + QStringLiteral("?)");
    for (int first = 1; first <= count; first += kBatch) {
        const int last = std::min(count, first + kBatch - 1);
        QStringList values;
        QVariantList params;
        for (int i = first; i <= last; ++i) {
            values << marks;
            params << row(i);
        }
        if (!db.ExecSQLParams(head + QStringLiteral(" Values ") + values.join(u','), params))
            std::fprintf(stderr, "%s\n", qPrintable(db.ErrText()));
    }
}

void Fill(clsDbAdo& db) {
    db.BeginTrans();
    InsertRows(db, QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseDepartMent, EquipType, BuyDate, BeginDate, Amount, "
                                  "Price, SumP, OriginValue, EndValue, JRate, UseYears, ZJType, ZJMethod, DelFlag)"),
               17, kCards, [](int i) {
                   return QVariantList{i, QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("资产%1").arg(i),
                                       QStringLiteral("部门%1").arg(i % 50), i % 3 ? QStringLiteral("固定资产") : QStringLiteral("库存物资"),
                                       QStringLiteral("2023-%1-15 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                                       QStringLiteral("2023-%1-20 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')), 1, 12000,
                                       12000, 12000, 600, 5, 5, 1, QStringLiteral("平均年限法"), 0};
               });
    InsertRows(db, QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice)"), 5, kGoods, [](int g) {
        return QVariantList{g, QStringLiteral("G%1").arg(g, 5, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(g),
                            g % 3 ? QStringLiteral("件") : QStringLiteral("箱"), 2.5 + g % 4};
    });
    // Purchases and sales alternate, every tenth a return.
    const auto type = [](int v) {
        const bool sale = v % 2 == 0, ret = v % 20 < 2;
        return sale ? (ret ? 42 : 41) : (ret ? 33 : 31);
    };
    InsertRows(db, QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Vender, Customer, CustomerCode, MoneyType, "
                                  "TotalPrice, CheckFlag)"),
               10, kVouchers, [&](int v) {
                   const bool sale = type(v) > 40;
                   return QVariantList{v, QStringLiteral("V%1").arg(v, 6, 10, QLatin1Char('0')), type(v),
                                       QStringLiteral("2024-%1-%2 00:00:00").arg(1 + v % 12, 2, 10, QLatin1Char('0')).arg(1 + v % 28, 2, 10, QLatin1Char('0')),
                                       sale ? QString() : QStringLiteral("供应商%1").arg(v % 300),
                                       sale ? QStringLiteral("客户%1").arg(v % 300) : QString(), QStringLiteral("K%1").arg(v % 300),
                                       QStringLiteral("人民币"), 100.0 + v % 900, 1};
               });
    InsertRows(db, QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, CLName, Unit, XHType, CKName, IOType, "
                                  "Amount, CostPrice, Price, SumP, SumCess, MoneyType)"),
               15, kVouchers * kLinesPerVoucher, [&](int id) {
                   const int v = (id - 1) / kLinesPerVoucher + 1, k = (id - 1) % kLinesPerVoucher;
                   const int g = 1 + (v * 7 + k * 1009) % kGoods;
                   const int t = type(v);
                   const int io = t == 31 || t == 42 ? 1 : -1;
                   const double amount = 1 + id % 9, price = 4.0 + (g + id) % 7;
                   return QVariantList{id, k + 1, QStringLiteral("V%1").arg(v, 6, 10, QLatin1Char('0')),
                                       QStringLiteral("G%1").arg(g, 5, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(g),
                                       g % 3 ? QStringLiteral("件") : QStringLiteral("箱"), QStringLiteral("型号%1").arg(g % 11),
                                       QStringLiteral("主仓"), io, amount, 2.5 + g % 4, price, amount * price, 0, QStringLiteral("人民币")};
               });
    db.CommitTrans();
    for (const char* t : {"JXC_IOCK", "JXC_IOCKCJB", "Pub_CJB", "EquipMent"}) db.ExecSQL(QStringLiteral("ANALYZE ") + QLatin1String(t));
}

std::shared_ptr<clsDbAdo> ServerSet() {
    auto db = std::make_shared<clsDbAdo>();
    if (!ApplyConnectString(*db, qEnvironmentVariable("LANXU_TEST_PG"))) return nullptr;
    db->DBName = QStringLiteral("lanxu_bench_anly_all_%1").arg(QCoreApplication::applicationPid());
    QString err;
    if (!db->CreateDB() || !ApplySchemaFolder(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
        std::fprintf(stderr, "%s %s\n", qPrintable(db->ErrText()), qPrintable(err));
        return nullptr;
    }
    return db;
}

void DropServerSet() {
    clsDbAdo admin;
    ApplyConnectString(admin, qEnvironmentVariable("LANXU_TEST_PG"));
    admin.DBName = QStringLiteral("master");
    if (admin.OpenDB())
        admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS lanxu_bench_anly_all_%1 WITH (FORCE)").arg(QCoreApplication::applicationPid()));
}

struct Timing {
    long id;
    QString name;
    double ms;
    int moves;
    bool over;
};

// Every analysis of the tree on the logged-in account set, in the order of its numbers; the over ones counted.
int RunAll(const char* engine, clsDbAdo& sys) {
    // The administrator may run every analysis of the tree.
    QStringList ids;
    RecordsetPtr rows = sys.OpenRs(QStringLiteral("Select ID, Name From AnlyList Where GridType<>0 Order By ID"));
    std::vector<std::pair<long, QString>> analyses;
    for (; rows && !rows->Eof(); rows->MoveNext()) {
        analyses.push_back({rows->Fields(0).toLongLong(), rows->Fields(1).toString()});
        ids << rows->Fields(0).toString();
    }
    gDbData->ExecSQLParams(QStringLiteral("Update Sys_Permission Set PermString=? Where UserID=1 And RoleID=?"),
                           {u'|' + ids.join(u'|') + u'|', qlonglong(SoftID + 100000)});
    InitUserPerm();
    auto w = std::make_unique<frmReport>();
    w->Init(-1, QStringLiteral("AnlyList"), kRoots, true);
    w->SetParm(0);
    w->show();
    for (size_t k = 0; k < 7; ++k) {
        if (w->dtpStart[k]) w->dtpStart[k]->setDateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        if (w->dtpEnd[k]) w->dtpEnd[k]->setDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
        if (w->txtYear[k]) w->txtYear[k]->setText(QStringLiteral("2024"));
    }
    std::vector<Timing> times;
    for (const auto& [id, name] : analyses) {
        TreeView::Node* node = w->treeGroup->NodeByKey(QString::number(id) + u'K');
        // A folder of the tree runs nothing.
        if (!node || node->childCount() > 0) continue;
        MsgBoxSeam::ClearLog();
        barMoves = 0;
        QElapsedTimer t;
        t.start();
        w->treeGroup->SetSelected(node);
        w->treeGroup_NodeClick(node);
        QCoreApplication::processEvents();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const bool over = ms > kBarLimitMs || (ms > kLimitMs && barMoves == 0);
        times.push_back({id, name, ms, barMoves, over});
        const QList<MsgBoxSeam::Shown> boxes = MsgBoxSeam::Log();
        std::printf("%s %5ld %-28s %7.0f ms, bar moved %3d times%s%s%s\n", engine, id, qPrintable(name), ms, barMoves,
                    over ? "  OVER" : "",
                    boxes.isEmpty() ? "" : "  box: ", boxes.isEmpty() ? "" : qPrintable(boxes.first().text));
        std::fflush(stdout);
    }
    w.reset();
    int over = 0;
    const Timing* slowest = nullptr;
    for (const Timing& t : times) {
        if (!slowest || t.ms > slowest->ms) slowest = &t;
        over += t.over ? 1 : 0;
    }
    if (slowest)
        std::printf("%s: %zu analyses, the slowest %ld %s %.0f ms (limit %.0f ms, %.0f ms with a moving bar); %d over\n", engine,
                    times.size(), slowest->id, qPrintable(slowest->name), slowest->ms, kLimitMs, kBarLimitMs, over);
    return slowest ? over : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    StartupWindowSteps().SetProgressValue = [](int) { ++barMoves; };
    qputenv("LANXU_NOW", "2024-12-31 10:00:00");
    BenchInstallation inst;
    std::printf("building %d vouchers of %d lines and %d cards...\n", kVouchers, kLinesPerVoucher, kCards);
    std::fflush(stdout);
    Fill(*inst.acct);
    // LANXU_ANLY_SAVE=FILE keeps the filled file account set, to open at the windows (docs/timings.md).
    if (const QString keep = qEnvironmentVariable("LANXU_ANLY_SAVE"); !keep.isEmpty()) {
        QFile::remove(keep);
        if (!QFile::copy(inst.acct->DBSource, keep)) std::printf("  (not kept as %s)\n", qPrintable(keep));
    }
    inst.LoginAdmin();
    ShowDebug = 0;
    SoftID = 5;
    DBVer = 16;
    UsePermGroup = 1;
    int over = RunAll("file", *inst.sys);
    if (!qEnvironmentVariableIsEmpty("LANXU_TEST_PG")) {
        std::shared_ptr<clsDbAdo> server = ServerSet();
        if (!server) {
            std::printf("server: no account set\n");
            ++over;
        } else {
            Fill(*server);
            inst.acct = server;
            inst.LoginAdmin();
            over += RunAll("server", *inst.sys);
            gDbData.reset();
            inst.acct.reset();
            server.reset();
            // LANXU_BENCH_KEEP_DB keeps the server's account set for a look at it afterwards.
            if (!qEnvironmentVariableIsEmpty("LANXU_BENCH_KEEP_DB"))
                std::printf("kept: lanxu_bench_anly_all_%lld\n", qlonglong(QCoreApplication::applicationPid()));
            else
                DropServerSet();
        }
    }
    std::printf("%s\n", over ? "some analyses over their limits" : "every analysis within its limits");
    return over ? 1 : 0;
}
