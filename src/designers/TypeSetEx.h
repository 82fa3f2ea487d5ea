#pragma once
// One grouped list described by a TypeList row (system database): its groups and items in the window's
// database, the drop-down lists of its item columns, the checks and writes of the type-list editor
// (dlgTypeSetEx), kept apart from the window so tests reach them directly.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "services/CalcParmDict.h"

class GridModel;
class clsDbAdo;

struct TypeListRow {
    bool Found = false;
    long ID = 0;
    QString Code;
    QString Name;
    QString TableName;   // items, tied to their group by ObjID
    QString TableGroup;  // groups (ID, ParentID, Code, Name, OrderNo …)
    long GridType = 0;   // item layout; 8003 offers the wage auto-fill
    long GridTypeG = 0;  // group layout (grid arrangement)
    long GridTypeCmb = 0; // layout whose keys are the Code list and the auto-fill rows
};

// How a finished cell edit ended.
enum class TypeCellWrite {
    Stored,     // written; the text is what the cell shows
    Unchanged,  // nothing to write
    NotNumber,  // a numeric column got no number: nothing written, the text is the stored value
    Refused,    // the database (or the check of table and column) refused: the text is the stored value
};

class TypeSetEx {
public:
    TypeListRow Row;
    clsDbAdo* Db = nullptr;     // the window's database
    QString KeyList;            // "|Key|Key…" of GridTypeCmb, empty when it has no keys
    CalcParmDict KeyDict;       // Key -> caption of GridTypeCmb

    // Reads TypeList row typeId from the system database with its key list; false (nothing changed)
    // when there is no such row.
    bool Read(long typeId);
    // The wage-account list: Code ZTSZ (any case) with item grid type 8003.
    bool IsWageList() const;
    // The fixed fields of a wage sheet that cannot be deleted (lower case).
    static bool IsFixedWageField(const QString& code);
    // The drop-down list of an item column by its key; empty for a column without one.
    QString ItemColumnList(const QString& key) const;
    // The note under the grid arrangement's item grid.
    QString NoteText() const;
    // The setting that keeps the current group: its own name per list, apart from the category
    // dialog's "ObjID".
    QString GroupSettingName() const;

    // Table checks: a plain name of a table of Db; a column of it.
    bool IsTable(const QString& table);
    bool HasColumn(const QString& table, const QString& column);

    QString ItemsSql(long group, bool ordered) const;
    QString GroupsSql() const;

    // An edited item (group) cell written as the window's column type asks; values are bound. text in:
    // the edited text, out: what the cell is to show. why: the message to show (empty when none).
    TypeCellWrite WriteItemCell(GridModel* grid, int row, int col, QString& text, QString* why);
    TypeCellWrite WriteGroupCell(GridModel* grid, int row, int col, QString& text, QString* why);

    // The refusal of deleting these item rows (in this order) from the toolbar: the message of the first
    // occupied item or fixed wage field, empty when none is refused.
    QString DeleteRefusal(GridModel* grid, const QList<int>& rows) const;
    // Code and Name of a new item taken from the data row above it (AddSame), stored with it.
    bool FillSameAsAbove(GridModel* grid, int row, QString* why);
    // The items of group rebuilt from the rows of GridTypeCmb, in one transaction; false with why when
    // nothing changed.
    bool AutoFill(long group, QString* why);

private:
    QHash<QString, QStringList> columns_; // lower-case table -> lower-case columns
    TypeCellWrite writeCell(const QString& table, GridModel* grid, int row, int col, QString& text, bool group,
                            QString* why);
    QString storedText(const QString& table, const QString& key, long id);
};
