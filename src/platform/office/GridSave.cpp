#include "platform/office/GridSave.h"

#include "platform/office/Workbook.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"

#include <QDateTime>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace {

struct GridShown {
    QList<int> rows, cols;
};

GridShown gridShownCells(const GridModel& g) {
    GridShown s;
    for (int r = 0; r < g.Rows(); ++r)
        if (!g.RowHidden(r)) s.rows.append(r);
    for (int c = 0; c < g.Cols(); ++c)
        if (!g.ColHidden(c)) s.cols.append(c);
    return s;
}

bool numberCol(const GridModel& g, int c) {
    const int t = g.ColDataType(c);
    return t == gdtLong || t == gdtSingle || t == gdtNumber || t == gdtCurrency;
}

// Decimals a number format shows at most ("#,##0.00" and "0.##" both 2); -1 for a format without a
// decimal sign, or one that is no number format.
int formatDecimals(const QString& format) {
    const int dot = format.indexOf(QLatin1Char('.'));
    if (format.isEmpty() || dot < 0) return format.contains(QLatin1Char('0')) ? 0 : -1;
    int n = 0;
    while (dot + 1 + n < format.size() && (format[dot + 1 + n] == u'0' || format[dot + 1 + n] == u'#')) ++n;
    return n;
}

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", as loaded lists hold their dates, read digit by digit: the
// general reading of a pattern took most of an export's time for a list with dates. Anything else is left
// to it.
std::optional<QVariant> plainDateValue(const QString& t) {
    if (t.size() != 10 && t.size() != 19) return std::nullopt;
    int part[6] = {};
    static const int at[6] = {0, 5, 8, 11, 14, 17}, width[6] = {4, 2, 2, 2, 2, 2};
    static const char16_t after[6] = {u'-', u'-', u' ', u':', u':', 0};
    const int parts = t.size() == 10 ? 3 : 6;
    for (int k = 0; k < parts; ++k) {
        for (int i = 0; i < width[k]; ++i) {
            const char16_t u = t[at[k] + i].unicode();
            if (u < u'0' || u > u'9') return std::nullopt;
            part[k] = part[k] * 10 + (u - u'0');
        }
        const int next = at[k] + width[k];
        if (next < t.size() && t[next].unicode() != after[k]) return std::nullopt;
    }
    const QDate date(part[0], part[1], part[2]);
    const QTime time(part[3], part[4], part[5]);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return time == QTime(0, 0) ? QVariant(date) : QVariant(QDateTime(date, time));
}

QVariant gridCellValue(const GridModel& g, int r, int c) {
    const auto shown = [&] {
        const QString text = g.DisplayText(r, c);
        return text.isEmpty() ? QVariant() : QVariant(text);
    };
    if (r < g.FixedRows()) return shown();
    // Row numbers and numbers are the sheet's numbers, rounded as the column shows them; a number the grid
    // holds as loaded is taken without making its text.
    if (c < g.FixedCols() || numberCol(g, c)) {
        double d = 0;
        bool ok = g.HeldNumber(r, c, &d);
        if (!ok) d = QString(g.TextMatrix(r, c)).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d)) {
            const int decimals = c < g.FixedCols() ? -1 : formatDecimals(g.ColFormat(c));
            if (decimals >= 0) {
                const double scale = std::pow(10.0, decimals);
                d = std::round(d * scale) / scale;
            }
            return d;
        }
    } else if (g.ColDataType(c) == gdtBoolean) {
        // A yes/no as the sheet's yes/no, whatever form the grid holds it in (0/1, -1, True/False).
        const QString t = g.TextMatrix(r, c).trimmed();
        if (t.isEmpty()) return {};
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok) return d != 0;
    } else if (const QString text = g.ColDataType(c) == gdtDate ? g.TextMatrix(r, c).trimmed() : QString(); !text.isEmpty()) {
        if (const std::optional<QVariant> plain = plainDateValue(text)) return *plain;
        const QString iso = QString(text).replace(QLatin1Char('/'), QLatin1Char('-'));
        const QDateTime dt = QDateTime::fromString(iso.left(19), iso.size() > 10 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                                  : QStringLiteral("yyyy-MM-dd"));
        if (dt.isValid()) return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    return shown();
}

// The spreadsheet format of a column's data cells: its own number or date format; a number format with
// optional decimals only ("#,##0.##") would end whole numbers in a bare dot there, so those show as
// General (the value is rounded all the same).
QString sheetFormat(const GridModel& g, int c) {
    const QString f = g.ColFormat(c);
    if (g.ColDataType(c) == gdtDate) return f;
    if (!numberCol(g, c) || formatDecimals(f) < 0) return QString();
    const int dot = f.indexOf(QLatin1Char('.'));
    if (dot >= 0 && dot + 1 < f.size() && f[dot + 1] == u'#') return QString();
    return f;
}

} // namespace

