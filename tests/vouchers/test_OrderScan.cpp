// Codes and scans in the voucher window: the scan frame (bar codes, separators, scale codes, batches and
// positions, stocktakes), the manual frame, anti-counterfeit codes of both schemes, and bar-code lists
// handed over by the import window with their log.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "platform/db/RepeatedQuery.h"
#include "platform/os/Shell.h"
#include "support/ProbeFixture.h"
#include "util/mdlFile.h"
#include "vouchers/OrderScanRules.h"
#include "vouchers/OrderWindowFixture.h"

namespace {

// These rules work on plain text and numbers with no window or database, so they run as ordinary
// TEST cases. The window tests further down rely on the same splitting and separator rules.
TEST(OrderScanRules, PartsSeparatorsAndQuantities) {
    // Empty text still gives one empty part, not an empty list, and a closing line break likewise
    // leaves an empty last part. Whoever walks the parts has to pass over empty ones.
    EXPECT_EQ(OrderScanParts(QString()), QStringList{QString()});
    EXPECT_EQ(OrderScanParts(QStringLiteral("a\r\nb\r\n")), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()}));
    // A clipboard's lines end in CR LF, LF or CR, mixed too.
    EXPECT_EQ(OrderScanParts(QStringLiteral("a\nb")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // CR LF counts as one break, so no empty part appears between "b" and "c"; the closing LF
    // leaves the last empty part.
    EXPECT_EQ(OrderScanParts(QStringLiteral("a\rb\r\nc\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()}));
    EXPECT_EQ(OrderScanSeparator(QStringLiteral("逗号")), QChar(u','));
    EXPECT_EQ(OrderScanSeparator(QStringLiteral("Tab键")), QChar(u'\t'));
    // A text the list does not know falls back to Tab, the same separator that "Tab键" gives.
    EXPECT_EQ(OrderScanSeparator(QStringLiteral("分号")), QChar(u'\t')) << "a value the list does not hold";
    struct Case {
        const char* part;
        bool ok;
        const char* code;
        double amount;
    };
    // Without a separator the quantity is 1. A separator with nothing or no clean number behind it
    // fails, as does a part with two separators: "6901,5x" is not read as 5, and "a,b,3" is not
    // read as code "a,b".
    const Case cases[] = {{"6901", true, "6901", 1}, {"6901,5", true, "6901", 5}, {"6901,2.5", true, "6901", 2.5},
                          {"6901,", false, "", 0},   {"6901,5x", false, "", 0}, {"a,b,3", false, "", 0}};
    for (const Case& c : cases) {
        QString code;
        double amount = 0;
        EXPECT_EQ(OrderScanSplit(QString::fromUtf8(c.part), u',', code, amount), c.ok) << c.part;
        // After a failed split only the return value is a promise; code and amount are not
        // checked, so callers must not use them.
        if (!c.ok) continue;
        EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.part;
        EXPECT_DOUBLE_EQ(amount, c.amount) << c.part;
    }
}

TEST(OrderScanRules, AntiCounterfeitPiecesOfBothSchemes) {
    // In this scheme the length alone decides: 8 characters give 48 pieces, 9 give 96, 10 and 11
    // give 12. The neighbouring lengths 7, 12 and 13 give 0, which pins both ends of the range.
    const std::pair<int, int> zero[] = {{7, 0}, {8, 48}, {9, 96}, {10, 12}, {11, 12}, {12, 0}, {13, 0}};
    for (auto [len, pieces] : zero) EXPECT_EQ(OrderAntiPieces0(len), pieces) << len;
    struct Case {
        const char* code;
        bool receipt;
        int pieces;
    };
    // Here length, leading digits and direction decide together. At 8 characters a leading 9 gives
    // 20 on a receipt and 48 on an issue, and a leading 8 gives the reverse. At 12 characters a
    // code ending in 00 stands for several pieces (5 or 12 here), while one ending in 01 is a
    // single piece. Lengths 9, 11 and 13 give 0.
    const Case cases[] = {
        {"91234567", true, 20},      {"91234567", false, 48},      {"81234567", true, 48},    {"81234567", false, 20},
        {"1100000000", true, 36},    {"2100000000", false, 36},    {"1200000000", true, 24},  {"2200000000", true, 24},
        {"3100000000", true, 12},    {"912345678900", true, 5},    {"812345678900", true, 12}, {"912345678901", false, 1},
        {"123456789", true, 0},      {"12345678901", false, 0},    {"1234567890123", true, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(OrderAntiPieces1(QString::fromLatin1(c.code), c.receipt), c.pieces) << c.code;
    // Year, month, day and time parts are two digits each with leading zeros, so 9:05:07 becomes
    // 090507.
    EXPECT_EQ(OrderImportLogName(QDateTime(QDate(2024, 5, 20), QTime(9, 5, 7))), QStringLiteral("24-05-20_090507.txt"));
}

// Opens voucher windows over a small set of goods and feeds them scans. The settings it touches
// are globals that outlive a test, so SetUp gives them known values and TearDown puts back those
// that tests change.
class OrderScanTest : public OrderWindowTest {
protected:
    QString logDir;
    void SetUp() override {
        OrderWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before the home folder and the database are used.
        if (IsSkipped() || HasFatalFailure()) return;
        DftPriceType = 0;
        AnitCodeMode = 0;
        KeyEnter = 0;
        StrBarCodeMode.clear();
        logDir = home.File(QStringLiteral("Log"));
        QDir().mkpath(logDir);
        DftPathLog = logDir;
        // With the dry run on, requests to open a file are read back from the seam's log, as the
        // receipt import test does.
        ShellSeam::SetDryRun(true);
        ShellSeam::ClearLog();
        // The two closing numbers are cost and sale price; receipts below price at cost (G1 at 6).
        // G3 has no bar code, O''1 is the SQL spelling of O'1, 12345 and Z0001 are found through
        // scale codes, and Z0001 has price 0.
        const char* goods[] = {
            "(1, 'G1', '甲', '个', '6901', 6, 10)",        "(2, 'G2', '乙', '个', '6902', 4, 5)",
            "(3, 'G3', '丙', '个', '', 3, 3)",             "(4, 'G4', '丁', '个', 'O''1', 2, 2)",
            "(5, '12345', '称重', 'kg', '', 8, 20)",       "(6, 'Z0001', '无价', 'kg', '', 0, 0)",
            "(7, 'G7', '箱货', '箱', '6901234567890', 1, 1)",
        };
        for (const char* g : goods)
            Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, BarCode, CostPrice, SalePrice) Values ") +
                 QString::fromUtf8(g));
    }
    // The own settings are undone first, then the base class tears down its part.
    void TearDown() override {
        AnitCodeMode = 0;
        KeyEnter = 0;
        StrBarCodeMode.clear();
        DftPathLog.clear();
        ShellSeam::SetDryRun(false);
        OrderWindowTest::TearDown();
    }
    GridModel* G() { return w->grdPage->grid(); }
    // The detail grid holds the anti-counterfeit codes, one row for each booked code, beside the
    // voucher's own lines in G().
    GridModel* D() { return w->grdDetail->grid(); }
    // The lines as "CODE:AMOUNT", in grid order.
    QStringList Got() {
        QStringList out;
        // A row without goods behind it gives no object and is left out, so the result holds real
        // lines only.
        for (int r = G()->FixedRows(); r < G()->Rows(); ++r)
            if (auto m = GetRowMtl(*G(), r)) out << m->Code + u':' + CStr(QVariant(m->Amount()));
        return out;
    }
    // n counts from 1 after the fixed rows: with one fixed row, n = 1 reads grid row 1.
    QString DetailCell(int n, const char* key) {
        return D()->TextMatrix(D()->FixedRows() + n - 1, D()->ColIndex(QString::fromLatin1(key)));
    }
    // Puts the text in the box and sends Enter (13), the way a scanner ends its input. A window
    // must be open, and whatever the scan leaves in the box can be checked afterwards.
    void Scan(const QString& text) {
        w->txtBarCode->setText(text);
        int key = 13;
        w->txtBarCode_KeyPress(key);
    }
    // The import window's grid: the match row fixed, a number column, the codes under BarCode, all selected.
    void SrcGrid(GridModel& src, const QStringList& codes) {
        // Row 0 and column 0 are fixed, so code i lies in row i + 1 and column 0 is free for the
        // number an import writes. The list needs at least one code, or the selection would end
        // before it starts.
        src.SetCols(2);
        src.SetFixedCols(1);
        src.SetRows(1 + int(codes.size()));
        src.SetFixedRows(1);
        src.SetColKey(1, QStringLiteral("BarCode"));
        for (int i = 0; i < codes.size(); ++i) src.SetTextMatrix(i + 1, 1, codes[i]);
        src.Select(1, 1, int(codes.size()), 1);
    }
    // A log that cannot be opened reads as empty, so a caller can take its length as a starting
    // mark even before anything was logged.
    QString ErrLogText() {
        QFile f(ErrLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A stored stock voucher line of the line table.
    void StoredLine(long id, const char* bill, const char* goods, const char* barCode, double amount, int io,
                    const char* extra = "", const char* extraValues = "") {
        // Each arg call fills the lowest markers still open, so the calls must keep this order.
        // extra and extraValues both begin with a comma and must name equally many columns and
        // values. Price is fixed at 9, which the issue import test expects to find again.
        Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, Code, CLCode, Name, CLName, Unit, BarCode, Amount, "
                            "Price, CJPrice, OriginPrice, Agio, IOType%1) Values (%2, '%3', '%4', '%4', '甲', '甲', '个', '%5', %6, 9, 9, 9, 1, "
                            "%7%8)")
                 .arg(QString::fromUtf8(extra)).arg(id).arg(QString::fromUtf8(bill), QString::fromUtf8(goods), QString::fromUtf8(barCode))
                 .arg(amount).arg(io).arg(QString::fromUtf8(extraValues)));
    }
};

TEST_P(OrderScanTest, ScannedTextBecomesLines) {
    // Bar code 69 is what "6'9" would become if the quote were dropped. With G8 in the table such
    // a mistake would show up as an extra line.
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, BarCode, CostPrice, SalePrice) Values "
                        "(8, 'G8', '戊', '个', '69', 1, 1)"));
    // lines is the expected grid and box the text left behind: empty when the scan was taken, the
    // whole scanned text when a part could not be used.
    struct Case {
        const char* name;
        const char* sep;
        const char* mask;
        std::vector<const char*> scans;
        QStringList lines;
        const char* box;
    };
    // In 2212345001507 the goods code is 12345 and 00150 gives 1.5, which wins over the typed 9.
    // With the mask set, 00400 in 2212345004007 is a value of 4.00, and at the cost price 8 that
    // makes 0.5. The pasted lines add 2 and 1 to G1, giving 3. A bad part ends the scan but keeps
    // the lines before it; a scale code at price 0 is passed over and the next part still counts.
    const Case cases[] = {
        {"a repeat adds one", "Tab键", "", {"6901", "6901"}, {"G1:2"}, ""},
        {"comma separator", "逗号", "", {"6901,5"}, {"G1:5"}, ""},
        {"with Tab the comma is part of the code", "Tab键", "", {"6901,5"}, {}, "6901,5"},
        {"pasted lines in order", "Tab键", "", {"6901\t2\r\n6902\r\n6901"}, {"G1:3", "G2:1"}, ""},
        {"a part ending in the separator stops there", "逗号", "", {"6902\r\n6901,\r\n6902"}, {"G2:1"}, "6902\r\n6901,\r\n6902"},
        {"a closing line break adds nothing", "Tab键", "", {"6902\r\n"}, {"G2:1"}, ""},
        {"scale code: the code's quantity replaces the scan's", "逗号", "", {"2212345001507,9"}, {"12345:1.5"}, ""},
        {"scale value at the list price", "Tab键", "FFWWWWWEEEEEC", {"2212345004007"}, {"12345:0.5"}, ""},
        {"scale value at list price 0 is dropped", "Tab键", "FFWWWWWEEEEEC", {"22Z0001004007\r\n6901"}, {"G1:1"}, ""},
        {"a quote is data", "Tab键", "", {"O'1", "6'9"}, {"G4:1"}, "6'9"},
        {"an unknown code adds nothing and stays", "Tab键", "", {"0000"}, {}, "0000"},
        {"lines ending in LF", "Tab键", "", {"6901\n6902\n"}, {"G1:1", "G2:1"}, ""},
        {"lines ending in CR", "Tab键", "", {"6901\r6902"}, {"G1:1", "G2:1"}, ""},
    };
    // Each case gets a fresh window, so lines, box text and separator cannot leak from one case
    // into the next.
    for (const Case& c : cases) {
        StrBarCodeMode = QString::fromLatin1(c.mask);
        Open(QString(), 31);
        w->cmbSep->setCurrentIndex(w->cmbSep->findText(QString::fromUtf8(c.sep)));
        // The error log grows across cases; remembering its length lets the check look only at
        // what this case added.
        const QString before = ErrLogText();
        for (const char* s : c.scans) Scan(QString::fromUtf8(s));
        EXPECT_EQ(Got(), c.lines) << c.name;
        EXPECT_EQ(w->txtBarCode->text(), QString::fromUtf8(c.box)) << c.name;
        if (QByteArray(c.name).contains("list price 0")) {
            EXPECT_TRUE(ErrLogText().mid(before.size()).contains(QLatin1String("InsertMtlByCodeOne"))) << "the dropped code is logged";
        }
        w->close();
    }
}

// G3 has an empty bar code. If an empty part were looked up like a code it would match this line
// and raise it from 0, so both the closing line break of a scan and an empty box must do nothing.
TEST_P(OrderScanTest, EmptyPartsLeaveLinesWithoutBarCodeAlone) {
    Open(QString(), 31);
    w->InsertMtl(GetMtlFromDBByCode(QStringLiteral("G3"), 1, QString()).get(), true);
    Scan(QStringLiteral("6901\r\n"));
    Scan(QString());
    EXPECT_EQ(Got(), (QStringList{QStringLiteral("G3:0"), QStringLiteral("G1:1")}));
}

// The same two scans that give G1:2 on a receipt leave 1 here, because a stocktake writes the
// counted quantity into the existing line.
TEST_P(OrderScanTest, StocktakeScanSetsTheCountedQuantity) {
    Open(QString(), 56);
    Scan(QStringLiteral("6901"));
    Scan(QStringLiteral("6901"));
    ASSERT_EQ(Got().size(), 1);
    auto m = GetRowMtl(*G(), G()->FixedRows());
    EXPECT_DOUBLE_EQ(m->PDAmount, 1) << "the second scan counts 1 again, it does not add";
    EXPECT_DOUBLE_EQ(m->Amount(), 1) << "nothing in stock: the difference is the count";
}

TEST_P(OrderScanTest, PositionsAndBatches) {
    StoredLine(901, "R1", "G1", "6901", 3, 1, ", PiHao", ", '20240001'");
    // In this mode the box takes positions and batch numbers. The batch 20240001 comes from the
    // stored line, which supplies goods and quantity for the new one.
    AnitCodeMode = 2;
    Open(QString(), 41);
    const int posCol = G()->ColIndex(QStringLiteral("PosCode"));
    Scan(QStringLiteral("123456789"));
    EXPECT_EQ(w->txtBarCode->text(), QString()) << "a 9-character text is only cleared";
    // The window holds the position until a line is made, and the batch line then takes it over.
    // The position therefore has to be scanned before the batch.
    Scan(QStringLiteral("A-01-02-03X"));
    EXPECT_EQ(w->mstrPosCode, QStringLiteral("A-01-02-03")) << "an 11-character position keeps its first 10";
    EXPECT_TRUE(Got().isEmpty());
    Scan(QStringLiteral("20240001"));
    ASSERT_EQ(Got(), QStringList{QStringLiteral("G1:3")}) << "the stored line's values";
    EXPECT_EQ(G()->TextMatrix(G()->FixedRows(), posCol), QStringLiteral("A-01-02-03"));
    Scan(QStringLiteral("20240001"));
    EXPECT_EQ(w->txtBarCode->text(), QStringLiteral("20240001")) << "a batch already on a line stays in the box";
    EXPECT_EQ(Got().size(), 1);
}

TEST_P(OrderScanTest, ManualFrame) {
    Open(QString(), 31);
    w->chkShowFZInPut->setChecked(true);
    // Qt's setChecked does not emit clicked, so the handler is called directly.
    w->chkShowFZInPut_Click();
    w->optInputMode[1]->setChecked(true);
    EXPECT_FALSE(w->frameInput[1]->isHidden()) << "the manual mode shows its frame";
    EXPECT_TRUE(w->frameInput[0]->isHidden());
    w->optInputMode[0]->setChecked(true);
    EXPECT_FALSE(w->frameInput[0]->isHidden());
    EXPECT_TRUE(w->frameInput[1]->isHidden());
    w->txtCLCode->setText(QStringLiteral("G1"));
    int key = 13;
    w->txtCLCode_KeyPress(key);
    EXPECT_EQ(w->txtCLName->text(), QStringLiteral("甲"));
    EXPECT_EQ(w->txtPrice->text(), QStringLiteral("6")) << "a receipt shows the cost price";
    EXPECT_EQ(w->cmbUnit->currentText(), QStringLiteral("个"));
    // Only the leading number counts: "3箱" ends up as quantity 3 on the line.
    w->txtAmount->setText(QStringLiteral("3箱"));
    w->txtPrice->setText(QStringLiteral("7.5"));
    // With KeyEnter on, Enter in the quantity box clears the price and adds no line; Enter in the
    // price box adds it. That is why 7.5 is typed twice, and it then replaces the cost price 6.
    KeyEnter = 1;
    w->txtAmount_KeyPress(key);
    EXPECT_TRUE(Got().isEmpty()) << "with KeyEnter on the quantity box moves on";
    EXPECT_EQ(w->txtPrice->text(), QString());
    w->txtPrice->setText(QStringLiteral("7.5"));
    w->txtPrice_KeyPress(key);
    ASSERT_EQ(Got(), QStringList{QStringLiteral("G1:3")});
    auto m = GetRowMtl(*G(), G()->FixedRows());
    EXPECT_DOUBLE_EQ(m->OriginPrice(), 7.5);
    EXPECT_EQ(m->BarCode, QString()) << "manual lines carry the empty bar-code box";
    EXPECT_EQ(w->txtCLCode->text(), QString());
    w->txtCLCode->setText(QStringLiteral("G'X"));
    w->txtAmount->setText(QStringLiteral("1"));
    // With KeyEnter off, Enter in the quantity box tries to add the line itself, so this reaches
    // the lookup of the quoted code.
    KeyEnter = 0;
    w->txtAmount_KeyPress(key);
    EXPECT_EQ(Got().size(), 1) << "an unknown code (a quote in it) adds nothing";
}

// Scheme 0 is the mode set in SetUp. The booked receipt R1 exists for the second half, where an
// issue looks its code up.
TEST_P(OrderScanTest, AntiCodesSchemeZero) {
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, BillDate) Values (1, 31, 'R1', '2024-05-01')"));
    StoredLine(901, "R1", "G7", "6901234567890", 12, 1, ", CusText1", ", '批注'");
    Exec(QStringLiteral("Insert Into JXC_IOCKCJBAnti (BillCode, CLCode, BarCode, AntiCode, Amount) "
                        "Values ('R1', 'G7', '6901234567890', '12345678', 12)"));
    // Receipt: a bar code opens the line, each code adds its pieces to it.
    Open(QString(), 31);
    w->chkBarCodeMode->setChecked(true);
    // The bar code only opens the line with quantity 0; the pieces come from the codes that
    // follow, 96 for one of 9 characters.
    Scan(QStringLiteral("6901234567890"));
    EXPECT_EQ(Got(), QStringList{QStringLiteral("G7:0")});
    Scan(QStringLiteral("123456789"));
    Scan(QStringLiteral("123456789"));
    EXPECT_EQ(Got(), QStringList{QStringLiteral("G7:96")}) << "the same code again is ignored";
    ASSERT_EQ(D()->Rows() - D()->FixedRows(), 1);
    EXPECT_EQ(DetailCell(1, "AntiCode"), QStringLiteral("123456789"));
    EXPECT_EQ(DetailCell(1, "CLCode"), QStringLiteral("G7"));
    EXPECT_EQ(DetailCell(1, "BarCode"), QStringLiteral("6901234567890"));
    EXPECT_EQ(DetailCell(1, "Amount"), QStringLiteral("96"));
    EXPECT_EQ(DetailCell(1, "BillCode"), w->mcOrder->Code);
    EXPECT_EQ(w->txtBarCode->text(), QString());
    w->close();
    // Issue: the receipt that booked the code gives the goods; a 10-character code found by its first 8.
    Open(QString(), 41);
    w->chkBarCodeMode->setChecked(true);
    // The first eight characters, 12345678, are the code booked with R1, so goods and custom text
    // come from that receipt's line. A 10-character code counts 12 pieces.
    Scan(QStringLiteral("1234567801"));
    ASSERT_EQ(Got(), QStringList{QStringLiteral("G7:12")});
    EXPECT_EQ(GetRowMtl(*G(), G()->FixedRows())->CusText1, QStringLiteral("批注"));
    EXPECT_EQ(DetailCell(1, "AntiCode"), QStringLiteral("1234567801")) << "the row keeps the code as scanned";
    Scan(QStringLiteral("9999999999"));
    EXPECT_EQ(D()->Rows() - D()->FixedRows(), 1) << "a code no receipt booked adds nothing";
}

