#include "app/StartupWindows.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "app/Globals.h"
#include "app/mdlSystem.h"
#include "platform/ui/MsgBox.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

namespace {
QPointer<frmSplash> gSplash;
} // namespace

void ShowSplash() {
    auto* w = new frmSplash;
    w->show();
    gSplash = w;
}

void CloseSplash() {
    if (gSplash) gSplash->close();
}

void LoadMainWindow() {
    auto* w = new frmMain;
    MsgBoxSeam::SetOwner(w);
    w->MDIForm_Load();
}

void ShowMainWindow() {
    if (frmMain* w = MainForm()) w->show();
}

QWidget* MainWindow() { return MainForm(); }

namespace {
// The single-user edition opens its current account set, the network edition shows the chooser.
void openAccountSet() {
    if (MainForm()) ShowWzdFile(false);
}

// Runs once the program's own event loop runs, after what was queued when start-up returned, so that
// the main window is painted before the login window covers it.
void openWhenLoopRuns(bool queuedAgain) {
    QTimer::singleShot(0, qApp, [queuedAgain] {
        if (QThread::currentThread()->loopLevel() == 0)
            openWhenLoopRuns(false);
        else if (!queuedAgain)
            openWhenLoopRuns(true);
        else
            openAccountSet();
    });
}
} // namespace

void OpenAccountSetAtStart() { openWhenLoopRuns(false); }

void SetProgressOn(const QString& caption) {
    if (frmMain* w = MainForm())
        w->SetProgressOn(caption);
    else
        QCoreApplication::processEvents();
}
void SetProgressValue(int percent) {
    if (frmMain* w = MainForm()) w->SetProgressValue(percent);
}
void SetProgressOff(const QString& caption) {
    if (frmMain* w = MainForm()) w->SetProgressOff(caption);
}

void BringFirstWindowToFront() {
    QWidget* target = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (w->windowTitle() == QLatin1String("frmLogin") || w->objectName() == QLatin1String("frmLogin")) {
            target = w;
            break;
        }
    }
    if (!target) target = MainForm();
    if (!target) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                target = w;
                break;
            }
    }
    if (!target) return;
    target->showNormal();
    target->raise();
    target->activateWindow();
}
