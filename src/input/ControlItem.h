#pragma once
// One run-time control bound to one field of a layout: one interface for every kind of control, and its
// events turned into the events of the collection that made it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class CmbBox;
class ControlItems;
class PictureBox;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

class ControlItem : public QObject {
public:
    ~ControlItem() override;
    QPointer<QWidget> mCtrl;
    QString Key;
    QString FieldName;
    long ControlType = 0; // -1 label, 0 text box, 1 combo, 2 date picker, 3 check box, 4 button, 5 picture, 6 up-down
    bool IsLoadList = false;
    long DateType = 0;
    long NotNull = 0;
    long IsMul = 0;
    long CmbStyle = 0; // 1: choose only, typed keys are swallowed
    // What the field's column takes, set by the form that knows the table: text at most MaxLength
    // characters (0: any); a number column plain decimal numbers in [MinValue, MaxValue], whole ones only
    // for a whole-number column.
    long MaxLength = 0;
    bool IsNumber = false;
    bool WholeNumber = false;
    double MinValue = -1e15;
    double MaxValue = 1e15;

    QPointer<QPlainTextEdit> txtBoxMul;
    QPointer<QLabel> Label;
    QPointer<QCheckBox> chkBox;
    QPointer<QPushButton> cmdButton;
    QPointer<CmbBox> cmbBox;
    QPointer<QLineEdit> txtBox;
    QPointer<PictureBox> picBox;
    QPointer<QDateTimeEdit> dtp;
    QPointer<QSpinBox> updDown;

    // Binds the control (IsMul set before: a multi-line box is keyed by its tag) and its events.
    void Init(QWidget* ctl, ControlItems* parnt);
    bool SetContainer(QWidget* FrameP);

    QString Text() const;
    void SetText(const QString& text);
    QVariant Value() const;
    void SetValue(const QVariant& value);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    QVariant Tag() const;
    void SetTag(const QVariant& tag);
    void SetFocus();
    void MoveStep(long lHeight);

    // The field's name as its label shows it, without the required mark and the colon; the field key
    // when it has no label.
    QString Caption() const;
    // Empty when the field's text is what its column takes; else the message that refuses it.
    QString TypedFault() const;
    // The fault shown (the message box), the focus given back; false when there was one. Leaving the field
    // tells a text once; a save asked for again (again) tells it every time.
    bool TellTypedFault(bool again = false);
    // Says MaxLength in the field's tip (the keys beyond it are not taken; what it holds is never cut).
    void ApplyMaxLength();

    // The controls' events, as the control reports them (tests call them directly). userChange: the
    // change was typed or picked by the user, not written by the program.
    void OnChange(bool userChange = false);
    // True while the Change being raised came from the user.
    bool UserChange() const { return userChange_; }
    void OnClick();
    void OnGotFocus();
    void OnLostFocus();
    // False when Cancel was set: the focus stays.
    bool OnValidate();
    void OnKeyDown(int& keyCode, int& shift);
    void OnKeyUp(int& keyCode, int& shift);
    void OnKeyPress(int& keyAscii);
    void OnUpClick();
    void OnDownClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectEvents();
    bool raisesKeys() const;
    QWidget* valueWidget() const; // the single-line box, or the remark box of a multi-line field
    ControlItems* parent_ = nullptr;
    bool focused_ = false;
    QString toldText_; // the refused text last told, not told again while it stays
    bool typed_ = false; // the single-line box's text was typed by the user since the program last set it
    bool edited_ = false;     // the single-line box's next textChanged is the user's edit
    bool userChange_ = false; // see UserChange
    bool setting_ = false;    // SetText or SetValue is writing the control
    bool indexChanged_ = false;
};
