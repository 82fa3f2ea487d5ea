// Group maintenance on a tree and its group table: add, rename, move, hide, delete, and the drop test
// for list rows dragged over the tree.
#include <QDialog>
#include <QPointer>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "trees/dlgInputDB.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kEditModule = QStringLiteral("mdlIndex");
constexpr long kGroupMsgID = 1034;

// The QPointer turns null by itself when the grid is destroyed, so CurGridPage then reports no
// drag instead of returning a dangling pointer.
QPointer<GridView>& dragSource() {
    static QPointer<GridView> grid;
    return grid;
}

template <class F>
void editGuard(const char* proc, F&& body) {
    TrapVoid(kEditModule, proc, std::forward<F>(body));
}

// Raises the database's error text and never returns, so code after a check such as if (!rs)
// editFailed(db) may use rs. A null db is allowed: callers turn a missing database and a failed
// query into the same null recordset.
[[noreturn]] void editFailed(clsDbAdo* db) { Err::Raise(-1, db ? db->ErrText() : QStringLiteral("no database")); }

// The refusal of group maintenance; true when refused.
bool editDenied(long oper, bool move) {
    if (!IsOperDenied(kGroupMsgID, oper)) return false;
    MsgBox(QStringLiteral("用户") + UserName +
               (move ? QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限,需要有分组管理修改权限！")
                     : QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！")) +
               QStringLiteral("\n\n") +
               RightsRoadText(),
           vbExclamation);
    return true;
}

long editTag(const TreeNode* node) { return CLng(Val(CStr(TreeView::NodeTag(node)))); }

// A placeholder is recognised by the carriage return in its key. The test still holds for a copied
// placeholder, whose key has only gained an M at the end.
bool editIsDummy(const TreeNode* node) { return TreeView::Key(node).contains(QLatin1Char('\r')); }

// The chosen group; none (after saying so) when the user has chosen none yet.
TreeNode* editSelected(TreeView* tree) {
    TreeNode* node = tree ? tree->SelectedItem() : nullptr;
    if (!node) MsgBox(QStringLiteral("请先在左边的分组中选定一个分组！"), vbExclamation);
    return node;
}

// The table's columns, lower case; empty when it cannot be read.
QStringList editColumns(clsDbAdo* db, const QString& table) {
    // The condition 1=0 returns no rows but still describes the columns. The table name goes into
    // the SQL as it stands, hence the identifier test first. An empty list makes callers skip the
    // optional column they look for.
    QStringList out;
    if (!db || !IsPlainIdent(table)) return out;
    const RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    for (int i = 0; rs && i < rs->FieldCount(); ++i) out << rs->Field(i).Name.toLower();
    return out;
}

// A name or code longer than its column (the members' group name too) is said and refused; true then. A table
// without codes passes a null code.
bool editTooLong(clsDbAdo* db, const QString& table, const QString& name, const QString& code,
                 const QString& memberTable = QString()) {
    if (!db) return false;
    QStringList fields{QStringLiteral("Name")};
    QVariantList values{name};
    // Null and empty differ here: an empty code is still measured against the Code column, a null
    // one leaves that column out.
    if (!code.isNull()) {
        fields << QStringLiteral("Code");
        values << code;
    }
    QString why = TextOverColumn(*db, table, fields, values);
    if (why.isEmpty() && !memberTable.isEmpty() && editColumns(db, memberTable).contains(QLatin1String("groupname")))
        why = TextOverColumn(*db, memberTable, {QStringLiteral("GroupName")}, {name});
    if (why.isEmpty()) return false;
    MsgBox(why, vbExclamation);
    return true;
}

void editExec(clsDbAdo* db, const QString& sql) {
    if (!db->ExecSQL(sql)) editFailed(db);
}

// Runs body in one transaction: an error rolls everything back and goes on to the caller.
template <class F>
void editInTrans(clsDbAdo* db, F&& body) {
    // Body reports failure only by throwing; if it returns, its work is committed. The rollback
    // covers the database alone, so when body also changes the tree, the caller has to undo that,
    // as IndexAdd does.
    if (!db) Err::Raise(-1, QStringLiteral("no database"));
    if (!db->BeginTrans()) editFailed(db);
    try {
        body();
    } catch (...) {
        db->RollbackTrans();
        throw;
    }
    if (!db->CommitTrans()) editFailed(db);
}

// The members of the group take its new name.
void editRenameMembers(clsDbAdo* db, const QString& memberTable, long id, const QString& oldName,
                       const QString& newName) {
    // The old name picks the rows, together with the group ID where the table has one: renaming
    // group 12 from A to B then leaves the members of another group called A alone. Call it inside
    // the transaction that renames the group, so that both change or neither does.
    if (memberTable.isEmpty()) return;
    const QStringList cols = editColumns(db, memberTable);
    if (!cols.contains(QLatin1String("groupname"))) return;
    QString sql = QStringLiteral("Update ") + memberTable + QStringLiteral(" Set GroupName =") + SqlQuote(newName) +
                  QStringLiteral(" Where GroupName =") + SqlQuote(oldName);
    if (cols.contains(QLatin1String("groupid"))) sql += QStringLiteral(" And GroupID=") + QString::number(id);
    editExec(db, sql);
}

// OrderNo of the node's level from the tree; raises on a failed statement.
void editWriteOrder(TreeView* tree, TreeNode* node, clsDbAdo* db) {
    // Numbers follow the order in which the nodes stand, so the tree must already show the wanted
    // order. Three children get 0, 1, 2; three top-level nodes get 1, 2, 3. A placeholder has no
    // row and uses up no number.
    const QString table = tree->Tag();
    QList<TreeNode*> level;
    long n = 0;
    if (TreeNode* parent = node->parent()) {
        for (int i = 0; i < parent->childCount(); ++i) level << parent->child(i);
    } else {
        n = 1;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) level << tree->topLevelItem(i);
    }
    for (TreeNode* sibling : std::as_const(level)) {
        if (editIsDummy(sibling)) continue;
        editExec(db, QStringLiteral("Update ") + table + QStringLiteral(" Set OrderNo =") + QString::number(n++) +
                         QStringLiteral(" Where ID =") + QString::number(GetNodeID(sibling)));
    }
}

