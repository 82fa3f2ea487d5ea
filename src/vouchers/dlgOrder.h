#pragma once
// The one voucher window: every voucher type of OrderList is entered, viewed and found in it. The
// opener calls Init (or InitEx for hotel bills) and the setters, shows the window and reads mRet when it
// closes. Set-up and state: dlgOrder.cpp; load and unload: dlgOrder_Load.cpp; showing a voucher and the
// toolbar state: dlgOrder_Show.cpp; lines: dlgOrder_Lines.cpp; hotel bills: dlgOrder_Hotel.cpp.
#include <QDialog>
#include <QHash>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "input/ControlItems.h"
#include "io/dlgImpData.h"
#include "platform/db/Recordset.h"
#include "platform/ui/PickOwner.h"
#include "services/EditStamp.h"
#include "services/clsFee.h"
#include "vouchers/OrderPopupMenu.h"

struct OrderPrintSource;
class GridModel;
class clsDbAdo;
class GridView;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTimer;
class QTreeWidgetItem;
class TreeView;
class clsHotel;
class clsMtl;
class clsOrder;
class CommandBars;


class dlgOrder : public QDialog, public EntryPickOwner, public ControlItemsEvents, public IImpMtlByBarCode {
    Q_OBJECT
public:
    explicit dlgOrder(QWidget* parent = nullptr);
    ~dlgOrder() override;

    // The program's shared instance (made on first use), which openers prepare and then show; released
    // by its unload.
    static dlgOrder* Shared();
    static void ReleaseShared();

    // ---- public variables ----
    long mRet = 2;
    long mlngRelOper = 0;
    QPointer<QWidget> mfrmParent;
    // Told after the voucher was stored, audited, executed or removed, so that a list that opened the
    // window shows it as it now is.
    std::function<void()> OnStored;
    void NotifyStored() {
        if (OnStored) OnStored();
    }

    // ---- set-up state ----
    long mlngID = 0;
    long mlngOrderType = 0;
    long mlngMsgID = 0;
    long mlngSeeMode = 0;
    long mlngNeedAuth = 0;
    long mlngModal = 0;
    long mlngObjID = 0;
    QString mstrMsg;
    std::shared_ptr<clsOrder> mcOrder;
    long mlngAuthMode = 0;
    long mlngPropType = 0;
    QString mstrTable;
    QString mstrTableC;
    long mlngShowFJ = 0;

    // ---- from the OrderList row ----
    long mlngGridType = 0;
    long mlngGridTypeC = 0;
    QString mstrCaption;
    long mlngBusinessType = 0;
    long mlngInOutType = 0;
    QString mstrPreCode;
    long mlngRelGridType = 0;
    QString mstrParentPath;
    QString mstrRptFileName;
    QString mstrTableGroup;
    QString mstrTableGroupEx;
    QString mstrFormat;

    // ---- the voucher shown ----
    bool mbChanged = false;
    long mlngOperType = 0;
    std::shared_ptr<clsOrder> mcOrderOld;
    // The stored voucher as shown: a save over what another user stored since is refused.
    StoredPrint mStoredPrint;
    long mlngOrderID = 0;
    bool mbSaved = false;
    bool mbImported = false;
    bool mbCKChanged = false;
    QString mstrSelField;
    std::shared_ptr<clsMtl> mcMtl;
    std::unique_ptr<ControlItems> mCtrlItems;
    long mlngGridTypeD = 0;
    bool mbLoaded = false;

    // ---- window settings ----
    long mlngShowTMInput = 0;
    long mlngPrintDirect = 0;
    long mlngPrintGroup = 0;
    long mlngPrintMergeCode = 0;
    long mlngBarCodeMode = 0;
    long mlngInputMode = 0;
    QString mstrBarCodeSep;
    long mlngBCard = 0;
    long mlngShowCode = 0;
    long mlngPrintOrder = 0;

    // ---- hotel mode ----
    bool mbHotel = false;
    std::shared_ptr<clsHotel> mcHotel;
    // 1 while a goods pick started from the manual input frame's browse button is pending.
    long mlngBrowMark = 0;
    long mlngKDMode = 0;

