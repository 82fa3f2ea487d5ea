// Printing the voucher shown through its type's template: the print rules, the print data, the size work
// table and the hand-over to the preview window.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/report/PreviewRequest.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "services/clsOrder.h"
#include "services/mdlSystem.h"
#include "settings/PrintSeam.h"
#include "settings/clsPrint.h"
#include "util/Err.h"
#include "util/PathInside.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Print.h"
#include "vouchers/mdlRpt_Orders.h"

namespace {

const QString kPrintWorkTable = QStringLiteral("JXC_IOCKCJBEx");

// The size quantity of a cell: its number, 0 for empty or other text.
double sizeQuantity(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

OrderPrintSource dlgOrder::PrintSource() const {
    OrderPrintSource s;
    s.MsgID = mlngMsgID;
    s.grdLeft = grdLeft ? grdLeft->grid() : nullptr;
    s.grdPage = grdPage ? grdPage->grid() : nullptr;
    s.Saved = mbSaved;
    s.Hotel = mbHotel;
    s.Work = mcHotel.get();
    s.Opened = mcHotelSrc.get();
    return s;
}

QString dlgOrder::PrintTemplatePath() const {
    const QString base = QFileInfo(mstrRptFileName).completeBaseName();
    return DftPathRpt + QLatin1Char('/') + mstrParentPath + QLatin1Char('/') + base + QStringLiteral(".tab");
}

bool dlgOrder::PrintTemplateFound(const QString& path) const {
    if (!QFileInfo(path).completeBaseName().isEmpty() && IsPathInside(DftPathRpt, path) && QFileInfo(path).isFile()) return true;
    MsgBox(QStringLiteral("报表文件[") + QDir::toNativeSeparators(path) + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"),
           vbExclamation);
    return false;
}

RecordsetPtr dlgOrder::GetSubRsEx() {
    return Trap(QStringLiteral("mdlJXC"), "GetSubRsEx", RecordsetPtr(), [&]() -> RecordsetPtr {
        clsDbAdo* db = gDbData.get();
        GridModel* g = grdPage ? grdPage->grid() : nullptr;
        if (!db || !g || !mcOrder) return nullptr;
        // The work table is shared by every user of the account set: each print keeps to its own rows.
        if (!mstrPrintID.isEmpty())
            db->ExecSQLParams(QStringLiteral("Delete From ") + kPrintWorkTable + QStringLiteral(" Where PrintID=?"), {mstrPrintID});
        mstrPrintID = QUuid::createUuid().toString(QUuid::WithoutBraces);

        int first = -1, sizeEx = g->ColIndex(QStringLiteral("SizeEx"));
        for (int c = g->FixedCols(); c < g->Cols() && first < 0; ++c)
            if (g->TextMatrix(0, c).startsWith(QStringLiteral("尺码"))) first = c;
        if (first < 0) first = 0;

        RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + kPrintWorkTable + QStringLiteral(" Where 1=0"), 2, 3, 3, 300);
        if (!rs) return nullptr;
        long lines = 0;
        db->BeginTrans();
        auto rollback = qScopeGuard([&] { db->RollbackTrans(); });
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const std::shared_ptr<clsMtl> mtl = GetRowMtl(*g, r);
            if (!mtl) continue;
            rs->AddNew();
            mtl->Serial(false, rs.get());
            // Size columns past the table's last M column are passed over, as any missing column.
            if (sizeEx >= 0)
                for (int c = first, n = 1; c < sizeEx; ++c, ++n)
                    rs->SetField(QStringLiteral("M") + QString::number(n), sizeQuantity(g->TextMatrix(r, c)));
            rs->SetField(QStringLiteral("PerJS"), mtl->PerJS());
            rs->SetField(QStringLiteral("BillCode"), mcOrder->Code);
            rs->SetField(QStringLiteral("PrintID"), mstrPrintID);
            if (!rs->Update()) Err::Raise(-1, rs->ErrText());
            ++lines;
        }
        rollback.dismiss();
        if (!db->CommitTrans()) Err::Raise(-1, db->ErrText());
        if (lines == 0) return nullptr;

        QString sql = QStringLiteral("SELECT J.*,") + kPrintedBeforeTax + QStringLiteral(", V.GroupName FROM ") + kPrintWorkTable +
                      QStringLiteral(" AS J LEFT JOIN v_PubCJB AS V ON J.CLCode = V.Code Where J.PrintID=? And J.BillCode=?");
        if (mlngOrderType == 58) sql += QStringLiteral(" And J.IsZZCX=0");
        else if (mlngOrderType == 57) sql += QStringLiteral(" And J.IOType<0");
        sql += QStringLiteral(" Order By J.OrderNo");
        return db->OpenRsParams(sql, {mstrPrintID, mcOrder->Code});
    });
}

