/*
 * Drives message, input and file boxes through scripted answers instead of a user, and reads back
 * what was shown. Answers are used up in order; once they run out, a message box takes its default
 * button. Shown boxes go to an in-process log and, when the environment names one, to a file,
 * which also lets a separate probe program be checked. The last test covers the Chinese texts of
 * Qt's own buttons and windows.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>

#include "util/App.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "support/TestEnv.h"

namespace {
// Returns a marker for a file that cannot be opened, so a failed comparison tells a missing log
// from an empty one.
QString msgBoxLogText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}
} // namespace

TEST(MsgBoxSeam, ScriptedAnswersThenDefaultButtons) {
    MsgBoxSeam::Script({"No", "Retry", "nonsense"});
    EXPECT_EQ(MsgBox("a", vbYesNo), vbNo);
    EXPECT_EQ(MsgBox("b", vbAbortRetryIgnore), vbRetry);
    EXPECT_EQ(MsgBox("c", vbOKCancel | vbDefaultButton2), vbCancel);  // an answer it lacks: its default
    // Answers used up: every box takes its default button.
    EXPECT_EQ(MsgBox("d", vbYesNo | vbQuestion), vbYes);
    EXPECT_EQ(MsgBox("e", vbYesNoCancel | vbDefaultButton3), vbCancel);
    // vbYesNo has two buttons, so a default of 3 falls back to the second, No.
    EXPECT_EQ(MsgBox("f", vbYesNo | vbDefaultButton3), vbNo);  // past the last button: the last
    EXPECT_EQ(MsgBox("g"), vbOK);
}

TEST(MsgBoxSeam, InputAndFileBoxes) {
    // For an input box "Cancel" gives an empty text with ok false, and "OK" accepts the offered
    // default "dft". For a file box "Cancel" gives an empty path, and "|" separates several paths.
    MsgBoxSeam::Script({"typed", "Cancel", "OK", "/tmp/a.xlsx", "Cancel", "/x|/y"});
    bool ok = false;
    EXPECT_EQ(InputBox("name", QString(), "dft", &ok), "typed");
    EXPECT_TRUE(ok);
    EXPECT_EQ(InputBox("name", QString(), "dft", &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(InputBox("name", QString(), "dft", &ok), "dft");
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetOpenFileName("open", "/tmp"), "/tmp/a.xlsx");
    EXPECT_EQ(GetSaveFileName("save", "/tmp"), "");
    EXPECT_EQ(GetOpenFileNames("open", "/tmp"), QStringList({"/x", "/y"}));
    EXPECT_EQ(GetExistingDirectory("folder", "/tmp"), "");  // no answer left
}

TEST(MsgBoxSeam, LogInProcessAndToFile) {
    TempHome home;
    ScopedEnv logFile("LANXU_MSGBOX_LOG", home.File("boxes.log"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({});
    MsgBox("第一行\r\n第二行\tx", vbExclamation, "提示");
    MsgBox("plain");
    InputBox("code?", "输入");
    // A lone "\r" breaks the line as "\r\n" does: two sentences never run together.
    MsgBox("无法完成此操作\r与服务器的连接中断了");
    const QList<MsgBoxSeam::Shown> log = MsgBoxSeam::Log();
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0].kind, "msgbox");
    EXPECT_EQ(log[0].icon, "Exclamation");
    EXPECT_EQ(log[0].title, "提示");
    EXPECT_EQ(log[1].title, App::Title());  // an empty title is the application's
    EXPECT_EQ(log[2].kind, "input");
    // One box is one line of tab-separated fields, so line breaks and tabs inside a text are
    // written as \\n and \\t. The first field is the icon, or the kind of box when it has no icon.
    EXPECT_EQ(msgBoxLogText(home.File("boxes.log")),
              "Exclamation\t提示\t第一行\\n第二行\\tx\n"
              "msgbox\t" + App::Title() + "\tplain\n"
              "input\t输入\tcode?\n"
              "msgbox\t" + App::Title() + "\t无法完成此操作\\n与服务器的连接中断了\n");
}

TEST(MsgBoxSeam, AnswersFromTheEnvironmentInAWholeProgram) {
    TempHome home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANXU_MSGBOX_ANSWERS", "No,Cancel, yes");
    env.insert("LANXU_MSGBOX_LOG", home.File("boxes.log"));
    p.setProcessEnvironment(env);
    p.start(BinDir() + "/probe", {"msgbox", QString::number(vbYesNoCancel | vbQuestion), "删除?", "a", "b", "c"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The codes are No 7, Cancel 2 and Yes 6. The blank before "yes" and its lower case do not
    // matter, and the fourth box, left without an answer, takes its default Yes.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "7\n2\n6\n6\n");
    EXPECT_EQ(msgBoxLogText(home.File("boxes.log")).count("Question\t"), 4);
}

// Qt's own boxes and button rows speak Chinese once the texts are installed (twice changes nothing).
TEST(StandardButtonTexts, BoxesAndButtonRowsShowChineseWords) {
    InstallStandardButtonTexts();
    InstallStandardButtonTexts();
    QMessageBox box;
    EXPECT_EQ(box.addButton(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(box.addButton(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    QDialogButtonBox row(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Retry);
    EXPECT_EQ(row.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(row.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(row.button(QDialogButtonBox::Retry)->text(), QStringLiteral("重试"));
    // Qt's own windows: the file dialog's words from Qt's translations, the calendar's names from the locale.
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    EXPECT_NE(lookIn, QStringLiteral("Look in:"));
    EXPECT_FALSE(lookIn.contains(QStringLiteral("Look"))) << lookIn.toStdString();
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("三月"));
}
