// The goods ledger, the stock structure and the stocktaking fill on both engines, over movement lines the
// fixtures write: opening, movement and closing rows at the period bounds, groups first seen in the period,
// warehouses, the zero-movement option, shares of a year, a future-dated line, colours and units as lines
// of their own, a warehouse name with a quote; the report window runs the ledger a page at a time and the structure.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "goods/StocktakeFill.h"
#include "io/dlgExport.h"
#include "io/mdlIO.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/ReportFixture.h"
#include "reports/frmPreview.h"
#include "reports/ResultPages.h"
#include "reports/mdlRpt_Frame.h"
#include "reports/mdlRpt_Ledger.h"
#include "reports/mdlRpt_Stocktake.h"
#include "road/RoadDriver.h"
#include "services/mdlSystem.h"
#include "support/PdfText.h"
#include "support/ProbeFixture.h"
#include "support/TestEnv.h"
#include "util/vb.h"

#include "support/QStringPrint.h"

namespace {

// One movement line, on a voucher of its own so that it carries its type, caption, partners and date.
struct LedgerMv {
    int type;
    const char* date;
    const char* code;
    int io;
    double amount;
    const char* ck = "主仓";
    const char* unit = "件";
    QVariant color = QVariant();
    double cost = 2;
    const char* customer = "客户甲";
    const char* vender = nullptr;
};

template <class Base>
class LedgerLines : public Base {
protected:
    long nextId = 0;
    void Line(const LedgerMv& m) {
        const long id = ++nextId;
        ASSERT_TRUE(this->db.ExecSQLParams(
            QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, OrderCaption, BillDate, Customer, Vender) "
                           "Values (?, ?, ?, ?, ?, ?, ?)"),
            {qlonglong(id), QStringLiteral("L%1").arg(id), m.type, QStringLiteral("单据%1").arg(m.type),
             QString::fromLatin1(m.date), m.customer ? QVariant(QString::fromUtf8(m.customer)) : QVariant(),
             m.vender ? QVariant(QString::fromUtf8(m.vender)) : QVariant()}))
            << this->db.ErrText().toStdString();
        ASSERT_TRUE(this->db.ExecSQLParams(
            QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, XHType, Color, SizeEx, CKName, IOType, "
                           "Amount, CostPrice, Price, OriginPrice, SumP, CusVal1, Remark) "
                           "Values (?, ?, ?, ?, ?, 'M1', ?, ?, ?, ?, ?, ?, 3, 4, ?, 1, ?)"),
            {qlonglong(id), QStringLiteral("L%1").arg(id), QString::fromUtf8(m.code), QString::fromUtf8(m.code) + u'名',
             QString::fromUtf8(m.unit), m.color, m.color.isNull() ? QVariant() : QVariant(QStringLiteral("L")),
             QString::fromUtf8(m.ck), qlonglong(m.io), m.amount, m.cost, m.amount * m.cost, QStringLiteral("备%1").arg(id)}))
            << this->db.ErrText().toStdString();
    }
};

class LedgerTest : public LedgerLines<AcctTest> {
protected:
    TempHome home;
    GridModel grid;
    RecordsetPtr rs;

