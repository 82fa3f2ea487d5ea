#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/ui/grid/GridView.h"

namespace {

void Fill(GridModel& g, int dataRows) {
    g.SetRedraw(false);
    g.SetCols(3);
    g.SetRows(1 + dataRows);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetColKey(1, QStringLiteral("Code"));
    g.SetColKey(2, QStringLiteral("Name"));
    for (int r = 1; r <= dataRows; ++r) g.SetTextMatrix(r, 1, QString::number(r));
    g.SetRedraw(true);
}

// Column 1 of the view's grid as a number column of the given format and width.
GridModel* NumberColumn(GridView& v, int dataRows, const QString& format, int width) {
    Fill(*v.grid(), dataRows);
    GridModel* g = v.grid();
    g->SetColDataType(1, gdtNumber);
    g->SetColFormat(1, format);
    g->SetColWidth(1, width);
    return g;
}

void Key(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// A number column too narrow for its values widens; text columns and wide enough ones stay.
TEST(GridView, NumberColumnsWidenToShowTheirValues) {
    GridView v;
    GridModel* g = NumberColumn(v, 2, QStringLiteral("#,##0.00"), 600);
    g->SetColWidth(2, 600);
    g->SetTextMatrix(1, 1, QStringLiteral("123456789012.5"));
    g->SetTextMatrix(1, 2, QStringLiteral("a long name that does not fit"));
    v.FitColumns();
    const int shown = QFontMetrics(v.font()).horizontalAdvance(g->DisplayText(1, 1));
    EXPECT_GE(TwipsToPixels(g->ColWidth(1)), shown + 5);
    EXPECT_EQ(g->ColWidth(2), 600);
    const int wide = g->ColWidth(1);
    g->SetTextMatrix(1, 1, QStringLiteral("1"));
    v.FitColumns();
    EXPECT_EQ(g->ColWidth(1), wide);
}

// Over many figures the column takes the width of the widest as drawn bold, the one the totals row
// shows: not the one with most characters (narrow points and commas), nor one cut off by a rounding.
TEST(GridView, NumberColumnFitsTheWidestOfManyFigures) {
    GridView v;
    GridModel* g = NumberColumn(v, 3000, QStringLiteral("#,##0.##"), 15);
    for (int r = 1; r <= 3000; ++r) g->SetTextMatrix(r, 1, QString::number(r % 2 ? 1111.11 + r : 8000 + r % 97));
    g->SetTextMatrix(1234, 1, QStringLiteral("-98765.4"));
    g->SetTextMatrix(2345, 1, QStringLiteral("1,111,111.11"));
    QFont bold = v.font();
    bold.setBold(true);
    int widest = 0;
    for (int r = 1; r <= 3000; ++r) widest = std::max(widest, QFontMetrics(bold).horizontalAdvance(g->DisplayText(r, 1)));
    v.FitColumns();
    EXPECT_EQ(g->ColWidth(1), PixelsToTwips(widest + 6));
}

// Numbers held as they came, as a list loads them, in each plain format: the column is as wide as the
// widest as drawn, also where a rounding carries into one more digit (9.995 shows as 10.00), a negative
// rounds to nothing shown, or an optional decimal drops.
TEST(GridView, HeldNumbersFitTheirWidestShownText) {
    // Each after one of its digits' count before the rounding, which a count without it would take for it.
    // And, with no format, numbers whose own text is not plain: an exponent, more than 15 digits.
    const double specials[] = {9.5, 9.995, 99.995, -0.001, -0.004, 0.5, -9999999.5, -9999999.996, 0, 1e20, -1.5e-7, 0.1 + 0.2};
    for (const char* format : {"#,##0.00", "#,##0.##", "0", "0.0##", "#,##0", ""}) {
        GridView v;
        GridModel* g = NumberColumn(v, 4000, QString::fromLatin1(format), 15);
        for (int r = 1; r <= 4000; ++r) g->SetTextMatrixNumber(r, 1, (r % 3 ? 1 : -1) * std::pow(10.0, r % 7) * (1 + r % 13 / 7.0));
        for (size_t i = 0; i < std::size(specials); ++i) {
            GridView one;
            GridModel* alone = NumberColumn(one, 1, QString::fromLatin1(format), 15);
            alone->SetTextMatrixNumber(1, 1, specials[i]);
            one.FitColumns();
            QFont bold = one.font();
            bold.setBold(true);
            EXPECT_EQ(alone->ColWidth(1), PixelsToTwips(QFontMetrics(bold).horizontalAdvance(alone->DisplayText(1, 1)) + 6))
                << format << ' ' << specials[i];
            g->SetTextMatrixNumber(int(1 + i * 331), 1, specials[i]);
        }
        QFont bold = v.font();
        bold.setBold(true);
        int widest = 0;
        for (int r = 1; r <= 4000; ++r) widest = std::max(widest, QFontMetrics(bold).horizontalAdvance(g->DisplayText(r, 1)));
        v.FitColumns();
        EXPECT_EQ(g->ColWidth(1), PixelsToTwips(widest + 6)) << format;
    }
}

// Headings are never cut, nor codes; other text columns keep their width.
TEST(GridView, HeadingsAndCodesAreShownWhole) {
    GridView v;
    Fill(*v.grid(), 2);
    GridModel* g = v.grid();
    g->SetCols(4);
    g->SetColKey(3, QStringLiteral("SYMonths1"));
    g->SetColDataType(3, gdtNumber);
    for (int c = 1; c < 4; ++c) g->SetColWidth(c, 300);
    g->SetTextMatrix(0, 1, QStringLiteral("资产编号"));
    g->SetTextMatrix(0, 3, QStringLiteral("期初已提月数"));
    g->SetTextMatrix(1, 1, QStringLiteral("ZC2026120001"));
    g->SetTextMatrix(1, 2, QStringLiteral("a long name that does not fit"));
    g->SetTextMatrix(1, 3, QStringLiteral("3"));
    v.FitColumns();
    const QFontMetrics plain(v.font());
    EXPECT_GE(TwipsToPixels(g->ColWidth(3)), plain.horizontalAdvance(QStringLiteral("期初已提月数")));
    EXPECT_GE(TwipsToPixels(g->ColWidth(1)), plain.horizontalAdvance(QStringLiteral("ZC2026120001")));
    EXPECT_EQ(g->ColWidth(2), 300);
}

TEST(GridView, ScrollsALargeGridAndHitsTheRowsDrawn) {
    GridView v;
    v.resize(400, 300);
    Fill(*v.grid(), 100000);
    v.show();
    QApplication::processEvents();
    QScrollBar* vs = v.verticalScrollBar();
    EXPECT_GT(vs->maximum(), 99000);
    vs->setValue(vs->maximum());
    QApplication::processEvents();
    EXPECT_GT(v.grid()->TopRow(), 99000);
    int r, c;
    // The first data line under the header row shows the top row.
    v.HitTest(QPoint(TwipsToPixels(v.grid()->ColWidth(0)) + 5, TwipsToPixels(v.grid()->RowHeight(0)) + 2), &r, &c);
    EXPECT_EQ(r, v.grid()->TopRow());
    EXPECT_EQ(c, 1);
    v.grab(); // paints without faults at the end of the list
}

// Rows and columns that arrive while the grid shows bring up their scroll bars; a list that fits again
// takes them away.
TEST(GridView, ScrollBarsFollowContentLoadedWhileShown) {
    GridView v;
    v.resize(300, 200);
    v.show();
    QApplication::processEvents();
    EXPECT_FALSE(v.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(v.verticalScrollBar()->isVisible());
    Fill(*v.grid(), 50);
    v.grid()->SetColWidth(2, 9000);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(v.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(v.verticalScrollBar()->isVisible());
    v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    Fill(*v.grid(), 2);
    v.grid()->SetColWidth(2, 600);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(v.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(v.verticalScrollBar()->isVisible());
}

// Rows that all fit are all painted: a top row set past the last page (a row moved up or to the top) comes back
// to the first row of a full page.
TEST(GridView, ATopRowPastTheLastPageLeavesNoFittingRowUnpainted) {
    GridView v;
    v.resize(300, 200);
    v.show();
    Fill(*v.grid(), 3);
    QApplication::processEvents();
    v.grid()->SetTopRow(2);
    QApplication::processEvents();
    EXPECT_EQ(v.grid()->TopRow(), 1);
    Fill(*v.grid(), 50);
    QApplication::processEvents();
    v.grid()->SetTopRow(20);
    QApplication::processEvents();
    EXPECT_EQ(v.grid()->TopRow(), 20); // a long list keeps the row it was scrolled to
}

TEST(GridView, CollapsedNodesLeaveTheScrollRangeAndTypingEditsThroughTheModel) {
    GridView v;
    v.resize(400, 300);
    GridModel& g = *v.grid();
    Fill(g, 50);
    for (int r = 1; r <= 50; ++r) g.SetIsSubtotal(r, r == 1);
    g.SetRowOutlineLevel(1, 0);
    for (int r = 2; r <= 50; ++r) g.SetRowOutlineLevel(r, 1);
    v.show();
    QApplication::processEvents();
    const int before = v.verticalScrollBar()->maximum();
    g.SetIsCollapsed(1, true);
    QApplication::processEvents();
    EXPECT_GT(before, 0);
    EXPECT_EQ(v.verticalScrollBar()->maximum(), 0);

    g.SetIsCollapsed(1, false);
    g.SetEditable(gedKbdMouse);
    g.MoveTo(3, 2);
    QApplication::processEvents();
    v.setFocus();
    Key(&v, Qt::Key_X, QStringLiteral("x"));
    auto* editor = qobject_cast<QLineEdit*>(v.Editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("新"));
    Key(editor, Qt::Key_Return);
    EXPECT_EQ(g.TextMatrix(3, 2), QStringLiteral("新"));
    EXPECT_FALSE(g.IsEditing());
}

TEST(GridView, DraggingAColumnBorderResizesItAndTellsTheOwner) {
    GridView v;
    v.resize(400, 300);
    Fill(*v.grid(), 3);
    v.show();
    QApplication::processEvents();
    QList<std::pair<int, int>> resized;
    QObject::connect(&v, &GridView::AfterUserResize, [&](int row, int col) { resized << std::make_pair(row, col); });
    GridModel* g = v.grid();
    const int before = g->ColWidth(1);
    const int border = TwipsToPixels(g->ColWidth(0)) + TwipsToPixels(before);
    const auto mouse = [&](QEvent::Type type, int x) {
        QMouseEvent e(type, QPointF(x, 2), v.viewport()->mapToGlobal(QPointF(x, 2)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(v.viewport(), &e);
    };
    mouse(QEvent::MouseButtonPress, border);
    mouse(QEvent::MouseMove, border + 30);
    EXPECT_TRUE(resized.isEmpty());
    mouse(QEvent::MouseButtonRelease, border + 30);
    EXPECT_EQ(resized, (QList<std::pair<int, int>>{{-1, 1}}));
    EXPECT_GT(g->ColWidth(1), before);
    // A click inside a cell resizes nothing.
    mouse(QEvent::MouseButtonPress, border + 60);
    mouse(QEvent::MouseButtonRelease, border + 60);
    EXPECT_EQ(resized.size(), 1);
}

TEST(GridView, APressTheOwnerCancelsBeforeItLandsMovesNothing) {
    GridView v;
    v.resize(400, 300);
    Fill(*v.grid(), 3);
    v.show();
    QApplication::processEvents();
    GridModel* g = v.grid();
    g->SetRow(1);
    bool refuse = true;
    QList<QPoint> seen;
    QObject::connect(&v, &GridView::BeforeMouseDown,
                     [&](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint& pos, bool& cancel) {
                         seen << pos;
                         cancel = refuse;
                     });
    const QPoint at = v.CellRect(3, 2).center();
    const auto press = [&] {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), v.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(v.viewport(), &e);
    };
    press();
    EXPECT_EQ(seen, QList<QPoint>{at});
    EXPECT_EQ(g->Row(), 1);
    refuse = false;
    press();
    EXPECT_EQ(g->Row(), 3);
}

// List-box selection: Ctrl adds rows apart from the clicked one, Shift a range, a plain click starts over.
TEST(GridView, CtrlAndShiftChooseWholeRows) {
    GridView v;
    v.resize(400, 300);
    Fill(*v.grid(), 6);
    GridModel* g = v.grid();
    g->SetSelectionMode(gselListBox);
    v.show();
    QApplication::processEvents();
    const auto click = [&](int row, Qt::KeyboardModifiers mods) {
        const QPoint at = v.CellRect(row, 2).center();
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), v.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, mods);
        QCoreApplication::sendEvent(v.viewport(), &e);
    };
    click(1, Qt::NoModifier);
    click(3, Qt::ControlModifier);
    click(5, Qt::ControlModifier);
    EXPECT_EQ(g->SelectedRowList(), (QList<int>{1, 3, 5}));
    click(3, Qt::ControlModifier);
    EXPECT_EQ(g->SelectedRowList(), (QList<int>{1, 5}));
    click(2, Qt::NoModifier);
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(g->SelectedRowList(), (QList<int>{2, 3, 4}));
    click(6, Qt::ControlModifier);
    EXPECT_EQ(g->SelectedRowList(), (QList<int>{2, 3, 4, 6}));
    click(1, Qt::NoModifier);
    EXPECT_EQ(g->SelectedRowList(), QList<int>{1});
}

// Tab ends an edit and goes on to the next shown cell (Shift+Tab back), so the next value typed lands there.
TEST(GridView, TabInAnEditorGoesOnToTheNextCell) {
    GridView v;
    v.resize(400, 300);
    GridModel& g = *v.grid();
    Fill(g, 3);
    g.SetCols(5);
    g.SetColHidden(3, true);
    g.SetEditable(gedKbdMouse);
    v.show();
    g.MoveTo(1, 1);
    QApplication::processEvents();
    v.setFocus();
    auto type = [&](const QString& t, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Key(&v, Qt::Key_A, t.left(1));
        auto* editor = qobject_cast<QLineEdit*>(v.Editor());
        ASSERT_NE(editor, nullptr);
        editor->setText(t);
        Key(editor, key, QString(), mods);
    };
    type(QStringLiteral("2"), Qt::Key_Tab);
    EXPECT_EQ(g.Col(), 2);
    type(QStringLiteral("9.5"), Qt::Key_Tab);
    EXPECT_EQ(g.Col(), 4) << "a hidden column is passed over";
    type(QStringLiteral("x"), Qt::Key_Tab);
    EXPECT_EQ(g.Col(), 4) << "the last column stays";
    type(QStringLiteral("y"), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("2"));
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("9.5"));
    EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("y"));
    EXPECT_FALSE(g.IsEditing());
}
