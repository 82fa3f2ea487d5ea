// The voucher window's hotel side: a partner or member row taken into the header (UpdateCtrlByRs), its
// voucher share here, its bill share in UpdateCtrlByRsBill.
#include "hotel/clsHotel.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/Recordset.h"
#include "services/clsOrder.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/OrderLineRules.h"
#include "vouchers/dlgOrder.h"

void dlgOrder::UpdateCtrlByRs(Recordset* rs) {
    if (!rs || rs->Eof() || rs->Bof()) return;
    if (mbHotel) {
        UpdateCtrlByRsBill(rs);
    } else if (mcOrder) {
        clsOrder& o = *mcOrder;
        ResumeNext([&] { o.CustomerCode = CStr(rs->Fields(QStringLiteral("Code"))); });
        ResumeNext([&] { o.Customer = CStr(rs->Fields(QStringLiteral("Name"))); });
        ResumeNext([&] { o.JHAddress = CStr(rs->Fields(QStringLiteral("HomeAddress"))); });
        // A partner without a discount of its own pays the full price (0 would zero every line).
        ResumeNext([&] {
            const double agio = Val(rs->Fields(QStringLiteral("YHAgio")));
            o.Agio = agio == 0 ? 1 : agio;
        });
        ResumeNext([&] { UpdateCtrlByCustomer(); });
    }
    const double agio = mbHotel && mcHotel ? mcHotel->Agio : mcOrder ? mcOrder->Agio : 1;
    ResumeNext([&] {
        if (ControlItem* field = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("Agio")) : nullptr)
            field->SetText(OrderNumberText(agio));
    });
    ResumeNext([&] {
        if (OrderHeaderCalls().UpdateMtlByCol) OrderHeaderCalls().UpdateMtlByCol(*this, QStringLiteral("Agio"), agio);
    });
    mbChanged = true;
}

void dlgOrder::BillEnter(const QString& key, double value) {
    if (!mcHotel || !mCtrlItems) return;
    clsHotel& h = *mcHotel;
    ControlItems* items = mCtrlItems.get();
    const auto show = [items](const char* name, double v) {
        if (ControlItem* field = items->GetItem(QString::fromLatin1(name))) field->SetText(OrderNumberText(v));
    };
    const auto paid = [&] {
        show("ZLMoney", h.GetZLMoney());
        show("SSMoney", h.SSMoney());
    };
    if (key == QLatin1String("agio")) {
        h.Agio = value;
        h.OriginPrice = h.HourJF == 1 ? h.PriceHour : h.PriceDay;
        h.Price = h.Agio * h.OriginPrice;
        show("Price", h.Price);
        if (OrderHeaderCalls().UpdateMtlByCol) OrderHeaderCalls().UpdateMtlByCol(*this, QStringLiteral("Agio"), h.Agio);
    } else if (key == QLatin1String("yhmoney")) {
        // The discount lowers what is due: the total after discount, and with it the amount to pay.
        h.SetYHMoney(value);
        h.SerialControls(true, items);
    } else if (key == QLatin1String("totalprice")) {
        h.TotalPrice = value;
        h.SerialControls(true, items);
    } else if (key == QLatin1String("djqmoney")) {
        h.DJQMoney = value;
        paid();
    } else if (key == QLatin1String("bkzfmoney")) {
        h.BKZFMoney = value;
        paid();
    } else if (key == QLatin1String("yzdays") || key == QLatin1String("xzdays")) {
        const long days = CLng(QVariant(value));
        (key == QLatin1String("yzdays") ? h.YZDays : h.XZDays) = days;
        h.TotalPrice = h.PriceYJ * double(days);
        h.YJMoney = h.PriceYJ * double(days);
        show("TotalPrice", h.TotalPrice);
        show("YJMoney", h.YJMoney);
    }
}
