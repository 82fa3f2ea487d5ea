// The record entry window: state, set-up, the load sequence, its panels and its closing.
#include "entry/dlgInputEx.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "app/StartupWindows.h"
#include "assets/mdlRpt.h"
#include "designers/dlgDBStyle.h"
#include "entry/AuthPanel.h"
#include "entry/EntryHooks.h"
#include "entry/SubRecordPage.h"
#include "grid/mdlGridEx.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "records/mdlDoc.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/TreeView.h"
#include "browser/dlgTypeSet.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

const char* const kInputExName = "dlgInputEx";
// The owner strip's width when nothing was saved, and the least height the tabs keep beside the fields
// (twips).
const long kOwnerStripWidth = 2400;
const long kTabsHeight = 3000;
const long kTabsLeast = 1500;

struct TopButton {
    const char* key;
    const char* caption;
    const char* tip;
};
const TopButton kTopButtons[] = {
    {"Print", "打印", "打印预览单据"}, {"Excel", "导出", ""},      {"", "", ""}, // the report-file box
    {"Set", "设置", "报表设置"},       {"Design", "设计", "设计输入表格形式"},
    {"Audit", "审核", ""},             {"Exec", "执行", ""},        {"OK", "确定", "确定操作"},
    {"BatchSubmit", "提交", ""},       {"Cancel", "取消", "取消操作"},
};
const TopButton kPropButtons[] = {
    {"Add", "增加", "增加记录"}, {"AddNew", "新增", ""},     {"Sel", "引用", ""},
    {"Edit", "修改", "修改记录"}, {"ReName", "更名", ""},    {"Delete", "删除", "删除记录"},
    {"Find", "查看", "点击查看大图"}, {"Import", "引用", ""}, {"Export", "导出", "导出到Excel"},
    {"Print", "打印", "设计输入框形式"},
};
const char* const kPropVisible[] = {"Sel", "Delete"};

} // namespace

dlgInputEx::dlgInputEx(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(kInputExName));
    setWindowTitle(QStringLiteral("增加对象窗口"));
    buildControls();
    buildAuthPanel();
    buildTopMenus();
    ConnectPropPage();
}

dlgInputEx::~dlgInputEx() {
    // Unloading stores the kind's settings; the fields go before the frame that holds them.
    if (loadedOnce_ && !unloaded_) Form_Unload();
    mCtrlItems.reset();
    mPage.reset();
}

