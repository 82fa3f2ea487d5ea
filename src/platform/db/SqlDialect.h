#pragma once
// The only place that knows the SQL dialects: callers compose Access text for SQLite connections and
// SQL Server text for PostgreSQL connections; clsDbAdo passes every statement through here.
#include <QString>

QString TranslateAccessToSqlite(const QString& sql);
QString TranslateSqlServerToPg(const QString& sql);

class QDateTime;
// A date or time as the program's SQL writes it, in #…# literals and in text bound for a date column:
// y-m-d (also with / . or 年月日, a T or blank before the time), m/d/y, d/m/y where the first number
// cannot be a month, a time alone (on 1899-12-30, as Access keeps times). Invalid when it is none.
QDateTime ParseSqlDate(const QString& text);
