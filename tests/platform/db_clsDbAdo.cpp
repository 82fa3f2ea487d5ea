// The connection on both engines: types, case-insensitive text, errors, parameters, transactions, IDs.
#include <QDateTime>
#include <QFile>
#include <QThread>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/db/DbConn.h"
#include "platform/db/OpenAhead.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db_TestDb.h"

namespace {

// Has a column for each type the tests read back. Code is NOT NULL with an empty default while
// Name may be Null, the key on ID makes a repeated ID fail, and the view gives the look-ups
// something that is not a table.
const char* kGoods = R"(
CREATE TABLE Goods (
  ID     LONG PRIMARY KEY,
  Code   TEXT(20) NOT NULL DEFAULT '',
  Name   TEXT(50),
  Qty    DOUBLE DEFAULT 0,
  Price  CURRENCY,
  Made   DATETIME,
  IsHide BIT DEFAULT 0,
  Memo   MEMO,
  Photo  BLOB,
  Num    INT
);
CREATE VIEW v_Goods AS SELECT ID, Code FROM Goods;
)";
// Codes and names mix upper and lower case for the tests of comparison and order. Row 3 names only
// three columns, so its Qty comes from the default and its Price and Made stay Null. The three
// rows end at ID 3, so the next new ID is 4.
const char* kGoodsRows = R"(
INSERT INTO Goods (ID, Code, Name, Qty, Price, Made, IsHide, Num) VALUES (1, 'A01', 'Bolt', 10.5, 2.5, '2024-01-31 08:30:00', 0, 7);
INSERT INTO Goods (ID, Code, Name, Qty, Price, Made, IsHide) VALUES (2, 'a02', 'nut', 5, 0.25, '2024-02-29 00:00:00', 1);
INSERT INTO Goods (ID, Code, Name) VALUES (3, 'B01', 'Washer');
)";

class DbAdo : public DbTest {};
// Runs each TEST_P of this suite twice, with 0 for SQLite and 1 for PostgreSQL. Expectations that
// hold on one engine only must therefore ask Pg() first.
DB_ENGINES(DbAdo);

TEST_P(DbAdo, FieldTypesAndValues) {
    Apply(QString::fromLatin1(kGoods), QString::fromLatin1(kGoodsRows));
    // The byte array is given its length of 3 because it starts with a zero byte, at which a plain
    // C string would already end. Both values are bound, so neither has to be written as an SQL
    // literal.
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("UPDATE Goods SET Photo = ?, Memo = ? WHERE ID = 1"),
                                 {QByteArray("\x00\x01\xff", 3), QStringLiteral("长文本")}));
    auto rs = db.OpenRs(QStringLiteral("SELECT * FROM Goods ORDER BY ID"));
    ASSERT_TRUE(rs) << db.ErrText().toStdString();
    EXPECT_EQ(rs->RecordCount(), 3);
    struct Case {
        const char* field;
        bool numeric, text;
        // Empty in this table means that the exact type is not compared. Memo uses it: there only
        // the numeric and text answers and the value count.
        FieldType type;
        QVariant value;
    };
    const Case cases[] = {
        {"ID", true, false, FieldType::Integer, 1},
        {"Code", false, true, FieldType::VarChar, QStringLiteral("A01")},
        {"Qty", true, false, FieldType::Double, 10.5},
        {"Price", true, false, FieldType::Currency, 2.5},
        {"Made", false, false, FieldType::Date, QDateTime(QDate(2024, 1, 31), QTime(8, 30))},
        {"IsHide", true, false, FieldType::SmallInt, 0},
        {"Memo", false, true, FieldType::Empty, QStringLiteral("长文本")},
        {"Photo", false, false, FieldType::Binary, QByteArray("\x00\x01\xff", 3)},
        {"Num", true, false, FieldType::SmallInt, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const int i = rs->FieldIndex(QString::fromLatin1(c.field));
        // Stops here for a missing column, since the negative index would otherwise go on into
        // Field(i).
        ASSERT_GE(i, 0);
        const FieldType t = rs->Field(i).Type;
        EXPECT_EQ(IsNumericType(t), c.numeric);
        EXPECT_EQ(IsTextType(t), c.text);
        if (c.type != FieldType::Empty) {
            EXPECT_EQ(t, c.type);
        }
        EXPECT_EQ(rs->Fields(i), c.value);
    }
    // The server reports no length for a text column, so 0 is right there, while the SQLite
    // connection still knows the 20 of TEXT(20).
    EXPECT_EQ(rs->Field(rs->FieldIndex(QStringLiteral("Code"))).DefinedSize, Pg() ? 0 : 20);
    // The last row in ID order is row 3, whose insert gave neither Made nor Price. Both must read
    // as Null and not as a zero or an empty date.
    rs->MoveLast();
    EXPECT_TRUE(rs->Fields(QStringLiteral("Made")).isNull());
    EXPECT_TRUE(rs->Fields(QStringLiteral("Price")).isNull());
    EXPECT_EQ(rs->Fields(QStringLiteral("Qty")), QVariant(0.0)); // the column default
}

// A server sends numbers as text: each is read as the double nearest to it, the same as strtod reads it,
// the plain decimals of the quick reading and the rest alike.
TEST_P(DbAdo, ServerNumbersReadAsTheNearestDouble) {
    if (!Pg()) GTEST_SKIP() << "a file's numbers are stored as doubles";
    // The list mixes short decimals with harder ones. The digits of 99999999999999.99, taken as
    // one whole number, are above 2^53, so a reading that first puts them into a double and then
    // divides by 100 rounds twice and may miss the nearest value. The exponent and the infinities
    // are forms with no plain decimals at all.
    const char* texts[] = {"0.1", "1234.565", "-0.5", "19000000.35", "99999999999999.99", "123456789012345.6",
                           "0.000000000000000000000001", "7", "1e+20", "Infinity", "-Infinity"};
    for (const char* text : texts)
        for (const char* type : {"float8", "numeric"}) {
            // Infinity is left out for numeric, which does not accept it on older servers; float8
            // does.
            if (std::isinf(std::strtod(text, nullptr)) && std::strcmp(type, "numeric") == 0) continue;
            SCOPED_TRACE(std::string(text) + " " + type);
            auto rs = db.OpenRs(QStringLiteral("Select Cast('%1' As %2) As v").arg(QLatin1String(text), QLatin1String(type)));
            ASSERT_TRUE(rs) << db.ErrText().toStdString();
            const double got = rs->Fields(0).toDouble(), want = std::strtod(text, nullptr);
            // Compares the bytes of the two doubles, so a difference in the very last bit fails,
            // where a comparison with a tolerance would let it pass.
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " " << want;
        }
}

