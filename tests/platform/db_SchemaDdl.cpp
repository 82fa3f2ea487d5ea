// The neutral schema: parsing, DDL per engine, and applying a folder in one transaction.
#include <QDir>
#include <QFile>

#include "platform/db/SchemaDdl.h"
#include "platform/db_TestDb.h"

namespace {

// Follows a neutral schema from its text to a built database. ParseSchema adds what it reads to a
// Schema in memory, so several texts can build on each other, and SchemaDdl turns the result into
// a list of statements for engine 0, SQLite, or 1, PostgreSQL. These tests need no database. The
// SchemaApply tests run on a live connection of each engine and check what applying or upgrading a
// schema leaves there, also after a failure.
TEST(SchemaDdl, EmitsEachEngineForm) {
    Schema s;
    QString err;
    // The semicolon in the comment must not end a statement, and the brackets keep NotNull a
    // column name.
    ASSERT_TRUE(ParseSchema(QStringLiteral(R"(
-- a comment; with a semicolon
CREATE TABLE Sys_Log (
  ID COUNTER,
  Code TEXT(50) NOT NULL DEFAULT '',
  Memo MEMO,
  At DATETIME DEFAULT NOW,
  Price CURRENCY,
  [NotNull] BIT DEFAULT True
);
CREATE TABLE Perm (UserID LONG, MsgID LONG, Oper INT, PRIMARY KEY (UserID, MsgID, Oper));
CREATE UNIQUE INDEX ux_Code ON Sys_Log (Code);
CREATE VIEW v_Log AS SELECT L.ID, L.[NotNull] FROM Sys_Log L;
)"),
                            &s, &err))
        << err.toStdString();
    const QStringList lite = SchemaDdl(s, 0), pg = SchemaDdl(s, 1);
    // Two tables, an index and a view, in the order of the text; the comment yields nothing.
    ASSERT_EQ(lite.size(), 4);
    EXPECT_TRUE(lite[0].contains(QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")));
    // NOCASE makes SQLite compare text without regard to case, as citext does on the server.
    EXPECT_TRUE(lite[0].contains(QStringLiteral("Code TEXT(50) COLLATE NOCASE NOT NULL DEFAULT ''")));
    EXPECT_TRUE(lite[0].contains(QStringLiteral("At DATETIME DEFAULT (datetime('now','localtime'))")));
    EXPECT_TRUE(lite[0].contains(QStringLiteral("[NotNull] SMALLINT DEFAULT 1")));
    EXPECT_TRUE(lite[1].contains(QStringLiteral("PRIMARY KEY (UserID, MsgID, Oper)")));
    EXPECT_EQ(lite[2], QStringLiteral("CREATE UNIQUE INDEX ux_Code ON Sys_Log (Code)"));
    EXPECT_TRUE(pg[0].contains(QStringLiteral("ID serial PRIMARY KEY")));
    EXPECT_TRUE(pg[0].contains(QStringLiteral("Memo citext")));
    EXPECT_TRUE(pg[0].contains(QStringLiteral("Price numeric(19,4)")));
    // PostgreSQL folds unquoted names to lower case but takes quoted ones literally, so a
    // bracketed name is quoted in lower case. The view's own text must be rewritten the same way,
    // or it would not find the column.
    EXPECT_TRUE(pg[0].contains(QStringLiteral("\"notnull\" smallint")));
    EXPECT_EQ(pg[3], QStringLiteral("CREATE VIEW v_Log AS SELECT L.ID, L.\"notnull\" FROM Sys_Log L"));
}

TEST(SchemaDdl, RejectsWhatItCannotTranslate) {
    // An unknown type, an unknown word after the type, a DEFAULT without a value, and a statement
    // of a kind that is not taken.
    const char* bad[] = {
        "CREATE TABLE T (A VARCHAR2(5))",
        "CREATE TABLE T (A LONG AUTOINC)",
        "CREATE TABLE T (A TEXT(5) DEFAULT)",
        "DROP TABLE T",
    };
    for (const char* text : bad) {
        Schema s;
        QString err;
        EXPECT_FALSE(ParseSchema(QString::fromLatin1(text), &s, &err)) << text;
        EXPECT_FALSE(err.isEmpty());
    }
}

TEST(SchemaDdl, LaterFilesWidenEarlierTables) {
    Schema s;
    QString err;
    ASSERT_TRUE(ParseSchema(QStringLiteral("CREATE TABLE T (ID LONG PRIMARY KEY, Name TEXT(20));"), &s, &err));
    // The table is found as t or T. Name is there already and is passed over, so it appears once
    // and keeps its place in the list below.
    ASSERT_TRUE(ParseSchema(QStringLiteral("ALTER TABLE t ADD COLUMN Done DATETIME;\nALTER TABLE T ADD Name TEXT(20);\n"
                                           "ALTER TABLE T ADD COLUMN Man TEXT(50) DEFAULT '';"),
                            &s, &err))
        << err.toStdString();
    ASSERT_EQ(s.Tables.size(), 1);
    QStringList names;
    for (const SchemaColumn& c : s.Tables[0].Columns) names << c.Name;
    EXPECT_EQ(names, (QStringList{"ID", "Name", "Done", "Man"}));
    // A table not yet read, a key column added later, and an unknown type are refused with a
    // message.
    for (const char* bad : {"ALTER TABLE Missing ADD COLUMN X LONG;", "ALTER TABLE T ADD COLUMN K LONG PRIMARY KEY;",
                            "ALTER TABLE T ADD COLUMN Y VARCHAR2(5);"}) {
        EXPECT_FALSE(ParseSchema(QString::fromLatin1(bad), &s, &err)) << bad;
        EXPECT_FALSE(err.isEmpty());
    }
}

class SchemaApply : public DbTest {};
DB_ENGINES(SchemaApply);

TEST_P(SchemaApply, FolderAppliesInNameOrderOrNotAtAll) {
    QTemporaryDir data;
    auto write = [&](const char* name, const char* text) {
        QFile f(data.filePath(QString::fromLatin1(name)));
        // A failed ASSERT leaves only this lambda, not the test. The file is closed, and so
        // written out, when f goes out of scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The view needs table A from 01, though this file is written first: the names decide the
    // order. The rows of 01 go into B, which 02 makes, so rows must wait until every table exists.
    write("02-b.schema", "CREATE VIEW v_A AS SELECT ID, Name FROM A;\nCREATE TABLE B (ID COUNTER, AID LONG);");
    write("01-a.schema", "CREATE TABLE A (ID LONG PRIMARY KEY, Name TEXT(20));");
    write("01-a.rows.sql", "INSERT INTO A VALUES (1, 'it''s; here');\nINSERT INTO B (ID, AID) VALUES (7, 1);\n");
    QString err;
    ASSERT_TRUE(ApplySchemaFolder(db, data.path(), &err)) << err.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM v_A")).toString(), QStringLiteral("it's; here"));
    // The counter goes on after the rows given.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("INSERT INTO B (AID) VALUES (2)")));
    // A row given with its own ID does not advance a PostgreSQL serial, so applying the folder has
    // to set the counter: after 7 comes 8.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ID FROM B WHERE AID = 2")).toInt(), 8);

    QTemporaryDir broken;
    QFile::copy(data.filePath(QStringLiteral("01-a.schema")), broken.filePath(QStringLiteral("01-a.schema")));
    QFile f(broken.filePath(QStringLiteral("01-a.rows.sql")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("INSERT INTO A VALUES (1, 'x');\nINSERT INTO A VALUES (1, 'duplicate');\n");
    // f is still in scope during the run below, so the text must be flushed here.
    f.close();
    // The view goes first because it depends on A. A itself must be gone, so that finding it
    // afterwards could only come from the failed run.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("DROP VIEW v_A")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("DROP TABLE A")));
    // The second row repeats key 1. The error names the file that failed, and the table made
    // before it is rolled back.
    EXPECT_FALSE(ApplySchemaFolder(db, broken.path(), &err));
    EXPECT_TRUE(err.contains(QStringLiteral("01-a.rows.sql"))) << err.toStdString();
    EXPECT_FALSE(db.IsExistTable(QStringLiteral("A"))); // the table of the failed run is gone too
}

// An index of some rows keeps its condition, made with the schema or added to a database made without it.
TEST_P(SchemaApply, APartialIndexKeepsItsCondition) {
    const QString table = QStringLiteral("CREATE TABLE Card (ID LONG PRIMARY KEY, Flag LONG DEFAULT 0);\n");
    const QString index = QStringLiteral("CREATE INDEX ix_Card_NoFlag ON Card (Flag)\n  WHERE Flag IS NULL;\n");
    // Each engine is asked for its own record of the index. The server keeps the name in lower
    // case, SQLite as it was written.
    const QString definition = Pg() ? QStringLiteral("Select indexdef From pg_indexes Where indexname='ix_card_noflag'")
                                    : QStringLiteral("Select sql From sqlite_master Where name='ix_Card_NoFlag'");
    QString err;
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "added by the upgrade" : "made with the schema");
        // Called by hand so that the second pass does not start with the Card table of the first.
        TearDown();
        SetUp();
        ASSERT_TRUE(ApplySchemaText(db, later ? table : table + index, QString(), &err)) << err.toStdString();
        // The upgrade is given the whole schema, not just the difference, and must add the index
        // to the table already there.
        if (later) { ASSERT_TRUE(UpgradeSchemaText(db, table + index, QString(), &err)) << err.toStdString(); }
        EXPECT_TRUE(Scalar(definition).toString().contains(QStringLiteral("WHERE"), Qt::CaseInsensitive))
            << Scalar(definition).toString().toStdString();
    }
}

// The installation's own data: every folder builds on the engines it is made for.
TEST_P(SchemaApply, InstallationDataBuilds) {
    const QDir root(QStringLiteral(LANXU_SOURCE_DIR "/data"));
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // On the server only these two folders are built; a file takes them all.
        if (Pg() && folder != QLatin1String("acct") && folder != QLatin1String("mng")) continue;
        SCOPED_TRACE(folder.toStdString());
        TearDown();
        SetUp();
        QString err;
        // EXPECT lets the remaining folders be tried after one fails.
        EXPECT_TRUE(ApplySchemaFolder(db, root.filePath(folder), &err)) << err.toStdString();
    }
}

} // namespace
