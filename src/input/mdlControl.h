#pragma once
// Module mdlControl: the layout builder, field-key aliases, the shared combo loaders and the saved sizes
// of sizer panels.
#include <QList>
#include <QString>

class ControlItems;
class QComboBox;
class QStandardItem;
class QWidget;
class Recordset;
class SizerPanel;
class clsDbAdo;

// ---- layout builder ----

// Lays out the labelled input controls of a form from its layout rows (DBTblList joined to DBTblField,
// or OrderListField), on a collection already attached to its form and remark boxes. The recordset
// stands at its end afterwards. Any failure but a missing column ends the build with one log line.
void InitControls(ControlItems& ctrlItems, Recordset* rs);

// Prepares a combo box right after the builder made it.
void InitCtrlCmbList(ControlItems& ctrlItems, const QString& key);

// The callers' layout queries (system database).
QString FormLayoutSql(long layoutId);
QString VoucherLayoutSql(long orderType);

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
// The item data of a combo entry (the row's ID), 0 when none.
long ComboItemData(const QComboBox* cmb, int index);
// The name a saved list position is kept under: the combo's window name followed by its own name.
QString ComboSettingName(const QComboBox* cmb);

// A most-recent-first history of at most 8 entries: the position of text (found without regard to case),
// inserted at the top when new.
int AddToComboBoxList(QComboBox* cmb, const QString& text);

// ---- sizer panels ----

// Setting 4 is the height of panel row index, any other the width of column index. The entry is a row
// of RegPostion (system database) named sRegName.
void RegLoadSaveElasticPos(const QString& sRegName, SizerPanel& panel, long setting, long index, long& state);
void RegSaveElasticPos(const QString& sRegName, SizerPanel& panel, long setting, long index, long state);
