// The voucher finder: its query without a window (fixed and generated filters, quotes, bad numbers,
// date bounds), and the window offscreen on both engines: modes, the list, pick mode, rights, menus
// by mode, opening vouchers and attachments.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>

#include "goods/clsMtl.h"
#include "grid/dlgInput.h"
#include "platform/ui/CommandBars.h"
#include "services/clsPerm.h"
#include "support/LanguageFile.h"
#include "support/ProbeFixture.h"
#include "road/RoadDriver.h"
#include "vouchers/FindOrderSql.h"
#include "vouchers/OrderWindowFixture.h"
#include "reports/mdlRpt_Stocktake.h"
#include "vouchers/OrderPopupMenu.h"
#include "settings/mdlReg.h"
#include "vouchers/dlgFindOrder.h"
#include "vouchers/dlgOrder.h"

namespace {

// ---- the query without a window ----

TEST(FindOrderSql, FixedFilters) {
    struct Case {
        const char* name;
        // The initialisers below run in this order: audit choice (0 for either, 1 audited, 2 not
        // audited), maker, code, open amounts only, voided.
        FindFixedFilter f;
        const char* table;
        const char* want;
    };
    // The comparison is on the exact text, so the order of the pieces and their spacing count. The
    // FlagE piece is present in each row and comes last: >-1 leaves voided vouchers out, =-1 asks
    // for them alone. The lower-case jxc_iock row shows that the table name is matched without
    // regard to case, while JXC_Order gets no open-amount condition.
    const Case cases[] = {
        {"nothing chosen", {}, "JXC_IOCK", " And FlagE>-1"},
        {"audited, voided", {1, "", "", false, true}, "JXC_IOCK", " And CheckFlag>0 And FlagE=-1"},
        {"not audited", {2, "", "", false, false}, "JXC_IOCK", " And CheckFlag=0 And FlagE>-1"},
        {"maker 所有 adds nothing", {0, "所有", "", false, false}, "JXC_IOCK", " And FlagE>-1"},
        {"maker and code quoted, code trimmed", {0, "O'Brien", "  CK' Or '1'='1 ", false, false}, "JXC_IOCK",
         " And BillMan='O''Brien' And Code='CK'' Or ''1''=''1' And FlagE>-1"},
        {"open amounts with advances", {0, "", "", true, false}, "jxc_iock",
         " And (TotalPrice-YSFMoney-YTMoney-YUSFK)>0 And FlagE>-1"},
        {"open amounts only on stock vouchers", {0, "", "", true, false}, "JXC_Order", " And FlagE>-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindOrderSqlContent(c.f, QString::fromLatin1(c.table), false, {}), QString::fromUtf8(c.want)) << c.name;
}

TEST(FindOrderSql, GeneratedFields) {
    struct Case {
        const char* name;
        // The initialisers run in this order: field name, control kind (0 text box, 1 combo, 2
        // date picker, 3 check box), text, whether a combo item is selected, and that item's data.
        FindFilterField f;
        const char* want; // after the voided piece
    };
    // The field's name decides between a number and a text comparison, in any case: were fktype
    // taken for text, its row would give a like on 现金 instead of nothing. In text, the quote is
    // doubled and the wildcard gets a backslash, so a'% becomes a''\%. A value that is no number
    // drops its condition altogether, which widens the list instead of emptying it.
    const Case cases[] = {
        {"text field", {"Vender", 0, "ab", false, {}}, " And Vender like '%ab%' ESCAPE '\\'"},
        {"text field with a quote and a wildcard", {"Remark", 0, "a'%", false, {}},
         " And Remark like '%a''\\%%' ESCAPE '\\'"},
        {"number text box", {"Agio", 0, " 0.9 ", false, {}}, " And Agio= 0.9"},
        {"number text box that is no number", {"Agio", 0, "1 Or 1=1", false, {}}, ""},
        {"number combo, any case, by item data", {"FKType", 1, "现金", true, 3}, " And FKType= 3"},
        {"number combo without selection", {"fktype", 1, "现金", false, {}}, ""},
        {"number combo whose item data is no number", {"FKType", 1, "现金", true, QStringLiteral("x")}, ""},
        {"text combo", {"InCK", 1, "主库", false, {}}, " And InCK like '%主库%' ESCAPE '\\'"},
        {"empty text", {"Vender", 0, "", false, {}}, ""},
        {"date picker", {"JHDate", 2, "2024-05-01", false, {}}, ""},
        {"check box", {"FlagY", 3, "1", false, {}}, ""},
        {"a name that cannot stand in SQL", {"Vender;Drop", 0, "ab", false, {}}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindOrderSqlContent({}, QStringLiteral("JXC_IOCK"), true, {c.f}),
                  QStringLiteral(" And FlagE>-1") + QString::fromUtf8(c.want))
            << c.name;
        // A hidden panel ignores whatever the fields hold.
        EXPECT_EQ(FindOrderSqlContent({}, QStringLiteral("JXC_IOCK"), false, {c.f}), QStringLiteral(" And FlagE>-1"))
            << c.name;
    }
}

// With false the time of day is ignored, so 13:05 on 1 May gives a range from 00:00:00 to 23:59:59
// of that day; with true the time is kept. The list query compares with >= and <=, so the upper
// bound has to be the day's last second and not the next midnight.
TEST(FindOrderSql, DateBoundsTakeTheWholeDays) {
    const QDateTime d(QDate(2024, 5, 1), QTime(13, 5, 0));
    EXPECT_EQ(FindStartBound(d, false), QStringLiteral("2024-05-01 00:00:00"));
    EXPECT_EQ(FindEndBound(d, false), QStringLiteral("2024-05-01 23:59:59"));
    EXPECT_EQ(FindStartBound(d, true), QStringLiteral("2024-05-01 13:05:00"));
    EXPECT_EQ(FindOrderListSql(QStringLiteral("JXC_IOCK"), 41, QStringLiteral("2024-05-01 00:00:00"),
                               QStringLiteral("2024-05-02 23:59:59"), QStringLiteral(" And FlagE>-1"), QString()),
              QStringLiteral("Select * From JXC_IOCK Where OrderType=41 And BillDate>=#2024-05-01 00:00:00# And "
                             "BillDate<=#2024-05-02 23:59:59# And FlagE>-1"));
}

// ---- the window ----

// The probe's part as calling voucher window: the lines handed back.
class FindPickOwner : public QObject, public EntryPickOwner {
public:
    // One entry per line handed over, as code/price/quantity: "G2/3.5/6" is six of G2 at 3.5.
    QStringList calls;
    void SetControlText(const QString&, const QString&, long) override {}
    void SetSelGroup(long, const QString&, const QString&) override {}
    void SetMtl(clsMtl*) override {}
    // The goods object is turned into text during the call, so nothing here depends on how long
    // the finder keeps it.
    void InsertMtl(clsMtl* m, bool) override {
        calls << m->Code + u'/' + CStr(QVariant(m->SalePrice)) + u'/' + CStr(QVariant(m->Amount()));
    }
    bool InsertRelOrderInfo(GridModel*) override { return false; }
};

class FindOrderTest : public OrderWindowTest {
protected:
    std::unique_ptr<dlgFindOrder> f;
    FindPickOwner owner;

    void SetUp() override {
        OrderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LoginAdminWithSettings();
        // The hook is shared by the process. Answering Rejected at once keeps a dialog from
        // waiting for input that never comes; TearDown puts the real exec back, and a test that
        // needs an answer installs its own function.
        FindOrderRunModal() = [](QDialog*) { return int(QDialog::Rejected); };
        // The catalogue prices 2 and 3 differ from the prices the tests put on voucher lines (2.5
        // and 3.5), so a handed-over price shows where it came from. G9 is deliberately not a
        // catalogue code here.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice) Values (9001, 'G1', '螺丝', '个', 2)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice) Values (9002, 'G2', '螺母', '个', 3)"));
    }
    void TearDown() override {
        if (f && f->isVisible()) f->close();
        // The finder holds a pointer to owner in pick mode, and owner, declared later, would be
        // destroyed first if this were left to the members' destruction. Resetting here ends the
        // finder while owner is still alive.
        f.reset();
        FindOrderRunModal() = [](QDialog* d) { return d->exec(); };
        OrderWindowTest::TearDown();
    }
    // A voucher of the stock family with the fields the finder filters on.
    void Voucher(long id, long type, const QString& code, const QString& date, const QString& maker = "Admin",
                 long check = 0, long flagE = 0, double total = 100, double paid = 0, double advance = 0) {
        // YTMoney is fixed at 0, so the open amount of a voucher made here is total - paid -
        // advance. Code and maker pass through SqlQuote and may hold quotes; the date is placed
        // between quotes as given and must be plain.
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, Customer, InCK, OutCK, BillMan, BillDate, "
                            "TotalPrice, YSFMoney, YTMoney, YUSFK, CheckFlag, FlagE) Values (%1, %2, %3, '供A', '客B', "
                            "'主库', '主库', %4, '%5', %6, %7, 0, %8, %9, %10)")
                 .arg(id).arg(type).arg(SqlQuote(code), SqlQuote(maker), date).arg(total).arg(paid).arg(advance).arg(check).arg(flagE));
    }
    // The price is text and not a number so that a test can pass "Null" and store a line without a
    // price.
    void Line(long id, const QString& bill, const QString& goods, double amount, const QString& price) {
        Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, CLName, Amount, Price, IOType) "
                            "Values (%1, 1, '%2', '%3', '%3', '%3', %4, %5, 1)")
                 .arg(id).arg(bill, goods).arg(amount).arg(price));
    }
    // The message id selects a variant such as 1404 and has to be set between Init and
    // LoadAndShow, because showing the window is what applies it. With 0 the window opens as the
    // plain finder.
    dlgFindOrder& OpenFinder(long msgId = 0) {
        f = std::make_unique<dlgFindOrder>();
        f->Init(nullptr, 41);
        if (msgId) f->SetMsgID(msgId);
        f->LoadAndShow();
        return *f;
    }
    dlgFindOrder& OpenPick(long type) {
        f = std::make_unique<dlgFindOrder>();
        f->InitEx(&owner, type);
        f->LoadAndShow();
        return *f;
    }
    // Sets only the dates of a finder that is already open; it does not search, so a test must
    // follow it with the button or LoadRsOrderToGrid.
    void Range(const QString& from, const QString& to) {
        f->dtpStart->setDate(QDate::fromString(from, Qt::ISODate));
        f->dtpEnd->setDate(QDate::fromString(to, Qt::ISODate));
    }
    // The listed values of one column, in list order.
    QStringList Listed(const QString& key = "Code") {
        GridModel* g = f->grdPage->grid();
        QStringList out;
        const int col = g->ColIndex(key);
        // A column that is missing yields an empty string per row, so the number of entries still
        // equals the number of listed rows and a comparison of values fails instead of reading a
        // wrong cell.
        for (int r = g->FixedRows(); r < g->Rows(); ++r) out << (col < 0 ? QString() : g->TextMatrix(r, col));
        return out;
    }
    QStringList Shown() const {
        QStringList texts;
        for (const auto& b : MsgBoxSeam::Log()) texts << b.text;
        return texts;
    }
    // Counts data rows from 1 and skips the fixed heading rows: with one fixed row, DataRow(2) is
    // grid row 2.
    int DataRow(int n) { return f->grdPage->grid()->FixedRows() + n - 1; }
    QStringList Menu(long kind) {
        QStringList out;
        // Builds the menu without popping it up and gives each entry as "id:caption". It is built
        // anew on each call, so a test can change the window's mode between two calls.
        for (CommandBarControl* c : f->BuildPopupMenu(kind)->Controls())
            out << QString::number(c->Id()) + u':' + c->Caption();
        return out;
    }
    void Perm(long msgId, const QString& s) {
        // The entry is stored under the current user and the command, and inserting again under
        // the same key replaces it. That lets a test take a right away and give it back while the
        // window stays open.
        clsPerm p;
        p.PermString = s;
        p.MsgID = msgId;
        PermDict.insert(PermKey(PermUserID, msgId), p);
    }
};

