// The voucher window offscreen: set-up by voucher type, a stored voucher shown with header, lines,
// labels and lock, the toolbar by the way it was opened, and its settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolBar>

#include "goods/GoodsWindow.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "input/ControlItem.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/LookupFixture.h"
#include "support/ProbeFixture.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "util/App.h"
#include "util/vb.h"
#include <QTemporaryDir>
#include "vouchers/OrderWindowRules.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/OrderWindowFixture.h"
#include "vouchers/mdlJxc_Next.h"
#include "shell/StartupEntries.h"
#include <QSet>

namespace {

// ---- rules without a window ----

TEST(OrderWindowRules, LineKindByVoucherType) {
    // The pairs sit on both sides of each change. 59 gives 1, 60 gives 0 and 61 gives 2, which
    // holds up to 4699. 4700 gives 0, 4701 to 5099 give 1, 5100 gives 0 and 5101 gives 4. Zero and
    // negative types fall to 1.
    const std::pair<long, long> cases[] = {{59, 1},   {60, 0},   {61, 2},   {4699, 2}, {4700, 0}, {4701, 1},
                                           {5099, 1}, {5100, 0}, {5101, 4}, {0, 1},    {-3, 1},   {31, 1}};
    for (const auto& [type, kind] : cases) EXPECT_EQ(GetPropType(type), kind) << type;
}

TEST(OrderWindowRules, ToolbarByTheWayTheWindowWasOpened) {
    // One way of opening the window with the button states expected from it. JZ is a given state,
    // set before the rules run, and not a result.
    struct Case {
        const char* name;
        OrderToolbarInput in;
        bool jz;
        // Visible: OK, Save, Add, Delete, Next, Audit, Oper, Card, preorder, second bar; Delete caption.
        const char* visible;
        // Tells delete from void: the same button stays, and only its caption changes to 作废.
        const char* deleteCaption;
    };
    // The visible string is read against keys below, one digit for each key. The modal row
    // 1000011000 leaves OK, Audit and Oper. The modal hotel row is the one modal case that keeps
    // Bar1, and it is also the one where JZ is visible.
    const Case cases[] = {
        {"modeless", {true, 0, 0, 0, false}, false, "0111111001", "删除"},
        {"modal", {true, 1, 0, 0, false}, false, "1000011000", "删除"},
        {"modal view", {true, 1, 1, 0, false}, false, "0000011000", "删除"},
        {"modeless view", {true, 0, 1, 0, false}, false, "0000011001", "删除"},
        {"no record", {false, 0, 0, 0, false}, false, "0111111001", "删除"},
        {"void instead of delete", {true, 0, 0, 1, false}, false, "0111111001", "作废"},
        {"hotel", {true, 0, 0, 0, true}, false, "0111100001", "删除"},
        {"modal hotel with checkout", {true, 1, 0, 0, true}, true, "1000000001", "删除"},
    };
    const char* keys[] = {"OK", "Save", "Add", "Delete", "Next", "Audit", "Oper", "Card", "preorder", "Bar1"};
    for (const Case& c : cases) {
        QHash<QString, OrderButtonState> b;
        // Each button starts visible and enabled, so a 0 in the result can come only from a rule
        // that hid it.
        for (const char* k : keys) b.insert(QString::fromLatin1(k), {true, true, QStringLiteral("删除")});
        b.insert(QStringLiteral("JZ"), {c.jz, true, {}});
        ApplyOrderToolbarRules(c.in, b);
        QString got;
        for (const char* k : keys) got += b.value(QString::fromLatin1(k)).Visible ? u'1' : u'0';
        EXPECT_EQ(got, QString::fromLatin1(c.visible)) << c.name;
        EXPECT_EQ(b.value(QStringLiteral("Delete")).Caption, QString::fromUtf8(c.deleteCaption)) << c.name;
        // Without a record Delete is disabled but still shown, which is why the no record row has
        // the same digits as modeless.
        EXPECT_EQ(b.value(QStringLiteral("Delete")).Enabled, c.in.HasRecord) << c.name;
    }
}

TEST(OrderWindowRules, StateLabels) {
    struct Case {
        // The inputs are the voucher's kind, its marks, total and paid amount; the rest are the
        // expected texts, colours and lock.
        long type, check, flagE, flagF;
        double total, paid;
        const char* status;
        const char *flag, *flagFText, *sfk;
        bool flagVisible, red, sfkVisible, sfkRed, lock;
    };
    // 1234.567 less 0 paid is shown rounded to 1234.57 in red; 100 less 100 reads 无欠款 without red.
    // A FlagE of -1 shows 作废 even on an audited voucher and hides the amount due. FlagE 1 alone
    // does not lock. For kind 9 the status 办理审结 locks while 办理中 does not.
    const Case cases[] = {
        {31, 0, 0, 0, 1234.567, 0, "", "未审核", "未引用", "未收付款：1234.57", true, false, true, true, false},
        {31, 1, 2, 1, 100, 100, "", "已审核[已执行]", "已被引用", "无欠款", true, false, true, false, true},
        {41, 1, -1, 0, 50, 0, "", "作废", "未引用", "", true, true, false, false, true},
        {33, 0, 1, 0, 50, 0, "", "未审核[已执行]", "未引用", "", true, false, false, false, false},
        {46, 0, 0, 0, 0, 0, "", "未审核", "未引用", "", false, false, false, false, false},
        {9, 0, 0, 0, 0, 0, "办理审结", "未审核", "未引用", "", true, false, false, false, true},
        {9, 0, 0, 0, 0, 0, "办理中", "未审核", "未引用", "", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        clsOrder o;
        o.SetOrderType(c.type);
        o.CheckFlag = c.check;
        o.FlagE = c.flagE;
        o.FlagF = c.flagF;
        o.TotalPrice = c.total;
        o.YSFMoney = c.paid;
        o.AuthStatus = QString::fromUtf8(c.status);
        const OrderLabels l = OrderStateLabels(o);
        // Added to each message, since the same set of checks runs for every row of the table.
        const std::string at = std::to_string(c.type) + "/" + std::to_string(c.check) + "/" + std::to_string(c.flagE);
        EXPECT_EQ(l.Flag, QString::fromUtf8(c.flag)) << at;
        EXPECT_EQ(l.FlagF, QString::fromUtf8(c.flagFText)) << at;
        EXPECT_EQ(l.SFK, QString::fromUtf8(c.sfk)) << at;
        EXPECT_EQ(l.FlagVisible, c.flagVisible) << at;
        EXPECT_EQ(l.FlagRed, c.red) << at;
        EXPECT_EQ(l.SFKVisible, c.sfkVisible) << at;
        EXPECT_EQ(l.SFKRed, c.sfkRed) << at;
        EXPECT_EQ(l.Lock, c.lock) << at;
    }
}

// ---- the window ----

TEST_P(OrderWindowTest, InitReadsTheVoucherType) {
    dlgOrder d;
    // Set to 1 first, so that the 0 expected after Init proves a reset and not a default.
    d.SetSeeMode(1);
    d.Init(nullptr, 31, 1, 7, QStringLiteral("m"));
    EXPECT_EQ(d.mlngOrderType, 31);
    EXPECT_EQ(d.mlngGridType, 24131);
    EXPECT_EQ(d.mlngGridTypeC, 24231);
    EXPECT_EQ(d.mstrCaption, QStringLiteral("采购收货单"));
    EXPECT_EQ(d.mstrTable, QStringLiteral("JXC_IOCK"));
    EXPECT_EQ(d.mstrTableC, QStringLiteral("JXC_IOCKCJB"));
    EXPECT_EQ(d.mlngPropType, 1);
    EXPECT_EQ(d.mlngSeeMode, 0) << "Init resets the see mode";
    EXPECT_EQ(d.mlngModal, 1);
    EXPECT_EQ(d.mlngObjID, 7);
    // 2 is the result the window starts with, and it stays when the window closes with nothing
    // confirmed.
    EXPECT_EQ(d.mRet, 2);
    EXPECT_EQ(d.mlngAuthMode, 0);
    auto approving = std::make_shared<clsOrder>();
    // The same window is set up a second time, now with a record whose OperType is 5. That turns
    // the approval mode on, and the tables and line kind must follow the new type 71 with nothing
    // left from 31.
    approving->OperType = 5;
    d.Init(approving, 71);
    EXPECT_EQ(d.mlngAuthMode, 1);
    EXPECT_EQ(d.mlngPropType, 2);
    EXPECT_EQ(d.mstrTableC, QStringLiteral("JXC_SFDetail"));
}

TEST_P(OrderWindowTest, GridTypeRewriteUnderSoftTypes19And20) {
    // Init looks the voucher type up by the row's ID, 9101, and not by its OrderType 9. One row
    // stores a null RelGridType and the other leaves it out; both must read as 0.
    sysExec(QStringLiteral("Insert Into OrderList (ID, OrderType, GridType, ChildGridType, BusinessType, InOutType, "
                           "Caption, RelGridType) Values (9101, 9, 9, 0, 0, 1, 'x', NULL)"));
    sysExec(QStringLiteral("Insert Into OrderList (ID, OrderType, GridType, ChildGridType, BusinessType, InOutType, "
                           "Caption) Values (9102, 9, 7, 0, 0, 1, 'x')"));
    // Under soft types 19 and 20 a grid type of 9 becomes soft times 1000 plus 9: 20 gives 20009
    // and 19 gives 19009. Soft type 5 leaves the 9, and a grid type of 7 stays 7 even under 20.
    const struct {
        long id, soft, grid;
    } cases[] = {{9101, 20, 20009}, {9101, 19, 19009}, {9101, 5, 9}, {9102, 20, 7}};
    for (const auto& c : cases) {
        // SoftID is a global that Init reads, so it is set before the window is set up, and every
        // case gets a new window.
        SoftID = c.soft;
        dlgOrder d;
        d.Init(nullptr, c.id);
        EXPECT_EQ(d.mlngGridType, c.grid) << c.id << " " << c.soft;
        EXPECT_EQ(d.mlngRelGridType, 0);
    }
}

TEST_P(OrderWindowTest, AnEmptyGridTypeStopsTheReadingWithOneLogLine) {
    sysExec(QStringLiteral("Insert Into OrderList (ID, OrderType, GridType, Caption) Values (9103, 31, NULL, 'x')"));
    // The log may already hold lines, so the test counts the increase.
    const int before = LogLines().size();
    dlgOrder d;
    d.Init(nullptr, 9103);
    // The type is read before GridType and is therefore kept, while the caption comes after it and
    // stays empty. The order in which Init reads the fields decides what survives.
    EXPECT_EQ(d.mlngOrderType, 31);
    EXPECT_EQ(d.mstrCaption, QString()) << "the reading stopped at GridType";
    EXPECT_EQ(LogLines().size(), before + 1);
}

TEST_P(OrderWindowTest, AStoredReceiptShowsHeaderLinesAndLabels) {
    // The second text is raw SQL that continues the header's values after the code: partner,
    // stocks, maker, date, total and then the marks. Each line gives code, amount, price,
    // direction and the assembled-goods mark.
    StoreIOCK(1, 31, QStringLiteral("SH001"),
              QStringLiteral(", '甲供应商', '', '一号库', '', 'Admin', '2024-05-02 00:00:00', 1234.567, 0, 0, 0, 0"),
              {{"G1", 2, 10, 1, 0}, {"G2", 3, 5.5, 1, 0}});
    // Under a skin whose buttons are wide at the least.
    qApp->setStyleSheet(QStringLiteral("QPushButton { min-width: 60px; padding: 2px 14px; }"));
    // The style sheet belongs to the whole application. The guard takes it off even when an
    // assertion leaves the test early.
    auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    dlgOrder& d = Open(QStringLiteral("SH001"), 31);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("采购收货单"));
    EXPECT_EQ(d.txtCode->text(), QStringLiteral("SH001"));
    EXPECT_EQ(d.dtpDate->date(), QDate(2024, 5, 2));
    EXPECT_EQ(d.lblOrderName->text(), QStringLiteral("采购收货单"));
    EXPECT_EQ(d.lblFlag->text(), QStringLiteral("未审核"));
    EXPECT_EQ(d.lblFlagF->text(), QStringLiteral("未引用"));
    EXPECT_EQ(d.lblSFK->text(), QStringLiteral("未收付款：1234.57"));
    EXPECT_EQ(Field(QStringLiteral("Vender")), QStringLiteral("甲供应商"));
    // The supplier's picker button stays inside its field, clear of the next label.
    QPushButton* pick = nullptr;
    // The button has no fixed name here: it is found by the prefix cmd and the suffix Vender.
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->objectName().startsWith(QStringLiteral("cmd")) && b->objectName().endsWith(QStringLiteral("Vender"))) pick = b;
    QLabel* nextLabel = nullptr;
    for (QLabel* l : d.findChildren<QLabel*>())
        if (l->text() == QStringLiteral("入库仓库")) nextLabel = l;
    ASSERT_TRUE(pick && nextLabel);
    // Both edges are mapped to the window first, because positions are relative to each widget's
    // own parent. Touching edges are allowed.
    EXPECT_LE(pick->mapTo(&d, QPoint(pick->width(), 0)).x(), nextLabel->mapTo(&d, QPoint(0, 0)).x());
    ASSERT_EQ(Lines(), 2);
    GridModel* g = d.grdPage->grid();
    auto first = GetRowMtl(*g, g->FixedRows());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Code, QStringLiteral("G1"));
    EXPECT_EQ(first->BillCode, QStringLiteral("SH001"));
    EXPECT_DOUBLE_EQ(first->Amount(), 2);
    EXPECT_EQ(g->TextMatrix(g->FixedRows() + 1, 0), QStringLiteral("2"));
    // The footer sums the amounts of the lines, 2 + 3 = 5.
    EXPECT_EQ(d.grdSum->grid()->TextMatrix(0, d.grdSum->grid()->ColIndex(QStringLiteral("Amount"))), QStringLiteral("5"));
    EXPECT_FALSE(d.HeaderLocked());
    EXPECT_EQ(g->Editable(), gedKbdMouse);
    EXPECT_EQ(d.mlngPropType, 1);
    EXPECT_EQ(d.mlngGridTypeD, 90);
    // Filling the cells while loading must not count as an edit; otherwise closing an untouched
    // voucher would ask to save it.
    EXPECT_FALSE(d.mbChanged);
    EXPECT_TRUE(d.Button(0, QStringLiteral("Save"))->isVisible());
    EXPECT_FALSE(d.Button(0, QStringLiteral("OK"))->isVisible());
}

