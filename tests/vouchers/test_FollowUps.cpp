// The operations menu and follow-up vouchers, goods issues from a report and from a repair, the data a
// printed voucher is filled from, the colour and size dictionaries with the size columns, and goods price
// files, on both engines with the shipped account-set and system schemas.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolBar>

#include "app/AcctTest.h"
#include "entry/RegisterUpdate.h"
#include "entry/SubRecordPage.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/DbTransaction.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolbarButton.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlJxc_ColorSize.h"
#include "support/ProbeHome.h"
#include "support/TestEnv.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Next.h"
#include "vouchers/mdlJxc_Print.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

// One goods line to put in a grid. Code doubles as the base of the goods name, and an id of -1 is
// the default for a line that names no stored record; the repair test passes 7 instead.
struct FollowLine {
    const char* code;
    double amount;
    double price = 0;
    long id = -1;
};

// A window the follow-ups opened: its voucher, list entry, message ID and mode.
struct Opened {
    // Init fills the order and list entry, then SetMsgID and Show fill the rest. A modal still at
    // -1 means Show was not called for this entry, as the tests expect 0 or 1 from it.
    std::shared_ptr<clsOrder> order;
    long listId = 0, msgId = 0, modal = -1;
};

// Runs the follow-up code against a fresh account set and system database, with the window hooks
// replaced by recorders. A test stores a source voucher, builds a follow-up from it, then checks
// three things: the rows in the database, the message boxes logged and the entries in opened.
class FollowUps : public AcctTest {
protected:
    // gDbSys shares this object from SetUp on, so TearDown has to drop the global's reference as
    // well.
    std::shared_ptr<clsDbAdo> sys = std::make_shared<clsDbAdo>();
    QList<Opened> opened;
    // Stands in for every window the hooks are asked to create, so the hooks cannot tell windows
    // apart by widget and go by the last entry in opened.
    QWidget host;

