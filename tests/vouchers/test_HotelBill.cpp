// The bill window offscreen on both engines at a fixed clock (2024-05-20 10:00): each hotel command's
// loading in soft types 21, 22 and 24, the next step of a bill, deposits, member cards (the list
// window's card check too), technician and room lines, the unit tree and the on-account amount.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "HotelBillFixture.h"
#include "OrderWindowFixture.h"
#include "support/ProbeFixture.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "grid/dlgInput.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "hotel/mdlHotel_Card.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/ui/TreeView.h"
#include "services/mdlUsers.h"
#include "util/mdlFile.h"
#include "util/mdlString.h"

namespace {

class HotelBill : public HotelBillTest {};

DB_ENGINES(HotelBill);

TEST_P(HotelBill, OpeningABillByModule) {
    Unit("Hotel", 1, "101", 2, 200, 30, 100);
    Unit("CY_Table", 1, "A1", 0, 0, 50, 0);
    Unit("YL_Hotel", 1, "K1", 0, 0, 80, 0);
    // A booked room of the hotel: deposit and day price from the room row, one day, the price of the day.
    dlgOrder& a = OpenBill(1162, Board("Hotel", "101"), 21);
    EXPECT_EQ(a.mlngOrderType, 2102);
    EXPECT_EQ(Work().YZDays, 1);
    EXPECT_EQ(Work().YJMoney, 100);
    EXPECT_EQ(Work().Price, 200);
    EXPECT_EQ(Work().EndDate, QStringLiteral("2024-05-21 10:00:00"));
    EXPECT_FALSE(Work().BillCode.isEmpty());
    EXPECT_EQ(a.txtCode->text(), Work().BillCode);
    EXPECT_EQ(a.txtBillMan->text(), QStringLiteral("Ann"));
    EXPECT_EQ(a.lblFlag->text(), QStringLiteral("房间号：101"));
    EXPECT_EQ(a.mlngPropType, 3);
    EXPECT_EQ(Cell(1, "Code"), QStringLiteral("101"));
    EXPECT_TRUE(a.chkRelOper->isHidden());
    EXPECT_EQ(a.windowTitle(), a.mstrCaption + HotelKeyHelp());
    EXPECT_TRUE(a.dtpDate->isHidden());
    EXPECT_TRUE(a.lblDate->text().startsWith(QStringLiteral("时间:\r2024-05-20 10:00")));
    // The given bill keeps its values beside the working copy.
    EXPECT_TRUE(bill->BillCode.isEmpty());
    a.close();

    // A dining table: no deposit, the hour price whatever HourJF, the follow-on box with its default.
    dlgOrder& b = OpenBill(1162, Board("CY_Table", "A1"), 22);
    EXPECT_EQ(Work().YJMoney, 0);
    EXPECT_EQ(Work().Price, 50);
    EXPECT_EQ(b.lblFlag->text(), QStringLiteral("餐桌号：A1"));
    EXPECT_FALSE(b.chkRelOper->isHidden());
    EXPECT_EQ(b.chkRelOper->text(), QStringLiteral("开单后立即增加消费"));
    EXPECT_TRUE(b.chkRelOper->isChecked());
    EXPECT_EQ(b.mlngRelOper, 1);
    b.close();

    dlgOrder& c = OpenBill(1162, Board("YL_Hotel", "K1"), 24);
    EXPECT_EQ(c.mlngOrderType, 2402);
    EXPECT_EQ(Work().Price, 80);
    EXPECT_EQ(Cell(1, "Code"), QStringLiteral("K1"));
    c.close();

    // The follow-on box only where a bill goes on to its consumption lines.
    for (const auto& [soft, offered] : {std::pair{23L, false}, {25L, false}, {26L, true}, {27L, true}, {28L, false}, {29L, true}}) {
        dlgOrder& d = OpenBill(1162, Board("CY_Table", "A1"), soft);
        EXPECT_EQ(!d.chkRelOper->isHidden(), offered) << soft;
        EXPECT_EQ(d.mlngRelOper, offered ? 1 : 0) << soft;
        d.close();
    }
}

TEST_P(HotelBill, BookingHoldTimesAndASettledBooking) {
    Unit("CY_Table", 1, "A1", 0);
    Unit("Hotel", 1, "101", 0);
    OpenBill(1163, Board("CY_Table", "A1"), 22);
    EXPECT_EQ(Work().BeginDate, QStringLiteral("2024-05-21 10:00:00"));
    EXPECT_EQ(Work().EndDate, QStringLiteral("2024-05-22 10:00:00"));
    EXPECT_EQ(Work().RemainTimes, QStringLiteral("2024-05-20 10:28:48"));
    w->close();
    OpenBill(1163, Board("Hotel", "101"), 21);
    EXPECT_EQ(Work().RemainTimes, QStringLiteral("2024-05-21 14:48:00"));
    EXPECT_EQ(Field(QStringLiteral("RemainTimes")), QStringLiteral("2024-05-21 14:48:00"));
    w->close();
    auto settled = Board("Hotel", "101");
    settled->FlagF = 3;
    settled->BillCode = QStringLiteral("YD1");
    settled->BeginDate = QStringLiteral("2024-06-01 12:00:00");
    OpenBill(1163, settled, 21);
    EXPECT_EQ(Work().BillCode, QStringLiteral("YD1"));
    EXPECT_EQ(Work().BeginDate, QStringLiteral("2024-06-01 12:00:00"));
}

TEST_P(HotelBill, TheBookingTreeShowsEachGroupOnceBesideTheRoot) {
    Exec(QStringLiteral("Insert Into hotel_group (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '一楼', 1)"));
    Unit("Hotel", 1, "101", 0);
    Unit("Hotel", 2, "001", 0, 200, 30, 100, "", 0, 0, 0);
    QFile log(ErrLogPath());
    const qint64 logged = log.exists() ? log.size() : 0;
    OpenBill(1163, Board("Hotel", "101"), 21);
    TreeView* t = w->treeNavigate;
    ASSERT_TRUE(t->NodeByKey(QStringLiteral("0K")));
    // The root row (所有, ParentID 0) lists itself and the top-level groups again when it opens.
    t->SetExpanded(t->NodeByKey(QStringLiteral("0K")), true);
    t->SetExpanded(t->NodeByKey(QStringLiteral("1K")), true);
    QStringList tree;
    for (QTreeWidgetItem* n : t->Nodes()) tree << TreeView::Key(TreeView::ParentOf(n)) + u'>' + TreeView::Key(n) + u'=' + n->text(0);
    EXPECT_EQ(tree, (QStringList{">0K=所有", ">1K=一楼", "0K>0K2C=001", "1K>1K1C=101"}));
    EXPECT_EQ(log.exists() ? log.size() : 0, logged) << "nothing logged";
}

TEST_P(HotelBill, AddingConsumptionDropsTheTopUpLineFirst) {
    for (long soft : {21L, 22L, 24L}) {
        Exec(QStringLiteral("Delete From Hotel_XFMX"));
        Exec(QStringLiteral("Delete From Hotel_BKKD"));
        Exec(QStringLiteral("Delete From Hotel"));
        Unit("Hotel", 1, "101", 1, 200, 30, 100, "B1");
        Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, State) Values (1, 'B1', '101', 1)"));
        Line(1, "B1", "G1", 30);
        Line(2, "B1", "101", 70, kMinConsumeName);
        auto h = Board("Hotel", "101");
        h->IsHotel = 1;
        dlgOrder& d = OpenBill(1164, h, soft);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='B1'")), 1) << soft;
        EXPECT_EQ(Work().TotalPrice, 30) << soft;
        EXPECT_EQ(Cell(1, "Code"), QStringLiteral("G1"));
        EXPECT_EQ(d.grdPage->grid()->Rows() - d.grdPage->grid()->FixedRows(), 1);
        EXPECT_FALSE(d.tbrTop[1]->isHidden());
        EXPECT_TRUE(d.Button(1, QStringLiteral("JZ"))->isVisible());
        ASSERT_TRUE(d.Button(QStringLiteral("RelOper"), QStringLiteral("PrintNew")));
        EXPECT_EQ(d.Button(QStringLiteral("RelOper"), QStringLiteral("PrintNew"))->toolTip(),
                  QStringLiteral("打印新增加的消费(Ctrl+P)"));
        d.close();
    }
}

