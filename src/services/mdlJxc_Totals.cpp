// Running totals of vendors, customers and members: recomputed from the stored vouchers each time and
// overwritten, so running one again repairs an interrupted one.
#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/db/DbTransaction.h"
#include "platform/ui/MsgBox.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString kTotalsWho = QStringLiteral("mdlJXC");

// Copes with gDbData being null, so the error paths below can build a log line even when no
// account set is open.
QString totalsErr() { return gDbData ? gDbData->ErrText() : QStringLiteral("no account set"); }

// A sum over the rows of where; false when the query fails, so that no total is overwritten with a
// figure that was never read.
bool totalsSum(const QString& table, const QString& expression, const QString& where, double& out) {
    RecordsetPtr rs = gDbData ? gDbData->OpenRs(QStringLiteral("Select Sum(") + expression + QStringLiteral(") From ") +
                                                table + QStringLiteral(" Where ") + where)
                              : nullptr;
    if (!rs) return false;
    // Reached only after a successful query, so a zero here means nothing was summed, and on
    // failure out keeps the value the caller gave it.
    out = rs->Eof() || rs->FieldCount() < 1 ? 0 : Val(CStr(rs->Fields(0)));
    return true;
}

} // namespace

// Builds the condition that picks a partner's goods vouchers or money vouchers. Both the
// per-partner sums and the grouped sums of PartnerOwedSums take it from here, so the stored totals
// and their reconciliation count the same vouchers. The kinds listed must agree with those in
// partnerSide.
QString PartnerVoucherWhere(bool vendor, bool money) {
    // The Or lists need their parentheses because callers append further And conditions. And binds
    // tighter than Or, so without them the partner test would apply to the last kind alone and the
    // others would be summed for all partners.
    QString where = money ? (vendor ? QStringLiteral("OrderType=71") : QStringLiteral("OrderType=81"))
                          : (vendor ? QStringLiteral("(OrderType = 31 Or OrderType=33)")
                                    : QStringLiteral("(OrderType = 41 Or OrderType = 48 Or OrderType=42 )"));
    if (DBVer > 10) where += QStringLiteral(" And FlagE>-1 ");
    return where;
}

namespace {

// A voucher's partner side: vendor vouchers 31, 33, 71; customer vouchers 41, 42, 48, 81.
bool partnerSide(long kind, bool& vendor) {
    // vendor is written even when the answer is false: kind 36 gives vendor false and result
    // false. Callers therefore have to test the result before they use the side.
    vendor = kind == 31 || kind == 33 || kind == 71;
    return vendor || kind == 41 || kind == 42 || kind == 48 || kind == 81;
}

// Business total and money of the voucher's partner, matched by code and name; leaveOut is a stored
// receipt or payment left out of the money.
bool partnerSums(const clsOrder& o, bool vendor, double& je, double& paid, const QString& leaveOut = QString()) {
    const QString partner = vendor ? o.Vender : o.Customer;
    // These values are joined into the statement text, so they go through SqlQuote. The fragment
    // starts with And because it follows the condition from PartnerVoucherWhere.
    const QString who = QStringLiteral(" And CustomerCode=") + SqlQuote(o.CustomerCode) +
                        (vendor ? QStringLiteral(" And Vender=") : QStringLiteral(" And Customer=")) + SqlQuote(partner);
    // Applied to the money sum alone. When a stored receipt of 100 is being changed to 120,
    // leaving out its code keeps the old 100 from being counted beside the new amount.
    const QString other = leaveOut.isEmpty() ? QString() : QStringLiteral(" And Code<>") + SqlQuote(leaveOut);
    if (!totalsSum(QStringLiteral("JXC_IOCK"), QStringLiteral("TotalPrice*InOutType"), PartnerVoucherWhere(vendor, false) + who, je) ||
        !totalsSum(QStringLiteral("JXC_SFB"), QStringLiteral("TotalPrice"), PartnerVoucherWhere(vendor, true) + who + other, paid))
        return false;
    // The customer sum is turned round so that sales count as positive. With InOutType -1 on a
    // sale of 100 and 1 on a return of 30, the query gives -70 and je becomes 70.
    if (!vendor) je = -je;
    return true;
}

} // namespace

