// The voucher window's print through the shipped templates, on both engines: the print rules (print once,
// executed by printing), the missing template, export, and the size work table.
#include <gtest/gtest.h>

#include <QDirIterator>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>

#include "app/AppGlobals.h"
#include "platform/office/Workbook.h"
#include "platform/report/PreviewRequest.h"
#include "platform/report/ReportControl.h"
#include "reports/ShowReport.h"
#include "reports/frmPreview.h"
#include "services/ServiceGlobals.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "settings/PrintSeam.h"
#include "settings/mdlReg.h"
#include "support/PdfText.h"
#include "support/ProbeFixture.h"
#include "support/ProbeHome.h"
#include "support/QStringPrint.h"
#include "util/vb.h"
#include "support/TestEnv.h"
#include "goods/mdlMtl_Find.h"
#include "vouchers/OrderWindowFixture.h"
#include "vouchers/mdlJxc_Next.h"
#include "vouchers/dlgFindOrder.h"
#include "vouchers/mdlRpt_Orders.h"

namespace {

// Each shipped stock voucher template prints its own kind's warehouse: the issuing one for outgoing kinds,
// the receiving one for incoming kinds, both for a transfer.
TEST(OrderTemplates, EachStockTemplatePrintsItsKindsWarehouse) {
    QFile rows(QStringLiteral(LANXU_SOURCE_DIR "/data/sys/22-vouchers.rows.sql"));
    ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
    static const QRegularExpression row(QStringLiteral(
        "VALUES \\((\\d+), (\\d+), \\d+, \\d+, \\d+, -?\\d+, (-?\\d+), '([^']*)'"));
    int checked = 0;
    for (const QString& line : QString::fromUtf8(rows.readAll()).split(u'\n')) {
        const QRegularExpressionMatch m = row.match(line);
        const long kind = m.hasMatch() ? m.captured(2).toLong() : 0;
        if (kind < 21 || kind > 59) continue;
        QFile tab(QStringLiteral(LANXU_SOURCE_DIR "/data/reports/出入库单/") + m.captured(4) + QStringLiteral(".tab"));
        if (!tab.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(tab.readAll());
        const bool in = text.contains(QStringLiteral("text=#InCK\n")), out = text.contains(QStringLiteral("text=#OutCK\n"));
        const std::string what = m.captured(4).toStdString();
        if (kind == 57) {
            EXPECT_TRUE(in && out) << what;
        } else {
            EXPECT_EQ(out, m.captured(3) == QLatin1String("-1")) << what;
            EXPECT_EQ(in, m.captured(3) != QLatin1String("-1")) << what;
        }
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

// The receipt and payment templates print the settled vouchers: every line field is a column of their line
// table, and the total is this time's money.
TEST(OrderTemplates, ReceiptAndPaymentTemplatesPrintTheirLineTablesFields) {
    QFile schema(QStringLiteral(LANXU_SOURCE_DIR "/data/acct/22-vouchers.schema"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(schema.readAll());
    const qsizetype at = all.indexOf(QStringLiteral("CREATE TABLE JXC_SFDetail ("));
    ASSERT_GE(at, 0);
    const QString table = all.mid(at, all.indexOf(QStringLiteral(");"), at) - at);
    static const QRegularExpression field(QStringLiteral("text=@(\\w+)"));
    for (const char* name : {"销售收款单", "采购付款单"}) {
        QFile tab(QStringLiteral(LANXU_SOURCE_DIR "/data/reports/收付款单/") + QString::fromUtf8(name) + QStringLiteral(".tab"));
        ASSERT_TRUE(tab.open(QIODevice::ReadOnly)) << name;
        const QString text = QString::fromUtf8(tab.readAll());
        int fields = 0;
        for (auto it = field.globalMatch(text); it.hasNext(); ++fields) {
            const QString f = it.next().captured(1);
            EXPECT_TRUE(table.contains(QStringLiteral("\n  ") + f + u' ')) << name << " @" << f.toStdString();
        }
        EXPECT_GE(fields, 5) << name;
        EXPECT_TRUE(text.contains(QStringLiteral("text=@BCSFMoney"))) << name;
    }
}

// The staged installation's report folder (the build lays data/reports out there).
QString stagedReports() {
    return QDir(BinDir()).absoluteFilePath(QStringLiteral("../stage/Report"));
}

class OrderPrintTest : public OrderWindowTest {
protected:
    QTemporaryDir out;
    ScopedEnv printEnv{"LANXU_PRINT_DIR", out.path()};
    QString keepRpt;
    std::function<void(QWidget*, const PreviewRequest&)> keepPreview;
    QHash<QString, clsPerm> keepPerms;
    bool userPrints = false;

    void SetUp() override {
        OrderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        keepRpt = DftPathRpt;
        keepPreview = OrderPreview();
        keepPerms = PermDict;
        DftPathRpt = stagedReports();
        ASSERT_TRUE(QFileInfo(DftPathRpt + QStringLiteral("/出入库单/采购收货单.tab")).isFile()) << DftPathRpt.toStdString();
        RegisterReportWindows();
        // The preview as a user leaves it: printed from its toolbar or closed.
        PreviewRunModal() = [this](frmPreview* p) {
            if (userPrints && !p->mbClosed) p->PrintReport();
            p->close();
        };
        PrintOne = PrintExec = 0;
        StoreIOCK(70, 31, QStringLiteral("R1"),
                  QStringLiteral(", '供方', '', 'W1', '', 'Admin', '2024-05-01', 10, 0, 0, 0, 0"), {{"G1", 2, 5, 1, 0}, {"G2", 3, 4, 1, 0}});
        Exec(QStringLiteral("Update JXC_IOCKCJB Set OriginPrice=Price, SumP=Price*Amount"));
    }
    void TearDown() override {
        PreviewRunModal() = nullptr;
        OrderPreview() = keepPreview;
        DftPathRpt = keepRpt;
        PermDict = keepPerms;
        PrintOne = PrintExec = 0;
        OrderWindowTest::TearDown();
    }
    QStringList Pdfs() const { return QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }
    QString PdfText(const QString& name) const { return PdfTextOf(QDir(out.path()).filePath(name)); }
    QStringList Boxes() {
        QStringList outBoxes;
        for (const auto& b : MsgBoxSeam::Log()) outBoxes << b.icon + u':' + b.text;
        MsgBoxSeam::ClearLog();
        return outBoxes;
    }
    long StoredFlagE() { return Scalar(QStringLiteral("Select FlagE From JXC_IOCK Where Code='R1'")).toInt(); }
    // The administrator's commands 1249 and 1073, held or not.
    void SetAdmin(bool on) {
        PermDict = keepPerms;
        clsPerm p;
        p.PermString = on ? QStringLiteral("AAAAAAAAAA") : QStringLiteral("XXXXXXXXXX");
        for (long id : {1249, 1073}) PermDict.insert(PermKey(PermUserID, id), p);
    }
};

// The shipped receipt template prints header, lines and totals; PrintExec marks the voucher executed once
// it printed, the stored row and the record alike.
TEST_P(OrderPrintTest, TheShippedTemplatePrintsAndMarksExecuted) {
    Exec(QStringLiteral("Update Sys_Info Set Cont='岚栩公司' Where Code='CorpName'"));
    PrintExec = 1;
    Open(QStringLiteral("R1"), 31);
    w->ProcPrintPreview(0, 1, 0, 0);
    EXPECT_EQ(Boxes(), QStringList{});
    ASSERT_EQ(Pdfs(), QStringList{QStringLiteral("001.pdf")});
    const QString text = PdfText(QStringLiteral("001.pdf"));
    for (const char* part : {"采购收货单", "岚栩公司", "R1", "供方", "G1", "G2", "件1", "22.00", "Admin"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    EXPECT_EQ(StoredFlagE(), 1);
    EXPECT_EQ(w->mcOrder->FlagE, 1);
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("未审核[已执行]"));
    // Printed again: the row stays 1, and so does the record.
    w->ProcPrintPreview(0, 1, 0, 0);
    EXPECT_EQ(StoredFlagE(), 1);
    EXPECT_EQ(w->mcOrder->FlagE, 1);
    EXPECT_EQ(Pdfs().size(), 2);
}

// Every shipped template with lines repeats the rows above its lines on each page: title, number and
// column headings.
TEST(OrderTemplates, EveryTemplateWithLinesRepeatsItsHeadingRows) {
    QDirIterator it(QStringLiteral(LANXU_SOURCE_DIR "/data/reports"), {QStringLiteral("*.tab")}, QDir::Files,
                    QDirIterator::Subdirectories);
    static const QRegularExpression band(QStringLiteral("^cell\t(\\d+)\t\\d+\ttext=@"), QRegularExpression::MultilineOption);
    static const QRegularExpression fixed(QStringLiteral("^fixedrows\t(\\d+)$"), QRegularExpression::MultilineOption);
    int checked = 0;
    while (it.hasNext()) {
        QFile tab(it.next());
        ASSERT_TRUE(tab.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(tab.readAll());
        int first = 0;
        for (auto m = band.globalMatch(text); m.hasNext();) {
            const int row = m.next().captured(1).toInt();
            first = first == 0 ? row : std::min(first, row);
        }
        if (first == 0) continue;
        EXPECT_EQ(fixed.match(text).captured(1).toInt(), first - 1) << it.filePath().toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 60);
}

// What PrintExec and PrintOne do by what happened: a preview closed unprinted, a missing template, a void
// voucher, a reprint by an ordinary user and by an administrator, design and export.
// The template a user picks in a window's list is the one the next opening of that kind shows and prints.
TEST_P(OrderPrintTest, TheTemplateChosenInTheListIsKeptForTheKind) {
    sysExec(QStringLiteral("Insert Into OrderDftRpt (ID, ObjID, OrderNo, FileName) Values (991, 31, 9, '采购收货单二')"));
    const QString second = QStringLiteral("采购收货单二");
    Open(QStringLiteral("R1"), 31);
    ASSERT_GE(w->cmbFile->findText(second), 1);
    EXPECT_EQ(w->mstrRptFileName, QStringLiteral("采购收货单"));
    w->cmbFile->setCurrentIndex(w->cmbFile->findText(second));
    w->cmbFile_Click();
    w->close();
    Open(QStringLiteral("R1"), 31);
    EXPECT_EQ(w->cmbFile->currentText(), second);
    EXPECT_EQ(w->mstrRptFileName, second);

    SaveRegSetting(QStringLiteral("OrderListIndex"), 31);
    dlgFindOrder f;
    for (int opening = 0; opening < 2; ++opening) {
        f.Init(nullptr, 31);
        f.LoadAndShow();
        ASSERT_GE(f.cmbFile->findText(second), 1);
        if (opening == 0) {
            EXPECT_EQ(f.mstrRptFileName, QStringLiteral("采购收货单"));
            f.cmbFile->setCurrentIndex(f.cmbFile->findText(second));
            f.cmbFile_Click();
        } else {
            EXPECT_EQ(f.cmbFile->currentText(), second);
            EXPECT_EQ(f.mstrRptFileName, second);
        }
        f.close();
    }
}

TEST_P(OrderPrintTest, PrintRules) {
    struct Case {
        const char* name;
        long printOne, flagE, kind, direct;
        bool admin, prints;
        const char* rptFile;
        const char* box;  // start of the one box shown, or empty
        int pdfs;
        long storedAfter;
    };
    const Case cases[] = {
        {"preview closed", 0, 0, 0, 0, true, false, nullptr, "", 0, 0},
        {"preview printed", 0, 0, 0, 0, true, true, nullptr, "", 1, 1},
        {"missing template", 0, 0, 0, 1, true, false, "无此报表", "Exclamation:报表文件[", 0, 0},
        {"void", 0, -1, 0, 1, true, false, nullptr, "", 1, -1},
        {"reprint refused", 1, 1, 0, 1, false, false, nullptr, "Exclamation:该单据已经打印过，不能重复打印", 0, 1},
        {"reprint by administrator", 1, 1, 0, 1, true, false, nullptr, "", 1, 1},
        {"design ignores the rules", 1, 1, 1, 0, false, false, nullptr, "", 0, 1},
    };
    PrintExec = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintOne = c.printOne;
        SetAdmin(c.admin);
        userPrints = c.prints;
        Exec(QStringLiteral("Update JXC_IOCK Set FlagE=") + QString::number(c.flagE) + QStringLiteral(" Where Code='R1'"));
        for (const QString& f : Pdfs()) QFile::remove(QDir(out.path()).filePath(f));
        Open(QStringLiteral("R1"), 31);
        if (c.rptFile) w->mstrRptFileName = QString::fromUtf8(c.rptFile);
        w->ProcPrintPreview(c.kind, c.direct, 0, 0);
        const QStringList boxes = Boxes();
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8(c.box))) << boxes[0].toStdString();
        } else {
            EXPECT_EQ(boxes, QStringList{});
        }
        EXPECT_EQ(Pdfs().size(), c.pdfs);
        EXPECT_EQ(StoredFlagE(), c.storedAfter);
        EXPECT_EQ(w->mcOrder->FlagE, c.storedAfter);
        w->close();
    }
    // The missing template's box names the full path.
    PrintOne = 0;
    Open(QStringLiteral("R1"), 31);
    w->mstrRptFileName = QStringLiteral("无此报表");
    w->ProcPrintPreview(0, 1, 0, 0);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:报表文件[") + DftPathRpt + QStringLiteral("/出入库单/无此报表.tab]不存在，请在样式设计中选择相应的报表文件！")});
}

// A voucher running over several pages: each page starts with the title, the number and the column headings;
// the totals come once, on the last page, to the cent.
TEST_P(OrderPrintTest, ALongVoucherHeadsEveryPageAndTotalsOnce) {
    for (int n = 1; n <= 120; ++n)
        Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, Name, CLName, Unit, Amount, Price, "
                            "OriginPrice, SumP, IOType) Values (%1, %1, 'R1', 'G1', 'G1', '甲%1', '甲%1', '个', 1, 0.25, 0.25, 0.25, 1)")
                 .arg(1000 + n));
    Open(QStringLiteral("R1"), 31);
    w->ProcPrintPreview(0, 1, 0, 0);
    ASSERT_EQ(Pdfs(), QStringList{QStringLiteral("001.pdf")});
    QStringList pages = PdfText(QStringLiteral("001.pdf")).split(u'\f');
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        for (const char* head : {"采购收货单", "单据编号", "R1", "商品编码", "金额"})
            EXPECT_TRUE(pages[i].contains(QString::fromUtf8(head))) << "page " << i + 1 << " " << head;
        EXPECT_EQ(pages[i].contains(QStringLiteral("合计")), i == pages.size() - 1) << "page " << i + 1;
    }
    // 2×5 + 3×4 + 120×0.25
    EXPECT_TRUE(pages.last().contains(QStringLiteral("52.00"))) << pages.last().toStdString();
}

// A voucher with tax prints each line so that it multiplies out and adds up: 单价 with the decimals the line
// keeps (not cut to cents, in the window neither), 不含税金额 and 税额 beside 金额, net and tax summing to the amount on every line,
// in the totals and in the stored 不含税金额; merged lines add up their stored amounts and taxes.
TEST_P(OrderPrintTest, AVoucherWithTaxPrintsPricesThatMultiplyOutAndItsNetAndTax) {
    Exec(QStringLiteral("Delete From JXC_CK"));
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice, MtlType) Values (1, 'G1', '甲', '个', 2, 0)"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice, MtlType) Values (2, 'G2', '乙', '个', 2, 0)"));
    Open(QString(), 31);
    w->mCtrlItems->GetItem(QStringLiteral("Vender"))->SetText(QStringLiteral("供方"));
    w->mCtrlItems->GetItem(QStringLiteral("InCK"))->SetText(QStringLiteral("W1"));
    GridModel* g = w->grdPage->grid();
    const auto type = [&](int row, const char* key, const QString& text) {
        ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QString::fromLatin1(key))) && g->EditCell()) << key;
        ASSERT_TRUE(g->CommitEdit(text)) << key;
    };
    // 3 × 1.2153 × 1.13 = 4.119867: 4.12 of which 0.47 tax; 3 × 1.208 × 1.13 = 4.09512: 4.10, tax 0.47, and
    // 3.62 rounded before tax, a cent short of 4.10 − 0.47.
    for (const auto& [code, net] : {std::pair{"G1", "1.2153"}, std::pair{"G2", "1.208"}, std::pair{"G1", "1.2153"}}) {
        w->InsertMtl(GetMtlByFieldEx(QString::fromLatin1(code), QStringLiteral("v_Pub_CJB"), QStringLiteral("Code")).get(), true);
        const int row = g->Rows() - 1;
        type(row, "Amount", QStringLiteral("3"));
        type(row, "Cess", QStringLiteral("13"));
        type(row, "CJPrice", QString::fromLatin1(net));
        if (HasFatalFailure()) return;
    }
    // The window shows the prices as the print does.
    const int first = g->FixedRows();
    EXPECT_EQ(g->DisplayText(first, g->ColIndex(QStringLiteral("Price"))), QStringLiteral("1.3733"));
    EXPECT_EQ(g->DisplayText(first, g->ColIndex(QStringLiteral("CJPrice"))), QStringLiteral("1.2153"));
    EXPECT_EQ(g->DisplayText(first + 1, g->ColIndex(QStringLiteral("CJPrice"))), QStringLiteral("1.208"));
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("12.34"));
    EXPECT_EQ(Field(QStringLiteral("TotalSumHK")), QStringLiteral("10.93"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->mcOrder->Code;
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select TotalSumHK From JXC_IOCK Where Code='") + code + u'\'').toDouble(), 10.93);

    // Each printed line as its cells read left to right, from its goods code on.
    const auto printed = [&](const QString& pdf) {
        QStringList lines;
        for (const QString& line : PdfText(pdf).split(u'\n')) {
            const QString t = line.simplified();
            if (t.startsWith(QLatin1String("G1 ")) || t.startsWith(QLatin1String("G2 ")) || t.startsWith(QStringLiteral("合计")))
                lines << t;
        }
        return lines;
    };
    w->ProcPrintPreview(0, 1, 0, 0);
    ASSERT_EQ(Pdfs(), QStringList{QStringLiteral("001.pdf")});
    EXPECT_EQ(printed(QStringLiteral("001.pdf")),
              (QStringList{QStringLiteral("G1 甲 个 3 1.3733 1 4.12 13 3.65 0.47"), QStringLiteral("G2 乙 个 3 1.365 1 4.10 13 3.63 0.47"),
                           QStringLiteral("G1 甲 个 3 1.3733 1 4.12 13 3.65 0.47"), QStringLiteral("合计 9 12.34 10.93 1.41")}));
    w->ProcPrintPreview(0, 1, 1, 0);
    ASSERT_EQ(Pdfs().size(), 2);
    EXPECT_EQ(printed(QStringLiteral("002.pdf")),
              (QStringList{QStringLiteral("G1 甲 个 6 1.3733 1 8.24 13 7.30 0.94"), QStringLiteral("G2 乙 个 3 1.365 1 4.10 13 3.63 0.47"),
                           QStringLiteral("合计 9 12.34 10.93 1.41")}));
}