TEST_P(HotelBill, TheConsumptionButtonsFollowTheCurrentLine) {
    Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, State) Values (1, 'B1', '101', 1)"));
    Line(1, "B1", "G1", 30);
    auto h = Board("Hotel", "101");
    h->IsHotel = 1;
    dlgOrder& d = OpenBill(1164, h, 21);
    GridModel* g = d.grdPage->grid();
    auto tea = std::make_shared<clsMtl>();
    tea->Code = QStringLiteral("T1");
    tea->Name = QStringLiteral("茶");
    tea->SetAmount(1);
    d.InsertMtl(tea.get(), true);
    int stored = -1, fresh = -1;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, r)) (m->IsSaved ? stored : fresh) = r;
    ASSERT_GE(stored, 0);
    ASSERT_GE(fresh, 0);
    QAction* refund = d.Button(QStringLiteral("RelOper"), QStringLiteral("AddLike"));
    QAction* remove = d.Button(QStringLiteral("RelOper"), QStringLiteral("Delete"));
    ASSERT_TRUE(refund && remove);
    // The buttons the user sees are those of the related bar: the line bar is hidden here.
    g->MoveTo(stored, 1);
    EXPECT_TRUE(refund->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    g->MoveTo(fresh, 1);
    EXPECT_FALSE(refund->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    d.close();
}

TEST_P(HotelBill, CheckoutTopsUpAgainstTheConsumptionAlone) {
    Unit("Hotel", 1, "101", 1, 200, 30, 100, "B1", 0, 100);
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, State, MinConsume) Values (1, 'B1', '101', 1, 100)"));
    struct {
        double consumption, oldTopUp, topUp, total;
    } cases[] = {{80, 0, 20, 100}, {100, 0, 0, 100}, {120, 30, 0, 120}, {70, 20, 30, 100}};
    for (const auto& c : cases) {
        Exec(QStringLiteral("Delete From Hotel_XFMX"));
        Line(1, "B1", "G1", c.consumption);
        if (c.oldTopUp != 0) Line(2, "B1", "101", c.oldTopUp, kMinConsumeName);
        auto h = Board("Hotel", "101");
        h->MinConsume = 100;
        dlgOrder& d = OpenBill(1166, h, 21);
        EXPECT_EQ(Num(QStringLiteral("Select Sum(SumP) From Hotel_XFMX Where CLName='最低消费补差价'")), c.topUp) << c.consumption;
        EXPECT_EQ(Work().TotalPrice, c.total) << c.consumption;
        EXPECT_EQ(d.Button(0, QStringLiteral("OK"))->text(), QStringLiteral("结账"));
        EXPECT_EQ(d.lblFlag->text(), QStringLiteral("消费金额：") + Hotel::NumberText(Work().TotalSumHK));
        // The group list holds the unit; the line grid its lines; the settlement gets a number of its own.
        EXPECT_EQ(d.grdLeft->grid()->Rows() - d.grdLeft->grid()->FixedRows(), 1);
        EXPECT_NE(Work().BillCode, QStringLiteral("B1"));
        d.close();
    }
}

