/*
 * Exercises user accounts from the password text up to the dialogs. Passwords are written through
 * the program's own calls or planted by SQL, then judged by CheckLogin, while direct queries
 * confirm what Sys_Users and Sys_Permission really hold. The dialog tests fill the boxes, call the
 * click handlers themselves and read the messages back from MsgBoxSeam, so no user is needed.
 * Steps inside a test often build on the state left by the steps before, so their order matters.
 * The last group of tests runs on both engines, and one test before it creates and drops its own
 * server database.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include "accounts/AccountSets.h"
#include "accounts/AcctFixture.h"
#include "app/AcctTest.h"
#include "accounts/dlgAddUser.h"
#include "accounts/dlgPwd.h"
#include "accounts/dlgUserSet.h"
#include "services/mdlUsers.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/SysLog.h"
#include "util/mdlFile.h"
#include "util/mdlString.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

namespace {

class UsersTest : public AcctFixture {
protected:
    // Reads the column itself instead of going through a login, so a test can tell a hash from a
    // scrambled or empty password.
    QString StoredPwd(const QString& name) {
        return CStr(Scalar(QStringLiteral("Select Pwd From Sys_Users Where Name=") + SqlQuote(name)));
    }
    // Counts by UserID alone. A user and a permission group with the same number share these rows,
    // so the count cannot tell which of them owns a row.
    long PermRows(long owner) {
        return CLng(Scalar(QStringLiteral("Select Count(*) From Sys_Permission Where UserID=%1").arg(owner)));
    }
};

TEST(UserPwdTest, HashesAreSaltedAndNeverHoldThePassword) {
    const QString a = HashUserPwd(QStringLiteral("Secret-1"));
    const QString b = HashUserPwd(QStringLiteral("Secret-1"));
    EXPECT_TRUE(IsHashedPwd(a));
    // Each call draws a new salt, so equal passwords give different texts. Stored passwords
    // therefore have to be compared with MatchUserPwd, not with ==.
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("Secret")));
    EXPECT_TRUE(MatchUserPwd(a, QStringLiteral("Secret-1")));
    EXPECT_FALSE(MatchUserPwd(a, QStringLiteral("secret-1")));
    EXPECT_FALSE(MatchUserPwd(a, QString()));
    // No password is stored as empty text and not as a hash of nothing. Empty text then matches
    // the empty password and refuses "x".
    EXPECT_EQ(HashUserPwd(QString()), QString());
    EXPECT_TRUE(MatchUserPwd(QString(), QString()));
    EXPECT_FALSE(MatchUserPwd(QString(), QStringLiteral("x")));
    // A stored text that is neither a hash nor a scrambled password matches nothing, the empty text included.
    EXPECT_FALSE(MatchUserPwd(QStringLiteral("$$$"), QString()));
    // The right prefix is not enough: a row with zero rounds must not match, not even for the
    // empty password.
    EXPECT_FALSE(MatchUserPwd(QStringLiteral("pbkdf2-sha256$0$x$y"), QString()));
    // A hash stored by an earlier build (PBKDF2-HMAC-SHA-256 as any other implementation computes it).
    const QString stored = QStringLiteral("pbkdf2-sha256$100000$MDEyMzQ1Njc4OWFiY2RlZg==$Q+z23dxh2Zyj3S2OeqMFk3DblSMXGfgyDdmJwAiSlYQ=");
    // A fixed hash pins the stored format and the way non-ASCII text becomes bytes. If either
    // changed, passwords already stored would stop matching, although a fresh hash would still
    // match itself.
    EXPECT_TRUE(MatchUserPwd(stored, QStringLiteral("密码pw")));
    EXPECT_FALSE(MatchUserPwd(stored, QStringLiteral("密码pW")));
}

// Only the parameters the program writes are accepted: an absurd round count would hold the login for
// minutes, and a row with other parameters was not written by the program.
TEST(UserPwdTest, HashesWithOtherParametersAreRejectedAtOnce) {
    const QString good = HashUserPwd(QStringLiteral("pw"));
    const QStringList parts = good.split(QLatin1Char('$'));
    // The parts are the prefix, the round count, the salt and the hash. The test stops here on any
    // other number because parts[2] and parts[3] are used below.
    ASSERT_EQ(parts.size(), 4);
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    // Computes a correct hash of "pw" for the given parameters, so a refusal can only come from
    // the parameters and not from a wrong digest.
    const auto hashWith = [&](int rounds, const QByteArray& s, int bytes) {
        const QByteArray h = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "pw", s, rounds, bytes);
        return QStringLiteral("pbkdf2-sha256$%1$%2$%3").arg(rounds).arg(QString::fromLatin1(s.toBase64()),
                                                                          QString::fromLatin1(h.toBase64()));
    };
    EXPECT_TRUE(MatchUserPwd(good, QStringLiteral("pw")));
    // The control case: the same builder with 100000 rounds, the full salt and 32 bytes is
    // accepted. What fails below therefore fails because of the one thing changed in it.
    EXPECT_TRUE(MatchUserPwd(hashWith(100000, salt, 32), QStringLiteral("pw")));
    // 2000000000 rounds would be 20000 times the normal work, so that entry has to be refused
    // before anything is computed. The last two check the spelling: "+100000" has the same numeric
    // value as 100000, and a lenient Base64 decoder skips "!!" and gets the same salt.
    const QString forged[] = {
        hashWith(1000, salt, 32),                                         // fewer rounds: cheap to guess
        hashWith(100000, salt.left(8), 32),                               // a short salt
        hashWith(100000, salt, 20),                                       // a short hash
        QStringLiteral("pbkdf2-sha256$2000000000$") + parts[2] + u'$' + parts[3], // minutes of work
        QStringLiteral("pbkdf2-sha256$+100000$") + parts[2] + u'$' + parts[3],
        QStringLiteral("pbkdf2-sha256$100000$") + parts[2] + QStringLiteral("!!$") + parts[3],
    };
    for (const QString& stored : forged) EXPECT_FALSE(MatchUserPwd(stored, QStringLiteral("pw"))) << stored.toStdString();
}

TEST_F(UsersTest, LoginChecksAndMessages) {
    LoginCheck r = CheckLogin(*db, QStringLiteral("Admin"), QString());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.userId, 1);
    // emptyPwd reports a login that succeeded without a password. It turns false once a password
    // is set.
    EXPECT_TRUE(r.emptyPwd);

    r = CheckLogin(*db, QStringLiteral("Nobody"), QString());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("用户Nobody不存在！请重新输入"));

    ASSERT_TRUE(SetUserPwd(*db, QStringLiteral("Admin"), QStringLiteral("Pass")));
    r = CheckLogin(*db, QStringLiteral("Admin"), QStringLiteral("pass"));
    // Only the case of the first letter differs, so passwords are compared with case. The message
    // also differs from the one for an unknown name.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("用户Admin不存在或者密码错误，输入错误，请重新输入"));
    r = CheckLogin(*db, QStringLiteral("Admin"), QStringLiteral("Pass"));
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.emptyPwd);
}

TEST_F(UsersTest, QuotesInNamesNeverChangeTheStatement) {
    // A UNION that brings its own password row, and an always-true condition.
    const QString forged = EncodePwd(QStringLiteral("x"));
    // The first name closes the quote and adds a row whose password is the scrambled "x". The
    // logins below use "x", so they would succeed if the name were ever read as part of the
    // statement.
    const QStringList attacks{
        QStringLiteral("' Union Select 1,'a','Admin','") + forged + QStringLiteral("',1,0,1,1,1,0,0,1,'','',0,'','','' --"),
        QStringLiteral("x' Or '1'='1"), QStringLiteral("Admin'--")};
    for (const QString& name : attacks) {
        const LoginCheck r = CheckLogin(*db, name, QStringLiteral("x"));
        EXPECT_FALSE(r.ok) << name.toStdString();
        // The message repeats the whole name, which shows it was looked up as plain text and
        // simply not found.
        EXPECT_EQ(r.message, QStringLiteral("用户") + name + QStringLiteral("不存在！请重新输入"));
    }
    // Such a name is an ordinary name.
    const long id = AddUser(*db, QStringLiteral("O'Brien"), QStringLiteral("pw"), 100);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(CheckLogin(*db, QStringLiteral("O'Brien"), QStringLiteral("pw")).ok);
    // Together with the calls around it, this takes a name with a quote through the insert, the
    // lookup and the update.
    EXPECT_TRUE(SetUserPwd(*db, QStringLiteral("O'Brien"), QStringLiteral("new")));
    EXPECT_TRUE(CheckLogin(*db, QStringLiteral("O'Brien"), QStringLiteral("new")).ok);
}

TEST_F(UsersTest, ScrambledPasswordIsAcceptedOnceAndReplacedByItsHash) {
    Exec(QStringLiteral("Update Sys_Users Set Pwd=") + SqlQuote(EncodePwd(QStringLiteral("old-pw"))) +
         QStringLiteral(" Where Name='Admin'"));
    // A failed login must leave the stored text alone. Only a matching password may trigger the
    // replacement, since only then is the plain text known to be right.
    EXPECT_FALSE(CheckLogin(*db, QStringLiteral("Admin"), QStringLiteral("wrong")).ok);
    EXPECT_FALSE(IsHashedPwd(StoredPwd(QStringLiteral("Admin"))));
    EXPECT_TRUE(CheckLogin(*db, QStringLiteral("Admin"), QStringLiteral("old-pw")).ok);
    const QString stored = StoredPwd(QStringLiteral("Admin"));
    EXPECT_TRUE(IsHashedPwd(stored));
    // The unscrambling routine gets nothing out of the hash, so the password can no longer be read
    // back from the row.
    EXPECT_EQ(DecodePwd(stored), QString());
    // The first login matched the scrambled text, this one has to match the hash that replaced it.
    EXPECT_TRUE(CheckLogin(*db, QStringLiteral("Admin"), QStringLiteral("old-pw")).ok);
}

TEST_F(UsersTest, AddedUsersStoreHashesAndDeletedOnesTakeTheirRights) {
    const long id = AddUser(*db, QStringLiteral("张三"), QStringLiteral("abc123"), 100);
    EXPECT_EQ(id, 101); // the largest ID + 1
    EXPECT_TRUE(IsHashedPwd(StoredPwd(QStringLiteral("张三"))));
    EXPECT_FALSE(StoredPwd(QStringLiteral("张三")).contains(QStringLiteral("abc123")));
    // The name is taken, so 0 comes back instead of an ID. The parent read next is still the one
    // from the first call.
    EXPECT_EQ(AddUser(*db, QStringLiteral("张三"), QString(), 100), 0);
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select ParentID From Sys_Users Where ID=101"))), 100);

    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (101, 1001, 'AAAA')"));
    // Makes Admin refer to user 101, so that deleting 101 has a reference to clear as well as
    // permission rows.
    Exec(QStringLiteral("Update Sys_Users Set UserAuthID=101 Where ID=1"));
    ASSERT_TRUE(DeleteUser(*db, 101));
    EXPECT_EQ(PermRows(101), 0);
    // IDs are given out again, so a reference left at 101 would silently point to the next user
    // who gets that number.
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select UserAuthID From Sys_Users Where ID=1"))), 0);

    // The next user gets the same ID and nothing of the old rights.
    EXPECT_EQ(AddUser(*db, QStringLiteral("李四"), QString(), 100), 101);
    UsePermGroup = 0;
    LoginAs(QStringLiteral("李四"));
    // The new 101 has no permission rows, so even operation 1 is denied. The 'AAAA' row of the
    // deleted user would have opened it.
    EXPECT_TRUE(IsOperDenied(MsgIDUserSet, 1));

    // Rights left behind by an older version are dropped when the ID is given out again.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (102, 1001, 'AAAA')"));
    EXPECT_EQ(AddUser(*db, QStringLiteral("王五"), QString(), 100), 102);
    // 102 is the largest ID plus one, and its number already had a row waiting. Adding the user
    // has to clear that row, or he would start with rights nobody gave him.
    EXPECT_EQ(PermRows(102), 0);
}

// A name longer than its column is refused with that reason, and nothing is written.
TEST_F(UsersTest, ANameLongerThanItsColumnIsRefused) {
    const long before = CLng(Scalar(QStringLiteral("Select Count(*) From Sys_Users")));
    QString err;
    EXPECT_EQ(AddUser(*db, QString(10000, u'名'), QString(), 100, &err), 0);
    EXPECT_EQ(err, QStringLiteral("用户名不能超过50个字符，请重新输入！"));
    // Groups share the limit and its message. 51 is the first length refused.
    EXPECT_EQ(AddUserGroup(*db, QString(51, u'g'), &err), 0);
    EXPECT_EQ(err, QStringLiteral("用户名不能超过50个字符，请重新输入！"));
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select Count(*) From Sys_Users"))), before);
    // Exactly 50 is still accepted, and the limit counts characters: these 50 take 150 bytes in
    // UTF-8.
    EXPECT_GT(AddUser(*db, QString(50, u'名'), QString(), 100), 0);
}

// A failed write is told in the user's words; the engine's own text goes to the error log.
TEST_F(UsersTest, AFailedAddSaysWhyInTheUsersWords) {
    // The trigger aborts only the insert of this one name, so the name passes the checks made
    // beforehand and the failure comes from the engine itself.
    Exec(QStringLiteral("Create Trigger user_refuse Before Insert On Sys_Users When NEW.Name = 'Refused' "
                        "Begin Select Raise(Abort, 'refused by the engine'); End"));
    QString err;
    EXPECT_EQ(AddUser(*db, QStringLiteral("Refused"), QString(), 100, &err), 0);
    EXPECT_EQ(err, QStringLiteral("增加用户Refused失败！数据库操作失败，详细原因已写入错误日志。"));
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The engine's text is searched for in the whole log, because other entries may stand there
    // too.
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("refused by the engine")));
}

TEST_F(UsersTest, OwnersSharingAnIdKeepTheirRights) {
    // User 1 (Admin) and permission group 1 own the same rows.
    const long rows = PermRows(1);
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(DeleteUser(*db, 1));
    // The user is gone but the rows stay, because permission group 1 still needs them. Removing
    // them by number alone would strip that group.
    EXPECT_EQ(PermRows(1), rows);
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (2, 1001, 'A')"));
    ASSERT_TRUE(DeletePermGroup(*db, 2));
    // Nobody else holds number 2, so here the rows go together with the group.
    EXPECT_EQ(PermRows(2), 0);
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select Count(*) From Sys_PermGroup Where ID=2"))), 0);
}

TEST_F(UsersTest, PasswordDialog) {
    AddUser(*db, QStringLiteral("张三"), QStringLiteral("old"), 100);
    struct Case {
        long permType;
        bool admin;
        const char* oldPwd;
        const char* newPwd;
        const char* check;
        const char* message;
        // The cases run in order on one user, and each starts with the password the one before
        // left: old, old, n1, n2, n2, then none. Moving a case changes which old password is
        // right. The boxes are trimmed, so " old " counts as "old", and " n1" equals "n1 ".
        const char* works; // the password that logs in afterwards
    } cases[] = {
        {0, false, "OLD", "n", "n", "原密码不正确！", "old"},
        {0, false, "old", "n1", "n2", "校验密码必须和新密码一致！", "old"},
        {0, false, " old ", " n1", "n1 ", "修改密码成功！", "n1"},
        {1, true, "anything", "n2", "n2", "修改密码成功！", "n2"},
        {1, false, "anything", "n3", "n3", "原密码不正确！", "n2"}, // only an administrator skips the old password
        {0, false, "n2", "", "", "修改密码成功！", ""},
    };
    for (const Case& c : cases) {
        LoginAs(QString::fromUtf8(c.admin ? "Admin" : "张三"));
        MsgBoxSeam::ClearLog();
        dlgPwd dlg;
        dlg.Init(db.get(), QStringLiteral("张三"), c.permType);
        // A child widget counts as visible only while its window is shown, so the check of
        // lblNote2 needs this call.
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("修改密码张三"));
        // The note appears only when both conditions hold: the dialog was opened with type 1 and
        // an administrator is logged in. The fifth case has the type without the administrator, so
        // its old password is checked.
        EXPECT_EQ(dlg.lblNote2->isVisible(), c.permType == 1 && c.admin);
        dlg.txtPwdOld->setText(QString::fromUtf8(c.oldPwd));
        dlg.txtPwdNew->setText(QString::fromUtf8(c.newPwd));
        dlg.txtPwdCheck->setText(QString::fromUtf8(c.check));
        dlg.cmdOk_Click();
        // Exactly one message per attempt is expected, and the test must stop otherwise because
        // the next line reads the first entry.
        ASSERT_EQ(Shown().size(), 1) << c.message;
        EXPECT_EQ(Shown()[0], QString::fromUtf8(c.message));
        // The result is 1 only after a successful change. A refused attempt leaves 0, so the
        // caller does not take it for confirmed.
        EXPECT_EQ(dlg.ModalResult, Shown()[0] == QStringLiteral("修改密码成功！") ? 1 : 0);
        EXPECT_TRUE(CheckLogin(*db, QStringLiteral("张三"), QString::fromUtf8(c.works)).ok) << c.message;
    }
    // The last case set an empty password, which is stored as empty text and not as a hash.
    EXPECT_EQ(StoredPwd(QStringLiteral("张三")), QString());

    // A user that does not exist, or a group, is not reported as changed.
    for (const char* name : {"Nobody", "系统用户"}) {
        MsgBoxSeam::ClearLog();
        dlgPwd dlg;
        dlg.Init(db.get(), QString::fromUtf8(name), 0);
        dlg.show();
        dlg.cmdOk_Click();
        EXPECT_EQ(dlg.ModalResult, 0) << name;
        // value(0) gives an empty string when no message was shown, so a missing message fails the
        // check instead of reading past the end of the list.
        EXPECT_TRUE(Shown().value(0).startsWith(QStringLiteral("修改密码失败"))) << name;
    }

    // Every box empty on a user without a password, or the old password again: nothing changes, and no
    // success is reported.
    LoginAs(QStringLiteral("张三"));
    for (const char* pwd : {"", "k1"}) {
        // The first round needs no preparation, since the table above left the user without a
        // password. The second has to set "k1" first.
        if (*pwd) {
            ASSERT_TRUE(SetUserPwd(*db, QStringLiteral("张三"), QString::fromUtf8(pwd)));
        }
        MsgBoxSeam::ClearLog();
        dlgPwd dlg;
        dlg.Init(db.get(), QStringLiteral("张三"), 0);
        dlg.show();
        dlg.txtPwdOld->setText(QString::fromUtf8(pwd));
        dlg.txtPwdNew->setText(QString::fromUtf8(pwd));
        dlg.txtPwdCheck->setText(QString::fromUtf8(pwd));
        dlg.cmdOk_Click();
        EXPECT_EQ(Shown(), QStringList{dlgPwd::SamePwdText()}) << pwd;
        EXPECT_EQ(dlg.ModalResult, 0) << pwd;
        // The password that worked before the attempt must still work after it.
        EXPECT_TRUE(CheckLogin(*db, QStringLiteral("张三"), QString::fromUtf8(pwd)).ok) << pwd;
    }
}

TEST_F(UsersTest, AddUserDialog) {
    dlgAddUser dlg;
    // 100 is the ID of the built-in user group, which becomes the parent of users added here.
    dlg.Init(100);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("增加用户"));
    const long users = CLng(Scalar(QStringLiteral("Select Count(*) From Sys_Users")));
    for (const char* blank : {"", "   "}) {
        MsgBoxSeam::ClearLog();
        dlg.txtUserName->setText(QString::fromUtf8(blank));
        dlg.cmdOK_Click();
        EXPECT_EQ(Shown(), QStringList{EmptyUserNameText()});
        EXPECT_EQ(dlg.ModalResult, 0);
    }
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select Count(*) From Sys_Users"))), users);
    MsgBoxSeam::ClearLog();
    // The blanks are trimmed, and the name is then found to be taken by Admin although the case
    // differs. The message shows the trimmed name as typed.
    dlg.txtUserName->setText(QStringLiteral(" admin "));
    dlg.cmdOK_Click();
    dlg.txtUserName->setText(QStringLiteral("赵六"));
    dlg.txtPwdNew->setText(QStringLiteral("a"));
    dlg.txtPwdCheck->setText(QStringLiteral("b"));
    dlg.cmdOK_Click();
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("用户名admin已经存在，请重新输入！"),
                                    QStringLiteral("校验密码必须和新密码一致！")}));
    // Entry 1 is the second message, the one about the differing passwords.
    EXPECT_EQ(MsgBoxSeam::Log()[1].icon, QStringLiteral("Information"));
    EXPECT_EQ(dlg.ModalResult, 0);

    // The boxes are trimmed before they are compared, so " a " agrees with the "a" still in the
    // other box.
    dlg.txtPwdCheck->setText(QStringLiteral(" a "));
    dlg.cmdOK_Click();
    EXPECT_EQ(dlg.ModalResult, 1);
    EXPECT_EQ(dlg.mstrUserName, QStringLiteral("赵六"));
    EXPECT_EQ(dlg.mlngUserID, IdOf(QStringLiteral("赵六")));
    EXPECT_TRUE(CheckLogin(*db, QStringLiteral("赵六"), QStringLiteral("a")).ok);

    // Closed by its close box on the next opening: not confirmed.
    dlg.show();
    dlg.close();
    // The dialog object is reused, so the 1 from the confirmed run must be cleared. Otherwise
    // closing the window would look like another user added.
    EXPECT_EQ(dlg.ModalResult, 0);

    // Under a user (赵六) nothing is added; the permission editor's 增加分组 makes a group.
    dlgAddUser under;
    // The parent is an ordinary user this time, and the refusal must come before any row is
    // written.
    under.Init(IdOf(QStringLiteral("赵六")));
    under.show();
    MsgBoxSeam::ClearLog();
    under.txtUserName->setText(QStringLiteral("钱七"));
    under.cmdOK_Click();
    EXPECT_EQ(Shown(), QStringList{UserNeedsGroupText()});
    EXPECT_EQ(under.ModalResult, 0);
    EXPECT_EQ(IdOf(QStringLiteral("钱七")), 0);
    dlgAddUser group;
    // InitGroup takes the place of Init here. The same box and button then create a row with
    // IsGroup 1, which needs no parent.
    group.InitGroup();
    group.show();
    group.txtUserName->setText(QStringLiteral("仓库组"));
    group.cmdOK_Click();
    EXPECT_EQ(group.ModalResult, 1);
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select IsGroup From Sys_Users Where ID=%1").arg(group.mlngUserID))), 1);
}

TEST_F(UsersTest, UserListDialog) {
    AddPlainUser(5, QStringLiteral("张三"));
    Exec(QStringLiteral("Update Sys_Users Set UserName='张三', Grade=1 Where ID=5"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (5, 1001, 'A')"));
    dlgUserSet dlg;
    dlg.Init(db.get());
    dlg.show();
    GridModel* g = dlg.grdUser->grid();
    // The row numbers used below depend on this count, so a different list stops the test.
    ASSERT_EQ(g->Rows(), 4); // header, the users' group, Admin, 张三
    const int row = g->FindRow(QStringLiteral("张三"), 1, 1);
    ASSERT_GT(row, 0);
    EXPECT_EQ(g->DisplayText(row, 2), QStringLiteral("浏览用户"));

    // Row 0 is the header and counts as no selection, so both buttons must refuse, each with its
    // own message.
    g->SetRow(0);
    dlg.cmdDelUser_Click();
    dlg.cmdEditPwd_Click();
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("请选中删除的用户！"), QStringLiteral("还未选择用户，请选择用户！")}));

    g->SetRow(row);
    dlg.cmdDelUser_Click();
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(IdOf(QStringLiteral("张三")), 0);
    // Deleting from the list has to remove the permission row too, not only the user and his line
    // in the grid.
    EXPECT_EQ(PermRows(5), 0);
}

// The user list's 增加用户 names the group the new user goes under; the user is listed, stored under that
// group by his name, and still listed when the list opens again.
TEST_F(UsersTest, UserListAddsAUserUnderTheChosenGroup) {
    QString err;
    const long store = AddUserGroup(*db, QStringLiteral("仓库组"), &err);
    ASSERT_GT(store, 0) << err.toStdString();
    // The function that runs dialogs is shared by the whole program, so the current one is kept
    // and put back right after the click.
    const auto saved = AccountSets::RunModal();
    QStringList groups;
    AccountSets::RunModal() = [&](QDialog* d) {
        auto* add = qobject_cast<dlgAddUser*>(d);
        // Any other dialog is answered with 0, as if it had been cancelled.
        if (!add) return 0;
        add->show();
        EXPECT_TRUE(add->cmbGroup->isVisible());
        for (int i = 0; i < add->cmbGroup->count(); ++i) groups << add->cmbGroup->itemText(i);
        add->cmbGroup->setCurrentIndex(add->cmbGroup->findText(QStringLiteral("仓库组")));
        add->txtUserName->setText(QStringLiteral("孙八"));
        add->cmdOK_Click();
        // cmdAddUser_Click sees this value as the outcome of the dialog, so the real result has to
        // be passed on for the new user to be listed.
        return int(add->ModalResult);
    };
    dlgUserSet dlg;
    dlg.Init(db.get());
    dlg.show();
    dlg.cmdAddUser_Click();
    AccountSets::RunModal() = saved;
    // The list offers groups only: Admin, though also a row of Sys_Users, must not appear among
    // them.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("系统用户"), QStringLiteral("仓库组")}));
    GridModel* g = dlg.grdUser->grid();
    EXPECT_GT(g->FindRow(QStringLiteral("孙八"), 1, 1), 0);
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select ParentID From Sys_Users Where Name='孙八'"))), store);
    // Loading again shows that the user comes from the table and was not merely appended to the
    // grid by the click.
    dlg.Form_Load();
    EXPECT_GT(g->FindRow(QStringLiteral("孙八"), 1, 1), 0);
}

// The same checks on a server account set, whose text columns compare without case as well.
TEST(UsersPgTest, QuotesAndHashesOnTheServer) {
    REQUIRE_PG();
    clsDbAdo db;
    ASSERT_TRUE(ApplyConnectString(db, *TestPgConnInfo()));
    // Each run gets a database name of its own, so it does not meet one left by another run.
    db.DBName = UniqueDbName(QStringLiteral("lanxu_users"));
    ASSERT_TRUE(db.CreateDB()) << db.ErrText().toStdString();
    QString err;
    EXPECT_TRUE(ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
    EXPECT_FALSE(CheckLogin(db, QStringLiteral("x' Or '1'='1"), QString()).ok);
    // The stored name is "Admin", so this login succeeds only if names are compared without case.
    EXPECT_TRUE(CheckLogin(db, QStringLiteral("admin"), QString()).ok);
    const long id = AddUser(db, QStringLiteral("O'Brien"), QStringLiteral("pw"), 100);
    EXPECT_GT(id, 0);
    // For the same reason "o'brien" counts as the existing "O'Brien", and 0 comes back.
    EXPECT_EQ(AddUser(db, QStringLiteral("o'brien"), QString(), 100), 0);
    EXPECT_TRUE(CheckLogin(db, QStringLiteral("O'Brien"), QStringLiteral("pw")).ok);
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Pwd From Sys_Users Where ID=%1").arg(id));
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_TRUE(IsHashedPwd(CStr(rs->Fields(0))));
    // PostgreSQL does not drop a database from a session connected to it, so this connection is
    // closed and a second one, on another database, does the dropping.
    db.CloseDB();
    clsDbAdo admin;
    ApplyConnectString(admin, *TestPgConnInfo());
    admin.DBName = QStringLiteral("master");
    if (admin.OpenDB()) admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + db.DBName + QStringLiteral(" WITH (FORCE)"));
}

// ---- on both engines ----

class UsersEngineTest : public AcctTest {
protected:
    long UserCount() { return CLng(Scalar(QStringLiteral("Select Count(*) From Sys_Users"))); }
    // The session may read but no longer write, as on a write-protected file or a read-only login.
    void MakeReadOnly() {
        // Both settings hold for this session only and leave reading possible. On the server it
        // applies to transactions started from now on, so it must come before the writes under
        // test.
        ASSERT_TRUE(db.ExecSQL(Pg() ? QStringLiteral("Set default_transaction_read_only = on")
                                    : QStringLiteral("PRAGMA query_only = 1")))
            << db.ErrText().toStdString();
    }
};
DB_ENGINES(UsersEngineTest);

TEST_P(UsersEngineTest, GroupsNeverLogInWhateverTheirPassword) {
    const QString missing = QStringLiteral("用户系统用户不存在！请重新输入");
    LoginCheck r = CheckLogin(db, QStringLiteral("系统用户"), QString());
    EXPECT_FALSE(r.ok);
    // A group is reported just like an unknown name, although its empty password would match.
    EXPECT_EQ(r.message, missing);
    // A group made by the permission editor sits at the top of the tree and has no password.
    ASSERT_GT(AddUserGroup(db, QStringLiteral("财务组")), 0);
    EXPECT_FALSE(CheckLogin(db, QStringLiteral("财务组"), QString()).ok);
    // A row marked as a group below the top.
    ASSERT_GT(AddUser(db, QStringLiteral("分组"), QString(), 100), 0);
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Users Set IsGroup=1 Where Name='分组'")));
    // This group has a parent, as a user does, so IsGroup alone must be enough to keep it out.
    EXPECT_FALSE(CheckLogin(db, QStringLiteral("分组"), QString()).ok);
    // The control case: a real user without a password still logs in, so the refusals above are
    // not caused by the empty password.
    EXPECT_TRUE(CheckLogin(db, QStringLiteral("Admin"), QString()).ok);
}

// A user goes only under a user group: any other parent is refused and nothing is written; a user under
// a group made by the permission editor logs in.
TEST_P(UsersEngineTest, UsersGoOnlyUnderAGroup) {
    const long group = AddUserGroup(db, QStringLiteral("财务组"));
    ASSERT_GT(group, 0);
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select IsGroup From Sys_Users Where ID=%1").arg(group))), 1);
    // A group sits at the top of the tree, which is parent 0. That same 0 is refused as the parent
    // of a user in the first case below.
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select ParentID From Sys_Users Where ID=%1").arg(group))), 0);
    const long before = UserCount();
    struct Case {
        // The refused parents are the top level (0), an ID without a row (999), a user (1) and a
        // negative number. Only the two groups are accepted.
        long parent;
        bool added;
    } cases[] = {{0, false}, {999, false}, {1, false} /* Admin, a user */, {-1, false}, {100, true}, {group, true}};
    int n = 0;
    for (const Case& c : cases) {
        // Every case uses a new name, so a refusal cannot be due to a duplicate.
        const QString name = QStringLiteral("用户%1").arg(++n);
        QString err;
        const long id = AddUser(db, name, QStringLiteral("pw"), c.parent, &err);
        EXPECT_EQ(id > 0, c.added) << c.parent;
        EXPECT_EQ(err, c.added ? QString() : UserNeedsGroupText()) << c.parent;
        EXPECT_EQ(CheckLogin(db, name, QStringLiteral("pw")).ok, c.added) << c.parent;
    }
    // Two of the six cases add a row, and the four refused ones must leave none behind.
    EXPECT_EQ(UserCount(), before + 2);
}