// Business less money for the partner of this voucher. False covers both a kind without a partner
// side and a failed query, and balance is then left untouched.
bool PartnerOpenBalance(const clsOrder& cOrder, double& balance, const QString& leaveOut) {
    bool vendor = false;
    double je = 0, paid = 0;
    if (!partnerSide(cOrder.OrderType(), vendor) || !partnerSums(cOrder, vendor, je, paid, leaveOut)) return false;
    // Positive while something is still owed, negative once more money than business is recorded.
    balance = je - paid;
    return true;
}

// Spreads a partner's returns over its sales and stores each sale's share in YTMoney. Returns that
// name a sale go to that sale; the rest fills open sales, oldest first. Take returns of 100, of
// which 30 name sale B, with A open at 50 and B at 70. The free credit is 70: A takes 50, B has 40
// left and takes 20, so YTMoney becomes 50 for A and 50 for B.
bool NetPartnerReturns(bool vendor, const QString& code, const QString& name, bool force) {
    if (!gDbData) return false;
    clsDbAdo& db = *gDbData;
    const qlonglong sale = vendor ? 31 : 41, ret = vendor ? 33 : 42;
    // Coalesce lets rows with a NULL FlagE count as live. The two placeholders come after the
    // order type, so each parameter list below must end with code, then name.
    const QString who = QStringLiteral(" And Coalesce(FlagE,0)<>-1 And CustomerCode=? And ") +
                        (vendor ? QStringLiteral("Vender=?") : QStringLiteral("Customer=?"));
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Count(*), Sum(TotalPrice) From JXC_IOCK Where OrderType=?") + who,
                                      {ret, code, name});
    if (!rs) return false;
    const bool anyReturn = !rs->Eof() && Val(CStr(rs->Fields(0))) > 0;
    double credit = rs->Eof() ? 0 : Val(CStr(rs->Fields(1)));
    rs->Close();
    // Without returns there is nothing to spread, unless force is set. Then the walk goes on with
    // a credit of zero, so sales that still hold a YTMoney from a return now gone are written back
    // to 0.
    if (!anyReturn && !force) return true;
    // What the partner's returns give back against named sales, per sale.
    rs = db.OpenRsParams(QStringLiteral("Select RelBillCode, Sum(SumP) From v_cjio Where OrderType=? And RelBillCode In "
                                        "(Select Code From JXC_IOCK Where OrderType=?") +
                             who + QStringLiteral(") Group By RelBillCode"),
                         {ret, sale, code, name});
    if (!rs) return false;
    QHash<QString, double> named;
    // Lowercased here and again at the lookup, so a return finds its sale whatever the case of the
    // code it stored.
    for (; !rs->Eof(); rs->MoveNext()) named.insert(rs->FieldText(0).toLower(), Val(CStr(rs->Fields(1))));
    rs->Close();
    // open is the price less YSFMoney, YUSFK and the named returns; named is what returns give
    // back against this very sale; stored is the YTMoney found in the row, kept to tell whether a
    // write is needed.
    struct Sale {
        QVariant id;
        double open, named, stored;
    };
    std::vector<Sale> sales;
    // This order decides which sale gets free credit first. ID breaks ties within a date, so
    // repeated runs split the credit the same way.
    rs = db.OpenRsParams(QStringLiteral("Select ID, Code, TotalPrice, YSFMoney, YUSFK, YTMoney From JXC_IOCK Where OrderType=?") +
                             who + QStringLiteral(" Order By BillDate, ID"),
                         {sale, code, name});
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const double n = named.value(rs->FieldText(1).toLower());
        credit -= n;
        sales.push_back({rs->Fields(0),
                         Val(CStr(rs->Fields(2))) - Val(CStr(rs->Fields(3))) - Val(CStr(rs->Fields(4))) - n, n,
                         Val(CStr(rs->Fields(5)))});
    }
    rs->Close();
    // Half of the smallest money unit: 0.005 when MoneyLen is 2.
    const double cent = 0.5 / std::pow(10.0, double(MoneyLen));
    // The named amounts come from another source than the voucher totals and can add up to
    // slightly more. Returns of 100 against named 100.003 leave -0.003, which would otherwise be
    // handed out below as a negative share.
    if (credit < cent) credit = 0;
    for (const Sale& s : sales) {
        // A sale already covered has an open amount of zero or less and takes nothing; an open
        // sale takes no more than the credit that remains.
        const double take = std::min(std::max(s.open, 0.0), credit);
        credit -= take;
        const double returned = s.named + take;
        // Rows whose figure already stands are not written; the tiny tolerance absorbs
        // floating-point noise.
        if (std::fabs(returned - s.stored) > 1e-9 &&
            !db.ExecSQLParams(QStringLiteral("Update JXC_IOCK Set YTMoney=? Where ID=?"), {returned, s.id}))
            return false;
    }
    return true;
}

