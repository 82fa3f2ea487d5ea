/*
 * Fills the money analyses of the report window: bank accounts over a period, receivables and
 * payables over a period, the same debts split by age, and sums converted by money type. The
 * period and currency analyses collect their rows in a work table, which is then read back into rs
 * and the grid with a total row. The aged analysis is computed in memory by SfbAgedOwed, which
 * AnlySFB shows in the grid and ReconcileAgedOwed compares with the totals stored at the partners.
 * The reports work inside RptRun::Trap, so a failing query is raised as an error there, while
 * SfbAgedOwed and ReconcileAgedOwed report failure by returning false.
 */
#include "reports/mdlRpt_Money.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "app/SystemSetup.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Frame.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/vb.h"

namespace {

// A summed or copied figure; no value (an empty sum, a missing column) counts as 0.
double rptFigure(const Recordset& r, const QString& name) {
    // A negative index means the result has no such column; it has to be tested before Fields is
    // asked for it.
    const int i = r.FieldIndex(name);
    return i < 0 ? 0.0 : Val(r.Fields(i));
}

// Text counterpart of rptFigure: a column the result lacks reads as an empty text instead of
// failing.
QString rptText(const Recordset& r, const QString& name) {
    const int i = r.FieldIndex(name);
    return i < 0 ? QString() : r.FieldText(i);
}

// The work table's rows into the grid with a total row; an empty or missing result empties the grid.
void rptLoadWithTotal(RecordsetPtr& rs, GridModel* grid) {
    // Without a grid the caller still gets its rows through rs.
    if (!grid) return;
    if (rs) LoadGridByRsSum(grid, rs.get(), false, true, true, 0, 0, 0);
    else grid->SetRows(grid->FixedRows());
}

} // namespace

// Seeds one row of zeros per account and then fills it in three passes: closing balance, opening
// balance, movements of the period. The passes must stay in this order, because the third derives
// the opening balance from the closing balance the first has written.
void AnlyBankIO(RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate) {
    RptRun run(QStringLiteral("AnlyBankIO"), QStringLiteral("正在进行银计算分析"), {3265});
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    run.Trap([&] {
        const QString t = MakeUserTable(QStringLiteral("Anly_BankSumByPeriod"), false, QString());
        // Rows of the user's earlier run must be gone before the accounts are inserted again, or
        // accounts would be listed twice.
        DBAdoDelTable(&db, t);
        // Accounts come from Pub_Bank and not from the movements, so one without any movement is
        // still listed with zeros. Movements under a name that Pub_Bank lacks update no row and do
        // not appear.
        run.Exec(QStringLiteral("Insert Into ") + t +
                 QStringLiteral(" (AccountName, BankAccount, OrderNo, QCMoney, BQMoneyIn, BQMoneyOut, QMMoney) "
                                "Select Name, BankAccount, OrderNo, 0, 0, 0, 0 From Pub_Bank Order By OrderNo, ID"));
        const QString start = RptDate(db, startDate);
        const QString end = RptDate(db, endDate);
        // Every figure addresses its account by name as a bound value: a quote in a name is data.
        auto each = [&](const QString& sql, auto&& onRow) {
            // Runs one grouped query and hands each result row to onRow with its account name; a
            // query that cannot be opened ends the whole run instead of leaving zeros that look
            // like results.
            RecordsetPtr sums = run.Open(sql);
            if (!sums) Err::Raise(-1, db.ErrText());
            for (; !sums->Eof(); sums->MoveNext()) onRow(*sums, rptText(*sums, QStringLiteral("AccountName")));
        };
        // Closing balance: everything up to and including the end date.
        each(QStringLiteral("Select AccountName,Sum(TotalPriceReal) As QMMoney From v_sfbUnion Where BillDate<= ") + end +
                 QStringLiteral(" Group By AccountName"),
             [&](const Recordset& r, const QString& name) {
                 run.ExecParams(QStringLiteral("Update ") + t + QStringLiteral(" Set QMMoney=? Where AccountName=?"),
                                {rptFigure(r, QStringLiteral("QMMoney")), name});
             });
        // Opening balance: strictly before the start date, so that the start day's movements count
        // in the period. This value stays for accounts without movements in the period; the next
        // pass rewrites it for the others.
        each(QStringLiteral("Select AccountName,Sum(TotalPriceReal) As QCMoney From v_sfbUnion Where BillDate< ") + start +
                 QStringLiteral(" Group By AccountName"),
             [&](const Recordset& r, const QString& name) {
                 run.ExecParams(QStringLiteral("Update ") + t + QStringLiteral(" Set QCMoney=? Where AccountName=?"),
                                {rptFigure(r, QStringLiteral("QCMoney")), name});
             });
        each(QStringLiteral("Select AccountName,Sum(TotalPriceIn) As BQMoneyIn,Sum(TotalPriceOut) As BQMoneyOut From "
                            "v_sfbUnion Where BillDate>= ") +
                 start + QStringLiteral(" And BillDate<= ") + end + QStringLiteral(" Group By AccountName"),
             [&](const Recordset& r, const QString& name) {
                 // Works the opening balance back from the closing one: closing 500, in 300 and
                 // out 100 give 500-300+100 = 300. In and out are bound twice because each
                 // question mark takes the next value of the list.
                 run.ExecParams(QStringLiteral("Update ") + t +
                                    QStringLiteral(" Set BQMoneyIn=?,BQMoneyOut=?,QCMoney=QMMoney-?+? Where AccountName=?"),
                                {rptFigure(r, QStringLiteral("BQMoneyIn")), rptFigure(r, QStringLiteral("BQMoneyOut")),
                                 rptFigure(r, QStringLiteral("BQMoneyIn")), rptFigure(r, QStringLiteral("BQMoneyOut")),
                                 name});
             });
        rs = run.Open(QStringLiteral("Select * From ") + t + QStringLiteral(" Order By OrderNo, ID"));
        rptLoadWithTotal(rs, grid);
    });
}

