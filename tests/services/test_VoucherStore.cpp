/*
 * Checks how vouchers are classified, calculated, stored, voided, deleted and summed up into
 * partner and member totals. The plain tests work on clsOrder objects alone; the others write
 * vouchers through the storing functions and then read the tables directly, so a wrong return
 * value and a wrong row are both caught. The kind number steers the whole path: it selects the
 * header and line tables and decides which partner a voucher counts for. AutoLog and DBVer are
 * program-wide settings that change the outcome, so the fixture sets them before a test and resets
 * them afterwards. Several tests build on rows and IDs left by their own earlier steps, so the
 * order of statements matters.
 */
#include <gtest/gtest.h>

#include "LookupFixture.h"
#include "goods/clsMtl.h"
#include "platform/db/DbTransaction.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"

namespace {

TEST(VoucherKindTest, KindTable) {
    // The rows sit on the edges of the kind ranges: 19 still uses the order tables, 20 has none,
    // 21 to 59 use the stock tables, 60 has none again. 101 and 4701 to 4704 and 5101 are single
    // exceptions inside the wide range that falls to JXC_SFB. The return value and the caption are
    // independent: kind 1 sets a caption but returns false, and kind 51 returns true but leaves
    // the caption alone.
    struct {
        long kind;
        const char* header;
        const char* lines;
        long relType;
        bool shown;
        const char* caption; // "-" the caption given in stays
    } cases[] = {
        {-5, "JXC_Order", "JXC_OrderCJB", 0, false, "-"},
        {0, "JXC_Order", "JXC_OrderCJB", 0, false, "-"},
        {1, "JXC_Order", "JXC_OrderCJB", 5, false, "引用相关订单"},
        {2, "JXC_Order", "JXC_OrderCJB", 0, true, "引用销售报价单"},
        {4, "JXC_Order", "JXC_OrderCJB", 7, false, "引用物资需求单"},
        {5, "JXC_Order", "JXC_OrderCJB", 0, false, "引用物资需求单"},
        {7, "JXC_Order", "JXC_OrderCJB", 7, false, "引用以往物资需求单"},
        {19, "JXC_Order", "JXC_OrderCJB", 0, false, "-"},
        {20, "", "", 0, false, "-"},
        {21, "JXC_IOCK", "JXC_IOCKCJB", 0, false, "-"},
        {31, "JXC_IOCK", "JXC_IOCKCJB", 0, true, "引用采购订单"},
        {33, "JXC_IOCK", "JXC_IOCKCJB", 0, true, "引用采购收货单"},
        {41, "JXC_IOCK", "JXC_IOCKCJB", 0, true, "引用销售订单"},
        {42, "JXC_IOCK", "JXC_IOCKCJB", 0, true, "引用销售出库单"},
        {45, "JXC_IOCK", "JXC_IOCKCJB", 0, true, "引用代销单"},
        {48, "JXC_IOCK", "JXC_IOCKCJB", 0, true, "引用销售报价单"},
        {51, "JXC_IOCK", "JXC_IOCKCJB", 7, true, "-"},
        {59, "JXC_IOCK", "JXC_IOCKCJB", 0, false, "-"},
        {60, "", "", 0, false, "-"},
        {61, "JXC_SFB", "JXC_SFDetail", 0, false, "-"},
        {71, "JXC_SFB", "JXC_SFDetail", 0, true, "引用采购收货单"},
        {81, "JXC_SFB", "JXC_SFDetail", 0, true, "引用销售出库单"},
        {100, "JXC_SFB", "JXC_SFDetail", 0, false, "-"},
        {101, "JXC_SQD", "JXC_SQDetail", 0, true, "引用采购收货单"},
        {102, "JXC_SFB", "JXC_SFDetail", 0, false, "-"},
        {2451, "JXC_SFB", "JXC_SFDetail", 7, false, "-"},
        {4700, "JXC_SFB", "JXC_SFDetail", 0, false, "-"},
        {4701, "SC_JHD", "", 0, false, "-"},
        {4702, "SC_JGD", "SC_JGDetail", 0, false, "-"},
        {4703, "SC_FYD", "SC_FYDetail", 0, false, "-"},
        {4704, "SC_YSD", "SC_YSDetail", 0, false, "-"},
        {4705, "JXC_SFB", "JXC_SFDetail", 0, false, "-"},
        {5100, "JXC_SFB", "JXC_SFDetail", 0, false, "-"},
        {5101, "CW_Cert", "CW_CertDetail", 0, false, "-"},
        {5102, "JXC_SFB", "JXC_SFDetail", 0, false, "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetOrderTableName(c.kind), QString::fromLatin1(c.header)) << c.kind;
        EXPECT_EQ(GetDetailTableName(c.kind), QString::fromLatin1(c.lines)) << c.kind;
        EXPECT_EQ(GetRelOrderType(c.kind), c.relType) << c.kind;
        // Reset for each kind, so that a caption left untouched can be told from one that was set.
        QString caption = QStringLiteral("-");
        EXPECT_EQ(GetRelOrderCaption(c.kind, caption), c.shown) << c.kind;
        EXPECT_EQ(caption, QString::fromUtf8(c.caption)) << c.kind;
    }
}

TEST(VoucherHeaderTest, KindFlagsAndAmounts) {
    clsOrder o;
    EXPECT_EQ(o.OrderType(), 0);
    EXPECT_FALSE(o.HasSCD || o.HasCW);
    // These kinds lie right beside those that raise a flag: 4700 and 4705 around the production
    // kinds, 5100 just before the certificate kind 5101.
    for (long kind : {4700L, 4705L, 5100L}) o.SetOrderType(kind);
    EXPECT_FALSE(o.HasSCD || o.HasCW);
    o.SetOrderType(4702);
    o.SetOrderType(31);
    EXPECT_TRUE(o.HasSCD) << "a later kind clears no flag";
    EXPECT_FALSE(o.HasCW);
    o.SetOrderType(5101);
    EXPECT_TRUE(o.HasCW);

    clsOrder a;
    a.TotalPrice = 250;
    // With a goods amount of 0 the getter first copies the total of 250 into it, so the discount
    // is 250 - 250 = 0. Reading this value therefore changes the object.
    EXPECT_EQ(a.YHMoney(), 0);
    EXPECT_EQ(a.TotalSumHK, 250) << "reading the discount fills an empty goods amount";
    a.TotalSumHK = 100;
    a.TotalPrice = 112.5;
    // The goods amount is 100 and the total 112.5, and the result is a positive 12.5 although the
    // total is the larger one.
    EXPECT_EQ(a.YHMoney(), 12.5);
    clsOrder b;
    b.TotalPrice = 100;
    // Which amount gives way depends on the goods amount. While it is 0 it becomes 100 + 10 = 110
    // and the total stays; once it is 120 the total becomes 120 - 10 = 110.
    b.SetYHMoney(10);
    EXPECT_EQ(b.TotalSumHK, 110);
    EXPECT_EQ(b.TotalPrice, 100);
    b.TotalSumHK = 120;
    b.SetYHMoney(10);
    EXPECT_EQ(b.TotalPrice, 110);
    clsOrder z;
    z.BKZFMoney = 100;
    z.SSMoney = 99.875;
    // 100 - 99.875 is 0.125, which binary floating point holds exactly, so this is a true tie and
    // not a rounding accident.
    EXPECT_EQ(z.GetZLMoney(), 0.12) << "halves to even";
    z.TotalPrice = 100;
    z.YSFMoney = 80;
    z.YTMoney = 30;
    // 100 - 80 - 30 gives -10: the open amount may go below zero and is not cut off at 0.
    EXPECT_EQ(z.WSFMoney(), -10);
}

TEST(VoucherHeaderTest, CloneCopiesItsFieldsOnly) {
    clsOrder o;
    o.SetOrderType(4702);
    o.TotalSumHK = 120;
    o.TotalPrice = 100;
    o.Code = QStringLiteral("A1");
    o.RelBillCode = QStringLiteral("R1");
    o.Custom5 = QStringLiteral("c5");
    o.Custom6 = QStringLiteral("c6");
    o.FlagE = -1;
    o.FlagF = 1;
    o.HasRelOrder = true;
    o.MemGrade = QStringLiteral("Gold");
    // The source was given fields of both sorts, copied and not copied. Those left out, such as
    // RelBillCode, Custom6 and FlagE, must come back with their defaults.
    clsOrder c = o.Clone();
    EXPECT_EQ(c.OrderType(), 4702);
    EXPECT_TRUE(c.HasSCD);
    // This has to be checked before YHMoney is read below, because that call fills the empty goods
    // amount with 100. For the same reason the clone's discount is 0 and not the source's 20.
    EXPECT_EQ(c.TotalSumHK, 0);
    EXPECT_EQ(c.TotalPrice, 100);
    EXPECT_EQ(c.YHMoney(), 0);
    EXPECT_EQ(c.Code, QStringLiteral("A1"));
    EXPECT_EQ(c.RelBillCode, QString());
    EXPECT_EQ(c.Custom5, QStringLiteral("c5"));
    EXPECT_EQ(c.Custom6, QString());
    EXPECT_EQ(c.FlagE, 0);
    EXPECT_EQ(c.FlagF, 1);
    EXPECT_TRUE(c.HasRelOrder);
    EXPECT_EQ(c.MemGrade, QStringLiteral("Gold"));
}

// Fixture for the tests that write vouchers. Its helpers build an unsaved voucher, count rows,
// read the operation log back and add a goods line, so the tests can compare the tables with what
// the functions returned.
class VoucherStoreTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Logging is on so that the tests can compare log lines. Version 15 leaves voided vouchers
        // out of the partner totals, while version 10 counts them.
        AutoLog = 1;
        DBVer = 15;
    }
    // GoogleTest runs this after a failed or skipped test too, so neither setting leaks into the
    // next test.
    void TearDown() override {
        AutoLog = 0;
        DBVer = 0;
        LookupTest::TearDown();
    }
    // Returns a voucher that is not stored yet. The caption contains the kind, for example 单据31,
    // which makes it recognisable in the log lines.
    clsOrder Voucher(long kind, const QString& code) {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = code;
        o.OrderCaption = QStringLiteral("单据") + QString::number(kind);
        o.BillDate = QStringLiteral("2024-05-20 10:00:00");
        return o;
    }
    // The condition is pasted into the statement as it is, so callers have to double quotes inside
    // text values themselves.
    long Rows(const QString& table, const QString& where) {
        return Scalar(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ") + where).toLongLong();
    }
    QStringList Log() {
        QStringList out;
        // Sorting by ID gives the lines in the order they were written, which the exact list
        // comparisons rely on.
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select BillCode, Operation, Action From Sys_Log Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << CStr(rs->Fields(0)) + u'|' + CStr(rs->Fields(1)) + u'|' + CStr(rs->Fields(2));
        return out;
    }
    // A goods line of the voucher written through the line record's own mapping.
    bool AddLine(const QString& table, const QString& billCode, const QString& goods) {
        // The impossible condition fetches no rows but still brings the columns that AddNew and
        // Serial need.
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
        if (!rs) return false;
        rs->AddNew();
        clsMtl m;
        m.Code = goods;
        m.SetAmount(2);
        m.BillCode = billCode;
        // The row count plus one is a free ID as long as lines are only added, not deleted in
        // between.
        m.ID = long(Scalar(QStringLiteral("Select Count(*) From ") + table).toLongLong()) + 1;
        // With false the record writes its fields into the recordset; true, as used further below,
        // reads them from it.
        m.Serial(false, rs.get());
        return rs->Update();
    }
};

TEST_P(VoucherStoreTest, HeaderMappingLoadsAndSaves) {
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, TotalSumHK, TotalPrice, YHMoney, JHQX, FKType, SKType, "
                        "FlowID, TKType, JSType, FlagE, Agio, Cess, TKTypeT, ObjID, JSTypeEx, Remark) Values (7, 31, 'A1', "
                        "100, 90, 10, Null, Null, Null, Null, Null, Null, Null, Null, Null, '冲抵往来', 9, 'x', 'r')"));
    clsOrder o;
    // The fields are preset to values unlike the row's, so that keeping the old value on a null
    // can be told from reading the null as 0.
    o.JHQX = 3;
    o.FKType = 2;
    o.SKType = 1;
    o.FlowID = 4;
    o.TKType = 5;
    o.JSType = 1;
    o.FlagE = 1;
    o.Agio = 0.5;
    o.Cess = 17;
    o.ObjID = 12;
    o.JSTypeEx = QStringLiteral("own");
    o.DHDate = QStringLiteral("2024-01-01");
    o.Code = QStringLiteral("A1");
    RecordsetPtr rs;
    // The row is found by the code set above together with the kind passed in. The object has no
    // kind of its own yet and takes 31 from the load.
    ASSERT_TRUE(GetOrderInfo(o, 31, rs));
    EXPECT_EQ(o.ID, 7);
    EXPECT_EQ(o.OrderType(), 31);
    // Strict fields keep their value on a null; the others read it as 0.
    EXPECT_EQ(o.JHQX, 3);
    EXPECT_EQ(o.FKType, 2);
    EXPECT_EQ(o.SKType, 1);
    EXPECT_EQ(o.FlowID, 4);
    EXPECT_EQ(o.Agio, 0.5);
    EXPECT_EQ(o.Cess, 17);
    EXPECT_EQ(o.TKType, 0);
    EXPECT_EQ(o.JSType, 0);
    EXPECT_EQ(o.FlagE, 0);
    EXPECT_EQ(o.TKTypeT, QStringLiteral("冲抵往来"));
    EXPECT_EQ(o.ObjID, 12) << "never loaded";
    EXPECT_EQ(o.JSTypeEx, QStringLiteral("own"));
    EXPECT_EQ(o.DHDate, QStringLiteral("2024-01-01"));
    EXPECT_EQ(o.TotalSumHK, 100);
    EXPECT_EQ(o.TotalPrice, 90);

    // A text that is no number leaves a strict field; an ordinary whole field reads its leading number.
    Apply(QStringLiteral("CREATE TABLE OddHead (ID TEXT(20), Code TEXT(20), JHQX TEXT(20), FlagE TEXT(20), CheckFlag TEXT(20), "
                         "YHAgio TEXT(20), reamrk TEXT(20), Extra TEXT(20));"));
    Exec(QStringLiteral("Insert Into OddHead Values ('x', 'B', 'abc', '2.5', '3.5', '0.9', 'old remark', 'e')"));
    RecordsetPtr odd = db.OpenRs(QStringLiteral("Select * From OddHead"));
    ASSERT_TRUE(odd);
    clsOrder b;
    b.ID = 5;
    b.JHQX = 6;
    b.SetOrderType(4702);
    b.Serial(true, odd.get());
    EXPECT_EQ(b.ID, 5);
    EXPECT_EQ(b.JHQX, 6);
    // 2.5 rounds to 2 and 3.5, checked next, to 4, so the rule is rounding to the even neighbour
    // and not cutting off or rounding up.
    EXPECT_EQ(b.FlagE, 2) << "halves to even";
    EXPECT_EQ(b.CheckFlag, 4);
    EXPECT_EQ(b.Agio, 0.9);
    EXPECT_EQ(b.Remark, QStringLiteral("old remark"));
    EXPECT_EQ(b.Code, QStringLiteral("B"));
}

