/*
 * Runs SQL text on an in-memory SQLite database and on a temporary PostgreSQL database, and
 * returns results in a form that can be compared. Both classes offer Exec for statements and Value
 * for the first column of the first row, and both leave the engine's message in error. Value
 * passes its result through NormalValue, so the same number reads the same from either engine.
 * PgDb depends on a server, so a test must ask Ready() before it uses the connection.
 */
#pragma once
// Bare connections to both engines for the dialect tests: the translated text goes straight to the
// engine, so what the tests see is what the engine makes of it.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QString>

#include "platform/db/SqlFunctions.h"
#include "platform/db/SqliteDates.h"
#include "support/TestEnv.h"

// A value as text for comparing results across engines: numbers in one form, null as "<null>",
// a failure as "error".
inline QString NormalValue(const QString& text, bool isNull, bool isNumber) {
    // Null is tested first, so it stays distinct from an empty text. Numbers are parsed and
    // printed again with up to 15 digits, so 2.50 from one engine and 2.5 from the other both read
    // 2.5.
    if (isNull) return QStringLiteral("<null>");
    return isNumber ? QString::number(text.toDouble(), 'g', 15) : text;
}

class SqliteDb {
public:
    SqliteDb() {
        sqlite3_open(":memory:", &db_);
        RegisterSqliteFunctions(db_);
    }
    ~SqliteDb() { sqlite3_close(db_); }
    // The object owns the handle and closes it in its destructor; a copy would close it twice.
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    bool Exec(const QString& sql) {
        char* err = nullptr;
        IsoDatesBeforeStatement(db_, sql); // as the connection keeps dates in one form
        const bool ok = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK;
        IsoDatesAfterStatement(db_, sql);
        // The message belongs to SQLite, so it is copied before it is freed on the next line.
        // After a success err is null, which sqlite3_free accepts.
        error = ok ? QString() : QString::fromUtf8(err);
        sqlite3_free(err);
        return ok;
    }
    // The first column of the first row.
    QString Value(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db_));
            return QStringLiteral("error");
        }
        // Stays as it is when the statement ends without a row, so an empty result differs from a
        // null and from a failure.
        QString out = QStringLiteral("<no row>");
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            out = NormalValue(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                              sqlite3_column_type(st, 0) == SQLITE_NULL,
                              sqlite3_column_type(st, 0) == SQLITE_INTEGER || sqlite3_column_type(st, 0) == SQLITE_FLOAT);
        } else if (rc != SQLITE_DONE) {
            error = QString::fromUtf8(sqlite3_errmsg(db_));
            out = QStringLiteral("error");
        }
        // Comes after the text was copied into out, because finalizing the statement ends the life
        // of the column's buffer.
        sqlite3_finalize(st);
        return out;
    }
    QString error;

private:
    sqlite3* db_ = nullptr;
};

// A throw-away database on the test server with the functions created in it.
class PgDb {
public:
    // Each early return leaves ok_ false. The connections opened so far are kept for the
    // destructor to close.
    PgDb() {
        const auto info = TestPgConnInfo();
        if (!info) return;
        admin_ = PQconnectdb(info->toUtf8().constData());
        if (PQstatus(admin_) != CONNECTION_OK) return;
        name_ = UniqueDbName(QStringLiteral("lanxu_dialect"));
        Run(admin_, "DROP DATABASE IF EXISTS " + name_);
        if (!Run(admin_, "CREATE DATABASE " + name_)) return;
        // A second connection is needed because a PostgreSQL session stays in the database it was
        // opened on.
        conn_ = PQconnectdb((*info + " dbname=" + name_).toUtf8().constData());
        if (PQstatus(conn_) != CONNECTION_OK) return;
        Run(conn_, "SET client_min_messages = warning");
        for (const QString& s : PgFunctionStatements())
            if (!Run(conn_, s)) return;
        ok_ = true;
    }
    ~PgDb() {
        // Closed first, since the server refuses to drop a database that still has a session.
        if (conn_) PQfinish(conn_);
        if (admin_ && !name_.isEmpty()) Run(admin_, "DROP DATABASE IF EXISTS " + name_);
        if (admin_) PQfinish(admin_);
    }
    PgDb(const PgDb&) = delete;
    PgDb& operator=(const PgDb&) = delete;

    bool Ready() const { return ok_; }
    bool Exec(const QString& sql) { return Run(conn_, sql); }
    QString Value(const QString& sql) {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        QString out;
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            error = QString::fromUtf8(PQerrorMessage(conn_));
            out = QStringLiteral("error");
        } else if (PQntuples(r) == 0) {
            out = QStringLiteral("<no row>");
        } else {
            const Oid type = PQftype(r, 0); // int2, int4, int8, float4, float8, numeric
            const bool number = type == 20 || type == 21 || type == 23 || type == 700 || type == 701 || type == 1700;
            out = NormalValue(QString::fromUtf8(PQgetvalue(r, 0, 0)), PQgetisnull(r, 0, 0), number);
        }
        PQclear(r);
        return out;
    }
    QString error;

private:
    bool Run(PGconn* c, const QString& sql) {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        const ExecStatusType st = PQresultStatus(r);
        // Statements without a result and queries both count as success. The error text is cleared
        // then, so it describes the latest call.
        const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        error = ok ? QString() : QString::fromUtf8(PQerrorMessage(c));
        PQclear(r);
        return ok;
    }
    PGconn* admin_ = nullptr;
    PGconn* conn_ = nullptr;
    QString name_;
    bool ok_ = false;
};
