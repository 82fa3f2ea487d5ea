/*
 * Asks for a year and a month in a small fixed-size dialog. Each showing that the program starts
 * runs Form_Load, which puts the fields on today and Modal at 2; the arrows then write their value
 * into the year box. OK refuses an empty field, turns both texts into plain numbers, sets Modal to
 * 1 and accepts, and done() saves the window position whichever way the dialog ends. The caller
 * reads Modal first and then the two texts, whose range is not checked here.
 */
#include "wages/dlgInputDate.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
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

namespace {

// An up-down control: the two arrows of a spin box, one above the other, without its text. It draws its own
// buttons: a spin box cut to the width of its arrows leaves them no room under a style sheet that gives the
// box a border and padding.
class YearArrows : public QSpinBox {
public:
    // The hidden editor and NoButtons leave only what paintEvent draws. With no focus policy,
    // pressing an arrow leaves the cursor in the year box.
    explicit YearArrows(QWidget* parent) : QSpinBox(parent) {
        lineEdit()->hide();
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return {18, QSpinBox::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {18, 16}; }

protected:
    // pressed_ is 1 for the upper arrow, -1 for the lower and 0 for neither, so at most one half
    // is drawn sunken.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (const bool up : {true, false}) {
            QStyleOptionToolButton opt;
            opt.initFrom(this);
            opt.rect = half(up);
            opt.state |= QStyle::State_Raised;
            if (pressed_ == (up ? 1 : -1)) opt.state = (opt.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
            opt.features = QStyleOptionToolButton::Arrow;
            opt.arrowType = up ? Qt::UpArrow : Qt::DownArrow;
            opt.toolButtonStyle = Qt::ToolButtonIconOnly;
            // Drawn as plain buttons: a skin's rules for spin boxes are meant for the whole box.
            style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, nullptr);
            QStyleOption arrow = opt;
            arrow.rect = opt.rect.adjusted(3, 1, -3, -1);
            style()->drawPrimitive(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &p, nullptr);
        }
    }
    // The base handler is not called, so one press is one step, without repeating while held.
    // stepBy stays within the range: at 3000 an upward press changes nothing and raises no signal.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !isEnabled()) return;
        pressed_ = e->position().y() < height() / 2.0 ? 1 : -1;
        stepBy(pressed_);
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        pressed_ = 0;
        update();
    }

private:
    // The lower half takes the odd pixel: at height 25 the upper one is 12 high and the lower one
    // 13.
    QRect half(bool up) const {
        const int top = height() / 2;
        return up ? QRect(0, 0, width(), top) : QRect(0, top, width(), height() - top);
    }
    int pressed_ = 0;
};

} // namespace

dlgInputDate::dlgInputDate(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgInputDate"));
    setWindowTitle(QStringLiteral("时间选择"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    fraDate = Named(new QFrame(this), "fraDate");
    fraDate->setFrameShape(QFrame::NoFrame);
    lblYear = Named(new QLabel(QStringLiteral("年份："), fraDate), "lblYear");
    txtYear = Named(new QLineEdit(fraDate), "txtYear");
    UpDownYear = Named(new YearArrows(fraDate), "UpDownYear");
    UpDownYear->setRange(0, 3000);
    UpDownYear->setSingleStep(1);
    // Only the arrows show beside the year box, as tall as the box.
    {
        const int height = std::max(txtYear->sizeHint().height(), UpDownYear->sizeHint().height());
        UpDownYear->setFixedSize(UpDownYear->sizeHint().width(), height);
        txtYear->setFixedHeight(height);
    }
    lblMonth = Named(new QLabel(QStringLiteral("月份："), fraDate), "lblMonth");
    cmbPeriod = Named(new QComboBox(fraDate), "cmbPeriod");
    cmbPeriod->setEditable(true);
    cmbPeriod->setInsertPolicy(QComboBox::NoInsert);
    cmbPeriod->setMaxVisibleItems(12);
    // The line edit exists only once the combo is editable, so setEditable has to come first.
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
        // Returning true keeps the press from the line edit. The keyboard can still change the
        // text, which is why cmdOK_Click tests it for being empty.
        cmbPeriod->showPopup();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void dlgInputDate::SetCaption(const QString& strCaption) { caption_ = strCaption; }

void dlgInputDate::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, as when a minimized window is restored, and
    // must not wipe what was typed.
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
}

void dlgInputDate::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void dlgInputDate::Form_Load() {
    // Cleared first, since the form loads on each showing and would otherwise list the months
    // twice.
    cmbPeriod->clear();
    for (int m = 1; m <= 12; ++m) cmbPeriod->addItem(QString::number(m));
    const QDate today = Today();
    mlngYear = QString::number(today.year());
    mlngMonth = QString::number(today.month());
    Modal = 2;
    // Set directly, because setValue raises no signal when the arrows already hold this year: with
    // 2023 typed over 2024 and the dialog shown again, the text would stay 2023.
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
    // Text such as "05" comes back as "5". A month of 13 passes here; dlgWzdGZ hands it to
    // AddSheet, which answers Invalid.
    mlngYear = CStr(Val(Trim(txtYear->text())));
    mlngMonth = CStr(Val(Trim(cmbPeriod->currentText())));
    // Set before accept(), which ends the dialog. Form_Load had put it at 2, so the close button
    // counts as cancelled.
    Modal = 1;
    QDialog::accept();
}

void dlgInputDate::cmdCancel_Click() {
    Modal = 2;
    QDialog::reject();
}