// With bar-code entry on, a stored voucher shows its codes, a save keeps them, and a voucher begun after it
// in the same window starts without them and stores only its own.
TEST_P(OrderScanTest, AVouchersCodesAreShownKeptAndNeverCarriedToTheNext) {
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name) Values (91, '91', 'W9')"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, BillDate, InCK, Vender, InOutType) "
                        "Values (1, 31, 'R1', '2024-05-01', 'W9', '供方', 1)"));
    StoredLine(901, "R1", "G7", "6901234567890", 12, 1, ", CKName", ", 'W9'");
    Exec(QStringLiteral("Insert Into JXC_IOCKCJBAnti (BillCode, CLCode, BarCode, AntiCode, Amount) "
                        "Values ('R1', 'G7', '6901234567890', '12345678', 12)"));
    // One helper counts the codes stored for a voucher, the other those shown in the window.
    // Comparing both tells a display that was not cleared from a save that wrote wrong rows.
    const auto stored = [&](const QString& bill) {
        return Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJBAnti Where BillCode='") + bill + u'\'').toInt();
    };
    const auto shown = [&] { return D()->Rows() - D()->FixedRows(); };
    // The options stay for the next opening, as a user leaves them.
    Open(QString(), 31);
    w->chkBarCodeMode->setChecked(true);
    w->chkShowFZInPut->setChecked(true);
    w->close();
    Open(QStringLiteral("R1"), 31);
    ASSERT_EQ(w->mlngBarCodeMode, 1);
    ASSERT_EQ(shown(), 1);
    EXPECT_EQ(DetailCell(1, "AntiCode"), QStringLiteral("12345678"));
    // If the save is refused, the last message box text is printed as the reason.
    ASSERT_TRUE(w->ProcSaveOrder(false)) << MsgBoxSeam::Log().value(MsgBoxSeam::Log().size() - 1).text.toStdString();
    EXPECT_EQ(stored(QStringLiteral("R1")), 1) << "a save keeps the codes it showed";
    // Starts a new voucher in the same window. Rows still shown here would be saved again under
    // the new voucher's code.
    w->ProcOrder(2, false);
    EXPECT_EQ(shown(), 0);
    // The new voucher gets its warehouse and partner before it is saved. A combo box with a fixed
    // list is set by finding the entry; other controls take the text directly.
    for (const auto& [key, text] : {std::pair{"InCK", "W9"}, std::pair{"Vender", "供方"}}) {
        ControlItem* item = w->mCtrlItems->GetItem(QString::fromLatin1(key));
        ASSERT_TRUE(item) << key;
        if (auto* cmb = qobject_cast<QComboBox*>(item->mCtrl.data()); cmb && !cmb->isEditable())
            cmb->setCurrentIndex(cmb->findText(QString::fromUtf8(text)));
        else item->SetText(QString::fromUtf8(text));
    }
    Scan(QStringLiteral("6901234567890"));
    Scan(QStringLiteral("123456789"));
    ASSERT_EQ(shown(), 1);
    ASSERT_TRUE(w->ProcSaveOrder(false)) << MsgBoxSeam::Log().value(MsgBoxSeam::Log().size() - 1).text.toStdString();
    const QString second = w->mcOrder->Code;
    ASSERT_NE(second, QStringLiteral("R1"));
    EXPECT_EQ(stored(second), 1);
    w->ProcOrder(2, false);
    EXPECT_EQ(shown(), 0);
    // Saving the second voucher must neither remove nor double the codes of the first.
    EXPECT_EQ(stored(QStringLiteral("R1")), 1);
}

