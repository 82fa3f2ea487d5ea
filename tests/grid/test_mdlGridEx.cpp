/*
 * Checks how a grid gets its columns from a stored layout and how records, page numbers, subtotals
 * and totals are then put into it. Tests with a database write the layout rows first, then call
 * InitGridByType, then a loader, because the loaders find their fields through the column keys
 * that the set-up assigns. The results are read back as cell texts, row data and widths. The
 * layout cache, the language values and the GridSeams functions are process-wide, so some tests
 * clear, replace or restore them. The last test runs the same steps through the probe program and
 * compares its printed output.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>

#include "GridTestDb.h"
#include "platform/db/SchemaDdl.h"
#include "platform/ui/grid/RowNumberWidth.h"
#include "settings/SettingsGlobals.h"

namespace {

// Records of table Rec: Code, Name, Qty (number), Price (number), SumLR and SumRealPrice.
void MakeRecords(GridTestDb& t, const QList<QStringList>& rows) {
    // The field is called CODE while the layout key is Code, so the loaders have to match names
    // without regard to case.
    t.Exec("CREATE TABLE Rec (ID INTEGER PRIMARY KEY, CODE TEXT, Name TEXT, Qty REAL, Price REAL, SumLR REAL, "
           "SumRealPrice REAL)");
    int id = 0;
    // One transaction around the inserts saves a commit per row, which matters with thousands of
    // records.
    t.Db().BeginTrans();
    // A short row is allowed: missing texts become empty and missing numbers 0.
    for (const QStringList& r : rows)
        t.Exec(QStringLiteral("INSERT INTO Rec VALUES (%1, '%2', '%3', %4, %5, %6, %7)")
                   .arg(++id)
                   .arg(r.value(0), r.value(1), r.value(2, "0"), r.value(3, "0"), r.value(4, "0"), r.value(5, "0")));
    t.Db().CommitTrans();
}

QList<QStringList> Numbered(int n) {
    QList<QStringList> rows;
    // The quantity equals the record's number, so a cell shows which record it came from.
    for (int i = 1; i <= n; ++i) rows << QStringList{QStringLiteral("C%1").arg(i), QString(), QString::number(i)};
    return rows;
}

// Grid type 20: Code, Name, Qty (number), Price (number), PerSumLR, SumLR, SumRealPrice.
void SetupGrid(GridTestDb& t, GridModel& g) {
    // The tests address columns by number: Code is 1, Name 2, Qty 3, Price 4, PerSumLR 5, SumLR 6
    // and SumRealPrice 7, with the row numbers in column 0.
    t.List(20);
    t.Disp(20, {"Code:编码:1000:8", "Name:名称:1000:8", "Qty:数量:800:5", "Price:单价:800:5", "PerSumLR:率:800:5",
                "SumLR:利润:800:5", "SumRealPrice:金额:800:5"});
    InitGridByType(&g, 20, true, 0);
}

// Starts below the header rows and runs to the last row, so subtotal and total rows are part of
// the list.
QStringList Rows(const GridModel& g, int col) {
    QStringList out;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) out << g.TextMatrix(r, col);
    return out;
}

RecordsetPtr Rs(GridTestDb& t) { return t.Db().OpenRs(QStringLiteral("Select * From Rec Order By ID")); }

} // namespace

TEST(LayoutCache, StartPassSetUpAndGridTypeZero) {
    GridTestDb t;
    // Two header rows and no row height: the NULL turns into the 300 expected below.
    t.List(101, "2", "NULL", "1", "'f1'");
    t.Disp(101, {"Code:编码"});
    t.List(102, "1", "280", "0", "'f2'", 9);
    SysVerNo = 4;
    InitGridDispFromDB();
    auto d = GetGridDisp(101);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetFixRows(), 2);
    EXPECT_EQ(d->GetRowHeightMin(), 300);
    EXPECT_EQ(d->GetWordWrap(), 1);
    EXPECT_EQ(d->GetFuncList(), QString()); // version 4: the column load fills it
    EXPECT_TRUE(GetGridDisp(102));

    GridModel g;
    InitGridByType(&g, 101, true, 0);
    EXPECT_EQ(d->GetFuncList(), QStringLiteral("f1"));
    EXPECT_EQ(g.FixedRows(), 2);
    EXPECT_EQ(g.Tag(), QStringLiteral("101"));
    EXPECT_EQ(g.ColWidth(0), 300);

    // A module filters the grid types by its list.
    GridDispDict().clear();
    SoftID = 5;
    // Grid type 102 was listed under 9, which is not in this list, so the start pass leaves it
    // out.
    StrGridListIndex = QStringLiteral("0,5");
    InitGridDispFromDB();
    EXPECT_TRUE(GetGridDisp(101));
    EXPECT_FALSE(GetGridDisp(102));

    // Grid type 0 means no layout: the grid gets no columns and no cache entry is made.
    GridModel untouched;
    InitGridByType(&untouched, 0, true, 0);
    EXPECT_EQ(untouched.Cols(), 0);
    EXPECT_FALSE(GetGridDisp(0));
    // A grid type outside the cache gets a layout of its own at its first set-up.
    t.List(103);
    t.Disp(103, {"A:甲"});
    InitGridByType(&g, 103, true, 0);
    ASSERT_TRUE(GetGridDisp(103));
    // The same grid had two header rows from type 101, so a new set-up also takes back what the
    // previous type set.
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.ColKey(1), QStringLiteral("A"));
}

TEST(LayoutCache, SavedWidthsComeBackAtTheNextSetUp) {
    GridTestDb t;
    t.List(30, "2");
    t.Disp(30, {"Code:编码:1000", "Name:名称:1000"});
    InitGridDispFromDB();
    GridModel g;
    InitGridByType(&g, 30, true, 0);
    g.SetColWidth(2, 2345);
    // Another user's widths stay his own: the shared layout and its cache are left as they are.
    bool admin = false;
    // The right is asked through a replaceable function. It reads admin by reference, so flipping
    // the variable later is enough to change the answer.
    GridSeams::IsOperDenied = [&](long msgId, long) { return !admin && (msgId == 1073 || msgId == 1249); };
    auto before = GetGridDisp(30);
    SaveGridColWidth(&g, 30);
    // Without the right neither the cache entry nor the stored width changes; the table below
    // still has 1000 although the grid shows 2345.
    EXPECT_EQ(GetGridDisp(30), before);
    EXPECT_EQ(t.Db().OpenRs(QStringLiteral("Select Width From GridDisp Where GridType=30 And [Key]='Name'"))->Fields(0).toInt(), 1000);
    admin = true;
    SaveGridColWidth(&g, 30);
    auto after = GetGridDisp(30);
    ASSERT_TRUE(after);
    // Saving puts a newly read layout into the cache, so code that still holds the earlier one
    // goes on seeing the old widths.
    EXPECT_NE(before, after);
    EXPECT_EQ(after->GetFixRows(), 2);
    GridModel again;
    InitGridByType(&again, 30, true, 0);
    EXPECT_EQ(again.ColWidth(2), 2345);
    // No grid and grid type 0 are both accepted and leave the cached layout in place.
    SaveGridColWidth(nullptr, 30); // no grid: nothing
    SaveGridColWidth(&g, 0);
    EXPECT_EQ(GetGridDisp(30), after);
}

// With the second language on, a grid set up by its type shows the language file's captions for its
// name and type; a footer (no header rows) keeps its figures. With capture on, the captions are recorded.
TEST(LayoutCache, SetUpGivesTheSecondLanguageCaptions) {
    GridTestDb t;
    t.List(40);
    t.Disp(40, {"Code:编码", "Qty:数量:800:5"});
    auto lan = std::make_shared<clsDbAdo>();
    lan->DBType = 0;
    lan->DBSource = t.Home() + QStringLiteral("/wqLan.sys");
    ASSERT_TRUE(lan->CreateDB()) << lan->ErrText().toStdString();
    QFile schema(QStringLiteral(LANXU_SOURCE_DIR "/data/lan/02-captions.schema"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    QString err;
    ASSERT_TRUE(ApplySchemaText(*lan, QString::fromUtf8(schema.readAll()), QString(), &err)) << err.toStdString();
    // The list's code is the grid's object name followed by its type, grdPage and 40. That is why
    // the object name is set before InitGridByType.
    lan->ExecSQL(QStringLiteral("INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (1, 'grdPage40', 'x', 1)"));
    // Only Qty has a title here, so the Code column shows that a key without a translation keeps
    // its own caption.
    lan->ExecSQL(QStringLiteral("INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES "
                                "(1, 1, 1, 'Qty', '数量', '数量', 'Quantity')"));
    // The language connection and switches are globals; they are saved here and put back at the
    // end so that later tests see the layout's captions.
    const auto savedLan = gDbLan;
    const double kind = LanKind, debug = LanDebug, mul = LanMul;
    gDbLan = lan;
    LanKind = 1, LanDebug = 0, LanMul = 1;

    GridModel g;
    g.setObjectName(QStringLiteral("grdPage"));
    InitGridByType(&g, 40, true, 0);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("编码"));
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Quantity"));
    GridModel footer;
    footer.setObjectName(QStringLiteral("grdPage"));
    // The first call only creates the columns. The second one is the test: row 0 now holds a
    // figure, and a set-up without header rows must not write a caption over it.
    InitGridByType(&footer, 40, false, 0);
    footer.SetRows(1);
    footer.SetTextMatrix(0, 2, QStringLiteral("12"));
    InitGridByType(&footer, 40, false, 0);
    EXPECT_EQ(footer.TextMatrix(0, 2), QStringLiteral("12"));

    // Recording is switched on and display off. The new object name has no list yet, so the
    // entries found below were made by this set-up.
    LanDebug = 1, LanMul = 0;
    GridModel other;
    other.setObjectName(QStringLiteral("grdProp"));
    InitGridByType(&other, 40, true, 0);
    RecordsetPtr rs = lan->OpenRs(QStringLiteral("Select d.Code From FrmDetail d, FrmList l Where d.ObjID=l.ID And "
                                                 "l.Code='grdProp40' Order By d.ID"));
    ASSERT_TRUE(rs);
    QStringList keys;
    for (; !rs->Eof(); rs->MoveNext()) keys << rs->Fields(0).toString();
    EXPECT_EQ(keys, (QStringList{"Code", "Qty"}));

    LanKind = kind, LanDebug = debug, LanMul = mul;
    gDbLan = savedLan;
}

TEST(LayoutCache, CostAndProtectedColumnsHideForUsersWithoutTheRight) {
    GridTestDb t;
    t.List(40);
    t.Disp(40, {"Code:编码", "Price:价", "Cost:成本", "CostPrice:成本价", "SumCost:成本额"});
    bool hasRight = false;
    // Refuses only operation 6, and only while hasRight is false, so one function serves the cases
    // with and without the right.
    GridSeams::IsOperDenied = [&](long, long oper) { return oper == 6 && !hasRight; };
    QString crypt;
    // The protected columns come from a parameter named after the grid type, 40fieldcrypt; other
    // parameters read as empty.
    GridSeams::GetParmValueEx = [&](const QString& code, const QString&) {
        return code == QLatin1String("40fieldcrypt") ? crypt : QString();
    };
    struct Case {
        const char* value;
        bool right;
        QList<bool> hidden; // Price, Cost, CostPrice
    } cases[] = {
        {"Price|Cost|", false, {true, true, true}},
        {"Price|Cost", false, {true, false, true}},
        {"", false, {false, false, true}},
        {"Price|Cost|", true, {false, false, false}},
    };
    for (const Case& c : cases) {
        crypt = QString::fromLatin1(c.value);
        hasRight = c.right;
        GridModel g;
        InitGridByType(&g, 40, true, 77);
        EXPECT_EQ((QList<bool>{g.ColHidden(2), g.ColHidden(3), g.ColHidden(4)}), c.hidden) << c.value << c.right;
        // SumCost is in none of the lists, so only the missing right hides it.
        EXPECT_EQ(g.ColHidden(5), !c.right);
        EXPECT_FALSE(g.ColHidden(1));
    }
}

TEST(LayoutCache, OrderByUsesEachCallersAlias) {
    GridTestDb t;
    t.List(50);
    // The fifth part is the position in the sort and the sixth its direction: BillDate has 1 and
    // Desc, so it comes before BillCode with 2.
    t.Disp(50, {"BillCode:单号:1000:8:2", "BillDate:日期:1000:7:1:Desc", "Memo:备注"});
    t.List(51);
    t.Disp(51, {"Memo:备注"});
    InitGridDispFromDB();
    EXPECT_EQ(GetGridOrderBy(50, true, QStringLiteral("a")), QStringLiteral(" Order By a.BillDate Desc,a.BillCode"));
    // The alias is put in at each call. If the cached layout kept the text of the first call, this
    // one would return "a." again.
    EXPECT_EQ(GetGridOrderBy(50, false, QStringLiteral("b")), QStringLiteral(" Order By b.BillDate Desc,b.BillCode"));
    EXPECT_EQ(GetGridOrderBy(50, false, QString()), QStringLiteral(" Order By BillDate Desc,BillCode"));
    // No column of type 51 has a sort position. The second argument decides what happens then:
    // true falls back to ID, false gives an empty text.
    EXPECT_EQ(GetGridOrderBy(51, true, QString()), QStringLiteral(" Order By ID"));
    EXPECT_EQ(GetGridOrderBy(51, true, QStringLiteral("t")), QStringLiteral(" Order By t.ID"));
    EXPECT_EQ(GetGridOrderBy(51, false, QString()), QString());
    // A grid type without a cached layout still gets its text, and no empty entry is left behind.
    t.List(52);
    t.Disp(52, {"Code:编码:1000:8:1"});
    EXPECT_EQ(GetGridOrderBy(52, true, QString()), QStringLiteral(" Order By Code"));
    EXPECT_FALSE(GetGridDisp(52));
}

TEST(Loaders, LoadGridBySqlNumbersRowsFillsByKeyAndLogsFailures) {
    GridTestDb t;
    MakeRecords(t, Numbered(120));
    GridModel g;
    SetupGrid(t, g);
    // The flag after the statement clears the grid first; the last two arguments are the outline
    // level and whether the rows are marked as subtotals.
    LoadGridBySQL(&g, &t.Db(), QStringLiteral("Select * From Rec Order By ID"), true, 0, true);
    ASSERT_EQ(g.Rows(), 121);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(120, 0), QStringLiteral("120"));
    EXPECT_EQ(g.TextMatrix(5, 1), QStringLiteral("C5")); // field CODE fills column Code
    EXPECT_EQ(g.TextMatrix(5, 3), QStringLiteral("5"));
    EXPECT_EQ(g.TextMatrix(5, 5), QString()); // PerSumLR has no field
    // Column 0 is fitted to the row numbers, which have three digits here.
    EXPECT_EQ(g.ColWidth(0), 500);
    EXPECT_TRUE(g.IsSubtotal(5));

    // The statement fails before anything is cleared, so the 120 rows stay although the clear flag
    // is set.
    LoadGridBySQL(&g, &t.Db(), QStringLiteral("Select * From NoSuchTable"), true, 0, true);
    EXPECT_EQ(g.Rows(), 121);
    EXPECT_NE(t.ErrLog().indexOf(QStringLiteral("LoadGridBySQL([数据库应该升级]Select * From NoSuchTable)")), -1)
        << t.ErrLog().toStdString();

    // Appending numbers each new row by its position.
    RecordsetPtr rs = t.Db().OpenRs(QStringLiteral("Select * From Rec Where ID <= 2"));
    LoadGridByRs(&g, rs.get(), false, 1, false);
    // 121 rows plus 2 appended ones; the last index is therefore 122.
    EXPECT_EQ(g.Rows(), 123);
    EXPECT_EQ(g.TextMatrix(122, 0), QStringLiteral("122"));
    EXPECT_FALSE(g.IsSubtotal(122));
    EXPECT_EQ(g.RowOutlineLevel(122), 1);

    // An empty result with the clear flag leaves the header rows only and column 0 as it was.
    LoadGridBySQL(&g, &t.Db(), QStringLiteral("Select * From Rec Where ID < 0"), true, 0, true);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.ColWidth(0), 500);
}

TEST(Loaders, InsertModeLandsBelowTheCurrentRowAndPagingStartsAtThePage) {
    GridTestDb t;
    MakeRecords(t, Numbered(5));
    GridModel g;
    SetupGrid(t, g);
    g.AddItem(QStringLiteral("1\tfirst"));
    g.AddItem(QStringLiteral("2\tlast"));
    // Insert mode works from the current row, so it is set explicitly: the records have to land
    // between the two rows.
    g.SetRow(1);
    RecordsetPtr rs = t.Db().OpenRs(QStringLiteral("Select * From Rec Where ID <= 2 Order By ID"));
    LoadGridByRs(rs ? &g : nullptr, rs.get(), false, 0, false, 1);
    EXPECT_EQ(Rows(g, 1), (QStringList{"first", "C1", "C2", "last"}));
    EXPECT_EQ(Rows(g, 0), (QStringList{"1", "2", "3", "2"})); // rows further down keep their numbers

    rs = Rs(t);
    // Page 2 at 2 records a page skips C1 and C2. The page fixes only the start, not the end, so
    // C5 is loaded as well.
    LoadGridByRs(&g, rs.get(), true, 0, false, 0, 2, 2);
    EXPECT_EQ(Rows(g, 1), (QStringList{"C3", "C4", "C5"})); // from page 2 to the end
}

TEST(Loaders, LoadGridByRsExKeepsTheFirstRecordOfEachValue) {
    GridTestDb t;
    MakeRecords(t, {{"A", "a1"}, {"A", "a2"}, {"B", "b1"}});
    GridModel g;
    SetupGrid(t, g);
    RecordsetPtr rs = Rs(t);
    // Moved to the end on purpose: the loader has to go back to the first record itself, and it
    // leaves the recordset there afterwards.
    rs->MoveLast();
    LoadGridByRsEx(&g, rs.get(), true);
    EXPECT_EQ(Rows(g, 2), (QStringList{"a1", "b1"}));
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    // The field to compare comes from the key of column 1. With a key that names no field nothing
    // can be recognised as a repeat, so the three records all load.
    g.SetColKey(1, QStringLiteral("NoField"));
    LoadGridByRsEx(&g, rs.get(), true);
    EXPECT_EQ(g.Rows(), 4);
}

// A long load makes a text that repeats down a column once: every cell still reads as its record's
// own text, a date field's as a date beside a text field storing the same characters, a null as empty,
// and codes that never repeat as themselves.
TEST(Loaders, RepeatedTextsLoadAsEachRecordsOwn) {
    GridTestDb t;
    t.Exec("CREATE TABLE Lot (ID INTEGER PRIMARY KEY, Code TEXT, Dept TEXT, Stamp TEXT, BuyDate DATETIME)");
    t.Db().BeginTrans();
    for (int i = 1; i <= 3000; ++i) {
        // The months repeat every 12 records. The same characters go into the text field Stamp and
        // the date field BuyDate, so a text shared between columns instead of within one would
        // show up as a wrong cell.
        const QString day = QStringLiteral("2024-%1-15 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
        t.Db().ExecSQLParams(QStringLiteral("INSERT INTO Lot VALUES (?, ?, ?, ?, ?)"),
                             {i, QStringLiteral("C%1").arg(i), i % 3 ? QVariant(QStringLiteral("部门%1").arg(i % 7)) : QVariant(),
                              day, day});
    }
    t.Db().CommitTrans();
    t.List(21);
    t.Disp(21, {"Code:编码:1000:8", "Dept:部门:1000:8", "Stamp:时间:1000:8", "BuyDate:日期:1000:7"});
    GridModel g;
    InitGridByType(&g, 21, true, 0);
    RecordsetPtr rs = t.Db().OpenRs(QStringLiteral("Select * From Lot Order By ID"));
    ASSERT_TRUE(rs);
    // Walks the recordset again from its first record and compares each cell with its own field. A
    // failed ASSERT only leaves this lambda, not the test.
    const auto expectRecords = [&](const char* loader) {
        ASSERT_EQ(g.Rows(), 3001) << loader;
        int r = 1;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++r)
            for (int c = 1; c <= 4; ++c)
                ASSERT_EQ(g.TextMatrix(r, c), CStr(rs->Fields(g.ColKey(c)))) << loader << " row " << r << " col " << c;
        // Record 3 is divisible by 3, so its department is null. Its month is 1 + 3 % 12 = 4, and
        // the date column drops the midnight time that the text column keeps.
        EXPECT_EQ(g.TextMatrix(3, 2), QString());
        EXPECT_EQ(g.TextMatrix(4, 2), QStringLiteral("部门4"));
        EXPECT_EQ(g.TextMatrix(3, 3), QStringLiteral("2024-04-15 00:00:00"));
        EXPECT_EQ(g.TextMatrix(3, 4), QStringLiteral("2024-04-15"));
    };
    LoadGridByRsSum(&g, rs.get(), false, false);
    expectRecords("sums");
    LoadGridByRs(&g, rs.get(), true, 0, false);
    expectRecords("rows");
}

TEST(Loaders, PageInfoCountsPages) {
    GridTestDb t;
    struct {
        // Pages are rounded up at 20 records each: 41 / 20 gives 3, and no records give 0 pages.
        int records;
        long pages;
    } cases[] = {{40, 2}, {41, 3}, {0, 0}, {45, 3}};
    for (const auto& c : cases) {
        // MakeRecords creates the table itself, so the one from the previous round has to go
        // first.
        t.Exec("DROP TABLE IF EXISTS Rec");
        MakeRecords(t, Numbered(c.records));
        RecordsetPtr rs = Rs(t);
        // Filled by ShowPageInfo; -1 is no possible result, so a count that was not written would
        // be noticed.
        long pages = -1;
        QLabel label;
        const QString caption = ShowPageInfo(rs.get(), 20, pages, 2, &label);
        EXPECT_EQ(pages, c.pages) << c.records;
        EXPECT_EQ(label.text(), caption);
        if (c.records == 45) {
            EXPECT_EQ(caption, QStringLiteral("当前页[2]共[3]页：共[45]条记录"));
        }
    }
}

TEST(Sums, GroupsSubtotalsAndTotal) {
    GridTestDb t;
    MakeRecords(t, {{"A", "x", "1", "10"}, {"A", "y", "2", "20"}, {"B", "z", "4", "40"}});
    GridModel g;
    SetupGrid(t, g);
    RecordsetPtr rs = Rs(t);
    // The first flag asks for subtotals whenever the code changes, the second for the total row.
    // Records must therefore arrive with equal codes next to each other.
    EXPECT_EQ(LoadGridByRsSum(&g, rs.get(), true, true), std::optional<bool>(true));
    // A, A, subtotal, B, last subtotal (no number), total.
    EXPECT_EQ(Rows(g, 1), (QStringList{"A", "A", "小计：", "B", "小计：", "合计："}));
    // 1 + 2 = 3 for A and 4 for B. The total is 7, from the data rows alone; adding the subtotals
    // too would give 14.
    EXPECT_EQ(Rows(g, 3), (QStringList{"1", "2", "3", "4", "4", "7"}));
    // A subtotal between groups takes part in the numbering, so B is row 4 and not 3; the closing
    // subtotal and the total stay blank.
    EXPECT_EQ(Rows(g, 0), (QStringList{"1", "2", "3", "4", "", ""}));
    EXPECT_EQ(Rows(g, 2), (QStringList{"x", "y", "", "z", "", ""})); // text columns stay empty
    // Row data 1 marks a subtotal row and 0 a data row.
    EXPECT_EQ(g.RowData(3).toInt(), 1);
    EXPECT_EQ(g.RowData(4).toInt(), 0);
    EXPECT_EQ(g.TextMatrix(6, 4), QStringLiteral("70")); // Price is summed here

    // Without groups the total adds every data row.
    rs = Rs(t);
    LoadGridByRsSum(&g, rs.get(), false, true);
    EXPECT_EQ(Rows(g, 3), (QStringList{"1", "2", "4", "7"}));
    EXPECT_EQ(g.TextMatrix(4, 0), QString());
}

// The total row adds amounts, never a life in years, a count of months, a rate or a calendar year.
TEST(Sums, LifeAndMonthCountsHaveNoTotal) {
    GridTestDb t;
    t.Exec("CREATE TABLE Dep (ID INTEGER PRIMARY KEY, Code TEXT, UseYears REAL, SYMonths REAL, PeriodMonth REAL, "
           "JRate REAL, LJZJVal REAL, TJYear INTEGER)");
    t.Exec("INSERT INTO Dep VALUES (1, 'A', 5, 12, 3, 4, 100, 2026)");
    t.Exec("INSERT INTO Dep VALUES (2, 'B', 10, 24, 3, 4, 50, 2026)");
    t.List(21);
    // UseYears and LJZJVal share column type 5, so the type alone cannot tell an amount from a
    // count of years.
    t.Disp(21, {"Code:编码:1000:8", "UseYears:使用年限:800:5", "SYMonths:已提月数:800:5", "PeriodMonth:本期月数:800:5",
                "JRate:残值率:800:5", "LJZJVal:累计折旧:800:5", "TJYear:年:600:3"});
    GridModel g;
    InitGridByType(&g, 21, true, 0);
    RecordsetPtr rs = t.Db().OpenRs(QStringLiteral("Select * From Dep Order By ID"));
    LoadGridByRsSum(&g, rs.get(), false, true);
    const int total = g.Rows() - 1;
    EXPECT_EQ(g.TextMatrix(total, g.ColIndex(QStringLiteral("LJZJVal"))), QStringLiteral("150"));
    for (const char* key : {"UseYears", "SYMonths", "PeriodMonth", "JRate", "TJYear"})
        EXPECT_EQ(g.TextMatrix(total, g.ColIndex(QString::fromLatin1(key))), QString()) << key;
}

// A long load tells how far it got every thousand rows, against the rows it has to put in.
TEST(Sums, ALongLoadTellsHowManyRowsWentIn) {
    GridTestDb t;
    MakeRecords(t, Numbered(2500));
    GridModel g;
    SetupGrid(t, g);
    RecordsetPtr rs = Rs(t);
    QList<QPair<long, long>> told;
    // The last argument is called during the load with the rows done and the rows to come. 2500
    // rows give two calls; there is none for the remaining 500.
    EXPECT_EQ(LoadGridByRsSum(&g, rs.get(), false, true, true, 0, 0, 0, [&](long done, long of) { told << qMakePair(done, of); }),
              std::optional<bool>(true));
    EXPECT_EQ(told, (QList<QPair<long, long>>{{1000, 2500}, {2000, 2500}}));
    EXPECT_EQ(g.Rows() - g.FixedRows(), 2501); // and the total
}

// A text that repeats down a column is held once; a column that hardly repeats past a few thousand rows
// still shows each of its own texts, and a cell changed later changes only itself.
TEST(Loaders, RepeatedTextsAreHeldOnceAndEveryCellKeepsItsOwn) {
    GridTestDb t;
    QList<QStringList> rows;
    QStringList codes, names;
    static const char* const kinds[] = {"甲", "乙", "丙"};
    // Codes are all different and names take three values, so the load meets both a column that
    // repeats and one that does not.
    for (int i = 1; i <= 5000; ++i) {
        codes << QStringLiteral("C%1").arg(i);
        names << QString::fromUtf8(kinds[i % 3]);
        rows << QStringList{codes.last(), names.last(), QString::number(i)};
    }
    MakeRecords(t, rows);
    GridModel g;
    SetupGrid(t, g);
    RecordsetPtr rs = Rs(t);
    LoadGridByRsSum(&g, rs.get(), false, false);
    EXPECT_EQ(Rows(g, 1), codes);
    EXPECT_EQ(Rows(g, 2), names);
    // Equal constData() pointers mean the cells share one QString buffer. Rows 1, 4 and 4999 all
    // leave a remainder of 1 when divided by 3 and so have the same name.
    EXPECT_EQ(g.TextMatrix(1, 2).constData(), g.TextMatrix(4, 2).constData());
    EXPECT_EQ(g.TextMatrix(4999, 2).constData(), g.TextMatrix(1, 2).constData());
    // Writing to one cell must not reach the others that share its text; row 4 is position 3 in
    // the list.
    g.SetTextMatrix(4, 2, QStringLiteral("丁"));
    names[3] = QStringLiteral("丁");
    EXPECT_EQ(Rows(g, 2), names);
}

TEST(Sums, PagesOfTheSumLoader) {
    GridTestDb t;
    MakeRecords(t, Numbered(45));
    GridModel g;
    SetupGrid(t, g);
    RecordsetPtr rs = Rs(t);
    // Page 3 at 20 records starts at record 41 and has the last five.
    EXPECT_EQ(LoadGridByRsSum(&g, rs.get(), false, false, true, 0, 3, 20), std::optional<bool>(true));
    EXPECT_EQ(Rows(g, 1), (QStringList{"C41", "C42", "C43", "C44", "C45"}));
    // Page 4 would start behind the last record. The result is then nullopt, not false, so a
    // caller can tell it from a load.
    EXPECT_EQ(LoadGridByRsSum(&g, rs.get(), false, false, true, 0, 4, 20), std::nullopt);
    // With a page size of 1 the load starts at record 3 and goes on to the end: 45 - 2 = 43 rows.
    EXPECT_EQ(LoadGridByRsSum(&g, rs.get(), false, false, true, 0, 3, 1), std::optional<bool>(true));
    EXPECT_EQ(g.Rows() - g.FixedRows(), 43);
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("C3"));
    EXPECT_EQ(LoadGridByRsSum(&g, rs.get(), false, false, true, 1, 1, 0), std::optional<bool>(true));
    EXPECT_EQ(g.MergeCells(), gmgRestrictColumns);
}

TEST(Sums, TotalRowRatiosAndALabelColumnThatIsNumeric) {
    GridTestDb t;
    MakeRecords(t, {{"A", "", "1", "0", "10", "100"}, {"B", "", "1", "0", "15", "100"}});
    GridModel g;
    SetupGrid(t, g);
    RecordsetPtr rs = Rs(t);
    LoadGridByRsSum(&g, rs.get(), false, true);
    // The total of a rate is worked out from the totals, not added up: (10 + 15) * 100 / (100 +
    // 100) = 12.5.
    EXPECT_EQ(g.TextMatrix(3, g.ColIndex(QStringLiteral("PerSumLR"))), QStringLiteral("12.5"));
    t.Exec("UPDATE Rec SET SumRealPrice = 0");
    rs = Rs(t);
    LoadGridByRsSum(&g, rs.get(), false, true);
    // A divisor of 0 gives 0 instead of a failed division.
    EXPECT_EQ(g.TextMatrix(3, g.ColIndex(QStringLiteral("PerSumLR"))), QStringLiteral("0"));

    // Qty as the first shown column: subtotals read "小计：" there, the total row its sum.
    g.SetColHidden(1, true);
    g.SetColHidden(2, true);
    rs = Rs(t);
    LoadGridByRsSum(&g, rs.get(), true, true);
    EXPECT_EQ(Rows(g, 3), (QStringList{"1", "小计：", "1", "小计：", "0"}));
}

TEST(Sums, RefreshAndFooterLeavePricesOut) {
    GridTestDb t;
    MakeRecords(t, {{"A", "", "1", "10", "3", "30"}, {"B", "", "2", "20", "3", "30"}});
    GridModel g;
    SetupGrid(t, g);
    RecordsetPtr rs = Rs(t);
    LoadGridByRs(&g, rs.get());
    GridRefreshSumRow(&g);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(3, 1), QStringLiteral("合计："));
    EXPECT_EQ(g.TextMatrix(3, 3), QStringLiteral("3"));
    // This row does not add up prices: the total reads 0 and not 30.
    EXPECT_EQ(g.TextMatrix(3, 4), QStringLiteral("0"));
    EXPECT_TRUE(g.IsSubtotal(3));
    g.SetTextMatrix(1, 3, QStringLiteral("5"));
    GridRefreshSumRow(&g); // refreshed in place
    EXPECT_EQ(g.Rows(), 4);
    // 5 + 2; the old total of 3 is overwritten and not added in.
    EXPECT_EQ(g.TextMatrix(3, 3), QStringLiteral("7"));

    GridAddSumRowEx(&g, false, true);
    // 5 + 2 + 7 = 14: the new row is appended and counts the total row above it.
    EXPECT_EQ(g.TextMatrix(4, 3), QStringLiteral("14")); // the refreshed total row is a row like others
    GridAddSumRow(&g, nullptr, false);
    EXPECT_EQ(g.TextMatrix(5, 4), QStringLiteral("30")); // prices are summed here

    GridModel footer;
    InitGridByType(&footer, 20, false, 0);
    footer.SetRows(1);
    // The footer finds its rate through its own keys, so two are renamed: SumLRRate is to be SumLR
    // * 100 / SumCost.
    footer.SetColKey(5, QStringLiteral("SumLRRate"));
    footer.SetColKey(7, QStringLiteral("SumCost"));
    // Cuts the grid back to the header and the two records, so the total rows added above do not
    // count in the footer.
    g.SetRows(3);
    GridSumToFooter(&g, &footer);
    // Called twice because a footer is refreshed again and again; the figures must be the same and
    // not doubled.
    GridSumToFooter(&g, &footer);
    EXPECT_EQ(footer.TextMatrix(0, 1), QStringLiteral("合计："));
    EXPECT_EQ(footer.TextMatrix(0, 3), QStringLiteral("7"));
    EXPECT_EQ(footer.TextMatrix(0, 2), QString()) << "no figure under a name";
    EXPECT_EQ(footer.TextMatrix(0, 4), QString()) << "nor under a price, which is not summed";
    EXPECT_EQ(footer.TextMatrix(0, 5), QStringLiteral("10")); // 6 * 100 / 60
    EXPECT_EQ(footer.ColWidth(0), g.ColWidth(0));
    // With no visible column there is no place for the label, but the figures are still written.
    for (int c = 1; c < g.Cols(); ++c) g.SetColHidden(c, true);
    footer.SetTextMatrix(0, 1, QString());
    GridSumToFooter(&g, &footer);
    EXPECT_EQ(footer.TextMatrix(0, 1), QString()) << "no label column: the code column stays empty";
    EXPECT_EQ(footer.TextMatrix(0, 3), QStringLiteral("7"));
    // A thousandth line widens the row numbers: the totals follow their columns.
    GridFitRowNumber(&g, 1000);
    ASSERT_NE(footer.ColWidth(0), g.ColWidth(0));
    GridSumToFooter(&g, &footer);
    EXPECT_EQ(footer.ColWidth(0), g.ColWidth(0));
}

TEST(Rows, GridInsertRowPlacesTheNewRowAndCopiesTheHeight) {
    GridModel g;
    g.SetCols(3);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    EXPECT_EQ(GridInsertRow(nullptr, true), 0);
    // The result is the index of the new row; without a grid it is 0.
    EXPECT_EQ(GridInsertRow(&g, true), 1); // empty grid: the first data row
    g.SetTextMatrix(1, 1, QStringLiteral("a"));
    g.AddItem(QStringLiteral("\tb"));
    g.SetRow(1);
    g.SetRowHeight(1, 600);
    // False inserts above the current row: "a" moves down to row 2, and the new row 1 becomes
    // current with the height of 600 taken over.
    EXPECT_EQ(GridInsertRow(&g, false), 1);
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("a"));
    EXPECT_EQ(g.RowHeight(1), 600);
    EXPECT_EQ(g.Row(), 1);
    // True inserts below the current row, which is still row 1.
    EXPECT_EQ(GridInsertRow(&g, true), 2);
    g.SetRow(0);
    const int before = g.Rows();
    // With the header row current, the new row goes to the top of the data.
    EXPECT_EQ(GridInsertRow(&g, true), 1);
    EXPECT_NE(g.RowHeight(1), 600); // row 0 was current: default height
    // The info colour in the first data row marks it as highlighted, so the next insert from row 0
    // goes to row 2.
    g.SetCellBackColor(1, 1, 1, 2, sysColorInfoBk);
    g.SetRow(0);
    EXPECT_EQ(GridInsertRow(&g, true), 2); // a highlighted first row stays on top
    EXPECT_EQ(g.Rows(), before + 2);
}

TEST(Probe, LayoutOrderByAndGridLoadPrintTheirResults) {
    GridTestDb t;
    MakeRecords(t, {{"A", "x", "1"}, {"A", "y", "2"}, {"B", "z", "4"}});
    t.List(20);
    // The parts are key, caption, width, column type, sort position and direction; the seventh, 1
    // for Qty, is the last figure that the layout command prints.
    t.Disp(20, {"Code:编码:1000:8:1", "Qty:数量:800:5:2:Desc:1"});
    // Runs the probe as a separate process and returns its standard output, so it sees only what
    // the database file holds.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(BinDir() + QStringLiteral("/probe"), args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_EQ(run({"layout", "20"}), QStringLiteral("Code 编码 1000 8 0\nQty 数量 800 5 1\n"));
    EXPECT_EQ(run({"orderby", "20", "a"}), QStringLiteral(" Order By a.Code,a.Qty Desc\n"));
    // The columns are row number, code and quantity. The numbering is that of the sum loader: the
    // first subtotal is counted as 3, the last subtotal and the total have no number.
    EXPECT_EQ(run({"--db", t.SysFile(), "gridload", "20", "Select * From Rec Order By ID", "--group", "--total"}),
              QStringLiteral("1\tA\t1\n2\tA\t2\n3\t小计：\t3\n4\tB\t4\n\t小计：\t4\n\t合计：\t7\n"));
}