    // ---- controls (object names as the fields) ----
    QSplitter* elcMain = nullptr;
    QWidget* elcTop = nullptr;
    QWidget* elcBottom = nullptr;
    QSplitter* elcGrid = nullptr;
    QFrame* frameOrder = nullptr;
    QLabel *lblOrderName = nullptr, *lblFlag = nullptr, *lblFlagF = nullptr, *lblSFK = nullptr;
    QLabel *lblDate = nullptr, *lblCode = nullptr, *lblTipMsg = nullptr;
    QDateEdit* dtpDate = nullptr;
    QLineEdit* txtCode = nullptr;
    QCheckBox *chkPrintCM = nullptr, *chkPrintGroup = nullptr, *chkMergeCode = nullptr, *chkBCard = nullptr;
    QCheckBox* chkRelOper = nullptr;
    QFrame *frameFkType = nullptr, *frameLine = nullptr, *frameQD = nullptr;
    QPlainTextEdit* txtRemark[3] = {};
    QLabel *lblOperaor = nullptr, *lblBillDate = nullptr, *lblAuthMan = nullptr, *lblAuthDate = nullptr;
    QLineEdit *txtBillMan = nullptr, *txtBillDate = nullptr, *txtAuthMan = nullptr, *txtAuthDate = nullptr;
    QToolBar* tbrTop[3] = {};
    QToolBar *tbrRelOper = nullptr, *tbrProp = nullptr, *tbrPropEx = nullptr;
    QCheckBox *chkPrintOrder = nullptr, *chkPriintDirect = nullptr;
    QComboBox* cmbFile = nullptr;
    QFrame* Frame2 = nullptr;
    QCheckBox *chkShowFZInPut = nullptr, *chkFZUnit = nullptr, *chkGCLInPutType = nullptr, *chkShowCode = nullptr;
    QWidget* elcLeft = nullptr;
    GridView* grdLeft = nullptr;
    TreeView* treeNavigate = nullptr;
    QPushButton* cmdSelect[2] = {};
    QFrame* Frame1 = nullptr;
    QRadioButton* optInputMode[2] = {};
    QFrame* frameInput[2] = {};
    QLineEdit* txtBarCode = nullptr;
    QCheckBox* chkBarCodeMode = nullptr;
    QComboBox* cmbSep = nullptr;
    QLineEdit *txtCLCode = nullptr, *txtCLName = nullptr, *txtAmount = nullptr, *txtPrice = nullptr;
    QComboBox* cmbUnit = nullptr;
    QPushButton* cmdBrow = nullptr;
    GridView *grdPage = nullptr, *grdSum = nullptr, *grdDetail = nullptr, *grdDetailSum = nullptr;
    QWidget* elcPic = nullptr;

    // A button of a toolbar by key (bar 0-2 the top bars, "RelOper", "Prop", "PropEx"), or a drop-down
    // entry by its key; nothing when there is none.
    QAction* Button(int bar, const QString& key) const;
    QAction* Button(const QString& bar, const QString& key) const;
    QAction* MenuItem(const QString& key) const;
    QStringList ButtonKeys(int bar) const;

    // ---- set-up (public interface) ----
    void SetParentForm(QWidget* frmP) { mfrmParent = frmP; }
    void SetNeedAuth(long lNeedAuth) { mlngNeedAuth = lNeedAuth; }
    void SetMsgID(long lRoleID) { mlngMsgID = lRoleID; }
    void SetSeeMode(long lSeeMode = 0) { mlngSeeMode = lSeeMode; }
    long GetMsgID() const { return mlngMsgID; }
    void SetModal() { mlngModal = 1; }
    void Init(std::shared_ptr<clsOrder> cOrder, long lngID, long lngModal = 0, long lngObjID = 0,
              const QString& strMsg = QString());
    QString InitOrderInfo(long lngID, long& lngOrderType, long& lGridType, long& lGridTypeC, QString& sCaption,
                          long& lngBusinessType, long& lngOutType, QString& sPreCode, long& lRelGridType,
                          QString& strParentPath, QString& strRptFileName);
    void SetInputFocus(long n);

    // ---- showing ----
    // Loads the window as showing it does and shows it without waiting (the probe and the tests).
    void LoadAndShow();
    // Shows the window modally (loading it first) and returns mRet.
    long ShowModal(QWidget* owner);
    bool Loaded() const { return loadedOnce_; }
    bool Unloaded() const { return unloaded_; }

