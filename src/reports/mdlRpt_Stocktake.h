#pragma once
// The book stock of a warehouse written into a stocktaking voucher's lines.
#include <QString>

#include "platform/db/Recordset.h"

class GridModel;

// Sums the movements under filter (which carries the count's date limit) per grouping-list row (per
// warehouse first with byWarehouse; without it transfers are left out), into the table the
// stock analyses share (Anly_CKCJB, the user's copy on a server), reads the rows back with the goods'
// prices and group, and replaces the grid's lines with one new line per row: quantity 0, the list price
// and deal price at the cost price, the book stock in the columns QMAmount and PDAmount. Goods without a
// group come first. The lines are replaced only once the rows are read back: a failure leaves them as they
// were. rs is left on the read-back rows. showSizeColor and unitMerge are not used.
void AnlyPDCKCJB(bool byWarehouse, RecordsetPtr& rs, GridModel* grid, const QString& filter, QString groupList,
                 long showSizeColor, long unitMerge);

// Connects the stocktaking command's entry to AnlyPDCKCJB.
void RegisterStocktakeFill();
