// The report window's commands: the top tool bar with its drop-down menus (quick periods, settings),
// the page bar, the pop-up menus of the grid and the tree with their command table, the option boxes,
// the grid's events, and what the window restores and stores around its life.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "app/AppGlobals.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEx.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "io/mdlIO.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc.h"
#include "reports/QuickPeriod.h"
#include "reports/ReportCalls.h"
#include "reports/frmReport.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "grid/dlgInput.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// Rights that guard the shared data these commands change: the analysis list (its rows, hidden marks,
// totals switches and reminder days) and the grid layouts.
constexpr long kRptMsgGroups = 1034;
constexpr long kRptMsgLayout = 1142;

const char* const kRptPickMessage = "请选择 要查询的报表！";

// The tree pane's width (setting 5, index 0) and the condition area's height (setting 4, index 1) as
// the window's one sizer.
class RptPanes : public SizerPanel {
public:
    RptPanes(QSplitter* cols, QSplitter* rows) : cols_(cols), rows_(rows) {}
    // The window stores two sizes under different settings, but each splitter counts its own
    // panels. Setting 4 with index 1 is translated to panel 0 of rows_, setting 5 goes to cols_
    // with its index unchanged, and another index of setting 4 reads as 0 and is ignored when
    // written.
    long PanelSize(long setting, long index) const override {
        if (setting == 4) return index == 1 ? SplitterPanel(rows_).PanelSize(4, 0) : 0;
        return SplitterPanel(cols_).PanelSize(5, index);
    }
    void SetPanelSize(long setting, long index, long size) override {
        if (setting == 4) {
            if (index == 1) SplitterPanel(rows_).SetPanelSize(4, 0, size);
            return;
        }
        SplitterPanel(cols_).SetPanelSize(5, index, size);
    }

private:
    QSplitter* cols_;
    QSplitter* rows_;
};

// Loading in elcMain_Layout and saving in Form_Unload must use this same name, or the stored sizes
// would not be found again.
QString rptPanesName() { return QStringLiteral("frmReport") + QStringLiteral("elcMain"); }

// A menu caption in the second language when captions are replaced.
QString rptMenuCaption(long id, const QString& caption) {
    if (LanMul != 1 || LanKind != 1) return caption;
    const QString title = LanCaptionOf(QStringLiteral("frmReportPopup"), QString::number(id));
    return title.isEmpty() ? caption : title;
}

// The condition types whose frame holds a start and an end picker. Frames 1, 5 and 6 work with a
// year box instead, so a quick period has nothing to set there.
bool rptIsPickerFrame(long k) { return k == 0 || k == 2 || k == 3 || k == 4; }

} // namespace

// ---- building ----

