// probe subcommands of io/: the import window's sources and preview.
#include "Probe.h"
#include "ImpDlgProbe.h"

#include "io/ImpPreview.h"
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/MsgBoxAnswer.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/vb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Lets a command line drive the import window's source, preview and set-up, and prints the
// resulting state as tab-separated lines. The impsource command works on an ImpPreview alone,
// while impdlg runs the real entry procedures against offscreen grids, applies actions to the
// window OpenImpDataWindow returns, then prints and closes it. Both pass preview cells through one
// escaping helper, so a tab or line break inside a cell cannot split a printed row.
// ImpDlgProbePrepare has to run before an entry procedure, because it replaces the modal run with
// a plain show that returns at once.
QString impProbeCell(QString t) {
    // The CR LF pair goes first so that it gives one mark: "a\r\nb" becomes a\nb on one line,
    // where replacing the single characters first would give two marks. Backslashes already in the
    // text stay as they are.
    return t.replace(QLatin1String("\r\n"), QLatin1String("\\n"))
        .replace(u'\t', QLatin1String("\\t"))
        .replace(u'\n', QLatin1String("\\n"))
        .replace(u'\r', QLatin1String("\\n"));
}

// impsource KIND FILE [SHEET] [--reload] [--gridtype N]: opens FILE as the import window does (KIND 0
// workbook, 1 Access file, 2 CSV file), chooses SHEET from the sheet list, and prints the sheet list,
// the Import button's state, the preview's rows and the column keys.
int cmdImpSource(Ctx& c) {
    const QString use = QStringLiteral("impsource KIND FILE [SHEET] [--reload] [--gridtype N]");
    QStringList pos;
    bool reload = false;
    // -1 means that no --gridtype was given, which keeps 0 usable as a type. toLong gives 0 for
    // text that is not a number.
    long gridType = -1;
    // A --gridtype with nothing after it fails its bounds test and lands among the positional
    // arguments, where it counts toward the limit of three.
    for (int i = 0; i < c.args.size(); ++i) {
        const QString& a = c.args[i];
        if (a == QLatin1String("--reload")) reload = true;
        else if (a == QLatin1String("--gridtype") && i + 1 < c.args.size()) gridType = c.args[++i].toLong();
        else pos << a;
    }
    if (pos.size() < 2 || pos.size() > 3) return usage(use);
    ImpPreview p;
    if (gridType >= 0) {
        readSysInfo();
        p.LoadTargetFields(gridType, false);
    }
    // toInt also gives 0 for text that is not a number, so a KIND such as "csv" is opened as kind
    // 0.
    p.optDbType = pos[0].toInt();
    p.txtFile = pos[1];
    p.ProcOpenSource(reload ? 1 : 0);
    if (pos.size() == 3) {
        // The sheet list is searched only after ProcOpenSource, and by exact name, because
        // cmbSheet_Click wants an index. An unknown name ends the run before anything is printed
        // on standard output.
        const int i = int(p.cmbSheet.indexOf(pos[2]));
        if (i < 0) {
            QTextStream(stderr) << "impsource: no sheet or table " << pos[2] << '\n';
            return 1;
        }
        p.cmbSheet_Click(i);
    }
    println((QStringList{QStringLiteral("sheets")} + p.cmbSheet).join(QLatin1Char('\t')));
    println(QStringLiteral("import\t") + (p.ImportEnabled ? QStringLiteral("1") : QStringLiteral("0")));
    const GridModel& g = p.grdTbl;
    // Row numbers are the grid's own, counted from 0, so heading rows are printed too.
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList line{QStringLiteral("preview"), QString::number(r)};
        for (int col = 0; col < g.Cols(); ++col) line << impProbeCell(g.TextMatrix(r, col));
        println(line.join(QLatin1Char('\t')));
    }
    for (int col = 0; col < g.Cols(); ++col)
        if (!g.ColKey(col).isEmpty()) println(QStringLiteral("key\t%1\t%2").arg(col).arg(g.ColKey(col)));
    return 0;
}

