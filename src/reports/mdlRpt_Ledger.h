#pragma once
// The goods ledger of a period and the stock structure of a year, over the stock movements v_cjkc.
#include <QString>

#include "platform/db/Recordset.h"

class GridModel;

// The goods ledger: for every goods row of the grouping list (per warehouse too with byWarehouse) an
// opening row "期初" dated startDate with the stock before it, every movement line from startDate to
// endDate (both included) and a closing row "期末" dated endDate; a group without earlier stock gets an
// opening row of zeros. Written to the user's copy of Anly_CJMX (suffix 1; suffix 2 is scratch). filter
// is the report window's query-field condition, applied to the movements the rows are built from.
// showZero 1 leaves out goods codes that have only their opening and closing row. Returns the SELECT that
// lists the ledger in order; rs is left on the ledger table's empty probe. grid is not used.
QString AnlyCJBMX(bool byWarehouse, RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
                  QString groupList, const QString& filter, long showZero, long showSizeColor, long showPiHao);

// The optional movement columns the ledger copies: those of originprice, pihao, pinpai, fcode, poscode,
// custext4, custext5, memos, remark, indepartment and outdepartment that the view has (in its order and
// spelling), the ledger table has too, and the column text does not hold already. Each as "," + name.
QString GetExtraFieldList(const QString& columns, const Recordset* ledger, const Recordset* view);

// The stock structure of one year: per goods row of the grouping list the net quantity, tax and value of
// the year's movements with their shares in per cent of the year's totals (a total of 0 divides by 1).
// Loaded with a total row; a year without lines empties the grid. A year box without a whole number is
// refused with a warning and nothing runs.
void AnlyCKKCJG(RecordsetPtr& rs, GridModel* grid, const QString& yearText, const QString& groupList);
