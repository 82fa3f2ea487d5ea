#pragma once
// The figures of the voucher store checked against what they are made of, reading only: warehouse stock
// against its lines, voucher totals against their lines, cost prices against the costing method, partner
// totals against their vouchers, lines whose voucher is gone, and hotel settlements against their bills.
#include <QStringList>

// One line per figure that disagrees, tab-separated, its kind first:
//   stock / stock rows / negative stock / JXC_CKCJB (mdlMtl_Stock's ReconcileStockRows),
//   "voucher total<TAB>CODE<TAB>stored X<TAB>lines Y" (goods vouchers: TotalPrice against the lines' SumP,
//     each rounded to the money decimals; a header without lines counts them as 0),
//   "cost price<TAB>CODE<TAB>stored X<TAB>recomputed Y", "negative cost price<TAB>CODE<TAB>X",
//   "goods code twice<TAB>CODE<TAB>CODE…" for goods whose codes differ only in case or blanks (by ID),
//   Pub_Vender / Pub_Customer (ReconcilePartnerTotals),
//   "partner gone" / "partner ID missing" for a voucher or settlement naming a partner that is gone or whose
//     ObjID is 0 (ReconcilePartnerNames),
//   "TABLE<TAB>ID<TAB>BILLCODE<TAB>no voucher" for a line whose voucher is gone,
//   "settlement<TAB>CODE<TAB>stored X<TAB>bills Y" for a hotel settlement (Hotel_SFB) whose TotalPrice is not
//     the sum of its settled bills' (Hotel_BKKD by RelBillCode, a direct bill by its own number), and "settled bill<TAB>CODE<TAB>stored X<TAB>
//     lines Y" for a settled bill whose TotalSumHK is not its lines' quantity times list price.
// False when a query failed (the lines found so far are kept).
bool ReconcileVoucherFigures(QStringList& lines);
