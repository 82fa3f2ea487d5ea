// The voucher window's line cells and panels: the date editor over date cells, the tip over remarks and
// goods names, a chosen list entry ending its edit, the category dialog behind "编辑...", the refusal of
// scrolling and resizing while an editor lies over the grid, the chooser list's loading, the unit box,
// the band sizes, the code cell's button and the sign-bill panel.
#include <gtest/gtest.h>

#include <numeric>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QWheelEvent>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Find.h"
#include "goods/mdlMtl_Stock.h"
#include "grid/GridSeams.h"
#include "hotel/clsHotel.h"
#include "trees/dlgPrice.h"
#include "input/FieldOwner.h"
#include "platform/os/Shell.h"
#include "records/mdlDraw.h"
#include "services/mdlUsers.h"
#include "support/ScrollBarPress.h"
#include "vouchers/OrderWindowFixture.h"

namespace {

// A category dialog that records how it was set up and answers with its result and entry.
struct CategoryAnswer {
    QString key, table;
    // Starts as true so that the later check for false can pass only after Init has run and handed
    // over false.
    bool nav = true;
    QWidget* owner = nullptr;
    // What ShowModal returns. The cases use 1 for an entry that is taken and 2 for an answer that
    // leaves the cell empty.
    long result = 2;
    QString name;
};

// Writes into a CategoryAnswer held by reference. The window gets the dialog in a unique_ptr and
// may destroy it before the test looks, so the findings have to live outside it, in an object that
// outlasts every dialog made from it.
class FakeCategory : public ICategoryChooser {
public:
    explicit FakeCategory(CategoryAnswer& a) : a_(a) {}
    void Init(const QString& treeKey, clsDbAdo*, const QString& table, bool showNav) override {
        a_.key = treeKey;
        a_.table = table;
        a_.nav = showNav;
    }
    void SetReadMode() override {}
    void SetGridShowTree(long) override {}
    long GetGridShowTree() const override { return 0; }
    void SetParentInfo(QWidget* owner, ControlItem*) override { a_.owner = owner; }
    // Returns at once without an event loop, so the commit that opens the dialog runs through in a
    // single call.
    long ShowModal() override { return a_.result; }
    bool SelectedNode(QString&) const override { return false; }
    // Only the "Name" column has a value; any other key gives an invalid QVariant.
    QVariant GridValue(const QString& key) const override { return key == QLatin1String("Name") ? QVariant(a_.name) : QVariant(); }

private:
    CategoryAnswer& a_;
};

// Adds two goods to the voucher window's fixture and keeps the two global hooks that the tests
// replace. The goods differ in price, AgioFlag and GroupID, so a test can tell from a line's
// total, discount or group which of the two it got.
class OrderCellsTest : public OrderWindowTest {
protected:
    void SetUp() override {
        OrderWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        savedChooser = FieldPickers().NewCategoryChooser;
        savedPop = GridSeams::PopEditor;
        // G1 costs 10 and takes a discount (AgioFlag 1) in group 7; G2 below costs 5, takes none
        // and is in group 8. The expected totals and group members further down rest on these
        // values.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, AgioFlag, GroupID) "
                            "Values (1, 'G1', '甲', '个', 6, 10, 1, 7)"));
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, AgioFlag, GroupID) "
                            "Values (2, 'G2', '乙', '个', 4, 5, 0, 8)"));
    }
    // The hooks are global and the tests set them to lambdas that capture locals by reference.
    // They are put back here because those locals are gone once the test body has ended.
    void TearDown() override {
        FieldPickers().NewCategoryChooser = savedChooser;
        GridSeams::PopEditor = savedPop;
        OrderWindowTest::TearDown();
    }
    GridModel* G() { return w->grdPage->grid(); }
    int R(int n) { return G()->FixedRows() + n - 1; }
    int Col(const char* key) { return G()->ColIndex(QString::fromLatin1(key)); }
    // Looks the record up anew on each call, so a check sees what the row holds at that moment,
    // also after a pick has put other goods into the line.
    std::shared_ptr<clsMtl> Rec(int n) { return GetRowMtl(*G(), R(n)); }
    void Add(const char* code, double amount) {
        auto m = GetMtlByFieldEx(QString::fromLatin1(code), QStringLiteral("v_Pub_CJB"), QStringLiteral("Code"));
        // The line starts from the sale price, so a G1 line added with amount 3 has an origin
        // price of 10 before any discount.
        m->SetOriginPrice(m->SalePrice);
        m->SetAmount(amount);
        w->InsertMtl(m.get(), true);
    }
    // A cell made current and opened as a user starts typing into it.
    bool StartEdit(int n, int col) {
        // EditCell takes no position and works on the current cell, so row and column must be set
        // first. Its result tells whether the grid's own editor opened.
        G()->SetRow(R(n));
        G()->SetCol(col);
        return G()->EditCell();
    }
    std::function<std::unique_ptr<ICategoryChooser>()> savedChooser;
    decltype(GridSeams::PopEditor) savedPop;
};

