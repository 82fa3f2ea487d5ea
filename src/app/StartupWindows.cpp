#include "app/StartupWindows.h"

#include "platform/os/StartMemory.h"

#include <QApplication>

StartupWindowEntries& StartupWindowSteps() {
    static StartupWindowEntries entries;
    return entries;
}

void ShowSplash() {
    if (StartupWindowSteps().ShowSplash) StartupWindowSteps().ShowSplash();
}
void CloseSplash() {
    if (StartupWindowSteps().CloseSplash) StartupWindowSteps().CloseSplash();
}
void LoadMainWindow() {
    if (StartupWindowSteps().LoadMainWindow) StartupWindowSteps().LoadMainWindow();
}
void ShowMainWindow() {
    if (StartupWindowSteps().ShowMainWindow) StartupWindowSteps().ShowMainWindow();
}
QWidget* MainWindow() { return StartupWindowSteps().MainWindow ? StartupWindowSteps().MainWindow() : nullptr; }
void OpenAccountSetAtStart() {
    if (StartupWindowSteps().OpenAccountSetAtStart) StartupWindowSteps().OpenAccountSetAtStart();
}

void SetProgressOn(const QString& caption) {
    if (StartupWindowSteps().SetProgressOn)
        StartupWindowSteps().SetProgressOn(caption);
    else
        QCoreApplication::processEvents();
}
void SetProgressValue(int percent) {
    if (StartupWindowSteps().SetProgressValue) StartupWindowSteps().SetProgressValue(percent);
}
void SetProgressOff(const QString& caption) {
    if (StartupWindowSteps().SetProgressOff) StartupWindowSteps().SetProgressOff(caption);
    // Work long enough for a bar freed what it held on the way (a run's page cache, a query's rows): the
    // heap would keep it for good.
    ReturnFreedMemorySoon();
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
    if (!target) target = MainWindow();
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