    void SetUp() override {
        AcctTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // check the code below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        sys->DBType = 0;
        sys->DBSource = dir.filePath(QStringLiteral("wqcfg.sys"));
        QString err;
        ASSERT_TRUE(CreateDBFromSchema(*sys, QStringLiteral(LANXU_SOURCE_DIR "/data/sys"), &err)) << err.toStdString();
        gDbSys = sys;
        UserName = QStringLiteral("Admin");
        // Nobody can answer a box during a test run; the texts are read back from the log through
        // Boxes.
        MsgBoxSeam::SetNonInteractive(true);
        // Some tests issue more than the warehouse holds, for instance down to -5 of G1. The flag
        // is a global, so TearDown sets it back to 0 for the tests that follow.
        AllowZeroKC = 1;
        // Clears whatever warehouses the account set starts with, so that ID 1 is free and W1 is
        // the sole warehouse.
        Exec("Delete From JXC_CK");
        Exec("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W1', 1)");
        Exec("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, MtlType) Values (1, 'G1', '螺栓', '个', 8, 0)");
        Exec("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, MtlType) Values (2, 'G2', '螺母', '个', 2, 0)");
        // The hooks capture this, so they must not outlive the fixture; TearDown replaces them
        // with empty ones.
        OrderWindows().New = [this]() -> QWidget* { return &host; };
        // Init is the hook that adds the entry. SetMsgID and Show write to opened.last(), which
        // needs a non-empty list, so both rely on Init having run first for the same window.
        OrderWindows().Init = [this](QWidget*, std::shared_ptr<clsOrder> o, long id, long, long, const QString&) {
            opened.append(Opened{std::move(o), id});
        };
        OrderWindows().SetMsgID = [this](QWidget*, long id) { opened.last().msgId = id; };
        OrderWindows().Show = [this](QWidget*, long modal) { opened.last().modal = modal; };
    }
    // Undoes the globals before the base class takes the account database down. It also runs when
    // SetUp stopped at a failed assertion, so each step must work when its counterpart was never
    // reached.
    void TearDown() override {
        OrderWindows() = {};
        AllowZeroKC = 0;
        gDbSys.reset();
        AcctTest::TearDown();
    }
    // The assertion ends this helper but not the calling test, which carries on after a failed
    // statement. The text is read as UTF-8 because the statements hold Chinese names.
    void Exec(const char* sql) { ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << db.ErrText().toStdString() << sql; }
    QString Text(const QString& sql) { return Scalar(sql).toString(); }
    // A value that is null or not a number converts to 0, so an expected 0 is also met by a query
    // that found nothing.
    double Num(const QString& sql) { return Scalar(sql).toDouble(); }
    // Builds a voucher grid: row 0 and column 0 are fixed, the four keys sit in columns 1 to 4,
    // and goods lines start at row 1. An empty list gives a grid with just the header row, which
    // StoredGrid then fills.
    static std::unique_ptr<GridModel> Grid(const QList<FollowLine>& lines) {
        auto g = std::make_unique<GridModel>();
        const QStringList keys{QStringLiteral("CLCode"), QStringLiteral("CLName"), QStringLiteral("Amount"), QStringLiteral("Price")};
        g->SetCols(int(keys.size()) + 1);
        g->SetRows(1);
        g->SetFixedRows(1);
        g->SetFixedCols(1);
        for (int k = 0; k < keys.size(); ++k) g->SetColKey(k + 1, keys[k]);
        for (const FollowLine& l : lines) {
            auto m = std::make_shared<clsMtl>();
            m->Code = QString::fromUtf8(l.code);
            // Made from the code, so G1 becomes G1名 and differs from the name 螺栓 in the goods
            // table.
            m->Name = m->Code + QStringLiteral("名");
            m->SetAmount(l.amount);
            m->UpdatePrice(l.price);
            m->ID = l.id;
            // The row has to exist before the record is written to it. For the first line the
            // count goes from 1 to 2 and the record lands in row 1.
            g->SetRows(g->Rows() + 1);
            UpdateMtlToGrid(g.get(), m, g->Rows() - 1, false);
        }
        return g;
    }
    // A stored voucher with its lines, as the window saves a new one; the record as loaded back.
    clsOrder Store(long kind, const char* code, long io, const char* inCK, const char* outCK, const QList<FollowLine>& lines,
                   GridModel* grid = nullptr) {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = QString::fromUtf8(code);
        o.InOutType = io;
        o.InCK = QString::fromUtf8(inCK);
        o.OutCK = QString::fromUtf8(outCK);
        o.OrderCaption = QStringLiteral("单%1").arg(kind);
        o.BillDate = QStringLiteral("2024-05-02");
        o.Vender = QStringLiteral("供方");
        std::unique_ptr<GridModel> own = Grid(lines);
        // Header and lines are saved in one transaction, so a voucher is not committed without its
        // lines.
        DbTransaction tx(&db);
        long flag = 0;
        // The && chain stops at the first failure and then skips the commit. Kinds up to 10 pass
        // no warehouse for their lines; above that it is the receiving one for io 1 and the
        // issuing one otherwise, so kind 31 with io 1 passes W1.
        EXPECT_TRUE(AddOrder(o) && SaveMtls(o, grid ? grid : own.get(), io, kind > 10 ? (io == 1 ? o.InCK : o.OutCK) : QString(), flag) &&
                    tx.Commit());
        // Starts from the code alone, so everything else a test sees in the result came from the
        // database and not from the object that was saved.
        clsOrder back;
        back.Code = o.Code;
        RecordsetPtr rs;
        EXPECT_TRUE(GetOrderInfo(back, kind, rs));
        return back;
    }
    // The source window's grid: the stored lines of the voucher.
    std::unique_ptr<GridModel> StoredGrid(const clsOrder& o) {
        // Takes the empty grid and appends the stored lines in their saved order, with the IDs
        // they have in the table. A query that fails leaves a grid without lines.
        auto g = Grid({});
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From ") + GetDetailTableName(o.OrderType()) +
                                              QStringLiteral(" Where BillCode=? Order By OrderNo"),
                                          {o.Code});
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            auto m = std::make_shared<clsMtl>();
            m->Serial(true, rs.get());
            g->SetRows(g->Rows() + 1);
            UpdateMtlToGrid(g.get(), m, g->Rows() - 1, false);
        }
        return g;
    }
    clsOrder Load(long kind, const QString& code) {
        clsOrder o;
        o.Code = code;
        RecordsetPtr rs;
        // A fatal assertion is not possible in a function that returns a value, so a voucher that
        // cannot be loaded is reported here and the test continues with a mostly empty order.
        EXPECT_TRUE(GetOrderInfo(o, kind, rs)) << code.toStdString();
        return o;
    }
    // Reading also clears the log, so each call returns just the messages since the previous call
    // or ClearLog.
    QStringList Boxes() {
        QStringList out;
        for (const auto& b : MsgBoxSeam::Log()) out << b.text;
        MsgBoxSeam::ClearLog();
        return out;
    }
    // Each line counts with the sign of its direction: 5 received and 5 returned give 5*1 + 5*(-1)
    // = 0. Coalesce turns the null sum of no rows into 0.
    double Stock(const char* code) {
        return Num(QStringLiteral("Select Coalesce(Sum(Amount*IOType), 0) From v_cjkc Where CKName='W1' And CLCode='%1'")
                       .arg(QString::fromUtf8(code)));
    }
};

