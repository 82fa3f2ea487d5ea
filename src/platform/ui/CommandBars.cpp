/*
 * Keeps a tree of command controls and mirrors it onto Qt menus and toolbars. Most setters store a
 * value and call sync(), which writes the control's state to its QAction; a change of membership
 * or grouping goes through redraw(), which rearranges the actions of the bar's widget. A clicked
 * button or a bound key ends in Execute(), which emits ExecuteCommand. UpdateCommand goes out from
 * a timer and from a menu about to open, so that listeners can refresh the state before it is
 * seen.
 */
#include "platform/ui/CommandBars.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>

namespace {
// Actions a list control adds to its menu while it is open; removed before the next filling.
const char* const kDynamicProp = "cmdBarsDynamic";
} // namespace

// ---- control ----

CommandBarControl::CommandBarControl(CommandBar* parent, CmdType type, long id, const QString& caption)
    : parent_(parent), type_(type), id_(id), caption_(caption) {
    // The bar for key bindings has no widget, so the owner is null there and AddKeyBinding gives
    // the action its parent afterwards.
    QWidget* owner = parent->Widget();
    if (type == CmdType::Popup) {
        auto* menu = new QMenu(owner);
        // The sub-bar only points to the menu and does not own it. The action that stands for the
        // pop-up is the menu's own and is destroyed with the menu, which is why Remove treats this
        // type differently.
        sub_.reset(new CommandBar(parent->Bars(), CommandBar::Kind::Menu, id, caption, menu));
        action_ = menu->menuAction();
    } else {
        action_ = new QAction(owner);
    }
    action_->setData(QVariant::fromValue<qlonglong>(id));
    action_->setObjectName(QString::number(id));
}

void CommandBarControl::sync() {
    if (!action_) return;
    action_->setText(caption_);
    if (sub_ && sub_->Menu()) sub_->Menu()->setTitle(caption_);
    action_->setToolTip(toolTip_.isEmpty() ? caption_ : toolTip_);
    action_->setEnabled(enabled_);
    // List controls draw their entries when the menu opens; the control itself stays out of sight.
    const bool isList = type_ == CmdType::WindowList || type_ == CmdType::ToolbarList;
    action_->setVisible(IsShown() && !isList);
    if (type_ == CmdType::Button) {
        // Checkable only while ticked, so an unticked menu entry is a plain one and not an empty
        // check box.
        action_->setCheckable(checked_);
        action_->setChecked(checked_);
    }
    if (!shortcut_.isEmpty()) {
        // Only the text: the keys belong to the control that has the focus.
        action_->setShortcut(QKeySequence(shortcut_));
        action_->setShortcutContext(Qt::WidgetShortcut);
    }
    const QIcon icon = parent_->Bars()->IconOf(id_);
    if (!icon.isNull()) action_->setIcon(icon);
}

void CommandBarControl::SetCaption(const QString& caption) {
    // UpdateCommand is raised again and again by the timer; a handler that sets the same value
    // each time stops here without touching the action.
    if (caption_ == caption) return;
    caption_ = caption;
    sync();
}
void CommandBarControl::SetToolTipText(const QString& text) {
    if (toolTip_ == text) return;
    toolTip_ = text;
    sync();
}
void CommandBarControl::SetShortcutText(const QString& text) {
    shortcut_ = text;
    sync();
}
void CommandBarControl::SetVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    sync();
}
void CommandBarControl::SetChecked(bool on) {
    if (checked_ == on) return;
    checked_ = on;
    sync();
}
void CommandBarControl::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    sync();
}
void CommandBarControl::SetBeginGroup(bool on) {
    if (beginGroup_ == on) return;
    beginGroup_ = on;
    // A group mark is drawn as a separate separator action in the bar's widget, so the bar has to
    // be redrawn; sync() only reaches the control's own action.
    parent_->redraw();
}
void CommandBarControl::SetHideFlags(int flags) {
    if (hideFlags_ == flags) return;
    // Only the HideCustomize bit changes what is drawn; other bits are just kept.
    hideFlags_ = flags;
    sync();
}
// Remove destroys this object, so nothing may use the control after the call.
void CommandBarControl::Delete() { parent_->Remove(this); }

// ---- bar ----

CommandBar::CommandBar(CommandBars* bars, Kind kind, long barId, const QString& title, QWidget* widget)
    : bars_(bars), kind_(kind), barId_(barId), title_(title), widget_(widget) {
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        QObject::connect(menu, &QMenu::aboutToShow, bars, [this, menu] {
            // The update comes first because a handler may show or hide a list control, and the
            // filling below asks IsShown().
            bars_->updateBar(this);
            for (auto& c : controls_) {
                if (c->Type() == CmdType::WindowList) bars_->fillWindowList(menu, c.get());
                if (c->Type() == CmdType::ToolbarList) bars_->fillToolbarList(menu, c.get());
            }
        });
    }
}

