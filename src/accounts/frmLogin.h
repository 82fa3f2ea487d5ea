#pragma once
// The login window: asks for a user name and password and checks them against the users of the
// account set connected at that moment (gDbData). Callers read the public results after it closes.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Results of the last showing.
    long Modal = 0; // 1 logged in, 2 cancelled, 0 closed otherwise
    QString mstrUserName;
    QString mstrUserPwd;
    QString mlngLoginID;
    bool mblnEmptyPwd = false; // logged in without a password

    QLabel* imgBanner;
    QLabel* lblNote;
    QLabel* lblUser;
    QComboBox* cmbUserID;
    QPushButton* cmdClear;
    QLabel* lblPwd;
    QLineEdit* txtPwd;
    QCheckBox* chkIsSave;
    QCheckBox* chkLoadDB;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void Form_Load();
    void Form_Unload();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdClear_Click();
    void chkLoadDB_Click();
    void cmbUserID_Click();
    // Whole-program runs (LANXU_LOGIN_ANSWER): "NAME:PASSWORD" typed into the boxes and confirmed, through
    // the same check as OK; a refused answer ends the showing as cancelled.
    void Answer(const QString& answer);

    // Names of the settings kept per operating-system user.
    static QString SettingName(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void fillUsersFromDb(const QString& sql);
    bool loaded_ = false;
};

// Shows the login window modally over owner (or answers it from LANXU_LOGIN_ANSWER). On a confirmed login the user goes into UserName and UserID
// and true comes back; the caller then rebuilds the rights with InitUserPerm. A user without a password
// is asked to set one (the change may be put off, but is asked for at every such login).
bool ShowLogin(QWidget* owner);
// What a user who logged in without a password is told.
QString EmptyPwdNotice(const QString& userName);