// Writes each partner's closing balance first, adds the period's due and paid sums, and derives
// the opening balance in one update at the end. Rows without a partner name are left out of both
// queries.
void AnlyYSF(long sign, RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
             const QString& filter) {
    RptRun run(QStringLiteral("AnlyYSF"), QStringLiteral("正在进行应收付款分析"), {3265});
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    // The chosen name is both the column read from v_ysfb and the column written in the work
    // table, so the two must carry the same names.
    const QString p = sign == 1 ? QStringLiteral("Customer") : QStringLiteral("Vender");
    run.Trap([&] {
        const QString t = MakeUserTable(QStringLiteral("Anly_YSF"), false, QString());
        DBAdoDelTable(&db, t);
        const QString start = RptDate(db, startDate);
        const QString end = RptDate(db, endDate);
        // Names that already have a row, which decides between insert and update in the second
        // pass.
        QSet<QString> written;
        RecordsetPtr closing = run.Open(QStringLiteral("SELECT ") + p +
                                        QStringLiteral(",Sum(TotalPriceIn-TotalPriceOut) As QMMoney From v_ysfb Where ") + p +
                                        QStringLiteral(" <>'' And BillDate <= ") + end + QStringLiteral(" GROUP BY ") + p);
        if (!closing) Err::Raise(-1, db.ErrText());
        for (; !closing->Eof(); closing->MoveNext()) {
            const QString name = rptText(*closing, p);
            // The period figures start as 0, not null, so that the closing update also works for
            // partners without movements in the period: their opening balance then equals the
            // closing one.
            run.ExecParams(QStringLiteral("Insert Into ") + t + QStringLiteral(" (") + p +
                               QStringLiteral(",QMMoney,BQMoney,BQSFMoney,QCMoney) Values (?,?,0,0,0)"),
                           {name, rptFigure(*closing, QStringLiteral("QMMoney"))});
            written.insert(name);
        }
        closing.reset();
        RecordsetPtr period = run.Open(QStringLiteral("SELECT ") + p +
                                       QStringLiteral(",Sum(TotalPriceIn) As BQMoney, Sum(TotalPriceOut) As BQSFMoney From "
                                                      "v_ysfb Where ") +
                                       p + QStringLiteral(" <>'' And BillDate >= ") + start + QStringLiteral(" And BillDate <= ") +
                                       end + QStringLiteral(" GROUP BY ") + p);
        if (!period) Err::Raise(-1, db.ErrText());
        for (; !period->Eof(); period->MoveNext()) {
            const QString name = rptText(*period, p);
            const double due = rptFigure(*period, QStringLiteral("BQMoney"));
            const double paid = rptFigure(*period, QStringLiteral("BQSFMoney"));
            // The figures keep their signs: a refund lowers what was received and so the opening balance.
            if (!written.contains(name)) {
                run.ExecParams(QStringLiteral("Insert Into ") + t + QStringLiteral(" (") + p +
                                   QStringLiteral(",BQMoney,BQSFMoney) Values (?,?,?)"),
                               {name, due, paid});
                written.insert(name);
            } else {
                run.ExecParams(QStringLiteral("Update ") + t + QStringLiteral(" Set BQSFMoney=?,BQMoney=? Where ") + p +
                                   QStringLiteral("=?"),
                               {paid, due, name});
            }
        }
        period.reset();
        // Opening is closing less what fell due plus what was paid: closing 500, due 300 and paid
        // 100 give 300. It has to run after both passes, when all three figures are in place.
        run.Exec(QStringLiteral("Update ") + t + QStringLiteral(" Set QCMoney=QMMoney-BQMoney+BQSFMoney "));
        QString sql = QStringLiteral("Select * From ") + t;
        // The filter only narrows the list; the balances have been worked out for all partners
        // before. The 1=1 gives its conditions something to be joined to.
        if (!filter.trimmed().isEmpty()) sql += QStringLiteral(" Where 1=1") + RptFilterAnd(filter);
        rs = run.Open(sql + QStringLiteral(" Order By ") + p);
        rptLoadWithTotal(rs, grid);
    });
}

