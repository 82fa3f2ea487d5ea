// The bill's column mapping on both engines, over the shipped hotel tables, and the child units.
#include <QFile>

#include "app/AppGlobals.h"
#include "hotel/clsHotel.h"
#include "platform/db/Recordset.h"
#include "platform/db_TestDb.h"
#include "util/vb.h"

namespace {

// Reads a shipped schema or rows file from the source tree. A file that cannot be opened counts as
// empty text, so nothing fails at this point. For the hotel schema, the tables it expects from
// elsewhere are put in front, since they must exist before its own statements run.
QString shipped(const char* name) {
    QFile f(QStringLiteral(LANXU_SOURCE_DIR "/data/acct/") + QString::fromLatin1(name));
    const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    // The hotel file widens the voucher store's settlements and indexes its vouchers.
    if (QLatin1String(name) == QLatin1String("27-hotel.schema"))
        return QStringLiteral("CREATE TABLE Hotel_SFB (ID LONG PRIMARY KEY, Code TEXT(50), CustomerCode TEXT(50));\n"
                              "CREATE TABLE JXC_IOCK (ID LONG PRIMARY KEY, ObjID LONG DEFAULT 0);\n") +
               text;
    return text;
}

// Exercises clsHotel::Serial in both directions against real tables: true copies the current row
// into the record, false copies the record into the row. SetUp creates the shipped tables and
// seeds rows whose values differ from those in Marked, so a test can tell a loaded field from one
// left alone.
class HotelSerial : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Row 1 holds distinct values, with a Null Remark. Row 2 has just its ID, which leaves the
        // other columns at Null or their defaults. Unit 10 is the parent used by the child unit
        // test.
        Apply(shipped("27-hotel.schema"), shipped("27-hotel.rows.sql") + QStringLiteral(R"(
INSERT INTO Hotel_BKKD (ID, Code, TotalPrice, YZDays, XZDays, State, SSMoney, YHMoney, BeginDate, Remark)
  VALUES (1, 'A101', 12.5, 3, 9, 2, 77, 88, '2024-03-01 14:00:00', NULL);
INSERT INTO Hotel_BKKD (ID) VALUES (2);
INSERT INTO Hotel (ID, Code, ParentID, PriceDay, AmountBed, Remark) VALUES (10, 'M', 0, 13.5, 2, '主');
)"));
    }
    // Loads the first row of the query over the record passed in, and returns that record. Fields
    // the load does not touch keep their earlier values. With no row, a failure is noted and the
    // record comes back unchanged.
    clsHotel Load(const QString& sql, clsHotel h = Marked()) {
        auto rs = db.OpenRs(sql);
        EXPECT_TRUE(rs && !rs->Eof()) << db.ErrText().toStdString();
        if (rs && !rs->Eof()) h.Serial(true, rs.get());
        return h;
    }
    // Gives fields recognisable values before a load. The four numbers must survive it, while
    // Remark must be overwritten even by a Null.
    static clsHotel Marked() {
        clsHotel h;
        h.mSSMoney = 1;
        h.mYHMoney = 2;
        h.ZLMoney = 3;
        h.XZDays = 4;
        h.Remark = QStringLiteral("kept");
        return h;
    }
    TempHome home;
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-03-05 08:09:10")};
};
DB_ENGINES(HotelSerial);

// Columns are matched by name, not by position: the alias YZDays receives TotalPrice, and Spare
// matches no field, so Code stays empty. SSMoney, YHMoney, ZLMoney and XZDays are present in the
// result but are not loaded, so the marks 1 to 4 remain.
TEST_P(HotelSerial, LoadByNameInAnyCase) {
    const clsHotel h = Load(QStringLiteral("SELECT TotalPrice AS tOtAlPrIcE, TotalPrice AS YZDays, SSMoney, YHMoney, "
                                           "88 AS ZLMoney, XZDays, Remark, BeginDate, Code AS Spare FROM Hotel_BKKD WHERE ID = 1"));
    EXPECT_DOUBLE_EQ(h.TotalPrice, 12.5);
    EXPECT_EQ(h.YZDays, 12); // 12.5 to even
    EXPECT_EQ(h.mSSMoney, 1);
    EXPECT_EQ(h.mYHMoney, 2);
    EXPECT_EQ(h.ZLMoney, 3);
    EXPECT_EQ(h.XZDays, 4);
    EXPECT_EQ(h.Remark, QString()); // a Null text loads empty
    EXPECT_EQ(h.BeginDate, QStringLiteral("2024-03-01 14:00:00"));
    EXPECT_EQ(h.Code, QString());

    // A load also replaces the defaults of a new record: YZDays starts at 1 and becomes 0 here.
    const clsHotel n = Load(QStringLiteral("SELECT * FROM Hotel_BKKD WHERE ID = 2"));
    EXPECT_EQ(n.ID, 2);
    EXPECT_EQ(n.YZDays, 0);
    EXPECT_DOUBLE_EQ(n.TotalPrice, 0);
    EXPECT_EQ(n.Code, QString());
    EXPECT_EQ(n.BeginDate, QString());

    // The same mapping serves the unit table. Together with 12.5 giving 12 above, 13.5 giving 14
    // shows that whole number fields round halves to even, not always down.
    const clsHotel u = Load(QStringLiteral("SELECT PriceDay, PriceDay AS AmountBed, ParentID FROM Hotel WHERE ID = 10"));
    EXPECT_DOUBLE_EQ(u.PriceDay, 13.5);
    EXPECT_EQ(u.AmountBed, 14);
}

