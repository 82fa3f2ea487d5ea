/*
 * Checks unit and currency conversion, date interval words, member grades and discount types
 * against small tables with known answers. The plain test fills the shared unit dictionary by
 * hand, while the database tests let the loading functions fill such dictionaries from tables and
 * then read the results back by SQL. These dictionaries outlive a single call, so what an earlier
 * step loaded decides what a later one sees. The database tests run through the engine macro, and
 * their fixture rows have to be in place before a grade is first looked up.
 */
#include <gtest/gtest.h>

#include "LookupFixture.h"
#include "app/StartLists.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"

namespace {

TEST(UnitsTest, FactorsAndIntervals) {
    UnitDict.clear();
    MoneyDict.clear();
    // Before any account set is opened every name is its own base.
    QString base;
    EXPECT_DOUBLE_EQ(GetUnitRate(QStringLiteral("箱"), base), 1);
    EXPECT_EQ(base, QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(GetUnitConvRate(QStringLiteral("箱"), QStringLiteral("件")), 0);
    EXPECT_DOUBLE_EQ(GetUnitConvRate(QStringLiteral("箱"), QStringLiteral("箱")), 1);

    // Stores a unit under UnitKey of its name, with dXS as the number of base units in one of it.
    auto unit = [](const char* name, const char* baseUnit, double xs) {
        clsUnit u;
        u.Name = QString::fromUtf8(name);
        u.BaseUnit = QString::fromUtf8(baseUnit);
        u.dXS = xs;
        UnitDict.insert(UnitKey(u.Name), u);
    };
    unit("Piece", "Piece", 1);
    unit("Box", "Piece", 12);
    unit("Kilo", "Kilo", 1);
    unit("Broken", "Piece", 0);
    // Units of one base convert by dividing their factors: Box to Piece is 12 / 1, the reverse 1 /
    // 12. Different bases, an unknown name on one side or a factor of 0 on either side give 0, yet
    // an unknown name to itself gives 1.
    struct {
        const char* from;
        const char* to;
        double rate;
    } conv[] = {{"Box", "Piece", 12},  {"Piece", "Box", 1.0 / 12}, {"Box", "Kilo", 0}, {"Other", "Other", 1},
                {"Other", "Piece", 0}, {"Box", "Broken", 0},       {"Broken", "Box", 0}};
    for (const auto& c : conv)
        EXPECT_DOUBLE_EQ(GetUnitConvRate(QString::fromLatin1(c.from), QString::fromLatin1(c.to)), c.rate) << c.from << c.to;
    EXPECT_DOUBLE_EQ(GetUnitRate(QStringLiteral("Box"), base), 12);
    EXPECT_EQ(base, QStringLiteral("Piece"));
    EXPECT_DOUBLE_EQ(GetUnitRate(QStringLiteral("box"), base), 1); // names compare exactly
    EXPECT_EQ(base, QStringLiteral("box"));

    // Unknown words, null values and numbers all yield an empty code instead of a default
    // interval.
    struct {
        QVariant word;
        const char* code;
    } words[] = {{QStringLiteral("年"), "yyyy"}, {QStringLiteral("月"), "m"}, {QStringLiteral("日"), "d"},
                 {QStringLiteral("小时"), "h"}, {QStringLiteral("周"), ""},   {QString(), ""}, {QVariant(), ""}, {3, ""}};
    for (const auto& w : words) EXPECT_EQ(GetDateInterval(w.word), QString::fromLatin1(w.code)) << w.word.toString().toStdString();
    // The dictionary is shared by the whole program, so the hand-made units must not reach later
    // tests.
    UnitDict.clear();
}

class UnitLoadTest : public LookupTest {};

TEST_P(UnitLoadTest, UnitsAndCurrenciesAsAnOpeningLoadsThem) {
    InitSysParms();
    EXPECT_DOUBLE_EQ(GetUnitConvRate(QStringLiteral("箱"), QStringLiteral("件")), 12);
    EXPECT_DOUBLE_EQ(GetUnitConvRate(QStringLiteral("千克"), QStringLiteral("吨")), 0.001);
    QString base;
    EXPECT_DOUBLE_EQ(GetMoneyRate(QStringLiteral("美元"), base), 7.1);
    EXPECT_EQ(base, QStringLiteral("人民币"));
    EXPECT_DOUBLE_EQ(GetMoneyRate(QStringLiteral("人民币"), base), 1);
}

DB_ENGINES(UnitLoadTest);

class MemberTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the inserts would run without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Delete From Mem_Grade"));
        Exec(QStringLiteral("Insert Into Mem_Grade (ID, Name, Data, Agio, OrderNo) Values (1, 'Bronze', 0, 1, 1)"));
        // Gold has a lower ID than Silver but a higher threshold, so picking by ID or OrderNo
        // would give wrong grades.
        Exec(QStringLiteral("Insert Into Mem_Grade (ID, Name, Data, Agio, OrderNo) Values (2, 'Gold', 5000, 0.8, 2)"));
        Exec(QStringLiteral("Insert Into Mem_Grade (ID, Name, Data, Agio, OrderNo) Values (3, 'Silver', 1000, 0.9, 3)"));
        Exec(QStringLiteral("Insert Into Member (ID, Code, Name, MemGrade, YHAgio) Values (7, 'M7', '张三', 'none', 1)"));
    }
    QString Grade() { return CStr(Scalar(QStringLiteral("Select MemGrade From Member Where ID=7"))); }
    double Agio() { return Val(CStr(Scalar(QStringLiteral("Select YHAgio From Member Where ID=7")))); }
};

