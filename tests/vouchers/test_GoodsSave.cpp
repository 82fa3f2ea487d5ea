// A voucher's goods lines saved with their warehouse stock and moving-average cost, the stock limits and
// the negative-stock rule, the stock hint and rows, and the checks that protect referenced vouchers, on
// both engines with the shipped account-set schema.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include "accounts/AccountUpgrade.h"
#include "app/AcctTest.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "platform/db/DbTransaction.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "support/ProbeHome.h"
#include "support/TestEnv.h"
#include "support/VoucherViews.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

struct Line {
    const char* code;
    double amount;
    double price = 0;
    long id = -1;
};

class GoodsSave : public AcctTest {
protected:
    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MsgBoxSeam::SetNonInteractive(true);
        AllowZeroKC = 1;
        AutoCKTip = 1;
        GoodsPriceCalcType = 1;
        Exec("Delete From JXC_CK");
        Exec("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)");
        Exec("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (2, '02', 'W2', 2)");
        Exec("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (3, '03', 'W3', 3)");
        Exec("Insert Into Pub_CJB (ID, Code, Name, CostPrice, MtlType) Values (1, 'G1', '螺栓', 8, 0)");
        Exec("Insert Into Pub_CJB (ID, Code, Name, CostPrice, MtlType) Values (2, 'G2', '安装', 0, 1)");
    }
    void TearDown() override {
        RelOrders() = {};
        AllowZeroKC = 0;
        GoodsPriceCalcType = 0;
        AutoCKTip = 0;
        AcctTest::TearDown();
    }
    void Exec(const char* sql) { ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << db.ErrText().toStdString() << sql; }
    // A parameter of the account set, as the parameter store reads it at the probe's login.
    void Parm(const char* code, const char* value) {
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Delete From Pub_ParmSet Where Code=?"), {QString::fromUtf8(code)}));
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into Pub_ParmSet (ParentID, Code, Value) Values (0, ?, ?)"),
                                     {QString::fromUtf8(code), QString::fromUtf8(value)}))
            << db.ErrText().toStdString();
    }
    double Num(const QString& sql) { return Scalar(sql).toDouble(); }
    double Stock(const char* ck, const char* code) {
        return Num(QStringLiteral("Select Sum(Amount*IOType) From v_cjkc Where CKName='%1' And CLCode='%2'")
                       .arg(QString::fromUtf8(ck), QString::fromUtf8(code)));
    }
    double Cost(const char* code = "G1") {
        return Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='%1'").arg(QString::fromUtf8(code)));
    }
    // A stored stock voucher of that kind with one line, written directly.
    void Move(const char* bill, const char* ck, const char* code, double amount, long io, long kind = 31, long id = 0) {
        const long hid = id ? id : long(Num(QStringLiteral("Select Coalesce(Max(ID), 0) + 1 From JXC_IOCK")));
        const long lid = long(Num(QStringLiteral("Select Coalesce(Max(ID), 0) + 1 From JXC_IOCKCJB")));
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, OrderCaption, InOutType) Values (?, ?, ?, ?, ?)"),
                                     {qlonglong(hid), QString::fromUtf8(bill), qlonglong(kind), QStringLiteral("单%1").arg(kind),
                                      qlonglong(io)}))
            << db.ErrText().toStdString();
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, Amount, IOType) "
                                                    "Values (?, ?, ?, ?, ?, ?)"),
                                     {qlonglong(lid), QString::fromUtf8(bill), QString::fromUtf8(ck), QString::fromUtf8(code),
                                      amount, qlonglong(io)}))
            << db.ErrText().toStdString();
    }
    // A voucher grid keyed CLCode, CLName, Amount, Price with one row per line.
    static std::unique_ptr<GridModel> Grid(const QList<Line>& lines) {
        auto g = std::make_unique<GridModel>();
        const QStringList keys{QStringLiteral("CLCode"), QStringLiteral("CLName"), QStringLiteral("Amount"), QStringLiteral("Price")};
        g->SetCols(int(keys.size()) + 1);
        g->SetRows(1);
        g->SetFixedRows(1);
        g->SetFixedCols(1);
        for (int k = 0; k < keys.size(); ++k) g->SetColKey(k + 1, keys[k]);
        for (const Line& l : lines) {
            auto m = std::make_shared<clsMtl>();
            m->Code = QString::fromUtf8(l.code);
            m->Name = m->Code.isEmpty() ? QString() : m->Code + QStringLiteral("名");
            m->SetAmount(l.amount);
            m->UpdatePrice(l.price);
            m->ID = l.id;
            g->SetRows(g->Rows() + 1);
            UpdateMtlToGrid(g.get(), m, g->Rows() - 1, false);
        }
        return g;
    }
    // The window's save of a new voucher: header, lines with the kind's sign and warehouse, in one
    // transaction.
    bool Save(long kind, const char* code, long io, const char* inCK, const char* outCK, const QList<Line>& lines,
              GridModel* grid = nullptr) {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = QString::fromUtf8(code);
        o.InOutType = io;
        o.InCK = QString::fromUtf8(inCK);
        o.OutCK = QString::fromUtf8(outCK);
        o.OrderCaption = QStringLiteral("单%1").arg(kind);
        std::unique_ptr<GridModel> own = Grid(lines);
        DbTransaction tx(&db);
        long flag = 0;
        const bool ok = AddOrder(o) && SaveMtls(o, grid ? grid : own.get(), io, io == 1 ? o.InCK : o.OutCK, flag);
        return ok && tx.Commit();
    }
    // The window's delete or void of a stored voucher.
    bool Remove(long kind, const char* code, bool isVoid) {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = QString::fromUtf8(code);
        RecordsetPtr rs;
        DbTransaction tx(&db);
        if (!GetOrderInfo(o, kind, rs)) return false;
        GridModel g;
        g.SetCols(2);
        g.SetRows(1);
        g.SetFixedRows(1);
        RecordsetPtr lines = db.OpenRsParams(QStringLiteral("Select * From JXC_IOCKCJB Where BillCode=? Order By ID"), {o.Code});
        for (; lines && !lines->Eof(); lines->MoveNext()) {
            auto m = std::make_shared<clsMtl>();
            m->Serial(true, lines.get());
            g.SetRows(g.Rows() + 1);
            SetRowMtl(g, g.Rows() - 1, m);
        }
        return (isVoid ? VoidOrder(o) : DelOrder(o)) && UpdateStockByOrderAll(o, &g, StockPass::Remove) && tx.Commit();
    }
    // probe on this account set as the administrator, boxes answered; its output.
    QStringList ProbeTarget() const {
        return Pg() ? QStringList{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName}
                    : QStringList{QStringLiteral("--db"), db.DBSource};
    }
    static QProcessEnvironment Answers() {
        QProcessEnvironment env;
        env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QStringLiteral("OK"));
        return env;
    }
    QString Probe(const QStringList& args) { return probeHome_.Run(ProbeTarget(), QStringLiteral("Admin"), args, Answers()); }
    ProbeHome probeHome_;
    QStringList Boxes() {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.text;
        MsgBoxSeam::ClearLog();
        return out;
    }
};
DB_ENGINES(GoodsSave);