    // ---- load and unload ----
    void Form_Load();
    // False when the unload was cancelled (the save question).
    bool Form_Unload();
    void LoadOrder();

    // ---- showing a voucher ----
    // "设计": the header layout in the designer, then the window's layout row and header read again.
    void ProcDesign();
    void InitDynamicControl();
    bool LoadUIFromOrder(std::shared_ptr<clsOrder>& cOrder);
    void LoadProp(clsOrder& cOrder, GridModel* grid);
    // The side grid for the voucher: its anti-counterfeit codes (bar-code entry on) or its approval steps.
    void LoadOrderDetail(const clsOrder& cOrder);
    void HideCountColumns();
    bool SerialOrderEx(ControlItems* items, Recordset* rs, bool bLoad);
    void UpdateToolbarState();
    void ShowOrderState(bool bLock);
    // The unpaid-amount label of receipts and payments, from the voucher's figures.
    void ShowSFKLabel(const clsOrder& o);
    // True while the header and the lines are locked.
    bool HeaderLocked() const { return headerLocked_; }

    // ---- lines ----
    // The assembled goods of an assembly voucher shown from, or written to, its line; false when that failed.
    bool SerailMtl(clsOrder& cOrder, bool bLoad);
    // The header goods of an assembly or disassembly with every line priced at the cost it moves; the
    // header's 单价 shows the goods' cost.
    std::shared_ptr<clsMtl> AssemblyAtCost(const clsOrder& cOrder);
    bool SavePDCJB(clsOrder& cOrder, GridModel* grid, const QString& strCK);

    // ---- commands ----
    void ProcOrder(long lOper, bool bCheckHeader);
    bool ProcSaveOrder(bool bBuildNext);
    void CmdBars_Execute(long id);
    void ShowPopupMenu(long menuType);
    void tbrTop_ButtonClick(int bar, const QString& key);

    // ---- the bill window (hotel mode): dlgOrder_HotelBill.cpp ----
    // Prepares the window for a bill: the window works on a copy of cHotle and keeps the given one.
    void InitEx(std::shared_ptr<clsHotel> cHotle, long lngOrderType, long lngModal = 0, long lngObjID = 0,
                const QString& strMsg = QString());
    void SetKDModal(long lType) { mlngKDMode = lType; }
    void InitHotelUI();
    bool LoadOrderEx();
    void hotelShowSettled(const QString& settlement);
    void Timer1_Timer();
    // One deposit movement of the stay (its bill code) from the working bill; the stay's deposit total.
    // False (logged) when it failed or the stay is settled.
    bool HotelAddYJ(const QString& strBillCode);
    bool UpdateByCustomerCode(const QString& sCusCode);
    // The member row under the cursor into the working bill (the bill branch of UpdateCtrlByRs).
    bool UpdateCtrlByRsBill(Recordset* rs);
    // The last check of a stored-value checkout: card state, balance, password.
    bool IsCanJZ();
    // Enter in a money or day field of the bill (the field's key in lower case, its number).
    void BillEnter(const QString& key, double value);
    // A vendor row typed into the bill's header: the guest's data, then its discount over the lines.
    void BillVender(Recordset& rs);
    // The check box "hourjf": the bill priced by the hour or by the day.
    void BillHourClick(ControlItem& check);
    void treeNavigate_Expand(QTreeWidgetItem* node);
    void treeNavigate_DblClick();
    void treeNavigate_NodeClick(QTreeWidgetItem* node);
    void txtGZMoney_Change();
    void txtGZMoney_KeyPress(int& keyAscii);
    std::shared_ptr<clsHotel> mcHotelSrc; // the bill handed to InitEx, unchanged
    long mlngFlagF = 0;                   // FlagF of the given bill
    QString mstrRoomWord;                 // "房间", "餐桌" or "手牌"
    QString mstrRoomTable;                // the billed unit's table
    long mlngGridLeft = 0;                // 1: a row change in grdLeft shows that bill
    QTimer* Timer1 = nullptr;
    bool mbHotelUiConnected = false;

