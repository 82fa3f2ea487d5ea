// The voucher's header totals from its lines (goods vouchers by the line amounts, fee vouchers by the
// amounts settled now) and the side grid of anti-counterfeit codes that counts goods quantities.
#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/OrderLineRules.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

// Null when the window has no header controls, so callers need one test for both a missing set and
// a missing field.
ControlItem* orderField(ControlItems* items, const char* name) {
    return items ? items->GetItem(QString::fromLatin1(name)) : nullptr;
}

// A field the voucher's header does not carry is passed over, so the calculations below can show
// every total without asking which layout is in use.
void orderShow(ControlItems* items, const char* name, double value) {
    if (ControlItem* item = orderField(items, name)) item->SetText(OrderNumberText(value));
}

} // namespace

void dlgOrder::LineTotals(double& total, double& beforeTax) { GoodsLineTotals(grdPage->grid(), total, beforeTax); }

// Sums the goods lines once, then carries the result into the order object, the header fields and
// last the footer. Without header controls or an order it does nothing.
void dlgOrder::CalcOrderMtlPrice() {
    ControlItems* items = mCtrlItems.get();
    if (!items || !mcOrder) return;
    try {
        GridModel* g = grdPage->grid();
        clsOrder& o = *mcOrder;
        double total = 0, beforeTax = 0;
        LineTotals(total, beforeTax);
        o.TotalPrice = total;
        orderShow(items, "TotalPrice", total);
        orderShow(items, "TotalSumHK", beforeTax);
        o.TotalSumHK = beforeTax;
        if (!mbHotel) {
            // The lines' discount is handed to the order first and the field shows what the order
            // then reports. Hotel vouchers skip this step.
            o.KeepDiscount(GoodsLineDiscount(g));
            orderShow(items, "YHMoney", o.YHMoney());
        }
        // The amount to settle is the lines' total, as the save stores it: the header's discount is in them.
        if (orderField(items, "RealSFMoney")) {
            // The order keeps the rounded figure: a total of 12.346 with MoneyLen at 2 is stored
            // and shown as 12.35.
            o.RealSFMoney = Round(total, int(MoneyLen));
            orderShow(items, "RealSFMoney", o.RealSFMoney);
        }
        const ControlItem* amountItem = orderField(items, "Amount");
        const double quantity = amountItem ? Val(amountItem->Text()) : 0;
        // Price is the average per unit: a total of 300 over an Amount of 4 shows 75. When Amount
        // is missing, empty or 0 the divisor is 1, so the full 300 is shown and no division by
        // zero occurs.
        orderShow(items, "Price", total / (quantity != 0 ? quantity : 1));
        if (mlngOrderType == 47) {
            const double points = GridSumCol(g, QStringLiteral("SumJF"));
            o.TotalJF = points;
            orderShow(items, "TotalJF", points);
        }
        if (mbHotel && mcHotel) {
            // Both totals must be in the hotel object before PayWhatIsDue, which is given no
            // figures of its own.
            clsHotel& h = *mcHotel;
            h.TotalPrice = total;
            h.TotalSumHK = HotelListTotal(g);
            h.PayWhatIsDue();
            h.SerialControls(true, items);
        }
        GridSumToFooter(g, grdSum->grid());
    } catch (const VbError& e) {
        // An error is logged and cleared rather than passed on, so the caller carries on. Totals
        // written before the error stay as they are.
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("CalcOrderMtlPrice"), QString(), e.Description);
        Err::Clear();
    }
}

