// Saving a voucher from its window whole or not at all, the commands new, edit, delete and void, stepping
// through the stored vouchers, and OK's hand-over to the list window, on both engines.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QDateEdit>
#include <QFontMetrics>

#include "app/StartupWindows.h"
#include "goods/MtlRow.h"
#include "platform/db/ServerLink.h"
#include "grid/dlgInput.h"
#include "platform/ui/Twips.h"
#include "grid/GridSeams.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/mdlGridEx_Mtl.h"
#include "services/ServiceGlobals.h"
#include "services/clsFee.h"
#include "services/clsPerm.h"
#include "services/mdlJxc.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "support/BusyTimeout.h"
#include "support/ProbeFixture.h"
#include "support/QStringPrint.h"
#include "support/OwnPgCluster.h"
#include "support/ProbeHome.h"
#include "support/TestEnv.h"
#include "util/vb.h"
#include "vouchers/OrderWindowFixture.h"
#include "support/GoodsLineGrid.h"
#include "vouchers/dlgFindOrder.h"
#include "reports/mdlRpt_Stocktake.h"
#include "vouchers/mdlJxc_Next.h"
#include "vouchers/mdlJxc_Rel.h"
#include "vouchers/mdlJxc_Save.h"
#include "vouchers/OrderReconcile.h"
#include "vouchers/OrderRemove.h"
#include "road/RoadDriver.h"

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
        Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (1, 'K1', '客户')"));
    }
    void TearDown() override {
        RelOrders() = {UpdateRelOrderExec, UpdateRelOrderFlag, UpdateRelOrderInfo};
        AllowZeroKC = 0;
        AutoCKTip = 0;
        AutoBuildLLD = 0;
        OnlySeeMe = 0;
        GoodsPriceCalcType = 0;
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
    // An entry chosen from a header list, as a user clicks into the field and picks it.
    void Choose(const char* key, const QString& text) {
        ControlItem* item = w->mCtrlItems->GetItem(QString::fromLatin1(key));
        auto* cmb = item ? qobject_cast<QComboBox*>(item->mCtrl.data()) : nullptr;
        ASSERT_TRUE(cmb) << key;
        w->mCtrlItems_GotFocus(item);
        const int at = cmb->findText(text);
        ASSERT_GE(at, 0) << key << " " << text.toStdString();
        cmb->setCurrentIndex(at);
        emit cmb->activated(at);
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
    // A stock count's line as a user enters it: the goods picked, what was counted typed into 盘点数量.
    void AddCount(const char* code, double counted) {
        auto m = GetMtlByFieldEx(QString::fromLatin1(code), QStringLiteral("v_Pub_CJB"), QStringLiteral("Code"));
        w->InsertMtl(m.get(), true);
        GridModel* g = w->grdPage->grid();
        int row = g->Rows() - 1;
        while (row >= g->FixedRows() && GetRowMtl(*g, row)->Code != QLatin1String(code)) --row;
        const int pd = g->ColIndex(QStringLiteral("PDAmount"));
        ASSERT_GT(pd, 0);
        ASSERT_FALSE(g->ColHidden(pd)) << "盘点数量 is shown where it is typed";
        ASSERT_TRUE(g->MoveTo(row, pd) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(QString::number(counted)));
    }
    void NewCount(std::initializer_list<std::pair<const char*, double>> lines) {
        NewVoucher(54, {}, "W1");
        for (const auto& [code, counted] : lines) AddCount(code, counted);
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
    // Every stock row equals the sum of its lines and no cost price is below zero; with everyFigure, every figure
    // the figure check reads agrees with what it is made of too.
    void ExpectReconciled(const char* at, bool everyFigure = false) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CKName, CLCode, Amount From JXC_CKCJB"));
        ASSERT_TRUE(rs) << at;
        for (; !rs->Eof(); rs->MoveNext())
            EXPECT_EQ(Val(rs->Fields(2)), Stock(rs->Fields(0).toString().toUtf8().constData(),
                                                rs->Fields(1).toString().toUtf8().constData()))
                << at << " " << rs->Fields(1).toString().toStdString();
        EXPECT_GE(Num(QStringLiteral("Select Min(CostPrice) From Pub_CJB")), 0) << at;
        if (!everyFigure) return;
        QStringList figures;
        ASSERT_TRUE(ReconcileVoucherFigures(figures)) << at;
        EXPECT_TRUE(figures.isEmpty()) << at << "\n" << figures.join(u'\n').toStdString();
    }
    int LinesOf(const QString& code) {
        return int(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='") + code + u'\''));
    }
    // The stored voucher as a list shows it: one selected row with its code (and its kind, where the list has
    // the column).
    int DeleteFromList(const QString& code, long type, const QStringList& answers, bool kindColumn = true) {
        GridModel list;
        list.SetCols(3);
        list.SetRows(2);
        list.SetFixedRows(1);
        list.SetColKey(1, QStringLiteral("Code"));
        list.SetColKey(2, kindColumn ? QStringLiteral("OrderType") : QStringLiteral("ID"));
        list.SetTextMatrix(1, 1, code);
        if (kindColumn) list.SetTextMatrix(1, 2, QString::number(type));
        list.SetRow(1);
        MsgBoxSeam::Script(answers);
        return DeleteListedOrders(&list, type, 0);
    }
    // A new voucher entered and saved from its window; its number.
    QString SaveNew(long type, std::initializer_list<std::pair<const char*, double>> lines, const char* inCK = "W1",
                    const char* outCK = "") {
        NewVoucher(type, lines, inCK, outCK);
        EXPECT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
        const QString code = w->mcOrder->Code;
        w->close();
        return code;
    }
    QStringList Boxes() {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.text;
        MsgBoxSeam::ClearLog();
        return out;
    }
    // Under 采用加权平均: the parts C1 at 1 and C2 at 2, and P1 made of them at 0.
    void AssemblyGoods() {
        LoginAdminWithSettings();
        GoodsPriceCalcType = 1;
        OrderWindows().New = []() -> QWidget* { return nullptr; };
        Exec(QStringLiteral("Update Pub_CJB Set Code='C1', CostPrice=1 Where Code='G1'"));
        Exec(QStringLiteral("Update Pub_CJB Set Code='C2', CostPrice=2 Where Code='G2'"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, MtlType) Values (3, 'P1', '成品', '台', 0, 20, 0)"));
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
    // The unpaid label follows the stored figures at once, after the first save and after an edit.
    auto owed = [&] {
        return QStringLiteral("未收付款：") +
               CStr(QVariant(Num(QStringLiteral("Select TotalPrice-YSFMoney-YTMoney-YUSFK From JXC_IOCK Where Code='") + code + u'\'')));
    };
    EXPECT_EQ(w->lblSFK->text(), owed());
    EXPECT_TRUE(w->lblSFK->isVisibleTo(w.get()));
    // The second save goes by the stored ID: the edit road, no second header.
    AddLine("G1", 3);
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("保存或修改单据成功！")});
    EXPECT_EQ(w->mcOrder->ID, id);
    EXPECT_EQ(Vouchers(31), 1);
    EXPECT_EQ(Stock("W1", "G1"), 8);
    EXPECT_EQ(w->lblSFK->text(), owed());
    // A goods taken out of the grid leaves the stock too.
    GridModel* g = w->grdPage->grid();
    for (int r = g->Rows() - 1; r >= g->FixedRows(); --r)
        if (GetRowMtl(*g, r)->Code == QLatin1String("G2")) g->RemoveItem(r);
    ASSERT_TRUE(w->ProcSaveOrder(false));
    EXPECT_EQ(Stock("W1", "G2"), 0);
}

// A kind whose header has no layout (销售发货单 as the customer's tab 销售出库单 opens it, and the others the shipped
// layouts leave without one) is stored from its lines by 确定, and by 是 to the question of the close box.
TEST_P(OrderSaveTest, AKindWithoutAHeaderLayoutIsStoredFromItsLines) {
    // Its stock lines move goods in the options' default warehouse: stock and lines agree.
    DftCK = QStringLiteral("W1");
    const auto keep = qScopeGuard([] { DftCK.clear(); });
    for (const long kind : {48L, 6L, 35L, 43L, 53L}) {
        SCOPED_TRACE(kind);
        const QString table = GetOrderTableName(kind), lines = GetDetailTableName(kind);
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(closeBox);
            auto order = std::make_shared<clsOrder>();
            order->Customer = QStringLiteral("客户");
            order->CustomerCode = QStringLiteral("K1");
            order->SetOrderType(kind);
            w = std::make_unique<dlgOrder>();
            w->Init(order, kind, 1, 1, QString());
            w->LoadAndShow();
            ASSERT_FALSE(w->mCtrlItems);
            AddLine("G1", 1);
            AddLine("G2", 2);
            const QString code = w->txtCode->text();
            MsgBoxSeam::ClearLog();
            if (closeBox) {
                MsgBoxSeam::Script({QStringLiteral("Yes")});
                w->close();
            } else {
                road::Click(road::ToolButton(w->tbrTop[0], QStringLiteral("OK")));
            }
            const QStringList boxes = Boxes();
            EXPECT_EQ(Num(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where Code='") + code + u'\''), 1)
                << boxes.join(u'|').toStdString();
            EXPECT_EQ(Num(QStringLiteral("Select Count(*) From ") + lines + QStringLiteral(" Where BillCode='") + code + u'\''), 2);
            EXPECT_TRUE(boxes.contains(QStringLiteral("已经成功保存到数据库中!"))) << boxes.join(u'|').toStdString();
            QStringList figures;
            ASSERT_TRUE(ReconcileVoucherFigures(figures));
            EXPECT_TRUE(figures.filter(QRegularExpression(QStringLiteral("^(stock|line without goods)"))).isEmpty())
                << figures.join(u'\n').toStdString();
            w.reset();
        }
    }
}

// Lines from the line toolbar's import (the import window's preview keyed by its matched columns, copied
// cell by cell) are stored as shown: goods name, price and amount, and read back the same.
// The partner's ID is stored with every voucher, whichever way its name reached the header, and follows a
// partner changed before the next save; the check then finds every voucher tied to its partner.
TEST_P(OrderSaveTest, EveryVoucherStoresItsPartnersID) {
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (5, 'V5', '供方')"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (7, 'K7', '客户乙')"));
    const QString receipt = SaveNew(31, {{"G1", 5}});
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From JXC_IOCK Where Code='") + receipt + u'\''), 5);
    NewVoucher(41, {{"G1", 2}}, "", "W1");
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString sale = w->mcOrder->Code;
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From JXC_IOCK Where Code='") + sale + u'\''), 1);
    SetField("Customer", QStringLiteral("客户乙"));
    w->mbChanged = true;
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select CustomerCode From JXC_IOCK Where Code='") + sale + u'\'').toString(), QStringLiteral("K7"));
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From JXC_IOCK Where Code='") + sale + u'\''), 7);
    w->close();
    ExpectReconciled("saved", true);
}

// A receipt whose line came in above the catalogue cost it was picked at (a scan or an import prices it so)
// shows, stores and shows again no discount: 优惠金额 is what a discount took off, never the cost times the
// quantity less the total.
TEST_P(OrderSaveTest, AReceiptShowsNoDiscountItWasNotGiven) {
    NewVoucher(31, {{"G1", 16}});
    GridModel* g = w->grdPage->grid();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    // Priced as the line import prices a row: the file's price over the catalogue's.
    std::shared_ptr<clsMtl> m = GetRowMtl(*g, g->FixedRows());
    m->SetOriginPrice(6);
    m->UpdatePrice(1000);
    UpdateMtlToGrid(g, m, g->FixedRows(), true);
    ASSERT_GT(m->Agio(), 1) << "the line is priced above its list price";
    w->CalcOrderMtlPrice();
    EXPECT_EQ(Field(QStringLiteral("YHMoney")), QStringLiteral("0"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->mcOrder->Code;
    EXPECT_EQ(Num(QStringLiteral("Select YHMoney From JXC_IOCK Where Code='") + code + u'\''), 0);
    w->close();
    Open(code, 31);
    EXPECT_EQ(Field(QStringLiteral("YHMoney")), QStringLiteral("0"));
}

TEST_P(OrderSaveTest, ImportedLinesAreStoredAsShownAndReadBack) {
    NewVoucher(31, {{"G1", 1}});
    const QString code = w->txtCode->text();
    GridModel src;
    const char* keys[] = {"", "CLCode", "CLName", "Unit", "Amount", "Price", "SumP"};
    const char* rows[][6] = {{"G2", "乙", "个", "3", "12.5", "37.5"}, {"G1", "甲", "个", "2", "", "30"}};
    src.SetCols(7);
    src.SetRows(3);
    src.SetFixedRows(1);
    src.SetSelectionMode(gselListBox);
    for (int c = 1; c < 7; ++c) src.SetColKey(c, QString::fromLatin1(keys[c]));
    for (int r = 1; r < 3; ++r) {
        for (int c = 1; c < 7; ++c) src.SetTextMatrix(r, c, QString::fromUtf8(rows[r - 1][c - 1]));
        src.SetIsSelected(r, true);
    }
    GridCopySrcToDst(&src, w->grdPage->grid(), 0, QString(), 0, 0, 0);
    w->mbImported = true;
    ASSERT_EQ(Lines(), 3);
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CLCode, CLName, Amount, Price From JXC_IOCKCJB Where BillCode='") +
                                code + QStringLiteral("' Order By OrderNo"));
    ASSERT_TRUE(rs);
    QStringList stored;
    for (; !rs->Eof(); rs->MoveNext())
        stored << QStringList{rs->FieldText(0), rs->FieldText(1), QString::number(Val(rs->Fields(2))),
                              QString::number(Val(rs->Fields(3)))}.join(u' ');
    EXPECT_EQ(stored, (QStringList{QStringLiteral("G1 甲 1 6"), QStringLiteral("G2 乙 3 12.5"), QStringLiteral("G1 甲 2 15")}));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code='") + code + u'\''), 73.5);
    EXPECT_EQ(Stock("W1", "G2"), 3);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='G1'")), 1) << "one stock row per goods";

    w->close();
    Open(code, 31);
    GridModel* g = w->grdPage->grid();
    ASSERT_EQ(Lines(), 3);
    EXPECT_EQ(g->TextMatrix(g->FixedRows() + 1, g->ColIndex(QStringLiteral("CLName"))), QStringLiteral("乙"));
    EXPECT_EQ(Val(g->TextMatrix(g->FixedRows() + 1, g->ColIndex(QStringLiteral("SumP")))), 37.5);
}

