/*
 * Builds the system options dialog, fills its controls from the program's global settings and
 * tells which of them the user has changed. ShowFor is the way in: it keeps one dialog open at a
 * time and takes it through construction, Init and Form_Load. buildPages creates the controls and
 * binds each value under a name; InitSetting loads the values and marks each loaded name with
 * fill(). Form_Load then calls watchChanges and noteShown, in that order after the loading, so
 * that the snapshot in shown_ holds the loaded values and loading does not count as a change.
 * Value, SetValue and Changed reach the controls by those bound names.
 */
#include "shell/dlgSysSet.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/mdlMain.h"
#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "grid/mdlColor.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/clsIniFile.h"
#include "settings/clsPrint.h"
#include "settings/mdlReg.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {

// By the legend in lblNoteGoods, W stands for the goods code, N for weight, E for amount and C for
// the check digit. The first three patterns have 13 places (2 + 5 + 5 + 1 for the first), the last
// two 18. The combo that offers them is editable, so another pattern can be typed.
const char* const kBarCodeModes[] = {"FFWWWWWNNNNNC", "FFWWWWWEEEEEC", "FWWWWWWNNNNNC", "FFWWWWWNNNNNEEEEEC",
                                     "FFWWWWWEEEEENNNNNC"};
// The position in this list is the setting itself: InitSetting uses ImgPath as the combo index.
// Reordering the entries would give a stored number another meaning; new ones belong at the end.
const char* const kImgPaths[] = {"材料类别", "姓名/材料类别", "姓名_出生日期", "ID/材料类别", "材料类别/ID"};

// The folder rows: caption and the setting that holds the folder.
struct SysSetFolderRow {
    const char* caption;
    const char* setting;
};
// The order fixes the grid rows and with them the binding names: under one header row,
// "grdFilePath.1" is DftPathWork and "grdFilePath.7" is DftPathOutput.
const SysSetFolderRow kFolderRows[] = {{"帐套目录", "DftPathWork"},   {"照片文件", "DftPathPhoto"},
                                       {"价格文件", "DftPathMtl"},    {"报表文件", "DftPathRpt"},
                                       {"备份文件", "DftPathBackup"}, {"日志文件", "DftPathLog"},
                                       {"输出文件", "DftPathOutput"}};

// A name without a test of its own falls through to the output folder, so a new entry in
// kFolderRows needs a line here as well.
QString sysSetFolderValue(const char* setting) {
    const QString s = QString::fromLatin1(setting);
    if (s == QLatin1String("DftPathWork")) return DftPathWork;
    if (s == QLatin1String("DftPathPhoto")) return DftPathPhoto;
    if (s == QLatin1String("DftPathMtl")) return DftPathMtl;
    if (s == QLatin1String("DftPathRpt")) return DftPathRpt;
    if (s == QLatin1String("DftPathBackup")) return DftPathBackup;
    if (s == QLatin1String("DftPathLog")) return DftPathLog;
    return DftPathOutput;
}

// The navigation tree: text, key, parent, whether it shows a page.
struct SysSetNode {
    const char* text;
    const char* key;
    const char* parent;
    bool page;
};
// The number in a key, less one, is the page in TabMain: "01K" opens page 0 and "08K" page 7. A
// parent has to stand before its children, because InitSetting looks it up by key while it adds
// the nodes.
const SysSetNode kNodes[] = {{"常规选项", "0K", "", false},   {"进销存设置", "01K", "0K", true},
                             {"文件设置", "02K", "0K", true}, {"颜色设置", "03K", "0K", true},
                             {"操作设置", "04K", "0K", true}, {"高级选项", "1K", "", false},
                             {"版本设置", "07K", "1K", true}, {"打印设置", "08K", "1K", true}};

QCheckBox* sysSetCheck(const char* name, const QString& caption) {
    // Made without a parent; the layout that takes the box hands it to the page's widget tree,
    // which then owns it.
    return Named(new QCheckBox(caption), name);
}
QLineEdit* sysSetText(const char* name, const QString& design = QString(), bool right = false) {
    auto* t = Named(new QLineEdit(design), name);
    if (right) t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return t;
}

// A labelled row of a grid layout.
void sysSetRow(QGridLayout* g, const QString& label, QWidget* w) {
    // The row count is read once, before anything is added, so that label and control land in the
    // same row. The label's name swaps the three-letter prefix of the control's: "txtCess" gives
    // "lblCess".
    const int r = g->rowCount();
    auto* l = new QLabel(label);
    // Named after its control, so that the captions find it.
    l->setObjectName(QStringLiteral("lbl") + w->objectName().mid(3));
    g->addWidget(l, r, 0);
    g->addWidget(w, r, 1);
}

// Account sets made before the kitchen printers were kept per category lack their column.
void sysSetCheckDftPrint(clsDbAdo& db) {
    // An account set without the table has nothing to bring up. The schema text names just the one
    // column, and a failure is logged and not raised, so that InitSetting goes on to load the
    // categories.
    if (!db.IsExistTable(QStringLiteral("Pub_CJGroup"))) return;
    QString err;
    if (!UpgradeSchemaText(db, QStringLiteral("CREATE TABLE Pub_CJGroup (\n  DftPrint TEXT(100)\n);\n"),
                           QString(), &err))
        WriteErrLog(QStringLiteral("dlgSysSet."), QStringLiteral("InitSetting"), QString(), err);
}

} // namespace

// Creates the controls with their design values; the settings are read in Form_Load, after the
// rights test.
dlgSysSet::dlgSysSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSysSet"));
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("系统选项"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinimizeButtonHint);
    setModal(false);
    buildPages();
    // A twip is 1/1440 inch, so at 96 dots per inch this is about 643 by 477 pixels.
    resize(TwipsToPixels(9648), TwipsToPixels(7152));
}

// Covers a dialog that is destroyed without having been closed; after an ordinary close the flags
// turn this into a no-op.
dlgSysSet::~dlgSysSet() {
    Form_Unload();
}

