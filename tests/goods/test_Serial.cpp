// The goods line column mapping on both engines: load rules by column order, save rules, a column too
// small for its text.
#include <QFile>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "platform/db_TestDb.h"
#include "util/mdlFile.h"

namespace {

// Checks how clsMtl::Serial moves a goods record to and from a database row. With true it reads
// the current row into the record, with false it writes the record into the row, while AddNew and
// Update stay with the caller. Columns are handled in the order of the recordset, so the Select
// list decides which of two related columns has the last word. A column that fails is logged and
// skipped, and the others go on. The fixture gives each test the table, a temporary home for the
// log and a fixed clock.
const char* kLines = R"(
CREATE TABLE MtlLine (
  ID          LONG PRIMARY KEY,
  CLCode      TEXT(20),
  Code        TEXT(20),
  CLName      TEXT(10),
  Name        TEXT(50),
  OrderNo     TEXT(20),
  JS          TEXT(20),
  Amount      DOUBLE,
  OriginPrice DOUBLE,
  Agio        DOUBLE,
  CJPrice     DOUBLE,
  Price       DOUBLE,
  Cess        DOUBLE,
  JF          DOUBLE,
  CusVal1     DOUBLE,
  SumP        DOUBLE,
  SumPEx      DOUBLE,
  SumCess     DOUBLE,
  SumJF       DOUBLE,
  SNLen       DOUBLE,
  FZUnit      TEXT(20),
  UAmount1    DOUBLE,
  UAmount2    DOUBLE,
  UBAmount    DOUBLE,
  UPrice1     DOUBLE,
  AuthDate    DATETIME,
  BillDate    DATETIME,
  ExpDate     DATETIME,
  XQDate      DATETIME,
  SJJHDate    DATETIME,
  XFDate      DATETIME,
  RelBillDate DATETIME,
  IOType      LONG,
  Remark      MEMO,
  Spare       TEXT(10)
);
)";
// Row 1 gives related columns different values, such as C1 and K1 or 80 and 100 x 0.9, so a result
// shows which column it came from. Rows 2 and 3 hold the edge cases: halves, a text without a
// number and a Null amount.
const char* kRows = R"(
INSERT INTO MtlLine (ID, CLCode, Code, CLName, Name, OrderNo, JS, Amount, OriginPrice, Agio, CJPrice, Price, Cess, FZUnit, UAmount1, UAmount2, UBAmount, IOType, Spare)
  VALUES (1, 'C1', 'K1', '螺栓', '螺母', '12abc', ' 7 ', 300, 100, 0.9, 80, 999, 17, '1=12=144', 1, 3, 2, -1, 'x');
INSERT INTO MtlLine (ID, OrderNo, JS, Amount) VALUES (2, '2.5', 'pcs', NULL);
INSERT INTO MtlLine (ID, OrderNo, Amount) VALUES (3, '3.5', 3.5);
)";

class MtlSerial : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The rows contain Chinese text and need UTF-8; the table definition is plain ASCII.
        Apply(QString::fromLatin1(kLines), QString::fromUtf8(kRows));
    }
    // A record with marks in fields no column of these tests reaches.
    static clsMtl Marked() {
        clsMtl m;
        m.Remark = QStringLiteral("kept");
        m.GroupID = 5;
        m.Name = QStringLiteral("old name");
        return m;
    }
    // The default record is built anew for each call and passed by value, so no load sees what an
    // earlier one left.
    clsMtl Load(const QString& sql, clsMtl m = Marked()) {
        auto rs = db.OpenRs(sql);
        EXPECT_TRUE(rs && !rs->Eof()) << db.ErrText().toStdString();
        // Without a row the failure is recorded and the record comes back as it went in, so the
        // caller's comparisons still run.
        if (rs && !rs->Eof()) m.Serial(true, rs.get());
        return m;
    }
    // Members of the fixture, so home directory and clock are in place before SetUp and last until
    // the test has ended.
    TempHome home;
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-03-05 08:09:10")};
};
DB_ENGINES(MtlSerial);