TEST_P(OrderScanTest, AntiCodesSchemeOne) {
    AnitCodeMode = 1;
    Open(QString(), 41);
    w->chkBarCodeMode->setChecked(true);
    w->InsertMtl(GetMtlFromDBByCode(QStringLiteral("G1"), 2, QString()).get(), true);
    // Row 0 is the fixed heading, so no goods line is current when the first code arrives.
    G()->SetRow(0);
    Scan(QStringLiteral("81234567"));
    EXPECT_EQ(Got(), QStringList{QStringLiteral("G1:20")}) << "no current line: the last one takes the code; \"8…\" counts 20 on an issue";
    Scan(QStringLiteral("812345678900"));
    EXPECT_EQ(D()->Rows() - D()->FixedRows(), 1) << "its first eight characters are booked";
    // This code ends in 00 and counts as a carton of 12. The next one differs only in its last
    // digit, belongs to the same carton and is refused, so its piece is not counted twice.
    Scan(QStringLiteral("220000000000"));
    Scan(QStringLiteral("220000000001"));
    EXPECT_EQ(D()->Rows() - D()->FixedRows(), 2) << "a piece of a carton already booked";
    // 1100000000 adds 36 and 555555555501 a single piece. The 7-character text counts 0, so the
    // sum stays at 69.
    Scan(QStringLiteral("1100000000"));
    Scan(QStringLiteral("555555555501"));
    Scan(QStringLiteral("1234567"));
    EXPECT_EQ(Got(), QStringList{QStringLiteral("G1:69")}) << "the line is the sum of its codes: 20 + 12 + 36 + 1";
    EXPECT_EQ(DetailCell(4, "Amount"), QStringLiteral("1"));
}

