#pragma once
// libpq, loaded when a server is first reached: a program that works on files never maps it and the
// libraries it needs (Kerberos, LDAP, TLS, some twenty), which cost start-up about a third of an empty
// window's whole start. Calls go through Pq().PQname(...), with libpq's own names and types.
#include <libpq-fe.h>

#include <QString>

#define LANXU_PQ_FUNCTIONS(X)                                                                                       \
    X(PQconnectdbParams) X(PQstatus) X(PQerrorMessage) X(PQfinish) X(PQconninfoParse) X(PQconninfoFree)             \
    X(PQfreemem) X(PQexec) X(PQexecParams) X(PQresultStatus) X(PQresultErrorMessage) X(PQclear) X(PQnfields)        \
    X(PQntuples) X(PQftype) X(PQfname) X(PQfmod) X(PQftable) X(PQftablecol) X(PQgetisnull) X(PQgetvalue)            \
    X(PQgetlength) X(PQtransactionStatus) X(PQcmdStatus) X(PQcmdTuples) X(PQsocket) X(PQconsumeInput) X(PQreset)

struct PgApi {
#define LANXU_PQ_MEMBER(name) decltype(&::name) name = nullptr;
    LANXU_PQ_FUNCTIONS(LANXU_PQ_MEMBER)
#undef LANXU_PQ_MEMBER
};

// Loads libpq once; false (with the reason in err) when it is not installed or lacks an entry.
bool PgLibLoaded(QString* err = nullptr);
// The entries; only after PgLibLoaded() said true (every call is on a connection it made).
const PgApi& Pq();
