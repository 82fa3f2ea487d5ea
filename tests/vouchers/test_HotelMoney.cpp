// What a hotel bill was paid, on both engines, through the bill window: the checkout, what is put on account
// and its payment in parts, a settlement that owes nothing, the on-account box by every road text reaches it,
// two workstations on one bill, a user without the command's right. Rooms, bills and settlements have IDs of
// their own, so a check that reads the wrong row shows. Reconcile after every step.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

#include <QtTest/QTest>

#include "goods/mdlMtl_Find.h"
#include "hotel/HotelReconcile.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlSystem.h"
#include "vouchers/OrderReconcile.h"

#include "HotelBillFixture.h"

namespace {

class HotelMoney : public HotelBillTest {
protected:
    QString Text(const QString& sql) { return CStr(Scalar(sql)); }
    // What reconcile names, one figure a line.
    std::string Figures() {
        QStringList out;
        EXPECT_TRUE(ReconcileVoucherFigures(out));
        EXPECT_TRUE(ReconcileHotelFigures(out));
        return out.join(u'\n').toStdString();
    }
    void Reset() {
        if (w && w->Loaded() && !w->Unloaded()) w->close();
        w.reset();
        for (const char* t : {"Hotel", "Hotel_BKKD", "Hotel_XFMX", "Hotel_YJGL", "Hotel_SFB", "Hotel_SFPay", "Member", "Sys_EditStamp", "JXC_CKCJB"})
            Exec(QStringLiteral("Delete From ") + QString::fromLatin1(t));
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
    }
    // Room 101 (ID 7) with bill B1 (ID 3) of 300 and a deposit of 100; an old bill and an expense hold the IDs
    // the room and the bill have, so the new settlement takes ID 21.
    void Room101() {
        Unit("Hotel", 7, "101", 1, 300, 30, 0, "B1");
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, YJMoney, Customer, BeginDate) "
                                                    "Values (3, 'B1', '101', '正在消费', 100, '李四', ?)"),
                                     {CDate(QStringLiteral("2024-05-20 10:00:00"))}));
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, Customer) Values (7, 'OLD7', '109', '正在消费', '旧客')"));
        Exec(QStringLiteral("Insert Into Hotel_SFB (ID, BillCode, OrderCaption, TotalPrice) Values (20, 'FY1', '费用开支', 5)"));
        Exec(QStringLiteral("Insert Into Hotel_YJGL (ID, BillCode, RelBillCode, TotalPrice) Values (5, 'YJ1', 'B1', 100)"));
        // The room's fee line, of the room-fee kind: no goods.
        Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, IsRoom, Amount, OriginPrice, CJPrice, "
                            "Agio, Price, SumP) Values (11, 'B1', 1, '101', '主房间费', 6, 1, 1, 300, 300, 1, 300, 300)"));
    }
    ControlItem* Header(const char* key) {
        ControlItem* item = w->mCtrlItems ? w->mCtrlItems->GetItem(QString::fromLatin1(key)) : nullptr;
        EXPECT_TRUE(item) << key;
        return item;
    }
    // Typed over what the field holds, as a user types it.
    void Type(const char* key, const QString& text) {
        ControlItem* item = Header(key);
        ASSERT_TRUE(item && item->txtBox) << key;
        item->txtBox->setFocus();
        item->txtBox->selectAll();
        QTest::keyClick(item->txtBox, Qt::Key_Delete);
        QTest::keyClicks(item->txtBox, text);
    }
    void Click(const char* name) {
        auto* box = w->findChild<QCheckBox*>(QString::fromLatin1(name));
        ASSERT_TRUE(box) << name;
        ASSERT_TRUE(box->isEnabled()) << name;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
    void TypeOnAccount(const QString& amount) {
        QLineEdit* box = w->txtGZMoney;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, amount);
    }
    // 粘贴 of the box's own right-click menu (the standard one, in the language Qt runs in), clicked.
    void PasteThroughMenu(QLineEdit* box, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(4, 4), box->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(box, &e);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu && menu->isVisible()) << "no context menu on the box";
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("粘贴")) || a->text().startsWith(QLatin1String("&Paste"))) paste = a;
        ASSERT_TRUE(paste && paste->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(paste).center());
        if (menu && menu->isVisible()) menu->close();
    }
    void F8() {
        for (QShortcut* s : w->findChildren<QShortcut*>())
            if (s->key() == QKeySequence(Qt::Key_F8)) emit s->activated();
    }
    std::shared_ptr<clsHotel> Settlement(const QString& code) {
        return GetHotelByCode(code, QStringLiteral("Select * From Hotel_SFB Where 1=1"), QStringLiteral("BillCode"));
    }
    QStringList Payments(const QString& settlement) {
        QStringList out;
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select SSMoney, BKZFMoney From Hotel_SFPay Where BillCode=? Order By ID"), {settlement});
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << CStr(QVariant(Val(CStr(rs->Fields(0))))) + u'/' + CStr(QVariant(Val(CStr(rs->Fields(1)))));
        return out;
    }
};

