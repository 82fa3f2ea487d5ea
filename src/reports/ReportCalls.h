#pragma once
// Procedures of other parts of the program that the report window starts. Each is called by its own
// name here and answers "not built yet" until its part is in the program and connected in this file.
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "platform/db/Recordset.h"

class GridModel;
class TreeView;
class clsDbAdo;
class QWidget;

// What the report window hands to the preview window: the account set's data-access object (never its
// connection text), the header row and the result, the parameters by lower-case key, the title and the
// grid grid-bound templates read.
struct RptPreviewJob {
    int Mode = 0; // 0 preview and print, 1 design
    QString TemplatePath;
    clsDbAdo* Db = nullptr;
    RecordsetPtr MainRs;
    RecordsetPtr DetailRs;
    QVariantMap Parms;
    QString Title;
    GridModel* Grid = nullptr;
    // A grid that shows one page of a longer result: called with true before a template copies the grid
    // it puts every row in, with false afterwards the page back.
    std::function<void(bool whole)> GridWhole;
    long MsgID = -1; // the right of the printed records' kind, -1 for none
    // The designer wrote a template under a new name (its path).
    std::function<void(const QString& path)> TemplateSaved;
};

namespace RptCalls {
// The preview window (frmPreview.Init, SetParms, shown modeless over owner).
void ShowPreview(QWidget* owner, const RptPreviewJob& job);
// The category dialog on a type-list definition (dlgTypeSet.InitEx), modeless over the main window.
void ShowTypeSet(long typeListId, const QString& key);
// Group operations on the analysis tree.
void IndexAdd(TreeView* tree, clsDbAdo* db, long mode);
void IndexDelete(TreeView* tree, clsDbAdo* db, const QString& table);
void IndexReName(TreeView* tree, clsDbAdo* db);
void IndexMoveUpDown(TreeView* tree, clsDbAdo* db, long direction);
// The running-day statistics' month initialisation.
void CalcEquipTJ(long year, long month);
// The monthly login analysis' rows for users without logins.
void InitUserOper(long year, long month, const QString& condition);
// A goods-issue voucher from the result rows.
void BuildLLDFromGrid(GridModel* grid);
// Executed quantities and completion flags of the orders listed in rs.
void UpdateRelOrders(Recordset& rs, long voucherType, long orderType);
// The source voucher of a result row, in view mode.
void SeeOrder(const QString& code, long orderType);
// The stored file of the grid's current row.
void OpenRowFile(GridModel* grid, const QString& table);
// The goods picker and the project list as filter pickers.
void ShowGoodsPicker(QWidget* owner);
void ShowProjectList(QWidget* owner);
// The category dialog in tree mode on the address list, modal: the chosen entry's name (its node text
// after the first "|"), nothing when it was not closed with a choice.
std::optional<QString> PickCategory(QWidget* owner, const QString& field);
} // namespace RptCalls
