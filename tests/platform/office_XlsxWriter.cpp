#include "platform/office/GridSave.h"
#include "platform/office/Workbook.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>

namespace {

// The file is written a row at a time: its texts sit in their cells, so no shared-strings part is made.
bool WrittenRowByRow(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && !f.readAll().contains("xl/sharedStrings.xml");
}

office::CellStyle Styled(office::HAlign h, const char* numFormat = "", quint32 fill = 0) {
    office::CellStyle s;
    s.h = h;
    s.numFormat = QString::fromLatin1(numFormat);
    s.fill = fill;
    return s;
}

// What a workbook holds comes back from its file: merged ranges over rows that hold values of their own,
// over rows with nothing else and past the last value, formatted blanks, hidden and high rows, a second sheet.
TEST(XlsxWriter, AWorkbookWrittenRowByRowReadsBackWhole) {
    office::Workbook book;
    office::Sheet sh;
    sh.name = QStringLiteral("清单");
    const office::CellStyle head = Styled(office::HAlign::Center, "", 0xFFDDEEFFu);
    sh.setValue(0, 0, QStringLiteral("资产"));
    sh.setStyle(0, 0, head);
    sh.setValue(1, 1, QStringLiteral("名称")); // inside the range merged below: kept as written
    sh.merges.append({0, 0, 1, 2});
    sh.setValue(2, 0, QStringLiteral("  两头有空格 \n第二行"));
    sh.setValue(2, 1, 1234.5);
    sh.setStyle(2, 1, Styled(office::HAlign::Right, "#,##0.00"));
    sh.setValue(2, 2, QDate(2024, 2, 29));
    sh.setValue(3, 0, QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5)));
    sh.setValue(3, 1, true);
    sh.setStyle(3, 4, Styled(office::HAlign::Left, "", 0xFFFF0000u)); // a formatted blank after the values
    sh.setValue(5, 0, QStringLiteral("备注"));
    sh.setStyle(5, 0, head);
    sh.merges.append({5, 0, 7, 1}); // rows 6 and 7 hold nothing else
    sh.setStyle(9, 3, head);
    sh.merges.append({9, 3, 10, 4}); // past the last value
    sh.colWidths = {{0, 20}, {2, 12}};
    sh.hiddenCols.insert(3);
    sh.rowHeights = {{2, 30}, {8, 21}};
    sh.hiddenRows.insert(4);
    book.sheets.append(sh);
    office::Sheet second;
    second.name = QStringLiteral("Sheet2");
    second.setValue(0, 0, 7.0);
    book.sheets.append(second);
    book.names.append({QStringLiteral("Total"), 0, 2, 1, 2, 1});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QString error;
    ASSERT_TRUE(book.SaveXlsx(path, &error)) << qPrintable(error);
    EXPECT_TRUE(WrittenRowByRow(path));
    EXPECT_FALSE(QFile::exists(office::LeftoverTempName(path)));
    const auto back = office::Workbook::Load(path, &error);
    ASSERT_TRUE(back) << qPrintable(error);
    ASSERT_EQ(back->sheets.size(), 2);
    const office::Sheet& r = back->sheets[0];
    EXPECT_EQ(r.name, sh.name);
    for (const office::SheetRow& row : sh.rows)
        for (const auto& [c, v] : row.cells) EXPECT_EQ(r.value(row.row, c), v) << row.row << "," << c;
    EXPECT_EQ(r.colCount(), 3);
    EXPECT_EQ(r.value(1, 0), QVariant());
    EXPECT_EQ(r.style(2, 1), sh.style(2, 1));
    EXPECT_EQ(r.style(3, 4), sh.style(3, 4));
    // The cells of a merged range carry the range's format, but for one written with a value of its own.
    for (auto [row, col] : {std::pair{0, 0}, {0, 2}, {1, 0}, {1, 2}, {6, 1}, {7, 0}, {9, 3}, {10, 4}})
        EXPECT_EQ(r.style(row, col).fill, head.fill) << row << "," << col;
    EXPECT_TRUE(r.style(1, 1).isDefault());
    EXPECT_EQ(r.merges, sh.merges);
    EXPECT_NEAR(r.colWidth(0), 20, 0.01);
    EXPECT_NEAR(r.colWidth(2), 12, 0.01);
    EXPECT_TRUE(r.hiddenCols.contains(3));
    EXPECT_EQ(r.rowHeight(2), 30);
    EXPECT_EQ(r.rowHeight(8), 21);
    EXPECT_TRUE(r.hiddenRows.contains(4));
    EXPECT_EQ(back->sheets[1].value(0, 0), QVariant(7.0));
    ASSERT_EQ(back->names.size(), 1);
    EXPECT_EQ(back->names[0].row1, 2);
    EXPECT_EQ(back->names[0].col1, 1);
}