// What a discounted receipt owes and what was taken off it reach its print and its workbook as stored: the
// header discount, the discount amount and the amount after it, and each line's own discount in its row.
TEST_P(OrderPrintTest, ADiscountedVoucherPrintsItsDiscountAndWhatItOwes) {
    Exec(QStringLiteral("Update JXC_IOCK Set Agio=0.9, YHMoney=1.44, TotalPrice=20.56 Where Code='R1'"));
    Exec(QStringLiteral("Update JXC_IOCKCJB Set Agio=0.95 Where BillCode='R1' And CLCode='G1'"));
    Open(QStringLiteral("R1"), 31);
    w->ProcPrintPreview(0, 1, 0, 0);
    EXPECT_EQ(Boxes(), QStringList{});
    ASSERT_EQ(Pdfs(), QStringList{QStringLiteral("001.pdf")});
    QString line;
    QStringList rows;
    for (const QString& l : PdfText(QStringLiteral("001.pdf")).split(u'\n')) {
        if (l.contains(QStringLiteral("优惠金额"))) line = l.simplified();
        if (l.simplified().startsWith(QLatin1String("G"))) rows << l.simplified();
    }
    EXPECT_EQ(line, QStringLiteral("折扣： 0.9 优惠金额： 1.44 金额： 20.56"));
    ASSERT_EQ(rows.size(), 2) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral(" 2 5.00 0.95 10.00"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].contains(QStringLiteral(" 3 4.00 1 12.00"))) << rows[1].toStdString();
    const QString xlsx = out.filePath(QStringLiteral("r1.xlsx"));
    MsgBoxSeam::Script({xlsx, QStringLiteral("No")});
    w->tbrTop_ButtonClick(0, QStringLiteral("Excel"));
    const std::unique_ptr<office::Workbook> wb = office::Workbook::Load(xlsx);
    ASSERT_TRUE(wb);
    QStringList cells;
    for (const office::SheetRow& row : wb->sheets.front().rows)
        for (const auto& [c, v] : row.cells) cells << v.toString();
    for (const char* want : {"优惠金额：", "1.44", "20.56", "0.9"})
        EXPECT_TRUE(cells.contains(QString::fromUtf8(want))) << want << cells.join(u'|').toStdString();
}

