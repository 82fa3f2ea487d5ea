#pragma once
// A long result read a part at a time: a list shows its first page without waiting for every row and
// reads the rest later, while the program is idle.
#include <QString>

#include "platform/db/Recordset.h"

class clsDbAdo;

// The first rows of the result of sql (all of it when rows < 0); null when the statement fails, with
// the reason in db's ErrText. An SQLite file keeps the statement open for the rest; a server sends the
// whole result at once.
RecordsetPtr OpenRsFirst(clsDbAdo& db, const QString& sql, long rows);
// Whether rows of the result remain unread.
bool RsFetching(const Recordset& rs);
// Reads up to rows more rows (all when rows < 0) and gives how many were read. A failure, or the
// connection closed meanwhile, ends the reading with the rows read so far and is written to the log.
long RsFetchMore(Recordset& rs, long rows);
