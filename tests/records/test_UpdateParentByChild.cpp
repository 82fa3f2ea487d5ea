/*
 * Checks what UpdateParentByChild does to dependent rows after a child record is saved or deleted,
 * along with the name dispatch and number conversions that go with it. The database tests insert
 * rows with plain SQL, call the updater with a table name, a parent ID and a record ID, and read
 * the changed columns back. A record ID of 0 stands for a deletion or for no particular record.
 * They share three seeded assets, and several expected dates and counts depend on those seeds. A
 * step that fails inside the updater is not returned to the caller, so the tests look for it in
 * the log.
 */
#include <QWidget>

#include "RecordsFixture.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "records/ParentUpdater.h"

namespace {

// Case is ignored but the rest of the name must match exactly: the trailing space in "EQUIP_WX "
// gives 0, the same result as an unknown or empty name. Different tables may share one number, as
// ht_fkb and HT_SKB do with 11.
TEST(UpdaterRules, DispatchByNameInAnyCase) {
    struct {
        const char* name;
        int order;
    } cases[] = {{"jxc_iock", 1},       {"Mem_Pay", 1},   {"HOTEL_SFB", 1},  {"HT_XMB", 2},      {"ht_fkb", 11},
                 {"HT_SKB", 11},        {"Equip_DBAuth", 23}, {"HT_SBZL", 25}, {"equip_wx", 26},   {"Equip_Days", 32},
                 {"EQUIP_FYM", 33},     {"Equip_ZJDetail", 34}, {"VEN_GRADE", 41}, {"Equip_LSM", 42}, {"equip_zcjj", 43},
                 {"HT_FJ_GZZB", 16},    {"Equip_MX", 0},  {"", 0},           {"EQUIP_WX ", 0}};
    for (const auto& c : cases) EXPECT_EQ(UpdateParentBranch(QString::fromLatin1(c.name)), c.order) << c.name;
}

// Numbers become text with at most 15 significant digits, never with an exponent, and negative
// zero loses its sign. In 123456789012345678 the digits after the fifteenth are rounded away and
// filled with zeros, giving 123456789012346000.
TEST(UpdaterRules, NumbersToAndFromText) {
    struct {
        double value;
        const char* text;
    } out[] = {{100.0 / 3, "33.3333333333333"}, {1234567.8 / 10000, "123.45678"}, {0.1 + 0.2, "0.3"}, {1e20, "100000000000000000000"},
               {-2.5e-7, "-0.00000025"}, {0, "0"}, {-0.0, "0"}, {42, "42"}, {123456789012345678.0, "123456789012346000"}};
    for (const auto& c : out) EXPECT_EQ(UpdNumText(c.value), QString::fromLatin1(c.text)) << c.text;
    // Reading takes the longest numeric start of the text and gives 0 when there is none. Blanks
    // are skipped even between digits, so " 1 2" is 12, while a comma ends the number. IDs are
    // then rounded with halves going to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4.
    struct {
        const char* text;
        double num;
        long id;
    } in[] = {{"12abc", 12, 12}, {"  -3.5e1x", -35, -35}, {"abc", 0, 0}, {"", 0, 0}, {"2.5", 2.5, 2}, {"3.5", 3.5, 4},
              {"1,2,3", 1, 1}, {" 1 2", 12, 12}, {"-0.5", -0.5, 0}};
    for (const auto& c : in) {
        EXPECT_EQ(UpdNum(QString::fromLatin1(c.text)), c.num) << c.text;
        EXPECT_EQ(UpdId(QString::fromLatin1(c.text)), c.id) << c.text;
    }
    EXPECT_EQ(UpdNum(QVariant()), 0);
    EXPECT_EQ(UpdRowText(QVariant()), QString());
    // Midnight is written out in full. QVariant's own date text has another format, so the
    // expected string fixes the one used for rows.
    EXPECT_EQ(UpdRowText(QDateTime(QDate(2024, 2, 29), QTime(0, 0))), QStringLiteral("2024-02-29 00:00:00"));
}

class UpdaterTest : public RecordsTest {
protected:
    // Declared before items because items is given the bare pointer: members are destroyed in
    // reverse order, so the form outlives the items that refer to it.
    std::unique_ptr<QWidget> form{new QWidget};
    ControlItems items;

