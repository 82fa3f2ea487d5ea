// The grid layer's row services: outline trees loaded level by level, rows moved by hand with their
// order kept in OrderNo, rows added to and deleted from tables, selection and column sums.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "grid/mdlGridEx.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "platform/ui/grid/RowNumberWidth.h"
#include "services/RowDependants.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kRowsModule = QStringLiteral("mdlGridEx.");

// A step whose failure is passed over.
template <class F>
void rowsStep(F&& f) {
    try {
        f();
    } catch (...) {
    }
    // Cleared after success and failure alike, so that code reading Err later does not meet an
    // error that was meant to be passed over.
    Err::Clear();
}

// The main window's progress display, turned off on every way out.
class RowsProgress {
public:
    explicit RowsProgress(const QString& caption) {
        SetProgressOn(caption);
        on_ = true;
    }
    ~RowsProgress() { Stop(); }
    void Value(long percent) {
        // The percentage is clamped because callers may overshoot 100. The display is touched only
        // when the whole number changes, so a steadily rising run over 1000 rows makes at most 101
        // updates.
        const int p = int(std::clamp(percent, 0L, 100L));
        if (on_ && p != last_) SetProgressValue(p);
        last_ = p;
    }
    void Stop() {
        // The flag makes a second call harmless: after an explicit Stop the destructor does
        // nothing.
        if (on_) SetProgressOff();
        on_ = false;
    }

private:
    bool on_ = false;
    int last_ = -1;
};

// Grid columns from the first non-fixed one to the last whose key names a field of the recordset.
struct RowsFieldCol {
    int col;
    int field;
};
std::vector<RowsFieldCol> rowsFieldCols(const GridModel* g, const Recordset* rs) {
    std::vector<RowsFieldCol> m;
    // Starting at 1 at the least keeps column 0, where the loaders write the row number, out of
    // the match even in a grid without fixed columns.
    for (int c = std::max(1, g->FixedCols()); c < g->Cols(); ++c) {
        const QString key = g->ColKey(c);
        if (key.isEmpty()) continue;
        const int f = rs->FieldIndex(key);
        if (f >= 0) m.push_back({c, f});
    }
    return m;
}

void rowsFill(GridModel* g, int row, Recordset* rs, const std::vector<RowsFieldCol>& m) {
    for (const RowsFieldCol& x : m) g->SetTextMatrix(row, x.col, CStr(rs->Fields(x.field)));
}

// The row's record ID as the loaders store it.
QVariant rowsId(Recordset* rs) { return QVariant(qlonglong(CLng(rs->Fields(QStringLiteral("ID"))))); }

[[noreturn]] void rowsRaiseDb(clsDbAdo* db) { Err::Raise(-2147467259, db ? db->ErrText() : QStringLiteral("no database")); }

// A text read as the original's Boolean conversion does: "True", "False" or a number; anything else
// raises the type-mismatch error.
bool rowsBool(const QString& text) { return CBool(QVariant(text)); }

// Lets the message loop run while painting is switched off; painting comes back on every way out.
class RowsRedrawOff {
public:
    explicit RowsRedrawOff(GridModel* g) : g_(g), was_(g->Redraw()) { g_->SetRedraw(false); }
    // The earlier state is restored, not simply true, so that painting stays off when a caller had
    // already switched it off.
    ~RowsRedrawOff() { g_->SetRedraw(was_); }

private:
    GridModel* g_;
    bool was_;
};

class RowsWaitCursor {
public:
    RowsWaitCursor() {
        // Without a GUI application no cursor is pushed, and the flag then keeps the destructor
        // from popping one that belongs to other code.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            on_ = true;
        }
    }
    ~RowsWaitCursor() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool on_ = false;
};

using RowsTrans = DbTransaction;

// One statement text for every row, so that the connection compiles it once.
bool rowsSetOrderNo(clsDbAdo* db, const QString& table, long orderNo, long id) {
    // A failure comes back as false and raises nothing. RefreshOrderNo relies on this to go on
    // renumbering the grid after the table has refused.
    return db->ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set OrderNo=? where id=?"),
                             {QVariant(qlonglong(orderNo)), QVariant(qlonglong(id))});
}

// A grid's model from its view, the view's drawing area or the model itself.
GridModel* rowsGridOf(QObject* ctrl) {
    if (auto* v = qobject_cast<GridView*>(ctrl)) return v->grid();
    if (auto* w = qobject_cast<QWidget*>(ctrl))
        if (auto* v = qobject_cast<GridView*>(w->parentWidget()); v && v->viewport() == w) return v->grid();
    return qobject_cast<GridModel*>(ctrl);
}

// The rows of a row's siblings: the first one, and the row after the last one's descendants. Plain rows
// (not outline nodes) are siblings only of the plain rows next to them: a plain row after a node belongs to
// that node, so a plain row moved past a node, or a node moved above plain rows, would change parents.
int rowsFirstSibling(const GridModel* g, int row) {
    // A plain row walks up to the first plain row of its unbroken run. With a node in row 1 and
    // plain rows 2 to 4, row 4 gives 2.
    if (!g->IsSubtotal(row)) {
        int s = row;
        while (s - 1 >= g->FixedRows() && !g->IsSubtotal(s - 1)) --s;
        return s;
    }
    const int parent = g->ParentRow(row);
    // For a node the search starts right under its parent, or at the first data row, and steps
    // over plain rows that stand before the first child node. It ends at the row itself at the
    // latest.
    int s = parent >= 0 ? parent + 1 : g->FixedRows();
    while (s < row && !g->IsSubtotal(s)) ++s;
    return s;
}
int rowsSiblingsEnd(const GridModel* g, int row) {
    if (!g->IsSubtotal(row)) {
        int end = row + 1;
        while (end < g->Rows() && !g->IsSubtotal(end)) ++end;
        return end;
    }
    const int parent = g->ParentRow(row);
    // Under a parent the end is known at once: the row after the parent's last descendant.
    if (parent >= 0) return g->LastDescendant(parent) + 1;
    // Top-level nodes have no parent to ask, so the code hops from node to node while the level
    // stays the same. With nodes at rows 1 (down to 3) and 4 (down to 6) the end goes from 4 to 7.
    const int level = g->RowOutlineLevel(row);
    int end = g->LastDescendant(row) + 1;
    while (end < g->Rows() && g->IsSubtotal(end) && g->RowOutlineLevel(end) == level) end = g->LastDescendant(end) + 1;
    return end;
}

QString rowsJoinCells(const GridModel* g, int row, int from, int to, const QString& sep, bool skipHidden) {
    QStringList parts;
    for (int c = from; c <= to; ++c)
        if (!skipHidden || !g->ColHidden(c)) parts << g->TextMatrix(row, c);
    return parts.join(sep);
}