TEST_P(VoucherStoreTest, DiscountColumnPlace) {
    // Before the goods amount the discount stores the goods amount as the total; after it both stay 0.
    Apply(QStringLiteral("CREATE TABLE HeadA (ID LONG PRIMARY KEY, Code TEXT(20), OrderType LONG, FlagE LONG, "
                         "YHMoney DOUBLE, TotalSumHK DOUBLE, TotalPrice DOUBLE);"
                         "CREATE TABLE HeadB (ID LONG PRIMARY KEY, Code TEXT(20), OrderType LONG, FlagE LONG, "
                         "TotalSumHK DOUBLE, TotalPrice DOUBLE, YHMoney DOUBLE);"));
    for (const char* t : {"HeadA", "HeadB"}) {
        const QString table = QString::fromLatin1(t);
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From ") + table);
        ASSERT_TRUE(rs);
        rs->AddNew();
        rs->SetField(QStringLiteral("ID"), 1);
        clsOrder o;
        o.Code = QStringLiteral("D");
        o.TotalPrice = 80;
        // Fields are written in column order, and writing the discount calls the getter that fills
        // the goods amount. In HeadA this happens first, so 80 is stored; in HeadB the goods
        // amount is already written as 0 when the object gets its 80.
        o.Serial(false, rs.get());
        ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
        EXPECT_EQ(o.TotalSumHK, 80) << t;
        const bool before = table == QLatin1String("HeadA");
        EXPECT_EQ(Scalar(QStringLiteral("Select TotalSumHK From ") + table).toDouble(), before ? 80 : 0) << t;
        EXPECT_EQ(Scalar(QStringLiteral("Select YHMoney From ") + table).toDouble(), 0) << t;
    }
}

