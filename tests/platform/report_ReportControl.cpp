// The report control's sheet and its `.tab` files: templates built through the operations, saved,
// opened again; damaged and newer files open nothing and are left as they were.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/PdfText.h"
#include "platform/report/ReportControl.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A small document template: a title merged over the columns, a bordered band, a footer with a total.
void buildTemplate(ReportControl& rc) {
    rc.NewSheet(5, 3);
    rc.SetCellText(1, 1, QStringLiteral("资产清单 A001"));
    rc.MergeCells(1, 1, 1, 3);
    rc.SetCellUserValue(1, 1, 1, 1, 1);
    rc.SetCellUserValue(1, 2, 1, 2, 10);
    rc.SetCellUserText(2, 2, QStringLiteral("L_CorpName"));
    rc.SetCellText(3, 1, QStringLiteral("@Code"));
    rc.SetCellText(3, 2, QStringLiteral("@Name"));
    rc.SetCellText(3, 3, QStringLiteral("@Price"));
    rc.SetNumberStyle(3, 3, 3, 3, 5, 2);
    rc.SetBorders(3, 1, 3, 3, 0, 0, 0);
    rc.SetBorders(3, 1, 3, 3, 1, 1, 1);
    rc.SetCellText(5, 3, QStringLiteral("=Sum(C3:C0)"));
    rc.SetColWidth(2, 2, 150);
    rc.SetRowHeight(1, 1, 40);
    rc.SetCellFont(1, 1, 1, 1, QStringLiteral("黑体"), 16, true, false, false);
    rc.SetCellAlign(1, 1, 1, 1, 2, 1);
    rc.SetFixedRows(2);
    rc.SetFooterRows(1);
    rc.SetPreFooterRows(1);
    rc.SetPageRows(12);
    rc.SetDataQuery(QStringLiteral("Select Code,\tName\nFrom EquipMent"));
}

} // namespace

TEST(ReportControl, OperationsReadBackOutsideTheSheetEmpty) {
    ReportControl rc;
    buildTemplate(rc);
    EXPECT_TRUE(rc.Modified());
    EXPECT_EQ(rc.GetRows(), 5);
    EXPECT_EQ(rc.GetCols(), 3);
    EXPECT_EQ(rc.GetCellText(1, 1), QStringLiteral("资产清单 A001"));
    EXPECT_EQ(rc.GetCellUserValue(1, 2), 10);
    EXPECT_EQ(rc.GetCellUserText(2, 2), QStringLiteral("L_CorpName"));
    EXPECT_EQ(rc.MergeOf(1, 3), (RptRange{1, 1, 1, 3}));
    EXPECT_EQ(rc.GetColWidth(2), 150);
    // Outside the sheet: empty, and writing there changes nothing.
    EXPECT_EQ(rc.GetCellText(0, 1), QString());
    EXPECT_EQ(rc.GetCellText(6, 1), QString());
    EXPECT_EQ(rc.GetCellText(1, 4), QString());
    EXPECT_EQ(rc.GetCellUserValue(9, 9), 0);
    rc.SetCellText(9, 9, QStringLiteral("x"));
    EXPECT_EQ(rc.GetRows(), 5);

    // The pop-up menu's entries and the current cells' line wrap.
    rc.AddMenuItem(QStringLiteral("设置用户自定义数值"), QStringLiteral("OnSetCellUserValue"), 1, false);
    rc.AddMenuItem(QString(), QString(), 3, false);
    rc.RemoveMenuItem(QString());
    ASSERT_EQ(rc.MenuItems().size(), 1u);
    EXPECT_EQ(rc.MenuItems()[0].Caption, QStringLiteral("设置用户自定义数值"));
    rc.SetSelection(3, 3, 2, 1);
    rc.SetAutoWrap(true);
    EXPECT_TRUE(rc.Cell(2, 1)->Style.Wrap && rc.Cell(3, 3)->Style.Wrap && !rc.Cell(4, 1)->Style.Wrap);
    EXPECT_TRUE(rc.AutoWrap());

    // Inserting cells over every column moves the rows below, their merges with them.
    rc.MergeCells(4, 4, 1, 2);
    rc.InsertCells(4, 1, 5, 3, true);
    EXPECT_EQ(rc.GetRows(), 7);
    EXPECT_EQ(rc.GetCellText(7, 3), QStringLiteral("=Sum(C3:C0)"));
    EXPECT_EQ(rc.MergeOf(6, 2), (RptRange{6, 1, 6, 2}));
    EXPECT_EQ(rc.GetCellText(4, 3), QString());
    // Over some columns only: those columns move down, the others stay.
    rc.SetCellText(1, 3, QStringLiteral("c"));
    rc.UnmergeCells(1, 1, 1, 3);
    rc.InsertCells(1, 3, 1, 3, true);
    EXPECT_EQ(rc.GetCellText(2, 3), QStringLiteral("c"));
    EXPECT_EQ(rc.GetCellText(1, 1), QStringLiteral("资产清单 A001"));
}

