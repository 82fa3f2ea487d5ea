// probe subcommands of grid/: layouts, loading, outline trees, row moves, adds, deletes and sums.
#include "Probe.h"

#include <QDir>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/AppGlobals.h"
#include "app/StartLists.h"
#include "app/mdlSoftPram.h"
#include "app/SystemSetup.h"
#include "grid/mdlColor.h"
#include "grid/GridSetWrites.h"
#include "grid/PropSetOwner.h"
#include "grid/dlgGridSet.h"
#include "grid/dlgPropSet.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "grid/GridSeams.h"
#include "util/App.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/MsgBoxAnswer.h"
#include "platform/ui/grid/GridView.h"
#include "util/Err.h"
#include "grid/popBillCode.h"
#include "util/vb.h"

namespace {

// The installation's system database, and the account set of --db or --pg when the command needs one.
bool openGridDbs(Ctx& ctx, bool account) {
    gDbSys = std::make_shared<clsDbAdo>();
    gDbSys->DBSource = QDir(App::Path()).filePath(QStringLiteral("Data/wqcfg.sys"));
    if (!gDbSys->OpenDB()) {
        QTextStream(stderr) << "system database: " << gDbSys->ErrText() << '\n';
        return false;
    }
    // The module's grid-list filter comes from the product parameters, as at start.
    if (gDbSys->IsExistTable(QStringLiteral("SoftParm"))) InitSoftParm();
    else SoftID = 0;
    if (!account) return true;
    QString err;
    gDbData = OpenProbeDb(ctx, &err);
    if (!gDbData) QTextStream(stderr) << "account set: " << err << '\n';
    return gDbData != nullptr;
}

int cmdLayout(Ctx& ctx) {
    if (ctx.args.size() != 1) return usage(QStringLiteral("layout GRIDTYPE"));
    if (!openGridDbs(ctx, false)) return 1;
    const long type = ctx.args[0].toLong();
    InitGridDispFromDB();
    GridModel g;
    InitGridByType(&g, type, true, 0);
    const auto d = GetGridDisp(type);
    if (!d || d->Count() == 0) {
        QTextStream(stderr) << "no layout for grid type " << type << '\n';
        return 1;
    }
    for (const auto& c : *d)
        println(QStringLiteral("%1 %2 %3 %4 %5").arg(c->Key, c->Caption).arg(c->Width).arg(c->DataType).arg(c->Hidden ? 1 : 0));
    return 0;
}

int cmdOrderBy(Ctx& ctx) {
    if (ctx.args.size() != 2) return usage(QStringLiteral("orderby GRIDTYPE ALIAS"));
    if (!openGridDbs(ctx, false)) return 1;
    const long type = ctx.args[0].toLong();
    InitGridDispFromDB();
    GridModel g;
    InitGridByType(&g, type, true, 0);
    println(GetGridOrderBy(type, true, ctx.args[1]));
    return 0;
}

int cmdGridLoad(Ctx& ctx) {
    QStringList args = ctx.args;
    const bool group = args.removeAll(QStringLiteral("--group")) > 0;
    const bool total = args.removeAll(QStringLiteral("--total")) > 0;
    if (args.size() != 2) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] gridload GRIDTYPE SQL [--group] [--total]"));
    if (!ProbeNamesAccountSet(ctx)) return usage(QStringLiteral("gridload needs --db, --pg or --set"));
    if (!openGridDbs(ctx, true)) return 1;
    const long type = args[0].toLong();
    InitGridDispFromDB();
    GridView view; // offscreen
    GridModel* g = view.grid();
    InitGridByType(g, type, true, 0);
    RecordsetPtr rs = gDbData->OpenRs(args[1]);
    if (!rs) {
        QTextStream(stderr) << gDbData->ErrText() << '\n';
        return 1;
    }
    LoadGridByRsSum(g, rs.get(), group, total, true, 0, 1, 0);
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        println(cells.join(QLatin1Char('\t')));
    }
    return 0;
}

// The grid of a row command: layouts of the installation, the account set of --db or --pg, a grid of the
// type set up on an offscreen view.
struct RowsGrid {
    GridView view;
    GridModel* g = view.grid();
};

bool openRowsGrid(Ctx& ctx, RowsGrid& grid, long type) {
    if (!ProbeNamesAccountSet(ctx)) {
        usage(QStringLiteral("this subcommand needs --db, --pg or --set"));
        return false;
    }
    if (!openGridDbs(ctx, true)) return false;
    InitGridDispFromDB();
    InitGridByType(grid.g, type, true, 0);
    return true;
}