DB_ENGINES(HotelMoney);

// Money at checkout on every road: each step opens the window a cashier opens (the room at checkout, then the
// settlement), ticks 挂账 or not, types what is put on account and what the guest hands over, and 结账 (F8).
// The settlement keeps one number; what it collected is its payments' sum and its bill's figure.
TEST_P(HotelMoney, EveryRoadOfMoneyAtCheckoutIsRecordedOnce) {
    struct Step {
        const char* onAccount; // nullptr: 挂账 not ticked
        const char* handed;
        const char* refusal;   // nullptr: saved
        const char* state;     // the settlement's state after the step
        double collected;      // its SSMoney, and its bill's
        const char* payments;  // its payment rows, what each settled / what was handed
    };
    struct Road {
        const char* name;
        std::vector<Step> steps;
    };
    const char* paidUp = "该结账单已结清，不能再次付款！";
    const Road roads[] = {
        {"checkout paid whole, then again",
         {{nullptr, "200", nullptr, "已结账", 200, "200/200"}, {nullptr, "200", paidUp, "已结账", 200, "200/200"}}},
        {"all on account, paid in one, then again",
         {{"200", "0", nullptr, "挂账", 0, ""},
          {nullptr, "200", nullptr, "已结账", 200, "200/200"},
          {nullptr, "1", paidUp, "已结账", 200, "200/200"}}},
        {"on account paid in two parts",
         {{"200", "0", nullptr, "挂账", 0, ""},
          {"120", "80", nullptr, "挂账", 80, "80/80"},
          {"100", "10", "付款金额不足!", "挂账", 80, "80/80"},
          {nullptr, "120", nullptr, "已结账", 200, "80/80,120/120"},
          {nullptr, "120", paidUp, "已结账", 200, "80/80,120/120"}}},
        {"half on account, overpaid with change",
         {{"100", "100", nullptr, "挂账", 100, "100/100"},
          {nullptr, "50", "付款金额不足!", "挂账", 100, "100/100"},
          {nullptr, "150", nullptr, "已结账", 200, "100/100,100/150"}}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        Reset();
        Room101();
        QString settlement;
        int n = 0;
        for (const Step& s : road.steps) {
            SCOPED_TRACE(++n);
            OpenBill(1166, settlement.isEmpty() ? Board("Hotel", "101") : Settlement(settlement), 21);
            if (s.onAccount) {
                Click("chkFkType1");
                TypeOnAccount(QString::fromLatin1(s.onAccount));
            }
            Type("BKZFMoney", QString::fromLatin1(s.handed));
            MsgBoxSeam::ClearLog();
            F8();
            if (s.refusal) EXPECT_EQ(Texts(), QStringList{QString::fromUtf8(s.refusal)});
            else EXPECT_EQ(Texts(), QStringList()) << Texts().join(u'|').toStdString();
            if (settlement.isEmpty()) settlement = Text(QStringLiteral("Select BillCode From Hotel_SFB Where ID<>20"));
            ASSERT_FALSE(settlement.isEmpty());
            EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB Where ID<>20")), 1) << "one settlement";
            EXPECT_EQ(Num(QStringLiteral("Select ID From Hotel_SFB Where ID<>20")), 21);
            EXPECT_EQ(Text(QStringLiteral("Select JSState From Hotel_SFB Where ID<>20")), QString::fromUtf8(s.state));
            EXPECT_EQ(Num(QStringLiteral("Select SSMoney From Hotel_SFB Where ID<>20")), s.collected);
            EXPECT_EQ(Num(QStringLiteral("Select SSMoney From Hotel_BKKD Where BillCode='B1'")), s.collected);
            EXPECT_EQ(Payments(settlement).join(u','), QString::fromLatin1(s.payments));
            EXPECT_EQ(Text(QStringLiteral("Select RelBillCode From Hotel_BKKD Where BillCode='B1'")), settlement);
            EXPECT_EQ(Figures(), "");
            if (w && w->Loaded() && !w->Unloaded()) w->close();
        }
    }
    // Reconcile names a bill and a settlement that disagree on what was paid, and payments that do not add up.
    Exec(QStringLiteral("Update Hotel_BKKD Set SSMoney=100 Where BillCode='B1'"));
    Exec(QStringLiteral("Insert Into Hotel_SFPay (ID, BillCode, SSMoney) Select 99, BillCode, 5 From Hotel_SFB Where ID=21"));
    const QString settlement = Text(QStringLiteral("Select BillCode From Hotel_SFB Where ID=21"));
    EXPECT_EQ(Figures(), (QStringLiteral("settlement paid\t") + settlement + QStringLiteral("\tstored 200\tbills 100\nsettlement payments\t") +
                          settlement + QStringLiteral("\tstored 200\tpayments 205"))
                             .toStdString());
}

// The on-account box holds what it may hold however the text got there: typed, pasted by Ctrl+V or by its
// own right-click menu, or set by the program. A save never takes an amount on account above what is owed
// or below zero.
TEST_P(HotelMoney, TheOnAccountBoxIsJudgedByTheTextItHolds) {
    Room101();
    OpenBill(1166, Board("Hotel", "101"), 21);
    Click("chkFkType1");
    QLineEdit* box = w->txtGZMoney;
    EXPECT_EQ(box->text(), QStringLiteral("200"));
    TypeOnAccount(QStringLiteral("ab-,99"));
    EXPECT_EQ(box->text(), QStringLiteral("99"));
    PasteThroughMenu(box, QStringLiteral("9999"));
    EXPECT_EQ(box->text(), QStringLiteral("99"));
    box->setCursorPosition(0);
    PasteThroughMenu(box, QStringLiteral("x"));
    EXPECT_EQ(box->text(), QStringLiteral("99"));
    box->selectAll();
    PasteThroughMenu(box, QStringLiteral("150"));
    EXPECT_EQ(box->text(), QStringLiteral("150"));
    box->setText(QStringLiteral("-9799"));
    EXPECT_EQ(box->text(), QStringLiteral("150"));
    EXPECT_EQ(Work().GZMoney, 150);
    EXPECT_EQ(Header("BKZFMoney")->Text(), QStringLiteral("50"));

    // Whatever reached the box unjudged, the save refuses it.
    for (const auto& [amount, refusal] : {std::pair{"9999", "挂账金额[9999]不能大于未付金额[200]!"}, std::pair{"-5", "挂账金额必须大于0，否则没必要挂账操作!"}}) {
        {
            const QSignalBlocker unjudged(box);
            box->setText(QString::fromLatin1(amount));
        }
        Type("BKZFMoney", QStringLiteral("0"));
        MsgBoxSeam::ClearLog();
        F8();
        EXPECT_EQ(Texts(), QStringList{QString::fromUtf8(refusal)});
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB Where ID<>20")), 0);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFPay")), 0);
    }
    EXPECT_EQ(Figures(), "");
}

