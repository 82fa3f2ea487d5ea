/*
 * Checks deletion from a list and the rules around it: who may delete or edit, what goes along
 * with a record, what is logged, and which ID a new record gets. The fixture stores three assets,
 * each with a repair row, a child row and decisions of two kinds under the same ID. A case selects
 * grid rows, scripts the answer to the message box, calls ObjectDel and then reads the IDs left in
 * each table, the grid and the message log. ObjectDel judges the whole selection before it asks,
 * and changes the grid only when the database work has succeeded.
 */
#include "RecordsFixture.h"
#include "support/VoucherViews.h"
#include "input/clsProp.h"
#include "records/mdlDoc.h"
#include "services/mdlIndex_IDs.h"

namespace {

class DelTest : public RecordsTest {
protected:
    GridModel grid;
    void SetUp() override {
        RecordsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PermUserID = 7;
        PermDict.clear();
        // In the cases below position 4 of this string is the delete right and position 5 the
        // audit right.
        Rights(5101, QStringLiteral("AAAAA"));
        // With 0 the maker of a record does not matter; with 1 a user without the audit right may
        // change only records of their own or without a maker.
        OnlyOperMe = 0;
        // The makers differ on purpose of the edit rule: Li, Wang and none.
        const char* assets[] = {"(1, 'A001', 'Pump', 'Li')", "(2, 'A002', 'Fan', 'Wang')", "(3, 'A003', 'Drill', '')"};
        for (const char* v : assets)
            Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BillMan) Values ") + QString::fromUtf8(v));
        for (int id = 1; id <= 3; ++id) {
            // arg() replaces every %1 with the same value, so for id 2 this inserts (2, 2): repair
            // row 2 belongs to asset 2.
            Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID) Values (%1, %1)").arg(id));
            // ObjID is 0 here, so these rows can be found as dependants only through PID.
            Exec(QStringLiteral("Insert Into Equip_FS (ID, PID, ObjID) Values (%1, %1, 0)").arg(id));
            Exec(QStringLiteral("Insert Into OA_AuthStep (DBID, ObjID, StepName) Values (5101, %1, 'x')").arg(id));
            // The same object IDs are stored under a second kind, so a deletion that looked at
            // ObjID alone would take these decisions too.
            Exec(QStringLiteral("Insert Into OA_AuthStep (DBID, ObjID, StepName) Values (6003, %1, 'x')").arg(id));
        }
        LoadList(grid, QStringLiteral("Select ID, Code, Name From EquipMent Order By ID"));
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        PermDict.clear();
        PermUserID = 0;
        OnlyOperMe = 0;
        // Drops answers a case scripted but did not use, so they cannot answer a question in a
        // later test.
        MsgBoxSeam::Script({});
        RecordsTest::TearDown();
    }
    // Returns the values of one column, sorted by that column and joined by commas; no matching
    // row gives an empty string. The three-argument arg() fills all places in one pass, so a %
    // inside the condition is not replaced again.
    QString Ids(const QString& table, const QString& key = QStringLiteral("ID"), const QString& where = QStringLiteral("1=1")) {
        QStringList ids;
        for (RecordsetPtr rs = db.OpenRs(QStringLiteral("Select %1 From %2 Where %3 Order By %1").arg(key, table, where));
             rs && !rs->Eof(); rs->MoveNext())
            ids << CStr(rs->Fields(0));
        return ids.join(u',');
    }
    // Reads the grid in its own row order, from row 1 to leave out the heading.
    QString GridIds(GridModel& g) {
        QStringList ids;
        for (int r = 1; r < g.Rows(); ++r) ids << g.TextMatrix(r, g.ColIndex(QStringLiteral("ID")));
        return ids.join(u',');
    }
    // Sets the state of every data row, not only of the wanted ones, so an earlier selection does
    // not linger and an empty list clears it.
    void SelectRows(GridModel& g, const QList<int>& rows) {
        g.SetSelectionMode(gselListBox);
        for (int r = 1; r < g.Rows(); ++r) g.SetIsSelected(r, rows.contains(r));
    }
};

