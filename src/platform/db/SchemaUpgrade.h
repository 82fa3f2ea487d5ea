#pragma once
// Bringing an existing database up to schema text step by step, inside the caller's own transaction (what
// UpgradeSchemaText does in one of its own). The upgrade creates, besides the tables, views and columns a
// database lacks, the indexes of its tables it lacks (by name); a unique one its rows would break is left out
// and logged.
#include <QString>
#include <QStringList>

#include "platform/db/SchemaDdl.h"

class clsDbAdo;

// The statements UpgradeSchemaText would run, not run: *filled gets the tables whose rows they insert.
bool UpgradeSchemaStatements(clsDbAdo& db, const QString& schemaText, const QString& rowsText, QStringList* statements,
                             QStringList* filled, QString* err);
// On PostgreSQL, what moves the sequences of the COUNTER columns of the tables named (every table of the schema
// when none is) past the rows they hold; nothing on SQLite.
QStringList CounterMoves(clsDbAdo& db, const Schema& schema, const QStringList& tables);
// Runs schema statements as they stand, in the caller's transaction; False with *err naming the one that failed.
bool RunSchemaStatements(clsDbAdo& db, const QStringList& statements, QString* err);