void dlgInputEx::buildControls() {
    auto* main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("elcMain"));
    main->setContentsMargins(4, 4, 4, 4);

    elcTop = new QSplitter(Qt::Horizontal, this);
    elcTop->setObjectName(QStringLiteral("elcTop"));
    elcTop->setChildrenCollapsible(true);
    main->addWidget(elcTop, 1);

    // Column 0: the owner strip.
    ownerStrip = new QWidget(elcTop);
    ownerStrip->setObjectName(QStringLiteral("ownerStrip"));
    auto* strip = new QVBoxLayout(ownerStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    cmdSelObj = new QPushButton(QStringLiteral("选择设备"), ownerStrip);
    cmdSelObj->setObjectName(QStringLiteral("cmdSelObj"));
    cmdSelObj->hide();
    connect(cmdSelObj, &QPushButton::clicked, this, [this] { cmdSelObj_Click(); });
    cmdReadCard = new QPushButton(QStringLiteral("读取卡号"), ownerStrip);
    cmdReadCard->setObjectName(QStringLiteral("cmdReadCard"));
    txtDetail = new QPlainTextEdit(ownerStrip);
    txtDetail->setObjectName(QStringLiteral("txtDetail"));
    txtDetail->setReadOnly(true);
    strip->addWidget(cmdSelObj);
    strip->addWidget(cmdReadCard);
    strip->addWidget(txtDetail, 1);
    elcTop->addWidget(ownerStrip);

    // Column 1: the approval frame and the fields above the tabs.
    elcCenter = new QSplitter(Qt::Vertical, elcTop);
    elcCenter->setObjectName(QStringLiteral("elcCenter"));
    elcRight = new QWidget(elcCenter);
    elcRight->setObjectName(QStringLiteral("elcRight"));
    auto* right = new QVBoxLayout(elcRight);
    right->setContentsMargins(0, 0, 0, 0);
    frameAuth = new QFrame(elcRight);
    frameAuth->setObjectName(QStringLiteral("frameAuth"));
    frameAuth->setFixedHeight(TwipsToPixels(1));
    auto* fieldArea = new QScrollArea(elcRight);
    fieldArea->setObjectName(QStringLiteral("fieldArea"));
    fieldArea->setWidgetResizable(false);
    fieldArea->setFrameShape(QFrame::NoFrame);
    fieldArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frameParent = new QFrame;
    frameParent->setObjectName(QStringLiteral("frameParent"));
    fieldArea->setWidget(frameParent);
    right->addWidget(frameAuth);
    right->addWidget(fieldArea, 1);
    lblFlag = new QLabel(QStringLiteral("审核标志"), frameParent);
    lblFlag->setObjectName(QStringLiteral("lblFlag"));
    lblExec = new QLabel(QStringLiteral("执行标志"), frameParent);
    lblExec->setObjectName(QStringLiteral("lblExec"));
    for (QLabel* l : {lblFlag, lblExec}) l->setStyleSheet(QStringLiteral("color: red"));
    for (int i = 0; i < 3; ++i) {
        txtRemark[i] = new QPlainTextEdit(frameParent);
        txtRemark[i]->setObjectName(QStringLiteral("txtRemark") + QString::number(i));
        // Tab moves on to the next field, as in every other box of the form; a tab is never part of a remark.
        txtRemark[i]->setTabChangesFocus(true);
        txtRemark[i]->installEventFilter(this);
        txtRemark[i]->viewport()->installEventFilter(this);
        // A multi-line field raises no events: its typing (what it can undo; a loaded record it cannot)
        // is watched here.
        connect(txtRemark[i], &QPlainTextEdit::textChanged, this, [this, i] {
            if (mblnLoaded && txtRemark[i]->document()->isUndoAvailable()) mblnChanged = true;
        });
    }
    mnuEdit = new QMenu(this);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->addAction(QStringLiteral("剪切"))->setVisible(false);
    mnuEditCopy = mnuEdit->addAction(QStringLiteral("复制"));
    mnuEditCopy->setObjectName(QStringLiteral("mnuEditCopy"));
    connect(mnuEditCopy, &QAction::triggered, this, [this] { mnuEditCopy_Click(); });
    mnuEdit->addAction(QStringLiteral("粘贴"))->setVisible(false);
    elcCenter->addWidget(elcRight);

    TabProp = new QTabWidget(elcCenter);
    TabProp->setObjectName(QStringLiteral("TabProp"));
    auto* page0 = new QWidget;
    auto* p0 = new QVBoxLayout(page0);
    p0->setContentsMargins(0, 0, 0, 0);
    auto* propRow = new QHBoxLayout;
    tbrProp = new QToolBar(page0);
    tbrProp->setObjectName(QStringLiteral("tbrProp"));
    for (const TopButton& b : kPropButtons) {
        QAction* a = tbrProp->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(*b.tip ? b.tip : b.caption));
        bool visible = false;
        for (const char* k : kPropVisible) visible = visible || qstrcmp(k, b.key) == 0;
        a->setVisible(visible);
        propButtons_.insert(QString::fromLatin1(b.key).toLower(), a);
        connect(a, &QAction::triggered, this, [this, a] { ShowNotBuilt(a->text()); });
    }
    lblTXM = new QLabel(QStringLiteral("条码"), page0);
    lblTXM->setObjectName(QStringLiteral("lblTXM"));
    txtBarCode = new QLineEdit(page0);
    txtBarCode->setObjectName(QStringLiteral("txtBarCode"));
    propRow->addWidget(tbrProp, 1);
    propRow->addWidget(lblTXM);
    propRow->addWidget(txtBarCode);
    p0->addLayout(propRow);
    grdPage = new GridView(page0);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    p0->addWidget(grdPage, 1);
    TabProp->addTab(page0, QStringLiteral("相关属性"));
    auto* page1 = new QWidget;
    page1->setObjectName(QStringLiteral("pageAuth"));
    TabProp->addTab(page1, QStringLiteral("审批流程"));
    elcCenter->addWidget(TabProp);
    elcTop->addWidget(elcCenter);

    // Column 2: the scroll bar of the fields.
    VScrollFrame = new QScrollBar(Qt::Vertical, elcTop);
    VScrollFrame->setObjectName(QStringLiteral("VScrollFrame"));
    VScrollFrame->setRange(0, 0);
    VScrollFrame->hide();
    connect(VScrollFrame, &QScrollBar::valueChanged, this, [this](int v) { VScrollFrame_Change(v); });
    elcTop->addWidget(VScrollFrame);
    elcTop->setStretchFactor(1, 1);

    // The bottom command row.
    auto* bottom = new QHBoxLayout;
    chkCheckCode = new QCheckBox(QStringLiteral("编码校验"), this);
    chkCheckCode->setObjectName(QStringLiteral("chkCheckCode"));
    connect(chkCheckCode, &QCheckBox::clicked, this, [this] { chkCheckCode_Click(); });
    cmdAddLike = new QPushButton(QStringLiteral("复制增加"), this);
    cmdAddLike->setObjectName(QStringLiteral("cmdAddLike"));
    connect(cmdAddLike, &QPushButton::clicked, this, [this] { cmdAddLike_Click(); });
    chkAddType = new QCheckBox(QStringLiteral("连续增加"), this);
    chkAddType->setObjectName(QStringLiteral("chkAddType"));
    lblChangeMonth = new QLabel(QStringLiteral("变更生效月份"), this);
    lblChangeMonth->setObjectName(QStringLiteral("lblChangeMonth"));
    dtpChangeMonth = new QDateEdit(this);
    dtpChangeMonth->setObjectName(QStringLiteral("dtpChangeMonth"));
    dtpChangeMonth->setDisplayFormat(QStringLiteral("yyyy年M月"));
    lblChangeMonth->setBuddy(dtpChangeMonth);
    lblChangeMonth->hide();
    dtpChangeMonth->hide();
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    for (const TopButton& b : kTopButtons) {
        if (!*b.key) {
            cmbFile = new QComboBox(tbrTop);
            cmbFile->setObjectName(QStringLiteral("cmbFile"));
            cmbFile->setEditable(true);
            cmbFile->setFixedWidth(TwipsToPixels(1900));
            tbrTop->addWidget(cmbFile);
            connect(cmbFile, &QComboBox::activated, this, [this] { cmbFile_Click(); });
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction* a = tbrTop->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(key);
        if (*b.tip) a->setToolTip(QString::fromUtf8(b.tip));
        buttons_.insert(key.toLower(), a);
        buttonKeys_ << key;
        connect(a, &QAction::triggered, this, [this, key] { tbrTop_ButtonClick(key); });
    }
    for (const char* hidden : {"excel", "audit", "exec", "batchsubmit"}) buttons_.value(QLatin1String(hidden))->setVisible(false);
    bottom->addWidget(chkCheckCode);
    bottom->addWidget(cmdAddLike);
    bottom->addWidget(chkAddType);
    bottom->addWidget(lblChangeMonth);
    bottom->addWidget(dtpChangeMonth);
    bottom->addStretch(1);
    bottom->addWidget(tbrTop);
    main->addLayout(bottom);
    resize(TwipsToPixels(9200), TwipsToPixels(6500));
}

