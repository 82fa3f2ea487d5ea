// The tray icon class: the tip as stored, the shown flag, single-property updates and the error signal.
#include <gtest/gtest.h>

#include <QSystemTrayIcon>
#include <QWidget>

#include "shell/CSystrayIcon.h"

namespace {

// The numbers the tray's ErrorNumber signal carried.
struct TrayErrors {
    QList<long> numbers;
    explicit TrayErrors(CSystrayIcon& tray) {
        QObject::connect(&tray, &CSystrayIcon::ErrorNumber, [this](long n) { numbers << n; });
    }
    qsizetype size() const { return numbers.size(); }
};

class TrayTest : public ::testing::Test {
protected:
    void TearDown() override {
        CSystrayIcon::TrayAvailable() = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    }
};

TEST_F(TrayTest, TipIsCutTo63BytesBetweenCharacters) {
    const struct {
        QString tip;
        QString stored;
    } cases[] = {
        {QString(70, QLatin1Char('a')), QString(63, QLatin1Char('a'))},
        {QString(63, QLatin1Char('b')), QString(63, QLatin1Char('b'))},
        {QString(30, QChar(0x8D44)), QString(21, QChar(0x8D44))},                          // 3 bytes each
        {QString(62, QLatin1Char('c')) + QChar(0x4E2D), QString(62, QLatin1Char('c'))},   // no half character
        {QString(31, QChar(0x00E9)) + QStringLiteral("xy"), QString(31, QChar(0x00E9)) + QStringLiteral("x")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        CSystrayIcon tray;
        EXPECT_EQ(tray.Initialize(nullptr, QIcon(), c.tip), 0);
        EXPECT_EQ(tray.TipText(), c.stored) << c.tip.size();
        tray.SetTipText(c.tip);
        EXPECT_EQ(tray.TipText(), c.stored);
    }
}

TEST_F(TrayTest, WithoutANotificationAreaShowingFailsWithAnErrorNumber) {
    CSystrayIcon::TrayAvailable() = [] { return false; };
    CSystrayIcon tray;
    TrayErrors errors(tray);
    tray.Initialize(nullptr, QIcon(), QStringLiteral("tip"), 1024);
    EXPECT_FALSE(tray.ShowIcon());
    EXPECT_FALSE(tray.Visible());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_NE(errors.numbers[0], 0);
    EXPECT_FALSE(tray.HideIcon());
    EXPECT_FALSE(tray.Update());
    EXPECT_EQ(tray.CallbackMessage(), 1024);
}

TEST_F(TrayTest, ShownOnceAndUpdatedByProperty) {
    CSystrayIcon::TrayAvailable() = [] { return true; };
    QWidget owner;
    CSystrayIcon tray;
    TrayErrors errors(tray);
    tray.Initialize(&owner, QIcon(), QStringLiteral("first"));
    EXPECT_TRUE(tray.ShowIcon());
    EXPECT_FALSE(tray.ShowIcon());
    EXPECT_TRUE(tray.Visible());
    ASSERT_TRUE(tray.Tray());
    EXPECT_EQ(tray.Tray()->toolTip(), QStringLiteral("first"));
    tray.SetTipText(QStringLiteral("second"));
    EXPECT_EQ(tray.Tray()->toolTip(), QStringLiteral("second"));
    EXPECT_EQ(tray.Flags(), 7);
    // Without update on change a shown icon keeps its tip until Update.
    tray.SetUpdateOnChange(false);
    tray.SetTipText(QStringLiteral("third"));
    EXPECT_EQ(tray.Tray()->toolTip(), QStringLiteral("second"));
    EXPECT_TRUE(tray.Update());
    EXPECT_EQ(tray.Tray()->toolTip(), QStringLiteral("third"));
    tray.SetVisible(false);
    EXPECT_FALSE(tray.Visible());
    EXPECT_FALSE(tray.Tray()->isVisible());
    EXPECT_EQ(errors.size(), 0);
}

} // namespace
