// Code lists under a cell or an input field: placement, matching, and the answers of the list.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "GridTestDb.h"
#include "app/AcctTest.h"
#include "app/Installation.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "grid/popBillCode.h"
#include "util/vb.h"

namespace {

// QRect::bottom() is the last row inside the rectangle, so one is added to get the first y below
// the screen: a screen 1080 high starting at 0 gives 1079 + 1 = 1080.
int ScreenBottom() { return QGuiApplication::primaryScreen()->geometry().bottom() + 1; }

TEST(PopPlacement, GridTypesByTableName) {
    // The names come in capitals, small letters and a mixture, so the lookup has to ignore case.
    // Pub_CJB answers 0 here, although the goods lists below are read from that same table.
    const std::pair<const char*, long> cases[] = {{"member", 3001},      {"PUB_CUSTOMER", 2013}, {"Pub_Vender", 1001},
                                                  {"pub_typedetail", 12}, {"RS_Employee", 7001},  {"Pub_CJB", 0}};
    for (const auto& [table, type] : cases) EXPECT_EQ(GetGridTypeByTable(QLatin1String(table)), type) << table;
}

TEST(PopPlacement, UnderAControlUnlessTheScreenEndsBelow) {
    QWidget window;
    window.setGeometry(0, 0, 400, 300);
    QLineEdit box(&window);
    box.setGeometry(10, 20, 100, 22);
    QWidget pop;
    pop.resize(200, 120);
    const QPoint at = box.mapToGlobal(QPoint(0, 0));
    // The list lands 20 pixels below the control's top, not below its full height of 22, so it
    // covers the control's last two pixel rows.
    MovePopToCtrl(&box, &pop);
    EXPECT_EQ(pop.pos(), QPoint(at.x(), at.y() + 20));

    // The box now starts 40 pixels above the screen's end, and a list of 120 under it would run
    // past. It goes above instead: 120 + 22 - 7 = 135 up and 20 down again, so it starts 115 above
    // the box's top and overlaps the box by 5 pixels.
    window.move(0, ScreenBottom() - 60);
    const QPoint low = box.mapToGlobal(QPoint(0, 0));
    MovePopToCtrl(&box, &pop);
    EXPECT_EQ(pop.pos(), QPoint(low.x(), low.y() - (120 + 22 - 7) + 20));
}

TEST(PopPlacement, UnderACellOrAboveItNearTheScreensEnd) {
    GridView view;
    view.setGeometry(0, 0, 500, 200);
    view.show();
    // The cell rectangles read below depend on the shown view's layout, so pending show and resize
    // events are handled first.
    QCoreApplication::processEvents();
    GridModel* g = view.grid();
    g->SetCols(3);
    g->SetRows(30);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    g->SetRowHeightMin(300);
    g->MoveTo(3, 1);
    QWidget pop;
    pop.resize(200, 100);
    QRect cell = view.CellRect(3, 1);
    MovePopToGridCell(g, &pop);
    // CellRect counts from the viewport's corner, not the widget's, so the point is mapped through
    // viewport(). The list then stands 5 pixels below the cell.
    EXPECT_EQ(pop.pos(), view.viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1)) + QPoint(0, 5));

    // Near the screen's end the list stands above the cell, unless above would leave the grid.
    view.move(0, ScreenBottom() - 180);
    QCoreApplication::processEvents();
    g->MoveTo(5, 2);
    MovePopToGridCell(g, &pop);
    cell = view.CellRect(5, 2);
    // The list is 100 high, so it fits above the cell inside the grid only if the cell starts at
    // 100 or lower. Without this check a change of row height would turn the next expectation into
    // a test of the other branch.
    ASSERT_GE(cell.top(), 100);
    EXPECT_EQ(pop.pos(), view.viewport()->mapToGlobal(QPoint(cell.left(), cell.top() - 100)) + QPoint(0, 5));
    // Row 1 lies right under the header, with less than 100 pixels above it, so the list stays
    // below the cell even at the screen's end.
    g->MoveTo(1, 1);
    cell = view.CellRect(1, 1);
    MovePopToGridCell(g, &pop);
    EXPECT_EQ(pop.pos(), view.viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1)) + QPoint(0, 5));
}

