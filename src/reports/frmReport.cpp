/*
 * Builds and drives the report window: a tree of analyses, a strip of conditions and options, and
 * a chart or grid for the result. The constructor makes the controls, Init sets the mode, and the
 * first show event runs Form_Load, which reads the settings, presets the dates and loads the tree.
 * After that ChooseAnalysis leads from a tree node to InitAnlyInfo, which fits the window to the
 * analysis, and to LoadRsToGrid, which fills the grid. Anly holds the current analysis, loaded_
 * and chosenShown_ what has been done already. A loaded window changes mode through Init followed
 * by ReloadAnalyses.
 */
#include "reports/frmReport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "grid/mdlGridEx.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PieChart.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "reports/QuickPeriod.h"
#include "services/WriteRights.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The slot holds a QPointer, which turns null by itself when the window is deleted on close, so
// LoadedReportWindow never returns a dead window.
QPointer<frmReport>& reportWindowSlot() {
    static QPointer<frmReport> w;
    return w;
}

QString rptName(const char* base, int index) { return QString::fromLatin1(base) + QString::number(index); }

// The day start as "hh:mm:ss"; a setting that is no time counts as midnight.
QString rptDayStart(const QVariant& value) {
    const QTime t = ParseDayTime(CStr(value));
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("00:00:00");
}

long rptSetting(const QString& name, long dft) { return long(Val(CStr(GetRegSetting(name, qlonglong(dft))))); }

} // namespace

frmReport* LoadedReportWindow() { return reportWindowSlot().data(); }

// Returned by reference, so assigning to the result replaces how dialogs are run; until then the
// default runs the dialog's own exec.
std::function<int(QDialog*)>& frmReportSeam::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

