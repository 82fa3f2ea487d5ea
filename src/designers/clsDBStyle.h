#pragma once
// What the layout designer reads and writes, without its window: the layout rows of DBTblList or
// OrderList, the field rows of DBTblField or OrderField, the fields a grid type offers, and the checks
// made before fields leave a layout. Every statement runs on the system database (gDbSys), values
// bound; only the count of filled-in records reads the account set (gDbData).
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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
    QString Code;
    QString Field;
    QString Title;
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

    // ---- layout rows (the type grid) ----
    // The list table's columns, as the database names them.
    QStringList ListColumns() const;
    // The stored text of a layout row's column.
    QString StoredListCell(long layoutId, const QString& key) const;
    // Writes one cell: the key must be a column of the list table, a number column takes whole numbers
    // only. False with the reason when nothing was stored.
    bool SaveListCell(long layoutId, const QString& key, const QString& text, QString* why) const;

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

private:
    bool voucher_ = false;
};
