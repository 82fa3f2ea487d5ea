#include "accounts/frmLogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/dlgPwd.h"
#include "services/mdlUsers.h"
#include "app/AppGlobals.h"
#include "services/SysLog.h"
#include "input/mdlControl.h"
#include "util/App.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "settings/CtrlFont.h"
#include "settings/FormLanguage.h"
#include "settings/mdlReg.h"
#include "util/vb.h"

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体"), 12));

    imgBanner = new QLabel(this);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setScaledContents(true);
    lblNote = new QLabel(QStringLiteral("第一次登录用户名Admin，密码为空，为了安全请在成功登录后设置用户及密码"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    QFont small = font();
    small.setPointSize(9);
    lblNote->setFont(small);
    lblUser = new QLabel(QStringLiteral("用户名："), this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    cmbUserID = new QComboBox(this);
    cmbUserID->setObjectName(QStringLiteral("cmbUserID"));
    cmbUserID->setEditable(true);
    cmbUserID->setEditText(QStringLiteral("Admin"));
    cmdClear = new QPushButton(QStringLiteral("清空"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClear->setAutoDefault(false);
    lblPwd = new QLabel(QStringLiteral("密  码："), this);
    lblPwd->setObjectName(QStringLiteral("lblPwd"));
    txtPwd = new QLineEdit(this);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    // No length limit of its own: the password dialogs store whatever they are given, and a login box
    // that cut it would lock the user out.
    txtPwd->setEchoMode(QLineEdit::Password);
    chkIsSave = new QCheckBox(QStringLiteral("记住密码"), this);
    chkIsSave->setObjectName(QStringLiteral("chkIsSave"));
    chkIsSave->setToolTip(QStringLiteral("为了安全，密码不会被保存，只记住用户名"));
    chkLoadDB = new QCheckBox(QStringLiteral("从帐套中读用户名"), this);
    chkLoadDB->setObjectName(QStringLiteral("chkLoadDB"));
    const OkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&C)"));
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto* fields = new QGridLayout;
    fields->addWidget(lblUser, 0, 0);
    fields->addWidget(cmbUserID, 0, 1);
    fields->addWidget(cmdClear, 0, 2);
    fields->addWidget(lblPwd, 1, 0);
    fields->addWidget(txtPwd, 1, 1, 1, 2);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkIsSave);
    checks->addWidget(chkLoadDB);
    checks->addStretch();
    auto* box = new QVBoxLayout(this);
    box->addWidget(imgBanner);
    box->addWidget(lblNote);
    box->addLayout(fields);
    box->addLayout(checks);
    box->addLayout(buttons.layout);
    box->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmLogin::cmdClear_Click);
    connect(chkLoadDB, &QCheckBox::clicked, this, &frmLogin::chkLoadDB_Click);
    connect(cmbUserID, &QComboBox::activated, this, &frmLogin::cmbUserID_Click);
}

QString frmLogin::SettingName(const QString& name) { return WinUserName + name; }

void frmLogin::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
}

void frmLogin::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmLogin::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void frmLogin::fillUsersFromDb(const QString& sql) {
    if (!gDbData) return;
    RecordsetPtr rs = gDbData->OpenRs(sql);
    if (!rs || rs->RecordCount() <= 0) return;
    const int first = cmbUserID->count();
    QString setting;
    FillComboFromRs(cmbUserID, rs.get(), QStringLiteral("Name"), setting, true);
    // Groups never log in: their rows leave the list again, as does a name listed already.
    QList<int> groups;
    int at = first;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++at)
        if (IsUserGroupRow(*rs)) groups << at;
    for (int i = int(groups.size()) - 1; i >= 0; --i) cmbUserID->removeItem(groups[i]);
    for (int i = cmbUserID->count() - 1; i > 0; --i)
        if (cmbUserID->findText(cmbUserID->itemText(i), Qt::MatchFixedString | Qt::MatchCaseSensitive) < i)
            cmbUserID->removeItem(i);
}

