#pragma once
// The grid layer: the layout cache by grid type, setting grids up from it, loading recordsets into
// grids with paging, subtotals and totals, footer grids, row insertion, outline trees, row order and
// moves, rows added to and deleted from tables, selection and sums.
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

#include "grid/clsGridDisp.h"
#include "platform/db/Recordset.h"
#include "platform/ui/grid/GridModel.h"

class clsDbAdo;
class QLabel;

// ---- layout cache ----
// "K" followed by the grid type in decimal ("K101").
QString GridDispKey(long gridType);
QHash<QString, std::shared_ptr<clsGridDisp>>& GridDispDict();
// The cached layout of a grid type, or none.
std::shared_ptr<clsGridDisp> GetGridDisp(long gridType);

void InitGridDispFromDB();
void InitGridByType(GridModel* grid, long gridType, bool caption = true, long msgId = 0);
void SaveGridColWidth(GridModel* grid, long gridType, long unused = 0);
void ReloadGridDisp(GridModel* grid, long gridType, long msgId = 0);
void HideCostCols(GridModel* grid, const QString& key);
void HideCryptCols(GridModel* grid, long gridType, long msgId);
QString GetGridOrderBy(long gridType, bool useDefault, const QString& alias = QString());

// ---- loading ----
void LoadGridBySQL(GridModel* grid, clsDbAdo* db, const QString& sql, bool clear = true, long level = 0,
                   bool node = true);
void LoadGridByRs(GridModel* grid, Recordset* rs, bool clear = true, long level = 0, bool node = false,
                  long insertMode = 0, long page = 0, long pageSize = 0);
void LoadGridByRsEx(GridModel* grid, Recordset* rs, bool clear = true);
// Writes the page count and the caption "当前页[2]共[3]页：共[45]条记录"; gives the caption.
QString ShowPageInfo(Recordset* rs, long pageSize, long& pageCount, long curPage, QLabel* label = nullptr);
void GridFitRowNoWidth(GridModel* grid);

// ---- sums ----
// True after a completed load, false after a logged failure, none when nothing was loaded.
std::optional<bool> LoadGridByRsSum(GridModel* grid, Recordset* rs, bool group, bool total, bool clear = true,
                                    long mergeMode = 0, long page = 1, long pageSize = 0);
void GridAddSumRow(GridModel* grid, Recordset* rs, bool subtotalOnly);
void GridAddSumRowEx(GridModel* grid, bool subtotalOnly, bool newRow);
void GridRefreshSumRow(GridModel* grid);
void GridSumToFooter(GridModel* list, GridModel* footer);

// ---- rows ----
long GridInsertRow(GridModel* grid, bool after);

// ---- outline grids ----
// A node is a row index; -1 for none (the top level). Each record loaded by LoadGridIndex gets a hidden
// first child telling what expanding it loads: row data -2 the next level, -1 the group's members.
void LoadGridIndex(GridModel* grid, clsDbAdo* db, const QString& tableName, int node = -1);
void LoadGridChild(GridModel* grid, clsDbAdo* db, const QString& tableName, int node, const QString& parentField,
                   const QString& extraWhere = QString());
void LoadGridIndexEx(GridModel* grid, clsDbAdo* db, const QString& topSql, const QString& childSql,
                     const QString& parentField, const QString& keyField, bool quoteKey);
void GridDelNoChild(GridModel* grid);
// relation: gnodeFirstChild, gnodeLastChild, gnodeNextSibling …; nodeRow 0 means the current row.
long GridAddNode(GridModel* grid, int relation, long nodeRow = 0);

// ---- row refresh, order and moves ----
void RefreshGridRowByRs(GridModel* grid, Recordset* rs, int row);
// True when done; none when the grid has no data rows or on failure.
std::optional<bool> UpdateOrderByField(GridModel* grid, const QString& tableName, const QString& orderField);
// The toolbar keys "top", "up", "down", "bottom" as move types 4, 2, 3, 5; 0 for any other key.
int ProcGridMoveType(const QString& key);
// moveType: 2 up, 3 down, 4 top, 5 bottom.
void ProcGridMove(GridModel* grid, int moveType, bool writeToDb, clsDbAdo* db, const QString& tableName);
// firstRow and lastRow 0 mean the first data row and the last row; both come back filled in, and an empty
// tableName comes back as the one the grid keeps. The updates run in one transaction of their own.
void RefreshOrderNo(GridModel* grid, long& firstRow, long& lastRow, bool writeToDb, clsDbAdo* db,
                    QString& tableName);
// direction: "first"/"top", "pre"/"up", "next"/"down", "last"/"bottom".
bool GridGotoPos(GridModel* grid, const QString& direction, clsDbAdo* db, const QString& tableName);
std::optional<bool> GridGotoPosEx(GridModel* grid, const QString& direction);
void GridRefreshRowNo(GridModel* grid);

// ---- grid rows to and from tables ----
// Stores a new record (new ID, OrderNo = nodeRow + 1, fieldName = fieldValue) and shows it; the new
// row, or 0 with nothing added when the record could not be stored.
long GridAddToDB(GridModel* grid, int relation, clsDbAdo* db, const QString& tableName, const QString& fieldName,
                 const QVariant& fieldValue, long nodeRow = 0);
bool GridDelSelRows(GridModel* grid, const QString& caption = QString(), long listCol = 0);
void GridSelChildRows(GridModel* grid, bool selected);
void SelChildRows(GridModel* grid, int row, bool selected);
// Deletes the selected rows' records in one transaction: a failure changes neither the table nor the grid.
void GridDelFromDB(GridModel* grid, clsDbAdo* db, const QString& tableName, bool allowSys, bool refreshTotal,
                   long gridType);
void GridDelFromDBEx(GridModel* grid, clsDbAdo* db, const QString& tableName, const QString& detailTable,
                     bool allowSys);
// caption: in, the heading (empty for the default); out, the list shown. rows: the selected rows.
bool ShowDelMsg(GridModel* grid, QString& caption, QList<int>& rows);

// ---- selection, sums ----
// A grid (its view or model), a line edit or a text editor.
void SelectAllText(QObject* ctrl);
// op: "selall", "unselall" or "unsel".
void SelectGridByCol(GridModel* grid, const QString& op, const QString& colKey);
double GridSumCol(GridModel* grid, const QString& colKey);
double GridSumColAll(GridModel* grid, const QString& colKey);
// keyCode and shift as the original's key events give them: 8 Backspace, 46 Delete; shift bits 1, 2, 4.
void GridKeyDelete(QObject* ctrl, int keyCode, int shift);
void GridSelSrcToDst(GridModel* srcGrid, GridModel* dstGrid, bool copyAll, bool removeRows);
void GridSelDstToSrc(GridModel* dstGrid, GridModel* srcGrid);
void GridSetColHidden(GridModel* grid, const QString& colKey, bool hidden);

// ---- layout style files ----
// Copies layout number typeValue of one kind (list table, detail table, key field: GridList/GridDisp/
// GridType, OrderList/OrderField/ObjID or DBTblList/DBTblField/ObjID) into the system database
// (direction 1) or out of it into styleDb (direction -1). False when nothing was copied or a step failed;
// the failure is logged.
bool GridDispImpExpSingle(int direction, long typeValue, const QString& listTable, const QString& detailTable,
                          const QString& keyField, clsDbAdo* styleDb);