// A grid goes to the file row by row as shown: its widths, its two header rows merged across and down, the
// numbers in their columns' formats, every row as high as the first data row; the bar runs to its end.
TEST(XlsxWriter, AGridExportReadsBackWithFormatsWidthsAndItsMergedHeading) {
    GridModel g;
    g.SetCols(4);
    g.SetRows(6);
    g.SetFixedRows(2);
    g.SetFixedCols(0);
    g.SetMergeCells(gmgFixedOnly);
    g.SetMergeRow(0, true);
    g.SetMergeCol(0, true);
    const QStringList head0{QStringLiteral("编号"), QStringLiteral("金额"), QStringLiteral("金额"), QStringLiteral("日期")};
    const QStringList head1{QStringLiteral("编号"), QStringLiteral("原值"), QStringLiteral("净值"), QStringLiteral("购置")};
    for (int c = 0; c < 4; ++c) {
        g.SetTextMatrix(0, c, head0[c]);
        g.SetTextMatrix(1, c, head1[c]);
    }
    g.SetColWidth(0, 1500);
    g.SetColWidth(1, 2400);
    for (int c : {1, 2}) {
        g.SetColDataType(c, gdtNumber);
        g.SetColFormat(c, QStringLiteral("#,##0.00"));
    }
    g.SetColDataType(3, gdtDate);
    g.SetColFormat(3, QStringLiteral("yyyy-mm-dd"));
    const QStringList rows[] = {{QStringLiteral("A01"), QStringLiteral("1162053"), QStringLiteral("1,430,569.724"), QStringLiteral("2024-05-06")},
                                {QStringLiteral("hidden"), QStringLiteral("1"), QStringLiteral("2"), QString()},
                                {QStringLiteral("A03"), QString(), QStringLiteral("0.5"), QString()},
                                {QStringLiteral("A04"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("2025-01-31")}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g.SetTextMatrix(r + 2, c, rows[r][c]);
    g.SetRowHidden(3, true);
    g.SetRowHeight(2, 450);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
    QList<int> told;
    QString error;
    ASSERT_TRUE(SaveGridXlsx(g, path, &error, true, [&](int p) { told << p; })) << qPrintable(error);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.last(), 100);
    EXPECT_TRUE(WrittenRowByRow(path));
    const auto book = office::Workbook::Load(path, &error);
    ASSERT_TRUE(book) << qPrintable(error);
    const office::Sheet& sh = book->sheets[0];
    EXPECT_EQ(sh.rowCount(), 5); // the hidden row left out
    EXPECT_EQ(sh.value(0, 0).toString(), "编号");
    EXPECT_EQ(sh.value(1, 2).toString(), "净值");
    EXPECT_EQ(sh.value(2, 0).toString(), "A01");
    EXPECT_EQ(sh.value(2, 1), QVariant(1162053.0));
    EXPECT_EQ(sh.value(2, 2), QVariant(1430569.72));
    EXPECT_EQ(sh.value(2, 3), QVariant(QDate(2024, 5, 6)));
    EXPECT_EQ(sh.value(3, 0).toString(), "A03");
    EXPECT_FALSE(sh.value(3, 1).isValid());
    EXPECT_EQ(sh.value(4, 3), QVariant(QDate(2025, 1, 31)));
    for (int c : {1, 2}) EXPECT_EQ(sh.style(2, c).numFormat, "#,##0.00") << c;
    EXPECT_TRUE(sh.style(2, 0).isDefault());
    EXPECT_TRUE(sh.merges.contains(QList<int>({0, 0, 1, 0})));
    EXPECT_TRUE(sh.merges.contains(QList<int>({0, 1, 0, 2})));
    EXPECT_EQ(sh.merges.size(), 2);
    EXPECT_EQ(sh.style(0, 1).h, office::HAlign::Center);
    EXPECT_EQ(sh.style(0, 0).v, office::VAlign::Center);
    // 1 500 twips are 100 pixels: (100 - 5) / 7 characters.
    EXPECT_NEAR(sh.colWidth(0), (1500 / kTwipsPerPixel - 5) / 7.0, 0.01);
    EXPECT_NEAR(sh.colWidth(1), (2400 / kTwipsPerPixel - 5) / 7.0, 0.01);
    for (int r = 0; r < g.Rows(); ++r) EXPECT_EQ(sh.rowHeight(r), 30.0) << r;
}

// An empty list exports its heading, with or without the row heights.
TEST(XlsxWriter, AListWithoutDataRowsWritesItsHeading) {
    GridModel g;
    g.SetCols(2);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    g.SetTextMatrix(0, 0, QStringLiteral("编号"));
    g.SetTextMatrix(0, 1, QStringLiteral("名称"));
    QTemporaryDir dir;
    for (bool heights : {false, true}) {
        const QString path = dir.filePath(QStringLiteral("empty%1.xlsx").arg(int(heights)));
        QString error;
        ASSERT_TRUE(SaveGridXlsx(g, path, &error, heights)) << qPrintable(error);
        const auto book = office::Workbook::Load(path, &error);
        ASSERT_TRUE(book) << qPrintable(error);
        EXPECT_EQ(book->sheets[0].rowCount(), 1);
        EXPECT_EQ(book->sheets[0].value(0, 1).toString(), "名称");
    }
}

// A grid's date column goes to the sheet as dates, however its texts are written; a text that is no date
// stays text.
TEST(XlsxWriter, AGridsDateTextsBecomeDates) {
    const struct {
        const char* text;
        QVariant value;
    } cases[] = {
        {"2024-05-06", QDate(2024, 5, 6)},
        {"2024-05-06 10:20:30", QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30))},
        {"2024-05-06 00:00:00", QDate(2024, 5, 6)},
        {"2024/05/06", QDate(2024, 5, 6)},
        {"2024-13-01", QStringLiteral("2024-13-01")},
        {"2024-05-06T10:20:30", QStringLiteral("2024-05-06T10:20:30")},
    };
    GridModel g;
    g.SetCols(1);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetRows(int(std::size(cases)));
    g.SetColDataType(0, gdtDate);
    for (int r = 0; r < g.Rows(); ++r) g.SetTextMatrix(r, 0, QString::fromLatin1(cases[r].text));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dates.xlsx"));
    QString error;
    ASSERT_TRUE(SaveGridXlsx(g, path, &error)) << qPrintable(error);
    const auto book = office::Workbook::Load(path, &error);
    ASSERT_TRUE(book) << qPrintable(error);
    for (int r = 0; r < g.Rows(); ++r) EXPECT_EQ(book->sheets[0].value(r, 0), cases[r].value) << cases[r].text;
}

// A large file is packed on a thread of its own while the caller is told how far the packing went.
TEST(XlsxWriter, PackingALargeFileTellsHowFarItGot) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    office::XlsxWriter w(path);
    office::Sheet layout;
    layout.name = QStringLiteral("Sheet1");
    QString error;
    ASSERT_TRUE(w.beginSheet(layout, &error)) << qPrintable(error);
    // Texts that pack poorly, so that the packing takes a while: 16 MB of them.
    quint32 seed = 1;
    QString text(2000, u'0');
    for (int r = 0; r < 1000; ++r)
        for (int c = 0; c < 8; ++c) {
            for (QChar& ch : text) {
                seed = seed * 1103515245u + 12345u;
                ch = QChar(u'a' + (seed >> 16) % 26);
            }
            w.setCell(r, c, text);
        }
    QList<int> told;
    ASSERT_TRUE(w.close({}, &error, [&](int p) { told << p; })) << qPrintable(error);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.first(), 0);
    EXPECT_LE(told.last(), 99);
    const auto book = office::Workbook::Load(path, &error);
    ASSERT_TRUE(book) << qPrintable(error);
    EXPECT_EQ(book->sheets[0].value(999, 7).toString(), text);
}

} // namespace
