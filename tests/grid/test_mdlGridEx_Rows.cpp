// Grid rows kept in step with tables, on both engines: outline trees, moves and order, adds and deletes.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QProcess>

#include "GridTestDb.h"
#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db_TestDb.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "util/vb.h"

namespace {

// The tables differ on purpose: NoOrder has no OrderNo to renumber, Strict refuses a record
// without a Code, and Det points to L through ObjID without a declared key, so the database itself
// removes no details.
const char* kRowsSchema = R"(
CREATE TABLE Tree (ID LONG PRIMARY KEY, ParentID LONG, OrderNo LONG, Name TEXT(20));
CREATE TABLE Emp (ID LONG PRIMARY KEY, GroupID LONG, OrderNo LONG, Name TEXT(20));
CREATE TABLE L (ID LONG PRIMARY KEY, OrderNo LONG, Code TEXT(20), IsSys BIT DEFAULT 0, Flag BIT DEFAULT 0);
CREATE TABLE Det (ID LONG PRIMARY KEY, ObjID LONG);
CREATE TABLE NoOrder (ID LONG PRIMARY KEY, Code TEXT(20));
CREATE TABLE Strict (ID LONG PRIMARY KEY, OrderNo LONG, Code TEXT(20) NOT NULL);
CREATE TABLE Twig (ID LONG PRIMARY KEY, ParentID LONG, OrderNo LONG);
)";
// IDs and OrderNo disagree in places, so that sorting by the wrong one shows: A1 is 4 with order
// 2, A2 is 5 with order 1. Twig's only row names parent 9, so that tree has no top level.
const char* kRowsData = R"(
INSERT INTO Tree VALUES (1, 0, 1, 'A');
INSERT INTO Tree VALUES (2, 0, 2, 'B');
INSERT INTO Tree VALUES (3, 0, 3, 'C');
INSERT INTO Tree VALUES (4, 1, 2, 'A1');
INSERT INTO Tree VALUES (5, 1, 1, 'A2');
INSERT INTO Tree VALUES (6, 5, 1, 'A2x');
INSERT INTO Emp VALUES (11, 3, 2, 'second');
INSERT INTO Emp VALUES (12, 3, 1, 'first');
INSERT INTO Emp VALUES (13, 3, 3, 'skip');
INSERT INTO Emp VALUES (14, 2, 1, 'other');
INSERT INTO L VALUES (1, 10, 'a', 0, 0);
INSERT INTO L VALUES (2, 20, 'b', 0, 0);
INSERT INTO L VALUES (3, 30, 'c', 1, 0);
INSERT INTO L VALUES (4, 40, 'd', 0, 0);
INSERT INTO L VALUES (5, 50, 'e', 0, 0);
INSERT INTO Det VALUES (1, 1);
INSERT INTO Det VALUES (2, 2);
INSERT INTO NoOrder VALUES (1, 'x');
INSERT INTO NoOrder VALUES (2, 'y');
INSERT INTO Twig VALUES (1, 9, 1);
)";

// A grid with one fixed row, the row-number column and the keyed columns after it.
void KeyedGrid(GridModel& g, const QStringList& keys) {
    // Column 0 is kept for row numbers, so the first key belongs to column 1. The tests below use
    // these column numbers directly.
    g.SetCols(int(keys.size()) + 1);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int c = 0; c < keys.size(); ++c) g.SetColKey(c + 1, keys[c]);
}

QStringList KeyCol(const GridModel& g, const QString& key) {
    QStringList out;
    // An empty key stands for the row-number column, which has no key of its own to look up.
    const int c = key.isEmpty() ? 0 : g.ColIndex(key);
    for (int r = g.FixedRows(); r < g.Rows(); ++r) out << g.TextMatrix(r, c);
    return out;
}

// A loaded row carries its record ID as row data, and a placeholder carries a negative number, so
// this list shows both the records and what is still to be loaded.
QList<long> RowDataList(const GridModel& g) {
    QList<long> out;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) out << g.RowData(r).toLongLong();
    return out;
}

QStringList BoxTexts() {
    QStringList out;
    for (const MsgBoxSeam::Shown& s : MsgBoxSeam::Log()) out << s.text;
    return out;
}

