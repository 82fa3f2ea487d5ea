/*
 * Gives one widget a common face, so that text, value, state and events are reached the same way
 * whatever its kind. Init finds the kind by casts, and the accessors then branch on which typed
 * pointer is set. Signals and filtered events end in the On... methods, which hand them to the
 * owning collection. Flags tell the user's changes from the program's: typed_ helps decide whether
 * a number is checked, and setting_ marks a write in progress. When a field is left, TypedFault
 * checks its text first, and then the collection's listener may refuse it.
 */
#include "input/ControlItem.h"

#include <QApplication>

#include <cmath>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolTip>

#include "input/ControlItems.h"
#include "util/mdlString.h"
#include "input/InputWidgets.h"
#include "platform/ui/MsgBox.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Window background when enabled or shown, button face otherwise.
void paintItemBack(QWidget* w, bool window) {
    if (!w) return;
    // The colour is taken from the application's palette, not the widget's own: once painted as a
    // button face, the widget no longer holds the window colour to go back to.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(window ? QPalette::Base : QPalette::Button));
    w->setPalette(p);
}

// A plain cast would be wrong here: Qt numbers partially checked as 1 and checked as 2, while
// these values have 1 for checked and 2 for partial. Anything outside 0 to 2 raises error 380.
Qt::CheckState checkStateOf(long value) {
    if (value < 0 || value > 2) Err::Raise(380, QStringLiteral("Invalid property value"));
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// The inverse of checkStateOf, so a value read here can be written back unchanged.
long checkValueOf(const QCheckBox* c) {
    switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

} // namespace

// The signal connections end with this object, their context. The step hook is a plain function
// holding this, so it has to be cleared by hand, or a later step would call into a destroyed
// wrapper.
ControlItem::~ControlItem() {
    // The control may outlive its wrapper (Remove keeps it on the form).
    if (auto* u = dynamic_cast<UpDownBox*>(updDown.data())) u->stepHook = nullptr;
}

// IsMul must be set before the call, as it decides how a multi-line box is bound.
void ControlItem::Init(QWidget* ctl, ControlItems* parnt) {
    mCtrl = ctl;
    Key = ctl ? ctl->objectName() : QString();
    if (auto* t = qobject_cast<QLineEdit*>(ctl)) {
        ControlType = 0;
        txtBox = t;
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(ctl)) {
        ControlType = 0;
        if (IsMul != 0) {
            // Multi-line boxes come from the form with fixed names, so the field's code kept in
            // the tag serves as key instead of the object name.
            Key = CStr(ctl->property("Tag"));
            txtBoxMul = m;
        }
    } else if (auto* c = dynamic_cast<CmbBox*>(ctl)) {
        ControlType = 1;
        cmbBox = c;
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(ctl)) {
        ControlType = 2;
        dtp = d;
    } else if (auto* k = qobject_cast<QCheckBox*>(ctl)) {
        ControlType = 3;
        chkBox = k;
    } else if (auto* b = qobject_cast<QPushButton*>(ctl)) {
        ControlType = 4;
        cmdButton = b;
    } else if (auto* p = dynamic_cast<PictureBox*>(ctl)) {
        ControlType = 5;
        picBox = p;
    } else if (auto* u = qobject_cast<QSpinBox*>(ctl)) {
        ControlType = 6;
        updDown = u;
    } else {
        // Labels end here too; they keep no typed pointer and are reached through mCtrl.
        ControlType = -1;
    }
    parent_ = parnt;
    // Comes last, because it chooses the signals by the typed pointer set above.
    connectEvents();
}

void ControlItem::connectEvents() {
    if (txtBox) {
        // textEdited comes first: the change that follows is the user's.
        connect(txtBox, &QLineEdit::textEdited, this, [this] { typed_ = edited_ = true; });
        // The flag is copied and cleared before OnChange runs. A listener that writes the box
        // during its Change causes another textChanged, and that one must count as the program's.
        connect(txtBox, &QLineEdit::textChanged, this, [this] {
            const bool user = edited_;
            edited_ = false;
            OnChange(user);
        });
        txtBox->installEventFilter(this);
    } else if (cmbBox) {
        // Text typed into a combo that takes it is kept as typed, as a text box's is.
        if (QLineEdit* edit = cmbBox->lineEdit())
            connect(edit, &QLineEdit::textEdited, this, [this] { OnChange(true); });
        // For a choice by the user this signal comes before activated. Going from entry 1 to entry
        // 3 clicks here, and activated then finds the flag set and just clears it. An index of -1
        // means the selection was cleared, which is no click.
        connect(cmbBox, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index < 0) return;
            indexChanged_ = true;
            OnClick();
        });
        // Choosing the entry that was selected already is a click too.
        connect(cmbBox, &QComboBox::activated, this, [this] {
            if (!indexChanged_) OnClick();
            indexChanged_ = false;
        });
        cmbBox->installEventFilter(this);
    } else if (dtp) {
        // The signal fires for program writes as well, and the picker may have the focus during
        // one, so setting_ is tested along with the focus.
        connect(dtp, &QDateTimeEdit::dateTimeChanged, this, [this] { OnChange(!setting_ && dtp->hasFocus()); });
        if (dtp->calendarWidget()) connect(dtp->calendarWidget(), &QCalendarWidget::clicked, this, [this] { OnClick(); });
        dtp->installEventFilter(this);
    } else if (chkBox) {
        connect(chkBox, &QCheckBox::stateChanged, this, [this] { OnClick(); });
    } else if (cmdButton) {
        connect(cmdButton, &QPushButton::clicked, this, [this] { OnClick(); });
    } else if (auto* u = dynamic_cast<UpDownBox*>(updDown.data())) {
        connect(u, &QSpinBox::valueChanged, this, [this, u] { OnChange(u->hasFocus()); });
        // The hook reports the direction of the step, which valueChanged does not tell.
        u->stepHook = [this](bool up) { up ? OnUpClick() : OnDownClick(); };
    }
}

