/*
 * Replaces one user's stored password once a chain of checks has passed. Init hands over the
 * database, the user name and whether the old password may be skipped, and Form_Load turns these
 * into the title and the visible notes as the window is shown. cmdOk_Click does the rest: it reads
 * the user's record, tests the old password, compares the two new entries and has SetUserPwd store
 * the result. A check that fails leaves the window open with ModalResult still 0, so the user can
 * correct the entry.
 */
#include "accounts/dlgPwd.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "services/mdlUsers.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

namespace {
QLineEdit* pwdBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}
} // namespace

dlgPwd::dlgPwd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPwd"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    txtPwdOld = pwdBox(frame, "txtPwdOld");
    txtPwdNew = pwdBox(frame, "txtPwdNew");
    txtPwdCheck = pwdBox(frame, "txtPwdCheck");
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("原  密  码"), txtPwdOld);
    form->addRow(QStringLiteral("新  密  码"), txtPwdNew);
    form->addRow(QStringLiteral("确认新密码"), txtPwdCheck);
    lblNote = new QLabel(QStringLiteral("原密码为当前用户登陆密码，如果输入的新密码为空，则表示取消密码"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote2 = new QLabel(QStringLiteral("对于具有用户设置管理员权限的无需输入原密码"), this);
    lblNote2->setObjectName(QStringLiteral("lblNote2"));
    for (QLabel* note : {lblNote, lblNote2}) {
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: red"));
    }
    const OkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("确定"), QStringLiteral("取消"), "cmdOk");
    cmdOk = buttons.ok;
    cmdCancel = buttons.cancel;
    auto* box = new QVBoxLayout(this);
    box->addWidget(frame);
    box->addWidget(lblNote);
    box->addWidget(lblNote2);
    box->addLayout(buttons.layout);
    // The window follows the size its layout asks for, so it shrinks or grows when Form_Load hides
    // or shows lblNote2.
    box->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOk, &QPushButton::clicked, this, &dlgPwd::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgPwd::cmdCancel_Click);
}

// The request to skip the old password is tested against the logged-in user here, once: a caller
// passing 1 without administrator rights ends up with mlngPermType 0. The later checks rely on
// that field alone, so set it through Init.
void dlgPwd::Init(clsDbAdo* db, const QString& strUsrName, long lPermType) {
    mDbAdo = db;
    mstrUserName = strUsrName;
    // Skipping the old password is for administrators; anyone else is asked for it.
    mlngPermType = (lPermType != 0 && IsAdministrator()) ? lPermType : 0;
    ModalResult = 0;
}

void dlgPwd::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they need no new set-up.
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
}

void dlgPwd::Form_Load() {
    setWindowTitle(QStringLiteral("修改密码") + mstrUserName);
    lblNote2->setVisible(mlngPermType == 1);
}

void dlgPwd::cmdOk_Click() {
    if (!mDbAdo) return;
    RecordsetPtr rs = GetUserRs(*mDbAdo, mstrUserName);
    if (!rs) return;
    const QString failed = QStringLiteral("修改密码失败！用户") + mstrUserName + QStringLiteral("不存在或者无法保存。");
    // A group never logs in: it has no password to change.
    if (rs->Eof() || IsUserGroupRow(*rs)) {
        MsgBox(failed, vbExclamation);
        return;
    }
    const QString stored = CStr(rs->Fields(QStringLiteral("Pwd")));
    // The stored value is a hash, so it goes through MatchUserPwd and is not compared with the
    // typed text directly. All three boxes are trimmed: " abc " counts as "abc" both when a
    // password is set here and when it is asked for again.
    if (mlngPermType == 0 && !MatchUserPwd(stored, txtPwdOld->text().trimmed())) {
        MsgBox(QStringLiteral("原密码不正确！"), vbExclamation);
        return;
    }
    const QString newPwd = txtPwdNew->text().trimmed();
    if (newPwd != txtPwdCheck->text().trimmed()) {
        MsgBox(QStringLiteral("校验密码必须和新密码一致！"), vbExclamation);
        txtPwdCheck->setFocus();
        return;
    }
    // Nothing would change (every box left empty on a user without a password): no success to report.
    if (MatchUserPwd(stored, newPwd)) {
        MsgBox(SamePwdText(), vbExclamation);
        txtPwdNew->setFocus();
        return;
    }
    if (!SetUserPwd(*mDbAdo, mstrUserName, newPwd)) {
        MsgBox(failed, vbExclamation);
        return;
    }
    rs->Close();
    ModalResult = 1;
    // The result is set and the window closed before the message appears, so the message stands
    // alone; exec() returns to the caller after it is answered.
    QDialog::accept();
    MsgBox(QStringLiteral("修改密码成功！"), vbInformation);
}

void dlgPwd::cmdCancel_Click() { QDialog::reject(); }

QString dlgPwd::SamePwdText() { return QStringLiteral("新密码与原密码相同，密码没有修改！"); }
