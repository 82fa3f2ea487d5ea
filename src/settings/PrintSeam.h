#pragma once
// The one road of the program's print jobs: the program's default printer (PrintHelper().GetDftPrintName()),
// or, when LANXU_PRINT_DIR names a folder, that folder's next NNN.pdf (001.pdf, 002.pdf …) without
// touching a printer or showing a dialog; the PDF is titled as the caller names its report, else after the
// printer it stood for.
#include <QPrinter>
#include <QString>

#include <memory>

class ReportControl;

namespace PrintSeam {
// The folder of LANXU_PRINT_DIR, empty when the jobs go to printers.
QString PrintDir();
// The next free NNN.pdf in dir: one above the highest number there.
QString NextPrintFile(const QString& dir);
// A printer for one job titled title (the printer's name when empty); null with *err set for the user when
// there is no printer to print on.
std::unique_ptr<QPrinter> NewPrinter(QPrinter::PrinterMode mode, QString* err, const QString& title = QString());
// After the painter ended: a job written to a PDF file gets its text mended (see ReportControl).
bool EndJob(QPrinter& printer);
// Every page of the report as one job, silently, titled as NewPrinter titles it; false with *err set for the
// user.
bool PrintReport(const ReportControl& report, QString* err, const QString& title = QString());
// How many jobs ended well in this run: a caller that hands a report to a window learns from it whether
// the user printed.
long JobsEnded();
} // namespace PrintSeam