CommandBarControl* CommandBar::Control(int index) const {
    if (index < 1 || index > Count()) return nullptr;
    return controls_[size_t(index - 1)].get();
}

QList<CommandBarControl*> CommandBar::Controls() const {
    QList<CommandBarControl*> out;
    for (auto& c : controls_) out << c.get();
    return out;
}

CommandBarControl* CommandBar::FindControl(long id) const {
    for (auto& c : controls_)
        if (c->Id() == id) return c.get();
    return nullptr;
}

CommandBarControl* CommandBar::Add(CmdType type, long id, const QString& caption, int before) {
    std::unique_ptr<CommandBarControl> c(new CommandBarControl(this, type, id, caption));
    CommandBarControl* raw = c.get();
    // Position 3 of five inserts at vector index 2, ahead of the former third control; 0 or 6
    // appends.
    if (before >= 1 && before <= Count())
        controls_.insert(controls_.begin() + (before - 1), std::move(c));
    else
        controls_.push_back(std::move(c));
    bars_->wire(raw);
    raw->sync();
    redraw();
    return raw;
}

void CommandBar::Remove(CommandBarControl* control) {
    for (auto it = controls_.begin(); it != controls_.end(); ++it) {
        if (it->get() != control) continue;
        // Ownership moves out before the erase, so the control stays alive until its actions are
        // off the widget.
        std::unique_ptr<CommandBarControl> gone = std::move(*it);
        controls_.erase(it);
        if (widget_) widget_->removeAction(gone->action_);
        if (gone->separator_) {
            if (widget_) widget_->removeAction(gone->separator_);
            delete gone->separator_;
            gone->separator_ = nullptr;
        }
        if (gone->Type() == CmdType::Popup) {
            QMenu* menu = gone->SubBar()->Menu();
            // The sub-bar goes first, while its menu still exists. Deleting the menu then takes
            // the actions and nested menus it is parent of, and its own menu action too, so
            // action_ must not be deleted separately.
            gone->sub_.reset();
            delete menu;
        } else {
            delete gone->action_;
        }
        gone->action_ = nullptr;
        // The next control may now be the first, which must lose its separator.
        redraw();
        return;
    }
}

QToolBar* CommandBar::ToolBar() const { return qobject_cast<QToolBar*>(widget_); }
QMenu* CommandBar::Menu() const { return qobject_cast<QMenu*>(widget_); }

// Brings the widget's actions to the bar's order, moving only what changed: a toolbar makes a button for
// every action it is given, so drawing the whole bar again at every added control cost a button per
// control already there.
void CommandBar::redraw() {
    if (!widget_) return;
    QList<QAction*> want;
    want.reserve(qsizetype(controls_.size()) * 2);
    bool first = true;
    for (auto& c : controls_) {
        // The first control never gets a separator, even if it begins a group. Position alone
        // counts here: a hidden control ahead of it still makes it not the first. A separator no
        // longer wanted is taken off the widget below but kept for later use.
        if (c->BeginGroup() && !first) {
            if (!c->separator_) {
                c->separator_ = new QAction(widget_);
                c->separator_->setSeparator(true);
            }
            want << c->separator_;
        }
        want << c->Action();
        first = false;
    }
    // Stale actions go first, so that the walk below compares only actions that belong on the bar.
    const QSet<QAction*> wanted(want.cbegin(), want.cend());
    for (QAction* a : widget_->actions())
        if (!wanted.contains(a)) widget_->removeAction(a);
    QList<QAction*> have = widget_->actions();
    // Qt moves an action that the widget already has when it is inserted again. From A B C to C A
    // B, C goes before A at index 0 and the rest then matches, so one insertion is enough. The
    // list is read again after each insertion because the positions have shifted.
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (i < have.size() && have.at(i) == want.at(i)) continue;
        widget_->insertAction(i < have.size() ? have.at(i) : nullptr, want.at(i));
        have = widget_->actions();
    }
}

// ---- bars ----

CommandBars::CommandBars(QWidget* owner) : QObject(owner), host_(nullptr), owner_(owner) {}

CommandBars::CommandBars(QMainWindow* host, QMdiArea* mdi) : QObject(host), host_(host), owner_(host), mdi_(mdi) {
    auto* menuBar = new QMenuBar(host);
    menuBar->setObjectName(QStringLiteral("MenuBar"));
    host->setMenuBar(menuBar);
    menuBar_.reset(new CommandBar(this, CommandBar::Kind::MenuBar, 1, QStringLiteral("Menu Bar"), menuBar));
    idle_ = new QTimer(this);
    idle_->setInterval(400);
    connect(idle_, &QTimer::timeout, this, [this] {
        // Nothing is raised while the window is hidden; menus still refresh their own controls
        // when they open.
        if (host_->isVisible()) UpdateAll();
    });
    idle_->start();
}

