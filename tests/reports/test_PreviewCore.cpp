// The preview's fill without a window: templates built through the control's operations, filled from
// recordsets of both engines, the grid, the template's own query and named values; cells and pages
// read back.
#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include "app/AppGlobals.h"
#include "platform/db_TestDb.h"
#include "platform/office/Workbook.h"
#include "platform/report/ReportWorkbook.h"
#include "platform/report/mdlRpt_Values.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/PreviewCore.h"

namespace {

QString shown(const ReportControl& rc, int r, int c) { return rc.ShownText(r, c); }

// A figure of the grid's "#,###.##" column as the report prints it.
QString rptNumberText(double v) { return QLocale(QLocale::English).toString(v, 'f', 2); }

// Opens the template as the window does and fills it as its preview does.
bool openAndFill(PreviewCore& p, const QString& path) {
    if (p.OpenTemplate(path, 0) != PreviewCore::OpenResult::Opened) return false;
    return p.PrintPreviewEx(false, 0);
}

class PreviewFill : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Apply(QStringLiteral("CREATE TABLE Equip (ID LONG PRIMARY KEY, Code TEXT(20), Name TEXT(50), Price DOUBLE, "
                             "BuyDate DATETIME, HeadID LONG);"
                             "CREATE TABLE Head (ID LONG PRIMARY KEY, Code TEXT(20), Maker TEXT(20));"),
              QStringLiteral("INSERT INTO Equip VALUES (1, 'A001', '车床', 1234.5, '2024-01-05 00:00:00', 1);"
                             "INSERT INTO Equip VALUES (2, 'B002', '铣床', 10.25, '2024-02-01 13:45:00', 1);"
                             "INSERT INTO Equip VALUES (3, 'C003', '钻床', Null, Null, 1);"
                             "INSERT INTO Head VALUES (1, 'H-7', '张三');"));
        path = tmp.filePath(QStringLiteral("t.tab"));
    }
    RecordsetPtr rs(const QString& sql) {
        RecordsetPtr r = db.OpenRs(sql);
        EXPECT_TRUE(r) << db.ErrText().toStdString();
        return r;
    }
    QTemporaryDir tmp;
    QString path;
};

// Title, header, a band with every kind of value, a total, a page footer.
void listTemplate(ReportControl& rc) {
    rc.NewSheet(6, 5);
    rc.SetCellText(1, 1, QStringLiteral("#name"));
    rc.SetCellUserText(1, 2, QStringLiteral(" L_CorpName "));
    rc.SetCellText(2, 1, QStringLiteral("编号"));
    rc.SetCellText(2, 2, QStringLiteral("#1 号库"));
    rc.SetCellText(3, 1, QStringLiteral("@Code"));
    rc.SetCellText(3, 2, QStringLiteral("@NAME"));
    rc.SetCellText(3, 3, QStringLiteral("@Price"));
    rc.SetCellText(3, 4, QStringLiteral("@BuyDate"));
    rc.SetCellText(3, 5, QStringLiteral("@NoSuchField"));
    rc.SetCellText(4, 1, QStringLiteral("="));
    rc.SetCellText(5, 3, QStringLiteral("=Sum(C3:C0)"));
    rc.SetCellText(6, 1, QStringLiteral("=\"第\"&Page()&\"页 共\"&MaxPage()&\"页\""));
    rc.SetCellText(6, 3, QStringLiteral("=FieldPageCount(\"@Price\",0)"));
    rc.SetFixedRows(2);
    rc.SetPreFooterRows(1);
    rc.SetFooterRows(1);
    rc.SetPageRows(2);
}

} // namespace

