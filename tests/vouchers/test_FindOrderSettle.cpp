// The finder as settlement list (应收管理 1404, 应付管理 1405) on both engines: open amounts and the edit
// rules, one voucher per partner whatever the list's order, a failure mid-build leaving nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QMouseEvent>

#include "support/QStringPrint.h"
#include "platform/office/GridSave.h"
#include "platform/office/Workbook.h"
#include "platform/report/ReportControl.h"
#include "reports/ShowReport.h"
#include "reports/frmPreview.h"
#include "shell/ReportWindow.h"
#include "support/PdfText.h"
#include "services/mdlJxc.h"
#include "support/LanguageFile.h"
#include "support/ProbeFixture.h"
#include "vouchers/OrderWindowFixture.h"
#include "vouchers/dlgFindOrder.h"
#include "vouchers/OrderReconcile.h"
#include "vouchers/mdlJxc_Save.h"
#include "reports/mdlRpt_Money.h"
#include "platform/db/DbTransaction.h"
#include "support/GoodsLineGrid.h"
#include <functional>
#include "util/Clock.h"

namespace {

// Drives the order finder as a settlement list against a real test database: vouchers are inserted
// by SQL, the list is opened for May 2024, cells are edited and Build is clicked, then grid,
// message log and tables are compared with worked figures. The finder lives in f, which a test
// replaces each time it opens another list, so grid pointers taken from the old one must not be
// kept. Message boxes are answered from a script that has to be set before the click that raises
// them. Later tests use the plain finder for printing and export, and the last one drives the same
// list through the probe.
class FindSettleTest : public OrderWindowTest {
protected:
    // The list under test. Giving it a new window destroys the previous one, and with it the grid
    // behind any GridModel pointer taken earlier.
    std::unique_ptr<dlgFindOrder> f;

    void SetUp() override {
        OrderWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function, so without this
        // check the login would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        LoginAdminWithSettings();
        // A modal dialog run for real would wait in exec() for a user. The stub returns Rejected
        // at once; TearDown puts the exec() version back because the hook outlives the test.
        FindOrderRunModal() = [](QDialog*) { return int(QDialog::Rejected); };
    }
    // Clears scripted answers first, then closes the list, then voucher windows still open at top
    // level, and only after that lets the base fixture tear down. The windows work on what the
    // base fixture set up, so keep this order.
    void TearDown() override {
        MsgBoxSeam::Script({});
        if (f && f->isVisible()) f->close();
        f.reset();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<dlgOrder*>(top)) top->close();
        FindOrderRunModal() = [](QDialog* d) { return d->exec(); };
        OrderWindowTest::TearDown();
    }
    // A voucher of type 41, 31 or their returns 42, 33 whose partner is both customer and vendor.
    void Voucher(long id, long type, const QString& code, const QString& partnerCode, const QString& partner,
                 const QString& date, double total, double paid = 0, double returned = 0, double advance = 0) {
        // Goods come in with a purchase (31) or a customer's return (42) and go out with a sale
        // (41) or a return to the vendor (33), hence 1 for the first pair and -1 for the second.
        const int io = type == 31 || type == 42 ? 1 : -1;
        // The marker %5 appears twice, which puts the one partner name in both Customer and
        // Vender. The code goes through SqlQuote, which supplies its own quotes, so a code like
        // CK-O'B works; partner code, name and date are pasted between plain quotes and must not
        // contain an apostrophe.
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, InOutType, Code, CustomerCode, Customer, Vender, BillMan, "
                            "BillDate, TotalPrice, YSFMoney, YTMoney, YUSFK, CheckFlag, FlagE) Values (%1, %2, %11, %3, '%4', "
                            "'%5', '%5', 'Admin', '%6', %7, %8, %9, %10, 0, 0)")
                 .arg(id).arg(type).arg(SqlQuote(code), partnerCode, partner, date).arg(total).arg(paid).arg(returned).arg(advance)
                 .arg(io));
    }
    // Opens the list afresh. The kind passed to Init is 41 even for the payables list: the message
    // id, set before LoadAndShow, makes it 1404 or 1405. The dates are set after loading and the
    // rows are then fetched explicitly, so a voucher dated outside May 2024 will not be listed.
    dlgFindOrder& OpenList(long msgId) {
        f = std::make_unique<dlgFindOrder>();
        f->Init(nullptr, 41);
        f->SetMsgID(msgId);
        f->LoadAndShow();
        f->dtpStart->setDate(QDate(2024, 5, 1));
        f->dtpEnd->setDate(QDate(2024, 5, 31));
        f->LoadRsOrderToGrid();
        return *f;
    }
    // Finds the row by voucher code at each call, because sorting or reloading moves rows. Gives
    // -1 when the code is not listed; Cell and Edit pass that on unchecked, so a test where the
    // row may be absent asks RowOf first.
    int RowOf(const QString& code) {
        GridModel* g = f->grdPage->grid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, g->ColIndex("Code")) == code) return r;
        return -1;
    }
    QString Cell(const QString& code, const QString& key) {
        GridModel* g = f->grdPage->grid();
        return g->TextMatrix(RowOf(code), g->ColIndex(key));
    }
    // As a user edits a cell: false when the edit did not go through.
    bool Edit(const QString& code, const QString& key, const QString& text) {
        GridModel* g = f->grdPage->grid();
        g->MoveTo(RowOf(code), g->ColIndex(key));
        if (!g->EditCell()) return false;
        if (g->CommitEdit(text)) return true;
        g->CancelEdit();
        return false;
    }
    // Texts of the message boxes logged since the last ClearLog, in the order shown. Tests clear
    // the log just before the action they judge.
    QStringList Shown() const {
        QStringList texts;
        for (const auto& b : MsgBoxSeam::Log()) texts << b.text;
        return texts;
    }
    QString One(const QString& sql) {
        RecordsetPtr rs = db.OpenRs(sql);
        return rs && !rs->Eof() ? CStr(rs->Fields(0)) : QStringLiteral("<none>");
    }
};

