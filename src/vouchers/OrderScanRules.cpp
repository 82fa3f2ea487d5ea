/*
 * Turns scanned text into codes with quantities and gives the piece counts and the log name that
 * go with scanning. The functions keep no state: OrderScanParts cuts the text, and OrderScanSplit
 * reads one part with the character OrderScanSeparator gives.
 */
#include "vouchers/OrderScanRules.h"

#include "util/vb.h"

#include <QRegularExpression>

QStringList OrderScanParts(const QString& text) {
    // A clipboard ends its lines as the system that filled it does: CR LF, LF or CR.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    // The CR LF alternative stands first, so the pair counts as one line end: "a", CR LF, "b"
    // gives 2 parts, not 3 with an empty one between.
    return text.split(lineEnd);
}

QChar OrderScanSeparator(const QString& choice) {
    return choice == QStringLiteral("逗号") ? QChar(u',') : QChar(u'\t');
}

bool OrderScanSplit(const QString& part, QChar sep, QString& code, double& amount) {
    const qsizetype at = part.indexOf(sep);
    if (at < 0) {
        code = part;
        amount = 1;
        return true;
    }
    code = part.left(at);
    const QString qty = part.mid(at + 1);
    // On false, code already holds the text before the separator while amount keeps its old value.
    if (!IsNumeric(qty)) return false;
    amount = CDbl(qty);
    return true;
}

int OrderAntiPieces0(int length) {
    switch (length) {
    case 8: return 48;
    case 9: return 96;
    case 10:
    case 11: return 12;
    default: return 0;
    }
}

int OrderAntiPieces1(const QString& code, bool receipt) {
    switch (code.size()) {
    case 8: return code.startsWith(receipt ? u'9' : u'8') ? 20 : 48;
    case 10: {
        const QString two = code.left(2);
        if (two == QLatin1String("11") || two == QLatin1String("21")) return 36;
        if (two == QLatin1String("12") || two == QLatin1String("22")) return 24;
        return 12;
    }
    case 12:
        if (!code.endsWith(QLatin1String("00"))) return 1;
        return code.startsWith(u'9') ? 5 : 12;
    default: return 0;
    }
}

QString OrderImportLogName(const QDateTime& at) { return at.toString(QStringLiteral("yy-MM-dd_HHmmss")) + QStringLiteral(".txt"); }
