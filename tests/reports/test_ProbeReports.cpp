// The probe's report subcommands on a temporary installation and an SQLite account set.
#include "reports/ReportFixture.h"
#include "support/ProbeFixture.h"
#include "platform/report/ReportControl.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QProcessEnvironment>

namespace {

// Runs the probe's report commands through Run and compares the tab-separated lines they print,
// from the report tree and the spliced SQL to menus, printing and the design window. Files that
// the commands write are checked in temporary directories or reopened with ReportControl. The
// preview and design tests pass their settings through environment variables. These belong to the
// whole process, so they are set before Run and removed afterwards.
class ProbeReportsTest : public ProbeOn<ReportTest> {};
DB_ENGINES(ProbeReportsTest);

} // namespace

TEST_P(ProbeReportsTest, TreeConditionsAndRuns) {
    const QStringList all = Run({"anlytree"});
    // A tree line holds depth, report number and title. The number is what --index, anly and
    // anlysql take, as with 38 and 5126 below.
    EXPECT_EQ(all.mid(0, 6), (QStringList{"1\t5\t资产管理报表", "2\t5026\t资产折旧明细表", "2\t5035\t部门折旧汇总表",
                                         "2\t5074\t资产类型折旧汇总表", "2\t5126\t资产清单", "2\t5127\t部门资产分布"}));
    EXPECT_EQ(all.mid(6, 4), (QStringList{"2\t5117\t固定资产登记簿", "2\t6097\t库存物资登记簿", "2\t6122\t设备收入成本统计",
                                         "1\t38\t维修检验计划"}));
    EXPECT_EQ(all.value(all.size() - 1), QStringLiteral("selected\t"));
    EXPECT_EQ(Run({"anlytree", "--index", "38"}).mid(0, 3),
              (QStringList{"1\t38\t维修检验计划", "2\t6032\t维修计划", "3\t6041\t已过期维修计划"}));
    // An unknown index prints no tree rows, only the selected line with nothing after its tab.
    EXPECT_EQ(Run({"anlytree", "--index", "999"}), QStringList{"selected\t"});

    // With no date given, the range line equals the filter line. The splice puts the term behind
    // Where 1=1 and before the sort.
    EXPECT_EQ(Run({"anlysql", "5126", "--filter", "Name=车"}),
              (QStringList{"filter\t And Name like '%车%' ESCAPE '\\' ", "range\t And Name like '%车%' ESCAPE '\\' ",
                           "splice\tselect * from equipment Where 1=1 And Name like '%车%' ESCAPE '\\'  Order By Code"}));

    QStringList lines = Run({"anly", "5127", "--chart"});
    // One count line, three lines between and two slices make six. The slices hold 3 and 2 of 5,
    // hence 60% and 40%. The assertion also guards the indexing that follows.
    ASSERT_EQ(lines.size(), 6) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("RecordCount=2"));
    EXPECT_EQ(lines.mid(4), (QStringList{"slice\t1. 设备部[3]\t60.00%", "slice\t2. 财务部[2]\t40.00%"}));

    BookMonthsToMarch2024();
    lines = Run({"anly", "5026", "--start", "2024-01-01", "--end", "2024-03-31", "--opt", "chkHideBF=1", "--cols",
                 "Code,PeriodZJVal,DelDate"});
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("RecordCount=4"));
    // The cells follow the order given in --cols, and a date that is null prints as <null>.
    EXPECT_TRUE(lines.contains(QStringLiteral("A01\t570\t<null>"))) << lines.join(u'|').toStdString();
}

TEST_P(ProbeReportsTest, MenusPeriodsPagesAndPrint) {
    // The fixture's clock: Monday 2024-05-20.
    EXPECT_EQ(Run({"quickperiod", "monthone"}), QStringList{"2024-04-01 00:00:00\t2024-04-30 23:59:59"});
    // Keys match in any case. MonthThree is the calendar quarter around the clock's day, so 20 May
    // gives April to June and not the last three months.
    EXPECT_EQ(Run({"quickperiod", "MonthThree"}), QStringList{"2024-04-01 00:00:00\t2024-06-30 23:59:59"});
    EXPECT_EQ(Run({"anlymenu", "5126"}),
              (QStringList{"1\t显示隐藏列", "12\t导出网格样式", "11\t导入网格样式", "1155\t自定义排列顺序"}));
    EXPECT_EQ(Run({"anlymenu", "5126", "--tree"}).first(), QStringLiteral("1038\t修改报表名称"));

    QStringList lines = Run({"anly", "5126", "--press", "First"});
    const qsizetype page = lines.indexOf(QStringLiteral("page\t当前页[1]共[1]页：共[5]条记录"));
    // indexOf gives -1 when the page line is missing. Asking for more than 0 also demands that the
    // first listing stands before it.
    ASSERT_GT(page, 0) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.size() - page - 1, 6); // five assets and the total again

    lines = Run({"anlyprint", "5126"});
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("path\t"))) << lines[0].toStdString();
    // The folder is the title of the tree group that report 5126 hangs under.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/资产管理报表/默认报表.tab"))) << lines[0].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("param\tbillman\tAdmin")));
    EXPECT_TRUE(lines.contains(QStringLiteral("param\tbegindate\t")));
    // No dates were given, so begindate stays empty above while the header falls back to the
    // clock's day for both ends.
    EXPECT_EQ(lines.last(), QStringLiteral("header\t2024-05-20 00:00:00\t2024-05-20 00:00:00\tAdmin"));
}