TEST_P(DelTest, DeletesRecordsWithDependantsDecisionsAndLogLines) {
    // The two rows are not neighbours: taking one out of the grid shifts the rows below it, and
    // the other must still be the one removed.
    SelectRows(grid, {1, 3});
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ObjectDel(5101, 5101, &grid, QStringLiteral("EquipMent"), true, nullptr, QString());
    EXPECT_EQ(GridIds(grid), QStringLiteral("2"));
    EXPECT_EQ(Ids(QStringLiteral("EquipMent")), QStringLiteral("2"));
    EXPECT_EQ(Ids(QStringLiteral("Equip_WX"), QStringLiteral("ObjID")), QStringLiteral("2"));
    EXPECT_EQ(Ids(QStringLiteral("Equip_FS"), QStringLiteral("PID")), QStringLiteral("2"));
    // Decisions of the kind go; those of another kind with the same IDs stay.
    EXPECT_EQ(Ids(QStringLiteral("OA_AuthStep"), QStringLiteral("ObjID"), QStringLiteral("DBID=5101")), QStringLiteral("2"));
    EXPECT_EQ(Ids(QStringLiteral("OA_AuthStep"), QStringLiteral("ObjID"), QStringLiteral("DBID=6003")), QStringLiteral("1,2,3"));
    // One line is logged per record, made of the word 删除, the code and the name: asset 1 gives
    // 删除A001Pump.
    EXPECT_EQ(Ids(QStringLiteral("Sys_Log"), QStringLiteral("Action"), QStringLiteral("Operation='删除'")),
              QStringLiteral("删除A001Pump,删除A003Drill"));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1); // the confirmation only
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.startsWith(QStringLiteral("是否删除下列行？")));
}

// A card with a booked month blocks the whole selection, even card 3, which can go when it is
// selected alone.
TEST_P(DelTest, ACardWithBookedMonthsIsRefusedAndACardWithoutGoesWithEverythingItsOwn) {
    // Card 1 has a booked month and its cost row; card 3 a picture, a change, a plan and running days.
    Exec(QStringLiteral("Insert Into Equip_ZJDetail (ID, ObjID, ZJYear, ZJMonth, CurMonthZJVal) Values (1, 1, 2026, 3, 100)"));
    Exec(QStringLiteral("Insert Into Equip_FY (ID, ObjID, ZJID, ZJF) Values (1, 1, 1, 100)"));
    Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID, FileName) Values (1, 3, 'a.png')"));
    Exec(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID) Values (1, 3)"));
    Exec(QStringLiteral("Insert Into Equip_WXJH (ID, ObjID) Values (1, 3)"));
    Exec(QStringLiteral("Insert Into Equip_Days (ID, ObjID) Values (1, 3)"));
    SelectRows(grid, {1, 3});
    // Yes is ready although the question must not come, so the records survive because of the
    // refusal and not for lack of an answer.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ObjectDel(5101, 5101, &grid, QStringLiteral("EquipMent"), true, nullptr, QString());
    // Refused before the question, nothing deleted.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.contains(QStringLiteral("A001"))) << MsgBoxSeam::Log()[0].text.toStdString();
    EXPECT_TRUE(MsgBoxSeam::Log()[0].text.contains(QStringLiteral("资产清理")));
    EXPECT_EQ(Ids(QStringLiteral("EquipMent")), QStringLiteral("1,2,3"));
    EXPECT_EQ(Ids(QStringLiteral("Equip_Pic"), QStringLiteral("ObjID")), QStringLiteral("3"));

    SelectRows(grid, {3});
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ObjectDel(5101, 5101, &grid, QStringLiteral("EquipMent"), true, nullptr, QString());
    EXPECT_EQ(Ids(QStringLiteral("EquipMent")), QStringLiteral("1,2"));
    // Card 3 owned the only row in each of these tables, so an empty result means its row went.
    for (const char* t : {"Equip_Pic", "Equip_ZCBG", "Equip_WXJH", "Equip_Days"})
        EXPECT_EQ(Ids(QString::fromLatin1(t), QStringLiteral("ObjID")), QString()) << t;
    EXPECT_EQ(Ids(QStringLiteral("Equip_ZJDetail"), QStringLiteral("ObjID")), QStringLiteral("1"));
}