class GridRows : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Apply(QString::fromLatin1(kRowsSchema), QString::fromLatin1(kRowsData));
        // The message log is shared by all tests. Without clearing it, box 0 would not be the
        // first question of this test.
        MsgBoxSeam::ClearLog();
    }
    // ID and OrderNo of a table, in ID order: "1:10".
    QStringList Orders(const QString& table = QStringLiteral("L")) {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, OrderNo From ") + table + QStringLiteral(" Order By ID"));
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("%1:%2").arg(CStr(rs->Fields(0)), CStr(rs->Fields(1)));
        return out;
    }
    QStringList Ids(const QString& table) {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID From ") + table + QStringLiteral(" Order By ID"));
        // An empty table is at its end right away and gives an empty list, which the tests on
        // Strict and Det rely on.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) out << CStr(rs->Fields(0));
        return out;
    }
    // The list L in OrderNo order, every row a top-level node.
    void LoadList(GridModel& g) {
        // Fixes the numbers used later: ID is column 1, Code 2, OrderNo 3, IsSys 4 and Flag 5.
        KeyedGrid(g, {"ID", "Code", "OrderNo", "IsSys", "Flag"});
        g.SetColDataType(5, gdtBoolean);
        LoadGridBySQL(&g, &db, QStringLiteral("Select * From L Order By OrderNo"), true, 0, true);
    }
    QString ErrLog() const {
        QFile f(home.File(QStringLiteral("Log/ErrorOper.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    TempHome home;
};
DB_ENGINES(GridRows);

TEST_P(GridRows, OutlineLoadsOneLevelAtATimeWithPlaceholders) {
    GridModel g;
    KeyedGrid(g, {"Name", "ID"});
    LoadGridIndex(&g, &db, QStringLiteral("Tree"));
    // The top level comes back reversed; each record carries its look-ahead placeholder.
    EXPECT_EQ(KeyCol(g, "Name"), (QStringList{"C", "", "B", "", "A", ""}));
    // The placeholder tells what lies below: -2 under A, which has child records in Tree, and -1
    // under B and C, which have none.
    EXPECT_EQ(RowDataList(g), (QList<long>{3, -1, 2, -1, 1, -2}));
    EXPECT_EQ(g.OutlineBar(), gobComplete);
    EXPECT_EQ(g.OutlineCol(), 1);
    // A placeholder is a child row of the smallest use: 2 high, one level down, and out of sight
    // while its parent is collapsed. It gives the parent something to expand.
    for (int r : {2, 4, 6}) {
        EXPECT_EQ(g.RowHeight(r), 2);
        EXPECT_EQ(g.RowOutlineLevel(r), 1);
        EXPECT_FALSE(g.RowIsVisible(r));
    }
    EXPECT_TRUE(g.IsCollapsed(5));

    // A: its children in query order, each with its own placeholder; the old placeholder is gone.
    LoadGridIndex(&g, &db, QStringLiteral("Tree"), 5);
    // In both levels the higher OrderNo stands first: C 3, B 2, A 1 at the top, and here A1 with 2
    // before A2 with 1.
    EXPECT_EQ(KeyCol(g, "Name"), (QStringList{"C", "", "B", "", "A", "A1", "", "A2", ""}));
    // The -2 after ID 1 is replaced by the children. A1 gets -1 since it has no children, and A2
    // gets -2 because record 6 lies below it.
    EXPECT_EQ(RowDataList(g), (QList<long>{3, -1, 2, -1, 1, 4, -1, 5, -2}));
    EXPECT_EQ(g.RowOutlineLevel(6), 1);
    EXPECT_EQ(g.TextMatrix(6, 0), QStringLiteral("6"));
    // Loaded once: expanding again reads nothing.
    LoadGridIndex(&g, &db, QStringLiteral("Tree"), 5);
    EXPECT_EQ(RowDataList(g), (QList<long>{3, -1, 2, -1, 1, 4, -1, 5, -2}));
    // Members of a group are loaded only under a -1 placeholder, by OrderNo and the further condition.
    LoadGridChild(&g, &db, QStringLiteral("Emp"), 8, QStringLiteral("GroupID"));
    // Row 8 is A2, whose placeholder is -2: it has subgroups still to load, so no members are put
    // in their place.
    EXPECT_EQ(RowDataList(g), (QList<long>{3, -1, 2, -1, 1, 4, -1, 5, -2}));
    // Row 1 is C with ID 3 and a -1 placeholder. Three Emp records have GroupID 3; the condition
    // drops 'skip', and OrderNo puts record 12 before 11.
    LoadGridChild(&g, &db, QStringLiteral("Emp"), 1, QStringLiteral("GroupID"), QStringLiteral("Name <> 'skip'"));
    EXPECT_EQ(KeyCol(g, "Name").mid(0, 3), (QStringList{"C", "first", "second"}));
    EXPECT_EQ(g.RowOutlineLevel(2), 1);
    EXPECT_TRUE(g.IsSubtotal(2));
    EXPECT_FALSE(g.IsCollapsed(2));
    // LoadGridIndex on a node without children only removes the placeholder.
    const int b = 4;
    // C and its two members now fill rows 1 to 3, so B has moved to row 4. The check keeps the
    // next call from expanding another node if that ever shifts.
    ASSERT_EQ(g.RowData(b).toInt(), 2);
    LoadGridIndex(&g, &db, QStringLiteral("Tree"), b);
    EXPECT_EQ(g.RowData(b + 1).toInt(), 1);

    // A level query that fails is logged and leaves the grid alone.
    const int rows = g.Rows();
    LoadGridIndex(&g, &db, QStringLiteral("NoSuchTree"));
    EXPECT_EQ(g.Rows(), rows);
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("LoadGridIndex"))) << ErrLog().toStdString();
    // A top level without rows leaves it alone too.
    GridModel empty;
    KeyedGrid(empty, {"Name"});
    LoadGridIndex(&empty, &db, QStringLiteral("Twig"));
    // One row is the header alone: no data row and no placeholder was added.
    EXPECT_EQ(empty.Rows(), 1);
}

TEST_P(GridRows, TwoLevelOutlineAndRowsWithoutChildrenRemoved) {
    GridModel g;
    KeyedGrid(g, {"Name", "ID"});
    // The child query brings its own WHERE, so the parent condition has to be joined to it. Of
    // records 5 and 6 only 5 has a parent among the top rows, so A2 appears under A; 6 belongs to
    // 5, which is no top row, and is left out.
    LoadGridIndexEx(&g, &db, QStringLiteral("Select * From Tree Where ParentID=0 Order By ID"),
                    QStringLiteral("Select * From Tree WHERE ID > 4"), QStringLiteral("ParentID"), QStringLiteral("ID"), false);
    EXPECT_EQ(KeyCol(g, "Name"), (QStringList{"A", "A2", "B", "C"}));
    EXPECT_EQ(g.RowOutlineLevel(2), 1);
    EXPECT_EQ(g.RowData(1).toInt(), 1);
    // B and C have no rows below them and go. A stays for its child, and column 0 is numbered anew
    // from 1.
    GridDelNoChild(&g);
    EXPECT_EQ(KeyCol(g, "Name"), (QStringList{"A", "A2"}));
    EXPECT_EQ(KeyCol(g, QString()), (QStringList{"1", "2"}));
    // Quoted keys for text columns.
    GridModel q;
    KeyedGrid(q, {"Name"});
    // The last argument asks for quotes around the key, since the link is the text column Name. No
    // Emp record is named C, so the node stands alone.
    LoadGridIndexEx(&q, &db, QStringLiteral("Select * From Tree Where ID=3"), QStringLiteral("Select * From Emp"),
                    QStringLiteral("Name"), QStringLiteral("Name"), true);
    EXPECT_EQ(KeyCol(q, "Name"), (QStringList{"C"}));
}

TEST_P(GridRows, MovesWriteOnlyTheRowsThatMoved) {
    GridModel g;
    LoadList(g);
    // The cases build on each other: one grid and one table go through all of them, so codes and
    // orders describe the state after every step so far.
    struct Case {
        int row;
        const char* key;
        QStringList codes;
        QStringList orders;
    };
    // Moves at the edge write nothing, so the stored 10 to 50 survive the first two cases. A real
    // move writes the row positions of the rows between start and target: b going from 2 to 3
    // stores 3 for b and 2 for c, while 10, 40 and 50 stay. Moving e from row 5 to the top touches
    // all five rows, so no old number is left.
    const Case cases[] = {
        {1, "up", {"a", "b", "c", "d", "e"}, {"1:10", "2:20", "3:30", "4:40", "5:50"}},
        {5, "down", {"a", "b", "c", "d", "e"}, {"1:10", "2:20", "3:30", "4:40", "5:50"}},
        {2, "down", {"a", "c", "b", "d", "e"}, {"1:10", "2:3", "3:2", "4:40", "5:50"}},
        {4, "up", {"a", "c", "d", "b", "e"}, {"1:10", "2:4", "3:2", "4:3", "5:50"}},
        {5, "top", {"e", "a", "c", "d", "b"}, {"1:2", "2:5", "3:3", "4:4", "5:1"}},
        {1, "bottom", {"a", "c", "d", "b", "e"}, {"1:1", "2:4", "3:2", "4:3", "5:5"}},
    };
    for (const Case& c : cases) {
        g.SetRow(c.row);
        ProcGridMove(&g, ProcGridMoveType(QString::fromLatin1(c.key)), true, &db, QStringLiteral("L"));
        EXPECT_EQ(KeyCol(g, "Code"), c.codes) << c.key;
        EXPECT_EQ(Orders(), c.orders) << c.key;
    }
    EXPECT_EQ(g.Row(), 5); // the moved row stays current
    EXPECT_EQ(KeyCol(g, QString()), (QStringList{"1", "2", "3", "4", "5"}));
    // Drawing must be on again after the moves, or the grid would stay frozen on screen.
    EXPECT_TRUE(g.Redraw());
}

TEST(GridRowsModel, NodesMoveWithTheirDescendantsAmongTheirSiblings) {
    GridModel g;
    KeyedGrid(g, {"Name"});
    // A (A1, A2), B, C (C1)
    const QList<std::pair<const char*, int>> rows{{"A", 0}, {"A1", 1}, {"A2", 1}, {"B", 0}, {"C", 0}, {"C1", 1}};
    // Every row is a node here, leaves too, so the outline level alone decides who belongs to
    // whom.
    for (const auto& [name, level] : rows) {
        const int r = g.AddItem();
        g.SetTextMatrix(r, 1, QString::fromUtf8(name));
        g.SetIsSubtotal(r, true);
        g.SetRowOutlineLevel(r, level);
    }
    g.SetRow(5);
    // Move 2 is up: C takes C1 along and passes B, its previous sibling at level 0. The current
    // row follows C from 5 to 4.
    ProcGridMove(&g, 2, false, nullptr, QString());
    EXPECT_EQ(KeyCol(g, "Name"), (QStringList{"A", "A1", "A2", "C", "C1", "B"}));
    EXPECT_EQ(g.Row(), 4);
    // Move 4 is top: C and C1 jump over the whole block of A, not just over one row.
    ProcGridMove(&g, 4, false, nullptr, QString());
    EXPECT_EQ(KeyCol(g, "Name"), (QStringList{"C", "C1", "A", "A1", "A2", "B"}));
    g.SetRow(4); // A1 is the first of its siblings: down moves it past A2, bottom keeps it there
    ProcGridMove(&g, 3, false, nullptr, QString());
    EXPECT_EQ(KeyCol(g, "Name"), (QStringList{"C", "C1", "A", "A2", "A1", "B"}));
    // A1 is now the last child of A. The next row, B, is on a higher level and ends the range, so
    // nothing moves.
    ProcGridMove(&g, 3, false, nullptr, QString());
    EXPECT_EQ(KeyCol(g, "Name"), (QStringList{"C", "C1", "A", "A2", "A1", "B"}));
    g.SetRow(1);
    // Move 5 is bottom: the block of two leaves row 1, the four other rows close up, and C lands
    // on row 5 with C1 after it.
    ProcGridMove(&g, 5, false, nullptr, QString());
    EXPECT_EQ(KeyCol(g, "Name"), (QStringList{"A", "A2", "A1", "B", "C", "C1"}));
    EXPECT_EQ(g.Row(), 5);
}

// Every move kind on plain rows and on outline nodes. Names in capitals are nodes (level 0), the others
// plain rows; a plain row after a node is its child, so plain rows move only among the plain rows beside
// them and nodes only among their sibling nodes: nothing changes parents.
TEST(GridRowsModel, EveryMoveOnPlainAndNodeRows) {
    const auto build = [](GridModel& g, const QString& layout) {
        KeyedGrid(g, {"Name"});
        for (const QString& name : layout.split(u' ')) {
            const int r = g.AddItem();
            g.SetTextMatrix(r, 1, name);
            // The first letter alone makes a row a node. All rows share level 0, so a plain row's
            // parent follows only from its place after a node.
            g.SetIsSubtotal(r, name.at(0).isUpper());
            g.SetRowOutlineLevel(r, 0);
        }
    };
    struct Case {
        const char* layout;
        int row;
        const char* key;
        const char* after;
        int current;
    };
    // Limits to check when changing the moves: y on row 2 stops before node A, since going on
    // would make it A's child. b1 has no plain row beside it and cannot go up past B. A on row 3
    // goes down as a block of three over B and b1 and lands on row 5. B's top is row 3, under x
    // and y, not row 1.
    const Case cases[] = {
        {"a b c d", 2, "down", "a c b d", 3},
        {"a b c d", 4, "down", "a b c d", 4},
        {"a b c d", 2, "bottom", "a c d b", 4},
        {"a b c d", 4, "bottom", "a b c d", 4},
        {"a b c d", 3, "up", "a c b d", 2},
        {"a b c d", 1, "up", "a b c d", 1},
        {"a b c d", 3, "top", "c a b d", 1},
        {"x y A a1 a2 B b1", 1, "down", "y x A a1 a2 B b1", 2},
        {"x y A a1 a2 B b1", 2, "down", "x y A a1 a2 B b1", 2},
        {"x y A a1 a2 B b1", 2, "bottom", "x y A a1 a2 B b1", 2},
        {"x y A a1 a2 B b1", 4, "down", "x y A a2 a1 B b1", 5},
        {"x y A a1 a2 B b1", 5, "down", "x y A a1 a2 B b1", 5},
        {"x y A a1 a2 B b1", 4, "bottom", "x y A a2 a1 B b1", 5},
        {"x y A a1 a2 B b1", 5, "top", "x y A a2 a1 B b1", 4},
        {"x y A a1 a2 B b1", 7, "up", "x y A a1 a2 B b1", 7},
        {"x y A a1 a2 B b1", 3, "down", "x y B b1 A a1 a2", 5},
        {"x y A a1 a2 B b1", 3, "up", "x y A a1 a2 B b1", 3},
        {"x y A a1 a2 B b1", 6, "top", "x y B b1 A a1 a2", 3},
        {"x y A a1 a2 B b1", 6, "bottom", "x y A a1 a2 B b1", 6},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh grid, so the rows of the table can be read and changed one by
        // one.
        GridModel g;
        build(g, QString::fromLatin1(c.layout));
        g.SetRow(c.row);
        ProcGridMove(&g, ProcGridMoveType(QString::fromLatin1(c.key)), false, nullptr, QString());
        EXPECT_EQ(KeyCol(g, "Name").join(u' '), QString::fromLatin1(c.after)) << c.layout << " " << c.row << " " << c.key;
        EXPECT_EQ(g.Row(), c.current) << c.layout << " " << c.row << " " << c.key;
    }
}

TEST_P(GridRows, RenumberingAndGotoPositions) {
    GridModel g;
    LoadList(g);
    // Grid only; 0 and 0 mean all data rows and come back filled in.
    long first = 0, last = 0;
    QString table = QStringLiteral("L");
    // The row numbers are blanked first, so the expectation below proves they were written and not
    // merely kept.
    for (int r = 1; r <= 5; ++r) g.SetTextMatrix(r, 0, QString());
    RefreshOrderNo(&g, first, last, false, &db, table);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(KeyCol(g, QString()), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Orders(), (QStringList{"1:10", "2:20", "3:30", "4:40", "5:50"}));

    // A table without OrderNo is renumbered in the grid only.
    GridModel n;
    KeyedGrid(n, {"ID", "Code"});
    LoadGridBySQL(&n, &db, QStringLiteral("Select * From NoOrder Order By ID"), true, 0, true);
    // Both bounds are in and out values and still hold 1 and 5 from the call above. NoOrder has
    // two rows, so they go back to 0 to mean all rows again.
    first = last = 0;
    table = QStringLiteral("NoOrder");
    // Writing is asked for, yet the missing column must not turn into a failing update; only
    // column 0 changes.
    RefreshOrderNo(&n, first, last, true, &db, table);
    EXPECT_EQ(KeyCol(n, QString()), (QStringList{"1", "2"}));
    EXPECT_EQ(Ids(QStringLiteral("NoOrder")), (QStringList{"1", "2"}));

    // "pre" on the first row moves nothing but rewrites every row.
    g.SetRow(1);
    // The capitals show that the position word is matched without regard to case. Even without a
    // move, the stored 10 to 50 become 1 to 5, unlike an edge move of ProcGridMove.
    EXPECT_TRUE(GridGotoPos(&g, QStringLiteral("PRE"), &db, QStringLiteral("L")));
    EXPECT_EQ(Orders(), (QStringList{"1:1", "2:2", "3:3", "4:4", "5:5"}));
    EXPECT_EQ(KeyCol(g, "OrderNo"), (QStringList{"1", "2", "3", "4", "5"}));
    g.SetRow(2);
    // b goes from row 2 to 5, and c, d and e each move up one, so 3, 4 and 5 are stored as 2, 3
    // and 4.
    EXPECT_TRUE(GridGotoPos(&g, QStringLiteral("last"), &db, QStringLiteral("L")));
    EXPECT_EQ(KeyCol(g, "Code"), (QStringList{"a", "c", "d", "e", "b"}));
    EXPECT_EQ(Orders(), (QStringList{"1:1", "2:5", "3:2", "4:3", "5:4"}));
    EXPECT_EQ(g.Row(), 5);
    // The grid only: the table keeps its order.
    EXPECT_EQ(GridGotoPosEx(&g, QStringLiteral("first")), std::optional<bool>(true));
    EXPECT_EQ(KeyCol(g, "Code"), (QStringList{"b", "a", "c", "d", "e"}));
    EXPECT_EQ(Orders(), (QStringList{"1:1", "2:5", "3:2", "4:3", "5:4"}));
    // A row whose ID is no number stops the rewrite there; the rows above it keep their new order.
    g.SetTextMatrix(3, 1, QStringLiteral("x"));
    g.SetRow(1);
    EXPECT_FALSE(GridGotoPos(&g, QStringLiteral("stay"), &db, QStringLiteral("L")));
    // Rows 1 and 2 are b and a, which get 1 and 2 before the bad ID on row 3 ends the run. These
    // two updates stay, and 3, 4 and 5 keep their numbers: there is no rollback here.
    EXPECT_EQ(Orders(), (QStringList{"1:2", "2:1", "3:2", "4:3", "5:4"}));
}

TEST_P(GridRows, OrderByFieldAndRowRefresh) {
    GridModel r;
    LoadList(r);
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, Code, 1 As Flag From L Where ID=5"));
    // Fields go to the columns with the same key, so the short field list fills ID, Code and Flag
    // of row 2 and touches nothing else.
    RefreshGridRowByRs(&r, rs.get(), 2);
    EXPECT_EQ(r.TextMatrix(2, 1), QStringLiteral("5"));
    EXPECT_EQ(r.TextMatrix(2, 2), QStringLiteral("e"));
    EXPECT_EQ(r.TextMatrix(2, 5), QStringLiteral("1"));
    EXPECT_EQ(r.TextMatrix(2, 3), QStringLiteral("20")); // no such field: left alone
    RecordsetPtr empty = db.OpenRs(QStringLiteral("Select * From L Where ID=0"));
    // The recordset has no current record, so the row must be left as it is instead of being
    // blanked.
    RefreshGridRowByRs(&r, empty.get(), 3);
    EXPECT_EQ(r.TextMatrix(3, 2), QStringLiteral("c"));

    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update L Set Code='B' Where ID=4")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update L Set Code='A' Where ID=2")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update L Set Code='C' Where ID=5")));
    auto saved = gDbData;
    // UpdateOrderByField takes no database and works on the global one. The deleter does nothing
    // because the fixture owns db; a normal shared pointer would delete it a second time.
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    GridModel g;
    KeyedGrid(g, {"ID"});
    for (const char* id : {"4", "2", "5"}) g.SetTextMatrix(g.AddItem(), 1, QString::fromLatin1(id));
    EXPECT_EQ(UpdateOrderByField(&g, QStringLiteral("L"), QStringLiteral("Code")), std::optional<bool>(true));
    // The grid lists 4, 2, 5, but the codes A, B, C belong to 2, 4, 5, so these get 1, 2, 3.
    // Records 1 and 3 are not in the grid and keep their order.
    EXPECT_EQ(Orders(), (QStringList{"1:10", "2:1", "3:30", "4:2", "5:3"}));
    g.SetTextMatrix(2, 1, QStringLiteral("two"));
    // An ID that is no number gives no result at all, and so does a grid without data rows below.
    EXPECT_EQ(UpdateOrderByField(&g, QStringLiteral("L"), QStringLiteral("Code")), std::nullopt);
    GridModel none;
    KeyedGrid(none, {"ID"});
    EXPECT_EQ(UpdateOrderByField(&none, QStringLiteral("L"), QStringLiteral("Code")), std::nullopt);
    // The borrowed pointer must not outlive this fixture's db.
    gDbData = saved;
}