    // ---- hotel saving (dlgOrder_HotelSave.cpp) ----
    // The command's checks and questions, then all its writes in one transaction; False when refused,
    // declined or failed (the window keeps its bill unsaved).
    bool SaveOrderEx();
    // The lines, unit states and settlement of the command in one transaction (joining the caller's).
    bool SavePropEx();
    void savePropExWrites(clsDbAdo* db);
    void settleBillRows(clsDbAdo* db);
    // A discount or total the cashier gave: the bill after it, the guest paying what is then due, shown.
    void hotelTakeTotal(bool discount, double value);
    // HotelAddYJ raising its failure, for a save that runs it inside its own transaction; settling names
    // the settlement a checkout writes, which may move a settled stay's deposit.
    void HotelAddYJEx(const QString& strBillCode, const QString& settling = QString());
    QString hotelNewCode(const QString& table);
    // The settlement holding the given bill when the command would change it (empty otherwise).
    QString hotelSettledBy() const;
    // Checkout of a stored settlement (settled, or on account): it keeps its number and its bills.
    bool hotelSettlesAgain() const;
    // What a stored settlement collected (its SSMoney).
    double hotelSettledBefore(const QString& settlement) const;
    // The operation of the command's right that its save asks.
    static long hotelSaveOper(long msgID);
    bool hotelSave();
    void hotelOK();
    int mlngRoomDelAnswer = 0; // the room change's answer to deleting the old unit's fee lines
    bool mbHotelSaveOk = false; // whether the last save or OK press in hotel mode saved

    // ---- hotel chooser and group list (dlgOrder_HotelPick.cpp) ----
    // ">>" (0) and "<<" (1) between the chooser list and the lines of a hotel command.
    void cmdSelect_Click(int index);
    void grdLeft_DblClick();
    // Checkout: a row of the group list shows that bill's lines (all of them on a row with rows below).
    void grdLeft_AfterRowColChange(int oldRow, int newRow);
    void hotelConnectPick();

    // ---- pickers' call-backs ----
    void SetControlText(const QString& sCode, const QString& sText, long lID) override;
    void SetSelGroup(long lID, const QString& sText, const QString& strTable) override;
    void SetMtl(clsMtl* tMtl) override;
    void InsertMtl(clsMtl* tMtl, bool bAddRow) override;
    void ReplaceMtl(clsMtl* tMtl) override;
    bool InsertRelOrderInfo(GridModel* grdSrc) override;
    void InsertMtlEx(const QString& code, const QString& name, const QVariant& third) override;

    // ---- line edits (dlgOrder_Edit.cpp) and totals (dlgOrder_Totals.cpp) ----
    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    void grdPage_ValidateEdit(int row, int col, bool& cancel);
    // The column's key as the goods line rules know it (an order grid's `Code` is the goods code).
    QString lineKey(const GridModel& g, int col) const;
    void GetFeeFromGridByRow(GridModel* grid, int row, clsFee& fee);
    void CalcOrderMtlPrice();
    // A goods voucher's header amounts as its lines show them: 金额 the sum of the lines' rounded amounts,
    // 不含税金额 of their rounded amounts before tax (金额 when no line shows one).
    void LineTotals(double& total, double& beforeTax);
    void CalcOrderFeePrice(const QString& key);
    void CalcOrderSumField(const QString& key);
    void grdDetail_ValidateEdit(int row, int col, bool& cancel);
    void UpdateMtlAmountByDetail(const QString& code);

