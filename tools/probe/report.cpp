// Subcommands of the report control (src/platform/report): templates made and changed operation by
// operation, the preview's fill, and the preview window offscreen (every modal preview of a probe run,
// such as the entry window's print, goes through the same read-out).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabBar>
#include <QTableWidget>
#include <QThread>
#include <QToolBar>

#include <functional>
#include <map>

#include "Probe.h"
#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/PreviewCore.h"
#include "reports/frmPreview.h"
#include "util/vb.h"

namespace {

// A number as the operations print it: shortest form.
QString rptNum(double v) { return QString::number(v, 'g', 15); }

// One operation of the rpt subcommand. args is the exact count cmdRpt demands before it calls run,
// so the lambdas index their list unchecked. The list holds the arguments without the operation's
// name. Getters return their value as text; most setters return an empty string, which still
// prints as an empty line, so each operation that runs gives one output line.
struct RptOp {
    int args;      // arguments the operation takes; -1: one more for the setter form
    std::function<QString(ReportControl&, const QStringList&)> run;
};

// The cast drops any fraction toward zero, so "2.9" becomes 2. The number has to fit an int, which
// is why values that need a wider range or a fraction are read with Val directly in the table.
int rptInt(const QString& s) { return int(Val(s)); }

// The dispatch table of rpt, looked up by the operation's exact, case-sensitive name. A setter
// entry uses the comma operator: the call runs first, then the empty QString becomes the lambda's
// result.
const std::map<QString, RptOp>& rptOps() {
    using A = const QStringList&;
    // Built on the first call and kept for the rest of the run, so the iterators cmdRpt takes from
    // it stay valid. A new entry must state a count that covers the highest index its lambda
    // reads: a[4] needs at least 5.
    static const std::map<QString, RptOp> ops = {
        {"GetRows", {0, [](ReportControl& r, A) { return rptNum(r.GetRows()); }}},
        {"SetRows", {1, [](ReportControl& r, A a) { return r.SetRows(rptInt(a[0])), QString(); }}},
        {"GetCols", {0, [](ReportControl& r, A) { return rptNum(r.GetCols()); }}},
        {"SetCols", {1, [](ReportControl& r, A a) { return r.SetCols(rptInt(a[0])), QString(); }}},
        {"GetFixedRows", {0, [](ReportControl& r, A) { return rptNum(r.GetFixedRows()); }}},
        {"SetFixedRows", {1, [](ReportControl& r, A a) { return r.SetFixedRows(rptInt(a[0])), QString(); }}},
        {"GetPageRows", {0, [](ReportControl& r, A) { return rptNum(r.GetPageRows()); }}},
        {"SetPageRows", {1, [](ReportControl& r, A a) { return r.SetPageRows(rptInt(a[0])), QString(); }}},
        {"GetFooterRows", {0, [](ReportControl& r, A) { return rptNum(r.GetFooterRows()); }}},
        {"SetFooterRows", {1, [](ReportControl& r, A a) { return r.SetFooterRows(rptInt(a[0])), QString(); }}},
        {"GetPreFooterRows", {0, [](ReportControl& r, A) { return rptNum(r.GetPreFooterRows()); }}},
        {"SetPreFooterRows", {1, [](ReportControl& r, A a) { return r.SetPreFooterRows(rptInt(a[0])), QString(); }}},
        {"GetDataQuery", {0, [](ReportControl& r, A) { return r.GetDataQuery(); }}},
        {"SetDataQuery", {1, [](ReportControl& r, A a) { return r.SetDataQuery(a[0]), QString(); }}},
        {"GetCellText", {2, [](ReportControl& r, A a) { return r.GetCellText(rptInt(a[0]), rptInt(a[1])); }}},
        {"SetCellText", {3, [](ReportControl& r, A a) { return r.SetCellText(rptInt(a[0]), rptInt(a[1]), a[2]), QString(); }}},
        {"GetCellUserText", {2, [](ReportControl& r, A a) { return r.GetCellUserText(rptInt(a[0]), rptInt(a[1])); }}},
        {"SetCellUserText",
         {3, [](ReportControl& r, A a) { return r.SetCellUserText(rptInt(a[0]), rptInt(a[1]), a[2]), QString(); }}},
        {"GetCellUserValue", {2, [](ReportControl& r, A a) { return rptNum(r.GetCellUserValue(rptInt(a[0]), rptInt(a[1]))); }}},
        {"SetCellUserValue",
         {5, [](ReportControl& r, A a) {
              // The fifth argument goes through Val and not rptInt, so a fraction such as 2.5
              // reaches the cell value intact.
              return r.SetCellUserValue(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3]), Val(a[4])), QString();
          }}},
        {"GetColWidth", {1, [](ReportControl& r, A a) { return rptNum(r.GetColWidth(rptInt(a[0]))); }}},
        {"SetColWidth",
         {3, [](ReportControl& r, A a) { return r.SetColWidth(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), 1), QString(); }}},
        {"GetRowHeight", {1, [](ReportControl& r, A a) { return rptNum(r.GetRowHeight(rptInt(a[0]))); }}},
        {"SetRowHeight",
         {3, [](ReportControl& r, A a) { return r.SetRowHeight(rptInt(a[0]), rptInt(a[1]), rptInt(a[2])), QString(); }}},
        {"SetNumberStyle",
         {6, [](ReportControl& r, A a) {
              return r.SetNumberStyle(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3]), rptInt(a[4]), rptInt(a[5])),
                     QString();
          }}},
        {"InsertCells",
         {5, [](ReportControl& r, A a) {
              // Flags on the command line are numbers: 0 is false and any other value, 1 or -1
              // alike, is true. The same reading is used for the other flag arguments in this
              // table.
              return r.InsertCells(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3]), Val(a[4]) != 0), QString();
          }}},
        {"DeleteRows", {2, [](ReportControl& r, A a) { return r.DeleteRows(rptInt(a[0]), rptInt(a[1])), QString(); }}},
        {"MergeCells",
         {4, [](ReportControl& r, A a) {
              // The four numbers are handed on in the order typed; they are neither sorted nor
              // range-checked here.
              return r.MergeCells(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3])), QString();
          }}},
        {"UnmergeCells",
         {4, [](ReportControl& r, A a) {
              return r.UnmergeCells(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3])), QString();
          }}},
        {"SetHeader",
         {5, [](ReportControl& r, A a) {
              return r.SetHeader(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3]), rptInt(a[4])), QString();
          }}},
        {"SetRangeSwitch",
         {5, [](ReportControl& r, A a) {
              return r.SetRangeSwitch(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3]), Val(a[4]) != 0), QString();
          }}},
        {"SetBorders",
         {7, [](ReportControl& r, A a) {
              // The sixth argument is cast from the double straight to quint32, because values
              // above 2147483647 would not fit the int that rptInt returns. It must lie between 0
              // and 4294967295.
              return r.SetBorders(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3]), rptInt(a[4]), quint32(Val(a[5])),
                                  rptInt(a[6])),
                     QString();
          }}},
        {"SetCellFont",
         {9, [](ReportControl& r, A a) {
              // The fifth argument is passed as text and the sixth as a double, so a size of 10.5
              // is not cut to 10. The last three are numeric flags.
              return r.SetCellFont(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3]), a[4], Val(a[5]), Val(a[6]) != 0,
                                   Val(a[7]) != 0, Val(a[8]) != 0),
                     QString();
          }}},
        {"SetCellAlign",
         {6, [](ReportControl& r, A a) {
              return r.SetCellAlign(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3]), rptInt(a[4]), rptInt(a[5])),
                     QString();
          }}},
        {"SetCellWrap",
         {5, [](ReportControl& r, A a) {
              return r.SetCellWrap(rptInt(a[0]), rptInt(a[1]), rptInt(a[2]), rptInt(a[3]), Val(a[4]) != 0), QString();
          }}},
        {"SetCellPictureFile",
         {3, [](ReportControl& r, A a) {
              // Unlike the other setters this one prints its outcome. A "False" neither stops the
              // operations after it nor changes the exit code.
              return QString::fromLatin1(r.SetCellPictureFile(rptInt(a[0]), rptInt(a[1]), a[2]) ? "True" : "False");
          }}},
        {"PageCount", {0, [](ReportControl& r, A) { return rptNum(r.PageCount()); }}},
        {"ShownText", {2, [](ReportControl& r, A a) { return r.ShownText(rptInt(a[0]), rptInt(a[1])); }}},
    };
    return ops;
}