// Describes the menu for one voucher type as a list: first whether the button is shown, then each
// item's key, with (off) added when it is disabled. A negative flagFinish leaves the order without
// a production part; 0 or more gives it one with that finish state.
QStringList menuOf(long type, long flagFinish = -1) {
    QToolBar bar;
    QAction* oper = bar.addAction(QStringLiteral("操作"));
    oper->setObjectName(QStringLiteral("Oper"));
    clsOrder o;
    if (flagFinish >= 0) {
        o.mcSCD = std::make_shared<QObject>();
        o.mcSCD->setProperty("FlagFinish", qlonglong(flagFinish));
    }
    // Items are created first and then enabled or disabled for the order, since the second call
    // works on the items the first one made.
    SetOperMenu(&bar, type);
    SetOperMenuState(&bar, type, o);
    QStringList out{oper->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")};
    for (QAction* a : ButtonMenus(oper)->actions()) out << ButtonMenuKey(a) + (a->isEnabled() ? QString() : QStringLiteral("(off)"));
    return out;
}

TEST(OperMenu, ItemsByTypeAndTheWorkOrdersFinishState) {
    // Types with a hidden button still get their items, such as 53, which has the same SelYSD item
    // as the visible 4703.
    const QList<std::pair<long, QStringList>> cases{
        {1, {"hidden", "buildcgrkd"}},
        {2, {"hidden", "buildxsckd"}},
        {6, {"hidden", "buildcklld", "buildscddtocgdd"}},
        {31, {"hidden", "buildcgthd"}},
        {41, {"hidden", "buildxsthd"}},
        {53, {"hidden", "SelYSD"}},
        {54, {"hidden", "buildkcbyd", "buildkcbsd"}},
        {4703, {"shown", "SelYSD"}},
        {4701, {"shown", "FinishWork", "UnFinishWork"}},
        {4704, {"shown", "SelJGD", "CheckBom"}},
        {99, {"hidden"}},
        // Without a production part the work order is not finished.
        {4702, {"shown", "SelJHD", "BuildLLD", "BuildTLD", "BuildYSD", "FinishWork", "UnFinishWork(off)", "CheckBom"}},
    };
    for (const auto& [type, expected] : cases) EXPECT_EQ(menuOf(type), expected) << type;
    // A finished work order swaps the two finish items and turns off the three build items, while
    // SelJHD and CheckBom stay usable.
    EXPECT_EQ(menuOf(4702, 1), (QStringList{"shown", "SelJHD", "BuildLLD(off)", "BuildTLD(off)", "BuildYSD(off)", "FinishWork(off)",
                                            "UnFinishWork", "CheckBom"}));

    // 4701 empties what the menu held; other types add to it.
    QToolBar bar;
    QAction* oper = bar.addAction(QStringLiteral("操作"));
    oper->setObjectName(QStringLiteral("Oper"));
    AddButtonMenu(oper, QStringLiteral("Exec"), QStringLiteral("执行"));
    SetOperMenu(&bar, 4701);
    // The two are FinishWork and UnFinishWork; had Exec been kept there would be 3.
    EXPECT_EQ(ButtonMenus(oper)->actions().size(), 2);

    // The key is matched without regard to case: the menu holds buildcgrkd and this asks for
    // BuildCGRKD. A key that builds no voucher, such as FinishWork, gives 0.
    EXPECT_EQ(NextOrderTarget(QStringLiteral("BuildCGRKD")), 31);
    EXPECT_EQ(NextOrderTarget(QStringLiteral("buildxsthd")), 42);
    EXPECT_EQ(NextOrderTarget(QStringLiteral("buildsczld")), 10);
    EXPECT_EQ(NextOrderTarget(QStringLiteral("BuildKCBYD")), 56);
    EXPECT_EQ(NextOrderTarget(QStringLiteral("buildkcbsd")), 55);
    EXPECT_EQ(NextOrderTarget(QStringLiteral("FinishWork")), 0);
}

TEST_P(FollowUps, ReceiptFromAnOrderCopiesHeaderLinksLinesAndOpensIt) {
    const clsOrder order = Store(1, "CD1", 1, "", "", {{"G1", 5, 11.3, -1}, {"G2", 2, 4, -1}});
    auto grid = StoredGrid(order);
    // Read before the build, to compare with the same grid row afterwards.
    const long firstId = GetRowMtl(*grid, 1)->ID;
    const QString code = BuildNextOrder(order, 31, grid.get(), QStringLiteral("2024-06-01"));
    ASSERT_FALSE(code.isEmpty());
    // The new number is formed with the date passed in, not with the source voucher's 2024-05-02.
    EXPECT_TRUE(code.contains(QStringLiteral("20240601"))) << code.toStdString();
    const clsOrder r = Load(31, code);
    EXPECT_EQ(r.OldCode, QStringLiteral("CD1"));
    // Made from the source's caption, code and date, which Store set to 单1, CD1 and 2024-05-02.
    EXPECT_EQ(r.Remark, QStringLiteral("单1[CD1在2024-05-02]产生"));
    EXPECT_EQ(r.Vender, QStringLiteral("供方"));
    EXPECT_EQ(r.OrderCaption, QStringLiteral("采购收货单"));
    EXPECT_EQ(r.BillMan, QStringLiteral("Admin"));
    EXPECT_EQ(r.EmpMan, QStringLiteral("Admin"));
    // Both lines must carry the link to the order, so the count is 2 and not just above zero.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='%1' And RelBillCode='CD1' And RelOrderType=1").arg(code)), 2);
    // New IDs on copies: the source window's records keep theirs.
    EXPECT_EQ(GetRowMtl(*grid, 1)->ID, firstId);
    EXPECT_EQ(GetRowMtl(*grid, 1)->BillCode, QStringLiteral("CD1"));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已经成功生成[采购收货单]，还有部分信息未完善，请继续完善并保存")});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].listId, 31);
    // The receipt is shown with modal 0, whereas the issue built from a repair is shown with 1.
    EXPECT_EQ(opened[0].modal, 0);
    EXPECT_EQ(opened[0].order->Code, code);

    // An order to another order links the order lines.
    const QString next = BuildNextOrder(order, 6, grid.get(), QStringLiteral("2024-06-01"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_OrderCJB Where BillCode='%1' And RelBillCode='CD1' And RelOrderType=1").arg(next)), 2);
    // A pair without a follow-up does nothing, silently.
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(BuildNextOrder(order, 42, grid.get(), QString()).isEmpty());
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_P(FollowUps, RegenerationReplacesOnlyItsOwnFollowUpAndRefusesAnAuditedOne) {
    const clsOrder order = Store(1, "CD1", 1, "", "", {{"G1", 5, 10, -1}});
    auto grid = StoredGrid(order);
    const QString first = BuildNextOrder(order, 31, grid.get(), QStringLiteral("2024-06-01"));
    // A receipt entered by hand that references the order.
    Store(31, "SH-HAND", 1, "W1", "", {{"G1", 1, 10, -1}});
    // Just the lines point at the order; the header's OldCode stays unset. That is the difference
    // between this receipt and a generated one, and it is what the checks below depend on.
    Exec("Update JXC_IOCKCJB Set RelBillCode='CD1', RelOrderType=1 Where BillCode='SH-HAND'");
    const QString second = BuildNextOrder(order, 31, grid.get(), QStringLiteral("2024-06-01"));
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(first, second); // the number freed by the removal is taken again
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode='CD1'")), 1);
    // The regenerated receipt has the same code as the first, so lines left over from the first
    // would show up here as a count of 2.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='%1'").arg(second)), 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='SH-HAND' And RelBillCode='CD1'")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where Code='SH-HAND'")), 1);

    // An audited follow-up stops the regeneration, which names it.
    Exec("Update JXC_IOCK Set CheckFlag=1 Where OldCode='CD1'");
    MsgBoxSeam::ClearLog();
    // Emptied so that the check below proves the refused build opened no window.
    opened.clear();
    EXPECT_TRUE(BuildNextOrder(order, 31, grid.get(), QStringLiteral("2024-06-01")).isEmpty());
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("[采购收货单][") + second + QStringLiteral("]已经审核，不能重新生成！")});
    EXPECT_TRUE(opened.isEmpty());
    // The audited receipt must survive the refusal: the check for it has to come before anything
    // is removed.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode='CD1'")), 1);
}

TEST_P(FollowUps, ReturnSwapsWarehousesAndRemovingTheLastOneTakesItsStockBack) {
    const clsOrder receipt = Store(31, "SH1", 1, "W1", "", {{"G1", 5, 10, -1}});
    auto grid = StoredGrid(receipt);
    const QString back = BuildNextOrder(receipt, 33, grid.get(), QStringLiteral("2024-06-01"));
    ASSERT_FALSE(back.isEmpty());
    const clsOrder r = Load(33, back);
    // The receipt's receiving warehouse W1 becomes the return's issuing warehouse, and the
    // receiving side is left empty.
    EXPECT_EQ(r.InCK, QString());
    EXPECT_EQ(r.OutCK, QStringLiteral("W1"));
    EXPECT_EQ(r.InOutType, -1);
    // Unlike the remark on a receipt made from an order, this one gives the source's date without
    // its code.
    EXPECT_EQ(r.Remark, QStringLiteral("单31[2024-05-02]产生"));
    EXPECT_EQ(Text(QStringLiteral("Select CKName From JXC_IOCKCJB Where BillCode='%1'").arg(back)), QStringLiteral("W1"));
    // The 5 received are cancelled by the return of 5 as soon as the return is built.
    EXPECT_EQ(Stock("G1"), 0);
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].modal, 0);
    // A goods issue of the same receipt is another kind: the regenerated return leaves it.
    const QString issue = BuildNextOrder(receipt, 51, grid.get(), QStringLiteral("2024-06-01"));
    ASSERT_FALSE(issue.isEmpty());
    EXPECT_EQ(Load(51, issue).Remark, QStringLiteral("直拨领用单由采购入库单[SH1]产生"));
    EXPECT_EQ(opened.size(), 1); // silent, as after a save
    // Builds the return a second time, which replaces the first return but must leave the issue in
    // place.
    EXPECT_FALSE(BuildNextOrder(receipt, 33, grid.get(), QStringLiteral("2024-06-01")).isEmpty());
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=33")), 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where Code='%1'").arg(issue)), 1);
    // 5 - 5 - 5 = -5. If the first return's stock had not been taken back, the result would be
    // -10.
    EXPECT_EQ(Stock("G1"), -5); // the receipt's 5 less the new return and the issue
}

