// goods: the property tabs' actions (tabs, their grids, the BOM chooser and toolbars) and their state.
#include "Probe.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

#include "catalogue/frmGoods.h"
#include "grid/GridSeams.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/vb.h"

namespace {

GridModel* propGrid(frmGoods& w) {
    const int tab = w.PropTab();
    return tab >= 0 && tab < 3 ? w.grdProp[tab]->grid() : nullptr;
}

} // namespace

bool probeGoodsButton(const QList<QAction*>& actions, const QString& key);

bool goodsPropsAction(frmGoods& w, const QString& name, const QString& value) {
    GridModel* g = propGrid(w);
    const auto dataRow = [g](const QString& n) { return g->FixedRows() + int(Val(n)) - 1; };
    if (name == QLatin1String("tab")) {
        const int old = w.PropTab(), tab = int(Val(value));
        w.TabProp->setCurrentIndex(tab);
        // A hidden tab is not made current by the tab control: the switch runs as a user's would.
        if (w.PropTab() != tab) w.TabProp_Switch(old, tab);
    } else if (name == QLatin1String("prow")) {
        if (g) g->SetRow(dataRow(value));
    } else if (name == QLatin1String("pselect")) {
        if (!g) return true;
        g->SetSelectionMode(gselListBox);
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, false);
        for (const QString& n : value.split(QLatin1Char(','))) g->SetIsSelected(dataRow(n), true);
    } else if (name == QLatin1String("pcell")) {
        // An edit as a user makes it: the start of the edit, the text typed (a date chosen), its check.
        if (!g) return true;
        const int row = dataRow(value.section(QLatin1Char(','), 0, 0));
        const int col = g->ColIndex(value.section(QLatin1Char(','), 1, 1));
        const QString text = value.section(QLatin1Char(','), 2);
        if (row < g->FixedRows() || row >= g->Rows() || col < 0) return true;
        g->SetRow(row);
        g->SetCol(col);
        bool cancel = false;
        w.grdProp_BeforeEdit(w.PropTab(), row, col, cancel);
        QDateEdit* picker = w.dtPick[w.PropTab()];
        if (cancel) {
            if (!picker->isHidden()) picker->setDate(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
            picker->hide();
            return true;
        }
        g->SetEditText(text);
        w.grdProp_ValidateEdit(w.PropTab(), row, col, cancel);
        if (!cancel) g->SetTextMatrix(row, col, g->EditText());
    } else if (name == QLatin1String("ppick")) {
        GridModel* bom = w.grdProp[2]->grid();
        const int row = bom->FixedRows() + int(Val(value.section(QLatin1Char(','), 0, 0))) - 1;
        const QString result = value.section(QLatin1Char(','), 1);
        const auto keep = GridSeams::PopEditor;
        GridSeams::PopEditor = [result](GridModel*, const QString&, const QString&, QString& text, long) {
            text = result;
            return true;
        };
        w.Grid_BeforeMouseDown(row, bom->ColIndex(QStringLiteral("Code")), true);
        GridSeams::PopEditor = keep;
    } else if (name == QLatin1String("bom")) {
        if (!probeGoodsButton(w.tbrProp->actions(), value)) w.tbrProp_ButtonClick(value);
    } else if (name == QLatin1String("pic")) {
        w.tbrPropEx_ButtonClick(value);
    } else {
        return false;
    }
    return true;
}

void goodsPropsState(frmGoods& w) {
    GridModel* g = propGrid(w);
    if (!g) return;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        for (int c = 1; c < g->Cols(); ++c) {
            const QString key = g->ColKey(c), text = g->TextMatrix(r, c);
            if (!key.isEmpty() && !text.isEmpty())
                println(QStringLiteral("prop\t") + QString::number(r - g->FixedRows() + 1) + u'\t' + key + u'\t' + text);
        }
    if (w.PropTab() != 2) return;
    QAction* audit = w.tbrProp->findChild<QAction*>(QStringLiteral("Audit"));
    println(QStringLiteral("bomstate\t") + w.lblFlag->text() + u'\t' + (audit ? audit->text() : QString()) + u'\t' +
            w.txtBillMan->text() + u'\t' + w.txtBillDate->text() + u'\t' + w.txtAuthMan->text() + u'\t' +
            w.txtAuthDate->text() + u'\t' + (w.grdProp[2]->isEnabled() ? QStringLiteral("1") : QStringLiteral("0")));
}
