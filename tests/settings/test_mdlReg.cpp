#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "util/App.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"

#include <unistd.h>

namespace {

const QString kBase = QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName();


// A program folder, a registry of its own, and the store set up as start-up sets it.
class RegTest : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    void SetUp() override {
        InitRegKeys(kBase, QStringLiteral("Postion"), QStringLiteral("Setting"), QStringLiteral("WzdFile"),
                    QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
    }
    QVariant readReg(const QString& name, const QVariant& dft) {
        return RegReadValue(HKEY_CURRENT_USER, RegSetKey(), name, dft, true);
    }
    void writeReg(const QString& name, const QVariant& value) {
        RegWriteValue(HKEY_CURRENT_USER, RegSetKey(), name, value, true);
    }
};

} // namespace

TEST_F(RegTest, KeyLayout) {
    EXPECT_EQ(RegPosKey(), kBase + QStringLiteral("\\Postion"));
    EXPECT_EQ(RegSetKey(), kBase + QStringLiteral("\\Setting"));
    EXPECT_EQ(Registry::FilePath(), cfg.filePath(QStringLiteral("registry.ini")));
}

// In INI mode every setting is text, in one section named by the settings key path.
TEST_F(RegTest, IniModeSettings) {
    EXPECT_EQ(GetRegSetting(QStringLiteral("X"), 0), QVariant(QStringLiteral("0")));
    SaveRegSetting(QStringLiteral("X"), 5);
    SaveRegSetting(QStringLiteral("Flag"), true);
    SaveRegSetting(QStringLiteral("Path"), QStringLiteral("/home/u/岚栩"));
    EXPECT_EQ(GetRegSetting(QStringLiteral("X"), 0), QVariant(QStringLiteral("5")));
    EXPECT_EQ(GetRegSetting(QStringLiteral("Flag"), 0), QVariant(QStringLiteral("True")));
    EXPECT_EQ(ReadFileBytes(home.File(QStringLiteral("Config.ini"))),
              QByteArray("[SOFTWARE\\Norvik\\lanxu\\Setting]\nX=5\nFlag=True\nPath=/home/u/岚栩\n"));
    // Nothing went to the registry.
    EXPECT_FALSE(QFile::exists(Registry::FilePath()));
    // A hand-written entry with blanks, and an empty one, which is a value: a cleared field stays clear.
    QFile f(home.File(QStringLiteral("Config.ini")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Blank=  7 \nEmpty=\n");
    f.close();
    EXPECT_EQ(GetRegSetting(QStringLiteral("blank"), 0), QVariant(QStringLiteral("7")));
    EXPECT_EQ(GetRegSetting(QStringLiteral("Empty"), QStringLiteral("d")), QVariant(QString()));
    EXPECT_TRUE(SaveRegSetting(QStringLiteral("Path"), QString()));
    EXPECT_EQ(GetRegSetting(QStringLiteral("Path"), QStringLiteral("/default")), QVariant(QString()));
    EXPECT_EQ(GetRegSetting(QStringLiteral("Never"), QStringLiteral("/default")), QVariant(QStringLiteral("/default")));
}

// A value the store cannot keep is reported, never answered with success.
TEST_F(RegTest, SettingsThatCannotBeStoredAreReported) {
    const QString ini = home.File(QStringLiteral("Config.ini"));
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("Kept"), QStringLiteral("1")));
    const QByteArray before = ReadFileBytes(ini);
    const std::pair<const char*, const char*> refused[] = {
        {"Name", "two\nlines"}, {"Name", "cr\rhere"}, {"a=b", "1"}, {"[x", "1"}, {";x", "1"}, {" ", "1"}};
    for (const auto& [name, value] : refused) {
        QString err;
        EXPECT_FALSE(SaveRegSetting(QString::fromUtf8(name), QString::fromUtf8(value), &err)) << name;
        EXPECT_TRUE(err.startsWith(QStringLiteral("写入失败："))) << err.toStdString();
    }
    EXPECT_EQ(ReadFileBytes(ini), before);
    // Names that only contain those characters further on are ordinary names.
    EXPECT_TRUE(SaveRegSetting(QStringLiteral("a;b[c"), QStringLiteral("2")));
    EXPECT_EQ(GetRegSetting(QStringLiteral("a;b[c"), 0), QVariant(QStringLiteral("2")));

    // A Config.ini that cannot be written: a folder in its place (a write-protected file stops no root).
    QTemporaryDir other;
    const QString blocked = other.filePath(QStringLiteral("Config.ini"));
    ASSERT_TRUE(QDir().mkdir(blocked));
    UseIniFile(blocked);
    QString err;
    EXPECT_FALSE(SaveRegSetting(QStringLiteral("X"), 1, &err));
    EXPECT_TRUE(err.contains(blocked)) << err.toStdString();
    if (geteuid() != 0) {
        UseIniFile(ini);
        QFile::setPermissions(ini, QFile::ReadOwner);
        EXPECT_FALSE(SaveRegSetting(QStringLiteral("Kept"), QStringLiteral("2")));
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(RegTest, RegistryKindsRoundTrip) {
    writeReg(QStringLiteral("Int"), 5);
    writeReg(QStringLiteral("True"), true);
    writeReg(QStringLiteral("Real"), 2.5);
    writeReg(QStringLiteral("Text"), QStringLiteral("a \"b\" \\c\r\n"));
    writeReg(QStringLiteral("EmptyText"), QString());
    writeReg(QStringLiteral("Invalid"), QVariant());
    writeReg(QStringLiteral("Big"), qlonglong(1) << 40);
    const QVariant dft(QStringLiteral("dft"));
    EXPECT_EQ(readReg(QStringLiteral("Int"), dft), QVariant(5));
    EXPECT_EQ(readReg(QStringLiteral("True"), dft), QVariant(-1));
    EXPECT_EQ(readReg(QStringLiteral("Real"), dft), QVariant(QStringLiteral("2.5")));
    EXPECT_EQ(readReg(QStringLiteral("Text"), dft), QVariant(QStringLiteral("a \"b\" \\c\r\n")));
    EXPECT_EQ(readReg(QStringLiteral("EmptyText"), dft), QVariant(QString()));
    EXPECT_EQ(readReg(QStringLiteral("Invalid"), dft), dft);
    EXPECT_EQ(readReg(QStringLiteral("Big"), dft), dft);
    // The file stays readable and editable by hand.
    const QByteArray file = ReadFileBytes(Registry::FilePath());
    EXPECT_TRUE(file.contains("[SOFTWARE\\Norvik\\lanxu\\Setting]\nInt=dword:00000005\nTrue=dword:ffffffff\n"))
        << file.toStdString();
    EXPECT_TRUE(file.contains("\nText=\"a \\\"b\\\" \\\\c\\r\\n\"\n")) << file.toStdString();
    EXPECT_EQ(RegQueryDword(RegSetKey(), QStringLiteral("Int"), 9), 5);
    EXPECT_EQ(RegQueryDword(RegSetKey(), QStringLiteral("Real"), 9), 9);
    EXPECT_EQ(RegQueryDword(RegSetKey(), QStringLiteral("Missing"), 9), 9);
}

// A registry file edited by hand: plain text, other value types, bad numbers, a missing key.
TEST_F(RegTest, HandWrittenRegistry) {
    QFile f(Registry::FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[software\\norvik\\LANXU\\Setting]\r\nPlain = hello world \r\nBin=hex:01,02\r\n"
            "Expand=hex(2):41,00\r\nNeg=dword:ffffffff\r\nBad=dword:xyz\r\n");
    f.close();
    const QVariant dft(0);
    EXPECT_EQ(readReg(QStringLiteral("plain"), dft), QVariant(QStringLiteral("hello world")));
    EXPECT_EQ(readReg(QStringLiteral("Bin"), dft), dft);
    EXPECT_EQ(readReg(QStringLiteral("Expand"), dft), dft);
    EXPECT_EQ(readReg(QStringLiteral("Neg"), dft), QVariant(-1));
    EXPECT_EQ(readReg(QStringLiteral("Bad"), dft), dft);
    EXPECT_EQ(RegReadValue(HKEY_CURRENT_USER, kBase + QStringLiteral("\\Nope"), QStringLiteral("Plain"), dft, true),
              dft);
}

TEST_F(RegTest, DeleteTree) {
    const QString pos = RegPosKey();
    RegWriteValue(HKEY_CURRENT_USER, pos + QStringLiteral("\\frmMain"), QStringLiteral("State"), 2, true);
    RegWriteValue(HKEY_CURRENT_USER, pos + QStringLiteral("\\frmMain\\Deep\\Deeper"), QStringLiteral("A"), 1, true);
    RegWriteValue(HKEY_CURRENT_USER, pos + QStringLiteral("\\dlgGridSet12"), QStringLiteral("Left"), 3, true);
    writeReg(QStringLiteral("Keep"), 1);
    EXPECT_EQ(Registry::SubKeys(pos), QStringList({QStringLiteral("frmMain"), QStringLiteral("dlgGridSet12")}));
    EXPECT_FALSE(Registry::DeleteKey(pos)); // a key with sub-keys stays

    EXPECT_TRUE(RegDeleteTree(HKEY_CURRENT_USER, pos));
    EXPECT_FALSE(Registry::KeyExists(pos));
    EXPECT_FALSE(Registry::KeyExists(pos + QStringLiteral("\\frmMain\\Deep")));
    EXPECT_TRUE(Registry::KeyExists(kBase));
    EXPECT_EQ(readReg(QStringLiteral("Keep"), 0), QVariant(1));
    EXPECT_FALSE(RegDeleteTree(HKEY_CURRENT_USER, pos));
}

// The first-run resets empty the registry's settings and positions, never Config.ini.
TEST_F(RegTest, FirstRunResets) {
    SaveRegSetting(QStringLiteral("SkinType"), 1);
    writeReg(QStringLiteral("SkinType"), 2);
    RegWriteValue(HKEY_CURRENT_USER, RegPosKey() + QStringLiteral("\\frmLogin"), QStringLiteral("cmbUser"),
                  QStringLiteral("a\r"), true);
    ResetSettings();
    ResetFormPositions();
    EXPECT_FALSE(Registry::KeyExists(RegSetKey()));
    EXPECT_FALSE(Registry::KeyExists(RegPosKey()));
    EXPECT_EQ(GetRegSetting(QStringLiteral("SkinType"), 0), QVariant(QStringLiteral("1")));
    ResetSettings(); // nothing there: no error
}

TEST_F(RegTest, ComboHistories) {
    QWidget login;
    login.setObjectName(QStringLiteral("frmLogin"));
    QWidget backup;
    backup.setObjectName(QStringLiteral("dlgBackup"));
    QComboBox cmb(&login);
    cmb.setObjectName(QStringLiteral("cmbUser"));
    cmb.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    SaveComboHistory(&login, &cmb);
    EXPECT_EQ(RegReadValue(HKEY_CURRENT_USER, RegPosKey() + QStringLiteral("\\frmLogin"), QStringLiteral("cmbUser"),
                           0, true),
              QVariant(QStringLiteral("a\rb\rc\r")));

    QComboBox loaded;
    loaded.setObjectName(QStringLiteral("cmbUser"));
    LoadComboHistory(&login, &loaded);
    LoadComboHistory(&login, &loaded); // not cleared first: doubles
    QStringList items;
    for (int i = 0; i < loaded.count(); ++i) items << loaded.itemText(i);
    EXPECT_EQ(items.join(QLatin1Char(',')), QStringLiteral("a,b,c,a,b,c"));

    // Same combo name, other window: its own history, empty.
    QComboBox other;
    other.setObjectName(QStringLiteral("cmbUser"));
    LoadComboHistory(&backup, &other);
    EXPECT_EQ(other.count(), 0);

    ClearComboHistory(&login, &loaded);
    EXPECT_EQ(loaded.count(), 6); // the list shown stays
    QComboBox after;
    after.setObjectName(QStringLiteral("cmbUser"));
    LoadComboHistory(&login, &after);
    EXPECT_EQ(after.count(), 0);

    // Empty entries between carriage returns are kept, text after the last one is not; a carriage
    // return inside an entry splits it.
    QComboBox odd;
    odd.setObjectName(QStringLiteral("cmbPath"));
    odd.addItems({QStringLiteral("x\ry"), QString()});
    SaveComboHistory(&login, &odd);
    RegWriteValue(HKEY_CURRENT_USER, RegPosKey() + QStringLiteral("\\frmLogin"), QStringLiteral("cmbTail"),
                  QStringLiteral("p\r\rq"), true);
    QComboBox back;
    back.setObjectName(QStringLiteral("cmbPath"));
    LoadComboHistory(&login, &back);
    EXPECT_EQ(back.count(), 3);
    EXPECT_EQ(back.itemText(1), QStringLiteral("y"));
    QComboBox tail;
    tail.setObjectName(QStringLiteral("cmbTail"));
    LoadComboHistory(&login, &tail);
    ASSERT_EQ(tail.count(), 2);
    EXPECT_EQ(tail.itemText(1), QString());
}