void frmReport::buildTopButtons() {
    struct Item {
        const char* key;
        QString caption;
    };
    // The key becomes the action's object name, and the handlers tell buttons and entries apart by
    // that name alone. Renaming a key here means changing the comparison in tbrTop_ButtonClick or
    // tbrTop_ButtonMenuClick as well.
    auto add = [this](const char* key, const QString& caption, const QList<Item>& items = {}) {
        QAction* a = tbrTop->addAction(caption);
        a->setObjectName(QString::fromLatin1(key));
        if (items.isEmpty()) return a;
        auto* menu = new QMenu(tbrTop);
        for (const Item& i : items) menu->addAction(i.caption)->setObjectName(QString::fromLatin1(i.key));
        connect(menu, &QMenu::triggered, this, &frmReport::tbrTop_ButtonMenuClick);
        a->setMenu(menu);
        // With this mode the button face still triggers its own command and only the arrow opens
        // the menu. The tool button exists only once the action is on the bar, so this has to
        // follow addAction.
        if (auto* b = qobject_cast<QToolButton*>(tbrTop->widgetForAction(a))) b->setPopupMode(QToolButton::MenuButtonPopup);
        return a;
    };
    // Add, Delete and the top bar's page keys do nothing in this window: they are not shown.
    add("Add", QStringLiteral("增加"))->setVisible(false);
    add("Delete", QStringLiteral("删除"))->setVisible(false);
    // None of these entries has a branch of its own in tbrTop_ButtonMenuClick: they fall through
    // to QuickPeriodRun in lower case. A new entry must therefore be a key QuickPeriod knows, or
    // choosing it raises error 5.
    add("Find", QStringLiteral("查询"),
        {{"DayCur", QStringLiteral("当日报表")},        {"DayPre", QStringLiteral("昨天报表")},
         {"DayPrePre", QStringLiteral("前天报表")},     {"DayThree", QStringLiteral("最近3天")},
         {"Week", QStringLiteral("最近一周")},          {"lastweek", QStringLiteral("上周报表")},
         {"thisweek", QStringLiteral("本周至今")},      {"MonthCur", QStringLiteral("本月至今")},
         {"MonthOne", QStringLiteral("上月报表")},      {"MonthThree", QStringLiteral("本季度")},
         {"HalfYear", QStringLiteral("本年度上半年")},  {"halfyearnext", QStringLiteral("本年度下半年")},
         {"Year", QStringLiteral("本年至今")},          {"AllDate", QStringLiteral("建账至今")}});
    add("Pre", QStringLiteral("前页"))->setVisible(false);
    add("Next", QStringLiteral("下页"))->setVisible(false);
    add("Last", QStringLiteral("末页"))->setVisible(false);
    tbrTop->addSeparator()->setObjectName(QStringLiteral("impSep"));
    add("Export", QStringLiteral("导出"), {{"ExpAll", QStringLiteral("导出所有网格样式")}})->setToolTip(QStringLiteral("导出到Excel"));
    add("PrintPreview", QStringLiteral("打印"), {{"RptDesign", QStringLiteral("报表设置")}});
    tbrTop->addWidget(cmbFile);
    add("Set", QStringLiteral("设置"),
        {{"dftrpt", QStringLiteral("设置缺省报表")},
         {"settipdays", QStringLiteral("设置提前提醒天数")},
         {"setbc", QStringLiteral("设置班次时间")}});
    add("Exit", QStringLiteral("退出"));
}

void frmReport::wireCommands() {
    CmdBars = new CommandBars(this);
    connect(CmdBars, &CommandBars::ExecuteCommand, this, &frmReport::CmdBars_Execute);
    connect(CmdBars, &CommandBars::UpdateCommand, this, &frmReport::CmdBars_Update);

    // clicked fires for the user's action but not when code sets the box, so showing an analysis
    // with its stored switches does not write them back to the database. The boxes on toggled
    // below follow both, which keeps their fields in step with the box however it changes.
    connect(chkShowXJ, &QCheckBox::clicked, this, [this] { chkShowXJ_Click(); });
    connect(chkShowZJ, &QCheckBox::clicked, this, [this] { chkShowZJ_Click(); });
    connect(chkShowZero, &QCheckBox::toggled, this, [this](bool on) { ShowZero = on ? 1 : 0; });
    connect(chkUnitHB, &QCheckBox::toggled, this, [this](bool on) { UnitHB = on ? 1 : 0; });
    connect(chkShowSizeColor, &QCheckBox::clicked, this, [this](bool on) {
        GridSetColHidden(PageGrid(), QStringLiteral("Color"), !on);
        GridSetColHidden(PageGrid(), QStringLiteral("SizeEx"), !on);
    });
    connect(chkShowPiHao, &QCheckBox::toggled, this, [this](bool on) { ShowPiHao = on ? 1 : 0; });
    // The box has two connections: toggled keeps ShowPiHao current, while this one hides or shows
    // the column at once, without a new run, when the user clicks.
    connect(chkShowPiHao, &QCheckBox::clicked, this,
            [this](bool on) { GridSetColHidden(PageGrid(), QStringLiteral("PiHao"), !on); });

    connect(PageGrid(), &GridModel::BeforeEdit, this, &frmReport::grdPage_BeforeEdit);
    connect(PageGrid(), &GridModel::DblClick, this, [this] { ProcSeeOrder(); });
    grdPage->viewport()->installEventFilter(this);
    // Mouse presses arrive at the viewport and key presses at the tree itself, so eventFilter
    // needs both watches: this one for the right-click menu, the next for Enter.
    treeGroup->viewport()->installEventFilter(this);
    treeGroup->installEventFilter(this);
}

// ---- options ----

void frmReport::chkShowXJ_Click() {
    Anly.ShowXJ = chkShowXJ->isChecked() ? 1 : 0;
    // The row is everyone's: without the right only this window follows the box.
    if (gDbSys && !IsOperDenied(kRptMsgGroups, 3))
        gDbSys->ExecSQL(QStringLiteral("Update ") + strTablName + QStringLiteral("  Set ShowXJ = ") +
                            QString::number(Anly.ShowXJ) + QStringLiteral(" Where ID=") + QString::number(Anly.AnlyType),
                        600);
}