TEST_P(GridRows, AddedRecordsAreStoredBeforeTheyShow) {
    // An empty grid: the first data row, a top-level node, OrderNo from the current row.
    GridModel g;
    KeyedGrid(g, {"ID", "Code", "OrderNo", "Flag", "Extra"});
    g.SetColDataType(5, gdtBoolean);
    g.SetRow(0);
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From L")));
    // The result is the new grid row, not the record's ID, and 0 means nothing was added. With the
    // header as current row 0, OrderNo becomes 0 + 1.
    const long first = GridAddToDB(&g, gnodeNextSibling, &db, QStringLiteral("L"), QStringLiteral("Code"), QStringLiteral("n1"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Orders(), (QStringList{"1:1"}));
    EXPECT_TRUE(g.IsSubtotal(1));
    EXPECT_EQ(g.RowData(1).toInt(), 1);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("n1"));
    EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("0")); // from the stored record
    // The table has no Extra field, so the Boolean column gets the text False instead of staying
    // empty.
    EXPECT_EQ(g.TextMatrix(1, 5), QStringLiteral("False"));

    // A node in the middle gets its sibling right after it.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into L (ID, OrderNo, Code) Values (2, 2, 'n2')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into L (ID, OrderNo, Code) Values (3, 3, 'n3')")));
    GridModel m;
    LoadList(m);
    m.SetRow(1);
    // The answer is row 2 while the new record's ID is 4. OrderNo is again the current row plus
    // one; the rows behind it are not rewritten.
    EXPECT_EQ(GridAddToDB(&m, gnodeNextSibling, &db, QStringLiteral("L"), QString(), QVariant()), 2);
    EXPECT_EQ(KeyCol(m, "ID"), (QStringList{"1", "4", "2", "3"}));
    EXPECT_EQ(Orders(), (QStringList{"1:1", "2:2", "3:3", "4:2"}));
    // A current row that is no node: the record goes last. A column the table lacks is passed over.
    GridModel flat;
    KeyedGrid(flat, {"ID", "Code"});
    LoadGridBySQL(&flat, &db, QStringLiteral("Select * From L Order By ID"), true, 0, false);
    flat.SetRow(1);
    // The record lands on row 5, but its OrderNo is 2, as it still comes from current row 1. The
    // unknown column drops only its own value, not the whole record.
    const long last = GridAddToDB(&flat, gnodeNextSibling, &db, QStringLiteral("L"), QStringLiteral("Nothing"), 5);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(flat.Rows(), 6);
    EXPECT_EQ(flat.TextMatrix(last, 1), QStringLiteral("5"));
    EXPECT_EQ(Orders(), (QStringList{"1:1", "2:2", "3:3", "4:2", "5:2"}));

    // A record that cannot be stored adds no row.
    GridModel s;
    KeyedGrid(s, {"ID", "Code"});
    s.SetRow(0);
    // Code is NOT NULL and no value is given, so the insert is refused. As the record is stored
    // before the row is made, the grid needs no clean-up.
    EXPECT_EQ(GridAddToDB(&s, gnodeNextSibling, &db, QStringLiteral("Strict"), QString(), QVariant()), 0);
    EXPECT_EQ(s.Rows(), 1);
    EXPECT_EQ(Ids(QStringLiteral("Strict")), QStringList());
    EXPECT_EQ(GridAddToDB(&s, gnodeNextSibling, &db, QStringLiteral("Missing"), QString(), QVariant()), 0);
    EXPECT_EQ(s.Rows(), 1);
    // A relation the grid does not know is refused: nothing stored, no row appended.
    m.SetRow(1);
    const int rows = m.Rows();
    EXPECT_EQ(GridAddToDB(&m, 6, &db, QStringLiteral("L"), QString(), QVariant()), 0);
    EXPECT_EQ(m.Rows(), rows);
    EXPECT_EQ(Orders(), (QStringList{"1:1", "2:2", "3:3", "4:2", "5:2"}));
}

