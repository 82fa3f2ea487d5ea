// Saving a voucher from its window whole or not at all, the commands new, edit, delete and void, stepping
// through the stored vouchers, and OK's hand-over to the list window, on both engines.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "services/Globals.h"
#include "services/clsPerm.h"
#include "services/mdlJxc.h"
#include "support/ProbeFixture.h"
#include "support/OwnPgCluster.h"
#include "support/ProbeHome.h"
#include "support/TestEnv.h"
#include "util/vb.h"
#include "vouchers/OrderWindowFixture.h"
#include "vouchers/dlgFindOrder.h"
#include "vouchers/mdlJxc_Rel.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

// A list window that records OK's hand-over.
class RecordingList : public QWidget, public OrderListWindow {
public:
    QStringList calls;
    void LoadOrderToGridByRow(std::shared_ptr<clsOrder>& cOrder, long iMsgID) override {
        calls << cOrder->Code + u':' + QString::number(iMsgID);
    }
};

class OrderSaveTest : public OrderWindowTest {
protected:
    void SetUp() override {
        OrderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AllowZeroKC = 1;
        AutoCKTip = 1;
        AutoBuildLLD = 0;
        OnlySeeMe = 0;
        UserCKList.clear();
        Exec(QStringLiteral("Delete From JXC_CK"));
        Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)"));
        Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (2, '02', 'W2', 2)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, MtlType) Values (1, 'G1', '甲', '个', 6, 10, 0)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, MtlType) Values (2, 'G2', '乙', '个', 4, 5, 0)"));
    }
    void TearDown() override {
        RelOrders() = {UpdateRelOrderExec, UpdateRelOrderFlag, UpdateRelOrderInfo};
        AllowZeroKC = 0;
        AutoCKTip = 0;
        AutoBuildLLD = 0;
        OnlySeeMe = 0;
        UserCKList.clear();
        OrderWindowTest::TearDown();
    }
    double Num(const QString& sql) { return Scalar(sql).toDouble(); }
    double Stock(const char* ck, const char* code) {
        return Num(QStringLiteral("Select Sum(Amount*IOType) From v_cjkc Where CKName='%1' And CLCode='%2'")
                       .arg(QString::fromUtf8(ck), QString::fromUtf8(code)));
    }
    int Vouchers(long type) { return int(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=") + QString::number(type))); }
    void SetField(const char* key, const QString& text) {
        ControlItem* item = w->mCtrlItems->GetItem(QString::fromLatin1(key));
        ASSERT_TRUE(item) << key;
        if (auto* cmb = qobject_cast<QComboBox*>(item->mCtrl.data()); cmb && !cmb->isEditable())
            cmb->setCurrentIndex(cmb->findText(text));
        else item->SetText(text);
    }
    // Goods picked and their quantity typed, as a user enters a line.
    void AddLine(const char* code, double amount) {
        auto m = GetMtlByFieldEx(QString::fromLatin1(code), QStringLiteral("v_Pub_CJB"), QStringLiteral("Code"));
        m->SetOriginPrice(m->SalePrice);
        w->InsertMtl(m.get(), true);
        GridModel* g = w->grdPage->grid();
        int row = g->Rows() - 1;
        while (row >= g->FixedRows() && GetRowMtl(*g, row)->Code != QLatin1String(code)) --row;
        ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QStringLiteral("Amount"))) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(QString::number(amount)));
    }
    // A new voucher of the type with its header and lines entered.
    void NewVoucher(long type, std::initializer_list<std::pair<const char*, double>> lines, const char* inCK = "W1",
                    const char* outCK = "") {
        Open(QString(), type);
        if (w->mCtrlItems->GetItem(QStringLiteral("Vender"))) SetField("Vender", QStringLiteral("供方"));
        if (w->mCtrlItems->GetItem(QStringLiteral("Customer"))) SetField("Customer", QStringLiteral("客户"));
        if (*inCK && w->mCtrlItems->GetItem(QStringLiteral("InCK"))) SetField("InCK", QString::fromUtf8(inCK));
        if (*outCK && w->mCtrlItems->GetItem(QStringLiteral("OutCK"))) SetField("OutCK", QString::fromUtf8(outCK));
        for (const auto& [code, amount] : lines) AddLine(code, amount);
    }
    std::string ReadErrLog() {
        QFile f(home.File(QStringLiteral("Log/ErrorOper.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    QStringList Boxes() {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.text;
        MsgBoxSeam::ClearLog();
        return out;
    }
};

TEST_P(OrderSaveTest, ANewReceiptIsStoredWholeAndItsNextSaveEditsIt) {
    NewVoucher(31, {{"G1", 5}, {"G2", 2}});
    const QString code = w->txtCode->text();
    ASSERT_FALSE(code.isEmpty());
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已经成功保存到数据库中!")});
    const long id = w->mcOrder->ID;
    EXPECT_NE(id, 0);
    EXPECT_FALSE(w->mbChanged);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='") + code + u'\''), 2);
    EXPECT_EQ(Stock("W1", "G1"), 5);
    EXPECT_EQ(Scalar(QStringLiteral("Select Vender From JXC_IOCK Where Code='") + code + u'\'').toString(), QStringLiteral("供方"));
    // The second save goes by the stored ID: the edit road, no second header.
    AddLine("G1", 3);
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("保存或修改单据成功！")});
    EXPECT_EQ(w->mcOrder->ID, id);
    EXPECT_EQ(Vouchers(31), 1);
    EXPECT_EQ(Stock("W1", "G1"), 8);
    // A goods taken out of the grid leaves the stock too.
    GridModel* g = w->grdPage->grid();
    for (int r = g->Rows() - 1; r >= g->FixedRows(); --r)
        if (GetRowMtl(*g, r)->Code == QLatin1String("G2")) g->RemoveItem(r);
    ASSERT_TRUE(w->ProcSaveOrder(false));
    EXPECT_EQ(Stock("W1", "G2"), 0);
}

