#pragma once
// What the layout editors write: the settings and column rows of one grid type (GridList, GridDisp),
// the captions and visibility of property tabs (TabPropInfo), and the custom columns added to or
// dropped from a table of the account set. Texts are bound, never pasted into the statements, so a
// caption with an apostrophe is stored as typed; each save runs in one transaction.
#include <QList>
#include <QString>

class clsDbAdo;

// A yes/no cell of the editors: one that does not read as yes/no (an empty one, a word) counts as ticked.
bool GridCellTicked(const QString& text);

// Keys the loaders fill themselves (sums, ages, names): no table has them as fields.
bool IsComputedGridKey(const QString& key);

// GridList's grid-level settings of one grid type.
struct GridListSetting {
    long RowHeight = 0;
    long FixRows = 1;
    bool WordWrap = false;
    QString FuncList;
};

// One GridDisp row as the editor saves it.
struct GridDispSetting {
    long ID = 0;
    QString Key, Caption, Format, SortMode, EditType;
    long OrderNo = 0, Width = 0, Alignment = 0, DataType = 0, SqlNo = 0;
    bool Hidden = false;
    bool Query = false;
    bool Missing = false; // the key is no field of the grid type's table: DBNotExist is set
};

// Writes the grid-level settings and the given column rows. False with *err when a statement failed;
// nothing is changed then.
bool SaveGridSetting(clsDbAdo& sys, long gridType, const GridListSetting& list, const QList<GridDispSetting>& cols,
                     QString* err);

struct TabPropSetting {
    long ID = 0;
    QString TabCaption;
    bool TabVisible = true;
};

// Writes TabCaption and TabVisible of TabPropInfo rows by ID; all or nothing, as above.
bool SavePropSetting(clsDbAdo& sys, const QList<TabPropSetting>& rows, QString* err);

// The column a custom field gets for an ADO type, as the statement names it: 3 integer, 7/133/134 date
// (on the server with the current time as default), 14 decimal, 200 text of 100; empty for any other type.
QString CustomFieldDdl(const QString& field, long aType, long dbType);
// Adds or drops a column of a table of db. The field must be a plain name and the table one of the
// database; True when the table changed.
bool AddCustomField(clsDbAdo& db, const QString& table, const QString& field, long aType);
bool DropCustomField(clsDbAdo& db, const QString& table, const QString& field);
