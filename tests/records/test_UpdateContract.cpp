/*
 * Checks how saving or deleting a child row carries sums, newest values and percentages into its
 * contract, and from the contracts into their project. The tests insert rows with plain SQL, call
 * UpdateJDFK, UpdateHTLR, UpdateHTXMB or the general UpdateParentByChild, and read the parent
 * fields back. Nothing is recalculated by the inserts themselves, so the update call must come
 * after them. Values that depend on the date use the clock in LANXU_NOW. An empty log at the end
 * of a test shows that no update reported an error.
 */
#include <QWidget>

#include "RecordsFixture.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "records/ParentUpdater.h"
#include "support/ProbeFixture.h"
#include "support/TestEnv.h"

namespace {

// Contract 1 (amount 1000) and contract 2 of project 7, contract 3 of no project.
class ContractUpdaterTest : public RecordsTest {
protected:
    // Declared before items, which hold a pointer to it, so it is destroyed after them.
    std::unique_ptr<QWidget> form{new QWidget};
    ControlItems items;

    void SetUp() override {
        RecordsTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns just from that function, so this one
        // has to stop by itself before it touches the database.
        if (IsSkipped() || HasFatalFailure()) return;
        items.SetForm(form.get());
        // The apostrophes test quoting when the project is copied into its contracts; the NULL in
        // XMVal1 tests an empty number.
        Exec(QStringLiteral("Insert Into HT_XMB (ID, Name, HTCust1, XMVal1, XMVal2) Values (7, 'P''1', 'x''y', NULL, 2.5)"));
        Exec(QStringLiteral("Insert Into HTB (ID, Name, XMID, TotalPrice, AuthMoney) Values (1, 'C1', 7, 1000, 0)"));
        Exec(QStringLiteral("Insert Into HTB (ID, Name, XMID, TotalPrice, AuthMoney) Values (2, 'C2', 7, 500, 0)"));
        Exec(QStringLiteral("Insert Into HTB (ID, Name, XMID, TotalPrice) Values (3, 'C3', 0, 0)"));
    }
    void Form(const QString& field, const QString& text) {
        // The control is added once; later calls for the same field just replace its text.
        if (!items.GetItem(field)) items.AddCtrl(0, field, field, 0, 0, 1500, 300);
        items.GetItem(field)->SetText(text);
    }
    QString Text(const QString& sql) { return CStr(Scalar(sql)); }
    double Htb(const QString& col, long id = 1) { return Num(QStringLiteral("Select %1 From HTB Where ID=%2").arg(col).arg(id)); }
    QString HtbText(const QString& col, long id = 1) { return Text(QStringLiteral("Select %1 From HTB Where ID=%2").arg(col).arg(id)); }
    // cols and values are raw SQL, so texts must come quoted and with apostrophes doubled. values
    // is filled in last, so a percent sign in it is not taken for a placeholder.
    void Row(const QString& table, long id, long obj, const QString& cols, const QString& values) {
        Exec(QStringLiteral("Insert Into %1 (ID, ObjID, %2) Values (%3, %4, %5)").arg(table, cols).arg(id).arg(obj).arg(values));
    }
};

TEST_P(ContractUpdaterTest, WindowsCountRowsFromMidnightOfTheFirstDayToNow) {
    // Now is 2024-05-20 10:00:00.
    struct {
        const char* date;
        double amount;
    } rows[] = {{"2023-12-31 23:59:59", 1},   {"2024-01-01 00:00:00", 10},  {"2024-04-30 23:59:59", 100},
                {"2024-05-01 00:00:00", 1000}, {"2024-05-20 09:59:59", 10000}, {"2024-05-20 10:00:00", 100000},
                {"2025-01-01 00:00:00", 1000000}};
    long id = 0;
    // The amounts are different powers of ten, so each digit of a sum tells whether its row was
    // counted.
    for (const auto& r : rows) {
        ++id;
        const QString d = SqlQuote(QString::fromLatin1(r.date)), a = UpdNumText(r.amount);
        Row(QStringLiteral("HT_JDGL"), id, 1, QStringLiteral("JDDate, CurExec"), d + u',' + a);
        Row(QStringLiteral("HT_SFB"), id, 1, QStringLiteral("SSDate, SSMoney"), d + u',' + a);
        Row(QStringLiteral("HT_FPGL"), id, 1, QStringLiteral("KPDate, KPMoney"), d + u',' + a);
        // The ids are shifted by 100 to avoid key clashes. If contract 2 leaked into the sums, the
        // digits would read 2 instead of 1.
        Row(QStringLiteral("HT_JDGL"), id + 100, 2, QStringLiteral("JDDate, CurExec"), d + u',' + a); // another contract
    }
    UpdateJDFK(QStringLiteral("HTB"), 1);
    // The overall sums have no date window: last year's row and the one from 2025 count too.
    for (const char* col : {"SumExec", "SumYSFMoney", "SumKPMoney"}) EXPECT_EQ(Htb(QString::fromLatin1(col)), 1111111) << col;
    // 10 + 100 + 1000 + 10000. The row at midnight on 1 January is in, the one a second earlier is
    // out, and so is the row dated exactly now: the window's end is exclusive.
    for (const char* col : {"CurYearExec", "CurYearYSF", "CurYearKP"}) EXPECT_EQ(Htb(QString::fromLatin1(col)), 11110) << col;
    // 1000 + 10000: the month starts at midnight on 1 May, so the row from 23:59:59 on 30 April is
    // left out.
    for (const char* col : {"CurMonExec", "CurMonYSF", "CurMonKP"}) EXPECT_EQ(Htb(QString::fromLatin1(col)), 11000) << col;
    EXPECT_EQ(Htb(QStringLiteral("SumKPWSFMoney")), 0);
    // The contract amount less the invoices; the result may go below zero and is not cut off.
    EXPECT_EQ(Htb(QStringLiteral("SumWKPMoney")), 1000 - 1111111);
    // In January the first day counts in the month and the year alike.
    ScopedEnv jan("LANXU_NOW", QStringLiteral("2024-01-15 12:00:00"));
    UpdateJDFK(QStringLiteral("HT_JDGL"), 1);
    // With the clock on 15 January the row of 1 January, worth 10, is in both windows, while the
    // rows from April on now lie in the future.
    EXPECT_EQ(Htb(QStringLiteral("CurYearExec")), 10);
    EXPECT_EQ(Htb(QStringLiteral("CurMonExec")), 10);
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_P(ContractUpdaterTest, TableNameChoosesTheSections) {
    Row(QStringLiteral("HT_JDGL"), 1, 1, QStringLiteral("JDDate, CurExec"), QStringLiteral("'2024-05-02 00:00:00', 40"));
    Row(QStringLiteral("HT_SFB"), 1, 1, QStringLiteral("SSDate, SSMoney"), QStringLiteral("'2024-05-02 00:00:00', 250"));
    Row(QStringLiteral("HT_FPGL"), 1, 1, QStringLiteral("KPDate, KPMoney"), QStringLiteral("'2024-05-02 00:00:00', 300"));
    struct {
        const char* table;
        bool exec, receipts, invoices;
    } cases[] = {{"HT_JDGL", true, false, false}, {"ht_sfb", false, true, true}, {"HT_FPGL", false, false, true},
                 {"htb", true, true, true},       {"HT_FJ_GZZB", false, false, false}};
    for (const auto& c : cases) {
        // -1 marks a field as untouched: no section can produce it from the rows above, so a field
        // still at -1 was skipped.
        Exec(QStringLiteral("Update HTB Set SumExec=-1, SumYSFMoney=-1, SumKPMoney=-1, CurMonExec=-1"));
        Exec(QStringLiteral("Update HT_XMB Set SumExec=-1"));
        // The name is matched without regard to case. HT_SFB renews the invoice figures as well as
        // the receipts, but HT_FPGL leaves the receipts alone.
        UpdateJDFK(QString::fromLatin1(c.table), 1);
        EXPECT_EQ(Htb(QStringLiteral("SumExec")), c.exec ? 40 : -1) << c.table;
        EXPECT_EQ(Htb(QStringLiteral("CurMonExec")), c.exec ? 40 : -1) << c.table;
        EXPECT_EQ(Htb(QStringLiteral("SumYSFMoney")), c.receipts ? 250 : -1) << c.table;
        EXPECT_EQ(Htb(QStringLiteral("SumKPMoney")), c.invoices ? 300 : -1) << c.table;
        // The project's totals follow in every case.
        EXPECT_NE(Num(QStringLiteral("Select SumExec From HT_XMB Where ID=7")), -1) << c.table;
    }
    // A contract that is not there writes nothing, not even its project's totals, and is logged.
    Exec(QStringLiteral("Update HT_XMB Set SumExec=-1"));
    // The missing contract ends the update before the project step, which is why the -1 set above
    // survives.
    UpdateJDFK(QStringLiteral("HTB"), 99);
    EXPECT_EQ(Num(QStringLiteral("Select SumExec From HT_XMB Where ID=7")), -1);
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("UpdateJDFK")));
}

