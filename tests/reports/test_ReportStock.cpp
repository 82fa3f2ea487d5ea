// The stock summary and the stock by month on both engines, over movement lines the fixtures write: receipts
// and issues by voucher type, period bounds, per-user work tables, per warehouse, empty key columns, the
// final query of each variant, the month cells and the year check; the report window runs them.
#include <gtest/gtest.h>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "app/StartLists.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/AnlyGrid.h"
#include "reports/ReportFixture.h"
#include "reports/mdlRpt_Frame.h"
#include "reports/mdlRpt_Stock.h"
#include "support/ProbeFixture.h"
#include "services/mdlSystem.h"
#include "support/TestEnv.h"
#include "util/vb.h"

#include "support/QStringPrint.h"

namespace {

// Turns written stock movements into report figures and compares them with sums worked out by
// hand. In StockTest, Move writes a voucher with its line, Layout gives the grid its columns and
// Summary runs the query. Results are read in two places: Rows walks the recordset, while Column
// and Last read the loaded grid, which also holds the total row. Tests that run an analysis lay
// out the grid first. StockLines writes a fixed pair of receipts for two more fixtures, which
// reach the analyses through the report window and through a probe run with command arguments.
const QStringList kStockKeys{QStringLiteral("CLCode"),     QStringLiteral("CKName"),     QStringLiteral("Unit"),
                             QStringLiteral("XHType"),     QStringLiteral("Color"),      QStringLiteral("PiHao"),
                             QStringLiteral("QCAmount"),   QStringLiteral("QCSumPrice"), QStringLiteral("BQAmountIn"),
                             QStringLiteral("BQAmountOut"), QStringLiteral("QMAmount"),  QStringLiteral("QMSumPrice")};

class StockTest : public AcctTest {
protected:
    TempHome home;
    GridModel grid;
    RecordsetPtr rs;
    long nextId = 0;

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The user number becomes part of the work table names: user 7 gives the 007 in
        // Anly_CKCJB0071.
        UserID = 7;
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        // The recordset is released before the base teardown. The user number and the unit table
        // are then put back, so that what one test sets does not reach the next.
        rs.reset();
        UserID = 0;
        UnitDict.clear();
        AcctTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is
    // recorded and the test runs on.
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    void Layout(const QStringList& keys, const QStringList& numeric = {}) { AnlyGridLayout(grid, keys, numeric); }
    // The amount is given without a sign and io carries the direction, 1 in and -1 out. The
    // trailing members have defaults, so a case names only what it is about; a default QVariant
    // writes NULL into its column.
    struct Mv {
        int type;
        const char* date;
        const char* code;
        int io;
        double amount;
        double cost = 1;
        const char* ck = "主仓";
        const char* unit = "件";
        QVariant xh = QStringLiteral("M1");
        QVariant color = QVariant();
        QVariant batch = QVariant();
    };
    // One voucher of its own per line, so that each line carries its type and date.
    void Move(const Mv& m) {
        // The counter is raised first, so the first voucher is ID 1 with code V1. The line reuses
        // both values, which ties it to its head. QString::arg fills every place of the lowest
        // marker, so one id serves both %1.
        const long id = ++nextId;
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate) Values (%1, 'V%1', %2, '%3')")
                 .arg(id)
                 .arg(m.type)
                 .arg(QString::fromLatin1(m.date)));
        // SumP is the amount times the cost without the direction: 3 issued at 2.5 gives 7.5 with
        // IOType -1. SizeEx is always NULL here.
        ASSERT_TRUE(db.ExecSQLParams(
            QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, XHType, Color, SizeEx, PiHao, "
                           "CKName, IOType, Amount, CostPrice, SumP, CusVal1) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
            {qlonglong(id), QStringLiteral("V%1").arg(id), QString::fromUtf8(m.code),
             QString::fromUtf8(m.code) + QStringLiteral("名"), QString::fromUtf8(m.unit), m.xh, m.color, QVariant(), m.batch,
             QString::fromUtf8(m.ck), qlonglong(m.io), m.amount, m.cost, m.amount * m.cost}))
            << db.ErrText().toStdString();
    }
    // The default period is March 2024, so February movements form the opening and April ones fall
    // outside.
    void Summary(bool byWarehouse, const QString& filter = QString(), long unitMerge = 0, long groupMode = 0,
                 long hideZero = 0, long sizeColor = 0, long batch = 0, const QString& start = QStringLiteral("2024-03-01"),
                 const QString& end = QStringLiteral("2024-03-31")) {
        // sizeColor and batch are passed twice, inside the group list and as flags of their own;
        // both must come from the same values, or the grouping and the flags would disagree.
        AnlyCKCJB(byWarehouse, rs, &grid, start, end, filter, RptGroupList(sizeColor, batch), 0, 1, sizeColor, unitMerge,
                  groupMode, hideZero, batch);
    }
    // The result's rows: the named fields joined by blanks, numbers as the grid would show them.
    QStringList Rows(const QStringList& fields) {
        // Reads the query's rows, so the grid's total row does not appear. NULL shows as "-",
        // which keeps it apart from an empty text, and numbers pass through Val and CStr, so a
        // closing of 11 reads "11" whichever numeric type the engine returns.
        QStringList out;
        if (!rs) return {QStringLiteral("<no result>")};
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (const QString& f : fields) {
                const QVariant v = rs->Fields(f);
                cells << (v.isNull() ? QStringLiteral("-") : v.typeId() == QMetaType::QString ? v.toString() : CStr(Val(v)));
            }
            out << cells.join(u' ');
        }
        return out;
    }
    // The last grid row is the total row once a result has been loaded with one.
    QString Last(const QString& key) {
        const QStringList c = Column(key);
        return c.isEmpty() ? QStringLiteral("<none>") : c.last();
    }
    QStringList Column(const QString& key) { return AnlyGridColumn(grid, key); }
};

