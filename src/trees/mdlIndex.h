#pragma once
// The one ID generator of the system: new rows take the largest ID of their table plus one.
#include <QString>

class clsDbAdo;

// The largest value of the column (ID when empty) plus 1; 1 when the table is empty or the query
// fails. Never raises.
long GetMaxID(clsDbAdo* db, const QString& table, const QString& field = QString());