// The window deletes itself on close, so it must be created with new. Controls are made here, but
// settings and data wait for Form_Load, since Init can set the mode only after construction.
frmReport::frmReport(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("frmReport"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(strCaption_);
    buildControls();
    resize(TwipsToPixels(14400), TwipsToPixels(9600));
    // Only a window that finds the slot empty takes it; a second window opened beside it is not
    // what LoadedReportWindow returns.
    if (!reportWindowSlot()) reportWindowSlot() = this;
}

frmReport::~frmReport() = default;

GridModel* frmReport::PageGrid() const { return grdPage->grid(); }

void frmReport::buildControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    // Top strip: the date frames and the tool bar with the template box.
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    // A date typed over the whole box is taken as typed, whatever its year.
    auto picker = [this](const QString& name, const QString& format) {
        auto* p = new DateBox(this);
        p->setObjectName(name);
        p->setDisplayFormat(format);
        p->setCalendarPopup(true);
        return p;
    };
    const QString dateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // The index is the SqlConType that InitAnlyInfo shows a frame for. Frames 0, 2, 3 and 4 hold a
    // date range, 1, 5 and 6 a year, and 1 and 6 a period as well. The other array slots get no
    // control here, which is why later code tests the pointers.
    for (int i = 0; i < 7; ++i) {
        auto* f = new QFrame(this);
        f->setObjectName(rptName("frameSql", i));
        auto* row = new QHBoxLayout(f);
        row->setContentsMargins(0, 0, 0, 0);
        frameSql[size_t(i)] = f;
        if (i == 0 || i == 2 || i == 3 || i == 4) {
            const QString format = i == 3 ? QStringLiteral("yyyy-MM") : dateTime;
            dtpStart[size_t(i)] = picker(rptName("dtpStart", i), format);
            dtpEnd[size_t(i)] = picker(rptName("dtpEnd", i), format);
            // One name for the label in every frame: the caption walk gives them all one caption.
            auto* ls = new QLabel(QStringLiteral("起始日期："), f);
            ls->setObjectName(QStringLiteral("lblStartDate"));
            auto* le = new QLabel(QStringLiteral("终止日期："), f);
            le->setObjectName(QStringLiteral("lblEndDate"));
            row->addWidget(ls);
            row->addWidget(dtpStart[size_t(i)]);
            row->addWidget(le);
            row->addWidget(dtpEnd[size_t(i)]);
            dtpStart[size_t(i)]->setParent(f);
            dtpEnd[size_t(i)]->setParent(f);
            // Frame 4 asks only for an end date. Its start box still exists, hidden, and Form_Load
            // sets it to 1 January 1900.
            if (i == 4) {
                ls->hide();
                dtpStart[size_t(i)]->hide();
            }
        } else {
            auto* ly = new QLabel(QStringLiteral("年份："), f);
            ly->setObjectName(QStringLiteral("lblYear"));
            txtYear[size_t(i)] = new QLineEdit(f);
            txtYear[size_t(i)]->setObjectName(rptName("txtYear", i));
            txtYear[size_t(i)]->setMaximumWidth(TwipsToPixels(900));
            UpDownYear[size_t(i)] = new QSpinBox(f);
            UpDownYear[size_t(i)]->setObjectName(rptName("UpDownYear", i));
            UpDownYear[size_t(i)]->setRange(1900, 9999);
            UpDownYear[size_t(i)]->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
            UpDownYear[size_t(i)]->setMaximumWidth(TwipsToPixels(300));
            row->addWidget(ly);
            row->addWidget(txtYear[size_t(i)]);
            row->addWidget(UpDownYear[size_t(i)]);
            connect(UpDownYear[size_t(i)], &QSpinBox::valueChanged, this, [this, i] { UpDownYear_Change(i); });
            if (i == 1 || i == 6) {
                auto* lp = new QLabel(QStringLiteral("时期："), f);
                lp->setObjectName(QStringLiteral("lblPeriod"));
                row->addWidget(lp);
                cmbPeriod[size_t(i)] = new QComboBox(f);
                cmbPeriod[size_t(i)]->setObjectName(rptName("cmbPeriod", i));
                row->addWidget(cmbPeriod[size_t(i)]);
            }
        }
        f->hide();
        top->addWidget(f);
    }
    top->addStretch(1);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    cmbFile = new QComboBox(this);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    cmbFile->setMinimumWidth(TwipsToPixels(2000));
    buildTopButtons();
    connect(tbrTop, &QToolBar::actionTriggered, this, &frmReport::tbrTop_ButtonClick);
    connect(cmbFile, &QComboBox::currentIndexChanged, this, [this](int i) {
        // An index of -1 is not a choice. InitAnlyInfo relies on this when it resets the box to -1
        // before selecting the saved template.
        if (i >= 0) cmbFile_Click();
    });
    top->addWidget(tbrTop);

    // Condition strip (filter rows, options and the SQL box) above the tree and the result.
    elcMainRows = new QSplitter(Qt::Vertical, this);
    elcMainRows->setObjectName(QStringLiteral("elcMainRows"));
    elcMainRows->setChildrenCollapsible(true);
    outer->addWidget(elcMainRows, 1);
    auto* condArea = new QWidget(elcMainRows);
    condArea->setObjectName(QStringLiteral("elcSqlCont"));
    auto* cond = new QHBoxLayout(condArea);
    cond->setContentsMargins(0, 0, 0, 0);
    auto* filters = new QGridLayout;
    cond->addLayout(filters, 3);
    chkSqlLike = new QCheckBox(QStringLiteral("模糊查询"), this);
    chkSqlLike->setObjectName(QStringLiteral("chkSqlLike"));
    connect(chkSqlLike, &QCheckBox::toggled, this, [this](bool on) { SqlLike = on ? 1 : 0; });
    filters->addWidget(chkSqlLike, 0, 0);
    for (int i = 0; i < 6; ++i) {
        lblField[size_t(i)] = new QLabel(QStringLiteral("查询条件"), this);
        lblField[size_t(i)]->setObjectName(rptName("lblField", i));
        cmbField[size_t(i)] = new QComboBox(this);
        cmbField[size_t(i)]->setObjectName(rptName("cmbField", i));
        cmbField[size_t(i)]->setEditable(true);
        cmbField[size_t(i)]->setInsertPolicy(QComboBox::NoInsert);
        cmbField[size_t(i)]->setMinimumWidth(TwipsToPixels(1800));
        cmdField[size_t(i)] = new QPushButton(QStringLiteral("..."), this);
        cmdField[size_t(i)]->setObjectName(rptName("cmdField", i));
        cmdField[size_t(i)]->setMaximumWidth(TwipsToPixels(360));
        connect(cmdField[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdField_Click(i); });
        if (QLineEdit* edit = cmbField[size_t(i)]->lineEdit())
            connect(edit, &QLineEdit::returnPressed, this, [this, i] { cmbField_KeyPress(i, 13); });
        // Two filters to a row, each three cells wide, below the row of chkSqlLike: filter 3 gets
        // row 2 and columns 3 to 5.
        const int r = i / 2 + 1, c = (i % 2) * 3;
        filters->addWidget(lblField[size_t(i)], r, c);
        filters->addWidget(cmbField[size_t(i)], r, c + 1);
        filters->addWidget(cmdField[size_t(i)], r, c + 2);
    }
    frameShow = new QFrame(this);
    frameShow->setObjectName(QStringLiteral("frameShow"));
    auto* opts = new QGridLayout(frameShow);
    opts->setContentsMargins(0, 0, 0, 0);
    auto check = [&](QCheckBox*& box, const char* name, const QString& text) {
        box = new QCheckBox(text, frameShow);
        box->setObjectName(QString::fromLatin1(name));
        // The number of boxes already placed gives the next position, four to a row: the sixth box
        // has n = 5 and goes to row 1, column 1. The order of the calls below is therefore the
        // order on screen.
        const int n = opts->count();
        opts->addWidget(box, n / 4, n % 4);
    };
    check(chkShowXJ, "chkShowXJ", QStringLiteral("显示小计"));
    check(chkShowZJ, "chkShowZJ", QStringLiteral("显示总计"));
    check(chkShowZero, "chkShowZero", QStringLiteral("本期发生额为0不显示"));
    check(chkQMShowZero, "chkQMShowZero", QStringLiteral("不显示期末数量为0的商品"));
    check(chkUnitHB, "chkUnitHB", QStringLiteral("单位合并汇总"));
    check(chkShowSizeColor, "chkShowSizeColor", QStringLiteral("按颜色尺寸统计"));
    check(chkShowPiHao, "chkShowPiHao", QStringLiteral("按批号统计"));
    check(chkShowUnExec, "chkShowUnExec", QStringLiteral("仅显示未执行数量"));
    check(chkNotShowDel, "chkNotShowDel", QStringLiteral("不显示已删除物料"));
    check(chkMegre, "chkMegre", QStringLiteral("自动合并相同内容"));
    check(chkHideBF, "chkHideBF", QStringLiteral("不显示报废资产"));
    // The option values the run reads follow their boxes.
    connect(chkMegre, &QCheckBox::toggled, this, [this](bool on) { Megre = on ? 1 : 0; });
    connect(chkShowUnExec, &QCheckBox::toggled, this, [this](bool on) { ShowUnExec = on ? 1 : 0; });
    connect(chkShowSizeColor, &QCheckBox::toggled, this, [this](bool on) { ShowSizeColor = on ? 1 : 0; });
    connect(chkQMShowZero, &QCheckBox::toggled, this, [this](bool on) { QMShowZero = on ? 1 : 0; });
    connect(chkNotShowDel, &QCheckBox::toggled, this, [this](bool on) { NotShowDel = on ? 1 : 0; });
    cond->addWidget(frameShow, 2);
    txtSql = new QTextEdit(this);
    txtSql->setObjectName(QStringLiteral("txtSql"));
    txtSql->setMaximumHeight(TwipsToPixels(900));
    txtSql->hide();
    txtSql->installEventFilter(this);
    cond->addWidget(txtSql, 2);

    // Left pane and result area.
    auto* split = new QSplitter(Qt::Horizontal, elcMainRows);
    split->setObjectName(QStringLiteral("elcMain"));
    elcMain = split;
    elcMainRows->setStretchFactor(1, 1);
    auto* left = new QWidget(split);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    treeGroup = new TreeView(left);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    treeGroup->SetTreeIcons(true);
    // An analysis's name is shown whole: a narrow pane scrolls sideways rather than cut it.
    treeGroup->header()->setStretchLastSection(false);
    treeGroup->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    leftBox->addWidget(treeGroup, 1);
    chkShowRemind = new QCheckBox(QStringLiteral("启动时自动显示提醒内容"), left);
    chkShowRemind->setObjectName(QStringLiteral("chkShowRemind"));
    chkShowRemind->hide();
    leftBox->addWidget(chkShowRemind);
    connect(treeGroup, &TreeView::Expand, this, &frmReport::treeGroup_Expand);
    connect(treeGroup, &TreeView::NodeClick, this, &frmReport::treeGroup_NodeClick);
    // Stepping through the tree with the keys chooses as a click does, without running each report passed.
    connect(treeGroup, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        // Selecting a node from code also changes the current item, so a change counts only once
        // the window is loaded and while the tree has the focus.
        if (loaded_ && treeGroup->hasFocus()) ChooseAnalysis(now, false);
    });

    tabRpt = new QTabWidget(split);
    tabRpt->setObjectName(QStringLiteral("tabRpt"));
    msChartRpt = NewPieChartPane(tabRpt);
    msChartRpt->setObjectName(QStringLiteral("msChartRpt"));
    // The chart is tab 0 and the list tab 1; InitAnlyInfo selects the list by that number, so the
    // order matters.
    tabRpt->addTab(msChartRpt, QStringLiteral("图解式"));
    auto* gridPage = new QWidget(tabRpt);
    auto* gridBox = new QVBoxLayout(gridPage);
    gridBox->setContentsMargins(0, 0, 0, 0);
    grdPage = new GridView(gridPage);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    gridBox->addWidget(grdPage, 1);
    pageBar = new QWidget(gridPage);
    pageBar->setObjectName(QStringLiteral("pageBar"));
    auto* pageBox = new QHBoxLayout(pageBar);
    pageBox->setContentsMargins(0, 0, 0, 0);
    tbrPage = new QToolBar(pageBar);
    auto addButton = [](QToolBar* bar, const char* key, const QString& text) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    tbrPage->setObjectName(QStringLiteral("tbrPage"));
    addButton(tbrPage, "First", QStringLiteral("首页"))->setToolTip(QStringLiteral("跳转到首项"));
    addButton(tbrPage, "Pre", QStringLiteral("前页"))->setToolTip(QStringLiteral("跳转到前项"));
    addButton(tbrPage, "Next", QStringLiteral("后页"))->setToolTip(QStringLiteral("跳转到下项"));
    addButton(tbrPage, "Last", QStringLiteral("末页"))->setToolTip(QStringLiteral("跳转到最后项"));
    tbrPage->addSeparator()->setObjectName(QStringLiteral("sep1"));
    connect(tbrPage, &QToolBar::actionTriggered, this, &frmReport::tbrPage_ButtonClick);
    pageBox->addWidget(tbrPage);
    pageBox->addWidget(new QLabel(QStringLiteral("每页记录数"), pageBar));
    // The text is set before textChanged is connected, so this 200 does not reach PageSize;
    // Form_Load puts the saved size here.
    txtPageSize = new QLineEdit(QStringLiteral("200"), pageBar);
    txtPageSize->setObjectName(QStringLiteral("txtPageSize"));
    txtPageSize->setMaximumWidth(TwipsToPixels(900));
    connect(txtPageSize, &QLineEdit::textChanged, this, [this] { txtPageSize_Change(); });
    pageBox->addWidget(txtPageSize);
    lblPageInfo = new QLabel(QStringLiteral("当前页"), pageBar);
    lblPageInfo->setObjectName(QStringLiteral("lblPageInfo"));
    pageBox->addWidget(lblPageInfo, 1);
    gridBox->addWidget(pageBar);
    pageBar->hide();
    tabRpt->addTab(gridPage, QStringLiteral("列表式"));
    tabRpt->setCurrentIndex(1);
    split->setStretchFactor(1, 1);
    split->setSizes({TwipsToPixels(3000), TwipsToPixels(11000)});
    wireCommands();
}

