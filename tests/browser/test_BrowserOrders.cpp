// Voucher lists and voucher tabs open their vouchers in the voucher window; the window's modal showing is
// answered through its seam, which records what the user would see.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include "BrowserFixture.h"
#include "browser/dlgCustomer.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/ui/MsgBox.h"
#include "services/clsOrder.h"
#include "vouchers/dlgOrder.h"
#include "road/RoadDriver.h"

namespace {

// Opens voucher lists and checks which voucher the window gets, under which rights, and what the
// list shows afterwards. OrderRunModal replaces the modal run: the fixture's version copies the
// window's state into seen, sets answer and closes the window, while the last test installs one
// that works the window's buttons. SetUp stores one voucher of kind 31 and one of kind 51.
// OpenList loads the list, so a test adds further vouchers before calling it.
struct SeenVoucher {
    QString name, code, flag, caption;
    long msgId = 0, modal = 0, oper = 0;
    bool locked = false;
};

class BrowserOrdersTest : public BrowserTest {
protected:
    std::unique_ptr<dlgCustomer> host;
    QList<SeenVoucher> seen;
    // Handed to the window as its result; a test sets it to 1 to tell a passed-on answer from this
    // default.
    long answer = 2;

    void SetUp() override {
        BrowserTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MsgBoxSeam::SetNonInteractive(true);
        OrderRunModal() = [this](QDialog* d) {
            // The cast is unchecked, so nothing but a dlgOrder may be run while this seam is
            // installed.
            auto* w = static_cast<dlgOrder*>(d);
            // The values are copied before the window closes. mcOrder is null when a test calls
            // Init without an order, and then the recorded operation is 0.
            seen.append({w->objectName(), w->txtCode->text(), w->lblFlag->text(), w->windowTitle(), w->mlngMsgID,
                         w->mlngModal, w->mcOrder ? w->mcOrder->OperType : 0, w->HeaderLocked()});
            // The answer travels through mRet, not through the 0 returned here: ShowOrderDlg gives
            // back 1 or 2 as answer is set.
            w->mRet = answer;
            w->close();
            return 0;
        };
        // CheckFlag 1 marks this voucher as audited, which is why the window is expected to open
        // locked.
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, CustomerCode, BillDate, CheckFlag) "
                            "Values (1, 31, 'SH1', '甲供应商', 'V01', '2024-05-02 00:00:00', 1)"));
        // A voucher of another kind, so that a list ignoring its kind would show two rows instead
        // of one.
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, InCK, BillDate) Values (2, 51, 'LL1', '一号库', "
                            "'2024-05-03 00:00:00')"));
    }
    void TearDown() override {
        // The installed seam refers to this fixture or to a test's local variables, so it must not
        // outlive them.
        OrderRunModal() = [](QDialog* d) { return d->exec(); };
        if (host) host->close();
        host.reset();
        BrowserTest::TearDown();
    }
    Browser* OpenList(long kind) {
        // Replaces any earlier window, so a browser pointer from a previous call is no longer
        // valid.
        host = std::make_unique<dlgCustomer>();
        Browser* b = host->browser;
        // Any kind other than 31 gets command 1211, so this helper fits kinds 31 and 51 alone.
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
    // The double click acts on the current row, and the data rows start after the fixed ones.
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

    // Operation 2 asks for a new voucher, where the double click opened the row with 3. seen keeps
    // growing, so this window is its second entry.
    b->ObjectAddDelEx(2, 0);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(seen[1].code.isEmpty()) << "a new voucher with the next number";
    EXPECT_NE(seen[1].code, QStringLiteral("SH1"));
    EXPECT_EQ(seen[1].oper, 2);
}

// The list opens on its newest vouchers first; 查询 and a reload keep that order.
TEST_P(BrowserOrdersTest, AVoucherListKeepsOneOrderWhicheverRoadLoadedIt) {
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, BillDate) Values (3, 31, 'SH2', '乙供应商', '2024-05-04 00:00:00')"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, BillDate) Values (4, 31, 'SH3', '乙供应商', '2024-05-05 00:00:00')"));
    Browser* b = OpenList(31);
    // The dates are 5 May for ID 4, 4 May for ID 3 and 2 May for ID 1. ID 2 is of kind 51 and must
    // not appear.
    const QStringList newest{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("1")};
    EXPECT_EQ(Ids(b), newest);
    ASSERT_TRUE(ClickQuery(b));
    EXPECT_EQ(Ids(b), newest) << "查询";
    b->LoadData(QString(), 0);
    EXPECT_EQ(Ids(b), newest) << "loaded whole";
}