void frmLogin::Form_Load() {
    Modal = 0;
    loaded_ = false;
    cmbUserID->clear();
    txtPwd->clear();
    // A hand-cleared value reads as empty, which is no number: that box stays unticked.
    chkLoadDB->setChecked(Val(GetRegSetting(SettingName(QStringLiteral("chkLoadDB")), 1)) != 0);
    if (chkLoadDB->isChecked()) {
        fillUsersFromDb(QStringLiteral("Select * From Sys_Users  Order By Name"));
        if (cmbUserID->count() == 0 && gDbData)
            gDbData->ExecSQL(QStringLiteral("alter table Sys_Users add IsGroup int Default(0)"), 600);
        cmdClear->hide();
    } else {
        cmdClear->show();
        LoadComboHistory(this, cmbUserID);
    }
    cmbUserID->setEditText(CStr(GetRegSetting(SettingName(QStringLiteral("UserName")), QStringLiteral("Admin"))));
    chkIsSave->setChecked(Val(GetRegSetting(SettingName(QStringLiteral("IsSave")), 1)) != 0);
    imgBanner->hide();
    lblNote->show();
    loaded_ = true;
    // The login restores no position, so it takes the second language and the font size itself.
    ApplyFormLanguage(this, objectName(), windowTitle());
    LoadCtrlFont(this);
}

void frmLogin::Form_Unload() { SaveRegSetting(SettingName(QStringLiteral("chkLoadDB")), chkLoadDB->isChecked() ? 1 : 0); }

void frmLogin::cmbUserID_Click() {
    // Passwords are never remembered, so choosing a user leaves the password box as it is.
}

void frmLogin::chkLoadDB_Click() {
    if (!loaded_) return;
    if (chkLoadDB->isChecked()) {
        fillUsersFromDb(QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By Name"));
    } else {
        cmbUserID->clear();
        LoadComboHistory(this, cmbUserID);
    }
    cmbUserID->setEditText(CStr(GetRegSetting(SettingName(QStringLiteral("UserName")), QStringLiteral("Admin"))));
}

void frmLogin::cmdClear_Click() { ClearComboHistory(this, cmbUserID); }

void frmLogin::cmdOK_Click() {
    if (!gDbData) return;
    const QString typed = cmbUserID->currentText();
    const QString user = typed.trimmed();
    const QString pwd = txtPwd->text().trimmed();
    const LoginCheck check = CheckLogin(*gDbData, user, pwd);
    if (!check.ok) {
        if (!check.message.isEmpty()) MsgBox(check.message, vbExclamation);
        return;
    }
    mstrUserName = user;
    mstrUserPwd = pwd;
    mlngLoginID = QString::number(check.userId);
    mblnEmptyPwd = check.emptyPwd;
    Modal = 1;
    // The login's own row is written active (the column's default) once the account set opens; marking the
    // run's rows here would bring the user's earlier, ended logins of this run back online.

    SaveRegSetting(SettingName(QStringLiteral("UserName")), typed);
    SaveRegSetting(SettingName(QStringLiteral("IsSave")), chkIsSave->isChecked() ? 1 : 0);
    // Older versions kept the password here; it is cleared whatever the box says.
    SaveRegSetting(SettingName(QStringLiteral("UserPwd")) + typed, QString());
    if (!chkLoadDB->isChecked()) {
        AddToComboBoxList(cmbUserID, typed);
        cmbUserID->setEditText(typed);
        SaveComboHistory(this, cmbUserID);
    }
    QDialog::accept();
}

void frmLogin::cmdCancel_Click() {
    Modal = 2;
    QDialog::reject();
}

void frmLogin::Answer(const QString& answer) {
    Form_Load();
    const qsizetype colon = answer.indexOf(QLatin1Char(':'));
    cmbUserID->setEditText(colon < 0 ? answer : answer.left(colon));
    txtPwd->setText(colon < 0 ? QString() : answer.mid(colon + 1));
    cmdOK_Click();
    // A refused answer cannot be typed again: the login counts as cancelled.
    if (Modal != 1) cmdCancel_Click();
}

QString EmptyPwdNotice(const QString& userName) {
    return QStringLiteral("用户") + userName + QStringLiteral("的密码为空，为了安全请设置密码！");
}

bool ShowLogin(QWidget* owner) {
    frmLogin login(owner);
    const bool answered = qEnvironmentVariableIsSet("LANXU_LOGIN_ANSWER");
    if (answered) login.Answer(qEnvironmentVariable("LANXU_LOGIN_ANSWER"));
    else login.exec();
    if (login.Modal != 1) return false;
    UserName = login.mstrUserName;
    UserID = CLng(login.mlngLoginID);
    ++LoginSerial;
    // A run answered from outside puts the change off, as a user may, and is not stopped by the request.
    if (login.mblnEmptyPwd && !answered) {
        MsgBox(EmptyPwdNotice(UserName), vbInformation);
        dlgPwd pwd(owner);
        pwd.Init(gDbData.get(), UserName, 0);
        pwd.exec();
    }
    return true;
}