TEST_P(FollowUps, GoodsIssueFromARepairAndARefusedFullyReferencedSource) {
    // The repair exists in memory only; the build works from the order object and the grid and
    // does not need a stored source here.
    clsOrder repair;
    repair.SetOrderType(6003);
    repair.Code = QStringLiteral("WX1");
    repair.InCK = QStringLiteral("W1");
    auto grid = Grid({{"G1", 2, 8, 7}});
    const QString code = BuildNextOrder(repair, 51, grid.get(), QStringLiteral("2024-06-01"));
    ASSERT_FALSE(code.isEmpty());
    const clsOrder issue = Load(51, code);
    EXPECT_EQ(issue.Remark, QStringLiteral("由维修单[WX1]产生"));
    // The repair's receiving warehouse is carried over as the one the goods leave from.
    EXPECT_EQ(issue.OutCK, QStringLiteral("W1"));
    EXPECT_EQ(issue.InOutType, -1);
    EXPECT_EQ(Num(QStringLiteral("Select IOType From JXC_IOCKCJB Where BillCode='%1' And RelBillCode='WX1' And RelOrderType=6003").arg(code)), -1);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已经成功生成领料单，还有领料仓，领料部门，领料人等信息还未完善，请继续完善")});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].modal, 1);

    // Marks the source as fully referenced. The build then stops with a message, and the issue
    // made above remains the only one.
    repair.FlagF = 1;
    EXPECT_TRUE(BuildNextOrder(repair, 51, grid.get(), QString()).isEmpty());
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已经引用完毕，不能再生成领料出库单！")});
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=51")), 1);
}

