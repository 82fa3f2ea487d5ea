// Working a voucher's lines: adding and deleting goods and fee lines (stored lines left to the save), the
// consumption refund and gift, the command table and its enabling, header values carried into every
// line, batch numbers, the batch discount, keys and the cell buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/GridSeams.h"
#include "grid/dlgInput.h"
#include "grid/mdlGridEx_Mtl.h"
#include "hotel/clsHotel.h"
#include "io/mdlIO.h"
#include "services/ServiceGlobals.h"
#include "services/clsPerm.h"
#include "services/mdlSystem.h"
#include "services/mdlUsers.h"
#include "support/ProbeFixture.h"
#include "trees/dlgPrice.h"
#include "vouchers/OrderLineCmds.h"
#include "vouchers/OrderWindowFixture.h"

namespace {

// Table test of OrderAgioFromList: it gets a group name, the ratio to fall back on (0.7 in each
// case) and a list of "group:ratio" entries parted by ';'. The group's own ratio comes back,
// otherwise the fallback.
TEST(OrderLineCmds, DiscountOfAGoodsGroupFromTheList) {
    struct Case {
        const char* group;
        const char* list;
        double want;
    };
    // The name must match a whole entry: A in "AB:0.5;A:0.8;" gives 0.8 and in "AB:0.5;" alone the
    // fallback 0.7. The last entry needs no closing ';', an entry without a ratio ("A;") counts as
    // not listed, and an empty group or list yields the fallback.
    const Case cases[] = {
        {"A", "A:0.8;B:0.9;", 0.8},  {"B", "A:0.8;B:0.9;", 0.9},   {"C", "A:0.8;B:0.9;", 0.7},
        {"A", "AB:0.5;A:0.8;", 0.8}, {"A", "AB:0.5;", 0.7},        {"B", "A:0.8;B:0.9", 0.9},
        {"A", "A;B:0.9;", 0.7},      {"", "A:0.8;", 0.7},          {"A", "", 0.7},
        {"食品", "日用:0.95;食品:0.85;", 0.85},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(OrderAgioFromList(QString::fromUtf8(c.group), 0.7, QString::fromUtf8(c.list)), c.want)
            << c.group << " in " << c.list;
}

// Pins the pure helpers under automatic batch numbering and line adding, which need no window or
// database.
TEST(OrderLineCmds, BatchNumbersAndWhichLinesAKindAdds) {
    // With no batch numbers at all the base is 0, so the first number given out is 1.
    EXPECT_EQ(OrderBatchBase({}), 0);
    // Leading zeros are read as a number: "00000041" is 41 and beats "9", while the blank entry is
    // passed over.
    EXPECT_EQ(OrderBatchBase({QStringLiteral("00000041"), QStringLiteral("9"), QStringLiteral("")}), 41);
    // Only plain digits count: "X99" and "-3" are ignored, and so is "1e5", which would win as
    // 100000 if it were parsed as a floating-point number.
    EXPECT_EQ(OrderBatchBase({QStringLiteral("X99"), QStringLiteral("12"), QStringLiteral("1e5"), QStringLiteral("-3")}), 12);
    // The text form is padded with zeros to eight characters.
    EXPECT_EQ(OrderBatchText(42), QStringLiteral("00000042"));
    for (long kind : {1L, 31L, 59L, 2001L, 2105L}) EXPECT_TRUE(OrderAddsGoodsLine(kind)) << kind;
    for (long kind : {60L, 71L, 81L, 2000L}) EXPECT_FALSE(OrderAddsGoodsLine(kind)) << kind;
}

// Fixture for the tests that work lines in an open voucher window. Tests count lines from 1; R
// turns that into a grid row, and Rec, Cell, Add and Select build on it. Message boxes are
// answered through MsgBoxSeam and modal dialogs through GridSeams::RunModal, so no test waits for
// a user.
class OrderLineCmdsTest : public OrderWindowTest {
protected:
    // Stores the two goods that the tests share: G1 sells at 10 and may be discounted (AgioFlag
    // 1), G2 sells at 5 and may not (AgioFlag 0). Expected totals and discounts below rest on
    // these values.
    void SetUp() override {
        OrderWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before any SQL runs.
        if (IsSkipped() || HasFatalFailure()) return;
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, AgioFlag, GroupID) "
                            "Values (1, 'G1', '甲', '个', 6, 10, 1, 0)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, AgioFlag, GroupID) "
                            "Values (2, 'G2', '乙', '个', 4, 5, 0, 0)"));
    }
    // KeyDownAppend and the modal seam are global and outlive a test; without this reset the next
    // one would inherit a lambda that answers its dialogs. The base TearDown comes last, after the
    // shared input box is unloaded.
    void TearDown() override {
        KeyDownAppend = 0;
        GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
        dlgInput::Unload();
        OrderWindowTest::TearDown();
    }
    GridModel* G() { return w->grdPage->grid(); }
    int R(int n) { return G()->FixedRows() + n - 1; }
    // Hands out the record the grid row holds, not a copy, so a test that sets IsSaved or
    // GroupName through it changes the line the window works on.
    std::shared_ptr<clsMtl> Rec(int n) { return GetRowMtl(*G(), R(n)); }
    QString Cell(int n, const char* key) { return G()->TextMatrix(R(n), G()->ColIndex(QString::fromLatin1(key))); }
    // Puts a goods on the voucher by its code: the catalogue record is looked up, priced at its
    // sale price, given the amount and inserted. The result is read from the current row, so it
    // relies on InsertMtl leaving the new line current. The code must exist in the catalogue, as
    // the record is used unchecked.
    std::shared_ptr<clsMtl> Add(const char* code, double amount) {
        auto m = GetMtlByFieldEx(QString::fromLatin1(code), QStringLiteral("v_Pub_CJB"), QStringLiteral("Code"));
        m->SetOriginPrice(m->SalePrice);
        m->SetAmount(amount);
        w->InsertMtl(m.get(), true);
        return GetRowMtl(*G(), G()->Row());
    }
    // Rows first to last selected as a user drags over them, the current row on the last; none: the
    // current cell on the header.
    void Select(int first = 0, int last = 0) {
        if (first == 0) G()->SetRow(0);
        else G()->Select(R(last), 1, R(first), 1);
    }
    // Texts of the boxes logged so far, oldest first. Tests clear the log before a step when they
    // compare the whole list.
    QStringList Boxes() {
        QStringList out;
        for (const auto& s : MsgBoxSeam::Log()) out << s.text;
        return out;
    }
    double Num(const QString& sql) { return Scalar(sql).toDouble(); }
    // The gift's authorisation box answered with that user and password (or cancelled).
    void AnswerGift(const QString& user, const QString& pwd, bool ok = true) {
        // The lambda captures by value because it runs later, when the window opens the box and
        // AnswerGift has long returned. A dialog that is not the input box is rejected.
        GridSeams::RunModal = [=](QDialog* d) {
            auto* box = qobject_cast<dlgInput*>(d);
            if (!box) return int(QDialog::Rejected);
            box->cmbField->setCurrentIndex(box->cmbField->findText(user));
            box->txtEdit->setText(pwd);
            // The answer is given twice, in mRet (1 for OK, 2 for cancel) and in the dialog's
            // return code, and the two must agree.
            box->mRet = ok ? 1 : 2;
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
};

// ProcAddDelMtl(2) and ProcAddDelFee(2) add a line. The test takes the add through an audited
// voucher, a new one, a user without the right, and a fee voucher.
TEST_P(OrderLineCmdsTest, AddingIsRefusedOnAuditedVouchersAndWithoutTheRight) {
    // The 1 after the sum of 10 in the header values is what makes this receipt audited; the
    // stored receipts of the later tests have 0 there.
    StoreIOCK(1, 31, QStringLiteral("A1"), QStringLiteral(", '乙', '', '一号库', '', 'Admin', '2024-05-02', 10, 1, 0, 0, 0"),
              {{"G1", 1, 1, 1, 0}});
    Open(QStringLiteral("A1"), 31);
    w->ProcAddDelMtl(2);
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已经审核或者执行的单据,不能再做增加删除操作!")});
    w->close();

    MsgBoxSeam::ClearLog();
    Open(QString(), 31);
    // Set before the add, since the new line picks up the discount the header holds at that
    // moment.
    w->mcOrder->Agio = 0.9;
    w->ProcAddDelMtl(2);
    ASSERT_EQ(Lines(), 1);
    ASSERT_TRUE(Rec(1));
    EXPECT_DOUBLE_EQ(Rec(1)->Agio(), 0.9) << "a new line takes the header discount";
    // A message ID nobody was given: the user lacks the add right, for goods and fee lines alike.
    w->SetMsgID(2431);
    w->ProcAddDelMtl(2);
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(Boxes().size(), 1);
    w->close();
    Open(QString(), 71);
    w->SetMsgID(2471);
    w->ProcAddDelFee(2);
    EXPECT_EQ(Lines(), 0) << "fee lines test the same right";
    // The log was last cleared before the goods voucher was opened, so the second box is the fee
    // refusal on top of the goods refusal.
    EXPECT_EQ(Boxes().size(), 2);
    w->SetMsgID(0);
    w->ProcAddDelFee(2);
    ASSERT_EQ(Lines(), 1);
    // A fee line carries a clsFee in its row data where a goods line carries a clsMtl; the type
    // tells which of them was added.
    EXPECT_TRUE(G()->RowData(R(1)).value<std::shared_ptr<clsFee>>());
}

// The lines are the voucher's: on a stored receipt a group given only 修改 adds, imports and deletes lines,
// a group given only 新增 does none of it; on a new one it is the other way round.
TEST_P(OrderLineCmdsTest, LineCommandsAskTheVouchersEditOrAddRight) {
    StoreIOCK(1, 31, QStringLiteral("A1"), QStringLiteral(", '乙', '', '一号库', '', 'Admin', '2024-05-02', 10, 0, 0, 0, 0"),
              {{"G1", 2, 1, 1, 0}});
    // PermDict is global, so the whole of it is kept here and put back after the loop; otherwise
    // the rights given for message 1381 would leak into other tests.
    const auto savedPerms = PermDict;
    const auto give = [](const char* perm) {
        clsPerm p;
        p.PermString = QString::fromLatin1(perm);
        PermDict.insert(PermKey(PermUserID, 1381), p);
    };
    // The emptiness test has to come first, because last() on an empty list is not allowed.
    const auto refused = [&] { return !Boxes().isEmpty() && Boxes().last().contains(QStringLiteral("权限")); };
    struct Case {
        const char* perm;
        bool stored;
        bool allowed;
    } cases[] = {{"AXAXXXXXXX", true, true}, {"AAXAXXXXXX", true, false}, {"AXAXXXXXXX", false, false}, {"AAXXXXXXXX", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.perm) + (c.stored ? " stored" : " new"));
        give(c.perm);
        MsgBoxSeam::ClearLog();
        Open(c.stored ? QStringLiteral("A1") : QString(), 31);
        // Ties the window to the message ID whose rights were just given; it is set after Open and
        // before the first command that asks for them.
        w->SetMsgID(1381);
        const int before = Lines();
        w->ProcAddDelMtl(2);
        EXPECT_EQ(Lines(), before + (c.allowed ? 1 : 0));
        EXPECT_EQ(refused(), !c.allowed);
        if (!c.allowed) {
            // The line import is refused before its window opens.
            MsgBoxSeam::ClearLog();
            w->tbrProp_ButtonClick(QStringLiteral("Import"));
            EXPECT_TRUE(refused());
            // The import window may never have been created, so the pointer is tested before its
            // visibility.
            EXPECT_FALSE(OpenImpDataWindow() && OpenImpDataWindow()->isVisible());
        }
        // Drops the mark left by an added line, so the window closes as unchanged and the next
        // case starts afresh.
        w->mbChanged = false;
        w->close();
    }
    PermDict = savedPerms;
}

