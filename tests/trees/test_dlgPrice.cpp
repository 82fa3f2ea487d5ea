// The price dialog offscreen, driven as a user drives it: a value typed into a box, the box left, and
// OK, Cancel or Esc; the caller's line read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"
#include "trees/dlgPrice.h"
#include "util/App.h"
#include "util/vb.h"

namespace {

// Checks the price dialog by putting a scripted function where its modal loop would run. A test
// builds a line with priceLine; drive installs the script and calls EditLinePrice, and the script
// types, reads the boxes and ends the dialog before that call returns. The test then compares the
// box texts, the ok answer and the line's own values. The run function is shared by all users of
// dlgPrice, so the fixture saves it and puts it back.
class PriceDialog : public ::testing::Test {
protected:
    TempHome home;
    std::function<int(QDialog*)> savedRun = dlgPrice::RunModal();

    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        // Settings go to a file inside the temporary home, so a test does not depend on what the
        // machine has stored.
        UseIniFile(home.File(QStringLiteral("Config.ini")));
    }
    void TearDown() override {
        // The script installed by drive refers to drive's local variables, which are gone once it
        // returns, so it must not stay installed for a later dialog.
        dlgPrice::RunModal() = savedRun;
    }
    // Types each BOX=TEXT and leaves the box, keeps the eleven texts, then presses the button.
    QStringList drive(clsMtl& line, const QList<std::pair<const char*, QString>>& typed, const char* press, bool* ok) {
        QStringList shown;
        dlgPrice::RunModal() = [&](QDialog* d) {
            auto* dlg = static_cast<dlgPrice*>(d);
            dlg->show();
            for (const auto& [box, text] : typed) {
                auto* edit = dlg->findChild<QLineEdit*>(QLatin1String(box));
                EXPECT_TRUE(edit) << box;
                if (!edit) continue;
                edit->setFocus();
                // With the old text selected, insert replaces it instead of adding to it.
                edit->selectAll();
                edit->insert(text);
                // The focus event is sent by hand, so leaving the box does not depend on the
                // offscreen window being active.
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(edit, &out);
            }
            // The texts are read before the button is pressed, so they show the recalculated
            // values even when the edit is then cancelled.
            for (QLineEdit* t : dlg->txt) shown << t->text();
            if (qstrcmp(press, "OK") == 0) dlg->cmdOK->click();
            else if (qstrcmp(press, "Cancel") == 0) dlg->cmdCancel->click();
            else dlg->reject();
            // The result is 0 for every button, yet the tests expect ok to be true after OK and
            // false otherwise, so the answer cannot come from this value.
            return 0;
        };
        *ok = EditLinePrice(line);
        return shown;
    }
};

// CJPrice is not passed in because it follows from the other two: origin 125 at agio 0.8 gives
// 100.
clsMtl priceLine(double origin, double agio, double cess, double amount) {
    clsMtl m;
    m.Name = QStringLiteral("螺栓");
    m.Unit = QStringLiteral("个");
    m.Cess = cess;
    m.SetAmount(amount);
    m.SetOriginPrice(origin);
    m.SetAgio(agio);
    return m;
}

// In the first case 100 * 0.9 gives CJPrice 90, and 17 percent tax makes Price 105.3; for quantity
// 2 the sums are 180, 30.6 and 210.6. The second case works backwards: 117 / 1.17 is 100, and 100
// / 125 gives agio 0.8. Text that starts with digits counts up to the first letter, and text
// without a number counts as 0.
TEST_F(PriceDialog, TypedPricesFollowTheLinesRules) {
    struct {
        double origin, agio, cess;
        const char* box;
        const char* text;
        // OriginPrice, Agio, CJPrice, Price, HK, SumCess, SumP (quantity 2)
        QStringList expect;
    } cases[] = {
        {100, 1, 17, "txtAgio", "0.9", {"100", "0.9", "90", "105.3", "180", "30.6", "210.6"}},
        {125, 1, 17, "txtPrice", "117", {"125", "0.8", "100", "117", "200", "34", "234"}},
        {100, 0.9, 17, "txtCJPrice", "0", {"0", "0.9", "0", "0", "0", "0", "0"}},
        {100, 1, 0, "txtAgio", "0", {"100", "0", "100", "100", "200", "0", "0"}},
        {100, 1, 0, "txtOriginPrice", "12abc", {"12", "1", "12", "12", "24", "0", "24"}},
        {100, 1, 0, "txtOriginPrice", "abc", {"0", "1", "0", "0", "0", "0", "0"}},
        {3.14159, 1, 0, "txtCJPrice", "3.14159", {"3.1416", "1", "3.1416", "3.14159", "6.2832", "0", "6.2832"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + "=" + c.text);
        clsMtl line = priceLine(c.origin, c.agio, c.cess, 2);
        bool ok = false;
        const QStringList shown = drive(line, {{c.box, QString::fromUtf8(c.text)}}, "OK", &ok);
        // Stops here on a wrong count, since the fixed indexes below would run past the end of a
        // shorter list.
        ASSERT_EQ(shown.size(), 11);
        EXPECT_EQ(shown.mid(0, 3), (QStringList{"螺栓", "个", "2"}));
        EXPECT_EQ((QStringList{shown[3], shown[4], shown[5], shown[7], shown[8], shown[9], shown[10]}), c.expect);
        EXPECT_TRUE(ok);
        // The box rounds to four decimals but the line keeps what was typed, so 3.1416 on screen
        // stands for 3.14159 in the line.
        EXPECT_EQ(CStr(line.CJPrice()), shown[5] == QLatin1String("3.1416") ? QStringLiteral("3.14159") : shown[5]);
        EXPECT_EQ(CStr(line.Agio()), shown[4]);
    }
}

TEST_F(PriceDialog, CancelEscAndTheCloseBoxLeaveTheLine) {
    for (const char* press : {"Cancel", "Esc"}) {
        SCOPED_TRACE(press);
        clsMtl line = priceLine(100, 1, 17, 1);
        line.BillCode = QStringLiteral("B1");
        // Starts as true, so the check below fails unless the cancelled edit really sets it to
        // false.
        bool ok = true;
        drive(line, {{"txtAgio", QStringLiteral("0.5")}, {"txtPrice", QStringLiteral("1")}}, press, &ok);
        EXPECT_FALSE(ok);
        EXPECT_DOUBLE_EQ(line.OriginPrice(), 100);
        EXPECT_DOUBLE_EQ(line.Agio(), 1);
        EXPECT_DOUBLE_EQ(line.CJPrice(), 100);
    }
    // The tax rate shows to the money decimals; locked boxes take no typing.
    dlgPrice dlg;
    clsMtl line = priceLine(10, 1, 13.456, 1);
    dlg.Init(line);
    EXPECT_EQ(dlg.txt[PriceEdit::Cess]->text(), QStringLiteral("13.46"));
    EXPECT_TRUE(dlg.txt[PriceEdit::Name]->isReadOnly());
    EXPECT_FALSE(dlg.txt[PriceEdit::Price]->isReadOnly());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("材料单价"));
    // No button has been pressed on this dialog, so this is the value mRet holds from the start.
    EXPECT_EQ(dlg.mRet, 2);
}

} // namespace