// AutoBuildLLD: a receipt with an issuing department builds its direct issue once.
TEST_P(OrderSaveTest, AReceiptBuildsItsDirectIssueOnce) {
    AutoBuildLLD = 1;
    NewVoucher(31, {{"G1", 5}});
    w->mcOrder->InDepartMent = QStringLiteral("设备部");
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString built = QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=51 And OldCode='") + w->mcOrder->Code + u'\'';
    EXPECT_EQ(Num(built), 1);
    // The issue's lines reference the receipt: a later save is refused and builds nothing more.
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    EXPECT_TRUE(Boxes().value(0).startsWith(QStringLiteral("该单据已被引用，无法修改或删除！")));
    EXPECT_EQ(Num(built), 1);
    EXPECT_EQ(Stock("W1", "G1"), 0); // received and issued straight on
}

// The checks in their order: each refuses with its message and writes nothing.
TEST_P(OrderSaveTest, ChecksRefuseInOrderAndWriteNothing) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* box;
    };
    const Case cases[] = {
        {"audited", [this] { w->mcOrder->CheckFlag = 1; }, "单据已经审核过，不能修改!"},
        {"no number", [this] { w->txtCode->clear(); }, "单据号为空无法保存，可能是因为网络不畅通导致！"},
        {"no warehouse", [this] { SetField("InCK", QString()); }, "请选择仓库！"},
        {"no lines", [this] { w->grdPage->grid()->SetRows(w->grdPage->grid()->FixedRows()); },
         "单据没有数据，将无法保存！"},
        {"zero quantity",
         [this] {
             GridModel* g = w->grdPage->grid();
             GetRowMtl(*g, g->FixedRows())->SetAmount(0);
         },
         "商品[G1]数量为0,请输入数量或者删除！"},
    };
    for (const Case& c : cases) {
        NewVoucher(31, {{"G1", 5}, {"G2", 1}});
        c.prepare();
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->ProcSaveOrder(false)) << c.name;
        const QStringList boxes = Boxes();
        ASSERT_FALSE(boxes.isEmpty()) << c.name;
        EXPECT_EQ(boxes[0], QString::fromUtf8(c.box)) << c.name;
        EXPECT_EQ(Vouchers(31), 0) << c.name;
        w->mbChanged = false;
        w->close();
    }
}