dlgSysSet* dlgSysSet::ShowFor(QWidget* mainWindow) {
    // The dialog deletes itself on close, and QPointer then becomes null by itself, so the next
    // call builds a new one. While one is open, a call just brings it to the front with whatever
    // the user has entered.
    static QPointer<dlgSysSet> open;
    // Deletion on close is deferred, so for a moment the pointer still holds a dialog that is
    // already unloaded; such a one must not be shown again.
    if (!open || open->Unloaded()) {
        open = new dlgSysSet(mainWindow);
        open->setAttribute(Qt::WA_DeleteOnClose);
        open->Init();
        // Form_Load has already told the user of the refusal. The caller gets null and has to
        // allow for it.
        if (!open->Form_Load()) {
            open->deleteLater();
            return nullptr;
        }
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

void dlgSysSet::buildPages() {
    treeNavigate = Named(new TreeView, "treeNavigate");
    treeNavigate->SetTreeIcons(true);
    treeNavigate->setHeaderHidden(true);
    treeNavigate->setFixedWidth(TwipsToPixels(2172));
    connect(treeNavigate, &TreeView::NodeClick, this, &dlgSysSet::treeNavigate_NodeClick);
    // Return in the tree picks the node; it must not reach the default button and save.
    treeNavigate->installEventFilter(this);
    lblCaption = Named(new QLabel, "lblCaption");
    lblCaption->setAlignment(Qt::AlignCenter);
    QFont f = lblCaption->font();
    f.setFamily(QStringLiteral("宋体"));
    f.setPointSizeF(10.8);
    lblCaption->setFont(f);
    TabMain = Named(new QStackedWidget, "TabMain");
    // The stack index has to match the number in a node's key, so pages that get no controls (4, 5
    // and 8) are created too. Leaving them out would shift the pages behind them, and "07K" would
    // open the wrong one.
    QWidget* pages[10];
    for (auto*& p : pages) {
        p = new QWidget;
        TabMain->addWidget(p);
    }

    // ---- page 0 ----
    auto* fraOrder = Named(new QGroupBox(QStringLiteral("制作单据选项")), "fraOrder");
    auto* lOrder = new QVBoxLayout(fraOrder);
    chkNeedAudit = sysSetCheck("chkNeedAudit", QStringLiteral("单据过帐前需要审核"));
    chkAllowSameMakeOrder =
        sysSetCheck("chkAllowSameMakeOrder", QStringLiteral("单据制单和审核可以是同一个人"));
    chkOnlySeeMe = sysSetCheck("chkOnlySeeMe", QStringLiteral("无审核权限仅能看自己开单"));
    chkYYCheck = sysSetCheck("chkYYCheck", QStringLiteral("引用订单时只能引用审核"));
    chkDelState = sysSetCheck("chkDelState", QStringLiteral("单据不允许删除，自动作废"));
    chkPrintOne = sysSetCheck("chkPrintOne", QStringLiteral("非管理员权限不允许多次打印"));
    chkAuditSame = sysSetCheck("chkAuditSame", QStringLiteral("单据审核和反审必须是同一个人"));
    for (QCheckBox* c : {chkNeedAudit, chkAllowSameMakeOrder, chkOnlySeeMe, chkYYCheck, chkDelState,
                         chkPrintOne, chkAuditSame})
        lOrder->addWidget(c);
    auto* fraStock = Named(new QGroupBox(QStringLiteral("仓库选项设置")), "fraStock");
    auto* lStock = new QVBoxLayout(fraStock);
    chkAllowZeroKC = sysSetCheck("chkAllowZeroKC", QStringLiteral("允许负库存出库"));
    chkAllowFKCJZ = sysSetCheck("chkAllowFKCJZ", QStringLiteral("期末允许负库存结账"));
    // The same setting appears a second time on page 3 as chkAutoCKTip[1]. Both boxes carry one
    // object name; the Index property and the binding names "chkAutoCKTip(0)" and
    // "chkAutoCKTip(1)" tell them apart.
    chkAutoCKTip[0] = sysSetCheck("chkAutoCKTip", QStringLiteral("当前库存不足时自动提醒"));
    chkTHAutoCalcDD = sysSetCheck("chkTHAutoCalcDD", QStringLiteral("退货时自动计算订单执行量"));
    chkAutoBuildLLD = sysSetCheck("chkAutoBuildLLD", QStringLiteral("采购入库时自动生成领料单"));
    chkPrintExec = sysSetCheck("chkPrintExec", QStringLiteral("单据打印后自动变为执行状态"));
    for (QCheckBox* c :
         {chkAllowZeroKC, chkAllowFKCJZ, chkAutoCKTip[0], chkTHAutoCalcDD, chkAutoBuildLLD, chkPrintExec})
        lStock->addWidget(c);
    auto* fraDecimal = Named(new QGroupBox(QStringLiteral("工程量/金额 小数点位数")), "fraDecimal");
    auto* lDecimal = new QGridLayout(fraDecimal);
    txtAmountDecimalLen = sysSetText("txtAmountDecimalLen", QStringLiteral("4"), true);
    txtMoneyDecimalLen = sysSetText("txtMoneyDecimalLen", QStringLiteral("2"), true);
    sysSetRow(lDecimal, QStringLiteral("工程量小数点位数："), txtAmountDecimalLen);
    sysSetRow(lDecimal, QStringLiteral("金额小数点位数："), txtMoneyDecimalLen);
    // The filter admits only digits and backspace among the keys that produce a character; see
    // eventFilter.
    txtAmountDecimalLen->installEventFilter(this);
    txtMoneyDecimalLen->installEventFilter(this);
    auto* fraCost = Named(new QGroupBox(QStringLiteral("商品成本计算方式")), "fraCost");
    auto* lCost = new QHBoxLayout(fraCost);
    const QString costCaptions[] = {QStringLiteral("固定单价"), QStringLiteral("采用加权平均"),
                                    QStringLiteral("平均价")};
    // The button's position is the stored value of GoodsPriceCalcType. The three exclude each
    // other because they share the group box as parent, so another set of radio buttons must not
    // be put into the same box.
    for (int i = 0; i < 3; ++i) {
        optGoodsPriceCalcType[i] = Named(new QRadioButton(costCaptions[i]), "optGoodsPriceCalcType");
        optGoodsPriceCalcType[i]->setProperty("Index", i);
        lCost->addWidget(optGoodsPriceCalcType[i]);
    }
    txtCess = sysSetText("txtCess", QStringLiteral("10"), true);
    cmbBarCodeMode = Named(new QComboBox, "cmbBarCodeMode");
    // Being editable decides how the value is read: Value gives the text of an editable combo and
    // the index of a fixed one.
    cmbBarCodeMode->setEditable(true);
    lblNoteGoods =
        Named(new QLabel(QStringLiteral("W商品代码 E表示金额码 N表示重量码 C表示校验码")), "lblNoteGoods");
    lblNoteGoods->setStyleSheet(QStringLiteral("color: blue"));
    auto* lMisc = new QGridLayout;
    sysSetRow(lMisc, QStringLiteral("缺省税率(%)"), txtCess);
    sysSetRow(lMisc, QStringLiteral("电子秤条码格式"), cmbBarCodeMode);
    lMisc->addWidget(lblNoteGoods, lMisc->rowCount(), 0, 1, 2);
    auto* p0 = new QGridLayout(pages[0]);
    p0->addWidget(fraOrder, 0, 0);
    p0->addWidget(fraStock, 0, 1);
    p0->addWidget(fraDecimal, 1, 0);
    p0->addWidget(fraCost, 1, 1);
    p0->addLayout(lMisc, 2, 0, 1, 2);

    // ---- page 1 ----
    auto* fraPath = Named(new QGroupBox(QStringLiteral("默认文件位置")), "fraPath");
    auto* lPath = new QVBoxLayout(fraPath);
    grdFilePath = Named(new GridView, "grdFilePath");
    {
        // Only the header row is made here; InitSetting adds one row per folder and keeps the name
        // of the setting as row data.
        GridModel* g = grdFilePath->grid();
        g->SetCols(3);
        g->SetRows(1);
        g->SetFixedRows(1);
        g->SetFixedCols(1);
        g->SetColWidth(0, 270);
        g->SetColKey(1, QStringLiteral("Name"));
        g->SetColWidth(1, 1275);
        g->SetTextMatrix(0, 1, QStringLiteral("类别"));
        g->SetColKey(2, QStringLiteral("FilePath"));
        g->SetColWidth(2, 4215);
        g->SetTextMatrix(0, 2, QStringLiteral("保存路径"));
        g->SetEditable(gedKbdMouse);
        connect(g, &GridModel::BeforeEdit, this, &dlgSysSet::grdFilePath_BeforeEdit);
        connect(g, &GridModel::CellButtonClick, this, &dlgSysSet::grdFilePath_CellButtonClick);
    }
    lPath->addWidget(grdFilePath);
    chkUseServerShare = sysSetCheck("chkUseServerShare", QStringLiteral("使用文件服务器共享"));
    txtServerSharePath = sysSetText("txtServerSharePath", QStringLiteral("\\\\Server\\共享文件"));
    chkFileSaveDB = sysSetCheck("chkFileSaveDB", QStringLiteral("网络版文件内容存入到数据库中"));
    FrameFTP = Named(new QGroupBox(QStringLiteral("文件服务设置(设置FTP需要有相应的FTP服务)")), "FrameFTP");
    auto* lFtp = new QGridLayout(FrameFTP);
    // As with the other option groups, the order is the stored value: ImgSaveMode 0 selects the
    // first button, 1 the second.
    optImgSaveMode[0] = Named(new QRadioButton(QStringLiteral("文件模式")), "optImgSaveMode");
    optImgSaveMode[1] = Named(new QRadioButton(QStringLiteral("FTP模式保存")), "optImgSaveMode");
    auto* modes = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        optImgSaveMode[i]->setProperty("Index", i);
        modes->addWidget(optImgSaveMode[i]);
    }
    lFtp->addWidget(Named(new QLabel(QStringLiteral("图片保存模式")), "lblImgSaveMode"), 0, 0);
    lFtp->addLayout(modes, 0, 1);
    txtServerFTP = sysSetText("txtServerFTP");
    txtServerHttp = sysSetText("txtServerHttp");
    txtFtpUser = sysSetText("txtFtpUser");
    txtFtpPwd = sysSetText("txtFtpPwd");
    txtFtpPwd->setEchoMode(QLineEdit::Password);
    cmbImgPath = Named(new QComboBox, "cmbImgPath");
    sysSetRow(lFtp, QStringLiteral("FTP服务器"), txtServerFTP);
    sysSetRow(lFtp, QStringLiteral("HTTP服务器"), txtServerHttp);
    sysSetRow(lFtp, QStringLiteral("FTP用户名"), txtFtpUser);
    sysSetRow(lFtp, QStringLiteral("FTP密码"), txtFtpPwd);
    sysSetRow(lFtp, QStringLiteral("上传路径"), cmbImgPath);
    auto* p1 = new QVBoxLayout(pages[1]);
    p1->addWidget(fraPath, 1);
    auto* share = new QHBoxLayout;
    share->addWidget(chkUseServerShare);
    share->addWidget(txtServerSharePath, 1);
    p1->addLayout(share);
    p1->addWidget(chkFileSaveDB);
    p1->addWidget(FrameFTP);

    // ---- page 2 ----
    frameColor = Named(new QGroupBox, "frameColor");
    auto* lColor = new QGridLayout(frameColor);
    grdColor = Named(new GridView, "grdColor");
    {
        GridModel* g = grdColor->grid();
        // One fixed column and the five described in cols below.
        g->SetCols(6);
        g->SetRows(1);
        g->SetFixedRows(1);
        g->SetFixedCols(1);
        g->SetColWidth(0, 270);
        const struct {
            const char* key;
            int width;
            QString caption;
        } cols[] = {{"Name1", 1830, QStringLiteral("类别")},
                    {"Name2", 2310, QStringLiteral("名称")},
                    {"ForeColor", 825, QStringLiteral("前景颜色")},
                    {"BackColor", 885, QStringLiteral("背景颜色")},
                    {"ID", 900, QStringLiteral("ID")}};
        // Column 0 is the fixed one, so grid column c takes entry c - 1: column 3 is ForeColor and
        // column 4 BackColor, the two that get the "..." below.
        for (int c = 1; c <= 5; ++c) {
            g->SetColKey(c, QLatin1String(cols[c - 1].key));
            g->SetColWidth(c, cols[c - 1].width);
            g->SetTextMatrix(0, c, cols[c - 1].caption);
        }
        // The "..." list does double duty: the BeforeEdit handler below lets an edit start only in
        // columns that have it, so the two name columns stay closed.
        g->SetColComboList(3, QStringLiteral("..."));
        g->SetColComboList(4, QStringLiteral("..."));
        // The ID stays in the grid for finding the row's record but is not shown.
        g->SetColHidden(5, true);
        g->SetEditable(gedKbdMouse);
        connect(g, &GridModel::CellButtonClick, this, &dlgSysSet::grdColor_CellButtonClick);
        connect(g, &GridModel::BeforeEdit, this,
                [g](int, int col, bool& cancel) { cancel = g->ColComboList(col) != QLatin1String("..."); });
    }
    cmdSetBackColor = Named(new QPushButton(QStringLiteral("设置背景色")), "cmdSetBackColor");
    cmdResetColor = Named(new QPushButton(QStringLiteral("恢复默认颜色(&R)")), "cmdResetColor");
    cmbFontSize = Named(new QComboBox, "cmbFontSize");
    cmbFontSize->setEditable(true);
    cmbFontSize->setToolTip(QStringLiteral("字号"));
    connect(cmdSetBackColor, &QPushButton::clicked, this, &dlgSysSet::cmdSetBackColor_Click);
    connect(cmdResetColor, &QPushButton::clicked, this, &dlgSysSet::cmdResetColor_Click);
    lColor->addWidget(grdColor, 0, 0, 1, 5);
    lColor->addWidget(cmdSetBackColor, 1, 0);
    lColor->addWidget(cmdResetColor, 1, 1);
    lColor->addWidget(Named(new QLabel(QStringLiteral("字体")), "lblFontSize"), 1, 3);
    lColor->addWidget(cmbFontSize, 1, 4);
    (new QVBoxLayout(pages[2]))->addWidget(frameColor);

    // ---- page 3 ----
    auto* fraRemind = Named(new QGroupBox(QStringLiteral("提醒设置")), "fraRemind");
    auto* lRemind = new QGridLayout(fraRemind);
    chkShowRemind = sysSetCheck("chkShowRemind", QStringLiteral("软件启动后自动显示提醒内容"));
    chkRemindMinutes = sysSetCheck("chkRemindMinutes", QStringLiteral("自动显示提醒内容每间隔"));
    txtRemindMinutes = sysSetText("txtRemindMinutes", QStringLiteral("10"));
    txtRemindMinutes->setMaximumWidth(60);
    lRemind->addWidget(chkShowRemind, 0, 0, 1, 3);
    lRemind->addWidget(chkRemindMinutes, 1, 0);
    lRemind->addWidget(txtRemindMinutes, 1, 1);
    lRemind->addWidget(Named(new QLabel(QStringLiteral("分钟再提示")), "lblRemindMinutes"), 1, 2);
    auto* fraEnter = Named(new QGroupBox(QStringLiteral("按 Enter 键光标移动方向")), "fraEnter");
    auto* lEnter = new QVBoxLayout(fraEnter);
    const QString enterCaptions[] = {QStringLiteral("【编码】-【数量】"),
                                     QStringLiteral("【编码】-【数量】-【单价】"),
                                     QStringLiteral("移动到下一列"), QStringLiteral("不移动")};
    // The index is the value of KeyEnter, 0 to 3, so the captions above must keep their order.
    for (int i = 0; i < 4; ++i) {
        optEnter[i] = Named(new QRadioButton(enterCaptions[i]), "optEnter");
        optEnter[i]->setProperty("Index", i);
        lEnter->addWidget(optEnter[i]);
    }
    chkAutoLog = sysSetCheck("chkAutoLog", QStringLiteral("记录用户所有增加修改删除记录日志"));
    auto* fraUse = Named(new QGroupBox(QStringLiteral("消费设置")), "fraUse");
    auto* lUse = new QGridLayout(fraUse);
    cmbCK = Named(new QComboBox, "cmbCK");
    cmbCK->setEditable(true);
    cmbDept = Named(new QComboBox, "cmbDept");
    cmbDept->setEditable(true);
    cmbDftPriceType = Named(new QComboBox, "cmbDftPriceType");
    chkAutoCKTip[1] = sysSetCheck("chkAutoCKTip", QStringLiteral("在消费时 当前库存不足时自动提醒"));
    sysSetRow(lUse, QStringLiteral("默认仓库"), cmbCK);
    sysSetRow(lUse, QStringLiteral("当前部门"), cmbDept);
    sysSetRow(lUse, QStringLiteral("默认售价"), cmbDftPriceType);
    lUse->addWidget(chkAutoCKTip[1], lUse->rowCount(), 0, 1, 2);
    for (int i = 0; i < 2; ++i) {
        chkAutoCKTip[i]->setProperty("Index", i);
        // Connected to clicked, not toggled: InitSetting sets both boxes with setChecked, which
        // does not emit clicked, so loading does not run the handler.
        connect(chkAutoCKTip[i], &QCheckBox::clicked, this, [this, i] { chkAutoCKTip_Click(i); });
    }
    auto* lDays = new QGridLayout;
    txtZDDays = sysSetText("txtZDDays", QStringLiteral("22"));
    txtWHDays = sysSetText("txtWHDays", QStringLiteral("22"));
    chkUseZRDaysLY = sysSetCheck("chkUseZRDaysLY", QStringLiteral("利用天数是否为自然天数"));
    chkUseZRDaysWH = sysSetCheck("chkUseZRDaysWH", QStringLiteral("完好天数是否为自然天数"));
    lDays->addWidget(Named(new QLabel(QStringLiteral("每月制度总天数")), "lblZDDays"), 0, 0);
    lDays->addWidget(txtZDDays, 0, 1);
    lDays->addWidget(chkUseZRDaysLY, 0, 2);
    lDays->addWidget(Named(new QLabel(QStringLiteral("每月完好总天数")), "lblWHDays"), 1, 0);
    lDays->addWidget(txtWHDays, 1, 1);
    lDays->addWidget(chkUseZRDaysWH, 1, 2);
    chkShowSysIcon = sysSetCheck("chkShowSysIcon", QStringLiteral("程序关闭时自动添加到托盘"));
    // Hidden, yet still bound and filled by InitSetting, so the setting has a value under its
    // name. The same goes for chkAllowAppend in the hidden frame below.
    chkShowSysIcon->setVisible(false);
    auto* fraAppend = Named(new QGroupBox, "fraAppend");
    fraAppend->setVisible(false);
    chkAllowAppend = sysSetCheck("chkAllowAppend", QStringLiteral("按向下按钮自动增加一空白行"));
    (new QVBoxLayout(fraAppend))->addWidget(chkAllowAppend);
    auto* p3 = new QGridLayout(pages[3]);
    p3->addWidget(fraRemind, 0, 0);
    p3->addWidget(fraEnter, 0, 1);
    p3->addWidget(chkAutoLog, 1, 0, 1, 2);
    p3->addWidget(fraUse, 2, 0);
    p3->addLayout(lDays, 2, 1);
    p3->addWidget(chkShowSysIcon, 3, 0);
    p3->addWidget(fraAppend, 3, 1);

    // ---- page 6 ----
    auto* fraVersion = Named(new QGroupBox(QStringLiteral("版本")), "fraVersion");
    auto* lVersion = new QHBoxLayout(fraVersion);
    optVersion[0] = Named(new QRadioButton(QStringLiteral("单机版(SQLite)")), "optVersion");
    optVersion[1] = Named(new QRadioButton(QStringLiteral("网络版(PostgreSQL)")), "optVersion");
    for (int i = 0; i < 2; ++i) {
        optVersion[i]->setProperty("Index", i);
        lVersion->addWidget(optVersion[i]);
        // clicked is not emitted when InitSetting checks a button from code, which is why
        // InitSetting calls optVersion_Click itself afterwards.
        connect(optVersion[i], &QRadioButton::clicked, this, &dlgSysSet::optVersion_Click);
    }
    frameConnect = Named(new QGroupBox(QStringLiteral("连接设置")), "frameConnect");
    auto* lConnect = new QGridLayout(frameConnect);
    txtServer = sysSetText("txtServer");
    txtUserName = sysSetText("txtUserName");
    txtPwd = sysSetText("txtPwd");
    txtPwd->setEchoMode(QLineEdit::Password);
    txtDBName = sysSetText("txtDBName");
    txtPort = sysSetText("txtPort");
    // Limits typing to a valid TCP port. An empty box is still possible, and ServerAddress then
    // leaves the port out. The validator belongs to txtPort and goes with it.
    txtPort->setValidator(new QIntValidator(1, 65535, txtPort));
    txtPort->setPlaceholderText(QStringLiteral("5432"));
    sysSetRow(lConnect, QStringLiteral("数据库服务器:"), txtServer);
    // The port and what an empty one means on one row, so that the page keeps its buttons in view.
    auto* portRow = new QWidget;
    auto* lPort = new QHBoxLayout(portRow);
    lPort->setContentsMargins(0, 0, 0, 0);
    txtPort->setMaximumWidth(90);
    lPort->addWidget(txtPort);
    auto* lblServerHint = Named(new QLabel(QStringLiteral("端口留空即 5432")), "lblServerHint");
    lblServerHint->setStyleSheet(QStringLiteral("color: gray"));
    lPort->addWidget(lblServerHint, 1);
    // Read once, because adding the label already makes the row count grow; a second call would
    // put the port box one row lower. The label is named by hand, since sysSetRow would take the
    // name from portRow, which has none.
    const int portAt = lConnect->rowCount();
    lConnect->addWidget(Named(new QLabel(QStringLiteral("端口:")), "lblPort"), portAt, 0);
    lConnect->addWidget(portRow, portAt, 1);
    sysSetRow(lConnect, QStringLiteral("用户名："), txtUserName);
    sysSetRow(lConnect, QStringLiteral("密码："), txtPwd);
    sysSetRow(lConnect, QStringLiteral("项目库:"), txtDBName);
    cmdTest = Named(new QPushButton(QStringLiteral("测试连接")), "cmdTest");
    connect(cmdTest, &QPushButton::clicked, this, &dlgSysSet::cmdTest_Click);
    lConnect->addWidget(cmdTest, lConnect->rowCount(), 1, Qt::AlignRight);
    auto* fraSoftVer = Named(new QGroupBox(QStringLiteral("软件升级存放目录")), "fraSoftVer");
    auto* lSoftVer = new QGridLayout(fraSoftVer);
    txtSoftVerDB = sysSetText("txtSoftVerDB");
    txtSoftVerPath = sysSetText("txtSoftVerPath");
    txtSoftVerUser = sysSetText("txtSoftVerUser");
    txtSoftVerPwd = sysSetText("txtSoftVerPwd");
    txtSoftVerPwd->setEchoMode(QLineEdit::Password);
    sysSetRow(lSoftVer, QStringLiteral("数据库中软件版本号"), txtSoftVerDB);
    sysSetRow(lSoftVer, QStringLiteral("升级软件存放目录"), txtSoftVerPath);
    sysSetRow(lSoftVer, QStringLiteral("用户名："), txtSoftVerUser);
    sysSetRow(lSoftVer, QStringLiteral("密码："), txtSoftVerPwd);
    auto* p6 = new QVBoxLayout(pages[6]);
    p6->addWidget(fraVersion);
    p6->addWidget(frameConnect);
    p6->addWidget(fraSoftVer);
    p6->addStretch(1);

    // ---- page 7 ----
    auto* fraPrint = Named(new QGroupBox(QStringLiteral("打印设置")), "fraPrint");
    auto* lPrint = new QGridLayout(fraPrint);
    cmbPrint[0] = Named(new QComboBox, "cmbPrint");
    cmbPrint[1] = Named(new QComboBox, "cmbPrint");
    for (int i = 0; i < 2; ++i) {
        cmbPrint[i]->setProperty("Index", i);
        cmbPrint[i]->setEditable(true);
    }
    chkPrintAfter = sysSetCheck("chkPrintAfter", QStringLiteral("启用统一后厨打印"));
    // Connected to toggled, so it also runs when the state is changed from code, but not when
    // setChecked finds the box already in that state.
    connect(chkPrintAfter, &QCheckBox::toggled, this, &dlgSysSet::chkPrintAfter_Click);
    lPrint->addWidget(Named(new QLabel(QStringLiteral("前台打印机")), "lblPrint"), 0, 0);
    lPrint->addWidget(cmbPrint[0], 0, 1);
    lPrint->addWidget(chkPrintAfter, 1, 0);
    lPrint->addWidget(cmbPrint[1], 1, 1);
    chkPrintByType = sysSetCheck("chkPrintByType", QStringLiteral("按照商品类别设置后厨打印"));
    framePrintType = Named(new QGroupBox, "framePrintType");
    grdPrint = Named(new GridView, "grdPrint");
    {
        GridModel* g = grdPrint->grid();
        g->SetCols(4);
        g->SetRows(1);
        g->SetFixedRows(1);
        // No fixed column in this grid, so the loop below starts at 0 and column numbers equal the
        // positions in cols, unlike the colour grid.
        g->SetFixedCols(0);
        const struct {
            const char* key;
            int width;
            QString caption;
        } cols[] = {{"ID", 315, QStringLiteral("ID")},
                    {"Code", 690, QStringLiteral("代码")},
                    {"Name", 1155, QStringLiteral("类别")},
                    {"DftPrint", 3780, QStringLiteral("设置缺省打印机")}};
        for (int c = 0; c < 4; ++c) {
            g->SetColKey(c, QLatin1String(cols[c].key));
            g->SetColWidth(c, cols[c].width);
            g->SetTextMatrix(0, c, cols[c].caption);
        }
        g->SetEditable(gedKbdMouse);
        // Only the printer can be chosen; ID, code and category come from Pub_CJGroup and are
        // there to identify the row.
        connect(g, &GridModel::BeforeEdit, this,
                [g](int, int col, bool& cancel) { cancel = g->ColKey(col) != QLatin1String("DftPrint"); });
    }
    auto* lType = new QVBoxLayout(framePrintType);
    lType->addWidget(grdPrint);
    auto* p7 = new QVBoxLayout(pages[7]);
    p7->addWidget(fraPrint);
    p7->addWidget(chkPrintByType);
    p7->addWidget(framePrintType, 1);

    // ---- page 9: no node opens it; its values are kept as loaded ----
    auto* fraRight = Named(new QGroupBox(QStringLiteral("权限控制")), "fraRight");
    auto* lRight = new QVBoxLayout(fraRight);
    chkOnlySeeDept = sysSetCheck("chkOnlySeeDept", QStringLiteral("无单据审核权限只能看本部门资料"));
    chkPrintFlagAuth = sysSetCheck("chkPrintFlagAuth", QStringLiteral("单据未完成最后审批流程不允许打印"));
    chkOnlyOperMe = sysSetCheck("chkOnlyOperMe", QStringLiteral("无审核权限仅能修改删除自己的单据"));
    for (QCheckBox* c : {chkOnlySeeDept, chkPrintFlagAuth, chkOnlyOperMe})
        lRight->addWidget(c);
    auto* fraDept = Named(new QGroupBox(QStringLiteral("部门选项")), "fraDept");
    auto* lDept = new QVBoxLayout(fraDept);
    chkUseSysGDept = sysSetCheck("chkUseSysGDept", QStringLiteral("使用用户分组作为部门资料"));
    chkUseDftDept = sysSetCheck("chkUseDftDept", QStringLiteral("使用用户所在部门作为缺省部门"));
    lDept->addWidget(chkUseSysGDept);
    lDept->addWidget(chkUseDftDept);
    auto* p9 = new QVBoxLayout(pages[9]);
    p9->addWidget(fraRight);
    p9->addWidget(fraDept);

    // Holds until InitSetting finds the remembered node and opens its page.
    TabMain->setCurrentIndex(1);

    // ---- frame ----
    cmdOK = Named(new QPushButton(QStringLiteral("确  定")), "cmdOK");
    cmdCancel = Named(new QPushButton(QStringLiteral("取  消")), "cmdCancel");
    cmdApply = Named(new QPushButton(QStringLiteral("应用(&A)")), "cmdApply");
    // As default button it is pressed by Return anywhere in the dialog that does not use the key
    // itself; the event filter on the tree and on the decimal boxes exists for this reason.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &dlgSysSet::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgSysSet::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, &dlgSysSet::cmdApply_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* right = new QVBoxLayout;
    right->addWidget(lblCaption);
    right->addWidget(TabMain, 1);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(treeNavigate);
    top->addLayout(right, 1);

    // The binding tables, in their order.
    const auto b = [this](const char* name, QWidget* w) { bind(QString::fromLatin1(name), w); };
    // A control can be reached through Value and SetValue only under a name given here. Apart from
    // the indexed ones, such as "chkAutoCKTip(0)", the names of the check boxes equal their object
    // names, which the loop over checks in InitSetting relies on.
    b("chkNeedAudit", chkNeedAudit);
    b("chkAllowSameMakeOrder", chkAllowSameMakeOrder);
    b("chkOnlySeeMe", chkOnlySeeMe);
    b("chkYYCheck", chkYYCheck);
    b("chkDelState", chkDelState);
    b("chkPrintOne", chkPrintOne);
    b("chkAuditSame", chkAuditSame);
    b("chkAllowZeroKC", chkAllowZeroKC);
    b("chkAllowFKCJZ", chkAllowFKCJZ);
    b("chkAutoCKTip(0)", chkAutoCKTip[0]);
    b("chkTHAutoCalcDD", chkTHAutoCalcDD);
    b("chkAutoBuildLLD", chkAutoBuildLLD);
    b("chkPrintExec", chkPrintExec);
    b("txtAmountDecimalLen", txtAmountDecimalLen);
    b("txtMoneyDecimalLen", txtMoneyDecimalLen);
    // The radio buttons form one value, the index of the checked one, and therefore get one name
    // together.
    bindGroup(QStringLiteral("optGoodsPriceCalcType"),
              {optGoodsPriceCalcType[0], optGoodsPriceCalcType[1], optGoodsPriceCalcType[2]});
    b("txtCess", txtCess);
    b("cmbBarCodeMode", cmbBarCodeMode);
    // A grid is bound once, but BindingNames turns the entry into one name per data row.
    b("grdFilePath", grdFilePath);
    b("chkUseServerShare", chkUseServerShare);
    b("txtServerSharePath", txtServerSharePath);
    b("chkFileSaveDB", chkFileSaveDB);
    bindGroup(QStringLiteral("optImgSaveMode"), {optImgSaveMode[0], optImgSaveMode[1]});
    b("txtServerFTP", txtServerFTP);
    b("txtServerHttp", txtServerHttp);
    b("txtFtpUser", txtFtpUser);
    b("txtFtpPwd", txtFtpPwd);
    b("cmbImgPath", cmbImgPath);
    // BindingNames passes over this grid, so it takes no part in the snapshot of noteShown.
    b("grdColor", grdColor);
    b("cmbFontSize", cmbFontSize);
    b("chkShowRemind", chkShowRemind);
    b("chkRemindMinutes", chkRemindMinutes);
    b("txtRemindMinutes", txtRemindMinutes);
    bindGroup(QStringLiteral("optEnter"), {optEnter[0], optEnter[1], optEnter[2], optEnter[3]});
    b("chkAutoLog", chkAutoLog);
    b("cmbCK", cmbCK);
    b("cmbDept", cmbDept);
    b("cmbDftPriceType", cmbDftPriceType);
    b("chkAutoCKTip(1)", chkAutoCKTip[1]);
    b("txtZDDays", txtZDDays);
    b("chkUseZRDaysLY", chkUseZRDaysLY);
    b("txtWHDays", txtWHDays);
    b("chkUseZRDaysWH", chkUseZRDaysWH);
    b("chkShowSysIcon", chkShowSysIcon);
    b("chkAllowAppend", chkAllowAppend);
    bindGroup(QStringLiteral("optVersion"), {optVersion[0], optVersion[1]});
    b("txtServer", txtServer);
    b("txtPort", txtPort);
    b("txtUserName", txtUserName);
    b("txtPwd", txtPwd);
    b("txtDBName", txtDBName);
    b("txtSoftVerDB", txtSoftVerDB);
    b("txtSoftVerPath", txtSoftVerPath);
    b("txtSoftVerUser", txtSoftVerUser);
    b("txtSoftVerPwd", txtSoftVerPwd);
    b("cmbPrint(0)", cmbPrint[0]);
    b("chkPrintAfter", chkPrintAfter);
    b("cmbPrint(1)", cmbPrint[1]);
    b("chkPrintByType", chkPrintByType);
    b("grdPrint", grdPrint);
    b("chkOnlySeeDept", chkOnlySeeDept);
    b("chkPrintFlagAuth", chkPrintFlagAuth);
    b("chkOnlyOperMe", chkOnlyOperMe);
    b("chkUseSysGDept", chkUseSysGDept);
    b("chkUseDftDept", chkUseDftDept);
}

// The list keeps the order of the calls, and BindingNames reports it in that order. The widget is
// not owned here; it belongs to the dialog's widget tree.
void dlgSysSet::bind(const QString& name, QWidget* w) {
    bindings_.append({name, w});
}

// The buttons go into groups_, while the entry with a null widget just keeps the group's place in
// the order. Code that walks bindings_ must therefore expect a null pointer.
void dlgSysSet::bindGroup(const QString& name, QList<QRadioButton*> buttons) {
    groups_.insert(name, buttons);
    bindings_.append({name, nullptr});
}

// Called right after a control has received its setting. Changed answers false for a name not
// marked, so a control that was never loaded is not taken for one the user has altered.
void dlgSysSet::fill(const QString& name) {
    filled_.insert(name);
}

// An index outside the group raises an error and does not pass unnoticed: with three buttons, 0 to
// 2 are accepted and 3 raises. An unknown name gives an empty list, so any index raises.
void dlgSysSet::selectOption(const QString& name, long index) {
    const QList<QRadioButton*> buttons = groups_.value(name);
    if (index < 0 || index >= buttons.size())
        Err::Raise(340, QStringLiteral("控件数组元素 ") + QString::number(index) + QStringLiteral(" 不存在"));
    buttons.at(int(index))->setChecked(true);
}

// Gives -1 while no button is checked, and Value then reports "-1".
int dlgSysSet::optionIndex(const QString& name) const {
    const QList<QRadioButton*> buttons = groups_.value(name);
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->isChecked()) return i;
    return -1;
}

