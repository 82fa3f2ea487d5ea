/*
 * Checks how running document numbers are built: GetOrderCodeEx for rows of a named table and
 * GetOrderCode for vouchers by type. Both count the rows of a period, add one, put the prefix, the
 * date and in some patterns the user number in front, and step on while the result is taken. The
 * date is passed by reference and may come back changed, so most calls get a fresh copy. The
 * globals UserID, UserDeptCode and ComputerName also influence the result, and tests set them
 * directly.
 */
#include <gtest/gtest.h>

#include "LookupFixture.h"
#include "services/mdlSystem.h"

namespace {

class OrderCodeTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked before the database is used here.
        if (IsSkipped() || HasFatalFailure()) return;
        // Vouchers go to the shipped JXC_IOCK.
        Apply(QStringLiteral("CREATE TABLE Docs (ID LONG PRIMARY KEY, ObjID LONG DEFAULT 0, Code TEXT(50), BillDate DATETIME);"));
        // The dates are chosen so that each period has its own count: two rows on 2024-05-20,
        // three in May, four in 2024, five in all. The next numbers are therefore 3, 4, 5 and 6.
        // Row 1 already holds the code user 3 would get with prefix ZC on that day.
        const char* docs[][4] = {{"1", "57", "ZC202405200303", "2024-05-20 08:00:00"},
                                 {"2", "57", "B", "2024-05-20 17:30:00"},
                                 {"3", "0", "C", "2024-05-03 00:00:00"},
                                 {"4", "0", "D", "2024-04-30 00:00:00"},
                                 {"5", "0", "E", "2023-12-31 00:00:00"}};
        for (const auto& d : docs)
            Exec(QStringLiteral("Insert Into Docs (ID, ObjID, Code, BillDate) Values (%1, %2, '%3', '%4')")
                     .arg(QString::fromLatin1(d[0]), QString::fromLatin1(d[1]), QString::fromLatin1(d[2]), QString::fromLatin1(d[3])));
    }
    QString Rec(const QString& format, const QString& preCode, QString& date, const QString& dateField = QStringLiteral("BillDate"),
                long objId = 0) {
        return GetOrderCodeEx(objId, QStringLiteral("Docs"), QStringLiteral("Code"), preCode, format, date, dateField);
    }
    void Voucher(long id, long type, const QString& code, const QString& date) {
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, BillDate) Values (%1, %2, '%3', '%4')")
                 .arg(id)
                 .arg(type)
                 .arg(code, date));
    }
};

TEST_P(OrderCodeTest, RecordPatternsCountTheirPeriod) {
    struct {
        const char* format;
        const char* pre;
        const char* date;
        const char* field;
        long objId;
        const char* code;
        const char* dateBack;
    } cases[] = {
        // Two rows on the day; the first candidate is in use, so the next one is taken.
        {"", "ZC", "2024-05-20", "BillDate", 0, "ZC202405200304", "2024-05-20"},
        {"YYYYMMDD", "ZC", "2024-05-20", "BillDate", 0, "ZC202405200304", "2024-05-20"},
        {"_yyyymmdd_", "", "2024-05-20 11:00:00", "BillDate", 0, "_2024052003_03", "2024-05-20 11:00:00"},
        {"yymmdd", "ZC", "2024-05-20", "BillDate", 0, "ZC2405200303", "2024-05-20"},
        {"yyyymm0000", "ZC[DeptCode]", "2024-05-20", "BillDate", 0, "ZC022024050004", "2024-05-01"},
        {"yyyymm-0000", "ZC", "2024-05-20", "BillDate", 0, "ZC202405-0004", "2024-05-01"},
        {"yyyy0000", "", "2024-05-20", "BillDate", 0, "20240005", "2024-01-01"},
        {"yyyymmdd-0000", "P", "2024-04-30", "BillDate", 0, "P20240430-0005", "2024-04-30"},
        {"main000", "M", "2024-05-20", "BillDate", 57, "M57-003", "2024-05-20"},
        {"main00000", "M", "2024-05-20", "BillDate", 8, "M8-00001", "2024-05-20"},
        {"00000", "N", "2024-05-20", "BillDate", 0, "N00006", "2024-05-20"},
        // Without a date field every pattern counts all rows.
        {"yyyymmdd", "", "2024-05-20", "", 0, "202405200306", "2024-05-20"},
        {"main000", "", "2024-05-20", "", 57, "57-006", "2024-05-20"},
        {"00000", "", "2024-05-20", "", 0, "00006", "2024-05-20"},
        // No date: today's.
        {"yyyymmdd", "T", "", "BillDate", 0, "T202405200303", "2024-05-20"},
    };
    // ZC202405200304 is the prefix, the day, user 03 and number 04: two rows on the day give 03,
    // row 1 holds that code, so 04 follows. yyyymm0000 counts May (0004) and yyyy0000 the year
    // (0005). yyyymmdd-0000 prints the day yet counts the year, so 2024-04-30 gives 0005. main000
    // counts the rows of its objId, two for 57, hence M57-003.
    for (const auto& c : cases) {
        QString date = QString::fromUtf8(c.date);
        EXPECT_EQ(Rec(QString::fromLatin1(c.format), QString::fromLatin1(c.pre), date, QString::fromLatin1(c.field), c.objId),
                  QString::fromLatin1(c.code))
            << c.format << " " << c.date;
        // The yyyymm patterns with a counter hand back the first of the month and yyyy0000 the
        // first of January; the others keep the date, filled with today when it was empty.
        EXPECT_EQ(date, QString::fromLatin1(c.dateBack)) << c.format;
    }
}

