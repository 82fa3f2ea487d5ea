#pragma once
// The money analyses of the report window: bank balances, receivables and payables by period, open amounts
// aged by days overdue, and purchases and sales per partner in the base currency.
#include <QDate>
#include <QString>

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

// The open amounts (TotalPrice − YSFMoney) of the sales vouchers (41, sign other than −1) or purchase
// vouchers (31, sign −1) of JXC_IOCK, voided ones left out, summed per customer or vendor into the grid's
// age columns by the days from the due date (bill date + term) to today. One grid row per name in name
// order, exact names. A voucher without date or partner is logged and left out. rs gets Anly_SFB.
void AnlySFB(long sign, RecordsetPtr& rs, GridModel* grid, const QDate& today);

// The analysis's own query (sourceSql, returning CorpCode, Vender or Customer, MoneyType, SumAmount, SumHK,
// SumCessP, SumPrice) converted record by record into the base currency of its MoneyType (Sys_MoneyTran; a
// currency the table lacks keeps its figures), collected in Anly_IO_MoneyType and loaded summed per partner
// code, base currency and partner (vendors for sign 1, customers otherwise) as SumAmountEx, SumHKEx,
// SumCessPEx and SumPriceEx, with a total row. An empty figure counts as 0.
void AnlyIOMoneyType(long sign, RecordsetPtr& rs, GridModel* grid, const QString& sourceSql);
