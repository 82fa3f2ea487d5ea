// Dialogs that keep their place and size (and whatever else their unload stores) keep it on every road
// that closes them: Esc, OK (done), reject() and the close box, on both engines.
#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

#include "accounts/dlgDBClear.h"
#include "accounts/dlgPerm.h"
#include "accounts/dlgSysLog.h"
#include "platform/ui/Twips.h"
#include "services/LookupFixture.h"
#include "settings/FormPos.h"
#include "shell/dlgSysInfo.h"
#include "shell/frmOption.h"

namespace {

// Opens five dialogs, closes each by four roads and checks that the width set just before the
// close is the one read back for that dialog. The settings go to a temporary folder; cfg must stay
// declared ahead of cfgEnv, which takes its path.
class DialogCloseRoadsTest : public LookupTest {
protected:
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    void SetUp() override {
        LookupTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked for here before the login runs.
        if (IsSkipped() || HasFatalFailure()) return;
        LoginAdminWithSettings();
    }
};
DB_ENGINES(DialogCloseRoadsTest);

TEST_P(DialogCloseRoadsTest, EveryRoadKeepsThePlace) {
    QWidget owner;
    const std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs{
        {"dlgSysInfo", [] {
             auto* d = new dlgSysInfo;
             d->Form_Load();
             return d;
         }},
        {"dlgDBClear", [] {
             auto* d = new dlgDBClear;
             d->Form_Load();
             return d;
         }},
        {"dlgSysLog", [] { return new dlgSysLog; }},
        {"dlgPerm", [] { return new dlgPerm; }},
        {"frmOption", [&owner] { return new frmOption(&owner); }},
    };
    const std::vector<std::pair<const char*, std::function<void(QDialog*)>>> roads{
        {"Esc", [](QDialog* d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); }},
        {"done", [](QDialog* d) { d->done(QDialog::Accepted); }},
        {"reject", [](QDialog* d) { d->reject(); }},
        {"close box", [](QDialog* d) {
             QCloseEvent e;
             // The event goes to the native window, as the platform delivers a click on the close
             // box; windowHandle() is there because show() ran first.
             QApplication::sendEvent(d->windowHandle(), &e);
         }},
    };
    // Grows by one before each run, 761 to 780 over the 5 x 4 runs, so a place kept by an earlier
    // run cannot satisfy the check.
    int width = 760;
    for (const auto& [name, make] : dialogs)
        for (const auto& [road, close] : roads) {
            SCOPED_TRACE(std::string(name) + " by " + road);
            std::unique_ptr<QDialog> d(make());
            d->show();
            QApplication::setActiveWindow(d.get());
            QApplication::processEvents();
            d->resize(++width, 400);
            close(d.get());
            QApplication::processEvents();
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(FormPlaceOf(d.get()).Width, PixelsToTwips(width));
        }
}

} // namespace
