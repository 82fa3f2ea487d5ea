// Document-grid helpers: Enter moves, marks, code-column lists, approval columns.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "util/App.h"
#include "settings/mdlReg.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "support/TestEnv.h"

#include "util/vb.h"

namespace {

// One fixed row and the row-number column, then the keyed columns.
void DocGrid(GridModel& g, const QStringList& keys, int rows = 0) {
    // The header counts as a row: with rows = 2 the grid ends up with Rows() == 3 and data in rows
    // 1 and 2.
    g.SetCols(int(keys.size()) + 1);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int c = 0; c < keys.size(); ++c) g.SetColKey(c + 1, keys[c]);
    for (int r = 0; r < rows; ++r) g.AddItem();
    g.SetEditable(gedKbdMouse);
}

// Gives row, column key and an asterisk while editing, so "1,Amount*" means the Amount cell of row
// 1 is open for input.
QString Cell(const GridModel& g) {
    return QString::number(g.Row()) + QLatin1Char(',') + g.ColKey(g.Col()) + (g.IsEditing() ? QStringLiteral("*") : QString());
}

TEST(KeyEnter, ModesMoveFromCodeToQuantityPriceAndTheNextLine) {
    struct Case {
        long mode;
        int row;
        const char* key;
        const char* after; // row,key ("*" when editing)
        int rows;          // data rows afterwards
    };
    // Mode 0 goes from code to quantity and then to the next line's code; mode 1 puts the price
    // between quantity and the next line. Leaving the final entry cell of the last line appends
    // one: mode 0 on Amount in row 2 ends at "3,CLCode*" with three rows. Other columns step right
    // without editing, and Remark in the last row returns to that row's CLCode without appending.
    // Mode 2 just steps right, and mode 3 stays put.
    const Case cases[] = {
        {0, 1, "CLCode", "1,Amount*", 2},  {0, 1, "Amount", "2,CLCode*", 2}, {0, 2, "Amount", "3,CLCode*", 3},
        {1, 1, "Amount", "1,CJPrice*", 2}, {1, 2, "CJPrice", "3,CLCode*", 3}, {0, 1, "Name", "1,Amount", 2},
        {2, 1, "CLCode", "1,Name", 2},     {3, 1, "CLCode", "1,CLCode", 2},  {0, 1, "Remark", "2,CLCode", 2},
        {1, 2, "Remark", "2,CLCode", 2},
    };
    for (const Case& c : cases) {
        GridModel g;
        DocGrid(g, {"CLCode", "Name", "Amount", "Hidden", "CJPrice", "Remark"}, 2);
        // The hidden column lies between Amount and CJPrice, so a plain step to the right in mode
        // 1 would stop on a cell nobody can see.
        g.SetColHidden(4, true);
        g.MoveTo(c.row, g.ColIndex(QString::fromLatin1(c.key)));
        GridKeyEnter(&g, c.mode);
        EXPECT_EQ(Cell(g), QString::fromLatin1(c.after)) << c.mode << ' ' << c.key << ' ' << c.row;
        EXPECT_EQ(g.Rows() - 1, c.rows) << c.mode << ' ' << c.key;
    }
    // Without a quantity column the cell stays.
    GridModel g;
    DocGrid(g, {"CLCode", "Name"}, 1);
    g.MoveTo(1, 1);
    GridKeyEnter(&g, 0);
    EXPECT_EQ(Cell(g), QStringLiteral("1,CLCode"));
}

TEST(KeyEnter, TheAppendedLineGetsANewEmptyGoodsRecord) {
    GridModel g;
    DocGrid(g, {"CLCode", "Amount", "CJPrice"}, 1);
    auto first = std::make_shared<clsMtl>();
    first->Code = QStringLiteral("A1");
    // Row 1 gets a known record, so the test can tell a fresh object from one shared with or
    // copied from the line above.
    SetRowMtl(g, 1, first);
    g.MoveTo(1, g.ColIndex(QStringLiteral("Amount")));
    GridKeyEnter(&g, 0);
    ASSERT_EQ(g.Rows(), 3);
    const std::shared_ptr<clsMtl> added = GetRowMtl(g, 2);
    ASSERT_TRUE(added);
    // Compares pointers: with a shared object, editing the new line would change the first one
    // too.
    EXPECT_NE(added, first);
    EXPECT_TRUE(added->Code.isEmpty());
    // An empty record still starts with a discount factor of 1, not 0.
    EXPECT_EQ(added->Agio(), 1);
    EXPECT_EQ(GetRowMtl(g, 1), first);
    // Enter on a line that is not the last adds none.
    g.MoveTo(1, g.ColIndex(QStringLiteral("CJPrice")));
    // Row 2 already exists below row 1, so leaving the price cell has a line to go to.
    GridKeyEnter(&g, 1);
    EXPECT_EQ(g.Rows(), 3);
}