TEST_P(GoodsSave, LimitsWarnAndNegativeStockRefuses) {
    Move("R1", "W1", "G1", 90, 1);
    Move("R2", "W2", "G1", 12, 1);
    Move("R3", "W3", "G1", 3, 1);
    Move("R4", "W3", "G2", 3, 1);
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode, UpAmount, DownAmount) Values (1, 'W1', 'G1', 100, 0)");
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode, UpAmount, DownAmount) Values (2, 'W2', 'G1', 0, 10)");
    const QString refusal = QStringLiteral("  商品[G1  螺栓]在仓库 [W3]中当前库存为 [ 3],将出现负库存-2小于零!\r\r 因为您在系统选项中"
                                           "设置了不允许负库存出库,整张单据将无法保存，请您先增加该商品库存再做出库操作！\r\r您可以在【工具】-"
                                           "【系统选项】的【进销存设置】页【仓库选项设置】中设置是否允许负库存出库！");
    // Negative stock allowed and the reminder ticked: the shortfall is told, the line passes.
    const QString reminder = QStringLiteral("  商品[G1  螺栓]在仓库 [W3]中当前库存为 [ 3]，库存不足，出库后库存为-2！");
    struct Case {
        const char* ck;
        const char* code;
        double amount;
        long sign;
        long allowZero;
        long mtlType;
        bool valid;
        long kcFlag;
        double newStock;
        QString box;
    } cases[] = {
        {"W1", "G1", 20, 1, 1, 0, true, 1, 110, QStringLiteral("商品[G1]在仓库 [W1]中上限是100新库存将超过10")},
        {"W1", "G1", 10, 1, 1, 0, true, 0, 100, QString()},
        {"W2", "G1", 5, -1, 1, 0, true, -1, 7, QStringLiteral("商品[G1]在仓库 [W2]中下限是10新库存量7")},
        {"W2", "G1", 2, -1, 1, 0, true, 0, 10, QString()},
        {"W3", "G1", 5, -1, 0, 0, false, 0, -2, refusal},
        {"W3", "G1", 3, -1, 0, 0, true, 0, 0, QString()},
        {"W3", "G1", 5, -1, 1, 0, true, 0, -2, reminder},
        {"W3", "G2", 5, -1, 0, 1, true, 0, -2, QString()},
        {"W3", "G1", 5, -1, 0, 2, true, 0, -2, QString()},
        {"W3", "G1", 5, -1, 0, 6, true, 0, -2, QString()},
    };
    for (const Case& c : cases) {
        AllowZeroKC = c.allowZero;
        clsMtl m;
        m.Code = QString::fromUtf8(c.code);
        m.Name = c.code == QByteArray("G1") ? QStringLiteral("螺栓") : QStringLiteral("安装");
        m.MtlType = c.mtlType;
        m.SetAmount(c.amount);
        m.BillCode = QStringLiteral("NEW");
        const std::string what = std::string(c.ck) + " " + c.code + " " + std::to_string(c.amount);
        EXPECT_EQ(IsValidMtlEx(QString::fromUtf8(c.ck), m, c.sign), c.valid) << what;
        EXPECT_EQ(m.KCFlag, c.kcFlag) << what;
        EXPECT_EQ(m.CurCkSumAmount, c.newStock) << what;
        EXPECT_EQ(Boxes(), c.box.isEmpty() ? QStringList() : QStringList{c.box}) << what;
    }
    // A stored issue of 2 edited to 3: its own stored line does not count; a voided voucher's lines neither.
    Move("S1", "W3", "G1", 2, -1, 41);
    Move("V1", "W3", "G1", 50, -1, 41);
    Exec("Update JXC_IOCK Set FlagE=-1 Where Code='V1'");
    AllowZeroKC = 0;
    clsMtl own;
    own.Code = QStringLiteral("G1");
    own.SetAmount(3);
    own.BillCode = QStringLiteral("S1");
    EXPECT_TRUE(IsValidMtlEx(QStringLiteral("W3"), own, -1));
    EXPECT_EQ(own.CurCkSumAmount, 0);
    Boxes();
}