// The order of the figures in the expected rows: code, opening, receipts, issues, net movement,
// closing and closing value. Net is receipts less issues, and closing is opening plus net.
const QStringList kFigures{QStringLiteral("CLCode"), QStringLiteral("QCAmount"), QStringLiteral("BQAmountIn"),
                           QStringLiteral("BQAmountOut"), QStringLiteral("BQAmount"), QStringLiteral("QMAmount"),
                           QStringLiteral("QMSumPrice")};

} // namespace

TEST_P(StockTest, SummarySplitsReceiptsAndIssuesByVoucherTypeWithinThePeriod) {
    Layout(kStockKeys, {QStringLiteral("QCAmount"), QStringLiteral("QCSumPrice"), QStringLiteral("BQAmountIn"),
                        QStringLiteral("BQAmountOut"), QStringLiteral("QMAmount"), QStringLiteral("QMSumPrice")});
    // A: opening 10 at 2.5; on the start and the end day in the period; after the end left out.
    Move({31, "2024-02-29 00:00:00", "A", 1, 10, 2.5});
    // Both boundary days count: 4 in and 3 out give a net of 1, the opening of 10 makes it 11, and
    // 11 at 2.5 is 27.5.
    Move({31, "2024-03-01 00:00:00", "A", 1, 4, 2.5});
    Move({41, "2024-03-31 00:00:00", "A", -1, 3, 2.5});
    Move({31, "2024-04-01 00:00:00", "A", 1, 100, 2.5});
    // B: a return out on a receipt type (33) lowers the receipts, a return in on an issue type (42, 52)
    // lowers the issues; receipts only, so no opening.
    Move({33, "2024-03-05 00:00:00", "B", 1, 20});
    // Receipts come to 20 - 5 = 15 and issues to 8 - 5 - 1 = 2. The voucher type picks the column
    // and the direction only the sign within it.
    Move({33, "2024-03-06 00:00:00", "B", -1, 5});
    Move({42, "2024-03-07 00:00:00", "B", -1, 8});
    Move({42, "2024-03-08 00:00:00", "B", 1, 5});
    Move({52, "2024-03-09 00:00:00", "B", 1, 1});
    // C: an opening of its own and issues (each opening row takes its own period figures). D: a transfer
    // (57) only, left out without warehouses. E: moved only after the end.
    Move({31, "2024-01-10 00:00:00", "C", 1, 5});
    // Closing is 5 - 2 = 3, with a net of -2 because nothing was received in the period.
    Move({41, "2024-03-10 00:00:00", "C", -1, 2});
    Move({57, "2024-03-10 00:00:00", "D", 1, 9, 1, "分仓"});
    Move({57, "2024-03-10 00:00:00", "D", -1, 9});
    Move({31, "2024-05-01 00:00:00", "E", 1, 1});
    Summary(false);
    EXPECT_EQ(Rows(kFigures), QStringList({QStringLiteral("A 10 4 3 1 11 27.5"), QStringLiteral("B 0 15 2 13 13 13"),
                                           QStringLiteral("C 5 0 2 -2 3 3")}));
    // Loaded with the total row; the user's work tables are the connection's own, none of the account set.
    EXPECT_EQ(Column(QStringLiteral("CLCode")), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                            QStringLiteral("合计：")}));
    // The total adds up the three closing values: 27.5 + 13 + 3.
    EXPECT_EQ(Last(QStringLiteral("QMSumPrice")), QStringLiteral("43.5"));
    for (const char* t : {"Anly_CKCJB0071", "Anly_CKCJB0072", "Anly_CKCJB0073", "Anly_CKCJB007"})
        EXPECT_FALSE(db.IsExistTable(QString::fromLatin1(t))) << t;

    // Hiding zero closings drops a row that had movements; a period without earlier movement has no opening.
    Move({41, "2024-03-20 00:00:00", "B", -1, 13});
    // The issue of 13 brings B from 13 to 0, so it goes although it moved in March; A at 11 and C
    // at 3 stay.
    Summary(false, QString(), 0, 0, 1);
    EXPECT_EQ(Rows({QStringLiteral("CLCode")}), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    // With the period moved back, the receipt of 29 February is a movement of its last day and no
    // longer an opening. B has no row, since its first movement is in March.
    Summary(false, QString(), 0, 0, 0, 0, 0, QStringLiteral("2024-01-01"), QStringLiteral("2024-02-29"));
    EXPECT_EQ(Rows(kFigures), QStringList({QStringLiteral("A 0 10 0 10 10 25"), QStringLiteral("C 0 5 0 5 5 5")}));
}

