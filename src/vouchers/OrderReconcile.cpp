#include "vouchers/OrderReconcile.h"

#include <QHash>

#include <cmath>

#include "app/AppGlobals.h"
#include "goods/mdlMtl_Stock.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlJxc.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

QString num(double v) { return CStr(QVariant(v)); }

double halfCent() { return 0.5 / std::pow(10.0, double(MoneyLen)); }

// What a voucher settles is its lines' total: the header's discount is in the lines. Versions before that
// took the header's discount off once more (TotalPrice × Agio) or kept nothing (0); neither can be told
// from a figure stored wrongly the same way, so both pass.
bool settledAsLines(double stored, double made, double agio) {
    const auto near = [](double a, double b) { return std::fabs(a - b) <= halfCent(); };
    if (near(stored, made) || stored == 0) return true;
    return agio != 0 && agio != 1 && near(stored, Round(made * agio, int(MoneyLen)));
}

// Goods vouchers' TotalPrice and settled amount against their lines. A transfer stores each line twice
// (out and in): its out lines are the voucher's; stock counts and assemblies total otherwise and are left
// out.
bool voucherTotals(clsDbAdo& db, const QString& header, const QString& detail, QStringList& lines) {
    QHash<QString, double> sums;
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select L.BillCode, L.SumP From ") + detail + QStringLiteral(" L Inner Join ") +
                                header + QStringLiteral(" H On H.Code=L.BillCode Where H.OrderType<>57 Or L.IOType=-1"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) sums[rs->FieldText(0).toLower()] += Round(Val(CStr(rs->Fields(1))), int(MoneyLen));
    rs = db.OpenRs(QStringLiteral("Select Code, TotalPrice, RealSFMoney, Agio From ") + header +
                   QStringLiteral(" Where OrderType<>54 And OrderType<>58 Order By ID"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        // Every goods voucher is saved with its lines: a header alone lost them, whatever its total says.
        if (!sums.contains(rs->FieldText(0).toLower()))
            lines << QStringLiteral("voucher without lines\t") + rs->FieldText(0);
        const double stored = Val(CStr(rs->Fields(1)));
        const double made = Round(sums.value(rs->FieldText(0).toLower()), int(MoneyLen));
        if (std::fabs(stored - made) > halfCent())
            lines << QStringLiteral("voucher total\t") + rs->FieldText(0) + QStringLiteral("\tstored ") + num(stored) +
                         QStringLiteral("\tlines ") + num(made);
        const double settled = Val(CStr(rs->Fields(2)));
        if (!settledAsLines(settled, made, Val(CStr(rs->Fields(3)))))
            lines << QStringLiteral("voucher settled\t") + rs->FieldText(0) + QStringLiteral("\tstored ") +
                         num(settled) + QStringLiteral("\tlines ") + num(made);
    }
    return true;
}

bool costPrices(clsDbAdo& db, QStringList& lines) {
    QHash<QString, double> recomputed;
    if (GoodsPriceCalcType != 0 && !RecomputeCostPrices(recomputed)) return false;
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Code, CostPrice From Pub_CJB Order By ID"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = rs->FieldText(0);
        const double stored = Val(CStr(rs->Fields(1)));
        if (stored < 0) lines << QStringLiteral("negative cost price\t") + code + u'\t' + num(stored);
        const auto it = recomputed.constFind(code.toLower());
        if (it == recomputed.cend()) continue;
        if (std::fabs(stored - *it) > 1e-6 * std::max(1.0, std::fabs(*it)))
            lines << QStringLiteral("cost price\t") + code + QStringLiteral("\tstored ") + num(stored) +
                         QStringLiteral("\trecomputed ") + num(*it);
    }
    return true;
}

// Goods under one code, case and blanks aside, as versions before the one-code rule could store them:
// named, never merged (each may carry stock and lines of its own).
bool doubledGoodsCodes(clsDbAdo& db, QStringList& lines) {
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Code From Pub_CJB Order By ID"));
    if (!rs) return false;
    QHash<QString, QStringList> byCode;
    QStringList order;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = rs->FieldText(0), key = Trim(code).toLower();
        if (key.isEmpty()) continue;
        if (!byCode.contains(key)) order << key;
        byCode[key] << code;
    }
    for (const QString& key : order)
        if (byCode[key].size() > 1) lines << QStringLiteral("goods code twice\t") + byCode[key].join(u'\t');
    return true;
}

bool orphanLines(clsDbAdo& db, QStringList& lines) {
    const char* pairs[][2] = {{"JXC_IOCKCJB", "JXC_IOCK"}, {"JXC_OrderCJB", "JXC_Order"}, {"JXC_SFDetail", "JXC_SFB"}};
    for (const auto& p : pairs) {
        const QString detail = QLatin1String(p[0]), header = QLatin1String(p[1]);
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select L.ID, L.BillCode From ") + detail +
                                    QStringLiteral(" L Where Not Exists (Select 1 From ") + header +
                                    QStringLiteral(" H Where H.Code=L.BillCode) Order By L.ID"));
        if (!rs) return false;
        for (; !rs->Eof(); rs->MoveNext())
            lines << detail + u'\t' + rs->FieldText(0) + u'\t' + rs->FieldText(1) + QStringLiteral("\tno voucher");
    }
    return true;
}

