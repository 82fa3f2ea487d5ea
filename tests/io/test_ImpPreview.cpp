// The import preview: every kind of file and route into the one grid layout, encodings, quoting, the
// mends, and files that must be refused.
#include "io/ImpFiles.h"
#include "io/ImpPreview.h"
#include "platform/office/AccessFile.h"
#include "platform/office/CsvFile.h"
#include "platform/office/Workbook.h"
#include "platform/office/clsExcel.h"
#include "platform/ui/MsgBox.h"
#include "util/mdlString.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// The preview's rows, cells joined by "|".
QStringList previewRows(const GridModel& g) {
    QStringList rows;
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.Cols(); ++c) cells << g.TextMatrix(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList colKeys(const GridModel& g) {
    QStringList keys;
    for (int c = 0; c < g.Cols(); ++c) keys << g.ColKey(c);
    return keys;
}

// Target fields as a grid type's layout gives them.
void addField(ImpPreview& p, const QString& key, const QString& caption) {
    clsCalcParm item;
    item.Key = key;
    item.Name = caption;
    p.FieldDict.Add(key, item);
}

struct Case {
    const char* name;
    int kind;      // optDbType
    QString file;  // a seed, or a file the test made
    int mode;      // ProcOpenSource
    int sheet;     // a further cmbSheet_Click, -1 for none
    QStringList sheets;
    bool import;
    QStringList rows;
    QStringList keys; // "" per unkeyed column
};

class ImpPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        MsgBoxSeam::ClearLog();
        ASSERT_TRUE(MakeExportDb(dir.filePath(QStringLiteral("export.mdb"))));
    }
    QString made(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ImpPreviewTest, EveryKindAndRouteFillsOneLayout) {
    const QString book0 = QStringLiteral("|资产名称|数量|购置日期|在用|F5|备注");
    const QStringList bookData{QStringLiteral("1|电脑, 台式|12.5|2024-01-05|True|25|留空"),
                               QStringLiteral("2|打印机|3|2024-01-05 12:00:00|False||xy")};
    // The old format has no truth values of its own: they read as numbers.
    const QStringList xlsData{QStringLiteral("1|电脑, 台式|12.5|2024-01-05|1||留空"),
                              QStringLiteral("2|打印机|3|2024-01-05 12:00:00|0||")};
    const QStringList bookKeys{"", "Name", "Qty", "", "", "", ""};
    const QStringList sheets{QStringLiteral("资产"), QStringLiteral("Sheet2")};
    const QString exportDb = made(QStringLiteral("export.mdb"));
    const Case cases[] = {
        // Workbooks: the sheet list in workbook order; the first line names the fields, matched ones show
        // their caption; formulas give their stored values.
        {"xlsx", 0, ImpSeed("book.xlsx"), 0, -1, sheets, true,
         QStringList{book0, book0} + bookData, bookKeys},
        {"xlsx second sheet", 0, ImpSeed("book.xlsx"), 0, 1, sheets, true,
         {"|编号|名称|F3|F4", "|编号|名称|F3|F4", "1|1|桌子||", "2||||", "3|1E+20|||远"},
         {"", "", "", "", ""}},
        // The reload: no sheet list, empty headings but the matched ones, the headings line gone, the data
        // rows numbered from 1.
        {"xlsx reload", 0, ImpSeed("book.xlsx"), 1, -1, {}, true,
         QStringList{"|资产名称|数量||||", "|资产名称|数量||||"} + bookData, bookKeys},
        {"xls", 0, ImpSeed("book.xls"), 0, -1, sheets, true,
         QStringList{book0, book0} + xlsData, bookKeys},
        {"xls reload", 0, ImpSeed("book.xls"), 1, -1, {}, true,
         QStringList{"|资产名称|数量||||", "|资产名称|数量||||"} + xlsData, bookKeys},
        // The program's Access export: its tables (no internal ones, no views); a date alone, a number in
        // general form, texts trimmed, long binary values left out.
        {"export file", 1, exportDb, 0, -1, {"Equip", "Other", "Log"}, true,
         {"|ID|Name|BuyDate|Price|Pic", "|ID|Name|BuyDate|Price|Pic", "1|1|电脑|2024-01-05|12.5|",
          "2|2|打印机|2024-01-05 08:30:00||"},
         {"", "", "", "", "", ""}},
        {"export file reload", 1, exportDb, 1, 1, {"Equip", "Other", "Log"}, true,
         {"|Code", "|Code", "1|A1"}, {"", ""}},
        // CSV: the program's export (byte-order mark, CR LF, row numbers first) keeps its numbers in column
        // 0; Import is enabled; the match row shows the headings, matched as a sheet's are.
        {"csv export", 2, ImpSeed("export.csv"), 0, -1, {}, true,
         {"|资产名称|数量", "|资产名称|数量", "1|电脑|2", "2|打印机, 激光|1"}, {"", "Name", "Qty"}},
        // GB18030 from a Chinese desktop: doubled quotes, a line break inside a field; its first field is
        // data, and column 0's heading is empty.
        {"csv gbk", 2, ImpSeed("gbk.csv"), 0, -1, {}, true,
         {"|资产名称|说明|数量", "|资产名称|说明|数量", "1|电脑|含\"主机\"|2", "2|打印机|第一行\n第二行|1"},
         {"", "Name", "", "Qty"}},
        // UTF-8 without a mark, LF; unequal lines widen the preview; a first field that numbers only some
        // lines stays data.
        {"csv plain", 2, ImpSeed("plain.csv"), 0, -1, {}, true,
         {"|a|b|", "|a|b|", "1|1|2|3", "2|4||"}, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImpPreview p;
        addField(p, QStringLiteral("Name"), QStringLiteral("资产名称"));
        addField(p, QStringLiteral("Qty"), QStringLiteral("数量"));
        p.optDbType = c.kind;
        p.txtFile = c.file;
        p.ProcOpenSource(c.mode);
        if (c.sheet >= 0) p.cmbSheet_Click(c.sheet);
        EXPECT_EQ(p.cmbSheet, c.sheets);
        EXPECT_EQ(p.ImportEnabled, c.import);
        EXPECT_EQ(previewRows(p.grdTbl), c.rows);
        EXPECT_EQ(colKeys(p.grdTbl), c.keys);
        EXPECT_EQ(p.grdTbl.FixedRows(), 1);
        EXPECT_EQ(p.grdTbl.FixedCols(), 1);
        EXPECT_TRUE(MsgBoxSeam::Log().isEmpty()) << MsgBoxSeam::Log().value(0).text.toStdString();
    }
}

TEST_F(ImpPreviewTest, OtherRoutesOfAWorkbook) {
    ImpPreview p;
    p.txtFile = ImpSeed(QStringLiteral("book.xlsx"));
    // The listing route: the sheets, the first one loaded.
    EXPECT_TRUE(p.FillExcel(0, p.txtFile));
    EXPECT_EQ(p.cmbSheet, (QStringList{QStringLiteral("资产"), QStringLiteral("Sheet2")}));
    EXPECT_EQ(p.grdTbl.Rows(), 4);
    // "Sheet1" only, at most 3000 rows: a workbook without it loads nothing.
    EXPECT_FALSE(p.FillTableAdo(QStringLiteral("资产")));
    EXPECT_EQ(p.grdTbl.Cols(), 1);
    EXPECT_FALSE(p.ImportEnabled);
    QByteArray rows;
    for (int r = 1; r <= 3100; ++r) rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(r).toUtf8();
    const QString big = made(QStringLiteral("big.xlsx"));
    ASSERT_TRUE(WriteZip(big, SheetParts(rows)));
    p.txtFile = big;
    EXPECT_TRUE(p.FillTableAdo(QString()));
    EXPECT_EQ(p.grdTbl.Rows(), 3002);
    EXPECT_EQ(p.grdTbl.TextMatrix(0, 1), QStringLiteral("1"));
    EXPECT_EQ(p.grdTbl.TextMatrix(3001, 1), QStringLiteral("3001"));
    EXPECT_EQ(p.grdTbl.TextMatrix(3001, 0), QStringLiteral("3000"));
}

TEST_F(ImpPreviewTest, AutoMatchTakesUpperCaseCaptionsFromRowOneElseRowTwo) {
    ImpPreview p;
    addField(p, QStringLiteral("Code"), QStringLiteral("CODE"));
    addField(p, QStringLiteral("Name"), QStringLiteral("名称"));
    GridModel& g = p.grdTbl;
    g.SetCols(4);
    g.SetRows(4);
    g.SetTextMatrix(1, 1, QStringLiteral("code"));
    g.SetTextMatrix(2, 2, QStringLiteral("名称"));
    g.SetTextMatrix(1, 3, QStringLiteral("Name"));
    p.AutoMatchCols(1);
    EXPECT_EQ(colKeys(g), (QStringList{"", "Code", "Name", ""}));
    EXPECT_EQ(previewRows(g), (QStringList{"|CODE|名称|", "|CODE|名称|Name", "|||"}));
    EXPECT_EQ(p.KeyOfCaption(QString()), QString());
    // The match row marks the column left unmatched, and only it.
    for (int c = 1; c < 4; ++c) EXPECT_EQ(g.CellBackColor(1, c) == ImpPreview::kUnmatchedColor, c == 3) << c;
}

TEST_F(ImpPreviewTest, UnreadableFilesAreToldAndLeaveNoPreview) {
    QFile junk(made(QStringLiteral("junk.xls")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\xD0\xCF\x11\xE0 not really a workbook");
    junk.close();
    QFile jet(made(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    jet.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(4096, '\x5A'));
    jet.close();
    const struct {
        int kind;
        QString file;
        int mode;
        QString starts;
        QString icon;
    } cases[] = {
        {0, made("junk.xls"), 0, QString(), QStringLiteral("Exclamation")},
        {0, made("junk.xls"), 1, QString(), QStringLiteral("Exclamation")},
        {0, ImpSeed("gbk.csv"), 0, QString(), QStringLiteral("Exclamation")},
        {1, ImpSeed("book.xlsx"), 0, QStringLiteral("\r\r请使用MS ACCESS 97数据库格式"), QStringLiteral("Exclamation")},
        {1, made("junk.mdb"), 0, QStringLiteral("\r\r请使用MS ACCESS 97数据库格式"), QStringLiteral("Exclamation")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        MsgBoxSeam::ClearLog();
        ImpPreview p;
        p.optDbType = c.kind;
        p.txtFile = c.file;
        p.ProcOpenSource(c.mode);
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        const auto box = MsgBoxSeam::Log().first();
        EXPECT_EQ(box.icon, c.icon);
        // The reason first, then the advice on a line of its own.
        if (!c.starts.isEmpty()) {
            EXPECT_TRUE(box.text.endsWith(c.starts) && box.text.size() > c.starts.size()) << box.text.toStdString();
        }
        if (c.kind == 0 && c.mode == 0) {
            EXPECT_TRUE(box.text.endsWith(QStringLiteral("\r\r当前导入Excel文件不是预期格式，请用Excel程序打开文件，重新保存一下再导入！")))
                << "no other way of opening is promised";
        }
        EXPECT_FALSE(p.ImportEnabled);
        EXPECT_EQ(p.grdTbl.Cols(), 1);
        EXPECT_EQ(p.grdTbl.Rows(), 2);
    }
    // A missing file: nothing happens, the preview stays.
    MsgBoxSeam::ClearLog();
    ImpPreview p;
    p.optDbType = 2;
    p.txtFile = ImpSeed(QStringLiteral("export.csv"));
    p.ProcOpenSource(0);
    p.txtFile = made(QStringLiteral("gone.csv"));
    p.ProcOpenSource(0);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    EXPECT_FALSE(p.ImportEnabled);
    EXPECT_EQ(p.grdTbl.Rows(), 4);
}

TEST_F(ImpPreviewTest, AnExportFileIsReadOnlyAndRunsNothing) {
    const QString path = made(QStringLiteral("export.mdb"));
    auto hash = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
    };
    const QByteArray before = hash();
    auto db = office::AccessFile::Open(path);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->IsSqlite());
    office::DbTable t;
    EXPECT_TRUE(db->ReadTable(QStringLiteral("Other"), &t));
    EXPECT_FALSE(db->ReadTable(QStringLiteral("vEquip"), &t));
    EXPECT_FALSE(db->ReadTable(QStringLiteral("sqlite_sequence"), &t));
    db.reset();
    EXPECT_EQ(hash(), before);
}

TEST_F(ImpPreviewTest, TextEncodingsAndQuoting) {
    const struct {
        QByteArray bytes;
        QStringList lines; // fields joined by "|"
    } cases[] = {
        {"\xEF\xBB\xBF" "a,b\r\n", {"a|b"}},
        {ToGbBytes(QStringLiteral("资产,数量\n")), {"资产|数量"}},
        {QStringLiteral("资产,数量\n").toUtf8(), {"资产|数量"}},
        {"\"x,y\",\"say \"\"hi\"\"\"\r\n\"1\n2\",3", {"x,y|say \"hi\"", "1\n2|3"}},
        {"a,,\r\n\r\n,\n", {"a||", "|"}},
        {"\"open", {"open"}},
        {"", {}},
        // Quotes may open and close inside a field; a lone CR ends a line outside quotes, stays inside them.
        {"ab\"c,d\"e,\"q\"z\rx\n\"a\rb\",c", {"abc,de|qz", "x", "a\rb|c"}},
        // Repeated values of a column, and a value that starts like one seen before.
        {"u,v\nu,v\nuu,v\"w\"\n", {"u|v", "u|v", "uu|vw"}},
    };
    for (const auto& c : cases) {
        std::vector<QStringList> lines;
        QString error;
        ASSERT_TRUE(office::ParseCsv(office::DecodeImportText(c.bytes), &lines, &error));
        QStringList got;
        for (const QStringList& l : lines) got << l.join(u'|');
        EXPECT_EQ(got, c.lines) << c.bytes.toHex().toStdString();
    }
}

// ---- limits -------------------------------------------------------------------------------------

TEST_F(ImpPreviewTest, AFarCellCostsNothingForTheCellsBeforeIt) {
    office::Sheet sh;
    sh.setValue(office::kMaxRows - 1, office::kMaxCols - 1, QStringLiteral("far"));
    sh.setValue(0, 0, 1.0);
    EXPECT_EQ(sh.rows.size(), 2u);
    EXPECT_EQ(sh.rows.back().cells.size(), 1u);
    EXPECT_EQ(sh.rowCount(), office::kMaxRows);
    EXPECT_EQ(sh.colCount(), office::kMaxCols);
    EXPECT_EQ(sh.value(office::kMaxRows - 1, office::kMaxCols - 1).toString(), QStringLiteral("far"));
    EXPECT_FALSE(sh.value(5, 5).isValid());
    // A sheet a million rows deep but narrow loads, for the workbook wrapper too.
    const QString deep = made(QStringLiteral("deep.xlsx"));
    ASSERT_TRUE(WriteZip(deep, SheetParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                          "<row r=\"1000000\"><c r=\"B1000000\"><v>2</v></c></row>")));
    clsExcel x;
    ASSERT_TRUE(x.OpenExcelBook(deep));
    EXPECT_EQ(x.mObjExcel->sheets[0].rows.size(), 2u);
    // Cells listed backwards (and one twice: the last wins) cost no more than cells in order.
    QByteArray backwards;
    for (int r = 100000; r >= 1; --r) backwards += QStringLiteral("<row r=\"%1\"><c r=\"B%1\"><v>%1</v></c></row>").arg(r).toUtf8();
    backwards += "<row r=\"7\"><c r=\"B7\"><v>-7</v></c></row>";
    const QString back = made(QStringLiteral("back.xlsx"));
    ASSERT_TRUE(WriteZip(back, SheetParts(backwards)));
    QElapsedTimer clock;
    clock.start();
    auto book = office::Workbook::Load(back);
    ASSERT_TRUE(book);
    EXPECT_LT(clock.elapsed(), 10000);
    const office::Sheet& s = book->sheets[0];
    EXPECT_EQ(s.rows.size(), 100000u);
    EXPECT_EQ(s.value(0, 1).toDouble(), 1.0);
    EXPECT_EQ(s.value(6, 1).toDouble(), -7.0);
    EXPECT_EQ(s.value(99999, 1).toDouble(), 100000.0);
}

TEST_F(ImpPreviewTest, FilesPastALimitAreRefusedWithAMessage) {
    // Cells in the far columns of a small file: the reader refused them before; now it stops at once.
    QByteArray farCols;
    for (int r = 1; r <= 1000; ++r) farCols += QStringLiteral("<row r=\"%1\"><c r=\"XFD%1\"><v>1</v></c></row>").arg(r).toUtf8();
    QByteArray deepWide = "<row r=\"1\"><c r=\"T1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>";
    ZipParts many = SheetParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    for (int i = 0; i < office::kMaxZipEntries; ++i) many.append({QStringLiteral("pad/%1").arg(i), QByteArray()});
    const struct {
        const char* name;
        ZipParts parts;
        QString what;
    } cases[] = {
        {"far.xlsx", SheetParts(farCols), QStringLiteral("列")},
        {"deepwide.xlsx", SheetParts(deepWide), QStringLiteral("行数乘列数")},
        {"many.xlsx", many, QStringLiteral("压缩项超过")},
        // An entry far larger inflated than compressed: read only up to the limit.
        {"bomb.xlsx", {}, QStringLiteral("MB")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.parts.isEmpty() ? ImpSeed(QString::fromLatin1(c.name)) : made(QString::fromLatin1(c.name));
        if (!c.parts.isEmpty()) {
            ASSERT_TRUE(WriteZip(path, c.parts, 1));
        }
        QFileInfo info(path);
        EXPECT_LT(info.size(), 4 << 20);
        for (int mode : {0, 1}) {
            MsgBoxSeam::ClearLog();
            QElapsedTimer clock;
            clock.start();
            ImpPreview p;
            p.txtFile = path;
            p.ProcOpenSource(mode);
            // A bound against reading the whole file, not a timing: a loaded machine took 16 s.
            EXPECT_LT(clock.elapsed(), 60000);
            ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
            const QString text = MsgBoxSeam::Log().first().text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("文件超出导入限制："))) << text.toStdString();
            EXPECT_TRUE(text.contains(c.what)) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("重新保存"))) << "saving again makes no file smaller";
            EXPECT_EQ(MsgBoxSeam::Log().first().icon, QStringLiteral("Exclamation"));
            EXPECT_EQ(p.grdTbl.Cols(), 1);
            EXPECT_FALSE(p.ImportEnabled);
        }
        QString error;
        EXPECT_FALSE(office::Workbook::Load(path, &error));
        EXPECT_TRUE(error.contains(c.what));
    }
    // CSV: too wide, too many cells.
    QByteArray wide(office::kMaxReadCols + 1, ',');
    QByteArray cells;
    for (int r = 0; r < 4001; ++r) cells += QByteArray(1000, ',') + "\n";
    for (const QByteArray& csv : {wide, cells}) {
        std::vector<QStringList> lines;
        QString error;
        EXPECT_FALSE(office::ParseCsv(QString::fromLatin1(csv), &lines, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("文件超出导入限制："))) << error.toStdString();
        EXPECT_TRUE(lines.empty());
    }
}

} // namespace
