#pragma once
// Data clearing: the clearable items of a module (SoftParm.TableList, "caption:table|table;…"), each
// emptying its tables, and the run that empties the ticked ones with a log line each, in one transaction.
#include <QList>
#include <QString>
#include <QStringList>

class clsDbAdo;

struct DBClearItem {
    QString caption; // Name
    QString tables;  // Func: the "|"-separated table names
};

// Every piece before the last ";" is an item; the first ":" ends its caption (none: an empty caption
// and the whole piece as tables).
QList<DBClearItem> ParseDBClearList(const QString& tableList);
// The items of the module's SoftParm row in the system database; none when the row or list is missing.
QList<DBClearItem> LoadDBClearItems(long softId);

// Operation 1 on both administrator entries.
bool DBClearAllowed();
QString DBClearDeniedText();

struct DBClearResult {
    bool ok = false;
    QString failedTable; // the table (or "Sys_Log" for a log line) that could not be cleared
    QString error;
    QStringList skipped; // names that are no table of the account set
    // What the window tells: "清除数据成功！" (with the skipped names), or the failure.
    QString Message() const;
};

// Empties every table of the items in order, each with its dependants (TablesWithDependants: tab rows, relation
// rows, sheets) and its kinds' approval decisions, and writes one log line per item, all in one transaction: a
// failure undoes everything. Names that are not tables of the account set are skipped. The picture files the
// cleared rows named go once committed, when they lay in the picture folder and no row names them any more.
DBClearResult ClearDBItems(clsDbAdo& db, const QList<DBClearItem>& items);