void frmReport::setPageBarShown(bool shown) { pageBar->setVisible(shown); }

// Call it before the first show, as Form_Load reads these values. It also sets ShowDebug and
// RemindFlag back to 0, so a caller that wants either must set it afterwards. On a window already
// loaded only the caption changes on screen until ReloadAnalyses is called.
void frmReport::Init(long lAnlyType, const QString& strTablName_, const QString& strRptIndex_, bool bShowNav_) {
    Anly.AnlyType = lAnlyType;
    strTablName = strTablName_;
    strRptIndex = strRptIndex_;
    bShowNav = bShowNav_;
    SetCaption(QStringLiteral("报表统计"));
    ShowDebug = 0;
    RemindFlag = 0;
    Anly.GridType = 0;
}

void frmReport::SetCaption(const QString& strCaption) {
    strCaption_ = strCaption;
    // A window already loaded (set up again by its openers) shows the new caption at once.
    if (loaded_) setWindowTitle(strCaption_);
}

void frmReport::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!loaded_) Form_Load();
}

void frmReport::Form_Load() {
    if (loaded_) return;
    // Set before the work starts, so a show event arriving meanwhile does not load twice; from
    // here on SetCaption also changes the title at once.
    loaded_ = true;
    TrapVoid(WhoOf(this), "Form_Load", [&] {
        setWindowTitle(strCaption_);

        DayTimeStart = rptDayStart(GetRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00")));
        // The object name is the prefix of the window's own settings, as in frmReportShowZero.
        // ShowHideRpt and ShowRemind below go without it, the latter ending in SoftID.
        const QString w = objectName();
        ShowZero = rptSetting(w + QStringLiteral("ShowZero"), 0);
        QMShowZero = rptSetting(w + QStringLiteral("QMShowZero"), 0);
        UnitHB = rptSetting(w + QStringLiteral("UnitHB"), 0);
        ShowSizeColor = rptSetting(w + QStringLiteral("ShowSizeColor"), 0);
        ShowPiHao = rptSetting(w + QStringLiteral("ShowPiHao"), 0);
        SqlLike = rptSetting(w + QStringLiteral("SqlLike"), 1);
        NotShowDel = rptSetting(w + QStringLiteral("NotShowDel"), 0);
        PageSize = rptSetting(w + QStringLiteral("PageSize"), 600);
        ShowHideRpt = rptSetting(QStringLiteral("ShowHideRpt"), 0);
        Megre = 0;
        ShowUnExec = 0;
        chkShowRemind->setVisible(RemindFlag == 1);
        chkShowRemind->setChecked(rptSetting(QStringLiteral("ShowRemind") + QString::number(SoftID), 0) == 1);
        txtPageSize->setText(QString::number(PageSize));
        // The members are read before the boxes are set, because several of these boxes write 1 or
        // 0 back into their member when they change.
        chkSqlLike->setChecked(SqlLike == 1);
        chkNotShowDel->setChecked(NotShowDel == 1);
        chkShowSizeColor->setChecked(ShowSizeColor == 1);
        chkShowPiHao->setChecked(ShowPiHao == 1);
        chkUnitHB->setChecked(UnitHB == 1);
        chkQMShowZero->setChecked(QMShowZero == 1);
        HideAnalysisOptions();
        txtSql->setVisible(ShowDebug == 1);
        txtSql->setReadOnly(ShowDebug != 1);

        for (int i = 0; i < 6; ++i) {
            lblField[size_t(i)]->hide();
            cmbField[size_t(i)]->hide();
            cmdField[size_t(i)]->hide();
        }
        InitToolBar(tbrTop);
        InitToolBar(tbrPage);

        // Date presets.
        const QDate today = Today();
        const QTime dayStart = QTime::fromString(DayTimeStart, QStringLiteral("HH:mm:ss"));
        // The last second of the day as DayTimeStart counts it. With a day start of 06:00:00 on 10
        // March it is 11 March 05:59:59; with midnight it is 10 March 23:59:59.
        const QDateTime endOfDay = QDateTime(today.addDays(1), dayStart).addSecs(-1);
        dtpStart[0]->setDateTime(SoftID == 95 ? QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1))
                                              : QDateTime(today.addDays(-30), dayStart));
        dtpEnd[0]->setDateTime(endOfDay);
        dtpStart[2]->setDateTime(QDateTime(today, dayStart));
        dtpEnd[2]->setDateTime(endOfDay);
        dtpStart[3]->setDateTime(QDateTime(today, QTime(0, 0)));
        dtpEnd[3]->setDateTime(QDateTime(today, QTime(0, 0)));
        dtpStart[4]->setDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        dtpEnd[4]->setDateTime(QDateTime(today, QTime(0, 0)));
        for (int i : {1, 5, 6}) {
            // UpDownYear_Change copies a new value to txtYear, but valueChanged stays silent when
            // the spin box already holds this year, so the text is set as well.
            UpDownYear[size_t(i)]->setValue(today.year());
            txtYear[size_t(i)]->setText(QString::number(today.year()));
        }
        cmbPeriod[1]->clear();
        for (int m = 1; m <= 12; ++m) cmbPeriod[1]->addItem(QString::number(m) + QStringLiteral("月"), m);
        cmbPeriod[6]->clear();
        for (int q = 1; q <= 4; ++q) cmbPeriod[6]->addItem(QString::number(q) + QStringLiteral("季度"), q);
        // Adding the first item made it current. Clearing the choice lets InitAnlyInfo see that no
        // period has been picked yet.
        cmbPeriod[1]->setCurrentIndex(-1);
        cmbPeriod[6]->setCurrentIndex(-1);

        // Comes after the presets, since InitAnlyInfo replaces the dates for some analyses and the
        // presets would overwrite them. It also needs DayTimeStart.
        loadAnalyses();
        ApplyFormLanguage(this, objectName(), windowTitle());
        LoadFormPosEx(this, RemindFlag == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        // The panes take their saved sizes once the window has laid them out.
        QTimer::singleShot(0, this, [this] {
            if (!panesRestored_) elcMain_Layout();
        });
    });
}

