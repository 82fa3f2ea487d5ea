#pragma once
// The goods catalogue (商品管理): goods groups in a tree, the chosen group's goods in a list, the property
// tabs under it, a quick-search bar and the top toolbar. One window serves the plain catalogue of the
// main window and the goods pickers of the other windows (picks go to the owner's InsertMtl, SetMtl or,
// for a calling goods window, InsertMtlBom), and browses goods files.
#include <QDialog>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/ui/PickOwner.h"

class GridModel;
class GridView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMimeData;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidgetItem;
class TreeView;
class clsDbAdo;
class clsMtl;

// One item of a pop-up menu: command ID, caption, and whether a separator stands above it.
struct GoodsMenuItem {
    long ID;
    QString Caption;
    bool Group;
};

class frmGoods : public QDialog, public EntryPickOwner {
    Q_OBJECT
public:
    explicit frmGoods(QWidget* parent = nullptr);
    ~frmGoods() override;

    // ---- set-up ----
    // lngType 0 the catalogue, 1 a picker; owner receives the picks (null: none).
    void Init(long lngType, QWidget* frmParent, EntryPickOwner* owner, std::shared_ptr<clsMtl> cMtl);
    void SetMsgID(long lMsgID) { mlngMsgID = lMsgID; }
    void SetSCBOM() { mlngSCBOM = 1; }
    void SetEditTextBox() { mlngEditTextBox = 1; }
    bool FindPos(const clsMtl* cMtl, const QString& colKey = QString(), bool bShowFindMsg = false);

    // ---- goods files ----
    void ProcOpenDBFile();
    void ProcSaveDBFile();
    void ProcImpMtlFile();

    // ---- list and tree ----
    bool LoadMainRSToGrid(const QString& strCondition);
    void treeGroup_NodeClick(QTreeWidgetItem* node);
    void treeGroup_Expand(QTreeWidgetItem* node);
    void grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void grdPage_DblClick();
    void grdPage_StartDrag();
    // Refused while the current property tab's date picker is shown: it would stay over another goods' row.
    void grdPage_BeforeScroll(bool& cancel);
    void treeGroup_OLEDragOver(const QMimeData* data, long& effect, const QPoint& pos);
    // Drops the dragged rows on the highlighted group (target: that node; null: the highlight).
    void treeGroup_OLEDragDrop(const QMimeData* data, long& effect, QTreeWidgetItem* target = nullptr);
    void tbrGroup_ButtonClick(const QString& key);

    // ---- menus and commands ----
    static std::vector<GoodsMenuItem> PopupItems(long kind);
    void ShowPopupMenu(long kind);
    void ProcCmd(long id);

    // ---- search, toolbar, printing ----
    void cmbField_Click();
    QString GetSqlContent() const;
    void txtValue_KeyPress(int keyAscii);
    void ProcAdvSearch();
    void tbrTop_ButtonClick(const QString& key);
    void ProcPrintPreview(long mode, long direct);

    // ---- property tabs ----
    void LoadProp(long tab, clsMtl* mtl);
    void TabProp_Switch(int oldTab, int newTab);
    void grdProp_BeforeEdit(int tab, int row, int col, bool& cancel);
    void grdProp_ValidateEdit(int tab, int row, int col, bool& cancel);
    // A date chosen in the picker of property grid index: shown in the cell and stored in the row shown.
    void dtPick_Change(int index);
    // The layout of the current property grid (21 stock, 22 prices, 154 BOM), read by printing and export.
    long mlngPropGridType = 21;

    // ---- goods edits carried into other records ----
    void ProcEditMtl();
    void UpdateMtlIO(const QString& field);
    void ProcDelMtlInfo();

    // ---- picking and bills of materials ----
    void ProcInsertMtl();
    void ProcReplaceMtl();
    // A component line from a goods window this one opened as its picker; false when refused.
    bool AddBomLine(clsMtl* mtl);
    void ProcSelectMtl(GridModel* bomGrid);
    // mode 2 adds an empty line, 4 deletes the selected ones; nothing is stored until SaveBOM.
    void ProcAddDelMtl(GridModel* bomGrid, long mode);
    bool SaveBOM(GridModel* bomGrid, clsMtl* parent);
    // flag 1 audits the current goods' bill, 0 undoes the audit.
    void ProcAudit(long flag);
    void tbrProp_ButtonClick(const QString& key);
    void tbrPropEx_ButtonClick(const QString& key);
    void lstProp_DblClick();
    // A left press on a BOM line; onButton: on the code cell's button.
    void Grid_BeforeMouseDown(int row, int col, bool onButton);
    clsMtl* CurrentMtl() const { return curMtl_.get(); }
    // The tab the property grids show (0 stock, 1 prices, 2 BOM, 3 none).
    int PropTab() const { return propTab_; }

