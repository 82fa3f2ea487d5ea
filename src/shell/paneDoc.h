#pragma once
// The navigation pane: one large button per product module over a stack of tree views. Choosing a
// module switches the program to it and opens its module window through the main window.
#include <QList>
#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

class paneDoc : public QWidget {
    Q_OBJECT
public:
    explicit paneDoc(QWidget* parent = nullptr);

    struct Item {
        long Id; // the soft type it opens
        QString Caption;
        int Content; // index of its tree view
        QToolButton* Button;
    };

    QWidget* wndShortcutBar;
    // The tree behind content index 0 to 8, made when first asked for: the program adds no nodes to them,
    // so a start builds none.
    QTreeWidget* treeNavigate(int index);

    void CreateShortcutBar();
    void WinCmdMsg(long, const QVariant& = QVariant(), const QVariant& = QVariant()) {}

    QList<Item> Items() const { return items_; }
    long SelectedItem() const { return selected_; }
    // Highlights the item of that module without switching to it; a module the bar has no item for changes nothing.
    void SetSelectedItem(long id);
    int ExpandedLinesCount() const { return expanded_; }
    void SetExpandedLinesCount(int lines);
    // The items that do not fit as large buttons.
    QList<Item> HiddenItems() const;

    // The right (operation 1) that opens the list of a module of the bar; 0 for the asset modules.
    static long ModuleListRight(long id);
    void wndShortcutBar_SelectedChanged(long id);
    // The bar's menu as a list of (id, caption, enabled, begins group), and choosing from it.
    struct MenuEntry {
        long id;
        QString caption;
        bool enabled;
        bool group;
    };
    QList<MenuEntry> ShortcutMenu() const;
    void ChooseFromMenu(long id);
    void treeNavigate_NodeCheck(QTreeWidgetItem* node);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void syncButtons();

    QTreeWidget* trees_[9] = {};
    QList<Item> items_;
    long selected_ = 0;
    int expanded_ = 9;
    QStackedWidget* stack_;
    QVBoxLayout* buttons_;
};