// Works as the box for ShowXJ does: the switch changes for this window in any case, and the shared
// row is updated only for an operator who holds right 3 of kRptMsgGroups.
void frmReport::chkShowZJ_Click() {
    Anly.ShowZJ = chkShowZJ->isChecked() ? 1 : 0;
    if (gDbSys && !IsOperDenied(kRptMsgGroups, 3))
        gDbSys->ExecSQL(QStringLiteral("Update ") + strTablName + QStringLiteral("  Set ShowZJ = ") +
                            QString::number(Anly.ShowZJ) + QStringLiteral(" Where ID=") + QString::number(Anly.AnlyType),
                        600);
}

void frmReport::RunChosenAnalysis() {
    TreeView::Node* node = treeGroup->SelectedItem();
    // A node with children is a group, not an analysis, so there is nothing to run.
    if (node && node->childCount() > 0) {
        MsgBox(QString::fromUtf8(kRptPickMessage), vbExclamation);
        return;
    }
    // No node chosen: the analysis the window was opened on, if any.
    if (!node && Anly.AnlyType <= 0) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
    // Passing false only makes the node's analysis and its conditions current. The run follows
    // below, so the statement is not run twice.
    if (node) ChooseAnalysis(node, false);
    LoadRsToGrid(Anly.AnlyType);
    // Set last, so a run that raises an error leaves the analysis marked as not yet shown.
    chosenShown_ = true;
}

void frmReport::QuickPeriodRun(const QString& key) {
    const std::optional<RptPeriod> range = QuickPeriod(key, Today(), ParseDayTime(DayTimeStart));
    // An unknown key is refused before any picker is touched.
    if (!range) Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
    const long k = Anly.SqlConType;
    // For an analysis without date pickers the period has no place to go, and it runs with the
    // conditions it has.
    if (rptIsPickerFrame(k)) {
        dtpStart[size_t(k)]->setDateTime(range->Start);
        dtpEnd[size_t(k)]->setDateTime(range->End);
    }
    RunChosenAnalysis();
}

// Set-up entries are tested first, and any key that matches none of them is taken for a quick
// period. Errors raised on the way, such as 13 for days that are not a number, end in TrapVoid.
void frmReport::tbrTop_ButtonMenuClick(QAction* item) {
    if (!item) return;
    TrapVoid(WhoOf(this), "tbrTop_ButtonMenuClick", [&] {
        const QString key = item->objectName().toLower();
        if (key == QLatin1String("setbc")) {
            // The shift start moves every quick period: the report settings' right, as the reminder days.
            if (CheckOperPerm(kRptMsgGroups, 3)) return;
            dlgInput* box = dlgInput::Default();
            box->Init(6, DayTimeStart);
            frmReportSeam::RunModal()(box);
            if (box->mRet != 1) return;
            const QString text = box->txtEdit->text().trimmed();
            const QTime t = ParseDayTime(text);
            if (!t.isValid()) {
                MsgBox(QStringLiteral("输入的不是有效的时间格式，请重新输入！"), vbExclamation);
                return;
            }
            // The window keeps the time in normal form, so half past eight is held as 08:30:00,
            // while the setting stores the trimmed text as it was typed.
            DayTimeStart = t.toString(QStringLiteral("HH:mm:ss"));
            SaveRegSetting(QStringLiteral("DayTimeStart"), text);
        } else if (key == QLatin1String("settipdays")) {
            if (CheckOperPerm(kRptMsgGroups, 3)) return;
            const QString answer = InputBox(QStringLiteral("请输入相应提前提醒天数"), QStringLiteral("提醒设置"),
                                            QString::number(Anly.TipDays));
            // Cancelling and confirming an empty box look the same here; both keep the present
            // number of days.
            if (answer.isEmpty()) return;
            if (!IsNumeric(answer)) Err::Raise(13, QStringLiteral("Type mismatch"));
            // The conversion drops a fraction: 3.7 becomes 3.
            Anly.TipDays = long(Val(answer));
            if (gDbSys)
                gDbSys->ExecSQL(QStringLiteral("update  ") + strTablName + QStringLiteral(" set TipDays=") +
                                    QString::number(Anly.TipDays) + QStringLiteral(" Where ID=") +
                                    QString::number(Anly.AnlyType),
                                600);
        } else if (key == QLatin1String("dftrpt")) {
            // The ID takes the form of a tree node key, a number followed by K: analysis 520 is
            // passed as "520K". The Set button itself passes an empty key.
            RptCalls::ShowTypeSet(28, QString::number(Anly.AnlyType) + u'K');
        } else if (key == QLatin1String("rptdesign") || key == QLatin1String("printset")) {
            ProcPrintPreview(1);
        } else if (key == QLatin1String("expall")) {
            // The grid menu's 导出所有网格样式 does this; the export button's entry has no action.
        } else {
            QuickPeriodRun(key);
        }
    });
}