TEST_P(GridRows, DeletesStopAtASystemRowAndRollBackOnFailure) {
    GridModel g;
    LoadList(g);
    g.SetSelectionMode(gselListBox);
    for (int r : {2, 3, 4}) g.SetIsSelected(r, true);
    // The answers are used in order: Yes for the question, OK for the notice that follows it.
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("OK")});
    // Rows go from the bottom up, so a removal does not shift the rows still to come. d is
    // deleted, then c has IsSys set and ends the run before b is reached. The delete of d is kept.
    GridDelFromDB(&g, &db, QStringLiteral("L"), false, false, 0);
    EXPECT_TRUE(BoxTexts().value(0).startsWith(QStringLiteral("是否删除下列行？删除后数据将不可恢复：") + QString(25, u' ') +
                                            QStringLiteral("\r\r 2 b")));
    EXPECT_EQ(BoxTexts().value(1), QStringLiteral("不能删除系统初始化数据！"));
    // The lowest row is gone, the system row and the one above it stay, nothing renumbered.
    EXPECT_EQ(KeyCol(g, "Code"), (QStringList{"a", "b", "c", "e"}));
    EXPECT_EQ(Orders(), (QStringList{"1:10", "2:20", "3:30", "5:50"}));

    // Allowed: system rows go without a word, the rest is renumbered in grid and table.
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    // b and c are still selected from the first run. With system rows allowed both go, and the two
    // left are numbered 1 and 2.
    GridDelFromDB(&g, &db, QStringLiteral("L"), true, false, 0);
    EXPECT_EQ(BoxTexts().size(), 1);
    EXPECT_EQ(KeyCol(g, "Code"), (QStringList{"a", "e"}));
    EXPECT_EQ(Orders(), (QStringList{"1:1", "5:2"}));

    // No: nothing happens.
    GridModel n;
    LoadList(n);
    n.SetRow(1);
    MsgBoxSeam::Script({QStringLiteral("No")});
    GridDelFromDB(&n, &db, QStringLiteral("L"), true, false, 0);
    EXPECT_EQ(n.Rows(), 3);

    // A failure after the first delete: neither the grid nor the table changes, the failure is shown.
    GridModel f;
    LoadList(f);
    // The number is too large for a 32-bit ID, whose limit is 2147483647. It stands on the upper
    // of the two selected rows so that the lower one, ID 5, is deleted first and has to come back.
    f.SetTextMatrix(1, 1, QStringLiteral("99999999999"));
    f.Select(1, 1, 2, 1);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("OK")});
    GridDelFromDB(&f, &db, QStringLiteral("L"), true, false, 0);
    EXPECT_EQ(f.Rows(), 3);
    // Both IDs are still there, so the delete of 5 was undone; the grid drops its rows only when
    // the table part has succeeded.
    EXPECT_EQ(Ids(QStringLiteral("L")), (QStringList{"1", "5"}));
    EXPECT_TRUE(BoxTexts().value(1).startsWith(QStringLiteral("删除失败，数据没有任何改动！"))) << BoxTexts().join("|").toStdString();
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("GridDelFromDB(strTablName:=L)"))) << ErrLog().toStdString();

    // An IsSys text that is no Boolean ends the run the same way.
    f.SetTextMatrix(1, 1, QStringLiteral("1"));
    // Row 2 is handled first, and its empty IsSys cannot be read as a Boolean, so nothing has been
    // deleted when the run ends. The column matters only because system rows are not allowed in
    // this call.
    f.SetTextMatrix(2, 4, QString());
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("OK")});
    GridDelFromDB(&f, &db, QStringLiteral("L"), false, false, 0);
    EXPECT_EQ(Ids(QStringLiteral("L")), (QStringList{"1", "5"}));
    EXPECT_EQ(f.Rows(), 3);
}

