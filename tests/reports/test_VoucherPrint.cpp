// The report files of a voucher type in a voucher window's list, and vouchers printed through their
// templates, without a preview, to PDF on both engines.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

#include "platform/report/ReportControl.h"
#include "vouchers/mdlRpt_Orders.h"
#include "services/LookupFixture.h"
#include "support/PdfText.h"
#include "services/clsOrder.h"
#include "settings/mdlReg.h"
#include "util/App.h"

namespace {

class VoucherPrintTest : public LookupTest {
protected:
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    QTemporaryDir out;
    ScopedEnv printEnv{"LANXU_PRINT_DIR", out.path()};
    QTemporaryDir tpl;
    QWidget form;
    QComboBox* cmb = nullptr;

    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        form.setObjectName(QStringLiteral("frmOrder"));
        cmb = new QComboBox(&form);
        cmb->setObjectName(QStringLiteral("cmbFile"));
        RptParmBuilder() = nullptr;
    }
    void TearDown() override {
        RptParmBuilder() = nullptr;
        LookupTest::TearDown();
    }
    void SysExec(const QString& sql) { ASSERT_TRUE(sys->ExecSQL(sql)) << sys->ErrText().toStdString(); }
    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < cmb->count(); ++i) items << cmb->itemText(i) + u'=' + cmb->itemData(i).toString();
        return items;
    }
    QStringList Pdfs() const { return QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }
    QString PdfText(const QString& name) const { return PdfTextOf(QDir(out.path()).filePath(name)); }
    long LogCount(const QString& what) const {
        long n = 0;
        for (const QString& line : LogLines()) n += line.contains(what) ? 1 : 0;
        return n;
    }
    static clsOrder Voucher(long type, const QString& code) {
        clsOrder o;
        o.SetOrderType(type);
        o.Code = code;
        return o;
    }
};
DB_ENGINES(VoucherPrintTest);

TEST_P(VoucherPrintTest, ReportFileListOfAType) {
    // The rows of this test only, not the shipped report files.
    SysExec(QStringLiteral("Delete From OrderDftRpt"));
    SysExec(QStringLiteral("Insert Into OrderDftRpt (ID, ObjID, OrderNo, FileName) Values (12, 31, 2, 'F2.tab')"));
    SysExec(QStringLiteral("Insert Into OrderDftRpt (ID, ObjID, OrderNo, FileName) Values (11, 31, 1, 'F1.tab')"));
    SysExec(QStringLiteral("Insert Into OrderDftRpt (ID, ObjID, OrderNo, FileName) Values (13, 41, 1, 'F2.tab')"));
    const QString saved = QStringLiteral("frmOrdercmbFile31");
    struct {
        const char* file;
        int saved; // -1: nothing saved
        const char* selected;
    } cases[] = {
        {"F2.tab", 0, "F2.tab"},  // the given file wins over the saved position
        {"f2.tab", 0, "F1.tab"},  // compared exactly: the saved position stays
        {"F3.tab", 1, "F2.tab"},  // no row of its own: not added
        {"F3.tab", 7, "F2.tab"},  // beyond the end: the last entry
        {"F3.tab", -1, "F1.tab"}, // nothing saved: the first
    };
    for (const auto& c : cases) {
        cmb->clear();
        SaveRegSetting(saved, c.saved < 0 ? QVariant(QString()) : QVariant(c.saved));
        LoadOrderDftRptList(31, QString::fromLatin1(c.file), cmb);
        EXPECT_EQ(Items(), (QStringList{QStringLiteral("F1.tab=11"), QStringLiteral("F2.tab=12")})) << c.file;
        EXPECT_EQ(cmb->currentText(), QString::fromLatin1(c.selected)) << c.file << " " << c.saved;
    }

    // No rows of the type: the given file alone, selected; a list that holds entries already is not emptied.
    cmb->clear();
    LoadOrderDftRptList(33, QStringLiteral("入库单.tab"), cmb);
    EXPECT_EQ(Items(), QStringList{QStringLiteral("入库单.tab=")});
    EXPECT_EQ(cmb->currentIndex(), 0);
    LoadOrderDftRptList(41, QStringLiteral("入库单.tab"), cmb);
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("入库单.tab="), QStringLiteral("F2.tab=13")}));

    // The window's selection handler changes its file variable while the list fills: the file given
    // is still the one looked for.
    cmb->clear();
    SaveRegSetting(saved, 0);
    QString current = QStringLiteral("F2.tab");
    QObject::connect(cmb, &QComboBox::currentIndexChanged, cmb, [&] { current = cmb->currentText(); });
    LoadOrderDftRptList(31, current, cmb);
    EXPECT_EQ(cmb->currentText(), QStringLiteral("F2.tab"));
    EXPECT_EQ(current, QStringLiteral("F2.tab"));
}

