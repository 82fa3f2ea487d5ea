// probe subcommands of reports/: the report window offscreen as the report command opens it, an analysis
// chosen, its frame and filter rows set and the query command run; the conditions it builds; its tree.
#include "Probe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolBar>

#include <memory>

#include "app/AppGlobals.h"
#include "app/mdlSoftPram.h"
#include "services/mdlSystem.h"
#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/CommandBars.h"
#include "reports/QuickPeriod.h"
#include "reports/ShowReport.h"
#include "settings/mdlReg.h"
#include "reports/frmReport.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Drives a report window offscreen from the command line and prints what it holds as tab-separated
// lines. The analysis commands fill an AnlyArgs, start the probe session, open the window and
// prepare the analysis; only then do they run a query, a menu command or a print, or list the
// conditions or the menu. Arguments are checked before the session is started, so a malformed
// command line gets just the usage text. The tree commands skip the preparation and print the
// nodes and the selected one. The quick period command needs no window at all.
const QString kAnlyUsage = QStringLiteral(
    "%1 ID [--start DT] [--end DT] [--year Y] [--period N] [--filter KEY=TEXT]... [--pick KEY=ITEMDATA]... "
    "[--opt CONTROL=0|1]... [--pagesize N] [--cols K1,K2,...] [--gridcols K1,K2,...] [--chart] "
    "[--press First|Pre|Next|Last]... [--heads K1,K2,...] [--soft N]");

// The text fields stay as typed, and an empty one means the option was not given, so
// prepareAnalysis leaves that control as the window set it. The lists keep the order of the
// command line and are applied in that order, so of two settings for the same row or box the later
// one wins.
struct AnlyArgs {
    long id = 0;
    QString start, end, year, period, pageSize;
    QList<std::pair<QString, QString>> filters, picks, opts;
    QStringList cols, gridCols, heads;
    QStringList presses;
    QString soft;
    bool chart = false;
};

// The first argument has to be the numeric ID. After it, --chart takes one place and the other
// options take two, the option and its value. On false r may be half filled, so the callers go
// straight to the usage text.
bool parseAnlyArgs(const QStringList& a, AnlyArgs& r) {
    if (a.isEmpty() || !IsNumeric(a[0])) return false;
    r.id = long(Val(a[0]));
    for (int i = 1; i < a.size(); ++i) {
        const QString o = a[i];
        if (o == QLatin1String("--chart")) {
            r.chart = true;
            continue;
        }
        if (i + 1 >= a.size()) return false;
        const QString v = a[++i];
        // Splits at the first equals sign: Name=a=b gives the key Name and the text a=b. Name= is
        // accepted with an empty text, while =a is refused because eq is 0 and there would be no
        // key.
        auto pair = [&](QList<std::pair<QString, QString>>& list) {
            const qsizetype eq = v.indexOf(u'=');
            if (eq <= 0) return false;
            list.append({v.left(eq), v.mid(eq + 1)});
            return true;
        };
        if (o == QLatin1String("--start")) r.start = v;
        else if (o == QLatin1String("--end")) r.end = v;
        else if (o == QLatin1String("--year")) r.year = v;
        else if (o == QLatin1String("--period")) r.period = v;
        else if (o == QLatin1String("--pagesize")) r.pageSize = v;
        else if (o == QLatin1String("--cols")) r.cols = v.split(u',', Qt::SkipEmptyParts);
        else if (o == QLatin1String("--gridcols")) r.gridCols = v.split(u',', Qt::SkipEmptyParts);
        else if (o == QLatin1String("--heads")) r.heads = v.split(u',', Qt::SkipEmptyParts);
        else if (o == QLatin1String("--soft")) {
            // Refused here because applySoft later puts the text through Val and makes the result
            // the current module number.
            if (!IsNumeric(v)) return false;
            r.soft = v;
        }
        else if (o == QLatin1String("--press")) {
            // These names go unchanged to PageButton in cmdAnly. The comparison is case-sensitive,
            // so next is refused where Next is taken.
            static const QStringList keys{QStringLiteral("First"), QStringLiteral("Pre"), QStringLiteral("Next"),
                                          QStringLiteral("Last")};
            if (!keys.contains(v)) return false;
            r.presses << v;
        }
        else if (o == QLatin1String("--filter")) {
            if (!pair(r.filters)) return false;
        } else if (o == QLatin1String("--pick")) {
            if (!pair(r.picks)) return false;
        } else if (o == QLatin1String("--opt")) {
            if (!pair(r.opts)) return false;
        } else
            return false;
    }
    return true;
}