// Goods and customers on each engine, the installation's list layouts, the list answered by script.
class CodeLists : public AcctTest {
protected:
    // Holds the list layouts, apart from db, which holds the goods and customers that are
    // searched.
    GridTestDb sys;
    QStringList answers; // per showing: a data row number, "header" or "esc"
    QStringList listed;  // the codes of each showing, joined by ","

    void SetUp() override {
        AcctTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so this one
        // has to stop by itself.
        if (IsSkipped() || HasFatalFailure()) return;
        QString err;
        ASSERT_TRUE(ApplySchemaText(sys.Db(), QString(), ReadRows(), &err)) << err.toStdString();
        // The short names and mixed letter cases are chosen for the searches: "a" meets A02 by
        // code and name, C03 only by its short name bA, and neither B01 nor D04.
        for (const char* sql : {
                 "Insert Into Pub_CJB (ID, Code, Name, SName, CostPrice) Values (1, 'B01', '螺栓', 'ls', 2)",
                 "Insert Into Pub_CJB (ID, Code, Name, SName, CostPrice) Values (2, 'A02', 'Anchor', 'mg', 3)",
                 "Insert Into Pub_CJB (ID, Code, Name, SName, CostPrice) Values (3, 'C03', '扳手', 'bA', 4)",
                 "Insert Into Pub_CJB (ID, Code, Name, SName, CostPrice) Values (4, 'D04', 'O''Brien', 'ob', 5)",
                 "Insert Into Pub_Customer (ID, Code, Name, SName, GroupID) Values (1, 'K1', '甲公司', 'jgs', 1)",
                 "Insert Into Pub_Customer (ID, Code, Name, SName, GroupID) Values (2, 'K2', '乙公司', 'ygs', 2)",
             })
            ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << sql << db.ErrText().toStdString();
        // Stands in for the dialog's event loop: it notes what the list offers, then answers
        // through the form's own key handler, so the choosing code runs as it would for a user.
        GridSeams::RunModal = [this](QDialog* d) {
            auto* pop = static_cast<popBillCode*>(d);
            GridModel* g = pop->grid();
            QStringList codes;
            for (int r = g->FixedRows(); r < g->Rows(); ++r) codes << g->TextMatrix(r, g->ColIndex(QStringLiteral("Code")));
            listed << codes.join(QLatin1Char(','));
            // Esc is the answer once the script is used up, so a list that keeps being offered
            // again still comes to an end.
            const QString a = answers.isEmpty() ? QStringLiteral("esc") : answers.takeFirst();
            if (a == QLatin1String("esc")) {
                pop->Form_KeyPress(Qt::Key_Escape);
            } else {
                // "header" puts the current cell on row 0, the fixed row, where Return chooses
                // nothing and the caller shows the list again.
                g->MoveTo(a == QLatin1String("header") ? 0 : a.toInt(), 1);
                pop->Form_KeyPress(Qt::Key_Return);
            }
            return 0;
        };
        // Denies exactly one pair of message and operation, the one that decides whether the cost
        // column shows under a grid cell.
        GridSeams::IsOperDenied = [](long msg, long oper) { return msg == 1245 && oper == 5; };
    }
    void TearDown() override {
        // The lambda set in SetUp captures this fixture, so it must not stay behind once the
        // fixture is gone.
        GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
        AcctTest::TearDown();
    }
    static QString ReadRows() {
        QFile f(QStringLiteral(LANXU_SOURCE_DIR "/data/sys/07-popups.rows.sql"));
        f.open(QIODevice::ReadOnly);
        // Key is an SQL keyword, and the brackets make it a plain column name. Only this exact
        // spelling of the column list is replaced.
        return QString::fromUtf8(f.readAll()).replace(QStringLiteral("(GridType, Key,"), QStringLiteral("(GridType, [Key],"));
    }
};
DB_ENGINES(CodeLists);