// The row as a user reads it: the shown cells that hold text, each after its column's caption.
QString rowsCaptionedCells(const GridModel* g, int row) {
    QStringList parts;
    for (int c = g->FixedCols(); c < g->Cols(); ++c) {
        const QString text = g->TextMatrix(row, c).trimmed();
        if (g->ColHidden(c) || g->ColWidth(c) == 0 || text.isEmpty()) continue;
        // The caption is taken from the last fixed row, the one right above the data. Without
        // fixed rows or with a blank caption the cell's text stands alone.
        const QString caption = g->FixedRows() > 0 ? g->TextMatrix(g->FixedRows() - 1, c).trimmed() : QString();
        parts << (caption.isEmpty() ? text : caption + QStringLiteral("：") + text);
    }
    return parts.join(QStringLiteral("，"));
}

} // namespace

// ---- outline grids ----

long GridAddNode(GridModel* grid, int relation, long nodeRow) {
    // Returns the index of the new row, or 0 when none could be added. Errors in the single steps
    // are passed over, so callers have to look at the result.
    if (!grid) return 0;
    const int fixed = grid->FixedRows();
    rowsStep([&] {
        // Setting the row can fail in an empty grid. The step is passed over then, and the grid is
        // handled below as one without a current data row.
        if (grid->Row() < 0) grid->SetRow(fixed);
    });
    const int cur = grid->Row();
    // A grid without a current row (emptied) counts as standing on its header: the first row gets 1.
    if (nodeRow == 0) nodeRow = std::max(cur, 0);
    int height = 0;
    rowsStep([&] {
        // The new row takes the current row's height. Row 0 is left out as a model, and a height
        // of 0 means that nothing is copied.
        if (cur != 0) height = grid->RowHeight(cur);
    });
    long result = 0;
    // Only when the current row is a data row can a node be added relative to nodeRow. Otherwise
    // the new row goes in as the first data row and becomes a top-level node itself.
    if (grid->HasDataRows() && cur >= fixed) {
        rowsStep([&] { result = grid->AddNode(int(nodeRow), relation); });
    } else {
        rowsStep([&] {
            result = grid->AddItem(QString(), fixed);
            grid->SetIsSubtotal(int(result), true);
            grid->SetRowOutlineLevel(int(result), 0);
        });
    }
    if (height != 0) rowsStep([&] { grid->SetRowHeight(int(result), height); });
    return result;
}

void LoadGridIndex(GridModel* grid, clsDbAdo* db, const QString& tableName, int node) {
    RowsProgress progress(QStringLiteral("开始加载数据"));
    // Loads one level at a time: the top level for a negative node, otherwise the children of that
    // node. Each loaded row gets a thin placeholder child, which the next call for that row
    // recognises by its row data and replaces with the real records.
    TrapVoid(kRowsModule, "LoadGridIndex", [&] {
        if (!grid || !db) Err::Raise(91, QStringLiteral("Object variable not set"));
        grid->SetOutlineBar(gobComplete);
        grid->SetOutlineCol(1);
        QString sql;
        // For the top level the current row is set to the last fixed row, which sends GridAddNode
        // into its branch for a grid without a current data row.
        int level = 0, insertAt = grid->FixedRows() - 1;
        if (node < 0) {
            sql = QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where ParentID= 0 ");
        } else {
            const int first = grid->FirstChild(node);
            if (first >= 0) {
                // -1 and -2 mark the placeholder rows made at the end of the loop. Any other value
                // is the ID of a loaded record, so the children are already there and must not be
                // added twice.
                const long mark = CLng(Val(grid->RowData(first)));
                if (mark != -1 && mark != -2) return; // this level is loaded already
                grid->RemoveItem(first);
            }
            level = grid->RowOutlineLevel(node) + 1;
            insertAt = node;
            sql = QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where ParentID=") +
                  QString::number(CLng(Val(grid->RowData(node))));
        }
        RecordsetPtr rs = db->OpenRs(sql);
        if (!rs) rowsRaiseDb(db);
        if (rs->RecordCount() < 1) return;
        const auto cols = rowsFieldCols(grid, rs.get());
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            // The insertion point moves down as rows go in above it only at the top level, where it is a fixed row.
            grid->SetRow(insertAt);
            const int row = int(GridAddNode(grid, gnodeLastChild, 0));
            grid->SetRowOutlineLevel(row, level);
            grid->SetTextMatrix(row, 0, QString::number(row));
            rowsFill(grid, row, rs.get(), cols);
            const QVariant id = rowsId(rs.get());
            // The record ID in the row data is the key of the outline: opening this row later uses
            // it as the ParentID to query, and RefreshOrderNo finds the record by it.
            grid->SetRowData(row, id);
            grid->SetIsSubtotal(row, true);
            grid->SetIsCollapsed(row, true);
            // The new row must be current here, because GridAddNode with a nodeRow of 0 hangs the
            // placeholder on the current row.
            grid->SetRow(row);
            RecordsetPtr ahead = db->OpenRs(QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where ParentID =") +
                                            QString::number(id.toLongLong()) + QStringLiteral(" Order By OrderNo "));
            if (ahead) {
                const int ph = int(GridAddNode(grid, gnodeFirstChild, 0));
                if (ph > 0) {
                    // The placeholder is kept almost invisible, yet it gives the node a child. Its
                    // row data tells whether the look-ahead query found records (-2) or none (-1).
                    grid->SetRowHeight(ph, 2);
                    grid->SetRowData(ph, ahead->RecordCount() > 0 ? -2 : -1);
                }
            }
        }
    });
}

// Loads the children of one node. It has no look-ahead of its own: the new rows get no
// placeholder.
void LoadGridChild(GridModel* grid, clsDbAdo* db, const QString& tableName, int node, const QString& parentField,
                   const QString& extraWhere) {
    RowsProgress progress(QStringLiteral("开始加载数据"));
    if (node < 0) return;
    TrapVoid(kRowsModule, "LoadGridChild", [&] {
        if (!grid || !db) Err::Raise(91, QStringLiteral("Object variable not set"));
        const int first = grid->FirstChild(node);
        if (first >= 0) {
            // Only a first child marked -1 is taken for a placeholder here. Any other first child
            // ends the call without a query.
            if (CLng(Val(grid->RowData(first))) != -1) return;
            grid->RemoveItem(first);
        }
        const int level = grid->RowOutlineLevel(node) + 1;
        QString sql = QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where ") + parentField +
                      QStringLiteral("=") + QString::number(CLng(Val(grid->RowData(node))));
        // The extra condition is joined with And and gets no brackets here, so a condition that
        // contains Or has to bring its own.
        if (!extraWhere.isEmpty()) sql += QStringLiteral(" And ") + extraWhere;
        sql += QStringLiteral(" Order By OrderNo");
        RecordsetPtr rs = db->OpenRs(sql);
        if (!rs) rowsRaiseDb(db);
        if (rs->RecordCount() < 1) return;
        const auto cols = rowsFieldCols(grid, rs.get());
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            // The current row goes back to the parent for each record, since GridAddNode works
            // from it. Adding as last child then keeps the records in OrderNo order.
            grid->SetRow(node);
            const int row = int(GridAddNode(grid, gnodeLastChild, 0));
            grid->SetRowOutlineLevel(row, level);
            grid->SetTextMatrix(row, 0, QString::number(row));
            rowsFill(grid, row, rs.get(), cols);
            grid->SetRowData(row, rowsId(rs.get()));
            // The row is made an outline node even though it has no children yet, so that it can
            // be given some later.
            grid->SetIsSubtotal(row, true);
        }
    });
}

