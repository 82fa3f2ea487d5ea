// The recordset on both engines: writing back, cursors over shared rows, filter, sort, find, pages.
#include <QDateTime>

#include "platform/db_TestDb.h"
#include "support/TextLengths.h"
#include "util/vb.h"

namespace {

// Drives recordsets over four small tables that SetUp fills again before each test. A test opens a
// query through Open, changes rows with SetField followed by Update or Delete, and usually checks
// the outcome with a separate statement, so a change kept only in memory would not pass. Column
// walks the cursor to the end, so a test that needs a current row afterwards must move first.
const char* kSchema = R"(
CREATE TABLE Item (ID LONG PRIMARY KEY, Code TEXT(20), Name TEXT(50), Qty DOUBLE, Made DATETIME);
CREATE TABLE Seq (ID COUNTER, Name TEXT(20) NOT NULL DEFAULT 'none', Stamp DATETIME DEFAULT NOW);
CREATE TABLE NoKey (Name TEXT(20), Qty LONG);
CREATE TABLE Pair (A LONG, B LONG, Memo TEXT(20), PRIMARY KEY (A, B));
)";
// The first letters mix upper and lower case on purpose: a sort that minds case would give Banana,
// Date, apple, cherry. The two twin rows are equal in every column, and the Pair rows share A, so
// that neither can be told apart by a careless condition.
const char* kRows = R"(
INSERT INTO Item VALUES (1, 'A', 'apple', 3, '2024-05-01 00:00:00');
INSERT INTO Item VALUES (2, 'b', 'Banana', 12, '2024-03-15 10:00:00');
INSERT INTO Item VALUES (3, 'C', 'cherry', 7, NULL);
INSERT INTO Item VALUES (4, 'd', 'Date', 0, '2023-12-31 23:59:59');
INSERT INTO NoKey VALUES ('twin', 1);
INSERT INTO NoKey VALUES ('twin', 1);
INSERT INTO Pair VALUES (1, 1, 'x');
INSERT INTO Pair VALUES (1, 2, 'y');
)";

class Rs : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it must
        // be asked for here before the connection is used.
        if (!IsSkipped() && !HasFatalFailure()) Apply(QString::fromLatin1(kSchema), QString::fromLatin1(kRows));
    }
    RecordsetPtr Open(const QString& sql) {
        auto rs = db.OpenRs(sql);
        EXPECT_TRUE(rs) << db.ErrText().toStdString();
        // An empty recordset stands in for a failed query, so the test goes on to ordinary
        // failures instead of dereferencing null.
        return rs ? rs : std::make_shared<Recordset>();
    }
    // Leaves the cursor past the last row. The list follows the current filter and sort, and a
    // null comes out as an empty text.
    QStringList Column(Recordset& rs, const char* field) {
        QStringList out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out << rs.Fields(QString::fromLatin1(field)).toString();
        return out;
    }
};
DB_ENGINES(Rs);

TEST_P(Rs, AddNewOnEmptyQueryWritesRow) {
    // The condition is never true: the query brings the columns, which AddNew needs, and no rows.
    auto rs = Open(QStringLiteral("Select * From Item Where 1=-1"));
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->Eof() && rs->Bof());
    rs->AddNew();
    // The name is given in lower case although the table says ID: fields are found without regard
    // to case, which also lets one test serve a server that folds names.
    rs->SetField(QStringLiteral("id"), 9);
    rs->SetField(QStringLiteral("Name"), QStringLiteral("fig"));
    rs->SetField(QStringLiteral("Qty"), QStringLiteral(""));       // an empty text in a number field is null
    rs->SetField(QStringLiteral("Made"), QStringLiteral("2024-03-05")); // a date text is a date at midnight
    rs->SetField(QStringLiteral("NoSuchField"), 1);                 // passed over
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).toString(), QStringLiteral("fig"));
    // Read back through Second(), not through the recordset, to show that the values reached the
    // database and in what form.
    auto back = Second()->OpenRs(QStringLiteral("SELECT * FROM Item WHERE ID = 9"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->RecordCount(), 1);
    EXPECT_TRUE(back->Fields(QStringLiteral("Qty")).isNull());
    EXPECT_EQ(back->Fields(QStringLiteral("Made")), QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))));
}

