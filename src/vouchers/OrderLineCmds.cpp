/*
 * Chooses goods or fee lines by voucher type, looks up a group's discount in a text list, and
 * reads and writes batch numbers. The functions work on their arguments alone.
 */
#include "vouchers/OrderLineCmds.h"

#include "util/vb.h"

bool OrderAddsGoodsLine(long orderType) { return orderType < 60 || orderType > 2000; }

double OrderAgioFromList(const QString& groupName, double dAgio, const QString& strAgioList) {
    const QString group = groupName.trimmed();
    if (group.isEmpty()) return dAgio;
    // Entries are matched by their whole name: group "A" is not found inside "AB:0.8;".
    for (const QString& entry : strAgioList.split(u';')) {
        const int colon = entry.indexOf(u':');
        const QString name = (colon < 0 ? entry : entry.left(colon)).trimmed();
        if (name != group) continue;
        if (colon < 0) return dAgio;
        // The first matching entry wins; "A:" without a number gives 0, not dAgio.
        return Val(entry.mid(colon + 1).trimmed());
    }
    return dAgio;
}

long long OrderBatchBase(const QStringList& stored) {
    long long best = 0;
    for (const QString& s : stored) {
        const QString t = s.trimmed();
        // Eighteen digits still fit a 64-bit integer, so toLongLong cannot overflow.
        if (t.isEmpty() || t.size() > 18) continue;
        bool digits = true;
        for (QChar c : t) digits = digits && c.isDigit() && c.unicode() < 128;
        if (!digits) continue;
        best = std::max(best, t.toLongLong());
    }
    return best;
}

// Eight is a minimum width: 42 gives "00000042", nine digits stay whole.
QString OrderBatchText(long long n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }
