// The goods window's set-up, loading and unloading, the group tree and the goods list, and the hand-over
// of a picked goods item to the window that opened it.
#include "catalogue/frmGoods.h"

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
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "goods/GoodsList.h"
#include "goods/GoodsWindow.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
#include "services/mdlControl_Combo.h"
#include "services/mdlJxc_ColorSize.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "trees/GroupDrag.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// The key becomes the action's object name, which the click handlers receive as the command, so it
// must match what they test for. The caption is UTF-8 text and may be translated freely.
struct ToolButton {
    const char* key;
    const char* caption;
};

// Each action is named after its key, and the bar owns its actions, so they can later be found by
// name, as buildControls does for PrintPreview. No signals are connected here; each caller wires
// the bar to its own handler.
QToolBar* makeToolBar(QWidget* parent, const char* name, std::initializer_list<ToolButton> buttons) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const ToolButton& b : buttons) bar->addAction(QString::fromUtf8(b.caption))->setObjectName(QString::fromLatin1(b.key));
    return bar;
}

} // namespace

// Returns a reference to one shared function, so assigning through it changes how every later
// modal goods window is run, for example without a nested event loop. The default is
// QDialog::exec.
std::function<int(QDialog*)>& frmGoods::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

// Only the widgets are made here. Settings, tree and goods wait for Form_Load on the first show,
// which leaves room for Init, SetEditTextBox and SetMsgID to be called in between.
frmGoods::frmGoods(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGoods"));
    setWindowTitle(QStringLiteral("商品管理(注意 自动编码Code不能相同)"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(TwipsToPixels(13000), TwipsToPixels(8500));
    buildControls();
}

frmGoods::~frmGoods() = default;

GridModel* frmGoods::grid() const { return grdPage->grid(); }

// Prefers the window's own connection pointer and falls back to the shared data connection. The
// pointer is borrowed, so callers must not delete it, and it is null when neither connection is
// there.
clsDbAdo* frmGoods::WindowDb() const { return db_ ? db_ : gDbData.get(); }

void frmGoods::buildControls() {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    tbrTop = makeToolBar(this, "tbrTop",
                         {{"Add", "增加"}, {"AddSame", "复制增加"}, {"Edit", "修改"}, {"Delete", "删除"},
                          {"Import", "导入"}, {"Export", "导出"}, {"Top", "顶部"}, {"Up", "向上"},
                          {"Down", "向下"}, {"Bottom", "底部"}, {"Set", "类别"}, {"ReCode", "重新编码"},
                          {"AdvSql", "高级查询"}, {"Exit", "退出"}});
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (tbrTop->actions().contains(a)) tbrTop_ButtonClick(a->objectName());
    });
    box->addWidget(tbrTop);

    // The search bar: a query field, then a date range or a value.
    auto* search = new QWidget(this);
    auto* row = new QHBoxLayout(search);
    row->setContentsMargins(4, 2, 4, 2);
    auto* lblField = new QLabel(QStringLiteral("查询字段"), search);
    lblField->setObjectName(QStringLiteral("lblField"));
    row->addWidget(lblField);
    cmbField = new QComboBox(search);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbField->setMinimumWidth(TwipsToPixels(1500));
    row->addWidget(cmbField);
    // Two frames share this place in the bar: frame 0 holds the date range, frame 1 a value as
    // combo box or plain text. Frame 1 and txtValue start hidden, so a fresh window shows the date
    // range.
    frameSql[0] = new QFrame(search);
    frameSql[0]->setObjectName(QStringLiteral("frameSql0"));
    auto* dates = new QHBoxLayout(frameSql[0]);
    dates->setContentsMargins(0, 0, 0, 0);
    dtpStart = new QDateEdit(frameSql[0]);
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpEnd = new QDateEdit(frameSql[0]);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    for (QDateEdit* d : {dtpStart, dtpEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    dates->addWidget(dtpStart);
    auto* lblTo = new QLabel(QStringLiteral("至"), frameSql[0]);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    dates->addWidget(lblTo);
    dates->addWidget(dtpEnd);
    row->addWidget(frameSql[0]);
    frameSql[1] = new QFrame(search);
    frameSql[1]->setObjectName(QStringLiteral("frameSql1"));
    auto* values = new QHBoxLayout(frameSql[1]);
    values->setContentsMargins(0, 0, 0, 0);
    cmbValue = new QComboBox(frameSql[1]);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    cmbValue->setMinimumWidth(TwipsToPixels(1800));
    txtValue = new QLineEdit(frameSql[1]);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->hide();
    values->addWidget(cmbValue);
    values->addWidget(txtValue);
    row->addWidget(frameSql[1]);
    frameSql[1]->hide();
    auto* find = makeToolBar(search, "tbrTop2", {{"Find", "查询"}});
    // The find button sits on a bar of its own but goes to the same handler as the top bar, so its
    // key must stay distinct from the keys used there.
    connect(find, &QToolBar::actionTriggered, this, [this](QAction* a) { tbrTop_ButtonClick(a->objectName()); });
    row->addWidget(find);
    chkShowCK = new QCheckBox(QStringLiteral("仅显示仓库商品"), search);
    chkShowCK->setObjectName(QStringLiteral("chkShowCK"));
    row->addWidget(chkShowCK);
    chkShowPiHao = new QCheckBox(QStringLiteral("按照批号显示库存"), search);
    chkShowPiHao->setObjectName(QStringLiteral("chkShowPiHao"));
    row->addWidget(chkShowPiHao);
    row->addStretch(1);
    box->addWidget(search);
    // The activated signal comes from a user's choice only, not from filling the combo box in
    // code. That is why Form_Load calls cmbField_Click itself once the fields are loaded.
    connect(cmbField, qOverload<int>(&QComboBox::activated), this, [this] { cmbField_Click(); });
    // 13 is the key code of Enter, so pressing it in the value box reaches the same key handler
    // that expects a character code.
    connect(txtValue, &QLineEdit::returnPressed, this, [this] { txtValue_KeyPress(13); });
    // Connected to clicked rather than toggled, so restoring the saved tick in Form_Load does not
    // query the list before the view and the tree are ready.
    connect(chkShowCK, &QCheckBox::clicked, this, [this] { LoadMainRSToGrid(QString()); });

    elcMain = new QSplitter(Qt::Horizontal, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    auto* left = new QWidget(elcMain);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    tbrGroup = makeToolBar(left, "tbrGroup",
                           {{"GroupAdd", "同级"}, {"GroupAddChild", "下级"}, {"GroupEdit", "修改"},
                            {"GroupDel", "删除"}, {"Open", "打开"}});
    auto* openMenu = new QMenu(this);
    openMenu->setObjectName(QStringLiteral("tbrGroupOpenMenu"));
    openMenu->addAction(QStringLiteral("另存为商品库"))->setObjectName(QStringLiteral("Save"));
    openMenu->addAction(QStringLiteral("导入商品库"))->setObjectName(QStringLiteral("ImpMtl"));
    for (QAction* a : tbrGroup->actions())
        if (a->objectName() == QLatin1String("Open")) {
            a->setMenu(openMenu);
            // With MenuButtonPopup the button body still triggers Open itself, while the small
            // arrow beside it opens the menu.
            if (auto* b = qobject_cast<QToolButton*>(tbrGroup->widgetForAction(a))) b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    connect(openMenu, &QMenu::triggered, this, [this](QAction* a) { tbrGroup_ButtonClick(a->objectName()); });
    connect(tbrGroup, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // A tool button passes its menu's actions on through the toolbar's signal as well. The
        // menu already has its own connection above, so without this check Save and ImpMtl would
        // be handled twice.
        if (tbrGroup->actions().contains(a)) tbrGroup_ButtonClick(a->objectName());
    });
    leftBox->addWidget(tbrGroup);
    treeGroup = new TreeView(left);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    leftBox->addWidget(treeGroup, 1);

    auto* right = new QSplitter(Qt::Vertical, elcMain);
    right->setObjectName(QStringLiteral("elcRight0"));
    elcRight0 = right;
    grdPage = new GridView(right);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    TabProp = new QTabWidget(right);
    TabProp->setObjectName(QStringLiteral("TabProp"));
    // The tab order must match the grdProp indexes: the loop adds tabs 0 and 1, and the
    // bill-of-materials page added later becomes tab 2 around grdProp[2]. Form_Load hides tabs by
    // these numbers, and LoadProp is given the current tab's index.
    const char* tabs[] = {"库存信息", "价格信息", "物料结构(BOM)"};
    for (int i = 0; i < 2; ++i) {
        grdProp[i] = new GridView(TabProp);
        grdProp[i]->setObjectName(QStringLiteral("grdProp%1").arg(i));
        TabProp->addTab(grdProp[i], QString::fromUtf8(tabs[i]));
    }
    // The bill of materials: its toolbar, audit state and maker above the component lines.
    auto* bom = new QWidget(TabProp);
    bom->setObjectName(QStringLiteral("pageBom"));
    auto* bomBox = new QVBoxLayout(bom);
    bomBox->setContentsMargins(0, 0, 0, 0);
    auto* bomHead = new QHBoxLayout();
    tbrProp = makeToolBar(bom, "tbrProp",
                          {{"Add", "增加"}, {"Delete", "删除"}, {"Import", "导入"}, {"Export", "导出"}, {"Top", "顶部"},
                           {"Up", "向上"}, {"Down", "向下"}, {"Bottom", "底部"}, {"Save", "保存"}, {"Audit", "审核"},
                           {"PrintPreview", "打印"}});
    auto* printMenu = new QMenu(tbrProp);
    printMenu->addAction(QStringLiteral("报表设置"))->setObjectName(QStringLiteral("printset"));
    // Finds the action by the key given to makeToolBar just above. The result is used at once, so
    // the key in that list and the name here have to change together.
    tbrProp->findChild<QAction*>(QStringLiteral("PrintPreview"))->setMenu(printMenu);
    connect(printMenu, &QMenu::triggered, this, [this](QAction* a) { tbrProp_ButtonClick(a->objectName()); });
    connect(tbrProp, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // As on the group bar, this lets through only the bar's own buttons; printset arrives
        // through the menu's connection.
        if (tbrProp->actions().contains(a)) tbrProp_ButtonClick(a->objectName());
    });
    bomHead->addWidget(tbrProp, 1);
    lblFlag = new QLabel(QStringLiteral("未审核"), bom);
    lblFlag->setObjectName(QStringLiteral("lblFlag"));
    bomHead->addWidget(lblFlag);
    bomBox->addLayout(bomHead);
    grdProp[2] = new GridView(bom);
    grdProp[2]->setObjectName(QStringLiteral("grdProp2"));
    bomBox->addWidget(grdProp[2], 1);
    auto* bomState = new QHBoxLayout();
    const char* stateNames[] = {"txtBillMan", "txtBillDate", "txtAuthMan", "txtAuthDate"};
    const char* stateCaptions[] = {"操作员", "制单日期", "审核人", "审核日期"};
    // Addresses of the member pointers, so that the loop can create each box and store it in its
    // member. The three arrays are parallel: entry 2, for example, gives txtAuthMan its name, its
    // caption 审核人 and its box.
    QLineEdit** stateBoxes[] = {&txtBillMan, &txtBillDate, &txtAuthMan, &txtAuthDate};
    for (int i = 0; i < 4; ++i) {
        bomState->addWidget(new QLabel(QString::fromUtf8(stateCaptions[i]), bom));
        *stateBoxes[i] = new QLineEdit(bom);
        (*stateBoxes[i])->setObjectName(QString::fromLatin1(stateNames[i]));
        (*stateBoxes[i])->setReadOnly(true);
        bomState->addWidget(*stateBoxes[i]);
    }
    bomBox->addLayout(bomState);
    TabProp->addTab(bom, QString::fromUtf8(tabs[2]));
    // The goods' pictures beside the tabs.
    auto* props = new QSplitter(Qt::Horizontal, right);
    props->setObjectName(QStringLiteral("elcProp"));
    elcProp = props;
    props->addWidget(TabProp);
    auto* pics = new QWidget(props);
    auto* picBox = new QVBoxLayout(pics);
    picBox->setContentsMargins(0, 0, 0, 0);
    tbrPropEx = makeToolBar(pics, "tbrPropEx",
                            {{"Add", "增加"}, {"Edit", "修改"}, {"ReName", "更名"}, {"Delete", "删除"}, {"Find", "查看"}});
    connect(tbrPropEx, &QToolBar::actionTriggered, this, [this](QAction* a) { tbrPropEx_ButtonClick(a->objectName()); });
    picBox->addWidget(tbrPropEx);
    lstProp = new QListWidget(pics);
    lstProp->setObjectName(QStringLiteral("lstProp"));
    // Thumbnails are kept by row ID and this tag: the vouchers' attachment tables use the same IDs.
    lstProp->setProperty("Tag", QStringLiteral("Pub_CJImg"));
    lstProp->setViewMode(QListView::IconMode);
    connect(lstProp, &QListWidget::itemDoubleClicked, this, [this] { lstProp_DblClick(); });
    picBox->addWidget(lstProp, 1);
    props->addWidget(pics);
    props->setStretchFactor(0, 3);
    props->setStretchFactor(1, 1);
    right->addWidget(grdPage);
    right->addWidget(props);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    elcMain->addWidget(left);
    elcMain->addWidget(right);
    elcMain->setStretchFactor(1, 1);
    elcMain->setSizes({TwipsToPixels(2800), TwipsToPixels(10000)});
    box->addWidget(elcMain, 1);

    connect(treeGroup, &TreeView::NodeClick, this, &frmGoods::treeGroup_NodeClick);
    connect(treeGroup, &TreeView::Expand, this, &frmGoods::treeGroup_Expand);
    GridModel* g = grid();
    connect(g, &GridModel::AfterRowColChange, this, &frmGoods::grdPage_AfterRowColChange);
    connect(g, &GridModel::DblClick, this, [this] { grdPage_DblClick(); });
    // The list is never edited in place: goods change through their entry window and the commands.
    connect(g, &GridModel::BeforeEdit, this, [](int, int, bool& cancel) { cancel = true; });
    connect(grdPage, &GridView::BeforeScroll, this, &frmGoods::grdPage_BeforeScroll);
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    // The type is read when the menu is asked for, not when the signal is connected, because Init
    // sets mlngType only after the constructor has run.
    connect(grdPage, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(mlngType == 1 ? 2 : 0); });
    treeGroup->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(treeGroup, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(1); });
    for (int i = 0; i < 3; ++i) {
        grdProp[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        // Maps the grid index to its popup menu number: grid 0 gets 5, grid 1 gets 3 and grid 2
        // gets 4. The number is captured by value, since the loop variable is gone by the time a
        // menu opens.
        const long kind = i == 0 ? 5 : (i == 1 ? 3 : 4);
        connect(grdProp[i], &QWidget::customContextMenuRequested, this, [this, kind] { ShowPopupMenu(kind); });
    }
    // Both calls attach to grids and the tree, so they have to come after all of those have been
    // created.
    connectDrag();
    connectProps();
}

void frmGoods::connectDrag() {
    GroupDragHandlers h;
    h.StartDrag = [this] { grdPage_StartDrag(); };
    h.DragOver = [this](const QMimeData* d, long& effect, const QPoint& pos) { treeGroup_OLEDragOver(d, effect, pos); };
    // No target node is passed here, so the drop handler takes the node that was highlighted
    // during the drag.
    h.Drop = [this](const QMimeData* d, long& effect) { treeGroup_OLEDragDrop(d, effect); };
    InstallGroupDrag(this, grdPage, treeGroup, std::move(h));
}

// Must run before the window is shown, because Form_Load reads the parent, the tables and the
// goods item set here. The parent and owner pointers are borrowed and have to outlive their use by
// this window; the goods item is shared.
void frmGoods::Init(long lngType, QWidget* frmParent, EntryPickOwner* owner, std::shared_ptr<clsMtl> cMtl) {
    mlngType = lngType;
    parentForm_ = frmParent;
    owner_ = owner;
    curMtl_ = std::move(cMtl);
    goodsTable_ = QStringLiteral("Pub_CJB");
    groupTable_ = QStringLiteral("Pub_CJGroup");
    viewName_ = QStringLiteral("v_Pub_CJB");
    fileDb_.reset();
    db_ = gDbData.get();
    // Every Init goes back to ordinary picking, so SetEditTextBox has to be called after it, never
    // before.
    mlngEditTextBox = 0;
}

void frmGoods::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can receive several show events, for instance after being hidden. The flag limits
    // loading to the first one until Form_Unload clears it, after which a new show loads
    // everything again.
    if (!loaded_) Form_Load();
}

