/*
 * Decides whether a line cell opens, whether a typed or finished value is refused, and how the
 * refusal reads. OrderCellFault judges the text of one cell, while OrderLineValueFault and
 * OrderFeeValueFault judge values; in all three an empty text means accepted. They share the
 * message constants and OrderKindTakesNegativeQuantity. The negative price rule stands in both
 * OrderCellFault and OrderLineValueFault, so a change to it belongs in both.
 */
#include "vouchers/OrderLineRules.h"

#include <QVariant>

#include "goods/clsMtl.h"
#include "util/mdlString.h"
#include "util/vb.h"

bool OrderCellEditable(long propType, const clsMtl* mtl, const QString& key, bool* button) {
    // Cleared first, so every return that does not set it leaves a defined value.
    if (button) *button = false;
    switch (propType) {
    case 1: {
        // Without a record the line is treated as a new one, and only the never list below
        // applies.
        if (mtl && mtl->IsSaved) {
            // A stored line keeps its goods and prices until one of these cells was edited; a count's
            // quantity is typed as what was counted.
            static const QStringList open{QStringLiteral("RateType"), QStringLiteral("Remark"), QStringLiteral("Agio"),
                                          QStringLiteral("Amount"), QStringLiteral("PDAmount")};
            if (!open.contains(key)) return false;
            if (key == QLatin1String("Amount") && mtl->MtlType == 2) return false;
        }
        // This list decides for new lines only: a stored line arrives here with a key from the
        // open list, and none of those is in it. Keys of goods lines are compared with their case,
        // unlike those of kinds 3 and 4.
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
        // The flag only marks the picker columns; the cell opens either way.
        if (button)
            *button = k == QLatin1String("subname") || k == QLatin1String("subcode") || k == QLatin1String("certmemo");
        return true;
    }
    // Fee lines, kind 2, come here as well.
    default: return true;
    }
}

namespace {
const QString kNegativeQuantity = QStringLiteral("不能为负数，只有退货单据才能输入负的数量！");
// Money going back to a partner is what the return vouchers are for.
const QString kNegativePrice = QStringLiteral("单价不能为负数，退货退款请用退货单据！");
const QString kNegativeSettled = QStringLiteral("本次收付金额不能为负数，退款请用退货单据！");
} // namespace

QString OrderNumberText(double value) { return CStr(QVariant(value)); }

// Val drops what follows the leading number and CStr writes the rest in its short form: "1.50abc"
// becomes "1.5".
QString OrderNumberText(const QString& text) { return OrderNumberText(Val(text)); }

QString OrderCellFault(long propType, long orderType, const QString& key, const QString& text) {
    static const QStringList quantities{QStringLiteral("Amount"), QStringLiteral("UBAmount"), QStringLiteral("UAmount1"),
                                        QStringLiteral("UAmount2"), QStringLiteral("PDAmount")};
    static const QStringList prices{QStringLiteral("OriginPrice"), QStringLiteral("CostPrice"), QStringLiteral("UPrice1"),
                                    QStringLiteral("UPrice2"),     QStringLiteral("CJPrice"),   QStringLiteral("Price")};
    static const QStringList goodsNumbers{QStringLiteral("Agio"),    QStringLiteral("Cess"),    QStringLiteral("JF"),
                                          QStringLiteral("CusVal1"), QStringLiteral("CusVal2"), QStringLiteral("CusVal3")};
    static const QStringList feeNumbers{QStringLiteral("BCSFMoney"), QStringLiteral("BCJHMoney")};
    const bool quantity = propType == 1 && quantities.contains(key);
    const bool price = propType == 1 && prices.contains(key);
    // Columns outside the lists leave before any number check, so free text in them is not refused
    // here.
    if (!quantity && !price && !(propType == 1 && goodsNumbers.contains(key)) && !(propType == 2 && feeNumbers.contains(key)))
        return QString();
    const QString fault = TypedNumberFault(text, false, -kOrderCellLimit, kOrderCellLimit);
    // Has to come before Val, which turns unreadable text into 0, a value the sign checks below
    // would let through.
    if (!fault.isEmpty()) return fault;
    const double value = Val(text);
    // -3 in Amount is refused for type 31 and taken for type 33; in PDAmount it passes this check
    // for any type.
    if (quantity && key != QLatin1String("PDAmount") && value < 0 && !OrderKindTakesNegativeQuantity(orderType))
        return kNegativeQuantity;
    if (price && value < 0 && orderType < 60) return kNegativePrice;
    // BCJHMoney gets no sign check, only the number and range check above.
    if (propType == 2 && key == QLatin1String("BCSFMoney")) return OrderFeeValueFault(orderType, value);
    return QString();
}

bool OrderKindTakesNegativeQuantity(long orderType) {
    return orderType == 33 || orderType == 42 || orderType == 52 || orderType == 54 || orderType == 56 || orderType >= 60;
}

// Quantity is judged before price, so a line with both faults reports the quantity. For type 33,
// quantity -2 at price 5 is accepted, but price -5 is refused. Types from 60 up are not checked.
QString OrderLineValueFault(long orderType, const clsMtl& mtl) {
    if (orderType >= 60) return QString();
    if (mtl.Amount() < 0 && !OrderKindTakesNegativeQuantity(orderType)) return kNegativeQuantity;
    for (const double price : {mtl.OriginPrice(), mtl.CJPrice(), mtl.Price()})
        if (price < 0) return kNegativePrice;
    return QString();
}

// Only types 71 and 81 are limited, and zero is accepted.
QString OrderFeeValueFault(long orderType, double settled) {
    if ((orderType == 71 || orderType == 81) && settled < 0) return kNegativeSettled;
    return QString();
}

QString OrderLineRefusal(long lineNo, const QString& what, const QString& fault) {
    return QStringLiteral("第") + QString::number(lineNo) + QStringLiteral("行") +
           (what.isEmpty() ? QString() : u'[' + what + u']') + QStringLiteral("：") + fault;
}

QString OrderGoodsKey(const QString& key, bool gridHasCLCode) {
    return key == QLatin1String("Code") && !gridHasCLCode ? QStringLiteral("CLCode") : key;
}
