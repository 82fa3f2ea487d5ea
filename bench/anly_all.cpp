// Every analysis of the report tree, run as a click on its node runs it in the report window, over two years
// of goods lines: 100 000 lines from 2025-01-01 to the clock's day, 2026-12-17 (purchases, sales and their
// returns in five warehouses, 5 000 goods rows, 300 partners, and 1 000 transfers between the warehouses),
// and 1 000 asset cards. Each analysis runs twice: at the window's own periods (the last 30 days, the year
// of the clock: two years of lines lie before them, whose openings are summed) and with every frame set to
// the two years (every line inside). On an SQLite account set and, when LANXU_TEST_PG names the tests'
// server, on a PostgreSQL one. Each run must end within 2 s, and so must a paged result's moves to its
// last page and back one. Prints every run's time, the slowest per engine and period, and the verdict line;
// exits non-zero when one is over or an account set could not be made.
// Not a ratio: the limit is what a user waits, so the times hold only on an idle machine.
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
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
#include "support/BenchVerdict.h"

namespace {

constexpr int kVouchers = 19200; // of kLinesPerVoucher lines, beside the transfers
constexpr int kLinesPerVoucher = 5;
constexpr int kTransfers = 1000; // of two goods, each out of one warehouse and into another
constexpr int kGoods = 5000;
constexpr int kCards = 1000;
const double kLimitMs = 2000 * LimitScale();
const QString kRoots = QStringLiteral("2,3,4,5,6,7,8,9,10,11,21,38");
const QDate kFirstDay(2025, 1, 1), kToday(2026, 12, 17);
const char* const kWarehouses[] = {"主仓", "分仓一", "分仓二", "分仓三", "分仓四"};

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

QString Code(const char* prefix, int n, int width) { return QLatin1String(prefix) + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// The n-th of count events spread evenly over the two years, in order.
QString DayOf(int n, int count) {
    const qint64 span = kFirstDay.daysTo(kToday);
    return kFirstDay.addDays(qint64(n - 1) * span / std::max(1, count - 1)).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

void Fill(clsDbAdo& db) {
    db.BeginTrans();
    InsertRows(db, QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseDepartMent, EquipType, BuyDate, BeginDate, Amount, "
                                  "Price, SumP, OriginValue, EndValue, JRate, UseYears, ZJType, ZJMethod, DelFlag)"),
               17, kCards, [](int i) {
                   return QVariantList{i, Code("ZC", i, 6), QStringLiteral("资产%1").arg(i),
                                       QStringLiteral("部门%1").arg(i % 50), i % 3 ? QStringLiteral("固定资产") : QStringLiteral("库存物资"),
                                       QStringLiteral("2024-%1-15 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                                       QStringLiteral("2024-%1-20 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')), 1, 12000,
                                       12000, 12000, 600, 5, 5, 1, QStringLiteral("平均年限法"), 0};
               });
    InsertRows(db, QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice)"), 5, kGoods, [](int g) {
        return QVariantList{g, Code("G", g, 5), QStringLiteral("商品%1").arg(g), g % 3 ? QStringLiteral("件") : QStringLiteral("箱"),
                            2.5 + g % 4};
    });
    // Purchases and sales alternate, every tenth a return; then the transfers.
    const auto type = [](int v) {
        if (v > kVouchers) return 57;
        const bool sale = v % 2 == 0, ret = v % 20 < 2;
        return sale ? (ret ? 42 : 41) : (ret ? 33 : 31);
    };
    const auto warehouse = [](int n) { return QString::fromUtf8(kWarehouses[n % 5]); };
    InsertRows(db, QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Vender, Customer, CustomerCode, MoneyType, "
                                  "TotalPrice, CheckFlag, OutCK, InCK)"),
               12, kVouchers + kTransfers, [&](int v) {
                   const int t = type(v);
                   const bool sale = t == 41 || t == 42, bought = t == 31 || t == 33;
                   const QString day = t == 57 ? DayOf(v - kVouchers, kTransfers) : DayOf(v, kVouchers);
                   return QVariantList{v, Code("V", v, 6), t, day,
                                       bought ? QStringLiteral("供应商%1").arg(v % 300) : QString(),
                                       sale ? QStringLiteral("客户%1").arg(v % 300) : QString(),
                                       t == 57 ? QString() : QStringLiteral("K%1").arg(v % 300), QStringLiteral("人民币"),
                                       100.0 + v % 900, 1, t == 57 ? warehouse(v) : QString(), t == 57 ? warehouse(v + 1) : QString()};
               });
    constexpr int kLines = kVouchers * kLinesPerVoucher + kTransfers * 4;
    InsertRows(db, QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, CLName, Unit, XHType, CKName, IOType, "
                                  "Amount, CostPrice, Price, SumP, SumCess, MoneyType)"),
               15, kLines, [&](int id) {
                   int v, k, io, ck;
                   if (id <= kVouchers * kLinesPerVoucher) {
                       v = (id - 1) / kLinesPerVoucher + 1;
                       k = (id - 1) % kLinesPerVoucher;
                       const int t = type(v);
                       io = t == 31 || t == 42 ? 1 : -1;
                       ck = v;
                   } else {
                       // Out of the voucher's warehouse, then into the next one.
                       const int n = id - kVouchers * kLinesPerVoucher - 1;
                       v = kVouchers + n / 4 + 1;
                       k = n % 4 / 2;
                       io = n % 2 ? 1 : -1;
                       ck = io < 0 ? v : v + 1;
                   }
                   const int g = 1 + (v * 7 + k * 1009) % kGoods;
                   const double amount = 1 + id % 9, price = 4.0 + (g + id) % 7;
                   return QVariantList{id, k + 1, Code("V", v, 6), Code("G", g, 5), QStringLiteral("商品%1").arg(g),
                                       g % 3 ? QStringLiteral("件") : QStringLiteral("箱"), QStringLiteral("型号%1").arg(g % 11),
                                       warehouse(ck), io, amount, 2.5 + g % 4, price, amount * price, 0, QStringLiteral("人民币")};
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
};

// Every analysis of the tree on the logged-in account set, in the order of its numbers, in a window opened
// afresh: at its own periods, or with every frame over the two years. Returns how many were over.
int RunAll(const char* engine, bool twoYears, clsDbAdo& sys) {
    const char* period = twoYears ? "two years" : "default";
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
    if (twoYears)
        for (size_t k = 0; k < 7; ++k) {
            if (w->dtpStart[k]) w->dtpStart[k]->setDateTime(QDateTime(kFirstDay, QTime(0, 0)));
            if (w->dtpEnd[k]) w->dtpEnd[k]->setDateTime(QDateTime(kToday, QTime(23, 59, 59)));
        }
    std::vector<Timing> times;
    size_t ran = 0;
    const QStringList only = qEnvironmentVariable("LANXU_ANLY_ONLY").split(u',', Qt::SkipEmptyParts);
    for (const auto& [id, name] : analyses) {
        TreeView::Node* node = w->treeGroup->NodeByKey(QString::number(id) + u'K');
        // A folder of the tree runs nothing; LANXU_ANLY_ONLY=405,413 runs only those.
        if (!node || node->childCount() > 0) continue;
        if (!only.isEmpty() && !only.contains(QString::number(id))) continue;
        MsgBoxSeam::ClearLog();
        barMoves = 0;
        QElapsedTimer t;
        t.start();
        w->treeGroup->SetSelected(node);
        w->treeGroup_NodeClick(node);
        QCoreApplication::processEvents();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        times.push_back({id, name, ms});
        ++ran;
        const QList<MsgBoxSeam::Shown> boxes = MsgBoxSeam::Log();
        std::printf("%s %-9s %5ld %-28s %7.0f ms, bar moved %3d times%s%s%s\n", engine, period, id, qPrintable(name), ms, barMoves,
                    ms > kLimitMs ? "  OVER" : "", boxes.isEmpty() ? "" : "  box: ",
                    boxes.isEmpty() ? "" : qPrintable(boxes.first().text));
        // A paged result's last page and the one before it: the pages furthest from the first.
        if (!w->pageBar->isHidden())
            for (const char* key : {"Last", "Pre"}) {
                QElapsedTimer p;
                p.start();
                w->tbrPage_ButtonClick(w->PageButton(QString::fromLatin1(key)));
                const double pageMs = double(p.nsecsElapsed()) / 1e6;
                times.push_back({id, name + QStringLiteral(" › ") + QString::fromLatin1(key), pageMs});
                std::printf("%s %-9s %5ld   page %-4s %7.0f ms, %s%s\n", engine, period, id, key, pageMs,
                            qPrintable(w->lblPageInfo->text()), pageMs > kLimitMs ? "  OVER" : "");
            }
        std::fflush(stdout);
    }
    w.reset();
    int over = 0;
    const Timing* slowest = nullptr;
    for (const Timing& t : times) {
        if (!slowest || t.ms > slowest->ms) slowest = &t;
        over += t.ms > kLimitMs ? 1 : 0;
    }
    if (slowest)
        std::printf("%s, %s periods: %zu analyses, the slowest %ld %s %.0f ms, limit %.0f ms; %d over\n", engine, period,
                    ran, slowest->id, qPrintable(slowest->name), slowest->ms, kLimitMs, over);
    return slowest ? over : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    StartupWindowSteps().SetProgressValue = [](int) { ++barMoves; };
    qputenv("LANXU_NOW", QDateTime(kToday, QTime(10, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
    BenchInstallation inst;
    std::printf("building %d goods lines over two years (%d vouchers, %d transfers) and %d cards...\n",
                kVouchers * kLinesPerVoucher + kTransfers * 4, kVouchers, kTransfers, kCards);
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
    BenchVerdict verdict;
    const auto runBoth = [&](const char* engine) {
        for (bool twoYears : {false, true})
            if (const int over = RunAll(engine, twoYears, *inst.sys))
                verdict.Over(QStringLiteral("%1 %2 over 2 s, %3 periods").arg(QLatin1String(engine)).arg(over)
                                 .arg(twoYears ? QStringLiteral("two years'") : QStringLiteral("default")));
    };
    runBoth("file");
    if (!qEnvironmentVariableIsEmpty("LANXU_TEST_PG")) {
        std::shared_ptr<clsDbAdo> server = ServerSet();
        if (!server) {
            verdict.Fail(QStringLiteral("no server account set"));
        } else {
            Fill(*server);
            inst.acct = server;
            inst.LoginAdmin();
            runBoth("server");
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
    return verdict.Finish();
}
