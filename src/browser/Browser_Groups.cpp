// The browser's group maintenance: the group toolbar, the group commands and rows of the list dragged
// onto a group.
#include <QAction>
#include <QMimeData>

#include "app/AppGlobals.h"
#include "browser/Browser.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "trees/GroupDrag.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/vb.h"

// The three drag steps reach this window as callbacks bundled in one struct. The struct is moved
// into InstallGroupDrag, so each handler has to be set before that call.
void Browser::connectGroupControls() {
    GroupDragHandlers h;
    h.StartDrag = [this] { grdPage_StartDrag(); };
    h.DragOver = [this](const QMimeData* d, long& effect, const QPoint& pos) { treeGroup_OLEDragOver(d, effect, pos); };
    h.Drop = [this](const QMimeData* d, long& effect) { treeGroup_OLEDragDrop(d, effect); };
    InstallGroupDrag(this, grdPage, treeGroup, std::move(h));
    connect(treeNavigate, &TreeView::NodeClick, this, &Browser::treeNavigate_NodeClick);
    connect(treeNavigate, &TreeView::Expand, this, &Browser::treeNavigate_Expand);
}

// The button is matched by its object name in lower case, and the ids sent on are those that the
// group popup of BuildPopupItems gives the same four operations. A null button or an unknown name
// does nothing.
void Browser::tbrGroup_ButtonClick(QAction* button) {
    if (!button) return;
    const QString key = button->objectName().toLower();
    if (key == QLatin1String("groupadd")) GroupMaint(1035);
    else if (key == QLatin1String("groupaddchild")) GroupMaint(1036);
    else if (key == QLatin1String("groupedit")) GroupMaint(1038);
    else if (key == QLatin1String("groupdel")) GroupMaint(1037);
}

// The toolbar handler sends only 1035 to 1038; 1041 and 1042 are the ids of the move rows in the
// group popup. An unlisted id is ignored.
void Browser::GroupMaint(long id) {
    TrapVoid(WhoOf(this), "tbrGroup_ButtonClick", [&] {
        clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
        switch (id) {
        case 1035: IndexAdd(treeGroup, db, 0); break;
        case 1036: IndexAdd(treeGroup, db, 1); break;
        case 1037: IndexDelete(treeGroup, db, mstrTableName, true, false); break;
        case 1038: IndexReName(treeGroup, db, QString()); break;
        case 1041: IndexMoveUpDown(treeGroup, db, 0); break;
        case 1042: IndexMoveUpDown(treeGroup, db, 1); break;
        default: break;
        }
    });
}

void Browser::grdPage_StartDrag() { RunGridRowsDrag(grdPage); }

void Browser::treeGroup_OLEDragOver(const QMimeData* data, long& effect, const QPoint& pos) {
    // Clearing the highlight matters as much as the zero effect, because the drop handler takes
    // its target from the highlight.
    if (!IsGridRowsDrag(data)) {
        effect = 0;
        treeGroup->SetDropHighlight(nullptr);
        return;
    }
    IndexDragOver(treeGroup, float(pos.x()), float(pos.y()), effect);
}

void Browser::treeGroup_OLEDragDrop(const QMimeData* data, long& effect) {
    effect = 0;
    TreeNode* target = treeGroup->DropHighlight();
    GridView* source = CurGridPage();
    const long msgId = mlngMsgID == 0 ? 1133 : mlngMsgID;
    if (target && IsGridRowsDrag(data) && source && !CheckOperPerm(msgId, 3)) {
        try {
            const long targetId = GetNodeKeyID(TreeView::Key(target));
            const QString perm = GetUserGroupPerm(GetGroupPermMsgID(mstrTableGroup), 0);
            // An empty permission string or "all" admits each group. Otherwise the id must equal a
            // whole entry: with "3,12", group 12 passes and group 1 does not.
            const bool allowed = perm.isEmpty() || perm == QLatin1String("all") ||
                                 perm.split(QLatin1Char(',')).contains(QString::number(targetId));
            const QString field = mstrGroupField.isEmpty() ? QStringLiteral("GroupID") : mstrGroupField;
            clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
            GridModel* g = source->grid();
            QList<int> rows = g->SelectedRowsInOrder();
            // With nothing selected, the current row is taken if it is a data row: with 1 fixed
            // row and 5 rows in all, rows 1 to 4 qualify.
            if (rows.isEmpty() && g->Row() >= g->FixedRows() && g->Row() < g->Rows()) rows << g->Row();
            const int idCol = g->ColIndex(QStringLiteral("ID"));
            // Table and column names are joined into the SQL text, so both must pass IsPlainIdent
            // first. Target 7 and a row whose ID is 42 give "Update <table> Set GroupID = 7 Where
            // ID = 42" when no other group field is set.
            if (allowed && db && idCol >= 0 && IsPlainIdent(mstrTableName) && IsPlainIdent(field))
                for (int r : std::as_const(rows))
                    db->ExecSQL(QStringLiteral("Update ") + mstrTableName + QStringLiteral(" Set ") + field +
                                QStringLiteral(" = ") + QString::number(targetId) + QStringLiteral(" Where ID = ") +
                                QString::number(CLng(Val(g->TextMatrix(r, idCol)))));
            treeGroup->SetSelected(target);
        } catch (...) {
            Err::Clear();
        }
    }
    // This also runs after a refused drop or a cleared exception, with whatever node is then
    // selected.
    treeGroup_NodeClick(treeGroup->SelectedItem());
    treeGroup->SetDropHighlight(nullptr);
}
