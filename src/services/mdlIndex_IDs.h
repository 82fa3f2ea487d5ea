#pragma once
// The look-ups of module mdlIndex that need no tree: a group's ancestors and the extremes of a column.
// The layers below the trees use them; trees/mdlIndex.h brings them to its callers.
#include <QString>
#include <QVariant>

class clsDbAdo;
class Recordset;

// True when the recordset has a field of that name.
bool IsExistRsField(const Recordset* rs, const QString& name);

// The group's ParentID, with its Name into name; empty (name untouched) when the row is missing.
QVariant GetParentIDAndName(clsDbAdo* db, long groupId, const QString& table, QString& name);
// The group's ancestors, nearest first, without the group and without 0; the walk stops at an ID it
// has met, so a ParentID cycle ends.
QString GetParentIDList(clsDbAdo* db, long groupId, const QString& table);

// ---- IDs ----
// The largest value of the column (ID when empty) plus 1; 1 when the table is empty or the query
// fails; 0 when the next value does not fit in 32 bits. Never raises, logs nothing.
long GetMaxID(clsDbAdo* db, const QString& table, const QString& field = QString());
// The largest value; 0 when the table is empty or the query fails.
long GetMaxValue(clsDbAdo* db, const QString& table, const QString& field = QString());
// The smallest value; 0 when the table is empty or the query fails.
long GetMinID(clsDbAdo* db, const QString& table, const QString& field = QString());
// The next number among the rows whose BillDate lies in the current period (CurYear, CurMonth; the
// clock's year and month while those are 0); 1 when there is none.
long GetMaxIDOfMonth(clsDbAdo* db, const QString& table, const QString& field = QString());
// ---- end IDs ----
