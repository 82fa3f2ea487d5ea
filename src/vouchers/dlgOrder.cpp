// The voucher window: its controls, set-up and state.
#include "vouchers/dlgOrder.h"

#include <QAction>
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
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QStyle>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlJxc.h"
#include "settings/FormPos.h"
#include "util/ResumeNext.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/ToolbarButton.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/OrderWindowRules.h"

namespace {

// The one place that holds the shared window. A QPointer turns null by itself when the window is
// destroyed, for instance along with its parent, so callers can test it without a dangling
// pointer.
QPointer<dlgOrder>& sharedOrderWindow() {
    static QPointer<dlgOrder> w;
    return w;
}

// Key, caption, tooltip, drop-down entries ("caption=key;…"; a leading "!" hides the button).
using BarSpec = const char* const[4];
// Keys may repeat between bars, as Add and PrintPreview do, because buttons are stored under bar
// and key together. Drop-down keys have no such prefix and must differ across the bars.
const BarSpec kTop0[] = {
    {"!Card", "房卡", "增加新记录", "制作房卡=BuildCard;蜂鸣=Buzzer;注销卡片=LogoutCard;读卡=ReadCard"},
    {"Add", "增加", "", ""},
    {"!Edit", "修改", "修改", ""},
    {"Delete", "删除", "删除当前记录", ""},
    {"-", "", "", ""},
    {"First", "首项", "跳转到首项", ""},
    {"Pre", "前项", "跳转到前项", ""},
    {"Next", "后项", "跳转到下项", ""},
    {"Last", "末项", "跳转到最后项", ""},
    {"sep1", "", "", ""},
    {"Excel", "导出", "导出到Excel", ""},
    {"!PrintPreview", "打印", "", ""},
    {"!Cancel", "取消", "", ""},
    {"Audit", "审核", "审核单据", "评审=auth"},
    {"!Auth", "审核", "", ""},
    {"Oper", "操作", "反审核单据", "执行=Exec;反执行=UnExec;引用完成=ExecF;反引用=UnExecF"},
    {"sep2", "", "", ""},
    {"Set", "设置", "设置一些参数", ""},
    {"Design", "设计", "设计单据样式", "导出设计样式=styleexp;导入设计样式=styleimp"},
    {"Save", "保存", "保存当前单据", ""},
    {"OK", "确定", "", ""},
    {"Exit", "退出", "", ""},
};
const BarSpec kTop1[] = {
    {"SaveAdd", "保存并增加", "保存当前单据并增加一个新的单据", ""},
    {"!JZ", "结账", "", ""},
};
const BarSpec kTop2[] = {
    {"PrintPreview", "打印", "打印预览单据", "直接打印=PrintDirect;报表设置=PrintSet"},
};
// A leading "!" works for drop-down entries too: 输入数量 is created but stays out of sight until code
// shows it.
const BarSpec kRelOper[] = {
    {"relorder", "引用订单  ", "",
     "引用出入库商品=preorder;引用采购计划=relcgjh;引用采购申请单=relcgsq;引用销售订单=relxsdd;引用付款申请=relfksq"},
    {"!Auth", "评审", "审核意见", ""},
    {"sizecols", "尺码显示", "", "尺码组设置=sizeset;颜色组设置=colorset;!输入数量=testamount"},
};
// Clicks on this bar aren't handled through tbrTop_ButtonClick, as buildBar forwards the numbered
// bars alone.
const BarSpec kProp[] = {
    {"Add", "增加", "增加", ""},
    {"!AddLike", "消费退单", "", ""},
    {"!Edit", "修改", "修改", ""},
    {"Delete", "删除", "删除", ""},
    {"Import", "导入", "", "导入单价=ImpPrice;导入卡号=ImpBarCode"},
    {"Excel", "导出", "导出到Excel", "导出单价=ExpPrice"},
};
// Stands in the attachments pane and is built together with it, after the other bars.
const BarSpec kPropEx[] = {
    {"Add", "增加", "增加记录", ""},
    {"!Edit", "修改", "修改记录", ""},
    {"ReName", "更名", "", ""},
    {"Delete", "删除", "删除记录", ""},
    {"Find", "查看", "点击查看大图", ""},
    {"!Export", "导出", "导出到Excel", ""},
    {"!Design", "设计", "设计输入框形式", ""},
};

// The object name is what widgets without a member of their own, such as lblGZ or lblUser, can be
// found by later, so a changed name breaks such a lookup without a compile error.
QLabel* orderLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
QCheckBox* orderCheck(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}
// A locked box is read-only rather than disabled, so its text can still be selected and copied.
QLineEdit* orderText(QWidget* parent, const char* name, bool locked) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(locked);
    return t;
}
QFrame* orderFrame(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

} // namespace

// Hands out a reference to the function that runs a modal window, so it can be replaced by
// assigning to it. The default is the dialog's own exec(). ShowModal ignores the number it
// returns.
std::function<int(QDialog*)>& OrderRunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

// Starts out empty. Calling an empty std::function throws, so it has to be tested before use until
// something has been assigned.
std::function<long(long, long)>& OrderLayoutDesigner() {
    static std::function<long(long, long)> open;
    return open;
}