// The window as the report command opens it (no analysis), loaded offscreen.
std::unique_ptr<frmReport> openReportWindow(long type, const QString& index, bool remind, bool click) {
    auto w = std::make_unique<frmReport>();
    w->Init(type, QStringLiteral("AnlyList"), index, true);
    w->SetParm(ShowDebug);
    if (remind) {
        w->SetRemindFlag();
        w->SetCaption(QStringLiteral("提醒显示"));
    }
    if (click) w->SetClickSql();
    // Flag, caption and click setting are in place before the window is shown. The caller owns the
    // window through the returned pointer, so nodes, controls and grids taken from it must not be
    // used after the command lets it go.
    w->show();
    return w;
}

// Finds the row by the key in the combo's Tag property, ignoring case. Hidden rows are passed
// over, so a key left on a row that is hidden for the chosen analysis counts as missing. The
// result is the row index 0 to 5, or -1, which callers must test before indexing cmbField.
int filterRow(frmReport& w, const QString& key) {
    for (int i = 0; i < 6; ++i)
        if (!w.cmbField[size_t(i)]->isHidden() &&
            w.cmbField[size_t(i)]->property("Tag").toString().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QDateTime probeDate(const QString& text) {
    const QDateTime v = CDate(text);
    return v;
}

// Chooses the analysis as a click on its node does (also when the tree does not list it) and sets the
// frame, the filter rows and the options. False (said on standard error) when a named control is missing.
bool prepareAnalysis(frmReport& w, const AnlyArgs& a) {
    // Node keys are the ID followed by K, so analysis 12 is looked up as 12K. The click handler is
    // called directly with the node after it has been selected.
    if (TreeView::Node* node = w.treeGroup->NodeByKey(QString::number(a.id) + u'K')) {
        w.treeGroup->SetSelected(node);
        w.treeGroup_NodeClick(node);
    }
    // Covers both a tree without the node and a click that left another analysis current. The
    // check after it decides: unless AnlyType now equals the requested ID, the analysis does not
    // exist for this window and nothing further is set.
    if (w.Anly.AnlyType != a.id) w.InitAnlyInfo(a.id, true);
    if (w.Anly.AnlyType != a.id) {
        QTextStream(stderr) << "no analysis " << a.id << '\n';
        return false;
    }
    const long k = w.Anly.SqlConType;
    // SqlConType selects one of seven sets of frame controls. Values outside 0 to 6 fall back to
    // set 0, so -1 or 9 cannot become an index beyond the arrays. A set need not have each
    // control, hence the pointer tests below: an option whose control is absent is passed over
    // without a message.
    const size_t f = size_t(k >= 0 && k < 7 ? k : 0);
    // An unreadable date raises a VbError and ends the preparation. The start date may be set by
    // then, but the callers give up the window on false.
    try {
        if (!a.start.isEmpty() && w.dtpStart[f]) w.dtpStart[f]->setDateTime(probeDate(a.start));
        if (!a.end.isEmpty() && w.dtpEnd[f]) w.dtpEnd[f]->setDateTime(probeDate(a.end));
    } catch (const VbError& e) {
        QTextStream(stderr) << "not a date: " << e.Description << '\n';
        return false;
    }
    if (!a.year.isEmpty() && w.txtYear[f]) w.txtYear[f]->setText(a.year);
    // The number is matched against the entries' item data, not their position. When no entry has
    // it, findData gives -1 and the combo is left with no selection.
    if (!a.period.isEmpty() && w.cmbPeriod[f]) w.cmbPeriod[f]->setCurrentIndex(w.cmbPeriod[f]->findData(int(Val(a.period))));
    for (const auto& [key, text] : a.filters) {
        const int i = filterRow(w, key);
        if (i < 0) {
            QTextStream(stderr) << "no filter row " << key << '\n';
            return false;
        }
        // Typed: no entry of the list stays selected.
        w.cmbField[size_t(i)]->setCurrentIndex(-1);
        w.cmbField[size_t(i)]->setEditText(text);
    }
    for (const auto& [key, data] : a.picks) {
        const int i = filterRow(w, key);
        QComboBox* cmb = i >= 0 ? w.cmbField[size_t(i)] : nullptr;
        // A missing row leaves cmb null, the loop does not run and entry stays -1, so one message
        // serves for a missing row and a missing entry. Data is compared as text, entries without
        // data are skipped, and when several entries carry the same data the last one is taken.
        int entry = -1;
        for (int n = 0; cmb && n < cmb->count(); ++n)
            if (cmb->itemData(n).isValid() && CStr(cmb->itemData(n)) == data) entry = n;
        if (entry < 0) {
            QTextStream(stderr) << "no entry " << data << " in filter row " << key << '\n';
            return false;
        }
        cmb->setCurrentIndex(entry);
    }
    for (const auto& [name, value] : a.opts) {
        auto* box = w.findChild<QCheckBox*>(name);
        if (!box) {
            QTextStream(stderr) << "no option box " << name << '\n';
            return false;
        }
        // Uses click() rather than setChecked() so that handlers of the clicked signal run as they
        // do for a user. It toggles, so it may be called only when the state differs from the
        // wanted one. A disabled box ignores it.
        if (box->isChecked() != (Val(value) != 0)) box->click();
    }
    if (!a.pageSize.isEmpty()) w.txtPageSize->setText(a.pageSize);
    return true;
}

// --soft N: the module made current as the navigation pane's switch makes it, its rights read again.
// A module without its configuration row (the hotel's) keeps the start-up's and gets its report right only.
void applySoft(const AnlyArgs& a) {
    if (a.soft.isEmpty()) return;
    SoftID = long(Val(a.soft));
    RecordsetPtr parm = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select SoftID From SoftParm Where SoftID=") + QString::number(SoftID)) : nullptr;
    // A null system database, a null recordset and an empty one all skip InitSoftParm. The rights
    // are read again in each case, after SoftID has been changed.
    if (parm && !parm->Eof()) InitSoftParm();
    InitUserPerm();
}

// Per key: the caption of the last header row (line breaks written \n) and whether the column is hidden.
void printHeads(frmReport& w, const QStringList& keys) {
    GridModel* g = w.PageGrid();
    for (const QString& k : keys) {
        const int col = g->ColIndex(k);
        // With two fixed rows the caption comes from row 1, the one next to the data. A key the
        // grid lacks prints an empty caption and counts as hidden, so it still gets its line.
        const QString caption = col >= 0 && g->FixedRows() > 0 ? g->TextMatrix(g->FixedRows() - 1, col) : QString();
        println(QStringLiteral("head\t") + k + u'\t' + QString(caption).replace(u'\n', QStringLiteral("\\n")) + u'\t' +
                (col < 0 || g->ColHidden(col) ? QStringLiteral("1") : QStringLiteral("0")));
    }
}

// Goes through the toolbar handler with the Find button, so the query runs with whatever
// prepareAnalysis left in the controls. Call it after the preparation and before reading the
// result or the grid.
void runQuery(frmReport& w) { w.tbrTop_ButtonClick(w.TopButton(QStringLiteral("Find"))); }

// Every grid row below the header rows (data, subtotal and total rows alike): the cells of the keyed
// columns, an empty field for a key the grid lacks.
void printGridCols(frmReport& w, const QStringList& keys) {
    // The indices are looked up once and stay parallel to the keys, with a negative one for a key
    // the grid lacks. For keys A,X,B where X is missing, each line has A, an empty field and B, so
    // the positions hold.
    GridModel* g = w.PageGrid();
    QList<int> cols;
    for (const QString& k : keys) cols << g->ColIndex(k);
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        QStringList cells;
        for (int col : cols) cells << (col >= 0 ? g->TextMatrix(r, col) : QString());
        println(cells.join(u'\t'));
    }
}

// Prints every column from 0 on, which takes in the fixed and the hidden ones, for the rows below
// the header rows.
void printGridRows(frmReport& w) {
    GridModel* g = w.PageGrid();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        QStringList cells;
        for (int col = 0; col < g->Cols(); ++col) cells << g->TextMatrix(r, col);
        println(cells.join(u'\t'));
    }
}