QAction* dlgInputEx::Button(const QString& key) const { return buttons_.value(key.toLower()); }
QAction* dlgInputEx::PropButton(const QString& key) const { return propButtons_.value(key.toLower()); }
QStringList dlgInputEx::ButtonKeys() const { return buttonKeys_; }

// ---- set-up ----

void dlgInputEx::Init(long lngOperType, long lngGridType, long lParentID, GridModel* Grid, RecordsetPtr rs,
                      const QString& strObjDetail, RecordsetPtr rsParent, const QString& strTableGroup, long lMsgID) {
    ResumeNext([&] {
        mlngOperType = lngOperType;
        mlngGridType = lngGridType;
        mlngObjID = lParentID;
        mstrObjDetail = strObjDetail;
        mrsParent = std::move(rsParent);
        mGrid = Grid;
    });
    ResumeNext([&] {
        mAdoRs = rs ? rs->Clone() : nullptr;
        if (mAdoRs && mAdoRs->RecordCount() > 0) mAdoRs->MoveFirst();
    });
    mRet = 2;
    mblnLoaded = false;
    mblnShowNav = true;
    mstrTableGroup = strTableGroup;
    mlngMsgID = lMsgID;
    mblnSaved = false;
    mlngSoftID = SoftID;
    mlngPropType = 0;
    // Presets by grid type; the kind's layout row replaces them where it has the columns.
    switch (lngGridType) {
    case 4051:
    case 4082: mlngPropType = 6; break;
    case 4054: mlngPropType = 7; break;
    case 6003:
    case 6028:
        mlngPropType = 6;
        if (lngOperType == 3 && mAdoRs && !mAdoRs->Eof()) mlngRelID = long(Val(mAdoRs->Fields(QStringLiteral("RelID"))));
        break;
    case 6022: SetSub(nullptr, QStringLiteral("Equip_JYJLD"), 6023, QStringLiteral("v_Equip_JYJH"), QStringLiteral("DateN"), false); break;
    case 6026:
        mlngPropType = 6;
        SetSub(nullptr, QStringLiteral("Equip_SYD"), 6028, QStringLiteral("v_EquipMent"), QStringLiteral("BookInDate"), false);
        break;
    case 6027:
    case 6073:
        mlngPropType = 6;
        SetSub(nullptr, QStringLiteral("Equip_IOD"), 6028, QStringLiteral("v_EquipMent"), QStringLiteral("BookInDate"), false);
        break;
    case 6053:
        mlngPropType = 6;
        SetSub(nullptr, QStringLiteral("Equip_DBD"), 6028, QStringLiteral("v_EquipMent"), QStringLiteral("BookInDate"), false);
        break;
    default: break;
    }
    if (lngOperType == 5) {
        mlngAuthFlag = 1;
        const QString status =
            mAdoRs && !mAdoRs->Eof() && mAdoRs->FieldIndex(QStringLiteral("AuthStatus")) >= 0
                ? CStr(mAdoRs->Fields(QStringLiteral("AuthStatus")))
                : QStringLiteral("未提交/未通过");
        if (status == QStringLiteral("未提交/未通过")) mlngAuthFlag = 0;
    }
}

void dlgInputEx::InitEx(long lngOperType, long lngGridType, long lParentID, QTreeWidget* trvView, RecordsetPtr rs,
                        long lMsgID) {
    if (!rs) Err::Raise(91, QStringLiteral("没有记录集"));
    mlngOperType = lngOperType;
    mlngGridType = lngGridType;
    mlngObjID = lParentID;
    mtrvView = trvView;
    mAdoRs = rs->Clone();
    if (mAdoRs->RecordCount() > 0) mAdoRs->MoveFirst();
    mRet = 2;
    mblnLoaded = false;
    mblnShowNav = true;
    mblnInitEx = true;
    mlngMsgID = lMsgID;
    mlngSoftID = SoftID;
    mblnSaved = false;
}

