// Figures of referenced vouchers after saves, deletes and voids of the vouchers that reference them:
// executed quantities and open flags, paid and returned amounts, production figures; fee and accounting
// lines; the advance voucher of an audited order. Both engines, shipped account-set schema.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateEdit>
#include <QProcessEnvironment>

#include "app/AcctTest.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/DbTransaction.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsFee.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "support/ProbeHome.h"
#include "support/VoucherViews.h"
#include "util/Clock.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Fee.h"
#include "vouchers/mdlJxc_Rel.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

// The tests here save, delete and void vouchers with the calls the voucher window makes, then read
// the referenced vouchers' stored figures back by SQL. Save and Pay build a header and a grid of
// lines, each line naming the voucher it refers to, and commit both in one transaction. Remove
// loads the stored lines into a grid before it takes the voucher out, because the refresh that
// follows finds the referenced vouchers through those lines. Expected figures are worked out from
// the few lines each test stores. The fixture sets global switches for each test and puts them
// back afterwards, and each test runs on every configured engine.
struct RelLine {
    const char* code;
    double amount;
    double price = 0;
    // Names the referenced voucher together with relKind. The two belong together: a line that has
    // a code but no kind refreshes nothing, as OpenFlagAndKindsThatNeverExecute shows.
    QString rel = {};
    long relKind = 0;
};

using RelCells = QList<std::pair<QString, QString>>;