TEST_P(MemberTest, PointsReachTheGradeAboveItsThreshold) {
    // The cases share one member row and run in order. A threshold must be exceeded, not just met:
    // 5000 points give Silver and 1000 give Bronze. At 0 and -5 no grade is reached, so the row
    // still shows the Bronze written by the case before.
    struct {
        double points;
        bool moved;
        const char* grade;
        double agio;
    } cases[] = {{6000, true, "Gold", 0.8},       {5000, true, "Silver", 0.9}, {1000.5, true, "Silver", 0.9},
                 {1000, true, "Bronze", 1},       {0, false, "Bronze", 1},     {-5, false, "Bronze", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateMemberAgio(7, c.points), c.moved) << c.points;
        EXPECT_EQ(Grade(), QString::fromLatin1(c.grade)) << c.points;
        EXPECT_DOUBLE_EQ(Agio(), c.agio) << c.points;
    }
    // The highest threshold comes first, the key is the row's ID followed by K, and Code carries
    // the discount as text.
    EXPECT_EQ(MemGradeDict.Items()[0].Key, QStringLiteral("2K"));
    EXPECT_EQ(MemGradeDict.Items()[0].Code, QStringLiteral("0.8"));
}

TEST_P(MemberTest, EmptyThresholdsCountZeroAndQuotesAreData) {
    Exec(QStringLiteral("Update Mem_Grade Set Data=NULL, Name='O''Neil' Where ID=1"));
    // 10 points lie above the null threshold read as 0 and below Silver's 1000, so row 1 is chosen
    // and its quoted name has to survive the update.
    EXPECT_TRUE(UpdateMemberAgio(7, 10));
    EXPECT_EQ(Grade(), QStringLiteral("O'Neil"));
    EXPECT_EQ(MemGradeDict.Items().last().Key, QStringLiteral("1K")); // last on both engines
}

TEST_P(MemberTest, GradesAreLoadedWhileThereAreNone) {
    Exec(QStringLiteral("Delete From Mem_Grade"));
    EXPECT_FALSE(UpdateMemberAgio(7, 100));
    Exec(QStringLiteral("Insert Into Mem_Grade (ID, Name, Data, Agio) Values (9, 'New', 10, 0.85)"));
    EXPECT_TRUE(UpdateMemberAgio(7, 100)); // still empty, so loaded again
    EXPECT_DOUBLE_EQ(Agio(), 0.85);
    Exec(QStringLiteral("Update Mem_Grade Set Agio=0.5"));
    EXPECT_TRUE(UpdateMemberAgio(7, 100)); // kept for the run once loaded
    EXPECT_DOUBLE_EQ(Agio(), 0.85);
}

TEST_P(MemberTest, DiscountTypes) {
    InitYHType();
    ASSERT_EQ(YHTypeDict.Count(), 4);
    const clsCalcParm* t = YHTypeDict.Item(QStringLiteral("3K"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Name, QStringLiteral("九折"));
    EXPECT_DOUBLE_EQ(t->Value, 0.9);
    EXPECT_EQ(t->Code, QStringLiteral("1"));
    // The kind is a number: the count-card rule compares it with 3 on every engine.
    Exec(QStringLiteral("Update Mem_YHType Set YHType=3 Where ID=4"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Mem_YHType Where YHType=3")).toInt(), 1);
    // A failed load must leave the dictionary empty, not holding the four earlier types, and write
    // exactly one log entry that names the function.
    Exec(QStringLiteral("Drop Table Mem_YHType"));
    InitYHType();
    EXPECT_EQ(YHTypeDict.Count(), 0);
    ASSERT_EQ(LogLines().size(), 1);
    EXPECT_TRUE(LogLines()[0].contains(QStringLiteral("InitYHType")));
}

DB_ENGINES(MemberTest);

} // namespace