TEST_P(HotelBill, CheckoutOfASubBillAndOfABillOnAccount) {
    Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
    Unit("Hotel", 2, "102", 1, 200, 30, 0, "B2", 1);
    Unit("Hotel", 3, "103", 1, 200, 30, 0, "B3", 1);
    Line(1, "B1", "G1", 10);
    Line(2, "B2", "G2", 20);
    Line(3, "B3", "G3", 30);
    OpenBill(1166, Board("Hotel", "102"), 21);
    GridModel* left = w->grdLeft->grid();
    ASSERT_EQ(left->Rows() - left->FixedRows(), 3);
    EXPECT_EQ(left->TextMatrix(left->FixedRows(), left->ColIndex(QStringLiteral("Code"))), QStringLiteral("101"));
    EXPECT_EQ(Lines(), 3);
    w->close();

    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RelBillCode) Values (7, 'S7', '105', 'GZ1')"));
    Line(7, "S7", "G7", 40);
    auto onAccount = Board("Hotel", "101");
    onAccount->JSState = QStringLiteral("挂账");
    onAccount->BillCode = QStringLiteral("GZ1");
    dlgOrder& d = OpenBill(1166, onAccount, 21);
    EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("chkFkType1"))->isEnabled()) << "what is on account can be paid in part";
    EXPECT_TRUE(Work().JSState.isEmpty());
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(Work().BillCode, QStringLiteral("GZ1")) << "the on-account settlement is settled under its own number";
    EXPECT_EQ(d.lblFlag->text(), QStringLiteral("结账单号：GZ1"));
}

TEST_P(HotelBill, OtherCommandsAndTheNextStep) {
    Unit("Hotel", 1, "101", 1, 200, 30, 100, "B1");
    Unit("CY_Table", 1, "A1", 1, 0, 50, 0, "C1");
    OpenBill(1171, Board("Hotel", "101"), 21);
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("原房间号：101类型：标间"));
    EXPECT_FALSE(w->lblTipMsg->isHidden());
    w->close();
    OpenBill(1171, Board("CY_Table", "A1"), 22);
    EXPECT_EQ(w->mlngOrderType, 2210);
    EXPECT_TRUE(w->lblTipMsg->isHidden());
    w->close();
    auto deposit = Board("Hotel", "101");
    deposit->YJMoney = 300;
    deposit->XZDays = 2;
    OpenBill(1165, deposit, 21);
    EXPECT_EQ(Work().YJMoney, 0);
    EXPECT_EQ(Work().XZDays, 0);
    EXPECT_FALSE(Work().BillCode.isEmpty());
    w->close();
    // A command ID outside the hotel's: only the common start and end.
    OpenBill(1169, Board("Hotel", "101"), 21);
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("房间号：101"));
    EXPECT_EQ(w->txtBillMan->text(), QStringLiteral("Ann"));
    // The clock: shown while the date picker is hidden, untouched while it shows.
    w->lblDate->setText(QStringLiteral("x"));
    w->Timer1_Timer();
    EXPECT_NE(w->lblDate->text(), QStringLiteral("x"));
    w->dtpDate->show();
    w->lblDate->setText(QStringLiteral("x"));
    w->Timer1_Timer();
    EXPECT_EQ(w->lblDate->text(), QStringLiteral("x"));
    w->close();

    // After opening, the next step opens on the same bill for 1164; after 1164, 1166; nothing after 1166.
    std::vector<long> shown;
    std::vector<dlgOrder*> windows;
    const auto opener = HotelOrderShown();
    HotelOrderShown() = [&](dlgOrder* next) {
        shown.push_back(next->GetMsgID());
        windows.push_back(next);
        next->LoadAndShow();
    };
    SoftID = 21;
    auto h = Board("Hotel", "101");
    ShowHotelOrder(1162, h);
    ShowHotelOrder(1166, h);
    ASSERT_EQ(shown, std::vector<long>{1164});
    EXPECT_EQ(windows[0]->mlngOrderType, 2103);
    EXPECT_EQ(windows[0]->mlngModal, 1);
    EXPECT_TRUE(windows[0]->Unloaded());
    HotelOrderShown() = opener;
}