// Two workstations on one bill: the check reads the bill the window shows (B1, ID 3), not the row that has
// its room's ID (7). A change of the old bill with ID 7 is no change of B1; another's change of B1 is not
// written over.
TEST_P(HotelMoney, TwoWorkstationsCheckTheBillTheWindowShows) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, SalePrice, MtlType) Values (1, 0, 'G1', '红酒', 8, 0)"));
    AllowZeroKC = 1;
    auto open = [&](long cmd) {
        OpenBill(cmd, Board("Hotel", "101"), 21);
        if (cmd == 1173) Header("Customer")->SetText(QStringLiteral("王五"));
        if (cmd == 1164) {
            std::shared_ptr<clsMtl> goods = GetMtlFromDBByCode(QStringLiteral("G1"), 2, QString(), QStringLiteral("Code"));
            ASSERT_TRUE(goods);
            goods->SetAmount(1);
            w->InsertMtl(goods.get(), true);
        }
        MsgBoxSeam::ClearLog();
    };
    for (long cmd : {1173L, 1165L, 1164L, 1166L}) {
        SCOPED_TRACE(cmd);
        Reset();
        Room101();
        open(cmd);
        Exec(QStringLiteral("Update Hotel_BKKD Set Remark='旧账' Where ID=7"));
        EXPECT_TRUE(w->ProcSaveOrder(false)) << Texts().join(u'|').toStdString();
        EXPECT_EQ(Texts(), QStringList());
        EXPECT_EQ(Figures(), "");

        Reset();
        Room101();
        open(cmd);
        // Another workstation changes B1 meanwhile.
        Exec(QStringLiteral("Update Hotel_BKKD Set Customer='赵六', Remark='续住', YJMoney=800 Where ID=3"));
        EXPECT_FALSE(w->ProcSaveOrder(false));
        ASSERT_EQ(Texts().size(), 1);
        EXPECT_TRUE(Texts().first().startsWith(QStringLiteral("该账单在您打开之后已被"))) << Texts().first().toStdString();
        EXPECT_EQ(Text(QStringLiteral("Select Customer From Hotel_BKKD Where ID=3")), QStringLiteral("赵六"));
        EXPECT_EQ(Num(QStringLiteral("Select YJMoney From Hotel_BKKD Where ID=3")), 800);
        EXPECT_EQ(Text(QStringLiteral("Select Remark From Hotel_BKKD Where ID=3")), QStringLiteral("续住"));
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB Where ID<>20")), 0);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX")), 1);
        EXPECT_EQ(Figures(), "");
    }
}

