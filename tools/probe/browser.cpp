// probe subcommands of browser/: the object browser offscreen as the program makes it, its
// configuration, and the module windows the main window opens.
#include "Probe.h"
#include "ImpDlgProbe.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QMimeData>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <memory>
#include <optional>

#include "app/AppGlobals.h"
#include "app/LoginLog.h"
#include "app/mdlMain.h"
#include "app/SystemSetup.h"
#include "browser/Browser.h"
#include "browser/BrowserConfig.h"
#include "browser/dlgCustomer.h"
#include "browser/frmDocument.h"
#include "grid/mdlGridEx.h"
#include "input/InputWidgets.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/PickOwner.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "shell/frmMain.h"
#include "browser/dlgTypeSet.h"
#include "io/AccessCopy.h"
#include "io/dlgExport.h"
#include "io/mdlIO.h"
#include "trees/mdlIndex.h"
#include "util/vb.h"

namespace {

bool openBrowserAccountSet(const Ctx& c) {
    // The account set has to be open before the login, and Admin is used when no user was given.
    // Either failure stops the command.
    if (!ProbeOpenAccountSet(c) || !ProbeLoginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user)) return false;
    // The display settings are read once, while the dictionary is still empty. A system database
    // that is not open skips this step without failing the command.
    if (gDbSys && gDbSys->IsOpen() && GridDispDict().isEmpty()) InitGridDispFromDB();
    return true;
}

// "--ex TABLE" taken out of the arguments; null when absent.
std::optional<QString> takeEx(QStringList& args) {
    const int i = args.indexOf(QStringLiteral("--ex"));
    // An --ex at the very end has no table behind it and stays in the list, so the caller's own
    // argument handling meets it as an ordinary argument.
    if (i < 0 || i + 1 >= args.size()) return std::nullopt;
    const QString table = args.at(i + 1);
    args.remove(i, 2);
    return table;
}

QString cellByKey(GridModel* g, int row, const char* key) {
    const int col = g->ColIndex(QString::fromLatin1(key));
    // A column missing from this list prints as an empty field, so the output keeps its number of
    // fields whatever table is browsed.
    return col < 0 ? QString() : g->TextMatrix(row, col);
}

// The window that opened a picker: prints each call it receives.
class ProbePickOwner : public QWidget, public PickOwner {
public:
    ProbePickOwner() { setObjectName(QStringLiteral("probe")); }
    void SetControlText(const QString& code, const QString& text, long id) override {
        println(QStringLiteral("call\tSetControlText\t") + code + QLatin1Char('\t') + text + QLatin1Char('\t') + QString::number(id));
    }
    // The third value adds a field only when it is a valid variant, so the line shows whether the
    // browser passed one at all.
    void InsertMtlEx(const QString& code, const QString& name, const QVariant& third) override {
        println(QStringLiteral("call\tInsertMtlEx\t") + code + QLatin1Char('\t') + name +
                (third.isValid() ? QLatin1Char('\t') + third.toString() : QString()));
    }
    void SetSelGroup(long id, const QString& text, const QString& table) override {
        println(QStringLiteral("call\tSetSelGroup\t") + QString::number(id) + QLatin1Char('\t') + text + QLatin1Char('\t') + table);
    }
};

// "Shift+Ctrl+Insert" as a key code and a modifier mask.
bool probeKey(const QString& name, int* code, int* shift) {
    *shift = 0;
    // The last part is the key and those before it are modifiers. "Shift+Ctrl+Insert" gives code
    // 45 and mask 1 + 2 = 3; a plain "Down" gives code 40 and mask 0. Names are matched with exact
    // case.
    QStringList parts = name.split(QLatin1Char('+'));
    const QString key = parts.takeLast();
    for (const QString& m : parts) {
        if (m == QLatin1String("Shift")) *shift |= 1;
        else if (m == QLatin1String("Ctrl")) *shift |= 2;
        else if (m == QLatin1String("Alt")) *shift |= 4;
        else return false;
    }
    // Only these two keys are known. For another one the function returns false with *code
    // untouched, so the caller must not use the outputs.
    if (key == QLatin1String("Insert")) *code = 45;
    else if (key == QLatin1String("Down")) *code = 40;
    else return false;
    return true;
}