// Shared by Form_Load and ReloadAnalyses, which clears the tree first. The analysis set by Init is
// prepared here and its node selected, but unless RemindFlag is 1 its query is left for a click.
void frmReport::loadAnalyses() {
    // The analysis tree: the top level, then two passes that open what exists.
    treeGroup->SetTag(strTablName);
    LoadIndex(treeGroup, gDbSys.get(), nullptr, 0, false, strRptIndex,
              RemindFlag == 1 ? QStringLiteral("And IsTip=1") : QString());
    ExpandNodeAll(treeGroup);
    ExpandNodeAll(treeGroup);
    ApplyFormLanguage(treeGroup, QStringLiteral("AnlyList"), QStringLiteral("报表"));
    if (ClickSql == 1) ShowTipCount(treeGroup);

    InitAnlyInfo(Anly.AnlyType, true);
    // The analysis is set up but not yet run, so the first click on its node still counts as a
    // choice and runs it.
    chosenShown_ = false;
    if (Anly.AnlyType > 0) {
        if (TreeView::Node* node = treeGroup->NodeByKey(QString::number(Anly.AnlyType) + u'K')) {
            treeGroup->SetSelected(node);
            // Only with RemindFlag 1 and a node tag above 1 is the query run at once; chosenShown_
            // then stops a click on the same node from running it again.
            if (RemindFlag == 1 && Val(CStr(TreeView::NodeTag(node))) > 1) {
                LoadRsToGrid(Anly.AnlyType);
                chosenShown_ = true;
            }
        }
    }
}

