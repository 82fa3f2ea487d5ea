// The connection notice on the test server: a link that the server ends under the program is told in one
// box per failure, whether the command's own box named it in the outage's words or the notice does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include "app/ConnectionNotice.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "support/TestEnv.h"

namespace {

// Ends db's server session from another connection, as a server restart or an administrator does.
bool endSession(clsDbAdo& db, clsDbAdo& other) {
    const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select pg_backend_pid()"));
    if (!rs || rs->Eof()) return false;
    if (!other.ExecSQL(QStringLiteral("Select pg_terminate_backend(") + rs->Fields(0).toString() + u')')) return false;
    QThread::msleep(200);
    return true;
}

} // namespace

TEST(ConnectionNotice, OneBoxPerFailureOfTheLink) {
    const auto info = TestPgConnInfo();
    if (!info) GTEST_SKIP() << "no test PostgreSQL";
    TempHome home;
    clsDbAdo db, other;
    ASSERT_TRUE(ApplyConnectString(db, *info) && ApplyConnectString(other, *info));
    ASSERT_TRUE(db.OpenDB() && other.OpenDB()) << db.ErrText().toStdString();
    InstallConnectionNotice();
    MsgBoxSeam::Script({});
    const struct {
        const char* what;
        QString commandBox;
        QStringList told;
    } cases[] = {
        // The save's box said the link failed in the words of a server out of reach: no second box.
        {"the command told it", QStringLiteral("无法完成此操作\r") + DbFailureForUser(QStringLiteral("server closed the connection unexpectedly")),
         {QStringLiteral("无法完成此操作\r") + DbFailureForUser(QStringLiteral("server closed the connection unexpectedly"))}},
        // A box about something else leaves the telling to the notice.
        {"the command said something else", QStringLiteral("请选定要打开的帐套！"),
         {QStringLiteral("请选定要打开的帐套！"), ServerLostText()}},
    };
    for (const auto& c : cases) {
        // Ended inside a save's transaction: its statements fail, the link is made anew after it.
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(endSession(db, other)) << c.what;
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(db.ExecSQL(QStringLiteral("Select 1"))) << c.what;
        db.RollbackTrans();
        MsgBox(c.commandBox, vbExclamation);
        QCoreApplication::processEvents();
        QStringList told;
        for (const auto& s : MsgBoxSeam::Log()) told << s.text;
        EXPECT_EQ(told, c.told) << c.what;
        // The same failure told again at once is not repeated: the next case comes later.
        QThread::msleep(2100);
        EXPECT_TRUE(db.ExecSQL(QStringLiteral("Select 1"))) << db.ErrText().toStdString();
    }
    SetConnectionNotice({});
}