// Another user deletes the voucher while it stands open and changed here: the save says so, writes
// nothing (stock included), keeps the window's lines, and the error log names the voucher and the reason.
TEST_P(OrderSaveTest, ASaveOfAVoucherAnotherUserDeletedSaysSoAndWritesNothing) {
    NewVoucher(31, {{"G1", 5}});
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->mcOrder->Code;
    AddLine("G2", 2);
    {
        std::unique_ptr<clsDbAdo> other = Second();
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->ExecSQL(QStringLiteral("Delete From JXC_IOCKCJB Where BillCode='") + code + u'\''));
        ASSERT_TRUE(other->ExecSQL(QStringLiteral("Delete From JXC_IOCK Where Code='") + code + u'\''));
    }
    const double stock = Num(QStringLiteral("Select Sum(Amount) From JXC_CKCJB"));
    Boxes();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("该单据已被其他用户删除，修改没有保存。\r窗口中的内容仍然保留。")});
    EXPECT_EQ(Vouchers(31), 0);
    EXPECT_EQ(LinesOf(code), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Sum(Amount) From JXC_CKCJB")), stock);
    EXPECT_EQ(Lines(), 2);
    const std::string log = ReadErrLog();
    EXPECT_NE(log.find("Select ID From JXC_IOCK Where Code"), std::string::npos) << log;
    EXPECT_NE(log.find((QStringLiteral("(Code=") + code + u')').toStdString()), std::string::npos) << log;
    EXPECT_NE(log.find("该单据已被其他用户删除"), std::string::npos) << log;
    EXPECT_EQ(log.find("statement failed"), std::string::npos) << log;
}

// AutoBuildLLD: a receipt with an issuing department builds its direct issue once.
// The header's amounts are the sum of the lines as shown, to the cent: three lines of 3.88, 17.50 and
// 4.12 whose unrounded amounts sum to 25.4934… store, show and charge 25.50.
TEST_P(OrderSaveTest, HeaderAmountsAreTheSumOfTheLinesAsShown) {
    // A receipt prices its lines at cost.
    Exec(QStringLiteral("Update Pub_CJB Set CostPrice=3.1415926 Where Code='G1'"));
    Exec(QStringLiteral("Update Pub_CJB Set CostPrice=7.0000001 Where Code='G2'"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, MtlType) Values (3, 'G3', '丙', '个', 4.1151, 1, 0)"));
    NewVoucher(31, {{"G1", 1.2345}, {"G2", 2.5}, {"G3", 1}});
    if (HasFatalFailure()) return;
    EXPECT_EQ(w->mCtrlItems->GetItem(QStringLiteral("TotalPrice"))->Text(), QStringLiteral("25.5"));
    EXPECT_EQ(w->mCtrlItems->GetItem(QStringLiteral("TotalSumHK"))->Text(), QStringLiteral("25.5"));
    // 实收付金额 shows what the save stores, before and after it.
    ControlItem* settled = w->mCtrlItems->GetItem(QStringLiteral("RealSFMoney"));
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->Text(), QStringLiteral("25.5"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(settled->Text(), QStringLiteral("25.5"));
    const QString code = w->txtCode->text();
    for (const char* field : {"TotalPrice", "TotalSumHK", "RealSFMoney"})
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select %1 From JXC_IOCK Where Code='%2'").arg(QLatin1String(field), code)), 25.5)
            << field;
    QStringList lines;
    ASSERT_TRUE(ReconcileVoucherFigures(lines));
    EXPECT_EQ(lines.filter(QStringLiteral("voucher total")), QStringList());
}

// Lines with tax and a discount: 优惠金额 is what the discount took off, not the tax, and the voucher opened
// again shows the total, discount and open amount it was stored with.
TEST_P(OrderSaveTest, ADiscountWithTaxIsStoredAsGivenAndReadBackAsStored) {
    Exec(QStringLiteral("Update Pub_CJB Set CostPrice=10"));
    NewVoucher(31, {{"G1", 2}, {"G2", 2}});
    if (HasFatalFailure()) return;
    GridModel* g = w->grdPage->grid();
    const int first = g->FixedRows();
    const auto type = [&](int row, const char* key, const char* text) {
        ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QString::fromLatin1(key))) && g->EditCell()) << key;
        ASSERT_TRUE(g->CommitEdit(QString::fromLatin1(text))) << key;
    };
    type(first, "Cess", "17");
    type(first + 1, "Cess", "13");
    type(first, "Agio", "0.95");
    type(first + 1, "Agio", "0.95");
    if (HasFatalFailure()) return;
    // 2 × 9.5 × 1.17 = 22.23 and 2 × 9.5 × 1.13 = 21.47 of 23.40 and 22.60 at full price.
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("43.7"));
    EXPECT_EQ(Field(QStringLiteral("TotalSumHK")), QStringLiteral("38"));
    EXPECT_EQ(Field(QStringLiteral("YHMoney")), QStringLiteral("2.3"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->mcOrder->Code;
    const QString row = QStringLiteral(" From JXC_IOCK Where Code='") + code + u'\'';
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice") + row), 43.7);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalSumHK") + row), 38);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select YHMoney") + row), 2.3);
    w->close();
    Open(code, 31);
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("43.7"));
    EXPECT_EQ(Field(QStringLiteral("YHMoney")), QStringLiteral("2.3"));
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 43.7);
    EXPECT_DOUBLE_EQ(w->mcOrder->WSFMoney(), 43.7) << "the open amount is the payable";
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice") + row), 43.7) << "a second save keeps it";
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select YHMoney") + row), 2.3);
}

// Every goods voucher stores what is settled of it, its layout showing the field or not (a return's does
// not); its lines show no stock count's book quantity and its footer adds up no tax rates.
TEST_P(OrderSaveTest, GoodsVouchersStoreTheAmountSettledAndShowOnlyTheirOwnFigures) {
    const std::tuple<long, const char*, const char*> kinds[] = {{31, "W1", ""}, {41, "", "W1"}, {42, "W1", ""}};
    for (const auto& [kind, inCK, outCK] : kinds) {
        const QString code = SaveNew(kind, {{"G1", 2}}, inCK, outCK);
        const QString row = QStringLiteral(" From JXC_IOCK Where Code='") + code + u'\'';
        EXPECT_GT(Num(QStringLiteral("Select TotalPrice") + row), 0) << kind;
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select RealSFMoney") + row), Num(QStringLiteral("Select TotalPrice") + row)) << kind;
    }
    NewVoucher(31, {{"G1", 1}, {"G2", 1}});
    if (HasFatalFailure()) return;
    GridModel* g = w->grdPage->grid();
    for (const char* key : {"PDAmount", "QMAmount"}) {
        const int c = g->ColIndex(QString::fromLatin1(key));
        if (c > 0) { EXPECT_TRUE(g->ColHidden(c)) << key; }
    }
    const int cess = g->ColIndex(QStringLiteral("Cess"));
    ASSERT_GT(cess, 0);
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        ASSERT_TRUE(g->MoveTo(r, cess) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(r == g->FixedRows() ? QStringLiteral("17") : QStringLiteral("13")));
    }
    EXPECT_EQ(w->grdSum->grid()->TextMatrix(0, cess), QString()) << "a rate has no total";
    w->close();
    Open(QString(), 54);
    const int count = w->grdPage->grid()->ColIndex(QStringLiteral("QMAmount"));
    if (count > 0) { EXPECT_FALSE(w->grdPage->grid()->ColHidden(count)) << "a stock count shows its book quantity"; }
}

// 批量修改 of 单价 runs the arithmetic of typing into the cell: amounts, footer, header and the stored lines
// follow.
TEST_P(OrderSaveTest, BatchPriceChangeRunsTheLineArithmetic) {
    NewVoucher(31, {{"G1", 2}, {"G2", 3}});
    if (HasFatalFailure()) return;
    GridModel* g = w->grdPage->grid();
    const int first = g->FixedRows(), code = g->ColIndex(QStringLiteral("CLCode"));
    g->MoveTo(first, code);
    g->SetSel(first + 1, code);
    GridSeams::RunModal = [](QDialog* d) {
        auto* box = static_cast<dlgInput*>(d);
        box->cmbField->setCurrentIndex(box->cmbField->findText(QStringLiteral("Price|"), Qt::MatchStartsWith));
        box->cmbEdit->setEditText(QStringLiteral("5.5"));
        box->cmdOK_Click();
        return 0;
    };
    const auto restore = qScopeGuard([] { GridSeams::RunModal = [](QDialog* d) { return d->exec(); }; });
    w->CmdBars_Execute(1061);
    const int sum = g->ColIndex(QStringLiteral("SumP"));
    EXPECT_EQ(g->TextMatrix(first, sum), QStringLiteral("11"));
    EXPECT_EQ(g->TextMatrix(first + 1, sum), QStringLiteral("16.5"));
    EXPECT_EQ(Val(w->mCtrlItems->GetItem(QStringLiteral("TotalPrice"))->Text()), 27.5);
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString bill = w->txtCode->text();
    EXPECT_EQ(Num(QStringLiteral("Select Sum(SumP) From JXC_IOCKCJB Where BillCode='%1' And Price=5.5").arg(bill)), 27.5);
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code='%1'").arg(bill)), 27.5);
}

// A count moves no stock and says so when saved; its 操作 menu turns what was counted above and below the
// book stock into a surplus (库存报溢单) and a loss voucher (库存报损单), after which the warehouse holds what
// was counted and every stock row still equals its lines.
TEST_P(OrderSaveTest, ACountSaysItMovesNoStockAndHandsItsDifferencesToSurplusAndLoss) {
    LoginAdminWithSettings();
    OrderWindows().New = []() -> QWidget* { return nullptr; };
    OrderWindows().Init = [](QWidget*, std::shared_ptr<clsOrder>, long, long, long, const QString&) {};
    OrderWindows().Show = [](QWidget*, long) {};
    auto windows = qScopeGuard([] { OrderWindows() = {}; });
    NewVoucher(31, {{"G1", 10}, {"G2", 3}});
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    NewCount({{"G1", 9}, {"G2", 5}});
    if (HasFatalFailure()) return;
    // The window shows the book stock on the count's day beside what was counted, and their difference.
    GridModel* g = w->grdPage->grid();
    const int book = g->ColIndex(QStringLiteral("QMAmount")), qty = g->ColIndex(QStringLiteral("Amount"));
    ASSERT_GT(book, 0);
    EXPECT_FALSE(g->ColHidden(book));
    EXPECT_EQ(g->TextMatrix(g->FixedRows(), book), QStringLiteral("10"));
    EXPECT_EQ(g->TextMatrix(g->FixedRows(), qty), QStringLiteral("-1"));
    EXPECT_EQ(g->TextMatrix(g->FixedRows() + 1, book), QStringLiteral("3"));
    EXPECT_EQ(g->TextMatrix(g->FixedRows() + 1, qty), QStringLiteral("2"));
    const QString count = w->mcOrder->Code;
    // Asked before the count is stored: its differences are taken from the stored count.
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonMenuClick(0, QStringLiteral("buildkcbyd"));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("请先保存库存盘点单！")});
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QStringList saved = Boxes();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].contains(QStringLiteral("不改变库存"))) << saved[0].toStdString();
    EXPECT_EQ(Stock("W1", "G1"), 10);
    // A receipt dated after the count is no part of what the count found.
    const QDate countDay = w->dtpDate->date();
    NewVoucher(31, {{"G2", 7}});
    w->dtpDate->setDate(countDay.addDays(30));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    Boxes();
    Open(count, 54);

    w->tbrTop_ButtonMenuClick(0, QStringLiteral("buildkcbyd"));
    w->tbrTop_ButtonMenuClick(0, QStringLiteral("buildkcbsd"));
    const QStringList built = Boxes();
    ASSERT_EQ(built.size(), 2) << built.join(u'\n').toStdString();
    EXPECT_TRUE(built[0].startsWith(QStringLiteral("已经成功生成[库存报溢单]"))) << built[0].toStdString();
    EXPECT_TRUE(built[1].startsWith(QStringLiteral("已经成功生成[库存报损单]"))) << built[1].toStdString();
    EXPECT_EQ(Stock("W1", "G1"), 9);
    EXPECT_EQ(Stock("W1", "G2"), 5 + 7) << "the count's surplus is booked once, beside the later receipt";
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode='%1' And OrderType=56 And InCK='W1'").arg(count)), 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode='%1' And OrderType=55 And OutCK='W1'").arg(count)), 1);
    // The surplus enters at the goods' cost price: it leaves the cost as it was.
    EXPECT_EQ(Num(QStringLiteral("Select Sum(SumP) From JXC_IOCKCJB L Inner Join JXC_IOCK H On H.Code=L.BillCode "
                                 "Where H.OrderType=56 And H.OldCode='%1'").arg(count)),
              2 * Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='G2'")));
    // The surplus keeps what was counted: its window shows the book stock (counted less the difference).
    EXPECT_EQ(Num(QStringLiteral("Select PDAmount - Amount From JXC_IOCKCJB L Inner Join JXC_IOCK H On H.Code=L.BillCode "
                                 "Where H.OrderType=56 And H.OldCode='%1'").arg(count)),
              3);
    ExpectReconciled("after the surplus and the loss");
    QStringList figures;
    EXPECT_TRUE(ReconcileVoucherFigures(figures));
    EXPECT_TRUE(figures.isEmpty()) << figures.join(u'\n').toStdString();

    // Generated again, it replaces its own; a count that matches the book has nothing to make.
    w->tbrTop_ButtonMenuClick(0, QStringLiteral("buildkcbsd"));
    Boxes();
    EXPECT_EQ(Vouchers(55), 1);
    EXPECT_EQ(Stock("W1", "G1"), 9);
    NewCount({{"G1", 9}});
    ASSERT_TRUE(w->ProcSaveOrder(false));
    Boxes();
    w->tbrTop_ButtonMenuClick(0, QStringLiteral("buildkcbsd"));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("盘点数量与账面数量没有盘亏，无需生成[库存报损单]。")});
    EXPECT_EQ(Vouchers(55), 1);
}

