// The hotel day and month report as the probe runs it in the hotel module: its rows, then its counters.
#include <QRegularExpression>

#include "reports/ReportFixture.h"
#include "support/ProbeFixture.h"

namespace {

// Stores one hotel room and one finished stay, runs the probe's anly command over that day and
// compares the tab-separated lines it prints. The record count and the grid rows come first and
// the figure lines follow.
class ProbeHotelReportsTest : public ProbeOn<ReportTest> {};

TEST_P(ProbeHotelReportsTest, DayReportRowsAndFigures) {
    Exec(QStringLiteral("Insert Into Hotel (ID, ObjID, Code, Name, GroupName, State) Values (1, 1, '101', '101', '标间', 0)"));
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, EndDate, TotalPrice, CusSource, GroupName, CusType, Sex, "
                        "CusCount, CusArea, BillDate, YDLKDate, IsHotel) Values (1, 'B1', '101', '已经离店', '2024-05-20 09:00:00', 200, "
                        "'前台', '标间', '散客', '男', 2, '国内', '2024-05-20 01:00:00', '2024-05-20 12:00:00', 1)"));
    const QStringList lines = Run({"anly", "2146", "--soft", "21", "--start", "2024-05-20 00:00:00", "--end", "2024-05-20 23:59:59",
                                   "--cols", "Name,MonFJS,DayKFL"});
    ASSERT_GE(lines.size(), 3);
    // The single stay gives one row for its source 前台 and a 合计 row that repeats it, so RecordCount
    // is 2.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"RecordCount=2", "前台\t1\t100", "合计\t1\t100"})) << lines.join(u'\n').toStdString();
    // The anchored pattern keeps grid rows out of the count.
    const QStringList figures = lines.filter(QRegularExpression(QStringLiteral("^figure\t")));
    EXPECT_EQ(figures.size(), 22) << lines.join(u'\n').toStdString();
    // The stay has CusCount 2, so nanbk and dqgn give 2, while the other three give 1 for the one
    // stay and room.
    for (const char* want : {"figure\tzfjs\t1", "figure\tksf\t1", "figure\tldzs\t1", "figure\tnanbk\t2", "figure\tdqgn\t2"})
        EXPECT_TRUE(figures.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
}

} // namespace

DB_ENGINES(ProbeHotelReportsTest);
