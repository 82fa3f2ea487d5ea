/*
 * Drives the login window and the code-and-name dialog without a user: each test fills the
 * widgets, calls the click handlers or sends a key, then reads the outcome from the window's
 * public fields. In the login window Modal ends at 1 when confirmed, 2 after Escape and 0 after a
 * refusal or the close box. The login tests also change users and settings underneath the window,
 * so what they prepare has to be in place before the show or click that reads it.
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
#include "accounts/mdlUsers.h"
#include "shell/dlgInputDB.h"
#include "shell/frmLogin.h"

namespace {

class LoginTest : public AcctFixture {
protected:
    // Every file the settings store could have written.
    QByteArray AllSettingsText() {
        QByteArray all;
        for (const QString& root : {home.Path(), cfg.path()}) {
            QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // Skipping .sys files means that text found in the result comes from some other
                // file under the two folders.
                if (path.endsWith(QStringLiteral(".sys"))) continue;
                QFile f(path);
                if (f.open(QIODevice::ReadOnly)) all += f.readAll();
            }
        }
        return all;
    }
    void Type(frmLogin& w, const QString& user, const QString& pwd) {
        w.cmbUserID->setEditText(user);
        w.txtPwd->setText(pwd);
    }
};

TEST_F(LoginTest, WindowAsDesigned) {
    frmLogin w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("登录"));
    // isVisible is false for the children of a window that is not shown, so these checks mean
    // something only after show.
    EXPECT_FALSE(w.imgBanner->isVisible());
    EXPECT_TRUE(w.lblNote->isVisible());
    EXPECT_EQ(w.txtPwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.txtPwd->maxLength(), 20);
    EXPECT_TRUE(w.cmdOK->isDefault());
    EXPECT_EQ(w.cmbUserID->currentText(), QStringLiteral("Admin"));
    EXPECT_TRUE(w.chkLoadDB->isChecked());
    EXPECT_FALSE(w.cmdClear->isVisible());
    // From the account set: every row, the users' group too.
    EXPECT_EQ(w.cmbUserID->count(), 2);
    // findChild goes by object name, so a widget that loses its name fails here even though the
    // member still exists.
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
    // Differs from the stored password only in case, so the refusal shows that the comparison is
    // case-sensitive.
    Type(w, QStringLiteral("Admin"), QStringLiteral("pw"));
    w.cmdOK_Click();
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("用户Nobody不存在！请重新输入"),
                                    QStringLiteral("用户Admin不存在或者密码错误，输入错误，请重新输入")}));
    EXPECT_EQ(w.Modal, 0);
    EXPECT_TRUE(w.isVisible());

    ASSERT_TRUE(SetUserPwd(*db, QStringLiteral("Admin"), QString()));
    // The spaces around the name must be gone from mstrUserName, and an empty password is accepted
    // when the stored one is empty.
    Type(w, QStringLiteral(" Admin "), QString());
    w.cmdOK_Click();
    EXPECT_EQ(w.Modal, 1);
    EXPECT_EQ(w.mstrUserName, QStringLiteral("Admin"));
    EXPECT_EQ(w.mlngLoginID, QStringLiteral("1"));
    EXPECT_TRUE(w.mblnEmptyPwd); // the caller asks for a password
    EXPECT_FALSE(w.isVisible());

    // Shown again and closed by its close box: not confirmed.
    w.show();
    // Modal was 1 from the confirmed login, so the 0 below shows that the old answer does not
    // survive.
    w.close();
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
    // Read from disk while w still exists, so the search covers what the login itself wrote.
    const QByteArray settings = AllSettingsText();
    EXPECT_FALSE(settings.contains("Very-Secret-9"));
    EXPECT_FALSE(settings.contains("left-over"));
    EXPECT_FALSE(CStr(Scalar(QStringLiteral("Select Pwd From Sys_Users Where ID=1"))).contains(QStringLiteral("Secret")));

    // A second window knows only what was stored: the tick comes back, the password does not.
    frmLogin again;
    again.show();
    EXPECT_TRUE(again.chkIsSave->isChecked());
    EXPECT_EQ(again.txtPwd->text(), QString());
}

TEST_F(LoginTest, UserListSourcesAndHistory) {
    AddUser(*db, QStringLiteral("张三"), QString(), 100);
    {
        // The inner scope destroys this window before the next one reads the stored history.
        frmLogin w;
        w.show();
        w.chkLoadDB->setChecked(false);
        // setChecked does not emit clicked, so the handler is called by hand.
        w.chkLoadDB_Click();
        EXPECT_EQ(w.cmbUserID->count(), 0);
        for (int i = 0; i < 9; ++i) {
            AddUser(*db, QStringLiteral("u%1").arg(i), QString(), 100);
            // A successful login hides the window, so each round shows it again.
            w.show();
            Type(w, QStringLiteral("u%1").arg(i), QString());
            w.cmdOK_Click();
            ASSERT_EQ(w.Modal, 1);
        }
        // Nine logins, u0 to u8, leave eight names with the newest first, so u0 has dropped out.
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
    // Eleven login rows exist: Admin, 张三 and u0 to u8. The history already lists u1 to u8, so 11 -
    // 8 = 3 are added and none appears twice.
    EXPECT_EQ(w.cmbUserID->count(), 8 + 3); // Admin, 张三, u0
    EXPECT_LT(w.cmbUserID->findText(QStringLiteral("系统用户")), 0);
    w.cmdClear_Click();
    w.close();
    frmLogin cleared;
    cleared.chkLoadDB->setChecked(false);
    // Set to 0 before show so that database rows do not fill the list; a count of 0 then shows
    // that the history was cleared.
    SaveRegSetting(frmLogin::SettingName(QStringLiteral("chkLoadDB")), 0);
    cleared.show();
    EXPECT_EQ(cleared.cmbUserID->count(), 0);
}

TEST_F(LoginTest, EscapeCancels) {
    frmLogin w;
    w.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_EQ(w.Modal, 2);
    EXPECT_FALSE(w.isVisible());
}

TEST(dlgInputDBTest, CodeAndName) {
    // This test has no fixture, so it empties the message log itself before counting entries.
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
    EXPECT_EQ(dlg.Modal, 2);

    dlg.txtCode->setText(QStringLiteral(" 02 "));
    // Two spaces pass where an empty name was refused, and the stored name is trimmed to nothing.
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
    EXPECT_EQ(dlg.Modal, 2);
    EXPECT_EQ(dlg.mstrCode, QStringLiteral("A1"));
    EXPECT_EQ(dlg.mstrName, QString());
}

} // namespace
