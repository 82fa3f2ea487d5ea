#pragma once
// Goods price files (.mtl): copies of the goods-file template Data/wqMtl.mtl whose table Pub_CJPrice
// holds voucher lines with their prices, written and read by the goods line record's column names.
class GridModel;

// mode 1 imports (lines of the same goods code and unit take the file's cost, sale, deal price and price
// with tax; the first row of a key counts), any other exports the grid's lines. An export writes all
// its rows or, after a failure, leaves the file's rows as they were. A cancelled dialog ends it without a
// word; other failures are logged ("mdlMtl") and show nothing.
void ImpExpMtlPriceFile(GridModel* grid, long mode);
// Called after a line's pieces or rate type were edited; nothing to do.
void UpdateGridRowJS(GridModel* grid, long row);