// A failure in the middle of the save leaves the database as before and the window as it was.
TEST_P(OrderSaveTest, AFailureMidSaveLeavesNothingAndKeepsTheEntries) {
    NewVoucher(31, {{"G1", 5}, {"G2", 1}});
    GridModel* g = w->grdPage->grid();
    GetRowMtl(*g, g->FixedRows() + 1)->RelBillCode = QStringLiteral("PO1");
    RelOrders().UpdateRelOrderExec = [](const QString&, long, long, const clsOrder*) { Err::Raise(-1, QStringLiteral("injected")); };
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    EXPECT_TRUE(Boxes().last().startsWith(QStringLiteral("保存失败")));
    EXPECT_EQ(Vouchers(31), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB")), 0);
    EXPECT_EQ(Stock("W1", "G1"), 0);
    EXPECT_EQ(w->mcOrder->ID, 0);
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(GetRowMtl(*g, g->FixedRows())->ID, -1);
    // Mended, the same entries are stored.
    RelOrders().UpdateRelOrderExec = nullptr;
    EXPECT_TRUE(w->ProcSaveOrder(false));
    EXPECT_EQ(Vouchers(31), 1);
    EXPECT_EQ(Stock("W1", "G1"), 5);
}

// A number another user stored meanwhile: this voucher takes the next free one; the other stays untouched.
TEST_P(OrderSaveTest, ANumberStoredMeanwhileBecomesTheNextFreeOne) {
    NewVoucher(31, {{"G1", 5}});
    const QString code = w->txtCode->text();
    StoreIOCK(90, 31, code, QStringLiteral(", '别家', '', 'W2', '', 'Other', '2024-05-20', 1, 0, 0, 0, 0"), {{"G2", 7, 1, 1, 0}});
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_NE(w->txtCode->text(), code);
    EXPECT_EQ(w->mcOrder->Code, w->txtCode->text());
    EXPECT_EQ(Vouchers(31), 2);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='") + code + u'\''), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Vender From JXC_IOCK Where Code='") + code + u'\'').toString(), QStringLiteral("别家"));
    // The master table refuses a second voucher of one type and number.
    EXPECT_FALSE(db.ExecSQL(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code) Values (91, 31, '") + code + QStringLiteral("')")));
}

// A transfer stores each line leaving one warehouse and entering the other under new IDs.
TEST_P(OrderSaveTest, TransferLinesLeaveOneWarehouseAndEnterTheOther) {
    StoreIOCK(80, 31, QStringLiteral("R0"), QStringLiteral(", '供方', '', 'W2', '', 'Admin', '2024-05-01', 0, 0, 0, 0, 0"),
              {{"G1", 10, 1, 1, 0}});
    Exec(QStringLiteral("Update JXC_IOCKCJB Set CKName='W2' Where BillCode='R0'"));
    Open(QString(), 57);
    SetField("InCK", QStringLiteral("W1"));
    SetField("OutCK", QStringLiteral("W2"));
    AddLine("G1", 4);
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->txtCode->text();
    const QString lines = QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='") + code + u'\'';
    EXPECT_EQ(Num(lines + QStringLiteral(" And IOType=-1 And CKName='W2'")), 1);
    EXPECT_EQ(Num(lines + QStringLiteral(" And IOType=1 And CKName='W1'")), 1);
    EXPECT_EQ(Stock("W1", "G1"), 4);
    EXPECT_EQ(Stock("W2", "G1"), 6);
}

