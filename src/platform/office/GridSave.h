// The grid saved as shown: hidden rows and columns left out, fixed rows and columns written, merged
// header cells merged, numbers of numeric columns as numbers.
#pragma once

#include <QString>

#include <functional>

class GridModel;

// rowHeights: every row as high as the grid's first data row (the export's own formatting, in the one write).
// progress: told the share done (0 to 100) as the rows go in and when the file is written.
bool SaveGridXlsx(const GridModel& grid, const QString& path, QString* error = nullptr, bool rowHeights = false,
                  const std::function<void(int)>& progress = {});
// UTF-8 with a byte-order mark (spreadsheet programs then read the Chinese texts right); fields quoted
// where they hold a comma, a quote or a line break.
bool SaveGridCsv(const GridModel& grid, const QString& path, QString* error = nullptr);
