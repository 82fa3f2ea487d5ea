/*
 * Builds the dialog that asks how records are to be re-coded and remembers the answers between
 * runs. The constructor makes the controls, connects them and lets Form_Load fill them from the
 * settings; cmdOk_Click copies the choices into the public members, stores them and sets mRet to
 * 1, while the ways of cancelling set it to 2. Instance and Unload manage one shared dialog, whose
 * members a caller can read after the modal run. Four small controls sit inside radio button
 * captions and are placed by hand on show and on resize.
 */
#include "records/dlgReCode.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/DialogParts.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "util/vb.h"

namespace {

// Prefix of the setting names, joined without a separator: optType is stored as dlgReCodeoptType.
// Loading and saving both add it, so a change here loses the stored choices.
const QString kReCodeSet = QStringLiteral("dlgReCode");

QString ReCodeSetting(const char* key, const QVariant& dft) {
    return CStr(GetRegSetting(kReCodeSet + QLatin1String(key), dft));
}

// Each write rewrites the settings file: only a changed choice is written.
void SaveReCodeSetting(const char* key, const QVariant& value) {
    const QString name = kReCodeSet + QLatin1String(key);
    // A lone control character stands for a setting that does not exist yet. With an empty
    // default, a cleared PreCode would look unchanged on a first save, and the next load would
    // bring back its default A.
    const QString unset(1, QChar(1));
    if (CStr(GetRegSetting(name, unset)) != CStr(value)) SaveRegSetting(name, value);
}

// A control stands in a gap (a run of blanks) of a radio button's caption, whatever the language.
void PlaceInCaption(QRadioButton* opt, QWidget* w, int gapIndex) {
    QString text = opt->text();
    // The mnemonic mark is not drawn as a character, so leaving it in would make the measured text
    // too wide and shift the control to the right.
    text.remove(u'&');
    // Three blanks or more make a gap; the single blanks of ordinary wording do not count.
    static const QRegularExpression gaps(QStringLiteral(" {3,}"));
    auto it = gaps.globalMatch(text);
    QRegularExpressionMatch gap;
    // Index 0 takes the first gap and 1 the second. A caption with fewer gaps yields the last one
    // found, and one with none leaves the control where it was.
    for (int i = 0; i <= gapIndex && it.hasNext(); ++i) gap = it.next();
    if (!gap.hasMatch()) return;
    const QFontMetrics fm(opt->font());
    const int indicator = opt->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, opt) +
                          opt->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, opt);
    const int space = fm.horizontalAdvance(u' ');
    // The control and the button share a parent, so the button's x can be used directly. The
    // control starts one blank inside the gap and ends one blank before its end: with a blank of 4
    // pixels, a gap of 60 gives a width of 52, and never less than 16.
    const int x = opt->x() + indicator + fm.horizontalAdvance(text.left(gap.capturedStart())) + space;
    const int width = std::max(fm.horizontalAdvance(gap.captured()) - 2 * space, 16);
    const int height = w->sizeHint().height();
    w->setGeometry(x, opt->y() + (opt->height() - height) / 2, width, height);
    // The control overlaps its sibling button and must lie above it to be seen and to receive the
    // clicks.
    w->raise();
}

} // namespace

