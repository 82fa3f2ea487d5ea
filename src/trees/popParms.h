#pragma once
// The goods picker pop-up over a grid cell: goods groups on the left, the chosen group's goods in a
// list, and under it the stock, price and bill-of-materials tabs of the goods under the cursor. It
// answers a goods code, "" (clear the cell) or "Find" (the caller's own search). Three plain kinds (a
// text, a list, a list of IDs and names) share the window. The logic lives in ParmsPicker.
#include <QDialog>

#include <functional>

#include "trees/ParmsPicker.h"

class GridView;
class GridModel;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class TreeView;
class clsDbAdo;

class popParms : public QDialog {
    Q_OBJECT
public:
    explicit popParms(QWidget* parent = nullptr);
    ~popParms() override;

    ParmsPicker picker;
    long& ModalResult = picker.ModalResult;
    QString& ResultText = picker.ResultText;

    QLabel* lblTil;
    QToolBar* tbrTop;
    QCheckBox* chkShowProp;
    QCheckBox* chkShowCK;
    QToolButton* CmdExit;
    TreeView* treeGroup;
    GridView* grdPage;
    QTabWidget* TabProp;
    GridView* grdProp[3];
    QListWidget* lstParm;
    QLineEdit* txtParm;
    QSplitter* elcMain;

    void Form_Load();
    void Init(const QString& sTitle, const QString& sResult, long lType, clsDbAdo* db);
    void Form_Unload();

    void chkShowProp_Click();
    void chkShowCK_Click();
    void treeGroup_Expand(QTreeWidgetItem* node);
    void treeGroup_NodeClick(QTreeWidgetItem* node);
    void grdPage_AfterRowColChange(int oldRow, int newRow);
    void TabProp_Switch(int tab);
    void tbrTop_ButtonClick(const QString& key);
    // Enter, a double click on the list, "确定", a click on the list box.
    void AcceptCurrent();
    // Keys seen by the form first; true when handled.
    bool Form_KeyPress(int key);

    GridModel* list() const;
    // The property-tab row's height in twips (1 when collapsed).
    long PropRowTwips() const;

    // Shows the pop-up modally; tests and the probe answer it here instead.
    static std::function<int(QDialog*)>& RunModal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void arrangeProp();
    void showPropOfRow(int row);
    void finish();
    bool loading_ = false;
};

// The cell editor of a goods grid: the picker at the grid's current cell (the column of colKey made
// current), opened with the cell's text and kind; true with the answer in resultText when accepted.
bool ShowPopParms(GridModel* grid, const QString& colKey, const QString& title, QString& resultText, long kind);