// The module is switched after the session start and before the window is opened, so the window
// already loads under it. The output order is count, page label, rows, figures, slices, page moves
// and header captions.
int cmdAnly(Ctx& c) {
    AnlyArgs a;
    if (!parseAnlyArgs(c.args, a)) return usage(kAnlyUsage.arg(QStringLiteral("anly")));
    if (!ProbeStartAs(c)) return 1;
    applySoft(a);
    auto w = openReportWindow(-1, RptStrIndex, false, false);
    if (!prepareAnalysis(*w, a)) return 1;
    runQuery(*w);

    // Serves as the test for a result at all: without one the count is 0 and the --cols output is
    // left out, but the command still goes on and ends with status 0.
    const RecordsetPtr rs = w->ResultRs;
    println(QStringLiteral("RecordCount=") + QString::number(rs ? w->ResultCount() : 0));
    if (!w->pageBar->isHidden()) println(QStringLiteral("page\t") + w->lblPageInfo->text());
    if (!a.gridCols.isEmpty()) printGridCols(*w, a.gridCols);
    if (!a.cols.isEmpty()) {
        // Any column of the result: the grid's own columns may be all that the window read.
        if (const RecordsetPtr all = rs ? w->WholeResult() : nullptr) {
            // MoveFirst makes the walk independent of where the window left the recordset.
            for (all->MoveFirst(); !all->Eof(); all->MoveNext()) {
                QStringList cells;
                for (const QString& k : a.cols) {
                    // Null gets a mark of its own so that it can be told from an empty text in the
                    // output.
                    const QVariant v = all->Fields(k);
                    cells << (v.isNull() ? QStringLiteral("<null>") : ProbeCell(v));
                }
                println(cells.join(u'\t'));
            }
        }
    } else if (a.gridCols.isEmpty()) {
        // The whole grid is the default output. Either --cols or --gridcols replaces it, and both
        // may be given together.
        printGridRows(*w);
    }
    if (w->ResultDic)
        for (auto it = w->ResultDic->cbegin(); it != w->ResultDic->cend(); ++it)
            println(QStringLiteral("figure\t") + it.key() + u'\t' + ProbeCell(it.value()));
    if (a.chart)
        for (const RptSlice& s : w->ChartSlices()) println(QStringLiteral("slice\t") + s.Label + u'\t' + s.Percent);
    // Page moves cut the held result, or read the page where the window reads one page at a time.
    for (const QString& key : a.presses) {
        // Presses build on each other: each one starts from the page the one before it left, and
        // label and rows are printed after every press.
        w->tbrPage_ButtonClick(w->PageButton(key));
        println(QStringLiteral("page\t") + w->lblPageInfo->text());
        printGridRows(*w);
    }
    printHeads(*w, a.heads);
    return 0;
}