// Decides two things that belong together: whether the tree gets the node "08K" and whether
// InitSetting fills the print controls.
bool dlgSysSet::printModule() const {
    return SoftID == 21 || SoftID == 22;
}

// A given key is also stored as the SysKey setting. That matters because InitSetting reads the
// setting again and not the member, so it is the stored key that picks the first page; an empty
// argument keeps the one from last time.
void dlgSysSet::Init(const QString& strKey) {
    TrapVoid(WhoOf(this), "Init", [&] {
        if (!strKey.isEmpty()) {
            mstrCurSysKey = strKey;
            SaveRegSetting(QStringLiteral("SysKey"), strKey);
        } else {
            mstrCurSysKey = GetRegSetting(QStringLiteral("SysKey"), QString()).toString();
        }
    });
    Err::Clear();
}

void dlgSysSet::SetParm(bool, const QString& strKey) {
    // Changes the member only, not the stored SysKey. A Form_Load that follows reads the setting
    // and replaces this key.
    mstrCurSysKey = strKey;
}

bool dlgSysSet::Form_Load() {
    loaded_ = true;
    // The rights come first: a refused user's dialog is never filled with the server password.
    if (IsOperDenied(MsgIDSysAdmin, 1) || IsOperDenied(MsgIDUserSet, 1)) {
        MsgBox(AdminOnlyText(), vbExclamation);
        // Set before close(), so that Form_Unload finds the dialog unloaded and saves no position
        // for a window that was never shown.
        unloaded_ = true;
        close();
        return false;
    }
    TrapVoid(WhoOf(this), "Form_Load", [&] {
        cmbBarCodeMode->clear();
        for (const char* mode : kBarCodeModes)
            cmbBarCodeMode->addItem(QLatin1String(mode));
        // The combo is editable, so a stored format outside the list is shown as it is.
        cmbBarCodeMode->setCurrentText(StrBarCodeMode);
        fill(QStringLiteral("cmbBarCodeMode"));
        ::InitSetting(grdColor->grid());
        // The colour grid is filled by the global function ::InitSetting; the call that follows is
        // the member of the same name, which loads the rest.
        fill(QStringLiteral("grdColor"));
        InitSetting();
        LoadFormPos(this);
        LoadFontSizeList(cmbFontSize);
        // The list is loaded first and the stored size put in after it; 14 applies when none is
        // stored.
        cmbFontSize->setCurrentText(GetRegSetting(QStringLiteral("grdFontSize"), 14).toString());
        fill(QStringLiteral("cmbFontSize"));
        // The FTP group is hidden as a whole, though its boxes were bound and filled like the
        // others.
        FrameFTP->setVisible(false);
        ApplyFormLanguage(this, objectName(), windowTitle());
    });
    // A node reached with the arrow keys shows its page as a click does (connected once the tree is
    // filled: its building moves the current node too).
    connect(treeNavigate, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (node) treeNavigate_NodeClick(node);
    });
    // Must follow the loading: editTextChanged of an editable combo also fires when code sets the
    // text, so connecting earlier would enable Apply before the user has done anything.
    watchChanges();
    // Taken last, so that the grids already have their rows and each row gets an entry of its own
    // in the snapshot.
    noteShown();
    return true;
}