TEST_P(Rs, AddNewReadsBackCounterAndDefaults) {
    auto rs = Open(QStringLiteral("SELECT * FROM Seq"));
    for (const char* name : {"one", "two"}) {
        rs->AddNew();
        rs->SetField(QStringLiteral("Name"), QString::fromLatin1(name));
        ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    }
    rs->AddNew();
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString(); // nothing set: every default
    EXPECT_EQ(rs->RecordCount(), 3);
    // After Update the new row is current and holds what the database filled in: the third counter
    // value and the column defaults, none of which were set here.
    EXPECT_EQ(rs->Fields(QStringLiteral("ID")).toInt(), 3);
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).toString(), QStringLiteral("none"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Stamp")).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(Column(*rs, "ID"), (QStringList{"1", "2", "3"}));
}

TEST_P(Rs, UpdateAndDeleteWriteAtOnceById) {
    auto rs = Open(QStringLiteral("SELECT ID, Name FROM Item ORDER BY ID"));
    // A fresh recordset stands on its first row, so this makes ID 2 the current one.
    rs->MoveNext();
    rs->SetField(QStringLiteral("Name"), QStringLiteral("banana split"));
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Item WHERE Name = 'banana split'")).toInt(), 1);
    // Deleting in a loop visits every row: after a delete, MoveNext goes to the row that followed.
    QStringList seen;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        seen << rs->Fields(QStringLiteral("ID")).toString();
        // Rows 1 and 3 go. If a delete moved the cursor to the following row at once, MoveNext
        // would skip rows 2 and 4, and seen would be 1, 3.
        if (rs->Fields(QStringLiteral("ID")).toInt() % 2 == 1) {
            ASSERT_TRUE(rs->Delete()) << rs->ErrText().toStdString();
        }
    }
    EXPECT_EQ(seen, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(Column(*rs, "ID"), (QStringList{"2", "4"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Item")).toInt(), 2);
    // A row another user deleted meanwhile is reported, not silently passed over.
    ASSERT_TRUE(Second()->ExecSQL(QStringLiteral("DELETE FROM Item WHERE ID = 2")));
    rs->MoveFirst();
    rs->SetField(QStringLiteral("Name"), QStringLiteral("gone"));
    EXPECT_FALSE(rs->Update());
    EXPECT_FALSE(rs->ErrText().isEmpty());
    // Drops the refused edit, so that the Delete below is judged by itself: it too must fail, as
    // the row is no longer there.
    rs->CancelUpdate();
    EXPECT_FALSE(rs->Delete());
}

// A text longer than its column is refused with the field and its limit, added or changed: nothing is written.
TEST_P(Rs, ATextLongerThanItsColumnIsNotWritten) {
    // Makes the limit of 50 known for Item.Name while this object lives.
    ScopedTextLengths lengths({{"Item", "Name", 50}});
    auto rs = Open(QStringLiteral("SELECT * FROM Item ORDER BY ID"));
    // The field as the engine names it.
    const QString tooLong = TextTooLongText(rs->Field(rs->FieldIndex(QStringLiteral("Name"))).Name, 50);
    // One character over the limit. The same character is used 50 times further down and accepted.
    rs->SetField(QStringLiteral("Name"), QString(51, u'长'));
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(rs->ErrText(), tooLong);
    // Without this the refused edit would still be pending when AddNew leaves the row.
    rs->CancelUpdate();
    rs->AddNew();
    rs->SetField(QStringLiteral("ID"), 9);
    rs->SetField(QStringLiteral("Name"), QString(10000, u'x'));
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(rs->ErrText(), tooLong);
    rs->CancelUpdate();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Item")).toInt(), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Item WHERE ID = 1")).toString(), QStringLiteral("apple"));
    rs->MoveFirst();
    // Exactly at the limit. In UTF-8 these 50 characters take 150 bytes, so a limit counted in
    // bytes would refuse them.
    rs->SetField(QStringLiteral("Name"), QString(50, u'长'));
    ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Item WHERE ID = 1")).toString(), QString(50, u'长'));
}

