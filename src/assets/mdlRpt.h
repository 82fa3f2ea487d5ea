#pragma once
// The report module's monthly depreciation run: one period row per year and month, one detail row per
// asset with the calculator's results at the period date, one depreciation cost row per detail row, and
// each asset's total of booked depreciation. A month can be run again: the run replaces what an earlier
// run of that month wrote, all in one transaction.
#include <QString>

#include <functional>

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

// Account sets made from an older template get the depreciation tables and columns.
void CheckDeprTables(clsDbAdo& db);

namespace mdlRptSeam {
// Shows the period dialog modally; tests and the probe answer it here.
std::function<int(QDialog*)>& RunModal();
} // namespace mdlRptSeam