// "Select * From TABLE Order By OrderNo", every data row a level-0 outline node.
void loadOrdered(GridModel* g, const QString& table) {
    LoadGridBySQL(g, gDbData.get(), QStringLiteral("Select * From ") + table + QStringLiteral(" Order By OrderNo"), true, 0, true);
}

void printOrdered(const GridModel* g) {
    const int id = g->ColIndex(QStringLiteral("ID"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        println(g->TextMatrix(r, 0) + QLatin1Char('\t') + (id >= 0 ? g->TextMatrix(r, id) : QString()));
}

// Data row n (1 = the first) as a grid row; -1 when there is none.
int dataRow(const GridModel* g, const QString& n) {
    bool ok = false;
    const int r = n.toInt(&ok) + g->FixedRows() - 1;
    return ok && r >= g->FixedRows() && r < g->Rows() ? r : -1;
}

int cmdGridTree(Ctx& ctx) {
    QStringList args = ctx.args;
    QString memberTable, memberField;
    const int m = int(args.indexOf(QStringLiteral("--member")));
    if (m >= 0) {
        if (m + 2 >= args.size()) return usage(QStringLiteral("gridtree GRIDTYPE TABLE [ID...] [--member TABLE FIELD]"));
        memberTable = args[m + 1];
        memberField = args[m + 2];
        args.erase(args.begin() + m, args.begin() + m + 3);
    }
    if (args.size() < 2) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] gridtree GRIDTYPE TABLE [ID...] [--member TABLE FIELD]"));
    RowsGrid grid;
    if (!openRowsGrid(ctx, grid, args[0].toLong())) return 1;
    GridModel* g = grid.g;
    LoadGridIndex(g, gDbData.get(), args[1]);
    for (int i = 2; i < args.size(); ++i) {
        int node = -1;
        for (int r = g->FixedRows(); r < g->Rows() && node < 0; ++r)
            if (g->RowData(r).isValid() && g->RowData(r).toLongLong() == args[i].toLongLong() && g->RowHeight(r) != 2) node = r;
        if (node < 0) {
            QTextStream(stderr) << "no row of ID " << args[i] << '\n';
            return 1;
        }
        // As a window's expand handler does.
        const int first = g->FirstChild(node);
        const long mark = first >= 0 ? g->RowData(first).toLongLong() : 0;
        if (mark == -1 && !memberTable.isEmpty()) LoadGridChild(g, gDbData.get(), memberTable, node, memberField);
        else LoadGridIndex(g, gDbData.get(), args[1], node);
        g->SetIsCollapsed(node, false);
    }
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const QVariant data = g->RowData(r);
        QStringList cells{QString::number(g->RowOutlineLevel(r)), data.isValid() ? QString::number(data.toLongLong()) : QString()};
        for (int c = 1; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        println(cells.join(QLatin1Char('\t')));
    }
    return 0;
}

int cmdGridMove(Ctx& ctx) {
    if (ctx.args.size() != 4) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] gridmove GRIDTYPE TABLE ROW top|up|down|bottom"));
    RowsGrid grid;
    if (!openRowsGrid(ctx, grid, ctx.args[0].toLong())) return 1;
    GridModel* g = grid.g;
    loadOrdered(g, ctx.args[1]);
    const int row = dataRow(g, ctx.args[2]);
    const int type = ProcGridMoveType(ctx.args[3]);
    if (row < 0 || type == 0) return usage(QStringLiteral("gridmove: ROW is a data row (1 = the first), KEY top, up, down or bottom"));
    g->SetRow(row);
    ProcGridMove(g, type, true, gDbData.get(), ctx.args[1]);
    printOrdered(g);
    return 0;
}

int cmdGridDel(Ctx& ctx) {
    QStringList args = ctx.args;
    const bool allowSys = args.removeAll(QStringLiteral("--allowsys")) > 0;
    if (args.size() != 3) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] griddel GRIDTYPE TABLE ROWS [--allowsys]"));
    RowsGrid grid;
    const long type = args[0].toLong();
    if (!openRowsGrid(ctx, grid, type)) return 1;
    GridModel* g = grid.g;
    loadOrdered(g, args[1]);
    g->SetSelectionMode(gselListBox);
    for (const QString& n : args[2].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int r = dataRow(g, n.trimmed());
        if (r < 0) return usage(QStringLiteral("griddel: no data row ") + n);
        g->SetRow(r);
        g->SetIsSelected(r, true);
    }
    GridDelFromDB(g, gDbData.get(), args[1], allowSys, false, type);
    printOrdered(g);
    return 0;
}