// The code-and-name dialog under caption 分组维护; false when not confirmed.
bool editAskCodeName(QWidget* owner, const QString& code, const QString& name, QString& newCode, QString& newName) {
    dlgInputDB dlg(owner);
    dlg.Init(QStringLiteral("分组维护"), code, name);
    dlg.Form_Load();
    IndexRunModal()(&dlg);
    // The runner's return value is ignored: only Modal equal to 1 counts as confirmed, so a
    // replacement runner must leave it at 1. Otherwise newCode and newName stay untouched.
    if (dlg.Modal != 1) return false;
    newCode = dlg.mstrCode;
    newName = dlg.mstrName;
    return true;
}

// A copy of node at index among parent's children (the top level when parent is null), with its
// descendants; the old node leaves the tree and the copy takes its keys and the selection.
TreeNode* editMoveTo(TreeView* tree, TreeNode* node, TreeNode* parent, int index, long tag) {
    // The copy is made while the original is still in the tree, so it takes a marked key (12K
    // becomes 12KM), and index counts the original as well. Only once the original is removed can
    // RestoreNodeKeys give the copy its plain key. Callers must go on with the returned node, not
    // the one passed in.
    TreeNode* copy = tree->Insert(parent, index, TreeView::Key(node) + QLatin1Char('M'), node->text(0),
                                  TreeView::Image(node), TreeView::SelectedImage(node));
    TreeView::SetNodeTag(copy, qlonglong(tag));
    for (int i = 0; i < node->childCount(); ++i) CopyNodeTree(node->child(i), copy, tree);
    tree->Remove(node);
    RestoreNodeKeys(copy);
    tree->SetSelected(copy);
    return copy;
}

int editIndexOf(TreeView* tree, TreeNode* node) {
    return node->parent() ? node->parent()->indexOfChild(node) : tree->indexOfTopLevelItem(node);
}

TreeNode* editSibling(TreeView* tree, TreeNode* node, int offset) {
    const int at = editIndexOf(tree, node) + offset;
    TreeNode* parent = node->parent();
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    if (at < 0 || at >= count) return nullptr;
    return parent ? parent->child(at) : tree->topLevelItem(at);
}

} // namespace

std::function<int(QDialog*)>& IndexRunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

GridView* CurGridPage() { return dragSource(); }
void SetCurGridPage(GridView* grid) { dragSource() = grid; }