// Deleting asks with the rows; stored lines stay stored, with their stock, until the voucher is saved.
TEST_P(OrderLineCmdsTest, DeletingAsksAndLeavesStoredLinesToTheSave) {
    // ProcAddDelMtl(4) deletes the selected lines. The test answers No, then Yes, then tries it
    // with nothing selected, and compares the database as well as the grid.
    const QString head = QStringLiteral(", '乙', '', '一号库', '', 'Admin', '2024-05-02', 10, 0, 0, 0, 0");
    StoreIOCK(1, 31, QStringLiteral("A1"), head, {{"G1", 2, 1, 1, 0}, {"G2", 3, 1, 1, 0}, {"G1", 4, 1, 1, 0}});
    Exec(QStringLiteral("Update JXC_IOCKCJB Set CKName='一号库'"));
    // The stock matches the receipt: G1 came in with 2 and 4, making 6, and G2 with 3. A delete
    // that touched the stock at once would show up as a different amount below.
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (1, '一号库', 'G1', 6)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (2, '一号库', 'G2', 3)"));
    Open(QStringLiteral("A1"), 31);
    ASSERT_EQ(Lines(), 3);

    MsgBoxSeam::Script({QStringLiteral("No")});
    MsgBoxSeam::ClearLog();
    Select(1, 2);
    w->ProcAddDelMtl(4);
    EXPECT_EQ(Lines(), 3) << "No keeps every row";
    EXPECT_FALSE(w->mbChanged);
    // The question names the rows by what the grid shows of them, not by its hidden cells.
    ASSERT_FALSE(MsgBoxSeam::Log().isEmpty());
    const QString asked = MsgBoxSeam::Log().last().text;
    EXPECT_FALSE(asked.contains(u'\t')) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("G2"))) << asked.toStdString();

    MsgBoxSeam::Script({QStringLiteral("Yes")});
    Select(1, 2);
    w->ProcAddDelMtl(4);
    ASSERT_EQ(Lines(), 1);
    EXPECT_EQ(Rec(1)->ID, 103);
    EXPECT_EQ(G()->TextMatrix(R(1), 0), QStringLiteral("1")) << "the rows are numbered again";
    EXPECT_TRUE(w->mbChanged);
    // The grid has one line left but the table still has all three, and the stock is unchanged;
    // the delete has reached only the window so far.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='A1'")), 3);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode='G1'")), 6);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode='G2'")), 3);

    // Nothing selected: only the numbering and the footer.
    Select();
    // Counted rather than cleared: an equal count afterwards proves that no question was asked for
    // an empty selection.
    const int boxes = int(MsgBoxSeam::Log().size());
    w->ProcAddDelMtl(4);
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(int(MsgBoxSeam::Log().size()), boxes);
    w->mbChanged = false;
}