void dlgInputEx::SetSub(RecordsetPtr, const QString& strTalbeSub, long lGridTypeC, const QString& strTableRel,
                        const QString& strDateCode, bool lngShowNav) {
    mblnShowNav = lngShowNav;
    mlngGridTypeC = lGridTypeC;
    mstrTableSub = strTalbeSub;
    mstrTableSubView = QStringLiteral("v_") + strTalbeSub;
    mstrTableRel = strTableRel;
    mstrDateCode = strDateCode;
}

QString dlgInputEx::GetRelPath() const {
    try {
        if (!mrsParent || mrsParent->RecordCount() <= 0 || mrsParent->Eof()) return mstrParentPath;
        return mstrParentPath + QStringLiteral("\\") + CStr(mrsParent->Fields(QStringLiteral("Code")));
    } catch (...) {
        Err::Clear();
        return QString();
    }
}

// ---- showing ----

bool dlgInputEx::LoadAndShow() {
    if (!loadedOnce_) {
        loadedOnce_ = true;
        Form_Load();
    }
    if (unloaded_) return false;
    show();
    elcMain_Resize();
    return true;
}

long dlgInputEx::ShowModal(QWidget* owner) {
    if (owner && owner != parentWidget()) setParent(owner, windowFlags() | Qt::Dialog);
    if (!loadedOnce_) {
        loadedOnce_ = true;
        Form_Load();
    }
    if (unloaded_) return mRet;
    setModal(true);
    elcMain_Resize();
    exec();
    return mRet;
}

// ---- the load sequence ----

void dlgInputEx::Form_Load() {
    const QString who = WhoOf(this);
    const long linkFailures = ServerLinkFailures();
    ResumeNext([&] {
        for (QPlainTextEdit* t : txtRemark) t->hide();
        cmdReadCard->hide();
    });
    mblnChanged = false;
    mblnCancel = false;
    ResumeNext([&] { txtDetail->setPlainText(mstrObjDetail); });
    ResumeNext([&] { InitDynamicControl(); });
    ResumeNext([&] { LoadDefaultReportList(); });
    ResumeNext([&] {
        InitToolBar(tbrTop);
        InitToolBar(tbrProp);
    });
    ResumeNext([&] {
        if (mlngObjID == -1 || mlngObjID == -2 || mlngObjID == -3 || mlngShowSelObj == 1) {
            QString caption;
            const QString g = mstrTableGroup;
            if (g == QLatin1String("HTB") || g == QLatin1String("HT_Group") || g == QLatin1String("HT_SB"))
                caption = QStringLiteral("选择合同项目");
            else if (g == QLatin1String("RS_EmpGroup") || g == QLatin1String("RS_Employee"))
                caption = QStringLiteral("选择人员");
            else if (g == QLatin1String("EquipMent"))
                caption = QStringLiteral("选择设备");
            else if (g == QLatin1String("RS_DAB"))
                caption = QStringLiteral("选择档案");
            cmdSelObj->setText(caption);
            cmdSelObj->setVisible(!caption.isEmpty());
            if (mlngObjID == -3) Button(QStringLiteral("OK"))->setVisible(false);
        }
    });
    // A first opening takes the size of its form; a stored place and size replace it.
    ResumeNext([&] { resize(fittingSize()); });
    ResumeNext([&] { LoadFormPosEx(this, mstrTableName + QString::number(mlngGridType), false); });
    // A size stored while the form had fewer or narrower fields never hides them.
    ResumeNext([&] { resize(size().expandedTo(fittingSize())); });
    // Kinds that need approval: a user who may start no flow of the kind adds nothing. A stored record
    // opens for whoever reads or decides it without that word.
    bool startable = true;
    if (mlngOperType == 2 || mlngOperType == 8) ResumeNext([&] { startable = EntryHooks::IsHasStartFlow(*this); });
    if (!startable && (mlngOperType == 2 || mlngOperType == 8)) {
        unloaded_ = true;
        hide();
        return;
    }
    bool loaded = false;
    ResumeNext([&] { loaded = SerialControls(true, mlngOperType); });
    // A server that went away or refused the login while the form and the record were read: the window
    // stays shut rather than open empty (the connection notice says why).
    if (ServerLinkFailures() != linkFailures) {
        unloaded_ = true;
        hide();
        return;
    }
    if (unloaded_) return;
    if (loaded) {
        try {
            InitFormState();
        } catch (const VbError& e) {
            Err::Set(e.Number, e.Description);
            WriteErrLog(who, QStringLiteral("InitFormState"), QString(), e.Description);
        }
        ResumeNext([&] { SetFieldStates(); });
        ResumeNext([&] { LockClearedCard(); });
    }
    // The command row never hides a button, whatever size was stored.
    ResumeNext([&] {
        tbrTop->setMinimumWidth(tbrTop->sizeHint().width());
        resize(size().expandedTo(minimumSizeHint()));
    });
    mblnChanged = false;
}