TEST_P(BrowserOrdersTest, TheOpenRightOfTheKindIsTested) {
    // 张三 may not open 领料出库单 (message ID 1090); the list's own command right (1211) stays.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Select 5, ID, 'XXXXXXXXXXXXXXX' "
                        "From Sys_Roles Where Code = '1090'"));
    // The permission row is stored before the switch to the restricted user, so the rights then in
    // force include it.
    RestrictToGroup4();
    Browser* b = OpenList(51);
    GridModel* g = b->PageGrid();
    g->SetRow(g->FixedRows());
    // Emptied so that the last message can only come from the opening tried below.
    MsgBoxSeam::ClearLog();
    b->OpenOrderDlg(3, 51, g);
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    EXPECT_TRUE(MsgBoxSeam::Log().last().text.contains(QStringLiteral("没有对该操作的权限")));
    // The direct call is refused too: 0 differs from the 1 or 2 that a shown window gives back.
    EXPECT_EQ(b->ShowOrderDlg(1090, g), 0);
}

TEST_P(BrowserOrdersTest, ShowOrderDlgShowsTheSharedWindowAndTellsTheAnswer) {
    Browser* b = OpenList(31);
    auto order = std::make_shared<clsOrder>();
    order->Code = QStringLiteral("SH1");
    order->SetOrderType(31);
    // ShowOrderDlg takes no order, so the shared window has to be given its voucher beforehand.
    dlgOrder::Shared()->Init(order, 31, 1, 0, QString());
    answer = 1;
    EXPECT_EQ(b->ShowOrderDlg(1381, b->PageGrid()), 1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].code, QStringLiteral("SH1"));
    EXPECT_EQ(seen[0].msgId, 1381);
    answer = 2;
    // Even without an order the window is shown and its answer returned, hence the second entry in
    // seen.
    dlgOrder::Shared()->Init(nullptr, 31, 1, 0, QString());
    EXPECT_EQ(b->ShowOrderDlg(1381, b->PageGrid()), 2);
    EXPECT_EQ(seen.size(), 2);
}