// Line numbers of three digits show whole in the line grid's number column.
TEST_P(OrderSaveTest, LineNumbersAboveNinetyNineShowWhole) {
    StoreIOCK(1, 31, QStringLiteral("SH-110"), QStringLiteral(", '供方', '', 'W1', '', 'Admin', '2024-05-01', 0, 0, 0, 0, 0"), {});
    for (int n = 1; n <= 110; ++n)
        Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, CLName, Amount, IOType, CKName) "
                            "Values (%1, %1, 'SH-110', 'G1', 'G1', '甲', 1, 1, 'W1')")
                 .arg(n));
    Open(QStringLiteral("SH-110"), 31);
    GridModel* g = w->grdPage->grid();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 110);
    EXPECT_EQ(g->TextMatrix(g->Rows() - 1, 0), QStringLiteral("110"));
    const int shown = TwipsToPixels(g->ColWidth(0));
    EXPECT_GE(shown, QFontMetrics(w->grdPage->font()).horizontalAdvance(QStringLiteral("110")) + 4) << g->ColWidth(0);
    // A line added later leaves the column as wide.
    const int before = g->ColWidth(0);
    AddLine("G2", 1);
    EXPECT_GE(g->ColWidth(0), before);
}

// A delete of the kind's last voucher ends quietly, its footer emptied with its lines.
TEST_P(OrderSaveTest, DeletingTheLastVoucherEndsQuietlyWithAnEmptyFooter) {
    NewVoucher(31, {{"G1", 2}});
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    GridModel* foot = w->grdSum->grid();
    const int amount = w->grdPage->grid()->ColIndex(QStringLiteral("Amount"));
    ASSERT_EQ(Val(foot->TextMatrix(foot->Rows() - 1, amount)), 2);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    MsgBoxSeam::ClearLog();
    w->ProcOrder(4, true);
    EXPECT_EQ(Vouchers(31), 0);
    EXPECT_FALSE(Boxes().contains(QStringLiteral("已经是最后项了")));
    EXPECT_EQ(Val(foot->TextMatrix(foot->Rows() - 1, amount)), 0);
}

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

// A goods code typed into the code cell fills the line on every kind's grid (an order's grid keys it
// `Code`), and the save stores that line with its header.
TEST_P(OrderSaveTest, ATypedGoodsCodeFillsTheLineAndIsStoredWithItsHeader) {
    for (long type : {1L, 2L, 9L, 31L, 41L}) {
        const std::string at = "kind " + std::to_string(type);
        NewVoucher(type, {}, "W1", "W1");
        GridModel* g = w->grdPage->grid();
        w->ProcAddDelMtl(2);
        const int row = g->Rows() - 1;
        const bool order = type < 20;
        const int codeCol = g->ColIndex(order ? QStringLiteral("Code") : QStringLiteral("CLCode"));
        const int nameCol = g->ColIndex(order ? QStringLiteral("Name") : QStringLiteral("CLName"));
        ASSERT_TRUE(codeCol > 0 && nameCol > 0) << at;
        ASSERT_TRUE(g->MoveTo(row, codeCol) && g->EditCell()) << at;
        ASSERT_TRUE(g->CommitEdit(QStringLiteral("G1"))) << at;
        std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
        ASSERT_TRUE(m) << at;
        EXPECT_EQ(m->Code, QStringLiteral("G1")) << at;
        EXPECT_EQ(g->TextMatrix(row, nameCol), QStringLiteral("甲")) << at;
        EXPECT_EQ(g->TextMatrix(row, g->ColIndex(QStringLiteral("Unit"))), QStringLiteral("个")) << at;
        EXPECT_GT(m->Price(), 0) << at;
        ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QStringLiteral("Amount"))) && g->EditCell()) << at;
        ASSERT_TRUE(g->CommitEdit(QStringLiteral("3"))) << at;
        ASSERT_TRUE(w->ProcSaveOrder(false)) << at << Boxes().join(u'\n').toStdString();
        const QString code = w->mcOrder->Code;
        const QString lines = order ? QStringLiteral("JXC_OrderCJB") : QStringLiteral("JXC_IOCKCJB");
        const QString head = order ? QStringLiteral("JXC_Order") : QStringLiteral("JXC_IOCK");
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From ") + lines + QStringLiteral(" Where BillCode='") + code +
                      QStringLiteral("' And CLCode='G1' And Amount=3")),
                  1)
            << at;
        EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From ") + head + QStringLiteral(" Where Code='") + code + u'\''),
                  Num(QStringLiteral("Select Sum(SumP) From ") + lines + QStringLiteral(" Where BillCode='") + code + u'\''))
            << at;
        w->close();
    }
}

// A line the line writer would drop is refused before anything is stored, on orders as on stock
// vouchers and whatever the stock tip says: goods without quantity, a quantity or price without goods.
TEST_P(OrderSaveTest, ALineTheSaveWouldDropIsRefusedAndNothingIsStored) {
    struct Case {
        long type;
        int tip;
        std::function<void(clsMtl&)> line;
        const char* box;
    };
    const Case cases[] = {
        {1, 1, [](clsMtl& m) { m.SetAmount(0); }, "商品[G1]数量为0,请输入数量或者删除！"},
        {31, 0, [](clsMtl& m) { m.SetAmount(0); }, "商品[G1]数量为0,请输入数量或者删除！"},
        {2, 1, [](clsMtl& m) { m.Code.clear(); m.Name.clear(); }, "第2行没有商品，请输入商品编码或者删除！"},
        {41, 0, [](clsMtl& m) { m.Code.clear(); m.Name.clear(); }, "第2行没有商品，请输入商品编码或者删除！"},
        // A sale line whose goods code was emptied keeps its name: charged, it would move no stock.
        {41, 1, [](clsMtl& m) { m.Code.clear(); }, "第2行没有商品，请输入商品编码或者删除！"},
        {31, 0, [](clsMtl& m) { m.Code = QStringLiteral("\U0001F600"); }, "第2行商品编码[\U0001F600]不存在，请重新输入！"},
    };
    for (const Case& c : cases) {
        const std::string at = "kind " + std::to_string(c.type);
        AutoCKTip = c.tip;
        NewVoucher(c.type, {{"G2", 1}, {"G1", 3}}, "W1", "W1");
        GridModel* g = w->grdPage->grid();
        int row = g->FixedRows();
        while (GetRowMtl(*g, row)->Code != QLatin1String("G1")) ++row;
        c.line(*GetRowMtl(*g, row));
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->ProcSaveOrder(false)) << at;
        EXPECT_EQ(Boxes().value(0), QString::fromUtf8(c.box)) << at;
        EXPECT_EQ(Lines(), 2) << at << ": the line stays in the grid";
        const QString head = c.type < 20 ? QStringLiteral("JXC_Order") : QStringLiteral("JXC_IOCK");
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From ") + head), 0) << at;
        w->mbChanged = false;
        w->close();
    }

    // Rows left empty go, and a voucher of empty rows only is no voucher.
    NewVoucher(1, {});
    w->ProcAddDelMtl(2);
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    EXPECT_EQ(Boxes().value(0), QStringLiteral("单据没有数据，将无法保存！"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_Order")), 0);
}

// A change of room, table or hand tag started outside its bill has nothing to store and is refused as
// empty; a receipt line named without a goods code is refused, naming the line.
TEST_P(OrderSaveTest, EmptyVouchersAreRefusedAndNoStockRowLacksItsGoods) {
    for (long type : {2110L, 2210L, 2410L, 2610L}) {
        Open(QString(), type);
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->ProcSaveOrder(false)) << type;
        EXPECT_EQ(Boxes().value(0), QStringLiteral("单据没有数据，将无法保存！")) << type;
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_SFB")), 0) << type;
        w->mbChanged = false;
        w->close();
    }

    NewVoucher(31, {{"G1", 2}});
    w->ProcAddDelMtl(2);
    GridModel* g = w->grdPage->grid();
    std::shared_ptr<clsMtl> named = GetRowMtl(*g, g->Rows() - 1);
    ASSERT_TRUE(named);
    named->Name = QStringLiteral("自填");
    named->SetAmount(1);
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    EXPECT_EQ(Boxes().value(0), QStringLiteral("第2行没有商品，请输入商品编码或者删除！"));
    EXPECT_EQ(Vouchers(31), 0);
    ExpectReconciled("named line", true);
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

// Under another program's write lock a save ends at the busy wait and says so once, in the user's words; the
// voucher stays as it was: nothing asks to save it again, and neither 保存并增加 nor a step to another voucher
// drops what was typed.
TEST_P(OrderSaveTest, ASaveUnderALockSaysBusyOnceAndKeepsTheVoucher) {
    ScopedBusyTimeout shortWait(200);
    db.CloseDB();
    ASSERT_TRUE(db.OpenDB()) << db.ErrText().toStdString();
    NewVoucher(31, {{"G1", 5}});
    ASSERT_TRUE(w->ProcSaveOrder(false));
    const long id = w->mcOrder->ID;
    GridModel* g = w->grdPage->grid();
    GetRowMtl(*g, g->FixedRows())->SetAmount(7);
    w->mbChanged = true;
    std::unique_ptr<clsDbAdo> other = Second();
    ASSERT_TRUE(other->BeginTrans()) << other->ErrText().toStdString();
    // A file's writer locks the whole file; on the server another user's save holds the voucher tables.
    const QString lock = Pg() ? QStringLiteral("LOCK TABLE JXC_IOCK, JXC_IOCKCJB IN EXCLUSIVE MODE")
                              : QStringLiteral("Update JXC_CK Set Name=Name Where ID=1");
    ASSERT_TRUE(other->ExecSQL(lock)) << other->ErrText().toStdString();
    // The server's wait ends at the same timeout, at the save's first look at its stored row: both engines
    // name the lock (the engine's text goes to the error log).
    const QString busy = QStringLiteral("无法完成此操作\r") +
                         (Pg() ? DbFailureForUser(QStringLiteral("ERROR:  canceling statement due to lock timeout"))
                               : DbFailureForUser(QStringLiteral("database is locked")));
    Boxes();
    w->tbrTop_ButtonClick(1, QStringLiteral("SaveAdd"));
    EXPECT_EQ(Boxes(), QStringList{busy});
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->FindOrder(1);
    EXPECT_EQ(Boxes(), (QStringList{QStringLiteral("单据已经改变，是否保存新单据?"), busy}));
    ASSERT_TRUE(w->mcOrder);
    EXPECT_EQ(w->mcOrder->ID, id);
    EXPECT_TRUE(w->mbChanged);
    EXPECT_EQ(GetRowMtl(*g, g->FixedRows())->Amount(), 7);
    ASSERT_TRUE(other->RollbackTrans());
    EXPECT_EQ(Stock("W1", "G1"), 5);
    // The lock gone, the same entries are stored.
    EXPECT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'|').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Sum(Amount) From JXC_IOCKCJB Where BillCode='") + w->mcOrder->Code + u'\''), 7);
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

// Only a save uses a number up: a new voucher closed unsaved, or renumbered by its date, gives its number
// back, to this run and to the next (the program started again, another user); two saves take two.
TEST_P(OrderSaveTest, OnlyASaveUsesAVoucherNumberUp) {
    const QString started = StartTime;
    auto restore = qScopeGuard([&] { StartTime = started; });
    Open(QString(), 31);
    const QString first = w->txtCode->text();
    ASSERT_FALSE(first.isEmpty());
    w->dtpDate->setDate(w->dtpDate->date().addDays(-1));
    ASSERT_NE(w->txtCode->text(), first);
    w->dtpDate->setDate(w->dtpDate->date().addDays(1));
    EXPECT_EQ(w->txtCode->text(), first);
    w->close();
    Open(QString(), 31);
    EXPECT_EQ(w->txtCode->text(), first);
    w->close();
    StartTime = QStringLiteral("2001-01-01 08:00:00");
    NewVoucher(31, {{"G1", 1}});
    EXPECT_EQ(w->txtCode->text(), first);
    ASSERT_TRUE(w->ProcSaveOrder(true)) << Boxes().join(u'\n').toStdString();
    const QString second = w->txtCode->text();
    EXPECT_NE(second, first);
    SetField("Vender", QStringLiteral("供方"));
    SetField("InCK", QStringLiteral("W1"));
    AddLine("G1", 2);
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    w->close();
    EXPECT_EQ(Vouchers(31), 2);
    for (const QString& code : {first, second})
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where Code='") + code + u'\''), 1) << code.toStdString();
    // The first run again: both saved numbers are used up for it too.
    StartTime = started;
    Open(QString(), 31);
    const QString third = w->txtCode->text();
    EXPECT_NE(third, second);
    EXPECT_NE(third, first);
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

// A voucher of many lines is checked and stored with a few statements, not some for each line, and stores
// what line-by-line storing did: lines numbered in their order, one stock row per goods made in the order
// the goods first appear, a duplicate stock row gone, every stock row its lines' sum.
TEST_P(OrderSaveTest, ManyLinesAreStoredWithAFewStatements) {
    constexpr int kGoods = 40;
    for (int i = 0; i < kGoods; ++i)
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, MtlType) Values (%1, 'M%2', '物%2', '个', 3, 7, 0)")
                 .arg(100 + i)
                 .arg(i, 2, 10, QLatin1Char('0')));
    // G1 held twice already (the first row stays); G2 held once.
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount) Values (7, 'W1', 'G1', 0, 500)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (9, 'W1', 'g1', 0)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (8, 'W1', 'G2', 0)"));
    NewVoucher(31, {{"G1", 2}, {"G2", 1}});
    for (int i = kGoods - 1; i >= 0; --i) AddLine(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData(), 1 + i % 3);
    AddLine("G1", 4);
    const long before = db.StatementCount();
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_LT(db.StatementCount() - before, kGoods);
    const QString code = w->txtCode->text();
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select CLCode From JXC_IOCKCJB Where BillCode='") + code + QStringLiteral("' Order By ID"));
    ASSERT_TRUE(rs);
    QStringList lines;
    for (; !rs->Eof(); rs->MoveNext()) lines << rs->FieldText(0);
    QStringList expected{QStringLiteral("G1"), QStringLiteral("G2")};
    for (int i = kGoods - 1; i >= 0; --i) expected << QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'));
    expected << QStringLiteral("G1");
    EXPECT_EQ(lines, expected);
    rs = db.OpenRs(QStringLiteral("Select CLCode From JXC_CKCJB Where CKName='W1' Order By ID"));
    ASSERT_TRUE(rs);
    QStringList rows;
    for (; !rs->Eof(); rs->MoveNext()) rows << rs->FieldText(0);
    expected.removeLast();
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where ID=7")), 6);
    EXPECT_EQ(Num(QStringLiteral("Select UpAmount From JXC_CKCJB Where ID=7")), 500);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName='W1' And CLCode='G1'")), 1);
    ExpectReconciled("many lines");
}

