#pragma once
// The Access and SQL Server functions that the program's SQL text uses, with VB semantics.
#include <QStringList>

struct sqlite3;

// Registers the functions on an SQLite connection; called on every open.
bool RegisterSqliteFunctions(sqlite3* db);
// Statements that create the functions in a PostgreSQL database; run when a server database is made or opened.
QStringList PgFunctionStatements();
// Fixes the server's clock (getdate()) for the session as LANXU_NOW fixes ours; empty when the clock runs
// free. Run once on every server connection.
QString PgClockStatement();
