#pragma once
// The price dialog of one goods line ("材料单价"): the line's name, unit and quantity, its four editable
// prices (list price, discount, deal price, price with tax) and what follows from them. A box applies
// its number when it loses the focus; OK keeps the edited copy for the caller, Cancel drops it.
#include <QDialog>

#include <functional>
#include <memory>

#include "trees/PriceEdit.h"

class QLabel;
class QLineEdit;
class QPushButton;
class clsMtl;

class dlgPrice : public QDialog {
    Q_OBJECT
public:
    explicit dlgPrice(QWidget* parent = nullptr);

    long mRet = 2; // 1 closed with OK, 2 otherwise
    std::shared_ptr<clsMtl> mcMtl;

    QLineEdit* txt[PriceEdit::BoxCount];
    QLabel* lbl[PriceEdit::BoxCount];
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void Init(const clsMtl& line);
    void ShowPrices();
    // The box's text applied to the copy, then every box shown again.
    void txt_Validate(int box);
    void cmdOK_Click();
    void cmdCancel_Click();

    // Shows the dialog modally; tests and the probe answer it here instead.
    static std::function<int(QDialog*)>& RunModal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    PriceEdit edit_;
};

// The caller's side: the dialog over a copy of the line; on OK the line takes the edited prices and
// the result is true.
bool EditLinePrice(clsMtl& line, QWidget* owner = nullptr);
