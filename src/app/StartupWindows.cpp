#include "app/StartupWindows.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include "app/Globals.h"
#include "platform/os/App.h"
#include "platform/ui/MsgBox.h"
#include "shell/frmSplash.h"

namespace {
QPointer<frmSplash> gSplash;
QPointer<QMainWindow> gMain;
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
    auto* w = new QMainWindow;
    w->setObjectName(QStringLiteral("frmMain"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(App::Title());
    w->resize(1024, 700);
    gMain = w;
    MsgBoxSeam::SetOwner(w);
}

void ShowMainWindow() {
    if (gMain) gMain->show();
}

QWidget* MainWindow() { return gMain; }

void OpenAccountSetAtStart() {
    // The account-set manager connection opens the current account set here once it is built.
}

void SetProgressOn(const QString&) { QCoreApplication::processEvents(); }
void SetProgressValue(int) {}
void SetProgressOff(const QString&) {}

void BringFirstWindowToFront() {
    QWidget* target = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (w->windowTitle() == QLatin1String("frmLogin") || w->objectName() == QLatin1String("frmLogin")) {
            target = w;
            break;
        }
    }
    if (!target) target = gMain;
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