// The price is 1000, receipts 250, receipt records 300 and cost 800. Without an approved amount
// the base is the price: 1000 - 250 = 750 open and 25 percent received. With 500 approved it is
// 500 - 250 = 250 and 50 percent.
TEST_P(ContractUpdaterTest, AmountBasesOfReceiptsAndProfit) {
    Row(QStringLiteral("HT_SFB"), 1, 1, QStringLiteral("SSDate, SSMoney"), QStringLiteral("'2024-05-02 00:00:00', 250"));
    Row(QStringLiteral("HT_SKB"), 1, 1, QStringLiteral("SSMoney"), QStringLiteral("300"));
    Exec(QStringLiteral("Update HTB Set SumCost=800 Where ID=1"));
    // The case 0.05 separates the two thresholds. It is below 0.1, so receipts still use 1000, but
    // above 0, so profit uses it: 0.05 - 800 = -799.95, and divided by 0.05 that is -1599900
    // percent.
    struct {
        double auth;
        double wsf, per;  // receipts (approved amount from 0.1)
        double ws, lr, lrl; // receipt records and profit (approved amount above 0)
    } cases[] = {{0, 750, 25, 700, 200, 20}, {500, 250, 50, 200, -300, -60}, {0.05, 750, 25, -299.95, -799.95, -1599900}};
    for (const auto& c : cases) {
        Exec(QStringLiteral("Update HTB Set AuthMoney=") + UpdNumText(c.auth) + QStringLiteral(" Where ID=1"));
        UpdateJDFK(QStringLiteral("HT_SFB"), 1);
        // UpdateJDFK writes the receipt fields and UpdateHTLR the receipt records and profit, so
        // both must run before the checks.
        UpdateHTLR(QStringLiteral("HTB"), 1, QString(), 0);
        EXPECT_EQ(Htb(QStringLiteral("SumYSFMoney")), 250) << c.auth;
        EXPECT_EQ(Htb(QStringLiteral("SumWSFMoney")), c.wsf) << c.auth;
        EXPECT_EQ(Htb(QStringLiteral("PerYSF")), c.per) << c.auth;
        EXPECT_EQ(Htb(QStringLiteral("SumYSMoney")), 300) << c.auth;
        EXPECT_NEAR(Htb(QStringLiteral("SumWSMoney")), c.ws, 1e-9) << c.auth;
        EXPECT_NEAR(Htb(QStringLiteral("LR")), c.lr, 1e-9) << c.auth;
        // Dividing by 0.05 magnifies rounding, so the tolerance is wider than for the amounts.
        EXPECT_NEAR(Htb(QStringLiteral("LRL")), c.lrl, 1e-3) << c.auth;
    }
    // Nothing to divide by: both percentages are 0.
    UpdateJDFK(QStringLiteral("HTB"), 3);
    UpdateHTLR(QStringLiteral("HTB"), 3, QString(), 0);
    EXPECT_EQ(Htb(QStringLiteral("PerYSF"), 3), 0);
    EXPECT_EQ(Htb(QStringLiteral("LRL"), 3), 0);
}