TEST_P(Rs, TablesWithoutIdChangeOneRowByKeyOrRowId) {
    auto nk = Open(QStringLiteral("SELECT * FROM NoKey"));
    nk->SetField(QStringLiteral("Qty"), 5);
    ASSERT_TRUE(nk->Update()) << nk->ErrText().toStdString();
    // Both rows read ('twin', 1) before the edit. An update that looked for the old values would
    // change two rows; the count of 1 shows that the row itself was addressed.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM NoKey WHERE Qty = 5")).toInt(), 1);
    nk->MoveNext();
    ASSERT_TRUE(nk->Delete()) << nk->ErrText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM NoKey")).toInt(), 1);
    // The row left must be the edited one, which proves that the delete hit the second twin.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Qty FROM NoKey")).toInt(), 5);

    auto pair = Open(QStringLiteral("SELECT * FROM Pair ORDER BY B"));
    // Stands on (1, 2). Both rows have A = 1, so a condition on the first key column alone would
    // also overwrite the memo of (1, 1), checked last.
    pair->MoveLast();
    pair->SetField(QStringLiteral("Memo"), QStringLiteral("z"));
    ASSERT_TRUE(pair->Update()) << pair->ErrText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Memo FROM Pair WHERE B = 2")).toString(), QStringLiteral("z"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Memo FROM Pair WHERE B = 1")).toString(), QStringLiteral("x"));
}

TEST_P(Rs, ReadableAfterCloseButNotWritable) {
    auto rs = Open(QStringLiteral("SELECT * FROM Item ORDER BY ID"));
    // The rows were read into memory, so counting, moving and reading go on without the
    // connection; only Update and Delete need it.
    db.CloseDB();
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).toString(), QStringLiteral("Date"));
    rs->SetField(QStringLiteral("Name"), QStringLiteral("x"));
    EXPECT_FALSE(rs->Update());
    EXPECT_FALSE(rs->ErrText().isEmpty());
    EXPECT_FALSE(rs->Delete());
}

TEST_P(Rs, MovingOffAnEditedRowWritesIt) {
    auto rs = Open(QStringLiteral("SELECT * FROM Item ORDER BY ID"));
    // There is no Update here: the MoveNext that follows has to write the pending edit.
    rs->SetField(QStringLiteral("Qty"), 99);
    rs->MoveNext();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Qty FROM Item WHERE ID = 1")).toInt(), 99);
}

TEST_P(Rs, CloneSharesRowsWithItsOwnPosition) {
    auto rs = Open(QStringLiteral("SELECT * FROM Item ORDER BY ID"));
    // Rows are shared, the position is not: moving the clone to row 4 leaves rs on row 1, while a
    // delete or an added row in one shows in the other.
    auto clone = rs->Clone();
    clone->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(clone->AbsolutePosition(), 4);
    ASSERT_TRUE(clone->Delete());
    EXPECT_EQ(rs->RecordCount(), 3);
    clone->AddNew();
    clone->SetField(QStringLiteral("ID"), 10);
    ASSERT_TRUE(clone->Update());
    EXPECT_EQ(rs->RecordCount(), 4);
    // The added row stands at the end of the shared rows, in the place of the deleted 4.
    EXPECT_EQ(Column(*rs, "ID"), (QStringList{"1", "2", "3", "10"}));
    rs->Close();
    EXPECT_EQ(clone->RecordCount(), 4); // the rows live as long as one cursor holds them
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->Fields(0).isNull());
}

