/*
 * Checks how the options in Pub_ParmSet become global variables and a cache, and how single
 * options are read and written. LoadParmSet fills both from the table, or first refills an empty
 * table from the template database in gDbTemp. GetParmValueEx answers from the cache and falls
 * back to the table, while GetParmValue and SetParmValue are checked against the table itself. The
 * globals outlive a load, so a test sets a known value first where the previous one matters. The
 * remaining tests cover the start lists and the month length.
 */
#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "app/StartLists.h"
#include "platform/db/SchemaDdl.h"
#include "platform/ui/MsgBox.h"
#include "app/AcctTest.h"

namespace {

// Taken before any test runs: amounts round to the shipped option's places before the options are read.
const long kMoneyLenAtStart = MoneyLen;

// The constant was copied during static initialisation, before a load could change MoneyLen, so
// this compares the built-in value with the row the schema ships.
TEST_P(AcctTest, MoneyPlacesStartAtTheShippedOption) {
    EXPECT_EQ(kMoneyLenAtStart, 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select Value From Pub_ParmSet Where Code='MoneyLen'")).toString().toDouble(),
              double(kMoneyLenAtStart));
}

TEST_P(AcctTest, LoadConvertsEachKindOfValue) {
    // A value no default would give, so that keeping it can be told from resetting it.
    NeedAudit = 7;
    // The texts are chosen for their conversion: 3.5 and 2.5 lie halfway and go to the even
    // neighbours 4 and 2, 12.5% is read up to the percent sign, and 1.6 is rounded but kept as the
    // text 2. Cess appears twice to show which row counts.
    Parms({{"NeedAudit", "yes"}, {"AmountLen", "3.5"}, {"MoneyLen", "2.5"}, {"GoodsPriceCalcType", "x"},
           {"Cess", "12.5%"}, {"Cess", "99"}, {"ZDDays", ""}, {"ImgSaveMode", "1"}, {"UseServerShare", "1.6"},
           {"StrBarCodeMode", "AAAA"}, {"UsePermGroup", "1"}});
    LoadParmSet();
    EXPECT_EQ(NeedAudit, 7) << "a whole value that is no number keeps the previous load's";
    EXPECT_EQ(AmountLen, 4);
    EXPECT_EQ(MoneyLen, 2) << "halves round to even";
    EXPECT_EQ(GoodsPriceCalcType, 0);
    EXPECT_DOUBLE_EQ(Cess, 12.5) << "the first row of a code wins";
    EXPECT_EQ(ZDDays, 0) << "present but empty";
    EXPECT_EQ(WHDays, 22) << "absent";
    EXPECT_EQ(ImgSaveMode, 0);
    EXPECT_EQ(UseServerShare, QStringLiteral("2"));
    EXPECT_EQ(StrBarCodeMode, QStringLiteral("AAAA"));
    EXPECT_EQ(UsePermGroup, 1);
}

TEST_P(AcctTest, CacheMissReadsTheStoredValueAndNeverOverwritesIt) {
    Parms({{"fieldcrypt3", "Price|Cost"}});
    // Before any load the cache is empty: the stored secret-column list must survive.
    EXPECT_EQ(GetParmValueEx(QStringLiteral("fieldcrypt3"), QString()), QStringLiteral("Price|Cost"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Value From Pub_ParmSet Where Code='fieldcrypt3'")).toString(),
              QStringLiteral("Price|Cost"));
    // A code without a row gets its default written once, then answers from the cache.
    EXPECT_EQ(GetParmValueEx(QStringLiteral("RSAutoCalcAge"), QStringLiteral("2026-01-01")), QStringLiteral("2026-01-01"));
    EXPECT_EQ(Count(QStringLiteral("Code='RSAutoCalcAge'")), 1);
    // The row is removed behind the cache's back: the next call must still give the first value,
    // neither the new default x nor an empty answer.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Pub_ParmSet Where Code='RSAutoCalcAge'")));
    EXPECT_EQ(GetParmValueEx(QStringLiteral("RSAutoCalcAge"), QStringLiteral("x")), QStringLiteral("2026-01-01"));
    // An empty default (a list's field settings read when it opens) is no value to keep: nothing is written.
    EXPECT_EQ(GetParmValueEx(QStringLiteral("5101fieldcrypt"), QString()), QString());
    EXPECT_EQ(GetParmValueEx(QStringLiteral("5101fieldcrypt"), QString()), QString());
    EXPECT_EQ(Count(QStringLiteral("Code='5101fieldcrypt'")), 0);
}

TEST_P(AcctTest, SetAndGetByTable) {
    Parms({});
    SetParmValue(QStringLiteral("fieldlistEquipMent"), QStringLiteral("Code|Name"));
    SetParmValue(QStringLiteral("Cess"), QStringLiteral("13"));
    // Setting an existing code must change its row, not add a second one, since a load takes the
    // first row of a code and would go on using 13.
    SetParmValue(QStringLiteral("Cess"), QStringLiteral("17"));
    EXPECT_EQ(Count(QStringLiteral("Code='Cess'")), 1);
    // Field lists are stored under ParentID -1, apart from the ordinary options.
    EXPECT_EQ(Count(QStringLiteral("Code='fieldlistEquipMent' And ParentID=-1")), 1);
    EXPECT_EQ(GetParmValue(QStringLiteral("Cess"), QStringLiteral("0")), QStringLiteral("17"));
    EXPECT_EQ(GetParmValue(QStringLiteral("Nothing"), QStringLiteral("dft")), QStringLiteral("dft"));
    // A failed read gives an empty string, as the dropped table at the end of this test shows.
    // Getting the default back therefore means that the query ran with the quote in it and found
    // no row.
    EXPECT_EQ(GetParmValue(QStringLiteral("O'Brien"), QStringLiteral("dft")), QStringLiteral("dft"));
    LoadParmSet();
    EXPECT_FALSE(ParmDict.contains(QStringLiteral("fieldlistEquipMent"))) << "field lists stay out of the load";
    EXPECT_EQ(ParmDict.value(QStringLiteral("Cess")), QStringLiteral("17"));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop Table Pub_ParmSet")));
    EXPECT_EQ(GetParmValue(QStringLiteral("Cess"), QStringLiteral("dft")), QString()) << "unreadable table";
}

TEST_P(AcctTest, EmptyTableIsRefilledFromTheTemplateOrGetsTheDefaultRows) {
    Parms({});
    // A template file that has rows: they are copied in and loaded.
    QTemporaryDir tdir;
    auto temp = std::make_shared<clsDbAdo>();
    temp->DBSource = tdir.filePath(QStringLiteral("tmpwq.sys"));
    ASSERT_TRUE(temp->CreateDB());
    QString err;
    ASSERT_TRUE(ApplySchemaText(*temp, QStringLiteral("CREATE TABLE Pub_ParmSet (ID COUNTER, ParentID LONG, Code TEXT(50), "
                                                      "Name TEXT(50), OrderNo LONG, Value MEMO, IsSys LONG);"),
                                QStringLiteral("INSERT INTO Pub_ParmSet (ParentID, Code, Value) VALUES (0, 'AmountLen', '3');"),
                                &err))
        << err.toStdString();
    // The global shares this object, so later changes to temp's table change what the next
    // LoadParmSet copies from.
    gDbTemp = temp;
    LoadParmSet();
    EXPECT_EQ(AmountLen, 3);
    EXPECT_EQ(Count(QStringLiteral("1=1")), 1);

    // A template whose table is empty too: no default rows, an empty cache.
    ASSERT_TRUE(temp->ExecSQL(QStringLiteral("Delete * From Pub_ParmSet")));
    Parms({});
    // Copying no rows still counts as a copy that worked; only a copy that fails leads to the
    // default rows.
    LoadParmSet();
    EXPECT_TRUE(ParmDict.isEmpty());
    EXPECT_EQ(Count(QStringLiteral("1=1")), 0);

    // A template without the table: the copy cannot run, so the nine default rows are written.
    ASSERT_TRUE(temp->ExecSQL(QStringLiteral("Drop Table Pub_ParmSet")));
    // Cleared so that the first message read below comes from this load. The account table is
    // still empty from the step before, which is what sets off the refill.
    MsgBoxSeam::ClearLog();
    LoadParmSet();
    EXPECT_EQ(Count(QStringLiteral("ParentID=1")), 9);
    // AmountLen was 3 from the first template, so 2 shows that the default rows were also loaded
    // in the same call, not just written.
    EXPECT_EQ(AmountLen, 2);
    EXPECT_EQ(NeedAudit, 1);
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_TRUE(MsgBoxSeam::Log().first().text.contains(QStringLiteral("tmpwq.sys")));
}

TEST_P(AcctTest, StartListsBuildDefinitionsUnitsAndCurrencies) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Pub_TypeList")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_DBInfo")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_UnitTran")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_MoneyTran")));
    // Brand and BRAND differ only in case and so compete for one entry; their different DataField
    // values show which row was taken. The two rows for one unit do the same with the factors 12
    // and 24.
    const char* lists[] = {
        "Insert Into Pub_TypeList (ID, Code, Name, DataField, tblName, NotDropDown) Values (1, 'Brand', 'a', '', '', 0)",
        "Insert Into Pub_TypeList (ID, Code, Name, DataField, tblName, NotDropDown) Values (2, 'BRAND', 'b', 'Code', 'T', 0)",
        "Insert Into Pub_TypeList (ID, Code, Name, DataField, tblName, NotDropDown) Values (3, 'Hidden', 'c', '', '', 1)",
        "Insert Into Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo) Values (1, '箱', '个', 12, 1)",
        "Insert Into Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo) Values (2, '箱', '个', 24, 2)",
    };
    for (const char* sql : lists) ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << db.ErrText().toStdString();

    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_DBInfo (ID, DBVer) Values (1, 12)")));
    InitSysComboList(db);
    // The two entries are brand, merged from two rows, and hidden, which is still listed at this
    // version.
    EXPECT_EQ(ComboListDict.size(), 2) << "version 12 does not read NotDropDown";
    EXPECT_EQ(ComboListDict.value(QStringLiteral("brand")).Key, QStringLiteral("ID")) << "the smaller ID wins";
    EXPECT_EQ(ComboListDict.value(QStringLiteral("brand")).Func, QStringLiteral("null"));
    // Sys_MoneyTran is empty here, so this is the built-in currency; the row added further down
    // replaces it.
    EXPECT_EQ(DftMoneyType, QStringLiteral("人民币"));
    EXPECT_DOUBLE_EQ(UnitDict.value(UnitKey(QStringLiteral("箱"))).dXS, 12);
    EXPECT_EQ(SubVersion, 6);

    // The row for version 12 stays in the table; the second pass must go by 15 and therefore leave
    // out the list marked NotDropDown.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_DBInfo (ID, DBVer) Values (2, 15)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_MoneyTran (ID, Name, BaseUnit, XS, OrderNo) Values (1, '美元', '美元', 1, 1)")));
    InitSysComboList(db);
    EXPECT_FALSE(ComboListDict.contains(QStringLiteral("hidden")));
    EXPECT_EQ(DftMoneyType, QStringLiteral("美元"));
    // Row 2 holds exactly this spelling, yet the answer is 1: the lookup ignores case and prefers
    // the smaller ID.
    EXPECT_EQ(GetIDByCode(QStringLiteral("BRAND"), QStringLiteral("Pub_TypeList")), 1);
    EXPECT_EQ(GetIDByCode(QStringLiteral("none"), QStringLiteral("Pub_TypeList")), 0);
    // A missing table gives the same 0 as a missing code, so a caller cannot tell the two apart by
    // the result.
    EXPECT_EQ(GetIDByCode(QStringLiteral("x"), QStringLiteral("NoSuchTable")), 0);
}

DB_ENGINES(AcctTest);

TEST(ParmSet, LastDayOfMonth) {
    // February gives 29 days in the leap year 2024 and 28 in 2023. Months outside 1 to 12, here 13
    // and 0, are not refused and give 31.
    const struct {
        long year, month, days;
    } cases[] = {{2024, 2, 29}, {2023, 2, 28}, {2023, 12, 31}, {2023, 4, 30}, {2023, 13, 31}, {2023, 0, 31}};
    for (const auto& c : cases) EXPECT_EQ(GetLastDay(c.year, c.month), c.days) << c.year << "-" << c.month;
}

} // namespace
