// Maintenance tools of the goods window: the current goods' stock rebuilt from its movements, its cost
// price recomputed, goods with the same code or name listed, and a price row taken as the default prices.
#include "catalogue/frmGoods.h"
#include "goods/GoodsStockTab.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Save.h"

// Hands the CKName of each data row in grdProp[0] to RecalcGoodsStock for the current goods.
// Without a CKName column the list stays empty, and the call is made all the same.
void frmGoods::ReCalcStock() {
    if (!curMtl_) return;
    ResumeNext([&] {
        GridModel* g = grdProp[0]->grid();
        const int cCK = g->ColIndex(QStringLiteral("CKName"));
        QStringList cks;
        for (int row = g->FixedRows(); row < g->Rows() && cCK >= 0; ++row) cks << g->TextMatrix(row, cCK);
        QString err;
        if (!RecalcGoodsStock(*curMtl_, cks, &err)) WriteErrLog(WhoOf(this), QStringLiteral("ReCalcStock"), QString(), err);
    });
    // Stands outside the lambda, so the grid is loaded again even when RecalcGoodsStock returned
    // false.
    LoadProp(0, curMtl_.get());
}

void frmGoods::ReCalcCostPrice() {
    if (!curMtl_) return;
    clsOrder order;
    order.Code = QStringLiteral("111");
    order.InOutType = 1;
    order.OperType = 2;
    // CalcMtlCostPrice logs its own failures.
    ResumeNext([&] { CalcMtlCostPrice(order, *curMtl_); });
}

// Lists the rows of viewName_ whose field value occurs more than once: codes A, A and B give the
// two A rows. field goes into the statement as text, so it has to be one of the two names checked
// here.
void frmGoods::FindDupRows(const QString& field) {
    // Only the two fields of the menu are compared.
    if (field != QLatin1String("Code") && field != QLatin1String("Name")) return;
    ResumeNext([&] {
        const QString sql = QStringLiteral("  select * from ") + viewName_ + QStringLiteral(" ") + QStringLiteral(" where ") + field +
                            QStringLiteral(" in ( select ") + field + QStringLiteral("  from ") + viewName_ +
                            QStringLiteral(" group by ") + field + QStringLiteral("   having(count(*))>1 )");
        LoadMtlRsToGrid(grid(), WindowDb(), sql);
    });
}

// Takes the selected row of the price grid for the selected goods. Both selections must be data
// rows, otherwise nothing happens.
void frmGoods::SetDftPrice() {
    GridModel* list = grid();
    GridModel* prices = grdProp[1]->grid();
    const int row = list->Row();
    if (row < list->FixedRows() || row >= list->Rows()) return;
    if (prices->Row() < prices->FixedRows() || prices->Row() >= prices->Rows()) return;
    ResumeNext([&] {
        std::shared_ptr<clsMtl> m = rowMtl(row, true);
        const int priceRow = prices->Row();
        m->CostPrice = Val(prices->TextMatrix(priceRow, prices->ColIndex(QStringLiteral("CostPrice"))));
        m->SalePrice = Val(prices->TextMatrix(priceRow, prices->ColIndex(QStringLiteral("SalePrice"))));
        QString err;
        // SetGoodsDefaultPrice can write other prices back into m, so the values read from the
        // grid are kept to tell afterwards which of them was replaced. Comparing the doubles
        // exactly works because both start as the same value.
        const double typed = m->CostPrice, typedSale = m->SalePrice;
        if (!SetGoodsDefaultPrice(*WindowDb(), goodsTable_, m->ID, m->CostPrice, m->SalePrice, &err)) {
            WriteErrLog(WhoOf(this), QStringLiteral("SetDftPrice"), QString(), err);
            MsgBox(err, vbExclamation);
            return;
        }
        QStringList kept;
        if (m->CostPrice != typed)
            kept << QStringLiteral("该商品已有库存或出入库记录，成本价由出入库记录计算，保留") + CStr(QVariant(m->CostPrice)) +
                        QStringLiteral("！");
        if (m->SalePrice != typedSale)
            kept << QStringLiteral("该价格行没有销售价，保留销售价") + CStr(QVariant(m->SalePrice)) + QStringLiteral("！");
        if (!kept.isEmpty()) MsgBox(kept.join(QStringLiteral("\r")), vbExclamation);
        // Comes last so that the list row shows the prices finally kept; a failed save returns
        // before it.
        UpdateMtlToGrid(list, m, row, false);
    });
}