// Saving fills empty dates in the record itself as well as in the row: BeginDate is the clock,
// RemainTimes one day later and YDLKDate YZDays = 3 days later. EndDate and BillDate are not
// defaulted. GateKeyCode, CusArea, SKMoney and BKZFMoney are set on the record but do not reach
// the row.
TEST_P(HotelSerial, SaveFillsDefaultsAndWritesOnlyMappedColumns) {
    clsHotel h;
    h.ID = 5;
    h.Code = QStringLiteral("B2");
    h.YZDays = 3;
    h.XZDays = 2;
    h.GateKeyCode = QStringLiteral("K9");
    h.SKMoney = 40;
    h.BKZFMoney = 50;
    h.ZLMoney = 6;
    h.TotalSumHK = 320;
    h.TotalPrice = 300.125;
    h.YJMoney = 100;
    h.CusArea = QStringLiteral("北区");
    // The condition 1=0 returns no rows, just the columns needed to add one. Serial has to run
    // between AddNew and Update, because it fills the pending row.
    auto rs = db.OpenRs(QStringLiteral("SELECT * FROM Hotel_BKKD WHERE 1=0"));
    ASSERT_TRUE(rs);
    rs->AddNew();
    h.Serial(false, rs.get());
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    EXPECT_EQ(h.BeginDate, QStringLiteral("2024-03-05 08:09:10"));
    EXPECT_EQ(h.RemainTimes, QStringLiteral("2024-03-06 08:09:10"));
    EXPECT_EQ(h.YDLKDate, QStringLiteral("2024-03-08 08:09:10"));
    EXPECT_EQ(h.EndDate, QString());
    auto back = db.OpenRs(QStringLiteral("SELECT * FROM Hotel_BKKD WHERE ID = 5"));
    ASSERT_TRUE(back && !back->Eof());
    EXPECT_EQ(CStr(back->Fields(QStringLiteral("Code"))), QStringLiteral("B2"));
    EXPECT_EQ(Hotel::DateTimeText(CDate(back->Fields(QStringLiteral("BeginDate")))), QStringLiteral("2024-03-05 08:09:10"));
    EXPECT_EQ(Hotel::DateTimeText(CDate(back->Fields(QStringLiteral("YDLKDate")))), QStringLiteral("2024-03-08 08:09:10"));
    EXPECT_TRUE(IsNull(back->Fields(QStringLiteral("EndDate"))));
    EXPECT_TRUE(IsNull(back->Fields(QStringLiteral("BillDate"))));
    EXPECT_TRUE(IsNull(back->Fields(QStringLiteral("GateKeyCode"))));
    EXPECT_TRUE(IsNull(back->Fields(QStringLiteral("CusArea"))));
    EXPECT_EQ(Val(back->Fields(QStringLiteral("SKMoney"))), 0);   // never written: its default
    EXPECT_EQ(Val(back->Fields(QStringLiteral("BKZFMoney"))), 0);
    // XZDays is written on save although a load leaves it alone.
    EXPECT_EQ(Val(back->Fields(QStringLiteral("XZDays"))), 2);
    // Both amounts are worked out at save time and rounded half to even: 300.125 - 100 = 200.125
    // gives 200.12, and 320 - 300.125 = 19.875 gives 19.88.
    EXPECT_DOUBLE_EQ(Val(back->Fields(QStringLiteral("SSMoney"))), 200.12);
    EXPECT_DOUBLE_EQ(Val(back->Fields(QStringLiteral("YHMoney"))), 19.88);
    EXPECT_EQ(Val(back->Fields(QStringLiteral("Agio"))), 1);
}

