#include "input/InputWidgets.h"

#include <QHash>

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "platform/ui/Twips.h"
#include "util/Clock.h"

CmbBox::CmbBox(QWidget* parent) : QComboBox(parent) {}

void CmbBox::SetLocked(bool locked) {
    locked_ = locked;
    if (lineEdit()) lineEdit()->setReadOnly(locked);
}

void CmbBox::showPopup() {
    if (!locked_) QComboBox::showPopup();
}

void CmbBox::keyPressEvent(QKeyEvent* e) {
    if (locked_ && (!e->text().isEmpty() || e->key() == Qt::Key_Up || e->key() == Qt::Key_Down ||
                    e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown || e->key() == Qt::Key_F4)) {
        if (e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab && e->key() != Qt::Key_Escape) return;
    }
    QComboBox::keyPressEvent(e);
}

void CmbBox::mousePressEvent(QMouseEvent* e) {
    if (locked_) return;
    QComboBox::mousePressEvent(e);
}

void CmbBox::wheelEvent(QWheelEvent* e) {
    if (locked_) return;
    QComboBox::wheelEvent(e);
}

QDateTime DateBox::typedDate(const QString& text) const {
    QDateTime d = QDateTime::fromString(text, displayFormat());
    // A date typed without its time counts from midnight.
    if (!d.isValid() && displayFormat().contains(u' '))
        d = QDateTime::fromString(text, displayFormat().section(u' ', 0, 0));
    return d;
}

QValidator::State DateBox::validate(QString& text, int& pos) const {
    static const QRegularExpression partial(
        QStringLiteral("^\\d{0,4}(-\\d{0,2}(-\\d{0,2}( \\d{0,2}(:\\d{0,2}(:\\d{0,2})?)?)?)?)?$"));
    const QDateTime d = typedDate(text);
    if (d.isValid() && d >= minimumDateTime() && d <= maximumDateTime()) return QValidator::Acceptable;
    // A date on its way, or one that is no date: kept as typed, never replaced by a nearby one.
    if (partial.match(text).hasMatch()) return QValidator::Intermediate;
    return QDateTimeEdit::validate(text, pos);
}

QString DateBox::textFromDateTime(const QDateTime& d) const {
    return IsNoDate(d) ? QString() : QDateTimeEdit::textFromDateTime(d);
}

void DateBox::stepBy(int steps) {
    // Stepping an empty box starts from today.
    if (IsNoDate(dateTime())) {
        setDateTime(displayFormat().contains(u' ') ? Now() : QDateTime(Today(), QTime(0, 0)));
        return;
    }
    QDateTimeEdit::stepBy(steps);
}

void DateBox::mousePressEvent(QMouseEvent* e) {
    QDateTimeEdit::mousePressEvent(e);
    // The calendar of an empty box opens on this month, not on the year that stands for no date.
    if (IsNoDate(dateTime()) && calendarWidget()) calendarWidget()->setCurrentPage(Today().year(), Today().month());
}

QDateTime DateBox::dateTimeFromText(const QString& text) const {
    const QDateTime d = typedDate(text);
    return d.isValid() ? d : QDateTimeEdit::dateTimeFromText(text);
}

QString DateBox::TypedFault() const {
    const QString text = lineEdit()->text();
    if (text == textFromDateTime(dateTime())) return QString();
    const QDateTime d = typedDate(text);
    if (d.isValid() && d >= minimumDateTime() && d <= maximumDateTime()) return QString();
    const QString fmt = displayFormat().section(u' ', 0, 0);
    if (d.isValid())
        return QStringLiteral("日期【%1】超出范围，只能在 %2 至 %3 之间！")
            .arg(text, minimumDate().toString(fmt), maximumDate().toString(fmt));
    return QStringLiteral("日期【%1】无效，请按 %2 输入一个存在的日期！").arg(text, fmt.toLower());
}

void DateBox::keyPressEvent(QKeyEvent* e) {
    // Enter would put the old date back over a date that was not taken.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !TypedFault().isEmpty()) {
        e->accept();
        return;
    }
    // Typing over the whole date writes the text as typed: the picker's own typing goes section by
    // section and would keep parts of the old date. The value follows once the text is a whole date.
    const QString t = e->text();
    const bool printable =
        t.size() == 1 && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    QLineEdit* edit = lineEdit();
    if (printable || e->key() == Qt::Key_Backspace) {
        if ((edit->hasSelectedText() && edit->selectedText() == edit->text()) || edit->text().isEmpty()) {
            freeTyping_ = true;
            typed_.clear();
        }
        if (freeTyping_) {
            if (printable) typed_ += t;
            else typed_.chop(1);
            {
                const QSignalBlocker quiet(edit);
                edit->setText(typed_);
                edit->setCursorPosition(int(typed_.size()));
            }
            const QDateTime d = typedDate(typed_);
            if (d.isValid() && d >= minimumDateTime() && d <= maximumDateTime()) {
                setDateTime(d);
                const QSignalBlocker quiet(edit);
                edit->setText(typed_);
            }
            e->accept();
            return;
        }
    }
    QDateTimeEdit::keyPressEvent(e);
}

