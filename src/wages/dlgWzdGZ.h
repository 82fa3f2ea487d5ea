#pragma once
// The wage month sheets of the chosen wage account (打开): open, add and delete sheets, the full-
// attendance days, the default sheet and, in month-end mode (月末处理), closing and reopening months.
// An opened sheet is handed back through the public members; the window then hides.
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

#include "wages/WzdGZ.h"

class GridModel;
class GridView;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class clsDbAdo;

class dlgWzdGZ : public QDialog {
    Q_OBJECT
public:
    explicit dlgWzdGZ(QWidget* parent = nullptr);

    long ModalResult = 0; // 1 after a sheet was opened
    QString FileName;
    long mlngZTID = 0;
    long mlngGZZTID = 0;
    long mlngIsJZ = 0;

    // 0 normal (open, add, delete), 1 month-end (close and reopen months); before the window is shown.
    void Init(long lType);
    long Mode() const { return type_; }

    QLabel* lblZT = nullptr;
    QComboBox* cmbZT = nullptr;
    GridView* grdPage = nullptr;
    QToolBar* tbrTop = nullptr;

    GridModel* Grid() const;
    void Form_Load();
    void Form_Unload();
    void cmbZT_Click();
    void tbrTop_ButtonClick(const QString& key);
    void grdPage_DblClick();
    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    void grdPage_ValidateEdit(int row, int col, bool& cancel);
    void ProcOpenFile();
    void ProcAddDelFile(long lType);
    bool InitGZZTInfo(long lGZZTID, long lZTID);
    void ShowPopupMenu(long iType);
    void CmdBars_Execute(long id);
    // The visible toolbar keys, in order.
    QStringList VisibleButtons() const;

    // How the window shows the dialogs it opens modally (the year-and-month dialog, the column settings);
    // tests and the probe answer them.
    static std::function<int(QDialog*)>& RunModal();

signals:
    // The sheets just deleted: whoever shows an opened sheet lets go of it.
    void SheetsDeleted(const QList<long>& ids);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape and every other way a dialog ends go through the unload, as the close button does.
    void done(int result) override;

private:
    // True when the user lacks the operation on the sheets (2 add, 3 edit, 4 delete, 6 month end), after the message.
    bool sheetsRefused(long oper);
    long currentId() const;
    void reloadList();
    void setClosed(bool on);
    // False, after telling the user and reloading the accounts and sheets, when sheet id is gone.
    bool sheetThere(long id);
    void reloadAccounts();
    void fitColumns();

    WzdGZ sheets_;
    long type_ = 0;
    bool loaded_ = false;
    bool unloaded_ = false;
};