// One browse action on the open browser; false for an action it does not know.
bool browseAction(Browser* b, const QString& name, const QString& value) {
    // Rows in the actions are counted from 1 over the data rows, and FixedRows() + N - 1 turns
    // them into grid rows. With one header row, row=3 is grid row 3; with two it is grid row 4.
    GridModel* g = b->grdPage->grid();
    if (name == QLatin1String("size")) {
        b->txtPageSize->setText(value);
    } else if (name == QLatin1String("page")) {
        QAction* button = Browser::Button(b->tbrPage, value);
        // A key without a button returns false, which the caller turns into a usage error that
        // ends the run.
        if (!button) return false;
        b->tbrPage_ButtonClick(button);
    } else if (name == QLatin1String("field")) {
        const int at = b->cmbField->findText(value, Qt::MatchExactly);
        // A missing field is reported but does not stop the run: the combo is set to no selection
        // and its click handler is still called.
        if (at < 0) QTextStream(stderr) << "no query field " << value << "\n";
        b->cmbField->setCurrentIndex(at);
        b->cmbField_Click();
    } else if (name == QLatin1String("value")) {
        b->cmbValue->setEditText(value);
    } else if (name == QLatin1String("dates")) {
        const QStringList d = value.split(QLatin1Char(','));
        // Both ends are required; a single date is rejected as an unknown action.
        if (d.size() != 2) return false;
        b->dtpStart->setDate(QDate::fromString(d[0], QStringLiteral("yyyy-MM-dd")));
        b->dtpEnd->setDate(QDate::fromString(d[1], QStringLiteral("yyyy-MM-dd")));
    } else if (name == QLatin1String("enter")) {
        // 13 is the key code of Enter, passed straight to the handler without a real key event.
        b->cmbValue_KeyPress(13);
    } else if (name == QLatin1String("find")) {
        b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("Find")));
    } else if (name == QLatin1String("selgroup")) {
        // setChecked emits a signal only when the state changes, so asking for the state the box
        // already has triggers nothing.
        b->chkShowSelGroup->setChecked(value == QLatin1String("1"));
    } else if (name == QLatin1String("sum")) {
        b->chkShowSum->setChecked(value == QLatin1String("1"));
    } else if (name == QLatin1String("same")) {
        b->FindSameRows(value);
    } else if (name == QLatin1String("row")) {
        g->SetRow(g->FixedRows() + int(Val(value)) - 1);
    } else if (name == QLatin1String("select")) {
        // Remembered because the current row is separate from the selected rows; it is set again
        // after the loop so that select= leaves it where it was.
        const int current = g->Row();
        g->SetSelectionMode(gselListBox);
        for (const QString& n : value.split(QLatin1Char(','))) {
            const int r = g->FixedRows() + int(Val(n)) - 1;
            // Numbers outside the data rows are passed over. A 0 maps to the row just above the
            // first data row and is dropped here, so a header is not selected.
            if (r >= g->FixedRows() && r < g->Rows()) g->SetIsSelected(r, true);
        }
        g->SetRow(current);
    } else if (name == QLatin1String("key")) {
        int code = 0, shift = 0;
        if (!probeKey(value, &code, &shift)) return false;
        b->grdPage_KeyDown(code, shift);
    } else if (name == QLatin1String("dblclick")) {
        b->grdPage_DblClick();
    } else if (name == QLatin1String("edit")) {
        const QStringList parts = value.split(QLatin1Char(','));
        // The value may hold commas itself: "2,Name,a,b" edits column Name of row 2 with the text
        // "a,b", because the parts from the third on are joined again.
        if (parts.size() < 3) return false;
        g->SetRow(g->FixedRows() + int(Val(parts[0])) - 1);
        g->SetCol(g->ColIndex(parts[1]));
        // When the grid does not let the cell be edited, nothing is committed and the action still
        // counts as done. The row and column must be current before EditCell is called.
        if (g->EditCell()) g->CommitEdit(parts.mid(2).join(QLatin1Char(',')));
    } else if (name == QLatin1String("pickvalue")) {
        // Only the first comma separates field from text, so the text may contain more of them.
        const int comma = value.indexOf(QLatin1Char(','));
        if (comma < 0) return false;
        // The field name is stored before the call, because SetControlText is given just the text,
        // with an empty code and id 0.
        b->mstrCtrlField = value.left(comma);
        b->SetControlText(QString(), value.mid(comma + 1), 0);
    } else if (name == QLatin1String("propselect")) {
        GridModel* pg = b->grdProp->grid();
        pg->SetSelectionMode(gselListBox);
        bool first = true;
        for (const QString& n : value.split(QLatin1Char(','))) {
            const int r = pg->FixedRows() + int(Val(n)) - 1;
            // Skipped before the first flag is looked at, so the first number within range becomes
            // the current row. With "0,2,3", the 0 is dropped and row 2 becomes current.
            if (r < pg->FixedRows() || r >= pg->Rows()) continue;
            if (first) pg->SetRow(r);
            first = false;
            pg->SetIsSelected(r, true);
        }
    } else if (name == QLatin1String("remark")) {
        b->rtfProp->setPlainText(value);
    } else if (name == QLatin1String("cmd")) {
        b->WinCmdMsg(long(Val(value)));
    } else if (name == QLatin1String("button") || name == QLatin1String("menuitem")) {
        const bool item = name == QLatin1String("menuitem");
        // The four top toolbars are searched in order and the first match wins. The index is
        // passed on because the handlers need to know which toolbar the action sits on.
        for (int i = 0; i < 4; ++i) {
            for (QAction* a : b->tbrTop[i]->actions()) {
                if (!item && a->objectName().compare(value, Qt::CaseInsensitive) == 0) {
                    b->tbrTop_ButtonClick(i, a);
                    return true;
                }
                // For menuitem, buttons without a menu are passed over. Only the items directly in
                // a button's menu are compared, not those of deeper submenus.
                if (!item || !a->menu()) continue;
                for (QAction* m : a->menu()->actions()) {
                    if (m->objectName().compare(value, Qt::CaseInsensitive) != 0) continue;
                    b->tbrTop_ButtonMenuClick(i, m);
                    return true;
                }
            }
        }
        QTextStream(stderr) << "no " << name << ' ' << value << "\n";
        return false;
    } else if (name == QLatin1String("tab")) {
        b->TabPropEx->setCurrentIndex(int(Val(value)));
    } else if (name == QLatin1String("toptab")) {
        b->TabPropM->setCurrentIndex(int(Val(value)));
    } else if (name == QLatin1String("nav")) {
        QTreeWidgetItem* node = nullptr;
        // The loop does not stop at a match, so the last node with this key is taken. Keys are
        // compared without regard to case.
        for (QTreeWidgetItem* n : b->treeNavigate->Nodes())
            if (TreeView::Key(n).compare(value.trimmed(), Qt::CaseInsensitive) == 0) node = n;
        if (!node) return false;
        // Selected first and then clicked by a direct handler call, the same pair of steps as for
        // the group tree's click action.
        b->treeNavigate->SetSelected(node);
        b->treeNavigate_NodeClick(node);
    } else if (name == QLatin1String("union")) {
        b->chkSqlUnion->setChecked(value == QLatin1String("1"));
    } else if (name == QLatin1String("navset")) {
        // Command 1123 with the category dialog answered: exactly these lists ticked, then OK.
        const QString list = value;
        // The list is captured by value because the handler stays installed after this function
        // has returned.
        Browser::RunModal() = [list](QDialog* d) {
            auto* t = qobject_cast<dlgTypeSet*>(d);
            // Any other dialog that comes through the seam is answered with 0 and never shown.
            if (!t) return 0;
            t->show();
            // Ticks already set in the dialog are cleared first; otherwise they would be saved
            // together with the requested ones.
            SelectTree(t->treeNavigate, QStringLiteral("unselall"));
            SetSelectNodeIndex(t->treeNavigate, list);
            t->tbrTop_ButtonClick(QStringLiteral("OK"));
            return 1;
        };
        // Opens the category dialog through the seam, so the handler above must be in place by
        // now.
        b->SaveNavIndex();
    } else if (name == QLatin1String("drop")) {
        // The selected rows dragged onto the group, as the tree's drag events hand them over.
        QTreeWidgetItem* node = b->treeGroup->NodeByKey(value.trimmed() + QLatin1Char('K'));
        if (!node) return false;
        // The drop point is the middle of the node's rectangle, which is only meaningful once the
        // node is scrolled into view.
        b->treeGroup->scrollToItem(node);
        QMimeData data;
        // The data carries just the format name and no bytes; the source grid is handed over
        // through SetCurGridPage instead.
        data.setData(QString::fromLatin1(GridRowsMime), QByteArray());
        SetCurGridPage(b->grdPage);
        long effect = 0;
        // The same effect variable goes through both calls, so the drop starts with whatever the
        // drag-over step decided.
        b->treeGroup_OLEDragOver(&data, effect, b->treeGroup->visualItemRect(node).center());
        b->treeGroup_OLEDragDrop(&data, effect);
        // The source page is cleared once the drop is done, so that no later step finds a drag
        // still in progress.
        SetCurGridPage(nullptr);
    } else {
        return false;
    }
    return true;
}

