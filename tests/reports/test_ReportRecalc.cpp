// The report window's "重新计算已经执行量": every order listed in the result is brought up to date from the
// vouchers that execute it.
#include <gtest/gtest.h>

#include "app/AcctTest.h"
#include "reports/ReportCalls.h"
#include "reports/ReportFixture.h"
#include "util/vb.h"

namespace {

class ReportRecalcTest : public AcctTest {
protected:
    void Exec(const char* sql) { ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << db.ErrText().toStdString() << sql; }
};
DB_ENGINES(ReportRecalcTest);

TEST_P(ReportRecalcTest, ListedOrdersTakeTheirIssuedQuantitiesAndFlags) {
    DBVer = 15;
    Exec("Insert Into JXC_Order (ID, Code, OrderType, FlagF) Values (1, 'SO1', 2, 1)");
    Exec("Insert Into JXC_Order (ID, Code, OrderType, FlagF) Values (2, 'SO2', 2, 0)");
    Exec("Insert Into JXC_Order (ID, Code, OrderType, FlagF) Values (3, 'SO3', 2, 0)");
    Exec("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (1, 'SO1', 'G1', 10, 0)");
    Exec("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (2, 'SO2', 'G1', 4, 0)");
    Exec("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (3, 'SO3', 'G1', 4, 0)");
    // Issues of 6 (one line of it voided) against SO1 and of 4 against SO2; SO3 is not listed.
    Exec("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, AmountExec, RelBillCode, RelOrderType, EditFlag) "
         "Values (1, 'OUT1', 'G1', 6, 0, 'SO1', 2, 0)");
    Exec("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, AmountExec, RelBillCode, RelOrderType, EditFlag) "
         "Values (2, 'OUT2', 'G1', 3, 0, 'SO1', 2, -1)");
    Exec("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, AmountExec, RelBillCode, RelOrderType, EditFlag) "
         "Values (3, 'OUT3', 'G1', 4, 0, 'SO2', 2, 0)");
    Exec("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, AmountExec, RelBillCode, RelOrderType, EditFlag) "
         "Values (4, 'OUT4', 'G1', 4, 0, 'SO3', 2, 0)");
    RecordsetPtr listed = db.OpenRs(QStringLiteral("Select Code As BillCode From JXC_Order Where Code In ('SO1', 'SO2') Order By ID"));
    ASSERT_TRUE(listed);
    listed->MoveLast();
    RptCalls::UpdateRelOrders(*listed, 41, 2);
    DBVer = 0;
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select L.BillCode, L.AmountExec, H.FlagF From JXC_OrderCJB L Inner Join JXC_Order H "
                                               "On L.BillCode=H.Code Order By L.ID"));
    QStringList rows;
    for (; rs && !rs->Eof(); rs->MoveNext())
        rows << CStr(rs->Fields(0)) + u'|' + CStr(rs->Fields(1)) + u'|' + CStr(rs->Fields(2));
    EXPECT_EQ(rows, (QStringList{"SO1|6|0", "SO2|4|1", "SO3|0|0"}));
    EXPECT_FALSE(listed->Eof()) << "the list is handed back at its first row";
}

// The command in the window: analysis 202's listed sales orders recomputed, the analysis run again.
class ReportRecalcWindowTest : public ReportTest {};
DB_ENGINES(ReportRecalcWindowTest);

TEST_P(ReportRecalcWindowTest, CommandTwoRecomputesTheListedOrdersAndRunsAgain) {
    Exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, FlagF) Values (1, 'SO1', 2, 1)"));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (1, 'SO1', 'G1', 10, 10)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, AmountExec, RelBillCode, RelOrderType) "
                        "Values (1, 'OUT1', 'G1', 4, 0, 'SO1', 2)"));
    AddAnalysis(202, 5126, 0, QStringLiteral("Select Code As BillCode, FlagF From JXC_Order Where OrderType=2"));
    Open();
    Choose(202);
    Query();
    // The grid's load leaves the result at its end; the command reads it from the first row.
    ASSERT_TRUE(w->ResultRs && w->ResultRs->RecordCount() == 1);
    w->ExecCommand(2);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select AmountExec From JXC_OrderCJB Where BillCode='SO1'"))), QStringLiteral("4"));
    ASSERT_TRUE(w->ResultRs && w->ResultRs->RecordCount() == 1);
    w->ResultRs->MoveFirst();
    EXPECT_EQ(CStr(w->ResultRs->Fields(QStringLiteral("FlagF"))), QStringLiteral("0")) << "the analysis ran again";
    EXPECT_TRUE(Shown().isEmpty());
}

} // namespace
