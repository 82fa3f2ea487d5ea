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

