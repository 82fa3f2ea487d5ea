/*
 * Builds a column of checkable module buttons under a stack of trees, and turns a button click or
 * a context menu choice into a module switch. Both routes set selected_ and then call
 * wndShortcutBar_SelectedChanged, which checks the user's right, sets SoftID and has the main
 * window open the module. selected_ thus runs ahead of SoftID, and a refusal has to move it back.
 * syncButtons derives the highlight, the visible buttons and the stack from selected_, expanded_
 * and the trees made so far.
 */
#include "shell/paneDoc.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/mdlSoftPram.h"
#include "shell/CommandIcons.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlSystem.h"
#include "shell/frmMain.h"
#include "util/Err.h"

paneDoc::paneDoc(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("paneDoc"));
    setWindowTitle(QStringLiteral("Form1"));
    wndShortcutBar = new QWidget(this);
    wndShortcutBar->setObjectName(QStringLiteral("wndShortcutBar"));
    stack_ = new QStackedWidget(wndShortcutBar);
    buttons_ = new QVBoxLayout;
    buttons_->setSpacing(1);
    auto* box = new QVBoxLayout(wndShortcutBar);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(stack_, 1);
    box->addLayout(buttons_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(wndShortcutBar);
    CreateShortcutBar();
}

QTreeWidget* paneDoc::treeNavigate(int index) {
    if (index < 0 || index >= 9) return nullptr;
    if (!trees_[index]) {
        auto* tree = new QTreeWidget(stack_);
        tree->setObjectName(QStringLiteral("treeNavigate%1").arg(index));
        tree->setHeaderHidden(true);
        connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) {
            if (column == 0) treeNavigate_NodeCheck(node);
        });
        trees_[index] = tree;
        stack_->addWidget(tree);
    }
    return trees_[index];
}

void paneDoc::CreateShortcutBar() {
    const struct {
        long id;
        const char* caption;
        int content;
    } defs[] = {{2, "客户管理", 1}, {3, "会员管理", 2}, {4, "合同管理", 3}, {5, "资产管理", 4},
                {6, "设备管理", 1}, {7, "人事管理", 1}, {8, "工资管理", 1}};
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // The order of defs becomes the order of items_, and syncButtons hides from the end: with
    // expanded_ at 5, modules 7 and 8 lose their buttons and move to the context menu.
    for (const auto& d : defs) {
        auto* b = new QToolButton(wndShortcutBar);
        b->setObjectName(QStringLiteral("Item%1").arg(d.id));
        b->setText(QString::fromUtf8(d.caption));
        b->setIcon(AppIcon());
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setMinimumHeight(48);
        group->addButton(b);
        const long id = d.id;
        // A user's click raises clicked but setChecked does not, so syncButtons can move the
        // highlight without starting a switch.
        connect(b, &QToolButton::clicked, this, [this, id] {
            selected_ = id;
            wndShortcutBar_SelectedChanged(id);
        });
        buttons_->addWidget(b);
        items_ << Item{d.id, QString::fromUtf8(d.caption), d.content, b};
    }
    // Module 3 is highlighted without calling the handler, so building the pane does not touch
    // SoftID or open a window.
    selected_ = 3;
    SetExpandedLinesCount(9);
    setAutoFillBackground(true);
}

void paneDoc::SetExpandedLinesCount(int lines) {
    // At least one button stays visible; ShortcutMenu disables its two size commands at these same
    // limits.
    expanded_ = qBound(1, lines, 9);
    syncButtons();
}