TEST_P(HotelBill, DepositMovementsAndTheirExtraDays) {
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, YJMoney, YZDays) Values (1, 'B1', '101', 1000, 1)"));
    Exec(QStringLiteral("Insert Into Hotel_YJGL (ID, BillCode, RelBillCode, TotalPrice) Values (1, 'B1', 'B1', 1000)"));
    dlgOrder d;
    d.mcHotel = std::make_shared<clsHotel>();
    clsHotel& h = *d.mcHotel;
    h.BillCode = QStringLiteral("YJ1");
    h.YJMoney = 500;
    h.XZDays = 2;
    d.HotelAddYJ(QStringLiteral("B1"));
    EXPECT_EQ(h.YJMoney, 1500);
    EXPECT_EQ(Num(QStringLiteral("Select YJMoney From Hotel_BKKD Where BillCode='B1'")), 1500);
    EXPECT_EQ(Num(QStringLiteral("Select YZDays From Hotel_BKKD Where BillCode='B1'")), 3);
    // Saved again under its number: the row is replaced, the days are not added twice.
    h.YJMoney = 500;
    d.HotelAddYJ(QStringLiteral("B1"));
    EXPECT_EQ(Num(QStringLiteral("Select YJMoney From Hotel_BKKD Where BillCode='B1'")), 1500);
    EXPECT_EQ(Num(QStringLiteral("Select YZDays From Hotel_BKKD Where BillCode='B1'")), 3);
    h.YJMoney = 500;
    h.XZDays = 3;
    d.HotelAddYJ(QStringLiteral("B1"));
    EXPECT_EQ(Num(QStringLiteral("Select YZDays From Hotel_BKKD Where BillCode='B1'")), 4);
    // Money given back is cash whatever the header said.
    h.BillCode = QStringLiteral("YJ2");
    h.YJMoney = -200;
    h.XZDays = 0;
    h.SKMode = QStringLiteral("储值卡扣除");
    d.HotelAddYJ(QStringLiteral("B1"));
    EXPECT_EQ(Scalar(QStringLiteral("Select SKMode From Hotel_YJGL Where BillCode='YJ2'")).toString(), QStringLiteral("现金"));
    EXPECT_EQ(Num(QStringLiteral("Select YJMoney From Hotel_BKKD Where BillCode='B1'")), 1300);
}

TEST_P(HotelBill, CardCheckAtCheckout) {
    Member(1, "M1", "可用", 100, QString());
    Member(2, "M2", "", 500, QString());
    Member(3, "M3", "可用", 500, HashUserPwd(QStringLiteral("Pw1")));
    Member(4, "M4", "可用", 500, QStringLiteral("old1"));
    Member(5, "M5", "可用", 500, EncodePwd(QStringLiteral("enc1")));
    // The checkout type's header (card number, payment mode) on a window without a command.
    Unit("Hotel", 1, "101", 1);
    SoftID = 21;
    w = std::make_unique<dlgOrder>();
    w->InitEx(Board("Hotel", "101"), 2105, 1, 0, QString());
    w->LoadAndShow();
    ASSERT_TRUE(w->mCtrlItems);
    auto check = [&](const char* card, const char* mode, double total, QStringList answers = {}) {
        w->mCtrlItems->GetItem(QStringLiteral("customercode"))->SetText(QString::fromUtf8(card));
        w->mCtrlItems->GetItem(QStringLiteral("SKMode"))->SetText(QString::fromUtf8(mode));
        w->mcHotel->TotalPrice = total;
        typed = answers;
        MsgBoxSeam::ClearLog();
        return w->IsCanJZ();
    };
    EXPECT_TRUE(check("", "现金", 1e9));
    EXPECT_FALSE(check("", "储值卡扣除", 1));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("储值卡扣除时，卡号不能为空！")});
    EXPECT_FALSE(check("X9", "储值卡扣除", 1));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("编号X9不存在，请重新输入!")});
    EXPECT_TRUE(check("M1", "储值卡扣除", 100));
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_FALSE(check("M1", "储值卡扣除", 100.01));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("卡内余额为[100]<当前消费金额[100.01]")});
    EXPECT_FALSE(check("M2", "储值卡扣除", 1));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("卡片处于不可用状态，不能结账！")});
    // Passwords: exact text only; a cancelled prompt refuses without a message.
    EXPECT_FALSE(check("M3", "储值卡扣除", 1, {QStringLiteral("pw1")}));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("密码不正确，请重新输入,无法结账!")});
    EXPECT_FALSE(check("M3", "储值卡扣除", 1, {QStringLiteral("Pw1 ")}));
    EXPECT_TRUE(check("M3", "储值卡扣除", 1, {QStringLiteral("Pw1")}));
    EXPECT_FALSE(check("M3", "储值卡扣除", 1, {QStringLiteral("<cancel>")}));
    EXPECT_TRUE(Texts().isEmpty());
    // Values stored before hashing (clear or scrambled) open once and are hashed then.
    EXPECT_TRUE(check("M4", "储值卡扣除", 1, {QStringLiteral("old1")}));
    EXPECT_TRUE(IsHashedPwd(Scalar(QStringLiteral("Select pwd From Member Where ID=4")).toString()));
    EXPECT_TRUE(check("M4", "储值卡扣除", 1, {QStringLiteral("old1")}));
    EXPECT_TRUE(check("M5", "储值卡扣除", 1, {QStringLiteral("enc1")}));
    EXPECT_TRUE(IsHashedPwd(Scalar(QStringLiteral("Select pwd From Member Where ID=5")).toString()));
    // The hash of a card is not a password that opens it.
    const QString hash = Scalar(QStringLiteral("Select pwd From Member Where ID=5")).toString();
    EXPECT_FALSE(MatchMemberCardPwd(nullptr, QStringLiteral("Member"), 5, hash, hash));
}

