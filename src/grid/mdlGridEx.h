#pragma once
// The grid layer: the layout cache by grid type, setting grids up from it, loading recordsets into
// grids with paging, subtotals and totals, footer grids, row insertion, outline trees, row order and
// moves, rows added to and deleted from tables, selection and sums.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "grid/clsGridDisp.h"
#include "platform/db/Recordset.h"
#include "platform/ui/grid/GridModel.h"

class CalcParmDict;
class clsDbAdo;
class QImage;
class QLabel;
class QWidget;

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
QString ShowPageInfo(long count, long pageSize, long& pageCount, long curPage, QLabel* label = nullptr);
void GridFitRowNoWidth(GridModel* grid);

// The columns of table that the grid's keys name, as the table spells them, its ID first: what a result
// shown in the grid needs to read. Empty when the table cannot be read.
QStringList GridTableColumns(clsDbAdo& db, const QString& table, const GridModel* grid);

// ---- sums ----
// True after a completed load, false after a logged failure, none when nothing was loaded. rowsPut, when
// given, hears every thousand rows put in how many of how many.
std::optional<bool> LoadGridByRsSum(GridModel* grid, Recordset* rs, bool group, bool total, bool clear = true,
                                    long mergeMode = 0, long page = 1, long pageSize = 0,
                                    const std::function<void(long done, long of)>& rowsPut = {});
void GridAddSumRow(GridModel* grid, Recordset* rs, bool subtotalOnly);
void GridAddSumRowEx(GridModel* grid, bool subtotalOnly, bool newRow);
void GridRefreshSumRow(GridModel* grid);
void GridSumToFooter(GridModel* list, GridModel* footer);

// ---- rows ----
long GridInsertRow(GridModel* grid, bool after);
// Column 0 of the data rows from row on shows their numbers (1 for the first data row), as a loaded list.
void GridNumberRows(GridModel* grid, int row);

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
// Asks before removing the selected rows, listing each by the cell of listCol, or with 0 by its cells
// tab-separated, or with kDelListCaptioned by its shown cells, each after its column caption.
inline constexpr long kDelListCaptioned = -1;
bool GridDelSelRows(GridModel* grid, const QString& caption = QString(), long listCol = 0);
void GridSelChildRows(GridModel* grid, bool selected);
void SelChildRows(GridModel* grid, int row, bool selected);
// Deletes the selected rows' records in one transaction: a failure changes neither the table nor the grid.
// The recount of an asset's quantities (CalcEquipSBAmount of records/, a layer above) that deleting a
// movement row of grid type 5106 runs; filled at start-up (RegisterStartupEntries).
std::function<bool(long equipId, long gridType, long excludeId)>& EquipAmountRecount();
void GridDelFromDB(GridModel* grid, clsDbAdo* db, const QString& tableName, bool allowSys, bool refreshTotal,
                   long gridType);
void GridDelFromDBEx(GridModel* grid, clsDbAdo* db, const QString& tableName, const QString& detailTable,
                     bool allowSys);
// caption: in, the heading (empty for the default); out, the list shown. rows: the selected rows.
bool ShowDelMsg(GridModel* grid, QString& caption, QList<int>& rows);
// A row's texts as a delete question lists them: its visible columns up to the tenth, each after a blank.
QString GridRowText(const GridModel& grid, int row);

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

