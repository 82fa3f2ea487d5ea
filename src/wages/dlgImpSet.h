#pragma once
// The wage import choice (工资帐套导入设置): a wage account, one of its month sheets and the wage items
// (kind 0) to take, ticked in a list. It writes nothing; OK hides it so that the caller reads the choice.
#include <QDialog>
#include <QString>

#include <functional>

class GridModel;
class GridView;
class QComboBox;
class QLabel;
class QToolBar;

class dlgImpSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgImpSet(QWidget* parent = nullptr);

    long mRet = 2; // 1 confirmed, 2 cancelled
    long mlngGZZTID = 0;

    // The grid type of the item list; before the dialog is shown.
    void Init(long lGridType);

    QLabel* lblZT = nullptr;
    QComboBox* cmbZT = nullptr;
    QLabel* lblGZZT = nullptr;
    QComboBox* cmbGZZT = nullptr;
    QLabel* lblPage = nullptr;
    GridView* grdPage = nullptr;
    QToolBar* tbrTop = nullptr;

    GridModel* Grid() const;
    void Form_Load();
    void Form_Unload();
    void cmbZT_Click();
    void tbrTop_ButtonClick(const QString& key);
    void ShowPopupMenu(long iType);
    void CmdBars_Execute(long id);

    // How the dialog shows the column settings modally; tests and the probe answer it.
    static std::function<int(QDialog*)>& RunModal();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape and every other way a dialog ends go through the unload, as the close button does.
    void done(int result) override;

private:
    long gridType_ = 0;
    bool loaded_ = false;
    bool unloaded_ = false;
};
