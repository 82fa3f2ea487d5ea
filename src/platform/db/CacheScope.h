#pragma once
// While one lives, an SQLite file's page cache of one schema ("main", "temp") holds at least kib KiB, so
// that statements writing or sorting many rows keep them in memory instead of spilling them to a file and
// reading them back; the size it had comes back when it goes. Nothing on a server.
#include <QString>

class clsDbAdo;

class CacheScope {
public:
    CacheScope(clsDbAdo& db, const QString& schema, int kib);
    ~CacheScope();
    CacheScope(const CacheScope&) = delete;
    CacheScope& operator=(const CacheScope&) = delete;

private:
    clsDbAdo& db_;
    QString restore_; // the pragma that puts the size back; empty when it was not changed
};
