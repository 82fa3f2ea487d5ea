// probe subcommands of wages/: the year-and-month dialog, the month sheets and the import choice, shown
// offscreen and driven; boxes are answered through the message-box seam.
#include "Probe.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "platform/ui/grid/GridModel.h"
#include "util/App.h"
#include "util/vb.h"
#include "settings/mdlReg.h"
#include "wages/dlgImpSet.h"
#include "wages/dlgInputDate.h"
#include "wages/dlgWzdGZ.h"

namespace {

// inputdate YEAR MONTH ok|cancel: YEAR and MONTH typed ("-" keeps what the dialog loaded), the button
// pressed, then Cancel when the dialog is still open.
int cmdInputDate(Ctx& c) {
    // The arguments are checked in full before a dialog is built, so a wrong call changes nothing.
    if (c.args.size() != 3 || (c.args[2] != QLatin1String("ok") && c.args[2] != QLatin1String("cancel")))
        return usage(QStringLiteral("inputdate YEAR MONTH ok|cancel"));
    readSysInfo();
    dlgInputDate dlg;
    // Shown without an event loop of its own, so control comes straight back and the lines below
    // can drive it.
    dlg.show();
    if (c.args[0] != QLatin1String("-")) dlg.txtYear->setText(c.args[0]);
    // Typed as free text, not chosen, so a month that is not in the list can be tried too.
    if (c.args[1] != QLatin1String("-")) dlg.cmbPeriod->setEditText(c.args[1]);
    (c.args[2] == QLatin1String("ok") ? dlg.cmdOK : dlg.cmdCancel)->click();
    // A dialog still open here did not accept the OK; Modal is then printed as Cancel leaves it.
    if (dlg.isVisible()) dlg.cmdCancel->click();
    println(QString::number(dlg.Modal) + u'\t' + dlg.mlngYear + u'\t' + dlg.mlngMonth);
    return 0;
}

// Removes "--name VALUE" from args and gives VALUE (empty when absent).
QString probeWageOption(QStringList& args, const QString& name) {
    const qsizetype i = args.indexOf(name);
    // A name without a value after it stays in args, where both callers then meet it as an unknown
    // word and print their usage.
    if (i < 0 || i + 1 >= args.size()) return QString();
    // Copied before the removal below, which takes the name and its value out of the list.
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

QString probeWageCell(const GridModel* g, int r, const char* key) {
    // A missing column gives an empty text, so the printed rows keep their number of fields.
    const int col = g->ColIndex(QString::fromLatin1(key));
    return col < 0 ? QString() : g->TextMatrix(r, col);
}

// Presses a toolbar button; a hidden one is refused.
bool probeWageButton(QToolBar* bar, const QString& key) {
    for (QAction* a : bar->actions())
        if (a->objectName() == key && a->isVisible()) {
            a->trigger();
            return true;
        }
    println(QStringLiteral("refused\t") + key);
    return false;
}

// wagesheets [--monthend] [--set N] [ACTION]...: the month sheets of the wage account at list position N,
// the actions in order (data rows from 1), then the window's members, buttons and rows.
int cmdWageSheets(Ctx& c) {
    // The options are taken out first, wherever they stand, because whatever is left in args is
    // read as an action.
    const bool monthEnd = c.args.removeAll(QStringLiteral("--monthend")) > 0;
    const QString set = probeWageOption(c.args, QStringLiteral("--set"));
    if (!ProbeStartAs(c)) return 1;
    // Static because the lambda below captures nothing and could not reach an ordinary local.
    static QString pendingAdd;
    dlgWzdGZ::RunModal() = [](QDialog* d) {
        auto* date = qobject_cast<dlgInputDate*>(d);
        // Any other dialog is answered with 0 and not shown.
        if (!date) return 0;
        date->show();
        if (pendingAdd == QLatin1String("cancel")) {
            date->cmdCancel_Click();
        } else {
            // "2024/3" is typed as year "2024" and month "3".
            date->txtYear->setText(pendingAdd.section(QLatin1Char('/'), 0, 0));
            date->cmbPeriod->setEditText(pendingAdd.section(QLatin1Char('/'), 1));
            date->cmdOK_Click();
        }
        // An OK that was turned down leaves the dialog open; cancelling it lets the run go on, and
        // the caller gets the result Cancel leaves.
        if (date->isVisible()) date->cmdCancel_Click();
        return int(date->Modal);
    };
    dlgWzdGZ dlg;
    dlg.Init(monthEnd ? 1 : 0);
    dlg.show();
    QApplication::processEvents();
    // The list position counts from 0, unlike the data rows, which count from 1. Without --set the
    // dialog's own choice stands.
    if (!set.isEmpty()) dlg.cmbZT->setCurrentIndex(int(Val(set)));
    GridModel* g = dlg.Grid();
    // With one fixed row, "2" gives 1 + 2 - 1 = 2. FixedRows is read at each call, so the result
    // follows the grid as it then stands.
    const auto toRow = [g](const QString& n) { return g->FixedRows() + int(Val(n)) - 1; };
    for (const QString& step : c.args) {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        const QString value = step.section(QLatin1Char('='), 1);
        if (name == QLatin1String("add")) {
            pendingAdd = value;
            probeWageButton(dlg.tbrTop, QStringLiteral("Add"));
        } else if (name == QLatin1String("open")) {
            // The button is given no row, so the current row has to be set beforehand.
            g->SetRow(toRow(value));
            probeWageButton(dlg.tbrTop, QStringLiteral("OK"));
        } else if (name == QLatin1String("delete")) {
            const QStringList rows = value.split(QLatin1Char(','));
            // Old marks are cleared first; rows selected by an earlier step would otherwise still
            // be selected when Delete is pressed.
            for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, false);
            g->SetRow(toRow(rows.first()));
            for (const QString& n : rows) g->SetIsSelected(toRow(n), true);
            probeWageButton(dlg.tbrTop, QStringLiteral("Delete"));
        } else if (name == QLatin1String("qqdays")) {
            const int row = toRow(value.section(QLatin1Char(':'), 0, 0));
            const int col = g->ColIndex(QStringLiteral("QQDays"));
            // A bad cell ends the whole run, with the earlier actions already carried out and no
            // results printed.
            if (row < g->FixedRows() || row >= g->Rows() || col < 0) return usage(QStringLiteral("no cell ") + value);
            g->MoveTo(row, col);
            // A cell that does not open for editing is passed over without a message, and a
            // refused text is cancelled; the QQDays column printed at the end shows the outcome.
            if (g->EditCell() && !g->CommitEdit(value.section(QLatin1Char(':'), 1))) g->CancelEdit();
        } else if (name == QLatin1String("default") || name == QLatin1String("nodefault")) {
            g->SetRow(toRow(value));
            dlg.CmdBars_Execute(name == QLatin1String("default") ? 2 : 3);
        } else if (name == QLatin1String("close") || name == QLatin1String("reopen")) {
            g->SetRow(toRow(value));
            // Which of the two buttons is visible decides: the hidden one is reported as refused
            // and the run goes on.
            probeWageButton(dlg.tbrTop, name == QLatin1String("close") ? QStringLiteral("Audit") : QStringLiteral("UnAudit"));
        } else {
            return usage(QStringLiteral("wagesheets [--monthend] [--set N] [add=YEAR/MONTH|add=cancel|open=ROW|"
                                        "delete=ROWS|qqdays=ROW:TEXT|default=ROW|nodefault=ROW|close=ROW|reopen=ROW]..."));
        }
    }
    // The members are read from the dialog object itself, so they are printed whether or not an
    // action has closed the window.
    println(QStringLiteral("ModalResult\t") + QString::number(dlg.ModalResult));
    println(QStringLiteral("FileName\t") + dlg.FileName);
    println(QStringLiteral("mlngZTID\t") + QString::number(dlg.mlngZTID));
    println(QStringLiteral("mlngGZZTID\t") + QString::number(dlg.mlngGZZTID));
    println(QStringLiteral("mlngIsJZ\t") + QString::number(dlg.mlngIsJZ));
    println(QStringLiteral("buttons\t") + dlg.VisibleButtons().join(QLatin1Char(',')));
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        QStringList cells{QStringLiteral("row")};
        for (const char* key : {"ID", "Name", "GZYear", "GZMonth", "GZDays", "IsJZ", "QQDays"}) cells << probeWageCell(g, r, key);
        println(cells.join(QLatin1Char('\t')));
    }
    if (dlg.isVisible()) dlg.close();
    return 0;
}

