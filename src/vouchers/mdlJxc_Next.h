#pragma once
// The operations menu of the voucher window and the follow-up vouchers: an order becomes its receipt or
// delivery, a receipt or delivery its return, a production order, receipt or repair its goods issue or
// purchase order; an analysis report's rows become a goods issue.
//
// A follow-up is stored whole or not at all: the removal of the follow-ups it replaces, the header, the
// lines (copies of the grid's records, with new IDs) and the links back to the source run in one
// transaction. A follow-up generated again replaces only the vouchers of that kind this source generated
// (OldCode = the source's code), and none when one of them is audited, executed or referenced: then
// nothing is built and the user is told which one.
#include <QString>

#include <functional>
#include <memory>

class GridModel;
class QToolBar;
class QWidget;
class clsOrder;

// The voucher window as the follow-ups open it, filled at start-up; empty: "not built yet".
struct OrderWindowEntries {
    // A new voucher window instance owned by the main window.
    std::function<QWidget*()> New;
    std::function<void(QWidget* w, std::shared_ptr<clsOrder> cOrder, long lngID, long lngModal, long lngObjID,
                       const QString& strMsg)>
        Init;
    std::function<void(QWidget* w, long lRoleID)> SetMsgID;
    // 0 modeless, 1 modal.
    std::function<void(QWidget* w, long modal)> Show;
};
OrderWindowEntries& OrderWindows();

// The menu of the toolbar button "Oper" for the voucher type (4701 empties it first); a type without
// items hides the button.
void SetOperMenu(QToolBar* bar, long lngOrderType);
// Shows the button; hides it again outside 4701-4704. A work order (4702) enables its finish-dependent
// items by the finish flag of its production part (FlagFinish; without one it counts as not finished).
void SetOperMenuState(QToolBar* bar, long lngOrderType, const clsOrder& cOrder);
// The target type of a menu key (compared in lower case); 0 for keys that start nothing.
long NextOrderTarget(const QString& key);

// Builds the follow-up of type lngTarget from cOrder and the records of grid, numbered by strBillDate;
// shows the pair's message and opens it in a new voucher window. Gives the new voucher's code, empty
// when nothing was stored (a pair without a follow-up, a refusal or a failure, the last two told).
QString BuildNextOrder(const clsOrder& cOrder, long lngTarget, GridModel* grid, const QString& strBillDate);
// A goods issue (51) from the report rows: quantity "SumAmount", cost "AvgPrice", new line IDs; a
// report without those columns or with a cell that holds no number builds nothing (told). Opened
// modeless. Gives the new code, empty when nothing was stored.
QString BuildLLDFromGrid(const QString& unused, GridModel* grid);
