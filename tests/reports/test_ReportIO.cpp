// The purchase and sales analyses on both engines, over purchase and sales lines the fixtures write:
// by month, price range, purchases against sales, period comparison and the year's sales by month; the
// report window runs each of them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMap>

#include "app/AcctTest.h"
#include "app/AppGlobals.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/AnlyGrid.h"
#include "reports/ReportFixture.h"
#include "reports/mdlRpt_Frame.h"
#include "reports/mdlRpt_IO.h"
#include "services/mdlSystem.h"
#include "support/TestEnv.h"
#include "support/ViewOnlyGroup.h"
#include "util/vb.h"

#include "support/QStringPrint.h"

namespace {

struct Ln {
    int type; // 31 purchase, 33 purchase return, 41 sale, 42 sales return
    const char* date;
    const char* code;
    int io;
    double amount;
    double price = 1;
    double cost = 1;
    const char* partner = "P";
    const char* xh = "M1";
    const char* unit = "件";
    double cj = 0;
    double cess = 0;
};

template <class Base>
class IOLines : public Base {
protected:
    long nextId = 0;
    void Exec(const QString& sql) {
        ASSERT_TRUE(this->db.ExecSQL(sql)) << sql.toStdString() << "\n" << this->db.ErrText().toStdString();
    }
    // One voucher per line, so that each line carries its own type, date and partner.
    void Line(const Ln& l) {
        const long id = ++nextId;
        const QString partner = QString::fromUtf8(l.partner);
        ASSERT_TRUE(this->db.ExecSQLParams(
            QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Vender, Customer) Values (?, ?, ?, ?, ?, ?)"),
            {qlonglong(id), QStringLiteral("V%1").arg(id), l.type, QString::fromLatin1(l.date) + QStringLiteral(" 00:00:00"),
             l.type < 40 ? partner : QString(), l.type < 40 ? QString() : partner}))
            << this->db.ErrText().toStdString();
        ASSERT_TRUE(this->db.ExecSQLParams(
            QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, XHType, CKName, IOType, Amount, Price, "
                           "CostPrice, CJPrice, SumP, SumCess) Values (?, ?, ?, ?, ?, ?, '主仓', ?, ?, ?, ?, ?, ?, ?)"),
            {qlonglong(id), QStringLiteral("V%1").arg(id), QString::fromUtf8(l.code), QString::fromUtf8(l.code) + QStringLiteral("名"),
             QString::fromUtf8(l.unit), QString::fromUtf8(l.xh), l.io, l.amount, l.price, l.cost, l.cj, l.amount * l.price, l.cess}))
            << this->db.ErrText().toStdString();
    }
};

class IOTest : public IOLines<AcctTest> {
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
    void Layout(const QStringList& keys, const QStringList& numeric = {}) { AnlyGridLayout(grid, keys, numeric); }
    QStringList Column(const QString& key) { return AnlyGridColumn(grid, key); }
    // The result's rows: the named fields joined by blanks, numbers rounded to two places.
    QStringList Rows(const QStringList& fields) {
        QStringList out;
        if (!rs) return {QStringLiteral("<no result>")};
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (const QString& f : fields) {
                const QVariant v = rs->Fields(f);
                cells << (v.isNull() ? QStringLiteral("-")
                          : v.typeId() == QMetaType::QString ? v.toString()
                                                              : QString::number(std::round(Val(v) * 100) / 100, 'g', 12));
            }
            out << cells.join(u' ');
        }
        return out;
    }
    QStringList Split(const char* text) { return QString::fromUtf8(text).split(u'|', Qt::SkipEmptyParts); }
};

const QString kGroup = QStringLiteral("CLCode,Unit,CLName,XHType ");

} // namespace