TEST_P(FindSettleTest, OpenAmountsAndTheEditRules) {
    Voucher(1, 41, "CK-1", "A", "客A", "2024-05-02 00:00:00", 1000, 300, 100, 50);
    Voucher(2, 41, "CK-2", "B", "客B", "2024-05-03 00:00:00", 80, 80);
    OpenList(1404);
    GridModel* g = f->grdPage->grid();
    ASSERT_GE(g->ColIndex("BCSFMoney"), 0);
    // Open amount is total less paid, returned and advance: 1000 - 300 - 100 - 50 = 550. CK-2 has
    // 80 paid of 80, so 0 is left, and the colour checks below expect the two cells to differ.
    EXPECT_EQ(Cell("CK-1", "WSFMoney"), "550");
    EXPECT_EQ(Cell("CK-2", "WSFMoney"), "0");
    EXPECT_EQ(g->CellBackColor(RowOf("CK-1"), g->ColIndex("WSFMoney")), 255u);
    EXPECT_EQ(g->CellBackColor(RowOf("CK-2"), g->ColIndex("WSFMoney")), 0u);
    EXPECT_FALSE(g->ColHidden(g->ColIndex("SFKFlag")));
    // The totals row keeps the list's columns, or the list cannot scroll to its last one.
    EXPECT_FALSE(f->grdSum->grid()->ColHidden(g->ColIndex("SFKFlag")));

    const QString tooMuch = QStringLiteral("收付款金额不能大于未收付金额，请重新输入！");
    const QString noOpen = QStringLiteral("无未收付款金额不能收付！");
    struct Case {
        const char *code, *key, *text;
        bool accepted;
        const char* amount; // BCSFMoney afterwards
        QString shown;
    };
    // The cases run in this order on one grid, each starting from what the one before left. For
    // CK-1 with 550 open: 600 is over the limit and -5 under zero, so both are refused and the
    // cell stays blank; 12abc keeps its leading number; 550 is exactly the limit and passes.
    // Unticking clears the amount, ticking fills in the whole 550. CK-2 has nothing open, so both
    // edits commit but are undone with a message.
    const Case cases[] = {
        {"CK-1", "TotalPrice", "5", false, "", {}},
        {"CK-1", "BCSFMoney", "600", false, "", tooMuch},
        {"CK-1", "BCSFMoney", "-5", false, "", QStringLiteral("收付款金额不能小于零，请重新输入！")},
        {"CK-1", "BCSFMoney", "12abc", true, "12", {}},
        {"CK-1", "BCSFMoney", "550", true, "550", {}},
        {"CK-1", "SFKFlag", "0", true, "", {}},
        {"CK-1", "SFKFlag", "1", true, "550", {}},
        {"CK-2", "BCSFMoney", "10", true, "", noOpen},
        {"CK-2", "SFKFlag", "1", true, "", noOpen},
    };
    for (const Case& c : cases) {
        MsgBoxSeam::ClearLog();
        EXPECT_EQ(Edit(c.code, c.key, c.text), c.accepted) << c.code << " " << c.key << " " << c.text;
        EXPECT_EQ(Cell(c.code, "BCSFMoney"), QString::fromUtf8(c.amount)) << c.code << " " << c.key << " " << c.text;
        // Compares the whole log, so a case without an expected text also proves that no message
        // appeared.
        EXPECT_EQ(Shown(), c.shown.isEmpty() ? QStringList{} : QStringList{c.shown}) << c.key << " " << c.text;
    }
    // The tick entered last on CK-2 was taken back, and the total counts just the 550 of CK-1.
    EXPECT_EQ(Cell("CK-2", "SFKFlag"), "0");
    EXPECT_EQ(Val(f->grdSum->grid()->TextMatrix(0, g->ColIndex("BCSFMoney"))), 550);
}

TEST_P(FindSettleTest, AnEditedPriceShowsItsDropDownButtonUntilTheRowChanges) {
    Voucher(1, 41, "CK-1", "A", "客A", "2024-05-02 00:00:00", 1000);
    Voucher(2, 41, "CK-2", "B", "客B", "2024-05-03 00:00:00", 80);
    OpenList(1404);
    GridModel* g = f->grdPage->grid();
    // The shipped layout shows no price: a layout of the user's may.
    const int price = g->Cols();
    g->SetCols(price + 1);
    g->SetColKey(price, "Price");
    const int remark = g->ColIndex("Remark"), one = RowOf("CK-1"), two = RowOf("CK-2");
    ASSERT_GE(remark, 0);
    // Starts an editor and cancels it straight away. The picture is checked after the cancel,
    // which shows that the button stays on the cell once the editor is gone.
    auto editStarts = [&](int row, int col) {
        g->MoveTo(row, col);
        const bool started = g->EditCell();
        g->CancelEdit();
        return started;
    };
    EXPECT_TRUE(editStarts(one, remark));
    EXPECT_FALSE(g->CellPicture(one, remark).isValid()) << "only the price cell has the button";
    EXPECT_TRUE(editStarts(one, price));
    EXPECT_TRUE(g->CellPicture(one, price).isValid());
    EXPECT_EQ(g->CellPictureAlignment(one, price), galRightCenter);
    // Same column, other row: the move alone has to remove the button, since no edit is started on
    // the second row.
    g->MoveTo(two, price);
    EXPECT_FALSE(g->CellPicture(one, price).isValid()) << "the row change takes it out";
}