// Creates the window on first use and again after the earlier one was released or destroyed. The
// main window is its parent and so owns it; callers must not delete it.
dlgOrder* dlgOrder::Shared() {
    QPointer<dlgOrder>& w = sharedOrderWindow();
    if (!w) w = new dlgOrder(MainWindow());
    return w.data();
}

// The pointer is cleared at once although the deletion waits for the event loop, so a call to
// Shared() in between gets a new window and not the dying one.
void dlgOrder::ReleaseShared() {
    QPointer<dlgOrder>& w = sharedOrderWindow();
    if (w) w->deleteLater();
    w.clear();
}

// OK on a bill closes its own window and loads the next step's, whose loading lets events through: the
// window must outlive the command it is still running.
void dlgOrder::releaseIfShared() {
    // A window made directly with new is not affected; its lifetime is its creator's affair.
    if (sharedOrderWindow() != this) return;
    sharedOrderWindow().clear();
    // While a command is running the deletion is only noted, and commandEnded carries it out when
    // the depth is back at zero.
    if (mlngCmdDepth > 0) mbDeleteWhenIdle = true;
    else deleteLater();
}

// Closes one level of a command. With two nested commands the depth goes from 2 to 1 and the
// window stays; at 0 a noted deletion takes place. Each call needs a matching increment at the
// start of the command, or the count never meets zero at the right moment.
void dlgOrder::commandEnded() {
    --mlngCmdDepth;
    if (mbDeleteWhenIdle && mlngCmdDepth == 0) deleteLater();
}

// Builds the controls first, because the connect calls after it need them to exist. No voucher is
// loaded here: Init stores what to show, and Form_Load runs at the first showing.
dlgOrder::dlgOrder(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgOrder"));
    setWindowTitle(QStringLiteral("订单表"));
    // The flags are listed one by one, which gives a normal window that can be maximised and
    // closed but has no minimise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    connectLineCommands();
    connectScanBoxes();
    connectPopupMenus();
    // At 15 twips to the pixel this is 752 by 508 pixels.
    resize(TwipsToPixels(11280), TwipsToPixels(7620));
}

dlgOrder::~dlgOrder() {
    // Released here because the child widgets are destroyed later, by the base class, after this
    // body has run.
    mCtrlItems.reset();
    // The QPointer is not yet null while this destructor runs, so it is cleared by hand. A window
    // that went through releaseIfShared is no longer the shared one, and a newer shared window
    // must be left alone.
    if (sharedOrderWindow() == this) sharedOrderWindow().clear();
}

// Turns a table of specs into a toolbar. Every row becomes an action, stored in buttons_ under
// "bar/key" in lower case, and drop-down entries go to menuItems_. A bar key of one character, "0"
// to "2", marks a top bar, whose clicks go to the tbrTop handlers; for the longer keys the clicks
// must be connected elsewhere.
QToolBar* dlgOrder::buildBar(const QString& name, const QString& barKey, const char* const (*spec)[4], int count) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QStringList keys;
    for (int i = 0; i < count; ++i) {
        QString key = QString::fromLatin1(spec[i][0]);
        // The marker is cut off before the key is stored, so "!Edit" is found as "edit" and can be
        // shown later.
        const bool hidden = key.startsWith(u'!');
        if (hidden) key.remove(0, 1);
        QAction* a = nullptr;
        // Separators named sep1 or sep2 keep their key and can be looked up; the plain "-" loses
        // it and can't.
        if (key == QLatin1String("-") || key.startsWith(QLatin1String("sep"))) {
            a = bar->addSeparator();
            if (key == QLatin1String("-")) key.clear();
        } else {
            a = bar->addAction(QString::fromUtf8(spec[i][1]));
            // Without a tooltip of its own the action falls back on its caption, so an empty one
            // is not set.
            if (*spec[i][2]) a->setToolTip(QString::fromUtf8(spec[i][2]));
            const QString menuSpec = QString::fromUtf8(spec[i][3]);
            if (!menuSpec.isEmpty()) {
                // A menu set on an action isn't owned by it, so the window is made its parent.
                auto* menu = new QMenu(this);
                for (const QString& entry : menuSpec.split(u';')) {
                    QString caption = entry.section(u'=', 0, 0);
                    // "审核单据" style captions end at the first "=" and the rest is the key:
                    // "评审=auth" gives the caption 评审 and the key auth.
                    const QString itemKey = entry.section(u'=', 1);
                    const bool itemHidden = caption.startsWith(u'!');
                    if (itemHidden) caption.remove(0, 1);
                    QAction* item = menu->addAction(caption);
                    item->setObjectName(itemKey);
                    item->setVisible(!itemHidden);
                    // Stored without the bar's name, so a key used twice would replace the earlier
                    // entry and MenuItem would find just the later one.
                    menuItems_.insert(itemKey.toLower(), item);
                }
                a->setMenu(menu);
                if (barKey.size() == 1) {
                    const int barNo = barKey.toInt();
                    // One connection serves the whole menu; the entry's object name tells the
                    // handler which one was chosen.
                    connect(menu, &QMenu::triggered, this,
                            [this, barNo](QAction* item) { tbrTop_ButtonMenuClick(barNo, item->objectName()); });
                }
                // The tool button exists only after the action was added to the bar. This mode
                // keeps the button's own click and opens the menu from the arrow beside it.
                if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
            }
            const int barNo = barKey.toInt();
            const bool isTop = barKey.size() == 1;
            // The lambda takes the key by value because the loop variable is gone by the time of
            // the click. isTop is needed because toInt() gives 0 for "Prop" as well, which would
            // pass for the first top bar.
            connect(a, &QAction::triggered, this, [this, barNo, isTop, key] {
                if (isTop) tbrTop_ButtonClick(barNo, key);
            });
        }
        a->setObjectName(key);
        a->setVisible(!hidden);
        if (!key.isEmpty()) buttons_.insert(barKey + u'/' + key.toLower(), a);
        // An empty key is added too, so the positions in this list stay equal to those in the spec
        // table.
        keys << key;
    }
    barKeys_.insert(barKey, keys);
    return bar;
}