// rpt new FILE [ROWS COLS]
int cmdRptNew(const QStringList& a) {
    // a[0] is the word "new" itself, so two entries mean a file alone and four mean a file with
    // both dimensions. Three are refused: ROWS cannot be given without COLS.
    if (a.size() != 2 && a.size() != 4) return usage(QStringLiteral("rpt new FILE [ROWS COLS]"));
    ReportControl rc;
    // Without dimensions the sheet gets 20 rows and 8 columns.
    rc.NewSheet(a.size() == 4 ? rptInt(a[2]) : 20, a.size() == 4 ? rptInt(a[3]) : 8);
    const bool ok = rc.SaveFile(a[1]);
    println(ok ? QStringLiteral("True") : QStringLiteral("False"));
    return ok ? 0 : 1;
}

// Works on the template file alone and never calls ProbeStartAs, unlike the other subcommands
// here. All operations act on one ReportControl in memory, in the order given, and the file is
// written once at the end. Exit code 2 stands for an unknown operation or a wrong argument count,
// 1 for a file that cannot be opened or saved.
int cmdRpt(Ctx& c) {
    const QStringList& a = c.args;
    const QString use = QStringLiteral("rpt new FILE [ROWS COLS] | rpt FILE OP ARGS... [+ OP ARGS...]...");
    if (a.isEmpty()) return usage(use);
    // Tested before the argument is taken as a path, so a template literally called "new" has to
    // be given with a directory part, such as "./new".
    if (a[0] == QLatin1String("new")) return cmdRptNew(a);
    ReportControl rc;
    const bool opened = rc.OpenFile(a[0]);
    println(opened ? QStringLiteral("True") : QStringLiteral("False"));
    if (!opened) return 1;
    // The operations, split at "+".
    QList<QStringList> ops{{}};
    // Starts at 1 to skip the file. "SetRows 5 + GetRows" becomes the lists {SetRows, 5} and
    // {GetRows}. The list starts with one empty entry, so last() is valid from the first word on.
    // A lone "+" is always a separator and cannot be passed as cell text.
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("+")) ops.append(QStringList());
        else ops.last() << a[i];
    }
    for (const QStringList& op : ops) {
        // A leading, trailing or doubled "+" leaves an empty list, as does a call with no
        // operation at all; such a call only reports whether the file opens.
        if (op.isEmpty()) continue;
        const auto it = rptOps().find(op[0]);
        // Leaving here or at the count check below skips the save, so changes made by earlier
        // operations of the same call are dropped although their output lines are already printed.
        if (it == rptOps().end()) {
            QTextStream(stderr) << "no operation " << op[0] << '\n';
            return 2;
        }
        // The list still contains the name, hence the minus one: "SetCellText 1 2 abc" has four
        // entries and three arguments.
        if (op.size() - 1 != it->second.args) {
            QTextStream(stderr) << op[0] << " takes " << it->second.args << " arguments\n";
            return 2;
        }
        // mid(1) removes the name, so a[0] in the lambda is the first real argument.
        println(it->second.run(rc, op.mid(1)));
    }
    // A run of getters leaves the control unmodified, and the file is then not rewritten.
    if (rc.Modified() && !rc.SaveFile(a[0])) {
        QTextStream(stderr) << "cannot save " << a[0] << '\n';
        return 1;
    }
    return 0;
}