// An assembly stores the assembled goods with one sign and its components with the other, by ZZCXType.
TEST_P(OrderSaveTest, AssemblySignsFollowTheDirection) {
    for (long zz : {0L, 1L}) {
        const QString code = QStringLiteral("ZZ") + QString::number(zz);
        StoreIOCK(10 + zz, 58, code,
                  QStringLiteral(", '', '', 'W1', 'W1', 'Admin', '2024-05-02 00:00:00', 0, 0, 0, 0, ") + QString::number(zz), {});
        Open(code, 58);
        SetField("InCK", QStringLiteral("W1"));
        SetField("CLCode", QStringLiteral("G1"));
        SetField("Amount", QStringLiteral("1"));
        AddLine("G2", 2);
        ASSERT_TRUE(w->ProcSaveOrder(false)) << zz << Boxes().join(u'\n').toStdString();
        const QString lines = QStringLiteral("Select IOType From JXC_IOCKCJB Where BillCode='") + code + QStringLiteral("' And CLCode=");
        EXPECT_EQ(Num(lines + QStringLiteral("'G1' And IsZZCX=1")), zz == 0 ? 1 : -1) << zz;
        EXPECT_EQ(Num(lines + QStringLiteral("'G2'")), zz == 0 ? -1 : 1) << zz;
        w->close();
    }
}

// The last stock is issued once; AutoCKTip 0 lets the issue go below zero with the warning only.
TEST_P(OrderSaveTest, NegativeStockIsRefusedUnlessTheTipIsOff) {
    AllowZeroKC = 0;
    StoreIOCK(80, 31, QStringLiteral("R0"), QStringLiteral(", '供方', '', 'W1', '', 'Admin', '2024-05-01', 0, 0, 0, 0, 0"),
              {{"G1", 3, 1, 1, 0}});
    Exec(QStringLiteral("Update JXC_IOCKCJB Set CKName='W1' Where BillCode='R0'"));
    NewVoucher(51, {{"G1", 5}}, "", "W1");
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    const QStringList boxes = Boxes();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("将出现负库存-2小于零!"))) << boxes[0].toStdString();
    EXPECT_EQ(Vouchers(51), 0);
    AutoCKTip = 0;
    EXPECT_TRUE(w->ProcSaveOrder(false));
    EXPECT_EQ(Stock("W1", "G1"), -2);
}

// Delete and void take their effects back in one go: stock of the stored lines and the voucher's rows.
TEST_P(OrderSaveTest, DeleteAndVoidUndoTheVoucher) {
    NewVoucher(31, {{"G1", 5}});
    ASSERT_TRUE(w->ProcSaveOrder(false));
    const QString first = w->txtCode->text();
    // The grid no longer matches the stored lines: the stock undo follows what was stored.
    w->grdPage->grid()->SetRows(w->grdPage->grid()->FixedRows());
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    MsgBoxSeam::ClearLog();
    w->ProcOrder(4, true);
    EXPECT_TRUE(w->mbOperDone) << MsgBoxSeam::Log().value(0).text.toStdString() << ReadErrLog();
    EXPECT_EQ(Vouchers(31), 0);
    EXPECT_EQ(Stock("W1", "G1"), 0);
    EXPECT_TRUE(Boxes().contains(QStringLiteral("已经是最后项了")));
    EXPECT_FALSE(w->mcOrder);
    w->close();

    NewVoucher(31, {{"G1", 5}});
    ASSERT_TRUE(w->ProcSaveOrder(false));
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->ProcOrder(9, true);
    EXPECT_EQ(Num(QStringLiteral("Select FlagE From JXC_IOCK Where Code='") + w->txtCode->text() + u'\''), -1);
    EXPECT_EQ(Stock("W1", "G1"), 0);
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("作废"));
    EXPECT_TRUE(w->HeaderLocked());
    w->close();
    // The top bar's delete button captioned "作废" voids too.
    NewVoucher(31, {{"G1", 2}});
    ASSERT_TRUE(w->ProcSaveOrder(false));
    w->Button(0, QStringLiteral("Delete"))->setText(QStringLiteral("作废"));
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->tbrTop_ButtonClick(0, QStringLiteral("Delete"));
    EXPECT_EQ(Num(QStringLiteral("Select FlagE From JXC_IOCK Where Code='") + w->txtCode->text() + u'\''), -1);
    // Not yet stored: refused with its message.
    w->close();
    NewVoucher(31, {{"G1", 1}});
    MsgBoxSeam::ClearLog();
    w->ProcOrder(4, true);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("单据还未增加到数据库，无法删除！")});
    (void)first;
}

