// The voucher finder: its controls, entry points, set-up by mode and variant, the type and template
// lists, closing.
#include "vouchers/dlgFindOrder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/CellButton.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "platform/ui/CommandBars.h"
#include "services/clsOrder.h"
#include "services/mdlControl_Combo.h"
#include "services/mdlJxc.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/mdlRpt_Orders.h"

namespace {

// A QPointer turns null by itself when the window is destroyed, for instance together with its
// parent, so Shared() does not hand out a dead one.
QPointer<dlgFindOrder>& sharedFinder() {
    static QPointer<dlgFindOrder> w;
    return w;
}

// Key, caption, tooltip, drop-down entries ("caption=key;…"); a leading "!" hides the button.
using FindBarSpec = const char* const[4];
const FindBarSpec kFindTop[] = {
    {"!Add", "增加", "", ""},
    {"!Edit", "修改", "", ""},
    {"!Delete", "删除", "", ""},
    {"FindOrder", "查找", "", ""},
    {"Export", "导出", "导出到Excel", ""},
    {"!First", "顶部", "", ""},
    {"!Up", "向上", "", ""},
    {"!Down", "向下", "", ""},
    {"!Last", "底部", "", ""},
    {"!Audit", "审核", "", ""},
    {"PrintPreview", "套打", "", "打印所有=PrintList;套打所有=PrintAll;套打选中=PrintSel;报表设置=PrintSet"},
    {"!Cancel", "取消", "", ""},
    {"Set", "设置", "", "设置显示订单=SetOrderList"},
    {"!Refresh", "刷新", "", ""},
    {"Build", "生成", "自动生成收付款单", ""},
    {"Exit", "退出", "", ""},
};
const FindBarSpec kFindPropEx[] = {
    {"Add", "增加", "增加记录", ""},
    {"Edit", "修改", "修改记录", ""},
    {"!ReName", "更名", "", ""},
    {"Delete", "删除", "删除记录", ""},
    {"Find", "查看", "点击查看大图", "网页模式浏览=FindHttp;表格式浏览=FindGrid"},
    {"!Import", "导入", "", ""},
    {"!Export", "导出", "导出到Excel", ""},
    {"!Design", "设计", "设计输入框形式", ""},
};

template <class W>
W* findNamed(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
QLabel* findLabel(QWidget* parent, const char* name, const QString& text) {
    QLabel* l = findNamed<QLabel>(parent, name);
    l->setText(text);
    return l;
}
QPushButton* findButton(QWidget* parent, const char* name, const QString& text) {
    QPushButton* b = findNamed<QPushButton>(parent, name);
    b->setText(text);
    return b;
}
QCheckBox* findCheck(QWidget* parent, const char* name, const QString& text) {
    QCheckBox* c = findNamed<QCheckBox>(parent, name);
    c->setText(text);
    return c;
}

long findSettingNumber(const QString& name, long dft) { return long(Val(GetRegSetting(name, qlonglong(dft)))); }

} // namespace

// Returned by reference: assigning to the result replaces how later callers run a dialog. The
// default is a plain exec().
std::function<int(QDialog*)>& FindOrderRunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

// Starts empty, and calling an empty std::function throws, so test it before the call.
std::function<void()>& FindOrderCategoryWindow() {
    static std::function<void()> open;
    return open;
}

// Creates the finder on first use and again after it has been destroyed or released. Closing only
// hides it, so fields left from one opening are still there at the next unless Form_Unload or
// Form_Load resets them.
dlgFindOrder* dlgFindOrder::Shared() {
    QPointer<dlgFindOrder>& w = sharedFinder();
    if (!w) w = new dlgFindOrder(MainWindow());
    return w.data();
}

// The window is deleted later by the event loop, but the pointer is cleared now, so a call to
// Shared() straight afterwards builds a new finder instead of returning the dying one.
void dlgFindOrder::ReleaseShared() {
    QPointer<dlgFindOrder>& w = sharedFinder();
    if (w) w->deleteLater();
    w.clear();
}

dlgFindOrder::dlgFindOrder(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgFindOrder"));
    setWindowTitle(QStringLiteral("查找订单"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    resize(TwipsToPixels(12600), TwipsToPixels(7800));
}

dlgFindOrder::~dlgFindOrder() {
    // Released while the child widgets still exist; Qt deletes those after this body has run.
    mCtrlItems.reset();
    // The comparison matters after ReleaseShared: by then the pointer may already lead to a newer
    // finder, which must stay registered.
    if (sharedFinder() == this) sharedFinder().clear();
}

// Builds a toolbar from a table of four strings per button and files the actions in keys under
// their lower-case names, so Button and PropButton find them in any case. top selects the click
// handler and also decides whether drop-down entries are registered and connected.
QToolBar* dlgFindOrder::buildBar(const QString& name, const char* const (*spec)[4], int count,
                                 QHash<QString, QAction*>& keys, bool top) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int i = 0; i < count; ++i) {
        QString key = QString::fromLatin1(spec[i][0]);
        const bool hidden = key.startsWith(u'!');
        // The mark is cut off before the key is used, so "!Add" is stored and reported as "Add"
        // and can be shown later by that name.
        if (hidden) key.remove(0, 1);
        QAction* a = bar->addAction(QString::fromUtf8(spec[i][1]));
        a->setObjectName(key);
        if (*spec[i][2]) a->setToolTip(QString::fromUtf8(spec[i][2]));
        const QString menuSpec = QString::fromUtf8(spec[i][3]);
        if (!menuSpec.isEmpty()) {
            auto* menu = new QMenu(this);
            for (const QString& entry : menuSpec.split(u';')) {
                // An entry such as "打印所有=PrintList" is split at the equals sign: the caption
                // stands before it, the key after it.
                const QString itemKey = entry.section(u'=', 1);
                QAction* item = menu->addAction(entry.section(u'=', 0, 0));
                item->setObjectName(itemKey);
                if (top) {
                    menuItems_.insert(itemKey.toLower(), item);
                    connect(item, &QAction::triggered, this, [this, itemKey] { tbrTop_ButtonMenuClick(itemKey); });
                }
            }
            a->setMenu(menu);
            // With this mode the button keeps its own click and the arrow beside it opens the
            // menu; both ways reach a handler of their own.
            if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                tb->setPopupMode(QToolButton::MenuButtonPopup);
        }
        connect(a, &QAction::triggered, this, [this, key, top] {
            if (top) tbrTop_ButtonClick(key);
            else tbrPropEx_ButtonClick(key);
        });
        // Hidden buttons are created all the same, so Form_Load can show them for a variant
        // without rebuilding the bar.
        a->setVisible(!hidden);
        keys.insert(key.toLower(), a);
        if (top) topKeys_ << key;
    }
    return bar;
}

// Runs once, from the constructor, and creates the widgets the rest of the class uses without null
// tests. What depends on the variant is left to Form_Load; connections belong here, since making
// them on each opening would run the handlers several times.
void dlgFindOrder::buildControls() {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->setSpacing(2);

    // Row 0: the toolbar with the template list, and the date frame.
    auto* row0 = new QHBoxLayout;
    tbrTop = buildBar(QStringLiteral("tbrTop"), kFindTop, int(std::size(kFindTop)), top_, true);
    cmbFile = findNamed<QComboBox>(this, "cmbFile");
    cmbFile->setMinimumWidth(TwipsToPixels(1900));
    // Needs top_ filled by the buildBar call above, because the template list is inserted in front
    // of the "Exit" action.
    tbrTop->insertWidget(Button(QStringLiteral("Exit")), cmbFile)->setObjectName(QStringLiteral("cmbFileHost"));
    frameSql = findNamed<QFrame>(this, "frameSql");
    auto* dates = new QHBoxLayout(frameSql);
    dates->setContentsMargins(0, 0, 0, 0);
    Label1 = findLabel(frameSql, "Label1", QStringLiteral("起始日期："));
    dtpStart = findNamed<QDateEdit>(frameSql, "dtpStart");
    Label2 = findLabel(frameSql, "Label2", QStringLiteral("终止日期："));
    dtpEnd = findNamed<QDateEdit>(frameSql, "dtpEnd");
    for (QDateEdit* d : {dtpStart, dtpEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, dtpStart, Label2, dtpEnd}) dates->addWidget(w);
    row0->addWidget(tbrTop, 1);
    row0->addWidget(frameSql);
    main->addLayout(row0);

    // Row 1: the filter row of find mode (or the project row of audit mode), and the code.
    frameOrder = findNamed<QFrame>(this, "frameOrder");
    auto* row1 = new QHBoxLayout(frameOrder);
    row1->setContentsMargins(0, 0, 0, 0);
    Frame2 = findNamed<QFrame>(frameOrder, "Frame2");
    auto* f2 = new QHBoxLayout(Frame2);
    f2->setContentsMargins(0, 0, 0, 0);
    lblType = findLabel(Frame2, "lblType", QStringLiteral("查找订单类型："));
    cmbType = findNamed<QComboBox>(Frame2, "cmbType");
    cmbType->setMinimumWidth(TwipsToPixels(1800));
    cmdSql = findButton(Frame2, "cmdSql", QStringLiteral("设置过滤条件"));
    lblAuditStatut = findLabel(Frame2, "lblAuditStatut", QStringLiteral("审核状态"));
    cmbAutdit = findNamed<QComboBox>(Frame2, "cmbAutdit");
    Label3 = findLabel(Frame2, "Label3", QStringLiteral("制单员"));
    cmbUserID = findNamed<QComboBox>(Frame2, "cmbUserID");
    cmbUserID->setEditable(true);
    chkShowDel = findCheck(Frame2, "chkShowDel", QStringLiteral("显示作废"));
    chkShowWSF = findCheck(Frame2, "chkShowWSF", QStringLiteral("仅显示未收付"));
    // Stays hidden until Form_Load opens one of the settlement variants, 1404 or 1405.
    chkShowWSF->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{lblType, cmbType, cmdSql, lblAuditStatut, cmbAutdit, Label3,
                                                      cmbUserID, chkShowDel, chkShowWSF})
        f2->addWidget(w);
    lblSettleNote = new QLabel(Frame2);
    lblSettleNote->setObjectName(QStringLiteral("lblSettleNote"));
    lblSettleNote->hide();
    f2->addWidget(lblSettleNote);
    frameHT = findNamed<QFrame>(frameOrder, "frameHT");
    auto* ht = new QHBoxLayout(frameHT);
    ht->setContentsMargins(0, 0, 0, 0);
    cmdSelHT = findButton(frameHT, "cmdSelHT", QStringLiteral("选择工程项目"));
    cmdAudid = findButton(frameHT, "cmdAudid", QStringLiteral("允许项目结算"));
    cmdAuthTemp = findButton(frameHT, "cmdAuthTemp", QStringLiteral("编辑审核模板"));
    lblGCType = findLabel(frameHT, "lblGCType", QString());
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSelHT, cmdAudid, cmdAuthTemp, lblGCType}) ht->addWidget(w);
    frameHT->hide();
    lblCode = findLabel(frameOrder, "lblCode", QStringLiteral("单号："));
    txtCode = findNamed<QLineEdit>(frameOrder, "txtCode");
    row1->addWidget(Frame2);
    row1->addWidget(frameHT);
    row1->addStretch(1);
    row1->addWidget(lblCode);
    row1->addWidget(txtCode);
    main->addWidget(frameOrder);

    // The generated filter fields, with the remark boxes the layout builder takes.
    frameLine = findNamed<QFrame>(this, "frameLine");
    frameLine->setMinimumHeight(TwipsToPixels(900));
    for (int i = 0; i < 3; ++i) {
        txtRemark[i] = new QPlainTextEdit(frameLine);
        txtRemark[i]->setObjectName(QStringLiteral("txtRemark") + QString::number(i));
        txtRemark[i]->hide();
    }
    frameLine->hide();
    main->addWidget(frameLine);

    // The list with its totals row, and the attachment pane on the right.
    elcMain = new QSplitter(Qt::Horizontal, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    auto* left = new QWidget(elcMain);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(0);
    grdPage = findNamed<GridView>(left, "grdPage");
    grdSum = findNamed<GridView>(left, "grdSum");
    grdSum->setFixedHeight(TwipsToPixels(330));
    // The totals row shows no bar of its own, but its hidden bar still holds a value, which the
    // two connections below keep equal to the list's.
    grdSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lv->addWidget(grdPage, 1);
    lv->addWidget(grdSum);
    elcProp = new QWidget(elcMain);
    elcProp->setObjectName(QStringLiteral("elcProp"));
    auto* pv = new QVBoxLayout(elcProp);
    pv->setContentsMargins(0, 0, 0, 0);
    Frame1 = findNamed<QFrame>(elcProp, "Frame1");
    auto* f1 = new QHBoxLayout(Frame1);
    f1->setContentsMargins(0, 0, 0, 0);
    tbrPropEx = buildBar(QStringLiteral("tbrPropEx"), kFindPropEx, int(std::size(kFindPropEx)), prop_, false);
    // buildBar makes its bars children of the dialog; this one belongs inside the attachment pane
    // and moves there.
    tbrPropEx->setParent(Frame1);
    chkShowPropSum = findCheck(Frame1, "chkShowPropSum", QStringLiteral("显示汇总"));
    f1->addWidget(tbrPropEx, 1);
    f1->addWidget(chkShowPropSum);
    grdProp = findNamed<GridView>(elcProp, "grdProp");
    pv->addWidget(Frame1);
    pv->addWidget(grdProp, 1);
    elcMain->addWidget(left);
    elcMain->addWidget(elcProp);
    elcMain->setStretchFactor(0, 1);
    main->addWidget(elcMain, 1);
    // 15 twips is far narrower than the pane's toolbar, so the lower limit in setPropPane, the
    // size hint of Frame1, decides the width.
    setPropPane(15);

    CmdBars = new CommandBars(static_cast<QWidget*>(this));
    connect(CmdBars, &CommandBars::ExecuteCommand, this, [this](CommandBarControl* c) {
        // The command arrives as a control and is passed on by its ID; a null control is ignored.
        if (c) CmdBars_Execute(c->Id());
    });

    imgBtnUp = NewCellButtonPicture(grdPage, "imgBtnUp", false, QStringLiteral("▾"));
    imgBtnDn = NewCellButtonPicture(grdPage, "imgBtnDn", true, QStringLiteral("▾"));
    GridModel* page = grdPage->grid();
    connect(page, &GridModel::AfterRowColChange, this, &dlgFindOrder::grdPage_AfterRowColChange);
    connect(page, &GridModel::DblClick, this, &dlgFindOrder::grdPage_DblClick);
    connect(page, &GridModel::BeforeEdit, this, [this](int row, int col, bool& cancel) { grdPage_BeforeEdit(row, col, cancel); });
    connect(page, &GridModel::ValidateEdit, this,
            [this](int row, int col, bool& cancel) { grdPage_ValidateEdit(row, col, cancel); });
    // The totals row follows the list's column widths and its left column.
    connect(grdPage, &GridView::AfterUserResize, this, [this](int, int col) {
        GridModel* s = grdSum->grid();
        // Column 0 is left alone, and the upper bound guards against a list that has more columns
        // than the totals row.
        if (col > 0 && col < s->Cols()) s->SetColWidth(col, grdPage->grid()->ColWidth(col));
    });
    connect(grdSum->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        grdPage->horizontalScrollBar()->setValue(v);
    });
    // The two bars drive each other without looping, because a QScrollBar emits valueChanged only
    // when its value really changes.
    connect(grdPage->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        grdSum->horizontalScrollBar()->setValue(v);
    });
    // The filter sits on the viewports because a scroll area receives its mouse events there and
    // not on the outer widget.
    grdPage->viewport()->installEventFilter(this);
    grdProp->viewport()->installEventFilter(this);

    // Enter belongs to the code box (it searches), never to a button of the dialog.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    // activated comes from the user's choice and not from setCurrentIndex or from filling the
    // list. Code that selects a type therefore calls cmbType_Click itself, as Form_Load and
    // LoadOrderList do.
    connect(cmbType, qOverload<int>(&QComboBox::activated), this, [this] { cmbType_Click(); });
    connect(cmbFile, qOverload<int>(&QComboBox::activated), this, [this] { cmbFile_Click(); });
    connect(cmdSql, &QPushButton::clicked, this, [this] { cmdSql_Click(); });
    connect(txtCode, &QLineEdit::returnPressed, this, [this] { LoadRsOrderToGrid(); });
    connect(cmdSelHT, &QPushButton::clicked, this, [this] { cmdSelHT_Click(); });
    connect(cmdAudid, &QPushButton::clicked, this, [this] { cmdAudid_Click(); });
    connect(cmdAuthTemp, &QPushButton::clicked, this, [this] { cmdAuthTemp_Click(); });
}