TEST_P(DbAdo, TextComparesWithoutCase) {
    Apply(QString::fromLatin1(kGoods), QString::fromLatin1(kGoodsRows));
    // The stored code is A01, so a comparison by bytes would count 0. The next two queries ask the
    // same of LIKE, where BO% must find Bolt, and of IN, where A02 and b01 must find a02 and B01.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods WHERE Code = 'a01'")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods WHERE Name LIKE 'BO%'")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods WHERE Code IN ('A02', 'b01')")).toInt(), 2);
    auto rs = db.OpenRs(QStringLiteral("SELECT Code FROM Goods ORDER BY Code"));
    ASSERT_TRUE(rs);
    QStringList order;
    for (; !rs->Eof(); rs->MoveNext()) order << rs->Fields(QStringLiteral("CODE")).toString();
    // Ordering by bytes would give A01, B01, a02, since capital letters come before small ones.
    // Without case, a02 belongs between the other two.
    EXPECT_EQ(order, (QStringList{"A01", "a02", "B01"}));
    // Field names are found without regard to case (the server folds them); a missing one reads as null.
    EXPECT_TRUE(rs->Fields(QStringLiteral("NoSuchField")).isNull());
}

TEST_P(DbAdo, FailureSetsErrTextAndSuccessClearsIt) {
    Apply(QString::fromLatin1(kGoods), QString::fromLatin1(kGoodsRows));
    // A failed query gives a null recordset, not an empty one, so callers can tell an error from a
    // query that found no rows.
    EXPECT_EQ(db.OpenRs(QStringLiteral("SELECT * FROM NoSuchTable")), nullptr);
    EXPECT_FALSE(db.ErrText().isEmpty());
    // The statement before this one failed, so its message is still set. Success has to clear it,
    // or a caller that looks at ErrText after a good statement would report the old error.
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("UPDATE Goods SET Qty = 1 WHERE ID = 1")));
    EXPECT_TRUE(db.ErrText().isEmpty());
    // ID 1 is taken, so the primary key refuses the row. This is an error found while running,
    // unlike the unknown table above.
    EXPECT_FALSE(db.ExecSQL(QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (1, 'dup')")));
    EXPECT_FALSE(db.ErrText().isEmpty());
    db.CloseDB();
    EXPECT_FALSE(db.IsOpen());
    // On a closed connection both calls fail; neither opens it again by itself. Only the explicit
    // OpenDB below does that.
    EXPECT_FALSE(db.ExecSQL(QStringLiteral("UPDATE Goods SET Qty = 1")));
    EXPECT_EQ(db.OpenRs(QStringLiteral("SELECT 1")), nullptr);
    EXPECT_TRUE(db.OpenDB()) << db.ErrText().toStdString(); // the same object opens again
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Qty FROM Goods WHERE ID = 1")).toDouble(), 1.0);
}

TEST_P(DbAdo, OutsideTextReachesSqlOnlyQuotedOrBound) {
    Apply(QString::fromLatin1(kGoods));
    // Put between plain quotes, this text would end the literal after the O, and its DELETE could
    // run as a statement of its own. Row 1 writes it through SqlQuote and row 2 as a parameter,
    // and both must hold it unchanged.
    const QString evil = QStringLiteral("O'Brien'); DELETE FROM Goods; --");
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Goods (ID, Code, Name) VALUES (1, 'x', ") + SqlQuote(evil) + ')'));
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("INSERT INTO Goods (ID, Code, Name) VALUES (2, 'y', ?)"), {evil}));
    auto rs = db.OpenRsParams(QStringLiteral("SELECT * FROM Goods WHERE Name = ? ORDER BY ID"), {evil});
    ASSERT_TRUE(rs) << db.ErrText().toStdString();
    // A count of 2 shows three things at once: both inserts stored the same text, the bound
    // condition finds it, and the DELETE inside it did not run.
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).toString(), evil);
    EXPECT_EQ(SqlQuote(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    // A null string becomes an empty literal, not the word NULL. A caller that wants to store Null
    // has to bind it or write it out.
    EXPECT_EQ(SqlQuote(QString()), QStringLiteral("''"));
}

TEST_P(DbAdo, TransactionRollsBackEveryStatement) {
    Apply(QString::fromLatin1(kGoods), QString::fromLatin1(kGoodsRows));
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.BeginTrans()); // nested: only the outermost counts
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("DELETE FROM Goods WHERE ID = 1")));
    // Closes only the inner level, so nothing is stored yet. The update below still belongs to the
    // outer transaction, and the single rollback undoes both it and the delete: 3 rows, none named
    // 'changed'.
    EXPECT_TRUE(db.CommitTrans());
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("UPDATE Goods SET Name = 'changed'")));
    EXPECT_TRUE(db.RollbackTrans());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods")).toInt(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods WHERE Name = 'changed'")).toInt(), 0);
    // The rollback ended the transaction, so there is nothing left to commit and the answer must
    // be false.
    EXPECT_FALSE(db.CommitTrans());

    ASSERT_TRUE(db.BeginTrans());
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("DELETE FROM Goods WHERE ID = 3")));
    EXPECT_TRUE(db.CommitTrans());
    // Counts over a second connection, because the first one would see its own delete even if it
    // had not been committed. Three rows less the one with ID 3 leaves 2.
    EXPECT_EQ(Second()->OpenRs(QStringLiteral("SELECT * FROM Goods"))->RecordCount(), 2);
}

// A query from outside may only read: whatever it tries to write, the engine refuses, and the connection
// writes again afterwards. On a server a SELECT can write too (a function, a data-changing WITH, INTO).
TEST_P(DbAdo, AReadOnlyQueryWritesNothingAndOnlyItIsHeldBack) {
    Apply(QString::fromLatin1(kGoods), QString::fromLatin1(kGoodsRows));
    QStringList writers{QStringLiteral("DELETE FROM Goods WHERE ID = 1"), QStringLiteral("UPDATE Goods SET Name = 'x'"),
                        QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (9, 'Z')")};
    if (Pg()) {
        // The function hides its DELETE behind a SELECT. A check of the statement's first word
        // would let it through, so the refusal has to come from the engine.
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE FUNCTION wipe_goods() RETURNS int LANGUAGE sql AS "
                                              "'DELETE FROM Goods; SELECT 1'")))
            << db.ErrText().toStdString();
        writers << QStringLiteral("SELECT wipe_goods()")
                << QStringLiteral("WITH d AS (DELETE FROM Goods RETURNING ID) SELECT * FROM d")
                << QStringLiteral("SELECT * INTO GoodsCopy FROM Goods");
    }
    for (const QString& sql : writers) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_FALSE(db.OpenRsReadOnly(sql));
        EXPECT_FALSE(db.ErrText().isEmpty());
        // One count covers each kind of write. It starts at 3: a delete would lower it, the update
        // would bring it to 0, and the insert would raise it to 4. The test for Null is needed
        // because the inserted row has no Name, and Null <> 'x' is not true.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods WHERE Name Is Null Or Name <> 'x'")).toInt(), 3);
    }
    // Looks for the table that SELECT INTO would have made; the count of rows in Goods would not
    // show it.
    EXPECT_FALSE(db.IsHasTable(QStringLiteral("GoodsCopy")));
    RecordsetPtr rs = db.OpenRsReadOnly(QStringLiteral("SELECT * FROM Goods ORDER BY ID"));
    ASSERT_TRUE(rs) << db.ErrText().toStdString();
    EXPECT_EQ(rs->RecordCount(), 3);
    // The read-only state must end with the query, also after the refused ones. If it stayed on
    // the connection, this delete would fail.
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("DELETE FROM Goods WHERE ID = 3"))) << db.ErrText().toStdString();
    EXPECT_EQ(Second()->OpenRs(QStringLiteral("SELECT * FROM Goods"))->RecordCount(), 2) << "and it was committed";

    // Inside a transaction that may have written already, it does not run at all.
    ASSERT_TRUE(db.BeginTrans());
    // The refusal must leave the caller's transaction alone: the rollback that follows still finds
    // it open.
    EXPECT_FALSE(db.OpenRsReadOnly(QStringLiteral("SELECT * FROM Goods")));
    EXPECT_TRUE(db.RollbackTrans());
}

