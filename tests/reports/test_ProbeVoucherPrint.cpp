// The probe's subcommands of the voucher print part, the evaluator and the template tree, on a temporary
// installation and an SQLite account set.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/AcctTest.h"
#include "platform/report/ReportControl.h"
#include "support/ProbeFixture.h"

namespace {

// Prepares database rows and template files, runs the probe's commands and compares the printed
// lines. One test goes through the template list of an order type, the printing of an order, the
// evaluator and the template tree in turn. The list reads the installation's wqcfg.sys, which the
// test opens itself, while orders and the RptList tree come from db.
class VPrintProbeBase : public AcctTest {
protected:
    QTemporaryDir cfg;
};
class ProbeVoucherPrintTest : public ProbeOn<VPrintProbeBase> {};
DB_ENGINES(ProbeVoucherPrintTest);

} // namespace

TEST_P(ProbeVoucherPrintTest, ListPrintCalcAndTree) {
    clsDbAdo sys;
    sys.DBSource = QDir(inst.path()).filePath(QStringLiteral("Data/wqcfg.sys"));
    ASSERT_TRUE(sys.OpenDB()) << sys.ErrText().toStdString();
    // The rows of this test only, not the shipped report files.
    ASSERT_TRUE(sys.ExecSQL(QStringLiteral("Delete From OrderDftRpt")));
    ASSERT_TRUE(sys.ExecSQL(QStringLiteral("Insert Into OrderDftRpt (ID, ObjID, OrderNo, FileName) Values (21, 31, 1, 'A.tab')")));
    ASSERT_TRUE(sys.ExecSQL(QStringLiteral("Insert Into OrderDftRpt (ID, ObjID, OrderNo, FileName) Values (22, 31, 2, 'B.tab')")));
    // Closed before the first Run, so the test holds no connection of its own while the probe
    // works.
    sys.CloseDB();
    // C.tab is not in the list, so the saved index 1 decides and picks B.tab.
    EXPECT_EQ(Run({"orderrptlist", "31", "C.tab", "--saved", "1"}),
              (QStringList{"item\tA.tab\t21", "item\tB.tab\t22", "selected\t1\tB.tab"}));
    EXPECT_EQ(Run({"orderrptlist", "31", "A.tab"}), (QStringList{"item\tA.tab\t21", "item\tB.tab\t22", "selected\t0\tA.tab"}));
    // Type 33 has no rows. The named file then becomes the only item, with ID 0.
    EXPECT_EQ(Run({"orderrptlist", "33", "C.tab"}), (QStringList{"item\tC.tab\t0", "selected\t0\tC.tab"}));

    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender) Values (1, 31, 'V1', '甲供应商')")));
    QTemporaryDir work;
    ReportControl t;
    t.NewSheet(1, 1);
    t.SetCellUserValue(1, 1, 1, 1, 1);
    t.SetCellText(1, 1, QStringLiteral("#Vender"));
    const QString tpl = QDir(work.path()).filePath(QStringLiteral("v.tab"));
    ASSERT_TRUE(t.SaveFile(tpl));
    const QString pdfs = QDir(work.path()).filePath(QStringLiteral("out"));
    {
        ScopedEnv print{"LANXU_PRINT_DIR", pdfs};
        EXPECT_EQ(Run({"printorder", "31", "V1", tpl}), QStringList{"printed\t1"});
        EXPECT_EQ(Run({"printorder", "31", "V2", tpl}), QStringList{"printed\t0"});
    }
    // V2 has no order row, so it printed 0 and left no file behind.
    EXPECT_EQ(QDir(pdfs).entryList(QDir::Files), QStringList{"001.pdf"});

    // Names match in any case and the later value wins: a=6 replaces A=5, so 6*(1+0.5) is 9. The
    // unknown AB counts as 0, and count 2 stands for A and Rate.
    EXPECT_EQ(Run({"calc", "A=5", "Rate=0.5", "a=6", "--", "A*(1+rate)", "A + 1", "AB", "1/3"}),
              (QStringList{"A*(1+RATE)\t9", "A + 1\t7", "AB\t0", "1/3\t0.3333333333333333", "count\t2"}));

    const QDir d(work.path());
    d.mkpath(QStringLiteral("tree/sub"));
    for (const char* f : {"tree/a.tab", "tree/sub/b.tab"}) {
        QFile file(d.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // File keys are the name plus K, and the third column is 1 for a folder. The total adds the
    // given pages, 2+3.
    EXPECT_EQ(Run({"rpttree", "--folder", d.filePath("tree"), "--page", "a.tabK=2", "--page", "b.tabK=3", "--find", "b.tabK"}),
              (QStringList{"1\ta.tab\t0\ta.tabK", "1\tsub\t1\tsubK", "2\tb.tab\t0\tb.tabK", "found\tb.tab", "total\t5"}));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into RptList (ID, ParentID, FileName, RptType, OrderNo) Values "
                                          "(1, 0, '凭证', 0, 1)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into RptList (ID, ParentID, FileName, RptType, OrderNo) Values "
                                          "(2, 1, '明细.tab', 0, 1)")));
    // Table rows use their ID plus K as key. No row has 9K, so found stays empty.
    EXPECT_EQ(Run({"rpttree", "--table", "--find", "9K"}),
              (QStringList{"1\t凭证\t1\t1K", "2\t明细.tab\t0\t2K", "found\t", "total\t0"}));
}
