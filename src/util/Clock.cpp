#include "util/Clock.h"

QDateTime Now() {
    const QByteArray fixed = qgetenv("LANXU_NOW");
    if (!fixed.isEmpty()) {
        QDateTime t = QDateTime::fromString(QString::fromLatin1(fixed).trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid()) t = QDateTime(QDate::fromString(QString::fromLatin1(fixed).trimmed(), Qt::ISODate), QTime(0, 0));
        if (t.isValid()) return t;
    }
    QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec());
}

QDate Today() { return Now().date(); }