// Stepping through the stored vouchers by ID, within the user's store list.
TEST_P(OrderSaveTest, NavigationStepsByIDWithinTheStoreList) {
    const QString tail = QStringLiteral(", '供方', '', '%1', '', '%2', '2024-05-01', 0, 0, 0, 0, 0");
    StoreIOCK(10, 31, QStringLiteral("A"), tail.arg(QStringLiteral("W1"), QStringLiteral("Admin")), {{"G1", 1, 1, 1, 0}});
    StoreIOCK(20, 31, QStringLiteral("B"), tail.arg(QStringLiteral("W2"), QStringLiteral("Other")), {{"G1", 1, 1, 1, 0}});
    StoreIOCK(30, 31, QStringLiteral("C"), tail.arg(QStringLiteral("W1"), QStringLiteral("Other")), {{"G1", 1, 1, 1, 0}});
    Open(QString(), 31);
    // A new voucher: stepping on does nothing, stepping back opens the last.
    w->FindOrder(2);
    EXPECT_EQ(w->txtCode->text().isEmpty(), false);
    EXPECT_EQ(w->mcOrder->ID, 0);
    w->FindOrder(1);
    EXPECT_EQ(w->mcOrder->Code, QStringLiteral("C"));
    EXPECT_EQ(w->mlngOperType, 3);
    w->FindOrder(1);
    EXPECT_EQ(w->mcOrder->Code, QStringLiteral("B"));
    w->FindOrder(0);
    EXPECT_EQ(w->mcOrder->Code, QStringLiteral("A"));
    MsgBoxSeam::ClearLog();
    w->FindOrder(1);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已经是最前项了")});
    EXPECT_EQ(w->mcOrder->Code, QStringLiteral("A"));
    // A store list of W1 skips B.
    UserCKList = QStringLiteral("'W1'");
    w->FindOrder(2);
    EXPECT_EQ(w->mcOrder->Code, QStringLiteral("C"));
    w->FindOrder(2);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已经是最后项了")});
    // A changed voucher is offered for saving first.
    w->mbChanged = true;
    MsgBoxSeam::Script({QStringLiteral("No")});
    w->FindOrder(0);
    EXPECT_EQ(Boxes().value(0), QStringLiteral("单据已经改变，是否保存新单据?"));
    EXPECT_EQ(w->mcOrder->Code, QStringLiteral("A"));
    w->close();
    Open(QString(), 33);
    w->FindOrder(0);
    EXPECT_EQ(Boxes().last(), QStringLiteral("数据库中不存在记录！"));
}

// "Set" opens the category editor for a user holding 1246, 1249 and 1073; nobody else gets it.
TEST_P(OrderSaveTest, SetOpensTheCategoryEditorOnlyWithItsRights) {
    int opened = 0;
    const auto saved = FindOrderCategoryWindow();
    FindOrderCategoryWindow() = [&] { ++opened; };
    const auto savedPerms = PermDict;
    for (long id : {1246, 1249, 1073}) {
        clsPerm p;
        p.PermString = QStringLiteral("AAAAAAAAAA");
        PermDict.insert(PermKey(PermUserID, id), p);
    }
    NewVoucher(31, {{"G1", 5}}, "W1");
    w->tbrTop_ButtonClick(0, QStringLiteral("Set"));
    EXPECT_EQ(opened, 1);
    PermDict[PermKey(PermUserID, 1249)].PermString = QStringLiteral("XXXXXXXXXX");
    w->tbrTop_ButtonClick(0, QStringLiteral("Set"));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Boxes().last().contains(QStringLiteral("没有对该操作的权限")));
    PermDict = savedPerms;
    FindOrderCategoryWindow() = saved;
}