// Walks one cell through several texts, each time opening, changing and cancelling, then accepts a
// date with Enter. The cell text and the goods record are checked separately because they are two
// stores that must agree after an accepted edit.
TEST_P(OrderCellsTest, ADateCellOpensTheDateEditorOverItself) {
    Open(QString(), 41);
    Add("G1", 1);
    const int col = Col("XQDate");
    ASSERT_GT(col, 0);
    // The test shows the column and types it as a date itself, so it does not depend on the column
    // setup that voucher type 41 brings along.
    G()->SetColHidden(col, false);
    G()->SetColDataType(col, gdtDate);
    struct Case {
        const char* text;
        QDate shown;
    };
    // Only the first text is shown as it stands. Empty text and "abc" open at 2024-05-19, while
    // 1901-01-01 opens a day later at 2024-05-20, so that date is not handled like an empty cell.
    const Case cases[] = {{"2024-03-05", QDate(2024, 3, 5)}, {"", QDate(2024, 5, 19)}, {"abc", QDate(2024, 5, 19)},
                          {"1901-01-01", QDate(2024, 5, 20)}};
    for (const Case& c : cases) {
        G()->SetTextMatrix(R(1), col, QString::fromLatin1(c.text));
        // The result is ignored here: a date cell opens dtPick in place of the grid's own editor,
        // which the next checks confirm.
        StartEdit(1, col);
        EXPECT_FALSE(G()->IsEditing()) << "no text editor for a date cell: " << c.text;
        EXPECT_FALSE(w->dtPick->isHidden()) << c.text;
        EXPECT_EQ(w->dtPick->date(), c.shown) << c.text;
        EXPECT_EQ(G()->TextMatrix(R(1), col), QString::fromLatin1(c.text)) << "opening writes nothing";
        // Esc puts the cell's old text back, also after a change.
        w->dtPick->setDate(QDate(2025, 1, 2));
        EXPECT_EQ(G()->TextMatrix(R(1), col), QStringLiteral("2025-01-02")) << c.text;
        // 27 is the key code of Esc and 13 that of Enter. Since setDate has already written
        // 2025-01-02 into the cell, Esc has to restore the exact earlier text, even "abc", and not
        // merely close the editor.
        w->dtPick_KeyDown(27);
        EXPECT_EQ(G()->TextMatrix(R(1), col), QString::fromLatin1(c.text));
        EXPECT_TRUE(w->dtPick->isHidden());
    }
    // Enter keeps the chosen date, and the goods line's record follows its row.
    StartEdit(1, col);
    w->dtPick->setDate(QDate(2024, 6, 1));
    w->dtPick_KeyDown(13);
    EXPECT_TRUE(w->dtPick->isHidden());
    EXPECT_EQ(G()->TextMatrix(R(1), col), QStringLiteral("2024-06-01"));
    EXPECT_EQ(Rec(1)->XQDate, QStringLiteral("2024-06-01"));
    // Other cells keep the grid's own editor.
    EXPECT_TRUE(StartEdit(1, Col("Remark")));
    EXPECT_TRUE(w->dtPick->isHidden());
}

// Makes each attempt twice, first while the editor lies over the grid and again after it has
// closed. The second round proves that the same wheel turn and the same click do scroll, so the
// first round's unchanged position really is a refusal.
TEST_P(OrderCellsTest, NoScrollWhileTheDateEditorShowsNoResizeWhileATipShows) {
    Open(QString(), 41);
    // Forty lines are more than a window 700 pixels high shows, which gives the vertical bar a
    // range to move in.
    for (int i = 0; i < 40; ++i) Add(i % 2 ? "G1" : "G2", 1);
    const int col = Col("XQDate");
    G()->SetColHidden(col, false);
    G()->SetColDataType(col, gdtDate);
    w->resize(900, 700);
    QApplication::processEvents();
    QScrollBar* bar = w->grdPage->verticalScrollBar();
    // With a maximum of 0 the bar could not move at all and the refusals below would pass without
    // showing anything.
    ASSERT_GT(bar->maximum(), 0);
    auto wheel = [&] {
        const QPoint at(20, 40);
        // An angle delta of 120 is one wheel notch, so -240 turns two notches towards the end of
        // the lines. The event goes to the viewport, where a scroll area receives its wheel
        // events.
        QWheelEvent e(at, w->grdPage->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->grdPage->viewport(), &e);
    };
    // A widget has the focus only within the active window, so without this the hasFocus checks
    // could fail whatever the editor does.
    QApplication::setActiveWindow(w->window());
    StartEdit(1, col);
    ASSERT_FALSE(w->dtPick->isHidden());
    ASSERT_TRUE(w->dtPick->hasFocus());
    EXPECT_FALSE(G()->IsEditing()) << "the window's F4 (quantity) is not the key that opens the calendar";
    wheel();
    EXPECT_EQ(bar->value(), 0) << "the wheel is refused";
    // A click on the bar takes the focus from the editor before the bar sees it: refused all the same.
    ClickScrollBarPage(bar);
    EXPECT_EQ(bar->value(), 0) << "so is a click on the scroll bar";
    EXPECT_FALSE(w->dtPick->isHidden());
    EXPECT_TRUE(w->dtPick->hasFocus());
    bool cancel = false;
    w->grdPage_BeforeUserResize(-1, col, cancel);
    EXPECT_TRUE(cancel);

    w->dtPick_KeyDown(13);
    wheel();
    EXPECT_GT(bar->value(), 0) << "the editor closed: the grid scrolls";
    // The wheel has moved the bar by now, so the click is measured against this position and not
    // against 0.
    const int after = bar->value();
    ClickScrollBarPage(bar);
    EXPECT_GT(bar->value(), after);
    // The handler's answer comes back through this variable, which still holds true from the
    // refused call. Without the reset a handler that leaves it alone would look like a refusal.
    cancel = false;
    w->grdPage_BeforeUserResize(-1, col, cancel);
    EXPECT_FALSE(cancel);
    G()->SetTextMatrix(R(1), Col("Remark"), QStringLiteral("到货后电话通知"));
    // The tip comes up when a cell becomes current, so the text has to be in the cell before row
    // and column are set.
    G()->SetRow(R(1));
    G()->SetCol(Col("Remark"));
    ASSERT_FALSE(w->lblTip->isHidden());
    w->grdPage_BeforeUserResize(-1, col, cancel);
    EXPECT_TRUE(cancel) << "a tip shows";
    // A press on a header border while the tip shows starts no resize.
    const QRect head = w->grdPage->CellRect(0, Col("Remark"));
    // The press lands on the first pixel after the header cell and the move goes 60 pixels further
    // right. For a header at 100 that is 80 wide, these are 180 and 240, so an accepted drag would
    // change the width compared here.
    const int before = G()->ColWidth(Col("Remark"));
    const QPointF at(head.left() + head.width(), head.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->grdPage->viewport(), &press);
    const QPointF to(head.left() + head.width() + 60, head.center().y());
    QMouseEvent move(QEvent::MouseMove, to, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->grdPage->viewport(), &move);
    EXPECT_EQ(G()->ColWidth(Col("Remark")), before);
}