// The second-language caption is looked up only when LanMul and LanKind are both 1; a key without
// a translation falls back to the caption given, so no control ends up blank.
QString dlgFindOrder::lanCaption(const QString& key, const QString& caption) const {
    const QString second = LanMul == 1 && LanKind == 1 ? LanCaptionOf(objectName(), key) : QString();
    return second.isEmpty() ? caption : second;
}

// Gives null for a key that is not in the button table. Callers in this class use the result
// directly, so a key renamed in kFindTop must be renamed in Form_Load as well.
QAction* dlgFindOrder::Button(const QString& key) const { return top_.value(key.toLower()); }
QAction* dlgFindOrder::PropButton(const QString& key) const { return prop_.value(key.toLower()); }
QAction* dlgFindOrder::MenuItem(const QString& key) const { return menuItems_.value(key.toLower()); }
QStringList dlgFindOrder::ButtonKeys() const { return topKeys_; }

// Remembers the wished width and applies it, so that showEvent can apply it again once the window
// has its real size.
void dlgFindOrder::setPropPane(long twips) {
    propWidth_ = twips;
    // Before the first layout the splitter has no useful width, so at least 12000 twips are
    // assumed for dividing it.
    const int total = std::max(elcMain->width(), TwipsToPixels(12000));
    // Narrower than its toolbar and box the pane would show its buttons cut: it opens at least that wide.
    const int right = std::max(TwipsToPixels(int(twips)), Frame1->sizeHint().width());
    // The list side keeps at least 1 pixel: a size of 0 would collapse it in the splitter.
    elcMain->setSizes({std::max(total - right, 1), right});
}