// True means carry on. The question appears just when the amount would push the balance below
// zero; other kinds, advances and a balance that cannot be read pass without asking.
bool ConfirmPartnerOverpay(const clsOrder& cOrder, double amount, const QString& leaveOut) {
    const long kind = cOrder.OrderType();
    bool vendor = false;
    if (kind != 71 && kind != 81) return true;
    // An advance is money ahead of the business on purpose.
    if ((kind == 81 ? cOrder.SKType : cOrder.FKType) == 1) return true;
    double before = 0;
    if (!partnerSide(kind, vendor) || !PartnerOpenBalance(cOrder, before, leaveOut)) return true;
    const int places = int(MoneyLen);
    const double after = Round(before - amount, places);
    // With MoneyLen 2, a balance of 100 and a payment of 100 give 0 and pass, while 120 gives -20,
    // which is below -0.005 and asks.
    if (after > -0.5 / std::pow(10.0, double(places))) return true;
    const QString money = vendor ? QStringLiteral("付款") : QStringLiteral("收款");
    const QString open = vendor ? QStringLiteral("应付") : QStringLiteral("应收");
    // The second button is the default, so pressing Enter unread answers No.
    return MsgBox((vendor ? QStringLiteral("供应商[") + cOrder.Vender : QStringLiteral("客户[") + cOrder.Customer) +
                      QStringLiteral("]的") + open + QStringLiteral("余额为") + CStr(Round(before, places)) +
                      QStringLiteral("，本次") + money + CStr(Round(amount, places)) + QStringLiteral("后余额将为") +
                      CStr(after) + QStringLiteral("，") + money + QStringLiteral("超过了") + open +
                      QStringLiteral("金额。\r\r是否继续？"),
                  vbYesNo | vbQuestion | vbDefaultButton2) == vbYes;
}

