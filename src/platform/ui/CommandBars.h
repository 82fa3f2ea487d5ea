#pragma once
// Command bars: the menu bar, toolbars and pop-up menus of the main window, built from command IDs.
//
// The bars are a tree of controls (a bar holds controls; a pop-up control holds a bar of its own) that
// is drawn onto a QMenuBar, QToolBars and QMenus. Code finds a control by its ID and changes its
// caption, visibility, tick or group flag; the drawing follows. Every chosen command, whatever bar it
// sits on, comes out of one signal (Execute) with the control; the state of each control is refreshed
// through another (Update) before a menu opens and while the window idles.
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMainWindow;
class QMdiArea;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QWidget;
class CommandBar;
class CommandBars;

enum class CmdType {
    Button,
    Popup,       // opens a sub-menu (its CommandBar())
    WindowList,  // the open child windows of the main window's MDI area
    ToolbarList, // the toolbars, each with its shown tick
};

class CommandBarControl {
public:
    // A button the user has hidden by customising the toolbar.
    static constexpr int HideCustomize = 16;

    long Id() const { return id_; }
    CmdType Type() const { return type_; }
    CommandBar* Parent() const { return parent_; }
    // The bar of a pop-up control; null for other kinds.
    CommandBar* SubBar() const { return sub_.get(); }

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QString ToolTipText() const { return toolTip_; }
    void SetToolTipText(const QString& text);
    QString ShortcutText() const { return shortcut_; }
    void SetShortcutText(const QString& text);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool BeginGroup() const { return beginGroup_; }
    void SetBeginGroup(bool on);
    int HideFlags() const { return hideFlags_; }
    void SetHideFlags(int flags);
    // Shown on its bar: visible and not hidden by customising.
    bool IsShown() const { return visible_ && !(hideFlags_ & HideCustomize); }

    // Takes the control off its bar; the object is gone afterwards.
    void Delete();
    // The action that draws it (a pop-up's menu action).
    QAction* Action() const { return action_; }

private:
    friend class CommandBar;
    friend class CommandBars;
    CommandBarControl(CommandBar* parent, CmdType type, long id, const QString& caption);
    void sync();

    CommandBar* parent_;
    CmdType type_;
    long id_;
    QString caption_, toolTip_, shortcut_;
    bool visible_ = true, checked_ = false, enabled_ = true, beginGroup_ = false;
    int hideFlags_ = 0;
    std::unique_ptr<CommandBar> sub_;
    QAction* action_ = nullptr;
    QAction* separator_ = nullptr; // drawn before it when it begins a group and is not the first
};

class CommandBar {
public:
    enum class Kind { MenuBar, ToolBar, Menu };

    Kind BarKind() const { return kind_; }
    long BarID() const { return barId_; }
    QString Title() const { return title_; }
    CommandBars* Bars() const { return bars_; }

    int Count() const { return int(controls_.size()); }
    // 1-based, as the bars count; null outside the range.
    CommandBarControl* Control(int index) const;
    QList<CommandBarControl*> Controls() const;
    // Among the bar's own controls, not in sub-menus.
    CommandBarControl* FindControl(long id) const;
    // Appends (before < 1) or inserts before the control at that 1-based position.
    CommandBarControl* Add(CmdType type, long id, const QString& caption, int before = 0);
    void Remove(CommandBarControl* control);

    // The widget it is drawn on: QMenuBar, QToolBar or QMenu.
    QWidget* Widget() const { return widget_; }
    QToolBar* ToolBar() const;
    QMenu* Menu() const;

private:
    friend class CommandBars;
    friend class CommandBarControl;
    CommandBar(CommandBars* bars, Kind kind, long barId, const QString& title, QWidget* widget);
    void redraw();

    CommandBars* bars_;
    Kind kind_;
    long barId_;
    QString title_;
    QWidget* widget_;
    std::vector<std::unique_ptr<CommandBarControl>> controls_;
};

class CommandBars : public QObject {
    Q_OBJECT
public:
    // Puts a menu bar on the window; the window's MDI area feeds the window lists.
    explicit CommandBars(QMainWindow* host, QMdiArea* mdi = nullptr);
    // Pop-up bars only, for a window that is no main window: no menu bar and no toolbars.
    explicit CommandBars(QWidget* owner);
    ~CommandBars() override;

    QMainWindow* Host() const { return host_; }
    // Bars by 1-based index: 1 the menu bar, then the toolbars in the order they were added.
    int Count() const;
    CommandBar* Item(int index) const;
    CommandBar* ActiveMenuBar() const { return menuBar_.get(); }
    CommandBar* AddToolBar(const QString& title, long barId);
    // The first control with the ID anywhere on the bars (menus searched depth first, then toolbars).
    CommandBarControl* FindControl(long id) const;
    QList<CommandBarControl*> FindControls(long id) const;
    // Every control of every bar, depth first.
    QList<CommandBarControl*> AllControls() const;

    // A pop-up bar for a context menu; shown with ShowPopup and gone when it closes.
    CommandBar* AddPopupBar(const QString& title);
    // Shows the bar at a global position and returns at once; a chosen command is executed.
    void ShowPopup(CommandBar* popup, const QPoint& globalPos);

    // A key that raises a command without a control on any bar.
    void AddKeyBinding(const QKeySequence& key, long id);
    // The hidden control a key binding raises.
    CommandBarControl* KeyControl(long id) const;

    // Icons by command ID at the bar's size; the provider is asked as controls are drawn.
    void SetIconProvider(std::function<QIcon(long id)> provider);
    QIcon IconOf(long id) const;
    // Whether the user may hide and show toolbar buttons from the toolbar's context menu.
    void SetCustomization(bool on) { customize_ = on; }
    bool Customization() const { return customize_; }

    // Raises Execute for a control, as choosing it does.
    void Execute(CommandBarControl* control);
    // Raises Update for every control.
    void UpdateAll();
    // Lays out the bars again (after a size or visibility change).
    void RecalcLayout();

signals:
    void ExecuteCommand(CommandBarControl* control);
    void UpdateCommand(CommandBarControl* control);

private:
    friend class CommandBar;
    friend class CommandBarControl;
    void wire(CommandBarControl* control);
    void updateBar(CommandBar* bar);
    void fillWindowList(QMenu* menu, CommandBarControl* control);
    void fillToolbarList(QMenu* menu, CommandBarControl* control);
    void showCustomizeMenu(CommandBar* bar, const QPoint& globalPos);
    void collect(const CommandBar* bar, QList<CommandBarControl*>& out) const;

    QMainWindow* host_;
    QWidget* owner_; // parent of menus and shortcuts: the host, or the window of pop-ups only
    QPointer<QMdiArea> mdi_;
    std::unique_ptr<CommandBar> menuBar_;
    std::vector<std::unique_ptr<CommandBar>> toolBars_;
    std::vector<std::unique_ptr<CommandBar>> keyBar_; // holds the key controls
    std::unique_ptr<CommandBar> popup_;
    std::function<QIcon(long)> icons_;
    bool customize_ = false;
    QTimer* idle_ = nullptr;
};