// One set-up call of impdlg: the real entry procedure with an offscreen grid (a tree for "tree").
bool impDlgCall(const QStringList& a, QWidget* opener, GridModel* grid, QTreeWidget* tree) {
    // An empty call comes from a stray "+" or from giving no call at all; refusing it makes
    // cmdImpDlg answer with the usage text.
    if (a.isEmpty()) return false;
    const QString& call = a[0];
    // The size counts the call name as well, so 6 means five arguments. A known name with the
    // wrong count falls through to the final false.
    if ((call == QLatin1String("import") || call == QLatin1String("prop") || call == QLatin1String("tree")) && a.size() == 6) {
        const long parent = long(Val(a[1])), gridType = long(Val(a[2]));
        if (call == QLatin1String("import")) ProcImport(opener, parent, gridType, a[3], a[4], grid, a[5]);
        else if (call == QLatin1String("prop")) ProcImportProp(opener, parent, gridType, a[3], a[4], grid, a[5]);
        else ProcImportTree(opener, parent, gridType, a[3], a[4], tree, a[5]);
        return true;
    }
    if (call == QLatin1String("lines") && (a.size() == 4 || a.size() == 5)) {
        if (a.size() == 4) {
            GridImportMtl(opener, grid, long(Val(a[1])), a[2], long(Val(a[3])));
        } else {
            // The bar-code list import of the voucher window sets the window up itself.
            GridImportMtl(opener, grid, long(Val(a[1])), a[2], long(Val(a[3])));
            // InitEx runs on the window that is open after GridImportMtl, with the same arguments
            // plus FIELD. When none is open the call still counts as done.
            if (dlgImpData* d = OpenImpDataWindow()) d->InitEx(opener, grid, long(Val(a[1])), a[2], long(Val(a[3])), a[4]);
        }
        return true;
    }
    return false;
}

// One action on the open import window; false for an unknown one.
bool impDlgAction(dlgImpData* d, const QString& action) {
    // Only the first "=" separates name from value: file=/tmp/a=b.csv gives the name file and the
    // value /tmp/a=b.csv.
    const QString name = action.section(QLatin1Char('='), 0, 0);
    const QString value = action.section(QLatin1Char('='), 1);
    GridModel* g = d->grdTbl->grid();
    if (name == QLatin1String("kind")) {
        const int k = int(Val(value));
        if (k < 0 || k > 2) return false;
        // setChecked emits toggled but not clicked, so the click handler is called by hand on the
        // next line.
        d->optDbType[k]->setChecked(true);
        d->optDbType_Click(k);
    } else if (name == QLatin1String("file")) {
        // The answer is queued before the browse handler runs, so that it is waiting when the
        // handler asks for a file.
        MsgBoxSeam::AnswerNext(value);
        d->cmdBrow_Click();
    } else if (name == QLatin1String("reload")) {
        d->cmdBrowEx_Click();
    } else if (name == QLatin1String("sheet")) {
        const int i = d->cmbSheet->findText(value);
        if (i < 0) return false;
        // Setting the index from code does not emit the activated signal a user's choice would,
        // hence the direct call of the handler.
        d->cmbSheet->setCurrentIndex(i);
        d->cmbSheet_Click();
    } else if (name == QLatin1String("match") || name == QLatin1String("cell")) {
        // match=C:TEXT is short for row 1 of cell=R:C:TEXT. match=3:Name edits row 1, column 3,
        // and cell=2:3:a:b edits row 2, column 3 with the text a:b, since the last section runs to
        // the end.
        const bool match = name == QLatin1String("match");
        const int row = match ? 1 : int(Val(value.section(QLatin1Char(':'), 0, 0)));
        const int col = int(Val(value.section(QLatin1Char(':'), match ? 0 : 1, match ? 0 : 1)));
        const QString text = value.section(QLatin1Char(':'), match ? 1 : 2);
        if (row < 1 || row >= g->Rows() || col < 1 || col >= g->Cols()) return false;
        g->MoveTo(row, col);
        // A text the grid rejects is cancelled so that the cell is not left in edit. The action
        // still counts as known, and the print-out shows whether the cell changed.
        if (g->EditCell() && !g->CommitEdit(text)) g->CancelEdit();
    } else if (name == QLatin1String("range")) {
        d->optRang[Val(value) != 0 ? 1 : 0]->setChecked(true);
    } else if (name == QLatin1String("select")) {
        // Rows are added to the selection as they are read, so a bad number fails the action with
        // the earlier rows of the list already selected.
        for (const QString& r : value.split(QLatin1Char(','))) {
            const int row = int(Val(r));
            if (row < 1 || row >= g->Rows()) return false;
            g->SetIsSelected(row, true);
        }
    } else if (name == QLatin1String("group")) {
        // The group is found by the id stored with the entry, not by the text shown.
        const int i = d->cmbGroup->findData(qlonglong(Val(value)));
        if (i < 0) return false;
        d->cmbGroup->setCurrentIndex(i);
        d->cmbGroup_Click();
    } else if (name == QLatin1String("import") || name == QLatin1String("cancel") || name == QLatin1String("exit")) {
        d->tbrTop_ButtonClick(name);
    } else {
        // Any other name is taken as the object name of a check box, with a nonzero value to tick
        // it and 0 to clear it. A name that matches none makes the action unknown.
        for (QCheckBox* c : d->chk)
            if (c->objectName() == name) {
                c->setChecked(Val(value) != 0);
                return true;
            }
        return false;
    }
    return true;
}

