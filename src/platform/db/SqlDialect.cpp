#include "platform/db/SqlDialect.h"

QString TranslateAccessToSqlite(const QString& sql) { return sql; }
QString TranslateSqlServerToPg(const QString& sql) { return sql; }
