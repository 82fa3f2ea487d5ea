// The VB-style helpers against VB's own answers, one table per kind of result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <functional>

#include "util/Err.h"
#include "util/vb.h"

namespace {

// Short form for the expected dates. A time left out means midnight, and n is the minute, as in
// VB's interval letters.
QDateTime D(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, n, s)); }

// One row of the text table. The call is kept as a function and runs in the test's loop, not while
// the table is built, so a failed row can be reported under its name.
struct TextCase {
    const char* name;
    std::function<QString()> got;
    QString want;
};
// Positions, lengths and counts are cast to double so that they can share a table with real
// numbers; the values used are small enough for the cast to be exact.
struct NumberCase {
    const char* name;
    std::function<double()> got;
    double want;
};
// Date and time are compared together, so a row also shows whether the time of day survived the
// calculation.
struct DateCase {
    const char* name;
    std::function<QDateTime()> got;
    QDateTime want;
};
// Any result of the call is dropped; what counts is the number carried by the error it raises.
struct ErrorCase {
    const char* name;
    std::function<void()> call;
    long number;
};

} // namespace

// Val skips blanks even between digits, so "  1 2 3" is 123, and stops at the first character that
// can't continue the number: "1.2.3" gives 1.2, "1,234" gives 1, a date's text gives its year.
// CLng reads the whole text and accepts grouping commas, so " 1,234.6 " gives 1235. Dates count in
// days from 30 December 1899: 1 January 1900 is day 2, and noon adds a half, hence 2.5.
TEST(Vb, Numbers) {
    // CLng, CInt and Round take a half to the even neighbour: 2.5 gives 2, 3.5 gives 4. Round
    // judges the half by the decimal digits, so 2.675 gives 2.68. DateDiff counts boundaries
    // crossed, so one day over New Year is a whole year, but "w" counts full weeks: 13 days give
    // 1. "ww" counts Sundays after the start, so a start on a Sunday doesn't count itself. 3
    // January 2021 is in week 53 because four days of its Monday week lie in 2020.
    const NumberCase cases[] = {
        {"Val leading number", [] { return Val("12abc"); }, 12},
        {"Val blanks anywhere", [] { return Val("  1 2 3"); }, 123},
        {"Val decimal point", [] { return Val(" -3.75kg"); }, -3.75},
        {"Val second point stops", [] { return Val("1.2.3"); }, 1.2},
        {"Val exponent", [] { return Val("1.5e3x"); }, 1500},
        {"Val D exponent", [] { return Val("2d2"); }, 200},
        {"Val no number", [] { return Val("abc"); }, 0},
        {"Val empty", [] { return Val(""); }, 0},
        {"Val leading point", [] { return Val(".5"); }, 0.5},
        {"Val hex", [] { return Val("&HFF"); }, 255},
        {"Val comma stops", [] { return Val("1,234"); }, 1},
        {"Val of Null", [] { return Val(QVariant()); }, 0},
        {"Val of number", [] { return Val(QVariant(2.5)); }, 2.5},
        {"Val of date text", [] { return Val(QVariant(D(2024, 1, 2))); }, 2024},
        {"CLng half to even down", [] { return double(CLng(2.5)); }, 2},
        {"CLng half to even up", [] { return double(CLng(3.5)); }, 4},
        {"CLng negative half", [] { return double(CLng(-2.5)); }, -2},
        {"CLng text", [] { return double(CLng(QStringLiteral(" 1,234.6 "))); }, 1235},
        {"CLng true", [] { return double(CLng(true)); }, -1},
        {"CInt half", [] { return double(CInt(0.5)); }, 0},
        {"CDbl text", [] { return CDbl(QStringLiteral("-1.5E2")); }, -150},
        {"CDbl date", [] { return CDbl(D(1900, 1, 1, 12)); }, 2.5},
        {"Round half to even", [] { return Round(2.5); }, 2},
        {"Round half to even odd", [] { return Round(3.5); }, 4},
        {"Round places", [] { return Round(0.125, 2); }, 0.12},
        {"Round decimal form", [] { return Round(2.675, 2); }, 2.68},
        {"Round negative", [] { return Round(-1.235, 2); }, -1.24},
        {"Round above half", [] { return Round(1.2501, 1); }, 1.3},
        {"Round carry", [] { return Round(9.995, 2); }, 10},
        {"Round tiny", [] { return Round(0.004, 2); }, 0},
        {"Round money", [] { return Round(1234567.891, 2); }, 1234567.89},
        {"Round binary just below a decimal half", [] { return Round(0.285, 2); }, 0.28},
        {"Round beyond the quick range", [] { return Round(123456789.125, 2); }, 123456789.12},
        {"Round negative to zero has no sign", [] { return std::signbit(Round(-0.3)) ? 1.0 : 0.0; }, 0},
        {"Fix", [] { return Fix(-2.7); }, -2},
        {"Int", [] { return Int(-2.2); }, -3},
        {"Len", [] { return double(Len(QStringLiteral("资产A"))); }, 3},
        {"LenB utf-8", [] { return double(LenB(QStringLiteral("资产A"))); }, 7},
        {"InStr", [] { return double(InStr(QStringLiteral("abcabc"), QStringLiteral("c"))); }, 3},
        {"InStr from", [] { return double(InStr(4, QStringLiteral("abcabc"), QStringLiteral("c"))); }, 6},
        {"InStr absent", [] { return double(InStr(QStringLiteral("abc"), QStringLiteral("x"))); }, 0},
        {"InStr empty find", [] { return double(InStr(2, QStringLiteral("abc"), QString())); }, 2},
        {"InStr empty text", [] { return double(InStr(QString(), QString())); }, 0},
        {"InStr beyond", [] { return double(InStr(9, QStringLiteral("abc"), QStringLiteral("a"))); }, 0},
        {"InStr text compare",
         [] { return double(InStr(1, QStringLiteral("ABC"), QStringLiteral("b"), vbTextCompare)); }, 2},
        {"InStrRev", [] { return double(InStrRev(QStringLiteral("a\\b\\c"), QStringLiteral("\\"))); }, 4},
        {"InStrRev start", [] { return double(InStrRev(QStringLiteral("a\\b\\c"), QStringLiteral("\\"), 3)); }, 2},
        {"Asc", [] { return double(Asc(QStringLiteral("A"))); }, 65},
        {"StrComp text", [] { return double(StrComp(QStringLiteral("a"), QStringLiteral("A"), vbTextCompare)); }, 0},
        {"DateDiff yyyy boundary", [] { return double(DateDiff("yyyy", D(2024, 12, 31), D(2025, 1, 1))); }, 1},
        {"DateDiff m boundary", [] { return double(DateDiff("m", D(2024, 1, 31), D(2024, 2, 1))); }, 1},
        {"DateDiff m backwards", [] { return double(DateDiff("m", D(2024, 3, 1), D(2024, 1, 31))); }, -2},
        {"DateDiff q", [] { return double(DateDiff("q", D(2024, 3, 31), D(2024, 4, 1))); }, 1},
        {"DateDiff d ignores time", [] { return double(DateDiff("d", D(2024, 1, 1, 23, 59), D(2024, 1, 2))); }, 1},
        {"DateDiff w whole weeks", [] { return double(DateDiff("w", D(2024, 1, 1), D(2024, 1, 14))); }, 1},
        {"DateDiff ww sundays", [] { return double(DateDiff("ww", D(2024, 1, 6), D(2024, 1, 7))); }, 1},
        {"DateDiff ww from sunday", [] { return double(DateDiff("ww", D(2024, 1, 7), D(2024, 1, 13))); }, 0},
        {"DateDiff h boundary", [] { return double(DateDiff("h", D(2024, 1, 1, 10, 59), D(2024, 1, 1, 11, 0))); }, 1},
        {"DateDiff n", [] { return double(DateDiff("n", D(2024, 1, 1, 23, 59, 59), D(2024, 1, 2))); }, 1},
        {"DateDiff s", [] { return double(DateDiff("s", D(2024, 1, 1), D(2023, 12, 31, 23, 59))); }, -60},
        {"DatePart q", [] { return double(DatePart("q", D(2024, 8, 1))); }, 3},
        {"DatePart y", [] { return double(DatePart("y", D(2024, 3, 1))); }, 61},
        {"DatePart ww jan1", [] { return double(DatePart("ww", D(2024, 1, 6))); }, 1},
        {"DatePart ww second", [] { return double(DatePart("ww", D(2024, 1, 7))); }, 2},
        {"DatePart ww four days",
         [] { return double(DatePart("ww", D(2021, 1, 3), vbMonday, vbFirstFourDays)); }, 53},
        {"DatePart ww full week", [] { return double(DatePart("ww", D(2023, 1, 2), vbMonday, vbFirstFullWeek)); }, 1},
        {"Weekday sunday", [] { return double(Weekday(D(2024, 1, 7))); }, vbSunday},
        {"Weekday monday first", [] { return double(Weekday(D(2024, 1, 7), vbMonday)); }, 7},
        {"Year", [] { return double(Year(D(2024, 5, 6, 7, 8, 9))); }, 2024},
        {"Second", [] { return double(Second(D(2024, 5, 6, 7, 8, 9))); }, 9},
    };
    // The comparison allows a few units in the last binary place, and it takes -0 and 0 as equal.
    // That is why the row on the missing sign asks signbit and compares its answer.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.got(), c.want) << c.name;
}

