// The bill window's prints on both engines: kitchen tickets per goods-group printer, the kitchen printer,
// the new-lines print of "打印", printing after OK, and the program's printer put back after each.
#include <QCheckBox>
#include <QDir>
#include <QFile>

#include "app/AppGlobals.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/report/ReportControl.h"
#include "reports/ShowReport.h"
#include "reports/frmPreview.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/clsPrint.h"
#include "support/PdfText.h"
#include "support/ProbeFixture.h"
#include "vouchers/OrderPopupMenu.h"
#include "vouchers/mdlRpt_Orders.h"

#include "HotelBillFixture.h"

namespace {

class KitchenPrint : public HotelBillTest {
protected:
    QTemporaryDir out, rpt;
    ScopedEnv printEnv{"LANXU_PRINT_DIR", out.path()};
    QString keepRpt;
    std::function<void(QWidget*, const PreviewRequest&)> keepPreview;
    QString dft; // the default printer: a job on it names it, or nothing without one
    bool userPrints = true;

    void SetUp() override {
        HotelBillTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        keepRpt = DftPathRpt;
        keepPreview = OrderPreview();
        DftPathRpt = rpt.path();
        RegisterReportWindows();
        // The preview as a user leaves it: printed from its toolbar (a direct print has printed already).
        PreviewRunModal() = [this](frmPreview* p) {
            if (userPrints && !p->mbClosed) p->PrintReport();
            p->close();
        };
        PrintHelper().RestoreProgramDefault(QString());
        dft = PrintHelper().GetDftPrintName();
        // The clerk may print the bills of the three commands.
        clsPerm print;
        print.PermString = QStringLiteral("AAAAAAAAAA");
        for (long id : {1162, 1164, 1166}) PermDict.insert(PermKey(PermUserID, id), print);
        PrintByType = PrintAfter = 0;
        PrinterDftNameAfter = QStringLiteral("Bar");
        Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, Code, Name, DftPrint) Values (1, '01', '凉菜', 'Cold'), "
                            "(2, '02', '热菜', 'Hot'), (3, '03', '酒水', NULL), (4, '04', '点心', 'Hot')"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (1, 1, 'C1', '拍黄瓜'), (2, 2, 'H1', '宫保鸡丁'), "
                            "(3, 3, 'D1', '啤酒'), (4, 4, 'S1', '烧卖'), (5, 2, 'R1', '房费'), (6, 3, 'T1', '茶')"));
        Bill();
    }
    // Groups with their printers (酒水 has none, 点心 shares 热菜's); bill B1 on unit 101 with a line of each
    // group, a room line and a line whose goods is not in the catalogue.
    void Bill() {
        for (const char* t : {"Hotel", "Hotel_BKKD", "Hotel_XFMX", "Hotel_SFB"}) Exec(QStringLiteral("Delete From ") + QString::fromLatin1(t));
        Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState) Values (1, 'B1', '101', '正在消费')"));
        Line(1, "B1", "C1", 8, "拍黄瓜");
        Line(2, "B1", "H1", 30, "宫保鸡丁");
        Line(3, "B1", "D1", 6, "啤酒");
        Line(4, "B1", "S1", 12, "烧卖");
        Line(5, "B1", "R1", 200, "房费");
        Line(6, "B1", "X9", 1, "纸巾");
        Exec(QStringLiteral("Update Hotel_XFMX Set MtlType=2 Where ID=5"));
    }
    void TearDown() override {
        PreviewRunModal() = nullptr;
        OrderPreview() = keepPreview;
        DftPathRpt = keepRpt;
        PrintByType = PrintAfter = 0;
        PrinterDftNameAfter.clear();
        PrintHelper().RestoreProgramDefault(QString());
        HotelBillTest::TearDown();
    }
    // The bill's template: its unit code from the header, then one row per line (name and group).
    void Template() {
        const QString path = w->PrintTemplatePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
        ReportControl rc;
        rc.NewSheet(3, 2);
        rc.SetCellText(1, 1, QStringLiteral("#Code"));
        rc.SetCellText(2, 1, QStringLiteral("@CLName"));
        rc.SetCellText(2, 2, QStringLiteral("@GroupName"));
        rc.SetCellUserValue(1, 1, 1, 1, 1);
        ASSERT_TRUE(rc.SaveFile(path));
    }
    dlgOrder& Consumption(long cmd = 1164) {
        OpenBill(cmd, Board("Hotel", "101"), 21);
        Template();
        return *w;
    }
    // Each job in order: its title (a ticket's printer; the bill printed from its preview is titled as its
    // report), then the line names it shows.
    QStringList Jobs() const {
        QStringList jobs;
        for (const QString& f : QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
            const QString pdf = QDir(out.path()).filePath(f);
            const QString text = PdfTextOf(pdf);
            QStringList names;
            for (const char* n : {"拍黄瓜", "宫保鸡丁", "啤酒", "烧卖", "房费", "纸巾", "茶"})
                if (text.contains(QString::fromUtf8(n))) names << QString::fromUtf8(n);
            jobs << PdfTitleOf(pdf) + u':' + names.join(u',');
        }
        return jobs;
    }
    void ClearJobs() {
        for (const QString& f : QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files)) QFile::remove(QDir(out.path()).filePath(f));
    }
    long Unprinted() { return long(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where PrintFlag=0"))); }
    void AddLine(const char* code, const char* name) {
        AllowZeroKC = 1;
        auto m = std::make_shared<clsMtl>();
        m->Code = QString::fromUtf8(code);
        m->Name = QString::fromUtf8(name);
        m->SetAmount(1);
        w->InsertMtl(m.get(), true);
    }
};

DB_ENGINES(KitchenPrint);

// By the settings: tickets by group (their printers, a group without one on the default, two groups of one
// printer on one ticket; room lines and goods outside the catalogue on none), the kitchen printer for the
// bill, or the bill alone; the program's printer is back afterwards and the lines count as printed.
TEST_P(KitchenPrint, TicketsAndTheBillByTheSettings) {
    const QString bill = QStringLiteral(":拍黄瓜,宫保鸡丁,啤酒,烧卖,房费,纸巾");
    struct Case {
        long byType, after;
        QStringList jobs; // "" stands for the default printer
    };
    const Case cases[] = {
        {1, 0, {":啤酒", "Cold:拍黄瓜", "Hot:宫保鸡丁,烧卖", bill}},
        {1, 1, {"Bar" + bill}}, // the common kitchen printer takes the place of the tickets
        {0, 1, {"Bar" + bill}},
        {0, 0, {bill}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PrintByType " << c.byType << " PrintAfter " << c.after);
        Exec(QStringLiteral("Update Hotel_XFMX Set PrintFlag=0"));
        ClearJobs();
        PrintByType = c.byType;
        PrintAfter = c.after;
        Consumption();
        userPrints = false;
        w->ProcPrintPreview(0, 1, 0, 0);
        userPrints = true;
        QStringList want;
        for (const QString& j : c.jobs) want << (j.startsWith(u':') ? dft + j : j);
        EXPECT_EQ(Jobs(), want);
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
        EXPECT_EQ(PrintHelper().ProgramDefault(), QString());
        EXPECT_EQ(Unprinted(), 0);
        w->close();
    }
    // Only the lines not printed yet reach the kitchen; the export prints tickets too but marks nothing.
    Exec(QStringLiteral("Update Hotel_XFMX Set PrintFlag=0 Where ID=4"));
    ClearJobs();
    PrintByType = 1;
    Consumption();
    MsgBoxSeam::Script({out.filePath(QStringLiteral("bill.xlsx"))});
    w->ProcPrintPreview(2, 0, 0, 0);
    EXPECT_EQ(Jobs(), QStringList{QStringLiteral("Hot:烧卖")});
    EXPECT_EQ(Unprinted(), 1);
    // Without the template: said once, nothing printed.
    ClearJobs();
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(QFile::remove(w->PrintTemplatePath()));
    w->ProcPrintPreview(0, 1, 0, 0);
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("报表文件["))) << Texts()[0].toStdString();
    EXPECT_EQ(Jobs(), QStringList{});
}

