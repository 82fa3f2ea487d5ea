/*
 * Reproduces Visual Basic's conversion, rounding, formatting, text and date functions on Qt types.
 * Conversions sort a QVariant by type into Null, Bool, number, date or text; arguments a function
 * cannot take raise a numbered error through Err. Numbers become text through Decimal, a form of
 * fifteen significant digits that roundDecimal and splitDecimal work on, with a quicker path for
 * plain values. Format resolves named formats, then hands the value to formatNumber or formatDate.
 * Dates count from kEpoch, and date arithmetic uses wall-clock time without zone shifts.
 */
#include "util/vb.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/Err.h"

int PlainNumberChars(double x, char (&buf)[48]) {
    const double a = std::fabs(x);
    if (!(a >= 1e-5 && a < 1e15)) return 0;
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (r.ec != std::errc()) return 0;
    int significant = 0;
    bool leading = true;
    for (const char* p = buf; p < r.ptr; ++p) {
        if (*p < '0' || *p > '9') continue;
        if (leading && *p == '0') continue;
        leading = false;
        ++significant;
    }
    // Trailing zeros of a whole number are not significant but are printed; count them out.
    if (std::memchr(buf, '.', size_t(r.ptr - buf)) == nullptr)
        for (const char* p = r.ptr - 1; p > buf && *p == '0'; --p) --significant;
    return significant > 15 ? 0 : int(r.ptr - buf);
}

namespace {

[[noreturn]] void invalidArgument() { Err::Raise(5, QStringLiteral("无效的过程调用或参数")); }
[[noreturn]] void overflow() { Err::Raise(6, QStringLiteral("溢出")); }
[[noreturn]] void typeMismatch() { Err::Raise(13, QStringLiteral("类型不匹配")); }
[[noreturn]] void invalidNull() { Err::Raise(94, QStringLiteral("无效使用 Null")); }

// Day 0 of the serial date count. A value on this day stands for a bare time: parseDateParts gives
// times this day, and CStr prints such values without a date.
const QDate kEpoch(1899, 12, 30);

// Local times are read in the zone the process started in. Without TZ, the C library looks at
// /etc/localtime again on every conversion, and every local QDateTime made asks it: a stored line
// with two dates cost more in those look-ups than in its insert.
const bool kZoneReadOnce = [] {
    // A TZ already set is kept. The leading colon makes the C library take the rest as a file
    // name.
    if (!std::getenv("TZ")) ::setenv("TZ", ":/etc/localtime", 0);
    return true;
}();

bool isDateType(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::QDateTime || t == QMetaType::QDate || t == QMetaType::QTime;
}
// Bool is left out because it needs its own treatment: CDbl turns True into -1, while QVariant
// would give 1.
bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}
QDateTime dateOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(kEpoch, v.toTime());
    default: return v.toDateTime();
    }
}

// ---- decimal form of a double, as VB formats and rounds it: 15 significant digits ----

// |x| = 0.digits × 10^exp; digits has no trailing zeros and is empty for 0.
struct Decimal {
    QByteArray digits;
    int exp = 0;
};

// The sign is dropped, and callers add it back. 1234.5 prints as "1.23450000000000e+03", so the
// digits are "12345" and exp is 3 + 1 = 4, which reads 0.12345 × 10^4. Infinity and NaN come out
// like 0, so numberText tests for them beforehand.
Decimal decimalOf(double x) {
    Decimal d;
    if (x == 0 || !std::isfinite(x)) return d;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    const char* e = std::strchr(buf, 'e');
    d.digits.append(buf[0]);
    d.digits.append(buf + 2, int(e - buf - 2));
    d.exp = std::atoi(e + 1) + 1;
    while (d.digits.endsWith('0')) d.digits.chop(1);
    return d;
}

// Rounds to `places` digits after the decimal point; halves away from zero or to even.
Decimal roundDecimal(Decimal d, int places, bool halfEven) {
    // keep is the number of digits that survive. 2.675 is "2675" with exp 1, so two places keep
    // three digits, and the 5 after them decides.
    const int keep = d.exp + places;
    if (keep >= d.digits.size()) return d;
    // At least one zero stands between the last kept place and the first digit, as in 0.004 to one
    // place, so nothing can round up.
    if (keep < 0) return Decimal{};
    const char next = d.digits.at(keep);
    bool up = next > '5';
    if (next == '5') {
        const bool more = keep + 1 < d.digits.size();  // trailing zeros are stripped, so any digit counts
        const bool prevOdd = keep > 0 && ((d.digits.at(keep - 1) - '0') & 1);
        // Half to even turns 2.675 into 2.68 and 2.665 into 2.66; half away from zero gives 2.68
        // and 2.67. A digit after the 5 puts the value above the half, so it rounds up either way.
        up = !halfEven || more || prevOdd;
    } else if (next < '5') {
        up = false;
    }
    d.digits.truncate(keep);
    if (up) {
        // The carry runs left through nines. When it leaves the front, a 1 is prepended and exp
        // grows: 9.99 to one place ends as "1" with exp 2, which is 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) d.digits[i] = char(d.digits[i] + 1);
        else {
            d.digits.prepend('1');
            ++d.exp;
        }
    }
    while (d.digits.endsWith('0')) d.digits.chop(1);
    if (d.digits.isEmpty()) d.exp = 0;
    return d;
}

// Integer digits ("0" for none) and exactly `places` fraction digits.
void splitDecimal(const Decimal& d, int places, QString* intPart, QString* fracPart) {
    // The fraction is cut here, not rounded, so d must have been rounded to places before. "12"
    // with exp 4 gives "1200" and no fraction; "5" with exp -2 gives "0" and, for three places,
    // "005".
    QString digits = QString::fromLatin1(d.digits);
    if (d.exp > 0) {
        if (digits.size() < d.exp) digits += QString(d.exp - digits.size(), QLatin1Char('0'));
        *intPart = digits.left(d.exp);
        digits = digits.mid(d.exp);
    } else {
        *intPart = QStringLiteral("0");
        digits = QString(-d.exp, QLatin1Char('0')) + digits;
    }
    if (d.digits.isEmpty()) digits.clear();
    *fracPart = (digits + QString(qMax(0, places - int(digits.size())), QLatin1Char('0'))).left(places);
}

// Most values of a table (amounts, prices, quantities) print in plain notation with at most 15
// significant digits; their shortest round-trip form is then exactly the 15-digit rounding, so it is
// taken without the decimal detour (which costs more than the rest of a grid load).
bool plainShortText(double x, QString* out) {
    char buf[48];
    const int n = PlainNumberChars(x, buf);
    if (n == 0) return false;
    *out = QString::fromLatin1(buf, n);
    return true;
}