// The position is read before setParent, which moves the widget to the new parent's corner and
// hides it; hence also the show. A false result carries no meaning, as no other is returned.
bool ControlItem::SetContainer(QWidget* FrameP) {
    if (!mCtrl) Err::Raise(91, QStringLiteral("Object variable not set"));
    const QRect twips = TwipsRect(mCtrl);
    mCtrl->setParent(FrameP);
    PlaceTwips(mCtrl, twips.left(), twips.top(), twips.width(), twips.height());
    mCtrl->show();
    mCtrl->raise();
    return false;
}

QWidget* ControlItem::valueWidget() const {
    if (txtBox) return txtBox;
    if (txtBoxMul) return txtBoxMul;
    return nullptr;
}

// A check box gives "0", "1" or "2". Buttons, pictures, up-downs and labels give an empty string.
QString ControlItem::Text() const {
    if (txtBox) return txtBox->text();
    if (txtBoxMul) return txtBoxMul->toPlainText();
    if (cmbBox) return cmbBox->currentText();
    if (dtp) return CStr(dtp->dateTime());
    if (chkBox) return QString::number(checkValueOf(chkBox));
    return QString();
}

// typed_ is cleared before the write because the widget signals at once, and a listener checking
// the field then must see the text as the program's. The rollback resets setting_ even when a bad
// check value raises an error.
void ControlItem::SetText(const QString& text) {
    typed_ = false;
    const QScopedValueRollback<bool> writing(setting_, true);
    if (txtBox) txtBox->setText(text);
    else if (txtBoxMul) txtBoxMul->setPlainText(text);
    else if (cmbBox) {
        // A combo without an edit line takes just an entry of its list, matched whole and without
        // regard to case. With no match the index becomes -1 and the selection is cleared.
        if (cmbBox->isEditable()) cmbBox->setEditText(text);
        else cmbBox->setCurrentIndex(cmbBox->findText(text, Qt::MatchFixedString));
    } else if (dtp) {
        // Text that is no date leaves the picker as it was.
        if (IsDate(text)) dtp->setDateTime(CDate(text));
    } else if (chkBox) {
        // The text "2" gives the partial state; a number that rounds to 3 raises error 380.
        chkBox->setCheckState(checkStateOf(long(Round(Val(text)))));
    }
}

