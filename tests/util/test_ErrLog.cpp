/*
 * Checks that an error raised inside a trapped call becomes one quoted line in the log under the
 * temporary home, while the caller gets the fallback value and the pending error is cleared.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/os/App.h"
#include "support/TestEnv.h"
#include "util/Clock.h"
#include "util/mdlFile.h"

TEST(ErrLog, TrapWritesOneQuotedLineAndReturnsFallback) {
    TempHome home;
    ScopedEnv now("LANXU_NOW", "2026-03-04 05:06:07");
    const int r = Trap(QStringLiteral("mdlSystem"), "InitSysInfo", -1,
                       [] { Err::Raise(5, QStringLiteral("bad call")); return 1; }, QStringLiteral("select 1"));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(Err::Number(), 0);
    QFile f(home.File("Log/ErrorOper.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Module and procedure are joined without a dot. With no message given, the error's own
    // description follows the second colon.
    const QString expected = QStringLiteral("\"%1.Ver:%2.%3.%4 2026-03-04 05:06:07 mdlSystemInitSysInfo(select 1) "
                                            "Err(5): : bad call\"\r\n")
                                 .arg(App::Title())
                                 .arg(App::Major)
                                 .arg(App::Minor)
                                 .arg(App::Revision);
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expected);
}