    void SetUp() override {
        AcctTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UserID = 7;
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    void TearDown() override {
        rs.reset();
        UserID = 0;
        AcctTest::TearDown();
    }
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << "\n" << db.ErrText().toStdString(); }
    // The ledger of March 2024; its rows as "caption code amount" (with the named fields after them).
    QStringList Ledger(bool byWarehouse, const QString& filter = QString(), long showZero = 0, long sizeColor = 0,
                       const QStringList& more = {}) {
        const QString sql = AnlyCJBMX(byWarehouse, rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"),
                                      RptGroupList(sizeColor, 0), filter, showZero, sizeColor, 0);
        RecordsetPtr out = db.OpenRs(sql);
        if (!out) return {QStringLiteral("<failed> ") + sql};
        QStringList rows;
        for (; !out->Eof(); out->MoveNext()) {
            QStringList cells{CStr(out->Fields(QStringLiteral("OrderCaption"))), CStr(out->Fields(QStringLiteral("CLCode"))),
                              CStr(Val(out->Fields(QStringLiteral("Amount"))))};
            for (const QString& f : more) cells << CStr(out->Fields(f));
            rows << cells.join(u' ');
        }
        return rows;
    }
    // The stocktaking voucher's line columns this fill writes.
    void LayoutLines() {
        const QStringList keys{QStringLiteral("Code"),     QStringLiteral("Name"),     QStringLiteral("Unit"),
                               QStringLiteral("XHType"),   QStringLiteral("Color"),    QStringLiteral("SizeEx"),
                               QStringLiteral("Amount"),   QStringLiteral("CJPrice"),  QStringLiteral("QMAmount"),
                               QStringLiteral("PDAmount")};
        grid.SetCols(int(keys.size()) + 1);
        grid.SetRows(1);
        grid.SetFixedRows(1);
        for (int i = 0; i < keys.size(); ++i) {
            grid.SetColKey(i + 1, keys[i]);
            grid.SetColDataType(i + 1, i >= 6 ? gdtNumber : gdtText);
        }
    }
    QStringList Lines(const QStringList& keys) {
        QStringList out;
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
            QStringList cells;
            for (const QString& k : keys) {
                const int c = grid.ColIndex(k);
                cells << (c > 0 ? grid.TextMatrix(r, c) : QStringLiteral("?"));
            }
            out << cells.join(u' ');
        }
        return out;
    }
};

} // namespace

TEST_P(LedgerTest, OpeningMovementsAndClosingAtThePeriodBounds) {
    Line({31, "2024-02-29 00:00:00", "A", 1, 10});                         // opening
    Line({31, "2024-03-01 00:00:00", "A", 1, 4, "主仓", "件", {}, 2, "客户甲", "供应商乙"}); // start day: a movement
    Line({41, "2024-03-31 00:00:00", "A", -1, 3, "主仓", "件", {}, 2, nullptr, "供应商乙"}); // end day: a movement
    Line({31, "2024-04-01 00:00:00", "A", 1, 100});                        // after the end: nowhere
    Line({31, "2024-03-10 00:00:00", "B", 1, 5});                          // first seen in the period
    Line({31, "2024-01-05 00:00:00", "C", 1, 7});                          // only before: no movement
    EXPECT_EQ(Ledger(false, QString(), 0, 0, {QStringLiteral("CorpName"), QStringLiteral("SumP")}),
              QStringList({QStringLiteral("期初 A 10  20"), QStringLiteral("单据31 A 4 客户甲供应商乙 8"),
                           QStringLiteral("单据41 A -3 供应商乙 -6"), QStringLiteral("期末 A 11  22"),
                           QStringLiteral("期初 B 0  0"), QStringLiteral("单据31 B 5 客户甲 10"),
                           QStringLiteral("期末 B 5  10"), QStringLiteral("期初 C 7  14"), QStringLiteral("期末 C 7  14")}));
    // The user's two tables are the connection's own, none of the account set; the pattern table stays empty.
    EXPECT_FALSE(db.IsExistTable(QStringLiteral("Anly_CJMX0071")));
    EXPECT_FALSE(db.IsExistTable(QStringLiteral("Anly_CJMX0072")));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Anly_CJMX")).toLongLong(), 0);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_GE(rs->FieldIndex(QStringLiteral("OrderCaption")), 0);

    // Without movement in the period a goods code goes, counted over all its units: D's two units stay.
    Line({31, "2024-01-05 00:00:00", "D", 1, 1});
    Line({31, "2024-01-05 00:00:00", "D", 1, 1, "主仓", "箱"});
    const QStringList codes = Ledger(false, QString(), 1);
    EXPECT_EQ(codes.filter(QStringLiteral(" C ")), QStringList());
    EXPECT_EQ(codes.filter(QStringLiteral(" D ")).size(), 4);
    EXPECT_EQ(codes.filter(QStringLiteral(" A ")).size(), 4);

    // Nothing up to the end: an empty ledger.
    Exec(QStringLiteral("Delete From JXC_IOCKCJB"));
    EXPECT_EQ(Ledger(false), QStringList());
}