TEST_P(MtlSerial, LoadFollowsTheRecordsetsColumnOrder) {
    // A Select list and the record expected after loading row 1 through it.
    struct Case {
        const char* sql;
        const char* code;
        const char* name;
        double amount, cj, origin, agio;
    };
    // CLCode beats Code in either order, while of Name and CLName the later one wins. In the
    // prices, 100 x 0.9 gives 90; a following CJPrice of 80 turns the discount into 0.8; an
    // OriginPrice read last works out 90 again from the restored 0.9. The units 1=12=144 make the
    // amount 1 x 12 + 2 + 3 x 144 = 446, but without FZUnit the stored 300 stays.
    const Case cases[] = {
        // Price is known but not loaded; Remark, Name and the rest keep what the record had.
        {"SELECT ID, CLCode, CLName, Amount, Price FROM MtlLine WHERE ID = 1", "C1", "螺栓", 300, 0, 0, 1},
        {"SELECT CLCode, Code FROM MtlLine WHERE ID = 1", "C1", "old name", 0, 0, 0, 1},
        {"SELECT Code, CLCode FROM MtlLine WHERE ID = 1", "C1", "old name", 0, 0, 0, 1},
        {"SELECT Code FROM MtlLine WHERE ID = 1", "K1", "old name", 0, 0, 0, 1},
        {"SELECT Name, CLName FROM MtlLine WHERE ID = 1", "", "螺栓", 0, 0, 0, 1},
        {"SELECT CLName, Name FROM MtlLine WHERE ID = 1", "", "螺母", 0, 0, 0, 1},
        // The price chain in column order: a later column reworks what an earlier one set.
        {"SELECT OriginPrice, Agio FROM MtlLine WHERE ID = 1", "", "old name", 0, 90, 100, 0.9},
        {"SELECT OriginPrice, Agio, CJPrice FROM MtlLine WHERE ID = 1", "", "old name", 0, 80, 100, 0.8},
        {"SELECT Agio, CJPrice, OriginPrice FROM MtlLine WHERE ID = 1", "", "old name", 0, 90, 100, 0.9},
        // UAmount2 after Amount replaces it by the unit parts once FZUnit is set; an Amount after it wins.
        {"SELECT FZUnit, UAmount1, UBAmount, Amount, UAmount2 FROM MtlLine WHERE ID = 1", "", "old name", 12 + 2 + 432, 0, 0, 1},
        {"SELECT FZUnit, UAmount1, UBAmount, UAmount2, Amount FROM MtlLine WHERE ID = 1", "", "old name", 300, 0, 0, 1},
        {"SELECT Amount, UAmount2 FROM MtlLine WHERE ID = 1", "", "old name", 300, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Loads into a fresh marked record, so a name still reading old name proves that no
        // selected column touched it.
        const clsMtl m = Load(QString::fromLatin1(c.sql));
        EXPECT_EQ(m.Code, QString::fromUtf8(c.code));
        EXPECT_EQ(m.Name, QString::fromUtf8(c.name));
        EXPECT_DOUBLE_EQ(m.Amount(), c.amount);
        EXPECT_DOUBLE_EQ(m.CJPrice(), c.cj);
        EXPECT_DOUBLE_EQ(m.OriginPrice(), c.origin);
        EXPECT_DOUBLE_EQ(m.Agio(), c.agio);
        EXPECT_EQ(m.Remark, QStringLiteral("kept"));
        EXPECT_EQ(m.GroupID, 5);
        // None of the lists selects Cess, so it keeps its default although the row holds 17.
        EXPECT_EQ(m.Cess, 0);
    }
    // With the full row the marks no longer hold: the Null Remark replaces kept. The 144 is the
    // third part of the FZUnit text.
    const clsMtl all = Load(QStringLiteral("SELECT * FROM MtlLine WHERE ID = 1"));
    EXPECT_EQ(all.ID, 1);
    EXPECT_EQ(all.IOType, -1);
    EXPECT_EQ(all.Cess, 17);
    EXPECT_EQ(all.Remark, QString()); // a Null text column loads an empty text
    EXPECT_EQ(all.mdUXS2, 144);
}

TEST_P(MtlSerial, NumbersFromTextNullsAndHalves) {
    // Put into the record before the load and expected back where the Select list leaves the
    // column out.
    const double unread = 99;
    struct Case {
        const char* sql;
        long orderNo;
        double js, amount; // 99: the column is not read
    };
    // A text gives its leading number, so 12abc is 12, and a text without one gives 0. Halves go
    // to the even neighbour in whole number fields: 2.5 becomes 2 and 3.5 becomes 4. The last case
    // feeds OrderNo from a real number column under an alias and rounds the same way.
    const Case cases[] = {
        {"SELECT OrderNo, JS FROM MtlLine WHERE ID = 1", 12, 7, unread},        // leading number, blanks skipped
        {"SELECT OrderNo, JS, Amount FROM MtlLine WHERE ID = 2", 2, 0, 0},      // 2.5 to even; no number, Null: 0
        {"SELECT OrderNo, Amount FROM MtlLine WHERE ID = 3", 4, unread, 3.5},   // 3.5 to even
        {"SELECT Amount AS OrderNo FROM MtlLine WHERE ID = 3", 4, unread, unread}, // a real column read whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        clsMtl seed;
        seed.OrderNo = 99;
        seed.JS = unread;
        seed.SetAmount(unread);
        const clsMtl m = Load(QString::fromLatin1(c.sql), seed);
        EXPECT_EQ(m.OrderNo, c.orderNo);
        EXPECT_EQ(m.JS, c.js);
        EXPECT_EQ(m.Amount(), c.amount);
    }
    // A whole number beyond 32 bits: that column is logged and keeps its value, the next goes on.
    clsMtl seed;
    seed.OrderNo = 99;
    // 3000000000 is above 2147483647, the largest 32-bit whole number. JS comes after it in the
    // list, so its 5 shows that the load went on.
    const clsMtl m = Load(QStringLiteral("SELECT '3000000000' AS OrderNo, 5 AS JS FROM MtlLine WHERE ID = 1"), seed);
    EXPECT_EQ(m.OrderNo, 99);
    EXPECT_EQ(m.JS, 5);
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log line names the column that failed and carries error 6, the overflow.
    const QString logText = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logText.contains(QStringLiteral("clsMtl.Serial(sFiled=OrderNo) Err(6):可能是数据库字段长度不够溢出"), Qt::CaseInsensitive)) << logText.toStdString();
}

