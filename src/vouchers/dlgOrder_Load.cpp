// The voucher window's load and unload: layout by voucher type, the first voucher, the window
// settings, the keys, the caption and the position.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>
#include <algorithm>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/SettingsGlobals.h"
#include "settings/mdlReg.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "vouchers/mdlJxc_Next.h"
#include "util/Clock.h"
#include "util/vb.h"
#include "vouchers/OrderWindowRules.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlRpt_Orders.h"

namespace {

long orderSettingNumber(const QString& name, const QVariant& dft) { return long(Round(Val(GetRegSetting(name, dft)))); }

// The two option buttons stand for 0 and 1 only.
long orderInputModeIndex(long stored) { return stored == 1 ? 1 : 0; }

} // namespace

QString dlgOrder::settingName(const QString& key) const {
    return QStringLiteral("dlgOrder") + key + QString::number(mlngID);
}

QString dlgOrder::positionName() const {
    return QString::number(mlngID) + (mlngSeeMode != 0 ? QStringLiteral("_1") : QString());
}

void dlgOrder::connectSettings() {
    auto follow = [this](QCheckBox* box, long* target) {
        connect(box, &QCheckBox::toggled, this, [box, target] { *target = box->isChecked() ? 1 : 0; });
    };
    follow(chkShowFZInPut, &mlngShowTMInput);
    follow(chkPriintDirect, &mlngPrintDirect);
    follow(chkPrintGroup, &mlngPrintGroup);
    follow(chkMergeCode, &mlngPrintMergeCode);
    follow(chkBarCodeMode, &mlngBarCodeMode);
    follow(chkBCard, &mlngBCard);
    follow(chkShowCode, &mlngShowCode);
    follow(chkPrintOrder, &mlngPrintOrder);
    connect(chkGCLInPutType, &QCheckBox::toggled, this, [this] { GCLInPutType = chkGCLInPutType->isChecked() ? 1 : 0; });
    for (int i = 0; i < 2; ++i)
        connect(optInputMode[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) mlngInputMode = i;
        });
    connect(cmbSep, &QComboBox::currentTextChanged, this, [this](const QString& t) { mstrBarCodeSep = t; });
}