// Rewrites the partner's three totals, then the returns on its sales. Nothing is returned to the
// caller: a failure shows up in the error log alone.
void UpdateCrmInfoByOrder(const clsOrder& cOrder) {
    const long kind = cOrder.OrderType();
    bool vendor = false;
    if (!partnerSide(kind, vendor)) return;
    const QString partner = vendor ? cOrder.Vender : cOrder.Customer;
    double je = 0, paid = 0;
    if (!partnerSums(cOrder, vendor, je, paid)) {
        WriteErrLog(kTotalsWho, QStringLiteral("UpdateCrmInfoByOrder"), cOrder.Code, totalsErr());
        return;
    }
    const QString sql = QStringLiteral("Update ") + (vendor ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer")) +
                        QStringLiteral(" Set TotalJE=?,TotalYSFMoney=?,TotalWSFMoney=? Where Code=? And Name=?");
    // The returns are netted once the totals are stored. Kinds 33 and 42 force that step, because
    // the voucher at hand may have been the partner's last return.
    if (!gDbData || !gDbData->ExecSQLParams(sql, {je, paid, je - paid, cOrder.CustomerCode, partner}) ||
        !NetPartnerReturns(vendor, cOrder.CustomerCode, partner, kind == 33 || kind == 42))
        WriteErrLog(kTotalsWho, QStringLiteral("UpdateCrmInfoByOrder"), cOrder.Code, totalsErr());
}

// Does for all partners of one side, in two grouped queries, what partnerSums does for one. On
// false, out may hold the goods figures without the money.
bool PartnerOwedSums(bool vendor, QList<PartnerOwed>& out) {
    out.clear();
    if (!gDbData) return false;
    clsDbAdo& db = *gDbData;
    const QString name = vendor ? QStringLiteral("Vender") : QStringLiteral("Customer");
    // Keyed by code and name, as UpdateCrmInfoByOrder matches the partner's row.
    QHash<QString, qsizetype> at;
    for (const bool money : {false, true}) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CustomerCode, ") + name + QStringLiteral(", Sum(") +
                                    (money ? QStringLiteral("TotalPrice") : QStringLiteral("TotalPrice*InOutType")) +
                                    QStringLiteral(") From ") + (money ? QStringLiteral("JXC_SFB") : QStringLiteral("JXC_IOCK")) +
                                    QStringLiteral(" Where ") + PartnerVoucherWhere(vendor, money) +
                                    QStringLiteral(" Group By CustomerCode, ") + name);
        if (!rs) return false;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString code = rs->FieldText(0), partner = rs->FieldText(1);
            // The separator keeps code and name apart: without it, code A1 with name B and code A
            // with name 1B would share a key.
            const QString key = code.toLower() + u'\x1f' + partner.toLower();
            auto it = at.constFind(key);
            if (it == at.constEnd()) {
                // The size before the append is the index of the new entry. An index stays valid
                // when the list grows and moves its elements, which a pointer would not.
                it = at.insert(key, out.size());
                out.append({code, partner, 0, 0});
            }
            PartnerOwed& f = out[*it];
            const double v = Val(CStr(rs->Fields(2)));
            // Added rather than assigned, since groups that differ only in letter case fold into
            // one key.
            if (money) f.paid += v;
            else f.business += vendor ? v : -v;
        }
    }
    return true;
}

// Compares the stored totals with the vouchers and reports differences without changing a row.
// Lines are appended to what the caller passed, and a false result can leave some already added.
bool ReconcilePartnerTotals(QStringList& lines) {
    if (!gDbData) return false;
    clsDbAdo& db = *gDbData;
    const double cent = 0.5 / std::pow(10.0, double(MoneyLen));
    auto key = [](const QString& code, const QString& n) { return code.toLower() + u'\x1f' + n.toLower(); };
    for (const bool vendor : {true, false}) {
        const QString table = vendor ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer");
        QList<PartnerOwed> owed;
        if (!PartnerOwedSums(vendor, owed)) return false;
        QHash<QString, PartnerOwed> sums;
        for (const PartnerOwed& f : owed) sums.insert(key(f.code, f.name), f);
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Code, Name, TotalJE, TotalYSFMoney, TotalWSFMoney From ") + table +
                                    QStringLiteral(" Order By ID"));
        if (!rs) return false;
        for (; !rs->Eof(); rs->MoveNext()) {
            // A partner without vouchers gets a default entry, so totals left over in its row are
            // still compared.
            const PartnerOwed f = sums.value(key(rs->FieldText(0), rs->FieldText(1)));
            const double want[] = {f.business, f.paid, f.owed()};
            const char* fields[] = {"TotalJE", "TotalYSFMoney", "TotalWSFMoney"};
            // The column is found by position, with Code and Name in front, so both arrays must
            // keep the order of the select list.
            for (int i = 0; i < 3; ++i) {
                const double stored = Val(CStr(rs->Fields(2 + i)));
                if (std::fabs(stored - want[i]) > cent)
                    lines << table + u'\t' + rs->FieldText(0) + u'\t' + rs->FieldText(1) + u'\t' + QLatin1String(fields[i]) +
                                 QStringLiteral("\tstored ") + CStr(stored) + QStringLiteral("\tvouchers ") + CStr(want[i]);
            }
        }
    }
    return true;
}

