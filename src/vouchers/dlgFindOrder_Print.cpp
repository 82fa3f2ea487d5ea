// The voucher finder's printing: the chosen vouchers as one grouped report of their lines, or each on its
// own through a main/detail template, and the list of the last search with the dates, the user and the
// company facts.
#include "vouchers/dlgFindOrder.h"

#include <QDateEdit>
#include <QFileInfo>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/App.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Print.h"
#include "vouchers/mdlRpt_Orders.h"

// Gathers a template path, parameters and recordsets into a PreviewRequest and hands it to a
// preview function that is set from outside through this reference. Two kinds of template decide
// the path: one that holds a single voucher sends the work to PrintEachOrder, which prints
// directly, while the others go to the preview. PrintOrderList works on the selected rows and
// ProcPrintPreview on the last search, but the latter turns to PrintOrderList when it meets a
// single-voucher template.
std::function<void(const PreviewRequest&)>& FindOrderPreview() {
    static std::function<void(const PreviewRequest&)> entry;
    return entry;
}

namespace {

// While no preview function is set the user is told so; calling an empty std::function would
// throw.
void findShowPreview(const PreviewRequest& r) {
    if (FindOrderPreview()) FindOrderPreview()(r);
    else ShowNotBuilt(QStringLiteral("打印预览"));
}

} // namespace

// Joins report folder, parent path and template name. A stored name sub\bill.rpt gives the base
// name bill and so ends in /bill.tab.
QString dlgFindOrder::TemplatePath() const {
    QString folder = DftPathRpt;
    if (folder.isEmpty()) folder = App::Path() + QStringLiteral("/Report");
    // A template named with a folder or an extension gives only its base name.
    const QString base = QFileInfo(QString(mstrRptFileName).replace(u'\\', u'/')).completeBaseName();
    // completeBaseName drops only the last extension: a.b.rpt becomes a.b.tab.
    return folder + u'/' + mstrParentPath + u'/' + base + QStringLiteral(".tab");
}

// With allRows 1 the whole list is selected first, otherwise the user's selection counts. Mode 1
// opens the template settings and prints nothing.
void dlgFindOrder::PrintOrderList(GridView* grid, long allRows, long mode) {
    // Declared outside the trapped block, so the progress display can be closed after an early
    // return or an error inside it.
    bool progress = false;
    TrapVoid(WhoOf(this), "PrintOrderList", [&] {
        const QString path = TemplatePath();
        if (!QFileInfo::exists(path))
            MsgBox(QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"),
                   vbExclamation);
        SetProgressOn(QStringLiteral("开始套打"));
        progress = true;
        GridModel* g = grid->grid();
        if (allRows == 1) {
            // List box mode lets single rows be selected independently, which the loop needs. The
            // selection stays after printing.
            g->SetSelectionMode(gselListBox);
            for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, true);
        }
        PreviewRequest req;
        req.MsgID = mlngMsgID;
        req.Template = path;
        req.Db = gDbData.get();
        // Comes before the selection test, since the template can be set without a voucher being
        // chosen.
        if (mode == 1) {
            req.Mode = 1;
            findShowPreview(req);
            return;
        }
        const QList<int> rows = g->SelectedRowsInOrder();
        if (rows.isEmpty()) {
            MsgBox(QStringLiteral("请选中要打印的单据！"), vbExclamation);
            return;
        }
        const int codeCol = g->ColIndex(QStringLiteral("Code"));
        QStringList codes;
        for (int r : rows) codes << (codeCol < 0 ? QString() : g->TextMatrix(r, codeCol));
        ReportControl rc;
        // The value 1 stored in the template's first cell marks it as made for a single voucher. A
        // file that cannot be opened takes the grouped report.
        if (rc.OpenFile(path) && rc.GetCellUserValue(1, 1) == 1) {
            PrintEachOrder(rc, path, codes);
            return;
        }
        // Quoted after the branch above, because PrintEachOrder needs the bare codes. The codes A1
        // and B2 become the list 'A1','B2' in the query.
        for (QString& code : codes) code = SqlQuote(code);
        // The grouped report covers several vouchers, so an order with nothing but its type
        // supplies the parameters.
        clsOrder empty;
        empty.SetOrderType(mlngOrderType);
        BuildRptParm(req.Parms, empty, mlngOrderType, QString());
        if (!gDbData) Err::Raise(-1, QStringLiteral("no account set"));
        // Sorted by voucher and then by line number, so the lines of one voucher stand together
        // for the grouping.
        req.Detail = gDbData->OpenRs(QStringLiteral("Select * From v_cjio Where BillCode In (") + codes.join(u',') +
                                     QStringLiteral(") Order By BillCode,OrderNo"));
        req.Mode = 0;
        findShowPreview(req);
    });
    // Switched off just when it was switched on, whichever way the block was left.
    if (progress) SetProgressOff();
}