// Builds the widget tree from top to bottom: two rows of toolbars, a vertical splitter with the
// header panel above the lines panel, and a status strip. Parts that depend on the voucher type
// are created hidden. Signals that need the finished tree are connected at the end.
void dlgOrder::buildControls() {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->setSpacing(2);

    // The toolbars above the panels.
    auto* bars = new QHBoxLayout;
    tbrTop[0] = buildBar(QStringLiteral("tbrTop0"), QStringLiteral("0"), kTop0, int(std::size(kTop0)));
    chkPrintOrder = orderCheck(this, "chkPrintOrder", QStringLiteral("确定后打印"));
    chkPrintOrder->hide();
    // A toolbar shows and hides an added widget through the action that addWidget returns, so that
    // action gets a name by which it can be found.
    tbrTop[0]->addWidget(chkPrintOrder)->setObjectName(QStringLiteral("chkPrintOrderHost"));
    tbrTop[1] = buildBar(QStringLiteral("tbrTop1"), QStringLiteral("1"), kTop1, int(std::size(kTop1)));
    tbrTop[2] = buildBar(QStringLiteral("tbrTop2"), QStringLiteral("2"), kTop2, int(std::size(kTop2)));
    chkPriintDirect = orderCheck(this, "chkPriintDirect", QStringLiteral("直接到打印机"));
    tbrTop[2]->addWidget(chkPriintDirect);
    cmbFile = new QComboBox(this);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    cmbFile->setEditable(true);
    cmbFile->setMinimumWidth(TwipsToPixels(1900));
    tbrTop[2]->addWidget(cmbFile);
    // Two rows: the voucher's commands, then 保存并增加 and the printing, so that the window's default
    // width shows every button; a bar is never folded, the window widens instead.
    bars->addWidget(tbrTop[0]);
    bars->addStretch(1);
    main->addLayout(bars);
    auto* bars2 = new QHBoxLayout;
    bars2->addWidget(tbrTop[1]);
    bars2->addStretch(1);
    bars2->addWidget(tbrTop[2]);
    main->addLayout(bars2);

    // A QSplitter takes in its children in the order they are created. The header panel must
    // therefore be made before the lines panel, or the stretch factors set by index further down
    // would apply to the wrong one.
    elcMain = new QSplitter(Qt::Vertical, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    main->addWidget(elcMain, 1);

    // Upper panel: title, state, date and number, print options, the generated header.
    elcTop = new QWidget(elcMain);
    elcTop->setObjectName(QStringLiteral("elcTop"));
    auto* top = new QVBoxLayout(elcTop);
    top->setContentsMargins(2, 2, 2, 2);
    frameOrder = orderFrame(elcTop, "frameOrder");
    auto* title = new QHBoxLayout(frameOrder);
    title->setContentsMargins(0, 0, 0, 0);
    lblOrderName = orderLabel(frameOrder, "lblOrderName", QStringLiteral("采购订单"));
    QFont big(QStringLiteral("宋体"));
    big.setPointSizeF(14.4);
    big.setBold(true);
    lblOrderName->setFont(big);
    lblFlag = orderLabel(frameOrder, "lblFlag", QStringLiteral("审核标志"));
    QFont flagFont(QStringLiteral("宋体"));
    flagFont.setPointSizeF(12);
    flagFont.setBold(true);
    lblFlag->setFont(flagFont);
    lblFlagF = orderLabel(frameOrder, "lblFlagF", QStringLiteral("引用标志"));
    lblSFK = orderLabel(frameOrder, "lblSFK", QString());
    title->addWidget(lblFlag);
    title->addStretch(1);
    title->addWidget(lblOrderName);
    title->addStretch(1);
    title->addWidget(lblSFK);
    title->addWidget(lblFlagF);
    top->addWidget(frameOrder);

    auto* line2 = new QHBoxLayout;
    lblDate = orderLabel(elcTop, "lblDate", QStringLiteral("日期"));
    dtpDate = new QDateEdit(elcTop);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    lblCode = orderLabel(elcTop, "lblCode", QStringLiteral("单据编号"));
    // Read-only: the user can copy the number but not type one.
    txtCode = orderText(elcTop, "txtCode", true);
    chkPrintCM = orderCheck(elcTop, "chkPrintCM", QStringLiteral("打印尺码"));
    chkPrintGroup = orderCheck(elcTop, "chkPrintGroup", QStringLiteral("按照商品类别打印"));
    chkMergeCode = orderCheck(elcTop, "chkMergeCode", QStringLiteral("编码相同打印合并"));
    chkBCard = orderCheck(elcTop, "chkBCard", QStringLiteral("开单时制作门卡"));
    chkBCard->hide();
    chkRelOper = orderCheck(elcTop, "chkRelOper", QStringLiteral("开单后添加消费"));
    // Ticked although hidden, so code that reads it gets true unless something has changed it.
    chkRelOper->setChecked(true);
    chkRelOper->hide();
    // The element type is spelled out because pointers to different widget classes have no common
    // type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{lblDate, dtpDate, lblCode, txtCode}) line2->addWidget(w);
    line2->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{chkPrintCM, chkPrintGroup, chkMergeCode, chkBCard, chkRelOper})
        line2->addWidget(w);
    top->addLayout(line2);

    frameFkType = orderFrame(elcTop, "frameFkType");
    {
        auto* fk = new QHBoxLayout(frameFkType);
        const char* const kinds[] = {"签单", "挂账", "免费", "退单", "退押金", "开发票"};
        // The object name ends in the position in the list above, so chkFkType3 is 退单. Inserting a
        // kind in the middle would shift the names after it.
        for (int i = 0; i < 6; ++i) {
            auto* c = new QCheckBox(QString::fromUtf8(kinds[i]), frameFkType);
            c->setObjectName(QStringLiteral("chkFkType") + QString::number(i));
            // Position 4, 退押金, can't be clicked by the user.
            c->setEnabled(i != 4);
            fk->addWidget(c);
        }
        QFrame* gz = orderFrame(frameFkType, "FrameGZ");
        auto* gzl = new QHBoxLayout(gz);
        gzl->addWidget(orderLabel(gz, "lblGZ", QStringLiteral("请输入挂账金额")));
        gzl->addWidget(orderText(gz, "txtGZMoney", false));
        // The amount box starts hidden inside its frame, so showing frameFkType alone doesn't
        // bring it up.
        gz->hide();
        fk->addWidget(gz);
    }
    frameFkType->hide();
    top->addWidget(frameFkType);

    frameLine = orderFrame(elcTop, "frameLine");
    frameLine->setMinimumHeight(TwipsToPixels(1300));
    top->addWidget(frameLine, 1);
    // These boxes are put in no layout; they are hidden children of frameLine until they are
    // placed and shown.
    for (int i = 0; i < 3; ++i) {
        txtRemark[i] = new QPlainTextEdit(frameLine);
        txtRemark[i]->setObjectName(QStringLiteral("txtRemark") + QString::number(i));
        txtRemark[i]->hide();
        // A multi-line field raises no events: its typing (what it can undo; a shown voucher it cannot)
        // is watched here.
        connect(txtRemark[i], &QPlainTextEdit::textChanged, this, [this, i] {
            // Filling the box with setPlainText resets its undo history, so only real typing
            // leaves something to undo. The mbLoaded test also keeps changes made during loading
            // from marking the voucher as changed.
            if (mbLoaded && txtRemark[i]->document()->isUndoAvailable()) mbChanged = true;
        });
    }
    frameQD = orderFrame(elcTop, "frameQD");
    {
        auto* qd = new QHBoxLayout(frameQD);
        qd->addWidget(orderLabel(frameQD, "lblUser", QStringLiteral("用户")));
        qd->addWidget(orderText(frameQD, "txtUser", false));
        qd->addWidget(orderLabel(frameQD, "lblPwd", QStringLiteral("密码")));
        QLineEdit* pwd = orderText(frameQD, "txtPwd", false);
        // Shows dots in place of the typed characters.
        pwd->setEchoMode(QLineEdit::Password);
        qd->addWidget(pwd);
        qd->addWidget(orderLabel(frameQD, "lblQD", QStringLiteral("签单金额")));
        qd->addWidget(orderText(frameQD, "txtQDMoney", false));
        auto* ok = new QPushButton(QStringLiteral("确定"), frameQD);
        ok->setObjectName(QStringLiteral("cmdOK"));
        qd->addWidget(ok);
        // The panel's close button: the style's close picture, and a word where the style draws none.
        auto* ex = new QPushButton(frameQD);
        ex->setObjectName(QStringLiteral("cmdExit"));
        ex->setIcon(ex->style()->standardIcon(QStyle::SP_DialogCloseButton));
        if (ex->icon().isNull()) ex->setText(QStringLiteral("关闭"));
        ex->setToolTip(QStringLiteral("关闭"));
        qd->addWidget(ex);
    }
    // Hidden as a whole, so its boxes take no room in the header until the panel is shown.
    frameQD->hide();
    top->addWidget(frameQD);
    lblTipMsg = orderLabel(elcTop, "lblTipMsg", QString());
    lblTipMsg->setStyleSheet(QStringLiteral("color: red"));
    lblTipMsg->hide();
    top->addWidget(lblTipMsg);

    // Lower panel: line options, line toolbars, the left list and the line grids.
    elcBottom = new QWidget(elcMain);
    elcBottom->setObjectName(QStringLiteral("elcBottom"));
    auto* bottom = new QVBoxLayout(elcBottom);
    bottom->setContentsMargins(2, 2, 2, 2);
    auto* barsLow = new QHBoxLayout;
    Frame2 = orderFrame(elcBottom, "Frame2");
    auto* f2 = new QHBoxLayout(Frame2);
    f2->setContentsMargins(0, 0, 0, 0);
    chkShowFZInPut = orderCheck(Frame2, "chkShowFZInPut", QStringLiteral("辅助输入"));
    chkFZUnit = orderCheck(Frame2, "chkFZUnit", QStringLiteral("多单位"));
    chkGCLInPutType = orderCheck(Frame2, "chkGCLInPutType", QStringLiteral("显示尺码"));
    f2->addWidget(chkShowFZInPut);
    f2->addWidget(chkFZUnit);
    f2->addWidget(chkGCLInPutType);
    chkShowCode = orderCheck(elcBottom, "chkShowCode", QStringLiteral("显示编码"));
    chkShowCode->hide();
    tbrProp = buildBar(QStringLiteral("tbrProp"), QStringLiteral("Prop"), kProp, int(std::size(kProp)));
    tbrRelOper = buildBar(QStringLiteral("tbrRelOper"), QStringLiteral("RelOper"), kRelOper, int(std::size(kRelOper)));
    barsLow->addWidget(tbrProp);
    barsLow->addWidget(tbrRelOper);
    // Has to come after the five bars listed here have been built. The attachments bar is created
    // later and isn't included.
    for (QToolBar* bar : {tbrTop[0], tbrTop[1], tbrTop[2], tbrProp, tbrRelOper}) KeepToolBarWhole(bar);
    barsLow->addStretch(1);
    barsLow->addWidget(Frame2);
    barsLow->addWidget(chkShowCode);
    bottom->addLayout(barsLow);

    // Named elcRight although it holds both the left list and the grid area; the name matters for
    // lookups by object name.
    auto* lowSplit = new QSplitter(Qt::Horizontal, elcBottom);
    lowSplit->setObjectName(QStringLiteral("elcRight"));
    bottom->addWidget(lowSplit, 1);
    elcLeft = new QWidget(lowSplit);
    elcLeft->setObjectName(QStringLiteral("elcLeft"));
    auto* left = new QVBoxLayout(elcLeft);
    left->setContentsMargins(0, 0, 0, 0);
    grdLeft = new GridView(elcLeft);
    grdLeft->setObjectName(QStringLiteral("grdLeft"));
    treeNavigate = new TreeView(elcLeft);
    treeNavigate->setObjectName(QStringLiteral("treeNavigate"));
    treeNavigate->SetTag(QStringLiteral("PersonGroup"));
    treeNavigate->setHeaderHidden(true);
    auto* sel = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        // Button 0 is ">>" and button 1 is "<<"; the number is part of the object name too.
        cmdSelect[i] = new QPushButton(i == 0 ? QStringLiteral(">>") : QStringLiteral("<<"), elcLeft);
        cmdSelect[i]->setObjectName(QStringLiteral("cmdSelect") + QString::number(i));
        sel->addWidget(cmdSelect[i]);
    }
    left->addWidget(grdLeft, 1);
    left->addWidget(treeNavigate, 1);
    left->addLayout(sel);
    elcLeft->hide(); // the left list serves hotel bills only

    auto* gridArea = new QWidget(lowSplit);
    auto* ga = new QVBoxLayout(gridArea);
    ga->setContentsMargins(0, 0, 0, 0);
    Frame1 = orderFrame(gridArea, "Frame1");
    auto* f1 = new QHBoxLayout(Frame1);
    f1->setContentsMargins(0, 0, 0, 0);
    // The two buttons exclude each other without a button group because they share the parent
    // Frame1. Neither is chosen here.
    optInputMode[0] = new QRadioButton(QStringLiteral("条码扫描模式"), Frame1);
    optInputMode[1] = new QRadioButton(QStringLiteral("手工模式"), Frame1);
    for (int i = 0; i < 2; ++i) {
        optInputMode[i]->setObjectName(QStringLiteral("optInputMode") + QString::number(i));
        f1->addWidget(optInputMode[i]);
    }
    frameInput[0] = orderFrame(gridArea, "frameInput0");
    frameInput[0]->setToolTip(QStringLiteral("F3定位条码输入,F4定位数量"));
    {
        auto* l = new QHBoxLayout(frameInput[0]);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(orderLabel(frameInput[0], "lblTXM", QStringLiteral("条码")));
        txtBarCode = orderText(frameInput[0], "txtBarCode", false);
        l->addWidget(txtBarCode);
        chkBarCodeMode = orderCheck(frameInput[0], "chkBarCodeMode", QStringLiteral("带防伪码混合输入"));
        l->addWidget(chkBarCodeMode);
        l->addWidget(orderLabel(frameInput[0], "lblMsg", QStringLiteral("条码数量分隔符：")));
        cmbSep = new QComboBox(frameInput[0]);
        cmbSep->setObjectName(QStringLiteral("cmbSep"));
        cmbSep->addItems({QStringLiteral("Tab键"), QStringLiteral("逗号")});
        // Filling an empty combo box selects its first entry, so the choice is taken back here and
        // no separator is preset.
        cmbSep->setCurrentIndex(-1);
        l->addWidget(cmbSep);
    }
    frameInput[1] = orderFrame(gridArea, "frameInput1");
    frameInput[1]->setToolTip(QStringLiteral("条码输入 请将光标移动到条码框"));
    {
        auto* l = new QHBoxLayout(frameInput[1]);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(orderLabel(frameInput[1], "lblCLCode", QStringLiteral("商品编码")));
        txtCLCode = orderText(frameInput[1], "txtCLCode", false);
        l->addWidget(txtCLCode);
        cmdBrow = new QPushButton(QStringLiteral("..."), frameInput[1]);
        cmdBrow->setObjectName(QStringLiteral("cmdBrow"));
        l->addWidget(cmdBrow);
        l->addWidget(orderLabel(frameInput[1], "lblCLName", QStringLiteral("名称")));
        txtCLName = orderText(frameInput[1], "txtCLName", false);
        l->addWidget(txtCLName);
        l->addWidget(orderLabel(frameInput[1], "lblAmount", QStringLiteral("数量")));
        txtAmount = orderText(frameInput[1], "txtAmount", false);
        l->addWidget(txtAmount);
        l->addWidget(orderLabel(frameInput[1], "lblPrice", QStringLiteral("单价")));
        txtPrice = orderText(frameInput[1], "txtPrice", false);
        l->addWidget(txtPrice);
        l->addWidget(orderLabel(frameInput[1], "lblUnit", QStringLiteral("单位")));
        cmbUnit = new QComboBox(frameInput[1]);
        cmbUnit->setObjectName(QStringLiteral("cmbUnit"));
        l->addWidget(cmbUnit);
    }
    // The mode buttons keep their natural width and the two input frames share the rest of the
    // row.
    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(Frame1);
    inputRow->addWidget(frameInput[0], 1);
    inputRow->addWidget(frameInput[1], 1);
    // Line entry by bar code and by goods fields comes with the line entry.
    Frame1->hide();
    frameInput[0]->hide();
    frameInput[1]->hide();
    ga->addLayout(inputRow);

    // Holds three panes in this order: the lines with their totals, the detail with its totals,
    // and the attachments. The stretch factors below address them by this order.
    elcGrid = new QSplitter(Qt::Vertical, gridArea);
    elcGrid->setObjectName(QStringLiteral("elcGrid"));
    auto* linesBox = new QWidget(elcGrid);
    auto* lb = new QVBoxLayout(linesBox);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(0);
    grdPage = new GridView(linesBox);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    // The handler answers through the cancel reference, so this must stay a direct connection; a
    // queued one couldn't hand the answer back to the grid.
    connect(grdPage->grid(), &GridModel::BeforeEdit, this,
            [this](int row, int col, bool& cancel) { grdPage_BeforeEdit(row, col, cancel); });
    connect(grdPage->grid(), &GridModel::ValidateEdit, this,
            [this](int row, int col, bool& cancel) { grdPage_ValidateEdit(row, col, cancel); });
    // The totals are a grid of their own below the lines, so they stay in view while the lines
    // scroll. The height limit of 600 twips is 40 pixels at 15 twips to the pixel.
    grdSum = new GridView(linesBox);
    grdSum->setObjectName(QStringLiteral("grdSum"));
    grdSum->setMaximumHeight(TwipsToPixels(600));
    lb->addWidget(grdPage, 1);
    lb->addWidget(grdSum);
    auto* detailBox = new QWidget(elcGrid);
    auto* db = new QVBoxLayout(detailBox);
    db->setContentsMargins(0, 0, 0, 0);
    db->setSpacing(0);
    grdDetail = new GridView(detailBox);
    grdDetail->setObjectName(QStringLiteral("grdDetail"));
    // Here the finished edit alone is checked; unlike grdPage, no BeforeEdit handler is attached
    // to the detail grid.
    connect(grdDetail->grid(), &GridModel::ValidateEdit, this,
            [this](int row, int col, bool& cancel) { grdDetail_ValidateEdit(row, col, cancel); });
    grdDetailSum = new GridView(detailBox);
    grdDetailSum->setObjectName(QStringLiteral("grdDetailSum"));
    grdDetailSum->setMaximumHeight(TwipsToPixels(600));
    db->addWidget(grdDetail, 1);
    db->addWidget(grdDetailSum);
    elcPic = new QWidget(elcGrid);
    elcPic->setObjectName(QStringLiteral("elcPic"));
    {
        auto* pic = new QVBoxLayout(elcPic);
        pic->setContentsMargins(0, 0, 0, 0);
        pic->addWidget(orderLabel(elcPic, "ShortcutCaption1", QStringLiteral("附件")));
        tbrPropEx = buildBar(QStringLiteral("tbrPropEx"), QStringLiteral("PropEx"), kPropEx, int(std::size(kPropEx)));
        pic->addWidget(tbrPropEx);
        lstProp = new QListWidget(elcPic);
        lstProp->setObjectName(QStringLiteral("lstProp"));
        pic->addWidget(lstProp, 1);
    }
    elcPic->hide(); // until the voucher type is known (mlngShowFJ)
    // A larger window gives its room to the lines; the panes below keep their sizes.
    elcGrid->setStretchFactor(0, 1);
    elcGrid->setStretchFactor(1, 0);
    ga->addWidget(elcGrid, 1);
    // Index 1 is the grid area, so a wider window widens the lines and not the left list.
    lowSplit->setStretchFactor(1, 1);
    // The header panel keeps its height and the lines panel takes what a taller window adds.
    elcMain->setStretchFactor(0, 0);
    elcMain->setStretchFactor(1, 1);

    // Status strip.
    auto* status = new QHBoxLayout;
    lblOperaor = orderLabel(this, "lblOperaor", QStringLiteral("操作员"));
    // The boxes of the status strip are read-only; they show who made and who audited the voucher,
    // and when.
    txtBillMan = orderText(this, "txtBillMan", true);
    lblBillDate = orderLabel(this, "lblBillDate", QStringLiteral("制单日期"));
    txtBillDate = orderText(this, "txtBillDate", true);
    lblAuthMan = orderLabel(this, "lblAuthMan", QStringLiteral("审核人"));
    txtAuthMan = orderText(this, "txtAuthMan", true);
    lblAuthDate = orderLabel(this, "lblAuthDate", QStringLiteral("审核日期"));
    txtAuthDate = orderText(this, "txtAuthDate", true);
    for (QWidget* w : std::initializer_list<QWidget*>{lblOperaor, txtBillMan, lblBillDate, txtBillDate, lblAuthMan,
                                                      txtAuthMan, lblAuthDate, txtAuthDate})
        status->addWidget(w);
    auto* statusFrame = orderFrame(this, "frameStatus");
    // The boxes were created as children of the window; setting the layout on the frame moves them
    // into it, so hiding frameStatus hides the whole strip.
    statusFrame->setLayout(status);
    main->addWidget(statusFrame);
    // These two connect calls come last because they need the checkboxes and the line toolbars
    // built above.
    connectSettings();
    connectRelToolbars();
}

