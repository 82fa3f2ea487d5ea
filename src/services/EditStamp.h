#pragma once
// Two people on one stored record: the window keeps a print of the row (and its lines) as it read them, and
// its save compares that print with the row as stored, under the save's own lock. A row changed meanwhile
// is not written over; the user is told who saved it and when (Sys_EditStamp, written by every window save).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class GridModel;
class clsDbAdo;

struct StoredRowRef {
    QString Table;
    long ID = 0;
    // The columns the window writes; empty for every column of the row.
    QStringList Columns;
    // Lines stored beside the row: those of LineTable whose LineKey holds LineValue, in ID order.
    QString LineTable;
    QString LineKey;
    QVariant LineValue;
};

struct StoredPrint {
    QByteArray Hash; // empty: nothing stored was read (a new record)
    QDateTime ReadAt;
};

// The print of the row as stored now; an empty print when the row is gone or could not be read.
StoredPrint TakeStoredPrint(clsDbAdo& db, const StoredRowRef& ref);
// Empty when the row is stored as printed (or nothing was printed, or the row is gone: the callers tell a
// delete apart); otherwise what the user is told: that `what` (该单据, 该记录) was changed since it was
// opened, by whom and when. Read it inside the save's transaction, after the row is locked.
QString ChangedSinceRead(clsDbAdo& db, const StoredRowRef& ref, const StoredPrint& print, const QString& what);
// A list's row against the row as stored: empty when every column the list shows that the table has holds
// what the list shows (or the row is gone); otherwise what the user is told, as ChangedSinceRead says it,
// who and when from the row's last window save. A delete asks it, holding the row, as a save does.
QString ChangedSinceShown(clsDbAdo& db, const QString& table, long id, const GridModel& grid, int row, const QString& what);
// Holds the stored row against other users' writes until the caller's transaction ends (the server; on
// SQLite the transaction holds the file). False when it could not be read.
bool HoldStoredRow(clsDbAdo& db, const QString& table, long id);
// Notes that the current user saved the row now, in the caller's transaction. False when it could not be written.
bool StampStoredRow(clsDbAdo& db, const QString& table, long id);
// A deleted row's note goes with it, in the caller's transaction.
bool UnstampStoredRow(clsDbAdo& db, const QString& table, long id);
// The closing words of the refusal: the user's change was not stored, and reloading is offered.
QString ChangedSinceReadQuestion(const QString& changed);