class RelOrdersTest : public AcctTest {
protected:
    // A skip or fatal failure inside AcctTest::SetUp returns only from that function, so the state
    // is checked here before the database is used.
    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MsgBoxSeam::SetNonInteractive(true);
        // Puts the real refresh functions into the shared hook table. Save and Pay make no refresh
        // call of their own, while Remove calls UpdateRelOrderInfo directly.
        RelOrders() = {UpdateRelOrderExec, UpdateRelOrderFlag, UpdateRelOrderInfo};
        DBVer = 15;
        // With 1, a return against a receipt also lowers the executed quantity of the order behind
        // that receipt; with 0 the order keeps its figure. The first test runs both settings.
        THAutoCalcDD = 1;
        Exec("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'G1', '螺栓')");
    }
    // These switches are globals, so a value left set would reach the next test.
    // AutoCalcCMtlAmount is cleared here although only one test sets it.
    void TearDown() override {
        DBVer = 0;
        THAutoCalcDD = 0;
        AutoCalcCMtlAmount = 0;
        AcctTest::TearDown();
    }
    // The assertion returns from this helper only. After a failed statement the test is marked
    // failed but its body runs on.
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << db.ErrText().toStdString() << sql.toStdString(); }
    void Exec(const char* sql) { Exec(QString::fromUtf8(sql)); }
    double Num(const QString& sql) { return Val(Scalar(sql)); }
    QString Text(const QString& sql) { return CStr(Scalar(sql)); }
    // Reads by voucher code and goods G1, so it suits vouchers that hold one G1 line.
    double Executed(const char* table, const QString& bill) {
        return Num(QStringLiteral("Select AmountExec From %1 Where BillCode='%2' And CLCode='G1'").arg(QString::fromUtf8(table), bill));
    }
    // Table and field names cannot be bound as parameters, so they are placed in the text. The
    // three-argument arg() fills all the places in one pass, so a percent sign in a value is not
    // taken for a marker.
    double Head(const char* table, const char* field, const QString& code) {
        return Num(QStringLiteral("Select %1 From %2 Where Code='%3'").arg(QString::fromUtf8(field), QString::fromUtf8(table), code));
    }

    // The window's save of a new goods voucher: header and lines (with their references) in one
    // transaction, the referenced vouchers refreshed by the save.
    bool Save(long kind, const QString& code, long io, const char* ck, const QList<RelLine>& lines) {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = code;
        o.InOutType = io;
        (io == 1 ? o.InCK : o.OutCK) = QString::fromUtf8(ck);
        GridModel g;
        const QStringList keys{QStringLiteral("CLCode"), QStringLiteral("CLName"), QStringLiteral("Amount"), QStringLiteral("Price")};
        // Column 0 is the fixed one, so the four keys take columns 1 to 4 and the grid needs five.
        g.SetCols(int(keys.size()) + 1);
        g.SetRows(1);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        for (int k = 0; k < keys.size(); ++k) g.SetColKey(k + 1, keys[k]);
        for (const RelLine& l : lines) {
            auto m = std::make_shared<clsMtl>();
            m->Code = QString::fromUtf8(l.code);
            m->Name = m->Code;
            m->SetAmount(l.amount);
            m->UpdatePrice(l.price);
            m->ID = -1;
            m->RelBillCode = l.rel;
            m->RelOrderType = l.relKind;
            // Row 0 is the fixed row. The row is added first and then addressed as Rows() - 1, so
            // the first line lands in row 1.
            g.SetRows(g.Rows() + 1);
            UpdateMtlToGrid(&g, m, g.Rows() - 1, false);
        }
        DbTransaction tx(&db);
        long flag = 0;
        // Order kinds such as 1 and 2 pass an empty stock name to the line writer, and kinds above
        // 10 pass ck: a receipt of kind 31 hands over W1. The header goes in before the lines, and
        // the commit comes last.
        return AddOrder(o) && SaveMtls(o, &g, io, kind > 10 ? QString::fromUtf8(ck) : QString(), flag) && tx.Commit();
    }
    // A fee grid keyed by the cells' keys, one row per record.
    static void FeeGrid(GridModel& g, const QList<RelCells>& rows, bool withFee = true) {
        QStringList keys;
        for (const RelCells& r : rows)
            for (const auto& c : r)
                if (!keys.contains(c.first)) keys << c.first;
        g.SetCols(int(keys.size()) + 1);
        g.SetRows(1);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        for (int k = 0; k < keys.size(); ++k) g.SetColKey(k + 1, keys[k]);
        for (const RelCells& r : rows) {
            const int row = g.Rows();
            g.SetRows(row + 1);
            auto fee = std::make_shared<clsFee>();
            for (const auto& [key, text] : r) {
                g.SetTextMatrix(row, int(keys.indexOf(key)) + 1, text);
                // Four keys are copied to the record as well as to the cell. Amounts such as
                // BCSFMoney stand in the cell alone, so a stored amount shows that the writer read
                // the grid text.
                if (key == QLatin1String("RelBillCode")) fee->RelBillCode = text;
                if (key == QLatin1String("RelOrderType")) fee->RelOrderType = long(Val(text));
                if (key == QLatin1String("Remark")) fee->Remark = text;
                if (key == QLatin1String("FeeName")) fee->FeeName = text;
            }
            // Without a record the row carries text only. The accounting lines are written from
            // such rows, while SaveFee refuses them.
            if (withFee) g.SetRowData(row, QVariant::fromValue(fee));
        }
    }
    // A receipt or payment with one line settling a voucher.
    bool Pay(long kind, const char* code, const char* rel, long relKind, double money, const char* remark = "") {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = QString::fromUtf8(code);
        GridModel g;
        // QString::number keeps six significant digits by default, so 150 passes unchanged but
        // 1234567 would become 1.23457e+06. Test amounts have to stay short.
        FeeGrid(g, {{{"RelBillCode", rel}, {"RelOrderType", QString::number(relKind)}, {"BCSFMoney", QString::number(money)},
                     {"Remark", QString::fromUtf8(remark)}}});
        DbTransaction tx(&db);
        return AddOrder(o) && SaveFee(o.Code, &g, kind, GetDetailTableName(kind)) && tx.Commit();
    }
    // The window's delete or void: the stored lines into a grid (fee rows for 71 and 81), then the
    // referenced vouchers refreshed.
    bool Remove(long kind, const QString& code, bool isVoid) {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = code;
        RecordsetPtr rs;
        DbTransaction tx(&db);
        if (!GetOrderInfo(o, kind, rs)) return false;
        GridModel g;
        g.SetCols(2);
        g.SetRows(1);
        g.SetFixedRows(1);
        // Read while the voucher is still stored. The grid built from these lines is what later
        // tells UpdateRelOrderInfo which vouchers to work out again.
        RecordsetPtr lines = db.OpenRsParams(QStringLiteral("Select * From ") + GetDetailTableName(kind) +
                                                 QStringLiteral(" Where BillCode=? Order By ID"),
                                             {o.Code});
        for (; lines && !lines->Eof(); lines->MoveNext()) {
            g.SetRows(g.Rows() + 1);
            // The record type behind the row follows the kind: receipts and payments carry a
            // clsFee, goods vouchers a clsMtl. Both are filled from the same recordset by
            // Serial(true, ...).
            if (kind == 71 || kind == 81) {
                auto fee = std::make_shared<clsFee>();
                fee->Serial(true, lines.get());
                g.SetRowData(g.Rows() - 1, QVariant::fromValue(fee));
            } else {
                auto m = std::make_shared<clsMtl>();
                m->Serial(true, lines.get());
                SetRowMtl(g, g.Rows() - 1, m);
            }
        }
        return (isVoid ? VoidOrder(o) : DelOrder(o)) && UpdateRelOrderInfo(o, &g) && tx.Commit();
    }
    // Turns each record into one string with bars between the fields, so that a whole result
    // compares at once. Empty fields leave neighbouring bars, as in PZ|2202|||0|100. A failed
    // query is reported and gives an empty list.
    QStringList Rows(const QString& sql) {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(sql);
        EXPECT_TRUE(rs) << db.ErrText().toStdString();
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i) cells << CStr(rs->Fields(i));
            out << cells.join(u'|');
        }
        return out;
    }
};
DB_ENGINES(RelOrdersTest);