TEST_P(IOTest, ByMonthOneRowPerGoodsRowWithYearSums) {
    QStringList keys{QStringLiteral("CLCode"), QStringLiteral("XHType")}, numeric;
    for (int m = 1; m <= 12; ++m) numeric << QStringLiteral("Amount%1").arg(m) << QStringLiteral("Sum%1").arg(m);
    numeric << QStringLiteral("Amount") << QStringLiteral("TotalPrice");
    Layout(keys + numeric, numeric);
    Line({31, "2024-01-31", "A", 1, 10, 2});
    Line({31, "2024-03-01", "A", 1, 4, 2});
    Line({33, "2024-03-20", "A", -1, 1, 2}); // a return lowers March
    Line({31, "2024-03-05", "A", 1, 7, 3, 1, "P", "M2"}); // the second model keeps its own row
    Line({31, "2023-12-31", "A", 1, 99, 2});
    Line({41, "2024-03-05", "A", -1, 5, 9}); // a sale is no purchase
    AnlyIOAmountByMonth(1, rs, &grid, QStringLiteral("2024"), kGroup);
    EXPECT_EQ(Column(QStringLiteral("XHType")).join(u','), QStringLiteral("M1,M2,"));
    EXPECT_EQ(Column(QStringLiteral("Amount1")).join(u','), QStringLiteral("10,,10")) << "empty months stay empty";
    EXPECT_EQ(Column(QStringLiteral("Amount3")).join(u','), QStringLiteral("3,7,10"));
    EXPECT_EQ(Column(QStringLiteral("Sum3")).join(u','), QStringLiteral("6,21,27"));
    EXPECT_EQ(Column(QStringLiteral("Amount2")).mid(0, 2).join(u','), QStringLiteral(","));
    EXPECT_EQ(Column(QStringLiteral("Amount")).join(u','), QStringLiteral("13,7,20"));
    EXPECT_EQ(Column(QStringLiteral("TotalPrice")).join(u','), QStringLiteral("26,21,47"));
    EXPECT_EQ(Column(QStringLiteral("CLCode")).last(), QStringLiteral("合计："));

    // Sales: a sale counts positive, a return (IOType +1) lowers it.
    Line({42, "2024-03-09", "A", 1, 2, 9});
    AnlyIOAmountByMonth(-1, rs, &grid, QStringLiteral("2024"), kGroup);
    EXPECT_EQ(Column(QStringLiteral("Amount3")), Split("3|3"));
    EXPECT_EQ(Column(QStringLiteral("Sum3")), Split("27|27"));

    // A year without lines empties the grid.
    AnlyIOAmountByMonth(1, rs, &grid, QStringLiteral("2022"), kGroup);
    EXPECT_EQ(grid.Rows(), grid.FixedRows());
}

