#pragma once
// How a connection to an SQLite file waits for another connection's lock.
struct sqlite3;

// Makes db wait up to BusyTimeout() for a lock, trying again every millisecond. SQLite's own wait tries
// ever more seldom (every 100 ms at last): another writer saving again and again can hold the lock at
// each try, and the waiter would give up though the lock was free many times in between.
void WaitOnLocks(sqlite3* db);
