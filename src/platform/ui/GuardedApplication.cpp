/*
 * Runs the delivery of each Qt event inside DeliverGuarded, which turns an escaping exception into
 * Err's number and description, logs it with the receiver's class name and shows the text.
 */
#include "platform/ui/GuardedApplication.h"

#include "platform/ui/MsgBox.h"
#include "util/Err.h"

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(const QObject* receiver, const std::function<bool()>& deliver) {
    QString text;
    try {
        return deliver();
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        text = e.Description;
    } catch (const std::exception& e) {
        Err::Set(-1, QString::fromLocal8Bit(e.what()));
        text = Err::Description();
    } catch (...) {
        Err::Set(-1, QStringLiteral("unknown error"));
        text = Err::Description();
    }
    const QString who = receiver ? QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char('.') : QString();
    // Logging runs while Err is still set. The box comes last because its modal loop can deliver
    // further events through notify; text keeps the description past Err::Clear.
    WriteErrLog(who, QStringLiteral("notify"), QString(), QString());
    Err::Clear();
    MsgBox(QStringLiteral("操作没有完成：") + text, vbExclamation);
    return false;
}