TEST_P(GoodsSave, HintListsTheWarehousesWithStockInTheirOrderAndFollowsTheAccountSet) {
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (1, 'W3', 'G1', -2)");
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (2, 'W2', 'G1', 0)");
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (3, 'W1', 'G1', 5)");
    clsMtl m;
    m.Code = QStringLiteral("G1");
    m.Name = QStringLiteral("螺栓");
    const QString text = QStringLiteral("G1|螺栓\r\n仓库:W1|当前库存：5\r\n仓库:W3|当前库存：-2\r\n");
    EXPECT_EQ(GetMtlStockInfo(m, true), text);
    // Cached on the line without refresh; the browser's line carries the code only.
    Exec("Update JXC_CKCJB Set Amount=7 Where ID=3");
    EXPECT_EQ(GetMtlStockInfo(m, false), text);
    clsMtl browser;
    browser.Code = QStringLiteral("G1");
    EXPECT_EQ(GetMtlStockInfo(browser, false), QStringLiteral("G1|\r\n仓库:W1|当前库存：7\r\n仓库:W3|当前库存：-2\r\n"));
    // Another account set (a new connection object) is read afresh.
    Exec("Update JXC_CK Set Name='W9' Where ID=1");
    Exec("Update JXC_CKCJB Set CKName='W9' Where ID=3");
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    clsMtl again;
    again.Code = QStringLiteral("G1");
    EXPECT_EQ(GetMtlStockInfo(again, true), QStringLiteral("G1|\r\n仓库:W9|当前库存：7\r\n仓库:W3|当前库存：-2\r\n"));
    EXPECT_EQ(CKDictCount(), 3);
}

TEST_P(GoodsSave, StockCountsAndStockRowRebuilds) {
    Move("R1", "W1", "G1", 8, 1);
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (1, 'W1', 'G1', 0)");
    for (const auto& [counted, pd, amount] : {std::tuple{0.0, 8.0, 0.0}, std::tuple{6.0, 6.0, -2.0}}) {
        auto g = Grid({});
        g->SetCols(7);
        g->SetColKey(5, QStringLiteral("QMAmount"));
        g->SetColKey(6, QStringLiteral("PDAmount"));
        auto m = std::make_shared<clsMtl>();
        m->Code = QStringLiteral("G1");
        m->PDAmount = counted;
        g->SetRows(2);
        UpdateMtlToGrid(g.get(), m, 1, false);
        UpdateCKKCAll(g.get(), QStringLiteral("W1"));
        EXPECT_EQ(m->QMAmount, 8);
        EXPECT_EQ(m->PDAmount, pd);
        EXPECT_EQ(m->Amount(), amount);
        EXPECT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("Amount"))), CStr(QVariant(amount)));
        EXPECT_EQ(g->TextMatrix(1, 5), QStringLiteral("8"));
    }
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where ID=1")), 8);
    // A goods without a stock row: the count makes none, the rebuild adds one marked "1".
    Move("R2", "W2", "G2", 4, 1);
    clsMtl g2;
    g2.Code = QStringLiteral("G2");
    UpdateCKKC(nullptr, QStringLiteral("W2"), g2, 1, QString());
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='G2'")), 0);
    RebuildCKKC(QStringLiteral("W2  "), g2);
    EXPECT_EQ(Scalar(QStringLiteral("Select GG From JXC_CKCJB Where CLCode='G2' And CKName='W2'")).toString(), QStringLiteral("1"));
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode='G2'")), 4);
    // Three rows of one warehouse and goods: the lowest ID stays with its limits.
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode, UpAmount, DownAmount) Values (20, 'W1', 'G2', 50, 5)");
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode, UpAmount) Values (21, 'W1', 'G2', 60)");
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode) Values (19, 'W1', 'G2')");
    Exec("Update JXC_CKCJB Set UpAmount=40, DownAmount=4 Where ID=19");
    RebuildCKKC(QStringLiteral("W1"), g2);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='G2' And CKName='W1'")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select UpAmount From JXC_CKCJB Where ID=19")), 40);
    EXPECT_EQ(Num(QStringLiteral("Select DownAmount From JXC_CKCJB Where ID=19")), 4);
    // Movements without a warehouse make a row with an empty warehouse; a name with a quote is a value.
    Move("R3", "", "G2", 2, 1);
    RebuildCKKC(QString(), g2);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode='G2' And CKName=''")), 2);
    Move("R4", "W'Q", "G2", 3, 1);
    RebuildCKKC(QStringLiteral("W'Q"), g2);
    EXPECT_EQ(g2.CurCkSumAmount, 3);
}

