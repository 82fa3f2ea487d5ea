// SaveXFMX of a 2 000-line bill (goods lines of 20 goods) into an SQLite account set, against a bare
// sqlite3 loop writing the same rows: the bill's old lines deleted, then one prepared insert of every
// column per line, in one transaction. Single runs after an untimed save, nine each; prints the times and the ratio of the
// medians (limit 3).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <sqlite3.h>

#include <cstdio>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"

namespace {

constexpr int kLines = 2000;

struct HotelLinesBench : BenchInstallation {
    GridModel grid;
    clsHotel bill;
    HotelLinesBench() {
        gDbData = acct;
        UserName = QStringLiteral("Admin");
        DftCK = QStringLiteral("主仓");
        bill.BillCode = QStringLiteral("R101-1");
        bill.Code = QStringLiteral("R101");
        const QStringList keys{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Amount"),
                               QStringLiteral("CJPrice"), QStringLiteral("SumP")};
        grid.SetCols(int(keys.size()) + 1);
        grid.SetFixedCols(1);
        grid.SetRows(1 + kLines);
        grid.SetFixedRows(1);
        for (int i = 0; i < keys.size(); ++i) grid.SetColKey(i + 1, keys[i]);
        for (int i = 1; i <= kLines; ++i) {
            auto line = std::make_shared<clsMtl>();
            line->Code = QStringLiteral("SP%1").arg(i % 20, 3, 10, QLatin1Char('0'));
            line->Name = QStringLiteral("商品名称%1").arg(i % 20);
            line->SetAmount(1 + i % 5);
            line->SetOriginPrice(10.5 + i % 100);
            UpdateMtlToGrid(&grid, line, i, true);
        }
    }
};

HotelLinesBench& Bench() {
    static HotelLinesBench b;
    return b;
}

void SaveLines(benchmark::State& state) {
    HotelLinesBench& b = Bench();
    if (!SaveXFMX(&b.grid, &b.bill)) state.SkipWithError("save failed");
    for (auto _ : state)
        if (!SaveXFMX(&b.grid, &b.bill)) state.SkipWithError("save failed");
}

void BareInsert(benchmark::State& state) {
    HotelLinesBench& b = Bench();
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(b.acct->DBSource.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open");
        return;
    }
    sqlite3_busy_timeout(h, 10000);
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(h, "DELETE FROM Hotel_XFMX WHERE BillCode=?1", -1, &del, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO Hotel_XFMX (ID, ObjID, ParentID, BillCode, OrderNo, CLCode, CLName, GroupName, MtlType, "
                       "RateType, IsRoom, HourJF, Unit, XHType, Amount, OriginPrice, CJPrice, Agio, AgioFlag, Cess, Price, SumP, "
                       "JF, StopJS, PrintFlag, BillMan, EmpMan, CKName, CodeEx, CusText1, CusText2, XFDate, Remark) VALUES "
                       "(?1, 0, 0, ?2, ?3, ?4, ?5, '', 0, 0, 0, 0, '', '', ?6, ?7, ?7, 1, 1, 0, ?7, ?8, 0, 0, 1, 'Admin', '', "
                       "?9, '', '', '', '2024-03-05 08:00:00', '')",
                       -1, &ins, nullptr);
    if (!del || !ins) {
        state.SkipWithError(sqlite3_errmsg(h));
        sqlite3_close(h);
        return;
    }
    const QByteArray billCode = b.bill.BillCode.toUtf8(), ck = DftCK.toUtf8();
    auto text = [](sqlite3_stmt* st, int i, const QByteArray& t) {
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    };
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        text(del, 1, billCode);
        sqlite3_step(del);
        sqlite3_reset(del);
        for (int i = 1; i <= kLines; ++i) {
            const double amount = 1 + i % 5, price = 10.5 + i % 100;
            sqlite3_bind_int(ins, 1, 100000 + i);
            text(ins, 2, billCode);
            sqlite3_bind_int(ins, 3, i);
            text(ins, 4, QStringLiteral("SP%1").arg(i % 20, 3, 10, QLatin1Char('0')).toUtf8());
            text(ins, 5, QStringLiteral("商品名称%1").arg(i % 20).toUtf8());
            sqlite3_bind_double(ins, 6, amount);
            sqlite3_bind_double(ins, 7, price);
            sqlite3_bind_double(ins, 8, amount * price);
            text(ins, 9, ck);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
    sqlite3_close(h);
}

// A save of 2 000 lines lasts a few tens of milliseconds, and single runs moved by half from one to the
// next: each side is judged by the median of nine single runs, the eighteen taken in shuffled turns.
BENCHMARK(BareInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);
BENCHMARK(SaveLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);

} // namespace

int main(int argc, char** argv) {
    return RunRatioBench(argc, argv, "SaveLines", "BareInsert", "SaveXFMX / prepared insert (limit 3.00)",
                         [] { gDbData.reset(); }, 1, true);
}