TEST_P(MtlSerial, SaveRulesOfDatesSumsAndSNLen) {
    // Amounts are stored rounded to the money places, two as the options ship them.
    clsMtl m;
    // The figures lead to the sums checked below: 100 x 0.9 = 90, with 17 percent tax 105.3, for 2
    // pieces 210.6.
    m.ID = 10;
    m.Code = QStringLiteral("A1");
    m.Name = QStringLiteral("螺栓");
    m.SetOriginPrice(100);
    m.SetAgio(0.9);
    m.Cess = 17;
    m.SetAmount(2);
    m.JF = 3;
    m.CusVal1 = 1;
    // A number followed by a unit, to be stored in a numeric column as 12.
    m.SNLen = QStringLiteral("12位");
    m.SetFZUnit(QStringLiteral("1=12"));
    // From here the dates are either empty or text that is no date. The columns answer
    // differently: some are stored as Null, others get a replacement date.
    m.AuthDate.clear();
    m.BillDate.clear();
    m.ExpDate = QStringLiteral("no date");
    m.XQDate.clear();
    m.SJJHDate.clear();
    m.XFDate = QStringLiteral("later");
    m.RelBillDate = QStringLiteral("soon");
    // The condition matches no row; the recordset is opened for its columns, so that a row can be
    // added.
    auto rs = db.OpenRs(QStringLiteral("SELECT * FROM MtlLine WHERE 1 = 0"));
    ASSERT_TRUE(rs);
    // AddNew has to come first, as Serial fills the current row, and nothing is stored until
    // Update.
    rs->AddNew();
    m.Serial(false, rs.get());
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    // XFDate and RelBillDate both get the current time in the table, but the record itself takes
    // over just the XFDate.
    EXPECT_EQ(m.XFDate, QStringLiteral("2024-03-05 08:09:10")); // set in the record too
    EXPECT_EQ(m.RelBillDate, QStringLiteral("soon"));          // not this one
    // Opened again, so the comparison sees stored values and not those still held by the recordset
    // that wrote them.
    auto back = db.OpenRs(QStringLiteral("SELECT * FROM MtlLine WHERE ID = 10"));
    ASSERT_TRUE(back && !back->Eof());
    struct Expect {
        const char* column;
        QVariant value;
    };
    // The code and name go into both of their columns. UPrice1 is 90 x 12 = 1080 from the unit
    // 1=12. An empty XQDate becomes today without a time, an empty SJJHDate becomes 1901-01-01,
    // and the other unusable dates end as Null or as the current time.
    const Expect expects[] = {
        {"Code", QStringLiteral("A1")},
        {"CLCode", QStringLiteral("A1")},
        {"Name", QStringLiteral("螺栓")},
        {"CLName", QStringLiteral("螺栓")},
        {"CJPrice", 90.0},
        {"OriginPrice", 100.0},
        {"Agio", 0.9},
        {"UPrice1", 1080.0},
        {"FZUnit", QStringLiteral("1=12")},
        {"SNLen", 12.0},
        {"AuthDate", QVariant()},
        {"BillDate", QVariant()},
        {"ExpDate", QVariant()},
        {"XQDate", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"SJJHDate", QDateTime(QDate(1901, 1, 1), QTime(0, 0))},
        {"XFDate", QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))},
        {"RelBillDate", QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))},
        {"Spare", QVariant()}, // no rule: not written
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(back->Fields(QString::fromLatin1(e.column)), e.value);
    }
    struct Sum {
        const char* column;
        double value;
    };
    // Price is 90 x 1.17 = 105.3 and SumP twice that. SumPEx adds the CusVal1 of 1 to reach 211.6,
    // SumCess is 210.6 - 180 = 30.6, and SumJF is 3 x 2 = 6.
    const Sum sums[] = {{"Price", 105.3}, {"SumP", 210.6}, {"SumPEx", 211.6}, {"SumCess", 30.6}, {"SumJF", 6}, {"Amount", 2}};
    for (const Sum& s : sums) {
        SCOPED_TRACE(s.column);
        // Compared with a tolerance, because products such as 90 x 1.17 are not exact in binary.
        EXPECT_NEAR(back->Fields(QString::fromLatin1(s.column)).toDouble(), s.value, 1e-9);
    }
    // Dates that read as dates are written as they are.
    clsMtl d;
    d.ID = 11;
    d.ExpDate = QStringLiteral("2025-06-30");
    d.RelBillDate = QStringLiteral("2024-01-02 03:04:05");
    d.AuthDate = QStringLiteral("2024-02-03");
    // Four columns are selected, so the date rules of the others play no part in this row.
    auto rs2 = db.OpenRs(QStringLiteral("SELECT ID, ExpDate, RelBillDate, AuthDate FROM MtlLine WHERE 1 = 0"));
    rs2->AddNew();
    d.Serial(false, rs2.get());
    ASSERT_TRUE(rs2->Update()) << rs2->ErrText().toStdString();
    // A date without a time is stored as midnight of that day, while RelBillDate keeps its time of
    // day.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ExpDate FROM MtlLine WHERE ID = 11")), QVariant(QDateTime(QDate(2025, 6, 30), QTime(0, 0))));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT RelBillDate FROM MtlLine WHERE ID = 11")),
              QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT AuthDate FROM MtlLine WHERE ID = 11")), QVariant(QDateTime(QDate(2024, 2, 3), QTime(0, 0))));
}