// anlycmd ID CMDID [options of anly]: the grid menu's command as a click runs it, on the analysis as set up
// (no query run); none when the menu does not offer it.
int cmdAnlyCmd(Ctx& c) {
    // A copy, because CMDID is taken out of it: 12 34 --chart becomes 12 --chart, the form
    // parseAnlyArgs expects. The size check has to come first, since takeAt needs a valid index.
    QStringList args = c.args;
    if (args.size() < 2 || !IsNumeric(args[1])) return usage(kAnlyUsage.arg(QStringLiteral("anlycmd ID CMDID")));
    const long cmd = long(Val(args.takeAt(1)));
    AnlyArgs a;
    if (!parseAnlyArgs(args, a)) return usage(kAnlyUsage.arg(QStringLiteral("anlycmd ID CMDID")));
    if (!ProbeStartAs(c)) return 1;
    applySoft(a);
    auto w = openReportWindow(-1, RptStrIndex, false, false);
    if (!prepareAnalysis(*w, a)) return 1;
    CommandBarControl* found = nullptr;
    for (CommandBarControl* control : w->BuildPopupMenu(0)->Controls())
        if (control->Id() == cmd) found = control;
    // A command the menu does not offer is a normal answer, not a failure, so the status stays 0.
    if (!found) {
        println(QStringLiteral("none\t") + QString::number(cmd));
        return 0;
    }
    w->CmdBars_Execute(found);
    println(QStringLiteral("done\t") + QString::number(cmd));
    return 0;
}

