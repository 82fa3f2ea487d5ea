/*
 * Asks for the code and name of a new account set in a small fixed-size dialog. Init has to run
 * before the dialog is shown, because the show event copies its values into the boxes. The OK
 * handler writes the trimmed texts back to mstrCode and mstrName and sets Modal to 1, while
 * cancelling leaves both as Init set them and Modal at 2.
 */
#include "trees/dlgInputDB.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "settings/FormPos.h"

dlgInputDB::dlgInputDB(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgInputDB"));
    setWindowTitle(QStringLiteral("新建帐套"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblCode = new QLabel(QStringLiteral("代号"), this);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    txtCode = new QLineEdit(this);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    lblName = new QLabel(QStringLiteral("名称"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    const OkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&C)"));
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    auto* fields = new QGridLayout;
    fields->addWidget(lblCode, 0, 0);
    fields->addWidget(txtCode, 0, 1);
    fields->addWidget(lblName, 1, 0);
    fields->addWidget(txtName, 1, 1);
    auto* box = new QVBoxLayout(this);
    box->addLayout(fields);
    box->addLayout(buttons.layout);
    box->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOK, &QPushButton::clicked, this, &dlgInputDB::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgInputDB::cmdCancel_Click);
}

void dlgInputDB::Init(const QString& caption, const QString& code, const QString& name) {
    caption_ = caption;
    mstrCode = code;
    mstrName = name;
    // Starts as cancelled, so closing the window by its title bar button counts as a cancel too.
    Modal = 2;
}

void dlgInputDB::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for instance after minimizing; loading
    // again then would overwrite what the user has typed.
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
}

// QDialog's accept and reject both end here, so the position is saved whichever way the dialog
// closes.
void dlgInputDB::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void dlgInputDB::Form_Load() {
    txtCode->setText(mstrCode);
    txtName->setText(mstrName);
    setWindowTitle(caption_);
    LoadFormPos(this);
}

void dlgInputDB::Form_Unload() { SaveFormPos(this); }

void dlgInputDB::cmdOK_Click() {
    if (txtName->text().isEmpty()) {
        MsgBox(QStringLiteral("名称不能为空!"), vbExclamation);
        txtName->setFocus();
        return;
    }
    mstrCode = txtCode->text().trimmed();
    mstrName = txtName->text().trimmed();
    Modal = 1;
    QDialog::accept();
}

void dlgInputDB::cmdCancel_Click() {
    Modal = 2;
    QDialog::reject();
}