    void SetUp() override {
        RecordsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only. Without this
        // check the inserts below would run with no usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        items.SetForm(form.get());
        Exec(QStringLiteral("Insert Into EquipMent (ID, Name, BeginDate, WXPeriod, BYPeriod, BillMan, BGMan) "
                            "Values (1, 'A', '2023-03-15 00:00:00', 1, 6, 'A1', 'K1')"));
        // Asset 2 has an empty biller and asset 3 a NULL one, so the hand-over test covers both
        // kinds of unassigned record. Assets 1 and 2 share keeper K1, which is why that test
        // counts two renamed keepers.
        Exec(QStringLiteral("Insert Into EquipMent (ID, Name, BeginDate, BillMan, BGMan) Values (2, 'B', '2023-01-31 00:00:00', '', 'K1')"));
        Exec(QStringLiteral("Insert Into EquipMent (ID, Name, BillMan) Values (3, 'C', NULL)"));
    }
    // Adds a control whose name and field are the same, then fills it, so the updater can find the
    // value by field name as it would on an open form.
    void Form(const QString& field, const QString& text) {
        items.AddCtrl(0, field, field, 0, 0, 1500, 300);
        items.GetItem(field)->SetText(text);
    }
    QString Text(const QString& sql) { return CStr(Scalar(sql)); }
};

TEST_P(UpdaterTest, RepairsSetLastAndNextRepairWithMonthEnds) {
    // No repair yet: next repair is the start plus the period.
    UpdateParentByChild(nullptr, QStringLiteral("equip_wx"), 1, 0);
    EXPECT_EQ(Day(QStringLiteral("Select WXDateN From EquipMent Where ID=1")), QStringLiteral("2023-04-15"));
    // The later repair gets the lower ID, so picking the newest by ID instead of by WXDate would
    // give 2023-06-01.
    Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate) Values (1, 1, '2024-01-31 00:00:00')"));
    Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate) Values (2, 1, '2023-06-01 00:00:00')"));
    UpdateParentByChild(nullptr, QStringLiteral("Equip_WX"), 1, 2);
    EXPECT_EQ(Day(QStringLiteral("Select EditDate From EquipMent Where ID=1")), QStringLiteral("2024-01-31"));
    // One month after 31 January is cut to the last day of February, the 29th in 2024.
    EXPECT_EQ(Day(QStringLiteral("Select WXDateN From EquipMent Where ID=1")), QStringLiteral("2024-02-29"));
    // The latest repair deleted: the last date stays and the next is computed from it again.
    Exec(QStringLiteral("Delete From Equip_WX"));
    Exec(QStringLiteral("Update EquipMent Set WXPeriod=2 Where ID=1"));
    UpdateParentByChild(nullptr, QStringLiteral("EQUIP_WX"), 1, 0);
    EXPECT_EQ(Day(QStringLiteral("Select EditDate From EquipMent Where ID=1")), QStringLiteral("2024-01-31"));
    // Two months are added to the last repair, 2024-01-31. Adding them to the previously stored
    // next date, 2024-02-29, would give 2024-04-29 instead.
    EXPECT_EQ(Day(QStringLiteral("Select WXDateN From EquipMent Where ID=1")), QStringLiteral("2024-03-31"));
}