int cmdGridAdd(Ctx& ctx) {
    if (ctx.args.size() != 3 && ctx.args.size() != 5)
        return usage(QStringLiteral("[--db FILE | --pg CONNINFO] gridadd GRIDTYPE TABLE ROW [FIELD VALUE]"));
    RowsGrid grid;
    if (!openRowsGrid(ctx, grid, ctx.args[0].toLong())) return 1;
    GridModel* g = grid.g;
    loadOrdered(g, ctx.args[1]);
    const int row = dataRow(g, ctx.args[2]);
    if (row >= 0) g->SetRow(row);
    const long added = GridAddToDB(g, gnodeNextSibling, gDbData.get(), ctx.args[1], ctx.args.value(3),
                                   ctx.args.size() == 5 ? QVariant(ctx.args[4]) : QVariant(), 0);
    println(QString::number(added));
    printOrdered(g);
    return 0;
}

int cmdGridSum(Ctx& ctx) {
    QStringList args = ctx.args;
    const bool total = args.removeAll(QStringLiteral("--total")) > 0;
    if (args.size() != 3) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] gridsum GRIDTYPE SQL KEY [--total]"));
    RowsGrid grid;
    if (!openRowsGrid(ctx, grid, args[0].toLong())) return 1;
    GridModel* g = grid.g;
    RecordsetPtr rs = gDbData->OpenRs(args[1]);
    if (!rs) {
        QTextStream(stderr) << gDbData->ErrText() << '\n';
        return 1;
    }
    LoadGridByRsSum(g, rs.get(), false, false, true, 0, 1, 0);
    if (total) GridRefreshSumRow(g);
    println(CStr(QVariant(GridSumCol(g, args[2]))));
    println(CStr(QVariant(GridSumColAll(g, args[2]))));
    return 0;
}

// The account set of --db or --pg as an opening leaves it: the settings store, the start lists, the layouts.
bool openGridAccount(Ctx& ctx) {
    if (!ProbeNamesAccountSet(ctx)) {
        usage(QStringLiteral("this subcommand needs --db, --pg or --set"));
        return false;
    }
    readSysInfo();
    if (!openGridDbs(ctx, true)) return false;
    DBType = gDbData->DBType;
    InitSysComboList(*gDbData);
    InitGridDispFromDB();
    return true;
}

int cmdColors(Ctx& ctx) {
    if (!ctx.args.isEmpty()) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] colors"));
    if (!openGridAccount(ctx)) return 1;
    InitGridColorDispFromDB();
    for (int i = ColorIndexFirst; i <= ColorIndexLast; ++i)
        println(QStringLiteral("%1\t%2\t%3").arg(i).arg(ForeColors(i)).arg(BackColors(i)));
    return 0;
}

int cmdGridColor(Ctx& ctx) {
    if (ctx.args.size() != 2) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] gridcolor GRIDTYPE SQL"));
    if (!openGridAccount(ctx)) return 1;
    const long type = ctx.args[0].toLong();
    GridView view;
    GridModel* g = view.grid();
    InitGridByType(g, type, true, 0);
    LoadGridBySQL(g, gDbData.get(), ctx.args[1], true, 0, false);
    GridSetColor(g, type);
    const int id = g->ColIndex(QStringLiteral("ID"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const quint32 back = g->CellBackColor(r, g->FixedCols());
        println((id >= 0 ? g->TextMatrix(r, id) : QString()) + QLatin1Char('\t') + (back ? QString::number(back) : QString()));
    }
    return 0;
}

int cmdGridCombo(Ctx& ctx) {
    QStringList args = ctx.args;
    const bool edit = args.removeAll(QStringLiteral("--edit")) > 0;
    if (args.size() != 1) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] gridcombo GRIDTYPE [--edit]"));
    if (!openGridAccount(ctx)) return 1;
    const long type = args[0].toLong();
    GridView view;
    GridModel* g = view.grid();
    InitGridByType(g, type, true, 0);
    InitGridComboList(g, type, edit);
    for (int c = g->FixedCols(); c < g->Cols(); ++c) println(g->ColKey(c) + QLatin1Char('\t') + g->ColComboList(c));
    return 0;
}