void IndexAdd(TreeView* tree, clsDbAdo* db, long mode) {
    editGuard("IndexAdd", [&] {
        if (!tree || editDenied(2, false)) return;
        // With no node there is nothing to add under, so this call only creates the root; a group
        // of the user's own takes a second call.
        if (tree->topLevelItemCount() == 0) {
            LoadIndexFlat(tree, db);
            return;
        }
        TreeNode* parent = nullptr;
        // Mode 2: an entry of the top level, in a tree whose top-level nodes are entries (permission groups).
        const bool top = mode == 2;
        if (mode == 1) {
            parent = tree->SelectedItem() ? tree->SelectedItem() : tree->topLevelItem(0);
        } else if (!top) {
            TreeNode* chosen = editSelected(tree);
            if (!chosen) return;
            parent = chosen->parent();
            if (!parent) {
                MsgBox(QStringLiteral("该节点为根节点，不能增加同级节点！"), vbExclamation);
                return;
            }
        }
        const QString table = tree->Tag();
        const long parentId = top ? 0 : GetNodeID(parent);
        // The result serves two ends: the parent's values, and the columns that decide what is
        // written below. A top-level entry has no parent row, so 1=0 fetches the columns alone and
        // Eof is expected for it.
        const RecordsetPtr rs =
            db ? db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") +
                            (top ? QStringLiteral("1=0") : QStringLiteral("ID=") + QString::number(parentId)))
               : nullptr;
        if (!rs) editFailed(db);
        if (rs->Eof() && !top) return;
        // RelKey is a path of IDs joined by commas. A parent with 0,5 gives the new group 12 the
        // path 0,5,12; a top-level entry 12 gets 0,12.
        const QString relKey = top ? QStringLiteral("0") : CStr(rs->Fields(QStringLiteral("RelKey")));
        const bool hasCode = IsExistRsField(rs.get(), QStringLiteral("Code"));
        const bool hasRelKey = IsExistRsField(rs.get(), QStringLiteral("RelKey"));
        const bool hasOrder = IsExistRsField(rs.get(), QStringLiteral("OrderNo"));
        QString code, name;
        if (!editAskCodeName(MainWindow(), top ? QString() : CStr(rs->Fields(QStringLiteral("Code"))), QString(), code, name))
            return;
        if (name.isEmpty()) {
            MsgBox(QStringLiteral("分组名称不能为空！"), vbExclamation);
            return;
        }
        // The name must be new in the whole table, not just among the siblings.
        const RecordsetPtr same =
            db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Name=") + SqlQuote(name));
        if (!same) editFailed(db);
        if (!same->Eof()) {
            MsgBox(QStringLiteral("分组[") + name + QStringLiteral("]已经存在，请重新输入！"), vbExclamation);
            return;
        }
        if (editTooLong(db, table, name, hasCode ? code : QString())) return;
        // Declared outside the try so that the catch can remove it: the rollback takes back the
        // row, and the tree must not keep a node without one. The node is added before the commit
        // because editWriteOrder reads the order from the tree.
        TreeNode* node = nullptr;
        try {
            editInTrans(db, [&] {
                QStringList fields{QStringLiteral("ParentID"), QStringLiteral("Name")};
                QVariantList values{qlonglong(parentId), name};
                if (hasCode) {
                    fields << QStringLiteral("Code");
                    values << code;
                }
                // The ID is known only after the insert, so RelKey, which ends with it, needs a
                // second statement.
                const long id = InsertWithNewID(*db, table, fields, values);
                if (id == 0) editFailed(db);
                if (hasRelKey)
                    editExec(db, QStringLiteral("Update ") + table + QStringLiteral(" set RelKey=") +
                                     SqlQuote(relKey + QLatin1Char(',') + QString::number(id)) +
                                     QStringLiteral(" Where ID=") + QString::number(id));
                node = tree->Add(parent, QString::number(id) + QLatin1Char('K'), name, 1, 2);
                TreeView::SetNodeTag(node, qlonglong(parent ? editTag(parent) + 1 : 0));
                if (hasOrder) editWriteOrder(tree, node, db);
            });
        } catch (...) {
            if (node) tree->Remove(node);
            throw;
        }
        tree->SetSelected(node);
    });
}

void IndexAddEx(TreeView* tree, clsDbAdo* db, long mode) { IndexAdd(tree, db, mode); }

