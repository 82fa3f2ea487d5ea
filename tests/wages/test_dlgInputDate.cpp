// The year-and-month dialog, offscreen: what it loads, its two emptiness checks, the numbers it hands
// back, the ways it closes, its caption and its saved position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "util/App.h"
#include "platform/ui/MsgBox.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"
#include "wages/dlgInputDate.h"

namespace {

// Gives each test its own settings and a fixed clock, so the month the dialog offers and the
// position it saves do not depend on the machine or on other tests.
class InputDateTest : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    // The source of the 2024 and 5 the tests expect as the year and month first shown.
    ScopedEnv now{"LANXU_NOW", QStringLiteral("2024-05-20 10:00:00")};
    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        // Settings go to a file in this test's own temporary home, so a saved position is seen by
        // a second dialog of the same test but not by the next test.
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    // Puts the icon before the text, as in "Exclamation:...", so one comparison checks both.
    QStringList Boxes() const {
        QStringList texts;
        for (const auto& b : MsgBoxSeam::Log()) texts << b.icon + u':' + b.text;
        return texts;
    }
};

} // namespace

TEST_F(InputDateTest, LoadsTheCurrentMonthAndEnterAcceptsIt) {
    dlgInputDate dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("时间选择"));
    EXPECT_EQ(dlg.txtYear->text(), QStringLiteral("2024"));
    EXPECT_EQ(dlg.UpDownYear->value(), 2024);
    EXPECT_EQ(dlg.UpDownYear->maximum(), 3000);
    EXPECT_EQ(dlg.cmbPeriod->count(), 12);
    EXPECT_EQ(dlg.cmbPeriod->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(dlg.cmbPeriod->itemText(11), QStringLiteral("12"));
    EXPECT_EQ(dlg.cmbPeriod->currentText(), QStringLiteral("5"));
    // Modal stands at cancelled before anything is pressed, so every way of closing other than OK
    // needs no code of its own to read as a cancel.
    EXPECT_EQ(dlg.Modal, 2);
    EXPECT_TRUE(dlg.cmdOK->isDefault());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the dialog and not to the button, so it is the default button that has to
    // turn it into OK.
    QApplication::sendEvent(&dlg, &enter);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Modal, 1);
    EXPECT_EQ(dlg.mlngYear, QStringLiteral("2024"));
    EXPECT_EQ(dlg.mlngMonth, QStringLiteral("5"));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(InputDateTest, TypedTextGivesItsLeadingNumber) {
    // The dialog checks for emptiness only. Three spaces are not empty, so they pass and give 0
    // like "abc", and month 13 comes back as it is: whoever uses the numbers has to check their
    // range.
    const struct {
        const char* year;
        const char* month;
        const char* wantYear;
        const char* wantMonth;
    } cases[] = {{" 2025 ", "07", "2025", "7"}, {"2025年", "12月", "2025", "12"}, {"abc", "13", "0", "13"},
                 {"   ", "0", "0", "0"}};
    for (const auto& c : cases) {
        dlgInputDate dlg;
        dlg.show();
        dlg.txtYear->setText(QString::fromUtf8(c.year));
        dlg.cmbPeriod->setEditText(QString::fromUtf8(c.month));
        dlg.cmdOK->click();
        EXPECT_EQ(dlg.Modal, 1) << c.year;
        EXPECT_EQ(dlg.mlngYear, QString::fromLatin1(c.wantYear)) << c.year;
        EXPECT_EQ(dlg.mlngMonth, QString::fromLatin1(c.wantMonth)) << c.month;
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(InputDateTest, AnEmptyYearOrMonthKeepsItOpen) {
    dlgInputDate dlg;
    dlg.show();
    dlg.txtYear->clear();
    dlg.cmbPeriod->setEditText(QString());
    dlg.cmdOK->click();
    EXPECT_TRUE(dlg.isVisible());
    // Both fields are empty but only the year is reported: the checks run in order and stop at the
    // first that fails.
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Exclamation:年份不能为空!")});
    dlg.txtYear->setText(QStringLiteral("2023"));
    dlg.cmdOK->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Boxes().value(1), QStringLiteral("Exclamation:月份不能为空!"));
    EXPECT_EQ(dlg.Modal, 2);
    // The spinner writes its year into the box.
    dlg.UpDownYear->setValue(2031);
    EXPECT_EQ(dlg.txtYear->text(), QStringLiteral("2031"));
    // The list starts at month 1, so index 2 is month 3.
    dlg.cmbPeriod->setCurrentIndex(2);
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.Modal, 1);
    EXPECT_EQ(dlg.mlngYear, QStringLiteral("2031"));
    EXPECT_EQ(dlg.mlngMonth, QStringLiteral("3"));
}