// A print that fails (the print folder cannot be made) leaves the program's printer as it was, marks no
// line printed and is logged under its procedure.
TEST_P(KitchenPrint, AFailedPrintPutsThePrinterBack) {
    QFile blocker(out.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedEnv broken{"LANXU_PRINT_DIR", blocker.fileName() + QStringLiteral("/jobs")};
    for (const long byType : {1, 0}) {
        SCOPED_TRACE(byType);
        PrintByType = byType;
        PrintAfter = 1 - byType;
        Consumption();
        PrintHelper().RestoreProgramDefault(QStringLiteral("Front"));
        const auto logged = LogLines().filter(QStringLiteral("ProcPrintPreviewEx")).size();
        w->ProcPrintPreview(0, 1, 0, 0);
        EXPECT_EQ(PrintHelper().ProgramDefault(), QStringLiteral("Front"));
        EXPECT_EQ(LogLines().filter(QStringLiteral("ProcPrintPreviewEx")).size(), logged + byType) << LogLines().join(u'\n').toStdString();
        EXPECT_TRUE(Texts().join(u'|').contains(QStringLiteral("无法创建"))) << Texts().join(u'|').toStdString();
        EXPECT_EQ(Unprinted(), 6);
        w->close();
        MsgBoxSeam::ClearLog();
    }
}

// "打印" stores the lines and prints only those not printed yet, then marks them; a second press has no
// new line to print, a line added since is the next one's only line, on its group's ticket too.
TEST_P(KitchenPrint, PrintNewPrintsOnlyTheNewLines) {
    Exec(QStringLiteral("Update Hotel_XFMX Set PrintFlag=1"));
    Consumption();
    w->tbrRelOper_ButtonClick(QStringLiteral("PrintNew"));
    const QString bill = QStringLiteral("客房增加消费:");
    EXPECT_EQ(Jobs(), QStringList{bill});
    AddLine("T1", "茶");
    ClearJobs();
    PrintByType = 1;
    w->tbrRelOper_ButtonClick(QStringLiteral("PrintNew"));
    EXPECT_EQ(Jobs(), (QStringList{dft + QStringLiteral(":茶"), bill + QStringLiteral("茶")}));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='B1'")), 7);
    EXPECT_EQ(Unprinted(), 0);
    ClearJobs();
    w->tbrRelOper_ButtonClick(QStringLiteral("PrintNew"));
    EXPECT_EQ(Jobs(), QStringList{bill});
}

// Ctrl+P prints the new lines only, as "打印" does, not the whole bill.
TEST_P(KitchenPrint, CtrlPPrintsTheNewLines) {
    Exec(QStringLiteral("Update Hotel_XFMX Set PrintFlag=1"));
    Consumption();
    AddLine("T1", "茶");
    ClearJobs();
    w->CmdBars_Execute(8);
    EXPECT_EQ(Jobs(), QStringList{QStringLiteral("客房增加消费:茶")});
    EXPECT_EQ(Unprinted(), 0);
}

// The consumption and checkout windows of the shipped kinds offer the consumption menu: gift, refund and the
// timing of an hourly line; a room line may change its quantity.
TEST_P(KitchenPrint, TheBillWindowsOfferTheConsumptionMenu) {
    Exec(QStringLiteral("Update Hotel_XFMX Set MtlType=1, StopJS=1 Where ID=2"));
    for (long cmd : {1164L, 1166L}) {
        SCOPED_TRACE(cmd);
        Consumption(cmd);
        GridModel* g = w->grdPage->grid();
        const long kind = w->PopupKindOf(w->grdPage);
        EXPECT_EQ(kind, 6);
        auto menu = [&](int line) {
            g->SetRow(g->FixedRows() + line - 1);
            QStringList out;
            for (const PopupEntry& e : w->PopupEntriesFor(kind)) out << e.caption + (e.enabled ? QString() : QStringLiteral("-"));
            return out.join(u' ');
        };
        EXPECT_EQ(menu(1), QStringLiteral("增加消费 消费退单 消费赠单 删除消费- 停止计时- 上移 下移 显示隐藏列"));
        EXPECT_EQ(menu(2), QStringLiteral("增加消费 消费退单 消费赠单 删除消费- 重新计时 上移 下移 显示隐藏列"));
        EXPECT_EQ(menu(5), QStringLiteral("增加消费 消费退单 消费赠单 删除消费- 停止计时 上移 下移 修改数量 显示隐藏列"));
        w->close();
    }
}

// OK prints the saved bill when the window's print option says so (opening, consumption) or when the
// checkout was asked to print its bill; without them nothing prints.
TEST_P(KitchenPrint, OkPrintsTheSavedBill) {
    struct Case {
        long cmd;
        bool option; // 1164: "打印" beside OK; 1166: print the bill after checkout
        int jobs;
    };
    for (const Case& c : {Case{1164, true, 1}, Case{1164, false, 0}, Case{1166, true, 1}, Case{1166, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.cmd << ' ' << c.option);
        ClearJobs();
        Bill();
        Consumption(c.cmd);
        if (c.cmd == 1164) {
            w->chkPrintOrder->setChecked(c.option);
            w->chkRelOper->setChecked(false);
            AddLine("T1", "茶");
        } else {
            w->chkRelOper->setChecked(c.option);
            ControlItem* total = w->mCtrlItems->GetItem(QStringLiteral("TotalSumHK"));
            ControlItem* paid = w->mCtrlItems->GetItem(QStringLiteral("BKZFMoney"));
            ASSERT_TRUE(total && paid);
            paid->SetText(total->Text());
        }
        w->mbHotelSaveOk = false;
        w->tbrTop_ButtonClick(0, QStringLiteral("OK"));
        ASSERT_TRUE(w->mbHotelSaveOk) << Texts().join(u'|').toStdString();
        EXPECT_EQ(Jobs().size(), c.jobs) << Jobs().join(u'|').toStdString();
        if (c.cmd == 1164) EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where CLName='茶'")), 1);
        else EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 1);
        if (w->Loaded() && !w->Unloaded()) w->close();
        MsgBoxSeam::ClearLog();
    }
}

class ProbeKitchenPrint : public ProbeOn<KitchenPrint> {};

// The probe's print button on a consumption bill with tickets by group, through the shipped template: each
// ticket a PDF titled with its printer.
TEST_P(ProbeKitchenPrint, TicketsGoToTheirPrinters) {
    ASSERT_EQ(Run({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("PrintByType"), QStringLiteral("1")}), QStringList{});
    const QStringList lines = Run({QStringLiteral("hotel"), QStringLiteral("1164"), QStringLiteral("Hotel:101"), QStringLiteral("--soft"),
                                   QStringLiteral("21"), QStringLiteral("button=PrintPreview")});
    // The bill's preview is closed unprinted by the probe: the tickets alone print, and mark the lines.
    EXPECT_EQ(Jobs(), (QStringList{dft + QStringLiteral(":啤酒"), QStringLiteral("Cold:拍黄瓜"), QStringLiteral("Hot:宫保鸡丁,烧卖")}))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(Unprinted(), 0);
}

DB_ENGINES(ProbeKitchenPrint);

} // namespace
