// 设备完好利用月统计 in the report window lists the month rows the running-day statistics keep, for the
// month chosen in its month frame; a chosen analysis's empty grid shows its headings whole.
#include "reports/ReportFixture.h"

#include <QFontMetrics>

#include "app/ParmSet.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "util/vb.h"

namespace {
class ReportUpkeepTest : public ReportTest {};
DB_ENGINES(ReportUpkeepTest);
} // namespace

TEST_P(ReportUpkeepTest, TheMonthStatisticsListTheChosenMonthsRows) {
    WHDays = 22;
    Exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXType, WXDate, WXEndDate) Values (1, 1, '维修', '2026-12-03', '2026-12-05')"));
    EXPECT_EQ(CalcEquipTJByID(QStringLiteral("WHDays"), 1, 2026, 12, 0), 19);
    WHDays = 0;
    RptStrIndex = QStringLiteral("5,38");
    Open(-1, 0, RptStrIndex);
    Choose(6065);
    ASSERT_EQ(w->Anly.SqlConType, 1);
    const struct {
        int month;
        QStringList names, days;
    } cases[] = {{12, {QStringLiteral("车床")}, {QStringLiteral("19")}}, {11, {}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        w->txtYear[1]->setText(QStringLiteral("2026"));
        w->cmbPeriod[1]->setCurrentIndex(w->cmbPeriod[1]->findData(c.month));
        Query();
        ASSERT_TRUE(w->ResultRs);
        EXPECT_EQ(w->ResultRs->RecordCount(), c.names.size());
        EXPECT_EQ(Column(QStringLiteral("EquipName")).mid(0, int(c.names.size())), c.names);
        EXPECT_EQ(Column(QStringLiteral("WHDays")).mid(0, int(c.days.size())), c.days);
    }

    // 重新计算完好利用天数 gives every asset its row of the month chosen, and the window shows them.
    w->cmbPeriod[1]->setCurrentIndex(w->cmbPeriod[1]->findData(12));
    Query();
    ASSERT_EQ(w->ResultRs->RecordCount(), 1);
    WHDays = 22;
    w->ExecCommand(18);
    WHDays = 0;
    const long assets = Scalar(QStringLiteral("Select Count(*) From EquipMent")).toInt();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip_TJD Where TJYear=2026 And TJMonth=12")).toInt(), assets);
    ASSERT_TRUE(w->ResultRs);
    EXPECT_EQ(w->ResultRs->RecordCount(), assets);
    EXPECT_TRUE(Column(QStringLiteral("WHDays")).contains(QStringLiteral("19")));
}

// A chosen analysis shows every heading of its empty grid whole, before the first 查询 fills it.
TEST_P(ReportUpkeepTest, AChosenAnalysisShowsItsHeadingsWholeBeforeAQuery) {
    RptStrIndex = QStringLiteral("5,38");
    Open(-1, 0, RptStrIndex);
    for (long analysis : {6065L, 5026L}) {
        SCOPED_TRACE(analysis);
        // Chosen as the arrow keys choose: shown, not yet run.
        w->ChooseAnalysis(w->treeGroup->NodeByKey(QString::number(analysis) + u'K'), false);
        ASSERT_EQ(w->Anly.AnlyType, analysis);
        GridModel* g = w->PageGrid();
        ASSERT_EQ(g->Rows(), g->FixedRows());
        const QFontMetrics plain(w->grdPage->font());
        int shown = 0;
        for (int c = g->FixedCols(); c < g->Cols(); ++c) {
            if (g->ColHidden(c)) continue;
            ++shown;
            const QString heading = g->TextMatrix(0, c);
            EXPECT_GE(TwipsToPixels(g->ColWidth(c)), plain.horizontalAdvance(heading)) << heading.toStdString();
        }
        EXPECT_GT(shown, 5);
    }
}