// The raw pointer is given out only while the owner's QObject side lives. Once the owner is
// destroyed, pickOwnerObj_ reads null and so does the answer; an owner that is no QObject gives
// null as well, since its life cannot be watched.
EntryPickOwner* dlgFindOrder::PickTarget() const { return pickOwnerObj_ || !pickOwner_ ? pickOwner_ : nullptr; }

// ---- entry points ----

void dlgFindOrder::Init(std::shared_ptr<clsOrder> cOrder, long lngOrderType) {
    TrapVoid(WhoOf(this), "Init", [&] {
        // A voucher window left open would show a voucher the list no longer leads to.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("dlgOrder") && w->isVisible()) {
                w->close();
                break;
            }
        mlngOrderType = lngOrderType;
        mstrTable = GetOrderTableName(lngOrderType);
        // Mode and message ID start from zero here, so a caller that wants a variant such as 1404
        // has to set the ID after Init and before LoadAndShow.
        mlngFindMode = 0;
        mlngMsgID = 0;
        // Seeded with the present grid type, which is what remains if InitOrderInfo does not fill
        // it in. The path and the report file go straight into the members.
        long childGridType = mlngGridType, softId = 0, inOut = 0, relGrid = 0;
        QString caption, preCode, format;
        InitOrderInfo(lngOrderType, childGridType, caption, softId, inOut, preCode, format, relGrid, mstrParentPath,
                      mstrRptFileName);
        mlngGridType = childGridType;
        mcOrder = std::move(cOrder);
        // Types below 10 take attachment layout 516, the others 517.
        mlngGridTypeFJ = lngOrderType < 10 ? 516 : 517;
    }, QStringLiteral("cOrder"));
}