// Builds from five vouchers, four of them chosen, on the receivables side and then the payables
// side. A has two vouchers, B one, and X-4 has no partner, so three settlement vouchers are
// expected: 100 + 20 = 120 for A, 50 for B and 20 for X-4. X-5 is left alone to show that unchosen
// vouchers are not touched.
TEST_P(FindSettleTest, OneVoucherPerPartnerWhateverTheOrder) {
    struct Side {
        long msgId, listed, built;
        const char *account, *word;
    };
    for (const Side& s : {Side{1404, 41, 81, "InAccount", "收款"}, Side{1405, 31, 71, "OutAccount", "付款"}}) {
        // The second side uses the same ids and codes as the first, so vouchers and settlements
        // are emptied before each pass. That also makes the running numbers start from 01 again.
        Exec("Delete From JXC_IOCK");
        Exec("Delete From JXC_SFB");
        Exec("Delete From JXC_SFDetail");
        Voucher(1, s.listed, "X-1", "A", "甲", "2024-05-02 08:00:00", 100);
        Voucher(2, s.listed, "X-2", "B", "乙", "2024-05-03 09:00:00", 50);
        Voucher(3, s.listed, "X-3", "A", "甲", "2024-05-04 10:00:00", 30, 0, 0, 0);
        Voucher(4, s.listed, "X-4", "", "", "2024-05-05 00:00:00", 20);
        Voucher(5, s.listed, "X-5", "C", "丙", "2024-05-05 00:00:00", 70);
        OpenList(s.msgId);
        GridModel* g = f->grdPage->grid();
        // With A's rows split by B's, a build that merely compared neighbouring rows would make
        // two vouchers for A, and the count of three below would fail.
        g->Sort(g->ColIndex("Code"), gsortAscending); // 甲, 乙, 甲: the partner's rows apart
        // Both ways of choosing are mixed: a tick takes the full open amount, a typed amount can
        // be a part. X-3 has 30 open and gets 20.
        ASSERT_TRUE(Edit("X-1", "SFKFlag", "1"));
        ASSERT_TRUE(Edit("X-2", "BCSFMoney", "50"));
        ASSERT_TRUE(Edit("X-3", "BCSFMoney", "20"));
        ASSERT_TRUE(Edit("X-4", "SFKFlag", "1")); // no partner: a group of its own
        MsgBoxSeam::ClearLog();
        // Two boxes are answered in turn: OK confirms the amount, No declines to look at the built
        // vouchers.
        MsgBoxSeam::Script({"OK", "No"});
        f->tbrTop_ButtonClick("Build");
        ASSERT_EQ(Shown().size(), 2) << Shown().join('\n').toStdString();
        // 100 + 50 + 20 + 20 = 190 over all chosen rows, asked once for the whole build and not
        // per partner.
        EXPECT_EQ(Shown()[0], QStringLiteral("本次") + s.word + QStringLiteral("额为:190是否确认") + s.word + QStringLiteral("？"));
        const QString kind = QString::number(s.built);
        EXPECT_EQ(One("Select Count(*) From JXC_SFB Where OrderType=" + kind), "3");
        // The settlement keeps the code of the partner's first voucher in OldCode, so A's is found
        // under X-1 though it also covers X-3.
        EXPECT_EQ(One("Select TotalPrice From JXC_SFB Where OldCode='X-1'"), "120");
        EXPECT_EQ(One("Select RealSFMoney From JXC_SFB Where OldCode='X-2'"), "50");
        EXPECT_EQ(One("Select CustomerCode From JXC_SFB Where OldCode='X-2'"), "B");
        // No account was chosen in this test, so the cash account is the default expected, in
        // InAccount for receipts and OutAccount for payments.
        EXPECT_EQ(One(QStringLiteral("Select %1 From JXC_SFB Where OldCode='X-4'").arg(s.account)), "现金");
        EXPECT_EQ(One("Select Remark From JXC_SFB Where OldCode='X-1'"), "直接生成[X-1]");
        // One number form for the kind: the day, the user, a running number.
        {
            QStringList codes;
            RecordsetPtr rs = db.OpenRs("Select Code From JXC_SFB Where OrderType=" + kind + " Order By Code");
            for (; rs && !rs->Eof(); rs->MoveNext()) codes << CStr(rs->Fields(0));
            // Receipts start with SK and payments with FK. The three codes have to be consecutive
            // in one series, so the partner without a code gets no numbering of its own.
            const QString stem = QString::fromLatin1(s.built == 81 ? "SK" : "FK") + Now().toString("yyyyMMdd") + "01";
            EXPECT_EQ(codes, (QStringList{stem + "01", stem + "02", stem + "03"}));
        }
        // Each line has the date of the voucher it settles, under its partner's voucher.
        EXPECT_EQ(One("Select Count(*) From JXC_SFDetail D, JXC_SFB B Where D.BillCode=B.Code And B.OldCode='X-1'"), "2");
        // Just the start of the stored date is compared, which leaves the form of the time part
        // open.
        EXPECT_TRUE(One("Select RelBillDate From JXC_SFDetail Where RelBillCode='X-3'").startsWith("2024-05-04"));
        EXPECT_EQ(One("Select RelOrderType From JXC_SFDetail Where RelBillCode='X-3'"), QString::number(s.listed));
        // The settled amount is written back to the source voucher: X-3 goes from 0 to 20 paid,
        // which leaves the 10 open seen after the reload, while X-5 stays at 0.
        EXPECT_EQ(One("Select YSFMoney From JXC_IOCK Where Code='X-3'"), "20");
        EXPECT_EQ(One("Select YSFMoney From JXC_IOCK Where Code='X-5'"), "0");
        // The list was loaded again: the settled open amounts are down, the ticks gone.
        EXPECT_EQ(Cell("X-3", "WSFMoney"), "10");
        EXPECT_EQ(Cell("X-1", "BCSFMoney"), "");
        f->close();
    }
}