// Round as its definition reads: the number's fifteen significant digits, rounded half to even in decimal.
double RoundByDigits(double x, int places) {
    // Fourteen places after the first digit make fifteen significant digits: 2.675 is written as
    // 2.67500000000000e+00. The number must be finite, since the loop below runs until it meets
    // the 'e'.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    // Collects the digits without the point as one whole number; 2.675 gives 267500000000000.
    long long digits = 0;
    for (const char* c = buf; *c != 'e'; ++c)
        if (*c != '.') digits = digits * 10 + (*c - '0');
    // The collected digits stand for the number times ten to the power 14 minus the exponent. The
    // shift turns them into units of the last place kept: for 2.675 to two places it is 0 - 14 + 2
    // = -12.
    const int shift = std::atoi(std::strchr(buf, 'e') + 1) - 14 + places;
    long long q = digits;
    // With a positive shift there is nothing to round, only zeros to append. Fifteen digits leave
    // room for three more in a long long.
    for (int i = 0; i < shift; ++i) q *= 10;
    if (shift < 0) {
        // The power of ten must fit a long long, so the shift may go down to -18. The smallest
        // value used below, 0.005 to no places, needs -3 - 14 = -17.
        long long step = 1;
        for (int i = 0; i < -shift; ++i) step *= 10;
        // For 2.675 this gives 267 with a rest of 500000000000, exactly half of the step. 267 is
        // odd, so it goes up to 268 and the result is 2.68. For 0.125 the quotient is 12, which is
        // even and stays, giving 0.12. All of this is whole-number arithmetic, so no binary error
        // can tip the decision.
        q = digits / step;
        const long long rest = digits % step;
        if (rest * 2 > step || (rest * 2 == step && q % 2 == 1)) ++q;
    }
    // The division by a power of ten comes last, so the result is the double nearest to the
    // decimal number wanted.
    const double v = double(q) / std::pow(10.0, places);
    // A quotient of zero returns a plain 0, so a small negative number such as -0.3 doesn't come
    // back as -0.
    return q == 0 ? 0 : x < 0 ? -v : v;
}

