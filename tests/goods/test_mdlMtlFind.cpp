// Goods look-ups and line pricing on both engines: by code with the pricing options, the customer's
// last price, bar codes and batch numbers of voucher lines, and anti-counterfeit codes.
#include "app/AcctTest.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "support/ProbeFixture.h"

namespace {

// Fixture with a small price history: the last-price search has to pick one line out of six that
// differ in date, unit, kind of bill and customer. The pricing options are globals shared by the
// whole test program, so they are saved at construction and put back in TearDown.
class MtlFind : public AcctTest {
protected:
    long savedPriceType = DftPriceType;
    QString savedMoney = DftMoneyType;

    void SetUp() override {
        AcctTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before anything is inserted.
        if (IsSkipped() || HasFatalFailure()) return;
        DftMoneyType = QStringLiteral("人民币");
        // Cost and the three selling prices all differ, so a price found by a test tells which
        // column it came from.
        Exec("INSERT INTO Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, Price1, Price2, AgioFlag) "
            "VALUES (1, 'G1', '螺栓', '个', 6, 10, 9, 8, 1)");
        // The doubled quote stores the code A'1, so look-ups by that code must escape it again.
        Exec("INSERT INTO Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, AgioFlag) VALUES (2, 'A''1', '螺母', '个', 1, 2, 0)");
        // Sales to O'Brien on two dates (two lines on the later one), another unit, another kind.
        header(1, "S1", 41, "O'Brien", "2024-01-01");
        // The expected last price comes from this bill, so kind 44 counts as a sale just like 41,
        // while the later R1 of kind 21 does not.
        header(2, "S2", 44, "O'Brien", "2024-02-01");
        header(3, "S3", 41, "O'Brien", "2024-03-01");
        header(4, "R1", 21, "O'Brien", "2024-04-01");
        header(5, "S4", 41, "Other", "2024-01-01");
        // This line has a higher ID than both lines of S2 but an older bill. Ordering by line ID
        // alone would therefore give 11 instead of 13.
        line(5, "S1", "G1", "个", 11, 11);
        line(3, "S2", "G1", "个", 12, 12);
        // Price and CJPrice differ on this line only. The last price expected below is 13, so it
        // is read from Price.
        line(4, "S2", "G1", "个", 13, 10);
        line(6, "S3", "G1", "箱", 99, 99);
        line(7, "R1", "G1", "个", 50, 50);
        line(8, "S4", "G1", "箱", 70, 70);
    }
    void TearDown() override {
        DftPriceType = savedPriceType;
        DftMoneyType = savedMoney;
        AcctTest::TearDown();
    }
    // A failed assertion leaves only this helper. The test is marked as failed, but the caller
    // runs on.
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << db.ErrText().toStdString() << "\n" << sql.toStdString(); }
    void header(long id, const char* code, long kind, const char* customer, const char* date) {
        Exec(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, Customer, BillDate) VALUES (%1, %2, %3, %4, '%5')")
                .arg(id).arg(SqlQuote(QString::fromUtf8(code))).arg(kind).arg(SqlQuote(QString::fromUtf8(customer)))
                .arg(QString::fromUtf8(date)));
    }
    // Writes an outgoing line of amount 1. The texts are put between quotes as they are, so they
    // must not hold a quote themselves, unlike the code and customer given to header.
    void line(long id, const char* bill, const char* code, const char* unit, double price, double cj) {
        Exec(QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, Unit, Price, CJPrice, IOType, Amount) "
                           "VALUES (%1, '%2', '%3', '%4', %5, %6, -1, 1)")
                .arg(id).arg(QString::fromUtf8(bill), QString::fromUtf8(code), QString::fromUtf8(unit)).arg(price).arg(cj));
    }
};
DB_ENGINES(MtlFind);