TEST_P(GridRows, MasterDeletesTakeTheirDetailsOrNothing) {
    GridModel g;
    LoadList(g);
    g.Select(1, 1, 2, 1);
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("OK")});
    // The missing detail table makes the run fail, and all five master records must survive. The
    // second scripted answer closes the failure message.
    GridDelFromDBEx(&g, &db, QStringLiteral("L"), QStringLiteral("NoSuchDetail"), true);
    EXPECT_EQ(g.Rows(), 6);
    EXPECT_EQ(Ids(QStringLiteral("L")), (QStringList{"1", "2", "3", "4", "5"}));

    MsgBoxSeam::Script({QStringLiteral("Yes")});
    // Records 1 and 2 go together with the Det rows whose ObjID names them, and the three masters
    // left are numbered from 1.
    GridDelFromDBEx(&g, &db, QStringLiteral("L"), QStringLiteral("Det"), true);
    EXPECT_EQ(KeyCol(g, "Code"), (QStringList{"c", "d", "e"}));
    EXPECT_EQ(Ids(QStringLiteral("L")), (QStringList{"3", "4", "5"}));
    EXPECT_EQ(Ids(QStringLiteral("Det")), QStringList());
    EXPECT_EQ(Orders(), (QStringList{"3:1", "4:2", "5:3"}));
}