// Halves and the binary neighbours of halves, where the product's bits and the decimal digits disagree:
// amounts in cents of money sizes, rates in ten-thousandths, whole units.
TEST(Vb, RoundNearHalvesFollowsTheDecimalDigits) {
    // Counts the pairs compared, so that the skip below can't quietly empty the test.
    long checked = 0;
    // Every n up to 2000 and then each 37th gives 3028 values. With five choices of places, four
    // starting numbers and five neighbours that makes 302,800 candidates before the skip.
    for (int places : {0, 1, 2, 4, 6})
        for (long n = 0; n < 40000; n += n < 2000 ? 1 : 37) {
            const double p = std::pow(10.0, places);
            // The first two are exact halves at the place to be rounded, one in sequence and one
            // scattered over larger sizes by the remainder. For n = 3 and two places they are
            // 0.035 and 30000.095. The third walks through halves of a cent, and the last gives
            // products like a price with a discount, which fall on a half only now and then.
            for (double base : {(n + 0.5) / p, (n * 1000003 % 99999999 + 0.5) / p, n * 0.05 + 0.005, 1000 + n * 37.5 * 0.95}) {
                double x = base;
                // Steps back two doubles, so that the loop below visits the two neighbours under
                // the number, the number itself and the two above it. The starting numbers are
                // positive, so towards zero means downwards.
                for (int i = 0; i < 2; ++i) x = std::nextafter(x, 0.0);
                for (int k = -2; k <= 2; ++k, x = std::nextafter(x, 1e300)) {
                    // Below this bound the scaled number has at most eight whole digits, so
                    // fifteen significant digits leave at least seven behind the rounding place to
                    // decide it.
                    if (x * p >= 1e8) continue;
                    // Both sides must agree to the last bit; no tolerance is allowed. An ASSERT
                    // stops at the first difference, as one wrong rule would otherwise report
                    // thousands of lines.
                    ASSERT_EQ(Round(x, places), RoundByDigits(x, places)) << x << " to " << places;
                    // Half to even treats both signs alike, so the mirrored number must give the
                    // mirrored result.
                    ASSERT_EQ(Round(-x, places), RoundByDigits(-x, places)) << -x << " to " << places;
                    ++checked;
                }
            }
        }
    // Well under the number of candidates, to leave room for those skipped, yet high enough to
    // notice a loop that hardly ran.
    EXPECT_GT(checked, 100000);
}