TEST_P(UpdaterTest, UpkeepFromTheFormAndTheLatestRecord) {
    Exec(QStringLiteral("Insert Into Equip_BY (ID, ObjID, BYDate) Values (1, 1, '2018-03-15 00:00:00')"));
    Exec(QStringLiteral("Insert Into Equip_BY (ID, ObjID, BYDate, BYDateN) Values (2, 1, '2017-01-01 00:00:00', '2019-01-31 00:00:00')"));
    Form(QStringLiteral("BYDate"), QStringLiteral("2018-03-15"));
    UpdateParentByChild(&items, QStringLiteral("Equip_BY"), 1, 1);
    // Upkeep date on the form plus BYPeriod: 2018-03-15 and 6 months give 2018-09-15, stored in
    // the child record itself.
    EXPECT_EQ(Day(QStringLiteral("Select BYDateN From Equip_BY Where ID=1")), QStringLiteral("2018-09-15"));
    // The asset takes the greatest BYDateN among its upkeep records, not the one with the latest
    // BYDate. Record 2 dates from 2017, yet its next date of 2019-01-31 is later than 2018-09-15.
    EXPECT_EQ(Day(QStringLiteral("Select BYDateN From EquipMent Where ID=1")), QStringLiteral("2019-01-31"));
    // A later upkeep takes over; no period keeps the date itself; a deletion (no form) only recomputes.
    items.GetItem(QStringLiteral("BYDate"))->SetText(QStringLiteral("2019-08-31"));
    Exec(QStringLiteral("Update EquipMent Set BYPeriod=0 Where ID=1"));
    // The row still holds BYDate 2018-03-15, so the 2019-08-31 expected below can only come from
    // the form.
    UpdateParentByChild(&items, QStringLiteral("EQUIP_BY"), 1, 1);
    EXPECT_EQ(Day(QStringLiteral("Select BYDateN From EquipMent Where ID=1")), QStringLiteral("2019-08-31"));
    Exec(QStringLiteral("Delete From Equip_BY Where ID=1"));
    UpdateParentByChild(nullptr, QStringLiteral("EQUIP_BY"), 1, 0);
    EXPECT_EQ(Day(QStringLiteral("Select BYDateN From EquipMent Where ID=1")), QStringLiteral("2019-01-31"));
    // Not a date on the form: the record keeps its date.
    items.GetItem(QStringLiteral("BYDate"))->SetText(QStringLiteral("soon"));
    UpdateParentByChild(&items, QStringLiteral("EQUIP_BY"), 1, 2);
    EXPECT_EQ(Day(QStringLiteral("Select BYDateN From Equip_BY Where ID=2")), QStringLiteral("2019-01-31"));
}

