// The report window's "重新计算已经执行量": every order listed in the result is brought up to date from the
// vouchers that execute it.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/AcctTest.h"
#include "reports/ReportCalls.h"
#include "reports/ReportFixture.h"
#include "util/vb.h"

namespace {

// Checks that an order's issued quantity and its FlagF are rebuilt from the issue lines that point
// back to it, overwriting whatever the order held before. Fixtures write orders and issues
// straight into the tables with stale figures, so a right answer can only come from the
// recalculation. The first test calls UpdateRelOrders on a hand-made list; the window tests reach
// the same figures through Choose, Query and ExecCommand, so a result must be loaded before a
// command can act on it. Each test then reads the tables or the grid back and compares.
class ReportRecalcTest : public AcctTest {
protected:
    // ASSERT_TRUE returns from this helper only, so a failed statement is reported with its SQL
    // while the calling test runs on.
    void Exec(const char* sql) { ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << db.ErrText().toStdString() << sql; }
};
DB_ENGINES(ReportRecalcTest);

TEST_P(ReportRecalcTest, ListedOrdersTakeTheirIssuedQuantitiesAndFlags) {
    DBVer = 15;
    // SO1 starts flagged although 6 of its 10 are issued, and SO2 unflagged although its 4 will be
    // fully issued, so the flag has to move in both directions.
    Exec("Insert Into JXC_Order (ID, Code, OrderType, FlagF) Values (1, 'SO1', 2, 1)");
    Exec("Insert Into JXC_Order (ID, Code, OrderType, FlagF) Values (2, 'SO2', 2, 0)");
    Exec("Insert Into JXC_Order (ID, Code, OrderType, FlagF) Values (3, 'SO3', 2, 0)");
    Exec("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (1, 'SO1', 'G1', 10, 0)");
    Exec("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (2, 'SO2', 'G1', 4, 0)");
    Exec("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (3, 'SO3', 'G1', 4, 0)");
    // Issues of 6 (one line of it voided) against SO1 and of 4 against SO2; SO3 is not listed.
    Exec("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, AmountExec, RelBillCode, RelOrderType, EditFlag) "
         "Values (1, 'OUT1', 'G1', 6, 0, 'SO1', 2, 0)");
    // EditFlag -1 keeps these 3 out of the sum: SO1 must end at 6, where counting them would give
    // 9.
    Exec("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, AmountExec, RelBillCode, RelOrderType, EditFlag) "
         "Values (2, 'OUT2', 'G1', 3, 0, 'SO1', 2, -1)");
    Exec("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, AmountExec, RelBillCode, RelOrderType, EditFlag) "
         "Values (3, 'OUT3', 'G1', 4, 0, 'SO2', 2, 0)");
    // SO3 has its full 4 issued as well, yet must stay at 0 and unflagged because the list below
    // leaves it out.
    Exec("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, AmountExec, RelBillCode, RelOrderType, EditFlag) "
         "Values (4, 'OUT4', 'G1', 4, 0, 'SO3', 2, 0)");
    RecordsetPtr listed = db.OpenRs(QStringLiteral("Select Code As BillCode From JXC_Order Where Code In ('SO1', 'SO2') Order By ID"));
    ASSERT_TRUE(listed);
    // Leaves the cursor on SO2, so SO1 is reached only if the call goes back to the first row by
    // itself.
    listed->MoveLast();
    RptCalls::UpdateRelOrders(*listed, 41, 2);
    DBVer = 0;
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select L.BillCode, L.AmountExec, H.FlagF From JXC_OrderCJB L Inner Join JXC_Order H "
                                               "On L.BillCode=H.Code Order By L.ID"));
    QStringList rows;
    // A failed query leaves rows empty, so the comparison below fails instead of a null recordset
    // being read.
    for (; rs && !rs->Eof(); rs->MoveNext())
        rows << CStr(rs->Fields(0)) + u'|' + CStr(rs->Fields(1)) + u'|' + CStr(rs->Fields(2));
    EXPECT_EQ(rows, (QStringList{"SO1|6|0", "SO2|4|1", "SO3|0|0"}));
    EXPECT_FALSE(listed->Eof()) << "the list is handed back at its first row";
}

// The command in the window: analysis 202's listed sales orders recomputed, the analysis run again.
class ReportRecalcWindowTest : public ReportTest {};
DB_ENGINES(ReportRecalcWindowTest);

TEST_P(ReportRecalcWindowTest, CommandTwoRecomputesTheListedOrdersAndRunsAgain) {
    // Flagged and, in the line below, recorded as fully executed with 10, while the single issue
    // covers 4; both stored values must come down.
    Exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, FlagF) Values (1, 'SO1', 2, 1)"));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (1, 'SO1', 'G1', 10, 10)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, AmountExec, RelBillCode, RelOrderType) "
                        "Values (1, 'OUT1', 'G1', 4, 0, 'SO1', 2)"));
    // The existing entry goes first, so that 202 means the small query added next, which returns
    // the BillCode the command needs and the FlagF checked at the end.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Delete From AnlyList Where ID=202")));
    AddAnalysis(202, 5126, 0, QStringLiteral("Select Code As BillCode, FlagF From JXC_Order Where OrderType=2"));
    Open();
    Choose(202);
    Query();
    // The grid's load leaves the result at its end; the command reads it from the first row.
    ASSERT_TRUE(w->ResultRs && w->ResultRs->RecordCount() == 1);
    w->ExecCommand(2);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AmountExec From JXC_OrderCJB Where BillCode='SO1'"))), QStringLiteral("4"));
    ASSERT_TRUE(w->ResultRs && w->ResultRs->RecordCount() == 1);
    // The rerun's load has also moved through the result, so it is rewound before the field is
    // read.
    w->ResultRs->MoveFirst();
    EXPECT_EQ(CStr(w->ResultRs->Fields(QStringLiteral("FlagF"))), QStringLiteral("0")) << "the analysis ran again";
    EXPECT_TRUE(Shown().isEmpty());
}

