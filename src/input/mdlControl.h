#pragma once
#include <functional>
// Module mdlControl: the layout builder, field-key aliases, the shared combo loaders and the saved sizes
// of sizer panels.
#include <QList>
#include <QString>
#include <QVariant>

class ControlItem;
class ControlItems;
class QComboBox;
class QStandardItem;
class QWidget;
class GridModel;
class Recordset;
class SizerPanel;
enum class FieldType;
class clsDbAdo;

#include "services/mdlControl_Combo.h"

// ---- layout builder ----

// Lays out the labelled input controls of a form from its layout rows (DBTblList joined to DBTblField,
// or OrderListField), on a collection already attached to its form and remark boxes. The recordset
// stands at its end afterwards. Any failure but a missing column ends the build with one log line.
void InitControls(ControlItems& ctrlItems, Recordset* rs);

// Prepares a combo box right after a builder made it: the lists needed at once, the user's department.
// 1 for a department field (a query form puts a "..." button beside it), else 0.
long InitCtrlCmbList(QComboBox* cmb, const QString& fieldKey);
// Loads a generated combo's list by its field key on its first focus (the discount kinds on every focus);
// inOutType goes on to LoadCmbList.
void FillCtrlListOnFocus(ControlItems* ctrlItems, ControlItem* ctrlItem, long inOutType);

// The discount-kind list (yhtype) and the password fields as the member card's kind sets them.
void FillDiscountKinds(ControlItems& ctrlItems, QComboBox* yhType, const QString& cardKind);

// The callers' layout queries (system database).
QString FormLayoutSql(long layoutId);
QString VoucherLayoutSql(long orderType);

// ---- values between controls and records ----

// Field keys never moved between controls and records: pwdex, oldpwd, groupname, objname.
bool IsSkipField(const QString& fieldKey);
// load true: the current row of rs into the controls; false: the controls into the current row (the caller
// positions the row before and updates it after). False when rs is missing, empty or off its rows, when
// ctrlItems is missing, or after a control whose column has the wrong kind (told and logged).
bool SerialAdoRs(ControlItems* ctrlItems, Recordset* rs, bool load);
// A combo box's share of SerialAdoRs; on saving, value receives the text to store.
void SerialComboValue(bool load, Recordset* rs, ControlItem* item, QString& value);
// False, after telling which and focusing it, at the first enabled required field left empty.
bool IsValidData(ControlItems* ctrlItems);
// Every field's text is what its column takes (dates, numbers, lengths): at the first that is not, its
// message (once for the same text), the focus to it, and false.
bool IsTypedDataTaken(ControlItems* ctrlItems);
// The numbers a field of a column's type takes: whole ones for whole-number columns, and within the range.
struct NumberLimits {
    bool whole = false;
    double min = -1e15, max = 1e15;
};
NumberLimits NumberLimitsOf(FieldType type);
// What each field of the table's columns takes: numbers by the column's type, texts by its length (the
// shipped schema's where the engine does not keep it).
void ApplyColumnLimits(ControlItems* ctrlItems, const Recordset& columns, const std::function<int(const QString&)>& textLength);

// ---- query forms ----

// The query form of a grid type's query columns on window (inside frame when given); mode 1 puts one field
// on a row, any other two. Nothing happens when the grid type has no query columns.
void InitDynamicControlSql(ControlItems* ctrlItems, QWidget* window, QWidget* frame, long gridType, long mode);
// The query columns of a grid type with their form's sizes (system database).
QString QueryFormSql(long gridType);
void InitControlsEx(ControlItems& ctrlItems, Recordset* rs);
void InitControlsEx1(ControlItems& ctrlItems, Recordset* rs);
// The condition the controls express, each term starting " and "; rs (the list searched) tells the columns'
// kinds. fuzzy 1 finds typed text anywhere in a column. Typed text is always data, never SQL.
QString BuildQuerySql(ControlItems* ctrlItems, Recordset* rs, long fuzzy);

// ---- edit commands ----

// The main window's Cut, Copy and Paste on the focused control: grids, text boxes and rich-text boxes;
// any other control is left alone.
void EditCut(QWidget* obj);
void EditCopy(QWidget* obj);
void EditPaste(QWidget* obj);
// Empties the form's text boxes and sets its date pickers to now; everything else stays.
void ClearFormControls(QWidget* frm);

// ---- sizer panels ----

// Setting 4 is the height of panel row index, any other the width of column index. The entry is a row
// of RegPostion (system database) named sRegName.
void RegLoadSaveElasticPos(const QString& sRegName, SizerPanel& panel, long setting, long index, long& state);
void RegSaveElasticPos(const QString& sRegName, SizerPanel& panel, long setting, long index, long state);

// ---- field rules: look-up on Enter, dependent fields, clicks and field buttons ----

// The Tab a field sends: the focus moves to the next control of the window that takes it.
void FocusNextControl(QWidget* ctrl);
// Enter (13) in an employee or vendor field: checks the typed code or name, offers the code list when it
// is unknown, fills the vendor's bank fields; the focus moves on where the typed text stands.
void LookupCtrlByCode(ControlItems& ctrlItems, ControlItem& ctrlItem, int keyAscii);
// SKCode, SKBankName and CusText1 from the vendor row rs stands on (keys vender and skcorp); raises when
// rs has no row. Always 0.
long FillVenderBank(const QString& fieldKey, ControlItems& ctrlItems, Recordset& rs);
// The project (by objId when above 0, else by name) into xmname, HTCust1-5 and XMVal1-5; objId out.
void FillProjectFields(ControlItems& ctrlItems, const QString& name, long& objId);
// The contract of tableName ("HTB" or "HT_SB") into htcode, projname, Custom1-3 (and the prices of an
// item); the record entry window's record then belongs to it. objId out.
void FillContractFields(const QString& tableName, ControlItems& ctrlItems, const QString& name, long& objId);
// Whether a row picked for fieldKey may stand: seals must be free and in order (told otherwise), a
// department fills deptcode. False when the row is missing.
bool UpdateCtrlCodeByName(ControlItems& ctrlItems, const QString& fieldKey, long objId);
// DateN = DateL plus Period units of PeriodUnit, where all are given and valid.
void CalcNextDate(ControlItems& ctrlItems);
// EmpMan and DepartMent of the employee with that code; false when there is none.
bool FillEmpDepartment(ControlItems& ctrlItems, const QString& code);
// Hooks of the grid-settings dialog and of saves; they change nothing.
QVariant CheckFuncList(const QString& tableName, bool flag, long gridType, const QString& funcList);
void ProcAfterSave(const QString& tableName, long id, long gridType, GridModel* grid);

// The click of a check box, combo box or field button, by its field key: dependent fields, lists,
// pickers and file attachments.
void CtrlItems_Click(ControlItems& ctrlItems, ControlItem& ctrlItem);
// Its share for field buttons (baseKey: the base key of the button's field).
void CtrlItems_ButtonClick(ControlItems& ctrlItems, ControlItem& ctrlItem, const QString& baseKey);
