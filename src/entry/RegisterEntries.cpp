/*
 * Passes each call on unchanged to the global function of the same name, so results, the level
 * text handed in by reference and the error text come straight from there.
 */
#include "entry/RegisterEntries.h"

#include "assets/mdlRpt.h"
#include "browser/EquipScrap.h"

namespace RegisterEntries {
// The leading :: is needed: without it the name would mean this wrapper, which would then call
// itself without end.
void UpdateEquipMentState(const QString& state, long objId) { ::UpdateEquipMentState(state, objId); }
void UpdateEquipYXBY(long mode, long objId, const QString& code, QString& level, const QString& date) {
    ::UpdateEquipYXBY(mode, objId, code, level, date);
}
void UpdateEquipMentJYDate(long objId, long planId) { ::UpdateEquipMentJYDate(objId, planId); }
void UndateJHState(const QString& table, long planId, Recordset* rs) { ::UndateJHState(table, planId, rs); }
void UpdatJHAllByID(const QString& table, const QString& date, long planId) { ::UpdatJHAllByID(table, date, planId); }
double CalcEquipTJByID(const QString& name, long objId, long year, long month, long excludeId) {
    return ::CalcEquipTJByID(name, objId, year, month, excludeId);
}
bool SnapshotEquipBF(clsDbAdo& db, long equipId, bool keepExisting, QString* err) {
    return ::SnapshotEquipBF(db, equipId, keepExisting, err);
}
} // namespace RegisterEntries
