// probe subcommands of shell/: the main window.
#include "Probe.h"

#include <memory>

#include "app/mdlMain.h"
#include "app/SystemSetup.h"
#include "platform/ui/CommandBars.h"
#include "shell/CSystrayIcon.h"
#include "shell/frmMain.h"

namespace {

// The main window as start-up loads it, after the system initialisation.
std::unique_ptr<frmMain> loadedMainWindow() {
    InitSoftConst();
    InitSysInfo();
    auto w = std::make_unique<frmMain>();
    w->MDIForm_Load();
    return w;
}

void printMenu(const CommandBar* bar, int level) {
    for (CommandBarControl* c : bar->Controls()) {
        println(QString(level * 2, QLatin1Char(' ')) + QString::number(c->Id()) + QLatin1Char(' ') + c->Caption());
        if (c->SubBar()) printMenu(c->SubBar(), level + 1);
    }
}

int cmdMenu(Ctx&) {
    const auto w = loadedMainWindow();
    printMenu(w->CmdBars->ActiveMenuBar(), 0);
    return 0;
}

int cmdToolbar(Ctx&) {
    const auto w = loadedMainWindow();
    for (CommandBarControl* c : w->CmdBars->Item(2)->Controls()) println(QString::number(c->Id()));
    return 0;
}

// tray TIP: the tip as stored, then ShowIcon twice (True or False).
int cmdTray(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("tray TIP"));
    CSystrayIcon tray;
    tray.Initialize(nullptr, QIcon(), c.args[0]);
    println(tray.TipText());
    for (int i = 0; i < 2; ++i) println(tray.ShowIcon() ? QStringLiteral("True") : QStringLiteral("False"));
    return 0;
}

const ProbeRegistrar registrar{
    {"menu", cmdMenu},
    {"toolbar", cmdToolbar},
    {"tray", cmdTray},
};

} // namespace
