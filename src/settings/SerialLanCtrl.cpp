// The caption walk: which captions of which widget kinds take part, under which keys.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "settings/SettingsGlobals.h"
#include "platform/ui/grid/GridView.h"
#include "settings/FormLanguage.h"

namespace {

// One caption of the walk: read, write, and whether load mode marks it in debug.
struct Walk {
    long objectId;
    bool load;
    // Filled for a load only. It stays empty if reading the captions fails, and then no caption is
    // changed.
    LanCaptionMap map;

    // Capture records the caption; load replaces it when the key is known, then adds the mark.
    template <class Get, class Set>
    void caption(const QString& key, const QString& title, Get get, Set set, const QString& mark = QString()) {
        // Errors are swallowed for each caption, so one that fails does not stop the walk over the
        // rest.
        try {
            if (!load) {
                SetLanCtrlCaption(objectId, key, get(), title);
                return;
            }
            const auto it = map.constFind(key);
            // A key without a stored caption leaves the text as it is, and without a debug mark.
            if (it == map.constEnd()) return;
            QString text = *it;
            if (!mark.isEmpty() && LanDebug == 1) text += mark;
            set(text);
        } catch (...) {
        }
    }
    QString idMark() const { return QLatin1Char('[') + QString::number(objectId) + QLatin1Char(']'); }
};

// Removes every occurrence wherever it stands, not just a prefix, and in the order given; case
// must match.
QString removeAll(QString s, std::initializer_list<const char*> parts) {
    for (const char* p : parts) s.remove(QLatin1String(p), Qt::CaseSensitive);
    return s;
}

bool isWindow(const QObject* o) {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<const QWidget*>(o);
    // Dialogs, main windows and MDI documents count even when embedded in a parent, where
    // isWindow() alone would say no.
    return w->isWindow() || qobject_cast<const QDialog*>(o) || qobject_cast<const QMainWindow*>(o) ||
           qobject_cast<const QMdiSubWindow*>(w->parentWidget());
}

// The controls of a window in creation order, nested ones too, but not those of other windows.
void collectControls(QWidget* parent, QList<QWidget*>& out) {
    for (QObject* c : parent->children()) {
        if (!c->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(c);
        // Skipping here also skips everything inside. An MDI subwindow is a child widget to Qt, so
        // isWindow() does not catch it and it needs its own test.
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) continue;
        out << w;
        collectControls(w, out);
    }
}

void walkWindow(QWidget* win, Walk& walk) {
    const QString name = win->objectName();
    walk.caption(name, removeAll(name, {"frm"}), [&] { return win->windowTitle(); },
                 [&](const QString& t) { win->setWindowTitle(t); });
    QList<QWidget*> controls;
    collectControls(win, controls);
    for (QWidget* w : controls) {
        const QString key = w->objectName();
        // Without a name there is no key to store under; names starting with qt_ belong to parts
        // Qt creates inside its own widgets.
        if (key.isEmpty() || key.startsWith(QLatin1String("qt_"))) continue;
        // The long prefix has to go first: lblframeParentName becomes Name, whereas removing lbl
        // first would leave frameParentName.
        const QString title = removeAll(removeAll(key, {"lblframeParent"}), {"lbl", "chk", "cmd"});
        if (auto* l = qobject_cast<QLabel*>(w)) {
            walk.caption(key, title, [&] { return l->text(); }, [&](const QString& t) { l->setText(t); });
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            walk.caption(key, title, [&] { return b->text(); }, [&](const QString& t) { b->setText(t); });
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            walk.caption(key, title, [&] { return g->title(); }, [&](const QString& t) { g->setTitle(t); });
        }
    }
}

// An action whose data holds no number gets id 0.
long commandId(const QAction* a) { return a->data().toLongLong(); }

void walkCommandBars(QMenuBar* bar, Walk& walk) {
    const auto controls = bar->actions();
    for (int pos = 1; pos <= controls.size(); ++pos) {
        QAction* a = controls[pos - 1];
        const long id = commandId(a);
        // Looks up the first action with this id, so entries that share an id all lead to the menu
        // of the first one.
        QAction* found = nullptr;
        for (QAction* c : controls)
            if (commandId(c) == id) { found = c; break; }
        // Id and position are joined as text: id 30 in second place gives key 302. The position
        // starts at 1 and counts every action of the bar, so inserting or moving an entry changes
        // the keys of those after it.
        const QString key = QString::number(id) + QString::number(pos);
        walk.caption(key, key + a->text(), [&] { return a->text(); }, [&](const QString& t) { a->setText(t); },
                     QLatin1Char('[') + key + QLatin1Char(']'));
        if (!found || !found->menu()) continue;
        // Goes one level deep; menus inside this menu are not entered. These keys are the bare id,
        // without a position.
        for (QAction* s : found->menu()->actions()) {
            if (s->isSeparator()) continue;
            const QString k2 = QString::number(commandId(s));
            walk.caption(k2, k2 + s->text(), [&] { return s->text(); }, [&](const QString& t) { s->setText(t); });
        }
    }
}

void walkGrid(GridModel* g, Walk& walk) {
    // At least row 0 is treated as header, even with no fixed rows. The caption is read from row 0
    // but written to all header rows: with two fixed rows, to rows 0 and 1.
    const int lastHeader = std::max(0, g->FixedRows() - 1);
    for (int c = g->FixedCols(); c < g->Cols(); ++c) {
        const QString key = g->ColKey(c);
        walk.caption(key, key, [&] { return g->TextMatrix(0, c); },
                     [&](const QString& t) {
                         for (int r = 0; r <= lastHeader; ++r) g->SetTextMatrix(r, c, t);
                     });
    }
}

void walkTree(QTreeWidget* tree, Walk& walk) {
    // The iterator visits nodes at every depth, so the keys must be distinct across the whole tree
    // and not just among siblings.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        const QString key = node->data(0, kLanKeyRole).toString();
        walk.caption(key, key, [&] { return node->text(0); }, [&](const QString& t) { node->setText(0, t); },
                     walk.idMark());
    }
}