TEST(GridRowsModel, SelectedRowsRemovedAfterConfirmation) {
    MsgBoxSeam::ClearLog();
    GridModel g;
    KeyedGrid(g, {"Code", "Name"});
    for (int i = 1; i <= 12; ++i) {
        // The text starts with a tab, so column 0 stays empty and the first value goes to Code.
        const int r = g.AddItem(QStringLiteral("\tc%1\tn%1").arg(i));
        g.SetIsSubtotal(r, true);
        g.SetRowOutlineLevel(r, i == 4 || i == 5 ? 1 : 0); // rows 4 and 5 belong to row 3
    }
    g.Select(1, 1, 10, 1);
    // The editable check comes before the question, so a locked grid shows no box at all.
    EXPECT_FALSE(GridDelSelRows(&g, QString(), 0)); // not editable
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    g.SetEditable(gedKbdMouse);
    MsgBoxSeam::Script({QStringLiteral("No")});
    EXPECT_FALSE(GridDelSelRows(&g, QString(), 0));
    const QString text = BoxTexts().value(0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("删除下列行：") + QString(25, u' ') + QStringLiteral("\r\rc1\tn1\r")));
    // Ten rows are selected, but the question lists the first eight and ends with dots, which
    // keeps the box small.
    EXPECT_TRUE(text.endsWith(QStringLiteral("c8\tn8\r...\r"))) << text.toStdString();
    EXPECT_EQ(g.Rows(), 13);

    // A selected node goes with its children, though only it is listed.
    g.SetSelectionMode(gselListBox);
    g.SetRow(3);
    g.SetIsSelected(3, true);
    g.SetIsSelected(11, true);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    // The 2 limits the list to column 2, so it shows names without codes. Row 3 takes its children
    // 4 and 5 along, and with row 11 that makes four of the twelve rows.
    EXPECT_TRUE(GridDelSelRows(&g, QStringLiteral("去掉："), 2));
    EXPECT_EQ(BoxTexts().value(0), QStringLiteral("去掉：") + QString(9, u' ') + QStringLiteral("\r\rn3\rn11\r"));
    EXPECT_EQ(KeyCol(g, "Code"), (QStringList{"c1", "c2", "c6", "c7", "c8", "c9", "c10", "c12"}));
    EXPECT_EQ(g.SelectedRows(), 1);

    // A fixed current row is refused.
    g.SetRow(0);
    // Row 2 is selected, yet the call is refused: the current row decides, and row 0 is fixed.
    g.SetIsSelected(2, true);
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(GridDelSelRows(&g, QString(), 0));
    EXPECT_EQ(BoxTexts(), (QStringList{"请选定要删除的行！"}));
}