// A saved consumption line can only be reversed by a second line with the negative amount. The
// test goes from the refused delete to the refund, then to the lines that may not be refunded.
TEST_P(OrderLineCmdsTest, AStoredConsumptionIsRefundedNotDeleted) {
    Open(QString(), 41);
    // The window is opened as kind 41 and then switched to order type 2105, whose consumption
    // rules the delete below has to follow.
    w->mlngOrderType = 2105;
    auto first = Add("G1", 3);
    first->IsSaved = true;
    Add("G2", 1);
    Select(1, 2);
    w->ProcAddDelMtl(4);
    // The refusal covers the whole command: G2 was selected too and is not saved, yet it also
    // stays.
    EXPECT_EQ(Lines(), 2);
    EXPECT_FALSE(G()->IsSelected(R(1))) << "the stored line leaves the selection";
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已经保存的消费信息不能删除，请选择消费退单！")});

    // Differs from the line's own discount on purpose, to show that the refund line takes the
    // header's 0.5.
    w->mcOrder->Agio = 0.5;
    G()->SetRow(R(1));
    w->CmdBars_Execute(11, QStringLiteral("消费退单"));
    ASSERT_EQ(Lines(), 3);
    EXPECT_EQ(Rec(1)->TDFlag, 1);
    EXPECT_EQ(Rec(1)->Remark, QStringLiteral("已退单"));
    EXPECT_DOUBLE_EQ(Rec(2)->Amount(), -3);
    EXPECT_EQ(Rec(2)->Remark, QStringLiteral("退单"));
    EXPECT_DOUBLE_EQ(Rec(2)->Agio(), 0.5);
    EXPECT_FALSE(Rec(2)->IsSaved);
    // Both halves of the pair refuse another refund: the original because it has been refunded,
    // and the refund line because it is one itself.
    for (int n : {1, 2}) {
        MsgBoxSeam::ClearLog();
        G()->SetRow(R(n));
        w->ProcTDMtl();
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("消费退单不能重复退单！")}) << n;
    }
    EXPECT_EQ(Lines(), 3);

    // The room the bill is open on is neither refunded nor given away.
    w->mbHotel = true;
    w->mcHotel = std::make_shared<clsHotel>();
    w->mcHotel->Code = QStringLiteral("G2");
    // The room check needs this flag together with a line code equal to the open room's code; G2
    // is given both here.
    Rec(3)->IsRoom = 1;
    MsgBoxSeam::ClearLog();
    G()->SetRow(R(3));
    w->ProcTDMtl();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("已经开单的房间不能删除也不能退单！")});
    EXPECT_EQ(Rec(3)->TDFlag, 0);
}