void paneDoc::syncButtons() {
    QTreeWidget* tree = nullptr;
    // Reads trees_ directly because treeNavigate would create the tree. A tree not made yet leaves
    // the pointer null and the stack hidden.
    for (const Item& item : items_)
        if (item.Id == selected_) tree = trees_[item.Content];
    if (tree) stack_->setCurrentWidget(tree);
    // The trees carry no nodes of their own: an empty or unmade one gives its room to the large buttons,
    // which then share the pane's height instead of standing under a blank area.
    const bool content = tree && tree->topLevelItemCount() > 0;
    stack_->setVisible(content);
    for (int i = 0; i < items_.size(); ++i) {
        QToolButton* b = items_[i].Button;
        b->setVisible(i < expanded_);
        // The exclusive group ignores setChecked(false) on its checked button. When the selection
        // goes from 3 to 7, Item3 stays checked as the loop passes it and is released once Item7
        // is checked.
        b->setChecked(items_[i].Id == selected_);
        b->setSizePolicy(QSizePolicy::Expanding, content ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    }
}

void paneDoc::SetSelectedItem(long id) {
    for (const Item& item : items_)
        if (item.Id == id) {
            selected_ = id;
            syncButtons();
            return;
        }
}

QList<paneDoc::Item> paneDoc::HiddenItems() const { return items_.mid(qMin<qsizetype>(expanded_, items_.size())); }

long paneDoc::ModuleListRight(long id) {
    // The commands of 其他模块 that open the modules' lists; the asset modules are the program's own.
    static const QHash<long, long> rights{{2, 1213}, {3, 1189}, {4, 1212}, {7, 1192}, {8, 8103}};
    // Modules 5 and 6 give 0, as does an unknown id, and the caller then skips the rights check. A
    // new module with a restricted list needs an entry above.
    return rights.value(id, 0);
}

void paneDoc::wndShortcutBar_SelectedChanged(long id) {
    QString caption;
    for (const Item& item : items_)
        if (item.Id == id) caption = item.Caption;
    // A module whose list the user may not view is not opened; the box says why, the highlight goes back.
    if (const long right = ModuleListRight(id); right != 0 && !UserName.isEmpty() && IsOperDenied(right, 1)) {
        // The refusal names the module: the pane's click is the only hint of what was refused.
        MsgBox(QStringLiteral("用户") + UserName + QStringLiteral("没有对该操作的权限：不能浏览【") + caption +
                   QStringLiteral("】，请联系管理员为您开通权限！\n\n") + RightsRoadText(),
               vbExclamation);
        // SoftID is assigned only past this check, so it still names the earlier module and can
        // restore the highlight when there is no main window.
        if (frmMain* main = MainForm()) main->FollowActiveModule();
        else SetSelectedItem(SoftID);
        return;
    }
    TrapVoid(QStringLiteral("paneDoc."), "wndShortcutBar_SelectedChanged", [&] {
        // The stack shows one tree and hides the others; hiding its pages by hand would leave it empty.
        // An unmade tree is empty, and the hidden stack shows nothing until a tree has nodes.
        if (id >= 0 && id < 9 && !stack_->isHidden()) stack_->setCurrentWidget(treeNavigate(int(id)));
        // Set before OpenFile, so that the module's window opens with SoftID already naming it.
        SoftID = id;
        InitSoftParm();
        if (frmMain* main = MainForm()) main->OpenFile(long(id));
    }, caption);
    Err::Clear();
    // A module that did not open leaves the highlight on the one that is.
    if (frmMain* main = MainForm()) main->FollowActiveModule();
}

QList<paneDoc::MenuEntry> paneDoc::ShortcutMenu() const {
    // These two ids share one number range with the module ids added below, and ChooseFromMenu
    // tells them apart by value. A new module must not use 300, 301 or 0.
    QList<MenuEntry> menu{{300, QStringLiteral("显示更多按钮"), expanded_ != 9, false},
                          {301, QStringLiteral("显示更少按钮"), expanded_ != 1, false}};
    bool first = true;
    for (const Item& item : HiddenItems()) {
        menu << MenuEntry{item.Id, item.Caption, true, first};
        first = false;
    }
    return menu;
}

void paneDoc::ChooseFromMenu(long id) {
    if (id == 0) return;
    if (id == 300) {
        SetExpandedLinesCount(expanded_ + 1);
    } else if (id == 301) {
        SetExpandedLinesCount(expanded_ - 1);
    } else {
        // No button was clicked for a hidden item, so syncButtons has to set the highlight before
        // the switch.
        selected_ = id;
        syncButtons();
        wndShortcutBar_SelectedChanged(id);
    }
}

void paneDoc::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    for (const MenuEntry& e : ShortcutMenu()) {
        if (e.group) menu.addSeparator();
        QAction* a = menu.addAction(e.caption);
        a->setEnabled(e.enabled);
        a->setData(QVariant::fromValue<qlonglong>(e.id));
    }
    // exec returns null when the menu is dismissed. The action belongs to menu, so its id is read
    // before menu goes out of scope.
    if (QAction* chosen = menu.exec(event->globalPos())) ChooseFromMenu(long(chosen->data().toLongLong()));
}

void paneDoc::treeNavigate_NodeCheck(QTreeWidgetItem* node) {
    if (!node) return;
    QTreeWidget* tree = node->treeWidget();
    // setCheckState raises itemChanged, which leads back to this method. With the tree's signals
    // blocked, the change stops at the direct children and deeper nodes keep their state.
    const QSignalBlocker block(tree);
    try {
        if (QTreeWidgetItem* parent = node->parent()) parent->setCheckState(0, Qt::Checked);
        tree->setCurrentItem(node);
        frmMain* main = MainForm();
        if (main) main->SetProgressOn(QStringLiteral("正在生成报表"));
        const int n = node->childCount();
        for (int i = 0; i < n; ++i) {
            QTreeWidgetItem* child = node->child(i);
            child->setCheckState(0, node->checkState(0));
            // Children that have nodes of their own do not move the progress. With three leaf
            // children it goes 33, 66, 100.
            if (child->childCount() == 0 && main) main->SetProgressValue(long(i + 1) * 100 / n);
        }
    } catch (...) {
        Err::Clear();
    }
    // Reached after an exception too, so the progress display is ended on both paths.
    QApplication::restoreOverrideCursor();
    if (frmMain* main = MainForm()) main->SetProgressOff();
}