// An edit's save counts the stock of its new lines as it stores them; the pass over the lines it replaced
// then counts only the goods and warehouses the new lines left: a kept goods is counted once, not twice.
TEST_P(GoodsSave, AnEditCountsTheStockOfAKeptGoodsOnce) {
    Move("R1", "W1", "G1", 8, 1);
    Move("R2", "W1", "G2", 5, 1);
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (1, 'W1', 'G1', 99)");
    Exec("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (2, 'W1', 'G2', 99)");
    clsOrder stored;
    stored.SetOrderType(31);
    stored.InOutType = 1;
    stored.InCK = QStringLiteral("W1");
    clsOrder edited = stored;
    auto old = Grid({{"G1", 1, 1, 1}, {"G2", 1, 1, 2}});
    auto now = Grid({{"g1", 2, 1, 1}});
    const long before = db.StatementCount();
    RebuildStockOfLinesLeft(stored, old.get(), edited, now.get());
    EXPECT_GT(db.StatementCount(), before);
    // G1 was counted by the new lines' save (left as it stands here); G2, which they no longer hold, again.
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where ID=1")), 99);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where ID=2")), 5);
    // The same goods in the same warehouse: nothing is left to count.
    const long same = db.StatementCount();
    RebuildStockOfLinesLeft(stored, now.get(), edited, now.get());
    EXPECT_EQ(db.StatementCount(), same);
    // Another warehouse: the stored one is counted again.
    edited.InCK = QStringLiteral("W2");
    RebuildStockOfLinesLeft(stored, now.get(), edited, now.get());
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where ID=1")), 8);
}

TEST_P(GoodsSave, CostOfReceiptsAndReturnsAndItsRestorationAfterADelete) {
    Move("R0", "W1", "G1", 30, 1);
    ASSERT_TRUE(Save(31, "IN1", 1, "W1", "", {{"G1", 10, 12}}));
    EXPECT_DOUBLE_EQ(Cost(), 9);
    EXPECT_EQ(Stock("W1", "G1"), 40);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode='G1'")), 40);
    ASSERT_TRUE(Remove(31, "IN1", false));
    EXPECT_DOUBLE_EQ(Cost(), 8);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode='G1'")), 30);
    // A void takes the weight out the same way.
    ASSERT_TRUE(Save(31, "IN2", 1, "W1", "", {{"G1", 10, 12}}));
    ASSERT_TRUE(Remove(31, "IN2", true));
    EXPECT_DOUBLE_EQ(Cost(), 8);
    EXPECT_EQ(Stock("W1", "G1"), 30);
    // A return of 10 at 12 against 30 at 8.
    Exec("Update Pub_CJB Set CostPrice=8 Where Code='G1'");
    {
        auto g = Grid({{"G1", 10, 0}});
        GetRowMtl(*g, 1)->CostPrice = 12;
        ASSERT_TRUE(Save(33, "RT1", -1, "", "W1", {}, g.get()));
    }
    EXPECT_DOUBLE_EQ(Cost(), 6);
    EXPECT_EQ(Stock("W1", "G1"), 20);
    // A return of all that is left keeps the cost; with fixed pricing nothing moves.
    Exec("Update Pub_CJB Set CostPrice=8 Where Code='G1'");
    {
        auto g = Grid({{"G1", 20, 0}});
        GetRowMtl(*g, 1)->CostPrice = 12;
        ASSERT_TRUE(Save(33, "RT2", -1, "", "W1", {}, g.get()));
    }
    EXPECT_EQ(Stock("W1", "G1"), 0);
    EXPECT_DOUBLE_EQ(Cost(), 8);
    GoodsPriceCalcType = 0;
    ASSERT_TRUE(Save(31, "IN3", 1, "W1", "", {{"G1", 10, 100}}));
    EXPECT_DOUBLE_EQ(Cost(), 8);
}