TEST_P(RelOrdersTest, OrderReceiptReturnAndDeletedReturnAgree) {
    for (long auto_ : {1L, 0L}) {
        SCOPED_TRACE(auto_);
        THAutoCalcDD = auto_;
        // Both rounds write to the same database, so the prefix A1 or A0 keeps their voucher codes
        // apart.
        const QString p = QStringLiteral("A%1").arg(auto_);
        const QString po = p + "PO", in = p + "IN", rt1 = p + "RT1", rt2 = p + "RT2";
        ASSERT_TRUE(Save(1, po, 1, "", {{"G1", 10, 5}}));
        EXPECT_EQ(Head("JXC_Order", "FlagF", po), 0);
        // The receipt takes all 10 ordered, so the order's executed quantity reaches 10 and its
        // flag turns to 1.
        ASSERT_TRUE(Save(31, in, 1, "W1", {{"G1", 10, 5, po, 1}}));
        EXPECT_EQ(Executed("JXC_OrderCJB", po), 10);
        EXPECT_EQ(Head("JXC_Order", "FlagF", po), 1);
        // A purchase order line gets its arrival date when executed.
        EXPECT_TRUE(Text(QStringLiteral("Select SJJHDate From JXC_OrderCJB Where BillCode='%1'").arg(p + "PO"))
                        .startsWith(Now().date().toString(QStringLiteral("yyyy-MM-dd"))));

        ASSERT_TRUE(Save(33, rt1, -1, "W1", {{"G1", 2, 5, in, 31}}));
        ASSERT_TRUE(Save(33, rt2, -1, "W1", {{"G1", 3, 5, in, 31}}));
        // Returns of 2 and 3 make 5 executed on the receipt, and 5 at a price of 5 make 25
        // returned. Since 5 of 10 is not the whole quantity, the receipt's own flag stays 0.
        EXPECT_EQ(Executed("JXC_IOCKCJB", in), 5);
        EXPECT_EQ(Head("JXC_IOCK", "YTMoney", in), 25);
        EXPECT_EQ(Head("JXC_IOCK", "FlagF", in), 0);
        // With the switch on, the order counts 10 received less 5 returned and is open again. With
        // it off, the order stays at 10 and closed.
        EXPECT_EQ(Executed("JXC_OrderCJB", po), auto_ ? 5 : 10);
        EXPECT_EQ(Head("JXC_Order", "FlagF", po), auto_ ? 0 : 1);

        // Deleting the second return gives the figures a save without it gives.
        ASSERT_TRUE(Remove(33, rt2, false));
        // The return of 2 is left: 2 at 5 makes 10 returned, and the order counts 10 - 2 = 8 when
        // the switch is on.
        EXPECT_EQ(Executed("JXC_IOCKCJB", in), 2);
        EXPECT_EQ(Head("JXC_IOCK", "YTMoney", in), 10);
        EXPECT_EQ(Executed("JXC_OrderCJB", po), auto_ ? 8 : 10);
        EXPECT_EQ(Head("JXC_Order", "FlagF", po), auto_ ? 0 : 1);
        // Voiding the first one takes it out too.
        ASSERT_TRUE(Remove(33, rt1, true));
        // With both returns out, the order is back at 10 under either setting.
        EXPECT_EQ(Executed("JXC_IOCKCJB", in), 0);
        EXPECT_EQ(Head("JXC_IOCK", "YTMoney", in), 0);
        EXPECT_EQ(Executed("JXC_OrderCJB", po), 10);
        // A voided receipt no longer executes its order.
        ASSERT_TRUE(Remove(31, in, true));
        EXPECT_EQ(Executed("JXC_OrderCJB", po), 0);
        EXPECT_EQ(Head("JXC_Order", "FlagF", po), 0);
    }
}