CommandBars::~CommandBars() = default;

int CommandBars::Count() const { return 1 + int(toolBars_.size()); }

CommandBar* CommandBars::Item(int index) const {
    if (index == 1) return menuBar_.get();
    if (!host_) return nullptr;
    // Index 2 is the first toolbar, toolBars_[0], since the menu bar takes index 1.
    if (index >= 2 && index <= Count()) return toolBars_[size_t(index - 2)].get();
    return nullptr;
}

CommandBar* CommandBars::AddToolBar(const QString& title, long barId) {
    if (!host_) return nullptr;
    auto* tb = new QToolBar(title, host_);
    // QMainWindow saves and restores toolbar positions by object name, so each toolbar needs a
    // barId of its own.
    tb->setObjectName(QStringLiteral("ToolBar%1").arg(barId));
    // With this policy a right click arrives as a signal with a position inside the toolbar, which
    // is mapped to the screen for the customising menu.
    tb->setContextMenuPolicy(Qt::CustomContextMenu);
    host_->addToolBar(Qt::TopToolBarArea, tb);
    toolBars_.emplace_back(new CommandBar(this, CommandBar::Kind::ToolBar, barId, title, tb));
    CommandBar* bar = toolBars_.back().get();
    connect(tb, &QWidget::customContextMenuRequested, this,
            [this, bar, tb](const QPoint& p) { showCustomizeMenu(bar, tb->mapToGlobal(p)); });
    return bar;
}

// A pop-up comes before its own contents: File holding Open and Save, followed by Edit, gives
// File, Open, Save, Edit.
void CommandBars::collect(const CommandBar* bar, QList<CommandBarControl*>& out) const {
    for (CommandBarControl* c : bar->Controls()) {
        out << c;
        if (c->SubBar()) collect(c->SubBar(), out);
    }
}

// Takes in the menu bar and the toolbars, but neither the pop-up bar nor the key controls. The
// searches by ID, UpdateAll and SetIconProvider work on this list and have the same reach.
QList<CommandBarControl*> CommandBars::AllControls() const {
    QList<CommandBarControl*> out;
    if (menuBar_) collect(menuBar_.get(), out);
    for (auto& tb : toolBars_) collect(tb.get(), out);
    return out;
}

CommandBarControl* CommandBars::FindControl(long id) const {
    for (CommandBarControl* c : AllControls())
        if (c->Id() == id) return c;
    return nullptr;
}

QList<CommandBarControl*> CommandBars::FindControls(long id) const {
    QList<CommandBarControl*> out;
    for (CommandBarControl* c : AllControls())
        if (c->Id() == id) out << c;
    return out;
}

CommandBar* CommandBars::AddPopupBar(const QString& title) {
    auto* menu = new QMenu(owner_);
    menu->setObjectName(title);
    // One pop-up bar is kept at a time. The next call destroys the former bar with its controls,
    // so pointers to them must not be held past it.
    popup_.reset(new CommandBar(this, CommandBar::Kind::Menu, 0, title, menu));
    return popup_.get();
}

void CommandBars::ShowPopup(CommandBar* popup, const QPoint& globalPos) {
    if (!popup || !popup->Menu()) return;
    // Opening emits aboutToShow, so UpdateCommand goes out for the bar's controls before the user
    // sees them.
    popup->Menu()->popup(globalPos);
}

void CommandBars::AddKeyBinding(const QKeySequence& key, long id) {
    if (keyBar_.empty()) keyBar_.emplace_back(new CommandBar(this, CommandBar::Kind::Menu, 0, QString(), nullptr));
    CommandBar* bar = keyBar_.front().get();
    CommandBarControl* control = bar->FindControl(id);
    // Several keys for one ID share a single control. It is put in the list directly and not
    // wired, as the shortcut calls Execute itself.
    if (!control) {
        std::unique_ptr<CommandBarControl> c(new CommandBarControl(bar, CmdType::Button, id, QString()));
        control = c.get();
        bar->controls_.push_back(std::move(c));
        control->action_->setParent(owner_);
    }
    auto* sc = new QShortcut(key, owner_);
    // The control is looked up by ID at the key press, and Execute ignores a null result.
    connect(sc, &QShortcut::activated, this, [this, id] { Execute(KeyControl(id)); });
}

CommandBarControl* CommandBars::KeyControl(long id) const {
    return keyBar_.empty() ? nullptr : keyBar_.front()->FindControl(id);
}

void CommandBars::SetIconProvider(std::function<QIcon(long)> provider) {
    icons_ = std::move(provider);
    // Controls added before the provider was set get their icons now; later ones ask in the sync()
    // that Add calls.
    for (CommandBarControl* c : AllControls()) c->sync();
}