void UpdateVenderCus(const clsOrder& cOrder) {
    if (cOrder.OrderType() != 31 && cOrder.OrderType() != 36) return;
    const QString sql = QStringLiteral("Update Pub_Vender Set LastRKDate=? Where Name=?");
    if (!gDbData || !gDbData->ExecSQLParams(sql, {cOrder.BillDate, cOrder.Vender}))
        WriteErrLog(kTotalsWho, QStringLiteral("UpdateVenderCus"), cOrder.Code + QStringLiteral("SQL:") + sql, totalsErr());
}

// The table name merely decides whether the member is affected; each of the three accepted names
// leads to the same full recomputation. For another name nothing is written and the result is
// true.
bool UpdateMemberTotals(const QString& strTable, long lngMemberID, const QString& strMemberCode, QString* why) {
    bool result = true;
    const QString table = strTable.toLower();
    if (table == QLatin1String("mem_pay") || table == QLatin1String("jxc_iock") || table == QLatin1String("hotel_sfb")) {
        clsDbAdo* db = gDbData.get();
        // Payments and vouchers refer to the member by ID, hotel settlements by code, which is why
        // the caller has to supply both.
        const QString member = QStringLiteral("ObjID=") + QString::number(lngMemberID);
        const QString pay = QStringLiteral("mem_pay");
        const QString stock = QStringLiteral("jxc_iock");
        const QString spent = QStringLiteral("-1*TotalPrice*InOutType");
        const QString byCard = QStringLiteral(" And SKMode='储值卡扣除'");
        const QString guest = QStringLiteral("CustomerCode=") + SqlQuote(strMemberCode);
        double topUps = 0, consumption = 0, hotel = 0, cardSpent = 0, hotelByCard = 0, payPoints = 0, pointsOut = 0,
               pointsIn = 0;
        // Every hotel settlement of the member is consumption; those paid from the card also leave the
        // balance, as card-paid vouchers do. Kind 46 adds points, kind 47 takes them away.
        bool ok = totalsSum(pay, QStringLiteral("JFValue"), member, topUps) &&
                  totalsSum(stock, spent, member, consumption) &&
                  totalsSum(QStringLiteral("hotel_sfb"), QStringLiteral("TotalPrice"), guest, hotel) &&
                  totalsSum(stock, spent, member + byCard, cardSpent) &&
                  totalsSum(QStringLiteral("hotel_sfb"), QStringLiteral("TotalPrice"), guest + byCard, hotelByCard) &&
                  totalsSum(pay, QStringLiteral("JF"), member, payPoints) &&
                  totalsSum(stock, QStringLiteral("-1*TotalJF"), member + QStringLiteral(" And OrderType=47"), pointsOut) &&
                  totalsSum(stock, QStringLiteral("TotalJF"), member + QStringLiteral(" And OrderType=46"), pointsIn);
        // pointsOut already carries its minus sign: 500 from payments, 100 taken and 20 added give
        // 500 - 100 + 20 = 420.
        const double points = payPoints + pointsOut + pointsIn;
        const double card = cardSpent + hotelByCard;
        DbTransaction tx(db);
        // With a null db the sums have already failed, so the chain stops at ok before db is used.
        // The two updates are committed together.
        ok = ok && tx.Open() &&
             db->ExecSQLParams(QStringLiteral("Update Member Set TotalJE =? ,TotalJF=?,TotalXF=? Where ID=?"),
                               {topUps - card, points, consumption + hotel, qint32(lngMemberID)}) &&
             db->ExecSQLParams(QStringLiteral("Update Member Set TotalXFCZK =?  Where ID=?"), {card, qint32(lngMemberID)});
        // Called with the new points after both updates and before the commit.
        if (ok) UpdateMemberAgio(lngMemberID, points);
        ok = ok && tx.Commit();
        if (!ok) {
            if (why) *why = totalsErr();
            WriteErrLog(kTotalsWho, QStringLiteral("UpdateMemberTotals"), strMemberCode, totalsErr());
        }
        result = ok;
    }
    // Reached on each path, as the function has no earlier return, so the progress display is also
    // ended after a failure.
    SetProgressOff();
    return result;
}
