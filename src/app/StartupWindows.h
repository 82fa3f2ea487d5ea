#pragma once
// The windows that start-up shows, in one place: the splash window, the main window and the opening of
// the account set. Until the splash window, the main window and the account-set manager are built, plain
// stand-ins run here through the same calls, so the whole start-up sequence runs.
#include <QString>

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

// In the running instance, when another one tried to start: the login window when it is up, otherwise
// the first window of the program, shown normally and brought to the front.
void BringFirstWindowToFront();