void dlgInputEx::InitFormState() {
    if (mlngGridTypeC > 0) {
        InitGridByType(grdPage->grid(), mlngGridTypeC, true, 0);
        InitGridComboList(grdPage->grid(), mlngGridTypeC, false);
        // The page's cell rules hold from the first edit, also on a new record.
        Page();
        if (mlngOperType == 3 || mlngOperType == 5) EntryHooks::LoadProp(*this);
    }
    if (mlngGridType != 6027) cmdAddLike->hide();
    chkAddType->setChecked(Val(GetRegSetting(QStringLiteral("AddType") + QString::number(mlngGridType), 0)) != 0);
    chkAddType->setVisible(mlngOperType != 3);
    // A card with booked months changes from the month after the last of them, or a later one.
    if (mlngGridType == 5101 && mlngOperType == 3 && mlngID > 0 && dataDb()) {
        const long last = AssetLastBookedMonth(*dataDb(), mlngID);
        if (last >= 0) {
            const QDate first(int((last + 1) / 12), int((last + 1) % 12) + 1, 1);
            dtpChangeMonth->setMinimumDate(first);
            dtpChangeMonth->setDate(first);
            lblChangeMonth->show();
            dtpChangeMonth->show();
        }
    }
    chkCheckCode->setChecked(
        Val(GetRegSetting(QString::fromLatin1(kInputExName) + QStringLiteral("CheckCode") + QString::number(mlngGridType), 1)) != 0);
    chkCheckCode->hide();
    mstrCheckCode = QStringLiteral("1");

    const QString dftList = mstrTableGroup == QLatin1String("Pub_CusGroup")
                                ? QStringLiteral("Code|Name|QQ|MobileTel|Phone|CorpWebUrl")
                                : QString();
    mstrFieldList = GetParmValue(QStringLiteral("fieldlist") + mstrTableName, dftList);
    mstrFieldCrypt = GetParmValue(QStringLiteral("fieldcrypt") + QString::number(mlngGridType), QString());
    mstrFieldStrict = GetParmValue(QStringLiteral("fieldstrict") + QString::number(mlngGridType), QString());

    lblTXM->setVisible(mlngPropType > 0);
    txtBarCode->setVisible(mlngPropType > 0);
    if (mlngPropType == 6) PropButton(QStringLiteral("Add"))->setVisible(false);
    switch (mlngGridType) {
    case 5036: PropButton(QStringLiteral("Export"))->setVisible(true); break;
    case 6022:
        lblTXM->hide();
        txtBarCode->hide();
        break;
    case 6027:
        cmdAddLike->setText(QStringLiteral("入库确定"));
        cmdAddLike->hide();
        break;
    case 6053:
    case 6073:
    case 6093: break;
    default: PropButton(QStringLiteral("Add"))->setVisible(true); break;
    }

    if (KindIsAudited(mlngGridType)) {
        // A concluded flow is the record's audit.
        const bool concluded = mlngNeedAuth == 1 && mAdoRs && !mAdoRs->Eof() &&
                               CStr(mAdoRs->Fields(QStringLiteral("AuthStatus"))) == kAuthConcluded;
        Button(QStringLiteral("Audit"))->setVisible(true);
        lblFlag->show();
        lblFlag->setText(mlngCheckFlag == 1 || concluded ? QStringLiteral("已审核") : QStringLiteral("未审核"));
        Button(QStringLiteral("Audit"))->setText(mlngCheckFlag != 0 ? UnAuditText : AuditText);
    } else {
        lblFlag->hide();
    }
    if (mlngShowExec == 1) {
        Button(QStringLiteral("Exec"))->setVisible(true);
        lblExec->show();
        lblExec->setText(mlngFlagE != 0 ? QStringLiteral("已执行") : QStringLiteral("未执行"));
        Button(QStringLiteral("Exec"))->setText(mlngFlagE != 0 ? QStringLiteral("反执行") : QStringLiteral("执行"));
    } else {
        lblExec->hide();
    }
    if (PixelsToTwips(width()) < 8658) resize(TwipsToPixels(9200), height());

    if (mlngAuthFlag > 0 || mlngNeedAuth == 1) {
        if (mlngAuthFlag == 1 || PrintFlagAuth == 1) {
            Button(QStringLiteral("Print"))->setVisible(false);
            cmbFile->hide();
        }
        InitGridByType(grdAuth->grid(), 95, true, 0);
        EntryHooks::LoadAuthInfo(*this);
        LoadCmbList(cmbAuthResult, QStringLiteral("AuthResult"), true, 0);
        // An account set made before the list was shipped still offers the two results the flow acts on.
        if (cmbAuthResult->count() == 0) cmbAuthResult->addItems({QStringLiteral("通过"), QStringLiteral("未通过")});
        cmbAuthResult->setCurrentIndex(-1);
        // A concluded record's attached items keep their page's print (the panel showed it), also when approving.
        if (mlngAuthFlag == 1 && !PropButton(QStringLiteral("Print"))->isVisible()) tbrProp->setEnabled(false);
        // The step and the hint under it stand on two lines: the frame is never lower than they need.
        if (mlngNeedAuth == 1 && mlngAuthFlag == 0)
            frameAuth->setFixedHeight(std::max(TwipsToPixels(300), frameAuth->layout()->minimumSize().height()));
    } else {
        frameAuth->setFixedHeight(TwipsToPixels(1));
    }
    if (mstrTableRel.isEmpty()) PropButton(QStringLiteral("Sel"))->setVisible(false);
}

// ---- panels ----

