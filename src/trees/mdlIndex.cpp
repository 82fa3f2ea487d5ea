/*
 * Fills TreeView controls from group tables, finds groups in them and turns node checks into ID
 * lists and stored permissions. The table name travels in the tree's tag, and a group node's key
 * is its ID followed by K, which is what lookups and GetNodeID rely on. The lazy loaders hang a
 * placeholder child under a node whose level is unread; expanding removes it and reads the real
 * rows. FindNodeByDB uses the same loaders to open the path to a group not yet in the tree. Most
 * procedures run under a guard that logs an error instead of passing it to the caller.
 */
#include "trees/mdlIndex.h"

#include <QCoreApplication>
#include <QSet>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kIndexModule = QStringLiteral("mdlIndex");
const QString kIndexNdParent = QStringLiteral("ndParent");

// Runs a procedure body; an error ends it and writes one log line under the procedure's name.
template <class F>
void indexGuard(const char* proc, F&& body, const QString& extra = QString()) {
    TrapVoid(kIndexModule, proc, std::forward<F>(body), extra);
}

// Turns a null recordset into an error, so the caller's guard ends the procedure and logs it
// before any row is touched.
[[noreturn]] void indexQueryFailed(clsDbAdo* db) {
    Err::Raise(-1, db ? db->ErrText() : QStringLiteral("no database"));
}

// Going through a number gives the ID the same spelling FindNode uses when it builds a key from a
// long.
QString indexIdText(const QVariant& v) { return QString::number(CLng(Val(CStr(v)))); }

// The row's text as a node shows it; a row without a code (the root "所有") shows its name alone.
QString indexNodeText(const Recordset& rs, bool showCode) {
    // With code 01 and name Steel the text is 01|Steel. Callers that pass true need a Code column
    // in the rows; the group loaders test for it first.
    const QString code = showCode ? CStr(rs.Fields(QStringLiteral("Code"))) : QString();
    const QString name = CStr(rs.Fields(QStringLiteral("Name")));
    return code.isEmpty() ? name : code + QLatin1Char('|') + name;
}

// The placeholder child of a node, or null when its level was read.
TreeNode* indexDummyOf(TreeNode* parent) {
    // The key is built from the parent's own key, so a real child can't be mistaken for the
    // placeholder. Null also covers a node that never got one.
    const QString key = GetDummyNodeKey(TreeView::Key(parent));
    for (int i = 0; i < parent->childCount(); ++i)
        if (TreeView::Key(parent->child(i)) == key) return parent->child(i);
    return nullptr;
}

void indexAddDummy(TreeView* tree, TreeNode* node) { tree->Add(node, GetDummyNodeKey(TreeView::Key(node))); }

// The top-level queries of LoadIndexEx and LoadIndexAll.
QString indexTopSqlEx(const QString& table, long groupId, const QString& idList) {
    const QString head = QStringLiteral("Select * From ") + table;
    // A given group wins over the ID list: the list is then ignored and the group becomes the top
    // node, whatever its parent.
    if (groupId != 0) return head + QStringLiteral(" Where ID = ") + QString::number(groupId) + QStringLiteral(" Order By OrderNo");
    if (idList.isEmpty()) return head + QStringLiteral(" Where ParentID = 0 Order By OrderNo");
    return head + QStringLiteral(" Where ParentID = 0 And ID In (") + idList + QStringLiteral(")  Order By OrderNo");
}



// A group row as a node under parent (top-level nodes carry tag 0).
TreeNode* indexAddGroupNode(TreeView* tree, TreeNode* parent, const QString& id, const QString& text) {
    TreeNode* node = parent ? tree->Add(parent, id + QLatin1Char('K'), text, 1, 2) : tree->Add(nullptr, id + QLatin1Char('K'), text, 1);
    // Here the tag holds the group's own ID below the top level, while LoadIndex stores the depth.
    // Code that reads tags has to know which loader filled the tree.
    TreeView::SetNodeTag(node, parent ? id.toLongLong() : 0LL);
    return node;
}

} // namespace

// ---- trees ----

QString GetDummyNodeKey(const QString& key) { return key + QLatin1Char('\r') + QLatin1Char('T'); }