TEST_P(VoucherPrintTest, PrintsHeadAndLinesOfTheVoucherAlone) {
    // Two vouchers numbered alike in one head table, of types 31 and 41; a production plan (4701) has no
    // line table. The code carries a quote: bound, never spliced.
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, Customer) Values (1, 31, 'V''1', '甲供应商', '')"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, Customer) Values (2, 41, 'V''1', '', '乙客户')"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLName, Amount) Values (2, 2, 'V''1', '螺母', 20)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLName, Amount) Values (1, 1, 'V''1', '螺栓', 10)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLName, Amount) Values (3, 3, 'W2', '垫圈', 5)"));
    Exec(QStringLiteral("Insert Into SC_JHD (ID, OrderType, Code, Remark) Values (1, 4701, 'JH-1', '三月计划')"));

    // Main/detail: head fields, the lines repeated, a named value written over a filled cell.
    ReportControl t;
    t.NewSheet(3, 3);
    t.SetCellUserValue(1, 1, 1, 1, 1);
    t.SetCellText(1, 1, QStringLiteral("#Code"));
    t.SetCellText(1, 2, QStringLiteral("#Vender"));
    t.SetCellText(1, 3, QStringLiteral("#Customer"));
    t.SetCellText(2, 1, QStringLiteral("@CLName"));
    t.SetCellText(2, 2, QStringLiteral("@Amount"));
    t.SetCellText(3, 1, QStringLiteral("#Code"));
    t.SetCellUserText(3, 1, QStringLiteral("l_corpname"));
    const QString mainSub = tpl.filePath(QStringLiteral("ms.tab"));
    ASSERT_TRUE(t.SaveFile(mainSub));
    // Plain: the lines alone ("#" reads the first line).
    t.SetCellUserValue(1, 1, 1, 1, 0);
    const QString plain = tpl.filePath(QStringLiteral("plain.tab"));
    ASSERT_TRUE(t.SaveFile(plain));

    struct Call {
        long type;
        QString lines;
    };
    QList<Call> calls;
    RptParmBuilder() = [&](QVariantMap& dic, const clsOrder& o, long type, const QString& lines) {
        EXPECT_EQ(o.OrderType(), type);
        calls.append({type, lines});
        dic = QVariantMap{{QStringLiteral("l_corpname"), QStringLiteral("岚栩公司")}};
    };
    ReportControl control; // one control for the batch, as the voucher finder keeps it
    ASSERT_TRUE(PrintOrder(Voucher(41, QStringLiteral("V'1")), control, mainSub));
    ASSERT_TRUE(PrintOrder(Voucher(31, QStringLiteral("V'1")), control, mainSub));
    ASSERT_TRUE(PrintOrder(Voucher(31, QStringLiteral("V'1")), control, plain));
    ASSERT_EQ(Pdfs(), (QStringList{QStringLiteral("001.pdf"), QStringLiteral("002.pdf"), QStringLiteral("003.pdf")}));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].type, 41);
    EXPECT_EQ(calls[0].lines, QStringLiteral("JXC_IOCKCJB"));

    const QString customer = PdfText(QStringLiteral("001.pdf"));
    EXPECT_TRUE(customer.contains(QStringLiteral("乙客户"))) << customer.toStdString();
    EXPECT_FALSE(customer.contains(QStringLiteral("甲供应商"))) << customer.toStdString();
    const QString vendor = PdfText(QStringLiteral("002.pdf"));
    EXPECT_TRUE(vendor.contains(QStringLiteral("甲供应商"))) << vendor.toStdString();
    EXPECT_FALSE(vendor.contains(QStringLiteral("乙客户"))) << vendor.toStdString();
    for (const QString& text : {customer, vendor}) {
        // Lines in line order, the other voucher's line left out, the named value last.
        const qsizetype bolt = text.indexOf(QStringLiteral("螺栓")), nut = text.indexOf(QStringLiteral("螺母"));
        EXPECT_TRUE(bolt >= 0 && nut > bolt) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("垫圈")));
        EXPECT_TRUE(text.contains(QStringLiteral("V'1")));
        EXPECT_TRUE(text.contains(QStringLiteral("岚栩公司")));
    }
    const QString lines = PdfText(QStringLiteral("003.pdf"));
    EXPECT_TRUE(lines.contains(QStringLiteral("螺栓")) && lines.contains(QStringLiteral("螺母"))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("甲供应商"))) << lines.toStdString();

    // No line table: the head is the one recordset.
    ReportControl t2;
    t2.NewSheet(2, 2);
    t2.SetCellText(1, 1, QStringLiteral("@Code"));
    t2.SetCellText(1, 2, QStringLiteral("@Remark"));
    const QString head = tpl.filePath(QStringLiteral("head.tab"));
    ASSERT_TRUE(t2.SaveFile(head));
    ASSERT_TRUE(PrintOrder(Voucher(4701, QStringLiteral("JH-1")), control, head));
    EXPECT_EQ(calls.last().lines, QString());
    const QString plan = PdfText(QStringLiteral("004.pdf"));
    EXPECT_TRUE(plan.contains(QStringLiteral("JH-1")) && plan.contains(QStringLiteral("三月计划"))) << plan.toStdString();
}