TEST_P(Rs, FilterSortAndFindInAdoSyntax) {
    auto rs = Open(QStringLiteral("SELECT * FROM Item ORDER BY ID"));
    struct Case {
        const char* filter;
        QStringList ids;
    };
    // Text is compared without regard to case, and Like takes both * and % as wildcards. A slashed
    // date is month first, so #3/15/2024# keeps rows 1 and 2. Row 3 has no date and drops out of
    // both date comparisons; only = Null finds it. A doubled quote is one quote inside the text,
    // and an empty filter shows all rows again.
    const Case filters[] = {
        {"Code = 'b'", {"2"}},
        {"code = 'B'", {"2"}},
        {"Qty > 5", {"2", "3"}},
        {"Qty >= 3 And Qty <= 7", {"1", "3"}},
        {"Name Like 'b*' Or Name LIKE '%rry'", {"2", "3"}},
        {"(Qty = 0 Or Qty = 12) And Code <> 'd'", {"2"}},
        {"Made < #2024-01-01#", {"4"}},
        {"Made >= #3/15/2024#", {"1", "2"}},
        {"Made = Null", {"3"}},
        {"Name = 'O''Brien'", {}},
        {"", {"1", "2", "3", "4"}},
    };
    for (const Case& c : filters) {
        SCOPED_TRACE(c.filter);
        ASSERT_TRUE(rs->SetFilter(QString::fromLatin1(c.filter))) << rs->ErrText().toStdString();
        // The count is of the rows that pass the filter, not of those read.
        EXPECT_EQ(rs->RecordCount(), c.ids.size());
        EXPECT_EQ(Column(*rs, "ID"), c.ids);
    }
    // An unknown field and a missing operand are refused. The sorts below expect all four rows, so
    // a refused filter must leave the empty one in force.
    EXPECT_FALSE(rs->SetFilter(QStringLiteral("Nope = 1")));
    EXPECT_FALSE(rs->SetFilter(QStringLiteral("Qty >")));

    // A null sorts before every date, so Made ASC begins with row 3, then 4, 2, 1. Quantities 12,
    // 7, 3, 0 give 2, 3, 1, 4 in descending order. An empty sort returns to the order of the
    // query.
    const std::pair<const char*, QStringList> sorts[] = {
        {"Name", {"1", "2", "3", "4"}},
        {"Name DESC", {"4", "3", "2", "1"}},
        {"Made ASC, ID DESC", {"3", "4", "2", "1"}},
        {"[Qty] desc", {"2", "3", "1", "4"}},
        {"", {"1", "2", "3", "4"}},
    };
    for (const auto& [sort, ids] : sorts) {
        SCOPED_TRACE(sort);
        ASSERT_TRUE(rs->SetSort(QString::fromLatin1(sort)));
        EXPECT_EQ(Column(*rs, "ID"), ids);
    }
    EXPECT_FALSE(rs->SetSort(QStringLiteral("Nope")));

    rs->MoveFirst();
    EXPECT_TRUE(rs->Find(QStringLiteral("Name = 'CHERRY'")));
    EXPECT_EQ(rs->Fields(QStringLiteral("ID")).toInt(), 3);
    // The second argument skips rows: from row 3 the search begins at row 4, so the match on the
    // current row is not found again and the cursor ends past the last row.
    EXPECT_FALSE(rs->Find(QStringLiteral("Name = 'cherry'"), 1));
    EXPECT_TRUE(rs->Eof());
    rs->MoveLast();
    // A false third argument searches backward: row 4 has 0, row 3 has 7 and is the hit. A
    // backward search that fails ends before the first row.
    EXPECT_TRUE(rs->Find(QStringLiteral("Qty > 5"), 0, false));
    EXPECT_EQ(rs->Fields(QStringLiteral("ID")).toInt(), 3);
    EXPECT_FALSE(rs->Find(QStringLiteral("Qty > 100"), 0, false));
    EXPECT_TRUE(rs->Bof());
}

TEST_P(Rs, PagesAndPositions) {
    // With the four rows of kRows this makes 25, so the IDs equal the positions.
    for (int i = 5; i <= 25; ++i)
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO Item (ID, Name) VALUES (%1, 'n')").arg(i)));
    auto rs = Open(QStringLiteral("SELECT * FROM Item ORDER BY ID"));
    EXPECT_EQ(rs->RecordCount(), 25);
    rs->SetPageSize(10);
    // 25 rows in pages of 10 make two full pages and one of five. Page 3 begins at 2 * 10 + 1 =
    // 21, and Move(4) from there reaches the last row.
    EXPECT_EQ(rs->PageCount(), 3);
    rs->SetAbsolutePage(3);
    EXPECT_EQ(rs->AbsolutePosition(), 21);
    EXPECT_EQ(rs->AbsolutePage(), 3);
    rs->Move(4);
    EXPECT_EQ(rs->Fields(QStringLiteral("ID")).toInt(), 25);
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    // Positions count from 1, so 0 means no current row. Setting a position brings the cursor back
    // from the end.
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    rs->SetAbsolutePosition(2);
    EXPECT_EQ(rs->Fields(QStringLiteral("ID")).toInt(), 2);
    rs->MovePrevious();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Fields(QStringLiteral("ID")).isNull());
    rs->SetAbsolutePage(9); // no such page: stays
    EXPECT_TRUE(rs->Bof());
}