TEST_P(OrderWindowTest, LocksByStateAndViewMode) {
    // Ends just before the four marks, so each voucher below adds only those. The first is the
    // audit mark and the second the state: A1 has 1 and 2, A2 has -1 as its state, A3 has 0 and 1.
    const QString tail = QStringLiteral(", '乙', '', '一号库', '', 'Admin', '2024-05-02 00:00:00', 10, ");
    StoreIOCK(1, 31, QStringLiteral("A1"), tail + QStringLiteral("1, 2, 0, 0"), {{"G1", 1, 1, 1, 0}});
    StoreIOCK(2, 31, QStringLiteral("A2"), tail + QStringLiteral("0, -1, 0, 0"), {});
    StoreIOCK(3, 31, QStringLiteral("A3"), tail + QStringLiteral("0, 1, 1, 0"), {});
    // A3 appears twice with the same stored data. It is open for editing the first time and locked
    // the second, so the view mode alone makes the difference.
    const struct {
        const char* code;
        long see;
        const char* flag;
        bool locked, red;
    } cases[] = {{"A1", 0, "已审核[已执行]", true, false},
                 {"A2", 0, "作废", true, true},
                 {"A3", 0, "未审核[已执行]", false, false},
                 {"A3", 1, "未审核[已执行]", true, false}};
    for (const auto& c : cases) {
        dlgOrder& d = Open(QString::fromLatin1(c.code), 31, 0, c.see);
        EXPECT_EQ(d.lblFlag->text(), QString::fromUtf8(c.flag)) << c.code;
        // The lock has to reach three places together: the header flag, the line grid and the text
        // boxes. A missed one would leave part of a locked voucher editable.
        EXPECT_EQ(d.HeaderLocked(), c.locked) << c.code << c.see;
        EXPECT_EQ(d.grdPage->grid()->Editable() == gedNone, c.locked) << c.code << c.see;
        ControlItem* vender = d.mCtrlItems->GetItem(QStringLiteral("Vender"));
        ASSERT_TRUE(vender && vender->txtBox);
        EXPECT_EQ(vender->txtBox->isReadOnly(), c.locked) << c.code;
        EXPECT_EQ(d.lblFlag->styleSheet().contains(QLatin1String("red")), c.red) << c.code;
        if (QString::fromLatin1(c.code) == QLatin1String("A2")) {
            // isVisibleTo asks about the label relative to the window, so the answer does not
            // depend on whether the window itself is on screen.
            EXPECT_FALSE(d.lblSFK->isVisibleTo(&d));
        }
        if (c.see == 1) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("采购收货单[查看模式]"));
            EXPECT_FALSE(d.Button(0, QStringLiteral("Save"))->isVisible());
        }
        d.close();
    }
}

