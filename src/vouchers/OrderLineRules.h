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
// books a return (purchase and sales returns, returned material) or a count difference.
QString OrderCellFault(long propType, long orderType, const QString& key, const QString& text);

// The key a goods line's rules know the column by: an order's grid keys its goods code `Code`, which is
// the code cell `CLCode` of every other goods grid; a grid that has both keeps them apart.
QString OrderGoodsKey(const QString& key, bool gridHasCLCode);