// The road of a bill (opening, then consumption, then checkout, each window opened by the one before) checks
// the bill each window shows: dining table A1 has ID 7, its new bill another, and the old bill with ID 7
// changing is no change of it; another workstation's change of the new bill is not written over.
TEST_P(HotelMoney, TheRoadOfABillChecksTheBillItShows) {
    auto shown = [] {
        QList<dlgOrder*> open;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* o = qobject_cast<dlgOrder*>(t); o && o->isVisible() && !o->Unloaded()) open << o;
        return open;
    };
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name, SalePrice, MtlType) Values (1, 0, 'G1', '红酒', 8, 0)"));
    AllowZeroKC = 1;
    for (bool another : {false, true}) {
        SCOPED_TRACE(another ? "another workstation changes the bill" : "an old bill with the table's ID changes");
        Reset();
        Exec(QStringLiteral("Delete From CY_Table"));
        Unit("CY_Table", 7, "A1", 0, 0, 50, 0);
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState) Values (7, 'OLD7', 'Z9', '正在消费')"));
        OpenBill(1162, Board("CY_Table", "A1"), 22);
        w->chkRelOper->setChecked(true);
        F8();
        const QString bill = Text(QStringLiteral("Select BillCode From CY_Table Where Code='A1'"));
        ASSERT_FALSE(bill.isEmpty()) << Texts().join(u'|').toStdString();
        EXPECT_NE(Num(QStringLiteral("Select ID From Hotel_BKKD Where BillCode='") + bill + u'\''), 7);
        ASSERT_EQ(shown().size(), 1);
        dlgOrder* add = shown()[0];
        ASSERT_EQ(add->GetMsgID(), 1164);
        std::shared_ptr<clsMtl> goods = GetMtlFromDBByCode(QStringLiteral("G1"), 2, QString(), QStringLiteral("Code"));
        ASSERT_TRUE(goods);
        goods->SetAmount(1);
        add->InsertMtl(goods.get(), true);
        if (another) Exec(QStringLiteral("Update Hotel_BKKD Set Customer='赵六' Where BillCode='") + bill + u'\'');
        else Exec(QStringLiteral("Update Hotel_BKKD Set Remark='旧账' Where ID=7"));
        MsgBoxSeam::ClearLog();
        add->tbrTop_ButtonClick(1, QStringLiteral("JZ"));
        EXPECT_EQ(Figures(), "");
        if (another) {
            ASSERT_EQ(Texts().size(), 1);
            EXPECT_TRUE(Texts().first().startsWith(QStringLiteral("该账单在您打开之后已被"))) << Texts().first().toStdString();
            EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='") + bill + u'\''), 0);
            add->close();
            continue;
        }
        EXPECT_EQ(Texts(), QStringList());
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='") + bill + u'\''), 1);
        ASSERT_EQ(shown().size(), 1);
        dlgOrder* checkout = shown()[0];
        ASSERT_EQ(checkout->GetMsgID(), 1166);
        Exec(QStringLiteral("Update Hotel_BKKD Set Remark='又改' Where ID=7"));
        for (QShortcut* sc : checkout->findChildren<QShortcut*>())
            if (sc->key() == QKeySequence(Qt::Key_F8)) emit sc->activated();
        EXPECT_EQ(Texts(), QStringList());
        EXPECT_EQ(Text(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode='") + bill + u'\''), QStringLiteral("已经离店"));
        EXPECT_EQ(Figures(), "");
        checkout->close();
    }
    dlgOrder::ReleaseShared();
}