// The repair record's page, as the entry window's host gives it.
class RepairHost : public SubRecordHost {
public:
    // Field texts by key. A key that is missing reads as an empty text, and writing a key adds it.
    QHash<QString, QString> fields;
    bool HasField(const QString& key) const override { return fields.contains(key); }
    QString FieldText(const QString& key) const override { return fields.value(key); }
    void SetFieldText(const QString& key, const QString& text) override { fields.insert(key, text); }
    QString Who() const override { return QStringLiteral("test."); }
};

TEST_P(FollowUps, RepairSaveBuildsItsRequisitionOnlyForInHouseRepairsWithStockLines) {
    // Hides the fixture's widget of the same name inside this test; the window hooks still return
    // the widget.
    RepairHost host;
    host.fields = {{QStringLiteral("BillCode"), QStringLiteral("WX9")}, {QStringLiteral("WXCorpType"), QStringLiteral("0")}};
    long corpType = 0;
    auto grid = Grid({{"G1", 1, 8}});
    RegisterUpdate r;
    r.GridType = 6003;
    r.Fields = &host;
    // Gives the same answer for whichever field is asked, and captures corpType by reference so
    // that the test can change the answer between calls.
    r.FieldValue = [&](const QString&) { return corpType; };
    r.Grid = grid.get();
    r.Db = &db;
    // The text of WXCorpType on the page stays 0 while the value read through FieldValue is 1.
    // Nothing is built, so the value and not the text decides.
    corpType = 1;
    EXPECT_TRUE(RepairRequisition(r).isEmpty());
    corpType = 0;
    // Takes the sole line out of account, which leaves the requisition nothing to issue; setting
    // the flag to 0 below brings it back.
    GetRowMtl(*grid, 1)->EditFlag = -1; // no stock line
    EXPECT_TRUE(RepairRequisition(r).isEmpty());
    GetRowMtl(*grid, 1)->EditFlag = 0;
    const QString code = RepairRequisition(r);
    ASSERT_FALSE(code.isEmpty());
    // The page's BillCode ends up as the requisition's source code.
    EXPECT_EQ(Load(51, code).OldCode, QStringLiteral("WX9"));
}

TEST_P(FollowUps, GoodsIssueFromReportRowsTakesNewIdsAndRefusesRowsWithoutNumbers) {
    Store(31, "SH1", 1, "W1", "", {{"G1", 5, 10, -1}});
    // The highest line ID in use. Both report rows below carry it, so keeping the report's IDs
    // would clash with the stored line and with each other.
    const long usedId = long(Num(QStringLiteral("Select Max(ID) From JXC_IOCKCJB")));
    GridModel report;
    report.SetCols(5);
    report.SetRows(1);
    report.SetFixedRows(1);
    const QStringList keys{QStringLiteral("ID"), QStringLiteral("CLCode"), QStringLiteral("SumAmount"), QStringLiteral("AvgPrice")};
    for (int i = 0; i < keys.size(); ++i) report.SetColKey(i + 1, keys[i]);
    // The leading tab leaves column 0 empty, so the values fall into the keyed columns 1 to 4.
    report.AddItem(QStringLiteral("\t%1\tG1\t3\t8.5").arg(usedId));
    report.AddItem(QStringLiteral("\t%1\tG2\t1\t2").arg(usedId));
    const QString code = BuildLLDFromGrid(QString(), &report);
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(Load(51, code).Remark, QStringLiteral("由货品领用产生"));
    // Both lines must have received IDs above the one in use.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='%1' And ID>%2").arg(code).arg(usedId)), 2);
    // The report's average price becomes the cost price of the issued line.
    EXPECT_EQ(Num(QStringLiteral("Select CostPrice From JXC_IOCKCJB Where BillCode='%1' And CLCode='G1'").arg(code)), 8.5);
    EXPECT_EQ(report.Rows(), 3); // the report keeps its rows
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].listId, 51);
    EXPECT_EQ(opened[0].msgId, 2451);

    MsgBoxSeam::ClearLog();
    // Row 2, column 4 is the average price of G2. Row 1 is still valid, so the unchanged count
    // below shows that one bad row stops the whole voucher.
    report.SetTextMatrix(2, 4, QStringLiteral("约2"));
    EXPECT_TRUE(BuildLLDFromGrid(QString(), &report).isEmpty());
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("第2行的数量或平均价不是数字，不能生成领用单！")});
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=51")), 1);
}

