// The figure check of the voucher store: silent on vouchers saved by the store's own procedures, and each
// figure put wrong by hand named, in process and through the probe, on both engines.
#include <gtest/gtest.h>

#include <QProcess>

#include "app/AcctTest.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/DbTransaction.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "support/GoodsLineGrid.h"
#include "support/ProbeHome.h"
#include "util/vb.h"
#include "vouchers/OrderReconcile.h"
#include "vouchers/OrderRemove.h"
#include "platform/ui/MsgBox.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

using Line = GoodsLine;

class ReconcileTest : public AcctTest {
protected:
    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MsgBoxSeam::SetNonInteractive(true);
        GoodsPriceCalcType = 1;
        DBVer = 15;
        for (const char* sql : {"Insert Into Pub_CJB (ID, Code, Name) Values (1, 'G1', '螺栓')",
                                "Insert Into Pub_CJB (ID, Code, Name) Values (2, 'G2', '螺母')",
                                "Insert Into Pub_Vender (ID, Code, Name) Values (1, 'V1', '供应商甲')",
                                "Insert Into Pub_Customer (ID, Code, Name) Values (1, 'C1', '客户乙')"})
            Exec(sql);
    }
    void TearDown() override {
        GoodsPriceCalcType = 0;
        DBVer = 0;
        AcctTest::TearDown();
    }
    void Exec(const char* sql) { ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << db.ErrText().toStdString() << sql; }

    // A goods voucher as the window saves it: header with its total, lines, stock and cost, partner totals.
    void Save(long kind, const char* code, long io, const QList<Line>& lines, const char* partner = "") {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = QString::fromUtf8(code);
        o.InOutType = io;
        (io == 1 ? o.InCK : o.OutCK) = QStringLiteral("仓库A");
        if (*partner) {
            const bool vendor = kind == 31 || kind == 33 || kind == 71;
            o.CustomerCode = vendor ? QStringLiteral("V1") : QStringLiteral("C1");
            (vendor ? o.Vender : o.Customer) = QString::fromUtf8(partner);
        }
        GridModel g;
        FillGoodsLineGrid(g, o, lines);
        DbTransaction tx(&db);
        long flag = 0;
        if (kind > 60) ASSERT_TRUE(AddOrder(o));
        else ASSERT_TRUE(AddOrder(o) && SaveMtls(o, &g, io, io == 1 ? o.InCK : o.OutCK, flag));
        ASSERT_TRUE(tx.Commit());
        UpdateCrmInfoByOrder(o);
    }
    void Pay(long kind, const char* code, double money, const char* partner) {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = QString::fromUtf8(code);
        o.TotalPrice = money;
        o.CustomerCode = kind == 71 ? QStringLiteral("V1") : QStringLiteral("C1");
        (kind == 71 ? o.Vender : o.Customer) = QString::fromUtf8(partner);
        ASSERT_TRUE(AddOrder(o));
        UpdateCrmInfoByOrder(o);
    }
    QStringList Reconciled() {
        QStringList lines;
        EXPECT_TRUE(ReconcileVoucherFigures(lines)) << db.ErrText().toStdString();
        return lines;
    }
    // Receipts at 8 and 10 (cost 9), a sale, a payment: every figure as the store leaves it.
    void Road() {
        Save(31, "RK1", 1, {{"G1", 10, 8}}, "供应商甲");
        Save(31, "RK2", 1, {{"G1", 10, 10}, {"G2", 4, 2.5}}, "供应商甲");
        Save(41, "XS1", -1, {{"G1", 5, 20}}, "客户乙");
        Pay(71, "FK1", 50, "供应商甲");
    }
};
DB_ENGINES(ReconcileTest);

TEST_P(ReconcileTest, SilentOnTheStoresFiguresAndNamesEachOnePutWrong) {
    Road();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Reconciled(), QStringList());
    const struct {
        const char* tamper;
        const char* named; // a line that must be printed, whole
    } cases[] = {
        {"Update JXC_CKCJB Set Amount=14 Where CLCode='G1'", "stock\t仓库A\tG1\tstored 14\tlines 15"},
        {"Delete From JXC_CKCJB Where CLCode='G2'", "stock\t仓库A\tG2\tstored 0\tlines 4"},
        {"Update JXC_CKCJB Set Amount=-1 Where CLCode='G2'", "negative stock\t仓库A\tG2\t-1"},
        {"Update JXC_IOCK Set TotalPrice=99.99 Where Code='XS1'", "voucher total\tXS1\tstored 99.99\tlines 100"},
        {"Delete From JXC_IOCKCJB Where BillCode='XS1'", "voucher total\tXS1\tstored 100\tlines 0"},
        {"Delete From JXC_IOCKCJB Where BillCode='XS1'", "voucher without lines\tXS1"},
        {"Update JXC_IOCK Set RealSFMoney=95 Where Code='XS1'", "voucher settled\tXS1\tstored 95\tlines 100"},
        {"Insert Into JXC_Order (ID, OrderType, Code, TotalPrice) Values (90, 1, 'CD9', 0)", "voucher without lines\tCD9"},
        {"Update Pub_CJB Set CostPrice=8.5 Where Code='G1'", "cost price\tG1\tstored 8.5\trecomputed 9"},
        {"Update Pub_CJB Set CostPrice=-2.5 Where Code='G2'", "negative cost price\tG2\t-2.5"},
        {"Insert Into Pub_CJB (ID, Code, Name) Values (90, 'g1', '旧')", "goods code twice\tG1\tg1"},
        {"Insert Into Pub_CJB (ID, Code, Name) Values (90, 'G2  ', '旧')", "goods code twice\tG2\tG2  "},
        {"Update Pub_Vender Set TotalWSFMoney=0", "Pub_Vender\tV1\t供应商甲\tTotalWSFMoney\tstored 0\tvouchers 140"},
        {"Update Pub_Customer Set TotalJE=0", "Pub_Customer\tC1\t客户乙\tTotalJE\tstored 0\tvouchers 100"},
        {"Delete From Pub_CJB Where Code='G2'", "JXC_CKCJB\t仓库A\tG2\tno goods"},
        {"Update JXC_IOCKCJB Set CLCode='' Where BillCode='RK2' And CLCode='G2'", "line without goods\tRK2\tline 2\tG2\t仓库A\t4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tamper);
        DbTransaction tx(&db);
        Exec(c.tamper);
        const QStringList lines = Reconciled();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.named))) << lines.join(u'\n').toStdString();
        tx.Rollback();
    }
    // A line whose voucher is gone is named by its table, ID and voucher number.
    DbTransaction tx(&db);
    Exec("Delete From JXC_IOCK Where Code='RK2'");
    const long id = long(Scalar(QStringLiteral("Select Min(ID) From JXC_IOCKCJB Where BillCode='RK2'")).toLongLong());
    EXPECT_TRUE(Reconciled().contains(QStringLiteral("JXC_IOCKCJB\t%1\tRK2\tno voucher").arg(id)));
}