// State is saved while the window is still up. The base class then rejects the dialog, which comes
// through done and calls Form_Unload a second time; that call returns at once because loaded_ is
// already false.
void frmGoods::closeEvent(QCloseEvent* event) {
    Form_Unload();
    QDialog::closeEvent(event);
}

// Covers the dialog ending without a close event, through accept or reject. Deletion is left to
// the event loop, so the handler that called done can still return through this object. The modal
// window, which lives on the opener's stack, does not carry the attribute and is not deleted here.
void frmGoods::done(int result) {
    Form_Unload();
    QDialog::done(result);
    if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
}

void frmGoods::Form_Load() {
    // Set before any work, so a show event that arrives while the steps below are running cannot
    // start a second load.
    loaded_ = true;
    const QString name = objectName();
    // Reads a number stored under the window's name plus the key: opt("ShowCode", 1) asks for
    // frmGoodsShowCode with 1 as the default. The value goes through text and Val, so it does not
    // matter whether it was stored as a string or a number.
    const auto opt = [&](const char* key, long dft) {
        return CLng(Val(CStr(GetRegSetting(name + QString::fromLatin1(key), qlonglong(dft)))));
    };
    ResumeNext([&] {
        InitToolBar(tbrTop);
        InitToolBar(tbrGroup);
    });
    // The search bar's, bill-of-materials and picture bars take the shared icons and captions too.
    ResumeNext([&] {
        // This bar has no member pointer, so it is looked up by the name it was given in
        // buildControls.
        InitToolBar(findChild<QToolBar*>(QStringLiteral("tbrTop2")));
        InitToolBar(tbrProp);
        InitToolBar(tbrPropEx);
    });
    ResumeNext([&] {
        mlngShowCode = opt("ShowCode", 1);
        mlngExpandAll = opt("ExpandAll", 0);
        chkShowCK->setChecked(opt("ShowCK", 0) != 0);
        chkShowPiHao->setChecked(opt("ShowPiHao", 0) != 0);
    });
    ResumeNext([&] {
        // An empty view name is derived from the goods table, so Pub_CJB gives v_Pub_CJB. The view
        // has to be set up before the first list query, since LoadMainRSToGrid selects from it.
        if (viewName_.isEmpty()) viewName_ = QStringLiteral("v_") + goodsTable_;
        CreateGroupView(WindowDb(), groupTable_, goodsTable_, viewName_, QStringLiteral("GroupID"));
    });
    ResumeNext([&] {
        // With a parent window the position is kept under that parent's name, so each kind of
        // caller has its own. Form_Unload makes the same choice, and the two must agree.
        if (parentForm_) LoadFormPosEx(this, parentForm_->objectName());
        else LoadFormPos(this);
    });
    // The stock tab always lists stock per warehouse.
    chkShowPiHao->hide();
    // Overrides the value restored from the settings a few lines up. Form_Unload writes 0 for it
    // to match.
    chkShowPiHao->setChecked(false);
    // In this mode only the bill of materials stays visible, so the current tab is moved to it as
    // well.
    if (mlngSCBOM == 1) {
        TabProp->setTabVisible(0, false);
        TabProp->setTabVisible(1, false);
        TabProp->setCurrentIndex(2);
    }
    if (HideBOM == 1) {
        TabProp->setTabVisible(2, false);
        TabProp->setCurrentIndex(0);
    }
    ResumeNext([&] {
        GridModel* g = grid();
        // 4 is the layout number of the goods list. The sort order, the saved column widths and
        // the search fields read from GridDisp use the same number, so they all have to change
        // together.
        InitGridByType(g, 4, true);
        g->SetEditable(0);
        // Whole rows, Ctrl and Shift: every list command works on the rows chosen, not the current one.
        g->SetSelectionMode(gselListBox);
        // Starts at 1, leaving out column 0. Columns are recognised by key, ignoring case, and
        // given a list of choices; in the MtlType list each number is paired with a caption, 1
        // with 人工服务类 for instance.
        for (int c = 1; c < g->Cols(); ++c) {
            const QString key = g->ColKey(c);
            if (key.compare(QLatin1String("MtlType"), Qt::CaseInsensitive) == 0)
                g->SetColComboList(c, QStringLiteral("|#0;一般商品类|#1;人工服务类|#2;房间包房类|#3;菜品类(经营性)|#7;费用杂费类"));
            else if (key.compare(QLatin1String("SizeGroupID"), Qt::CaseInsensitive) == 0)
                g->SetColComboList(c, QStringLiteral("|") + FZSizeList);
            else if (key.compare(QLatin1String("ColorGroupID"), Qt::CaseInsensitive) == 0)
                g->SetColComboList(c, FZColorList);
        }
        // The index is negative when the user's layout has no such column, hence the check before
        // hiding it.
        const int cost = g->ColIndex(QStringLiteral("CostPrice"));
        if (cost >= 0 && IsOperDenied(1245, 5)) g->SetColHidden(cost, true);
    });
    ResumeNext([&] {
        InitGridByType(grdProp[0]->grid(), 21, true);
        InitGridByType(grdProp[1]->grid(), 22, true);
        InitGridByType(grdProp[2]->grid(), 154, true);
        grdProp[2]->grid()->SetExplorerBarSort(true);
        // The property grids are edited in place; their handlers decide which cells take an edit.
        for (GridView* p : grdProp) p->grid()->SetEditable(gedKbdMouse);
    });
    treeGroup->SetTreeIcons(true);
    treeGroup->SetTag(groupTable_);
    ResumeNext([&] {
        permGroups_ = GetUserGroupPerm(GetGroupPermMsgID(groupTable_));
        // An answer of "all" is stored as an empty list. Both the first tree load below and
        // treeGroup_Expand pass the stored list on as it stands.
        if (permGroups_ == QLatin1String("all")) permGroups_.clear();
    });
    // No node is given, so this loads from the top of the tree. treeGroup_Expand makes the same
    // call for the node being opened; the code display and permission arguments should stay alike
    // in both, or branches would differ from the top level.
    ResumeNext([&] { LoadIndex(treeGroup, WindowDb(), nullptr, 0, mlngShowCode != 0, permGroups_, QString()); });
    // Only a small tree is opened out: 24 nodes are expanded, 25 are left as loaded.
    if (treeGroup->Count() < 25) ResumeNext([&] { ExpandNode(treeGroup); });
    ResumeNext([&] {
        // The fields come from the system database, not the goods database: those of the goods
        // list that are marked for searching and not hidden.
        LoadComboListBySql(cmbField, gDbSys.get(),
                           QStringLiteral("Select * From GridDisp Where GridType=4  And SQLFlag = 1  And IsHidden = 0  Order By OrderNo"),
                           QStringLiteral("Caption"), name + QStringLiteral("cmbField"), true);
    });
    // The boxes follow the field shown, as when it is chosen.
    if (cmbField->currentIndex() >= 0) cmbField_Click();
    dtpStart->setDate(Today().addDays(-365));
    dtpEnd->setDate(Today());
    // Comes after the grid, the view and the tree are set up, because FindPos selects a tree node
    // and loads that group's goods before it looks for the row.
    if (mlngType == 1 && curMtl_) ResumeNext([&] { FindPos(curMtl_.get(), QStringLiteral("Code"), false); });
    ResumeNext([&] {
        // A tab saved while it was shown may be hidden now (edition, BOM mode): its page must not show.
        const int saved = int(opt("TabPropCurTab", 0));
        if (saved >= 0 && saved < TabProp->count() && TabProp->isTabVisible(saved)) TabProp->setCurrentIndex(saved);
    });
    // Needs SetMsgID before the first show. It follows the restoring of the saved tab on purpose:
    // if that was tab 2 and right 6 is denied, the tab is hidden and the window moves to tab 0.
    // Without right 3 the property grids and the bill-of-materials bar are disabled as a whole.
    if (mlngMsgID != 0) {
        if (IsOperDenied(mlngMsgID, 6)) {
            TabProp->setTabVisible(2, false);
            if (TabProp->currentIndex() == 2) TabProp->setCurrentIndex(0);
        }
        if (IsOperDenied(mlngMsgID, 3)) {
            for (GridView* p : grdProp) p->setEnabled(false);
            tbrProp->setEnabled(false);
        }
    }
    ResumeNext([&] { ApplyFormLanguage(TabProp, QStringLiteral("Nav") + name + QStringLiteral("TabProp"), windowTitle()); });
    // The captions must be final before the toolbars' size hints are read below, since the minimum
    // widths of the two panes are taken from them.
    ResumeNext([&] {
        ApplyFormLanguage(this, name, windowTitle());
        ApplyFormLanguage(tbrTop, name + QStringLiteral("tbrTop"), windowTitle());
        ApplyFormLanguage(tbrGroup, name + QStringLiteral("tbrGroup"), windowTitle());
        ApplyFormLanguage(tbrProp, name + QStringLiteral("tbrProp"), windowTitle());
        ApplyFormLanguage(tbrPropEx, name + QStringLiteral("tbrPropEx"), windowTitle());
    });
    // The splitter would give the picture pane a quarter of the width, hiding all its buttons but the first.
    if (QWidget* pics = tbrPropEx->parentWidget()) pics->setMinimumWidth(tbrPropEx->sizeHint().width());
    // Likewise the group pane, whose last buttons (删除, 打开) went behind the toolbar's overflow arrow.
    if (QWidget* groups = tbrGroup->parentWidget()) groups->setMinimumWidth(tbrGroup->sizeHint().width());
    elcMain_Layout();
}

