#include "vouchers/OrderLineRules.h"

#include <QVariant>

#include "goods/clsMtl.h"
#include "util/mdlString.h"
#include "util/vb.h"

bool OrderCellEditable(long propType, const clsMtl* mtl, const QString& key, bool* button) {
    if (button) *button = false;
    switch (propType) {
    case 1: {
        if (mtl && mtl->IsSaved) {
            // A stored line keeps its goods and prices until one of these cells was edited; a count's
            // quantity is typed as what was counted.
            static const QStringList open{QStringLiteral("RateType"), QStringLiteral("Remark"), QStringLiteral("Agio"),
                                          QStringLiteral("Amount"), QStringLiteral("PDAmount")};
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

QString OrderCellFault(long propType, long orderType, const QString& key, const QString& text) {
    static const QStringList quantities{QStringLiteral("Amount"), QStringLiteral("UBAmount"), QStringLiteral("UAmount1"),
                                        QStringLiteral("UAmount2"), QStringLiteral("PDAmount")};
    static const QStringList goodsNumbers{QStringLiteral("OriginPrice"), QStringLiteral("CostPrice"), QStringLiteral("UPrice1"),
                                          QStringLiteral("UPrice2"),     QStringLiteral("CJPrice"),   QStringLiteral("Price"),
                                          QStringLiteral("Agio"),        QStringLiteral("Cess"),      QStringLiteral("JF"),
                                          QStringLiteral("CusVal1"),     QStringLiteral("CusVal2"),   QStringLiteral("CusVal3")};
    static const QStringList feeNumbers{QStringLiteral("BCSFMoney"), QStringLiteral("BCJHMoney")};
    const bool quantity = propType == 1 && quantities.contains(key);
    if (!quantity && !(propType == 1 && goodsNumbers.contains(key)) && !(propType == 2 && feeNumbers.contains(key)))
        return QString();
    const QString fault = TypedNumberFault(text, false, -kOrderCellLimit, kOrderCellLimit);
    if (!fault.isEmpty()) return fault;
    const bool returns = orderType == 33 || orderType == 42 || orderType == 52 || orderType == 54;
    if (quantity && key != QLatin1String("PDAmount") && !returns && orderType < 60 && Val(text) < 0)
        return QStringLiteral("不能为负数，只有退货单据才能输入负的数量！");
    return QString();
}

QString OrderGoodsKey(const QString& key, bool gridHasCLCode) {
    return key == QLatin1String("Code") && !gridHasCLCode ? QStringLiteral("CLCode") : key;
}