// Each case sets the global price option, looks G1 up and compares three prices. Business type 1
// takes the cost of 6 as the line's price, while type 2 takes the price the option selects and
// also puts it into SalePrice.
TEST_P(MtlFind, CodeLookupPricesTheLineByBusinessTypeOptionAndCustomer) {
    struct {
        long businessType;
        long priceType;
        const char* customer;
        double sale, origin, deal;
    } cases[] = {
        {1, 0, "", 10, 6, 6},            // not a sale: at cost, the sale price kept
        {1, 2, "O'Brien", 10, 6, 6},
        {2, 0, "", 10, 10, 10},
        {2, 1, "", 9, 9, 9},
        {2, 2, "", 8, 8, 8},
        {2, 5, "", 10, 10, 10},          // out of range: the sale price
        {2, 3, "", 10, 10, 10},          // last price without a customer
        {2, 3, "Nobody", 10, 10, 10},
        {2, 3, "Other", 10, 10, 10},     // bought only in another unit
        {2, 3, "O'Brien", 13, 13, 13},   // latest date, the higher line ID of that date
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.businessType << "/" << c.priceType << "/" << c.customer);
        // The option is not an argument of the look-up, which reads the global, so it must be set
        // before the call.
        DftPriceType = c.priceType;
        auto m = GetMtlFromDBByCode(QStringLiteral("G1"), c.businessType, QString::fromUtf8(c.customer));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Code, QStringLiteral("G1"));
        // The catalogue row has ID 1. The record gets -1 instead, which marks it as a new line.
        EXPECT_EQ(m->ID, -1);
        EXPECT_EQ(m->MoneyType, QStringLiteral("人民币"));
        EXPECT_DOUBLE_EQ(m->SalePrice, c.sale);
        EXPECT_DOUBLE_EQ(m->OriginPrice(), c.origin);
        EXPECT_DOUBLE_EQ(m->CJPrice(), c.deal);
    }
    // Another search field, and a code holding a quote.
    auto byName = GetMtlByField(QStringLiteral("螺母"), 2, QString(), QStringLiteral("Name"));
    // Found through the Name column, the code comes back with its single quote.
    EXPECT_EQ(byName->Code, QStringLiteral("A'1"));
    EXPECT_TRUE(IsExistMtlCode(QStringLiteral("A'1")));
    // The two goods are stored with different flags, 0 here and 1 for G1, so both values are seen
    // to be read.
    EXPECT_EQ(GetMtlAgioFlag(QStringLiteral("A'1")), 0);
    EXPECT_EQ(GetMtlAgioFlag(QStringLiteral("G1")), 1);
}

