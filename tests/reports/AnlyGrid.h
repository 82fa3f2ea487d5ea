#pragma once
// A bare result grid for the analysis builders: one header row and a column per key, and the cell texts
// of one key below the header.
#include <QStringList>

#include "platform/ui/grid/GridModel.h"

inline void AnlyGridLayout(GridModel& grid, const QStringList& keys, const QStringList& numeric = {}) {
    grid.SetCols(int(keys.size()) + 1);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    for (int i = 0; i < keys.size(); ++i) {
        grid.SetColKey(i + 1, keys[i]);
        grid.SetColDataType(i + 1, numeric.contains(keys[i]) ? gdtNumber : gdtText);
    }
}

inline QStringList AnlyGridColumn(const GridModel& grid, const QString& key) {
    QStringList list;
    const int c = grid.ColIndex(key);
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) list << (c >= 0 ? grid.TextMatrix(r, c) : QString());
    return list;
}