// New stock rows stored together take the IDs one by one would: those made before a duplicate row is
// deleted still count its ID as the largest, those made after do not.
TEST_P(OrderSaveTest, NewStockRowsTakeTheIdsOfOneByOne) {
    for (int i = 0; i < 2; ++i)
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, MtlType) Values (%1, 'N%1', '新%1', '个', 3, 7, 0)")
                 .arg(200 + i));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (7, 'W1', 'G1', 0)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (500, 'W1', 'G1', 0)"));
    NewVoucher(31, {{"N200", 1}, {"G1", 2}, {"N201", 3}});
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select ID From JXC_CKCJB Where CKName='W1' And CLCode='N200'")), 501);
    EXPECT_EQ(Num(QStringLiteral("Select ID From JXC_CKCJB Where CKName='W1' And CLCode='N201'")), 502);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where ID=500")), 0);
    EXPECT_EQ(Stock("W1", "N201"), 3);
    ExpectReconciled("new stock rows");
}

// A loss names one warehouse, the one its goods leave.
TEST_P(OrderSaveTest, ALossTakesItsGoodsOutOfTheWarehouseItNames) {
    StoreIOCK(80, 31, QStringLiteral("R0"), QStringLiteral(", '供方', '', 'W1', '', 'Admin', '2024-05-01', 0, 0, 0, 0, 0"),
              {{"G1", 10, 1, 1, 0}});
    Exec(QStringLiteral("Update JXC_IOCKCJB Set CKName='W1' Where BillCode='R0'"));
    NewVoucher(55, {{"G1", 4}}, "W1");
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->txtCode->text();
    EXPECT_EQ(Scalar(QStringLiteral("Select OutCK From JXC_IOCK Where Code='") + code + u'\'').toString(), QStringLiteral("W1"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='") + code +
                  QStringLiteral("' And IOType=-1 And CKName='W1'")), 1);
    EXPECT_EQ(Stock("W1", "G1"), 6);
}

// An assembly stores the assembled goods with one sign and its components with the other, by ZZCXType,
// and both move stock: the assembled goods' stock row follows its line as the components' do. Shown
// again, only the stored price is fixed; an edit of the quantity moves the stock once more.
TEST_P(OrderSaveTest, AssemblySignsFollowTheDirectionAndMoveStock) {
    for (long zz : {0L, 1L}) {
        const std::string at = "ZZCXType " + std::to_string(zz);
        Exec(QStringLiteral("Delete From JXC_CKCJB"));
        const QString code = QStringLiteral("ZZ") + QString::number(zz);
        StoreIOCK(10 + zz, 58, code,
                  QStringLiteral(", '', '', 'W1', 'W1', 'Admin', '2024-05-02 00:00:00', 0, 0, 0, 0, ") + QString::number(zz), {});
        Open(code, 58);
        SetField("InCK", QStringLiteral("W1"));
        SetField("CLCode", QStringLiteral("G1"));
        SetField("Amount", QStringLiteral("1"));
        AddLine("G2", 2);
        ASSERT_TRUE(w->ProcSaveOrder(false)) << at << Boxes().join(u'\n').toStdString();
        const QString lines = QStringLiteral("Select IOType From JXC_IOCKCJB Where BillCode='") + code + QStringLiteral("' And CLCode=");
        EXPECT_EQ(Num(lines + QStringLiteral("'G1' And IsZZCX=1")), zz == 0 ? 1 : -1) << at;
        EXPECT_EQ(Num(lines + QStringLiteral("'G2'")), zz == 0 ? -1 : 1) << at;
        const double sign = zz == 0 ? 1 : -1;
        EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode='G1'")), sign) << at;
        EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode='G2'")), -2 * sign) << at;
        ExpectReconciled(at.c_str(), true);
        w->close();

        Open(code, 58);
        for (const char* key : {"CLCode", "CLName", "Unit", "Amount", "Price"}) {
            ControlItem* item = w->mCtrlItems->GetItem(QString::fromLatin1(key));
            if (!item || !item->mCtrl) continue;
            EXPECT_EQ(item->mCtrl->isEnabled(), QLatin1String(key) != QLatin1String("Price")) << at << " " << key;
        }
        SetField("Amount", QStringLiteral("3"));
        w->mbChanged = true;
        ASSERT_TRUE(w->ProcSaveOrder(false)) << at << Boxes().join(u'\n').toStdString();
        EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode='G1'")), 3 * sign) << at;
        ExpectReconciled((at + " edited").c_str(), true);
        w->close();
        EXPECT_EQ(DeleteFromList(code, 58, {QStringLiteral("Yes")}), 1) << at;
        EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode='G1'")), 0) << at;
        ExpectReconciled((at + " deleted").c_str(), true);
    }
}

// A receipt with tax keeps its cost without the tax: the line's cost is its net price, the average the
// catalogue holds follows it, and the next receipt offers that net price again, not one grown by the tax.
TEST_P(OrderSaveTest, AReceiptWithTaxCostsItsNetPrice) {
    GoodsPriceCalcType = 1;
    Exec(QStringLiteral("Update Pub_CJB Set CostPrice=4 Where Code='G2'"));
    for (int round = 0; round < 2; ++round) {
        NewVoucher(31, {});
        GridModel* g = w->grdPage->grid();
        w->ProcAddDelMtl(2);
        const int row = g->Rows() - 1;
        ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QStringLiteral("CLCode"))) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(QStringLiteral("G2")));
        EXPECT_DOUBLE_EQ(GetRowMtl(*g, row)->CJPrice(), 4) << "round " << round << ": the offered net price";
        ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QStringLiteral("Cess"))) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(QStringLiteral("17")));
        ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QStringLiteral("Amount"))) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(QStringLiteral("10")));
        EXPECT_NEAR(GetRowMtl(*g, row)->Price(), 4.68, 1e-9) << "round " << round;
        ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CostPrice From JXC_IOCKCJB Where BillCode='") + w->mcOrder->Code + u'\''), 4)
            << "round " << round;
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='G2'")), 4) << "round " << round;
        ExpectReconciled("receipt with tax", true);
        w->close();
    }
}

// A receipt's header tax rate and discount, typed before its lines and left with Tab, reach every line that
// comes after, picked or typed by code; a rate typed later reaches the lines already there. A new receipt
// offers the options' default rate.
TEST_P(OrderSaveTest, HeaderTaxAndDiscountTypedFirstReachTheLines) {
    const double keep = Cess;
    const auto restore = qScopeGuard([keep] { Cess = keep; });
    Cess = 17;
    Exec(QStringLiteral("Update Pub_CJB Set CostPrice=10"));
    NewVoucher(31, {});
    EXPECT_EQ(Field(QStringLiteral("Cess")), QStringLiteral("17"));
    const auto typeAndLeave = [&](const char* key, const QString& text) {
        SetField(key, text);
        bool cancel = false;
        w->mCtrlItems_Validate(w->mCtrlItems->GetItem(QString::fromLatin1(key)), cancel);
    };
    typeAndLeave("Agio", QStringLiteral("0.95"));
    GridModel* g = w->grdPage->grid();
    AddLine("G1", 1);
    w->ProcAddDelMtl(2);
    const int typed = g->Rows() - 1;
    ASSERT_TRUE(g->MoveTo(typed, g->ColIndex(QStringLiteral("CLCode"))) && g->EditCell());
    ASSERT_TRUE(g->CommitEdit(QStringLiteral("G2")));
    for (int row = g->FixedRows(); row < g->Rows(); ++row) {
        EXPECT_DOUBLE_EQ(GetRowMtl(*g, row)->Cess, 17) << row;
        EXPECT_DOUBLE_EQ(GetRowMtl(*g, row)->Agio(), 0.95) << row;
    }
    EXPECT_NEAR(Val(Field(QStringLiteral("TotalPrice"))), 22.23, 0.011);
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->mcOrder->Code;
    const QString lines = QStringLiteral(" From JXC_IOCKCJB Where BillCode='") + code + u'\'';
    EXPECT_EQ(Num(QStringLiteral("Select Count(*)") + lines + QStringLiteral(" And Cess=17 And Agio=0.95")), 2);
    EXPECT_NEAR(Num(QStringLiteral("Select TotalSumHK From JXC_IOCK Where Code='") + code + u'\''), 19, 1e-9);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Agio From JXC_IOCK Where Code='") + code + u'\''), 0.95);
    // A rate typed once the lines are there is every line's.
    typeAndLeave("Cess", QStringLiteral("13"));
    for (int row = g->FixedRows(); row < g->Rows(); ++row) EXPECT_DOUBLE_EQ(GetRowMtl(*g, row)->Cess, 13) << row;
    EXPECT_TRUE(w->mbChanged);
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Num(QStringLiteral("Select Count(*)") + lines + QStringLiteral(" And Cess=13")), 2);
    ExpectReconciled("header values", true);
}

// The header's 折扣 is taken once, on the lines: 实收付金额 shown and stored, 优惠金额 and the vendor's
// totals all follow the lines' 金额 (2 × 6 and 4 at cost, 0.95: 15.2). A settled amount an earlier version
// stored (the header's discount taken off the total once more) still reconciles; any other figure unlike the
// lines is named.
TEST_P(OrderSaveTest, AHeaderDiscountIsTakenOnceOnTheLines) {
    Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (1, 'V1', '供方')"));
    NewVoucher(31, {});
    ControlItem* vender = w->mCtrlItems->GetItem(QStringLiteral("Vender"));
    int enter = 13;
    w->mCtrlItems_KeyPress(vender, enter);
    ASSERT_EQ(w->mcOrder->CustomerCode, QStringLiteral("V1"));
    SetField("Agio", QStringLiteral("0.95"));
    bool cancel = false;
    w->mCtrlItems_Validate(w->mCtrlItems->GetItem(QStringLiteral("Agio")), cancel);
    AddLine("G1", 2);
    AddLine("G2", 1);
    const auto shown = [&] {
        return QStringList{Field(QStringLiteral("TotalPrice")), Field(QStringLiteral("YHMoney")),
                           Field(QStringLiteral("RealSFMoney"))}
            .join(u' ');
    };
    EXPECT_EQ(shown(), QStringLiteral("15.2 0.8 15.2"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->mcOrder->Code;
    EXPECT_EQ(shown(), QStringLiteral("15.2 0.8 15.2"));
    const QString header = QStringLiteral(" From JXC_IOCK Where Code='") + code + u'\'';
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalPrice") + header), 15.2);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select RealSFMoney") + header), 15.2);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalJE From Pub_Vender Where Code='V1'")), 15.2);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select TotalWSFMoney From Pub_Vender Where Code='V1'")), 15.2);
    ExpectReconciled("discount once", true);
    w->close();
    Open(code, 31);
    EXPECT_EQ(shown(), QStringLiteral("15.2 0.8 15.2"));

    const auto named = [&](const char* settled) {
        Exec(QStringLiteral("Update JXC_IOCK Set RealSFMoney=%1 Where Code='%2'").arg(QLatin1String(settled), code));
        QStringList figures;
        EXPECT_TRUE(ReconcileVoucherFigures(figures));
        return figures.join(u'\n');
    };
    EXPECT_EQ(named("14.44"), QString()) << "an earlier version's 15.2 × 0.95";
    EXPECT_EQ(named("0"), QString()) << "an earlier version kept none";
    EXPECT_EQ(named("14"), QStringLiteral("voucher settled\t%1\tstored 14\tlines 15.2").arg(code));
}

// A count whose warehouse is chosen after its lines reads each line's book from it: a count of 10 against a
// book of 13 books −3. A changed warehouse reads the books again; what was counted stays, a count left at
// the book follows the new one.
TEST_P(OrderSaveTest, ACountReadsTheBookOfTheWarehouseChosenAfterItsLines) {
    NewVoucher(31, {{"G1", 13}, {"G2", 4}});
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    NewVoucher(54, {}, "");
    ASSERT_EQ(Field(QStringLiteral("InCK")), QString());
    AddCount("G1", 10);
    w->InsertMtl(GetMtlByFieldEx(QStringLiteral("G2"), QStringLiteral("v_Pub_CJB"), QStringLiteral("Code")).get(), true);
    GridModel* g = w->grdPage->grid();
    const auto shown = [&] {
        QStringList out;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (const char* key : {"QMAmount", "PDAmount", "Amount"}) out << g->TextMatrix(r, g->ColIndex(QString::fromLatin1(key)));
        return out.join(u' ');
    };
    EXPECT_EQ(shown(), QStringLiteral("0 10 10 0 0 0"));
    Choose("InCK", QStringLiteral("W1"));
    EXPECT_EQ(shown(), QStringLiteral("13 10 -3 4 4 0"));
    Choose("InCK", QStringLiteral("W2"));
    EXPECT_EQ(shown(), QStringLiteral("0 10 10 0 0 0"));
    Choose("InCK", QStringLiteral("W1"));
    EXPECT_EQ(shown(), QStringLiteral("13 10 -3 4 4 0"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->mcOrder->Code;
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_IOCKCJB Where CLCode='G1' And BillCode='") + code + u'\''), -3);
    EXPECT_EQ(Num(QStringLiteral("Select PDAmount From JXC_IOCKCJB Where CLCode='G1' And BillCode='") + code + u'\''), 10);
    ExpectReconciled("count", true);
}