TEST(ReportControl, SavedTemplateOpensAsItWasSaved) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("清单.tab"));
    ReportControl rc;
    buildTemplate(rc);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    rc.SetCellPicture(2, 3, picture);
    ASSERT_TRUE(rc.SaveFile(path));
    EXPECT_FALSE(rc.Modified());

    // Readable text: a line per fact, the cells' texts as written.
    const QString text = QString::fromUtf8(readAll(path));
    EXPECT_TRUE(text.startsWith(QStringLiteral("LANXU-REPORT\t1\nsize\t5\t3\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("cell\t3\t1\ttext=@Code"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("query\tSelect Code,\\tName\\nFrom EquipMent\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("end\n")));

    ReportControl back;
    ASSERT_TRUE(back.OpenFile(path));
    EXPECT_FALSE(back.Modified());
    EXPECT_EQ(back.SaveToBuffer(), rc.SaveToBuffer());
    EXPECT_EQ(back.GetDataQuery(), QStringLiteral("Select Code,\tName\nFrom EquipMent"));
    EXPECT_EQ(back.GetFixedRows(), 2);
    EXPECT_EQ(back.GetFooterRows(), 1);
    EXPECT_EQ(back.GetPreFooterRows(), 1);
    EXPECT_EQ(back.GetPageRows(), 12);
    EXPECT_EQ(back.GetRowHeight(1), 40);
    EXPECT_EQ(back.Cell(1, 1)->Style.FontName, QStringLiteral("黑体"));
    EXPECT_TRUE(back.Cell(1, 1)->Style.Bold);
    EXPECT_EQ(back.Cell(3, 3)->Style.NumStyle, 5);
    EXPECT_EQ(back.Cell(3, 1)->Style.Left.Style, 1); // the frame over the thin lines
    EXPECT_EQ(back.Cell(3, 2)->Style.Left.Style, 0);
    EXPECT_EQ(back.Cell(2, 3)->Picture.size(), QSize(4, 3));
    // Memory buffers carry the same.
    ReportControl mem;
    ASSERT_TRUE(mem.LoadFromBuffer(rc.SaveToBuffer()));
    EXPECT_EQ(mem.GetCellUserText(2, 2), QStringLiteral("L_CorpName"));
}