// Export: a cancelled save box exports nothing; a file answered gets the filled report, and PrintExec
// does not count an export as a print.
TEST_P(OrderPrintTest, ExportAsksForTheFile) {
    PrintExec = 1;
    Open(QStringLiteral("R1"), 31);
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    w->tbrTop_ButtonClick(0, QStringLiteral("Excel"));
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("r1.xlsx"))));
    MsgBoxSeam::Script({out.filePath(QStringLiteral("r1.xlsx")), QStringLiteral("No")});
    w->tbrTop_ButtonClick(0, QStringLiteral("Excel"));
    EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("r1.xlsx"))).size() > 0);
    EXPECT_EQ(StoredFlagE(), 0);
    EXPECT_EQ(Pdfs(), QStringList{});
}

// Printing with sizes: the grid's size columns (headers "尺码…", up to "SizeEx") become M1, M2 …; the
// work table's rows of another print are neither printed nor removed, this print's are gone afterwards.
TEST_P(OrderPrintTest, SizeColumnsGoThroughTheWorkTable) {
    Exec(QStringLiteral("Insert Into JXC_IOCKCJBEx (PrintID, ID, BillCode, CLCode, Amount, M1) Values ('other', 1, 'R1', 'X9', 1, 7)"));
    Open(QStringLiteral("R1"), 31);
    GridModel* g = w->grdPage->grid();
    const int sizeEx = g->ColIndex(QStringLiteral("SizeEx"));
    ASSERT_GE(sizeEx, g->FixedCols() + 2);
    g->SetTextMatrix(0, sizeEx - 2, QStringLiteral("尺码\rS"));
    g->SetTextMatrix(0, sizeEx - 1, QStringLiteral("尺码\rM"));
    const int first = g->FixedRows();
    const char* cells[2][2] = {{"1", "x"}, {"", "2.5"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) g->SetTextMatrix(first + r, sizeEx - 2 + c, QString::fromLatin1(cells[r][c]));
    w->chkPrintCM->setChecked(true);

    QStringList printed;
    OrderPreview() = [&](QWidget*, const PreviewRequest& r) {
        for (RecordsetPtr rs = r.Detail; rs && !rs->Eof(); rs->MoveNext())
            printed << CStr(rs->Fields(QStringLiteral("CLCode"))) + u'|' + CStr(rs->Fields(QStringLiteral("M1"))) + u'|' +
                           CStr(rs->Fields(QStringLiteral("M2"))) + u'|' + CStr(rs->Fields(QStringLiteral("M3"))) + u'|' +
                           CStr(rs->Fields(QStringLiteral("PerJS"))) + u'|' + CStr(rs->Fields(QStringLiteral("SumHK")));
    };
    w->ProcPrintPreview(0, 0, 0, 0);
    EXPECT_EQ(printed, (QStringList{QStringLiteral("G1|1|0|0|2|10"), QStringLiteral("G2|0|2.5|0|3|12")}));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJBEx")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select PrintID From JXC_IOCKCJBEx")).toString(), QStringLiteral("other"));

    // Without the box the lines come from the line table, with no size columns.
    printed.clear();
    w->chkPrintCM->setChecked(false);
    w->ProcPrintPreview(0, 0, 0, 0);
    EXPECT_EQ(printed, (QStringList{QStringLiteral("G1|||||10"), QStringLiteral("G2|||||12")}));
}

