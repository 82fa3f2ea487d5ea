/*
 * Creates the printer for a job, either a real one or a PDF file in a folder named by the
 * environment, and counts the jobs that end well. PrintReport runs the whole sequence: NewPrinter,
 * the report's Print, then EndJob. Code that paints for itself must keep that order and call
 * EndJob only after its painter has ended, since the PDF is reworked on disk there.
 */
#include "settings/PrintSeam.h"

#include <QDir>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "platform/report/ReportControl.h"
#include "settings/clsPrint.h"

namespace PrintSeam {

QString PrintDir() { return QString::fromLocal8Bit(qgetenv("LANXU_PRINT_DIR")); }

QString NextPrintFile(const QString& dir) {
    // Names with fewer than three digits or another ending are ignored. Gaps are not filled: with
    // 001.pdf and 009.pdf present the next is 010.pdf, and 999.pdf is followed by 1000.pdf, as
    // three is only the minimum width.
    static const QRegularExpression numbered(QStringLiteral("^(\\d{3,})\\.pdf$"));
    int last = 0;
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = numbered.match(name);
        if (m.hasMatch()) last = std::max(last, m.captured(1).toInt());
    }
    return QDir(dir).filePath(QStringLiteral("%1.pdf").arg(last + 1, 3, 10, QLatin1Char('0')));
}

std::unique_ptr<QPrinter> NewPrinter(QPrinter::PrinterMode mode, QString* err, const QString& title) {
    const QString dir = PrintDir();
    if (!dir.isEmpty()) {
        if (!QDir().mkpath(dir)) {
            if (err) *err = QStringLiteral("打印文件夹[") + dir + QStringLiteral("]无法创建！");
            return nullptr;
        }
        auto printer = std::make_unique<QPrinter>(mode);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(NextPrintFile(dir));
        // The file stands for a job on the program's default printer: untitled, its title names that printer.
        printer->setDocName(title.isEmpty() ? PrintHelper().GetDftPrintName() : title);
        return printer;
    }
    const QString name = PrintHelper().GetDftPrintName();
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        if (err) *err = QStringLiteral("没有可用的打印机，无法打印！");
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, mode);
    if (!title.isEmpty()) printer->setDocName(title);
    return printer;
}

namespace {
long jobsEnded = 0;
}

long JobsEnded() { return jobsEnded; }

bool EndJob(QPrinter& printer) {
    // A job on a real printer has no file to mend and counts as ended at once.
    const bool ok = printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty() ||
                    ReportControl::MendPdfText(printer.outputFileName());
    if (ok) ++jobsEnded;
    return ok;
}

bool PrintReport(const ReportControl& report, QString* err, const QString& title) {
    const std::unique_ptr<QPrinter> printer = NewPrinter(QPrinter::HighResolution, err, title);
    if (!printer) return false;
    if (!report.Print(*printer)) {
        if (err) *err = QStringLiteral("打印机[") + printer->printerName() + QStringLiteral("]无法打印！");
        return false;
    }
    return EndJob(*printer);
}

} // namespace PrintSeam
