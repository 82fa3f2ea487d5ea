#pragma once
// Tells the user when the server connection goes down under the program: one warning per command, and
// none when the command's own message already gave the reason.
void InstallConnectionNotice();