QIcon CommandBars::IconOf(long id) const { return icons_ ? icons_(id) : QIcon(); }

void CommandBars::wire(CommandBarControl* control) {
    // A pop-up only opens its menu, and list entries have connections of their own. For a button
    // the connection ends with its action, which Remove deletes together with the control.
    if (control->Type() != CmdType::Button) return;
    connect(control->Action(), &QAction::triggered, this, [this, control] { Execute(control); });
}

void CommandBars::Execute(CommandBarControl* control) {
    if (!control) return;
    // Enabled and visible are not asked here: a disabled action holds back a click, but not a key
    // binding or a direct call.
    emit ExecuteCommand(control);
}

void CommandBars::updateBar(CommandBar* bar) {
    // Only the bar's own controls; a sub-menu refreshes its own when it opens. The loop runs over
    // a copy, so a handler may add controls but must not delete one still to come.
    for (CommandBarControl* c : bar->Controls()) emit UpdateCommand(c);
}

void CommandBars::UpdateAll() {
    for (CommandBarControl* c : AllControls()) emit UpdateCommand(c);
}

void CommandBars::RecalcLayout() {
    for (auto& tb : toolBars_) tb->Widget()->updateGeometry();
    // A window not shown yet lays itself out when it is shown: laid out now, it is laid out twice.
    if (host_ && host_->isVisible() && host_->layout()) host_->layout()->activate();
}

void CommandBars::fillWindowList(QMenu* menu, CommandBarControl* control) {
    for (QAction* a : menu->actions())
        if (a->property(kDynamicProp).toBool()) {
            // Deletion is put off, so the old entry must leave the menu now or it would still be
            // among the actions read below.
            menu->removeAction(a);
            a->deleteLater();
        }
    if (!mdi_ || !control->IsShown()) return;
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    QAction* before = nullptr;
    const QList<QAction*> acts = menu->actions();
    const qsizetype at = acts.indexOf(control->Action());
    // Entries go in ahead of the action that follows the hidden list control, so they appear in
    // its place and in creation order. Null appends them at the end.
    if (at >= 0 && at + 1 < acts.size()) before = acts.at(at + 1);
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        // The number doubles as the access key: the first window reads "&1 Title".
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()), menu);
        a->setProperty(kDynamicProp, true);
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        // An entry stays in the menu until the next filling and may outlive its window, so the
        // pointers are tested at the click.
        QPointer<QMdiSubWindow> target = w;
        QPointer<QMdiArea> area = mdi_;
        connect(a, &QAction::triggered, this, [area, target] {
            if (area && target) area->setActiveSubWindow(target);
        });
        menu->insertAction(before, a);
    }
}

void CommandBars::fillToolbarList(QMenu* menu, CommandBarControl* control) {
    for (QAction* a : menu->actions())
        if (a->property(kDynamicProp).toBool()) menu->removeAction(a);
    if (!control->IsShown()) return;
    for (auto& tb : toolBars_) {
        // Qt's own action shows or hides the toolbar and keeps its tick in step, so no handler is
        // needed.
        QAction* toggle = tb->ToolBar()->toggleViewAction();
        toggle->setText(tb->Title());
        toggle->setProperty(kDynamicProp, true);
        menu->addAction(toggle);
    }
}

void CommandBars::showCustomizeMenu(CommandBar* bar, const QPoint& globalPos) {
    auto* menu = new QMenu(host_);
    // A new menu is built for each right click and deleted on closing; the toolbars' actions
    // survive it because the menu is not their parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (auto& tb : toolBars_) {
        QAction* toggle = tb->ToolBar()->toggleViewAction();
        toggle->setText(tb->Title());
        menu->addAction(toggle);
    }
    if (customize_) {
        QMenu* buttons = menu->addMenu(QStringLiteral("添加或删除按钮"));
        for (CommandBarControl* c : bar->Controls()) {
            // Asks Visible() and not IsShown(): a button the user has hidden stays listed without
            // a tick and can be brought back, while one the program hides is not offered.
            if (!c->Visible()) continue;
            QAction* a = buttons->addAction(c->Caption());
            a->setCheckable(true);
            a->setChecked(!(c->HideFlags() & CommandBarControl::HideCustomize));
            connect(a, &QAction::toggled, this, [c](bool shown) {
                // Only bit 16 changes: flags 20 become 4 when the button is shown, and 4 becomes
                // 20 when it is hidden.
                c->SetHideFlags(shown ? c->HideFlags() & ~CommandBarControl::HideCustomize
                                      : c->HideFlags() | CommandBarControl::HideCustomize);
            });
        }
    }
    menu->popup(globalPos);
}