// Numbered form for the top bars; it leads to the same table as the version by name.
QAction* dlgOrder::Button(int bar, const QString& key) const { return Button(QString::number(bar), key); }
QAction* dlgOrder::Button(const QString& bar, const QString& key) const {
    // Gives a null pointer for an unknown bar or key, so the result must be checked unless the key
    // is known to be in the spec tables. The key may be given in upper or lower case; the bar name
    // must match exactly.
    return buttons_.value(bar + u'/' + key.toLower());
}
// Needs no bar, since drop-down entries are kept in one table. An unknown key gives a null
// pointer.
QAction* dlgOrder::MenuItem(const QString& key) const { return menuItems_.value(key.toLower()); }
// Keys in spec order, hidden buttons and separators included; an unknown bar gives an empty list.
QStringList dlgOrder::ButtonKeys(int bar) const { return barKeys_.value(QString::number(bar)); }

// ---- set-up ----

void dlgOrder::Init(std::shared_ptr<clsOrder> cOrder, long lngID, long lngModal, long lngObjID, const QString& strMsg) {
    TrapVoid(WhoOf(this), "Init", [&] {
        mlngModal = lngModal;
        mlngObjID = lngObjID;
        mlngID = lngID;
        mlngSeeMode = 0;
        // The output arguments are mostly this window's own members. If the settings can't be
        // read, the error is logged inside and those not yet reached keep their former values.
        InitOrderInfo(lngID, mlngOrderType, mlngGridType, mlngGridTypeC, mstrCaption, mlngBusinessType, mlngInOutType,
                      mstrPreCode, mlngRelGridType, mstrParentPath, mstrRptFileName);
        // Comes after InitOrderInfo, which also sets both table names from the settings row; the
        // names worked out here from the order type win.
        mstrTable = GetOrderTableName(mlngOrderType);
        mstrTableC = GetDetailTableName(mlngOrderType);
        mbChanged = false;
        mcOrder = cOrder;
        mstrMsg = strMsg;
        mlngPropType = GetPropType(mlngOrderType);
        // Preset result: ShowModal returns this unless something sets another value while the
        // window is open.
        mRet = 2;
        mlngRelOper = 0;
        mlngShowFJ = OrderKeepsAttachments(mlngOrderType) ? 1 : 0;
        // The order may be null here, so it is tested first. Without OperType 5 the mode keeps the
        // value it already had.
        if (cOrder && cOrder->OperType == 5) mlngAuthMode = 1;
    }, QStringLiteral("cOrder"));
}