TEST_P(DbAdo, CommitAfterAFailedStatementNeverReportsStored) {
    Apply(QString::fromLatin1(kGoods), QString::fromLatin1(kGoodsRows));
    // The engines part ways here. After a failed statement PostgreSQL gives up the whole
    // transaction and turns a COMMIT into a rollback, while SQLite can go on and keep the delete.
    // The test therefore fixes no common result, only that the answer matches the rows.
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("DELETE FROM Goods WHERE ID = 1")));
    EXPECT_FALSE(db.ExecSQL(QStringLiteral("DELETE FROM NoSuchTable")));
    const bool committed = db.CommitTrans();
    // The message is copied before the count is read, because that query succeeds and so clears
    // ErrText.
    const QString why = db.ErrText();
    // 2 means the delete was stored and 3 that it was undone. CommitTrans must have answered true
    // for the first and false for the second.
    const int left = Scalar(QStringLiteral("SELECT count(*) FROM Goods")).toInt();
    // Whatever the engine kept, the answer must say it.
    EXPECT_EQ(committed, left == 2);
    if (Pg()) {
        EXPECT_FALSE(committed);
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST_P(DbAdo, InsertWithNewIdTakesLargestPlusOne) {
    Apply(QString::fromLatin1(kGoods) + QStringLiteral("CREATE TABLE Loose (ID LONG, Name TEXT(10));"),
          QString::fromLatin1(kGoodsRows));
    // The rows of Goods end at ID 3, so the new one gets 4.
    EXPECT_EQ(InsertWithNewID(db, QStringLiteral("Goods"), {QStringLiteral("Code"), QStringLiteral("Name")},
                              {QStringLiteral("C"), QStringLiteral("new")}),
              4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Goods WHERE ID = 4")).toString(), QStringLiteral("new"));
    // A table whose ID is no key still gets its row.
    EXPECT_EQ(InsertWithNewID(db, QStringLiteral("Loose"), {QStringLiteral("Name")}, {QStringLiteral("a")}), 1);
    // An empty table starts at 1, and the second insert finds that 1 and takes 2. With no key on
    // ID, no conflict could tell the function that a number was used twice.
    EXPECT_EQ(InsertWithNewID(db, QStringLiteral("Loose"), {QStringLiteral("Name")}, {QStringLiteral("b")}), 2);
    // Names are the program's own: anything else is refused.
    EXPECT_EQ(InsertWithNewID(db, QStringLiteral("Goods; DROP TABLE Goods"), {}, {}), 0);
    // A refused name returns 0, which cannot be mistaken for a new ID since numbering starts at 1,
    // and the reason is left in ErrText.
    EXPECT_FALSE(db.ErrText().isEmpty());
    // A text longer than its column is refused with that reason (the server keeps no length: the schema's).
    const auto lookup = TextLengthLookup();
    // TextLengthLookup gives access to one function shared by the whole program. The copy taken
    // above must be put back at the end, or later tests would run with this one's limit of 10 for
    // Loose.Name.
    TextLengthLookup() = [](const QString& t, const QString& c) {
        return t.compare(QLatin1String("Loose"), Qt::CaseInsensitive) == 0 && c.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 ? 10 : 0;
    };
    EXPECT_EQ(InsertWithNewID(db, QStringLiteral("Loose"), {QStringLiteral("Name")}, {QString(10000, u'长')}), 0);
    EXPECT_EQ(db.ErrText(), TextTooLongText(QStringLiteral("Name"), 10));
    // Exactly 10 characters fit although they take 30 bytes in UTF-8, so the length counts
    // characters. The new ID is 3: the refused insert before it used up no number.
    EXPECT_EQ(InsertWithNewID(db, QStringLiteral("Loose"), {QStringLiteral("Name")}, {QString(10, u'长')}), 3);
    TextLengthLookup() = lookup;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Loose")).toInt(), 3);
}

TEST_P(DbAdo, NumberedTablesTakeBothKindsOfInsertInOneTransaction) {
    // Rows the program numbers and rows the database numbers share one COUNTER column.
    Apply(QStringLiteral("CREATE TABLE Cost (ID COUNTER, PID LONG, Memo TEXT(10));"), QString());
    // Here the database does the numbering and gives 1, so the program's two inserts below take 2
    // and 3.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Cost (PID, Memo) VALUES (0, 'run')")));
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_EQ(InsertWithNewID(db, QStringLiteral("Cost"), {QStringLiteral("PID"), QStringLiteral("Memo")}, {7, QStringLiteral("doc")}),
              2);
    EXPECT_EQ(InsertWithNewID(db, QStringLiteral("Cost"), {QStringLiteral("PID"), QStringLiteral("Memo")}, {7, QStringLiteral("doc")}),
              3);
    // The database numbers again and must go on after the program's 3. If its counter knew nothing
    // of the IDs written by the program, it would offer 2 a second time, and the insert would fail
    // or the count of distinct IDs would be 3 instead of 4.
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Cost (PID, Memo) VALUES (0, 'run')"))) << db.ErrText().toStdString();
    ASSERT_TRUE(db.CommitTrans()) << db.ErrText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(DISTINCT ID) FROM Cost")).toInt(), 4);
}

// Many rows of the same fields take the IDs that one insert after another would, in their order (more
// rows than one statement takes); the database's own numbering follows them; a table whose ID is no key
// gets its rows too.
TEST_P(DbAdo, RowsWithNewIdsTakeTheIdsOfSingleInserts) {
    Apply(QStringLiteral("CREATE TABLE Cost (ID COUNTER, PID LONG, Memo TEXT(10)); CREATE TABLE Loose (ID LONG, Name TEXT(10));"),
          QString());
    // Takes ID 1, so that the many rows begin at 2 and an ID never equals a row's position in the
    // list.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Cost (PID, Memo) VALUES (0, 'run')")));
    ASSERT_TRUE(db.BeginTrans());
    std::vector<QVariantList> rows;
    // PID holds the row's position, which lets the checks below tell whether an ID went to the
    // right row.
    for (int i = 0; i < 1050; ++i) rows.push_back({i, QStringLiteral("doc")});
    const std::vector<long> ids = InsertRowsWithNewIDs(db, QStringLiteral("Cost"), {QStringLiteral("PID"), QStringLiteral("Memo")}, rows);
    ASSERT_EQ(ids.size(), rows.size()) << db.ErrText().toStdString();
    // Row 0 gets 2, row 1 gets 3, and row 1049 gets 1051, with no gap where one statement ends and
    // the next begins.
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], long(i) + 2);
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Cost (PID, Memo) VALUES (0, 'run')"))) << db.ErrText().toStdString();
    ASSERT_TRUE(db.CommitTrans()) << db.ErrText().toStdString();
    // One row before, 1050 in bulk and one after make 1052 distinct IDs. The last row only fits in
    // if the database's numbering has moved past 1051.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(DISTINCT ID) FROM Cost")).toInt(), 1052);
    // ID 1051 is row 1049 and ID 101 is row 99. The second lies well inside the list, so a block
    // written in another order would show up too.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PID FROM Cost WHERE ID = 1051")).toInt(), 1049);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PID FROM Cost WHERE ID = 101")).toInt(), 99);
    EXPECT_EQ(InsertRowsWithNewIDs(db, QStringLiteral("Loose"), {QStringLiteral("Name")}, {{QStringLiteral("a")}, {QStringLiteral("b")}}),
              (std::vector<long>{1, 2}));
    // A refused table name gives an empty list, the bulk form's counterpart to the 0 of a single
    // insert.
    EXPECT_TRUE(InsertRowsWithNewIDs(db, QStringLiteral("Loose; DROP TABLE Loose"), {QStringLiteral("Name")}, {{QStringLiteral("c")}}).empty());
}

