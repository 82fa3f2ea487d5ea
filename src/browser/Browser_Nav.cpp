// The browser's navigation tree: category lists whose entries narrow the list, the choice of lists,
// and the audit-state display that follows a navigation click.
#include <QAction>
#include <QRegularExpression>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "browser/Browser.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "browser/dlgTypeSet.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// A navigation index is a comma list of whole numbers.
bool navIndexValid(const QString& index) {
    // The index is pasted into an In (...) list, so only text such as "3,-12" passes; an empty
    // string, a trailing comma or a space after a comma fails the match.
    static const QRegularExpression re(QStringLiteral("^-?\\d+(,-?\\d+)*$"));
    return re.match(index).hasMatch();
}

// The entries' statement of a list by its tblName; empty when the table is not one of the account set.
QString navEntrySql(clsDbAdo* db, const QString& tblName) {
    // The permission text can be joined with "and" because this tblName already carries a Where;
    // an empty permission text adds nothing.
    if (tblName == QLatin1String("HTB Where SBIOType<>1")) {
        const QString perm = GetGroupPermSql(QStringLiteral("HTB"), QStringLiteral("GroupID"), 82);
        return QStringLiteral("Select * from ") + tblName + (perm.isEmpty() ? QString() : QStringLiteral(" and ") + perm);
    }
    if (tblName == QLatin1String("Equip_TypeX"))
        return QStringLiteral("Select * from Equip_TypeX Where Data<>1 order by OrderNo");
    // The text may carry its own condition; its first word must name a table or view that exists.
    const QString first = tblName.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    // Where 1=0 fetches no rows, so the query only tests that the name can be opened. For "Dept
    // Where Kind=2" the test runs on Dept alone, while the statement returned below keeps the
    // whole text with its condition.
    if (!IsPlainIdent(first) || !db->OpenRs(QStringLiteral("Select * From ") + first + QStringLiteral(" Where 1=0"))) {
        Err::Clear();
        return QString();
    }
    return QStringLiteral("Select * from ") + tblName;
}

} // namespace

// Builds one root node per Pub_TypeList row named in mstrNavIndex and hangs that list's entries
// below it. The tree is cleared only after the lists have been read, so a failed query leaves the
// old nodes standing.
void Browser::LoadNavigate() {
    TrapVoid(WhoOf(this), "LoadNavigate", [&] {
        if (mstrNavIndex.isEmpty() || !navIndexValid(mstrNavIndex)) return;
        clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
        if (!db) return;
        const RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From Pub_TypeList Where ID In (") + mstrNavIndex +
                                           QStringLiteral(")  Order By ParentID, OrderNo"));
        if (!rs) return;
        treeNavigate->SetTreeIcons(true);
        treeNavigate->ClearNodes();
        for (; !rs->Eof(); rs->MoveNext()) {
            // ID 12 becomes the key "12K". The ending matters: treeNavigate_NodeClick filters only
            // on keys ending in C, so a click on a list itself sets no category filter.
            const QString key = QString::number(CLng(Val(CStr(rs->Fields(QStringLiteral("ID")))))) + QLatin1Char('K');
            if (treeNavigate->NodeByKey(key)) continue;
            TreeNode* node = treeNavigate->Add(nullptr, key, CStr(rs->Fields(QStringLiteral("Name"))), 1);
            // The tag carries the list's Code to treeNavigate_NodeClick, which reads it from the
            // clicked entry's parent as the column to filter on.
            TreeView::SetNodeTag(node, CStr(rs->Fields(QStringLiteral("Code"))));
            const QString tblName = CStr(rs->Fields(QStringLiteral("tblName"))).trimmed();
            // A list without a tblName takes its entries from Pub_TypeDetail. One whose table
            // can't be opened gets an empty statement and stays in the tree without entries.
            if (tblName.isEmpty()) {
                LoadIndexChild(treeNavigate, db, QStringLiteral("Pub_TypeDetail"), QStringLiteral("ObjID"), node, false,
                               QStringLiteral("Name"));
            } else if (const QString sql = navEntrySql(db, tblName); !sql.isEmpty()) {
                LoadIndexChild(treeNavigate, db, sql, QString(), node, false, QStringLiteral("Name"));
            }
        }
        for (TreeNode* n : treeNavigate->Nodes()) treeNavigate->SetExpanded(n, true);
    });
}