// Accepts null and an unloaded window, for which it prints only "closed", so callers may pass the
// result of OpenImpDataWindow unchecked. The prefix goes before each line.
void impDlgPrint(dlgImpData* d, const QString& prefix) {
    if (!d || d->IsUnloaded()) {
        println(prefix + QStringLiteral("closed"));
        return;
    }
    const auto line = [&](const QStringList& cells) { println(prefix + cells.join(QLatin1Char('\t'))); };
    // Unloaded windows can still be among the top-level widgets, so they are left out. The count
    // tells whether several set-up calls ended in one window or in more.
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<dlgImpData*>(w); x && !x->IsUnloaded()) ++windows;
    line({QStringLiteral("windows"), QString::number(windows)});
    line({QStringLiteral("shown"), d->windowModality() == Qt::NonModal ? QStringLiteral("modeless") : QStringLiteral("modal")});
    line({QStringLiteral("title"), d->windowTitle()});
    line({QStringLiteral("opt"), QStringLiteral("optDbType"), QString::number(d->DbType())});
    line({QStringLiteral("opt"), QStringLiteral("optRang"), QString::number(d->Rang())});
    for (int o = 0; o < dlgImpData::OptionCount; ++o)
        line({QStringLiteral("opt"), QString::fromLatin1(dlgImpData::kOptionNames[o]),
              QString::number(d->OptionValue(dlgImpData::Option(o)))});
    for (int i = 0; i < d->cmbGroup->count(); ++i)
        line({QStringLiteral("group"), d->cmbGroup->itemData(i).toString(), d->cmbGroup->itemText(i)});
    line({QStringLiteral("importgroup"), QString::number(d->ImpGroup())});
    // isVisibleTo asks whether the box would be seen if the window were, so the answer does not
    // depend on the window itself being shown.
    line({QStringLiteral("cmbGroup"), QString::number(d->cmbGroup->isEnabled() ? 1 : 0),
          QString::number(d->cmbGroup->isVisibleTo(d) ? 1 : 0)});
    line({QStringLiteral("list"), d->Preview.FieldList});
    line((QStringList{QStringLiteral("sheets")} + d->Preview.cmbSheet));
    line({QStringLiteral("import"), d->Preview.ImportEnabled ? QStringLiteral("1") : QStringLiteral("0")});
    const GridModel& g = d->Preview.grdTbl;
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList cells{QStringLiteral("preview"), QString::number(r)};
        for (int col = 0; col < g.Cols(); ++col) cells << impProbeCell(g.TextMatrix(r, col));
        line(cells);
    }
    for (int col = 0; col < g.Cols(); ++col)
        if (!g.ColKey(col).isEmpty()) line({QStringLiteral("key"), QString::number(col), g.ColKey(col)});
}

} // namespace

