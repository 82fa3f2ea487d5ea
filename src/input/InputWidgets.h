#pragma once
// The run-time controls of generated forms where a plain Qt widget lacks what the forms need, and their
// placement in twips.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QRect>
#include <QSpinBox>

#include <functional>

// A tick box that shows a value the program set as "grayed" (a stored null), while a click only ticks or
// clears it.
class CheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// A combo box that can be locked: shown as it is, but neither typed into nor dropped down.
class CmbBox : public QComboBox {
public:
    explicit CmbBox(QWidget* parent = nullptr);
    void SetLocked(bool locked);
    bool Locked() const { return locked_; }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool locked_ = false;
};

// A date picker that takes a date typed whole: over a selection the text is edited freely, and its value
// changes only when the text is a whole date within the picker's range. Text that is not (2026-02-30, or
// a date out of range) stays as typed, and TypedFault says why it is not taken.
//
// The date that stands for no date (1901-01-01, what a column without a date loads as) shows as an empty box.
class DateBox : public QDateTimeEdit {
public:
    explicit DateBox(QWidget* parent = nullptr) : QDateTimeEdit(parent) {}
    // Empty when the text shown is the picker's value; else the message that refuses it.
    QString TypedFault() const;
    QValidator::State validate(QString& text, int& pos) const override;
    static bool IsNoDate(const QDateTime& d) { return d.date() == QDate(1901, 1, 1) && d.time() == QTime(0, 0); }
    void stepBy(int steps) override;

protected:
    QString textFromDateTime(const QDateTime& d) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    QDateTime typedDate(const QString& text) const;
    bool freeTyping_ = false; // typing began over the whole date: the text is what was typed
    QString typed_;
};

// A picture box: the picture scaled to the box.
class PictureBox : public QLabel {
public:
    explicit PictureBox(QWidget* parent = nullptr) : QLabel(parent) { setScaledContents(true); }
};

// An up-down control: a spin box whose arrow steps are reported as up or down clicks.
class UpDownBox : public QSpinBox {
public:
    explicit UpDownBox(QWidget* parent = nullptr) : QSpinBox(parent) {}
    std::function<void(bool up)> stepHook;
    void stepBy(int steps) override;
};

// Places a control in twips (15 a pixel); a negative height keeps the control's own height. The twips
// given are kept on the control, so that reading them back gives what was placed.
void PlaceTwips(QWidget* w, long left, long top, long width, long height);
QRect TwipsRect(const QWidget* w);
// VB key codes and Shift mask of a key event (Shift 1, Ctrl 2, Alt 4).
int VbKeyCode(const QKeyEvent* e);
int VbShift(const QKeyEvent* e);