// Payments under a flow, with the payment window offering execution: asked once concluded, paid once executed.
TEST_P(ContractUpdaterTest, PaymentsCountOnceApprovedAndExecuted) {
    // The flow and the grid definition are tied by the number 4249. The flow makes a payment wait
    // for its conclusion, and ShowExec makes the paid amount wait for FlagE.
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID) Values (90, '付款审批', 1, 4249)"));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update DBTblList Set ShowExec=1 Where GridType=4249")));
    // The material fee is 0 and its percentage is preset to 7, which shows whether a division
    // without a base leaves the field alone.
    Exec(QStringLiteral("Update HTB Set FBF=1000, CLF=0, PerYFCLF=7 Where ID=1"));
    const QString cols = QStringLiteral("FKMoneySQ, FKFBF, FKCLF, FlagE, AuthStatus");
    Row(QStringLiteral("HT_FKB"), 1, 1, cols, QStringLiteral("100, 60, 40, 1, '办理审结'"));
    Row(QStringLiteral("HT_FKB"), 2, 1, cols, QStringLiteral("200, 150, 50, 0, '办理审结'")); // approved, not executed
    // Executed but still waiting for approval, so it counts neither as asked nor as paid.
    Row(QStringLiteral("HT_FKB"), 3, 1, cols, QStringLiteral("400, 400, 0, 1, '等待办理'"));
    Row(QStringLiteral("HT_FKB"), 4, 2, cols, QStringLiteral("900, 900, 0, 1, '办理审结'"));
    // The last argument is the payment just saved. That row gets its own paid amount, 150 + 50 =
    // 200, while payment 1 is not completed by this call and stays at 0.
    UpdateParentByChild(nullptr, QStringLiteral("ht_fkb"), 1, 2);
    EXPECT_EQ(Num(QStringLiteral("Select FKMoneySJ From HT_FKB Where ID=2")), 200);
    EXPECT_EQ(Num(QStringLiteral("Select FKMoneySJ From HT_FKB Where ID=1")), 0);
    // Asked: 100 + 200 from the two approved payments. Paid: 60 + 40 from the first, the one that
    // is also executed.
    EXPECT_EQ(Htb(QStringLiteral("SumFKMoneySQ")), 300);
    EXPECT_EQ(Htb(QStringLiteral("SumFKMoneySJ")), 100);
    EXPECT_EQ(Htb(QStringLiteral("SumYFFBF")), 60);
    EXPECT_EQ(Htb(QStringLiteral("SumYFCLF")), 40);
    // 1000 - 60 is still open. For the material fee it is 0 - 40, so an overpayment shows as a
    // negative rest.
    EXPECT_EQ(Htb(QStringLiteral("SumWFFBF")), 940);
    EXPECT_EQ(Htb(QStringLiteral("SumWFCLF")), -40);
    EXPECT_EQ(Htb(QStringLiteral("PerYFFBF")), 6);
    EXPECT_EQ(Htb(QStringLiteral("PerYFCLF")), 7); // no fee: the percentage stays
    // Without its contract the payment row is still completed; the contract sums touch nothing.
    Row(QStringLiteral("HT_FKB"), 5, 0, cols, QStringLiteral("5, 2, 3, 1, '办理审结'"));
    UpdateHTLR(QStringLiteral("HTB"), 0, QStringLiteral("HT_FKB"), 5);
    EXPECT_EQ(Num(QStringLiteral("Select FKMoneySJ From HT_FKB Where ID=5")), 5);
    // Payment 4 belongs to contract 2 and is approved, yet the contract's sum is still 0: an
    // update without a contract recounts nobody's totals.
    EXPECT_EQ(Htb(QStringLiteral("SumFKMoneySQ"), 2), 0);
}

// Payments of the shipped kind (no flow, no execute step) count as they are saved, each save recounting them;
// once a flow is set for the kind only those it concluded count. Reconcile checks the totals against them.
TEST_P(ContractUpdaterTest, PaymentsOfAKindWithoutApprovalCountWhenSaved) {
    // Starts with a fresh list on each call. An empty result means that the stored totals agree
    // with the payments.
    const auto reconciled = [] {
        QStringList lines;
        EXPECT_TRUE(ReconcileContractPayments(lines));
        return lines;
    };
    Exec(QStringLiteral("Update HTB Set Code='HT20260002', TotalPrice=8000.5 Where ID=1"));
    const QString cols = QStringLiteral("FKMoneySQ, FKFBF, FKCLF");
    Row(QStringLiteral("HT_FKB"), 1, 1, cols, QStringLiteral("2000, 1000.4, 200"));
    // Asked is 2000 and paid 1000.4 + 200 = 1200.4; with neither flow nor execute step the row
    // counts at once.
    UpdateParentByChild(nullptr, QStringLiteral("HT_FKB"), 1, 1);
    EXPECT_TRUE(reconciled().isEmpty()) << reconciled().join(u'|').toStdString();
    // Inserted without an update, so the stored totals lag behind: the report shows 2000/1200.4
    // against 3500/2400.4, and the next update brings them level.
    Row(QStringLiteral("HT_FKB"), 2, 1, cols, QStringLiteral("1500, 1200, 0"));
    EXPECT_EQ(reconciled(), QStringList{QStringLiteral("contract payments\tHT20260002\tstored 2000/1200.4\tpayments 3500/2400.4")});
    UpdateParentByChild(nullptr, QStringLiteral("HT_FKB"), 1, 2);
    EXPECT_EQ(Htb(QStringLiteral("SumFKMoneySQ")), 3500);
    EXPECT_DOUBLE_EQ(Htb(QStringLiteral("SumFKMoneySJ")), 2400.4);
    EXPECT_TRUE(reconciled().isEmpty());

    // Under a flow: a request waiting counts for nothing until its flow concludes.
    Exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID) Values (90, '付款审批', 1, 4249)"));
    // Payment 1 is concluded and payment 2 waits, so the recount falls back from 3500 to 2000.
    Exec(QStringLiteral("Update HT_FKB Set AuthStatus='办理审结' Where ID=1"));
    Exec(QStringLiteral("Update HT_FKB Set AuthStatus='等待办理' Where ID=2"));
    UpdateParentByChild(nullptr, QStringLiteral("HT_FKB"), 1, 2);
    EXPECT_EQ(Htb(QStringLiteral("SumFKMoneySQ")), 2000);
    EXPECT_DOUBLE_EQ(Htb(QStringLiteral("SumFKMoneySJ")), 1200.4);
    // The reconciliation has to leave out the waiting payment too, or it would report a difference
    // here.
    EXPECT_TRUE(reconciled().isEmpty());
}