// The key names the header field that drives the calculation: that field's value is kept and the
// others follow from it and from the sum of BCSFMoney.
void dlgOrder::CalcOrderFeePrice(const QString& key) {
    ControlItems* items = mCtrlItems.get();
    if (!items || !mcOrder) return;
    try {
        clsOrder& o = *mcOrder;
        const double total = GridSumCol(grdPage->grid(), QStringLiteral("BCSFMoney"));
        o.TotalSumHK = total;
        orderShow(items, "TotalSumHK", total);
        const QString k = key.toLower();
        if (k == QLatin1String("totalprice")) {
            if (const ControlItem* item = orderField(items, "TotalPrice")) {
                // Text that is not a number raises error 13, which the handler below logs; the
                // order keeps its old TotalPrice, though TotalSumHK has already been renewed.
                if (!IsNumeric(item->Text())) Err::Raise(13, QStringLiteral("Type mismatch"));
                o.TotalPrice = Val(item->Text());
            }
            orderShow(items, "YHMoney", o.YHMoney());
        } else if (k == QLatin1String("yhmoney")) {
            // The typed discount goes into the order, and the total is then read back from it.
            if (const ControlItem* item = orderField(items, "YHMoney")) o.SetYHMoney(Val(item->Text()));
            orderShow(items, "TotalPrice", o.TotalPrice);
        } else if (k == QLatin1String("agio")) {
            // Agio works as a factor on the sum: 0.9 on 200 gives a total of 180.
            o.TotalPrice = o.Agio * o.TotalSumHK;
            orderShow(items, "TotalSumHK", o.TotalSumHK);
            orderShow(items, "YHMoney", o.YHMoney());
            orderShow(items, "TotalPrice", o.TotalPrice);
        } else {
            // With no driving field, the total equals the sum of the lines and the discount field
            // shows 0.
            o.TotalPrice = total;
            orderShow(items, "TotalPrice", o.TotalPrice);
            orderShow(items, "TotalSumHK", o.TotalSumHK);
            orderShow(items, "YHMoney", 0);
        }
        o.RealSFMoney = o.TotalPrice;
        if (o.Agio != 0) orderShow(items, "RealSFMoney", o.Agio * total);
        GridSumToFooter(grdPage->grid(), grdSum->grid());
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("CalcOrderFeePrice"), QString(), e.Description);
        Err::Clear();
    }
}

void dlgOrder::CalcOrderSumField(const QString& key) {
    GridModel* g = grdPage->grid();
    // A key of "Amount" fills the header field "SumAmount". If the field or the grid column is
    // missing, nothing changes.
    ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("Sum") + key) : nullptr;
    if (item && g->ColIndex(key) >= 0) item->SetText(OrderNumberText(GridSumCol(g, key)));
}

void dlgOrder::grdDetail_ValidateEdit(int row, int col, bool&) {
    GridModel* d = grdDetail->grid();
    if (d->ColKey(col) != QLatin1String("Amount")) return;
    const QString text = OrderNumberText(d->EditText());
    d->SetEditText(text);
    const int codeCol = d->ColIndex(QStringLiteral("CLCode"));
    // Without a code column no row can be matched to a line.
    if (codeCol < 0) return;
    // The edit is not yet in the cell while it is being validated, and UpdateMtlAmountByDetail
    // sums the cells, so the new value is written first. Otherwise the sum would still hold the
    // old amount.
    d->SetTextMatrix(row, col, text);
    UpdateMtlAmountByDetail(d->TextMatrix(row, codeCol));
}

void dlgOrder::UpdateMtlAmountByDetail(const QString& code) {
    GridModel* d = grdDetail->grid();
    GridModel* g = grdPage->grid();
    const int dCode = d->ColIndex(QStringLiteral("CLCode")), dAmount = d->ColIndex(QStringLiteral("Amount"));
    if (dCode < 0 || dAmount < 0) return;
    double sum = 0;
    for (int r = d->FixedRows(); r < d->Rows(); ++r)
        if (d->TextMatrix(r, dCode) == code) sum += Val(d->TextMatrix(r, dAmount));
    const int gCode = g->ColIndex(QStringLiteral("CLCode"));
    if (gCode < 0) return;
    // One row is looked up, so one goods line receives the whole sum; a code without a line
    // changes nothing.
    const int row = g->FindRow(code, g->FixedRows(), gCode, true, true);
    if (row < 0) return;
    std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
    if (!m) return;
    // The amount is set on the line's goods object, and the grid row is then refreshed from that
    // object.
    m->SetAmount(sum);
    UpdateMtlToGrid(g, m, row, true);
}