// Restores the three splitters from settings that Form_Unload writes. The setting names and the
// numbers after each panel must be the same in both places. The names keep the spelling
// elcRight(0), which differs from the object name, so they cannot be built from it.
void frmGoods::elcMain_Layout() {
    const QString name = objectName();
    long state = 1;
    ResumeNext([&] {
        SplitterPanel main(elcMain);
        RegLoadSaveElasticPos(name + QStringLiteral("elcMain"), main, 5, 0, state);
    });
    ResumeNext([&] {
        SplitterPanel props(elcProp);
        RegLoadSaveElasticPos(name + QStringLiteral("elcRight(0)ColWidth"), props, 5, 0, state);
    });
    ResumeNext([&] {
        // The property area is the second row here: the query bar sits above the panes.
        SplitterPanel rows(elcRight0);
        RegLoadSaveElasticPos(name + QStringLiteral("elcRight(0)RowHeight"), rows, 4, 1, state);
    });
}

void frmGoods::Form_Unload() {
    // Closing, done and the modal opener all come here, and only the first call after a load does
    // the saving. A window that was never shown saves nothing, so its untouched default controls
    // cannot overwrite stored settings.
    if (!loaded_) return;
    loaded_ = false;
    const QString name = objectName();
    ResumeNext([&] {
        if (parentForm_) SaveFormPosEx(this, parentForm_->objectName());
        else SaveFormPos(this);
    });
    ResumeNext([&] {
        SaveRegSetting(name + QStringLiteral("ShowCode"), qlonglong(mlngShowCode));
        SaveRegSetting(name + QStringLiteral("ExpandAll"), qlonglong(mlngExpandAll));
        SaveRegSetting(name + QStringLiteral("ShowCK"), qlonglong(chkShowCK->isChecked() ? 1 : 0));
        SaveRegSetting(name + QStringLiteral("ShowPiHao"), qlonglong(0));
        SaveRegSetting(name + QStringLiteral("TabPropCurTab"), qlonglong(TabProp->currentIndex()));
    });
    ResumeNext([&] { SaveGridColWidth(grid(), 4); });
    // Forgets the current group, since treeGroup_NodeClick ignores a click on the group it already
    // holds and would not fill the list after reopening. The type is cleared too, so the window
    // needs a new Init before it can pick goods again.
    mCurGroupIndex = -1;
    mlngType = -1;
    ResumeNext([&] {
        SplitterPanel main(elcMain);
        RegSaveElasticPos(name + QStringLiteral("elcMain"), main, 5, 0, 1);
    });
    ResumeNext([&] {
        SplitterPanel props(elcProp);
        RegSaveElasticPos(name + QStringLiteral("elcRight(0)ColWidth"), props, 5, 0, 1);
    });
    ResumeNext([&] {
        SplitterPanel rows(elcRight0);
        RegSaveElasticPos(name + QStringLiteral("elcRight(0)RowHeight"), rows, 4, 1, 1);
    });
}

