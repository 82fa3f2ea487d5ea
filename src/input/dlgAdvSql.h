#pragma once
// The advanced-query dialog "高级查询": every query field of a list's layout as an input control, turned
// into a condition on OK. A list window calls Init, shows it modally and reads mRet and mstrSqlCont.
#include <QDialog>
#include <QString>

#include "input/ControlItems.h"
#include "platform/db/Recordset.h"
#include "platform/ui/PickOwner.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QScrollArea;
class QToolBar;

class dlgAdvSql : public QDialog, public ControlItemsEvents, public PickOwner {
    Q_OBJECT
public:
    explicit dlgAdvSql(QWidget* parent = nullptr);
    ~dlgAdvSql() override;

    // 1 confirmed with OK, 2 otherwise.
    long mRet = 2;
    QString mstrSqlCont;
    long mlngGridType = 0;
    RecordsetPtr mAdoRs; // the list's recordset: only its field types are read

    void Init(long lngGridType, long mlngMsgID, RecordsetPtr rs, const QString& strTableGroup);
    long GetMsgID() const { return msgId_; }
    // A value picked in another window goes into the combo box whose click opened the picker.
    void SetControlText(const QString& sText, long lID = 0);
    void SetControlText(const QString& code, const QString& text, long id) override;
    void DateComboSelect(const QString& sText, QDateTimeEdit* dtpStart, QDateTimeEdit* dtpEnd);
    bool IsValidData();

    ControlItems mCtrlItems;
    QWidget* elcMain = nullptr;
    QFrame* frameParent = nullptr;
    QScrollArea* scrollFields = nullptr; // holds frameParent
    QCheckBox* chkSelType = nullptr;
    QToolBar* tbrTop = nullptr;

    // Handlers.
    void Form_Load();
    void Form_Unload();
    void chkSelType_Click();
    void tbrTop_ButtonClick(QAction* button);
    void CtrlItems_Click(ControlItem* item) override;
    void CtrlItems_GotFocus(ControlItem* item) override;
    bool IsReady() const { return ready_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void fitToFields();

    long msgId_ = 0;
    QString tableGroup_;
    long fuzzy_ = 0;
    bool ready_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
    ControlItem* clicked_ = nullptr; // the combo box whose click may open a picker
};