// Every line of a receipt counts in the moving average, whatever their order or number, and a delete
// takes them all out again.
TEST_P(GoodsSave, EveryLineOfAReceiptCountsInTheAverageCost) {
    const struct {
        const char* name;
        double stock; // held at 8 before the receipt
        QList<Line> lines;
    } cases[] = {
        {"two lines of one goods from no stock", 0, {{"G1", 1.2345, 3.1415926}, {"G1", 2.5, 7.0000001}}},
        {"the same lines the other way round", 0, {{"G1", 2.5, 7.0000001}, {"G1", 1.2345, 3.1415926}}},
        {"beside stock, another goods between", 30, {{"G1", 10, 12}, {"G2", 1, 5}, {"G1", 10, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("Delete From JXC_IOCKCJB");
        Exec("Delete From JXC_IOCK");
        Exec("Update Pub_CJB Set CostPrice=8 Where Code='G1'");
        if (c.stock != 0) Move("R0", "W1", "G1", c.stock, 1, 56);
        double quantity = c.stock, value = c.stock * 8;
        for (const Line& l : c.lines)
            if (QLatin1String(l.code) == QLatin1String("G1")) {
                quantity += l.amount;
                value += l.amount * l.price;
            }
        ASSERT_TRUE(Save(31, "IN", 1, "W1", "", c.lines));
        EXPECT_NEAR(Cost(), value / quantity, 1e-9);
        ASSERT_TRUE(Remove(31, "IN", false));
        if (c.stock != 0) { EXPECT_NEAR(Cost(), 8, 1e-9); }
    }
}

TEST_P(GoodsSave, SaveTidiesNumbersSignsWarehousesAndIds) {
    Exec("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount) Values (50, 'OTHER', 'X', 1)");
    QStringList calls;
    RelOrders().UpdateRelOrderExec = [&](const QString& code, long kind, long relKind, const clsOrder*) {
        calls << QStringLiteral("exec %1 %2 %3").arg(code).arg(kind).arg(relKind);
    };
    RelOrders().UpdateRelOrderFlag = [&](const QString& code, long relKind, long) {
        calls << QStringLiteral("flag %1 %2").arg(code).arg(relKind);
    };
    auto g = Grid({{"G1", 2, 5, 7}, {"", 3, 1}, {"G2", 0, 1}, {"G1", 4, 6, -1}, {"G2", 1, 2, 9}});
    // A row without a record is read from its cells.
    g->SetRows(g->Rows() + 1);
    g->SetTextMatrix(6, 1, QStringLiteral("G2"));
    g->SetTextMatrix(6, 3, QStringLiteral("5"));
    for (int r : {1, 4, 5}) {
        GetRowMtl(*g, r)->RelBillCode = r == 4 ? QStringLiteral("PO2") : QStringLiteral("PO1");
        GetRowMtl(*g, r)->RelOrderType = r == 4 ? 2 : 1;
        GetRowMtl(*g, r)->AmountExec = 9;
    }
    ASSERT_TRUE(Save(31, "IN1", 1, "W2", "", {}, g.get()));
    EXPECT_EQ(g->Rows(), 5); // the empty row and the line without quantity are gone
    EXPECT_EQ(calls, (QStringList{"exec PO1 31 1", "flag PO1 1", "exec PO2 31 2", "flag PO2 2"}));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, OrderNo, CLCode, Amount, IOType, CKName, CostPrice, AmountExec, BillCode "
                                               "From JXC_IOCKCJB Where BillCode='IN1' Order By OrderNo"));
    QStringList rows;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i) cells << CStr(rs->Fields(i));
        rows << cells.join(u'|');
    }
    // The kept ID, then new IDs past the table's largest for the new line and every line after it.
    EXPECT_EQ(rows, (QStringList{"7|1|G1|2|1|W2|5|0|IN1", "51|2|G1|4|1|W2|6|0|IN1", "52|3|G2|1|1|W2|2|0|IN1",
                                 "53|4|G2|5|1|W2|0|0|IN1"}));
    EXPECT_EQ(Stock("W2", "G2"), 6);
    // A sales return keeps its own cost; a kind of 10 or below keeps the line's sign and warehouse and
    // moves no stock.
    auto back = Grid({{"G1", 1, 20}});
    GetRowMtl(*back, 1)->CostPrice = 3;
    ASSERT_TRUE(Save(42, "SR1", 1, "W2", "", {}, back.get()));
    EXPECT_EQ(Num(QStringLiteral("Select CostPrice From JXC_IOCKCJB Where BillCode='SR1'")), 3);
    auto order = Grid({{"G1", 1, 20}});
    GetRowMtl(*order, 1)->CKName = QStringLiteral("W3");
    GetRowMtl(*order, 1)->IOType = 0;
    ASSERT_TRUE(Save(1, "PO9", -1, "", "", {}, order.get()));
    EXPECT_EQ(Scalar(QStringLiteral("Select CKName From JXC_OrderCJB Where BillCode='PO9'")).toString(), QStringLiteral("W3"));
    EXPECT_EQ(Num(QStringLiteral("Select IOType From JXC_OrderCJB Where BillCode='PO9'")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName='W3'")), 0);
    // An empty grid writes nothing and succeeds.
    ASSERT_TRUE(Save(31, "IN0", 1, "W2", "", {}));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='IN0'")), 0);
}

TEST_P(GoodsSave, AFailureMidSaveLeavesNothing) {
    Move("R0", "W1", "G1", 30, 1);
    Exec("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount) Values (60, 'OTHER', 'X', 1)");
    // The second line keeps an ID another voucher's line holds: the insert fails.
    EXPECT_FALSE(Save(31, "IN1", 1, "W1", "", {{"G1", 10, 12, 0}, {"G1", 5, 12, 60}}));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where Code='IN1'")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='IN1'")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB")), 0);
    EXPECT_DOUBLE_EQ(Cost(), 8);
}

