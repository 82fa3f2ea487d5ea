#pragma once
// A PDF's text as pdftotext reads it back (laid out as on the page), and its title, for tests of printed
// reports.
#include <QProcess>
#include <QString>

inline QString PdfTextOf(const QString& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000)) return QString();
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The PDF's title as pdfinfo reads it; empty without one.
inline QString PdfTitleOf(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000)) return QString();
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Title:"))) return line.mid(6).trimmed();
    return QString();
}
