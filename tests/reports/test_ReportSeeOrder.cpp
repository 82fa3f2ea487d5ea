// A report row's source voucher opens in a voucher window of its own, modeless and in view mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include "platform/ui/MsgBox.h"
#include "reports/ReportCalls.h"
#include "services/LookupFixture.h"
#include "services/clsOrder.h"
#include "settings/mdlReg.h"
#include "util/App.h"
#include <QTemporaryDir>
#include "vouchers/dlgOrder.h"

namespace {

// Writes one voucher, opens it twice through SeeOrder and checks the windows that result on each
// engine. The fixture prepares settings under a temporary directory before a window exists. The
// test looks for its windows among the application's top-level widgets, and TearDown deletes them
// before the base fixture is taken down.
class ReportSeeOrderTest : public LookupTest {
protected:
    // Declared before cfgEnv because members are initialised in order of declaration and cfgEnv
    // reads cfg.path().
    QTemporaryDir cfg;
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    void SetUp() override {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        InitGridDispFromDB();
    }
    void TearDown() override {
        // The windows are gathered before the first delete, so the list is not walked while it
        // changes. Should deleting one window destroy another, its QPointer reads null and the
        // delete does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<dlgOrder*>(w)) windows << w;
        for (const QPointer<QWidget>& w : windows) delete w.data();
        LookupTest::TearDown();
    }
    static QList<dlgOrder*> Windows() {
        QList<dlgOrder*> out;
        // Hidden voucher windows are left out here, while TearDown takes them too.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<dlgOrder*>(w); d && d->isVisible()) out << d;
        return out;
    }
};

TEST_P(ReportSeeOrderTest, EveryRowOpensItsVoucherInViewMode) {
    MsgBoxSeam::SetNonInteractive(true);
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Customer, BillDate) Values (1, 41, 'CK1', '乙客户', "
                        "'2024-05-04 00:00:00')"));
    RptCalls::SeeOrder(QStringLiteral("CK1"), 41);
    RptCalls::SeeOrder(QStringLiteral("CK1"), 41);
    const QList<dlgOrder*> shown = Windows();
    ASSERT_EQ(shown.size(), 2) << "a window for every row opened";
    dlgOrder* w = shown.first();
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("销售出库单[查看模式]"));
    EXPECT_EQ(w->txtCode->text(), QStringLiteral("CK1"));
    EXPECT_EQ(w->mlngMsgID, 1084);
    EXPECT_TRUE(w->HeaderLocked());
    EXPECT_FALSE(w->Button(0, QStringLiteral("Save"))->isVisible());
}

DB_ENGINES(ReportSeeOrderTest);

} // namespace