TEST_P(StockTest, PerWarehouseTransfersCountAtBothEnds) {
    Layout(kStockKeys, {QStringLiteral("QMAmount")});
    Move({31, "2024-02-01 00:00:00", "A", 1, 10});
    // The two lines of a transfer carry opposite directions. The main warehouse goes from 10 to 6,
    // and the branch, with no opening, receives 4.
    Move({57, "2024-03-10 00:00:00", "A", -1, 4});
    Move({57, "2024-03-10 00:00:00", "A", 1, 4, 1, "分仓"});
    Summary(true);
    EXPECT_EQ(Rows({QStringLiteral("CKName"), QStringLiteral("CLCode"), QStringLiteral("QCAmount"),
                    QStringLiteral("BQAmountIn"), QStringLiteral("BQAmountOut"), QStringLiteral("QMAmount")}),
              QStringList({QStringLiteral("主仓 A 10 0 4 6"), QStringLiteral("分仓 A 0 4 0 4")}));
    // Without warehouses the transfer is no movement at all.
    Summary(false);
    // The transfer lines are left out rather than netted: receipts and issues both read 0, not 4
    // and 4.
    EXPECT_EQ(Rows(kFigures), QStringList{QStringLiteral("A 10 0 0 0 10 10")});
}

TEST_P(StockTest, EmptyKeyColumnsGiveOneRowPerGoods) {
    Layout(kStockKeys);
    // No model, colour or batch: the opening, the receipt and the issue are one goods row.
    Move({31, "2024-02-01 00:00:00", "A", 1, 10, 1, "主仓", "件", QVariant()});
    // The model is NULL on all three lines. In SQL, NULL = NULL does not hold, so a plain
    // comparison of keys would leave the opening of 10 unmatched with the 5 in and 2 out, instead
    // of one row closing at 13.
    Move({31, "2024-03-02 00:00:00", "A", 1, 5, 1, "主仓", "件", QVariant()});
    Move({41, "2024-03-03 00:00:00", "A", -1, 2, 1, "主仓", "件", QVariant()});
    // The second pass switches on warehouse, size with colour, and batch together, which brings
    // more NULL columns into the key. All lines lie in one warehouse, so the figures must not
    // change.
    for (long options : {0, 1}) {
        Summary(options == 1, QString(), 0, 0, 0, options, options);
        EXPECT_EQ(Rows(kFigures), QStringList{QStringLiteral("A 10 5 2 3 13 13")}) << options;
    }
    // Keys are CLCode, Unit and XHType: another unit is another row.
    Move({31, "2024-03-04 00:00:00", "A", 1, 1, 1, "主仓", "箱", QVariant()});
    // The 箱 line is kept apart and not added to the 13, because units are not merged in this run.
    Summary(false);
    EXPECT_EQ(Rows({QStringLiteral("Unit"), QStringLiteral("QMAmount")}),
              QStringList({QStringLiteral("件 13"), QStringLiteral("箱 1")}));
}

