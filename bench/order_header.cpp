// Enter on a customer's name in the voucher window's header among 100 000 customers (the name query,
// the header filled from the partner's row) against the name and code statements sent bare through the
// sqlite3 C API. One run each after an untimed one; prints both times and their ratio (limit 2).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "services/clsOrder.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"
#include "vouchers/dlgOrder.h"

namespace {

constexpr int kCustomers = 100000;
const QString kName = QStringLiteral("客户050000");
const QString kCode = QStringLiteral("C050000");

struct OrderHeaderBench : BenchInstallation {
    std::unique_ptr<dlgOrder> w;
    ControlItem* customer = nullptr;
    OrderHeaderBench() {
        acct->BeginTrans();
        for (int i = 1; i <= kCustomers; ++i)
            acct->ExecSQLParams(QStringLiteral("Insert Into Pub_Customer (ID, GroupID, Code, Name, SName, LinkMan, Phone, "
                                               "CorpAddress, YHAgio) Values (?, 0, ?, ?, ?, '联系人', '555', '地址', 1)"),
                                {i, QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
                                 QStringLiteral("客户%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("KH%1").arg(i)});
        acct->CommitTrans();
        gDbSys = sys;
        gDbData = acct;
        StrGridListIndex = QStringLiteral("0");
        InitGridDispFromDB();
        w = std::make_unique<dlgOrder>();
        w->Init(nullptr, 41);
        w->LoadAndShow();
        customer = w->mCtrlItems ? w->mCtrlItems->GetItem(QStringLiteral("Customer")) : nullptr;
    }
    bool Enter() {
        customer->SetText(kName);
        w->mcOrder->CustomerCode.clear();
        int key = 13;
        w->mCtrlItems_KeyPress(customer, key);
        return w->mcOrder->CustomerCode == kCode;
    }
};

OrderHeaderBench& Bench() {
    static OrderHeaderBench b;
    return b;
}

void HeaderEnter(benchmark::State& state) {
    OrderHeaderBench& b = Bench();
    if (!b.customer) {
        state.SkipWithError("no customer field");
        return;
    }
    b.Enter();
    bool found = false;
    for (auto _ : state) found = b.Enter();
    if (!found) state.SkipWithError("customer not found");
    // The window goes while the application is still there.
    b.w.reset();
}

// The two statements as they would be sent by hand, every column of every row read.
long bareRun(sqlite3* h, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return -1;
    long rows = 0;
    const int cols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(sqlite3_column_value(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

void BareStatements(benchmark::State& state) {
    OrderHeaderBench& b = Bench();
    sqlite3* h = nullptr;
    sqlite3_open_v2(b.acct->DBSource.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray byName = (QStringLiteral("Select * From Pub_Customer Where Name='") + kName + QStringLiteral("' And  1=1")).toUtf8();
    const QByteArray byCode = (QStringLiteral("Select * From Pub_Customer Where Code='") + kCode + u'\'').toUtf8();
    long rows = bareRun(h, byName) + bareRun(h, byCode);
    for (auto _ : state) rows = bareRun(h, byName) + bareRun(h, byCode);
    sqlite3_close(h);
    if (rows != 2) state.SkipWithError("rows missing");
}

BENCHMARK(HeaderEnter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BareStatements)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunRatioBench(argc, argv, "HeaderEnter", "BareStatements", "header Enter / bare statements (limit 2.00)");
}