// Opens the finder to pick vouchers for frmP. The table and grid type set here are provisional:
// for find mode 1 Form_Load replaces them with the stock or the sale view, depending on the order
// type.
void dlgFindOrder::InitEx(EntryPickOwner* frmP, long lngOrderType) {
    TrapVoid(WhoOf(this), "Init", [&] {
        pickOwner_ = frmP;
        // Both casts give null when they do not fit, so mfrmParent is null for an owner that is no
        // widget while pickOwner_ still holds it.
        pickOwnerObj_ = dynamic_cast<QObject*>(frmP);
        mfrmParent = qobject_cast<QWidget*>(pickOwnerObj_.data());
        mlngOrderType = lngOrderType;
        mstrTable = QStringLiteral("v_cjio");
        mlngFindMode = 1;
        mlngGridType = 304;
    }, QStringLiteral("cOrder"));
}

// Leaves the find mode and the message ID as they are, so which branch Form_Load takes depends on
// what those hold at the time.
void dlgFindOrder::InitJH(QWidget* frmP, long lngOrderType, const QString& strTable, long lGridType) {
    TrapVoid(WhoOf(this), "InitJH", [&] {
        mfrmParent = frmP;
        mlngOrderType = lngOrderType;
        mstrTable = strTable;
        mlngGridType = lGridType;
    }, QStringLiteral("cOrder"));
}

