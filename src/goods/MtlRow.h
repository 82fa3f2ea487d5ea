#pragma once
// A goods line grid keeps each line's record as its row's data. The record is shared: a row copied into
// another holds the same record, and a removed or overwritten row never frees the record another row
// still holds.
#include <memory>

class GridModel;
class clsMtl;

void SetRowMtl(GridModel& grid, int row, std::shared_ptr<clsMtl> mtl);
// The row's record; null when the row holds none (or no such row).
std::shared_ptr<clsMtl> GetRowMtl(const GridModel& grid, int row);
