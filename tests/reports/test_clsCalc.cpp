// The expression evaluator: named values replaced as whole tokens and the text evaluated with the report
// formulas' arithmetic; every failure 0.
#include <gtest/gtest.h>

#include "reports/clsCalc.h"
#include "util/Err.h"

namespace {

TEST(clsCalcTest, ValuesOfExpressions) {
    clsCalc calc;
    calc.Add(QStringLiteral("A"), 5);
    calc.Add(QStringLiteral("Rate"), 0.5);
    calc.Add(QStringLiteral("B"), 2);
    calc.Add(QStringLiteral("Neg"), -2);
    calc.Add(QStringLiteral("Big"), 1e20);
    calc.Add(QStringLiteral("Small"), 1.5e-10);
    calc.Add(QStringLiteral("Third"), 1.0 / 3);
    calc.Add(QStringLiteral("单价"), 12.5);
    const struct {
        const char* expr;
        double value;
    } cases[] = {
        {"A*(1+rate)", 7.5},
        {"A", 5},             // a one-character name gives its value
        {"7", 7},
        {"", 0},
        {"   ", 0},
        {"A + B", 7},         // blanks beside names
        {" a+ b ", 7},
        {"A+B", 7},
        {"AB", 0},            // part of a longer token: no name, no value
        {"A-Neg", 7},         // a negative value after an operator
        {"A*Neg", -10},
        {"-A", -5},
        {"Big/1000", 1e17},
        {"Small*2", 3e-10},
        {"Third*3", 1},       // fifteen digits read back: 0.999999999999999
        {"单价*2", 25},
        {"A/0", 0},           // failures: division by zero, malformed, names and functions of the sheet
        {"(A", 0},
        {"A*", 0},
        {"A1", 0},
        {"Sum(A)", 0},
        {"A&B", 0},
        {"\"5\"", 0},
        {"1E5", 0},
        {"A\r\n+1", 6},       // line breaks are dropped
        {"2.5*4", 10},
    };
    for (const auto& c : cases) {
        const double v = calc.Value(QString::fromUtf8(c.expr));
        if (c.value == 1 && QByteArray(c.expr) == "Third*3") EXPECT_NEAR(v, 1, 1e-14) << c.expr;
        else EXPECT_DOUBLE_EQ(v, c.value) << c.expr;
    }
    // The caller's expression comes back in upper case.
    QString expr = QStringLiteral("a*(1+rate)");
    EXPECT_DOUBLE_EQ(calc.Value(expr), 7.5);
    EXPECT_EQ(expr, QStringLiteral("A*(1+RATE)"));
}

TEST(clsCalcTest, ValueTextReadsBackExactly) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-2.5, "-2.5"},
        {1e20, "100000000000000000000"},
        {1.5e-10, "0.00000000015"},
        {-1.5e-10, "-0.00000000015"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345678.0, "123456789012346000"},
        {0.1 + 0.2, "0.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(clsCalc::ValueText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(clsCalcTest, ItemsByName) {
    clsCalc calc;
    QString name = QStringLiteral("Price");
    calc.Add(name, 1);
    EXPECT_EQ(name, QStringLiteral("PRICE")); // the caller's name comes back in upper case
    calc.Add(QStringLiteral("Qty"), 3);
    calc.Add(QStringLiteral("price"), 2); // any letter case replaces, and moves to the end
    ASSERT_EQ(calc.Count(), 2);
    EXPECT_EQ(calc.Item(QStringLiteral("PRICE")).Name, QStringLiteral("price"));
    EXPECT_EQ(calc.Item(QStringLiteral("Price")).Value, 2);
    QStringList order;
    for (const clsCalcParm& p : calc) order << p.Name;
    EXPECT_EQ(order, (QStringList{QStringLiteral("Qty"), QStringLiteral("price")}));
    EXPECT_TRUE(calc.Exist(QStringLiteral("PRICE")));
    EXPECT_FALSE(calc.Exist(QStringLiteral("Pri")));
    EXPECT_DOUBLE_EQ(calc.Value(QStringLiteral("price*qty")), 6);

    // Clone: an independent copy.
    clsCalc copy = calc.Clone();
    copy.Add(QStringLiteral("Extra"), 9);
    copy.Add(QStringLiteral("Qty"), 4);
    EXPECT_EQ(calc.Count(), 2);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_DOUBLE_EQ(calc.Value(QStringLiteral("price*qty")), 6);
    EXPECT_DOUBLE_EQ(copy.Value(QStringLiteral("price*qty+extra")), 17);

    // Removal by position or full key; a missing name or position raises.
    calc.Remove(QStringLiteral("qtyk"));
    EXPECT_EQ(calc.Count(), 1);
    EXPECT_THROW(calc.Item(QStringLiteral("Qty")), VbError);
    EXPECT_THROW(calc.Remove(QStringLiteral("Qty")), VbError);
    EXPECT_THROW(calc.Remove(2), VbError);
    calc.Remove(1);
    EXPECT_EQ(calc.Count(), 0);
    Err::Clear();
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_DOUBLE_EQ(copy.Value(QStringLiteral("Qty")), 0);
}

} // namespace