// A value the column will not take leaves that column Null without stopping the save: Code and
// BillDate still arrive, and Update succeeds.
TEST_P(HotelSerial, ColumnThatRefusesItsValueIsPassedOver) {
    clsHotel h;
    h.ID = 6;
    h.Code = QStringLiteral("C3");
    h.EndDate = QStringLiteral("明天");                 // no date
    h.Customer = QString(60, u'x');                     // beyond TEXT(50)
    h.BeginDate = QStringLiteral("2024-03-05 09:00:00");
    h.BillDate = QStringLiteral("2024-03-05 09:00:00");
    auto rs = db.OpenRs(QStringLiteral("SELECT * FROM Hotel_BKKD WHERE 1=0"));
    ASSERT_TRUE(rs);
    rs->AddNew();
    h.Serial(false, rs.get());
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    auto back = db.OpenRs(QStringLiteral("SELECT * FROM Hotel_BKKD WHERE ID = 6"));
    ASSERT_TRUE(back && !back->Eof());
    EXPECT_TRUE(IsNull(back->Fields(QStringLiteral("EndDate"))));
    // The server holds texts to the shipped lengths, which this test program does not load.
    if (!Pg()) {
        EXPECT_TRUE(IsNull(back->Fields(QStringLiteral("Customer"))));
    }
    EXPECT_EQ(CStr(back->Fields(QStringLiteral("Code"))), QStringLiteral("C3"));
    EXPECT_EQ(Hotel::DateTimeText(CDate(back->Fields(QStringLiteral("BillDate")))), QStringLiteral("2024-03-05 09:00:00"));

    // An existing row rewritten: the caller writes the row's own ID back.
    auto row = db.OpenRs(QStringLiteral("SELECT * FROM Hotel_BKKD WHERE ID = 1"));
    ASSERT_TRUE(row && !row->Eof());
    // Starts from a plain record instead of Marked, whose XZDays of 4 would otherwise be written
    // into the row.
    clsHotel e = Load(QStringLiteral("SELECT * FROM Hotel_BKKD WHERE ID = 1"), clsHotel());
    // Serial writes the ID like other mapped columns, so without the SetField below the row would
    // be stored as 99 and the checks on ID 1 would find nothing.
    e.ID = 99;
    e.Customer = QStringLiteral("王五");
    e.Serial(false, row.get());
    row->SetField(QStringLiteral("ID"), 1);
    ASSERT_TRUE(row->Update()) << row->ErrText().toStdString();
    EXPECT_EQ(CStr(Scalar(QStringLiteral("SELECT Customer FROM Hotel_BKKD WHERE ID = 1"))), QStringLiteral("王五"));
    EXPECT_EQ(Val(Scalar(QStringLiteral("SELECT YZDays FROM Hotel_BKKD WHERE ID = 1"))), 3);
}

// GetChildCodeList reads through the global gDbData, lists the codes of units whose ParentID is
// the record's ID, and sets FJCount as it goes. IsHotel chooses the table: 1 reads Hotel, 0 reads
// YL_SP.
TEST_P(HotelSerial, ChildUnitsAndTheRoomInUseDetail) {
    std::shared_ptr<clsDbAdo> saved = gDbData;
    // The fixture owns db, so the shared pointer gets a deleter that does nothing. The previous
    // global is put back at the end.
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    // Units 1 to 6 go under parent 10 and unit 7 under 11, so the first list ends exactly on a
    // full line of six.
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Hotel (ID, Code, ParentID) VALUES (%1, 'C%1', %2)")
                                   .arg(i)
                                   .arg(i <= 6 ? 10 : 11)));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO YL_SP (ID, Code, ParentID) VALUES (1, 'S1', 10)")));
    clsHotel h;
    h.ID = 10;
    h.IsHotel = 1;
    // The comma and line break follow the sixth code even when no seventh comes.
    EXPECT_EQ(h.GetChildCodeList(), QStringLiteral("C1,C2,C3,C4,C5,C6,\r"));
    EXPECT_EQ(h.FJCount, 6);
    h.IsHotel = 0;
    EXPECT_EQ(h.GetChildCodeList(), QStringLiteral("S1"));
    EXPECT_EQ(h.FJCount, 1);
    // A parent without children resets the count to 0.
    h.ID = 12;
    EXPECT_EQ(h.GetChildCodeList(), QString());
    EXPECT_EQ(h.FJCount, 0);
    db.ExecSQL(QStringLiteral("UPDATE Hotel SET ParentID = 10 WHERE ID = 7"));
    h.ID = 10;
    h.IsHotel = 1;
    EXPECT_EQ(h.GetChildCodeList(), QStringLiteral("C1,C2,C3,C4,C5,C6,\rC7"));
    EXPECT_EQ(h.FJCount, 7);

    h.Code = QStringLiteral("M");
    h.State = 1;
    h.Customer = QStringLiteral("张三");
    h.PriceDay = 200;
    h.Price = 180;
    h.YJMoney = 100;
    h.TotalPrice = 360;
    // From 06:04 to 08:09 the next day is 1565 minutes: 1 day, 2 hours and 5 minutes. The amount
    // shown as due is the full TotalPrice of 360, with the deposit of 100 listed but not deducted.
    h.BeginDate = QStringLiteral("2024-03-04 06:04:00");
    EXPECT_EQ(h.GetDetailText(21),
              QStringLiteral("房间编号:M\r\r宾客姓名:张三\r标准单价:200\r折后单价:180\r\r房间电话:\r所在区域:\r\r"
                             "进店时间:2024-03-04 06:04:00\r已用时间:1天2小时5分\r\r已交押金:100\r应收金额:360\r\r"
                             "全天房:360\r\r子房间号:C1,C2,C3,C4,C5,C6,\rC7\r子房间数:7\r\r"));
    h.IsHotel = 0;
    h.CanHourJF = 1;
    // Type 24 gives the time in total hours, 24 + 2 = 26, and CanHourJF turns the day rate line
    // into the hourly one. Comparing the last 40 characters covers the text from the end of the
    // time onwards.
    EXPECT_EQ(h.GetDetailText(24).right(40),
              QStringLiteral("已用时间:26小时5分\r\r已交押金:100\r应收金额:360\r\r钟点计费:360\r\r子房间号:S1\r").right(40));
    // Without a database the list is empty and FJCount keeps its 5, unlike a query that finds
    // nothing, which sets 0.
    gDbData.reset();
    h.FJCount = 5;
    EXPECT_EQ(h.GetChildCodeList(), QString());
    EXPECT_EQ(h.FJCount, 5);
    gDbData = saved;
}

} // namespace

