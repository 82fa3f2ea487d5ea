#include "platform/report/ReportWorkbook.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "platform/office/Workbook.h"
#include "platform/report/ReportControl.h"

namespace {

// A column of n characters is about 7 pixels a character and 5 of padding at 96 dpi.
int rwbCharsToPixels(double chars) { return std::max(1, int(std::lround(chars * 7 + 5))); }
double rwbPixelsToChars(int px) { return std::max(0.0, (px - 5) / 7.0); }

QString rwbCellTextOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? d.date().toString(QStringLiteral("yyyy-MM-dd"))
                                       : d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default: return v.toString();
    }
}

// The value a spreadsheet should hold for a shown cell: a bound number or date as such, a formula's
// number as a number, anything else as its shown text.
QVariant rwbExportValue(const ReportControl& rc, int r, int c) {
    const QVariant v = rc.GetCellValue(r, c);
    const QString shown = rc.ShownText(r, c);
    if (v.isValid() && !v.isNull()) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Double:
        case QMetaType::Float: return v.toDouble();
        case QMetaType::QDate: return v.toDate();
        case QMetaType::QDateTime: {
            const QDateTime d = v.toDateTime();
            if (d.time() == QTime(0, 0)) return d.date();
            return d;
        }
        default: break;
        }
    } else if (rc.GetCellText(r, c).startsWith(u'=')) {
        bool ok = false;
        const double d = shown.toDouble(&ok);
        if (ok && std::isfinite(d)) return d;
    } else if (const RptCell* x = rc.Cell(r, c); x && x->Style.NumStyle != 8) {
        // A number typed or copied into a number cell goes as the number it is, not as shown (rounded,
        // with separators); a leading zero marks a code.
        const QString t = x->Text.trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        const bool code = t.size() > 1 && t.startsWith(u'0') && t[1] != u'.';
        if (ok && std::isfinite(d) && !code) return d;
    }
    // A date written as the lists write it is a date.
    static const QRegularExpression day(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}:\d{2})?$)"));
    if (day.match(shown).hasMatch()) {
        const QDateTime d = QDateTime::fromString(shown, shown.size() > 10 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                          : QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) return d.time() == QTime(0, 0) ? QVariant(d.date()) : QVariant(d);
    }
    return shown.isEmpty() ? QVariant() : QVariant(shown);
}

// The spreadsheet's number format of a cell's number style; empty: by the value.
QString rwbNumberFormat(const ReportControl& rc, int r, int c) {
    const RptCell* x = rc.Cell(r, c);
    if (!x) return QString();
    const int d = std::clamp(x->Style.Decimals, 0, 15);
    const int more = std::clamp(x->Style.MaxDecimals, d, 15) - d;
    const QString places = d + more > 0 ? QStringLiteral(".") + QString(d, u'0') + QString(more, u'#') : QString();
    switch (x->Style.NumStyle) {
    case 1: return QStringLiteral("0") + places;
    case 4: return QStringLiteral("0") + places + u'%';
    case 5: return QStringLiteral("#,##0") + places;
    default: return QString();
    }
}

} // namespace

bool RptLoadWorkbook(ReportControl& rc, const QString& path, QString* err) {
    QString e;
    const std::unique_ptr<office::Workbook> wb = office::Workbook::Load(path, &e);
    if (!wb || wb->sheets.isEmpty()) {
        if (err) *err = e;
        return false;
    }
    const office::Sheet& s = wb->sheets.front();
    int rows = std::max(1, s.rowCount()), cols = std::max(1, s.colCount());
    for (const QList<int>& m : s.merges)
        if (m.size() == 4) {
            rows = std::max(rows, m[2] + 1);
            cols = std::max(cols, m[3] + 1);
        }
    rc.NewSheet(rows, cols);
    for (const office::SheetRow& row : s.rows)
        for (const auto& [c, v] : row.cells) rc.SetCellText(row.row + 1, c + 1, rwbCellTextOf(v));
    for (const QList<int>& m : s.merges)
        if (m.size() == 4) rc.MergeCells(m[0] + 1, m[2] + 1, m[1] + 1, m[3] + 1);
    for (int c = 0; c < rc.GetCols(); ++c) rc.SetColWidth(c + 1, c + 1, rwbCharsToPixels(s.colWidth(c)));
    for (const auto& [r, pt] : s.rowHeights)
        if (r < rc.GetRows()) rc.SetRowHeight(r + 1, r + 1, std::max(1, int(std::lround(pt * 96 / 72))));
    rc.SetModified(false);
    return true;
}

// The rows go to the file as they are made: a long list is never held as a second whole copy.
bool RptExportWorkbook(const ReportControl& rc, const QString& path, QString* err) {
    office::Sheet layout;
    layout.name = QStringLiteral("Sheet1");
    // The page footer belongs to the printed pages, not to the sheet.
    const int rows = rc.GetRows() - std::min(rc.GetRows(), rc.GetFooterRows());
    const auto styleOf = [&rc](int r, int c, const QVariant& v) {
        office::CellStyle st;
        if (v.typeId() == QMetaType::Double) st.numFormat = rwbNumberFormat(rc, r, c);
        return st;
    };
    // A merged range takes the format of its first cell.
    for (const RptRange& m : rc.Merges())
        if (m.Row1 <= rows) {
            layout.merges.append({m.Row1 - 1, m.Col1 - 1, std::min(m.Row2, rows) - 1, m.Col2 - 1});
            layout.setStyle(m.Row1 - 1, m.Col1 - 1, styleOf(m.Row1, m.Col1, rwbExportValue(rc, m.Row1, m.Col1)));
        }
    rc.ReleaseMadeRows();
    for (int c = 1; c <= rc.GetCols(); ++c) layout.colWidths[c - 1] = rwbPixelsToChars(rc.GetColWidth(c));
    office::XlsxWriter w(path);
    if (!w.beginSheet(layout, err)) return false;
    for (int r = 1; r <= rows; ++r) {
        w.setRow(r - 1, rc.GetRowHeight(r) * 72.0 / 96.0);
        for (int c = 1; c <= rc.GetCols(); ++c) {
            const QVariant v = rwbExportValue(rc, r, c);
            if (v.isValid()) w.setCell(r - 1, c - 1, v, styleOf(r, c, v));
        }
        // A long list's rows made for the sheet go again as it is written.
        if (r % 4096 == 0) rc.ReleaseMadeRows();
    }
    return w.close({}, err);
}

QString RptDamagedTemplateText(const QString& path, bool design) {
    return QStringLiteral("打开报表文件出错!\r报表文件") + QDir::toNativeSeparators(path) + QStringLiteral("已经损坏，无法读取，") +
           (design ? QStringLiteral("没有打开报表设计。") : QStringLiteral("没有打开预览。")) +
           QStringLiteral("\r请从备份中恢复该文件；或者删除它后重新安装程序，程序会放回自带的同名报表文件。");
}

QString RptTemplateProblem(const QString& path, bool design) {
    const QFileInfo info(path);
    if (!info.isFile()) return QString();
    const QString ext = info.suffix().toUpper();
    ReportControl probe;
    bool read = true;
    if (ext == QLatin1String("TAB")) read = probe.OpenFile(path);
    else if (ext == QLatin1String("XLS") || ext == QLatin1String("XLSX")) read = RptLoadWorkbook(probe, path);
    return read ? QString() : RptDamagedTemplateText(path, design);
}
