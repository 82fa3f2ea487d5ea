#pragma once
// The sub-record page of the record entry window without its widgets: the rows of a record's lines in a
// grid model, loaded, saved with the record, deleted, edited under the quantity rules, added from pickers,
// bar codes and a department's assets, and their totals carried into the record's fields.
#include <QList>
#include <QSet>
#include <QString>

#include "platform/db/Recordset.h"

class GridModel;
class clsDbAdo;

// What the page needs of the window that holds it: the record's fields by key.
class SubRecordHost {
public:
    virtual ~SubRecordHost() = default;
    virtual bool HasField(const QString& key) const = 0;
    virtual QString FieldText(const QString& key) const = 0;
    virtual void SetFieldText(const QString& key, const QString& text) = 0;
    // The object name under which failures are logged.
    virtual QString Who() const = 0;
    // mlngJYDone: 1 once the record's inspection state is other than 在检 (read when a cell opens).
    virtual long JYDone() const { return 0; }
};

class SubRecordPage {
public:
    SubRecordPage(GridModel* grid, SubRecordHost* host);

    long GridType = 0;  // mlngGridType
    long GridTypeC = 0; // mlngGridTypeC
    long PropType = 0;  // mlngPropType
    long ID = 0;        // the record's ID
    QString TableSub, TableSubView, RelField = QStringLiteral("PID"), TableRel, MainTable;
    clsDbAdo* Db = nullptr; // the account set (gDbData when null)

    GridModel* Grid() const { return grid_; }

    // ---- load, save, delete ----
    void LoadProp(long id);
    // Makes the stored lines of record id equal to the grid's rows; run inside the save's transaction.
    // The ID cells then hold the stored rows' IDs. False with *why when a row was refused.
    bool SaveProp(long id, QString* why);
    // Puts back the ID cells the last SaveProp replaced (its transaction was rolled back).
    void UndoSaveIDs();
    // Removes the selected rows from the grid after the question; the stored ones go at the next save.
    void DelProp();

    // ---- editing ----
    bool BeforeEdit(int row, int col) const; // true: refused
    // The edited text is the grid's edit text; true: refused (the editor stays open).
    bool ValidateEdit(int row, int col);
    void CalcEquipAmount(int row);
    void SumPropToMain();
    // A picked user name appended to a user-list cell of the current row (key: the column's lower-case key).
    void AppendUserList(const QString& key, const QString& name);

    // ---- adding rows ----
    // The row an empty goods line makes: after the current row or in its place, quantity 1.
    void InsertBlankLine(bool afterCurrent);
    void InsertPropByID(const QString& code, long id);
    void InsertEquipToProp(Recordset* rs, double& amount);
    // The bar-code box's text; true when the box is to be emptied.
    bool InsertSBByBarCode(const QString& text);
    void InsertSBBarCodeEx(const QString& barCode, double& amount);
    void AutoEquipPD();
    bool InsertRelOrderInfo(GridModel* source);
    // The context commands 1126, -4 (the others need widgets and stay with the window); false when not one.
    bool ContextCommand(long id);

private:
    int col(const char* key) const;
    QString cell(int row, const char* key) const;
    void setCell(int row, const char* key, const QString& text);
    double num(int row, const char* key) const;
    clsDbAdo* db() const;
    bool limitRefused(const QString& text);

    GridModel* grid_;
    SubRecordHost* host_;
    QList<QPair<int, QString>> savedIDs_; // row, ID cell before the last save
    QSet<long> droppedObjs_;              // assets of rows deleted since the last save (attachments page)
};

// The number text cells and fields take: no grouping, no fixed decimals, up to 15 significant digits.
QString PropNum(double value);