// Giving a line away sets its price to 0 after a second person has authorised it. Each refusal is
// tried first, on the same line, so that any change it left would be seen.
TEST_P(OrderLineCmdsTest, AGiftNeedsAKnownUserHoldingTheRight) {
    // The password is stored as its hash, the form the login check compares with; u5 exists and
    // can be authenticated but has been given no gift right.
    Exec(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, IsGroup) Values (5, '0105', 'u5', ") +
         SqlQuote(HashUserPwd(QStringLiteral("pw"))) + QStringLiteral(", 100, 0)"));
    Open(QString(), 41);
    Add("G1", 2);
    Add("G2", 1);
    w->CalcOrderMtlPrice();
    // G1 twice at 10 plus G2 once at 5.
    ASSERT_DOUBLE_EQ(w->mcOrder->TotalPrice, 25);
    G()->SetRow(R(1));
    struct Try {
        const char* user;
        const char* pwd;
        bool ok;
        const char* box;
    };
    // One case per way to fail: wrong password, right password without the right, and a cancelled
    // box. The last has no message, hence the null text.
    const Try refused[] = {{"u5", "bad", true, "用户u5不存在或者密码错误！请重新输入"},
                           {"u5", "pw", true, "用户u5没有赠单权限！"},
                           {"Admin", "", false, nullptr}};
    for (const Try& t : refused) {
        MsgBoxSeam::ClearLog();
        AnswerGift(QString::fromUtf8(t.user), QString::fromUtf8(t.pwd), t.ok);
        w->CmdBars_Execute(4, QStringLiteral("消费赠单"));
        EXPECT_EQ(Boxes(), t.box ? QStringList{QString::fromUtf8(t.box)} : QStringList{}) << t.user << t.pwd;
        EXPECT_DOUBLE_EQ(Rec(1)->CJPrice(), 10) << "a refused gift changes nothing";
    }
    AnswerGift(QStringLiteral("Admin"), QString());
    w->ProcZDMtl();
    EXPECT_DOUBLE_EQ(Rec(1)->CJPrice(), 0);
    EXPECT_EQ(Rec(1)->Remark, QStringLiteral("赠"));
    // 25 less the 2 times 10 of the given line leaves the 5 of G2.
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 5) << "the totals drop by the line's amount";
}