TEST(ApprovalColumns, ApproverAndSubmitterColumnsInFrontWithAHiddenLock) {
    GridModel g;
    DocGrid(g, {"Code", "Name"});
    // Two header rows let the test look for captions in both: row 0 for column 2 and row 1 for
    // column 3.
    g.SetRows(2);
    g.SetFixedRows(2);
    GridAddAuthCols(&g, 1);
    QStringList keys;
    for (int c = 1; c < g.Cols(); ++c) keys << g.ColKey(c);
    // The four new columns go in right after the row-number column and push Code from column 1 to
    // 5. Code that keeps column numbers across this call would point at the wrong cells, so look
    // columns up by key.
    EXPECT_EQ(keys, (QStringList{"@IsLock", "@AuthPass", "@AuthNoPass", "@AuthNote", "Code", "Name"}));
    EXPECT_TRUE(g.ColHidden(1));
    EXPECT_EQ(g.ColWidth(1), 1);
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("审核\r通过"));
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("审核\r未通过"));
    EXPECT_EQ((QList<bool>{g.MergeCol(1), g.MergeCol(2), g.MergeCol(3), g.MergeCol(4)}), (QList<bool>{true, true, false, true}));
    EXPECT_EQ(g.ColDataType(2), gdtBoolean);
    EXPECT_EQ(g.ColDataType(4), gdtSingle);
    EXPECT_EQ(g.ColAlignment(4), galCenterCenter);
    GridShowAuthSubmit(&g, false); // no submit column: nothing changes
    EXPECT_FALSE(g.ColHidden(2));

    GridModel s;
    DocGrid(s, {"Code"});
    GridAddAuthCols(&s, 0);
    EXPECT_EQ(s.ColKey(1), QStringLiteral("@IsLock"));
    EXPECT_EQ(s.ColKey(2), QStringLiteral("@AuthSubmit"));
    EXPECT_EQ(s.TextMatrix(0, 2), QStringLiteral("是否提交审核"));
    GridShowAuthSubmit(&s, true);
    EXPECT_TRUE(s.ColHidden(2));
    // The count is one row-number column, two added pairs and Code, which makes 6.
    GridAddAuthCols(&s, 0); // twice: twice the columns, the search finds the leftmost
    EXPECT_EQ(s.Cols(), 6);
    EXPECT_EQ(s.ColIndex(QStringLiteral("@AuthSubmit")), 2);
}

class Marks : public AcctTest {
protected:
    TempHome home;
    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(db.ExecSQL("Create Table MarkT (ID integer, Code varchar(20), MarkF integer)"));
        ASSERT_TRUE(db.ExecSQL("Insert Into MarkT Values (1, 'a', 1)"));
        ASSERT_TRUE(db.ExecSQL("Insert Into MarkT Values (2, 'b', 0)"));
        ASSERT_TRUE(db.ExecSQL("Insert Into MarkT Values (3, 'c', NULL)"));
        // Record 9 has no grid row, while the grid's ID 4 has no record. The two mismatches show
        // whether a call works on the selected rows or on the whole table.
        ASSERT_TRUE(db.ExecSQL("Insert Into MarkT Values (9, 'z', 1)"));
        ASSERT_TRUE(db.ExecSQL("Create Table NoMark (ID integer)"));
        DocGrid(g, {"ID", "Code"});
        // The tag supplies the table name when a mark function is called with an empty one.
        g.SetTag(QStringLiteral("MarkT"));
        for (const char* r : {"\t1\ta", "\t2\tb", "\t3\tc", "\t4\tgone"}) g.AddItem(QString::fromLatin1(r));
        // List-box selection lets rows be selected one by one, which Select relies on.
        g.SetSelectionMode(gselListBox);
    }
    QString MarkF() {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select MarkF From MarkT Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext()) out << CStr(rs->Fields(0));
        return out.join(QLatin1Char(','));
    }
    // One digit per data row, 1 where column 0 carries a picture. This is the grid's view of the
    // marks, while MarkF reads the stored values.
    QString Shown() {
        QString out;
        for (int r = 1; r < g.Rows(); ++r) out += g.CellPicture(r, 0).isNull() ? '0' : '1';
        return out;
    }
    // Sets every data row, so rows left out of the list lose an earlier selection.
    void Select(const QList<int>& rows) {
        for (int r = 1; r < g.Rows(); ++r) g.SetIsSelected(r, rows.contains(r));
    }
    GridModel g;
};
DB_ENGINES(Marks);