TEST_P(VoucherStoreTest, AddFindRewrite) {
    // A code of blanks alone counts as empty: the voucher is refused and no row appears.
    clsOrder blank = Voucher(31, QStringLiteral("   "));
    EXPECT_FALSE(AddOrder(blank));
    EXPECT_EQ(Rows(QStringLiteral("JXC_IOCK"), QStringLiteral("1=1")), 0);

    clsOrder a = Voucher(31, QStringLiteral("X'1"));
    a.Vender = QStringLiteral("O'Neil");
    a.TotalPrice = 100;
    // An empty date must be stored as a null and not as empty text, which is checked on row 1
    // further below.
    a.AuthDate.clear();
    ASSERT_TRUE(AddOrder(a));
    EXPECT_EQ(a.ID, 1) << "an empty table starts at 1";
    // This row serves two checks. Its ID of 41 makes the next voucher 42, so new IDs follow the
    // largest one and not the row count, and its equal code under kind 33 tests that lookups
    // respect the kind.
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code) Values (41, 33, 'X''1')"));
    clsOrder b = Voucher(31, QStringLiteral(" B"));
    b.BillDate.clear();
    ASSERT_TRUE(AddOrder(b));
    EXPECT_EQ(b.ID, 42);
    EXPECT_EQ(b.BillDate, QStringLiteral("2024-05-20 10:00:00")) << "an empty date takes the clock's";
    EXPECT_EQ(Rows(QStringLiteral("JXC_IOCK"), QStringLiteral("Code=' B'")), 1) << "the leading blank is kept";
    EXPECT_TRUE(Scalar(QStringLiteral("Select AuthDate From JXC_IOCK Where ID=1")).isNull());

    clsOrder probe = Voucher(31, QStringLiteral("X'1"));
    EXPECT_TRUE(IsExistOrder(probe));
    // An empty code never matches, so the same probe now reports no voucher.
    probe.Code.clear();
    EXPECT_FALSE(IsExistOrder(probe));

    clsOrder loaded;
    loaded.Code = QStringLiteral("X'1");
    RecordsetPtr rs;
    ASSERT_TRUE(GetOrderInfo(loaded, 31, rs));
    EXPECT_EQ(loaded.ID, 1);
    EXPECT_EQ(loaded.Vender, QStringLiteral("O'Neil"));
    EXPECT_EQ(loaded.TotalPrice, 100);
    clsOrder other;
    other.Code = QStringLiteral("X'1");
    other.Remark = QStringLiteral("kept");
    // Kind 36 lives in the same table but has no such code. The call fails without touching the
    // object, yet still returns an opened recordset.
    EXPECT_FALSE(GetOrderInfo(other, 36, rs)) << "another kind of the same table";
    ASSERT_TRUE(rs) << "the empty rows are handed back";
    EXPECT_EQ(other.Remark, QStringLiteral("kept"));

    // The rewrite reaches the row of this kind, never kind 33's row of the same code.
    loaded.TotalPrice = 150;
    loaded.Remark = QStringLiteral("改");
    ASSERT_TRUE(EditOrder(loaded));
    EXPECT_EQ(Scalar(QStringLiteral("Select TotalPrice From JXC_IOCK Where ID=1")).toDouble(), 150);
    EXPECT_EQ(Scalar(QStringLiteral("Select TotalPrice From JXC_IOCK Where ID=41")).toDouble(), 0);
    // Nothing matches this kind and code, so the rewrite must fail instead of adding a row or
    // changing the one of kind 31.
    clsOrder missing = Voucher(36, QStringLiteral("X'1"));
    EXPECT_FALSE(EditOrder(missing));

    // Only the two additions and the one successful rewrite are listed; the refused blank code and
    // the failed rewrite leave no trace here.
    EXPECT_EQ(Log(), (QStringList{QStringLiteral("X'1|单据31|增加操作"), QStringLiteral(" B|单据31|增加操作"),
                                  QStringLiteral("X'1|单据31|修改操作")}));
    AutoLog = 0;
    clsOrder quiet = Voucher(31, QStringLiteral("Q"));
    ASSERT_TRUE(AddOrder(quiet));
    EXPECT_EQ(Log().size(), 3) << "AutoLog off writes no log line";
}

