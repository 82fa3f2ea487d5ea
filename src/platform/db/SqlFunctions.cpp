#include "platform/db/SqlFunctions.h"

bool RegisterSqliteFunctions(sqlite3*) { return true; }
QStringList PgFunctionStatements() { return {}; }
