#pragma once
// The report module's monthly depreciation run: one period row per year and month, one detail row per
// asset with the calculator's results at the period date, one depreciation cost row per detail row, and
// each asset's total of booked depreciation. A month can be run again: the run replaces what an earlier
// run of that month wrote, all in one transaction.
#include <QString>

#include <functional>

#include "platform/db/Recordset.h"

class GridModel;
class QDialog;
class clsDbAdo;

struct ZJRunResult {
    bool ok = false;
    long pid = 0;         // Equip_ZJB.ID of the period
    QString zjDate;       // the period date, yyyy-mm-dd
    long rows = 0;        // detail rows of the period
    long skipped = 0;     // assets the calculator could not compute, left out and logged
    QString message;      // why nothing was booked (empty when cancelled)
};

// Asks the year and month (dlgInputDate), then runs it on the open account set. The date text is not
// read. The condition is a WHERE fragment on EquipMent (with or without a leading "and", empty for all
// assets); the run leaves the full condition in it.
ZJRunResult AutoEquipZJF(const QString& strDate, QString& strCondition);
// The run of one year and month: a month outside 1-12 or a year outside 1900-9999 is refused before
// anything is written; a failing statement undoes the whole run, is logged and told to the user.
ZJRunResult EquipZJFOfMonth(clsDbAdo& db, long lngYear, long lngMonth, QString& strCondition);
// SumZJVal of the asset: the sum of its booked months. False when the statement failed.
bool UpdateEquipSumZJF(long lngID, clsDbAdo* db = nullptr);

// The depreciation analysis of the report window: every depreciated asset (ZJType above 0) computed at the
// end and at the start of the period, with the depreciation and the months in between, into the work
// table Equip_ZJF (the user's own copy on a server), then shown one line per asset (form 0), per using
// department (1) or per asset type (2) with a total row. strCondition is a WHERE fragment on EquipMent
// built from the filter rows, extended in place; lngHideBF 1 leaves disposed assets out. The work table's
// rows are written in one transaction; an asset the calculator cannot compute is logged and left out.
// With no qualifying asset the grid is left with its fixed rows alone.
void AnlyEquipZJF(RecordsetPtr& rs, GridModel* grid, const QString& strBegin, const QString& strEnd,
                  QString& strCondition, long lngType, long lngHideBF);

// Account sets made from an older template get the depreciation tables and columns.
void CheckDeprTables(clsDbAdo& db);

namespace mdlRptSeam {
// Shows the period dialog modally; tests and the probe answer it here.
std::function<int(QDialog*)>& RunModal();
} // namespace mdlRptSeam
