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
