#pragma once
// The rows that name a row of another table and must go with it, so that removing rows (a record's delete,
// 清空数据, a wage account's delete) leaves nothing naming a row that is gone.
#include <QList>
#include <QString>
#include <QStringList>

class clsDbAdo;

// A table of the account set with every one of columns; names from metadata are checked before they go into a
// statement.
bool TableHasColumns(clsDbAdo& db, const QString& table, const QStringList& columns);

struct DependantRows {
    QString table;  // the table whose rows name the parent
    QString column; // the column that holds the parent's ID
};

// The tables of the account set whose rows hang on rows of table: the record's own tabs (tabs with their own
// toolbar and no voucher type, of every module whose records live in table; by ObjID), the relation rules of
// the system database (SysTblRelD), and a wage account's month sheets and their rows (by ZTID). Only tables
// that exist with that column, never table itself.
QList<DependantRows> RowDependants(clsDbAdo& db, const QString& table);
// The tables whose rows go when every row of tables goes: tables first, then the dependants of each and theirs;
// each name once.
QStringList TablesWithDependants(clsDbAdo& db, const QStringList& tables);
// The record kinds (DBTblList IDs) whose records live in table: their approval decisions (OA_AuthStep by DBID)
// go with the records.
QList<long> KindsOfTable(const QString& table);

// The files of the picture folder that rows of table name (FilePath), as found now; empty for a table without
// that column.
QStringList PictureFilesOf(clsDbAdo& db, const QString& table);
// Removes those of files that lie in the picture folder and that no row of the picture tables names any more;
// the count removed. Called once the rows are gone for good.
int RemoveUnnamedPictureFiles(clsDbAdo& db, const QStringList& files);

// Why the rows ids of table may not go while rows that the user keeps still name them: a wage account with
// month sheets ("工资帐套[01 职工工资]已有工资表：2026年12月…"); empty when they may go. Every road that deletes
// such rows one by one asks it before its question.
QString RowsDelRefusal(clsDbAdo& db, const QString& table, const QList<long>& ids);
