/*
 * Drives a grid model without any widget: a case builds its own model, mostly through MakeGrid,
 * changes it by its setters and reads the result back by its getters. Rows count from 0 with the
 * header included, so data starts at FixedRows. Cases about events connect lambdas to the model's
 * signals and refuse a step by setting the cancel reference. The later cases fill thousands of
 * rows with values derived from a row's own number, or compare two models treated alike, so that
 * anything lost or left behind shows up.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/ui/grid/GridModel.h"
#include "util/Err.h"

namespace {

// A grid with one header row, a row-number column and three keyed columns.
void MakeGrid(GridModel& g, int dataRows) {
    // The header counts as a row: dataRows of 2 gives three rows with data in 1 and 2, and 0
    // leaves the header alone.
    g.SetCols(4);
    g.SetRows(1 + dataRows);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    const char* keys[] = {"", "Code", "Name", "Qty"};
    for (int c = 1; c < 4; ++c) g.SetColKey(c, QString::fromLatin1(keys[c]));
    // The texts C1, C2 and so on name the records, so a test can tell where a row went after
    // inserts, moves or sorts. Columns 2 and 3 stay empty.
    for (int r = 1; r <= dataRows; ++r) g.SetTextMatrix(r, 1, QStringLiteral("C%1").arg(r));
}

// Starts below the fixed rows, so the list holds data cells only, in their present grid order.
QStringList Column(const GridModel& g, int col) {
    QStringList out;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) out << g.TextMatrix(r, col);
    return out;
}

} // namespace

// An unknown key is an ordinary answer of -1, while a cell outside the grid is an error.
TEST(GridModel, KeysAreFoundWithoutCaseAndBadCellsRaise381) {
    GridModel g;
    MakeGrid(g, 2);
    EXPECT_EQ(g.ColIndex(QStringLiteral("CODE")), 1);
    EXPECT_EQ(g.ColIndex(QStringLiteral("qty")), 3);
    EXPECT_EQ(g.ColIndex(QStringLiteral("Price")), -1);
    EXPECT_EQ(g.ColIndex(QString()), -1);
    // Caught by hand because the error's number is checked too. With two data rows the last row is
    // 2, so row 3 is the first one out of range.
    try {
        g.TextMatrix(3, 1);
        FAIL() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number, 381);
    }
    // Columns run from 0 to 3, so 4 is one past the end; writing raises the error just as reading
    // does.
    EXPECT_THROW(g.SetTextMatrix(1, 4, QStringLiteral("x")), VbError);
}

TEST(GridModel, RowsInsertAndRemoveKeepTheCurrentRowOnItsRecord) {
    GridModel g;
    MakeGrid(g, 3);
    g.SetRow(2);
    // Tabs part the columns from column 0 on: the leading tab leaves column 0 empty, "new" goes to
    // column 1 and "N" to column 2. The result is the index of the new row.
    EXPECT_EQ(g.AddItem(QStringLiteral("\tnew\tN"), 1), 1);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.TextMatrix(g.Row(), 1), QStringLiteral("C2"));
    EXPECT_EQ(Column(g, 1), (QStringList{"new", "C1", "C2", "C3"}));
    // Removing a row above the current one moves the index back from 3 to 2. Reading through Row()
    // checks the record, not just the number.
    g.RemoveItem(1);
    EXPECT_EQ(g.TextMatrix(g.Row(), 1), QStringLiteral("C2"));
    // Cutting the grid back below the current row moves it to the last row left; none when no data rows.
    g.SetRows(2);
    EXPECT_EQ(g.Row(), 1);
    g.SetRows(1);
    EXPECT_EQ(g.Row(), -1);
    // Growing from no data rows puts the current row on the first data row, not back on the one it
    // had before.
    g.SetRows(3);
    EXPECT_EQ(g.Row(), 1);
}

TEST(GridModel, ComboListsAndFormatsShapeTheShownText) {
    // The leading bar makes the list editable, and "#0;" parts the stored value 0 from its shown
    // text, which makes the list translated.
    const GridComboList l = GridComboList::Parse(QStringLiteral("|#0;一般|#7;费用"));
    EXPECT_TRUE(l.editable);
    EXPECT_TRUE(l.translated);
    ASSERT_EQ(l.items.size(), 2);
    EXPECT_EQ(l.TextOf(QStringLiteral("7")), QStringLiteral("费用"));
    EXPECT_EQ(l.ValueOf(QStringLiteral("一般")), QStringLiteral("0"));
    // A text that is not in the list comes back unchanged, so a value typed into an editable list
    // can still be stored.
    EXPECT_EQ(l.ValueOf(QStringLiteral("typed")), QStringLiteral("typed"));
    EXPECT_TRUE(GridComboList::Parse(QStringLiteral("...")).button);

    // One line per case: the column's type and format, the text put into the cell and the text
    // expected on show. Text that is no number, such as "abc" under "0.00", is shown as stored.
    struct Case {
        int type;
        const char* format;
        const char* stored;
        const char* shown;
    } cases[] = {
        {gdtNumber, "#,##0.00", "1234567.5", "1,234,567.50"},
        {gdtNumber, "0.00", "3", "3.00"},
        {gdtNumber, "0.##", "3.10", "3.1"},
        // A whole number keeps no point of its own.
        {gdtNumber, "#,##0.##", "1", "1"},
        {gdtNumber, "#,##0.##", "1234.5", "1,234.5"},
        {gdtNumber, "0%", "0.25", "25%"},
        {gdtNumber, "", "3.10", "3.10"},
        {gdtNumber, "0.00", "abc", "abc"},
        {gdtDate, "yyyy-mm-dd", "2024-03-05 10:20:30", "2024-03-05"},
        {gdtDate, "yyyy-mm-dd hh:nn", "2024-03-05 10:20:30", "2024-03-05 10:20"},
        {gdtDate, "Short Date", "2024-03-05", "2024-03-05"},
    };
    GridModel g;
    MakeGrid(g, 1);
    // The same cell serves all cases, so type, format and text are set anew each time and nothing
    // carries over from the case before.
    for (const Case& c : cases) {
        g.SetColDataType(3, c.type);
        g.SetColFormat(3, QString::fromLatin1(c.format));
        g.SetTextMatrix(1, 3, QString::fromUtf8(c.stored));
        EXPECT_EQ(g.DisplayText(1, 3), QString::fromUtf8(c.shown)) << c.format << " " << c.stored;
    }
    // Translation touches the display only: the cell keeps "2" while DisplayText looks up its
    // caption.
    g.SetColComboList(2, QStringLiteral("#1;甲|#2;乙"));
    g.SetTextMatrix(1, 2, QStringLiteral("2"));
    EXPECT_EQ(g.DisplayText(1, 2), QStringLiteral("乙"));
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("2"));
    g.SetTextMatrix(0, 2, QStringLiteral("1")); // header cells are never translated
    EXPECT_EQ(g.DisplayText(0, 2), QStringLiteral("1"));
}

// B is added before A gets any children, so AddNode has to insert inside A's branch instead of
// appending at the end of the grid.
TEST(GridModel, OutlineNodesCollapseTheirDescendants) {
    GridModel g;
    MakeGrid(g, 0);
    // A, with children A1 (which has A1a) and A2; then B.
    const int a = g.AddItem(QStringLiteral("\tA"));
    g.SetIsSubtotal(a, true);
    const int b = g.AddItem(QStringLiteral("\tB"));
    g.SetIsSubtotal(b, true);
    // The new node takes row 2 and pushes B from 2 to 3, so the index held in b is out of date
    // from here on.
    const int a1 = g.AddNode(a, gnodeLastChild);
    g.SetTextMatrix(a1, 1, QStringLiteral("A1"));
    const int a2 = g.AddNode(a, gnodeLastChild);
    g.SetTextMatrix(a2, 1, QStringLiteral("A2"));
    // A1 is found again by its text in column 1. Its first child goes in at row 3, which moves A2
    // to 4 and B to 5.
    const int a1a = g.AddNode(g.FindRow(QStringLiteral("A1"), -1, 1), gnodeFirstChild);
    g.SetTextMatrix(a1a, 1, QStringLiteral("A1a"));
    EXPECT_EQ(Column(g, 1), (QStringList{"A", "A1", "A1a", "A2", "B"}));
    // Named from the final order, because the indexes returned earlier have shifted: a2 was 3 and
    // b was 2.
    const int rA = 1, rA1 = 2, rA1a = 3, rA2 = 4, rB = 5;
    EXPECT_EQ(g.RowOutlineLevel(rA1a), 2);
    // Direct children alone are counted: A has three descendants but two children.
    EXPECT_EQ(g.ChildCount(rA), 2);
    EXPECT_EQ(g.FirstChild(rA), rA1);
    EXPECT_EQ(g.NextSibling(rA1), rA2);
    EXPECT_EQ(g.NextSibling(rA2), -1);
    EXPECT_EQ(g.NextSibling(rA), rB);
    EXPECT_EQ(g.ParentRow(rA1a), rA1);
    EXPECT_EQ(g.ParentRow(rA), -1);
    // The branch of A ends at A2 on row 4, the row before the next node of A's own level.
    EXPECT_EQ(g.LastDescendant(rA), rA2);
    EXPECT_EQ(g.FirstChild(rB), -1);

    g.SetIsCollapsed(rA1, true);
    EXPECT_FALSE(g.RowIsVisible(rA1a));
    EXPECT_TRUE(g.RowIsVisible(rA2));
    // The collapsed state is kept per node. Opening A1 inside a closed A changes A1's state but
    // shows nothing, since a row is visible only when none of its ancestors is closed.
    g.SetIsCollapsed(rA, true);
    g.SetIsCollapsed(rA1, false);
    EXPECT_FALSE(g.RowIsVisible(rA1a)); // still inside the closed A
    EXPECT_TRUE(g.RowIsVisible(rB));

    // Connected only now so the collapses above go through. The signal comes for opening as well
    // as closing, and the refusal leaves A closed.
    bool cancelled = false;
    QObject::connect(&g, &GridModel::BeforeCollapse, [&](int, bool, bool& cancel) { cancel = cancelled = true; });
    g.SetIsCollapsed(rA, false);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(g.IsCollapsed(rA));
}

// Merging down needs SetMergeCol and merging across needs SetMergeRow; the header block here uses
// both.
TEST(GridModel, HeaderCaptionsMergeDownAndAcross) {
    GridModel g;
    MakeGrid(g, 2);
    g.AddItem(QString(), 1); // a second header row
    // Raised after the insert at row 1, which turns the new row into a header and leaves the data
    // in rows 2 and 3.
    g.SetFixedRows(2);
    g.SetMergeCells(gmgFixedOnly);
    for (int c = 1; c < 4; ++c) g.SetMergeCol(c, true);
    g.SetMergeRow(0, true);
    g.SetMergeRow(1, true);
    // Writes a range given as two corners, so rows 0 and 1 of column 1 get the same caption and
    // can merge down.
    g.SetCellText(0, 1, 1, 1, QStringLiteral("编码"));
    g.SetTextMatrix(0, 2, QStringLiteral("数量"));
    g.SetTextMatrix(0, 3, QStringLiteral("数量"));
    g.SetTextMatrix(1, 2, QStringLiteral("入"));
    g.SetTextMatrix(1, 3, QStringLiteral("出"));
    g.SetTextMatrix(2, 2, QStringLiteral("x"));
    g.SetTextMatrix(3, 2, QStringLiteral("x"));
    int r1, c1, r2, c2;
    // The range comes back through the pointers as top-left and bottom-right corners. Asking from
    // the lower cell still gives the block from its top, row 0.
    g.MergedRange(1, 1, &r1, &c1, &r2, &c2);
    EXPECT_EQ(std::tuple(r1, c1, r2, c2), std::tuple(0, 1, 1, 1));
    g.MergedRange(0, 3, &r1, &c1, &r2, &c2);
    EXPECT_EQ(std::tuple(r1, c1, r2, c2), std::tuple(0, 2, 0, 3));
    g.MergedRange(1, 3, &r1, &c1, &r2, &c2);
    EXPECT_EQ(std::tuple(r1, c1, r2, c2), std::tuple(1, 3, 1, 3));
    // Header-only merging leaves equal data cells apart; column-restricted merging joins them.
    g.MergedRange(2, 2, &r1, &c1, &r2, &c2);
    EXPECT_EQ(std::tuple(r1, r2), std::tuple(2, 2));
    g.SetMergeCells(gmgRestrictColumns);
    g.MergedRange(2, 2, &r1, &c1, &r2, &c2);
    EXPECT_EQ(std::tuple(r1, r2), std::tuple(2, 2)); // column 1 differs (C1, C2), so column 2 may not join
    // Column 1 now holds C1 in both rows, so the cells to its left no longer keep the equal cells
    // of column 2 apart.
    g.SetTextMatrix(3, 1, g.TextMatrix(2, 1));
    g.MergedRange(2, 2, &r1, &c1, &r2, &c2);
    EXPECT_EQ(std::tuple(r1, r2), std::tuple(2, 3));
}

// EditCell raises BeforeEdit; CommitEdit raises ValidateEdit, writes the cell and then raises
// AfterEdit. A refusal stops the chain where it stands.
TEST(GridModel, EditEventsCanCancelAtEachStep) {
    GridModel g;
    MakeGrid(g, 2);
    g.SetEditable(gedKbdMouse);
    g.MoveTo(1, 2);
    QStringList log;
    // Captured by reference, so changing a flag later changes what the connected handler answers.
    bool refuseStart = true, refuseValue = true;
    QObject::connect(&g, &GridModel::BeforeEdit, [&](int r, int c, bool& cancel) {
        log << QStringLiteral("before %1,%2").arg(r).arg(c);
        cancel = refuseStart;
    });
    QObject::connect(&g, &GridModel::ValidateEdit, [&](int, int, bool& cancel) {
        // The pending value is read from EditText, as the cell still holds its old text at this
        // point.
        log << QStringLiteral("validate %1").arg(g.EditText());
        cancel = refuseValue;
    });
    QObject::connect(&g, &GridModel::AfterEdit, [&](int r, int c) {
        // Read from the cell itself, which shows that the value is stored before AfterEdit is
        // raised.
        log << QStringLiteral("after %1").arg(g.TextMatrix(r, c));
    });
    EXPECT_FALSE(g.EditCell());
    EXPECT_FALSE(g.IsEditing());
    refuseStart = false;
    ASSERT_TRUE(g.EditCell());
    // A refused value keeps the editor open and the cell unchanged, so the next CommitEdit goes on
    // with the same edit and needs no new EditCell.
    EXPECT_FALSE(g.CommitEdit(QStringLiteral("bad")));
    EXPECT_TRUE(g.IsEditing());
    EXPECT_EQ(g.TextMatrix(1, 2), QString());
    refuseValue = false;
    EXPECT_TRUE(g.CommitEdit(QStringLiteral("good")));
    EXPECT_FALSE(g.IsEditing());
    // "before" stands twice, for the refused start and the accepted one, and there is no "after"
    // for the refused value.
    EXPECT_EQ(log, (QStringList{"before 1,2", "before 1,2", "validate bad", "validate good", "after good"}));

    // A read-only column, a header row or a grid that does not edit never open the editor.
    g.SetColReadOnly(2, true);
    EXPECT_FALSE(g.EditCell());
    // Made writable again so that the next refusal can come from gedNone alone.
    g.SetColReadOnly(2, false);
    g.SetEditable(gedNone);
    EXPECT_FALSE(g.EditCell());
}

TEST(GridModel, RowColChangeCanBeRefusedAndSelectionsListTheirRows) {
    GridModel g;
    MakeGrid(g, 5);
    // Moved before the handler is connected, so the refused move has a known place to stay at.
    g.MoveTo(1, 1);
    bool refuse = true;
    QObject::connect(&g, &GridModel::BeforeRowColChange, [&](int, int, int, int, bool& cancel) { cancel = refuse; });
    EXPECT_FALSE(g.MoveTo(3, 1));
    EXPECT_EQ(g.Row(), 1);
    refuse = false;
    // The corners may come in either order: rows 4 to 2 list as 2, 3, 4.
    g.Select(4, 1, 2, 3);
    EXPECT_EQ(g.SelectedRowList(), (QList<int>{2, 3, 4}));
    EXPECT_TRUE(g.IsCellSelected(3, 2));
    g.SetSelectionMode(gselListBox);
    // Chosen as 5 then 1 but listed in ascending order, and SelectedRow counts from 0, so entry 1
    // is row 5. The range 2 to 4 from before does not count in this mode.
    g.SetIsSelected(5, true);
    g.SetIsSelected(1, true);
    EXPECT_EQ(g.SelectedRowList(), (QList<int>{1, 5}));
    EXPECT_EQ(g.SelectedRow(1), 5);
    // A current row on the header selects nothing.
    g.SetSelectionMode(gselByRow);
    g.MoveTo(0, 1);
    EXPECT_EQ(g.SelectedRows(), 0);
    // Takes the five data rows and leaves out the header.
    g.SelectAll();
    EXPECT_EQ(g.SelectedRows(), 5);
}

TEST(GridModel, MovingAColumnCarriesItsCellsSettingsAndColours) {
    GridModel g;
    MakeGrid(g, 2);
    g.SetColWidth(3, 777);
    g.SetTextMatrix(2, 3, QStringLiteral("7"));
    g.SetCellBackColor(2, 3, 2, 3, 0xFF);
    // The cursor is put on the column about to move, to check that it travels along.
    g.MoveTo(2, 3);
    int moved = -1, to = -1;
    QObject::connect(&g, &GridModel::AfterMoveColumn, [&](int c, int p) { moved = c, to = p; });
    // Moving 3 to 1 shifts Code from 1 to 2 and Name from 2 to 3. The signal gives the old index
    // first, then the new position.
    g.MoveColumn(3, 1);
    EXPECT_EQ(std::pair(moved, to), std::pair(3, 1));
    EXPECT_EQ(g.ColIndex(QStringLiteral("Qty")), 1);
    EXPECT_EQ(g.ColIndex(QStringLiteral("Code")), 2);
    EXPECT_EQ(g.ColWidth(1), 777);
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("7"));
    EXPECT_EQ(g.CellBackColor(2, 1), 0xFFu);
    // Column 3 is now Name, which never had a colour; a colour stored by position alone would
    // still show here.
    EXPECT_EQ(g.CellBackColor(2, 3), 0u);
    EXPECT_EQ(g.Col(), 1);
}

TEST(GridModel, RowColoursYieldToCellColours) {
    GridModel g;
    MakeGrid(g, 2);
    g.SetCellBackColor(1, 1, 1, 3, sysColorInfoBk);
    // The narrower range wins where the two overlap, and its neighbours keep the first colour. A
    // result of 0 means that no colour is set.
    g.SetCellBackColor(1, 2, 1, 2, 0x00FF00);
    EXPECT_EQ(g.CellBackColor(1, 1), sysColorInfoBk);
    EXPECT_EQ(g.CellBackColor(1, 2), 0x00FF00u);
    EXPECT_EQ(g.CellBackColor(2, 1), 0u);
    // Clearing takes away both colours at once: cell (1, 2) does not fall back to the wider one
    // beneath.
    g.ClearCellColors(1, 1, 1, 3);
    EXPECT_EQ(g.CellBackColor(1, 2), 0u);
}

TEST(GridModel, SortOrdersDataRowsByNumberOrText) {
    GridModel g;
    MakeGrid(g, 4);
    g.SetTextMatrix(0, 3, QStringLiteral("header"));
    // Chosen so that the two orders differ: by number 9 comes before 10, by text "9" comes after
    // "100". The empty cell goes last in both directions.
    const QStringList qty{"10", "9", "", "100"};
    for (int i = 0; i < 4; ++i) g.SetTextMatrix(1 + i, 3, qty[i]);
    // No data type is set on column 3 yet, and its figures still sort by value.
    g.Sort(3, gsortAscending);
    EXPECT_EQ(Column(g, 3), (QStringList{"9", "10", "100", ""}));
    EXPECT_EQ(g.TextMatrix(0, 3), QStringLiteral("header"));
    g.SetColDataType(3, gdtText);
    g.Sort(3, gsortDescending);
    EXPECT_EQ(Column(g, 3), (QStringList{"9", "100", "10", ""}));
}

TEST(GridModel, ChangeNoticesWaitForRedrawAndAcknowledgement) {
    GridModel g;
    int notices = 0;
    QObject::connect(&g, &GridModel::Changed, [&] { ++notices; });
    // The whole build below makes many changes but raises no notice; turning redraw on again
    // raises one for all of them.
    g.SetRedraw(false);
    MakeGrid(g, 100);
    EXPECT_EQ(notices, 0);
    g.SetRedraw(true);
    EXPECT_EQ(notices, 1);
    g.SetTextMatrix(1, 1, QStringLiteral("x"));
    EXPECT_EQ(notices, 1);
    // Until the last notice is acknowledged, further changes stay silent, as the write of "x" did.
    // This call arms the next one.
    g.AckChanged();
    g.SetTextMatrix(1, 1, QStringLiteral("y"));
    EXPECT_EQ(notices, 2);
}

namespace {

// Each data row carries its number in column 1 and extras derived from it in the columns after; the
// check reads every row back by that number, so a cell, colour or datum left behind by a row shows.
constexpr int kTagCols = 60;
// The offset keeps the colours of different ids apart and clear of 0, which reads as no colour: id
// 9000 gives 0x012328.
quint32 tagColor(int id) { return 0x010000u + quint32(id); }

// Different divisors give the rows different mixes of extras: 12 gets both colours, 35 bold and
// data, 1 none. Stores that mix up rows therefore seldom agree by chance.
void TagRow(GridModel& g, int r, int id) {
    g.SetTextMatrix(r, 1, QString::number(id));
    g.SetTextMatrixNumber(r, 2, id + 0.5);
    if (id % 3 == 0) g.SetCellBackColor(r, 0, r, 3, tagColor(id));
    if (id % 4 == 0) g.SetCellForeColor(r, 5, r, 5, tagColor(id));
    if (id % 5 == 0) g.SetCellFontBold(r, 7, r, 8, true);
    if (id % 7 == 0) g.SetCellData(r, 9, id);
}

// The column arguments tell where a test has moved columns to. Extras a row should not have are
// checked as well, so one that strays onto a wrong row fails too.
void ExpectTags(const GridModel& g, int col1 = 1, int col2 = 2, int col5 = 5, int col9 = 9) {
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        const int id = g.TextMatrix(r, col1).toInt();
        // Names the row and its id in any failure below; the trace ends with each turn of the
        // loop.
        SCOPED_TRACE(QStringLiteral("row %1 id %2").arg(r).arg(id).toStdString());
        EXPECT_EQ(g.CellValue(r, col2), id + 0.5);
        EXPECT_EQ(g.CellBackColor(r, 0), id % 3 == 0 ? tagColor(id) : 0u);
        EXPECT_EQ(g.CellForeColor(r, col5), id % 4 == 0 ? tagColor(id) : 0u);
        EXPECT_EQ(g.CellFontBold(r, 7), id % 5 == 0);
        EXPECT_EQ(g.CellData(r, col9), id % 7 == 0 ? QVariant(id) : QVariant());
    }
}

} // namespace

// Rows added together share one block of cells (a large one mapped on its own); their cells and extras
// must follow them through every change of rows and columns, and leave with them.
TEST(GridModel, CellsAndExtrasFollowTheirRowsWhereverRowsAndColumnsGo) {
    GridModel g;
    g.SetCols(kTagCols);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    const int n = 2500; // 2 500 rows of 60 cells: a block of some megabytes
    // Added in a single call, so the rows start out in one block, which the inserts, moves and
    // sorts below then have to cope with.
    g.SetRows(1 + n);
    for (int r = 1; r <= n; ++r) TagRow(g, r, r);
    ExpectTags(g);

    g.AddItem(QString(), 10);
    // The id lies outside 1 to 2500, so it stays unique. It divides by 3, 4 and 5, so the new row
    // gets colours and bold but no data.
    TagRow(g, 10, 9000);
    // After the insert, row 20 holds id 19; that record leaves with its extras and the row count
    // is back at 1 + n.
    g.RemoveItem(20);
    g.MoveRows(30, 40, 100);
    ExpectTags(g);
    EXPECT_EQ(g.Rows(), 1 + n);

    // Sorted as numbers, 9000 comes first; as text "999" would come before it.
    g.SetColDataType(1, gdtNumber);
    g.Sort(1, gsortDescending);
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("9000"));
    ExpectTags(g);

    // Column 5 to the end, then the grid cut back to 10 columns and widened again: the moved column's
    // colours go with it and come back empty.
    g.MoveColumn(5, kTagCols - 1);
    // Columns 6 and up moved one to the left, so the data of column 9 is read at 8. Bold covered 7
    // and 8 and now covers 6 and 7, so column 7 still shows it.
    ExpectTags(g, 1, 2, kTagCols - 1, 8);
    g.SetCols(10);
    g.SetCols(kTagCols);
    for (int r = 1; r < g.Rows(); ++r) {
        EXPECT_EQ(g.CellForeColor(r, kTagCols - 1), 0u);
        EXPECT_TRUE(g.TextMatrix(r, kTagCols - 1).isEmpty());
    }
    g.MoveColumn(8, 9); // the data column back to 9
    // The coloured column was cut off with the others, so the colours are set again at column 5
    // for the last full check.
    for (int r = 1; r < g.Rows(); ++r) g.SetCellForeColor(r, 5, r, 5, g.TextMatrix(r, 1).toInt() % 4 == 0 ? tagColor(g.TextMatrix(r, 1).toInt()) : 0u);
    ExpectTags(g);

    // Rows cut away and added again start empty.
    g.SetRows(1 + n / 2);
    g.SetRows(1 + n);
    // n / 2 is 1250, so rows 1 to 1250 were kept and 1251 to 2500 are new.
    for (int r = 1 + n / 2; r <= n; ++r) {
        EXPECT_TRUE(g.TextMatrix(r, 1).isEmpty());
        EXPECT_EQ(g.CellValue(r, 1), 0.0);
        EXPECT_EQ(g.CellBackColor(r, 0), 0u);
        EXPECT_EQ(g.CellData(r, 9), QVariant());
    }
}

// Rows renewed for a list loaded again are as new rows, with the cursor where emptying the grid and
// growing it again leaves it: a list as long, longer, shorter, and so much shorter that no row is kept.
TEST(GridModel, RenewedRowsAreAsNewOnes) {
    for (const int again : {2500, 3000, 2000, 100, 0}) {
        // Both models are filled alike and then emptied in different ways; the second one serves
        // as the measure for RenewRows.
        GridModel renewed, twice;
        for (GridModel* g : {&renewed, &twice}) {
            MakeGrid(*g, 2500);
            g->SetTextMatrix(0, 1, QStringLiteral("编码"));
            // Every seventh row gets every kind of setting, so used rows lie among untouched ones
            // all along the list. The hidden flag goes to the row after.
            for (int r = 1; r < 2490; r += 7) {
                g->SetTextMatrixNumber(r, 3, r * 1.5);
                g->SetRowData(r, r);
                g->SetRowHeight(r, 600);
                g->SetRowHidden(r + 1, true);
                g->SetIsSubtotal(r, true);
                g->SetRowOutlineLevel(r, 2);
                g->SetCellBackColor(r, 0, r, 3, 0xff00ffu);
                g->SetCellFontBold(r, 1, r, 2, true);
                g->SetCellData(r, 2, QStringLiteral("x"));
                g->SetIsSelected(r, true);
            }
            // Both positions lie past the end when only 100 rows or none come back, so the cursor
            // and the scroll position have to be brought into range.
            g->SetRow(1200);
            g->SetTopRow(1100);
            g->SetEditable(gedKbdMouse);
            g->EditCell();
        }
        // The count includes the heading row, just as for SetRows.
        renewed.RenewRows(1 + again);
        twice.SetRows(1);
        twice.SetRows(1 + again);
        // Asserted, since the loop below reads both models by the same row index.
        ASSERT_EQ(renewed.Rows(), twice.Rows()) << again;
        EXPECT_FALSE(renewed.IsEditing());
        EXPECT_EQ(renewed.Row(), twice.Row()) << again;
        EXPECT_EQ(renewed.RowSel(), twice.RowSel()) << again;
        EXPECT_EQ(renewed.TopRow(), twice.TopRow()) << again;
        EXPECT_EQ(renewed.SelectedRowsInOrder(), twice.SelectedRowsInOrder()) << again;
        EXPECT_EQ(renewed.TextMatrix(0, 1), QStringLiteral("编码")) << "the heading row stays";
        for (int r = 1; r < renewed.Rows(); ++r) {
            EXPECT_EQ(renewed.RowData(r), twice.RowData(r));
            EXPECT_EQ(renewed.RowHeight(r), twice.RowHeight(r));
            EXPECT_EQ(renewed.RowHidden(r), twice.RowHidden(r));
            EXPECT_EQ(renewed.IsSubtotal(r), twice.IsSubtotal(r));
            EXPECT_EQ(renewed.RowOutlineLevel(r), twice.RowOutlineLevel(r));
            for (int c = 0; c < 4; ++c) {
                // Cells are compared with fixed empty values, not with the other model, so a fault
                // shared by both would still show. The assertion stops at the first leftover
                // instead of reporting thousands.
                ASSERT_TRUE(renewed.TextMatrix(r, c).isEmpty()) << r << ',' << c;
                EXPECT_EQ(renewed.CellValue(r, c), 0.0);
                EXPECT_EQ(renewed.CellBackColor(r, c), 0u);
                EXPECT_FALSE(renewed.CellFontBold(r, c));
                EXPECT_EQ(renewed.CellData(r, c), QVariant());
            }
        }
    }
}

TEST(GridModel, CellValueReadsHeldNumbersAndTextsAsValDoes) {
    GridModel g;
    MakeGrid(g, 1);
    // Reading stops at the first character that cannot belong to the number, so "3abc" gives 3.
    // Blanks are skipped, so " 1 000" gives 1000, and "&H10" is read as hexadecimal 16.
    const struct {
        const char* text;
        double value;
    } texts[] = {{"12.5", 12.5}, {"", 0}, {"3abc", 3}, {"abc", 0}, {" 1 000", 1000}, {"&H10", 16}};
    for (const auto& t : texts) {
        g.SetTextMatrix(1, 3, QString::fromUtf8(t.text));
        EXPECT_EQ(g.CellValue(1, 3), t.value) << t.text;
    }
    g.SetTextMatrixWhole(1, 3, 42);
    EXPECT_EQ(g.CellValue(1, 3), 42);
    g.SetTextMatrixNumber(1, 3, -7.25);
    EXPECT_EQ(g.CellValue(1, 3), -7.25);
    // A number that shows as no number reads as 0, as its text would.
    g.SetTextMatrixNumber(1, 3, std::nan(""));
    EXPECT_EQ(g.CellValue(1, 3), 0);
    // Row 2 is past the single data row; reading a value raises the error as reading a text does.
    EXPECT_THROW(g.CellValue(2, 3), VbError);
}

// Held numbers show the texts their writers would make, a held 0 is no empty cell, and any NaN reads alike.
TEST(GridModel, HeldNumbersShowTheirTexts) {
    GridModel g;
    MakeGrid(g, 1);
    // Values on both sides of the step from 15 to 16 digits, and the two ends of the type, have to
    // keep every digit in their text.
    const qint64 wholes[] = {0, -1, 42, 999'999'999'999'999, -999'999'999'999'999, 1'000'000'000'000'000,
                             std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (const qint64 v : wholes) {
        g.SetTextMatrixWhole(1, 3, v);
        EXPECT_EQ(g.TextMatrix(1, 3), QString::number(v)) << v;
        // Compared after conversion to double, because the largest values do not fit one exactly:
        // the maximum rounds up to 9223372036854775808.
        EXPECT_EQ(g.CellValue(1, 3), double(v)) << v;
    }
    // The value put in, the text it shows and the number read back. Infinity shows as a word and
    // so reads as 0; the last two entries are NaNs built from raw bits, with other signs and
    // payloads than the usual one.
    const struct {
        double value;
        const char* text;
        double read;
    } numbers[] = {{0.0, "0", 0},
                   {-0.0, "0", 0},
                   {-7.25, "-7.25", -7.25},
                   {std::numeric_limits<double>::infinity(), "Infinity", 0},
                   {-std::numeric_limits<double>::quiet_NaN(), "NaN", 0},
                   {std::bit_cast<double>(0x7ff4'6c61'6e78'7531ull), "NaN", 0},
                   {std::bit_cast<double>(0xfff0'0000'0000'0001ull), "NaN", 0}};
    for (const auto& n : numbers) {
        g.SetTextMatrixNumber(1, 3, n.value);
        EXPECT_EQ(g.TextMatrix(1, 3), QLatin1String(n.text)) << n.text;
        EXPECT_EQ(g.CellValue(1, 3), n.read) << n.text;
        // Clearing after each number shows that nothing held lingers under an empty text: the cell
        // shows nothing, where a held 0 shows "0".
        g.SetTextMatrix(1, 3, QString());
        EXPECT_EQ(g.TextMatrix(1, 3), QString()) << n.text;
        EXPECT_EQ(g.CellValue(1, 3), 0) << n.text;
    }
}