// Keeps the native type where Text gives a string: a date-time for a picker, a 16-bit number for a
// check box. A combo has no value here and gives an invalid QVariant; its text is read with Text.
QVariant ControlItem::Value() const {
    if (txtBox) return txtBox->text();
    if (txtBoxMul) return txtBoxMul->toPlainText();
    if (dtp) return dtp->dateTime();
    if (chkBox) return QVariant::fromValue<qint16>(qint16(checkValueOf(chkBox)));
    return QVariant();
}

void ControlItem::SetValue(const QVariant& value) {
    typed_ = false;
    const QScopedValueRollback<bool> writing(setting_, true);
    if (txtBox) txtBox->setText(CStr(value));
    else if (txtBoxMul) txtBoxMul->setPlainText(CStr(value));
    else if (dtp) dtp->setDateTime(CDate(value));
    else if (chkBox) chkBox->setCheckState(checkStateOf(CInt(value)));
}

// The typed pointers turn null when the widget is destroyed, so a field whose control is gone
// reports false.
bool ControlItem::Enabled() const {
    if (txtBox || txtBoxMul || cmbBox || dtp || chkBox || cmdButton) return mCtrl && mCtrl->isEnabled();
    return false;
}

void ControlItem::SetEnabled(bool enabled) {
    if (txtBox || txtBoxMul || cmbBox) {
        mCtrl->setEnabled(enabled);
        // Text fields and combos show the disabled state by their background as well; the other
        // kinds rely on the widget's own look.
        paintItemBack(mCtrl, enabled);
    } else if (dtp || chkBox || cmdButton) {
        mCtrl->setEnabled(enabled);
    }
}

// isHidden tells whether the control itself was hidden. isVisible would also be false while the
// form around it is not shown yet.
bool ControlItem::Visible() const {
    if (txtBox || txtBoxMul || cmbBox || dtp || chkBox) return mCtrl && !mCtrl->isHidden();
    return false;
}

void ControlItem::SetVisible(bool visible) {
    if (txtBox) {
        txtBox->setVisible(visible);
        paintItemBack(txtBox, visible);
    } else if (txtBoxMul || cmbBox || dtp || chkBox) {
        mCtrl->setVisible(visible);
    }
}

// The tag lives in a dynamic property of the widget, so it stays with the control when the wrapper
// goes.
QVariant ControlItem::Tag() const {
    if (txtBox || txtBoxMul || cmbBox || dtp || chkBox) return CStr(mCtrl->property("Tag"));
    return QString();
}

void ControlItem::SetTag(const QVariant& tag) {
    if (txtBox || txtBoxMul || cmbBox || dtp || chkBox) mCtrl->setProperty("Tag", CStr(tag));
}

void ControlItem::SetFocus() {
    if (QWidget* w = valueWidget()) w->setFocus();
    else if (cmbBox) cmbBox->setFocus();
}

// lHeight is in twips, and a positive one moves the control down.
void ControlItem::MoveStep(long lHeight) {
    if (!mCtrl) Err::Raise(91, QStringLiteral("Object variable not set"));
    const QRect r = TwipsRect(mCtrl);
    PlaceTwips(mCtrl, r.left(), r.top() + lHeight, r.width(), r.height());
}