void frmReport::ReloadAnalyses() {
    // Before the first show there is nothing to clear, and Form_Load will read the new mode
    // itself.
    if (!loaded_) return;
    TrapVoid(WhoOf(this), "ReloadAnalyses", [&] {
        // Set up again for another mode: nothing of the analysis shown before stays.
        treeGroup->ClearNodes();
        GridModel* g = PageGrid();
        g->SetRows(0);
        g->SetCols(0);
        ResultRs.reset();
        pages_.reset();
        chkShowRemind->setVisible(RemindFlag == 1);
        loadAnalyses();
    });
}

// Builds the extra condition for the child nodes. With RemindFlag 1 and ShowHideRpt 0 it is "And
// IsTip=1 And IsHide=0"; the space before the second And keeps the two parts separate.
void frmReport::treeGroup_Expand(QTreeWidgetItem* node) {
    if (!node) return;
    QString extra;
    if (RemindFlag == 1) extra += QStringLiteral("And IsTip=1");
    if (ShowHideRpt != 1) extra += QStringLiteral(" And IsHide=0");
    LoadIndex(treeGroup, gDbSys.get(), node, 0, false, QString(), extra);
}

void frmReport::treeGroup_NodeClick(QTreeWidgetItem* node) { ChooseAnalysis(node, true); }