TEST_P(ContractUpdaterTest, ProjectTotalsInTenThousands) {
    Exec(QStringLiteral("Update HTB Set SumExec=1234567.8, CurYearExec=20000, CurYearYSF=5000, CurMonYSF=1000 Where ID=1"));
    Exec(QStringLiteral("Update HTB Set SumExec=0, CurYearExec=10000 Where ID=2"));
    // Contract 3 has no project, so its 99999 must not show up in project 7.
    Exec(QStringLiteral("Update HTB Set SumExec=99999 Where ID=3"));
    Exec(QStringLiteral("Update HT_XMB Set YearJHExec=0, PerYearExec=12, YearJHTZ=4, PerYearTZ=0 Where ID=7"));
    // Sums over contracts 1 and 2 are divided by 10000: 1234567.8 becomes 123.45678, and 20000 +
    // 10000 becomes 3.
    UpdateHTXMB(7);
    auto xm = [&](const char* col) { return Num(QStringLiteral("Select %1 From HT_XMB Where ID=7").arg(QLatin1String(col))); };
    EXPECT_EQ(UpdNumText(xm("SumExec")), QStringLiteral("123.45678"));
    EXPECT_EQ(xm("YearSJExec"), 3);
    EXPECT_EQ(xm("YearSJTZ"), 0.5);
    EXPECT_EQ(xm("MonthYSF"), 0.1);
    EXPECT_EQ(xm("PerYearExec"), 12); // no plan: kept
    // 0.5 done of 4 planned is 12.5 percent.
    EXPECT_EQ(xm("PerYearTZ"), 12.5);
    // Saving the project copies its name, texts and numbers into its contracts only.
    UpdateParentByChild(nullptr, QStringLiteral("HT_XMB"), 0, 7);
    EXPECT_EQ(HtbText(QStringLiteral("XMName")), QStringLiteral("P'1"));
    EXPECT_EQ(HtbText(QStringLiteral("HTCust1"), 2), QStringLiteral("x'y"));
    EXPECT_EQ(Htb(QStringLiteral("XMVal1")), 0);
    EXPECT_EQ(Htb(QStringLiteral("XMVal2")), 2.5);
    // Contract 3 is not linked to project 7 and stays without a name.
    EXPECT_EQ(HtbText(QStringLiteral("XMName"), 3), QString());
    // The project gone: its contracts lose the name and keep their values.
    Exec(QStringLiteral("Delete From HT_XMB"));
    UpdateParentByChild(nullptr, QStringLiteral("ht_xmb"), 0, 7);
    EXPECT_EQ(HtbText(QStringLiteral("XMName")), QString());
    EXPECT_EQ(Htb(QStringLiteral("XMVal2")), 2.5);
}