// Marks the next opening as the audit desk. Form_Unload clears the mark, so this must be called
// before each such opening; otherwise the window comes up in find mode.
void dlgFindOrder::InitAuth() {
    mstrTable = QStringLiteral("HT_Auth");
    mlngOrderType = 4089;
    mlngGridType = 4089;
    mlngAuthMode = 1;
}

// ---- showing ----

void dlgFindOrder::LoadAndShow() {
    // Set-up comes before show(), so the window appears in its final variant, and showEvent finds
    // the pane width already chosen.
    Form_Load();
    show();
}

// Prepares the shared window for one opening: stored choices, language and dates first, then the
// variant, then the audit desk, and last the grids and the window position, which need the final
// grid type. A return inside one of the ResumeNext blocks leaves that block only, and the later
// ones still run.
void dlgFindOrder::Form_Load() {
    loaded_ = true;
    // The audit desk writes the chosen project into the number box of this shared window; every other
    // variant searches by the voucher number again (before the caption walk, which names the label).
    lblCode->setText(QStringLiteral("单号："));
    txtCode->clear();
    ResumeNext([&] {
        cmbAutdit->clear();
        cmbAutdit->addItems({QStringLiteral("所有"), QStringLiteral("已审核"), QStringLiteral("未审核")});
        const long audit = findSettingNumber(QStringLiteral("AuditListIndex"), 0);
        // A stored index outside 0 to 2 selects nothing instead of a wrong entry.
        cmbAutdit->setCurrentIndex(audit >= 0 && audit < 3 ? int(audit) : -1);
    });
    ResumeNext([&] {
        chkShowWSF->setChecked(findSettingNumber(QStringLiteral("chkShowWSF"), 0) != 0);
        chkShowDel->setChecked(findSettingNumber(QStringLiteral("chkShowDel"), 0) != 0);
    });
    ResumeNext([&] {
        cmbUserID->clear();
        LoadComboListBySql(cmbUserID, gDbData.get(),
                           QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"),
                           QStringLiteral("Name"), QString(), true);
        // The box is editable, so its text is cleared along with the selection; each opening
        // starts without a maker chosen.
        cmbUserID->setEditText(QString());
        cmbUserID->setCurrentIndex(-1);
    });
    ResumeNext([&] { InitToolBar(tbrTop); });
    ResumeNext([&] { ApplyFormLanguage(this, QStringLiteral("dlgFindOrder"), QStringLiteral("查找订单")); });
    ResumeNext([&] {
        const QDate today = Now().date();
        dtpEnd->setDate(today);
        // The range starts 30 days before today: opened on 31 March it runs from 1 March to 31
        // March.
        dtpStart->setDate(today.addDays(-30));
    });
    ResumeNext([&] { InitDynamicControl(); });
    ResumeNext([&] { setPropPane(15); });

    // The business variant by the message ID, then the mode.
    ResumeNext([&] {
        // A variant's caption does not outlive its opening.
        setWindowTitle(lanCaption(objectName(), QStringLiteral("查找订单")));
        // The window is reused, so whatever an earlier variant hid is shown again before the
        // present one makes its changes. A control that a new variant hides or shows needs its
        // reset here.
        Frame2->show();
        frameHT->hide();
        frameSql->show();
        tbrTop->show();
        lblType->show();
        cmbType->show();
        chkShowWSF->hide();
        lblSettleNote->hide();
        // Shows "Build", "PrintPreview" and "Set" and hides "Add", "Delete" and "Audit"; the
        // branches below adjust this for their variant.
        for (const char* k : {"Build", "Add", "Delete", "Audit", "PrintPreview", "Set"})
            Button(QString::fromLatin1(k))->setVisible(QByteArray(k) != "Add" && QByteArray(k) != "Delete" &&
                                                       QByteArray(k) != "Audit");
        cmbFile->show();
        // Fixes the finder to one voucher type: the list gets a single entry and is hidden.
        // Selecting by code emits no activated signal, so cmbType_Click is called by hand to set
        // the order type, the grid layout and the templates.
        auto single = [this](const QString& name, long type) {
            cmbType->clear();
            cmbType->addItem(name, qlonglong(type));
            cmbType->setCurrentIndex(0);
            lblType->hide();
            cmbType->hide();
            cmbType_Click();
        };
        switch (mlngMsgID) {
        case 1203:
        case 1204:
            setWindowTitle(mlngMsgID == 1203 ? QStringLiteral("维修管理") : QStringLiteral("检修管理"));
            single(windowTitle(), mlngOrderType);
            for (const char* k : {"Build", "Add", "Delete"}) Button(QString::fromLatin1(k))->setVisible(true);
            // Leaves this block before the find-mode part, so a message ID handled in the switch
            // wins over mlngFindMode.
            return;
        case 1404:
        case 1405: {
            const QString caption = mlngMsgID == 1404 ? QStringLiteral("应收管理") : QStringLiteral("应付管理");
            // 1404 lists type 41 and 1405 lists type 31. The title is set afterwards, because its
            // translation has a key of its own for each variant.
            single(caption, mlngMsgID == 1404 ? 41 : 31);
            // The second language's caption of the variant, where the language file has one.
            setWindowTitle(lanCaption(QStringLiteral("Caption") + QString::number(mlngMsgID), caption));
            chkShowWSF->show();
            Button(QStringLiteral("Build"))->setVisible(true);
            return;
        }
        default:
            break;
        }
        if (mlngFindMode == 1) {
            Button(QStringLiteral("Build"))->setVisible(false);
            single(QStringLiteral("相关订单"), mlngOrderType);
            // Set after single(), whose cmbType_Click works out the grid type but not the table.
            // Types 31 and 36 read v_cjStock with layout 204; another type, such as 41, reads
            // v_cjSale with layout 319.
            const bool stockIn = mlngOrderType == 31 || mlngOrderType == 36;
            mstrTable = stockIn ? QStringLiteral("v_cjStock") : QStringLiteral("v_cjSale");
            mlngGridType = stockIn ? 204 : 319;
            return;
        }
        Button(QStringLiteral("Build"))->setVisible(false);
        // Find mode starts a voucher of the kind chosen, as the kind's own list would.
        Button(QStringLiteral("Add"))->setVisible(true);
        // This grid type stands until LoadOrderList finds the remembered type in its list;
        // cmbType_Click then puts that type's own layout in its place.
        mlngGridType = GetOrderGridType(mlngOrderType);
        LoadOrderList();
    });

    ResumeNext([&] {
        // Comes after the variant block on purpose: the audit desk has gone through the find-mode
        // set-up as well, and its changes have to be the last word.
        if (mlngAuthMode != 1) return;
        // The project stays chosen from the last opening: its code and name show again.
        if (mlngHTID > 0 || !mstrHTCode.isEmpty()) {
            // The code goes into the label and the project name into the box, which is why both
            // are reset at the top of Form_Load.
            lblCode->setText(mstrHTCode);
            txtCode->setText(mstrProjName);
        }
        frameHT->show();
        Frame2->hide();
        // InitAuth set the same numbers, but LoadOrderList and cmbType_Click have since replaced
        // them with those of the remembered voucher type.
        mlngGridType = 4089;
        mlngOrderType = 4089;
        for (const char* k : {"Audit", "PrintPreview", "Set", "Build"}) Button(QString::fromLatin1(k))->setVisible(false);
        cmbFile->hide();
        tbrTop->hide();
        frameSql->hide();
    });
    // Repeated although cmbType_Click has done it already, because find mode 1 and the audit desk
    // settle their grid type only after that call.
    ResumeNext([&] { setUpGrids(); });
    ResumeNext([&] {
        // The key joins grid type and find mode, so layout 319 in mode 1 is stored as "3191".
        // Form_Unload builds the same key, and the two must change together.
        LoadFormPosEx(this, QString::number(mlngGridType) + QString::number(mlngFindMode));
    });
    Err::Clear();
}

