/*
 * Forwards requests for report, reminder, tip list, plan and preview windows to registered
 * functions. Each call returns false when its function is not set, and true once it has been
 * called, whatever came of it.
 */
#include "shell/ReportWindow.h"

namespace {
ReportOpeners& reportOpeners() {
    static ReportOpeners openers;
    return openers;
}
std::function<void(QWidget*, const PreviewRequest&)>& previewOpener() {
    static std::function<void(QWidget*, const PreviewRequest&)> opener;
    return opener;
}
} // namespace

// Replaces the whole set, so a member left empty in the new one switches that window off.
void SetReportOpeners(ReportOpeners openers) { reportOpeners() = std::move(openers); }

bool OpenReportWindow(long anlyType, bool showNav) {
    // Tested first because calling an empty std::function throws.
    if (!reportOpeners().showReport) return false;
    reportOpeners().showReport(anlyType, showNav);
    return true;
}

bool OpenRemindWindow() {
    if (!reportOpeners().showRemind) return false;
    reportOpeners().showRemind();
    return true;
}

bool OpenTipListWindow() {
    if (!reportOpeners().showTipList) return false;
    reportOpeners().showTipList();
    return true;
}

bool OpenPlanWindow(long cmdID) {
    if (!reportOpeners().showPlans) return false;
    reportOpeners().showPlans(cmdID);
    return true;
}

void SetPreviewOpener(std::function<void(QWidget*, const PreviewRequest&)> opener) { previewOpener() = std::move(opener); }

bool OpenPreviewWindow(QWidget* owner, const PreviewRequest& request) {
    if (!previewOpener()) return false;
    previewOpener()(owner, request);
    return true;
}