TEST(ReportControl, DamagedOrNewerFileOpensNothingAndStaysAsItWas) {
    QTemporaryDir dir;
    ReportControl good;
    buildTemplate(good);
    const QByteArray valid = good.SaveToBuffer();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"newer version", QByteArray(valid).replace("LANXU-REPORT\t1", "LANXU-REPORT\t2")},
        {"other format", QByteArray(valid).replace("LANXU-REPORT", "SOMETHING")},
        {"cut short", valid.left(valid.size() - 10)},
        {"unknown line", QByteArray(valid).replace("fixedrows", "frozenrows")},
        {"cell outside", QByteArray(valid).replace("cell\t3\t1\t", "cell\t9\t1\t")},
        {"bad number", QByteArray(valid).replace("size\t5\t3", "size\tfive\t3")},
        {"bad escape", QByteArray(valid).replace("text=@Code", "text=@Co\\de")},
        {"unknown cell key", QByteArray(valid).replace("text=@Code", "colour=@Code")},
        {"not UTF-8", QByteArray(valid).replace("@Code", "\xff\xfe")},
        {"too many columns", QByteArray(valid).replace("size\t5\t3", "size\t5\t99999")},
        {"too many cells", QByteArray(valid).replace("size\t5\t3", "size\t100000\t100")},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".tab"));
        writeAll(path, c.bytes);
        ReportControl rc;
        rc.NewSheet(2, 2);
        rc.SetCellText(1, 1, QStringLiteral("kept"));
        EXPECT_FALSE(rc.OpenFile(path));
        EXPECT_EQ(rc.GetRows(), 2);
        EXPECT_EQ(rc.GetCellText(1, 1), QStringLiteral("kept"));
        EXPECT_EQ(readAll(path), c.bytes); // opening never writes
    }
    EXPECT_FALSE(ReportControl().OpenFile(dir.filePath(QStringLiteral("missing.tab"))));
}

TEST(ReportControl, FormulasShowTheirValueOrERR) {
    ReportControl rc;
    rc.NewSheet(2, 3);
    rc.SetCellText(1, 1, QStringLiteral("2"));
    rc.SetCellText(1, 2, QStringLiteral("3"));
    rc.SetCellText(1, 3, QStringLiteral("=A1*10"));
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"=A1+B1*2", "8"},          {"=(A1+B1)*2", "10"},     {"=-A1 + 0.5", "-1.5"},
        {"=\"第\"&A1&\"页\"", "第2页"}, {"=Sum(A1:C1)", "25"},    {"=Sum(A1:B1, 10)", "15"},
        {"=1/3", "0.333333333333333"}, {"=Page()&\"/\"&MaxPage()", "1/1"},
        {"=1/0", "#ERR"},           {"=Nope()", "#ERR"},      {"=\"x\"+1", "#ERR"},
        {"=A1/", "#ERR"},           {"=(1", "#ERR"},          {"=FieldPageCount(\"@None\",0)", "#ERR"},
    };
    for (const auto& c : cases) {
        rc.SetCellText(2, 1, QString::fromUtf8(c.formula));
        EXPECT_EQ(rc.ShownText(2, 1), QString::fromUtf8(c.shown)) << c.formula;
    }
    // A number style shows a formula's number in it.
    rc.SetCellText(2, 1, QStringLiteral("=A1*617.25"));
    rc.SetNumberStyle(2, 1, 2, 1, 5, 2);
    EXPECT_EQ(rc.ShownText(2, 1), QStringLiteral("1,234.50"));
}

// A text in a number style shows as a number when it reads as one, plain or not; other texts as written.
TEST(ReportControl, NumberStyledTextsShowAsNumbers) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"1234.5", "1,234.50"}, {"-1234.5", "-1,234.50"}, {".5", "0.50"},        {"7.", "7.00"},
        {" 12 ", "12.00"},       {"1e3", "1,000.00"},     {"-", "-"},
        {"1-2", "1-2"},          {"abc", "abc"},          {"1.2.3", "1.2.3"},
    };
    ReportControl rc;
    rc.NewSheet(1, 1);
    rc.SetNumberStyle(1, 1, 1, 1, 5, 2);
    for (const auto& c : cases) {
        rc.SetCellText(1, 1, QString::fromUtf8(c.text));
        EXPECT_EQ(rc.ShownText(1, 1), QString::fromUtf8(c.shown)) << c.text;
    }
}