void dlgOrder::Form_Load() {
    try {
        mbLoaded = false;
        lblOrderName->setText(mstrCaption);
        mbSaved = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (QToolBar* bar : {tbrTop[0], tbrProp, tbrTop[1], tbrTop[2], tbrRelOper}) InitToolBar(bar);

        QString relCaption;
        const bool offered = GetRelOrderCaption(mlngOrderType, relCaption);
        QAction* relorder = Button(QStringLiteral("RelOper"), QStringLiteral("relorder"));
        relorder->setVisible(offered);
        // A kind without a caption of its own (goods issue) keeps the button's.
        if (!(LanMul == 1 && LanKind == 1) && offered && !relCaption.isEmpty()) relorder->setText(relCaption);

        setTabOrder(dtpDate, txtCode);
        chkFZUnit->hide();
        chkFZUnit->setChecked(UseFZUnit != 0);

        if (mlngGridTypeC != 0) {
            InitGridByType(grdPage->grid(), mlngGridTypeC, true);
            InitGridByType(grdSum->grid(), mlngGridTypeC, false);
            if (mlngOrderType == 9) {
                mlngGridTypeD = 92;
                Button(0, QStringLiteral("Audit"))->setVisible(false);
                Button(0, QStringLiteral("Auth"))->setVisible(true);
            } else {
                Button(0, QStringLiteral("Audit"))->setMenu(nullptr);
                mlngGridTypeD = 90;
            }
            InitGridByType(grdDetail->grid(), mlngGridTypeD, true);
            InitGridByType(grdDetailSum->grid(), mlngGridTypeD, false);
            // A footer is one row of totals.
            for (GridView* footer : {grdSum, grdDetailSum})
                if (footer->grid()->Rows() < 1) footer->grid()->SetRows(1);
            InitGridComboList(grdPage->grid(), mlngGridTypeC, true);
            HideCountColumns();
            grdSum->grid()->SetEditable(0);
        } else {
            tbrProp->hide();
            tbrRelOper->hide();
        }

        LoadOrderRptChoice(mlngOrderType, mstrRptFileName, cmbFile);
        // The operations menu by type (follow-up vouchers, production commands) before the state decides.
        if (!mbHotel) SetOperMenu(tbrTop[0], mlngOrderType);
        InitDynamicControl();
        if (mbHotel) {
            InitHotelUI();
            // The bill as shown: a save over what another workstation stored since is refused.
            RereadStoredPrint();
        } else {
            LoadOrder();
        }
        if (!mbHotel && mcOrder) SetOperMenuState(tbrTop[0], mlngOrderType, *mcOrder);
        UpdateToolbarState();
        readSettings();
        // The lines were loaded before the settings were read: the codes of a stored voucher follow now.
        if (!mbHotel && mcOrder && mlngBarCodeMode == 1) LoadOrderDetail(*mcOrder);

        chkMergeCode->setVisible(mlngPropType == 1);
        chkPrintGroup->setVisible(SoftID == 22);
        mbLoaded = true;
        mbChanged = false;

        // The keys of the command bar: F3 bar code, F4 quantity, F5/F7/F8 OK, F9 save, F10 print, Ctrl+P print.
        const struct {
            QKeySequence key;
            long id;
        } keys[] = {{Qt::Key_F3, 5},  {Qt::Key_F4, 6}, {Qt::Key_F5, 1},  {Qt::Key_F7, 1},
                    {Qt::Key_F8, 1},  {Qt::Key_F9, 2}, {Qt::Key_F10, 3}, {QKeySequence(Qt::CTRL | Qt::Key_P), 8}};
        for (const auto& k : keys) {
            auto* sc = new QShortcut(k.key, this);
            const long id = k.id;
            connect(sc, &QShortcut::activated, this, [this, id] { CmdBars_Execute(id); });
        }

        Button(QStringLiteral("RelOper"), QStringLiteral("sizecols"))->setVisible(false);
        // A kind that references nothing would show the bar as an empty strip beside the line commands.
        if (!mbHotel && mlngGridTypeC != 0) {
            const QList<QAction*> rel = tbrRelOper->actions();
            tbrRelOper->setVisible(std::any_of(rel.begin(), rel.end(), [](QAction* a) { return a->isVisible(); }));
        }
        chkGCLInPutType->hide();
        for (const char* k : {"relxsdd", "relcgjh", "relcgsq", "relfksq"}) MenuItem(QString::fromLatin1(k))->setVisible(false);
        if (mlngOrderType == 1) {
            MenuItem(QStringLiteral("relxsdd"))->setVisible(true);
            if (ShowRelCGPlan != 0) {
                MenuItem(QStringLiteral("relcgjh"))->setVisible(true);
                MenuItem(QStringLiteral("relcgsq"))->setVisible(true);
            }
        } else if (mlngOrderType == 31) {
            MenuItem(QStringLiteral("relcgjh"))->setVisible(true);
        }

        setWindowTitle(mlngSeeMode == 1   ? mstrCaption + QStringLiteral("[查看模式]")
                       : mlngSeeMode == 2 ? mstrCaption + QStringLiteral("[查找模式]")
                                          : mstrCaption);
        // One caption list per voucher kind.
        ApplyFormLanguage(this, QStringLiteral("dlgOrder") + QString::number(mlngID), mstrCaption);
        if (mbHotel) setWindowTitle(windowTitle() + HotelKeyHelp()); // the bill window names its keys
        LoadFormPosEx(this, positionName());
        // The header keeps the room its fields take; the lines get the rest.
        // The generated fields lie in frameLine by position, outside the layout's own hint: measured from
        // where the laid-out frame begins. The saved or default band of the lower pane never cuts them.
        const auto headerHeight = [this] {
            elcTop->layout()->activate();
            return std::max(elcTop->sizeHint().height(),
                            frameLine->y() + (mCtrlItems ? frameLine->childrenRect().bottom() : 0) + 12);
        };
        const int header = headerHeight();
        elcTop->setMinimumHeight(header);
        elcMain->setSizes({header, std::max(height() - header, 200)});
        // Fields the loaded voucher shows are placed by then: measured again once the window is up.
        QTimer::singleShot(0, this, [this, headerHeight] {
            const int h = headerHeight();
            if (h <= elcTop->minimumHeight()) return;
            elcTop->setMinimumHeight(h);
            const QList<int> sizes = elcMain->sizes();
            if (sizes.size() >= 2 && sizes[0] < h)
                elcMain->setSizes({h, std::max(sizes[0] + sizes[1] - h, 200)});
        });
        elcMain_Layout();
        QApplication::restoreOverrideCursor();
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("Form_Load"), QString(), e.Description);
        Err::Clear();
        QApplication::restoreOverrideCursor();
    }
}

void dlgOrder::HideCountColumns() {
    // 盘点数量 and 账面数量 are a count's: the stock count and the surplus its 自动盘点 fills show them;
    // on any other voucher the book quantity would read as the line's quantity taken from no count.
    if (mlngOrderType == 54 || mlngOrderType == 56) return;
    for (GridView* view : {grdPage, grdSum}) {
        GridModel* g = view->grid();
        for (const char* key : {"PDAmount", "QMAmount"}) {
            const int c = g->ColIndex(QString::fromLatin1(key));
            if (c > 0) g->SetColHidden(c, true);
        }
    }
}