int cmdGridMark(Ctx& ctx) {
    if (ctx.args.size() != 3) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] gridmark GRIDTYPE TABLE ROWS"));
    if (!openGridAccount(ctx)) return 1;
    GridView view;
    GridModel* g = view.grid();
    InitGridByType(g, ctx.args[0].toLong(), true, 0);
    LoadGridBySQL(g, gDbData.get(), QStringLiteral("Select * From ") + ctx.args[1] + QStringLiteral(" Order By ID"), true, 0, false);
    g->SetSelectionMode(gselListBox);
    for (const QString& n : ctx.args[2].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int r = dataRow(g, n.trimmed());
        if (r < 0) return usage(QStringLiteral("gridmark: no data row ") + n);
        g->SetIsSelected(r, true);
    }
    GridSetMark(g, gDbData.get(), ctx.args[1]);
    const int id = g->ColIndex(QStringLiteral("ID"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        println((id >= 0 ? g->TextMatrix(r, id) : QString()) + (g->CellPicture(r, 0).isNull() ? QStringLiteral("\t0") : QStringLiteral("\t1")));
    return 0;
}

int cmdAuthCols(Ctx& ctx) {
    if (ctx.args.size() != 2) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] authcols GRIDTYPE STATE"));
    if (!openGridAccount(ctx)) return 1;
    GridView view;
    GridModel* g = view.grid();
    InitGridByType(g, ctx.args[0].toLong(), true, 0);
    GridAddAuthCols(g, ctx.args[1].toLong());
    for (int c = 1; c < g->Cols(); ++c) println(g->ColKey(c) + (g->ColHidden(c) ? QStringLiteral("\t1") : QStringLiteral("\t0")));
    return 0;
}

int cmdPopGridType(Ctx& ctx) {
    if (ctx.args.size() != 1) return usage(QStringLiteral("popgridtype TABLE"));
    println(QString::number(GetGridTypeByTable(ctx.args[0])));
    return 0;
}