void LoadGridIndexEx(GridModel* grid, clsDbAdo* db, const QString& topSql, const QString& childSql,
                     const QString& parentField, const QString& keyField, bool quoteKey) {
    RowsProgress progress(QStringLiteral("开始加载数据"));
    TrapVoid(kRowsModule, "LoadGridIndexEx", [&] {
        if (!grid || !db) Err::Raise(91, QStringLiteral("Object variable not set"));
        const QString child = childSql.toLower();
        grid->SetOutlineBar(gobComplete);
        grid->SetOutlineCol(1);
        RecordsetPtr rs = db->OpenRs(topSql);
        if (!rs) rowsRaiseDb(db);
        const long n = rs->RecordCount();
        if (n < 1) return;
        const auto cols = rowsFieldCols(grid, rs.get());
        // The link to the parent becomes a further condition or the first one. A child statement
        // ending in "where a=1" goes on with " And ", and one without a where gets " Where ".
        const QString joint = child.contains(QLatin1String("where")) ? QStringLiteral(" And ") : QStringLiteral(" Where ");
        long k = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            ++k;
            const int row = grid->AddItem();
            grid->SetRowOutlineLevel(row, 0);
            grid->SetTextMatrix(row, 0, QString::number(row));
            grid->SetIsSubtotal(row, true);
            rowsFill(grid, row, rs.get(), cols);
            grid->SetRowData(row, rowsId(rs.get()));
            QString key = CStr(rs->Fields(keyField));
            // Text keys need quotes in the statement, while numeric keys go in as they are. Only
            // the caller knows which kind keyField holds.
            if (quoteKey) key = SqlQuote(key);
            LoadGridBySQL(grid, db, child + joint + parentField + QStringLiteral(" = ") + key, false, 1, true);
            // Lets waiting events run, so that the progress display can be repainted during a long
            // load. Other handlers can run here as well and may see a half-filled grid.
            QCoreApplication::processEvents();
            progress.Value(k * 100 / n);
        }
    });
}

void GridDelNoChild(GridModel* grid) {
    TrapVoid(kRowsModule, "GridDelNoChild", [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        // Runs from the bottom up, because removing a row shifts the rows below it. The row
        // numbers in column 0 are rewritten afterwards, once all gaps are closed.
        for (int r = grid->Rows() - 1; r >= grid->FixedRows(); --r)
            if (grid->RowOutlineLevel(r) == 0 && grid->ChildCount(r) == 0) grid->RemoveItem(r);
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) grid->SetTextMatrix(r, 0, QString::number(r));
    });
}

// ---- row refresh, order and moves ----

void RefreshGridRowByRs(GridModel* grid, Recordset* rs, int row) {
    if (!grid || !rs) return;
    TrapVoid(kRowsModule, "RefreshGridRowByRs", [&] {
        const auto cols = rowsFieldCols(grid, rs);
        // The record the recordset stands on is used and the position is not moved, so the caller
        // has to place it first.
        if (rs->RecordCount() < 1 || rs->Eof() || rs->Bof()) return;
        for (const RowsFieldCol& x : cols) {
            const QVariant v = rs->Fields(x.field);
            // Each cell is a step of its own, so a value the grid refuses does not keep the
            // remaining columns from being refreshed.
            rowsStep([&] {
                if (grid->ColDataType(x.col) == gdtBoolean) grid->SetTextMatrix(row, x.col, CStr(QVariant(Val(CStr(v)))));
                else grid->SetTextMatrix(row, x.col, CStr(v));
            });
        }
    });
}

// Returns true when the new order is stored, and no value when there are no data rows or an error
// was trapped. The grid's own rows and cells stay as they are.
std::optional<bool> UpdateOrderByField(GridModel* grid, const QString& tableName, const QString& orderField) {
    if (!grid || !grid->HasDataRows()) return std::nullopt;
    std::optional<bool> result;
    TrapVoid(kRowsModule, "UpdateOrderByField", [&] {
        if (!gDbData) Err::Raise(91, QStringLiteral("Object variable not set"));
        const int idCol = grid->ColIndex(QStringLiteral("ID"));
        if (idCol < 0) Err::Raise(381, QStringLiteral("no ID column"));
        QStringList ids;
        // The IDs shown in the grid limit the renumbering to these records. Others in the table
        // keep their OrderNo.
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) ids << QString::number(CLng(grid->TextMatrix(r, idCol)));
        RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where ID In (") +
                                          ids.join(QLatin1Char(',')) + QStringLiteral(")  Order By ") + orderField);
        if (!rs) rowsRaiseDb(gDbData.get());
        RowsTrans tx(gDbData.get());
        long n = 0;
        // The records come back sorted by orderField and are numbered from 1 without gaps, so
        // three records get 1, 2 and 3 whatever they had before.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (!gDbData->ExecSQL(QStringLiteral("Update ") + tableName + QStringLiteral(" Set OrderNo= ") +
                                      QString::number(++n) + QStringLiteral(" Where ID=") +
                                      QString::number(CLng(rs->Fields(QStringLiteral("ID")))),
                                  600))
                rowsRaiseDb(gDbData.get());
        if (!tx.Commit()) rowsRaiseDb(gDbData.get());
        result = true;
    });
    return result;
}

int ProcGridMoveType(const QString& key) {
    // Turns the command's key into the move type ProcGridMove expects. An unknown key gives 0,
    // which moves nothing there.
    const QString k = key.toLower();
    if (k == QLatin1String("top")) return 4;
    if (k == QLatin1String("up")) return 2;
    if (k == QLatin1String("down")) return 3;
    if (k == QLatin1String("bottom")) return 5;
    return 0;
}

