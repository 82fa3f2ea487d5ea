/*
 * Answers whether an operation or a report is granted, from the text in PermString.
 */
#include "services/clsPerm.h"

// The K keeps the two numbers apart: 1 and 23 give "1K23", 12 and 3 give "12K3".
QString PermKey(long ownerId, long msgId) {
    return QString::number(ownerId) + QLatin1Char('K') + QString::number(msgId);
}

QString clsPerm::Key() const { return PermKey(UserID, MsgID); }

// Operations count from 1, so operation 3 is the third character; only 'A' grants, and a string
// too short refuses.
bool clsPerm::IsValidOper(long lOper) const {
    // A position below 1 is a caller's mistake; it must not read as granted.
    if (lOper < 1 || lOper > PermString.size()) return false;
    return PermString.at(lOper - 1) == QLatin1Char('A');
}

// The bars on both sides keep 12 from matching inside |123|.
bool clsPerm::IsValidRpt(long lID) const {
    return PermString.contains(QLatin1Char('|') + QString::number(lID) + QLatin1Char('|'));
}

// Only the last character counts, so this form reaches operations 1 to 9; a 0 is refused by
// IsValidOper.
bool clsPerm::IsValidOperByKey(const QString& strOper) const {
    if (strOper.isEmpty()) return false;
    const QChar last = strOper.back();
    return last.isDigit() && IsValidOper(last.digitValue());
}
