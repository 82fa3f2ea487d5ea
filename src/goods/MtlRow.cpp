/*
 * Stores a line's shared record in the grid row's data as a QVariant and hands it back when the
 * stored type matches exactly; a null record clears the data.
 */
#include "goods/MtlRow.h"

#include <QVariant>

#include "goods/clsMtl.h"
#include "platform/ui/grid/GridModel.h"

void SetRowMtl(GridModel& grid, int row, std::shared_ptr<clsMtl> mtl) {
    grid.SetRowData(row, mtl ? QVariant::fromValue(std::move(mtl)) : QVariant());
}

std::shared_ptr<clsMtl> GetRowMtl(const GridModel& grid, int row) {
    if (row < 0 || row >= grid.Rows()) return nullptr;
    const QVariant v = grid.RowData(row);
    return v.metaType() == QMetaType::fromType<std::shared_ptr<clsMtl>>() ? v.value<std::shared_ptr<clsMtl>>() : nullptr;
}
