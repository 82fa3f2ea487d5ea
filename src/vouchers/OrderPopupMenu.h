#pragma once
// The voucher window's context menus: which menu a right press on a grid opens, and its entries by the
// grid's lines, the line kind and the voucher type.
#include <QString>

#include <vector>

enum class PopupGrid { Lines, Side, Chooser }; // grdPage, grdDetail, grdLeft

struct PopupEntry {
    long id = 0;
    QString caption;
    bool group = false; // a separator above it
    bool enabled = true;
};

// What the entries depend on.
struct PopupContext {
    long msgId = 0, gridTypeC = 0, gridTypeD = 0, propType = 0, orderType = 0, hideBOM = 0;
    bool hasLine = false; // the line grid's current row is a line
    bool hasRecord = false; // and that line keeps a goods record
    long mtlType = 0, stopJS = 0; // of that record
};

// The shipped line layouts of fee vouchers and of hotel consumption.
inline constexpr long kFeeLinesGridType = 24271;
inline constexpr long kConsumptionGridType = 27002;

long PopupMenuKind(PopupGrid grid, const PopupContext& c);
// The entries of menu kind, in order; none for a kind without entries, and none for the consumption
// menu (6) without a current line.
std::vector<PopupEntry> PopupMenuEntries(long kind, const PopupContext& c);
