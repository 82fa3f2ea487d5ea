#pragma once
// The lists an opened account set starts with: drop-down definitions, units, currencies, parameters.
#include <QString>

class clsDbAdo;

void InitSysComboList(clsDbAdo& db);
void InitSysParms();
long GetIDByCode(const QString& code, const QString& tableName);