// 组装拆卸单 offers 组装单 and 拆卸单. Under 采用加权平均 an assembly brings its goods in at what its parts cost
// (P1 from 2×C1 at 1 and 3×C2 at 2: 8), a disassembly takes it out and its parts in at their share of its
// cost, and a delete of each puts stock and cost back; every figure reconciles after each step.
TEST_P(OrderSaveTest, AnAssemblyCostsItsGoodsByItsPartsAndADisassemblyTakesItApart) {
    AssemblyGoods();
    auto windows = qScopeGuard([] { OrderWindows() = {}; });
    NewVoucher(31, {{"C1", 10}, {"C2", 10}});
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const auto cost = [&](const char* goods) {
        return Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='%1'").arg(QString::fromLatin1(goods)));
    };
    const auto stock = [&] {
        return QStringLiteral("%1 %2 %3").arg(Stock("W1", "P1")).arg(Stock("W1", "C1")).arg(Stock("W1", "C2"));
    };
    // Every line shows the cost it moved and the voucher's total is the value moved: on screen right after
    // 保存 and as stored.
    const auto movedAtCost = [&](const QString& code, double value) {
        EXPECT_EQ(Val(Field(QStringLiteral("Price"))), value) << "the header's 单价 right after 保存";
        EXPECT_NEAR(w->mcOrder->TotalPrice, value, 1e-9);
        GridModel* g = w->grdPage->grid();
        double shown = 0;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (auto m = GetRowMtl(*g, r); m && !m->Code.isEmpty()) {
                EXPECT_NEAR(Val(g->TextMatrix(r, g->ColIndex(QStringLiteral("Price")))), m->CostPrice, 1e-4) << m->Code.toStdString();
                shown += Val(g->TextMatrix(r, g->ColIndex(QStringLiteral("SumP"))));
            }
        EXPECT_NEAR(shown, value, 1e-9);
        const QString where = QStringLiteral(" From JXC_IOCKCJB Where BillCode='") + code + u'\'';
        EXPECT_NEAR(Num(QStringLiteral("Select Sum(SumP)") + where + QStringLiteral(" And IsZZCX=0")), value, 1e-9);
        EXPECT_NEAR(Num(QStringLiteral("Select SumP") + where + QStringLiteral(" And IsZZCX=1")), value, 1e-9);
        EXPECT_EQ(Num(QStringLiteral("Select Count(*)") + where + QStringLiteral(" And Abs(Price-CostPrice)>0.000001")), 0);
        EXPECT_NEAR(Num(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code='") + code + u'\''), value, 1e-9);
    };
    const auto make = [&](const char* direction, double value) -> QString {
        NewVoucher(58, {{"C1", 2}, {"C2", 3}});
        ControlItem* kind = w->mCtrlItems->GetItem(QStringLiteral("ZZCXType"));
        auto* cmb = kind ? qobject_cast<QComboBox*>(kind->mCtrl.data()) : nullptr;
        EXPECT_TRUE(cmb) << "the header offers the choice";
        if (!cmb) return QString();
        QStringList items;
        for (int i = 0; i < cmb->count(); ++i) items << cmb->itemText(i);
        EXPECT_EQ(items, (QStringList{QStringLiteral("组装单"), QStringLiteral("拆卸单")}));
        EXPECT_EQ(kind->Text(), QStringLiteral("组装单"));
        Choose("ZZCXType", QString::fromUtf8(direction));
        SetField("CLCode", QStringLiteral("P1"));
        SetField("Amount", QStringLiteral("1"));
        EXPECT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
        const QString code = w->mcOrder->Code;
        movedAtCost(code, value);
        w->close();
        return code;
    };
    const QString assembly = make("组装单", 8);
    EXPECT_EQ(stock(), QStringLiteral("1 8 7"));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CostPrice From JXC_IOCKCJB Where IsZZCX=1 And BillCode='") + assembly + u'\''), 8);
    EXPECT_DOUBLE_EQ(cost("P1"), 8);
    ExpectReconciled("assembled", true);

    // A second P1 received at 12 makes its cost 10: taken apart, its parts share those 10 by their own costs.
    NewVoucher(31, {{"P1", 1}});
    GridModel* g = w->grdPage->grid();
    ASSERT_TRUE(g->MoveTo(g->Rows() - 1, g->ColIndex(QStringLiteral("CJPrice"))) && g->EditCell());
    ASSERT_TRUE(g->CommitEdit(QStringLiteral("12")));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString receipt = w->mcOrder->Code;
    EXPECT_EQ(stock(), QStringLiteral("2 8 7"));
    EXPECT_DOUBLE_EQ(cost("P1"), 10);
    const QString disassembly = make("拆卸单", 10);
    EXPECT_EQ(Num(QStringLiteral("Select ZZCXType From JXC_IOCK Where Code='") + disassembly + u'\''), 1);
    // Reopened, it shows the goods at the cost that left stock into its parts, not at what the parts cost.
    Open(disassembly, 58);
    EXPECT_EQ(Field(QStringLiteral("Price")), QStringLiteral("10"));
    w->close();
    EXPECT_EQ(stock(), QStringLiteral("1 10 10"));
    const QString part = QStringLiteral("Select CostPrice From JXC_IOCKCJB Where BillCode='") + disassembly + QStringLiteral("' And CLCode=");
    EXPECT_DOUBLE_EQ(Num(part + QStringLiteral("'C1'")), 1.25);
    EXPECT_DOUBLE_EQ(Num(part + QStringLiteral("'C2'")), 2.5);
    // C1: 8 at 1 and 2 at 1.25; C2: 7 at 2 and 3 at 2.5; P1 leaves at its cost, which stays.
    EXPECT_NEAR(cost("C1"), 1.05, 1e-9);
    EXPECT_NEAR(cost("C2"), 2.15, 1e-9);
    EXPECT_DOUBLE_EQ(cost("P1"), 10);
    ExpectReconciled("taken apart", true);

    EXPECT_EQ(DeleteFromList(disassembly, 58, {QStringLiteral("Yes")}), 1);
    EXPECT_EQ(stock(), QStringLiteral("2 8 7"));
    EXPECT_NEAR(cost("C1"), 1, 1e-9);
    EXPECT_NEAR(cost("C2"), 2, 1e-9);
    ExpectReconciled("disassembly deleted", true);
    // Under average costing what came after goes first: the receipt of P1, then the assembly.
    EXPECT_EQ(DeleteFromList(receipt, 31, {QStringLiteral("Yes")}), 1);
    EXPECT_NEAR(cost("P1"), 8, 1e-9);
    EXPECT_EQ(DeleteFromList(assembly, 58, {QStringLiteral("Yes")}), 1);
    EXPECT_EQ(stock(), QStringLiteral("0 10 10"));
    EXPECT_NEAR(cost("P1"), 0, 1e-9) << "the cost P1 had before it was made";
    ExpectReconciled("assembly deleted", true);
}

// An assembly saved, then changed in its window and saved again (a part's quantity, then how many goods it
// makes): the stock and the assembled goods' cost follow the voucher as it now stands, and every figure
// reconciles after each save.
TEST_P(OrderSaveTest, AnAssemblyEditedAndSavedAgainMovesStockAndCostAsItNowStands) {
    AssemblyGoods();
    auto windows = qScopeGuard([] { OrderWindows() = {}; });
    SaveNew(31, {{"C1", 10}, {"C2", 10}});
    NewVoucher(58, {{"C1", 2}, {"C2", 3}});
    SetField("CLCode", QStringLiteral("P1"));
    SetField("Amount", QStringLiteral("1"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->mcOrder->Code;
    GridModel* g = w->grdPage->grid();
    const auto partRow = [&](const char* part) {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (GetRowMtl(*g, r) && GetRowMtl(*g, r)->Code == QLatin1String(part)) return r;
        return -1;
    };
    const struct {
        const char* step;
        std::function<void()> edit;
        const char* stock; // P1 C1 C2 in W1
        double cost;       // of P1
    } steps[] = {
        {"C1 2 → 4",
         [&] {
             ASSERT_TRUE(g->MoveTo(partRow("C1"), g->ColIndex(QStringLiteral("Amount"))) && g->EditCell());
             ASSERT_TRUE(g->CommitEdit(QStringLiteral("4")));
         },
         "1 6 7", 10},
        {"P1 1 → 2", [&] { SetField("Amount", QStringLiteral("2")); }, "2 6 7", 5},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.edit();
        MsgBoxSeam::ClearLog();
        ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
        EXPECT_EQ(w->mcOrder->Code, code);
        EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(Stock("W1", "P1")).arg(Stock("W1", "C1")).arg(Stock("W1", "C2")),
                  QString::fromLatin1(s.stock));
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where IsZZCX=1 And BillCode='") + code + u'\''), 1);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CostPrice From JXC_IOCKCJB Where IsZZCX=1 And BillCode='") + code + u'\''), s.cost);
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='P1'")), s.cost);
        ExpectReconciled(s.step, true);
    }
    w->close();
    EXPECT_EQ(DeleteFromList(code, 58, {QStringLiteral("Yes")}), 1);
    EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(Stock("W1", "P1")).arg(Stock("W1", "C1")).arg(Stock("W1", "C2")),
              QStringLiteral("0 10 10"));
    ExpectReconciled("deleted", true);
}

// The assembled goods' line refused by the database on a second save of the same opening: the save stops
// whole (the first save stands, lines, stock and cost as it left them) and says the voucher was not stored.
TEST_P(OrderSaveTest, AnAssemblyWhoseGoodsLineCannotBeWrittenStoresNothing) {
    AssemblyGoods();
    auto windows = qScopeGuard([] { OrderWindows() = {}; });
    SaveNew(31, {{"C1", 10}, {"C2", 10}});
    NewVoucher(58, {{"C1", 2}, {"C2", 3}});
    SetField("CLCode", QStringLiteral("P1"));
    SetField("Amount", QStringLiteral("1"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->mcOrder->Code;
    const QString lines = QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='") + code + u'\'';
    ASSERT_EQ(Num(lines), 3);
    // From here the database takes no assembled line of more than one goods.
    if (db.DBType == 1) Exec(QStringLiteral("ALTER TABLE JXC_IOCKCJB ADD CONSTRAINT one_assembled CHECK (NOT (IsZZCX=1 And Amount>1))"));
    else Exec(QStringLiteral("CREATE TRIGGER one_assembled BEFORE INSERT ON JXC_IOCKCJB WHEN NEW.IsZZCX=1 And NEW.Amount>1 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto drop = qScopeGuard([&] {
        Exec(db.DBType == 1 ? QStringLiteral("ALTER TABLE JXC_IOCKCJB DROP CONSTRAINT one_assembled")
                            : QStringLiteral("DROP TRIGGER one_assembled"));
    });
    SetField("Amount", QStringLiteral("2"));
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->ProcSaveOrder(false));
    EXPECT_FALSE(Boxes().contains(QStringLiteral("保存或修改单据成功！")));
    EXPECT_EQ(Num(lines), 3);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_IOCKCJB Where IsZZCX=1 And BillCode='") + code + u'\''), 1);
    EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(Stock("W1", "P1")).arg(Stock("W1", "C1")).arg(Stock("W1", "C2")),
              QStringLiteral("1 8 7"));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='P1'")), 8);
    ExpectReconciled("refused", true);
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
    EXPECT_FALSE(Boxes().contains(QStringLiteral("已经是最后项了")));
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
    // The follow-up commands stay reachable on the voucher stepped to.
    EXPECT_TRUE(w->Button(0, QStringLiteral("Oper"))->isVisible());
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

    // Saved through the question a close asks, the voucher reaches its list as by OK.
    RecordingList other;
    NewVoucher(31, {{"G1", 1}}, "W1");
    w->SetParentForm(&other);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->close();
    ASSERT_EQ(other.calls.size(), 1) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(other.calls[0], w->mcOrder->Code + QStringLiteral(":2"));
}

// Under average costing a goods whose vouchers are all deleted, in the order that is allowed, gets back the
// cost it had before them, not the last deleted line's price: two receipts, and one receipt holding the goods
// twice; every figure reconciled after each step.
TEST_P(OrderSaveTest, AGoodsWhoseVouchersAreAllDeletedCostsWhatItDidBefore) {
    GoodsPriceCalcType = 1;
    const auto receipt = [&](std::initializer_list<const char*> prices) {
        NewVoucher(31, {});
        GridModel* g = w->grdPage->grid();
        for (const char* price : prices) {
            AddLine("G1", 5);
            if (HasFatalFailure()) return QString();
            EXPECT_TRUE(g->MoveTo(g->Rows() - 1, g->ColIndex(QStringLiteral("CJPrice"))) && g->EditCell());
            EXPECT_TRUE(g->CommitEdit(QString::fromLatin1(price)));
        }
        EXPECT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
        const QString code = w->mcOrder->Code;
        w->close();
        return code;
    };
    const auto cost = [&] { return Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='G1'")); };
    const QString first = receipt({"10"});
    const QString second = receipt({"20"});
    EXPECT_DOUBLE_EQ(cost(), 15);
    ExpectReconciled("after two receipts", true);
    EXPECT_EQ(DeleteFromList(second, 31, {QStringLiteral("Yes")}), 1);
    EXPECT_DOUBLE_EQ(cost(), 10);
    ExpectReconciled("after the second receipt's delete", true);
    EXPECT_EQ(DeleteFromList(first, 31, {QStringLiteral("Yes")}), 1);
    EXPECT_DOUBLE_EQ(cost(), 6) << "the cost the catalogue held before";
    ExpectReconciled("after the first receipt's delete", true);

    const QString both = receipt({"10", "20"});
    EXPECT_DOUBLE_EQ(cost(), 15);
    Open(both, 31);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->ProcOrder(4, true);
    EXPECT_TRUE(w->mbOperDone) << Boxes().join(u'\n').toStdString();
    w->close();
    EXPECT_EQ(Vouchers(31), 0);
    EXPECT_DOUBLE_EQ(cost(), 6) << "a receipt holding the goods twice";
    ExpectReconciled("after the receipt holding it twice is deleted", true);
}

// Under average costing an edit that adds a goods the voucher did not hold is checked against the later
// vouchers of that goods too: a receipt of G1 that gains a line of G2, received and sold after it, is refused
// naming both, before anything is written; gaining a goods no later voucher moves, it saves.
TEST_P(OrderSaveTest, AnEditAddingAGoodsLaterVouchersMoveIsRefused) {
    GoodsPriceCalcType = 1;
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, MtlType) Values (3, 'G3', '丙', '个', 2, 3, 0)"));
    const QString receipt = SaveNew(31, {{"G1", 5}}, "W1", "");
    const QString later = SaveNew(31, {{"G2", 5}}, "W1", "");
    const QString sale = SaveNew(41, {{"G2", 3}}, "", "W1");
    ExpectReconciled("before the edit", true);
    const double cost = Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='G2'"));

    Open(receipt, 31);
    AddLine("G2", 2);
    if (HasFatalFailure()) return;
    MsgBoxSeam::ClearLog();
    w->ProcSaveOrder(false);
    EXPECT_FALSE(w->mbOperDone);
    const QString box = Boxes().value(0);
    EXPECT_TRUE(box.startsWith(QStringLiteral("该单据后面有相关的出入库单号，无法修改！"))) << box.toStdString();
    EXPECT_TRUE(box.contains(later) && box.contains(sale)) << box.toStdString();
    w->close();
    EXPECT_EQ(LinesOf(receipt), 1);
    EXPECT_EQ(Stock("W1", "G2"), 2);
    EXPECT_EQ(Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='G2'")), cost);
    ExpectReconciled("after the refused edit", true);

    Open(receipt, 31);
    AddLine("G3", 2);
    if (HasFatalFailure()) return;
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    w->close();
    EXPECT_EQ(LinesOf(receipt), 2);
    EXPECT_EQ(Stock("W1", "G3"), 2);
    ExpectReconciled("after the edit adding a goods of its own", true);
}

// An edit of a stored voucher counts the stock of each goods and warehouse it touches after its lines are
// rewritten, all at once: moving a receipt of many lines to another warehouse empties the old one and fills
// the new one, in statements that grow by the lines written, not by round trips of the stock count for
// every line.
TEST_P(OrderSaveTest, AnEditCountsTheStockOfItsLinesAtOnce) {
    constexpr int kGoods = 30;
    for (int i = 3; i <= kGoods; ++i)
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, MtlType) Values (%1, 'G%1', '品%1', "
                            "'个', 2, 3, 0)")
                 .arg(i));
    NewVoucher(31, {});
    for (int i = 1; i <= kGoods; ++i) {
        AddLine(QStringLiteral("G%1").arg(i).toLatin1().constData(), i);
        if (HasFatalFailure()) return;
    }
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();

    SetField("InCK", QStringLiteral("W2"));
    GridModel* g = w->grdPage->grid();
    ASSERT_TRUE(g->MoveTo(g->FixedRows(), g->ColIndex(QStringLiteral("Amount"))) && g->EditCell());
    ASSERT_TRUE(g->CommitEdit(QStringLiteral("4")));
    const long before = gDbData->StatementCount();
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const long sent = gDbData->StatementCount() - before;
    EXPECT_LT(sent, 3 * kGoods) << sent;
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName='W1' And Amount<>0")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Sum(Amount) From JXC_CKCJB Where CKName='W2'")), kGoods * (kGoods + 1) / 2 + 3);
    ExpectReconciled("after moving the receipt", true);
}