// Command 8 is 显示所有报表, the one menu entry that carries a state: it is ticked while ShowHideRpt is
// on.
void frmReport::CmdBars_Update(CommandBarControl* control) {
    if (control && control->Id() == 8) control->SetChecked(ShowHideRpt != 0);
}

void frmReport::elcMain_Layout() {
    panesRestored_ = true;
    TrapVoid(WhoOf(this), "elcMain_Layout", [&] {
        RptPanes panes(elcMain, elcMainRows);
        long state = 1;
        // Without navigation the stored tree width is not read; the pane is narrowed to 1 instead.
        if (bShowNav) RegLoadSaveElasticPos(rptPanesName(), panes, 5, 0, state);
        else panes.SetPanelSize(5, 0, 1);
        RegLoadSaveElasticPos(rptPanesName(), panes, 4, 1, state);
        if (ShowDebug != 1) txtSql->hide();
        chkShowRemind->setVisible(RemindFlag == 1);
    });
}

void frmReport::closeEvent(QCloseEvent* event) {
    Form_Unload();
    QWidget::closeEvent(event);
}

void frmReport::Form_Unload() {
    // Closing may lead here more than once, and the values are stored the first time only. A
    // window that never loaded stores nothing, so its bare control states cannot replace the
    // user's settings.
    if (unloaded_ || !loaded_) return;
    unloaded_ = true;
    // Every step on its own: one that fails leaves the others to run.
    ResumeNext([&] { SaveFormPosEx(this, RemindFlag == 1 ? QStringLiteral("1") : QStringLiteral("0")); });
    RptPanes panes(elcMain, elcMainRows);
    ResumeNext([&] { RegSaveElasticPos(rptPanesName(), panes, 5, 0, 1); });
    ResumeNext([&] { RegSaveElasticPos(rptPanesName(), panes, 4, 1, 1); });
    // The window's object name is the prefix of most settings, so it has to stay the same between
    // sessions for them to be found. ShowRemind, which carries SoftID, and TipAnlyType are stored
    // without it.
    const QString w = objectName();
    auto save = [](const QString& name, long value) { ResumeNext([&] { SaveRegSetting(name, qlonglong(value)); }); };
    save(QStringLiteral("ShowRemind") + QString::number(SoftID), chkShowRemind->isChecked() ? 1 : 0);
    save(w + QStringLiteral("ShowZero"), chkShowZero->isChecked() ? 1 : 0);
    save(w + QStringLiteral("QMShowZero"), chkQMShowZero->isChecked() ? 1 : 0);
    save(w + QStringLiteral("UnitHB"), chkUnitHB->isChecked() ? 1 : 0);
    save(w + QStringLiteral("ShowSizeColor"), chkShowSizeColor->isChecked() ? 1 : 0);
    save(w + QStringLiteral("ShowPiHao"), chkShowPiHao->isChecked() ? 1 : 0);
    save(QStringLiteral("TipAnlyType"), Anly.AnlyType);
    save(w + QStringLiteral("SqlLike"), chkSqlLike->isChecked() ? 1 : 0);
    save(w + QStringLiteral("NotShowDel"), chkNotShowDel->isChecked() ? 1 : 0);
    save(w + QStringLiteral("PageSize"), long(Val(txtPageSize->text())));
}

// ---- tool bars ----