// The shipped order analyses under 进销存报表: the open quantity of each order line of the period, brought up
// to date by the command; the goods issued in a period summed per goods and turned into a new goods issue.
TEST_P(ReportRecalcWindowTest, ShippedOrderAndIssueAnalysesRunAndActOnTheirRows) {
    Exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, BillDate, FlagF) Values (1, 'SO1', 2, '2024-05-10', 1)"));
    Exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, BillDate, FlagF) Values (2, 'PO1', 1, '2024-05-11', 0)"));
    // An April sales order: the right kind for analysis 202, but outside the May period, so it
    // must not be listed there.
    Exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, BillDate, FlagF) Values (3, 'SO2', 2, '2024-04-10', 0)"));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (1, 'SO1', 'G1', 10, 10)"));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (2, 'PO1', 'G1', 5, 0)"));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (3, 'SO2', 'G1', 5, 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate) Values (1, 'OUT1', 41, '2024-05-12')"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate) Values (2, 'LL1', 51, '2024-05-13')"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate) Values (3, 'LL2', 51, '2024-04-13')"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, CostPrice, IOType, RelBillCode, RelOrderType) "
                        "Values (1, 'OUT1', 'G1', 4, 0, -1, 'SO1', 2)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, CostPrice, IOType) Values (2, 'LL1', 'G2', 2, 10, -1)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, CostPrice, IOType) Values (3, 'LL1', 'G2', 6, 20, -1)"));
    // An April issue of the same goods; if the period were ignored, the sum for G2 would be 17
    // instead of 8.
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, CostPrice, IOType) Values (4, 'LL2', 'G2', 9, 1, -1)"));
    Open(-1, 0, QStringLiteral("9"));
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0)), end(QDate(2024, 5, 31), QTime(0, 0));

    Choose(310);
    SetPeriod(start, end);
    // PO1 alone qualifies: SO1 lies in May but is of type 2, and SO2 fails on both kind and date.
    Query();
    // The rows of the period and kind, then the total row.
    EXPECT_EQ(Column(QStringLiteral("BillCode")).mid(0, 2), (QStringList{QStringLiteral("PO1"), QStringLiteral("合计：")}));

    Choose(202);
    SetPeriod(start, end);
    Query();
    ASSERT_EQ(Column(QStringLiteral("BillCode")).mid(0, 2), (QStringList{QStringLiteral("SO1"), QStringLiteral("合计：")}));
    ASSERT_TRUE(w->ResultRs);
    w->ExecCommand(2);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AmountExec From JXC_OrderCJB Where BillCode='SO1'"))), QStringLiteral("4"));
    // Read from the grid after the command, so it also proves the rerun: 10 ordered less 4 issued
    // leaves 6, where the stored 10 executed would have left 0.
    EXPECT_EQ(Val(Column(QStringLiteral("AmountLeft")).value(0)), 6);

    Choose(2417);
    SetPeriod(start, end);
    Query();
    ASSERT_EQ(Column(QStringLiteral("CLCode")).value(0), QStringLiteral("G2"));
    // One goods row and the total row; G1 went out on a type 41 voucher and so stays out of this
    // analysis.
    ASSERT_EQ(Column(QStringLiteral("CLCode")).size(), 2);
    EXPECT_EQ(Val(Column(QStringLiteral("SumAmount")).value(0)), 8);
    // The average is weighted by quantity: (2 × 10 + 6 × 20) / 8 = 17.5, whereas a plain mean of
    // the two prices would be 15.
    EXPECT_EQ(Val(Column(QStringLiteral("AvgPrice")).value(0)), 17.5);
    w->ExecCommand(9);
    // The new voucher's code is not known beforehand, so it is found by the remark the command
    // writes; the fixture's own type 51 vouchers carry none.
    const QString issued =
        CStr(Scalar(QStringLiteral("Select Code From JXC_IOCK Where OrderType=51 And Remark='由货品领用产生'")));
    ASSERT_FALSE(issued.isEmpty());
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Amount From JXC_IOCKCJB Where BillCode='%1' And CLCode='G2'").arg(issued))),
              QStringLiteral("8"));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
    // Order windows left open by the command are closed here, sparing the report window w.
    // deleteLater postpones the deletion, so the pointers in the list stay valid while the loop
    // runs.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != w.get() && top->inherits("dlgOrder")) top->deleteLater();
}

} // namespace