// The browser as browse and popup make it, before it is shown.
struct ProbeBrowser {
    // Owns the window and, through it, the browser. The plain pointer b is valid only as long as
    // host is.
    std::unique_ptr<QWidget> host;
    Browser* b = nullptr;
};

ProbeBrowser makeProbeBrowser(long id, bool dlg, QWidget* ownerWindow, const std::optional<QString>& ex, bool view,
                              bool approve, bool batch = false) {
    ProbeBrowser p;
    if (dlg) {
        auto* d = new dlgCustomer;
        p.b = d->browser;
        p.host.reset(d);
    } else {
        auto* d = new frmDocument;
        // The unique_ptr owns the window. If close() deleted it as well, the pointer would free
        // the same object a second time.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        p.b = d->browser;
        // The soft type is set only on the document window, and before Init; the dialog form goes
        // without it.
        p.b->SetSoftID(id);
        p.host.reset(d);
    }
    // With --ex the given table goes to InitEx; otherwise Init receives just the id and the owner.
    if (ex) p.b->InitEx(id, *ex, ownerWindow);
    else p.b->Init(id, ownerWindow);
    // The modes are set after initialisation and before the caller shows the window, so the first
    // display already runs in them.
    if (view) p.b->SetBrowState(1);
    if (approve) p.b->SetAuthState(1);
    if (batch) p.b->SetAuthAuthBatch(1);
    return p;
}