TEST_P(FindOrderTest, ListsTheRangeByWholeDaysAndTheFilters) {
    // The first two vouchers sit on the first and last second of the range, the next two one
    // second outside it. The voided one and the one of kind 31 lie inside the range, so only their
    // own conditions can keep them out.
    Voucher(1, 41, "CK-START", "2024-05-01 00:00:00");
    Voucher(2, 41, "CK-END", "2024-05-10 23:59:59");
    Voucher(3, 41, "CK-AFTER", "2024-05-11 00:00:00");
    Voucher(4, 41, "CK-BEFORE", "2024-04-30 23:59:59");
    Voucher(5, 41, "CK-VOID", "2024-05-03", "Admin", 0, -1);
    Voucher(6, 41, "CK-AUDIT", "2024-05-04", "张三", 1);
    Voucher(7, 31, "SH-OTHER", "2024-05-04");
    Voucher(8, 41, "CK-O'B", "2024-05-05", "O'Brien");
    OpenFinder();
    ASSERT_GE(f->cmbType->currentIndex(), 0);
    EXPECT_EQ(f->cmbType->currentData().toLongLong(), 41); // the remembered type, 41 on first use
    EXPECT_EQ(f->mlngGridType, 24141);
    EXPECT_TRUE(Listed().isEmpty()); // opening does not search
    Range("2024-05-01", "2024-05-10");
    f->tbrTop_ButtonClick("FindOrder");
    QStringList got = Listed();
    got.sort();
    EXPECT_EQ(got, (QStringList{"CK-AUDIT", "CK-END", "CK-O'B", "CK-START"}));
    // The plain finder's query names no order and the engines may return rows as they like, which
    // is why this test sorts before it compares.
    EXPECT_TRUE(f->mstrListSql.contains("Order By") == false);

    struct Case {
        const char* name;
        std::function<void()> set;
        QStringList want;
    };
    // The filters come on top of the date range and the kind. CK-VOID is also unaudited, yet it is
    // missing from the "not audited" row, because voided vouchers stay out until their box is
    // ticked.
    const Case cases[] = {
        {"voided only", [&] { f->chkShowDel->setChecked(true); }, {"CK-VOID"}},
        {"audited", [&] { f->cmbAutdit->setCurrentIndex(1); }, {"CK-AUDIT"}},
        {"not audited", [&] { f->cmbAutdit->setCurrentIndex(2); }, {"CK-START", "CK-END", "CK-O'B"}},
        {"maker with a quote", [&] { f->cmbUserID->setEditText("O'Brien"); }, {"CK-O'B"}},
        {"code with a quote, trimmed", [&] { f->txtCode->setText(" CK-O'B "); }, {"CK-O'B"}},
        {"a code that tries to widen the query", [&] { f->txtCode->setText("x' Or '1'='1"); }, {}},
    };
    for (const Case& c : cases) {
        // All four filters go back to neutral before a case sets its own; otherwise the voided
        // tick of the first case would still narrow the later ones.
        f->chkShowDel->setChecked(false);
        f->cmbAutdit->setCurrentIndex(0);
        f->cmbUserID->setEditText(QString());
        f->txtCode->clear();
        c.set();
        f->LoadRsOrderToGrid();
        QStringList l = Listed(), want = c.want;
        l.sort();
        want.sort();
        EXPECT_EQ(l, want) << c.name;
    }
    // A refused search also leaves a list without the expected rows, so the log must be empty to
    // show that the results come from the queries.
    EXPECT_TRUE(Shown().isEmpty());
}