// Reads the row of one voucher type from OrderList into the arguments and, beyond them, into
// members such as the table names, the order type and the number format. Errors don't reach the
// caller: they are logged and the result is an empty string in either case, so the return value
// tells nothing about success.
QString dlgOrder::InitOrderInfo(long lngID, long& lngOrderType, long& lGridType, long& lGridTypeC, QString& sCaption,
                                long& lngBusinessType, long& lngOutType, QString& sPreCode, long& lRelGridType,
                                QString& strParentPath, QString& strRptFileName) {
    try {
        RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From OrderList Where ID =") + QString::number(lngID))
                                 : nullptr;
        // Covers both a missing connection and a query that failed, with a text that tells them
        // apart.
        if (!rs) Err::Raise(3704, gDbSys ? gDbSys->ErrText() : QStringLiteral("no system database"));
        // Whole numbers are read strictly: an empty or non-numeric value stops the reading there.
        auto whole = [&](const char* field) {
            const QString text = CStr(rs->Fields(QString::fromLatin1(field))).trimmed();
            bool ok = false;
            const double v = text.toDouble(&ok);
            if (!ok) Err::Raise(13, QStringLiteral("Type mismatch"));
            return long(Round(v));
        };
        auto text = [&](const char* field) { return CStr(rs->Fields(QString::fromLatin1(field))); };
        if (!rs->Eof()) {
            lngOrderType = whole("OrderType");
            lGridType = whole("GridType");
            lGridTypeC = whole("ChildGridType");
            sCaption = text("Caption");
            lngBusinessType = whole("BusinessType");
            lngOutType = whole("InOutType");
            // Read through Val instead of the strict reader, so an empty value here doesn't stop
            // the reading of the fields that follow.
            lRelGridType = long(Round(Val(rs->Fields(QStringLiteral("RelGridType")))));
            sPreCode = text("PreCode");
            strRptFileName = text("RptFileName");
            mstrTableGroup = text("TableGroup");
            mstrTableGroupEx = text("TableGroupEx");
            mstrTable = text("TableName");
            mstrTableC = text("TableProp");
            mlngOrderType = whole("OrderType");
            strParentPath = text("ParentPath");
        }
        // These grid types have layouts of their own for two values of SoftID: type 5 becomes
        // 19005 under 19 and 20005 under 20. Other types and other values keep the plain number.
        if ((lGridType == 5 || lGridType == 6 || lGridType == 9 || lGridType == 19 || lGridType == 20) &&
            (SoftID == 19 || SoftID == 20))
            lGridType += SoftID * 1000;
        // Raising here jumps to the handler, so the format below is never read from an empty
        // recordset.
        if (rs->Eof()) Err::Raise(3021, QStringLiteral("没有该类型的单据设置: ") + QString::number(lngID));
        mstrFormat = text("Format");
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(QStringLiteral("mdlJXC"), QStringLiteral("InitOrderInfo"), QString(), e.Description);
        // Leaves no error standing that a later check could take for its own.
        Err::Clear();
    }
    return QString();
}

