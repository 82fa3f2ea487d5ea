// Voucher lists and voucher tabs open their vouchers in the voucher window; the window's modal showing is
// answered through its seam, which records what the user would see.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "BrowserFixture.h"
#include "browser/dlgCustomer.h"
#include "platform/ui/MsgBox.h"
#include "services/clsOrder.h"
#include "vouchers/dlgOrder.h"

namespace {

struct SeenVoucher {
    QString name, code, flag, caption;
    long msgId = 0, modal = 0, oper = 0;
    bool locked = false;
};

class BrowserOrdersTest : public BrowserTest {
protected:
    std::unique_ptr<dlgCustomer> host;
    QList<SeenVoucher> seen;
    long answer = 2;

    void SetUp() override {
        BrowserTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MsgBoxSeam::SetNonInteractive(true);
        OrderRunModal() = [this](QDialog* d) {
            auto* w = static_cast<dlgOrder*>(d);
            seen.append({w->objectName(), w->txtCode->text(), w->lblFlag->text(), w->windowTitle(), w->mlngMsgID,
                         w->mlngModal, w->mcOrder ? w->mcOrder->OperType : 0, w->HeaderLocked()});
            w->mRet = answer;
            w->close();
            return 0;
        };
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, CustomerCode, BillDate, CheckFlag) "
                            "Values (1, 31, 'SH1', '甲供应商', 'V01', '2024-05-02 00:00:00', 1)"));
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, InCK, BillDate) Values (2, 51, 'LL1', '一号库', "
                            "'2024-05-03 00:00:00')"));
    }
    void TearDown() override {
        OrderRunModal() = [](QDialog* d) { return d->exec(); };
        if (host) host->close();
        host.reset();
        BrowserTest::TearDown();
    }
    Browser* OpenList(long kind) {
        host = std::make_unique<dlgCustomer>();
        Browser* b = host->browser;
        b->SetMsgID(kind == 31 ? 1210 : 1211);
        b->InitEx(kind, QStringLiteral("OrderList"));
        host->show();
        return b;
    }
};

TEST_P(BrowserOrdersTest, AVoucherListOpensItsRowsAndNewVouchers) {
    Browser* b = OpenList(31);
    GridModel* g = b->PageGrid();
    ASSERT_EQ(Ids(b), QStringList{QStringLiteral("1")}) << "the list shows the kind's vouchers only";
    g->SetRow(g->FixedRows());
    b->grdPage_DblClick();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].name, QStringLiteral("dlgOrder"));
    EXPECT_EQ(seen[0].code, QStringLiteral("SH1"));
    EXPECT_EQ(seen[0].msgId, 1381) << "the kind's message ID, not the kind number";
    EXPECT_EQ(seen[0].modal, 1);
    EXPECT_EQ(seen[0].oper, 3);
    EXPECT_TRUE(seen[0].locked) << "an audited voucher";
    EXPECT_EQ(seen[0].caption, QStringLiteral("采购收货单"));

    b->ObjectAddDelEx(2, 0);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(seen[1].code.isEmpty()) << "a new voucher with the next number";
    EXPECT_NE(seen[1].code, QStringLiteral("SH1"));
    EXPECT_EQ(seen[1].oper, 2);
}

TEST_P(BrowserOrdersTest, TheOpenRightOfTheKindIsTested) {
    // 张三 may not open 领料出库单 (message ID 1090); the list's own command right (1211) stays.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Select 5, ID, 'XXXXXXXXXXXXXXX' "
                        "From Sys_Roles Where Code = '1090'"));
    RestrictToGroup4();
    Browser* b = OpenList(51);
    GridModel* g = b->PageGrid();
    g->SetRow(g->FixedRows());
    MsgBoxSeam::ClearLog();
    b->OpenOrderDlg(3, 51, g);
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_TRUE(MsgBoxSeam::Log().last().text.contains(QStringLiteral("没有对该操作的权限")));
    EXPECT_EQ(b->ShowOrderDlg(1090, g), 0);
}

TEST_P(BrowserOrdersTest, ShowOrderDlgShowsTheSharedWindowAndTellsTheAnswer) {
    Browser* b = OpenList(31);
    auto order = std::make_shared<clsOrder>();
    order->Code = QStringLiteral("SH1");
    order->SetOrderType(31);
    dlgOrder::Shared()->Init(order, 31, 1, 0, QString());
    answer = 1;
    EXPECT_EQ(b->ShowOrderDlg(1381, b->PageGrid()), 1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].code, QStringLiteral("SH1"));
    EXPECT_EQ(seen[0].msgId, 1381);
    answer = 2;
    dlgOrder::Shared()->Init(nullptr, 31, 1, 0, QString());
    EXPECT_EQ(b->ShowOrderDlg(1381, b->PageGrid()), 2);
    EXPECT_EQ(seen.size(), 2);
}

TEST_P(BrowserOrdersTest, TheMenuOpensTheSparePartLists) {
    ASSERT_TRUE(OpenListDialog(1211, QStringLiteral("配件领用")));
    dlgCustomer* dlg = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<dlgCustomer*>(w); d && d->isVisible()) dlg = d;
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(Ids(dlg->browser), QStringList{QStringLiteral("2")});
    dlg->close();
}

DB_ENGINES(BrowserOrdersTest);

} // namespace