// Looks up the item's group in the database, selects that group in the tree so that its goods are
// loaded, then finds the code among the loaded rows and scrolls to it. An absent item or an empty
// code ends the search before any query.
bool frmGoods::FindPos(const clsMtl* cMtl, const QString& colKey, bool bShowFindMsg) {
    if (!cMtl || cMtl->Code.isEmpty()) return false;
    return Trap(WhoOf(this), "FindPos", false, [&] {
        // Code is the only column supported, spelled exactly like this; another key ends the
        // search without touching the tree or the list.
        if (colKey != QLatin1String("Code")) return false;
        RecordsetPtr rs = WindowDb()->OpenRs(GoodsFindPosSql(goodsTable_, groupTable_, cMtl->Code));
        if (rs && !rs->Eof()) {
            const long groupId = CLng(Val(CStr(rs->Fields(QStringLiteral("ID")))));
            // Tree keys are the group ID followed by K, so group 12 is looked up as 12K.
            QTreeWidgetItem* node = treeGroup->NodeByKey(QString::number(groupId) + QStringLiteral("K"));
            // The group can exist in the database and still have no node in the tree. Raising here
            // leaves the search before a null node is selected.
            if (!node) Err::Raise(35601, QStringLiteral("Element not found"));
            treeGroup->SetSelected(node);
            // Selecting the node does not replace the click, which is what fills the list. If the
            // group is already current, nothing is reloaded and the search runs on the rows
            // already there.
            treeGroup_NodeClick(node);
            GridModel* g = grid();
            const int col = g->ColIndex(QStringLiteral("Code"));
            // Stays at -1 when the layout has no Code column, which fails the check below just as
            // a code that was not found does.
            const int row = col >= 0 ? g->FindRow(cMtl->Code, g->FixedRows(), col, false, true) : -1;
            if (row >= g->FixedRows()) {
                g->SetRow(row);
                // The current column can be negative while no cell is chosen, so column 0 is used
                // then.
                g->ShowCell(row, std::max(g->Col(), 0));
                // Keeps the found row off the lower edge: with bottom row 20, row 18 is moved to
                // the top, while row 17 stays where it is.
                if (row + 2 >= g->BottomRow()) g->SetTopRow(row);
            }
        } else if (bShowFindMsg) {
            MsgBox(QStringLiteral("没有可查询的数据！"), vbExclamation);
        }
        if (rs) rs->Close();
        return false;
    }, QStringLiteral("clsMtl"));
}