// What a partner owes is one figure: after each voucher that changes it (the business, a return entered
// without 引用, a settlement built in this list, a receipt or payment set against nothing, an advance) the
// partner's row, 应收款汇总表 and its payables twin, the aged analysis and the check all say the same; this
// list shows the open amounts of the vouchers, which money set against no voucher does not lower, and says
// so beside the partner's balance.
TEST_P(FindSettleTest, WhatAPartnerOwesIsOneFigureEverywhere) {
    // DBVer is a global, so the guard sets it back to 0 however the test ends, including a return
    // after a fatal failure.
    DBVer = 15;
    auto resetVersion = qScopeGuard([] { DBVer = 0; });
    // The settlement the list builds is dated now: inside the analyses' period.
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-05-20 10:00:00")};
    Exec("Insert Into Pub_CJB (ID, Code, Name, Unit) Values (1, 'G1', 'G1', '个')");
    Exec("Insert Into Pub_Customer (ID, Code, Name) Values (1, 'KH1', '客户甲')");
    Exec("Insert Into Pub_Vender (ID, Code, Name) Values (1, 'GY1', '供应商甲')");
    struct Side {
        bool vendor;
        long business, back, money, msgId;
        const char *code, *name, *table;
        double amount, price; // the business's quantity and price; the return is a quarter of it
    };
    // Both sides are worth the same: 10 x 2.34 = 23.40 and 5 x 4.68 = 23.40, so one table of
    // expected figures serves both. The vendor side comes first: 10 in less 2.5 returned leaves
    // 7.5 in the warehouse before the sale of 5.
    const Side sides[] = {{true, 31, 33, 71, 1405, "GY1", "供应商甲", "Pub_Vender", 10, 2.34},
                          {false, 41, 42, 81, 1404, "KH1", "客户甲", "Pub_Customer", 5, 4.68}};
    // Numbers the codes D1, D2 and so on across both sides without a reset, which keeps the codes
    // unique in the shared tables.
    int n = 0;
    for (const Side& side : sides) {
        SCOPED_TRACE(side.table);
        const QString partner = QString::fromUtf8(side.name);
        // A voucher as the window stores it: header, goods lines, stock, partner totals.
        auto store = [&](long kind, double money, double amount, double price, long advance) {
            clsOrder o;
            o.SetOrderType(kind);
            o.Code = QStringLiteral("D%1").arg(++n);
            o.BillDate = QStringLiteral("2024-05-10");
            // CustomerCode carries the partner's code on both sides, vendors included; the name is
            // what goes to different fields.
            o.CustomerCode = QString::fromLatin1(side.code);
            (side.vendor ? o.Vender : o.Customer) = partner;
            (side.vendor ? o.FKType : o.SKType) = advance;
            DbTransaction tx(&db);
            // Stock enters through InCK or leaves through OutCK, chosen by the same direction rule
            // that Voucher uses.
            if (amount > 0) {
                o.InOutType = (kind == 31 || kind == 42) ? 1 : -1;
                (o.InOutType == 1 ? o.InCK : o.OutCK) = QStringLiteral("仓库A");
                GridModel g;
                FillGoodsLineGrid(g, o, {{"G1", amount, price}});
                long flag = 0;
                ASSERT_TRUE(AddOrder(o) && SaveMtls(o, &g, o.InOutType, QStringLiteral("仓库A"), flag));
            } else {
                o.TotalPrice = money;
                ASSERT_TRUE(AddOrder(o));
            }
            ASSERT_TRUE(tx.Commit());
            // Runs after the commit, on the voucher as stored. This step brings the partner's
            // figures up to date and spreads a return that names no voucher over the open ones.
            UpdateCrmInfoByOrder(o);
        };
        // Settles the voucher numbered n - 1, so it must come right after business and return:
        // these are D1 and D2 on the first side, D5 and D6 on the second, and the business voucher
        // is the one wanted. The built settlement takes its own code and does not advance n.
        auto settle = [&](double money) {
            OpenList(side.msgId);
            ASSERT_TRUE(Edit(QStringLiteral("D%1").arg(n - 1), "BCSFMoney", CStr(QVariant(money))));
            MsgBoxSeam::Script({"OK", "No"});
            f->tbrTop_ButtonClick("Build");
            f->close();
        };
        // Figures accumulate from step to step. The return is a quarter, 5.85, so 23.40 falls to
        // 17.55; settling 7.55 leaves 10. Money against nothing lowers just the debt, 10 - 4 = 6,
        // and the advance takes it to 6 - 50 = -44, while the listed vouchers stay at 10 open.
        const struct Step {
            const char* what;
            std::function<void()> run;
            double listed, owed;
        } steps[] = {
            {"business", [&] { store(side.business, 0, side.amount, side.price, 0); }, 23.40, 23.40},
            {"return", [&] { store(side.back, 0, side.amount / 4, side.price, 0); }, 17.55, 17.55},
            {"settlement", [&] { settle(7.55); }, 10, 10},
            {"money set against nothing", [&] { store(side.money, 4, 0, 0, 0); }, 10, 6},
            {"advance", [&] { store(side.money, 50, 0, 0, 1); }, 10, -44},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            MsgBoxSeam::ClearLog();
            step.run();
            // A failed ASSERT inside store or settle does not end the test by itself; going on
            // would compare figures for a voucher that was never saved.
            if (HasFatalFailure()) return;
            // 应收管理 / 应付管理: the open amounts of the partner's vouchers.
            OpenList(side.msgId);
            double listed = 0;
            GridModel* g = f->grdPage->grid();
            // Adds up the rows themselves, independent of the total quoted in the note.
            for (int r = g->FixedRows(); r < g->Rows(); ++r) listed += Val(g->TextMatrix(r, g->ColIndex("WSFMoney")));
            // Its total is said to be the vouchers' open amounts, beside the partner's balance where they differ.
            const QString note = f->lblSettleNote->text();
            EXPECT_FALSE(f->lblSettleNote->isHidden());
            EXPECT_TRUE(note.startsWith(QStringLiteral("合计为所列单据的未") + (side.vendor ? u'付' : u'收') + QStringLiteral("金额 ") +
                                        CStr(QVariant(step.listed))))
                << note.toStdString();
            // The balance belongs in the note just when it differs from the listed total. In the
            // first three steps both are equal and it has to be absent; after the unassigned 4 the
            // note must name 6 beside the listed 10.
            EXPECT_EQ(note.contains(QStringLiteral("余额为 ") + CStr(QVariant(step.owed))), step.owed != step.listed) << note.toStdString();
            f->close();
            EXPECT_NEAR(listed, step.listed, 1e-9);
            EXPECT_NEAR(Val(One(QStringLiteral("Select TotalWSFMoney From %1 Where ID=1").arg(QLatin1String(side.table)))), step.owed, 1e-9);
            // 应收款汇总表 / 应付款汇总表: the closing balance.
            RecordsetPtr rs;
            AnlyYSF(side.vendor ? -1 : 1, rs, nullptr, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), QString());
            // Starting from 0 makes a partner missing from the report fail too, because no step
            // expects a debt of 0.
            double closing = 0;
            for (; rs && !rs->Eof(); rs->MoveNext())
                if (rs->FieldText(rs->FieldIndex(side.vendor ? QStringLiteral("Vender") : QStringLiteral("Customer"))) == partner)
                    closing = Val(rs->Fields(QStringLiteral("QMMoney")));
            EXPECT_NEAR(closing, step.owed, 1e-9);
            // 应收款账龄分析表 / 应付款账龄分析表: the row's age columns together.
            QList<SfbAgedRow> aged;
            // The reference day, 30 June, lies after all vouchers, so none of them is left out as
            // still to come. How the debt is split over the age columns does not matter here, only
            // their sum.
            ASSERT_TRUE(SfbAgedOwed(side.vendor ? -1 : 1, QDate(2024, 6, 30), aged, {}));
            double total = 0;
            for (const SfbAgedRow& a : aged)
                if (a.name == partner)
                    for (int k = 1; k <= 9; ++k) total += a.days[size_t(k)];
            EXPECT_NEAR(total, step.owed, 1e-9);
            QStringList lines;
            // Both checks add a line for each difference they find, so the list has to remain
            // empty. The second runs only if the first returned true.
            EXPECT_TRUE(ReconcileVoucherFigures(lines) && ReconcileAgedOwed(lines));
            EXPECT_EQ(lines, QStringList());
        }
    }
}

// A double-click on a voucher's number in 应收管理 opens the voucher and leaves no editor on the cell; a
// double-click on 本次收付款金额 still edits the amount.
TEST_P(FindSettleTest, ADoubleClickOnTheNumberOpensTheVoucherWithoutAnEditor) {
    Voucher(1, 41, "X-1", "A", "甲", "2024-05-02 08:00:00", 100);
    OpenList(1404);
    // Wide enough to bring the tested columns into the viewport, since the clicks below go to
    // pixel positions in it.
    f->resize(3000, 900);
    QApplication::processEvents();
    // Looks among the children of the list, because a voucher opened from it belongs to it.
    auto opened = [&] {
        QStringList codes;
        for (dlgOrder* o : f->findChildren<dlgOrder*>())
            if (o->isVisible()) codes << o->txtCode->text();
        return codes;
    };
    GridModel* g = f->grdPage->grid();
    const int row = RowOf("X-1");
    // The order matters: the click on the number opens X-1, which stays open, and the click on the
    // amount must then leave that single voucher as it is and add no other.
    for (const char* key : {"Code", "BCSFMoney"}) {
        SCOPED_TRACE(key);
        const int col = g->ColIndex(QString::fromLatin1(key));
        ASSERT_GE(col, 0);
        ASSERT_TRUE(f->grdPage->viewport()->rect().contains(f->grdPage->CellRect(row, col).center()));
        QWidget* port = f->grdPage->viewport();
        const QPointF at = QRectF(f->grdPage->CellRect(row, col)).center();
        // Qt delivers a double-click as press, release, double-click, release, and the grid has to
        // see the whole run. On a release the button is no longer among those held, hence NoButton
        // there.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, at, port->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(port, &e);
        }
        QApplication::processEvents();
        const bool money = qstrcmp(key, "BCSFMoney") == 0;
        EXPECT_EQ(g->IsEditing(), money);
        EXPECT_EQ(opened(), QStringList{QStringLiteral("X-1")});
        // Leaves no editor open on the amount cell when the test moves on to closing the voucher.
        if (g->IsEditing()) g->CancelEdit();
    }
    for (dlgOrder* o : f->findChildren<dlgOrder*>()) o->close();
}

