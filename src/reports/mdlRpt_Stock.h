#pragma once
// The stock analyses of the report window, over the stock movements v_cjkc.
#include <QString>

#include "platform/db/Recordset.h"

class GridModel;

// The stock summary of a period: per goods row of the grouping list (per warehouse too with byWarehouse)
// the opening stock before startDate, the receipts and issues from startDate to endDate (both included),
// the net movement and the closing stock, each as quantity, value at cost and three user values. Worked in
// the user's copies of Anly_CKCJB (suffix 1 holds the result). Receipts are lines in (IOType 1) but those
// of voucher types 42 and 52, and every line of type 33; issues the rest of the lines out, and every line
// of types 42 and 52; transfers (57) count only per warehouse. Key columns without a value are stored as
// empty texts, so that one goods row is one row. unitMerge 1 turns quantities into base units
// (Sys_UnitTran) and sums per goods row; groupMode 1 adds the goods' prices and group, 2 sums per goods
// group; hideZeroClosing 1 leaves out rows that close at 0. filter is the report window's query-field
// condition (with or without a leading "and"). rs gets the final query; the grid is loaded with subtotal
// rows and a total row as asked.
void AnlyCKCJB(bool byWarehouse, RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
               const QString& filter, QString groupList, long showSubtotals, long showTotal, long showSizeColor,
               long unitMerge, long groupMode, long hideZeroClosing, long showPiHao);

// The stock of one year month by month: for every goods row of the grouping list one grid row, with the net
// quantity (Amount1 … Amount12) and value (Sum1 … Sum12) of the year's movements up to the end of each
// month; months before a goods row's first movement stay empty. A total row follows. A year box that holds
// no whole number is refused with a warning and nothing runs. rs gets December's query.
void AnlyCKKCByMonth(RecordsetPtr& rs, GridModel* grid, const QString& yearText, QString groupList);
