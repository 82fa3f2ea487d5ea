// The browser's property area: the master and property strips built from TabPropM / TabPropInfo, the
// page of the current tab filled for the current row, and what the user does on those pages.
#include "browser/Browser.h"
#include "browser/BrowserProps.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "designers/dlgDBStyle.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "grid/mdlGridEx.h"
#include "grid/mdlJxc_Text.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/Shell.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc.h"
#include "records/mdlDraw.h"
#include "services/mdlJxc.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "io/mdlIO.h"
#include "platform/ui/NotBuilt.h"
#include "util/Err.h"
#include "util/vb.h"
#include "services/mdlJxc.h"

// ---- statements ----

QString PropGridSql(const clsProp& prop, long objId, const QString& code, const QString& name, long mainGridType) {
    // A tab with an OrderType reads order rows, matched by the record's ID or, for some types, by
    // its code as well; the rest read by ObjID alone. With OrderType 0, table T, no view and no
    // field list, objId 12 gives "Select * From T Where ObjID=12 " followed by the sort order.
    const QString id = QString::number(objId);
    const QString t = prop.TableName;
    QString sql;
    if (prop.OrderType != 0) {
        // Code and name are free text from the record, so they enter the statement through
        // SqlQuote; the ID goes in as a number.
        const QString qc = SqlQuote(code), qn = SqlQuote(name);
        switch (prop.OrderType) {
        case 3:
            // And binds tighter than Or, so the outer parentheses are needed: without them the
            // OrderType condition would apply to the code and name match alone, and rows found by
            // ObjID would come back with any order type.
            sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where (ObjID=") + id + QStringLiteral(" Or (CustomerCode=") +
                  qc + QStringLiteral(") And Customer=") + qn + QStringLiteral(") And ( OrderType=3 ) ");
            break;
        case 5:
        case 31:
            // Types 5 and 31 compare the name with the Vender column instead of Customer, and each
            // filters on its own number.
            sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where (ObjID=") + id + QStringLiteral(" Or (CustomerCode=") +
                  qc + QStringLiteral(") And Vender=") + qn + QStringLiteral(") And ( OrderType=") +
                  QString::number(prop.OrderType) + QStringLiteral(" ) ");
            break;
        case 48:
            // A type 48 tab also collects the rows of types 41 and 44.
            sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where (ObjID=") + id + QStringLiteral(" Or (CustomerCode=") +
                  qc + QStringLiteral(") And Customer=") + qn +
                  QStringLiteral(") And ( OrderType=48  Or OrderType=41  Or OrderType=44 ) ");
            break;
        case 51:
        case 3651:
            // Type 3651 has no rows under its own number here: it reads those stored as 51, and
            // PropChildSql makes the same swap for the detail lines. The match is by OldCode, and
            // the name plays no part.
            sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where (ObjID=") + id + QStringLiteral(" Or  OldCode=") + qc +
                  QStringLiteral(") And ( OrderType=51) ");
            break;
        default:
            // Any other order type is found by ObjID only; code and name are ignored.
            sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where ObjID=") + id + QStringLiteral(" And OrderType=") +
                  QString::number(prop.OrderType);
        }
        // A customer's settlements are its hotel bills, found by its code alone.
        if (t == QLatin1String("Hotel_SFB"))
            sql = QStringLiteral("Select * From Hotel_SFB Where CustomerCode=") + qc;
    } else {
        // A view, when the tab names one, replaces the table as the source. LoadProp fills
        // SqlFieldList before it calls here, so the "*" serves callers that leave it empty.
        const QString source = prop.ViewName.isEmpty() ? t : prop.ViewName;
        const QString fields = prop.SqlFieldList.isEmpty() ? QStringLiteral("*") : prop.SqlFieldList;
        sql = QStringLiteral("Select ") + fields + QStringLiteral(" From ") + source + QStringLiteral(" Where ObjID=") + id +
              QLatin1Char(' ');
    }
    // This can be appended as a further condition because each statement built above already has
    // its Where. Rows of this table are narrowed to the layout number of the main list.
    if (t.toUpper() == QLatin1String("OA_AUTHSTEP")) sql += QStringLiteral(" And DBID=") + QString::number(mainGridType);
    return sql + GetGridOrderBy(prop.GridType, true);
}

// Gives the statement for the second grid, built from one row of the first. An empty result means
// there is nothing to load, and grdProp_AfterRowColChange then leaves the second grid as it is.
QString PropChildSql(const clsProp& prop, const GridModel* grid, int row) {
    if (!grid || row < 0 || row >= grid->Rows()) return QString();
    // A column the layout lacks reads as empty text instead of failing, so a missing ID ends up as
    // PID=0 below.
    auto cell = [&](const char* key) {
        const int col = grid->ColIndex(QString::fromLatin1(key));
        return col < 0 ? QString() : grid->TextMatrix(row, col);
    };
    // Order rows keep their lines in a detail table that depends on the order type, joined by
    // BillCode to the row's Code. Type 3651 looks up the table of 51, as its rows do in
    // PropGridSql.
    if (prop.OrderType != 0 && (prop.TabData == 7 || prop.TabData == 8)) {
        const QString lines = GetDetailTableName(prop.OrderType == 3651 ? 51 : prop.OrderType);
        if (lines.isEmpty()) return QString();
        return QStringLiteral("Select * From ") + lines + QStringLiteral(" Where BillCode=") + SqlQuote(cell("Code")) +
               QLatin1Char(' ');
    }
    // A plain tab with a child layout joins by number: the row's ID cell passes through Val, so a
    // cell showing "15" gives PID=15 and text without a number gives PID=0.
    if (prop.OrderType == 0 && prop.GridChild != 0)
        return QStringLiteral("Select * From ") + prop.ChildTableName + QStringLiteral(" Where PID=") +
               QString::number(qlonglong(Val(cell("ID")))) + QLatin1Char(' ');
    // Reached by order tabs whose TabData is neither 7 nor 8, and by plain tabs without a child
    // layout.
    return QString();
}

// The file list for mode 2 additionally reads FileDate and NoteF; the other modes do without them.
// The sort order comes from the tab's own layout, or from fileGridType when the tab has none.
QString PropPicSql(const clsProp& prop, long objId, long imgBrowMode, long fileGridType) {
    const QString columns = imgBrowMode == 2
                                ? QStringLiteral("ID , ObjID, OrderNo, FileName, FilePath,FileDate, FileExt, FileLength, Cont,NoteF, EmpMan, Remark")
                                : QStringLiteral("ID , ObjID, OrderNo, FileName, FilePath, FileExt, FileLength, Cont,  EmpMan, Remark");
    return QStringLiteral("Select ") + columns + QStringLiteral(" From ") + prop.TableName + QStringLiteral(" Where ObjID=") +
           QString::number(objId) + QLatin1Char(' ') + GetGridOrderBy(prop.GridType != 0 ? prop.GridType : fileGridType, true);
}

// ---- controls ----

namespace {

// Describes one toolbar button. The key becomes the action's object name, which is what propShow
// and the click handlers look for, so changing a key means changing them too.
struct PropButton {
    const char* key;
    const char* caption;
    const char* tip;
    bool shown;
};

QToolBar* propBar(QWidget* parent, const char* name, std::initializer_list<PropButton> buttons) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    // Buttons appear in the order of the list. A button that starts hidden is still created, so
    // that propShow can find it later.
    for (const PropButton& b : buttons) {
        QAction* a = bar->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        // Without a tip of its own the action falls back on its caption, which is Qt's default.
        if (*b.tip) a->setToolTip(QString::fromUtf8(b.tip));
        a->setVisible(b.shown);
    }
    return bar;
}

// Runs a handler when a control loses the focus (a text box's Validate).
class PropFocusOut : public QObject {
public:
    // Creating the filter does not attach it: the caller must also install it on the control. The
    // parent owns it, so with the watched control as parent both end together.
    PropFocusOut(QObject* parent, std::function<void()> onLeave) : QObject(parent), onLeave_(std::move(onLeave)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The handler runs before the control itself sees the event, and the event is then passed
        // on, so the control still does its own focus handling.
        if (event->type() == QEvent::FocusOut) onLeave_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onLeave_;
};

// A strip's caption list: one tab per caption (a "|" inside a caption makes two). The strip stays on its
// tab when it still has it, and nothing is reported: the builders select tabs themselves.
void propSetCaptions(QTabBar* bar, const QStringList& captions, int* shown) {
    // Removing and adding tabs changes the current index several times; unblocked, each change
    // would run a switch handler and load pages for a half-built strip.
    const QSignalBlocker block(bar);
    // Must be read before the tabs are removed, since an emptied strip reports -1.
    const int before = bar->currentIndex();
    while (bar->count() > 0) bar->removeTab(bar->count() - 1);
    // The first tab added to an empty strip becomes current, so an old place that no longer fits
    // ends on tab 0. With tab 3 current before, five captions keep tab 3 and two captions give tab
    // 0. The caller's record of the shown tab is updated as well, because the blocked signal
    // cannot do it.
    for (const QString& c : captions) bar->addTab(c);
    if (before >= 0 && before < bar->count()) bar->setCurrentIndex(before);
    *shown = bar->currentIndex();
}

// The captions of the rows read, joined as the strip's caption list is.
QStringList propCaptions(const QList<clsProp>& tabs) {
    // Every caption gets a leading "|" and the first is cut off again: captions A and B give
    // "|A|B", then "A|B", then two entries.
    QString list;
    for (const clsProp& p : tabs) list += QLatin1Char('|') + p.TabCaption;
    // The empty case needs its own answer, because splitting an empty string yields one empty
    // entry and would put a blank tab on the strip.
    return tabs.isEmpty() ? QStringList() : list.mid(1).split(QLatin1Char('|'));
}

// A tab hidden on a strip already shown leaves its place empty until the strip lays its tabs out again:
// setting a caption anew does that.
void propRelayout(QTabBar* bar) {
    if (bar->count() > 0) bar->setTabText(0, bar->tabText(0));
}

// Selects a tab through the strip, so that its switch handler runs when the tab changes.
void propSelect(QTabBar* bar, int index) {
    // An index outside the strip, -1 included, is raised as an error and ends up in the trap of
    // the method building the strip, leaving the current tab alone.
    if (index < 0 || index >= bar->count()) Err::Raise(380, QStringLiteral("Invalid property value"));
    // QTabBar sends no signal when the index is already current, which is why the builders handle
    // that case themselves.
    bar->setCurrentIndex(index);
}

// Rounds instead of cutting off, so 2.6 becomes 3.
long propNumber(const QVariant& v) { return long(Round(Val(v))); }

// A key the bar does not have is ignored.
void propShow(QToolBar* bar, const char* key, bool shown) {
    if (QAction* a = Browser::Button(bar, QString::fromLatin1(key))) a->setVisible(shown);
}

} // namespace

// Builds the strips, the tool row and the page stack, and connects the signals last, so that
// filling the widgets runs no handler. The main list grdPage and its totals grid grdSum must exist
// already, because their signals are connected here too.
void Browser::buildPropArea(QWidget* area) {
    auto* pe = new QVBoxLayout(area);
    pe->setContentsMargins(0, 0, 0, 0);
    pe->setSpacing(0);

    auto* stripRow = new QHBoxLayout;
    elcPropM = new QWidget(area);
    elcPropM->setObjectName(QStringLiteral("elcPropM"));
    auto* strips = new QVBoxLayout(elcPropM);
    strips->setContentsMargins(0, 0, 0, 0);
    strips->setSpacing(0);
    TabPropM = new QTabBar(elcPropM);
    TabPropM->setObjectName(QStringLiteral("TabPropM"));
    // Stays hidden until InitTabProp finds master tabs for this window.
    TabPropM->hide();
    TabPropEx = new QTabBar(elcPropM);
    TabPropEx->setObjectName(QStringLiteral("TabPropEx"));
    TabPropEx->setExpanding(false);
    TabPropM->setExpanding(false);
    strips->addWidget(TabPropM);
    strips->addWidget(TabPropEx);
    tbrTab = propBar(area, "tbrTab", {{"Set", "", "显示隐藏 属性页面 设置", true}});
    stripRow->addWidget(elcPropM, 1);
    stripRow->addWidget(tbrTab, 0, Qt::AlignTop);

    elcPropTools = new QWidget(area);
    elcPropTools->setObjectName(QStringLiteral("elcPropTools"));
    auto* tools = new QHBoxLayout(elcPropTools);
    tools->setContentsMargins(0, 0, 0, 0);
    // The visibility given here is only the starting state; LoadPropDisp shows and hides the
    // buttons again for each tab.
    tbrPropEx = propBar(elcPropTools, "tbrPropEx",
                        {{"Add", "增加", "增加记录", true},
                         {"Edit", "修改", "修改记录", true},
                         {"ReName", "更名", "", true},
                         {"Delete", "删除", "删除记录", true},
                         {"Find", "查看", "点击查看大图", true},
                         {"Import", "导入", "", true},
                         {"Export", "导出", "导出到Excel", true},
                         {"Design", "设计", "设计输入框形式", true}});
    if (QAction* find = Button(tbrPropEx, QStringLiteral("Find"))) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("tbrPropExFindMenu"));
        menu->addAction(QStringLiteral("网页模式浏览"))->setObjectName(QStringLiteral("FindHttp"));
        menu->addAction(QStringLiteral("表格式浏览"))->setObjectName(QStringLiteral("FindGrid"));
        find->setMenu(menu);
        // With this popup mode a click on the button still triggers it, and only the arrow beside
        // it opens the menu.
        if (auto* tb = qobject_cast<QToolButton*>(tbrPropEx->widgetForAction(find))) tb->setPopupMode(QToolButton::MenuButtonPopup);
        connect(menu, &QMenu::triggered, this, &Browser::tbrPropEx_ButtonMenuClick);
    }
    chkShowPropSum = new QCheckBox(QStringLiteral("显示汇总"), elcPropTools);
    chkShowPropSum->setObjectName(QStringLiteral("chkShowPropSum"));
    tools->addWidget(tbrPropEx, 1);
    tools->addWidget(chkShowPropSum);

    // One page per kind of tab, numbered by ControlType.
    TabProp = new QStackedWidget(area);
    // LoadPropDisp uses a tab's ControlType directly as the page index, so the order of the
    // emptyPage calls below fixes the numbering. Pages without content hold their number open;
    // removing or inserting one would shift every page after it.
    TabProp->setObjectName(QStringLiteral("TabProp"));
    // The page is created without a parent because the stack takes ownership when it is added.
    auto emptyPage = [&](const char* caption) {
        auto* page = new QWidget;
        page->setAccessibleName(QString::fromUtf8(caption));
        TabProp->addWidget(page);
        return page;
    };
    QWidget* panelPage = emptyPage("Frame 记录"); // 0: the property panel's input controls
    auto* panelLayout = new QVBoxLayout(panelPage);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* panelScroll = new QScrollArea(panelPage);
    panelScroll->setObjectName(QStringLiteral("scrPropPanel"));
    propPanel = new QWidget;
    propPanel->setObjectName(QStringLiteral("framePropPanel"));
    // The scroll area is not told to resize its widget, so the panel keeps the size it is given
    // and scrolls once it is larger than the page.
    panelScroll->setWidget(propPanel);
    panelLayout->addWidget(panelScroll);
    emptyPage("Frame记录");  // 1
    QWidget* photoPage = emptyPage("Frame记录"); // 2: the record's photo
    auto* pp = new QVBoxLayout(photoPage);
    pp->setContentsMargins(0, 0, 0, 0);
    tbrProp = propBar(photoPage, "tbrProp",
                      {{"AddSame", "", "添加图片", false}, {"Open", "打开", "选择图片文件", true}, {"Preview", "预览", "", true}});
    picPhoto = new QLabel(photoPage);
    picPhoto->setObjectName(QStringLiteral("picPhoto"));
    picPhoto->setScaledContents(true);
    pp->addWidget(tbrProp);
    pp->addWidget(picPhoto, 1);
    emptyPage("Frame记录"); // 3
    QWidget* detailPage = emptyPage("细节显示");
    auto* dp = new QHBoxLayout(detailPage);
    dp->setContentsMargins(0, 0, 0, 0);
    // Page 4. The two read-only boxes are filled together by FillDetailInfo; the second always
    // shows its scroll bar.
    txtDetail = new QTextEdit(detailPage);
    txtDetail->setObjectName(QStringLiteral("txtDetail"));
    txtDetail->setReadOnly(true);
    txtDetailEx = new QTextEdit(detailPage);
    txtDetailEx->setObjectName(QStringLiteral("txtDetailEx"));
    txtDetailEx->setReadOnly(true);
    txtDetailEx->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dp->addWidget(txtDetail);
    dp->addWidget(txtDetailEx);
    QWidget* gridPage = emptyPage("网格记录");
    auto* gp = new QVBoxLayout(gridPage);
    gp->setContentsMargins(0, 0, 0, 0);
    gp->setSpacing(0);
    // Page 5. The tab's rows stand on the left and the rows belonging to the current one on the
    // right; LoadPropDisp sets the split and gives the right side no width when the tab has no
    // child layout.
    elcGrid = new QSplitter(Qt::Horizontal, gridPage);
    elcGrid->setObjectName(QStringLiteral("elcGrid"));
    grdProp = new GridView(elcGrid);
    grdProp->setObjectName(QStringLiteral("grdProp"));
    grdPropEx = new GridView(elcGrid);
    grdPropEx->setObjectName(QStringLiteral("grdPropEx"));
    elcGrid->setChildrenCollapsible(true);
    grdPropSum = new GridView(gridPage);
    grdPropSum->setObjectName(QStringLiteral("grdPropSum"));
    // 550 twips are about 37 pixels at 96 dpi, enough for a totals row and its scroll bar.
    grdPropSum->setFixedHeight(TwipsToPixels(550));
    grdPropSum->hide();
    gp->addWidget(elcGrid, 1);
    gp->addWidget(grdPropSum);
    // The hint is a child of the grid's viewport, so grdProp_SelChange can place it in the
    // coordinates of the cells, and it is clipped with them.
    lblTip = new QLabel(grdProp->viewport());
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setStyleSheet(QStringLiteral("background-color: #ffffe1; border: 1px solid gray;"));
    lblTip->hide();
    QWidget* picPage = emptyPage("图片记录");
    auto* pic = new QVBoxLayout(picPage);
    pic->setContentsMargins(0, 0, 0, 0);
    pic->setSpacing(0);
    TabPropPic = new QTabBar(picPage);
    TabPropPic->setObjectName(QStringLiteral("TabPropPic"));
    TabPropPic->setExpanding(false);
    // Page 6. These tabs correspond by position to the pages of picModes: thumbnails 0, browser 1,
    // file grid 2. Both orders must change together.
    for (const char* c : {"传统模式", "预览模式", "列表模式"}) TabPropPic->addTab(QString::fromUtf8(c));
    picModes = new QStackedWidget(picPage);
    auto* lstPage = new QWidget;
    lstPage->setObjectName(QStringLiteral("elcLstPic"));
    auto* lp = new QVBoxLayout(lstPage);
    lp->setContentsMargins(0, 0, 0, 0);
    TabLstPic = new QTabBar(lstPage);
    TabLstPic->setObjectName(QStringLiteral("TabLstPic"));
    TabLstPic->hide(); // the picture-group row is kept collapsed
    lstProp = new QListWidget(lstPage);
    lstProp->setObjectName(QStringLiteral("lstProp"));
    lstProp->setViewMode(QListView::IconMode);
    lstProp->setIconSize(QSize(128, 128));
    lstProp->setResizeMode(QListView::Adjust);
    lp->addWidget(TabLstPic);
    lp->addWidget(lstProp, 1);
    WebBrowser1 = new QTextBrowser;
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Keeps the widget from navigating to a clicked link itself; anchorClicked is still sent and
    // is what opens the link.
    WebBrowser1->setOpenLinks(false);
    // The files page links to the file server: its links open in the desktop's browser.
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { Shell::Open(url.toString()); });
    grdPropPic = new GridView;
    grdPropPic->setObjectName(QStringLiteral("grdPropPic"));
    picModes->addWidget(lstPage);
    picModes->addWidget(WebBrowser1);
    picModes->addWidget(grdPropPic);
    pic->addWidget(TabPropPic);
    pic->addWidget(picModes, 1);
    QWidget* notePage = emptyPage("文本记录");
    auto* np = new QVBoxLayout(notePage);
    np->setContentsMargins(0, 0, 0, 0);
    rtfProp = new QTextEdit(notePage);
    rtfProp->setObjectName(QStringLiteral("rtfProp"));
    // Page 7. Pasted text loses its formatting at once, in keeping with the plain text that
    // StoreRemark writes.
    rtfProp->setAcceptRichText(false);
    np->addWidget(rtfProp);
    emptyPage("Word文档"); // 8
    emptyPage("");         // 9

    // Adding the row to the outer layout hands over its ownership; until here it had no parent.
    pe->addLayout(stripRow);
    pe->addWidget(elcPropTools);
    pe->addWidget(TabProp, 1);

    // QTabBar reports only the new index, while the switch handlers need the old one too. Each
    // strip therefore has a member holding the tab last shown, updated before the handler runs.
    // Code that changes a strip with its signals blocked must update that member itself.
    connect(TabPropEx, &QTabBar::currentChanged, this, [this](int n) {
        const int old = propExShown_;
        propExShown_ = n;
        TabPropEx_Switch(old, n);
    });
    connect(TabPropM, &QTabBar::currentChanged, this, [this](int n) {
        const int old = propMShown_;
        propMShown_ = n;
        TabPropM_Switch(old, n);
    });
    connect(TabPropPic, &QTabBar::currentChanged, this, [this](int n) {
        const int old = propPicShown_;
        propPicShown_ = n;
        TabPropPic_Switch(old, n);
    });
    // The mode tabs were added before their signal was connected, so the starting tab has to be
    // recorded by hand.
    propPicShown_ = TabPropPic->currentIndex();
    connect(TabLstPic, &QTabBar::currentChanged, this, &Browser::TabLstPic_Switch);
    // Moving to another row of the main list is what brings the pane to another record.
    connect(grdPage->grid(), &GridModel::AfterRowColChange, this, &Browser::grdPage_AfterRowColChange);
    connect(grdProp->grid(), &GridModel::AfterRowColChange, this, &Browser::grdProp_AfterRowColChange);
    // The signal is used without arguments, so the handler gets the grid's row and column as they
    // stand when it runs.
    connect(grdProp->grid(), &GridModel::SelChange, this, [this] { grdProp_SelChange(grdProp->grid()->Row(), grdProp->grid()->Col()); });
    // The tab grid is read-only in place; its rows change through the tab commands.
    connect(grdProp->grid(), &GridModel::BeforeEdit, this, [](int, int, bool& cancel) { cancel = true; });
    connect(grdProp->grid(), &GridModel::DblClick, this, &Browser::grdProp_DblClick);
    // Sends the same message as the Find button does in list mode.
    connect(grdPropPic->grid(), &GridModel::DblClick, this, [this] { WinCmdMsg(1131); });
    connect(lstProp, &QListWidget::itemDoubleClicked, this, [this] { lstProp_DblClick(); });
    connect(tbrPropEx, &QToolBar::actionTriggered, this, &Browser::tbrPropEx_ButtonClick);
    connect(tbrProp, &QToolBar::actionTriggered, this, &Browser::tbrProp_ButtonClick);
    // The box owns its filter, so the filter cannot outlive it. Leaving the box stores the remark
    // through rtfProp_Validate.
    rtfProp->installEventFilter(new PropFocusOut(rtfProp, [this] { rtfProp_Validate(); }));
    // The totals rows scroll their grids sideways.
    connect(grdPropSum->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { grdProp->grid()->SetLeftCol(grdPropSum->grid()->LeftCol()); });
    connect(grdSum->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { grdPage->grid()->SetLeftCol(grdSum->grid()->LeftCol()); });
}

// ---- building the strips ----

void Browser::InitTabProp(long) {
    // With master tabs, the master strip is shown and its selected tab decides which group of
    // property tabs is read. Without them, all property tabs of the window go on one strip. The
    // unnamed argument is not used.
    TrapVoid(WhoOf(this), "InitTabProp", [&] {
        if (mlngPropID == 0) mlngPropID = mlngSoftID;
        mlngHasTabPropM = 0;
        // Window 4213 shows the tabs kept under 34, whatever was set before. The remembered tab is
        // still looked up under mlngSoftID, so the two windows do not share it.
        if (mlngSoftID == 4213) mlngPropID = 34;
        RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From TabPropM  Where SoftID= ") +
                                                  QString::number(mlngPropID) + QStringLiteral(" Order By  OrderNo"))
                                 : nullptr;
        if (rs && rs->RecordCount() > 0) {
            // Has to be set before a tab is selected below, because TabPropM_Switch returns at
            // once while it is 0.
            mlngHasTabPropM = 1;
            mColTabPropM = QList<clsProp>();
            for (long i = 0; !rs->Eof(); rs->MoveNext(), ++i) mColTabPropM->append(PropFromTabRow(*rs, i));
            propSetCaptions(TabPropM, propCaptions(*mColTabPropM), &propMShown_);
            long remembered = long(Val(GetRegSetting(QStringLiteral("CurTabPropM") + QString::number(mlngSoftID), 0)));
            {
                // Hiding the current tab makes the strip move to another one. Blocked, that move
                // loads nothing, and the selection further down decides what is shown.
                const QSignalBlocker block(TabPropM);
                for (const clsProp& p : *mColTabPropM) {
                    TabPropM->setTabVisible(int(p.TabIndex), p.TabVisible);
                    // The tab carries the number of its group, which TabPropM_Switch hands to
                    // InitTabPropEx.
                    TabPropM->setTabData(int(p.TabIndex), qlonglong(p.TabData));
                }
                propRelayout(TabPropM);
                // The hiding above may have moved the current tab without a signal, so the shown
                // index is read back from the strip.
                propMShown_ = TabPropM->currentIndex();
            }
            TabPropM->show();
            propSelect(TabPropM, 0);
            // The stored index may come from a longer strip: a remembered 5 on a strip of three
            // tabs becomes 0.
            if (remembered < 0 || remembered >= TabPropM->count()) remembered = 0;
            // If the remembered tab is hidden, its right-hand neighbour is taken: 2 becomes 3.
            if (!TabPropM->isTabVisible(int(remembered))) ++remembered;
            propSelect(TabPropM, int(remembered));
            // A master strip already on the remembered tab reports no switch: its group is shown here.
            if (!mColProp && TabPropM->currentIndex() == int(remembered)) {
                // mColProp is still empty only if no selection above has loaded a group. A tab
                // with group number 0 has none to load.
                const long data = propNumber(TabPropM->tabData(int(remembered)));
                if (data > 0) InitTabPropEx(data);
            }
        } else {
            InitTabPropEx(0);
            TabPropM->hide();
        }
    });
}

void Browser::InitTabPropEx() { InitTabPropEx(0); }

void Browser::InitTabPropEx(long lObjID) {
    // Done outside the trap, so that after a failed read or a read without rows there is no
    // current tab: CurrentPropTab gives null and LoadProp stops early, instead of working with the
    // tabs of the former group.
    mColProp.reset();
    TrapVoid(WhoOf(this), "InitTabPropEx", [&] {
        if (!gDbSys) Err::Raise(91, QStringLiteral("no system database"));
        // A window can name its own table of tab definitions; TabPropEx_Switch picks the table the
        // same way when it stores a width.
        const QString table = mstrPropTable.isEmpty() ? QStringLiteral("TabPropInfo") : mstrPropTable;
        QString sql;
        // Property set -1 builds the tabs from layout rows listed in mstrPropIDList, where every
        // other set reads tab definitions.
        if (mlngPropID == -1) {
            // The chosen layout rows; only their numbers reach the statement.
            QStringList ids;
            // Each item is turned into a number, so "12, 30" gives 12,30 and an item that is not a
            // number gives 0.
            for (const QString& item : mstrPropIDList.split(QLatin1Char(','), Qt::SkipEmptyParts))
                ids << QString::number(qlonglong(Val(item)));
            sql = QStringLiteral("Select * From DBTblList  Where ID IN ( ") + ids.join(QLatin1Char(',')) +
                  QStringLiteral(") Order By  ID");
        } else if (lObjID <= 0) {
            // No group asked for: every tab of the set is read.
            sql = QStringLiteral("Select * From ") + table + QStringLiteral("  Where SoftID= ") + QString::number(mlngPropID) +
                  QStringLiteral(" Order By  OrderNo");
        } else {
            sql = QStringLiteral("Select * From ") + table + QStringLiteral("  Where ObjID=") + QString::number(lObjID) +
                  QStringLiteral(" And  SoftID= ") + QString::number(mlngPropID) + QStringLiteral(" Order By  OrderNo");
        }
        RecordsetPtr rs = gDbSys->OpenRs(sql);
        // Passes the database's own message on to the trap, so that it is reported with this
        // method's name.
        if (!rs) Err::Raise(-1, gDbSys->ErrText());
        if (rs->RecordCount() == 0) return;
        mColProp = QList<clsProp>();
        // The button for choosing visible tabs has no place with layout rows.
        if (mlngPropID == -1) tbrTab->hide();
        for (long i = 0; !rs->Eof(); rs->MoveNext(), ++i)
            mColProp->append(mlngPropID == -1 ? PropFromTblListRow(*rs, i) : PropFromTabRow(*rs, i));
        propSetCaptions(TabPropEx, propCaptions(*mColProp), &propExShown_);
        long remembered = long(Val(GetRegSetting(QStringLiteral("CurTabPropEx") + QString::number(mlngSoftID), 0)));
        {
            // As on the master strip, hiding must not load pages; the shown index is read back
            // afterwards.
            const QSignalBlocker block(TabPropEx);
            for (const clsProp& p : *mColProp) TabPropEx->setTabVisible(int(p.TabIndex), p.TabVisible);
            propRelayout(TabPropEx);
            propExShown_ = TabPropEx->currentIndex();
        }
        propSelect(TabPropEx, 0);
        // A tab the set no longer has (tabs deleted since) shows the first one.
        if (remembered < 0 || remembered >= TabPropEx->count()) remembered = 0;
        if (!TabPropEx->isTabVisible(int(remembered))) ++remembered;
        // If the strip already stands on the wanted tab, selecting it would send no signal, so the
        // page is loaded directly. Otherwise the selection runs TabPropEx_Switch, which sets
        // mcurPropPage and loads.
        if (TabPropEx->currentIndex() == int(remembered)) {
            mcurPropPage = remembered;
            LoadProp(mcurPropPage, mlngCurID, true);
        } else {
            propSelect(TabPropEx, int(remembered));
        }
    });
}

clsProp* Browser::CurrentPropTab() {
    // Null covers both a window without tabs and an index outside the list, so callers test only
    // the pointer.
    if (!mColProp || mcurPropPage < 0 || mcurPropPage >= mColProp->size()) return nullptr;
    // Points into mColProp itself, so changes made through it stay with the tab. It must not be
    // kept across InitTabPropEx, which discards the list.
    return &(*mColProp)[mcurPropPage];
}

// ---- filling a page ----

void Browser::LoadProp(long tabIndex, long& objId, bool reloadDisp) {
    // Whatever the pane loads now replaces a load a page move left for later.
    panePending_ = false;
    if (paneTimer_) paneTimer_->stop();
    // Opens the record, makes the tab current, lays out its page if asked, checks the right and
    // then fills the page according to ControlType. objId is a reference and one case below
    // assigns it, so a caller whose variable must not change passes a copy.
    TrapVoid(WhoOf(this), "LoadProp", [&] {
        clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
        // Opened before the tab is looked at, so mAdoRs follows the record even in a window
        // without tabs.
        mAdoRs = OpenRsByID(objId, db, mstrTableName);
        // An index past the end is a quiet no-op, while a negative one is raised as an error.
        if (!mColProp || tabIndex >= mColProp->size()) return;
        if (tabIndex < 0) Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
        clsProp& tab = (*mColProp)[tabIndex];
        mcurPropType = tab.TabData;
        // This is a copy, whereas tab refers to the list entry; whatever is changed in tab later
        // has to be copied again.
        mcurProp = tab;
        if (reloadDisp) LoadPropDisp(tab);
        // Comes after the layout step, so a refused user still gets the tab's page and buttons,
        // but none of the tab's data is read.
        if (IsOperDenied(GetPropMsgID(tab), 1)) return;
        switch (tab.ControlType) {
        case 0:
            // The input controls are built only while there are none yet; later loads just refill
            // them. A tab without a layout uses that of the list.
            if (!mCtrlItems) InitDynamicControl(tab.GridType != 0 ? tab.GridType : mlngGridType, propPanel);
            LoadPropControls();
            break;
        case 4: {
            // Without a record (a query that found nothing) the pane describes none.
            txtDetail->clear();
            txtDetailEx->clear();
            // The list's view, when it has one, replaces the table as the source of the details.
            if (!mstrViewName.isEmpty()) mAdoRs = OpenRsByID(objId, db, mstrViewName);
            if (!tab.ViewName.isEmpty()) {
                if (!mAdoRs) return;
                // The tab's own view goes into a separate recordset, so mAdoRs stays on the list's
                // record.
                RecordsetPtr view = OpenRsByID(objId, db, tab.ViewName);
                FillDetailInfo(view.get(), tab.GridType, txtDetail, txtDetailEx);
            } else {
                FillDetailInfo(mAdoRs.get(), mlngGridType, txtDetail, txtDetailEx);
            }
            break;
        }
        case 5: {
            GridModel* g = grdProp->grid();
            // No record: only the header rows are kept, and no statement is run.
            if (objId == 0) {
                g->SetRows(g->FixedRows());
                return;
            }
            QString code, name;
            if (tab.OrderType != 0) {
                // PropGridSql can match order rows by code and name, so both columns must be in
                // the record. Stopping here reports the missing column instead of searching with
                // empty text.
                if (!mAdoRs || mAdoRs->FieldIndex(QStringLiteral("Code")) < 0 || mAdoRs->FieldIndex(QStringLiteral("Name")) < 0)
                    Err::Raise(3265, QStringLiteral("Item cannot be found in the collection (Code, Name)"));
                code = CStr(mAdoRs->Fields(QStringLiteral("Code")));
                name = CStr(mAdoRs->Fields(QStringLiteral("Name")));
            } else if (tab.SqlFieldList.isEmpty()) {
                // The field list is looked up once and kept in the tab, so later loads of the same
                // tab skip it. "*" marks a lookup that found nothing.
                tab.SqlFieldList = GetFieldList(tab.ViewName.isEmpty() ? tab.TableName : tab.ViewName);
                if (tab.SqlFieldList.isEmpty()) tab.SqlFieldList = QStringLiteral("*");
                mcurProp = tab;
            }
            LoadGridBySQL(g, db, PropGridSql(tab, objId, code, name, mlngGridType));
            // The totals are taken from the rows just loaded, so this has to follow LoadGridBySQL.
            GridSumToFooter(g, grdPropSum->grid());
            // The second grid follows the row the load made current, as a click on it would.
            if (tab.GridChild != 0 && g->Row() >= g->FixedRows()) grdProp_AfterRowColChange(-1, 0, g->Row(), g->Col());
            break;
        }
        case 6: {
            if (mstrTableName.toUpper() == QLatin1String("HT_FKB")) {
                // A payment shows the files of its contract.
                if (!mAdoRs || mAdoRs->FieldIndex(QStringLiteral("ObjID")) < 0)
                    Err::Raise(3265, QStringLiteral("Item cannot be found in the collection (ObjID)"));
                objId = long(Val(mAdoRs->Fields(QStringLiteral("ObjID"))));
            }
            // The folder's pictures are shown in all three views: the file list takes its full columns.
            const QString sql = PropPicSql(tab, objId, ImgSaveMode == 1 ? ImgBrowMode : 2, mlngSqlNo);
            // With ImgSaveMode 1 one pass fills the browser page and the file grid, and the
            // thumbnails are not used. Otherwise all three views are filled from one recordset.
            if (ImgSaveMode == 1) {
                GridModel* files = grdPropPic->grid();
                if (objId == 0) {
                    files->SetRows(files->FixedRows());
                    return;
                }
                RecordsetPtr rs = db ? db->OpenRs(sql) : nullptr;
                LoadHttpPic(WebBrowser1, files, rs.get());
            } else {
                RecordsetPtr rs = db ? db->OpenRs(sql) : nullptr;
                LoadListViewPic(lstProp, rs.get());
                // The thumbnails have already read through the recordset, so it is rewound for the
                // other two views; without rows there is nothing to rewind to.
                if (rs && rs->RecordCount() > 0) rs->MoveFirst();
                LoadFolderPic(WebBrowser1, grdPropPic->grid(), rs.get());
                // Without a recordset the grid would go on showing the files of the record before.
                if (!rs) grdPropPic->grid()->SetRows(grdPropPic->grid()->FixedRows());
            }
            break;
        }
        case 7: {
            mAdoRs = OpenRsByID(objId, db, mstrTableName);
            // Filling the box is not an edit by the user, so it is kept from anything listening
            // for changes.
            const QSignalBlocker block(rtfProp);
            if (!mAdoRs || mAdoRs->Eof()) rtfProp->clear();
            else rtfProp->setPlainText(CStr(mAdoRs->Fields(QStringLiteral("Remark"))));
            break;
        }
        default:
            break;
        }
    });
}

// Prepares the page for a tab without reading its data. The grids come first, because the Import
// button further down depends on the columns just set up.
void Browser::LoadPropDisp(const clsProp& prop) {
    TrapVoid(WhoOf(this), "LoadPropDisp", [&] {
        if (prop.GridType != 0) {
            InitGridByType(grdProp->grid(), prop.GridType, true, 0);
            InitGridByType(grdPropSum->grid(), prop.GridType, false, 0);
            // The totals grid shares the columns of the tab's grid but shows no header row.
            grdPropSum->grid()->SetFixedRows(0);
            InitGridComboList(grdProp->grid(), prop.GridType, false);
            grdProp->grid()->SetTag(QString::number(prop.GridType));
        }
        if (prop.GridChild != 0) {
            const int total = elcGrid->width();
            const int child = TwipsToPixels(int(prop.GridChildWidth));
            // The child keeps its stored width and the main grid takes the rest, but at least 1:
            // with 900 in all and a child of 300 the sizes are 600 and 300. TabPropEx_Switch
            // stores the width again when the tab is left.
            elcGrid->setSizes({qMax(total - child, 1), child});
            InitGridByType(grdPropEx->grid(), prop.GridChild, true, 0);
            grdPropEx->show();
        } else {
            elcGrid->setSizes({qMax(elcGrid->width(), 1), 0});
            grdPropEx->hide();
        }
        if (prop.HasToolBar) {
            elcPropTools->show();
            // Otherwise selecting the mode would run TabPropPic_Switch, which saves the mode as
            // the user's choice and may load the page a second time.
            const QSignalBlocker block(TabPropPic);
            int page = 0;
            if (ImgSaveMode == 1) {
                // The thumbnail view is not offered in this storage mode, so the page must be 1 or
                // 2.
                TabPropPic->setTabVisible(0, false);
                if (ImgBrowMode == 1) {
                    // Keeps the view the user is on unless it is the hidden thumbnail view or
                    // none: 0 or -1 gives 1, and 2 stays 2.
                    page = TabPropPic->currentIndex() <= 0 ? 1 : TabPropPic->currentIndex();
                    WebBrowser1->show();
                } else {
                    page = 2;
                }
            } else {
                TabPropPic->setTabVisible(0, true);
            }
            TabPropPic->setCurrentIndex(page);
            // The signal is blocked, so both the shown index and the visible page have to be set
            // here.
            propPicShown_ = page;
            picModes->setCurrentIndex(page);
        } else if (RunInfo == 0) {
            // Not final: the switch on ControlType below shows the tool row again for form and
            // note pages.
            elcPropTools->hide();
        }

        // Other tabs may have left these buttons visible or the Edit caption changed, so they are
        // put back before the current tab sets its own.
        propShow(tbrPropEx, "ReName", false);
        propShow(tbrPropEx, "Find", false);
        if (QAction* edit = Button(tbrPropEx, QStringLiteral("Edit"))) edit->setText(QStringLiteral("修改"));
        auto set = [&](std::initializer_list<const char*> keys, bool shown) {
            for (const char* k : keys) propShow(tbrPropEx, k, shown);
        };
        const bool thumbnails = ImgSaveMode == 0 || ImgBrowMode == 0;
        switch (prop.ControlType) {
        case 0:
        case 1:
        case 2:
        case 3:
            // The form pages are read-only (InitDynamicControl): nothing for 修改 to store.
            set({"Add", "Delete", "Export", "Edit"}, false);
            set({"Design"}, true);
            elcPropTools->show();
            break;
        case 4:
        case 9:
            // Details are for reading only, so the whole tool row goes, even if the tab asks for a
            // toolbar.
            elcPropTools->hide();
            break;
        case 5:
            set({"Add", "Edit", "Delete", "Export", "Design"}, true);
            // Besides the goods lines, a tab whose layout carries the parent's code (ObjCode) takes the
            // sub-record import: its file rows find their parent record by that code.
            set({"Import"}, prop.GridType == 3034 || prop.GridType == 3004 ||
                                (prop.GridType != 0 && grdProp->grid()->ColIndex(QStringLiteral("ObjCode")) >= 0));
            chkShowPropSum->show();
            break;
        case 6:
            // The thumbnails carry the ID of the tab they belong to.
            lstProp->setProperty("Tag", QString::number(prop.ID));
            set({"Add", "Edit", "Delete", "Find"}, true);
            set({"ReName"}, thumbnails && picModes->currentIndex() == 0);
            set({"Import", "Export", "Design"}, false);
            chkShowPropSum->hide();
            break;
        case 7:
            set({"Add", "Delete", "Import", "Export", "Design"}, false);
            set({"Edit"}, true);
            if (QAction* edit = Button(tbrPropEx, QStringLiteral("Edit"))) edit->setText(QStringLiteral("保存修改"));
            chkShowPropSum->hide();
            elcPropTools->show();
            break;
        default:
            break;
        }
        // A ControlType without a page leaves the stack where it is.
        if (prop.ControlType >= 0 && prop.ControlType < TabProp->count()) TabProp->setCurrentIndex(int(prop.ControlType));
    });
}

// Gives the current record as text, or an empty string if the list stands on no data row or the
// record is not found. It opens mAdoRs anew for mlngCurID.
QString Browser::GetDetailInfo() {
    GridModel* g = grdPage->grid();
    if (g->Row() < g->FixedRows()) return QString();
    mAdoRs = OpenRsByID(mlngCurID, mDbAdo ? mDbAdo : gDbData.get(), mstrTableName);
    if (!mAdoRs || mAdoRs->Eof()) return QString();
    return CStr(GetTextFromRs(mlngGridType, mAdoRs.get(), 0));
}

// ---- the strips' switches ----

void Browser::TabPropEx_Switch(int oldTab, int newTab) {
    if (oldTab == newTab) return;
    // Each step is caught on its own, so a failure to save widths does not keep the new page from
    // loading.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
            Err::Clear();
        }
    };
    step([&] {
        // The strip already stands on the new tab, but mcurPropPage changes only in the last step,
        // so here it still names the tab being left. The order of the steps matters for that
        // reason.
        clsProp* left = CurrentPropTab();
        if (!left || left->ControlType != 5) return;
        SaveGridColWidth(grdProp->grid(), left->GridType);
        SaveGridColWidth(grdPropEx->grid(), left->GridChild);
        // Kept in the tab as well as in the database, so returning to it in this session shows the
        // new width without reading the definitions again.
        left->GridChildWidth = PixelsToTwips(elcGrid->sizes().value(1));
        // The width belongs to the tab being left, in its own row (tabs from layout rows have none).
        if (mlngPropID != -1 && gDbSys)
            gDbSys->ExecSQL(QStringLiteral("Update ") + (mstrPropTable.isEmpty() ? QStringLiteral("TabPropInfo") : mstrPropTable) +
                            QStringLiteral(" Set GridChildWidth =") + QString::number(left->GridChildWidth) +
                            QStringLiteral(" Where ID=") + QString::number(left->ID));
    });
    step([&] {
        // If no record has been chosen yet, the ID is taken from the list's current row, so the
        // new tab has something to load.
        if ((mcurPropPage < 0 || CurrentPropTab()) && mlngCurID <= 0) {
            GridModel* g = grdPage->grid();
            const int col = g->ColIndex(QStringLiteral("ID"));
            if (g->Row() >= g->FixedRows() && col >= 0) mlngCurID = long(Val(g->TextMatrix(g->Row(), col)));
        }
    });
    step([&] {
        // An emptied strip reports -1; that is recorded, but no page is loaded.
        mcurPropPage = newTab;
        if (mcurPropPage >= 0) LoadProp(mcurPropPage, mlngCurID, true);
    });
}

void Browser::TabPropM_Switch(int oldTab, int newTab) {
    if (mlngHasTabPropM <= 0 || oldTab == newTab) return;
    try {
        // The group number was put on the tab by InitTabProp. A tab without one empties the
        // property strip, and does so without running its switch handler.
        const long data = newTab >= 0 ? propNumber(TabPropM->tabData(newTab)) : 0;
        if (data > 0) InitTabPropEx(data);
        else propSetCaptions(TabPropEx, QStringList(), &propExShown_);
    } catch (...) {
        Err::Clear();
    }
}

void Browser::TabPropPic_Switch(int oldTab, int newTab) {
    if (oldTab == newTab) return;
    ImgBrowMode = newTab;
    // Saved at once, so the chosen view is remembered beyond this window.
    SaveRegSetting(QStringLiteral("ImgBrowMode"), qlonglong(newTab));
    if (newTab >= 0 && newTab < picModes->count()) picModes->setCurrentIndex(newTab);
    // Folder pictures added in one view show in the next one chosen.
    if (newTab == 1 || ImgSaveMode == 0) LoadProp(mcurPropPage, mlngCurID, false);
}

// Narrows the thumbnails to one picture group of the current record; the group number is the tab's
// data.
void Browser::TabLstPic_Switch(int newTab) {
    if (newTab < 0) return;
    TrapVoid(WhoOf(this), "TabLstPic_Switch", [&] {
        clsProp* tab = CurrentPropTab();
        if (!tab) return;
        mcurPropGroupID = propNumber(TabLstPic->tabData(newTab));
        clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
        RecordsetPtr rs = db ? db->OpenRs(QStringLiteral("Select * From ") + tab->TableName + QStringLiteral(" Where ObjID=") +
                                          QString::number(mlngCurID) + QStringLiteral(" And GroupID=") +
                                          QString::number(mcurPropGroupID) +
                                          GetGridOrderBy(tab->GridType != 0 ? tab->GridType : mlngSqlNo, true))
                             : nullptr;
        LoadListViewPic(lstProp, rs.get());
    });
}

// ---- rows ----

void Browser::grdPage_AfterRowColChange(int oldRow, int, int newRow, int) {
    try {
        GridModel* g = grdPage->grid();
        // Header rows, rows outside the grid and moves between cells of one row do not change the
        // record.
        if (newRow < g->FixedRows() || newRow >= g->Rows() || newRow == oldRow) return;
        const int col = g->ColIndex(QStringLiteral("ID"));
        // A list without an ID column gives 0, and the next line then leaves the pane alone.
        mlngCurID = col < 0 ? 0 : long(Val(g->TextMatrix(newRow, col)));
        if (mlngCurID <= 0) return;
        if (paneLater_) {
            // Moves faster than the window settles (held keys, scripted clicks) read the pane once.
            panePending_ = true;
            if (!paneTimer_) {
                paneTimer_ = new QTimer(this);
                // With interval 0 the timer fires once the event loop has dealt with what is
                // waiting. Each further move restarts it, so ten quick moves end in one load, for
                // the last row.
                paneTimer_->setSingleShot(true);
                paneTimer_->setInterval(0);
                connect(paneTimer_, &QTimer::timeout, this, &Browser::SettlePane);
            }
            paneTimer_->start();
            return;
        }
        // Reached when loads are not put off: the pane is read before the handler returns.
        LoadProp(mcurPropPage, mlngCurID, true);
    } catch (const VbError& e) {
        WriteErrLog(WhoOf(this), QStringLiteral("grdPage_AfterRowColChange"), QString(), e.Description);
        Err::Clear();
    } catch (const std::exception& e) {
        WriteErrLog(WhoOf(this), QStringLiteral("grdPage_AfterRowColChange"), QString(), QString::fromLocal8Bit(e.what()));
        Err::Clear();
    }
}

void Browser::grdProp_AfterRowColChange(int oldRow, int, int newRow, int) {
    TrapVoid(WhoOf(this), "grdProp_AfterRowColChange", [&] {
        // mcurProp describes the tab LoadProp last made current, so it has to be set before the
        // grid's rows can be followed.
        if (oldRow == newRow || !mcurProp || newRow < 0) return;
        const QString sql = PropChildSql(*mcurProp, grdProp->grid(), newRow);
        if (!sql.isEmpty()) LoadGridBySQL(grdPropEx->grid(), mDbAdo ? mDbAdo : gDbData.get(), sql);
    });
}

void Browser::grdProp_SelChange(int newRow, int newCol) {
    GridModel* g = grdProp->grid();
    if (newCol < 0 || newCol >= g->Cols()) return;
    // The hint belongs to the CLName column alone; moving to another column removes it.
    if (g->ColKey(newCol) != QLatin1String("CLName")) {
        lblTip->hide();
        return;
    }
    if (newRow < g->FixedRows()) return;
    // The goods' stock per warehouse; a hint that cannot be read shows nothing.
    clsMtl mtl;
    const int codeCol = g->ColIndex(QStringLiteral("CLCode"));
    if (codeCol >= 0) mtl.Code = g->TextMatrix(newRow, codeCol);
    QString hint;
    try {
        hint = GetMtlStockInfo(mtl, false);
    } catch (const VbError&) {
        Err::Clear();
    } catch (const std::exception&) {
        Err::Clear();
    }
    lblTip->setText(hint);
    lblTip->setProperty("Tag", grdPage->grid()->Tag());
    lblTip->adjustSize();
    // Adds 100 twips, about 7 pixels at 96 dpi, below the text.
    lblTip->resize(lblTip->width(), lblTip->height() + TwipsToPixels(100));
    const QRect cell = grdProp->CellRect(newRow, newCol);
    const int viewHeight = grdProp->viewport()->height();
    QPoint at(cell.right(), cell.bottom());
    // If the hint would run past the lower edge it moves up to end at the cell's bottom. With a
    // view of 300, a cell bottom of 280 and a hint of 60 the sum is 340, so it starts at 220.
    if (viewHeight < cell.bottom() + lblTip->height()) at.setY(cell.bottom() - lblTip->height());
    lblTip->move(at);
    lblTip->show();
    lblTip->raise();
}

void Browser::grdProp_DblClick() { ProcProp(3); }

void Browser::rtfProp_Validate() {
    GridModel* g = grdPage->grid();
    // Without a data row in the list there is no record to store the remark in.
    if (g->Row() < g->FixedRows()) return;
    // The remark is the record's: it is stored only for a user who may edit the list's records.
    if (IsOperDenied(mlngMsgID, 3)) return;
    StoreRemark("rtfProp_Validate", true);
}

// Writes the note box into the Remark field of the current record. The focus handler passes
// onlyChanged, and proc is the name under which a failure is logged.
void Browser::StoreRemark(const char* proc, bool onlyChanged) {
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    // The table name is checked to be a plain identifier before a statement is built on it;
    // otherwise nothing is stored.
    if (!db || !IsPlainIdent(mstrTableName)) return;
    const auto failed = [&](const QString& err) {
        MsgBox(QStringLiteral("保存失败：") + DbFailureLogged(WhoOf(this), QString::fromLatin1(proc), err), vbExclamation);
    };
    // The record is read afresh, so the comparison below is with what is stored now and not with
    // what the box was filled from.
    mAdoRs = OpenRsByID(mlngCurID, db, mstrTableName);
    // A failed read is reported to the user, whereas a record that no longer exists ends the call
    // without a message.
    if (!mAdoRs) return failed(db->ErrText());
    if (mAdoRs->Eof()) return;
    const QString text = rtfProp->toPlainText();
    // Leaving the box without a change writes nothing, so a failing write is not told again at every leave.
    if (onlyChanged && CStr(mAdoRs->Fields(QStringLiteral("Remark"))) == text) return;
    mAdoRs->SetField(QStringLiteral("Remark"), text);
    if (!mAdoRs->Update()) failed(mAdoRs->ErrText());
}

void Browser::lstProp_DblClick() {
    if (clsProp* tab = CurrentPropTab()) ListViewOpenFile(lstProp, mDbAdo ? mDbAdo : gDbData.get(), tab->TableName);
}

// ---- toolbars ----

void Browser::tbrPropEx_ButtonClick(QAction* button) {
    // A drop-down item reaches the toolbar too; tbrPropEx_ButtonMenuClick handles it.
    if (!button || !tbrPropEx->actions().contains(button)) return;
    // Carries out a load still waiting from a row move, so the command works on the record the
    // user has selected.
    SettlePane();
    TrapVoid(WhoOf(this), "tbrPropEx_ButtonClick", [&] {
        // Lowercased, so the comparisons below do not depend on the spelling of the button keys.
        const QString key = button->objectName().toLower();
        clsProp* tab = CurrentPropTab();
        if (key == QLatin1String("rename")) {
            if (tab && !EditRightRefused()) ListViewRenamePic(lstProp, mDbAdo ? mDbAdo : gDbData.get(), tab->TableName);
        } else if (key == QLatin1String("find")) {
            // In list mode the file is chosen in the grid, otherwise among the thumbnails.
            if (ImgBrowMode == 2) WinCmdMsg(1131);
            else lstProp_DblClick();
        } else if (key == QLatin1String("add")) {
            WinCmdMsg(1124);
        } else if (key == QLatin1String("edit")) {
            WinCmdMsg(1125);
        } else if (key == QLatin1String("delete")) {
            WinCmdMsg(1126);
        } else if (key == QLatin1String("export")) {
            WinCmdMsg(1129);
        } else if (key == QLatin1String("import")) {
            // The rows become the record's children: the tab's add right, as its add asks; a tab that guards no
            // kind of its own (基本信息) adds the list's records.
            if (!tab) return;
            // The two checks use different numbers: the import right is asked for the list, the
            // add right for the tab. With 0 for the tab the list's number is used, and with 0 for
            // both, 1133.
            const long msgId = GetPropMsgID(*tab);
            if (ImportRightRefused(mlngMsgID != 0 ? mlngMsgID : 1133, host_->windowTitle())) return;
            if (CheckWritePerm(msgId != 0 ? msgId : mlngMsgID != 0 ? mlngMsgID : 1133, 2)) return;
            GridModel* g = grdPage->grid();
            const int idCol = g->ColIndex(QStringLiteral("ID"));
            // Without a data row or an ID column the import is started with parent 0.
            const long id = idCol >= 0 && g->Row() >= g->FixedRows() ? long(Val(g->TextMatrix(g->Row(), idCol))) : 0;
            // A tab's rows are the record's children, not rows of the list: the tab reads them back
            // (ImpSubRowsShown). Only a tab of the list's own table adds rows the list shows.
            const bool listRows = tab->TableName.compare(mstrTableName, Qt::CaseInsensitive) == 0;
            ProcImportProp(host_, id, tab->GridType, mstrTableName, tab->TableName, listRows ? g : nullptr, tab->TabCaption);
        } else if (key == QLatin1String("design")) {
            if (!tab) return;
            dlgDBStyle designer(MainWindow());
            // A form tab without a layout of its own shows the list's form (LoadProp): that is the one to design.
            const bool listsForm = tab->ControlType == 0 && tab->GridType == 0;
            designer.InitEx(listsForm ? mlngGridType : tab->GridType, mlngSoftID, QStringLiteral("DBTblDftRpt"));
            designer.ShowModal(MainWindow());
        }
    });
}

void Browser::ImpSubRowsShown() {
    RefreshMasterAfterProp(QString());
    // LoadProp may assign to the ID it is given, so it gets a copy and mlngCurID keeps the list's
    // record. The page layout has not changed, so only the data is read again.
    long id = mlngCurID;
    LoadProp(mcurPropPage, id, false);
}

void Browser::tbrPropEx_ButtonMenuClick(QAction* item) {
    TrapVoid(WhoOf(this), "tbrPropEx_ButtonMenuClick", [&] {
        if (!item) return;
        long mode = 0;
        if (item->objectName() == QLatin1String("FindHttp")) mode = 1;
        else if (item->objectName() == QLatin1String("FindGrid")) mode = 3;
        else return;
        ImgBrowMode = mode;
        SaveRegSetting(QStringLiteral("ImgBrowMode"), qlonglong(mode));
        // Unlike a switch on the mode strip this asks for the layout as well, because LoadPropDisp
        // is what turns the chosen mode into a visible page.
        LoadProp(mcurPropPage, mlngCurID, true);
    });
}

void Browser::tbrProp_ButtonClick(QAction* button) {
    GridModel* g = grdPage->grid();
    // Both commands concern the current record, so nothing happens while the list stands on a
    // header row.
    if (!button || g->Row() < g->FixedRows() || g->Row() >= g->Rows()) return;
    const QString key = button->objectName();
    if (key == QLatin1String("Open")) {
        if (EditRightRefused()) return;
        // The photo goes into the record's picture table, never into the list's own table.
        QString table;
        // The first picture tab that names a table supplies it; further picture tabs are not
        // considered.
        if (mColProp)
            for (const clsProp& p : *mColProp)
                if (p.ControlType == 6 && !p.TableName.isEmpty()) {
                    table = p.TableName;
                    break;
                }
        if (table.isEmpty()) {
            // The user gets no message in this case; only the log shows why the photo was not
            // stored.
            WriteErrLog(WhoOf(this), QStringLiteral("tbrProp_ButtonClick"), mstrTableName, QStringLiteral("no picture table"));
            return;
        }
        SavePicFiles(picPhoto, mDbAdo ? mDbAdo : gDbData.get(), table, QStringLiteral("ContB"), QStringLiteral("ObjID"), mlngCurID);
    } else if (key == QLatin1String("Preview")) {
        // In list mode the file chosen in the grid is opened. Otherwise the photo label carries
        // its file path in the Tag property, and an empty path means there is nothing to open.
        if (ImgBrowMode == 2) OpenAttachUrl(grdPropPic->grid());
        else if (const QString path = picPhoto->property("Tag").toString(); !path.isEmpty()) OpenShownFile(path);
    }
}
