#pragma once
// The scrap snapshot: a copy of an asset's register row in Equip_BF, found again by its ObjID.
#include <QString>

class clsDbAdo;

// Writes the snapshot of asset equipId (its EquipMent row as it is now) into Equip_BF, replacing the
// asset's earlier snapshot. Every column Equip_BF shares by name with EquipMent is copied; ObjID is the
// asset's ID. The row takes the asset's ID unless another asset's scrap row holds it, then a new one.
// With keepExisting an asset that has a snapshot already keeps it and nothing is written.
// Runs in one transaction (or inside the caller's). False, with the reason in *err, when the asset has
// no register row or a statement failed; nothing is changed then.
bool SnapshotEquipBF(clsDbAdo& db, long equipId, bool keepExisting = false, QString* err = nullptr);
