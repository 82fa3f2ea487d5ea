// The report window's preview stays above the other windows while it is shown; a window the program opens
// meanwhile, such as the card of the toolbar's 新增资产, must not lie beneath it: the card waits for its
// answer, so every click elsewhere would do nothing and the program would seem dead.
#include "road/RoadProgram.h"

#include <QWindow>

#include "platform/ui/TreeView.h"
#include "reports/frmPreview.h"
#include "reports/frmReport.h"
#include "util/vb.h"

using namespace road;

namespace {

class ReportPreview : public RoadProgram {};

bool KeptAbove(QWidget* w) { return w && w->windowHandle() && w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); }

TEST_F(ReportPreview, AWindowOpenedBesideThePreviewIsNotKeptBeneathIt) {
    Start();
    if (HasFatalFailure()) return;
    // 统计报表 from the toolbar, 资产清单 chosen in its tree, then its 打印.
    MainCommand(1077);
    frmReport* report = LoadedReportWindow();
    ASSERT_TRUE(report && report->isVisible());
    Activate(report);
    TreeView::Node* node = report->treeGroup->NodeByKey(QStringLiteral("5126K"));
    ASSERT_TRUE(node);
    report->treeGroup->scrollToItem(node);
    Click(report->treeGroup->viewport(), report->treeGroup->visualItemRect(node).center());
    if (HasFatalFailure()) return;
    Click(ToolButton(report->tbrTop, QStringLiteral("PrintPreview")));
    auto* preview = Named<frmPreview>(report, QStringLiteral("frmPreview"));
    ASSERT_TRUE(preview && preview->isVisible()) << Boxes();
    ASSERT_TRUE(KeptAbove(preview));

    // The list's window again, and 新增资产 of the main toolbar while the preview is shown.
    Activate(mainWindow);
    const long cards = CLng(Scalar(QStringLiteral("Select Count(*) From EquipMent")));
    WhileModal([&] { MainCommand(1134); },
               {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                     EXPECT_EQ(w->windowTitle(), QStringLiteral("资产卡片_增加"));
                     EXPECT_FALSE(KeptAbove(preview)) << "the card would open beneath the preview";
                     Click(ToolButton(dynamic_cast<dlgInputEx*>(w)->tbrTop, QStringLiteral("Cancel")));
                 }}});
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select Count(*) From EquipMent"))), cards);
    // Once the card is answered the preview is above the others again.
    ASSERT_TRUE(preview->isVisible());
    EXPECT_TRUE(KeptAbove(preview));
    report->close();
}

} // namespace
