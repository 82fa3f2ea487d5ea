/*
 * Keeps named numbers and evaluates arithmetic text in which those names appear. Items and their
 * keys sit in two parallel lists, so a position means the same entry in both and a change to one
 * must be made to the other. Value rewrites an expression token by token, swapping known names for
 * ValueText output, and passes the result to RptArithmetic.
 */
#include "reports/clsCalc.h"

#include "platform/report/RptArithmetic.h"
#include "util/Err.h"

int clsCalc::indexOfKey(const QString& key) const { return int(keys_.indexOf(key.toUpper())); }

void clsCalc::Add(QString& sName, double dValue) {
    clsCalcParm item;
    item.Name = sName;
    item.Value = dValue;
    // The item already holds the caller's spelling; from here the name is upper case, which makes
    // the key "QTYK" for "Qty".
    sName = sName.toUpper();
    if (Exist(sName)) Remove(sName + u'K');
    items_.append(item);
    keys_.append(sName + u'K');
}

const clsCalcParm& clsCalc::Item(const QString& IndexKey) const {
    const int at = indexOfKey(IndexKey + u'K');
    if (at < 0) Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
    return items_[at];
}

void clsCalc::Remove(long vntIndex) {
    if (vntIndex < 1 || vntIndex > Count()) Err::Raise(9, QStringLiteral("Subscript out of range"));
    items_.removeAt(vntIndex - 1);
    keys_.removeAt(vntIndex - 1);
}

void clsCalc::Remove(const QString& vntIndex) {
    const int at = indexOfKey(vntIndex);
    if (at < 0) Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
    items_.removeAt(at);
    keys_.removeAt(at);
}

bool clsCalc::Exist(const QString& sKey) const {
    const QString key = sKey.toLower();
    for (const clsCalcParm& item : items_)
        if (item.Name.toLower() == key) return true;
    return false;
}

void clsCalc::Clear() {
    items_.clear();
    keys_.clear();
}

clsCalc clsCalc::Clone() const {
    clsCalc copy;
    // item.Name is const here, so the Add that copies the name is chosen and the source items keep
    // their spelling.
    for (const clsCalcParm& item : items_) copy.Add(item.Name, item.Value);
    return copy;
}

QString clsCalc::ValueText(double value) {
    const QString g = QString::number(value, 'g', 15);
    const qsizetype e = g.indexOf(u'e');
    if (e < 0) return g;
    // The exponent form written out: the arithmetic reads plain decimals only.
    QString mantissa = g.left(e);
    const int exponent = g.mid(e + 1).toInt();
    const bool negative = mantissa.startsWith(u'-');
    if (negative) mantissa.remove(0, 1);
    qsizetype point = mantissa.indexOf(u'.');
    if (point < 0) point = mantissa.size();
    const QString digits = QString(mantissa).remove(u'.');
    // Where the point lands among the digits: 1.5e-7 gives digits "15" and at = 1 - 7 = -6, so
    // "0." takes six zeros and then 15; 1e+20 gives at = 21, so "1" takes twenty zeros.
    const qsizetype at = point + exponent;
    QString text;
    if (at <= 0) text = QStringLiteral("0.") + QString(-at, u'0') + digits;
    else if (at >= digits.size()) text = digits + QString(at - digits.size(), u'0');
    else text = digits.left(at) + u'.' + digits.mid(at);
    return negative ? QStringLiteral("-") + text : text;
}

double clsCalc::Value(QString& sExpr) const {
    sExpr = sExpr.toUpper();
    // Tokens are what stands between operators; a token that is a name (blanks around it or not)
    // becomes its value.
    static const QString operators = QStringLiteral("+-*/()");
    QString text;
    qsizetype start = 0;
    // Ends the token that began at start: with QTY = 3 and PRICE = 2.5, "QTY * PRICE" becomes
    // "3*2.5", the blanks going with the names. An unknown token is copied as it stands.
    auto token = [&](qsizetype end) {
        const QString piece = sExpr.mid(start, end - start);
        const QString name = piece.trimmed();
        for (const clsCalcParm& item : items_)
            if (!name.isEmpty() && item.Name.toUpper() == name) {
                text += ValueText(item.Value);
                return;
            }
        text += piece;
    };
    for (qsizetype i = 0; i < sExpr.size(); ++i) {
        if (!operators.contains(sExpr[i])) continue;
        token(i);
        text += sExpr[i];
        start = i + 1;
    }
    // The last token has no operator behind it to end it.
    token(sExpr.size());
    text.remove(u'\r');
    text.remove(u'\n');
    if (text.trimmed().isEmpty()) return 0;
    return RptArithmetic(text).value_or(0);
}
