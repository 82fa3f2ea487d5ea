// The bill window's chooser buttons and group list: units and goods moved between the list beside the
// lines and the lines, and the checkout's group list choosing whose lines show.
#include <QPushButton>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "hotel/mdlHotel.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"

// Wires the two chooser buttons and the left grid's signals to their handlers. A double-click in
// the left grid takes the same path as button 0, and cmdSelect_Click then decides by mlngMsgID
// what is moved and in which direction. Moving to another row instead sets mlngObjID and refreshes
// the page grid for that row's bill. The buttons and the left grid must exist before this runs,
// and it should run once per window, since a second call would connect every handler twice.
void dlgOrder::hotelConnectPick() {
    for (int i = 0; i < 2; ++i)
        connect(cmdSelect[i], &QPushButton::clicked, this, [this, i] { cmdSelect_Click(i); });
    GridModel* left = grdLeft->grid();
    connect(left, &GridModel::DblClick, this, [this] { grdLeft_DblClick(); });
    connect(left, &GridModel::AfterRowColChange, this,
            [this](int oldRow, int, int newRow, int) { grdLeft_AfterRowColChange(oldRow, newRow); });
}

void dlgOrder::cmdSelect_Click(int index) {
    GridModel* left = grdLeft->grid();
    GridModel* page = grdPage->grid();
    // Every step passes over its own failure.
    switch (mlngMsgID) {
    case 1162:
    case 1163:
        if (index == 0) {
            ResumeNext([&] { treeNavigate_DblClick(); });
            break;
        }
        // The units came from the tree, not from the list: each selected line goes, and a list row it
        // came from shows again.
        ResumeNext([&] {
            const QList<int> rows = page->SelectedRowList();
            // Goes from the end of the list: with rows 2 and 5 selected, removing 2 first would
            // turn 5 into 4 and the wrong row would go.
            for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
                const QVariant from = page->CellData(*it, 1);
                // Column 1 holds the source row's number in the left grid; an empty or
                // out-of-range value, or a header row, unhides nothing, but the line is still
                // removed.
                if (from.isValid() && from.toInt() >= left->FixedRows() && from.toInt() < left->Rows())
                    left->SetRowHidden(from.toInt(), false);
                page->RemoveItem(*it);
            }
        });
        break;
    case 1164:
        if (index == 0) {
            ResumeNext([&] { treeNavigate_DblClick(); });
            break;
        }
        // Wrapped row by row, so one that fails does not keep the later ones from being inserted.
        for (const int r : left->SelectedRowsInOrder())
            ResumeNext([&] {
                auto m = std::make_shared<clsMtl>();
                UpdateGridRowToMtlEx(left, r, *m);
                InsertMtl(m.get(), true);
            });
        break;
    case 1167:
        if (index == 0) ResumeNext([&] { GridSelSrcToDst(left, page, true, false); });
        else ResumeNext([&] { GridSelSrcToDst(page, left, true, true); });
        break;
    // Differs from 1167 only in the flags of the forward move.
    case 1168:
        if (index == 0) ResumeNext([&] { GridSelSrcToDst(left, page, false, true); });
        else ResumeNext([&] { GridSelSrcToDst(page, left, true, true); });
        break;
    default:
        break;
    }
}

void dlgOrder::grdLeft_DblClick() {
    TrapVoid(WhoOf(this), "grdLeft_DblClick", [&] { cmdSelect_Click(0); });
}

void dlgOrder::grdLeft_AfterRowColChange(int oldRow, int newRow) {
    TrapVoid(WhoOf(this), "grdLeft_AfterRowColChange", [&] {
        GridModel* left = grdLeft->grid();
        // A move within the same row, or onto a header, changes nothing.
        if (oldRow == newRow || newRow < left->FixedRows() || mlngGridLeft != 1) return;
        const int idCol = left->ColIndex(QStringLiteral("ID"));
        const int billCol = left->ColIndex(QStringLiteral("BillCode"));
        if (idCol >= 0) mlngObjID = long(Val(left->TextMatrix(newRow, idCol)));
        // A row with children, or a grid without the column, passes an empty bill code.
        const QString bill = billCol < 0 || left->ChildCount(newRow) > 0 ? QString() : left->TextMatrix(newRow, billCol);
        UpdateGridShow(grdPage->grid(), bill);
    });
}
