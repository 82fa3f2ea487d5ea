/*
 * Lets one goods line's prices be edited on a private copy and hands back just the price chain.
 * EditLinePrice passes the line to Init, which loads it into a PriceEdit. Each box that loses
 * focus goes through eventFilter to txt_Validate, which applies the text and redraws every box.
 * When the modal run ends, mRet decides whether the three price fields are copied into the
 * caller's line.
 */
#include "trees/dlgPrice.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/StartupWindows.h"
#include "goods/clsMtl.h"
#include "platform/ui/DialogParts.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "util/ResumeNext.h"

namespace {
// Parallel to kPriceLabelNames and to the PriceEdit box indexes: entry i captions box i, so a
// change in order must be made in all three.
const char* const kPriceLabels[] = {"商品名称：", "单位：", "数量：", "原始单价：", "折扣比例：", "成交单价：",
                                    "税率：", "含税单价：", "货款：", "税款：", "价税合计："};
const char* const kPriceLabelNames[] = {"lblName",  "lblUnit",  "lblAmount", "lblOriginPrice", "lblAgio",  "lblCJPrice",
                                        "lblCess",  "lblPrice", "lblHK",     "lblSumCess",     "lblSumP"};
} // namespace

std::function<int(QDialog*)>& dlgPrice::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

dlgPrice::dlgPrice(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPrice"));
    setWindowTitle(QStringLiteral("材料单价"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* form = new QGridLayout;
    for (int i = 0; i < PriceEdit::BoxCount; ++i) {
        lbl[i] = Named(new QLabel(QString::fromUtf8(kPriceLabels[i]), this), kPriceLabelNames[i]);
        txt[i] = Named(new QLineEdit(this), PriceEdit::BoxName(i));
        txt[i]->setReadOnly(!PriceEdit::Editable(i));
        if (PriceEdit::Editable(i)) txt[i]->installEventFilter(this);
        // Name across the whole row; the others two pairs a row.
        if (i == 0) {
            form->addWidget(lbl[i], 0, 0, Qt::AlignRight);
            form->addWidget(txt[i], 0, 1, 1, 3);
        } else {
            // Boxes 1 and up fill two label-and-edit pairs a row below the name: box 3 gives row
            // 2, column 0, and box 4 gives row 2, column 2.
            const int row = 1 + (i - 1) / 2, col = ((i - 1) % 2) * 2;
            form->addWidget(lbl[i], row, col, Qt::AlignRight);
            form->addWidget(txt[i], row, col + 1);
        }
    }
    const OkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&C)"));
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(buttons.layout);
    box->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOK, &QPushButton::clicked, this, &dlgPrice::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgPrice::cmdCancel_Click);
    // Load.
    mRet = 2;
    ApplyFormLanguage(this, objectName(), windowTitle());
    LoadFormPos(this);
}

void dlgPrice::Init(const clsMtl& line) {
    edit_.Init(line);
    // Taken once and not reassigned after later edits; EditLinePrice reads the result through this
    // pointer.
    mcMtl = edit_.Line();
    ShowPrices();
}

void dlgPrice::ShowPrices() {
    const QStringList t = edit_.Texts();
    for (int i = 0; i < PriceEdit::BoxCount; ++i) txt[i]->setText(t.value(i));
}

void dlgPrice::txt_Validate(int box) {
    ResumeNext([&] { edit_.Apply(box, txt[box]->text()); });
    // Redraws even the box just left, so typed text gives way to what the copy now holds.
    ShowPrices();
}

void dlgPrice::cmdOK_Click() {
    mRet = 1;
    accept();
}

void dlgPrice::cmdCancel_Click() { reject(); }

bool dlgPrice::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < PriceEdit::BoxCount; ++i)
            if (watched == txt[i] && PriceEdit::Editable(i)) txt_Validate(i);
    }
    // The event is passed on, so the box still does its own focus-out handling.
    return QDialog::eventFilter(watched, event);
}

void dlgPrice::done(int r) {
    // Accept and reject both end here, so the position is saved for OK and Cancel alike, before
    // the dialog is hidden.
    SaveFormPos(this);
    QDialog::done(r);
}

bool EditLinePrice(clsMtl& line, QWidget* owner) {
    dlgPrice dlg(owner ? owner : MainWindow());
    dlg.Init(line);
    dlgPrice::RunModal()(&dlg);
    // mRet is tested instead of the modal result, so whatever replaces RunModal must go through
    // cmdOK_Click or set mRet to 1.
    if (dlg.mRet != 1 || !dlg.mcMtl) return false;
    // The dialog changes the price chain alone; the rest of the caller's line stays its own.
    line.mOriginPrice = dlg.mcMtl->mOriginPrice;
    line.mCJPrice = dlg.mcMtl->mCJPrice;
    line.mAgio = dlg.mcMtl->mAgio;
    return true;
}