TEST_P(OrderLineCmdsTest, CommandsAndTheirEnabling) {
    Open(QString(), 41);
    auto stored = Add("G1", 2);
    Add("G2", 1);
    stored->IsSaved = true;
    struct Case {
        bool hotel;
        int row;
        long id;
        int want; // -1 unchanged
    };
    // Refund (11) is on for the stored line and off for the unsaved one; delete (1062) is the
    // opposite, and is decided only in a hotel window. On the header row there is no line to
    // judge, so the state is left alone.
    const Case cases[] = {{false, 1, 11, 1}, {false, 2, 11, 0}, {false, 0, 11, -1}, {false, 1, 1062, -1},
                          {true, 1, 1062, 0}, {true, 2, 1062, 1}, {true, 0, 1062, -1}, {false, 1, 20, -1}};
    for (const Case& c : cases) {
        w->mbHotel = c.hotel;
        G()->SetRow(c.row == 0 ? 0 : R(c.row));
        // An empty optional means that the command's state is not touched, which is different from
        // false; it is mapped to -1 to fit the table.
        const std::optional<bool> on = w->CmdBars_Update(c.id);
        EXPECT_EQ(on ? int(*on) : -1, c.want) << c.id << " row " << c.row << " hotel " << c.hotel;
    }
    w->mbHotel = false;

    // Add, move, delete and batch discount through the dispatcher.
    G()->SetRow(R(1));
    w->CmdBars_Execute(1060, QString());
    ASSERT_EQ(Lines(), 3);
    EXPECT_EQ(Rec(2)->Code, QString()) << "an empty line below the current one";
    G()->SetRow(R(3));
    w->CmdBars_Execute(31, QString());
    EXPECT_EQ(Rec(2)->Code, QStringLiteral("G2")) << "上移";
    Select();
    MsgBoxSeam::ClearLog();
    w->CmdBars_Execute(20, QString());
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("请选择要打折的数据行！")});
    // Copied first so that begin and end come from one and the same list.
    const QList<MsgBoxSeam::Shown> shown = MsgBoxSeam::Log();
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const auto& s) { return s.kind == QLatin1String("input"); }))
        << "no ratio is asked";
    Select(2, 2);
    MsgBoxSeam::Script({QStringLiteral("0.8")});
    w->CmdBars_Execute(20, QString());
    EXPECT_DOUBLE_EQ(Rec(2)->Agio(), 0.8);
    EXPECT_DOUBLE_EQ(Rec(1)->Agio(), 1);
    MsgBoxSeam::Script({QStringLiteral("abc")});
    w->CmdBars_Execute(20, QString());
    EXPECT_DOUBLE_EQ(Rec(2)->Agio(), 0.8) << "a ratio that is no number changes nothing";
    // An ID without a command must pass without effect; the line count after the delete would show
    // it otherwise.
    w->CmdBars_Execute(9999, QString());
    w->CmdBars_Execute(1062, QString());
    EXPECT_EQ(Lines(), 2) << "删除 the selected line";
}