QAction* frmReport::TopButton(const QString& key) const {
    // Only the bar's own actions are searched. An entry of a drop-down menu, such as DayCur, is
    // not found and gives null.
    for (QAction* a : tbrTop->actions())
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

QAction* frmReport::PageButton(const QString& key) const {
    for (QAction* a : tbrPage->actions())
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

void frmReport::tbrTop_ButtonClick(QAction* button) {
    // Entries of the drop-down menus come through their own handler.
    if (!button || !tbrTop->actions().contains(button)) return;
    TrapVoid(WhoOf(this), "tbrTop_ButtonClick", [&] {
        const QString key = button->objectName().toLower();
        if (key == QLatin1String("find")) {
            // Without the navigation tree there is no node to consult, so the analysis given at
            // set-up runs directly.
            if (bShowNav) RunChosenAnalysis();
            else LoadRsToGrid(Anly.AnlyType);
        } else if (key == QLatin1String("excel") || key == QLatin1String("export")) {
            if (CheckOutputPerm(0)) return;
            // The grid may hold a single page; WholeGridRows lets the export put the whole result
            // in and the page back afterwards.
            ProcExport(this, PageGrid(), windowTitle(), nullptr, WholeGridRows());
        } else if (key == QLatin1String("set")) {
            RptCalls::ShowTypeSet(28, QString());
        } else if (key == QLatin1String("printpreview") || key == QLatin1String("print")) {
            ProcPrintPreview(0);
        } else if (key == QLatin1String("exit")) {
            close();
        }
    });
}

void frmReport::tbrPage_ButtonClick(QAction* button) {
    if (!button) return;
    TrapVoid(WhoOf(this), "tbrPage_ButtonClick", [&] {
        // Paging needs a result, so a click before the first run raises error 91, which TrapVoid
        // takes.
        if (!ResultRs) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
        // The count is that of the whole result. The rows of ResultRs would not do, since it may
        // hold just the page shown.
        if (ResultCount() < 1) {
            MsgBox(QStringLiteral("无数据库记录"), vbOKOnly);
            return;
        }
        const QString key = button->objectName();
        if (key == QLatin1String("First")) {
            CurPage = 1;
        } else if (key == QLatin1String("Next")) {
            // CurPage stays between 1 and PageCount because both ends are checked before it moves:
            // with three pages, Next on page 3 shows the message and leaves CurPage at 3.
            if (CurPage == PageCount) {
                MsgBox(QStringLiteral("已经是最末页了"), vbInformation);
                return;
            }
            ++CurPage;
        } else if (key == QLatin1String("Pre")) {
            if (CurPage == 1) {
                MsgBox(QStringLiteral("已经是最前页了"), vbInformation);
                return;
            }
            --CurPage;
        } else if (key == QLatin1String("Last")) {
            CurPage = PageCount;
        } else {
            return;
        }
        // Page moves never merge cells, whatever the box says.
        ShowPage(CurPage);
        // The columns are fitted after the rows are in, so the widths suit the page now shown.
        if (grdPage) grdPage->FitColumns();
        ShowPageInfo(ResultCount(), PageSize, PageCount, CurPage, lblPageInfo);
    });
}

// ---- pop-up menus ----

CommandBar* frmReport::BuildPopupMenu(int kind) {
    // The bar is filled anew for each request, since its entries depend on the analysis, the debug
    // mode and the columns in the grid. The IDs given here are the case labels of ExecCommand, so
    // an entry without a case there would do nothing.
    CommandBar* bar = CmdBars->AddPopupBar(QStringLiteral("Popup"));
    auto add = [bar](long id, const QString& caption, bool group = false) {
        CommandBarControl* c = bar->Add(CmdType::Button, id, rptMenuCaption(id, caption));
        c->SetBeginGroup(group);
        return c;
    };
    if (kind == 0) {
        add(1, QStringLiteral("显示隐藏列"), true);
        const long a = Anly.AnlyType;
        // At most one of these entries appears, chosen by the analysis number. The ranges include
        // both ends: 6041 and 6045 offer 执行维修计划, 6046 does not.
        if (a == 202 || a == 310) add(2, QStringLiteral("重新计算已经执行量"));
        else if (a == 519) add(19, QStringLiteral("初始化未上线用户次数"));
        else if (a == 2417) add(9, QStringLiteral("生成领用单"));
        else if (a >= 6041 && a <= 6045) add(15, QStringLiteral("执行维修计划"));
        else if (a >= 6051 && a <= 6055) add(16, QStringLiteral("执行检验计划"));
        else if (a == 6065) add(18, QStringLiteral("重新计算完好利用天数"));
        add(12, QStringLiteral("导出网格样式"), true);
        add(11, QStringLiteral("导入网格样式"));
        add(1155, QStringLiteral("自定义排列顺序"));
        if (PageGrid()->ColIndex(QStringLiteral("FilePath")) >= 1) add(17, QStringLiteral("查看文件"));
    } else {
        // The commands that add to or delete from the list of analyses are offered in debug mode
        // only; renaming, moving and hiding are there for everyone who opens the menu.
        if (ShowDebug == 1) {
            add(1035, QStringLiteral("增加分组"));
            add(1036, QStringLiteral("增加子分组"));
            add(1037, QStringLiteral("删除类型"));
        }
        add(1038, QStringLiteral("修改报表名称"));
        add(1041, QStringLiteral("上移"), true);
        add(1042, QStringLiteral("下移"));
        add(8, QStringLiteral("显示所有报表"), true);
        add(7, QStringLiteral("隐藏选中报表"));
        add(13, QStringLiteral("导出所有网格样式"), true);
        add(14, QStringLiteral("导入所有网格样式"));
    }
    // Sets the state of the new controls before the menu is shown, so 显示所有报表 appears ticked when
    // it should.
    for (CommandBarControl* c : bar->Controls()) CmdBars_Update(c);
    return bar;
}

void frmReport::ShowPopupMenu(int kind) {
    TrapVoid(WhoOf(this), "ShowPopupMenu", [&] { CmdBars->ShowPopup(BuildPopupMenu(kind), QCursor::pos()); });
}

bool frmReport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtSql && event->type() == QEvent::FocusOut) txtSql_Validate();
    if (watched == treeGroup && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TrapVoid(WhoOf(this), "treeGroup_KeyDown", [&] { RunChosenAnalysis(); });
            // The key is consumed, so the tree does not act on Enter as well. A right click below
            // is passed on, and the tree or grid still handles the press itself.
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (watched == grdPage->viewport()) ShowPopupMenu(0);
        else if (watched == treeGroup->viewport()) ShowPopupMenu(1);
    }
    return QWidget::eventFilter(watched, event);
}

