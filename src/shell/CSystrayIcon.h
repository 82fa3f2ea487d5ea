#pragma once
// One icon of the program in the desktop's notification area, with its picture, tool tip and callback
// message; nothing in the program creates it yet.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QSystemTrayIcon;
class QWidget;

class CSystrayIcon : public QObject {
    Q_OBJECT
public:
    // The number ErrorNumber carries when the desktop has no notification area.
    static constexpr long ErrNoTray = 1008;
    // Bytes of the tip at most (the tip field held 63 ANSI characters and its end mark).
    static constexpr int TipBytes = 63;

    explicit CSystrayIcon(QObject* parent = nullptr);
    ~CSystrayIcon() override;

    // Fills the record and shows nothing; always 0.
    long Initialize(QWidget* hwnd, const QIcon& hIcon, const QString& sTip, long uCallbackMessage = 0);
    // False when already shown or when showing failed (ErrorNumber raised).
    bool ShowIcon();
    bool HideIcon();
    // Applies the record to a shown icon; false when not shown.
    bool Update();

    void SetIconHandle(const QIcon& hIcon);
    QIcon IconHandle() const { return icon_; }
    void SetTipText(const QString& sTip);
    QString TipText() const { return tip_; }
    void SetCallbackMessage(long uCallbackMessage);
    long CallbackMessage() const { return callback_; }
    void SetUpdateOnChange(bool bUpdate) { updateOnChange_ = bUpdate; }
    bool Visible() const { return shown_; }
    void SetVisible(bool bVisible);
    // 7 (message, icon and tip) but during a single-property update: 1, 2 or 4.
    long Flags() const { return flags_; }
    // The tip as stored: at most TipBytes bytes of UTF-8, cut between characters.
    static QString CutTip(const QString& tip);
    // Whether the desktop offers a notification area; tests put a stand-in in.
    static std::function<bool()>& TrayAvailable();
    const QSystemTrayIcon* Tray() const { return tray_; }

signals:
    void ErrorNumber(long ErrorNumber);
    // A mouse event on the icon, sent to the owner with the callback message number.
    void Callback(long uCallbackMessage, int reason);

private:
    bool fail();
    void apply();
    void changed(long flag);

    QPointer<QWidget> owner_;
    QSystemTrayIcon* tray_ = nullptr;
    QIcon icon_;
    QString tip_;
    long callback_ = 0;
    long flags_ = 7;
    bool shown_ = false;
    bool updateOnChange_ = false;
};