void ProcGridMove(GridModel* grid, int moveType, bool writeToDb, clsDbAdo* db, const QString& tableName) {
    if (!grid) return;
    RowsWaitCursor wait;
    RowsRedrawOff redraw(grid);
    TrapVoid(
        kRowsModule, "ProcGridMove",
        [&] {
            const int r = grid->Row();
            const int fixed = grid->FixedRows();
            if (r < fixed || r >= grid->Rows()) return;
            // The row moves together with all its descendants as one block, from r to last.
            const int last = grid->LastDescendant(r);
            const int size = last - r + 1;
            long from = 0, to = 0;
            int moved = r; // where the node ends up
            // The rows renumbered are those that change place, the moved node's descendants included.
            switch (moveType) {
            case 2: {
                if (r == fixed) return;
                // Walks from sibling to sibling until the next one would start at r. With siblings
                // at rows 2 (down to 4) and 5, moving row 5 up stops at 2, so the block goes to
                // row 2 and not into the other node's children. A first sibling stays where it is.
                int s = rowsFirstSibling(grid, r);
                while (s < r && grid->LastDescendant(s) + 1 < r) s = grid->LastDescendant(s) + 1;
                if (s < r && grid->LastDescendant(s) + 1 == r) moved = s;
                from = std::min(r - 1, moved);
                to = last;
                break;
            }
            case 3: {
                const int end = rowsSiblingsEnd(grid, r);
                if (last + 1 >= end) return;
                // The block changes places with the next sibling's block. With rows 2 to 3 moving
                // and the next sibling in rows 4 to 6, the new start is 2 + 3 = 5 and rows 2 to 6
                // are renumbered.
                const int nextLast = grid->LastDescendant(last + 1);
                moved = r + (nextLast - last);
                from = r;
                to = nextLast;
                break;
            }
            case 4:
                // The top means the first place among the row's siblings, not the top of the grid,
                // so the parent stays the same.
                moved = rowsFirstSibling(grid, r);
                from = fixed;
                to = last;
                break;
            case 5:
                // The target is the block's first row once it has arrived. For a block of rows 2
                // to 3 among siblings that end before row 8 this is 6, and the block fills rows 6
                // and 7.
                moved = rowsSiblingsEnd(grid, r) - size;
                from = r;
                to = grid->Rows() - 1;
                break;
            default:
                grid->SetRow(r);
                return;
            }
            if (moved != r) grid->MoveRows(r, last, moved);
            // A copy is needed because RefreshOrderNo takes the name by reference and fills in an
            // empty one.
            QString table = tableName;
            RefreshOrderNo(grid, from, to, writeToDb, db, table);
            grid->SetRow(moved);
        },
        QStringLiteral("MoveType = ") + QString::number(moveType));
}

void RefreshOrderNo(GridModel* grid, long& firstRow, long& lastRow, bool writeToDb, clsDbAdo* db,
                    QString& tableName) {
    if (!grid) return;
    RowsProgress progress(QStringLiteral("正在更新 序号"));
    // An empty table name is taken from the data of cell (1, 1). The name and both row limits are
    // references, so the caller sees the values that were put in for it.
    if (tableName.isEmpty() && grid->Rows() > 1 && grid->Cols() > 1) tableName = grid->CellData(1, 1).toString();
    // A 0 stands for "from the first data row" here and "to the last row" below. The delete
    // functions pass two zeros to renumber the whole grid.
    if (firstRow == 0) firstRow = grid->FixedRows();
    if (lastRow == 0) lastRow = grid->Rows() - 1;
    // The table is renumbered in one go or not at all; a failed statement (a table without OrderNo, a
    // vanished name) leaves it as it was and only the grid renumbered.
    std::optional<RowsTrans> tx;
    bool writing = writeToDb && db && !tableName.isEmpty();
    if (writing) {
        // If no transaction can be opened, nothing is written to the table and only the numbers in
        // the grid are renewed.
        tx.emplace(db);
        writing = tx->Open();
    }
    const int idCol = grid->ColIndex(QStringLiteral("ID"));
    // At least 1, so that a single row does not lead to a division by zero. The span is one less
    // than the row count: rows 1 to 5 give 4 and the last step reaches 125, which the progress
    // display cuts to 100.
    const long span = std::max(1L, lastRow - firstRow);
    TrapVoid(
        kRowsModule, "RefreshOrderNo",
        [&] {
            long done = 0;
            for (long r = firstRow; r <= lastRow; ++r) {
                // Column 0 is written for each row, also after a failed statement has ended the
                // writing to the table.
                grid->SetTextMatrix(int(r), 0, QString::number(r));
                if (writing) {
                    const QVariant data = grid->RowData(int(r));
                    // Row data comes in two forms, a pointer to a record object or a plain ID. The
                    // type flag has to be tested before the value is read as an object.
                    if (data.metaType().flags() & QMetaType::PointerToQObject) {
                        // A line record: its own OrderNo follows the table's.
                        QObject* line = data.value<QObject*>();
                        if (line) {
                            line->setProperty("OrderNo", qlonglong(r));
                            writing = rowsSetOrderNo(db, tableName, r, CLng(line->property("ID")));
                            grid->SetRowData(int(r), data);
                        }
                    } else {
                        long key = CLng(Val(data));
                        // Rows that carry no ID in their row data are identified by their ID cell.
                        if (key == 0 && idCol > 0) key = CLng(Val(grid->TextMatrix(int(r), idCol)));
                        writing = rowsSetOrderNo(db, tableName, r, key);
                    }
                    // From here on writing stays false, so the remaining rows send no more
                    // statements and the commit at the end is left out.
                    if (!writing) tx->Rollback();
                }
                progress.Value(++done * 100 / span);
            }
        },
        tableName);
    if (writing) tx->Commit();
}

namespace {

// Accepts two sets of words for the same four moves, in any case. The result is held within the
// data rows, so "up" on the first row stays there, and an unknown word gives the current row.
int rowsTargetRow(const GridModel* g, int cur, const QString& direction) {
    const QString d = direction.toLower();
    const int first = g->FixedRows(), last = g->Rows() - 1;
    if (d == QLatin1String("first") || d == QLatin1String("top")) return first;
    if (d == QLatin1String("pre") || d == QLatin1String("up")) return std::max(first, cur - 1);
    if (d == QLatin1String("next") || d == QLatin1String("down")) return std::min(last, cur + 1);
    if (d == QLatin1String("last") || d == QLatin1String("bottom")) return last;
    return cur;
}

// Moves the current row to the place the direction names and brings it into view.
void rowsGotoMove(GridModel* grid, const QString& direction) {
    const int cur = grid->Row();
    // The error is trapped in the callers: GridGotoPos then returns false and GridGotoPosEx no
    // value.
    if (cur < grid->FixedRows()) Err::Raise(381, QStringLiteral("no current data row"));
    const int target = rowsTargetRow(grid, cur, direction);
    // Just this one row is moved. Unlike ProcGridMove, descendants are not taken along.
    grid->MoveRows(cur, cur, target);
    grid->SetRow(target);
    grid->ShowCell(target, std::max(0, grid->Col()));
    // ShowCell alone may leave the row at the lower edge, so a target at or beyond the bottom row
    // is scrolled to the top of the view.
    if (target >= grid->BottomRow()) grid->SetTopRow(target);
}

} // namespace

