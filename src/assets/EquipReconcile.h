#pragma once
// The asset figures checked against what they are made of, reading only: each card's accumulated
// depreciation against what it carried in plus its booked months, and depreciation, cost and movement
// rows whose record is gone.
#include <QStringList>

// One line per figure that disagrees, tab-separated, its kind first:
//   "depreciation<TAB>CODE<TAB>stored X<TAB>booked months Y" when a card carries less than its booked months,
//   "depreciation month<TAB>CODE<TAB>YYYY-MM<TAB>stored X<TAB>carried in + months Y" for a month's row that
//     does not show the card's figure as of that month,
//   "changed without change row<TAB>CODE<TAB>YYYY-MM<TAB>value booked X<TAB>card Y" when a card's value is not
//     the one its last booked month was booked with and no recorded change of 原值 gave it, and "…<TAB>start booked
//     DATE<TAB>card DATE" when its start moved after months were booked from it,
//   "booked without approval<TAB>CODE<TAB>YYYY-MM<TAB>flow STATE" for a month, from the one a card entered its
//     flow, that is booked while the card waits in the flow or was sent back by it,
//   "net value below residual<TAB>CODE<TAB>net X<TAB>residual Y" for a card whose value less its 累计折旧 is
//     below its residual value or below zero,
//   "TABLE<TAB>ID<TAB>no asset|no period|no document" for a row whose asset (on the register or kept as
//     scrapped), depreciation period or movement document is gone.
// False when a query failed (the lines found so far are kept).
bool ReconcileAssetFigures(QStringList& lines);