// A voucher deleted from a list goes as from its window: header, lines, stock and cost together, and a
// receipt that later stock vouchers follow stays under average costing, from every road.
TEST_P(OrderSaveTest, DeletingFromAListOrTheWindowKeepsStockAndCostReconciled) {
    GoodsPriceCalcType = 1;
    NewVoucher(31, {{"G1", 5}});
    ASSERT_TRUE(w->ProcSaveOrder(false));
    const QString receipt = w->mcOrder->Code;
    w->close();
    NewVoucher(41, {{"G1", 3}}, "", "W1");
    ASSERT_TRUE(w->ProcSaveOrder(false));
    const QString sale = w->mcOrder->Code;
    w->close();
    ExpectReconciled("after the sale");
    const double cost = Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='G1'"));

    // The followed receipt is refused from the list, and from its window by delete and by void.
    MsgBoxSeam::ClearLog();
    EXPECT_EQ(DeleteFromList(receipt, 31, {QStringLiteral("Yes")}), 0);
    EXPECT_TRUE(Boxes().value(0).contains(QStringLiteral("后面有相关的出入库单号，无法删除！")));
    for (long oper : {4L, 9L}) {
        Open(receipt, 31);
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        MsgBoxSeam::ClearLog();
        w->ProcOrder(oper, true);
        EXPECT_FALSE(w->mbOperDone) << oper;
        EXPECT_TRUE(Boxes().value(0).contains(oper == 4 ? QStringLiteral("无法删除！") : QStringLiteral("无法作废！"))) << oper;
        w->close();
    }
    // An edit of its lines is refused the same way, before anything is written.
    {
        Open(receipt, 31);
        const double total = Num(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code='") + receipt + u'\'');
        GridModel* g = w->grdPage->grid();
        ASSERT_TRUE(g->MoveTo(g->FixedRows(), g->ColIndex(QStringLiteral("Amount"))) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(QStringLiteral("6")));
        MsgBoxSeam::ClearLog();
        w->ProcSaveOrder(false);
        EXPECT_FALSE(w->mbOperDone);
        EXPECT_TRUE(Boxes().value(0).startsWith(QStringLiteral("该单据后面有相关的出入库单号，无法修改！")));
        EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code='") + receipt + u'\''), total);
        EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_IOCKCJB Where BillCode='") + receipt + u'\''), 5);
        w->close();
    }
    EXPECT_EQ(Vouchers(31), 1);
    EXPECT_EQ(LinesOf(receipt), 1);
    EXPECT_EQ(Stock("W1", "G1"), 2);
    EXPECT_EQ(Num(QStringLiteral("Select CostPrice From Pub_CJB Where Code='G1'")), cost);

    // The sale from the list: its lines and stock go with it; then the receipt may go too.
    MsgBoxSeam::ClearLog();
    EXPECT_EQ(DeleteFromList(sale, 41, {QStringLiteral("Yes")}), 1);
    EXPECT_EQ(Boxes().value(0), QStringLiteral("确实要删除单据【编号=") + sale + QStringLiteral("】的单据吗？"));
    EXPECT_EQ(Vouchers(41), 0);
    EXPECT_EQ(LinesOf(sale), 0);
    EXPECT_EQ(Stock("W1", "G1"), 5);
    ExpectReconciled("after the sale's delete");
    EXPECT_EQ(DeleteFromList(receipt, 31, {QStringLiteral("Yes")}), 1);
    EXPECT_EQ(Vouchers(31), 0);
    EXPECT_EQ(LinesOf(receipt), 0);
    EXPECT_EQ(Stock("W1", "G1"), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode='G1'")), 0);
    ExpectReconciled("after the receipt's delete");
}

// The customer list's 销售出库单 tab lists 41, 44 and 48 without a kind column: its delete finds each row's
// own voucher and takes it as the window does, lines, stock and the customer's totals together.
TEST_P(OrderSaveTest, TheCustomersSalesTabDeletesTheVoucherOfItsRow) {
    SaveNew(31, {{"G1", 5}});
    const QString sale = SaveNew(41, {{"G1", 3}}, "", "W1");
    Exec(QStringLiteral("Update JXC_IOCK Set CustomerCode='K1' Where Code='") + sale + u'\'');
    clsOrder who;
    who.SetOrderType(41);
    who.CustomerCode = QStringLiteral("K1");
    who.Customer = QStringLiteral("客户");
    UpdateCrmInfoByOrder(who);
    ASSERT_EQ(Num(QStringLiteral("Select TotalJE From Pub_Customer Where Code='K1'")), 30);

    MsgBoxSeam::ClearLog();
    EXPECT_EQ(DeleteFromList(sale, 48, {QStringLiteral("Yes")}, false), 1) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Vouchers(41), 0);
    EXPECT_EQ(LinesOf(sale), 0);
    EXPECT_EQ(Stock("W1", "G1"), 5);
    EXPECT_EQ(Num(QStringLiteral("Select TotalJE From Pub_Customer Where Code='K1'")), 0);
    ExpectReconciled("after the tab's delete", true);
}

// A removal that takes a warehouse below zero where negative stock is allowed says so, as a save of the
// same lines does, when 当前库存不足时自动提醒 is on; with it off it goes quietly.
TEST_P(OrderSaveTest, ARemovalBelowZeroIsToldByTheShortageOption) {
    SaveNew(31, {{"G1", 5}});
    const QStringList transfers{SaveNew(57, {{"G1", 1}}, "W2", "W1"), SaveNew(57, {{"G1", 1}}, "W2", "W1")};
    SaveNew(41, {{"G1", 2}}, "", "W2");
    const struct {
        long tip;
        double stock;
        const char* told;
    } cases[] = {{0, -1, ""}, {1, -2, "  商品[G1  甲]在仓库 [W2]中当前库存为 [ -1]，库存不足，删除或作废单据【%1】后库存为-2！"}};
    for (int i = 0; i < 2; ++i) {
        AutoCKTip = cases[i].tip;
        MsgBoxSeam::ClearLog();
        EXPECT_EQ(DeleteFromList(transfers[i], 57, {QStringLiteral("Yes")}), 1);
        const QStringList boxes = Boxes();
        EXPECT_EQ(boxes.mid(1), *cases[i].told ? QStringList{QString::fromUtf8(cases[i].told).arg(transfers[i])} : QStringList{})
            << boxes.join(u'\n').toStdString();
        EXPECT_EQ(Stock("W2", "G1"), cases[i].stock);
        ExpectReconciled("after the transfer's delete", true);
    }
}

// A user who may not save hears the rights refusal first and nothing else: a stored voucher needs the edit
// right, a new one the add right, before any stock check shows its box.
TEST_P(OrderSaveTest, TheRightIsAskedBeforeAnyStockBox) {
    SaveNew(31, {{"G1", 1}});
    const QString sale = SaveNew(41, {{"G1", 1}}, "", "W1");
    const long msgId = GetMsgIDByOrderType(41);
    const struct {
        bool stored;
        const char* perm;
    } cases[] = {{true, "AAXAAAAAAA"}, {false, "AXAAAAAAAA"}};
    for (const auto& c : cases) {
        PermDict.clear();
        clsPerm p;
        p.PermString = QString::fromLatin1(c.perm);
        PermDict.insert(PermKey(PermUserID, msgId), p);
        if (c.stored) Open(sale, 41);
        else NewVoucher(41, {}, "", "W1");
        w->SetMsgID(msgId);
        // Three more than the warehouse holds: the save's check would tell the shortage.
        if (c.stored) {
            GridModel* g = w->grdPage->grid();
            ASSERT_TRUE(g->MoveTo(g->FixedRows(), g->ColIndex(QStringLiteral("Amount"))) && g->EditCell());
            ASSERT_TRUE(g->CommitEdit(QStringLiteral("3")));
        } else {
            AddLine("G1", 3);
        }
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->ProcSaveOrder(false));
        const QStringList boxes = Boxes();
        EXPECT_EQ(boxes, QStringList{OperDeniedText()}) << c.stored << boxes.join(u'\n').toStdString();
        w->close();
    }
    PermDict.clear();
    EXPECT_EQ(Num(QStringLiteral("Select Amount From JXC_IOCKCJB Where BillCode='") + sale + u'\''), 1);
    EXPECT_EQ(Vouchers(41), 1);
}

// The stock road under weighted average costing, at the window: receipts, a sale, its return, a transfer,
// a surplus, a purchase return, a count turned into its surplus and loss, a stock count filled by 自动盘点,
// then every voucher deleted in reverse order; every figure agrees with what it is made of after each step.
TEST_P(OrderSaveTest, TheStockRoadReconcilesAfterEveryStep) {
    LoginAdminWithSettings();
    GoodsPriceCalcType = 1;
    RegisterStocktakeFill();
    OrderWindows().New = []() -> QWidget* { return nullptr; };
    OrderWindows().Init = [](QWidget*, std::shared_ptr<clsOrder>, long, long, long, const QString&) {};
    OrderWindows().Show = [](QWidget*, long) {};
    auto windows = qScopeGuard([] { OrderWindows() = {}; });
    auto clean = [&](const QString& step) {
        QStringList figures;
        EXPECT_TRUE(ReconcileVoucherFigures(figures)) << step.toStdString();
        EXPECT_TRUE(figures.isEmpty()) << step.toStdString() << "\n" << figures.join(u'\n').toStdString();
    };
    QList<std::pair<long, QString>> made;
    auto save = [&](const char* step) {
        ASSERT_TRUE(w->ProcSaveOrder(false)) << step << Boxes().join(u'\n').toStdString();
        made << std::make_pair(w->mlngOrderType, w->mcOrder->Code);
        clean(QString::fromUtf8(step));
    };
    NewVoucher(31, {{"G1", 10}, {"G2", 4}, {"G1", 2}});
    save("receipt");
    NewVoucher(31, {{"G1", 5}});
    save("second receipt");
    NewVoucher(41, {{"G1", 3}}, "", "W1");
    save("sale");
    NewVoucher(42, {{"G1", 1}}, "W1");
    save("sales return");
    NewVoucher(57, {{"G1", 2}}, "W2", "W1");
    save("transfer");
    NewVoucher(56, {{"G2", 1}}, "W1");
    save("surplus");
    NewVoucher(33, {{"G1", 1}}, "", "W1");
    save("purchase return");
    EXPECT_EQ(Stock("W1", "G1"), 12);

    NewCount({{"G1", 11}, {"G2", 7}});
    save("count");
    for (const char* key : {"buildkcbyd", "buildkcbsd"}) {
        w->tbrTop_ButtonMenuClick(0, QString::fromLatin1(key));
        clean(QString::fromLatin1(key));
    }
    EXPECT_EQ(Stock("W1", "G1"), 11);
    EXPECT_EQ(Stock("W1", "G2"), 7);
    const QString count = made.last().second;
    for (long kind : {56L, 55L}) {
        const QString code =
            Scalar(QStringLiteral("Select Code From JXC_IOCK Where OrderType=%1 And OldCode='%2'").arg(kind).arg(count)).toString();
        ASSERT_FALSE(code.isEmpty()) << kind;
        made << std::make_pair(kind, code);
    }

    Open(QString(), 56);
    SetField("InCK", QStringLiteral("W2"));
    w->CmdBars_Execute(33);
    GridModel* g = w->grdPage->grid();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    for (const char* key : {"PDAmount", "QMAmount"}) EXPECT_FALSE(g->ColHidden(g->ColIndex(QString::fromLatin1(key)))) << key;
    ASSERT_TRUE(g->MoveTo(g->FixedRows(), g->ColIndex(QStringLiteral("PDAmount"))) && g->EditCell());
    ASSERT_TRUE(g->CommitEdit(QStringLiteral("1")));
    save("stock count by 自动盘点");
    EXPECT_EQ(Stock("W2", "G1"), 1);

    for (auto it = made.crbegin(); it != made.crend(); ++it) {
        Open(it->second, it->first);
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        w->ProcOrder(4, true);
        EXPECT_TRUE(w->mbOperDone) << it->second.toStdString() << Boxes().join(u'\n').toStdString();
        clean(QStringLiteral("delete ") + it->second);
    }
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK")), 0);
}

