/*
 * Asks for a name and a password typed twice, then stores a user or, after InitGroup, a user
 * group. The caller chooses with Init or InitGroup before showing the dialog, because showing it
 * runs Form_Load, and fillGroups decides from that choice whether the group list appears.
 * cmdOK_Click leaves the dialog open on each refusal, so that the input can be corrected. Once the
 * row is stored, the name, the new ID and ModalResult carry the outcome to the caller.
 */
#include "accounts/dlgAddUser.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "services/mdlUsers.h"
#include "app/AppGlobals.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/db/clsDbAdo.h"
#include "settings/FormPos.h"
#include "util/vb.h"

dlgAddUser::dlgAddUser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgAddUser"));
    setWindowTitle(QStringLiteral("增加用户"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    txtUserName = new QLineEdit(frame);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPwdNew = new QLineEdit(frame);
    txtPwdNew->setObjectName(QStringLiteral("txtPwdNew"));
    txtPwdNew->setEchoMode(QLineEdit::Password);
    txtPwdCheck = new QLineEdit(frame);
    txtPwdCheck->setObjectName(QStringLiteral("txtPwdCheck"));
    txtPwdCheck->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(frame);
    lblGroup = new QLabel(QStringLiteral("用 户 组"), frame);
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    cmbGroup = new QComboBox(frame);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    form->addRow(lblGroup, cmbGroup);
    // Named, so that the second language finds them.
    for (const auto& [name, caption, box] : {std::tuple{"lblUserName", "用 户 名", txtUserName},
                                             std::tuple{"lblPwdNew", "密    码", txtPwdNew},
                                             std::tuple{"lblPwdCheck", "确认密码", txtPwdCheck}}) {
        auto* label = new QLabel(QString::fromUtf8(caption), frame);
        label->setObjectName(QLatin1String(name));
        form->addRow(label, box);
    }
    const OkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("确定"), QStringLiteral("取消"), "cmdOk");
    cmdOk = buttons.ok;
    cmdCancel = buttons.cancel;
    auto* box = new QVBoxLayout(this);
    box->addWidget(frame);
    box->addLayout(buttons.layout);
    box->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOk, &QPushButton::clicked, this, &dlgAddUser::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgAddUser::cmdCancel_Click);
}

void dlgAddUser::Init(long lParentID) {
    parentId_ = lParentID;
    group_ = false;
}

void dlgAddUser::InitGroup() {
    parentId_ = 0;
    group_ = true;
}

void dlgAddUser::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns; loading again then would refill the group list and lose the user's choice.
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
}

void dlgAddUser::Form_Load() {
    LoadFormPos(this);
    table_ = QStringLiteral("Sys_Users");
    // Closing by the title bar sets no result of its own, so this reset is what makes a dialog
    // shown a second time report 0.
    ModalResult = 0;
    fillGroups();
}

// Users go only under a group: without one given, the user picks it.
void dlgAddUser::fillGroups() {
    cmbGroup->clear();
    // A parent given (the permission editor's node) is kept, group or not: only none asks.
    const bool given = group_ || parentId_ != 0;
    if (!given && gDbData) {
        RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From Sys_Users Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            if (!IsUserGroupRow(*rs)) continue;
            const long id = CLng(rs->Fields(QStringLiteral("ID")));
            // The ID travels as the item's data, and cmdOK_Click reads it back as the parent of
            // the new user.
            cmbGroup->addItem(CStr(rs->Fields(QStringLiteral("Name"))), qlonglong(id));
        }
    }
    lblGroup->setVisible(!given);
    cmbGroup->setVisible(!given);
}

// Both accept and reject end here, so the position is saved whichever way the dialog finishes.
void dlgAddUser::done(int result) {
    SaveFormPos(this);
    QDialog::done(result);
}

void dlgAddUser::cmdOK_Click() {
    if (!gDbData) return;
    const QString name = txtUserName->text().trimmed();
    if (name.isEmpty()) {
        MsgBox(EmptyUserNameText(), vbExclamation);
        txtUserName->setFocus();
        return;
    }
    RecordsetPtr rs = GetUserRs(*gDbData, name);
    // A null recordset stops here just as a name already taken does: the store goes ahead only
    // when the lookup ran and came back empty.
    if (!rs || !rs->Eof()) {
        MsgBox(QStringLiteral("用户名") + name + QStringLiteral("已经存在，请重新输入！"), vbExclamation);
        txtUserName->setFocus();
        return;
    }
    // The trimmed text goes back into the boxes, so the comparison and the store use the same
    // value: " ab" and "ab " agree as "ab".
    txtPwdNew->setText(txtPwdNew->text().trimmed());
    txtPwdCheck->setText(txtPwdCheck->text().trimmed());
    if (txtPwdNew->text() != txtPwdCheck->text()) {
        MsgBox(QStringLiteral("校验密码必须和新密码一致！"), vbInformation);
        txtPwdCheck->setFocus();
        return;
    }
    QString err;
    // The list counts only when fillGroups left it shown. With no group in it the current data is
    // empty and the parent becomes 0.
    const long parent = cmbGroup->isVisibleTo(this) ? long(cmbGroup->currentData().toLongLong()) : parentId_;
    const long id = group_ ? AddUserGroup(*gDbData, name, &err) : AddUser(*gDbData, name, txtPwdNew->text(), parent, &err);
    if (id == 0) {
        // The caller would otherwise show a user that was never stored.
        MsgBox(err, vbExclamation);
        return;
    }
    mstrUserName = name;
    mlngUserID = id;
    ModalResult = 1;
    QDialog::accept();
}

void dlgAddUser::cmdCancel_Click() {
    ModalResult = 2;
    QDialog::reject();
}