// The options of a fill as the callers hand them: recordsets, grid, named values and title.
struct RptFillArgs {
    // Only the query texts are kept while options are parsed; the recordsets are opened by
    // rptOpenFill once ProbeStartAs has succeeded. An empty text means the option was not given.
    QString mainSql, subSql, gridSql, title;
    // Any negative value means no grid. Zero is a usable grid type, so the tests are for >= 0.
    long gridType = -1;
    // Exists even when no --parm is given, so the preview gets an empty map and not a null
    // pointer.
    std::shared_ptr<QVariantMap> parms = std::make_shared<QVariantMap>();
    RecordsetPtr main, sub;
    // The preview receives the address of this member. Both callers declare the struct ahead of
    // the preview object, so the preview is destroyed first and the grid outlives it.
    GridModel grid;
};

// Takes the fill option at a[i] with its values: 1 taken, 0 not one of them, -1 malformed.
int rptTakeFillOption(const QStringList& a, int& i, RptFillArgs& f) {
    // On success i is left on the last value consumed, so the caller's own ++i lands on the next
    // option. With "--main SQL" at 1 and 2, i returns as 2.
    const QString o = a[i];
    const bool known = o == QLatin1String("--main") || o == QLatin1String("--sub") || o == QLatin1String("--grid") ||
                       o == QLatin1String("--parm") || o == QLatin1String("--title");
    // i is untouched here, which lets the caller try the same word against its own options.
    if (!known) return 0;
    if (i + 1 >= a.size()) return -1;
    if (o == QLatin1String("--main")) f.mainSql = a[++i];
    else if (o == QLatin1String("--sub")) f.subSql = a[++i];
    else if (o == QLatin1String("--grid")) {
        // --grid takes two values, so the general check for one is not enough. With --grid at
        // index 4 and six arguments in total, 4 + 2 >= 6 and the option is malformed.
        if (i + 2 >= a.size()) return -1;
        f.gridType = long(Val(a[++i]));
        f.gridSql = a[++i];
    } else if (o == QLatin1String("--parm")) {
        const QString kv = a[++i];
        const qsizetype eq = kv.indexOf(u'=');
        // Refuses both a missing "=" (-1) and an empty key (0).
        if (eq <= 0) return -1;
        // Keys are stored in lower case, and a repeated key replaces the earlier value. Only the
        // first "=" separates: "Where=a=b" gives the key "where" with the value "a=b". An empty
        // value is accepted.
        f.parms->insert(kv.left(eq).toLower(), kv.mid(eq + 1));
    } else f.title = a[++i];
    return 1;
}

