// Every command the program ships on its menus and toolbar, and every button of the asset list's tabs,
// run once on a fresh account set: none may answer that it is not built yet. Boxes are answered No (an
// input box gets that text), windows a command opens are closed again.
#include "road/RoadProgram.h"

#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSet>

#include "shell/frmMain.h"
#include "shell/paneDoc.h"

using namespace road;

namespace {

class Walk : public RoadProgram {
protected:
    // Commands that leave the program, its account set or its user: each ends the walk by design.
    const QSet<QString> leaving{QStringLiteral("57601"), QStringLiteral("57602"), QStringLiteral("57665"),
                                QStringLiteral("1078"), QStringLiteral("1183")};
    QStringList notBuilt;
    int run = 0;

    QMdiArea* Area() { return Named<QMdiArea>(mainWindow, QStringLiteral("mdiArea")); }

    // Runs one command with every window it opens closed again; records a "not built" answer.
    void Run(const QString& where, QAction* action) {
        const QWidgetList before = QApplication::topLevelWidgets();
        const QList<QMdiSubWindow*> children = Area()->subWindowList();
        MsgBoxSeam::Script(QStringList(60, QStringLiteral("No")));
        MsgBoxSeam::ClearLog();
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
                modal->close();
            }
        });
        closer.start();
        action->trigger();
        QApplication::processEvents();
        closer.stop();
        ++run;
        for (const auto& box : MsgBoxSeam::Log())
            if (box.text.contains(QStringLiteral("尚未完成")))
                notBuilt << where + QStringLiteral(" ") + action->text() + QStringLiteral(": ") + box.text;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && w != mainWindow) w->close();
        for (QMdiSubWindow* sub : Area()->subWindowList())
            if (!children.contains(sub)) sub->close();
        QApplication::processEvents();
    }

    // The commands of a menu and its sub-menus that a user can choose now.
    void WalkMenu(const QString& where, QMenu* menu) {
        emit menu->aboutToShow(); // the bars bring captions and visibility up to date as the menu opens
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            if (a->menu()) {
                WalkMenu(where + QStringLiteral(" › ") + a->text(), a->menu());
                continue;
            }
            if (leaving.contains(a->objectName())) continue;
            Run(where, a);
            if (HasFatalFailure()) return;
        }
    }

    // Each strip, each tab, each of its buttons.
    void WalkTabs(const QString& module, Browser* b) {
        QPointer<Browser> alive = b;
        auto* strip = Named<QTabBar>(b, QStringLiteral("TabPropM"));
        auto* tabs = Named<QTabBar>(b, QStringLiteral("TabPropEx"));
        ASSERT_TRUE(strip && tabs) << module.toStdString();
        for (int m = 0; m < strip->count() && alive; ++m) {
            if (!strip->isTabVisible(m)) continue;
            strip->setCurrentIndex(m);
            for (int t = 0; t < tabs->count() && alive; ++t) {
                if (!tabs->isTabVisible(t)) continue;
                tabs->setCurrentIndex(t);
                QApplication::processEvents();
                const QString where = module + QStringLiteral(" › ") + strip->tabText(m) + QStringLiteral(" › ") + tabs->tabText(t);
                for (const char* bar : {"tbrPropEx", "tbrProp", "tbrTab"})
                    if (alive) WalkBar(where, Named<QToolBar>(b, QString::fromLatin1(bar)));
            }
        }
        EXPECT_TRUE(alive) << "a tab button closed the list of " << module.toStdString();
    }

    void WalkBar(const QString& where, QToolBar* bar) {
        if (!bar || !bar->isVisible()) return;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            if (leaving.contains(a->objectName())) continue;
            if (a->menu())
                for (QAction* entry : a->menu()->actions())
                    if (!entry->isSeparator() && entry->isVisible() && entry->isEnabled()) Run(where + QStringLiteral(" ") + a->text(), entry);
            Run(where, a);
        }
    }
};

TEST_F(Walk, NoShippedCommandOrTabButtonIsUnbuilt) {
    Start();
    if (HasFatalFailure()) return;
    QDir::setCurrent(home.Path()); // files a command saves under the answer's name stay in the test's folder
    auto* main = qobject_cast<QMainWindow*>(mainWindow);
    ASSERT_TRUE(main);
    for (QAction* top : main->menuBar()->actions())
        if (top->menu()) WalkMenu(top->text(), top->menu());
    WalkBar(QStringLiteral("toolbar"), Named<QToolBar>(mainWindow, QStringLiteral("tbrStandard")));

    WalkTabs(QStringLiteral("资产管理"), list);
    if (HasFatalFailure()) return;
    // Every other module of the navigation pane: its list's tabs and their buttons.
    QPointer<Browser> assets = list;
    auto* main2 = dynamic_cast<frmMain*>(mainWindow);
    ASSERT_TRUE(main2 && main2->NavigationPane());
    for (const paneDoc::Item& item : main2->NavigationPane()->Items()) {
        if (item.Id == 5) continue;
        main2->NavigationPane()->wndShortcutBar_SelectedChanged(item.Id);
        QApplication::processEvents();
        auto* doc = Area()->activeSubWindow() ? dynamic_cast<frmDocument*>(Area()->activeSubWindow()->widget()) : nullptr;
        if (!doc) continue; // a module without a window of its own
        WalkTabs(item.Caption, doc->browser);
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(assets) << "a tab button closed the asset list";
    EXPECT_GT(run, 60);
    EXPECT_TRUE(notBuilt.isEmpty()) << notBuilt.join(QStringLiteral("\n")).toStdString();
}

} // namespace