dlgReCode::dlgReCode(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgReCode"));
    setWindowTitle(QStringLiteral("重新编码"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    lblTip = Named(new QLabel(QStringLiteral("重新编码后，编码将变得比较规范方便查找，强烈建议用户从其他数据源（Excel，Access等）"
                                             "导入数据后做一次重新编码工作"),
                              this),
                   "lblTip");
    lblTip->setWordWrap(true);
    lblTip2 = Named(new QLabel(QStringLiteral("注意：对于商品资料编码，Code必须唯一，可以采用规则2或者3快速生成编码规则"), this),
                    "lblTip2");
    lblTip2->setWordWrap(true);
    chkStartNo = Named(new QCheckBox(QStringLiteral("应用起始编号"), this), "chkStartNo");
    txtStartNo = Named(new QLineEdit(this), "txtStartNo");
    chkReCodeNull = Named(new QCheckBox(QStringLiteral("只对空编码重新编码"), this), "chkReCodeNull");
    fraRange = Named(new QGroupBox(QStringLiteral("编码范围"), this), "fraRange");
    // Radio buttons exclude each other within one parent, so each group box makes an independent
    // choice. Moving a button to another parent would change which ones it switches off.
    optRange[0] = Named(new QRadioButton(QStringLiteral("全部"), fraRange), "optRange0");
    optRange[1] = Named(new QRadioButton(QStringLiteral("选定行"), fraRange), "optRange1");
    fraType = Named(new QGroupBox(QStringLiteral("重编编码 字段"), this), "fraType");
    optType[0] = Named(new QRadioButton(QStringLiteral("编码Code"), fraType), "optType0");
    optType[1] = Named(new QRadioButton(QStringLiteral("条码BarCode"), fraType), "optType1");
    fraReCodeType = Named(new QGroupBox(QStringLiteral("编码规则"), this), "fraReCodeType");
    // The runs of blanks in these three captions are the gaps for the boxes and check marks: two
    // in the first caption, one in each of the others. A translated caption must keep them in the
    // same order.
    optReCodeType[0] = Named(new QRadioButton(QStringLiteral("&1.按前最加前缀               编码长度为        "), fraReCodeType),
                             "optReCodeType0");
    optReCodeType[1] = Named(new QRadioButton(QStringLiteral("&2.改变Code字段，Code=CodeEx               ID,针对商品资料编码"),
                                              fraReCodeType),
                             "optReCodeType1");
    optReCodeType[2] = Named(new QRadioButton(QStringLiteral("&3.改变CodeEx字段，CodeEx=Code             ID,针对商品资料编码"),
                                              fraReCodeType),
                             "optReCodeType2");
    // These four controls are deliberately not added to the frame's layout below; placeGapControls
    // gives them their geometry.
    txtPreCode = Named(new QLineEdit(fraReCodeType), "txtPreCode");
    txtCodeLen = Named(new QLineEdit(fraReCodeType), "txtCodeLen");
    chkAddTpye[0] = Named(new QCheckBox(QStringLiteral("+"), fraReCodeType), "chkAddTpye0");
    chkAddTpye[1] = Named(new QCheckBox(QStringLiteral("+"), fraReCodeType), "chkAddTpye1");
    chkRecodeAutoExport = Named(new QCheckBox(QStringLiteral("重新编码完毕后，自动导出编码对照表到Excel"), this),
                                "chkRecodeAutoExport");
    const OkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("确定"), QStringLiteral("取消"), "cmdOk", "cmdCancel");
    cmdOk = buttons.ok;
    cmdCancel = buttons.cancel;

    auto* start = new QHBoxLayout;
    start->addWidget(chkStartNo);
    start->addWidget(txtStartNo);
    start->addStretch();
    auto* range = new QHBoxLayout(fraRange);
    range->addWidget(optRange[0]);
    range->addWidget(optRange[1]);
    range->addStretch();
    auto* type = new QHBoxLayout(fraType);
    type->addWidget(optType[0]);
    type->addWidget(optType[1]);
    type->addStretch();
    auto* rules = new QVBoxLayout(fraReCodeType);
    for (QRadioButton* o : optReCodeType) rules->addWidget(o);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblTip);
    box->addWidget(lblTip2);
    box->addLayout(start);
    box->addWidget(chkReCodeNull);
    box->addWidget(fraRange);
    box->addWidget(fraType);
    box->addWidget(fraReCodeType);
    box->addWidget(chkRecodeAutoExport);
    box->addLayout(buttons.layout);
    setMinimumWidth(520);

    // The clicked signal comes from the user and not from setChecked, so Form_Load does not
    // trigger these handlers. They keep mlngReCodeNull and mlngRange current, while the field and
    // the rule are read from their buttons only on OK.
    connect(chkReCodeNull, &QCheckBox::clicked, this, [this] { chkReCodeNull_Click(); });
    for (int i = 0; i < 2; ++i) connect(optRange[i], &QRadioButton::clicked, this, [this, i] { optRange_Click(i); });
    connect(cmdOk, &QPushButton::clicked, this, &dlgReCode::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgReCode::cmdCancel_Click);
    // Must stay last: it writes into controls created above.
    Form_Load();
}

dlgReCode::~dlgReCode() = default;

void dlgReCode::Form_Load() {
    mRet = 2;
    mlngType = long(Val(ReCodeSetting("optType", QStringLiteral("0"))));
    optType[mlngType == 1 ? 1 : 0]->setChecked(true);
    mlngReCodeNull = long(Val(ReCodeSetting("chkReCodeNull", QStringLiteral("0"))));
    chkReCodeNull->setChecked(mlngReCodeNull != 0);
    mlngRange = long(Val(ReCodeSetting("optRange", QStringLiteral("0"))));
    optRange[mlngRange == 1 ? 1 : 0]->setChecked(true);
    mlngReCodeType = long(Val(ReCodeSetting("optReCodeType", QStringLiteral("0"))));
    // A stored number outside 0 to 2 selects the first rule, which keeps the index inside the
    // array.
    optReCodeType[mlngReCodeType >= 0 && mlngReCodeType <= 2 ? mlngReCodeType : 0]->setChecked(true);
    chkAddTpye[0]->setChecked(Val(ReCodeSetting("AddType0", 0)) != 0);
    chkAddTpye[1]->setChecked(Val(ReCodeSetting("AddType1", 1)) != 0);
    txtPreCode->setText(ReCodeSetting("PreCode", QStringLiteral("A")));
    txtCodeLen->setText(ReCodeSetting("CodeLen", 6));
    chkRecodeAutoExport->setChecked(Val(ReCodeSetting("RecodeAutoExport", 0)) != 0);
    chkStartNo->setChecked(Val(ReCodeSetting("chkStartNo", 0)) != 0);
    // Only the box receives the stored number here. The members mlngStartNo and mlchkStartNo take
    // their values from the controls in cmdOk_Click, so they are meaningful after an OK.
    txtStartNo->setText(CStr(Val(ReCodeSetting("mlngStartNo", mlngStartNo))));
    LoadFormPos(this);
}

