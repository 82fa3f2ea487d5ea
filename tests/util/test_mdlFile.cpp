/*
 * Checks the error log, the path helpers and the text file writer against real files in a
 * temporary home. The log tests fix the time with LANXU_NOW, so whole lines can be compared.
 * Errors pass through the shared Err state: a log write clears it, while a failed CreateFolders
 * leaves it set for the caller.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "util/App.h"
#include "support/TestEnv.h"
#include "util/Clock.h"
#include "util/mdlFile.h"

namespace {
// Gives a marker for a file that can't be opened, so a missing log isn't mistaken for an empty
// one.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}
// The start of each log line. The time is written out here, so a test that uses it must set
// LANXU_NOW to the same second.
QString head() {
    return QStringLiteral("%1.Ver:%2.%3.%4 2026-03-04 05:06:07 ").arg(App::Title()).arg(App::Major).arg(App::Minor).arg(App::Revision);
}
} // namespace

TEST(ErrLog, TrapWritesOneQuotedLineAndReturnsFallback) {
    TempHome home;
    ScopedEnv now("LANXU_NOW", "2026-03-04 05:06:07");
    // Err::Raise throws, so the lambda's own 1 is not returned and Trap gives the fallback -1.
    const int r = Trap(QStringLiteral("mdlSystem"), "InitSysInfo", -1,
                       [] { Err::Raise(5, QStringLiteral("bad call")); return 1; }, QStringLiteral("select 1"));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(Err::Number(), 0);
    EXPECT_EQ(readAll(home.File("Log/ErrorOper.log")),
              "\"" + head() + "mdlSystemInitSysInfo(select 1) Err(5): : bad call\"\r\n");
}

TEST(ErrLog, LineFormsAppendInUtf8) {
    TempHome home;
    ScopedEnv now("LANXU_NOW", "2026-03-04 05:06:07");
    // WhoOf turns the window's type into "frmMain." with its dot; the module names below are
    // passed without one and run straight into the procedure name.
    struct frmMain {} window;
    WriteErrLog(WhoOf(&window), QStringLiteral("OpenFile"), QString(), QString());  // nothing pending
    WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("InitSysInfo"), QString(), QStringLiteral("无法读取软件配置信息"));
    Err::Set(3021, QStringLiteral("记录不存在"));
    // The number 3021 is kept, but the message given here takes the place of the pending
    // description.
    WriteErrLog(QStringLiteral("mdlJxc"), QStringLiteral("Save"), QStringLiteral("k1"), QStringLiteral("当前记录已被删除"));
    EXPECT_EQ(Err::Number(), 0);
    EXPECT_TRUE(Err::Description().isEmpty());
    EXPECT_EQ(readAll(home.File("Log/ErrorOper.log")),
              "\"" + head() + "frmMain.OpenFile() Err(0): : \"\r\n" +
              "\"" + head() + "mdlSystemInitSysInfo() Err(0):无法读取软件配置信息\"\r\n" +
              "\"" + head() + "mdlJxcSave(k1) Err(3021):当前记录已被删除\"\r\n");
}

TEST(ErrLog, UnwritableLogIsIgnoredAndErrorCleared) {
    TempHome home;
    // Opening the log must fail, and the pending error must be cleared all the same.
    QDir(home.Path()).mkpath("Log/ErrorOper.log");  // a folder where the file should be
    Err::Set(7, QStringLiteral("x"));
    WriteErrLog(QStringLiteral("m"), QStringLiteral("p"), QString(), QString());
    EXPECT_EQ(Err::Number(), 0);
}

TEST(Paths, JoinAndParent) {
    // Backslashes become slashes and exactly one separator is put between the parts. An empty
    // folder still gets the separator, so "a" becomes "/a".
    const struct {
        QString folder, name, joined;
    } joins[] = {
        {"/x", "a", "/x/a"}, {"/x/", "a", "/x/a"}, {"", "a", "/a"}, {"C:\\x\\", "a", "C:/x/a"}, {"d", "e\\f", "d/e/f"},
    };
    for (const auto& j : joins) EXPECT_EQ(JoinPath(j.folder, j.name), j.joined) << j.folder.toStdString();

    // A trailing slash doesn't count as a level. A path with nothing above it gives an empty
    // parent, and the double slash of a network path is kept.
    const struct {
        QString path, parent;
    } parents[] = {
        {"/soft/app", "/soft"}, {"/soft/app/", "/soft"}, {"D:\\Soft\\App", "D:/Soft"}, {"/a", ""},
        {"a", ""},              {"/", ""},               {"\\\\srv\\share\\x", "//srv/share"},
    };
    for (const auto& p : parents) EXPECT_EQ(GetParentFolder(p.path), p.parent) << p.path.toStdString();

    TempHome home;
    QDir(home.Path()).mkdir("App");
    // An empty path stands for the program's own folder, so the parent of App is the temporary
    // home.
    ScopedEnv app("LANXU_HOME", home.File("App"));
    EXPECT_EQ(GetParentFolder(QString()), QDir::cleanPath(home.Path()));
}

TEST(Paths, CreateFoldersMakesTheChainAndRaisesOnFailure) {
    TempHome home;
    // Both kinds of slash may be mixed in the part to be created.
    const QString deep = JoinPathCreate(home.Path(), "a\\b/c");
    EXPECT_EQ(deep, home.Path() + "/a/b/c");
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_NO_THROW(CreateFolders(deep + "/"));  // exists: nothing changes

    // A plain file where a folder is needed makes the chain impossible.
    ASSERT_TRUE(WriteTextFile("x", home.File("file"), false));
    EXPECT_THROW(CreateFolders(home.File("file/sub")), VbError);
    EXPECT_NE(Err::Number(), 0);
    // The raised error stays pending after the catch and would otherwise reach later tests.
    Err::Clear();
}

TEST(TextFile, ReplaceAppendAndFailure) {
    TempHome home;
    const QString path = home.File("out.txt");
    EXPECT_TRUE(WriteTextFile("第一行", path, true));  // append creates the file
    EXPECT_TRUE(WriteTextFile("b", path, true));
    EXPECT_EQ(readAll(path), "第一行\r\nb\r\n");
    EXPECT_TRUE(WriteTextFile("c", path, false));
    EXPECT_EQ(readAll(path), "c\r\n");
    // The writer doesn't create folders; it answers false and doesn't throw.
    EXPECT_FALSE(WriteTextFile("d", home.File("missing/out.txt"), false));
}
