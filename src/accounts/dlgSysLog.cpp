/*
 * Shows a date range of the Sys_Log table in a grid and lets permitted users delete or export its
 * rows. ShowSysLog creates the window and calls Init before show(), because the first show event
 * runs Form_Load, which needs the grid type. Form_Load fills the filter boxes and then calls
 * LoadSysLog, which builds its statement from those boxes; the refresh button takes the same path
 * with whatever the boxes hold by then. Toolbar and pop-up menu both end in deleteRows and
 * exportRows, where the rights are checked. loaded_ pairs each Form_Load with one Form_Unload,
 * which saves the position and the row count.
 */
#include "accounts/dlgSysLog.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEx.h"
#include "io/mdlIO.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "platform/ui/NotBuilt.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// Serves both the date boxes and the SQL text. It must stay free of "#", since SysLogSql replaces
// every "#" in the finished statement.
const QString kSysLogDateForm = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The two line breaks set the hint apart as a paragraph of its own below the refusal text.
QString sysLogHint() {
    return QStringLiteral("\n\n") + RightsRoadText();
}

// The grid settings editor of the grid layer, opened here by name until it is part of the program.
void sysLogGridSet(QWidget* owner, GridModel* grid, long gridType) {
    dlgGridSet::ShowFor(owner, grid, gridType);
}

} // namespace

// Start is exclusive and end inclusive: with start at 00:00:00, an entry of exactly that second is
// left out and one of 00:00:01 is found. The descending order matters for more than display,
// because Top keeps the first rows of that order and so the newest entries.
QString SysLogSql(long count, const QDateTime& start, const QDateTime& end, long dbType) {
    QString sql = QStringLiteral("Select Top ") + QString::number(count) +
                  QStringLiteral(" * From Sys_Log Where  OccurTime> #") + start.toString(kSysLogDateForm) +
                  QStringLiteral("# And OccurTime<=#") + end.toString(kSysLogDateForm) +
                  QStringLiteral("#  Order By OccurTime Desc");
    // Replacing across the whole statement works because the date marks are its only "#": for
    // dbType 1, #...23:59:59# becomes '...23:59:59'.
    if (dbType == 1) sql.replace(QLatin1Char('#'), QLatin1Char('\''));
    return sql;
}

// Keeps the count within what Top and a 32-bit long can take: "-5" gives 0 and "3000000000" gives
// 2147483647. The upper limit is tested while the value is still a double, since converting a
// larger one to a 32-bit long would be undefined.
long SysLogCount(const QString& text) {
    const double n = Round(Val(text.trimmed()));
    if (n < 0) return 0;
    return n > 2147483647.0 ? 2147483647L : long(n);
}

// Contains both checks of SysLogMayExport and adds operation 1 on MsgIDUserSet, so whoever may
// delete may also export, but not the other way round.
bool SysLogMayDelete() {
    return !IsOperDenied(MsgIDUserSet, 1) && !IsOperDenied(MsgIDSysAdmin, 1) &&
           !IsOperDenied(MsgIDUserSet, 4);
}

bool SysLogMayExport() {
    return !IsOperDenied(MsgIDSysAdmin, 1) && !IsOperDenied(MsgIDUserSet, 4);
}

QString SysLogDeleteDeniedText() {
    return QStringLiteral("用户") + UserName +
           QStringLiteral("没有对该操作的权限，需要具备管理员权限才能删除日志，请联系管理员为您开通权限！") +
           sysLogHint();
}

QString SysLogExportDeniedText() {
    return QStringLiteral("用户") + UserName +
           QStringLiteral(
               "没有对该操作的权限，需要具备管理员权限，才能导出日志，请联系管理员为您开通权限！") +
           sysLogHint();
}

dlgSysLog::dlgSysLog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSysLog"));
    // Form_Unload is handed over here and is also called by the destructor; its loaded_ test lets
    // the second call return at once.
    UnloadOnFinish(this, [this] { Form_Unload(); });
    setWindowTitle(QStringLiteral("系统日志"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    AddToolButtons(tbrTop,
                   {{"Refresh", QStringLiteral("刷新")},
                    {"Delete", QStringLiteral("删除")},
                    {"Export", QStringLiteral("导出"), QStringLiteral("导出到Excel")},
                    {"Exit", QStringLiteral("退出")}},
                   [this](const QString& key) { tbrTop_ButtonClick(key); });

    frameSql = new QGroupBox(QStringLiteral("查询条件"), this);
    frameSql->setObjectName(QStringLiteral("frameSql0"));
    dtpStart = new QDateTimeEdit(frameSql);
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpEnd = new QDateTimeEdit(frameSql);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    for (QDateTimeEdit* d : {dtpStart, dtpEnd}) {
        d->setDisplayFormat(kSysLogDateForm);
        d->setCalendarPopup(true);
    }
    cmbRsCount = new QComboBox(frameSql);
    cmbRsCount->setObjectName(QStringLiteral("cmbRsCount"));
    cmbRsCount->setEditable(true);
    cmbRsCount->setEditText(QStringLiteral("500"));
    auto* filter = new QGridLayout(frameSql);
    auto* lblStart = new QLabel(QStringLiteral("起始日期："), frameSql);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    auto* lblEnd = new QLabel(QStringLiteral("终止日期："), frameSql);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    auto* lblCount = new QLabel(QStringLiteral("显示条数"), frameSql);
    lblCount->setObjectName(QStringLiteral("lblRsCount"));
    filter->addWidget(lblStart, 0, 0);
    filter->addWidget(dtpStart, 0, 1);
    filter->addWidget(lblEnd, 0, 2);
    filter->addWidget(dtpEnd, 0, 3);
    filter->addWidget(lblCount, 0, 4);
    filter->addWidget(cmbRsCount, 0, 5);
    filter->setColumnStretch(6, 1);

    grdPage = new GridView(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    // Mouse presses over the cells arrive at the viewport, not at the grid widget, so the filter
    // has to sit there.
    grdPage->viewport()->installEventFilter(this);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tbrTop);
    box->addWidget(frameSql);
    box->addWidget(grdPage, 1);
    resize(820, 520);
}

dlgSysLog::~dlgSysLog() {
    // Covers a window destroyed while still loaded, for example together with its owner. The child
    // widgets still exist at this point, so Form_Unload can read cmbRsCount.
    Form_Unload();
}

void dlgSysLog::Init(long lGridType) {
    gridType_ = lGridType;
    table_ = QStringLiteral("Sys_Log");
}

GridModel* dlgSysLog::grid() const {
    return grdPage->grid();
}

void dlgSysLog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing the window again while it is loaded keeps the dates and count the user has entered.
    if (!loaded_) Form_Load();
}