// 自动盘点 and 计算当前库存 read the book as a typed count does: the warehouse's stock at the end of the
// voucher's day, without the voucher's own lines.
TEST_P(OrderSaveTest, TheStocktakeFillReadsTheBookOfTheVouchersDay) {
    LoginAdminWithSettings();
    RegisterStocktakeFill();
    // The count is dated ten days back, between two receipts.
    NewVoucher(31, {{"G1", 10}});
    const QDate day = w->dtpDate->date().addDays(-10);
    w->dtpDate->setDate(day.addDays(-10));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    NewVoucher(31, {{"G1", 5}});
    w->dtpDate->setDate(day.addDays(5));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    Boxes();

    Open(QString(), 56);
    w->dtpDate->setDate(day);
    SetField("InCK", QStringLiteral("W1"));
    w->CmdBars_Execute(33);
    GridModel* g = w->grdPage->grid();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    const int r = g->FixedRows();
    const auto cells = [&] {
        QStringList out;
        for (const char* key : {"QMAmount", "PDAmount", "Amount"}) out << g->TextMatrix(r, g->ColIndex(QString::fromLatin1(key)));
        return out.join(u' ');
    };
    EXPECT_EQ(cells(), QStringLiteral("10 10 0")) << "the later receipt is no part of the book";
    ASSERT_TRUE(g->MoveTo(r, g->ColIndex(QStringLiteral("PDAmount"))) && g->EditCell());
    ASSERT_TRUE(g->CommitEdit(QStringLiteral("12")));
    EXPECT_EQ(cells(), QStringLiteral("10 12 2"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Stock("W1", "G1"), 17);
    ExpectReconciled("the surplus");

    // Recounted once stored: its own surplus and the later receipt stay out of the book.
    w->CmdBars_Execute(34);
    EXPECT_EQ(cells(), QStringLiteral("10 12 2"));
}

// A goods typed by its code into a count's or surplus's line, as at the window: the book beside it, counted
// as the book until a count is typed.
TEST_P(OrderSaveTest, ACodeTypedOnACountLineShowsItsBook) {
    NewVoucher(31, {{"G1", 10}});
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    Boxes();
    for (long kind : {54L, 56L}) {
        NewVoucher(kind, {}, "W1");
        GridModel* g = w->grdPage->grid();
        w->ProcAddDelMtl(2);
        const int row = g->Rows() - 1;
        const auto cells = [&] {
            QStringList out;
            for (const char* key : {"QMAmount", "PDAmount", "Amount"})
                out << g->TextMatrix(row, g->ColIndex(QString::fromLatin1(key)));
            return out.join(u' ');
        };
        ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QStringLiteral("CLCode"))) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(QStringLiteral("G1")));
        EXPECT_EQ(cells(), QStringLiteral("10 10 0")) << kind;
        ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QStringLiteral("PDAmount"))) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(QStringLiteral("12")));
        EXPECT_EQ(cells(), QStringLiteral("10 12 2")) << kind;
    }
}

// Where negative stock is forbidden, removing the receipt an issue lives on is refused whole, whatever
// the costing; the numbers of lines left behind are never handed out again.
TEST_P(OrderSaveTest, ARemovalThatWouldLeaveNegativeStockIsRefusedWhole) {
    AllowZeroKC = 0;
    NewVoucher(31, {{"G1", 5}});
    ASSERT_TRUE(w->ProcSaveOrder(false));
    const QString receipt = w->mcOrder->Code;
    w->close();
    NewVoucher(51, {{"G1", 3}}, "", "W1");
    ASSERT_TRUE(w->ProcSaveOrder(false));
    w->close();
    Open(receipt, 31);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    MsgBoxSeam::ClearLog();
    w->ProcOrder(4, true);
    const QStringList boxes = Boxes();
    EXPECT_FALSE(w->mbOperDone);
    EXPECT_TRUE(boxes.join(u'\n').contains(QStringLiteral("将出现负库存-3小于零!"))) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(Vouchers(31), 1);
    EXPECT_EQ(LinesOf(receipt), 1);
    EXPECT_EQ(Stock("W1", "G1"), 2);
    ExpectReconciled("after the refusal");
    w->close();

    // Lines whose header is gone keep their number from the next voucher.
    Open(QString(), 31);
    const QString drawn = w->txtCode->text();
    w->close();
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, IOType, CKName) Values (999, '") + drawn +
         QStringLiteral("', 'G2', 1, 1, 'W1')"));
    Exec(QStringLiteral("Delete From TP_CodeReserve"));
    Open(QString(), 31);
    EXPECT_NE(w->txtCode->text(), drawn);
}

// Number cells take numbers as typed within their range, a negative quantity only on a return; money is
// stored as the window shows it, to the money decimals of the options.
TEST_P(OrderSaveTest, LineCellsTakeNumbersAsTypedAndMoneyIsStoredAsShown) {
    struct Case {
        long type;
        const char* key;
        const char* text;
        const char* box; // empty: taken
    };
    const Case cases[] = {
        {41, "Amount", "1e20", "不是数字"},
        {41, "Amount", "abc", "不是数字"},
        {41, "Amount", "100000000000", "超出范围"},
        {41, "Amount", "-1", "只有退货单据才能输入负的数量"},
        {41, "Amount", "2.5", ""},
        {41, "Price", "1,000", "不是数字"},
        {42, "Amount", "-1", ""},
    };
    for (const Case& c : cases) {
        NewVoucher(c.type, {{"G1", 1}}, "W1", "W1");
        GridModel* g = w->grdPage->grid();
        const int row = g->Rows() - 1, col = g->ColIndex(QString::fromLatin1(c.key));
        ASSERT_GE(col, 0) << c.key;
        MsgBoxSeam::ClearLog();
        ASSERT_TRUE(g->MoveTo(row, col) && g->EditCell()) << c.key;
        const bool taken = g->CommitEdit(QString::fromLatin1(c.text));
        const std::string what = std::to_string(c.type) + " " + c.key + " " + c.text;
        const QStringList boxes = Boxes();
        if (*c.box) {
            EXPECT_FALSE(taken) << what;
            EXPECT_TRUE(boxes.value(0).contains(QString::fromUtf8(c.box))) << what << boxes.value(0).toStdString();
            EXPECT_EQ(GetRowMtl(*g, row)->Amount(), 1) << what;
            g->CancelEdit();
        } else {
            EXPECT_TRUE(taken) << what << boxes.value(0).toStdString();
            EXPECT_EQ(GetRowMtl(*g, row)->Amount(), QString::fromLatin1(c.text).toDouble()) << what;
        }
        w->close();
    }

    NewVoucher(31, {{"G1", 2}});
    GridModel* g = w->grdPage->grid();
    const int row = g->Rows() - 1;
    ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QStringLiteral("Price"))) && g->EditCell());
    ASSERT_TRUE(g->CommitEdit(QStringLiteral("3.1234567")));
    EXPECT_EQ(g->TextMatrix(row, g->ColIndex(QStringLiteral("SumP"))), QStringLiteral("6.25"));
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    const QString code = w->mcOrder->Code;
    EXPECT_EQ(Num(QStringLiteral("Select SumP From JXC_IOCKCJB Where BillCode='") + code + u'\''), 6.25);
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code='") + code + u'\''), 6.25);
}

// Leaving the window asks to save the changed voucher in every mode, the finder's too.
TEST_P(OrderSaveTest, LeavingAChangedVoucherAsksInEveryMode) {
    for (long seeMode : {0L, 2L}) {
        Open(QString(), 31, 0, seeMode);
        w->ProcOrder(2, false);
        if (w->mCtrlItems->GetItem(QStringLiteral("Vender"))) SetField("Vender", QStringLiteral("供方"));
        AddLine("G1", 1);
        ASSERT_TRUE(w->mbChanged) << seeMode;
        MsgBoxSeam::Script({QStringLiteral("No")});
        MsgBoxSeam::ClearLog();
        w->tbrTop_ButtonClick(0, QStringLiteral("Exit"));
        EXPECT_EQ(Boxes().value(0), QStringLiteral("单据已经改变，是否保存当前单据?")) << seeMode;
        EXPECT_TRUE(w->Unloaded()) << seeMode;
    }
}

// A stored line deleted in the window leaves the stored voucher only with its save: closed without saving,
// the voucher, its partner and its goods' stock stay as stored; saved, the line goes with its stock.
TEST_P(OrderSaveTest, AStoredLineDeletedInTheWindowLeavesWithTheSave) {
    const QString code = SaveNew(31, {{"G1", 5}, {"G2", 3}});
    ExpectReconciled("after the receipt", true);
    const double total = Num(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code='") + code + u'\'');
    const auto deleteFirstLine = [&] {
        Open(code, 31);
        GridModel* g = w->grdPage->grid();
        g->Select(g->FixedRows(), 1, g->FixedRows(), 1);
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        w->ProcAddDelMtl(4);
        ASSERT_EQ(Lines(), 1);
        EXPECT_TRUE(w->mbChanged) << "the deletion is a change to save or drop";
    };

    deleteFirstLine();
    if (HasFatalFailure()) return;
    MsgBoxSeam::Script({QStringLiteral("No")});
    MsgBoxSeam::ClearLog();
    w->tbrTop_ButtonClick(0, QStringLiteral("Exit"));
    EXPECT_EQ(Boxes().value(0), QStringLiteral("单据已经改变，是否保存当前单据?"));
    EXPECT_TRUE(w->Unloaded());
    EXPECT_EQ(LinesOf(code), 2);
    EXPECT_EQ(Num(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code='") + code + u'\''), total);
    EXPECT_EQ(Stock("W1", "G1"), 5);
    ExpectReconciled("after the deletion left unsaved", true);

    deleteFirstLine();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    w->close();
    EXPECT_EQ(LinesOf(code), 1);
    EXPECT_EQ(Stock("W1", "G1"), 0);
    EXPECT_EQ(Stock("W1", "G2"), 3);
    ExpectReconciled("after the deletion saved", true);
}

// A customer chosen without a handler of its own leaves the voucher's 经办人 as it was.
TEST_P(OrderSaveTest, ACustomerWithoutAHandlerKeepsTheVouchers) {
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, BillMan) Values (71, 'C71', '无人客户', '')"));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, BillMan) Values (72, 'C72', '有人客户', '王五')"));
    Open(QString(), 41);
    w->ProcOrder(2, false);
    ASSERT_TRUE(w->mCtrlItems->GetItem(QStringLiteral("EmpMan")));
    SetField("EmpMan", QStringLiteral("张三"));
    w->mcOrder->Customer = QStringLiteral("无人客户");
    w->UpdateCtrlByCustomer();
    EXPECT_EQ(Field(QStringLiteral("EmpMan")), QStringLiteral("张三"));
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("C71"));
    w->mcOrder->Customer = QStringLiteral("有人客户");
    w->UpdateCtrlByCustomer();
    EXPECT_EQ(Field(QStringLiteral("EmpMan")), QStringLiteral("王五"));
}

// 无审核权限仅能修改删除自己的单据 holds on vouchers as on records: ue, with 修改 and 删除 of the kind but no 审核, is
// refused Admin's voucher at the window's 保存 and 删除 and at the list's 删除, in the records' words and before any
// other box. Whoever saves a voucher again, its maker stays who made it: an auditor saving ue's, ue saving Admin's
// with the option off.
TEST_P(OrderSaveTest, TheOwnerRuleKeepsOthersVouchersAndTheMakerStays) {
    const long msgId = GetMsgIDByOrderType(31);
    const auto as = [&](const char* user, const char* perm) {
        UserName = QString::fromLatin1(user);
        PermDict.clear();
        clsPerm p;
        p.PermString = QString::fromLatin1(perm);
        PermDict.insert(PermKey(PermUserID, msgId), p);
    };
    const auto amountOf = [&](const QString& code) {
        return Num(QStringLiteral("Select Sum(Amount) From JXC_IOCKCJB Where BillCode='") + code + u'\'');
    };
    const auto makerOf = [&](const QString& code) {
        return Scalar(QStringLiteral("Select BillMan From JXC_IOCK Where Code='") + code + u'\'').toString();
    };
    const auto editAndSave = [&](const QString& code, double amount) {
        Open(code, 31);
        w->SetMsgID(msgId);
        GridModel* g = w->grdPage->grid();
        ASSERT_TRUE(g->MoveTo(g->FixedRows(), g->ColIndex(QStringLiteral("Amount"))) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(QString::number(amount)));
        MsgBoxSeam::ClearLog();
        road::Click(road::ToolButton(w->tbrTop[0], QStringLiteral("Save")));
    };
    const auto keep = qScopeGuard([] { OnlyOperMe = 0; });
    as("Admin", "AAAAAAAAAA");
    const QString admins = SaveNew(31, {{"G1", 2}});
    ASSERT_EQ(makerOf(admins), QStringLiteral("Admin"));

    OnlyOperMe = 1;
    as("ue", "AAAAXAAAAA");
    editAndSave(admins, 5);
    EXPECT_EQ(Boxes(), QStringList{OthersRecordText(QStringLiteral("Admin"))});
    EXPECT_EQ(amountOf(admins), 2);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    road::Click(road::ToolButton(w->tbrTop[0], QStringLiteral("Delete")));
    EXPECT_EQ(Boxes(), QStringList{OthersRecordText(QStringLiteral("Admin"))});
    // Closed without its changes: the question to save them is answered No.
    MsgBoxSeam::Script({QStringLiteral("No")});
    w->close();
    MsgBoxSeam::ClearLog();
    EXPECT_EQ(DeleteFromList(admins, 31, {QStringLiteral("Yes")}), 0);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("单据【") + admins + QStringLiteral("】") + OthersRecordText(QStringLiteral("Admin"))});
    EXPECT_EQ(Vouchers(31), 1);

    // ue's own voucher is ue's to change; an auditor's save leaves it ue's.
    const QString ues = SaveNew(31, {{"G1", 1}});
    editAndSave(ues, 2);
    EXPECT_EQ(amountOf(ues), 2) << Boxes().join(u'\n').toStdString();
    w->close();
    as("Admin", "AAAAAAAAAA");
    editAndSave(ues, 3);
    w->close();
    EXPECT_EQ(amountOf(ues), 3);
    EXPECT_EQ(makerOf(ues), QStringLiteral("ue"));

    OnlyOperMe = 0;
    as("ue", "AAAAXAAAAA");
    editAndSave(admins, 4);
    w->close();
    EXPECT_EQ(amountOf(admins), 4);
    EXPECT_EQ(makerOf(admins), QStringLiteral("Admin"));
    ExpectReconciled("after the saves", true);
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
    const QStringList lines =
        Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("-"), QStringLiteral("--modal"), QStringLiteral("--owner"),
             QStringLiteral("field=Vender=供方"), QStringLiteral("field=InCK=W1"), QStringLiteral("date=2024-05-18"),
             QStringLiteral("line=G1,5,7"), QStringLiteral("line=G2,2"), QStringLiteral("button=Cancel"), QStringLiteral("button=OK")});
    const QString code = Scalar(QStringLiteral("Select Code From JXC_IOCK Where OrderType=31")).toString();
    for (const QString& want : {QStringLiteral("refused\tCancel"), QStringLiteral("call\tLoadOrderToGridByRow\t") + code + QStringLiteral("\t2"),
                                QStringLiteral("mRet\t1"), QStringLiteral("msgbox\tInformation\t已经成功保存到数据库中!")})
        EXPECT_TRUE(lines.contains(want)) << want.toStdString() << "\n" << lines.join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select BillDate From JXC_IOCK Where Code='") + code + u'\'').toString().left(10), QStringLiteral("2024-05-18"));
    EXPECT_EQ(Num(QStringLiteral("Select Sum(Amount*Price) From JXC_IOCKCJB Where BillCode='") + code + u'\''), 44.36); // G2 at cost, with the shipped default tax of 17
    // Stepping back from a new voucher opens the stored one; a change dropped asks nothing on closing.
    const QStringList back = Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("-"), QStringLiteral("field=Vender=别家"),
                                  QStringLiteral("discard"), QStringLiteral("button=Pre")});
    EXPECT_TRUE(back.contains(QStringLiteral("code\t") + code)) << back.join(u'\n').toStdString();
    for (const QString& l : back) EXPECT_FALSE(l.contains(QStringLiteral("是否保存"))) << l.toStdString();
}

