// The report preview window offscreen: set up as a caller does, shown, driven by actions, read back.
// Every modal preview of a probe run (the entry window's print) goes through the same read-out.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTableWidget>
#include <QThread>

#include "Probe.h"
#include "app/Globals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/frmPreview.h"
#include "util/vb.h"

namespace {

// Sets up a report preview window from command-line options, applies actions to it, and prints its
// state and its non-empty cells. cmdPreview opens the account set first, then the record sets and
// the grid the window is given, and shows the window only when it is fully set up. A hook
// installed during static initialisation takes the place of the modal run, so a preview opened by
// other code is printed by the same cell read-out and then closed. Both paths run the event loop
// for a fixed time, so that queued work can go on without a user.
void previewRunEvents(int ms) {
    QElapsedTimer t;
    t.start();
    // processEvents returns as soon as nothing is pending, so the short sleep keeps the loop from
    // spinning. The full time is used even if the window closes early.
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

// Rows and columns count from 1, and empty cells are left out, so a gap in the printed positions
// means a blank cell.
void previewCells(const frmPreview& w) {
    const ReportControl& rc = w.ExcelRpt;
    for (int r = 1; r <= rc.GetRows(); ++r)
        for (int k = 1; k <= rc.GetCols(); ++k) {
            const QString t = rc.ShownText(r, k);
            if (!t.isEmpty()) println(QStringLiteral("cell\t%1\t%2\t").arg(r).arg(k) + ProbeCell(t));
        }
}

// A modal preview never blocks a probe run: its cells are printed, events run (a direct print ends),
// and it is closed.
const bool previewHooked = [] {
    // The bool exists only to run this assignment before main. The cells are printed before events
    // run, because a direct print can finish and close the window in that time; for the same
    // reason mbClosed is tested before close.
    PreviewRunModal() = [](frmPreview* w) {
        println(QStringLiteral("window\tfrmPreview"));
        previewCells(*w);
        previewRunEvents(1500);
        if (!w->mbClosed) w->close();
    };
    return true;
}();

int cmdPreview(Ctx& c) {
    const QString use = QStringLiteral("preview FILE [--mode 0|1] [--main SQL] [--sub SQL] [--grid GRIDTYPE SQL] [--parm K=V]... "
                                       "[--title T] [--direct N] [--export F] [ACTION]...\n"
                                       "actions: tab=N set=R,C,TEXT zoom=PERCENT page=N print close");
    const QStringList& a = c.args;
    if (a.isEmpty()) return usage(use);
    QString file = a[0], mainSql, subSql, gridSql, title, exportFile;
    // -1 means that no --grid was given, so type 0 can still be asked for.
    long mode = 0, direct = 0, gridType = -1;
    QStringList actions;
    auto parms = std::make_shared<QVariantMap>();
    for (int i = 1; i < a.size(); ++i) {
        const QString o = a[i];
        if (!o.startsWith(QLatin1String("--"))) {
            actions << o;
            continue;
        }
        // This one test keeps a[++i] in range for each option that takes a single value. --grid
        // takes two and tests for the second itself; without it, the option ends in the usage
        // text.
        if (i + 1 >= a.size()) return usage(use);
        if (o == QLatin1String("--mode")) mode = long(Val(a[++i]));
        else if (o == QLatin1String("--main")) mainSql = a[++i];
        else if (o == QLatin1String("--sub")) subSql = a[++i];
        else if (o == QLatin1String("--grid") && i + 2 < a.size()) {
            gridType = long(Val(a[++i]));
            gridSql = a[++i];
        } else if (o == QLatin1String("--parm")) {
            const QString kv = a[++i];
            const qsizetype eq = kv.indexOf(u'=');
            // Refuses both a missing "=" and an empty name. Only the first "=" splits, and names
            // are stored in lower case: Where=a=1 is kept as where with the value a=1.
            if (eq <= 0) return usage(use);
            parms->insert(kv.left(eq).toLower(), kv.mid(eq + 1));
        } else if (o == QLatin1String("--title")) title = a[++i];
        else if (o == QLatin1String("--direct")) direct = long(Val(a[++i]));
        else if (o == QLatin1String("--export")) exportFile = a[++i];
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    clsDbAdo* db = gDbData.get();
    // An empty statement succeeds and leaves the record set null, so --main and --sub are both
    // optional. A statement that fails is reported and ends the run before a window is made.
    auto open = [db](const QString& sql, RecordsetPtr& rs) {
        if (sql.isEmpty()) return true;
        rs = db ? db->OpenRs(sql) : nullptr;
        if (!rs) QTextStream(stderr) << "query failed: " << (db ? db->ErrText() : QString()) << '\n';
        return bool(rs);
    };
    RecordsetPtr main, sub;
    if (!open(mainSql, main) || !open(subSql, sub)) return 1;
    GridModel grid;
    if (gridType >= 0) {
        InitGridByType(&grid, gridType);
        LoadGridBySQL(&grid, db, gridSql);
    }
    // The window is given the address of grid, so it is declared after it and destroyed before it.
    auto w = std::make_unique<frmPreview>();
    w->Init(mode, file, db, main, sub);
    w->SetDirectToPrint(direct);
    if (!exportFile.isEmpty()) w->SetExportExcel(1, exportFile);
    w->SetParms(parms, title, gridType >= 0 ? &grid : nullptr);
    w->Show(false);
    for (const QString& act : actions) {
        const QString verb = act.section(u'=', 0, 0), arg = act.section(u'=', 1);
        // Once the window is closed, the remaining actions are dropped without an error.
        if (w->mbClosed) break;
        if (verb == QLatin1String("tab")) w->tabRpt->setCurrentIndex(int(Val(arg)));
        else if (verb == QLatin1String("set")) {
            const int r = int(Val(arg.section(u',', 0, 0))), k = int(Val(arg.section(u',', 1, 1)));
            // The text runs from the second comma to the end, so set=2,3,a,b puts "a,b" into row
            // 2, column 3.
            const QString text = arg.section(u',', 2);
            // Positions count from 1 on the command line and from 0 in the table widget, hence the
            // r - 1 and k - 1 below. One outside the sheet prints nocell and the run goes on.
            if (r < 1 || k < 1 || r > w->sheetRpt->rowCount() || k > w->sheetRpt->columnCount()) {
                println(QStringLiteral("nocell\t") + arg);
                continue;
            }
            w->sheetRpt->setCurrentCell(r - 1, k - 1);
            // The table takes ownership of the new item and deletes the one it replaces.
            w->sheetRpt->setItem(r - 1, k - 1, new QTableWidgetItem(text));
        } else if (verb == QLatin1String("zoom")) w->pagesView->SetZoom(int(Val(arg)));
        else if (verb == QLatin1String("page")) w->pagesView->ShowPage(int(Val(arg)));
        else if (verb == QLatin1String("print")) println(QStringLiteral("print\t") + (w->PrintReport() ? u'1' : u'0'));
        else if (verb == QLatin1String("close")) w->close();
        else return usage(use);
    }
    // Events run before the read-out, so that the state printed below includes what the actions
    // set going.
    previewRunEvents(1500);
    println(QStringLiteral("shown\t") + (w->isVisible() ? u'1' : u'0'));
    println(QStringLiteral("closed\t") + (w->mbClosed ? u'1' : u'0'));
    println(QStringLiteral("caption\t") + w->windowTitle());
    println(QStringLiteral("tab\t") + QString::number(w->tabRpt->currentIndex()));
    println(QStringLiteral("file\t") + w->mstrFileName);
    println(QStringLiteral("pages\t") + QString::number(w->ExcelRpt.PageCount()));
    previewCells(*w);
    return 0;
}

const ProbeRegistrar registrar{
    {"preview", cmdPreview},
};

} // namespace
