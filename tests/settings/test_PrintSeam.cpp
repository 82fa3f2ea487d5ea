// The print seam: jobs numbered into the print folder, no printer touched.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/report/ReportControl.h"
#include "settings/PrintSeam.h"

TEST(PrintSeam, JobsBecomeTheFoldersNextPdf) {
    QTemporaryDir dir;
    const QString jobs = dir.filePath(QStringLiteral("jobs"));
    // The folder does not exist yet at this point; with nothing to count, numbering starts at 001.
    EXPECT_EQ(PrintSeam::NextPrintFile(jobs), jobs + QStringLiteral("/001.pdf"));
    // NewPrinter is given no folder, so this variable is what leads its jobs into the test's
    // folder.
    qputenv("LANXU_PRINT_DIR", jobs.toLocal8Bit());
    for (int n = 1; n <= 2; ++n) {
        QString why;
        const auto printer = PrintSeam::NewPrinter(QPrinter::ScreenResolution, &why);
        ASSERT_TRUE(printer) << why.toStdString();
        EXPECT_EQ(printer->outputFileName(), jobs + QStringLiteral("/00%1.pdf").arg(n));
        QPainter p(printer.get());
        p.drawText(10, 20, QStringLiteral("部门 A001"));
        p.end();
        // The second pass expects 002.pdf, so the first job's file must count in the folder once
        // its job has ended.
        EXPECT_TRUE(PrintSeam::EndJob(*printer));
    }
    // Numbers go on from the highest there; other files do not count.
    for (const char* name : {"007.pdf", "x.pdf", "12.pdf"}) {
        QFile f(jobs + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // 12.pdf holds a higher number but not in three digits, so the next is 7 + 1 = 008 and not
    // 013.
    EXPECT_EQ(PrintSeam::NextPrintFile(jobs), jobs + QStringLiteral("/008.pdf"));
    qunsetenv("LANXU_PRINT_DIR");
    // With the variable gone a real printer is looked for, so the refusal can be checked only on a
    // machine without one.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QString why;
        EXPECT_FALSE(PrintSeam::NewPrinter(QPrinter::ScreenResolution, &why));
        EXPECT_EQ(why, QStringLiteral("没有可用的打印机，无法打印！"));
    }
}

TEST(PrintSeam, AReportPrintsAsTheFoldersNextPdfWithItsText) {
    QTemporaryDir dir;
    qputenv("LANXU_PRINT_DIR", dir.path().toLocal8Bit());
    ReportControl rc;
    // 60 rows at 40 a page make two pages, and the formula in row 60 must print as 2/2.
    rc.NewSheet(60, 2);
    rc.SetPageRows(40);
    rc.SetCellText(1, 1, QStringLiteral("部门 A001"));
    rc.SetCellText(60, 2, QStringLiteral("=Page()&\"/\"&MaxPage()"));
    QString why;
    ASSERT_TRUE(PrintSeam::PrintReport(rc, &why)) << why.toStdString();
    qunsetenv("LANXU_PRINT_DIR");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("001.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("部门 A001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2/2"))) << text.toStdString();
    // pdftotext ends each page with a form feed, so their count is the page count.
    EXPECT_EQ(text.count(u'\f'), 2); // two pages
}
