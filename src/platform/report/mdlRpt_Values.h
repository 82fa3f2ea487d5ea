#pragma once
// The report module's writing of named values into a report, shared by the preview and voucher printing.
#include <QVariantMap>

class ReportControl;

// Every cell whose user text names keys of the dictionary (lower-cased and trimmed; several joined by
// "|") takes their values as text. A single name the dictionary lacks leaves the cell as it is; a "|"
// list takes the values found, also none.
void CalcRptUserValue(ReportControl& ExcelRpt, const QVariantMap& dicParms);