// Replaces the whole snapshot with the present values, so after another call Changed measures from
// that moment. Names that were never filled are stored as well; Changed sorts them out.
void dlgSysSet::noteShown() {
    shown_.clear();
    for (const QString& name : BindingNames()) shown_.insert(name, Value(name));
}

// Compares with the snapshot and does not record events: a value changed and then set back counts
// as unchanged, even though Apply stays enabled.
bool dlgSysSet::Changed(const QString& name) const {
    if (!Filled(name)) return false;
    // A grid has no single value, so its rows are compared one by one under their own names. If
    // the row "01:A" now reads "01:B", the whole grid counts as changed.
    if (name == QLatin1String("grdPrint")) {
        for (const QString& row : BindingNames())
            if (row.startsWith(name + QLatin1Char('.')) && Value(row) != shown_.value(row)) return true;
        return false;
    }
    return Value(name) != shown_.value(name);
}

// Apply is offered once the user changed something: the controls' user signals only, so that filling
// them while loading does not count.
void dlgSysSet::watchChanges() {
    cmdApply->setEnabled(false);
    // The search covers the pages in TabMain with everything nested in them; the tree and the
    // dialog's own buttons lie outside it.
    for (QWidget* w : TabMain->findChildren<QWidget*>()) {
        // isCheckable() lets check boxes and radio buttons through and leaves out plain push
        // buttons such as cmdTest, whose click changes no setting.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            connect(b, &QAbstractButton::clicked, this, &dlgSysSet::markChanged);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textEdited, this, &dlgSysSet::markChanged);
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // activated fires on a choice by the user, not on setCurrentIndex. Typed text in an
            // editable combo needs the second connection.
            connect(c, &QComboBox::activated, this, &dlgSysSet::markChanged);
            if (c->isEditable()) connect(c, &QComboBox::editTextChanged, this, &dlgSysSet::markChanged);
        }
    }
}