QString numberText(double x) {
    if (QString fast; plainShortText(x, &fast)) return fast;
    if (std::isnan(x)) return QStringLiteral("NaN");
    if (std::isinf(x)) return x < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    const Decimal d = decimalOf(x);
    if (d.digits.isEmpty()) return QStringLiteral("0");
    const QString sign = x < 0 ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(d.digits);
    // Plain notation covers 1e-5 up to 1e15. 1e15 has exp 16 and prints as "1E+15"; 0.0000015 has
    // exp -5 and prints as "1.5E-06".
    if (d.exp > 15 || d.exp < -4) {
        QString mant = digits.left(1);
        if (digits.size() > 1) mant += QLatin1Char('.') + digits.mid(1);
        const int e = d.exp - 1;
        return sign + mant + (e < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
               QStringLiteral("%1").arg(std::abs(e), 2, 10, QLatin1Char('0'));
    }
    QString ip, fp;
    splitDecimal(d, std::max<int>(0, int(digits.size()) - d.exp), &ip, &fp);
    return sign + ip + (fp.isEmpty() ? QString() : QLatin1Char('.') + fp);
}

// ---- parsing numbers as VB's conversions do ----

bool parseRadix(const QString& s, double* out) {
    // Needs "&H" or "&O" and at least one digit, and refuses values above 32 bits. Up to four hex
    // digits count as 16 bits: "&HFFFF" is -1, while "&H0FFFF", with five, is 65535, and
    // "&HFFFFFFFF" is -1 again.
    if (s.size() < 3 || s.at(0) != QLatin1Char('&')) return false;
    const QChar k = s.at(1).toUpper();
    const int base = k == QLatin1Char('H') ? 16 : k == QLatin1Char('O') ? 8 : 0;
    if (!base) return false;
    bool ok = false;
    const qint64 v = s.mid(2).toLongLong(&ok, base);
    if (!ok || v > 0xFFFFFFFFLL) return false;
    // VB reads &H as a 16- or 32-bit signed value.
    if (s.size() - 2 <= 4 && base == 16 && v > 0x7FFF) *out = double(v - 0x10000);
    else if (v > 0x7FFFFFFF) *out = double(v - 0x100000000LL);
    else *out = double(v);
    return true;
}

// A whole text as a number: blanks around, a sign, digits with thousands commas, a point, an exponent.
bool parseNumeric(const QString& text, double* out) {
    const QString s = text.trimmed();
    if (parseRadix(s, out)) return true;
    static const QRegularExpression re(
        QStringLiteral("^([+-]?)\\s*((?:\\d[\\d,]*)?)(?:\\.(\\d*))?(?:[EeDd]([+-]?\\d+))?$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch()) return false;
    QString ip = m.captured(2);
    const QString fp = m.captured(3);
    if (ip.isEmpty() && fp.isEmpty()) return false;
    ip.remove(QLatin1Char(','));
    QString norm = m.captured(1) + (ip.isEmpty() ? QStringLiteral("0") : ip) + QLatin1Char('.') + fp;
    if (!m.captured(4).isEmpty()) norm += QLatin1Char('e') + m.captured(4);
    bool ok = false;
    *out = norm.toDouble(&ok);
    return ok;
}

// ---- parsing dates ----

int twoDigitYear(int y) { return y < 30 ? 2000 + y : y < 100 ? 1900 + y : y; }

bool parseTime(const QString& s, QTime* out) {
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2})[:：](\\d{1,2})(?:[:：](\\d{1,2})(?:\\.\\d+)?)?\\s*(AM|PM|A|P|上午|下午)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(s.trimmed());
    if (!m.hasMatch()) return false;
    int h = m.captured(1).toInt();
    const QString ampm = m.captured(4).toUpper();
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12) return false;
        const bool pm = ampm.startsWith(QLatin1Char('P')) || ampm == QStringLiteral("下午");
        // h % 12 maps 12 to 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 3 PM is
        // 15.
        h = h % 12 + (pm ? 12 : 0);
    }
    const QTime t(h, m.captured(2).toInt(), m.captured(3).toInt());
    if (!t.isValid()) return false;
    *out = t;
    return true;
}

// The date and time a text names, without making a local QDateTime: that asks the C library for the
// time zone, which rereads it from disk, and IsDate runs for every date field of every line stored.
// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", as the program writes dates, read without a pattern.
bool parseIsoText(const QString& s, QDate* day, QTime* time) {
    if (s.size() != 10 && s.size() != 19) return false;
    auto num = [&](int at, int n) {
        int v = 0;
        for (int i = at; i < at + n; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9') return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    if (s.at(4) != u'-' || s.at(7) != u'-') return false;
    const int y = num(0, 4), mo = num(5, 2), d = num(8, 2);
    // num gives -1 for a part with a non-digit, which these tests catch. A false result is not
    // final: parseDateParts tries its wider pattern next, which reads years below 100 as two-digit
    // years.
    if (y < 100 || mo < 0 || d < 0) return false;
    const QDate date(y, mo, d);
    if (!date.isValid()) return false;
    QTime t(0, 0);
    if (s.size() == 19) {
        if (s.at(10) != u' ' || s.at(13) != u':' || s.at(16) != u':') return false;
        const int h = num(11, 2), mi = num(14, 2), sec = num(17, 2);
        if (h < 0 || mi < 0 || sec < 0) return false;
        t = QTime(h, mi, sec);
        if (!t.isValid()) return false;
    }
    *day = date;
    *time = t;
    return true;
}

bool parseDateParts(const QString& text, QDate* day, QTime* time) {
    // The fixed layout comes first because it needs no pattern, then a bare time, which is given
    // the day kEpoch, then year, month and day with "-", "/", "." or the Chinese marks between
    // them and an optional time after a blank or "T".
    if (parseIsoText(text, day, time)) return true;
    const QString s = text.trimmed();
    if (s.isEmpty()) return false;
    QTime t(0, 0);
    if (parseTime(s, &t)) {
        *day = kEpoch;
        *time = t;
        return true;
    }
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,4})\\s*(?:[-/.]|年)\\s*(\\d{1,2})\\s*(?:[-/.]|月)\\s*(\\d{1,2})\\s*日?(?:(?:\\s+|T)(.+))?$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch()) return false;
    // Two-digit years pivot at 30: 29 gives 2029 and 30 gives 1930. QDate rejects impossible days
    // such as 30 February.
    const QDate d(twoDigitYear(m.captured(1).toInt()), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid() || d.year() < 100) return false;
    if (!m.captured(4).isEmpty() && !parseTime(m.captured(4), &t)) return false;
    *day = d;
    *time = t;
    return true;
}

bool parseDate(const QString& text, QDateTime* out) {
    QDate d;
    QTime t;
    if (!parseDateParts(text, &d, &t)) return false;
    *out = QDateTime(d, t);
    return true;
}

void checkDate(const QDateTime& d) {
    if (!d.isValid() || d.date().year() < 100 || d.date().year() > 9999) invalidArgument();
}

// Callers compare the result with lower-case names, so the interval is trimmed and lowered here,
// and an unknown one raises before any calculation.
QString intervalOf(const QString& interval) {
    const QString i = interval.trimmed().toLower();
    static const QStringList known{QStringLiteral("yyyy"), QStringLiteral("q"), QStringLiteral("m"),
                                   QStringLiteral("y"),    QStringLiteral("d"), QStringLiteral("w"),
                                   QStringLiteral("ww"),   QStringLiteral("h"), QStringLiteral("n"),
                                   QStringLiteral("s")};
    if (!known.contains(i)) invalidArgument();
    return i;
}