namespace {

// Band 1 to 9 for an age in days. The tests run upwards and the first match wins, so each line
// only states its upper bound: 31 to 39 give 2, 40 gives 3, 41 to 90 give 4, and more than 731
// give 9. A negative age, not yet due, falls into band 1.
int sfbAgeIndex(long ageDays) {
    if (ageDays <= 30) return 1;
    if (ageDays < 40) return 2;
    if (ageDays <= 40) return 3;
    if (ageDays <= 90) return 4;
    if (ageDays <= 180) return 5;
    if (ageDays <= 270) return 6;
    if (ageDays <= 365) return 7;
    if (ageDays <= 731) return 8;
    return 9;
}

// The day of a bill date as the engines hand it: a date value, or the file's text "yyyy-MM-dd …" read
// without the general date parser (the aged analysis reads one per voucher); invalid when there is none.
QDate sfbDay(const Recordset& r, int field) {
    {
        const QString t = r.FieldText(field);
        auto digits = [&](int from, int n) {
            int x = 0;
            for (int i = from; i < from + n; ++i) {
                if (!t[i].isDigit()) return -1;
                x = x * 10 + t[i].digitValue();
            }
            return x;
        };
        // The length is tested first, so the fixed positions can be read without running past the
        // end; position 10 is only looked at when the text is longer than a bare date.
        if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-' && (t.size() == 10 || t[10] == u' ' || t[10] == u'T')) {
            const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
            // An impossible day such as February 30 is not returned here but left to the general
            // conversion below.
            if (d.isValid()) return d;
        }
    }
    const QVariant v = r.Fields(field);
    if (v.isNull()) return QDate();
    return IsDate(v) ? CDate(v).date() : QDate();
}

} // namespace

