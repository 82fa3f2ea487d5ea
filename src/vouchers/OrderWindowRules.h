#pragma once
// The voucher window's decisions that need no window: the line kind of a voucher type, the toolbar
// buttons by the way the window was opened, and the state labels of a voucher.
#include <QHash>
#include <QString>

class clsOrder;

// 1 goods lines, 2 fee lines, 4 accounting lines, 0 none.
long GetPropType(long orderType);

// Does the voucher type keep attachments (a table of its master table's name + "FJ")? Hotel bills are
// stored elsewhere and keep none.
bool OrderKeepsAttachments(long orderType);

// A change of room, table or hand tag moves a bill: outside the bill window it has nothing to store.
bool OrderMovesABill(long orderType);

// The application-wide size-input flag (setting "GCLInPutType").
inline long GCLInPutType = 1;

// A toolbar button's state: what the rules may change.
struct OrderButtonState {
    bool Visible = true;
    bool Enabled = true;
    QString Caption;
};

// How the window was opened, as the toolbar rules read it.
struct OrderToolbarInput {
    bool HasRecord = false;
    long Modal = 0;
    long SeeMode = 0;
    long DelState = 0;
    bool Hotel = false;
};

// Applies the toolbar rules in order to the buttons of the top bar (keys as in the window; "Bar1" stands
// for the second bar as a whole, "JZ" for its checkout button, "preorder" for the reference menu item).
// Buttons missing from the map are passed over.
void ApplyOrderToolbarRules(const OrderToolbarInput& in, QHash<QString, OrderButtonState>& buttons);

// The state labels of a shown voucher.
struct OrderLabels {
    QString Flag;          // lblFlag
    bool FlagVisible = true;
    bool FlagRed = false;
    QString FlagF;         // lblFlagF
    QString SFK;           // lblSFK
    bool SFKVisible = false;
    bool SFKRed = false;
    bool Lock = false;     // header and lines locked
    bool AuditShowsUnAudit = false;
};
OrderLabels OrderStateLabels(const clsOrder& order);
