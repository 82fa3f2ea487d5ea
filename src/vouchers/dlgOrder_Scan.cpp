// The entry strip above the voucher window's lines: codes typed into the manual frame and codes, scale
// codes and batch numbers scanned into the bar-code box become goods lines or more quantity on a line.
#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Find.h"
#include "goods/mdlMtl_Stock.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/mdlFile.h"
#include "util/vb.h"
#include "vouchers/OrderScanRules.h"
#include "vouchers/dlgOrder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFrame>
#include <QRadioButton>

namespace {

// Enter in a box of the entry strip goes to the box's handler and no further (the dialog would take it
// for its default button).
class ScanKeyFilter : public QObject {
public:
    ScanKeyFilter(dlgOrder* w, QObject* parent) : QObject(parent), w_(w) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return QObject::eventFilter(watched, event);
        int key = 13;
        if (watched == w_->txtBarCode) w_->txtBarCode_KeyPress(key);
        else if (watched == w_->txtCLCode) w_->txtCLCode_KeyPress(key);
        else if (watched == w_->txtAmount) w_->txtAmount_KeyPress(key);
        else if (watched == w_->txtPrice) w_->txtPrice_KeyPress(key);
        else return QObject::eventFilter(watched, event);
        return true;
    }

private:
    dlgOrder* w_;
};

// A failure of a scan procedure: logged under its name, the rest of the scan dropped.
template <class Fn>
bool scanTrap(dlgOrder* w, const char* proc, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(w), QString::fromLatin1(proc), QString(), e.Description);
        Err::Clear();
        return false;
    }
}

int scanCol(GridModel* g, const char* key) {
    const int c = g->ColIndex(QString::fromLatin1(key));
    if (c < 0) Err::Raise(381, QStringLiteral("Subscript out of range: ") + QString::fromLatin1(key));
    return c;
}

} // namespace

void dlgOrder::connectScanBoxes() {
    auto* filter = new ScanKeyFilter(this, this);
    for (QLineEdit* box : {txtBarCode, txtCLCode, txtAmount, txtPrice}) box->installEventFilter(filter);
    // The input mode shows its frame: scan (0) or manual (1), while the entry strip is shown.
    for (int i = 0; i < 2; ++i)
        connect(optInputMode[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            frameInput[i]->setVisible(mlngShowTMInput == 1);
            frameInput[1 - i]->hide();
        });
    // The unit box shows the unit of the goods looked up, as a typed text.
    cmbUnit->setEditable(true);
    // The manual frame's Enter walks code, quantity, price.
    setTabOrder(txtCLCode, txtAmount);
    setTabOrder(txtAmount, txtPrice);
}

// ---- key handlers ----

void dlgOrder::txtBarCode_KeyPress(int& keyAscii) {
    if (keyAscii == 13) InsertMtlByCode();
}

void dlgOrder::txtCLCode_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    // A goods chosen from the list under the box runs the look-up again.
    for (int pass = 0; pass < 2; ++pass) {
        // Business side 1 whatever the voucher: no customer's price, the list price the cost.
        std::shared_ptr<clsMtl> m = GetMtlFromDBByCode(txtCLCode->text(), 1, QString(), QStringLiteral("Code"));
        cmbUnit->setCurrentText(m->Unit);
        txtCLName->setText(m->Name);
        txtPrice->setText(CStr(QVariant(mlngInOutType == 1 ? m->CostPrice : m->SalePrice)));
        txtAmount->clear();
        if (!m->Code.isEmpty()) {
            txtAmount->setFocus();
            return;
        }
        if (pass > 0) return;
        QString code = txtCLCode->text();
        if (!ShowPopCodeListByTextBox(txtCLCode, code, txtCLCode->text())) return;
        txtCLCode->setText(code);
    }
}

void dlgOrder::txtAmount_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    if (KeyEnter != 0) {
        txtPrice->clear();
        txtPrice->setFocus();
        return;
    }
    InsertMtlByInput();
    txtCLCode->clear();
    txtCLCode->setFocus();
}

void dlgOrder::txtPrice_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    InsertMtlByInput();
    txtCLCode->clear();
    txtCLCode->setFocus();
}

// ---- manual frame ----

void dlgOrder::InsertMtlByInput() {
    scanTrap(this, "InsertMtlByInput", [&] {
        const QString customer = mcOrder ? mcOrder->Customer : QString();
        QString code = txtCLCode->text();
        if (!IsExistMtlCode(code)) {
            QString chosen = code;
            if (ShowPopCodeListByTextBox(txtCLCode, chosen, code)) {
                txtCLCode->setText(chosen);
                code = chosen;
            }
        }
        std::shared_ptr<clsMtl> m = GetMtlFromDBByCode(code, mlngBusinessType, customer, QStringLiteral("Code"));
        m->SetAmount(Val(txtAmount->text()));
        const double p = Val(txtPrice->text());
        m->SetOriginPrice(p);
        if (mlngInOutType == 1 || mlngInOutType == 0) m->CostPrice = p;
        else m->SalePrice = p;
        m->UpdatePrice(p);
        m->BarCode = txtBarCode->text();
        if (m->Code.isEmpty()) return;
        InsertMtl(m.get(), true);
        CalcOrderMtlPrice();
        GridSumToFooter(grdPage->grid(), grdSum->grid());
    });
}