// Lays out the list and its totals row for mlngGridType, which must be final by now. Both grids
// take the same layout, so that a column of the totals row stands under its column in the list.
void dlgFindOrder::setUpGrids() {
    GridModel* page = grdPage->grid();
    page->SetExplorerBarSort(true);
    // Find mode 1 selects like a list box, so rows can be picked singly; the other modes select by
    // row.
    page->SetSelectionMode(mlngFindMode == 1 ? gselListBox : gselByRow);
    // Only the settlement lists take amounts typed in.
    page->SetEditable((mlngMsgID == 1404 || mlngMsgID == 1405) && mlngFindMode != 1 ? gedKbdMouse : gedNone);
    InitGridByType(page, mlngGridType, true);
    InitGridByType(grdSum->grid(), mlngGridType, false);
    // Another variant's totals and scroll position do not carry over to this layout.
    grdSum->grid()->SetRows(0);
    grdSum->grid()->SetRows(1);
    // The totals row is an ordinary row without a header above it, so the fixed rows of the layout
    // are taken away.
    grdSum->grid()->SetFixedRows(0);
    grdPage->horizontalScrollBar()->setValue(0);
}

void dlgFindOrder::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The pane's width takes once the window has its size.
    setPropPane(propWidth_);
}

void dlgFindOrder::closeEvent(QCloseEvent* event) {
    // On a visible dialog QDialog::closeEvent calls reject() in turn. Form_Unload clears loaded_
    // first, so the settings are saved and the variant ended once for each opening.
    if (loaded_) Form_Unload();
    QDialog::closeEvent(event);
}