// Rebuilds the goods list from the given condition together with the window's own filters: the
// chosen group, the user's group permissions and the warehouse tick. Callers pass an empty
// condition to apply those filters alone.
bool frmGoods::LoadMainRSToGrid(const QString& strCondition) {
    QString sql;
    // Set and restored outside the trapped block, so its early return for an empty query still
    // puts the cursor back. Override cursors stack, so each one needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = Trap(WhoOf(this), "LoadMainRSToGrid", false, [&] {
        GoodsListQuery q;
        q.View = viewName_;
        q.Condition = strCondition;
        q.GroupFilter = mstrNodeIndexs;
        q.PermSql = GetGroupPermSql(groupTable_, QStringLiteral("GroupID"));
        q.ShowCK = chkShowCK->isChecked();
        q.CKList = UserCKList;
        QTreeWidgetItem* sel = treeGroup->SelectedItem();
        q.SelectedChildren = TreeView::Children(sel);
        q.OrderBy = GetGridOrderBy(4, true);
        sql = GoodsListSql(q);
        // Without a query the rows already in the list stay as they are.
        if (sql.isEmpty()) return false;
        const bool loaded = LoadMtlRsToGrid(grid(), WindowDb(), sql);
        GridModel* g = grid();
        // Loads the properties directly, because the row number may be the same as before the
        // reload, and grdPage_AfterRowColChange ignores a move to the same row.
        if (g->Row() >= g->FixedRows() && g->Row() < g->Rows()) {
            curMtl_ = rowMtl(g->Row(), false);
            LoadProp(TabProp->currentIndex(), curMtl_.get());
        }
        return loaded;
    }, QStringLiteral("strSql=") + sql);
    QApplication::restoreOverrideCursor();
    return ok;
}