// ---- document-grid helpers ----
// Enter in a goods-line grid: mode 0 code -> quantity -> next line, 1 code -> quantity -> price -> next
// line, 2 the next column, 3 (and any other) nothing.
void GridKeyEnter(GridModel* grid, long mode);
// The size columns of size group groupId (FZSizeDic): other groups' size columns ("尺码" in row 0) are
// hidden, the group's shown or added just before the column keyed "SizeEx" in the group's order, keyed by
// the size's key with its ID as row 0's cell data. headerFlag true leaves the header texts alone (a
// footer grid). A group without entries in the dictionary leaves the grid as it was.
void GridUpdateSizeColList(long groupId, GridModel* grid, bool headerFlag);
// Marks: a table's MarkF column (1 marked) shown as a picture in column 0. An empty table name means the
// grid's tag.
void GridSetMark(GridModel* grid, clsDbAdo* db, const QString& table);
void GridClearMark(GridModel* grid, clsDbAdo* db, const QString& table);
// direction: 1 the previous mark, 2 the next.
void GridGotoMark(GridModel* grid, long direction);
void GridShowMark(GridModel* grid, long row, long value);
// The mark picture of column 0.
const QImage& GridMarkPicture();
// Drop-down lists of the code columns; editEntry appends "      编辑...".
void InitGridComboList(GridModel* grid, long gridType, bool editEntry);
// Sets one column of the selected records to one value, in the table and the grid (the input box asks
// for field and value). rowEdit, when given, makes each row's edit as the record's own window would: it
// gets the row's ID, the column, the value as it is stored (a listed entry's number for a coded column, else
// the typed text) and write() (which stores it), and answers false with why to undo every row; an empty why
// means the user was told already. True when the rows were changed.
using BatchRowEdit = std::function<bool(qint64 id, const QString& column, const QString& value, const std::function<bool()>& write,
                                        QString& why)>;
bool GridBatchEdit(GridModel* grid, const QString& table, const QString& groupTable, const BatchRowEdit& rowEdit = {});

// ---- approval columns ----
// Check-box columns in front of the layout's: state 1 the approver's, any other the submitter's; both
// get the hidden lock column.
void GridAddAuthCols(GridModel* grid, long state);
void GridShowAuthSubmit(GridModel* grid, bool hidden);

// ---- pop-up editors and code lists ----
// Places a pop-up window under the current cell of a grid shown in a view (above it when the screen ends
// below), or under a control.
void MovePopToGridCell(GridModel* grid, QWidget* form);
void MovePopToCtrl(QWidget* ctrl, QWidget* form);
// The list layout of a code table: member 3001, pub_customer 2013, pub_vender 1001, pub_typedetail 12,
// rs_employee 7001, any other 0.
long GetGridTypeByTable(const QString& tableName);
// The editor pop-up under the cell of colKey; resultText in: the start value, out: the choice.
bool ShowPopEditor(GridModel* grid, const QString& colKey, const QString& title, QString& resultText, long kind);
// Goods whose code, name or short name contain code, in a list under the current cell; code out: the
// chosen code, or restoreText when the user leaves the list (the typed text when nothing matches).
bool ShowPopCodeList(GridModel* grid, QString& code, const QString& restoreText);
bool ShowPopCodeListByTextBox(QWidget* ctrl, QString& code, const QString& restoreText);
// Any code table with a further condition (" 1=1" for none); nameText in: what code gets back when the
// user leaves, out: the chosen row's Name.
bool ShowPopCodeListByTextBoxEx(QWidget* ctrl, QString& code, const QString& tableName, QString& nameText,
                                const QString& filter);

// ---- row colours ----
// The colour list of a category list code ("Name" + "K" -> Value = BackColor), read once per process;
// null when its query failed (logged).
std::shared_ptr<const CalcParmDict> GetDicColorKey(const QString& code);
// Colours each data row by the category colour of the text in every colour column (GridDisp.FlagC > 0);
// grid types 4249 and 4251 also paint rows whose FlagE is 1 green.
void GridSetColor(GridModel* grid, long gridType);

// ---- layout style files ----
// Copies layout number typeValue of one kind (list table, detail table, key field: GridList/GridDisp/
// GridType, OrderList/OrderField/ObjID or DBTblList/DBTblField/ObjID) into the system database
// (direction 1) or out of it into styleDb (direction -1), in one transaction of the destination: a
// failure (logged) leaves the destination's layout as it was. False when nothing was copied.
bool GridDispImpExpSingle(int direction, long typeValue, const QString& listTable, const QString& detailTable,
                          const QString& keyField, clsDbAdo* styleDb);
// Imports (1) from or exports (-1) to a style file the user chooses the layouts of one window; a number
// 0 leaves that kind out.
void GridDispImpExp(int direction, GridModel* grid, long gridType, long orderType, long formType);
// Exports the grid layouts that condition selects of GridList (empty: all), or imports every grid layout
// of a style file.
void GridDispExpBySql(int direction, const QString& condition);