    // ---- saving, commands and navigation (dlgOrder_Save.cpp, dlgOrder_Nav.cpp) ----
    bool CheckOrderHeader(clsOrder& cOrder);
    bool SaveProp(clsOrder& cOrder, GridModel* grid);
    bool IsValidMtl();
    // Whether the default store a bill's goods leave is one of the warehouses; says what to do when not.
    bool consumptionStoreNamed();
    // 0 first, 1 previous, 2 next, 3 last stored voucher of the type the user may see.
    // quiet: nothing to step to shows no box (the voucher just deleted was the last one).
    void FindOrder(long lngDirection, bool quiet = false);
    // Shows the stored voucher of that number as it is stored now (navigation, a reload after a refused save).
    void ShowStoredOrder(const QString& code);
    // The stored header and lines the voucher's print covers.
    StoredRowRef StoredRef() const;
    // After the window's own writes (save, audit, execution, completion, flow) the print is what is stored.
    void RereadStoredPrint();
    void ProcOK();
    // Whether the last ProcOrder stored (or deleted, voided, started) what it set out to.
    bool mbOperDone = false;
    // A command of the window is running: a second one (a click, a key binding) is not started.
    bool CommandRunning() const { return mlngCmdDepth > 0 || mbStoring; }
    long mlngCmdDepth = 0;
    bool mbStoring = false;
    // The end of a command; a shared window that unloaded during it is deleted only now.
    void commandEnded();
    void releaseIfShared();
    bool mbDeleteWhenIdle = false;
    // ---- header fields (dlgOrder_Header*.cpp; UpdateCtrlByRs in dlgOrder_Hotel.cpp) ----
    void mCtrlItems_Change(ControlItem* ctrlItem);
    void mCtrlItems_Validate(ControlItem* ctrlItem, bool& cancel);
    void mCtrlItems_GotFocus(ControlItem* ctrlItem);
    void mCtrlItems_Click(ControlItem* ctrlItem);
    void mCtrlItems_UpClick(ControlItem* ctrlItem);
    void mCtrlItems_DownClick(ControlItem* ctrlItem);
    void mCtrlItems_KeyPress(ControlItem* ctrlItem, int& keyAscii);
    void CtrlItems_Change(ControlItem* i) override { mCtrlItems_Change(i); }
    void CtrlItems_Validate(ControlItem* i, bool& cancel) override { mCtrlItems_Validate(i, cancel); }
    void CtrlItems_GotFocus(ControlItem* i) override { mCtrlItems_GotFocus(i); }
    void CtrlItems_Click(ControlItem* i) override { mCtrlItems_Click(i); }
    void CtrlItems_UpClick(ControlItem* i) override { mCtrlItems_UpClick(i); }
    void CtrlItems_DownClick(ControlItem* i) override { mCtrlItems_DownClick(i); }
    void CtrlItems_KeyPress(ControlItem* i, int& keyAscii) override { mCtrlItems_KeyPress(i, keyAscii); }
    // The header from the customer named in mcOrder->Customer, or the vendor in mcOrder->Vender.
    void UpdateCtrlByCustomer();
    void UpdateCtrlByVender();
    // A partner or member row (the recordset's current row) into the voucher or the bill and its discount
    // over the lines.
    void UpdateCtrlByRs(Recordset* rs);
    // The rule of Enter in a header field by its key; false when the Enter stops there (no move, no mark).
    bool HeaderEnterRule(ControlItem& ctrlItem, const QString& key);

    // ---- working lines: adding, deleting, commands, keys and cell buttons (dlgOrder_Cmds.cpp, dlgOrder_Keys.cpp) ----
    void ProcAddDelMtl(long lOper);
    // The lines are the voucher's: any line command of a new voucher asks its add right, of a stored one its
    // edit right (a hotel bill's consumption lines ask the line operation's own). True when refused, after
    // the message.
    bool CheckLinePerm(long oper = 2);
    void ProcAddDelFee(long lOper);
    // The consumption refund and gift of the current line.
    void ProcTDMtl();
    void ProcZDMtl();
    // A command with the caption of the control that sent it (1057 reads it).
    void CmdBars_Execute(long id, const QString& caption);
    // Enabled for IDs 11 and 1062; none where the control stays as it is.
    std::optional<bool> CmdBars_Update(long id);
    void UpdateMtlAgio(clsMtl& cMtl, double dAgio, const QString& strAgioList);
    void UpdateMtlByCol(const QString& key, double value);
    // The header's discount on one goods line by the goods' discount flag (a bill's room lines always
    // take it), then the voucher's per-group list.
    void HeaderAgioToLine(clsMtl& m, double value, long flag);
    // A new goods line takes what the header says of every line: its tax rate and its discount.
    void HeaderToNewLine(clsMtl& m);
    // The header's discount by the goods' flag, for a line whose price has just arrived.
    void HeaderAgioToNewLine(clsMtl& m);
    // A price given for a line (with tax: typed, scanned or imported) is the line's list price; the header's
    // discount then applies to it as to a price from the catalogue.
    void PriceNewLine(clsMtl& m, double price);
    void ProcAutoPiHao();
    void ProcBacthEdit(const QString& key);
    void ProcFindMtl();
    // The Pub_CJB IDs of the current line's goods (scope 0) or of every line's, comma-separated.
    QString ProcSeeImg(long scope);
    void grdPage_KeyDownEx(GridModel* grid, int keyCode, int shift);
    // A left press in a cell; onButton: within the cell button's width from the cell's right edge.
    void grdPage_PressCell(int row, int col, bool onButton);
    void grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void grdPage_CellButtonClick(int row, int col);
    void ChooseLineColor(clsMtl& mtl);
    void chkFZUnit_Click();
    void chkBarCodeMode_Click();
    void chkShowFZInPut_Click();
    void chkFkType_Click(int index);
    void cmdOK_Click();
    void cmbFile_Click();
    void cmdBrow_Click();
    void dtpDate_Change();
    // The pressed-cell pictures' stand-in: the cell a button was last drawn in (-1 none).
    int mlngBtnRow = -1, mlngBtnCol = -1;
    QCheckBox* chkFkType[6] = {};
    QLineEdit *txtUser = nullptr, *txtPwd = nullptr, *txtQDMoney = nullptr, *txtGZMoney = nullptr;
    QString mstrGZText; // the on-account box's last text that was an amount it may hold
    QFrame* FrameGZ = nullptr;
    void connectLineCommands();
    // ---- end working lines ----

