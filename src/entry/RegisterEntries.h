#pragma once
// The procedures of the upkeep and scrap parts that the register update calls, in one place so that
// tests and the update see the same seam.
#include <QString>

#include <functional>

class Recordset;
class clsDbAdo;

namespace RegisterEntries {
void UpdateEquipMentState(const QString& state, long objId);
void UpdateEquipYXBY(long mode, long objId, const QString& code, QString& level, const QString& date);
void UpdateEquipMentJYDate(long objId, long planId);
void UndateJHState(const QString& table, long planId, Recordset* rs);
void UpdatJHAllByID(const QString& table, const QString& date, long planId);
double CalcEquipTJByID(const QString& name, long objId, long year, long month, long excludeId);
// The asset's scrap row in Equip_BF (kept when it has one already); false with *err when it was not written.
bool SnapshotEquipBF(clsDbAdo& db, long equipId, bool keepExisting, QString* err);
} // namespace RegisterEntries