TEST_P(OrderWindowTest, LoadingByTypeTransferAndAssembly) {
    const QString tail = QStringLiteral(", '', '', '一号库', '二号库', 'Admin', '2024-05-02 00:00:00', 0, 0, 0, 0, 0");
    // A transfer stores every movement twice, -1 out of one stock and 1 into the other. Showing
    // both would list the same 4 pieces as two lines.
    StoreIOCK(1, 57, QStringLiteral("DB1"), tail, {{"G1", 4, 1, -1, 0}, {"G1", 4, 1, 1, 0}});
    Open(QStringLiteral("DB1"), 57);
    ASSERT_EQ(Lines(), 1) << "a transfer shows its outgoing lines";
    EXPECT_EQ(GetRowMtl(*w->grdPage->grid(), w->grdPage->grid()->FixedRows())->IOType, -1);
    w->close();

    StoreIOCK(2, 58, QStringLiteral("ZZ1"), tail, {{"P1", 1, 99, 1, 1}, {"C1", 2, 3, -1, 0}, {"C2", 1, 4, -1, 0}});
    // The last figure marks P1 as the assembled goods. It fills the header with amount 1 and price
    // 99, and the two components alone stay as lines.
    Open(QStringLiteral("ZZ1"), 58);
    EXPECT_EQ(Lines(), 2) << "the assembled goods goes to the header";
    EXPECT_EQ(Field(QStringLiteral("CLCode")), QStringLiteral("P1"));
    EXPECT_EQ(Field(QStringLiteral("Amount")), QStringLiteral("1"));
    EXPECT_EQ(Field(QStringLiteral("Price")), QStringLiteral("99"));
    ControlItem* price = w->mCtrlItems->GetItem(QStringLiteral("Price"));
    ASSERT_TRUE(price);
    // The price field shows the stored 99 but takes no input.
    EXPECT_FALSE(price->mCtrl->isEnabled());
    ASSERT_TRUE(w->mcMtl);
    EXPECT_EQ(w->mcMtl->Code, QStringLiteral("P1"));
}

