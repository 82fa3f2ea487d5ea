#pragma once
// A goods voucher's line grid as the voucher window holds it (code, name, quantity, price), for tests that
// save a voucher through the store without the window.
#include <QList>

#include <memory>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "util/vb.h"

struct GoodsLine {
    const char* code;
    double amount;
    double price;
};

// Fills g with one new line per entry and adds each line's money to the voucher's total.
inline void FillGoodsLineGrid(GridModel& g, clsOrder& o, const QList<GoodsLine>& lines) {
    g.SetCols(5);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    int col = 1;
    for (const char* key : {"CLCode", "CLName", "Amount", "Price"}) g.SetColKey(col++, QString::fromLatin1(key));
    for (const GoodsLine& l : lines) {
        auto m = std::make_shared<clsMtl>();
        m->Code = QString::fromUtf8(l.code);
        m->Name = m->Code;
        m->SetAmount(l.amount);
        m->UpdatePrice(l.price);
        m->ID = -1;
        o.TotalPrice += Round(m->SumP(), 2);
        g.SetRows(g.Rows() + 1);
        UpdateMtlToGrid(&g, m, g.Rows() - 1, false);
    }
}
