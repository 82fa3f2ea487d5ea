// Named date ranges for the pickers of list filters, days of a month and the SQL Server rewrite of
// Access date syntax.
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>

#include "platform/ui/ToolbarButton.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {

// A key must be in lower case and have its own branch in TbrButtonMenuClick, where an unknown key
// raises an error; the text is what the menu shows.
struct DatePreset {
    const char* key;
    const char* text;
};
// The toolbar presets in menu order.
constexpr DatePreset kDatePresets[] = {
    {"daycur", "当日报表"},  {"daypre", "昨日报表"},    {"dayprepre", "前日报表"},  {"daythree", "近三日报表"},
    {"thisweek", "本周至今"}, {"lastweek", "上周报表"},  {"week", "最近一周"},       {"monthcur", "本月至今"},
    {"monthone", "上月"},     {"halfyear", "上半年"},    {"halfyearnext", "下半年"}, {"year", "本年至今"},
    {"alldate", "建账至今"},
};

// Qt counts Monday as 1 and Sunday as 7. A Wednesday goes back two days, and a Sunday goes back
// six, so it closes the week instead of opening one.
QDate drMonday(const QDate& d) { return d.addDays(1 - d.dayOfWeek()); }

QDateTime drMidnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

void drSetPicker(QDateTimeEdit* picker, const QDateTime& value) {
    if (!picker) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
    // Qt does not report a value outside the picker's limits, so it is refused here with the VB
    // error for an invalid property value.
    if (!value.isValid() || value < picker->minimumDateTime() || value > picker->maximumDateTime())
        Err::Raise(380, QStringLiteral("Invalid property value"));
    picker->setDateTime(value);
}

// Both ends as computed; the end loses one second, so that both are inclusive.
void drWrite(QDateTimeEdit* dtpStart, QDateTimeEdit* dtpEnd, const QDateTime& start, const QDateTime& end) {
    // Callers pass an end that is the first moment after the range: midnight of 11 May is written
    // as 10 May 23:59:59. The start is set first, so it has already changed if the end is refused.
    drSetPicker(dtpStart, start);
    drSetPicker(dtpEnd, end.addSecs(-1));
}

} // namespace

// Returns 0 for a month outside 1 to 12, so a caller must not use the result unchecked as a
// divisor or a day.
long GetMonthDays(long year, long month) {
    if (month < 1 || month > 12) return 0;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    // The leap year rule is left to the date check: 2024-2-29 is a date and gives 29, 2023-2-29 is
    // not and gives 28.
    if (month == 2) return IsDate(QStringLiteral("%1-%2-29").arg(year).arg(month)) ? 29 : 28;
    return 31;
}

long GetQuarterStartMonth(long month) {
    if (month < 1 || month > 12) return 0;
    // The integer division drops the place within the quarter: month 5 gives 4 / 3 * 3 + 1 = 4,
    // and month 12 gives 10.
    return (month - 1) / 3 * 3 + 1;
}

// Items are appended to what the combo already holds, so a second call would repeat them. The last
// one has no data, unlike the three named ranges.
void LoadDateRangeList(QComboBox* cmb) {
    if (!cmb) return;
    cmb->addItem(QStringLiteral("所有"), 0);
    cmb->addItem(QStringLiteral("本年至今"), 1);
    cmb->addItem(QStringLiteral("本月至今"), 2);
    cmb->addItem(QStringLiteral("自定义"));
}

// The choice is made by the text shown and not by the item data, so a text changed in
// LoadDateRangeList has to be changed here too. Other combos may also offer the week, quarter and
// year texts, which that list does not contain.
void GetDateRange(QComboBox* cmb, QDateTimeEdit* dtpStart, QDateTimeEdit* dtpEnd) {
    if (!cmb) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
    const QString text = cmb->currentText();
    // The clock is read once, so both ends belong to the same day even if midnight passes during
    // the call.
    const QDateTime now = Now();
    const QDate today = now.date();
    const QDateTime tomorrow = drMidnight(today.addDays(1));
    const QDateTime origin = drMidnight(QDate(1900, 1, 1));
    if (text == QStringLiteral("所有") || text == QStringLiteral("自定义")) {
        // These two end one second before the present moment, while the other ranges up to today
        // run to the end of the day.
        drWrite(dtpStart, dtpEnd, origin, now);
    } else if (text == QStringLiteral("本年至今")) {
        drWrite(dtpStart, dtpEnd, drMidnight(QDate(today.year(), 1, 1)), tomorrow);
    } else if (text == QStringLiteral("本月至今")) {
        drWrite(dtpStart, dtpEnd, drMidnight(QDate(today.year(), today.month(), 1)), tomorrow);
    } else if (text == QStringLiteral("本周至今")) {
        drWrite(dtpStart, dtpEnd, drMidnight(drMonday(today)), tomorrow);
    } else if (text == QStringLiteral("上季")) {
        // In May the current quarter starts on 1 April, so the range is 1 January to 31 March. In
        // the first quarter the step back of three months leads to 1 October of the previous year.
        const QDate current(today.year(), int(GetQuarterStartMonth(today.month())), 1);
        drWrite(dtpStart, dtpEnd, drMidnight(current.addMonths(-3)), drMidnight(current));
    } else if (text == QStringLiteral("上年")) {
        drWrite(dtpStart, dtpEnd, drMidnight(QDate(today.year() - 1, 1, 1)), drMidnight(QDate(today.year(), 1, 1)));
    } else {
        // An unknown text raises an error before either picker is touched.
        Err::Raise(5, QStringLiteral("日期范围【") + text + QStringLiteral("】无效"));
    }
}

