/*
 * Checks how clsGridDisp reads a layout from GridList and GridDisp and what it does to a grid or
 * list view. Most tests fill a GridTestDb, read one grid type with CreatePage and then pass a bare
 * GridModel to LoadToGrid or UpdateGridDispEx. CreatePage has to come before these, because the
 * columns they lay out are the ones it read. The list view test reads the staged system database
 * through CreatePageEx instead, without replacing gDbSys.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "GridTestDb.h"
#include "app/Installation.h"
#include "grid/clsGridDisp.h"
#include "platform/ui/Twips.h"
#include "util/Err.h"

// Type 7 has a column but no GridList row, type 8 a GridList row but no columns, and type 9 both.
// Of the three columns of type 9, CODE equals Code when case is ignored, so two remain and the
// first caption wins.
TEST(clsGridDisp, CreatePageNeedsBothTablesAndDropsCaseDuplicates) {
    GridTestDb t;
    ASSERT_TRUE(t.Ok());
    t.Disp(7, {"Code:编码"});
    t.List(8);
    t.List(9, "1", "300", "0", "'a;b'");
    t.Disp(9, {"Code:编码:1200:8", "CODE:重复", "Qty:数量:900:5"});
    clsGridDisp noList, noCols, dup;
    EXPECT_FALSE(noList.CreatePage(7));
    EXPECT_EQ(noList.Count(), 0);
    EXPECT_FALSE(noCols.CreatePage(8));
    EXPECT_TRUE(dup.CreatePage(9));
    ASSERT_EQ(dup.Count(), 2);
    EXPECT_EQ(dup.Item(1).Caption, QStringLiteral("编码"));
    EXPECT_EQ(dup.Item(QStringLiteral("qty")).DataType, 5);
    EXPECT_EQ(dup.GetFuncList(), QStringLiteral("a;b"));
    // The three CreatePage calls write to one log, and together they may leave the name there
    // once.
    EXPECT_EQ(t.ErrLog().count(QStringLiteral("CreatePage")), 1);
    // Items count from 1, so 3 is just past the end of two columns. An unknown key throws as well
    // and does not return an empty column.
    EXPECT_THROW(dup.Item(3), VbError);
    EXPECT_THROW(dup.Item(QStringLiteral("Price")), VbError);
    dup.Clear();
    EXPECT_EQ(dup.Count(), 0);
}

TEST(clsGridDisp, EmptyNumbersReadZeroAndAnEmptyHiddenFlagStopsReading) {
    GridTestDb t;
    t.List(5);
    t.Disp(5, {"A:a", "B:b", "C:c"});
    // NULL and an empty string both read as 0 in the number fields, and column A is kept.
    t.Exec("UPDATE GridDisp SET Width = NULL, DataType = '', SqlNo = NULL WHERE [Key] = 'A'");
    // C is last in order, so A and B are already in when the reading stops: CreatePage returns
    // false, yet Count is 2.
    t.Exec("UPDATE GridDisp SET IsHidden = NULL WHERE [Key] = 'C'");
    clsGridDisp d;
    EXPECT_FALSE(d.CreatePage(5));
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Item(1).Width, 0);
    EXPECT_EQ(d.Item(1).DataType, 0);
    EXPECT_NE(t.ErrLog().indexOf(QStringLiteral("CreatePage")), -1);
}

TEST(clsGridDisp, SettersApplyTheirFloors) {
    clsGridDisp d;
    d.SetRowHeightMin(0);
    EXPECT_EQ(d.GetRowHeightMin(), 300);
    d.SetRowHeightMin(250);
    GridModel g;
    d.LoadToGrid(&g, true);
    EXPECT_EQ(g.RowHeightMin(), 250); // the grid gets 250 before the getter raises it
    EXPECT_EQ(d.GetRowHeightMin(), 300);
    // 0 takes the default of 300, not the floor; 200 is raised to the floor of 250; 600 passes
    // unchanged.
    struct { long set; int col0; } cases[] = {{0, 300}, {200, 250}, {600, 600}};
    for (const auto& c : cases) {
        d.SetFixColWidth(c.set);
        d.LoadToGrid(&g, true);
        EXPECT_EQ(g.ColWidth(0), c.col0) << c.set;
    }
}

TEST(clsGridDisp, LoadToGridLaysColumnsAndMergedHeaders) {
    GridTestDb t;
    t.List(3);
    t.Disp(3, {"Code:编码:1200:8", "Qty:数量:900:5:0::1"});
    clsGridDisp d;
    ASSERT_TRUE(d.CreatePage(3));
    d.SetFixRows(2);
    GridModel g;
    d.LoadToGrid(&g, true);
    // Two layout columns plus the fixed column 0, so layout column n sits at grid column n.
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.FixedRows(), 2);
    EXPECT_EQ(g.ColIndex(QStringLiteral("qty")), 2);
    EXPECT_EQ(g.ColWidth(1), 1200);
    EXPECT_EQ(g.ColDataType(2), gdtNumber);
    EXPECT_TRUE(g.ColHidden(2));
    EXPECT_EQ(g.RowHeight(0), 250);
    EXPECT_EQ(g.MergeCells(), gmgFixedOnly);
    // With two header rows the caption of column 1 covers both: asked about cell (1,1), the grid
    // answers with rows 0 to 1 of column 1.
    int r1, c1, r2, c2;
    g.MergedRange(1, 1, &r1, &c1, &r2, &c2);
    EXPECT_EQ(std::tuple(r1, c1, r2, c2), std::tuple(0, 1, 1, 1));

    // Without captions the rows and headers stay; one header row is 350 high.
    g.AddItem(QStringLiteral("1\tx"));
    g.SetTextMatrix(0, 1, QStringLiteral("kept"));
    d.SetFixRows(1);
    d.LoadToGrid(&g, false);
    // Two old header rows and the added row. With false as the second argument the new single
    // header row does not cut them; the call with true below leaves one row and drops the data.
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("kept"));
    d.LoadToGrid(&g, true);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.RowHeight(0), 350);
}

TEST(clsGridDisp, UpdateGridDispExReordersByKeyAndStopsAtAMissingKey) {
    GridTestDb t;
    t.List(4);
    t.Disp(4, {"A:甲:700", "B:乙:800", "C:丙:900"});
    clsGridDisp d;
    ASSERT_TRUE(d.CreatePage(4));
    d.SetFixRows(1);
    GridModel g;
    d.LoadToGrid(&g, true);
    g.AddItem(QStringLiteral("1\ta\tb\tc"));
    g.MoveColumn(3, 1); // the user dragged C to the front
    // After the move the order is C, A, B, so position 2 is A. The update must bring back both the
    // order and A's width of 700.
    g.SetColWidth(2, 50);
    d.UpdateGridDispEx(&g);
    EXPECT_EQ(g.ColKey(1), QStringLiteral("A"));
    EXPECT_EQ(g.ColKey(3), QStringLiteral("C"));
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("c"));
    EXPECT_EQ(g.ColWidth(1), 700);
    EXPECT_EQ(d.GetFixRows(), 1);

    g.SetColKey(2, QStringLiteral("Other")); // B is gone: A is applied, the rest left alone
    // A width of 1 is a marker: C's layout width is 900, so finding 1 afterwards proves the update
    // never reached C.
    g.SetColWidth(3, 1);
    d.UpdateGridDispEx(&g);
    EXPECT_EQ(g.ColWidth(3), 1);
    // Even when the update stops early, merging is off and redrawing is on again, so the grid is
    // not left frozen.
    EXPECT_EQ(g.MergeCells(), gmgNever);
    EXPECT_TRUE(g.Redraw());
}

// A list view gets one header per column of a shipped layout, in layout order, with key, caption and width;
// headers it had before go.
TEST(clsGridDisp, ListViewHeadersFollowTheShippedLayout) {
    clsDbAdo sys;
    sys.DBType = 0;
    sys.DBSource = Install::StageDir() + QStringLiteral("/Data/wqcfg.sys");
    ASSERT_TRUE(sys.OpenDB()) << sys.ErrText().toStdString();
    clsGridDisp d;
    ASSERT_TRUE(d.CreatePageEx(sys, 5077));
    QTreeWidget view;
    // Old headers under other names; the count and texts below show that they are replaced, not
    // added to.
    view.setHeaderLabels({QStringLiteral("旧1"), QStringLiteral("旧2"), QStringLiteral("旧3"), QStringLiteral("旧4"),
                          QStringLiteral("旧5"), QStringLiteral("旧6"), QStringLiteral("旧7"), QStringLiteral("旧8"),
                          QStringLiteral("旧9"), QStringLiteral("旧10"), QStringLiteral("旧11"), QStringLiteral("旧12"),
                          QStringLiteral("旧13"), QStringLiteral("旧14")});
    d.LoadToListView(&view);
    ASSERT_EQ(view.columnCount(), d.Count());
    ASSERT_GE(d.Count(), 10);
    for (int i = 0; i < d.Count(); ++i) {
        // Layout items count from 1 and view columns from 0.
        const clsGridCol& c = d.Item(i + 1);
        EXPECT_EQ(view.headerItem()->text(i), c.Caption) << i;
        EXPECT_EQ(view.headerItem()->data(i, Qt::UserRole).toString(), c.Key) << i;
        // Layout widths are in twips and the view's are in pixels.
        EXPECT_EQ(view.columnWidth(i), TwipsToPixels(c.Width)) << i;
    }
}
