#pragma once
// The shared combo loaders and field-key aliases of module mdlControl: they need no form, so the layers
// below the generated forms use them too; input/mdlControl.h brings them to its callers.
#include <QList>
#include <QString>

class QComboBox;
class QStandardItem;
class Recordset;
class clsDbAdo;

// ---- field keys ----

// The base key of an alias field key (lower case), or the argument unchanged.
QString GetBaseFieldKey(const QString& fieldKey);

// ---- combo lists ----

// Appends one item per row of sql (item data the row's ID); when the query gives rows and selectSaved is
// set, selects the position saved under settingName (empty: window name + combo name, written back).
// fieldName names the text column (or gives its position as digits). Never clears the combo.
void LoadComboListBySql(QComboBox* cmb, clsDbAdo* db, const QString& sql, const QString& fieldName,
                        QString& settingName, bool selectSaved);
void LoadComboListBySql(QComboBox* cmb, clsDbAdo* db, const QString& sql, const QString& fieldName,
                        const QString& settingName = QString(), bool selectSaved = false);
// The same for "Select * From " + tableName + " Order By OrderNo"; tableName is the program's own.
void LoadComboListByTable(QComboBox* cmb, clsDbAdo* db, const QString& tableName, const QString& fieldName,
                          QString& settingName, bool selectSaved);
void LoadComboListByTable(QComboBox* cmb, clsDbAdo* db, const QString& tableName, const QString& fieldName,
                          const QString& settingName = QString(), bool selectSaved = false);
// The row loop: appends the remaining rows of rs in one batch, then optionally selects the saved item.
void FillComboFromRs(QComboBox* cmb, Recordset* rs, const QString& fieldName, QString& settingName,
                     bool selectSaved);
// Appends items (item data in Qt::UserRole) in one batch and takes them over; the selection stays as it was.
void AppendComboItems(QComboBox* cmb, const QList<QStandardItem*>& items);
// The chosen entry: the current one while the combo shows its text, else -1 (typed text chooses nothing).
int ComboListIndex(const QComboBox* cmb);
// The item data of a combo entry (the row's ID), 0 when none.
long ComboItemData(const QComboBox* cmb, int index);
// The name a saved list position is kept under: the combo's window name followed by its own name.
QString ComboSettingName(const QComboBox* cmb);

// A most-recent-first history of at most 8 entries: the position of text (found without regard to case),
// inserted at the top when new.
int AddToComboBoxList(QComboBox* cmb, const QString& text);
