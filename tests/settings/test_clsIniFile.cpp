/*
 * Checks clsIniFile against the raw bytes of files that the tests write themselves: how entries
 * are found, cut and defaulted, which errors are reported, what a write changes, and when a file
 * is read again. An object must be given its file with SpecifyIni before it can read or write. The
 * fixture does this with a path in a new folder where no file exists yet, and a test then puts one
 * there with writeAll or lets the first write create it. ErrorMsg lasts from call to call, so the
 * order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "settings/clsIniFile.h"
#include "support/TestEnv.h"

namespace {

// Empties and refills an existing file in place, so it stays the same file on disk; the last test
// depends on this to tell a rewrite from a replacement. The data is out when the file object
// closes on return.
void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Uses dir in its initializer and so must stay declared after it.
    QString path = dir.filePath(QStringLiteral("SysInfo.ini"));
    clsIniFile ini;
    // The blanks around the path are there on purpose: the tests write and read the file under the
    // plain path, so they pass only if SpecifyIni trims them.
    void SetUp() override { ini.SpecifyIni(QStringLiteral("  ") + path + QStringLiteral(" ")); }
};

} // namespace

// Files written by hand: line ends, a byte-order mark, blanks, case, comments, repeated names.
TEST_F(IniFileTest, ReadsHandWrittenFiles) {
    struct Case {
        const char* name;
        QByteArray text;
    };
    // The first match wins. In the last case 9 belongs to another section, 7 to a comment, 8 to a
    // second entry of the same name and 6 to a second section of the same name, which leaves 1.
    // The BOM case also ends without a line break.
    const Case cases[] = {
        {"LF", "[DBSet]\nDBType=1\nDBSource=srv\n"},
        {"CRLF", "[DBSet]\r\nDBType=1\r\nDBSource=srv\r\n"},
        {"BOM", "\xEF\xBB\xBF[DBSet]\r\nDBType=1\r\nDBSource=srv"},
        {"blanks and case", "  [ dbset ]  \n\tdbtype = 1 \n DBSOURCE=  srv\t\n"},
        {"comments and others", "top=x\n[Other]\nDBType=9\n[DBSet]\n; DBType=7\nnot an entry\nDBType=1\n"
                                "DBSource=srv\nDBType=8\n[DBSet]\nDBType=6\n"},
    };
    for (const Case& c : cases) {
        writeAll(path, c.text);
        EXPECT_EQ(ini.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBType")), QStringLiteral("1")) << c.name;
        EXPECT_EQ(ini.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBSource")), QStringLiteral("srv"))
            << c.name;
        EXPECT_EQ(ini.ReadInt(QStringLiteral("DBSet"), QStringLiteral("DBType")), 1) << c.name;
        EXPECT_EQ(ini.ReadString(QStringLiteral("DBSet"), QStringLiteral("Missing")), QString()) << c.name;
        EXPECT_EQ(ini.ReadString(QStringLiteral("NoSection"), QStringLiteral("DBType")), QString()) << c.name;
    }
}

TEST_F(IniFileTest, ByteLimitsAndDefaults) {
    const QString longAscii(300, QLatin1Char('a'));
    // 100 three-byte characters: 255 bytes hold 85 of them, 511 bytes hold 170 of 100 -> all.
    const QString chinese = QString(100, QChar(0x6C49));
    writeAll(path, "[S]\nLong=" + longAscii.toUtf8() + "\nCn=" + chinese.toUtf8() + "\nCut=" +
                       QByteArray(254, 'x') + "\xE5\xB2\x9A" + "\nEmpty=\nPadded=   a b  \n");
    const QString s = QStringLiteral("S");
    // ReadString holds 255 bytes of UTF-8, so 45 of the 300 letters are lost; ReadStringEx holds
    // 511 and returns them all.
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Long")), longAscii.left(255));
    EXPECT_EQ(ini.ReadStringEx(s, QStringLiteral("Long"), 0).toString(), longAscii);
    // The limit counts bytes and not characters: 85 * 3 = 255 fills it exactly.
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Cn")), chinese.left(85));
    EXPECT_EQ(ini.ReadStringEx(s, QStringLiteral("Cn"), 0).toString(), chinese);
    // A character that straddles byte 255 is left out whole, not cut in two.
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Cut")), QString(254, QLatin1Char('x')));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Empty")), QString());
    // An entry that is there but empty counts as missing for ReadStringEx. The default comes back
    // in its own type, here a number and not the text "5".
    EXPECT_EQ(ini.ReadStringEx(s, QStringLiteral("Empty"), 5), QVariant(5));
    EXPECT_EQ(ini.ReadStringEx(s, QStringLiteral("Missing"), QStringLiteral("d")), QVariant(QStringLiteral("d")));
    // Blanks around a value are dropped, those inside it are kept.
    EXPECT_EQ(ini.ReadStringEx(s, QStringLiteral("Padded"), 0), QVariant(QStringLiteral("a b")));
}

TEST_F(IniFileTest, ReadIntAndErrorMsg) {
    writeAll(path, "[S]\nZero=0\nNeg=-12\nLead= 42abc\nText=abc\nEmpty=\n");
    const QString s = QStringLiteral("S");
    struct Case {
        const char* key;
        qint32 value;
    };
    // Lead is read past its blank and up to the first character that is no digit, so " 42abc"
    // gives 42. A text without a number and an empty value both give 0 and no error.
    for (const Case& c : {Case{"Zero", 0}, Case{"Neg", -12}, Case{"Lead", 42}, Case{"Text", 0}, Case{"Empty", 0}}) {
        ini.ErrorMsg = QStringLiteral("before");
        EXPECT_EQ(ini.ReadInt(s, QString::fromLatin1(c.key)), c.value) << c.key;
        EXPECT_EQ(ini.ErrorMsg, QStringLiteral("before")) << c.key; // ReadInt never clears it
    }
    // The value is 0 here too, so only ErrorMsg tells a missing entry from a real zero. As ReadInt
    // does not clear it, a caller has to empty it beforehand to rely on it.
    EXPECT_EQ(ini.ReadInt(s, QStringLiteral("Missing")), 0);
    EXPECT_EQ(ini.ErrorMsg, QStringLiteral("不能读取"));
    // Every other member clears it once a file is named.
    ini.ReadString(s, QStringLiteral("Missing"));
    // This entry is missing as well, yet ReadString reports nothing: the old message is cleared
    // and no new one set.
    EXPECT_EQ(ini.ErrorMsg, QString());
    ini.ErrorMsg = QStringLiteral("x");
    ini.ReadStringEx(s, QStringLiteral("Zero"), 1);
    EXPECT_EQ(ini.ErrorMsg, QString());
}

TEST(IniFile, NoFileNamed) {
    clsIniFile ini;
    // Without a file the default of 5 is not used; an empty text comes back, and the reason is in
    // ErrorMsg.
    EXPECT_EQ(ini.ReadStringEx(QStringLiteral("S"), QStringLiteral("K"), 5), QVariant(QString()));
    EXPECT_EQ(ini.ErrorMsg, QStringLiteral("没有指定 INI 文件"));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(ini.ErrorMsg, QStringLiteral("没有指定 INI 文件"));
    // Forced, it has still nowhere to write.
    ini.SpecifyIni(QString(), true);
    // With true as the second argument the missing name is no longer what is reported; the attempt
    // fails at the writing itself, hence the other message.
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(ini.ErrorMsg, QStringLiteral("写入失败"));
}

// A write changes its one line and leaves the rest of a hand-made file as it was.
TEST_F(IniFileTest, WriteKeepsTheRestOfTheFile) {
    writeAll(path, "\xEF\xBB\xBF; settings\r\n[SysInfo]\r\nRunInfo = 1\r\nLanKind=0\r\n\r\n[DBSet]\r\nDBType=0\r\n");
    // Section and entry are found whatever their case, and the spelling in the file stays as it
    // was.
    EXPECT_TRUE(ini.WriteString(QStringLiteral("sysinfo"), QStringLiteral("runinfo"), QStringLiteral("0")));
    EXPECT_TRUE(ini.WriteString(QStringLiteral("SysInfo"), QStringLiteral("FirstRun"), QStringLiteral("岚栩")));
    EXPECT_TRUE(ini.WriteString(QStringLiteral("Color"), QStringLiteral("Back"), QStringLiteral("")));
    // Only what follows the equals sign is replaced, so "RunInfo = 1" becomes "RunInfo =0". The
    // new entry goes behind the last one of its section, before the blank line, and the new
    // section goes to the end. The byte-order mark and the CRLF line ends are kept, also for added
    // lines.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xEF\xBB\xBF; settings\r\n[SysInfo]\r\nRunInfo =0\r\nLanKind=0\r\n"
                                        "FirstRun=岚栩\r\n\r\n[DBSet]\r\nDBType=0\r\n[Color]\r\nBack=\r\n"));
    // A second object on the same file sees the write at once.
    clsIniFile other;
    other.SpecifyIni(path);
    EXPECT_EQ(other.ReadString(QStringLiteral("SysInfo"), QStringLiteral("FirstRun")), QStringLiteral("岚栩"));
}

TEST_F(IniFileTest, WriteCreatesFileAndKeepsBackslashSections) {
    const QString section = QStringLiteral("SOFTWARE\\Norvik\\lanxu\\Setting");
    EXPECT_TRUE(ini.WriteString(section, QStringLiteral("SkinType"), QStringLiteral("2")));
    // A new file gets plain LF line ends and no byte-order mark.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[SOFTWARE\\Norvik\\lanxu\\Setting]\nSkinType=2\n"));
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("SkinType")), QStringLiteral("2"));
    // Backslashes are just part of the name: a section is matched whole, and its parent path finds
    // nothing in it.
    EXPECT_EQ(ini.ReadString(QStringLiteral("SOFTWARE\\Norvik\\lanxu"), QStringLiteral("SkinType")), QString());
}

TEST_F(IniFileTest, RefusedWrites) {
    // Texts that one line cannot hold would inject entries or vanish; they are refused, the file untouched.
    writeAll(path, "[S]\nK=v\n");
    // Each of the three carries a character that would change how the line is read back: a line
    // break in the value, an equals sign in the name, a closing bracket in the section.
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\nX=evil")));
    EXPECT_EQ(ini.ErrorMsg, QStringLiteral("写入失败"));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("v")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S]x"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[S]\nK=v\n"));

    clsIniFile missingFolder;
    missingFolder.SpecifyIni(dir.filePath(QStringLiteral("no/such/folder.ini")));
    EXPECT_FALSE(missingFolder.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(missingFolder.ErrorMsg, QStringLiteral("写入失败"));

    clsIniFile folder;
    // The path names a folder, which cannot be opened as a file to write.
    folder.SpecifyIni(dir.path());
    EXPECT_FALSE(folder.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(folder.ErrorMsg, QStringLiteral("写入失败"));

    QFile::setPermissions(path, QFile::ReadOwner);
    // Some accounts, root for one, may write in spite of the permissions, and the refusal cannot
    // be shown there. Opening with Append keeps this probe from emptying the file.
    if (QFile(path).open(QIODevice::WriteOnly | QIODevice::Append)) GTEST_SKIP() << "running with rights over files";
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("w")));
    EXPECT_EQ(ini.ErrorMsg, QStringLiteral("写入失败"));
    // The failed write must leave the old value readable.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("v"));
}

// Reads are served from the text read before while the file stays the same; any change of the file, in
// place or by a new file put in its place, is read anew. A write that changes nothing leaves the file be.
TEST_F(IniFileTest, ReadsFollowTheFileAndSameValuesAreNotWritten) {
    writeAll(path, "[S]\nK=1\n");
    // The text is kept only once the file has stood a moment (file times are coarse).
    QThread::msleep(150);
    // Gives the inode and the time of the last change in nanoseconds. An equal pair means that the
    // file was neither replaced nor written again.
    const auto stat = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return std::make_pair(st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    };
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("1"));
    // The second read is the one that can be served from the kept text; it must give the same
    // answer.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("1"));

    const auto before = stat();
    EXPECT_TRUE(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1")));
    EXPECT_EQ(stat(), before);
    // No lock file may stay behind, even when there was nothing to write.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));

    struct Case {
        const char* how;
        QByteArray text;
        const char* value;
    };
    // The first two texts are as long as the one before them, so the size alone cannot give the
    // change away; the time or the inode has to.
    const Case cases[] = {{"in place, same size", "[S]\nK=2\n", "2"},
                          {"new file put in its place", "[S]\nK=3\n", "3"},
                          {"in place, longer", "[S]\nK=45\n", "45"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (QByteArray(c.how).startsWith("new file")) {
            const QString other = path + QStringLiteral(".new");
            writeAll(other, c.text);
            // rename() puts the other file in place of the old one in one step, so the path now
            // leads to a new inode.
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            writeAll(path, c.text);
        }
        // Read straight after the change, before the text may be kept, and again after the pause.
        // The second read also leaves kept text for the next case to make stale.
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K")), QString::fromLatin1(c.value));
        QThread::msleep(150);
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K")), QString::fromLatin1(c.value));
    }
    // The file holds 45 by now, so this value is a real change and must reach the disk.
    EXPECT_TRUE(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("6")));
    EXPECT_NE(stat(), before);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[S]\nK=6\n"));
}
