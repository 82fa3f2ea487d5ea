/*
 * Builds an account set with an old schema, runs CheckServiceTables over it twice, and reads the
 * outcome back through SQL. The checks cover the tables that must now exist, the single default
 * warehouse, the discount columns on Member, and the discount kinds that were stored as text.
 * DB_ENGINES instantiates the parameterised suite at the end.
 */
#include <gtest/gtest.h>

#include "platform/db_TestDb.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {

class ServiceTablesTest : public DbTest {};

// An account set of an older template: text discount kinds, members without the discount columns, no
// warehouses.
TEST_P(ServiceTablesTest, OlderAccountSetsGetTheTablesAndColumns) {
    Apply(QStringLiteral("CREATE TABLE Mem_YHType (ID LONG PRIMARY KEY, Name TEXT(50), Agio DOUBLE, YHType TEXT(50), OrderNo LONG);"
                         "CREATE TABLE mem_group (ID LONG PRIMARY KEY, Code TEXT(50), Name TEXT(50));"
                         "CREATE TABLE Member (ID LONG PRIMARY KEY, GroupID LONG, Code TEXT(50), Name TEXT(100), MemGrade TEXT(50));"
                         "CREATE VIEW v_Member AS SELECT G.Code AS GroupCode, G.Name AS GroupName, M.* "
                         "FROM Member AS M LEFT JOIN mem_group AS G ON M.GroupID = G.ID;"),
          QStringLiteral("INSERT INTO Mem_YHType (ID, Name, Agio, YHType, OrderNo) VALUES (1, '计次卡', 1, '3', 1);"
                         "INSERT INTO Mem_YHType (ID, Name, Agio, YHType, OrderNo) VALUES (2, '储值卡', 0.9, 'x', 2);"
                         "INSERT INTO Member (ID, Code, Name) VALUES (7, 'M7', '张三');"));
    CheckServiceTables(db);
    CheckServiceTables(db); // a second opening changes nothing
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From JXC_CK")).toString(), QStringLiteral("总仓库"));
    // CheckServiceTables has run twice by now, so a count of 1 shows that the default warehouse is
    // not inserted again.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_CK")).toInt(), 1);
    for (const char* table : {"Pub_Bank", "OA_FlowList", "OA_FlowDetail", "FZ_Color", "FZ_Size", "FZ_SizeGroup",
                              "FZ_ColorGroup", "Mem_CardType", "SC_CJB", "GZ_ZTB", "TP_CodeReserve", "Mem_Grade"})
        EXPECT_TRUE(db.IsExistTable(QString::fromLatin1(table))) << table;
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Member Set YHAgio=0.8, TotalJE=12 Where ID=7"))) << db.ErrText().toStdString();
    // The view was created with M.* before YHAgio existed. An engine that expands the star at
    // creation shows the new column only once the view has been rebuilt.
    EXPECT_DOUBLE_EQ(Val(Scalar(QStringLiteral("Select YHAgio From v_Member Where ID=7"))), 0.8);
    // The comparison is with a number although the column began as text: '3' has to survive as 3
    // and 'x' must not match, which leaves one row.
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Mem_YHType Where YHType=3")).toInt(), 1);
}

DB_ENGINES(ServiceTablesTest);

} // namespace