void dlgInputEx::elasticEntry(bool save) {
    const QString name = QString::fromLatin1(kInputExName) + QStringLiteral("elcTop") + QString::number(mlngGridType);
    // The owner strip's width is column 0 of elcTop, the tab area's height row 1 of the centre.
    SplitterGridPanel panels(elcTop, elcCenter);
    long state = 1;
    if (save) {
        if (mblnShowNav) RegSaveElasticPos(name, panels, 5, 0, 1);
        if (mlngGridTypeC > 0 || mlngAuthFlag > 0 || mlngNeedAuth > 0) RegSaveElasticPos(name, panels, 4, 1, 1);
        return;
    }
    // The panes measure what the window gives them only once its layout has run.
    if (layout()) layout()->activate();
    if (mblnShowNav) {
        // The splitter's own width: its panes have not been measured before it is first shown.
        const int scroll = VScrollFrame->isHidden() ? 0 : VScrollFrame->sizeHint().width();
        const int handles = elcTop->handleWidth() * (scroll > 0 ? 2 : 1);
        const int total = std::max(1, elcTop->width() - handles - scroll);
        const int owner = ownerStripUsed() ? std::min(TwipsToPixels(kOwnerStripWidth), total / 3) : 0;
        elcTop->setSizes({owner, std::max(1, total - owner), scroll});
        RegLoadSaveElasticPos(name, panels, 5, 0, state);
    } else {
        panels.SetPanelSize(5, 0, 1);
    }
    keepFieldsOpen();
}

bool dlgInputEx::ownerStripUsed() const {
    return !cmdSelObj->isHidden() || !txtDetail->toPlainText().trimmed().isEmpty();
}

QSize dlgInputEx::fittingSize() const {
    const QSize frame = frameParent->size();
    const int handle = elcTop->handleWidth();
    const int owner = mblnShowNav && ownerStripUsed() ? TwipsToPixels(kOwnerStripWidth) + handle : 0;
    const int scroll = mCtrlItems && mCtrlItems->Rows > 20 ? VScrollFrame->sizeHint().width() + handle : 0;
    const bool tabs = mlngGridTypeC > 0 || mlngAuthFlag > 0 || mlngNeedAuth == 1;
    // The approval frame as set for this opening (a decision's frame is higher than a maker's).
    const int auth = std::max({mlngNeedAuth == 1 && mlngAuthFlag == 0 ? TwipsToPixels(300) : TwipsToPixels(1),
                               frameAuth->minimumHeight()});
    const QMargins m = layout()->contentsMargins();
    const int spacing = std::max(0, layout()->spacing());
    const QLayoutItem* bottom = layout()->count() > 1 ? layout()->itemAt(layout()->count() - 1) : nullptr;
    const QSize commands = bottom ? bottom->sizeHint() : QSize();
    const int width = std::max(frame.width() + owner + scroll + 8, commands.width()) + m.left() + m.right();
    // The tabs take their design height, and never less than their own controls need.
    const QWidget* tabPane = elcCenter->count() > 1 ? elcCenter->widget(1) : nullptr;
    const int tabsHeight = std::max(TwipsToPixels(kTabsHeight), tabPane ? tabPane->minimumSizeHint().height() : 0);
    const int height = auth + spacing + frame.height() + 8 + (tabs ? handle + tabsHeight : 0) + spacing +
                       commands.height() + m.top() + m.bottom();
    return QSize(std::max(width, TwipsToPixels(9200)), std::max(height, TwipsToPixels(6500)));
}

void dlgInputEx::keepFieldsOpen() {
    QList<int> cols = elcTop->sizes();
    if (cols.size() >= 2) {
        const int want = frameParent->width() + 8;
        if (cols[1] < want && cols[0] > 0) {
            const int give = std::min(cols[0], want - cols[1]);
            cols[0] -= give;
            cols[1] += give;
            elcTop->setSizes(cols);
        }
    }
    QList<int> rows = elcCenter->sizes();
    if (rows.size() < 2 || rows[1] <= 0) return;
    const int want = frameAuth->height() + frameParent->height() + 8;
    const int spare = rows[1] - TwipsToPixels(kTabsLeast);
    if (rows[0] < want && spare > 0) {
        const int give = std::min(spare, want - rows[0]);
        rows[0] += give;
        rows[1] -= give;
        elcCenter->setSizes(rows);
    }
}

void dlgInputEx::elcMain_Resize() {
    if (!mblnLoaded) ResumeNext([&] { elasticEntry(false); });
    mblnLoaded = true;
    elcTop_Resize();
}

void dlgInputEx::elcTop_Resize() {
    SplitterGridPanel panels(elcTop, elcCenter);
    if (mlngGridTypeC <= 0 && mlngAuthFlag <= 0 && mlngNeedAuth != 1) {
        panels.SetPanelSize(4, 1, 0);
        return;
    }
    // Before the window is laid out the panes measure 0: taken as the size to keep, it would close the tabs.
    if (!resizedOnce_ && !elcCenter->sizes().contains(0)) {
        resizedOnce_ = true;
        long state = 1;
        ResumeNext([&] {
            // Nothing saved: the tabs take their design height and the fields the rest.
            const QList<int> now = elcCenter->sizes();
            const int total = std::accumulate(now.begin(), now.end(), 0);
            const int tabs = std::min(TwipsToPixels(kTabsHeight), total / 2);
            elcCenter->setSizes({total - tabs, tabs});
            RegLoadSaveElasticPos(QString::fromLatin1(kInputExName) + QStringLiteral("elcTop") + QString::number(mlngGridType),
                                  panels, 4, 1, state);
        });
        ResumeNext([&] { keepFieldsOpen(); });
    }
    if (mlngAuthFlag == 0 && mlngNeedAuth == 0) {
        TabProp->setTabVisible(1, false);
        TabProp->setCurrentIndex(0);
    }
    if (mlngGridTypeC == 0) {
        TabProp->setTabVisible(0, false);
        TabProp->setCurrentIndex(1);
    }
}

