#include "entry/RegisterEntries.h"

#include "browser/EquipScrap.h"

// Until the upkeep statistics and plans are part of the program, a save changes none of them; the scrap
// snapshot is the browser's.
namespace RegisterEntries {
void UpdateEquipMentState(const QString&, long) {}
void UpdateEquipYXBY(long, long, const QString&, QString&, const QString&) {}
void UpdateEquipMentJYDate(long, long) {}
void UndateJHState(const QString&, long, Recordset*) {}
void UpdatJHAllByID(const QString&, const QString&, long) {}
double CalcEquipTJByID(const QString&, long, long, long, long) { return 0; }
bool SnapshotEquipBF(clsDbAdo& db, long equipId, bool keepExisting, QString* err) {
    return ::SnapshotEquipBF(db, equipId, keepExisting, err);
}
} // namespace RegisterEntries
