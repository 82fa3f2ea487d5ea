#pragma once
// Grid helpers on goods lines: the batch edit of a voucher's lines.
class GridModel;

// One column of the selected goods lines set to one value (the input box asks for column and value), in
// the cells and the lines' records only; the voucher stores its lines when it is saved.
void GridBatchEditMtl(GridModel* grid, long gridType);

// The selected rows of an import grid copied into an opener's line grid: goodsMode not 0 builds goods
// lines from the catalogue ("CLCode" or "Code" column; unknown codes painted red and left, duplicates
// left when checkDup is set), else column by column with temporary IDs below tableName's lowest ID;
// insertMode below 1 appends, else inserts after the current row. Tells how many rows it took.
void GridCopySrcToDst(GridModel* srcGrid, GridModel* dstGrid, long goodsMode, const QString& tableName, long objID,
                      long insertMode, long checkDup);