// A long voucher shows every line as the single-line writer shows it: cells, computed columns, marks,
// the record behind the row and the row-number width, across the batches the lines are written in, and
// with an assembled goods among them.
TEST_P(OrderWindowTest, ALongVoucherShowsEachLineAsTheLineWriterDoes) {
    const QString tail = QStringLiteral(", '', '', '一号库', '二号库', 'Admin', '2024-05-02 00:00:00', 0, 0, 0, 0, 0");
    // 270 lies well inside the 600 lines. From there on, every later line stands one row higher
    // than its stored number, which catches a row count carried wrongly from one batch to the
    // next.
    const struct {
        long type;
        const char* code;
        int assembledAt;  // 0: none
    } cases[] = {{31, "SH9", 0}, {58, "ZZ9", 270}};
    for (const auto& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        // Only the header is stored here; the lines are inserted below because they need more
        // fields than the helper's short form gives.
        StoreIOCK(c.type, c.type, code, tail, {});
        constexpr int kStored = 600;
        db.BeginTrans();
        for (int i = 1; i <= kStored; ++i) {
            // Returned quantities paint the shadow mark; a batch number starting with a date gives an expiry.
            const double amount = i % 7 == 0 ? -2 : 1 + i % 5;
            Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, Name, CLName, Unit, Amount, "
                                "Price, CJPrice, Cess, IOType, IsZZCX, PiHao) Values (%1, %2, '%3', 'G%2', 'G%2', '件%2', "
                                "'件%2', '个', %4, %5, %5, %6, 1, %7, '%8')")
                     .arg(c.type * 1000 + i).arg(i).arg(code).arg(amount).arg(1.25 + i % 3).arg(i % 2 ? 13 : 0)
                     .arg(i == c.assembledAt ? 1 : 0)
                     .arg(i % 4 == 0 ? QStringLiteral("20240101A") : QStringLiteral("P%1").arg(i)));
        }
        db.CommitTrans();
        dlgOrder& d = Open(code, c.type);
        GridModel* g = d.grdPage->grid();
        // 600 rows for the receipt, 599 for the assembly, whose marked line has gone to the
        // header.
        const int lines = kStored - (c.assembledAt ? 1 : 0);
        ASSERT_EQ(Lines(), lines) << c.code;
        if (c.assembledAt) { EXPECT_EQ(Field(QStringLiteral("CLCode")), QStringLiteral("G%1").arg(c.assembledAt)); }
        // Records what a user would see and what lies behind it: text and back colour of each
        // cell, then code, voucher and saved mark of the row's record. The width of the number
        // column is added as a last entry.
        auto snapshot = [&] {
            QStringList rows;
            for (int r = g->FixedRows(); r < g->Rows(); ++r) {
                QStringList cells;
                for (int col = 0; col < g->Cols(); ++col)
                    cells << g->TextMatrix(r, col) + u'/' + QString::number(g->CellBackColor(r, col));
                const auto m = GetRowMtl(*g, r);
                cells << (m ? m->Code + u'/' + m->BillCode + u'/' + QString::number(m->IsSaved) : QStringLiteral("-"));
                rows << cells.join(u'|');
            }
            return rows << QString::number(g->ColWidth(0));
        };
        const QStringList shown = snapshot();

        // The reference: the same stored lines written one by one.
        g->SetRows(g->FixedRows());
        // The same grid, emptied down to its fixed rows, is filled again. The columns are
        // therefore identical, and a difference can only come from the way the lines are written.
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From JXC_IOCKCJB Where BillCode = '") + code +
                                    QStringLiteral("' Order By OrderNo"));
        ASSERT_TRUE(rs);
        for (; !rs->Eof(); rs->MoveNext()) {
            // Left out here as the window leaves it out, or the two lists would differ in length.
            if (CLng(rs->Fields(QStringLiteral("IsZZCX"))) == 1) continue;
            const int r = g->AddItem();
            auto line = std::make_shared<clsMtl>();
            line->Serial(true, rs.get());
            // These fields are set on the record after Serial, as a loaded line carries them. The
            // snapshot compares BillCode and IsSaved, so leaving one out would show as a
            // difference in every row.
            line->BillCode = code;
            line->RelBillDate = CStr(rs->Fields(QStringLiteral("RelBillDate")));
            line->RelOrderType = CLng(rs->Fields(QStringLiteral("RelOrderType")));
            line->IsSaved = true;
            ASSERT_TRUE(UpdateMtlToGrid(g, line, r, true));
        }
        const QStringList written = snapshot();
        // Checked before the loop, which uses one index for both lists. The assertion inside the
        // loop stops at the first differing row, so one fault does not print hundreds of messages.
        ASSERT_EQ(shown.size(), written.size());
        for (int i = 0; i < shown.size(); ++i) ASSERT_EQ(shown[i], written[i]) << c.code << " row " << i + 1;
        EXPECT_TRUE(shown[6].contains(QString::number(sysColorBtnShadow))) << "line 7 is a return";
        d.close();
    }
}

TEST_P(OrderWindowTest, FeeVoucherAndAVoucherWithoutLines) {
    Exec(QStringLiteral("Insert Into JXC_SFB (ID, OrderType, Code, Vender, BillDate, TotalPrice, CheckFlag, FlagE) "
                        "Values (1, 71, 'FK1', '甲', '2024-05-03 00:00:00', 80, 0, 0)"));
    // The receipt SH001 is not stored in this test. The line still shows it, since the reference
    // comes from the line's own fields.
    Exec(QStringLiteral("Insert Into JXC_SFDetail (ID, OrderNo, BillCode, RelBillCode, BCSFMoney, RelOrderType) "
                        "Values (11, 1, 'FK1', 'SH001', 80, 31)"));
    Open(QStringLiteral("FK1"), 71);
    ASSERT_EQ(Lines(), 1);
    GridModel* g = w->grdPage->grid();
    EXPECT_EQ(g->TextMatrix(g->FixedRows(), g->ColIndex(QStringLiteral("RelBillCode"))), QStringLiteral("SH001"));
    // A fee row keeps a clsFee behind it where a goods row keeps a clsMtl. Code that reads the row
    // data has to know the line kind first.
    auto fee = g->RowData(g->FixedRows()).value<std::shared_ptr<clsFee>>();
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->RelOrderType, 31);
    EXPECT_DOUBLE_EQ(fee->BCSFMoney, 80);
    EXPECT_EQ(w->mlngPropType, 2);
    EXPECT_EQ(Field(QStringLiteral("TotalPrice")), QStringLiteral("80"));
    w->close();

    // The date is stored as null and no lines exist. The line kind must still be 1, so it comes
    // from the voucher type and not from what was found.
    StoreIOCK(2, 51, QStringLiteral("LL1"), QStringLiteral(", '', '', '', '一号库', 'Admin', NULL, 0, 0, 0, 0, 0"), {});
    Open(QStringLiteral("LL1"), 51);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(w->mlngPropType, 1);
    EXPECT_EQ(w->mcOrder->BillDate, QStringLiteral("2024-05-20")) << "an empty date becomes today";
}