TEST_P(RelOrdersTest, PaidAndReturnedAmountsOfASalesIssue) {
    AutoCalcCMtlAmount = 1;
    ASSERT_TRUE(Save(2, "SO", 1, "", {{"G1", 5, 20}}));
    ASSERT_TRUE(Save(41, "OUT", -1, "W1", {{"G1", 5, 20, "SO", 2}}));
    EXPECT_EQ(Executed("JXC_OrderCJB", "SO"), 5);
    // A sales order line gets no arrival date.
    EXPECT_FALSE(Text("Select SJJHDate From JXC_OrderCJB Where BillCode='SO'").startsWith(Now().date().toString(QStringLiteral("yyyy-MM-dd"))));

    ASSERT_TRUE(Pay(81, "SK1", "OUT", 41, 100, "it's paid"));
    ASSERT_TRUE(Pay(81, "SK2", "OUT", 41, 50));
    // Receipts of 100 and 50 add up. The sum may pass the voucher's value: 5 at 20 is only 100.
    EXPECT_EQ(Head("JXC_IOCK", "YSFMoney", "OUT"), 150);
    // The remark goes to the settled voucher's lines, an apostrophe as data.
    ASSERT_TRUE(Pay(81, "SK3", "OUT", 41, 0, "it's paid"));
    EXPECT_EQ(Text("Select Memos From JXC_IOCKCJB Where BillCode='OUT'"), QStringLiteral("it's paid"));
    ASSERT_TRUE(Remove(81, "SK2", true));
    // Voiding takes off the 50, and deleting SK1 then takes off the 100. SK3 is still stored but
    // adds 0.
    EXPECT_EQ(Head("JXC_IOCK", "YSFMoney", "OUT"), 100);
    ASSERT_TRUE(Remove(81, "SK1", false));
    EXPECT_EQ(Head("JXC_IOCK", "YSFMoney", "OUT"), 0);
    // A fee line settling an order leaves the order's header alone; one without a reference changes nothing.
    ASSERT_TRUE(Pay(81, "SK4", "SO", 2, 70));
    EXPECT_EQ(Head("JXC_Order", "YSFMoney", "SO"), 0);

    ASSERT_TRUE(Save(42, "BACK", 1, "W1", {{"G1", 2, 20, "OUT", 41}}));
    // 2 returned at 20 make 40. The switch from SetUp is on, so the order behind the issue falls
    // from 5 to 3 and rises again once the return is deleted.
    EXPECT_EQ(Head("JXC_IOCK", "YTMoney", "OUT"), 40);
    EXPECT_EQ(Executed("JXC_IOCKCJB", "OUT"), 2);
    EXPECT_EQ(Executed("JXC_OrderCJB", "SO"), 3);
    ASSERT_TRUE(Remove(42, "BACK", false));
    EXPECT_EQ(Head("JXC_IOCK", "YTMoney", "OUT"), 0);
    EXPECT_EQ(Executed("JXC_OrderCJB", "SO"), 5);
}

