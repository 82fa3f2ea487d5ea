#include "platform/office/GridSave.h"

#include "platform/office/Workbook.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"

#include <QSaveFile>

#include <cmath>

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

QVariant gridCellValue(const GridModel& g, int r, int c) {
    const QString shown = g.DisplayText(r, c);
    if (r >= g.FixedRows() && c >= g.FixedCols() && g.IsNumericCol(c)) {
        bool ok = false;
        const double d = QString(g.TextMatrix(r, c)).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d)) return d;
    }
    return shown.isEmpty() ? QVariant() : QVariant(shown);
}

} // namespace

bool SaveGridXlsx(const GridModel& g, const QString& path, QString* error) {
    const GridShown s = gridShownCells(g);
    office::Workbook book;
    office::Sheet sh;
    sh.name = QStringLiteral("Sheet1");
    for (int j = 0; j < s.cols.size(); ++j) {
        const double px = g.ColWidth(s.cols[j]) / double(kTwipsPerPixel);
        sh.colWidths[j] = px >= 12 ? std::round((px - 5) / 7.0 * 100) / 100 : std::max(0.0, px / 12.0);
    }
    QHash<int, int> colAt;
    for (int j = 0; j < s.cols.size(); ++j)
        colAt.insert(s.cols[j], j);
    for (int i = 0; i < s.rows.size(); ++i) {
        const int r = s.rows[i];
        for (int j = 0; j < s.cols.size(); ++j)
            sh.setValue(i, j, gridCellValue(g, r, s.cols[j]));
        if (r >= g.FixedRows()) continue;
        // Header cells merged on screen are merged in the sheet (over the columns that are shown).
        for (int j = 0; j < s.cols.size(); ++j) {
            int r1, c1, r2, c2;
            g.MergedRange(r, s.cols[j], &r1, &c1, &r2, &c2);
            if (r1 != r || c1 != s.cols[j] || (r1 == r2 && c1 == c2)) continue;
            int last = j;
            while (last + 1 < s.cols.size() && s.cols[last + 1] <= c2)
                ++last;
            int lastRow = i;
            while (lastRow + 1 < s.rows.size() && s.rows[lastRow + 1] <= std::min(r2, g.FixedRows() - 1))
                ++lastRow;
            if (last > j || lastRow > i) {
                sh.merges.append({i, j, lastRow, last});
                office::CellStyle st;
                st.h = office::HAlign::Center;
                st.v = office::VAlign::Center;
                sh.setStyle(i, j, st);
            }
        }
    }
    book.sheets.append(std::move(sh));
    return book.SaveXlsx(path, error);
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
            QString t = v.typeId() == QMetaType::Double
                            ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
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
