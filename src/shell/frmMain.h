#pragma once
// The main window: the one MDI parent of the program. Every command arrives through its command bars,
// every module window is one of its MDI children, and long work reports through its progress bar.
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QVariant>

#include <functional>

class CommandBarControl;
class CommandBars;
class IModuleWindow;
class QDialog;
class QDockWidget;
class QMdiArea;
class QProgressBar;
class QStatusBar;
class QTimer;
class paneDoc;

// Icon size of the main toolbar: code 0 16, 1 24, 2 32 pixels; remembered as "ShowIconSize".
void SaveToolBarIconSize(QMainWindow* mainWindow, int sizeCode);

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // ---- controls ----
    QMdiArea* mdiArea;
    QTimer* timDog;     // the login watch of the network edition
    QTimer* timUpdate;  // reminders and the once-a-day web page
    QStatusBar* sbStatusBar;
    QProgressBar* pgbProgress;
    CommandBars* CmdBars;
    // Status panels 1 to 7; null outside.
    QLabel* Panel(int index) const;

    // ---- state ----
    bool mbLogin = false; // the account set has been opened (and the login asked)
    long loggedLogin_ = -1; // the LoginSerial whose login row is written
    long mMinutes = 0;    // ticks of timUpdate; never reset

    // ---- load and exit ----
    void MDIForm_Load();
    // True to keep the window open.
    bool MDIForm_QueryUnload();
    void MDIForm_Unload();
    void timDog_Timer();
    void timUpdate_Timer();

    // ---- public members ----
    void ShowHideWork(const QString& strCaption);
    void LoadTip();
    void HideTip();
    void SetProgressOn(const QString& strProg);
    void SetProgressOff(const QString& strProg = QString());
    void SetProgressCaption(const QString& strProg);
    void SetProgressValue(long lngProg);
    void SetProgressStep(long lngStep);
    long GetProgressValue() const;
    IModuleWindow* GetActiveDoc() const;
    IModuleWindow* GetActiveDocEx(long lngSoftID, long lMsgID = 0, long lAuthState = 0,
                                  const QVariant& wParam = QVariant(), const QVariant& lParam = QVariant()) const;
    QWidget* GetActiveFormByName(const QString& sName) const;
    void UnloadAllFroms();
    void UnloadDlg(const QString& sDlgName);
    // lngSoftID 0 means the current SoftID; the argument is updated to the soft type used.
    bool OpenFile(long& lngSoftID);
    bool OpenFile(long&& lngSoftID = 0) { return OpenFile(lngSoftID); }
    void InitMenuTheme(CommandBars* bars);
    void InitToolBarTherme(CommandBars* bars, long& lShowIconSize);
    void ShowPopupMenu(int iType);
    void SetWorkSpaceClose();

    // ---- command bars ----
    void SaveToolBarLayout(CommandBars* bars);
    void LoadToolBarLayout(CommandBars* bars);
    void CmdBars_Update(CommandBarControl* control);
    void CmdBars_Execute(CommandBarControl* control);
    // Runs a command by ID as if chosen (through a control on the bars, or a bare one).
    void ExecuteCommand(long id);
    // The caption a command shows (menu first, then toolbar); empty for an unknown ID.
    QString CommandCaption(long id) const;
    // Whether a command is the module window's alone: the main window has no action of its own for it.
    bool IsBrowserCommand(long id) const;
    // Commands that test no right: leaving, switching the user, one's own password, the About box.
    static bool IsCommandFree(long id);
    // A list's record command whose right the list in front asks, the module holding no function of its own.
    static bool IsListRecordCommand(long id);
    // The loaded windows in the order they were loaded (the main window first).
    QList<QWidget*> Forms() const;

    // The navigation pane, created when a pane with ID 2 is attached; the window attaches it at load.
    void AttachPane(int paneId);
    paneDoc* NavigationPane() const;
    // Shows or hides pane 2 and remembers the choice for the next start ("ShowNavPane").
    void ShowNavigationPane(bool show);
    // The pane highlights the module whose window is active; with none active, the current module.
    void FollowActiveModule();
    // Makes the module the program's current one: its parameters, report index and rights.
    void SwitchModule(long softID);
    // The record commands of the bars (add, add alike, change, scrap) take the captions the active module
    // gives them, and one the module has not is not shown.
    void FollowModuleCommands(IModuleWindow* doc);

    // ---- seams ----
    // Runs a modal dialog owned by the main window and returns its result. Tests replace it.
    static std::function<int(QDialog*)>& ModalRunner();
    // Asks for the login over the main window; true on a confirmed login. Tests replace it.
    static std::function<bool(QWidget*)>& LoginRunner();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStatusBar();
    void placeProgress();
    void defineCommandBars();
    void tickClock();
    void userSwitch();
    void closeUnbrowsable();
    bool adminTest();
    void runDialog(QDialog* dialog);
    void openAnotherAccountSet();
    void compactDatabase();
    bool databaseUpgrade();
    void runDesktopTool(long id);
    QWidget* activeDocControl() const;
    bool ownAction(long id, CommandBarControl* control, bool& passOn);

    QLabel* panels_[7] = {};
    QList<QPointer<QWidget>> forms_;
    QPointer<paneDoc> paneDoc_;
    QPointer<QDockWidget> pane2_;
    bool closing_ = false;
    bool unloaded_ = false;
};

// The one main window, or null before it loads.
frmMain* MainForm();

// Runs a user tool (1651 to 1655): the program of ExternExe n, after asking.
void RunExternExe(long id);
