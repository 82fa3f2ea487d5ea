#pragma once
// The database server connection settings of the network edition: server, login and the manager
// database, kept in section DBSet of SysInfo.ini with the password scrambled.
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsDbAdo;

class frmLoginDB : public QDialog {
    Q_OBJECT
public:
    explicit frmLoginDB(QWidget* parent = nullptr);

    // 1 after OK, 2 after Cancel, unchanged when closed otherwise.
    long Modal = 0;

    // Start values from a connection (server, user, password, database).
    void Init(const clsDbAdo* db);
    void InitEx(const QString& server, const QString& user, const QString& pwd, const QString& dbName);

    QLabel* lblMsg;
    QLabel* Label2;
    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* txtServer;
    QLabel* lblUserName;
    QLineEdit* txtUserName;
    QLabel* lblPwd;
    QLineEdit* txtPwd;
    QLabel* lblDBName;
    QLineEdit* txtDBName;
    QPushButton* cmdTest;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;

    void Form_Load();
    void cmdTest_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdApply_Click();
    void SaveDBSet();

protected:

private:
    QString server_, user_, pwd_, dbName_;
};