void dlgInputEx::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (loadedOnce_ && !unloaded_) elcMain_Resize();
}

void dlgInputEx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window shown modally at once has its panes measured only now: the fields and the tabs are shared
    // out here, or the tabs would keep what the splitter gave them by itself.
    if (!loadedOnce_ || unloaded_ || resizedOnce_) return;
    elcTop_Resize();
    // A stored size made for a lower approval frame (a maker's, not a decision's): what the tabs cannot give
    // back, the window grows by, within the screen, before it is drawn.
    const QList<int> rows = elcCenter->sizes();
    if (rows.size() < 2 || rows[1] <= 0) return;
    const int missing = frameAuth->minimumHeight() + frameParent->height() + 8 - rows[0];
    const QScreen* s = screen();
    const int room = s ? s->availableGeometry().height() - frameGeometry().height() : 0;
    const int grow = std::min(missing, room);
    if (grow <= 0) return;
    resize(width(), height() + grow);
    if (layout()) layout()->activate();
    elcCenter->setSizes({rows[0] + grow, rows[1]});
}

void dlgInputEx::VScrollFrame_Change(int value) {
    if (!mCtrlItems) return;
    const long steps = mlngScrollPos - value;
    mCtrlItems->MoveStep(steps);
    mlngScrollPos = value;
}

// ---- closing ----

void dlgInputEx::CancelInput() {
    // A record saved earlier in this opening stays saved: the caller must still refresh and log it.
    mRet = savedInOpening_ ? 1 : 2;
    mblnCancel = true;
    hide();
}

bool dlgInputEx::Form_QueryUnload() {
    // A sub-record cell left open with a text of its own is typed work as much as a committed one.
    if (const GridModel* g = grdPage ? grdPage->grid() : nullptr;
        g && g->IsEditing() && g->EditText() != g->TextMatrix(g->EditRow(), g->EditCol()))
        mblnChanged = true;
    if (mblnChanged && !mblnCancel) {
        raise();
        // Unsaved changes are asked about also after an earlier save of this opening.
        const int answer = MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), vbYesNoCancel | vbQuestion);
        // Cancel goes back to the record as it is.
        if (answer == vbCancel) return false;
        mblnChanged = false;
        if (answer == vbYes) {
            SaveData(true);
            return false;
        }
    }
    return true;
}

