#pragma once
// The parameter store: named values in Pub_ParmSet of the open account set, their cache ParmDict and
// the typed working values (AppGlobals.h).
#include <QList>
#include <QPair>
#include <QString>

class clsDbAdo;
class Recordset;

void LoadParmSet();
void CheckParmSet();
void AddParmRow(Recordset& rs, long parentId, const QString& code, const QString& value);
// The cached value; on a miss the stored row is read, and the default written only when there is none.
QString GetParmValueEx(const QString& code, const QString& defaultValue);
// The value read from the table itself; the default when no row has the code, empty when unreadable.
QString GetParmValue(const QString& code, const QString& defaultValue);
void SetParmValue(const QString& code, const QString& value);
// False when nothing could be written (the reason in db's ErrText).
bool SetParmValueEx(clsDbAdo& db, const QString& code, const QString& value);
long GetLastDay(long year, long month);
// Every working value of the store as (code, value text), in load order.
QList<QPair<QString, QString>> ParmWorkingValues();
