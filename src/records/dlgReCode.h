#pragma once
// The options of a re-coding: which field, which rows, which rule. OK hides the dialog so that its
// controls can still be read; Cancel closes it.
#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class dlgReCode : public QDialog {
    Q_OBJECT
public:
    explicit dlgReCode(QWidget* parent = nullptr);
    ~dlgReCode() override;

    long mRet = 2;           // 1 accepted, 2 cancelled
    long mlngType = 0;       // 0 Code, 1 BarCode
    long mlngRange = 0;      // 0 all rows, 1 the selected rows
    long mlngReCodeType = 0; // 0 prefix and number, 1 Code from CodeEx, 2 CodeEx from Code
    long mlngReCodeNull = 0;
    double mlngStartNo = 0;
    long mlchkStartNo = 0;

    QLabel* lblTip;
    QLabel* lblTip2;
    QCheckBox* chkStartNo;
    QLineEdit* txtStartNo;
    QCheckBox* chkReCodeNull;
    QGroupBox* fraRange;
    QRadioButton* optRange[2];
    QGroupBox* fraType;
    QRadioButton* optType[2];
    QGroupBox* fraReCodeType;
    QRadioButton* optReCodeType[3];
    QLineEdit* txtPreCode;
    QLineEdit* txtCodeLen;
    QCheckBox* chkAddTpye[2];
    QCheckBox* chkRecodeAutoExport;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    void Form_Load();
    void Form_Unload();
    void chkReCodeNull_Click();
    void optRange_Click(int index);
    void cmdOk_Click();
    void cmdCancel_Click();

    // The dialog of this run: loaded at first use, kept while accepted, made anew after a cancel.
    static dlgReCode* Instance();
    // Saves the position and closes the dialog of this run; the next Instance loads it afresh.
    static void Unload();
    // Shows the dialog modally; tests and the probe answer it here instead.
    static std::function<int(QDialog*)>& RunModal();

    // Escape comes here too: the kept dialog must not answer with the last run's acceptance.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeGapControls();
};