void dlgInputEx::closeEvent(QCloseEvent* event) {
    if (unloaded_ || Form_QueryUnload()) {
        event->accept();
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

void dlgInputEx::reject() {
    // Escape closes as the title bar does.
    if (Form_QueryUnload()) QDialog::reject();
}

void dlgInputEx::Form_Unload() {
    const QString who = WhoOf(this);
    // The codes this opening was handed are held no longer: one not stored (a cancelled add) is free for
    // the next card again, and one stored is kept by its row.
    ResumeNext([&] {
        for (const QString& key : {QStringLiteral("Code"), QStringLiteral("BillCode"), QStringLiteral("BarCode")})
            ReleaseRecordCode(mstrTableName, key, autoCodes_.value(key.toLower()));
    });
    ResumeNext([&] {
        SaveRegSetting(QStringLiteral("AddType") + QString::number(mlngGridType), chkAddType->isChecked() ? 1 : 0);
    });
    ResumeNext([&] { SaveFormPosEx(this, mstrTableName + QString::number(mlngGridType)); });
    ResumeNext([&] {
        SaveRegSetting(QString::fromLatin1(kInputExName) + QStringLiteral("CheckCode") + QString::number(mlngGridType),
                       chkCheckCode->isChecked() ? 1 : 0);
    });
    ResumeNext([&] { elasticEntry(true); });
    ResumeNext([&] {
        if (mlngGridTypeC > 0 || mlngAuthFlag > 0 || mlngNeedAuth > 0) SaveGridColWidth(grdPage->grid(), mlngGridTypeC, 0);
    });
}

// ---- the command toolbar ----

void dlgInputEx::tbrTop_ButtonClick(const QString& key) {
    ResumeNext([&] {
        const QString k = key.toLower();
        if (k == QLatin1String("ok")) {
            SaveData(true);
        } else if (k == QLatin1String("cancel")) {
            CancelInput();
        } else if (k == QLatin1String("print")) {
            if (CheckOperPerm(mlngMsgID, 7)) return;
            // Storing first is for a user who may store the record; one who may only print prints it as it is.
            const bool maySave = decidingStep() || !IsOperDenied(mlngMsgID, mlngOperType == 8 ? 2 : mlngOperType);
            if (!maySave || SaveData(false)) EntryHooks::ProcPrintPreview(*this);
        } else if (k == QLatin1String("set")) {
            // "报表设置": the record kind's template in the designer, as the print button's own entry.
            ProcPrintPreview(1, 0);
        } else if (k == QLatin1String("batchsubmit")) {
            SaveAuthInfo();
        } else if (k == QLatin1String("audit")) {
            ProcAudit(Button(key)->text() == AuditText ? 1 : 0);
        } else if (k == QLatin1String("exec")) {
            ProcExec(Button(key)->text() == QStringLiteral("执行") ? 1 : 0);
        } else if (k == QLatin1String("design")) {
            if (IsOperDenied(mlngMsgID, 6)) {
                MsgBox(QStringLiteral("您没有权限执行此项操作，需要获得相应的操作执行权限！"), vbExclamation);
                return;
            }
            dlgDBStyle designer(MainWindow());
            designer.InitEx(mlngGridType, mlngSoftID, QStringLiteral("DBTblDftRpt"));
            if (designer.ShowModal(MainWindow()) == 1) {
                LoadDefaultReportList();
                RelayoutKeepingInput();
            }
        }
    });
}

// The form laid out again from the layout as stored now; what was typed stays in the fields that remain.
void dlgInputEx::RelayoutKeepingInput() {
    QHash<QString, QString> typed;
    if (mCtrlItems)
        for (ControlItem* item : *mCtrlItems)
            if (item) typed.insert(item->Key.toLower(), item->Text());
    ResumeNext([&] {
        if (mCtrlItems) mCtrlItems->Clear();
        mCtrlItems.reset();
    });
    ResumeNext([&] { InitDynamicControl(); });
    if (!mCtrlItems) return;
    for (ControlItem* item : *mCtrlItems)
        if (item && typed.contains(item->Key.toLower())) ResumeNext([&] { item->SetText(typed.value(item->Key.toLower())); });
    ResumeNext([&] { resize(size().expandedTo(fittingSize())); });
}

// ---- the multi-line boxes ----

void dlgInputEx::txtRemark_KeyDown(int, int& keyCode, int) {
    if (!IsOperDenied(mlngMsgID, 3)) return;
    if (keyCode == 45 && (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)) keyCode = 0;
    else if (keyCode == 93) mnuEdit->popup(QCursor::pos());
}

void dlgInputEx::txtRemark_KeyPress(int, int& keyAscii) {
    if (keyAscii == 22 && IsOperDenied(mlngMsgID, 3)) keyAscii = 0;
}

void dlgInputEx::txtRemark_MouseDown(int index, int button) {
    if (button != 2 || !IsOperDenied(mlngMsgID, 3) || index < 0 || index > 2) return;
    // Its own menu would offer pasting.
    txtRemark[index]->setEnabled(false);
    txtRemark[index]->setEnabled(true);
    txtRemark[index]->setFocus();
    mnuEdit->popup(QCursor::pos());
}

void dlgInputEx::mnuEditCopy_Click() {
    MsgBox(QStringLiteral("您没有该操作的权限，请联系管理员授予相应修改的权限！"), vbExclamation);
}

bool dlgInputEx::eventFilter(QObject* watched, QEvent* event) {
    if (dtPick && watched == dtPick) return dtPickEvent(event);
    int index = -1;
    for (int i = 0; i < 3; ++i)
        if (watched == txtRemark[i] || watched == txtRemark[i]->viewport()) index = i;
    if (index < 0) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Menu) {
            int code = key->key() == Qt::Key_Insert ? 45 : 93;
            txtRemark_KeyDown(index, code, 0);
            // A swallowed Shift+Insert, or the window's menu shown in place of the box's.
            if (code == 0 || (code == 93 && IsOperDenied(mlngMsgID, 3))) return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            int ascii = 22;
            txtRemark_KeyPress(index, ascii);
            return ascii == 0;
        }
    } else if (event->type() == QEvent::ContextMenu) {
        if (IsOperDenied(mlngMsgID, 3)) {
            txtRemark_MouseDown(index, 2);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- pickers' call-backs (SetControlText, SetSelGroup and SetMtl: dlgInputEx_Pick.cpp) ----

void dlgInputEx::InsertMtl(clsMtl* tMtl, bool bAddRow) { EntryHooks::InsertMtl(*this, tMtl, bAddRow); }
bool dlgInputEx::InsertRelOrderInfo(GridModel* grdSrc) { return EntryHooks::InsertRelOrderInfo(*this, grdSrc); }

void RegisterEntryWindow() {
    SetEntryWindowFactory([] { return std::unique_ptr<IEntryWindow>(new dlgInputEx(MainWindow())); });
    dlgTypeSet::AddEntry() = [](long gridType, long parentId, TreeView* tree, RecordsetPtr selected, QString* code,
                                QString* name) -> long {
        dlgInputEx dlg(MainWindow());
        dlg.InitEx(2, gridType, parentId, tree, selected, 0);
        if (dlg.ShowModal(MainWindow()) != 1 || !dlg.mAdoRs || dlg.mAdoRs->Eof()) return 0;
        *code = CStr(dlg.mAdoRs->Fields(QStringLiteral("Code")));
        *name = CStr(dlg.mAdoRs->Fields(QStringLiteral("Name")));
        return CLng(Val(CStr(dlg.mAdoRs->Fields(QStringLiteral("ID")))));
    };
}
