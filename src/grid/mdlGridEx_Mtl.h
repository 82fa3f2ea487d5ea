#pragma once
// Grid helpers on goods lines: the batch edit of a voucher's lines.
#include <QString>

#include <functional>
#include <optional>

class GridModel;
class clsMtl;

// How an opener prices a goods line an import makes: the line from the catalogue and the price (with tax)
// the file gives it, if any. Empty: the file's price goes through the line's own price chain.
using ImportedLinePricer = std::function<void(clsMtl& line, std::optional<double> price)>;

// One column of the selected goods lines set to one value (the input box asks for column and value), in
// the cells and the lines' records only; the voucher stores its lines when it is saved. With apply, each
// row's value goes through it instead (the voucher window types it into the cell, with the cell's checks
// and line arithmetic).
void GridBatchEditMtl(GridModel* grid, long gridType,
                      const std::function<void(int row, int col, const QString& text)>& apply = {});

// The selected rows of an import grid copied into an opener's line grid: goodsMode not 0 builds goods
// lines from the catalogue ("CLCode" or "Code" column; unknown codes painted red and left, duplicates
// left when checkDup is set), else column by column with temporary IDs below tableName's lowest ID;
// insertMode below 1 appends, else inserts after the current row. Tells how many rows it took. Into a goods
// line grid a file without a goods code column brings nothing, its headings the grid does not take named;
// a row without a code is left, as a line without goods is.
void GridCopySrcToDst(GridModel* srcGrid, GridModel* dstGrid, long goodsMode, const QString& tableName, long objID,
                      long insertMode, long checkDup, const ImportedLinePricer& pricer = {});
