#include "records/mdlDoc.h"

#include "shell/NotBuilt.h"

#include "util/Err.h"
#include "util/vb.h"

int GetFieldTypeClass(int t) {
    if ((t >= 2 && t <= 6) || t == 14 || (t >= 16 && t <= 21) || t == 131) return 1;
    if (t == 7 || (t >= 133 && t <= 135)) return 2;
    if (t == 11) return 3;
    return 0;
}

bool StrToBool(const QString& text) {
    if (text.isEmpty()) return false;
    try {
        return CBool(text);
    } catch (...) {
        Err::Clear();
        return false;
    }
}

// The asset recount comes with the record operations.
void CalcEquipSBAmount(long, long, long) { ShowNotBuilt(QStringLiteral("资产数量重算")); }

bool IsTreeTable(const QString& table) {
    const QString t = table.toLower();
    return t == QLatin1String("htb") || t == QLatin1String("equipment") || t == QLatin1String("equip_lbsubject");
}
