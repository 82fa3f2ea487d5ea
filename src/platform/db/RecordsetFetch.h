#pragma once
// A long result read a part at a time: a list shows its first page without waiting for every row and
// reads the rest later, while the program is idle.
#include <QString>

#include <functional>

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

// While one lives, the statements of an SQLite file tell how far they went: tick gets the engine's steps
// counted since it was made, every `every` of them, so that one long statement can move a bar. Nothing on a
// server, which does the work out of sight.
class StatementSteps {
public:
    StatementSteps(clsDbAdo& db, std::function<void(qint64 steps)> tick, int every = 100000);
    ~StatementSteps();
    StatementSteps(const StatementSteps&) = delete;
    StatementSteps& operator=(const StatementSteps&) = delete;
    qint64 Steps() const { return steps_; }

private:
    static int onSteps(void* self);
    clsDbAdo& db_;
    std::function<void(qint64)> tick_;
    int every_;
    qint64 steps_ = 0;
    bool on_ = false;
};