// A recordset made without a query has no rows or columns: moves and SetField do nothing, reads
// give null or an empty description, and Delete reports failure. Open relies on this when a query
// fails.
TEST(RecordsetEmpty, NullObjectIsSafe) {
    Recordset rs;
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.Eof());
    rs.MoveNext();
    rs.SetField(QStringLiteral("x"), 1);
    EXPECT_TRUE(rs.Fields(QStringLiteral("x")).isNull());
    EXPECT_FALSE(rs.Delete());
    EXPECT_EQ(rs.FieldCount(), 0);
    EXPECT_TRUE(rs.Field(3).Name.isEmpty());
}

} // namespace

// The text and number paths of bulk copies give what CStr of the field gives, for every kind of value.
TEST_P(Rs, FieldTextIsCStrOfTheField) {
    // The values sit at the edges of text conversion: 0.30000000000000004 needs 17 digits,
    // 12345678901234567 is beyond what a double holds exactly, 1e20 and 1e-7 may call for an
    // exponent, and 1899-12-30 is day zero of a VB date. Empty texts stand beside nulls.
    Apply(QStringLiteral("CREATE TABLE Mix (ID LONG PRIMARY KEY, T TEXT(20), M MEMO, D DOUBLE, C CURRENCY, "
                         "W DATETIME, B BIT, S INT);"),
          QStringLiteral(
              "INSERT INTO Mix VALUES (1, '资产', 'memo', 0.1, 100.5, '2024-05-01 00:00:00', 1, 7);\n"
              "INSERT INTO Mix VALUES (2, '', NULL, -2.25, 0, '2024-03-15 10:20:30', 0, -3);\n"
              "INSERT INTO Mix VALUES (3, NULL, '', 0.30000000000000004, 12345.6789, '1899-12-30 08:30:00', NULL, NULL);\n"
              "INSERT INTO Mix VALUES (4, 'x', 'y', 1e-7, 99999999999999, NULL, 1, 0);\n"
              "INSERT INTO Mix VALUES (5, 'z', 'w', 12345678901234567, -0.0001, '2023-12-31 23:59:59', 0, 1);\n"
              "INSERT INTO Mix VALUES (6, 'z', 'w', 1e20, 1, '2000-02-29 00:00:01', 0, 1);\n"
              "INSERT INTO Mix VALUES (7, 'z', 'w', 123456789012345, 2.5, '1999-01-01', 0, 1);\n"));
    // E is computed, so no table column stands behind it to tell its type.
    auto rs = Open(QStringLiteral("Select ID, T, M, D, C, W, B, S, D * 2 As E From Mix Order By ID"));
    ASSERT_EQ(rs->RecordCount(), 7);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QString want = CStr(rs->Fields(i));
            const std::string where = "row " + std::to_string(rs->AbsolutePosition()) + " field " + rs->Field(i).Name.toStdString();
            EXPECT_EQ(rs->FieldText(i), want) << where;
            // A whole number and a real one must each turn into the same text as the field itself.
            // Any other kind is not compared.
            const Recordset::Number n = rs->FieldNumber(i);
            if (n.kind == Recordset::Number::Whole) {
                EXPECT_EQ(QString::number(n.whole), want) << where;
            } else if (n.kind == Recordset::Number::Real) {
                EXPECT_EQ(CStr(n.real), want) << where;
            }
        }
    rs->MoveFirst();
    rs->SetField(QStringLiteral("D"), 4.5); // an edited row reads its edit
    EXPECT_EQ(rs->FieldText(3), QStringLiteral("4.5"));
    // The edit must be dropped here, as moving off the row would write it.
    rs->CancelUpdate();
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_EQ(rs->FieldText(0), QString()); // past the end
}