// Setting up and running are separate steps: a new id is set up in either case, and the query runs
// only with run true and nothing shown yet. Keys set an analysis up, a later click on it runs it,
// and further clicks do nothing. The id is compared again before running, since InitAnlyInfo may
// not have been able to read it.
void frmReport::ChooseAnalysis(QTreeWidgetItem* node, bool run) {
    if (!node) return;
    TrapVoid(WhoOf(this), "treeGroup_NodeClick", [&] {
        if (node->childCount() > 0) return;
        const long id = GetNodeKeyID(TreeView::Key(node));
        if (id != Anly.AnlyType) {
            // Both saves must come before InitAnlyInfo, which overwrites Anly and sets up the grid
            // and cmbFile anew: afterwards the old widths and template choice would be lost or
            // filed under the new analysis.
            SaveGridColWidth(PageGrid(), Anly.GridType);
            SaveRegSetting(objectName() + QStringLiteral("cmbFile") + QString::number(Anly.AnlyType), cmbFile->currentIndex());
            InitAnlyInfo(id, true);
            chosenShown_ = false;
        }
        // A chosen report shows what 查询 would, not its bare headings.
        if (run && Anly.AnlyType == id && !chosenShown_) {
            LoadRsToGrid(Anly.AnlyType);
            chosenShown_ = true;
        }
    });
}

void frmReport::HideAnalysisOptions() {
    for (QCheckBox* b : {chkUnitHB, chkShowZero, chkQMShowZero, chkShowUnExec, chkShowSizeColor, chkShowPiHao, chkNotShowDel, chkHideBF})
        b->hide();
}