TEST_P(OrderCodeTest, DepartmentMarker) {
    UserDeptCode = QStringLiteral("07");
    struct {
        const char* pre;
        const char* code;
    } cases[] = {{"[deptcode]X", "07X"}, {"[DeptCode]X", "07X"}, {"[DEPTCODE]X", "[DEPTCODE]X"}};
    // Only the spellings [deptcode] and [DeptCode] are replaced here; [DEPTCODE] stays in the
    // code. With no department code the marker simply vanishes. Pattern 00 counts all five rows,
    // hence 06.
    for (const auto& c : cases) {
        QString date = QStringLiteral("2024-05-20");
        EXPECT_EQ(Rec(QStringLiteral("00"), QString::fromLatin1(c.pre), date), QString::fromLatin1(c.code) + QStringLiteral("06"));
    }
    UserDeptCode.clear();
    QString date = QStringLiteral("2024-05-20");
    EXPECT_EQ(Rec(QStringLiteral("00"), QStringLiteral("A[DeptCode]"), date), QStringLiteral("A06"));
}

TEST_P(OrderCodeTest, WidthGrowsAndFailuresGiveNothing) {
    UserID = 123;
    QString date = QStringLiteral("2024-05-03");
    // A user number above 99 is written in full: day 20240503, user 123, then 02 because one row
    // falls on that day.
    EXPECT_EQ(Rec(QStringLiteral("yyyymmdd"), QString(), date), QStringLiteral("2024050312302"));
    // The IDs start at 100 to stay clear of the five fixture rows. BillDate is left null, which
    // does not matter to main000: it counts the 100 rows of ObjID 9 and gives 101.
    for (int i = 0; i < 100; ++i)
        Exec(QStringLiteral("Insert Into Docs (ID, ObjID, Code) Values (%1, 9, 'x%1')").arg(100 + i));
    date = QStringLiteral("2024-05-03");
    EXPECT_EQ(Rec(QStringLiteral("main000"), QString(), date, QStringLiteral("BillDate"), 9), QStringLiteral("9-101"));
    date = QStringLiteral("2024-05-03");
    // A missing field or table gives an empty code and one log line each, not an exception, so a
    // caller has to test for empty.
    EXPECT_EQ(Rec(QStringLiteral("yyyymmdd"), QString(), date, QStringLiteral("NoField")), QString());
    date = QStringLiteral("2024-05-03");
    EXPECT_EQ(GetOrderCodeEx(0, QStringLiteral("NoTable"), QStringLiteral("Code"), QString(), QString(), date,
                             QStringLiteral("BillDate")),
              QString());
    EXPECT_EQ(LogLines().size(), 2);
}

