#pragma once
// "增加对象窗口": the one dialog in which a record of any kind the layout metadata describes is added,
// edited, viewed or approved. The caller sets it up (Init or InitEx and the setters), shows it modally,
// reads mRet and unloads it.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "platform/ui/PickOwner.h"
#include "input/ControlItems.h"
#include "input/FieldOwner.h"
#include "platform/db/Recordset.h"
#include "records/EntryWindow.h"
#include "services/EditStamp.h"

class GridModel;
class GridView;
class QDateEdit;
class QEvent;
class SubRecordHost;
class SubRecordPage;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QWidget;
class clsDbAdo;

class dlgInputEx : public QDialog,
                   public IEntryWindow,
                   public EntryPickOwner,
                   public ControlItemsEvents,
                   public FieldOwner {
public:
    explicit dlgInputEx(QWidget* parent = nullptr);
    ~dlgInputEx() override;

    // ---- public state ----
    long mRet = 2;
    long mlngGridTypeG = 0;
    long mlngGridType = 0;
    long mlngGridTypeC = 0;
    QString mstrTableSub, mstrTableSubView, mstrTableRel;
    RecordsetPtr mAdoRs;
    long mlngSoftID = 0;
    QString mstrFileName;

    // ---- private state (public for the tests and the probe) ----
    long mlngOperType = 0;
    QString mstrCaption;
    QString mstrTableName;
    QString mstrParentPath;
    QString mstrRptFileName;
    QString mstrRelField;
    long mlngShowSelObj = 0;
    long mlngShowSelObjSet = 0;
    long mlngShowExec = 0;
    long mlngFlagE = 0;
    GridModel* mGrid = nullptr;
    QPointer<QTreeWidget> mtrvView;
    long mlngObjID = 0;
    bool mblnAutoCode = false;
    QString mstrPreCode, mstrFormat, mstrDateField, mstrDateCode;
    QString mstrSelKey;
    QString mstrObjDetail;
    RecordsetPtr mrsParent;
    bool mblnLoaded = false;
    bool mblnShowNav = false;
    QString mstrTableGroup;
    QString mstrTableView;
    QString mstrTGField;
    long mlngNeedAuth = 0;
    long mlngAuthFlag = 0;
    QString mstrCaptionFlag;
    long mlngMsgID = 0;
    QString mstrCheckCode;
    clsDbAdo* mDbAdo = nullptr;
    bool mblnInitEx = false;
    QString mstrFieldList, mstrFieldCrypt, mstrFieldStrict;
    long mlngPID = 0;
    long mlngRelID = 0;
    long mlngID = 0;
    long mlngCheckFlag = 0;
    long mlngPropType = 0;
    bool mblnSaved = false;
    bool mblnChanged = false;
    bool mblnCancel = false;
    QString mstrBillMan;
    long mlngJYDone = 0;
    // The user-list picker open: 0 none, 1 a user-list cell of the line grid, 2 the next approvers, 3 a
    // cell of the approval panel's grid.
    long mlngSelType = 0;
    long mlngScrollPos = 0;
    std::unique_ptr<ControlItems> mCtrlItems;

    // ---- fixed controls ----
    QSplitter* elcTop = nullptr;
    QSplitter* elcCenter = nullptr;
    QWidget* elcRight = nullptr;
    QWidget* ownerStrip = nullptr;
    QPushButton* cmdSelObj = nullptr;
    QPushButton* cmdReadCard = nullptr;
    QPlainTextEdit* txtDetail = nullptr;
    QFrame* frameAuth = nullptr;
    QFrame* frameParent = nullptr;
    QLabel* lblFlag = nullptr;
    QLabel* lblExec = nullptr;
    QPlainTextEdit* txtRemark[3] = {};
    QTabWidget* TabProp = nullptr;
    QToolBar* tbrProp = nullptr;
    QLabel* lblTXM = nullptr;
    QWidget* txtBarCode = nullptr;
    GridView* grdPage = nullptr;
    QScrollBar* VScrollFrame = nullptr;
    QCheckBox* chkCheckCode = nullptr;
    QPushButton* cmdAddLike = nullptr;
    QCheckBox* chkAddType = nullptr;
    // 资产变更 of a card with booked months: the month from which the change counts, any after the last booked.
    QLabel* lblChangeMonth = nullptr;
    QDateEdit* dtpChangeMonth = nullptr;
    QToolBar* tbrTop = nullptr;
    QComboBox* cmbFile = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* Button(const QString& key) const;      // of tbrTop
    QAction* PropButton(const QString& key) const;  // of tbrProp
    QStringList ButtonKeys() const;                  // of tbrTop, in order

    // ---- IEntryWindow ----
    void Init(long lngOperType, long lngGridType, long lParentID, GridModel* Grid, RecordsetPtr rs,
              const QString& strObjDetail, RecordsetPtr rsParent, const QString& strTableGroup,
              long lMsgID) override;
    void SetNeedAuth(long lNeedAuth) override { mlngNeedAuth = lNeedAuth; }
    void SetPID(long lParentID) override { mlngPID = lParentID; }
    void SetRelID(long lngRelID) override { mlngRelID = lngRelID; }
    void SetDbAdo(clsDbAdo* db) override { mDbAdo = db; }
    void SetShowSelObj(long lShowSelObj) override { mlngShowSelObjSet = lShowSelObj; }
    long ShowModal(QWidget* owner) override;

    // ---- further set-up ----
    // A record of a tree-shaped group table (the category window); rs is required.
    void InitEx(long lngOperType, long lngGridType, long lParentID, QTreeWidget* trvView, RecordsetPtr rs,
                long lMsgID = 0);
    void SetAddToState(long) {}
    void SetSub(RecordsetPtr rsSub, const QString& strTalbeSub, long lGridTypeC, const QString& strTableRel,
                const QString& strDateCode, bool lngShowNav);
    void SetObjID(long lngObjID) { mlngObjID = lngObjID; }
    void SetCaptionFlag(const QString& strCaptionFlag) { mstrCaptionFlag = strCaptionFlag; }
    long GetMsgID() const { return mlngMsgID; }
    QString GetRelPath() const;
    QVariant UpdateObjectState(const QString&, long, RecordsetPtr = nullptr) { return QVariant(); }

    // Loads the window as showing it does, then shows it without waiting; false when it unloaded itself
    // while loading (the probe and the tests drive it from here).
    bool LoadAndShow();
    bool Unloaded() const { return unloaded_; }

    // ---- pickers' call-backs ----
    void SetControlText(const QString& sCode, const QString& sText, long lID) override;
    void SetSelGroup(long lID, const QString& sText, const QString& strTalbe) override;
    void SetMtl(clsMtl* tMtl) override;
    void InsertMtl(clsMtl* tMtl, bool bAddRow) override;
    bool InsertRelOrderInfo(GridModel* grdSrc) override;

    // ---- load sequence and state (12.101) ----
    void Form_Load();
    void InitFormState();
    // False when the close is refused (a save was asked for and refused, or the window was kept).
    bool Form_QueryUnload();
    void Form_Unload();
    void CancelInput();
    void VScrollFrame_Change(int value);
    void elcMain_Resize();
    void elcTop_Resize();

    // ---- layout (12.102) ----
    void InitDynamicControl();
    void LoadDefaultReportList();
    void RelayoutKeepingInput();
    void cmbFile_Click();
    void SetFieldStates();
    // The multi-line boxes for a user without the edit right: no pasting, the window's own menu.
    void txtRemark_KeyDown(int index, int& keyCode, int shift);
    void txtRemark_KeyPress(int index, int& keyAscii);
    void txtRemark_MouseDown(int index, int button);
    void mnuEditCopy_Click();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- loading (12.103) ----
    bool SerialControls(bool bLoad, long& lngOperType);
    void LoadDataToControls(Recordset* rs);
    void LoadPwdFields(Recordset* rs);
    bool PreLoadSerialControl();
    void GetAutoCode();

    // ---- saving (12.104) ----
    bool SaveData(bool bClose);
    void SaveExtraFields(Recordset& rs);
    bool CheckEditRight();
    // The write-off and payment ticks need the execute right also when they arrive by copy or load.
    bool CheckFinanceFlags();
    bool CheckContractMoney();
    // The asset card's own refusals: a method the calculator does not know, a residual above the value,
    // a life under a month, no quantity, the root category. Every layout over the register's rows asks them.
    bool CheckAssetCard();
    // Does the window edit a row of the asset register (the card, its depreciation, its disposal …)?
    bool editsAssetCard() const;
    // A whole-asset transfer (设备调拨单, 部门调拨单): its 资产类别 is the category it gives its cards.
    bool isCardTransfer() const;
    // A cleared card opened by any window but 资产清理: true when it is shown for looking only.
    bool clearedCardShown() const;
    void LockClearedCard();
    // The unit lines of a unit document (资产移库, 资产出库): each unit the asset's own, no more than its quantity.
    bool CheckUnitLines();
    // A goods' cost is its ledger's once it has stock or lines, and never below zero.
    bool CheckGoodsLedger();
    bool IsValidCrm(ControlItems* ctrlItems, const QString& strTableName, long lForce = 0);
    long UpdateCallerGrid(long lngOperType, GridModel* grid);
    void RefreshCallerRow(long& lRow);
    void cmdAddLike_Click();
    void chkCheckCode_Click();

    // ---- command toolbar (13.106) ----
    void tbrTop_ButtonClick(const QString& key);

    // ---- approval panel (dlgInputEx_Auth.cpp) ----
    long mlngFlowID = 0;
    QLabel *lblStepNo = nullptr, *lblAuthStatus = nullptr, *lblAuthResult = nullptr, *lblAuthsug = nullptr;
    QLabel *lblAuthManList = nullptr, *lblAuthManListNext = nullptr, *lblAuthing = nullptr;
    QLabel *lblAuthed = nullptr, *lblFlowInfo = nullptr, *lblFlow = nullptr;
    QComboBox *cmbAuthResult = nullptr, *cmbFlow = nullptr;
    QLineEdit *cmbAuthNote = nullptr, *txtAuthManList = nullptr, *txtNextAuthManList = nullptr;
    QPushButton* cmdSelAuth = nullptr;
    GridView *grdAuth = nullptr, *grdAuthStep = nullptr;
    bool IsHasStartFlow();
    void LoadAuthInfo();
    void LoadAuthStep(GridModel* Grid);
    // False when the submission or decision was refused or not stored; the window then stays open.
    bool SaveAuthInfo();
    bool CheckMainConcluded();
    void cmbAuthResult_Click();
    void cmbFlow_Click();
    void cmdSelAuth_Click();
    void grdAuth_BeforeEdit(int row, int col, bool& cancel);
    void grdAuth_CellButtonClick(int row, int col);
    // A picked user for the open user-list picker of the panel; false when none of its pickers is open.
    bool TakeAuthPick(const QString& name);

    // ---- audit, execute, printing and the field lists (dlgInputEx_Menu.cpp) ----
    QHash<QString, QString> mdicPrintVar;
    void ProcAudit(long lngFlag);
    void ProcExec(long lngFlag);
    void ProcPrintPreview(long lngType, long lngDirect);
    // The chosen report file as a template under the report folder: folder of the kind, base name, ".tab".
    QString TemplatePath() const;
    void tbrTop_ButtonMenuClick(const QString& key);
    // The drop-down entries of a toolbar button, as (key, caption); empty for a button without them.
    QList<QPair<QString, QString>> TopMenuItems(const QString& button) const;

    // ---- field rules (dlgInputEx_Rules.cpp) ----
    void CtrlItems_Change(ControlItem* item) override;
    void CtrlItems_Validate(ControlItem* item, bool& Cancel) override;
    void CtrlItems_Click(ControlItem* item) override;
    void CtrlItems_GotFocus(ControlItem* item) override;
    void CtrlItems_KeyPress(ControlItem* item, int& keyAscii) override;
    // Price, quantity, original and residual value and rate kept in step after item was edited.
    void CalcZJFFields(ControlItem* item);
    // The object browser over the list the record's grid type belongs to, as the owner's picker.
    void ShowObjectPicker();

    // The keeper list of BGMan: the users of the group who may approve.
    void ReloadKeepers(long groupId, bool restore);
    // The group field's list from the layout's group table, limited to the user's groups; on loading the
    // record (atLoad) the employee and user groups are limited too and goods groups come from the
    // window's own database.
    void LoadGroupList(ControlItem& group, bool atLoad);

    // ---- owner button (dlgInputEx_Pick.cpp) ----
    void cmdSelObj_Click();
    // The table of the list the last owner picker showed: the owner row is read from it.
    QString mstrOwnerTable;
    // The owner table of the record kind: by the group table for the owner button, else by grid type.
    QString OwnerTableOf(bool ownerButton) const;
    // The picked owner: its row, the fields copied from it, its description.
    void SetOwner(long lID);
    // ---- FieldOwner (dlgInputEx_Fields.cpp) ----
    bool IsRecordEntry() const override { return true; }
    void SetChosenFile(const QString& path) override { mstrFileName = path; }

    // ---- sub-record page (dlgInputEx_Props.cpp) ----
    long mlngDtRow = -1, mlngDtCol = -1;
    QDateEdit* dtPick = nullptr;
    // The page's rows and rules, its settings refreshed from the window's.
    SubRecordPage* Page();
    // The record's fields as the page and the register update read them.
    SubRecordHost* FieldHost();
    // The scrap question's answer of the save under way: the assets leave the register.
    bool mblnScrapRemove = false;
    void tbrProp_ButtonClick(const QString& key);
    void txtBarCode_KeyPress(int keyAscii);
    // The items of the context menu of the sub-record grid (0) or the approval grid (1): text, command.
    QList<QPair<QString, long>> PopupItems(long menuType) const;
    void ShowPopupMenu(long menuType);
    void CmdBars_Execute(long id);
    void grdPage_StartEdit(int row, int col);
    void dtPick_Change();
    void dtPick_KeyDown(int keyCode);
    // Refused while the date picker shows: it stays over the cell its date goes to.
    void grdPage_BeforeScroll(bool& cancel);
    void grdPage_BeforeUserResize(int row, int col, bool& cancel);
    // The raised and pressed button shown in a user-list cell of the sub-record grid.
    QLabel* imgBtnUp = nullptr;
    QLabel* imgBtnDn = nullptr;
    // A press in the sub-record grid (button 1 left; x, y in the grid's viewport): a user-list cell's
    // button opens the user picker.
    void grdPage_BeforeMouseDown(int button, int shift, int x, int y, bool& cancel);

    // The reason the last save was not written (empty after a success or a refusal).
    QString LastSaveError() const { return saveError_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setGroupField(ControlItem* f, const QString& text, long id, bool reloadKeepers);
    void buildUserListButtons();
    // The user picker, several picks; they come back through SetControlText and SetSelGroup.
    void openUserPicker();
    void appendPickedUser(const QString& name);
    void buildControls();
    ControlItem* field(const QString& key) const;
    QString fieldText(const QString& key) const;
    void setFieldText(const QString& key, const QString& text);
    clsDbAdo* dataDb() const;
    bool addType() const;
    // Each field held to what its column takes (numbers, lengths), after every load.
    void applyColumnLimits();
    bool isAutoCodeLeft(const QString& key) const;
    // The write of steps 12 to 15 in one transaction; false (nothing written) with saveError_ set.
    bool writeRecord(long lngOperType, bool rewrite);
    bool writeRow(long lngOperType, bool rewrite, clsDbAdo& db);
    // The stored row as the window read it (the columns its fields write): a save over another user's
    // change since is refused, and the record offered again as stored.
    StoredRowRef storedRef(long id) const;
    void rereadStoredPrint(long id);
    // After a refused save: tells why, and shows the stored record again when the user asks to.
    void tellSaveRefused();
    void restoreAutoCodes(const QHash<QString, QString>& codes);
    void elasticEntry(bool save);
    // The size that shows the whole form with its tabs and command row (pixels).
    QSize fittingSize() const;
    // The owner strip shows something: the owner's text or its picker button.
    bool ownerStripUsed() const;
    // Gives the field pane back what a saved or unsettled splitter took from it, as far as the others
    // can spare it.
    void keepFieldsOpen();
    void ConnectPropPage();
    void buildAuthPanel();
    void buildTopMenus();
    void applyAuthPanel();
    bool dtPickEvent(QEvent* event);
    std::unique_ptr<SubRecordHost> mPageHost;
    std::unique_ptr<SubRecordPage> mPage;

    QHash<QString, QAction*> buttons_;
    QHash<QString, QAction*> propButtons_;
    QStringList buttonKeys_;
    QHash<QString, QString> autoCodes_; // field key (lower case) -> the code GetAutoCode gave
    QString saveError_;
    // What a change of a booked card's values does, from which month, told after the save where the window
    // showed no month to choose.
    QString changeTold_;
    StoredPrint storedPrint_;
    bool changedByOther_ = false; // the last save met another user's change
    QVariant storedPwd_; // the row's password before the fields were moved into it
    bool unloaded_ = false;
    bool loadedOnce_ = false;
    bool resizedOnce_ = false;
    bool savedInOpening_ = false;
    bool submitting_ = false; // SaveData called by the submission, which stores the flow chosen
    // The save of an approver's decision on a waiting document.
    bool decidingStep() const { return submitting_ && mlngAuthFlag == 1; }
    // The right the window's save asks (a step's decision is the flow's to allow), told when refused: what the
    // lines' commands ask too, before their own questions, as their changes are kept only by the save.
    bool SaveDenied();
    QString recordSql_;
};

// Lets the record operations open this window.
void RegisterEntryWindow();

// How a picker browser is set up: a soft type (Init) or a list definition of DBTblList (InitEx).
struct EntryBrowserPick {
    long Kind = 0;
    long ListID = 0;
    bool ShowNav = false;
    bool ShowProp = true;
    long HideToolBar = 0;
    long MulInsert = 0;
    QString Cond;
};
// The object browser opened modally as the window's picker; its picks come back through SetControlText.
void ShowEntryBrowserPicker(dlgInputEx& w, const EntryBrowserPick& p);
// Answers the owner and field pickers in place of the modal browser (tests, the probe): true when it
// answered.
std::function<bool(dlgInputEx&, const EntryBrowserPick&)>& EntryBrowserPickerSeam();

// Answers the list picker of the sub-record page in place of the modal browser (the probe): given the
// window, the list kind (6 assets, 7 staff) and the condition, true when it answered.
std::function<bool(dlgInputEx&, long, const QString&)>& EntryListPickerSeam();
// What printing hands the report window: type 0 builds the report (direct 1 prints it at once), 1 opens
// the template for design.
struct EntryPrintJob {
    long Type = 0;
    long Direct = 0;
    QString Template;
    RecordsetPtr Main, Detail;
    QHash<QString, QString> Vars;
};
// The report window's hand-over; empty: not built yet.
std::function<void(dlgInputEx&, const EntryPrintJob&)>& EntryPreview();
// Shows the window's modal boxes (the field-list box); tests and the probe answer them here.
std::function<int(QDialog*)>& EntryRunModal();
// The window's user picker (several users; picks come back through SetControlText) in place of the
// modal browser (tests).
std::function<void(dlgInputEx&)>& EntryUserPicker();
