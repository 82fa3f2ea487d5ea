#pragma once
// The audit mark (CheckFlag with AuthDate and AuthMan) and the execution mark (FlagE with FKDate and
// ExecMan) of one stored record, as the entry window's 审核 and 执行 set and take them back.
#include <QString>

class clsDbAdo;

enum class RecordMark { Audit, Exec };

enum class MarkOutcome {
    Unsupported, // the table has no such mark (or is not a table name)
    NotSaved,    // no stored row with the ID
    Already,     // marking a record the stored row shows marked already
    Failed,      // the update did not run; nothing changed
    Done,
};

// Sets (value 1) or takes back (0) the mark of the row ID of table, the time from the clock and the user
// bound. The "already" test reads the stored flag, not a copy the caller holds.
MarkOutcome SetRecordMark(clsDbAdo& db, RecordMark mark, const QString& table, long id, long value,
                          const QString& user);
