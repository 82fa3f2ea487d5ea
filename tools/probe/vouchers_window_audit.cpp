// probe `order` actions of the drop-down entries of the top bars and the grids' context menus: menu=KEY
// chooses the entry (letter case aside) as a user does, a hidden or switched-off entry refused;
// popup=GRID lists the entries the right button on grdPage, grdDetail or grdLeft offers, not shown.
#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "Probe.h"
#include "platform/ui/grid/GridView.h"
#include "vouchers/dlgOrder.h"

bool orderAuditIsAction(const QString& a) {
    return a.startsWith(QLatin1String("menu=")) || a.startsWith(QLatin1String("popup="));
}

bool orderAuditAction(dlgOrder& w, const QString& name, const QString& value) {
    if (name == QLatin1String("popup")) {
        GridView* grid = value == QLatin1String("grdPage")     ? w.grdPage
                         : value == QLatin1String("grdDetail") ? w.grdDetail
                         : value == QLatin1String("grdLeft")   ? w.grdLeft
                                                               : nullptr;
        const long kind = w.PopupKindOf(grid);
        if (kind < 0) {
            println(QStringLiteral("refused\t") + value);
            return true;
        }
        for (const PopupEntry& e : w.PopupEntriesFor(kind))
            println(QStringLiteral("item\t") + QString::number(e.id) + u'\t' + e.caption + u'\t' + QString::number(e.group ? 1 : 0) +
                    u'\t' + QString::number(e.enabled ? 1 : 0));
        return true;
    }
    if (name != QLatin1String("menu")) return false;
    for (int bar = 0; bar < 3; ++bar) {
        if (!w.tbrTop[bar]) continue;
        for (QAction* button : w.tbrTop[bar]->actions()) {
            if (!button->menu()) continue;
            for (QAction* item : button->menu()->actions()) {
                if (item->objectName().compare(value, Qt::CaseInsensitive) != 0) continue;
                if (!item->isVisible() || !item->isEnabled() || !button->isVisible()) println(QStringLiteral("refused\t") + value);
                else item->trigger();
                return true;
            }
        }
    }
    println(QStringLiteral("refused\t") + value);
    return true;
}