void frmGoods::treeGroup_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    const long id = GetNodeKeyID(TreeView::Key(node));
    // A second click on the group already shown does not query again. This also means that code
    // wanting a fresh list for the same group has to call LoadMainRSToGrid itself.
    if (id == mCurGroupIndex) return;
    ResumeNext([&] {
        mCurGroupIndex = id;
        // Keeps the filter that LoadMainRSToGrid uses for later loads too, such as after the
        // warehouse tick changes. For the first node of the tree it is emptied, so that no group
        // filter is passed.
        mstrNodeIndexs = GetNodeChildIndexS(node);
        QTreeWidgetItem* root = treeGroup->Count() > 0 ? treeGroup->NodeAt(1) : nullptr;
        if (!root || node->text(0) == root->text(0)) mstrNodeIndexs = QStringLiteral("");
    });
    ResumeNext([&] { LoadMainRSToGrid(QString()); });
}

// Fills in a branch when it is opened, with the same code display and permission list as the first
// load.
void frmGoods::treeGroup_Expand(QTreeWidgetItem* node) {
    LoadIndex(treeGroup, WindowDb(), node, 0, mlngShowCode != 0, permGroups_, QString());
}

// Returns the object already attached to the row, if there is one, without refreshing it from the
// cells. Otherwise a new one is filled from the row; with keep it is attached, so later calls get
// the same object, and without keep each call makes another.
std::shared_ptr<clsMtl> frmGoods::rowMtl(int row, bool keep) {
    GridModel* g = grid();
    std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
    if (m) return m;
    m = std::make_shared<clsMtl>();
    UpdateGridRowToMtl(g, row, *m);
    if (keep) SetRowMtl(*g, row, m);
    return m;
}