// The card field takes a card's number: typed, then Enter, the member holding that card comes into the bill.
TEST_P(HotelBill, TheCardFieldFindsTheMemberByCardNumber) {
    Member(1, "M1", "可用", 100, QString(), 0);
    Exec(QStringLiteral("Update Member Set CardNo='8001' Where ID=1"));
    Unit("Hotel", 1, "101", 1);
    OpenBill(1173, Board("Hotel", "101"), 21);
    ControlItem* card = w->mCtrlItems->GetItem(QStringLiteral("customercode"));
    ASSERT_TRUE(card);
    QWidget* box = card->txtBox ? static_cast<QWidget*>(card->txtBox) : static_cast<QWidget*>(card->cmbBox.data());
    ASSERT_TRUE(box);
    box->setFocus();
    card->SetText(QStringLiteral("8001"));
    MsgBoxSeam::ClearLog();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
    EXPECT_EQ(Work().Customer, QStringLiteral("会员1"));
    EXPECT_EQ(Work().CustomerCode, QStringLiteral("M1"));
}

// The sign-bill panel's close button says what it is and closes the panel when clicked.
TEST_P(HotelBill, TheSignPanelClosesByItsOwnButton) {
    Unit("Hotel", 1, "101", 1);
    OpenBill(1166, Board("Hotel", "101"), 21);
    auto* close = w->frameQD->findChild<QPushButton*>(QStringLiteral("cmdExit"));
    ASSERT_TRUE(close);
    EXPECT_TRUE(!close->text().isEmpty() || !close->icon().isNull());
    w->frameQD->show();
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(w->frameQD->isHidden());
}

TEST_P(HotelBill, MemberCardIntoTheBill) {
    Member(1, "M1", "可用", 100, QString(), 0);
    Member(2, "M'2", "可用", 100, QString(), 0.8);
    Unit("Hotel", 1, "101", 1);
    OpenBill(1173, Board("Hotel", "101"), 21);
    EXPECT_FALSE(w->UpdateByCustomerCode(QStringLiteral("X9")));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("编号X9不存在，请重新输入!")});
    EXPECT_TRUE(Work().Customer.isEmpty());
    ASSERT_TRUE(w->UpdateByCustomerCode(QStringLiteral("M1")));
    EXPECT_EQ(Work().Customer, QStringLiteral("会员1"));
    EXPECT_EQ(Work().Tel, QStringLiteral("555"));
    EXPECT_EQ(Work().Agio, 1);
    EXPECT_EQ(Field(QStringLiteral("Customer")), QStringLiteral("会员1"));
    EXPECT_TRUE(w->mbChanged);
    // A quote in a card number is part of the number.
    ASSERT_TRUE(w->UpdateByCustomerCode(QStringLiteral("M'2")));
    EXPECT_EQ(Work().Agio, 0.8);
}

TEST_P(HotelBill, TechnicianAndRoomFeeLines) {
    Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
    OpenBill(1164, Board("Hotel", "101"), 24);
    auto service = std::make_shared<clsMtl>();
    service->Code = QStringLiteral("S1");
    service->Name = QStringLiteral("按摩");
    service->MtlType = 1;
    service->RateType = 4;
    service->XQDate = QStringLiteral("2024-05-20 11:30:00");
    w->mcMtl = service;
    w->mstrSelField = QStringLiteral("JS");
    w->InsertMtlEx(QStringLiteral("J7"), QStringLiteral("小李"), QVariant(QStringLiteral("3")));
    ASSERT_EQ(Lines(), 1);
    std::shared_ptr<clsMtl> m = GetRowMtl(*w->grdPage->grid(), w->grdPage->grid()->FixedRows());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Amount(), 1);
    EXPECT_EQ(m->CodeEx, QStringLiteral("J7"));
    EXPECT_EQ(m->OrderNo, 3);
    EXPECT_EQ(m->CusText2, QStringLiteral("小李"));
    EXPECT_EQ(Work().Remark, QStringLiteral("技师:J7预离:11:30"));
    EXPECT_EQ(Work().YDLKDate, QStringLiteral("2024-05-20 11:30:00"));
    // A room picked: the charging-method box cancelled keeps the header item's method.
    w->mstrSelField = QStringLiteral("fj");
    typed = {QStringLiteral("<cancel>")};
    w->InsertMtlEx(QStringLiteral("K9"), QStringLiteral("包房9"), QVariant());
    ASSERT_EQ(Lines(), 2);
    m = GetRowMtl(*w->grdPage->grid(), w->grdPage->grid()->FixedRows() + 1);
    EXPECT_EQ(m->Code, QStringLiteral("K9"));
    EXPECT_EQ(m->Name, QStringLiteral("房间费"));
    EXPECT_EQ(m->IsRoom, 1);
    EXPECT_EQ(m->MtlType, 2);
    EXPECT_EQ(m->HourJF, 1);
    EXPECT_EQ(m->RateType, 4);
    // Any other pick target adds nothing.
    w->mstrSelField = QStringLiteral("customer");
    w->InsertMtlEx(QStringLiteral("C1"), QStringLiteral("x"), QVariant());
    EXPECT_EQ(Lines(), 2);
}

