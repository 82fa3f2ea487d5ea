/*
 * Drives the login window, the password dialog and the code-and-name dialog through their own
 * widgets and handlers, then reads back their public result fields. A login is made with Type
 * followed by cmdOK_Click and judged by Modal: 1 is accepted, 0 is not confirmed, 2 is cancelled
 * or an outside answer refused. Refusals are also compared with the exact message boxes shown.
 * What one window remembers reaches the next through the settings store, so where a test builds
 * several windows their order matters.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "accounts/AcctFixture.h"
#include "accounts/dlgPwd.h"
#include "services/mdlUsers.h"
#include "trees/dlgInputDB.h"
#include "accounts/frmLogin.h"
#include "settings/SettingsGlobals.h"

namespace {

class LoginTest : public AcctFixture {
protected:
    // Every file the settings store could have written.
    QByteArray AllSettingsText() {
        // Both the home and the configuration directory are searched, subdirectories included, so
        // a password counts as unsaved only if it is in neither.
        QByteArray all;
        for (const QString& root : {home.Path(), cfg.path()}) {
            QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // Account-set files are passed over because they are no settings; the password
                // stored there is checked by a query of its own.
                if (path.endsWith(QStringLiteral(".sys"))) continue;
                QFile f(path);
                if (f.open(QIODevice::ReadOnly)) all += f.readAll();
            }
        }
        return all;
    }
    // setEditText changes only the edit line of the combo box, so a name that is not in the list
    // can be typed too. Nothing is checked until cmdOK_Click is called.
    void Type(frmLogin& w, const QString& user, const QString& pwd) {
        w.cmbUserID->setEditText(user);
        w.txtPwd->setText(pwd);
    }
};

TEST_F(LoginTest, WindowAsDesigned) {
    frmLogin w;
    // A child widget reports isVisible only while its window is shown, so show has to come before
    // these checks.
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("登录"));
    EXPECT_FALSE(w.imgBanner->isVisible());
    EXPECT_TRUE(w.lblNote->isVisible());
    EXPECT_EQ(w.txtPwd->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w.cmdOK->isDefault());
    EXPECT_EQ(w.cmbUserID->currentText(), QStringLiteral("Admin"));
    EXPECT_TRUE(w.chkLoadDB->isChecked());
    EXPECT_FALSE(w.cmdClear->isVisible());
    // From the account set: the users, never a group.
    EXPECT_EQ(w.cmbUserID->count(), 1);
    // findText gives -1 for a text that is not in the list.
    EXPECT_LT(w.cmbUserID->findText(QStringLiteral("系统用户")), 0);
    for (const char* name : {"imgBanner", "lblNote", "lblUser", "cmbUserID", "cmdClear", "lblPwd", "txtPwd",
                             "chkIsSave", "chkLoadDB", "cmdOK", "cmdCancel"})
        EXPECT_NE(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(LoginTest, NewAccountSetAdministratorWithEmptyPasswordAndRefusals) {
    frmLogin w;
    w.show();
    Type(w, QStringLiteral("Nobody"), QString());
    w.cmdOK_Click();
    ASSERT_TRUE(SetUserPwd(*db, QStringLiteral("Admin"), QStringLiteral("Pw")));
    // Differs from the stored Pw only in case, so the refusal shows that passwords are compared
    // case-sensitively.
    Type(w, QStringLiteral("Admin"), QStringLiteral("pw"));
    w.cmdOK_Click();
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("用户Nobody不存在！请重新输入"),
                                    QStringLiteral("用户Admin不存在或者密码错误，输入错误，请重新输入")}));
    // A refused login leaves the window open and unconfirmed, ready for another try.
    EXPECT_EQ(w.Modal, 0);
    EXPECT_TRUE(w.isVisible());

    ASSERT_TRUE(SetUserPwd(*db, QStringLiteral("Admin"), QString()));
    // The blanks around the name are dropped: mstrUserName comes back as Admin.
    Type(w, QStringLiteral(" Admin "), QString());
    w.cmdOK_Click();
    EXPECT_EQ(w.Modal, 1);
    EXPECT_EQ(w.mstrUserName, QStringLiteral("Admin"));
    EXPECT_EQ(w.mlngLoginID, QStringLiteral("1"));
    EXPECT_TRUE(w.mblnEmptyPwd); // the caller asks for a password
    EXPECT_FALSE(w.isVisible());

    // Shown again and closed by its close box: not confirmed.
    w.show();
    w.close();
    // Modal was 1 from the login above, so 0 shows that an earlier success does not outlive a
    // second showing.
    EXPECT_EQ(w.Modal, 0);
}

TEST_F(LoginTest, RememberPasswordKeepsNoPassword) {
    ASSERT_TRUE(SetUserPwd(*db, QStringLiteral("Admin"), QStringLiteral("Very-Secret-9")));
    // A password an older version remembered is removed at the next login.
    SaveRegSetting(frmLogin::SettingName(QStringLiteral("UserPwdAdmin")), QStringLiteral("left-over"));
    frmLogin w;
    w.show();
    w.chkIsSave->setChecked(true);
    Type(w, QStringLiteral("Admin"), QStringLiteral("Very-Secret-9"));
    w.cmdOK_Click();
    ASSERT_EQ(w.Modal, 1);
    EXPECT_FALSE(w.mblnEmptyPwd);
    // Read only after the login, because that is the step that saves the tick and removes the
    // left-over entry.
    const QByteArray settings = AllSettingsText();
    EXPECT_FALSE(settings.contains("Very-Secret-9"));
    EXPECT_FALSE(settings.contains("left-over"));
    EXPECT_FALSE(CStr(Scalar(QStringLiteral("Select Pwd From Sys_Users Where ID=1"))).contains(QStringLiteral("Secret")));

    // A second window sees only what the store kept: the tick is back, the password box is empty.
    frmLogin again;
    again.show();
    EXPECT_TRUE(again.chkIsSave->isChecked());
    EXPECT_EQ(again.txtPwd->text(), QString());
}

TEST_F(LoginTest, UserListSourcesAndHistory) {
    AddUser(*db, QStringLiteral("张三"), QString(), 100);
    {
        frmLogin w;
        w.show();
        w.chkLoadDB->setChecked(false);
        // setChecked does not emit clicked, so the handler is called by hand.
        w.chkLoadDB_Click();
        EXPECT_EQ(w.cmbUserID->count(), 0);
        // Nine logins, u0 to u8, against a history of eight: the newest comes first and u0 falls
        // out. The window is shown again each round because an accepted login hides it.
        for (int i = 0; i < 9; ++i) {
            AddUser(*db, QStringLiteral("u%1").arg(i), QString(), 100);
            w.show();
            Type(w, QStringLiteral("u%1").arg(i), QString());
            w.cmdOK_Click();
            ASSERT_EQ(w.Modal, 1);
        }
        EXPECT_EQ(w.cmbUserID->count(), 8);
        EXPECT_EQ(w.cmbUserID->itemText(0), QStringLiteral("u8"));
    }
    frmLogin w;
    w.show();
    EXPECT_FALSE(w.chkLoadDB->isChecked());
    EXPECT_TRUE(w.cmdClear->isVisible());
    EXPECT_EQ(w.cmbUserID->count(), 8);
    // Ticked by hand: the login rows missing from the list are appended (not the users' group).
    w.chkLoadDB->setChecked(true);
    w.chkLoadDB_Click();
    EXPECT_EQ(w.cmbUserID->count(), 8 + 3); // Admin, 张三, u0
    EXPECT_LT(w.cmbUserID->findText(QStringLiteral("系统用户")), 0);
    w.cmdClear_Click();
    w.close();
    frmLogin cleared;
    cleared.chkLoadDB->setChecked(false);
    // With the setting at 0 the list is filled from the history alone, so a count of 0 shows that
    // cmdClear_Click emptied the stored history and not just its own window's list.
    SaveRegSetting(frmLogin::SettingName(QStringLiteral("chkLoadDB")), 0);
    cleared.show();
    EXPECT_EQ(cleared.cmbUserID->count(), 0);
}

// The password dialog and the login box follow one rule: what the one stores, the other takes whole.
TEST_F(LoginTest, LongPasswordsSetInThePasswordDialogLogIn) {
    QString pwd;
    // With the closing 密 the passwords are 26, 65 and 201 characters long. Each round's old
    // password is the one set in the round before, and the first round starts from an empty one.
    for (int length : {25, 64, 200}) {
        const QString old = pwd;
        pwd = QString(length, QLatin1Char('k')) + QStringLiteral("密");
        dlgPwd change;
        change.Init(db.get(), QStringLiteral("Admin"), 0);
        change.show();
        change.txtPwdOld->setText(old);
        change.txtPwdNew->setText(pwd);
        change.txtPwdCheck->setText(pwd);
        change.cmdOk_Click();
        ASSERT_EQ(change.ModalResult, 1) << length;

        frmLogin w;
        w.show();
        Type(w, QStringLiteral("Admin"), pwd);
        w.cmdOK_Click();
        EXPECT_EQ(w.Modal, 1) << length;
        w.show();
        // The first 20 characters are twenty k's at every length. If either window cut passwords
        // at 20, this login would be accepted.
        Type(w, QStringLiteral("Admin"), pwd.left(20));
        w.cmdOK_Click();
        EXPECT_EQ(w.Modal, 0) << length;
    }
}

// Whole-program runs answer the window from outside; the answer goes through the same check as OK.
TEST_F(LoginTest, AnswerFromOutsideIsCheckedAsTyped) {
    // The colon inside the password shows that an answer is split at its first colon only:
    // Admin:a:b gives the user Admin and the password a:b.
    ASSERT_TRUE(SetUserPwd(*db, QStringLiteral("Admin"), QStringLiteral("a:b")));
    struct Case {
        const char* answer;
        long modal;
        // Null means that no box may be shown.
        const char* message;
    } cases[] = {
        {"Admin:a:b", 1, nullptr},
        {"Admin:a", 2, "用户Admin不存在或者密码错误，输入错误，请重新输入"},
        {"Admin", 2, "用户Admin不存在或者密码错误，输入错误，请重新输入"},
        {"系统用户:", 2, "用户系统用户不存在！请重新输入"},
    };
    for (const Case& c : cases) {
        MsgBoxSeam::ClearLog();
        frmLogin w;
        w.Answer(QString::fromUtf8(c.answer));
        // A refused answer ends with 2, whereas a refused cmdOK_Click leaves 0 and an open window.
        EXPECT_EQ(w.Modal, c.modal) << c.answer;
        EXPECT_EQ(Shown(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.answer;
    }

    ASSERT_TRUE(SetUserPwd(*db, QStringLiteral("Admin"), QString()));
    MsgBoxSeam::ClearLog();
    {
        // The inner block ends this setting before the refused answer is set below.
        ScopedEnv answer("LANXU_LOGIN_ANSWER", QStringLiteral("Admin:"));
        EXPECT_TRUE(ShowLogin(nullptr));
    }
    // ShowLogin hands the accepted user on through these globals.
    EXPECT_EQ(UserName, QStringLiteral("Admin"));
    EXPECT_EQ(UserID, 1);
    // The request to set a password is put off: neither its box nor the password window stops the run.
    EXPECT_EQ(Shown(), QStringList());
    ScopedEnv refused("LANXU_LOGIN_ANSWER", QStringLiteral("系统用户:"));
    EXPECT_FALSE(ShowLogin(nullptr));
}

TEST_F(LoginTest, EscapeCancels) {
    frmLogin w;
    w.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack and Modal can be read at once.
    QApplication::sendEvent(&w, &esc);
    EXPECT_EQ(w.Modal, 2);
    EXPECT_FALSE(w.isVisible());
}

// The login window restores no position, so the user's larger font reaches it only through its own load.
TEST_F(LoginTest, LargerFontSettingReachesTheLogin) {
    SysFontSize = QStringLiteral("LargeSize");
    frmLogin w;
    w.show();
    // The window has taken its fonts by now, so the global goes back before the checks and does
    // not reach later tests.
    SysFontSize = QStringLiteral("NormalSize");
    EXPECT_EQ(w.lblUser->font().pointSize(), 13);
    EXPECT_EQ(w.chkLoadDB->font().pointSize(), 13);
    EXPECT_EQ(w.cmdOK->font().pointSize(), 13);
    EXPECT_EQ(w.txtPwd->font().pointSize(), 12); // text boxes keep their designed font
}

TEST(dlgInputDBTest, CodeAndName) {
    // There is no fixture here to empty the message log, and the count of one box below depends on
    // it.
    MsgBoxSeam::ClearLog();
    dlgInputDB dlg;
    dlg.Init(QStringLiteral("分组维护"), QStringLiteral("01"), QStringLiteral("办公室"));
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("分组维护"));
    EXPECT_EQ(dlg.txtCode->text(), QStringLiteral("01"));
    dlg.txtName->clear();
    dlg.cmdOK_Click();
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("名称不能为空!"));
    // The refused OK leaves the result at cancelled.
    EXPECT_EQ(dlg.Modal, 2);

    dlg.txtCode->setText(QStringLiteral(" 02 "));
    // The check for an empty name looks at the text as typed and trimming follows: two blanks pass
    // and mstrName ends up empty, just as the code " 02 " becomes 02.
    dlg.txtName->setText(QStringLiteral("  "));
    dlg.cmdOK_Click();
    EXPECT_EQ(dlg.Modal, 1);
    EXPECT_EQ(dlg.mstrCode, QStringLiteral("02"));
    EXPECT_EQ(dlg.mstrName, QString());

    // Cancel gives back what Init stored, not what was typed.
    dlg.Init(QStringLiteral("新建帐套"), QStringLiteral("A1"));
    dlg.show();
    dlg.txtCode->setText(QStringLiteral("B2"));
    dlg.txtName->setText(QStringLiteral("x"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &esc);
    // The OK above had left 1 and the code 02, so these values come from the second Init and the
    // Escape.
    EXPECT_EQ(dlg.Modal, 2);
    EXPECT_EQ(dlg.mstrCode, QStringLiteral("A1"));
    EXPECT_EQ(dlg.mstrName, QString());
}

} // namespace