TEST_P(RelOrdersTest, ProductionFiguresOfPlansWorkOrdersAndAcceptances) {
    Exec("Insert Into Pub_CJB (ID, Code, Name) Values (2, 'C1', 'c1')");
    Exec("Insert Into Pub_CJB (ID, Code, Name) Values (3, 'C2', 'c2')");
    Exec("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (1, 'P1', 'C1', 2, 1)");
    Exec("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (2, 'P1', 'C2', 3, 2)");
    // A component that is not in the catalogue does not count.
    Exec("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (3, 'P1', 'GONE', 9, 3)");
    Exec("Insert Into SC_JHD (ID, Code, OrderType) Values (1, 'JH', 4701)");
    // Two work orders refer to the same plan with 6 and 4, so the plan's figure has to be a sum
    // over them and not the quantity of the one being saved.
    Exec("Insert Into SC_JGD (ID, Code, OrderType, RelBillCode, JGAmount) Values (1, 'JG', 4702, 'JH', 6)");
    Exec("Insert Into SC_JGD (ID, Code, OrderType, RelBillCode, JGAmount) Values (2, 'JG2', 4702, 'JH', 4)");
    Exec("Insert Into SC_JGDetail (ID, BillCode, CLCode, Amount) Values (1, 'JG', 'C1', 50)");
    Exec("Insert Into SC_JGDetail (ID, BillCode, CLCode, Amount) Values (2, 'JG', 'C2', 50)");
    clsOrder jg;
    jg.SetOrderType(4702);
    jg.Code = QStringLiteral("JG2");
    jg.RelBillCode = QStringLiteral("JH");
    // The arguments are the referenced code, the kind of the voucher that refers to it, the
    // referenced kind and the referring voucher. The plan is found here although the referenced
    // kind is 0.
    UpdateRelOrderExec(QStringLiteral("JH"), 4702, 0, &jg);
    EXPECT_EQ(Head("SC_JHD", "YXDAmount", "JH"), 10);
    // A FlagE of -1 marks a voided voucher. The voided work order's 4 drops out, which takes the
    // plan from 10 to 6.
    Exec("Update SC_JGD Set FlagE=-1 Where Code='JG2'");
    UpdateRelOrderExec(QStringLiteral("JH"), 4702, 0, &jg);
    EXPECT_EQ(Head("SC_JHD", "YXDAmount", "JH"), 6);

    // The first acceptance line's product has no bill of materials: the next line still counts.
    Exec("Insert Into SC_YSD (ID, Code, OrderType) Values (1, 'YS', 4704)");
    Exec("Insert Into SC_YSDetail (ID, BillCode, OrderNo, CLCode, RelBillCode, YSAmount, FPAmount) Values (1, 'YS', 1, 'P2', 'JG', 1, 0)");
    Exec("Insert Into SC_YSDetail (ID, BillCode, OrderNo, CLCode, RelBillCode, YSAmount, FPAmount) Values (2, 'YS', 2, 'P1', 'JG', 8, 2)");
    clsOrder ys;
    ys.SetOrderType(4704);
    ys.Code = QStringLiteral("YS");
    UpdateRelOrderExec(QStringLiteral("JG"), 4704, 4702, &ys);
    // The header takes 8 and 2 from the P1 line. The 1 accepted on the P2 line, which has no bill
    // of materials, is not in the figure.
    EXPECT_EQ(Head("SC_JGD", "SYAmount", "JG"), 8);
    EXPECT_EQ(Head("SC_JGD", "FPAmount", "JG"), 2);
    // Components are counted on accepted plus FPAmount: (8 + 2) times 2 gives 20 for C1, and times
    // 3 gives 30 for C2. Their FPAmount is 2 times 2 = 4 and 2 times 3 = 6.
    EXPECT_EQ(Rows("Select CLCode, SYAmount, FPAmount From SC_JGDetail Where BillCode='JG' Order By ID"),
              (QStringList{"C1|20|4", "C2|30|6"}));

    // Material issued to the work order, saved and voided.
    ASSERT_TRUE(Save(51, "LL", -1, "W1", {{"C1", 5, 0, "JG", 4702}, {"C2", 7, 0, "JG", 4702}}));
    // Each issued quantity goes to the work order line with the same goods code. Voiding the issue
    // brings both back to 0.
    EXPECT_EQ(Rows("Select CLCode, LYAmount From SC_JGDetail Where BillCode='JG' Order By ID"), (QStringList{"C1|5", "C2|7"}));
    ASSERT_TRUE(Remove(51, "LL", true));
    EXPECT_EQ(Rows("Select CLCode, LYAmount From SC_JGDetail Where BillCode='JG' Order By ID"), (QStringList{"C1|0", "C2|0"}));
}

TEST_P(RelOrdersTest, OpenFlagAndKindsThatNeverExecute) {
    Exec("Insert Into JXC_Order (ID, Code, OrderType, FlagF) Values (1, 'K4', 4, 0)");
    Exec("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (1, 'K4', 'G1', 5, 0)");
    Exec("Insert Into JXC_Order (ID, Code, OrderType, FlagF) Values (2, 'NEAR', 1, 1)");
    // Starts with the flag at 1 and 4.999 of 5 executed. The refresh has to clear the flag, which
    // shows that a shortfall of 0.001 is not rounded away.
    Exec("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, AmountExec) Values (2, 'NEAR', 'G1', 5, 4.999)");
    ASSERT_TRUE(Save(31, "IN", 1, "W1", {{"G1", 5, 0, "K4", 4}}));
    // The receipt's quantity equals the ordered 5 and would close an order of kind 1, yet an order
    // of kind 4 keeps both figures at 0.
    EXPECT_EQ(Executed("JXC_OrderCJB", "K4"), 0);
    EXPECT_EQ(Head("JXC_Order", "FlagF", "K4"), 0);
    UpdateRelOrderFlag(QStringLiteral("NEAR"), 1, 31);
    EXPECT_EQ(Head("JXC_Order", "FlagF", "NEAR"), 0);
    // No referencing lines: nothing executed (a null sum).
    UpdateRelOrderExec(QStringLiteral("NEAR"), 31, 1, nullptr);
    // The earlier 4.999 is overwritten with 0, so the sum is built afresh and not added to. No
    // referring voucher is needed for this; the last argument is null.
    EXPECT_EQ(Executed("JXC_OrderCJB", "NEAR"), 0);
    // A line without a referenced kind changes nothing.
    clsOrder in;
    in.SetOrderType(31);
    clsMtl m;
    m.Code = QStringLiteral("G1");
    m.RelBillCode = QStringLiteral("NEAR");
    // Set to 1 because a recalculation would give 0, as just seen. An unchanged 1 therefore proves
    // that nothing ran.
    Exec("Update JXC_OrderCJB Set AmountExec=1 Where BillCode='NEAR'");
    UpdateRelOrderByMtl(in, m);
    EXPECT_EQ(Executed("JXC_OrderCJB", "NEAR"), 1);
}

