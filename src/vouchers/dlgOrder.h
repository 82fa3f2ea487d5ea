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

#include <functional>
#include <memory>

#include "input/ControlItems.h"
#include "platform/db/Recordset.h"
#include "platform/ui/PickOwner.h"
#include "services/clsFee.h"

class GridModel;
class GridView;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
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


class dlgOrder : public QDialog, public EntryPickOwner, public ControlItemsEvents {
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
    void InitDynamicControl();
    bool LoadUIFromOrder(std::shared_ptr<clsOrder>& cOrder);
    void LoadProp(clsOrder& cOrder, GridModel* grid);
    bool SerialOrderEx(ControlItems* items, Recordset* rs, bool bLoad);
    void UpdateToolbarState();
    void ShowOrderState(bool bLock);
    // True while the header and the lines are locked.
    bool HeaderLocked() const { return headerLocked_; }

    // ---- lines ----
    void SerailMtl(clsOrder& cOrder, bool bLoad);
    bool SavePDCJB(clsOrder& cOrder, GridModel* grid, const QString& strCK);

    // ---- commands ----
    // New voucher (2); the other commands are not built yet.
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
    void Timer1_Timer();
    // One deposit movement of the stay (its bill code) from the working bill; the stay's deposit total.
    void HotelAddYJ(const QString& strBillCode);
    bool UpdateByCustomerCode(const QString& sCusCode);
    // The member row under the cursor into the working bill (the bill branch of UpdateCtrlByRs).
    bool UpdateCtrlByRsBill(Recordset* rs);
    // The last check of a stored-value checkout: card state, balance, password.
    bool IsCanJZ();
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
    QLineEdit* txtGZMoney = nullptr;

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
    void GetFeeFromGridByRow(GridModel* grid, int row, clsFee& fee);
    void CalcOrderMtlPrice();
    void CalcOrderFeePrice(const QString& key);
    void CalcOrderSumField(const QString& key);
    void grdDetail_ValidateEdit(int row, int col, bool& cancel);
    void UpdateMtlAmountByDetail(const QString& code);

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

// Shows the voucher window's modal boxes in place of exec (tests and the probe answer them).
std::function<int(QDialog*)>& OrderRunModal();

// ---- the bill window (hotel mode) ----
// Closes the open voucher window and opens the step after lngMsgID (1164 after 1162, 1166 after 1164) on
// the bill, modal flag 1, over the main window; other commands open nothing.
void ShowHotelOrder(long lngMsgID, std::shared_ptr<clsHotel> cHotel);
// How ShowHotelOrder shows the window it prepared (tests and the probe keep it).
std::function<void(dlgOrder*)>& HotelOrderShown();
// The keys named in the bill window's caption.
const QString& HotelKeyHelp();