QString ControlItem::Caption() const {
    QString caption;
    if (parent_)
        if (const ControlItem* label = parent_->GetLableItem(FieldName))
            if (const auto* l = qobject_cast<const QLabel*>(label->mCtrl.data())) caption = l->text();
    // The mark goes first, then the blanks, then the colons, ASCII or full-width. "* Quantity:"
    // becomes "Quantity", while a label of just "*:" ends up empty and the field name is used.
    caption.remove(u'*');
    caption = caption.trimmed();
    while (caption.endsWith(u':') || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
    return caption.isEmpty() ? FieldName : caption;
}

// Checks by kind: a date box judges itself, a single-line number is tested for form and range, and
// other text for length. With MaxLength 10, a text of 12 characters is refused and both numbers
// are named. A combo that cannot be edited is not checked.
QString ControlItem::TypedFault() const {
    const QString head = QStringLiteral("【") + Caption() + QStringLiteral("】");
    if (auto* d = dynamic_cast<DateBox*>(dtp.data())) {
        const QString fault = d->TypedFault();
        return fault.isEmpty() ? fault : head + fault;
    }
    QString text;
    if (txtBox) text = txtBox->text();
    else if (txtBoxMul) text = txtBoxMul->toPlainText();
    else if (cmbBox && cmbBox->isEditable()) text = cmbBox->currentText();
    else return QString();
    // A number the program wrote (stored, or computed by a rule) is its own; what the user typed is checked.
    if (IsNumber && txtBox) {
        // A typed text once refused stays checked, whatever the program writes into the field, until a check
        // finds the field right again.
        if (!typed_ && toldText_.isEmpty()) return QString();
        const QString fault = TypedNumberFault(text, WholeNumber, MinValue, MaxValue);
        return fault.isEmpty() ? fault : head + fault;
    }
    if (MaxLength > 0 && text.size() > MaxLength)
        return head + QStringLiteral("最多 %1 个字符，现在有 %2 个，请删减！").arg(MaxLength).arg(text.size());
    return QString();
}

// The result is false on every fault, even when the message is held back as already told, so a
// caller can rely on it to stop.
bool ControlItem::TellTypedFault(bool again) {
    const QString fault = TypedFault();
    if (fault.isEmpty()) {
        toldText_.clear();
        return true;
    }
    if (again || fault != toldText_) {
        // Stored before the box opens: a focus loss arriving while it is open meets the same fault
        // and opens no second box.
        toldText_ = fault;
        MsgBox(fault, vbExclamation);
    }
    // The focus change is still under way when this runs from FocusOut, so the focus is set once
    // control is back in the event loop. The guarded pointer covers a control deleted in between.
    QPointer<QWidget> keep = mCtrl;
    QTimer::singleShot(0, this, [keep] {
        if (keep) keep->setFocus();
    });
    return false;
}

void ControlItem::ApplyMaxLength() {
    // Number fields are limited by their range, so a length tip would mislead.
    if (MaxLength <= 0 || IsNumber) return;
    if (txtBox || txtBoxMul || cmbBox) mCtrl->setToolTip(QStringLiteral("最多 %1 个字符").arg(MaxLength));
}

// ---- events ----

void ControlItem::OnChange(bool userChange) {
    // Changes can nest. If a listener answers a user's change by writing a field's text, the inner
    // Change runs with false, and the outer true is put back afterwards.
    const bool outer = userChange_;
    userChange_ = userChange;
    if (parent_) parent_->RaiseChange(this);
    userChange_ = outer;
}

void ControlItem::OnClick() {
    if (parent_) parent_->RaiseClick(this);
}

void ControlItem::OnGotFocus() {
    if (parent_) parent_->RaiseGotFocus(this);
}

void ControlItem::OnLostFocus() {
    if (parent_) parent_->RaiseLostFocus(this);
}

bool ControlItem::OnValidate() {
    // Without a collection or a listener nothing sets cancel, so the field may be left.
    bool cancel = false;
    if (parent_) parent_->RaiseValidate(this, cancel);
    return !cancel;
}

void ControlItem::OnKeyDown(int& keyCode, int& shift) {
    if (parent_) parent_->RaiseKeyDown(this, keyCode, shift);
}

void ControlItem::OnKeyUp(int& keyCode, int& shift) {
    if (parent_) parent_->RaiseKeyUp(this, keyCode, shift);
}

void ControlItem::OnKeyPress(int& keyAscii) {
    // The listener is still called, with 0 as the key. If it leaves the 0, eventFilter swallows
    // the key.
    if (cmbBox && CmbStyle == 1) keyAscii = 0;
    if (parent_) parent_->RaiseKeyPress(this, keyAscii);
}

void ControlItem::OnUpClick() {
    if (parent_) parent_->RaiseUpClick(this);
}

void ControlItem::OnDownClick() {
    if (parent_) parent_->RaiseDownClick(this);
}

// KeyPress is raised for text boxes and combos; KeyDown and KeyUp need a text box.
bool ControlItem::raisesKeys() const { return txtBox || cmbBox; }

// Returning true keeps the event from the widget; a break lets the widget handle it as usual.
bool ControlItem::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        // Enter over a date that is not taken tells why, where it was typed.
        if (dtp && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !TellTypedFault()) return true;
        if (!raisesKeys()) break;
        if (txtBox) {
            // These are local copies, so what a listener writes into them does not alter the key.
            // KeyPress is the place to change or stop it.
            int code = VbKeyCode(e), shift = VbShift(e);
            OnKeyDown(code, shift);
        }
        const QString text = e->text();
        // Keys beyond what the column takes are kept, never dropped unseen: the text is refused with its
        // length on leaving and at saving, as one pasted is. The tip says so while it is typed.
        if (txtBox && MaxLength > 0 && !IsNumber && text.size() == 1 && text[0].isPrint() && !txtBox->hasSelectedText() &&
            txtBox->text().size() >= MaxLength)
            QToolTip::showText(txtBox->mapToGlobal(QPoint(0, txtBox->height())),
                               QStringLiteral("最多 %1 个字符").arg(MaxLength), txtBox);
        // Keys that give a character (Enter, Backspace and Esc included) raise KeyPress.
        if (text.size() != 1 || (text[0].unicode() < 32 && text[0] != QChar(13) && text[0] != QChar(8) &&
                                 text[0] != QChar(27)))
            break;
        int ascii = text[0].unicode();
        const int before = ascii;
        OnKeyPress(ascii);
        if (ascii == 0) return true;
        if (ascii != before) {
            // The listener typed another character in place of the key.
            QLineEdit* edit = txtBox ? txtBox.data() : cmbBox->lineEdit();
            // If a listener turns "a" (97) into "A" (65), "A" is inserted over any selection and
            // the typed key is swallowed. A replacement below 32 inserts nothing, but the key is
            // still swallowed.
            if (edit && !edit->isReadOnly() && ascii >= 32) edit->insert(QString(QChar(ascii)));
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        if (txtBox) {
            auto* e = static_cast<QKeyEvent*>(event);
            int code = VbKeyCode(e), shift = VbShift(e);
            OnKeyUp(code, shift);
        }
        break;
    case QEvent::FocusIn:
        // focused_ stays set while a pop-up or another window has the focus, so coming back from
        // one does not raise GotFocus again.
        if (cmbBox && !focused_) {
            focused_ = true;
            OnGotFocus();
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a pop-up is no leaving of the field.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        // Cleared only after the test above, so that a real leaving alone makes the next FocusIn
        // count as new.
        focused_ = false;
        // What the column cannot take is refused where it was typed.
        if (!TellTypedFault()) break;
        // The listener is asked once the text has passed the column's own check. Its refusal
        // brings the focus back, and LostFocus is not raised.
        if (!OnValidate()) {
            QPointer<QWidget> keep = mCtrl;
            QTimer::singleShot(0, this, [keep] {
                if (keep) keep->setFocus();
            });
            break;
        }
        if (txtBox) OnLostFocus();
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