// 是 to "是否查看生成的收款单": the built voucher takes the place of the voucher window already open.
TEST_P(FindSettleTest, TheBuiltVoucherTakesThePlaceOfAnOpenVoucherWindow) {
    Voucher(1, 41, "X-1", "A", "甲", "2024-05-02 08:00:00", 100);
    OpenList(1404);
    ASSERT_TRUE(Edit("X-1", "SFKFlag", "1"));
    // Opens a voucher window through the base fixture, as w, after the row was ticked. It has to
    // be loaded at this point, or its being unloaded later would prove nothing.
    Open("X-1", 41);
    ASSERT_TRUE(w->Loaded() && !w->Unloaded());
    MsgBoxSeam::ClearLog();
    // Yes to the second question is what opens the built voucher; the other build tests answer No
    // here.
    MsgBoxSeam::Script({"OK", "Yes"});
    f->tbrTop_ButtonClick("Build");
    ASSERT_EQ(Shown().size(), 2) << Shown().join('\n').toStdString();
    // The old window is unloaded, and across all top-level windows one loaded voucher remains, of
    // the receipt type 81. Counting at top level catches a second window wherever it was opened
    // from.
    EXPECT_TRUE(w->Unloaded());
    QList<dlgOrder*> open;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<dlgOrder*>(top); o && o->Loaded() && !o->Unloaded()) open << o;
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0]->mlngOrderType, 81);
}