// Rewrites the statement in place and returns the same text. For example, d>#2024-1-5# and t<now()
// becomes d>'2024-1-5' and t<getdate(). The comparison is case-sensitive, so Now() stays as it is.
QString ConvertSqlServerSql(QString& sql) {
    static const QString kGetDate = QStringLiteral("getdate()");
    static const QString kOld[] = {QStringLiteral("time()"), QStringLiteral("now()"), QStringLiteral("date()")};
    QString out;
    // The reserve leaves room for replacements longer than the call they replace, such as now();
    // the string still grows if there are many.
    out.reserve(sql.size() + 16);
    for (qsizetype i = 0; i < sql.size();) {
        // getdate() ends in date(): step over it whole, so that it is never rewritten again.
        if (QStringView(sql).mid(i).startsWith(kGetDate)) {
            out += kGetDate;
            i += kGetDate.size();
            continue;
        }
        bool replaced = false;
        for (const QString& old : kOld)
            if (QStringView(sql).mid(i).startsWith(old)) {
                out += kGetDate;
                i += old.size();
                replaced = true;
                break;
            }
        // The position already stands behind the replaced call, so the copying of a single
        // character below must be skipped.
        if (replaced) continue;
        out += sql[i] == u'#' ? QChar(u'\'') : sql[i];
        ++i;
    }
    sql = out;
    return out;
}

// Modes 0 and 1 turn the button into a drop-down with the presets; any other mode gives it the
// default style.
void LoadDateRangeMenu(QAction* button, long mode) {
    if (!button) return;
    if (mode != 0 && mode != 1) {
        SetButtonStyle(button, tbrDefault);
        return;
    }
    SetButtonStyle(button, tbrDropdown);
    // The tag marks a menu that is already filled, so repeated calls do not build it again.
    if (CStr(ButtonTag(button)) == QLatin1String("1")) return;
    ClearButtonMenus(button);
    for (const DatePreset& p : kDatePresets) AddButtonMenu(button, QString::fromLatin1(p.key), QString::fromUtf8(p.text));
    // Set last: if filling the menu fails halfway, the next call clears it and starts afresh.
    SetButtonTag(button, QStringLiteral("1"));
}

// Translates a preset key, in upper or lower case, into both pickers. A day begins at the
// DayTimeStart setting: with 06:00:00 on 10 May, daycur gives 10 May 06:00:00 to 11 May 05:59:59.
void TbrButtonMenuClick(const QString& key, QDateTimeEdit* dtpStart, QDateTimeEdit* dtpEnd) {
    TrapVoid(QStringLiteral("mdlSystem"), "TbrButtonMenuClick", [&] {
        // Read at every call: the report window may have changed it.
        const QString dayStart = CStr(GetRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00")));
        const QTime t = CDate(dayStart).time();
        // One reading of the date serves all branches, so the two ends cannot fall on either side
        // of midnight.
        const QDate today = Today();
        auto at = [&t](const QDate& d) { return QDateTime(d, t); };
        const QDateTime tomorrowAt = at(today.addDays(1));
        const QDate monthFirst(today.year(), today.month(), 1);
        const QString k = key.toLower();
        QDateTime start, end;
        if (k == QLatin1String("daycur")) {
            start = at(today), end = tomorrowAt;
        } else if (k == QLatin1String("daypre")) {
            start = at(today.addDays(-1)), end = at(today);
        } else if (k == QLatin1String("dayprepre")) {
            start = at(today.addDays(-2)), end = at(today.addDays(-1));
        } else if (k == QLatin1String("daythree")) {
            // Today counts as one of the three days, hence two days back; the preset week goes
            // back six for seven days in the same way.
            start = at(today.addDays(-2)), end = tomorrowAt;
        } else if (k == QLatin1String("thisweek")) {
            start = drMidnight(drMonday(today)), end = tomorrowAt;
        } else if (k == QLatin1String("lastweek")) {
            // Seven days back always lands in the previous week: Wednesday 15 May 2024 gives the
            // 8th and so Monday the 6th. The range ends on Sunday the 12th at 23:59:59, as both
            // ends use midnight and not the day start setting.
            const QDate monday = drMonday(today.addDays(-7));
            start = drMidnight(monday), end = drMidnight(monday.addDays(7));
        } else if (k == QLatin1String("week")) {
            start = at(today.addDays(-6)), end = tomorrowAt;
        } else if (k == QLatin1String("monthcur")) {
            start = at(monthFirst), end = tomorrowAt;
        } else if (k == QLatin1String("monthone")) {
            // Going back from the first of the month avoids any adjustment for shorter months, and
            // in January it leads to December of the previous year.
            start = at(monthFirst.addMonths(-1)), end = at(monthFirst);
        } else if (k == QLatin1String("halfyear")) {
            start = at(QDate(today.year(), 1, 1)), end = at(QDate(today.year(), 7, 1));
        } else if (k == QLatin1String("halfyearnext")) {
            // The end is the first moment of the next year, from which drWrite takes the last
            // second.
            start = at(QDate(today.year(), 7, 1)), end = at(QDate(today.year() + 1, 1, 1));
        } else if (k == QLatin1String("year")) {
            start = at(QDate(today.year(), 1, 1)), end = tomorrowAt;
        } else if (k == QLatin1String("alldate")) {
            // A fixed early date stands in for the beginning of the accounts; no opening date is
            // read.
            start = at(QDate(2000, 1, 1)), end = tomorrowAt;
        } else {
            Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
        }
        // Written once, after both ends are known, so a key that raised an error leaves the
        // pickers as they were.
        drWrite(dtpStart, dtpEnd, start, end);
    });
}