// Many rows store each value as a single insert stores it: texts that an array's text would misread
// (quotes, backslashes, braces, separators, the word NULL), Nulls, numbers to their last digit, dates, yes/no
// and, bound as bytes, pictures.
TEST_P(DbAdo, RowsWithNewIdsStoreEveryKindOfValue) {
    Apply(QString::fromLatin1(kGoods), QString::fromLatin1(kGoodsRows));
    const QStringList fields{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Price"),
                             QStringLiteral("Made"), QStringLiteral("IsHide"), QStringLiteral("Memo"), QStringLiteral("Num")};
    const QDateTime made(QDate(2024, 3, 5), QTime(8, 0, 1));
    // Row 2 has the word NULL as its Code beside real Nulls in other columns, so the two cannot be
    // confused without a failure. 1e20 / 3 has no short decimal form and comes back equal only if
    // enough digits are sent. The Nulls stand in columns of different types: text, currency, date,
    // yes/no and whole number.
    std::vector<QVariantList> rows{
        {QStringLiteral("q\"1"), QStringLiteral("a\\b"), 0.1, 12.3456, made, true, QStringLiteral("{x,y}"), 7},
        {QStringLiteral("NULL"), QString(), -1e-7, QVariant(), QVariant(), false, QStringLiteral(" 长 , 文 "), QVariant()},
        {QStringLiteral("e"), QStringLiteral(""), 1e20 / 3, 0, made.addDays(400), QVariant(), QStringLiteral("'; --"), -3},
    };
    ASSERT_TRUE(db.BeginTrans());
    // Called inside an open transaction, as a caller that stores a document with its rows would
    // do. The IDs go on from the 3 rows already there.
    const std::vector<long> ids = InsertRowsWithNewIDs(db, QStringLiteral("Goods"), fields, rows);
    ASSERT_EQ(ids, (std::vector<long>{4, 5, 6})) << db.ErrText().toStdString();
    // Pictures are written in a call of their own, with other fields. The bytes include a zero, a
    // brace, a quote and 0xFF, which is not valid UTF-8, so any step that treated them as text
    // would spoil them. The second row has no picture.
    const std::vector<long> pictures = InsertRowsWithNewIDs(
        db, QStringLiteral("Goods"), {QStringLiteral("Code"), QStringLiteral("Photo")},
        {{QStringLiteral("p1"), QByteArray("\x00{\"\xff", 4)}, {QStringLiteral("p2"), QVariant()}});
    ASSERT_EQ(pictures, (std::vector<long>{7, 8})) << db.ErrText().toStdString();
    ASSERT_TRUE(db.CommitTrans()) << db.ErrText().toStdString();
    for (size_t r = 0; r < rows.size(); ++r) {
        // Selects the columns in the order of the fields list, so that f is the index both in the
        // row written and in the row read.
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("SELECT ") + fields.join(u',') + QStringLiteral(" FROM Goods WHERE ID = ?"),
                                          {qlonglong(ids[r])});
        ASSERT_TRUE(rs && !rs->Eof()) << r;
        for (int f = 0; f < fields.size(); ++f) {
            const QVariant want = rows[r][f], got = rs->Fields(f);
            SCOPED_TRACE(QStringLiteral("row %1 %2").arg(r).arg(fields[f]).toStdString());
            // A null string in Name may come back as Null or as empty text; in the other columns
            // Null must stay Null. That includes IsHide in the third row, where the column's
            // default of 0 must not replace a Null that was given. Null is tested first, as a null
            // value has nothing for the comparisons by type.
            if (want.isNull()) EXPECT_TRUE(got.isNull() || (fields[f] == QLatin1String("Name") && got.toString().isEmpty()))
                << got.toString().toStdString();
            else if (want.typeId() == QMetaType::Double) EXPECT_EQ(got.toDouble(), want.toDouble());
            else if (want.typeId() == QMetaType::QDateTime) EXPECT_EQ(got.toDateTime(), want.toDateTime());
            else if (want.typeId() == QMetaType::Bool) EXPECT_EQ(got.toBool(), want.toBool());
            else EXPECT_EQ(got.toString(), want.toString());
        }
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Photo FROM Goods WHERE ID = 7")).toByteArray(), QByteArray("\x00{\"\xff", 4));
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT Photo FROM Goods WHERE ID = 8")).isNull());
}

TEST_P(DbAdo, TablesAndViewsAreFoundWithoutCase) {
    Apply(QString::fromLatin1(kGoods));
    EXPECT_TRUE(db.IsExistTable(QStringLiteral("GOODS")));
    // IsExistTable and IsExistView keep the two kinds apart, so each must say no to the other's
    // name. IsHasTable, below, accepts both.
    EXPECT_FALSE(db.IsExistTable(QStringLiteral("v_goods")));
    EXPECT_TRUE(db.IsExistView(QStringLiteral("V_Goods")));
    EXPECT_FALSE(db.IsExistView(QStringLiteral("Goods")));
    EXPECT_TRUE(db.IsHasTable(QStringLiteral("goods")));
    EXPECT_TRUE(db.IsHasTable(QStringLiteral("v_goods")));
    EXPECT_FALSE(db.IsHasTable(QStringLiteral("Nothing")));
    db.ClearTable(QStringLiteral("Goods"));
    // The result of ClearTable is not looked at here; an empty ErrText is what shows that it
    // worked.
    EXPECT_TRUE(db.ErrText().isEmpty());
    if (Pg()) {
        // The name has small letters, so its upper-case form is found only if the look-up ignores
        // case.
        EXPECT_TRUE(db.IsExistDB(db.DBName.toUpper()));
        EXPECT_FALSE(db.IsExistDB(QStringLiteral("lanxu_no_such_db")));
    }
}