TEST_P(StockTest, VariantsMergeUnitsAddPricesAndSumPerGroup) {
    Layout({QStringLiteral("GroupName"), QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("SumQMAmount")},
           {QStringLiteral("SumQMAmount")});
    Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, Code, Name) Values (1, 'G1', '五金')"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, CostPrice, SalePrice) Values (1, 1, 'A', 'A名', 2, 3)"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, CostPrice, SalePrice) Values (2, 1, 'B', 'B名', 4, 5)"));
    InitSysParms();
    // Here 12 is the cost price of a box, so the opening is worth 36.
    Move({31, "2024-02-01 00:00:00", "A", 1, 3, 12, "主仓", "箱"}); // 3 boxes of 12
    Move({31, "2024-03-02 00:00:00", "A", 1, 4, 1, "主仓", "件"});
    Move({31, "2024-03-02 00:00:00", "B", 1, 2, 1, "主仓", "盒"}); // a unit the table does not know
    Move({31, "2024-03-02 00:00:00", "Z", 1, 1, 1, "主仓", "件"}); // no goods record
    // With units merged, the 3 boxes count as 36 pieces; the 4 received make 40, and the value is
    // 36 + 4 = 40 as well. 盒 has no conversion, so B keeps its unit and its 2.
    Summary(false, QString(), 1);
    EXPECT_EQ(Rows({QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("SumQCAmount"),
                    QStringLiteral("SumBQAmountIn"), QStringLiteral("SumQMAmount"), QStringLiteral("SumQMSumPrice")}),
              QStringList({QStringLiteral("A 件 36 4 40 40"), QStringLiteral("B 盒 0 2 2 2"), QStringLiteral("Z 件 0 1 1 1")}));

    // Prices and group come from the goods records. Z has none, yet its row must survive with NULL
    // in their place. PostgreSQL sorts NULL last in ascending order and SQLite first, hence two
    // expected orders.
    Summary(false, QString(), 0, 1);
    EXPECT_EQ(Rows({QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("GroupName"), QStringLiteral("CostPrice"),
                    QStringLiteral("SalePrice"), QStringLiteral("QMAmount")}),
              Pg() ? QStringList({QStringLiteral("A 件 五金 2 3 4"), QStringLiteral("A 箱 五金 2 3 3"),
                                  QStringLiteral("B 盒 五金 4 5 2"), QStringLiteral("Z 件 - - - 1")})
                   : QStringList({QStringLiteral("Z 件 - - - 1"), QStringLiteral("A 件 五金 2 3 4"),
                                  QStringLiteral("A 箱 五金 2 3 3"), QStringLiteral("B 盒 五金 4 5 2")}));

    // Summed by group, amounts are added across units without conversion: 3 + 4 + 2 = 9, worth 36
    // + 4 + 2 = 42. Goods without a group form a row of their own, which brings the total to 10.
    Summary(false, QString(), 0, 2);
    EXPECT_EQ(Rows({QStringLiteral("GroupName"), QStringLiteral("SumQMAmount"), QStringLiteral("SumQMSumPrice")}),
              Pg() ? QStringList({QStringLiteral("五金 9 42"), QStringLiteral("- 1 1")})
                   : QStringList({QStringLiteral("- 1 1"), QStringLiteral("五金 9 42")}));
    EXPECT_EQ(Last(QStringLiteral("SumQMAmount")), QStringLiteral("10"));
}

