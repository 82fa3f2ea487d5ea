#pragma once
// A PDF's text as pdftotext reads it back (laid out as on the page), for tests of printed reports.
#include <QProcess>
#include <QString>

inline QString PdfTextOf(const QString& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000)) return QString();
    return QString::fromUtf8(text.readAllStandardOutput());
}