void frmGoods::grdPage_AfterRowColChange(int oldRow, int, int newRow, int) {
    // Leaves out row 0, rows past the end and moves within a row: going from row 3, column 1 to
    // row 3, column 4 loads nothing, going to row 4 does.
    if (newRow <= 0 || newRow >= grid()->Rows() || newRow == oldRow) return;
    TrapVoid(WhoOf(this), "grdPage_AfterRowColChange", [&] {
        curMtl_ = rowMtl(newRow, false);
        LoadProp(TabProp->currentIndex(), curMtl_.get());
    });
}

void frmGoods::grdPage_DblClick() {
    GridModel* g = grid();
    const int row = g->Row();
    if (row < g->FixedRows() || row >= g->Rows()) return;
    // Only a window opened as type 1 with an owner picks goods; otherwise a double click edits the
    // item.
    if (!owner_ || mlngType != 1) {
        ProcEditMtl();
        return;
    }
    handOver(row);
}

// Requires an owner, which grdPage_DblClick has checked. The order of the tests matters: header
// goods go to SetMtl whatever the parent is, then a parent goods window receives a
// bill-of-materials line, and the rest get an ordinary goods line.
void frmGoods::handOver(int row) {
    ResumeNext([&] {
        // Kept on the row, because the owner receives only a plain pointer and the local reference
        // ends with this block. The price set next therefore stays on the row's object as well.
        std::shared_ptr<clsMtl> m = rowMtl(row, true);
        m->SetOriginPrice(m->SalePrice);
        if (mlngEditTextBox == 1) owner_->SetMtl(m.get());
        else if (parentForm_ && parentForm_->objectName() == QLatin1String("frmGoods")) owner_->InsertMtlBom(m.get());
        else owner_->InsertMtl(m.get(), false);
    });
}