TEST_P(IOTest, PriceRangeTakesPartnersOfItsOwnGoodsRowOncePerRow) {
    const QStringList keys{QStringLiteral("CLCode"), QStringLiteral("XHType"), QStringLiteral("maxprice"),
                           QStringLiteral("minprice"), QStringLiteral("avgprice"), QStringLiteral("MaxVender"),
                           QStringLiteral("MinVender")};
    Layout(keys, {QStringLiteral("maxprice"), QStringLiteral("minprice"), QStringLiteral("avgprice")});
    // M1: 5 tied at the highest price by two vendors (the earlier wins), 2 the lowest; the bounds count.
    Line({31, "2024-03-01", "A", 1, 1, 5, 1, "早"});
    Line({31, "2024-03-10", "A", 1, 9, 5, 1, "晚"});
    Line({31, "2024-03-31", "A", 1, 1, 2, 1, "低"});
    Line({31, "2024-04-01", "A", 1, 1, 99, 1, "外"});
    Line({33, "2024-03-05", "A", -1, 1, 1, 1, "退"}); // a return is no purchase price
    // M2 of the same code at the same price: its own partner, not M1's.
    Line({31, "2024-03-02", "A", 1, 1, 5, 1, "二", "M2"});
    AnlyIOPrice(1, rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31 23:59:59"), kGroup);
    EXPECT_EQ(Rows(keys), QStringList({QStringLiteral("A M1 5 2 4 早 低"), QStringLiteral("A M2 5 5 5 二 二")}));
    EXPECT_EQ(Column(QStringLiteral("MaxVender")), Split("早|二"));
    for (const char* v : {"t_cjP007", "t_cjIO007", "t_cjSum007"}) EXPECT_FALSE(db.IsExistView(QString::fromLatin1(v))) << v;

    // Sales: the customer is the partner.
    Line({41, "2024-03-03", "B", -1, 1, 8, 1, "客"});
    AnlyIOPrice(-1, rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31 23:59:59"), kGroup);
    EXPECT_EQ(Rows({QStringLiteral("CLCode"), QStringLiteral("maxprice"), QStringLiteral("MaxCustomer")}),
              QStringList({QStringLiteral("B 8 客")}));

    AnlyIOPrice(1, rs, &grid, QStringLiteral("2020-01-01"), QStringLiteral("2020-01-31"), kGroup);
    EXPECT_EQ(grid.Rows(), grid.FixedRows());
}

TEST_P(IOTest, PurchasesAgainstSalesPerGoodsRow) {
    const QStringList keys{QStringLiteral("CLCode"), QStringLiteral("XHType"),   QStringLiteral("QCAmount"),
                           QStringLiteral("QCSumPrice"), QStringLiteral("QMAmount"), QStringLiteral("QMSumPrice"),
                           QStringLiteral("BQAmount"), QStringLiteral("BQSumPrice"), QStringLiteral("BQCusVal1"),
                           QStringLiteral("BQCusVal2")};
    Layout(keys, keys.mid(2));
    Line({31, "2024-03-01", "A", 1, 100, 5, 5});
    Line({41, "2024-03-31", "A", -1, 80, 7});
    Line({41, "2024-04-01", "A", -1, 50, 7}); // after the period
    Line({31, "2024-03-02", "B", 1, 10, 3, 3}); // bought, not sold
    Line({41, "2024-03-03", "C", -1, 4, 2}); // sold, not bought
    // Two models of D: each sale reaches its own row; a return lowers the sales.
    Line({31, "2024-03-04", "D", 1, 2, 1, 1, "P", "M1"});
    Line({31, "2024-03-04", "D", 1, 3, 1, 1, "P", "M2"});
    Line({41, "2024-03-05", "D", -1, 2, 4, 1, "P", "M2"});
    Line({42, "2024-03-06", "D", 1, 1, 4, 1, "P", "M2"});
    AnlyIOStockByPeriod(rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31 23:59:59"), QString(), 0, 1,
                        kGroup);
    EXPECT_EQ(Rows(keys), QStringList({QStringLiteral("A M1 100 500 80 560 -20 60 0.8 0.11"),
                                       QStringLiteral("B M1 10 30 0 0 -10 -30 0 0"), QStringLiteral("C M1 0 0 4 8 4 8 0 0"),
                                       QStringLiteral("D M1 2 2 0 0 -2 -2 0 0"), QStringLiteral("D M2 3 3 1 4 -2 1 0.33 0.25")}));
    EXPECT_EQ(Column(QStringLiteral("CLCode")).last(), QStringLiteral("合计："));

    // The query fields restrict both sides.
    AnlyIOStockByPeriod(rs, &grid, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31 23:59:59"),
                        QStringLiteral("And CLCode='A'"), 0, 1, kGroup);
    EXPECT_EQ(Rows({QStringLiteral("CLCode"), QStringLiteral("QMAmount")}), QStringList({QStringLiteral("A 80")}));

    AnlyIOStockByPeriod(rs, &grid, QStringLiteral("2020-03-01"), QStringLiteral("2020-03-31"), QString(), 0, 1, kGroup);
    EXPECT_EQ(grid.Rows(), grid.FixedRows());
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->Eof());
}

TEST_P(IOTest, PeriodComparisonBoundsAndPercentages) {
    const QStringList keys{QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("PreAmount"),
                           QStringLiteral("SumAmount"), QStringLiteral("IncAmount"), QStringLiteral("PerAmount"),
                           QStringLiteral("PreSumPrice"), QStringLiteral("PerSumPrice")};
    Layout(keys, keys.mid(2));
    QComboBox months, quarters;
    for (int m = 1; m <= 12; ++m) months.addItem(QString::number(m) + QStringLiteral("月"), m);
    for (int q = 1; q <= 4; ++q) quarters.addItem(QString::number(q) + QStringLiteral("季度"), q);

    Line({41, "2024-02-01", "A", -1, 50});
    Line({41, "2024-03-31", "A", -1, 80});
    Line({41, "2024-04-01", "A", -1, 1000}); // in neither March nor February
    Line({41, "2024-02-10", "B", -1, 80});
    Line({41, "2024-03-10", "B", -1, 20});
    Line({41, "2024-03-11", "C", -1, 6}); // only this month
    Line({41, "2024-02-11", "D", -1, 5}); // only last month
    Line({41, "2024-02-12", "E", -1, 4, 1, 1, "P", "M1", "箱"}); // E in two units: each keeps its own row
    Line({41, "2024-03-12", "E", -1, 8, 1, 1, "P", "M1", "件"});
    Line({41, "2024-02-13", "G", -1, 5, 0}); // no value: only the value's percentage is set
    Line({41, "2024-03-13", "G", -1, 10, 0});
    Line({41, "2024-12-31", "F", -1, 3});
    Line({41, "2024-10-01", "F", -1, 2});
    Line({41, "2024-09-30", "F", -1, 1});
    Line({41, "2025-01-01", "F", -1, 100});
    Line({42, "2024-11-05", "F", 1, 1}); // a return lowers the sales

    months.setCurrentIndex(2);
    AnlyIOAmountByPeriod(-1, &months, rs, &grid, QStringLiteral("2024"), kGroup);
    EXPECT_EQ(Rows(keys), QStringList({QStringLiteral("A 件 50 80 30 60 50 60"), QStringLiteral("B 件 80 20 -60 -75 80 -75"),
                                       QStringLiteral("C 件 0 6 6 100 0 100"), QStringLiteral("D 件 5 0 -5 -100 5 -100"),
                                       QStringLiteral("E 件 0 8 8 100 0 100"), QStringLiteral("E 箱 4 0 -4 -100 4 -100"),
                                       QStringLiteral("G 件 5 10 5 0 0 100")}));
    EXPECT_EQ(Column(QStringLiteral("CLCode")).last(), QStringLiteral("合计："));

    const struct {
        QComboBox* list;
        int index;
        const char* rows;
    } periods[] = {// December ends before the next year; November's return leaves a negative previous figure.
                   {&months, 11, "F 件 -1 3 4 -400 -1 -400"},
                   {&quarters, 1, "A 件 130 1000 870 669.23 130 669.23|B 件 100 0 -100 -100 100 -100|C 件 6 0 -6 -100 6 -100|"
                                  "D 件 5 0 -5 -100 5 -100|E 件 8 0 -8 -100 8 -100|E 箱 4 0 -4 -100 4 -100|G 件 15 0 -15 0 0 100"},
                   {&quarters, 3, "F 件 1 4 3 300 1 300"}};
    for (const auto& p : periods) {
        p.list->setCurrentIndex(p.index);
        AnlyIOAmountByPeriod(-1, p.list, rs, &grid, QStringLiteral("2024"), kGroup);
        EXPECT_EQ(Rows(keys), Split(p.rows)) << p.list->currentText().toStdString();
    }
    // The first month or quarter compares nothing; nothing chosen warns.
    const QStringList before = Rows(keys);
    months.setCurrentIndex(0);
    AnlyIOAmountByPeriod(-1, &months, rs, &grid, QStringLiteral("2024"), kGroup);
    EXPECT_EQ(Rows(keys), before);
    months.setCurrentIndex(-1);
    AnlyIOAmountByPeriod(-1, &months, rs, &grid, QStringLiteral("2024"), kGroup);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().first().text, QStringLiteral("请选择时期"));

    // No lines in either period: the grid keeps its fixed rows only.
    months.setCurrentIndex(5);
    AnlyIOAmountByPeriod(1, &months, rs, &grid, QStringLiteral("2024"), kGroup);
    EXPECT_EQ(grid.Rows(), grid.FixedRows());
}