// The top bars' entries: "PrintSet" opens the template in the designer with the header and no lines,
// "PrintDirect" prints at once; "styleimp" needs the administrator's commands; "完工处理" of a work order
// needs an audit and switches the operations menu, which shows the stored mark when the order is opened again.
TEST_P(OrderPrintTest, TheTopBarsEntries) {
    QList<PreviewRequest> seen;
    OrderPreview() = [&](QWidget*, const PreviewRequest& r) { seen << r; };
    Open(QStringLiteral("R1"), 31);
    w->tbrTop_ButtonMenuClick(2, QStringLiteral("PrintSet"));
    w->tbrTop_ButtonMenuClick(2, QStringLiteral("printdirect"));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].Mode, 1);
    EXPECT_FALSE(seen[0].Detail);
    EXPECT_TRUE(seen[0].Main && !seen[0].Main->Eof());
    EXPECT_TRUE(seen[0].Template.endsWith(QStringLiteral("/出入库单/采购收货单.tab")));
    EXPECT_EQ(seen[1].Mode, 0);
    EXPECT_EQ(seen[1].Direct, 1);
    EXPECT_TRUE(seen[1].Detail && seen[1].Detail->RecordCount() == 2);

    SetAdmin(false);
    w->tbrTop_ButtonMenuClick(0, QStringLiteral("StyleImp"));
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("没有对该操作的权限"))) << boxes[0].toStdString();
    w->close();

    Exec(QStringLiteral("Insert Into SC_JGD (ID, Code, OrderType, CheckFlag) Values (5, 'JG5', 4702, 0)"));
    Open(QStringLiteral("JG5"), 4702);
    auto entry = [&](const char* key) -> QAction* {
        QAction* oper = w->Button(0, QStringLiteral("Oper"));
        for (QAction* i : oper && oper->menu() ? oper->menu()->actions() : QList<QAction*>())
            if (i->objectName() == QLatin1String(key)) return i;
        return nullptr;
    };
    ASSERT_TRUE(entry("FinishWork") && entry("UnFinishWork"));
    w->tbrTop_ButtonMenuClick(0, QStringLiteral("FinishWork"));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:还未审核不能做完工处理！")});
    EXPECT_EQ(Scalar(QStringLiteral("Select FlagFinish From SC_JGD Where ID=5")).toInt(), 0);
    w->mcOrder->CheckFlag = 1;
    w->tbrTop_ButtonMenuClick(0, QStringLiteral("FinishWork"));
    EXPECT_EQ(Boxes(), QStringList{});
    EXPECT_EQ(Scalar(QStringLiteral("Select FlagFinish From SC_JGD Where ID=5")).toInt(), 1);
    EXPECT_FALSE(entry("FinishWork")->isEnabled());
    EXPECT_TRUE(entry("UnFinishWork")->isEnabled());
    // Opened again, the work order shows its stored mark.
    Exec(QStringLiteral("Update SC_JGD Set CheckFlag=1 Where ID=5"));
    w->close();
    Open(QStringLiteral("JG5"), 4702);
    EXPECT_FALSE(entry("FinishWork")->isEnabled());
    EXPECT_TRUE(entry("UnFinishWork")->isEnabled());
    w->tbrTop_ButtonMenuClick(0, QStringLiteral("unfinishwork"));
    EXPECT_EQ(Scalar(QStringLiteral("Select FlagFinish From SC_JGD Where ID=5")).toInt(), 0);
    EXPECT_TRUE(entry("FinishWork")->isEnabled());
}