TEST_P(UpdaterTest, MovementsTransfersAndApprovals) {
    // Just 出库 in the later movement puts the asset into state 出库; another kind, or an empty one,
    // means 库存. The earlier 入库 row stays the same throughout.
    struct {
        const char* kind;
        const char* state;
    } io[] = {{"出库", "出库"}, {"借出", "库存"}, {"", "库存"}};
    for (const auto& c : io) {
        Exec(QStringLiteral("Delete From Equip_IO"));
        Exec(QStringLiteral("Insert Into Equip_IO (ID, ObjID, JCDate, ZCIOType) Values (1, 1, '2024-02-01 00:00:00', '入库')"));
        Exec(QStringLiteral("Insert Into Equip_IO (ID, ObjID, JCDate, ZCIOType) Values (2, 1, '2024-03-01 00:00:00', ") +
             SqlQuote(QString::fromUtf8(c.kind)) + u')');
        // The kinds are Chinese text, hence fromUtf8 above and below; fromLatin1 would turn each
        // byte into a character of its own.
        UpdateParentByChild(nullptr, QStringLiteral("Equip_IO"), 1, 1);
        EXPECT_EQ(Text(QStringLiteral("Select UseState From EquipMent Where ID=1")), QString::fromUtf8(c.state)) << c.kind;
    }
    // Names with a quote are data; an empty new keeper empties the asset's.
    Exec(QStringLiteral("Insert Into Equip_DBGL (ID, ObjID, DBDate, NewDepartment, NewBGMan, NewAddress, NewTeam, NewProjName) "
                        "Values (1, 1, '2024-01-01 00:00:00', 'Old', 'X', 'Y', 'Z', 'P')"));
    Exec(QStringLiteral("Insert Into Equip_DBGL (ID, ObjID, DBDate, NewDepartment, NewBGMan, NewAddress, NewTeam, NewProjName) "
                        "Values (2, 1, '2024-02-01 00:00:00', 'O''Neil Dept', '', 'Hall 2', 'T1', 'Proj')"));
    UpdateParentByChild(nullptr, QStringLiteral("EQUIP_DBGL"), 1, 0);
    auto rs = db.OpenRs(QStringLiteral("Select UseDepartMent, BGMan, Address, UseTeam, ProjName From EquipMent Where ID=1"));
    // A fatal assertion, since the field reads below need an open record set with a row in it.
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ(CStr(rs->Fields(0)), QStringLiteral("O'Neil Dept"));
    EXPECT_EQ(CStr(rs->Fields(1)), QString());
    EXPECT_EQ(CStr(rs->Fields(4)), QStringLiteral("Proj"));
    // The newest approval row decides the transfer document; the saving user and time are stamped.
    Exec(QStringLiteral("Insert Into Equip_DBM (ID, Name) Values (5, 'D')"));
    Exec(QStringLiteral("Insert Into EQUIP_DBAUTH (ID, ObjID, FlowCurNo, FlowState, FlowCurStep, AuthResult, AuthManList, AuthMan) "
                        "Values (1, 5, 1, '审批中', '部门', '同意', 'a,', 'a')"));
    Exec(QStringLiteral("Insert Into EQUIP_DBAUTH (ID, ObjID, FlowCurNo, FlowState, FlowCurStep, AuthResult, AuthManList, AuthMan) "
                        "Values (2, 5, 3, '审结', '财务', '通过', 'a,b''c,', 'b')"));
    UpdateParentByChild(nullptr, QStringLiteral("equip_dbauth"), 5, 0);
    rs = db.OpenRs(QStringLiteral("Select AuthResult, FlowState, FlowCurStep, FlowCurNo, AuthMan, AuthManList, AuthDate From Equip_DBM Where ID=5"));
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ(CStr(rs->Fields(0)), QStringLiteral("通过"));
    EXPECT_EQ(CStr(rs->Fields(1)), QStringLiteral("审结"));
    EXPECT_EQ(CStr(rs->Fields(2)), QStringLiteral("财务"));
    EXPECT_EQ(Val(CStr(rs->Fields(3))), 3);
    // The approval row itself names 'b'; the document gets the user who is saving instead.
    EXPECT_EQ(CStr(rs->Fields(4)), QStringLiteral("Admin"));
    EXPECT_EQ(CStr(rs->Fields(5)), QStringLiteral("a,b'c,"));
    EXPECT_EQ(CDate(rs->Fields(6)), QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
    // Names without a branch change nothing and do not fail.
    UpdateParentByChild(nullptr, QStringLiteral("HT_SBZL"), 1, 1);
    UpdateParentByChild(nullptr, QStringLiteral("NoSuchTable"), 1, 1);
    // Failures are logged rather than returned, so an empty log is the evidence that none of the
    // calls above failed.
    EXPECT_TRUE(LogLines().isEmpty());
}

// Each quotient is computed only when its divisor is not zero. Row 1 gives PerCQ 15/20 = 0.75 and
// YHYX 300/200 = 1.5. Row 2 has ZDDays and LJYZHours at 0, so PerCQ, PerWH and YHYX keep their
// stored 0.7, 0.9 and 1.25.
TEST_P(UpdaterTest, RowFormulasKeepColumnsAZeroDivisorCannotCompute) {
    Exec(QStringLiteral("Insert Into Equip_Days (ID, ObjID, ZDDays, CQDays, WXDays, LJYZHours, Amount, YHED, Price, PriceED, PerCQ, PerWH) "
                        "Values (1, 1, 20, 15, 5, 200, 300, 160, 2, 10, 0, 0)"));
    Exec(QStringLiteral("Insert Into Equip_Days (ID, ObjID, ZDDays, CQDays, WXDays, LJYZHours, Amount, YHED, Price, PriceED, PerCQ, PerWH, YHYX) "
                        "Values (2, 1, 0, 15, 5, 0, 300, 160, 2, 10, 0.7, 0.9, 1.25)"));
    UpdateParentByChild(nullptr, QStringLiteral("Equip_Days"), 1, 1);
    UpdateParentByChild(nullptr, QStringLiteral("EQUIP_DAYS"), 1, 2);
    const QString cols = QStringLiteral("Select PerCQ, PerWH, YHYX, YHJC, JCRY, JCJE, YZMoney From Equip_Days Where ID=");
    // Later columns build on earlier ones, including a kept value: YHJC is YHYX less YHED, so row
    // 2 gives 1.25 - 160 = -158.75. JCJE is JCRY times Price, 20 * 2 = 40 in row 1, and YZMoney is
    // 200 * 10 = 2000.
    for (auto [id, expected] : {std::pair{1, QList<double>{0.75, 0.75, 1.5, -158.5, 20, 40, 2000}},
                                std::pair{2, QList<double>{0.7, 0.9, 1.25, -158.75, -300, -600, 0}}}) {
        auto rs = db.OpenRs(cols + QString::number(id));
        ASSERT_TRUE(rs && !rs->Eof());
        QList<double> got;
        for (int i = 0; i < 7; ++i) got << Val(CStr(rs->Fields(i)));
        EXPECT_EQ(got, expected) << id;
    }
    Exec(QStringLiteral("Insert Into EQUIP_SG (ID, ObjID, TJFY, SGSHMoney) Values (1, 1, 100, 20.5)"));
    UpdateParentByChild(nullptr, QStringLiteral("equip_sg"), 1, 0); // after a deletion: nothing
    EXPECT_EQ(Num(QStringLiteral("Select SGSumFY From EQUIP_SG Where ID=1")), 0);
    UpdateParentByChild(nullptr, QStringLiteral("equip_sg"), 1, 1);
    // TJFY plus SGSHMoney, 100 + 20.5, now that a record ID is passed.
    EXPECT_EQ(Num(QStringLiteral("Select SGSumFY From EQUIP_SG Where ID=1")), 120.5);
}

// A ledger row names a table and a list of IDs, and the matching rows there get CWFlag 2. The
// table name must be a known one and the list must hold whole numbers, blanks allowed; otherwise
// no flag changes. Pasted into a condition, "1) Or (1=1" would match all three rows.
TEST_P(UpdaterTest, LedgerFlagsOnlyKnownTablesAndWholeNumberLists) {
    for (int id : {1, 2, 3}) Exec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID) Values (%1, 1)").arg(id));
    struct {
        const char* table;
        const char* list;
        QList<double> flags;
    } cases[] = {{"Equip_ZCIO", "2, 3", {0, 2, 2}},     {"Equip_ZCIO", "", {0, 0, 0}},
                 {"Equip_ZCIO", "1) Or (1=1", {0, 0, 0}}, {"Sys_Users", "1", {0, 0, 0}},
                 {"NoSuchTable", "1", {0, 0, 0}},        {"Equip_ZCIO;Drop", "1", {0, 0, 0}}};
    for (const auto& c : cases) {
        Exec(QStringLiteral("Update Equip_ZCIO Set CWFlag=0"));
        Exec(QStringLiteral("Delete From Equip_LSM"));
        Exec(QStringLiteral("Insert Into Equip_LSM (tblName, ObjIDList) Values (%1, %2)")
                 .arg(SqlQuote(QString::fromLatin1(c.table)), SqlQuote(QString::fromLatin1(c.list))));
        // The insert leaves the ID to the database. The table was emptied just before, so the
        // highest ID belongs to this case's row.
        const long id = long(Num(QStringLiteral("Select Max(ID) From Equip_LSM")));
        UpdateParentByChild(nullptr, QStringLiteral("Equip_LSM"), 0, id);
        QList<double> flags;
        for (int r : {1, 2, 3}) flags << Num(QStringLiteral("Select CWFlag From Equip_ZCIO Where ID=%1").arg(r));
        EXPECT_EQ(flags, c.flags) << c.table << " " << c.list;
    }
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_Users")) > 0, true);
}

