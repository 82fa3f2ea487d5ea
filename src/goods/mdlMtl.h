#pragma once
// Goods lines in grids: a line record written into a grid row and read back by column key, the row's
// computed columns, goods written to the catalogue or another goods table, and goods lists loaded into
// grids. Every goods-line grid shares one vocabulary of column keys; column 0 is the line number, a key
// counts only on a column above 0, and keys a grid lacks are passed over.
//
// Numbers are written in CStr's general form (up to 15 significant digits, "0" for zero) and read back
// as the cell's leading number (Val), whole numbers rounded halves to even.
#include <QString>

#include <memory>
#include <vector>

class GridModel;
class clsMtl;
class clsDbAdo;

// Colour of a line not stored as shown, and of the whole row of an edited line of a stored voucher.
inline constexpr quint32 kMtlUnsavedColor = 3859584;

// Writes the record into the existing row: the row keeps the record itself, column 0 the line number,
// every known key its member's text, then the state marks; with refresh, the computed columns follow
// (UpdateTailGridByRow). False when no record is given or a failure (logged) ended the writing.
bool UpdateMtlToGrid(GridModel* grid, const std::shared_ptr<clsMtl>& mtl, int row, bool refresh);
// Many lines at once: the records into the rows from firstRow on, the grid grown once where it is too
// short; every row as UpdateMtlToGrid writes it, the column list and the marks' ranges worked out once
// for the batch. A null record leaves its row alone. False when a record was null or not written.
bool UpdateMtlsToGrid(GridModel* grid, const std::vector<std::shared_ptr<clsMtl>>& lines, int firstRow, bool refresh);
// Fills the record from the row's cells (the row's own record is not consulted). OrderNo becomes the
// row index; the price setters run list price, deal price, discount; the Price cell goes into SalePrice.
void UpdateGridRowToMtl(GridModel* grid, int row, clsMtl& mtl);
// The row's own record; a row that holds none gets one filled from its cells.
std::shared_ptr<clsMtl> RowMtlOrFromCells(GridModel* grid, int row);
// One cell of such a row into the record as UpdateGridRowToMtl reads it; false for a key it does not read.
bool UpdateCellToMtl(clsMtl& mtl, const QString& key, const QString& text);
// Fills the record from a row of a goods list; Code, Name, Amount, XHType, Unit and ProductArea are
// read without asking whether the grid has them (a missing one is logged and ends the reading).
void UpdateGridRowToMtlEx(GridModel* grid, int row, clsMtl& mtl);
// Rewrites the row's computed columns from the record the row holds: unit split, prices, sums rounded
// to MoneyLen decimals, and the expiry date worked out from the batch number and the shelf life.
void UpdateTailGridByRow(GridModel* grid, int row);

// Stores the record in the goods catalogue (Pub_CJB), matched by code: a found row keeps its ID, a new
// one takes the next ID, which the record then carries. One transaction (the caller's when one is open).
void AddEditMtl(clsMtl& mtl);
// Stores the main goods columns of the record into the named goods table, matched by code; false after
// a logged failure.
bool AddEditRsMtl(clsMtl& mtl, const QString& table);
// Fills the list grid from the query on db, one stored line a row, under the progress bar; false when
// the query failed or gave no row (the grid keeps its fixed rows) or after a logged failure.
bool LoadMtlRsToGrid(GridModel* grid, clsDbAdo* db, const QString& sql);