// The order counts: the count and both dates must be in their boxes, and the grid laid out, before
// LoadSysLog reads the boxes and fills the grid.
void dlgSysLog::Form_Load() {
    loaded_ = true;
    ResumeNext([&] { InitToolBar(tbrTop); });
    cmbRsCount->setEditText(
        QString::number(CLng(Val(CStr(GetRegSetting(QStringLiteral("SysLogRsCount"), 500))))));
    const QDate today = Now().date();
    dtpEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    // With both ends this covers 31 calendar days: on the 31st of a month the range runs from the
    // 1st at 00:00:00 to the 31st at 23:59:59.
    dtpStart->setDateTime(QDateTime(today.addDays(-30), QTime(0, 0, 0)));
    ResumeNext([&] { InitGridByType(grid(), gridType_); });
    ResumeNext([&] { LoadFormPos(this); });
    LoadSysLog();
}

void dlgSysLog::Form_Unload() {
    if (!loaded_) return;
    loaded_ = false;
    ResumeNext([&] { SaveFormPos(this); });
    // Saves the number that SysLogCount makes of the text, not the text itself, so "-5" is stored
    // as 0.
    SaveRegSetting(QStringLiteral("SysLogRsCount"), qlonglong(SysLogCount(cmbRsCount->currentText())));
}

void dlgSysLog::LoadSysLog() {
    // Returning before SetProgressOn keeps the progress display paired with SetProgressOff.
    if (!gDbData) return;
    SetProgressOn(QString());
    ResumeNext([&] {
        const QString sql = SysLogSql(SysLogCount(cmbRsCount->currentText()), dtpStart->dateTime(),
                                      dtpEnd->dateTime(), gDbData->DBType);
        LoadGridBySQL(grid(), gDbData.get(), sql, true);
    });
    SetProgressOff();
}

void dlgSysLog::deleteRows() {
    // The check sits here because toolbar and pop-up both arrive at this method; a new way to
    // delete should call it too.
    if (!SysLogMayDelete()) {
        MsgBox(SysLogDeleteDeniedText(), vbExclamation);
        return;
    }
    GridDelFromDB(grid(), gDbData.get(), table_, false, false, gridType_);
}

void dlgSysLog::exportRows() {
    if (!SysLogMayExport()) {
        MsgBox(SysLogExportDeniedText(), vbExclamation);
        return;
    }
    ProcExport(this, grid(), windowTitle());
}

void dlgSysLog::tbrTop_ButtonClick(const QString& key) {
    // The buttons are created with keys such as "Refresh", so the comparison is made in lower
    // case. "excel" is accepted as a second key for the export.
    const QString k = key.toLower();
    TrapVoid(
        WhoOf(this), "tbrTop_ButtonClick",
        [&] {
            if (k == QLatin1String("refresh"))
                LoadSysLog();
            else if (k == QLatin1String("delete"))
                deleteRows();
            else if (k == QLatin1String("excel") || k == QLatin1String("export"))
                exportRows();
            else if (k == QLatin1String("exit"))
                close();
        },
        key);
}

void dlgSysLog::CmdBars_Execute(long id) {
    TrapVoid(WhoOf(this), "CmdBars_Execute", [&] {
        switch (id) {
        case 1:
            deleteRows();
            break;
        case 2:
            exportRows();
            break;
        case 3:
            sysLogGridSet(window(), grid(), gridType_);
            break;
        default:
            break;
        }
    });
}

void dlgSysLog::ShowPopupMenu() {
    TrapVoid(QStringLiteral("mdlPublic"), "ShowPopupMenu", [&] {
        QMenu menu(this);
        const struct {
            long id;
            QString caption;
        } items[] = {{1, QStringLiteral("删除日志")},
                     {2, QStringLiteral("导出日志")},
                     {3, QStringLiteral("显示隐藏列")}};
        for (const auto& item : items) {
            if (item.id == 3) menu.addSeparator();
            menu.addAction(item.caption)->setData(qlonglong(item.id));
        }
        // exec returns null when the menu is dismissed, and then no command runs. The ids set as
        // data above must match the cases of CmdBars_Execute.
        if (QAction* chosen = menu.exec(QCursor::pos())) CmdBars_Execute(chosen->data().toLongLong());
    });
}

bool dlgSysLog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdPage->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ShowPopupMenu();
        // Returning true ends the event here, so the viewport does not handle the right press
        // itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowSysLog(QWidget* owner, long gridType) {
    // One viewer: the main window and the module window both answer the command.
    static QPointer<dlgSysLog> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dlg = new dlgSysLog(owner);
    open = dlg;
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->Init(gridType);
    dlg->show();
}
