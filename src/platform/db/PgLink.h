#pragma once
// Inside platform/db only: the link to a PostgreSQL server while the program works. A link the server
// dropped is made anew at the next statement outside a transaction; what went wrong reaches the user
// in Chinese through the connection notice, and the driver's own words go to the error log.
#include <QString>

struct DbConn;

// What an engine's failure text says went wrong, on either engine; Other when it names none of these.
enum class DbCause { Other, Busy, ReadOnly, Damaged, Unreachable, Auth, NoDatabase, Idle };
DbCause DbCauseOf(const QString& driverText);
// The user's words for a cause; dbName names the missing database.
QString DbCauseText(DbCause cause, const QString& dbName);
// The driver's text of a failed connection attempt as the user reads it; the driver's text is logged.
QString PgConnectFailure(const QString& driverText, const QString& server, const QString& dbName);
// Before a server statement: false (err set) while the link is down or inside a transaction it broke.
// reading: the statement reads, so outside a transaction its failure is told as a read's, not as nothing saved.
bool PgLinkReady(DbConn& c, QString* err, bool reading = false);
// After a failed server statement whose driver text is in err: when the link went down with it, err
// becomes the user's text and the user is told.
void PgStatementFailed(DbConn& c, QString* err, bool reading = false);
