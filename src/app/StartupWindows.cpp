#include "app/StartupWindows.h"

#include "platform/os/StartMemory.h"

#include <QApplication>
#include <QTimer>

#include <vector>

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

namespace {
bool& progressOn() {
    static bool on = false;
    return on;
}
std::vector<std::function<void()>>& afterProgress() {
    static std::vector<std::function<void()>> waiting;
    return waiting;
}
} // namespace

bool ProgressShowing() { return progressOn(); }

namespace {
int progressTurn = 0;
}
int ProgressTurn() { return progressTurn; }

void AfterProgress(std::function<void()> step) { afterProgress().push_back(std::move(step)); }

void SetProgressOn(const QString& caption) {
    ++progressTurn;
    progressOn() = true;
    // The work about to run reuses what the last one freed: given back now, it is taken anew page by page.
    HoldFreedMemory();
    if (StartupWindowSteps().SetProgressOn)
        StartupWindowSteps().SetProgressOn(caption);
    else
        QCoreApplication::processEvents();
}
void SetProgressValue(int percent) {
    if (StartupWindowSteps().SetProgressValue) StartupWindowSteps().SetProgressValue(percent);
}
void SetProgressOff(const QString& caption) {
    progressOn() = false;
    // After the step that ended the progress has returned, not inside it.
    std::vector<std::function<void()>> waiting;
    waiting.swap(afterProgress());
    for (auto& step : waiting)
        if (QCoreApplication::instance()) QTimer::singleShot(0, QCoreApplication::instance(), std::move(step));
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
