// The type-list editor driven from the command line.
#include "Probe.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolBar>
#include <QTreeWidgetItem>

#include "designers/dlgTypeSetEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "util/vb.h"

namespace {

// Gives an empty string when the grid has no column under key, so the callers below can compare or
// print a cell without checking the column first.
QString probeTypeListCell(GridModel* g, int r, const char* key) {
    const int col = g->ColIndex(QString::fromLatin1(key));
    return col < 0 ? QString() : g->TextMatrix(r, col);
}

// An edit of a cell through its events: a list column takes the entry of that caption, else the text typed.
bool probeTypeListEdit(GridModel* g, const QString& spec) {
    // ROW counts data rows from 1. With FixedRows() at 1, "2,Name,Abc" gives 1 + 2 - 1 = grid row
    // 2.
    const int row = g->FixedRows() + int(Val(spec.section(QLatin1Char(','), 0, 0))) - 1;
    const int col = g->ColIndex(spec.section(QLatin1Char(','), 1, 1));
    // ROW 0 lands just above the first data row and is refused here, as are a row past the end and
    // an unknown KEY.
    if (row < g->FixedRows() || row >= g->Rows() || col < 0) return false;
    // With no end index the rest of the spec is taken whole, so commas in TEXT survive:
    // "1,Name,a,b" types "a,b".
    QString text = spec.section(QLatin1Char(','), 2);
    const GridComboList list = GridComboList::Parse(g->ColComboList(col));
    for (const auto& item : list.items)
        if (item.text == text) text = item.value;
    // EditCell takes no position, so the current cell has to be moved first.
    g->MoveTo(row, col);
    // A refused commit is cancelled, so the cell is not left in edit mode. The result is still
    // true: a refused or locked cell shows in the printed state, while false is kept for a cell
    // that does not exist.
    if (g->EditCell() && !g->CommitEdit(text)) g->CancelEdit();
    return true;
}

// A hidden button counts as missing. A disabled one counts as found.
bool probeTypeListButton(QToolBar* bar, const QString& key) {
    for (QAction* a : bar->actions())
        if (a->objectName() == key && a->isVisible()) {
            a->trigger();
            return true;
        }
    return false;
}

} // namespace

