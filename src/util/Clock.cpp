#include "util/Clock.h"

QDateTime Now() {
    if (!qEnvironmentVariableIsEmpty("LANXU_NOW")) {
        const QByteArray fixed = qgetenv("LANXU_NOW");
        QDateTime t = QDateTime::fromString(QString::fromLatin1(fixed).trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid()) t = QDateTime(QDate::fromString(QString::fromLatin1(fixed).trimmed(), Qt::ISODate), QTime(0, 0));
        if (t.isValid()) return t;
    }
    // The local time of a second is worked out once: the conversion reads the time zone each time, and
    // record classes read the clock for every record they make.
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    thread_local qint64 lastSecond = -1;
    thread_local QDateTime last;
    if (second != lastSecond) {
        last = QDateTime::fromSecsSinceEpoch(second);
        lastSecond = second;
    }
    return last;
}

QDate Today() { return Now().date(); }