// Only enables: going back to the old value does not disable the button again.
void dlgSysSet::markChanged() { cmdApply->setEnabled(true); }

void dlgSysSet::InitSetting() {
    // The sections run in one trapped block, each control marked with fill() after its value is
    // set. If a stored value is out of range and raises, the sections behind it are not loaded and
    // their names stay unmarked, so Changed does not report them.
    TrapVoid(WhoOf(this), "InitSetting", [&] {
        // 1
        chkShowRemind->setChecked(ShowRemindOn == 1);
        fill(QStringLiteral("chkShowRemind"));
        chkRemindMinutes->setChecked(ShowRemindMinutesFlag == 1);
        fill(QStringLiteral("chkRemindMinutes"));
        txtRemindMinutes->setText(QString::number(RemindMinutes));
        fill(QStringLiteral("txtRemindMinutes"));
        // 2, 3, 4
        mstrCurSysKey = GetRegSetting(QStringLiteral("SysKey"), QStringLiteral("01K")).toString();
        // Clearing first keeps a second run from adding the nodes twice. Without a stored key
        // "01K", the first node with a page, is used.
        treeNavigate->ClearNodes();
        for (const SysSetNode& n : kNodes) {
            const QString key = QString::fromLatin1(n.key);
            // Without the print module the node is left out. If "08K" is the stored key, the
            // lookup below finds nothing, no node is selected and the page set in buildPages
            // stays.
            if (key == QLatin1String("08K") && !printModule()) continue;
            // An empty parent text makes a top-level node; otherwise the parent has to be in the
            // tree already.
            TreeView::Node* parent =
                *n.parent ? treeNavigate->NodeByKey(QString::fromLatin1(n.parent)) : nullptr;
            TreeView::Node* node =
                treeNavigate->Add(parent, key, QString::fromUtf8(n.text), 1, n.page ? 2 : 0);
            // The tag -1 marks a heading. treeNavigate_NodeClick needs it, because the number in a
            // heading's key can look like a page: "1K" reads as 1 and would open page 0.
            TreeView::SetNodeTag(node, n.page ? 0 : -1);
        }
        treeNavigate->SetExpanded(treeNavigate->NodeByKey(QStringLiteral("0K")), true);
        treeNavigate->SetExpanded(treeNavigate->NodeByKey(QStringLiteral("1K")), true);
        if (GetNodeIndexByKey(mstrCurSysKey, treeNavigate)) {
            TreeView::Node* node = treeNavigate->NodeByKey(mstrCurSysKey);
            treeNavigate->SetSelected(node);
            // Called directly, since Form_Load connects currentItemChanged only after this
            // function has returned and selecting alone would not open the page.
            treeNavigate_NodeClick(node);
        }
        // 5
        GridModel* paths = grdFilePath->grid();
        // Back to the header, so that loading again replaces the folder rows.
        paths->SetRows(paths->FixedRows());
        for (const SysSetFolderRow& r : kFolderRows) {
            const int row = paths->AddItem();
            paths->SetTextMatrix(row, 1, QString::fromUtf8(r.caption));
            paths->SetTextMatrix(row, 2, sysSetFolderValue(r.setting));
            // Ties the row to its setting by name, whatever caption the row shows.
            paths->SetRowData(row, QString::fromLatin1(r.setting));
        }
        fill(QStringLiteral("grdFilePath"));
        // 6
        selectOption(QStringLiteral("optVersion"), DBType);
        fill(QStringLiteral("optVersion"));
        {
            // The address is stored as one text and shown in two boxes; ServerAddress puts them
            // together again.
            QString host, port;
            SplitServerAddress(IniFile()
                                   .ReadStringEx(QStringLiteral("DBSet"), QStringLiteral("DBSource"), QStringLiteral("127.0.0.1"))
                                   .toString(),
                               &host, &port);
            txtServer->setText(host);
            txtPort->setText(port);
        }
        fill(QStringLiteral("txtServer"));
        fill(QStringLiteral("txtPort"));
        txtUserName->setText(DBUser);
        fill(QStringLiteral("txtUserName"));
        txtPwd->setText(DBPwd);
        // Keeps the password as it was loaded, apart from the box, whose text the user can change.
        loadedPwd_ = DBPwd;
        fill(QStringLiteral("txtPwd"));
        txtDBName->setText(DBProj);
        fill(QStringLiteral("txtDBName"));
        // Setting the option from code does not emit clicked, so the handler is called here, after
        // the connection boxes have their texts.
        optVersion_Click();
        // 7
        chkShowSysIcon->setChecked(ShowSysIcon == 1);
        fill(QStringLiteral("chkShowSysIcon"));
        selectOption(QStringLiteral("optEnter"), KeyEnter);
        fill(QStringLiteral("optEnter"));
        chkAllowAppend->setChecked(KeyDownAppend == 1);
        fill(QStringLiteral("chkAllowAppend"));
        // 8
        LoadCmbList(cmbCK, QStringLiteral("CKSet"), true, 0);
        LoadCmbList(cmbDept, QStringLiteral("DepartMent"), true, 0);
        LoadCmbList(cmbDftPriceType, QStringLiteral("DftPriceType"), true, 0);
        // The list has to be loaded before this test, as its length sets the limit. -1 means no
        // choice and is allowed; with three entries 2 passes and 3 raises, where the combo itself
        // would simply end up with no selection.
        if (DftPriceType < -1 || DftPriceType >= cmbDftPriceType->count())
            Err::Raise(380, QStringLiteral("无效的属性值"));
        cmbDftPriceType->setCurrentIndex(int(DftPriceType));
        fill(QStringLiteral("cmbDftPriceType"));
        // Warehouse and department are stored as text, so these editable combos can show a name
        // that is no longer in the list.
        cmbCK->setCurrentText(DftCK);
        fill(QStringLiteral("cmbCK"));
        cmbDept->setCurrentText(CurDept);
        fill(QStringLiteral("cmbDept"));
        // One setting feeds both boxes, so they start out equal.
        chkAutoCKTip[0]->setChecked(AutoCKTip == 1);
        chkAutoCKTip[1]->setChecked(AutoCKTip == 1);
        fill(QStringLiteral("chkAutoCKTip(0)"));
        fill(QStringLiteral("chkAutoCKTip(1)"));
        // 9
        txtAmountDecimalLen->setText(QString::number(AmountLen));
        fill(QStringLiteral("txtAmountDecimalLen"));
        txtMoneyDecimalLen->setText(QString::number(MoneyLen));
        fill(QStringLiteral("txtMoneyDecimalLen"));
        txtCess->setText(CStr(Cess));
        fill(QStringLiteral("txtCess"));
        // The boxes whose object name is also their binding name and whose setting is 1 for on;
        // any other number shows as unchecked. The two chkAutoCKTip boxes cannot be listed here,
        // as they share one object name.
        const QList<QPair<QCheckBox*, long>> checks{{chkNeedAudit, NeedAudit},
                                                    {chkAllowSameMakeOrder, AllowSameMakeOrder},
                                                    {chkOnlySeeMe, OnlySeeMe},
                                                    {chkYYCheck, YYCheck},
                                                    {chkDelState, DelState},
                                                    {chkPrintOne, PrintOne},
                                                    {chkAuditSame, AuditSame},
                                                    {chkOnlySeeDept, OnlySeeDept},
                                                    {chkPrintFlagAuth, PrintFlagAuth},
                                                    {chkOnlyOperMe, OnlyOperMe},
                                                    {chkUseSysGDept, UseSysUGruopDept},
                                                    {chkUseDftDept, UseDftDept},
                                                    {chkAllowZeroKC, AllowZeroKC},
                                                    {chkAllowFKCJZ, AllowFKCJZ},
                                                    {chkTHAutoCalcDD, THAutoCalcDD},
                                                    {chkAutoBuildLLD, AutoBuildLLD},
                                                    {chkPrintExec, PrintExec}};
        for (const auto& [box, value] : checks) {
            box->setChecked(value == 1);
            fill(box->objectName());
        }
        selectOption(QStringLiteral("optGoodsPriceCalcType"), GoodsPriceCalcType);
        fill(QStringLiteral("optGoodsPriceCalcType"));
        chkAutoLog->setChecked(AutoLog == 1);
        fill(QStringLiteral("chkAutoLog"));
        // 10
        selectOption(QStringLiteral("optImgSaveMode"), ImgSaveMode);
        fill(QStringLiteral("optImgSaveMode"));
        // Loaded although the group is hidden, so the names hold the stored values and not empty
        // texts.
        txtServerFTP->setText(ServerFTP);
        fill(QStringLiteral("txtServerFTP"));
        txtServerHttp->setText(ServerHTTP);
        fill(QStringLiteral("txtServerHttp"));
        txtFtpUser->setText(FtpUser);
        fill(QStringLiteral("txtFtpUser"));
        txtFtpPwd->setText(FtpPwd);
        fill(QStringLiteral("txtFtpPwd"));
        cmbImgPath->clear();
        for (const char* p : kImgPaths)
            cmbImgPath->addItem(QString::fromUtf8(p));
        // Same rule as for the price type: with the five entries of kImgPaths, -1 to 4 are
        // accepted and 5 raises.
        if (ImgPath < -1 || ImgPath >= cmbImgPath->count()) Err::Raise(380, QStringLiteral("无效的属性值"));
        cmbImgPath->setCurrentIndex(int(ImgPath));
        fill(QStringLiteral("cmbImgPath"));
        // 11
        txtServerSharePath->setText(ServerSharePath);
        fill(QStringLiteral("txtServerSharePath"));
        chkUseServerShare->setChecked(Val(UseServerShare) == 1);
        fill(QStringLiteral("chkUseServerShare"));
        chkFileSaveDB->setChecked(FileSaveToDB == 1);
        fill(QStringLiteral("chkFileSaveDB"));
        txtSoftVerDB->setText(QString::number(SoftVerDB));
        fill(QStringLiteral("txtSoftVerDB"));
        txtSoftVerPath->setText(SoftVerPath);
        fill(QStringLiteral("txtSoftVerPath"));
        txtSoftVerUser->setText(SoftVerUser);
        fill(QStringLiteral("txtSoftVerUser"));
        txtSoftVerPwd->setText(SoftVerPwd);
        fill(QStringLiteral("txtSoftVerPwd"));
        txtZDDays->setText(QString::number(ZDDays));
        fill(QStringLiteral("txtZDDays"));
        txtWHDays->setText(QString::number(WHDays));
        fill(QStringLiteral("txtWHDays"));
        chkUseZRDaysLY->setChecked(UseZRDaysLY == 1);
        fill(QStringLiteral("chkUseZRDaysLY"));
        chkUseZRDaysWH->setChecked(UseZRDaysWH == 1);
        fill(QStringLiteral("chkUseZRDaysWH"));
        // 12
        if (printModule()) {
            // This part runs for the print module only. Otherwise these names stay unfilled, and
            // Changed answers false for them.
            chkPrintByType->setChecked(PrintByType == 1);
            fill(QStringLiteral("chkPrintByType"));
            // The printer lists come first, then the stored names. The combos are editable, so a
            // printer that is no longer installed still shows.
            PrintHelper().LoadCmbPrint(cmbPrint[0]);
            PrintHelper().LoadCmbPrint(cmbPrint[1]);
            cmbPrint[0]->setCurrentText(PrinterDftName(false));
            fill(QStringLiteral("cmbPrint(0)"));
            cmbPrint[1]->setCurrentText(PrinterDftName(true));
            fill(QStringLiteral("cmbPrint(1)"));
            chkPrintAfter->setChecked(PrintAfter == 1);
            // Called explicitly because setChecked emits toggled only on a real change: the box
            // starts unchecked, so a stored 0 would not run the handler.
            chkPrintAfter_Click();
            fill(QStringLiteral("chkPrintAfter"));
            // Has to come before the query, as the rows below read the column DftPrint.
            if (gDbData) sysSetCheckDftPrint(*gDbData);
            const RecordsetPtr rs =
                gDbData ? gDbData->OpenRs(QStringLiteral("Select * From Pub_CJGroup Order By OrderNo"))
                        : RecordsetPtr();
            // If the query gives no record set, the grid is not marked as filled, and
            // Changed("grdPrint") stays false.
            if (rs) {
                GridModel* g = grdPrint->grid();
                g->SetRows(g->FixedRows());
                // Gives the printer column its choice list before any row is added.
                g->SetColComboList(g->ColIndex(QStringLiteral("DftPrint")), PrintHelper().GetCmbListString());
                const QString dft = PrintHelper().GetDftPrintName();
                for (; !rs->Eof(); rs->MoveNext()) {
                    const int row = g->AddItem();
                    g->SetTextMatrix(row, 0, CStr(rs->Fields(QStringLiteral("ID"))));
                    g->SetTextMatrix(row, 1, CStr(rs->Fields(QStringLiteral("Code"))));
                    g->SetTextMatrix(row, 2, CStr(rs->Fields(QStringLiteral("Name"))));
                    const QString printer = CStr(rs->Fields(QStringLiteral("DftPrint")));
                    // A category without a printer shows the default one. This is only display:
                    // noteShown records it afterwards, so the substitution is no change by itself.
                    g->SetTextMatrix(row, 3, printer.isEmpty() ? dft : printer);
                }
                fill(QStringLiteral("grdPrint"));
            }
        }
        // 13
        ApplyFormLanguage(treeNavigate, objectName() + treeNavigate->objectName(),
                          QStringLiteral("系统选项-操作导航"));
    });
}