void walkToolbar(QToolBar* bar, Walk& walk) {
    for (QAction* b : bar->actions()) {
        const QString key = b->objectName();
        // A button without a name is passed over together with its menu, because the menu items'
        // keys begin with the button's.
        if (key.isEmpty() || b->isSeparator()) continue;
        if (QMenu* menu = b->menu()) {
            for (QAction* item : menu->actions()) {
                if (item->isSeparator()) continue;
                const QString k = key + item->objectName();
                walk.caption(k, k, [&] { return item->text(); }, [&](const QString& t) { item->setText(t); });
            }
        }
        // Toolbars share their keys: a row for the key and the caption shown (查看 as against 查询) comes first.
        const QString own = key + QLatin1Char('|') + b->text();
        // The combined key is built from the caption shown now, for example Find|查看, so it matches
        // only while the button still bears the caption the row was made for. Capture writes the
        // plain key alone.
        walk.caption(walk.load && walk.map.contains(own) ? own : key, key, [&] { return b->text(); },
                     [&](const QString& t) { b->setText(t); });
    }
}

void walkList(QListWidget* list, Walk& walk) {
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const QString key = item->data(kLanKeyRole).toString();
        // The item's text goes into the title, not the key, so changing the text does not lose the
        // stored caption.
        walk.caption(key, key + QLatin1Char('|') + item->text(), [&] { return item->text(); },
                     [&](const QString& t) { item->setText(t); }, walk.idMark());
    }
}

// A positive number or a text that is no number keys the tab; otherwise its index does.
QString tabKey(const QVariant& data, int index) {
    // Examples: data 5 gives 5K and data abc gives abcK, while data 0, -3 or none on the third tab
    // gives 2K from its index. Blanks are trimmed for the number test only and stay in the key.
    bool isNum = false;
    const double n = data.toString().trimmed().toDouble(&isNum);
    const QString text = data.toString();
    if (!data.isNull() && !text.isEmpty() && (!isNum || n > 0)) return text + QLatin1Char('K');
    return QString::number(index) + QLatin1Char('K');
}

void walkTabs(QTabBar* tabs, Walk& walk) {
    for (int i = 0; i < tabs->count(); ++i) {
        const QString key = tabKey(tabs->tabData(i), i);
        walk.caption(key, key + QLatin1Char('_') + tabs->tabText(i), [&] { return tabs->tabText(i); },
                     [&](const QString& t) { tabs->setTabText(i, t); }, walk.idMark());
    }
}

} // namespace

void SerialLanCtrl(QObject* object, long objectId, bool load) {
    if (!object) return;
    Walk walk{objectId, load, {}};
    // The captions are fetched once for the whole object, before the walk, rather than once per
    // control.
    if (load) {
        try {
            walk.map = LoadLanCaptions(objectId);
        } catch (...) {
        }
    }
    // The control kinds are tested before isWindow because Qt reports a widget without a parent as
    // a window. An object of no listed kind is left alone. Whatever still throws ends the walk
    // quietly, with the captions handled so far kept.
    try {
        // Controls handed over by themselves may have no parent yet; a control is never a window.
        if (auto* mb = qobject_cast<QMenuBar*>(object)) walkCommandBars(mb, walk);
        else if (auto* g = qobject_cast<GridView*>(object)) walkGrid(g->grid(), walk);
        else if (auto* m = qobject_cast<GridModel*>(object)) walkGrid(m, walk); // a grid laid out by its layout
        else if (auto* t = qobject_cast<QTreeWidget*>(object)) walkTree(t, walk);
        else if (auto* tb = qobject_cast<QToolBar*>(object)) walkToolbar(tb, walk);
        else if (auto* l = qobject_cast<QListWidget*>(object)) walkList(l, walk);
        else if (auto* tw = qobject_cast<QTabWidget*>(object)) walkTabs(tw->tabBar(), walk);
        else if (auto* tbar = qobject_cast<QTabBar*>(object)) walkTabs(tbar, walk);
        else if (isWindow(object)) walkWindow(static_cast<QWidget*>(object), walk);
    } catch (...) {
    }
}