TEST_P(CodeLists, GoodsMatchingTheTextByCodeNameOrShortName) {
    GridView view;
    GridModel* g = view.grid();
    g->SetCols(2);
    g->SetRows(2);
    g->SetFixedRows(1);
    g->MoveTo(1, 1);
    QString code = QStringLiteral("a");
    answers = {"header", "2"};
    // Two showings come from one call: the header answer brings the same two codes again, then row
    // 2 picks C03 and the call returns true.
    EXPECT_TRUE(ShowPopCodeList(g, code, QStringLiteral("old")));
    // Offered again after the header row; ordered by code; costs hidden from this user.
    EXPECT_EQ(listed, (QStringList{"A02,C03", "A02,C03"}));
    EXPECT_EQ(code, QStringLiteral("C03"));
    GridModel* list = popBillCode::Default()->grid();
    EXPECT_TRUE(list->ColHidden(list->ColIndex(QStringLiteral("CostPrice"))));
    EXPECT_FALSE(popBillCode::Default()->isVisible());

    // A quote in the typed text is only text; Esc gives the restore text back.
    code = QStringLiteral("O'B");
    EXPECT_FALSE(ShowPopCodeList(g, code, QStringLiteral("old")));
    EXPECT_EQ(listed.last(), QStringLiteral("D04"));
    EXPECT_EQ(code, QStringLiteral("old"));
    // "[", "%" and "_" are typed text, not a pattern: only a code holding them is offered.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, SName) Values (5, 'E[5%_', '垫圈', 'dq')")));
    // No answers are left, so each round ends with Esc and returns false. As a pattern "%_" would
    // match every code that is not empty, which the single expected code rules out.
    for (const char* typed : {"[", "5%", "%_"}) {
        listed.clear();
        code = QString::fromLatin1(typed);
        EXPECT_FALSE(ShowPopCodeList(g, code, QStringLiteral("old"))) << typed;
        EXPECT_EQ(listed, QStringList{"E[5%_"}) << typed;
    }
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Pub_CJB Where ID=5")));
    // Nothing matches: no list, the typed text stays.
    listed.clear();
    code = QStringLiteral("zzz");
    // False comes back both for no match and for Esc; only the text differs, "zzz" kept here
    // against "old" restored above.
    EXPECT_FALSE(ShowPopCodeList(g, code, QStringLiteral("old")));
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(code, QStringLiteral("zzz"));

    // Under a text box the cost column follows the layout alone.
    QLineEdit box;
    code = QStringLiteral("ls");
    answers = {"1"};
    EXPECT_TRUE(ShowPopCodeListByTextBox(&box, code, QString()));
    EXPECT_EQ(code, QStringLiteral("B01"));
    // The same list grid had this column hidden by the grid call above, so the text box call has
    // to show it again, not merely leave it.
    EXPECT_FALSE(list->ColHidden(list->ColIndex(QStringLiteral("CostPrice"))));
}

TEST_P(CodeLists, AnyCodeTableWithAFilterHandsBackCodeAndName) {
    QLineEdit box;
    QString code = QStringLiteral("公司");
    QString name = QStringLiteral("typed");
    answers = {"1"};
    // Both customer names contain the typed text; the filter drops K1, whose GroupID is 1, and
    // leaves K2 with 2.
    EXPECT_TRUE(ShowPopCodeListByTextBoxEx(&box, code, QStringLiteral("Pub_Customer"), name, QStringLiteral("GroupID In (2,0)")));
    EXPECT_EQ(listed, QStringList{"K2"});
    EXPECT_EQ(code, QStringLiteral("K2"));
    EXPECT_EQ(name, QStringLiteral("乙公司"));
    // The list layout of the table.
    EXPECT_EQ(popBillCode::Default()->grid()->Tag(), QStringLiteral("2013"));

    code = QStringLiteral("公司");
    name = QStringLiteral("typed");
    // The one answer was used above, so this showing ends with Esc. The name passed in doubles as
    // the restore text: code changes from the search text to "typed".
    EXPECT_FALSE(ShowPopCodeListByTextBoxEx(&box, code, QStringLiteral("Pub_Customer"), name, QStringLiteral(" 1=1")));
    EXPECT_EQ(listed.last(), QStringLiteral("K1,K2"));
    EXPECT_EQ(code, QStringLiteral("typed"));
    EXPECT_EQ(name, QStringLiteral("typed"));

    // A condition that breaks the query: logged, false, the pointer back.
    EXPECT_FALSE(ShowPopCodeListByTextBoxEx(&box, code, QStringLiteral("Pub_Customer"), name, QStringLiteral("NoSuchColumn=1")));
    EXPECT_TRUE(sys.ErrLog().contains(QStringLiteral("mdlGridEx.ShowPopCodeListByTextBoxEx"))) << sys.ErrLog().toStdString();
    // Qt returns null here only when each override cursor has been taken back, so the failing path
    // must restore the pointer too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