TEST_P(PreviewFill, RecordsFillTheBandAndPageIt) {
    ReportControl t;
    listTemplate(t);
    t.DeleteRows(4, 4);
    ASSERT_TRUE(t.SaveFile(path));
    PreviewCore p;
    p.Init(0, path, &db, nullptr, rs(QStringLiteral("Select * From Equip Order By ID")));
    p.SetParms(std::make_shared<QVariantMap>(QVariantMap{{QStringLiteral("l_corpname"), QStringLiteral("岚栩公司")}}));
    ASSERT_TRUE(openAndFill(p, path));
    const ReportControl& rc = p.ExcelRpt;
    ASSERT_EQ(rc.GetRows(), 7); // 2 header, 3 records, total, footer
    EXPECT_EQ(shown(rc, 1, 1), QStringLiteral("车床")); // "#" of a plain template: the first record
    EXPECT_EQ(shown(rc, 1, 2), QStringLiteral("岚栩公司"));
    EXPECT_EQ(shown(rc, 2, 2), QStringLiteral("#1 号库")); // blanks inside: no field
    const QStringList expected[] = {
        {QStringLiteral("A001"), QStringLiteral("车床"), QStringLiteral("1234.5"), QStringLiteral("2024-01-05"), QString()},
        {QStringLiteral("B002"), QStringLiteral("铣床"), QStringLiteral("10.25"), QStringLiteral("2024-02-01 13:45:00"), QString()},
        {QStringLiteral("C003"), QStringLiteral("钻床"), QString(), QString(), QString()},
    };
    for (int k = 0; k < 3; ++k)
        for (int c = 1; c <= 5; ++c) EXPECT_EQ(shown(rc, 3 + k, c), expected[k][c - 1]) << "row " << 3 + k << " col " << c;
    EXPECT_EQ(shown(rc, 6, 3), QStringLiteral("1244.75"));
    // Two records a page: the header and the footer on each, the footer's formulas per page.
    ASSERT_EQ(rc.PageCount(), 2);
    EXPECT_EQ(rc.PageRows(1), (std::vector<int>{1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(rc.PageRows(2), (std::vector<int>{1, 2, 5, 6, 7}));
    EXPECT_EQ(rc.ShownText(7, 1, 1), QStringLiteral("第1页 共2页"));
    EXPECT_EQ(rc.ShownText(7, 1, 2), QStringLiteral("第2页 共2页"));
    EXPECT_EQ(rc.ShownText(7, 3, 1), QStringLiteral("1244.75"));
    EXPECT_EQ(rc.ShownText(7, 3, 2), QStringLiteral("0"));
    // The PDF's text reads back as shown, page by page.
    const QString pdf = tmp.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(rc.ExportPdf(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
    ASSERT_GE(pages.size(), 2);
    for (const QString& want : {QStringLiteral("A001"), QStringLiteral("铣床"), QStringLiteral("2024-02-01 13:45:00"),
                                QStringLiteral("第1页 共2页"), QStringLiteral("1244.75")})
        EXPECT_TRUE(pages[0].contains(want)) << want.toStdString() << " not in " << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("C003")) && pages[1].contains(QStringLiteral("第2页 共2页")))
        << pages[1].toStdString();

    // A second fill starts from the template again, and a recordset without rows drops the band.
    p.Init(0, path, &db, nullptr, rs(QStringLiteral("Select * From Equip Where ID=0")));
    ASSERT_TRUE(p.PrintPreviewEx(false, 0));
    EXPECT_EQ(rc.GetRows(), 4);
    EXPECT_EQ(shown(rc, 3, 3), QStringLiteral("0"));
    EXPECT_EQ(rc.PageCount(), 1);
}

TEST_P(PreviewFill, MainDetailTakesHeadFieldsAndEmptyRowsToFillTheLastPage) {
    ReportControl t;
    t.NewSheet(3, 2);
    t.SetCellUserValue(1, 1, 1, 1, 1);
    t.SetCellUserValue(1, 2, 1, 2, 2); // two detail rows a page at least
    t.SetCellText(1, 2, QStringLiteral("#Maker"));
    t.SetCellText(2, 1, QStringLiteral("#code"));
    t.SetCellText(2, 2, QStringLiteral("@Code"));
    t.SetCellText(3, 1, QStringLiteral("=Sum(B2:B0)"));
    ASSERT_TRUE(t.SaveFile(path));

    PreviewCore p;
    p.Init(0, path, &db, rs(QStringLiteral("Select * From Head")), rs(QStringLiteral("Select * From Equip Order By ID")));
    ASSERT_TRUE(openAndFill(p, path));
    const ReportControl& rc = p.ExcelRpt;
    EXPECT_EQ(shown(rc, 1, 2), QStringLiteral("张三"));
    ASSERT_EQ(rc.GetRows(), 6); // 3 records and one empty row make two full pages of 2
    EXPECT_EQ(shown(rc, 2, 1), QStringLiteral("H-7"));
    EXPECT_EQ(shown(rc, 4, 2), QStringLiteral("C003"));
    EXPECT_EQ(shown(rc, 5, 2), QString());
    EXPECT_EQ(shown(rc, 5, 1), QStringLiteral("H-7"));

    // Without the main recordset the detail alone is bound, without empty rows.
    p.Init(0, path, &db, nullptr, rs(QStringLiteral("Select * From Equip Order By ID")));
    ASSERT_TRUE(p.PrintPreviewEx(false, 0));
    EXPECT_EQ(rc.GetRows(), 5);
    EXPECT_EQ(shown(rc, 2, 1), QStringLiteral("A001")); // "#" then reads the one recordset's first record
    // Empty rows: as many as make the detail a multiple of the least rows a page.
    const struct {
        long perPage, records, rows;
    } cases[] = {{10, 20, 20}, {10, 0, 0}, {10, 21, 30}, {10, 23, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Equip")));
        for (long k = 1; k <= c.records; ++k)
            ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Equip (ID, Code) Values (%1, 'X%1')").arg(k)));
        p.Init(0, path, &db, rs(QStringLiteral("Select * From Head")), rs(QStringLiteral("Select * From Equip")));
        p.ExcelRpt.LoadFromBuffer(p.mvRptBuf);
        p.ExcelRpt.SetCellUserValue(1, 2, 1, 2, double(c.perPage));
        p.mvRptBuf = p.ExcelRpt.SaveToBuffer();
        ASSERT_TRUE(p.PrintPreviewEx(false, 0));
        EXPECT_EQ(rc.GetRows(), 2 + c.rows);
    }
}

TEST_P(PreviewFill, OwnQueryRunsOneSelectOnTheHandedAccountSet) {
    ReportControl t;
    t.NewSheet(2, 2);
    t.SetCellUserText(1, 1, QStringLiteral("1001"));
    t.SetCellText(2, 1, QStringLiteral("@Code"));
    t.SetCellText(2, 2, QStringLiteral("@Name"));
    const struct {
        const char* name;
        QString sql;
        bool handed;
        int rows;
    } cases[] = {
        {"one select", QStringLiteral("Select Code, Name From Equip Order By ID"), true, 4},
        {"no data source", QStringLiteral("Select Code, Name From Equip Order By ID"), false, 1},
        {"two statements", QStringLiteral("Delete From Equip; Select Code From Equip"), true, 1},
        {"not a select", QStringLiteral("Delete From Equip"), true, 1},
        {"failing", QStringLiteral("Select Nothing From Nowhere"), true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.SetDataQuery(c.sql);
        ASSERT_TRUE(t.SaveFile(path));
        PreviewCore p;
        p.Init(0, path, c.handed ? &db : nullptr);
        ASSERT_TRUE(openAndFill(p, path));
        EXPECT_EQ(p.ExcelRpt.GetRows(), c.rows);
        if (c.rows == 4) {
            EXPECT_EQ(shown(p.ExcelRpt, 4, 2), QStringLiteral("钻床"));
        }
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Equip")).toLongLong(), 3);
    }
}

DB_ENGINES(PreviewFill);

namespace {

// A grid as the report window hands it: two header rows, a hidden column, number formats.
void fillGrid(GridModel& g, int dataRows) {
    g.SetCols(5);
    g.SetFixedCols(0);
    g.SetRows(2 + dataRows);
    g.SetFixedRows(2);
    const QStringList top{QStringLiteral("资产"), QStringLiteral("资产"), QStringLiteral("隐藏"), QStringLiteral("金额"),
                          QStringLiteral("比例")};
    const QStringList bottom{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("隐藏"), QStringLiteral("金额"),
                             QStringLiteral("比例")};
    for (int c = 0; c < 5; ++c) {
        g.SetTextMatrix(0, c, top[c]);
        g.SetTextMatrix(1, c, bottom[c]);
        g.SetColWidth(c, 1500);
    }
    g.SetColHidden(2, true);
    g.SetColDataType(3, gdtNumber);
    g.SetColFormat(3, QStringLiteral("#,###.##"));
    g.SetColDataType(4, gdtNumber);
    g.SetColFormat(4, QStringLiteral("#%"));
    for (int r = 0; r < dataRows; ++r) {
        g.SetTextMatrix(2 + r, 0, QStringLiteral("A%1").arg(r + 1, 3, 10, QLatin1Char('0')));
        g.SetTextMatrix(2 + r, 1, QStringLiteral("名称%1").arg(r + 1));
        g.SetTextMatrix(2 + r, 3, QString::number(1234.5 * (r + 1)));
        g.SetTextMatrix(2 + r, 4, QStringLiteral("0.25"));
    }
}

} // namespace

TEST(PreviewGrid, GridCopiedUnderItsHeaderWithTheTemplateRowsBelow) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("g.tab"));
    ReportControl t;
    t.NewSheet(5, 6);
    t.SetCellUserText(1, 1, QStringLiteral("1000"));
    t.SetCellUserText(1, 2, QStringLiteral("RptTitle"));
    t.SetCellText(5, 1, QStringLiteral("制表"));
    t.SetCellUserText(5, 2, QStringLiteral("billman"));
    ASSERT_TRUE(t.SaveFile(path));

    GridModel g;
    fillGrid(g, 3);
    auto parms = std::make_shared<QVariantMap>(QVariantMap{{QStringLiteral("billman"), QStringLiteral("Admin")}});
    PreviewCore p;
    p.Init(0, path);
    p.SetParms(parms, QStringLiteral("资产汇总"), &g);
    ASSERT_TRUE(openAndFill(p, path));
    const ReportControl& rc = p.ExcelRpt;
    EXPECT_EQ(rc.GetCols(), 4); // the hidden column leaves no gap
    EXPECT_EQ(rc.GetColWidth(1), 100);
    EXPECT_EQ(shown(rc, 1, 2), QStringLiteral("资产汇总"));
    EXPECT_EQ(shown(rc, 4, 3), QStringLiteral("金额"));
    EXPECT_EQ(shown(rc, 5, 1), QStringLiteral("A001"));
    EXPECT_EQ(shown(rc, 7, 3), QStringLiteral("3,703.50"));
    EXPECT_EQ(shown(rc, 5, 4), QStringLiteral("25%"));
    // The template's row below the header moved down by the data rows, all its columns together.
    EXPECT_EQ(shown(rc, 8, 1), QStringLiteral("制表"));
    EXPECT_EQ(shown(rc, 8, 2), QStringLiteral("Admin"));
    EXPECT_EQ(rc.GetRows(), 8);
    // Header merges: "资产" across, "金额" and "比例" down.
    EXPECT_EQ(rc.MergeOf(3, 2), (RptRange{3, 1, 3, 2}));
    EXPECT_EQ(rc.MergeOf(4, 3), (RptRange{3, 3, 4, 3}));
    EXPECT_EQ(rc.MergeOf(3, 4), (RptRange{3, 4, 4, 4}));
    // Lines over the table, the frame around it.
    EXPECT_EQ(rc.Cell(5, 2)->Style.Left.Style, 0);
    EXPECT_EQ(rc.Cell(5, 1)->Style.Left.Style, 1);

    // A second fill: a new title replaces the first, the rows are not copied twice.
    fillGrid(g, 1);
    p.SetParms(parms, QStringLiteral("第二次"), &g);
    ASSERT_TRUE(p.PrintPreviewEx(false, 0));
    EXPECT_EQ(shown(rc, 1, 2), QStringLiteral("第二次"));
    EXPECT_EQ(parms->value(QStringLiteral("rpttitle")).toString(), QStringLiteral("第二次"));
    EXPECT_EQ(rc.GetRows(), 6);

    // Only header rows: the header and no data; no rows at all: the template as it was.
    g.SetRows(2);
    ASSERT_TRUE(p.PrintPreviewEx(false, 0));
    EXPECT_EQ(rc.GetRows(), 5);
    EXPECT_EQ(shown(rc, 5, 1), QStringLiteral("制表"));
    g.SetRows(0);
    ASSERT_TRUE(p.PrintPreviewEx(false, 0));
    EXPECT_EQ(shown(rc, 3, 1), QString());
    EXPECT_EQ(rc.GetCols(), 6);
}

// Every length of list prints each grid row once, in order, above the template's rows, and keeps what it
// printed when the grid changes or goes while the preview stays open.
TEST(PreviewGrid, EveryRowOnceInOrderWhateverTheGridDoesAfter) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("g.tab"));
    ReportControl t;
    t.NewSheet(5, 6);
    t.SetCellUserText(1, 1, QStringLiteral("1000"));
    t.SetCellText(5, 1, QStringLiteral("制表"));
    ASSERT_TRUE(t.SaveFile(path));
    for (const int rows : {1, 2, 3, 4, 7, 300}) {
        SCOPED_TRACE(rows);
        auto g = std::make_unique<GridModel>();
        fillGrid(*g, rows);
        // Names of every length among the middle rows: none, and one whose length takes more than a byte.
        QStringList names;
        for (int r = 0; r < rows; ++r)
            names << QStringLiteral("名称%1").arg(r + 1);
        if (rows > 4) {
            names[1] = QString();
            names[2] = QString(200, QChar(u'长')) + QStringLiteral("尾");
            for (int r : {1, 2})
                g->SetTextMatrix(2 + r, 1, names[r]);
        }
        PreviewCore p;
        p.Init(0, path);
        p.SetParms(std::make_shared<QVariantMap>(), QString(), g.get());
        ASSERT_TRUE(openAndFill(p, path));
        fillGrid(*g, 2);
        g.reset();
        const ReportControl& rc = p.ExcelRpt;
        ASSERT_EQ(rc.GetRows(), 5 + rows);
        for (int r = 0; r < rows; ++r) {
            EXPECT_EQ(shown(rc, 5 + r, 1), QStringLiteral("A%1").arg(r + 1, 3, 10, QLatin1Char('0')));
            EXPECT_EQ(shown(rc, 5 + r, 2), names[r]);
            EXPECT_EQ(shown(rc, 5 + r, 3), rptNumberText(QString::number(1234.5 * (r + 1)).toDouble()));
            EXPECT_EQ(rc.Cell(5 + r, 1)->Style.Left.Style, 1);
            EXPECT_EQ(rc.Cell(5 + r, 2)->Style.Left.Style, 0);
        }
        EXPECT_EQ(shown(rc, 5 + rows, 1), QStringLiteral("制表"));
        for (int page = 1; page <= rc.PageCount(); ++page) EXPECT_FALSE(rc.RenderPage(page, 24).isNull());
    }
}

// The shipped default list printed as a PDF and read back: numbers in their column's format, dates
// whole, the headings on every page, nothing wider than its column.
TEST(PreviewGrid, TheDefaultListPrintsWhatTheGridShowsOnEveryPage) {
    GridModel g;
    g.SetCols(3);
    g.SetFixedCols(0);
    const int data = 120;
    g.SetRows(1 + data + 1);
    g.SetFixedRows(1);
    const QStringList heads{QStringLiteral("资产编号"), QStringLiteral("购置日期"), QStringLiteral("原值")};
    for (int c = 0; c < 3; ++c) {
        g.SetTextMatrix(0, c, heads[c]);
        g.SetColWidth(c, 600); // 40 pixels: narrower than the values
    }
    g.SetColDataType(2, gdtNumber);
    g.SetColFormat(2, QStringLiteral("#,##0.00"));
    for (int r = 1; r <= data; ++r) {
        g.SetTextMatrix(r, 0, QStringLiteral("ZC%1").arg(r, 4, 10, QLatin1Char('0')));
        g.SetTextMatrix(r, 1, QStringLiteral("2022-03-15"));
        g.SetTextMatrix(r, 2, QStringLiteral("117525.44"));
    }
    g.SetTextMatrix(data + 1, 0, QStringLiteral("合计"));
    g.SetTextMatrix(data + 1, 2, QStringLiteral("148980705.32"));

    const QString path = QStringLiteral(LANXU_SOURCE_DIR "/data/reports/资产管理报表/默认报表.tab");
    PreviewCore p;
    p.Init(0, path);
    p.SetParms(std::make_shared<QVariantMap>(), QStringLiteral("资产清单"), &g);
    ASSERT_TRUE(openAndFill(p, path));
    const ReportControl& rc = p.ExcelRpt;
    ASSERT_GT(rc.PageCount(), 1);

    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(rc.ExportPdf(pdf, QStringLiteral("资产清单")));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("资产清单")));
    QProcess read;
    read.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(read.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    const QString text = QString::fromUtf8(read.readAllStandardOutput());
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), rc.PageCount());
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        for (const QString& h : heads) EXPECT_TRUE(pages[i].contains(h)) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第%1页 共%2页").arg(i + 1).arg(rc.PageCount())));
    }
    EXPECT_EQ(text.count(QStringLiteral("117,525.44")), data);
    EXPECT_EQ(text.count(QStringLiteral("2022-03-15")), data);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("148,980,705.32")));

    // The same as a workbook: numbers and dates as such in the column's format, no page footer.
    const QString xlsx = tmp.filePath(QStringLiteral("list.xlsx"));
    ASSERT_TRUE(RptExportWorkbook(rc, xlsx));
    const std::unique_ptr<office::Workbook> wb = office::Workbook::Load(xlsx);
    ASSERT_TRUE(wb);
    const office::Sheet& sheet = wb->sheets.front();
    const int first = 4; // the template's rows, then the heading row
    EXPECT_EQ(sheet.value(first, 0).toString(), QStringLiteral("ZC0001"));
    EXPECT_NE(sheet.value(first, 1).typeId(), QMetaType::QString);
    EXPECT_EQ(sheet.value(first, 1).toDate(), QDate(2022, 3, 15));
    EXPECT_EQ(sheet.value(first, 2), QVariant(117525.44));
    EXPECT_EQ(sheet.style(first, 2).numFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(sheet.value(first + data, 2), QVariant(148980705.32));
    EXPECT_EQ(sheet.rowCount(), rc.GetRows() - 1);
    for (const office::SheetRow& row : sheet.rows)
        for (const auto& [c, v] : row.cells) EXPECT_FALSE(v.toString().contains(QStringLiteral("页"))) << v.toString().toStdString();

    // Three columns fit the portrait page; a list wider than it turns the paper.
    EXPECT_EQ(rc.PageLayout().orientation(), QPageLayout::Portrait);

    // Every cell of its own fits its column as drawn (3 pixels each side).
    QFont font;
    font.setFamilies(ReportControl::FontFamilies());
    for (int r = 1; r <= rc.GetRows(); ++r)
        for (int c = 1; c <= rc.GetCols(); ++c) {
            const RptCell* x = rc.Cell(r, c);
            if (!(rc.MergeOf(r, c) == RptRange{r, c, r, c})) continue;
            const QString shownText = rc.ShownText(r, c, rc.PageCount());
            font.setPixelSize(int(std::lround((x->Style.FontSize > 0 ? x->Style.FontSize : 9) * 96.0 / 72.0)));
            font.setBold(x->Style.Bold);
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(shownText) + 6, rc.GetColWidth(c)) << r << ',' << c << ' ' << shownText.toStdString();
        }

    for (int c = 0; c < 3; ++c) g.SetColWidth(c, 4500); // 300 pixels each: wider than portrait A4
    ASSERT_TRUE(p.PrintPreviewEx(false, 0));
    EXPECT_EQ(rc.PageLayout().orientation(), QPageLayout::Landscape);
}

