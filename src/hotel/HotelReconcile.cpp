/*
 * Compares stored hotel figures with each other and reports what does not agree, without changing
 * anything. Bill shares and payment rows are first summed by settlement number in memory, then
 * each settlement is held against both sums; member cards are grouped by number in the same way.
 * Findings go to lines as tab-separated text, while the return value only tells whether the tables
 * could be read.
 */
#include "hotel/HotelReconcile.h"

#include <QHash>

#include <cmath>

#include "app/AppGlobals.h"
#include "hotel/clsHotel.h"
#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

namespace {

double number(const QVariant& v) { return Val(CStr(v)); }
// Both sides are rounded to the cent first: 10.004 and 10 agree, 10.01 and 10 differ.
bool differs(double a, double b) { return std::fabs(Round(a, 2) - Round(b, 2)) > 0.005; }

// A settlement's SSMoney is what it was paid: its bills' shares add up to it, and so do its payment rows
// where it has any (settlements stored before payments were kept have none).
bool settlementsPaid(clsDbAdo& db, QStringList& lines) {
    QHash<QString, double> bills, payments;
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select BillCode, RelBillCode, SSMoney From Hotel_BKKD"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString rel = rs->FieldText(1).trimmed();
        // A bill without a RelBillCode counts under its own number. Two bills of 100 and 50 that
        // both name S9 give 150 under s9; lower case lets numbers match whatever their case.
        bills[(rel.isEmpty() ? rs->FieldText(0) : rel).toLower()] += number(rs->Fields(2));
    }
    rs = db.OpenRs(QStringLiteral("Select BillCode, SSMoney From Hotel_SFPay"));
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) payments[rs->FieldText(0).toLower()] += number(rs->Fields(1));
    // Coalesce keeps rows whose OrderCaption is null, which a plain <> would drop.
    rs = db.OpenRsParams(QStringLiteral("Select BillCode, SSMoney From Hotel_SFB Where Coalesce(OrderCaption,'')<>? Order By ID"),
                         {QStringLiteral("费用开支")});
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = rs->FieldText(0);
        const double paid = number(rs->Fields(1));
        // A settlement that no bill points to is not compared here; a missing sum is not taken for
        // 0.
        if (const auto b = bills.constFind(code.toLower()); b != bills.cend() && differs(paid, *b))
            lines << QStringLiteral("settlement paid\t") + code + QStringLiteral("\tstored ") + Hotel::NumberText(paid) +
                         QStringLiteral("\tbills ") + Hotel::NumberText(Round(*b, 2));
        if (const auto p = payments.constFind(code.toLower()); p != payments.cend() && differs(paid, *p))
            lines << QStringLiteral("settlement payments\t") + code + QStringLiteral("\tstored ") + Hotel::NumberText(paid) +
                         QStringLiteral("\tpayments ") + Hotel::NumberText(Round(*p, 2));
    }
    return true;
}

// A card number belongs to one member: a card payment has one owner.
bool memberCards(clsDbAdo& db, QStringList& lines) {
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CardNo, Name From Member Where Coalesce(CardNo,'')<>'' Order By ID"));
    if (!rs) return false;
    QHash<QString, QStringList> holders;
    // QHash has no fixed order, so this list keeps the cards as first met, by member ID.
    QStringList order;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString card = rs->FieldText(0).trimmed();
        if (!holders.contains(card)) order << card;
        holders[card] << rs->FieldText(1);
    }
    for (const QString& card : order)
        if (holders.value(card).size() > 1) lines << QStringLiteral("member card twice\t") + card + u'\t' + holders.value(card).join(u'\t');
    return true;
}

} // namespace

bool ReconcileHotelFigures(QStringList& lines) {
    if (!gDbData) return false;
    clsDbAdo& db = *gDbData;
    bool ok = settlementsPaid(db, lines);
    // memberCards stands before ok, so it runs even when the first check could not read its
    // tables.
    ok = memberCards(db, lines) && ok;
    return ok;
}
