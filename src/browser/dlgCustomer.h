#pragma once
// The object browser as a dialog: modal for pickers, modeless for the lists the main window's commands
// open. Its settings begin with "dlgCustomer".
#include <QDialog>

class Browser;

class dlgCustomer : public QDialog {
    Q_OBJECT
public:
    explicit dlgCustomer(QWidget* parent = nullptr);
    ~dlgCustomer() override;

    Browser* browser; // the configuration, controls and handlers

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loaded_ = false;
};

// Opens the list a command of the main window asks for (1043, 1189, 1192, 1213: modeless over the main
// window; 1219, the stock counts: modal); false for any other command.
bool OpenListDialog(long commandId, const QString& caption);
// The user records (DBTblList row 534) as the permission editor's 用户设置 opens them: modal over owner.
void OpenUserRecords(QWidget* owner);
// Sets b up as that list: every user shown at opening, before a department is chosen.
void SetUpUserRecords(Browser* b);