TEST_P(RelOrdersTest, AdvanceVoucherOfAnAuditedOrder) {
    // A receipt entered by hand settling the order stays whatever the audits do.
    ASSERT_TRUE(Pay(81, "HAND", "SO", 2, 20));
    clsOrder so;
    so.SetOrderType(2);
    so.Code = QStringLiteral("SO");
    so.BillDate = QStringLiteral("2026-12-01");
    // This amount becomes the advance voucher's total and the amount of its single line.
    so.YUSFK = 500;
    so.CheckFlag = 1;
    ASSERT_TRUE(AddOrder(so));
    QDateEdit dtp;
    dtp.setDate(QDate(2026, 12, 14));
    // Filters on the reference in the receipt's header. HAND names the order only in its line, so
    // it is absent from this result and from the joined one below.
    const QString sfb = QStringLiteral("Select OrderType, TotalPrice, OrderCaption, Remark, SKType From JXC_SFB Where RelBillCode='SO'");
    const QString lines = QStringLiteral("Select D.BCSFMoney, D.RelBillCode From JXC_SFDetail D Inner Join JXC_SFB S On D.BillCode=S.Code "
                                         "Where S.RelBillCode='SO'");
    ASSERT_TRUE(UpdateOrderToAdvance(so, &dtp));
    EXPECT_EQ(Rows(sfb), (QStringList{"81|500|销售收款单|销售订单[SO]转预收款|1"}));
    EXPECT_EQ(Rows(lines), (QStringList{"500|SO"}));
    // Audited again: the first advance is replaced, not added to.
    so.YUSFK = 300;
    ASSERT_TRUE(UpdateOrderToAdvance(so, &dtp));
    EXPECT_EQ(Rows(sfb), (QStringList{"81|300|销售收款单|销售订单[SO]转预收款|1"}));
    EXPECT_EQ(Rows(lines), (QStringList{"300|SO"}));
    EXPECT_EQ(Num("Select Count(*) From JXC_SFDetail Where BillCode='HAND'"), 1);
    EXPECT_EQ(Num("Select Count(*) From JXC_SFB Where Code='HAND'"), 1);

    // Another kind makes nothing and removes nothing.
    clsOrder other = so;
    other.SetOrderType(3);
    // The copy still carries the code SO. Of the two lines that refer to SO, one is HAND's and one
    // is the current advance of 300, so a stray removal would show in the count.
    EXPECT_FALSE(UpdateOrderToAdvance(other, &dtp));
    EXPECT_EQ(Num("Select Count(*) From JXC_SFDetail Where RelBillCode='SO'"), 2);

    // A purchase order's advance is a payment dated by the order's date in its remark.
    clsOrder po;
    po.SetOrderType(1);
    po.Code = QStringLiteral("PO");
    po.BillDate = QStringLiteral("2026-11-30");
    // CheckFlag is not set on this order. Making the advance rests on the call and on the kind,
    // and no audit mark is needed.
    po.YUSFK = 80;
    ASSERT_TRUE(AddOrder(po));
    ASSERT_TRUE(UpdateOrderToAdvance(po, &dtp));
    EXPECT_EQ(Rows("Select OrderType, TotalPrice, Remark, FKType From JXC_SFB Where RelBillCode='PO'"),
              (QStringList{"71|80|采购订单[2026-11-30]转预付款|1"}));
}

