#pragma once
// The buttons of a window's toolbars as the original toolbars had them. A button is a QAction of a
// QToolBar, keyed by its objectName; its style (plain or with a drop-down arrow) and its tag are
// properties of the action ("Style", "Tag"); its drop-down menu is the action's QMenu, whose entries
// are keyed by their objectName. A window connects the menu's triggered signal once: the menu object
// stays the same whatever the style and however often its entries are rebuilt.
#include <QString>
#include <QVariant>

class QAction;
class QMenu;
class QToolBar;

// Button styles.
inline constexpr int tbrDefault = 0, tbrDropdown = 5;

int ButtonStyle(const QAction* button);
// A plain button keeps its menu entries but offers no menu.
void SetButtonStyle(QAction* button, int style);
QVariant ButtonTag(const QAction* button);
void SetButtonTag(QAction* button, const QVariant& tag);

// The button's drop-down menu, made when it has none yet.
QMenu* ButtonMenus(QAction* button);
void ClearButtonMenus(QAction* button);
QAction* AddButtonMenu(QAction* button, const QString& key, const QString& text);
// The key of an entry of a button's menu.
QString ButtonMenuKey(const QAction* entry);

// The bar is never given less width than its shown buttons take, so none of them is folded away: the
// window it stands in is kept as wide as that. Follows buttons shown, hidden or renamed later.
void KeepToolBarWhole(QToolBar* bar);