TEST_P(DbAdo, ConnectStringReconnects) {
    clsDbAdo other;
    // Builds the second connection from nothing but the text, so the string must carry all that
    // OpenDB needs on either engine.
    ASSERT_TRUE(ApplyConnectString(other, db.ConnectString()));
    EXPECT_EQ(other.DBType, db.DBType);
    EXPECT_TRUE(other.OpenDB()) << other.ErrText().toStdString();
    // Separators in a value survive the round trip.
    clsDbAdo odd;
    // This connection is never opened; only its text form is tested, so the server need not exist.
    // In the password, an unprotected ; or = would split the string in the wrong place, and a %
    // would be damaged if it were read back as the start of an escape. The source has a colon
    // before its port, which must stay as well.
    odd.DBType = 1;
    odd.DBSource = QStringLiteral("db.example:5433");
    odd.DBName = QStringLiteral("acct");
    odd.DBUser = QStringLiteral("u");
    odd.DBPwd = QStringLiteral("p;w=d%");
    clsDbAdo back;
    ASSERT_TRUE(ApplyConnectString(back, odd.ConnectString()));
    EXPECT_EQ(back.DBPwd, odd.DBPwd);
    EXPECT_EQ(back.DBSource, odd.DBSource);
    EXPECT_EQ(back.DBName, odd.DBName);
}

TEST_P(DbAdo, DatesStoreAsIsoAndDateOnlyMeansMidnight) {
    Apply(QString::fromLatin1(kGoods));
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("INSERT INTO Goods (ID, Code, Made) VALUES (1, 'x', ?)"),
                                 {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))}));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Goods (ID, Code, Made) VALUES (2, 'y', '2025-01-01')")));
    if (!Pg()) {
        // The condition on typeof is part of the check: were the date stored as a number, no row
        // would match, and Scalar would return an empty value that differs from the expected one.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Made FROM Goods WHERE ID = 1 AND typeof(Made) = 'text'")),
                  QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))));
        // The column holds text, so this compares character by character. It gives the order in
        // time because the stored form runs from year to second with fixed widths; both rows lie
        // after noon of the last day.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods WHERE Made > '2024-12-31 12:00:00'")).toInt(), 2);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Made FROM Goods WHERE ID = 2")), QVariant(QDateTime(QDate(2025, 1, 1), QTime(0, 0))));
}

// Whatever form a statement gives a date column, the stored value is a date: conditions and order find
// it, on a table the schema made and on one the program adds or copies later.
TEST_P(DbAdo, DatesInShortFormsAreStoredAsDates) {
    Apply(QString::fromLatin1(kGoods));
    // SQLite compares the stored text, and there '2024-01-05' is not equal to '2024-01-05
    // 00:00:00'. The # form is turned into the full one, which the test for equality further down
    // needs.
    const QString later = Pg() ? QStringLiteral("'2024-01-05'") : QStringLiteral("#2024-01-05#");
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Goods (ID, Code, Made) VALUES (1, 'a', '2024-1-5')")));
    // The SQLite side gets the day first: 31 cannot be a month, so the date has only one reading.
    // The server gets the plain ISO form.
    ASSERT_TRUE(db.ExecSQL(Pg() ? QStringLiteral("INSERT INTO Goods (ID, Code, Made) VALUES (2, 'b', '2024-01-31')")
                                : QStringLiteral("INSERT INTO Goods (ID, Code, Made) VALUES (2, 'b', #31/01/2024#)")));
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("INSERT INTO Goods (ID, Code, Made) VALUES (3, 'c', ?)"),
                                 {QStringLiteral("2024/1/6 8:05")}));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Goods (ID, Code, Made) VALUES (4, 'd', '2023-12-31 23:59:59')")));
    // A condition that is never true gives an empty recordset that still has its columns. That is
    // enough for AddNew and Update, the third way in which a date reaches the table.
    auto rs = db.OpenRs(QStringLiteral("SELECT * FROM Goods WHERE 1=-1"));
    ASSERT_TRUE(rs);
    rs->AddNew();
    rs->SetField(QStringLiteral("ID"), 5);
    rs->SetField(QStringLiteral("Code"), QStringLiteral("e"));
    rs->SetField(QStringLiteral("Made"), QStringLiteral("2024-1-4"));
    ASSERT_TRUE(rs->Update());
    // Moves row 4 from the oldest date to the newest, so an update that left '2024-2-1' as it was
    // would show in the count and order below.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("UPDATE Goods SET Made = '2024-2-1' WHERE ID = 4")));

    // Rows 1 to 4 now hold 5, 31 and 6 January and 1 February, all on or after 5 January; row 5
    // holds 4 January and is left out, which makes 4. Kept as written, '2024-1-4' would sort after
    // '2024-01-31' as text, because 1 comes after 0.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods WHERE Made >= ") + later).toInt(), 4);
    auto ordered = db.OpenRs(QStringLiteral("SELECT Code FROM Goods ORDER BY Made"));
    ASSERT_TRUE(ordered);
    QStringList codes;
    for (; !ordered->Eof(); ordered->MoveNext()) codes << ordered->Fields(0).toString();
    EXPECT_EQ(codes.join(u','), QStringLiteral("e,a,c,b,d"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Made FROM Goods WHERE ID = 3")), QVariant(QDateTime(QDate(2024, 1, 6), QTime(8, 5))));

    // A date column added later, and a copy of the table, keep the rule.
    ASSERT_TRUE(db.ExecSQL(Pg() ? QStringLiteral("ALTER TABLE Goods ADD Checked datetime")
                                : QStringLiteral("ALTER TABLE Goods ADD Checked datetime")));
    // The column is newer than any rule set up for this table, so the connection must have noticed
    // the ALTER TABLE for the short date to be completed.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("UPDATE Goods SET Checked = '2024-3-9' WHERE ID = 1")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Select * Into Goods2 From Goods Where ID = 1")));
    // Writes to the copy in short form. The rule has to reach Goods2 itself, as the row copied
    // from Goods arrived with its dates already complete.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Goods2 (ID, Code, Made, Checked) VALUES (9, 'z', '2024-1-5', '2024-3-10')")));
    // Both rows of Goods2 have 5 January in Made, and their Checked dates, 9 and 10 March, are on
    // or after 9 March. Either row left in short form would spoil the count of 2.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods2 WHERE Made = ") + later +
                     QStringLiteral(" AND Checked >= ") + (Pg() ? QStringLiteral("'2024-03-09'") : QStringLiteral("#2024-03-09#")))
                  .toInt(),
              2);
    if (!Pg()) { // the one stored form
        // 19 is the length of a date such as 2024-01-05 00:00:00. A Null would not be counted, as
        // its length is Null too.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods WHERE length(Made) <> 19")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Checked FROM Goods2 WHERE ID = 9 AND Checked = '2024-03-10 00:00:00'")),
                  QVariant(QDateTime(QDate(2024, 3, 10), QTime(0, 0))));
        // a column can still be dropped, and a text that is no date is left for the reader to see
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("ALTER TABLE Goods DROP COLUMN Checked"))) << db.ErrText().toStdString();
        // Text that is no date passes through unchanged instead of becoming Null or failing the
        // update, so the user's entry is not lost.
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("UPDATE Goods SET Made = 'n/a' WHERE ID = 5")));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Made FROM Goods WHERE ID = 5")), QVariant(QStringLiteral("n/a")));
    }
}

