/*
 * Runs a record list window: it builds the controls, restores the user's settings, loads the list
 * by SQL and saves the settings on closing. The constructor creates the widgets, so later methods
 * can use them at once; Form_Load then takes the connection, lets InitDisp set everything up and
 * applies the pane sizes last. Choosing a group stores its IDs in mstrNodeIndexs and calls
 * LoadData, which shows the first page, leaves the remaining rows to a timer and brings the
 * property area to the first row. Form_Unload stores values under names that InitDisp and the
 * layout methods build again, so both sides must change together.
 */
#include "browser/Browser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/dlgPerm.h"
#include "accounts/dlgSysLog.h"
#include "app/StartupWindows.h"
#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "app/mdlSoftPram.h"
#include "assets/clsZJF.h"
#include "assets/mdlRpt.h"
#include "designers/dlgDBStyle.h"
#include "browser/BrowserList.h"
#include "grid/GridSeams.h"
#include "grid/dlgGridSet.h"
#include "grid/dlgPropSet.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "io/mdlIO.h"
#include "platform/db/RecordsetFetch.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/Shell.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc.h"
#include "records/mdlDoc_Flow.h"
#include "services/ServiceGlobals.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "platform/ui/NotBuilt.h"
#include "shell/ReportWindow.h"
#include "shell/frmMain.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// One entry of a toolbar table. The key becomes the object name of the action, by which
// Browser::Button finds it again; caption and tip are UTF-8 text.
struct BrowserButton {
    const char* key;     // empty: a separator without a key
    const char* caption; // null: a separator
    const char* tip;
    // A hidden button is created all the same, so that applyModeButtons can show it later.
    bool shown;
};

// Builds a toolbar from the table in the order given. The bar belongs to the parent widget.
QToolBar* browserBar(QWidget* parent, const QString& name, std::initializer_list<BrowserButton> buttons) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    for (const BrowserButton& b : buttons) {
        // The caption alone decides between button and separator; a separator may still carry a
        // key, as impSep does, so that it can be hidden along with its neighbours.
        QAction* a = b.caption ? bar->addAction(QString::fromUtf8(b.caption)) : bar->addSeparator();
        a->setObjectName(QString::fromLatin1(b.key));
        // Without a tip of its own an action shows its text, so an empty tip is not set.
        if (b.tip && *b.tip) a->setToolTip(QString::fromUtf8(b.tip));
        a->setVisible(b.shown);
    }
    return bar;
}

// A drop-down menu of keyed items on a button.
void browserMenu(QToolBar* bar, const QString& key, std::initializer_list<std::pair<const char*, const char*>> items,
                 QWidget* owner) {
    // The button must already be on the bar; with an unknown key no menu is made.
    QAction* button = Browser::Button(bar, key);
    if (!button) return;
    auto* menu = new QMenu(owner);
    menu->setObjectName(bar->objectName() + key + QStringLiteral("Menu"));
    // The item's key is stored as its object name, which lets the shared menu handler tell the
    // items apart.
    for (const auto& [itemKey, caption] : items) menu->addAction(QString::fromUtf8(caption))->setObjectName(QString::fromLatin1(itemKey));
    button->setMenu(menu);
    // In this mode the button itself still triggers its own action and only the arrow beside it
    // opens the menu.
    if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(button))) tb->setPopupMode(QToolButton::MenuButtonPopup);
}

// Puts a caption before a control. The layout moves the control into the new box, so the caller
// has to place the returned box and not the control.
QWidget* browserLabelled(QWidget* parent, const char* name, const QString& caption, QWidget* control) {
    auto* box = new QWidget(parent);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, box);
    label->setObjectName(QString::fromLatin1(name));
    l->addWidget(label);
    l->addWidget(control);
    return box;
}

