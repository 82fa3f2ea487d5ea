#pragma once
// The record-as-text procedure of module mdlJxc: it reads a grid type's layout, so it stands with the grids.
#include <QVariant>

class Recordset;

// The current record as "Caption: value" lines by the grid type's layout; hidden columns only when
// includeHidden is 1. No value for grid type 0, an empty recordset or a failure (logged).
QVariant GetTextFromRs(long gridType, Recordset* rs, long includeHidden);
