/*
 * Converts text between UTF-16 and GB18030, derives pinyin initials and next code numbers,
 * percent-encodes URLs, scrambles secrets and checks typed numbers. The GB conversions share the
 * Iconv wrapper, with descriptors kept open per thread where they are used. GetPinyinInitials
 * compares a character's GB code with a table of bounds, while EncodePwd and DecodePwd work on GB
 * bytes and undo one another through kAlphabet. Reordering kAlphabet would make texts scrambled
 * earlier unreadable.
 */
#include "util/mdlString.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <iconv.h>

namespace {

// One conversion direction of glibc iconv, opened once per thread.
class Iconv {
public:
    // iconv_open reports failure as (iconv_t)-1, not as null; ok() tests for that, and run then
    // returns an empty result.
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in; an input sequence that cannot be converted gives `bad` and is skipped by
    // `skip` bytes.
    QByteArray run(const QByteArray& in, const QByteArray& bad, int skip) {
        QByteArray out;
        if (!ok()) return out;
        // A call with null input puts the descriptor back into its initial state, since it is
        // reused and an earlier text may have left it in another one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = size_t(in.size());
        char buf[256];
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, int(dst - buf));
            if (r != size_t(-1)) continue;
            // The output buffer was full; src and srcLeft already stand after the converted part,
            // so the next pass goes on from there.
            if (errno == E2BIG) continue;
            out.append(bad);  // EILSEQ or a truncated sequence at the end
            // UTF-16 input must be skipped by 2 bytes to stay aligned; for GB input, 1 lets
            // decoding resume at the next byte. qMin keeps a cut-off tail in bounds.
            const size_t n = qMin(size_t(skip), srcLeft);
            src += n;
            srcLeft -= n;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, int(dst - buf));
        return out;
    }

private:
    iconv_t cd_;
};

// Low byte first and no byte order mark, which is the form the name "UTF-16LE" promises iconv.
QByteArray utf16le(const QString& text) {
    QByteArray b;
    b.reserve(text.size() * 2);
    for (QChar c : text) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// The GB code of one 16-bit character: its byte for one byte, lead × 256 + trail for two, 0x3F ("?")
// for a character the two-byte code page cannot hold.
int gbCode(QChar c) {
    if (c.unicode() < 0x80) return c.unicode();
    thread_local Iconv toGb("GB18030", "UTF-16LE");
    const QByteArray b = toGb.run(utf16le(QString(c)), QByteArrayLiteral("?"), 2);
    if (b.size() == 1) return uchar(b.at(0));
    if (b.size() == 2) return uchar(b.at(0)) * 256 + uchar(b.at(1));
    return '?';
}

// Scrambler alphabet: the program's own fixed order, shared by every stored value.
constexpr char kAlphabet[] = "lzgvHBVeS0j5XAdmp2P9wriyE6nhD1ZNkJfcut83LWaIxM4OYqCKRFsbGoUQT7";
static_assert(sizeof kAlphabet == 63, "62 characters");

int alphabetPos(QChar c) {
    if (c.unicode() > 127) return -1;
    for (int i = 0; i < 62; ++i)
        if (kAlphabet[i] == char(c.unicode())) return i;
    return -1;
}

// Turns trailing nines to zero and raises the digit before them, then strips leading zeros: "0099"
// becomes "0100" and returns as "100". "999" gains a digit and gives "1000".
QString incrementDigits(const QString& digits) {
    QString v = digits;
    int i = int(v.size()) - 1;
    while (i >= 0 && v.at(i) == QLatin1Char('9')) v[i--] = QLatin1Char('0');
    if (i >= 0) v[i] = QChar(v.at(i).unicode() + 1);
    else v.prepend(QLatin1Char('1'));
    while (v.size() > 1 && v.at(0) == QLatin1Char('0')) v.remove(0, 1);
    return v;
}

} // namespace

// GB18030 keeps ASCII as it is: such text needs no conversion module (which loads a library of its own).
QByteArray ToGbBytes(const QString& text) {
    if (QtPrivate::isAscii(QStringView(text))) return text.toLatin1();
    thread_local Iconv toGb("GB18030", "UTF-16LE");
    return toGb.run(utf16le(text), QByteArrayLiteral("?"), 2);
}

QString FromGbBytes(const QByteArray& bytes) {
    if (QtPrivate::isAscii(QLatin1StringView(bytes))) return QString::fromLatin1(bytes);
    thread_local Iconv fromGb("UTF-8", "GB18030");
    return QString::fromUtf8(fromGb.run(bytes, QByteArrayLiteral("?"), 1));
}