// OK saves, hands the voucher to the list window (2 new, 3 stored) and hides; a refused save keeps it.
TEST_P(OrderSaveTest, OkHandsTheVoucherToTheListWindow) {
    RecordingList list;
    NewVoucher(31, {{"G1", 5}}, "W1");
    w->SetParentForm(&list);
    w->ProcOK();
    EXPECT_EQ(w->mRet, 1);
    EXPECT_TRUE(w->isHidden());
    ASSERT_EQ(list.calls.size(), 1);
    EXPECT_EQ(list.calls[0], w->mcOrder->Code + QStringLiteral(":2"));
    w->show();
    w->mRet = 2;
    w->tbrTop_ButtonClick(0, QStringLiteral("Edit"));
    w->ProcOK();
    EXPECT_EQ(list.calls.value(1), w->mcOrder->Code + QStringLiteral(":3"));
    // Audited: refused, the window stays.
    w->show();
    w->mRet = 2;
    w->mcOrder->CheckFlag = 1;
    w->ProcOK();
    EXPECT_EQ(w->mRet, 2);
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(list.calls.size(), 2);
    // A referenced voucher's edit is refused: OK neither hands back nor hides.
    w->mcOrder->CheckFlag = 0;
    StoreIOCK(95, 51, QStringLiteral("OUT9"), QStringLiteral(", '', '', '', 'W1', 'Admin', '2024-05-01', 0, 0, 0, 0, 0"),
              {{"G1", 1, 1, -1, 0}});
    Exec(QStringLiteral("Update JXC_IOCKCJB Set RelBillCode='") + w->mcOrder->Code + QStringLiteral("' Where BillCode='OUT9'"));
    w->ProcOK();
    EXPECT_EQ(w->mRet, 2);
    EXPECT_EQ(list.calls.size(), 2);
}

DB_ENGINES(OrderSaveTest);

// Two programs save vouchers of one type at once on a server: no number is shared, and of two issues of
// the last stock one is refused with nothing of it written.
TEST_P(OrderSaveTest, TwoServerConnectionsSavingAtOnce) {
    if (!Pg()) GTEST_SKIP() << "two server connections";
    Parms({{QStringLiteral("AllowZeroKC"), QStringLiteral("0")}});
    StoreIOCK(80, 31, QStringLiteral("R0"), QStringLiteral(", '供方', '', 'W1', '', 'Admin', '2024-05-01', 0, 0, 0, 0, 0"),
              {{"G1", 5, 1, 1, 0}});
    Exec(QStringLiteral("Update JXC_IOCKCJB Set CKName='W1' Where BillCode='R0'"));
    const QStringList target{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName};
    QProcessEnvironment answers;
    answers.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QStringLiteral("OK"));
    ProbeHome home;
    auto both = [&](const QStringList& args) {
        QProcess a, b;
        home.Start(a, target, QStringLiteral("Admin"), args, answers);
        home.Start(b, target, QStringLiteral("Admin"), args, answers);
        EXPECT_TRUE(a.waitForFinished(120000));
        EXPECT_TRUE(b.waitForFinished(120000));
        return QString::fromUtf8(a.readAllStandardOutput()) + QString::fromUtf8(b.readAllStandardOutput());
    };
    const QString receipts = both({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("field=Vender=供方"),
                                   QStringLiteral("field=InCK=W2"), QStringLiteral("line=G2,1"), QStringLiteral("button=Save")});
    EXPECT_EQ(Num(QStringLiteral("Select Count(Distinct Code) From JXC_IOCK Where OrderType=31 And InCK='W2'")), 2)
        << receipts.toStdString();
    const QString issues = both({QStringLiteral("order"), QStringLiteral("51"), QStringLiteral("field=OutCK=W1"),
                                 QStringLiteral("line=G1,5"), QStringLiteral("button=Save")});
    EXPECT_EQ(Vouchers(51), 1) << issues.toStdString();
    EXPECT_EQ(Stock("W1", "G1"), 0);
    EXPECT_TRUE(issues.contains(QStringLiteral("将出现负库存-5小于零!"))) << issues.toStdString();
}

