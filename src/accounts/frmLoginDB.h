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
    // Why the window opened (start-up could not reach the server): shown above the fields, and the
    // settings then apply at once.
    void SetReason(const QString& reason);
    // The server as the connection takes it: the server box, with the port field's port when one is given.
    QString ServerText() const;

    QLabel* lblMsg;
    QLabel* Label2;
    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* txtServer;
    QLabel* lblPort;
    QLineEdit* txtPort;
    QLabel* lblReason;
    QLabel* lblApply;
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
    // Cancel, Escape and the close box: the window is let go, as unloading it did.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString server_, user_, pwd_, dbName_;
    bool loaded_ = false;
};
