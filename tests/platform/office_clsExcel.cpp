/*
 * Runs clsExcel against real files in temporary directories: a test makes a workbook with newBook
 * or takes the .xls fixture, opens it, and checks the outcome through the class's getters, the
 * office::Sheet objects under mObjExcel, or the raw zip members. Sheets, rows and columns count
 * from 1 in clsExcel's calls and from 0 in office::Sheet, so expected numbers shift by one between
 * the two. Edits stay in the open book until CloseExcel(true) writes them, which is why the
 * round-trip test closes one object and reads with another. Failures surface as false, as an empty
 * or invalid value, or as a thrown VbError, depending on the call.
 */
#include "platform/office/Workbook.h"
#include "util/Err.h"
#include "platform/office/clsExcel.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// A fresh one-sheet workbook file.
QString newBook(const QTemporaryDir& dir, const QString& name = QStringLiteral("b.xlsx"),
                const QStringList& sheets = {QStringLiteral("Sheet1")}) {
    // The sheets get a name and nothing else, so a value, style or margin a test finds later comes
    // from its own calls or from defaults.
    office::Workbook book;
    for (const QString& s : sheets) {
        office::Sheet sh;
        sh.name = s;
        book.sheets.append(sh);
    }
    const QString path = dir.filePath(name);
    // A fatal assertion cannot be used in a function that returns a value; a failed save is
    // recorded here and the path is still returned.
    EXPECT_TRUE(book.SaveXlsx(path));
    return path;
}

// Returns the unpacked bytes of one archive member, or an empty array if the archive does not open
// or has no such member, so a check for content fails plainly in both cases.
QByteArray zipMember(const QString& path, const char* member) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    zip_stat_t st;
    QByteArray data;
    // The stat supplies the unpacked size, which the buffer needs before the read.
    if (zip_stat(z, member, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, member, 0);
        data.resize(qsizetype(st.size));
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    // Frees the archive without writing to it; the early return above needs no such call because
    // nothing was opened.
    zip_discard(z);
    return data;
}

} // namespace

// Column letters count in base 26 without a zero digit: 33 is 1 * 26 + 7, so A then G, and 16384
// is 24 * 676 + 6 * 26 + 4, so XFD. Numbers outside 1 to 16384 give an empty string.
TEST(clsExcel, ColumnNumbersAboveZAddressTheirOwnColumn) {
    EXPECT_EQ(ExcelColumnLetter(1), "A");
    EXPECT_EQ(ExcelColumnLetter(26), "Z");
    EXPECT_EQ(ExcelColumnLetter(27), "AA");
    EXPECT_EQ(ExcelColumnLetter(33), "AG");
    EXPECT_EQ(ExcelColumnLetter(16384), "XFD");
    EXPECT_EQ(ExcelColumnLetter(0), "");
    EXPECT_EQ(ExcelColumnLetter(16385), "");

    QTemporaryDir dir;
    clsExcel x;
    ASSERT_TRUE(x.OpenExcelBook(newBook(dir)));
    // The writer takes sheet, column, row, while the getters below take sheet, row, column: this
    // is AG5 in both orders.
    x.WriteToCellByColumn(QStringLiteral("far"), 1, 33, 5);
    EXPECT_EQ(x.GetCell(1, 5, QStringLiteral("AG")).toString(), "far");
    EXPECT_FALSE(x.GetCell(1, 5, QStringLiteral("A")).isValid()); // not column A again
    EXPECT_EQ(x.GetCellByColumn(1, 5, 33).toString(), "far");
    x.CloseExcel(false);
}