// The consumption window's goods tree: every group opens, a group without sub-groups too, and what
// opening it shows can be double-clicked into the lines.
TEST_P(HotelBill, EveryGoodsGroupOfTheConsumptionTreeOpensToItsGoods) {
    for (const char* sql : {"Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '酒水', 1)",
                            "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (2, 0, '02', '食品', 2)",
                            "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (3, 2, '0201', '小吃', 1)",
                            "Insert Into Pub_CJB (ID, GroupID, Code, Name, SalePrice, MtlType) Values (1, 1, 'G1', '红酒', 73.51, 0)",
                            "Insert Into Pub_CJB (ID, GroupID, Code, Name, SalePrice, MtlType) Values (2, 3, 'G2', '花生', 8, 0)"})
        Exec(QString::fromUtf8(sql));
    Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState) Values (1, 'B1', '101', '正在消费')"));
    OpenBill(1164, Board("Hotel", "101"), 21);
    TreeView* tree = w->treeNavigate;
    // Opened as a click on its button opens it: only a node with a child shows one.
    const auto open = [&](const char* key) -> QTreeWidgetItem* {
        QTreeWidgetItem* node = tree->NodeByKey(QString::fromLatin1(key));
        if (!node) return nullptr;
        EXPECT_GT(node->childCount(), 0) << key << " shows no button";
        if (node->childCount() > 0 && !node->isExpanded()) w->treeNavigate_Expand(node);
        return node;
    };
    const auto children = [&](QTreeWidgetItem* node) {
        QStringList out;
        for (int i = 0; node && i < node->childCount(); ++i) out << TreeView::Key(node->child(i));
        return out.join(u' ').toStdString();
    };
    EXPECT_EQ(children(open("1K")), "1K1C");
    EXPECT_EQ(children(open("2K")), "3K");
    EXPECT_EQ(children(open("3K")), "3K2C");
    ASSERT_TRUE(tree->NodeByKey(QStringLiteral("1K1C")));
    EXPECT_TRUE(tree->NodeByKey(QStringLiteral("1K1C"))->text(0).endsWith(QStringLiteral("红酒[73.51]")));
    tree->setCurrentItem(tree->NodeByKey(QStringLiteral("1K1C")));
    w->treeNavigate_DblClick();
    ASSERT_EQ(Lines(), 1);
    EXPECT_EQ(Cell(1, "Code"), QStringLiteral("G1"));
}

TEST_P(HotelBill, RoomTreeAndRoomRows) {
    Exec(QStringLiteral("Insert Into hotel_group (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '标间', 1)"));
    Unit("Hotel", 1, "101", 0);
    Unit("Hotel", 2, "102", 1, 200, 30, 0, "B2");
    Unit("Hotel", 3, "103", 2);
    OpenBill(1162, Board("Hotel", "101"), 21);
    TreeView* tree = w->treeNavigate;
    ASSERT_GE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (TreeView::Key(tree->topLevelItem(i)) == QStringLiteral("1K")) group = tree->topLevelItem(i);
    ASSERT_TRUE(group);
    w->treeNavigate_Expand(group);
    w->treeNavigate_Expand(group);
    QStringList rooms;
    for (int i = 0; i < group->childCount(); ++i)
        if (TreeView::Key(group->child(i)).endsWith(u'C')) rooms << group->child(i)->text(0);
    EXPECT_EQ(rooms, (QStringList{QStringLiteral("101"), QStringLiteral("103")}));
    // A room double-clicked joins the bill once.
    for (int i = 0; i < group->childCount(); ++i)
        if (group->child(i)->text(0) == QStringLiteral("103")) tree->setCurrentItem(group->child(i));
    w->treeNavigate_DblClick();
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(Cell(2, "Code"), QStringLiteral("103"));
    w->treeNavigate_DblClick();
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("该房间已经选择！")});
    // A group node adds nothing.
    tree->setCurrentItem(group);
    w->treeNavigate_DblClick();
    EXPECT_EQ(Lines(), 2);
}