// UpdateMtlByCol carries one header value into the lines. A discount is looked up per goods group
// in the header's remark first, while an amount works as a factor.
TEST_P(OrderLineCmdsTest, HeaderValuesReachEveryLine) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice, AgioFlag, GroupID) Values (3, 'G3', '丙', '个', 20, 1, 0)"));
    Open(QString(), 41);
    // The group is set on the grid's own record, since the goods were stored without one that the
    // list could name.
    Add("G1", 2)->GroupName = QStringLiteral("B");
    Add("G2", 1)->GroupName = QStringLiteral("B");
    Add("G3", 1)->GroupName = QStringLiteral("C");
    w->mcOrder->Remark = QStringLiteral("A:0.8;B:0.9;");
    // G1 and G2 are in group B and get 0.9 from the list; G3 in group C is not listed and takes
    // the 0.7 passed in.
    w->UpdateMtlByCol(QStringLiteral("Agio"), 0.7);
    EXPECT_DOUBLE_EQ(Rec(1)->Agio(), 0.9) << "the group's entry wins";
    EXPECT_DOUBLE_EQ(Rec(2)->Agio(), 0.9) << "also over a goods without discount";
    EXPECT_DOUBLE_EQ(Rec(3)->Agio(), 0.7) << "a group not listed takes the header discount";
    w->mcOrder->Remark = QStringLiteral("A:0.8;C:0.6");
    w->UpdateMtlByCol(QStringLiteral("Agio"), 0.7);
    // B is no longer listed, so the goods' own flag counts again: G2 may not be discounted and
    // goes to 1, not to 0.7.
    EXPECT_DOUBLE_EQ(Rec(2)->Agio(), 1) << "a goods without discount";
    EXPECT_DOUBLE_EQ(Rec(3)->Agio(), 0.6) << "the last entry without its ';'";
    w->UpdateMtlByCol(QStringLiteral("Amount"), 2);
    // The line's 2 times the header's 2. The cell is checked as well, because record and grid text
    // are kept apart and both have to follow.
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 4);
    EXPECT_EQ(Cell(1, "Amount"), QStringLiteral("4"));
    EXPECT_FALSE(Rec(1)->IsSaved);
    w->UpdateMtlByCol(QStringLiteral("NoSuchKey"), 2);
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 4);
}

// Automatic batch numbers go on from the highest numeric one stored on any receipt; they are
// written to the lines in the window, not to stored ones.
TEST_P(OrderLineCmdsTest, BatchNumbersFollowTheHighestNumericOneAndLeaveOtherVouchersAlone) {
    const QString head = QStringLiteral(", '乙', '', '一号库', '', 'Admin', '2024-05-02', 10, 0, 0, 0, 0");
    StoreIOCK(1, 31, QStringLiteral("A1"), head, {{"G1", 1, 1, 1, 0}});
    StoreIOCK(2, 31, QStringLiteral("A2"), head, {{"G1", 1, 1, 1, 0}});
    Exec(QStringLiteral("Update JXC_IOCKCJB Set PiHao='00000041' Where ID=101"));
    Exec(QStringLiteral("Update JXC_IOCKCJB Set PiHao='X-9' Where ID=201"));
    Open(QString(), 31);
    for (int i = 0; i < 3; ++i) Add("G1", 1);
    w->CmdBars_Execute(15, QString());
    for (int n = 1; n <= 3; ++n) {
        // The base is 41, as "X-9" is no number, so the three lines get 42, 43 and 44; six zeros
        // before two digits make the eight characters.
        EXPECT_EQ(Rec(n)->PiHao, QStringLiteral("000000%1").arg(41 + n)) << n;
        EXPECT_EQ(Cell(n, "PiHao"), Rec(n)->PiHao);
    }
    EXPECT_EQ(Scalar(QStringLiteral("Select PiHao From JXC_IOCKCJB Where ID=201")).toString(), QStringLiteral("X-9"));
    Exec(QStringLiteral("Update JXC_IOCKCJB Set PiHao=NULL"));
    w->ProcAutoPiHao();
    // The lines in the window still hold 42 to 44 from the first run, yet numbering restarts at 1:
    // only stored numbers are taken into account.
    EXPECT_EQ(Rec(1)->PiHao, QStringLiteral("00000001")) << "no batch number yet: from 1";
}