bool GridGotoPos(GridModel* grid, const QString& direction, clsDbAdo* db, const QString& tableName) {
    if (!grid) return false;
    // The progress display and the transaction are declared outside the trapped block, because
    // whether to commit is decided after it, even when it ended with an error.
    std::optional<RowsProgress> progress;
    std::optional<RowsTrans> tx;
    bool sqlFailed = false;
    const bool ok = Trap(kRowsModule, "GridGotoPos", false, [&] {
        // The grid is changed first, before the database is checked. The rewrite below then stores
        // the order as it stands in the grid.
        rowsGotoMove(grid, direction);
        progress.emplace(QStringLiteral("正在进行新的排序，请稍后！"));
        if (!db) Err::Raise(91, QStringLiteral("Object variable not set"));
        tx.emplace(db);
        const int idCol = grid->ColIndex(QStringLiteral("ID"));
        const int orderCol = grid->ColIndex(QStringLiteral("OrderNo"));
        // Each data row is written, not only those between the old place and the new one. OrderNo
        // becomes the row index, so with one fixed row the numbers start at 1.
        for (int i = grid->FixedRows(); i < grid->Rows(); ++i) {
            if (idCol < 0 || orderCol < 0) Err::Raise(381, QStringLiteral("no ID or OrderNo column"));
            const long key = CLng(grid->TextMatrix(i, idCol));
            grid->SetTextMatrix(i, orderCol, QString::number(i));
            if (!db->ExecSQL(QStringLiteral("Update ") + tableName + QStringLiteral(" Set OrderNo=") + QString::number(i) +
                                 QStringLiteral(" Where ID=") + QString::number(key) + QStringLiteral(" "),
                             600)) {
                // Tells a refused statement apart from the other errors this block can raise. Only
                // this one keeps the commit below from running.
                sqlFailed = true;
                rowsRaiseDb(db);
            }
        }
        return true;
    });
    // A row the grid cannot name stops the rewrite, keeping the rows above it; a failed statement
    // leaves the table as it was.
    if (tx && !sqlFailed) tx->Commit();
    return ok;
}

// Moves the row and renumbers column 0 without touching a table. The result is true or, after a
// trapped error or for a null grid, no value.
std::optional<bool> GridGotoPosEx(GridModel* grid, const QString& direction) {
    if (!grid) return std::nullopt;
    std::optional<bool> result;
    TrapVoid(kRowsModule, "GridGotoPosEx", [&] {
        rowsGotoMove(grid, direction);
        GridRefreshRowNo(grid);
        result = true;
    });
    return result;
}

void GridRefreshRowNo(GridModel* grid) {
    if (!grid) return;
    const int fixed = grid->FixedRows();
    // The numbers start at 1 whatever the count of fixed rows: with two fixed rows, row 2 shows 1.
    // The loaders and RefreshOrderNo write the plain row index there instead.
    for (int r = fixed; r < grid->Rows(); ++r) rowsStep([&] { grid->SetTextMatrix(r, 0, QString::number(r - fixed + 1)); });
    GridFitRowNumber(grid, grid->Rows() - fixed);
}

// ---- grid rows to and from tables ----