TEST_P(GoodsSave, ReferenceChecksAndTheirFailureKeepTheVoucher) {
    Move("SO1", "W1", "G1", 5, -1, 41, 10);
    Move("IN1", "W1", "G1", 5, 1, 31, 11);
    Move("IN2", "W1", "G1", 5, 1, 31, 12);
    // A receipt settling the delivery; a return line referencing it.
    Exec("Insert Into JXC_SFB (ID, Code, OrderType, OrderCaption) Values (1, 'SK1', 81, '销售收款单')");
    Exec("Insert Into JXC_SFDetail (ID, BillCode, RelBillCode) Values (1, 'SK1', 'SO1')");
    Move("TH1", "W1", "G1", 1, 1, 42, 13);
    Exec("Update JXC_IOCKCJB Set RelBillCode='SO1' Where BillCode='TH1'");
    Exec("Update JXC_IOCKCJB Set RelBillCode='IN1' Where BillCode='IN2'");
    const QString hint = QStringLiteral("\r请先删除引用该单据的单据号，然后再试着修改或者删除本单据！");
    clsOrder so;
    so.SetOrderType(41);
    so.Code = QStringLiteral("SO1");
    QString text;
    EXPECT_TRUE(IsHasYY(so, text));
    EXPECT_EQ(text, QStringLiteral("销售收款单:SK1"));
    clsOrder in1;
    in1.SetOrderType(31);
    in1.Code = QStringLiteral("IN1");
    in1.ID = 11;
    in1.InOutType = 1;
    EXPECT_TRUE(IsHasYY(in1, text));
    EXPECT_EQ(text, QStringLiteral("单31:IN2") + hint);
    clsOrder th;
    th.SetOrderType(42);
    th.Code = QStringLiteral("TH1");
    EXPECT_FALSE(IsHasYY(th, text));
    EXPECT_EQ(text, QString());
    // Later stock vouchers under average costing.
    const QString next = QStringLiteral("\r采用加权平均价计算方法，后面有相关的出入库单号，请先删除后面的出入库单号，才能修改本单的商品出入信息！");
    EXPECT_TRUE(IsHasNextOrder(in1, text));
    EXPECT_EQ(text, QStringLiteral("单31:IN2\r单42:TH1") + next);
    th.InOutType = 1;
    th.ID = 13;
    EXPECT_FALSE(IsHasNextOrder(th, text));
    so.InOutType = -1;
    EXPECT_FALSE(IsHasNextOrder(so, text));
    // A receipt of money, an order and a stock count move no goods: nothing after them rests on them.
    for (const long kind : {81L, 2L, 54L}) {
        clsOrder o;
        o.SetOrderType(kind);
        o.ID = 1;
        o.InOutType = 1;
        EXPECT_FALSE(IsHasNextOrder(o, text)) << kind;
    }
    GoodsPriceCalcType = 0;
    EXPECT_FALSE(IsHasNextOrder(in1, text));
    GoodsPriceCalcType = 1;
    // A check that cannot run answers that the voucher is referenced.
    ASSERT_TRUE(DropViewsOver(db, QStringLiteral("JXC_IOCK"))) << db.ErrText().toStdString();
    Exec("Drop Table JXC_IOCK");
    EXPECT_TRUE(IsHasYY(th, text));
    EXPECT_TRUE(IsHasNextOrder(in1, text));
}