    // ---- lines from referenced vouchers and the line toolbars (dlgOrder_Rel.cpp, dlgOrder_Toolbars.cpp) ----
    bool InsertMtlByRelOrder(const QString& sCode, long lngOrderType, const QString& sCLCode = QString(),
                             long lID = 0) override;
    bool InsertFeeBySQD(const QString& sCode, long lngOrderType) override;
    bool InsertFeeByRelOrder(const QString& sCode, long lngOrderType);
    // A settlement line's voucher number typed in: the line takes that voucher's figures as the reference
    // button gives them; false (and told) when the partner has no such voucher.
    bool FillFeeByTypedCode(int row, const QString& sCode);
    // The buttons and drop-down items of tbrProp, tbrPropEx and tbrRelOper by key (letter case aside).
    void tbrProp_ButtonClick(const QString& key);
    void tbrProp_ButtonMenuClick(const QString& key);
    void tbrPropEx_ButtonClick(const QString& key);
    void lstProp_DblClick();
    // The shown voucher's attachments into lstProp (none for a new voucher).
    void LoadAttachments();
    void tbrRelOper_ButtonClick(const QString& key);
    void tbrRelOper_ButtonMenuClick(const QString& key);
    void optInputMode_Click(int index);
    // Opens the related-voucher picker for referenced type lngRelOrderType (0: the reference button),
    // after the partner checks; the type may change on the way.
    void ProcRelOrder(long& lngRelOrderType);
    bool IsExistRelOrder() const;
    QListWidget* lstProp = nullptr;
    void connectRelToolbars();
    // ---- end referenced vouchers ----
    // ---- codes and scans: the scan and manual frames, anti-counterfeit codes, bar-code lists (dlgOrder_Scan*.cpp) ----
    // Enter (13) in the boxes of the entry strip; other keys pass.
    void txtBarCode_KeyPress(int& keyAscii);
    void txtCLCode_KeyPress(int& keyAscii);
    void txtAmount_KeyPress(int& keyAscii);
    void txtPrice_KeyPress(int& keyAscii);
    void InsertMtlByInput();
    // A goods put on a count or surplus line by its code: the book at the voucher's day beside it, counted
    // as the book until a count is typed (dlgOrder_Mtl.cpp).
    void CountLineBook(GridModel* g, clsMtl& m, int row);
    // Every line's book again, once the warehouse counted is chosen or changed.
    void CountLineBooks();
    // The warehouse a count or surplus counts: the header's 入库 input.
    QString CountWarehouse() const;
    void InsertMtlByCode();
    // True when the code added a line or quantity to one.
    bool InsertMtlByCodeOne(const QString& code, double& amount);
    void InsertMtlByPiHao();
    long InsertMtlByAntiCode(const QString& code);
    long InsertMtlByAntiCodeEx(const QString& code);
    void ProcImpBarCodeList();
    // The import window's call: every selected row of its grid with a bar code becomes one line.
    void GridImpMtlByBarCode(GridModel* grdSrc) override;
    // The position of the position-and-batch scheme (AnitCodeMode 2), kept while the window lives.
    QString mstrPosCode;
    // The path of the last import's log file and whether it was written.
    QString mstrImpLogPath;
    bool mbImpLogWritten = false;
    void connectScanBoxes();
    // ---- end codes and scans ----
    // ---- audit, execution, reference and the menus of the top bars (dlgOrder_Audit.cpp) ----
    // 1 sets the mark, 0 takes it back.
    void ProcAudit(long lFlag);
    void ProcExec(long lFlag);
    void ProcRef(long lFlag);
    void ShowAuditFlag();
    // A drop-down entry of a top bar, by its key (letter case aside).
    void tbrTop_ButtonMenuClick(int bar, const QString& key);
    // Review opinions: 2 adds one, any other mode edits the user's own in grdDetail's current row.
    void ProcAuth(long lMode);
    // Stores the voucher and submits it to the chosen approval flow (or passes the decision text when
    // the window decides), refreshes the list window's row and closes; the window stays open after a
    // refusal or a failure.
    void SaveAuthInfo();
    // Production vouchers: 1 records the work finished (audited vouchers only), 0 takes it back.
    void ProcFinish(long lFlag);
    // The production part's finish mark from the voucher's stored row, where its table keeps one.
    void ReadFinishMark(const RecordsetPtr& rs);
    // ---- end audit ----