// Meant for a tree without nodes, which is when IndexAdd calls it. The node's Tag 0 is the mark by
// which rename, delete and hide refuse a root. A failed insert raises before the node is added.
void LoadIndexFlat(TreeView* tree, clsDbAdo* db) {
    if (!tree || !db) return;
    const QString table = tree->Tag();
    QStringList fields{QStringLiteral("ParentID"), QStringLiteral("Name")};
    QVariantList values{0LL, QStringLiteral("所有")};
    if (editColumns(db, table).contains(QLatin1String("code"))) {
        fields << QStringLiteral("Code");
        values << QString();
    }
    const long id = InsertWithNewID(*db, table, fields, values);
    if (id == 0) editFailed(db);
    TreeNode* node = tree->Add(nullptr, QString::number(id) + QLatin1Char('K'), QStringLiteral("所有"), 1, 2);
    TreeView::SetNodeTag(node, 0LL);
}

// The old name and code are read from the table, not from the node, because a node's text may have
// the code in front of the name.
void IndexReName(TreeView* tree, clsDbAdo* db, const QString& memberTable) {
    editGuard("IndexReName", [&] {
        if (!tree || editDenied(3, false)) return;
        TreeNode* node = editSelected(tree);
        if (!node) return;
        if (editTag(node) == 0) {
            MsgBox(QStringLiteral("根目录不能重命名！"), vbExclamation);
            return;
        }
        const QString table = tree->Tag();
        const long id = GetNodeID(node);
        const RecordsetPtr rs =
            db ? db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + QString::number(id))
               : nullptr;
        if (!rs) editFailed(db);
        if (rs->Eof()) return;
        const bool hasCode = IsExistRsField(rs.get(), QStringLiteral("Code"));
        const QString oldName = CStr(rs->Fields(QStringLiteral("Name")));
        // A dialog window holding the tree owns the dialog; a module window's tree leaves it to the main window.
        QWidget* owner = qobject_cast<QDialog*>(tree->window()) ? tree->window() : MainWindow();
        QString code, name;
        if (!editAskCodeName(owner, CStr(rs->Fields(QStringLiteral("Code"))), oldName, code, name)) return;
        if (name.isEmpty()) return;
        if (editTooLong(db, table, name, hasCode ? code : QString(), memberTable)) return;
        editInTrans(db, [&] {
            editExec(db, QStringLiteral("Update ") + table + QStringLiteral(" Set Name =") + SqlQuote(name) +
                             QStringLiteral(" Where ID =") + QString::number(id));
            if (hasCode)
                editExec(db, QStringLiteral("Update ") + table + QStringLiteral(" Set Code =") + SqlQuote(code) +
                                 QStringLiteral(" Where ID =") + QString::number(id));
            editRenameMembers(db, memberTable, id, oldName, name);
        });
        // Reached only after the commit; on an error the node keeps its old text.
        node->setText(0, name);
    });
}

void IndexReNameEx(TreeView* tree, clsDbAdo* db, const QString& memberTable) {
    editGuard("IndexReNameEx", [&] {
        if (!tree || editDenied(3, false)) return;
        TreeNode* node = editSelected(tree);
        if (!node) return;
        if (editTag(node) == 0) {
            MsgBox(QStringLiteral("根目录不能重命名！"), vbExclamation);
            return;
        }
        const QString text = node->text(0);
        // Text up to the first dot is taken as the code: 01.Tools splits into the prefix 01. and
        // the name Tools. Without a dot the prefix is empty and the whole text is the name.
        const int dot = int(text.indexOf(QLatin1Char('.')));
        const QString prefix = dot >= 0 ? text.left(dot + 1) : QString();
        const QString oldName = text.mid(prefix.size());
        const QString name =
            InputBox(QStringLiteral("请输入目录 [") + oldName + QStringLiteral("] 的新名称："), QString(), oldName);
        if (name.isEmpty()) return;
        if (editTooLong(db, tree->Tag(), name, QString(), memberTable)) return;
        const long id = GetNodeID(node);
        editInTrans(db, [&] {
            editExec(db, QStringLiteral("Update ") + tree->Tag() + QStringLiteral(" Set Name =") + SqlQuote(name) +
                             QStringLiteral(" Where ID =") + QString::number(id));
            editRenameMembers(db, memberTable, id, oldName, name);
        });
        node->setText(0, prefix + name);
    });
}

