#pragma once
// The grid layer: the layout cache by grid type, setting grids up from it, loading recordsets into
// grids with paging, subtotals and totals, footer grids and row insertion.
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

// ---- layout style files ----
// Copies layout number typeValue of one kind (list table, detail table, key field: GridList/GridDisp/
// GridType, OrderList/OrderField/ObjID or DBTblList/DBTblField/ObjID) into the system database
// (direction 1) or out of it into styleDb (direction -1). False when nothing was copied or a step failed;
// the failure is logged.
bool GridDispImpExpSingle(int direction, long typeValue, const QString& listTable, const QString& detailTable,
                          const QString& keyField, clsDbAdo* styleDb);