TEST_P(OrderWindowTest, ANewVoucherAndAnUnstoredPartnerRecord) {
    Open(QString(), 31);
    ASSERT_TRUE(w->mcOrder);
    // A number is given as soon as the window opens, before anything is saved, and the text box
    // must show that same number.
    EXPECT_FALSE(w->mcOrder->Code.isEmpty());
    EXPECT_EQ(w->txtCode->text(), w->mcOrder->Code);
    EXPECT_EQ(w->mcOrder->BillMan, QStringLiteral("Admin"));
    EXPECT_EQ(w->mlngOperType, 2);
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("未审核"));
    EXPECT_EQ(Lines(), 0);
    w->close();

    // A record filled in by the caller but without a code. The window keeps its partner fields and
    // gives it a number of its own.
    auto partner = std::make_shared<clsOrder>();
    partner->SetOrderType(31);
    partner->Vender = QStringLiteral("丙供应商");
    partner->CustomerCode = QStringLiteral("V9");
    w = std::make_unique<dlgOrder>();
    // Init is called directly because this case also passes the caller's record and message. The 1
    // makes the window modal, which the later checks on OK, Save and the second bar rely on.
    w->Init(partner, 31, 1, 0, QStringLiteral("请确认"));
    w->LoadAndShow();
    ASSERT_TRUE(w->mcOrder);
    EXPECT_EQ(w->mcOrder->Vender, QStringLiteral("丙供应商"));
    EXPECT_EQ(w->mcOrder->CustomerCode, QStringLiteral("V9"));
    EXPECT_FALSE(w->mcOrder->Code.isEmpty());
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("请确认")) << "a modal window shows the opener's message";
    EXPECT_TRUE(w->Button(0, QStringLiteral("OK"))->isVisible());
    EXPECT_FALSE(w->Button(0, QStringLiteral("Save"))->isVisible());
    EXPECT_TRUE(w->tbrTop[1]->isHidden());
}

// At the size the window opens with, every button the top bars show stands whole inside the window, none
// folded away behind the bar's end (设计 and 退出 stood there); shrinking the window keeps them so.
TEST_P(OrderWindowTest, EveryTopBarButtonIsReachableAtTheDefaultSize) {
    // Lists the shown buttons that do not stand whole inside the window; an empty list is a pass.
    const auto folded = [&] {
        QCoreApplication::sendPostedEvents();
        // Sizes are final only after pending events have run and the layout has been applied.
        // Measured earlier, the buttons would still have old positions.
        w->layout()->activate();
        QStringList out;
        for (QToolBar* bar : w->tbrTop) {
            if (bar->isHidden()) continue;
            for (QAction* a : bar->actions()) {
                if (!a->isVisible() || a->isSeparator() || a->objectName().isEmpty()) continue;
                // A button folded behind the bar's end keeps a visible action while its widget is
                // hidden or has no place. The widget is checked for that reason, and a missing one
                // counts as folded.
                QWidget* b = bar->widgetForAction(a);
                const QRect r = b ? QRect(b->mapTo(w.get(), QPoint(0, 0)), b->size()) : QRect();
                if (!b || !b->isVisible() || !w->rect().contains(r)) out << a->objectName();
            }
        }
        return out;
    };
    for (long type : {31L, 41L, 56L}) {
        SCOPED_TRACE(type);
        Open(QString(), type);
        // Twips are 1440 to the inch, so 11280 of them are 752 pixels at 96 dpi.
        EXPECT_LE(w->width(), TwipsToPixels(11280)) << "the default width holds the two rows";
        EXPECT_TRUE(w->Button(0, QStringLiteral("Design"))->isVisible());
        EXPECT_EQ(folded().join(u','), QString());
        // 300 is asked for but is too narrow for the buttons. The layout's minimum width has to
        // hold the window wider, and the list must stay empty.
        w->resize(300, w->height());
        EXPECT_EQ(folded().join(u','), QString()) << "the window keeps the width its buttons need";
        // The reference bar stands only where the kind references something (56 references nothing).
        EXPECT_EQ(w->tbrRelOper->isHidden(), type == 56);
        w->close();
    }
}

// Every voucher's header at the window's first size, under a skin's wide buttons: each caption
// shows whole, clear of every input and button, and the fields stay inside the window.
TEST_P(OrderWindowTest, EveryHeaderShowsItsCaptionsWholeAtTheDefaultSize) {
    qApp->setStyleSheet(QStringLiteral("QPushButton { min-width: 60px; padding: 2px 14px; }"));
    auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    QList<long> kinds;
    // The kinds come from the stored layouts, so a kind added there is tested without a change
    // here. The join leaves out kinds that have no header fields.
    RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select Distinct L.OrderType From OrderList L Inner Join OrderField F "
                                                 "On F.ObjID=L.ID Where L.OrderType<1000 Order By L.OrderType"));
    ASSERT_TRUE(rs);
    for (; !rs->Eof(); rs->MoveNext()) kinds << long(Val(rs->Fields(0)));
    // A query that found little or nothing would let the loop pass without testing, so a least
    // number is required.
    ASSERT_GE(kinds.size(), 14);
    for (long type : kinds) {
        SCOPED_TRACE(type);
        dlgOrder& d = Open(QString(), type);
        QCoreApplication::sendPostedEvents();
        d.layout()->activate();
        // Only direct children share one coordinate system, which makes their geometries
        // comparable. The inner parts of a combined control are left out.
        const QList<QWidget*> fields = d.frameLine->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        int captions = 0;
        for (QWidget* f : fields) {
            auto* label = qobject_cast<QLabel*>(f);
            if (!f->isVisibleTo(&d)) continue;
            EXPECT_LE(f->mapTo(&d, QPoint(f->width(), 0)).x(), d.width()) << f->objectName().toStdString();
            if (!label || label->text().isEmpty()) continue;
            ++captions;
            // The rectangle covers the text as drawn from the left edge, not the whole label. Free
            // space at the end of a wide label may lie under another control without hiding a
            // letter.
            const QRect text(label->pos(), QSize(label->fontMetrics().horizontalAdvance(label->text()), label->height()));
            EXPECT_GE(label->width(), text.width()) << label->text().toStdString();
            // Rectangles that merely touch do not intersect, so a field may begin right where the
            // caption's text ends.
            for (QWidget* other : fields)
                if (other != f && other->isVisibleTo(&d) && other->geometry().intersects(text))
                    ADD_FAILURE() << label->text().toStdString() << " lies under " << other->objectName().toStdString();
        }
        // Guards against a header that was built empty, where no caption could fail.
        EXPECT_GE(captions, 3);
        d.close();
    }
}

