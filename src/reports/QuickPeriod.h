#pragma once
// The quick periods of the report window's query menu: each key gives a start and an end as a plain
// function of today and the shift start.
#include <QDateTime>
#include <QString>

#include <optional>

struct RptPeriod {
    QDateTime Start;
    QDateTime End;
};

// A time of day typed as hours, minutes and seconds, or hours and minutes ("8:30", "08:00:00"); an
// invalid time for anything else ("25:00").
QTime ParseDayTime(const QString& text);

// The range of a menu key (any case): daycur, daypre, dayprepre, daythree, week, lastweek, thisweek,
// monthcur, monthone, monththree (the current quarter), halfyear, halfyearnext, year, alldate. Ends are
// the next boundary less one second. Nothing for any other key.
std::optional<RptPeriod> QuickPeriod(const QString& key, const QDate& today, const QTime& dayStart);