// 5 moves to the bar code box and empties it for the next scan; 6 opens the Amount cell of the
// current row for typing. Other values do nothing.
void dlgOrder::SetInputFocus(long n) {
    if (n == 5) {
        txtBarCode->setFocus();
        txtBarCode->clear();
    } else if (n == 6) {
        GridModel* g = grdPage->grid();
        const int col = g->ColIndex(QStringLiteral("Amount"));
        // A layout without an Amount column leaves focus and selection as they were.
        if (col < 0) return;
        // The column is chosen and the grid focused before EditCell, which works on the current
        // cell.
        g->SetCol(col);
        grdPage->setFocus();
        g->EditCell();
    }
}

// ---- showing ----

void dlgOrder::LoadAndShow() {
    if (!loadedOnce_) {
        // Set before Form_Load, not after it, because loading can let events through and a show
        // event arriving then would start a second load.
        loadedOnce_ = true;
        Form_Load();
    }
    show();
}

// Shows the window modally and returns mRet, the result set by the window's commands, not the
// dialog code of exec().
long dlgOrder::ShowModal(QWidget* owner) {
    // Giving a widget a new parent resets its window flags, so the present ones are passed along;
    // otherwise the dialog would become a plain child inside its owner.
    if (owner && owner != parentWidget()) setParent(owner, windowFlags());
    if (!loadedOnce_) {
        loadedOnce_ = true;
        Form_Load();
    }
    setModal(true);
    OrderRunModal()(this);
    return mRet;
}