TEST_P(OrderWindowTest, SettingsPerVoucherTypeAndAStrayInputMode) {
    // The keys end in the voucher type, so these values apply to kind 31 alone. They are stored
    // before the window opens because the load reads them.
    SaveRegSetting(QStringLiteral("dlgOrderInputMode31"), 5);
    SaveRegSetting(QStringLiteral("dlgOrderShowCode31"), 0);
    SaveRegSetting(QStringLiteral("BarCodeSep"), QStringLiteral("逗号"));
    Open(QString(), 31);
    EXPECT_TRUE(w->optInputMode[0]->isChecked()) << "a stored mode other than 0 or 1 selects the scan mode";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("采购收货单")) << "the load went on to the caption";
    EXPECT_EQ(w->mlngShowCode, 0);
    EXPECT_EQ(w->cmbSep->currentIndex(), 1);
    // Every box is set to something other than the stored value. The window writes them when it
    // closes, which the reads below depend on.
    w->chkMergeCode->setChecked(true);
    w->chkShowCode->setChecked(true);
    w->optInputMode[1]->setChecked(true);
    w->close();
    EXPECT_EQ(GetRegSetting(QStringLiteral("dlgOrderPrintMergeCode31"), 0).toInt(), 1);
    EXPECT_EQ(GetRegSetting(QStringLiteral("dlgOrderShowCode31"), 0).toInt(), 1);
    EXPECT_EQ(GetRegSetting(QStringLiteral("dlgOrderInputMode31"), 0).toInt(), 1);
    // The default 7 comes back because nothing was stored under 51. A default of 0 could not be
    // told from a stored 0.
    EXPECT_EQ(GetRegSetting(QStringLiteral("dlgOrderPrintMergeCode51"), 7).toInt(), 7) << "other types keep theirs";
    Open(QString(), 31);
    EXPECT_TRUE(w->chkMergeCode->isChecked());
    EXPECT_EQ(w->mlngPrintMergeCode, 1);
    EXPECT_TRUE(w->optInputMode[1]->isChecked());
}

TEST_P(OrderWindowTest, ClosingAChangedVoucherAsks) {
    Open(QString(), 31);
    // Set directly in place of an edit, as this mark is what closing looks at.
    w->mbChanged = true;
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    w->close();
    EXPECT_FALSE(w->Unloaded()) << "Yes keeps the window open while the save runs";
    ASSERT_GE(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().first().text, QStringLiteral("单据已经改变，是否保存当前单据?"));
    // The window is still open after the first answer, so the same one is closed again. With No it
    // unloads and keeps its result of 2.
    MsgBoxSeam::Script({QStringLiteral("No")});
    w->close();
    EXPECT_TRUE(w->Unloaded());
    EXPECT_EQ(w->mRet, 2);
}

// The reference button names what it references; a goods issue, which has no caption of its own,
// keeps the button's.
TEST_P(OrderWindowTest, TheReferenceButtonAlwaysReads) {
    const struct {
        long type;
        const char* caption;
    } cases[] = {{31, "引用采购订单"}, {41, "引用销售订单"}, {51, "引用订单"}};
    for (const auto& c : cases) {
        Open(QString(), c.type);
        // The button is found by its bar and its key, so the check does not depend on the caption
        // it is about.
        QAction* rel = w->Button(QStringLiteral("RelOper"), QStringLiteral("relorder"));
        ASSERT_TRUE(rel) << c.type;
        EXPECT_TRUE(rel->isVisible()) << c.type;
        EXPECT_EQ(rel->text().trimmed(), QString::fromUtf8(c.caption)) << c.type;
        w->close();
    }
}

TEST_P(OrderWindowTest, VoucherTypeNineShowsAuthBesideAudit) {
    // Modeless, and modal as from its list: Audit is shown again after loading hid it, and it works.
    for (long modal : {0, 1}) {
        Open(QString(), 9, modal);
        EXPECT_EQ(w->mlngGridTypeD, 92);
        EXPECT_TRUE(w->Button(0, QStringLiteral("Auth"))->isVisible());
        QAction* audit = w->Button(0, QStringLiteral("Audit"));
        EXPECT_TRUE(audit->isVisible()) << modal;
        EXPECT_TRUE(audit->isEnabled()) << modal;
        w->close();
    }
}

TEST_P(OrderWindowTest, StocktakingLinesAreStoredAndLeaveTheCataloguePrices) {
    // Both goods start at a sale price of 1, while the counted lines bring 12.5 and 7 as new
    // prices. A catalogue written by mistake would show at once.
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, SalePrice) Values (1, 'G1', '甲', 1)"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, SalePrice) Values (2, 'G2', '乙', 1)"));
    // Takes ID 500 for another voucher. New lines must be numbered above it, or they would collide
    // with a stored one.
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, Code) Values (500, 'OTHER', 'X')"));
    Open(QString(), 54);
    GridModel* g = w->grdPage->grid();
    const std::pair<const char*, double> goods[] = {{"G1", 12.5}, {"G2", 7}};
    for (const auto& [code, price] : goods) {
        const int r = g->AddItem();
        auto m = std::make_shared<clsMtl>();
        m->Code = QString::fromLatin1(code);
        m->PriceNew = price;
        m->SetAmount(3);
        SetRowMtl(*g, r, m);
        g->SetTextMatrix(r, g->ColIndex(QStringLiteral("Code")), m->Code);
        // The cell holds the amount with its unit, as a user sees it. What reaches the table must
        // be the plain 3.
        g->SetTextMatrix(r, g->ColIndex(QStringLiteral("Amount")), QStringLiteral("3 件"));
    }
    clsOrder o;
    o.SetOrderType(54);
    o.Code = QStringLiteral("PD1");
    // The save is called alone with a header that is not stored, so only the lines and the stock
    // name given here are tested.
    ASSERT_TRUE(w->SavePDCJB(o, g, QStringLiteral("一号库")));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, Code, Amount, CkName From JXC_IOCKCJB Where BillCode='PD1' Order By ID"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_GT(rs->Fields(QStringLiteral("ID")).toLongLong(), 500) << "a fresh ID";
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("Amount")).toDouble(), 3);
    EXPECT_EQ(rs->Fields(QStringLiteral("CkName")).toString(), QStringLiteral("一号库"));
    RecordsetPtr p = db.OpenRs(QStringLiteral("Select Code, SalePrice From Pub_CJB Order By Code"));
    ASSERT_TRUE(p && p->RecordCount() == 2);
    EXPECT_DOUBLE_EQ(p->Fields(QStringLiteral("SalePrice")).toDouble(), 1);
    p->MoveNext();
    EXPECT_DOUBLE_EQ(p->Fields(QStringLiteral("SalePrice")).toDouble(), 1);
}

