// The layout designer, driven as an administrator drives it (docs/designers.md).
#include "Probe.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "designers/dlgDBStyle.h"
#include "entry/dlgInputEx.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/vb.h"

namespace {

// Steps run from left to right, each on the state the one before it left. The two flags must stand
// before ID, because cmdDesigner stops looking for flags at the first word that is neither.
const char* const kDesignerUse =
    "[--db FILE | --pg CONNINFO] [--user NAME] designer [--voucher] [--group BASE SEL NAME] ID SOFTID [row=N | N.KEY=TEXT | "
    "cell=R,C,TEXT | at=R,C | lines=R,... | pagesel=N,... | prop.NAME=TEXT | tplbutton=KEY | tplfile=N | menu=ID | button=KEY]...";

// One cell edit through the grid's events; false when the editor did not open or the edit was refused.
bool designerEdit(GridModel* g, int row, int col, const QString& text) {
    // Rows and columns count from 0 with the fixed heading ones included, so with one fixed row,
    // row 0 is refused and row 1 is the first that can be edited. The test comes before the move,
    // so a refused position leaves the current cell where it was.
    if (row < g->FixedRows() || row >= g->Rows() || col < g->FixedCols() || col >= g->Cols()) return false;
    g->MoveTo(row, col);
    if (!g->EditCell()) return false;
    if (g->CommitEdit(text)) return true;
    // EditCell has opened an editor by now, so it is cancelled after a refused commit and the next
    // step does not start inside it.
    g->CancelEdit();
    return false;
}

// Applies one step and answers whether it was accepted. On false, cmdDesigner prints the step as
// refused and carries on with the next one. The named verbs are tested first, and the general
// N.KEY form is reached when none of them fits.
bool designerStep(dlgDBStyle& dlg, const QString& step) {
    GridModel* page = dlg.page();
    GridModel* field = dlg.field();
    // Only the first equals sign splits the step, so prop.X=a=b gives the name prop.X and the
    // value a=b. A step without one has an empty value.
    const QString name = step.section(u'=', 0, 0), value = step.section(u'=', 1);
    if (name == QLatin1String("row")) {
        // The number counts data rows from 1: with two fixed rows, row=3 is grid row 2 + 3 - 1 =
        // 4. Text that is not a number converts to 0 and fails the test below.
        const int r = page->FixedRows() + value.toInt() - 1;
        if (value.toInt() < 1 || r >= page->Rows()) return false;
        // The current column is kept, but raised to the first column that is not fixed when it
        // lies left of it.
        page->MoveTo(r, std::max(page->Col(), page->FixedCols()));
        return true;
    }
    if (name == QLatin1String("cell")) {
        const QStringList p = value.split(u',');
        if (p.size() < 3) return false;
        const int r = p[0].toInt(), c = p[1].toInt();
        // The text may itself hold commas, so all parts after the second are joined again:
        // cell=2,3,a,b writes "a,b" at row 2, column 3. Here, unlike in row=, the numbers are
        // plain grid indexes.
        QString text = p.mid(2).join(u',');
        // A field column takes the list entry shown as the text.
        if (c >= 0 && c < field->Cols() && field->ColKey(c).startsWith(QLatin1String("Field"), Qt::CaseInsensitive) && !text.isEmpty())
            text = GridComboList::Parse(dlg.Style.FieldList).ValueOf(text);
        return designerEdit(field, r, c, text);
    }
    if (name == QLatin1String("at")) {
        const QStringList p = value.split(u',');
        if (p.size() != 2) return false;
        const int r = p[0].toInt(), c = p[1].toInt();
        // Fixed rows and columns are accepted here, since this step only moves and does not edit.
        // The outcome is then whatever MoveTo returns.
        if (r < 0 || r >= field->Rows() || c < 0 || c >= field->Cols()) return false;
        return field->MoveTo(r, c);
    }
    if (name == QLatin1String("lines")) {
        QList<int> rows;
        for (const QString& t : value.split(u',', Qt::SkipEmptyParts)) {
            const int r = t.toInt();
            // Every number is tested before the grid is touched, so one bad entry refuses the
            // whole step and leaves the selection as it was.
            if (r < field->FixedRows() || r >= field->Rows()) return false;
            rows << r;
        }
        if (rows.isEmpty()) return false;
        field->MoveTo(rows.first(), std::max(field->Col(), field->FixedCols()));
        // The flag is written for each data row after the move, so the selection ends up as
        // exactly the listed rows, whatever was selected before.
        for (int r = field->FixedRows(); r < field->Rows(); ++r) field->SetIsSelected(r, rows.contains(r));
        return true;
    }
    if (name == QLatin1String("pagesel")) {
        QList<int> rows;
        for (const QString& t : value.split(u',', Qt::SkipEmptyParts)) {
            // Counts data rows from 1, while lines= takes grid indexes. With two fixed rows,
            // pagesel=1 means grid row 2, and lines=2 is needed for the same position. The current
            // cell is not moved.
            const int r = page->FixedRows() + t.toInt() - 1;
            if (t.toInt() < 1 || r >= page->Rows()) return false;
            rows << r;
        }
        if (rows.isEmpty()) return false;
        for (int r = page->FixedRows(); r < page->Rows(); ++r) page->SetIsSelected(r, rows.contains(r));
        return true;
    }
    if (name.startsWith(QLatin1String("prop."))) {
        GridModel* props = dlg.props();
        const QString prop = name.mid(5);
        for (int r = props->FixedRows(); r < props->Rows(); ++r) {
            // Column 1 holds the property name and column 2 its value. The first row whose name
            // matches, ignoring case, decides the step.
            if (props->TextMatrix(r, 1).compare(prop, Qt::CaseInsensitive) != 0) continue;
            // A coded row takes the entry whose caption is the text, else the text as typed.
            const GridComboList list = GridComboList::Parse(clsDBStyle::PropList(prop));
            QString text = value;
            // The comparison is with the value as given, not with the text being replaced, so a
            // code already found is not looked up a second time. If two entries share a caption,
            // the later one with a code is used.
            for (const GridComboItem& item : list.items)
                if (item.text == value && !item.value.isEmpty()) text = item.value;
            return designerEdit(props, r, 2, text);
        }
        return false;
    }
    if (name == QLatin1String("tplbutton")) {
        // An exact object name is looked for first, then the toolbar's actions are compared
        // ignoring case. The step is refused when both searches fail.
        if (!dlg.tbrTop->findChild<QAction*>(value) && ![&] {
                for (QAction* a : dlg.tbrTop->actions())
                    if (a->objectName().compare(value, Qt::CaseInsensitive) == 0) return true;
                return false;
            }())
            return false;
        dlg.tbrTop_ButtonClick(value);
        return true;
    }
    if (name == QLatin1String("tplfile")) {
        GridModel* t = dlg.templates();
        // The number counts template rows from 1, and a grid without a FileName column gives a
        // negative column and is refused.
        const int r = t->FixedRows() + value.toInt() - 1, col = t->ColIndex(QStringLiteral("FileName"));
        if (value.toInt() < 1 || r >= t->Rows() || col < 0) return false;
        t->MoveTo(r, col);
        bool cancel = false;
        dlg.grdProp_BeforeEdit(r, col, cancel);
        t->ClickCellButton(r, col);
        return true;
    }
    if (name == QLatin1String("menu")) {
        const int id = value.toInt();
        // Both menus are searched, so a command that neither of them offers is refused instead of
        // being sent to the handler. A value that is not a number becomes id 0 and has to pass the
        // same test.
        if (!dlg.MenuCommands(0).contains(id) && !dlg.MenuCommands(1).contains(id)) return false;
        dlg.CmdBars_Execute(id);
        return true;
    }
    if (name == QLatin1String("button")) {
        QAction* b = dlg.Button(value);
        if (!b || !b->isVisible() || !b->isEnabled()) return false;
        // The handler gets the action's own object name, not the spelling given in the step.
        dlg.tbrToolBar_ButtonClick(b->objectName());
        return true;
    }
    const int dot = name.indexOf(u'.');
    // 2.Caption=Total splits into row 2, column key Caption and text Total. The equals sign is
    // required, so that 2.Caption alone is refused and does not empty the cell. The upper row
    // limit is left to designerEdit.
    if (dot > 0 && step.contains(u'=')) {
        const int n = name.left(dot).toInt();
        const int c = page->ColIndex(name.mid(dot + 1));
        if (n < 1 || c < 0) return false;
        return designerEdit(page, page->FixedRows() + n - 1, c, value);
    }
    return false;
}

int cmdDesigner(Ctx& c) {
    const QString use = QString::fromLatin1(kDesignerUse);
    QStringList args = c.args;
    bool voucher = false, group = false;
    long groupBase = 0, groupSel = 0;
    QString groupName;
    // The flags may come in either order. A --group with fewer than three words after it ends the
    // loop and stays in the list, where the count or number test below turns it into the usage
    // message.
    for (;;) {
        if (!args.isEmpty() && args.first() == QLatin1String("--voucher")) {
            voucher = true;
            args.removeFirst();
        } else if (args.size() >= 4 && args.first() == QLatin1String("--group")) {
            group = true;
            groupBase = args[1].toLong();
            groupSel = args[2].toLong();
            groupName = args[3];
            args = args.mid(4);
        } else {
            break;
        }
    }
    if (args.size() < 2) return usage(use);
    bool okId = false, okSoft = false;
    const long id = args[0].toLong(&okId), soft = args[1].toLong(&okSoft);
    if (!okId || !okSoft) return usage(use);
    if (!ProbeStartAs(c)) return 1;
    RegisterEntryWindow();

    // Modal windows are only named in the output and answered with 0, Qt's rejected result, so a
    // step that opens one does not wait for input. This has to be in place before the steps run.
    dlgDBStyle::RunModal() = [](QDialog* d) {
        println(QStringLiteral("window\t") + d->objectName());
        return 0;
    };
    DBStylePreview() = [](QWidget*, long layoutId, RecordsetPtr rs) {
        // The preview window is local to the call: it is loaded, named in the output, hidden and
        // then destroyed on return.
        dlgInputEx w;
        w.Init(2, layoutId, -3, nullptr, rs, QString(), nullptr, QString(), 0);
        w.SetNeedAuth(0);
        w.LoadAndShow();
        println(QStringLiteral("window\t") + w.objectName() + u'\t' + w.windowTitle());
        w.hide();
    };
    dlgDBStyle dlg;
    if (voucher) dlg.Init(id, soft, QStringLiteral("OrderDftRpt"));
    else dlg.InitEx(id, soft, QStringLiteral("DBTblDftRpt"));
    // The group data is set before Form_Load, which is the call that loads the designer.
    if (group) dlg.SetGroupType(groupBase, groupSel, groupName);
    dlg.Form_Load();
    if (!dlg.Unloaded()) dlg.show();
    for (const QString& step : args.mid(2)) {
        // Loading or an earlier step may have unloaded the designer. The test for that comes
        // first, so the remaining steps are printed as refused without being run.
        if (dlg.Unloaded() || !designerStep(dlg, step)) println(QStringLiteral("refused\t") + step);
    }

    GridModel* page = dlg.page();
    GridModel* field = dlg.field();
    println(QStringLiteral("shown\t") + QString::number(dlg.isVisible() && !dlg.Unloaded() ? 1 : 0));
    if (dlg.GroupMode()) println(QStringLiteral("prompt\t") + ProbeCell(dlg.lblMsg->text()));
    // A missing column gives an empty field, which keeps the number of tabs in the line the same.
    const auto cell = [page](int r, const char* key) {
        const int col = page->ColIndex(QLatin1String(key));
        return col < 0 ? QString() : ProbeCell(page->TextMatrix(r, col));
    };
    for (int r = page->FixedRows(); r < page->Rows(); ++r)
        println(QStringList{QStringLiteral("type"), QString::number(page->RowOutlineLevel(r)), cell(r, "ID"), cell(r, "ParentID"), cell(r, "GridType"),
                            cell(r, "Caption"), cell(r, "Rows"), cell(r, "Cols")}
                    .join(u'\t'));
    println(QStringLiteral("layout\t") + QString::number(dlg.GetSelObj()));
    QStringList keys;
    for (int col = 1; col < field->Cols(); ++col) keys << field->ColKey(col);
    println(QStringLiteral("columns\t") + keys.join(u'|'));
    for (int r = field->FixedRows(); r < field->Rows(); ++r)
        for (int col = field->FixedCols(); col < field->Cols(); ++col) {
            const QString text = field->TextMatrix(r, col);
            // Empty cells are left out of the output, so the row and column numbers in each line
            // are needed to place the text.
            if (text.isEmpty()) continue;
            println(QStringList{QStringLiteral("cell"), QString::number(r), QString::number(col), ProbeCell(text),
                                QString::number(field->CellData(r, col).toLongLong())}
                        .join(u'\t'));
        }
    GridModel* props = dlg.props();
    for (int r = props->FixedRows(); r < props->Rows(); ++r)
        println(QStringList{QStringLiteral("prop"), ProbeCell(props->TextMatrix(r, 1)), ProbeCell(props->TextMatrix(r, 2))}.join(u'\t'));
    GridModel* tpl = dlg.templates();
    const auto tplCell = [tpl](int r, const char* key) {
        const int col = tpl->ColIndex(QLatin1String(key));
        return col < 0 ? QString() : ProbeCell(tpl->TextMatrix(r, col));
    };
    for (int r = tpl->FixedRows(); r < tpl->Rows(); ++r)
        println(QStringList{QStringLiteral("tpl"), tplCell(r, "ID"), tplCell(r, "OrderNo"), tplCell(r, "FileName")}.join(u'\t'));
    println(QStringLiteral("mRet\t") + QString::number(dlg.mRet));
    println(QStringLiteral("selobj\t") + QString::number(dlg.GetSelObj()));
    // Refused steps do not change the exit code; they show up only as output lines.
    return 0;
}

const ProbeRegistrar designerCommands{{"designer", cmdDesigner}};

} // namespace