// A bulk write of dates already in the stored form skips the per-row check, and only that write: a
// failed one, one rolled back and every later write keep the rule.
TEST_P(DbAdo, BulkWriteOfStoredDatesKeepsTheRuleForOthers) {
    Apply(QString::fromLatin1(kGoods));
    const QString made = Pg() ? QStringLiteral("'2024-01-05 00:00:00'") : QStringLiteral("#2024-01-05#");
    // The second argument names the table being written, here in small letters although the table
    // is Goods, so it must be matched without case.
    ASSERT_TRUE(db.ExecSQLIsoDates(QStringLiteral("INSERT INTO Goods (ID, Code, Made) SELECT 1, 'a', ") + made,
                                   QStringLiteral("goods")))
        << db.ErrText().toStdString();
    // Fails because ID 1 exists. The check was set aside for this write and must be put back on
    // the failing path too, which the short dates further down prove.
    EXPECT_FALSE(db.ExecSQLIsoDates(QStringLiteral("INSERT INTO Goods (ID, Code, Made) SELECT 1, 'b', ") + made,
                                    QStringLiteral("Goods")));
    EXPECT_FALSE(db.ErrText().isEmpty());
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.ExecSQLIsoDates(QStringLiteral("INSERT INTO Goods (ID, Code, Made) SELECT 2, 'c', ") + made,
                                   QStringLiteral("Goods")));
    // Undoes row 2 together with whatever the bulk write changed inside the transaction. The rule
    // has to be in force afterwards all the same.
    ASSERT_TRUE(db.RollbackTrans());
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Goods (ID, Code, Made) VALUES (3, 'd', '2024-1-6')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("UPDATE Goods SET Made = '2024-1-4' WHERE ID = 1")));
    // Row 1 and row 3 remain: the second write failed and row 2 was rolled back.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods")).toInt(), 2);
    // Row 1 was moved to '2024-1-4'. Only in its full form does it sort before 5 January; as typed
    // it would sort after, and no row would be found.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Code FROM Goods WHERE Made < ") + made), QVariant(QStringLiteral("a")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Made FROM Goods WHERE ID = 3")), QVariant(QDateTime(QDate(2024, 1, 6), QTime(0, 0))));
    if (!Pg()) {
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Goods WHERE length(Made) <> 19")).toInt(), 0);
        // The triggers came back as the connection's own, none into the file.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")).toInt(), 0);
        // SQLite lists a connection's temporary triggers in sqlite_temp_master, apart from those
        // in the file. More than 0 shows that they exist again after the bulk writes.
        EXPECT_GT(Scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = 'Goods'")).toInt(), 0);
    }
}

// A date trigger of ours that an earlier build left in the file goes when the file is opened.
TEST(DbAdoFile, DateTriggersLeftInTheFileGoAtOpening) {
    QTemporaryDir dir;
    clsDbAdo db;
    db.DBSource = dir.filePath(QStringLiteral("left.sys"));
    ASSERT_TRUE(db.CreateDB());
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE TABLE Goods (ID INTEGER PRIMARY KEY, Made DATETIME)")));
    // The trigger has the name of a date trigger but does nothing. So the length of 19 at the end
    // can only come from the triggers the connection makes for itself.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE TRIGGER lanxu_iso_i_Goods AFTER INSERT ON Goods BEGIN SELECT 1; END")));
    db.CloseDB();
    // The clean-up belongs to opening, so the file must be closed and opened again; the connection
    // that made the trigger would keep it.
    ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
    RecordsetPtr rs = db.OpenRs(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).toInt(), 0);
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Goods (ID, Made) VALUES (1, '2024-1-6')")));
    rs = db.OpenRs(QStringLiteral("SELECT length(Made) FROM Goods"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).toInt(), 19);
}

// A connection that only reads makes no date triggers (start-up reads the system database and the account
// set up to the login); they come before the first write, and before a transaction begins, so that a
// rollback does not take them away.
TEST(DbAdoFile, DateTriggersComeBeforeTheFirstWriteOrTransaction) {
    QTemporaryDir dir;
    clsDbAdo db;
    db.DBSource = dir.filePath(QStringLiteral("lazy.sys"));
    ASSERT_TRUE(db.CreateDB());
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE TABLE Goods (ID INTEGER PRIMARY KEY, Made DATETIME)")));
    // Creating the table was already a write and may have brought the triggers. Temporary triggers
    // end with their connection, so opening again starts without them.
    db.CloseDB();
    ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
    const auto triggers = [&] {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger'"));
        // -1 stands for a failed query, so an error is not taken for "no triggers".
        return rs ? rs->Fields(0).toInt() : -1;
    };
    EXPECT_EQ(triggers(), 0);
    ASSERT_TRUE(db.BeginTrans());
    // They must exist before the transaction starts. SQLite also undoes the creation of triggers
    // on a rollback, so any made after BEGIN would be gone at the check below.
    EXPECT_GT(triggers(), 0);
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Goods (ID, Made) VALUES (1, '2024-1-6')")));
    ASSERT_TRUE(db.RollbackTrans());
    EXPECT_GT(triggers(), 0);
    // The rollback removed row 1, so this row is the only one. Its short date must still be
    // completed, which shows that the triggers work and are not merely listed.
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("INSERT INTO Goods (ID, Made) VALUES (?, ?)"), {2, QStringLiteral("2024-1-7")}));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("SELECT length(Made) FROM Goods WHERE ID = 2"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).toInt(), 19);

    // A statement with parameters that writes first, on a fresh connection.
    db.CloseDB();
    ASSERT_TRUE(db.OpenDB());
    // The first statement after opening is itself the write, with no BeginTrans before it. The
    // path with parameters must therefore make the triggers on its own.
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("UPDATE Goods SET Made = ? WHERE ID = ?"), {QStringLiteral("2024-2-3"), 2}));
    rs = db.OpenRs(QStringLiteral("SELECT Made, length(Made) FROM Goods WHERE ID = 2"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(1).toInt(), 19);
    EXPECT_EQ(rs->Fields(0), QVariant(QDateTime(QDate(2024, 2, 3), QTime(0, 0))));
}

