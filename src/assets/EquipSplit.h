#pragma once
// The asset split without its window: the parts of one asset in Equip_CF, and the save that puts one
// new register record per part in the old record's place.
#include <QList>
#include <QString>

class clsDbAdo;

// One part as the parts grid holds it: the texts of its cells.
struct SplitPart {
    QString Code, Amount, Price, SumP, JRate, EndValue;
};

namespace EquipSplit {

enum class Built { Ok, Failed, Error };

// Builds asset id into n parts (fewer than 1 builds one), replacing the parts of an earlier build, in
// one transaction. Each part gets the asset's quantity divided evenly in whole numbers, the rest in the
// last part, and the code of the asset followed by the part number ("01", "02", ... "100"). Failed (with
// the database's text in err) when a statement failed; Error (logged under SplitEquip) when the asset is
// not found or a quantity lies outside -32768..32767.
Built BuildParts(clsDbAdo& db, long id, long n, QString* err);

// Adds one EquipMent record per part, a copy of the old record with the part's Code, Amount, Price,
// SumP, JRate, EndValue and OriginValue (= SumP), with consecutive new IDs; moves the old record's
// transfer, lending, acceptance and repair rows to the first new record and deletes the old record.
// All in one transaction: false with the reason in err, nothing changed, when any step failed or parts
// is empty. *firstId gets the first new ID.
bool SaveParts(clsDbAdo& db, long oldId, const QList<SplitPart>& parts, QString* err, long* firstId = nullptr);

} // namespace EquipSplit