TEST_P(MtlSerial, TextTooLongForItsColumnIsLoggedAndTheRestIsWritten) {
    // The goods catalogue's own table: its lengths hold on the server too, where texts have none.
    Apply(QStringLiteral("CREATE TABLE Pub_CJB (ID LONG PRIMARY KEY, Code TEXT(50), Name TEXT(100), Unit TEXT(20), SalePrice DOUBLE);"),
          QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Unit) VALUES (1, 'A1', '个');"));
    clsMtl m;
    m.ID = 1;
    m.Code = QStringLiteral("A2");
    // One character more than the 20 the Unit column holds.
    m.Unit = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一"); // 21 characters
    m.Name = QStringLiteral("螺栓");
    m.SalePrice = 2.5;
    auto rs = db.OpenRs(QStringLiteral("SELECT * FROM Pub_CJB WHERE ID = 1"));
    ASSERT_TRUE(rs && !rs->Eof());
    // Works on the existing row, so there is no AddNew; a column that fails keeps the value
    // already stored.
    m.Serial(false, rs.get());
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    // The long text is not cut to fit: the old unit stays. Code, name and price reach the row in
    // the same Update.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Unit FROM Pub_CJB WHERE ID = 1")).toString(), QStringLiteral("个"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Code FROM Pub_CJB WHERE ID = 1")).toString(), QStringLiteral("A2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")).toString(), QStringLiteral("螺栓"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SalePrice FROM Pub_CJB WHERE ID = 1")).toDouble(), 2.5);
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Exactly one line: the other columns were written without a log entry.
    ASSERT_EQ(lines.size(), 1);
    // The error number after the bracket is left open; column name and message text are what is
    // compared.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("clsMtl.Serial(sFiled=Unit) Err("), Qt::CaseInsensitive));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("):可能是数据库字段长度不够")));

    // Without a recordset: nothing changes, a log line is written.
    m.Serial(true, nullptr);
    // The call without a recordset has to return normally and leave the record's code as it was.
    EXPECT_EQ(m.Code, QStringLiteral("A2"));
}

} // namespace
