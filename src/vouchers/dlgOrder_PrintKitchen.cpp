// Kitchen tickets of a hotel bill: the lines not printed yet, one ticket per goods-group printer.
#include <QScopeGuard>

#include "app/AppGlobals.h"
#include "hotel/clsHotel.h"
#include "platform/db/clsDbAdo.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlSystem.h"
#include "settings/clsPrint.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Print.h"
#include "vouchers/mdlRpt_Orders.h"

namespace {

// A line's group comes through its goods (the goods code names one goods, the goods its group); a code
// kept by several goods counts once, under the lowest group. Room lines and lines printed before stay
// out: the kitchen gets each order once.
const QString kTicketFrom = QStringLiteral(
    " FROM Hotel_XFMX AS X INNER JOIN Pub_CJGroup AS G ON G.ID ="
    " (Select Min(C.GroupID) From Pub_CJB AS C Where C.Code = X.CLCode)"
    " Where X.BillCode=? And X.PrintFlag=0 And X.MtlType<>2");

} // namespace

bool dlgOrder::ProcPrintPreviewEx(long /*lPrintType*/, long /*lPrintNew*/) {
    if (!mcHotel || !mcOrder) return true;
    clsDbAdo* db = gDbData.get();
    QString lastSql;
    // The program's printer as it was, whatever way the tickets end.
    const QString before = PrintHelper().ProgramDefault();
    auto putBack = qScopeGuard([&] { PrintHelper().RestoreProgramDefault(before); });
    try {
        if (CheckOperPerm(mlngMsgID, 7)) return false;
        const QString remembered = PrintHelper().GetDftPrintName();
        if (!db) Err::Raise(91, QStringLiteral("no database"));
        const OrderPrintSource source = PrintSource();
        const QString path = PrintTemplatePath();
        if (!PrintTemplateFound(path)) return false;
        const QString billCode = mcHotel->BillCode;
        lastSql = QStringLiteral("Select Distinct Coalesce(G.DftPrint,'') As DftPrint") + kTicketFrom + QStringLiteral(" Order By 1");
        RecordsetPtr printers = db->OpenRsParams(lastSql, {billCode});
        if (!printers) Err::Raise(-1, db->ErrText());
        QStringList names;
        for (; !printers->Eof(); printers->MoveNext()) names << CStr(printers->Fields(0));
        printers->Close();
        for (const QString& printer : names) {
            lastSql = QStringLiteral("SELECT G.Name As GroupName, G.DftPrint, X.*") + kTicketFrom +
                      QStringLiteral(" And Coalesce(G.DftPrint,'')=? Order By X.ID");
            RecordsetPtr lines = db->OpenRsParams(lastSql, {billCode, printer});
            if (!lines) Err::Raise(-1, db->ErrText());
            // A group without a printer prints on the default one; a printer not installed likewise,
            // with a line in the log, so that no ticket is lost.
            PrintHelper().RestoreProgramDefault(before);
            if (!printer.isEmpty() && !PrintHelper().SetPrinterAsDefault(printer))
                WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcPrintPreviewEx"), printer,
                            QStringLiteral("打印机[") + printer + QStringLiteral("]不存在，改用[") + remembered + QStringLiteral("]"));
            // Each ticket reads the header from its first row.
            RecordsetPtr rsMain = OpenOrderRptRs(source, *mcOrder, mstrTable, mlngOrderType);
            ReportControl ticket;
            QString why;
            if (!PrintFilledTemplate(ticket, path, rsMain, lines, nullptr, why)) Err::Raise(-1, why);
        }
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        if (e.Number == 11) MsgBox(QString::number(e.Number) + QLatin1Char(' ') + e.Description, vbCritical);
        WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcPrintPreviewEx"), lastSql, e.Description);
        Err::Clear();
    }
    return true;
}