void dlgOrder::ProcPrintPreview(long lPrintType, long lDirectToPrint, long lMergeCode, long lPrintNew) {
    if (!mcOrder) return;
    clsDbAdo* db = gDbData.get();
    QString lastSql, switchedFrom;
    bool switched = false;
    const long jobsAtStart = PrintSeam::JobsEnded();
    // Whatever way the procedure ends: the program's printer back, this print's work rows gone.
    auto cleanUp = qScopeGuard([&] {
        if (switched) PrintHelper().RestoreProgramDefault(switchedFrom);
        if (!mstrPrintID.isEmpty() && db)
            db->ExecSQLParams(QStringLiteral("Delete From ") + kPrintWorkTable + QStringLiteral(" Where PrintID=?"), {mstrPrintID});
        mstrPrintID.clear();
    });
    try {
        if (CheckOperPerm(mlngMsgID, 7)) return;
        bool markExec = false;
        if (lPrintType == 0) {
            if (OrderReprintRefused(*mcOrder)) {
                MsgBox(QStringLiteral("该单据已经打印过，不能重复打印,只有管理员权限可重复打印!"), vbExclamation);
                return;
            }
            markExec = PrintExec == 1 && mcOrder->FlagE >= 0;
        }
        // ---- hotel: new lines stored first (the tickets read them), then the kitchen printer or tickets ----
        // (a bill only shown, a settled one, has nothing new to store)
        if (mbHotel && lPrintNew == 1 && lPrintType != 1 && mlngSeeMode != 1 && mcHotel && grdPage) SaveXFMX(grdPage->grid(), mcHotel.get());
        // The kitchen printer for one print: the program's default only, never the desktop's.
        if (mbHotel && PrintAfter == 1 && mlngMsgID == 1164) {
            switchedFrom = PrintHelper().ProgramDefault();
            switched = true;
            PrintHelper().SetPrinterAsDefault(PrinterDftNameAfter);
        } else if (mbHotel && mlngMsgID == 1164 && PrintByType == 1 && !ProcPrintPreviewEx(lPrintType, 1)) {
            return;
        }
        // ---- end hotel ----
        if (!db) Err::Raise(91, QStringLiteral("no database"));

        if (RptParmBuilder()) RptParmBuilder()(mdicParms, *mcOrder, mlngOrderType, mstrTableC);
        const OrderPrintSource source = PrintSource();
        lastSql = BuildOrderRptSql(source, *mcOrder, mstrTable, mlngOrderType);
        RecordsetPtr rsMain = OpenOrderRptRs(source, *mcOrder, mstrTable, mlngOrderType);
        const bool sizes = (mstrTableC.compare(QLatin1String("JXC_IOCKCJB"), Qt::CaseInsensitive) == 0 ||
                            mstrTableC.compare(QLatin1String("JXC_OrderCJB"), Qt::CaseInsensitive) == 0) &&
                           chkPrintCM && chkPrintCM->isChecked();
        RecordsetPtr rsSub;
        if (lPrintType != 1) {
            if (sizes) {
                rsSub = GetSubRsEx();
            } else {
                mlngPrintGroup = chkPrintGroup && chkPrintGroup->isChecked() ? 1 : 0;
                lastSql = BuildOrderDetailSql(source, *mcOrder, mlngOrderType, mstrTableC, lMergeCode, lPrintNew, mlngPrintGroup);
                rsSub = db->OpenRs(lastSql, 2, 3, 3, 300);
                if (!rsSub) rsSub = rsMain;
            }
        }

        // The template lies under the report folder; a name that leads elsewhere counts as missing, and
        // a missing template prints nothing and so marks nothing.
        const QString path = PrintTemplatePath();
        if (!PrintTemplateFound(path)) return;
        PreviewRequest r;
        r.MsgID = mlngMsgID;
        r.Mode = lPrintType == 1 ? 1 : 0;
        r.Template = path;
        r.Db = db;
        r.Main = rsMain;
        r.Parms = mdicParms;
        if (lPrintType == 0) {
            r.Direct = lDirectToPrint;
            r.Detail = rsSub;
        } else if (lPrintType == 2) {
            r.ExportExcel = ShowSaveFileDlg(QString(), QStringLiteral("xls"));
            if (r.ExportExcel.isEmpty()) return;
            r.Detail = rsSub;
        }
        if (!OrderPreview()) Err::Raise(-1, QStringLiteral("no preview window"));
        const long jobsBefore = PrintSeam::JobsEnded();
        OrderPreview()(nullptr, r);
        // Executed once it really printed: the record as the stored row.
        if (markExec && PrintSeam::JobsEnded() > jobsBefore) {
            QString why;
            if (!MarkOrderPrinted(*mcOrder, mstrTable, &why)) Err::Raise(-1, why);
            ShowAuditFlag();
        }
        // The lines count as printed once something of this print reached a printer: a ticket or the bill.
        if (lPrintType == 0 && mbHotel && mcHotel && PrintSeam::JobsEnded() > jobsAtStart) {
            lastSql = QStringLiteral("Update ") + mstrTableC + QStringLiteral(" Set PrintFlag=1 Where BillCode=?");
            db->ExecSQLParams(lastSql, {mcHotel->BillCode});
        }
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        if (e.Number == 11) MsgBox(QString::number(e.Number) + QLatin1Char(' ') + e.Description, vbCritical);
        WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcPrintPreview"), lastSql, e.Description);
        Err::Clear();
    }
}