// Closed, the finder is only hidden: its list goes at once, and opening it again searches as the first time.
TEST_P(FindOrderTest, AClosedFinderKeepsNoRows) {
    Voucher(1, 41, "CK-1", "2024-05-02");
    Voucher(2, 41, "CK-2", "2024-05-03");
    OpenFinder();
    Range("2024-05-01", "2024-05-10");
    f->tbrTop_ButtonClick("FindOrder");
    ASSERT_EQ(Listed().size(), 2);
    f->close();
    EXPECT_TRUE(Listed().isEmpty());
    // The footer has to be emptied along with the list, or a reopened window would show the totals
    // of vouchers that are no longer listed.
    EXPECT_EQ(f->grdSum->grid()->Rows(), f->grdSum->grid()->FixedRows());
    // The same object is opened a second time, so whatever the close failed to clear would show up
    // here.
    f->Init(nullptr, 41);
    f->LoadAndShow();
    EXPECT_TRUE(Listed().isEmpty());
    Range("2024-05-01", "2024-05-10");
    f->tbrTop_ButtonClick("FindOrder");
    EXPECT_EQ(Listed().size(), 2);
}

// A purchase return lists the warehouse it issues from under the list's one 仓库 column, as a receipt lists
// the one it takes into; the audit mark shows as a tick.
TEST_P(FindOrderTest, AReturnListsItsWarehouseAndTheAuditAsATick) {
    Voucher(1, 33, "CT-1", "2024-05-05", "Admin", 1);
    Voucher(2, 31, "SH-1", "2024-05-05");
    // Voucher writes the same warehouse into both columns. Filling just one of them per voucher
    // shows which column the list really reads: OutCK for the return, InCK for the receipt.
    Exec("Update JXC_IOCK Set InCK='', OutCK='退货库' Where ID=1");
    Exec("Update JXC_IOCK Set InCK='收货库', OutCK='' Where ID=2");
    OpenFinder();
    Range("2024-05-01", "2024-05-31");
    struct Case {
        long kind;
        const char* code;
        const char* warehouse;
        const char* audit;
    };
    for (const Case& c : {Case{33, "CT-1", "退货库", "1"}, Case{31, "SH-1", "收货库", "0"}}) {
        // The kind is looked up by its item data, since its position depends on which kinds are
        // offered. The handler is then called directly, so the layout has changed before the
        // search runs.
        for (int i = 0; i < f->cmbType->count(); ++i)
            if (f->cmbType->itemData(i).toLongLong() == c.kind) f->cmbType->setCurrentIndex(i);
        f->cmbType_Click();
        f->LoadRsOrderToGrid();
        EXPECT_EQ(Listed(), QStringList{c.code});
        EXPECT_EQ(Listed("InCK"), QStringList{c.warehouse}) << c.code;
        EXPECT_EQ(Listed("CheckFlag"), QStringList{c.audit}) << c.code;
        // The cell text stays "1" or "0"; it is the column's boolean type that makes the grid draw
        // a tick, so both are checked.
        GridModel* g = f->grdPage->grid();
        EXPECT_EQ(g->ColDataType(g->ColIndex("CheckFlag")), gdtBoolean) << c.code;
    }
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join('|').toStdString();
}

