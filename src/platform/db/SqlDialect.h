#pragma once
// The only place that knows the SQL dialects: callers compose Access text for SQLite connections and
// SQL Server text for PostgreSQL connections; clsDbAdo passes every statement through here.
#include <QString>

QString TranslateAccessToSqlite(const QString& sql);
QString TranslateSqlServerToPg(const QString& sql);