// Escape closes the finder as the title bar does: its settings kept, its variant ended.
void dlgFindOrder::reject() {
    if (loaded_) Form_Unload();
    QDialog::reject();
}

// Ends one opening: saves position, column widths and choices, empties the grids, then forgets the
// variant. The saves need mlngGridType and mlngFindMode as they were while the window was open, so
// the resets have to stay at the end.
void dlgFindOrder::Form_Unload() {
    loaded_ = false;
    ResumeNext([&] { SaveFormPosEx(this, QString::number(mlngGridType) + QString::number(mlngFindMode)); });
    ResumeNext([&] {
        // Widths are stored per grid type; 0 means no layout was chosen and there is nothing to
        // file them under.
        if (mlngGridType != 0) SaveGridColWidth(grdPage->grid(), mlngGridType);
    });
    ResumeNext([&] { SaveRegSetting(QStringLiteral("AuditListIndex"), cmbAutdit->currentIndex()); });
    ResumeNext([&] {
        // Nothing is saved without a selection, so the earlier choice survives. The variants with
        // a single entry save theirs too: after the 1405 list is closed, 31 is the type find mode
        // will look for next.
        if (cmbType->currentIndex() >= 0)
            SaveRegSetting(QStringLiteral("OrderListIndex"), qlonglong(Val(cmbType->currentData())));
    });
    ResumeNext([&] {
        SaveRegSetting(QStringLiteral("chkShowWSF"), chkShowWSF->isChecked() ? 1 : 0);
        SaveRegSetting(QStringLiteral("chkShowDel"), chkShowDel->isChecked() ? 1 : 0);
    });
    // Closed, the shared window is only hidden: its rows go back now, as a closed window's do. Opening
    // sets its lists up empty again.
    for (GridView* v : {grdPage, grdSum, grdProp})
        if (v) v->grid()->SetRows(v->grid()->FixedRows());
    // The next opening states its variant anew; a message ID or mode left standing would turn a
    // plain search into the previous variant.
    mlngMsgID = 0;
    mlngFindMode = 0;
    mlngAuthMode = 0;
    // Drops the pick owner with the opening, so that PickTarget cannot name the window of an
    // earlier pick.
    pickOwner_ = nullptr;
    pickOwnerObj_.clear();
}

