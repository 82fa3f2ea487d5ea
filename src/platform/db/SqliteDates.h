#pragma once
// Dates in SQLite files are ISO text ("yyyy-MM-dd HH:mm:ss"), so that they compare and sort as dates.
// Whatever form a statement gives a date column ('2024-1-5', '2024/1/5 8:05', a bound text), a trigger
// per table turns it into that form as it is written. The triggers are TEMP ones of each connection
// (they call the connection's own vb_isodate, and a file holding them could not be written by any other
// SQLite program); they follow the schema: made when a file is opened and again after each statement
// that creates or alters a table.
#include <QString>
#include <QStringList>

struct sqlite3;

// Makes, renews or drops the triggers of the named tables (all tables when none are named).
void EnsureIsoDateTriggers(sqlite3* db, const QStringList& tables = {});
// Around a native statement: before, the triggers of a table that loses a column are dropped (SQLite
// refuses to drop a column a trigger names); after, those of every table the statement made or
// changed are brought up to date.
void IsoDatesBeforeStatement(sqlite3* db, const QString& sql);
void IsoDatesAfterStatement(sqlite3* db, const QString& sql);
// Whether a statement may make or change a table (it holds the word "table"); those two look no further
// when it does not.
bool IsoMayChangeSchema(const QString& sql);
// A bulk insert of dates the program wrote in the stored form spends as long on the per-row checks as on
// the rows: Suspend drops one table's date triggers (true when it dropped any), Restore makes them again.
bool SuspendIsoDateTriggers(sqlite3* db, const QString& table);
void RestoreIsoDateTriggers(sqlite3* db, const QString& table);