long GridAddToDB(GridModel* grid, int relation, clsDbAdo* db, const QString& tableName, const QString& fieldName,
                 const QVariant& fieldValue, long nodeRow) {
    // The record is stored first and the grid row is made afterwards, so a refused insert leaves
    // the grid without a row that has no record. The result is the new row, or 0 when nothing was
    // stored.
    if (!grid || !db) return 0;
    // A relation the grid does not know is the caller's fault: stored or placed anywhere it would hide that.
    if (relation < gnodeFirstChild || relation > gnodePrevSibling) {
        WriteErrLog(kRowsModule, QStringLiteral("GridAddToDB"), tableName,
                    QStringLiteral("invalid relation %1").arg(relation));
        return 0;
    }
    // The table's own columns: a column it lacks is left out, as the original's recordset passed it over.
    RecordsetPtr shape = db->OpenRs(QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where 1=-1"));
    // The query can match no record and is opened only for its list of fields.
    if (!shape) {
        WriteErrLog(kRowsModule, QStringLiteral("GridAddToDB"), tableName, db->ErrText());
        return 0;
    }
    const int cur = grid->Row();
    // A grid without a current row (emptied) counts as standing on its header: the first row gets 1.
    if (nodeRow == 0) nodeRow = std::max(cur, 0);
    QStringList fields;
    QVariantList values;
    const int orderField = shape->FieldIndex(QStringLiteral("OrderNo"));
    if (orderField >= 0) {
        fields << shape->Field(orderField).Name;
        // The new record is ordered right behind the row it was added at. In an empty grid nodeRow
        // is 0 and the first record gets 1.
        values << QVariant(qlonglong(nodeRow + 1));
    }
    const int extraField = fieldName.isEmpty() ? -1 : shape->FieldIndex(fieldName);
    // If the caller's field is OrderNo itself, the computed number stands, and the column is not
    // named twice in the insert.
    if (extraField >= 0 && extraField != orderField) {
        fields << shape->Field(extraField).Name;
        values << fieldValue;
    }
    const long id = InsertWithNewID(*db, tableName, fields, values);
    if (id == 0) {
        WriteErrLog(kRowsModule, QStringLiteral("GridAddToDB"), tableName, db->ErrText());
        return 0;
    }
    // The record is read back so that the row also shows the values the database filled in by
    // itself.
    RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where ID=") + QString::number(id));

    const int fixed = grid->FixedRows();
    int height = 0;
    rowsStep([&] {
        if (cur != 0) height = grid->RowHeight(cur);
    });
    int row = 0;
    if (grid->Rows() != fixed && cur >= fixed) {
        rowsStep([&] {
            // Only an outline node takes a sibling; any other row gets the new record at the end.
            if (!grid->IsSubtotal(int(nodeRow))) Err::Raise(381, QStringLiteral("no node"));
            row = grid->AddNode(int(nodeRow), relation);
        });
        // Also reached when AddNode was refused, for instance because nodeRow is a plain row. The
        // record is already stored by then, so it must get a row in any case.
        if (row < 1) row = grid->AddItem();
    } else {
        rowsStep([&] {
            row = grid->AddItem(QString(), fixed);
            grid->SetIsSubtotal(row, true);
            grid->SetRowOutlineLevel(row, 0);
        });
    }
    if (height != 0) rowsStep([&] { grid->SetRowHeight(row, height); });
    for (int c = std::max(1, grid->FixedCols()); c < grid->Cols(); ++c)
        rowsStep([&] {
            // Boolean cells start as False, so one that is not filled from the record still holds
            // a valid value. This has to come before the refresh, which writes the stored values
            // over it.
            if (grid->ColDataType(c) == gdtBoolean) grid->SetTextMatrix(row, c, QStringLiteral("False"));
        });
    if (rs) RefreshGridRowByRs(grid, rs.get(), row);
    // The ID is written last and does not depend on the reread, so the row can be matched with its
    // record even if that query failed.
    rowsStep([&] {
        grid->SetRowData(row, QVariant(qlonglong(id)));
        grid->SetTextMatrix(row, 0, QString::number(row));
        const int idCol = grid->ColIndex(QStringLiteral("ID"));
        if (idCol > 0) grid->SetTextMatrix(row, idCol, QString::number(id));
    });
    return row;
}

void SelChildRows(GridModel* grid, int row, bool selected) {
    rowsStep([&] {
        // Ends the recursion at plain rows and at nodes without children. The starting row's own
        // selection is not changed here.
        if (!grid->IsSubtotal(row) || grid->ChildCount(row) == 0) return;
        for (int c = grid->FirstChild(row); c >= 0; c = grid->NextSibling(c)) {
            grid->SetIsSelected(c, selected);
            SelChildRows(grid, c, true);
        }
    });
}

void GridSelChildRows(GridModel* grid, bool selected) {
    if (!grid) return;
    QList<int> rows;
    // The selection is copied before anything is marked, because marking the children changes what
    // SelectedRowList would return.
    rowsStep([&] { rows = grid->SelectedRowList(); });
    for (int r : rows) SelChildRows(grid, r, selected);
}

bool GridDelSelRows(GridModel* grid, const QString& caption, long listCol) {
    if (!grid || grid->Editable() == gedNone) return false;
    const QList<int> selected = grid->SelectedRowList();
    if (selected.isEmpty()) return false;
    if (grid->Row() < grid->FixedRows()) {
        MsgBox(QStringLiteral("请选定要删除的行！"), vbExclamation);
        return false;
    }
    QString list;
    // At most eight rows are described, and more are indicated by dots. A listCol above 0 shows
    // that column alone, kDelListCaptioned the visible cells with their captions, and any other
    // value all cells from column 1 joined by tabs.
    for (int i = 0; i < selected.size() && i < 8; ++i)
        rowsStep([&] {
            const int r = selected[i];
            list += (listCol > 0                    ? grid->TextMatrix(r, int(listCol))
                     : listCol == kDelListCaptioned ? rowsCaptionedCells(grid, r)
                                                    : rowsJoinCells(grid, r, 1, grid->Cols() - 1, QStringLiteral("\t"), false)) +
                    QStringLiteral("\r");
        });
    if (selected.size() > 8) list += QStringLiteral("...\r");
    // The descendants are marked before the question, so the user sees in the grid what would go
    // with the chosen rows. The list in the message names only the rows chosen at first.
    GridSelChildRows(grid, true);
    // The rows to go: each selected row with its descendants.
    std::vector<int> doomed;
    for (int r : selected)
        for (int d = r; d <= grid->LastDescendant(r); ++d) doomed.push_back(d);
    // Selecting a node in rows 3 to 6 together with its child in row 5 gives 3, 4, 5, 6, 5.
    // Without removing the second 5, an unrelated row that had moved up would be deleted as well.
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());

    const QString heading = caption.isEmpty() ? QStringLiteral("删除下列行：") + QString(25, QLatin1Char(' '))
                                              : caption + QString(9, QLatin1Char(' '));
    const bool yes = MsgBox(heading + QStringLiteral("\r\r") + list, vbQuestion | vbYesNo) == vbYes;
    // The rows are removed from the last to the first, so that the indices still to come stay
    // valid. After a No the chosen rows and their descendants are all deselected.
    if (yes)
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) rowsStep([&] { grid->RemoveItem(*it); });
    else
        for (int r : doomed) rowsStep([&] { grid->SetIsSelected(r, false); });
    rowsStep([&] {
        // Shrinks the selection to the current cell, since the former range no longer fits the
        // rows.
        if (grid->Row() >= 0) grid->Select(grid->Row(), std::max(0, grid->Col()), grid->Row(), std::max(0, grid->Col()));
    });
    return yes;
}

QString GridRowText(const GridModel& grid, int row) {
    QString text;
    // Columns beyond index 10 are left out to keep the line short enough for a message.
    const int lastCol = std::min(10, grid.Cols() - 1);
    for (int c = grid.FixedCols(); c <= lastCol; ++c)
        if (!grid.ColHidden(c)) text += QLatin1Char(' ') + grid.TextMatrix(row, c);
    return text;
}

// Asks before a delete and changes nothing in the grid or a table. The caption goes in as the
// heading and comes out as the list of rows, and rows is filled only after a Yes.
bool ShowDelMsg(GridModel* grid, QString& caption, QList<int>& rows) {
    if (!grid) return false;
    return Trap(kRowsModule, "ShowDelMsg", false, [&] {
        const QList<int> selected = grid->SelectedRowList();
        if (selected.isEmpty()) return false;
        if (!grid->HasDataRows()) {
            MsgBox(QStringLiteral("没有选中行，无法删除!"), vbExclamation);
            return false;
        }
        QString list;
        for (int i = 0; i < selected.size() && i < 8; ++i) list += GridRowText(*grid, selected[i]) + QStringLiteral("\r");
        const QString heading = caption.isEmpty()
                                    ? QStringLiteral("是否删除下列行？删除后数据将不可恢复：") + QString(25, QLatin1Char(' '))
                                    : caption + QString(9, QLatin1Char(' '));
        // The heading has to be built before this, because it still reads the caller's caption.
        caption = list;
        if (MsgBox(heading + QStringLiteral("\r\r") + list, vbQuestion | vbYesNo) != vbYes) return false;
        rows = selected;
        return true;
    });
}

