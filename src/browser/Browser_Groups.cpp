// The browser's group maintenance: the group toolbar, the group commands and rows of the list dragged
// onto a group.
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "app/Globals.h"
#include "browser/Browser.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Starts a drag of rows from the list and takes drags over the group tree.
class BrowserGroupDrag : public QObject {
public:
    BrowserGroupDrag(Browser* browser) : QObject(browser), b_(browser) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == b_->grdPage->viewport()) return grid(event);
        if (watched == b_->treeGroup->viewport()) return tree(event);
        return false;
    }

private:
    bool grid(QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            int r = -1, c = -1;
            b_->grdPage->HitTest(e->pos(), &r, &c);
            armed_ = e->button() == Qt::LeftButton && r >= b_->grdPage->grid()->FixedRows();
            start_ = e->pos();
        } else if (event->type() == QEvent::MouseMove && armed_) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!(e->buttons() & Qt::LeftButton)) {
                armed_ = false;
            } else if ((e->pos() - start_).manhattanLength() >= QApplication::startDragDistance()) {
                armed_ = false;
                b_->grdPage_StartDrag();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            armed_ = false;
        }
        return false;
    }

    bool tree(QEvent* event) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            long effect = 0;
            b_->treeGroup_OLEDragOver(e->mimeData(), effect, e->position().toPoint());
            if (effect == 2) e->acceptProposedAction();
            else e->ignore();
            return true;
        }
        case QEvent::DragLeave:
            b_->treeGroup->SetDropHighlight(nullptr);
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            long effect = 0;
            b_->treeGroup_OLEDragDrop(e->mimeData(), effect);
            e->setDropAction(Qt::IgnoreAction);
            e->accept();
            return true;
        }
        default:
            return false;
        }
    }

    Browser* b_;
    bool armed_ = false;
    QPoint start_;
};

} // namespace

void Browser::connectGroupControls() {
    auto* drag = new BrowserGroupDrag(this);
    grdPage->viewport()->installEventFilter(drag);
    treeGroup->setAcceptDrops(true);
    treeGroup->viewport()->setAcceptDrops(true);
    treeGroup->viewport()->installEventFilter(drag);
    connect(treeNavigate, &TreeView::NodeClick, this, &Browser::treeNavigate_NodeClick);
    connect(treeNavigate, &TreeView::Expand, this, &Browser::treeNavigate_Expand);
}

void Browser::tbrGroup_ButtonClick(QAction* button) {
    if (!button) return;
    const QString key = button->objectName().toLower();
    if (key == QLatin1String("groupadd")) GroupMaint(1035);
    else if (key == QLatin1String("groupaddchild")) GroupMaint(1036);
    else if (key == QLatin1String("groupedit")) GroupMaint(1038);
    else if (key == QLatin1String("groupdel")) GroupMaint(1037);
}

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

void Browser::grdPage_StartDrag() {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(GridRowsMime), QByteArray::number(qulonglong(quintptr(grdPage))));
    SetCurGridPage(grdPage);
    auto* drag = new QDrag(grdPage);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    // A later drop, from here or from outside, finds no source left over.
    SetCurGridPage(nullptr);
}

// A drag of this program's list rows, still running.
static bool browserOwnRowDrag(const QMimeData* data) {
    return data && data->hasFormat(QString::fromLatin1(GridRowsMime)) && CurGridPage();
}

void Browser::treeGroup_OLEDragOver(const QMimeData* data, long& effect, const QPoint& pos) {
    if (!browserOwnRowDrag(data)) {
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
    if (target && browserOwnRowDrag(data) && source && !CheckOperPerm(msgId, 3)) {
        try {
            const long targetId = GetNodeKeyID(TreeView::Key(target));
            const QString perm = GetUserGroupPerm(GetGroupPermMsgID(mstrTableGroup), 0);
            const bool allowed = perm.isEmpty() || perm == QLatin1String("all") ||
                                 perm.split(QLatin1Char(',')).contains(QString::number(targetId));
            const QString field = mstrGroupField.isEmpty() ? QStringLiteral("GroupID") : mstrGroupField;
            clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
            GridModel* g = source->grid();
            QList<int> rows = g->SelectedRowsInOrder();
            if (rows.isEmpty() && g->Row() >= g->FixedRows() && g->Row() < g->Rows()) rows << g->Row();
            const int idCol = g->ColIndex(QStringLiteral("ID"));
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
    treeGroup_NodeClick(treeGroup->SelectedItem());
    treeGroup->SetDropHighlight(nullptr);
}