long GetNodeKeyID(const QString& key) {
    try {
        // Val stops at the first character that can't belong to a number, so 12K gives 12 and a
        // placeholder under it gives 12 as well. A member key such as 5K17C gives 5, the group's
        // ID and not the member's. A key without leading digits gives 0.
        return CLng(Val(key));
    } catch (...) {
        Err::Clear();
        return 0;
    }
}

long GetNodeID(const TreeNode* node) { return GetNodeKeyID(TreeView::Key(node)); }

void LoadIndex(TreeView* tree, clsDbAdo* db, TreeNode* parent, long groupId, bool showCode, const QString& idList,
               const QString& extra) {
    // Loads one level: the children of parent, or with no parent the single group groupId, or else
    // the top-level groups. idList narrows the first and last of these, while extra is added in
    // all three.
    if (!tree) return;
    const QString table = tree->Tag();
    QString sql;
    try {
        if (parent) {
            TreeNode* dummy = indexDummyOf(parent);
            // The placeholder marks a level as unread. Without one the call ends here, so repeated
            // expanding costs no query; removing it before the read also keeps it from staying
            // among the real children.
            if (!dummy) return;
            tree->Remove(dummy);
            const QString pid = QString::number(GetNodeID(parent));
            sql = idList.isEmpty()
                      ? QStringLiteral("Select * From ") + table + QStringLiteral(" Where ParentID =") + pid
                      : QStringLiteral("Select * From ") + table + QStringLiteral(" Where ParentID = ") + pid +
                            QStringLiteral(" And ID In (") + idList + QStringLiteral(") ");
        } else if (groupId != 0) {
            sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID = ") + QString::number(groupId) +
                  QLatin1Char(' ');
        } else {
            sql = idList.isEmpty() ? QStringLiteral("Select * From ") + table + QStringLiteral(" Where ParentID = 0")
                                   : QStringLiteral("Select * From ") + table +
                                         QStringLiteral(" Where ParentID = 0 And ID In (") + idList + QStringLiteral(") ");
        }
        const QString cond = extra.trimmed();
        // Every query built above already has a Where, so the condition only needs joining. It may
        // come with or without its own leading And: both "ID<5" and "And ID<5" end as " And ID<5".
        if (!cond.isEmpty())
            sql += (cond.left(3).compare(QLatin1String("and"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" ")
                                                                                          : QStringLiteral(" And ")) +
                   cond;
        // Added last, because the extra condition must stand before the Order By.
        sql += QStringLiteral(" Order By OrderNo");
        const RecordsetPtr rs = db ? db->OpenRs(sql, 2, 4, 3, 300) : nullptr;
        if (!rs) indexQueryFailed(db);
        // A table without codes shows names only.
        const bool codes = showCode && IsExistRsField(rs.get(), QStringLiteral("Code"));
        // The tag counts depth: top-level nodes get 1, their children 2, and so on, each level
        // reading its parent's tag.
        const long parentTag = parent ? CLng(Val(CStr(TreeView::NodeTag(parent)))) : 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString id = indexIdText(rs->Fields(QStringLiteral("ID")));
            const QString key = id + QLatin1Char('K');
            if (tree->NodeByKey(key)) continue; // already in the tree
            TreeNode* node = parent ? tree->Add(parent, key, indexNodeText(*rs, codes), 1, 2)
                                    : tree->Add(nullptr, key, indexNodeText(*rs, codes), 1);
            TreeView::SetNodeTag(node, qlonglong(parent ? parentTag + 1 : 1));
            // Asks whether the group has children, only to decide on the expand button. The probe
            // carries neither idList nor extra, so a group whose children are all filtered out
            // still gets a button and opens empty.
            const RecordsetPtr probe = db->OpenRs(QStringLiteral("Select * From ") + table +
                                                  QStringLiteral(" Where ParentID =") + id +
                                                  QStringLiteral(" Order By OrderNo "));
            if (probe && !probe->Eof()) indexAddDummy(tree, node);
        }
        // By now the placeholder is gone, so if expanding calls back into this loader, it returns
        // at the placeholder check.
        if (parent) tree->SetExpanded(parent, true);
    } catch (const VbError& e) {
        // Caught here and not by indexGuard so that the log line can include the table and the SQL
        // as far as it was built; that is why both are declared outside the try.
        Err::Set(e.Number, e.Description);
        WriteErrLog(kIndexModule, QStringLiteral("LoadIndex"),
                    QStringLiteral("ndParent strTableName=") + table + QStringLiteral("strSql: ") + sql, QString());
    } catch (const std::exception& e) {
        Err::Set(-1, QString::fromLocal8Bit(e.what()));
        WriteErrLog(kIndexModule, QStringLiteral("LoadIndex"),
                    QStringLiteral("ndParent strTableName=") + table + QStringLiteral("strSql: ") + sql, QString());
    }
}

