#pragma once
// A query that one user action runs over and over with new values (an import checking each of its rows):
// its text is translated once and, on an SQLite file, compiled once; each run reads its rows whole.
// Values are bound, so text from outside never becomes SQL.
#include <QString>
#include <QVariant>

#include <memory>

#include "platform/db/Recordset.h"

class clsDbAdo;

class RepeatedQuery {
public:
    // sql in the connection's composed form (Access text on a file, SQL Server text on a server).
    RepeatedQuery(clsDbAdo& db, const QString& sql);
    ~RepeatedQuery();
    RepeatedQuery(const RepeatedQuery&) = delete;
    RepeatedQuery& operator=(const RepeatedQuery&) = delete;

    // The rows for these values; null when the query cannot run (ErrText), also after the connection closed.
    RecordsetPtr Open(const QVariantList& params);
    // The first field of the first row as text; empty without a row or on a failure.
    QString FirstText(const QVariantList& params);
    QString ErrText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// One read of an SQLite file held across the queries of a run, so that the file's read lock is taken once
// rather than per query. Nothing on a server or inside a transaction the connection has open. Release
// lets go of it (before window events run, which may start a transaction of their own), Hold takes it
// again; the destructor lets go.
class ReadBatch {
public:
    explicit ReadBatch(clsDbAdo& db);
    ~ReadBatch();
    ReadBatch(const ReadBatch&) = delete;
    ReadBatch& operator=(const ReadBatch&) = delete;
    void Hold();
    void Release();

private:
    clsDbAdo& db_;
    bool held_ = false;
};