// A style that shows up to more decimals than it must keeps what a number has and drops the zeros past the
// least (a price of 1.373333 shows 1.3733, one of 1.5 shows 1.50); the template keeps it, and a style set
// again without it shows fixed decimals.
TEST(ReportControl, ANumberStyleUpToMoreDecimalsDropsOnlyTrailingZeros) {
    const struct {
        int style, decimals, most;
        const char* value;
        const char* shown;
    } cases[] = {
        {1, 2, 4, "1.3733333", "1.3733"}, {1, 2, 4, "1.5", "1.50"},   {1, 2, 4, "5", "5.00"},     {1, 2, 4, "-1.2", "-1.20"},
        {1, 0, 4, "5", "5"},              {1, 0, 4, "0.25", "0.25"},  {5, 2, 4, "1234.56789", "1,234.5679"},
        {4, 0, 2, "0.125", "12.5%"},      {1, 2, 1, "1.3733", "1.37"}, {1, 2, 4, "1.00004", "1.00"},
    };
    ReportControl rc;
    rc.NewSheet(1, 1);
    for (const auto& c : cases) {
        rc.SetNumberStyle(1, 1, 1, 1, c.style, c.decimals, c.most);
        rc.SetCellText(1, 1, QString::fromLatin1(c.value));
        EXPECT_EQ(rc.ShownText(1, 1), QString::fromUtf8(c.shown)) << c.value << " " << c.style << "," << c.decimals << "," << c.most;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("price.tab"));
    rc.SetNumberStyle(1, 1, 1, 1, 1, 2, 4);
    rc.SetCellText(1, 1, QStringLiteral("1.3733333"));
    ASSERT_TRUE(rc.SaveFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("\tnum=1,2,4\n")));
    ReportControl back;
    ASSERT_TRUE(back.OpenFile(path));
    EXPECT_EQ(back.ShownText(1, 1), QStringLiteral("1.3733"));
    back.SetNumberStyle(1, 1, 1, 1, 1, 2);
    EXPECT_EQ(back.ShownText(1, 1), QStringLiteral("1.37"));
}

// The fields a template names decide whether a narrowed result can fill it: bound cells and formulas count,
// a main-row field, a plain text or an "@" inside other text do not.
TEST(ReportControl, DetailFieldNamesAreTheBoundCellsAndFormulaFields) {
    ReportControl rc;
    rc.NewSheet(2, 6);
    rc.SetCellText(1, 1, QStringLiteral("#CorpName"));
    rc.SetCellText(1, 2, QStringLiteral("邮箱 a@b"));
    rc.SetCellText(2, 1, QStringLiteral(" @Code "));
    rc.SetCellText(2, 2, QStringLiteral("@code"));
    rc.SetCellText(2, 3, QStringLiteral("=FieldPageCount(\"@Amount\",0)&FieldPageCount(\"@Price\",0)"));
    rc.SetCellText(2, 4, QStringLiteral("=\"@\""));
    rc.SetCellText(2, 5, QStringLiteral("@Two words"));
    EXPECT_EQ(rc.DetailFieldNames(), (QStringList{QStringLiteral("Code"), QStringLiteral("Amount"), QStringLiteral("Price")}));
}

TEST(ReportControl, RowsFitThePaperWithoutRowsPerPage) {
    ReportControl rc;
    rc.NewSheet(101, 2);
    rc.SetFixedRows(1);
    // A4 with 10 mm margins: 1047 pixels high, 1025 below the 22-pixel header: 46 rows of 22 a page.
    ASSERT_EQ(rc.PageCount(), 3);
    EXPECT_EQ(rc.PageRows(1).size(), 47u);
    EXPECT_EQ(rc.PageRows(3), (std::vector<int>{1, 94, 95, 96, 97, 98, 99, 100, 101}));
    rc.SetPageRows(50);
    EXPECT_EQ(rc.PageCount(), 2);
}