TEST(GridRowsModel, DeleteListShowsVisibleColumnsUpToTheTenth) {
    GridModel g;
    QStringList keys;
    for (int c = 1; c <= 20; ++c) keys << QStringLiteral("K%1").arg(c);
    KeyedGrid(g, keys);
    g.SetColHidden(2, true);
    for (int r = 1; r <= 10; ++r) {
        g.AddItem();
        for (int c = 1; c <= 20; ++c) g.SetTextMatrix(r, c, QString::number(c));
    }
    g.Select(1, 1, 10, 1);
    QString caption;
    QList<int> rows;
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ASSERT_TRUE(ShowDelMsg(&g, caption, rows));
    // Hidden column 2 is left out and column 10 is the last one shown, so each line has nine
    // values. Only eight of the ten rows are listed.
    EXPECT_EQ(caption, QString(QStringLiteral(" 1 3 4 5 6 7 8 9 10\r")).repeated(8));
    // The row list is complete even where the text is cut short, so a caller can delete by it.
    EXPECT_EQ(rows.size(), 10);
    // Nothing selected: silently false.
    GridModel none;
    KeyedGrid(none, {"A"});
    caption.clear();
    EXPECT_FALSE(ShowDelMsg(&none, caption, rows));
}

TEST(GridRowsModel, SelectionSumsAndCopies) {
    GridModel g;
    KeyedGrid(g, {"Code", "Qty", "Tick"});
    for (const char* t : {"\ta\t12.5abc\tTrue", "\tb\t2\tFalse", "\tsub\t100\tTrue", "\tc\tx\tFalse"}) g.AddItem(QString::fromUtf8(t));
    g.SetIsSubtotal(3, true);
    // Text is read up to the first character that is no part of a number: 12.5abc counts 12.5 and
    // x counts 0. The subtotal row's 100 is left out, giving 12.5 + 2 + 0 = 14.5; GridSumColAll
    // adds it for 114.5.
    EXPECT_EQ(GridSumCol(&g, QStringLiteral("Qty")), 14.5);
    EXPECT_EQ(GridSumColAll(&g, QStringLiteral("qty")), 114.5);
    EXPECT_EQ(GridSumCol(&g, QStringLiteral("None")), 0);

    // UNSEL inverts each tick, the subtotal row's included, and does not clear them.
    SelectGridByCol(&g, QStringLiteral("UNSEL"), QStringLiteral("Tick"));
    EXPECT_EQ(KeyCol(g, "Tick"), (QStringList{"False", "True", "False", "True"}));
    // A word that is not known changes nothing; the ticks stay as the inversion left them.
    SelectGridByCol(&g, QStringLiteral("toggle"), QStringLiteral("Tick"));
    EXPECT_EQ(KeyCol(g, "Tick"), (QStringList{"False", "True", "False", "True"}));
    SelectGridByCol(&g, QStringLiteral("selall"), QStringLiteral("Tick"));
    EXPECT_EQ(KeyCol(g, "Tick"), (QStringList{"True", "True", "True", "True"}));

    SelectAllText(&g);
    EXPECT_EQ(g.SelectedRows(), 4);
    EXPECT_TRUE(g.IsCellSelected(4, 3));
    GridModel bare;
    KeyedGrid(bare, {"A"});
    SelectAllText(&bare);
    EXPECT_EQ(bare.SelectedRows(), 0);
    g.SetRow(2);
    // With big selections switched off the call still leaves the current row selected, so the
    // count is 1, not 0 and not 4.
    g.SetAllowBigSelection(false);
    SelectAllText(&g);
    EXPECT_EQ(g.SelectedRows(), 1);
    QLineEdit line(QStringLiteral("abc"));
    SelectAllText(&line);
    EXPECT_EQ(line.selectedText(), QStringLiteral("abc"));

    GridSetColHidden(&g, QStringLiteral("Qty"), true);
    EXPECT_TRUE(g.ColHidden(2));
    g.SetColKey(0, QStringLiteral("No"));
    // Column 0 gets a key here just to show that a matching key is not enough: the row-number
    // column stays visible.
    GridSetColHidden(&g, QStringLiteral("No"), true);
    EXPECT_FALSE(g.ColHidden(0));

    GridView view;
    GridModel* v = view.grid();
    KeyedGrid(*v, {"Code"});
    v->AddItem(QStringLiteral("\tkeep"));
    v->SetEditable(gedKbdMouse);
    v->MoveTo(1, 1);
    GridKeyDelete(&view, 46, 1); // Shift+Delete: nothing
    EXPECT_FALSE(v->IsEditing());
    // 8 is the key code of Backspace. It opens the editor with empty text, and the cell loses its
    // old value only when the edit is committed.
    GridKeyDelete(&view, 8, 1);
    ASSERT_TRUE(v->IsEditing());
    EXPECT_EQ(v->EditText(), QString());
    v->CommitEdit();
    EXPECT_EQ(v->TextMatrix(1, 1), QString());
}

