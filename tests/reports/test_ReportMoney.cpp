// The money analyses on both engines, run from the report window's 资金往来报表 group over vouchers the
// fixtures write: bank balances at the period bounds, receivables and payables with refunds, aged open
// amounts at each age limit, and per-currency sums of purchases and sales.
#include <gtest/gtest.h>

#include "app/StartLists.h"
#include "reports/ReportFixture.h"
#include "reports/mdlRpt_Money.h"
#include "services/mdlJxc.h"
#include "support/ProbeFixture.h"
#include "util/mdlFile.h"
#include "util/vb.h"

#include <QFile>

#include "support/QStringPrint.h"

namespace {

class MoneyTest : public ReportTest {
protected:
    long nextId = 100;

    struct Bill {
        const char* table; // JXC_IOCK or JXC_SFB
        int type;
        QVariant date;
        QVariant partner;   // Customer for sales and receipts, Vender for purchases and payments
        double total;
        double paid = 0;    // YSFMoney
        long term = 0;      // SFKTimeLimit
        long flagE = 0;
        const char* account = ""; // InAccount of receipts, OutAccount of payments
        const char* money = "人民币";
    };
    QString Add(const Bill& b) {
        const long id = ++nextId;
        const bool vendor = b.type == 31 || b.type == 33 || b.type == 71 || b.type == 2451;
        const bool out = b.type == 71 || b.type == 2451 || b.type == 6003;
        const QString code = QStringLiteral("B%1").arg(id);
        const QString sql = QStringLiteral("Insert Into ") + QString::fromLatin1(b.table) +
                            QStringLiteral(" (ID, Code, OrderType, BillDate, ") +
                            (vendor ? QStringLiteral("Vender") : QStringLiteral("Customer")) +
                            QStringLiteral(", TotalPrice, YSFMoney, SFKTimeLimit, FlagE, ") +
                            (out ? QStringLiteral("OutAccount") : QStringLiteral("InAccount")) +
                            QStringLiteral(", MoneyType, CustomerCode, InOutType) Values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // Goods come in with receipts and customers' returns, go out with sales and returns to vendors.
        const long io = b.type == 31 || b.type == 42 ? 1 : b.type == 41 || b.type == 48 || b.type == 33 ? -1 : 0;
        const QVariant date = b.date.isNull() ? QVariant()
                                              : QVariant(QDateTime::fromString(b.date.toString(),
                                                                               QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        EXPECT_TRUE(db.ExecSQLParams(sql, {qlonglong(id), code, b.type, date, b.partner, b.total, b.paid,
                                           qlonglong(b.term), qlonglong(b.flagE), QString::fromUtf8(b.account),
                                           QString::fromUtf8(b.money), QStringLiteral("C-") + b.partner.toString(), qlonglong(io)}))
            << db.ErrText().toStdString();
        return code;
    }
    void Line(const QString& bill, double amount, double sump, double cess) {
        EXPECT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, SumP, SumCess) "
                                                    "Values (?,?,'G',?,?,?)"),
                                     {qlonglong(++nextId), bill, amount, sump, cess}))
            << db.ErrText().toStdString();
    }
    void OpenMoney(long id) {
        Open(-1, 0, QStringLiteral("5,38,9,10"));
        ASSERT_TRUE(w->treeGroup->NodeByKey(QStringLiteral("10K")));
        Choose(id);
    }
    void RunPeriod(const char* start, const char* end) {
        SetPeriod(QDateTime(QDate::fromString(QString::fromLatin1(start), Qt::ISODate), QTime()),
                  QDateTime(QDate::fromString(QString::fromLatin1(end), Qt::ISODate), QTime()));
        Query();
    }
    // The grid's rows as "key1 key2 …", numbers as numbers (so 200 and 200.00 read alike).
    QStringList Grid(const QStringList& keys) {
        GridModel* g = w->PageGrid();
        QStringList out;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            QStringList cells;
            for (const QString& k : keys) {
                const int c = g->ColIndex(k);
                const QString t = c >= 0 ? g->TextMatrix(r, c) : QStringLiteral("<none>");
                const QString plain = QString(t).remove(u',');
                cells << (!plain.isEmpty() && IsNumeric(plain) ? CStr(Val(plain)) : t);
            }
            out << cells.join(u' ');
        }
        return out;
    }
    // The aged rows as "name DaysK=value …", the cells that hold something only, sorted.
    QStringList Aged(const QString& nameKey) {
        QStringList keys{nameKey};
        for (int k = 1; k <= 9; ++k) keys << QStringLiteral("Days%1").arg(k);
        QStringList out;
        for (const QString& row : Grid(keys)) {
            const QStringList cells = row.split(u' ');
            QString line = cells.value(0);
            for (int k = 1; k < cells.size(); ++k)
                if (!cells[k].isEmpty()) line += u' ' + keys[k] + u'=' + cells[k];
            out << line;
        }
        out.sort();
        return out;
    }
};

