#pragma once
// Fills every entry a lower layer declares for a layer above it: the shell's windows of start-up
// (splash, main window, the account set opened once the event loop runs) in StartupWindowSteps() of
// app/StartupWindows.h, the grid layer's part of start-up, the asset recount behind grid row deletes and
// the backup window of ConfirmRestore, and the upper layers' steps on an opened account set
// (AccountSetSteps()). The program, the probe and the test programs call it first.
void RegisterStartupEntries();