// A price or an amount received that the kind cannot hold is refused on every road that makes a line, as a
// negative quantity is: typed (the cell), picked, imported, the probe's save; a receipt's line typed, handed
// in and saved by the probe. Nothing is stored, the stock and what the customer owes stay, and the figures
// reconcile after each road; a refund is what the return kinds are for.
TEST_P(ProbeOrderSaveTest, ANegativePriceOrAmountReceivedIsRefusedOnEveryRoad) {
    const QString sale = SaveNew(41, {{"G1", 2}}, "", "W1");
    const QString owedSql = QStringLiteral("Select TotalWSFMoney From Pub_Customer Where ID=1");
    const double owed = Num(owedSql), stock = Stock("W1", "G1");
    ASSERT_GT(owed, 0);
    const auto unchanged = [&](const std::string& road) {
        EXPECT_EQ(Vouchers(41), 1) << road;
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_SFB")), 0) << road;
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB")), 1) << road;
        EXPECT_EQ(Stock("W1", "G1"), stock) << road;
        EXPECT_DOUBLE_EQ(Num(owedSql), owed) << road;
        ExpectReconciled(road.c_str(), true);
        QStringList partners;
        ASSERT_TRUE(ReconcilePartnerTotals(partners) && ReconcilePartnerNames(partners)) << road;
        EXPECT_EQ(partners.join(u'\n'), QString()) << road;
    };
    const auto refusedSave = [&](const std::string& road, const char* box) {
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->ProcSaveOrder(false)) << road;
        const QStringList boxes = Boxes();
        EXPECT_EQ(boxes.value(0), QString::fromUtf8(box)) << road << "\n" << boxes.join(u'\n').toStdString();
        w->mbChanged = false;
        w->close();
        unchanged(road);
    };

    // Typed: the cell refuses it where it is typed.
    const struct {
        long kind;
        const char* key;
        const char* box;
    } typed[] = {{41, "Price", "单价不能为负数"}, {41, "Amount", "只有退货单据才能输入负的数量"}, {31, "Price", "单价不能为负数"}};
    for (const auto& c : typed) {
        const std::string road = "typed " + std::to_string(c.kind) + " " + c.key;
        NewVoucher(c.kind, {{"G1", 1}}, "W1", "W1");
        GridModel* g = w->grdPage->grid();
        const int row = g->Rows() - 1;
        MsgBoxSeam::ClearLog();
        ASSERT_TRUE(g->MoveTo(row, g->ColIndex(QString::fromLatin1(c.key))) && g->EditCell()) << road;
        EXPECT_FALSE(g->CommitEdit(QStringLiteral("-1"))) << road;
        EXPECT_TRUE(Boxes().value(0).contains(QString::fromUtf8(c.box))) << road;
        g->CancelEdit();
        EXPECT_GE(GetRowMtl(*g, row)->Price(), 0) << road;
        w->mbChanged = false;
        w->close();
    }

    // Picked from the catalogue at a negative price, quantity typed.
    NewVoucher(41, {}, "", "W1");
    {
        // As the finder's pick mode hands a row: its price as the goods' sale price.
        auto m = GetMtlByFieldEx(QStringLiteral("G1"), QStringLiteral("v_Pub_CJB"), QStringLiteral("Code"));
        m->SalePrice = -1;
        m->SetOriginPrice(-1);
        w->InsertMtl(m.get(), true);
        GridModel* g = w->grdPage->grid();
        ASSERT_TRUE(g->MoveTo(g->Rows() - 1, g->ColIndex(QStringLiteral("Amount"))) && g->EditCell());
        ASSERT_TRUE(g->CommitEdit(QStringLiteral("2")));
    }
    refusedSave("picked", "第1行[G1]：单价不能为负数，退货退款请用退货单据！");

    // Imported from a file.
    NewVoucher(41, {}, "", "W1");
    {
        GridModel src;
        const char* keys[] = {"", "CLCode", "CLName", "Unit", "Amount", "Price"};
        src.SetCols(6);
        src.SetRows(2);
        src.SetFixedRows(1);
        src.SetSelectionMode(gselListBox);
        const char* row[] = {"", "G1", "甲", "个", "2", "-1"};
        for (int c = 1; c < 6; ++c) {
            src.SetColKey(c, QString::fromLatin1(keys[c]));
            src.SetTextMatrix(1, c, QString::fromUtf8(row[c]));
        }
        src.SetIsSelected(1, true);
        GridCopySrcToDst(&src, w->grdPage->grid(), 0, QString(), 0, 0, 0);
        w->mbImported = true;
        ASSERT_EQ(Lines(), 1);
    }
    refusedSave("imported", "第1行[G1]：单价不能为负数，退货退款请用退货单据！");

    // A receipt's line: typed, then handed in below zero (as a reference or an import hands a line) and saved.
    Open(QString(), 81);
    SetField("Customer", QStringLiteral("客户"));
    {
        GridModel* g = w->grdPage->grid();
        const int r = g->AddItem();
        auto fee = std::make_shared<clsFee>();
        fee->RelBillCode = sale;
        fee->RelOrderType = 41;
        fee->WSFMoney = owed;
        fee->BCSFMoney = 1;
        g->SetRowData(r, QVariant::fromValue(fee));
        g->SetTextMatrix(r, g->ColIndex(QStringLiteral("RelBillCode")), sale);
        g->SetTextMatrix(r, g->ColIndex(QStringLiteral("WSFMoney")), CStr(QVariant(owed)));
        g->SetTextMatrix(r, g->ColIndex(QStringLiteral("BCSFMoney")), QStringLiteral("1"));
        MsgBoxSeam::ClearLog();
        ASSERT_TRUE(g->MoveTo(r, g->ColIndex(QStringLiteral("BCSFMoney"))) && g->EditCell());
        EXPECT_FALSE(g->CommitEdit(QStringLiteral("-1")));
        EXPECT_TRUE(Boxes().value(0).contains(QStringLiteral("本次收付金额不能为负数"))) << "typed 81";
        g->CancelEdit();
        fee->BCSFMoney = -1;
        g->SetTextMatrix(r, g->ColIndex(QStringLiteral("BCSFMoney")), QStringLiteral("-1"));
        w->CalcOrderFeePrice(QString());
    }
    refusedSave("receipt handed in", ("第1行[" + sale.toStdString() + "]：本次收付金额不能为负数，退款请用退货单据！").c_str());

    // The probe's save: the line writer itself refuses them, and the header of a receipt below zero.
    const QString customer = QStringLiteral("Customer=客户"), code = QStringLiteral("CustomerCode=K1");
    const struct {
        const char* road;
        QStringList args;
    } probe[] = {
        {"probe price", {QStringLiteral("41"), QStringLiteral("XSP1"), customer, code, QStringLiteral("OutCK=W1"), QStringLiteral("--line"),
                         QStringLiteral("CLCode=G1,Amount=2,Price=-1")}},
        {"probe quantity", {QStringLiteral("41"), QStringLiteral("XSP2"), customer, code, QStringLiteral("OutCK=W1"), QStringLiteral("--line"),
                            QStringLiteral("CLCode=G1,Amount=-1,Price=5")}},
        {"probe receipt line", {QStringLiteral("81"), QStringLiteral("SKP1"), customer, code, QStringLiteral("TotalPrice=1"), QStringLiteral("--fee"),
                                QStringLiteral("RelBillCode=") + sale + QStringLiteral(",RelOrderType=41,BCSFMoney=-1")}},
        {"probe receipt header", {QStringLiteral("81"), QStringLiteral("SKP2"), customer, code, QStringLiteral("TotalPrice=-1")}},
    };
    for (const auto& c : probe) {
        const QStringList out = Run(QStringList{QStringLiteral("vsave")} + c.args);
        EXPECT_EQ(out.value(0), QStringLiteral("False")) << c.road << "\n" << out.join(u'\n').toStdString();
        unchanged(c.road);
    }
    // What the kinds can hold is still taken: a receipt of 1 settles the sale by 1.
    const QStringList taken = Run({QStringLiteral("vsave"), QStringLiteral("81"), QStringLiteral("SKP3"), customer, code, QStringLiteral("TotalPrice=1"),
                                   QStringLiteral("--fee"),
                                   QStringLiteral("RelBillCode=") + sale + QStringLiteral(",RelOrderType=41,BCSFMoney=1")});
    EXPECT_EQ(taken.value(0), QStringLiteral("True")) << taken.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(Num(owedSql), owed - 1);
}

DB_ENGINES(ProbeOrderSaveTest);

} // namespace

namespace {
// The same on a server of the test's own, which goes down and comes back under the open window.
class OrderOutageTest : public OnOwnServer<OrderSaveTest> {
protected:
    // The boxes, once the notice that follows a command has had its time.
    QStringList ToldAfterSettling() {
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 400) QCoreApplication::processEvents();
        const QStringList told = Told();
        MsgBoxSeam::ClearLog();
        return told;
    }
};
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

// The server going down while the lines are stored (the progress bar lets events through there): one box,
// the outage's, nothing stored, and the same voucher stored once the server is back; for a new voucher and
// for an edit of a stored one.
TEST_P(OrderOutageTest, AServerLostMidSaveIsToldOnceAsTheOutage) {
    StartupWindowEntries& steps = StartupWindowSteps();
    const StartupWindowEntries saved = steps;
    auto restore = qScopeGuard([&] { StartupWindowSteps() = saved; });
    const auto cutSave = [&](const char* at) {
        bool storing = false, cut = false;
        steps.SetProgressOn = [&](const QString& caption) { storing = caption == QStringLiteral("开始保存属性表数据"); };
        steps.SetProgressValue = [&](int) {
            if (storing && !cut) cut = server->Stop();
            QCoreApplication::processEvents();
        };
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->ProcSaveOrder(false)) << at;
        EXPECT_TRUE(cut) << at;
        const QStringList told = ToldAfterSettling();
        ASSERT_EQ(told.size(), 1) << at << told.join(u'\n').toStdString();
        EXPECT_TRUE(TellsServerLink(told[0])) << at << told[0].toStdString();
        EXPECT_EQ(told[0].count(QStringLiteral("没有保存任何内容")), 1) << at << told[0].toStdString();
        StartupWindowSteps() = saved;
        ASSERT_TRUE(server->Start()) << at;
    };

    NewVoucher(31, {{"G1", 5}, {"G2", 2}});
    cutSave("new");
    if (HasFatalFailure()) return;
    EXPECT_EQ(w->mcOrder->ID, 0);
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Vouchers(31), 1);
    EXPECT_EQ(Stock("W1", "G1"), 5);

    const long id = w->mcOrder->ID;
    AddLine("G1", 3);
    cutSave("edit");
    if (HasFatalFailure()) return;
    EXPECT_EQ(w->mcOrder->ID, id);
    EXPECT_EQ(Stock("W1", "G1"), 5);
    EXPECT_EQ(Lines(), 3) << "the window keeps what was typed";
    ASSERT_TRUE(w->ProcSaveOrder(false)) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Vouchers(31), 1);
    EXPECT_EQ(Stock("W1", "G1"), 8);
    ExpectReconciled("after the edit", true);
}

namespace {
// A list that reads the stored voucher back as the voucher list does.
class ReadingList : public QWidget, public OrderListWindow {
public:
    int read = 0;
    void LoadOrderToGridByRow(std::shared_ptr<clsOrder>& cOrder, long) override {
        RecordsetPtr rs;
        if (GetOrderInfo(*cOrder, cOrder->OrderType(), rs)) ++read;
    }
};
} // namespace

// The server going down right after the commit: the save is told once as stored, and the list's read after
// it says only that the list was not refreshed, never that nothing was saved; nor does the window's closing,
// which the list does as soon as OK returns.
TEST_P(OrderOutageTest, AnOutageAfterTheCommitIsToldAsSavedAndTheReadAsNotRefreshed) {
    NewVoucher(31, {{"G1", 5}, {"G2", 2}});
    ReadingList list;
    w->mfrmParent = &list;
    bool cut = false;
    w->OnStored = [&] { cut = server->Stop(); };
    MsgBoxSeam::ClearLog();
    w->ProcOK();
    w->close();
    ASSERT_TRUE(cut);
    const QStringList told = ToldAfterSettling();
    ASSERT_EQ(told.size(), 2) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("已经成功保存到数据库中!"))) << told[0].toStdString();
    EXPECT_EQ(told[1], ServerLostReadText());
    EXPECT_EQ(list.read, 0);

    ASSERT_TRUE(server->Start());
    EXPECT_EQ(Vouchers(31), 1);
    EXPECT_EQ(Stock("W1", "G1"), 5);
    ExpectReconciled("after the outage");
}