class ProbeOrderSaveTest : public ProbeOn<OrderSaveTest> {};

// The probe enters, saves and steps as a user does, and OK reports to the list window.
TEST_P(ProbeOrderSaveTest, OrderActionsEnterSaveAndHandOver) {
    if (Pg()) GTEST_SKIP() << "the probe runs on the SQLite account set";
    const QStringList lines =
        Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("-"), QStringLiteral("--modal"), QStringLiteral("--owner"),
             QStringLiteral("field=Vender=供方"), QStringLiteral("field=InCK=W1"), QStringLiteral("date=2024-05-18"),
             QStringLiteral("line=G1,5,7"), QStringLiteral("line=G2,2"), QStringLiteral("button=Cancel"), QStringLiteral("button=OK")});
    const QString code = Scalar(QStringLiteral("Select Code From JXC_IOCK Where OrderType=31")).toString();
    for (const QString& want : {QStringLiteral("refused\tCancel"), QStringLiteral("call\tLoadOrderToGridByRow\t") + code + QStringLiteral("\t2"),
                                QStringLiteral("mRet\t1"), QStringLiteral("msgbox\tInformation\t已经成功保存到数据库中!")})
        EXPECT_TRUE(lines.contains(want)) << want.toStdString() << "\n" << lines.join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select BillDate From JXC_IOCK Where Code='") + code + u'\'').toString().left(10), QStringLiteral("2024-05-18"));
    EXPECT_EQ(Num(QStringLiteral("Select Sum(Amount*Price) From JXC_IOCKCJB Where BillCode='") + code + u'\''), 43); // G2 at cost
    // Stepping back from a new voucher opens the stored one; a change dropped asks nothing on closing.
    const QStringList back = Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("-"), QStringLiteral("field=Vender=别家"),
                                  QStringLiteral("discard"), QStringLiteral("button=Pre")});
    EXPECT_TRUE(back.contains(QStringLiteral("code\t") + code)) << back.join(u'\n').toStdString();
    for (const QString& l : back) EXPECT_FALSE(l.contains(QStringLiteral("是否保存"))) << l.toStdString();
}

DB_ENGINES(ProbeOrderSaveTest);

} // namespace

namespace {
// The same on a server of the test's own, which goes down and comes back under the open window.
using OrderOutageTest = OnOwnServer<OrderSaveTest>;
INSTANTIATE_TEST_SUITE_P(Server, OrderOutageTest, ::testing::Values(1L));
} // namespace

TEST_P(OrderOutageTest, AReceiptSavedWhileTheServerIsDownSaysSoKeepsItsLinesAndIsStoredWhenItIsBack) {
    NewVoucher(31, {{"G1", 5}, {"G2", 2}});
    ASSERT_TRUE(server->Stop());
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    const QStringList told = Told();
    MsgBoxSeam::ClearLog();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(ServerLostText())) << told[0].toStdString();
    EXPECT_EQ(w->mcOrder->ID, 0);
    EXPECT_EQ(Lines(), 2);

    ASSERT_TRUE(server->Start());
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Vouchers(31), 1);
    EXPECT_EQ(Stock("W1", "G1"), 5);
    EXPECT_EQ(Stock("W1", "G2"), 2);
}
