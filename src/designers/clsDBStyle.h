#pragma once
// What the layout designer reads and writes, without its window: the layout rows of DBTblList or
// OrderList, the field rows of DBTblField or OrderField, the fields a grid type offers, and the checks
// made before fields leave a layout. Every statement runs on the system database (gDbSys), values
// bound; only the count of filled-in records reads the account set (gDbData).
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class clsDbAdo;

// One entry of the field list: key "ID" + "K" of its GridDisp row ("-1K" the remark line).
struct DBStyleItem {
    QString Key;
    QString Code;
    QString Name;
};

// A stored field row of a layout.
struct DBStyleField {
    long ID = 0;
    int Row = 0;
    int Col = 0;
    long Style = 0;
    int RowCount = 1;
    int ColCount = 1;
    QString Code;
    QString Field;
    QString Title;
    bool IsRemark() const;
};

// A field cell of the layout grid as the check of the whole layout reads it.
struct DBStyleCellRef {
    int Row = 0;
    int Col = 0;
    long ID = 0;
    QString Text;
};

inline const QString kRemarkField = QStringLiteral("@备注说明行");
inline const QString kRemarkTitle = QStringLiteral("备注说明行");

class clsDBStyle {
public:
    // Record layouts (DBTblList, DBTblField, own grid type 115) or voucher layouts (OrderList,
    // OrderField, 114); the template table is the opener's.
    void SetRecordLayouts(const QString& templateTable);
    void SetVoucherLayouts(const QString& templateTable);
    bool Voucher() const { return voucher_; }

    QString ListTable = QStringLiteral("DBTblList");
    QString FieldTable = QStringLiteral("DBTblField");
    QString TemplateTable = QStringLiteral("DBTblDftRpt");
    long OwnGridType = 115;

    // ---- the fields a grid type offers ----
    // Builds FieldList ("|#id;@caption|…|#-1;@备注说明行"), CaptionList and Items.
    void LoadFieldList(long gridType);
    QString FieldList;
    QString CaptionList;
    QHash<QString, DBStyleItem> Items;

    // ---- reading ----
    // Rows, Cols and tblName of a layout row; false when there is none.
    bool ReadLayout(long layoutId, long* rows, long* cols, QString* tblName) const;
    // The layout's field rows by Row, Col.
    QList<DBStyleField> LayoutFields(long layoutId) const;
    // One field row; ID 0 when there is none.
    DBStyleField FieldRow(long fieldId) const;

    // ---- field rows, each accepted edit written at once ----
    // Places the list item under itemKey at (row, col) in the row fieldId (0: a new row; a remark line
    // always takes a new one after clearing its place). The row's ID, or 0 when nothing was stored.
    long StoreField(long layoutId, long fieldId, int row, int col, const QString& itemKey);
    bool DeleteField(long fieldId);
    // The caption of a stored field; false when no row has that ID or the write failed.
    bool SetTitle(long fieldId, const QString& title);
    // Moves the layout's fields at and below line down by one.
    bool InsertLine(long layoutId, int line);
    // Deletes the fields of the lines and closes the gaps, highest line first, in one transaction.
    bool DeleteLines(long layoutId, QList<int> lines);
    bool DeleteFieldAt(long layoutId, int row, int col);
    // The warning for a field whose place on the entry form (RowCount lines, ColCount columns from its own)
    // overlaps another's, a remark line's blue label among them; empty when none does.
    QString FieldOverlap(long layoutId, long fieldId) const;

    // ---- layout rows (the type grid) ----
    // The list table's columns, as the database names them.
    QStringList ListColumns() const;
    // The stored text of a layout row's column.
    QString StoredListCell(long layoutId, const QString& key) const;
    // Writes one cell: the key must be a column of the list table, a number column takes whole numbers
    // only. False with the reason, naming the column by caption (its header) when given, when nothing was stored.
    bool SaveListCell(long layoutId, const QString& key, const QString& text, QString* why, const QString& caption = QString()) const;

    // ---- fields leaving a layout ----
    // The business table whose records the layout enters: tblName, or OrderList.TableName for vouchers.
    QString BusinessTable(long layoutId) const;
    // How many records of the table hold a value in the column (null, '' and 0 are empty); -1 when the
    // table or the column is not there.
    static long HeldCount(clsDbAdo* db, const QString& table, const QString& column);
    // Asks once before the field rows leave the layout when records hold values in them; true to go on.
    bool ConfirmRemoval(long layoutId, const QList<long>& fieldIds) const;

    // ---- the check of the whole layout ----
    // Deletes the key column (Code "ID") wherever it stands and every later repeat of a field's Code,
    // with their messages; removed gets the cells whose rows went. True when a repeat was found.
    bool HasSame(long layoutId, const QList<DBStyleCellRef>& cells, QList<DBStyleCellRef>* removed) const;

    // ---- layout types (group mode) ----
    // The number of the next type derived from base: base, zeros to four digits, the child count + 1
    // with at least two digits, the first not taken. 0 when base has more than four digits.
    long NextTypeNumber(const QString& base) const;
    // Adds a type derived from base: its list row, GridList row and GridDisp rows copied in one
    // transaction. The new number, or 0 with why when nothing was added.
    long GenNewType(const QString& base, QString* why);
    // Deletes types with their field, list, grid-layout and template rows in one transaction; groups of
    // the base's group table that used them go back to base. False with why when nothing was deleted.
    bool DeleteTypes(const QList<long>& ids, long base, QString* why);
    // Replaces the layout's field rows by the shown columns of gridType, placed two grid columns each
    // from column 2 to Cols, in one transaction. False with why when the layout kept its fields.
    bool AutoFill(long layoutId, long gridType, QString* why);

    // Builds the cached grid layout of a type added or deleted again (none when it has no GridList row).
    static void ReloadLayoutCache(long gridType);

    // ---- field properties ----
    // The fifteen property names, in the order the property grid lists them.
    static const QStringList& PropNames();
    // The list text of a coded property ("|#0;文本型|…"); empty for a plain one.
    static QString PropList(const QString& name);
    // The property rows of a field: name and shown value (a coded value as its caption); none when
    // the field row is not there.
    QList<QPair<QString, QString>> FieldProps(long fieldId) const;
    // Stores one property: Title as text, the coded ones as a code of their list (chosen or typed as
    // its caption), the rest as the number the text begins with; ID, Code, Row and Col never. False
    // with why when nothing was stored.
    bool SaveFieldProp(long fieldId, const QString& name, const QString& text, QString* why) const;

    // ---- report templates ----
    // Copies the chosen file into the report folder under parentPath as its base name + ".tab" and
    // stores the name in the template row. confirmReplace is asked before an existing file is replaced
    // (it tells, it does not decide). False with why when nothing was stored; stored gets the name.
    bool AttachTemplate(long templateId, const QString& parentPath, const QString& chosen, QString* stored, QString* why,
                        const std::function<void(const QString& folder, const QString& name)>& confirmReplace) const;

private:
    bool voucher_ = false;
};
