#pragma once
// The permission grid of the permission editor: one row per function of the module with a tick per
// operation, the "全选列" row, the strings a save stores, and the save itself.
#include <QList>
#include <QString>

#include <functional>

class GridModel;
class clsDbAdo;

// An "S" position (the operation does not apply to the function): a quiet grey, so that the rights that
// can be given stand out rather than a wall of marked cells.
inline constexpr quint32 kPermNotApplicable = 0xE0E0E0;

// 1 fixed row, 1 fixed column, the 11 keyed columns; the right columns as tick columns, "审核" and "执行"
// hidden in modules 21 and 22.
void InitPermGrid(GridModel* grid, long softId);
// Empties the grid down to its header.
void ClearPermGrid(GridModel* grid);

// The owner whose rights a node of the owner tree edits: the permission group itself, or the user's
// owner (its template). isTemp and ownerName as GetUserPermID gives them.
long PermOwnerOf(long nodeId, bool permGroupMode, long* isTemp = nullptr, QString* ownerName = nullptr);

// The function rows of the module (Sys_Roles under roleIndex, grouping nodes walked depth first, the
// report entry left out) with the owner's ticks: what it holds (OwnerRights: its stored string, else what the
// function's default leaves it), so that a save of what is shown changes nothing it may do. "S" positions are
// grey. Then the "全选列" row at row 1. False when the functions cannot be read (logged).
bool LoadPermRows(GridModel* grid, clsDbAdo& db, long owner, const QString& roleIndex, long softId);

// The names of the modules whose functions the grid shows ("系统管理、资产管理"), each with the entries of other
// modules kept under it (其他模块), and the caption above the grid that names them: the bulk ticks reach these
// functions only.
QString PermModulesShown(clsDbAdo& db, const QString& roleIndex);
QString PermGridCaption(const QString& modules);

// A function row's entry.
long PermRowRoleID(const GridModel* grid, int row);
long PermRowMsgID(const GridModel* grid, int row);
QString PermRowLoaded(const GridModel* grid, int row);
// The 15 characters a save stores for a function row: "A" ticked, "X" not, "S" kept where the loaded
// string holds it, "X" at positions without a column.
QString PermRowString(const GridModel* grid, int row);
// Sets a function row's ticks to exactly the positions given (1-10); others cleared.
void SetPermRowTicks(GridModel* grid, int row, const QList<int>& positions);
// The first function row (after "全选列"), and the row of a message ID (-1 when none).
int FirstPermRow(const GridModel* grid);
int FindPermRow(const GridModel* grid, long msgId);

// Whether a function row is one of the two entries that together make an administrator (1073, 1249).
bool IsAdminPermRow(const GridModel* grid, int row);
// Asked before a tick on an administrator row is kept: true to keep it. Without one, nothing is kept.
using PermAdminConfirm = std::function<bool(long msgId, const QString& name)>;
// The question the editor asks, naming what the tick gives.
QString AdminPermGrantText(long msgId, const QString& name);

// The grid's edit rules: only tick columns are edited; the "全选列" row and the "全选" column spread a tick.
// A spread never ticks an administrator row; a tick set on one of those rows itself is kept only when
// confirm agrees.
bool PermCellEditable(const GridModel* grid, int col);
void PermAfterEdit(GridModel* grid, int row, int col, const PermAdminConfirm& confirm = {});
// "selall", "unselall", "unsel" over every row and tick column, never ticking an administrator row;
// "selrow", "unselrow" on the current row (false when there is none), "selrow" on an administrator row
// only when confirm agrees.
bool SelectPermCells(GridModel* grid, const QString& word, const PermAdminConfirm& confirm = {});

// "|id|id|" of the ticked reports, "|" when none.
QString PermReportList(const QList<long>& ids);

struct PermSaveResult {
    bool ok = false;
    QString message; // why nothing was stored
};
// Stores every function row and the report list of the owner in one transaction. A save after which no
// user of the account set would hold operation 1 on 1073 and 1249 is refused and stores nothing.
PermSaveResult SavePermRows(clsDbAdo& db, GridModel* grid, long owner, const QString& reportList,
                            long softId);

// Whether some user who logs in holds operation 1 on both administrator entries, by the stored rights.
bool AnyAdministratorLeft(clsDbAdo& db);
QString NoAdministratorLeftText();