// A movement's values take its quantity's sign whichever way its kind stores the line: a sale (+3 going out),
// a transfer's outgoing line, a counted loss (−2 coming in) and a return all add up from opening to closing.
TEST_P(LedgerTest, EveryOutgoingKindsCostTakesTheQuantitysSign) {
    Line({31, "2024-02-01 00:00:00", "A", 1, 10});
    Line({41, "2024-03-02 00:00:00", "A", -1, 3});
    Line({57, "2024-03-03 00:00:00", "A", -1, 1});
    Line({56, "2024-03-04 00:00:00", "A", 1, -2});
    Line({42, "2024-03-05 00:00:00", "A", 1, 1});
    const QStringList more{QStringLiteral("SumP"), QStringLiteral("SumPrice"), QStringLiteral("SumHK")};
    EXPECT_EQ(Ledger(false, QString(), 0, 0, more),
              QStringList({QStringLiteral("期初 A 10 20 30 40"), QStringLiteral("单据41 A -3 -6 -9 -12"),
                           QStringLiteral("单据57 A -1 -2 -3 -4"), QStringLiteral("单据56 A -2 -4 -6 -8"),
                           QStringLiteral("单据42 A 1 2 3 4"), QStringLiteral("期末 A 5 10 15 20")}));
}

TEST_P(LedgerTest, WarehousesGetTheirOwnOpeningAndTheFilterKeepsOpeningAndClosing) {
    Line({31, "2024-02-01 00:00:00", "A", 1, 10, "W1"});
    Line({57, "2024-03-05 00:00:00", "A", -1, 4, "W1"});
    Line({57, "2024-03-05 00:00:00", "A", 1, 4, "W2"});
    // The second warehouse gets an opening row of zeros: each warehouse's closing is its opening plus moves.
    EXPECT_EQ(Ledger(true, QString(), 0, 0, {QStringLiteral("CKName")}),
              QStringList({QStringLiteral("期初 A 10 W1"), QStringLiteral("单据57 A -4 W1"), QStringLiteral("期末 A 6 W1"),
                           QStringLiteral("期初 A 0 W2"), QStringLiteral("单据57 A 4 W2"), QStringLiteral("期末 A 4 W2")}));
    // Over all warehouses with a warehouse condition: the sums respect it and the rows stay listed.
    EXPECT_EQ(Ledger(false, QStringLiteral(" And CKName='W1'")),
              QStringList({QStringLiteral("期初 A 10"), QStringLiteral("单据57 A -4"), QStringLiteral("期末 A 6")}));
    EXPECT_EQ(Ledger(false, QStringLiteral("CKName='W2'")),
              QStringList({QStringLiteral("期初 A 0"), QStringLiteral("单据57 A 4"), QStringLiteral("期末 A 4")}));
}