TEST_P(VoucherPrintTest, FailuresAreLoggedAndPrintNothing) {
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender) Values (1, 31, 'V1', '甲供应商')"));
    ReportControl t;
    t.NewSheet(1, 1);
    t.SetCellUserValue(1, 1, 1, 1, 1);
    t.SetCellText(1, 1, QStringLiteral("#Vender"));
    const QString path = tpl.filePath(QStringLiteral("v.tab"));
    ASSERT_TRUE(t.SaveFile(path));
    ReportControl control;
    const long before = LogCount(QStringLiteral("PrintOrder"));
    EXPECT_FALSE(PrintOrder(Voucher(31, QStringLiteral("V1")), control, tpl.filePath(QStringLiteral("none.tab"))));
    EXPECT_FALSE(PrintOrder(Voucher(41, QStringLiteral("V1")), control, path)); // no such voucher of that type
    EXPECT_FALSE(PrintOrder(Voucher(20, QStringLiteral("V1")), control, path)); // a type without tables
    EXPECT_EQ(LogCount(QStringLiteral("PrintOrder")), before + 3);
    EXPECT_TRUE(Pdfs().isEmpty());
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());

    // The print values are not connected yet: one log line, an empty dictionary, the voucher printed.
    const long notBuilt = LogCount(QStringLiteral("BuildRptParm"));
    EXPECT_TRUE(PrintOrder(Voucher(31, QStringLiteral("V1")), control, path));
    EXPECT_EQ(LogCount(QStringLiteral("BuildRptParm")), notBuilt + 1);
    EXPECT_EQ(Pdfs(), QStringList{QStringLiteral("001.pdf")});
    EXPECT_TRUE(PdfText(QStringLiteral("001.pdf")).contains(QStringLiteral("甲供应商")));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

} // namespace
