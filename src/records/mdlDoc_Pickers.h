#pragma once
// The pickers that fill an input field from another list: the object browser in pick mode on a soft
// type or a list definition, the category dialog, the group tree picker and the goods window. The
// browser lives above this folder and registers its pick-mode window at start-up; until it does, the
// browser pickers answer "not built yet". The choice goes back through the opener's SetControlText.
#include <QString>

#include <functional>
#include <memory>

class ControlItem;
class ControlItems;
class QDialog;
class QWidget;

// The object browser as a picker, set up before it is shown.
class IListPicker {
public:
    virtual ~IListPicker() = default;
    // A soft type's product parameters; the owner makes it a picker.
    virtual void Init(long softType, QWidget* owner) = 0;
    // A row of table (e.g. "DBTblList") by its grid type.
    virtual void InitEx(long gridType, const QString& table, QWidget* owner) = 0;
    virtual void SetShowNav(bool show) = 0;
    virtual void SetShowTree(long tree) = 0;
    virtual void SetShowProp(bool show) = 0;
    virtual void SetHideToolBar(long hide) = 0;
    virtual void SetMulInsert(long mulInsert) = 0;
    virtual void SetSqlCont(const QString& condition) = 0;
    virtual void SetParm(const QString& caption) = 0;
    // Shows it modally over parent and returns when it is closed.
    virtual void ShowModal(QWidget* parent) = 0;
};

using ListPickerFactory = std::function<std::unique_ptr<IListPicker>()>;
// Called once at start-up by the browser; an empty factory takes it away again.
void SetListPickerFactory(ListPickerFactory factory);
// Fills the field buttons' picker entries with the pickers below.
void RegisterRecordPickers();
// Runs the tree picker modally; tests and the probe answer it.
std::function<int(QDialog*)>& PickerRunModal();

void ShowZLList(QWidget* frmP);
void ShowProjectList(QWidget* frmP);
// Assets; strCont is the list's extra condition (see EquipListCondition).
void ShowEquipList(QWidget* frmP, long lngIsMulInsert = 1, long lngGridType = 0, const QString& strText = QString(),
                   const QString& strCont = QString());
void ShowEmpList(QWidget* frmP, long lngIsMulInsert = 0);
void ShowUserList(QWidget* frmP, long lngIsMulInsert = 1);
void ShowUserListEx(QWidget* frmP);
// Members in the member-card module (soft type 22), customers elsewhere.
void ShowCustomerList(QWidget* frmP, long lngIsMulInsert = 0, const QString& sCaption = QString());
void ShowObjectListByGridType(QWidget* frmP, long lngGridType, long lngIsMulInsert = 0);
void ShowVenderList(QWidget* frmP, long lngIsMulInsert = 0, const QString& sCaption = QString());
// Category entries of the field's list. Without a control item the chosen name goes to the opener's
// SetControlText (code empty, the entry's ID).
void ShowTypeDetailPicker(QWidget* frmP, ControlItems* ctrlItems, ControlItem* ctrlItem, long flag = 0);
// One group of strTable; lAllRight 1 lifts the user's group restriction.
void ShowTreePicker(QWidget* frmP, long lMsgID, long lGroupID, const QString& strTable, long lAllRight = 0);
// The goods catalogue in header-picking mode (1 modal, 0 modeless).
void ShowGoodsPicker(QWidget* frmP, long showMode = 1);

// The asset picker's condition for the entry window of grid type lngGridType: 5106 leaves out the
// record itself and main assets; 6053 keeps the assets of the old department (quoted); else none.
QString EquipListCondition(long lngGridType, long lngRecordID, const QString& strOldDepartment);
