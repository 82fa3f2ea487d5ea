// 操作 › 单据查询 (1406): the main window opens the one voucher finder modeless in find mode, behind its
// own open right.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>

#include "shell/CommandIds.h"
#include "shell/MainFixture.h"
#include "browser/dlgTypeSet.h"
#include "vouchers/dlgFindOrder.h"

namespace {

using FindOrderCommandTest = MainFixture;

TEST_F(FindOrderCommandTest, OpensTheFinderInFindModeOnce) {
    UseFakeDocs();
    Start();
    CommandBarControl* c = Menu(ID_ADDRESS)->FindControl(ID_OBJECT_FINDORDER);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Caption(), QStringLiteral("单据查询"));
    EXPECT_FALSE(main->IsBrowserCommand(ID_OBJECT_FINDORDER));
    main->ExecuteCommand(ID_OBJECT_FINDORDER);
    dlgFindOrder* f = dlgFindOrder::Shared();
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->mlngFindMode, 0);
    EXPECT_EQ(f->cmbType->currentData().toLongLong(), 41);
    // A second use raises the same window.
    main->ExecuteCommand(ID_OBJECT_FINDORDER);
    EXPECT_EQ(dlgFindOrder::Shared(), f);
    EXPECT_EQ(main->findChildren<dlgFindOrder*>().size(), 1);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
    f->close();
    dlgFindOrder::ReleaseShared();
}

// The category editor opens over the main window, or as the child of a modal window showing (a voucher
// opened from its list), whose input it would otherwise wait for.
TEST_F(FindOrderCommandTest, TheCategoryEditorOpensOverTheModalWindow) {
    RegisterCategoryWindow();
    UseFakeDocs();
    Start();
    FindOrderCategoryWindow()();
    dlgTypeSet* free = main->findChild<dlgTypeSet*>();
    ASSERT_TRUE(free);
    EXPECT_TRUE(free->isVisible());
    free->close();
    QDialog modal(main);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    FindOrderCategoryWindow()();
    dlgTypeSet* over = modal.findChild<dlgTypeSet*>();
    ASSERT_TRUE(over);
    EXPECT_TRUE(over->isVisible());
    over->close();
    modal.close();
}

// 应收管理, 应付管理 and 项目审核 open the same window in their variant, each switching the one before.
TEST_F(FindOrderCommandTest, TheVariantsOpenTheSharedFinder) {
    UseFakeDocs();
    Start();
    struct Case {
        long id;
        const char* caption;
        long msgId, type, auth;
    };
    const Case cases[] = {{ID_OBJECT_YSGL, "应收管理", 1404, 41, 0},
                          {ID_OBJECT_YFGL, "应付管理", 1405, 31, 0},
                          {ID_OBJECT_XMSH, "项目审核", 4089, 4089, 1},
                          {ID_OBJECT_FINDORDER, "单据查询", 0, 31, 0}}; // the type last listed
    for (const Case& c : cases) {
        CommandBarControl* item = Menu(ID_ADDRESS)->FindControl(c.id);
        ASSERT_TRUE(item) << c.caption;
        EXPECT_EQ(item->Caption(), QString::fromUtf8(c.caption));
        main->ExecuteCommand(c.id);
        dlgFindOrder* f = dlgFindOrder::Shared();
        EXPECT_TRUE(f->isVisible()) << c.caption;
        EXPECT_FALSE(f->isModal());
        EXPECT_EQ(f->mlngMsgID, c.msgId) << c.caption;
        EXPECT_EQ(f->mlngOrderType, c.type) << c.caption;
        EXPECT_EQ(f->mlngAuthMode, c.auth) << c.caption;
    }
    EXPECT_EQ(main->findChildren<dlgFindOrder*>().size(), 1);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
    dlgFindOrder::Shared()->close();
    dlgFindOrder::ReleaseShared();
}

TEST_F(FindOrderCommandTest, AUserWithoutTheRightIsRefused) {
    UseFakeDocs();
    Start();
    gDbData->ExecSQL("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (50, 'Plain', 100, 0, 0)");
    gDbData->ExecSQL("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) Values (50, 7320, 'XXXXXXXXXXXXXXX', 0, 0)");
    UserName = QStringLiteral("Plain");
    UserID = 50;
    InitUserPerm();
    MsgBoxSeam::ClearLog();
    main->ExecuteCommand(ID_OBJECT_FINDORDER);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().first().startsWith(QStringLiteral("用户Plain没有对该操作的权限")));
    EXPECT_TRUE(main->findChildren<dlgFindOrder*>().isEmpty());
}

} // namespace
