#pragma once
// The related-voucher picker ("相关订单"): the open vouchers a voucher under entry may reference, the
// lines of the voucher under the cursor, and the choice handed back to the window that opened it, which
// stays open meanwhile. The caller prepares it with Init (and SetRelOrderType), InitEx or InitRel, then
// shows it modally; the statements are RelOrderSql's.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class CommandBar;
class CommandBars;
class EntryPickOwner;
class GridModel;
class GridView;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QSplitter;
class QToolBar;

class dlgRelOrder : public QDialog {
    Q_OBJECT
public:
    explicit dlgRelOrder(QWidget* parent = nullptr);
    ~dlgRelOrder() override;

    // ---- entry points ----
    void Init(const QString& sVender, const QString& sCustromer, long lngOrderType, long lngRelGridType,
              EntryPickOwner* frmP);
    void SetRelOrderType(long lngRelOrderType) { mlngRelOrderType = lngRelOrderType; }
    void InitEx(long lngOrderType, long lngRelOrderType, long lngRelGridType, EntryPickOwner* frmP);
    void InitRel(const QString& strTableRel, const QString& strDateCode, long lngRelGridType, EntryPickOwner* frmP);

    // Loads the window as showing it does and shows it without waiting (the probe and the tests).
    void LoadAndShow();
    // Shows the window modally over owner (RelOrderRunModal).
    void ShowModal(QWidget* owner);

    // ---- state ----
    QString mstrVender;
    QString mstrCustomer;
    long mlngOrderType = 0;
    long mlngRelOrderType = 0;
    long mlngRelGridType = 0;
    QString mstrTable;
    QString mstrDateCode = QStringLiteral("BillDate");
    QString mstrTableProp;
    long mlngGridTypeProp = 0;
    long mlngSqlLike = 0;
    // The list statement last sent.
    QString mstrListSql;

    // ---- controls ----
    QDateEdit *dtpStart = nullptr, *dtpEnd = nullptr;
    QComboBox* cmbUserID = nullptr;
    QLabel* lblField[6] = {};
    QComboBox* cmbField[6] = {};
    QCheckBox* chkSqlLike = nullptr;
    GridView *grdPage = nullptr, *grdProp = nullptr;
    QWidget* elcProp = nullptr;
    QSplitter* elcMain = nullptr;
    QToolBar* tbrPropEx = nullptr;
    CommandBars* CmdBars = nullptr;
    QAction* Button(const QString& key) const;

    // ---- operations ----
    void Form_Load();
    void Form_Unload();
    void LoadFilterCombos(long lngGridType);
    void LoadOrderList(const QString& strSql = QString());
    QString GetFindSql();
    QString GetSqlContent();
    void LoadProp();
    void ProcInsert();
    void ProcInsertMtl();
    void ProcInsertRelOrder();
    void tbrPropEx_ButtonClick(const QString& key);
    // The list's (0) or the line grid's (1) pop-up bar as it would be shown.
    CommandBar* BuildPopupMenu(long kind);
    void ShowPopupMenu(long kind);
    void CmdBars_Execute(long id);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void collapseProp();
    // The calling window while it lives; null once it is gone.
    EntryPickOwner* owner() const;
    void setOwner(EntryPickOwner* frmP);
    EntryPickOwner* owner_ = nullptr;
    QPointer<QObject> ownerObj_;
    bool ownerIsObject_ = false;
    bool loaded_ = false;
};

// Shows the picker's modal windows (the picker itself, the column settings) in place of exec; tests and
// the probe answer them.
std::function<int(QDialog*)>& RelOrderRunModal();
// How the voucher window and the entry window open the picker (tests and the probe watch it): the picker
// prepared, shown modally over the main window.
std::function<void(dlgRelOrder&)>& RelOrderShown();
