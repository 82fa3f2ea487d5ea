#pragma once
// The report window as the main window and the lists open it: the window lives above the shell, so it
// registers its openers here at start-up.
#include <QString>
#include <QVariantMap>

#include <functional>

#include "platform/db/Recordset.h"
#include "platform/report/PreviewRequest.h"

class QWidget;
class clsDbAdo;

struct ReportOpeners {
    std::function<void(long anlyType, bool showNav)> showReport;
    std::function<void()> showRemind;
    std::function<void()> showTipList;
    // The plan commands (1203, 1204): the plan states refreshed, then the plan lists in click-to-run mode.
    std::function<void(long cmdID)> showPlans;
};
void SetReportOpeners(ReportOpeners openers);
// Each opens the window, or gives false when no report window is registered.
bool OpenReportWindow(long anlyType, bool showNav);
bool OpenRemindWindow();
bool OpenTipListWindow();
bool OpenPlanWindow(long cmdID);

// The preview window for the windows below the report windows, shown modal over owner.
void SetPreviewOpener(std::function<void(QWidget* owner, const PreviewRequest&)> opener);
// False when no preview window is registered.
bool OpenPreviewWindow(QWidget* owner, const PreviewRequest& request);