// 单据查询 and 应收管理 open with the attachment pane wide enough for every button of its toolbar; in the
// second language the finder keeps its own title and its filter button's captions.
TEST_P(FindOrderTest, TheWindowOpensUsableInEitherLanguage) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")), {"24-finder-en.rows.sql"}, &err))
        << err.toStdString();
    struct Lan {
        long mul;
        const char* title;
        const char* set;
        const char* hide;
    };
    for (const Lan& lan : {Lan{0, "查找订单", "设置过滤条件", "隐藏过滤条件"}, Lan{1, "Find vouchers", "Set filters", "Hide filters"}}) {
        // Both language globals are set before the window is created, so its captions are built in
        // the language under test.
        LanKind = lan.mul;
        LanMul = lan.mul;
        for (long msgId : {0L, 1404L}) {
            SCOPED_TRACE(msgId);
            OpenFinder(msgId);
            // Lets pending layout work run; widths read before that would not be those the user
            // sees.
            QApplication::processEvents();
            EXPECT_GE(f->elcProp->width(), f->tbrPropEx->sizeHint().width());
            for (QAction* a : f->tbrPropEx->actions()) {
                if (a->isVisible() && !a->isSeparator()) {
                    // A toolbar that is too narrow moves the buttons that do not fit behind its
                    // extension arrow and hides their widgets. Checking each widget therefore
                    // catches a button that is cut off even if the width looks right.
                    EXPECT_TRUE(f->tbrPropEx->widgetForAction(a) && f->tbrPropEx->widgetForAction(a)->isVisible())
                        << a->text().toStdString();
                }
            }
            if (msgId == 0) {
                EXPECT_EQ(f->windowTitle(), QString::fromUtf8(lan.title));
                EXPECT_EQ(f->cmdSql->text(), QString::fromUtf8(lan.set));
                road::Click(f->cmdSql);
                EXPECT_EQ(f->cmdSql->text(), QString::fromUtf8(lan.hide));
                EXPECT_GE(f->cmdSql->width(), f->cmdSql->sizeHint().width());
            }
            f->close();
        }
    }
    // These globals outlive the test and the base TearDown shown in the order fixture does not
    // touch them. The checks in the loop are EXPECTs, which do not leave the function, so this
    // point is reached after a failed one too. Resetting gDbLan lets go of the language file
    // before its temporary directory is removed.
    LanKind = 0;
    LanMul = 0;
    gDbLan.reset();
}

TEST_P(FindOrderTest, GeneratedFieldsFilterWhileThePanelIsShown) {
    Voucher(1, 41, "CK-1", "2024-05-05");
    // Only CK-1 gets this customer and discount. CK-2 keeps 客B from the helper, so each filter
    // that takes effect must leave exactly one voucher.
    Exec("Update JXC_IOCK Set Customer='甲方公司', Agio=0.9 Where ID=1");
    Voucher(2, 41, "CK-2", "2024-05-05");
    OpenFinder();
    Range("2024-05-01", "2024-05-10");
    f->cmdSql_Click();
    EXPECT_EQ(f->cmdSql->text(), QStringLiteral("隐藏过滤条件"));
    EXPECT_FALSE(f->frameLine->isHidden());
    ASSERT_TRUE(f->mCtrlItems && f->mCtrlItems->GetItem("Customer") && f->mCtrlItems->GetItem("Agio"));
    struct Case {
        const char *customer, *agio;
        QStringList want;
    };
    // The first row finds 甲方公司 by a part of its name, since text fields match anywhere in the
    // value. The last row's quote stays inside the text, so it matches no customer and lists
    // nothing.
    const Case cases[] = {
        {"甲方", "", {"CK-1"}},
        {"", "0.9", {"CK-1"}},
        {"", "1 Or 1=1", {"CK-1", "CK-2"}}, // no number: no condition
        {"x' Or '1'='1", "", {}},
    };
    for (const Case& c : cases) {
        f->mCtrlItems->GetItem("Customer")->SetText(QString::fromUtf8(c.customer));
        f->mCtrlItems->GetItem("Agio")->SetText(QString::fromUtf8(c.agio));
        f->LoadRsOrderToGrid();
        QStringList l = Listed();
        l.sort();
        EXPECT_EQ(l, c.want) << c.customer << c.agio;
    }
    // Hidden again, the fields' texts are ignored; choosing the type hides the panel as well.
    f->mCtrlItems->GetItem("Customer")->SetText("甲方");
    f->cmdSql_Click();
    f->LoadRsOrderToGrid();
    EXPECT_EQ(Listed().size(), 2);
    // Shows the panel once more so that the type handler has something to hide; the expectations
    // below would otherwise hold without it doing anything.
    f->cmdSql_Click();
    f->cmbType_Click();
    EXPECT_FALSE(f->mbShowFilter);
    EXPECT_TRUE(f->frameLine->isHidden());
    EXPECT_EQ(f->cmdSql->text(), QStringLiteral("设置过滤条件"));
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_P(FindOrderTest, TheListKeepsToWhatTheUserMaySee) {
    Voucher(1, 41, "CK-MINE", "2024-05-05", "Admin");
    Voucher(2, 41, "CK-THEIRS", "2024-05-05", "张三");
    // The second voucher differs in maker and in both warehouses, so the maker rule and the store
    // rule can each be tried separately on the same pair.
    Exec("Update JXC_IOCK Set OutCK='分库', InCK='分库' Where ID=2");
    OpenFinder();
    Range("2024-05-01", "2024-05-10");
    // Without the audit right and with OnlySeeMe, the user's own vouchers only.
    OnlySeeMe = 1;
    // The fifth letter of the string carries the audit right and the first the right to open; X
    // withholds it and A grants it. OnlySeeMe restricts the list only while the audit right is
    // missing, which the next call shows by granting it with the setting unchanged.
    Perm(1084, "AAAAX");
    f->LoadRsOrderToGrid();
    EXPECT_EQ(Listed(), QStringList{"CK-MINE"});
    Perm(1084, "AAAAA");
    f->LoadRsOrderToGrid();
    EXPECT_EQ(Listed().size(), 2);
    OnlySeeMe = 0;
    // A store list keeps stock vouchers to those stores.
    UserCKList = SqlQuote("主库");
    f->LoadRsOrderToGrid();
    UserCKList.clear();
    EXPECT_EQ(Listed(), QStringList{"CK-MINE"});
    // No open right: refused with the message, the list kept.
    Perm(1084, "XAAAA");
    // By now OnlySeeMe is 0 and the store list is empty, so a search that ran would list both
    // vouchers. Finding CK-MINE alone proves that the refusal came before the list was touched.
    f->LoadRsOrderToGrid();
    EXPECT_EQ(Listed(), QStringList{"CK-MINE"});
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].contains(QStringLiteral("没有对该操作的权限")));
}