// A scrapped card leaves the register with its scrap row kept: the year's count falls by one, and the card's
// code would be handed to the next new card while the scrap row still names it.
TEST_P(OrderCodeTest, ScrappedCardsCodeIsNotHandedOutAgain) {
    for (int i = 1; i <= 3; ++i)
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, BuyDate) Values (%1, 'ZC2024000%1', '2024-0%1-10')").arg(i));
    Exec(QStringLiteral("Insert Into Equip_BF (ID, ObjID, Code, Name) Values (1, 4, 'ZC20240004', '报废的')"));
    QString date = QStringLiteral("2024-05-20");
    // Three cards bought in 2024 make 0004 the candidate. It is absent from EquipMent but present
    // in Equip_BF, so 0005 is given.
    EXPECT_EQ(GetOrderCodeEx(0, QStringLiteral("EquipMent"), QStringLiteral("Code"), QStringLiteral("ZC"),
                             QStringLiteral("yyyy0000"), date, QStringLiteral("BuyDate")),
              QStringLiteral("ZC20240005"));
}

TEST_P(OrderCodeTest, VoucherPatterns) {
    // Type 31 gets four rows on 2024-05-06, five in May and six in 2024. Row 5 is of another type
    // and must not enter these counts. Row 8 is dated 2023 but holds a May code.
    for (int i = 1; i <= 4; ++i) Voucher(i, 31, QStringLiteral("v%1").arg(i), QStringLiteral("2024-05-06 09:00:00"));
    Voucher(5, 33, QStringLiteral("other"), QStringLiteral("2024-05-06 00:00:00"));
    Voucher(6, 31, QStringLiteral("may"), QStringLiteral("2024-05-28 00:00:00"));
    Voucher(7, 31, QStringLiteral("jan"), QStringLiteral("2024-01-02 00:00:00"));
    Voucher(8, 31, QStringLiteral("SO202405060306"), QStringLiteral("2023-01-01 00:00:00"));
    struct {
        const char* format;
        const char* date;
        const char* code;
        const char* dateBack;
    } cases[] = {
        {"yyyymmdd", "2024-05-06", "SO202405060305", "2024-05-06"},
        {"", "2024-05-06 15:00:00", "SO202405060305", "2024-05-06 15:00:00"},
        {"_yyyymmdd_", "2024-05-06", "SO_2024050603_05", "2024-05-06"},
        // The running number runs through the month while the date part changes daily.
        {"yymmdd", "2024-05-07", "SO2405070306", "2024-05-07"},
        {"yyyymm0000", "2024-05-07", "SO2024050006", "2024-05-07"},
        {"yyyy0000", "2024-12-31", "SO20240007", "2024-12-31"},
        {"yyyymmdd-0000", "2024-05-06", "SO20240506-0006", "2024-05-06"},
        {"00000", "2024-05-06", "SO0300009", "2024-05-06"},
        {"yyyymmdd", "年2024-05-06", "SO202405060305", "2024-05-06"},
        {"yyyymmdd", "", "SO202405200301", "2024-05-20"},
    };
    // yyyymmdd gives 05 after the day's four rows, yyyymm0000 and yyyymmdd-0000 give 0006 after
    // May's five, and yyyy0000 gives 0007. So yyyymmdd-0000 counts the month here, while
    // GetOrderCodeEx counts the year. The date is not moved to the start of a period; stray text
    // before it is dropped and an empty one becomes today.
    for (const auto& c : cases) {
        QString date = QString::fromUtf8(c.date);
        EXPECT_EQ(GetOrderCode(31, QStringLiteral("SO"), QString::fromLatin1(c.format), date), QString::fromLatin1(c.code))
            << c.format << " " << c.date;
        EXPECT_EQ(date, QString::fromUtf8(c.dateBack)) << c.format;
    }
    // A taken number is stepped over.
    Voucher(9, 31, QStringLiteral("SO202405060305"), QStringLiteral("2023-01-01 00:00:00"));
    QString date = QStringLiteral("2024-05-06");
    EXPECT_EQ(GetOrderCode(31, QStringLiteral("SO"), QStringLiteral("yyyymmdd"), date), QStringLiteral("SO202405060307"));
    // A user above 99 numbers the kind in the same form as user 3.
    UserID = 101;
    date = QStringLiteral("2024-05-06");
    EXPECT_EQ(GetOrderCode(31, QStringLiteral("SO"), QStringLiteral("yyyymmdd"), date), QStringLiteral("SO202405060105"));
    UserID = 3;
    // Types without a table, and types whose table is missing, give no number.
    // The voucher lists' views stand on the table; a server refuses to drop it under them.
    for (const char* view : {"v_Order1", "v_Order2", "v_Order4", "v_Order5", "v_Order6", "v_Order7", "v_Order9", "v_Order10", "v_OrderMtl"})
        Exec(QStringLiteral("Drop View ") + QString::fromLatin1(view));
    Exec(QStringLiteral("Drop Table JXC_Order"));
    for (long type : {20L, 60L, 1L}) {
        date = QStringLiteral("2024-05-06");
        EXPECT_EQ(GetOrderCode(type, QStringLiteral("SO"), QString(), date), QString()) << type;
    }
}

