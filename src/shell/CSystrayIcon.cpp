/*
 * Keeps a record of picture, tip and callback number and copies it to a QSystemTrayIcon that the
 * first successful ShowIcon creates and later ones reuse. Setters store the new value, then go
 * through changed(), which pushes just the altered part if the icon is shown. Initialize turns
 * that pushing on; until then setters only store.
 */
#include "shell/CSystrayIcon.h"

#include <QSystemTrayIcon>
#include <QWidget>

CSystrayIcon::CSystrayIcon(QObject* parent) : QObject(parent) {}

CSystrayIcon::~CSystrayIcon() {
    HideIcon();
}

std::function<bool()>& CSystrayIcon::TrayAvailable() {
    static std::function<bool()> available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    return available;
}

QString CSystrayIcon::CutTip(const QString& tip) {
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < tip.size();) {
        // A high surrogate is taken with the unit after it, so the cut cannot split a pair. With
        // 62 bytes used, a three-byte character makes 65, so the loop stops at 62.
        const qsizetype n = tip[i].isHighSurrogate() && i + 1 < tip.size() ? 2 : 1;
        const QString ch = tip.mid(i, n);
        bytes += int(ch.toUtf8().size());
        if (bytes > TipBytes) break;
        out += ch;
        i += n;
    }
    return out;
}

long CSystrayIcon::Initialize(QWidget* hwnd, const QIcon& hIcon, const QString& sTip, long uCallbackMessage) {
    owner_ = hwnd;
    icon_ = hIcon;
    tip_ = CutTip(sTip);
    callback_ = uCallbackMessage;
    flags_ = 7;
    shown_ = false;
    updateOnChange_ = true;
    return 0;
}

bool CSystrayIcon::fail() {
    emit ErrorNumber(ErrNoTray);
    return false;
}

void CSystrayIcon::apply() {
    if (!tray_) return;
    if (flags_ & 2) tray_->setIcon(icon_);
    if (flags_ & 4) tray_->setToolTip(tip_);
}

bool CSystrayIcon::ShowIcon() {
    if (shown_) return false;
    if (!TrayAvailable()()) return fail();
    if (!tray_) {
        tray_ = new QSystemTrayIcon(this);
        // The lambda reads callback_ when the event arrives, so a changed number needs no new
        // connection.
        connect(tray_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { emit Callback(callback_, int(reason)); });
    }
    apply();
    tray_->show();
    shown_ = true;
    return true;
}

bool CSystrayIcon::HideIcon() {
    if (!shown_) return false;
    if (tray_) tray_->hide();
    shown_ = false;
    return true;
}

bool CSystrayIcon::Update() {
    if (!shown_) return false;
    if (!TrayAvailable()()) return fail();
    apply();
    return true;
}

void CSystrayIcon::changed(long flag) {
    if (!updateOnChange_) return;
    // apply() tests flags_, so 2 leaves the tool tip alone and 4 the picture.
    flags_ = flag;
    Update();
    flags_ = 7;
}

void CSystrayIcon::SetIconHandle(const QIcon& hIcon) {
    icon_ = hIcon;
    changed(2);
}

void CSystrayIcon::SetTipText(const QString& sTip) {
    tip_ = CutTip(sTip);
    changed(4);
}

void CSystrayIcon::SetCallbackMessage(long uCallbackMessage) {
    callback_ = uCallbackMessage;
    changed(1);
}

void CSystrayIcon::SetVisible(bool bVisible) {
    if (bVisible) ShowIcon();
    else HideIcon();
}