// Both settings are global and outlast the call, so one call before the first entry procedure is
// enough for a run.
void ImpDlgProbePrepare() {
    MsgBoxSeam::SetNonInteractive(true);
    // A modal import window is shown without blocking; the probe goes on with it.
    mdlIOSeam::RunModal() = [](QDialog* d) {
        // The 0 equals QDialog::Rejected and goes back to the caller while the window is still
        // open.
        d->show();
        return 0;
    };
}

// False covers three cases: no open window, an unknown action, and a value the action refuses.
bool ImpDlgProbeAction(const QString& action) {
    dlgImpData* d = OpenImpDataWindow();
    return d && impDlgAction(d, action);
}

QString ImpDlgProbeTitle() {
    dlgImpData* d = OpenImpDataWindow();
    return d ? d->windowTitle() : QString();
}

// The window is closed only after the read-out, which needs its controls. With no window open, the
// prefix and "closed" are printed.
void ImpDlgProbePrint(const QString& prefix) {
    dlgImpData* d = OpenImpDataWindow();
    impDlgPrint(d, prefix);
    if (d) d->close();
}

namespace {

// impdlg [--modal] CALL ARGS... [+ CALL ARGS...]... [-- ACTION...]: the import entry procedures on an
// offscreen grid, then actions on the window, then its state; the window unloads as at exit.
int cmdImpDlg(Ctx& c) {
    const QString use = QStringLiteral(
        "impdlg [--modal] import|prop|tree PARENTID GRIDTYPE GROUPTABLE TABLE CAPTION | lines GRIDTYPE TABLE OBJID [FIELD] "
        "[+ CALL...]... [-- kind=N|file=PATH|reload|sheet=NAME|match=C:TEXT|cell=R:C:TEXT|NAME=0|1|range=0|1|"
        "select=R,...|group=ID|import|cancel|exit...]");
    // --modal is taken out wherever it stands, before the position of "--" is looked up, so that
    // position fits the shortened list.
    const bool modal = c.args.removeAll(QStringLiteral("--modal")) > 0;
    const int dash = int(c.args.indexOf(QStringLiteral("--")));
    const QStringList callArgs = dash < 0 ? c.args : c.args.mid(0, dash);
    const QStringList actions = dash < 0 ? QStringList() : c.args.mid(dash + 1);
    QList<QStringList> calls{{}};
    for (const QString& a : callArgs) {
        if (a == QLatin1String("+")) calls << QStringList();
        else calls.last() << a;
    }
    if (!ProbeStartAs(c)) return 1;
    ImpDlgProbePrepare();
    QWidget opener;
    GridModel grid;
    QTreeWidget tree;
    QDialog holder;
    // A shown modal dialog makes the entry procedures start while a modal window is already up.
    if (modal) {
        holder.setModal(true);
        holder.show();
    }
    // The calls share one opener, grid and tree, so a later call meets what an earlier one left
    // there. A bad call ends the run after those before it have taken effect.
    for (const QStringList& call : calls)
        if (!impDlgCall(call, &opener, &grid, &tree)) return usage(use);
    dlgImpData* d = OpenImpDataWindow();
    for (const QString& a : actions) {
        // An action such as exit can unload the window; the actions after it are then skipped
        // without an error.
        if (!d || d->IsUnloaded()) break;
        if (!impDlgAction(d, a)) return usage(use);
    }
    impDlgPrint(d && !d->IsUnloaded() ? d : nullptr, QString());
    if (d && !d->IsUnloaded()) d->close();
    holder.close();
    return 0;
}

// The registrar's constructor fills the command table during static initialisation, so both names
// are there before main looks one up.
const ProbeRegistrar registrar{
    {"impsource", cmdImpSource},
    {"impdlg", cmdImpDlg},
};

} // namespace