// The property area: every tab's caption, the current tab, its kind and what its page shows.
void printPropArea(Browser* b) {
    QStringList captions;
    for (int i = 0; i < b->TabPropEx->count(); ++i) captions << b->TabPropEx->tabText(i);
    println(QStringLiteral("tabs=") + captions.join(QLatin1Char('|')));
    println(QStringLiteral("tab=") + QString::number(b->mcurPropPage));
    // Without a current tab the kind becomes -1, which matches no branch below, so only the three
    // header lines are printed.
    const clsProp* tab = b->CurrentPropTab();
    const long kind = tab ? tab->ControlType : -1;
    println(QStringLiteral("kind=") + QString::number(kind));
    // Line breaks become the two characters \n, so a text of several lines stays on one output
    // line. The parameter is a copy because replace changes the string in place.
    auto oneLine = [](QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\\n")); };
    // Kind 5 prints the property grid row by row, kind 4 the two detail texts and kind 7 the
    // remark. Another kind prints nothing beyond its number.
    if (kind == 5) {
        GridModel* g = b->grdProp->grid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            println(QStringLiteral("prop\t") + cellByKey(g, r, "ID") + QLatin1Char('\t') + cellByKey(g, r, "Code") +
                    QLatin1Char('\t') + cellByKey(g, r, "Name"));
    } else if (kind == 4) {
        println(QStringLiteral("left=") + oneLine(b->txtDetail->toPlainText()));
        println(QStringLiteral("right=") + oneLine(b->txtDetailEx->toPlainText()));
    } else if (kind == 7) {
        println(QStringLiteral("remark=") + oneLine(b->rtfProp->toPlainText()));
    }
}

// browse [--dlg] [--owner] [--view] [--approve] [--ex TABLE] ID [ACTION...]
int cmdBrowse(Ctx& c) {
    // The switches may stand anywhere, as each is removed from the list wherever it is found. Only
    // then is the first remaining argument the ID and the rest the actions.
    const bool dlg = c.args.removeAll(QStringLiteral("--dlg")) > 0;
    const bool withOwner = c.args.removeAll(QStringLiteral("--owner")) > 0;
    const bool view = c.args.removeAll(QStringLiteral("--view")) > 0;
    const bool approve = c.args.removeAll(QStringLiteral("--approve")) > 0;
    const bool batch = c.args.removeAll(QStringLiteral("--batch")) > 0;
    const std::optional<QString> ex = takeEx(c.args);
    if (c.args.isEmpty())
        return usage(QStringLiteral("browse [--dlg] [--owner] [--view] [--approve] [--batch] [--ex TABLE] ID [open=G|click=G|"
                                    "load=COND|size=N|page=KEY|field=CAPTION|value=TEXT|dates=FROM,TO|enter|find|"
                                    "selgroup=0|1|sum=0|1|same=FIELD|row=N|select=N,...|key=NAME|dblclick|cmd=ID|"
                                    "button=KEY|menuitem=KEY|edit=ROW,KEY,VALUE|pickvalue=FIELD,TEXT|propselect=N,...|remark=TEXT|tab=N|toptab=N|drop=G|"
                                    "nav=KEY|union=0|1|navset=LIST|propbutton=KEY|imp:ACTION ...]"));
    const long id = long(Val(c.args.takeFirst()));
    if (!openBrowserAccountSet(c)) return 1;
    // Declared before the browser so that it is destroyed after it; the browser is given a pointer
    // to it.
    ProbePickOwner owner;
    QWidget* ownerWindow = withOwner ? &owner : nullptr;

    ProbeBrowser made = makeProbeBrowser(id, dlg, ownerWindow, ex, view, approve, batch);
    std::unique_ptr<QWidget>& host = made.host;
    Browser* b = made.b;

    clsDbAdo* db = gDbData.get();
    // What an import from the list's menu copied, printed after the list.
    QList<CopiedTable> copied;
    // Collects instead of printing at once, so that lines about copied tables do not mix with the
    // output of the actions. Several imports in one run add up in the same list.
    ImportCopiedSeam() = [&copied](const QList<CopiedTable>& done) { copied += done; };
    // Taken after the browser was initialised, so the first figure covers only what showing the
    // window costs. If the counter reads 40 here and 47 afterwards, 7 statements are reported.
    long before = db->StatementCount();
    host->show();
    long last = db->StatementCount() - before;
    for (const QString& action : c.args) {
        // Only the first equals sign splits, so load=ID=5 passes the condition "ID=5". Without
        // one, left(-1) returns the whole text, which makes "find" a name with an empty value.
        const int eq = action.indexOf(QLatin1Char('='));
        const QString name = action.left(eq);
        const QString value = eq < 0 ? QString() : action.mid(eq + 1);
        // Counted anew for each action, so the final queries= line tells the cost of the last
        // action, or of showing the window when no action was given.
        before = db->StatementCount();
        if (name == QLatin1String("open") || name == QLatin1String("click")) {
            // Group nodes are keyed by their id with a K behind it: click=12 looks for "12K". A
            // missing node is reported on stderr and the run goes on.
            QTreeWidgetItem* node = b->treeGroup->NodeByKey(value.trimmed() + QLatin1Char('K'));
            if (!node) {
                QTextStream(stderr) << "no node " << value << "K\n";
            } else if (name == QLatin1String("open")) {
                b->treeGroup->SetExpanded(node, true);
            } else {
                // Selecting alone is not relied on to run the click code, so the handler is called
                // explicitly after it.
                b->treeGroup->SetSelected(node);
                b->treeGroup_NodeClick(node);
            }
        } else if (name == QLatin1String("load")) {
            b->LoadData(value, 0);
        } else if (name == QLatin1String("propbutton") || name == QLatin1String("cmd")) {
            // Either may open the import window (导入 of the list, of a tab): named when it does.
            ImpDlgProbePrepare();
            // Remembered so that the window line appears only when this very action opened the
            // import window, not when an earlier one left it open.
            const bool had = !ImpDlgProbeTitle().isEmpty();
            if (name == QLatin1String("cmd")) b->WinCmdMsg(long(Val(value)));
            else b->tbrPropEx_ButtonClick(Browser::Button(b->tbrPropEx, value));
            if (!had && !ImpDlgProbeTitle().isEmpty()) println(QStringLiteral("window\tdlgImpData\t") + ImpDlgProbeTitle());
        } else if (name.startsWith(QLatin1String("imp:"))) {
            // Cuts the prefix from the whole action and not from the name, which ends at the first
            // equals sign, so any value of the import action is kept.
            if (!ImpDlgProbeAction(action.mid(4))) return usage(QStringLiteral("unknown action ") + action);
        } else if (!browseAction(b, name, value)) {
            return usage(QStringLiteral("unknown action ") + action);
        }
        last = db->StatementCount() - before;
        // What the window does once idle after a page move, outside the move's count.
        b->SettlePane();
    }
    println(QStringLiteral("caption=") + host->windowTitle());
    println(QStringLiteral("msgid=") + QString::number(b->mlngMsgID));
    println(QStringLiteral("group=") + QString::number(b->mCurGroupIndex));
    println(QStringLiteral("nodes=") + b->mstrNodeIndexs);
    println(QStringLiteral("label=") + b->lblPageInfo->text());
    println(QStringLiteral("queries=") + QString::number(last));
    println(QStringLiteral("navnode=") + b->mstrNavNode);
    GridModel* g = b->grdPage->grid();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        QString line = QStringLiteral("row\t") + cellByKey(g, r, "ID") + QLatin1Char('\t') + cellByKey(g, r, "Code") +
                       QLatin1Char('\t') + cellByKey(g, r, "Name");
        // In batch audit mode the audit cells follow, in column order.
        for (int col = 0; batch && col < g->Cols(); ++col)
            if (g->ColKey(col).startsWith(QLatin1Char('@'))) line += QLatin1Char('\t') + g->TextMatrix(r, col);
        println(line);
    }
    // A pick can close the window, so this tells whether it is still open after the actions. It is
    // printed only when there is an owner to receive the pick.
    if (withOwner) println(QStringLiteral("open=") + (host->isVisible() ? QStringLiteral("1") : QStringLiteral("0")));
    printPropArea(b);
    if (!ImpDlgProbeTitle().isEmpty()) ImpDlgProbePrint(QStringLiteral("imp:"));
    for (const CopiedTable& t : copied)
        println(QStringLiteral("copied\t%1\t%2\t%3").arg(t.table).arg(t.rows).arg(t.offset));
    // The handler refers to the local list, so it is removed before that list goes out of scope.
    ImportCopiedSeam() = nullptr;
    host->close();
    return 0;
}

