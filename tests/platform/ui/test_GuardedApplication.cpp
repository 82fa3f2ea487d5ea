// An error that escapes an event handler: logged, told, and the program goes on.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>

#include "platform/ui/GuardedApplication.h"
#include "platform/ui/MsgBox.h"
#include "support/TestEnv.h"
#include "util/Err.h"
#include "util/mdlFile.h"

// Each case runs one handler through DeliverGuarded with a QLabel as receiver. The log line must
// name that receiver's class, as QLabel.notify.
TEST(GuardedApplication, AnEscapedErrorIsLoggedAndToldNotFatal) {
    TempHome home;
    QLabel receiver;
    struct Case {
        std::function<bool()> deliver;
        // Null marks the handler that returns normally; the loop then expects no log text and no
        // box.
        const char* logged;
    } cases[] = {
        {[]() -> bool { Err::Raise(381, QStringLiteral("column -1 out of range")); }, "column -1 out of range"},
        {[]() -> bool { throw std::runtime_error("bad state"); }, "bad state"},
        {[] { return true; }, nullptr},
    };
    for (const Case& c : cases) {
        // Script, box log and log file are emptied for each case, so that text left by an earlier
        // case cannot satisfy the contains checks.
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        QFile::remove(ErrLogPath());
        bool handled = false;
        EXPECT_NO_THROW(handled = DeliverGuarded(&receiver, c.deliver));
        QFile log(ErrLogPath());
        const QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        if (!c.logged) {
            EXPECT_TRUE(handled);
            EXPECT_TRUE(text.isEmpty());
            EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
            continue;
        }
        EXPECT_FALSE(handled);
        EXPECT_TRUE(text.contains(QStringLiteral("QLabel.notify"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.logged))) << text.toStdString();
        ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
        EXPECT_TRUE(MsgBoxSeam::Log().first().text.contains(QString::fromUtf8(c.logged)));
        // The raised 381 must not outlive its delivery: later code that reads Err would take it
        // for its own.
        EXPECT_EQ(Err::Number(), 0);
    }
}
