#pragma once
// A plain list of the account set's users with add, delete and change-password buttons.
#include <QDialog>
#include <QString>

class GridView;
class QPushButton;
class clsDbAdo;

class dlgUserSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgUserSet(QWidget* parent = nullptr);

    long Modal = 0;
    clsDbAdo* gDbAdo = nullptr;

    void Init(clsDbAdo* db);

    GridView* grdUser;
    QPushButton* cmdAddUser;
    QPushButton* cmdDelUser;
    QPushButton* cmdEditPwd;
    QPushButton* cmdCancel;

    void Form_Load();
    void cmdAddUser_Click();
    void cmdDelUser_Click();
    void cmdEditPwd_Click();
    void cmdCancel_Click();
    // Appends a grid row for a user that was added.
    void AddUserRow(const QString& userName, long grade);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};