TEST(clsExcel, OpenFailsForMissingFilesAndNonWorkbooks) {
    QTemporaryDir dir;
    clsExcel x;
    EXPECT_FALSE(x.OpenExcelBook(dir.filePath(QStringLiteral("none.xlsx"))));
    // After a failed open no book is held, and the getters answer with zero or an invalid value
    // instead of throwing.
    EXPECT_EQ(x.mObjExcel, nullptr);
    EXPECT_EQ(x.SheetCount(), 0);
    EXPECT_FALSE(x.GetCell(1, 1, QStringLiteral("A")).isValid());
    // Closing with nothing open reports a failure to the caller.
    EXPECT_THROW(x.CloseExcel(true), VbError);

    // The extension is right but the content is no workbook, so the open must fail on what the
    // file holds.
    QFile f(dir.filePath(QStringLiteral("text.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just text\n");
    // Closing flushes the text to disk before the class opens the same file.
    f.close();
    EXPECT_FALSE(x.OpenExcelBook(f.fileName()));
}

TEST(clsExcel, CellValuesNamesAndKeys) {
    QTemporaryDir dir;
    clsExcel x;
    ASSERT_TRUE(x.OpenExcelBook(newBook(dir)));
    // Writing a heading also makes its text a key for the column: Qty in column C resolves to 3,
    // and an unknown key to 0.
    x.WriteToHead(QStringLiteral("Qty"), 1, QStringLiteral("C"));
    EXPECT_EQ(x.GetColumnByKey(1, QStringLiteral("Qty")), 3);
    EXPECT_EQ(x.GetColumnByKey(1, QStringLiteral("qty")), 3); // names ignore case
    EXPECT_EQ(x.GetColumnByKey(1, QStringLiteral("None")), 0);
    x.WriteToCellByKey(7.5, 1, QStringLiteral("Qty"), 7);
    EXPECT_EQ(x.GetCell(1, 7, QStringLiteral("C")).toDouble(), 7.5);
    EXPECT_EQ(x.GetCellByKey(1, QStringLiteral("Qty"), 7).toDouble(), 7.5);
    x.WriteToCellByKey(1, 1, QStringLiteral("None"), 7); // stops at the key
    x.WriteToHeadByColumn(QStringLiteral("Price"), 1, 4);
    EXPECT_EQ(x.GetColumnByKey(1, QStringLiteral("Price")), 4);

    // Names that read as cell addresses or hold spaces are refused.
    x.WriteToHead(QStringLiteral("A1"), 1, QStringLiteral("E"));
    x.WriteToHead(QStringLiteral("two words"), 1, QStringLiteral("E"));
    EXPECT_EQ(x.GetColumnByKey(1, QStringLiteral("A1")), 1); // A1 is the address, not a key
    EXPECT_EQ(x.GetColumnByKey(1, QStringLiteral("two words")), 0);

    x.WriteCellName(QStringLiteral("Total"), 1, QStringLiteral("B"), 9);
    // Here the row is passed as text and the column as a number, so this is B9, the cell just
    // named Total.
    x.SetCell(1, QStringLiteral("9"), 2, 42.0);
    EXPECT_EQ(x.GetCellByName(1, QStringLiteral("Total")).toDouble(), 42);
    // The lookup also accepts the name with "name" in front of it.
    EXPECT_EQ(x.GetCellByName(1, QStringLiteral("nameTotal")).toDouble(), 42);
    EXPECT_EQ(x.GetCellName(1, QStringLiteral("B"), 9).toString(), "Total");
    EXPECT_EQ(x.GetCellNameByColumn(1, 2, 9).toString(), "Total");
    EXPECT_EQ(x.GetCellName(1, QStringLiteral("B"), 8).toString(), "");

    x.SetCellText(1, 1, 1, 2, 2, QStringLiteral("v"));
    const QVariantList rows = x.GetCellValue(1, 1, 1, 2, 2).toList();
    // The range comes back as a list of rows, each a list of cells; the size check guards the
    // index below, where rows[1], item 1 is B2.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toList().value(1).toString(), "v");
    // A bad sheet or address gives the empty result.
    EXPECT_FALSE(x.GetCell(2, 1, QStringLiteral("A")).isValid());
    EXPECT_FALSE(x.GetCell(1, 0, QStringLiteral("A")).isValid());
    EXPECT_FALSE(x.FindCell(QStringLiteral("v")).isValid());
    x.CloseExcel(false);
}

// Sizes are divided by 15 on the way into the sheet and multiplied back by the getters: 1500 is
// stored as a width of 100, 450 as a height of 30.
TEST(clsExcel, UnitsAlignmentAndPositions) {
    QTemporaryDir dir;
    clsExcel x;
    ASSERT_TRUE(x.OpenExcelBook(newBook(dir)));
    x.SetColumnWidth(1, QStringLiteral("A"), QStringLiteral("C"), 1500);
    EXPECT_EQ(x.mObjExcel->sheets[0].colWidth(1), 100);
    EXPECT_EQ(x.GetColumnWidth(1, QStringLiteral("B")), 1500);
    EXPECT_EQ(x.GetColumnWidthByColumn(1, 3), 1500);
    x.SetRowHeight(1, 2, 3, 450);
    EXPECT_EQ(x.GetRowHeight(1, 3), 450);
    EXPECT_EQ(x.mObjExcel->sheets[0].rowHeight(2), 30);

    // Positions in points: width 100 characters is 705 pixels.
    EXPECT_EQ(x.GetCellLeft(1, QStringLiteral("A"), 1), 0);
    // 100 characters at 7 pixels plus 5 of padding make 705 pixels; at 0.75 points each, column B
    // starts at 528.75.
    EXPECT_DOUBLE_EQ(x.GetCellLeft(1, QStringLiteral("B"), 1), 705 * 0.75);
    // The top of row 4 is the sum of rows 1 to 3: the default 15, then the two rows set to 30. The
    // bottom of row 2 is 15 + 30.
    EXPECT_DOUBLE_EQ(x.GetCellTop(1, QStringLiteral("A"), 4), 15 + 30 + 30);
    EXPECT_DOUBLE_EQ(x.GetCellBottom(1, QStringLiteral("A"), 2), 45);
    EXPECT_THROW(x.GetCellLeft(1, QStringLiteral("?"), 1), VbError);
    EXPECT_THROW(x.GetCellLeftByColumn(1, 0, 1), VbError);
    // An unknown key gives position 0, whereas an unreadable column letter or column 0 throws.
    EXPECT_EQ(x.GetCellLeftByKey(1, QStringLiteral("nokey"), 1), 0);

    struct Case {
        long alignment;
        office::HAlign writeTo, state;
    };
    // The two setters translate the same alignment code separately. They differ at code 1, which
    // WriteToCell turns into Justify and SetCellState into Left.
    const Case cases[] = {{0, office::HAlign::Right, office::HAlign::Right},
                          {1, office::HAlign::Justify, office::HAlign::Left},
                          {4, office::HAlign::Center, office::HAlign::Center},
                          {7, office::HAlign::Right, office::HAlign::Right}};
    for (const Case& c : cases) {
        x.WriteToCell(QStringLiteral("t"), 1, QStringLiteral("D"), 1, c.alignment, true);
        x.SetCellState(1, 2, QStringLiteral("D"), 2, QStringLiteral("D"), c.alignment, false);
        const auto a = x.mObjExcel->sheets[0].style(0, 3), b = x.mObjExcel->sheets[0].style(1, 3);
        EXPECT_EQ(a.h, c.writeTo) << c.alignment;
        EXPECT_EQ(b.h, c.state) << c.alignment;
        EXPECT_EQ(a.v, office::VAlign::Center);
        EXPECT_TRUE(a.wrap);
        EXPECT_FALSE(b.wrap);
    }
    x.CloseExcel(false);
}

TEST(clsExcel, SavedWorkbookKeepsWhatItHolds) {
    QTemporaryDir dir;
    const QString path = newBook(dir);
    {
        clsExcel x;
        ASSERT_TRUE(x.OpenExcelBook(path));
        x.SetCell(1, QStringLiteral("1"), 1, QStringLiteral("名称"));
        x.SetCell(1, QStringLiteral("2"), 1, 12.25);
        x.SetCell(1, QStringLiteral("3"), 1, QDate(2024, 2, 29));
        x.SetCell(1, QStringLiteral("4"), 1, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
        x.SetCell(1, QStringLiteral("5"), 1, true);
        x.WriteToHead(QStringLiteral("Qty"), 1, QStringLiteral("C"));
        x.WriteCellName(QStringLiteral("Total"), 1, QStringLiteral("B"), 9);
        x.SetColumnWidth(1, QStringLiteral("B"), QStringLiteral("B"), 300);
        x.SetRowHeight(1, 2, 2, 600);
        x.MergeCellsEx(1, QStringLiteral("A"), 7, QStringLiteral("C"), 8);
        x.WriteToCell(QStringLiteral("w"), 1, QStringLiteral("D"), 1, 4, true);
        // Set directly on the sheet, so 5 counts from 0 and is row 6 for IsRowHidden below.
        x.mObjExcel->sheets[0].hiddenRows.insert(5);
        x.mObjExcel->sheets[0].setStyle(0, 5,
                                        office::CellStyle{office::HAlign::General, office::VAlign::Bottom,
                                                          false, 0xFFFF0000u, 0xFF0000FFu, QString()});
        x.SetPageBreakByRow(1, 20);
        x.SetPageBreakByCol(1, 4);
        x.mTopMargin = 36;
        x.mLeftMargin = 18;
        x.mHeaderMargin = 9;
        x.mFooterMargin = 10;
        x.mBottomMargin = 40;
        x.mRightMargin = 20;
        // Carries the margin fields to the book, so it must follow the assignments above. The
        // values are in points.
        x.SetPageSetupMarginEx();
        // The new sheet goes in front and Sheet1 becomes sheet 2. Added any earlier, it would
        // receive the calls above that address sheet 1.
        x.AddSheet(QStringLiteral("前页"));
        x.CloseExcel(true);
    }
    clsExcel y;
    ASSERT_TRUE(y.OpenExcelBook(path));
    EXPECT_EQ(y.SheetCount(), 2);
    EXPECT_EQ(y.SheetName(1), "前页");
    EXPECT_EQ(y.SheetName(2), "Sheet1");
    EXPECT_EQ(y.GetCell(2, 1, QStringLiteral("A")).toString(), "名称");
    EXPECT_EQ(y.GetCell(2, 2, QStringLiteral("A")), QVariant(12.25));
    EXPECT_EQ(y.GetCell(2, 3, QStringLiteral("A")), QVariant(QDate(2024, 2, 29)));
    EXPECT_EQ(y.GetCell(2, 4, QStringLiteral("A")),
              QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))));
    EXPECT_EQ(y.GetCell(2, 5, QStringLiteral("A")), QVariant(true));
    // The names were given while Sheet1 was sheet 1; they must follow it to its new position.
    EXPECT_EQ(y.GetColumnByKey(2, QStringLiteral("Qty")), 3);
    EXPECT_EQ(y.GetCellName(2, QStringLiteral("B"), 9).toString(), "Total");
    EXPECT_EQ(y.GetColumnWidth(2, QStringLiteral("B")), 300);
    EXPECT_EQ(y.GetRowHeight(2, 2), 600);
    EXPECT_TRUE(y.IsRowHidden(2, 6));
    EXPECT_FALSE(y.IsRowHidden(2, 5));
    // Refers into the open book, so it also shows the later colour change, and must not be used
    // after CloseExcel.
    const office::Sheet& sh = y.mObjExcel->sheets[1];
    ASSERT_EQ(sh.merges.size(), 1);
    // First row, first column, last row, last column, counted from 0: A7:C8.
    EXPECT_EQ(sh.merges[0], (QList<int>{6, 0, 7, 2}));
    EXPECT_EQ(sh.style(0, 3).h, office::HAlign::Center);
    EXPECT_TRUE(sh.style(0, 3).wrap);
    EXPECT_EQ(sh.style(0, 5).fill, 0xFFFF0000u);
    EXPECT_EQ(sh.style(0, 5).font, 0xFF0000FFu);
    EXPECT_EQ(sh.rowBreaks, QList<int>{19});
    EXPECT_EQ(sh.colBreaks, QList<int>{3});
    y.ReadPageSetupMarin(2);
    EXPECT_DOUBLE_EQ(y.mTopMargin, 36);
    EXPECT_DOUBLE_EQ(y.mLeftMargin, 18);
    EXPECT_DOUBLE_EQ(y.mHeaderMargin, 9);
    EXPECT_DOUBLE_EQ(y.mFooterMargin, 10);
    // There is no third sheet; unlike GetCell, this call throws for a bad sheet number.
    EXPECT_THROW(y.ReadPageSetupMarin(3), VbError);

    // Tidying removes fills and font colours of the range.
    y.SetCellColorEx(2, 1, 1, 1, 6, -4142);
    // Zero stands for no colour. F1, at index 5, is the last cell of the range.
    EXPECT_EQ(sh.style(0, 5).fill, 0u);
    EXPECT_EQ(sh.style(0, 5).font, 0u);
    EXPECT_EQ(sh.style(0, 3).h, office::HAlign::Center); // alignment stays
    y.CloseExcel(false);

    // What a spreadsheet program needs to open it.
    const QByteArray workbook = zipMember(path, "xl/workbook.xml");
    // The raw XML is searched because a load through Workbook would only show that its own reader
    // accepts the file.
    EXPECT_TRUE(workbook.contains("<sheet name=\"前页\""));
    EXPECT_FALSE(zipMember(path, "[Content_Types].xml").isEmpty());
}

