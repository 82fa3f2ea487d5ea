#pragma once
// Asks for one accounting period, a year and a month, and hands both back as decimal text. Each showing
// starts cancelled: only OK with a year and a month sets Modal to 1.
#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class dlgInputDate : public QDialog {
    Q_OBJECT
public:
    explicit dlgInputDate(QWidget* parent = nullptr);

    long Modal = 2; // 1 confirmed, 2 cancelled
    QString mlngYear;
    QString mlngMonth;

    void Init();
    // Replaces the caption "时间选择" when not empty; called before the dialog is shown.
    void SetCaption(const QString& strCaption);

    QFrame* fraDate;
    QLabel* lblYear;
    QLineEdit* txtYear;
    QSpinBox* UpDownYear;
    QLabel* lblMonth;
    QComboBox* cmbPeriod;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void Form_Load();
    void Form_Unload();
    void UpDownYear_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // A press in the month box's text opens its list, as in a list that takes no typing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString caption_;
};