// What the designer set in a list's template prints so: a column width of its own (the grid's is only for
// the others, and no value widens it), a font family in the PDF with the machine's font embedded, and a
// family the machine lacks named for the note while its text is drawn all the same.
TEST(PreviewGrid, TheDesignersWidthsAndFontsPrintAsDesigned) {
    QTemporaryDir tmp;
    ReportControl t;
    ASSERT_TRUE(t.OpenFile(QStringLiteral(LANXU_SOURCE_DIR "/data/reports/资产管理报表/默认报表.tab")));
    t.SetColWidth(2, 2, 150);
    t.SetCellFont(2, 1, 2, 3, QStringLiteral("DejaVu Serif"), 16, true, false, false);
    t.SetCellFont(5, 1, 5, 1, QStringLiteral("没有这种字体"), 9, false, false, false);
    const QString path = tmp.filePath(QStringLiteral("mine.tab"));
    ASSERT_TRUE(t.SaveFile(path));

    GridModel g;
    g.SetCols(3);
    g.SetFixedCols(0);
    g.SetRows(3);
    g.SetFixedRows(1);
    const QStringList heads{QStringLiteral("资产编号"), QStringLiteral("资产名称"), QStringLiteral("原值")};
    for (int c = 0; c < 3; ++c) {
        g.SetTextMatrix(0, c, heads[c]);
        g.SetColWidth(c, 600); // 40 pixels
    }
    for (int r = 1; r < 3; ++r) {
        g.SetTextMatrix(r, 0, QStringLiteral("ZC000%1").arg(r));
        g.SetTextMatrix(r, 1, QStringLiteral("数控车床加工中心（五轴联动）"));
        g.SetTextMatrix(r, 2, QStringLiteral("117525.44"));
    }
    PreviewCore p;
    p.Init(0, path);
    p.SetParms(std::make_shared<QVariantMap>(), QStringLiteral("Serif Title"), &g);
    ASSERT_TRUE(openAndFill(p, path));
    const ReportControl& rc = p.ExcelRpt;
    EXPECT_EQ(rc.GetColWidth(2), 150);
    EXPECT_GT(rc.GetColWidth(1), 40) << "the grid's narrow column widens to its values";
    EXPECT_GT(rc.GetColWidth(3), 40);
    EXPECT_EQ(rc.MissingFonts(), QStringList{QStringLiteral("没有这种字体")});

    const QString pdf = tmp.filePath(QStringLiteral("mine.pdf"));
    ASSERT_TRUE(rc.ExportPdf(pdf, QStringLiteral("资产清单")));
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(30000)) << "pdffonts (poppler-utils) is needed";
    bool serifEmbedded = false;
    for (const QString& line : QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n'))
        if (line.contains(QStringLiteral("DejaVuSerif")) && line.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes")))
            serifEmbedded = true;
    EXPECT_TRUE(serifEmbedded);
    QProcess read;
    read.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(read.waitForFinished(30000));
    const QString text = QString::fromUtf8(read.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Serif Title")));
    EXPECT_TRUE(text.contains(QStringLiteral("制表")));
    EXPECT_TRUE(text.contains(QStringLiteral("117525.44")) || text.contains(QStringLiteral("117,525.44")));
}

TEST(PreviewGrid, MergeTextAndNamedValues) {
    EXPECT_EQ(PreviewCore::MergeText(QStringLiteral("金额\r金额")), QStringLiteral("金额"));
    EXPECT_EQ(PreviewCore::MergeText(QStringLiteral("金额\r单价")), QStringLiteral("金额\r单价"));
    EXPECT_EQ(PreviewCore::MergeText(QStringLiteral("金额")), QStringLiteral("金额"));

    ReportControl rc;
    rc.NewSheet(1, 5);
    for (int c = 1; c <= 5; ++c) rc.SetCellText(1, c, QStringLiteral("old"));
    rc.SetCellUserText(1, 1, QStringLiteral("  V_Name "));
    rc.SetCellUserText(1, 2, QStringLiteral("missing"));
    rc.SetCellUserText(1, 3, QStringLiteral("v_name|c_tel"));
    rc.SetCellUserText(1, 4, QStringLiteral("v_name | c_tel"));
    rc.SetCellUserText(1, 5, QStringLiteral("x|y"));
    CalcRptUserValue(rc, QVariantMap{{QStringLiteral("v_name"), QStringLiteral("供应商")}, {QStringLiteral("c_tel"), 123}});
    EXPECT_EQ(rc.GetCellText(1, 1), QStringLiteral("供应商"));
    EXPECT_EQ(rc.GetCellText(1, 2), QStringLiteral("old"));
    EXPECT_EQ(rc.GetCellText(1, 3), QStringLiteral("供应商123"));
    EXPECT_EQ(rc.GetCellText(1, 4), QString()); // blanks around "|" are part of the names
    EXPECT_EQ(rc.GetCellText(1, 5), QString());
}

TEST(PreviewGrid, PictureCellsOnlyFromThePictureFolderOrTheWeb) {
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("pic"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(folder + QStringLiteral("/a.png")));
    ASSERT_TRUE(img.save(tmp.filePath(QStringLiteral("outside.png"))));
    const QString savedPhoto = DftPathPhoto;
    const long savedMode = ImgSaveMode;
    const QString savedServer = ServerHTTP;
    DftPathPhoto = folder;
    ImgSaveMode = 0;
    PreviewCore p;
    p.ExcelRpt.NewSheet(1, 4);
    const QStringList texts{QStringLiteral("a.png"), folder + QStringLiteral("/a.png"), QStringLiteral("../outside.png"),
                            tmp.filePath(QStringLiteral("outside.png"))};
    for (int c = 1; c <= 4; ++c) {
        p.ExcelRpt.SetCellText(1, c, texts[c - 1]);
        p.ExcelRpt.SetCellUserValue(1, c, 1, c, 1005);
    }
    p.FillAutoImgCells();
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(p.ExcelRpt.GetCellText(1, c), QString()) << c;
        EXPECT_EQ(!p.ExcelRpt.Cell(1, c)->Picture.isNull(), c <= 2) << c;
    }
    // Web mode: an empty text keeps no picture; an address that does not answer leaves the cell empty.
    ImgSaveMode = 1;
    p.ExcelRpt.NewSheet(1, 2);
    p.ExcelRpt.SetCellUserValue(1, 1, 1, 2, 1005);
    ServerHTTP = QStringLiteral("127.0.0.1:1/files/");
    p.ExcelRpt.SetCellText(1, 2, QStringLiteral("图片/x.png"));
    p.FillAutoImgCells();
    EXPECT_TRUE(p.ExcelRpt.Cell(1, 1)->Picture.isNull());
    EXPECT_TRUE(p.ExcelRpt.Cell(1, 2)->Picture.isNull());
    EXPECT_EQ(p.ExcelRpt.GetCellText(1, 2), QString());
    DftPathPhoto = savedPhoto;
    ImgSaveMode = savedMode;
    ServerHTTP = savedServer;
}

TEST(PreviewOpen, OpeningReportsWhatTheWindowSaysAndKeepsTheTemplate) {
    QTemporaryDir tmp;
    const QString good = tmp.filePath(QStringLiteral("good.tab")), bad = tmp.filePath(QStringLiteral("bad.TAB")),
                  xls = tmp.filePath(QStringLiteral("x.xls")), other = tmp.filePath(QStringLiteral("x.txt"));
    ReportControl t;
    t.NewSheet(2, 2);
    t.SetCellText(2, 2, QStringLiteral("@Code"));
    ASSERT_TRUE(t.SaveFile(good));
    for (const QString& f : {bad, xls, other}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("LANXU-REPORT\t9\n");
    }
    PreviewCore p;
    p.Init(1, good);
    EXPECT_EQ(p.OpenTemplate(QString(), 1), PreviewCore::OpenResult::NoFile);
    EXPECT_EQ(p.OpenTemplate(tmp.filePath(QStringLiteral("none.tab")), 1), PreviewCore::OpenResult::Missing);
    EXPECT_EQ(PreviewCore::MissingTemplateText(QStringLiteral("a.tab")),
              QStringLiteral("报表文件a.tab不存在!\r请拷贝相应的文件拷贝到报表格式目录下"));
    ASSERT_EQ(p.OpenTemplate(good, 1), PreviewCore::OpenResult::Opened);
    const QByteArray kept = p.mvRptBuf;
    EXPECT_EQ(p.OpenTemplate(bad, 1), PreviewCore::OpenResult::Failed);
    EXPECT_EQ(p.OpenTemplate(xls, 1), PreviewCore::OpenResult::Failed);
    EXPECT_EQ(p.OpenTemplate(other, 1), PreviewCore::OpenResult::OtherKind);
    EXPECT_EQ(p.mstrFileName, good);
    EXPECT_EQ(p.mvRptBuf, kept);
    // Design shows the template as kept, without a fill, in design mode.
    p.ExcelRpt.SetCellText(1, 1, QStringLiteral("edited"));
    ASSERT_TRUE(p.PrintPreviewEx(false, 1));
    EXPECT_TRUE(p.ExcelRpt.DesignMode());
    EXPECT_EQ(p.ExcelRpt.GetCellText(1, 1), QString());
    EXPECT_EQ(p.ExcelRpt.GetCellText(2, 2), QStringLiteral("@Code"));
    EXPECT_FALSE(p.PrintPreviewEx(false, 2));
}