void frmReport::CmdBars_Execute(CommandBarControl* control) {
    if (control) ExecCommand(control->Id());
}

// One table serves the commands of both pop-up menus. Each return leaves only the lambda, and an
// ID without a case does nothing. Where a right is checked, a true answer from the check means
// refused and ends the command before anything is changed or written.
void frmReport::ExecCommand(long id) {
    // As the command bars did: a failing step is passed over without a word.
    ResumeNext([&] {
        GridModel* g = PageGrid();
        const long type = Anly.GridType;
        // A condition that selects the layouts by the list in StrGridListIndex; commands 13 and 14
        // use it to write or read them all in one go.
        const QString allLayouts = QStringLiteral("SoftID In (") + StrGridListIndex + u')';
        switch (id) {
        case 1:
        case 1155: {
            if (CheckOperPerm(kRptMsgLayout, 1)) return;
            dlgGridSet dlg(this);
            dlg.Init(g, type, id == 1155 ? 1 : 0);
            // Called by hand between Init, which hands over the grid and its layout, and the modal
            // run that shows the dialog.
            dlg.Form_Load();
            frmReportSeam::RunModal()(&dlg);
            // OK lays the stored widths out again: the headings are shown whole, as after a query.
            if (grdPage) grdPage->FitColumns();
            return;
        }
        case 2:
            // The shown result may lack columns that the layout leaves out, so the recalculation
            // gets the whole one. The temporary pointer lives until the end of this statement and
            // so covers the call; ReClacAmountExec returns at once on null.
            ReClacAmountExec(WholeResult().get());
            return;
        case 9:
            RptCalls::BuildLLDFromGrid(g);
            return;
        case 11: // layouts read into the shared table
            if (CheckOperPerm(kRptMsgLayout, 1) || CheckOperPerm(kRptMsgLayout, 3)) return;
            // The first argument gives the direction: 1 reads layouts in, -1 writes them out. The
            // same holds for GridDispExpBySql.
            GridDispImpExp(1, g, type, 0, 0);
            return;
        case 12: // a style written to a file is an export
            if (CheckOutputPerm(kRptMsgLayout)) return;
            GridDispImpExp(-1, g, type, 0, 0);
            return;
        case 13: // every style written to a file, as its neighbour writes one
            if (CheckOutputPerm(kRptMsgLayout)) return;
            GridDispExpBySql(-1, allLayouts);
            return;
        case 14:
            if (CheckOperPerm(kRptMsgLayout, 1) || CheckOperPerm(kRptMsgLayout, 3)) return;
            GridDispExpBySql(1, allLayouts);
            return;
        case 15:
        case 16: {
            // A current row above the first data row is a heading or no row at all, so no plan is
            // selected.
            if (g->Row() < g->FixedRows()) {
                MsgBox(QStringLiteral("请选定要执行的计划"), vbExclamation);
                return;
            }
            const int col = g->ColIndex(QStringLiteral("ObjID"));
            // The asset ID is 0 when the grid has no ObjID column.
            const long asset = col >= 0 ? long(Val(g->TextMatrix(g->Row(), col))) : 0;
            ObjectAddExec(g, id == 15 ? QStringLiteral("Equip_WXJH") : QStringLiteral("Equip_JYJH"), asset, QString(), nullptr);
            return;
        }
        case 17:
            RptCalls::OpenRowFile(g, Anly.TblName);
            return;
        case 18:
        case 19: {
            const long k = Anly.SqlConType;
            // The year comes from the frame of the analysis's condition type. Only frames 1, 5 and
            // 6 have a year box, so the others give 0, and the range test keeps the index inside
            // the seven-element arrays.
            const long year = k >= 0 && k < 7 && txtYear[size_t(k)] ? long(Val(txtYear[size_t(k)]->text())) : 0;
            QComboBox* period = k >= 0 && k < 7 ? cmbPeriod[size_t(k)] : nullptr;
            // The value is taken from the entry's data, not its text. A frame without a period
            // box, or a box with nothing selected, gives 0.
            const long month = period && period->currentIndex() >= 0 ? long(Val(CStr(period->currentData()))) : 0;
            if (id == 18) RptCalls::CalcEquipTJ(year, month);
            else RptCalls::InitUserOper(year, month, BuildDateRangeCond());
            // The rows shown are the ones just recalculated.
            LoadRsToGrid(Anly.AnlyType);
            return;
        }
        case 7:
            if (CheckOperPerm(kRptMsgGroups, 3)) return;
            hideTickedAnalyses();
            return;
        case 8:
            toggleHiddenAnalyses();
            return;
        case 1035:
        case 1036:
            RptCalls::IndexAdd(treeGroup, gDbSys.get(), id == 1035 ? 0 : 1);
            return;
        case 1037:
            RptCalls::IndexDelete(treeGroup, gDbSys.get(), strTablName);
            return;
        case 1038:
            RptCalls::IndexReName(treeGroup, gDbSys.get());
            return;
        case 1041:
        case 1042:
            RptCalls::IndexMoveUpDown(treeGroup, gDbSys.get(), id == 1041 ? 0 : 1);
            return;
        default:
            return;
        }
    });
}