TEST_P(UpdaterTest, HandOverRenamesBillersAndKeepers) {
    Exec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, BillMan) Values (1, 1, 'A1')"));
    Exec(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID, BillMan) Values (1, 1, 'A1')"));
    Exec(QStringLiteral("Insert Into Equip_ZCCZ (ID, ObjID, BillMan) Values (1, 1, 'Z')"));
    Exec(QStringLiteral("Insert Into Equip_ZCJJ (ID, OldBillMan, NewBillMan, OldBGMan, NewBGMan) Values (1, 'A1', 'B''1', 'K1', 'K2')"));
    // An empty old biller hands nothing over (it would rename every unassigned record).
    Exec(QStringLiteral("Insert Into Equip_ZCJJ (ID, OldBillMan, NewBillMan, OldBGMan, NewBGMan) Values (2, '', 'Q', NULL, 'Q')"));
    // Runs before the real hand-over, while assets 2 and 3 still have no biller, so a wrong match
    // on empty or NULL names would show up as 'Q'.
    UpdateParentByChild(nullptr, QStringLiteral("EQUIP_ZCJJ"), 0, 2);
    EXPECT_EQ(Text(QStringLiteral("Select BillMan From EquipMent Where ID=2")), QString());
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent Where BillMan='Q' Or BGMan='Q'")), 0);
    UpdateParentByChild(nullptr, QStringLiteral("Equip_ZCJJ"), 0, 1);
    EXPECT_EQ(Text(QStringLiteral("Select BillMan From EquipMent Where ID=1")), QStringLiteral("B'1"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent Where BGMan='K2'")), 2);
    EXPECT_EQ(Text(QStringLiteral("Select BillMan From Equip_ZCIO Where ID=1")), QStringLiteral("B'1"));
    EXPECT_EQ(Text(QStringLiteral("Select BillMan From Equip_ZCBG Where ID=1")), QStringLiteral("B'1"));
    // Its biller was 'Z', not the old biller 'A1', so the record is left alone.
    EXPECT_EQ(Text(QStringLiteral("Select BillMan From Equip_ZCCZ Where ID=1")), QStringLiteral("Z"));
}

TEST_P(UpdaterTest, FailingStepIsPassedOverAndTheRestCommits) {
    // Without its table the repair look-up fails; the next-repair statements still run.
    // The server drops the views over it too; it refuses to leave them dangling.
    Exec(QStringLiteral("Drop Table Equip_WX") + (db.DBType == 1 ? QStringLiteral(" Cascade") : QString()));
    UpdateParentByChild(nullptr, QStringLiteral("EQUIP_WX"), 1, 0);
    // No last repair date could be found, so the next one is counted from BeginDate: 2023-03-15
    // plus one month.
    EXPECT_EQ(Day(QStringLiteral("Select WXDateN From EquipMent Where ID=1")), QStringLiteral("2023-04-15"));
    const QStringList log = LogLines();
    // Exactly one line: the failed look-up is logged once and the later steps add nothing. The
    // size must be settled before log[0] is read.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("UpdateParentByChild")));
}

// TEST_P bodies run only for the parameters an instantiation supplies, so a new database test
// belongs to this suite, while the two plain TESTs need no engine.
DB_ENGINES(UpdaterTest);

} // namespace
