#pragma once
// The object browser: one window body that lists, groups and filters the rows its configuration names.
// Two hosts carry it, the dialog dlgCustomer and the module window frmDocument; the host's objectName
// is the window name the saved settings begin with, so each host keeps its own.
#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "browser/BrowserConfig.h"
#include "browser/BrowserMenus.h"
#include "grid/PropSetOwner.h"
#include "input/clsProp.h"
#include "io/AccessCopy.h"
#include "io/ImpRecords.h"
#include "io/mdlIO.h"
#include "platform/db/Recordset.h"
#include "platform/ui/PickOwner.h"
#include "vouchers/dlgOrder.h"

class GridView;
class GridModel;
class QAction;
class QCheckBox;
class QDialog;
class QComboBox;
class DateBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class clsProp;
class QMimeData;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTimer;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QToolBar;
class QTreeWidgetItem;
class QPushButton;
class TreeView;
class clsDbAdo;
class ControlItems;

class Browser : public QWidget, public BrowserConfig, public PropSetOwner, public EntryPickOwner, public IImpListRows,
                public IListTables, public OrderListWindow {
    Q_OBJECT
public:
    // host: the window whose name keys the settings (the dialog or the module window).
    explicit Browser(QWidget* host);
    ~Browser() override;

    // The host window's name: "dlgCustomer" or "frmDocument".
    QString Name() const;
    QWidget* Host() const { return host_; }

    // ---- load and unload ----
    void Form_Load();
    void Form_Unload();
    void InitDisp();
    bool IsLoaded() const { return mbLoaded; }

    // ---- layout ----
    void elcMain_Layout();
    void elcLeft_Layout();
    // Whether the top toolbar row (row 0 of elcMain) is collapsed.
    bool TopRowCollapsed() const;
    void SetTopRowCollapsed(bool collapsed);
    // Whether the property area (row 2 of elcRight) is collapsed.
    bool PropAreaCollapsed() const;

    // ---- list ----
    bool LoadData(const QString& strCondition = QString(), const QVariant& top = QVariant());
    // The statement of the last full load.
    QString LastListSql() const { return lastSql_; }
    // The list's own query for the rows from ID firstID on (a record import reads its new rows back so).
    RecordsetPtr ImpListRows(long firstID) override;
    // The rows an import appended may lie outside the chosen group and the pages: the list is read anew.
    void ImpListRowsShown() override;
    // A property tab's import stored children of the current record: the tab shows them.
    void ImpSubRowsShown() override;
    // The tables a list carries to an Access export file beside its main table: those of its grid tabs,
    // joined by "|".
    QString GetTablePropList() const;
    ListTables ExportTables() const override { return {mstrTableGroup, mstrTableName, GetTablePropList()}; }
    void LoadDftRptList();
    void GroupdSetGridType(long scope);
    void UpdateDisp(long) {}

    // ---- query bar and paging ----
    void cmbField_Click();
    // The condition of the query bar; empty when it holds none.
    QString GetSqlContent();
    // True when a date typed in the query bar is not taken: it has been told, and nothing is to run.
    bool QueryDateRefused();
    void cmbValue_KeyPress(int keyAscii);
    void txtValue_KeyPress(int keyAscii);
    void tbrPage_ButtonClick(QAction* button);
    // A page move leaves the lower pane to follow once the window is idle; this brings it to the current
    // row at once (the probe, and commands that work on the pane's record).
    void SettlePane();
    void txtPageSize_Change();
    void cmbFile_Click();
    void cmdReadCard_Click() {}
    void chkShowSum_Click();
    void chkShowPropSum_Click();
    void ProcAdvSearch(long lType = 0);
    void FindSameRows(const QString& field);
    // Modal dialogs the list opens (the advanced query); tests and the probe answer them.
    static std::function<int(QDialog*)>& RunModal();
    // The read of a long list in idle time: slices of sliceMs, the bar once it has gone on for barAfterMs
    // (tests take both to 0, to read and show in steps of 1 000 rows).
    struct IdleRead {
        int sliceMs = 50;
        int barAfterMs = 300;
    };
    static IdleRead& IdleReading();

    // ---- rows ----
    void grdPage_DblClick();
    // 0: the current or selected rows to the owner; 1: the chosen group to the owner.
    void ReturnSelToOwner(long lType);
    void grdPage_KeyDown(int keyCode, int shift);
    void grdPage_KeyDownEx(GridModel* grid, int keyCode, int shift);
    void grdPage_KeyUp(int keyCode, int shift);
    GridModel* GetActiveGrid() const;
    // The property panel's input controls and the current record: load true fills the controls, false
    // stores them into the record. Nothing while the window has no such panel.
    void SerialControls(bool load);
    void LoadPropControls();
    // Lays out the fields of a record layout on the first tab of kind 0 that is shown, to be read there.
    void InitDynamicControl(long layoutId, QWidget* frame);
    std::unique_ptr<ControlItems> mCtrlItems; // the property panel: the current record's fields, read-only
    QWidget* propPanel = nullptr;             // the frame the panel's fields are laid out in

    // ---- group tree ----
    void treeGroup_Expand(QTreeWidgetItem* node);
    void treeGroup_NodeClick(QTreeWidgetItem* node);
    void tbrGroup_ButtonClick(QAction* button);
    // Group maintenance on treeGroup: 1035 add beside, 1036 add under, 1037 delete (members to group 0),
    // 1038 rename, 1041 up, 1042 down.
    void GroupMaint(long id);
    // Rows of grdPage dragged onto a group: the drag, the tree's drag-over (effect 2 may drop) and the drop.
    void grdPage_StartDrag();
    void treeGroup_OLEDragOver(const QMimeData* data, long& effect, const QPoint& pos);
    void treeGroup_OLEDragDrop(const QMimeData* data, long& effect);

    // ---- commands ----
    void WinCmdMsg(long iMsgID, const QVariant& wParam = QVariant(), const QVariant& lParam = QVariant());
    // 查看折旧信息: the calculator's text for the asset of the current row.
    void ShowDepreciationOfCurrentRow();
    void tbrTop_ButtonClick(int index, QAction* button);
    void tbrTop_ButtonMenuClick(int index, QAction* item);
    void TabNav_Switch(int newTab);
    // Adds (2), copies (8) or edits (3) the current row's record in the entry window; flag 1 adds a child.
    void ObjectAddDelEx(long oper, long flag);
    void tbrTab_ButtonClick(QAction* button);
    // 资产拆分 (1855) and 资产清理 (1151) of the current asset.
    void ProcEquipSplit();
    void ProcEquipScrap();
    // 1 the selected rows' addresses, 0 every address of the chosen group and its loaded subgroups.
    void SendEmail(long variant);
    // The member card password of the current row; false when refused or cancelled.
    bool CheckMemberCardPwd();

    // ---- audit columns (batch audit mode) and combined approval lists ----
    // Only the audit cells of a row that is not locked may be edited; nothing else of the list.
    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    void grdPage_ValidateEdit(int row, int col, bool& cancel);
    void grdPage_AfterEdit(int row, int col);
    // A changed check cell: its partner column, and from the first data row every row.
    static void GridAuthSel(GridModel* grid, const QString& key, long state, int row);
    // The record of the current row of a combined approval list (5 approve, 1 view).
    void ProcAuthZH(long oper);
    void grdPage_MouseDown(int col);
    void grdPage_AfterUserResize(int row, int col);

    // ---- linked vouchers ----
    void OpenOrderDlg(long eOper, long lngOrderType, GridModel* grid);
    // 1 confirmed, 2 closed otherwise, 0 without the open right.
    long ShowOrderDlg(long lMsgID, GridModel* grid);
    void ProcSeeOrder(long lngOrderType);

    // ---- answers of the windows the browser opens ----
    void SetControlText(const QString& code, const QString& text, long id) override;
    void RefreshMasterAfterProp(const QString& table);
    // Every other open list of that table reads its rows' figures again, keeping its filter and current row.
    void RefreshOtherListsOf(const QString& table);
    // Every open list of that table (but except) reads its rows again: a window that wrote them elsewhere asks it.
    static void RefreshListsOf(const QString& table, const Browser* except = nullptr);
    // This list's rows read again from the table, in place.
    void RefreshRowsFromTable();
    // The voucher window's OK: 2 adds a property row for the stored voucher, any other code rewrites the
    // current one; then the master row is refreshed.
    void LoadOrderToGridByRow(std::shared_ptr<clsOrder>& cOrder, long iMsgID) override;
    // A goods item picked for the current property tab becomes its line (stored in the tab's table).
    void InsertMtl(clsMtl* tMtl, bool bAddRow = true) override;
    // The catalogue opened here hands over lines only: no group, header goods or related vouchers.
    void SetSelGroup(long, const QString&, const QString&) override {}
    void SetMtl(clsMtl*) override {}
    bool InsertRelOrderInfo(GridModel*) override { return false; }
    // The goods catalogue as picker for the current property line; its picks come back through InsertMtl.
    void ShowMtlPicker();
    // The enabled rule of the command bar for a command of this browser.
    bool CommandEnabled(long id, bool current) const;
    // Context menus: built from the state, their rule applied; ShowPopupMenu shows one at the mouse.
    QList<PopupItem> PopupMenuItems(long type, bool* failed = nullptr);
    // The caption the list's own menu gives a command, empty when the list has none.
    QString ModuleCommandCaption(long id);
    void ShowPopupMenu(long type);
    // The menu shown last (tests choose its items); null before the first.
    QMenu* LastPopup() const { return lastPopup_; }

    // ---- property tabs (Browser_Props.cpp) ----
    // Builds the master strip from TabPropM, or the property strip alone when the set has no master tabs.
    void InitTabProp(long objId);
    // Rebuilds the property tabs from TabPropInfo (the property-tab settings dialog calls it after saving).
    void InitTabPropEx() override;
    // lObjID above 0: the tabs of that master tab's group; else every tab of the property set.
    void InitTabPropEx(long lObjID);
    // Fills the page of tab tabIndex for record objId; a contract payment's picture page moves objId to
    // its contract.
    void LoadProp(long tabIndex, long& objId, bool reloadDisp);
    void LoadPropDisp(const clsProp& prop);
    // The current master record as text; empty without a current data row or record.
    QString GetDetailInfo();
    // The tab of mColProp under mcurPropPage; null when there is none.
    clsProp* CurrentPropTab();
    // Adds (2), edits (3) or deletes (4) on the current tab: its rows, pictures, panel or remark.
    void ProcProp(long oper);
    // Copies the selected rows of the tab grid to every other selected master row (command 14).
    void PropPropCopy();
    void TabPropEx_Switch(int oldTab, int newTab);
    void TabPropM_Switch(int oldTab, int newTab);
    void TabPropPic_Switch(int oldTab, int newTab);
    void TabLstPic_Switch(int newTab);
    void grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void grdProp_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void grdProp_SelChange(int newRow, int newCol);
    void grdProp_DblClick();
    void rtfProp_Validate();
    void lstProp_DblClick();
    void tbrPropEx_ButtonClick(QAction* button);
    void tbrPropEx_ButtonMenuClick(QAction* item);
    void tbrProp_ButtonClick(QAction* button);

    // ---- entries of the parts built later: they do nothing yet ----
    void LoadNavigate();
    // ---- navigation tree ----
    // 导航显示设置: the lists of the navigation tree chosen in the category dialog and stored.
    void SaveNavIndex();
    void treeNavigate_NodeClick(QTreeWidgetItem* node);
    void treeNavigate_Expand(QTreeWidgetItem* node);
    // The batch-submit button and the submit column after a navigation click (records needing audit).
    void UpdateUI();
    QString mstrNavNode; // the text of the navigation node clicked last
    // The once-a-day jobs of the listed table, for a user who may edit its records.
    void ProcAutoCalc();

    // A toolbar button (or separator) by key; null when the toolbar has none.
    static QAction* Button(QToolBar* toolbar, const QString& key);

    // ---- controls ----
    QWidget* elcTop = nullptr;      // row 0 of elcMain: tbrTop(0) with cmbFile, tbrTop(1)
    QSplitter* elcMain = nullptr;   // column 0 the left pane, then elcRight(0)
    QSplitter* elcRight = nullptr;  // query bar, elcGridEx, elcPropEx
    QSplitter* elcLeft = nullptr;   // tbrGroup, treeGroup, chkSqlUnion over treeNavigate
    QWidget* elcGridEx = nullptr;
    QWidget* elcPropEx = nullptr;
    std::array<QToolBar*, 4> tbrTop{};
    QComboBox* cmbFile = nullptr;
    QTabWidget* TabNav = nullptr;
    QToolBar* tbrGroup = nullptr;
    TreeView* treeGroup = nullptr;
    QCheckBox* chkSqlUnion = nullptr;
    TreeView* treeNavigate = nullptr;
    QCheckBox* chkSelType = nullptr;
    QGroupBox* FrameParent = nullptr;
    QComboBox* cmbField = nullptr;
    QFrame* frameSql0 = nullptr; // frameSql(0): the date range
    QFrame* frameSql1 = nullptr; // frameSql(1): the value
    DateBox* dtpStart = nullptr;
    DateBox* dtpEnd = nullptr;
    QComboBox* cmbValue = nullptr;
    QLineEdit* txtValue = nullptr;
    QPushButton* cmdReadCard = nullptr;
    QCheckBox* chkShowSum = nullptr;
    QCheckBox* chkShowSelGroup = nullptr;
    GridView* grdPage = nullptr;
    GridView* grdSum = nullptr;
    QWidget* pagingRow = nullptr;
    QToolBar* tbrPage = nullptr;
    QLabel* lblPageInfo = nullptr;
    QLineEdit* txtPageSize = nullptr;
    QTabBar* TabPropM = nullptr;
    QTabBar* TabPropEx = nullptr;
    QToolBar* tbrTab = nullptr;
    QToolBar* tbrPropEx = nullptr;
    QToolBar* tbrProp = nullptr;
    QCheckBox* chkShowPropSum = nullptr;
    QStackedWidget* TabProp = nullptr;
    GridView* grdProp = nullptr;
    GridView* grdPropEx = nullptr;
    GridView* grdPropSum = nullptr;
    GridView* grdPropPic = nullptr;
    QListWidget* lstProp = nullptr;
    QTextEdit* txtDetail = nullptr;
    QTextEdit* txtDetailEx = nullptr;
    QTextEdit* rtfProp = nullptr;
    QWidget* elcPropM = nullptr;     // the two strips
    QWidget* elcPropTools = nullptr; // the toolbar row
    QSplitter* elcGrid = nullptr;    // grdProp beside grdPropEx
    QTabBar* TabPropPic = nullptr;   // 传统模式|预览模式|列表模式
    QStackedWidget* picModes = nullptr;
    QTabBar* TabLstPic = nullptr;    // picture groups
    QTextBrowser* WebBrowser1 = nullptr;
    QLabel* picPhoto = nullptr;
    QLabel* lblTip = nullptr;

    // ---- property-tab state ----
    long mcurPropPage = 0;
    long mcurPropType = 0;
    std::optional<clsProp> mcurProp;
    std::optional<QList<clsProp>> mColProp;      // none while a group is being built or has no tabs
    std::optional<QList<clsProp>> mColTabPropM;
    long mlngHasTabPropM = 0;
    long mcurPropGroupID = 0;

    GridModel* PageGrid() const;

    // ---- state ----
    long mCurGroupIndex = -1;
    QString mstrNodeIndexs;
    long mlngElcState = 1;
    RecordsetPtr mAdoRs;
    RecordsetPtr mAdoRsPage;
    long mlngCurID = -1;
    long mlngPageSize = 600;
    long mlngPageNo = 1;
    long mlngPageCount = 0;
    long mlngFieldMatch = 0;
    QString cmbFieldTag; // the chosen query field's key
    long mlngShowSum = 0;
    long mlngShowPropSum = 0;
    long mlngSqlUnion = 0;
    long mlngShowSelGroup = 0;
    long mlngSelType = 1;
    long mlngSqlNo = 1002;
    QString mstrFieldCrypt;
    QString mstrCtrlField; // the picked-field key a picker's answer refers to
    bool mbLoaded = false;
    clsDbAdo* mDbAdo = nullptr;
    std::shared_ptr<clsDbAdo> mDbHold; // keeps the account set of the load alive

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildPropArea(QWidget* area);
    // The strips' current tabs as their switch handlers last saw them.
    int propExShown_ = -1;
    int propMShown_ = -1;
    int propPicShown_ = -1;
    void connectQueryControls();
    void connectGroupControls();
    void ObjectAddDel(long mode);
    // The record of the current row in the entry window (oper 3 edit, 5 approve).
    void openCurrentRecord(long oper, const QString& detail, RecordsetPtr parent);
    void closeAfterPick();
    // The page label; while the list is still being read, or after rows were added or deleted, by the
    // count of its rows.
    void showPageLabel();
    // paneLater: the lower pane follows when the window is idle (a page move reads nothing itself).
    void showFirstRow(bool paneLater = false);
    void showCurrentRow();
    void showGroupName();
    // After rows were added or deleted: the row numbers of the page and the count of the list.
    void listRowsChanged();
    void prepareAuthPage();
    // What every page loaded into the list gets: the colours of its rows and the approval columns.
    void pageLoaded();
    // Reads the rest of a long list a part at a time while the window is idle.
    void fetchStep();
    // For the export of a list longer than its page: every row into the list's grid (true), the page
    // back (false). Nothing to do for a list of one page.
    WholeListRows wholeListRows();
    // Enter in the page-size box: the loaded list cut into pages of the new size, from the first.
    void txtPageSize_Enter();
    QTimer* fetchTimer_ = nullptr;
    // A read in idle time that lasts shows on the main window's bar, unless other work has taken it.
    enum class ListBar { None, Shown, Left };
    ListBar listBar_ = ListBar::None;
    int listBarTurn_ = 0;
    QElapsedTimer fetchClock_;
    void endListBar();
    QTimer* paneTimer_ = nullptr;
    bool paneLater_ = false;  // a row change now leaves the pane to the timer
    bool panePending_ = false;
    long listTotal_ = -1;
    // The list reads only the columns its grid shows (a wide table of many rows otherwise held every
    // column of every row). The grid's keys at that read, lower case; empty when every column was read.
    QSet<QString> listReadKeys_;
    // The columns of the table that the grid now shows and the list did not read (shown since by the
    // column settings): the list must be read again before its rows go into the grid.
    bool listLacksShownColumn() const;
    // Reads the list again, on the same page, when it lacks a column the grid now shows.
    void rereadForShownColumns();
    QString rowName(const char* panel) const;
    void restoreGroup();
    void applyModeButtons();
    QString groupCondition() const;
    // The command table's own steps.
    bool JobRightRefused();
    // The right of the list's records: a voucher list's rows are vouchers of its kind, asked as the voucher
    // window asks; other lists their own.
    long RecordMsgID() const;
    void DeleteSelectedRows();
    QList<clsProp> OwnRowTabs() const;
    bool ReopenCurrentRow();
    // The remark box into the current record's Remark; a failed write is told with its reason.
    void StoreRemark(const char* proc, bool onlyChanged);
    void CardLoss(bool lost);
    void TogglePropArea();
    void ViewAttachment();
    void GroupCommand(long id);
    void NavIndexCommand();
    // A record's pictures and the list's order belong to the records: changing them asks the list's edit right.
    // True when refused.
    bool EditRightRefused();
    void PropCommand(long id);
    QMenu* lastPopup_ = nullptr;
    void connectPopupMenus();
    void connectAuditEdits();

    QWidget* host_;
    QString lastSql_;
    // What the last load was asked for, so that a new sort order loads the same rows again.
    QString lastCondition_;
    QVariant lastTop_;
    bool unloaded_ = false;
};

// The root of a group tree: the node "0K" ("所有"), or the only top-level node. Choosing it lists every
// row; any other node, top-level ones included, lists its own groups.
bool IsRootGroupNode(TreeView* tree, QTreeWidgetItem* node);