TEST_P(LedgerTest, ColoursGroupAndOptionalColumnsFollowTheView) {
    Line({31, "2024-02-01 00:00:00", "A", 1, 3, "主仓", "件", QStringLiteral("R")});
    Line({31, "2024-03-02 00:00:00", "A", 1, 2, "主仓", "件", QStringLiteral("B")});
    Line({31, "2024-03-03 00:00:00", "A", 1, 1, "主仓", "件"}); // no colour: a group with an empty one
    EXPECT_EQ(Ledger(false, QString(), 0, 1, {QStringLiteral("Color")}),
              QStringList({QStringLiteral("期初 A 0 "), QStringLiteral("单据31 A 1 "), QStringLiteral("期末 A 1 "),
                           QStringLiteral("期初 A 0 B"), QStringLiteral("单据31 A 2 B"), QStringLiteral("期末 A 2 B"),
                           QStringLiteral("期初 A 3 R"), QStringLiteral("期末 A 3 R")}));
    // Movement rows carry colour and the optional columns (the remark here) without grouping by them.
    const QStringList plain = Ledger(false, QString(), 0, 0, {QStringLiteral("Color"), QStringLiteral("Remark")});
    EXPECT_EQ(plain.filter(QStringLiteral("单据31")), QStringList({QStringLiteral("单据31 A 2 B 备2"),
                                                                  QStringLiteral("单据31 A 1  备3")}));

    RecordsetPtr view = db.OpenRs(QStringLiteral("Select * From v_cjkc Where 1=-1"));
    RecordsetPtr ledger = db.OpenRs(QStringLiteral("Select * From Anly_CJMX Where 1=-1"));
    RecordsetPtr narrow = db.OpenRs(QStringLiteral("Select CLCode, Remark From Anly_CJMX Where 1=-1"));
    const struct {
        const char* columns;
        Recordset* ledger;
        const char* extra;
    } cases[] = {{"CLCode,Unit,CLName,XHType ,Color,SizeEx", ledger.get(),
                  ",PinPai,PiHao,FCode,PosCode,OriginPrice,Remark,Memos,CusText4,CusText5"},
                 {"CLCode,Unit,CLName,XHType ,PiHao,Color,SizeEx", ledger.get(),
                  ",PinPai,FCode,PosCode,OriginPrice,Remark,Memos,CusText4,CusText5"},
                 {"CLCode", narrow.get(), ",Remark"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetExtraFieldList(QString::fromLatin1(c.columns), c.ledger, view.get()).toLower(),
                  QString::fromLatin1(c.extra).toLower())
            << c.columns;
}

TEST_P(LedgerTest, StructureSharesOfTheYearAddUpToHundred) {
    grid.SetCols(6);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    const char* keys[] = {"CLCode", "SumAmount", "PerAmount", "SumPrice", "PerPrice"};
    for (int i = 0; i < 5; ++i) {
        grid.SetColKey(i + 1, QString::fromLatin1(keys[i]));
        grid.SetColDataType(i + 1, i == 0 ? gdtText : gdtNumber);
    }
    Line({31, "2023-12-31 00:00:00", "A", 1, 100});   // another year: in no total
    Line({31, "2024-01-01 00:00:00", "A", 1, 30});
    Line({41, "2024-06-01 00:00:00", "A", -1, 10});
    Line({31, "2024-12-31 23:00:00", "B", 1, 60, "主仓", "件", {}, 1});
    AnlyCKKCJG(rs, &grid, QStringLiteral("2024"), RptGroupList(0, 0));
    EXPECT_EQ(Lines({QStringLiteral("CLCode"), QStringLiteral("SumAmount"), QStringLiteral("PerAmount"),
                     QStringLiteral("SumPrice"), QStringLiteral("PerPrice")}),
              QStringList({QStringLiteral("A 20 25 40 40"), QStringLiteral("B 60 75 60 60"),
                           QStringLiteral("合计： 80 100 100 100")}));
    // A year without lines empties the grid; a year box without a year is refused.
    AnlyCKKCJG(rs, &grid, QStringLiteral("2019"), RptGroupList(0, 0));
    EXPECT_EQ(grid.Rows(), grid.FixedRows());
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    AnlyCKKCJG(rs, &grid, QStringLiteral("2024 or 1=1"), RptGroupList(0, 0));
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().front().text, QStringLiteral("年份不正确！"));
}

TEST_P(LedgerTest, PagesOfAnOrderedResultCountItWholeAndShareNoRow) {
    for (int i = 0; i < 5; ++i) Line({31, "2024-03-01 00:00:00", "A", 1, 1});
    // Only the statement's own closing order is left out of the count: not one in brackets or quotes.
    ResultPages pages(db, QStringLiteral("Select BillCode From JXC_IOCKCJB Where BillCode In (Select BillCode From JXC_IOCKCJB "
                                         "Order By BillCode) And Remark <> ' order by x' Order By BillCode Desc"));
    EXPECT_EQ(pages.Count(), 5);
    QStringList read;
    for (long page = 1; page <= 3; ++page) {
        const RecordsetPtr rs = pages.Page(page, 2);
        ASSERT_TRUE(rs) << db.ErrText().toStdString();
        EXPECT_EQ(rs->RecordCount(), page < 3 ? 2 : 1);
        for (; !rs->Eof(); rs->MoveNext()) read << rs->FieldText(0);
    }
    EXPECT_EQ(read, QStringList({"L5", "L4", "L3", "L2", "L1"}));
    const RecordsetPtr beyond = pages.Page(4, 2);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->RecordCount(), 0);
    const RecordsetPtr whole = pages.Page(1, 0);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->RecordCount(), 5);
}

