/*
 * Checks the text helpers with a table of inputs and answers, then the password scrambling both
 * ways. Scrambling picks among several spellings of the same text, so those tests check length,
 * characters and the round trip, not a fixed result.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "util/mdlString.h"

TEST(mdlString, TextFunctions) {
    // The initials keep ASCII letters and put '*' for digits, signs and characters without an
    // initial. IncCodeNumber keeps the width and grows when it must: A0099 gives A0100, ZC999
    // gives ZC1000. In B12X the X is dropped and 13 fills the three places, giving B013.
    // EncodeURLText escapes non-ASCII characters and leaves signs such as % and & alone.
    const struct {
        QString (*fn)(const QString&);
        QString in, want;
    } cases[] = {
        {GetPinyinInitials, "固定资产", "GDZC"},
        {GetPinyinInitials, "abc中文", "abcZW"},
        {GetPinyinInitials, "办公桌A1", "BGZA*"},
        {GetPinyinInitials, "（[{ -", "*****"},
        {GetPinyinInitials, "鑫", "Z"},
        {GetPinyinInitials, "啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝", "ABCDEFGHJKLMNOPQRSTWXYZ"},
        {GetPinyinInitials, "剥", "B"},  // last character before the C boundary
        {GetPinyinInitials, "é€😀", "****"},
        {GetPinyinInitials, "", ""},
        {StripCrLf, "a\r\nb\rc\nd\te ", "abcd\te "},
        {IncCodeNumber, "A0099", "A0100"},
        {IncCodeNumber, "ZC999", "ZC1000"},
        {IncCodeNumber, "12", "13"},
        {IncCodeNumber, "B12X", "B013"},
        {IncCodeNumber, "ABC", "1"},
        {IncCodeNumber, "", "1"},
        {IncCodeNumber, "A-5", "A-6"},
        {IncCodeNumber, "ZC20240101000000000999", "ZC20240101000000001000"},
        {EncodeURLText, "http://h/a b?x=1&y=%#", "http://h/a b?x=1&y=%#"},
        {EncodeURLText, "中", "%E4%B8%AD"},
        {EncodeURLText, "é", "%C3%A9"},
        {EncodeURLText, QString(QChar(0x800)), "%E0%A0%80"},
        {EncodeURLText, "/图片/a.jpg", "/%E5%9B%BE%E7%89%87/a.jpg"},
        {EncodeURLText, "😀", "%F0%9F%98%80"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.in), c.want) << c.in.toStdString();
}

TEST(mdlString, PasswordsRoundTripWithVariation) {
    for (const QString& pwd : {QStringLiteral("abc"), QStringLiteral("管理员2024!"), QStringLiteral(" ~\\'\"")}) {
        QSet<QString> seen;
        for (int i = 0; i < 40; ++i) {
            const QString s = EncodePwd(pwd);
            // Two characters stand for each GB byte: "abc" gives 6, "中" with its two bytes gives
            // 4.
            EXPECT_EQ(s.size(), ToGbBytes(pwd).size() * 2);
            for (QChar c : s) EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << s.toStdString();
            EXPECT_EQ(DecodePwd(s), pwd);
            seen.insert(s);
        }
        EXPECT_GT(seen.size(), 1) << pwd.toStdString();
    }
    EXPECT_EQ(EncodePwd("abc").size(), 6);
    EXPECT_EQ(EncodePwd("中").size(), 4);
    EXPECT_EQ(EncodePwd(QString()), QString());
    EXPECT_EQ(DecodePwd(QString()), QString());
}

TEST(mdlString, DecodeRefusesWhatIsNoScrambledText) {
    const QString good = EncodePwd("secret");
    // Swaps one character for a blank, so the length stays right and the character alone causes
    // the refusal.
    EXPECT_EQ(DecodePwd(good.left(4) + " " + good.mid(5)), QString());
    EXPECT_EQ(DecodePwd(good + "-"), QString());
    // Of all 62 × 62 pairs exactly 256 values × 8 variations decode; the others exceed a byte.
    const QString alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // A pair that gives byte 0 still decodes to a text of one character, so it counts. That makes
    // 256 × 8 = 2048 of the 3844 pairs.
    int decoded = 0;
    for (QChar a : alnum)
        for (QChar c : alnum) decoded += DecodePwd(QString(a) + c).isEmpty() ? 0 : 1;
    EXPECT_EQ(decoded, 2048);
    // An odd length reads its last character alone, so the result gains one byte.
    EXPECT_EQ(DecodePwd(EncodePwd("ab") + "0").size(), 3);
}