    // ---- printing (dlgOrder_Print.cpp) ----
    // Kind 0 prints or previews (direct 1: prints at once), 1 opens the template in the designer with the
    // header and no lines, 2 exports the filled report to an Excel file; merge 1 prints goods of one
    // code and price as one line; printNew 1 only the consumption lines not printed yet.
    void ProcPrintPreview(long lPrintType, long lDirectToPrint, long lMergeCode, long lPrintNew);
    // The lines with the grid's size quantities (M1, M2 …) through the work table, under this print's
    // key; null without lines or when a step failed.
    RecordsetPtr GetSubRsEx();
    RecordsetPtr GetSubRsSel() { return nullptr; }
    // The template of the report file chosen: report folder, the type's folder, base name + ".tab".
    QString PrintTemplatePath() const;
    // True when the template is a file under the report folder; otherwise the message naming it is shown.
    bool PrintTemplateFound(const QString& path) const;
    QVariantMap mdicParms;
    QString mstrPrintID; // the work table's rows of the print under way
    // What a print reads of the window: its grids and bills.
    OrderPrintSource PrintSource() const;
    // ---- kitchen tickets (dlgOrder_PrintKitchen.cpp) ----
    // The bill's lines not printed yet and no room lines, one ticket per goods-group printer through the
    // bill's template, each on its printer (a group without one: the default); the program's printer is
    // put back after. False when it stopped on a refused right or a missing template (the message shown).
    bool ProcPrintPreviewEx(long lPrintType, long lPrintNew);
    // ---- end printing ----

    // ---- the grids' context menu (dlgOrder_Popup.cpp) ----
    // The menu kind a right press on grid opens (grdPage, grdDetail, grdLeft; -1 for another).
    long PopupKindOf(const GridView* grid) const;
    // The entries of menu kind as they would be shown: availability as the update handler sets it.
    std::vector<PopupEntry> PopupEntriesFor(long kind);
    CommandBars* CmdBars = nullptr; // the pop-up bar "Popup"; made on first use
    // The grids' right press, and the opinions' button and double click.
    void connectPopupMenus();
    // ---- end context menu ----
    // ---- line cells and the window's bands: the date editor, the tip, list close-up, scroll and resize
    // refusal (dlgOrder_Cells.cpp); the chooser list's loading and menu, the unit box, the band sizes
    // (dlgOrder_Left.cpp) ----
    QDateEdit* dtPick = nullptr; // laid over a date cell while it is edited
    QLabel* lblTip = nullptr;    // a remark's text or a goods' stock beside its cell
    QLabel *imgBtnUp = nullptr, *imgBtnDn = nullptr; // the chooser button of a goods-code or price cell
    int mlngDtRow = -1, mlngDtCol = -1; // the date editor's cell
    void grdPage_AfterSelChange(int newRowSel, int newColSel);
    void grdPage_StartEdit(int row, int col);
    void grdPage_BeforeScroll(bool& cancel);
    void grdPage_BeforeUserResize(int row, int col, bool& cancel);
    void grdPage_ComboCloseUp(int row, int col, bool& finishEdit);
    void dtPick_Change();
    void dtPick_KeyDown(int keyCode);
    void dtPick_LostFocus();
    void grdLeft_AfterCollapse(int row, bool collapsed);
    void grdLeft_BeforeEdit(int row, int col, bool& cancel);
    void cmbUnit_GotFocus();
    // Restores the saved band sizes of the window's panels for its voucher type.
    void elcMain_Layout();
    void connectCellEditors();
    void connectLeftList();
    // ---- end line cells ----

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QToolBar* buildBar(const QString& name, const QString& barKey, const char* const (*spec)[4], int count);
    void connectSettings();
    QString settingName(const QString& key) const;
    QString positionName() const;
    void readSettings();
    void storeSettings();
    bool insertFeeLines(Recordset& rs, long lngOrderType, bool settled);