// Seconds since 1899-12-30 00:00 of the local wall-clock time (no time-zone shifts, as VB).
qint64 wallSeconds(const QDateTime& d) {
    return kEpoch.daysTo(d.date()) * 86400 + d.time().msecsSinceStartOfDay() / 1000;
}
QDateTime fromWallSeconds(qint64 s) {
    // Rounds the day count down for times before kEpoch: -1 second gives day -1 and 86399 seconds,
    // which is 23:59:59 on 1899-12-29. Plain division would give day 0 and a negative rest.
    const qint64 days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    return QDateTime(kEpoch.addDays(days), QTime(0, 0).addSecs(int(s - days * 86400)));
}
// Division rounding down for a positive b, where C++ rounds toward zero: floorDiv(-1, 7) is -1,
// not 0.
qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Index of the week (starting on firstDayOfWeek) that holds the date.
qint64 weekIndex(const QDate& d, int firstDayOfWeek) {
    // 1899-12-31 was a Sunday.
    const qint64 sundayOffset = QDate(1899, 12, 31).daysTo(d);
    // With weeks from Monday (2), Sunday 1899-12-31 gives floorDiv(-1, 7) = -1 and the Monday
    // after it gives 0, so the index steps at the chosen first day.
    return floorDiv(sundayOffset - (firstDayOfWeek - 1), 7);
}
int firstDay(int firstDayOfWeek) {
    // 0, which in Visual Basic asks for the system setting, is taken as Sunday.
    if (firstDayOfWeek == 0) return vbSunday;
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7) invalidArgument();
    return firstDayOfWeek;
}

QDate weekOneStart(int year, int firstDayOfWeek, int firstWeekOfYear) {
    const QDate jan1(year, 1, 1);
    // Days from the start of the week to 1 January; the added 7 and second % keep it in 0..6 for
    // years before 1900. 1 January 2025 is a Wednesday, so weeks from Monday give 2.
    const int before = int(((QDate(1899, 12, 31).daysTo(jan1) - (firstDayOfWeek - 1)) % 7 + 7) % 7);
    const QDate start = jan1.addDays(-before);
    switch (firstWeekOfYear) {
    // 7 - before is the number of days the first week has in the new year. For 2025 from Monday
    // that is 5, so week one starts on 2024-12-30; the full-week rule moves on to 2025-01-06.
    case vbFirstFourDays: return 7 - before >= 4 ? start : start.addDays(7);
    case vbFirstFullWeek: return before == 0 ? start : start.addDays(7);
    default: return start;
    }
}

QString monthName(int m) {
    static const char* const names[] = {"一月", "二月", "三月", "四月",   "五月",   "六月",
                                        "七月", "八月", "九月", "十月", "十一月", "十二月"};
    return QString::fromUtf8(names[m - 1]);
}
// Takes Visual Basic's numbering, Sunday 1 to Saturday 7, so formatDate converts Qt's Monday 1 to
// Sunday 7 with dayOfWeek() % 7 + 1.
QString dayName(int vbWeekday, bool abbreviated) {
    static const char* const names[] = {"日", "一", "二", "三", "四", "五", "六"};
    return QString::fromUtf8(abbreviated ? "周" : "星期") + QString::fromUtf8(names[vbWeekday - 1]);
}

} // namespace

// ---- conversions ----

double Val(const QString& text) {
    // Read on the stack: a number is read for every cell of a large list, and two heap copies per text
    // were most of its cost.
    QVarLengthArray<char16_t, 64> s;
    // Blanks, tabs and line ends are dropped wherever they stand, so "1 200" reads as 1200.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s.append(c.unicode());
    const qsizetype n = s.size();
    if (n > 0 && s[0] == u'&') {
        const QString str(reinterpret_cast<const QChar*>(s.constData()), n);
        static const QRegularExpression radix(QStringLiteral("^&([HhOo])([0-9A-Fa-f]*)"));
        const QRegularExpressionMatch m = radix.match(str);
        QString digits = m.captured(2);
        const bool hex = m.captured(1).compare(QLatin1String("h"), Qt::CaseInsensitive) == 0;
        // The pattern lets hex digits through for &O too; here an octal text is cut at its first
        // digit above 7, so "&O178" reads as octal 17, which is 15.
        if (!hex) {
            int k = 0;
            while (k < digits.size() && digits.at(k) >= QLatin1Char('0') && digits.at(k) <= QLatin1Char('7'))
                ++k;
            digits.truncate(k);
        }
        double v = 0;
        if (digits.isEmpty() || !parseRadix(QLatin1Char('&') + m.captured(1) + digits, &v)) return 0;
        return v;
    }
    // sign, digits, point, digits, exponent: as far as they go
    QVarLengthArray<char, 64> num;
    qsizetype i = 0;
    auto digit = [&](qsizetype k) { return k < n && s[k] >= u'0' && s[k] <= u'9'; };
    // Reading stops at the first character that does not fit, so "12.5kg" gives 12.5 and "1,200"
    // gives 1, where parseNumeric would read 1200.
    if (i < n && (s[i] == u'+' || s[i] == u'-')) num.append(char(s[i++]));
    int mantissa = 0;
    while (digit(i))
        num.append(char(s[i++])), ++mantissa;
    if (i < n && s[i] == u'.') {
        num.append('.');
        ++i;
        while (digit(i))
            num.append(char(s[i++])), ++mantissa;
    }
    if (mantissa == 0) return 0;
    if (i < n && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
        // The exponent counts only with a digit after it, so "12e" is 12. D is rewritten as e
        // because strtod does not read it as an exponent.
        if (digit(j)) {
            num.append('e');
            for (qsizetype k = i + 1; k < j; ++k)
                num.append(char(s[k]));
            while (digit(j))
                num.append(char(s[j++]));
        }
    }
    num.append('\0');
    const double v = std::strtod(num.constData(), nullptr);
    // An exponent too large makes strtod return infinity, which becomes 0 here.
    return std::isfinite(v) ? v : 0;
}

double Val(const QVariant& value) {
    // Null gives 0 and numbers pass through; the rest is read from its CStr text, so True gives 0
    // and the date 2024-03-05 gives 2024.
    if (IsNull(value)) return 0;
    if (isNumberType(value)) return value.toDouble();
    return Val(CStr(value));
}

QString CStr(const QVariant& value) {
    if (IsNull(value)) return QString();
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isDateType(value)) {
        const QDateTime d = dateOf(value);
        // A value on kEpoch is a bare time and a value at midnight a bare date; midnight on kEpoch
        // prints "00:00:00" because this test comes first.
        if (d.date() == kEpoch) return d.time().toString(QStringLiteral("HH:mm:ss"));
        if (d.time() == QTime(0, 0)) return d.date().toString(QStringLiteral("yyyy-MM-dd"));
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // These integer types print with their full digits; numberText would go through double and
    // keep fifteen.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::Long || value.typeId() == QMetaType::Short)
        return QString::number(value.toLongLong());
    if (isNumberType(value)) return numberText(value.toDouble());
    return value.toString();
}

double CDbl(const QVariant& value) {
    // Stricter than Val: Null raises error 94, and a text that is not a number as a whole raises
    // 13, even one that starts with digits. Dates give their serial number.
    if (IsNull(value)) invalidNull();
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1 : 0;
    if (isNumberType(value)) return value.toDouble();
    if (isDateType(value)) return ToOADate(dateOf(value));
    double v = 0;
    if (!parseNumeric(value.toString(), &v)) typeMismatch();
    return v;
}