// The list is answered with data row ROW and Enter, or with Esc; a list offered again is left with Esc.
int cmdPopCode(Ctx& ctx) {
    if (ctx.args.size() != 3 && ctx.args.size() != 4)
        return usage(QStringLiteral("[--db FILE | --pg CONNINFO] popcode TABLE TEXT NAMETEXT [ROW]"));
    if (!openGridAccount(ctx)) return 1;
    QString answer = ctx.args.value(3);
    GridSeams::RunModal = [&answer](QDialog* d) {
        auto* pop = static_cast<popBillCode*>(d);
        GridModel* g = pop->grid();
        const int code = g->ColIndex(QStringLiteral("Code"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r) println(code >= 0 ? g->TextMatrix(r, code) : QString());
        const int row = answer.isEmpty() ? -1 : answer.toInt() + g->FixedRows() - 1;
        answer.clear();
        if (row < 0 || row >= g->Rows()) {
            pop->Form_KeyPress(Qt::Key_Escape);
        } else {
            g->MoveTo(row, std::max(g->Col(), g->FixedCols()));
            pop->Form_KeyPress(Qt::Key_Return);
        }
        return 0;
    };
    QWidget window;
    QLineEdit box(&window);
    QString code = ctx.args[1];
    QString name = ctx.args[2];
    const bool chosen = ShowPopCodeListByTextBoxEx(&box, code, ctx.args[0], name, QStringLiteral(" 1=1"));
    println(chosen ? QStringLiteral("True\t") + code + QLatin1Char('\t') + name : QStringLiteral("False\t") + code);
    return 0;
}

int cmdStyle(Ctx& ctx) {
    const QString use = QStringLiteral("style export|import FILE GRIDTYPE [ORDERTYPE [FORMTYPE]] | style exportall|importall FILE [CONDITION]");
    if (ctx.args.size() < 2) return usage(use);
    const QString op = ctx.args[0];
    readSysInfo();
    if (!openGridDbs(ctx, false)) return 1;
    InitGridDispFromDB();
    MsgBoxSeam::AnswerNext(ctx.args[1]);
    if (op == QLatin1String("export") || op == QLatin1String("import")) {
        if (ctx.args.size() < 3 || ctx.args.size() > 5) return usage(use);
        const long type = ctx.args[2].toLong();
        GridView view;
        InitGridByType(view.grid(), type, true, 0);
        GridDispImpExp(op == QLatin1String("import") ? 1 : -1, view.grid(), type, ctx.args.value(3).toLong(), ctx.args.value(4).toLong());
    } else if (op == QLatin1String("exportall") || op == QLatin1String("importall")) {
        if (ctx.args.size() > 3) return usage(use);
        GridDispExpBySql(op == QLatin1String("importall") ? 1 : -1, ctx.args.value(2));
    } else {
        return usage(use);
    }
    for (const MsgBoxSeam::Shown& b : MsgBoxSeam::Log())
        if (b.kind == QLatin1String("msgbox")) println(b.icon + QLatin1Char('\t') + QString(b.text).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    return 0;
}

// ---- the layout editors ----

// The layouts of the installation, the account set of --db or --pg, the settings store, and --user
// logged in, with the layout cache filled as at start.
bool openEditorDbs(Ctx& ctx) {
    if (!ProbeNamesAccountSet(ctx)) {
        usage(QStringLiteral("this subcommand needs --db, --pg or --set"));
        return false;
    }
    readSysInfo();
    if (!openGridDbs(ctx, true)) return false;
    DBType = gDbData->DBType;
    DBSysVer = GetDBSysVer(gDbSys.get());
    if (!ProbeLoginAs(ctx.user.isEmpty() ? QStringLiteral("Admin") : ctx.user)) return false;
    InitGridDispFromDB();
    return true;
}

// One cell edit as a user makes it: false when the edit was refused.
bool probeEdit(GridModel* g, int row, const QString& key, const QString& text) {
    const int col = g->ColIndex(key);
    if (row < 0 || col < 0) return false;
    g->MoveTo(row, col);
    if (!g->EditCell()) return false;
    if (g->CommitEdit(text)) return true;
    g->CancelEdit();
    return false;
}

// Steps shared by both editors: "R.KEY=TEXT", "top:R" … with the buttons of a toolbar; false for an
// unknown step. Buttons go through press(key).
template <class Press>
bool probeEditorStep(GridModel* g, const QString& step, const QStringList& buttons, Press&& press) {
    const int colon = int(step.indexOf(QLatin1Char(':')));
    const int dot = int(step.indexOf(QLatin1Char('.')));
    const int eq = int(step.indexOf(QLatin1Char('=')));
    if (colon > 0 && (eq < 0 || colon < eq) && buttons.contains(step.left(colon))) {
        const int r = dataRow(g, step.mid(colon + 1));
        if (r < 0) return false;
        g->MoveTo(r, std::max(g->FixedCols(), g->Col()));
        press(step.left(colon));
        return true;
    }
    if (dot > 0 && eq > dot) {
        const int r = dataRow(g, step.left(dot));
        if (r < 0) return false;
        if (!probeEdit(g, r, step.mid(dot + 1, eq - dot - 1), step.mid(eq + 1))) println(QStringLiteral("refused\t") + step);
        return true;
    }
    return false;
}

int cmdGridSet(Ctx& ctx) {
    const QString use = QStringLiteral(
        "[--db FILE | --pg CONNINFO] [--user NAME] gridset GRIDTYPE [R.KEY=TEXT | fixrows=N | rowheight=N | wordwrap=0|1 | "
        "func=TEXT | top:R | up:R | down:R | bottom:R | add:R | delete:R | apply | ok | cancel]...");
    if (ctx.args.isEmpty()) return usage(use);
    if (!openEditorDbs(ctx)) return 1;
    dlgGridSet dlg;
    dlg.Init(nullptr, ctx.args[0].toLong(), 0);
    dlg.Form_Load();
    GridModel* g = dlg.grid();
    const QStringList buttons{"top", "up", "down", "bottom", "add", "delete"};
    for (const QString& step : ctx.args.mid(1)) {
        if (probeEditorStep(g, step, buttons, [&](const QString& key) { dlg.tbrTop_ButtonClick(key); })) continue;
        const QString name = step.section(QLatin1Char('='), 0, 0), value = step.section(QLatin1Char('='), 1);
        if (step == QLatin1String("apply") || step == QLatin1String("ok") || step == QLatin1String("cancel"))
            dlg.tbrTop_ButtonClick(step);
        else if (name == QLatin1String("fixrows")) dlg.txtFixRows->setText(value);
        else if (name == QLatin1String("rowheight")) dlg.txtRowHeigh->setText(value);
        else if (name == QLatin1String("wordwrap")) dlg.chkWordWrap->setChecked(value == QLatin1String("1"));
        else if (name == QLatin1String("func")) dlg.txtFuncList->setPlainText(value);
        else return usage(use);
    }
    const auto cell = [g](int r, const char* key) { return g->TextMatrix(r, g->ColIndex(QLatin1String(key))); };
    const auto flag = [&](int r, const char* key) { return GridCellTicked(cell(r, key)) ? QStringLiteral("1") : QStringLiteral("0"); };
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        println(QStringList{ProbeCell(cell(r, "Key")), ProbeCell(cell(r, "Caption")), flag(r, "IsShow"), cell(r, "Width"),
                            flag(r, "SQLFlag")}
                    .join(QLatin1Char('\t')));
    return 0;
}

int cmdGridField(Ctx& ctx) {
    const QString use = QStringLiteral("[--db FILE | --pg CONNINFO] gridfield GRIDTYPE exists KEY | add FIELD ATYPE TABLE | "
                                       "drop FIELD TABLE");
    const QStringList& a = ctx.args;
    if (a.size() < 3) return usage(use);
    const QString op = a[1];
    if (!((op == QLatin1String("exists") && a.size() == 3) || (op == QLatin1String("add") && a.size() == 5) ||
          (op == QLatin1String("drop") && a.size() == 4)))
        return usage(use);
    if (!openEditorDbs(ctx)) return 1;
    dlgGridSet dlg;
    dlg.Init(nullptr, a[0].toLong(), 0);
    dlg.Form_Load();
    bool result = false;
    if (op == QLatin1String("exists")) result = dlg.IsExistField(a[2], dlg.TableRs());
    else if (op == QLatin1String("add")) result = dlg.RsFieldAdd(a[2], a[3].toLong(), a[4]);
    else result = dlg.RsFeildDelete(a[2], a[3]);
    println(result ? QStringLiteral("True") : QStringLiteral("False"));
    return 0;
}

// Stands in for the browser whose tabs the dialog rebuilds: counts the calls.
class ProbeTabOwner : public QObject, public PropSetOwner {
public:
    int rebuilt = 0;
    void InitTabPropEx() override { ++rebuilt; }
};

int cmdPropSet(Ctx& ctx) {
    const QString use = QStringLiteral("[--db FILE | --pg CONNINFO] [--user NAME] propset SOFTID [R.TabCaption=TEXT | "
                                       "R.TabVisible=1|0| | top:R | up:R | down:R | bottom:R | set | apply | ok | cancel]...");
    if (ctx.args.isEmpty()) return usage(use);
    if (!openEditorDbs(ctx)) return 1;
    ProbeTabOwner owner;
    QWidget main;
    dlgPropSet dlg(&main);
    dlg.Init(&owner, 112, ctx.args[0].toLong());
    dlg.Form_Load();
    GridModel* g = dlg.grid();
    const QStringList buttons{"top", "up", "down", "bottom"};
    for (const QString& step : ctx.args.mid(1)) {
        if (probeEditorStep(g, step, buttons, [&](const QString& key) { dlg.tbrTop_ButtonClick(key); })) continue;
        if (step == QLatin1String("set") || step == QLatin1String("apply") || step == QLatin1String("ok") ||
            step == QLatin1String("cancel"))
            dlg.tbrTop_ButtonClick(step);
        else return usage(use);
    }
    const auto cell = [g](int r, const char* key) {
        const int c = g->ColIndex(QLatin1String(key));
        return c < 0 ? QString() : ProbeCell(g->TextMatrix(r, c));
    };
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        println(QStringList{cell(r, "ID"), cell(r, "TabCaption"), cell(r, "TabVisible")}.join(QLatin1Char('\t')));
    println(QStringLiteral("refresh=") + QString::number(owner.rebuilt));
    return 0;
}

const ProbeRegistrar registrar{
    {"layout", cmdLayout},
    {"orderby", cmdOrderBy},
    {"gridload", cmdGridLoad},
    {"gridtree", cmdGridTree},
    {"gridmove", cmdGridMove},
    {"griddel", cmdGridDel},
    {"gridadd", cmdGridAdd},
    {"gridsum", cmdGridSum},
    {"colors", cmdColors},
    {"gridcolor", cmdGridColor},
    {"gridcombo", cmdGridCombo},
    {"gridmark", cmdGridMark},
    {"authcols", cmdAuthCols},
    {"popgridtype", cmdPopGridType},
    {"popcode", cmdPopCode},
    {"style", cmdStyle},
    {"gridset", cmdGridSet},
    {"gridfield", cmdGridField},
    {"propset", cmdPropSet},
};

} // namespace
