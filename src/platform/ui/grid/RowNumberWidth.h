#pragma once
// The row-number column (0) of a grid widened so that a line number of that size shows whole.
#include <QString>

#include "platform/ui/grid/GridModel.h"

// One digit-width per digit and one for the margins, as a freshly loaded grid is fitted; never narrows the
// column, and leaves one hidden at width 0 so.
inline void GridFitRowNumber(GridModel* grid, qint64 number) {
    if (!grid || grid->Cols() < 1) return;
    const int width = grid->ColWidth(0);
    const int needed = 125 * int(QString::number(number).size()) + 125;
    if (width > 0 && width < needed) grid->SetColWidth(0, needed);
}
