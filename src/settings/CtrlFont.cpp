#include "settings/CtrlFont.h"

#include <QAbstractItemView>
#include <QAction>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

#include "settings/SettingsGlobals.h"
#include "platform/ui/grid/GridView.h"

namespace {

void setPoints(QWidget* w, int points) {
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

// Qt hands a parent's font down to its children; fixing each child's current size first keeps a text
// box inside an enlarged group box at its designed size.
void pinSize(QWidget* w) {
    QFont f = w->font();
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF());
    else f.setPixelSize(f.pixelSize());
    w->setFont(f);
}

// A control made of widgets (a status bar's panels, a combo box's text box, a list's viewport) is one
// control: its parts are not controls of the window.
bool isCompound(QWidget* w) {
    return qobject_cast<QStatusBar*>(w) ||
           (qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QScrollArea*>(w)) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QMenuBar*>(w);
}

void collect(QWidget* parent, QList<QWidget*>& out) {
    for (QObject* c : parent->children()) {
        if (!c->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(c);
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) continue;
        out << w;
        if (!isCompound(w)) collect(w, out);
    }
}

bool isWindowObject(QObject* o) {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    return w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget());
}

// A menu bar's first-level menus take the size; menus below them keep theirs.
void fontCommandBars(QMenuBar* bar, int points) {
    for (QAction* a : bar->actions()) {
        QMenu* popup = a->menu();
        if (!popup) continue;
        for (QAction* s : popup->actions())
            if (s->menu()) pinSize(s->menu());
    }
    setPoints(bar, points);
    for (QAction* a : bar->actions())
        if (QMenu* popup = a->menu()) setPoints(popup, points);
}

// One control handed over by itself, or met on a window outside the five plain kinds.
void fontObject(QObject* o, int points) {
    if (auto* mb = qobject_cast<QMenuBar*>(o)) return fontCommandBars(mb, points);
    if (auto* g = qobject_cast<GridView*>(o)) return setPoints(g, points);
    if (auto* t = qobject_cast<QTreeView*>(o)) return setPoints(t, points);
    if (qobject_cast<QToolBar*>(o)) return;
    // A list view shows icons; a plain list of lines is a list box, which keeps its font.
    if (auto* l = qobject_cast<QListView*>(o); l && l->viewMode() == QListView::IconMode) return setPoints(l, points);
    if (auto* tw = qobject_cast<QTabWidget*>(o)) return setPoints(tw->tabBar(), points);
    if (auto* tb = qobject_cast<QTabBar*>(o)) return setPoints(tb, points);
}

bool isPlainControl(QWidget* w) {
    return qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w) ||
           qobject_cast<QGroupBox*>(w) || qobject_cast<QRadioButton*>(w);
}

bool isControlKind(QObject* o) {
    return qobject_cast<QMenuBar*>(o) || qobject_cast<GridView*>(o) || qobject_cast<QAbstractItemView*>(o) ||
           qobject_cast<QToolBar*>(o) || qobject_cast<QTabWidget*>(o) || qobject_cast<QTabBar*>(o);
}

} // namespace

int CtrlFontPoints(const QString& sysFontSize) {
    if (sysFontSize == QLatin1String("MiddleSize")) return 11;
    if (sysFontSize == QLatin1String("LargeSize")) return 13;
    return 0;
}

void LoadCtrlFont(QObject* object) {
    const int points = CtrlFontPoints(SysFontSize);
    if (!points || !object) return;
    try {
        // A control handed over by itself may have no parent yet; it is still a control.
        if (isControlKind(object) || !isWindowObject(object)) return fontObject(object, points);
        QList<QWidget*> controls;
        collect(static_cast<QWidget*>(object), controls);
        for (QWidget* w : controls) pinSize(w);
        for (QWidget* w : controls) {
            if (isPlainControl(w)) setPoints(w, points);
            else fontObject(w, points);
        }
    } catch (...) {
    }
}