// wageimport [--set N] [--sheet N] [--tick all|none] ok|cancel: the import choice on the item list 8005.
int cmdWageImport(Ctx& c) {
    const QString set = probeWageOption(c.args, QStringLiteral("--set"));
    const QString sheet = probeWageOption(c.args, QStringLiteral("--sheet"));
    const QString tick = probeWageOption(c.args, QStringLiteral("--tick"));
    // Once the options are taken out, exactly one word may be left, so a misspelt option ends in
    // the usage text.
    if (c.args.size() != 1 || (c.args[0] != QLatin1String("ok") && c.args[0] != QLatin1String("cancel")))
        return usage(QStringLiteral("wageimport [--set N] [--sheet N] [--tick all|none] ok|cancel"));
    if (!ProbeStartAs(c)) return 1;
    auto* dlg = new dlgImpSet;
    dlg->Init(8005);
    dlg->show();
    QApplication::processEvents();
    if (!set.isEmpty()) dlg->cmbZT->setCurrentIndex(int(Val(set)));
    // Chosen after the account, so N counts in the sheet list as it stands for that account.
    if (!sheet.isEmpty()) dlg->cmbGZZT->setCurrentIndex(int(Val(sheet)));
    // Comes after both choices, so the ticks go to the items then listed. Any other --tick value
    // leaves them as they are.
    if (tick == QLatin1String("all")) dlg->CmdBars_Execute(2);
    else if (tick == QLatin1String("none")) dlg->CmdBars_Execute(3);
    // The handler is called directly, so whether the button is visible plays no part here, unlike
    // in the month sheets.
    dlg->tbrTop_ButtonClick(c.args[0] == QLatin1String("ok") ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    println(QStringLiteral("mRet\t") + QString::number(dlg->mRet));
    println(QStringLiteral("mlngGZZTID\t") + QString::number(dlg->mlngGZZTID));
    // Read after the button, so IsUse shows the ticks as OK or Cancel left them.
    GridModel* g = dlg->Grid();
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        println(QStringLiteral("item\t") + probeWageCell(g, r, "Code") + u'\t' + probeWageCell(g, r, "Name") + u'\t' +
                probeWageCell(g, r, "IsUse"));
    if (dlg->isVisible()) dlg->close();
    delete dlg;
    return 0;
}

// Nothing else here calls the three commands. This object is built during static initialisation
// and carries their names, so a new subcommand needs its entry here.
const ProbeRegistrar registrar{
    {"inputdate", cmdInputDate},
    {"wagesheets", cmdWageSheets},
    {"wageimport", cmdWageImport},
};

} // namespace