TEST_P(OrderScanTest, BarCodeListOnAReceipt) {
    // Stores bar code R1 under another voucher, so the list meets a code that was already
    // received.
    StoredLine(901, "R0", "G1", "R1", 1, 1);
    Open(QString(), 31);
    GridModel src;
    // Five rows, two of them usable: A1 and A'2. Row 2 is empty, row 3 repeats A1 from the same
    // list, and R1 is already stored.
    SrcGrid(src, {QStringLiteral("A1"), QString(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("A'2")});
    w->GridImpMtlByBarCode(&src);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1u);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("请先选择商品，再扫描条码！"));
    EXPECT_TRUE(Got().isEmpty());
    EXPECT_FALSE(QDir(logDir).entryList(QDir::Files).size()) << "nothing imported, no log";
    MsgBoxSeam::ClearLog();

    // On a receipt the new codes are unknown, so goods and quantity come from the manual boxes and
    // apply to every imported row.
    w->txtCLCode->setText(QStringLiteral("G1"));
    w->txtAmount->setText(QStringLiteral("1"));
    w->GridImpMtlByBarCode(&src);
    EXPECT_EQ(Got(), (QStringList{QStringLiteral("G1:1"), QStringLiteral("G1:1")}));
    const int bar = G()->ColIndex(QStringLiteral("BarCode"));
    EXPECT_EQ(G()->TextMatrix(G()->FixedRows() + 1, bar), QStringLiteral("A'2"));
    EXPECT_DOUBLE_EQ(GetRowMtl(*G(), G()->FixedRows())->CJPrice(), 0) << "an empty price box prices a receipt's lines at 0";
    EXPECT_EQ(src.TextMatrix(1, 0), QStringLiteral("1")) << "an imported row gets its number";
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1u);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("成功导入2条记录!"));
    EXPECT_EQ(w->mstrImpLogPath, logDir + QStringLiteral("/24-05-20_100000.txt"));
    QFile f(w->mstrImpLogPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log holds one line for each refused row in list order, then a blank line.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("行号[2]条码为空！\r\n已经扫描过该条码[A1]，请勿重复扫描！\r\n已经扫描过该条码[R1]，请勿重复扫描！\r\n\r\n"));
    EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open ") + w->mstrImpLogPath});
}

