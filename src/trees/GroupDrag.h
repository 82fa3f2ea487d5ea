#pragma once
// Rows of a list window's grid dragged onto its group tree: a left press on a data row arms the drag, a
// move past the start distance starts it, and the tree's drag events go to the window's handlers.
#include <functional>

class GridView;
class QMimeData;
class QObject;
class QPoint;
class TreeView;

struct GroupDragHandlers {
    std::function<void()> StartDrag;
    std::function<void(const QMimeData* data, long& effect, const QPoint& pos)> DragOver;
    std::function<void(const QMimeData* data, long& effect)> Drop;
};

// Watches list and tree for owner (the filter lives as long as owner).
void InstallGroupDrag(QObject* owner, GridView* list, TreeView* tree, GroupDragHandlers handlers);
// The drag of the grid's rows, run to its end; the grid is the drag's source meanwhile (CurGridPage).
void RunGridRowsDrag(GridView* grid);
// True for a drag of this program's list rows that is still running.
bool IsGridRowsDrag(const QMimeData* data);
