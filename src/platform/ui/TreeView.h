#pragma once
// The tree control of the program's windows: a QTreeWidget that keeps the node model the tree loaders
// rely on. Every node has a key unique in its tree, a text, a Tag, a tick, an image and a selected
// image (indexes into the shared tree icons: 1 a node, 2 a selected node under a parent); the tree
// keeps its nodes in a collection in the order they were added (1-based). Setting a node expanded, by
// code or by the user, raises Expand at once, so the owner can read that node's level before it shows.
// Errors are raised as the control raised them: 35600 index out of bounds, 35602 key not unique.
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

inline constexpr long TreeErrIndex = 35600;
inline constexpr long TreeErrKeyNotUnique = 35602;

// The shared tree icons (the resource window's tree image list); index 0 or out of range: no icon.
QIcon TreeIcon(int index);

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    using Node = QTreeWidgetItem;

    explicit TreeView(QWidget* parent = nullptr);

    // The tree's Tag: the table a group tree shows.
    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    // Shows the shared tree icons; without them nodes keep their image numbers but draw none.
    void SetTreeIcons(bool on);
    // Tick boxes on the nodes.
    bool CheckBoxes() const { return checkBoxes_; }
    void SetCheckBoxes(bool on);

    // Adds a node at the top (no relative) or as the relative's last child.
    Node* Add(Node* relative, const QString& key, const QString& text = QString(), int image = 0,
              int selectedImage = 0);
    // Adds a node among the children of parent (the top level when null) at position index (0-based).
    Node* Insert(Node* parent, int index, const QString& key, const QString& text = QString(), int image = 0,
                 int selectedImage = 0);
    // Gives a node another key (unique in the tree; 35602 when taken).
    void SetKey(Node* node, const QString& key);
    // Removes the node with everything below it.
    void Remove(Node* node);
    void ClearNodes();

    int Count() const { return static_cast<int>(nodes_.size()); }
    // 1-based position in the collection; raises 35600 outside 1..Count.
    Node* NodeAt(int index) const;
    Node* NodeByKey(const QString& key) const { return byKey_.value(key); }
    const QList<Node*>& Nodes() const { return nodes_; }

    // Node properties.
    static QString Key(const Node* node);
    static QVariant NodeTag(const Node* node);
    static void SetNodeTag(Node* node, const QVariant& tag);
    static int Image(const Node* node);
    static int SelectedImage(const Node* node);
    static int Children(const Node* node) { return node ? node->childCount() : 0; }
    static Node* Child(const Node* node) { return node && node->childCount() ? node->child(0) : nullptr; }
    static Node* Next(const Node* node);
    static Node* ParentOf(const Node* node) { return node ? node->parent() : nullptr; }
    bool Checked(const Node* node) const;
    void SetChecked(Node* node, bool on);
    bool Expanded(const Node* node) const { return node && node->isExpanded(); }
    // Expanding a collapsed node raises Expand before this returns.
    void SetExpanded(Node* node, bool on);
    Node* SelectedItem() const;
    // The node marked as the target of a drag (null: none); marking another clears the previous mark.
    Node* DropHighlight() const { return byKey_.value(dropKey_); }
    void SetDropHighlight(Node* node);
    void SetSelected(Node* node);

signals:
    void Expand(QTreeWidgetItem* node);
    void NodeClick(QTreeWidgetItem* node);
    void DblClick(QTreeWidgetItem* node);

private:
    void showIcon(Node* node, bool selected);
    void forget(Node* node);

    QString tag_;
    QString dropKey_;
    bool icons_ = false;
    bool checkBoxes_ = false;
    QList<Node*> nodes_;
    QHash<QString, Node*> byKey_;
};
