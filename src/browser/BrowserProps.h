#pragma once
// The statements of the browser's property pages, apart from the window so that tests reach them.
#include <QString>

class GridModel;
class clsProp;

// A grid tab's rows for record objId: the vouchers of its OrderType (by the master record's code and name)
// or its own child rows, in the order of its layout. mainGridType restricts approval steps to the list.
QString PropGridSql(const clsProp& prop, long objId, const QString& code, const QString& name, long mainGridType);
// The rows of the tab grid's row `row` for the second grid: a voucher's lines or the child rows; empty
// when the tab has no second grid.
QString PropChildSql(const clsProp& prop, const GridModel* grid, int row);
// A file page's rows for record objId; the file-list mode (2) reads two columns more.
QString PropPicSql(const clsProp& prop, long objId, long imgBrowMode, long fileGridType);
// A batch import into the list or one of its tabs asks the list's 执行 right (msgId): true when refused,
// after the message naming the window (caption).
bool ImportRightRefused(long msgId, const QString& caption);