// Access's LIKE on the SQLite connection, whatever builds the pattern.
TEST(DbAdoFile, AccessLikePatterns) {
    QTemporaryDir dir;
    clsDbAdo db;
    db.DBSource = dir.filePath(QStringLiteral("like.sys"));
    ASSERT_TRUE(db.CreateDB());
    // The marks #, ? and * stand for a digit, one character and any run of characters, and the SQL
    // marks % and _ work beside them. Brackets make a mark literal, so a[%]c matches a%c but not
    // abc, and [!a-c] excludes a range. Case is ignored beyond ASCII too, as ÄB shows, and an
    // empty pattern does not match x.
    struct Case {
        const char* text;
        const char* pattern;
        const char* match; // "1", "0", "<null>" or "error"
    } cases[] = {
        {"a1c", "a#c", "1"},     {"abc", "a#c", "0"},      {"x*y", "*[*]*", "1"},    {"x[y]z", "*[*]*", "0"},
        {"B", "[a-c]", "1"},     {"d", "[!a-c]", "1"},     {"b", "[!a-c]", "0"},     {"ABC", "a?c", "1"},
        {"a%c", "a[%]c", "1"},   {"abc", "a[%]c", "0"},    {"中文Ab", "中*b", "1"}, {"ab", "a_", "1"},
        {"a", "a%", "1"},        {"", "*", "1"},           {"ab", "[ab", "error"},  {"x", "", "0"},
        {"ÄB", "äb", "1"},       {"a-c", "a[-]c", "1"},
    };
    for (const Case& c : cases) {
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("SELECT ? Like ?"),
                                          {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)});
        // A null recordset counts as "error": the unclosed bracket in [ab must make the query
        // fail, not just match nothing.
        const QString got = !rs ? QStringLiteral("error") : rs->Fields(0).isNull() ? QStringLiteral("<null>") : rs->Fields(0).toString();
        EXPECT_EQ(got.toStdString(), c.match) << c.text << " Like " << c.pattern;
    }
    // Null on either side gives Null, which a condition treats differently from 0 once it is
    // negated. The third column has a pattern put together with &, which must join texts here and
    // not combine bits as in plain SQLite.
    RecordsetPtr rs = db.OpenRs(QStringLiteral("SELECT Null Like 'a', 'a' Like Null, 'a*' Like 'a[*]' & ''"));
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->Fields(0).isNull());
    EXPECT_TRUE(rs->Fields(1).isNull());
    EXPECT_EQ(rs->Fields(2).toInt(), 1);
}