TEST_P(UsersEngineTest, BlankNamesAreRefused) {
    const long before = UserCount();
    for (const char* blank : {"", " ", "\t "}) {
        QString err;
        EXPECT_EQ(AddUser(db, QString::fromUtf8(blank), QStringLiteral("pw"), 100, &err), 0);
        // Tabs count as blank too, and the reason given is the empty name.
        EXPECT_EQ(err, EmptyUserNameText());
    }
    EXPECT_EQ(UserCount(), before);
    // A nameless row an older version let in does not log in.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, Pwd) Values (90, '', 100, '')")));
    // Trimmed, this name is empty and would find row 90 with its empty password. The name
    // therefore has to be refused before the lookup.
    const LoginCheck r = CheckLogin(db, QStringLiteral(" "), QString());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, EmptyUserNameText());
}

TEST_P(UsersEngineTest, ReadOnlyAccountSetReportsTheFailures) {
    UserName = QStringLiteral("Admin");
    // With AutoLog at 1 a log entry is due, so the call to AddLogInfoEx below really has to write.
    AutoLog = 1;
    MakeReadOnly();
    QString err;
    EXPECT_EQ(AddUser(db, QStringLiteral("张三"), QString(), 100, &err), 0);
    EXPECT_TRUE(err.startsWith(QStringLiteral("增加用户张三失败！"))) << err.toStdString();
    // The insert fails for a name that is free, so the message must not claim that the name is
    // taken.
    EXPECT_FALSE(err.contains(QStringLiteral("已经存在")));
    // Empties the text left by the failed insert, so that what is checked next can only come from
    // AddLogInfoEx.
    err.clear();
    EXPECT_FALSE(AddLogInfoEx(QStringLiteral("B1"), QStringLiteral("资产"), QStringLiteral("增加"), 0, &err));
    EXPECT_FALSE(err.isEmpty());
    // Nothing due is nothing failed.
    AutoLog = 0;
    // With logging off there is nothing to write, so the call succeeds even on a read-only
    // session.
    EXPECT_TRUE(AddLogInfoEx(QStringLiteral("B1"), QStringLiteral("资产"), QStringLiteral("增加")));
    AutoLog = 1;
}

} // namespace
