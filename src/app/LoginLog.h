#pragma once
// Login bookkeeping on the system log: marking this run's login, the department of the user, and the
// check that ends a run when the same user has logged in again from another computer.
#include <QString>

bool UpdateLogResult(const QString& userName, long result);
void LoadUserDept(const QString& userName);
// True while this run may go on. Empty arguments mean the logged-in user and this computer.
bool CheckLoginState(const QString& userName = QString(), const QString& ipAddress = QString());
bool CheckUserOnline(const QString& userName, const QString& ipAddress);
// One tick of the main window's one-minute watch (network edition): false when the run must end, after
// its login has been marked ended; the caller then ends the program.
bool LoginWatchTick();