TEST_P(OrderCellsTest, TheTipShowsARemarkOrTheGoodsStock) {
    // Gives G1 a stock row, so that the tip over its name has a stored amount to report.
    Exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (1, '一号库', 'G1', 11)"));
    Open(QString(), 41);
    Add("G1", 1);
    Add("G2", 1);
    w->resize(1000, 700);
    QApplication::processEvents();
    // Moves the current cell as a user would. The test goes by way of the Amount column between
    // checks, so that each target cell is newly entered and the tip has to be decided again.
    auto select = [&](int n, const char* key) {
        G()->SetRow(R(n));
        G()->SetCol(Col(key));
    };
    G()->SetTextMatrix(R(1), Col("Remark"), QStringLiteral("到货后电话通知"));
    select(1, "Remark");
    ASSERT_FALSE(w->lblTip->isHidden());
    EXPECT_EQ(w->lblTip->text(), QStringLiteral("到货后电话通知"));
    // CellRect and the tip's position are compared directly. The tip starts at top plus height,
    // the first pixel under the cell, and is as wide as the cell.
    const QRect cell = w->grdPage->CellRect(R(1), Col("Remark"));
    EXPECT_EQ(w->lblTip->width(), cell.width());
    EXPECT_EQ(w->lblTip->x(), cell.left());
    EXPECT_EQ(w->lblTip->y(), cell.top() + cell.height()) << "below the cell";
    select(1, "Amount");
    EXPECT_TRUE(w->lblTip->isHidden()) << "another column hides it";

    select(1, "CLName");
    ASSERT_FALSE(w->lblTip->isHidden());
    // Passes a clone, which keeps the row's own record out of the call that works out the expected
    // text.
    EXPECT_EQ(w->lblTip->text(), GetMtlStockInfo(*Rec(1)->Clone(), true));
    // QRect::right() is left plus width minus 1, so one more is the first pixel outside: a cell at
    // 100 that is 80 wide ends at 179 and its tip starts at 180.
    EXPECT_EQ(w->lblTip->x(), w->grdPage->CellRect(R(1), Col("CLName")).right() + 1) << "beside the name";
    // An empty remark and the hotel's goods names show nothing.
    select(1, "Amount");
    select(2, "Remark");
    EXPECT_TRUE(w->lblTip->isHidden());
    select(1, "Amount");
    w->mbHotel = true;
    G()->SetCol(Col("CLName"));
    EXPECT_TRUE(w->lblTip->isHidden());
}

// Picks from a cell's drop-down list and expects the edit to end by itself, with the text in the
// cell, in the goods record and the voucher marked as changed.
TEST_P(OrderCellsTest, AChosenListEntryEndsTheEdit) {
    Open(QString(), 41);
    Add("G1", 1);
    const int col = Col("Remark");
    // The bar separates the entries, so index 1 below is the second one, 普通.
    G()->SetColComboList(col, QStringLiteral("加急|普通"));
    ASSERT_TRUE(StartEdit(1, col));
    auto* list = qobject_cast<QComboBox*>(w->grdPage->Editor());
    ASSERT_TRUE(list);
    list->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand.
    emit list->activated(1);
    EXPECT_FALSE(G()->IsEditing());
    EXPECT_EQ(G()->TextMatrix(R(1), col), QStringLiteral("普通"));
    EXPECT_EQ(Rec(1)->Remark, QStringLiteral("普通")) << "through the cell's validation";
    EXPECT_TRUE(w->mbChanged);
}

// Commits the list's edit entry and lets the fake dialog answer. The column is tied to its list by
// the row inserted first: its Code is the column key Remark, and its ID 9057 returns in the
// dialog's tree key as "9057K".
TEST_P(OrderCellsTest, EditInAListCellOpensItsCategoryDialog) {
    Exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name) Values (9057, 'Remark', '备注')"));
    CategoryAnswer answer;
    // Each call makes a new dialog, but all of them write into the one answer. After the loop it
    // therefore holds what the last dialog was given.
    FieldPickers().NewCategoryChooser = [&] { return std::unique_ptr<ICategoryChooser>(new FakeCategory(answer)); };
    Open(QString(), 41);
    Add("G1", 1);
    const int col = Col("Remark");
    struct Case {
        long result;
        const char* before;
        const char* want;
    };
    // Result 1 puts the chosen name into the cell. Result 2 leaves the cell empty even though the
    // dialog has a name to offer and the cell held 旧备注 before.
    const Case cases[] = {{1, "", "加急件"}, {2, "旧备注", ""}, {2, "", ""}};
    for (const Case& c : cases) {
        answer.result = c.result;
        answer.name = QStringLiteral("加急件");
        G()->SetTextMatrix(R(1), col, QString::fromUtf8(c.before));
        // Cell and record are both given the old text, so the checks afterwards show that the
        // commit changed both and not just the one on screen.
        Rec(1)->Remark = QString::fromUtf8(c.before);
        ASSERT_TRUE(StartEdit(1, col));
        // The entry is committed with a space on either side. It acts as a command: in none of the
        // cases does its own text stay in the cell.
        G()->CommitEdit(QStringLiteral(" 编辑... "));
        EXPECT_EQ(G()->TextMatrix(R(1), col), QString::fromUtf8(c.want)) << c.result << c.before;
        EXPECT_EQ(Rec(1)->Remark, QString::fromUtf8(c.want)) << c.result << c.before;
    }
    EXPECT_EQ(answer.key, QStringLiteral("9057K")) << "the list of the column's key";
    EXPECT_EQ(answer.table, QStringLiteral("Pub_TypeDetail"));
    EXPECT_FALSE(answer.nav);
    EXPECT_EQ(answer.owner, w.get());
}

