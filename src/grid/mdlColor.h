#pragma once
// Row colours of the running product: the entries -1 to 20 of its colour table (SoftParm's TableColor,
// object ColorObjID) as fore and back colours, and the colour page of the options dialog that edits
// them. Colours are numbers with red in the lowest byte; a value with the top bit set is a system colour.
#include <QtGlobal>

class GridModel;

inline constexpr int ColorIndexFirst = -1, ColorIndexLast = 20;
// The object back colour, entry 9 of BackColors: kept in the setting "ObjBackColor9", not in the table.
inline constexpr int ObjBackColorIndex = 9;

// Entry i of the process-wide arrays; an index outside -1 to 20 raises error 9.
quint32& ForeColors(qint64 i);
quint32& BackColors(qint64 i);

// Loads both arrays from the colour table of the open account set; nothing happens without a colour object.
void InitGridColorDispFromDB();
// The colour page grid (columns Name1, Name2, ForeColor, BackColor, ID): one outline row per entry,
// painted in the arrays' colours.
void InitSetting(GridModel* grid);
// Writes each row's colours (both taken from cell (row, 1)) into the table and the arrays, and the grid's
// empty-area colour into "ObjBackColor9".
void SaveColorSetting(GridModel* grid);
// Entries 0 to 10 back to SysInfo.ini's [Color] values; the page's texts turn black. Nothing is stored.
void ResetColorSetting(GridModel* grid);
// The colour dialog for a cell of the page; on a choice paints the row and the swatch and hands the
// colour back in color. A cancel changes nothing.
void PickSettingColor(GridModel* grid, long row, long col, quint32& color);
