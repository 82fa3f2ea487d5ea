#pragma once
// The purchase and sales analyses of the report window, over the purchase lines v_cjStock and the sales
// lines v_cjSale. sign 1 reads the purchases, -1 the sales; every quantity and value is signed by IOType
// and by sign, so that returns lower the figures they return.
#include <QString>

#include "platform/db/Recordset.h"

class GridModel;
class QComboBox;

// One year month by month: per goods row of the grouping list one grid row with the quantity (Amount1 …
// Amount12) and value (Sum1 … Sum12) of each month that has lines, the year's sums in Amount and
// TotalPrice, a total row at the end. A year without lines leaves the grid empty. rs gets the month query.
void AnlyIOAmountByMonth(long sign, RecordsetPtr& rs, GridModel* grid, const QString& yearText, QString groupList);

// The highest, lowest and mean price per goods row of the period (both days included), with the partners
// (Vender, Customer) of the earliest line at the highest and at the lowest price of that same goods row.
// Worked through three views of the login user (t_cjP…, t_cjIO…, t_cjSum… with the user's ID in three
// digits), dropped after every run. One grid row per goods row; a period without lines empties the grid.
void AnlyIOPrice(long sign, RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
                 QString groupList);

// Purchases against sales of the period per goods row, in the user's copy of Anly_CKCJB: purchased quantity
// and cost (QCAmount, QCSumPrice), sold quantity and value (QMAmount, QMSumPrice, as absolute values), the
// differences (BQ…) and the ratios sold/bought (BQCusVal1) and margin (BQCusVal2), both 0 unless bought
// quantity and sales value are non-zero. filter (the window's query fields) restricts both sides. A
// failing statement raises the error for the window to report.
void AnlyIOStockByPeriod(RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
                         const QString& filter, long showSizeColor, long showTotal, QString groupList);

// The chosen month (2月–12月) or quarter (2季度–4季度) of the year against the one before, per goods row,
// in the user's copy of Anly_IOAmountByPeriod: both periods' sums, the increase and the increase in
// percent (100 when the previous figure is 0). Nothing chosen: the warning "请选择时期" and the focus on
// the list; the first month or quarter: nothing happens.
void AnlyIOAmountByPeriod(long sign, QComboBox* periodCombo, RecordsetPtr& rs, GridModel* grid,
                          const QString& yearText, QString groupList);

// The year's sales per calendar month in the user's copy of Anly_SaleInYear: twelve rows, value at the deal
// price, quantity, cost, tax, net value, gain, and the gain's change against the month before (in percent
// of that month's gain, 0 when it is 0). A year without sales shows twelve months of zeros.
void AnlySalesByMonthInYear(long sign, RecordsetPtr& rs, GridModel* grid, const QString& yearText);
