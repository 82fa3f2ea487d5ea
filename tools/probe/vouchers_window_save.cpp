// probe `order` actions of a user entering a voucher: fields and the date typed, goods lines picked and
// typed, toolbar buttons clicked, unsaved changes dropped.
#include "vouchers_window_save.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QToolBar>

#include "Probe.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "util/vb.h"

// Carries out the steps of a user filling in a voucher and working its toolbars, on an order
// window that is already open. An action text is first recognised by name, then arrives here split
// into name and value. Field and date values go into the controls and mark the voucher as changed;
// goods lines pass through InsertMtl and the grid's own cell editing; buttons reach the window's
// click handler. A refused value or button is printed and still counts as handled, so false means
// an unknown name.
void ProbeOrderList::LoadOrderToGridByRow(std::shared_ptr<clsOrder>& cOrder, long iMsgID) {
    println(QStringLiteral("call\tLoadOrderToGridByRow\t") + (cOrder ? cOrder->Code : QString()) + u'\t' +
            QString::number(iMsgID));
}

bool orderSaveIsAction(const QString& a) {
    static const QStringList names{QStringLiteral("field"), QStringLiteral("date"), QStringLiteral("line"),
                                   QStringLiteral("button"), QStringLiteral("barrier")};
    // "discard" stands alone, without an equal sign; the other names need one.
    return a == QLatin1String("discard") || (a.contains(u'=') && names.contains(a.section(u'=', 0, 0)));
}

namespace {

// Typed into a line's cell as a user types it; false when the cell refuses.
bool osTypeCell(GridModel* g, int row, const QString& key, const QString& text) {
    const int col = g->ColIndex(key);
    // The tests run in order: an unknown column stops before the current cell is moved, and
    // editing starts only after the move has succeeded.
    if (col < 0 || !g->MoveTo(row, col) || !g->EditCell()) return false;
    if (g->CommitEdit(text)) return true;
    // Drops the refused text, so that no edit is left pending in the cell.
    g->CancelEdit();
    return false;
}

} // namespace

bool orderSaveAction(dlgOrder& w, const QString& name, const QString& value) {
    if (name == QLatin1String("barrier")) {
        // Two programs on one voucher meet here: each leaves its mark and goes on once N marks stand.
        const QString dir = value.section(u',', 0, 0);
        const int n = value.section(u',', 1).toInt();
        // The process id keeps the marks of two programs apart. The directory must exist already,
        // as nothing here creates it.
        QFile mark(dir + QStringLiteral("/") + QString::number(QCoreApplication::applicationPid()));
        mark.open(QIODevice::WriteOnly);
        mark.close();
        // The wait looks again every 20 ms and gives up after 60 seconds; the action returns true
        // either way.
        QElapsedTimer waited;
        waited.start();
        while (QDir(dir).entryList(QDir::Files).size() < n && waited.elapsed() < 60000) QThread::msleep(20);
        return true;
    }
    if (name == QLatin1String("discard")) {
        // Clears the flag only; the values entered stay in the window.
        w.mbChanged = false;
        return true;
    }
    if (name == QLatin1String("field")) {
        const QString key = value.section(u'=', 0, 0), text = value.section(u'=', 1);
        ControlItem* item = w.mCtrlItems ? w.mCtrlItems->GetItem(key) : nullptr;
        if (!item) {
            println(QStringLiteral("nofield\t") + key);
            return true;
        }
        // A list without free typing takes just an entry it already has; other controls get the
        // text as it is.
        if (auto* cmb = qobject_cast<QComboBox*>(item->mCtrl.data()); cmb && !cmb->isEditable()) {
            const int i = cmb->findText(text);
            if (i < 0) println(QStringLiteral("noentry\t") + key + u'\t' + text);
            else cmb->setCurrentIndex(i);
        } else {
            item->SetText(text);
        }
        w.mbChanged = true;
        return true;
    }
    if (name == QLatin1String("date")) {
        // A text in another form gives an invalid date, which setDate ignores.
        w.dtpDate->setDate(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")));
        w.mbChanged = true;
        return true;
    }
    if (name == QLatin1String("line")) {
        const QStringList parts = value.split(u',');
        std::shared_ptr<clsMtl> m = GetMtlByFieldEx(parts.value(0), QStringLiteral("v_Pub_CJB"), QStringLiteral("Code"));
        m->SetOriginPrice(m->SalePrice);
        w.InsertMtl(m.get(), false);
        GridModel* g = w.grdPage->grid();
        // Searched from the bottom, so when the same goods stand on several lines the lowest one
        // is typed into.
        int row = -1;
        for (int r = g->Rows() - 1; r >= g->FixedRows() && row < 0; --r)
            if (std::shared_ptr<clsMtl> line = GetRowMtl(*g, r); line && line->Code == parts.value(0)) row = r;
        const QString n = QString::number(row - g->FixedRows() + 1);
        // Amount is typed before Price, and the chain stops at the first refusal: a refused amount
        // leaves the price untouched.
        if (row < 0) println(QStringLiteral("refused\tline\t") + parts.value(0));
        else if (parts.size() > 1 && !osTypeCell(g, row, QStringLiteral("Amount"), parts[1]))
            println(QStringLiteral("refused\t") + n + QStringLiteral("\tAmount"));
        else if (parts.size() > 2 && !osTypeCell(g, row, QStringLiteral("Price"), parts[2]))
            println(QStringLiteral("refused\t") + n + QStringLiteral("\tPrice"));
        return true;
    }
    if (name == QLatin1String("button")) {
        // A key on two bars ("PrintPreview") is pressed where it is shown.
        for (int bar = 0; bar < 3; ++bar) {
            QAction* a = w.Button(bar, value);
            if (!a || !a->isVisible() || !a->isEnabled() || w.tbrTop[bar]->isHidden()) continue;
            w.tbrTop_ButtonClick(bar, a->objectName());
            return true;
        }
        println(QStringLiteral("refused\t") + value);
        return true;
    }
    return false;
}
