#include "shell/frmMain.h"

#include <QGuiApplication>
#include <QScreen>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include "accounts/frmLogin.h"
#include "app/AppGlobals.h"
#include "app/LoginLog.h"
#include "app/StartLists.h"
#include "app/SystemSetup.h"
#include "app/mdlSoftPram.h"
#include "assets/mdlRpt.h"
#include "grid/mdlColor.h"
#include "platform/os/ProgramEnd.h"
#include "platform/os/Shell.h"
#include "platform/os/StartMemory.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/MsgBox.h"
#include "services/ServiceGlobals.h"
#include "services/OpenedAccountSet.h"
#include "services/SysLog.h"
#include "services/mdlSystem.h"
#include "platform/ui/Twips.h"
#include "settings/FormPos.h"
#include "settings/clsIniFile.h"
#include "settings/mdlReg.h"
#include "settings/mdlSkin.h"
#include "shell/CommandIcons.h"
#include "shell/CommandIds.h"
#include "shell/ModuleWindow.h"
#include "shell/ReportWindow.h"
#include "shell/paneDoc.h"
#include "util/App.h"
#include "util/Clock.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {

QPointer<frmMain> gMainForm;

// Status panel widths in twips (15 a pixel).
int px(long twips) { return int(twips / 15); }

// The wage module keeps no list of records: choosing it opens its wage accounts.
constexpr long kWageModule = 8;

// Soft types that have no module window of their own.
bool opensNoWindow(long softId) {
    static const QList<long> none{kWageModule, 21, 22, 23, 24, 26, 27, 28, 29, 32, 94, 95, 98, 99, 104};
    return none.contains(softId);
}

} // namespace

frmMain* MainForm() { return gMainForm; }

std::function<int(QDialog*)>& frmMain::ModalRunner() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

std::function<bool(QWidget*)>& frmMain::LoginRunner() {
    static std::function<bool(QWidget*)> run = [](QWidget* owner) { return ShowLogin(owner); };
    return run;
}

frmMain::frmMain() {
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    gMainForm = this;
    forms_ << QPointer<QWidget>(this);
    qApp->installEventFilter(this);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // The workspace keeps the colour it had before any skin, now that start-up puts the skin on first.
    mdiArea->setBackground(PaletteBeforeSkins().brush(QPalette::Dark));
    setCentralWidget(mdiArea);
    // The window in front is the module the program works in: 统计报表 and the rights follow it.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        if (IModuleWindow* doc = GetActiveDoc(); doc && doc->SoftID() != SoftID) SwitchModule(doc->SoftID());
        FollowActiveModule();
    });
    // A closed window's rows go back to the system once it is deleted (the activation comes before that).
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this, open = std::make_shared<qsizetype>(0)] {
        const qsizetype now = mdiArea->subWindowList().size();
        if (now < *open) ReturnFreedMemorySoon(1000);
        *open = now;
    });

    timDog = new QTimer(this);
    timDog->setObjectName(QStringLiteral("timDog"));
    timDog->setInterval(60000);
    connect(timDog, &QTimer::timeout, this, &frmMain::timDog_Timer);
    timUpdate = new QTimer(this);
    timUpdate->setObjectName(QStringLiteral("timUpdate"));
    timUpdate->setInterval(60000);
    connect(timUpdate, &QTimer::timeout, this, &frmMain::timUpdate_Timer);

    buildStatusBar();

    CmdBars = new CommandBars(this, mdiArea);
    CmdBars->setObjectName(QStringLiteral("CmdBars"));
    connect(CmdBars, &CommandBars::ExecuteCommand, this, &frmMain::CmdBars_Execute);
    connect(CmdBars, &CommandBars::UpdateCommand, this, &frmMain::CmdBars_Update);
    resize(px(13212), px(6876));
}

frmMain::~frmMain() {
    qApp->removeEventFilter(this);
    MsgBoxSeam::SetOwner(nullptr);
}

QLabel* frmMain::Panel(int index) const { return index >= 1 && index <= 7 ? panels_[index - 1] : nullptr; }

// ---- status bar and progress ----

