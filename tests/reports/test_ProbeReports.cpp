// The probe's report subcommands on a temporary installation and an SQLite account set.
#include "reports/ReportFixture.h"
#include "support/ProbeFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

class ProbeReportsTest : public ProbeOn<ReportTest> {};
DB_ENGINES(ProbeReportsTest);

} // namespace

TEST_P(ProbeReportsTest, TreeConditionsAndRuns) {
    if (Pg()) GTEST_SKIP() << "the probe runs on the SQLite account set";
    const QStringList all = Run({"anlytree"});
    EXPECT_EQ(all.mid(0, 6), (QStringList{"1\t5\t资产管理报表", "2\t5026\t资产折旧明细表", "2\t5035\t部门折旧汇总表",
                                         "2\t5074\t资产类型折旧汇总表", "2\t5126\t资产清单", "2\t5127\t部门资产分布"}));
    EXPECT_EQ(all.mid(6, 4), (QStringList{"2\t5117\t固定资产登记簿", "2\t6097\t库存物资登记簿", "2\t6122\t设备收入成本统计",
                                         "1\t38\t维修检验计划"}));
    EXPECT_EQ(all.value(all.size() - 1), QStringLiteral("selected\t"));
    EXPECT_EQ(Run({"anlytree", "--index", "38"}).mid(0, 3),
              (QStringList{"1\t38\t维修检验计划", "2\t6032\t维修计划", "3\t6041\t已过期维修计划"}));
    EXPECT_EQ(Run({"anlytree", "--index", "999"}), QStringList{"selected\t"});

    EXPECT_EQ(Run({"anlysql", "5126", "--filter", "Name=车"}),
              (QStringList{"filter\t And Name like '%车%' ", "range\t And Name like '%车%' ",
                           "splice\tselect * from equipment Where 1=1 And Name like '%车%'  Order By Code"}));

    QStringList lines = Run({"anly", "5127", "--chart"});
    ASSERT_EQ(lines.size(), 6) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("RecordCount=2"));
    EXPECT_EQ(lines.mid(4), (QStringList{"slice\t1. 设备部[3]\t60.00%", "slice\t2. 财务部[2]\t40.00%"}));

    lines = Run({"anly", "5026", "--start", "2024-01-01", "--end", "2024-03-31", "--opt", "chkHideBF=1", "--cols",
                 "Code,PeriodZJVal,DelDate"});
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("RecordCount=4"));
    EXPECT_TRUE(lines.contains(QStringLiteral("A01\t380\t<null>"))) << lines.join(u'|').toStdString();
}

TEST_P(ProbeReportsTest, MenusPeriodsPagesAndPrint) {
    if (Pg()) GTEST_SKIP() << "the probe runs on the SQLite account set";
    // The fixture's clock: Monday 2024-05-20.
    EXPECT_EQ(Run({"quickperiod", "monthone"}), QStringList{"2024-04-01 00:00:00\t2024-04-30 23:59:59"});
    EXPECT_EQ(Run({"quickperiod", "MonthThree"}), QStringList{"2024-04-01 00:00:00\t2024-06-30 23:59:59"});
    EXPECT_EQ(Run({"anlymenu", "5126"}),
              (QStringList{"1\t显示隐藏列", "12\t导出网格样式", "11\t导入网格样式", "1155\t自定义排列顺序"}));
    EXPECT_EQ(Run({"anlymenu", "5126", "--tree"}).first(), QStringLiteral("1038\t修改报表名称"));

    QStringList lines = Run({"anly", "5126", "--press", "First"});
    const qsizetype page = lines.indexOf(QStringLiteral("page\t当前页[1]共[1]页：共[5]条记录"));
    ASSERT_GT(page, 0) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.size() - page - 1, 6); // five assets and the total again

    lines = Run({"anlyprint", "5126"});
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("path\t"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/资产管理报表/默认报表.tab"))) << lines[0].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("param\tbillman\tAdmin")));
    EXPECT_TRUE(lines.contains(QStringLiteral("param\tbegindate\t")));
    EXPECT_EQ(lines.last(), QStringLiteral("header\t2024-05-20 00:00:00\t2024-05-20 00:00:00\tAdmin"));
}
