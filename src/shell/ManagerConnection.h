#pragma once
// The windows of module mdlSystem's account-set manager: they open windows of accounts/, so they stand
// in the shell; the rest of the manager is in app/SystemSetup.h.
// Sets up the manager connection gDbMng for the edition in force and opens an account set: directly
// (single-user edition at start) or through the account-set chooser. True when an account set was opened.
bool ShowWzdFile(bool chooser);
// Opens gDbMng on the database server, with the stored settings or after the connection window.
bool ConnectDBMng(bool ask);