// The column name for an age, from the same bands SfbAgedOwed uses: 70 days give Days4.
QString SfbAgeColumn(long ageDays) { return QStringLiteral("Days") + QString::number(sfbAgeIndex(ageDays)); }

// Takes the whole number a term text begins with: "30天" gives 30, while a text that begins with
// anything else gives 0, due on the bill date. Six digits at most are read, which keeps the value
// within a long.
long SfbTermDays(const QString& term) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d{1,6})"));
    const QRegularExpressionMatch m = leading.match(term);
    return m.hasMatch() ? m.captured(1).toLong() : 0;
}

// Sums the open vouchers per partner into age bands, then corrects each partner so that its bands
// add up to what PartnerOwedSums says it owes. Returns false without a database or when a query
// fails, and out is then not to be used; true with an empty list means nothing is open. skipped
// may be empty and is otherwise told the code and reason of each voucher left out.
bool SfbAgedOwed(long sign, const QDate& today, QList<SfbAgedRow>& out,
                 const std::function<void(const QString&, const QString&)>& skipped) {
    out.clear();
    if (!gDbData) return false;
    clsDbAdo& db = *gDbData;
    const bool payables = sign == -1;
    const QString p = payables ? QStringLiteral("Vender") : QStringLiteral("Customer");
    // The vouchers that fall due, with the voided ones left out as the partner's total leaves them out.
    RecordsetPtr v = db.OpenRs(QStringLiteral("SELECT Customer,Vender,Code, BillDate, SFKTimeLimit, "
                                              "(TotalPrice-YSFMoney-YTMoney-YUSFK) as WSFMoney From JXC_IOCK Where ") +
                               PartnerVoucherWhere(payables, false) + QStringLiteral(" And OrderType In(") +
                               (payables ? QStringLiteral("31") : QStringLiteral("41,48")) + QStringLiteral(") Order BY ") + p +
                               QStringLiteral(", BillDate, ID"));
    if (!v) return false;
    QList<PartnerOwed> owed;
    if (!PartnerOwedSums(payables, owed)) return false;
    // Holds positions in out, not pointers, because appending to the list can move its rows.
    QHash<QString, int> rowOf;
    // Finds or appends the row of an exact name. The reference is good only until the next call,
    // which may append and move the rows.
    auto rowFor = [&](const QString& name) -> SfbAgedRow& {
        auto it = rowOf.constFind(name);
        if (it == rowOf.constEnd()) {
            it = rowOf.insert(name, int(out.size()));
            out.append(SfbAgedRow{name, {}, {}});
        }
        return out[*it];
    };
    // The columns are looked up once here rather than again for every voucher.
    const int fName = v->FieldIndex(p), fCode = v->FieldIndex(QStringLiteral("Code")),
              fDate = v->FieldIndex(QStringLiteral("BillDate")), fTerm = v->FieldIndex(QStringLiteral("SFKTimeLimit")),
              fOpen = v->FieldIndex(QStringLiteral("WSFMoney"));
    QHash<QString, double> aged;
    QHash<QString, QString> firstRowOf;
    for (; !v->Eof(); v->MoveNext()) {
        const QString key = v->FieldText(fName);
        const QDate billDay = sfbDay(*v, fDate);
        // A voucher left out here is missing from aged too. If the partner's owed total includes
        // it, its amount returns below as part of the difference.
        if (key.isEmpty() || !billDay.isValid()) {
            if (skipped) skipped(v->FieldText(fCode), key.isEmpty() ? QStringLiteral("单据没有往来单位，未计入")
                                                                     : QStringLiteral("单据没有日期，未计入"));
            continue;
        }
        long term = 0;
        if (fTerm >= 0) {
            const Recordset::Number n = v->FieldNumber(fTerm);
            // A term stored as a whole number is taken directly; other contents go through the
            // text, where only a leading number counts.
            term = n.kind == Recordset::Number::Whole ? long(n.whole) : SfbTermDays(v->FieldText(fTerm));
        }
        // Age runs from the due day, bill date plus term, not from the bill date: a bill of 100
        // days ago with a 30-day term is 70 days old and goes to band 4, one of 20 days ago is at
        // -10 and goes to band 1.
        const int k = sfbAgeIndex(long(billDay.addDays(term).daysTo(today)));
        const Recordset::Number open = v->FieldNumber(fOpen);
        const double amount = open.kind == Recordset::Number::Whole ? double(open.whole)
                              : open.kind == Recordset::Number::Real ? open.real
                                                                      : Val(v->Fields(fOpen));
        SfbAgedRow& row = rowFor(key);
        row.days[size_t(k)] += amount;
        // Marks the band as having had a voucher, so AnlySFB shows it even when its amounts cancel
        // to 0, and leaves bands without one blank.
        row.touched[size_t(k)] = true;
        // The store compares names without regard to case: so does what is owed, while rows keep exact names.
        aged[key.toLower()] += amount;
        // Remembers the first spelling of a name; the partner's difference below is booked on that
        // row alone, even when other spellings have rows of their own.
        if (!firstRowOf.contains(key.toLower())) firstRowOf.insert(key.toLower(), key);
    }
    // What the partner owes beyond its open vouchers is money not set against any of them (an advance, a
    // receipt without lines, a return beyond what was open): a credit settles the oldest amounts first and
    // what is left of it, or an amount owed that no voucher shows, stands as current.
    QHash<QString, double> owedOf;
    for (const PartnerOwed& f : owed) {
        if (f.name.isEmpty()) continue;
        owedOf[f.name.toLower()] += f.owed();
        // Gives a partner without vouchers a spelling as well, so the lookup in the next loop
        // finds a name for every key.
        if (!firstRowOf.contains(f.name.toLower())) firstRowOf.insert(f.name.toLower(), f.name);
    }
    const int places = int(MoneyLen);
    // Half of the smallest money unit, with two places 0.005; differences below it are rounding
    // remains.
    const double cent = 0.5 / std::pow(10.0, double(places));
    for (auto it = owedOf.constBegin(); it != owedOf.constEnd(); ++it) {
        // Positive when the partner owes more than its vouchers show, negative when there is a
        // credit to set off.
        double rest = Round(*it - aged.value(it.key()), places);
        if (std::fabs(rest) < cent) continue;
        SfbAgedRow& row = rowFor(firstRowOf.value(it.key()));
        // Works from the oldest band down. With 50 in band 7, 100 in band 4 and a total owed of
        // 30, rest starts at -120: band 7 drops to 0, band 4 to 30, and rest ends at 0. Band 1 is
        // not visited, since whatever remains is added to it anyway. A positive rest skips the
        // loop.
        for (int k = 9; rest < 0 && k >= 2; --k) {
            // Only a positive band can absorb a credit; taking from a negative one would move the
            // amount the wrong way.
            if (row.days[size_t(k)] <= 0) continue;
            const double take = std::min(row.days[size_t(k)], -rest);
            row.days[size_t(k)] -= take;
            rest += take;
        }
        if (std::fabs(rest) >= cent) {
            // Can leave band 1 negative when the credit is larger than all open amounts, which
            // shows the partner as being in credit.
            row.days[1] += rest;
            row.touched[1] = true;
        }
    }
    // Name order as the list's query gives it: without regard to case, names differing only in case apart.
    std::stable_sort(out.begin(), out.end(), [](const SfbAgedRow& a, const SfbAgedRow& b) {
        // Rows added in the loop over owedOf came in hash order, so the list has no order of its
        // own before this. The exact comparison settles names that differ only in case.
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return true;
}

// Puts the rows of SfbAgedOwed straight into the grid; the table Anly_SFB is only opened for rs
// and gets no rows here. Vouchers that could not be aged are written to the run's log.
void AnlySFB(long sign, RecordsetPtr& rs, GridModel* grid, const QDate& today) {
    RptRun run(QStringLiteral("AnlySFB"), QStringLiteral("正在进行应收帐应付帐分析"), {3265});
    if (!run.ok()) return;
    const QString p = sign == -1 ? QStringLiteral("Vender") : QStringLiteral("Customer");
    run.Trap([&] {
        rs = run.Open(QStringLiteral("Select * From Anly_SFB"));
        if (!rs) Err::Raise(-1, run.db()->ErrText());
        QList<SfbAgedRow> rows;
        if (!SfbAgedOwed(sign, today, rows, [&](const QString& code, const QString& why) { run.Log(code, why); }))
            Err::Raise(-1, run.db()->ErrText());
        if (!grid) return;
        // No vouchers: the grid does not go on showing another analysis's rows.
        grid->SetRows(grid->FixedRows());
        if (rows.isEmpty()) return;
        const int nameCol = grid->ColIndex(p);
        // Index 0 stays unused so that the band number is the index, as in the days and touched
        // arrays.
        int ageCols[10] = {};
        for (int k = 1; k <= 9; ++k) ageCols[k] = grid->ColIndex(QStringLiteral("Days") + QString::number(k));
        // All columns are checked before the first row is added, so a grid lacking one raises the
        // error while still empty instead of half filled.
        if (nameCol < 0) Err::Raise(3265, QStringLiteral("Item not found: ") + p);
        for (int k = 1; k <= 9; ++k)
            if (ageCols[k] < 0) Err::Raise(3265, QStringLiteral("Item not found: Days") + QString::number(k));
        for (const SfbAgedRow& r : rows) {
            const int row = grid->AddItem();
            grid->SetTextMatrix(row, nameCol, r.name);
            for (int k = 1; k <= 9; ++k)
                if (r.touched[size_t(k)]) grid->SetTextMatrixNumber(row, ageCols[k], r.days[size_t(k)]);
        }
    });
}

// Appends a tab-separated line for each partner whose bands do not add up to its stored
// TotalWSFMoney, receivables first. Returns false when something could not be read; true only says
// the comparison ran, and the differences are in lines.
bool ReconcileAgedOwed(QStringList& lines) {
    if (!gDbData) return false;
    const double cent = 0.5 / std::pow(10.0, double(MoneyLen));
    for (const long sign : {1L, -1L}) {
        const bool payables = sign == -1;
        QList<SfbAgedRow> rows;
        // The day given has no bearing on the outcome: it only decides which band an amount is in,
        // and the bands are added up again below. Skipped vouchers are not reported here.
        if (!SfbAgedOwed(sign, Today(), rows, {})) return false;
        QHash<QString, double> stored;
        RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select Name, TotalWSFMoney From ") +
                                          (payables ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer")));
        if (!rs) return false;
        // Adds instead of assigning, so partner rows whose names differ only in case form one
        // total, matching the keys on the analysis side.
        for (; !rs->Eof(); rs->MoveNext()) stored[rs->FieldText(0).toLower()] += Val(CStr(rs->Fields(1)));
        // Names differing only in case are one partner to the store.
        QHash<QString, double> totals;
        // Keeps the keys in the name order of the rows, which the hash would lose.
        QStringList order;
        for (const SfbAgedRow& r : rows) {
            const QString key = r.name.toLower();
            // Has to come before the additions, which create the key.
            if (!totals.contains(key)) order << key;
            for (int k = 1; k <= 9; ++k) totals[key] += r.days[size_t(k)];
        }
        for (const QString& key : order) {
            // A name without a partner row is the check's "partner gone" already.
            if (!stored.contains(key)) continue;
            // With two decimal places, 100.00 against 100.01 is reported, while 100.00 against
            // 100.004 is not.
            if (std::fabs(totals.value(key) - stored.value(key)) > cent)
                lines << (payables ? QStringLiteral("aged payables\t") : QStringLiteral("aged receivables\t")) + key +
                             QStringLiteral("\tanalysis ") + CStr(Round(totals.value(key), int(MoneyLen))) +
                             QStringLiteral("\tpartner ") + CStr(stored.value(key));
        }
    }
    return true;
}

// Copies the rows of sourceSql into the work table, each converted by the rate of its money type,
// and then groups them by company code, currency and partner. sourceSql should deliver CorpCode,
// MoneyType, the partner column and the four sums; a column it lacks counts as empty or 0.
void AnlyIOMoneyType(long sign, RecordsetPtr& rs, GridModel* grid, const QString& sourceSql) {
    RptRun run(QStringLiteral("AnlyIOMoneyType"), QString(), {381, 3265});
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    // Sign 1 means Vender here, whereas in AnlyYSF it picks Customer.
    const QString p = sign == 1 ? QStringLiteral("Vender") : QStringLiteral("Customer");
    run.Trap([&] {
        const QString t = MakeUserTable(QStringLiteral("Anly_IO_MoneyType"), false, QString());
        DBAdoDelTable(&db, t);
        RecordsetPtr src = run.Open(sourceSql);
        if (!src) Err::Raise(-1, db.ErrText());
        // What GetMoneyRate gives for a money type: the factor for the sums and the currency name
        // they are then listed under.
        struct Rate {
            double factor;
            QString base;
        };
        // Rates already fetched, so GetMoneyRate is asked once per money type and not once per
        // row.
        QHash<QString, Rate> rates;
        const QString insert = QStringLiteral("Insert Into ") + t + QStringLiteral(" (CorpCode,") + p +
                               QStringLiteral(",MoneyType,SumAmount,SumHK,SumCessP,SumPrice) Values (?,?,?,?,?,?,?)");
        // One transaction for the rows; a run ended by an error takes them back.
        struct Trans {
            // Rolls back when the block is left by an error while the transaction is still open.
            // If BeginTrans did not start one, open is false and neither rollback nor commit is
            // attempted.
            clsDbAdo& db;
            bool open;
            ~Trans() {
                if (open) db.RollbackTrans();
            }
        } trans{db, db.BeginTrans()};
        for (; !src->Eof(); src->MoveNext()) {
            const QString money = rptText(*src, QStringLiteral("MoneyType"));
            auto it = rates.constFind(money);
            if (it == rates.constEnd()) {
                Rate r;
                r.factor = GetMoneyRate(money, r.base);
                it = rates.insert(money, r);
            }
            const double f = it->factor;
            // The row is stored under the base name, not its own money type: 100 at a factor of 7
            // is written as 700. Types that share a base therefore fall into one group in the
            // final query.
            run.ExecParams(insert, {rptText(*src, QStringLiteral("CorpCode")), rptText(*src, p), it->base,
                                    rptFigure(*src, QStringLiteral("SumAmount")) * f,
                                    rptFigure(*src, QStringLiteral("SumHK")) * f,
                                    rptFigure(*src, QStringLiteral("SumCessP")) * f,
                                    rptFigure(*src, QStringLiteral("SumPrice")) * f});
        }
        if (trans.open) {
            // Cleared before the commit so that the destructor does not try to roll back
            // afterwards.
            trans.open = false;
            db.CommitTrans();
        }
        src.reset();
        // The sums get names ending in Ex, so the grid's columns for this analysis have to go by
        // those and not by the work table's names.
        rs = run.Open(QStringLiteral("Select CorpCode, MoneyType, ") + p +
                      QStringLiteral(",Sum(SumAmount) As SumAmountEx,Sum(SumHK) As SumHKEx, Sum(SumCessP) As SumCessPEx,"
                                     "Sum(SumPrice) As SumPriceEx From ") +
                      t + QStringLiteral(" Group By CorpCode, MoneyType, ") + p + QStringLiteral(" Order By CorpCode, MoneyType, ") +
                      p);
        if (!rs) Err::Raise(-1, db.ErrText());
        rptLoadWithTotal(rs, grid);
    });
}
