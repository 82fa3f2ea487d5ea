/*
 * Turns a period key and a calendar date into a pair of date-times, with boundaries mostly set at
 * a configurable day start. A start time that cannot be parsed comes back as an invalid QTime,
 * which the period lookup treats as midnight. Keys match in any letter case, and an unknown key
 * yields no period.
 */
#include "reports/QuickPeriod.h"

QTime ParseDayTime(const QString& text) {
    const QString t = text.trimmed();
    // The whole text must match a form, so "8:30" fails the first and passes the second as
    // 08:30:00.
    for (const char* form : {"H:m:s", "H:m"}) {
        const QTime v = QTime::fromString(t, QString::fromLatin1(form));
        if (v.isValid()) return v;
    }
    return QTime();
}

std::optional<RptPeriod> QuickPeriod(const QString& key, const QDate& today, const QTime& dayStart) {
    const QString k = key.toLower();
    const QTime t = dayStart.isValid() ? dayStart : QTime(0, 0);
    const QTime midnight(0, 0);
    auto at = [&](const QDate& d) { return QDateTime(d, t); };
    // Ends are inclusive: with a day start of 08:00, "daycur" on 10 May runs from 10 May 08:00:00
    // to 11 May 07:59:59.
    auto before = [](const QDateTime& boundary) { return boundary.addSecs(-1); };
    const QDate d = today;
    // Days since Monday: 0 on Monday, 6 on Sunday.
    const int w = d.dayOfWeek() - 1;
    const QDate monthFirst(d.year(), d.month(), 1);
    if (k == QLatin1String("daycur")) return RptPeriod{at(d), before(at(d.addDays(1)))};
    if (k == QLatin1String("daypre")) return RptPeriod{at(d.addDays(-1)), before(at(d))};
    if (k == QLatin1String("dayprepre")) return RptPeriod{at(d.addDays(-2)), before(at(d.addDays(-1)))};
    if (k == QLatin1String("daythree")) return RptPeriod{at(d.addDays(-2)), before(at(d.addDays(1)))};
    // Seven days ending with today, whatever the weekday.
    if (k == QLatin1String("week")) return RptPeriod{at(d.addDays(-6)), before(at(d.addDays(1)))};
    // The week periods turn at midnight, not at the shift start.
    if (k == QLatin1String("lastweek"))
        return RptPeriod{QDateTime(d.addDays(-7 - w), midnight), before(QDateTime(d.addDays(-w), midnight))};
    if (k == QLatin1String("thisweek")) return RptPeriod{QDateTime(d.addDays(-w), midnight), before(at(d.addDays(1)))};
    if (k == QLatin1String("monthcur")) return RptPeriod{at(monthFirst), before(at(d.addDays(1)))};
    if (k == QLatin1String("monthone")) return RptPeriod{at(monthFirst.addMonths(-1)), before(at(monthFirst))};
    if (k == QLatin1String("monththree")) {
        // Integer division drops to the quarter's first month: August gives 7 / 3 * 3 + 1 = 7,
        // July.
        const QDate quarterFirst(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
        return RptPeriod{at(quarterFirst), before(at(quarterFirst.addMonths(3)))};
    }
    if (k == QLatin1String("halfyear")) return RptPeriod{at(QDate(d.year(), 1, 1)), before(at(QDate(d.year(), 7, 1)))};
    if (k == QLatin1String("halfyearnext"))
        return RptPeriod{at(QDate(d.year(), 7, 1)), before(at(QDate(d.year() + 1, 1, 1)))};
    if (k == QLatin1String("year")) return RptPeriod{at(QDate(d.year(), 1, 1)), before(at(d.addDays(1)))};
    if (k == QLatin1String("alldate")) return RptPeriod{at(QDate(2000, 1, 1)), before(at(d.addDays(1)))};
    return std::nullopt;
}