TEST_P(VoucherStoreTest, NumbersComeOut) {
    QString date = QStringLiteral("2024-05-20");
    const QString first = GetOrderCode(41, QStringLiteral("CK"), QStringLiteral("yyyymmdd"), date);
    // Only the prefix and the formatted date are fixed, so the check leaves the running part after
    // them open.
    ASSERT_TRUE(first.startsWith(QStringLiteral("CK20240520"))) << first.toStdString();
    clsOrder a = Voucher(41, first);
    ASSERT_TRUE(AddOrder(a));
    // Asking again after the first number was stored must give another one, or two vouchers would
    // share a code.
    EXPECT_NE(GetOrderCode(41, QStringLiteral("CK"), QStringLiteral("yyyymmdd"), date), first);
}

TEST_P(VoucherStoreTest, DeleteAndVoid) {
    clsOrder a = Voucher(41, QStringLiteral("D'1"));
    ASSERT_TRUE(AddOrder(a));
    ASSERT_TRUE(AddLine(QStringLiteral("JXC_IOCKCJB"), a.Code, QStringLiteral("G1")));
    // A line of a different voucher in the same table shows whether voiding and deleting stay
    // limited to the given code.
    ASSERT_TRUE(AddLine(QStringLiteral("JXC_IOCKCJB"), QStringLiteral("other"), QStringLiteral("G2")));
    Exec(QStringLiteral("Insert Into JXC_OrderAuth (ID, BillCode) Values (1, 'D''1')"));

    // Voiding keeps the rows and marks them: -1 goes into the object, into the header and into the
    // EditFlag of this voucher's line, while the other line stays unmarked.
    ASSERT_TRUE(VoidOrder(a));
    EXPECT_EQ(a.FlagE, -1);
    EXPECT_EQ(Scalar(QStringLiteral("Select FlagE From JXC_IOCK Where ID=1")).toLongLong(), -1);
    EXPECT_EQ(Rows(QStringLiteral("JXC_IOCKCJB"), QStringLiteral("EditFlag=-1")), 1);

    // A voided voucher can still be deleted. The header, its own line and the review opinion go
    // together, all matched through the code with its quote.
    ASSERT_TRUE(DelOrder(a));
    EXPECT_EQ(Rows(QStringLiteral("JXC_IOCK"), QStringLiteral("1=1")), 0);
    EXPECT_EQ(Rows(QStringLiteral("JXC_IOCKCJB"), QStringLiteral("1=1")), 1) << "another voucher's line stays";
    EXPECT_EQ(Rows(QStringLiteral("JXC_OrderAuth"), QStringLiteral("1=1")), 0);

    // A production plan has no line table: it is voided and deleted by its header alone.
    clsOrder plan = Voucher(4701, QStringLiteral("P1"));
    ASSERT_TRUE(AddOrder(plan));
    EXPECT_TRUE(VoidOrder(plan));
    EXPECT_TRUE(DelOrder(plan));
    EXPECT_EQ(Log(), (QStringList{QStringLiteral("D'1|单据41|增加操作"), QStringLiteral("D'1|单据41|作废操作"),
                                  QStringLiteral("D'1|单据41|删除操作"), QStringLiteral("P1|单据4701|增加操作"),
                                  QStringLiteral("P1|单据4701|作废操作"), QStringLiteral("P1|单据4701|删除操作")}));
}

TEST_P(VoucherStoreTest, FailureLeavesNothingHalfDone) {
    clsOrder a = Voucher(41, QStringLiteral("F1"));
    ASSERT_TRUE(AddOrder(a));
    ASSERT_TRUE(AddLine(QStringLiteral("JXC_IOCKCJB"), a.Code, QStringLiteral("G1")));
    // The count is taken after the successful addition, so that equality at the end shows that
    // neither failed call wrote an operation line.
    const int logBefore = int(Log().size());
    // The review opinions' statement fails after the header and lines were removed: all come back.
    Exec(QStringLiteral("Drop Table JXC_OrderAuth"));
    EXPECT_FALSE(DelOrder(a));
    EXPECT_EQ(Rows(QStringLiteral("JXC_IOCK"), QStringLiteral("Code='F1'")), 1);
    EXPECT_EQ(Rows(QStringLiteral("JXC_IOCKCJB"), QStringLiteral("BillCode='F1'")), 1);
    // Without the line table, voiding fails at the lines. The flag must then be 0 both in the
    // header row and in the object, or the caller would treat the voucher as voided.
    Exec(QStringLiteral("Alter Table JXC_IOCKCJB Rename To Lines_Gone"));
    EXPECT_FALSE(VoidOrder(a));
    EXPECT_EQ(a.FlagE, 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select FlagE From JXC_IOCK Where Code='F1'")).toLongLong(), 0);
    EXPECT_EQ(Log().size(), logBefore) << "no success is logged";
    // These are the program's log entries, not the rows of Sys_Log: the two failed calls leave at
    // least two of them.
    EXPECT_GE(LogLines().size(), 2);
}

TEST_P(VoucherStoreTest, StoredWithItsLinesAsOne) {
    {
        // The inner block ends the transaction without a commit, which rolls it back. AddOrder
        // returns true inside it, so its own work must join the caller's transaction and not be
        // committed separately.
        DbTransaction caller(&db);
        clsOrder a = Voucher(31, QStringLiteral("T1"));
        ASSERT_TRUE(AddOrder(a));
        ASSERT_TRUE(AddLine(QStringLiteral("JXC_IOCKCJB"), a.Code, QStringLiteral("G1")));
        // The caller gives up: neither header, line nor log line stays.
    }
    EXPECT_EQ(Rows(QStringLiteral("JXC_IOCK"), QStringLiteral("1=1")), 0);
    EXPECT_EQ(Rows(QStringLiteral("JXC_IOCKCJB"), QStringLiteral("1=1")), 0);
    EXPECT_TRUE(Log().isEmpty());
    // The same steps with a commit keep the header and its line, which shows that the rollback
    // above came from the missing commit alone.
    DbTransaction caller(&db);
    clsOrder b = Voucher(31, QStringLiteral("T2"));
    ASSERT_TRUE(AddOrder(b));
    ASSERT_TRUE(AddLine(QStringLiteral("JXC_IOCKCJB"), b.Code, QStringLiteral("G1")));
    ASSERT_TRUE(caller.Commit());
    EXPECT_EQ(Rows(QStringLiteral("JXC_IOCKCJB"), QStringLiteral("BillCode='T2' And CLCode='G1'")), 1);
}

TEST_P(VoucherStoreTest, OrderInfoFromItsRow) {
    // These statements go to the sys connection and not to db. A failed ASSERT inside the lambda
    // leaves only the lambda, so the test itself would go on.
    auto sysExec = [&](const QString& sql) { ASSERT_TRUE(sys->ExecSQL(sql)) << sys->ErrText().toStdString(); };
    // Removing both IDs first keeps rows already in the table from clashing with the inserts.
    sysExec(QStringLiteral("Delete From OrderList Where ID In (9001, 9002)"));
    sysExec(QStringLiteral("Insert Into OrderList (ID, ChildGridType, Caption, SoftID, InOutType, RelGridType, PreCode, "
                           "RptFileName, ParentPath, Format) Values (9001, 3, '采购入库', 2, 1, Null, 'RK', 'r.tab', 'p', 'yyyymmdd')"));
    sysExec(QStringLiteral("Insert Into OrderList (ID, ChildGridType, Caption, SoftID, InOutType, PreCode) "
                           "Values (9002, 4, 'c', Null, 1, 'X')"));
    // The values -1 and ? cannot be confused with what the rows hold, so an output that was not
    // written stays visible.
    long child = -1, soft = -1, io = -1, rel = -1;
    QString caption = QStringLiteral("?"), pre = caption, format = caption, parent = caption, rpt = caption;
    EXPECT_EQ(InitOrderInfo(9999, child, caption, soft, io, pre, format, rel, parent, rpt), QString());
    EXPECT_EQ(child, -1);
    EXPECT_EQ(caption, QStringLiteral("?"));
    InitOrderInfo(9001, child, caption, soft, io, pre, format, rel, parent, rpt);
    // The null RelGridType arrives as 0, replacing the -1, so a null here does not count as not
    // written.
    EXPECT_EQ((QList<long>{child, soft, io, rel}), (QList<long>{3, 2, 1, 0}));
    EXPECT_EQ((QStringList{caption, pre, format, parent, rpt}),
              (QStringList{QStringLiteral("采购入库"), QStringLiteral("RK"), QStringLiteral("yyyymmdd"), QStringLiteral("p"),
                           QStringLiteral("r.tab")}));
    // An empty SoftID stops the reading there.
    long child2 = -1, soft2 = -1, io2 = -1;
    QString caption2, pre2 = QStringLiteral("?");
    // The kind and caption come before SoftID and are filled. The direction and prefix come after
    // it and keep their old values although the row holds 1 and X.
    InitOrderInfo(9002, child2, caption2, soft2, io2, pre2, format, rel, parent, rpt);
    EXPECT_EQ(child2, 4);
    EXPECT_EQ(caption2, QStringLiteral("c"));
    EXPECT_EQ(soft2, -1);
    EXPECT_EQ(io2, -1);
    EXPECT_EQ(pre2, QStringLiteral("?"));
}

TEST_P(VoucherStoreTest, PartnerTotals) {
    // Two vendors share one name, which shows whether an update goes by name or by code. Customer
    // C2 has a name that no voucher below carries.
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (1, 'V1', '甲厂')"));
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (2, 'V2', '甲厂')"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, TotalJE) Values (1, 'C1', 'O''Hara', 0)"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, TotalJE) Values (2, 'C2', '改名', 9)"));
    // The direction sets the sign of an amount: receipts of 1000 and 200 less a return of 150 make
    // 1050 for V1, and for C1 800 less 100 makes 700. Kinds 71 and 81 are the payments, the 999 is
    // voided, and kind 36 must count nowhere.
    struct {
        long kind;
        const char* partner;
        double price;
        long io;
        long flag;
    } rows[] = {{31, "V1", 1000, 1, 0}, {31, "V1", 200, 1, 0}, {33, "V1", 150, -1, 0}, {71, "V1", 600, 0, 0},
                {31, "V1", 999, 1, -1}, {41, "C1", 800, -1, 0}, {42, "C1", 100, 1, 0}, {81, "C1", 500, 0, 0},
                {36, "V1", 77, 1, 0}};
    int n = 0;
    for (const auto& r : rows) {
        // The codes run from N1 to N9 in row order, so N3 is the return of kind 33, N8 the payment
        // of kind 81 and N9 the kind 36 used below.
        clsOrder o = Voucher(r.kind, QStringLiteral("N%1").arg(++n));
        o.CustomerCode = QString::fromLatin1(r.partner);
        // Each voucher carries both names, so the kind alone must decide whether the vendor or the
        // customer is meant.
        o.Vender = QStringLiteral("甲厂");
        o.Customer = QStringLiteral("O'Hara");
        o.TotalPrice = r.price;
        o.InOutType = r.io;
        o.FlagE = r.flag;
        ASSERT_TRUE(AddOrder(o));
    }
    EXPECT_EQ(Rows(QStringLiteral("Pub_Vender"), QStringLiteral("LastRKDate Is Not Null")), 2)
        << "the receipt date goes to every vendor of that name";
    auto totals = [&](const QString& table, long id) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select TotalJE, TotalYSFMoney, TotalWSFMoney From ") + table +
                                    QStringLiteral(" Where ID=") + QString::number(id));
        return QList<double>{CDbl(rs->Fields(0)), CDbl(rs->Fields(1)), CDbl(rs->Fields(2))};
    };
    clsOrder vendor = Voucher(33, QStringLiteral("N3"));
    vendor.CustomerCode = QStringLiteral("V1");
    vendor.Vender = QStringLiteral("甲厂");
    UpdateCrmInfoByOrder(vendor);
    // The three values are the turnover of 1050, the 600 paid and the difference of 450 still
    // open.
    EXPECT_EQ(totals(QStringLiteral("Pub_Vender"), 1), (QList<double>{1050, 600, 450})) << "the voided receipt left out";
    DBVer = 10;
    UpdateCrmInfoByOrder(vendor);
    // Now the voided 999 joins in: 1050 + 999 = 2049, and less the 600 paid 1449 stay open.
    EXPECT_EQ(totals(QStringLiteral("Pub_Vender"), 1), (QList<double>{2049, 600, 1449})) << "version 10 counts it";
    clsOrder customer = Voucher(81, QStringLiteral("N8"));
    customer.CustomerCode = QStringLiteral("C1");
    customer.Customer = QStringLiteral("O'Hara");
    UpdateCrmInfoByOrder(customer);
    EXPECT_EQ(totals(QStringLiteral("Pub_Customer"), 1), (QList<double>{700, 500, 200}));
    customer.CustomerCode = QStringLiteral("C2");
    UpdateCrmInfoByOrder(customer);
    // The vouchers name O'Hara but C2 is called 改名, so nothing is summed for it and its preset 9
    // remains.
    EXPECT_EQ(totals(QStringLiteral("Pub_Customer"), 2), (QList<double>{9, 0, 0})) << "a renamed partner is not matched";
    clsOrder otherKind = Voucher(36, QStringLiteral("N9"));
    otherKind.CustomerCode = QStringLiteral("V1");
    otherKind.Vender = QStringLiteral("甲厂");
    // Back at version 15 a recalculation would bring V1 down to 1050. The unchanged 2049 therefore
    // proves that kind 36 starts none.
    DBVer = 15;
    UpdateCrmInfoByOrder(otherKind);
    EXPECT_EQ(totals(QStringLiteral("Pub_Vender"), 1), (QList<double>{2049, 600, 1449}));
    // A sum that cannot be read leaves the totals as they were.
    Exec(QStringLiteral("Alter Table JXC_SFB Rename To SFB_Gone"));
    customer.CustomerCode = QStringLiteral("C1");
    // The planted 1 would become 700 again if the turnover were written before the payment sum
    // failed.
    Exec(QStringLiteral("Update Pub_Customer Set TotalJE=1 Where ID=1"));
    UpdateCrmInfoByOrder(customer);
    EXPECT_EQ(totals(QStringLiteral("Pub_Customer"), 1), (QList<double>{1, 500, 200}));
}

