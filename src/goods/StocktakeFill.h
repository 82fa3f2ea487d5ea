#pragma once
// The stocktaking voucher's fill with a warehouse's book stock (command 33 of its line menu). The builder
// lives with the analyses, a layer above the voucher windows: it fills AnlyPDCKCJBEntry() at start-up, and
// until then the entry answers that it is not built yet.
#include <QDate>
#include <QString>

#include <functional>

#include "platform/db/Recordset.h"

class GridModel;

using AnlyPDCKCJBFn = std::function<void(bool byWarehouse, RecordsetPtr& rs, GridModel* grid, const QString& filter,
                                         QString groupList, long showSizeColor, long unitMerge)>;
AnlyPDCKCJBFn& AnlyPDCKCJBEntry();

// The call of command 33: the lines of the voucher's line grid replaced by the warehouse's stock per goods,
// unit, model, colour and size, as a count of billCode on that day reads its book (today when not given).
void StocktakeFill(GridModel* grid, const QString& warehouse, const QString& billCode = QString(),
                   const QDate& day = QDate());
