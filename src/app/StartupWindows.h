#pragma once
// The windows that start-up shows, in one place: the splash window, the main window and the opening of
// the account set. The windows live in the shell, above this layer: it fills StartupWindowSteps() at
// start-up (RegisterStartupEntries). With the entries empty, start-up runs without windows and progress
// only keeps events flowing.
#include <QString>

#include <functional>

class QWidget;

void ShowSplash();
void CloseSplash();
// Loads the main window without showing it.
void LoadMainWindow();
void ShowMainWindow();
// The loaded main window, or null.
QWidget* MainWindow();
// Opens the account set at start (the command line was empty).
void OpenAccountSetAtStart();

// The main window's progress display.
void SetProgressOn(const QString& caption);
void SetProgressValue(int percent);
void SetProgressOff(const QString& caption = QString());
// True between SetProgressOn and SetProgressOff: a command is still at work.
bool ProgressShowing();
// Counts SetProgressOn: work that shows the bar while the window stays usable (a list read in idle time)
// tells by it whether other work has taken the bar since.
int ProgressTurn();
// Runs step once, from the event loop, after the next SetProgressOff.
void AfterProgress(std::function<void()> step);

// In the running instance, when another one tried to start: the login window when it is up, otherwise
// the first window of the program, shown normally and brought to the front.
void BringFirstWindowToFront();

struct StartupWindowEntries {
    std::function<void()> ShowSplash;
    std::function<void()> CloseSplash;
    std::function<void()> LoadMainWindow;
    std::function<void()> ShowMainWindow;
    std::function<QWidget*()> MainWindow;
    std::function<void()> OpenAccountSetAtStart;
    std::function<void(const QString& caption)> SetProgressOn;
    std::function<void(int percent)> SetProgressValue;
    std::function<void(const QString& caption)> SetProgressOff;
    // The main window's opening of the chosen account set (frmMain::OpenFile); empty: no main window.
    std::function<bool()> OpenAccountSet;
};
StartupWindowEntries& StartupWindowSteps();