const QStringList kBank{QStringLiteral("AccountName"), QStringLiteral("QCMoney"), QStringLiteral("BQMoneyIn"),
                        QStringLiteral("BQMoneyOut"), QStringLiteral("QMMoney")};

} // namespace

TEST_P(MoneyTest, BankBalancesAtThePeriodBounds) {
    Exec(QStringLiteral("Delete From Pub_Bank"));
    Exec(QStringLiteral("Insert Into Pub_Bank (ID, Name, BankAccount, OrderNo) Values (1, '基本户', '6222', 2)"));
    Exec(QStringLiteral("Insert Into Pub_Bank (ID, Name, BankAccount, OrderNo) Values (2, 'O''Neil #1', '6223', 1)"));
    Exec(QStringLiteral("Insert Into Pub_Bank (ID, Name, BankAccount, OrderNo) Values (3, '备用户', '6224', 3)"));
    const char* s = "JXC_SFB";
    Add({s, 81, QStringLiteral("2024-02-20 00:00:00"), QStringLiteral("甲"), 100, 0, 0, 0, "基本户"});
    Add({s, 81, QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("甲"), 50, 0, 0, 0, "基本户"});   // start day
    Add({s, 71, QStringLiteral("2024-03-31 00:00:00"), QStringLiteral("乙"), 30, 0, 0, 0, "基本户"});   // end day
    Add({s, 62, QStringLiteral("2024-04-01 00:00:00"), QStringLiteral("甲"), 1000, 0, 0, 0, "基本户"}); // after
    Add({s, 81, QStringLiteral("2024-03-10 00:00:00"), QStringLiteral("甲"), 999, 0, 0, -1, "基本户"}); // voided
    Add({s, 81, QStringLiteral("2024-03-10 00:00:00"), QStringLiteral("甲"), 5, 0, 0, 0, "无此帐户"});
    Add({s, 81, QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("甲"), 200, 0, 0, 0, "O'Neil #1"});
    Add({s, 2451, QStringLiteral("2024-03-15 00:00:00"), QStringLiteral("乙"), 20, 0, 0, 0, "O'Neil #1"});
    OpenMoney(505);
    RunPeriod("2024-03-01", "2024-03-31");
    EXPECT_EQ(Grid(kBank), (QStringList{"O'Neil #1 200 0 20 180", "基本户 100 50 30 120", "备用户 0 0 0 0",
                                        "合计： 300 50 50 300"}));
    // A start after the end: nothing in the period, the direct opening and the closing sums.
    RunPeriod("2024-04-05", "2024-03-31");
    EXPECT_EQ(Grid(kBank).mid(0, 2), (QStringList{"O'Neil #1 180 0 0 180", "基本户 1120 0 0 120"}));
    // No account: the grid does not keep the rows of the last run.
    Exec(QStringLiteral("Delete From Pub_Bank"));
    Query();
    EXPECT_TRUE(Grid(kBank).isEmpty());
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_P(MoneyTest, ReceivablesKeepTheSignsOfRefundsAndPayablesNetReturns) {
    const char* v = "JXC_IOCK";
    const char* s = "JXC_SFB";
    Add({v, 41, QStringLiteral("2024-02-10 00:00:00"), QStringLiteral("甲"), 1000});
    Add({v, 41, QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("甲"), 300});
    Add({s, 81, QStringLiteral("2024-03-05 00:00:00"), QStringLiteral("甲"), 400});
    Add({v, 41, QStringLiteral("2024-03-03 00:00:00"), QStringLiteral("甲"), 7777, 0, 0, -1}); // voided
    // A refund in the period: received −50, so the opening balance is 500 − 200 = 300.
    Add({v, 41, QStringLiteral("2024-02-01 00:00:00"), QStringLiteral("乙"), 500});
    Add({s, 81, QStringLiteral("2024-02-15 00:00:00"), QStringLiteral("乙"), 200});
    Add({s, 81, QStringLiteral("2024-03-31 00:00:00"), QStringLiteral("乙"), -50});
    Add({v, 42, QStringLiteral("2024-03-20 00:00:00"), QStringLiteral("O'Hara"), 40});
    Add({v, 41, QStringLiteral("2024-03-20 00:00:00"), QStringLiteral("O'Hara"), 140});
    Add({v, 41, QStringLiteral("2024-04-02 00:00:00"), QStringLiteral("丙"), 90}); // after the end only
    Add({v, 41, QStringLiteral("2024-03-02 00:00:00"), QString(), 60});              // no partner
    Add({v, 31, QStringLiteral("2024-03-02 00:00:00"), QStringLiteral("供方"), 600});
    Add({v, 33, QStringLiteral("2024-03-03 00:00:00"), QStringLiteral("供方"), 100});
    Add({s, 71, QStringLiteral("2024-03-04 00:00:00"), QStringLiteral("供方"), 200});
    const QStringList cols{QStringLiteral("Customer"), QStringLiteral("QCMoney"), QStringLiteral("BQMoney"),
                           QStringLiteral("BQSFMoney"), QStringLiteral("QMMoney")};
    OpenMoney(83);
    RunPeriod("2024-03-01", "2024-03-31");
    EXPECT_EQ(Grid(cols), (QStringList{"O'Hara 0 100 0 100", "乙 300 0 -50 350", "甲 1000 300 400 900",
                                       "合计： 1300 400 350 1350"}));
    // The query field narrows the work table; a quote in the typed name is data.
    Type(QStringLiteral("Customer"), QStringLiteral("O'Hara"));
    Query();
    EXPECT_EQ(Grid(cols), (QStringList{"O'Hara 0 100 0 100", "合计： 0 100 0 100"}));
    Choose(84);
    RunPeriod("2024-03-01", "2024-03-31");
    EXPECT_EQ(Grid({QStringLiteral("Vender"), QStringLiteral("QCMoney"), QStringLiteral("BQMoney"),
                    QStringLiteral("BQSFMoney"), QStringLiteral("QMMoney")}),
              (QStringList{"供方 0 500 200 300", "合计： 0 500 200 300"}));
    // Nothing up to the end date: the grid is emptied.
    RunPeriod("2023-01-01", "2023-01-31");
    EXPECT_TRUE(Grid({QStringLiteral("Vender")}).isEmpty());
    EXPECT_TRUE(Shown().isEmpty());
}

TEST(SfbAge, LimitsAndTerms) {
    const struct {
        long age;
        const char* column;
    } ages[] = {{-5, "Days1"},  {0, "Days1"},   {30, "Days1"},  {31, "Days2"},  {39, "Days2"},  {40, "Days3"},
                {41, "Days4"},  {90, "Days4"},  {91, "Days5"},  {180, "Days5"}, {181, "Days6"}, {270, "Days6"},
                {271, "Days7"}, {365, "Days7"}, {366, "Days8"}, {731, "Days8"}, {732, "Days9"}};
    for (const auto& a : ages) EXPECT_EQ(SfbAgeColumn(a.age), QString::fromLatin1(a.column)) << a.age;
    EXPECT_EQ(SfbTermDays(QStringLiteral("30")), 30);
    EXPECT_EQ(SfbTermDays(QStringLiteral(" 45天")), 45);
    EXPECT_EQ(SfbTermDays(QString()), 0);
    EXPECT_EQ(SfbTermDays(QStringLiteral("月结")), 0);
}

TEST_P(MoneyTest, AgedOpenAmountsPerPartnerToToday) {
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-06-30 15:00:00")};
    const QDate today(2024, 6, 30);
    const char* v = "JXC_IOCK";
    // Due 10 days after the bill: a bill of 2024-06-10 with term 10 is due 06-20, 10 days old.
    auto billed = [&](long age, long term) {
        return today.addDays(-age - term).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    };
    Add({v, 41, billed(0, 10), QStringLiteral("甲"), 100, 40, 10});    // due today: 60 in Days1
    Add({v, 41, billed(-3, 10), QStringLiteral("甲"), 50, 0, 10});     // not yet due: Days1
    Add({v, 41, billed(40, 0), QStringLiteral("甲"), 70, 0, 0});       // 40: Days3
    Add({v, 41, billed(732, 0), QStringLiteral("甲"), 80, 100, 0});    // overpaid: −20 in Days9
    Add({v, 41, billed(91, 5), QStringLiteral("乙"), 30, 30, 5});      // settled: 0 in Days5
    Add({v, 41, billed(35, 0), QStringLiteral("abc"), 11, 0, 0});
    Add({v, 41, billed(35, 0), QStringLiteral("ABC"), 12, 0, 0});      // another row, exact names
    Add({v, 41, billed(100, 0), QStringLiteral("甲"), 999, 0, 0, -1}); // voided
    const QString undated = Add({v, 41, QVariant(), QStringLiteral("甲"), 888}); // logged; owed, so current
    const QString nameless = Add({v, 41, billed(5, 0), QVariant(), 777});       // logged, left out
    Add({v, 31, billed(366, 0), QStringLiteral("供方"), 500, 100});
    // The money the paid amounts were settled with.
    const char* s = "JXC_SFB";
    Add({s, 81, billed(0, 0), QStringLiteral("甲"), 140});
    Add({s, 81, billed(0, 0), QStringLiteral("乙"), 30});
    Add({s, 71, billed(0, 0), QStringLiteral("供方"), 100});
    OpenMoney(81);
    const qint64 logged = QFile(ErrLogPath()).size();
    Query();
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(std::max<qint64>(0, logged));
    const QString lines = QString::fromUtf8(log.readAll());
    EXPECT_EQ(lines.count(QStringLiteral("AnlySFB")), 2) << lines.toStdString();
    EXPECT_TRUE(lines.contains(undated) && lines.contains(nameless)) << lines.toStdString();
    EXPECT_EQ(Aged(QStringLiteral("Customer")),
              (QStringList{"ABC Days2=12", "abc Days2=11", "乙 Days5=0", "甲 Days1=998 Days3=70 Days9=-20"}));
    Choose(82);
    Query();
    EXPECT_EQ(Aged(QStringLiteral("Vender")), QStringList{"供方 Days8=400"});
    EXPECT_TRUE(Shown().isEmpty());
    // The builder with a today of its own: 365 days lands in Days7.
    RecordsetPtr rs;
    AnlySFB(-1, rs, w->PageGrid(), today.addDays(-1));
    EXPECT_EQ(Aged(QStringLiteral("Vender")), QStringList{"供方 Days7=400"});
    EXPECT_TRUE(rs);
}

// A customer's row shows what it owes: a return and money set against no voucher lower it, the oldest
// amounts first; an advance beyond what is open stands as a credit in the first column.
TEST_P(MoneyTest, AgedRowsAddUpToWhatThePartnerOwes) {
    const QDate today(2024, 6, 30);
    const char* v = "JXC_IOCK";
    const char* s = "JXC_SFB";
    auto billed = [&](long age) { return today.addDays(-age).toString(QStringLiteral("yyyy-MM-dd 00:00:00")); };
    Add({v, 41, billed(100), QStringLiteral("甲"), 23.40});
    Add({v, 41, billed(10), QStringLiteral("甲"), 30});
    Add({v, 42, billed(5), QStringLiteral("甲"), 5.85}); // a return no sale names
    Add({s, 81, billed(3), QStringLiteral("甲"), 20});   // a receipt set against none
    Add({v, 48, billed(50), QStringLiteral("乙"), 23.40});
    Add({s, 81, billed(2), QStringLiteral("乙"), 50});   // an advance
    Add({s, 81, billed(1), QStringLiteral("丙"), 8});
    QList<SfbAgedRow> rows;
    ASSERT_TRUE(SfbAgedOwed(1, today, rows, {}));
    QStringList shown;
    for (const SfbAgedRow& r : rows) {
        QString line = r.name;
        for (int k = 1; k <= 9; ++k)
            if (r.touched[size_t(k)]) line += QStringLiteral(" Days%1=").arg(k) + CStr(QVariant(Round(r.days[size_t(k)], 2)));
        shown << line;
    }
    // 甲 owes 23.40 + 30 − 5.85 − 20 = 27.55: the 25.85 of credit takes the 100-day sale's 23.40 and 2.45 of the
    // newer one. 乙's advance leaves a credit of 26.60.
    EXPECT_EQ(shown, (QStringList{"丙 Days1=-8", "乙 Days1=-26.6 Days4=0", "甲 Days1=27.55 Days5=0"}));
}

TEST_P(MoneyTest, SumsPerPartnerInTheBaseCurrency) {
    Exec(QStringLiteral("Update Sys_MoneyTran Set XS=7 Where Name='美元'"));
    InitSysParms();
    const char* v = "JXC_IOCK";
    Line(Add({v, 41, QStringLiteral("2024-03-02 00:00:00"), QStringLiteral("甲"), 0, 0, 0, 0, "", "美元"}), 2, 100, 10);
    Line(Add({v, 41, QStringLiteral("2024-03-05 00:00:00"), QStringLiteral("甲"), 0}), 1, 50, 5);
    Line(Add({v, 42, QStringLiteral("2024-03-06 00:00:00"), QStringLiteral("甲"), 0}), 1, 20, 2); // return
    Line(Add({v, 41, QStringLiteral("2024-03-07 00:00:00"), QStringLiteral("甲"), 0, 0, 0, 0, "", "日元"}), 3, 30, 0);
    Line(Add({v, 41, QStringLiteral("2024-03-08 00:00:00"), QStringLiteral("甲"), 0, 0, 0, -1}), 9, 900, 0); // voided
    Line(Add({v, 41, QStringLiteral("2024-04-01 00:00:00"), QStringLiteral("甲"), 0}), 9, 900, 0);           // after
    Line(Add({v, 41, QStringLiteral("2024-03-09 00:00:00"), QStringLiteral("乙"), 0}), 1, 10, 1);
    Line(Add({v, 31, QStringLiteral("2024-03-09 00:00:00"), QStringLiteral("供方"), 0, 0, 0, 0, "", "美元"}), 4, 40, 4);
    const QStringList cols{QStringLiteral("CorpCode"), QStringLiteral("Customer"), QStringLiteral("MoneyType"),
                           QStringLiteral("SumAmountEx"), QStringLiteral("SumHKEx"), QStringLiteral("SumCessPEx"),
                           QStringLiteral("SumPriceEx")};
    OpenMoney(313);
    RunPeriod("2024-03-01", "2024-03-31");
    EXPECT_EQ(Grid(cols), (QStringList{"C-乙 乙 人民币 1 9 1 10", "C-甲 甲 人民币 14 657 73 730", "C-甲 甲 日元 3 30 0 30",
                                       "合计：   18 696 74 770"}));
    Type(QStringLiteral("Customer"), QStringLiteral("乙"));
    Query();
    EXPECT_EQ(Grid(cols).first(), QStringLiteral("C-乙 乙 人民币 1 9 1 10"));
    Choose(210);
    RunPeriod("2024-03-01", "2024-03-31");
    EXPECT_EQ(Grid({QStringLiteral("CorpCode"), QStringLiteral("Vender"), QStringLiteral("MoneyType"),
                    QStringLiteral("SumPriceEx")}),
              (QStringList{"C-供方 供方 人民币 280", "合计：   280"}));
    EXPECT_TRUE(Shown().isEmpty());
    // An empty figure counts as 0; a query without rows empties the grid.
    RecordsetPtr rs;
    AnlyIOMoneyType(1, rs, w->PageGrid(),
                    QStringLiteral("Select 'V1' As CorpCode, 'x' As Vender, '美元' As MoneyType, Null As SumAmount, "
                                   "2 As SumHK, 0 As SumCessP, 3 As SumPrice"));
    EXPECT_EQ(Grid({QStringLiteral("CorpCode"), QStringLiteral("Vender"), QStringLiteral("MoneyType"),
                    QStringLiteral("SumAmountEx"), QStringLiteral("SumPriceEx")}),
              (QStringList{"V1 x 人民币 0 21", "合计：   0 21"}));
    AnlyIOMoneyType(1, rs, w->PageGrid(), QStringLiteral("Select * From Pub_Bank Where 1=0"));
    EXPECT_TRUE(Grid({QStringLiteral("Vender")}).isEmpty());
}

DB_ENGINES(MoneyTest);

namespace {
using MoneyProbeTest = ProbeOn<MoneyTest>;
}

TEST_P(MoneyProbeTest, AgedAnalysisThroughTheProbe) {
    Add({"JXC_IOCK", 41, QStringLiteral("2024-05-01 00:00:00"), QStringLiteral("甲"), 100});
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-06-30")};
    EXPECT_EQ(Run({"anly", "81", "--gridcols", "Customer,Days1,Days4"}), (QStringList{"RecordCount=0", "甲\t\t100"}));
}

DB_ENGINES(MoneyProbeTest);