// Keys and a paste reach the box as a user sends them: what would not be an amount up to the bill total stays out.
TEST_P(HotelBill, OnAccountAmountIsJudgedByTheTextAKeyMakes) {
    Unit("Hotel", 1, "101", 1, 200, 30, 0, "B1");
    OpenBill(1166, Board("Hotel", "101"), 21);
    ASSERT_TRUE(w->txtGZMoney);
    w->mcHotel->TotalPrice = 200;
    w->mcHotel->YJMoney = 10;
    QLineEdit* box = w->txtGZMoney;
    box->clear();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("ab-,9999"));
    EXPECT_EQ(box->text(), QStringLiteral("99"));
    QGuiApplication::clipboard()->setText(QStringLiteral("x9999"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("99"));
    QTest::keyClicks(box, QStringLiteral(".5."));
    EXPECT_EQ(box->text(), QStringLiteral("99.5"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("99."));
    QTest::keyClicks(box, QStringLiteral("5"));
    EXPECT_EQ(w->mcHotel->GZMoney, 99.5);
    EXPECT_EQ(Field(QStringLiteral("BKZFMoney")), QStringLiteral("90.5"));
    EXPECT_EQ(Field(QStringLiteral("SSMoney")), QStringLiteral("90.5"));
}

// The list window's card commands ask the same check: a scrambled password opens once and is hashed.
TEST_P(HotelBill, CardPasswordsOfOldAreHashedOnFirstUse) {
    struct {
        QString stored, typed;
        bool opens, hashed;
    } cases[] = {
        {QString(), QString(), true, false},
        {QString(), QStringLiteral("x"), false, false},
        {QStringLiteral("abc"), QStringLiteral("abc"), true, true},
        {QStringLiteral("abc"), QStringLiteral("ABC"), false, false},
        {EncodePwd(QStringLiteral("abc")), QStringLiteral("abc"), true, true},
        {HashUserPwd(QStringLiteral("abc")), QStringLiteral("abc"), true, false},
    };
    long id = 0;
    for (const auto& c : cases) {
        ++id;
        Member(id, QString::number(id).toUtf8().constData(), "可用", 0, c.stored);
        EXPECT_EQ(MatchMemberCardPwd(gDbData.get(), QStringLiteral("Member"), id, c.stored, c.typed), c.opens) << id;
        const QString now = Scalar(QStringLiteral("Select pwd From Member Where ID=") + QString::number(id)).toString();
        EXPECT_EQ(now != c.stored, c.hashed) << id;
        if (c.hashed) {
            EXPECT_TRUE(MatchMemberCardPwd(nullptr, QStringLiteral("Member"), id, now, c.typed)) << id;
        }
    }
}

class ProbeHotelBill : public ProbeOn<HotelBill> {};

TEST_P(ProbeHotelBill, BillWindowDepositAndCard) {
    Unit("Hotel", 1, "101", 2, 200, 30, 100);
    QStringList lines = Run({QStringLiteral("hotel"), QStringLiteral("1162"), QStringLiteral("Hotel:101"), QStringLiteral("--soft"),
                             QStringLiteral("21")});
    for (const char* want : {"open\t1162\t2102", "kind\t3", "flag\t房间号：101", "bill\tYJMoney\t100", "bill\tPrice\t200",
                             "bill\tBillMan\tAdmin"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, YJMoney) Values (1, 'B1', '101', 1000)"));
    Exec(QStringLiteral("Insert Into Hotel_YJGL (ID, BillCode, RelBillCode, TotalPrice) Values (1, 'B1', 'B1', 1000)"));
    EXPECT_EQ(Run({QStringLiteral("hoteldeposit"), QStringLiteral("B1"), QStringLiteral("BillCode=YJ1"), QStringLiteral("YJMoney=500")}),
              QStringList{QStringLiteral("YJMoney\t1500")});
    Member(1, "M1", "可用", 50, HashUserPwd(QStringLiteral("p")));
    {
        ScopedEnv answers{"LANXU_MSGBOX_ANSWERS", QStringLiteral("p")};
        lines = Run({QStringLiteral("hotelcard"), QStringLiteral("M1"), QStringLiteral("储值卡扣除"), QStringLiteral("20")});
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0], QStringLiteral("True")) << lines.join(u'\n').toStdString();
    }
    {
        ScopedEnv answers{"LANXU_MSGBOX_ANSWERS", QStringLiteral("q")};
        lines = Run({QStringLiteral("hotelcard"), QStringLiteral("M1"), QStringLiteral("储值卡扣除"), QStringLiteral("20")});
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0], QStringLiteral("False"));
        EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("密码不正确，请重新输入,无法结账!")));
    }
}

