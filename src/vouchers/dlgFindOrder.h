#pragma once
// The voucher finder: the vouchers of one type between two dates, narrowed by the fixed filters and the
// type's own header fields, opened, exported and given attachments from the list; in pick mode the
// stock lines of the calling voucher window's type, handed back to it. One shared instance whose state
// outlives closing: a caller prepares it with an entry point (Init, InitEx, InitJH, InitAuth), then
// SetMsgID, then shows it. Set-up and modes: dlgFindOrder.cpp; filter and list: dlgFindOrder_List.cpp;
// commands: dlgFindOrder_Cmds.cpp; the query itself: FindOrderSql.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "input/ControlItems.h"
#include "platform/db/Recordset.h"
#include "platform/report/PreviewRequest.h"
#include "platform/ui/PickOwner.h"

class CommandBar;
class dlgOrder;
class CommandBars;
class GridModel;
class GridView;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class ReportControl;
class clsOrder;

class dlgFindOrder : public QDialog, public PickOwner, public ControlItemsEvents {
    Q_OBJECT
public:
    explicit dlgFindOrder(QWidget* parent = nullptr);
    ~dlgFindOrder() override;

    // The program's one finder (made on first use, owned by the main window).
    static dlgFindOrder* Shared();
    static void ReleaseShared();

    // ---- state (kept from one opening to the next) ----
    long mlngOrderType = 0;
    QString mstrTable;
    long mlngMsgID = 0;
    long mlngGridType = 0;
    long mlngFindMode = 0; // 0 find, 1 pick
    QPointer<QWidget> mfrmParent;
    long mlngAuthMode = 0;
    std::shared_ptr<clsOrder> mcOrder;
    QString mstrRptFileName;
    QString mstrParentPath;
    bool mbShowFilter = false;
    // The double-click that just opened a voucher: the edit the list would start on the same click is not begun.
    bool mbOpenedByDblClick = false;
    long mlngCurID = 0;
    QString mstrPickKey;
    long mlngGridTypeFJ = 516;
    QString mstrListSql;
    std::unique_ptr<ControlItems> mCtrlItems;

    // ---- controls (object names as the fields) ----
    QFrame *frameOrder = nullptr, *Frame2 = nullptr, *frameHT = nullptr, *frameSql = nullptr, *frameLine = nullptr;
    QLabel *lblType = nullptr, *lblAuditStatut = nullptr, *Label3 = nullptr, *lblCode = nullptr, *lblGCType = nullptr;
    // 应收管理/应付管理: what the list's total is, beside what the listed partners owe.
    QLabel* lblSettleNote = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QComboBox *cmbType = nullptr, *cmbAutdit = nullptr, *cmbUserID = nullptr, *cmbFile = nullptr;
    QPushButton *cmdSql = nullptr, *cmdSelHT = nullptr, *cmdAudid = nullptr, *cmdAuthTemp = nullptr;
    QCheckBox *chkShowDel = nullptr, *chkShowWSF = nullptr, *chkShowPropSum = nullptr;
    QLineEdit* txtCode = nullptr;
    QDateEdit *dtpStart = nullptr, *dtpEnd = nullptr;
    QToolBar *tbrTop = nullptr, *tbrPropEx = nullptr;
    QPlainTextEdit* txtRemark[3] = {};
    QSplitter* elcMain = nullptr;
    QWidget* elcProp = nullptr;
    QFrame* Frame1 = nullptr;
    GridView *grdPage = nullptr, *grdSum = nullptr, *grdProp = nullptr;
    // The button picture of a price cell being edited, raised and pressed.
    QLabel *imgBtnUp = nullptr, *imgBtnDn = nullptr;
    CommandBars* CmdBars = nullptr;

    // A button of tbrTop or tbrPropEx by key, a drop-down entry of tbrTop by key; null when none.
    QAction* Button(const QString& key) const;
    QAction* PropButton(const QString& key) const;
    QAction* MenuItem(const QString& key) const;
    // The keys of tbrTop's buttons in order.
    QStringList ButtonKeys() const;

    // ---- entry points ----
    void Init(std::shared_ptr<clsOrder> cOrder, long lngOrderType);
    // Pick mode: frmP receives the chosen lines through its InsertMtl.
    void InitEx(EntryPickOwner* frmP, long lngOrderType);
    void InitJH(QWidget* frmP, long lngOrderType, const QString& strTable, long lGridType);
    void InitAuth();
    void SetMsgID(long lMsgID) { mlngMsgID = lMsgID; }
    // The pick owner of InitEx, while it lives.
    EntryPickOwner* PickTarget() const;

    // ---- showing ----
    // Sets the window up as loading it does and shows it without waiting.
    void LoadAndShow();
    bool Loaded() const { return loaded_; }
    void Form_Load();
    void Form_Unload();

