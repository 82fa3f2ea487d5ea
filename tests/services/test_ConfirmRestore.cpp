/*
 * Runs the backup and restore commands on a started main window and watches the scripted message
 * boxes, the child windows and the dialogs hanging off that window. Answers are queued in
 * MsgBoxSeam before a command runs, and its log and the object tree are read afterwards.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include "accounts/dlgBackRestore.h"
#include "shell/CommandIds.h"
#include "shell/MainFixture.h"

namespace {

class ConfirmRestoreTest : public MainFixture {
protected:
    // A closed dialog stays in this list until its deferred deletion is delivered, so the restore
    // test flushes those events before it expects the list to be empty.
    QList<dlgBackRestore*> Windows() const { return main->findChildren<dlgBackRestore*>(); }
};

TEST_F(ConfirmRestoreTest, RestoreAsksBeforeItClosesTheWindowAndKeepsTheAccountSetOpen) {
    UseFakeDocs();
    Start();
    ASSERT_EQ(Children(), 1);
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("No")});
    main->ExecuteCommand(ID_FILE_RESTORE);
    // Asserted, not expected, because the next lines index entry 0.
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("恢复必须关掉当前窗口,是否继续恢复？"));
    EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QString());
    EXPECT_EQ(Children(), 1);
    EXPECT_TRUE(Windows().isEmpty());

    MsgBoxSeam::Script({QStringLiteral("Yes")});
    main->ExecuteCommand(ID_FILE_RESTORE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Children(), 0);
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_TRUE(Windows()[0]->isVisible());
    EXPECT_TRUE(Windows()[0]->cmdRestore->isVisibleTo(Windows()[0]));
    // Nothing restored yet: the account set is still open and answers.
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Sys_Users Where ID=1")).toString(), QStringLiteral("Admin"));
    Windows()[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Windows().isEmpty());
}

TEST_F(ConfirmRestoreTest, BackupShowsTheWindowWithoutAsking) {
    Start();
    MsgBoxSeam::ClearLog();
    main->ExecuteCommand(ID_FILE_BACKUP);
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_TRUE(Windows()[0]->cmdBackup->isVisibleTo(Windows()[0]));
    Windows()[0]->close();
}

} // namespace