TEST_P(RelOrdersTest, FeeAndAccountingLinesByColumnKey) {
    GridModel g;
    // Odd input on purpose: 12.5元 is read up to the unit as 12.5, abc gives 0, an empty date
    // becomes today, and the key Nope, which has no field in the table, is passed over without
    // failing the save.
    FeeGrid(g, {{{"RelBillCode", ""}, {"BCSFMoney", "12.5元"}, {"BCJHMoney", "abc"}, {"RelBillDate", ""}, {"Nope", "x"},
                 {"Remark", "it's"}, {"FeeName", "运费"}},
                {{"BCSFMoney", "3"}, {"RelBillDate", "2026-03-04"}, {"Remark", "b"}}});
    ASSERT_TRUE(SaveFee(QStringLiteral("F1"), &g, 61, QStringLiteral("JXC_SFDetail")));
    EXPECT_EQ(Rows("Select BillCode, BCSFMoney, BCJHMoney, Remark, FeeName From JXC_SFDetail Where BillCode='F1' Order By ID"),
              (QStringList{"F1|12.5|0|it's|运费", "F1|3|0|b|"}));
    // Dates are read apart from the other fields because one of them depends on the day of the run
    // and the engines may add a time part.
    const QStringList dates = Rows("Select RelBillDate From JXC_SFDetail Where BillCode='F1' Order By ID");
    ASSERT_EQ(dates.size(), 2);
    EXPECT_TRUE(dates[0].startsWith(Now().date().toString(QStringLiteral("yyyy-MM-dd")))) << dates[0].toStdString();
    EXPECT_TRUE(dates[1].startsWith(QLatin1String("2026-03-04"))) << dates[1].toStdString();
    // A re-save replaces the lines.
    GridModel again;
    FeeGrid(again, {{{"BCSFMoney", "7"}}});
    // Saving under the same code deletes the two earlier lines first, so a single 7 is left.
    ASSERT_TRUE(SaveFee(QStringLiteral("F1"), &again, 61, QStringLiteral("JXC_SFDetail")));
    EXPECT_EQ(Rows("Select BCSFMoney From JXC_SFDetail Where BillCode='F1'"), (QStringList{"7"}));

    // Accounting lines: the same rules, rows without a record; an empty grid leaves no lines.
    GridModel cw;
    FeeGrid(cw, {{{"SubCode", "1001"}, {"SubName", "现金"}, {"CertMemo", "x'y"}, {"DebitMoney", "100"}, {"CreditMoney", ""},
                  {"Other", "z"}},
                 {{"SubCode", "2202"}, {"CreditMoney", "100.00"}}},
            false);
    ASSERT_TRUE(SaveCWDetail(QStringLiteral("PZ"), &cw, 5101, QStringLiteral("CW_CertDetail")));
    EXPECT_EQ(Rows("Select BillCode, SubCode, SubName, CertMemo, DebitMoney, CreditMoney From CW_CertDetail Order By ID"),
              (QStringList{"PZ|1001|现金|x'y|100|0", "PZ|2202|||0|100"}));
    GridModel none;
    // No rows means no keys either, so only the fixed row and the fixed column exist. The save
    // must still delete the stored lines.
    FeeGrid(none, {}, false);
    ASSERT_TRUE(SaveCWDetail(QStringLiteral("PZ"), &none, 5101, QStringLiteral("CW_CertDetail")));
    EXPECT_EQ(Num("Select Count(*) From CW_CertDetail"), 0);
}

