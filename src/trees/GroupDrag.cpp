/*
 * Lets grid rows be dragged onto a tree by filtering the events of both viewports and leaving the
 * decisions to the caller's handlers. On the list a press arms the drag and a long enough move
 * starts it; on the tree the drag and drop events go to DragOver and Drop. RunGridRowsDrag keeps
 * the source grid in CurGridPage while its drag runs, and IsGridRowsDrag relies on that.
 */
#include "trees/GroupDrag.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "trees/mdlIndex.h"

namespace {

class GroupDragFilter : public QObject {
public:
    GroupDragFilter(QObject* owner, GridView* list, TreeView* tree, GroupDragHandlers h)
        : QObject(owner), list_(list), tree_(tree), h_(std::move(h)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_->viewport()) return onList(event);
        if (watched == tree_->viewport()) return onTree(event);
        return false;
    }

private:
    bool onList(QEvent* event) {
        // The replayed press passes through this filter too. Without the flag it would be deferred
        // again, as its row is still chosen, and would not reach the grid.
        if (replaying_) return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            int r = -1, c = -1;
            list_->HitTest(e->pos(), &r, &c);
            armed_ = e->button() == Qt::LeftButton && r >= list_->grid()->FixedRows();
            start_ = e->pos();
            // Pressing one of several chosen rows may start dragging them all: the click that would
            // choose that row alone waits for the release.
            const GridModel* g = list_->grid();
            // With rows 3 to 5 chosen, a plain press on 4 is held back, while one on 7 goes
            // straight to the grid.
            deferred_ = armed_ && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) &&
                        g->SelectedRowList().size() > 1 && g->IsSelected(r);
            if (deferred_) return true;
        } else if (event->type() == QEvent::MouseMove && armed_) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!(e->buttons() & Qt::LeftButton)) {
                armed_ = false;
            } else if ((e->pos() - start_).manhattanLength() >= QApplication::startDragDistance()) {
                // Both flags are cleared before the handler runs, because a drag inside it may
                // consume the release. A leftover deferred_ would make a later release replay this
                // press.
                armed_ = false;
                deferred_ = false;
                if (h_.StartDrag) h_.StartDrag();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            armed_ = false;
            if (deferred_) {
                deferred_ = false;
                // No drag came of it, so the grid gets the held press at its original point, and
                // the false returned below lets the real release follow.
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(start_), list_->viewport()->mapToGlobal(QPointF(start_)),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                replaying_ = true;
                QCoreApplication::sendEvent(list_->viewport(), &press);
                replaying_ = false;
            }
        }
        return false;
    }
    bool onTree(QEvent* event) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            // Stays 0 without a handler, which refuses the drag.
            long effect = 0;
            if (h_.DragOver) h_.DragOver(e->mimeData(), effect, e->position().toPoint());
            if (effect == 2) e->acceptProposedAction();
            else e->ignore();
            return true;
        }
        case QEvent::DragLeave:
            tree_->SetDropHighlight(nullptr);
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            long effect = 0;
            if (h_.Drop) h_.Drop(e->mimeData(), effect);
            // The handler has done the work. IgnoreAction reports no move to the source, so a
            // source that deletes what was moved keeps its data.
            e->setDropAction(Qt::IgnoreAction);
            e->accept();
            return true;
        }
        default:
            return false;
        }
    }
    GridView* list_;
    TreeView* tree_;
    GroupDragHandlers h_;
    bool armed_ = false;
    bool deferred_ = false;
    bool replaying_ = false;
    QPoint start_;
};

} // namespace

// The filter is a child of owner and keeps bare pointers to both views, which must stay valid
// while it receives events.
void InstallGroupDrag(QObject* owner, GridView* list, TreeView* tree, GroupDragHandlers handlers) {
    auto* filter = new GroupDragFilter(owner, list, tree, std::move(handlers));
    list->viewport()->installEventFilter(filter);
    tree->setAcceptDrops(true);
    tree->viewport()->setAcceptDrops(true);
    tree->viewport()->installEventFilter(filter);
}

void RunGridRowsDrag(GridView* grid) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(GridRowsMime), QByteArray::number(qulonglong(quintptr(grid))));
    SetCurGridPage(grid);
    auto* drag = new QDrag(grid);
    drag->setMimeData(data);
    // exec returns when the drag has ended, so the tree handles this drag while CurGridPage is
    // still set.
    drag->exec(Qt::MoveAction);
    // A later drop, from here or from outside, finds no source left over.
    SetCurGridPage(nullptr);
}

bool IsGridRowsDrag(const QMimeData* data) {
    // The format alone is not enough: a drag from another process can carry it while CurGridPage
    // is null in this one.
    return data && data->hasFormat(QString::fromLatin1(GridRowsMime)) && CurGridPage();
}