void LoadIndexEx(TreeView* tree, clsDbAdo* db, TreeNode* parent, long groupId, bool showCode, const QString& idList) {
    if (!tree) return;
    // Works like LoadIndex by placeholder, but takes no extra condition, applies idList at the top
    // level only and tags nodes through indexAddGroupNode.
    indexGuard("LoadIndexEx", [&] {
        const QString table = tree->Tag();
        QString sql;
        if (parent) {
            TreeNode* dummy = indexDummyOf(parent);
            if (!dummy) return;
            tree->Remove(dummy);
            sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ParentID =") +
                  QString::number(GetNodeID(parent)) + QStringLiteral(" Order By OrderNo ");
        } else {
            sql = indexTopSqlEx(table, groupId, idList);
        }
        const RecordsetPtr rs = db ? db->OpenRs(sql, 2, 4, 3, 300) : nullptr;
        if (!rs) indexQueryFailed(db);
        // Asked for codes, a table without a Code column still loads and shows names only.
        const bool codes = showCode && IsExistRsField(rs.get(), QStringLiteral("Code"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString id = indexIdText(rs->Fields(QStringLiteral("ID")));
            // A root row "所有" (ID 0, ParentID 0) lists itself and the top-level groups again.
            if (tree->NodeByKey(id + QLatin1Char('K'))) continue;
            TreeNode* node = indexAddGroupNode(tree, parent, id, indexNodeText(*rs, codes));
            // Every group gets the button: opening a group is what loads its members.
            if (db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ParentID =") + id +
                           QStringLiteral(" Order By OrderNo ")))
                indexAddDummy(tree, node);
        }
        if (parent) tree->SetExpanded(parent, true);
    }, kIndexNdParent);
}