TEST_P(VoucherStoreTest, MemberTotals) {
    Exec(QStringLiteral("Delete From Mem_Grade"));
    Exec(QStringLiteral("Insert Into Mem_Grade (ID, Name, Data, Agio) Values (1, 'Gold', 50, 0.8)"));
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (5, 'M''5', 'Ann')"));
    // The deposit gives 500 of balance and 40 points. With the vouchers below the points come to
    // 40 + 30 - 10 = 60, as kind 46 adds points and kind 47 takes them away.
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 5, 500, 40)"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, ObjID, TotalPrice, InOutType, SKMode, TotalJF) "
                        "Values (1, 41, 'S1', 5, 180, -1, '现金', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, ObjID, TotalPrice, InOutType, SKMode, TotalJF) "
                        "Values (2, 41, 'S2', 5, 120, -1, '储值卡扣除', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, ObjID, TotalPrice, InOutType, TotalJF) "
                        "Values (3, 46, 'J1', 5, 0, 0, 30)"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, ObjID, TotalPrice, InOutType, TotalJF) "
                        "Values (4, 47, 'J2', 5, 0, 0, 10)"));
    // Hotel settlements are tied to the member by code, while the payments and vouchers above use
    // the member's ID, so the update needs both.
    Exec(QStringLiteral("Insert Into Hotel_SFB (ID, CustomerCode, SKMode, TotalPrice) Values (1, 'M''5', '储值卡扣除', 80)"));
    Exec(QStringLiteral("Insert Into Hotel_SFB (ID, CustomerCode, SKMode, TotalPrice) Values (2, 'M''5', '现金', 1000)"));
    UpdateMemberTotals(QStringLiteral("HT_XMB"), 5, QStringLiteral("M'5"));
    EXPECT_EQ(Scalar(QStringLiteral("Select TotalXF From Member Where ID=5")).toDouble(), 0) << "another table starts nothing";
    UpdateMemberTotals(QStringLiteral("Mem_Pay"), 5, QStringLiteral("M'5"));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select TotalJE, TotalJF, TotalXF, TotalXFCZK, MemGrade From Member Where ID=5"));
    ASSERT_TRUE(rs && !rs->Eof());
    // The balance is 500 - 120 - 80 = 300, consumption is 180 + 120 + 80 + 1000 = 1380, and the
    // part paid by stored-value card is 120 + 80 = 200.
    EXPECT_EQ((QList<double>{CDbl(rs->Fields(0)), CDbl(rs->Fields(1)), CDbl(rs->Fields(2)), CDbl(rs->Fields(3))}),
              (QList<double>{300, 60, 1380, 200}))
        << "every settlement is consumption; the card-paid one also leaves the balance";
    // The totals also lead to a new grade: 60 points lie above Gold's threshold of 50.
    EXPECT_EQ(CStr(rs->Fields(4)), QStringLiteral("Gold"));
    Exec(QStringLiteral("Alter Table Hotel_SFB Rename To Hotel_Gone"));
    // This deposit would raise the balance to 400. It stays at 300 because one unreadable source
    // table stops the whole update.
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (2, 5, 100, 0)"));
    UpdateMemberTotals(QStringLiteral("jxc_iock"), 5, QStringLiteral("M'5"));
    EXPECT_EQ(Scalar(QStringLiteral("Select TotalJE From Member Where ID=5")).toDouble(), 300) << "nothing half recomputed";
}

// The parameterised tests above need this to be run, once for each engine the macro supplies.
DB_ENGINES(VoucherStoreTest);

} // namespace
