#include "vouchers/OrderLineRules.h"

#include <QVariant>

#include "goods/clsMtl.h"
#include "util/vb.h"

bool OrderCellEditable(long propType, const clsMtl* mtl, const QString& key, bool* button) {
    if (button) *button = false;
    switch (propType) {
    case 1: {
        if (mtl && mtl->IsSaved) {
            // A stored line keeps its goods and prices until one of these cells was edited.
            static const QStringList open{QStringLiteral("RateType"), QStringLiteral("Remark"), QStringLiteral("Agio"),
                                          QStringLiteral("Amount")};
            if (!open.contains(key)) return false;
            if (key == QLatin1String("Amount") && mtl->MtlType == 2) return false;
        }
        static const QStringList never{QStringLiteral("CLName"), QStringLiteral("XHType"), QStringLiteral("SumP"),
                                       QStringLiteral("PerJS"),  QStringLiteral("SumCess"), QStringLiteral("SumYH"),
                                       QStringLiteral("SumPEx"), QStringLiteral("SumJF"),   QStringLiteral("FZUnit")};
        return !never.contains(key);
    }
    case 3: {
        static const QStringList open{QStringLiteral("agio"), QStringLiteral("hourjf"), QStringLiteral("price"),
                                      QStringLiteral("originprice"), QStringLiteral("ratetype")};
        return open.contains(key.toLower());
    }
    case 4: {
        const QString k = key.toLower();
        if (button)
            *button = k == QLatin1String("subname") || k == QLatin1String("subcode") || k == QLatin1String("certmemo");
        return true;
    }
    default: return true;
    }
}

QString OrderNumberText(double value) { return CStr(QVariant(value)); }

QString OrderNumberText(const QString& text) { return OrderNumberText(Val(text)); }