// CStr writes up to fifteen significant digits, so 0.1 + 0.2 reads 0.3. Plain notation runs from
// 0.00001 to below 1E+15, and 999999999999999.9 becomes 1E+15 because fifteen digits round it up.
// Positions count from 1. Replace with a start drops what lies before it: "a-b-c" from 3 gives
// "b+c". Split keeps empty pieces between delimiters, but an empty text gives no piece at all.
TEST(Vb, Texts) {
    // Format takes a half away from zero, unlike Round: 2.5 gives 3 and -2.5 gives -3. Digits fill
    // a pattern from the right, so 1234567 in 000-0000 reads 123-4567. The letters mm mean minutes
    // after hours and the month elsewhere; "yyyy-mm-dd hh:mm:ss" has one of each. A value rounded
    // to zero loses its minus sign. Text that is neither number nor date passes through unchanged,
    // and a date under a number pattern shows its day number.
    const TextCase cases[] = {
        {"CStr double", [] { return CStr(1.5); }, "1.5"},
        {"CStr sum", [] { return CStr(0.1 + 0.2); }, "0.3"},
        {"CStr whole double", [] { return CStr(100.0); }, "100"},
        {"CStr big", [] { return CStr(1e20); }, "1E+20"},
        {"CStr negative", [] { return CStr(-0.25); }, "-0.25"},
        {"CStr smallest plain", [] { return CStr(0.00001); }, "0.00001"},
        {"CStr below plain", [] { return CStr(0.000001); }, "1E-06"},
        {"CStr 15 digits", [] { return CStr(123456789012345.0); }, "123456789012345"},
        {"CStr 15 digits rounded", [] { return CStr(1234567890.1234567); }, "1234567890.12346"},
        {"CStr 1e15", [] { return CStr(1e15); }, "1E+15"},
        {"CStr just below 1e15", [] { return CStr(999999999999999.9); }, "1E+15"},
        {"CStr amount", [] { return CStr(7 * 100.5); }, "703.5"},
        {"CStr int", [] { return CStr(42); }, "42"},
        {"CStr bool", [] { return CStr(true); }, "True"},
        {"CStr Null", [] { return CStr(QVariant()); }, ""},
        {"CStr date", [] { return CStr(D(2024, 1, 2)); }, "2024-01-02"},
        {"CStr date time", [] { return CStr(D(2024, 1, 2, 3, 4, 5)); }, "2024-01-02 03:04:05"},
        {"CStr time", [] { return CStr(QTime(8, 30)); }, "08:30:00"},
        {"Nz null", [] { return Nz(QVariant()).toString(); }, ""},
        {"Nz default", [] { return Nz(QVariant(), "x").toString(); }, "x"},
        {"Nz value", [] { return Nz("a", "x").toString(); }, "a"},
        {"IIf", [] { return IIf(1 > 2, "a", "b").toString(); }, "b"},
        {"Left", [] { return Left(QStringLiteral("固定资产"), 2); }, "固定"},
        {"Left too long", [] { return Left(QStringLiteral("ab"), 5); }, "ab"},
        {"Right", [] { return Right(QStringLiteral("A0099"), 4); }, "0099"},
        {"Mid", [] { return Mid(QStringLiteral("abcdef"), 2, 3); }, "bcd"},
        {"Mid rest", [] { return Mid(QStringLiteral("abcdef"), 5); }, "ef"},
        {"Mid beyond", [] { return Mid(QStringLiteral("abc"), 9, 2); }, ""},
        {"Split Join", [] { return Join(Split(QStringLiteral("a,b,,c,"), ","), "|"); }, "a|b||c|"},
        {"Split limit", [] { return Join(Split(QStringLiteral("a,b,c"), ",", 2), "|"); }, "a|b,c"},
        {"Split empty", [] { return QString::number(Split(QString(), ",").size()); }, "0"},
        {"Split no delimiter", [] { return Join(Split(QStringLiteral("a b"), QString()), "|"); }, "a b"},
        {"Replace", [] { return Replace(QStringLiteral("a-b-c"), "-", "+"); }, "a+b+c"},
        {"Replace start drops head", [] { return Replace(QStringLiteral("a-b-c"), "-", "+", 3); }, "b+c"},
        {"Replace count", [] { return Replace(QStringLiteral("a-b-c"), "-", "", 1, 1); }, "ab-c"},
        {"Replace text compare", [] { return Replace(QStringLiteral("aXbx"), "x", "_", 1, -1, vbTextCompare); }, "a_b_"},
        {"Trim blanks only", [] { return Trim(QStringLiteral("  a\t ")); }, "a\t"},
        {"LTrim", [] { return LTrim(QStringLiteral("  a ")); }, "a "},
        {"RTrim", [] { return RTrim(QStringLiteral("  a ")); }, "  a"},
        {"UCase", [] { return UCase(QStringLiteral("aB")); }, "AB"},
        {"Space", [] { return Space(3); }, "   "},
        {"String", [] { return String(3, QStringLiteral("xy")); }, "xxx"},
        {"String code", [] { return String(2, 48); }, "00"},
        {"Chr", [] { return Chr(13) + Chr(10); }, "\r\n"},
        // Numbers
        {"Format 0", [] { return Format(2.5, "0"); }, "3"},
        {"Format 0 negative", [] { return Format(-2.5, "0"); }, "-3"},
        {"Format 0.00", [] { return Format(1.005, "0.00"); }, "1.01"},
        {"Format 0.00 pads", [] { return Format(3, "0.00"); }, "3.00"},
        {"Format grouping", [] { return Format(1234567.891, "#,##0.00"); }, "1,234,567.89"},
        {"Format grouping small", [] { return Format(0.5, "#,##0.00"); }, "0.50"},
        {"Format percent", [] { return Format(0.256, "0%"); }, "26%"},
        {"Format percent places", [] { return Format(0.12345, "0.00%"); }, "12.35%"},
        {"Format Fixed", [] { return Format(-1234.5, "Fixed"); }, "-1234.50"},
        {"Format Standard", [] { return Format(1234.5, "Standard"); }, "1,234.50"},
        {"Format Percent", [] { return Format(0.5, "Percent"); }, "50.00%"},
        {"Format 000", [] { return Format(7, "000"); }, "007"},
        {"Format 000 wider", [] { return Format(1234, "000"); }, "1234"},
        {"Format # drops zero", [] { return Format(0, "#"); }, ""},
        {"Format #.## point stays", [] { return Format(1, "#.##"); }, "1."},
        {"Format 0.## optional", [] { return Format(1.5, "0.##"); }, "1.5"},
        {"Format literal", [] { return Format(12, "\"No.\"000"); }, "No.012"},
        {"Format escaped", [] { return Format(5, "0\\元"); }, "5元"},
        {"Format interleaved", [] { return Format(1234567, "000-0000"); }, "123-4567"},
        {"Format sections negative", [] { return Format(-5, "0;(0)"); }, "(5)"},
        {"Format sections zero", [] { return Format(0, "0;(0);\"零\""); }, "零"},
        {"Format negative to zero", [] { return Format(-0.001, "0.00"); }, "0.00"},
        {"Format scientific", [] { return Format(12345, "Scientific"); }, "1.23E+04"},
        {"Format numeric text", [] { return Format(QStringLiteral("3.14159"), "0.00"); }, "3.14"},
        {"Format text stays", [] { return Format(QStringLiteral("abc"), "0.00"); }, "abc"},
        {"Format Null", [] { return Format(QVariant(), "0.00"); }, ""},
        {"Format no pattern", [] { return Format(2.50); }, "2.5"},
        {"Format Yes/No", [] { return Format(true, "Yes/No"); }, "Yes"},
        // Dates
        {"Format yyyy-mm-dd", [] { return Format(D(2024, 3, 5, 14, 7, 9), "yyyy-mm-dd"); }, "2024-03-05"},
        {"Format stamp", [] { return Format(D(2024, 3, 5, 14, 7, 9), "yyyy-mm-dd hh:mm:ss"); }, "2024-03-05 14:07:09"},
        {"Format nn", [] { return Format(D(2024, 3, 5, 14, 7, 9), "hh:nn:ss"); }, "14:07:09"},
        {"Format yyyymmdd", [] { return Format(D(2024, 3, 5), "yyyymmdd"); }, "20240305"},
        {"Format mm alone is month", [] { return Format(D(2024, 3, 5), "mm"); }, "03"},
        {"Format dd", [] { return Format(D(2024, 3, 5), "dd"); }, "05"},
        {"Format m d", [] { return Format(D(2024, 3, 5), "m/d"); }, "3/5"},
        {"Format upper case", [] { return Format(D(2024, 3, 5), "YYYY-MM-DD"); }, "2024-03-05"},
        {"Format yy q", [] { return Format(D(2024, 8, 5), "yyq"); }, "243"},
        {"Format chinese", [] { return Format(D(2024, 3, 5), "yyyy年m月d日"); }, "2024年3月5日"},
        {"Format General Date", [] { return Format(QStringLiteral("2024-3-5 8:00"), "General Date"); }, "2024-03-05 08:00:00"},
        {"Format Short Date", [] { return Format(D(2024, 3, 5, 1, 2, 3), "Short Date"); }, "2024-03-05"},
        {"Format Long Time", [] { return Format(D(2024, 3, 5, 1, 2, 3), "Long Time"); }, "01:02:03"},
        {"Format Short Time", [] { return Format(D(2024, 3, 5, 1, 2, 3), "Short Time"); }, "01:02"},
        {"Format AM/PM", [] { return Format(D(2024, 3, 5, 13, 2, 3), "h:nn AM/PM"); }, "1:02 PM"},
        {"Format dddd", [] { return Format(D(2024, 3, 5), "dddd"); }, "星期二"},
        {"Format date text", [] { return Format(QStringLiteral("2024-3-5 8:00"), "yyyymmdd hh"); }, "20240305 08"},
        {"Format date as number", [] { return Format(D(1900, 1, 1), "0"); }, "2"},
        {"Format non-date text", [] { return Format(QStringLiteral("n/a"), "yyyy"); }, "n/a"},
    };
    // Qt compares a null and an empty QString as equal, so the rows for Null check the content and
    // not the kind of emptiness.
    for (const auto& c : cases) EXPECT_EQ(c.got(), c.want) << c.name;
}