void DateBox::focusOutEvent(QFocusEvent* e) {
    // Leaving would put the old date back silently: the text stays as typed until it is told and mended.
    if (!TypedFault().isEmpty()) {
        QWidget::focusOutEvent(e);
        return;
    }
    freeTyping_ = false;
    QDateTimeEdit::focusOutEvent(e);
}

void DateBox::focusInEvent(QFocusEvent* e) {
    // Given back after its fault was told: the picker would show its old date again over the text typed.
    const QString typed = lineEdit()->text();
    const bool keep = freeTyping_ && !TypedFault().isEmpty();
    QDateTimeEdit::focusInEvent(e);
    if (!keep || lineEdit()->text() == typed) return;
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(typed);
    lineEdit()->setCursorPosition(int(typed.size()));
}

bool DateBox::focusNextPrevChild(bool next) {
    // A date typed whole is left with Tab as a text box is: stepping to the picker's next part would read
    // the text by parts and put the old date back over one that is not taken.
    if (freeTyping_) return QWidget::focusNextPrevChild(next);
    return QDateTimeEdit::focusNextPrevChild(next);
}

void UpDownBox::stepBy(int steps) {
    QSpinBox::stepBy(steps);
    if (stepHook && steps != 0) stepHook(steps > 0);
}

void PlaceTwips(QWidget* w, long left, long top, long width, long height) {
    if (!w) return;
    const int h = height < 0 ? w->sizeHint().height() : TwipsToPixels(height);
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), h);
    w->setProperty("twips", QRect(int(left), int(top), int(width), height < 0 ? PixelsToTwips(h) : int(height)));
}

QRect TwipsRect(const QWidget* w) {
    if (!w) return {};
    const QRect kept = w->property("twips").toRect();
    const QRect g = w->geometry();
    // Moved or resized since: the pixels tell.
    if (!kept.isNull() && TwipsToPixels(kept.left()) == g.x() && TwipsToPixels(kept.top()) == g.y() &&
        TwipsToPixels(kept.width()) == g.width() && TwipsToPixels(kept.height()) == g.height())
        return kept;
    return QRect(PixelsToTwips(g.x()), PixelsToTwips(g.y()), PixelsToTwips(g.width()), PixelsToTwips(g.height()));
}

int VbKeyCode(const QKeyEvent* e) {
    const int k = e->key();
    if (e->modifiers() & Qt::KeypadModifier) {
        switch (k) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    // A typed sign is the code of its key, never one of the control keys that share its character code
    // ("-" is no Insert, "." no Delete, "(" no Down arrow).
    static const QHash<int, int> signs{
        {Qt::Key_Exclam, '1'},     {Qt::Key_At, '2'},           {Qt::Key_NumberSign, '3'},  {Qt::Key_Dollar, '4'},
        {Qt::Key_Percent, '5'},    {Qt::Key_AsciiCircum, '6'},  {Qt::Key_Ampersand, '7'},   {Qt::Key_Asterisk, '8'},
        {Qt::Key_ParenLeft, '9'},  {Qt::Key_ParenRight, '0'},   {Qt::Key_Semicolon, 186},   {Qt::Key_Colon, 186},
        {Qt::Key_Equal, 187},      {Qt::Key_Plus, 187},         {Qt::Key_Comma, 188},       {Qt::Key_Less, 188},
        {Qt::Key_Minus, 189},      {Qt::Key_Underscore, 189},   {Qt::Key_Period, 190},      {Qt::Key_Greater, 190},
        {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},     {Qt::Key_QuoteLeft, 192},   {Qt::Key_AsciiTilde, 192},
        {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},   {Qt::Key_Backslash, 220},   {Qt::Key_Bar, 220},
        {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},  {Qt::Key_QuoteDbl, 222},
    };
    if (const auto it = signs.constFind(k); it != signs.constEnd()) return it.value();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F16) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return k & 0xffff;
    }
}

int VbShift(const QKeyEvent* e) {
    const auto m = e->modifiers();
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