TEST_F(InputDateTest, CancelEscAndCloseAllCancel) {
    for (int way = 0; way < 3; ++way) {
        dlgInputDate dlg;
        dlg.Init();
        dlg.show();
        // The typed year must not come back when the dialog is cancelled; mlngYear keeps the 2024
        // it had before.
        dlg.txtYear->setText(QStringLiteral("2020"));
        if (way == 0) dlg.cmdCancel->click();
        if (way == 1) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dlg, &esc);
        }
        if (way == 2) dlg.close();
        EXPECT_FALSE(dlg.isVisible()) << way;
        EXPECT_EQ(dlg.Modal, 2) << way;
        EXPECT_EQ(dlg.mlngYear, QStringLiteral("2024")) << way;
    }
    // A confirmed showing does not carry into the next one.
    dlgInputDate dlg;
    dlg.show();
    dlg.cmdOK->click();
    // Shows the same object again, so Modal has to be reset on showing, not just on construction.
    dlg.show();
    EXPECT_EQ(dlg.Modal, 2);
}

TEST_F(InputDateTest, CaptionAndSavedPosition) {
    {
        dlgInputDate dlg;
        dlg.SetCaption(QStringLiteral("选择工资月份"));
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("选择工资月份"));
        dlg.move(140, 90);
        // Closing stores the position, so the move has to come before it.
        dlg.cmdCancel->click();
    }
    const QString entry = RegPosKey() + QStringLiteral("\\dlgInputDate");
    // Positions are stored in twips, 15 to a pixel here: 140 becomes 2100 and 90 becomes 1350. The
    // default of -99 would show that no entry was written.
    EXPECT_EQ(RegQueryDword(entry, QStringLiteral("Left"), -99), 140 * 15);
    EXPECT_EQ(RegQueryDword(entry, QStringLiteral("Top"), -99), 90 * 15);
    dlgInputDate again;
    again.SetCaption(QString());
    again.show();
    EXPECT_EQ(again.windowTitle(), QStringLiteral("时间选择"));
    EXPECT_EQ(again.pos(), QPoint(140, 90));
}

// The year's arrows are as tall as the year box and drawn whole under a skin that gives spin boxes a border
// and padding (as every shipped skin does); each steps the year. A press in the month box's text opens its
// list of twelve months.
TEST_F(InputDateTest, ArrowsFitAndTheMonthBoxOpensItsList) {
    // The style sheet belongs to the whole application, so the old one is kept and put back before
    // the test ends.
    const QString skin = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QLineEdit, QSpinBox { border: 1px solid #8a9bb0; border-radius: 2px; padding: 2px; }"));
    dlgInputDate dlg;
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.UpDownYear->height(), dlg.txtYear->height());
    EXPECT_GT(dlg.UpDownYear->width(), 18 - 1);
    // Each half holds an arrow: dark pixels in a light button.
    const QImage shown = dlg.UpDownYear->grab().toImage();
    // Counts dark pixels in one half, leaving out three columns at each side. The skin's border
    // colour has a grey value of about 152, well above the limit of 90, so it is not taken for an
    // arrow.
    const auto dark = [&](bool top) {
        int n = 0;
        const int from = top ? 0 : shown.height() / 2, to = top ? shown.height() / 2 : shown.height();
        for (int y = from; y < to; ++y)
            for (int x = 3; x < shown.width() - 3; ++x) n += qGray(shown.pixel(x, y)) < 90 ? 1 : 0;
        return n;
    };
    EXPECT_GE(dark(true), 4);
    EXPECT_GE(dark(false), 4);
    // Sends press and release as a pair, since a spin box goes on stepping while its arrow is held
    // down.
    const auto pressAt = [&](int y) {
        const QPointF at(dlg.UpDownYear->width() / 2.0, y);
        QMouseEvent down(QEvent::MouseButtonPress, at, dlg.UpDownYear->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(dlg.UpDownYear, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, dlg.UpDownYear->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(dlg.UpDownYear, &up);
    };
    pressAt(3);
    EXPECT_EQ(dlg.txtYear->text(), QStringLiteral("2025"));
    // Two presses near the lower edge take 2025 to 2023, which shows that the lower half steps
    // down by one each time.
    pressAt(dlg.UpDownYear->height() - 3);
    pressAt(dlg.UpDownYear->height() - 3);
    EXPECT_EQ(dlg.txtYear->text(), QStringLiteral("2023"));
    qApp->setStyleSheet(skin);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press goes to the edit field inside the combo box, where Qt by itself would only place
    // the cursor; opening the list from there is the dialog's own doing.
    QApplication::sendEvent(dlg.cmbPeriod->lineEdit(), &press);
    EXPECT_TRUE(dlg.cmbPeriod->view()->isVisible());
    dlg.cmbPeriod->hidePopup();
    dlg.cmdCancel_Click();
}