// ---- set-up by type ----

long dlgFindOrder::GetOrderGridType(long lngOrderType) {
    // Besides returning the grid type, this fills mstrParentPath and mstrRptFileName from the same
    // row. Without a system database, or without a row for the type, the answer is 31 and both
    // members keep their old values.
    RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From OrderList Where ID=") +
                                              QString::number(lngOrderType))
                             : nullptr;
    if (!rs || rs->Eof()) return 31;
    mstrParentPath = CStr(rs->Fields(QStringLiteral("ParentPath")));
    mstrRptFileName = CStr(rs->Fields(QStringLiteral("RptFileName")));
    return long(Val(rs->Fields(QStringLiteral("GridType"))));
}

// Fills the type list and selects the type stored at the last closing, or 41 when none is stored.
// The order type the finder was opened with is replaced by it.
void dlgFindOrder::LoadOrderList() {
    TrapVoid(WhoOf(this), "LoadOrderList", [&] {
        mlngOrderType = findSettingNumber(QStringLiteral("OrderListIndex"), 41);
        cmbType->clear();
        RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From OrderList where IsHide=0 And ") +
                                                  StartableOrderKindsWhere() + QStringLiteral(" Order  By SoftID,ID"))
                                 : nullptr;
        // Raising the error ends the set-up here with the list empty, before the null recordset
        // would be read.
        if (!rs) Err::Raise(3704, gDbSys ? gDbSys->ErrText() : QStringLiteral("no system database"));
        const long remembered = mlngOrderType;
        for (; !rs->Eof(); rs->MoveNext()) {
            const long type = long(Val(rs->Fields(QStringLiteral("OrderType"))));
            cmbType->addItem(CStr(rs->Fields(QStringLiteral("Name"))), qlonglong(type));
            if (type == remembered) {
                cmbType->setCurrentIndex(cmbType->count() - 1);
                // Called by hand for the remembered type, since selecting by code does not emit
                // activated.
                cmbType_Click();
            }
        }
        // An empty combo box selects the first item added to it. If the remembered 41 is missing
        // from a list that starts with 1, entry 1 would look chosen although cmbType_Click never
        // ran for it, so the selection is taken away.
        if (cmbType->currentIndex() >= 0 && Val(cmbType->currentData()) != remembered) cmbType->setCurrentIndex(-1);
    });
}

// Switches the finder to the selected type. GetOrderGridType comes first, as it sets the layout
// for setUpGrids and the default report file for the template list.
void dlgFindOrder::cmbType_Click() {
    TrapVoid(WhoOf(this), "cmbType_Click", [&] {
        if (cmbType->currentIndex() < 0) return;
        mlngOrderType = long(Val(cmbType->currentData()));
        frameLine->hide();
        // The filter fields belong to the previous type, so they are folded away and the button
        // offers to open them again.
        mbShowFilter = false;
        cmdSql->setText(lanCaption(QStringLiteral("cmdSql"), QStringLiteral("设置过滤条件")));
        mlngGridType = GetOrderGridType(mlngOrderType);
        // Find mode 1 has its own two layouts, so the one from the type table is overruled before
        // the grids are set up.
        if (mlngFindMode == 1) mlngGridType = (mlngOrderType == 31 || mlngOrderType == 36) ? 204 : 319;
        setUpGrids();
        cmbFile->blockSignals(true);
        cmbFile->clear();
        // Gets the default report file read just above; if an entry ends up selected, its name
        // becomes the template in use, otherwise the default stays.
        LoadOrderRptChoice(mlngOrderType, mstrRptFileName, cmbFile);
        cmbFile->blockSignals(false);
        if (cmbFile->currentIndex() >= 0) mstrRptFileName = cmbFile->currentText();
    });
}

void dlgFindOrder::cmbFile_Click() {
    ResumeNext([&] {
        // Stored for each voucher type, as in "dlgFindOrdercmbFile41". The value is the position
        // in the list and not the name, so it follows the order of the templates.
        SaveRegSetting(QStringLiteral("dlgFindOrdercmbFile") + QString::number(mlngOrderType), cmbFile->currentIndex());
        mstrRptFileName = cmbFile->currentText();
    });
}

void dlgFindOrder::cmdSql_Click() {
    // The flag flips before the fields are rebuilt, and the caption names what the next click will
    // do: hide while the filter is open, set while it is closed.
    mbShowFilter = !mbShowFilter;
    cmdSql->setText(mbShowFilter ? lanCaption(QStringLiteral("cmdSqlHide"), QStringLiteral("隐藏过滤条件"))
                                 : lanCaption(QStringLiteral("cmdSql"), QStringLiteral("设置过滤条件")));
    InitDynamicControl();
}
