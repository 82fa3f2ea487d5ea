/*
 * Checks how named ranges and toolbar keys turn into a start and an end time in two pickers, plus
 * month lengths, a date syntax rewrite for SQL Server and the preset menu. Preset and Named pin
 * the clock through LANXU_NOW for one call, let the service write the pickers, and return both as
 * one text to compare. An unknown range name throws to the caller, while a failing toolbar key
 * ends up in the error log.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTemporaryDir>

#include "util/App.h"
#include "platform/ui/ToolbarButton.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"
#include "util/mdlFile.h"

namespace {

// Two pickers at 1900-01-01 and the settings store of a temporary program folder.
class DateRangeTest : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cfg;
    // cfg has to be declared above this member: members are initialised in declaration order, and
    // its path is read here.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    QDateTimeEdit start, end;

    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        for (QDateTimeEdit* e : {&start, &end}) e->setDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    }
    std::string Range() const {
        const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return (start.dateTime().toString(f) + u'|' + end.dateTime().toString(f)).toStdString();
    }
    // The clock is pinned until this function returns. The pickers are read even when the preset
    // failed, which lets a test see that they kept their old value.
    std::string Preset(const char* now, const char* key) {
        ScopedEnv clock("LANXU_NOW", QString::fromLatin1(now));
        TbrButtonMenuClick(QString::fromLatin1(key), &start, &end);
        return Range();
    }
    // The box holds edit text and no items, so the range must be found by name and not by an
    // item's data. If GetDateRange throws, the exception passes through to the test and Range is
    // not reached.
    std::string Named(const char* now, const QString& name) {
        ScopedEnv clock("LANXU_NOW", QString::fromLatin1(now));
        QComboBox cmb;
        cmb.setEditable(true);
        cmb.setEditText(name);
        GetDateRange(&cmb, &start, &end);
        return Range();
    }
    QString ErrLog() const {
        QFile f(ErrLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST(MonthDaysTest, DaysOfMonths) {
    // 1900 divides by 100 but not by 400 and has 28 days in February; 2000 divides by 400 and has
    // 29. Months 0 and 13 give 0 days instead of running into the neighbouring year.
    const struct { long year, month, days; } cases[] = {{2024, 2, 29}, {2023, 2, 28}, {2000, 2, 29}, {1900, 2, 28},
                                                         {2023, 12, 31}, {2023, 4, 30}, {2023, 0, 0},  {2023, 13, 0}};
    for (const auto& c : cases) EXPECT_EQ(GetMonthDays(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// Lower-case now() is replaced and Now() is kept, so the match depends on case. The plain
// getdate() row matters because that text contains date(): replacing it blindly would give
// getgetdate(). Hash marks around a date become single quotes.
TEST(ConvertSqlServerSqlTest, RewritesDateSyntax) {
    const struct { const char* in; const char* out; } cases[] = {
        {"select * from t where d>#2024-01-01# and e<now()", "select * from t where d>'2024-01-01' and e<getdate()"},
        {"select Now() from t", "select Now() from t"},
        {"select getdate() from t", "select getdate() from t"},
        {"select time(),now(),date() from t", "select getdate(),getdate(),getdate() from t"},
        {"alter table t add d datetime DEFAULT (date())", "alter table t add d datetime DEFAULT (getdate())"},
    };
    for (const auto& c : cases) {
        QString sql = QString::fromUtf8(c.in);
        EXPECT_EQ(ConvertSqlServerSql(sql).toStdString(), c.out);
        EXPECT_EQ(sql.toStdString(), c.out) << "the argument receives the text too";
    }
}

TEST_F(DateRangeTest, QueryFieldRanges) {
    QComboBox cmb;
    cmb.addItem(QStringLiteral("已有"));
    LoadDateRangeList(&cmb);
    ASSERT_EQ(cmb.count(), 5);
    EXPECT_EQ(cmb.itemText(1), QStringLiteral("所有"));
    EXPECT_EQ(cmb.itemData(2).toInt(), 1);
    EXPECT_EQ(cmb.itemText(4), QStringLiteral("自定义"));
    EXPECT_FALSE(cmb.itemData(4).isValid());

    // The end is one second before the pinned clock, 10:30:00 giving 10:29:59, while the ranges
    // below that run to today end at 23:59:59.
    EXPECT_EQ(Named("2024-05-20 10:30:00", QStringLiteral("所有")), "1900-01-01 00:00:00|2024-05-20 10:29:59");
    EXPECT_EQ(Named("2024-05-20 10:30:00", QStringLiteral("自定义")), "1900-01-01 00:00:00|2024-05-20 10:29:59");
    EXPECT_EQ(Named("2024-05-20 10:30:00", QStringLiteral("本年至今")), "2024-01-01 00:00:00|2024-05-20 23:59:59");
    EXPECT_EQ(Named("2024-06-01 08:00:00", QStringLiteral("本月至今")), "2024-06-01 00:00:00|2024-06-01 23:59:59");
    // 2024-05-19 is a Sunday and weeks run from Monday, so the range starts on the 13th.
    EXPECT_EQ(Named("2024-05-19 08:00:00", QStringLiteral("本周至今")), "2024-05-13 00:00:00|2024-05-19 23:59:59");
    EXPECT_EQ(Named("2024-02-10 08:00:00", QStringLiteral("上季")), "2023-10-01 00:00:00|2023-12-31 23:59:59");
    EXPECT_EQ(Named("2024-08-10 08:00:00", QStringLiteral("上季")), "2024-04-01 00:00:00|2024-06-30 23:59:59");
    EXPECT_EQ(Named("2024-08-10 08:00:00", QStringLiteral("上年")), "2023-01-01 00:00:00|2023-12-31 23:59:59");

    // A name it does not know raises to the caller and leaves the pickers alone.
    start.setDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    EXPECT_THROW(Named("2024-08-10 08:00:00", QStringLiteral("会计本期")), VbError);
    EXPECT_EQ(start.date(), QDate(2001, 1, 1));
    // A value the end picker refuses raises after the start was written.
    end.setMaximumDateTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    // 上年 wants 2023-12-31 as the end, past the maximum of 2020-01-01. The start has been written
    // by then and is not rolled back, so a caller that catches the error may hold a half-changed
    // range.
    EXPECT_THROW(Named("2024-08-10 08:00:00", QStringLiteral("上年")), VbError);
    EXPECT_EQ(start.date(), QDate(2023, 1, 1));
}

TEST_F(DateRangeTest, ToolbarPresetsAtMidnight) {
    // No day start is stored here, so days run from midnight. DayPre and MONTHONE show that keys
    // match whatever their case. daythree is today and the two days before, week is seven days
    // ending today (16 to 22 May), and thisweek starts on Monday. halfyear covers its whole half
    // and may end in the future.
    const struct { const char* now; const char* key; const char* range; } cases[] = {
        {"2024-05-22 10:00:00", "daycur", "2024-05-22 00:00:00|2024-05-22 23:59:59"},
        {"2024-05-22 10:00:00", "DayPre", "2024-05-21 00:00:00|2024-05-21 23:59:59"},
        {"2024-05-22 10:00:00", "dayprepre", "2024-05-20 00:00:00|2024-05-20 23:59:59"},
        {"2024-05-22 10:00:00", "daythree", "2024-05-20 00:00:00|2024-05-22 23:59:59"},
        {"2024-05-20 10:00:00", "thisweek", "2024-05-20 00:00:00|2024-05-20 23:59:59"}, // a Monday
        {"2024-05-26 10:00:00", "thisweek", "2024-05-20 00:00:00|2024-05-26 23:59:59"}, // a Sunday
        {"2024-05-22 10:00:00", "lastweek", "2024-05-13 00:00:00|2024-05-19 23:59:59"},
        {"2024-05-22 10:00:00", "week", "2024-05-16 00:00:00|2024-05-22 23:59:59"},
        {"2024-05-22 10:00:00", "monthcur", "2024-05-01 00:00:00|2024-05-22 23:59:59"},
        {"2024-01-15 10:00:00", "MONTHONE", "2023-12-01 00:00:00|2023-12-31 23:59:59"},
        {"2024-05-22 10:00:00", "halfyear", "2024-01-01 00:00:00|2024-06-30 23:59:59"},
        {"2024-05-22 10:00:00", "halfyearnext", "2024-07-01 00:00:00|2024-12-31 23:59:59"},
        {"2024-05-22 10:00:00", "year", "2024-01-01 00:00:00|2024-05-22 23:59:59"},
        {"2024-05-22 10:00:00", "alldate", "2000-01-01 00:00:00|2024-05-22 23:59:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(Preset(c.now, c.key), c.range) << c.key << " at " << c.now;
}

TEST_F(DateRangeTest, ToolbarPresetsFollowDayTimeStart) {
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("06:00:00")));
    // The calendar date's range shifted by the day start, not the business day in progress.
    EXPECT_EQ(Preset("2024-05-10 03:00:00", "daycur"), "2024-05-10 06:00:00|2024-05-11 05:59:59");
    EXPECT_EQ(Preset("2024-01-15 03:00:00", "monthone"), "2023-12-01 06:00:00|2024-01-01 05:59:59");
    // The week's start stays at midnight and only its end takes the day start; lastweek below is
    // not shifted at all.
    EXPECT_EQ(Preset("2024-05-22 10:00:00", "thisweek"), "2024-05-20 00:00:00|2024-05-23 05:59:59");
    EXPECT_EQ(Preset("2024-05-22 10:00:00", "lastweek"), "2024-05-13 00:00:00|2024-05-19 23:59:59");
    // Read at every call.
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("08:30:00")));
    EXPECT_EQ(Preset("2024-05-10 03:00:00", "daypre"), "2024-05-09 08:30:00|2024-05-10 08:29:59");
}

TEST_F(DateRangeTest, ToolbarPresetFailuresAreLogged) {
    start.setDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    // The key is unknown, yet unlike GetDateRange nothing is thrown: the pickers stay and the log
    // gains an entry. An hour of 25 in the stored day start fails the same way, which makes two.
    Preset("2024-05-22 10:00:00", "onemonth");
    EXPECT_EQ(start.date(), QDate(2001, 1, 1));
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("25:00:00")));
    Preset("2024-05-22 10:00:00", "daycur");
    EXPECT_EQ(start.date(), QDate(2001, 1, 1));
    EXPECT_EQ(ErrLog().count(QStringLiteral("TbrButtonMenuClick")), 2);
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("mdlSystem")));
}

TEST_F(DateRangeTest, PresetMenuIsBuiltOnce) {
    // The browser's "Find" button with the menu it was made with.
    QToolBar bar;
    QAction* find = bar.addAction(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("Find"));
    auto* own = new QMenu(&bar);
    own->addAction(QStringLiteral("高级查询"))->setObjectName(QStringLiteral("AdvSql"));
    find->setMenu(own);
    QStringList chosen;
    QObject::connect(own, &QMenu::triggered, [&](QAction* a) { chosen << ButtonMenuKey(a); });
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(find));
    ASSERT_NE(button, nullptr);

    LoadDateRangeMenu(find, 0);
    // Remembered to show that later calls keep the same action objects. value(0) gives null on an
    // empty list instead of failing.
    const QAction* first = own->actions().value(0);
    LoadDateRangeMenu(find, 1);
    LoadDateRangeMenu(find, 0);
    EXPECT_EQ(ButtonStyle(find), tbrDropdown);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(find->property("Tag").toString(), QStringLiteral("1"));
    EXPECT_EQ(ButtonMenus(find), own) << "the menu the window listens to";
    const QList<QAction*> entries = own->actions();
    // Thirteen presets and no AdvSql: loading replaced the entry the menu came with.
    ASSERT_EQ(entries.size(), 13);
    EXPECT_EQ(entries[0], first) << "not rebuilt";
    EXPECT_EQ(ButtonMenuKey(entries[0]), QStringLiteral("daycur"));
    EXPECT_EQ(entries[4]->text(), QStringLiteral("本周至今"));
    EXPECT_EQ(ButtonMenuKey(entries[12]), QStringLiteral("alldate"));
    EXPECT_EQ(entries[12]->text(), QStringLiteral("建账至今"));

    // The listener was connected to the menu before it was filled, so the choice arrives only if
    // the presets went into that same menu object.
    entries[5]->trigger();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("lastweek")});

    // Other modes make a plain button and leave the entries alone.
    LoadDateRangeMenu(find, 2);
    EXPECT_EQ(ButtonStyle(find), tbrDefault);
    // The action loses its menu, but ButtonMenus still finds it with its 13 entries, and mode 0
    // attaches the same object again.
    EXPECT_EQ(find->menu<QMenu*>(), nullptr);
    EXPECT_EQ(ButtonMenus(find)->actions().size(), 13);
    LoadDateRangeMenu(find, 0);
    EXPECT_EQ(find->menu<QMenu*>(), own);

    // A button without a menu of its own gets one.
    QAction* other = bar.addAction(QStringLiteral("其他"));
    LoadDateRangeMenu(other, 1);
    ASSERT_NE(other->menu<QMenu*>(), nullptr);
    EXPECT_EQ(other->menu<QMenu*>()->actions().size(), 13);
}

} // namespace
