#pragma once
// An SQLite file opened on a second thread while start-up builds its windows. Opening reads the file's
// whole schema, which for an account set of some 330 tables, views and indexes is a tenth of a start.
// The next clsDbAdo::OpenDB of that file takes the connection over, when it is still the same file;
// otherwise it opens the file itself, so what it reports is what it reports without this.
#include <QString>

// Starts opening file; one file at a time (a second start drops the first).
void StartOpenAhead(const QString& file);
// Closes a connection opened ahead that no OpenDB took (after its thread has ended).
void DropOpenedAhead();

class clsDbAdo;
// Whether an opened connection can have the write lock now, waiting for it as a write would, without
// keeping it (its error text says why not). On a file it makes none of the date triggers a transaction's
// start makes: the opening of the account set only asks.
bool CanTakeWriteLock(clsDbAdo& db);
