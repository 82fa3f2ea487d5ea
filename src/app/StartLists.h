#pragma once
// The lists an opened account set starts with: drop-down definitions, units, currencies, parameters.
#include <QSet>
#include <QString>

class clsDbAdo;

// Every list code of Pub_TypeList in lower case, a drop-down or not: rebuilt by InitSysComboList when an
// account set opens (the layout designer's automatic fill asks it).
inline QSet<QString> TypeListDict;

void InitSysComboList(clsDbAdo& db);
void InitSysParms();
long GetIDByCode(const QString& code, const QString& tableName);
