/*
 * Puts a voucher window into the state of a new, unsaved receipt by setting its header fields and
 * then building one goods object per grid row.
 */
#include "support/ReceiptEntry.h"

#include <QComboBox>

#include <memory>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "vouchers/dlgOrder.h"

void EnterNewReceipt(dlgOrder& w, int n, const std::function<QString(int)>& code) {
    w.mbChanged = false;
    w.ProcOrder(2, false);
    if (ControlItem* v = w.mCtrlItems->GetItem(QStringLiteral("Vender"))) v->SetText(QStringLiteral("供方"));
    if (ControlItem* ck = w.mCtrlItems->GetItem(QStringLiteral("InCK"))) {
        auto* cmb = qobject_cast<QComboBox*>(ck->mCtrl.data());
        // The list entry is selected when W1 is among the choices; otherwise, or without a combo
        // box, the text is set through the control item.
        if (cmb && cmb->findText(QStringLiteral("W1")) >= 0) cmb->setCurrentIndex(cmb->findText(QStringLiteral("W1")));
        else ck->SetText(QStringLiteral("W1"));
    }
    GridModel* g = w.grdPage->grid();
    g->SetRows(g->FixedRows() + n);
    for (int i = 0; i < n; ++i) {
        auto m = std::make_shared<clsMtl>();
        m->Code = code(i);
        m->Name = QStringLiteral("商品%1").arg(i);
        m->Unit = QStringLiteral("个");
        m->SetAmount(1 + i % 10);
        m->UpdatePrice(6.5 + i % 20);
        m->ID = -1;
        UpdateMtlToGrid(g, m, g->FixedRows() + i, false);
        // The row is given the same object its cells were filled from; SaveEdit later fetches it
        // back with GetRowMtl.
        SetRowMtl(*g, g->FixedRows() + i, m);
    }
    MsgBoxSeam::ClearLog();
}