TEST_P(OrderCodeTest, NoNumberGoesToTwoUsers) {
    QString date = QStringLiteral("2024-05-20");
    // The code has no user number in this pattern, so two users counting the same three May rows
    // would both arrive at 0004.
    const QString first = Rec(QStringLiteral("yyyymm0000"), QStringLiteral("R"), date);
    EXPECT_EQ(first, QStringLiteral("R2024050004"));
    // The same run asking again gets its own number back, as long as nothing was saved.
    EXPECT_EQ(Rec(QStringLiteral("yyyymm0000"), QStringLiteral("R"), date), first);
    // Another user on another computer, before the first one saved, gets the next number.
    UserID = 4;
    ComputerName = QStringLiteral("pc2");
    EXPECT_EQ(Rec(QStringLiteral("yyyymm0000"), QStringLiteral("R"), date), QStringLiteral("R2024050005"));
    // A day later an unsaved number is free again.
    ScopedEnv later("LANXU_NOW", QStringLiteral("2024-05-21 11:00:00"));
    EXPECT_EQ(Rec(QStringLiteral("yyyymm0000"), QStringLiteral("R"), date), QStringLiteral("R2024050004"));
}

TEST_P(OrderCodeTest, CounterAndLayoutColumns) {
    Exec(QStringLiteral("Update TP_OrderCode Set OrderNumber=5 Where OrderType=31"));
    UpdateOrderNumber(31, 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select OrderNumber From TP_OrderCode Where OrderType=31")).toInt(), 6);
    UpdateOrderNumber(31, -1);
    // Step 0 lowers the counter as well: 6 becomes 5 with -1 and 4 with 0.
    UpdateOrderNumber(31, 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select OrderNumber From TP_OrderCode Where OrderType=31")).toInt(), 4);
    for (long step : {1L, -1L}) UpdateOrderNumber(33, step); // a counter at 0 stays 0
    EXPECT_EQ(Scalar(QStringLiteral("Select OrderNumber From TP_OrderCode Where OrderType=33")).toInt(), 0);

    // The marker text shows which arguments the call writes. For an unknown ID the table name
    // keeps it.
    QString table = QStringLiteral("keep"), pre = QStringLiteral("keep"), format = QStringLiteral("keep"),
            dateField = QStringLiteral("keep");
    bool autoCode = false;
    EXPECT_EQ(GetAutoCodeByTbl(4101, table, autoCode, pre, format, dateField), QString());
    EXPECT_EQ(table, QStringLiteral("HTB"));
    EXPECT_TRUE(autoCode);
    EXPECT_EQ(pre, QStringLiteral("HT"));
    EXPECT_EQ(format, QStringLiteral("yyyy0000"));
    EXPECT_EQ(dateField, QStringLiteral("SignDate"));
    table = QStringLiteral("keep");
    GetAutoCodeByTbl(999999, table, autoCode, pre, format, dateField);
    EXPECT_EQ(table, QStringLiteral("keep"));
}

DB_ENGINES(OrderCodeTest);

} // namespace