// Reads the row for lID into Anly and fits the window to it: options first, then templates,
// condition frame, tabs, grid and filters. With bShowFrame false the condition frames stay as they
// are, except when no row can be read: then all are hidden.
void frmReport::InitAnlyInfo(long lID, bool bShowFrame) {
    TrapVoid(WhoOf(this), "InitAnlyInfo", [&] {
        // The options of one kind of analysis are offered only once such an analysis is chosen: a folder of the
        // tree (the asset reports' own) offers none of the goods options.
        HideAnalysisOptions();
        if (!gDbSys || !ReadAnlyInfo(*gDbSys, strTablName, lID, Anly)) {
            tabRpt->setCurrentIndex(1);
            tabRpt->tabBar()->hide();
            for (QFrame* f : frameSql) f->hide();
            return;
        }
        const long a = Anly.AnlyType;
        chkShowXJ->setChecked(Anly.ShowXJ != 0);
        chkShowZJ->setChecked(Anly.ShowZJ != 0);
        chkShowZero->setChecked(ShowZero != 0);
        chkUnitHB->setChecked(UnitHB != 0);
        chkShowXJ->show();
        chkShowZJ->show();
        // Paging starts off for each analysis; of the cases below only 5313 turns UsePaging on,
        // and the bar itself stays hidden here.
        setPageBarShown(false);
        Anly.UsePaging = false;

        if ((a >= 73 && a <= 76) || (a >= 183 && a <= 186) || a == 420 || a == 1603) {
            for (QCheckBox* b : {chkUnitHB, chkQMShowZero, chkShowSizeColor, chkShowPiHao, chkNotShowDel}) b->show();
        } else if (a == 202 || a == 218 || a == 310) {
            chkShowUnExec->show();
        } else if (a == 405 || a == 413 || a == 415 || a == 1604) {
            for (QCheckBox* b : {chkShowZero, chkShowSizeColor, chkShowPiHao}) b->show();
            chkShowXJ->hide();
            chkShowZJ->hide();
        } else if (a == 5026 || a == 5029 || a == 5035 || a == 5074 || a == 5126 || a == 5127) {
            chkHideBF->show();
        } else if (a == 5119 && Anly.SqlConType >= 0 && Anly.SqlConType <= 6) {
            const QDate today = Today();
            const QTime dayStart = QTime::fromString(DayTimeStart, QStringLiteral("HH:mm:ss"));
            const size_t k = size_t(Anly.SqlConType);
            // The range runs from the first of the month to the next day's start: on 15 March with
            // a midnight start, 1 March 00:00 to 16 March 00:00. Year frames have no date boxes,
            // hence the tests.
            if (dtpStart[k]) dtpStart[k]->setDateTime(QDateTime(QDate(today.year(), today.month(), 1), dayStart));
            if (dtpEnd[k]) dtpEnd[k]->setDateTime(QDateTime(today.addDays(1), dayStart));
        } else if (a == 5313) {
            Anly.UsePaging = true;
        }
        // Stands after the branches and overrides them: the box stays hidden and the option is 0
        // whatever was saved.
        chkShowPiHao->hide();
        ShowPiHao = 0;
        if (!bShowNav) setWindowTitle(Anly.AnlyName);
        if (Anly.TipDays == 0) Anly.TipDays = 30;

        // Report templates: the row's own, then the further ones, the saved choice selected.
        {
            // Without the block, clearing and refilling would fire cmbFile_Click for entries
            // nobody chose. It ends with this scope, so the selection below does fire.
            const QSignalBlocker block(cmbFile);
            cmbFile->clear();
            cmbFile->addItem(Anly.RptFileName);
            LoadComboListBySql(cmbFile, gDbSys.get(),
                               QStringLiteral("Select * From AnlyDftRptFile Where ObjID=") + QString::number(lID) +
                                   QStringLiteral(" Order By OrderNo"),
                               QStringLiteral("FileName"));
        }
        if (cmbFile->count() > 0) {
            // Read under the number it was saved under when the analysis was left: analyses sharing a layout
            // (the plan lists) each keep their own choice.
            long saved = rptSetting(objectName() + QStringLiteral("cmbFile") + QString::number(Anly.AnlyType), 0);
            // The saved index may no longer fit: with three templates a saved 5 becomes 2, and a
            // saved -1 becomes 0.
            if (saved < 0) saved = 0;
            if (saved >= cmbFile->count()) saved = cmbFile->count() - 1;
            // Filling the box already made entry 0 current, without a signal. Going through -1
            // makes the selection a change, so cmbFile_Click runs even for a saved 0.
            cmbFile->setCurrentIndex(-1);
            cmbFile->setCurrentIndex(int(saved));
        }
        if (cmbFile->currentText().isEmpty()) {
            // A row without a template name still needs something to select: the empty entry is
            // given the default name, which then also goes into Anly.RptFileName.
            if (cmbFile->currentIndex() >= 0) cmbFile->setItemText(cmbFile->currentIndex(), QStringLiteral("默认报表"));
            else cmbFile->setEditText(QStringLiteral("默认报表"));
        }
        if (Anly.RptFileName.isEmpty()) Anly.RptFileName = cmbFile->currentText();

        if (bShowFrame) {
            for (QFrame* f : frameSql) f->hide();
            if (Anly.SqlConType >= 0 && Anly.SqlConType <= 6) frameSql[size_t(Anly.SqlConType)]->show();
        }
        // A period comparison runs on the click that chooses it: until a period is picked, the current month or
        // quarter stands, so that the click shows figures, not a request for a choice not yet offered.
        if (Anly.BuildType == 1 && QList<long>{53, 63, 163, 173, 519}.contains(Anly.GridType) &&
            (Anly.SqlConType == 1 || Anly.SqlConType == 6)) {
            QComboBox* period = cmbPeriod[size_t(Anly.SqlConType)];
            const int month = Today().month();
            // Month 5 gives item 5 in frame 1; in frame 6 it gives (5 - 1) / 3 + 1 = 2, the second
            // quarter. A period already picked is kept.
            if (period && period->currentIndex() < 0)
                period->setCurrentIndex(period->findData(Anly.SqlConType == 1 ? month : (month - 1) / 3 + 1));
        }
        if (Val(Anly.ChartType) != 0) {
            tabRpt->tabBar()->show();
            ShowPieLegend(msChartRpt);
        } else {
            // The list tab is selected as the tab bar goes, or a chart left open by the previous
            // analysis could not be left.
            tabRpt->setCurrentIndex(1);
            tabRpt->tabBar()->hide();
        }
        if (Anly.IsTip == 1 && Anly.SqlConType >= 0 && Anly.SqlConType <= 6) {
            const size_t k = size_t(Anly.SqlConType);
            // For such an analysis both ends become the present moment, replacing the presets and
            // the 5119 range above.
            if (dtpStart[k]) dtpStart[k]->setDateTime(Now());
            if (dtpEnd[k]) dtpEnd[k]->setDateTime(Now());
        }
        InitGridByType(PageGrid(), Anly.GridType, true);
        InitGridComboList(PageGrid(), Anly.GridType, false);
        // The empty grid shows its headings whole too, not only once a query has filled it.
        if (grdPage) grdPage->FitColumns();
        txtSql->setPlainText(Anly.SqlQuery);
        LoadFilterCombos(Anly.GridType);
    });
}

