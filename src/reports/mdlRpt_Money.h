#pragma once
// The money analyses of the report window: bank balances, receivables and payables by period, open amounts
// aged by days overdue, and purchases and sales per partner in the base currency.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include "platform/db/Recordset.h"

class GridModel;

// Per account of Pub_Bank (in OrderNo order) the balance before startDate, the money in and out from
// startDate to endDate (both included) and the balance up to endDate, from the movements of v_sfbUnion;
// worked in the user's copy of Anly_BankSumByPeriod. An account with movements in the period has its
// opening balance derived back from the closing one. Account names reach the statements as values. With no
// account the grid is emptied; else it is loaded with a total row.
void AnlyBankIO(RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate);

// Per customer (sign 1) or vendor (any other sign) of v_ysfb with a movement up to endDate: the closing
// balance, the amount falling due and the amount received or paid from startDate to endDate (both included,
// signs kept, so a refund lowers what was received) and the opening balance derived from them. filter is the
// window's query-field condition on the work table Anly_YSF (with or without a leading "and").
void AnlyYSF(long sign, RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
             const QString& filter);

// The age column ("Days1" … "Days9") of an open amount overdue by ageDays calendar days: 30 or less, 31–39,
// 40, 41–90, 91–180, 181–270, 271–365, 366–731, 732 and more.
QString SfbAgeColumn(long ageDays);
// The days of a payment term: the leading whole number of its text, 0 when it has none.
long SfbTermDays(const QString& term);

// What each customer (sign other than −1) or vendor (sign −1) owes, aged: the open amount of each of its
// vouchers that fall due (sales 41 and 48, purchases 31: TotalPrice − YSFMoney − YTMoney − YUSFK, as 应收管理
// shows it; voided ones left out as the partner totals leave them out) in the age column of the days from its
// due date (bill date + term) to today, and what the partner owes beyond them (an advance or a receipt set
// against no voucher, a return beyond what was open) set against the oldest amounts first, the rest in
// "Days1". So each row's columns add up to the partner's owed figure (PartnerOwedSums), by name. One row per
// name with a voucher or a figure, in name order. A voucher without date or partner goes to skipped (code,
// why) and is left out of the ages. False when a query failed.
struct SfbAgedRow {
    QString name;
    std::array<double, 10> days;  // [1] … [9]: "Days1" … "Days9"
    std::array<bool, 10> touched; // a column that got a figure, shown even when 0
};
bool SfbAgedOwed(long sign, const QDate& today, QList<SfbAgedRow>& out,
                 const std::function<void(const QString& code, const QString& why)>& skipped);
// SfbAgedOwed into the report window's grid (columns by key: the name, "Days1" … "Days9"); rs gets Anly_SFB.
void AnlySFB(long sign, RecordsetPtr& rs, GridModel* grid, const QDate& today);
// One line per customer or vendor name whose aged owed figure differs from its partner rows' TotalWSFMoney:
// "aged receivables|aged payables<TAB>NAME<TAB>analysis X<TAB>partner Y". False when a query failed.
bool ReconcileAgedOwed(QStringList& lines);

// The analysis's own query (sourceSql, returning CorpCode, Vender or Customer, MoneyType, SumAmount, SumHK,
// SumCessP, SumPrice) converted record by record into the base currency of its MoneyType (Sys_MoneyTran; a
// currency the table lacks keeps its figures), collected in Anly_IO_MoneyType and loaded summed per partner
// code, base currency and partner (vendors for sign 1, customers otherwise) as SumAmountEx, SumHKEx,
// SumCessPEx and SumPriceEx, with a total row. An empty figure counts as 0.
void AnlyIOMoneyType(long sign, RecordsetPtr& rs, GridModel* grid, const QString& sourceSql);