// A purchase order's operations menu offers the receipt as the window loads; choosing it stores a receipt
// of the order's lines and opens it in a window of its own.
TEST_P(OrderPrintTest, AReceiptFromAnOrdersMenu) {
    clsOrder po;
    po.SetOrderType(1);
    po.Code = QStringLiteral("CD1");
    po.BillDate = QStringLiteral("2024-05-01");
    po.Vender = QStringLiteral("供方");
    ASSERT_TRUE(AddOrder(po));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, OrderNo, BillCode, Code, CLCode, Name, CLName, Unit, Amount, Price) "
                        "Values (901, 1, 'CD1', 'G1', 'G1', 'G1', 'G1', '个', 4, 5)"));
    const auto keepWindows = OrderWindows();
    QList<std::shared_ptr<clsOrder>> opened;
    QWidget host;
    OrderWindows().New = [&]() -> QWidget* { return &host; };
    OrderWindows().Init = [&](QWidget*, std::shared_ptr<clsOrder> o, long, long, long, const QString&) { opened << o; };
    OrderWindows().SetMsgID = [](QWidget*, long) {};
    OrderWindows().Show = [](QWidget*, long) {};
    // The receipt is a voucher of its own kind: the user may add receipts.
    clsPerm mayAdd;
    mayAdd.PermString = QStringLiteral("AAAAAAAAAA");
    PermDict.insert(PermKey(PermUserID, GetMsgIDByOrderType(31)), mayAdd);
    Open(QStringLiteral("CD1"), 1);
    QAction* item = nullptr;
    for (QAction* i : w->Button(0, QStringLiteral("Oper"))->menu()->actions())
        if (i->objectName() == QLatin1String("buildcgrkd")) item = i;
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("生成采购收货单"));
    w->tbrTop_ButtonMenuClick(0, QStringLiteral("BuildCGRKD"));
    OrderWindows() = keepWindows;
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0]->OrderType(), 31);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=31 And OldCode='CD1'")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Sum(Amount) From JXC_IOCKCJB Where BillCode='") + opened[0]->Code + u'\'').toDouble(), 4);
}

