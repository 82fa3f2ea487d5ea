/*
 * Keeps a keyed, ordered collection of nodes on top of a QTreeWidget. What belongs to a node (key,
 * tag, image numbers) sits in the item's data roles, while nodes_ holds the order of adding and
 * byKey_ finds a node by key. Both hold plain pointers to items Qt deletes, so adding, renaming,
 * removing and clearing must go through these methods to keep them in step. Qt's item signals are
 * passed on as the control's own, and a change of current node also swaps icons.
 */
#include "platform/ui/TreeView.h"

#include <QApplication>
#include <QStyle>

#include "util/Err.h"

namespace {
// Qt::UserRole holds the key: the caption walk finds tree nodes by it.
constexpr int kTreeKeyRole = Qt::UserRole;
constexpr int kTreeTagRole = Qt::UserRole + 1;
constexpr int kTreeImageRole = Qt::UserRole + 2;
constexpr int kTreeSelImageRole = Qt::UserRole + 3;
constexpr int kTreeTickRole = Qt::UserRole + 4;
} // namespace

QIcon TreeIcon(int index) {
    QStyle* style = QApplication::style();
    if (!style) return {};
    switch (index) {
    case 1: return style->standardIcon(QStyle::SP_DirClosedIcon);
    case 2: return style->standardIcon(QStyle::SP_DirOpenIcon);
    default: return {};
    }
}

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { emit Expand(node); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { emit NodeClick(node); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { emit DblClick(node); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (before) showIcon(before, false);
        if (now) showIcon(now, true);
    });
}

void TreeView::SetTreeIcons(bool on) {
    icons_ = on;
    for (Node* n : nodes_) showIcon(n, n->isSelected());
}

// Checked() and SetChecked() use a different store depending on checkBoxes_, so the ticks are read
// before the flag changes and written back after it. Clearing the check state role is what takes
// the box off a node.
void TreeView::SetCheckBoxes(bool on) {
    if (on == checkBoxes_) return;
    QList<bool> ticks;
    for (Node* n : std::as_const(nodes_)) ticks << Checked(n);
    checkBoxes_ = on;
    for (int i = 0; i < nodes_.size(); ++i) {
        Node* n = nodes_.at(i);
        if (on) {
            n->setFlags(n->flags() | Qt::ItemIsUserCheckable);
        } else {
            n->setFlags(n->flags() & ~Qt::ItemIsUserCheckable);
            n->setData(0, Qt::CheckStateRole, QVariant());
        }
        SetChecked(n, ticks.at(i));
    }
}

TreeView::Node* TreeView::Add(Node* relative, const QString& key, const QString& text, int image, int selectedImage) {
    // Checked before the node is made, so a taken key leaves the tree as it was. An empty key is
    // not indexed, and several nodes may have one.
    if (!key.isEmpty() && byKey_.contains(key)) Err::Raise(TreeErrKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    auto* node = relative ? new QTreeWidgetItem(relative) : new QTreeWidgetItem(this);
    node->setText(0, text);
    node->setData(0, kTreeKeyRole, key);
    node->setData(0, kTreeImageRole, image);
    node->setData(0, kTreeSelImageRole, selectedImage);
    if (checkBoxes_) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
    }
    nodes_.append(node);
    if (!key.isEmpty()) byKey_.insert(key, node);
    showIcon(node, false);
    return node;
}

TreeView::Node* TreeView::Insert(Node* parent, int index, const QString& key, const QString& text, int image,
                                 int selectedImage) {
    // Add() registers the node, then the item alone is moved. In nodes_ it stays last, so NodeAt()
    // follows the order of adding and not the place in the tree. The index is bounded after the
    // take: among 3 other children, 9 becomes 3 and -1 becomes 0.
    Node* node = Add(parent, key, text, image, selectedImage);
    if (parent) {
        parent->takeChild(parent->indexOfChild(node));
        parent->insertChild(qBound(0, index, parent->childCount()), node);
    } else {
        takeTopLevelItem(indexOfTopLevelItem(node));
        insertTopLevelItem(qBound(0, index, topLevelItemCount()), node);
    }
    showIcon(node, false);
    return node;
}