// The one place that turns the page. Mouse clicks, the arrow keys (through currentItemChanged),
// Return (through eventFilter) and InitSetting all arrive here; a null node or a heading leaves
// page and caption alone.
void dlgSysSet::treeNavigate_NodeClick(QTreeWidgetItem* node) {
    if (!node || TreeView::NodeTag(node).toInt() == -1) return;
    TrapVoid(WhoOf(this), "treeNavigate_NodeClick", [&] {
        const QString key = TreeView::Key(node);
        // Val reads the digits at the front of the key and stops at the K: "07K" gives 7, hence
        // page 6. A key without a usable number falls outside the range tested next and keeps the
        // page.
        const int page = int(Val(key)) - 1;
        if (page >= 0 && page < TabMain->count()) TabMain->setCurrentIndex(page);
        lblCaption->setText(node->text(0));
        // Remembers the page in the member, not yet in the SysKey setting.
        mstrCurSysKey = key;
    });
    Err::Clear();
}

int dlgSysSet::CurrentPage() const {
    return TabMain->currentIndex();
}
QString dlgSysSet::Title() const {
    return lblCaption->text();
}

void dlgSysSet::Form_Unload() {
    // Nothing is saved for a dialog that was never loaded, was refused, or has been through here
    // before.
    if (unloaded_ || !loaded_) return;
    unloaded_ = true;
    TrapVoid(WhoOf(this), "Form_Unload", [&] { SaveFormPos(this); });
}