void frmGoods::grdPage_StartDrag() { RunGridRowsDrag(grdPage); }

void frmGoods::treeGroup_OLEDragOver(const QMimeData* data, long& effect, const QPoint& pos) {
    // Data other than dragged grid rows is turned away with effect 0, and the highlight is cleared
    // so that no group looks like a target.
    if (!IsGridRowsDrag(data)) {
        effect = 0;
        treeGroup->SetDropHighlight(nullptr);
        return;
    }
    IndexDragOver(treeGroup, float(pos.x()), float(pos.y()), effect);
}

void frmGoods::treeGroup_OLEDragDrop(const QMimeData* data, long& effect, QTreeWidgetItem* target) {
    // Reports no move to the drag source, since the goods are moved in the database below and not
    // by the drag itself.
    effect = 0;
    if (!target) target = treeGroup->DropHighlight();
    GridView* source = CurGridPage();
    // Moving goods writes them: the catalogue's change right, and every row or none.
    if (target && IsGridRowsDrag(data) && source == grdPage && !refused(3)) {
        ResumeNext([&] {
            const long targetId = GetNodeKeyID(TreeView::Key(target));
            GridModel* g = source->grid();
            QList<int> rows = g->SelectedRowsInOrder();
            // Falls back to the current row when no rows are selected, provided it is a data row.
            if (rows.isEmpty() && g->Row() >= g->FixedRows() && g->Row() < g->Rows()) rows << g->Row();
            const int idCol = g->ColIndex(QStringLiteral("ID"));
            clsDbAdo* db = WindowDb();
            // Leaves before anything is written. The return ends only this inner block, so the
            // refresh and the clearing of the highlight below still happen.
            if (idCol < 0 || !db || !db->BeginTrans()) return;
            // Once an update fails the rest are skipped: if the third of five rows fails, rows
            // four and five are not tried, and the first two are rolled back.
            bool ok = true;
            for (int r : std::as_const(rows))
                ok = ok && db->ExecSQL(QStringLiteral("Update ") + goodsTable_ + QStringLiteral(" Set GroupID = ") +
                                       QString::number(targetId) + QStringLiteral(" Where ID = ") +
                                       QString::number(CLng(Val(g->TextMatrix(r, idCol)))));
            if (!ok || !db->CommitTrans()) {
                // Read before the rollback, which could replace the error text with its own.
                const QString why = db->ErrText();
                db->RollbackTrans();
                WriteErrLog(WhoOf(this), QStringLiteral("treeGroup_OLEDragDrop"), QString(), why);
                return;
            }
            treeGroup->SetSelected(target);
        });
    }
    // After a successful move the target group is selected, so this shows the goods in their new
    // place. After a failed one the selection has not changed and the list stays as it was.
    ResumeNext([&] { treeGroup_NodeClick(treeGroup->SelectedItem()); });
    // Cleared last, because the highlighted node may have been the drop target.
    treeGroup->SetDropHighlight(nullptr);
}

// True means the operation must not go ahead; the drop handler, for example, moves goods only when
// this is false for operation 3.
bool frmGoods::refused(long oper) const { return CheckOperPerm(RightsID(), oper); }

// No role is looked up: a user counts as administrator when operation 1 is denied under neither
// 1073 nor 1249.
bool frmGoods::isAdministrator() const { return !IsOperDenied(1073, 1) && !IsOperDenied(1249, 1); }

void frmGoods::refuseNotAdmin() const { MsgBox(OperDeniedText(), vbExclamation); }

// Installs the function through which other code opens the goods window, so it has to run before
// the first such request.
void RegisterGoodsWindow() {
    SetGoodsWindowOpener([](const GoodsWindowCall& call) {
        // The order is fixed: Init resets the header-goods mode, so SetEditTextBox follows it, and
        // all three calls come before the window is shown, because Form_Load reads what they set.
        const auto setUp = [&call](frmGoods& w) {
            w.Init(call.Type, call.Parent, call.Owner, call.Mtl);
            if (call.HeaderGoods) w.SetEditTextBox();
            w.SetMsgID(call.MsgID);
        };
        if (call.Modal) {
            // A new window each time, gone when the caller goes on.
            frmGoods w(MainWindow());
            setUp(w);
            w.setModal(true);
            frmGoods::RunModal()(&w);
            // A function put in place of exec may return without closing the window, and then the
            // settings would not be saved. After a normal close this call does nothing.
            w.Form_Unload();
            return;
        }
        auto* w = new frmGoods(MainWindow());
        // Nobody keeps a pointer to this window, so it deletes itself on closing; if it is still
        // open at the end, the main window deletes it as its parent.
        w->setAttribute(Qt::WA_DeleteOnClose);
        setUp(*w);
        w->show();
    });
}