TEST_P(OrderScanTest, BarCodeListOnAnIssue) {
    // On an issue the stock of a bar code is the sum of amount times direction. S1 has 2, S2 has 1
    // - 1 = 0 and is refused as already issued, and S3 has no stored line and gets its own
    // message. The goods come from the stored line, so no manual boxes are filled.
    StoredLine(901, "R0", "G1", "S1", 2, 1);
    StoredLine(902, "R0", "G1", "S2", 1, 1);
    StoredLine(903, "C0", "G1", "S2", 1, -1);
    Open(QString(), 41);
    GridModel src;
    SrcGrid(src, {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")});
    w->GridImpMtlByBarCode(&src);
    ASSERT_EQ(Got(), QStringList{QStringLiteral("G1:2")}) << "the receipt's line with its quantity";
    auto m = GetRowMtl(*G(), G()->FixedRows());
    EXPECT_EQ(m->ID, -1) << "a new line of this voucher, not the receipt's row";
    EXPECT_DOUBLE_EQ(m->CJPrice(), 9) << "an empty price box keeps the stored price";
    QFile f(w->mstrImpLogPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("条码S2已经扫描出库或者还未扫描入库！\r\n条码S3还未入库，请先做入库操作，再出库!\r\n\r\n"));
    // Nothing selected: no log, no message.
    MsgBoxSeam::ClearLog();
    // The earlier log is removed so that a file found at the end could only come from the second
    // call.
    QFile::remove(w->mstrImpLogPath);
    // Selects just the fixed corner cell, so no code row is in the selection.
    src.Select(0, 0, 0, 0);
    w->GridImpMtlByBarCode(&src);
    EXPECT_TRUE(MsgBoxSeam::Log().empty());
    EXPECT_TRUE(QDir(logDir).entryList(QDir::Files).isEmpty());
}

// S9 is refused, so there is something to log, but the folder does not exist. The S1 line still
// counts, the failure joins the same message box, and nothing is opened.
TEST_P(OrderScanTest, AnUnwrittenLogIsToldAfterTheCount) {
    DftPathLog = home.File(QStringLiteral("no/such/folder"));
    Open(QString(), 41);
    StoredLine(901, "R0", "G1", "S1", 1, 1);
    GridModel src;
    SrcGrid(src, {QStringLiteral("S1"), QStringLiteral("S9")});
    w->GridImpMtlByBarCode(&src);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1u);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("成功导入1条记录!\n日志文件无法写入：") + w->mstrImpLogPath);
    EXPECT_TRUE(ShellSeam::Log().isEmpty());
}

