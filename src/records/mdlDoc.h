#pragma once
// Conversions the record operations and the row copies share.
#include <QString>

// 1 numeric (ADO types 2-6, 14, 16-21, 131), 2 date and time (7, 133-135), 3 boolean (11), 0 the rest.
int GetFieldTypeClass(int adoType);
// False for empty text; "True"/"False" or a number (non-zero is true); anything else is false.
bool StrToBool(const QString& text);
// Recounts the quantities and values of asset equipId in EquipMent from its movements, leaving out
// record excludeId (0 for none) for the movement grid types that say so.
void CalcEquipSBAmount(long equipId, long gridType, long excludeId);
// The master tables whose rows form a ParentID tree: "htb", "equipment", "equip_lbsubject", in any case.
bool IsTreeTable(const QString& table);