bool dlgSysSet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == treeNavigate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The page is opened even if the node was already the current one, a case in which
            // currentItemChanged stays silent.
            if (QTreeWidgetItem* node = treeNavigate->currentItem()) treeNavigate_NodeClick(node);
            return true;
        }
    }
    // The decimal boxes take digits and backspace only; Enter, too, is discarded.
    if ((watched == txtAmountDecimalLen || watched == txtMoneyDecimalLen) &&
        event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys that produce no text, such as the arrows, and Tab go the normal way, so the caret
        // and the focus can still be moved.
        if (text.isEmpty() || text == QLatin1String("\t")) return QDialog::eventFilter(watched, event);
        const QChar ch = text.at(0);
        // Returning false lets the box handle the key, true drops it: "4" gets in, while "." and
        // "-" are swallowed. Enter arrives as a control character and is dropped too, so it does
        // not press the default button.
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('\b')) return false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- bindings as the probe and tests see them ----

QStringList dlgSysSet::BindingNames() const {
    QStringList names;
    for (const auto& [name, w] : bindings_) {
        if (w == grdFilePath || w == grdPrint) {
            GridModel* g = static_cast<GridView*>(w)->grid();
            for (int r = g->FixedRows(); r < g->Rows(); ++r)
                names << name + QLatin1Char('.') + QString::number(r);
        } else if (w != grdColor) {
            names << name;
        }
    }
    return names;
}