namespace {

// An account set made before the hotel tables: only the hand tags the type-list editor made.
class HotelUpgrade : public DbTest {};
DB_ENGINES(HotelUpgrade);

// The older YL_SP lacks columns the hotel schema has, and the other hotel tables do not exist yet.
// The upgrade must add both without losing the rows already there.
TEST_P(HotelUpgrade, OlderAccountSetGetsTheHotelTablesAndKeepsItsRows) {
    Apply(QStringLiteral(R"(
CREATE TABLE yl_spgroup (ID LONG PRIMARY KEY, ParentID LONG NOT NULL DEFAULT 0, Code TEXT(50), Name TEXT(50) NOT NULL DEFAULT '', OrderNo LONG DEFAULT 0, RelKey TEXT(250), IsHide LONG DEFAULT 0, IsSys BIT DEFAULT 0);
CREATE TABLE YL_SP (ID LONG PRIMARY KEY, ObjID LONG DEFAULT 0, ParentID LONG DEFAULT 0, OrderNo LONG DEFAULT 0, Code TEXT(50), Name TEXT(50), State LONG DEFAULT 0, BillCode TEXT(50));
)"),
          QStringLiteral("INSERT INTO yl_spgroup (ID, ParentID, Code, Name) VALUES (3, 0, 'G', '手牌');\n"
                         "INSERT INTO YL_SP (ID, ObjID, ParentID, Code, Name) VALUES (1, 3, 0, 'S1', '一号');\n"));
    QString err;
    ASSERT_TRUE(UpgradeSchemaText(db, shipped("27-hotel.schema"), shipped("27-hotel.rows.sql"), &err)) << err.toStdString();
    EXPECT_EQ(CStr(Scalar(QStringLiteral("SELECT Name FROM YL_SP WHERE ID = 1"))), QStringLiteral("一号"));
    // The view finds the group name through the tag's ObjID of 3, so old rows must work with the
    // new view.
    EXPECT_EQ(CStr(Scalar(QStringLiteral("SELECT GroupTypeName FROM v_YL_SP WHERE Code = 'S1'"))), QStringLiteral("手牌"));
    EXPECT_EQ(Val(Scalar(QStringLiteral("SELECT Count(*) FROM yl_spgroup"))), 1); // its rows stay, none added
    for (const char* table : {"Hotel_BKKD", "Hotel", "YL_Hotel", "CY_Table", "hotel_group", "cy_group", "yl_hotelgroup", "v_Hotel"})
        EXPECT_TRUE(db.OpenRs(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table))) << table;
    // Neither column was in the older table, so this update succeeds only if the upgrade added
    // them.
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("UPDATE YL_SP SET GroupName = 'x', PriceHour = 2 WHERE ID = 1")));
    // The newly created table receives its shipped row, whereas yl_spgroup, which already existed,
    // got none.
    EXPECT_EQ(Val(Scalar(QStringLiteral("SELECT Count(*) FROM hotel_group"))), 1);
}

} // namespace