TEST_P(LedgerTest, StocktakingFillsTheWarehousesBookStock) {
    ScopedEnv now("LANXU_NOW", "2024-05-10 12:00:00");
    RegisterStocktakeFill();
    LayoutLines();
    const char* ck = "O'Neil #1仓";
    Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, Code, Name) Values (1, 'G1', '五金')"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, CostPrice, SalePrice) Values (1, 1, 'A', 'A名', 2.5, 3)"));
    Line({31, "2024-01-01 00:00:00", "A", 1, 5, ck, "pc", QStringLiteral("R")});
    Line({31, "2024-01-01 00:00:00", "A", 1, 2, ck, "pc", QStringLiteral("B")});
    Line({31, "2024-01-01 00:00:00", "A", 1, 1, ck, "box", QStringLiteral("R")});
    Line({41, "2024-05-10 11:59:59", "A", -1, 1, ck, "box", QStringLiteral("R")}); // cancels out: book stock 0
    Line({41, "2024-05-10 23:59:00", "A", -1, 1, ck, "pc", QStringLiteral("B")}); // later on the count's day
    Line({41, "2024-05-11 00:00:00", "A", -1, 5, ck, "pc", QStringLiteral("R")});  // after the count's day
    Line({41, "2024-02-01 00:00:00", "Z", -1, 3, ck, "pc"});                       // no goods record, negative
    Line({31, "2024-01-01 00:00:00", "A", 1, 9, "主仓", "pc", QStringLiteral("R")}); // another warehouse
    // Lines already there are replaced.
    grid.AddItem();
    grid.AddItem();
    StocktakeFill(&grid, QString::fromUtf8(ck));
    EXPECT_EQ(Lines({QStringLiteral("Code"), QStringLiteral("Unit"), QStringLiteral("Color"), QStringLiteral("Amount"),
                     QStringLiteral("QMAmount"), QStringLiteral("PDAmount"), QStringLiteral("CJPrice")}),
              QStringList({QStringLiteral("Z pc  0 -3 -3 0"), QStringLiteral("A box R 0 0 0 2.5"),
                           QStringLiteral("A pc B 0 1 1 2.5"), QStringLiteral("A pc R 0 5 5 2.5")}));
    EXPECT_EQ(Scalar(QStringLiteral("Select Sum(QMCusVal2) From ") + MakeUserTable(QStringLiteral("Anly_CKCJB"), false, {}))
                  .toDouble(),
              0);

    // A warehouse without movements removes every line.
    StocktakeFill(&grid, QStringLiteral("空仓"));
    EXPECT_EQ(grid.Rows(), grid.FixedRows());

    // A read-back that fails leaves the lines as they were.
    StocktakeFill(&grid, QString::fromUtf8(ck));
    ASSERT_EQ(grid.Rows(), grid.FixedRows() + 4);
    Exec(Pg() ? QStringLiteral("Drop View v_Pub_CJB Cascade") : QStringLiteral("Drop View v_Pub_CJB"));
    StocktakeFill(&grid, QStringLiteral("空仓"));
    EXPECT_EQ(grid.Rows(), grid.FixedRows() + 4);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

DB_ENGINES(LedgerTest);

namespace {
// Goods A: 10 before March, 4 in on the first of March, 3 out on the twentieth.
template <class Base>
class LedgerWindowLines : public LedgerLines<Base> {
protected:
    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->Line({31, "2024-02-10 00:00:00", "A", 1, 10});
        this->Line({31, "2024-03-01 00:00:00", "A", 1, 4});
        this->Line({41, "2024-03-20 00:00:00", "A", -1, 3});
    }
};
using LedgerWindowTest = LedgerWindowLines<ReportTest>;
using LedgerProbeTest = LedgerWindowLines<ProbeOn<ReportTest>>;
} // namespace