// Insert adds a line whatever the setting, Down only with KeyDownAppend at 1. The order type picks
// the sort of line: a fee for 71, goods for 31 and 2105.
TEST_P(OrderLineCmdsTest, InsertAndDownAddLinesByKind) {
    struct Case {
        long kind, orderType;
        int key;
        long append;
        int lines;
        bool fee;
    };
    const Case cases[] = {{31, 31, Qt::Key_Insert, 0, 1, false}, {31, 31, Qt::Key_Down, 0, 0, false},
                          {31, 31, Qt::Key_Down, 1, 1, false},   {71, 71, Qt::Key_Insert, 0, 1, true},
                          {41, 2105, Qt::Key_Insert, 0, 1, false}};
    for (const Case& c : cases) {
        Open(QString(), c.kind);
        w->mlngOrderType = c.orderType;
        KeyDownAppend = c.append;
        // Down can add a line only from the last row; on a voucher without lines that is the
        // header row.
        G()->SetRow(G()->Rows() - 1);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the lines can be counted right away.
        QApplication::sendEvent(w->grdPage, &press);
        EXPECT_EQ(Lines(), c.lines) << c.orderType << " key " << c.key;
        if (c.lines == 1) {
            EXPECT_EQ(bool(G()->RowData(R(1)).value<std::shared_ptr<clsFee>>()), c.fee) << c.orderType;
        }
        w->close();
    }
}

// The third argument of grdPage_PressCell says whether the press fell on the button part of the
// cell; elsewhere in the price cell the chooser must stay closed.
TEST_P(OrderLineCmdsTest, ThePriceButtonOpensThePriceChooserOnlyOnItsWidth) {
    Open(QString(), 41);
    Add("G1", 1);
    int shown = 0;
    auto saved = dlgPrice::RunModal();
    // Stands in for the price chooser: counts its openings, picks 8 and accepts. It refers to the
    // local counter, so the saved runner has to be back before the test returns.
    dlgPrice::RunModal() = [&](QDialog* d) {
        ++shown;
        auto* box = static_cast<dlgPrice*>(d);
        box->mcMtl->SetOriginPrice(8);
        box->mRet = 1;
        return int(QDialog::Accepted);
    };
    const int col = G()->ColIndex(QStringLiteral("Price"));
    w->grdPage_PressCell(R(1), col, false);
    EXPECT_EQ(shown, 0);
    w->grdPage_PressCell(R(1), col, true);
    EXPECT_EQ(shown, 1);
    EXPECT_DOUBLE_EQ(Rec(1)->OriginPrice(), 8);
    // One piece at the chosen 8: the total is recalculated with the new price, not left at 10.
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 8);
    Rec(1)->IsSaved = true;
    w->grdPage_PressCell(R(1), col, true);
    EXPECT_EQ(shown, 1) << "a stored line's price button does nothing";
    dlgPrice::RunModal() = saved;
}

// Copies selected rows of another grid into the voucher, then edits a column of several lines at
// once; both must reach the line records as well as the cells.
TEST_P(OrderLineCmdsTest, ImportRowsBecomeLinesAndTheBatchEditReachesTheRecords) {
    Open(QString(), 41);
    Add("G1", 1);
    GridModel src;
    src.SetCols(4);
    src.SetRows(4);
    src.SetFixedRows(1);
    src.SetSelectionMode(gselListBox);
    const char* keys[] = {"", "CLCode", "Amount", "NoSuchKey"};
    for (int c = 1; c < 4; ++c) src.SetColKey(c, QString::fromLatin1(keys[c]));
    // One row for each outcome: G2 is new and copied, XX is not in the catalogue, and G1 is
    // already on the voucher. The NoSuchKey column has no partner in the target and must do no
    // harm.
    const char* codes[] = {"G2", "XX", "G1"};
    for (int r = 1; r < 4; ++r) {
        src.SetTextMatrix(r, 1, QString::fromLatin1(codes[r - 1]));
        src.SetTextMatrix(r, 2, QStringLiteral("4"));
        src.SetIsSelected(r, true);
    }
    // The code column answers to the key Code only during the copy and gets CLCode back right
    // after it, as the window's own grid names it.
    G()->SetColKey(G()->ColIndex(QStringLiteral("CLCode")), QStringLiteral("Code"));
    MsgBoxSeam::ClearLog();
    GridCopySrcToDst(&src, G(), 1, QString(), 0, 0, 1);
    G()->SetColKey(G()->ColIndex(QStringLiteral("Code")), QStringLiteral("CLCode"));
    ASSERT_EQ(Lines(), 2) << "one of three rows copied";
    EXPECT_EQ(Rec(2)->Code, QStringLiteral("G2"));
    EXPECT_DOUBLE_EQ(Rec(2)->Amount(), 4);
    EXPECT_FALSE(src.IsSelected(2)) << "the unknown code leaves the selection";
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("成功导入1条记录!\r以下编码 XX 在系统中的基本商品资料不存在，无法导入!\r以下编码 G1 "
                                                  "已经存在，不能重复导入!")});

    Select(1, 2);
    GridSeams::RunModal = [](QDialog* d) {
        auto* box = qobject_cast<dlgInput*>(d);
        // Found by the start of its text, since the list entry need not consist of the key alone.
        box->cmbField->setCurrentIndex(box->cmbField->findText(QStringLiteral("Remark"), Qt::MatchStartsWith));
        box->cmbEdit->setEditText(QStringLiteral("批量"));
        box->mRet = 1;
        return int(QDialog::Accepted);
    };
    w->CmdBars_Execute(1061, QString());
    for (int n : {1, 2}) {
        EXPECT_EQ(Cell(n, "Remark"), QStringLiteral("批量")) << n;
        EXPECT_EQ(Rec(n)->Remark, QStringLiteral("批量")) << n;
    }
}