// The probe's roads to a bill's lines, totals and deposit refuse a settled bill with the window's words
// and write nothing.
TEST_P(ProbeHotelBill, ASettledBillIsWrittenByNoRoad) {
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RelBillCode, TotalSumHK, TotalPrice, YJMoney) "
                        "Values (1, 'B1', '101', 'S1', 226, 220, 0)"));
    Exec(QStringLiteral("Insert Into Hotel_SFB (ID, BillCode, Code, TotalPrice) Values (1, 'S1', '101', 220)"));
    Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, IsRoom, Amount, OriginPrice, CJPrice, "
                        "Agio, Price, SumP) Values (1, 'B1', 1, '101', '主房间费', 6, 1, 1, 206, 206, 1, 206, 206)"));
    Line(2, "B1", "G1", 20);
    const auto stored = [&] {
        return QStringList{CStr(Scalar(QStringLiteral("Select TotalPrice From Hotel_BKKD"))), CStr(Scalar(QStringLiteral("Select YJMoney From Hotel_BKKD"))),
                           CStr(Scalar(QStringLiteral("Select Count(*) From Hotel_YJGL"))), CStr(Scalar(QStringLiteral("Select Count(*) From Hotel_XFMX"))),
                           CStr(Scalar(QStringLiteral("Select Sum(StopJS) From Hotel_XFMX")))}
            .join(u' ')
            .toStdString();
    };
    const std::string before = stored();
    const QString note = HotelSettledText(QStringLiteral("S1"));
    const struct {
        QStringList args;
        QString want; // the output's first line starts so
    } roads[] = {
        {{QStringLiteral("hotelcalc"), QStringLiteral("B1")}, QStringLiteral("error\t")},
        {{QStringLiteral("hoteldeposit"), QStringLiteral("B1"), QStringLiteral("BillCode=YJ1"), QStringLiteral("YJMoney=500")},
         QStringLiteral("error\t")},
        {{QStringLiteral("hotelminline"), QStringLiteral("add"), QStringLiteral("101"), QStringLiteral("B1"), QStringLiteral("300"),
          QStringLiteral("220")},
         QStringLiteral("error\t")},
        {{QStringLiteral("hotellines"), QStringLiteral("Hotel_XFMX"), QStringLiteral("B1"), QStringLiteral("save")}, QStringLiteral("saved\tFalse")},
        {{QStringLiteral("hotellines"), QStringLiteral("Hotel_XFMX"), QStringLiteral("B1"), QStringLiteral("stop=1:1")},
         QStringLiteral("row\tB1\t101\t主房间费\t1\t206\t0\t0")},
    };
    QProcessEnvironment ok;
    ok.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QStringLiteral("OK"));
    for (const auto& r : roads) {
        SCOPED_TRACE(r.args.join(u' ').toStdString());
        const QStringList lines = Run(r.args, ok);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[0].startsWith(r.want)) << lines.join(u'\n').toStdString();
        if (r.want == QStringLiteral("error\t")) { EXPECT_TRUE(lines[0].contains(note)) << lines[0].toStdString(); }
        EXPECT_EQ(stored(), before);
    }
}

// Save presses print whether they saved; OK goes on to the next step's window, and `next` acts there.
TEST_P(ProbeHotelBill, SavePressesAndTheNextStep) {
    Unit("Hotel", 1, "101", 0, 200, 30, 100);
    const QStringList lines = Run({QStringLiteral("hotel"), QStringLiteral("1162"), QStringLiteral("Hotel:101"), QStringLiteral("--soft"),
                                   QStringLiteral("21"), QStringLiteral("button=JZ"), QStringLiteral("next"), QStringLiteral("button=Save"),
                                   QStringLiteral("next")});
    const QString all = lines.join(u'\n');
    EXPECT_EQ(lines.filter(QStringLiteral("saved\t")), (QStringList{QStringLiteral("saved\tTrue"), QStringLiteral("saved\tTrue")})) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("open\t1164\t2103"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("nonext"))) << all.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Hotel_BKKD Where RZState='正在消费'")).toInt(), 1);
}

// A settled bill reached with its code: shown, its quantity not typed, OK saying why and writing nothing.
TEST_P(ProbeHotelBill, ASettledBillReachedByItsCodeIsOnlyShown) {
    Unit("Hotel", 1, "101", 0, 206, 30, 0);
    Exec(QStringLiteral("Insert Into Hotel_BKKD (ID, BillCode, Code, RZState, RelBillCode, TotalSumHK, TotalPrice) Values (1, 'B1', '101', "
                        "'已经离店', 'S1', 226, 226)"));
    Exec(QStringLiteral("Insert Into Hotel_SFB (ID, BillCode, JSState, TotalPrice) Values (1, 'S1', '已结账', 226)"));
    Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, IsRoom, Amount, OriginPrice, CJPrice, "
                        "Agio, Price, SumP) Values (1, 'B1', 1, '101', '主房间费', 6, 1, 1, 206, 206, 1, 206, 206), "
                        "(2, 'B1', 2, 'G1', '啤酒', 6, 0, 4, 5, 5, 1, 5, 20)"));
    const QStringList lines = Run({QStringLiteral("hotel"), QStringLiteral("1164"), QStringLiteral("Hotel:101"), QStringLiteral("--soft"),
                                   QStringLiteral("21"), QStringLiteral("--bill"), QStringLiteral("BillCode=B1"), QStringLiteral("cell=2,Amount,3"),
                                   QStringLiteral("button=OK")});
    const QString all = lines.join(u'\n');
    for (const QString& want : {QStringLiteral("refused\tAmount"), QStringLiteral("saved\tFalse"),
                                QStringLiteral("msgbox\tExclamation\t") + HotelSettledText(QStringLiteral("S1"))})
        EXPECT_TRUE(lines.contains(want)) << want.toStdString() << "\n" << all.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("caption\t")).value(0).contains(QStringLiteral("[查看模式]"))) << all.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Sum(Amount) From Hotel_XFMX Where BillCode='B1'")).toDouble(), 5);
    EXPECT_EQ(Run({QStringLiteral("reconcile")}), QStringList{});
}

DB_ENGINES(ProbeHotelBill);

} // namespace