void TreeView::SetKey(Node* node, const QString& key) {
    if (!node) return;
    const QString old = Key(node);
    if (old == key) return;
    if (!key.isEmpty() && byKey_.contains(key)) Err::Raise(TreeErrKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    if (!old.isEmpty() && byKey_.value(old) == node) byKey_.remove(old);
    node->setData(0, kTreeKeyRole, key);
    if (!key.isEmpty()) byKey_.insert(key, node);
}

// Takes the whole branch out of both lists, children first, without deleting an item. Remove()
// needs this done before its delete, which also deletes the children and would leave dangling
// pointers.
void TreeView::forget(Node* node) {
    for (int i = 0; i < node->childCount(); ++i) forget(node->child(i));
    const int at = static_cast<int>(nodes_.lastIndexOf(node));
    if (at >= 0) nodes_.removeAt(at);
    const QString key = Key(node);
    if (!key.isEmpty() && byKey_.value(key) == node) byKey_.remove(key);
}

void TreeView::Remove(Node* node) {
    if (!node) return;
    forget(node);
    delete node;
}

void TreeView::ClearNodes() {
    nodes_.clear();
    byKey_.clear();
    clear();
}

TreeView::Node* TreeView::NodeAt(int index) const {
    if (index < 1 || index > Count()) Err::Raise(TreeErrIndex, QStringLiteral("Index out of bounds"));
    return nodes_.at(index - 1);
}

QString TreeView::Key(const Node* node) { return node ? node->data(0, kTreeKeyRole).toString() : QString(); }
QVariant TreeView::NodeTag(const Node* node) { return node ? node->data(0, kTreeTagRole) : QVariant(); }
void TreeView::SetNodeTag(Node* node, const QVariant& tag) {
    if (node) node->setData(0, kTreeTagRole, tag);
}
int TreeView::Image(const Node* node) { return node ? node->data(0, kTreeImageRole).toInt() : 0; }
int TreeView::SelectedImage(const Node* node) { return node ? node->data(0, kTreeSelImageRole).toInt() : 0; }

TreeView::Node* TreeView::Next(const Node* node) {
    if (!node) return nullptr;
    // A top-level item has no parent item, so its siblings are looked up in the tree widget
    // instead.
    if (QTreeWidgetItem* p = node->parent()) {
        const int at = p->indexOfChild(const_cast<Node*>(node));
        return at + 1 < p->childCount() ? p->child(at + 1) : nullptr;
    }
    QTreeWidget* tree = node->treeWidget();
    if (!tree) return nullptr;
    const int at = tree->indexOfTopLevelItem(const_cast<Node*>(node));
    return at + 1 < tree->topLevelItemCount() ? tree->topLevelItem(at + 1) : nullptr;
}

bool TreeView::Checked(const Node* node) const {
    if (!node) return false;
    if (checkBoxes_) return node->checkState(0) == Qt::Checked;
    return node->data(0, kTreeTickRole).toBool();
}

void TreeView::SetChecked(Node* node, bool on) {
    if (!node) return;
    // Without boxes the tick goes to a role Qt does not draw, so it is kept but no box appears.
    if (checkBoxes_) node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    else node->setData(0, kTreeTickRole, on);
}

void TreeView::SetExpanded(Node* node, bool on) {
    if (!node || node->isExpanded() == on) return;
    node->setExpanded(on);
}

TreeView::Node* TreeView::SelectedItem() const { return selectedItems().value(0); }

void TreeView::SetSelected(Node* node) {
    if (!node) return;
    setCurrentItem(node);
    node->setSelected(true);
}

void TreeView::SetDropHighlight(Node* node) {
    // The old mark is found through dropKey_, so it must be cleared before the key is replaced.
    if (Node* old = DropHighlight()) old->setData(0, Qt::BackgroundRole, QVariant());
    dropKey_ = node ? Key(node) : QString();
    if (node) node->setData(0, Qt::BackgroundRole, palette().highlight());
}

void TreeView::showIcon(Node* node, bool selected) {
    if (!icons_) {
        // Setting no icon again is still a change of the node for its tree (itemChanged), which a
        // checkable tree would take for a tick.
        if (node->data(0, Qt::DecorationRole).isValid()) node->setData(0, Qt::DecorationRole, QVariant());
        return;
    }
    const int sel = SelectedImage(node);
    // A node without a selected image keeps its plain one: images 1 and 2 show 2 when selected, 1
    // and 0 show 1.
    node->setIcon(0, TreeIcon(selected && sel > 0 ? sel : Image(node)));
}