void dlgFindOrder::PrintEachOrder(ReportControl& rc, const QString& path, const QStringList& codes) {
    // A main/detail template holds one voucher: each prints on its own, as from its window.
    if (CheckOperPerm(GetMsgIDByOrderType(mlngOrderType), 7)) return;
    // Two lists, because the user gets different reasons: already printed, or not printed for an
    // error. One such voucher does not hold up the others.
    QStringList refused, failed;
    for (const QString& code : codes) {
        clsOrder order;
        order.SetOrderType(mlngOrderType);
        order.Code = code;
        RecordsetPtr rs;
        // Fills the order from its code; the reprint test below needs the loaded voucher.
        if (!GetOrderInfo(order, mlngOrderType, rs)) {
            failed << code;
            continue;
        }
        if (OrderReprintRefused(order)) {
            refused << code;
            continue;
        }
        QString why;
        // Marked as printed after the print has succeeded, so a failed one can be tried again. If
        // the mark cannot be stored the error ends the run, and the remaining codes are not
        // printed.
        if (!PrintOrder(order, rc, path)) failed << code;
        else if (!MarkOrderPrinted(order, GetOrderTableName(mlngOrderType), &why)) Err::Raise(-1, why);
    }
    // Told once after the loop, with the codes joined, so that no box interrupts the printing
    // between two vouchers.
    if (!refused.isEmpty())
        MsgBox(QStringLiteral("单据[") + refused.join(u',') + QStringLiteral("]已经打印过，不能重复打印,只有管理员权限可重复打印!"),
               vbExclamation);
    if (!failed.isEmpty())
        MsgBox(QStringLiteral("单据[") + failed.join(u',') + QStringLiteral("]没有打印，原因已写入错误日志。"), vbExclamation);
}

// Prints the found list as a report: the dates and the user as its main row, the rows of the last
// search as its detail.
void dlgFindOrder::ProcPrintPreview(long lPriViewType) {
    TrapVoid(WhoOf(this), "ProcPrintPreview", [&] {
        const QString path = TemplatePath();
        // The kind's own voucher template holds one voucher, not a list: every voucher found prints with its
        // lines, as 套打所有 prints them.
        if (ReportControl rc; QFileInfo::exists(path) && rc.OpenFile(path) && rc.GetCellUserValue(1, 1) == 1) {
            // The rights and reprint checks of the single-voucher way apply then as well.
            PrintOrderList(grdPage, 1, 0);
            return;
        }
        // The bounds cover whole days: the first day from 00:00:00 and the last until 23:59:59.
        const QString start = dtpStart->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        const QString end = dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        if (!gDbData) Err::Raise(-1, QStringLiteral("no account set"));
        // The parameter row lives only in memory: nothing is written to Anly_SqlContent.
        RecordsetPtr parm = gDbData->OpenRs(QStringLiteral("Select ") + SqlQuote(start) + QStringLiteral(" As BeginDate, ") +
                                            SqlQuote(end) + QStringLiteral(" As EndDate, ") + SqlQuote(UserName) +
                                            QStringLiteral(" As BillMan"));
        if (!parm) Err::Raise(-1, gDbData->ErrText());
        // Held in a member too, so the row outlives this call.
        mrsParm = parm;
        PreviewRequest req;
        req.MsgID = mlngMsgID;
        req.Mode = lPriViewType;
        req.Template = path;
        req.Db = gDbData.get();
        req.Main = parm;
        // The same three values go in as named parameters, in lower case, beside the recordset.
        req.Parms.insert(QStringLiteral("begindate"), start);
        req.Parms.insert(QStringLiteral("enddate"), end);
        req.Parms.insert(QStringLiteral("billman"), UserName);
        // Company facts whose codes differ only in case: the first counts.
        RecordsetPtr info = gDbData->OpenRs(QStringLiteral("Select * From Sys_Info "));
        for (; info && !info->Eof(); info->MoveNext()) {
            // The prefix l_ keeps company facts apart from the parameters above: a code Name
            // becomes l_name.
            const QString key = QStringLiteral("l_") + CStr(info->Fields(QStringLiteral("Code"))).toLower();
            if (!req.Parms.contains(key)) req.Parms.insert(key, CStr(info->Fields(QStringLiteral("Cont"))));
        }
        // Without an earlier search there is no SQL text, and the request goes out without detail
        // rows.
        if (!mstrListSql.isEmpty()) req.Detail = gDbData->OpenRs(mstrListSql);
        req.Grid = grdPage->grid();
        // A missing template ends the preview here, before the request is handed over.
        if (!QFileInfo::exists(path)) {
            MsgBox(QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请选择相应的报表文件！"), vbExclamation);
            return;
        }
        findShowPreview(req);
    });
}