TEST_P(DelTest, ANewCardNeverTakesAnIDThatBookedRowsStillName) {
    // Rows a card deleted by an earlier version left behind: its booked month and a document line.
    Exec(QStringLiteral("Insert Into Equip_ZJDetail (ID, ObjID, ZJYear, ZJMonth, CurMonthZJVal) Values (1, 4, 2026, 3, 100)"));
    // GetMaxID returns the next ID to use, not the highest in use. The cards end at 3, but a
    // booked month names 4, so the answer is 5; the document line naming 7 then raises it to 8.
    EXPECT_EQ(GetMaxID(&db, QStringLiteral("EquipMent")), 5);
    Exec(QStringLiteral("Insert Into Equip_DBD (ID, ObjID) Values (1, 7)"));
    EXPECT_EQ(GetMaxID(&db, QStringLiteral("EquipMent")), 8);
    // Asking does not reserve a number: the insert still gets the 8 that was just returned.
    EXPECT_EQ(InsertWithNewID(db, QStringLiteral("EquipMent"), {QStringLiteral("Code")}, {QStringLiteral("A008")}), 8);
    // Other tables keep their own count.
    EXPECT_EQ(GetMaxID(&db, QStringLiteral("Equip_WX")), 4);
}

TEST_P(DelTest, NothingHappensWithoutSelectionRightOrYes) {
    SelectRows(grid, {});
    // With nothing selected and the current row on the heading there is nothing to delete, and the
    // call ends without a message.
    grid.SetRow(0);
    ObjectDel(5101, 5101, &grid, QStringLiteral("EquipMent"), true, nullptr, QString());
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty()) << MsgBoxSeam::Log().value(0).text.toStdString();

    SelectRows(grid, {1});
    MsgBoxSeam::Script({QStringLiteral("No")});
    ObjectDel(5101, 5101, &grid, QStringLiteral("EquipMent"), true, nullptr, QString());
    // Without the delete right; message ID 0 stands for the asset records' entry, which this user lacks.
    Rights(5101, QStringLiteral("AAAXA"));
    ObjectDel(5101, 5101, &grid, QStringLiteral("EquipMent"), true, nullptr, QString());
    ObjectDel(5101, 0, &grid, QStringLiteral("EquipMent"), true, nullptr, QString());
    // One message comes from each of the last three calls: the question answered No, the refusal
    // for 5101 and the refusal for message ID 0.
    EXPECT_EQ(MsgBoxSeam::Log().size(), 3);
    EXPECT_EQ(Ids(QStringLiteral("EquipMent")), QStringLiteral("1,2,3"));
    EXPECT_EQ(grid.Rows(), 4);
    // The right for message ID 0 is looked up under 1133. Once that is granted the call deletes,
    // although 5101 still lacks the delete right.
    Rights(1133, QStringLiteral("AAAAA"));
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ObjectDel(5101, 0, &grid, QStringLiteral("EquipMent"), true, nullptr, QString());
    EXPECT_EQ(Ids(QStringLiteral("EquipMent")), QStringLiteral("2,3"));
}

TEST_P(DelTest, AFailureMidWayDeletesNothing) {
    // The second record's repair row is referenced from elsewhere, so deleting it fails.
    if (!Pg()) Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    Exec(QStringLiteral("CREATE TABLE Holder (ID INTEGER PRIMARY KEY, WXID INTEGER REFERENCES Equip_WX (ID))"));
    Exec(QStringLiteral("Insert Into Holder (ID, WXID) Values (1, 1)"));
    SelectRows(grid, {1, 2, 3});
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ObjectDel(5101, 5101, &grid, QStringLiteral("EquipMent"), true, nullptr, QString());
    EXPECT_EQ(Ids(QStringLiteral("EquipMent")), QStringLiteral("1,2,3"));
    EXPECT_EQ(Ids(QStringLiteral("Equip_WX")), QStringLiteral("1,2,3"));
    EXPECT_EQ(Ids(QStringLiteral("OA_AuthStep"), QStringLiteral("ObjID"), QStringLiteral("DBID=5101")), QStringLiteral("1,2,3"));
    // The log lines belong to the same unit of work as the deletions, so none may remain after a
    // failure.
    EXPECT_EQ(Ids(QStringLiteral("Sys_Log")), QString());
    EXPECT_EQ(GridIds(grid), QStringLiteral("1,2,3"));
    // The first message is the question, the second reports the failure.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 2);
    EXPECT_TRUE(MsgBoxSeam::Log()[1].text.startsWith(QStringLiteral("删除失败，数据没有任何改动！")));
    EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral("ObjectDel")));
}