TEST_P(FollowUps, PrintHeaderLinesAndVariablesByKind) {
    Exec("Insert Into Pub_Vender (ID, Code, Name) Values (1, 'V1', '供方')");
    // Doubled quotes in SQL stand for one, so the stored values are C'1 and O'Neil. They show
    // whether later lookups keep a quote inside its value.
    Exec("Insert Into Pub_Customer (ID, Code, Name) Values (1, 'C''1', 'O''Neil')");
    Exec("Delete From Sys_Info");
    Exec("Insert Into Sys_Info (ID, Code, Name, Cont) Values (1, 'Tel', '电话', '123')");
    // Differs from the first code in case alone. Both lead to the key l_tel, where the first row's
    // 123 is expected to win.
    Exec("Insert Into Sys_Info (ID, Code, Name, Cont) Values (2, 'TEL', '电话', '456')");
    Exec("Insert Into Sys_Info (ID, Code, Name, Cont) Values (3, 'Addr', '地址', Null)");
    // G1 appears twice at the same price, which gives the merged listing something to add up.
    clsOrder receipt = Store(31, "SH1", 1, "W1", "", {{"G1", 5, 10, -1}, {"G2", 1, 2, -1}, {"G1", 2, 10, -1}});
    // A kind without its caption row still prints its header.
    Exec("Update JXC_IOCK Set SKType=9, FKType=1 Where Code='SH1'");
    RecordsetPtr head = OpenOrderRptRs(OrderPrintSource{}, receipt, QStringLiteral("JXC_IOCK"), 31);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->RecordCount(), 1);
    EXPECT_EQ(head->Fields(QStringLiteral("FKTypeEx")).toString(), QStringLiteral("预付款"));

    // The kind is passed separately from the order, so the same stored voucher can be listed as
    // 31, 57 and 58.
    auto lines = [&](const clsOrder& o, long kind, long merge) {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(BuildOrderDetailSql(OrderPrintSource{}, o, kind, GetDetailTableName(kind), merge, 0, 0));
        EXPECT_TRUE(rs) << db.ErrText().toStdString();
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << rs->Fields(QStringLiteral("CLCode")).toString() + u'=' + CStr(rs->Fields(QStringLiteral("Amount")));
        return out;
    };
    EXPECT_EQ(lines(receipt, 31, 0), (QStringList{"G1=5", "G2=1", "G1=2"}));
    // Merging adds the two G1 lines, 5 + 2 = 7, and keeps the place of the first.
    EXPECT_EQ(lines(receipt, 31, 1), (QStringList{"G1=7", "G2=1"}));
    // Turns G2 into an outgoing line. Kind 57 then lists it alone and leaves out the incoming G1
    // lines.
    Exec("Update JXC_IOCKCJB Set IOType=-1 Where BillCode='SH1' And CLCode='G2'");
    EXPECT_EQ(lines(receipt, 57, 0), QStringList{"G2=1"});
    // Marks the first G1 line, the one with 5. Kind 58 leaves the marked line out of its listing;
    // its values reach the printout through the zz_ variables instead.
    Exec("Update JXC_IOCKCJB Set IsZZCX=1 Where BillCode='SH1' And OrderNo=1");
    EXPECT_EQ(lines(receipt, 58, 0), (QStringList{"G2=1", "G1=2"}));
    // Payment applications list through their view; a quote in a code stays inside its value.
    Exec("Insert Into JXC_SQDetail (ID, BillCode, RelBillCode) Values (1, 'S''Q', 'X')");
    clsOrder sq;
    sq.Code = QStringLiteral("S'Q");
    RecordsetPtr apps = db.OpenRs(BuildOrderDetailSql(OrderPrintSource{}, sq, 101, QStringLiteral("JXC_SQDetail"), 0, 0, 0));
    ASSERT_TRUE(apps) << db.ErrText().toStdString();
    EXPECT_EQ(apps->RecordCount(), 1);

    QVariantMap dic;
    receipt.Customer = QStringLiteral("O'Neil");
    receipt.ZZCXType = 1;
    BuildRptParm(dic, receipt, 58, QStringLiteral("JXC_IOCKCJB"));
    // The voucher holds the partner's name 供方, and the code V1 is looked up from it.
    EXPECT_EQ(dic.value(QStringLiteral("v_corpcode")).toString(), QStringLiteral("V1"));
    EXPECT_EQ(dic.value(QStringLiteral("c_corpname")).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(dic.value(QStringLiteral("l_tel")).toString(), QStringLiteral("123"));
    // A null content still gives its key, with an empty text, so the key's presence is checked
    // separately from its value.
    EXPECT_TRUE(dic.contains(QStringLiteral("l_addr")));
    EXPECT_EQ(dic.value(QStringLiteral("l_addr")).toString(), QString());
    EXPECT_EQ(dic.value(QStringLiteral("zz_clcode")).toString(), QStringLiteral("G1"));
    // The marked line's amount times its price: 5 * 10 = 50.
    EXPECT_EQ(dic.value(QStringLiteral("zz_sumhk")).toDouble(), 50);
    EXPECT_EQ(dic.value(QStringLiteral("zz_zzcxtype")).toString(), QStringLiteral("拆卸单"));
    // An unknown partner adds no key of its prefix.
    receipt.Vender = QStringLiteral("无此人");
    BuildRptParm(dic, receipt, 31, QStringLiteral("JXC_IOCKCJB"));
    EXPECT_FALSE(dic.contains(QStringLiteral("v_code")));
    // The map is the one filled for kind 58, so this shows that values from an earlier voucher do
    // not carry over.
    EXPECT_FALSE(dic.contains(QStringLiteral("zz_zzcxtype")));
}

