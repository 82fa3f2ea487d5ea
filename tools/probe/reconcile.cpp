// probe reconcile: every figure of the account set that disagrees with what it is made of, one line each,
// from the checks of the voucher store, of the asset register, of the rows that hang on records, of contract
// payments, of the wage sheets and of what partners owe as the aged analysis shows it; it reads only.
#include "Probe.h"

#include "app/ParmSet.h"
#include "assets/EquipReconcile.h"
#include "hotel/HotelReconcile.h"
#include "records/ParentUpdater.h"
#include "records/mdlDoc.h"
#include "reports/mdlRpt_Money.h"
#include "vouchers/OrderReconcile.h"
#include "wages/WageReconcile.h"

namespace {

int cmdReconcile(Ctx& c) {
    if (!c.args.isEmpty()) return usage(QStringLiteral("reconcile"));
    if (!ProbeOpenAccountSet(c)) return 2;
    // The options the figures follow (money decimals, costing method, negative stock), read only.
    LoadParmSet();
    QStringList lines;
    const bool read = ReconcileVoucherFigures(lines) & ReconcileAssetFigures(lines) & ReconcileRecordTabRows(lines) &
                      ReconcileContractPayments(lines) & ReconcileWageSheets(lines) & ReconcileAgedOwed(lines) &
                      ReconcileHotelFigures(lines);
    for (const QString& line : lines) println(line);
    if (!read) {
        QTextStream(stderr) << "reconcile: a figure could not be read\n";
        return 2;
    }
    return lines.isEmpty() ? 0 : 1;
}

const ProbeRegistrar registrar{{"reconcile", cmdReconcile}};

} // namespace