void dlgOrder::readSettings() {
    mlngShowTMInput = orderSettingNumber(settingName(QStringLiteral("ShowTMInput")), 0);
    mlngPrintDirect = orderSettingNumber(settingName(QStringLiteral("PrintDirect")), 0);
    mlngPrintMergeCode = orderSettingNumber(settingName(QStringLiteral("PrintMergeCode")), 0);
    mlngBarCodeMode = orderSettingNumber(settingName(QStringLiteral("BarCodeMode")), 0);
    mlngInputMode = orderSettingNumber(settingName(QStringLiteral("InputMode")), 0);
    mlngPrintGroup = orderSettingNumber(settingName(QStringLiteral("PrintGroup")), 0);
    const QString sep = CStr(GetRegSetting(QStringLiteral("BarCodeSep"), QStringLiteral("Tab键")));
    mstrBarCodeSep = sep;
    if (sep == QStringLiteral("Tab键")) cmbSep->setCurrentIndex(0);
    else if (sep == QStringLiteral("逗号")) cmbSep->setCurrentIndex(1);
    mstrBarCodeSep = sep;
    // A stored mode other than 0 or 1 has no option button: the scan mode is taken.
    mlngInputMode = orderInputModeIndex(mlngInputMode);
    optInputMode[mlngInputMode]->setChecked(true);
    const long bCard = orderSettingNumber(settingName(QStringLiteral("BCard")), 0);
    const long gcl = orderSettingNumber(QStringLiteral("GCLInPutType"), 1);
    const long showCode = orderSettingNumber(settingName(QStringLiteral("ShowCode")), 1);
    mlngBCard = bCard;
    GCLInPutType = gcl;
    mlngShowCode = showCode;
    const long printDirect = mlngPrintDirect, showTM = mlngShowTMInput, printGroup = mlngPrintGroup;
    const long merge = mlngPrintMergeCode, barCode = mlngBarCodeMode;
    chkPriintDirect->setChecked(printDirect != 0);
    chkShowFZInPut->setChecked(showTM != 0);
    chkPrintGroup->setChecked(printGroup != 0);
    chkMergeCode->setChecked(merge != 0);
    chkGCLInPutType->setChecked(gcl != 0);
    chkBCard->setChecked(bCard != 0);
    chkShowCode->setChecked(showCode != 0);
    chkBarCodeMode->setChecked(barCode != 0);
    // A check box's value is 0 or 1; the variables keep what was stored.
    mlngPrintDirect = printDirect;
    mlngShowTMInput = showTM;
    mlngPrintGroup = printGroup;
    mlngPrintMergeCode = merge;
    mlngBarCodeMode = barCode;
    mlngBCard = bCard;
    mlngShowCode = showCode;
    GCLInPutType = gcl;
}

void dlgOrder::ReadFinishMark(const RecordsetPtr& rs) {
    if (!mcOrder || !rs || rs->Eof() || rs->FieldIndex(QStringLiteral("FlagFinish")) < 0) return;
    if (!mcOrder->mcSCD) mcOrder->mcSCD = std::make_shared<QObject>();
    mcOrder->mcSCD->setProperty("FlagFinish", qlonglong(Round(Val(CStr(rs->Fields(QStringLiteral("FlagFinish")))))));
}

void dlgOrder::LoadOrder() {
    const long t = mlngOrderType;
    if (t == 3 || (t >= 46 && t <= 48))
        for (QWidget* w : std::initializer_list<QWidget*>{lblFlag, lblAuthMan, lblAuthDate, txtAuthDate, txtAuthMan})
            w->hide();
    if (!mcOrder) {
        ProcOrder(2, false);
    } else {
        RecordsetPtr rs;
        if (GetOrderInfo(*mcOrder, mcOrder->OrderType(), rs)) {
            ReadFinishMark(rs);
            mcOrderOld = std::make_shared<clsOrder>(mcOrder->Clone());
        } else {
            // An opener starts a new voucher for a partner by handing over a record that is not stored.
            const QString customer = mcOrder->Customer, customerCode = mcOrder->CustomerCode, vender = mcOrder->Vender;
            const double agio = mcOrder->Agio;
            const QString grade = mcOrder->MemGrade;
            ProcOrder(2, false);
            if (mcOrder) {
                mcOrder->Customer = customer;
                mcOrder->CustomerCode = customerCode;
                mcOrder->Vender = vender;
                mcOrder->Agio = agio;
                mcOrder->MemGrade = grade;
            }
        }
        LoadUIFromOrder(mcOrder);
    }
    if (mlngModal == 1) {
        QFont f = lblFlag->font();
        f.setPointSizeF(9);
        lblFlag->setFont(f);
        lblFlag->setText(mstrMsg);
    }
    // The follow-up commands of the operations menu come with the follow-up vouchers.
}