namespace {

// The deletes of GridDelFromDB and GridDelFromDBEx: the chosen rows from the last to the first, all in one
// transaction. A system row stops the run and keeps what was deleted below it; any failure rolls the
// whole run back, leaves the grid as it was, and is logged and shown. True when the renumbering may follow.
template <class DeleteOne>
bool rowsDeleteRun(GridModel* grid, clsDbAdo* db, const QString& tableName, bool allowSys, const QList<int>& rows,
                   const char* proc, DeleteOne&& deleteOne) {
    const QString extra = QStringLiteral("strTablName:=") + tableName;
    RowsTrans tx(db);
    std::vector<int> gone;
    bool stopped = false;
    // Keeps the error text beyond the trapped block, where the message to the user is put together
    // after the rollback.
    QString why;
    const bool ok = Trap(
        kRowsModule, proc, false,
        [&] {
            try {
                if (!tx.Open()) rowsRaiseDb(db);
                const int sysCol = grid->ColIndex(QStringLiteral("IsSys"));
                for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
                    const int r = *it;
                    // The flag is checked row by row during the run. A cell that cannot be read as
                    // a Boolean raises here and so rolls the whole run back.
                    if (!allowSys && sysCol > 0 && rowsBool(grid->TextMatrix(r, sysCol))) {
                        // With rows 3, 5 and 7 chosen and 5 a system row, 7 is deleted and
                        // committed, 3 stays, and the function returns false, so the caller does
                        // not renumber.
                        stopped = true;
                        break;
                    }
                    deleteOne(r);
                    // Rows are only noted here. They must stay in the grid until the commit,
                    // because a failure has to leave the grid as it was and deleteOne reads its
                    // cells by these indices.
                    gone.push_back(r);
                }
                if (!tx.Commit()) rowsRaiseDb(db);
            } catch (const VbError& e) {
                why = e.Description;
                throw;
            }
            return true;
        },
        extra);
    if (!ok) {
        tx.Rollback();
        MsgBox(QStringLiteral("删除失败，数据没有任何改动！") + QStringLiteral("\r") + why, vbExclamation);
        return false;
    }
    for (int r : gone) grid->RemoveItem(r); // gone holds them from the last to the first
    if (stopped) MsgBox(QStringLiteral("不能删除系统初始化数据！"), vbExclamation);
    return !stopped;
}

} // namespace

namespace {

// Rows that others still name are refused before the question, naming what names them.
bool rowsDelRefused(GridModel* grid, clsDbAdo* db, const QString& tableName) {
    const int idCol = grid->ColIndex(QStringLiteral("ID"));
    if (idCol < 0) return false;
    QList<long> ids;
    // Read without raising: an ID cell no record has is the delete run's to report.
    for (int r : grid->SelectedRowList()) {
        // Fixed rows count as 0 and are dropped by the test below, which also keeps the value
        // inside the 32-bit range before the cast: 2147483647 is the largest ID accepted.
        const double id = r >= grid->FixedRows() ? Fix(Val(grid->TextMatrix(r, idCol))) : 0;
        if (id > 0 && id < 2147483648.0) ids << long(id);
    }
    // An empty answer means that nothing stands against the delete. Otherwise the text is shown to
    // the user as it comes.
    const QString no = RowsDelRefusal(*db, tableName, ids);
    if (no.isEmpty()) return false;
    MsgBox(no, vbExclamation);
    return true;
}

} // namespace

std::function<bool(long equipId, long gridType, long excludeId)>& EquipAmountRecount() {
    // One shared, initially empty function, handed out by reference so that other code can install
    // the recount. Whoever calls it has to test it first, as GridDelFromDB does.
    static std::function<bool(long, long, long)> recount;
    return recount;
}

void GridDelFromDB(GridModel* grid, clsDbAdo* db, const QString& tableName, bool allowSys, bool refreshTotal,
                   long gridType) {
    // The refusal check comes before the question, so the user is not asked to confirm a delete
    // that would then be turned down.
    if (!grid || !db || rowsDelRefused(grid, db, tableName)) return;
    QString caption;
    QList<int> rows;
    if (!ShowDelMsg(grid, caption, rows)) return;
    const int idCol = grid->ColIndex(QStringLiteral("ID"));
    const bool goOn = rowsDeleteRun(grid, db, tableName, allowSys, rows, "GridDelFromDB", [&](int r) {
        const long id = CLng(Fix(Val(grid->TextMatrix(r, idCol))));
        if (!db->ExecSQL(QStringLiteral("Delete From ") + tableName + QStringLiteral(" Where ID =") + QString::number(id), 600))
            rowsRaiseDb(db);
        // The recount runs after the row's delete statement and inside the same transaction. The
        // ObjID can still be read from the grid, because rowsDeleteRun removes the rows only after
        // the commit.
        if (gridType == 5106)
            if (EquipAmountRecount())
                EquipAmountRecount()(CLng(Fix(Val(grid->TextMatrix(r, grid->ColIndex(QStringLiteral("ObjID")))))), 5106, 0);
    });
    if (!goOn) return;
    // The sums are renewed once the deleted rows have left the grid, since before that they would
    // still be counted.
    if (refreshTotal) GridRefreshSumRow(grid);
    // Two zeros make RefreshOrderNo take all data rows, which closes the gaps the delete left in
    // OrderNo.
    long first = 0, last = 0;
    QString table = tableName;
    RefreshOrderNo(grid, first, last, true, db, table);
}

void GridDelFromDBEx(GridModel* grid, clsDbAdo* db, const QString& tableName, const QString& detailTable,
                     bool allowSys) {
    if (!grid || !db || rowsDelRefused(grid, db, tableName)) return;
    QString caption;
    QList<int> rows;
    if (!ShowDelMsg(grid, caption, rows)) return;
    const int idCol = grid->ColIndex(QStringLiteral("ID"));
    // What else hangs on a group (a wage account's members) goes with it.
    const QList<DependantRows> dependants = RowDependants(*db, tableName);
    const bool goOn = rowsDeleteRun(grid, db, tableName, allowSys, rows, "GridDelFromDBEx", [&](int r) {
        const QString id = QString::number(CLng(grid->TextMatrix(r, idCol)));
        // The main record goes first, then its detail rows by ObjID, then the rows of the
        // dependent tables. If one statement fails, the raised error undoes all of them, so no
        // detail rows are left without their main record.
        if (!db->ExecSQL(QStringLiteral("Delete From ") + tableName + QStringLiteral(" Where ID =") + id, 600) ||
            !db->ExecSQL(QStringLiteral("Delete From ") + detailTable + QStringLiteral(" Where ObjID =") + id, 600))
            rowsRaiseDb(db);
        for (const DependantRows& d : dependants)
            if (!db->ExecSQL(QStringLiteral("Delete From ") + d.table + QStringLiteral(" Where ") + d.column + u'=' + id, 600))
                rowsRaiseDb(db);
    });
    if (!goOn) return;
    long first = 0, last = 0;
    QString table = tableName;
    RefreshOrderNo(grid, first, last, true, db, table);
}

// ---- selection, sums ----

