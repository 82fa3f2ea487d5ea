// The harness's foundation subcommands, run as a separate program.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/TestEnv.h"

namespace {
// Runs build/bin/probe and gives its standard output; rc receives the exit code.
QString probe(const QStringList& args, int* rc = nullptr) {
    // If the program doesn't start or runs longer than 30 seconds, the marker text is returned and
    // rc keeps the caller's value.
    QProcess p;
    p.start(BinDir() + "/probe", args);
    if (!p.waitForFinished(30000)) return QStringLiteral("<timeout>");
    if (rc) *rc = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

TEST(Probe, OneLinePerTextEmptyTextsIncluded) {
    EXPECT_EQ(probe({"pinyin", "固定资产", "", "abc中文"}), "GDZC\n\nabcZW\n");
    EXPECT_EQ(probe({"inccode", "A0099", "B12X"}), "A0100\nB013\n");
    int rc = 0;
    // Without a text to work on, the subcommand ends with exit code 2.
    probe({"pinyin"}, &rc);
    EXPECT_EQ(rc, 2);
}

TEST(Probe, PasswordRoundTripAndErrLog) {
    const QString scrambled = probe({"encpwd", "管理员", ""});
    const QStringList lines = scrambled.split('\n');
    // Two lines and the empty piece after the last line end. It is an ASSERT because the next
    // lines index into the list.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(probe({"decpwd", lines[0]}), "管理员\n");

    TempHome home;
    // The probe inherits this process's environment, so the fixed time holds for it too.
    ScopedEnv now("LANXU_NOW", "2026-01-02 03:04:05");
    EXPECT_EQ(probe({"errlog", "frmMain.", "OpenFile", "select 1", "说明"}), "");
    QFile log(home.File("Log/ErrorOper.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(log.readAll());
    // Only the end is compared; the line starts with the program's title and version. The dot
    // comes from the argument "frmMain.".
    EXPECT_TRUE(line.endsWith(" 2026-01-02 03:04:05 frmMain.OpenFile(select 1) Err(0):说明\"\r\n")) << line.toStdString();
}

TEST(Probe, FileDialogSetUpAndChoice) {
    TempHome home;
    QTemporaryDir user;
    ScopedEnv homeEnv("HOME", user.path());
    ScopedEnv cfg("LANXU_CONFIG", user.path());
    // The answer is taken from this variable, so no dialog waits for a user. The set-up line shows
    // xls turned into xlsx, and the chosen name without an extension gets .xlsx added.
    ScopedEnv answers("LANXU_MSGBOX_ANSWERS", "/out/list");
    EXPECT_EQ(probe({"filedlg", "save", "/d/Out/goods.xls", "XLS"}),
              "另存为...\t/d/Out\tgoods.xls\txlsx\t电子表格文件(*.xlsx)|*.xlsx|所有文件(*.*)|*.*\n/out/list.xlsx\n");
    // Two chosen paths are parted by '|'. The result names their common folder once, followed by
    // the bare file names.
    ScopedEnv two("LANXU_MSGBOX_ANSWERS", "/pic/a.jpg|/pic/b.png");
    EXPECT_EQ(probe({"filedlg", "open", "", "picex", "--multi"}),
              "选用图片文件\t\t\tpicex\t所有图片文件|*.jpg;*.bmp;*.png;*.ico;*.jpeg;*.gif;|所有文件(*.*)|*.*\n"
              "/pic|a.jpg|b.png\n");
}
