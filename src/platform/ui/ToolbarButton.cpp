/*
 * Keeps a toolbar button's style, tag and drop-down menu on its QAction, and keeps a bar wide
 * enough for its buttons. ButtonMenus is the centre: it finds or makes the menu and remembers it
 * in a property, so SetButtonStyle can detach the menu from the action and attach the same object
 * again later.
 */
#include "platform/ui/ToolbarButton.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr const char* kButtonStyle = "Style";
constexpr const char* kButtonTag = "Tag";
// The menu of a plain button, kept while the action shows none.
constexpr const char* kButtonKeptMenu = "ButtonMenus";

QMenu* tbKeptMenu(const QAction* button) {
    return qobject_cast<QMenu*>(button->property(kButtonKeptMenu).value<QObject*>());
}

void tbShowMenu(QAction* button, QMenu* menu) {
    button->setMenu(menu);
    // Setting the menu on the action does not settle how a button opens it, so each tool button
    // showing the action gets the matching popup mode.
    for (QObject* w : button->associatedObjects())
        if (auto* tb = qobject_cast<QToolButton*>(w))
            tb->setPopupMode(menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

} // namespace

int ButtonStyle(const QAction* button) { return button ? button->property(kButtonStyle).toInt() : tbrDefault; }

void SetButtonStyle(QAction* button, int style) {
    if (!button) return;
    button->setProperty(kButtonStyle, style);
    // Fetched before the menu is detached: this call stores it in the property, where a plain
    // button's menu is found again.
    QMenu* menu = ButtonMenus(button);
    tbShowMenu(button, style == tbrDropdown ? menu : nullptr);
}

QVariant ButtonTag(const QAction* button) { return button ? button->property(kButtonTag) : QVariant(); }

void SetButtonTag(QAction* button, const QVariant& tag) {
    if (button) button->setProperty(kButtonTag, tag);
}

QMenu* ButtonMenus(QAction* button) {
    if (!button) return nullptr;
    // The attached menu comes first, then the kept one; a new one is made only when both are
    // missing.
    QMenu* menu = button->menu<QMenu*>();
    if (!menu) menu = tbKeptMenu(button);
    if (!menu) {
        menu = new QMenu(qobject_cast<QWidget*>(button->parent()));
        menu->setObjectName(button->objectName() + QStringLiteral("Menu"));
        // A menu whose action has no widget as parent would have no owner, so it is deleted along
        // with the action.
        if (!menu->parent()) QObject::connect(button, &QObject::destroyed, menu, &QObject::deleteLater);
        if (ButtonStyle(button) == tbrDropdown) tbShowMenu(button, menu);
    }
    button->setProperty(kButtonKeptMenu, QVariant::fromValue<QObject*>(menu));
    return menu;
}

void ClearButtonMenus(QAction* button) {
    // The menu deletes the entries it owns.
    if (QMenu* menu = ButtonMenus(button)) menu->clear();
}

QAction* AddButtonMenu(QAction* button, const QString& key, const QString& text) {
    QMenu* menu = ButtonMenus(button);
    if (!menu) return nullptr;
    QAction* a = menu->addAction(text);
    a->setObjectName(key);
    return a;
}

QString ButtonMenuKey(const QAction* entry) { return entry ? entry->objectName() : QString(); }

namespace {

// A bar lays itself out again (LayoutRequest) after any button is added, shown, hidden or renamed.
class WholeBar : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) {
            auto* bar = static_cast<QToolBar*>(watched);
            const int want = bar->sizeHint().width();
            // Set only on a change, so that the layout requests a new minimum width brings come to
            // rest.
            if (bar->minimumWidth() != want) bar->setMinimumWidth(want);
        }
        // The event is passed on, since the bar must still lay itself out.
        return false;
    }
};

} // namespace

void KeepToolBarWhole(QToolBar* bar) {
    bar->installEventFilter(new WholeBar(bar));
    // The filter sees only later layout requests, so the present width is set here.
    bar->setMinimumWidth(bar->sizeHint().width());
}