TEST_P(OrderScanTest, RepeatedQueryRunsWithNewValuesAndSurvivesAFailure) {
    StoredLine(901, "R0", "G1", "S1", 2, 1);
    RepeatedQuery q(db, QStringLiteral("Select Sum(Amount*IOType) From JXC_IOCKCJB Where BarCode = ?"));
    EXPECT_EQ(Val(q.FirstText({QStringLiteral("S1")})), 2);
    // The quote is bound as a value and not as SQL. No row matches, the sum is NULL, and NULL
    // reads as empty text.
    EXPECT_EQ(q.FirstText({QStringLiteral("S'1")}), QString());
    EXPECT_EQ(Val(q.FirstText({QStringLiteral("S1")})), 2) << "the statement is ready again after each run";
    // The query object is a temporary that is gone after this statement, yet the recordset must
    // stay readable.
    RecordsetPtr rs = RepeatedQuery(db, QStringLiteral("Select * From JXC_IOCKCJB Where BarCode = ?")).Open({QStringLiteral("S1")});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    {
        // One read held across the queries; let go, a transaction of window events starts as usual.
        ReadBatch batch(db);
        EXPECT_EQ(Val(q.FirstText({QStringLiteral("S1")})), 2);
        // The held read is let go before the transaction starts and taken up again after the
        // commit, when the query sees the new amount 3.
        batch.Release();
        ASSERT_TRUE(db.BeginTrans()) << db.ErrText().toStdString();
        EXPECT_TRUE(db.ExecSQL(QStringLiteral("Update JXC_IOCKCJB Set Amount = 3 Where ID = 901")));
        ASSERT_TRUE(db.CommitTrans()) << db.ErrText().toStdString();
        batch.Hold();
        EXPECT_EQ(Val(q.FirstText({QStringLiteral("S1")})), 3);
    }
    ASSERT_TRUE(db.BeginTrans()) << "the batch let go when it ended";
    ASSERT_TRUE(db.CommitTrans());
    RepeatedQuery bad(db, QStringLiteral("Select * From NoSuchTable Where X = ?"));
    EXPECT_FALSE(bad.Open({1}));
    EXPECT_FALSE(bad.ErrText().isEmpty());
    // q outlives its connection here; opening it must return nothing instead of failing hard.
    db.CloseDB();
    EXPECT_FALSE(q.Open({QStringLiteral("S1")})) << "after the connection closed";
}