TEST(clsExcel, CloseSavesOnlyAChangedBookAndNeverAnXls) {
    QTemporaryDir dir;
    const QString path = newBook(dir);
    // Taken before the book is opened, so a rewrite of the file would show as a changed time.
    const QDateTime before = QFileInfo(path).lastModified();
    QFile::setPermissions(path, QFile::ReadOwner); // a write would fail
    {
        clsExcel x;
        ASSERT_TRUE(x.OpenExcelBook(path));
        EXPECT_EQ(x.GetCell(1, 1, QStringLiteral("A")), QVariant());
        x.CloseExcel(true); // nothing changed: nothing written
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QFileInfo(path).lastModified(), before);

    const QString xls = dir.filePath(QStringLiteral("small.xls"));
    // Works on a copy, so the shared fixture stays as it is whatever the save attempt does.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LANXU_SOURCE_DIR "/tests/util/fixtures/small.xls"), xls));
    const QByteArray original = [&] {
        QFile f(xls);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    clsExcel x;
    ASSERT_TRUE(x.OpenExcelBook(xls));
    x.CloseExcel(true); // read only: fine
    ASSERT_TRUE(x.OpenExcelBook(xls));
    x.SetCell(1, QStringLiteral("9"), 1, 1.0);
    // Saving a changed .xls is refused with an error, and the byte comparison below shows the file
    // was left untouched.
    EXPECT_THROW(x.CloseExcel(true), VbError);
    QFile f(xls);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
}

TEST(clsExcel, ReadsOldXlsFiles) {
    clsExcel x;
    ASSERT_TRUE(x.OpenExcelBook(QStringLiteral(LANXU_SOURCE_DIR "/tests/util/fixtures/small.xls")));
    EXPECT_EQ(x.SheetCount(), 2);
    EXPECT_EQ(x.SheetName(1), "资产");
    EXPECT_EQ(x.SheetName(2), "Sheet2");
    EXPECT_EQ(x.GetCell(1, 2, QStringLiteral("B")).toString(), "电脑");
    EXPECT_EQ(x.GetCell(1, 2, QStringLiteral("C")).toDouble(), 4999.5);
    EXPECT_EQ(x.GetCell(1, 3, QStringLiteral("C")).toDouble(), 1200);
    EXPECT_EQ(x.GetCell(1, 3, QStringLiteral("D")), QVariant(QDate(2023, 12, 31)));
    x.CloseExcel(true);
}

TEST(clsExcel, SheetsAddedDeletedAndCopied) {
    QTemporaryDir dir;
    const QString other =
        newBook(dir, QStringLiteral("Stock.xlsx"), {QStringLiteral("a"), QStringLiteral("b")});
    clsExcel x;
    ASSERT_TRUE(x.OpenExcelBook(newBook(dir)));
    x.AddSheet(QStringLiteral("bad:name"));
    EXPECT_EQ(x.SheetCount(), 2);
    EXPECT_EQ(x.SheetName(1), "Sheet2");  // the new sheet keeps its own name
    x.AddSheet(QStringLiteral("sheet1")); // taken (names ignore case)
    // Sheet1 and Sheet2 are both in use by now, so the rejected name is replaced by the next free
    // one.
    EXPECT_EQ(x.SheetName(1), "Sheet3");
    EXPECT_FALSE(x.DeleteSheet(1));
    // The count falls from three to two although the call returned false, so the count is what
    // shows the deletion.
    EXPECT_EQ(x.SheetCount(), 2);
    // With true, the copies are named after the file, Stock and then Stock2; with false they keep
    // their own names. Both ways they go after the existing sheets.
    x.CopySheet(other, true);
    EXPECT_EQ(x.SheetCount(), 4);
    EXPECT_EQ(x.SheetName(3), "Stock");
    EXPECT_EQ(x.SheetName(4), "Stock2");
    x.CopySheet(other, false);
    EXPECT_EQ(x.SheetName(5), "a");
    EXPECT_EQ(x.SetPageBreakByRow(1, 5), QVariant());
    EXPECT_THROW(x.RunMarco(QStringLiteral("Auto_Open")), VbError);
    EXPECT_FALSE(x.AddLine(1, 0, 0, 10, 10).isValid());
    x.CloseExcel(false);
}

namespace {
// Each getter returns a different number, so two margins swapped while copying would show. The
// right margin is an int and has to convert to the double-valued field.
struct FakeReport {
    double GetPrintHeaderMargin() const { return 1; }
    double GetPrintFooterMargin() const { return 2; }
    double GetPrintTopMargin() const { return 3; }
    double GetPrintBottomMargin() const { return 4; }
    double GetPrintLeftMargin() const { return 5; }
    int GetPrintRightMargin() const { return 6; }
};
} // namespace

TEST(clsExcel, MarginsFromOtherSources) {
    clsExcel a;
    a.ReadPageSetupMarinByExcelRpt(FakeReport{});
    EXPECT_EQ(a.mHeaderMargin, 1);
    EXPECT_EQ(a.mRightMargin, 6);
    clsExcel b;
    // The margins pass from the report to one object and on to the next, with no workbook open in
    // either.
    b.ReadPageSetupMarinByExcel(a);
    EXPECT_EQ(b.mBottomMargin, 4);
    QTemporaryDir dir;
    EXPECT_TRUE(b.ReadPageSetupMarinByFileName(newBook(dir)));
    EXPECT_DOUBLE_EQ(b.mLeftMargin, 0.7 * 72); // the writer's defaults
    EXPECT_FALSE(b.ReadPageSetupMarinByFileName(dir.filePath(QStringLiteral("none.xlsx"))));
}
