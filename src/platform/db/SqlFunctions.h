#pragma once
// The Access and SQL Server functions that the program's SQL text uses, with VB semantics.
#include <QStringList>

struct sqlite3;

// Registers the functions on an SQLite connection; called on every open.
bool RegisterSqliteFunctions(sqlite3* db);
// Statements that create the functions in a PostgreSQL database; run when a server database is made or opened.
QStringList PgFunctionStatements();