TEST_P(LedgerWindowTest, LedgerPagedAndStructureInTheReportWindow) {
    // A second receipt of the same day: two rows alike in every key of the order, each on one page only.
    Line({31, "2024-03-01 00:00:00", "A", 1, 5});
    Open(-1, 0, QStringLiteral("5,38,9"));
    for (long id : {413L, 405L}) {
        Choose(id);
        SetPeriod(QDateTime(QDate(2024, 3, 1), QTime()), QDateTime(QDate(2024, 3, 31), QTime()));
        w->txtPageSize->setText(QStringLiteral("2"));
        Query();
        EXPECT_FALSE(w->pageBar->isHidden()) << id;
        ASSERT_TRUE(w->ResultRs) << id;
        // The window holds the page it shows; the label counts the whole ledger.
        EXPECT_EQ(w->ResultCount(), 5) << id;
        EXPECT_EQ(w->lblPageInfo->text(), QStringLiteral("当前页[1]共[3]页：共[5]条记录")) << id;
        // What a print bound to the result reads: every row.
        ASSERT_TRUE(w->WholeResult()) << id;
        EXPECT_EQ(w->WholeResult()->RecordCount(), 5) << id;
        EXPECT_EQ(Column(QStringLiteral("OrderCaption")), QStringList({QStringLiteral("期初"), QStringLiteral("单据31")})) << id;
        QStringList amounts = Column(QStringLiteral("Amount"));
        for (const char* key : {"Next", "Next"}) {
            road::Click(road::ToolButton(w->tbrPage, QString::fromLatin1(key)));
            amounts << Column(QStringLiteral("Amount"));
        }
        EXPECT_EQ(w->lblPageInfo->text(), QStringLiteral("当前页[3]共[3]页：共[5]条记录")) << id;
        EXPECT_EQ(Column(QStringLiteral("OrderCaption")), QStringList({QStringLiteral("期末")})) << id;
        EXPECT_EQ(amounts, QStringList({QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("-3"),
                                        QStringLiteral("16")}))
            << id;
        road::Click(road::ToolButton(w->tbrPage, QStringLiteral("Next")));
        EXPECT_EQ(Shown(), QStringList({QStringLiteral("已经是最末页了")})) << id;
        MsgBoxSeam::ClearLog();
        road::Click(road::ToolButton(w->tbrPage, QStringLiteral("First")));
        EXPECT_EQ(Column(QStringLiteral("Amount")), QStringList({QStringLiteral("10"), QStringLiteral("4")})) << id;
    }
    Choose(71);
    w->txtYear[size_t(w->Anly.SqlConType)]->setText(QStringLiteral("2024"));
    Query();
    EXPECT_TRUE(w->pageBar->isHidden());
    EXPECT_EQ(Column(QStringLiteral("CLCode")), QStringList({QStringLiteral("A"), QStringLiteral("合计：")}));
    EXPECT_EQ(Column(QStringLiteral("PerAmount")), QStringList({QStringLiteral("100"), QStringLiteral("100")}));
    EXPECT_TRUE(Shown().isEmpty());
}