TEST_P(RelOrdersTest, AFailedSaveLeavesNothingWritten) {
    ASSERT_TRUE(Save(41, "OUT", -1, "W1", {{"G1", 5, 20}}));
    ASSERT_TRUE(Pay(81, "SK", "OUT", 41, 30));
    const QStringList before = Rows("Select ID, BillCode, BCSFMoney From JXC_SFDetail Order By ID");

    // A row without its fee record fails the save after the first row was written.
    GridModel g;
    FeeGrid(g, {{{"RelBillCode", "OUT"}, {"RelOrderType", "41"}, {"BCSFMoney", "99"}}, {{"BCSFMoney", "1"}}});
    // Row 0 is the fixed row, so row 2 is the second fee line. Row 1 keeps its record and can be
    // written before the failure.
    g.SetRowData(2, QVariant());
    EXPECT_FALSE(SaveFee(QStringLiteral("SK"), &g, 81, QStringLiteral("JXC_SFDetail")));
    // The IDs are compared too, so the old line has to be the same stored record and not a copy
    // inserted again.
    EXPECT_EQ(Rows("Select ID, BillCode, BCSFMoney From JXC_SFDetail Order By ID"), before);
    EXPECT_EQ(Head("JXC_IOCK", "YSFMoney", "OUT"), 30);

    // The caller's transaction holds the writer's work: rolled back, nothing stays.
    {
        // Never committed, so leaving the block rolls it back. SaveFee reports success inside it,
        // and its lines and the refreshed 99 must vanish all the same.
        DbTransaction outer(&db);
        GridModel ok;
        FeeGrid(ok, {{{"RelBillCode", "OUT"}, {"RelOrderType", "41"}, {"BCSFMoney", "99"}}});
        ASSERT_TRUE(SaveFee(QStringLiteral("SK"), &ok, 81, QStringLiteral("JXC_SFDetail")));
    }
    EXPECT_EQ(Rows("Select ID, BillCode, BCSFMoney From JXC_SFDetail Order By ID"), before);
    EXPECT_EQ(Head("JXC_IOCK", "YSFMoney", "OUT"), 30);

    // An account set whose stock vouchers cannot take the paid amount: the save fails whole, the message
    // is shown and the program goes on.
    ASSERT_TRUE(DropViewsOver(db, QStringLiteral("JXC_IOCK"))) << db.ErrText().toStdString();
    // The views over the table go first because PostgreSQL refuses to drop a column that a view
    // depends on.
    Exec("Alter Table JXC_IOCK Drop Column YSFMoney");
    MsgBoxSeam::ClearLog();
    GridModel old;
    FeeGrid(old, {{{"RelBillCode", "OUT"}, {"RelOrderType", "41"}, {"BCSFMoney", "99"}}});
    EXPECT_FALSE(SaveFee(QStringLiteral("SK"), &old, 81, QStringLiteral("JXC_SFDetail")));
    EXPECT_EQ(Rows("Select ID, BillCode, BCSFMoney From JXC_SFDetail Order By ID"), before);
    // Asserted before the first entry is read, since an empty log would make the index invalid.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, OldAccountSetText());
}

TEST_P(RelOrdersTest, ProbeRefreshesAdvancesAndRecomputes) {
    ASSERT_TRUE(Save(2, "SO", 1, "", {{"G1", 5, 20}}));
    ASSERT_TRUE(Save(41, "OUT", -1, "W1", {{"G1", 5, 20, "SO", 2}}));
    ProbeHome home;
    // The probe is a separate process and has to be told which database to open: a connection
    // string with this test's database name for PostgreSQL, or the file path for the other engine.
    const QStringList target = Pg() ? QStringList{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName}
                                    : QStringList{QStringLiteral("--db"), db.DBSource};
    QProcessEnvironment env;
    // Scripted answers in this process do not reach the probe, so its message boxes get their
    // answer through the environment.
    env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QStringLiteral("OK"));
    auto probe = [&](const QStringList& args) { return home.Run(target, QStringLiteral("Admin"), args, env); };
    // The figures put wrong by hand; the report window's recomputation brings them back.
    Exec("Update JXC_OrderCJB Set AmountExec=0 Where BillCode='SO'");
    // The G1 line shows 5 executed again in place of the 0 written by hand, worked out from the
    // stored issue.
    EXPECT_EQ(probe({"relexec", "SO", "41", "2"}), QStringLiteral("head\t1\t0\nG1\t5\t5"));
    // A receipt with a free fee key, then deleted.
    const QString saved = probe({"vsave", "81", "SK", "--fee", "RelBillCode=OUT,RelOrderType=41,BCSFMoney=60,Memos=m"});
    EXPECT_TRUE(saved.startsWith(QLatin1String("True\n"))) << saved.toStdString();
    EXPECT_EQ(Head("JXC_IOCK", "YSFMoney", "OUT"), 60);
    EXPECT_EQ(probe({"vdel", "81", "SK"}), QStringLiteral("True"));
    EXPECT_EQ(Head("JXC_IOCK", "YSFMoney", "OUT"), 0);
    Exec("Update JXC_Order Set YUSFK=50 Where Code='SO'");
    const QString adv = probe({"advance", "2", "SO"});
    EXPECT_TRUE(adv.startsWith(QLatin1String("True\n"))) << adv.toStdString();
    // The text after the first line break is the code of the voucher just made, so it must match
    // the one stored for SO.
    EXPECT_EQ(adv.section(u'\n', 1), Text("Select Code From JXC_SFB Where RelBillCode='SO'"));
    EXPECT_EQ(probe({"advance", "3", "SO"}).section(u'\n', 0, 0), QStringLiteral("False"));
}

} // namespace
