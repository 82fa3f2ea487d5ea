/*
 * Hands out record entry windows through a registered factory and finds the form around a grid, so
 * this folder needs no link to the window's own class.
 */
#include "records/EntryWindow.h"

#include <QMdiSubWindow>
#include <QWidget>

#include "platform/ui/grid/GridModel.h"
#include "platform/ui/NotBuilt.h"

namespace {
EntryWindowFactory& EntryFactory() {
    // Created on first use, so registering works during static initialisation too.
    static EntryWindowFactory factory;
    return factory;
}
} // namespace

void SetEntryWindowFactory(EntryWindowFactory factory) { EntryFactory() = std::move(factory); }

std::unique_ptr<IEntryWindow> NewEntryWindow() {
    std::unique_ptr<IEntryWindow> w;
    if (EntryFactory()) w = EntryFactory()();
    if (!w) ShowNotBuilt(QStringLiteral("记录录入"));
    return w;
}

QWidget* GridForm(GridModel* grid) {
    if (!grid) return nullptr;
    QObject* o = grid->parent();
    while (o && !o->isWidgetType()) o = o->parent();
    // A QMdiSubWindow is only a frame, so the walk stops at the widget directly inside it.
    for (auto* w = static_cast<QWidget*>(o); w; w = w->parentWidget())
        if (dynamic_cast<IEntryWindowOwner*>(w) || w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return w;
    return nullptr;
}