// A ledger of three pages printed and exported through the window's buttons: the grid copy of the print
// template and both kinds of export file hold every row, and the grid shows its page again afterwards.
TEST_P(LedgerWindowTest, PrintAndExportOfAPagedLedgerHoldEveryRow) {
    Line({31, "2024-03-01 00:00:00", "A", 1, 5});
    QTemporaryDir rpt;
    struct RptBack {
        QString saved = DftPathRpt;
        ~RptBack() { DftPathRpt = saved; }
    } rptBack;
    DftPathRpt = rpt.path();
    Open(-1, 0, QStringLiteral("5,38,9"));
    Choose(405);
    SetPeriod(QDateTime(QDate(2024, 3, 1), QTime()), QDateTime(QDate(2024, 3, 31), QTime()));
    w->txtPageSize->setText(QStringLiteral("2"));
    Query();
    ASSERT_EQ(w->lblPageInfo->text(), QStringLiteral("当前页[1]共[3]页：共[5]条记录"));
    const QStringList firstPage = Column(QStringLiteral("OrderCaption"));
    ASSERT_EQ(firstPage, QStringList({QStringLiteral("期初"), QStringLiteral("单据31")}));

    // 打印 with the shipped grid-copy template: the preview lists the ledger whole.
    const QString path = w->GetRptFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LANXU_SOURCE_DIR "/data/reports/进销存报表/默认报表.tab"), path));
    road::Click(road::ToolButton(w->tbrTop, QStringLiteral("PrintPreview")));
    EXPECT_EQ(Shown(), QStringList());
    frmPreview* preview = nullptr;
    for (QWidget* p : w->findChildren<QWidget*>(QStringLiteral("frmPreview")))
        if (p->isVisible() && dynamic_cast<frmPreview*>(p)) preview = dynamic_cast<frmPreview*>(p);
    ASSERT_TRUE(preview);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("ledger.pdf"));
    ASSERT_TRUE(preview->ExcelRpt.ExportPdf(pdf));
    const QString printed = PdfTextOf(pdf);
    for (const char* caption : {"期初", "单据31", "单据41", "期末"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(caption))) << caption << '\n' << printed.toStdString();
    EXPECT_EQ(printed.count(QStringLiteral("单据31")), 2) << printed.toStdString();
    EXPECT_EQ(Column(QStringLiteral("OrderCaption")), firstPage);
    preview->close();

    // 导出 as .xlsx and as CSV: a header row and every row of the ledger.
    struct Kind {
        int row;
        const char* file;
    };
    for (const Kind& k : {Kind{0, "ledger.xlsx"}, Kind{2, "ledger.csv"}}) {
        const auto saved = mdlIOSeam::RunModal();
        mdlIOSeam::RunModal() = [&](QDialog* d) {
            auto* x = static_cast<dlgExport*>(d);
            x->lstType->setCurrentRow(k.row);
            x->cmbFilePath->insertItem(0, out.path());
            x->cmbFilePath->setCurrentIndex(0);
            x->txtFileName->setText(QStringLiteral("ledger"));
            x->cmdOK_Click();
            return x->result();
        };
        MsgBoxSeam::Script({QStringLiteral("No")});
        road::Click(road::ToolButton(w->tbrTop, QStringLiteral("Export")));
        mdlIOSeam::RunModal() = saved;
        const QString file = out.filePath(QString::fromLatin1(k.file));
        QStringList rows;
        if (k.row == 0) {
            const std::unique_ptr<office::Workbook> book = office::Workbook::Load(file);
            ASSERT_TRUE(book && !book->sheets.isEmpty()) << k.file;
            const office::Sheet& sheet = book->sheets.first();
            for (int r = 0; r < sheet.rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < sheet.colCount(); ++c) cells << sheet.value(r, c).toString();
                rows << cells.join(u',');
            }
        } else {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << k.file;
            rows = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        EXPECT_EQ(rows.size(), 6) << k.file << '\n' << rows.join(u'\n').toStdString();
        EXPECT_TRUE(rows.join(u'\n').contains(QStringLiteral("期末"))) << k.file;
        EXPECT_EQ(Column(QStringLiteral("OrderCaption")), firstPage) << k.file;
        EXPECT_EQ(w->lblPageInfo->text(), QStringLiteral("当前页[1]共[3]页：共[5]条记录")) << k.file;
    }
}

DB_ENGINES(LedgerWindowTest);

TEST_P(LedgerProbeTest, StocktakingFillOfAWarehouse) {
    ScopedEnv now("LANXU_NOW", "2024-03-10 00:00:00");
    EXPECT_EQ(Run({"pdckcjb", "主仓"}), (QStringList{"A\t件\t\t\t0\t14\t14\t0"}));
    EXPECT_EQ(Run({"pdckcjb", "分仓"}), QStringList());
}

DB_ENGINES(LedgerProbeTest);