// Under average costing only later vouchers whose figures rest on this one hold it: those moving one of its
// goods or following from it, not a stock count, another goods' voucher or a voided one; all are named.
TEST_P(GoodsSave, OnlyLaterVouchersOfItsGoodsHoldAVoucher) {
    Move("BY1", "W1", "G1", 5, 1, 52, 10);
    Move("PD1", "W1", "G1", 5, 1, 54, 11);
    Move("BS1", "W1", "G2", 1, -1, 53, 12);
    Move("XS1", "W1", "G1", 1, -1, 41, 13);
    Exec("Update JXC_IOCK Set FlagE=-1 Where Code='XS1'");
    Move("FU1", "W1", "G3", 1, 1, 31, 14);
    clsOrder by;
    by.SetOrderType(52);
    by.Code = QStringLiteral("BY1");
    by.ID = 10;
    by.InOutType = 1;
    QString text;
    EXPECT_FALSE(IsHasNextOrder(by, text)) << text.toStdString();
    struct Later { const char* what; const char* code; const char* goods; long kind; const char* named; };
    const Later cases[] = {
        {"a later voucher of its goods", "XS2", "G1", 41, "单41:XS2"},
        {"a later voucher that follows from it", "FU1", "", 0, "单31:FU1\r单41:XS2"},
    };
    for (const Later& c : cases) {
        if (*c.goods) Move(c.code, "W1", c.goods, 1, -1, c.kind);
        else Exec(QStringLiteral("Update JXC_IOCK Set OldCode='BY1' Where Code='%1'").arg(QLatin1String(c.code)).toUtf8().constData());
        EXPECT_TRUE(IsHasNextOrder(by, text)) << c.what;
        EXPECT_EQ(text.section(u'\r', 0, -2), QString::fromUtf8(c.named)) << c.what;
    }
    // Many are counted after the first ten.
    for (int n = 3; n <= 12; ++n) Move(QStringLiteral("XS%1").arg(n).toUtf8().constData(), "W1", "G1", 1, -1, 41);
    EXPECT_TRUE(IsHasNextOrder(by, text));
    const QStringList parts = text.split(u'\r');
    ASSERT_EQ(parts.size(), 12);
    EXPECT_EQ(parts[9], QStringLiteral("单41:XS10"));
    EXPECT_EQ(parts[10], QStringLiteral("…共12张单据"));
}

// Two savers issuing the last stock: the second waits for the first's lock and then counts its line.
TEST_P(GoodsSave, TheLastStockIsIssuedOnce) {
    AllowZeroKC = 0;
    ASSERT_TRUE(Save(31, "IN1", 1, "W1", "", {{"G1", 5, 10}}));
    std::unique_ptr<clsDbAdo> other = Second();
    std::atomic<bool> locked{false};
    std::thread first([&] {
        other->BeginTrans();
        other->ExecSQL(QStringLiteral("Update JXC_CKCJB Set Amount=Amount Where CKName='W1' And CLCode='G1'"));
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other->ExecSQL(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType) Values (90, 'OUT1', 41)"));
        other->ExecSQL(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, Amount, IOType) "
                                      "Values (90, 'OUT1', 'W1', 'G1', 5, -1)"));
        other->ExecSQL(QStringLiteral("Update JXC_CKCJB Set Amount=0 Where CKName='W1' And CLCode='G1'"));
        other->CommitTrans();
    });
    while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MsgBoxSeam::ClearLog();
    const bool saved = Save(41, "OUT2", -1, "", "W1", {{"G1", 5, 20}});
    first.join();
    EXPECT_FALSE(saved);
    EXPECT_EQ(Stock("W1", "G1"), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where Code='OUT2'")), 0);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("  商品[G1  G1名]在仓库 [W1]中当前库存为 [ 0],将出现负库存-5小于零!")))
        << boxes[0].toStdString();
    // With the rule off (AutoCKTip 0) the save goes on below zero.
    AutoCKTip = 0;
    EXPECT_TRUE(Save(41, "OUT3", -1, "", "W1", {{"G1", 1, 20}}));
    EXPECT_EQ(Stock("W1", "G1"), -1);
}

// Two programs issue the last stock through the probe's save at once: one is saved, and the stock never
// goes below zero.
TEST_P(GoodsSave, TwoServerConnectionsIssuingTheLastStock) {
    if (!Pg()) GTEST_SKIP() << "the server's row locks";
    Parm("AllowZeroKC", "0");
    ASSERT_TRUE(Save(31, "IN1", 1, "W1", "", {{"G1", 5, 10}}));
    auto start = [&](QProcess& p, const char* code) {
        probeHome_.Start(p, ProbeTarget(), QStringLiteral("Admin"),
                         {QStringLiteral("vsave"), QStringLiteral("41"), QString::fromUtf8(code), QStringLiteral("OutCK=W1"),
                          QStringLiteral("InOutType=-1"), QStringLiteral("--line"), QStringLiteral("CLCode=G1,Amount=5,Price=20")},
                         Answers());
    };
    QProcess a, b;
    start(a, "OUTA");
    start(b, "OUTB");
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    const QString outA = QString::fromUtf8(a.readAllStandardOutput()), outB = QString::fromUtf8(b.readAllStandardOutput());
    EXPECT_EQ(int(outA.startsWith(QStringLiteral("True"))) + int(outB.startsWith(QStringLiteral("True"))), 1)
        << outA.toStdString() << "\n" << outB.toStdString() << a.readAllStandardError().toStdString();
    EXPECT_EQ(Stock("W1", "G1"), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode='G1'")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=41")), 1);
}