// accexport [--dlg] ID PATH: the list's export (command 1075) of the Access kind to PATH.
int cmdAccExport(Ctx& c) {
    const bool dlg = c.args.removeAll(QStringLiteral("--dlg")) > 0;
    if (c.args.size() != 2) return usage(QStringLiteral("accexport [--dlg] ID PATH"));
    const long id = long(Val(c.args[0]));
    const QFileInfo path(c.args[1]);
    if (!openBrowserAccountSet(c)) return 1;
    ProbeBrowser made = makeProbeBrowser(id, dlg, nullptr, std::nullopt, false, false, false);
    made.host->show();
    // Answers the export dialog that command 1075 opens, so it has to be set before WinCmdMsg. The
    // path is captured by reference and must live until the command returns.
    mdlIOSeam::RunModal() = [&path](QDialog* d) {
        auto* e = static_cast<dlgExport*>(d);
        // Row 1 is the second entry of the list, the one this command uses as the Access kind.
        e->lstType->setCurrentRow(1);
        // Folder and file name go into separate fields: /out/a.mdb gives the folder /out here and
        // a.mdb as the name below. The folder is inserted at the top so that index 0 selects it.
        e->cmbFilePath->insertItem(0, path.absolutePath());
        e->cmbFilePath->setCurrentIndex(0);
        e->txtFileName->setText(path.fileName());
        e->cmdOK_Click();
        return e->result();
    };
    // Prints one line for each table written, with its row count. It is cleared right after the
    // command so that it serves this export alone.
    mdlIOSeam::AccessWritten() = [](const QList<CopiedTable>& done) {
        for (const CopiedTable& t : done) println(QStringLiteral("table\t%1\t%2").arg(t.table).arg(t.rows));
    };
    made.b->WinCmdMsg(1075);
    mdlIOSeam::AccessWritten() = nullptr;
    made.host->close();
    return 0;
}

