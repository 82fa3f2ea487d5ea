// The layout designer's automatic fill of a grid type with 2 000 shown columns (delete the layout's
// fields, read the columns, one bound INSERT per field in one transaction), against a bare loop of the
// same delete and one prepared INSERT per row in one transaction through the sqlite3 C API. Each side is
// judged by the median of five single runs taken in shuffled turns (one run each swung with the machine);
// prints the ratio, the limit is 3.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <sqlite3.h>

#include <cstdio>

#include "app/AppGlobals.h"
#include "designers/clsDBStyle.h"
#include "platform/db/clsDbAdo.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"
#include "util/vb.h"

namespace {

constexpr int kFillColumns = 2000;
constexpr long kFillLayout = 9901;
constexpr long kBareLayout = 9902;

struct FillBench : BenchInstallation {
    FillBench() {
        sys->BeginTrans();
        sys->ExecSQLParams(QStringLiteral("Insert Into DBTblList (ID, GridType, ParentID, SoftID, tblName, Rows, Cols) Values (?, ?, 0, 5, 'EquipMent', 10, 6)"),
                           {qlonglong(kFillLayout), qlonglong(kFillLayout)});
        for (int i = 1; i <= kFillColumns; ++i)
            sys->ExecSQLParams(QStringLiteral("Insert Into GridDisp (GridType, [Key], Caption, IsHidden, DataType, OrderNo) Values (?, ?, ?, 0, ?, ?)"),
                               {qlonglong(kFillLayout), i % 5 == 0 ? QStringLiteral("F%1Date").arg(i) : QStringLiteral("F%1").arg(i),
                                QStringLiteral("字段%1").arg(i), i % 7 == 0 ? 7 : 8, i});
        sys->CommitTrans();
        gDbSys = sys;
        gDbData = acct;
    }
};

FillBench& Bench() {
    static FillBench b;
    return b;
}

void BareInsert(benchmark::State& state) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(Bench().sys->DBSource.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "DELETE FROM DBTblField WHERE ObjID=9902", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO DBTblField (ID, ObjID, GridType, Code, Field, Title, Row, Col, Style) VALUES (?,?,?,?,?,?,?,?,?)", -1, &st,
                           nullptr);
        for (int i = 1; i <= kFillColumns; ++i) {
            const QByteArray code = QStringLiteral("F%1").arg(i).toUtf8(), title = QStringLiteral("字段%1").arg(i).toUtf8(),
                             field = '@' + title;
            sqlite3_bind_int64(st, 1, 1000000 + i);
            sqlite3_bind_int64(st, 2, kBareLayout);
            sqlite3_bind_int64(st, 3, kBareLayout);
            sqlite3_bind_text(st, 4, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, field.constData(), int(field.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 6, title.constData(), int(title.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 7, 1 + (i - 1) / 3);
            sqlite3_bind_int(st, 8, 2 + 2 * ((i - 1) % 3));
            sqlite3_bind_int(st, 9, i % 7 == 0 ? 2 : 0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(h);
}

void AutoFill(benchmark::State& state) {
    // The layouts and the program's databases must exist before the first turn, whichever side runs it.
    FillBench& b = Bench();
    clsDBStyle style;
    for (auto _ : state) {
        QString why;
        if (!style.AutoFill(kFillLayout, kFillLayout, &why)) state.SkipWithError(why.toUtf8().constData());
    }
    RecordsetPtr rs = b.sys->OpenRs(QStringLiteral("Select Count(*) From DBTblField Where ObjID=9901"));
    if (!rs || CStr(rs->Fields(0)) != QString::number(kFillColumns)) state.SkipWithError("wrong count");
}

BENCHMARK(BareInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(AutoFill)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return RunRatioBench(argc, argv, "AutoFill", "BareInsert", "automatic fill / bare prepared inserts (2000 columns) (limit 3.00)",
                         {}, 1, true);
}