GridView* browserGrid(QWidget* parent, const char* name) {
    auto* g = new GridView(parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

// A set-up step that fails says why and the next one runs.
template <class F>
void browserSetupStep(F&& step) {
    // InitDisp wraps its steps in this, so a failure costs the user one setting and not the
    // window. Err is cleared before the message so that no old error is left for the next step; an
    // exception of another type is not caught here.
    try {
        step();
    } catch (const VbError& e) {
        Err::Clear();
        MsgBox(e.Description, vbExclamation);
    } catch (const std::exception& e) {
        Err::Clear();
        MsgBox(QString::fromLocal8Bit(e.what()), vbExclamation);
    }
}

// A step whose failure is passed over; the flag notes that one failed.
template <class F>
void browserQuietStep(bool& failed, F&& step) {
    // The flag is set but never reset here, so one variable can cover a whole series. The last
    // error stays in Err for the caller, which clears it or writes a log entry.
    try {
        step();
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        failed = true;
    } catch (const std::exception& e) {
        Err::Set(-1, QString::fromLocal8Bit(e.what()));
        failed = true;
    }
}

// Settings are read as text, and Val turns text that is no number into 0, so callers check the
// range where 0 or a large value would matter.
long browserSetting(const QString& name, long dft) { return long(Round(Val(CStr(GetRegSetting(name, qlonglong(dft)))))); }

} // namespace

// The host is both the Qt parent, which deletes this widget, and the window whose title, position
// and name are used.
Browser::Browser(QWidget* host) : QWidget(host), host_(host) {
    setObjectName(QStringLiteral("Browser"));
    buildControls();
}

Browser::~Browser() = default;

// Stored settings are keyed by the host window's name, so different windows built on this class
// keep separate values.
QString Browser::Name() const { return host_ ? host_->objectName() : objectName(); }

GridModel* Browser::PageGrid() const { return grdPage->grid(); }

// Returns null for a missing bar as well as for an unknown key, so callers have to test the
// result. With repeated keys the first action wins.
QAction* Browser::Button(QToolBar* toolbar, const QString& key) {
    if (!toolbar) return nullptr;
    for (QAction* a : toolbar->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

// Creates the widgets, parents them and connects their signals. The connections come last because
// the handlers reach across the whole window.
void Browser::buildControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Row 0: the top toolbars.
    elcTop = new QWidget(this);
    elcTop->setObjectName(QStringLiteral("elcTop"));
    auto* top = new QHBoxLayout(elcTop);
    top->setContentsMargins(0, 0, 0, 0);
    // The index in tbrTop is what the click handlers receive: 0 and 1 are the top row, 2 is the
    // query bar and 3 the query page.
    tbrTop[0] = browserBar(elcTop, QStringLiteral("tbrTop0"),
                           {{"BatchSubmit", "批量提交", "", false},
                            {"SearchOrder", "排序设置", "", true},
                            {"ReCode", "重新编码", "按一定规律重新编码", true},
                            {"PrintPreview", "打印", "", true}});
    browserMenu(tbrTop[0], QStringLiteral("PrintPreview"), {{"PrintSet", "报表设置"}}, this);
    cmbFile = new QComboBox(elcTop);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    cmbFile->setMinimumWidth(TwipsToPixels(2000));
    // In a toolbar an embedded widget is shown and hidden through its action, so the action gets a
    // name under which LoadDftRptList can find it.
    tbrTop[0]->addWidget(cmbFile)->setObjectName(QStringLiteral("cmbFileItem"));
    tbrTop[1] = browserBar(elcTop, QStringLiteral("tbrTop1"),
                           {{"Add", "增加", "增加", true},
                            {"AddLike", "类似", "增加相似记录", true},
                            {"Edit", "修改", "修改记录", true},
                            {"Delete", "删除", "删除", true},
                            {"DelNull", "删空", "删除姓名为空", true},
                            {"", nullptr, "", true},
                            {"First", "首项", "", false},
                            {"Pre", "前项", "", false},
                            {"Next", "下项", "", false},
                            {"Last", "末项", "", false},
                            {"Top", "顶部", "", true},
                            {"Up", "向上", "", true},
                            {"Down", "向下", "", true},
                            {"Bottom", "底部", "", true},
                            {"impSep", nullptr, "", true},
                            {"Import", "导入", "", true},
                            {"Export", "导出", "导出到Excel", true},
                            {"Cancel", "取消", "", false},
                            {"Audit", "审核", "", false},
                            {"UnAudit", "反审", "", false},
                            {"", nullptr, "", true},
                            {"Set", "设置", "", false},
                            {"Design", "设计", "", true},
                            {"Exit", "退出", "", true}});
    browserMenu(tbrTop[1], QStringLiteral("Export"), {{"Export", "导出所有"}, {"ExportField", "导出选定字段"}}, this);
    top->addWidget(tbrTop[0]);
    top->addWidget(tbrTop[1], 1);
    outer->addWidget(elcTop);

    elcMain = new QSplitter(Qt::Horizontal, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    elcMain->setChildrenCollapsible(true);
    outer->addWidget(elcMain, 1);

    // The left pane: two pages, of which the first is always shown.
    TabNav = new QTabWidget(elcMain);
    TabNav->setObjectName(QStringLiteral("TabNav"));
    // Created without a parent; addTab below hands it over to TabNav.
    elcLeft = new QSplitter(Qt::Vertical);
    elcLeft->setObjectName(QStringLiteral("elcLeft0"));
    tbrGroup = browserBar(elcLeft, QStringLiteral("tbrGroup"),
                          {{"GroupAdd", "同级", "增加同级分组", true},
                           {"GroupAddChild", "下级", "增加下级分组", true},
                           {"GroupEdit", "修改", "修改分组名称", true},
                           {"GroupDel", "删除", "删除分组", true},
                           {"Design", "设计", "", false}});
    treeGroup = new TreeView(elcLeft);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    auto* leftBottom = new QWidget(elcLeft);
    leftBottom->setObjectName(QStringLiteral("elcLeftBottom"));
    auto* lb = new QVBoxLayout(leftBottom);
    lb->setContentsMargins(0, 0, 0, 0);
    chkSqlUnion = new QCheckBox(QStringLiteral("导航自动组合分组查询"), leftBottom);
    chkSqlUnion->setObjectName(QStringLiteral("chkSqlUnion"));
    treeNavigate = new TreeView(leftBottom);
    treeNavigate->setObjectName(QStringLiteral("treeNavigate"));
    lb->addWidget(chkSqlUnion);
    lb->addWidget(treeNavigate, 1);
    elcLeft->addWidget(tbrGroup);
    elcLeft->addWidget(treeGroup);
    elcLeft->addWidget(leftBottom);
    elcLeft->setSizes({TwipsToPixels(400), TwipsToPixels(4500), TwipsToPixels(3000)});
    TabNav->addTab(elcLeft, QStringLiteral("导航模式"));
    auto* queryPage = new QWidget;
    queryPage->setObjectName(QStringLiteral("TabNavQuery"));
    auto* qp = new QVBoxLayout(queryPage);
    chkSelType = new QCheckBox(QStringLiteral("模糊查询"), queryPage);
    chkSelType->setObjectName(QStringLiteral("chkSelType"));
    tbrTop[3] = browserBar(queryPage, QStringLiteral("tbrTop3"), {{"AdvSqlFind", "按选定条件查询", "", true}});
    FrameParent = new QGroupBox(QStringLiteral("查询条件"), queryPage);
    FrameParent->setObjectName(QStringLiteral("FrameParent"));
    qp->addWidget(chkSelType);
    qp->addWidget(tbrTop[3]);
    qp->addWidget(FrameParent, 1);
    TabNav->addTab(queryPage, QStringLiteral("查询条件"));
    // Connected only after both pages are in, because adding the first page already changes the
    // current index and would call the handler.
    connect(TabNav, &QTabWidget::currentChanged, this, &Browser::TabNav_Switch);

    // The right panel: query bar, list, property area.
    elcRight = new QSplitter(Qt::Vertical, elcMain);
    elcRight->setObjectName(QStringLiteral("elcRight0"));
    auto* queryBar = new QWidget(elcRight);
    queryBar->setObjectName(QStringLiteral("elcQuery"));
    auto* qb = new QHBoxLayout(queryBar);
    qb->setContentsMargins(2, 0, 2, 0);
    cmbField = new QComboBox(queryBar);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    // Its list is filled after the first show: sized then, a longer caption ("供应商编号") was cut.
    cmbField->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    frameSql0 = new QFrame(queryBar);
    frameSql0->setObjectName(QStringLiteral("frameSql0"));
    auto* f0 = new QHBoxLayout(frameSql0);
    f0->setContentsMargins(0, 0, 0, 0);
    dtpStart = new DateBox(frameSql0);
    dtpStart->setObjectName(QStringLiteral("dtpStart0"));
    dtpStart->setCalendarPopup(true);
    dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpEnd = new DateBox(frameSql0);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd0"));
    dtpEnd->setCalendarPopup(true);
    dtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    f0->addWidget(browserLabelled(frameSql0, "lblStart", QStringLiteral("起始日期"), dtpStart));
    f0->addWidget(browserLabelled(frameSql0, "lblEnd", QStringLiteral("终止日期"), dtpEnd));
    frameSql1 = new QFrame(queryBar);
    frameSql1->setObjectName(QStringLiteral("frameSql1"));
    auto* f1 = new QHBoxLayout(frameSql1);
    f1->setContentsMargins(0, 0, 0, 0);
    cmbValue = new QComboBox(frameSql1);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    cmbValue->setMinimumWidth(TwipsToPixels(1800));
    txtValue = new QLineEdit(frameSql1);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->hide();
    cmdReadCard = new QPushButton(QStringLiteral("读取卡号"), frameSql1);
    cmdReadCard->setObjectName(QStringLiteral("cmdReadCard"));
    f1->addWidget(cmbValue);
    f1->addWidget(txtValue);
    f1->addWidget(cmdReadCard);
    // The bar starts with the date range showing and the value frame hidden.
    frameSql1->hide();
    chkShowSum = new QCheckBox(QStringLiteral("显示汇总"), queryBar);
    chkShowSum->setObjectName(QStringLiteral("chkShowSum"));
    chkShowSelGroup = new QCheckBox(QStringLiteral("仅显示选定组"), queryBar);
    chkShowSelGroup->setObjectName(QStringLiteral("chkShowSelGroup"));
    tbrTop[2] = browserBar(queryBar, QStringLiteral("tbrTop2"),
                           {{"Find", "查询", "", true}, {"AdvSql", "高级", "高级查询", true}, {"FindProjIO", "历史工程", "", true}});
    browserMenu(tbrTop[2], QStringLiteral("Find"), {{"AdvSql", "高级查询"}}, this);
    browserMenu(tbrTop[2], QStringLiteral("AdvSql"), {{"ImpGroup", "导入主表信息"}, {"ImpTable", "导入数据"}}, this);
    auto* fieldBox = browserLabelled(queryBar, "lblField", QStringLiteral("查询字段"), cmbField);
    fieldBox->setObjectName(QStringLiteral("frameSqlEx0"));
    qb->addWidget(fieldBox);
    qb->addWidget(frameSql0);
    qb->addWidget(frameSql1);
    qb->addWidget(chkShowSum);
    qb->addWidget(chkShowSelGroup);
    qb->addStretch(1);
    qb->addWidget(tbrTop[2]);

    elcGridEx = new QWidget(elcRight);
    elcGridEx->setObjectName(QStringLiteral("elcGridEx"));
    auto* ge = new QVBoxLayout(elcGridEx);
    ge->setContentsMargins(0, 0, 0, 0);
    ge->setSpacing(0);
    grdPage = browserGrid(elcGridEx, "grdPage");
    grdSum = browserGrid(elcGridEx, "grdSum");
    // The sum grid is a strip of fixed height that stays hidden until the show-sum setting is
    // applied in InitDisp.
    grdSum->setFixedHeight(TwipsToPixels(550));
    grdSum->hide();
    pagingRow = new QWidget(elcGridEx);
    pagingRow->setObjectName(QStringLiteral("elcPaging"));
    pagingRow->setFixedHeight(TwipsToPixels(350) + 8);
    auto* pr = new QHBoxLayout(pagingRow);
    pr->setContentsMargins(2, 0, 2, 0);
    tbrPage = browserBar(pagingRow, QStringLiteral("tbrPage"),
                         {{"First", "首页", "跳转到首项", true},
                          {"Pre", "前页", "跳转到前项", true},
                          {"Next", "后页", "跳转到下项", true},
                          {"Last", "末页", "跳转到最后项", true},
                          {"sep1", nullptr, "", true}});
    lblPageInfo = new QLabel(QStringLiteral("当前页"), pagingRow);
    lblPageInfo->setObjectName(QStringLiteral("lblPageInfo"));
    txtPageSize = new QLineEdit(pagingRow);
    txtPageSize->setObjectName(QStringLiteral("txtPageSize"));
    txtPageSize->setMaximumWidth(TwipsToPixels(900));
    pr->addWidget(tbrPage);
    pr->addWidget(lblPageInfo, 1);
    pr->addWidget(browserLabelled(pagingRow, "lblPageSize", QStringLiteral("每页记录数"), txtPageSize));
    ge->addWidget(grdPage, 1);
    ge->addWidget(grdSum);
    ge->addWidget(pagingRow);

    // The property area: the strips, the toolbar row and one page per kind of tab.
    elcPropEx = new QWidget(elcRight);
    elcPropEx->setObjectName(QStringLiteral("elcPropEx"));
    // Has to come before the connections below, which use controls of the property area such as
    // tbrTab and chkShowPropSum.
    buildPropArea(elcPropEx);

    // This order fixes the pane numbers: 0 query bar, 1 list, 2 property area. PropAreaCollapsed,
    // the layout methods and Form_Unload address the property area as 2.
    elcRight->addWidget(queryBar);
    elcRight->addWidget(elcGridEx);
    elcRight->addWidget(elcPropEx);
    // Extra height goes to the list when the window grows.
    elcRight->setStretchFactor(1, 1);
    elcRight->setSizes({TwipsToPixels(420), TwipsToPixels(5000), TwipsToPixels(3000)});
    elcMain->addWidget(TabNav);
    elcMain->addWidget(elcRight);
    elcMain->setStretchFactor(1, 1);
    elcMain->setSizes({TwipsToPixels(3000), TwipsToPixels(10000)});

    connect(treeGroup, &TreeView::Expand, this, &Browser::treeGroup_Expand);
    connect(treeGroup, &TreeView::NodeClick, this, &Browser::treeGroup_NodeClick);
    connect(tbrGroup, &QToolBar::actionTriggered, this, &Browser::tbrGroup_ButtonClick);
    connectGroupControls();
    connect(tbrTab, &QToolBar::actionTriggered, this, &Browser::tbrTab_ButtonClick);
    // One handler serves the four bars, so the index is captured by value for each of them.
    for (int i = 0; i < 4; ++i) {
        connect(tbrTop[i], &QToolBar::actionTriggered, this, [this, i](QAction* a) { tbrTop_ButtonClick(i, a); });
        // Only menus that exist by now are connected, so the browserMenu calls must stay above
        // this loop.
        for (QAction* a : tbrTop[i]->actions())
            if (QMenu* m = a->menu())
                connect(m, &QMenu::triggered, this, [this, i](QAction* item) { tbrTop_ButtonMenuClick(i, item); });
    }
    connect(chkShowSum, &QCheckBox::toggled, this, &Browser::chkShowSum_Click);
    connect(chkShowPropSum, &QCheckBox::toggled, this, &Browser::chkShowPropSum_Click);
    connectQueryControls();
    connectPopupMenus();
    connectAuditEdits();
    // These flags follow their check boxes, also when InitDisp sets a box in code.
    connect(chkSqlUnion, &QCheckBox::toggled, this, [this](bool on) { mlngSqlUnion = on ? 1 : 0; });
    connect(chkShowSelGroup, &QCheckBox::toggled, this, [this](bool on) { mlngShowSelGroup = on ? 1 : 0; });
    connect(chkSelType, &QCheckBox::toggled, this, [this](bool on) { mlngSelType = on ? 1 : 0; });
}

// Builds the settings name for a pane: window frmDocument with grid type 6020 and panel elcMain
// gives frmDocument6020elcMain.
QString Browser::rowName(const char* panel) const {
    return Name() + QString::number(mlngGridType) + QString::fromLatin1(panel);
}

// ---- load ----

void Browser::Form_Load() {
    // Set to true only as the last step below, so it stays false when loading breaks off.
    mbLoaded = false;
    TrapVoid(WhoOf(this), "Form_Load", [&] {
        // The held pointer shares ownership of the connection, so the raw mDbAdo stays valid even
        // if gDbData is switched to another account set while the window is open.
        mDbHold = gDbData;
        mDbAdo = gDbData.get();
        InitDisp();
        treeNavigate->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The shortcut belongs to the host window, so the key works wherever the focus is inside
        // it.
        auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), host_ ? host_ : this);
        f3->setObjectName(QStringLiteral("keyF3"));
        connect(f3, &QShortcut::activated, this, [this] { WinCmdMsg(65532); });
        InitUserRptPermEx(GetGroupPermMsgID(mstrTableGroup), UserID);
        ProcAutoCalc();
        // Without the navigation pane no group is restored, so the list is loaded here. Without a
        // fixed condition it is limited to 50 rows; with one, 0 is passed, as for a group click.
        if (!mbShowNav) {
            mstrNodeIndexs.clear();
            LoadData(QString(), mstrSqlCont.isEmpty() ? 50 : 0);
        }
        // Pane sizes are applied after InitDisp, which decides on flags used here, such as
        // mlngShowTree, and may have collapsed the property area.
        elcMain_Layout();
        elcLeft_Layout();
        mbLoaded = true;
    });
}

// Sets the window up in small steps that fail independently. Their order matters: flags and
// settings come before the controls that use them, grid columns before the data, and toolbars
// before the rules of the mode.
void Browser::InitDisp() {
    // A window named frmDocument follows mlngShowToolBar for its top row; other windows start with
    // the property area collapsed instead.
    const bool mdi = Name() == QLatin1String("frmDocument");
    browserSetupStep([&] { cmdReadCard->hide(); });
    browserSetupStep([&] {
        if (ShowDebug == 1) InitSoftParm();
    });
    browserSetupStep([&] { host_->setWindowTitle(mstrCaption); });
    browserSetupStep([&] { mstrFieldCrypt = GetParmValue(QStringLiteral("fieldcrypt") + QString::number(mlngGridType), QString()); });
    browserSetupStep([&] {
        QString caption = mstrCaption;
        if (mlngAuthState == 1) caption = mstrCaption + QStringLiteral("[审批]");
        else if (mlngAuthState == 2) caption = mstrCaption + QStringLiteral("[提醒]");
        // The title is built anew from mstrCaption, so the viewing mark replaces an audit or
        // reminder mark and is not added to it.
        if (mlngBrowState >= 1) caption = mstrCaption + QStringLiteral("[查看]");
        host_->setWindowTitle(caption);
    });
    browserSetupStep([&] {
        // Form_Unload writes these values under the same names; a name changed on one side alone
        // would lose the user's setting.
        mlngShowSum = browserSetting(Name() + QStringLiteral("chkShowSum"), 0);
        mlngShowPropSum = browserSetting(Name() + QStringLiteral("chkShowPropSum"), 0);
        mlngSqlUnion = browserSetting(Name() + QStringLiteral("chkSqlUnion"), 0);
        mlngPageSize = browserSetting(Name() + QStringLiteral("PageSize"), 600);
        txtPageSize->setText(QString::number(mlngPageSize));
    });
    browserSetupStep([&] {
        // Reset before the outline step and before the first LoadData, which would otherwise read
        // a plain table level by level.
        if (!IsTreeTable(mstrTableName)) mlngShowTree = 0;
    });
    browserSetupStep([&] {
        mlngShowSelGroup = browserSetting(Name() + QString::number(mlngSoftID) + QStringLiteral("chkShowSelGroup"), 0);
        mlngSelType = browserSetting(Name() + QStringLiteral("chkSelType"), 1);
        // Copied before the boxes are set, because setChecked fires the toggled handlers and these
        // write the same members.
        const long sum = mlngShowSum, propSum = mlngShowPropSum, unionFlag = mlngSqlUnion, sel = mlngShowSelGroup,
                   type = mlngSelType;
        chkShowSum->setChecked(sum != 0);
        chkShowPropSum->setChecked(propSum != 0);
        chkSqlUnion->setChecked(unionFlag != 0);
        chkShowSelGroup->setChecked(sel != 0);
        chkSelType->setChecked(type != 0);
        // Set directly as well, since a box that already has the wanted state fires no signal.
        grdSum->setVisible(sum != 0);
        grdPropSum->setVisible(propSum != 0);
    });
    browserSetupStep([&] {
        // The sum grid sits directly below the list, so the list's own scroll bar is switched off
        // while the sums are shown.
        grdPage->setHorizontalScrollBarPolicy(mlngShowSum ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        grdProp->setHorizontalScrollBarPolicy(mlngShowPropSum ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    });
    browserSetupStep([&] {
        // The default must be in place before the next step, which passes mlngMsgID to the grid
        // set-up.
        if (mlngMsgID == 0) mlngMsgID = 1133;
    });
    browserSetupStep([&] {
        InitGridByType(grdPage->grid(), mlngGridType, true, mlngMsgID);
        InitGridByType(grdSum->grid(), mlngGridType, false, mlngMsgID);
        // The audit columns are added after InitGridByType has created the configured ones, and
        // only the list grid gets them, not the sum grid.
        if (mlngAuthBatch == 1) {
            GridAddAuthCols(grdPage->grid(), mlngAuthState);
            // Only the audit cells take edits (grdPage_BeforeEdit).
            grdPage->grid()->SetEditable(2);
        }
        InitGridComboList(grdPage->grid(), mlngGridType, false);
        grdPage->grid()->SetTag(QString::number(mlngGridType));
        // The list's commands act on whole rows: the rows they take are shown marked, the current one too.
        grdPage->grid()->SetSelectionMode(gselByRow);
    });
    browserSetupStep([&] {
        const long page = browserSetting(QStringLiteral("TabNav") + QString::number(mlngGridType), 0);
        if (page >= 0 && page < TabNav->count()) {
            const QSignalBlocker block(TabNav);
            TabNav->setCurrentIndex(int(page));
        }
    });
    browserSetupStep([&] {
        // Only a list shown as an outline gets expanders. They go into the Code column when there
        // is one; otherwise the outline column is left as it is.
        if (mlngShowTree != 1) return;
        GridModel* g = grdPage->grid();
        const int code = g->ColIndex(QStringLiteral("Code"));
        if (code >= 0) g->SetOutlineCol(code);
        g->SetOutlineBar(1);
    });
    browserSetupStep([&] { InitGridByType(grdPropPic->grid(), mlngSqlNo, true, 0); });
    browserSetupStep([&] { treeGroup->SetTreeIcons(true); });
    browserSetupStep([&] {
        InitToolBarByGridType(mlngGridType, tbrTop[0], tbrTop[1]);
        for (QToolBar* bar : {tbrTop[0], tbrTop[1], tbrTop[2], tbrTop[3], tbrGroup, tbrPropEx, tbrProp, tbrTab, tbrPage})
            InitToolBar(bar);
        // Comes after InitToolBar has run over the bars, so this choice is the one that stands.
        if (QAction* proj = Button(tbrTop[2], QStringLiteral("FindProjIO"))) proj->setVisible(mlngGridType == 6020);
    });
    browserSetupStep([&] {
        // Filling the box would fire its signals for half-loaded entries; with them blocked, the
        // field is handled once, by the step that follows.
        const QSignalBlocker block(cmbField);
        cmbField->clear();
        LoadComboListBySql(cmbField, gDbSys.get(),
                           QStringLiteral("Select * From GridDisp Where GridType=") + QString::number(mlngGridType) +
                               QStringLiteral("  And SQLFlag = 1    Order By OrderNo"),
                           QStringLiteral("Caption"), Name() + QStringLiteral("cmbField"), true);
        // The saved value is a position in the list, which may have become shorter since, so it is
        // used only while it is in range.
        const long saved = browserSetting(QStringLiteral("cmbField") + QString::number(mlngGridType), 0);
        if (saved >= 0 && saved < cmbField->count()) cmbField->setCurrentIndex(int(saved));
    });
    // Choosing the restored field sets up the bar for it, as a click would.
    browserSetupStep([&] { cmbField_Click(); });
    browserSetupStep([&] {
        // The query range starts with the last 365 days up to today.
        dtpStart->setDate(Today().addDays(-365));
        dtpEnd->setDate(Today());
    });
    browserSetupStep([&] { InitTabProp(0); });
    browserSetupStep([&] {
        if (mlngHideTreeGroup != 1) return;
        // The box fires only when its state changes, so the flag is also written directly.
        chkSqlUnion->setChecked(false);
        mlngSqlUnion = 0;
    });
    // Without navigation none of this runs, and Form_Load loads the list itself.
    if (mbShowNav) {
        browserSetupStep([&] { treeGroup->SetTag(mstrTableGroup); });
        browserSetupStep([&] {
            if (mlngHideTreeGroup == 1 || mstrTableGroup.isEmpty()) return;
            // Only the top level is read here, limited to the groups the user may see;
            // treeGroup_Expand reads on with the same condition.
            LoadIndex(treeGroup, mDbAdo, nullptr, 0, false, QString(),
                      GetGroupPermSql(mstrTableGroup, QStringLiteral("ID"), 0, 1));
            ExpandNode(treeGroup);
            // Only remembered here. restoreGroup looks the node up and falls back when the group
            // no longer exists.
            mCurGroupIndex = browserSetting(Name() + QStringLiteral("CurGroupIndex") + QString::number(mlngGridType), mlngFirstGroup);
        });
        // Runs also when the group tree was not loaded; no node is found then, and mlngLoadAll
        // decides whether anything is listed.
        browserSetupStep([&] { restoreGroup(); });
        browserSetupStep([&] { LoadNavigate(); });
    }
    browserSetupStep([&] {
        // Set-up ends on the first page, with signals blocked so that TabNav_Switch is not called.
        const QSignalBlocker block(TabNav);
        TabNav->setCurrentIndex(0);
    });
    browserSetupStep([&] {
        // Position names include the owner window, so the same list opened from two owners
        // remembers two places.
        const QString sub = QString::number(mlngGridType) + (mfrmOwner ? mfrmOwner->objectName() : QString());
        LoadFormPosEx(host_, sub);
    });
    // Lets pending layout events take effect before the next step reads the sizes of elcRight.
    browserSetupStep([&] { QCoreApplication::processEvents(); });
    browserSetupStep([&] {
        // The property area's height is handed to the list: sizes of 30, 400 and 200 become 30,
        // 600 and 0. elcMain_Layout opens the area again when mbShowProp is set.
        if (mdi) SetTopRowCollapsed(mlngShowToolBar != 1);
        else elcRight->setSizes({elcRight->sizes().value(0), elcRight->sizes().value(1) + elcRight->sizes().value(2), 0});
        if (mlngHideToolBar == 1) SetTopRowCollapsed(true);
    });
    // After the toolbar set-up, so that the window's mode has the last word on which buttons show.
    browserSetupStep([&] { applyModeButtons(); });
    browserSetupStep([&] {
        if (mfrmOwner && mlngGridType == 5114)
            grdPage->setToolTip(QStringLiteral("双击资产记录，自动添加到附属资产列表中"));
    });
    browserSetupStep([&] {
        // Must run before LoadDftRptList, which hides the print button for most grid types and
        // would take the field box with it.
        QAction* print = Button(tbrTop[0], QStringLiteral("PrintPreview"));
        cmbField->setVisible(print && print->isVisible());
    });
    browserSetupStep([&] { LoadDftRptList(); });
}

// The root stands for "no group restriction". It is a top-level node that has the key 0K or is the
// only one; with several top-level nodes and no such key, none counts as root.
bool IsRootGroupNode(TreeView* tree, QTreeWidgetItem* node) {
    if (!tree || !node || node->parent()) return false;
    if (TreeView::Key(node) == QLatin1String("0K")) return true;
    return tree->topLevelItemCount() == 1;
}

// The group chosen last time: a subgroup is handled as if clicked; the root lists only when told to.
void Browser::restoreGroup() {
    // Tree keys are the group ID followed by K, so group 12 is looked up as 12K.
    TreeNode* node = treeGroup->NodeByKey(QString::number(mCurGroupIndex) + QLatin1Char('K'));
    if (!node) {
        mCurGroupIndex = -1;
        if (mlngLoadAll == 1) LoadData(QString(), 0);
        return;
    }
    treeGroup->SetSelected(node);
    // treeGroup_NodeClick ignores a click on the group that is already current. Without this reset
    // the restored group would be selected but its list not loaded.
    mCurGroupIndex = -1;
    // When the root is not loaded here, the index stays -1, so a later click on it by the user
    // still loads the list.
    if (!IsRootGroupNode(treeGroup, node)) treeGroup_NodeClick(node);
    else if (mlngLoadAll == 1) LoadData(QString(), 0);
}

// The blocks run in order and a later one overrides an earlier one: state 2 shows Audit, batch
// mode hides it again, and the viewing state has the last word. Keys that are not on a bar are
// passed over.
void Browser::applyModeButtons() {
    auto set = [](QToolBar* bar, std::initializer_list<const char*> keys, bool shown) {
        for (const char* k : keys)
            if (QAction* a = Button(bar, QString::fromLatin1(k))) a->setVisible(shown);
    };
    if (mlngAuthState == 1) {
        set(tbrTop[1], {"Add", "AddLike", "Edit", "DelNull", "Delete", "Design", "Import", "Export", "impSep"}, false);
        set(tbrTop[1], {"Audit"}, true);
        set(tbrTop[0], {"ReCode", "SearchOrder", "PrintPreview"}, false);
        set(tbrPropEx, {"Import", "Export", "Design"}, false);
    }
    if (mlngAuthState == 2) set(tbrTop[1], {"Audit"}, true);
    // Batch approval works through ticks on whole pages, so the buttons for single records give
    // way to BatchSubmit.
    if (mlngAuthBatch == 1) {
        set(tbrTop[1], {"Audit", "First", "Pre", "Next", "Last"}, false);
        set(tbrTop[0], {"BatchSubmit"}, true);
    }
    if (mlngBrowState == 1) {
        set(tbrTop[1], {"Add", "AddLike", "Edit", "DelNull", "Audit", "Design", "Import", "impSep"}, false);
        set(tbrTop[1], {"Export"}, true);
        set(tbrTop[0], {"ReCode", "SearchOrder", "BatchSubmit"}, false);
        set(tbrTop[0], {"PrintPreview"}, true);
        // Showing an action does not show a hidden bar, so the bar is switched on too.
        tbrTop[0]->setVisible(true);
        set(tbrPropEx, {"Import", "Export", "Design"}, false);
    }
}

void Browser::LoadDftRptList() {
    browserSetupStep([&] {
        cmbFile->setEditText(mstrRptFileName);
        // The count tells whether the query added a file. If not, mstrRptFileName keeps the name
        // it was given.
        const int before = cmbFile->count();
        QString setting = Name() + QStringLiteral("cmbFile") + QString::number(mlngGridType);
        LoadComboListBySql(cmbFile, gDbSys.get(),
                           QStringLiteral("Select * From DBTblDftRpt Where ObjID= ") + QString::number(mlngGridType) +
                               QStringLiteral("  Order By OrderNo"),
                           QStringLiteral("FileName"), setting, true);
        if (cmbFile->count() > before) mstrRptFileName = cmbFile->currentText();
        QAction* print = Button(tbrTop[0], QStringLiteral("PrintPreview"));
        // Only this grid type keeps the print button, under another caption; elsewhere the button
        // and the file box are both hidden.
        if (mlngGridType == 4247) {
            if (print) print->setText(QStringLiteral("导出Excel"));
        } else {
            if (print) print->setVisible(false);
            if (QAction* file = Button(tbrTop[0], QStringLiteral("cmbFileItem"))) file->setVisible(false);
            cmbFile->hide();
        }
    });
}

// Lets the user pick a layout and stores it as GridType of the groups. Scope 0 changes the current
// group only; any other scope changes the groups in mstrNodeIndexs, or the whole group table when
// that is empty.
void Browser::GroupdSetGridType(long scope) {
    // Both permissions are needed; lacking either one ends the call before the designer opens.
    if (IsOperDenied(MsgIDUserSet, 1) || IsOperDenied(MsgIDSysAdmin, 1)) {
        MsgBox(QStringLiteral("用户") + UserName + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！") +
                   QStringLiteral("\r\r") + RightsRoadText(),
               vbExclamation);
        return;
    }
    // Each step that fails is told and the next one runs.
    const auto step = [](clsDbAdo* db, const QString& sql, const QVariantList& binds) {
        if (!db) return;
        if (!db->ExecSQLParams(sql, binds)) MsgBox(db->ErrText(), vbExclamation);
    };
    QTreeWidgetItem* node = treeGroup->SelectedItem();
    const QString groupName = node ? node->text(0) : QString();
    // The table name is joined into the statements, so it is checked once. With an invalid name
    // the designer still opens, but the result is refused with a message.
    const bool tableOk = IsPlainIdent(mstrTableGroup);
    const long current = tableOk ? long(GetGridTypeByID(mstrTableGroup, mCurGroupIndex).toLongLong()) : 0;
    dlgDBStyle designer(MainWindow());
    designer.InitEx(mlngGridType, mlngSoftID, QStringLiteral("DBTblDftRpt"));
    designer.SetGroupType(mlngDBTblGridType, current, groupName);
    // Any answer but 1 leaves the groups unchanged.
    if (designer.ShowModal(MainWindow()) != 1) return;
    const long layout = designer.GetSelObj();
    if (!tableOk) {
        MsgBox(QStringLiteral("分组表[") + mstrTableGroup + QStringLiteral("]无效，未保存！"), vbExclamation);
        return;
    }
    const QString update = QStringLiteral("Update ") + mstrTableGroup + QStringLiteral(" Set GridType=?");
    if (scope == 0) {
        step(gDbData.get(), update + QStringLiteral(" Where ID=?"), {qlonglong(layout), qlonglong(mCurGroupIndex)});
    } else if (!mstrNodeIndexs.isEmpty()) {
        // The list is the tree's own group IDs; anything else in it stores nothing.
        static const QRegularExpression ids(QStringLiteral("^\\s*-?\\d+(\\s*,\\s*-?\\d+)*\\s*$"));
        // "3, 7,12" passes, while "3,,7" or an empty entry at the end does not, and then nothing
        // is updated.
        if (ids.match(mstrNodeIndexs).hasMatch())
            step(gDbData.get(), update + QStringLiteral(" Where ID In (") + mstrNodeIndexs + u')', {qlonglong(layout)});
    } else {
        // treeGroup_NodeClick empties the list for the root, so this statement has no Where and
        // sets the layout for every row of the group table.
        step(gDbData.get(), update, {qlonglong(layout)});
    }
}

// ---- layout ----

bool Browser::TopRowCollapsed() const { return elcTop->isHidden(); }
void Browser::SetTopRowCollapsed(bool collapsed) { elcTop->setVisible(!collapsed); }
// A missing pane also reads as 0, so it counts as collapsed.
bool Browser::PropAreaCollapsed() const { return elcRight->sizes().value(2) == 0; }

// Applies stored pane sizes and shows or hides the sum and paging rows. A step that fails leaves
// its part as it was, and the error is dropped at the end.
void Browser::elcMain_Layout() {
    bool failed = false;
    browserQuietStep(failed, [&] {
        SplitterPanel right(elcRight);
        if (mbShowProp) {
            // A property area left collapsed by set-up opens at its design height when nothing was saved.
            if (PropAreaCollapsed()) right.SetPanelSize(4, 2, 3000);
            RegLoadSaveElasticPos(rowName("elcRight"), right, 4, 2, mlngElcState);
        } else {
            right.SetPanelSize(4, 2, 1);
        }
    });
    browserQuietStep(failed, [&] {
        SplitterPanel main(elcMain);
        long state = 1;
        // Stored under the name Form_Unload uses; a window without navigation shrinks the pane to
        // 1 and reads nothing back.
        if (mbShowNav) RegLoadSaveElasticPos(rowName("elcMain"), main, 5, 0, state);
        else main.SetPanelSize(5, 0, 1);
    });
    browserQuietStep(failed, [&] { grdSum->setVisible(mlngShowSum != 0); });
    browserQuietStep(failed, [&] {
        // An outline loads its levels as they open and has no pages to turn.
        pagingRow->setVisible(mlngShowTree != 1);
        tbrPage->setVisible(mlngShowTree != 1);
    });
    browserQuietStep(failed, [&] { grdPropSum->setVisible(mlngShowPropSum != 0); });
    if (failed) Err::Clear();
}

// Divides the left pane between the groups and the navigation tree, and takes the groups away
// where authorisation is needed or the group tree is switched off.
void Browser::elcLeft_Layout() {
    bool failed = false;
    // Shrinks the toolbar and tree panes and hides their controls, which leaves the room to the
    // navigation tree.
    auto hideGroups = [&] {
        SplitterPanel left(elcLeft);
        left.SetPanelSize(4, 0, 1);
        left.SetPanelSize(4, 1, 1);
        treeGroup->hide();
        chkSqlUnion->hide();
        tbrGroup->hide();
    };
    browserQuietStep(failed, [&] {
        if (mlngNeedAuth == 1) {
            hideGroups();
        } else {
            SplitterPanel left(elcLeft);
            long state = 1;
            // The authorisation values are part of the name, so each mode keeps its own height:
            // mlngNeedAuth 0 and mlngAuthState 1 end it in 0N1S.
            RegLoadSaveElasticPos(rowName("elcLeft") + QString::number(mlngNeedAuth) + QLatin1Char('N') +
                                      QString::number(mlngAuthState) + QLatin1Char('S'),
                                  left, 4, 1, state);
        }
    });
    browserQuietStep(failed, [&] {
        // Runs second, so it overrides a height restored by the step before.
        if (mlngHideTreeGroup == 1) hideGroups();
    });
    if (failed) Err::Clear();
}

void Browser::TabNav_Switch(int newTab) {
    // Leads back to the first page whenever another is chosen. The signal is blocked so that the
    // handler does not call itself.
    if (newTab == 0) return;
    const QSignalBlocker block(TabNav);
    TabNav->setCurrentIndex(0);
}

// ---- unload ----

void Browser::Form_Unload() {
    // Only the first call saves; a second one during closing would store values from a window
    // already being taken down.
    if (unloaded_) return;
    unloaded_ = true;
    // A closed window's list shows no bar, whether or not its reading goes on.
    endListBar();
    listBar_ = ListBar::Left;
    // Each value is saved in its own step, so one failure does not keep the others from being
    // stored.
    bool failed = false;
    const QString gt = QString::number(mlngGridType);
    browserQuietStep(failed, [&] { SaveGridColWidth(grdPage->grid(), mlngGridType); });
    browserQuietStep(failed, [&] {
        SaveFormPosEx(host_, gt + (mfrmOwner ? mfrmOwner->objectName() : QString()));
    });
    browserQuietStep(failed, [&] {
        // A hidden pane was shrunk to 1 by elcMain_Layout; saving that would lose the width the
        // user chose in a window that shows it.
        if (!mbShowNav) return;
        SplitterPanel main(elcMain);
        RegSaveElasticPos(rowName("elcMain"), main, 5, 0, 1);
    });
    browserQuietStep(failed, [&] {
        if (!mbShowProp) return;
        SplitterPanel right(elcRight);
        RegSaveElasticPos(rowName("elcRight"), right, 4, 2, mlngElcState);
    });
    // Saved under the names the property tabs read them back by, so the tabs a user leaves come back.
    browserQuietStep(failed, [&] {
        SaveRegSetting(QStringLiteral("CurTabPropEx") + QString::number(mlngSoftID), TabPropEx->currentIndex());
        if (mlngHasTabPropM > 0)
            SaveRegSetting(QStringLiteral("CurTabPropM") + QString::number(mlngSoftID), TabPropM->currentIndex());
    });
    browserQuietStep(failed, [&] { SaveRegSetting(QStringLiteral("cmbField") + gt, cmbField->currentIndex()); });
    browserQuietStep(failed, [&] { SaveRegSetting(Name() + QStringLiteral("CurGroupIndex") + gt, qlonglong(mCurGroupIndex)); });
    browserQuietStep(failed, [&] {
        // With authorisation the group panes were shrunk by elcLeft_Layout, so their height is not
        // worth keeping.
        if (mlngNeedAuth >= 1) return;
        SplitterPanel left(elcLeft);
        RegSaveElasticPos(rowName("elcLeft") + QString::number(mlngNeedAuth) + QLatin1Char('N') +
                              QString::number(mlngAuthState) + QLatin1Char('S'),
                          left, 4, 1, 1);
    });
    browserQuietStep(failed, [&] { SaveRegSetting(Name() + QStringLiteral("chkShowSum"), chkShowSum->isChecked() ? 1 : 0); });
    browserQuietStep(failed, [&] { SaveRegSetting(Name() + QStringLiteral("chkShowPropSum"), chkShowPropSum->isChecked() ? 1 : 0); });
    browserQuietStep(failed, [&] {
        SaveRegSetting(Name() + QString::number(mlngSoftID) + QStringLiteral("chkShowSelGroup"), chkShowSelGroup->isChecked() ? 1 : 0);
    });
    browserQuietStep(failed, [&] { SaveRegSetting(Name() + QStringLiteral("chkSqlUnion"), chkSqlUnion->isChecked() ? 1 : 0); });
    browserQuietStep(failed, [&] { SaveRegSetting(QStringLiteral("TabNav") + gt, TabNav->currentIndex()); });
    browserQuietStep(failed, [&] { SaveRegSetting(Name() + QStringLiteral("chkSelType"), chkSelType->isChecked() ? 1 : 0); });
    browserQuietStep(failed, [&] {
        // Stored as typed, only rounded; LoadData applies the lower limit when it uses the value.
        SaveRegSetting(Name() + QStringLiteral("PageSize"), qlonglong(Round(Val(txtPageSize->text()))));
    });
    browserQuietStep(failed, [&] { SaveRegSetting(Name() + QStringLiteral("cmbFile") + gt, cmbFile->currentIndex()); });
    // One log entry covers the run, however many steps failed.
    if (failed) WriteErrLog(WhoOf(this), QStringLiteral("Form_Unload"), QString(), QString());
}

// ---- the list ----

namespace {

// The columns of the list's table that its grid shows, ID first, when each is a plain name; none (read
// every column) otherwise or when the table cannot be read.
QStringList listColumnsToRead(const BrowserConfig& cfg, clsDbAdo& db, const GridModel* g) {
    // The view is read when one is named and the list has no alias; otherwise the columns are
    // looked up in the table itself.
    const QString table = ListAlias(cfg).isEmpty() && !cfg.mstrViewName.isEmpty() ? cfg.mstrViewName : cfg.mstrTableName;
    if (table.isEmpty()) return {};
    const QStringList columns = GridTableColumns(db, table, g);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // One unusual name is enough to give up the short column list, because the names go into the
    // statement unquoted.
    for (const QString& c : columns)
        if (!plain.match(c).hasMatch()) return {};
    return columns;
}

} // namespace

// Tells whether the grid now shows a column that the loaded rows were not read with, for example
// after the user switched one on.
bool Browser::listLacksShownColumn() const {
    // No keys means that every column was read, so nothing can be missing.
    if (listReadKeys_.isEmpty() || !mAdoRsPage) return false;
    const GridModel* g = grdPage->grid();
    for (int c = g->FixedCols(); c < g->Cols(); ++c) {
        const QString key = g->ColKey(c);
        // The keys were stored in lower case, so the comparison is too. A field that is in the
        // recordset under this name counts as present even if it was not among the keys.
        if (!key.isEmpty() && !listReadKeys_.contains(key.toLower()) && mAdoRsPage->FieldIndex(key) < 0) return true;
    }
    return false;
}

// Repeats the last load with its condition and limit when a shown column is missing.
void Browser::rereadForShownColumns() {
    if (!listLacksShownColumn()) return;
    const long at = mlngPageNo;
    LoadData(lastCondition_, lastTop_);
    // LoadData starts again at page 1, so the old number is put back within the new range: page 7
    // of a list that now has 5 becomes 5, and an empty list gives 1. Only the number is set; the
    // grid holds the first page.
    mlngPageNo = std::max(1L, std::min(at, mlngPageCount));
}

// Loads the list for a condition and an optional row limit. It returns false when there is no
// connection or the statement fails, and the rows shown before then stay. An outline is filled by
// level, any other list by page.
bool Browser::LoadData(const QString& strCondition, const QVariant& top) {
    endListBar();
    // Kept for rereadForShownColumns, which runs the same query with more columns.
    lastCondition_ = strCondition;
    lastTop_ = top;
    const long topCount = top.isNull() ? 0 : long(Val(top));
    GridModel* g = grdPage->grid();
    frmMain* main = MainForm();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (main) main->SetProgressOn(QStringLiteral("正在加载数据"));
    const bool redraw = g->Redraw();
    // The destructor undoes cursor, progress display and redraw state on every way out, including
    // the early returns and exceptions. Override cursors are stacked, so each one set must be
    // removed exactly once.
    struct Restore {
        GridModel* g;
        bool redraw;
        frmMain* main;
        ~Restore() {
            g->SetRedraw(redraw);
            if (main) main->SetProgressOff();
            QApplication::restoreOverrideCursor();
        }
    } restore{g, redraw, main};

    // Emptied once the new rows are there: a query that fails (a server out of reach) leaves the list
    // and its pager as they were.
    const auto clearList = [&] {
        // The property area belongs to the current row, so it is emptied together with the list,
        // and -1 marks that no record is current.
        grdProp->grid()->SetRows(grdProp->grid()->FixedRows());
        grdPropPic->grid()->SetRows(grdPropPic->grid()->FixedRows());
        lstProp->clear();
        mlngCurID = -1;
        g->SetRows(g->FixedRows());
    };
    g->SetRedraw(false);

    // Uses the connection taken by Form_Load and falls back on the global one if there is none.
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    if (!db) return false;
    // The outline reads its own levels; a list of pages reads only what its grid shows.
    const QStringList columns = mlngShowTree == 1 ? QStringList() : listColumnsToRead(*this, *db, g);
    QString sql;
    try {
        sql = ComposeListSql(*this, strCondition, topCount, mstrNodeIndexs, columns);
    } catch (...) {
        // Nothing has been cleared yet, so a condition that cannot be composed leaves the old list
        // on screen.
        Err::Clear();
        return false;
    }
    if (mlngShowTree == 1) {
        clearList();
        lastSql_ = sql;
        // The outline loads its levels as they open; there are no pages to count.
        LoadGridIndexEx(g, db, sql, QStringLiteral("Select * From ") + mstrTableName, QStringLiteral("ParentID"),
                        QStringLiteral("ID"), false);
        // Without a recordset listLacksShownColumn answers false, so an outline is not read again
        // for its columns.
        mAdoRsPage.reset();
        lblPageInfo->setText(QStringLiteral("当前页"));
        showFirstRow();
        return true;
    }
    mlngPageSize = long(Round(Val(txtPageSize->text())));
    // An empty or small entry still gives usable pages: 0 or 5 becomes 10.
    if (mlngPageSize < 10) mlngPageSize = 10;
    // The first page shows at once; the rest of a long list is read while the window is idle.
    RecordsetPtr rs = OpenRsFirst(*db, sql, mlngPageSize + 1);
    // Stays empty when every column is read, which is how listLacksShownColumn recognises that
    // case.
    QSet<QString> readKeys;
    if (!columns.isEmpty()) {
        if (rs) {
            for (int c = g->FixedCols(); c < g->Cols(); ++c) readKeys.insert(g->ColKey(c).toLower());
        } else {
            // A column name the engine will not take unquoted: every column, as before.
            sql = ComposeListSql(*this, strCondition, topCount, mstrNodeIndexs);
            rs = OpenRsFirst(*db, sql, mlngPageSize + 1);
        }
    }
    if (!rs) {
        // Reached before clearList, so the list, its recordset and lastSql_ still belong together
        // after a failed query.
        WriteErrLog(WhoOf(this), QStringLiteral("LoadData"), sql, db->ErrText());
        return false;
    }
    clearList();
    lastSql_ = sql;
    mAdoRsPage = rs;
    listReadKeys_ = readKeys;
    // -1 means that no total has been counted; it is replaced below only when rows are still to
    // come.
    listTotal_ = -1;
    if (RsFetching(*rs)) {
        // The recordset does not yet know its full size, so the server counts the rows of the same
        // statement.
        RecordsetPtr count = db->OpenRs(QStringLiteral("Select Count(*) From (") + sql + QStringLiteral(") As ListRows"));
        if (count && count->RecordCount() > 0) {
            listTotal_ = long(Val(count->Fields(0)));
            if (!fetchTimer_) {
                // Made once and reused. With an interval of 0 it fires when the event loop has
                // nothing else waiting, and as a single shot it runs one step per start.
                fetchTimer_ = new QTimer(this);
                fetchTimer_->setSingleShot(true);
                fetchTimer_->setInterval(0);
                connect(fetchTimer_, &QTimer::timeout, this, &Browser::fetchStep);
            }
            fetchClock_.start();
            fetchTimer_->start();
        } else {
            // Without a total the pager would have nothing to count with, so the fetch goes on
            // here and not in the background.
            RsFetchMore(*rs, -1);
        }
    }
    mlngPageNo = 1;
    // The page size must be set before the grid asks for page 1 of the recordset.
    rs->SetPageSize(mlngPageSize);
    LoadGridByRsSum(g, rs.get(), false, false, true, 0, 1, mlngPageSize);
    try {
        // A label that cannot be shown is no reason to lose rows already loaded.
        showPageLabel();
    } catch (...) {
        Err::Clear();
    }
    // Works from the rows in the grid, so it has to follow the load.
    if (mlngShowSum == 1) GridSumToFooter(g, grdSum->grid());
    showFirstRow();
    grdPage->FitColumns();
    pageLoaded();
    // Gives the sum grid's first column the width of the list's, once FitColumns has settled it.
    if (g->Cols() > 0 && grdSum->grid()->Cols() > 0) grdSum->grid()->SetColWidth(0, g->ColWidth(0));
    return true;
}

// The first row of a loaded list is current. Filling the grid may already have put the cursor there
// without a row change, so the property area is brought to that row's record here.
void Browser::showFirstRow(bool paneLater) {
    GridModel* g = grdPage->grid();
    if (!g->HasDataRows()) {
        // An empty list has no record: the property area follows, not the last list's row.
        mlngCurID = 0;
        long none = 0;
        LoadProp(mcurPropPage, none, false);
        return;
    }
    const int first = g->FixedRows();
    // The flag holds only while the cursor is moved here; the former value returns on leaving,
    // also after an exception.
    const QScopedValueRollback later(paneLater_, paneLater);
    if (g->Row() == first) showCurrentRow();
    else g->SetRow(first);
    g->ShowCell(first, 0);
}

// Loads a postponed property area at once, for callers that need it to match the current row.
// Without a pending load it does nothing.
void Browser::SettlePane() {
    if (!panePending_) return;
    // Cleared and the timer stopped before loading, so the same record is not loaded a second
    // time.
    panePending_ = false;
    if (paneTimer_) paneTimer_->stop();
    if (mlngCurID > 0) LoadProp(mcurPropPage, mlngCurID, true);
}

// A saved record's row is selected before the window writes its cells, and an edited one stays current:
// either way the property area is brought to what the row now holds.
void Browser::showCurrentRow() {
    GridModel* g = grdPage->grid();
    // The old row is passed as -1, so the handler sees a change although the cursor has not moved.
    // Heading rows and an empty grid are left out by the range test.
    if (g->Row() >= g->FixedRows() && g->Row() < g->Rows()) grdPage_AfterRowColChange(-1, g->Col(), g->Row(), g->Col());
}

// Each loaded page of a batch-approval list gets its tick-all row and cleared ticks.
void Browser::pageLoaded() {
    GridSetColor(grdPage->grid(), mlngGridType);
    prepareAuthPage();
}

void Browser::prepareAuthPage() {
    // Does nothing outside batch approval, so pageLoaded can call it for any list.
    if (mlngAuthBatch == 1) GridInitAuthCols(mlngAuthState, grdPage->grid(), mlngGridType, mstrTableName, mstrNavNode);
}

// ---- the group tree ----

void Browser::treeGroup_Expand(QTreeWidgetItem* node) {
    try {
        // Reads the children of a node when it is opened, with the permission condition used for
        // the top level. A failure is dropped and the tree stays as it is.
        LoadIndex(treeGroup, mDbAdo, node, 0, false, QString(), GetGroupPermSql(mstrTableGroup, QStringLiteral("ID"), 0, 1));
    } catch (...) {
        Err::Clear();
    }
}

// Makes the clicked group current and lists its records along with those of the groups below it.
void Browser::treeGroup_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    try {
        const long id = GetNodeKeyID(TreeView::Key(node));
        // A second click on the current group does not reload; restoreGroup sets the index to -1
        // to get past this.
        if (id == mCurGroupIndex) return;
        mCurGroupIndex = id;
        mstrNodeIndexs = GetNodeChildIndexS(node);
        // The root takes in everything, so the ID list is emptied and the query gets no group
        // restriction.
        if (IsRootGroupNode(treeGroup, node)) mstrNodeIndexs.clear();
        UpdateDisp(id);
        LoadData(QString(), 0);
    } catch (...) {
        Err::Clear();
    }
}

// ---- entries of the parts built later, and the daily jobs ----

void Browser::ProcAutoCalc() {
    // The job rewrites the listed records (and keeps its date in the account set): opening the list runs
    // it only for a user who may edit them, and says nothing to one who may not.
    if (IsOperDenied(mlngMsgID == 0 ? 1133 : mlngMsgID, 3)) return;
    ::ProcAutoCalc(mstrTableName, false);
}