TEST_P(FollowUps, ColourAndSizeDictionariesAndTheSizeColumns) {
    // Groups and sizes are inserted out of order on purpose, so that the sorted lists checked
    // below cannot come from insertion order.
    Exec("Insert Into FZ_SizeGroup (ID, Name, OrderNo) Values (2, '童装', 2)");
    Exec("Insert Into FZ_SizeGroup (ID, Name, OrderNo) Values (1, '成人', 1)");
    Exec("Insert Into FZ_SizeGroup (ID, Name, OrderNo) Values (3, '空', 3)");
    Exec("Insert Into FZ_Size (ID, Code, Name, OrderNo) Values (5, 'S', '小', 1)");
    Exec("Insert Into FZ_Size (ID, Code, Name, OrderNo) Values (6, 'M', '中号', 2)");
    Exec("Insert Into FZ_Size (ID, Code, Name, OrderNo) Values (7, 'K', '童', 1)");
    Exec("Insert Into FZ_SizeRel (ObjID, ID) Values (1, 6)");
    Exec("Insert Into FZ_SizeRel (ObjID, ID) Values (1, 5)");
    Exec("Insert Into FZ_SizeRel (ObjID, ID) Values (2, 7)");
    InitColorSizeDicts();
    // Each group is written as # with its ID, a semicolon and its name, and the entries are joined
    // by a bar.
    EXPECT_EQ(FZSizeList, QStringLiteral("#1;成人|#2;童装|#3;空"));
    // Keys are the ID followed by K. Group 3 has no sizes but still gets an entry, with an empty
    // group behind it.
    EXPECT_EQ(FZSizeDic.Keys, (QStringList{"1K", "2K", "3K"}));
    EXPECT_EQ(FZSizeDic.Group(QStringLiteral("1K"))->Keys(), (QStringList{"5K", "6K"}));
    EXPECT_EQ(FZSizeDic.Group(QStringLiteral("3K"))->Count(), 0);
    EXPECT_EQ(FZColorList, QString());
    EXPECT_TRUE(FZColorDic.Keys.isEmpty());

    GridModel g;
    // Columns 1 to 3 are keyed and both rows are header rows.
    g.SetCols(4);
    g.SetRows(2);
    g.SetFixedRows(2);
    g.SetColKey(1, QStringLiteral("CLCode"));
    g.SetColKey(2, QStringLiteral("SizeEx"));
    g.SetColKey(3, QStringLiteral("Amount"));
    GridUpdateSizeColList(1, &g, false);
    // The sizes go in before SizeEx: 5K and 6K take columns 2 and 3, and SizeEx moves from 2 to 4.
    // Code that remembers column numbers must look them up again by key after this call.
    EXPECT_EQ(g.ColKey(2), QStringLiteral("5K"));
    EXPECT_EQ(g.ColKey(3), QStringLiteral("6K"));
    EXPECT_EQ(g.ColKey(4), QStringLiteral("SizeEx"));
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("尺码\r中号"));
    EXPECT_EQ(g.ColWidth(3), 400);
    // The size's ID is kept with the header cell in row 0.
    EXPECT_EQ(g.CellData(0, 3).toLongLong(), 6);
    // Another group hides the first group's columns; a group the dictionary lacks changes nothing.
    GridUpdateSizeColList(2, &g, false);
    // The first group's columns stay in the grid, hidden, and can still be found by key.
    EXPECT_TRUE(g.ColHidden(g.ColIndex(QStringLiteral("5K"))));
    EXPECT_FALSE(g.ColHidden(g.ColIndex(QStringLiteral("7K"))));
    GridUpdateSizeColList(9, &g, false);
    EXPECT_FALSE(g.ColHidden(g.ColIndex(QStringLiteral("7K"))));
    // A footer grid gets the columns without header texts.
    GridModel foot;
    foot.SetCols(2);
    foot.SetRows(1);
    foot.SetColKey(1, QStringLiteral("SizeEx"));
    GridUpdateSizeColList(1, &foot, true);
    EXPECT_EQ(foot.ColKey(1), QStringLiteral("5K"));
    EXPECT_EQ(foot.TextMatrix(0, 1), QString());
}