// A user who may only browse the hotel commands writes nothing from a bill window: no deposit, no edit stamp,
// no bill. The numbers a clerk's windows take carry the user part in two digits, as every voucher's.
TEST_P(HotelMoney, WithoutTheCommandsRightNothingIsWritten) {
    clsPerm viewer;
    viewer.PermString = QStringLiteral("ASSSSSSSSS");
    const long oldUser = UserID;
    UserID = 101;
    for (long cmd : {1162L, 1164L, 1165L, 1166L, 1173L}) {
        SCOPED_TRACE(cmd);
        Reset();
        Room101();
        Unit("Hotel", 8, "102", 0, 200, 30, 0);
        PermDict.insert(PermKey(PermUserID, cmd), viewer);
        OpenBill(cmd, Board("Hotel", cmd == 1162 ? "102" : "101"), 21);
        MsgBoxSeam::ClearLog();
        F8();
        EXPECT_EQ(Texts(), QStringList{OperDeniedText()});
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_YJGL")), 1);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_EditStamp")), 0);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_BKKD")), 2);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_SFB")), 1);
        EXPECT_EQ(Num(QStringLiteral("Select State From Hotel Where ID=8")), 0);
        if (cmd == 1162) {
            EXPECT_EQ(w->txtCode->text(), QStringLiteral("KD2405200101")) << "yymmdd, the user's two digits, the count";
        }
    }
    UserID = oldUser;
}

} // namespace