    QHash<QString, QAction*> buttons_; // "bar/key" (lower case)
    QHash<QString, QAction*> menuItems_;
    QHash<QString, QStringList> barKeys_;
    bool loadedOnce_ = false;
    bool unloaded_ = false;
    bool headerLocked_ = false;
};

// A fee-line grid keeps each line's record as its row's data.
Q_DECLARE_METATYPE(std::shared_ptr<clsFee>)
std::shared_ptr<clsFee> GetRowFee(const GridModel& grid, int row);

// A list window that shows vouchers: OK hands it the stored voucher, operation 2 for a new one (a row
// is added), any other code rewrites its current row; the record it hands back becomes the window's.
class OrderListWindow {
public:
    virtual ~OrderListWindow() = default;
    virtual void LoadOrderToGridByRow(std::shared_ptr<clsOrder>& cOrder, long iMsgID) = 0;
};
// The list window OK reports to: the opener given as parent form, else the open "dlgCustomer" window,
// else the main window's active document; null when none is a list window.
OrderListWindow* FindOrderListWindow(QWidget* parentForm);
// What the header rules call in the window's line entry and hotel parts, connected by those parts; an
// empty entry does nothing (the lines keep their values, no member is found).
struct OrderHeaderEntries {
    // A column key ("Cess", "Agio", "Amount") and a number spread over the lines, then the totals.
    std::function<void(dlgOrder&, const QString& colKey, double value)> UpdateMtlByCol;
    // A member card code into the bill or the voucher; false (told) when no member has it.
    std::function<bool(dlgOrder&, const QString& code)> UpdateByCustomerCode;
    // Hotel mode with a bill: Enter in a money or day field of the bill (key, the field's number).
    std::function<void(dlgOrder&, const QString& key, double value)> BillEnter;
    // The check box "hourjf" of a bill.
    std::function<void(dlgOrder&, ControlItem& check)> BillHourClick;
    // A vendor row typed into the header of a bill.
    std::function<void(dlgOrder&, Recordset& rs)> BillVender;
};
OrderHeaderEntries& OrderHeaderCalls();

// Shows the voucher window's modal boxes in place of exec (tests and the probe answer them).
std::function<int(QDialog*)>& OrderRunModal();
// The layout designer of voucher headers (it lies beside the vouchers), filled at start-up: prepared
// with the two numbers and "OrderDftRpt", shown modally over the main window; answers its mRet.
std::function<long(long lngType, long lngSoftID)>& OrderLayoutDesigner();

// Closes each open voucher window before another takes its place (a changed voucher is asked about).
void CloseOrderWindows();

// ---- the bill window (hotel mode) ----
// Closes the open voucher window and opens the step after lngMsgID (1164 after 1162, 1166 after 1164) on
// the bill, modal flag 1, over the main window; other commands open nothing.
void ShowHotelOrder(long lngMsgID, std::shared_ptr<clsHotel> cHotel);
// How ShowHotelOrder shows the window it prepared (tests and the probe keep it).
std::function<void(dlgOrder*)>& HotelOrderShown();
// The keys named in the bill window's caption.
const QString& HotelKeyHelp();