TEST_P(FindSettleTest, NothingEnteredOrAFailureMidBuildWritesNothing) {
    Voucher(1, 41, "X-1", "A", "甲", "2024-05-02 00:00:00", 100);
    Voucher(2, 41, "X-2", "B", "乙", "2024-05-03 00:00:00", 50);
    OpenList(1404);
    // Nothing is ticked and no answer is scripted: the single message must come before the amount
    // is asked about.
    f->tbrTop_ButtonClick("Build");
    ASSERT_EQ(Shown().size(), 1); // said before any question
    EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("请设置需要收款的内容")));

    // The second partner's line cannot be written.
    if (Pg()) {
        Exec("CREATE FUNCTION settle_refuse() RETURNS trigger AS $$ BEGIN IF NEW.relbillcode = 'X-2' THEN "
             "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER settle_refuse BEFORE INSERT ON jxc_sfdetail FOR EACH ROW EXECUTE FUNCTION settle_refuse()");
    } else {
        // ABORT undoes just the failing statement and leaves the transaction open, so the rows
        // written for X-1 vanish only if the build rolls back.
        Exec("CREATE TRIGGER settle_refuse BEFORE INSERT ON JXC_SFDetail WHEN NEW.RelBillCode = 'X-2' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    ASSERT_TRUE(Edit("X-1", "SFKFlag", "1"));
    ASSERT_TRUE(Edit("X-2", "SFKFlag", "1"));
    MsgBoxSeam::ClearLog();
    // One answer is enough, because a failed build never gets as far as offering to show the
    // vouchers.
    MsgBoxSeam::Script({"OK"});
    f->tbrTop_ButtonClick("Build");
    EXPECT_EQ(Shown().last(), QStringLiteral("生成收款单失败，没有保存任何单据！"));
    EXPECT_EQ(One("Select Count(*) From JXC_SFB"), "0");
    EXPECT_EQ(One("Select Count(*) From JXC_SFDetail"), "0");
    // Paid amounts on the source vouchers are checked as well: they are changed by the same build
    // and have to go back with the settlement rows.
    EXPECT_EQ(One("Select Sum(YSFMoney) From JXC_IOCK"), "0");
    EXPECT_EQ(Cell("X-1", "BCSFMoney"), "100"); // the entries stay for another try
}

// A return entered without 引用 lowers the customer's oldest open sales: the list offers only what is still
// owed; a build that would take the customer below zero (a hand receipt took part already) asks first,
// and No writes nothing.
TEST_P(FindSettleTest, AnUnreferencedReturnLowersWhatTheListOffers) {
    Voucher(1, 41, "CK-1", "A", "客A", "2024-05-02 00:00:00", 100);
    Voucher(2, 41, "CK-2", "A", "客A", "2024-05-03 00:00:00", 80);
    Voucher(3, 42, "XT-1", "A", "客A", "2024-05-04 00:00:00", 130);
    clsOrder ret;
    ret.Code = QStringLiteral("XT-1");
    RecordsetPtr rs;
    // The return was inserted by SQL, so it is read back into an order object before its effect on
    // the partner is worked out.
    ASSERT_TRUE(GetOrderInfo(ret, 42, rs));
    UpdateCrmInfoByOrder(ret);
    EXPECT_EQ(One("Select YTMoney From JXC_IOCK Where Code='CK-1'"), "100");
    EXPECT_EQ(One("Select YTMoney From JXC_IOCK Where Code='CK-2'"), "30");
    OpenList(1404);
    // A voucher with nothing left may be missing from the list or show 0; both are accepted. RowOf
    // is asked first so that Cell is not called for an absent row.
    EXPECT_TRUE(RowOf("CK-1") < 0 || Cell("CK-1", "WSFMoney") == "0");
    EXPECT_EQ(Cell("CK-2", "WSFMoney"), "50");

    // A receipt of 30 tied to no voucher: CK-2 still shows 50 open, but the customer owes 100 + 80
    // - 130 - 30 = 20. Collecting 50 would leave -30, the figures the question below must quote.
    Exec("Insert Into JXC_SFB (ID, OrderType, Code, CustomerCode, Customer, TotalPrice, FlagE) "
         "Values (1, 81, 'SK-0', 'A', '客A', 30, 0)");
    ASSERT_TRUE(Edit("CK-2", "SFKFlag", "1"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({"OK", "No"});
    f->tbrTop_ButtonClick("Build");
    ASSERT_EQ(Shown().size(), 2) << Shown().join('\n').toStdString();
    EXPECT_EQ(Shown()[1], QStringLiteral("客户[客A]的应收余额为20，本次收款50后余额将为-30，收款超过了应收金额。\r\r是否继续？"));
    // The one row counted is SK-0, entered by hand above; the declined build adds none.
    EXPECT_EQ(One("Select Count(*) From JXC_SFB"), "1");
    EXPECT_EQ(One("Select YSFMoney From JXC_IOCK Where Code='CK-2'"), "0");
}

// In the second language the variants carry their own captions.
TEST_P(FindSettleTest, TheVariantsInTheSecondLanguage) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")), {"24-finder-en.rows.sql"}, &err))
        << err.toStdString();
    // The language has to be switched before the list is opened, since each new window takes its
    // captions then.
    LanKind = 1;
    LanMul = 1;
    QStringList titles;
    for (long msgId : {1404L, 1405L}) {
        OpenList(msgId);
        titles << f->windowTitle();
        f->close();
    }
    // Language settings and the open language database are global. They are put back before the
    // check and before the temporary folder that holds the file is deleted.
    LanKind = 0;
    LanMul = 0;
    gDbLan.reset();
    EXPECT_EQ(titles, (QStringList{"Receivables", "Payables"}));
}

// Printing from the finder: the chosen vouchers' lines as one grouped report, the list with its dates.
TEST_P(FindSettleTest, PrintsTheChosenVouchersAndTheList) {
    QTemporaryDir rpt;
    const QString oldRpt = DftPathRpt;
    // The report folder points to an empty temporary directory, so which templates exist is
    // decided by this test alone.
    DftPathRpt = rpt.path();
    QList<PreviewRequest> asked;
    // Takes the place of the preview window and keeps the requests for inspection. The hook refers
    // to the local list asked, so it must be cleared before the test returns.
    FindOrderPreview() = [&](const PreviewRequest& r) { asked << r; };
    Voucher(1, 41, "CK-1", "A", "甲", "2024-05-02 00:00:00", 10);
    // The apostrophe checks that the code is quoted where the report query is put together.
    Voucher(2, 41, "CK-O'B", "B", "乙", "2024-05-03 00:00:00", 20);
    Voucher(3, 41, "CK-3", "C", "丙", "2024-05-04 00:00:00", 30);
    int id = 100;
    // Two goods lines per voucher. The apostrophe is doubled by hand because these codes are
    // pasted into a quoted SQL literal, whereas Voucher quotes its code itself.
    for (const char* code : {"CK-1", "CK-O''B", "CK-3"})
        for (int n = 1; n <= 2; ++n, ++id)
            Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, Amount, Price, IOType) Values "
                                "(%1, %2, '%3', 'G%2', 1, 1, -1)").arg(id).arg(n).arg(QString::fromUtf8(code)));
    Exec("Insert Into Sys_Info (ID, Code, Cont) Values (901, 'TestFact', '岚栩')");
    f = std::make_unique<dlgFindOrder>();
    // No message id is set, so this is the ordinary finder for type 41 and not the settlement
    // variant.
    f->Init(nullptr, 41);
    f->LoadAndShow();
    f->dtpStart->setDate(QDate(2024, 5, 1));
    f->dtpEnd->setDate(QDate(2024, 5, 31));
    const QString path = f->TemplatePath();
    EXPECT_EQ(path, rpt.path() + QStringLiteral("/出入库单/销售出库单.tab"));

    // Without a template the batch warns and goes on; the list refuses.
    f->LoadRsOrderToGrid();
    f->tbrTop_ButtonMenuClick("PrintList");
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_EQ(Shown()[0], QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请选择相应的报表文件！"));
    ASSERT_TRUE(QDir().mkpath(rpt.path() + QStringLiteral("/出入库单")));
    {
        // A bare sheet with one text is enough: the request needs a template that exists, and its
        // contents are not looked at because nothing is rendered.
        ReportControl rc;
        rc.NewSheet(4, 4);
        rc.SetCellText(1, 1, "单据");
        ASSERT_TRUE(rc.SaveFile(path));
    }
    GridModel* g = f->grdPage->grid();
    struct Case {
        const char* command;
        QList<int> select; // data rows, in the order chosen
        QStringList codes;  // of the detail lines, one per voucher
    };
    // Rows 3 and 2 are picked in that order; an empty choice goes with PrintAll, which takes the
    // whole list. The lines expected for PrintAll run in code order: CK-3 stands before CK-O'B
    // although its date is later.
    const Case cases[] = {
        {"PrintSel", {3, 2}, {"CK-3", "CK-O'B"}},
        {"PrintAll", {}, {"CK-1", "CK-3", "CK-O'B"}},
    };
    for (const Case& c : cases) {
        f->LoadRsOrderToGrid();
        g->SetSelectionMode(gselListBox);
        // Reloading may leave a row selected, so the selection is emptied before the wanted rows
        // are added. List-box mode allows rows to be chosen one by one.
        for (int row = g->FixedRows(); row < g->Rows(); ++row) g->SetIsSelected(row, false);
        for (int n : c.select) g->SetIsSelected(g->FixedRows() + n - 1, true);
        MsgBoxSeam::ClearLog();
        asked.clear();
        f->tbrTop_ButtonMenuClick(c.command);
        EXPECT_TRUE(Shown().isEmpty()) << c.command << Shown().join('|').toStdString();
        ASSERT_EQ(asked.size(), 1) << c.command;
        EXPECT_EQ(asked[0].Mode, 0);
        EXPECT_EQ(asked[0].Template, path);
        ASSERT_TRUE(asked[0].Detail) << c.command;
        QStringList codes;
        // Notes a code whenever it changes from the line before. The two lines of a voucher count
        // once if they are together; interleaved lines would make a code appear again and fail the
        // comparison.
        for (RecordsetPtr d = asked[0].Detail; !d->Eof(); d->MoveNext()) {
            const QString code = CStr(d->Fields("BillCode"));
            if (codes.isEmpty() || codes.last() != code) codes << code;
        }
        EXPECT_EQ(codes, c.codes) << c.command;
    }
    // Nothing to choose (an empty list): refused, nothing shown.
    f->dtpEnd->setDate(QDate(2024, 4, 30));
    f->LoadRsOrderToGrid();
    MsgBoxSeam::ClearLog();
    asked.clear();
    f->tbrTop_ButtonMenuClick("PrintSel");
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("请选中要打印的单据！")});
    EXPECT_TRUE(asked.isEmpty());
    f->dtpEnd->setDate(QDate(2024, 5, 31));
    f->LoadRsOrderToGrid();

    // The list: the last search's rows, the whole days, the user and the company facts; no row stored.
    const QString before = One("Select Count(*) From Anly_SqlContent");
    asked.clear();
    f->tbrTop_ButtonMenuClick("PrintList");
    ASSERT_EQ(asked.size(), 1);
    // A reference into asked, so the list must not be cleared or added to while r is in use.
    const PreviewRequest& r = asked[0];
    ASSERT_TRUE(r.Main && r.Detail);
    EXPECT_EQ(CStr(r.Main->Fields("BeginDate")), "2024-05-01 00:00:00");
    // The picked end day is carried to its last second, so vouchers made during 31 May fall inside
    // the range.
    EXPECT_EQ(CStr(r.Main->Fields("EndDate")), "2024-05-31 23:59:59");
    EXPECT_EQ(CStr(r.Main->Fields("BillMan")), "Admin");
    // Parameter names are in lower case, and the Sys_Info fact TestFact arrives as l_testfact.
    EXPECT_EQ(r.Parms.value("begindate").toString(), "2024-05-01 00:00:00");
    EXPECT_EQ(r.Parms.value("l_testfact").toString(), QStringLiteral("岚栩"));
    EXPECT_EQ(r.Detail->RecordCount(), 3);
    EXPECT_EQ(One("Select Count(*) From Anly_SqlContent"), before);
    FindOrderPreview() = nullptr;
    DftPathRpt = oldRpt;
}