long CLng(const QVariant& value) {
    const double v = CDbl(value);
    if (std::isnan(v)) overflow();
    // Rounding comes first and the range check after it: 2.5 gives 2, 3.5 gives 4, and
    // 2147483647.4 still fits.
    const double r = std::nearbyint(v);  // the default rounding mode sends halves to even
    if (r < -2147483648.0 || r > 2147483647.0) overflow();
    return long(r);
}

int CInt(const QVariant& value) {
    const double r = std::nearbyint(CDbl(value));
    // Written as a negated range so that NaN also overflows.
    if (!(r >= -32768.0 && r <= 32767.0)) overflow();
    return int(r);
}

bool CBool(const QVariant& value) {
    if (IsNull(value)) invalidNull();
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        // The words are tested before the number, because CDbl would raise a type mismatch for
        // them.
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    }
    return CDbl(value) != 0;
}

QDateTime CDate(const QVariant& value) {
    if (IsNull(value)) invalidNull();
    if (isDateType(value)) return dateOf(value);
    if (isNumberType(value)) return FromOADate(value.toDouble());
    QDateTime d;
    // A text is tried as a date before it is tried as a serial number; "45000" names no date and
    // becomes 2023-03-15.
    if (parseDate(value.toString(), &d)) return d;
    double v = 0;
    if (parseNumeric(value.toString(), &v)) return FromOADate(v);
    typeMismatch();
}

QVariant Nz(const QVariant& value, const QVariant& valueIfNull) { return IsNull(value) ? valueIfNull : value; }

QVariant IIf(bool condition, const QVariant& truePart, const QVariant& falsePart) {
    return condition ? truePart : falsePart;
}

bool IsNumberValue(const QVariant& value) { return isNumberType(value); }

bool IsNumeric(const QVariant& value) {
    if (IsNull(value) || isDateType(value)) return false;
    if (isNumberType(value) || value.typeId() == QMetaType::Bool) return true;
    double v = 0;
    return parseNumeric(value.toString(), &v);
}

bool IsDate(const QVariant& value) {
    if (IsNull(value)) return false;
    if (isDateType(value)) return dateOf(value).isValid();
    // Numbers answer false here although CDate takes them as serial dates.
    if (isNumberType(value) || value.typeId() == QMetaType::Bool) return false;
    QDate d;
    QTime t;
    return parseDateParts(value.toString(), &d, &t);
}

bool IsNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

double ToOADate(const QDateTime& date) {
    const qint64 days = kEpoch.daysTo(date.date());
    const double frac = date.time().msecsSinceStartOfDay() / 86400000.0;
    // Before kEpoch the fraction still counts forward within the day, so it is subtracted:
    // 1899-12-29 06:00 is -1 - 0.25 = -1.25. FromOADate undoes this with trunc and fabs.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

QDateTime FromOADate(double serial) {
    if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0) overflow();
    const double days = std::trunc(serial);
    // Rounding to whole seconds hides the binary error of the fraction. A fraction just under 1
    // may give 86400, and adding it to a QDateTime rather than a QTime then moves on to the next
    // day.
    const qint64 secs = qint64(std::llround(std::fabs(serial - days) * 86400.0));
    return QDateTime(kEpoch.addDays(qint64(days)), QTime(0, 0)).addSecs(secs);
}

// ---- numbers ----

double Round(double number, int digits) {
    if (digits < 0) invalidArgument();
    if (!std::isfinite(number)) return number;
    // Away from a half, the decimal digits and the binary value round the same way; below 1e8 neither
    // the product's error nor the fifteen-digit cut reaches a millionth, so the quotient is the decimal
    // result. Calculators call this once per figure and per row.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (digits <= 8) {
        const double p = kPow10[digits];
        const double a = std::fabs(number) * p;
        const double whole = std::floor(a);
        // 1.237 to two places gives a = 123.7, which is 0.2 away from the half, so q is 124 and
        // the result 1.24.
        if (a < 1e8 && std::fabs(a - whole - 0.5) > 1e-6) {
            const double q = a - whole > 0.5 ? whole + 1 : whole;
            // Returning a plain 0 avoids a negative zero for a number such as -0.001.
            if (q == 0) return 0;
            return number < 0 ? -(q / p) : q / p;
        }
        // Near a half (common: a residual of 5 % of a price in cents) the fifteen significant digits decide.
        // The product's exact distance from the half (fma gives what its rounding lost) tells them: within
        // half a step of the fifteenth digit they read an exact half, which goes to even; beyond it the
        // distance's sign decides. A distance close to that half step takes the decimal way below.
        if (a < 1e8) {
            const double lost = std::fma(std::fabs(number), p, -a);
            const double dist = (a - (whole + 0.5)) + lost;
            // number is not 0 here: zero lies 0.5 away from the half and has returned above, so
            // log10 has a finite result.
            const int e10 = int(std::floor(std::log10(std::fabs(number))));
            // For 2.675 to two places e10 is 0 and halfStep is 10^-12 / 2. The binary value lies
            // about 1.8e-14 under the half, well inside, so it reads as an exact half and the odd
            // 267 goes up to 2.68; 2.665 stays at the even 266.
            const double halfStep = std::pow(10.0, e10 - 14 + digits) / 2;
            const double off = std::fabs(dist);
            if (off < 0.98 * halfStep || off > 1.02 * halfStep) {
                const bool up = off < halfStep ? std::fmod(whole, 2) == 1 : dist > 0;
                const double q = up ? whole + 1 : whole;
                if (q == 0) return 0;
                return number < 0 ? -(q / p) : q / p;
            }
        }
    }
    // The slow way through decimal digits serves more than eight places, scaled values of 1e8 and
    // above, and distances too near the half step to judge.
    const Decimal d = roundDecimal(decimalOf(number), digits, true);
    if (d.digits.isEmpty()) return 0;
    QString ip, fp;
    splitDecimal(d, digits, &ip, &fp);
    const double v = (ip + QLatin1Char('.') + fp).toDouble();
    return number < 0 ? -v : v;
}

// Fix cuts toward zero and Int goes down, so -2.5 gives -2 and -3.
double Fix(double number) { return std::trunc(number); }
double Int(double number) { return std::floor(number); }

// ---- format ----