TEST_P(DelTest, EditRule) {
    // Prepares the four states of the audit: record 1 submitted and passed, 2 submitted and
    // rejected, 4 waiting in a flow, 5 concluded.
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='提交', AuthResult='通过' Where ID=1"));
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='提交', AuthResult='未通过' Where ID=2"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BillMan, AuthStatus, AuthResult) Values "
                        "(4, 'A4', 'Lathe', 'Wang', '等待办理', '提交')"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BillMan, AuthStatus, AuthResult) Values "
                        "(5, 'A5', 'Mill', 'Wang', '办理审结', '通过')"));
    // Wang made records 2, 4 and 5 and Li made record 1, while record 3 names nobody.
    UserName = QStringLiteral("Wang");
    struct {
        QString table;
        long id;
        QString perm; // rights on 5101
        long onlyMe;
        bool allowed;
        // Only the first line of the message is compared: section() cuts at the first carriage
        // return and returns the whole text if there is none. An empty string means that no
        // message may appear.
        QString warning;
    } cases[] = {
        {QStringLiteral("EquipMent"), 1, QStringLiteral("AAAAX"), 0, false, QStringLiteral("Pump已提交审核，不能修改或删除！")},
        {QStringLiteral("EquipMent"), 1, QStringLiteral("AAAAA"), 1, true, QString()}, // the audit right
        {QStringLiteral("EquipMent"), 2, QStringLiteral("AAAAX"), 1, true, QString()}, // rejected, own record
        {QStringLiteral("EquipMent"), 3, QStringLiteral("AAAAX"), 1, true, QString()}, // no maker
        {QStringLiteral("EquipMent"), 99, QStringLiteral("AAAAX"), 1, true, QString()}, // not found
        {QStringLiteral("sys_users"), 1, QStringLiteral("AAAAA"), 0, false,
         QStringLiteral("用户Admin为系统管理员不能删除，请勿修改或删除！")},
        // Waiting in a flow the document is the flow's until it is sent back: the audit right does not open it.
        {QStringLiteral("EquipMent"), 4, QStringLiteral("AAAAA"), 0, false, QStringLiteral("Lathe已提交审核，不能修改或删除！")},
        {QStringLiteral("EquipMent"), 5, QStringLiteral("AAAAA"), 0, true, QString()}, // concluded: the audit right
    };
    for (const auto& c : cases) {
        Rights(5101, c.perm);
        OnlyOperMe = c.onlyMe;
        MsgBoxSeam::ClearLog();
        // Record 1 shows the audit right at work: refused with AAAAX as already passed, allowed
        // with AAAAA even though Li made it and onlyMe is 1. Lathe is refused despite that right
        // and despite being Wang's own, because it is still waiting.
        EXPECT_EQ(IsCanEditObject(5101, c.id, c.table), c.allowed) << c.id;
        EXPECT_EQ(MsgBoxSeam::Log().isEmpty() ? QString() : MsgBoxSeam::Log()[0].text.section(u'\r', 0, 0), c.warning);
    }
    // Someone else's record without the audit right.
    Rights(5101, QStringLiteral("AAAAX"));
    OnlyOperMe = 1;
    // Emptying the audit state leaves the maker as the only possible reason for a refusal.
    Exec(QStringLiteral("Update EquipMent Set AuthStatus='', AuthResult='' Where ID=1"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(IsCanEditObject(5101, 1, QStringLiteral("EquipMent")));
    EXPECT_EQ(MsgBoxSeam::Log().value(0).text,
              QStringLiteral("该单据由[Li]制作，只有具有审核权限能够修改其他人的信息，无审核权限只能修改自己的信息！"));
    // A refused record among the selected ones stops the deletion before the question.
    SelectRows(grid, {2, 1});
    MsgBoxSeam::ClearLog();
    ObjectDel(5101, 5101, &grid, QStringLiteral("EquipMent"), true, nullptr, QString());
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(Ids(QStringLiteral("EquipMent")), QStringLiteral("1,2,3,4,5"));
    // No entry for the message ID: no audit right.
    PermDict.clear();
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(IsCanEditObject(0, 1, QStringLiteral("EquipMent")));
}

TEST_P(DelTest, TabsSubTablesAndVoucherLines) {
    // A line table that tells its voucher types apart, in place of the shipped one.
    // Views stand on the voucher tables; the server will not drop a table under them.
    ASSERT_TRUE(DropViewsOver(db, QStringLiteral("JXC_IOCKCJB"))) << db.ErrText().toStdString();
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop Table JXC_IOCKCJB"))) << db.ErrText().toStdString();
    // One bill code is B'1, its quote doubled in the SQL here. A statement built from that code
    // must escape it as well, or the deletion fails.
    Apply(QStringLiteral("CREATE TABLE Tab_Bills (ID LONG PRIMARY KEY, ObjID LONG, Code TEXT(20));"
                         "CREATE TABLE JXC_IOCKCJB (ID LONG PRIMARY KEY, BillCode TEXT(20), OrderType LONG);"
                         "CREATE TABLE Sub_Lines (ID LONG PRIMARY KEY, PID LONG, BillCode TEXT(20));"),
          QStringLiteral("INSERT INTO Tab_Bills VALUES (1, 1, 'B''1');"
                         "INSERT INTO Tab_Bills VALUES (2, 2, 'B2');"
                         "INSERT INTO JXC_IOCKCJB VALUES (1, 'B''1', 21);"
                         "INSERT INTO JXC_IOCKCJB VALUES (2, 'B''1', 22);"
                         "INSERT INTO JXC_IOCKCJB VALUES (3, 'B2', 21);"
                         "INSERT INTO Sub_Lines VALUES (1, 1, '');"
                         "INSERT INTO Sub_Lines VALUES (2, 5, 'A001');"
                         "INSERT INTO Sub_Lines VALUES (3, 2, 'A002');"));
    clsProp bills;
    bills.TableName = QStringLiteral("Tab_Bills");
    bills.OrderType = 21;
    clsProp same;
    // The spelling differs from the EquipMent passed to ObjectDel, so the comparison must ignore
    // case.
    same.TableName = QStringLiteral("equipment"); // a tab on the list's own table keeps its rows
    const QList<clsProp> tabs{bills, same};
    SelectRows(grid, {1});
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ObjectDel(5101, 5101, &grid, QStringLiteral("EquipMent"), true, &tabs, QStringLiteral("Sub_Lines"));
    EXPECT_EQ(Ids(QStringLiteral("EquipMent")), QStringLiteral("2,3"));
    EXPECT_EQ(Ids(QStringLiteral("Tab_Bills")), QStringLiteral("2"));
    EXPECT_EQ(Ids(QStringLiteral("JXC_IOCKCJB")), QStringLiteral("2,3")); // only that voucher type's lines
    EXPECT_EQ(Ids(QStringLiteral("Sub_Lines")), QStringLiteral("3"));      // by PID and by BillCode
    // Without the children flag only the record and its relations go.
    SelectRows(grid, {1});
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ObjectDel(5101, 5101, &grid, QStringLiteral("EquipMent"), false, &tabs, QStringLiteral("Sub_Lines"));
    EXPECT_EQ(Ids(QStringLiteral("EquipMent")), QStringLiteral("3"));
    EXPECT_EQ(Ids(QStringLiteral("Tab_Bills")), QStringLiteral("2"));
    EXPECT_EQ(Ids(QStringLiteral("Equip_WX")), QStringLiteral("3"));
}

TEST_P(DelTest, RelationRulesAndTheirNames) {
    // Rules of a table name the dependants; a rule naming no table or column of the account set is passed
    // over; a table without rules still loses the record's decisions.
    sys->ExecSQL(QStringLiteral("Insert Into SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) Values "
                                "(90, 'Equip_WXJH', 'ObjID', 'GroupID', 'Equip_WX|NoTable|Equip_JYJH')"));
    sys->ExecSQL(QStringLiteral("Insert Into SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) Values "
                                "(91, 'Equip_WXJH', 'ObjID;Drop', '', 'Equip_FS')"));
    // All three repair rows get kind 6001, so only the object ID separates row 1, which goes, from
    // rows 2 and 3.
    Exec(QStringLiteral("Update Equip_WX Set GroupID=6001"));
    Exec(QStringLiteral("Insert Into Equip_JYJH (ID, ObjID, GroupID) Values (1, 1, 6001)"));
    // Same object but kind 7, so the second key must keep this row.
    Exec(QStringLiteral("Insert Into Equip_JYJH (ID, ObjID, GroupID) Values (2, 1, 7)"));
    Exec(QStringLiteral("Insert Into OA_AuthStep (DBID, ObjID, StepName) Values (6001, 1, 'x')"));
    ASSERT_TRUE(DelObjectRelations(6001, QStringLiteral("Equip_WXJH"), 1));
    EXPECT_EQ(Ids(QStringLiteral("Equip_WX")), QStringLiteral("2,3"));
    EXPECT_EQ(Ids(QStringLiteral("Equip_JYJH")), QStringLiteral("2"));
    // The rule with the key ObjID;Drop names no real column and is skipped, so its table stays
    // whole.
    EXPECT_EQ(Ids(QStringLiteral("Equip_FS")), QStringLiteral("1,2,3"));
    EXPECT_EQ(Ids(QStringLiteral("OA_AuthStep"), QStringLiteral("DBID"), QStringLiteral("ObjID=1")), QStringLiteral("5101,6003"));
    ASSERT_TRUE(DelObjectRelations(6003, QStringLiteral("Equip_BY"), 1));
    EXPECT_EQ(Ids(QStringLiteral("OA_AuthStep"), QStringLiteral("DBID"), QStringLiteral("ObjID=1")), QStringLiteral("5101"));
}

TEST_P(DelTest, EmptyRowsGoAndTheRestIsRenumbered) {
    // Rows 3 and 5 are the empty ones: an empty string and NULL both count. Every OrderNo starts
    // at 9, so the renumbering shows.
    Apply(QStringLiteral("CREATE TABLE L (ID LONG PRIMARY KEY, Name TEXT(20), OrderNo LONG DEFAULT 0);"),
          QStringLiteral("INSERT INTO L VALUES (1, 'a', 9); INSERT INTO L VALUES (2, 'b', 9); INSERT INTO L VALUES (3, '', 9);"
                         "INSERT INTO L VALUES (4, 'd', 9); INSERT INTO L VALUES (5, NULL, 9); INSERT INTO L VALUES (6, 'f', 9);"));
    GridModel l;
    LoadList(l, QStringLiteral("Select ID, Name, OrderNo From L Order By ID"));
    GridModel noKey;
    LoadList(noKey, QStringLiteral("Select ID, OrderNo From L Order By ID"));
    // The grid lacks the Name column, so emptiness cannot be judged; the call must then neither
    // delete nor renumber.
    ObjectDelNull(&noKey, QStringLiteral("L"), QStringLiteral("Name"));
    EXPECT_EQ(Ids(QStringLiteral("L")), QStringLiteral("1,2,3,4,5,6"));
    EXPECT_EQ(Ids(QStringLiteral("L"), QStringLiteral("OrderNo")), QStringLiteral("9,9,9,9,9,9"));

    ObjectDelNull(&l, QStringLiteral("L"), QStringLiteral("Name"));
    EXPECT_EQ(Ids(QStringLiteral("L")), QStringLiteral("1,2,4,6"));
    // The four rows left are numbered from 1 without gaps.
    EXPECT_EQ(Ids(QStringLiteral("L"), QStringLiteral("OrderNo")), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(GridIds(l), QStringLiteral("1,2,4,6"));
    // Column 0 counts the grid rows and must be renewed as well: the record with ID 6 now stands
    // in row 4.
    EXPECT_EQ(l.TextMatrix(4, 0), QStringLiteral("4"));

    // Again, with no empty row left: said, and nothing changes.
    MsgBoxSeam::ClearLog();
    ObjectDelNull(&l, QStringLiteral("L"), QStringLiteral("Name"));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("没有名称为空的记录，没有删除任何记录！"));
    EXPECT_EQ(Ids(QStringLiteral("L")), QStringLiteral("1,2,4,6"));
}

DB_ENGINES(DelTest);

} // namespace