// Covers the option box for multi-unit columns, which writes the stored grid layouts, and the
// payment-kind boxes, which rule each other out and set the bill's settlement state.
TEST_P(OrderLineCmdsTest, OptionBoxesMultiUnitColumnsAndPaymentKinds) {
    Open(QString(), 41);
    UseFZUnit = 0;
    auto hidden = [&] {
        return sys->OpenRs(QStringLiteral("Select IsHidden From GridDisp Where GridType=24231 And [Key]='UAmount1'"))->FieldText(0);
    };
    w->chkFZUnit->setChecked(true);
    // Called by hand because setChecked does not emit clicked.
    w->chkFZUnit_Click();
    EXPECT_EQ(UseFZUnit, 1);
    EXPECT_EQ(Val(hidden()), 0) << "the multi-unit columns shown in every layout";
    // Changed behind the window's back: if the second click ran its statement again, the column
    // would be back at 0.
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Update GridDisp Set IsHidden=1 Where [Key]='UAmount1'")));
    w->chkFZUnit_Click();
    EXPECT_EQ(Val(hidden()), 1) << "the state it already has runs no statement";
    UseFZUnit = 0;

    w->mcHotel = std::make_shared<clsHotel>();
    clsHotel& h = *w->mcHotel;
    h.TotalPrice = 500;
    h.YJMoney = 200;
    h.QDMoney = 0;
    h.DJQMoney = 50;
    w->chkFkType[1]->setChecked(true);
    // 500 less the deposit of 200 and the voucher of 50 leaves 250 to put on credit.
    EXPECT_EQ(w->txtGZMoney->text(), QStringLiteral("250"));
    EXPECT_EQ(h.JSState, QStringLiteral("挂账"));
    EXPECT_TRUE(w->chkFkType[4]->isEnabled());
    w->chkFkType[2]->setChecked(true);
    // Choosing the free kind takes back the credit one and its amount, so a bill never keeps two
    // settlement states.
    EXPECT_FALSE(w->chkFkType[1]->isChecked());
    EXPECT_EQ(w->txtGZMoney->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->chkFkType[4]->isChecked());
    EXPECT_EQ(h.JSState, QStringLiteral("免费"));
    EXPECT_EQ(h.SKMode, QStringLiteral("免费"));
    EXPECT_DOUBLE_EQ(h.BKZFMoney, 0);
    w->chkFkType[2]->setChecked(false);
    EXPECT_FALSE(w->chkFkType[4]->isChecked());
    EXPECT_FALSE(w->chkFkType[4]->isEnabled()) << "no settlement state: no deposit return";
}

DB_ENGINES(OrderLineCmdsTest);

// Runs the probe on the same fixture, so G1 and G2 are in the catalogue for its actions.
class ProbeOrderLineCmdsTest : public ProbeOn<OrderLineCmdsTest> {};

TEST_P(ProbeOrderLineCmdsTest, OrderActionsForWorkingLines) {
    const QStringList lines =
        Run({QStringLiteral("order"), QStringLiteral("41"), QStringLiteral("-"), QStringLiteral("add=G1"),
             QStringLiteral("add=G2"), QStringLiteral("key=Insert"), QStringLiteral("update=11"),
             QStringLiteral("select=3"), QStringLiteral("cmd=1062"), QStringLiteral("remark=B:0.5;"),
             QStringLiteral("bycol=Amount,3"), QStringLiteral("sep=逗号")});
    for (const char* want : {"enabled\t11\t0", "rec\t1\t-1\tG1\t0\t10\t1\t10\t0", "rec\t2\t-1\tG2\t0\t5\t1\t5\t0",
                             "sep\t逗号"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains(QLatin1String("rec\t3"))) << lines.join(u'\n').toStdString();
}

DB_ENGINES(ProbeOrderLineCmdsTest);

} // namespace