TEST(DbAdoFile, OpenFailsOnMissingOrForeignFileAndCreateRefusesExisting) {
    QTemporaryDir dir;
    clsDbAdo db;
    db.DBSource = dir.filePath(QStringLiteral("missing.sys"));
    EXPECT_FALSE(db.OpenDB());
    EXPECT_FALSE(db.ErrText().isEmpty());
    // SQLite can create a file that is not there when it opens it. Here a mistyped path must give
    // an error and leave no empty database behind.
    EXPECT_FALSE(QFile::exists(db.DBSource)); // opening never makes a file
    QFile f(dir.filePath(QStringLiteral("text.sys")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database, only some text that is long enough to be read as a header");
    f.close();
    db.DBSource = f.fileName();
    // SQLite looks at a file's header only when it first reads from it, so OpenDB has to read
    // something to find out that this is no database.
    EXPECT_FALSE(db.OpenDB());
    EXPECT_FALSE(db.IsOpen());
    // The path is taken, even if not by a database, and creating must not overwrite what is there.
    EXPECT_FALSE(db.CreateDB());
}

// Start-up opens the account set on a second thread; the opening that takes that connection must find
// what a plain opening finds: the file as it is now, or the same refusal.
TEST(DbAdoFile, OpenedAheadServesOnlyTheSameFileAndFailsAlike) {
    QTemporaryDir dir;
    // Makes a file whose single value tells it apart from the others: 1 in a.sys and 2 in b.sys.
    // Made is left Null for the date test below.
    const auto make = [&](const QString& name, int value) {
        clsDbAdo db;
        db.DBSource = dir.filePath(name);
        EXPECT_TRUE(db.CreateDB());
        EXPECT_TRUE(db.ExecSQL(QStringLiteral("CREATE TABLE T (V INTEGER, Made DATETIME); INSERT INTO T (V) VALUES (%1)").arg(value)));
        return db.DBSource;
    };
    const QString a = make(QStringLiteral("a.sys"), 1), b = make(QStringLiteral("b.sys"), 2);
    const auto value = [](clsDbAdo& db) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("SELECT V FROM T"));
        // -1 differs from the values 1, 2 and 3 in the files, so a failed query cannot look like
        // the wrong file.
        return rs ? rs->Fields(0).toInt() : -1;
    };

    // Another file is opened on its own; the one opened ahead is then taken, and writes as any other.
    StartOpenAhead(a);
    clsDbAdo other;
    other.DBSource = b;
    ASSERT_TRUE(other.OpenDB());
    // The connection waiting for a.sys must not be handed to an opening of b.sys; the value would
    // then be 1.
    EXPECT_EQ(value(other), 2);
    clsDbAdo db;
    db.DBSource = a;
    ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
    EXPECT_EQ(value(db), 1);
    // A short date again: the connection taken from the thread has to complete dates on its first
    // write like one opened in the plain way.
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("UPDATE T SET Made = ?"), {QStringLiteral("2024-1-6")}));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("SELECT length(Made) FROM T"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).toInt(), 19);
    // Both files are removed or renamed next, which Windows refuses while a connection holds them
    // open.
    db.CloseDB();
    other.CloseDB();

    // A file put in its place after it was opened ahead (a restore) is opened anew.
    StartOpenAhead(a);
    QThread::msleep(200); // the thread has opened the first file by now
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(QFile::rename(b, a));
    ASSERT_TRUE(db.OpenDB());
    // After the rename, the path of a.sys leads to the contents of b.sys. A connection still on
    // the removed file would answer 1.
    EXPECT_EQ(value(db), 2);
    db.CloseDB();

    // A file that is missing or no database: the same refusal as without the thread.
    QFile text(dir.filePath(QStringLiteral("text.sys")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a database, only some text that is long enough to be read as a header");
    text.close();
    // The plain opening runs first and gives the text to compare with. The two files fail for
    // different reasons, a missing path and a foreign header, and each reason must come through
    // unchanged.
    for (const QString& file : {dir.filePath(QStringLiteral("none.sys")), text.fileName()}) {
        clsDbAdo plain;
        plain.DBSource = file;
        EXPECT_FALSE(plain.OpenDB());
        StartOpenAhead(file);
        clsDbAdo ahead;
        ahead.DBSource = file;
        EXPECT_FALSE(ahead.OpenDB());
        EXPECT_EQ(ahead.ErrText(), plain.ErrText());
        EXPECT_FALSE(plain.ErrText().isEmpty());
    }

    // A file another connection holds locked: the thread gives it up at once (the opening on the main
    // thread waits for the lock itself; a thread that waited too made a busy file wait twice as long).
    const QString c = make(QStringLiteral("c.sys"), 3);
    clsDbAdo holder;
    holder.DBSource = c;
    ASSERT_TRUE(holder.OpenDB());
    // An exclusive lock keeps other connections even from reading, so the thread cannot finish
    // opening the file.
    ASSERT_TRUE(holder.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE")));
    const int wait = BusyTimeout();
    // The timeout of 20 seconds is twice the limit tested below. A thread that waited for the lock
    // would pass 10 seconds and fail the check, while giving up at once stays far under it even on
    // a slow machine.
    SetBusyTimeout(20000);
    StartOpenAhead(c);
    QElapsedTimer waited;
    waited.start();
    // Null means that nothing was opened ahead, and the caller then has to open the file itself.
    EXPECT_EQ(TakeOpenedAhead(c), nullptr);
    EXPECT_LT(waited.elapsed(), 10000);
    // The timeout holds for the whole program, so it is put back before the next openings. The
    // lock is released next, and after that a plain opening must work although the thread had
    // given up.
    SetBusyTimeout(wait);
    ASSERT_TRUE(holder.ExecSQL(QStringLiteral("ROLLBACK")));
    clsDbAdo after;
    after.DBSource = c;
    ASSERT_TRUE(after.OpenDB()) << after.ErrText().toStdString();
    EXPECT_EQ(value(after), 3);
    // Lets go of anything still held from the thread, so that no connection outlives this test and
    // its folder.
    DropOpenedAhead();
}

TEST(DbAdoFile, CompactKeepsData) {
    QTemporaryDir dir;
    clsDbAdo db;
    db.DBSource = dir.filePath(QStringLiteral("c.sys"));
    ASSERT_TRUE(db.CreateDB());
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (1); INSERT INTO T VALUES (2);")));
    // Closes the connection so that the compacting has the file to itself. The count after opening
    // again then comes from the compacted file.
    db.CloseDB();
    clsDbCompact compact;
    compact.DBSource = db.DBSource;
    EXPECT_TRUE(compact.CompactFile(db.DBSource, true)) << compact.ErrText().toStdString();
    ASSERT_TRUE(db.OpenDB());
    EXPECT_EQ(db.OpenRs(QStringLiteral("SELECT * FROM T"))->RecordCount(), 2);
    // A missing file must be reported as a failure, not passed over as nothing to do.
    EXPECT_FALSE(compact.CompactFile(dir.filePath(QStringLiteral("none.sys"))));
}

// Another user takes the ID between the look-up and the insert: the insert retries with a fresh one.
TEST(DbAdoFile, InsertWithNewIdRetriesOnKeyConflict) {
    QTemporaryDir dir;
    clsDbAdo db;
    db.DBSource = dir.filePath(QStringLiteral("g.sys"));
    ASSERT_TRUE(db.CreateDB());
    // Plays the other user within one connection. Just before 'mine' goes in with ID 1, the
    // trigger puts 'theirs' there. Its condition does not fit the row it inserts itself, nor a
    // second try with ID 2, so it acts once.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral(
        "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT);"
        "CREATE TRIGGER other BEFORE INSERT ON T WHEN NEW.ID = 1 AND NEW.Name = 'mine' "
        "BEGIN INSERT INTO T (ID, Name) VALUES (1, 'theirs'); END;")));
    // The table is empty, so the first try uses 1 and meets the key. The next look-up finds 1 as
    // the largest and gives 2. Row 1 has to survive the conflict: if the failed try were undone
    // together with the trigger's row, each new look-up would find 1 free again.
    EXPECT_EQ(InsertWithNewID(db, QStringLiteral("T"), {QStringLiteral("Name")}, {QStringLiteral("mine")}), 2);
    auto rs = db.OpenRs(QStringLiteral("SELECT Name FROM T ORDER BY ID"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).toString(), QStringLiteral("theirs"));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(0).toString(), QStringLiteral("mine"));
}

} // namespace

TEST(DbFailureForUser, TheEnginesTextNeverReachesTheUser) {
    // Different engine texts with one cause share one sentence, as the first two show. An unknown
    // text becomes the general sentence that points to the error log, while a message in the
    // program's own Chinese passes unchanged. Chinese characters alone do not decide it, as the
    // row quoted by the server shows. For a missing database only its name is taken over;
    // addresses, ports and user names are left out.
    const struct {
        const char* err;
        const char* told;
    } cases[] = {
        {"database is locked", "数据正在被其他用户或程序使用，等待超时，请稍后再试。"},
        {"ERROR:  canceling statement due to lock timeout", "数据正在被其他用户或程序使用，等待超时，请稍后再试。"},
        {"attempt to write a readonly database", "帐套文件是只读的，不能保存修改，请检查文件的权限。"},
        {"file is not a database", "文件不是有效的数据库文件或已经损坏。"},
        {"no such column: Foo", "数据库操作失败，详细原因已写入错误日志。"},
        {"无法写入 /tmp/x", "无法写入 /tmp/x"},
        // A server's refusal quoting the row's Chinese is still the engine's text.
        {"ERROR:  new row for relation \"equipment\" violates check constraint \"ck\"\nDETAIL:  Failing row contains "
         "(1, 拒收).",
         "数据库操作失败，详细原因已写入错误日志。"},
        {"FATAL:  database \"帐套一\" does not exist", "PostgreSQL数据库服务器上没有数据库【帐套一】！"},
        // A server's causes read as the connection tells them (a backup tool's words, say).
        {"pg_dump: error: connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication "
         "failed for user \"sa\"",
         "PostgreSQL数据库服务器拒绝登录：用户名或密码不正确！"},
        {"pg_dump: error: connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  database \"lanxu_mgr\" does "
         "not exist",
         "PostgreSQL数据库服务器上没有数据库【lanxu_mgr】！"},
        {"pg_restore: error: connection to server at \"10.0.0.9\", port 5432 failed: Connection refused",
         "无法连接PostgreSQL数据库服务器，请确定服务器已经开启、服务器地址和端口正确、网络连接正常！"},
        {"FATAL:  terminating connection due to idle-session timeout",
         "连接长时间没有操作，已被PostgreSQL数据库服务器断开了，本次操作没有完成，没有保存任何内容；窗口中输入的内容仍然保留。再次操作即可自动重新连接。"},
    };
    // Both texts are read as UTF-8, and the engine's text is added to a failure so that the case
    // can be found in the table.
    for (const auto& c : cases) EXPECT_EQ(DbFailureForUser(QString::fromUtf8(c.err)), QString::fromUtf8(c.told)) << c.err;
}