    // ---- maintenance tools ----
    void SetDftPrice();
    void FindDupRows(const QString& field);
    void ReCalcStock();
    void ReCalcCostPrice();

    // ---- picks from a goods window opened by this one ----
    void SetControlText(const QString&, const QString&, long) override {}
    void SetSelGroup(long, const QString&, const QString&) override {}
    void SetMtl(clsMtl*) override {}
    // A goods handed over by another window: stored in the goods table and shown after the current row,
    // unless its code is taken.
    void InsertMtl(clsMtl* mtl, bool addRow) override;
    void InsertMtlBom(clsMtl* mtl) override;
    bool InsertRelOrderInfo(GridModel*) override { return false; }

    // ---- window ----
    void Form_Load();
    void Form_Unload();
    // The pane sizes the user left, saved on closing, come back.
    void elcMain_Layout();
    GridModel* grid() const;
    long Mode() const { return mlngType; }
    clsDbAdo* WindowDb() const;
    QMenu* LastPopup() const { return lastPopup_; }
    // The rights entry of the window's tests: the message ID, or 1175 for a picker (message ID 0).
    long RightsID() const { return mlngMsgID != 0 ? mlngMsgID : 1175; }

    // How the window shows the windows it opens modally; tests and the probe answer them.
    static std::function<int(QDialog*)>& RunModal();

    // -1 until a group is listed, so that the first click on the root lists all goods.
    long mCurGroupIndex = -1;
    QString mstrNodeIndexs;
    long mlngMsgID = 0;
    long mlngSCBOM = 0;
    long mlngEditTextBox = 0;
    long mlngShowCode = 1;
    long mlngExpandAll = 0;
    QString mstrPrintCaption;

    QSplitter* elcMain = nullptr;
    QSplitter* elcRight0 = nullptr; // the list over the property area
    QSplitter* elcProp = nullptr;   // the property tabs beside the pictures
    TreeView* treeGroup = nullptr;
    GridView* grdPage = nullptr;
    QTabWidget* TabProp = nullptr;
    GridView* grdProp[3] = {nullptr, nullptr, nullptr};
    QToolBar* tbrTop = nullptr;
    QToolBar* tbrGroup = nullptr;
    QComboBox* cmbField = nullptr;
    QFrame* frameSql[2] = {nullptr, nullptr};
    QDateEdit* dtpStart = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QComboBox* cmbValue = nullptr;
    QLineEdit* txtValue = nullptr;
    QCheckBox* chkShowCK = nullptr;
    QCheckBox* chkShowPiHao = nullptr;
    QToolBar* tbrProp = nullptr;
    QToolBar* tbrPropEx = nullptr;
    QLabel* lblFlag = nullptr;
    QLineEdit* txtBillMan = nullptr;
    QLineEdit* txtBillDate = nullptr;
    QLineEdit* txtAuthMan = nullptr;
    QLineEdit* txtAuthDate = nullptr;
    QListWidget* lstProp = nullptr;
    // The date picker each property grid shows over a date cell.
    QDateEdit* dtPick[3] = {nullptr, nullptr, nullptr};
    // The chooser button of a new BOM line's code cell, raised and pressed.
    QLabel* imgBtnUp = nullptr;
    QLabel* imgBtnDn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape ends the window as closing does.
    void done(int result) override;

private:
    void buildControls();
    void connectDrag();
    void connectProps();
    void connectBom();
    // The audit state of the current goods on the BOM tab: label, button, grid and the four fields.
    void showBomState();
    // A BOM cell edit written into the line's record; false when refused (told).
    bool editBomCell(int row, int col);
    void showDatePicker(int tab, int row, int col);
    void handOver(int row);
    std::shared_ptr<clsMtl> rowMtl(int row, bool keep);
    // True when the user lacks operation oper of the rights entry (the refusal shown).
    bool refused(long oper) const;
    bool isAdministrator() const;
    void refuseNotAdmin() const;

    long mlngType = 0;
    QWidget* parentForm_ = nullptr;
    EntryPickOwner* owner_ = nullptr;
    std::shared_ptr<clsMtl> curMtl_;
    QString goodsTable_ = QStringLiteral("Pub_CJB");
    QString groupTable_ = QStringLiteral("Pub_CJGroup");
    QString viewName_ = QStringLiteral("v_Pub_CJB");
    clsDbAdo* db_ = nullptr;
    std::unique_ptr<clsDbAdo> fileDb_;
    QString permGroups_;
    bool dateMode_ = true;
    bool propFilled_ = false;
    bool loaded_ = false;
    RecordsetPtr recordRs_;
    QVariantMap printParms_;
    QMenu* lastPopup_ = nullptr;
    // The tab and the goods the property tabs show.
    int propTab_ = 0;
    QString propCode_;
    long propID_ = 0;
};

// Registers the opener of the catalogue (1175, the pickers) at start-up.
void RegisterGoodsWindow();