TEST(ReportDraw, PdfTextReadsBackExactlyAndPagesDraw) {
    QTemporaryDir dir;
    ReportControl rc;
    rc.NewSheet(4, 3);
    rc.SetColWidth(1, 3, 160);
    rc.SetCellText(1, 1, QStringLiteral("A001"));
    rc.SetCellText(1, 2, QStringLiteral("资产B-17号"));
    rc.SetCellText(1, 3, QStringLiteral("12345.678"));
    rc.SetNumberStyle(1, 3, 1, 3, 5, 2);
    rc.SetCellText(2, 1, QStringLiteral("Z9Y8 车床 2024-01-05"));
    rc.SetCellFont(2, 1, 2, 1, QStringLiteral("宋体"), 12, true, false, false);
    rc.SetCellText(3, 1, QStringLiteral("部门资产分布 一人口见贝马"));
    rc.SetCellText(4, 1, QStringLiteral("=\"第\"&Page()&\"页 共\"&MaxPage()&\"页\""));
    rc.SetBorders(1, 1, 2, 3, 0, 0, 0);
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(rc.ExportPdf(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Digits after letters, and ideographs the CJK face shares with radicals ("门", "页", "一").
    for (const char* want : {"A001", "资产B-17号", "12,345.68", "Z9Y8 车床 2024-01-05", "部门资产分布 一人口见贝马", "第1页 共1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << " not in:\n" << text.toStdString();

    const QImage page = rc.RenderPage(1, 96);
    EXPECT_EQ(page.size(), QSize(794, 1123));
    int dark = 0;
    for (int y = 38; y < 120; ++y)
        for (int x = 38; x < 520; ++x) dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);
}

// A page line in a cell sized for one-digit pages stays whole however many pages there are, read back from
// the PDF page by page.
TEST(ReportDraw, APageLineStaysWholeOnEveryPage) {
    QTemporaryDir dir;
    ReportControl rc;
    const int pages = 112;
    rc.NewSheet(pages + 2, 2);
    rc.SetColWidth(1, 1, 60);
    rc.SetColWidth(2, 2, 300);
    rc.SetCellText(1, 2, QStringLiteral("资产清单"));
    for (int r = 2; r <= pages + 1; ++r) rc.SetCellText(r, 2, QStringLiteral("A%1").arg(r - 1, 3, 10, QLatin1Char('0')));
    rc.SetCellText(pages + 2, 1, QStringLiteral("=\"第\"&Page()&\"页 共\"&MaxPage()&\"页\""));
    rc.SetFixedRows(1);
    rc.SetFooterRows(1);
    rc.SetPageRows(1);
    ASSERT_EQ(rc.PageCount(), pages);
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(rc.ExportPdf(pdf, QStringLiteral("资产清单")));
    const QStringList sheets = PdfTextOf(pdf).split(u'\f');
    ASSERT_GE(sheets.size(), pages);
    for (int p : {1, 9, 10, 99, 100, 112})
        EXPECT_TRUE(sheets[p - 1].contains(QStringLiteral("第%1页 共%2页").arg(p).arg(pages))) << p << "\n" << sheets[p - 1].toStdString();
    EXPECT_EQ(PdfTitleOf(pdf), QStringLiteral("资产清单"));
}

// The designer's operations: borders by kind, fixed header rows refused over merges, the sum below,
// columns and cells in and out, finance, diagonal and floating pictures kept by the file.
TEST(ReportControl, DesignerOperations) {
    struct Case {
        int kind;
        const char* sides; // per cell of a 2 x 2 range (r1c1 r1c2 r2c1 r2c2): T B L R drawn
    };
    const Case cases[] = {{0, "TBLR TBLR TBLR TBLR"}, {1, "TL TR BL BR"},   {2, "T T - -"},     {3, "- - B B"},
                          {4, "L - L -"},             {5, "- R - R"},       {6, "T T B B"},     {7, "L R L R"},
                          {8, "BR BL TR TL"},         {9, "B B T T"},       {10, "R L R L"}};
    for (const Case& k : cases) {
        ReportControl rc;
        rc.NewSheet(4, 4);
        rc.SetBorders(2, 2, 3, 3, 1, 0, k.kind);
        QStringList got;
        for (int r = 2; r <= 3; ++r)
            for (int c = 2; c <= 3; ++c) {
                const RptCellStyle& s = rc.Cell(r, c)->Style;
                QString t;
                if (s.Top.Style == 1) t += u'T';
                if (s.Bottom.Style == 1) t += u'B';
                if (s.Left.Style == 1) t += u'L';
                if (s.Right.Style == 1) t += u'R';
                got << (t.isEmpty() ? QStringLiteral("-") : t);
            }
        EXPECT_EQ(got.join(u' '), QLatin1String(k.sides)) << "kind " << k.kind;
        // The neighbour outside shares the drawn edge; clearing by the same kind takes both away.
        if (k.kind == 1) {
            EXPECT_EQ(rc.Cell(1, 2)->Style.Bottom.Style, 1);
            rc.SetBorders(2, 2, 3, 3, -1, 0, 1);
            EXPECT_EQ(rc.Cell(1, 2)->Style.Bottom.Style, -1);
            EXPECT_EQ(rc.Cell(2, 2)->Style.Top.Style, -1);
        }
    }

    ReportControl rc;
    rc.NewSheet(6, 3);
    rc.MergeCells(1, 1, 1, 3);
    rc.MergeCells(3, 4, 1, 1);
    EXPECT_TRUE(rc.SetFixedHeaderRows(2));
    EXPECT_EQ(rc.GetFixedRows(), 2);
    EXPECT_FALSE(rc.SetFixedHeaderRows(3)); // a merge from row 3 to 4 starts among them
    EXPECT_FALSE(rc.SetFixedHeaderRows(4));
    EXPECT_EQ(rc.GetFixedRows(), 2);
    EXPECT_TRUE(rc.SetFixedHeaderRows(0));

    rc.SetCellText(5, 2, QStringLiteral("3"));
    rc.SetCellText(6, 2, QStringLiteral("4"));
    rc.SumCells(5, 2, 6, 2, 3); // at the last row: the sheet grows
    EXPECT_EQ(rc.GetRows(), 7);
    EXPECT_EQ(rc.GetCellText(7, 2), QStringLiteral("=Sum(B5:B6)"));
    EXPECT_EQ(rc.ShownText(7, 2), QStringLiteral("7"));

    rc.InsertCols(2, 2);
    EXPECT_EQ(rc.GetCols(), 4);
    EXPECT_EQ(rc.GetCellText(5, 3), QStringLiteral("3"));
    EXPECT_EQ(rc.MergeOf(1, 4), (RptRange{1, 1, 1, 4}));
    rc.DeleteCols(2, 2);
    EXPECT_EQ(rc.GetCellText(5, 2), QStringLiteral("3"));
    EXPECT_EQ(rc.MergeOf(1, 3), (RptRange{1, 1, 1, 3}));
    rc.DeleteCells(5, 2, 5, 2); // the cells below move up
    EXPECT_EQ(rc.GetCellText(5, 2), QStringLiteral("4"));
    EXPECT_EQ(rc.GetCellText(7, 2), QString());
    rc.ClearCells(5, 2, 6, 2);
    EXPECT_EQ(rc.GetCellText(6, 2), QString());

    // Finance cells draw one digit a slot; the type, diagonals and floating pictures survive a save.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(png));
    rc.SetFinanceType(2, 1, 2, 3, 2);
    rc.SetCellStyles(3, 2, 3, 2, [](RptCellStyle& s) { s.Slash = 3; });
    EXPECT_TRUE(rc.InsertFloatPicture(2, 2, png));
    EXPECT_FALSE(rc.InsertFloatPicture(2, 2, dir.filePath(QStringLiteral("none.png"))));
    const QString file = dir.filePath(QStringLiteral("d.tab"));
    ASSERT_TRUE(rc.SaveFile(file));
    EXPECT_EQ(rc.FileName(), file);
    ReportControl back;
    ASSERT_TRUE(back.OpenFile(file));
    EXPECT_EQ(back.Cell(2, 3)->Style.Finance, 2);
    EXPECT_EQ(back.Cell(3, 2)->Style.Slash, 3);
    ASSERT_EQ(back.FloatPictures().size(), 1u);
    EXPECT_EQ(back.FloatPictures()[0].Col, 2);
    EXPECT_EQ(back.FloatPictures()[0].Picture.size(), QSize(8, 8));
}

// Rows made when read are the rows a sheet of their own would hold: the same file, pages and figures; a
// change to one keeps, whatever is let go after; a change of every row's columns makes them first.
TEST(ReportControl, MadeRowsReadAsTheRowsTheyStandFor) {
    const int n = 200;
    auto sheet = [&](ReportControl& rc, bool made) {
        rc.NewSheet(4, 3);
        rc.SetCellText(1, 1, QStringLiteral("编号"));
        rc.SetCellText(4, 1, QStringLiteral("=Sum(C2:C3)"));
        rc.MergeCells(4, 4, 1, 2);
        const int laid = made ? 3 : n;
        rc.InsertCells(2, 1, 1 + laid, 3, true);
        auto texts = [](int i) { return QStringList{QStringLiteral("A%1").arg(i), QStringLiteral("名称%1").arg(i), QString::number(i * 1.5)}; };
        for (int k = 0; k < laid; ++k) {
            const int i = made && k == 2 ? n - 1 : k;
            for (int c = 1; c <= 3; ++c) rc.SetCellText(2 + k, c, texts(i)[c - 1]);
        }
        rc.SetNumberStyle(2, 3, 1 + laid, 3, 5, 2);
        rc.SetBorders(2, 1, rc.GetRows(), 3, 0, 0, 0);
        rc.SetBorders(2, 1, rc.GetRows(), 3, 1, 1, 1);
        rc.SetRangeSwitch(1, 1, rc.GetRows(), 3, true);
        if (made)
            rc.RepeatRowMade(3, n - 2, [texts](int index, std::vector<RptCell>& cells) {
                for (int c = 0; c < 3; ++c) cells[size_t(c)].Text = texts(index + 1)[c];
            });
        rc.SetPageRows(30);
    };
    ReportControl whole, made;
    sheet(whole, false);
    sheet(made, true);
    ASSERT_EQ(made.GetRows(), n + 4);
    EXPECT_EQ(made.SaveToBuffer(), whole.SaveToBuffer());
    EXPECT_EQ(made.PageCount(), whole.PageCount());
    EXPECT_EQ(made.ShownText(n + 4, 1, made.PageCount()), whole.ShownText(n + 4, 1, whole.PageCount()));
    EXPECT_EQ(made.ShownText(100, 3), QStringLiteral("147.00"));
    const QImage before = whole.RenderPage(3);
    EXPECT_EQ(made.RenderPage(3), before);

    made.SetCellText(100, 2, QStringLiteral("改过"));
    made.ReleaseMadeRows();
    for (int p = 1; p <= made.PageCount(); ++p) made.RenderPage(p);
    EXPECT_EQ(made.ShownText(100, 2), QStringLiteral("改过"));
    EXPECT_EQ(made.ShownText(101, 2), QStringLiteral("名称99"));
    made.InsertCols(1, 1);
    EXPECT_EQ(made.ShownText(150, 3), QStringLiteral("名称148"));
    EXPECT_EQ(made.Cell(150, 4)->Style.NumStyle, 5);
}