// A voucher opens in its own window: the lists show no property area, nor its toolbar that has nothing to act on.
TEST_P(BrowserOrdersTest, TheMenuOpensTheSparePartLists) {
    for (const auto& [id, caption] : {std::pair{1210L, "配件入库"}, std::pair{1211L, "配件领用"}}) {
        SCOPED_TRACE(caption);
        ASSERT_TRUE(OpenListDialog(id, QString::fromUtf8(caption)));
        dlgCustomer* dlg = nullptr;
        // OpenListDialog reports success but not the window, so the visible one is searched for.
        // The window of the previous round must be gone by then.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<dlgCustomer*>(w); d && d->isVisible()) dlg = d;
        ASSERT_TRUE(dlg);
        EXPECT_FALSE(dlg->isModal());
        if (id == 1211) {
            EXPECT_EQ(Ids(dlg->browser), QStringList{QStringLiteral("2")});
        }
        // Delivers what showing the window has queued before its layout is judged.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(dlg->browser->PropAreaCollapsed());
        // Untouchable gives a reason when a widget cannot be reached: the toolbar must have one
        // and the list must have none.
        EXPECT_FALSE(road::Untouchable(dlg->browser->tbrPropEx).isEmpty());
        EXPECT_TRUE(road::Untouchable(dlg->browser->grdPage).isEmpty()) << road::Untouchable(dlg->browser->grdPage).toStdString();
        dlg->close();
        // With no event loop running, the deletion of the closed window is asked for by its event
        // type, so that it is gone before the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What the window stores shows in the list that opened it as a new 查询 would show it: a voucher audited,
// a new one saved (before and after OK), one deleted.
TEST_P(BrowserOrdersTest, TheListShowsWhatItsWindowStored) {
    // Warehouse W1 and goods G1 are what the new vouchers below are filled with; SH2, with
    // CheckFlag 0 and one line, is the voucher to be audited.
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (71, '71', 'W1', 71)"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, MtlType) Values (71, 'G1', '甲', '个', 6, 10, 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, InCK, BillDate, CheckFlag, TotalPrice) "
                        "Values (3, 31, 'SH2', '乙供应商', 'W1', '2024-05-04 00:00:00', 0, 10)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, CLName, Unit, Amount, Price, SumP, IOType) "
                        "Values (301, 1, 'SH2', 'G1', '甲', '个', 1, 10, 10, 1)"));
    Browser* b = OpenList(31);
    GridModel* g = b->PageGrid();
    const int codeCol = g->ColIndex(QStringLiteral("Code"));
    ASSERT_GE(codeCol, 0);
    // Rows are found by code each time because adding, deleting and reloading shift their
    // positions; -1 means not listed.
    const auto rowOf = [&](const QString& code) {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, codeCol) == code) return r;
        return -1;
    };
    // Compares from column 1 on. A voucher that is not listed gives no cells, so a deleted one
    // matches a fresh load that lacks it as well.
    const auto shown = [&](const QString& code) {
        const int r = rowOf(code);
        QStringList cells;
        if (r < 0) return cells;
        for (int c = 1; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        return cells;
    };
    // Each case: what the window does, then the list against a fresh query of it.
    const auto expectAsQueried = [&](const QString& code, const char* at) {
        // Cells and pager text are taken before the reload replaces them. Afterwards the list is
        // freshly loaded, so row numbers found earlier no longer count.
        const QStringList now = shown(code);
        const QString pager = b->lblPageInfo->text();
        b->LoadData(QString(), 0);
        EXPECT_EQ(now, shown(code)) << at;
        EXPECT_EQ(pager, b->lblPageInfo->text()) << at;
    };
    ASSERT_GE(rowOf(QStringLiteral("SH2")), 0);
    // The seam is installed once and calls whatever act holds at that moment, so act must be set
    // before each window opens.
    std::function<void(dlgOrder&)> act;
    OrderRunModal() = [&](QDialog* d) {
        auto* w = static_cast<dlgOrder*>(d);
        act(*w);
        // The OK and Delete steps may have closed the window already; after Audit or Save alone it
        // is closed here.
        if (!w->Unloaded()) w->close();
        return 0;
    };

    act = [](dlgOrder& w) { w.tbrTop_ButtonClick(0, QStringLiteral("Audit")); };
    g->SetRow(rowOf(QStringLiteral("SH2")));
    b->ObjectAddDelEx(3, 0);
    ASSERT_EQ(Scalar(QStringLiteral("Select CheckFlag From JXC_IOCK Where Code='SH2'")).toInt(), 1);
    expectAsQueried(QStringLiteral("SH2"), "audited");

    QString added;
    // A failed ASSERT leaves this lambda only; the calling step would still go on to press Save.
    const auto enterNew = [&](dlgOrder& w) {
        w.mCtrlItems->GetItem(QStringLiteral("Vender"))->SetText(QStringLiteral("丙供应商"));
        w.mCtrlItems->GetItem(QStringLiteral("InCK"))->SetText(QStringLiteral("W1"));
        auto m = GetMtlByFieldEx(QStringLiteral("G1"), QStringLiteral("v_Pub_CJB"), QStringLiteral("Code"));
        w.InsertMtl(m.get(), true);
        GridModel* lines = w.grdPage->grid();
        // The amount is entered as a user would, by moving to the cell, editing and committing.
        // The inserted line is taken to be the last row.
        ASSERT_TRUE(lines->MoveTo(lines->Rows() - 1, lines->ColIndex(QStringLiteral("Amount"))) && lines->EditCell());
        ASSERT_TRUE(lines->CommitEdit(QStringLiteral("2")));
    };
    // The list starts with SH1 and SH2, and each round adds one voucher, which makes four. In the
    // OK round the voucher is stored by Save first, and OK must not list it a second time.
    for (const char* close : {"Save", "OK"}) {
        act = [&](dlgOrder& w) {
            enterNew(w);
            w.tbrTop_ButtonClick(0, QStringLiteral("Save"));
            added = w.mcOrder->Code;
            if (QLatin1String(close) == QLatin1String("OK")) w.tbrTop_ButtonClick(0, QStringLiteral("OK"));
        };
        const int before = g->Rows();
        b->ObjectAddDelEx(2, 0);
        ASSERT_FALSE(added.isEmpty()) << close;
        ASSERT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where Code='") + added + u'\'').toInt(), 1) << close;
        EXPECT_EQ(g->Rows(), before + 1) << close << ": one row, however the window was left";
        expectAsQueried(added, close);
    }

    // Up to three questions are answered with Yes; the answers must be queued before the window
    // opens.
    MsgBoxSeam::Script({QStringLiteral("Yes"), QStringLiteral("Yes"), QStringLiteral("Yes")});
    act = [](dlgOrder& w) { w.tbrTop_ButtonClick(0, QStringLiteral("Delete")); };
    // added still holds the code from the OK round, so that voucher is the one deleted.
    g->SetRow(rowOf(added));
    const int before = g->Rows();
    b->ObjectAddDelEx(3, 0);
    ASSERT_EQ(Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where Code='") + added + u'\'').toInt(), 0);
    EXPECT_EQ(g->Rows(), before - 1);
    EXPECT_LT(rowOf(added), 0);
    expectAsQueried(added, "deleted");
}

DB_ENGINES(BrowserOrdersTest);

} // namespace