TEST_P(FindOrderTest, SettlementVariantsOrderAndTotal) {
    // Partner codes run against both the ids and the dates: CK-2 is stored first and dated first
    // but belongs to partner B, so it has to come second. The open amounts are 100 for CK-2, 50 -
    // 50 = 0 for CK-1 and 80 - 80 = 0 for CK-3, and the total over all three is 230.
    Voucher(1, 41, "CK-2", "2024-05-05", "Admin", 0, 0, 100);
    Exec("Update JXC_IOCK Set CustomerCode='B' Where ID=1");
    Voucher(2, 41, "CK-1", "2024-05-06", "Admin", 0, 0, 50, 50);
    Exec("Update JXC_IOCK Set CustomerCode='A' Where ID=2");
    Voucher(3, 41, "CK-3", "2024-05-06", "Admin", 0, 0, 80, 0, 80);
    Exec("Update JXC_IOCK Set CustomerCode='C' Where ID=3");
    OpenFinder(1404);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("应收管理"));
    EXPECT_EQ(f->mlngOrderType, 41);
    EXPECT_TRUE(f->cmbType->isHidden());
    EXPECT_FALSE(f->chkShowWSF->isHidden());
    EXPECT_TRUE(f->Button("Build")->isVisible());
    Range("2024-05-01", "2024-05-10");
    f->LoadRsOrderToGrid();
    EXPECT_EQ(Listed(), (QStringList{"CK-1", "CK-2", "CK-3"})); // by partner, then date
    const int col = f->grdSum->grid()->ColIndex("TotalPrice");
    ASSERT_GE(col, 0);
    EXPECT_EQ(Val(f->grdSum->grid()->TextMatrix(0, col)), 230);
    // Open amounts only: paid and advance-settled vouchers drop out.
    f->chkShowWSF->setChecked(true);
    f->LoadRsOrderToGrid();
    EXPECT_EQ(Listed(), QStringList{"CK-2"});
    f->close();
    // Closing ends the variant; if the id stayed, the next plain opening would come up as 应收管理
    // again.
    EXPECT_EQ(f->mlngMsgID, 0);
    // The next find-mode opening selects the variant's type, and the closing stored the box.
    EXPECT_EQ(Val(GetRegSetting("OrderListIndex", 0)), 41);
    EXPECT_EQ(Val(GetRegSetting("chkShowWSF", 0)), 1);
}

TEST_P(FindOrderTest, ModesSetTheWindowUp) {
    struct Case {
        const char* name;
        std::function<void(dlgFindOrder&)> prepare;
        long type, gridType;
        const char* table;
        bool typeList, wsf, build;
    };
    // The type given to Init does not decide what the plain finder opens on: 31 goes in and the
    // remembered 41 comes out. In the variants the message id wins, so payables starts from 41 and
    // ends up on 31. Pick mode keeps the type it is given and reads a view of voucher lines
    // instead of the header table.
    const Case cases[] = {
        {"find", [](dlgFindOrder& w) { w.Init(nullptr, 31); }, 41, 24141, "JXC_IOCK", true, false, false},
        {"pick for 36", [this](dlgFindOrder& w) { w.InitEx(&owner, 36); }, 36, 204, "v_cjStock", false, false, false},
        {"pick for 41", [this](dlgFindOrder& w) { w.InitEx(&owner, 41); }, 41, 319, "v_cjSale", false, false, false},
        {"payables", [](dlgFindOrder& w) { w.Init(nullptr, 41); w.SetMsgID(1405); }, 31, 24131, "JXC_IOCK", false, true, true},
        {"repairs", [](dlgFindOrder& w) { w.Init(nullptr, 31); w.SetMsgID(1203); }, 31, 24131, "JXC_IOCK", false, false, true},
    };
    // One window serves all the cases, so a mode that leaves something behind breaks the case
    // after it.
    f = std::make_unique<dlgFindOrder>();
    for (const Case& c : cases) {
        c.prepare(*f);
        f->LoadAndShow();
        EXPECT_EQ(f->mlngOrderType, c.type) << c.name;
        EXPECT_EQ(f->mlngGridType, c.gridType) << c.name;
        EXPECT_EQ(f->mstrTable, QString::fromLatin1(c.table)) << c.name;
        EXPECT_EQ(!f->cmbType->isHidden(), c.typeList) << c.name;
        EXPECT_EQ(!f->chkShowWSF->isHidden(), c.wsf) << c.name;
        EXPECT_EQ(f->Button("Build")->isVisible(), c.build) << c.name;
        f->close();
        EXPECT_EQ(f->mlngFindMode, 0) << c.name;
    }
    // A variant's caption goes with its opening.
    f->Init(nullptr, 41);
    f->LoadAndShow();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("查找订单"));
    f->close();
    // Audit mode hides the filter row and the toolbar; closing resets it for the next pick opening.
    f->InitAuth();
    f->LoadAndShow();
    EXPECT_TRUE(f->Frame2->isHidden());
    EXPECT_FALSE(f->frameHT->isHidden());
    EXPECT_TRUE(f->tbrTop->isHidden());
    EXPECT_EQ(f->mlngGridType, 4089);
    f->close();
    f->InitEx(&owner, 36);
    f->LoadAndShow();
    EXPECT_FALSE(f->Frame2->isHidden());
    EXPECT_TRUE(f->frameHT->isHidden());
    EXPECT_EQ(f->mstrTable, QStringLiteral("v_cjStock"));
    f->close();
    // Escape closes as the title bar does: the variant ends and the settings are kept.
    for (const long variant : {1404L, 4089L}) {
        // The two passes store opposite values, 1 for 1404 and then 0 for 4089, so the second
        // cannot pass on what the first one saved. The default of 9 would give away a setting that
        // was never written.
        if (variant == 4089) f->InitAuth();
        else f->Init(nullptr, 41);
        f->SetMsgID(variant);
        f->LoadAndShow();
        f->chkShowDel->setChecked(variant == 1404);
        f->reject();
        EXPECT_EQ(GetRegSetting(QStringLiteral("chkShowDel"), 9).toInt(), variant == 1404 ? 1 : 0) << variant;
        // Opening in pick mode next is the test that the variant ended: its table, its open-amount
        // box and the hidden filter row must all be gone.
        f->InitEx(&owner, 36);
        f->LoadAndShow();
        EXPECT_EQ(f->mstrTable, QStringLiteral("v_cjStock")) << variant;
        EXPECT_TRUE(f->chkShowWSF->isHidden()) << variant;
        EXPECT_FALSE(f->Frame2->isHidden()) << variant;
        f->close();
    }
}

