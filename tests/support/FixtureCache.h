#pragma once
// Fixtures made once and copied for each test. ctest runs every test in a process of its own, several
// at a time, so what is made once lives outside the process: SQLite files in a cache folder beside the
// test programs, server databases as templates on the test cluster. Each is named by a hash of its
// source files and of the test program's build, so a rebuilt program or changed data never meets an old
// copy, and is made under a lock file, so tests started together make it once.
#include <QString>

class clsDbAdo;

// Creates db — the file DBSource (DBType 0), or the database DBName on the server of DBSource, DBUser and
// DBPwd (DBType 1); neither may exist yet — holding what ApplySchemaFolder(folder) writes into an empty
// database, as a copy of one made once, and opens it.
bool CreateDBFromSchema(clsDbAdo& db, const QString& folder, QString* err);