void dlgReCode::Form_Unload() { SaveFormPos(this); }

void dlgReCode::chkReCodeNull_Click() { mlngReCodeNull = chkReCodeNull->isChecked() ? 1 : 0; }

void dlgReCode::optRange_Click(int index) { mlngRange = index; }

void dlgReCode::cmdOk_Click() {
    mlngType = optType[1]->isChecked() ? 1 : 0;
    mlngReCodeType = optReCodeType[2]->isChecked() ? 2 : optReCodeType[1]->isChecked() ? 1 : 0;
    mlchkStartNo = chkStartNo->isChecked() ? 1 : 0;
    mlngStartNo = Val(txtStartNo->text());
    // The choices come back at the next load under the names they are read from.
    SaveReCodeSetting("optType", QString::number(mlngType));
    SaveReCodeSetting("chkReCodeNull", QString::number(mlngReCodeNull));
    SaveReCodeSetting("optRange", QString::number(mlngRange));
    SaveReCodeSetting("optReCodeType", QString::number(mlngReCodeType));
    SaveReCodeSetting("AddType0", chkAddTpye[0]->isChecked() ? 1 : 0);
    SaveReCodeSetting("AddType1", chkAddTpye[1]->isChecked() ? 1 : 0);
    SaveReCodeSetting("PreCode", txtPreCode->text());
    SaveReCodeSetting("CodeLen", txtCodeLen->text());
    SaveReCodeSetting("RecodeAutoExport", chkRecodeAutoExport->isChecked() ? 1 : 0);
    SaveReCodeSetting("chkStartNo", int(mlchkStartNo));
    SaveReCodeSetting("mlngStartNo", CStr(mlngStartNo));
    // Set before the dialog ends, because the caller looks at mRet once the modal run returns.
    // Accepting hides the dialog without deleting it.
    mRet = 1;
    QDialog::accept();
}

void dlgReCode::cmdCancel_Click() { reject(); }

void dlgReCode::reject() {
    mRet = 2;
    QDialog::reject();
}

void dlgReCode::closeEvent(QCloseEvent* event) {
    // Closing the window counts as a cancel, even when an earlier OK on the same dialog left mRet
    // at 1.
    mRet = 2;
    QDialog::closeEvent(event);
}

void dlgReCode::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // No layout moves the controls in the gaps, so they have to follow their buttons here.
    placeGapControls();
}

void dlgReCode::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The options must stand where the frame's layout puts them before the boxes go into their gaps;
    // a window shown at its stored size gets no resize event to do it.
    if (QLayout* l = layout()) l->activate();
    // The outer layout goes first because it sets the size of the frame in which this one arranges
    // the buttons.
    if (QLayout* l = fraReCodeType->layout()) l->activate();
    placeGapControls();
}

void dlgReCode::placeGapControls() {
    PlaceInCaption(optReCodeType[0], txtPreCode, 0);
    PlaceInCaption(optReCodeType[0], txtCodeLen, 1);
    PlaceInCaption(optReCodeType[1], chkAddTpye[0], 0);
    PlaceInCaption(optReCodeType[2], chkAddTpye[1], 0);
}

namespace {
// The guarded pointer turns null when the dialog is deleted, by Unload or elsewhere, so Instance
// never hands out a dangling one.
QPointer<dlgReCode>& ReCodeDialog() {
    static QPointer<dlgReCode> dlg;
    return dlg;
}
} // namespace

dlgReCode* dlgReCode::Instance() {
    // A dialog that still exists is returned as it stands, without running Form_Load again. It has
    // no parent and lives until it is deleted.
    if (!ReCodeDialog()) ReCodeDialog() = new dlgReCode;
    return ReCodeDialog();
}

void dlgReCode::Unload() {
    if (dlgReCode* d = ReCodeDialog()) {
        // The position has to be saved while the window still exists. Without a dialog, Unload
        // does nothing.
        d->Form_Unload();
        delete d;
    }
}

std::function<int(QDialog*)>& dlgReCode::RunModal() {
    // Handed out by reference, so assigning another function replaces exec for later callers too.
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}