int cmdAnlyMenu(Ctx& c) {
    const QStringList& a = c.args;
    if (a.isEmpty() || !IsNumeric(a[0]) || a.size() > 2 || (a.size() == 2 && a[1] != QLatin1String("--tree")))
        return usage(QStringLiteral("anlymenu ID [--tree]"));
    if (!ProbeStartAs(c)) return 1;
    auto w = openReportWindow(-1, RptStrIndex, false, false);
    // Only the ID is filled in, so prepareAnalysis chooses the analysis and leaves dates, filters
    // and options alone. The menu index is 1 with --tree and otherwise 0, the same menu cmdAnlyCmd
    // searches.
    AnlyArgs args;
    args.id = long(Val(a[0]));
    if (!prepareAnalysis(*w, args)) return 1;
    CommandBar* bar = w->BuildPopupMenu(a.size() == 2 ? 1 : 0);
    for (CommandBarControl* control : bar->Controls())
        println(QString::number(control->Id()) + u'\t' + control->Caption());
    return 0;
}

int cmdAnlyPrint(Ctx& c) {
    AnlyArgs a;
    if (!parseAnlyArgs(c.args, a)) return usage(kAnlyUsage.arg(QStringLiteral("anlyprint")));
    if (!ProbeStartAs(c)) return 1;
    auto w = openReportWindow(-1, RptStrIndex, false, false);
    if (!prepareAnalysis(*w, a)) return 1;
    runQuery(*w);
    // --chart: the chart tab is showing, so the chart goes to the printer (LANXU_PRINT_DIR: a PDF there).
    if (a.chart) w->tabRpt->setCurrentIndex(0);
    w->ProcPrintPreview(0);
    println(QStringLiteral("path\t") + w->LastPrintPath);
    // Sorted so that the order of the lines does not depend on how PrintParms stores its keys.
    QStringList keys = w->PrintParms.keys();
    keys.sort();
    for (const QString& k : keys) println(QStringLiteral("param\t") + k + u'\t' + ProbeCell(w->PrintParms.value(k)));
    if (w->HeaderRs && !w->HeaderRs->Eof())
        println(QStringLiteral("header\t") + ProbeCell(w->HeaderRs->Fields(QStringLiteral("BeginDate"))) + u'\t' +
                ProbeCell(w->HeaderRs->Fields(QStringLiteral("EndDate"))) + u'\t' +
                ProbeCell(w->HeaderRs->Fields(QStringLiteral("BillMan"))));
    return 0;
}

