#pragma once
// Adds one user to the account set: a unique name and a password typed twice, under a given parent row.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class dlgAddUser : public QDialog {
    Q_OBJECT
public:
    explicit dlgAddUser(QWidget* parent = nullptr);

    long ModalResult = 0; // 1 stored, 2 cancelled, 0 closed otherwise
    QString mstrUserName;
    long mlngUserID = 0;
    QString mstrPwd;
    long mlngGrade = 0;

    // The user group the new user goes under; only a group is accepted.
    void Init(long lParentID);
    // The row made is a user group at the top of the user tree instead (the permission editor's 增加分组).
    void InitGroup();

    // Shown when no group was given (the user list's 增加用户): the group the new user goes under.
    QLabel* lblGroup;
    QComboBox* cmbGroup;
    QLineEdit* txtUserName;
    QLineEdit* txtPwdNew;
    QLineEdit* txtPwdCheck;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void fillGroups();
    long parentId_ = 0;
    bool group_ = false;
    QString table_;
};
