#pragma once
// Category lists (Pub_TypeList) and their entries (Pub_TypeDetail or a table of the list's own): the
// reads and writes of the category dialog, kept apart from the window so tests reach them directly.
#include <QString>

class GridModel;
class clsDbAdo;

struct TypeListDef {
    bool Found = false;
    QString Code;
    QString Name;
    QString Table;     // the entry table: Pub_TypeDetail when the list has none of its own
    long GridType = 12;
};

// The list's row; without one the given table (Pub_TypeDetail when empty) and grid type 12.
TypeListDef ReadTypeListDef(clsDbAdo* acct, long listId, const QString& table);
// The list's display: 1 tree, 0 grid (also when IsTree cannot be read); -1 when the list has no row.
long ReadTypeListDisplay(clsDbAdo* db, long listId);
// Stores the list's display choice (1 tree, 0 grid). An account set without IsTree or
// Pub_TypeDetail.ParentID gets the missing column first; existing ParentID values stay.
bool ProcSetTree(clsDbAdo* acct, long listId, long value);
// The entries' statement: a Pub_TypeDetail list's own rows, else every row of the entry table.
QString TypeListSql(const QString& table, long listId, bool typeListMode);

// A finished edit of an entries grid cell written to the entry table (values bound): numbers as their
// numeric value, listed columns as the chosen item's value, Name of grid type 12 with its pinyin
// initials into SName. ChangeType and InOutType are written by WriteTypeListCode. text is the edited
// text; it becomes what the cell is to show. False with why when a statement failed.
bool WriteTypeCell(clsDbAdo* db, const QString& table, GridModel* grid, int row, int col, QString& text,
                   long gridType, QString* why);
// Another entry of the list (listId when inList, else the whole table) holds code; exceptId is the
// entry being edited. Codes compare as the column does (without regard to case).
bool TypeCodeTaken(clsDbAdo* db, const QString& table, long listId, bool inList, const QString& code, long exceptId);
// A new entry written from the first finished cell of a blank grid row: the list's next order number,
// its list (inList), then the cell as WriteTypeCell writes it, in one transaction; the row takes the ID.
// An empty text writes nothing. False with why when refused or failed (nothing written).
bool AddTypeEntry(clsDbAdo* db, const QString& table, long listId, bool inList, GridModel* grid, int row, int col,
                  QString& text, long gridType, QString* why);
// An entry of a list shown as a tree, from its code and name, under parentId: its list (inList), the
// name's pinyin initials as SName (grid type 12), in one transaction. The new ID, or 0 with why (nothing
// written); a code the list has or an empty name is refused.
long AddTypeTreeEntry(clsDbAdo* db, const QString& table, long listId, bool inList, long parentId, const QString& code,
                      const QString& name, long gridType, QString* why);
// The after-edit write of ChangeType and InOutType, within the list.
bool WriteTypeListCode(clsDbAdo* db, const QString& table, GridModel* grid, int row, int col, long listId,
                       QString* why);
// A colour or template name chosen through a cell button; colour 0 (or an empty name) stores Null.
bool WriteTypeCellValue(clsDbAdo* db, const QString& table, GridModel* grid, int row, int col,
                        const QVariant& value, QString* why);

// The custodian of a selected row (or the current row) who still keeps assets; empty when none does.
QString CustodianInUse(clsDbAdo* acct, GridModel* grid);
// A list name as a plain folder name: no separators, no "." or ".." of its own.
QString TemplateFolderName(const QString& text);