// IsNumeric asks about the whole text, where Val takes what it can: "12abc" has the value 12 but
// isn't numeric. Blanks around the number, grouping commas, exponents and &H are accepted, a lone
// point or sign is not.
TEST(Vb, Predicates) {
    // The two flags are set apart because a value may be neither, as an impossible date is. IsDate
    // checks the calendar: 29 February passes for 2024 and fails for 2023, and 24:00:00 is
    // refused. A time without a date counts as a date.
    const struct {
        QVariant value;
        bool numeric, date;
    } cases[] = {
        {" 12 ", true, false},    {"-1.5e3", true, false},       {"1,234.5", true, false},
        {"&HFF", true, false},    {"12abc", false, false},       {"", false, false},
        {".", false, false},      {"-", false, false},           {QVariant(), false, false},
        {3.5, true, false},       {true, true, false},           {"2024-1-31", false, true},
        {"2024/01/31 08:30", false, true}, {"2024年1月31日", false, true}, {"8:30:15", false, true},
        {"2024-2-30", false, false}, {"25:00", false, false},   {D(2024, 1, 1), false, true},
        {"2024-02-29 23:59:59", false, true}, {"2023-02-29", false, false}, {"2024-01-31 24:00:00", false, false},
        {"0099-01-31", false, true}, {" 2024-01-31 ", false, true}, {"2024-01-3x", false, false},
    };
    for (const auto& c : cases) {
        // Both predicates see the same value in each row, so text accepted by the wrong one is
        // noticed as well.
        EXPECT_EQ(IsNumeric(c.value), c.numeric) << c.value.toString().toStdString();
        EXPECT_EQ(IsDate(c.value), c.date) << c.value.toString().toStdString();
    }
    EXPECT_TRUE(IsNull(QVariant()));
    // An empty QString is still a text; Null is the variant that holds nothing.
    EXPECT_FALSE(IsNull(QString()));
    EXPECT_TRUE(CBool(QStringLiteral("true")));
    EXPECT_FALSE(CBool(0));
    // Any number other than zero is true, also when it comes as text.
    EXPECT_TRUE(CBool(QStringLiteral("-2")));
}

