#pragma once
// Changes the login password of one user of the account set. A user changing his own password types
// the old one; an administrator changing another user's password does not.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class clsDbAdo;

class dlgPwd : public QDialog {
    Q_OBJECT
public:
    explicit dlgPwd(QWidget* parent = nullptr);

    clsDbAdo* mDbAdo = nullptr;
    QString mstrUserName;
    long mlngPermType = 0; // 0: the old password must be given
    QString mstrPwd;       // passwords are kept only as hashes, so this stays empty
    long ModalResult = 0;  // 1 after a change

    // Called before the window is shown.
    void Init(clsDbAdo* db, const QString& strUsrName, long lPermType = 0);

    QLineEdit* txtPwdOld;
    QLineEdit* txtPwdNew;
    QLineEdit* txtPwdCheck;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QLabel* lblNote;
    QLabel* lblNote2;

    void Form_Load();
    void cmdOk_Click();
    void cmdCancel_Click();
    // The refusal of a new password that is the one already stored.
    static QString SamePwdText();

protected:
    void showEvent(QShowEvent* event) override;
};