// What the guest paid stays what the bills say: a settlement's total against the totals of the bills it
// settled, and each of those bills' list total against its lines (a line changed after the checkout
// shows in one or the other). A direct bill is settled by the settlement row of its own number.
bool hotelSettlements(clsDbAdo& db, QStringList& lines) {
    const QString settled = QStringLiteral("(Coalesce(B.RelBillCode,'')<>'' Or Exists (Select 1 From Hotel_SFB S Where S.BillCode=B.BillCode "
                                           "And Coalesce(S.OrderCaption,'')<>?))");
    const QVariantList expense{QStringLiteral("费用开支")};
    QHash<QString, double> listOf;
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select L.BillCode, L.Amount, L.OriginPrice From Hotel_XFMX L Inner Join Hotel_BKKD B On "
                                                     "B.BillCode=L.BillCode Where ") + settled, expense);
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) listOf[rs->FieldText(0).toLower()] += Val(CStr(rs->Fields(1))) * Val(CStr(rs->Fields(2)));
    rs = db.OpenRsParams(QStringLiteral("Select B.BillCode, B.RelBillCode, B.TotalSumHK, B.TotalPrice From Hotel_BKKD B Where ") + settled +
                             QStringLiteral(" Order By B.ID"),
                         expense);
    if (!rs) return false;
    QHash<QString, double> billsOf;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString bill = rs->FieldText(0);
        const double stored = Val(CStr(rs->Fields(2)));
        const double made = Round(listOf.value(bill.toLower()), int(MoneyLen));
        if (std::fabs(stored - made) > halfCent())
            lines << QStringLiteral("settled bill\t") + bill + QStringLiteral("\tstored ") + num(stored) + QStringLiteral("\tlines ") + num(made);
        const QString settlement = rs->FieldText(1).trimmed();
        billsOf[(settlement.isEmpty() ? bill : settlement).toLower()] += Val(CStr(rs->Fields(3)));
    }
    // A settlement no bill points to: its stay, when a bill still holds it, has two settlements.
    QHash<QString, QString> stayOf;
    rs = db.OpenRsParams(QStringLiteral("Select S.BillCode, B.BillCode, B.RelBillCode From Hotel_SFB S Inner Join Hotel_BKKD B On B.Code=S.Code "
                                        "And B.BeginDate=S.BeginDate Where Coalesce(S.OrderCaption,'')<>? Order By B.ID"),
                         expense);
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext())
        if (!rs->FieldText(2).trimmed().isEmpty() && rs->FieldText(2).compare(rs->FieldText(0), Qt::CaseInsensitive) != 0)
            stayOf.insert(rs->FieldText(0).toLower(), rs->FieldText(1) + u'\t' + rs->FieldText(2));
    rs = db.OpenRsParams(QStringLiteral("Select BillCode, TotalPrice From Hotel_SFB Where Coalesce(OrderCaption,'')<>? Order By ID"), expense);
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const auto it = billsOf.constFind(rs->FieldText(0).toLower());
        if (it == billsOf.cend()) {
            const auto bill = stayOf.constFind(rs->FieldText(0).toLower());
            if (bill != stayOf.cend())
                lines << QStringLiteral("bill settled twice\t") + *bill + u'\t' + rs->FieldText(0);
            else
                lines << QStringLiteral("settlement without bill\t") + rs->FieldText(0) + QStringLiteral("\t") + num(Val(CStr(rs->Fields(1))));
            continue;
        }
        const double stored = Val(CStr(rs->Fields(1)));
        const double made = Round(*it, int(MoneyLen));
        if (std::fabs(stored - made) > halfCent())
            lines << QStringLiteral("settlement\t") + rs->FieldText(0) + QStringLiteral("\tstored ") + num(stored) +
                         QStringLiteral("\tbills ") + num(made);
    }
    return true;
}

} // namespace

bool ReconcileVoucherFigures(QStringList& lines) {
    if (!gDbData) return false;
    clsDbAdo& db = *gDbData;
    bool ok = ReconcileStockRows(lines);
    ok = voucherTotals(db, QStringLiteral("JXC_Order"), QStringLiteral("JXC_OrderCJB"), lines) && ok;
    ok = voucherTotals(db, QStringLiteral("JXC_IOCK"), QStringLiteral("JXC_IOCKCJB"), lines) && ok;
    ok = costPrices(db, lines) && ok;
    ok = doubledGoodsCodes(db, lines) && ok;
    ok = ReconcilePartnerTotals(lines) && ok;
    ok = ReconcilePartnerNames(lines) && ok;
    ok = orphanLines(db, lines) && ok;
    ok = hotelSettlements(db, lines) && ok;
    return ok;
}
