/*
 * Checks the helpers that read and summarise tables: rows and values by ID or name, sums and
 * counts, existence tests, pick-lists, per-user work tables and a record written out as text.
 * SetUp stores three customers and a small Lines table, and the expected figures follow from those
 * rows. Many checks separate "nothing found" from "query failed", and for that the number of lines
 * in the error log matters as much as the returned value. The grid layouts come from the system
 * database, reached through sys, while the other tables belong to the account set.
 */
#include <gtest/gtest.h>

#include "LookupFixture.h"
#include "services/CalcParmDict.h"
#include "grid/mdlJxc_Text.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"

namespace {

class TableHelperTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, SumYSMoney, Remark) Values (1, 'C1', 'O''Brien', 10.5, NULL)"));
        Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, SumYSMoney) Values (2, 'C2', '甲公司', 4)"));
        Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, SumYSMoney) Values (3, 'C3', '乙公司', 0)"));
        // Object 7 owns two lines of 100 and 50.25, together 150.25; object 8 owns one of 9 that
        // has no date. The sums and counts below rest on these figures.
        Apply(QStringLiteral("CREATE TABLE Lines (ID LONG PRIMARY KEY, ObjID LONG, ZLCode TEXT(20), Price DOUBLE, BeginDate DATETIME);"),
              QStringLiteral("INSERT INTO Lines (ID, ObjID, ZLCode, Price, BeginDate) VALUES (1, 7, 'Z1', 100, '2024-01-31 00:00:00');"
                             "INSERT INTO Lines (ID, ObjID, ZLCode, Price, BeginDate) VALUES (2, 7, 'Z2', 50.25, '2024-02-01 00:00:00');"
                             "INSERT INTO Lines (ID, ObjID, ZLCode, Price) VALUES (3, 8, 'Z3', 9);"));
    }
};

