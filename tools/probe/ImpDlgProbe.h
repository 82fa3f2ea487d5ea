// The import window's probe actions, shared by impdlg and the windows that open it (browse, typeset).
#pragma once

#include <QString>

// Message boxes answered by default; a modal import window shown without blocking.
void ImpDlgProbePrepare();
// One impdlg action on the open import window; false when none is open or the action is unknown.
bool ImpDlgProbeAction(const QString& action);
// The open import window's title, empty when none is open.
QString ImpDlgProbeTitle();
// The window's lines as impdlg prints them, each after prefix ("closed" when none is open); then it unloads.
void ImpDlgProbePrint(const QString& prefix);