// Runs at each keystroke, so PageSize passes through unfinished numbers: typing 250 gives 2, 25,
// then 250.
void frmReport::txtPageSize_Change() { PageSize = long(Round(Val(txtPageSize->text()))); }

QString RptSqlRefusedText() { return QStringLiteral("报表的查询语句只能是一条Select查询语句，不能修改数据！"); }

// Saves an edited query for the analysis, but only with ShowDebug 1. The table name is checked
// with IsPlainIdent because an SQL parameter cannot take its place; the text and the ID are bound
// as parameters.
void frmReport::txtSql_Validate() {
    if (!gDbSys || ShowDebug != 1 || !IsPlainIdent(strTablName)) return;
    RecordsetPtr rs = gDbSys->OpenRsParams(QStringLiteral("Select SqlQuery From ") + strTablName + QStringLiteral(" Where ID=?"),
                                           {qlonglong(Anly.AnlyType)});
    if (!rs || rs->Eof()) return;
    const QString stored = CStr(Nz(rs->Fields(0), QString()));
    const QString text = txtSql->toPlainText();
    // Leaving the box unchanged only read it.
    if (text == stored) return;
    // The statement is the report's for every user: a shared layout, and only ever one query that reads.
    if (CheckAdminPerm()) {
        // CheckAdminPerm returning true ends the save, and the stored text comes back into the
        // box.
        txtSql->setPlainText(stored);
        return;
    }
    // A refused query stays in the box, so the user can correct it; the stored one is unchanged.
    if (!RptQueryRefusal(text).isEmpty()) {
        MsgBox(RptSqlRefusedText(), vbExclamation);
        return;
    }
    gDbSys->ExecSQLParams(QStringLiteral("Update ") + strTablName + QStringLiteral("  Set SqlQuery =? Where ID=?"),
                          {text, qlonglong(Anly.AnlyType)});
}

// Frames without a year box have no control at their index, and the guard makes the call do
// nothing there.
void frmReport::UpDownYear_Change(int index) {
    if (index < 0 || index >= 7 || !txtYear[size_t(index)] || !UpDownYear[size_t(index)]) return;
    txtYear[size_t(index)]->setText(QString::number(UpDownYear[size_t(index)]->value()));
}
