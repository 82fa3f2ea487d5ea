#pragma once
// The account-set chooser: lists DBList of the manager database, opens the chosen account set with its
// login, and creates, imports, deletes, renames and marks account sets.
#include <QDialog>
#include <QPointer>
#include <QHash>
#include <QString>

#include "accounts/AccountSets.h"

class GridModel;
class GridView;
class QAction;
class frmLoginDB;
class QToolBar;

class dlgWzdFile : public QDialog {
    Q_OBJECT
public:
    explicit dlgWzdFile(QWidget* parent = nullptr);
    ~dlgWzdFile() override;

    // 2 once an account set was opened and a user logged in.
    long ModalResult = 0;

    GridView* grdPage;
    QToolBar* tbrTop;
    GridModel* grid() const;
    // The toolbar button of a key ("OK", "Cancel", "Add", "Delete", "Import", "Set").
    QAction* Button(const QString& key) const;

    // At start: opens the account set ticked 默认 with its login, without showing the list; true when it
    // was opened (ModalResult 2). A missing mark, or a login not confirmed, leaves the list to choose from.
    bool OpenDefault();
    void Form_Load();
    void Form_Unload();
    void LoadDbList();
    void ProcOpenFile();
    void RenameDB();
    void ShowPopupMenu(long kind);
    // 2 creates an account set, 4 deletes the selected one.
    void ProcAddDelFile(long kind);
    void ProcImportDB();

    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    void grdPage_AfterEdit(int row, int col);
    void grdPage_DblClick();
    void tbrTop_ButtonClick(const QString& key);
    void CmdBars_Execute(long id);

    // The row a new account set was listed in, -1 when none.
    int AddListedRow(const QString& code, const QString& name, const QString& source);
    // The grid row of an account set listed already.
    int ShowListedRow(const QString& code, const QString& name, const QString& source);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString cell(int row, const QString& key) const;
    bool selectedRow(int* row) const;
    bool accountSetsRefused() const;
    void deleteSelected();
    bool removeRow(int row, const QString& code);

    QHash<QString, QAction*> buttons_;
    // The connection settings window of "设置": loaded once and shown again with what was typed last.
    QPointer<frmLoginDB> loginDB_;
    long gridType_ = 0;
    QString word_ = QStringLiteral("帐套");
    AccountSets::CodeCounter counter_;
    bool loaded_ = false;
    bool unloaded_ = false;
};
