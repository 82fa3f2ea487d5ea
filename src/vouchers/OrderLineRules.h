#pragma once
// Decisions about the voucher window's line cells that need no window: which cell a line lets the user
// open, and the number form an edited cell is normalised to.
#include <QString>

class clsMtl;

// May the cell of that column key open for editing? Line kind 1 goods lines (mtl the row's record),
// 2 fee lines, 3 room and technician rows, 4 accounting lines (button set for the picker columns),
// any other kind every cell.
bool OrderCellEditable(long propType, const clsMtl* mtl, const QString& key, bool* button = nullptr);

// The text form of the text's leading number: no grouping, up to 15 significant digits ("0" for text
// that does not start with a number).
QString OrderNumberText(const QString& text);
QString OrderNumberText(double value);


// Largest quantity or price a line cell takes, either sign: their product still fits the money columns
// to the cent.
inline constexpr double kOrderCellLimit = 1e9;

// Why the text typed into a number cell of a line (column key, line kind 1 goods or 2 fees) is refused;
// empty when taken or when the column holds no number. A negative quantity only where the voucher kind
// books a return (purchase and sales returns, returned material) or a count difference; a negative price
// on no goods voucher, a negative amount settled on no receipt or payment (OrderLineValueFault,
// OrderFeeValueFault).
QString OrderCellFault(long propType, long orderType, const QString& key, const QString& text);

// The kinds whose goods lines may go below zero: returns, returned material, counts and their differences
// (and the hotel kinds, whose refund lines do).
bool OrderKindTakesNegativeQuantity(long orderType);
// Why a goods line cannot be stored on a voucher of that kind: a negative quantity outside those kinds, a
// negative price on any goods voucher (money going back is a return voucher's business). Empty when it
// can. The line writer refuses it, whichever road made the line.
QString OrderLineValueFault(long orderType, const clsMtl& mtl);
// Why the amount a receipt or payment line settles now cannot be stored: below zero. Empty when it can.
QString OrderFeeValueFault(long orderType, double settled);
// The box of such a refusal: the line by its number and goods (a fee line by the voucher it settles).
QString OrderLineRefusal(long lineNo, const QString& what, const QString& fault);

// The key a goods line's rules know the column by: an order's grid keys its goods code `Code`, which is
// the code cell `CLCode` of every other goods grid; a grid that has both keeps them apart.
QString OrderGoodsKey(const QString& key, bool gridHasCLCode);