TEST_P(StockTest, FilterValuesKeepTheirLettersAndHashes) {
    Layout(kStockKeys);
    Move({31, "2024-03-02 00:00:00", "Äbc", 1, 1});
    Move({31, "2024-03-02 00:00:00", "A#1", 1, 2});
    Move({31, "2024-03-02 00:00:00", "Q", 1, 3});
    // The filter may begin with the connecting word in any mix of case, or have none. The values
    // must keep their case: with 'a#1' in place of 'A#1' the equality would find nothing.
    const struct {
        const char* filter;
        const char* rows;
    } cases[] = {{" And CLName like '%Äbc%'", "Äbc"},
                 {"AND CLCode='A#1'", "A#1"},
                 {"CLCode='Q'", "Q"},
                 {"and (CLCode='Q' Or CLCode='A#1')", "A#1 Q"}};
    for (const auto& c : cases) {
        Summary(false, QString::fromUtf8(c.filter));
        EXPECT_EQ(Rows({QStringLiteral("CLCode")}).join(u' '), QString::fromUtf8(c.rows)) << c.filter;
    }
    // A filter that already starts with the word And gets only a blank in front. Android merely
    // begins with the same letters, so it still needs the connecting word.
    EXPECT_EQ(RptFilterAnd(QStringLiteral(" And CLName like '%Abc%'")), QStringLiteral("  And CLName like '%Abc%'"));
    EXPECT_EQ(RptFilterAnd(QStringLiteral("Android=1")), QStringLiteral(" and Android=1"));
}

TEST_P(StockTest, StockByMonthOneRowPerGoodsRow) {
    QStringList keys{QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("XHType")};
    QStringList numeric;
    // Each month has an amount and a value column, 24 in all, and each of them is summed in the
    // total row.
    for (int m = 1; m <= 12; ++m) numeric << QStringLiteral("Amount%1").arg(m) << QStringLiteral("Sum%1").arg(m);
    Layout(keys + numeric, numeric);
    Move({31, "2023-12-31 00:00:00", "A", 1, 100});      // the year before: not counted
    Move({31, "2024-01-15 00:00:00", "A", 1, 10, 2});
    // The time of day matters: a month end taken as midnight of the 31st would push this issue out
    // of March.
    Move({41, "2024-03-31 15:00:00", "A", -1, 4, 2});
    Move({31, "2024-04-02 00:00:00", "A", 1, 1, 1, "主仓", "箱"}); // a second unit, first moved in April
    Move({31, "2025-01-01 00:00:00", "A", 1, 100});      // the year after
    // Blanks around the year are accepted.
    AnlyCKKCByMonth(rs, &grid, QStringLiteral(" 2024 "), RptGroupList(0, 0));
    // One heading row, two goods rows and the total row.
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(Column(QStringLiteral("Unit")), QStringList({QStringLiteral("件"), QStringLiteral("箱"), QString()}));
    // The cells hold the stock at the end of each month, not the month's movement. 件 stands at 10
    // in January and at 10 - 4 = 6 in March, worth 12 at cost 2. 箱 is empty until its first
    // movement in April, after which the total is 6 + 1 = 7. The last stock carries on to
    // December.
    EXPECT_EQ(Column(QStringLiteral("Amount1")), QStringList({QStringLiteral("10"), QString(), QStringLiteral("10")}));
    EXPECT_EQ(Column(QStringLiteral("Amount3")), QStringList({QStringLiteral("6"), QString(), QStringLiteral("6")}));
    EXPECT_EQ(Column(QStringLiteral("Sum3")), QStringList({QStringLiteral("12"), QString(), QStringLiteral("12")}));
    EXPECT_EQ(Column(QStringLiteral("Amount4")), QStringList({QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("7")}));
    EXPECT_EQ(Column(QStringLiteral("Amount12")), QStringList({QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("7")}));
    EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("合计："));
    ASSERT_TRUE(rs);
    // The total row belongs to the grid alone and is not counted in the recordset.
    EXPECT_EQ(rs->RecordCount(), 2);

    // A year without movements: the total row alone, with empty sums.
    AnlyCKKCByMonth(rs, &grid, QStringLiteral("2019"), RptGroupList(0, 0));
    EXPECT_EQ(Column(QStringLiteral("CLCode")), QStringList{QStringLiteral("合计：")});
    EXPECT_EQ(Column(QStringLiteral("Amount12")), QStringList{QString()});
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());

    // A year box without a whole number is refused and nothing runs.
    for (const char* year : {"", "2024 or 1=1", "20.5", "-1"}) {
        // The log is cleared for each year so that the count of one below belongs to this call.
        // "2024 or 1=1" begins with a valid year, which shows that the whole text is tested and
        // not just its leading digits.
        MsgBoxSeam::ClearLog();
        AnlyCKKCByMonth(rs, &grid, QString::fromLatin1(year), RptGroupList(0, 0));
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1) << year;
        EXPECT_EQ(MsgBoxSeam::Log().front().text, QStringLiteral("年份不正确！"));
        // A refused year also takes away the earlier result: the grid is back to its heading rows
        // and the recordset passed in is empty.
        EXPECT_EQ(grid.Rows(), grid.FixedRows());
        EXPECT_FALSE(rs);
    }
}