// typelist ID [--tree] [STEP...]: the type-list editor on TypeList row ID, driven, then its state.
int cmdTypeList(Ctx& c) {
    // removeAll both detects the flag and takes it out, so --tree may stand anywhere and args[0]
    // is the ID afterwards.
    const bool tree = c.args.removeAll(QStringLiteral("--tree")) > 0;
    if (c.args.isEmpty())
        return usage(QStringLiteral("typelist ID [--tree] [group=G|row=N|select=N,...|edit=ROW,KEY,TEXT|gedit=ROW,KEY,TEXT|"
                                    "item=KEY|groupbtn=KEY|menu=ID ...]"));
    if (!ProbeStartAs(c)) return 1;
    // The column settings dialog is not waited for.
    dlgTypeSetEx::RunModal() = [](QDialog*) { return 0; };
    auto* dlg = new dlgTypeSetEx();
    // The dialog is read after a step may have closed it, and it is freed by an explicit delete,
    // so closing must not destroy it.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    dlg->Init(long(Val(c.args[0])), nullptr, tree ? 1 : 0);
    dlg->show();
    // Lets events queued by Init and show run before visibility is read.
    QApplication::processEvents();
    const bool shown = dlg->isVisible();
    println(QStringLiteral("shown\t") + (shown ? QStringLiteral("1") : QStringLiteral("0")));
    // A dialog that does not stay open is a result to report, so this ends with 0 and the steps
    // are skipped.
    if (!shown) {
        delete dlg;
        return 0;
    }
    // Steps run in the order given, each on the state the one before left. The first bad step ends
    // the command before the state is printed.
    for (const QString& step : c.args.mid(1)) {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        // Splits at the first "=" only: "edit=1,Name,a=b" keeps "1,Name,a=b" as its value.
        const QString value = step.section(QLatin1Char('='), 1);
        GridModel* g = dlg->ItemGrid();
        if (name == QLatin1String("group")) {
            if (dlg->TreeArrangement()) {
                // Group nodes are keyed by ID plus "K", so group=12 looks for "12K".
                QTreeWidgetItem* node = dlg->treeGroup->NodeByKey(QString::number(long(Val(value))) + QLatin1Char('K'));
                if (!node) return usage(QStringLiteral("no group node ") + value);
                // Selects the node and then calls the click handler directly, so the group change
                // does not depend on a mouse event.
                dlg->treeGroup->SetSelected(node);
                dlg->treeGroup_NodeClick(node);
            } else {
                GridModel* gl = dlg->GroupGrid();
                int found = -1;
                // The ID is compared as text here, so it has to be written just as the cell shows
                // it.
                for (int r = gl->FixedRows(); r < gl->Rows(); ++r)
                    if (probeTypeListCell(gl, r, "ID") == value) found = r;
                if (found < 0) return usage(QStringLiteral("no group row ") + value);
                gl->SetRow(found);
                // SetRow may already have brought in the group through its own event. The handler
                // is called only if the current group differs or the item grid has no data rows.
                if (dlg->mlngCurTypeID != long(Val(value)) || !g->HasDataRows()) dlg->grdLeft_AfterRowColChange(found);
            }
        } else if (name == QLatin1String("row")) {
            g->SetRow(g->FixedRows() + int(Val(value)) - 1);
        } else if (name == QLatin1String("select")) {
            // Old marks are cleared, the first listed row becomes current, and the marks are set
            // last, so that moving the current row cannot disturb them. select=3,5 makes row 3
            // current and marks 3 and 5.
            for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, false);
            const QStringList rows = value.split(QLatin1Char(','));
            g->SetRow(g->FixedRows() + int(Val(rows.first())) - 1);
            for (const QString& n : rows) g->SetIsSelected(g->FixedRows() + int(Val(n)) - 1, true);
        } else if (name == QLatin1String("edit")) {
            if (!probeTypeListEdit(g, value)) return usage(QStringLiteral("no cell ") + value);
        } else if (name == QLatin1String("gedit")) {
            if (!probeTypeListEdit(dlg->GroupGrid(), value)) return usage(QStringLiteral("no group cell ") + value);
        } else if (name == QLatin1String("item")) {
            if (!probeTypeListButton(dlg->ItemToolbar(), value)) return usage(QStringLiteral("no item button ") + value);
        } else if (name == QLatin1String("groupbtn")) {
            if (!probeTypeListButton(dlg->tbrGroup, value)) return usage(QStringLiteral("no group button ") + value);
        } else if (name == QLatin1String("menu")) {
            const long id = long(Val(value));
            // IDs from 11 up are looked for in popup 1, smaller ones in popup 0. An entry the
            // dialog does not offer in its present state is refused rather than executed.
            if (!dlg->PopupIds(id >= 11 ? 1 : 0).contains(id)) return usage(QStringLiteral("the menu has no entry ") + value);
            dlg->CmdBars_Execute(id);
        } else {
            return usage(QStringLiteral("unknown step ") + step);
        }
    }
    println(QStringLiteral("caption\t") + dlg->windowTitle());
    // Keeps the note on one output line. CR and LF are replaced separately, so a CR LF pair prints
    // as two \n marks.
    println(QStringLiteral("note\t") + QString(dlg->lblMsg->text()).replace(QLatin1Char('\r'), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    println(QStringLiteral("group\t") + QString::number(dlg->mlngCurTypeID));
    GridModel* g = dlg->ItemGrid();
    for (int col = 0; col < g->Cols(); ++col)
        if (!g->ColComboList(col).isEmpty())
            println(QStringLiteral("list\t") + g->ColKey(col) + QLatin1Char('\t') + g->ColComboList(col));
    if (dlg->TreeArrangement()) {
        for (QTreeWidgetItem* n : dlg->treeGroup->Nodes()) {
            const QString key = TreeView::Key(n);
            // Nodes whose key lacks the "K" ending are not groups and are left out.
            if (!key.endsWith(QLatin1Char('K'))) continue;
            // The node shows the name; the code is the group's own.
            QString code;
            // A table name cannot be a bound parameter and is joined into the SQL text, hence the
            // identifier check; the ID is bound. Without a plain name, a connection or a matching
            // record the code stays empty and the line is still printed.
            if (IsPlainIdent(dlg->List().Row.TableGroup) && dlg->mDbAdo)
                if (const RecordsetPtr rs = dlg->mDbAdo->OpenRsParams(QStringLiteral("Select Code From ") + dlg->List().Row.TableGroup +
                                                                          QStringLiteral(" Where ID=?"),
                                                                      {qlonglong(Val(key.chopped(1)))});
                    rs && !rs->Eof())
                    code = CStr(rs->Fields(0));
            println(QStringLiteral("gitem\t") + key.chopped(1) + QLatin1Char('\t') + code + QLatin1Char('\t') + n->text(0));
        }
    } else {
        // Prints the same three columns as the tree branch, so output from both arrangements can
        // be compared.
        GridModel* gl = dlg->GroupGrid();
        for (int r = gl->FixedRows(); r < gl->Rows(); ++r)
            println(QStringLiteral("gitem\t") + probeTypeListCell(gl, r, "ID") + QLatin1Char('\t') + probeTypeListCell(gl, r, "Code") +
                    QLatin1Char('\t') + probeTypeListCell(gl, r, "Name"));
    }
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        println(QStringLiteral("item\t") + probeTypeListCell(g, r, "ID") + QLatin1Char('\t') + probeTypeListCell(g, r, "Code") +
                QLatin1Char('\t') + probeTypeListCell(g, r, "Name"));
    dlg->close();
    delete dlg;
    return 0;
}

// A namespace-scope object, built during static initialisation, so the command is registered
// without a call from this code.
const ProbeRegistrar typeListCommands{{"typelist", cmdTypeList}};
