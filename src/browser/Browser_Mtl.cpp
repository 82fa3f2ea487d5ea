// Goods picked in the goods catalogue for the browser's current property tab become its lines.
#include "browser/Browser.h"
#include "goods/GoodsWindow.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "input/clsProp.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/Err.h"
#include "util/ResumeNext.h"

void Browser::InsertMtl(clsMtl* tMtl, bool) {
    if (!tMtl) return;
    std::shared_ptr<clsMtl> m = tMtl->Clone();
    GridModel* g = grdProp->grid();
    int row = -1;
    bool stop = false;
    // A missing column or field (381) skips its step; any other failure is logged and ends the insert.
    auto step = [&](auto&& body) {
        if (stop) return;
        try {
            body();
        } catch (const VbError& e) {
            if (e.Number == 381) return;
            WriteErrLog(WhoOf(this), QStringLiteral("InsertMtl"), QString(), e.Description);
            Err::Clear();
            stop = true;
        }
    };
    step([&] { m->SetOriginPrice(m->SalePrice); });
    step([&] {
        const int col = g->ColIndex(QStringLiteral("CLCode"));
        if (col >= 0 && g->FindRow(m->Code, g->FixedRows(), col, true, true) >= 0) stop = true;
    });
    // A line needs a master record and a tab with a table to store it in.
    step([&] {
        if (mlngCurID <= 0 || !mcurProp || mcurProp->TableName.isEmpty()) stop = true;
    });
    step([&] { row = int(GridInsertRow(g, true)); });
    step([&] {
        if (!AddEditRsMtl(*m, mcurProp->TableName)) Err::Raise(-1, QStringLiteral("AddEditRsMtl"));
    });
    step([&] { UpdateMtlToGrid(g, m, row, true); });
}

void Browser::ShowMtlPicker() {
    ResumeNext([&] {
        // Pick mode on the current line's goods, modeless; double clicks come back through InsertMtl.
        GoodsWindowCall call;
        call.Type = 1;
        call.Parent = this;
        call.Owner = this;
        GridModel* g = grdProp->grid();
        const int row = g->Row();
        if (row >= g->FixedRows() && row < g->Rows()) call.Mtl = GetRowMtl(*g, row);
        if (!OpenGoodsWindow(call)) ShowNotBuilt(QStringLiteral("商品目录"));
    });
}