TEST_P(IOTest, SalesByMonthGainAndItsChange) {
    const QStringList keys{QStringLiteral("Month"),    QStringLiteral("SumCJPrice"), QStringLiteral("SumAmount"),
                           QStringLiteral("SumCostPrice"), QStringLiteral("SumCessP"), QStringLiteral("SumPrice"),
                           QStringLiteral("SumGain"),  QStringLiteral("IncSumGain"), QStringLiteral("PerSumGain")};
    Layout(keys, keys);
    // January gain 100, February 150; March −30, April 50; June and July nothing, August 20.
    Line({41, "2024-01-05", "A", -1, 10, 20, 10, "P", "M1", "件", 22, 3});
    Line({41, "2024-02-05", "A", -1, 10, 25, 10, "P", "M1", "件", 27, 4});
    Line({41, "2024-03-01", "A", -1, 10, 7, 10});
    Line({41, "2024-03-31", "A", -1, 0, 0, 0});
    Line({41, "2024-04-10", "A", -1, 10, 15, 10});
    Line({41, "2024-04-20", "A", -1, 5, 10, 10}); // two days of one month, one row
    Line({42, "2024-04-21", "A", 1, 5, 10, 10}); // the return takes it back
    Line({41, "2024-08-01", "A", -1, 2, 20, 10});
    Line({41, "2023-08-01", "A", -1, 2, 999, 10});
    AnlySalesByMonthInYear(-1, rs, &grid, QStringLiteral("2024"));
    EXPECT_EQ(Rows(keys), QStringList({QStringLiteral("1 220 10 100 3 200 100 0 0"), QStringLiteral("2 270 10 100 4 250 150 50 50"),
                                       QStringLiteral("3 0 10 100 0 70 -30 -180 -120"),
                                       QStringLiteral("4 0 10 100 0 150 50 80 -266.67"), QStringLiteral("5 0 0 0 0 0 0 -50 -100"),
                                       QStringLiteral("6 0 0 0 0 0 0 0 0"), QStringLiteral("7 0 0 0 0 0 0 0 0"),
                                       QStringLiteral("8 0 2 20 0 40 20 20 0"), QStringLiteral("9 0 0 0 0 0 0 -20 -100"),
                                       QStringLiteral("10 0 0 0 0 0 0 0 0"), QStringLiteral("11 0 0 0 0 0 0 0 0"),
                                       QStringLiteral("12 0 0 0 0 0 0 0 0")}));
    EXPECT_EQ(grid.Rows() - grid.FixedRows(), 12);

    AnlySalesByMonthInYear(-1, rs, &grid, QStringLiteral("2019"));
    EXPECT_EQ(Column(QStringLiteral("SumGain")), QStringList(12, QStringLiteral("0")));
    EXPECT_EQ(Column(QStringLiteral("Month")).first(), QStringLiteral("1"));
}