int cmdQuickPeriod(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("quickperiod KEY"));
    if (!ProbeStartAs(c)) return 1;
    // A stored text that does not parse as a time falls back to midnight. The period is counted
    // from today's date, so the same key prints different dates on different days.
    const QTime dayStart = ParseDayTime(CStr(GetRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00"))));
    const std::optional<RptPeriod> p = QuickPeriod(c.args[0], Today(), dayStart.isValid() ? dayStart : QTime(0, 0));
    if (!p) {
        QTextStream(stderr) << "no quick period " << c.args[0] << '\n';
        return 1;
    }
    const QString form = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    println(p->Start.toString(form) + u'\t' + p->End.toString(form));
    return 0;
}

int cmdAnlySql(Ctx& c) {
    AnlyArgs a;
    if (!parseAnlyArgs(c.args, a)) return usage(kAnlyUsage.arg(QStringLiteral("anlysql")));
    if (!ProbeStartAs(c)) return 1;
    auto w = openReportWindow(-1, RptStrIndex, false, false);
    if (!prepareAnalysis(*w, a)) return 1;
    println(QStringLiteral("filter\t") + w->BuildFilterCond());
    QString range;
    // An error while the date range is built is printed in place of the condition, so the filter
    // and splice lines still appear and the status stays 0. No query is run by this command.
    try {
        range = w->BuildDateRangeCond();
    } catch (const VbError& e) {
        range = QStringLiteral("<error ") + QString::number(e.Number) + QStringLiteral(": ") + e.Description + u'>';
    }
    println(QStringLiteral("range\t") + range);
    println(QStringLiteral("splice\t") + w->SpliceDateCond());
    return 0;
}

// Prints a node before its children, each branch to its end, with tag, ID and text. The depth is
// not printed, so nesting shows only through the order.
void printTreeNode(QTreeWidgetItem* node) {
    println(CStr(TreeView::NodeTag(node)) + u'\t' + QString::number(GetNodeKeyID(TreeView::Key(node))) + u'\t' +
            node->text(0));
    for (int i = 0; i < node->childCount(); ++i) printTreeNode(node->child(i));
}

int cmdAnlyTree(Ctx& c) {
    bool remind = false, click = false;
    // The marker stands for an option that was not given, which keeps it apart from a list given
    // but empty. Only the marker is replaced by RptStrIndex; it also has to bypass the pattern
    // check below, which it would not pass.
    QString index = QStringLiteral("\x01");
    long type = -1;
    const QStringList& a = c.args;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--remind")) remind = true;
        else if (a[i] == QLatin1String("--click")) click = true;
        else if (a[i] == QLatin1String("--index") && i + 1 < a.size()) index = a[++i];
        else if (a[i] == QLatin1String("--type") && i + 1 < a.size() && IsNumeric(a[i + 1])) type = long(Val(a[++i]));
        else return usage(QStringLiteral("anlytree [--remind] [--click] [--index LIST] [--type ID]"));
    }
    // The list goes into the tree's query: IDs and commas only.
    if (index != QLatin1String("\x01") && !QRegularExpression(QStringLiteral("^[0-9,]*$")).match(index).hasMatch())
        return usage(QStringLiteral("--index takes a comma list of analysis IDs"));
    if (!ProbeStartAs(c)) return 1;
    auto w = openReportWindow(type, index == QLatin1String("\x01") ? RptStrIndex : index, remind, click);
    for (int i = 0; i < w->treeGroup->topLevelItemCount(); ++i) printTreeNode(w->treeGroup->topLevelItem(i));
    TreeView::Node* selected = w->treeGroup->SelectedItem();
    println(QStringLiteral("selected\t") +
            (selected ? QString::number(GetNodeKeyID(TreeView::Key(selected))) : QString()));
    return 0;
}

// jhcmd 1203|1204: the plan command as the main window runs it, then its tree as anlytree prints it.
int cmdJhCmd(Ctx& c) {
    if (c.args.size() != 1 || (c.args[0] != QLatin1String("1203") && c.args[0] != QLatin1String("1204")))
        return usage(QStringLiteral("jhcmd 1203|1204"));
    if (!ProbeStartAs(c)) return 1;
    const bool wx = c.args[0] == QLatin1String("1203");
    // Both lines are literals chosen by the argument alone and printed before ShowPlanList is
    // called, so a change there has to be carried over here by hand.
    println(QStringLiteral("UpdateJHStateAll\t") + (wx ? QStringLiteral("Equip_WXJH") : QStringLiteral("Equip_JYJH")));
    println(QStringLiteral("frmReport.Init\t") + (wx ? QStringLiteral("6032") : QStringLiteral("6036")) +
            QStringLiteral("\tAnlyList\t38\tTrue\tSetClickSql"));
    // The returned pointer is taken into ownership here. On null the command ends with status 1,
    // with the two lines above already printed.
    std::unique_ptr<frmReport> w(ShowPlanList(long(Val(c.args[0]))));
    if (!w) return 1;
    for (int i = 0; i < w->treeGroup->topLevelItemCount(); ++i) printTreeNode(w->treeGroup->topLevelItem(i));
    TreeView::Node* selected = w->treeGroup->SelectedItem();
    println(QStringLiteral("selected\t") + (selected ? QString::number(GetNodeKeyID(TreeView::Key(selected))) : QString()));
    return 0;
}

const ProbeRegistrar registrar{
    {"anly", cmdAnly},
    {"jhcmd", cmdJhCmd},
    {"anlysql", cmdAnlySql},
    {"anlytree", cmdAnlyTree},
    {"anlymenu", cmdAnlyMenu},
    {"anlycmd", cmdAnlyCmd},
    {"anlyprint", cmdAnlyPrint},
    {"quickperiod", cmdQuickPeriod},
};

} // namespace