TEST_P(FindOrderTest, AHiddenRememberedTypeLeavesTheListWithoutChoice) {
    // The kinds are kept in the system database and not in the account set, hence sysExec.
    sysExec("Update OrderList Set IsHide=1 Where ID=41");
    OpenFinder();
    EXPECT_EQ(f->cmbType->currentIndex(), -1);
    // The window still holds 41 although the list shows no choice, so the search must go by the
    // list and refuse.
    EXPECT_EQ(f->mlngOrderType, 41);
    f->LoadRsOrderToGrid();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_EQ(Shown()[0], QStringLiteral("请选择要查找的订单类型!"));
    // Closing without a type keeps the stored one.
    SaveRegSetting("OrderListIndex", 36);
    f->close();
    EXPECT_EQ(Val(GetRegSetting("OrderListIndex", 0)), 36);
}

TEST_P(FindOrderTest, PickModeHandsLinesBackInSelectionOrder) {
    Voucher(1, 36, "XC-1", "2024-05-05");
    Line(101, "XC-1", "G1", 4, "2.5");
    Line(102, "XC-1", "G2", 6, "3.5");
    // This line has no price and the next one names goods outside the catalogue, so the hand-over
    // must pass over each for a different reason.
    Line(103, "XC-1", "G1", 1, "Null");
    Line(104, "XC-1", "G9", 1, "7");
    OpenPick(36);
    Range("2024-05-01", "2024-05-10");
    f->LoadRsOrderToGrid();
    ASSERT_EQ(Listed("ID"), (QStringList{"101", "102", "103", "104"}));
    // A double-click takes the row's price and leaves the goods record's quantity.
    f->grdPage->grid()->SetRow(DataRow(2));
    f->grdPage_DblClick();
    EXPECT_EQ(owner.calls, QStringList{"G2/3.5/0"});
    owner.calls.clear();
    GridModel* g = f->grdPage->grid();
    // Rows are selected in the order 2, 3, 1, 4. Row 2 gives G2/3.5/6, row 3 has no price and is
    // reported under G1, row 1 gives G1/2.5/4 and row 4 is reported as G9. Going by grid position
    // would put G1 first.
    g->SetIsSelected(DataRow(2), true);
    g->SetIsSelected(DataRow(3), true);
    g->SetIsSelected(DataRow(1), true);
    g->SetIsSelected(DataRow(4), true);
    EXPECT_EQ(Menu(0), (QStringList{"7:插入", "1:查看", "4:显示隐藏列"}));
    f->CmdBars_Execute(7);
    // The row without a price and the goods no longer in the catalogue are passed over with a message.
    EXPECT_EQ(owner.calls, (QStringList{"G2/3.5/6", "G1/2.5/4"}));
    ASSERT_EQ(Shown().size(), 2);
    EXPECT_TRUE(Shown()[0].contains("G1"));
    EXPECT_TRUE(Shown()[1].contains("G9"));
}

TEST_P(FindOrderTest, PopupMenusFollowTheMode) {
    OpenFinder();
    EXPECT_EQ(Menu(0), (QStringList{"1:查看", "4:显示隐藏列", "8:附件管理"}));
    EXPECT_EQ(Menu(3), (QStringList{"1124:插入", "1125:修改", "1126:删除", "1131:查看", "1127:显示隐藏列"}));
    EXPECT_TRUE(Menu(1).isEmpty());
    // The variant is switched by writing the member directly, which changes the menu without
    // reopening the window. It goes back to 0 before audit mode is tried, so that the settlement
    // entry cannot mix with the audit one.
    f->mlngMsgID = 1404;
    EXPECT_EQ(Menu(0), (QStringList{"1:查看", "4:显示隐藏列", "5:生成收款单", "8:附件管理"}));
    f->mlngMsgID = 1405;
    EXPECT_EQ(Menu(0), (QStringList{"1:查看", "4:显示隐藏列", "6:生成付款单", "8:附件管理"}));
    f->mlngMsgID = 0;
    f->mlngAuthMode = 1;
    EXPECT_EQ(Menu(0), (QStringList{"1:查看", "4:显示隐藏列", "9:审核"}));
}

TEST_P(FindOrderTest, OpensEachVoucherInAWindowOfItsOwn) {
    Voucher(1, 41, "CK-1", "2024-05-05");
    Voucher(2, 41, "CK-2", "2024-05-06");
    OpenFinder();
    Range("2024-05-01", "2024-05-10");
    f->LoadRsOrderToGrid();
    GridModel* g = f->grdPage->grid();
    for (int n : {1, 2}) {
        // Places the cursor on the Code cell first, since the double-click handler takes its
        // voucher from the current row.
        g->MoveTo(DataRow(n), g->ColIndex("Code"));
        f->grdPage_DblClick();
    }
    // Voucher windows are children of the finder, which is how they are found here and why they
    // would be destroyed along with it. Two of them prove that the second double-click did not
    // reuse the first window.
    const QList<dlgOrder*> opened = f->findChildren<dlgOrder*>();
    ASSERT_EQ(opened.size(), 2);
    QStringList codes;
    for (dlgOrder* w : opened) {
        EXPECT_EQ(w->mlngSeeMode, 2);
        EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("[查找模式]")));
        codes << w->txtCode->text();
        w->close();
    }
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"CK-1", "CK-2"}));
}

TEST_P(FindOrderTest, AttachmentsOfTheCurrentVoucher) {
    Voucher(1, 41, "CK-1", "2024-05-05");
    Voucher(2, 41, "CK-2", "2024-05-06");
    Exec("Insert Into JXC_IOCKFJ (ID, ObjID, FileName, FileExt) Values (1, 1, '合同', 'pdf')");
    Exec("Insert Into JXC_IOCKFJ (ID, ObjID, FileName, FileExt) Values (2, 2, '发票', 'jpg')");
    Exec("Insert Into JXC_IOCKFJ (ID, ObjID, FileName, FileExt) Values (3, 2, '照片', 'png')");
    OpenFinder();
    EXPECT_EQ(f->mlngGridTypeFJ, 517);
    // No voucher chosen yet: nothing to attach to.
    f->WinCmdMsg(1124);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_EQ(Shown()[0], QStringLiteral("未选定左边单据内容，无法上传附件"));
    // 附件管理 without a current row does nothing.
    f->CmdBars_Execute(8);
    // 15 is the width of the pane while it is folded away and 5000 its width once opened, so this
    // says that the command left it shut.
    EXPECT_EQ(f->PropPaneWidth(), 15);
    Range("2024-05-01", "2024-05-10");
    f->LoadRsOrderToGrid();
    GridModel* g = f->grdPage->grid();
    // The list has no fixed order, so the row of voucher 2 is looked up by its ID.
    const int row2 = g->TextMatrix(DataRow(1), g->ColIndex("ID")) == "2" ? DataRow(1) : DataRow(2);
    g->SetRow(row2);
    f->CmdBars_Execute(8);
    EXPECT_EQ(f->mlngCurID, 2);
    EXPECT_EQ(f->PropPaneWidth(), 5000);
    GridModel* p = f->grdProp->grid();
    ASSERT_EQ(p->Rows() - p->FixedRows(), 2);
    EXPECT_EQ(p->TextMatrix(p->FixedRows(), p->ColIndex("FileName")), QStringLiteral("发票"));
    // Deleting asks first; the other voucher's attachment stays.
    MsgBoxSeam::Script({"Yes"});
    p->SetRow(p->FixedRows());
    f->tbrPropEx_ButtonClick("Delete");
    // Three attachments were stored, one for voucher 1 and two for voucher 2. After deleting the
    // current row two are left, and the one gone is ID 2.
    EXPECT_EQ(Scalar("Select Count(*) From JXC_IOCKFJ").toLongLong(), 2);
    EXPECT_EQ(Scalar("Select Count(*) From JXC_IOCKFJ Where ID=2").toLongLong(), 0);
}