// Adding months keeps the day when it exists and otherwise takes the month's last day: 31 January
// plus one month is 29 February 2024. DateSerial carries over instead: day 32 of January is 1
// February, day 0 is the last day of the month before, month 0 is the previous December. Two-digit
// years are placed in a century, 24 in 2024 and 35 in 1935.
TEST(Vb, Dates) {
    // In a negative serial the whole part counts days back, while the fraction still counts hours
    // forward: -1.5 is one day before 30 December 1899, at noon. A time without a date falls on
    // day 0, which is 30 December 1899. In DateAdd "w" adds single days and "ww" weeks, and the
    // interval may be written in capitals.
    const DateCase cases[] = {
        {"DateAdd m clamps", [] { return DateAdd("m", 1, D(2024, 1, 31)); }, D(2024, 2, 29)},
        {"DateAdd m clamps back", [] { return DateAdd("m", -1, D(2024, 3, 31, 9)); }, D(2024, 2, 29, 9)},
        {"DateAdd yyyy leap", [] { return DateAdd("yyyy", 1, D(2024, 2, 29)); }, D(2025, 2, 28)},
        {"DateAdd q", [] { return DateAdd("q", 1, D(2024, 11, 30)); }, D(2025, 2, 28)},
        {"DateAdd d", [] { return DateAdd("d", 40, D(2024, 1, 1, 8)); }, D(2024, 2, 10, 8)},
        {"DateAdd w is days", [] { return DateAdd("w", 3, D(2024, 1, 1)); }, D(2024, 1, 4)},
        {"DateAdd ww", [] { return DateAdd("WW", 2, D(2024, 1, 1)); }, D(2024, 1, 15)},
        {"DateAdd h over midnight", [] { return DateAdd("h", 3, D(2024, 1, 1, 22)); }, D(2024, 1, 2, 1)},
        {"DateAdd n back", [] { return DateAdd("n", -90, D(2024, 1, 1, 0, 30)); }, D(2023, 12, 31, 23)},
        {"DateAdd s", [] { return DateAdd("s", 61, D(2024, 1, 1)); }, D(2024, 1, 1, 0, 1, 1)},
        {"DateSerial month 13", [] { return DateSerial(2024, 13, 1); }, D(2025, 1, 1)},
        {"DateSerial month 0", [] { return DateSerial(2024, 0, 15); }, D(2023, 12, 15)},
        {"DateSerial day 0", [] { return DateSerial(2024, 3, 0); }, D(2024, 2, 29)},
        {"DateSerial day 32", [] { return DateSerial(2024, 1, 32); }, D(2024, 2, 1)},
        {"DateSerial month -1", [] { return DateSerial(2024, -1, 1); }, D(2023, 11, 1)},
        {"DateSerial two-digit", [] { return DateSerial(24, 1, 1); }, D(2024, 1, 1)},
        {"DateSerial 1930s", [] { return DateSerial(35, 1, 1); }, D(1935, 1, 1)},
        {"CDate text", [] { return CDate(QStringLiteral("2024-1-31 8:05")); }, D(2024, 1, 31, 8, 5)},
        {"CDate iso T", [] { return CDate(QStringLiteral("2024-01-31T08:05:06")); }, D(2024, 1, 31, 8, 5, 6)},
        {"CDate iso", [] { return CDate(QStringLiteral("2024-01-31 08:05:06")); }, D(2024, 1, 31, 8, 5, 6)},
        {"CDate number", [] { return CDate(45292.5); }, D(2024, 1, 1, 12)},
        {"CDate negative serial", [] { return CDate(-1.5); }, D(1899, 12, 29, 12)},
        {"CDate time", [] { return CDate(QStringLiteral("13:30")); }, D(1899, 12, 30, 13, 30)},
        {"CDate pm", [] { return CDate(QStringLiteral("2024-1-1 1:30 PM")); }, D(2024, 1, 1, 13, 30)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got(), c.want) << c.name;
    // The way back from the CDate row for the same number, so the two conversions agree on day
    // zero and on the fraction.
    EXPECT_DOUBLE_EQ(ToOADate(D(2024, 1, 1, 12)), 45292.5);
}

// The numbers are VB's own: 5 for a bad argument, 6 for overflow, 13 for a type that doesn't
// match, 94 for a wrong use of Null.
TEST(Vb, ErrorsRaiseAsVb) {
    // 3e9 is beyond the 32-bit limit of 2147483647 and 40000 beyond the 16-bit limit of 32767. An
    // empty text raises 13 where Null raises 94, so the two must stay distinct up to the
    // conversion. Adding 9000 years to 2024 would pass the year 9999.
    const ErrorCase cases[] = {
        {"CLng text", [] { CLng(QStringLiteral("12abc")); }, 13},
        {"CLng empty", [] { CLng(QString()); }, 13},
        {"CLng Null", [] { CLng(QVariant()); }, 94},
        {"CLng overflow", [] { CLng(3e9); }, 6},
        {"CInt overflow", [] { CInt(40000); }, 6},
        {"CDate text", [] { CDate(QStringLiteral("soon")); }, 13},
        {"Mid start 0", [] { Mid(QStringLiteral("abc"), 0); }, 5},
        {"Left negative", [] { Left(QStringLiteral("abc"), -1); }, 5},
        {"Asc empty", [] { Asc(QString()); }, 5},
        {"DateAdd interval", [] { DateAdd("x", 1, D(2024, 1, 1)); }, 5},
        {"DateAdd range", [] { DateAdd("yyyy", 9000, D(2024, 1, 1)); }, 5},
        {"Round negative places", [] { Round(1.5, -1); }, 5},
    };
    for (const auto& c : cases) {
        // Err is shared by all rows. Without this, the number left by one row could satisfy the
        // check of the next.
        Err::Clear();
        try {
            c.call();
            // Reached when the call returns normally. The failure is noted and the loop goes on
            // with the other rows.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const VbError& e) {
            // The error is reported twice, in the exception and in the Err state; code that reads
            // either must see the same number.
            EXPECT_EQ(e.Number, c.number) << c.name;
            EXPECT_EQ(Err::Number(), c.number) << c.name;
        }
    }
    // The last row leaves its error pending, so it is cleared for the tests that follow in this
    // process.
    Err::Clear();
}