// The finder's list of receipts shows and exports what each owes and what was taken off, as stored: before
// tax, tax, discount and what is still open; the audit mark goes out as a yes/no.
TEST_P(FindSettleTest, TheListCarriesNetTaxDiscountAndOpenAmounts) {
    // 100 less 68.88 paid leaves 31.12 open. The discount of 1.44 set next is shown in its own
    // column and does not lower the open amount, which would otherwise be 29.68.
    Voucher(1, 31, "RK-1", "A", "甲", "2024-05-02 00:00:00", 100, 68.88);
    Exec("Update JXC_IOCK Set TotalSumHK=88.5, YHMoney=1.44, CheckFlag=1 Where Code='RK-1'");
    f = std::make_unique<dlgFindOrder>();
    f->Init(nullptr, 31);
    f->LoadAndShow();
    f->cmbType->setCurrentIndex(f->cmbType->findData(31));
    // The handler is called directly, so the list switches to type 31 whether or not setting the
    // index triggers it.
    f->cmbType_Click();
    f->dtpStart->setDate(QDate(2024, 5, 1));
    f->dtpEnd->setDate(QDate(2024, 5, 31));
    f->LoadRsOrderToGrid();
    GridModel* g = f->grdPage->grid();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    const int r = g->FixedRows();
    const auto shown = [&](const char* key) {
        const int c = g->ColIndex(QString::fromLatin1(key));
        return c < 0 ? QStringLiteral("<none>") : g->DisplayText(r, c);
    };
    EXPECT_EQ(shown("TotalPrice"), QStringLiteral("100.00"));
    EXPECT_EQ(shown("TotalSumHK"), QStringLiteral("88.50"));
    // Tax is the total less the amount before tax: 100 - 88.50 = 11.50. The test writes no tax
    // figure of its own.
    EXPECT_EQ(shown("TotalCess"), QStringLiteral("11.50"));
    EXPECT_EQ(shown("YHMoney"), QStringLiteral("1.44"));
    EXPECT_EQ(shown("WSFMoney"), QStringLiteral("31.12"));
    QTemporaryDir tmp;
    const QString csv = tmp.filePath(QStringLiteral("list.csv"));
    ASSERT_TRUE(SaveGridCsv(*g, csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The byte order mark is removed first, or it would stick to the first caption and that column
    // could not be found by name.
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QStringList head = lines[0].split(u','), row = lines[1].split(u',');
    const auto field = [&](const QString& caption) { return row.value(head.indexOf(caption), QStringLiteral("<none>")); };
    EXPECT_EQ(field(QStringLiteral("不含税金额")), QStringLiteral("88.5"));
    EXPECT_EQ(field(QStringLiteral("税额")), QStringLiteral("11.5"));
    EXPECT_EQ(field(QStringLiteral("优惠金额")), QStringLiteral("1.44"));
    EXPECT_EQ(field(QStringLiteral("未收付款金额")), QStringLiteral("31.12"));
    EXPECT_EQ(field(QStringLiteral("审核")), QStringLiteral("TRUE"));
    const QString xlsx = tmp.filePath(QStringLiteral("list.xlsx"));
    ASSERT_TRUE(SaveGridXlsx(*g, xlsx));
    const std::unique_ptr<office::Workbook> wb = office::Workbook::Load(xlsx);
    ASSERT_TRUE(wb);
    const office::Sheet& sheet = wb->sheets.front();
    // The workbook must hold a real boolean and a real number, not their texts. Captions come from
    // the CSV, so both exports have to use the same column order; the lookups above have already
    // made sure that the two captions exist.
    for (int c = 0; c < head.size(); ++c) {
        if (head[c] == QStringLiteral("审核")) { EXPECT_EQ(sheet.value(1, c), QVariant(true)); }
        if (head[c] == QStringLiteral("未收付款金额")) { EXPECT_EQ(sheet.value(1, c), QVariant(31.12)); }
    }
}

// 打印所有 through the shipped list template: the search's dates and the user printing head the page,
// whoever made the vouchers; a template that copies the list grid prints the list's vouchers.
TEST_P(FindSettleTest, TheListPrintsItsDatesUserAndGrid) {
    QTemporaryDir rpt, out;
    ScopedEnv printEnv{"LANXU_PRINT_DIR", out.path()};
    const QString oldRpt = DftPathRpt;
    DftPathRpt = rpt.path();
    RegisterReportWindows();
    // This time the real preview window is opened, and the hook below prints and closes it at
    // once, so the result is a PDF in the output folder and nobody has to click.
    FindOrderPreview() = [](const PreviewRequest& r) { OpenPreviewWindow(nullptr, r); };
    PreviewRunModal() = [](frmPreview* p) {
        p->PrintReport();
        p->close();
    };
    // Puts the global hooks and the report folder back on any way out, including a failed ASSERT.
    auto restore = qScopeGuard([&] {
        PreviewRunModal() = nullptr;
        FindOrderPreview() = nullptr;
        DftPathRpt = oldRpt;
    });
    Voucher(1, 41, "CK-1", "A", "甲", "2024-05-02 00:00:00", 10);
    Voucher(2, 41, "CK-2", "B", "乙", "2024-05-03 00:00:00", 20);
    // Gives the vouchers another maker than the user logged in, so that Admin in the printed
    // heading can only be the one who prints.
    Exec("Update JXC_IOCK Set BillMan='张三'");
    ASSERT_TRUE(QDir().mkpath(rpt.path() + QStringLiteral("/出入库单")));
    const QString shipped = QStringLiteral(LANXU_SOURCE_DIR "/data/reports/出入库单/销售出库单列表.tab");
    ASSERT_TRUE(QFile::copy(shipped, rpt.path() + QStringLiteral("/出入库单/销售出库单列表.tab")));
    {
        ReportControl rc;
        rc.NewSheet(3, 2);
        rc.SetCellUserText(1, 1, QStringLiteral("1000"));
        rc.SetCellText(2, 1, QStringLiteral("清单"));
        ASSERT_TRUE(rc.SaveFile(rpt.path() + QStringLiteral("/出入库单/清单.tab")));
    }
    f = std::make_unique<dlgFindOrder>();
    f->Init(nullptr, 41);
    f->LoadAndShow();
    f->dtpStart->setDate(QDate(2024, 5, 1));
    f->dtpEnd->setDate(QDate(2024, 5, 31));
    f->LoadRsOrderToGrid();
    // Prints the list with the named template and returns the text of the PDF. Old PDFs are
    // deleted first, so the one file expected comes from this run; if there is none, an empty text
    // is returned and the caller's checks fail.
    const auto printed = [&](const char* tpl) {
        for (const QString& p : QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files)) QFile::remove(out.filePath(p));
        f->mstrRptFileName = QString::fromUtf8(tpl);
        MsgBoxSeam::ClearLog();
        f->tbrTop_ButtonMenuClick("PrintList");
        EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
        const QStringList pdfs = QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        EXPECT_EQ(pdfs.size(), 1) << tpl;
        return pdfs.isEmpty() ? QString() : PdfTextOf(out.filePath(pdfs.first()));
    };
    const QString list = printed("销售出库单列表");
    for (const char* want : {"2024-05-01", "2024-05-31", "CK-1", "CK-2"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(want))) << want << list.toStdString();
    const int head = list.indexOf(QStringLiteral("打印人"));
    ASSERT_GE(head, 0);
    // Cuts out the rest of the line after the caption and evens out its spacing, which depends on
    // the layout.
    EXPECT_EQ(list.mid(head, list.indexOf(u'\n', head) - head).simplified(), QStringLiteral("打印人： Admin")) << list.toStdString();
    const QString grid = printed("清单");
    for (const char* want : {"CK-1", "CK-2", "甲", "乙"}) EXPECT_TRUE(grid.contains(QString::fromUtf8(want))) << want << grid.toStdString();

    // The kind's own template (one voucher a sheet): every voucher found, each with its lines.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LANXU_SOURCE_DIR "/data/reports/出入库单/销售出库单.tab"),
                            rpt.path() + QStringLiteral("/出入库单/销售出库单.tab")));
    Exec("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, CLName, Amount, Price, IOType) Values "
         "(1, 1, 'CK-1', 'G1', '螺丝', 2, 5, -1)");
    Exec("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, CLName, Amount, Price, IOType) Values "
         "(2, 1, 'CK-2', 'G2', '垫圈', 4, 5, -1)");
    // The helper above expects a single PDF, but this template gives one per voucher, so the steps
    // are written out here. Files from the earlier prints have to go or the count of two would be
    // off.
    for (const QString& p : QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files)) QFile::remove(out.filePath(p));
    f->mstrRptFileName = QStringLiteral("销售出库单");
    MsgBoxSeam::ClearLog();
    f->tbrTop_ButtonMenuClick("PrintList");
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
    // Sorted by name so that the first file is the one for CK-1; the checks below depend on that
    // order.
    const QStringList pdfs = QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pdfs.size(), 2) << (pdfs.isEmpty() ? std::string() : PdfTextOf(out.filePath(pdfs[0])).toStdString());
    const QString first = PdfTextOf(out.filePath(pdfs[0])), second = PdfTextOf(out.filePath(pdfs[1]));
    for (const char* want : {"CK-1", "甲", "螺丝"}) EXPECT_TRUE(first.contains(QString::fromUtf8(want))) << want << first.toStdString();
    for (const char* want : {"CK-2", "乙", "垫圈"}) EXPECT_TRUE(second.contains(QString::fromUtf8(want))) << want << second.toStdString();
    // Goods of CK-2 must not turn up on the sheet of CK-1: the lines are filtered by voucher, not
    // printed all together.
    EXPECT_FALSE(first.contains(QStringLiteral("垫圈"))) << first.toStdString();
}