// Opens the recordsets and loads the grid on the account set; false with the failure on stderr.
bool rptOpenFill(RptFillArgs& f, clsDbAdo* db) {
    // An empty query counts as success and leaves the recordset null, which is how an omitted
    // --main or --sub reaches the preview.
    auto open = [db](const QString& sql, RecordsetPtr& rs) {
        if (sql.isEmpty()) return true;
        rs = db ? db->OpenRs(sql) : nullptr;
        if (!rs) QTextStream(stderr) << "query failed: " << (db ? db->ErrText() : QString()) << '\n';
        return bool(rs);
    };
    // The second query is not run when the first fails, so at most one failure is reported.
    if (!open(f.mainSql, f.main) || !open(f.subSql, f.sub)) return false;
    if (f.gridType >= 0) {
        // The grid is set up for its type before the query's rows are loaded into it.
        InitGridByType(&f.grid, f.gridType);
        LoadGridBySQL(&f.grid, db, f.gridSql);
    }
    return true;
}

// rptfill: the preview's fill as a caller sets it up, the filled report printed cell by cell.
int cmdRptFill(Ctx& c) {
    const QString use = QStringLiteral("rptfill FILE [--main SQL] [--sub SQL] [--grid GRIDTYPE SQL] [--parm KEY=VALUE]... "
                                       "[--title T] [--pdf F] [--png DIR]");
    const QStringList& a = c.args;
    if (a.isEmpty()) return usage(use);
    QString file = a[0], pdf, png;
    RptFillArgs f;
    for (int i = 1; i < a.size(); ++i) {
        // The shared fill options are tried first; --pdf and --png are looked at only when the
        // word is none of them.
        const int taken = rptTakeFillOption(a, i, f);
        if (taken < 0) return usage(use);
        if (taken > 0) continue;
        const QString o = a[i];
        if (i + 1 >= a.size()) return usage(use);
        if (o == QLatin1String("--pdf")) pdf = a[++i];
        else if (o == QLatin1String("--png")) png = a[++i];
        else return usage(use);
    }
    // Parsing is complete at this point, so a malformed command line ends in the usage text before
    // any start-up or query.
    if (!ProbeStartAs(c)) return 1;
    clsDbAdo* db = gDbData.get();
    if (!rptOpenFill(f, db)) return 1;
    PreviewCore p;
    // The order matters: recordsets, named values and grid are handed over first, then the
    // template is opened, and only then does the fill run on it.
    p.Init(0, file, db, f.main, f.sub);
    p.SetParms(f.parms, f.title, f.gridType >= 0 ? &f.grid : nullptr);
    const PreviewCore::OpenResult opened = p.OpenTemplate(file, 0);
    if (opened != PreviewCore::OpenResult::Opened) {
        QTextStream(stderr) << (opened == PreviewCore::OpenResult::Missing ? "no file " : "cannot open ") << file << '\n';
        return 1;
    }
    // A false result is reported on stderr only. The sheet is still printed as it stands, and the
    // exit code does not change.
    if (!p.PrintPreviewEx(false, 0)) QTextStream(stderr) << "the fill did not run\n";
    // Refers to the control inside p, so it is readable only as long as p lives.
    const ReportControl& rc = p.ExcelRpt;
    println(QStringLiteral("rows\t") + QString::number(rc.GetRows()));
    println(QStringLiteral("cols\t") + QString::number(rc.GetCols()));
    println(QStringLiteral("pages\t") + QString::number(rc.PageCount()));
    // The report control counts rows and columns from 1. Cells without shown text give no line, so
    // a position absent from the output is an empty cell.
    for (int r = 1; r <= rc.GetRows(); ++r)
        for (int k = 1; k <= rc.GetCols(); ++k) {
            const QString t = rc.ShownText(r, k);
            if (!t.isEmpty()) println(QStringLiteral("cell\t%1\t%2\t").arg(r).arg(k) + ProbeCell(t));
        }
    for (const RptRange& m : rc.Merges())
        println(QStringLiteral("merge\t%1\t%2\t%3\t%4").arg(m.Row1).arg(m.Col1).arg(m.Row2).arg(m.Col2));
    // Files are written after the read-out, so a failed export still leaves the complete cell
    // listing on stdout.
    if (!pdf.isEmpty() && !rc.ExportPdf(pdf)) {
        QTextStream(stderr) << "cannot write " << pdf << '\n';
        return 1;
    }
    if (!png.isEmpty()) {
        QDir().mkpath(png);
        // Pages count from 1 and are padded to three digits, page 7 becoming page-007.png, which
        // keeps names in page order up to 999. The first page that cannot be saved ends the run;
        // pages written before it remain.
        for (int k = 1; k <= rc.PageCount(); ++k)
            if (!rc.RenderPage(k, 96).save(QDir(png).filePath(QStringLiteral("page-%1.png").arg(k, 3, 10, QLatin1Char('0'))))) {
                QTextStream(stderr) << "cannot write into " << png << '\n';
                return 1;
            }
    }
    return 0;
}

