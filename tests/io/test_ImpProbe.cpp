// probe impsource: the preview of a file as lines, with the target fields of a grid type of the
// installation, and its boxes through the message-box seam.
#include "app/Installation.h"
#include "io/ImpFiles.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Runs the built probe as a child process against a freshly laid out installation and compares its
// tab-separated output line by line, so the order of the sheets, import, preview and key lines is
// checked too.
TEST(ImpProbe, PrintsSheetsImportPreviewAndKeys) {
    QTemporaryDir inst, cfg;
    QString err;
    // Asserted because the runs below take the target fields of --gridtype from this installation.
    ASSERT_TRUE(Install::LayOut(inst.path(), Install::StageDir(), false, &err)) << err.toStdString();
    const QString boxes = cfg.filePath(QStringLiteral("boxes.log"));
    // Each call starts a new process, so no preview state carries over between runs; only the
    // installation, the configuration folder and the box log are shared.
    auto run = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXU_HOME"), inst.path());
        env.insert(QStringLiteral("LANXU_CONFIG"), cfg.path());
        // HOME points into the temporary folder too, which keeps the account's real home directory
        // out of the result.
        env.insert(QStringLiteral("HOME"), cfg.path());
        env.insert(QStringLiteral("LANXU_MSGBOX_LOG"), boxes);
        p.setProcessEnvironment(env);
        p.start(BinDir() + QStringLiteral("/probe"), QStringList{QStringLiteral("impsource")} + args);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Skipping empty parts drops the piece after the last newline; a row with empty cells
        // survives because its tabs remain.
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    // Grid type 5101 (the asset list) has the captions 资产名称, 数量, 购置日期 and 备注.
    EXPECT_EQ(run({"0", ImpSeed("book.xlsx"), "--gridtype", "5101"}),
              (QStringList{"sheets\t资产\tSheet2", "import\t1",
                           "preview\t0\t\t资产名称\t数量\t购置日期\t在用\tF5\t备注",
                           "preview\t1\t\t资产名称\t数量\t购置日期\t在用\tF5\t备注",
                           "preview\t2\t1\t电脑, 台式\t12.5\t2024-01-05\tTrue\t25\t留空",
                           "preview\t3\t2\t打印机\t3\t2024-01-05 12:00:00\tFalse\t\txy", "key\t1\tName",
                           "key\t2\tAmount", "key\t3\tBuyDate", "key\t6\tRemark"}));
    // The reload: no sheet list, only matched headings, the old format's truth values as numbers.
    EXPECT_EQ(run({"0", ImpSeed("book.xls"), "--reload", "--gridtype", "5101"}),
              (QStringList{"sheets", "import\t1", "preview\t0\t\t资产名称\t数量\t购置日期\t\t\t备注",
                           "preview\t1\t\t资产名称\t数量\t购置日期\t\t\t备注",
                           "preview\t2\t1\t电脑, 台式\t12.5\t2024-01-05\t1\t\t留空",
                           "preview\t3\t2\t打印机\t3\t2024-01-05 12:00:00\t0\t\t", "key\t1\tName",
                           "key\t2\tAmount", "key\t3\tBuyDate", "key\t6\tRemark"}));
    // mid(2, 2) passes over the sheets and import lines and keeps preview rows 0 and 1.
    EXPECT_EQ(run({"0", ImpSeed("book.xlsx"), "Sheet2"}).mid(2, 2),
              (QStringList{"preview\t0\t\t编号\t名称\tF3\tF4", "preview\t1\t\t编号\t名称\tF3\tF4"}));
    // The line break inside the quoted field is printed as a backslash and an n, so one grid row
    // stays one output line and the split in run holds.
    EXPECT_EQ(run({"2", ImpSeed("gbk.csv")}),
              (QStringList{"sheets", "import\t1", "preview\t0\t\t资产名称\t说明\t数量", "preview\t1\t\t资产名称\t说明\t数量",
                           "preview\t2\t1\t电脑\t含\"主机\"\t2", "preview\t3\t2\t打印机\t第一行\\n第二行\t1"}));
    // A workbook opened as kind 1 is refused: import is 0 and two rows with only an empty column 0
    // remain, yet the exit code is still 0.
    EXPECT_EQ(run({"1", ImpSeed("book.xls")}), (QStringList{"sheets", "import\t0", "preview\t0\t", "preview\t1\t"}));
    // section from field 2 drops the first two tab-separated fields of the log line and leaves the
    // text, whose carriage returns are logged as \n; with no box logged, value(0) is empty and the
    // comparison fails.
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(boxes)).split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0).section(u'\t', 2),
              QStringLiteral("不是可识别的Access数据库文件\\n\\n请使用MS ACCESS 97数据库格式"));
}

} // namespace