// Switching on reloads the tree with every analysis and a check box beside each, where a tick
// means hidden. hideTickedAnalyses later turns the ticks into IsHide marks. The flag is stored at
// once, not when the window closes.
void frmReport::toggleHiddenAnalyses() {
    ShowHideRpt = ShowHideRpt == 1 ? 0 : 1;
    if (ShowHideRpt == 1) {
        treeGroup->SetCheckBoxes(true);
        ClearTreeNodes(treeGroup);
        // No reminder or hidden condition at the top: every analysis comes back.
        LoadIndex(treeGroup, gDbSys.get(), nullptr, 0, false, strRptIndex, QString());
        ExpandNodeAll(treeGroup);
        ExpandNodeAll(treeGroup);
        // The captions are replaced after the tree is loaded, because only nodes that exist can be
        // renamed.
        ApplyFormLanguage(treeGroup, QStringLiteral("AnlyList"), QStringLiteral("报表"));
        if (gDbSys) {
            // Ticks the analyses already hidden, finding each node by its key, so ID 12 is looked
            // up as "12K". Without these ticks the next hide command would write 0 for them and
            // bring them back for everyone.
            RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From ") + strTablName + QStringLiteral(" Where IsHide=1"));
            for (; rs && !rs->Eof(); rs->MoveNext())
                if (TreeView::Node* n = treeGroup->NodeByKey(CStr(rs->Fields(QStringLiteral("ID"))) + u'K'))
                    treeGroup->SetChecked(n, true);
        }
    } else {
        // The tree keeps what it lists until it is loaded again.
        treeGroup->SetCheckBoxes(false);
    }
    SaveRegSetting(QStringLiteral("ShowHideRpt"), qlonglong(ShowHideRpt));
}