bool dlgOrder::Form_Unload() {
    try {
        // A cell left open with a text of its own is typed work as much as a committed one.
        if (const GridModel* g = grdPage->grid();
            g->IsEditing() && g->EditText() != g->TextMatrix(g->EditRow(), g->EditCol()))
            mbChanged = true;
        // Asked in every mode: a voucher added in the finder's window is as much work as any other.
        // A user who may not store the voucher is not asked to: closing only drops the change.
        if (mcOrder && mcOrder->CheckFlag == 0 && mbChanged &&
            (mbHotel || !IsOperDenied(mlngMsgID, mcOrder->OperType == 2 ? 2 : 3))) {
            const long t = mlngOrderType;
            if (t != 2105 && t != 2109 && t != 2110 && t != 2205 && t != 2210 &&
                MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), vbYesNo | vbQuestion) == vbYes) {
                // Saved here as by OK, the list it came from shows it at once.
                if (ProcSaveOrder(false) && !mbHotel)
                    if (OrderListWindow* list = FindOrderListWindow(mfrmParent)) list->LoadOrderToGridByRow(mcOrder, mlngOperType);
                return false;
            }
        }
        SaveFormPosEx(this, positionName());
        if (mlngGridTypeC != 0) SaveGridColWidth(grdPage->grid(), mlngGridTypeC);
        if (mlngGridTypeD > 0) SaveGridColWidth(grdDetail->grid(), mlngGridTypeD);
        SplitterPanel mainPanel(elcMain);
        SplitterPanel gridPanel(elcGrid);
        RegSaveElasticPos(QStringLiteral("dlgOrderelcRight") + QString::number(mlngID), mainPanel, 4, 1, 1);
        // The anti-counterfeit and the attachment panes below the lines (elcMain_Layout's bands 3 and 4).
        RegSaveElasticPos(QStringLiteral("dlgOrderelcGrid") + QString::number(mlngID), gridPanel, 4, 1, 1);
        RegSaveElasticPos(QStringLiteral("dlgOrderelcGrid") + QString::number(mlngID), gridPanel, 4, 2, 1);
        storeSettings();
        if (mbHotel) {
            // The chooser list's width beside the lines.
            SplitterPanel bottomPanel(elcBottom->findChild<QSplitter*>(QStringLiteral("elcRight")));
            RegSaveElasticPos(QStringLiteral("dlgOrderelcBottom") + QString::number(mlngID), bottomPanel, 5, 0, 1);
        }
        {
            // Bookkeeping of the closing, not the user's work: a server gone meanwhile (after a save was
            // told as stored) must not be told as "nothing saved". The error log keeps it.
            const QuietConnectionNotices quiet;
            // A new voucher left unsaved gives its number back: only a save uses a number up.
            if (mcOrder && mcOrder->ID == 0 && !mbHotel) ReleaseOrderCode(mlngOrderType, mcOrder->Code);
            UpdateOrderNumber(mlngOrderType, -1);
        }
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("Form_Unload"), QString(), e.Description);
        Err::Clear();
    }
    mCtrlItems.reset();
    unloaded_ = true;
    releaseIfShared();
    QApplication::restoreOverrideCursor();
    return true;
}

void dlgOrder::storeSettings() {
    SaveRegSetting(settingName(QStringLiteral("ShowTMInput")), qlonglong(mlngShowTMInput));
    SaveRegSetting(settingName(QStringLiteral("PrintDirect")), chkPriintDirect->isChecked() ? 1 : 0);
    SaveRegSetting(settingName(QStringLiteral("PrintMergeCode")), chkMergeCode->isChecked() ? 1 : 0);
    SaveRegSetting(settingName(QStringLiteral("PrintGroup")), chkPrintGroup->isChecked() ? 1 : 0);
    SaveRegSetting(settingName(QStringLiteral("chkPrintOrder")), qlonglong(mlngPrintOrder));
    SaveRegSetting(settingName(QStringLiteral("BCard")), qlonglong(mlngBCard));
    SaveRegSetting(settingName(QStringLiteral("ShowCode")), qlonglong(mlngShowCode));
    SaveRegSetting(settingName(QStringLiteral("BarCodeMode")), qlonglong(mlngBarCodeMode));
    SaveRegSetting(QStringLiteral("BarCodeSep"), cmbSep->currentText());
    SaveRegSetting(QStringLiteral("GCLInPutType"), chkGCLInPutType->isChecked() ? 1 : 0);
    if (optInputMode[0]->isChecked() || optInputMode[1]->isChecked())
        SaveRegSetting(settingName(QStringLiteral("InputMode")), optInputMode[1]->isChecked() ? 1 : 0);
}
