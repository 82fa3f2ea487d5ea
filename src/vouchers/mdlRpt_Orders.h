#pragma once
// The report module's voucher part: the list of a voucher type's report files (OrderDftRpt, system
// database) and a voucher printed through its template on the caller's report control, without a
// preview. The voucher window and the voucher finder use both.
#include <QString>
#include <QVariantMap>

#include <functional>

#include "platform/db/Recordset.h"

class QComboBox;
class QWidget;
struct PreviewRequest;
class ReportControl;
class clsOrder;

// Appends the type's report files (FileName, item data ID, in OrderNo order) to the list, which is not
// emptied first, and selects the position saved under the list's window name + list name + type (the
// first entry when none is saved, the last one when it lies beyond). Then the first entry equal to
// strRptFileName (exact text) is selected; a list still empty gets that name as its one entry,
// selected. The name is taken as given: a selection handler that changes the caller's variable during
// the fill does not change what is looked for.
void LoadOrderDftRptList(long lngOrderType, QString strRptFileName, QComboBox* cmbFile);
// The same for a voucher window's own list: the saved position's entry (the template the user chose
// last for the type) becomes strRptFileName before the name is looked for, so the choice is kept.
void LoadOrderRptChoice(long lngOrderType, QString& strRptFileName, QComboBox* cmbFile);

// The voucher's print values (lower-case keys) for the type and its line table. Filled by the voucher
// print data at start-up; until then the dictionary stays empty and each call writes one error-log
// line.
using RptParmBuilderFn =
    std::function<void(QVariantMap& dic, const clsOrder& cOrder, long lngOrderType, const QString& strDetailTable)>;
RptParmBuilderFn& RptParmBuilder();

// Prints the voucher (its OrderType and Code are read) through the template on ExcelRpt, straight to
// the printer road (PrintSeam), from the statements of the voucher window's print: the head row of the
// code and type, the lines by BillCode in line order; the print values written into the cells after
// the fill. A template marked main/detail (cell (1, 1) user value 1) takes head and lines, any other the
// lines alone; a type without a line table prints its head as the one recordset. A failure (no table,
// no head row, a failing statement, a template that does not open, a printer that refuses) is logged
// under "PrintOrder", shows nothing and prints nothing: false, and the caller goes on with its next
// voucher.
bool PrintOrder(const clsOrder& cOrder, ReportControl& ExcelRpt, const QString& sFileName);
// The template on ExcelRpt filled and printed straight through PrintSeam: head and lines when it is
// main/detail, otherwise the lines alone (the head without lines); the print values, when given,
// written over the filled cells. False with why set for the log.
bool PrintFilledTemplate(ReportControl& ExcelRpt, const QString& sFileName, const RecordsetPtr& rsHead,
                         const RecordsetPtr& rsLines, const QVariantMap* dicParms, QString& why);

// The preview window for the voucher window's print, modal over owner; filled at start-up (the window
// stands above the vouchers). Empty: printing is not built in this program.
std::function<void(QWidget* owner, const PreviewRequest& request)>& OrderPreview();