// Covers a plain show() as well, so the voucher is loaded whichever way the window is opened.
// After LoadAndShow or ShowModal the flag is already set and nothing is loaded twice.
void dlgOrder::showEvent(QShowEvent* event) {
    if (!loadedOnce_) {
        loadedOnce_ = true;
        Form_Load();
    }
    QDialog::showEvent(event);
    // The header and the lines' minimum heights are known only once laid out: the first opening's centred
    // place could leave the window's foot below the screen.
    QTimer::singleShot(0, this, [this] {
        if (layout()) layout()->activate();
        KeepOnScreen(this);
    });
}

// Form_Unload decides whether the window may close. It is asked only if the window was loaded and
// not yet unloaded, since the tests run from left to right and stop at the first that is true.
void dlgOrder::closeEvent(QCloseEvent* event) {
    if (!loadedOnce_ || unloaded_ || Form_Unload()) {
        event->accept();
        QDialog::closeEvent(event);
        return;
    }
    // A refusal by Form_Unload keeps the window open with its contents.
    event->ignore();
}

void dlgOrder::reject() {
    // Escape and the OK-less close go through the unload as the title bar does.
    if (!loadedOnce_ || unloaded_ || Form_Unload()) QDialog::reject();
}

// ---- members of the line entry, the commands and hotel mode that are not built yet ----