void frmMain::buildStatusBar() {
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(false);
    setStatusBar(sbStatusBar);
    const long widths[7] = {2540, 2540, 2540, 2646, 4410, 2646, 882};
    const QString texts[7] = {QStringLiteral("就绪..."), QStringLiteral("技术支持")};
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(texts[i], sbStatusBar);
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        label->setMinimumWidth(px(widths[i]));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        if (i >= 5) label->setAlignment(Qt::AlignCenter);
        if (i == 1 || i == 2 || i == 4 || i >= 5) label->setFixedWidth(px(widths[i]));
        panels_[i] = label;
        if (i == 0)
            sbStatusBar->addWidget(label, 1);
        else
            sbStatusBar->addPermanentWidget(label);
    }
    pgbProgress = new QProgressBar(sbStatusBar);
    pgbProgress->setObjectName(QStringLiteral("pgbProgress"));
    pgbProgress->setRange(0, 100);
    pgbProgress->setValue(0);
    pgbProgress->setTextVisible(true);
    pgbProgress->hide();

    auto* clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &frmMain::tickClock);
    clock->start();
    tickClock();
}

void frmMain::tickClock() {
    const QDateTime now = Now();
    panels_[5]->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    panels_[6]->setText(now.time().toString(QStringLiteral("HH:mm")));
}

void frmMain::placeProgress() {
    QLabel* p2 = panels_[1];
    pgbProgress->setGeometry(p2->geometry().left(), 0, p2->width(), sbStatusBar->height());
    sbStatusBar->setVisible(true);
}

void frmMain::SetProgressOn(const QString& strProg) {
    panels_[0]->setText(strProg);
    placeProgress();
    pgbProgress->setValue(0);
    pgbProgress->show();
    pgbProgress->raise();
    // Once, so that the text and the empty bar are painted before the work starts.
    QCoreApplication::processEvents();
}

void frmMain::SetProgressOff(const QString&) {
    panels_[0]->setText(QString());
    pgbProgress->hide();
}

void frmMain::SetProgressCaption(const QString&) {}

void frmMain::SetProgressValue(long lngProg) {
    if (lngProg < 0) return;
    pgbProgress->setValue(lngProg < 100 ? int(lngProg) : 100);
}

void frmMain::SetProgressStep(long lngStep) {
    const long sum = long(pgbProgress->value()) + lngStep;
    pgbProgress->setValue(sum >= 100 ? 100 : int(qMax(0L, sum)));
}

long frmMain::GetProgressValue() const { return pgbProgress->value(); }

// ---- load ----

void frmMain::MDIForm_Load() {
    LoadSkin(this);
    // A first opening fills the screen's free area, maximised, also where no window manager maximises it.
    {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(67, 67, 667, 467);
        LoadFormPos(this, false, PixelsToTwips(area.x()), PixelsToTwips(area.y()), PixelsToTwips(area.width()),
                    PixelsToTwips(area.height()), 2);
    }

    CmdBars->SetIconProvider(CommandIcon);
    defineCommandBars();
    CmdBars->SetCustomization(true);
    CmdBars->AddKeyBinding(QKeySequence(Qt::Key_F3), ID_KEY_QUICKSEARCH);

    setWindowTitle(App::Title());
    setWindowIcon(AppIcon());

    InitMenuTheme(CmdBars);
    InitToolBarTherme(CmdBars, ShowIconSize);
    AttachPane(2);
    pane2_->setVisible(CLng(GetRegSetting(QStringLiteral("ShowNavPane"), 1)) != 0);

    QString support = QStringLiteral("技术支持电话：") + Mobile;
    if (!QQ.isEmpty()) support += QStringLiteral(" QQ:") + QQ;
    panels_[1]->setText(support);
    panels_[1]->setFixedWidth(px(150L * support.size()));
    panels_[4]->setText(QStringLiteral("当前用户：") + UserName);

    MsgBoxSeam::SetOwner(this);
    timDog->start();
}

// ---- windows ----

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const bool isForm = w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (isForm && !qobject_cast<QMdiSubWindow*>(w) && !w->inherits("QMenu") && !w->objectName().isEmpty()) {
            bool known = false;
            for (const auto& f : forms_) known = known || f == w;
            if (!known) forms_ << QPointer<QWidget>(w);
        }
    } else if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        // The report window, the finder and the preview stand on their own, outside the work area: what
        // they held goes back once they closed (and were deleted), as for the work area's windows.
        for (const auto& f : forms_)
            if (f == watched && f != this) ReturnFreedMemorySoon(1000);
    }
    return QMainWindow::eventFilter(watched, event);
}

QList<QWidget*> frmMain::Forms() const {
    QList<QWidget*> out;
    for (const auto& f : forms_)
        if (f) out << f.data();
    return out;
}

IModuleWindow* frmMain::GetActiveDoc() const {
    QMdiSubWindow* sub = mdiArea->currentSubWindow();
    if (!sub || !sub->widget() || sub->widget()->objectName() != QLatin1String("frmDocument")) return nullptr;
    return ModuleWindowOf(sub->widget());
}

