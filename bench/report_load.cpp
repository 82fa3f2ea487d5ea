// A statement analysis of the report window over 100 000 rows of 12 columns with a total row: the whole
// run (LoadRsToGrid: conditions, OpenRs, the grid filled) against OpenRs of the same statement alone.
// Each side is judged by the median of five single runs taken in shuffled turns (one run each swung with
// the machine). Prints the ratio; the run must stay within three times the query.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QToolBar>

#include <cstdio>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/frmReport.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/BenchInstallation.h"
#include "support/BenchTimes.h"

namespace {

// Builds one installation holding the rows, the analysis and an open report window, then times two
// benchmarks on it. Bench() creates this fixture on the first call and both benchmarks share it.
// Its constructor keeps in sql the statement the window makes for the chosen tree node, so
// OpenRsOnly opens the text that run() sends through the window's Find action. After its timed
// loop each benchmark compares its row count with kRows, and main drops the window through a
// callback.
constexpr int kRows = 100000;
constexpr long kAnly = 5990;

const char* const kCols[12] = {"Code",  "Name",        "XHType",   "UseDepartMent", "EquipType", "BuyDate",
                               "Amount", "Price",      "OriginValue", "EndValue",    "SumZJVal",  "UseState"};

struct ReportBench : BenchInstallation {
    // Reset from main, because the static fixture that owns it is destroyed only after main has
    // returned.
    std::unique_ptr<frmReport> w;
    QString sql; // the statement the run opens

    ReportBench() {
        // One transaction spans all the inserts, so that they are committed once and not row by
        // row.
        acct->BeginTrans();
        // The values follow from i alone, so every build gives the same rows: i = 8 gets Amount 1
        // + 8 % 7 = 2, Price 100.5 + 8 = 108.5 and OriginValue 2 * 108.5 = 217.
        for (int i = 1; i <= kRows; ++i)
            acct->ExecSQLParams(
                QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, XHType, UseDepartMent, EquipType, BuyDate, "
                               "Amount, Price, OriginValue, EndValue, SumZJVal, UseState) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?)"),
                {i, 1 + i % 14, QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("资产名称%1").arg(i),
                 QStringLiteral("型号%1").arg(i % 50), QStringLiteral("部门%1").arg(i % 20), QStringLiteral("类型%1").arg(i % 9),
                 QStringLiteral("2024-%1-15 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')), 1 + i % 7,
                 100.5 + i % 1000, (1 + i % 7) * (100.5 + i % 1000), 5.0, (i % 100) * 1.5, QStringLiteral("在用")});
        acct->CommitTrans();

        // The analysis and its layout: twelve columns, none sorted, a total row.
        QStringList keys;
        sys->ExecSQL(QStringLiteral("Insert Into GridList (GridType, SoftID, tblName, ChineseName) Values (%1, 5, "
                                    "'EquipMent', '基准')")
                         .arg(kAnly));
        for (int c = 0; c < 12; ++c) {
            const QString key = QString::fromLatin1(kCols[c]);
            keys << key;
            // Chosen by position in kCols: 6 to 10 (Amount to SumZJVal) get 5, 5 (BuyDate) gets 7,
            // the others 8. Reordering kCols means changing these bounds.
            const int type = c >= 6 && c <= 10 ? 5 : (c == 5 ? 7 : 8);
            sys->ExecSQLParams(QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, Name, Width, DataType, OrderNo) "
                                              "Values (?, ?, ?, ?, 1200, ?, ?)"),
                               {qlonglong(kAnly), key, key, key, type, c + 1});
        }
        // GridType carries the same kAnly as the GridList and GridDisp rows, and the Select names
        // the same keys in the same order as the layout.
        sys->ExecSQLParams(QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, GridType, BuildType, SqlQuery, "
                                          "SqlConType, ShowZJ) Values (?, 5, '基准', 99, ?, 0, ?, -1, 1)"),
                           {qlonglong(kAnly), qlonglong(kAnly),
                            QStringLiteral("Select ") + keys.join(u',') + QStringLiteral(" From EquipMent")});
        // An Update changes only a row that exists already; the user is the one set as UserID
        // before InitUserPerm.
        acct->ExecSQL(QStringLiteral("Update Sys_Permission Set PermString='|5|%1|' Where UserID=1 And RoleID=100005").arg(kAnly));

        gDbSys = sys;
        gDbData = acct;
        SysVerNo = 15;
        ShowDebug = 0;
        SoftID = 5;
        InitGridDispFromDB();
        UserName = QStringLiteral("Admin");
        UserID = 1;
        InitUserPerm();
        w = std::make_unique<frmReport>();
        w->Init(-1, QStringLiteral("AnlyList"), QStringLiteral("5"), true);
        w->show();
        // A node's key is the analysis ID followed by K, here 5990K.
        TreeView::Node* node = w->treeGroup->NodeByKey(QString::number(kAnly) + u'K');
        w->treeGroup->SetSelected(node);
        w->treeGroup_NodeClick(node);
        // Read after the click, so that the statement is that of the chosen analysis.
        sql = w->SpliceDateCond();
    }

    // Calls the toolbar's handler directly for the action named Find, in whatever case, so no
    // event loop has to deliver a click.
    void run() {
        for (QAction* a : w->tbrTop->actions())
            if (a->objectName().compare(QLatin1String("Find"), Qt::CaseInsensitive) == 0) w->tbrTop_ButtonClick(a);
    }
};

// Both benchmarks take the reference before their timed loop, so building the fixture is not
// counted.
ReportBench& Bench() {
    static ReportBench b;
    return b;
}

void OpenRsOnly(benchmark::State& state) {
    ReportBench& b = Bench();
    long rows = 0;
    for (auto _ : state) {
        RecordsetPtr rs = b.acct->OpenRs(b.sql);
        // A null recordset counts as 0 rows, so a failed open also ends in the error below.
        rows = rs ? rs->RecordCount() : 0;
        benchmark::DoNotOptimize(rs);
    }
    if (rows != kRows) state.SkipWithError("rows missing");
}

void LoadRsToGrid(benchmark::State& state) {
    ReportBench& b = Bench();
    for (auto _ : state) b.run();
    GridModel* g = b.w->PageGrid();
    // The fixed rows are taken off first; what remains must be 100000 records and one total,
    // 100001.
    if (g->Rows() - g->FixedRows() != kRows + 1) state.SkipWithError("not every row and the total in the grid");
}

BENCHMARK(OpenRsOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(LoadRsToGrid)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

// The two benchmark names are those of the functions registered above; renaming a function means
// changing its name here too.
int main(int argc, char** argv) {
    // The window must go while the application still exists.
    return RunRatioBench(argc, argv, "LoadRsToGrid", "OpenRsOnly", "LoadRsToGrid / OpenRs (limit 3.00)", [] { Bench().w.reset(); },
                         1, true);
}