// A failed look-up still returns a record, so callers recognise it by its empty Code and not by a
// null pointer.
TEST_P(MtlFind, UnknownCodeGivesTheEmptyRecord) {
    // The second field name is not a column but carries a statement of its own. It must end in the
    // same empty record, and the count at the end shows that the catalogue is still there.
    for (const QString& field : {QStringLiteral("Code"), QStringLiteral("Code; Drop Table Pub_CJB")}) {
        auto m = GetMtlFromDBByCode(QStringLiteral("nope' Or '1'='1"), 2, QString(), field);
        EXPECT_TRUE(m->Code.isEmpty());
        // The new-line mark of -1 and the default currency are given to found goods only.
        EXPECT_EQ(m->ID, 0);
        EXPECT_TRUE(m->MoneyType.isEmpty());
        // The discount factor starts at 1, so multiplying a price by it changes nothing.
        EXPECT_DOUBLE_EQ(m->Agio(), 1);
    }
    EXPECT_FALSE(IsExistMtlCode(QStringLiteral("nope")));
    EXPECT_FALSE(GetMtlNameByCode(QStringLiteral("' Or 1=1 Or '")));
    // An unknown code gives 0 as well, so this result cannot tell a missing goods from one whose
    // flag is 0.
    EXPECT_EQ(GetMtlAgioFlag(QStringLiteral("nope")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toLongLong(), 2);
}

TEST_P(MtlFind, LastPriceLeavesTheLineItselfOut) {
    auto m = std::make_shared<clsMtl>();
    m->Code = QStringLiteral("G1");
    m->Unit = QStringLiteral("个");
    // The origin price already equals the expected result, so it is SalePrice, not set here, that
    // proves the look-up ran.
    m->SetOriginPrice(12);
    m->ID = 4; // the stored line of 13 is this one: the other line of that date follows
    GetLastCustomerPrice(QStringLiteral("O'Brien"), *m);
    EXPECT_DOUBLE_EQ(m->SalePrice, 12);
    EXPECT_DOUBLE_EQ(m->OriginPrice(), 12);
    EXPECT_DOUBLE_EQ(m->CJPrice(), 12);
    // No sale: the record stays as it was.
    m->Unit = QStringLiteral("吨");
    // No stored line has this unit. The value 1 matches no stored price either, so any overwriting
    // would show.
    m->SalePrice = 1;
    GetLastCustomerPrice(QStringLiteral("O'Brien"), *m);
    EXPECT_DOUBLE_EQ(m->SalePrice, 1);
}

// Three lines share one bar code: 5 and 2 received, 3 issued. Stock by direction is signed, giving
// 7 and -3, and the overall sum is 7 - 3 = 4.
TEST_P(MtlFind, BarCodeAndBatchLookupsReadVoucherLines) {
    Exec("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, BarCode, PiHao, IOType, Amount, CostPrice) "
        "VALUES (20, 'R1', 'G1', '螺栓', 'B''1', '20240101', 1, 5, 6)");
    Exec("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, BarCode, IOType, Amount) VALUES (21, 'R1', 'G1', 'B''1', 1, 2)");
    Exec("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, BarCode, IOType, Amount) VALUES (22, 'S1', 'G1', 'B''1', -1, 3)");
    const QString bar = QStringLiteral("B'1");
    EXPECT_DOUBLE_EQ(GetBarCodeStockByIOType(bar, QStringLiteral("JXC_IOCKCJB"), 1), 7);
    EXPECT_DOUBLE_EQ(GetBarCodeStockByIOType(bar, QStringLiteral("JXC_IOCKCJB"), -1), -3);
    EXPECT_DOUBLE_EQ(GetSumAmountByBarCodeEx(bar, QStringLiteral("JXC_IOCKCJB")), 4);
    EXPECT_DOUBLE_EQ(GetBarCodeStockByIOType(QStringLiteral("none"), QStringLiteral("JXC_IOCKCJB"), 1), 0);
    EXPECT_DOUBLE_EQ(GetSumAmountByBarCodeEx(QStringLiteral("none"), QStringLiteral("JXC_IOCKCJB")), 0);
    // With an alias the text would still be a valid From clause and would give 4. The result 0
    // shows that only a plain table name is accepted.
    EXPECT_DOUBLE_EQ(GetSumAmountByBarCodeEx(bar, QStringLiteral("JXC_IOCKCJB x")), 0);

    auto byBar = GetMtlFromDBByBarCode(bar, QStringLiteral("JXC_IOCKCJB"));
    EXPECT_EQ(byBar->Code, QStringLiteral("G1"));
    EXPECT_EQ(byBar->ID, 20); // the line's own ID, not marked new
    EXPECT_EQ(byBar->MoneyType, QStringLiteral("人民币"));
    auto byBatch = GetMtlByFieldEx(QStringLiteral("20240101"), QStringLiteral("JXC_IOCKCJB"), QStringLiteral("PiHao"));
    EXPECT_EQ(byBatch->Name, QStringLiteral("螺栓"));
    EXPECT_DOUBLE_EQ(byBatch->Amount(), 5);
    EXPECT_TRUE(GetMtlFromDBByBarCode(QStringLiteral("none"), QStringLiteral("JXC_IOCKCJB"))->Code.isEmpty());
}

// An anti-counterfeit code leads to its bill and goods, but it counts only if that bill has an
// incoming line of the goods.
TEST_P(MtlFind, AntiCodeIsFoundOnReceiptLinesOnly) {
    Exec("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, IOType, Amount, ObjID, CusText1) "
        "VALUES (30, 'R1', 'G1', '螺栓', 1, 5, 77, '红')");
    Exec("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, IOType, Amount) VALUES (31, 'S1', 'G1', -1, 1)");
    Exec("INSERT INTO JXC_IOCKCJBAnti (BillCode, CLCode, BarCode, AntiCode, Amount) VALUES ('R1', 'G1', 'B9', 'AC''1', 1)");
    // S1 holds only outgoing lines of G1, so AC2 is present in this table and must still not be
    // found.
    Exec("INSERT INTO JXC_IOCKCJBAnti (BillCode, CLCode, BarCode, AntiCode, Amount) VALUES ('S1', 'G1', 'B8', 'AC2', 1)");

    // A starting value that shows whether a failed search touches its output arguments.
    QString bar = QStringLiteral("keep");
    std::shared_ptr<clsMtl> m;
    EXPECT_EQ(GetMtlCodeByAntiCode(QStringLiteral("AC2"), bar, m), QString());
    EXPECT_EQ(bar, QStringLiteral("keep"));
    EXPECT_FALSE(m);

    EXPECT_EQ(GetMtlCodeByAntiCode(QStringLiteral("AC'1"), bar, m), QStringLiteral("G1"));
    EXPECT_EQ(bar, QStringLiteral("B9"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Name, QStringLiteral("螺栓"));
    EXPECT_EQ(m->ObjID, 77);
    EXPECT_EQ(m->CusText1, QStringLiteral("红"));
    // Unlike the bar code look-up, this one does not pass on the ID of the line, which is 30.
    EXPECT_EQ(m->ID, 0);
}

// ---- probe ----

class MtlFindProbeBase : public MtlFind {
protected:
    // Must stay above cfgEnv: members are initialised in order of declaration, and cfgEnv needs
    // the path.
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
};
class MtlFindProbe : public ProbeOn<MtlFindProbeBase> {};
DB_ENGINES(MtlFindProbe);

// Runs the same look-ups through the probe's subcommands and compares the printed lines, with tabs
// between the fields.
TEST_P(MtlFindProbe, LookupsCodesStepsAndThePriceDialog) {
    Exec("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, BarCode, IOType, Amount) VALUES (40, 'R1', 'G1', 'B1', 1, 5)");
    Exec("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, BarCode, IOType, Amount) VALUES (41, 'S1', 'G1', 'B1', -1, 2)");
    Exec("INSERT INTO OA_AuthStep (ID, DBID, FlowID, ObjID, AuthMan, AuthTime, AuthResult, AuthCont) "
        "VALUES (1, 9, 2, 5, '李', '2024-01-02 10:00:00', '同意', '好')");
    // All rows must be in by now, since the rest of the test works through Run alone.
    db.CloseDB();
    const QStringList found = Run({"mtlfind", "G1", "--btype", "1"});
    EXPECT_EQ(found, (QStringList{"Code\tG1", "Name\t螺栓", "ID\t-1", "SalePrice\t10", "OriginPrice\t6", "CJPrice\t6",
                                  "Agio\t1", "Price\t6", "CostPrice\t6", "MoneyType\t人民币"}));
    // Index 4 is the OriginPrice line of the list above. Naming the customer does not by itself
    // bring in the last price of 13.
    EXPECT_EQ(Run({"mtlfind", "G1", "--btype", "2", "--customer", "O'Brien"})[4], QStringLiteral("OriginPrice\t10"));
    EXPECT_EQ(Run({"mtlexists", "A'1"}), QStringList{"True\t0"});
    EXPECT_EQ(Run({"barsums", "B1", "JXC_IOCKCJB"}), QStringList{"5\t-2\t3"});
    // A row is goods, bar code, anti-counterfeit code and amount. The second one has all four
    // parts empty and is still stored, as the next check shows, with nothing but its bill code.
    EXPECT_TRUE(Run({"antisave", "R1", "--row", "G1:B1:AC1:1", "--row", ":::"}).isEmpty());
    EXPECT_EQ(Run({"antiload", "R1"}), (QStringList{"R1\tG1\tB1\tAC1\t1", "R1\t\t\t\t"}));
    EXPECT_EQ(Run({"anticode", "AC1"}), QStringList{"G1\tB1"});
    EXPECT_TRUE(Run({"anticode", "none"}).isEmpty());
    // The arguments 9, 2 and 5 match DBID, FlowID and ObjID of the stored step, and --nocont drops
    // the AuthCont text.
    EXPECT_EQ(Run({"authsteps", "9", "2", "5", "V1", "--nocont"}), QStringList{"V1\t李\t2024-01-02 10:00:00\t同意"});
    // Typing 0.9 recalculates the whole dialog: 100 x 0.9 = 90, with 17% tax 105.3, and for an
    // amount of 2 the sums are 180, 30.6 and 210.6.
    const QStringList price = Run({"pricedlg", "Name=螺栓", "Cess=17", "Amount=2", "OriginPrice=100", "--type",
                                            "txtAgio=0.9", "--press", "OK"});
    EXPECT_EQ(price, (QStringList{"txtName\t螺栓", "txtUnit\t", "txtAmount\t2", "txtOriginPrice\t100", "txtAgio\t0.9",
                                  "txtCJPrice\t90", "txtCess\t17", "txtPrice\t105.3", "txtHK\t180", "txtSumCess\t30.6",
                                  "txtSumP\t210.6", "mRet\t1", "OriginPrice\t100", "Agio\t0.9", "CJPrice\t90",
                                  "Price\t105.3"}));
    const QStringList cancelled = Run({"pricedlg", "OriginPrice=100", "--type", "txtAgio=0.9", "--press", "Esc"});
    // Skips the eleven txt lines. After Esc the record keeps its discount of 1 and its price of
    // 100, whatever was typed.
    EXPECT_EQ(cancelled.mid(11), (QStringList{"mRet\t2", "OriginPrice\t100", "Agio\t1", "CJPrice\t100", "Price\t100"}));
}

} // namespace