// ---- the preview window ----

void previewRunEvents(int ms) {
    // Runs the event loop for at least ms milliseconds. processEvents returns early when nothing
    // is pending, so the short sleep keeps the loop from spinning while timers and queued calls
    // still get their turn. A slow handler can make it last longer.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

// Prints the same "cell" lines as rptfill, so the output of the window and of the bare fill can be
// compared directly.
void previewCells(const frmPreview& w) {
    const ReportControl& rc = w.ExcelRpt;
    for (int r = 1; r <= rc.GetRows(); ++r)
        for (int k = 1; k <= rc.GetCols(); ++k) {
            const QString t = rc.ShownText(r, k);
            if (!t.isEmpty()) println(QStringLiteral("cell\t%1\t%2\t").arg(r).arg(k) + ProbeCell(t));
        }
}

// "R,C,TEXT": typed into the design sheet as a user does (the current cell moves there first).
void previewType(frmPreview& w, const QString& arg) {
    // The text is everything after the second comma, so it may hold commas itself: "3,2,a,b" puts
    // "a,b" into row 3, column 2.
    const int r = int(Val(arg.section(u',', 0, 0))), k = int(Val(arg.section(u',', 1, 1)));
    // Positions are typed from 1 and checked against the sheet widget, not the report. One outside
    // it is reported and skipped, and the remaining actions go on.
    if (r < 1 || k < 1 || r > w.sheetRpt->rowCount() || k > w.sheetRpt->columnCount()) {
        println(QStringLiteral("nocell\t") + arg);
        return;
    }
    // The widget counts from 0, so "3,2" addresses item (2, 1). setItem takes ownership of the new
    // item and replaces the one there.
    w.sheetRpt->setCurrentCell(r - 1, k - 1);
    w.sheetRpt->setItem(r - 1, k - 1, new QTableWidgetItem(arg.section(u',', 2)));
}

// A modal preview never blocks a probe run: its cells are printed, events run (a direct print ends),
// and it is closed.
const bool previewHooked = [] {
    // Assigned during static initialisation, so the hook is in place before a subcommand runs. The
    // bool has no other use than to give the lambda a moment to execute.
    PreviewRunModal() = [](frmPreview* w) {
        println(QStringLiteral("window\tfrmPreview"));
        previewCells(*w);
        previewRunEvents(1500);
        // The window may have closed itself while the events ran.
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
    QString file = a[0], exportFile;
    // Mode 0 is the default; cmdDesign passes 1 to the same Init to get design mode.
    long mode = 0, direct = 0;
    QStringList actions;
    RptFillArgs f;
    for (int i = 1; i < a.size(); ++i) {
        const QString o = a[i];
        // Words without a leading "--" are actions. They are only collected here and run in their
        // order after the window is shown, so they may stand between options.
        if (!o.startsWith(QLatin1String("--"))) {
            actions << o;
            continue;
        }
        const int taken = rptTakeFillOption(a, i, f);
        if (taken < 0) return usage(use);
        if (taken > 0) continue;
        if (i + 1 >= a.size()) return usage(use);
        if (o == QLatin1String("--mode")) mode = long(Val(a[++i]));
        else if (o == QLatin1String("--direct")) direct = long(Val(a[++i]));
        else if (o == QLatin1String("--export")) exportFile = a[++i];
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    clsDbAdo* db = gDbData.get();
    if (!rptOpenFill(f, db)) return 1;
    auto w = std::make_unique<frmPreview>();
    w->Init(mode, file, db, f.main, f.sub);
    w->SetDirectToPrint(direct);
    if (!exportFile.isEmpty()) w->SetExportExcel(1, exportFile);
    w->SetParms(f.parms, f.title, f.gridType >= 0 ? &f.grid : nullptr);
    // Everything the window needs is set before this call. The call returns with the window still
    // open, which lets the actions below drive it.
    w->Show(false);
    for (const QString& act : actions) {
        // Only the first "=" separates, so "set=1,1,a=b" types "a=b". A word without "=", such as
        // print, has an empty argument.
        const QString verb = act.section(u'=', 0, 0), arg = act.section(u'=', 1);
        // Once the window is closed, by an action or by itself, the remaining actions are dropped
        // without a message and the final state is still printed.
        if (w->mbClosed) break;
        if (verb == QLatin1String("tab")) w->tabRpt->setCurrentIndex(int(Val(arg)));
        else if (verb == QLatin1String("set")) previewType(*w, arg);
        else if (verb == QLatin1String("zoom")) w->pagesView->SetZoom(int(Val(arg)));
        else if (verb == QLatin1String("page")) w->pagesView->ShowPage(int(Val(arg)));
        else if (verb == QLatin1String("print")) println(QStringLiteral("print\t") + (w->PrintReport() ? u'1' : u'0'));
        else if (verb == QLatin1String("close")) w->close();
        else return usage(use);
    }
    // Gives work the actions have queued time to finish before the state is read.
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

// design: the preview window in design mode, driven through the designer's toolbars and boxes.
int cmdDesign(Ctx& c) {
    const QString use = QStringLiteral("design FILE [ACTION]...\n"
                                       "actions: sel=R1,C1[,R2,C2] set=R,C,TEXT tool=KEY toolmenu=KEY,N cellbar=KEY menu=KEY "
                                       "font=NAME size=TEXT line=N mainsub=0|1 tab=N");
    const QStringList& a = c.args;
    if (a.isEmpty()) return usage(use);
    if (!ProbeStartAs(c)) return 1;
    // The window's own dialogs are named and cancelled.
    frmPreviewSeam::RunModal() = [](QDialog* d) {
        // Installed before the window is built. A dialog of the window prints its object name and
        // returns as cancelled, so no action waits for input.
        println(QStringLiteral("window\t") + d->objectName());
        return int(QDialog::Rejected);
    };
    auto w = std::make_unique<frmPreview>();
    w->Init(1, a[0], gDbData.get());
    w->Show(false);
    auto num = [](const QString& t) { return int(Val(t)); };
    for (int i = 1; i < a.size(); ++i) {
        const QString verb = a[i].section(u'=', 0, 0), arg = a[i].section(u'=', 1);
        const QStringList p = arg.split(u',');
        QAction* button = nullptr;
        if (verb == QLatin1String("sel") && (p.size() == 2 || p.size() == 4)) {
            // Two numbers select a single cell, since the missing end falls back to the start:
            // "sel=2,3" becomes SelectRange(2, 3, 2, 3). Three numbers match no branch and end in
            // the usage text.
            w->SelectRange(num(p[0]), num(p[1]), num(p.value(2, p[0])), num(p.value(3, p[1])));
        } else if (verb == QLatin1String("set") && p.size() >= 3) {
            // Two commas are enough, so "set=1,2," is valid and types an empty text.
            previewType(*w, arg);
        } else if (verb == QLatin1String("tool")) {
            button = frmPreview::ToolButton(w->tbToolBar, arg);
        } else if (verb == QLatin1String("toolmenu") && p.size() == 2) {
            button = frmPreview::ToolMenuEntry(w->tbToolBar, p[0], num(p[1]));
        } else if (verb == QLatin1String("cellbar")) {
            button = frmPreview::ToolButton(w->tbRptEx, arg);
        } else if (verb == QLatin1String("menu")) {
            // Looks through both menus for the entry with this object name. Entries count from 1
            // and a null ends each menu; the first match is kept even if a later entry has the
            // same name.
            for (const char* key : {"Common", "Func"})
                for (int n = 1; QAction* e = frmPreview::ToolMenuEntry(w->tbToolBarEx, QLatin1String(key), n); ++n)
                    if (!button && e->objectName() == arg) button = e;
        } else if (verb == QLatin1String("font")) {
            const int k = w->cmbFontName->findText(arg);
            if (k < 0) {
                println(QStringLiteral("nofont\t") + arg);
                continue;
            }
            w->cmbFontName->setCurrentIndex(k);
            // Qt emits activated only for a user's choice, not for setCurrentIndex, so the handler
            // is called directly.
            w->cmbFontName_Click();
        } else if (verb == QLatin1String("size")) {
            // The text goes into the box's edit field, so a size that is not in its list can be
            // tried too.
            w->cmbFontSize->setEditText(arg);
            w->cmbFontSize_Click();
        } else if (verb == QLatin1String("line")) {
            w->cmbLineStyle->setCurrentIndex(num(arg));
        } else if (verb == QLatin1String("mainsub")) {
            // click() toggles the box and emits clicked as a user's press does, so it is used only
            // when the state differs; asking for the state already set does nothing.
            if (w->chkMainSub->isChecked() != (num(arg) != 0)) w->chkMainSub->click();
        } else if (verb == QLatin1String("tab")) {
            w->tabRpt->setCurrentIndex(num(arg));
        } else {
            return usage(use);
        }
        // Only these four verbs look up a button. A key that matches none is reported and skipped,
        // so a null is never triggered.
        if (verb == QLatin1String("tool") || verb == QLatin1String("toolmenu") || verb == QLatin1String("cellbar") ||
            verb == QLatin1String("menu")) {
            if (!button) {
                println(QStringLiteral("nobutton\t") + arg);
                continue;
            }
            button->trigger();
        }
    }
    // Handles events still pending from the last action before the state is read.
    QCoreApplication::processEvents();
    const ReportControl& rc = w->ExcelRpt;
    println(QStringLiteral("file\t") + w->mstrFileName);
    println(QStringLiteral("edited\t") + (w->mbDesignEdited ? u'1' : u'0'));
    // Lists the buttons that stand checked in these two toolbars; an unchecked one gives no line.
    for (QToolBar* bar : {w->tbToolBar, w->tbRptEx})
        for (QAction* b : bar->actions())
            if (b->isChecked()) println(QStringLiteral("pressed\t") + b->objectName());
    println(QStringLiteral("fixedrows\t") + QString::number(rc.GetFixedRows()));
    println(QStringLiteral("pagerows\t") + QString::number(rc.GetPageRows()));
    println(QStringLiteral("footer\t") + QString::number(rc.GetFooterRows()));
    println(QStringLiteral("prefooter\t") + QString::number(rc.GetPreFooterRows()));
    for (int r = 1; r <= rc.GetRows(); ++r)
        for (int k = 1; k <= rc.GetCols(); ++k) {
            // Reads the cell's own text, not the shown text that preview prints, together with its
            // user value and user text.
            const QString t = rc.GetCellText(r, k), ut = rc.GetCellUserText(r, k);
            const double uv = rc.GetCellUserValue(r, k);
            // A cell is skipped only when all three are blank or zero, so one that carries nothing
            // but a user value still appears, with an empty text column.
            if (t.isEmpty() && ut.isEmpty() && uv == 0) continue;
            println(QStringLiteral("cell\t%1\t%2\t").arg(r).arg(k) + ProbeCell(t) + u'\t' + ProbeCell(uv) + u'\t' + ProbeCell(ut));
        }
    // Takes the dialog hook out again, so it does not outlast this subcommand.
    frmPreviewSeam::RunModal() = nullptr;
    return 0;
}

// Ties the command words to their handlers during static initialisation. The handlers see the
// arguments after the word, which is why c.args[0] is already the file, or "new" for rpt.
const ProbeRegistrar registrar{
    {"rpt", cmdRpt},
    {"rptfill", cmdRptFill},
    {"preview", cmdPreview},
    {"design", cmdDesign},
};

} // namespace
