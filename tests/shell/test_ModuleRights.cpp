// Rights that follow their function whichever module is in front, and 切换用户 leaving open only what the new
// user may browse.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/CommandIds.h"
#include "shell/MainFixture.h"
#include "vouchers/dlgFindOrder.h"

namespace {

class ModuleRightsTest : public MainFixture {
protected:
    void Exec(const QString& sql) { ASSERT_TRUE(gDbData->ExecSQL(sql)) << sql.toStdString() << gDbData->ErrText().toStdString(); }
    // A user of the users' group whose rights were given in the editor: the rows given, by function code.
    void AddUser(long id, const QString& name, const QList<QPair<long, const char*>>& rights) {
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (%1, '%2', 100, 0, 0)")
                 .arg(id)
                 .arg(name));
        for (const auto& [code, perm] : rights) {
            const long role = CLng(Scalar(QStringLiteral("Select ID From Sys_Roles Where Code='%1'").arg(code)));
            ASSERT_GT(role, 0) << code;
            Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) Values (%1, %2, '%3', 0, 0)")
                     .arg(id)
                     .arg(role)
                     .arg(QString::fromLatin1(perm)));
        }
    }
    QList<long> OpenModules() const {
        QList<long> modules;
        for (QMdiSubWindow* sub : main->mdiArea->subWindowList(QMdiArea::CreationOrder))
            if (IModuleWindow* doc = ModuleWindowOf(sub->widget())) modules << doc->SoftID();
        return modules;
    }
};

// Holder has 浏览 of 单据查询, a function of 资产管理: it opens with 客户管理 in front as with 资产管理.
TEST_F(ModuleRightsTest, AFunctionsRightIsReadWhicheverModuleIsInFront) {
    UseFakeDocs();
    Start();
    AddUser(51, QStringLiteral("Holder"), {{ID_OBJECT_FINDORDER, "AXXXXXXXXXXXXXX"}});
    loginUser = QStringLiteral("Holder");
    main->ExecuteCommand(ID_FILE_CONVERTUSER);
    ASSERT_EQ(UserName, QStringLiteral("Holder"));
    for (long module : {2L, 5L}) {
        long soft = module;
        main->OpenFile(soft);
        ASSERT_EQ(SoftID, module);
        MsgBoxSeam::ClearLog();
        main->ExecuteCommand(ID_OBJECT_FINDORDER);
        EXPECT_TRUE(Shown().isEmpty()) << module << " " << Shown().join(u'|').toStdString();
        dlgFindOrder* f = dlgFindOrder::Shared();
        EXPECT_TRUE(f && f->isVisible()) << module;
        if (f) f->close();
        dlgFindOrder::ReleaseShared();
    }
    // Taken from him, it is refused with 客户管理 in front too.
    Exec(QStringLiteral("Update Sys_Permission Set PermString='XXXXXXXXXXXXXXX' Where UserID=51"));
    main->ExecuteCommand(ID_FILE_CONVERTUSER);
    long customers = 2;
    main->OpenFile(customers);
    ASSERT_EQ(SoftID, 2);
    MsgBoxSeam::ClearLog();
    main->ExecuteCommand(ID_OBJECT_FINDORDER);
    EXPECT_EQ(Shown().size(), 1);
    EXPECT_TRUE(main->findChildren<dlgFindOrder*>().isEmpty() || !dlgFindOrder::Shared()->isVisible());
    dlgFindOrder::ReleaseShared();
}

// Admin left 合同管理 and 资产管理 open; after 切换用户 Viewer, without 浏览 of 合同管理's list, has only 资产管理
// left to bring forward through 窗口, and works in it.
TEST_F(ModuleRightsTest, SwitchingUsersClosesWhatTheNewUserMayNotBrowse) {
    UseFakeDocs();
    Start();
    long contracts = 4;
    main->OpenFile(contracts);
    ASSERT_EQ(OpenModules(), (QList<long>{5, 4}));
    AddUser(52, QStringLiteral("Viewer"), {{1212, "XXXXXXXXXXXXXXX"}});
    loginUser = QStringLiteral("Viewer");
    main->ExecuteCommand(ID_FILE_CONVERTUSER);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenModules(), QList<long>{5});
    EXPECT_EQ(SoftID, 5);
    // Admin again: nothing of his closes.
    loginUser = QStringLiteral("Admin");
    contracts = 4;
    main->OpenFile(contracts);
    main->ExecuteCommand(ID_FILE_CONVERTUSER);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenModules(), (QList<long>{5, 4}));
}

} // namespace