// Drives the button through a replaced goods list, whose answer and return value the test changes
// between presses. The steps build on each other, since every press works on the line the previous
// one left.
TEST_P(OrderCellsTest, TheCodeCellsButtonEmptiesFillsOrFindsTheLine) {
    Open(QString(), 41);
    Add("G1", 3);
    w->mcOrder->Agio = 0.8;
    QString answer;
    bool answered = true;
    int asked = 0;
    // An accepted empty text and a cancelled list are different answers: the first returns true
    // and clears the line, the second returns false.
    GridSeams::PopEditor = [&](GridModel*, const QString& key, const QString& title, QString& text, long kind) {
        ++asked;
        EXPECT_EQ(key, QStringLiteral("CLCode"));
        EXPECT_EQ(title, QStringLiteral("请选择商品"));
        EXPECT_EQ(kind, 2);
        text = answer;
        return answered;
    };
    const int col = Col("CLCode");
    // The last argument tells whether the press hit the button; with false the goods list must not
    // open.
    w->grdPage_PressCell(R(1), col, false);
    EXPECT_EQ(asked, 0) << "a press beside the button";

    answer = QStringLiteral("G2");
    w->grdPage_PressCell(R(1), col, true);
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(Rec(1)->Code, QStringLiteral("G2"));
    // The line was added with amount 3; goods put in through the button start again at 1.
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 1);
    // The header's discount is not G2's: its goods takes none (AgioFlag 0), as the header's spread gives it.
    EXPECT_DOUBLE_EQ(Rec(1)->Agio(), 1) << "the header discount";
    EXPECT_TRUE(G()->IsSelected(R(1)));
    // One G2 at 5 without a discount makes 5. Had the header's 0.8 been applied, the total would
    // be 4.
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 5);
    answer = QStringLiteral("G1");
    w->grdPage_PressCell(R(1), col, true);
    EXPECT_DOUBLE_EQ(Rec(1)->Agio(), 0.8) << "G1 takes the header discount";

    // A discount is a factor on the price, so taking 0 literally would make the line cost nothing.
    w->mcOrder->Agio = 0;
    answer = QStringLiteral("G1");
    w->grdPage_PressCell(R(1), col, true);
    EXPECT_DOUBLE_EQ(Rec(1)->Agio(), 1) << "a header discount of 0 counts as none";

    answered = false;
    w->grdPage_PressCell(R(1), col, true);
    EXPECT_EQ(Rec(1)->Code, QStringLiteral("G1")) << "a cancelled pick changes nothing";
    answered = true;
    answer.clear();
    w->grdPage_PressCell(R(1), col, true);
    EXPECT_EQ(Rec(1)->Code, QString()) << "the empty entry clears the line";
    EXPECT_DOUBLE_EQ(w->mcOrder->TotalPrice, 0);

    Rec(1)->IsSaved = true;
    w->grdPage_PressCell(R(1), col, true);
    // The five calls are G2, G1, G1 with the header discount at 0, the cancelled list and the
    // empty entry. The press on the stored line adds no sixth.
    EXPECT_EQ(asked, 5) << "a stored line's button does nothing";
}

