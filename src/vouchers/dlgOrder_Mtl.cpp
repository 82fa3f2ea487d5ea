// Goods handed to the voucher window become lines: InsertMtl prices a picked or typed goods item as a new
// line, ReplaceMtl puts it into the current line, SetMtl makes it the header goods.
#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Bom.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Find.h"
#include "goods/mdlMtl_Stock.h"
#include "grid/mdlGridEx.h"
#include "hotel/clsHotel.h"
#include "input/ControlItem.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/OrderLineCmds.h"
#include "vouchers/dlgOrder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

void orderSetItem(ControlItems* items, const char* field, const QString& text) {
    if (!items) return;
    if (ControlItem* item = items->GetItem(QString::fromLatin1(field))) item->SetText(text);
}

} // namespace

void dlgOrder::InsertMtl(clsMtl* tMtl, bool bAddRow) {
    if (!tMtl) return;
    GridModel* g = grdPage->grid();
    std::shared_ptr<clsMtl> m = tMtl->Clone();
    int row = -1;
    bool duplicate = false;
    RunOrderSteps(
        WhoOf(this), "InsertMtl", false, [&] { m->ID = -1; },
        [&] {
            const QString customer = mcOrder ? mcOrder->Customer : QString();
            PriceMtlBySide(*m, mlngBusinessType, customer);
        },
        [&] {
            if (bAddRow) return;
            // A picker hands a goods item once: a code already in the lines adds nothing.
            const int c = g->ColIndex(QStringLiteral("CLCode"));
            if (c >= 0 && g->FindRow(m->Code, 0, c, true, true) >= 0) duplicate = true;
        },
        [&] {
            if (duplicate) return;
            row = int(GridInsertRow(g, bAddRow));
        },
        [&] {
            if (row < 0) return;
            if (!mbHotel) return HeaderToNewLine(*m);
            m->AgioFlag = GetMtlAgioFlag(m->Code);
            double d = 1;
            if (mcHotel) {
                d = mcHotel->Agio != 0 ? mcHotel->Agio : 1;
                if (m->IsRoom == 1) m->AgioFlag = 1;
            }
            m->SetAgio(m->AgioFlag == 1 ? d : 1);
        },
        [&] {
            if (row < 0) return;
            UpdateMtlToGrid(g, m, row, true);
            // A line added by any road (picker, scan, manual frame) is work the close question keeps.
            mbChanged = true;
        },
        [&] {
            if (row < 0 || (mlngOrderType != 56 && mlngOrderType != 54)) return;
            // On a surplus the quantity handed in is what was counted; a count starts from the book.
            // The book is the warehouse's stock on the voucher's day.
            m->PDAmount = mlngOrderType == 56 ? m->Amount() : 0;
            UpdateCKKC(g, CountWarehouse(), *m, row, txtCode->text(), dtpDate->date());
        },
        [&] {
            if (row >= 0) UpdateTailGridByRow(g, row);
        },
        [&] {
            // A line put between others moves the numbers of those after it.
            if (row >= 0 && row < g->Rows() - 1) GridRefreshRowNo(g);
        });
}

QString dlgOrder::CountWarehouse() const {
    if (mCtrlItems)
        if (ControlItem* item = mCtrlItems->GetItem(QStringLiteral("InCK"))) return item->Text();
    return QString();
}

void dlgOrder::CountLineBook(GridModel* g, clsMtl& m, int row) {
    if (mlngOrderType != 54 && mlngOrderType != 56) return;
    m.PDAmount = 0;
    UpdateCKKC(g, CountWarehouse(), m, row, txtCode->text(), dtpDate->date());
}

void dlgOrder::CountLineBooks() {
    if (mlngOrderType != 54 && mlngOrderType != 56) return;
    GridModel* g = grdPage->grid();
    for (int row = g->FixedRows(); row < g->Rows(); ++row) {
        std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
        if (!m || m->Code.isEmpty()) continue;
        // A count left at the old book follows the new one; a count typed stays what was counted.
        if (m->PDAmount == m->QMAmount) m->PDAmount = 0;
        UpdateCKKC(g, CountWarehouse(), *m, row, txtCode->text(), dtpDate->date());
        UpdateTailGridByRow(g, row);
    }
    ResumeNext([&] { CalcOrderMtlPrice(); });
    ResumeNext([&] { GridSumToFooter(g, grdSum->grid()); });
}

void dlgOrder::ReplaceMtl(clsMtl* tMtl) {
    if (!tMtl) return;
    GridModel* g = grdPage->grid();
    std::shared_ptr<clsMtl> m = tMtl->Clone();
    m->ID = tMtl->ID;
    if (g->Row() < g->FixedRows()) {
        MsgBox(QStringLiteral("没有可供替换的行！"), vbExclamation);
        return;
    }
    RunOrderSteps(
        WhoOf(this), "ReplaceMtl", false,
        [&] { m->SetOriginPrice(mlngInOutType == 1 ? m->CostPrice : m->SalePrice); },
        [&] { UpdateMtlToGrid(g, m, g->Row(), false); });
}

void dlgOrder::SetMtl(clsMtl* tMtl) {
    if (!tMtl) return;
    if (mlngBrowMark == 1) {
        ResumeNext([&] { txtCLCode->setText(tMtl->Code); });
        ResumeNext([&] { txtCLName->setText(tMtl->Name); });
        ResumeNext([&] { cmbUnit->setCurrentText(tMtl->Unit); });
        mlngBrowMark = 0;
        return;
    }
    ControlItems* items = mCtrlItems.get();
    ResumeNext([&] {
        if (items && items->GetItem(QStringLiteral("CLCode"))) {
            orderSetItem(items, "CLCode", tMtl->Code);
        } else {
            orderSetItem(items, "Custom10", tMtl->Code);
            if (tMtl->Amount() == 0) tMtl->SetAmount(1);
            orderSetItem(items, "Custom9", CStr(QVariant(tMtl->Amount())));
            orderSetItem(items, "Custom8", tMtl->Name);
        }
        orderSetItem(items, "CLName", tMtl->Name);
        orderSetItem(items, "Unit", tMtl->Unit);
        orderSetItem(items, "XHType", tMtl->XHType);
        orderSetItem(items, "JGAmount", CStr(QVariant(tMtl->Amount())));
        orderSetItem(items, "Amount", CStr(QVariant(tMtl->Amount())));
    });
    tMtl->SetAmount(1);
    mcMtl = tMtl->Clone();
    if (mlngGridTypeC == 0) return;
    // A goods without components in SC_BOM leaves the lines as they are.
    ResumeNext([&] { GetBomMtlList(grdPage->grid(), *tMtl); });
    ResumeNext([&] { CalcOrderMtlPrice(); });
}