// ---- scan frame ----

void dlgOrder::InsertMtlByCode() {
    const QString text = txtBarCode->text();
    if (AnitCodeMode == 2) {
        InsertMtlByPiHao();
        return;
    }
    if (mlngBarCodeMode == 1) {
        if (AnitCodeMode == 1) InsertMtlByAntiCodeEx(text);
        else InsertMtlByAntiCode(text);
    } else {
        const QChar sep = OrderScanSeparator(mstrBarCodeSep);
        QStringList unknown;
        bool any = false;
        const bool done = scanTrap(this, "InsertMtlByCode", [&] {
            for (const QString& part : OrderScanParts(text)) {
                QString code;
                double amount = 1;
                // A quantity that is no number stops the entry here: the lines so far stay.
                if (!OrderScanSplit(part, sep, code, amount))
                    Err::Raise(13, QStringLiteral("Type mismatch: ") + part.mid(part.indexOf(sep) + 1));
                if (InsertMtlByCodeOne(code, amount)) any = true;
                else if (!code.trimmed().isEmpty()) unknown << code;
            }
        });
        if (!done) return;
        // A text that brings no line says why and stays to be corrected.
        if (!any && !unknown.isEmpty()) {
            MsgBox(QStringLiteral("没有添加任何商品行：以下条码找不到对应的商品\r") + unknown.join(QStringLiteral("、")), vbExclamation);
            return;
        }
    }
    scanTrap(this, "InsertMtlByCode", [&] {
        GridSumToFooter(grdPage->grid(), grdSum->grid());
        CalcOrderMtlPrice();
    });
    txtBarCode->clear();
}

bool dlgOrder::InsertMtlByCodeOne(const QString& code, double& amount) {
    // An empty part (after a closing line break) is no code: it would match every line without a bar
    // code, or goods without one.
    if (code.isEmpty()) return false;
    bool added = false;
    scanTrap(this, "InsertMtlByCodeOne", [&] {
        GridModel* g = grdPage->grid();
        const int row = g->FindRow(code, g->FixedRows(), scanCol(g, "BarCode"), true, true);
        if (row < 0) {
            std::shared_ptr<clsMtl> m = GetMtlFromDBByCode(code, mlngBusinessType, QString(), QStringLiteral("BarCode"));
            m->SetAmount(amount);
            if (m->Code.isEmpty()) {
                // A scale code: goods code, quantity and value in the places of the mask.
                QString goods;
                double qty = 0, value = 0;
                ParseBarCode(code, goods, qty, value);
                amount = qty;
                m = GetMtlFromDBByCode(goods, mlngBusinessType, QString(), QStringLiteral("Code"));
                if (qty != 0) {
                    m->SetAmount(qty);
                    if (value != 0) {
                        m->SalePrice = value / qty;
                        m->SetCJPrice(m->SalePrice);
                    }
                } else if (value != 0) {
                    // The value alone gives the quantity at the list price; without a price there is none.
                    if (m->OriginPrice() == 0)
                        Err::Raise(11, QStringLiteral("Division by zero: scale code ") + code + QStringLiteral(" at list price 0"));
                    qty = value / m->OriginPrice();
                    amount = qty;
                    m->SetAmount(qty);
                }
                if (m->Code.isEmpty()) return;
            }
            InsertMtl(m.get(), true);
            added = true;
            return;
        }
        std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
        if (!m) return;
        if (mlngOrderType == 56) {
            // A stocktake counts: the scan sets the counted quantity, the book stock gives the difference.
            m->PDAmount = amount;
            UpdateCKKC(g, CountWarehouse(), *m, row, txtCode->text(), dtpDate->date());
            UpdateTailGridByRow(g, row);
        } else {
            m->SetAmount(m->Amount() + amount);
            UpdateMtlToGrid(g, m, row, true);
        }
        // A stored line that takes more is saved again, as a typed quantity is.
        m->IsSaved = false;
        if ((mlngOperType != 0 ? mlngOperType : (mcOrder ? mcOrder->OperType : 0)) == 3) m->EditFlag = 1;
        added = true;
        mbChanged = true;
    });
    return added;
}

void dlgOrder::InsertMtlByPiHao() {
    scanTrap(this, "InsertMtlByCode", [&] {
        const QString text = txtBarCode->text();
        GridModel* g = grdPage->grid();
        if (text.size() == 8) {
            // A batch already on a line stays in the box.
            if (g->FindRow(text, g->FixedRows(), scanCol(g, "PiHao"), true, true) >= 0) return;
            std::shared_ptr<clsMtl> m = GetMtlByFieldEx(text, QStringLiteral("JXC_IOCKCJB"), QStringLiteral("PiHao"));
            if (!m->Code.isEmpty()) {
                if (!mstrPosCode.isEmpty()) m->PosCode = mstrPosCode;
                InsertMtl(m.get(), true);
            }
        } else if (text.size() == 10 || text.size() == 11) {
            mstrPosCode = text.left(10);
        }
        txtBarCode->clear();
    });
}