TEST_P(OrderWindowTest, AssemblySaveWritesTheMarkedLine) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice) Values (1, 'P1', '成品', '台', 40)"));
    const QString tail = QStringLiteral(", '', '', '一号库', '', 'Admin', '2024-05-02 00:00:00', 0, 0, 0, 0, ");
    // The last header value chooses the direction. With 0 the marked goods come in and are stored
    // with IOType 1; with 1 they go out with -1. The mark and the stock are the same in both.
    for (long zz : {0L, 1L}) {
        const QString code = QStringLiteral("ZZ") + QString::number(zz);
        StoreIOCK(10 + zz, 58, code, tail + QString::number(zz), {});
        Open(code, 58);
        // Only the code and the amount are put into the header fields, since the line is built
        // from what the header shows.
        w->mCtrlItems->GetItem(QStringLiteral("CLCode"))->SetText(QStringLiteral("P1"));
        w->mCtrlItems->GetItem(QStringLiteral("Amount"))->SetText(QStringLiteral("2"));
        // False writes where true would read. The voucher was stored without lines, so the one
        // record found afterwards is the one written here.
        w->SerailMtl(*w->mcOrder, false);
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From JXC_IOCKCJB Where BillCode='") + code + u'\'');
        ASSERT_TRUE(rs && rs->RecordCount() == 1) << zz;
        EXPECT_EQ(rs->Fields(QStringLiteral("CLCode")).toString(), QStringLiteral("P1"));
        EXPECT_EQ(rs->Fields(QStringLiteral("IOType")).toInt(), zz == 0 ? 1 : -1);
        EXPECT_EQ(rs->Fields(QStringLiteral("IsZZCX")).toInt(), 1);
        EXPECT_EQ(rs->Fields(QStringLiteral("CKName")).toString(), QStringLiteral("一号库"));
        EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("Amount")).toDouble(), 2);
        EXPECT_GT(rs->Fields(QStringLiteral("ID")).toLongLong(), 0);
        w->close();
    }
}

TEST_P(OrderWindowTest, DesignRunsTheDesignerAndBuildsTheHeaderAgainWithTheVoucher) {
    StoreIOCK(1, 31, QStringLiteral("SH001"),
              QStringLiteral(", '甲供应商', '', '一号库', '', 'Admin', '2024-05-02 00:00:00', 10, 0, 0, 0, 0"), {{"G1", 1, 10, 1, 0}});
    dlgOrder& d = Open(QStringLiteral("SH001"), 31);
    ASSERT_TRUE(d.mCtrlItems && d.mCtrlItems->GetItem(QStringLiteral("EmpMan")));
    QList<QPair<long, long>> calls;
    // The designer below captures this by reference, so the test can turn cancel, 2, into accept,
    // 1, between two clicks without installing a new one.
    long answer = 2;
    // The hook is shared by the whole program, and its replacement refers to local variables of
    // this test. It has to be put back before they go out of scope.
    const auto saved = OrderLayoutDesigner();
    OrderLayoutDesigner() = [&](long type, long soft) {
        calls << qMakePair(type, soft);
        // The designer took the handler off the layout and renamed the report file.
        sysExec(QStringLiteral("Delete From OrderField Where ObjID=31 And Code='EmpMan'"));
        sysExec(QStringLiteral("Update OrderList Set RptFileName='新格式' Where ID=31"));
        return answer;
    };
    MsgBoxSeam::ClearLog();
    d.tbrTop_ButtonClick(0, QStringLiteral("Design"));
    EXPECT_EQ(calls, (QList<QPair<long, long>>{{31, d.mlngBusinessType}}));
    EXPECT_TRUE(d.mCtrlItems->GetItem(QStringLiteral("EmpMan"))) << "a cancelled designer changes nothing";
    answer = 1;
    d.tbrTop_ButtonClick(0, QStringLiteral("Design"));
    EXPECT_FALSE(d.mCtrlItems->GetItem(QStringLiteral("EmpMan")));
    EXPECT_EQ(d.mstrRptFileName, QStringLiteral("新格式"));
    // Building the header anew creates empty fields, so the voucher has to be put into them a
    // second time.
    EXPECT_EQ(Field(QStringLiteral("Vender")), QStringLiteral("甲供应商")) << "the new header shows the voucher";
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    OrderLayoutDesigner() = saved;
}

TEST_P(OrderWindowTest, FindOnALineOpensThePlainGoodsPickerAndAHeaderGoodsLaysOutItsBillOfMaterials) {
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (1, 'P1', '成品', '台', 100, 150)"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (2, 'M1', '零件甲', '个', 2, 3)"));
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (1, 'P1', 'M1', 2, 1)"));
    StoreIOCK(1, 31, QStringLiteral("SH001"),
              QStringLiteral(", '甲供应商', '', '一号库', '', 'Admin', '2024-05-02 00:00:00', 10, 0, 0, 0, 0"), {{"G1", 1, 10, 1, 0}});
    dlgOrder& d = Open(QStringLiteral("SH001"), 31);
    QList<GoodsWindowCall> opened;
    // Replaces the picker with one that only records the call, so no window opens and the test can
    // look at what was asked for.
    SetGoodsWindowOpener([&](const GoodsWindowCall& c) { opened << c; });
    GridModel* g = d.grdPage->grid();
    // The command works on the current row, so the line has to be selected first. It decides which
    // goods the picker receives.
    g->SetRow(g->FixedRows());
    d.CmdBars_Execute(1262);
    // Taken off before the first assertion, because a failed one returns at once and would leave a
    // hook that refers to the dead list.
    SetGoodsWindowOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened[0].HeaderGoods) << "a line pick goes to InsertMtl or ReplaceMtl, not the header goods";
    EXPECT_EQ(opened[0].Owner, static_cast<EntryPickOwner*>(&d));
    ASSERT_TRUE(opened[0].Mtl);
    EXPECT_EQ(opened[0].Mtl->Code, QStringLiteral("G1"));

    // The header goods of the voucher: its components become the lines.
    clsMtl header;
    header.Code = QStringLiteral("P1");
    header.Name = QStringLiteral("成品");
    d.SetMtl(&header);
    // The receipt's own G1 line is gone: the components replace the lines and are not added to
    // them. One P1 needs 2 of M1, which gives the amount checked below.
    ASSERT_EQ(Lines(), 1);
    auto line = GetRowMtl(*g, g->FixedRows());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Code, QStringLiteral("M1"));
    EXPECT_DOUBLE_EQ(line->Amount(), 2);
}