void LoadIndexAll(TreeView* tree, clsDbAdo* db, TreeNode* parent, long groupId, bool showCode, const QString& idList) {
    if (!tree) return;
    // Reads the whole subtree at once, depth first, by calling itself for each row. It sets no
    // placeholders and doesn't look for keys already present, so it is meant for a tree that
    // doesn't hold these groups yet, and the parent links must not form a loop.
    indexGuard("LoadIndexAll", [&] {
        const QString table = tree->Tag();
        const QString sql = parent ? QStringLiteral("Select * From ") + table + QStringLiteral(" Where ParentID =") +
                                         QString::number(GetNodeID(parent)) + QStringLiteral(" Order By OrderNo ")
                                   : indexTopSqlEx(table, groupId, idList);
        RecordsetPtr rs = db ? db->OpenRs(sql) : nullptr;
        if (!rs) indexQueryFailed(db);
        const bool codes = showCode && IsExistRsField(rs.get(), QStringLiteral("Code"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString id = indexIdText(rs->Fields(QStringLiteral("ID")));
            TreeNode* node = indexAddGroupNode(tree, parent, id, indexNodeText(*rs, codes));
            // Nested calls pass no code flag and no ID list, so both affect only the outermost
            // level. This level's recordset stays open meanwhile, giving one open recordset per
            // depth.
            LoadIndexAll(tree, db, node, 0, false, QString());
            // Keeps the window responding during a long load. Other handlers can therefore run in
            // mid-load, and they must not delete the tree or its nodes. The instance test lets the
            // loader run without an application object.
            if (QCoreApplication::instance()) QCoreApplication::processEvents();
        }
        rs->Close();
        if (parent) tree->SetExpanded(parent, true);
    }, kIndexNdParent);
}

void LoadIndexChild(TreeView* tree, clsDbAdo* db, const QString& tableOrSql, const QString& groupField,
                    TreeNode* parent, bool showCode, const QString& textField, const QString& codeField) {
    if (!tree || !parent) return;
    indexGuard("LoadIndexChild", [&] {
        const QString lower = tableOrSql.toLower();
        QString sql = tableOrSql;
        // Text containing both "select" and "from" is run as it stands, without groupField or an
        // added order. Anything else is taken as a table name: for node 5K and field GroupID the
        // condition becomes "Where GroupID =5".
        if (!(lower.contains(QLatin1String("select")) && lower.contains(QLatin1String("from")))) {
            sql = QStringLiteral("Select * From ") + tableOrSql + QStringLiteral(" Where ") + groupField +
                  QStringLiteral(" =") + QString::number(GetNodeID(parent)) + QStringLiteral("  ");
            sql += lower == QLatin1String("pub_cjb") ? GetGridOrderBy(4, true) : QStringLiteral("  Order By OrderNo");
        }
        const RecordsetPtr rs = db ? db->OpenRs(sql, 2, 4, 3, 300) : nullptr;
        if (!rs) indexQueryFailed(db);
        const QString parentKey = TreeView::Key(parent);
        for (; !rs->Eof(); rs->MoveNext()) {
            // With showCode the text is code and name, and textField is not used. A codeField adds
            // its value in brackets, so Bolt with value M8 becomes Bolt[M8].
            QString text = showCode ? indexNodeText(*rs, true) : CStr(rs->Fields(textField));
            if (!codeField.isEmpty()) text += QLatin1Char('[') + CStr(rs->Fields(codeField)) + QLatin1Char(']');
            // Prefixing the group's key lets one member stand under several groups: member 17 is
            // 5K17C under group 5 and 6K17C under group 6. Loading the same group again finds the
            // key and skips the row.
            const QString key = parentKey + indexIdText(rs->Fields(QStringLiteral("ID"))) + QLatin1Char('C');
            if (GetNodeIndexByKey(key, tree)) continue;
            TreeNode* node = tree->Add(parent, key, text, 1, 2);
            // The tag is the member's code, read even when showCode is false, so a query passed in
            // must return Code as well as ID.
            TreeView::SetNodeTag(node, CStr(rs->Fields(QStringLiteral("Code"))));
        }
    }, kIndexNdParent);
}


namespace {
// Sets the nodes expanded by position; nodes a pass adds beyond the first count are not visited.
void indexExpandPass(TreeView* tree, const char* proc) {
    if (!tree) return;
    indexGuard(proc, [&] {
        const int n = tree->Count();
        for (int i = 1; i <= n; ++i) {
            // Expanding a node can take its placeholder away, so the tree may become shorter than
            // the count taken at the start.
            if (i > tree->Count()) break;
            tree->SetExpanded(tree->NodeAt(i), true);
        }
    });
}
} // namespace

void ExpandNode(TreeView* tree) { indexExpandPass(tree, "ExpandNode"); }
void ExpandNodeAll(TreeView* tree) { indexExpandPass(tree, "ExpandNodeAll"); }

void ClearTreeNodes(TreeView* tree) {
    if (!tree) return;
    indexGuard("ExpandNodeAll", [&] {
        // Goes from the last position to the first, so a removal doesn't shift the positions still
        // to come. If one takes more nodes with it and a position no longer exists, the index
        // error is ignored; other errors end the loop.
        for (int i = tree->Count(); i >= 1; --i) {
            try {
                tree->Remove(tree->NodeAt(i));
            } catch (const VbError& e) {
                if (e.Number != TreeErrIndex) throw;
                Err::Clear();
            }
        }
    });
}

void ColapseNode(TreeView* tree) {
    if (!tree) return;
    indexGuard("ColapseNode", [&] {
        for (TreeNode* n : tree->Nodes()) tree->SetExpanded(n, false);
    });
}

QString GetSelectNodeIndex(TreeView* tree) {
    if (!tree) return QString();
    return Trap(kIndexModule, "GetSelectNodeIndex", QString(), [&] {
        // Gives IDs in node order, such as 3,17, the form SetSelectNodeIndex reads. Nothing
        // checked gives an empty string.
        QStringList ids;
        for (TreeNode* n : tree->Nodes())
            if (tree->Checked(n)) ids << QString::number(GetNodeID(n));
        return ids.join(QLatin1Char(','));
    });
}

void SetSelectNodeIndex(TreeView* tree, const QString& list) {
    if (!tree) return;
    indexGuard("GetSelectNodeIndex", [&] {
        // Commas on both sides make the match whole: in ,3,17, group 7 looks for ,7, and isn't
        // found inside 17. The list must have no spaces. Nodes not listed keep their check, so a
        // caller wanting an exact selection clears the tree first.
        const QString wrapped = QLatin1Char(',') + list + QLatin1Char(',');
        for (TreeNode* n : tree->Nodes())
            if (wrapped.contains(QLatin1Char(',') + QString::number(GetNodeID(n)) + QLatin1Char(',')))
                tree->SetChecked(n, true);
    });
}

namespace {
void indexChildIds(const TreeNode* node, QString& out) {
    // Children are written before their parent: node 1 with leaves 2 and 3 gives 2,3,1. Only nodes
    // in the tree count, so unread levels are absent. An unread group's placeholder carries the
    // group's ID, so group 4 then appears as 4,4.
    if (node->childCount() == 0) {
        out += QString::number(GetNodeID(node));
        return;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        indexChildIds(node->child(i), out);
        out += QLatin1Char(',');
    }
    out += QString::number(GetNodeID(node));
}
} // namespace

QString GetNodeChildIndexS(TreeNode* node) {
    QString out;
    // A null node gives 0 instead of an empty string, so the result always has at least one ID in
    // it.
    if (!node) return QStringLiteral("0");
    try {
        indexChildIds(node, out);
    } catch (...) {
        Err::Set(-1, QStringLiteral("GetNodeChildIndexS"));
        WriteErrLog(kIndexModule, QStringLiteral("GetNodeChildIndexS"), QString(), QString());
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

void SelectTree(TreeView* tree, const QString& command) {
    if (!tree) return;
    indexGuard("SelectTree", [&] {
        const QString cmd = command.toLower();
        for (TreeNode* n : tree->Nodes()) {
            // Commands are compared without regard to case. "unsel" inverts each check, while
            // "unselall" clears them; an unknown command changes nothing.
            if (cmd == QLatin1String("selall")) tree->SetChecked(n, true);
            else if (cmd == QLatin1String("unselall")) tree->SetChecked(n, false);
            else if (cmd == QLatin1String("unsel")) tree->SetChecked(n, !tree->Checked(n));
        }
    });
}

bool GetNodeIndexByKey(const QString& key, TreeView* tree) { return tree && tree->NodeByKey(key); }

// ---- finding groups ----


TreeNode* FindNode(TreeView* tree, long groupId) {
    if (!tree) return nullptr;
    return Trap(kIndexModule, "FindNode", static_cast<TreeNode*>(nullptr), [&] {
        // Only group keys are looked up, so members added by LoadIndexChild are not found. A hit
        // also selects the node; a miss leaves the selection as it was.
        TreeNode* node = tree->NodeByKey(QString::number(groupId) + QLatin1Char('K'));
        if (node) tree->SetSelected(node);
        return node;
    });
}

void LoadParentNodes(clsDbAdo* db, TreeView* tree, long groupId, const QString& extra, long mode) {
    if (!tree) return;
    indexGuard("LoadParentNodes", [&] {
        const QStringList ids = GetParentIDList(db, groupId, tree->Tag()).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Runs from the end of the list, because a group is in the tree only after its parent's
        // level was read. With 5,2 group 2 is opened first and then its child 5, so the outermost
        // ancestor has to stand last.
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            TreeNode* node = FindNode(tree, ids.at(i).toLong());
            if (!node) continue; // outside the loaded part, or filtered out
            // Mode 1 opens the path with LoadIndexEx, other values with LoadIndex and the extra
            // condition. Pass the mode of the loader that filled the tree, or node tags will mix
            // two meanings.
            if (mode == 1) LoadIndexEx(tree, db, node, 0, false, QString());
            else LoadIndex(tree, db, node, 0, false, QString(), extra);
        }
    });
}

TreeNode* FindNodeByDB(clsDbAdo* db, TreeView* tree, long groupId, const QString& extra, long mode) {
    if (!tree) return nullptr;
    return Trap(kIndexModule, "FindNodeByDB", static_cast<TreeNode*>(nullptr), [&] {
        // Looks among the loaded nodes first and queries only on a miss. The second search still
        // gives null when the group doesn't exist or a condition filtered it out; the selection
        // may then rest on an ancestor.
        if (TreeNode* node = FindNode(tree, groupId)) return node;
        LoadParentNodes(db, tree, groupId, extra, mode);
        return FindNode(tree, groupId);
    });
}

// ---- IDs ----

long GetDftDeptID(const QString& table) {
    // 0 means no default: the setting is off, or the table has no row named as the user's
    // department.
    if (UseDftDept != 1) return 0;
    const RecordsetPtr rs = GetRsByName(UserDept, table);
    if (!rs || rs->Eof()) return 0;
    return static_cast<long>(Val(CStr(rs->Fields(QStringLiteral("ID")))));
}

// ---- group permissions ----

namespace {
// The user whose row is meant: the argument, else the selected user node's ID.
long indexPermUser(TreeNode* node, long userId) { return userId > 0 ? userId : GetNodeID(node); }

RecordsetPtr indexPermRow(long user, long kind) {
    // One row holds one user's permissions of one kind, with SoftID added to the kind to form
    // RoleID. Loading and saving share this query, so they address the same row. A missing row
    // comes back as an empty recordset, and only a failed query raises.
    const RecordsetPtr rs = gDbData ? gDbData->OpenRs(QStringLiteral("Select * From ") +
                                                      QStringLiteral("Sys_Permission") + QStringLiteral(" Where UserID=") +
                                                      QString::number(user) + QStringLiteral(" And RoleID=") +
                                                      QString::number(kind + SoftID))
                                    : nullptr;
    if (!rs) indexQueryFailed(gDbData.get());
    return rs;
}
} // namespace

void LoadUserGroupPerm(TreeView* userTree, TreeView* groupTree, long kind, long userId) {
    if (!userTree || !groupTree) return;
    indexGuard("LoadUserGroupPerm", [&] {
        TreeNode* node = userTree->SelectedItem();
        if (!node || node->childCount() > 0) return; // a folder of users
        const long user = indexPermUser(node, userId);
        // Cleared before the query, so a user without a stored row shows no checks instead of
        // those of the user shown before.
        for (TreeNode* n : groupTree->Nodes()) groupTree->SetChecked(n, false);
        const RecordsetPtr rs = indexPermRow(user, kind);
        if (rs->Eof()) return;
        const QString perm = CStr(rs->Fields(QStringLiteral("PermString")));
        // The bars on both sides make the match whole: |3|17| contains |17| but not |7|.
        for (TreeNode* n : groupTree->Nodes())
            groupTree->SetChecked(n, perm.contains(QLatin1Char('|') + QString::number(GetNodeID(n)) + QLatin1Char('|')));
    });
}

void SaveUserGroupPerm(TreeView* userTree, TreeView* groupTree, long kind, long userId) {
    if (!userTree || !groupTree) return;
    indexGuard("SaveUserGroupPerm", [&] {
        TreeNode* node = userTree->SelectedItem();
        // A user node must be selected even when userId is given, since the selection is tested
        // before the argument is used.
        if (!node) {
            MsgBox(QStringLiteral("请选定要保存的用户！"), vbExclamation);
            return;
        }
        if (node->childCount() > 0) {
            MsgBox(QStringLiteral("请选定要授权的用户"), vbExclamation);
            return;
        }
        const long user = indexPermUser(node, userId);
        QString list;
        for (TreeNode* n : groupTree->Nodes())
            if (groupTree->Checked(n)) list += QLatin1Char('|') + QString::number(GetNodeID(n));
        // Closes the last ID: groups 3 and 17 give |3|17 in the loop and |3|17| here. Without the
        // final bar, LoadUserGroupPerm would not find 17. With nothing checked a single bar is
        // stored.
        list += QLatin1Char('|');
        const RecordsetPtr rs = indexPermRow(user, kind);
        // The first save for this user and kind adds the row with its two key fields; later saves
        // only replace PermString.
        if (rs->Eof()) {
            rs->AddNew();
            rs->SetField(QStringLiteral("UserID"), QVariant::fromValue(user));
            rs->SetField(QStringLiteral("RoleID"), QVariant::fromValue(kind + SoftID));
        }
        rs->SetField(QStringLiteral("PermString"), list);
        // Raising leaves the procedure at once, so neither the success message nor the
        // InitUserRptPermEx call follows a failed write.
        if (!rs->Update()) Err::Raise(-1, rs->ErrText());
        rs->Close();
        MsgBox(QStringLiteral("已经成功保存！"), vbInformation);
        InitUserRptPermEx(kind, user);
    });
}