IModuleWindow* frmMain::GetActiveDocEx(long lngSoftID, long lMsgID, long lAuthState, const QVariant& wParam,
                                       const QVariant&) const {
    for (QWidget* w : Forms()) {
        if (w->objectName() != QLatin1String("frmDocument")) continue;
        IModuleWindow* doc = ModuleWindowOf(w);
        if (!doc) continue;
        if (doc->SoftID() == lngSoftID) return doc;
        long msgId = lMsgID;
        const long w0 = long(Val(wParam));
        if (lMsgID == 1550 && w0 > 0) msgId = GetSoftMsgID(w0);
        if (lMsgID != 0 && doc->GetMsgID() == msgId && doc->GetAuthState() == lAuthState) return doc;
    }
    return nullptr;
}

QWidget* frmMain::GetActiveFormByName(const QString& sName) const {
    for (QWidget* w : Forms())
        if (w->objectName() == sName) return w;
    return nullptr;
}

void frmMain::UnloadAllFroms() {
    for (QWidget* w : Forms()) {
        const QString name = w->objectName();
        if (name == QLatin1String("frmMain") || name == QLatin1String("paneTree")) continue;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();
        else
            w->close();
    }
}

void frmMain::UnloadDlg(const QString& sDlgName) {
    if (sDlgName != QLatin1String("dlgOrder")) return;
    if (QWidget* w = GetActiveFormByName(sDlgName)) w->close();
}

void frmMain::ShowHideWork(const QString&) {}
void frmMain::LoadTip() {}
void frmMain::HideTip() {
    // No pane 4 (tips) is ever attached.
}
void frmMain::SetWorkSpaceClose() {}

paneDoc* frmMain::NavigationPane() const { return paneDoc_.data(); }

void frmMain::AttachPane(int paneId) {
    if (paneId != 2 || pane2_) return;
    auto* dock = new QDockWidget(QStringLiteral("导航"), this);
    dock->setObjectName(QStringLiteral("Pane2"));
    // Hidden through 视图 only, so that the remembered choice is the one the user made.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    paneDoc_ = new paneDoc(dock);
    dock->setWidget(paneDoc_);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    pane2_ = dock;
    FollowActiveModule();
}

void frmMain::FollowActiveModule() {
    IModuleWindow* doc = GetActiveDoc();
    FollowModuleCommands(doc);
    if (!paneDoc_) return;
    // Before any module window is open the module the program starts in, or was switched to, is the one
    // shown: the bar's own first choice would stand there until the start-up window opened.
    paneDoc_->SetSelectedItem(doc ? doc->SoftID() : long(SoftID));
}

void frmMain::SwitchModule(long softID) {
    if (softID <= 0) return;
    const long before = SoftID;
    SoftID = softID;
    // A module without a product row of its own leaves the program in the one it was in.
    if (!Trap(WhoOf(this), "SwitchModule", false, [&] {
            InitSoftParm();
            return true;
        })) {
        SoftID = before;
        return;
    }
    TrapVoid(WhoOf(this), "SwitchModule", [&] {
        if (gDbData && gDbData->IsOpen()) InitUserPerm();
    });
}

void frmMain::ShowNavigationPane(bool show) {
    AttachPane(2);
    pane2_->setVisible(show);
    SaveRegSetting(QStringLiteral("ShowNavPane"), show ? 1 : 0);
}

// ---- opening an account set and a module window ----