TEST_P(Marks, ToggleClearAndJump) {
    // The row data of a line grid holds an object: each row still marks its own record.
    g.SetRowData(2, QVariant::fromValue(QStringLiteral("line record")));
    Select({1, 2, 3, 4});
    GridSetMark(&g, &db, QString());
    // Each selected record flips: 1 becomes 0, 0 becomes 1, and NULL counts as unmarked and
    // becomes 1. Record 9 was not selected and keeps its 1.
    EXPECT_EQ(MarkF(), QStringLiteral("0,1,1,1"));
    EXPECT_EQ(Shown(), QStringLiteral("0110")); // the missing record's row loses its picture
    Select({2});
    GridSetMark(&g, &db, QStringLiteral("MarkT"));
    EXPECT_EQ(MarkF(), QStringLiteral("0,0,1,1"));
    EXPECT_EQ(Shown(), QStringLiteral("0010"));

    g.MoveTo(1, 1);
    // The pictures are now "0010", so a search downwards from row 1 has to skip row 2 and stop at
    // row 3.
    GridGotoMark(&g, 2);
    EXPECT_EQ(g.Row(), 3);
    GridGotoMark(&g, 2); // nothing further down
    EXPECT_EQ(g.Row(), 3);
    GridShowMark(&g, 1, 1);
    // Argument 1 reaches the marked row 1 from row 3, a row that a downward search with 2 could
    // not find.
    GridGotoMark(&g, 1);
    EXPECT_EQ(g.Row(), 1);
    // An unknown direction leaves the current row alone.
    GridGotoMark(&g, 7);
    EXPECT_EQ(g.Row(), 1);

    // Clearing clears the whole table, rows the grid does not show too.
    GridClearMark(&g, &db, QString());
    EXPECT_EQ(MarkF(), QStringLiteral("0,0,0,0"));
    EXPECT_EQ(Shown(), QStringLiteral("0000"));
}

TEST_P(Marks, NoDataRowsOrNoMarkColumnChangeNothing) {
    GridModel empty;
    DocGrid(empty, {"ID"});
    // The grid has just its header row, so the call returns with the table untouched. The NULL of
    // record 3 shows as the gap in "1,0,,1".
    GridClearMark(&empty, &db, QStringLiteral("MarkT"));
    EXPECT_EQ(MarkF(), QStringLiteral("1,0,,1"));
    Select({1});
    // NoMark lacks the mark column, so the update cannot succeed and no picture may be drawn for
    // row 1.
    GridSetMark(&g, &db, QStringLiteral("NoMark"));
    EXPECT_EQ(Shown(), QStringLiteral("0000"));
}

TEST_P(Marks, CodeColumnsGetFixedAndDefinedLists) {
    // The dictionary is global, so entries from elsewhere would alter the expected lists. It is
    // cleared again at the end for the same reason.
    ComboListDict.clear();
    clsCalcParm dept;
    // "null" stands for a list not built yet, which is then read from the type tables. Text such
    // as "|甲|乙" is used as it is, and a lone "|" gives an empty list.
    dept.Func = QStringLiteral("null");
    dept.Key = QStringLiteral("ID");
    ComboListDict.insert(QStringLiteral("department"), dept);
    clsCalcParm sex = dept;
    sex.Func = QStringLiteral("|甲|乙");
    ComboListDict.insert(QStringLiteral("sex"), sex);
    clsCalcParm none = dept;
    none.Func = QStringLiteral("|");
    ComboListDict.insert(QStringLiteral("nothing"), none);
    // Removes any existing department type, so the one inserted next is the sole match.
    ASSERT_TRUE(db.ExecSQL("Delete From Pub_TypeList Where Code = 'department'"));
    ASSERT_TRUE(db.ExecSQL("Insert Into Pub_TypeList (ID, Code, Name) Values (9001, 'department', 'd')"));
    // OrderNo runs against the ID order: 办公室 has the higher ID but order 1, so it must come first
    // in the list.
    ASSERT_TRUE(db.ExecSQL("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (9001, 9001, '财务部', 2)"));
    ASSERT_TRUE(db.ExecSQL("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (9002, 9001, '办公室', 1)"));

    // The mixed case is deliberate input: "Sex" must find the entry "sex", and "NewDepartMent"
    // uses the department list.
    const QStringList keys{"Sex", "NewDepartMent", "ygstyle", "CheckFlag", "CLCode", "MtlType", "Nothing", "Other"};
    struct Case {
        bool edit;
        QStringList lists;
    };
    // With editing on, this entry is appended to the code lists, even to the empty one of
    // "Nothing". MtlType keeps its fixed list without it.
    const QString e = QStringLiteral("|      编辑...|");
    const QString types = QStringLiteral("|#0;一般商品类|#1;人工服务类|#2;房间包房类|#3;菜品类(经营性)|#7;费用杂费类");
    const Case cases[] = {
        {false, {"|甲|乙", "||办公室|财务部", "|#0;临时工|#1;正式员工|#2;离休|#3;退休|", "|#1;已审核|#0;未审核", "keep", types, "", "keep"}},
        {true,
         {"|甲|乙" + e, "||办公室|财务部" + e, "|#0;临时工|#1;正式员工|#2;离休|#3;退休|" + e, "|#1;已审核|#0;未审核" + e, "keep",
          types, e, "keep"}},
    };
    for (const Case& c : cases) {
        GridModel h;
        DocGrid(h, keys);
        // The preset text separates a column that was left alone, which still says "keep", from
        // one whose list was set to empty.
        for (int col = 1; col < h.Cols(); ++col) h.SetColComboList(col, QStringLiteral("keep"));
        InitGridComboList(&h, 0, c.edit);
        QStringList lists;
        for (int col = 1; col < h.Cols(); ++col) lists << h.ColComboList(col);
        EXPECT_EQ(lists, c.lists);
    }
    // Built once per account set.
    EXPECT_EQ(ComboListDict.value(QStringLiteral("department")).Func, QStringLiteral("||办公室|财务部"));
    ComboListDict.clear();
}

} // namespace
