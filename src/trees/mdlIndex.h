#pragma once
// Group trees (module mdlIndex): group tables shown in a tree control one level at a time or whole,
// the helpers that expand, tick, find and locate their nodes, the per-user group ticks, and the one ID
// generator of the system with its companions.
//
// A group node's key is its ID followed by "K" (12K), a member node's the parent's key, the member's ID
// and "C" (12K34C); a node whose level is unread has one placeholder child keyed by GetDummyNodeKey.
// The table a tree shows is its Tag. The owning window answers the tree's Expand by calling the loader
// with the opened node; the placeholder makes a second opening a no-op.
#include <QString>
#include <QVariant>

#include <functional>

#include "services/mdlIndex_IDs.h"

class clsDbAdo;
class GridView;
class QDialog;
class Recordset;
class TreeView;
class QTreeWidgetItem;
using TreeNode = QTreeWidgetItem;

// ---- trees ----
QString GetDummyNodeKey(const QString& key);
// The ID a node key starts with (12K and 12K34C give 12).
long GetNodeKeyID(const QString& key);
long GetNodeID(const TreeNode* node);

// One level: the top level (no parent, group ID 0), one group alone at the top (group ID not 0), or the
// children of a parent whose placeholder is still there. Tags: the depth from 1.
void LoadIndex(TreeView* tree, clsDbAdo* db, TreeNode* parent, long groupId, bool showCode, const QString& idList,
               const QString& extra);
// The same for trees that show members beside subgroups: no extra condition, Tag 0 at the top and the
// group's ID below, and a placeholder under every group.
void LoadIndexEx(TreeView* tree, clsDbAdo* db, TreeNode* parent, long groupId, bool showCode, const QString& idList);
// A level and everything below it, without placeholders; show codes applies to the first level only.
void LoadIndexAll(TreeView* tree, clsDbAdo* db, TreeNode* parent, long groupId, bool showCode = false,
                  const QString& idList = QString());
// The members of one group under its node: tableOrSql names a table, or is a whole query.
void LoadIndexChild(TreeView* tree, clsDbAdo* db, const QString& tableOrSql, const QString& groupField,
                    TreeNode* parent, bool showCode, const QString& textField, const QString& codeField = QString());

void ExpandNode(TreeView* tree);
void ExpandNodeAll(TreeView* tree);
void ClearTreeNodes(TreeView* tree);
void ColapseNode(TreeView* tree);
// The IDs of the ticked nodes in node order, joined by ","; "" when none is ticked.
QString GetSelectNodeIndex(TreeView* tree);
// Ticks each node whose ID is in the comma list; unticks nothing.
void SetSelectNodeIndex(TreeView* tree, const QString& list);
// The IDs of the node and of everything loaded below it, children first.
QString GetNodeChildIndexS(TreeNode* node);
// "selall", "unselall" or "unsel" (inverts), compared without regard to case.
void SelectTree(TreeView* tree, const QString& command);
bool GetNodeIndexByKey(const QString& key, TreeView* tree);
// ---- end trees ----

// ---- finding groups ----
// The node keyed ID + "K", selected; null when the tree has none.
TreeNode* FindNode(TreeView* tree, long groupId);
// Reads the levels down to the group's parent (mode 1 through LoadIndexEx, else LoadIndex with extra).
void LoadParentNodes(clsDbAdo* db, TreeView* tree, long groupId, const QString& extra, long mode);
// The group's node, selected, reading its ancestors' levels first when needed; null when unreachable.
TreeNode* FindNodeByDB(clsDbAdo* db, TreeView* tree, long groupId, const QString& extra, long mode);
// The ID of the group named like the login user's department, when the option UseDftDept is 1;
// 0 otherwise, when no group has that name, or when the table cannot be read (logged).
long GetDftDeptID(const QString& table);
// ---- end finding groups ----


// ---- group maintenance ----
// Each works on the tree's selected node and the table named by the tree's Tag, asks through the
// message-box seam and the code-and-name dialog, and changes the tree in place. Rights: message ID
// 1034, operation 2 add, 3 rename and move, 4 delete. Several statements of one action are one
// transaction; names and codes are data, never SQL.
// mode 1: a child of the selected node (the first node when none is selected); 2: an entry of the top
// level, for a tree whose top-level nodes are entries (the permission groups); else a sibling.
void IndexAdd(TreeView* tree, clsDbAdo* db, long mode);
void IndexAddEx(TreeView* tree, clsDbAdo* db, long mode);
// The root row "所有" of an empty group table, shown as the tree's only node.
void LoadIndexFlat(TreeView* tree, clsDbAdo* db);
// Code and name through the code-and-name dialog; the name alone through an input box (Ex). With a
// member table, the members of that group take the new name.
void IndexReName(TreeView* tree, clsDbAdo* db, const QString& memberTable);
void IndexReNameEx(TreeView* tree, clsDbAdo* db, const QString& memberTable);
// With a member table, the group's members move to group 0; linkColumn is the members' column that
// holds their group.
void IndexDelete(TreeView* tree, clsDbAdo* db, const QString& memberTable, bool allow, bool allowTop,
                 const QString& linkColumn = QStringLiteral("GroupID"));
// hide 1 hides (the node leaves the tree), 0 shows.
void IndexHide(TreeView* tree, clsDbAdo* db, const QString& memberTable, long hide);
// direction 0 or less: in, under the previous sibling; above 0: out, beside the parent.
void IndexMove(TreeView* tree, clsDbAdo* db, long direction);
// direction below 1: up; otherwise down.
void IndexMoveUpDown(TreeView* tree, clsDbAdo* db, long direction);
// OrderNo of the node and its siblings from their places in the tree (children from 0, the top level from 1).
void SaveIndexOrderNo(TreeView* tree, TreeNode* node, clsDbAdo* db);
// While rows are dragged over the tree: effect 2 and the node highlighted when the node under (x, y)
// may take them, effect 0 and no highlight otherwise; untouched while no drag of list rows is running.
void IndexDragOver(TreeView* tree, float x, float y, long& effect);
TreeNode* CopyNodeTree(TreeNode* source, TreeNode* newParent, TreeView* tree);
void RestoreNodeKeys(TreeNode* node);

// The list grid a drag of rows started from; null when no such drag is running. The window that
// starts the drag sets it and clears it when the drag ends.
GridView* CurGridPage();
void SetCurGridPage(GridView* grid);
// The MIME type of a drag of list rows inside the program.
inline constexpr char GridRowsMime[] = "application/x-lanxu-gridrows";

// How the group procedures show the code-and-name dialog; tests and the probe answer it.
std::function<int(QDialog*)>& IndexRunModal();
// ---- end group maintenance ----

// ---- group permissions ----
// Ticks exactly the groups the user's row lists (kind: the table's group-permission kind; the user is
// userId when above 0, else the selected node of the user tree).
void LoadUserGroupPerm(TreeView* userTree, TreeView* groupTree, long kind, long userId);
// Stores the ticked groups as the user's row and refreshes the user's cached entry.
void SaveUserGroupPerm(TreeView* userTree, TreeView* groupTree, long kind, long userId);
// ---- end group permissions ----