// The finder's 套打 through the kind's default template, a main/detail one: each chosen voucher prints on its
// own, as from its window (head, its own lines, its warehouse), under the same print rules.
TEST_P(OrderPrintTest, TheFindersBatchPrintsEachVoucherThroughTheDefaultTemplate) {
    StoreIOCK(71, 31, QStringLiteral("R2"), QStringLiteral(", '另一供方', '', 'W2', '', 'Admin', '2024-05-02', 7, 0, 1, 0, 0"),
              {{"G3", 1, 7, 1, 0}});
    FindOrderRunModal() = [](QDialog*) { return int(QDialog::Rejected); };
    // A clerk who may list and print receipts.
    auto clerk = [&](bool admin) {
        SetAdmin(admin);
        clsPerm p;
        p.PermString = QStringLiteral("AAAAAAAAAA");
        PermDict.insert(PermKey(PermUserID, GetMsgIDByOrderType(31)), p);
    };
    clerk(true);
    dlgFindOrder f;
    f.Init(nullptr, 31);
    f.LoadAndShow();
    f.dtpStart->setDate(QDate(2024, 5, 1));
    f.dtpEnd->setDate(QDate(2024, 5, 31));
    f.cmbType->setCurrentIndex(f.cmbType->findText(QStringLiteral("采购收货单")));
    f.cmbType_Click();
    f.LoadRsOrderToGrid();
    ASSERT_EQ(f.grdPage->grid()->Rows() - f.grdPage->grid()->FixedRows(), 2);
    {
        ReportControl shipped;
        ASSERT_TRUE(shipped.OpenFile(f.TemplatePath())) << f.TemplatePath().toStdString();
        ASSERT_EQ(shipped.GetCellUserValue(1, 1), 1);
    }
    // R2 printed before: under PrintOne only the administrator prints it again; R1 becomes executed.
    PrintExec = PrintOne = 1;
    clerk(false);
    f.tbrTop_ButtonClick(QStringLiteral("PrintPreview"));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:单据[R2]已经打印过，不能重复打印,只有管理员权限可重复打印!")});
    ASSERT_EQ(Pdfs(), QStringList{QStringLiteral("001.pdf")});
    const QString r1 = PdfText(QStringLiteral("001.pdf"));
    for (const char* part : {"采购收货单", "R1", "供方", "W1", "G1", "G2", "22.00"})
        EXPECT_TRUE(r1.contains(QString::fromUtf8(part))) << part << "\n" << r1.toStdString();
    EXPECT_FALSE(r1.contains(QStringLiteral("G3")) || r1.contains(QStringLiteral("另一供方"))) << r1.toStdString();
    EXPECT_EQ(StoredFlagE(), 1);

    clerk(true);
    f.tbrTop_ButtonClick(QStringLiteral("PrintPreview"));
    EXPECT_EQ(Boxes(), QStringList{});
    ASSERT_EQ(Pdfs().size(), 3);
    const QString both = PdfText(QStringLiteral("002.pdf")) + u'|' + PdfText(QStringLiteral("003.pdf"));
    for (const char* part : {"R2", "另一供方", "W2", "G3", "7.00"})
        EXPECT_TRUE(both.contains(QString::fromUtf8(part))) << part << "\n" << both.toStdString();
    f.close();
    FindOrderRunModal() = [](QDialog* d) { return d->exec(); };
}

DB_ENGINES(OrderPrintTest);

class ProbeOrderPrintTest : public ProbeOn<OrderPrintTest> {};

// The probe prints straight from the print button's menu into LANXU_PRINT_DIR; the preview runs to its end.
TEST_P(ProbeOrderPrintTest, DirectPrintBecomesAPdf) {
    const QStringList lines = Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("R1"), QStringLiteral("menu=PrintDirect")});
    EXPECT_TRUE(lines.contains(QStringLiteral("window\tfrmPreview"))) << lines.join(u'\n').toStdString();
    ASSERT_EQ(Pdfs(), QStringList{QStringLiteral("001.pdf")}) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(PdfText(QStringLiteral("001.pdf")).contains(QStringLiteral("采购收货单")));
}

DB_ENGINES(ProbeOrderPrintTest);

} // namespace
