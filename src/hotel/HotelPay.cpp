/*
 * Works out what a settlement still owes, words the refusal of a payment or an on-account amount,
 * and writes a payment. The refusals only return text, empty when the amount may pass, and
 * HotelRecordPaid does not ask them, so the caller does so first. The writing takes several
 * statements that belong together, hence one transaction around them.
 */
#include "hotel/HotelPay.h"

#include "hotel/clsHotel.h"
#include "hotel/mdlHotel_Db.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlIndex_IDs.h"
#include "util/Err.h"
#include "util/vb.h"

#include <cmath>

namespace {

// Half a cent: amounts are kept to two decimals, so a smaller difference is rounding and counts as
// nothing.
constexpr double kCent = 0.005;

QString money(double v) { return Hotel::NumberText(Round(v, 2)); }

} // namespace

double HotelStoredUnpaid(clsDbAdo* db, const QString& settlement, double total) {
    RecordsetPtr rs = HotelDb::Query(db, QStringLiteral("Select SSMoney From Hotel_SFB Where BillCode=?"), {settlement});
    const double collected = rs->Eof() ? 0 : HotelDb::Number(rs->Fields(0));
    rs->Close();
    // A total of 300 with 120.5 collected leaves 179.5.
    return Round(total - collected, 2);
}

QString HotelPaidUpRefusal(double unpaid) {
    if (unpaid > kCent) return QString();
    return QStringLiteral("该结账单已结清，不能再次付款！");
}

QString HotelOnAccountRefusal(double onAccount, double unpaid) {
    if (onAccount < 0) return QStringLiteral("挂账金额不能为负数!");
    // With 100 unpaid, 100.004 passes as rounding and 100.01 is refused.
    if (onAccount > unpaid + kCent)
        return QStringLiteral("挂账金额[") + money(onAccount) + QStringLiteral("]不能大于未付金额[") + money(unpaid) + QStringLiteral("]!");
    return QString();
}

void HotelRecordPaid(clsDbAdo* db, const HotelPayment& pay) {
    const double collected = Round(pay.collected, 2);
    QStringList bills = pay.bills;
    if (bills.isEmpty()) {
        RecordsetPtr rs = HotelDb::Query(db, QStringLiteral("Select BillCode From Hotel_BKKD Where RelBillCode=? Or BillCode=? Order By ID"),
                                         {pay.settlement, pay.settlement});
        for (; !rs->Eof(); rs->MoveNext()) bills << CStr(rs->Fields(0));
        rs->Close();
    }
    // An ownBill that is not among the bills is not used; the first bill takes the rest instead.
    const QString own = pay.ownBill.isEmpty() || !bills.contains(pay.ownBill) ? (bills.isEmpty() ? QString() : bills.first()) : pay.ownBill;
    // The other bills keep their shares; the opened-on bill takes the rest, so the bills add up to the settlement.
    double others = 0;
    for (const QString& bill : bills) {
        if (bill == own) continue;
        // With nothing collected the shares are cleared too; a share of 80 left standing would
        // give the own bill 0 - 80 = -80.
        if (collected == 0) {
            HotelDb::Exec(db, QStringLiteral("Update Hotel_BKKD Set SSMoney=0 Where BillCode=?"), {bill});
            continue;
        }
        RecordsetPtr rs = HotelDb::Query(db, QStringLiteral("Select SSMoney From Hotel_BKKD Where BillCode=?"), {bill});
        others += rs->Eof() ? 0 : HotelDb::Number(rs->Fields(0));
        rs->Close();
    }
    // Collected 500 with other shares of 120 and 80 gives this bill 300.
    if (!own.isEmpty())
        HotelDb::Exec(db, QStringLiteral("Update Hotel_BKKD Set SSMoney=? Where BillCode=?"), {Round(collected - others, 2), own});
    HotelDb::Exec(db, QStringLiteral("Update Hotel_SFB Set SSMoney=? Where BillCode=?"), {collected, pay.settlement});
    // Must come before the insert, or the new payment row would be deleted with the old ones.
    if (pay.replace) HotelDb::Exec(db, QStringLiteral("Delete From Hotel_SFPay Where BillCode=?"), {pay.settlement});
    // The absolute value is tested, so a negative amount still gets its row.
    if (std::fabs(pay.paidNow) < kCent) return;
    HotelDb::Exec(db,
                  QStringLiteral("Insert Into Hotel_SFPay (ID, BillCode, SSMoney, BKZFMoney, SKMode, BillMan, BillDate) Values (?, ?, ?, ?, ?, ?, ?)"),
                  {qlonglong(GetMaxID(db, QStringLiteral("Hotel_SFPay"))), pay.settlement, Round(pay.paidNow, 2), Round(pay.handed, 2),
                   pay.skMode, pay.user, pay.when.isEmpty() ? QVariant() : QVariant(CDate(pay.when))});
}
