// The voucher finder's printing: the chosen vouchers as one grouped report of their lines, and the list
// of the last search with the dates, the user and the company facts; both through the report window.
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
#include "util/Clock.h"
#include "util/App.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Print.h"

std::function<void(const PreviewRequest&)>& FindOrderPreview() {
    static std::function<void(const PreviewRequest&)> entry;
    return entry;
}

namespace {

void findShowPreview(const PreviewRequest& r) {
    if (FindOrderPreview()) FindOrderPreview()(r);
    else ShowNotBuilt(QStringLiteral("打印预览"));
}

} // namespace

QString dlgFindOrder::TemplatePath() const {
    QString folder = DftPathRpt;
    if (folder.isEmpty()) folder = App::Path() + QStringLiteral("/Report");
    // A template named with a folder or an extension gives only its base name.
    const QString base = QFileInfo(QString(mstrRptFileName).replace(u'\\', u'/')).completeBaseName();
    return folder + u'/' + mstrParentPath + u'/' + base + QStringLiteral(".tab");
}

void dlgFindOrder::PrintOrderList(GridView* grid, long allRows, long mode) {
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
            g->SetSelectionMode(gselListBox);
            for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, true);
        }
        PreviewRequest req;
        req.Template = path;
        req.Db = gDbData.get();
        if (mode == 1) {
            req.Mode = 1;
            findShowPreview(req);
            return;
        }
        ReportControl rc;
        if (rc.OpenFile(path) && rc.GetCellUserValue(1, 1) == 1) {
            MsgBox(QStringLiteral("系统检测到该报表为主从报表，套打只能打印分组报表形式报表！"), vbExclamation);
            return;
        }
        const QList<int> rows = g->SelectedRowsInOrder();
        if (rows.isEmpty()) {
            MsgBox(QStringLiteral("请选中要打印的单据！"), vbExclamation);
            return;
        }
        const int codeCol = g->ColIndex(QStringLiteral("Code"));
        QStringList codes;
        for (int r : rows) codes << SqlQuote(codeCol < 0 ? QString() : g->TextMatrix(r, codeCol));
        clsOrder empty;
        empty.SetOrderType(mlngOrderType);
        BuildRptParm(req.Parms, empty, mlngOrderType, QString());
        if (!gDbData) Err::Raise(-1, QStringLiteral("no account set"));
        req.Detail = gDbData->OpenRs(QStringLiteral("Select * From v_cjio Where BillCode In (") + codes.join(u',') +
                                     QStringLiteral(") Order By BillCode,OrderNo"));
        req.Mode = 0;
        findShowPreview(req);
    });
    if (progress) SetProgressOff();
}

void dlgFindOrder::ProcPrintPreview(long lPriViewType) {
    TrapVoid(WhoOf(this), "ProcPrintPreview", [&] {
        const QString path = TemplatePath();
        const QString start = dtpStart->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        const QString end = dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        if (!gDbData) Err::Raise(-1, QStringLiteral("no account set"));
        // The parameter row lives only in memory: nothing is written to Anly_SqlContent.
        RecordsetPtr parm = gDbData->OpenRs(QStringLiteral("Select ") + SqlQuote(start) + QStringLiteral(" As BeginDate, ") +
                                            SqlQuote(end) + QStringLiteral(" As EndDate, ") + SqlQuote(UserName) +
                                            QStringLiteral(" As BillMan"));
        if (!parm) Err::Raise(-1, gDbData->ErrText());
        mrsParm = parm;
        PreviewRequest req;
        req.Mode = lPriViewType;
        req.Template = path;
        req.Db = gDbData.get();
        req.Main = parm;
        req.Parms.insert(QStringLiteral("begindate"), start);
        req.Parms.insert(QStringLiteral("enddate"), end);
        req.Parms.insert(QStringLiteral("billman"), UserName);
        // Company facts whose codes differ only in case: the first counts.
        RecordsetPtr info = gDbData->OpenRs(QStringLiteral("Select * From Sys_Info "));
        for (; info && !info->Eof(); info->MoveNext()) {
            const QString key = QStringLiteral("l_") + CStr(info->Fields(QStringLiteral("Code"))).toLower();
            if (!req.Parms.contains(key)) req.Parms.insert(key, CStr(info->Fields(QStringLiteral("Cont"))));
        }
        if (!mstrListSql.isEmpty()) req.Detail = gDbData->OpenRs(mstrListSql);
        if (!QFileInfo::exists(path)) {
            MsgBox(QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请选择相应的报表文件！"), vbExclamation);
            return;
        }
        findShowPreview(req);
    });
}