QString dlgSysSet::Value(const QString& name) const {
    // A dot separates the grid's name from the row number: "grdPrint.2" is read as grid grdPrint,
    // row 2. The number counts the header, so data starts at 1.
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString gridName = name.left(dot);
        const int row = name.mid(dot + 1).toInt();
        if (gridName == QLatin1String("grdFilePath")) return grdFilePath->grid()->TextMatrix(row, 2);
        if (gridName == QLatin1String("grdPrint")) {
            GridModel* g = grdPrint->grid();
            // Code and printer together, so the text still says which category it belongs to.
            return g->TextMatrix(row, 1) + QLatin1Char(':') + g->TextMatrix(row, 3);
        }
        return QString();
    }
    // Groups are answered first, because their entry in bindings_ has a null widget that the casts
    // below could not use.
    if (groups_.contains(name)) return QString::number(optionIndex(name));
    for (const auto& [n, w] : bindings_) {
        if (n != name) continue;
        if (auto* c = qobject_cast<QCheckBox*>(w))
            return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        if (auto* t = qobject_cast<QLineEdit*>(w)) return t->text();
        // An editable combo gives its text, a fixed one its index as a number, the same form in
        // which SetValue takes it.
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->isEditable() ? c->currentText() : QString::number(c->currentIndex());
    }
    // An unknown name and a bare grid name both give empty text.
    return QString();
}

// Works through the controls much as a user would. False means that the name is unknown, that it
// names a grid or one of its rows, or that the option index is out of range.
bool dlgSysSet::SetValue(const QString& name, const QString& value) {
    if (groups_.contains(name)) {
        const QList<QRadioButton*> buttons = groups_.value(name);
        // Text that is no number becomes 0 and so picks the first option.
        const int i = value.toInt();
        if (i < 0 || i >= buttons.size()) return false;
        // click() and not setChecked(), so that handlers on clicked, such as optVersion_Click and
        // markChanged, run as they do for the user.
        buttons.at(i)->click();
        return true;
    }
    for (const auto& [n, w] : bindings_) {
        if (n != name) continue;
        if (auto* c = qobject_cast<QCheckBox*>(w)) {
            // Clicked only when the state differs, since a click toggles. Any value other than "1"
            // means off.
            if (c->isChecked() != (value == QLatin1String("1"))) c->click();
        } else if (auto* t = qobject_cast<QLineEdit*>(w)) {
            // setText emits no textEdited, so unlike a click this does not enable Apply; Changed
            // still sees the difference, since it compares values.
            t->setText(value);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable())
                c->setCurrentText(value);
            else
                c->setCurrentIndex(value.toInt());
        } else {
            return false;
        }
        return true;
    }
    return false;
}

// The reverse of the split in InitSetting: host "db1" with port "5433" gives "db1:5433", and with
// an empty port just "db1". "::1" with "5433" becomes "[::1]:5433", while a host already in
// brackets keeps the ones it has.
QString dlgSysSet::ServerAddress() const {
    const QString host = txtServer->text().trimmed(), port = txtPort->text().trimmed();
    if (port.isEmpty()) return host;
    // A literal IPv6 address takes brackets before its port.
    return (host.contains(u':') && !host.startsWith(u'[') ? u'[' + host + u']' : host) + u':' + port;
}