// A return entered without 引用 is set against the partner's oldest open business, so that nothing is
// offered for settling twice; a receipt that would take the customer below zero asks first; taking the
// return back restores what is open. Every figure reconciles after each step.
TEST_P(ReconcileTest, AnUnreferencedReturnIsNettedAgainstTheOldestOpenVouchers) {
    auto returned = [&](const char* code) {
        return Val(Scalar(QStringLiteral("Select YTMoney From JXC_IOCK Where Code='%1'").arg(QLatin1String(code))));
    };
    Save(31, "RK0", 1, {{"G1", 20, 8}}, "供应商甲");
    Save(41, "XS1", -1, {{"G1", 5, 20}}, "客户乙");
    Save(41, "XS2", -1, {{"G1", 2, 20}}, "客户乙");
    Save(42, "XT1", 1, {{"G1", 6, 20}}, "客户乙");
    if (HasFatalFailure()) return;
    EXPECT_EQ(returned("XS1"), 100);
    EXPECT_EQ(returned("XS2"), 20);
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select TotalWSFMoney From Pub_Customer Where Code='C1'"))), 20);
    EXPECT_EQ(Reconciled(), QStringList());

    // What is still owed may be received without a word; more asks, an advance never.
    clsOrder receipt;
    receipt.SetOrderType(81);
    receipt.CustomerCode = QStringLiteral("C1");
    receipt.Customer = QStringLiteral("客户乙");
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(ConfirmPartnerOverpay(receipt, 20));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    MsgBoxSeam::Script({QStringLiteral("No")});
    EXPECT_FALSE(ConfirmPartnerOverpay(receipt, 100));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text,
              QStringLiteral("客户[客户乙]的应收余额为20，本次收款100后余额将为-80，收款超过了应收金额。\r\r是否继续？"));
    receipt.SKType = 1;
    EXPECT_TRUE(ConfirmPartnerOverpay(receipt, 100));
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);

    // The return goes: both sales are open again.
    clsOrder back;
    back.Code = QStringLiteral("XT1");
    RecordsetPtr rs;
    ASSERT_TRUE(GetOrderInfo(back, 42, rs));
    QString why;
    ASSERT_TRUE(RemoveStoredOrders({&back}, false, why)) << why.toStdString();
    EXPECT_EQ(returned("XS1"), 0);
    EXPECT_EQ(returned("XS2"), 0);
    EXPECT_EQ(Reconciled(), QStringList());

    // A vendor's return is set against its receipts the same way.
    Save(33, "TH1", -1, {{"G1", 4, 8}}, "供应商甲");
    if (HasFatalFailure()) return;
    EXPECT_EQ(returned("RK0"), 32);
    EXPECT_EQ(Reconciled(), QStringList());
}

TEST_P(ReconcileTest, ProbeExitsNonZeroWhileAFigureDisagrees) {
    Road();
    if (HasFatalFailure()) return;
    ProbeHome home;
    const QStringList target = Pg() ? QStringList{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName}
                                    : QStringList{QStringLiteral("--db"), db.DBSource};
    // The account set's own options: average costing on.
    Exec("Delete From Pub_ParmSet Where Code='GoodsPriceCalcType'");
    Exec("Insert Into Pub_ParmSet (ParentID, Code, Value) Values (0, 'GoodsPriceCalcType', '1')");
    auto run = [&](int& code) {
        QProcess p;
        home.Start(p, target, QStringLiteral("Admin"), {QStringLiteral("reconcile")});
        EXPECT_TRUE(p.waitForFinished(120000));
        code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    int code = -1;
    EXPECT_EQ(run(code), QString());
    EXPECT_EQ(code, 0);
    Exec("Update Pub_CJB Set CostPrice=8.5 Where Code='G1'");
    EXPECT_EQ(run(code), QStringLiteral("cost price\tG1\tstored 8.5\trecomputed 9"));
    EXPECT_EQ(code, 1);
}

} // namespace
