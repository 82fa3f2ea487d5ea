// The line actions of `order` for working lines: selection, keys, commands and their enabling, cell
// presses, header values carried into the lines and the small line-side boxes.
#include "Probe.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QShortcut>

#include <algorithm>

#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"

namespace {

int linesRow(GridModel* g, const QString& n) {
    const int i = int(Val(n));
    return i <= 0 ? 0 : g->FixedRows() + i - 1;
}

// A key as the user presses it: in the line grid, or through the window's own key binding.
void linesKey(dlgOrder& w, const QString& name) {
    const QKeySequence seq(name == QLatin1String("Down") ? QStringLiteral("Down") : name);
    for (QShortcut* sc : w.findChildren<QShortcut*>())
        if (sc->key() == seq) {
            emit sc->activated();
            return;
        }
    const int key = seq.isEmpty() ? 0 : seq[0].key();
    const Qt::KeyboardModifiers mods = seq.isEmpty() ? Qt::NoModifier : seq[0].keyboardModifiers();
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QWidget* target = key == Qt::Key_Escape ? static_cast<QWidget*>(&w) : static_cast<QWidget*>(w.grdPage);
    QApplication::sendEvent(target, &press);
}

} // namespace

bool orderLinesIsAction(const QString& a) {
    static const QStringList names{QStringLiteral("select"), QStringLiteral("key"),    QStringLiteral("cmd"),
                                   QStringLiteral("update"), QStringLiteral("press"),  QStringLiteral("remark"),
                                   QStringLiteral("bycol"),  QStringLiteral("sep"),    QStringLiteral("file")};
    return a.contains(u'=') && names.contains(a.section(u'=', 0, 0));
}

bool orderLinesAction(dlgOrder& w, const QString& name, const QString& value) {
    GridModel* g = w.grdPage->grid();
    if (name == QLatin1String("select")) {
        // The line grid selects a range, as a user drags over it: from the first row named to the last,
        // which becomes the current row; none named, the current cell goes to the header.
        QList<int> rows;
        for (const QString& n : value.split(u',', Qt::SkipEmptyParts)) rows << linesRow(g, n);
        if (rows.isEmpty()) g->SetRow(0);
        else g->Select(*std::max_element(rows.begin(), rows.end()), 1, *std::min_element(rows.begin(), rows.end()), 1);
    } else if (name == QLatin1String("key")) {
        linesKey(w, value);
    } else if (name == QLatin1String("cmd")) {
        w.CmdBars_Execute(long(Val(value.section(u',', 0, 0))), value.section(u',', 1));
    } else if (name == QLatin1String("update")) {
        const std::optional<bool> on = w.CmdBars_Update(long(Val(value)));
        println(QStringLiteral("enabled\t") + value + u'\t' + (on.value_or(true) ? u'1' : u'0'));
    } else if (name == QLatin1String("press")) {
        const int row = linesRow(g, value.section(u',', 0, 0));
        const int col = g->ColIndex(value.section(u',', 1, 1));
        if (col >= 0) w.grdPage_PressCell(row, col, value.section(u',', 2, 2) == QLatin1String("button"));
    } else if (name == QLatin1String("remark")) {
        if (w.mcOrder) w.mcOrder->Remark = value;
    } else if (name == QLatin1String("bycol")) {
        w.UpdateMtlByCol(value.section(u',', 0, 0), Val(value.section(u',', 1)));
    } else if (name == QLatin1String("sep")) {
        w.cmbSep->setCurrentIndex(w.cmbSep->findText(value));
        println(QStringLiteral("sep\t") + w.mstrBarCodeSep);
    } else if (name == QLatin1String("file")) {
        w.cmbFile->setCurrentIndex(int(Val(value)));
        w.cmbFile_Click();
        println(QStringLiteral("file\t") + w.mstrRptFileName);
    } else {
        return false;
    }
    return true;
}