TEST_P(ContractUpdaterTest, SettlementsCostsAndReceiptPlans) {
    // An approved amount this small is ignored for the open settlement: 1000 - 500 = 500. With 800
    // approved, further down, it is 800 - 500 = 300.
    Exec(QStringLiteral("Update HTB Set AuthMoney=0.05 Where ID=1"));
    Row(QStringLiteral("HT_YJS"), 1, 1, QStringLiteral("JSDate, JSMoney, GCJSQK"), QStringLiteral("'2024-03-01 00:00:00', 300, 'O''K'"));
    Row(QStringLiteral("HT_YJS"), 2, 1, QStringLiteral("JSDate, JSMoney, GCJSQK"), QStringLiteral("'2024-01-01 00:00:00', 200, 'old'"));
    // Row 2 is the one saved, but the text comes from row 1, whose date is later.
    UpdateParentByChild(nullptr, QStringLiteral("HT_YJS"), 1, 2);
    EXPECT_EQ(Htb(QStringLiteral("SumJSMoney")), 500);
    EXPECT_EQ(Htb(QStringLiteral("SumWJSMoney")), 500);
    EXPECT_EQ(HtbText(QStringLiteral("GCJSQK")), QStringLiteral("O'K"));
    Exec(QStringLiteral("Update HTB Set AuthMoney=800 Where ID=1"));
    // Saving the contract itself also renews the open settlement, because its base may have
    // changed.
    UpdateParentByChild(nullptr, QStringLiteral("HTB"), 0, 1);
    EXPECT_EQ(Htb(QStringLiteral("SumWJSMoney")), 300);
    EXPECT_EQ(HtbText(QStringLiteral("GCJSQK")), QStringLiteral("O'K"));
    // Costs: the last branch written gives the total; the last line deleted gives 0.
    Row(QStringLiteral("HT_COST"), 1, 1, QStringLiteral("CBMoney"), QStringLiteral("120"));
    Row(QStringLiteral("HT_PRODUCT"), 1, 1, QStringLiteral("SumP"), QStringLiteral("70"));
    // The profit follows the cost in the same call: 800 - 120 = 680.
    UpdateParentByChild(nullptr, QStringLiteral("HT_COST"), 1, 1);
    EXPECT_EQ(Htb(QStringLiteral("SumCost")), 120);
    EXPECT_EQ(Htb(QStringLiteral("LR")), 680);
    // The product sum replaces the 120 in SumCost instead of being added to it.
    UpdateParentByChild(nullptr, QStringLiteral("HT_PRODUCT"), 1, 1);
    EXPECT_EQ(Htb(QStringLiteral("SumCost")), 70);
    Exec(QStringLiteral("Delete From HT_PRODUCT"));
    // The child id 0 goes with a deletion: the row is gone, and the contract id alone leads to the
    // fields to renew.
    UpdateParentByChild(nullptr, QStringLiteral("ht_product"), 1, 0);
    EXPECT_EQ(Htb(QStringLiteral("SumCost")), 0);
    EXPECT_EQ(Htb(QStringLiteral("LR")), 800);
    // A plan line hands its amount to the receipts of its name; receipts fill the plan lines.
    Row(QStringLiteral("HT_SFB"), 1, 1, QStringLiteral("SFKName, SSMoney, SSDate, GCJSState"), QStringLiteral("'首付''款', 3000, '2024-02-01 00:00:00', 'A'"));
    Row(QStringLiteral("HT_SFB"), 2, 1, QStringLiteral("SFKName, SSMoney, SSDate, GCJSState"), QStringLiteral("'尾款', -100, '2024-04-01 00:00:00', 'B'"));
    // Has the same payment name but belongs to contract 2, so the plan amount must not reach it.
    Row(QStringLiteral("HT_SFB"), 3, 2, QStringLiteral("SFKName, SSMoney"), QStringLiteral("'首付''款', 9"));
    Row(QStringLiteral("HT_SFJH"), 1, 1, QStringLiteral("SFKName, YSMoney"), QStringLiteral("'首付''款', 5000"));
    // A second plan line with the same name; both are measured against the same receipts.
    Row(QStringLiteral("HT_SFJH"), 2, 1, QStringLiteral("SFKName, YSMoney"), QStringLiteral("'首付''款', 4000"));
    Row(QStringLiteral("HT_SFJH"), 3, 1, QStringLiteral("SFKName, YSMoney"), QStringLiteral("'尾款', 500"));
    Row(QStringLiteral("HT_SFJH"), 4, 2, QStringLiteral("SFKName, YSMoney"), QStringLiteral("'尾款', 1"));
    Form(QStringLiteral("SFKName"), QStringLiteral("首付'款"));
    Form(QStringLiteral("YSMoney"), QStringLiteral("5000"));
    // The name and the amount are taken from the form's controls, so items must be passed here;
    // 5000 goes to the receipts of that name in this contract.
    UpdateParentByChild(&items, QStringLiteral("HT_SFJH"), 1, 1);
    EXPECT_EQ(Num(QStringLiteral("Select YSMoney From HT_SFB Where ID=1")), 5000);
    EXPECT_EQ(Num(QStringLiteral("Select YSMoney From HT_SFB Where ID=3")), 0);
    UpdateParentByChild(nullptr, QStringLiteral("HT_SFB"), 1, 0);
    // The newest receipt by date, the one from April, gives the state.
    EXPECT_EQ(HtbText(QStringLiteral("GCJSState")), QStringLiteral("B"));
    // The 3000 received is set against each line of that name in full and not shared out: 5000 -
    // 3000 = 2000 and 4000 - 3000 = 1000.
    EXPECT_EQ(Num(QStringLiteral("Select YiShouMoney From HT_SFJH Where ID=2")), 3000);
    EXPECT_EQ(Num(QStringLiteral("Select WSFMoney From HT_SFJH Where ID=1")), 2000);
    EXPECT_EQ(Num(QStringLiteral("Select WSFMoney From HT_SFJH Where ID=2")), 1000);
    EXPECT_EQ(Num(QStringLiteral("Select WSFMoney From HT_SFJH Where ID=3")), 600); // a negative receipt
    // The plan line of contract 2 was not part of the update and keeps its zero.
    EXPECT_EQ(Num(QStringLiteral("Select WSFMoney From HT_SFJH Where ID=4")), 0);
    EXPECT_EQ(Htb(QStringLiteral("SumYSFMoney")), 2900);
    // No receipts left: the state stays, the plans are outstanding in full.
    Exec(QStringLiteral("Delete From HT_SFB"));
    UpdateParentByChild(nullptr, QStringLiteral("HT_SFB"), 1, 0);
    EXPECT_EQ(HtbText(QStringLiteral("GCJSState")), QStringLiteral("B"));
    EXPECT_EQ(Num(QStringLiteral("Select WSFMoney From HT_SFJH Where ID=1")), 5000);
    EXPECT_EQ(Htb(QStringLiteral("SumYSFMoney")), 0);
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_P(ContractUpdaterTest, ProgressRowsAndCostSheets) {
    const QString cols = QStringLiteral("JDDate, SDate, EDate, GCState, PerExec, CurExec, CurCont, LJCont, JDMemo");
    Row(QStringLiteral("HT_JDGL"), 1, 1, cols, QStringLiteral("'2024-05-10 00:00:00', '2024-02-01 00:00:00', '2024-05-09 00:00:00', '竣工', 90, 400, 3, 9, 'last'"));
    // Has the higher id but the earlier date, so taking the newest row by id would give wrong
    // values below.
    Row(QStringLiteral("HT_JDGL"), 2, 1, cols, QStringLiteral("'2024-03-10 00:00:00', '2024-01-05 00:00:00', NULL, '在建', 40, 100, 2, 6, 'first''s'"));
    UpdateParentByChild(nullptr, QStringLiteral("HT_JDGL"), 1, 2);
    EXPECT_EQ(Htb(QStringLiteral("PerExec")), 90);
    EXPECT_EQ(HtbText(QStringLiteral("GCState")), QStringLiteral("竣工"));
    // CurExec is copied from the newest row, whereas SumExec further down adds both rows: 400 +
    // 100.
    EXPECT_EQ(Htb(QStringLiteral("CurExec")), 400);
    EXPECT_EQ(Htb(QStringLiteral("SumCont")), 9);
    // The completion date is the newest row's EDate, taken while its state is exactly 竣工.
    EXPECT_EQ(Day(QStringLiteral("Select WGDate From HTB Where ID=1")), QStringLiteral("2024-05-09"));
    EXPECT_EQ(Day(QStringLiteral("Select KGDate From HTB Where ID=1")), QStringLiteral("2024-01-05"));
    EXPECT_EQ(HtbText(QStringLiteral("JDMemo")), QStringLiteral("first's")); // the earliest row's memo stays
    EXPECT_EQ(Htb(QStringLiteral("SumExec")), 500);
    // A newest row with another state (an extra blank too) leaves the completion date.
    Exec(QStringLiteral("Update HT_JDGL Set GCState='竣工 ', EDate='2024-06-01 00:00:00' Where ID=1"));
    // The new state is copied with its trailing blank, but the EDate of 1 June is not, since the
    // text no longer matches exactly.
    UpdateParentByChild(nullptr, QStringLiteral("ht_jdgl"), 1, 1);
    EXPECT_EQ(Day(QStringLiteral("Select WGDate From HTB Where ID=1")), QStringLiteral("2024-05-09"));
    // The last row deleted: the copied values stay.
    Exec(QStringLiteral("Delete From HT_JDGL"));
    UpdateParentByChild(nullptr, QStringLiteral("HT_JDGL"), 1, 0);
    EXPECT_EQ(HtbText(QStringLiteral("GCState")), QStringLiteral("竣工 "));
    EXPECT_EQ(Htb(QStringLiteral("SumExec")), 500);
    // Cost sheets: three sums and their total; none left gives 0.
    Row(QStringLiteral("HT_CBF"), 1, 1, QStringLiteral("RGF, CLF, FBF"), QStringLiteral("10, 20, 30"));
    Row(QStringLiteral("HT_CBF"), 2, 1, QStringLiteral("RGF, CLF, FBF"), QStringLiteral("1, 2, 3"));
    // The sums per column are 11, 22 and 33, together 66; the profit is then 1000 - 66 = 934.
    UpdateParentByChild(nullptr, QStringLiteral("HT_CBF"), 1, 2);
    EXPECT_EQ(Htb(QStringLiteral("SumCLF")), 22);
    EXPECT_EQ(Htb(QStringLiteral("SumCost")), 66);
    EXPECT_EQ(Htb(QStringLiteral("LR")), 934);
    Exec(QStringLiteral("Delete From HT_CBF"));
    UpdateParentByChild(nullptr, QStringLiteral("HT_CBF"), 1, 0);
    EXPECT_EQ(Htb(QStringLiteral("SumCost")), 0);
    // Material supply: the newest text; amounts all empty keep the total.
    Row(QStringLiteral("HT_CLGY"), 1, 1, QStringLiteral("CLDate, CLGY, SumP"), QStringLiteral("'2024-01-01 00:00:00', 'a', 5"));
    Row(QStringLiteral("HT_CLGY"), 2, 1, QStringLiteral("CLDate, CLGY, SumP"), QStringLiteral("'2024-02-01 00:00:00', 'b''c', 7"));
    UpdateParentByChild(nullptr, QStringLiteral("HT_CLGY"), 1, 2);
    EXPECT_EQ(HtbText(QStringLiteral("CLGY")), QStringLiteral("b'c"));
    EXPECT_EQ(Htb(QStringLiteral("SumCLCB")), 12);
    // With nothing but NULL to add up there is no new total, so the 12 stays; an amount of 0 is
    // not written.
    Exec(QStringLiteral("Update HT_CLGY Set SumP=NULL"));
    UpdateParentByChild(nullptr, QStringLiteral("HT_CLGY"), 1, 2);
    EXPECT_EQ(Htb(QStringLiteral("SumCLCB")), 12);
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_P(ContractUpdaterTest, NewestRowCopiesAndCodes) {
    Row(QStringLiteral("oa_auth"), 1, 1, QStringLiteral("AuthDate, AuthResult, FlowState, FlowCurStep"), QStringLiteral("'2024-01-01 00:00:00', '同意', '审批中', '部门'"));
    Row(QStringLiteral("oa_auth"), 2, 1, QStringLiteral("AuthDate, AuthResult, FlowState, FlowCurStep"), QStringLiteral("'2024-02-01 00:00:00', '通过', '审结', 'O''Brien'"));
    // Two of the checker fields are filled. The expected list has seven places parted by six bars,
    // so the empty ones keep their position.
    Row(QStringLiteral("HT_SCS"), 1, 1, QStringLiteral("EmpMan1, EmpMan2"), QStringLiteral("'Li', 'O''Neil'"));
    Row(QStringLiteral("HT_CBG"), 1, 1, QStringLiteral("BGDate"), QStringLiteral("'2024-03-03 00:00:00'"));
    // The later row by id carries the earlier date; the contract must still show 2024.
    Row(QStringLiteral("HT_CBG"), 2, 1, QStringLiteral("BGDate"), QStringLiteral("'2023-03-03 00:00:00'"));
    Row(QStringLiteral("HT_GD"), 1, 1, QStringLiteral("GDDate, GDCode"), QStringLiteral("'2024-04-04 00:00:00', 'G''1'"));
    Row(QStringLiteral("HT_JSGL"), 1, 1, QStringLiteral("BookinDate, CusVal1, CusVal2"), QStringLiteral("'2024-04-04 00:00:00', 'v1', NULL"));
    Row(QStringLiteral("HT_ZLZW"), 1, 1, QStringLiteral("ZLCode"), QStringLiteral("'B01'"));
    Row(QStringLiteral("HT_ZLZW"), 2, 1, QStringLiteral("ZLCode"), QStringLiteral("'A07'"));
    // The codes are inserted out of order, and the expected ZLList has them sorted and joined by
    // commas.
    Row(QStringLiteral("HT_ZLZW"), 3, 1, QStringLiteral("ZLCode"), QStringLiteral("'A03''x'"));
    // The id passed is 1 throughout, yet oa_auth must give the texts of row 2, because the date
    // decides and not the saved row.
    for (const char* t : {"OA_AUTH", "HT_SCS", "ht_cbg", "HT_GD", "HT_JSGL", "HT_ZLZW"})
        UpdateParentByChild(nullptr, QString::fromLatin1(t), 1, 1);
    struct {
        const char* col;
        const char* value;
    } cases[] = {{"AuthResult", "通过"}, {"FlowState", "审结"},     {"FlowCurStep", "O'Brien"}, {"AuthManList", "Li|O'Neil|||||"},
                 {"GDCode", "G'1"},     {"CusVal1", "v1"},        {"CusVal2", ""},            {"ZLList", "A03'x,A07,B01"}};
    for (const auto& c : cases) EXPECT_EQ(HtbText(QString::fromLatin1(c.col)), QString::fromUtf8(c.value)) << c.col;
    EXPECT_EQ(Day(QStringLiteral("Select BGDate From HTB Where ID=1")), QStringLiteral("2024-03-03"));
    EXPECT_EQ(Day(QStringLiteral("Select GDDate From HTB Where ID=1")), QStringLiteral("2024-04-04"));
    // The last rows deleted: every copy stays as it was.
    for (const char* t : {"oa_auth", "HT_SCS", "HT_CBG", "HT_GD", "HT_JSGL", "HT_ZLZW"}) {
        Exec(QStringLiteral("Delete From ") + QString::fromLatin1(t));
        // With no row left there is nothing to copy, and the fields are not cleared.
        UpdateParentByChild(nullptr, QString::fromLatin1(t), 1, 0);
    }
    for (const auto& c : cases) EXPECT_EQ(HtbText(QString::fromLatin1(c.col)), QString::fromUtf8(c.value)) << c.col;
    // Completion: seven passed checks, not six.
    for (int i = 1; i <= 7; ++i)
        Row(QStringLiteral("ht_xmjs"), i, 1, QStringLiteral("AuthResult"), i == 7 ? QStringLiteral("'未通过'") : QStringLiteral("'通过'"));
    // Six passed and one failed: seven rows alone are not enough.
    UpdateParentByChild(nullptr, QStringLiteral("HT_XMJS"), 1, 1);
    EXPECT_EQ(HtbText(QStringLiteral("WGState")), QString());
    // The seventh pass completes the contract, although the failed check is still there.
    Row(QStringLiteral("ht_xmjs"), 8, 1, QStringLiteral("AuthResult"), QStringLiteral("'通过'"));
    UpdateParentByChild(nullptr, QStringLiteral("HT_XMJS"), 1, 8);
    EXPECT_EQ(HtbText(QStringLiteral("WGState")), QStringLiteral("完工"));
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_P(ContractUpdaterTest, WorksBalancesAndLending) {
    // The two nines show that old totals are replaced and not added to.
    Exec(QStringLiteral("Insert Into HT_GCB (ID, Name, CusVal1, CusVal10) Values (5, 'W', 9, 9)"));
    Row(QStringLiteral("HT_FKMX"), 1, 5, QStringLiteral("CusVal1, CusVal10"), QStringLiteral("1.5, NULL"));
    Row(QStringLiteral("HT_FKMX"), 2, 5, QStringLiteral("CusVal1, CusVal3"), QStringLiteral("2, 4"));
    UpdateParentByChild(nullptr, QStringLiteral("HT_FKMX"), 5, 2);
    EXPECT_EQ(Num(QStringLiteral("Select CusVal1 From HT_GCB Where ID=5")), 3.5);
    EXPECT_EQ(Num(QStringLiteral("Select CusVal3 From HT_GCB Where ID=5")), 4);
    // Both rows have NULL here, and the sum still overwrites the old 9 with 0, unlike the material
    // supply total above.
    EXPECT_EQ(Num(QStringLiteral("Select CusVal10 From HT_GCB Where ID=5")), 0);
    Exec(QStringLiteral("Delete From HT_FKMX"));
    // Deleting the last line resets these sums to 0, whereas values copied from a newest row stay.
    UpdateParentByChild(nullptr, QStringLiteral("ht_fkmx"), 5, 0);
    EXPECT_EQ(Num(QStringLiteral("Select CusVal1+CusVal3 From HT_GCB Where ID=5")), 0);
    // Balance rows carry forward the sums of the earlier rows of their item.
    Exec(QStringLiteral("Insert Into HT_SB (ID, Name) Values (4, 'S')"));
    const QString cols = QStringLiteral("BQAmount, BQSumP, CQJE1, JCF, SumJS");
    Row(QStringLiteral("HT_SBJS"), 1, 4, cols, QStringLiteral("1, 10, 5, 2, 100"));
    Row(QStringLiteral("HT_SBJS"), 2, 4, cols, QStringLiteral("3, 30, 6, 4, 200"));
    // Belongs to item 9 and must not enter the balances of item 4.
    Row(QStringLiteral("HT_SBJS"), 3, 9, cols, QStringLiteral("7, 70, 7, 7, 700"));
    UpdateParentByChild(nullptr, QStringLiteral("HT_SBJS"), 4, 1);
    // Row 2 opens with what row 1 brought: the amount 1 and the sum 5. Its closing figures add its
    // own values: 5 + 6 = 11, 2 + 4 = 6 and 100 + 200 = 300.
    UpdateParentByChild(nullptr, QStringLiteral("HT_SBJS"), 4, 2);
    auto row = [&](int id, const char* col) { return Num(QStringLiteral("Select %1 From HT_SBJS Where ID=%2").arg(QLatin1String(col)).arg(id)); };
    EXPECT_EQ(row(1, "SQAmount"), 0);
    EXPECT_EQ(row(1, "QMSumP"), 10);
    EXPECT_EQ(row(2, "SQAmount"), 1);
    EXPECT_EQ(row(2, "SQSumP1"), 5);
    EXPECT_EQ(row(2, "QMSumP1"), 11);
    EXPECT_EQ(row(2, "QMJCF"), 6);
    EXPECT_EQ(row(2, "QMSumJS"), 300);
    // The item's total equals the closing sum of its last row; the 700 of item 9 is not in it.
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From HT_SB Where ID=4")), 300);
    // Lending: out and complete marks the item lent; any other direction returns it.
    Exec(QStringLiteral("Insert Into HT_YZB (ID, Code, Name, YZState) Values (1, 'Y''1', 'Seal', '正常')"));
    Form(QStringLiteral("ZCIOType"), QStringLiteral("出库"));
    Form(QStringLiteral("YZCode"), QStringLiteral("Y'1"));
    Form(QStringLiteral("DepartMent"), QStringLiteral("D'1"));
    // Still empty, so the first update below must leave the item as it is, although the direction
    // is already outward.
    Form(QStringLiteral("JCState"), QString());
    Form(QStringLiteral("JCDate"), QStringLiteral("2024-05-02"));
    Form(QStringLiteral("LYMan"), QStringLiteral("Wang"));
    Form(QStringLiteral("projname"), QStringLiteral("P"));
    // The values come from the form's controls, so the texts set above have to be in place before
    // the call.
    UpdateParentByChild(&items, QStringLiteral("HT_FJ_YZSP"), 0, 1);
    EXPECT_EQ(Text(QStringLiteral("Select YZState From HT_YZB Where ID=1")), QStringLiteral("正常"));
    items.GetItem(QStringLiteral("JCState"))->SetText(QStringLiteral("已完成"));
    UpdateParentByChild(&items, QStringLiteral("HT_FJ_YZSP"), 0, 1);
    EXPECT_EQ(Text(QStringLiteral("Select YZState From HT_YZB Where ID=1")), QStringLiteral("借出"));
    EXPECT_EQ(Text(QStringLiteral("Select DepartMent From HT_YZB Where ID=1")), QStringLiteral("D'1"));
    EXPECT_EQ(Day(QStringLiteral("Select JCDate From HT_YZB Where ID=1")), QStringLiteral("2024-05-02"));
    // JCState is still 已完成 here; the changed direction alone brings the item back and clears the
    // project name.
    items.GetItem(QStringLiteral("ZCIOType"))->SetText(QStringLiteral("入库"));
    UpdateParentByChild(&items, QStringLiteral("ht_fj_yzsp"), 0, 1);
    EXPECT_EQ(Text(QStringLiteral("Select YZState From HT_YZB Where ID=1")), QStringLiteral("正常"));
    EXPECT_EQ(Text(QStringLiteral("Select ProjName From HT_YZB Where ID=1")), QString());
    // Item documents carry nothing.
    UpdateParentByChild(nullptr, QStringLiteral("HT_SBZL"), 1, 1);
    EXPECT_TRUE(LogLines().isEmpty());
}

DB_ENGINES(ContractUpdaterTest);

// The probe reaches the contract branches with the clock it is given.
class ContractProbeBase : public ContractUpdaterTest {
protected:
    QTemporaryDir cfg;
    // Declared after cfg because it takes its path from it; members are initialised in the order
    // of their declaration.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
};
class ProbeContractTest : public ProbeOn<ContractProbeBase> {};
DB_ENGINES(ProbeContractTest);

TEST_P(ProbeContractTest, UpdateParentRunsTheReceiptBranch) {
    Row(QStringLiteral("HT_SFB"), 1, 1, QStringLiteral("SSDate, SSMoney"), QStringLiteral("'2024-05-02 00:00:00', 250"));
    // The table name is given in small letters and must still reach the receipt branch; the
    // receipt of 2 May lies in the month of the fixture's clock.
    EXPECT_EQ(Run({"updateparent", "ht_sfb", "1", "1"}), QStringList{"10"});
    EXPECT_EQ(Htb(QStringLiteral("CurMonYSF")), 250);
    // At midnight on 1 June the month window has just opened and holds nothing, while the year
    // still includes the 250. The same rows give other sums, so the totals depend on when the
    // update runs.
    ScopedEnv june("LANXU_NOW", QStringLiteral("2024-06-01 00:00:00"));
    EXPECT_EQ(Run({"updateparent", "HT_SFB", "1", "0"}), QStringList{"10"});
    EXPECT_EQ(Htb(QStringLiteral("CurMonYSF")), 0);
    EXPECT_EQ(Htb(QStringLiteral("CurYearYSF")), 250);
    // The scaled number must print as plain decimals, in the form the project totals test compares
    // with.
    EXPECT_EQ(Run({"numtext", "1234567.8e-4"}), QStringList{"123.45678"});
}

} // namespace