TEST_P(FindOrderTest, HidingTypesNeedsTheAdministrator) {
    OpenFinder();
    // A plain user is refused before the box opens.
    Perm(1249, "XXXXX");
    int boxes = 0;
    // Counts the openings and answers 0, which is a cancel. The refused call must leave the count
    // at 0; the permitted one raises it to 1 and still writes nothing.
    FindOrderRunModal() = [&](QDialog*) { ++boxes; return 0; };
    f->tbrTop_ButtonMenuClick("SetOrderList");
    EXPECT_EQ(boxes, 0);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].contains(QStringLiteral("没有对该操作的权限")));
    // The administrator: cancelling changes nothing; OK writes the ticks, cleared ones included.
    Perm(1249, "AAAAA");
    sysExec("Update OrderList Set IsHide=1 Where ID=2");
    f->tbrTop_ButtonMenuClick("SetOrderList");
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(gDbSys->OpenRs("Select IsHide From OrderList Where ID=2")->Fields(0).toInt(), 1);
    // Plays the user at the box: only kind 31 ends up ticked, and kind 2, hidden a moment ago, is
    // unticked. A total of one hidden kind afterwards shows that the removed tick was written as
    // well as the new one.
    FindOrderRunModal() = [&](QDialog* d) {
        auto* box = static_cast<dlgInput*>(d);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("隐藏下拉订单列表"));
        for (int i = 0; i < box->lstBox->count(); ++i) {
            QListWidgetItem* item = box->lstBox->item(i);
            item->setCheckState(item->data(Qt::UserRole).toLongLong() == 31 ? Qt::Checked : Qt::Unchecked);
        }
        box->cmdOK_Click();
        return 1;
    };
    f->tbrTop_ButtonMenuClick("SetOrderList");
    EXPECT_EQ(gDbSys->OpenRs("Select Count(*) From OrderList Where IsHide<>0")->Fields(0).toInt(), 1);
    EXPECT_EQ(gDbSys->OpenRs("Select IsHide From OrderList Where ID=31")->Fields(0).toInt(), 1);
}

TEST_P(FindOrderTest, FindModeListsOnlyKindsWithAHeaderAndStartsANewVoucherOfTheKind) {
    OpenFinder();
    QList<long> listed;
    for (int i = 0; i < f->cmbType->count(); ++i) listed << long(Val(f->cmbType->itemData(i)));
    for (long kind : {31L, 41L, 42L, 54L, 55L, 56L}) EXPECT_TRUE(listed.contains(kind)) << kind;
    // The production kinds and the accounting voucher have no header layout, and the hotel and catering
    // windows are not run by this edition: not offered.
    for (long kind : {4702L, 5101L, 101L, 2101L, 2102L, 2201L, 2609L}) EXPECT_FALSE(listed.contains(kind)) << kind;
    for (long kind : listed) {
        // A kind's header fields are rows of OrderField under its id. With none a voucher window
        // would have no header to show, so each offered kind is checked and not just the ones
        // named above.
        const RecordsetPtr rs = sys->OpenRs(QStringLiteral("Select Count(*) From OrderField Where ObjID=%1").arg(kind));
        EXPECT_GT(CLng(rs->Fields(0)), 0) << kind;
    }

    // 增加 of the chosen kind: a voucher window of that kind with a new, numbered voucher.
    ASSERT_TRUE(f->Button("Add")->isVisible());
    f->cmbType->setCurrentIndex(f->cmbType->findData(qlonglong(54)));
    f->cmbType_Click();
    f->tbrTop_ButtonClick(QStringLiteral("Add"));
    dlgOrder* opened = f->findChild<dlgOrder*>();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->mlngOrderType, 54);
    ASSERT_TRUE(opened->mcOrder);
    // OperType 2 marks a new voucher, where the order fixture uses 3 to open a stored one. The
    // code is already filled, so the number is given out on opening and not on saving.
    EXPECT_EQ(opened->mcOrder->OperType, 2);
    EXPECT_FALSE(opened->mcOrder->Code.isEmpty());
    ASSERT_TRUE(opened->mCtrlItems);
    EXPECT_TRUE(opened->mCtrlItems->GetItem(QStringLiteral("InCK"))) << "a stock count names its warehouse";
    opened->close();
}