    // ---- set-up by type ----
    long GetOrderGridType(long lngOrderType);
    void LoadOrderList();
    void cmbType_Click();
    void cmbFile_Click();
    void cmdSql_Click();

    // ---- filter and list ----
    void LoadRsOrderToGrid();
    // A voucher window opened from the list: once it stores, audits or removes, the list searches again
    // (when it was searched) and keeps its place on the voucher it was on.
    void FollowWindow(dlgOrder* w);
    QString GetSqlContent();
    void InitDynamicControl();
    void LoadProp(long lngID);
    void InsertSelMtl();
    void grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void grdPage_DblClick();
    void CtrlItems_Click(ControlItem* item) override;
    void CtrlItems_GotFocus(ControlItem* item) override;
    void SetControlText(const QString& sCode, const QString& sText, long lID) override;

    // ---- commands ----
    // The pop-up bar of a menu kind (0 the list, 3 the attachments), filled and not shown.
    CommandBar* BuildPopupMenu(long kind);
    void ShowPopupMenu(long kind);
    void CmdBars_Execute(long id);
    void WinCmdMsg(long iMsgID);
    void ProcSeeOrder();
    void tbrTop_ButtonClick(const QString& key);
    void tbrTop_ButtonMenuClick(const QString& key);
    void tbrPropEx_ButtonClick(const QString& key);
    // The width of the attachment pane in twips (15 closed, 5000 open).
    long PropPaneWidth() const { return propWidth_; }

    // ---- settlement (应收管理 1404, 应付管理 1405) ----
    // Fills the open amount of every listed voucher and clears the ticks.
    void UpdateWSFMoney(GridModel* Grid, long lType = 0);
    void ShowSettleNote();
    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    void grdPage_ValidateEdit(int row, int col, bool& cancel);
    // One receipt (1404) or payment voucher per partner of the amounts entered, all or nothing.
    void ProcBuildOrder(long lngMsgID);
    // "增加" of the find mode: a voucher window starting a new voucher of the listed kind.
    void ProcAddOrder();

    // ---- printing from the finder ----
    // allRows 1 selects every data row first; mode 0 the grouped report of the chosen vouchers' lines in
    // the preview (a main/detail template prints each voucher straight, PrintEachOrder), 1 the template
    // in the designer.
    void PrintOrderList(GridView* grid, long allRows, long mode);
    bool printRefused();
    // Each voucher of codes through the main/detail template on rc, with the print right and the print
    // rules of its window; the vouchers refused or not printed named once at the end.
    void PrintEachOrder(ReportControl& rc, const QString& path, const QStringList& codes);
    // The rows of the last search with the dates, the user and the company facts (0 preview, 1 design).
    void ProcPrintPreview(long lPriViewType);
    // The voucher type's template: the report folder, the type's folder and the template's base name.
    QString TemplatePath() const;
    RecordsetPtr mrsParm;

    // ---- project audit desk (项目审核, audit mode) ----
    // The chosen project (HTB ID, Code, Name, GCType); kept from one opening to the next.
    long mlngHTID = 0;
    QString mstrHTCode;
    QString mstrProjName;
    QString mstrGCType;
    void cmdSelHT_Click();
    void cmdAuthTemp_Click();
    void cmdAudid_Click();
    // Records an audit result for the grid's current row, in its own table and in the audit list.
    void AuditHTAuthRows(GridModel* grid);
    // The template joined with the chosen project's handed-in documents, into grdPage.
    void LoadHTAuthList();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QToolBar* buildBar(const QString& name, const char* const (*spec)[4], int count, QHash<QString, QAction*>& keys,
                       bool top);
    void setUpGrids();
    void setPropPane(long twips);
    // The second language's title of a caption of this window (by its key), else the caption itself.
    QString lanCaption(const QString& key, const QString& caption) const;
    // The voucher row of the current voucher, read afresh for each attachment command.
    RecordsetPtr currentOrderRow();

    QHash<QString, QAction*> top_, prop_, menuItems_;
    QStringList topKeys_;
    EntryPickOwner* pickOwner_ = nullptr;
    QPointer<QObject> pickOwnerObj_;
    bool loaded_ = false;
    long propWidth_ = 15;
};

// Modal boxes of the finder (the type-list box, the column settings) in place of exec; tests and the
// probe answer them.
std::function<int(QDialog*)>& FindOrderRunModal();
// The category window over the main window (the browser's, which lives above this folder); filled at
// start-up.
std::function<void()>& FindOrderCategoryWindow();
// The report window (above this folder), filled at start-up; finder prints go through it.
std::function<void(const PreviewRequest&)>& FindOrderPreview();