TEST(GridRowsModel, ChooserRowsGoAcrossAndBack) {
    GridModel src, dst;
    KeyedGrid(src, {"Code", "Name", "Only"});
    KeyedGrid(dst, {"Name", "Code"});
    const QList<std::pair<const char*, int>> rows{{"G", 0}, {"g1", 1}, {"g2", 1}};
    for (const auto& [code, level] : rows) {
        const int r = src.AddItem(QStringLiteral("\t%1\tname %1\tx").arg(QString::fromUtf8(code)));
        src.SetIsSubtotal(r, true);
        src.SetRowOutlineLevel(r, level);
    }
    src.Select(1, 1, 3, 1);
    // Columns are paired by key, not by position: Code is column 1 in the chooser and 2 in the
    // target, and Only has no partner and is dropped.
    GridSelSrcToDst(&src, &dst, false, false);
    // The group row is passed over; the leaves come across (last first) and hide in the chooser.
    EXPECT_EQ(KeyCol(dst, "Code"), (QStringList{"g2", "g1"}));
    EXPECT_EQ(KeyCol(dst, "Name"), (QStringList{"name g2", "name g1"}));
    // The target row remembers the chooser row it came from, 3 for g2, which is how the way back
    // can find the hidden row.
    EXPECT_EQ(dst.CellData(1, 1).toInt(), 3);
    EXPECT_TRUE(src.RowHidden(2));
    EXPECT_FALSE(src.RowHidden(1));

    dst.Select(2, 1, 2, 1);
    // g1 leaves the target and its chooser row 2 shows again, ready to be chosen once more.
    GridSelDstToSrc(&dst, &src);
    EXPECT_FALSE(src.RowHidden(2));
    EXPECT_EQ(KeyCol(dst, "Code"), (QStringList{"g2"}));
    src.Select(2, 1, 3, 1);
    // g2 is selected again but is still hidden in the chooser, so it is passed over and only g1 is
    // added.
    GridSelSrcToDst(&src, &dst, false, false);
    EXPECT_EQ(KeyCol(dst, "Code"), (QStringList{"g2", "g1"}));
    EXPECT_TRUE(src.RowHidden(2));
    // A code the chosen rows have already only shows that row again.
    dst.SetRowHidden(1, true);
    src.Select(3, 1, 3, 1);
    GridSelSrcToDst(&src, &dst, true, true);
    EXPECT_FALSE(dst.RowHidden(1));
    EXPECT_EQ(dst.Rows(), 3);
    // With these last two arguments the chooser row is removed, where the calls above only hid it.
    EXPECT_EQ(KeyCol(src, "Code"), (QStringList{"G", "g1"}));
}

TEST(GridRowsProbe, TreeMoveDeleteAddAndSum) {
    GridTestDb t;
    ASSERT_TRUE(t.Ok());
    t.List(30);
    t.Disp(30, {"Name:名称:1000:8", "ID:ID:600:3", "OrderNo:序号:600:3", "IsSys:系统:600:11"});
    t.Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, ParentID INTEGER, OrderNo INTEGER, Name TEXT, IsSys INTEGER DEFAULT 0)");
    t.Exec("INSERT INTO T VALUES (1, 0, 1, 'a', 0), (2, 0, 2, 'b', 1), (3, 1, 4, 'a1', 0), (4, 0, 3, 'c', 0)");
    auto run = [&](const QStringList& args, const QString& answers = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The message boxes open in the probe's process, out of reach of a script set here, so the
        // answers travel in the environment. It starts as a copy of the system's, because the
        // child gets nothing else.
        env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), answers);
        p.setProcessEnvironment(env);
        p.start(BinDir() + QStringLiteral("/probe"), QStringList{"--db", t.SysFile()} + args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // Each line gives level, row data and then the columns. Node 1 is expanded to show a1, and the
    // other nodes still have their placeholders.
    EXPECT_EQ(run({"gridtree", "30", "T", "1"}),
              QStringLiteral("0\t4\tc\t4\t3\t0\n1\t-1\t\t\t\t\n0\t2\tb\t2\t2\t1\n1\t-1\t\t\t\t\n"
                             "0\t1\ta\t1\t1\t0\n1\t3\ta1\t3\t4\t0\n2\t-1\t\t\t\t\n"));
    // Lines are OrderNo and ID, and the runs share one table, so each starts from the last result.
    // Row 1 is a, which goes below b, c and a1 and gets 4.
    EXPECT_EQ(run({"gridmove", "30", "T", "1", "bottom"}), QStringLiteral("1\t2\n2\t4\n3\t3\n4\t1\n"));
    EXPECT_EQ(run({"griddel", "30", "T", "2,3"}, QStringLiteral("Yes")), QStringLiteral("1\t2\n2\t1\n"));
    // Row 1 is now b, a system record, so the run is refused and the table prints as before.
    EXPECT_EQ(run({"griddel", "30", "T", "1"}, QStringLiteral("Yes,OK")), QStringLiteral("1\t2\n2\t1\n"));
    // The first line is the new grid row, 2. The record gets ID 3 and OrderNo 2, next to record 1,
    // which had 2 already.
    EXPECT_EQ(run({"gridadd", "30", "T", "1", "Name", "new"}), QStringLiteral("2\n1\t2\n2\t3\n2\t1\n"));
    // The orders 1, 2 and 2 make 5. With a total row in the grid the second sum counts that row as
    // well and gives 10; without it both sums are 5.
    EXPECT_EQ(run({"gridsum", "30", "Select * From T Order By ID", "OrderNo", "--total"}), QStringLiteral("5\n10\n"));
    EXPECT_EQ(run({"gridsum", "30", "Select * From T Order By ID", "orderno"}), QStringLiteral("5\n5\n"));
}

} // namespace