void SelectAllText(QObject* ctrl) {
    rowsStep([&] {
        if (GridModel* g = rowsGridOf(ctrl)) {
            // A grid that does not allow selecting, or has no data cells, is left alone. The fixed
            // rows and columns stay outside the selected range.
            if (g->AllowSelection() && g->AllowBigSelection() && g->HasDataRows() && g->Cols() > g->FixedCols())
                g->Select(g->FixedRows(), g->FixedCols(), g->Rows() - 1, g->Cols() - 1);
        } else if (auto* line = qobject_cast<QLineEdit*>(ctrl)) {
            line->setSelection(0, int(line->text().size()));
        } else if (auto* text = qobject_cast<QTextEdit*>(ctrl)) {
            text->selectAll();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(ctrl)) {
            plain->selectAll();
        }
    });
}

void SelectGridByCol(GridModel* grid, const QString& op, const QString& colKey) {
    TrapVoid(kRowsModule, "SelectGridByCol", [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        const int col = grid->ColIndex(colKey);
        if (col < 0) Err::Raise(381, QStringLiteral("no column ") + colKey);
        const QString o = op.toLower();
        // "selall" and "unselall" write the same value into each row, while "unsel" turns each
        // value around. An unknown word changes nothing, and a text that is no Boolean ends
        // "unsel" with the rows above already turned.
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            if (o == QLatin1String("selall")) grid->SetTextMatrix(r, col, QStringLiteral("True"));
            else if (o == QLatin1String("unselall")) grid->SetTextMatrix(r, col, QStringLiteral("False"));
            else if (o == QLatin1String("unsel"))
                grid->SetTextMatrix(r, col, rowsBool(grid->TextMatrix(r, col)) ? QStringLiteral("False") : QStringLiteral("True"));
        }
    });
}

namespace {
double rowsSum(const GridModel* grid, const QString& colKey, bool subtotals) {
    if (!grid) return 0;
    const int col = grid->ColIndex(colKey);
    // A missing column counts as a sum of 0 and raises no error.
    if (col < 0) return 0;
    double sum = 0;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (subtotals || !grid->IsSubtotal(r)) sum += grid->CellValue(r, col);
    return sum;
}
} // namespace

// Outline nodes are left out here and included in GridSumColAll. With a node showing 30 above
// plain rows of 10 and 20, this gives 30 and the other 60.
double GridSumCol(GridModel* grid, const QString& colKey) { return rowsSum(grid, colKey, false); }
double GridSumColAll(GridModel* grid, const QString& colKey) { return rowsSum(grid, colKey, true); }

void GridKeyDelete(QObject* ctrl, int keyCode, int shift) {
    GridModel* g = rowsGridOf(ctrl);
    // Key code 8 is accepted with any shift state, 46 only without one. A control that does not
    // lead to a grid is ignored.
    if (!g || !(keyCode == 8 || (keyCode == 46 && shift == 0))) return;
    // The cell has to be in edit mode before its text can be emptied. If the grid refuses to edit
    // it, the content stays.
    if (!g->EditCell()) return;
    g->SetEditText(QString());
    // The editor on screen holds its own text, so it is cleared along with the model's. This
    // applies only when the view itself was passed in.
    if (auto* view = qobject_cast<GridView*>(ctrl))
        if (auto* line = qobject_cast<QLineEdit*>(view->Editor())) line->clear();
}

void GridSelSrcToDst(GridModel* srcGrid, GridModel* dstGrid, bool copyAll, bool removeRows) {
    TrapVoid(kRowsModule, "GridSelSrcToDst", [&] {
        if (!srcGrid || !dstGrid) Err::Raise(91, QStringLiteral("Object variable not set"));
        std::vector<std::pair<int, int>> cols; // source column, destination column
        for (int c = std::max(1, srcGrid->FixedCols()); c < srcGrid->Cols(); ++c) {
            const int d = srcGrid->ColKey(c).isEmpty() ? -1 : dstGrid->ColIndex(srcGrid->ColKey(c));
            // Column 0 of the destination is not written, nor are source columns whose key is
            // empty or unknown there.
            if (d > 0) cols.emplace_back(c, d);
        }
        const QList<int> selected = srcGrid->SelectedRowList();
        if (selected.isEmpty()) return;
        const int srcCode = srcGrid->ColIndex(QStringLiteral("Code"));
        const int dstCode = dstGrid->ColIndex(QStringLiteral("Code"));
        if (srcCode < 0 || dstCode < 0) Err::Raise(381, QStringLiteral("no Code column"));
        // Goes from the last selected row to the first, because rows may be removed from the
        // source on the way.
        for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
            const int r = *it;
            const int found = dstGrid->FindRow(srcGrid->TextMatrix(r, srcCode), dstGrid->FixedRows(), dstCode, false, true);
            // A code the destination already holds is not added a second time. Its row is only
            // made visible again, and the source row is removed if that was asked for.
            if (found >= 0) {
                dstGrid->SetRowHidden(found, false);
                if (removeRows) srcGrid->RemoveItem(r);
                continue;
            }
            // Unless copyAll is set, only nodes below the top level that have no children are
            // taken, so group headings stay behind.
            const bool leaf = srcGrid->IsSubtotal(r) && srcGrid->RowOutlineLevel(r) != 0 && srcGrid->ChildCount(r) == 0;
            if (!copyAll && !leaf) continue;
            const int d = dstGrid->AddItem();
            for (const auto& [from, to] : cols) dstGrid->SetTextMatrix(d, to, srcGrid->TextMatrix(r, from));
            // Notes the source row's index in the data of column 1. GridSelDstToSrc reads it to
            // show the hidden row again.
            dstGrid->SetCellData(d, 1, r);
            if (removeRows) srcGrid->RemoveItem(r);
            else srcGrid->SetRowHidden(r, true);
        }
    });
}

void GridSelDstToSrc(GridModel* dstGrid, GridModel* srcGrid) {
    TrapVoid(kRowsModule, "GridSelDstToSrc", [&] {
        if (!srcGrid || !dstGrid) Err::Raise(91, QStringLiteral("Object variable not set"));
        const QList<int> selected = dstGrid->SelectedRowList();
        for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
            // The noted index is the row number at the time of copying, so it fits only as long as
            // no source rows were removed, inserted or moved since.
            srcGrid->SetRowHidden(dstGrid->CellData(*it, 1).toInt(), false);
            dstGrid->RemoveItem(*it);
        }
    });
}

void GridSetColHidden(GridModel* grid, const QString& colKey, bool hidden) {
    rowsStep([&] {
        const int c = grid ? grid->ColIndex(colKey) : -1;
        // Both a null grid and an unknown key end up as -1 and do nothing. Column 0 is excluded as
        // well.
        if (c > 0) grid->SetColHidden(c, hidden);
    });
}
