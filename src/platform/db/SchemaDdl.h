#pragma once
// The installation's schema is written once, in the neutral form of data/README.md, and turned into
// DDL for each engine here.
//
//   CREATE TABLE Sys_Log (ID LONG PRIMARY KEY, UserName TEXT(50) NOT NULL DEFAULT '', LogTime DATETIME);
//   CREATE [UNIQUE] INDEX ix_Sys_Log_LogTime ON Sys_Log (LogTime);
//   CREATE VIEW v_Users AS SELECT ...;       (plain SQL both engines run unchanged)
//
// Types: COUNTER, LONG, INT, BYTE, DOUBLE, SINGLE, CURRENCY, TEXT(n), MEMO, DATETIME, BIT, BLOB.
// Column options: PRIMARY KEY, NOT NULL, NULL, UNIQUE, DEFAULT literal (number, 'text', True/False,
// NULL, NOW for the current date and time, DATE for today at midnight). Table option: PRIMARY KEY (a, b).
#include <QList>
#include <QString>
#include <QStringList>

class clsDbAdo;

struct SchemaColumn {
    QString Name;
    QString Type; // the neutral type name, upper case
    int Size = 0; // TEXT(n)
    bool NotNull = false;
    bool PrimaryKey = false;
    bool Unique = false;
    QString Default; // as written; empty when none
};

struct SchemaTable {
    QString Name;
    QList<SchemaColumn> Columns;
    QStringList PrimaryKey; // from a PRIMARY KEY (...) clause or a column's PRIMARY KEY
};

struct SchemaIndex {
    QString Name;
    QString Table;
    QStringList Columns;
    bool Unique = false;
    QString Where; // a partial index's condition; empty for an index of every row
};

struct SchemaView {
    QString Name;
    QString Select;
};

struct Schema {
    QList<SchemaTable> Tables;
    QList<SchemaIndex> Indexes;
    QList<SchemaView> Views;
};

// Adds the statements of one .schema text to *schema. False with *err naming the faulty statement.
bool ParseSchema(const QString& text, Schema* schema, QString* err);
// CREATE statements for the engine (DBType 0 SQLite, 1 PostgreSQL): tables, then indexes, then views.
QStringList SchemaDdl(const Schema& schema, long dbType);
// Splits SQL text into statements at semicolons outside quotes; "--" comments are dropped.
QStringList SplitSqlStatements(const QString& text);

// Applies a folder of data/ to an open connection: every *.schema file, then every *.rows.sql file, each
// group in name order, all in one transaction (nothing stays of a failed run). On PostgreSQL citext is
// created first when missing and the COUNTER sequences are moved past the rows inserted.
bool ApplySchemaFolder(clsDbAdo& db, const QString& folder, QString* err);
// The same for schema and rows given as text.
bool ApplySchemaText(clsDbAdo& db, const QString& schemaText, const QString& rowsText, QString* err);
// Brings an existing database up to schema text: creates the tables it lacks (with their indexes and the
// rows of rowsText for them) and the views it lacks, and adds the columns its tables lack; nothing existing
// is changed. On the
// server the views over a table that got columns are made again, so that they show them. One
// transaction; False with *err when a step failed.
bool UpgradeSchemaText(clsDbAdo& db, const QString& schemaText, const QString& rowsText, QString* err);