DB_ENGINES(OrderWindowTest);

} // namespace

namespace {

// A type of its own gives these tests a separate suite with its own engine list, while StoreIOCK
// and the other helpers come from the window fixture.
class ProbeOrderTest : public ProbeOn<OrderWindowTest> {};

TEST_P(ProbeOrderTest, OrderPrintsTheWindowAndStoresItsChecks) {
    StoreIOCK(1, 31, QStringLiteral("SH001"),
              QStringLiteral(", '甲供应商', '', '一号库', '', 'Admin', '2024-05-02 00:00:00', 30, 1, 0, 0, 0"),
              {{"G1", 2, 10, 1, 0}});
    // The window runs in the probe and prints its state as tab-separated lines. The voucher is
    // stored with total 30 and an audit mark, so a locked window is expected and its Audit button
    // reads 反审.
    QStringList lines = Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("SH001"),
                             QStringLiteral("check=chkMergeCode=1")});
    // The amount due is 30 although the line comes to 2 times 10 = 20, so it follows the stored
    // total. A label line ends with visible and red.
    for (const char* want : {"caption\t采购收货单", "mRet\t2", "code\tSH001", "date\t2024-05-02",
                             "label\tlblFlag\t已审核\tTrue\tFalse", "label\tlblSFK\t未收付款：30\tTrue\tTrue",
                             "locked\tTrue\tTrue", "field\tVender\t甲供应商\tFalse", "button\t0\tOK\t确定\tFalse\tFalse",
                             "button\t0\tSave\t保存\tTrue\tTrue", "button\t0\tAudit\t反审\tTrue\tTrue", "footer\tAmount\t2"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
    // Matched by its beginning only, as the rest of the line depends on the columns of the layout.
    EXPECT_EQ(lines.filter(QStringLiteral("line\t1\t101\tG1\t2\t")).size(), 1);
    // A dash opens a new voucher. The box ticked in the run before must come up ticked, which
    // proves the value was stored between two processes.
    lines = Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("-")});
    EXPECT_TRUE(lines.contains(QStringLiteral("check\tchkMergeCode\t1\tTrue"))) << "stored under the kind on unload";
    EXPECT_TRUE(lines.contains(QStringLiteral("label\tlblFlag\t未审核\tTrue\tFalse")));
    EXPECT_EQ(Run({QStringLiteral("proptype"), QStringLiteral("60"), QStringLiteral("61")}), (QStringList{"0", "2"}));
    EXPECT_EQ(Run({QStringLiteral("ordersetup"), QStringLiteral("71")}),
              QStringList{QStringLiteral("71\t24171\t24271\t采购付款单\t2\tJXC_SFB\tJXC_SFDetail")});
}

// check= clicks a box as a user does: 多单位 acts on its click alone and shows the auxiliary-unit columns
// of the voucher layouts.
TEST_P(ProbeOrderTest, CheckClicksTheBox) {
    const QStringList lines = Run({QStringLiteral("order"), QStringLiteral("31"), QStringLiteral("-"), QStringLiteral("check=chkFZUnit=1")});
    EXPECT_TRUE(lines.filter(QStringLiteral("check\tchkFZUnit\t1\t")).size() == 1) << lines.join(u'\n').toStdString();
    // A second connection to the configuration file in the probe's own folder. It hides the
    // fixture's member of the same name, so the query reads what the probe wrote.
    clsDbAdo sys;
    sys.DBSource = QDir(inst.path()).filePath(QStringLiteral("Data/wqcfg.sys"));
    ASSERT_TRUE(sys.OpenDB());
    // Counts the auxiliary-unit columns that are still hidden, so 0 means that every layout shows
    // them. Key is a reserved word and stands in brackets.
    RecordsetPtr rs = sys.OpenRs(QStringLiteral("Select Count(*) From GridDisp Where [Key]='FZUnit' And IsHidden<>0"));
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ(CLng(rs->Fields(0)), 0);
}

DB_ENGINES(ProbeOrderTest);

} // namespace

// A receipt opened from its list is modal: the return made from it opens above it and takes input at once.
TEST_P(OrderWindowTest, AFollowUpOfAModalVoucherTakesInput) {
    // The receipt is stored through AddOrder, with its line inserted by hand, because the return
    // is built from the stored voucher.
    clsOrder sh;
    sh.SetOrderType(31);
    sh.Code = QStringLiteral("SH1");
    sh.BillDate = QStringLiteral("2024-05-01");
    sh.InCK = QStringLiteral("W1");
    sh.InOutType = 1;
    ASSERT_TRUE(AddOrder(sh));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, Name, CLName, Unit, Amount, Price, IOType) "
                        "Values (901, 1, 'SH1', 'G1', 'G1', 'G1', 'G1', '个', 4, 5, 1)"));
    // RegisterStartupEntries changes the shared table of window openers, so a copy is kept and put
    // back at the end.
    const auto keepWindows = OrderWindows();
    RegisterStartupEntries();
    clsPerm mayAdd;
    mayAdd.PermString = QStringLiteral("AAAAAAAAAA");
    // The right is entered for kind 33, the return about to be made, and not for the receipt that
    // is open.
    PermDict.insert(PermKey(PermUserID, GetMsgIDByOrderType(33)), mayAdd);
    for (long modal : {1, 0}) {
        Open(QStringLiteral("SH1"), 31, modal);
        if (modal == 1) {
            // Qt ignores a change of modality while a window is visible. It has to be hidden first
            // and shown again for the change to take effect.
            w->hide();
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
        }
        const QWidgetList shown = QApplication::topLevelWidgets();
        // Windows that already exist are noted, so that the one found after the click is certainly
        // new.
        const QSet<QWidget*> before(shown.cbegin(), shown.cend());
        w->tbrTop_ButtonMenuClick(0, QStringLiteral("BuildCGTHD"));
        dlgOrder* next = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<dlgOrder*>(t); d && d != w.get() && !before.contains(t) && d->isVisible()) next = d;
        ASSERT_TRUE(next) << modal;
        EXPECT_EQ(next->mcOrder->OrderType(), 33);
        // An application-modal receipt blocks input to other windows. The return gets input only
        // if it is itself the active modal window; above a modeless receipt, no modal window may
        // exist at all.
        EXPECT_EQ(QApplication::activeModalWidget(), modal == 1 ? static_cast<QWidget*>(next) : nullptr);
        // The return is closed before the receipt it stands on, and the receipt is destroyed so
        // that the next round starts without it.
        next->close();
        w->close();
        w.reset();
    }
    OrderWindows() = keepWindows;
}
