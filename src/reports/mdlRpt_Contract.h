#pragma once
// The contract analyses of the report window: each contract's share of a period, and the cash plan of
// contracts and projects month by month; and the month's login statistics made complete.
#include <QString>

#include "platform/db/Recordset.h"

class GridModel;

// Every contract of v_HTB (filtered by the query fields) with its running time clipped to the period
// (QJBeginDate, QJEndDate), the days of that part (Amount) and its amount at the day price (CusVal1), the
// days from its start to the end of that part (CusVal2) and their amount (SumYSFMoney). Computed in the
// query: HTB is left as it is (other users read it, and its CusVal1, CusVal2, SumYSFMoney are kept by the
// saving of settlements and payments). No day count falls below 0: a contract with no day in the period
// has 0 days and 0 amount for it. Sorted by the layout of gridType.
// The day price of a contract, as an expression over HTB's columns: its stated Price, else TotalPrice over its
// running days (BeginDate to EndDate); 0 without running days.
QString ContractDayPrice();
void AnlyHTSFByPeriod(long gridType, RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
                      const QString& filter, long showSubtotals, long showTotal);

// The cash plan of grid types 4140 (per contract), 4141 and 4145 (per project, category and vendor of the
// chosen project), 4142, 4143, 4146 (per project), 4144 (per project and vendor), in HT_SFJHEx (the user's
// copy on a server): the contract sums, the plan of the period's months (YSFM1 … counted from the first
// month across the year's end; months after the twelfth left out), of the first month's ten-day parts, the
// receipts and signings of the first month, outstanding amounts, areas and prices per area unit. 4141 and
// 4145 need a project: without one the warning "还未选定项目，请先选择项目!" and nothing changes; 4141 sets
// projectRs to the project's row. 4140 and 4144 head the month columns with their year and month.
void AnlyHTSFByMonth(long gridType, const QString& projectName, RecordsetPtr& projectRs, RecordsetPtr& rs, GridModel* grid,
                     const QString& startDate, const QString& endDate, const QString& filter, long showSubtotals,
                     long showTotal);

// The operation text of the placeholder rows InitUserOper writes.
QString UserOperPlaceholderText();

// For a month (1-12) of a year, one placeholder row in Sys_Log for every user of Sys_Users without a row of
// that month, so the month's login statistics list him with no logins. Writing the log needs the system-log
// viewer's administrator right: refused, the refusal is shown and nothing is written. One transaction.
// Returns the number of rows added (-1 when refused or failed).
long InitUserOper(long year, long month);