// browsecfg [--owner] [--msgid N] [--ex TABLE] ID
int cmdBrowseCfg(Ctx& c) {
    const bool withOwner = c.args.removeAll(QStringLiteral("--owner")) > 0;
    std::optional<long> msgId;
    // A --msgid without a number stays in the list and then fails the count check below, which
    // prints the usage.
    if (const int i = c.args.indexOf(QStringLiteral("--msgid")); i >= 0 && i + 1 < c.args.size()) {
        msgId = long(Val(c.args.at(i + 1)));
        c.args.remove(i, 2);
    }
    const std::optional<QString> ex = takeEx(c.args);
    if (c.args.size() != 1) return usage(QStringLiteral("browsecfg [--owner] [--msgid N] [--ex TABLE] ID"));
    if (!openBrowserAccountSet(c)) return 1;
    // A plain widget is enough here, since this command only reads the configuration and no picker
    // calls come back to its owner.
    QWidget owner;
    owner.setObjectName(QStringLiteral("probe"));
    BrowserConfig cfg;
    // Set before Init or InitEx, so the configuration is read with this id in place. The optional
    // keeps a given 0 apart from no id at all.
    if (msgId) cfg.SetMsgID(*msgId);
    const long id = long(Val(c.args.first()));
    if (ex) cfg.InitEx(id, *ex, withOwner ? &owner : nullptr);
    else cfg.Init(id, withOwner ? &owner : nullptr);
    println(QStringLiteral("GridType=") + QString::number(cfg.mlngGridType));
    println(QStringLiteral("TableName=") + cfg.mstrTableName);
    println(QStringLiteral("ViewName=") + cfg.mstrViewName);
    println(QStringLiteral("TableGroup=") + cfg.mstrTableGroup);
    println(QStringLiteral("ParentKey=") + cfg.mstrParentKey);
    println(QStringLiteral("TGField=") + cfg.mstrGroupField);
    println(QStringLiteral("MsgID=") + QString::number(cfg.mlngMsgID));
    println(QStringLiteral("StrNavIndex=") + cfg.mstrNavIndex);
    println(QStringLiteral("ShowNav=") + QString::number(cfg.mbShowNav ? 1 : 0));
    println(QStringLiteral("ShowProp=") + QString::number(cfg.mbShowProp ? 1 : 0));
    println(QStringLiteral("Caption=") + cfg.mstrCaption);
    return 0;
}