// Group row and members change in one transaction and the node goes last, so a failure leaves the
// tree as it was. No guard surrounds the body: errors are raised to the caller.
void IndexDelete(TreeView* tree, clsDbAdo* db, const QString& memberTable, bool allow, bool allowTop,
                 const QString& linkColumn) {
    if (!tree) return;
    if (editDenied(4, false)) return;
    TreeNode* node = editSelected(tree);
    if (!node) return;
    const long tag = editTag(node);
    if (tag == 1 && !allowTop) {
        MsgBox(QStringLiteral("根目录不能删除！"), vbExclamation);
        return;
    }
    // One message covers three refusals: the root, a node with children, and a caller that does
    // not allow deletion. A placeholder counts as a child, so a group whose level is still unread
    // is refused until it has been opened.
    if (tag == 0 || node->childCount() > 0 || !allow) {
        MsgBox(QStringLiteral("不能删除此目录,请先删除该目录的子目录!\n\n"), vbExclamation);
        return;
    }
    if (MsgBox(QStringLiteral("确实要删除分组：\n\n") + node->text(0) +
                   QStringLiteral("吗？删除后该分组所属的信息将会转移到所有分组下！"),
               vbOKCancel | vbQuestion) == vbCancel)
        return;
    const QString id = QString::number(GetNodeID(node));
    editInTrans(db, [&] {
        editExec(db, QStringLiteral("Delete From ") + tree->Tag() + QStringLiteral(" Where ID =") + id);
        // The column name is spliced into the statement, so it has to be a plain identifier that
        // the member table has. Otherwise the members stay as they are and only the group goes.
        if (!memberTable.isEmpty() && IsPlainIdent(linkColumn) && editColumns(db, memberTable).contains(linkColumn.toLower()))
            editExec(db, QStringLiteral("Update ") + memberTable + QStringLiteral(" Set ") + linkColumn +
                             QStringLiteral("=0 where ") + linkColumn + QStringLiteral("=") + id);
    });
    tree->Remove(node);
}

// The member table is accepted but not used: only IsHide in the group's row is written. As with
// deletion, an unread level counts as a child and blocks the action.
void IndexHide(TreeView* tree, clsDbAdo* db, const QString&, long hide) {
    if (!tree) return;
    TreeNode* node = tree->SelectedItem();
    if (!node) return;
    const long tag = editTag(node);
    if (tag == 1) {
        MsgBox(QStringLiteral("根目录不能隐藏！"), vbExclamation);
        return;
    }
    if (tag == 0 || node->childCount() > 0) {
        MsgBox(QStringLiteral("不能隐藏此目录,请先删隐藏该目录的子目录!\n\n"), vbExclamation);
        return;
    }
    if (MsgBox(QStringLiteral("确实要隐藏分组：\n\n") + node->text(0) +
                   QStringLiteral("吗？隐藏后该分组所属的信息将会转移到所有分组下！"),
               vbOKCancel | vbQuestion) == vbCancel)
        return;
    if (!db) editFailed(db);
    editExec(db, QStringLiteral("Update  ") + tree->Tag() + QStringLiteral(" Set IsHide=") + QString::number(hide) +
                     QStringLiteral(" Where ID =") + QString::number(GetNodeID(node)));
    if (hide == 1) tree->Remove(node);
}

// Changes the depth of a group. Say A and B (Tag 2) stand under P (Tag 1). Moving B in makes it
// the last child of A with Tag 3; moving B out puts it right after P with Tag 1.
void IndexMove(TreeView* tree, clsDbAdo* db, long direction) {
    editGuard("IndexMove", [&] {
        if (!tree || editDenied(3, true)) return;
        TreeNode* node = editSelected(tree);
        if (!node || TreeView::Key(node) == QLatin1String("0K")) return;
        TreeNode* parent = node->parent();
        TreeNode* newParent = nullptr;
        int index = 0;
        long tag = 0;
        if (direction <= 0) {
            if (!parent) Err::Raise(91, QStringLiteral("a top-level group cannot move in"));
            const int at = parent->indexOfChild(node);
            if (at == 0) return;
            newParent = parent->child(at - 1);
            index = newParent->childCount();
            tag = editTag(newParent) + 1;
        } else {
            if (!parent) return;
            // Null when the parent stands at the top: the group then becomes a top-level node with
            // ParentID 0.
            newParent = parent->parent();
            index = editIndexOf(tree, parent) + 1;
            tag = editTag(parent);
        }
        if (!db) editFailed(db);
        // Stored before the tree is touched; a failed statement raises and the node stays in
        // place.
        editExec(db, QStringLiteral("Update ") + tree->Tag() + QStringLiteral(" Set ParentID=") +
                         QString::number(newParent ? GetNodeID(newParent) : 0) + QStringLiteral(" Where ID =") +
                         QString::number(GetNodeID(node)));
        editMoveTo(tree, node, newParent, index, tag);
    });
}

