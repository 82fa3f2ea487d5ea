// The scan actions of probe `order`: text scanned into the bar-code box, codes typed into the manual
// frame, Enter in its boxes, and a bar-code list handed over as the import window hands it.
#include "Probe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/os/Shell.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "vouchers/dlgOrder.h"

namespace {

// Feeds goods codes to the order window in the ways a scanner, a user or the import window would.
// Text is placed in a box and a Return key event is sent to it, so the window's own key handling
// does the work. "manual" just fills its three boxes, so a "boxenter" has to follow to press Enter
// in one of them. A bar-code list bypasses the boxes and is handed over as a grid. The final
// report lists the filled detail cells and what is left in the bar-code box.
void scanEnter(QLineEdit* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &press);
}

// Line breaks are shown as escapes, so that a scanned text cannot split its output line in two.
QString scanShown(QString text) {
    return text.replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n"));
}

} // namespace

bool orderScanIsAction(const QString& a) {
    static const QStringList names{QStringLiteral("scan"), QStringLiteral("manual"), QStringLiteral("boxenter"),
                                   QStringLiteral("barimport")};
    return a.contains(u'=') && names.contains(a.section(u'=', 0, 0));
}

bool orderScanAction(dlgOrder& w, const QString& name, const QString& value) {
    if (name == QLatin1String("scan")) {
        w.txtBarCode->setText(value);
        scanEnter(w.txtBarCode);
    } else if (name == QLatin1String("manual")) {
        w.txtCLCode->setText(value.section(u',', 0, 0));
        w.txtAmount->setText(value.section(u',', 1, 1));
        w.txtPrice->setText(value.section(u',', 2));
    } else if (name == QLatin1String("boxenter")) {
        QLineEdit* box = w.findChild<QLineEdit*>(value);
        // Another line edit of the window is turned down just like an unknown name.
        if (box == w.txtCLCode || box == w.txtAmount || box == w.txtPrice) scanEnter(box);
        else println(QStringLiteral("nobox\t") + value);
    } else if (name == QLatin1String("barimport")) {
        // The import window's grid: its match row fixed, a number column, and the codes under BarCode.
        GridModel src;
        const QStringList codes = value.split(u'|');
        src.SetCols(2);
        src.SetFixedCols(1);
        // One row more than there are codes, for the fixed row: three codes give four rows, with
        // the codes in rows 1 to 3, which are then selected.
        src.SetRows(1 + int(codes.size()));
        src.SetFixedRows(1);
        src.SetColKey(1, QStringLiteral("BarCode"));
        for (int i = 0; i < codes.size(); ++i) src.SetTextMatrix(1 + i, 1, codes[i]);
        src.Select(1, 1, src.Rows() - 1, 1);
        w.GridImpMtlByBarCode(&src);
        // The log path is cut to its file name, so this output does not depend on the directory;
        // the last value tells whether the log was opened through the shell.
        println(QStringLiteral("implog\t") + (w.mbImpLogWritten ? u'1' : u'0') + u'\t' +
                w.mstrImpLogPath.section(u'/', -1) + u'\t' +
                (ShellSeam::Log().contains(QStringLiteral("open ") + w.mstrImpLogPath) ? u'1' : u'0'));
    } else {
        return false;
    }
    return true;
}

void orderScanPrint(dlgOrder& w) {
    GridModel* d = w.grdDetail->grid();
    for (int r = d->FixedRows(); r < d->Rows(); ++r)
        for (int c = 0; c < d->Cols(); ++c)
            if (!d->ColKey(c).isEmpty() && !d->TextMatrix(r, c).isEmpty())
                println(QStringLiteral("detail\t") + QString::number(r - d->FixedRows() + 1) + u'\t' + d->ColKey(c) + u'\t' +
                        d->TextMatrix(r, c));
    println(QStringLiteral("box\t") + scanShown(w.txtBarCode->text()));
}