// The rows go to the file as they are read from the grid, one row held at a time: a list of many rows is
// never copied whole.
bool SaveGridXlsx(const GridModel& g, const QString& path, QString* error, bool rowHeights,
                  const std::function<void(int)>& progress) {
    const GridShown s = gridShownCells(g);
    office::Sheet layout;
    layout.name = QStringLiteral("Sheet1");
    for (int j = 0; j < s.cols.size(); ++j) {
        const double px = g.ColWidth(s.cols[j]) / double(kTwipsPerPixel);
        layout.colWidths[j] = px >= 12 ? std::round((px - 5) / 7.0 * 100) / 100 : std::max(0.0, px / 12.0);
    }
    // Header cells merged on screen are merged in the sheet (over the columns that are shown); the fixed rows
    // come first among the rows shown.
    int headRows = 0;
    while (headRows < s.rows.size() && s.rows[headRows] < g.FixedRows()) ++headRows;
    for (int i = 0; i < headRows; ++i) {
        const int r = s.rows[i];
        for (int j = 0; j < s.cols.size(); ++j) {
            int r1, c1, r2, c2;
            g.MergedRange(r, s.cols[j], &r1, &c1, &r2, &c2);
            if (r1 != r || c1 != s.cols[j] || (r1 == r2 && c1 == c2)) continue;
            int last = j;
            while (last + 1 < s.cols.size() && s.cols[last + 1] <= c2)
                ++last;
            int lastRow = i;
            while (lastRow + 1 < headRows && s.rows[lastRow + 1] <= r2)
                ++lastRow;
            if (last > j || lastRow > i) {
                layout.merges.append({i, j, lastRow, last});
                office::CellStyle st;
                st.h = office::HAlign::Center;
                st.v = office::VAlign::Center;
                layout.setStyle(i, j, st);
            }
        }
    }
    std::vector<office::CellStyle> dataStyles;
    for (int c : s.cols) {
        office::CellStyle st;
        st.numFormat = sheetFormat(g, c);
        dataStyles.push_back(st);
    }
    office::XlsxWriter w(path);
    if (!w.beginSheet(layout, error)) return false;
    // A list without data rows has no row height to copy: its heading alone is written.
    const bool dataRows = g.Rows() > g.FixedRows();
    const double pts = dataRows ? g.RowHeight(g.FixedRows()) / double(kTwipsPerPixel) : -1;
    const bool heights = rowHeights && dataRows && pts >= 0 && pts <= 409;
    static const office::CellStyle plain;
    // The rows go in over the first 80 % of the bar, packing the file takes the rest.
    int told = -1;
    for (int i = 0; i < s.rows.size(); ++i) {
        if (progress && i * 80 / s.rows.size() != told) progress(told = int(i * 80 / s.rows.size()));
        const int r = s.rows[i];
        if (heights) w.setRow(i, pts);
        for (int j = 0; j < s.cols.size(); ++j) {
            const QVariant v = gridCellValue(g, r, s.cols[j]);
            if (i < headRows)
                w.setCell(i, j, v, layout.styles.isEmpty() ? plain : layout.style(i, j));
            else
                w.setCell(i, j, v, v.isValid() && v.typeId() != QMetaType::QString ? dataStyles[j] : plain);
        }
    }
    // Every row of the grid as high as its first data row, as many sheet rows as the grid has.
    if (heights)
        for (int r = s.rows.size(); r < g.Rows(); ++r) w.setRow(r, pts);
    if (progress) progress(80);
    const bool written = w.close({}, error, [&](int packed) {
        if (progress && 80 + packed / 5 != told) progress(told = 80 + packed / 5);
    });
    if (progress) progress(100);
    return written;
}

bool SaveGridCsv(const GridModel& g, const QString& path, QString* error) {
    const GridShown s = gridShownCells(g);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    f.write("\xEF\xBB\xBF");
    for (int r : s.rows) {
        QStringList fields;
        for (int c : s.cols) {
            const QVariant v = gridCellValue(g, r, c);
            QString t = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                        : v.typeId() == QMetaType::Bool ? QString::fromLatin1(v.toBool() ? "TRUE" : "FALSE")
                                                        : v.toString();
            if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) ||
                t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')))
                t = QLatin1Char('"') + t.replace(QLatin1String("\""), QLatin1String("\"\"")) +
                    QLatin1Char('"');
            fields << t;
        }
        f.write((fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    }
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}