void IndexMoveUpDown(TreeView* tree, clsDbAdo* db, long direction) {
    editGuard("IndexMove", [&] {
        if (!tree || editDenied(3, true)) return;
        TreeNode* node = editSelected(tree);
        if (!node || TreeView::Key(node) == QLatin1String("0K")) return;
        const bool up = direction < 1;
        TreeNode* other = editSibling(tree, node, up ? -1 : 1);
        if (!other) Err::Raise(35600, QStringLiteral("no sibling to move past"));
        // The index is counted with the node still in its old place. In A, B, C, moving B down
        // finds C at 2 and inserts at 3; once the old B is gone, A, C, B remains. Moving B up
        // inserts at 0, the place of A.
        const int index = editIndexOf(tree, other) + (up ? 0 : 1);
        TreeNode* copy = editMoveTo(tree, node, node->parent(), index, editTag(node));
        // The tree has to move first because the numbers are read from it.
        editInTrans(db, [&] { editWriteOrder(tree, copy, db); });
    });
}

void SaveIndexOrderNo(TreeView* tree, TreeNode* node, clsDbAdo* db) {
    if (!tree || !node || !db) return;
    try {
        // A failure is rolled back and then dropped: the error is cleared and the caller gets no
        // sign of it.
        editInTrans(db, [&] { editWriteOrder(tree, node, db); });
    } catch (...) {
        Err::Clear();
    }
}

void IndexDragOver(TreeView* tree, float x, float y, long& effect) {
    editGuard("IndexDragOver", [&] {
        if (!tree) return;
        TreeNode* node = tree->itemAt(int(x), int(y));
        bool droppable = false;
        if (node) {
            GridView* source = CurGridPage();
            if (!source) return;
            const GridModel* g = source->grid();
            // The source grid's current row must be a data row: with 1 fixed row and 5 rows in
            // total, rows 1 to 4 pass. The selected node and the node 0K take no drop.
            droppable = g && g->Row() >= g->FixedRows() && g->Row() < g->Rows() && node != tree->SelectedItem() &&
                        TreeView::Key(node) != QLatin1String("0K");
        }
        effect = droppable ? 2 : 0;
        tree->SetDropHighlight(droppable ? node : nullptr);
    });
}

// Copies a branch under a parent that must exist; a copy at the top level starts in editMoveTo.
// Keys gain an M because the originals are still in the tree, so RestoreNodeKeys has to follow
// once those are gone.
TreeNode* CopyNodeTree(TreeNode* source, TreeNode* newParent, TreeView* tree) {
    return Trap(kEditModule, "CopyNodeTree", static_cast<TreeNode*>(nullptr), [&]() -> TreeNode* {
        if (!source || !newParent || !tree) return nullptr;
        TreeNode* copy = tree->Add(newParent, TreeView::Key(source) + QLatin1Char('M'), source->text(0),
                                   TreeView::Image(source));
        // A group's Tag is worked out anew from the copied parent, so depths stay right when the
        // branch changes level; a placeholder keeps its own.
        TreeView::SetNodeTag(copy, editIsDummy(source) ? TreeView::NodeTag(source) : QVariant(qlonglong(editTag(newParent) + 1)));
        for (int i = 0; i < source->childCount(); ++i) CopyNodeTree(source->child(i), copy, tree);
        return copy;
    });
}

// Drops one trailing M per node, 12KM back to 12K, down the whole branch. Call it only after the
// originals have left the tree, or two nodes would claim the same key.
void RestoreNodeKeys(TreeNode* node) {
    editGuard("RestoreNodeKeys", [&] {
        auto* tree = node ? qobject_cast<TreeView*>(node->treeWidget()) : nullptr;
        if (!tree) return;
        const QString key = TreeView::Key(node);
        if (key.endsWith(QLatin1Char('M'))) tree->SetKey(node, key.chopped(1));
        for (int i = 0; i < node->childCount(); ++i) RestoreNodeKeys(node->child(i));
    });
}