bool frmMain::OpenFile(long& lngSoftID) {
    if (lngSoftID == 0) lngSoftID = SoftID;
    // A module whose window is open comes to the front, wherever the data folder lies.
    if (IModuleWindow* doc = GetActiveDocEx(lngSoftID, 0, 0)) {
        SwitchModule(lngSoftID);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(doc->Widget()->parentWidget())) {
            if (sub->isMinimized()) sub->showMaximized();
            mdiArea->setActiveSubWindow(sub);
        }
        return false;
    }
    if (DBType == 0) {
        DBPwd.clear();
        // The default account set of the manager list; made from the template on first use.
        DBSource = DefaultAccountFile();
        QString notMade;
        if (!QFileInfo::exists(DBSource)) {
            notMade = MakeAccountFile(DBSource);
            if (!notMade.isEmpty()) MsgBox(notMade, vbExclamation);
        }
        if (!mbLogin) {
            // Without an account set the window stays empty; the next opening tries again.
            if (!notMade.isEmpty() || !DBAdoConnect(gDbData)) return false;
            if (!LoginRunner()(this)) EndProgram();
            mbLogin = true;
        }
    }

    PrepareOpenedAccountSet();
    mbLogin = true;

    if (gDbData && gDbData->DBType != 0) {
        panels_[2]->setText(QStringLiteral("网络版"));
        panels_[3]->setText(QStringLiteral("数据库服务器:") + gDbData->DBSource + QStringLiteral("数据库:") + gDbData->DBName);
    } else {
        panels_[2]->setText(QStringLiteral("单机版"));
        panels_[3]->setText(gDbData ? gDbData->DBSource : DBSource);
    }
    // Sized to its text, but it gives way before it covers its neighbours.
    panels_[3]->setMinimumWidth(px(2646));
    panels_[3]->setMaximumWidth(qMax(px(2646), panels_[3]->sizeHint().width()));
    panels_[3]->setToolTip(panels_[3]->text());
    // The title and the account set's name read as two words.
    setWindowTitle(DBChineseName.isEmpty() ? App::Title() : App::Title() + QStringLiteral(" - ") + DBChineseName);
    panels_[4]->setText(QStringLiteral("当前用户：") + UserName);

    if (lngSoftID == 0) EndProgram();
    if (lngSoftID == kWageModule) {
        // Through the command, so its right is asked; the window in front stays the module worked in.
        ExecuteCommand(ID_WAGE_ACCOUNTS);
        if (IModuleWindow* doc = GetActiveDoc(); doc && doc->SoftID() != SoftID) SwitchModule(doc->SoftID());
    } else if (!opensNoWindow(lngSoftID) && !GetActiveDocEx(lngSoftID, 0, 0)) {
        IModuleWindow* doc = CreateModuleWindow(lngSoftID);
        forms_ << QPointer<QWidget>(doc->Widget());
        QMdiSubWindow* sub = mdiArea->addSubWindow(doc->Widget());
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(AppIcon());
        doc->Widget()->show();
        sub->showMaximized();
        mdiArea->setActiveSubWindow(sub);
    }

    // One row per login: switching modules or opening the same account set again is no login.
    if (loggedLogin_ != LoginSerial) {
        AddLoginLog(UserName);
        loggedLogin_ = LoginSerial;
    }
    timUpdate->start();
    return true;
}

// ---- exit ----

void frmMain::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    if (MDIForm_QueryUnload()) {
        event->ignore();
        return;
    }
    closing_ = true;
    MDIForm_Unload();
    event->accept();
}

bool frmMain::MDIForm_QueryUnload() {
    if (MsgBox(QStringLiteral("确定要退出系统吗？"), vbQuestion | vbOKCancel, App::Title()) != vbOK) return true;
    UpdateLogResult(UserName, 0);
    AddLogInfoEx(QStringLiteral("LoginOut"), QStringLiteral("退出登陆"), QStringLiteral("退出"), 0);
    return false;
}

void frmMain::MDIForm_Unload() {
    unloaded_ = true;
    timDog->stop();
    timUpdate->stop();
    TrapVoid(WhoOf(this), "MDIForm_Unload", [&] { UnloadAllFroms(); });
    TrapVoid(WhoOf(this), "MDIForm_Unload", [&] { SaveFormPos(this); });
    TrapVoid(WhoOf(this), "MDIForm_Unload", [&] { SaveToolBarLayout(CmdBars); });
}

// ---- timers ----

void frmMain::timDog_Timer() {
    if (!mbLogin || DBType == 0) return;
    // The watch marks this run's login ended itself before it says no.
    if (!LoginWatchTick()) EndProgram();
}

void frmMain::timUpdate_Timer() {
    ++mMinutes;
    const bool first = ShowRemindOn == 1 && mMinutes == 1;
    const bool every = ShowRemindMinutesFlag == 1 && RemindMinutes != 0 && mMinutes % RemindMinutes == 0 && mMinutes > 1;
    if (first || every) OpenRemindWindow();
    if (mMinutes == 3) {
        const QString shown = CStr(GetRegSetting(QStringLiteral("ShowDate"), QStringLiteral("2010-10-01")));
        const QDate last = QDate::fromString(shown.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!last.isValid() || last.daysTo(Today()) != 0) {
            // The daily look at the product's site is not asked for: where it cannot open, nothing is said.
            QString url = URL;
            GoWebURL(url, true);
            SaveRegSetting(QStringLiteral("ShowDate"), Today().toString(QStringLiteral("yyyy-MM-dd")));
        }
    }
}
