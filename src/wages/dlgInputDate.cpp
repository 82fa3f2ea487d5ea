#include "wages/dlgInputDate.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "settings/FormPos.h"
#include "util/Clock.h"
#include "util/vb.h"

dlgInputDate::dlgInputDate(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgInputDate"));
    setWindowTitle(QStringLiteral("时间选择"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    fraDate = Named(new QFrame(this), "fraDate");
    fraDate->setFrameShape(QFrame::NoFrame);
    lblYear = Named(new QLabel(QStringLiteral("年份："), fraDate), "lblYear");
    txtYear = Named(new QLineEdit(fraDate), "txtYear");
    UpDownYear = Named(new QSpinBox(fraDate), "UpDownYear");
    UpDownYear->setRange(0, 3000);
    UpDownYear->setSingleStep(1);
    // Only the arrows show beside the year box, as an up-down control as tall as the box and as wide as
    // the style draws its arrows.
    {
        QStyleOptionSpinBox opt;
        opt.initFrom(UpDownYear);
        opt.frame = true;
        opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
        const int height = std::max(txtYear->sizeHint().height(), UpDownYear->sizeHint().height());
        opt.rect = QRect(0, 0, 200, height);
        const QRect up = UpDownYear->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, UpDownYear);
        UpDownYear->setFixedSize(std::max(18, opt.rect.right() - up.left() + 4), height);
        txtYear->setFixedHeight(height);
    }
    lblMonth = Named(new QLabel(QStringLiteral("月份："), fraDate), "lblMonth");
    cmbPeriod = Named(new QComboBox(fraDate), "cmbPeriod");
    cmbPeriod->setEditable(true);
    cmbPeriod->setInsertPolicy(QComboBox::NoInsert);
    cmbPeriod->setMaxVisibleItems(12);
    cmbPeriod->lineEdit()->installEventFilter(this);
    const OkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&C)"));
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto* row = new QHBoxLayout(fraDate);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lblYear);
    row->addWidget(txtYear);
    row->addWidget(UpDownYear);
    row->addSpacing(12);
    row->addWidget(lblMonth);
    row->addWidget(cmbPeriod);
    auto* box = new QVBoxLayout(this);
    box->addWidget(fraDate);
    box->addLayout(buttons.layout);
    box->setSizeConstraint(QLayout::SetFixedSize);

    connect(UpDownYear, &QSpinBox::valueChanged, this, [this] { UpDownYear_Change(); });
    connect(cmdOK, &QPushButton::clicked, this, &dlgInputDate::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgInputDate::cmdCancel_Click);
}

void dlgInputDate::Init() { Modal = 2; }

bool dlgInputDate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmbPeriod->lineEdit() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        cmbPeriod->showPopup();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void dlgInputDate::SetCaption(const QString& strCaption) { caption_ = strCaption; }

void dlgInputDate::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
}

void dlgInputDate::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void dlgInputDate::Form_Load() {
    cmbPeriod->clear();
    for (int m = 1; m <= 12; ++m) cmbPeriod->addItem(QString::number(m));
    const QDate today = Today();
    mlngYear = QString::number(today.year());
    mlngMonth = QString::number(today.month());
    Modal = 2;
    txtYear->setText(mlngYear);
    UpDownYear->setValue(today.year());
    cmbPeriod->setCurrentIndex(today.month() - 1);
    if (!caption_.isEmpty()) setWindowTitle(caption_);
    LoadFormPos(this);
}

void dlgInputDate::Form_Unload() { SaveFormPos(this); }

void dlgInputDate::UpDownYear_Change() { txtYear->setText(QString::number(UpDownYear->value())); }

void dlgInputDate::cmdOK_Click() {
    if (txtYear->text().isEmpty()) {
        MsgBox(QStringLiteral("年份不能为空!"), vbExclamation);
        txtYear->setFocus();
        return;
    }
    if (cmbPeriod->currentText().isEmpty()) {
        MsgBox(QStringLiteral("月份不能为空!"), vbExclamation);
        cmbPeriod->setFocus();
        return;
    }
    mlngYear = CStr(Val(Trim(txtYear->text())));
    mlngMonth = CStr(Val(Trim(cmbPeriod->currentText())));
    Modal = 1;
    QDialog::accept();
}

void dlgInputDate::cmdCancel_Click() {
    Modal = 2;
    QDialog::reject();
}