// The receipt made from an order opens beside it, not waiting on it: the probe names it all the same.
TEST_P(FollowUps, OrderProbeNamesTheReceiptItOpens) {
    Store(1, "CD1", 1, "", "", {{"G1", 5, 11.3, -1}});
    ProbeHome home;
    // The probe opens the database for itself, so it is told which one the fixture uses:
    // connection details and name on PostgreSQL, a file path otherwise. The connection info is
    // dereferenced only when Pg() holds.
    const QStringList target = Pg() ? QStringList{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName}
                                    : QStringList{QStringLiteral("--db"), db.DBSource};
    const QStringList lines = home.Run(target, QStringLiteral("Admin"),
                                       {QStringLiteral("order"), QStringLiteral("1"), QStringLiteral("CD1"),
                                        QStringLiteral("menu=BuildCGRKD")})
                                  .split(u'\n');
    // Counts the probe's output lines that report this window; the receipt has to be named exactly
    // once.
    EXPECT_EQ(lines.filter(QStringLiteral("window\tdlgOrder\t")).size(), 1) << lines.join(u'\n').toStdString();
    // Read through the fixture's own connection, which shows that the probe stored the receipt in
    // the same database.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode='CD1'")), 1);
}

// Price files through the probe, in an installation that carries the goods-file template.
TEST_P(FollowUps, PriceFileExportAndImportByCodeAndUnit) {
    ProbeHome home;
    const QStringList target = Pg() ? QStringList{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName}
                                    : QStringList{QStringLiteral("--db"), db.DBSource};
    const QString file = dir.filePath(QStringLiteral("p.mtl"));
    QProcessEnvironment env;
    // Supplies the answer to the message boxes in the probe's run, where nobody can press a
    // button.
    env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), QStringLiteral("OK"));
    // The second line repeats G1 in 个 with other prices, and the third has G2 in 箱. They set up
    // the duplicate and the unit mismatch that the import below has to handle.
    const QString exported = home.Run(target, QStringLiteral("Admin"),
                                      {QStringLiteral("pricefile"), QStringLiteral("export"), file, QStringLiteral("--line"),
                                       QStringLiteral("CLCode=G1,Unit=个,CostPrice=7,Cess=13,Price=11.3"), QStringLiteral("--line"),
                                       QStringLiteral("CLCode=G1,Unit=个,CostPrice=1,Price=99"), QStringLiteral("--line"),
                                       QStringLiteral("CLCode=G2,Unit=箱,CostPrice=3,Price=6")},
                                      env);
    EXPECT_TRUE(exported.endsWith(QStringLiteral("msgbox\tInformation\t已经成功导出！"))) << exported.toStdString();
    ASSERT_TRUE(QFile::exists(file));
    const QString imported = home.Run(target, QStringLiteral("Admin"),
                                      {QStringLiteral("pricefile"), QStringLiteral("import"), file, QStringLiteral("--line"),
                                       QStringLiteral("CLCode=G1,Unit=个,Cess=0,Price=1"), QStringLiteral("--line"),
                                       QStringLiteral("CLCode=G2,Unit=个,Price=5")},
                                      env);
    // The first row of a code and unit counts; the price with tax stays, the deal price follows the line's rate.
    EXPECT_EQ(imported, QStringLiteral("G1\t个\t7\t11.3\t11.3\nG2\t个\t0\t5\t5\nmsgbox\tInformation\t已经成功导入！"));
    // A cancelled dialog is no error.
    const QString cancelled = home.Run(target, QStringLiteral("Admin"),
                                       {QStringLiteral("pricefile"), QStringLiteral("import"), QString(), QStringLiteral("--line"),
                                        QStringLiteral("CLCode=G1,Unit=个,Price=1")},
                                       env);
    // The line keeps its own price of 1, and no message line follows it.
    EXPECT_EQ(cancelled, QStringLiteral("G1\t个\t0\t1\t1"));
}

// Runs the TEST_P cases on both engines, with Pg() telling a test which one it is on. The OperMenu
// test needs no database and is a plain TEST outside this.
DB_ENGINES(FollowUps);

} // namespace