// Writes IsHide for every node in the tree, 1 where ticked and 0 where not, so removing a tick
// brings a hidden analysis back. The updates share one transaction, and the nodes leave the tree
// only after it is committed, so the tree does not run ahead of the database.
void frmReport::hideTickedAnalyses() {
    // Without check boxes nothing is ticked: hiding nothing leaves everyone's choices as they are.
    if (ShowHideRpt != 1 || !treeGroup->CheckBoxes() || !gDbSys) return;
    QList<TreeView::Node*> ticked;
    DbTransaction tx(gDbSys.get());
    const QList<TreeView::Node*> nodes = treeGroup->Nodes();
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it) {
        TreeView::Node* n = *it;
        const bool on = treeGroup->Checked(n);
        const QString sql = QStringLiteral("Update  ") + strTablName + QStringLiteral(" Set IsHide = ") +
                            (on ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("  Where ID=") +
                            QString::number(GetNodeKeyID(TreeView::Key(n)));
        // A failed update leaves before Commit is reached. The error ends in the ResumeNext of
        // ExecCommand, so the user sees no message and the ticked nodes simply stay.
        if (!gDbSys->ExecSQL(sql, 600)) Err::Raise(-1, gDbSys->ErrText());
        if (on) ticked << n;
    }
    if (!tx.Commit()) Err::Raise(-1, gDbSys->ErrText());
    // Removing a group takes its children with it, so a ticked child may be gone when its turn
    // comes. The node is looked up among those still in the tree before it is used.
    for (TreeView::Node* n : ticked)
        if (treeGroup->Nodes().contains(n)) treeGroup->Remove(n);
}

// ---- grid events ----

void frmReport::ReClacAmountExec(Recordset* rs) {
    if (!rs) return;
    TrapVoid(WhoOf(this), "ReClacAmountExec", [&] {
        const long a = Anly.AnlyType;
        long voucherType = 0, orderType = 0;
        // The analysis decides the pair of types handed to UpdateRelOrders: 202 gives 41 and 2,
        // 310 gives 31 and 1, and any other analysis outside the two pairs gives 0 and 0.
        if (a == 201 || a == 202) {
            voucherType = 41;
            orderType = 2;
        } else if (a == 309 || a == 310) {
            voucherType = 31;
            orderType = 1;
        }
        RptCalls::UpdateRelOrders(*rs, voucherType, orderType);
        // The analysis is run again, so the grid shows the amounts just recalculated.
        LoadRsToGrid(a);
    });
}

void frmReport::ProcSeeOrder() {
    TrapVoid(WhoOf(this), "ProcSeeOrder", [&] {
        GridModel* g = PageGrid();
        const int row = g->Row();
        if (row < g->FixedRows()) return;
        int codeCol = g->ColIndex(QStringLiteral("Code"));
        // Code is used when it stands at column 1 or later; otherwise BillCode takes its place.
        if (codeCol < 1) codeCol = g->ColIndex(QStringLiteral("BillCode"));
        const int typeCol = g->ColIndex(QStringLiteral("OrderType"));
        // Results without a document code or an OrderType column name no document to open, so a
        // double click on them does nothing.
        if (codeCol < 0 || typeCol < 0) return;
        const QString code = g->TextMatrix(row, codeCol);
        if (code.isEmpty()) return;
        RptCalls::SeeOrder(code, long(Val(g->TextMatrix(row, typeCol))));
    });
}

void frmReport::grdPage_BeforeEdit(int, int col, bool& cancel) {
    static const QStringList editable{QStringLiteral("Code"),   QStringLiteral("BillCode"), QStringLiteral("Name"),
                                      QStringLiteral("CLCode"), QStringLiteral("CLName"),   QStringLiteral("BY1"),
                                      QStringLiteral("BY2")};
    GridModel* g = PageGrid();
    // Editing is refused except in the listed columns. The bounds are tested first, so ColKey is
    // not asked about a column that does not exist.
    cancel = col < 0 || col >= g->Cols() || !editable.contains(g->ColKey(col));
}