TEST_P(StockTest, WorkTableCopiesKeepDefaultsAndSerialID) {
    // Every caller's copy: the number columns start at 0 and the ID is given by the database.
    const QString copy = MakeUserTable(QStringLiteral("Anly_EquipIO"), true, QStringLiteral("9"));
    // The name is built from the table, the user number in three digits and the caller's suffix:
    // Anly_EquipIO, 007, 9. Different suffixes let one user hold several copies.
    EXPECT_EQ(copy, QStringLiteral("Anly_EquipIO0079"));
    // Only NameX is given, so ID and Amount1 show what the copied table fills in by itself.
    Exec(QStringLiteral("Insert Into ") + copy + QStringLiteral(" (NameX) Values ('x')"));
    EXPECT_GT(Scalar(QStringLiteral("Select ID From ") + copy).toLongLong(), 0);
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select Amount1 From ") + copy)), 0);
    const QString stock = MakeUserTable(QStringLiteral("Anly_CKCJB"), true, QStringLiteral("1"));
    Exec(QStringLiteral("Insert Into ") + stock + QStringLiteral(" (CLCode) Values ('x')"));
    EXPECT_EQ(Val(Scalar(QStringLiteral("Select QMSumPrice From ") + stock)), 0);
}

// A stock summary run by any user leaves the account set as it was: its work rows live in the connection,
// seen by another connection neither as rows nor as tables.
TEST_P(StockTest, TheSummaryLeavesTheAccountSetAsItWas) {
    Layout(kStockKeys, {QStringLiteral("QMAmount")});
    Move({31, "2024-03-02 00:00:00", "A", 1, 4, 2.5});
    // A temporary table is visible only to the connection that made it, so the counts have to be
    // taken through a second one.
    std::unique_ptr<clsDbAdo> other = Second();
    const auto tables = [&] {
        RecordsetPtr t = other->OpenRs(Pg() ? QStringLiteral("Select Count(*) From information_schema.tables Where table_schema='public'")
                                             : QStringLiteral("Select Count(*) From sqlite_master Where type='table'"));
        return t && !t->Eof() ? Val(t->Fields(0)) : -1;
    };
    // Counts the rows of the table that the work tables are copied from; a summary writing there
    // directly would raise the number.
    const auto workRows = [&] {
        RecordsetPtr t = other->OpenRs(QStringLiteral("Select Count(*) From Anly_CKCJB"));
        return t && !t->Eof() ? Val(t->Fields(0)) : -1;
    };
    // Counted after the movement is written and before the first summary, so that a difference can
    // only come from the summaries.
    const double tablesBefore = tables(), rowsBefore = workRows();
    for (bool byWarehouse : {false, true}) {
        Summary(byWarehouse);
        EXPECT_EQ(Rows({QStringLiteral("CLCode"), QStringLiteral("QMAmount")}), QStringList{QStringLiteral("A 4")}) << byWarehouse;
    }
    EXPECT_EQ(tables(), tablesBefore);
    EXPECT_EQ(workRows(), rowsBefore);
}