DB_ENGINES(IOTest);

namespace {
using IOWindowTest = IOLines<ReportTest>;
} // namespace

TEST_P(IOWindowTest, RunsThePurchaseAndSalesAnalysesOfItsGroup) {
    Line({31, "2024-03-10", "A", 1, 4, 2, 2});
    Line({41, "2024-03-11", "A", -1, 3, 5, 2});
    Open(-1, 0, QStringLiteral("5,38,9"));
    const struct {
        long id;
        const char* key;
        const char* cells;
    } runs[] = {{51, "maxprice", "2"},         {61, "maxprice", "5"},      {52, "Amount3", "4 4"},
                {62, "TotalPrice", "15 15"},  {53, "SumAmount", "4 4"},   {63, "SumPrice", "15 15"},
                {163, "PreAmount", "4 4"},    {173, "PreAmount", "3 3"},  {65, "QMSumPrice", "15 15"},
                {64, "SumGain", "0 0 9 0 0 0 0 0 0 0 0 0"}};
    for (const auto& r : runs) {
        // Chosen as the arrow keys choose, its conditions set, then queried.
        w->ChooseAnalysis(w->treeGroup->NodeByKey(QString::number(r.id) + u'K'), false);
        ASSERT_EQ(w->Anly.AnlyType, r.id);
        const long k = w->Anly.SqlConType;
        if (k == 0) SetPeriod(QDateTime(QDate(2024, 3, 1), QTime()), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
        else w->txtYear[size_t(k)]->setText(QStringLiteral("2024"));
        if (k == 1) w->cmbPeriod[1]->setCurrentIndex(2);
        if (k == 6) w->cmbPeriod[6]->setCurrentIndex(1);
        Query();
        EXPECT_EQ(Column(QString::fromLatin1(r.key)).join(u' '), QString::fromUtf8(r.cells)) << r.id;
    }
    EXPECT_TRUE(Shown().isEmpty());
}


// A click on a period comparison runs it at once: the current month or quarter (the clock says 2024-05-20)
// stands until one is picked, so no click asks for a period the user had no chance to choose.
TEST_P(IOWindowTest, AClickOnAPeriodComparisonShowsTheCurrentPeriod) {
    Line({31, "2024-03-10", "A", 1, 1});
    Line({31, "2024-04-10", "A", 1, 4});
    Line({31, "2024-05-10", "A", 1, 6});
    Line({41, "2024-02-10", "A", -1, 3});
    Line({41, "2024-04-11", "A", -1, 2});
    Line({41, "2024-05-11", "A", -1, 5});
    Open(-1, 0, QStringLiteral("5,38,9"));
    const struct {
        long id;
        const char* period;
        const char* pre;
        const char* sum;
    } clicks[] = {{53, "5月", "4 4", "6 6"}, {63, "5月", "2 2", "5 5"}, {163, "2季度", "1 1", "10 10"}, {173, "2季度", "3 3", "7 7"}};
    for (const auto& c : clicks) {
        Choose(c.id);
        EXPECT_EQ(w->cmbPeriod[size_t(w->Anly.SqlConType)]->currentText(), QString::fromUtf8(c.period)) << c.id;
        EXPECT_EQ(Column(QStringLiteral("PreAmount")).join(u' '), QString::fromUtf8(c.pre)) << c.id;
        EXPECT_EQ(Column(QStringLiteral("SumAmount")).join(u' '), QString::fromUtf8(c.sum)) << c.id;
    }
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
    // A period picked stays picked when the analysis is chosen again.
    w->cmbPeriod[1]->setCurrentIndex(2);
    Choose(63);
    EXPECT_EQ(w->cmbPeriod[1]->currentText(), QStringLiteral("3月"));
    EXPECT_EQ(Column(QStringLiteral("PreAmount")).join(u' '), QStringLiteral("3 3"));
}

namespace {

// The account set as a data dump sees it: every object's name, every table's rows and every sequence's
// position.
QString AccountSetDump(clsDbAdo& d) {
    const bool pg = d.DBType == 1;
    QStringList out;
    // Named with their schema: the connection's temporary copies of the work tables come first otherwise.
    RecordsetPtr objects = d.OpenRs(
        pg ? QStringLiteral("Select table_schema || '.' || table_name, table_type From information_schema.tables Where "
                            "table_schema=current_schema() Union All Select sequence_schema || '.' || sequence_name, 'SEQUENCE' "
                            "From information_schema.sequences Where sequence_schema=current_schema() Order By 1")
           : QStringLiteral("Select 'main.' || name, type From sqlite_master Order By 1"));
    for (; objects && !objects->Eof(); objects->MoveNext()) {
        const QString name = objects->Fields(0).toString(), type = objects->Fields(1).toString();
        out << type + u' ' + name;
        const bool table = type == QLatin1String("BASE TABLE") || type == QLatin1String("table");
        if (!table && type != QLatin1String("SEQUENCE")) continue;
        RecordsetPtr rows = d.OpenRs(type == QLatin1String("SEQUENCE")
                                         ? QStringLiteral("Select last_value, is_called From ") + name
                                         : QStringLiteral("Select * From ") + name);
        QStringList lines;
        for (; rows && !rows->Eof(); rows->MoveNext()) {
            QString line;
            for (int i = 0; i < rows->FieldCount(); ++i) line += rows->Fields(i).toString() + u'|';
            lines << line;
        }
        lines.sort();
        out << lines;
    }
    return out.join(u'\n');
}

// A row such as an older version left behind in every shared work table: the analyses' own goods, unit,
// model and warehouse, 100 in every figure, a date inside the analyses' periods.
void PlantLeftovers(clsDbAdo& d) {
    const bool pg = d.DBType == 1;
    RecordsetPtr tables = d.OpenRs(
        pg ? QStringLiteral("Select table_name From information_schema.tables Where table_schema=current_schema() And "
                            "table_type='BASE TABLE' And (table_name Like 'anly\\_%' Or table_name='equip_zjf')")
           : QStringLiteral("Select name From sqlite_master Where type='table' And (name Like 'Anly\\_%' Escape '\\' "
                            "Or name='Equip_ZJF')"));
    ASSERT_TRUE(tables) << d.ErrText().toStdString();
    const QHash<QString, QString> texts{{QStringLiteral("clcode"), QStringLiteral("A")},
                                        {QStringLiteral("clname"), QStringLiteral("A名")},
                                        {QStringLiteral("unit"), QStringLiteral("件")},
                                        {QStringLiteral("xhtype"), QStringLiteral("M1")},
                                        {QStringLiteral("ckname"), QStringLiteral("主仓")}};
    int planted = 0;
    for (; !tables->Eof(); tables->MoveNext()) {
        // The account set's own table, not a copy an earlier run left on this connection.
        const QString table = (pg ? QString() : QStringLiteral("main.")) + tables->Fields(0).toString();
        RecordsetPtr shape = d.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
        ASSERT_TRUE(shape) << table.toStdString();
        QStringList names, marks;
        QVariantList values;
        for (int i = 0; i < shape->FieldCount(); ++i) {
            const FieldInfo& f = shape->Field(i);
            QVariant v;
            if (f.Type == FieldType::Date) v = QStringLiteral("2024-05-10 00:00:00");
            else if (f.Type == FieldType::Boolean) v = 1;
            else if (IsNumericType(f.Type)) v = 100;
            else if (IsTextType(f.Type)) v = texts.value(f.Name.toLower(), QStringLiteral("A"));
            else continue;
            names << f.Name;
            marks << QStringLiteral("?");
            values << v;
        }
        ASSERT_TRUE(d.ExecSQLParams(QStringLiteral("Insert Into ") + table + u'(' + names.join(u',') + QStringLiteral(") Values (") +
                                        marks.join(u',') + u')',
                                    values))
            << table.toStdString() << ": " << d.ErrText().toStdString();
        ++planted;
    }
    EXPECT_GT(planted, 15);
}

// Every cell of the result grid, row by row.
QString GridText(GridModel* g) {
    QStringList rows;
    for (int r = 0; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

} // namespace

// A user who may only view runs every analysis of the report tree, each on its click and on 查询, once on
// the account set as it is and once after rows an older version might have left sit in every shared work
// table: each shows the same result both times, and the account set stays as it was, leftovers and
// sequences included.
TEST_P(IOWindowTest, EveryAnalysisLeavesTheAccountSetAsItWas) {
    const QString roots = QStringLiteral("2,3,4,5,6,7,8,9,10,11,21,38");
    Line({31, "2024-05-10", "A", 1, 4, 2});
    Line({31, "2024-04-12", "B", 1, 3, 5});
    Line({41, "2024-05-11", "A", -1, 3, 5});
    Line({42, "2024-05-12", "A", 1, 1, 5});
    Exec(QStringLiteral("Update JXC_IOCK Set MoneyType='人民币', TotalPrice=20, CustomerCode='K1'"));
    DBVer = 15;
    RoleStrIndex = QStringLiteral("1,5");
    RptStrIndex = roots;
    const long group = MakeViewOnlyGroup(db, QStringLiteral("09"), QStringLiteral("只看"));
    ASSERT_GT(group, 2);
    Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (40, '只看用户', 100, %1, 0)")
             .arg(group));
    DBVer = 16;
    LoginAs(QStringLiteral("只看用户"), 40);
    ASSERT_FALSE(IsAdministrator());
    const auto runAll = [&] {
        QMap<long, QString> shown;
        Open(-1, 0, roots);
        RecordsetPtr analyses = sys->OpenRs(QStringLiteral("Select ID From AnlyList Where GridType<>0 Order By ID"));
        for (; analyses && !analyses->Eof(); analyses->MoveNext()) {
            const long id = CLng(analyses->Fields(0));
            const TreeView::Node* node = w->treeGroup->NodeByKey(QString::number(id) + u'K');
            if (!node || node->childCount() > 0) continue;
            Choose(id);
            Query();
            shown.insert(id, GridText(w->PageGrid()));
        }
        w.reset();
        return shown;
    };
    const QMap<long, QString> clean = runAll();
    EXPECT_GT(clean.size(), 60);
    PlantLeftovers(db);
    const QString before = AccountSetDump(db);
    const QMap<long, QString> planted = runAll();
    EXPECT_FALSE(Shown().contains(RptDeniedText()));
    ASSERT_EQ(planted.keys(), clean.keys());
    for (auto it = clean.begin(); it != clean.end(); ++it)
        EXPECT_EQ(planted.value(it.key()), it.value()) << "analysis " << it.key();
    const QString after = AccountSetDump(db);
    if (before != after) {
        const QStringList a = before.split(u'\n'), b = after.split(u'\n');
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) {
                ADD_FAILURE() << "first change: " << a[i].toStdString() << " -> " << b[i].toStdString();
                break;
            }
        EXPECT_EQ(a.size(), b.size());
    }
}

DB_ENGINES(IOWindowTest);