// openfile SOFT...: the module window of each soft type, as choosing the module opens it.
int cmdOpenFile(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("openfile SOFT..."));
    // Done before the account set is opened and before the main window exists.
    InitSysInfo();
    if (!openBrowserAccountSet(c)) return 1;
    // The document windows are registered before the main window is asked to open any module.
    RegisterBrowserWindows();
    auto w = std::make_unique<frmMain>();
    w->MDIForm_Load();
    w->show();
    // The login was made by the probe and not through this window, so the window's own flag is set
    // by hand before a module is opened.
    w->mbLogin = true;
    for (const QString& s : c.args) {
        long soft = long(Val(s));
        w->OpenFile(soft);
    }
    for (QWidget* f : w->Forms()) {
        // The main window's list can hold other forms, which are left out. The output follows the
        // windows that exist at the end, so its lines need not match the arguments one to one.
        if (f->objectName() != QLatin1String("frmDocument")) continue;
        auto* doc = qobject_cast<frmDocument*>(f);
        println(f->objectName() + QLatin1Char('\t') + QString::number(doc ? doc->SoftID() : 0) + QLatin1Char('\t') +
                f->windowTitle());
    }
    return 0;
}

void printPopupItems(const QList<PopupItem>& items, int level) {
    for (const PopupItem& item : items) {
        println(QString::number(level) + QLatin1Char('\t') + QString::number(item.Id) + QLatin1Char('\t') + item.Caption +
                QLatin1Char('\t') + (item.BeginGroup ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('\t') +
                (item.Enabled ? QLatin1Char('1') : QLatin1Char('0')));
        // Each item is printed before its own sub-items, which follow directly one level deeper:
        // an item at level 0, then its children at level 1. An empty Sub ends the descent.
        printPopupItems(item.Sub, level + 1);
    }
}

// popup [--owner] [--view] [--approve] ID KIND: the items of context menu KIND, its enabled rule applied.
int cmdPopup(Ctx& c) {
    const bool withOwner = c.args.removeAll(QStringLiteral("--owner")) > 0;
    const bool view = c.args.removeAll(QStringLiteral("--view")) > 0;
    const bool approve = c.args.removeAll(QStringLiteral("--approve")) > 0;
    if (c.args.size() != 2) return usage(QStringLiteral("popup [--owner] [--view] [--approve] ID KIND"));
    const long id = long(Val(c.args.at(0)));
    const long kind = long(Val(c.args.at(1)));
    if (!openBrowserAccountSet(c)) return 1;
    ProbePickOwner owner;
    // The document form is always used here, with the view and approve modes set before the menu
    // is built, as they can affect which items are enabled.
    ProbeBrowser made = makeProbeBrowser(id, false, withOwner ? &owner : nullptr, std::nullopt, view, approve);
    made.host->show();
    bool failed = false;
    // The flag separates a menu that could not be built from one that is merely empty; an empty
    // one prints nothing and exits with 0.
    const QList<PopupItem> items = made.b->PopupMenuItems(kind, &failed);
    // The items are held by value in the list, so the window can be closed before they are
    // printed, and it is closed on failure as well.
    made.host->close();
    if (failed) {
        QTextStream(stderr) << "menu " << kind << " could not be built\n";
        return 1;
    }
    printPopupItems(items, 0);
    return 0;
}

// Built at program start as a file-scope object. The names are what is typed on the command line,
// and a command left out of this list is not registered.
const ProbeRegistrar registrar{
    {"popup", cmdPopup},
    {"browse", cmdBrowse},
    {"accexport", cmdAccExport},
    {"browsecfg", cmdBrowseCfg},
    {"openfile", cmdOpenFile},
};

} // namespace
