// probe actions of the voucher finder's settlement lists: a cell edited as a user edits it.
#include "Probe.h"

#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/vb.h"
#include "vouchers/dlgFindOrder.h"

// edit=ROW,KEY,TEXT: before-edit, the text, validate and after-edit; a refused edit prints
// refused<TAB>ROW<TAB>KEY and leaves the cell as it was.
bool findOrderSettleAction(dlgFindOrder& f, const QString& name, const QString& value) {
    if (name != QLatin1String("edit")) return false;
    GridModel* g = f.grdPage->grid();
    const QString rowText = value.section(u',', 0, 0), key = value.section(u',', 1, 1), text = value.section(u',', 2);
    const int row = g->FixedRows() + int(Val(rowText)) - 1, col = g->ColIndex(key);
    if (col < 0 || row < g->FixedRows() || row >= g->Rows()) {
        println(QStringLiteral("nocell\t") + rowText + u'\t' + key);
        return true;
    }
    g->MoveTo(row, col);
    if (!g->EditCell() || !g->CommitEdit(text)) {
        if (g->IsEditing()) g->CancelEdit();
        println(QStringLiteral("refused\t") + rowText + u'\t' + key);
    }
    return true;
}