namespace {

// Splits a format at semicolons outside quotes. Quotes and backslashes stay in the sections
// because numTokens interprets them later; the result has at least one section, which may be
// empty.
QStringList sectionsOf(const QString& fmt) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('\\') && i + 1 < fmt.size()) {
            // An escaped character is copied together with its backslash, so an escaped semicolon
            // does not split and an escaped quote does not open a quotation.
            cur += c;
            cur += fmt.at(++i);
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// One token of a number format.
struct NumToken {
    enum Kind { Zero, Hash, Point, Comma, Percent, Exp, Literal } kind;
    QString text;  // Literal text; for Exp: "E+", "E-", "e+", "e-"
};

QList<NumToken> numTokens(const QString& sec) {
    QList<NumToken> out;
    for (int i = 0; i < sec.size(); ++i) {
        const QChar c = sec.at(i);
        if (c == QLatin1Char('"')) {
            const int end = sec.indexOf(QLatin1Char('"'), i + 1);
            out.append({NumToken::Literal, sec.mid(i + 1, (end < 0 ? sec.size() : end) - i - 1)});
            // An unclosed quote takes the rest of the section.
            i = end < 0 ? sec.size() : end;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < sec.size()) out.append({NumToken::Literal, QString(sec.at(++i))});
        } else if (c == QLatin1Char('0')) {
            out.append(NumToken{NumToken::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            out.append(NumToken{NumToken::Hash, {}});
        } else if (c == QLatin1Char('.')) {
            out.append(NumToken{NumToken::Point, {}});
        } else if (c == QLatin1Char(',')) {
            out.append(NumToken{NumToken::Comma, {}});
        } else if (c == QLatin1Char('%')) {
            out.append(NumToken{NumToken::Percent, {}});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < sec.size() &&
                   (sec.at(i + 1) == QLatin1Char('+') || sec.at(i + 1) == QLatin1Char('-'))) {
            // E is an exponent mark only before + or -; elsewhere it falls through to a literal.
            out.append({NumToken::Exp, sec.mid(i, 2)});
            ++i;
        } else {
            out.append({NumToken::Literal, QString(c)});
        }
    }
    return out;
}

QString groupThousands(const QString& digits) {
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the count of digits from there to the end is a multiple
        // of three: 1234567 gives "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// Formats |x| with one section; the caller adds a sign where it belongs.
QString formatNumberSection(double x, const QString& sec) {
    // Two passes over the tokens find the layout, then the rounded digits are laid into it. With
    // "#,##0.00" and 1234.5, point is 5, four integer and two fraction places are counted, the
    // comma turns grouping on, and "1,234.50" results.
    const QList<NumToken> toks = numTokens(sec);
    int point = -1, exp = -1, firstDigit = -1, lastDigit = -1;
    for (int i = 0; i < toks.size(); ++i) {
        const auto k = toks[i].kind;
        if (k == NumToken::Point && point < 0 && exp < 0) point = i;
        if (k == NumToken::Exp && exp < 0) exp = i;
        if ((k == NumToken::Zero || k == NumToken::Hash) && exp < 0) {
            if (firstDigit < 0) firstDigit = i;
            lastDigit = i;
        }
        // x is scaled before rounding, once per percent sign: 0.256 with "0%" becomes 25.6 and
        // prints "26%".
        if (k == NumToken::Percent) x *= 100;
    }
    // Without a point or exponent the integer part ends after the last placeholder, so the " kg"
    // of "0 kg" belongs to the tail.
    const int intEnd = point >= 0 ? point : exp >= 0 ? exp : lastDigit + 1;
    const int fracEnd = exp >= 0 ? exp : toks.size();
    int intZeros = 0, intDigits = 0, fracCount = 0;
    bool grouping = false, interleaved = false;
    for (int i = 0; i < toks.size(); ++i) {
        const auto k = toks[i].kind;
        const bool digit = k == NumToken::Zero || k == NumToken::Hash;
        if (i < intEnd) {
            if (digit) ++intDigits;
            if (k == NumToken::Zero) ++intZeros;
            if (k == NumToken::Comma && firstDigit >= 0 && i > firstDigit && i < lastDigit) grouping = true;
            if (k == NumToken::Literal && i > firstDigit && i < qMin(intEnd, lastDigit) && firstDigit >= 0)
                interleaved = true;
        } else if (point >= 0 && i > point && i < fracEnd && digit) {
            ++fracCount;
        }
    }
    int exponent = 0;
    if (exp >= 0 && x != 0) {
        const Decimal d = decimalOf(x);
        // The exponent leaves as many digits before the point as the format has integer places:
        // 12345 with "0.00E+00" has exp 5, so exponent is 4 and x becomes 1.2345, printed as
        // "1.23E+04".
        exponent = d.exp - qMax(1, intDigits);
        x = x / std::pow(10.0, exponent);
    }
    // Formatting rounds halves away from zero, unlike Round: 0.125 with "0.00" gives 0.13, while
    // Round(0.125, 2) gives 0.12.
    Decimal d = roundDecimal(decimalOf(x), fracCount, false);
    if (exp >= 0 && intDigits > 0 && d.exp > intDigits) {  // 9.99 -> 10.0: one more exponent step
        ++exponent;
        d = roundDecimal(decimalOf(x / 10), fracCount, false);
    }
    QString ip, fp;
    splitDecimal(d, fracCount, &ip, &fp);
    // A lone 0 is dropped and then restored by the zero placeholders, so 0.5 prints ".50" with
    // "#.00" and "0.50" with "0.00".
    if (ip == QLatin1String("0")) ip.clear();
    if (ip.size() < intZeros) ip = QString(intZeros - ip.size(), QLatin1Char('0')) + ip;
    // Optional fraction places drop their trailing zeros.
    {
        int pos = fracCount;
        for (int i = fracEnd - 1; i > point && point >= 0; --i) {
            const auto k = toks[i].kind;
            if (k == NumToken::Zero) break;
            if (k == NumToken::Hash) {
                // From the right, zeros under "#" are removed until a "0" placeholder or another
                // digit stops it: 1.5 with "0.0##" shrinks "500" to "5". pos follows the length of
                // fp. The point stays, so 2 with "0.##" gives "2.".
                if (fp.at(pos - 1) != QLatin1Char('0')) break;
                fp.chop(1);
                --pos;
            }
        }
    }
    if (grouping) ip = groupThousands(ip);

    QString out;
    // Integer part: literals between placeholders are filled from the right, as in "000-0000".
    if (interleaved && !grouping) {
        QString fill;
        int di = ip.size() - 1;
        for (int i = intEnd - 1; i >= 0; --i) {
            const auto k = toks[i].kind;
            if (k == NumToken::Zero || k == NumToken::Hash) {
                // The leftmost placeholder takes the digits still left, so extra digits are not
                // lost: "000-0000" gives "123-4567" for 1234567 and "1234-5678" for 12345678.
                if (i == firstDigit) {
                    fill.prepend(ip.left(di + 1));
                    di = -1;
                } else if (di >= 0) {
                    fill.prepend(ip.at(di--));
                }
            } else if (k == NumToken::Literal) {
                fill.prepend(toks[i].text);
            } else if (k == NumToken::Percent) {
                fill.prepend(QLatin1Char('%'));
            }
        }
        out = fill;
    } else {
        for (int i = 0; i < intEnd; ++i) {
            const auto k = toks[i].kind;
            if (i == firstDigit) out += ip;
            if (k == NumToken::Literal) out += toks[i].text;
            else if (k == NumToken::Percent) out += QLatin1Char('%');
        }
        // A format such as ".00" has no placeholder before the point, so the integer part is added
        // here: 12.5 gives "12.50".
        if (firstDigit < 0 || firstDigit >= intEnd) out += ip;
    }
    int fi = 0;
    for (int i = intEnd; i < toks.size(); ++i) {
        const auto k = toks[i].kind;
        if (i == point) out += QLatin1Char('.');
        else if (i < fracEnd && (k == NumToken::Zero || k == NumToken::Hash)) {
            // Places whose zero was dropped lie beyond the end of fp and print nothing.
            if (fi < fp.size()) out += fp.at(fi);
            ++fi;
        } else if (i == exp) {
            int zeros = 0;
            int j = i + 1;
            // The placeholders after the mark belong to the exponent; their zeros set its least
            // width, and i jumps past them.
            while (j < toks.size() && (toks[j].kind == NumToken::Zero || toks[j].kind == NumToken::Hash)) {
                if (toks[j].kind == NumToken::Zero) ++zeros;
                ++j;
            }
            // With "E-" a positive exponent shows no sign.
            const QString sign = exponent < 0 ? QStringLiteral("-")
                                 : toks[i].text.endsWith(QLatin1Char('+')) ? QStringLiteral("+")
                                                                           : QString();
            out += toks[i].text.left(1) + sign +
                   QStringLiteral("%1").arg(std::abs(exponent), zeros, 10, QLatin1Char('0'));
            i = j - 1;
        } else if (k == NumToken::Literal) {
            out += toks[i].text;
        } else if (k == NumToken::Percent) {
            out += QLatin1Char('%');
        } else if (k == NumToken::Comma && i >= fracEnd) {
            out += QLatin1Char(',');
        }
    }
    return out;
}

// Tells whether a value shows as zero under the section, so that formatNumber prints -0.001 with
// "0.00" as "0.00" and not "-0.00". It has to scale and count places as formatNumberSection does.
bool roundsToZero(double x, const QString& sec) {
    int places = 0;
    bool afterPoint = false;
    for (const NumToken& t : numTokens(sec)) {
        if (t.kind == NumToken::Point) afterPoint = true;
        if (afterPoint && (t.kind == NumToken::Zero || t.kind == NumToken::Hash)) ++places;
        if (t.kind == NumToken::Percent) x *= 100;
        if (t.kind == NumToken::Exp) return x == 0;
    }
    return roundDecimal(decimalOf(x), places, false).digits.isEmpty();
}

QString formatNumber(double x, const QString& fmt) {
    const QStringList secs = sectionsOf(fmt);
    if (x == 0 && secs.size() >= 3 && !secs[2].isEmpty()) return formatNumberSection(0, secs[2]);
    // The negative section gets the value without its sign, so the format itself has to show it:
    // -5 with "0.00;(0.00)" gives "(5.00)". An empty section falls back to the first.
    if (x < 0 && secs.size() >= 2 && !secs[1].isEmpty()) return formatNumberSection(-x, secs[1]);
    const QString body = formatNumberSection(std::fabs(x), secs[0]);
    return x < 0 && !roundsToZero(std::fabs(x), secs[0]) ? QLatin1Char('-') + body : body;
}

// One "0" or "#" outside quotes and escapes makes a format numeric; Format treats unnamed formats
// without one as date patterns.
bool isNumberFormat(const QString& fmt) {
    bool quoted = false;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('"')) quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\\')) ++i;
        else if (!quoted && (c == QLatin1Char('0') || c == QLatin1Char('#'))) return true;
    }
    return false;
}

// Matches letters on a lower-case copy but takes literals and the case of AM/PM from fmt.
// afterHour is set by an hour and cleared by a year, month, day, minute or second, so "m" means
// minutes in "hh:mm" and the month in "yyyy-mm"; separators leave it as it is.
QString formatDate(const QDateTime& dt, const QString& fmt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    bool afterHour = false;
    const auto lower = fmt.toLower();
    auto run = [&](int i, QChar c) {
        int n = 0;
        while (i + n < lower.size() && lower.at(i + n) == c) ++n;
        return n;
    };
    // Looked up in advance, because the hour usually stands before the mark that makes it a
    // twelve-hour one.
    const bool twelve = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p")) ||
                        lower.contains(QLatin1String("ampm"));
    for (int i = 0; i < fmt.size();) {
        const QChar c = lower.at(i);
        if (c == QLatin1Char('"')) {
            const int end = fmt.indexOf(QLatin1Char('"'), i + 1);
            out += fmt.mid(i + 1, (end < 0 ? fmt.size() : end) - i - 1);
            i = end < 0 ? fmt.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < fmt.size()) out += fmt.at(i + 1);
            i += 2;
            continue;
        }
        // The half-day marks are tested before single letters, or the "m" in "am/pm" would print
        // as a month or minute.
        if (QStringView(lower).mid(i, 5) == QLatin1String("am/pm")) {
            const QString s = t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += fmt.at(i).isUpper() ? s : s.toLower();
            i += 5;
            continue;
        }
        if (QStringView(lower).mid(i, 3) == QLatin1String("a/p")) {
            const QString s = t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            out += fmt.at(i).isUpper() ? s : s.toLower();
            i += 3;
            continue;
        }
        if (QStringView(lower).mid(i, 4) == QLatin1String("ampm")) {
            out += t.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
            i += 4;
            continue;
        }
        const int n = run(i, c);
        auto num = [](int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
        if (c == QLatin1Char('y')) {
            // Three or more letters give the four-digit year, two its last two digits, and one the
            // day of the year: 60 for 29 February.
            if (n >= 3) out += num(d.year(), 4);
            else if (n == 2) out += num(d.year() % 100, 2);
            else out += QString::number(d.dayOfYear());
            i += n;
            afterHour = false;
        } else if (c == QLatin1Char('q')) {
            out += QString::number((d.month() - 1) / 3 + 1);
            i += 1;
        } else if (c == QLatin1Char('m')) {
            if (afterHour && n <= 2) out += num(t.minute(), n);
            else if (n == 1 || n == 2) out += num(d.month(), n);
            else out += monthName(d.month());
            i += n;
            afterHour = false;
        } else if (c == QLatin1Char('d')) {
            if (n <= 2) out += num(d.day(), n);
            else if (n == 3) out += dayName(d.dayOfWeek() % 7 + 1, true);
            else if (n == 4) out += dayName(d.dayOfWeek() % 7 + 1, false);
            else if (n == 5) out += d.toString(QStringLiteral("yyyy-MM-dd"));
            else out += QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
            i += n;
            afterHour = false;
        } else if (c == QLatin1Char('w')) {
            if (n >= 2) out += QString::number(DatePart(QStringLiteral("ww"), dt));
            else out += QString::number(Weekday(dt));
            i += qMin(n, 2);
        } else if (c == QLatin1Char('h')) {
            int h = t.hour();
            // Hours 0 and 12 both show as 12.
            if (twelve) h = h % 12 == 0 ? 12 : h % 12;
            out += num(h, qMin(n, 2));
            i += n;
            afterHour = true;
            continue;
        } else if (c == QLatin1Char('n')) {
            out += num(t.minute(), qMin(n, 2));
            i += n;
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            out += num(t.second(), qMin(n, 2));
            i += n;
            afterHour = false;
        } else if (c == QLatin1Char('t') && n == 5) {
            out += t.toString(QStringLiteral("HH:mm:ss"));
            i += 5;
        } else if (c == QLatin1Char('c') && n == 1) {
            out += CStr(dt);
            i += 1;
        } else {
            out += fmt.at(i);
            i += 1;
        }
    }
    return out;
}

// Gives an empty text for a name it does not know, which Format takes as no named date format. The
// replacements are written in formatDate's own letters, with "nn" for minutes and six d for the
// long date.
QString namedDateFormat(const QString& name) {
    static const QHash<QString, QString> names{
        {QStringLiteral("long date"), QStringLiteral("dddddd")},
        {QStringLiteral("medium date"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("short date"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("long time"), QStringLiteral("hh:nn:ss")},
        {QStringLiteral("medium time"), QStringLiteral("hh:nn AMPM")},
        {QStringLiteral("short time"), QStringLiteral("hh:nn")},
    };
    return names.value(name.toLower());
}

QString namedNumberFormat(const QString& name) {
    static const QHash<QString, QString> names{
        {QStringLiteral("currency"), QStringLiteral("¥#,##0.00;¥-#,##0.00")},
        {QStringLiteral("fixed"), QStringLiteral("0.00")},
        {QStringLiteral("standard"), QStringLiteral("#,##0.00")},
        {QStringLiteral("percent"), QStringLiteral("0.00%")},
        {QStringLiteral("scientific"), QStringLiteral("0.00E+00")},
    };
    return names.value(name.toLower());
}

} // namespace

QString Format(const QVariant& value, const QString& format) {
    if (IsNull(value)) {
        const QStringList secs = sectionsOf(format);
        // Null prints as empty unless the format has a fourth section, which is laid out with the
        // value 0.
        return secs.size() >= 4 ? formatNumberSection(0, secs[3]) : QString();
    }
    const QString key = format.trimmed().toLower();
    if (format.isEmpty() || key == QLatin1String("general number")) return CStr(value);
    if (key == QLatin1String("general date")) {
        QDateTime d;
        if (isNumberType(value)) return CStr(FromOADate(value.toDouble()));
        return value.typeId() == QMetaType::QString && parseDate(value.toString(), &d) ? CStr(d) : CStr(value);
    }

    static const QHash<QString, QPair<QString, QString>> yesNo{
        {QStringLiteral("yes/no"), {QStringLiteral("Yes"), QStringLiteral("No")}},
        {QStringLiteral("true/false"), {QStringLiteral("True"), QStringLiteral("False")}},
        {QStringLiteral("on/off"), {QStringLiteral("On"), QStringLiteral("Off")}},
    };
    if (yesNo.contains(key)) {
        // IsNumeric guards the CDbl below, which would raise for a text that is no number.
        if (!IsNumeric(value)) return CStr(value);
        const auto& p = yesNo[key];
        return CDbl(value) != 0 ? p.first : p.second;
    }

    const QString dateFmt = namedDateFormat(key);
    const QString numFmt = namedNumberFormat(key);
    // A named format of either kind decides first; otherwise a "0" or "#" makes it a number
    // format, and the rest go to formatDate.
    const bool numeric = !numFmt.isEmpty() || (dateFmt.isEmpty() && isNumberFormat(format));
    if (numeric) {
        double x = 0;
        // A date becomes its serial number and True becomes -1; a text that does not parse is
        // returned as it is instead of raising.
        if (isDateType(value)) x = ToOADate(dateOf(value));
        else if (value.typeId() == QMetaType::Bool) x = value.toBool() ? -1 : 0;
        else if (isNumberType(value)) x = value.toDouble();
        else if (!parseNumeric(value.toString(), &x)) return CStr(value);
        return formatNumber(x, numFmt.isEmpty() ? format : numFmt);
    }
    QDateTime d;
    // Numbers are serial dates: 45000 with "yyyy-mm-dd" gives "2023-03-15".
    if (isDateType(value)) d = dateOf(value);
    else if (isNumberType(value)) d = FromOADate(value.toDouble());
    else if (!parseDate(value.toString(), &d)) {
        // A text that is no date keeps its own form, as VB leaves it.
        if (value.typeId() == QMetaType::Bool) return CStr(value);
        return value.toString();
    }
    return formatDate(d, dateFmt.isEmpty() ? format : dateFmt);
}

// ---- text ----

QString Left(const QString& text, int length) {
    // Qt takes a negative length as the whole text, so it is refused first; a length past the end
    // gives the whole text.
    if (length < 0) invalidArgument();
    return text.left(length);
}

QString Right(const QString& text, int length) {
    if (length < 0) invalidArgument();
    return text.right(length);
}

QString Mid(const QString& text, int start, int length) {
    // Positions count from 1. A start past the end gives an empty text, and a negative length
    // means up to the end.
    if (start < 1) invalidArgument();
    if (start > text.size()) return QString();
    return length < 0 ? text.mid(start - 1) : text.mid(start - 1, length);
}

// Len counts UTF-16 units and LenB the bytes in UTF-8, so "固定" gives 2 and 6.
int Len(const QString& text) { return int(text.size()); }
int LenB(const QString& text) { return int(text.toUtf8().size()); }

int InStr(int start, const QString& text, const QString& find, int compare) {
    if (start < 1) invalidArgument();
    if (text.isEmpty() || start > text.size()) return 0;
    if (find.isEmpty()) return start;
    const auto cs = compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // indexOf gives -1 for no match; adding 1 turns that into 0 and an index into a position.
    return int(text.indexOf(find, start - 1, cs)) + 1;
}

int InStr(const QString& text, const QString& find, int compare) { return InStr(1, text, find, compare); }

int InStrRev(const QString& text, const QString& find, int start, int compare) {
    if (start == 0 || start < -1) invalidArgument();
    if (text.isEmpty()) return 0;
    if (start == -1) start = int(text.size());
    if (start > text.size()) return 0;
    if (find.isEmpty()) return start;
    // The match has to end at start or before it: looking for "bc" in "abcabc" from 5 begins at
    // index 3 and finds position 2, since the later match ends at 6.
    const int from = start - int(find.size());
    // Qt would count a negative start from the end of the text.
    if (from < 0) return 0;
    const auto cs = compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return int(text.lastIndexOf(find, from, cs)) + 1;
}

QStringList Split(const QString& text, const QString& delimiter, int limit, int compare) {
    if (limit == 0) return {};
    if (limit < -1) invalidArgument();
    if (text.isEmpty()) return {};
    if (delimiter.isEmpty()) return {text};
    const auto cs = compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QStringList out;
    qsizetype from = 0;
    // The loop stops one item short of limit, and the rest goes into the last item undivided:
    // "a,b,c" with limit 2 gives "a" and "b,c".
    while (limit < 0 || out.size() < limit - 1) {
        const qsizetype at = text.indexOf(delimiter, from, cs);
        if (at < 0) break;
        out << text.mid(from, at - from);
        from = at + delimiter.size();
    }
    out << text.mid(from);
    return out;
}

QString Join(const QStringList& items, const QString& delimiter) { return items.join(delimiter); }

QString Replace(const QString& text, const QString& find, const QString& replaceWith, int start, int count,
                int compare) {
    if (start < 1 || count < -1) invalidArgument();
    if (start > text.size()) return QString();
    // The result begins at start, so what stands before it is lost: "abcabc" with "b" to "x" from
    // 3 gives "caxc".
    QString rest = text.mid(start - 1);
    if (find.isEmpty() || count == 0) return rest;
    const auto cs = compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype from = 0;
    int done = 0;
    while (count < 0 || done < count) {
        const qsizetype at = rest.indexOf(find, from, cs);
        if (at < 0) break;
        out += rest.mid(from, at - from) + replaceWith;
        // The search goes on after the match, so text put in by replaceWith is not replaced again.
        from = at + find.size();
        ++done;
    }
    return out + rest.mid(from);
}

// Removes spaces alone; tabs and line ends stay, unlike with QString::trimmed.
QString LTrim(const QString& text) {
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
    return text.mid(i);
}

QString RTrim(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    return text.left(n);
}

QString Trim(const QString& text) { return LTrim(RTrim(text)); }
QString UCase(const QString& text) { return text.toUpper(); }
QString LCase(const QString& text) { return text.toLower(); }

QString Space(int count) {
    if (count < 0) invalidArgument();
    return QString(count, QLatin1Char(' '));
}

QString String(int count, const QString& character) {
    if (count < 0 || character.isEmpty()) invalidArgument();
    return QString(count, character.at(0));
}

QString String(int count, int charCode) { return String(count, Chr(charCode)); }

QString Chr(int charCode) {
    // Codes are UTF-16 units, so Asc returns the code that Chr was given.
    if (charCode < 0 || charCode > 0xFFFF) invalidArgument();
    return QString(QChar(char16_t(charCode)));
}

int Asc(const QString& text) {
    if (text.isEmpty()) invalidArgument();
    return text.at(0).unicode();
}

int StrComp(const QString& a, const QString& b, int compare) {
    const int c = QString::compare(a, b, compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- dates ----

QDateTime DateAdd(const QString& interval, double number, const QDateTime& date) {
    const QString i = intervalOf(interval);
    if (!date.isValid()) invalidArgument();
    // Fractions round with halves to even, so 2.5 adds 2. The negated test below also refuses NaN.
    const double r = std::nearbyint(number);
    if (!(std::fabs(r) < 1e9)) overflow();
    const qint64 n = qint64(r);
    QDateTime out;
    // Qt moves to the last day of a shorter month: 31 January plus one month is 28 or 29 February.
    // The time of day is carried over.
    if (i == QLatin1String("yyyy")) out = QDateTime(date.date().addYears(int(n)), date.time());
    else if (i == QLatin1String("q")) out = QDateTime(date.date().addMonths(int(n * 3)), date.time());
    else if (i == QLatin1String("m")) out = QDateTime(date.date().addMonths(int(n)), date.time());
    else if (i == QLatin1String("ww")) out = QDateTime(date.date().addDays(n * 7), date.time());
    else if (i == QLatin1String("y") || i == QLatin1String("d") || i == QLatin1String("w"))
        out = QDateTime(date.date().addDays(n), date.time());
    else {
        const qint64 unit = i == QLatin1String("h") ? 3600 : i == QLatin1String("n") ? 60 : 1;
        // Wall seconds make 24 hours land on the same clock time the next day, also when clocks
        // change.
        out = fromWallSeconds(wallSeconds(date) + n * unit);
    }
    checkDate(out);
    return out;
}

long DateDiff(const QString& interval, const QDateTime& date1, const QDateTime& date2, int firstDayOfWeek,
              int firstWeekOfYear) {
    Q_UNUSED(firstWeekOfYear);
    const QString i = intervalOf(interval);
    const int first = firstDay(firstDayOfWeek);
    const QDate a = date1.date(), b = date2.date();
    // Counts boundaries crossed, not time elapsed: 31 December to 1 January is 1 for "yyyy", "q"
    // and "m" alike.
    if (i == QLatin1String("yyyy")) return b.year() - a.year();
    if (i == QLatin1String("q"))
        return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    if (i == QLatin1String("m")) return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    if (i == QLatin1String("y") || i == QLatin1String("d")) return long(a.daysTo(b));
    // "w" counts full spans of seven days, while "ww" counts how often the first day of the week
    // is reached.
    if (i == QLatin1String("w")) return long(a.daysTo(b) / 7);
    if (i == QLatin1String("ww")) return long(weekIndex(b, first) - weekIndex(a, first));
    const qint64 s1 = wallSeconds(date1), s2 = wallSeconds(date2);
    const qint64 unit = i == QLatin1String("h") ? 3600 : i == QLatin1String("n") ? 60 : 1;
    // Both times are cut to the unit before subtracting, so 9:59 to 10:00 is 1 for "h".
    return long(floorDiv(s2, unit) - floorDiv(s1, unit));
}

int DatePart(const QString& interval, const QDateTime& date, int firstDayOfWeek, int firstWeekOfYear) {
    const QString i = intervalOf(interval);
    const int first = firstDay(firstDayOfWeek);
    const QDate d = date.date();
    if (i == QLatin1String("yyyy")) return d.year();
    if (i == QLatin1String("q")) return (d.month() - 1) / 3 + 1;
    if (i == QLatin1String("m")) return d.month();
    if (i == QLatin1String("y")) return d.dayOfYear();
    if (i == QLatin1String("d")) return d.day();
    if (i == QLatin1String("w")) return Weekday(date, first);
    if (i == QLatin1String("ww")) {
        if (firstWeekOfYear == 0) firstWeekOfYear = vbFirstJan1;
        if (firstWeekOfYear < 1 || firstWeekOfYear > 3) invalidArgument();
        QDate start = weekOneStart(d.year(), first, firstWeekOfYear);
        // Days before week one belong to the last week of the year before: 2027-01-01, a Friday,
        // with weeks from Monday and vbFirstFourDays, counts from 2025-12-29 and gives 368 / 7 + 1
        // = 53.
        if (d < start) start = weekOneStart(d.year() - 1, first, firstWeekOfYear);
        else if (firstWeekOfYear != vbFirstJan1) {
            // Late December may already lie in week one of the next year, as 2024-12-30 does under
            // the same rules. With vbFirstJan1 this step is left out, and that day gives week 53.
            const QDate next = weekOneStart(d.year() + 1, first, firstWeekOfYear);
            if (d >= next) start = next;
        }
        return int(start.daysTo(d) / 7) + 1;
    }
    if (i == QLatin1String("h")) return date.time().hour();
    if (i == QLatin1String("n")) return date.time().minute();
    return date.time().second();
}

QDateTime DateSerial(int year, int month, int day) {
    if (year >= 0 && year < 100) year = twoDigitYear(year);
    const qint64 months = qint64(year) * 12 + (month - 1);
    // Months outside 1..12 move the year: month 14 of 2024 is February 2025, and month 0 is
    // December 2023.
    const qint64 y = floorDiv(months, 12);
    const int m = int(months - y * 12) + 1;
    if (y < 100 || y > 9999) invalidArgument();
    // Counting from the first of the month lets day leave the month either way: day 0 of March
    // 2024 is 29 February.
    const QDateTime out(QDate(int(y), m, 1).addDays(day - 1), QTime(0, 0));
    checkDate(out);
    return out;
}

QDateTime TimeSerial(int hour, int minute, int second) {
    // Parts outside their range carry over, so 1 hour and -15 minutes is 00:45, and 25 hours is
    // 01:00 on 1899-12-31, the day after kEpoch.
    return fromWallSeconds(qint64(hour) * 3600 + qint64(minute) * 60 + second);
}

int Year(const QDateTime& date) { return date.date().year(); }
int Month(const QDateTime& date) { return date.date().month(); }
int Day(const QDateTime& date) { return date.date().day(); }
int Hour(const QDateTime& date) { return date.time().hour(); }
int Minute(const QDateTime& date) { return date.time().minute(); }
int Second(const QDateTime& date) { return date.time().second(); }

int Weekday(const QDateTime& date, int firstDayOfWeek) {
    const int first = firstDay(firstDayOfWeek);
    const int sundayBased = date.date().dayOfWeek() % 7;  // Sunday 0 .. Saturday 6
    // Shifts the count to begin at first, with 7 added to keep it from going negative: for a
    // Wednesday sundayBased is 3, and weeks from Monday give (3 - 1 + 7) % 7 + 1 = 3.
    return (sundayBased - (first - 1) + 7) % 7 + 1;
}
