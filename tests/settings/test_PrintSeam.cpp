// The print seam: jobs numbered into the print folder, no printer touched.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "settings/PrintSeam.h"

TEST(PrintSeam, JobsBecomeTheFoldersNextPdf) {
    QTemporaryDir dir;
    const QString jobs = dir.filePath(QStringLiteral("jobs"));
    EXPECT_EQ(PrintSeam::NextPrintFile(jobs), jobs + QStringLiteral("/001.pdf"));
    qputenv("LANXU_PRINT_DIR", jobs.toLocal8Bit());
    for (int n = 1; n <= 2; ++n) {
        QString why;
        const auto printer = PrintSeam::NewPrinter(QPrinter::ScreenResolution, &why);
        ASSERT_TRUE(printer) << why.toStdString();
        EXPECT_EQ(printer->outputFileName(), jobs + QStringLiteral("/00%1.pdf").arg(n));
        QPainter p(printer.get());
        p.drawText(10, 20, QStringLiteral("部门 A001"));
        p.end();
        EXPECT_TRUE(PrintSeam::EndJob(*printer));
    }
    // Numbers go on from the highest there; other files do not count.
    for (const char* name : {"007.pdf", "x.pdf", "12.pdf"}) {
        QFile f(jobs + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(PrintSeam::NextPrintFile(jobs), jobs + QStringLiteral("/008.pdf"));
    qunsetenv("LANXU_PRINT_DIR");
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QString why;
        EXPECT_FALSE(PrintSeam::NewPrinter(QPrinter::ScreenResolution, &why));
        EXPECT_EQ(why, QStringLiteral("没有可用的打印机，无法打印！"));
    }
}