QString GetPinyinInitials(const QString& text) {
    // Lower bounds of the first-level GB2312 readings; the last row is open upwards.
    static const struct {
        int code;
        char letter;
    } bounds[] = {{0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
                  {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
                  {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
                  {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'}};
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int code = gbCode(c);
        if (code > 0xFF) {
            char letter = '*';
            // The rows ascend, so the last bound not above the code wins: 固 is 0xB9CC, past G at
            // 0xB8C1 but short of H at 0xB9FE, giving G. A two-byte code below the first row, such
            // as punctuation, keeps "*".
            for (const auto& b : bounds)
                if (code >= b.code) letter = b.letter;
            out += QLatin1Char(letter);
        } else if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) {
            out += QLatin1Char(char(code));
        } else {
            out += QLatin1Char('*');
        }
    }
    return out;
}

QString StripCrLf(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

QString IncCodeNumber(const QString& text) {
    int first = 0;
    while (first < text.size() && !(text.at(first) >= QLatin1Char('0') && text.at(first) <= QLatin1Char('9'))) ++first;
    if (first >= text.size()) return QStringLiteral("1");
    const QString tail = text.mid(first);
    int n = 0;
    while (n < tail.size() && tail.at(n) >= QLatin1Char('0') && tail.at(n) <= QLatin1Char('9')) ++n;
    // Leading digits only, as a decimal string: long codes never lose digits to floating point.
    const QString value = incrementDigits(tail.left(n));
    // Zeros restore the width of the whole tail, and what follows the digits is dropped: "B12X"
    // has a tail of three and the value "13" takes two, so "B013" results. When the value outgrows
    // the tail, as from "A99" to "A100", no zero is added.
    return text.left(first) + QString(qMax<int>(0, int(tail.size() - value.size())), QLatin1Char('0')) + value;
}

QString EncodeURLText(const QString& text) {
    QString out;
    auto byte = [&out](uint b) { out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); };
    for (int i = 0; i < text.size(); ++i) {
        uint c = text.at(i).unicode();
        if (c <= 127) {
            out += text.at(i);
        } else if (c <= 2047) {
            byte(0xC0 + c / 64);
            byte(0x80 + c % 64);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A supplementary character as its one four-byte UTF-8 sequence.
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
            byte(0xF0 + (c >> 18));
            byte(0x80 + ((c >> 12) & 0x3F));
            byte(0x80 + ((c >> 6) & 0x3F));
            byte(0x80 + (c & 0x3F));
        } else {
            // Three bytes: 固 is U+56FA, which gives E5, 9B and BA, so "%E5%9B%BA".
            byte(0xE0 + c / 4096);
            byte(0x80 + (c / 64) % 64);
            byte(0x80 + c % 64);
        }
    }
    return out;
}

QString EncodePwd(const QString& text) {
    if (text.isEmpty()) return QString();
    const QByteArray bytes = ToGbBytes(text);
    QString out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const int b = uchar(ch);
        // A fraction in [0, 1) times 5, rounded: 0..5.
        const int r = int(std::nearbyint(QRandomGenerator::global()->generateDouble() * 5));
        // r is below 8, so the exclusive or changes the low three bits at most and v stays within
        // 255. The pair holds v in base 62 with r beside the quotient: byte 65 with r = 3 gives v
        // = 66, written as positions 4 and 8 * 1 + 3 = 11, "H5".
        const int v = b ^ r;
        out += QLatin1Char(kAlphabet[v % 62]);
        out += QLatin1Char(kAlphabet[8 * (v / 62) + r]);
    }
    return out;
}

QString DecodePwd(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() / 2 + 1);
    for (int i = 0; i < text.size(); i += 2) {
        const int a = alphabetPos(text.at(i));
        const int c = i + 1 < text.size() ? alphabetPos(text.at(i + 1)) : 0;
        if (a < 0 || c < 0) return QString();
        const int value = (c / 8) * 62 + a;
        // Encoded pairs never exceed 255, so a greater value marks a text that EncodePwd did not
        // write. Positions 4 and 11 give 1 * 62 + 4 = 66, and 66 ^ 3 returns 65.
        if (value > 255) return QString();
        bytes.append(char(value ^ (c % 8)));
    }
    return FromGbBytes(bytes);
}

QString TypedNumberFault(const QString& text, bool whole, double minValue, double maxValue) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (t.isEmpty()) return QString();
    if (!number.match(t).hasMatch())
        return QStringLiteral("只能输入数字（如 1200 或 -35.5），“") + t + QStringLiteral("”不是数字！");
    const double v = t.toDouble();
    // The value is judged, not the spelling, so "12.0" passes as whole.
    if (whole && v != std::floor(v)) return QStringLiteral("只能输入整数，不能是“") + t + QStringLiteral("”！");
    if (v < minValue || v > maxValue)
        return QStringLiteral("的值“%1”超出范围，只能在 %2 至 %3 之间！")
            .arg(t, QString::number(minValue, 'f', 0), QString::number(maxValue, 'f', 0));
    return QString();
}