// The probe's stock and save subcommands, as the voucher window and the goods windows would run them.
TEST_P(GoodsSave, ProbeSavesChecksAndDeletes) {
    Parm("AllowZeroKC", "0");
    Parm("GoodsPriceCalcType", "1");
    Move("R0", "W1", "G1", 30, 1);
    const QStringList receipt{"vsave", "31", "IN1", "InCK=W1", "InOutType=1", "OrderCaption=单31", "--line", "CLCode=G1,Amount=10,Price=12"};
    EXPECT_EQ(Probe(receipt), QStringLiteral("True\n2\t1\tG1\t10\t1\tW1\t12"));
    EXPECT_DOUBLE_EQ(Cost(), 9);
    EXPECT_EQ(Probe({"stockcheck", "W1", "G1", "50", "-1"}), QStringLiteral("False\nKCFlag\t0\nCurCkSumAmount\t-10"));
    EXPECT_EQ(Probe({"stockcheck", "W1", "G1", "50", "-1", "IN1"}), QStringLiteral("False\nKCFlag\t0\nCurCkSumAmount\t-20"));
    EXPECT_EQ(Probe({"ckhint", "G1"}), QStringLiteral("G1|螺栓\\r\\n仓库:W1|当前库存：40\\r\\n"));
    EXPECT_EQ(Probe({"pdcount", "W1", "G1", "35"}), QStringLiteral("40\t35\t-5"));
    EXPECT_EQ(Probe({"rebuildck", "W1", "G1"}), QStringLiteral("40"));
    EXPECT_EQ(Probe({"refcheck", "31", "IN1"}), QStringLiteral("yy\tFalse\t\nnext\tFalse")); // the trailing tab trimmed
    EXPECT_EQ(Probe({"refcheck", "31", "R0"}).section(u'\n', 1), QStringLiteral("next\tTrue\t单31:IN1\\r采用加权平均价计算方法，"
                                                                               "后面有相关的出入库单号，请先删除后面的出入库单号，才能修改本单的商品出入信息！"));
    // Saved again with 20: the stored line's weight comes out first.
    EXPECT_EQ(Probe({"vsave", "31", "IN1", "--line", "CLCode=G1,Amount=20,Price=12"}), QStringLiteral("True\n2\t1\tG1\t20\t1\tW1\t12"));
    EXPECT_DOUBLE_EQ(Cost(), 9.6);
    // An issue beyond the stock is refused and leaves nothing.
    EXPECT_EQ(Probe({"vsave", "41", "OUT1", "OutCK=W1", "InOutType=-1", "--line", "CLCode=G1,Amount=60,Price=20"}), QStringLiteral("False"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where Code='OUT1'")), 0);
    EXPECT_EQ(Probe({"vdel", "31", "IN1"}), QStringLiteral("True"));
    EXPECT_DOUBLE_EQ(Cost(), 8);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode='G1'")), 30);
    // A sale given no direction and no total: the kind's direction and the lines' total, as the window saves.
    EXPECT_TRUE(Probe({"vsave", "41", "OUT2", "OutCK=W1", "--line", "CLCode=G1,Amount=1,Price=3.88", "--line",
                       "CLCode=G1,Amount=1,Price=17.5"})
                    .startsWith(QStringLiteral("True\n")));
    EXPECT_EQ(Num(QStringLiteral("Select InOutType From JXC_IOCK Where Code='OUT2'")), -1);
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code='OUT2'")), 21.38);
    EXPECT_EQ(Num(QStringLiteral("Select Sum(IOType) From JXC_IOCKCJB Where BillCode='OUT2'")), -2);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode='G1'")), 28);
}

// An account set from before the stock tables gets them, the views and the per-goods index when opened.
TEST_P(GoodsSave, AnOlderAccountSetGetsTheStockTablesViewsAndIndex) {
    for (const char* sql : {"Drop View v_cjio", "Drop View v_cjkc", "Drop Table JXC_CKCJB", "Drop Table JXC_CKCJBPH",
                            "Drop Index ix_JXC_IOCKCJB_CLCodeCK"})
        Exec(sql);
    AccountSets::UpgradeAccountSet(db);
    Move("R1", "W1", "G1", 4, 1);
    EXPECT_EQ(Stock("W1", "G1"), 4);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From v_cjio Where CLCode='G1'")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJBPH")), 0);
    clsMtl m;
    m.Code = QStringLiteral("G1");
    RebuildCKKC(QStringLiteral("W1"), m);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB")), 4);
    EXPECT_EQ(Num(Pg() ? QStringLiteral("Select Count(*) From pg_indexes Where indexname='ix_jxc_iockcjb_clcodeck'")
                       : QStringLiteral("Select Count(*) From sqlite_master Where name='ix_JXC_IOCKCJB_CLCodeCK'")),
              1);
}

} // namespace