DB_ENGINES(StockTest);

namespace {
// Goods A: 1 received in January, 2 in February, at 2 each.
template <class Base>
class StockLines : public Base {
protected:
    // The base is a template parameter, so its members are found only through this-> or Base::.
    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        for (int i = 0; i < 2; ++i) {
            const QString id = QString::number(i + 1);
            // One number serves as ID, code and month: 1 gives W1 on 2024-01-10 and 2 gives W2 on
            // 2024-02-10.
            this->Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate) Values (%1, 'W%1', 31, "
                                      "'2024-0%1-10 00:00:00')").arg(id));
            // The same number is the amount received, so stock is 1 after January and 3 after
            // February.
            this->Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, XHType, CKName, IOType, "
                                      "Amount, CostPrice) Values (%1, 'W%1', 'A', '扳手', '件', 'M1', '主仓', 1, %1, 2)").arg(id));
        }
    }
};
using StockWindowTest = StockLines<ReportTest>;
using StockProbeTest = StockLines<ProbeOn<ReportTest>>;
} // namespace

TEST_P(StockWindowTest, RunsTheStockAnalysesOfItsGroup) {
    Open(-1, 0, QStringLiteral("5,38,9"));
    ASSERT_TRUE(w->treeGroup->NodeByKey(QStringLiteral("9K")));
    // Each expected text lists a grid column from top to bottom, total row included. For February
    // the opening is 1 and the receipts are 2, so the closing is 3, worth 6 at cost 2.
    const struct {
        long id;
        const char* key;
        const char* cells;
    } runs[] = {{73, "QMAmount", "3 3"}, {74, "CKName", "主仓 小计： 合计："}, {76, "SumQMAmount", "3 3"},
                {420, "QMSumPrice", "6 6"}, {423, "SumBQAmountIn", "2 2"}};
    for (const auto& r : runs) {
        Choose(r.id);
        // With an unset QTime, QDateTime takes midnight of the given day.
        SetPeriod(QDateTime(QDate(2024, 2, 1), QTime()), QDateTime(QDate(2024, 2, 29), QTime()));
        // Subtotals are set anew on every pass, because the box keeps its state and would
        // otherwise add a subtotal row to the analyses after 74.
        w->chkShowXJ->setChecked(r.id == 74);
        Query();
        EXPECT_EQ(Column(QString::fromLatin1(r.key)).join(u' '), QString::fromUtf8(r.cells)) << r.id;
    }
    Choose(72);
    // The year boxes are indexed by the condition type of the current analysis, so the index is
    // read after Choose.
    w->txtYear[size_t(w->Anly.SqlConType)]->setText(QStringLiteral("2024"));
    Query();
    // February holds the running stock of 1 + 2 = 3 and January only 1; each figure appears again
    // in the total row.
    EXPECT_EQ(Column(QStringLiteral("Amount2")), QStringList({QStringLiteral("3"), QStringLiteral("3")}));
    EXPECT_EQ(Column(QStringLiteral("Amount1")), QStringList({QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_TRUE(Shown().isEmpty());
}

DB_ENGINES(StockWindowTest);

TEST_P(StockProbeTest, GridColumnsOfEveryRow) {
    // RecordCount covers the query's single row, while the grid lines add subtotal and total. A
    // column key the grid does not have gives an empty cell, hence the tab at the end of each
    // line.
    EXPECT_EQ(Run({"anly", "74", "--start", "2024-02-01", "--end", "2024-02-29", "--opt", "chkShowXJ=1", "--gridcols",
                   "CKName,QMAmount,NoSuchKey"}),
              (QStringList{"RecordCount=1", "主仓\t3\t", "小计：\t3\t", "合计：\t3\t"}));
}

DB_ENGINES(StockProbeTest);
