#pragma once
// Conversions the record operations and the row copies share.
#include <QString>

// True for the numeric ADO types: 2-6, 14, 16-21, 131.
bool IsNumericFieldType(int adoType);
// 1 numeric (ADO types 2-6, 14, 16-21, 131), 2 date and time (7, 133-135), 3 boolean (11), 0 the rest.
int GetFieldTypeClass(int adoType);
// False for empty text; "True"/"False" or a number (non-zero is true); anything else is false.
bool StrToBool(const QString& text);
// An asset's quantities as its movements give them.
struct EquipAmounts {
    double In = 0, Out = 0, KC = 0, BG = 0, CZ = 0, HB = 0;
};
// Recounts the quantities of asset equipId from its movements. With excludeId 0 (store mode) the figures
// are written into its EquipMent row in one transaction; any other excludeId only computes them, leaving
// out row excludeId (when above 0) from the sums of the movement kind that gridType edits. False, with a
// log line, when a sum or a write failed (nothing is written then).
bool CalcEquipSBAmount(long equipId, long gridType, long excludeId, EquipAmounts& amounts);
inline bool CalcEquipSBAmount(long equipId, long gridType, long excludeId) {
    EquipAmounts ignored;
    return CalcEquipSBAmount(equipId, gridType, excludeId, ignored);
}
// The master tables whose rows form a ParentID tree: "htb", "equipment", "equip_lbsubject", in any case.
bool IsTreeTable(const QString& table);
// The address of an attached file: ServerHTTP without its trailing "/" (with "http://" before it when it
// does not start with "http"), "/" and the relative path.
QString GetAttachUrl(const QString& relPath);
