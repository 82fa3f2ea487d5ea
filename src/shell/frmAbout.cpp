/*
 * Shows the about box with the program's title and version, support numbers, facts about the
 * computer and a clickable web address. The constructor builds the controls and their layout,
 * while the texts that depend on program state are filled in by Form_Load when the box is first
 * shown. The address label behaves like a link through an event filter: pointer events on the
 * label turn it red and underlined or open the page, and moves over the box itself turn it back to
 * black.
 */
#include "shell/frmAbout.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "util/App.h"
#include "platform/os/MachineInfo.h"
#include "platform/os/Shell.h"
#include "settings/FormPos.h"
#include "shell/CommandIcons.h"

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setPixmap(AppIcon().pixmap(48, 48));
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = title->font();
    // Scaled from the label's own font, so the title follows the system size: 9 points become
    // 13.5.
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    title->setFont(tf);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    frameSplit = new QFrame(this);
    frameSplit->setObjectName(QStringLiteral("frameSplit"));
    frameSplit->setFrameShape(QFrame::HLine);
    frameSplit->setFrameShadow(QFrame::Sunken);
    lblTelePhone = new QLabel(this);
    lblTelePhone->setObjectName(QStringLiteral("lblTelePhone"));
    lblMachine = new QLabel(this);
    lblMachine->setObjectName(QStringLiteral("lblMachine"));
    lblMachine->setWordWrap(true);
    lblUrl = new QLabel(this);
    lblUrl->setObjectName(QStringLiteral("lblUrl"));
    lblUrl->setCursor(Qt::PointingHandCursor);
    // Without tracking, move events arrive only while a button is held, and the link would not
    // react to plain hovering. The box turns it on for itself below for the same reason.
    lblUrl->setMouseTracking(true);
    lblUrl->installEventFilter(this);
    QFont uf = lblUrl->font();
    uf.setPointSizeF(10.8);
    lblUrl->setFont(uf);
    cmdClose = new QPushButton(QStringLiteral("确定"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &frmAbout::cmdClose_Click);
    setMouseTracking(true);

    auto* head = new QHBoxLayout;
    head->addWidget(icon);
    auto* headText = new QVBoxLayout;
    headText->addWidget(title);
    headText->addWidget(lblVersion);
    head->addLayout(headText, 1);
    auto* box = new QVBoxLayout(this);
    box->addLayout(head);
    box->addWidget(frameSplit);
    box->addWidget(lblTelePhone);
    box->addWidget(lblMachine);
    box->addWidget(lblUrl);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    box->addLayout(buttons);
    setMinimumWidth(420);
    title->setText(App::Title());
}

void frmAbout::showEvent(QShowEvent* event) {
    // A show event comes each time the box is shown; the flag limits loading to the first, so a
    // later show does not put the saved position back or refresh the texts. Loading before the
    // base call has texts and size ready when the box appears.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmAbout::Form_Load() {
    setWindowTitle(QStringLiteral("关于 ") + App::Title());
    // Major 3, minor 2 and revision 15 read "3.2.15", followed by SubVersion as the minor build
    // number.
    lblVersion->setText(QStringLiteral("版本：%1.%2.%3 小版本号：%4").arg(App::Major).arg(App::Minor).arg(App::Revision).arg(SubVersion));
    lblUrl->setText(URL);
    lblTelePhone->setText(QStringLiteral("技术支持电话：") + TelePhone + QStringLiteral(" 手机：") + Mobile);
    lblMachine->setText(MachineFacts());
    // The highlight colour lasts only until the pointer first moves; after that the label switches
    // between red and black.
    lblUrl->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    LoadFormPos(this, false);
    // Larger control fonts come with the position: the box grows to keep every line whole.
    resize(size().expandedTo(sizeHint()));
}

QString frmAbout::MachineFacts() {
    // Names already held by the program are preferred, and the system is asked only when they are
    // empty. The address is looked up on every call.
    const QString name = ComputerName.isEmpty() ? GetMachineName() : ComputerName;
    const QString ip = LocalAddress();
    const QString user = WinUserName.isEmpty() ? GetWinUserName() : WinUserName;
    return QStringLiteral("计算机：") + name + QStringLiteral("  IP：") + ip + QStringLiteral("  用户：") + user +
           QStringLiteral("\n系统：") + GetOSPrettyName();
}

void frmAbout::cmdClose_Click() { accept(); }

void frmAbout::lblUrl_MouseMove() {
    QFont f = lblUrl->font();
    f.setUnderline(true);
    lblUrl->setFont(f);
    lblUrl->setStyleSheet(QStringLiteral("color: red;"));
}

// Serves both as the label's leave handler and as the box's move handler, so the link is reset
// even if one of the two events does not come.
void frmAbout::Form_MouseMove() {
    QFont f = lblUrl->font();
    f.setUnderline(false);
    lblUrl->setFont(f);
    lblUrl->setStyleSheet(QStringLiteral("color: black;"));
}

void frmAbout::lblUrl_MouseDown() {
    QString url = lblUrl->text();
    GoWebURL(url);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblUrl) {
        // Enter is handled as well as MouseMove, so the link lights up as soon as the pointer
        // reaches it; unlike the move, it is passed on.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            lblUrl_MouseMove();
            // Taken here: the label passes an unhandled move on to the box, which would paint it black again.
            if (event->type() == QEvent::MouseMove) return true;
        }
        if (event->type() == QEvent::Leave) Form_MouseMove();
        // Any mouse button opens the address, on the press and not on the release. The event then
        // goes on to the label as usual.
        if (event->type() == QEvent::MouseButtonPress) lblUrl_MouseDown();
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::mouseMoveEvent(QMouseEvent* event) {
    Form_MouseMove();
    QDialog::mouseMoveEvent(event);
}
