// 10 000 records filled into a report template (a header, a band of 8 fields with all lines, a footer
// with page numbers and page sums) and drawn to an A4 PDF, against QPainter::drawText of the same texts
// at the same places on the same pages. Prints both times and "report / plain text = R"; R must stay
// at most 3.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

#include "platform/db/clsDbAdo.h"
#include "platform/report/ReportControl.h"
#include "support/BenchTable.h"
#include "support/BenchTimes.h"

namespace {

// Times a report filled and exported by ReportControl against its texts drawn by a bare QPainter.
// rptTemplate lays out the template as a buffer and rptRecords opens the rows for it. RptReport
// loads, binds, fills and exports anew in each iteration, while rptPlainPages fills one report
// ahead of the timing and reads off the texts and rectangles that RptPlain draws. Both PDFs go
// into one temporary directory, and main finds the two times by benchmark name.
constexpr int kRptRecords = 10000;
const char* const kRptFields[8] = {"Code", "Name", "Spec", "Dept", "Keeper", "BuyDate", "Qty", "Price"};

// Made on first use; QTemporaryDir removes the directory with both PDFs when the static is
// destroyed at exit.
QTemporaryDir& rptDir() {
    static QTemporaryDir dir;
    return dir;
}

QByteArray rptTemplate() {
    ReportControl rc;
    rc.NewSheet(4, 8);
    for (int c = 1; c <= 8; ++c) {
        rc.SetCellText(2, c, QString::fromLatin1(kRptFields[c - 1]));
        // Sheet columns count from 1 and kRptFields from 0: column 8 reads kRptFields[7], giving
        // the heading Price and the field @Price. These names must match the columns selected in
        // rptRecords.
        rc.SetCellText(3, c, u'@' + QString::fromLatin1(kRptFields[c - 1]));
    }
    rc.SetCellText(1, 1, QStringLiteral("资产清单"));
    rc.MergeCells(1, 1, 1, 8);
    rc.SetCellFont(1, 1, 1, 8, QString(), 14, true, false, false);
    rc.SetCellAlign(1, 1, 1, 8, 2, 1);
    rc.SetNumberStyle(3, 8, 3, 8, 5, 2);
    rc.SetBorders(2, 1, 3, 8, 0, 0, 0);
    rc.SetCellText(4, 1, QStringLiteral("=\"第\"&Page()&\"页 共\"&MaxPage()&\"页\""));
    rc.SetCellText(4, 8, QStringLiteral("=FieldPageCount(\"@Price\",0)"));
    // Rows 1 and 2 are fixed and row 4 is the footer, which leaves row 3, the one with the @
    // fields, as the band for the records.
    rc.SetFixedRows(2);
    rc.SetFooterRows(1);
    rc.SetColWidth(1, 8, 88);
    return rc.SaveToBuffer();
}

// The fixed order gives both benchmarks the same records in the same sequence, so their pages hold
// the same texts.
RecordsetPtr rptRecords() {
    return BenchDb().OpenRs(QStringLiteral("SELECT Code, Name, Spec, Dept, Keeper, BuyDate, Qty, Price FROM Rec WHERE ID <= %1 ORDER BY ID")
                                .arg(kRptRecords));
}

void RptReport(benchmark::State& state) {
    const QByteArray tab = rptTemplate();
    const RecordsetPtr rs = rptRecords();
    const QString path = QDir(rptDir().path()).filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        // A fresh control in each iteration keeps nothing of the previous fill; loading the
        // template therefore counts as part of the report's time.
        ReportControl rc;
        rc.LoadFromBuffer(tab);
        rc.BindRecordset(rs);
        rc.Fill();
        if (!rc.ExportPdf(path)) state.SkipWithError("PDF not written");
    }
}

// The same texts at the same places: taken from a filled report once, drawn with the same font.
struct RptPlainText {
    QRectF rect;
    int flags;
    QString text;
};
std::vector<std::vector<RptPlainText>> rptPlainPages() {
    ReportControl rc;
    rc.LoadFromBuffer(rptTemplate());
    rc.BindRecordset(rptRecords());
    rc.Fill();
    std::vector<std::vector<RptPlainText>> pages;
    for (int p = 1; p <= rc.PageCount(); ++p) {
        std::vector<RptPlainText> page;
        double y = 0;
        for (int r : rc.PageRows(p)) {
            double x = 0;
            for (int c = 1; c <= rc.GetCols(); ++c) {
                // The page is passed along because a footer row's text, such as the page number,
                // differs from page to page.
                const QString t = rc.ShownText(r, c, p);
                if (!t.isEmpty())
                    page.push_back({QRectF(x, y, rc.GetColWidth(c), rc.GetRowHeight(r)).adjusted(3, 1, -3, -1),
                                    int(Qt::AlignLeft | Qt::AlignVCenter), t});
                // Moves on past empty cells too, or the later texts of the row would slide to the
                // left.
                x += rc.GetColWidth(c);
            }
            y += rc.GetRowHeight(r);
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

void RptPlain(benchmark::State& state) {
    const auto pages = rptPlainPages();
    const QString path = QDir(rptDir().path()).filePath(QStringLiteral("plain.pdf"));
    QFont font;
    font.setFamilies(ReportControl::FontFamilies());
    font.setPixelSize(12);
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
        QPainter painter(&writer);
        // Rectangles and font are in units of 1/96 inch, the writer in 300 dots per inch: each
        // unit becomes 3.125 dots, so a column 88 wide takes 275.
        painter.scale(300.0 / 96, 300.0 / 96);
        painter.setFont(font);
        for (size_t p = 0; p < pages.size(); ++p) {
            // The writer starts with a page open, so a new one is asked for only from the second
            // on: three pages need two calls.
            if (p) writer.newPage();
            for (const RptPlainText& t : pages[p]) painter.drawText(t.rect, t.flags, t.text);
        }
        painter.end();
    }
}

BENCHMARK(RptPlain)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(RptReport)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed; a
    // value already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The library appends the MinTime setting to the benchmark's name, so changing 3.0 at the
    // registration means changing these keys as well.
    const double plain = reporter.ms["RptPlain/min_time:3.000"], report = reporter.ms["RptReport/min_time:3.000"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("report / plain text"), Ratio(report, plain), 3,
                   QStringLiteral("%1 ms against %2 ms").arg(report, 0, 'f', 0).arg(plain, 0, 'f', 0));
    benchmark::Shutdown();
    return verdict.Finish();
}