// A stock count started from the finder on a fresh account set: its line menu offers 自动盘点, which asks for
// the warehouse and then lays out that warehouse's book stock as the lines.
TEST_P(FindOrderTest, AStockCountStartedFromTheFinderFillsItselfWithTheBookStock) {
    // The fill comes from the stocktake report module and is registered before the voucher window
    // opens, as the command depends on it.
    RegisterStocktakeFill();
    Voucher(1, 31, "RK-1", "2024-05-05");
    // Written out because the Line helper stores neither the warehouse nor the cost, and the book
    // stock is kept per warehouse. One receipt of 7 into 主库 makes the expected book quantity 7.
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, CLName, Amount, CostPrice, IOType, CKName) "
                        "Values (1, 1, 'RK-1', 'G1', 'G1', 'G1', 7, 2, 1, '主库')"));
    OpenFinder();
    f->cmbType->setCurrentIndex(f->cmbType->findData(qlonglong(56)));
    f->cmbType_Click();
    f->tbrTop_ButtonClick(QStringLiteral("Add"));
    dlgOrder* opened = f->findChild<dlgOrder*>();
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->mlngOrderType, 56);
    bool offered = false;
    // The id alone is not enough: an entry that is present but greyed out does not count as
    // offered.
    for (const PopupEntry& e : opened->PopupEntriesFor(opened->PopupKindOf(opened->grdPage)))
        offered = offered || (e.id == 33 && e.enabled);
    EXPECT_TRUE(offered) << "自动盘点 in the line menu";

    MsgBoxSeam::ClearLog();
    // No warehouse is chosen yet, so the command must stop at its message. The log was cleared
    // just before, which makes the count of one exact.
    opened->CmdBars_Execute(33);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("请选择要盘点的仓库！"));

    opened->mCtrlItems->GetItem(QStringLiteral("InCK"))->SetText(QStringLiteral("主库"));
    // With the warehouse set, the same command fills the lines. The counted quantity starts equal
    // to the book quantity, 7 and 7, so the user changes only the goods that differ.
    opened->CmdBars_Execute(33);
    GridModel* g = opened->grdPage->grid();
    const int code = g->ColIndex(QStringLiteral("CLCode")), book = g->ColIndex(QStringLiteral("QMAmount")),
              counted = g->ColIndex(QStringLiteral("PDAmount"));
    ASSERT_TRUE(code > 0 && book > 0 && counted > 0);
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    EXPECT_EQ(g->TextMatrix(g->FixedRows(), code), QStringLiteral("G1"));
    EXPECT_EQ(Val(g->TextMatrix(g->FixedRows(), book)), 7);
    EXPECT_EQ(Val(g->TextMatrix(g->FixedRows(), counted)), 7);
    // Book and counted quantity stand beside the goods; the footer sums the new lines, and leaving asks.
    EXPECT_LT(book, g->ColIndex(QStringLiteral("Amount")));
    EXPECT_LT(counted, g->ColIndex(QStringLiteral("Amount")));
    GridModel* foot = opened->grdSum->grid();
    EXPECT_EQ(Val(foot->TextMatrix(foot->Rows() - 1, book)), 7);
    EXPECT_EQ(Val(foot->TextMatrix(foot->Rows() - 1, counted)), 7);
    EXPECT_TRUE(opened->mbChanged);
    // Clears the mark by hand so that the close does not ask whether to save.
    opened->mbChanged = false;
    opened->close();
}

// A voucher opened from the list and audited, taken back and deleted in its window: the open list follows
// each step and stays on the voucher.
TEST_P(FindOrderTest, TheListFollowsAnAuditAndADeleteInTheVoucherWindow) {
    Voucher(1, 31, "SH-1", "2024-05-05");
    Line(1, "SH-1", "G1", 2, "3");
    Voucher(2, 31, "SH-2", "2024-05-06");
    Line(2, "SH-2", "G1", 1, "3");
    OpenFinder();
    Range("2024-05-01", "2024-05-31");
    f->cmbType->setCurrentIndex(f->cmbType->findData(qlonglong(31)));
    f->cmbType_Click();
    f->LoadRsOrderToGrid();
    ASSERT_EQ(Listed(), (QStringList{"SH-1", "SH-2"}));
    GridModel* g = f->grdPage->grid();
    g->SetRow(DataRow(2));
    // Opens the voucher of the current row, so the row has to be set first. Choosing the second
    // row means that a list falling back to its top after a refresh is noticed below.
    f->ProcSeeOrder();
    dlgOrder* opened = f->findChild<dlgOrder*>();
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->mcOrder->Code, QStringLiteral("SH-2"));
    opened->ProcAudit(1);
    // ProcAudit(1) audits and ProcAudit(0) takes it back. No search is run in between, so the
    // changed mark can only come from the voucher window telling the finder.
    EXPECT_EQ(Listed("CheckFlag"), (QStringList{"0", "1"}));
    EXPECT_EQ(g->Row(), DataRow(2));
    opened->ProcAudit(0);
    EXPECT_EQ(Listed("CheckFlag"), (QStringList{"0", "0"}));
    // The deletion asks before it goes ahead, so the Yes is queued first. Afterwards the row must
    // leave the open list without a new search.
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    opened->ProcOrder(4, false);
    EXPECT_EQ(Listed(), QStringList{"SH-1"});
    opened->close();
}

TEST_P(FindOrderTest, BuildOnARepairListSaysWhatToSettleInsteadOfNotBuilt) {
    f = std::make_unique<dlgFindOrder>();
    f->Init(nullptr, 31);
    f->SetMsgID(1203);
    f->LoadAndShow();
    // Drops whatever opening the window may have logged, so the single message counted below
    // belongs to the button.
    MsgBoxSeam::ClearLog();
    f->tbrTop_ButtonClick(QStringLiteral("Build"));
    QStringList shown;
    for (const auto& b : MsgBoxSeam::Log()) shown << b.text;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("请设置需要付款的内容"))) << shown[0].toStdString();
}

// A TEST_P body runs only once its suite is instantiated, so a new fixture of this kind needs a
// line like this one, placed after its tests.
DB_ENGINES(FindOrderTest);

// The probe drives the same window: a search, the list menu and pick mode's hand-over.
class ProbeFindOrderTest : public ProbeOn<FindOrderTest> {};

TEST_P(ProbeFindOrderTest, FindOrderListsPicksAndPrintsTheMenu) {
    Voucher(1, 41, "CK-1", "2024-05-05");
    Line(101, "CK-1", "G1", 4, "2.5");
    // Each argument is one step, carried out from left to right, so the start date and the code
    // have to stand before find. The output is lines of tab-separated fields, compared whole.
    QStringList lines = Run({"findorder", "start=2024-05-01", "code=CK-1", "find", "popup=0"});
    for (const char* want : {"caption\t查找订单", "type\t41", "table\tJXC_IOCK", "gridtype\t24141", "row\t1\t1\tCK-1",
                             "item\t1\t查看", "item\t8\t附件管理"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want << "\n" << lines.join(u'\n').toStdString();
    lines = Run({"findorder", "--pick", "41", "--cols", "ID,CLCode", "start=2024-05-01", "find", "select=1", "menu=7"});
    EXPECT_TRUE(lines.contains("table\tv_cjSale")) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains("row\t1\t101\tG1"));
    EXPECT_TRUE(lines.contains("call\tInsertMtl\tG1\t2.5\t4"));
}

DB_ENGINES(ProbeFindOrderTest);

} // namespace
