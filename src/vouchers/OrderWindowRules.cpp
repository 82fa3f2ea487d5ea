/*
 * Decides what the voucher window shows and allows from plain values, without touching a widget.
 * ApplyOrderToolbarRules changes the caller's map of button states in place, one rule after
 * another; OrderStateLabels reads a voucher and returns fresh labels. The type tests map number
 * ranges and fixed numbers to answers and share no state with the rest.
 */
#include "vouchers/OrderWindowRules.h"

#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "util/vb.h"

// The bounds are open: 60, 4700 and 5100 themselves give 0, while 4699 gives 2 and 4701 gives 1.
long GetPropType(long t) {
    if ((t > 4700 && t < 5100) || t < 60) return 1;
    if (t > 60 && t < 4700) return 2;
    if (t > 5100) return 4;
    return 0;
}

namespace {

void orderButtons(QHash<QString, OrderButtonState>& buttons, std::initializer_list<const char*> keys,
                  bool OrderButtonState::*member, bool value) {
    for (const char* k : keys) {
        auto it = buttons.find(QString::fromLatin1(k));
        if (it != buttons.end()) (*it).*member = value;
    }
}

} // namespace

// Later rules overwrite earlier ones, so their order is part of the result: with Modal 0 and
// SeeMode 1, "Save" is first shown by the modal rule and then hidden by the SeeMode rule.
void ApplyOrderToolbarRules(const OrderToolbarInput& in, QHash<QString, OrderButtonState>& b) {
    const bool modal = in.Modal == 1;
    orderButtons(b, {"Oper", "Delete", "Edit", "Excel", "PrintPreview"}, &OrderButtonState::Enabled, in.HasRecord);
    orderButtons(b, {"Audit", "First", "Pre", "Next", "Last", "sep1", "sep2", "Save"}, &OrderButtonState::Visible,
                 in.HasRecord);
    orderButtons(b, {"Save", "Add", "Delete", "Audit", "Oper", "First", "Pre", "Next", "Last", "sep1", "sep2"},
                 &OrderButtonState::Visible, !modal);
    orderButtons(b, {"OK"}, &OrderButtonState::Visible, modal);
    if (in.SeeMode == 1)
        orderButtons(b, {"OK", "Save", "Add", "Delete", "First", "Pre", "Next", "Last", "sep1", "sep2"},
                     &OrderButtonState::Visible, false);
    if (in.DelState == 1) {
        auto it = b.find(QStringLiteral("Delete"));
        if (it != b.end()) it->Caption = QStringLiteral("作废");
    }
    orderButtons(b, {"Audit", "Oper"}, &OrderButtonState::Visible, !in.Hotel);
    orderButtons(b, {"Card", "preorder"}, &OrderButtonState::Visible, false);
    orderButtons(b, {"Bar1"}, &OrderButtonState::Visible, !modal);
    auto jz = b.find(QStringLiteral("JZ"));
    // No rule above changes "JZ", so its visibility here is the one the caller put into the map.
    if (jz != b.end() && jz->Visible) orderButtons(b, {"Bar1"}, &OrderButtonState::Visible, true);
}

OrderLabels OrderStateLabels(const clsOrder& o) {
    OrderLabels l;
    if (o.CheckFlag == 1) {
        l.Flag = QStringLiteral("已审核");
        l.Lock = true;
    } else {
        l.Flag = QStringLiteral("未审核");
        l.FlagVisible = o.OrderType() != 46;
    }
    l.AuditShowsUnAudit = o.CheckFlag != 0;
    if (o.FlagE == -1) {
        l.Flag = QStringLiteral("作废");
        l.FlagRed = true;
        l.SFKVisible = false;
        l.Lock = true;
    } else {
        if (o.FlagE >= 1) l.Flag += QStringLiteral("[已执行]");
        const long t = o.OrderType();
        if (t == 9 && o.AuthStatus == QStringLiteral("办理审结")) l.Lock = true;
        if (t == 31 || t == 41) {
            l.SFKVisible = true;
            // Rounding comes before the test, so a remainder such as 0.004 counts as nothing owed.
            const double open = Round(o.WSFMoney(), 2);
            if (open != 0) {
                l.SFK = QStringLiteral("未收付款：") + CStr(QVariant(open));
                l.SFKRed = true;
            } else {
                l.SFK = QStringLiteral("无欠款");
            }
        }
    }
    l.FlagF = o.FlagF == 1 ? QStringLiteral("已被引用") : QStringLiteral("未引用");
    return l;
}

bool OrderMovesABill(long orderType) {
    return orderType == 2110 || orderType == 2210 || orderType == 2410 || orderType == 2610;
}

bool OrderKeepsAttachments(long orderType) {
    // Answered before the table lookup, so types 2001 to 2699 give false whatever table they map
    // to.
    if (orderType > 2000 && orderType < 2700) return false;
    const QString table = GetOrderTableName(orderType);
    return table == QLatin1String("JXC_Order") || table == QLatin1String("JXC_IOCK") || table == QLatin1String("JXC_SFB");
}