DB_ENGINES(OrderScanTest);

// Builds on the scan fixture so the same goods and settings are in place when the probe runs its
// actions.
class ProbeOrderScanTest : public ProbeOn<OrderScanTest> {};

TEST_P(ProbeOrderScanTest, ScanManualAndImportActions) {
    // Actions run in the order given. The second scan stops at "6901," and adds nothing, not even
    // 6902. manual only fills the boxes, and Enter in the price box then adds G2 as a line of its
    // own beside the scanned one, at 4.5 and not at cost 4.
    QStringList lines = Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("-"), QStringLiteral("sep=逗号"),
                             QStringLiteral("scan=6901,2\r\n6902"), QStringLiteral("scan=6901,\r\n6902"),
                             QStringLiteral("manual=G2,3,4.5"), QStringLiteral("boxenter=txtPrice")});
    for (const char* want : {"rec\t1\t-1\tG1\t2\t6\t1\t6\t0", "rec\t2\t-1\tG2\t1\t4\t1\t4\t0", "rec\t3\t-1\tG2\t3\t4.5\t1\t4.5\t0",
                             "box\t6901,\\r\\n6902"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
    lines = Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("-"), QStringLiteral("check=chkBarCodeMode=1"),
                 QStringLiteral("scan=6901234567890"), QStringLiteral("scan=12345678")});
    // contains compares whole output lines, so "box" followed by a tab alone means the box is
    // empty. The 8-character code counts 48 pieces.
    for (const char* want : {"rec\t1\t-1\tG7\t48\t1\t1\t1\t0", "detail\t1\tAntiCode\t12345678", "detail\t1\tAmount\t48", "box\t"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
    // The filled boxes supply goods and quantity, and the price is left empty, hence 0. The list
    // holds B1, an empty code and B1 again, so one row is imported.
    lines = Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("-"), QStringLiteral("manual=G1,1,"),
                 QStringLiteral("barimport=B1||B1")});
    for (const char* want : {"rec\t1\t-1\tG1\t1\t0\t1\t0\t0", "msgbox\tInformation\t成功导入1条记录!"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
}

DB_ENGINES(ProbeOrderScanTest);

} // namespace
