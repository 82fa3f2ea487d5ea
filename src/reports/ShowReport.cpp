/*
 * Opens the report and preview windows for the rest of the program. ShowReport, openRemind and
 * ShowPlanList share one path: take the report window that is already loaded or make one, Init it,
 * set its mode, reload the analysis list, then bring it to the front. The mode is set before
 * ReloadAnalyses in all three. RegisterReportWindows hands these procedures and a preview opener
 * to the other windows as callbacks, so it has to run before one of them asks for a report.
 */
#include "reports/ShowReport.h"

#include <QPointer>
#include <QSet>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "assets/mdlRpt.h"
#include "reports/frmPreview.h"
#include "reports/frmReport.h"
#include "reports/mdlRpt_Stocktake.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "shell/ReportWindow.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kShowReportWho = QStringLiteral("mdlDoc");

frmReport* reportWindowOrNew() {
    if (frmReport* w = LoadedReportWindow()) return w;
    return new frmReport(MainWindow());
}

void showReportWindow(frmReport* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

// The setting is text: Val reads its leading number, from "1" when nothing is stored, and rounding
// gives a whole analysis type.
long tipAnlyType() { return CLng(Round(Val(CStr(GetRegSetting(QStringLiteral("TipAnlyType"), QStringLiteral("1")))))); }

void openRemind() {
    const long type = tipAnlyType();
    frmReport* w = reportWindowOrNew();
    w->Init(type, QStringLiteral("AnlyList"), RptStrIndex, true);
    w->SetParm(ShowDebug);
    w->SetRemindFlag();
    w->SetCaption(QStringLiteral("提醒显示"));
    w->ReloadAnalyses();
    showReportWindow(w);
}

} // namespace

void ShowReport(long lAnlyType, bool bShowNav) {
    TrapVoid(kShowReportWho, "ShowReport", [&] {
        frmReport* w = reportWindowOrNew();
        w->Init(lAnlyType, QStringLiteral("AnlyList"), RptStrIndex, bShowNav);
        w->SetParm(ShowDebug);
        w->ReloadAnalyses();
        showReportWindow(w);
    });
}

void ShowRemind() {
    TrapVoid(kShowReportWho, "ShowRemind", [] {
        // Reminders are switched per SoftID and stay off unless the stored value is 1; ShowTipList
        // goes straight to openRemind and skips this test.
        if (Val(CStr(GetRegSetting(QStringLiteral("ShowRemind") + QString::number(SoftID), QStringLiteral("0")))) != 1) return;
        openRemind();
    });
}

void ShowTipList(const QString&) { openRemind(); }

frmReport* ShowPlanList(long lngCmdID) {
    if (lngCmdID != 1203 && lngCmdID != 1204) return nullptr;
    UpdateJHStateAll(lngCmdID == 1203 ? QStringLiteral("Equip_WXJH") : QStringLiteral("Equip_JYJH"));
    return Trap(kShowReportWho, "ShowPlanList", static_cast<frmReport*>(nullptr), [&] {
        frmReport* w = reportWindowOrNew();
        w->Init(lngCmdID == 1203 ? 6032 : 6036, QStringLiteral("AnlyList"), QStringLiteral("38"), true);
        w->SetClickSql();
        w->ReloadAnalyses();
        showReportWindow(w);
        return w;
    });
}

QString GetTblGroupPermSql(const QString& tableName) {
    static const QSet<QString> grouped{QStringLiteral("pub_customer"), QStringLiteral("equipment"),
                                       QStringLiteral("member"),       QStringLiteral("htb"),
                                       QStringLiteral("rs_employee"),  QStringLiteral("pub_cjb")};
    // The set holds lower-case names, so the lookup lowers the table name first; the caller's
    // spelling goes on to GetGroupPermSql.
    if (!grouped.contains(tableName.toLower())) return QString();
    return GetGroupPermSql(tableName, QStringLiteral("GroupID"));
}

void RegisterReportWindows() {
    RegisterStocktakeFill();
    SetPreviewOpener([](QWidget* owner, const PreviewRequest& r) {
        if (PreviewCore::RefuseDamagedTemplate(r.Template, r.Mode == 1)) return;
        auto* w = new frmPreview(owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Show(true) loads the form and opens the template at once, so whatever the load reads
        // must be set between here and there.
        w->Init(r.Mode, r.Template, r.Db, r.Main, r.Detail);
        w->SetDirectToPrint(r.Direct);
        w->mlngMsgID = r.MsgID;
        if (!r.ExportExcel.isEmpty()) w->SetExportExcel(1, r.ExportExcel);
        w->SetParms(std::make_shared<QVariantMap>(r.Parms), QString(), r.Grid);
        // The window deletes itself on close, so w may dangle once Show returns; the QPointer
        // turns null in that case.
        QPointer<frmPreview> shown(w);
        w->Show(true);
        // A closed window goes now, not when the event loop comes round: it holds the filled report and the
        // caller's recordsets, which the next print would otherwise have to find fresh memory beside.
        if (shown && shown->mbClosed) delete shown.data();
    });
    SetReportOpeners({[](long type, bool nav) { ShowReport(type, nav); }, [] { ShowRemind(); }, [] { ShowTipList(); }, [](long id) { ShowPlanList(id); }});
}
