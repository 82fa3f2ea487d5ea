// Child records of a contract saved through the record entry window with their shipped layouts: the
// contract's and its project's figures follow each save.
#include "entry/EntryFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "util/mdlFile.h"

namespace {

// Saves child records of one contract through the entry window and reads back the figures kept on
// the contract and its project. SetUp stores project 3 and contract 1, with a price of 1000 and a
// cost of 100. The tests open a child window for that contract, fill its fields, press OK and
// query the tables again. The cases of the first test share one database, so later figures build
// on earlier saves.
class EntryContractTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        // A skip or fatal failure in the base SetUp ends that function alone, so it is checked
        // here before any SQL runs.
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Insert Into HT_XMB (ID, Name) Values (3, 'P')"));
        Exec(QStringLiteral("Insert Into HTB (ID, Name, XMID, TotalPrice, SumCost) Values (1, 'C', 3, 1000, 100)"));
    }
    double Htb(const char* col) { return Val(CStr(Scalar(QStringLiteral("Select %1 From HTB Where ID=1").arg(QLatin1String(col))))); }
};
DB_ENGINES(EntryContractTest);

TEST_P(EntryContractTest, ReceiptsCostsAndProgressUpdateTheContract) {
    // The order matters: the second receipt expects 250 + 50 = 300. Settling 400 of the price
    // leaves 1000 - 400 = 600, and the cost of 700 leaves 1000 - 700 = 300, so the seeded cost of
    // 100 does not count there.
    struct {
        long gridType;
        const char* table;
        QList<QPair<const char*, const char*>> fields;
        const char* column;
        double value;
    } cases[] = {
        {4241, "HT_SFB", {{"SFKName", "首付款"}, {"SSDate", "2024-05-02"}, {"SSMoney", "250"}}, "SumYSFMoney", 250},
        {4241, "HT_SFB", {{"SSDate", "2024-03-02"}, {"SSMoney", "50"}}, "CurYearYSF", 300},
        {4252, "HT_YJS", {{"JSDate", "2024-05-03"}, {"JSMoney", "400"}, {"GCJSQK", "部分结算"}}, "SumWJSMoney", 600},
        {4244, "HT_COST", {{"CBDate", "2024-05-03"}, {"CBMoney", "700"}}, "LR", 300},
        {4245, "HT_JDGL", {{"JDDate", "2024-05-04"}, {"CurExec", "80"}, {"PerExec", "8"}}, "CurMonExec", 80},
        {4243, "HT_FPGL", {{"KPDate", "2024-05-05"}, {"KPMoney", "120"}}, "SumKPMoney", 120},
    };
    for (const auto& c : cases) {
        Open(2, 0, 1, c.gridType, QString::fromLatin1(c.table));
        for (const auto& [field, value] : c.fields) Set(QString::fromLatin1(field), QString::fromUtf8(value));
        w->tbrTop_ButtonClick(QStringLiteral("OK"));
        ASSERT_EQ(w->mRet, 1) << c.table << " " << Texts().join(u'|').toStdString();
        EXPECT_EQ(Htb(c.column), c.value) << c.table;
    }
    EXPECT_EQ(Val(CStr(Scalar(QStringLiteral("Select ObjID From HT_SFB Where SSMoney=250")))), 1);
    EXPECT_EQ(Val(CStr(Scalar(QStringLiteral("Select MonthExec From HT_XMB Where ID=3")))), 0.008);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select GCJSQK From HTB Where ID=1"))), QStringLiteral("部分结算"));
}

// Amounts typed into a receipt whose payment plan is a plain box (nothing to choose) are no error: the
// error log stays as it was, and the receipt is saved with what was typed.
TEST_P(EntryContractTest, TypingAReceiptsAmountWritesNoErrorLogLine) {
    // A log that cannot be opened reads as empty, so a log absent before and after compares equal.
    const auto log = [] {
        QFile f(ErrLogPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    Open(2, 0, 1, 4241, QStringLiteral("HT_SFB"));
    ASSERT_FALSE(w->Unloaded());
    ControlItem* money = F(QStringLiteral("SSMoney"));
    ASSERT_TRUE(money && money->txtBox);
    // Taken after the window has opened, so lines logged by the opening itself do not count.
    const QByteArray before = log();
    w->show();
    money->txtBox->setFocus();
    QTest::keyClicks(money->txtBox, QStringLiteral("1234.5"));
    EXPECT_EQ(money->Text(), QStringLiteral("1234.5"));
    EXPECT_EQ(log(), before);
    Set(QStringLiteral("SSDate"), QStringLiteral("2024-05-02"));
    w->tbrTop_ButtonClick(QStringLiteral("OK"));
    ASSERT_EQ(w->mRet, 1) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Htb("SumYSFMoney"), 1234.5);
}

} // namespace