TEST_P(ProbeReportsTest, PreviewWindowOffscreen) {
    QTemporaryDir work;
    // Prints land here as numbered PDFs, and the numbering runs on across the Run calls: print in
    // the first gives 001.pdf, the direct print in the last gives 002.pdf. A further print in
    // between would shift the second name.
    qputenv("LANXU_PRINT_DIR", work.path().toLocal8Bit());
    qputenv("LANXU_MSGBOX_ANSWERS", "No");
    const QString tab = inst.filePath(QStringLiteral("Report/资产管理报表/默认报表.tab"));
    // Design: the template as shipped; a typed cell dropped by No at the switch; the preview prints.
    QStringList lines = Run({"preview", tab, "--mode", "1", "set=4,1,备注", "tab=0", "print"});
    EXPECT_TRUE(lines.contains(QStringLiteral("print\t1"))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("caption\t报表预览")));
    EXPECT_TRUE(lines.contains(QStringLiteral("tab\t0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("file\t") + tab));
    EXPECT_TRUE(lines.contains(QStringLiteral("shown\t1")));
    EXPECT_FALSE(lines.join(u'|').contains(QStringLiteral("备注")));
    EXPECT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("001.pdf"))));

    // The report window's road: the grid copied under the title, the named values, the page foot.
    lines = Run({"preview", tab, "--grid", "5126", "Select * From EquipMent Order By Code", "--title", "资产清单", "--parm",
                 "billman=Admin", "zoom=50", "page=1"});
    EXPECT_TRUE(lines.contains(QStringLiteral("cell\t2\t1\t资产清单"))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("pages\t1")));
    // The lines are joined with a bar, so this matches only where Admin ends a line, as the value
    // put in for billman.
    EXPECT_TRUE(lines.join(u'|').contains(QStringLiteral("\tAdmin|")));
    EXPECT_TRUE(lines.join(u'|').contains(QStringLiteral("第1页 共1页")));

    // Direct print 1 closes by itself; the export is asked about and, declined, stays.
    const QString xlsx = work.filePath(QStringLiteral("r.xlsx"));
    lines = Run({"preview", tab, "--direct", "1", "--export", xlsx});
    EXPECT_TRUE(lines.contains(QStringLiteral("closed\t1"))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(xlsx));
    EXPECT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("002.pdf"))));
    qunsetenv("LANXU_PRINT_DIR");
    qunsetenv("LANXU_MSGBOX_ANSWERS");
}

TEST_P(ProbeReportsTest, DesignDrivesTheToolbars) {
    QTemporaryDir work;
    const QString tab = work.filePath(QStringLiteral("d.tab"));
    ReportControl empty;
    // Six rows by thirty columns. Positions are row first, so sel=3,28 lies inside the sheet.
    empty.NewSheet(6, 30);
    ASSERT_TRUE(empty.SaveFile(tab));
    // The success message of the fixed rows, then the footer prompt; dialogs are named and cancelled.
    qputenv("LANXU_MSGBOX_ANSWERS", "OK,2");
    // The steps run from left to right and each command works on the latest sel, so their order
    // matters. Save comes last, which is why edited is 0 and the file holds the changes.
    const QStringList lines = Run({"design", tab, "sel=3,28", "menu=SumVert", "sel=2,1", "cellbar=SetRowLabel",
                                   "menu=SetPageFooterRows", "tool=PrintSet", "sel=2,2", "tool=Bold", "tool=Save"});
    qunsetenv("LANXU_MSGBOX_ANSWERS");
    const QString all = lines.join(u'|');
    EXPECT_TRUE(lines.contains(QStringLiteral("window\tdlgPrintSet"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("file\t") + tab));
    EXPECT_TRUE(lines.contains(QStringLiteral("edited\t0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("pressed\tBold")));
    EXPECT_TRUE(lines.contains(QStringLiteral("pressed\tSetRowLabel")));
    // SetRowLabel ran with row 2 selected, which fixes the rows down to 2. The footer count below
    // is the 2 from the scripted answers.
    EXPECT_TRUE(lines.contains(QStringLiteral("fixedrows\t2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("footer\t2")));
    // Read back from disk, so these checks cover what Save wrote and not just the state of the
    // window.
    ReportControl saved;
    ASSERT_TRUE(saved.OpenFile(tab));
    EXPECT_EQ(saved.GetFooterRows(), 2);
    // The formula sits one row below the selected cell 3,28. Column 28 is AB, since Z is 26.
    EXPECT_EQ(saved.GetCellText(4, 28), QStringLiteral("=Sum(AB3:AB0)"));
}