// A press on a goods-code or price cell shows its button at the right edge; a press on that button opens
// the goods list or the price chooser, and the pressed button leaves the cell. A stored line shows none.
TEST_P(OrderCellsTest, CodeAndPriceCellsShowTheButtonThatOpensTheirChooser) {
    Open(QString(), 41);
    Add("G1", 1);
    w->resize(1000, 700);
    QApplication::processEvents();
    int goods = 0, prices = 0;
    GridSeams::PopEditor = [&](GridModel*, const QString&, const QString&, QString& text, long) {
        ++goods;
        text = QStringLiteral("G1");
        return true;
    };
    // RunModal() gives access to a global function, replaced below. The guard puts the old one
    // back on every way out, including the early return of a failed ASSERT.
    auto savedPrice = dlgPrice::RunModal();
    auto restore = qScopeGuard([&] { dlgPrice::RunModal() = savedPrice; });
    dlgPrice::RunModal() = [&](QDialog*) {
        ++prices;
        // Counts the opening and then cancels, as the test is about the dialog coming up and not
        // about a price being chosen.
        return int(QDialog::Rejected);
    };
    // Sends a real press and release at a distance from the cell's right edge, so the grid itself
    // has to work out what was hit. In a cell at 100 that is 80 wide, 40 gives x = 140 beside the
    // button and 4 gives x = 176 on it.
    auto press = [&](int col, int fromRight) {
        // The cell is scrolled into view and pending layout is done first, so that CellRect
        // describes where the cell is when the click arrives.
        G()->ShowCell(R(1), col);
        QApplication::processEvents();
        const QRect cell = w->grdPage->CellRect(R(1), col);
        const QPointF at(cell.left() + cell.width() - fromRight, cell.center().y());
        QMouseEvent e(QEvent::MouseButtonPress, at, w->grdPage->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w->grdPage->viewport(), &e);
        // The button state is empty because on a release the left button no longer counts as held.
        QMouseEvent up(QEvent::MouseButtonRelease, at, w->grdPage->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(w->grdPage->viewport(), &up);
    };
    struct Case {
        const char* key;
        int* opened;
    };
    for (const Case& c : {Case{"CLCode", &goods}, Case{"Price", &prices}}) {
        SCOPED_TRACE(c.key);
        const int col = Col(c.key);
        ASSERT_GT(col, 0);
        const int before = *c.opened;
        // This first press makes the button appear; the one at distance 4 then has something to
        // hit.
        press(col, 40);
        EXPECT_EQ(*c.opened, before) << "a press beside the button";
        EXPECT_FALSE(G()->CellPicture(R(1), col).isNull()) << "the button is drawn";
        press(col, 4);
        EXPECT_EQ(*c.opened, before + 1);
        EXPECT_TRUE(G()->CellPicture(R(1), col).isNull());
        Rec(1)->IsSaved = true;
        press(col, 40);
        EXPECT_TRUE(G()->CellPicture(R(1), col).isNull()) << "a stored line has no button";
        // Taken back so that the next column's round starts from an unsaved line, which the button
        // needs.
        Rec(1)->IsSaved = false;
    }
}

// A typed code no goods has empties the cell and says so; a known one becomes the line.
TEST_P(OrderCellsTest, AnUnknownTypedGoodsCodeIsSaid) {
    Open(QString(), 41);
    Add("G1", 3);
    const int col = Col("CLCode");
    // Emptied so that the count of one below covers only the message this commit causes.
    MsgBoxSeam::ClearLog();
    ASSERT_TRUE(StartEdit(1, col));
    G()->CommitEdit(QStringLiteral("NOPE"));
    EXPECT_EQ(G()->TextMatrix(R(1), col), QString());
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, QStringLiteral("商品编码[NOPE]不存在，请重新输入！"));
    MsgBoxSeam::ClearLog();
    // The cell has to be opened anew: the unknown code was emptied out of it, and that edit is
    // over.
    ASSERT_TRUE(StartEdit(1, col));
    G()->CommitEdit(QStringLiteral("G2"));
    EXPECT_EQ(Rec(1)->Code, QStringLiteral("G2"));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

// A typed 单价 is the line's price before its 折扣; a discount then applies to that price, one above 1 is
// asked about as a percentage or refused, and a 单价 typed afterwards keeps the line's 折扣.
TEST_P(OrderCellsTest, ATypedPriceIsTheLinesPriceAndADiscountAppliesToIt) {
    // Must come before the goods are added, because the line takes its values from them. With Cess
    // set, a typed price that was put through a tax conversion would miss the expected figure.
    Exec(QStringLiteral("Update Pub_CJB Set Cess=13 Where Code='G1'"));
    Open(QString(), 41);
    Add("G1", 3);
    ASSERT_GE(Col("Price"), 0);
    ASSERT_GE(Col("Agio"), 0);
    // The steps run in order on one line, each starting from the state the last one left. After
    // 0.95, typing 0.9 must give 2.3456789 × 0.9 and not × 0.95 × 0.9, so a discount always counts
    // from the price before it. Typing 5 under the 0.8 gives 4, and 0.5 after that gives 2.5.
    const struct {
        const char* key;
        const char* typed;
        QStringList answers;
        double price, agio; // 单价 (with tax) and 折扣 afterwards
        int boxes;
    } steps[] = {
        {"Price", "2.3456789", {}, 2.3456789, 1, 0},
        {"Agio", "0.95", {}, 2.3456789 * 0.95, 0.95, 0},
        {"Agio", "0.9", {}, 2.3456789 * 0.9, 0.9, 0},
        {"Agio", "95", {QStringLiteral("No")}, 2.3456789 * 0.9, 0.9, 1},
        {"Agio", "80", {QStringLiteral("Yes")}, 2.3456789 * 0.8, 0.8, 1},
        {"Agio", "150", {}, 2.3456789 * 0.8, 0.8, 1},
        {"Agio", "-1", {}, 2.3456789 * 0.8, 0.8, 1},
        {"Price", "5", {}, 5 * 0.8, 0.8, 0}, // the line's own 折扣 stays
        {"Agio", "0.5", {}, 2.5, 0.5, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " " + s.typed);
        // Log and script are renewed for each step, so the number of boxes counts that step alone
        // and no unused answer is carried into the next.
        MsgBoxSeam::ClearLog();
        MsgBoxSeam::Script(s.answers);
        ASSERT_TRUE(StartEdit(1, Col(s.key)));
        // A refused value keeps the cell open, as for a user; Esc leaves it.
        if (!G()->CommitEdit(QString::fromLatin1(s.typed))) G()->CancelEdit();
        // The tolerance allows for floating-point error but not for rounding: 2.3456789 cut to six
        // decimals is 2.345679, which is off by 1e-7 and would fail.
        EXPECT_NEAR(Rec(1)->Price(), s.price, 1e-9);
        EXPECT_NEAR(Rec(1)->Agio(), s.agio, 1e-12);
        EXPECT_EQ(MsgBoxSeam::Log().size(), s.boxes);
        // The question says the share as a user reads it, not "0.95折".
        if (QLatin1String(s.typed) == QLatin1String("95")) {
            EXPECT_EQ(MsgBoxSeam::Log().value(0).text, QStringLiteral("折扣应在0到1之间，您输入的是95，是否按95%（即价格×0.95）计算？"));
        }
    }
    EXPECT_EQ(G()->TextMatrix(R(1), Col("Agio")), QStringLiteral("0.5"));
}

// Opens a stored count and types a new counted quantity. The stored line has a difference of 3 at
// a count of 10, which puts the quantity before counting at 7, so a count of 12 must give 12 - 7 =
// 5.
TEST_P(OrderCellsTest, AStoredCountLineTakesATypedCountedQuantity) {
    StoreIOCK(9, 56, QStringLiteral("PD9"), QStringLiteral(", '', '', '一号库', '', 'Admin', '2024-05-02', 0, 0, 0, 0, 0"),
              {{"G1", 3, 6, 1, 0}});
    // The counted quantity is written straight to the table, and before Open, since the window
    // reads the line from there.
    Exec(QStringLiteral("Update JXC_IOCKCJB Set PDAmount=10 Where BillCode='PD9'"));
    Open(QStringLiteral("PD9"), 56);
    ASSERT_EQ(Lines(), 1);
    ASSERT_TRUE(Rec(1)->IsSaved);
    ASSERT_GE(Col("PDAmount"), 0);
    // The goods and prices of a stored line stay shut; its counted quantity opens as its difference does.
    EXPECT_FALSE(StartEdit(1, Col("CLCode")));
    ASSERT_TRUE(StartEdit(1, Col("PDAmount")));
    ASSERT_TRUE(G()->CommitEdit(QStringLiteral("12")));
    EXPECT_DOUBLE_EQ(Rec(1)->PDAmount, 12);
    EXPECT_DOUBLE_EQ(Rec(1)->Amount(), 5);
    // The edit takes back the stored mark, so the line no longer counts as matching the database.
    EXPECT_FALSE(Rec(1)->IsSaved);
}

TEST_P(OrderCellsTest, TheSignBillPanelNeedsAKnownUserAndPassword) {
    // The stored password is a hash, so the typed one can match only after it has gone through the
    // same function.
    Exec(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, IsGroup) Values (5, '0105', 'u5', ") +
         SqlQuote(HashUserPwd(QStringLiteral("pw"))) + QStringLiteral(", 100, 0)"));
    Open(QString(), 41);
    // The panel's amount goes into mcHotel, so the test gives the window one before the button is
    // used.
    w->mcHotel = std::make_shared<clsHotel>();
    w->mcHotel->TotalPrice = 300;
    struct Case {
        const char* user;
        const char* pwd;
        bool taken;
    };
    // In turn a wrong password, an unknown user and a matching pair. In the last case both boxes
    // are empty, and the amount is taken without a signer.
    const Case cases[] = {{"u5", "bad", false}, {"nobody", "pw", false}, {"u5", "pw", true}, {"", "", true}};
    for (const Case& c : cases) {
        // An accepted case leaves 120.5 behind and the panel hidden. Both are reset so that each
        // case shows its own effect.
        w->mcHotel->QDMoney = 0;
        w->frameQD->show();
        w->txtUser->setText(QString::fromUtf8(c.user));
        w->txtPwd->setText(QString::fromUtf8(c.pwd));
        w->txtQDMoney->setText(QStringLiteral("120.5"));
        w->cmdOK_Click();
        EXPECT_DOUBLE_EQ(w->mcHotel->QDMoney, c.taken ? 120.5 : 0) << c.user << '/' << c.pwd;
        EXPECT_EQ(w->frameQD->isHidden(), c.taken) << "a refused signer keeps the panel open: " << c.user;
    }
}

// Builds a small tree by hand, with a header row, a group and one placeholder row, then collapses
// and expands the group to trigger the loading. The table name decides which column links members
// to their group.
TEST_P(OrderCellsTest, ExpandingAChooserGroupLoadsItsMembersOnce) {
    Open(QString(), 41);
    GridModel* left = w->grdLeft->grid();
    left->SetCols(3);
    left->SetColKey(1, QStringLiteral("Code"));
    left->SetColKey(2, QStringLiteral("Name"));
    left->SetRows(3);
    left->SetFixedRows(1);
    left->SetOutlineBar(gobComplete);
    left->SetOutlineCol(1);
    struct Case {
        const char* table;
        long group;
        const char* member;
    };
    // Pub_CJB is linked by GroupID, any other member table by ObjID.
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (9101, 7, 'T1', '类甲', 1)"));
    // Group 7 leads to G1 and group 8 to G2 by GroupID. The lower-case name shows that the table
    // is recognised whatever its case; otherwise it would be searched by ObjID like the third one.
    const Case cases[] = {{"Pub_CJB", 7, "G1"}, {"pub_cjb", 8, "G2"}, {"Pub_TypeDetail", 7, "T1"}};
    for (const Case& c : cases) {
        w->mstrTableGroupEx = QString::fromLatin1(c.table);
        left->SetRows(3);
        left->SetRowOutlineLevel(1, 0);
        left->SetIsSubtotal(1, true);
        // The group's ID travels as the row's data, and the loading finds the members by it.
        left->SetRowData(1, qlonglong(c.group));
        left->SetRowOutlineLevel(2, 1);
        left->SetIsSubtotal(2, false);
        // Data of -1 and no text make this row the placeholder for members not loaded yet.
        left->SetRowData(2, -1);
        left->SetTextMatrix(2, 1, QString());
        // Collapsed first, so that the next call is a real change to expanded, which is what
        // starts the loading.
        left->SetIsCollapsed(1, true);
        left->SetIsCollapsed(1, false);
        // Header, group and one member make 3, so the member took the placeholder's row. A member
        // added beside it would give 4.
        ASSERT_EQ(left->Rows(), 3) << c.table;
        EXPECT_EQ(left->TextMatrix(2, 1), QString::fromLatin1(c.member)) << c.table;
        left->SetIsCollapsed(1, true);
        left->SetIsCollapsed(1, false);
        EXPECT_EQ(left->Rows(), 3) << "a loaded node keeps its children: " << c.table;
    }
    bool cancel = false;
    w->grdLeft_BeforeEdit(2, 1, cancel);
    EXPECT_TRUE(cancel) << "the list is read-only";
}

TEST_P(OrderCellsTest, TheUnitBoxFillsOnItsFirstFocus) {
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (9102, 57, 'X', '箱', 1)"));
    Open(QString(), 41);
    ASSERT_EQ(w->cmbUnit->count(), 0);
    w->cmbUnit_GotFocus();
    const int filled = w->cmbUnit->count();
    EXPECT_GT(filled, 0);
    // An entry that no table holds reveals a second filling: that would lose it or add to it, and
    // the count would not be one more than before.
    w->cmbUnit->addItem(QStringLiteral("自加"));
    w->cmbUnit_GotFocus();
    EXPECT_EQ(w->cmbUnit->count(), filled + 1) << "a filled box is left alone";
}

// Opens the same voucher type three times and changes the stored sizes and settings in between.
// The window reads them when it opens and stores its bands when it closes, so each change comes
// after a close and before the next Open.
TEST_P(OrderCellsTest, BandsGiveTheLinesTheRoomAndRestoreSavedSizes) {
    Open(QString(), 31);
    EXPECT_EQ(Field(QStringLiteral("Agio")), QStringLiteral("1")) << "a new voucher's discount is none";
    QApplication::processEvents();
    // The bands are, in order, the lines, the anti-counterfeit pane and the attachment pane.
    const QList<int> sizes = w->elcGrid->sizes();
    EXPECT_EQ(sizes[1], 0) << "no anti-counterfeit pane without mixed bar-code input";
    // Row heights are kept in twips while widget heights are pixels, hence the conversion.
    EXPECT_GT(w->grdPage->height(), 5 * TwipsToPixels(G()->RowHeight(0))) << "several lines show at the default size";
    w->close();

    // Mixed bar-code input with auxiliary input brings the saved pane back; the close saved the bands.
    sysExec(QStringLiteral("Delete From RegPostion Where Name='dlgOrderelcGrid31'"));
    // 1500 twips are 100 pixels at 96 dpi, and the tolerance of 300 below is 20 pixels.
    sysExec(QStringLiteral("Insert Into RegPostion (Name, State, Width, Height) Values ('dlgOrderelcGrid31', 1, 0, 1500)"));
    // The settings' names end in the voucher type, so they apply to type 31 alone.
    SaveRegSetting(QStringLiteral("dlgOrderShowTMInput31"), qlonglong(1));
    SaveRegSetting(QStringLiteral("dlgOrderBarCodeMode31"), qlonglong(1));
    Open(QString(), 31);
    ASSERT_EQ(w->mlngBarCodeMode, 1);
    QApplication::processEvents();
    // Restored at the window's first layout; later layout passes may scale it a little.
    EXPECT_NEAR(w->elcGrid->sizes()[1], TwipsToPixels(1500), TwipsToPixels(300)) << "the saved pane";
    EXPECT_GT(w->elcGrid->sizes()[0], 0) << "beside the lines";
    EXPECT_FALSE(w->Frame1->isHidden()) << "the auxiliary input row";
    w->close();

    // A pane saved in a taller window leaves the lines half the band at least.
    sysExec(QStringLiteral("Update RegPostion Set Height=30000 Where Name='dlgOrderelcGrid31'"));
    SaveRegSetting(QStringLiteral("dlgOrderBarCodeMode31"), qlonglong(0));
    Open(QString(), 31);
    QApplication::processEvents();
    const QList<int> reopened = w->elcGrid->sizes();
    EXPECT_GT(reopened.value(2), 0) << "the attachment pane";
    // The added 1 allows for an odd total: of 501 pixels the lines may get 250, and 2 × 250 + 1 is
    // just enough.
    EXPECT_GE(2 * reopened[0] + 1, std::accumulate(reopened.begin(), reopened.end(), 0)) << "the lines' share";
    EXPECT_GT(w->grdPage->height(), 5 * TwipsToPixels(G()->RowHeight(0))) << "several lines show after a reopening";
    w->close();

    Open(QString(), 101);
    EXPECT_TRUE(w->elcBottom->isHidden()) << "a voucher type without lines";
}

// The window's layout makes it taller than the place it was given: it is moved back onto the screen.
TEST_P(OrderCellsTest, TheWindowOpensWhollyOnTheScreen) {
    Open(QString(), 31);
    QApplication::processEvents();
    const QRect screen = w->screen()->availableGeometry();
    // The frame includes the title bar, which has to be on the screen for the user to move the
    // window.
    const QRect frame = w->frameGeometry();
    EXPECT_GE(frame.top(), screen.top());
    EXPECT_GE(frame.left(), screen.left());
    // A frame taller than the screen cannot meet both edges, so then only the top is required.
    if (frame.height() <= screen.height()) { EXPECT_LE(frame.bottom(), screen.bottom()) << frame.height(); }
    if (frame.width() <= screen.width()) { EXPECT_LE(frame.right(), screen.right()); }
    w->close();
}

// Thumbnails are kept for the run by row ID and the list's tag: a voucher's picture is not shown with the
// thumbnail of another table's row that has the same ID.
TEST_P(OrderCellsTest, AVouchersPictureKeepsItsOwnThumbnail) {
    QTemporaryDir files;
    // Makes an image of a single colour, so that one pixel tells which file a thumbnail was made
    // from.
    auto picture = [&](const QString& name, const QColor& colour) {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = files.filePath(name);
        img.save(path);
        return path;
    };
    const QString other = picture(QStringLiteral("other.png"), Qt::blue), mine = picture(QStringLiteral("mine.png"), Qt::red);
    const long id = 900001; // an ID no other test of the run lists
    Exec(QStringLiteral("Insert Into JXC_IOCKFJ (ID, ObjID, OrderNo, FileName, FilePath) Values (%1, 8, 1, '甲', '%2')")
             .arg(id)
             .arg(other));
    {
        // Another table's row of that ID listed first, in a list without a tag.
        QListWidget list;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From JXC_IOCKFJ Where ID=%1").arg(id));
        // Puts the blue thumbnail into the store under this ID and an empty tag, before the
        // voucher window asks for the same ID.
        LoadListViewPic(&list, rs.get());
        ASSERT_EQ(list.count(), 1);
    }
    // The row keeps its ID but now points to the red file. A lookup by ID alone would still find
    // the blue thumbnail.
    Exec(QStringLiteral("Update JXC_IOCKFJ Set FilePath='%1' Where ID=%2").arg(mine).arg(id));
    // The voucher's ID 8 is the ObjID of the picture's row, which is how the picture comes to
    // belong to it.
    StoreIOCK(8, 31, QStringLiteral("RK8"), QStringLiteral(", '乙', '', '一号库', '', 'Admin', '2024-05-02', 10, 0, 0, 0, 0"),
              {{"G1", 1, 10, 1, 0}});
    Open(QStringLiteral("RK8"), 31);
    ASSERT_EQ(w->lstProp->count(), 1);
    // The icon may give a smaller pixmap than asked for, so the middle is worked out from the real
    // size.
    const QImage shown = w->lstProp->item(0)->icon().pixmap(128, 128).toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    w->close();
}

// A voucher type that keeps attachments shows them below its lines: the stored voucher's files are
// listed and a double-click opens one with the desktop's program, a program only once the user agrees.
// The footer follows the lines sideways, and the lines follow the footer.
TEST_P(OrderCellsTest, AttachmentsOpenFromTheirPaneAndTheFooterScrollsWithTheLines) {
    QTemporaryDir files;
    const QString doc = files.filePath(QStringLiteral("说明.txt")), tool = files.filePath(QStringLiteral("setup.sh"));
    for (const QString& path : {doc, tool}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The owner's execute bit is what sets this file apart from the document and brings up the
    // question.
    QFile(tool).setPermissions(QFile::permissions(tool) | QFileDevice::ExeOwner);
    StoreIOCK(7, 31, QStringLiteral("RK7"), QStringLiteral(", '乙', '', '一号库', '', 'Admin', '2024-05-02', 10, 0, 0, 0, 0"),
              {{"G1", 1, 10, 1, 0}});
    int id = 0;
    // IDs and order numbers rise together, 1 for the document and 2 for the program, so the list's
    // rows 0 and 1 can be told apart below.
    for (const QString& path : {doc, tool})
        Exec(QStringLiteral("Insert Into JXC_IOCKFJ (ID, ObjID, OrderNo, FileName, FilePath) Values (%1, 7, %1, '%2', '%3')")
                 .arg(++id)
                 .arg(QFileInfo(path).completeBaseName(), path));
    // In a dry run an opening is only logged and no program starts on the machine running the
    // tests. The guard ends it also when an ASSERT leaves early.
    ShellSeam::SetDryRun(true);
    ShellSeam::ClearLog();
    auto back = qScopeGuard([] { ShellSeam::SetDryRun(false); });

    Open(QStringLiteral("RK7"), 31);
    QApplication::processEvents();
    EXPECT_TRUE(w->elcPic->isVisible());
    EXPECT_GT(w->elcGrid->sizes().value(2), 0) << "the attachment pane has room";
    ASSERT_EQ(w->lstProp->count(), 2);
    w->lstProp->setCurrentRow(0);
    emit w->lstProp->itemDoubleClicked(w->lstProp->item(0));
    EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open ") + doc});
    ShellSeam::ClearLog();
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("No")});
    w->lstProp->setCurrentRow(1);
    emit w->lstProp->itemDoubleClicked(w->lstProp->item(1));
    EXPECT_TRUE(MsgBoxSeam::Log().value(0).text.contains(QStringLiteral("是可以运行的程序")));
    EXPECT_TRUE(ShellSeam::Log().isEmpty()) << "a program declined is not run";

    // Narrow columns make the lines wider than the window.
    for (int c = 1; c < G()->Cols(); ++c) G()->SetColWidth(c, 3000);
    // The footer gets the same widths as the lines. With different ranges one bar would stop short
    // of the other's value and the comparison below would fail.
    for (int c = 1; c < w->grdSum->grid()->Cols(); ++c) w->grdSum->grid()->SetColWidth(c, 3000);
    QApplication::processEvents();
    QScrollBar* lines = w->grdPage->horizontalScrollBar();
    QScrollBar* footer = w->grdSum->horizontalScrollBar();
    ASSERT_GT(lines->maximum(), 0);
    // The middle is neither end of the range, so equal values cannot come from both bars resting
    // at a limit.
    lines->setValue(lines->maximum() / 2);
    EXPECT_EQ(footer->value(), lines->value());
    // Moves the other bar this time, to show that the coupling works in both directions.
    footer->setValue(0);
    EXPECT_EQ(lines->value(), 0);
    w->close();

    Open(QString(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(w->elcPic->isVisible()) << "an order keeps attachments too";
    EXPECT_EQ(w->lstProp->count(), 0) << "a new voucher has none";
    w->close();
    Open(QString(), 9);
    QApplication::processEvents();
    EXPECT_FALSE(w->elcPic->isVisible()) << "the review opinions take the pane's place";
}

// A TEST_P body runs only when its fixture is instantiated with parameters, so without this line
// none of the tests above would run.
DB_ENGINES(OrderCellsTest);

} // namespace