// Lets the user choose the lists in a modal dialog, stores the choice and rebuilds the tree. A
// nonzero answer from CheckAdminPerm means refused.
void Browser::SaveNavIndex() {
    // The tree's entries are the list's layout for every user.
    if (CheckAdminPerm()) return;
    TrapVoid(WhoOf(this), "LoadNavigate", [&] {
        dlgTypeSet dlg(MainWindow());
        dlg.setModal(true);
        dlg.Init(QStringLiteral("1K"), gDbData.get(), QStringLiteral("Pub_TypeDetail"), true);
        dlg.SetParm(true, mstrNavIndex);
        RunModal()(&dlg);
        if (dlg.ModalResult != 1) return;
        const QString list = dlg.mstrNavIndex;
        // An empty choice is accepted and stored; a malformed one is dropped before the member or
        // the database changes.
        if (!list.isEmpty() && !navIndexValid(list)) return;
        mstrNavIndex = list;
        // Without a system database the choice still applies to this browser but is not stored.
        if (clsDbAdo* sys = gDbSys.get()) {
            if (SysVerNo > 1)
                sys->ExecSQLParams(QStringLiteral("Update DBTblList Set StrNavIndex=?  Where GridType=?"),
                                   {list, qlonglong(mlngGridType)});
            else
                sys->ExecSQLParams(QStringLiteral("Update SoftParm Set StrNavIndex=?  Where SoftID=?"),
                                   {list, qlonglong(mlngSoftID)});
            // This update comes on top of the one above, so a browser over OrderList keeps the
            // index with its order type too.
            if (mstrSourceTable.compare(QLatin1String("OrderList"), Qt::CaseInsensitive) == 0)
                sys->ExecSQLParams(QStringLiteral("Update OrderList Set StrNavIndex=?  Where OrderType=?"),
                                   {list, qlonglong(mlngOrderType)});
        }
        LoadNavigate();
    });
}

// Turns the clicked node into a condition, adjusts the audit display, then loads the list. Each of
// the first two steps traps its own failure so that LoadData still runs.
void Browser::treeNavigate_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    QString condition;
    try {
        const QString key = TreeView::Key(node);
        if (key.endsWith(QLatin1Char('C'))) {
            QString field = CStr(TreeView::NodeTag(node->parent()));
            // The same list serves tables that name this column differently: for rs_employee, a
            // list coded "Department" filters on NewDepartMent.
            if (field.compare(QLatin1String("department"), Qt::CaseInsensitive) == 0) {
                const QString table = mstrTableName.toLower();
                if (table == QLatin1String("equipment")) field = QStringLiteral("UseDepartMent");
                else if (table == QLatin1String("rs_employee")) field = QStringLiteral("NewDepartMent");
            }
            // The list's code names the column; one that is no plain name matches nothing.
            condition = IsPlainIdent(field) ? field + QStringLiteral(" =") + SqlQuote(node->text(0)) : QStringLiteral("1=0");
        } else {
            // A condition that is always true, rather than an empty one, lets the "And" below be
            // appended in both cases.
            condition = QStringLiteral("1=1");
        }
        if (mlngSqlUnion == 1 && !mstrNodeIndexs.isEmpty())
            condition += QStringLiteral("  And ") + mstrParentKey + QStringLiteral(" In (") + mstrNodeIndexs + QLatin1Char(')');
    } catch (...) {
        Err::Clear();
    }
    // Must be set before UpdateUI, which decides by this text.
    mstrNavNode = node->text(0);
    try {
        UpdateUI();
    } catch (...) {
        Err::Clear();
    }
    LoadData(condition, 0);
}

void Browser::treeNavigate_Expand(QTreeWidgetItem* node) {
    if (!node) return;
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    // Entries are read here only while the first child still has the placeholder key, so a node
    // already filled is not read again by this call.
    if (node->childCount() > 0 && TreeView::Key(node->child(0)) == GetDummyNodeKey(TreeView::Key(node)))
        LoadIndexChild(treeNavigate, db, QStringLiteral("Pub_TypeDetail"), QStringLiteral("ObjID"), node, false,
                       QStringLiteral("Name"));
    LoadIndexEx(treeNavigate, db, node, 0, false, QString());
}

// Applies only where mlngNeedAuth is 1. The decision rests on the node's caption, so renaming
// those entries in the data changes what is shown.
void Browser::UpdateUI() {
    if (mlngNeedAuth != 1) return;
    QAction* submit = Button(tbrTop[0], QStringLiteral("BatchSubmit"));
    // Any node other than the first one tested below keeps this value; one matching neither test
    // also leaves the submit button as the previous click set it.
    bool hide = true;
    if (mstrNavNode == QStringLiteral("未提交/未通过")) {
        if (submit) submit->setVisible(true);
        hide = false;
    } else if (mstrNavNode == QStringLiteral("等待办理") || mstrNavNode == QStringLiteral("办理审结")) {
        if (submit) submit->setVisible(false);
    }
    GridShowAuthSubmit(grdPage->grid(), hide);
}