// TEST_P bodies run only for the parameters their suite is instantiated with, so the probe suite
// below, a class of its own, needs its own line as well.
DB_ENGINES(FindSettleTest);

// Adds the probe's Run to the settlement fixture, so Voucher and One can be used around a scripted
// run.
class ProbeFindSettleTest : public ProbeOn<FindSettleTest> {};

TEST_P(ProbeFindSettleTest, EditsAndBuildsFromTheProbe) {
    // 100 less an advance of 40 leaves 60 open, so 70 has to be refused and 60 is the most that
    // can be paid.
    Voucher(1, 31, "SH-1", "V", "供V", "2024-05-02 00:00:00", 100, 0, 0, 40);
    // Three boxes come up in this order: the message that 70 is too much, the question confirming
    // the amount, and the offer to show the voucher. The refused edit of the total shows none, so
    // it uses up no answer.
    ScopedEnv answers{"LANXU_MSGBOX_ANSWERS", "OK,OK,No"};
    const QStringList lines = Run({"findorder", "--msgid", "1405", "--cols", "Code,WSFMoney,BCSFMoney", "start=2024-05-01",
                                   "end=2024-05-31", "find", "edit=1,BCSFMoney,70", "edit=1,TotalPrice,1",
                                   "edit=1,BCSFMoney,60", "button=Build"});
    const QString all = lines.join('\n');
    EXPECT_TRUE(lines.contains("refused\t1\tBCSFMoney")) << all.toStdString();
    EXPECT_TRUE(lines.contains("refused\t1\tTotalPrice")) << all.toStdString();
    // The row is printed with 0 open and a blank amount, which is the state once the 60 is
    // settled. No follows from the last answer that a voucher window may appear in the output.
    EXPECT_TRUE(lines.contains("row\t1\tSH-1\t0\t")) << all.toStdString(); // reloaded after the build
    EXPECT_FALSE(all.contains("window\tdlgOrder")) << all.toStdString();
    EXPECT_EQ(One("Select TotalPrice From JXC_SFB Where OrderType=71"), "60");
}

DB_ENGINES(ProbeFindSettleTest);

} // namespace