TEST_P(TableHelperTest, RowsAndValuesByIdAndName) {
    RecordsetPtr rs = OpenRsByID(2, nullptr, QStringLiteral("Pub_Customer"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Code"))), QStringLiteral("C2"));
    rs = OpenRsByID(99, nullptr, QStringLiteral("Pub_Customer"));
    ASSERT_TRUE(rs); // open and empty, not nothing
    EXPECT_TRUE(rs->Eof());
    // This failure leaves no line in the error log; the count of two further down depends on that.
    EXPECT_FALSE(OpenRsByID(1, nullptr, QStringLiteral("NoSuchTable")));

    // A quote in a name is data: it finds its row instead of failing.
    rs = GetRsByName(QStringLiteral("O'Brien"), QStringLiteral("Pub_Customer"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(GetValueByNameEx(QStringLiteral("O'Brien"), QStringLiteral("Pub_Customer"), QStringLiteral("Code")).toString(),
              QStringLiteral("C1"));
    // No row gives no value; a null field the empty text.
    EXPECT_FALSE(GetValueByNameEx(QStringLiteral("nobody"), QStringLiteral("Pub_Customer"), QStringLiteral("Code")).isValid());
    // Despite its name, GetValueByName finds the row by ID; GetValueByNameEx is the one that
    // searches by name.
    const QVariant remark = GetValueByName(1, QStringLiteral("Pub_Customer"), QStringLiteral("Remark"));
    EXPECT_TRUE(remark.isValid());
    EXPECT_EQ(remark.toString(), QString());
    EXPECT_EQ(GetValueByName(1, QStringLiteral("Pub_Customer"), QStringLiteral("SumYSMoney")).toString(), QStringLiteral("10.5"));
    // A failing query is logged and gives no value.
    EXPECT_FALSE(GetValueByName(1, QStringLiteral("NoSuchTable"), QStringLiteral("Code")).isValid());
    EXPECT_FALSE(GetRsByName(QStringLiteral("x"), QStringLiteral("NoSuchTable")));
    const QStringList log = LogLines();
    // Only the two failing queries just above are logged. The search for "nobody" found no row,
    // which is not an error.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("GetValueByName")));
    EXPECT_TRUE(log[1].contains(QStringLiteral("GetRsByName")));
}

TEST_P(TableHelperTest, SumsCountsAndScalars) {
    // The extra condition may be empty, or come with or without a leading And, in either case and
    // with spaces around it. The helper has to join each form to the ObjID condition properly.
    struct {
        const char* cond;
        double sum;
    } cases[] = {{"", 150.25}, {"  And ZLCode='Z1'", 100}, {"AND ZLCode='Z2'", 50.25}, {"ZLCode='Z2'", 50.25}, {" zlcode='none' ", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetSumByObjID(&db, QStringLiteral("Lines"), 7, QStringLiteral("Price"), QString::fromLatin1(c.cond)), c.sum)
            << c.cond;
    EXPECT_DOUBLE_EQ(GetSumByObjID(&db, QStringLiteral("Lines"), 99, QStringLiteral("Price"), QString()), 0);
    EXPECT_DOUBLE_EQ(GetSumByObjID(&db, QStringLiteral("Lines"), 7, QStringLiteral("NoColumn"), QString()), 0);
    // Both calls above return 0, but only the unknown column is an error; an object without lines
    // adds nothing to the log.
    EXPECT_EQ(LogLines().size(), 1);
    // The field may be an expression: the single line of object 8 gives 9*2 = 18.
    EXPECT_DOUBLE_EQ(GetSumByWhere(&db, QStringLiteral("Lines"), QStringLiteral("Price*2"), QStringLiteral("ObjID=8")), 18);
    EXPECT_DOUBLE_EQ(GetSumByWhere(&db, QStringLiteral("Lines"), QStringLiteral("Price"), QStringLiteral("ObjID=0")), 0);
    EXPECT_DOUBLE_EQ(GetSumByWhere(&db, QStringLiteral("Nope"), QStringLiteral("Price"), QStringLiteral("1=1")), 0);

    // Access date literals run on both engines; on the server they become quoted text first.
    EXPECT_DOUBLE_EQ(GetScalarBySql(&db, QStringLiteral("Select Count(*) From Lines Where BeginDate>=#2024-02-01#")), 1);
    // Max over no rows is null in SQL, and the helper turns that into 0.
    EXPECT_DOUBLE_EQ(GetScalarBySql(&db, QStringLiteral("Select Max(Price) From Lines Where ObjID=0")), 0);
    EXPECT_DOUBLE_EQ(GetScalarBySql(&db, QStringLiteral("Select bad syntax")), 0);

    EXPECT_EQ(GetRsCount(QStringLiteral("Lines")), 3);
    // The argument is the text that follows From, so it may bring its own Where clause.
    EXPECT_EQ(GetRsCount(QStringLiteral("Lines Where ObjID=7")), 2);
    EXPECT_EQ(GetRsCount(QStringLiteral("NoSuchTable")), 0);
}

TEST_P(TableHelperTest, ExistenceTestTakesQuotesAsData) {
    EXPECT_TRUE(IsExistRs(QStringLiteral("Pub_Customer"), QStringLiteral("O'Brien"), QStringLiteral("Name")));
    EXPECT_TRUE(IsExistRs(QStringLiteral("Pub_Customer"), QStringLiteral("c2"), QStringLiteral("Code"))); // text ignores case
    // Pasted into the statement as it stands, this text would make the condition true for every
    // row. As a value it is compared whole and matches no name.
    EXPECT_FALSE(IsExistRs(QStringLiteral("Pub_Customer"), QStringLiteral("x' Or '1'='1"), QStringLiteral("Name")));
    // The log must be empty here, since a false result could also come from a failed query.
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_FALSE(IsExistRs(QStringLiteral("Pub_Customer"), QStringLiteral("v"), QStringLiteral("NoColumn")));
    ASSERT_EQ(LogLines().size(), 1);
    EXPECT_TRUE(LogLines()[0].contains(QStringLiteral("IsExistRs")));
}

TEST_P(TableHelperTest, PickListsColumnListsAndGroups) {
    // The list's code contains a quote, and its entries are stored out of order with a blank one
    // among them. The result has to follow OrderNo and leave out the blank: A, B, C.
    Exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name, OrderNo) Values (900, 'It''s', 'q', 1)"));
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (901, 900, 'B', 2)"));
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (902, 900, 'A', 1)"));
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (903, 900, '', 3)"));
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (904, 900, 'C', 4)"));
    EXPECT_EQ(GetTypeListString(QStringLiteral("It's"), QString()), QStringLiteral("||A|B|C"));
    // An unknown list still gives a lone separator, whereas an unknown table further down gives
    // empty text.
    EXPECT_EQ(GetTypeListString(QStringLiteral("NoList"), QString()), QStringLiteral("|"));
    EXPECT_EQ(GetTypeListString(QString(), QStringLiteral("Sys_UGroup")), QStringLiteral("||办公室|财务部|设备部|生产部|仓储部"));
    EXPECT_EQ(GetTypeListString(QString(), QStringLiteral("NoTable")), QString());

    CalcParmDict dict;
    LoadCalcParms(QStringLiteral("Sys_UGroup"), dict);
    ASSERT_EQ(dict.Count(), 5);
    // A key is the row's ID followed by K, so the third group is found as 3K.
    EXPECT_EQ(dict.Items()[0].Key, QStringLiteral("1K"));
    EXPECT_EQ(GetCalcParmKey(dict, QStringLiteral("设备部")), QStringLiteral("3K"));
    EXPECT_EQ(GetCalcParmKey(dict, QStringLiteral("nobody")), QString());
    EXPECT_EQ(GetCalcParmKey(dict, QString()), QString());
    // Loading the same table again must not double the entries, and the failed load after it must
    // leave the five in place.
    LoadCalcParms(QStringLiteral("Sys_UGroup"), dict);
    EXPECT_EQ(dict.Count(), 5);
    LoadCalcParms(QStringLiteral("NoTable"), dict);
    EXPECT_EQ(dict.Count(), 5);

    // GridDisp of the system database: captions as a pick-list, each column added once.
    CalcParmDict cols;
    // The last argument picks the field that goes into the returned list; the dictionary is filled
    // on the side, keyed by the column's Key.
    const QString captions = LoadGridDispList(101, cols, QStringLiteral("Caption"));
    EXPECT_TRUE(captions.startsWith(QStringLiteral("|帐套名称|帐套编号|"))) << captions.toStdString();
    const int n = cols.Count();
    EXPECT_GT(n, 2);
    // Captions and keys describe the same columns, so both lists need the same number of
    // separators, and the second call adds nothing to the dictionary.
    EXPECT_EQ(LoadGridDispList(101, cols, QStringLiteral("Key")).count(u'|'), captions.count(u'|'));
    EXPECT_EQ(cols.Count(), n);
    EXPECT_EQ(cols.Item(QStringLiteral("DBName"))->Name, QStringLiteral("帐套编号"));
    EXPECT_EQ(LoadGridDispList(999999, cols, QStringLiteral("Caption")), QStringLiteral("|"));

    // The binary column has to be missing from the field list, so only ID and Name remain.
    Apply(QStringLiteral("CREATE TABLE Pics (ID LONG PRIMARY KEY, Photo BLOB, Name TEXT(20));"));
    EXPECT_EQ(GetFieldList(QStringLiteral("Pics")).toLower(), QStringLiteral("id,name")); // the server folds names
    EXPECT_EQ(GetFieldList(QString()), QString());
    EXPECT_THROW(GetFieldList(QStringLiteral("NoTable")), VbError);
}

TEST_P(TableHelperTest, UserWorkTables) {
    // The user number becomes part of the table name, padded to three digits, with the suffix
    // after it: user 7 with suffix 1 gives Lines0071, while 1234 is used in full.
    UserID = 7;
    // Every copy is the connection's own: on the file under the table's own name (found before the account
    // set's table), on a server under the user's. A copy starts empty whatever the account set's table holds
    // (rows an older version left there), and that table keeps its rows whatever the copy is given.
    const QString main = MakeUserTable(QStringLiteral("Lines"), false, QString());
    EXPECT_EQ(main, Pg() ? QStringLiteral("Lines007") : QStringLiteral("Lines"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From ") + main).toInt(), 0);
    const auto stored = [&] {
        // Counts over a second connection, which cannot see the first one's private copy and so
        // reads the account set's own table. A failed query gives -1, which no check mistakes for
        // a count.
        RecordsetPtr rs = Second()->OpenRs(QStringLiteral("Select Count(*) From Lines"));
        return rs && !rs->Eof() ? rs->Fields(0).toInt() : -1;
    };
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(MakeUserTable(QStringLiteral("Lines"), true, QStringLiteral("1")), QStringLiteral("Lines0071"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Lines0071")).toInt(), 0);
    // The row is there only to be lost: making the copy again must give an empty table, not the
    // old one.
    Exec(QStringLiteral("Insert Into Lines0071 (ID, ObjID) Values (9, 9)"));
    MakeUserTable(QStringLiteral("Lines"), true, QStringLiteral("1")); // made afresh
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Lines0071")).toInt(), 0);
    UserID = 1234;
    EXPECT_EQ(MakeUserTable(QStringLiteral("Lines"), true, QString()), QStringLiteral("Lines1234"));
    EXPECT_EQ(stored(), 3);
}

TEST_P(TableHelperTest, RecordAsTextByLayout) {
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BuyDate, Remark, Unit) Values (1, 'A-1', '车床', '2024-03-05 00:00:00', '备注', '台')"));
    // A layout: Code, Name, BuyDate (date), Age, GroupName, Remark (hidden), Memo (no such field), Unit last.
    sys->ExecSQL(QStringLiteral("Insert Into GridList (GridType, SoftID, FixRows) Values (9901, 0, 1)"));
    // Each entry holds key, caption, data type and hidden flag. They are stored with OrderNo 1 to
    // 8, which sets the order of the lines in the text.
    const char* cols[][4] = {{"Code", "编号", "8", "0"},   {"Name", "名称", "8", "0"},     {"BuyDate", "购置日期", "7", "0"},
                             {"Age", "年限", "3", "0"},    {"GroupName", "类别", "8", "0"}, {"Remark", "备注", "8", "1"},
                             {"Memo", "说明", "8", "0"},   {"Unit", "单位", "8", "0"}};
    int order = 0;
    for (const auto& c : cols)
        ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, DataType, IsHidden, OrderNo) "
                                                "Values (9901, '%1', '%2', %3, %4, %5)")
                                     .arg(QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2]),
                                          QString::fromUtf8(c[3]))
                                     .arg(++order)))
            << sys->ErrText().toStdString();
    RecordsetPtr rs = OpenRsByID(1, nullptr, QStringLiteral("EquipMent"));
    ASSERT_TRUE(rs);
    EXPECT_FALSE(GetTextFromRs(9901, rs.get(), 0).isValid()); // not in the layout cache: logged
    EXPECT_EQ(LogLines().size(), 1);
    // An entry under the layout's key is enough for GetTextFromRs to go on; the columns themselves
    // were stored in GridDisp above.
    GridDispDict().insert(GridDispKey(9901), std::make_shared<clsGridDisp>());
    // The last column is listed too.
    EXPECT_EQ(GetTextFromRs(9901, rs.get(), 0).toString().toStdString(),
              QStringLiteral("编号: A-1\r\n名称: 车床\r\n购置日期: 2024-03-05\r\n单位: 台\r\n").toStdString());
    // With 1 as the last argument the hidden Remark column is written too, in its place before
    // Unit. Age, GroupName and Memo give no line in either mode.
    EXPECT_EQ(GetTextFromRs(9901, rs.get(), 1).toString(),
              QStringLiteral("编号: A-1\r\n名称: 车床\r\n购置日期: 2024-03-05\r\n备注: 备注\r\n单位: 台\r\n"));
    EXPECT_FALSE(GetTextFromRs(0, rs.get(), 0).isValid());
    // An open recordset without a row gives an invalid value, as layout 0 does, and not an empty
    // text.
    RecordsetPtr none = OpenRsByID(99, nullptr, QStringLiteral("EquipMent"));
    EXPECT_FALSE(GetTextFromRs(9901, none.get(), 0).isValid());
}

DB_ENGINES(TableHelperTest);

} // namespace
