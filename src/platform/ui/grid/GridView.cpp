/*
 * Draws the rows and columns of a GridModel in a scroll area and turns mouse, key, wheel and
 * scroll bar input into calls on that model. The model holds the cells, selection, top row and
 * edit state; the view keeps a cached list of shown data rows, the editor widget and the state of
 * a mouse drag. Model changes come back as signals and end in one queued refresh, which resets the
 * scroll bars and repaints. Edits go round the same way: the model asks for an editor, the
 * editor's text is written back into it, and its end signal removes the widget. Lengths are twips
 * in the model and pixels here.
 */
#include "platform/ui/grid/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "platform/ui/ColorNumber.h"
#include "platform/ui/WidestText.h"
#include "platform/ui/grid/CellButton.h"
#include "util/vb.h"

namespace {

// Apart from galGeneral, alignments count down the rows of a three by three table: the group of
// three gives left, centre or right, the remainder by 3 gives top, middle or bottom. So 7 is right
// (above 5) and vertically centred (7 % 3 = 1). galGeneral must be tested first, as it depends on
// the kind of column instead.
Qt::Alignment toQtAlign(int a, bool numeric) {
    if (a == galGeneral) return Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft);
    Qt::Alignment h = a <= 2 ? Qt::AlignLeft : (a <= 5 ? Qt::AlignHCenter : Qt::AlignRight);
    Qt::Alignment v = a % 3 == 0 ? Qt::AlignTop : (a % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
    return h | v;
}

// Only blank text, "0" and "false" in either case count as false, after trimming. Anything else is
// true, so "-1" and "1" both show a tick.
bool truthy(const QString& t) {
    const QString s = t.trimmed();
    return !s.isEmpty() && s != QLatin1String("0") && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

constexpr int kButtonPx = 16; // cell button and outline button size

} // namespace

GridView::GridView(QWidget* parent) : QAbstractScrollArea(parent), model_(new GridModel(this)) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // change the cursor as the pointer passes over a column border.
    viewport()->setMouseTracking(true);
    connect(model_, &GridModel::Changed, this, &GridView::onChanged);
    connect(model_, &GridModel::StartEdit, this, &GridView::onStartEdit);
    connect(model_, &GridModel::AfterEdit, this, &GridView::onEditEnded);
    connect(model_, &GridModel::EditCancelled, this, &GridView::onEditEnded);
    // Windows find the model by the control's name too (language captions key on it).
    connect(this, &QObject::objectNameChanged, model_, [this](const QString& n) { model_->setObjectName(n); });
    verticalScrollBar()->setSingleStep(1);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        // Qt sends actionTriggered when the slider position has moved but the value has not yet
        // followed. Setting the position back to the value therefore undoes the step before
        // anything scrolls.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int) {
            bool cancel = false;
            emit BeforeScroll(cancel);
            if (cancel) bar->setSliderPosition(bar->value());
        });
        bar->installEventFilter(this);
    }
    // A press on a scroll bar moves the focus here before the bar sees it; a refused one gives it back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == this) focusBefore_ = old;
    });
    model_->AckChanged();
    onChanged();
}

GridView::~GridView() = default;

// The check waits for the next turn of the event loop, when a focus change under way has settled,
// so focus that comes straight back leaves the editor open. The editor is also the timer's context
// object: if it is destroyed first, the call is dropped and its pointer is not used.
void GridView::PutAwayOnFocusLoss(QWidget* editor, std::function<void()> putAway) {
    QTimer::singleShot(0, editor, [editor, putAway = std::move(putAway)] {
        if (!editor->hasFocus()) putAway();
    });
}

QSize GridView::sizeHint() const { return {400, 300}; }

QColor GridView::ToQColor(quint32 v) const { return ColorFromNumber(v, palette()); }

// A text wider than its cell ends in an ellipsis: a right-aligned number cut at its left edge would
// read as a smaller one.
QString GridView::FitText(const QFontMetrics& fm, const QString& text, int width) {
    return fm.horizontalAdvance(text) <= width ? text : fm.elidedText(text, Qt::ElideRight, width);
}

// Repeats paintCell's choice of bold font and its margins, so that the ellipsis falls where the
// painted one does. Room taken by tree indentation or a picture is not counted. Wrapped text and
// text in a hidden column come back whole.
QString GridView::ShownText(int row, int col) const {
    QFont f = font();
    if (model_->CellFontBold(row, col)) f.setBold(true);
    const QString text = model_->DisplayText(row, col);
    if (model_->WordWrap() || model_->ColHidden(col)) return text;
    // As paintCell lays it out: 2 pixels in on the left, 3 on the right.
    return FitText(QFontMetrics(f), text, TwipsToPixels(model_->ColWidth(col)) - 5);
}

// ---- change notices ----

void GridView::onChanged() {
    // Folds a burst of change notices into one refresh: the first one queues the call, later ones
    // return until it has run.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, &GridView::refresh, Qt::QueuedConnection);
}

void GridView::refresh() {
    // Cleared before the work starts, so that a change notice arriving during the refresh queues
    // another one instead of being lost.
    refreshQueued_ = false;
    model_->AckChanged();
    // While the model has redrawing switched off, the notice is acknowledged but bars and viewport
    // stay as they are.
    if (!model_->Redraw()) return;
    updateScrollBars();
    viewport()->update();
}

// rowMap_ holds the row numbers of the shown data rows in ascending order; the binary searches in
// this class rely on that order. It is kept until the structure stamp changes or its being empty
// disagrees with HasDataRows. The vertical scroll value is an index into it, not a row number.
void GridView::rebuildRowMap() {
    if (mapStamp_ == model_->StructureStamp() && !rowMap_.empty() == model_->HasDataRows()) return;
    mapStamp_ = model_->StructureStamp();
    rowMap_.clear();
    rowMap_.reserve(std::max(0, model_->Rows() - model_->FixedRows()));
    // One pass with a stack of open nodes: a row is hidden when any open node above it is collapsed.
    struct Open { int level; bool collapsed; };
    std::vector<Open> stack;
    // Counts the collapsed nodes on the stack, so a row's test is one comparison instead of a walk
    // through its parents. Take a collapsed level 0 node, a level 1 node, a plain row and another
    // level 0 node: the first is shown and sets this to 1, the next two are hidden, and the last
    // pops both nodes, brings it back to 0 and is shown.
    int closed = 0;
    for (int r = model_->FixedRows(); r < model_->Rows(); ++r) {
        const bool node = model_->IsSubtotal(r);
        const int level = model_->RowOutlineLevel(r);
        // Nodes of the same or a deeper level end here, before the row is tested; otherwise a
        // collapsed node would hide the sibling that follows it. Plain rows pop nothing and belong
        // to all nodes still open.
        if (node)
            while (!stack.empty() && stack.back().level >= level) {
                if (stack.back().collapsed) --closed;
                stack.pop_back();
            }
        if (closed == 0 && !model_->RowHidden(r)) rowMap_.push_back(r);
        // The node goes on the stack after its own test, so a collapsed node stays visible and
        // hides only what comes below it.
        if (node) {
            const bool c = model_->IsCollapsed(r);
            stack.push_back({level, c});
            if (c) ++closed;
        }
    }
}

// Carries the model's state to the scroll bars; syncTopFromScroll is the way back. The vertical
// bar counts shown rows, the horizontal one pixels.
void GridView::updateScrollBars() {
    rebuildRowMap();
    // Vertical: one step per visible data row; the last page ends with the last row at the bottom.
    const int room = viewport()->height() - fixedHeightPx();
    // Counts from the last row upwards how many rows fill the last page, since row heights may
    // differ. With 100 pixels of room and twelve rows of 20, fit is 5 and the largest scroll value
    // 7, which shows the rows at index 7 to 11.
    int fit = 0, used = 0;
    for (int i = int(rowMap_.size()) - 1; i >= 0; --i) {
        used += TwipsToPixels(model_->RowHeight(rowMap_[i]));
        if (used > room) break;
        ++fit;
    }
    // A last row taller than the room gives a fit of 0; counting it as 1 keeps that row reachable.
    const int maxV = std::max(0, int(rowMap_.size()) - std::max(fit, 1));
    // Signals stay on: the scroll area shows or hides a bar on its range change.
    settingBars_ = true;
    // With settingBars_ on, scrollContentsBy only repaints. Without it, setting the value from the
    // model's top row would write the bar back to the model and close an open editor.
    QScrollBar* vs = verticalScrollBar();
    vs->setRange(0, maxV);
    vs->setPageStep(std::max(1, fit));
    // A top row that is itself hidden gives the next shown row after it.
    const auto it = std::lower_bound(rowMap_.begin(), rowMap_.end(), model_->TopRow());
    const int wanted = int(it - rowMap_.begin());
    // The bar clamps the value to its range, which shows when the wanted row lies past the last
    // page: with a largest value of 7 and 9 wanted, it holds 7, and the model's top row is then
    // set to the row at index 7.
    vs->setValue(wanted);
    // A top row past the last page would leave rows above it unpainted though they fit: the page ends full.
    if (vs->value() < wanted && vs->value() < int(rowMap_.size())) model_->SetTopRow(rowMap_[size_t(vs->value())]);
    model_->SetClientHeight(PixelsToTwips(viewport()->height()));

    int total = 0;
    for (int c = model_->FixedCols(); c < model_->Cols(); ++c)
        if (!model_->ColHidden(c)) total += TwipsToPixels(model_->ColWidth(c));
    QScrollBar* hs = horizontalScrollBar();
    // The range is the width of the scrollable columns that does not fit beside the fixed ones, or
    // 0 when they all fit.
    hs->setRange(0, std::max(0, total - (viewport()->width() - fixedWidthPx())));
    hs->setPageStep(std::max(1, viewport()->width() - fixedWidthPx()));
    settingBars_ = false;
}

// Writes the bars' positions into the model as a top row and a left column. It needs a current row
// map, because the bar's value is an index into it.
void GridView::syncTopFromScroll() {
    rebuildRowMap();
    const int v = verticalScrollBar()->value();
    // With no shown rows, or a value outside the map, the model's own top row is kept.
    const int top = v >= 0 && v < int(rowMap_.size()) ? rowMap_[v] : model_->TopRow();
    // Left column: the first scrollable column whose right edge lies past the scrolled offset.
    int x = 0, left = model_->FixedCols();
    const int h = horizontalScrollBar()->value();
    for (int c = model_->FixedCols(); c < model_->Cols(); ++c) {
        if (model_->ColHidden(c)) continue;
        const int w = TwipsToPixels(model_->ColWidth(c));
        // Set before the test, so that an offset past all columns still ends on the last shown
        // one. With widths 50 and 60 and an offset of 50, the first column ends exactly at 50 and
        // is passed over; the second becomes the left one.
        left = c;
        if (x + w > h) break;
        x += w;
    }
    model_->SetScrollPos(top, left);
}

void GridView::scrollContentsBy(int, int) {
    if (settingBars_) {
        viewport()->update();
        return;
    }
    syncTopFromScroll();
    // The editor is placed at a fixed spot in the viewport and would end up over another cell.
    // Only the widget goes: the model's edit is neither committed nor cancelled here, and
    // keepEditing can put a new editor on it.
    if (editor_) closeEditor();
    viewport()->update();
}

void GridView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The page size and both ranges depend on the viewport's size, so they are worked out again
    // after each resize.
    updateScrollBars();
}

// ---- geometry ----

int GridView::fixedHeightPx() const {
    int h = 0;
    for (int r = 0; r < model_->FixedRows(); ++r)
        if (!model_->RowHidden(r)) h += TwipsToPixels(model_->RowHeight(r));
    return h;
}

int GridView::fixedWidthPx() const {
    int w = 0;
    for (int c = 0; c < model_->FixedCols(); ++c)
        if (!model_->ColHidden(c)) w += TwipsToPixels(model_->ColWidth(c));
    return w;
}

// Fixed rows are summed from the top; data rows are reached by walking from the top row, which
// sits just below the fixed ones. A row above the top row gets a position further up, possibly
// negative: with 20 pixels of fixed rows, rows of 20 and top row 5, row 7 is at 60 and row 4 at 0.
// The row map must be current, as this does not rebuild it.
int GridView::rowTopPx(int row) const {
    if (row < model_->FixedRows()) {
        int y = 0;
        for (int r = 0; r < row; ++r)
            if (!model_->RowHidden(r)) y += TwipsToPixels(model_->RowHeight(r));
        return y;
    }
    const int top = model_->TopRow();
    int y = fixedHeightPx();
    const int step = row >= top ? 1 : -1;
    for (int r = top; r != row; r += step) {
        // Going down, the walk crosses row r itself; going up, it crosses the row before it.
        const int rr = step > 0 ? r : r - 1;
        if (rr < 0 || rr >= model_->Rows()) break;
        if (!model_->RowHidden(rr) && std::binary_search(rowMap_.begin(), rowMap_.end(), rr))
            y += step * TwipsToPixels(model_->RowHeight(rr));
        // Far outside the viewport the exact position no longer matters, so the walk stops instead
        // of going through a long list. The result then only says that the row is off screen.
        if (y > viewport()->height() + 10000 || y < -10000) break;
    }
    return y;
}

int GridView::colLeftPx(int col) const {
    int x = 0;
    if (col < model_->FixedCols()) {
        for (int c = 0; c < col; ++c)
            if (!model_->ColHidden(c)) x += TwipsToPixels(model_->ColWidth(c));
        return x;
    }
    // Scrollable columns start at the right edge of the fixed ones and move left by the scroll
    // offset, so the result can lie under the fixed columns or be negative.
    x = fixedWidthPx() - horizontalScrollBar()->value();
    for (int c = model_->FixedCols(); c < col; ++c)
        if (!model_->ColHidden(c)) x += TwipsToPixels(model_->ColWidth(c));
    return x;
}


namespace {

// A format of digits, thousands commas and a point only ("#,##0.00", "0.##"), or none (the number's own
// text): the text of a number then takes its width from its shape alone (sign, whole digits, decimals
// shown) where the font's digits are all as wide, so one number of each shape stands for every other of it.
class NumberShapes {
public:
    // A column made this way is not valid, so its texts are measured without the shortcut by
    // shape.
    NumberShapes() = default;
    // Reads the decimals from the format: decimals_ is the most that can show, fixed_ the number
    // that show even as zeros, set by the last "0" after the point. "#,##0.00" gives 2 and 2,
    // "0.##" gives 2 and 0. Another character, a second point or a comma after the point returns
    // early and leaves the object invalid.
    explicit NumberShapes(const QString& format) {
        if (format.isEmpty()) {
            valid_ = plain_ = true;
            return;
        }
        const qsizetype point = format.indexOf(u'.');
        for (qsizetype i = 0; i < format.size(); ++i) {
            const QChar ch = format.at(i);
            if (ch == u'.' ? i != point : !(ch == u'#' || ch == u'0' || ch == u',')) return;
            if (point >= 0 && i > point) {
                if (ch == u',') return;
                ++decimals_;
                if (ch == u'0') fixed_ = decimals_;
            }
        }
        // kPowers ends at the sixth power of ten, so a format with more decimals must not be used
        // to index it.
        valid_ = decimals_ <= 6;
    }
    bool Valid() const { return valid_; }
    // The shape of v, or -1 where the rounding is too near a half to be sure of it (Format rounds the
    // decimal form, this the binary one) or the number too large.
    qint64 Of(double v) const {
        // Without a format the shape is the sign in bit 0, the text's length from bit 1 up and a
        // point flag in bit 8. A negative number whose text has 5 characters and a point gives 1 +
        // 10 + 256 = 267. The buffer's 48 characters keep the length clear of the flag.
        if (plain_) {
            char text[48];
            const int n = PlainNumberChars(v, text);
            if (n == 0) return -1;
            return (v < 0 ? 1 : 0) | qint64(n) << 1 | (std::memchr(text, '.', size_t(n)) ? 1 << 8 : 0);
        }
        // Scales the number so that its shown decimals become whole digits. For 1234.5 with "0.##"
        // x is 123450.
        const double x = std::fabs(v) * kPowers[decimals_];
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // turned away along with numbers too large.
        if (!(x < 1e15)) return -1;
        const double whole = std::floor(x);
        if (std::fabs(x - whole - 0.5) < 1e-6) return -1;
        qint64 r = qint64(x - whole < 0.5 ? whole : whole + 1);
        // A number that rounds to zero, and negative zero, get no shape, so their own text is
        // measured.
        if (r == 0 && (v != 0 || std::signbit(v))) return -1;
        int shown = decimals_;
        qint64 frac = r % qint64(kPowers[decimals_]);
        // Drops trailing zeros the format does not force. For 123450 with two decimals the
        // fraction is 50; one zero goes, leaving 5 and one decimal shown.
        while (shown > fixed_ && frac % 10 == 0) {
            frac /= 10;
            --shown;
        }
        int digits = 0;
        for (qint64 n = r / qint64(kPowers[decimals_]); n > 0; n /= 10) ++digits;
        // The sign is bit 0, the whole digits start at bit 1 and the decimals at bit 8. As x is
        // below 1e15 there are at most 15 digits, which stay under bit 8. For 1234.5 this gives 8
        // + 256 = 264, the same as for 9876.5. The codes compare only within one format, so each
        // column keeps its own set.
        return (v < 0 ? 1 : 0) | qint64(digits) << 1 | qint64(shown) << 8;
    }

private:
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    int decimals_ = 0, fixed_ = 0;
    bool valid_ = false;
    bool plain_ = false;
};

// Shapes stand for widths only if swapping one digit for another leaves the width as it was. The
// widths are compared exactly, and one that differs turns the shortcut off for the font.
bool DigitsEquallyWide(const QFont& font) {
    const QFontMetricsF m(font);
    const qreal zero = m.horizontalAdvance(u'0');
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (m.horizontalAdvance(QChar(d)) != zero) return false;
    return true;
}

} // namespace

// Widens columns to their headings and, for number, currency and "Code" columns, to their values.
// It first notes the headings and the columns to measure, then goes through the data rows once,
// and last sets the widths. Most of the care goes into not building and measuring a text for each
// cell.
void GridView::FitColumns() {
    if (!model_) return;
    // Measured bold: a totals row shows its figures so.
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics plain(font());
    const bool tabular = DigitsEquallyWide(boldFont);
    // Widest text of each column in pixels; 0 means nothing was measured, and such a column keeps
    // its width.
    std::vector<int> widest(size_t(model_->Cols()), 0);
    // The columns whose values are measured go down the rows together: a column at a time read every
    // row of a long list once per column.
    struct Values {
        int col;
        WidestText texts;
        NumberShapes shapes;
        // Shapes whose width is already counted; the next number of the same shape is skipped
        // before its text is built.
        QSet<qint64> seen;
        // Numbers met lately, by their bits (0 for none): the same number is the same text, and a column's
        // figures repeat.
        std::array<quint64, 1024> met{};
    };
    // Each element carries 8 KB for the numbers met lately; a deque adds new ones without moving
    // those already there.
    std::deque<Values> values;
    for (int c = model_->FixedCols(); c < model_->Cols(); ++c) {
        if (model_->ColHidden(c)) continue;
        // A heading of one line (a merged one spans more columns and is left alone).
        for (int r = 0; r < model_->FixedRows(); ++r) {
            // Equal text in the column to the left or right is taken as the sign of a merged
            // heading.
            const QString heading = model_->TextMatrix(r, c);
            const bool merged = (c > model_->FixedCols() && model_->TextMatrix(r, c - 1) == heading) ||
                                (c + 1 < model_->Cols() && model_->TextMatrix(r, c + 1) == heading);
            if (!heading.isEmpty() && !heading.contains(u'\n') && !merged)
                widest[size_t(c)] = std::max(widest[size_t(c)], plain.horizontalAdvance(heading));
        }
        const bool number = model_->IsNumericCol(c) || model_->ColDataType(c) == gdtCurrency;
        const bool code = model_->ColKey(c).compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0;
        if (!number && !code) continue;
        // A combo column shows its items' texts, not its numbers.
        const bool shaped = number && tabular && model_->ColComboList(c).isEmpty();
        values.push_back({c, WidestText(boldFont), shaped ? NumberShapes(model_->ColFormat(c)) : NumberShapes(), {}});
        if (!number) values.back().texts.EstimateOnly();
    }
    for (int r = model_->FixedRows(); r < model_->Rows(); ++r)
        for (Values& x : values) {
            double v;
            if (model_->HeldNumber(r, x.col, &v)) {
                // The number 0.0 has all its bits clear and would look like an empty slot; the
                // exclusive or gives it another value. The one number that this turns into 0 is
                // never skipped, just measured again.
                const quint64 bits = std::bit_cast<quint64>(v) ^ 0x5bd1e995u;
                // The multiplication spreads the bits and the shift keeps the upper 10 of 64, an
                // index from 0 to 1023 that fits the array. Two numbers sharing a slot push each
                // other out, which costs a repeated check but not a wrong width.
                quint64& slot = x.met[(bits * 0x9e3779b97f4a7c15ull) >> 54];
                if (slot == bits && bits != 0) continue;
                slot = bits;
                if (x.shapes.Valid()) {
                    const qint64 shape = x.shapes.Of(v);
                    // A number of unsure shape falls through and has its text measured like any
                    // other.
                    if (shape >= 0) {
                        if (x.seen.contains(shape)) continue;
                        x.seen.insert(shape);
                    }
                }
            }
            x.texts.Add(model_->DisplayText(r, x.col));
        }
    for (Values& x : values) widest[size_t(x.col)] = std::max(widest[size_t(x.col)], x.texts.Width());
    for (int c = model_->FixedCols(); c < model_->Cols(); ++c) {
        // The text's margins within the cell (paintCell) and the grid line.
        const int need = widest[size_t(c)] + 6;
        // Columns are only made wider. With a widest text of 50 pixels the need is 56: a column of
        // 40 grows to that, one of 80 stays.
        if (widest[size_t(c)] > 0 && TwipsToPixels(model_->ColWidth(c)) < need) model_->SetColWidth(c, PixelsToTwips(need));
    }
}

// Indexes outside the grid give a null rectangle. For the others it may lie off screen or under
// the fixed area, since scrolling is already counted in; painting has to clip.
QRect GridView::CellRect(int row, int col) const {
    if (row < 0 || col < 0 || row >= model_->Rows() || col >= model_->Cols()) return {};
    return QRect(colLeftPx(col), rowTopPx(row), TwipsToPixels(model_->ColWidth(col)),
                 TwipsToPixels(model_->RowHeight(row)));
}

// Starts at the first cell's corner and adds up the shown rows and columns only, so hidden ones
// within a merged range take no space. Data rows are looked up in the row map, which also leaves
// out rows under collapsed nodes.
QRect GridView::rangeRect(int r1, int c1, int r2, int c2) const {
    QRect a = CellRect(r1, c1);
    int w = 0, h = 0;
    for (int c = c1; c <= c2; ++c)
        if (!model_->ColHidden(c)) w += TwipsToPixels(model_->ColWidth(c));
    for (int r = r1; r <= r2; ++r)
        if (r < model_->FixedRows() ? !model_->RowHidden(r) : std::binary_search(rowMap_.begin(), rowMap_.end(), r))
            h += TwipsToPixels(model_->RowHeight(r));
    return QRect(a.left(), a.top(), w, h);
}

void GridView::HitTest(const QPoint& pos, int* row, int* col) const {
    *row = *col = -1;
    // The cast changes only the cached row map. Mouse input can come after a model change but
    // before the queued refresh, when the map is still the old one.
    const_cast<GridView*>(this)->rebuildRowMap();
    int y = 0;
    for (int r = 0; r < model_->FixedRows(); ++r) {
        if (model_->RowHidden(r)) continue;
        const int h = TwipsToPixels(model_->RowHeight(r));
        if (pos.y() < y + h) { *row = r; break; }
        y += h;
    }
    if (*row < 0) {
        // The search starts at the top row, right below the fixed rows, and stops at the
        // viewport's bottom, so its cost does not grow with the list. A point below the last row
        // leaves the row at -1.
        auto it = std::lower_bound(rowMap_.begin(), rowMap_.end(), model_->TopRow());
        for (; it != rowMap_.end() && y <= viewport()->height(); ++it) {
            const int h = TwipsToPixels(model_->RowHeight(*it));
            if (pos.y() < y + h) { *row = *it; break; }
            y += h;
        }
    }
    int x = 0;
    for (int c = 0; c < model_->FixedCols(); ++c) {
        if (model_->ColHidden(c)) continue;
        const int w = TwipsToPixels(model_->ColWidth(c));
        if (pos.x() < x + w) { *col = c; return; }
        x += w;
    }
    x -= horizontalScrollBar()->value();
    for (int c = model_->FixedCols(); c < model_->Cols(); ++c) {
        if (model_->ColHidden(c)) continue;
        const int w = TwipsToPixels(model_->ColWidth(c));
        // The third test keeps out the part of a scrolled column that lies beneath the fixed ones,
        // where the point belongs to a fixed column.
        if (pos.x() < x + w && pos.x() >= x && pos.x() >= fixedWidthPx()) { *col = c; return; }
        x += w;
    }
}

// ---- painting ----

bool GridView::isBooleanCell(int row, int col) const {
    // An empty grid has no current cell: Enter there starts nothing.
    return row >= model_->FixedRows() && col >= 0 && col < model_->Cols() && model_->ColDataType(col) == gdtBoolean;
}

// Paints one cell or one merged range; content and colours come from the range's first cell. The
// order matters: background and grid lines first, then the tree and the picture, each taking its
// share from the text's rectangle, then the text or check box, and on top the button and the focus
// frame.
void GridView::paintCell(QPainter& p, int r1, int c1, int r2, int c2, const QRect& rect) {
    const bool fixed = r1 < model_->FixedRows() || c1 < model_->FixedCols();
    const QPalette& pal = palette();
    QColor bg = fixed ? pal.color(QPalette::Button) : pal.color(QPalette::Base);
    QColor fg = fixed ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Text);
    if (model_->HasCellBackColor(r1, c1)) bg = ToQColor(model_->CellBackColor(r1, c1));
    if (model_->HasCellForeColor(r1, c1)) fg = ToQColor(model_->CellForeColor(r1, c1));
    // In a merged range it is enough that the current cell lies anywhere within it.
    const bool current = r1 <= model_->Row() && model_->Row() <= r2 && c1 <= model_->Col() && model_->Col() <= c2;
    // The selection overrides the cell's own colours. In free selection mode the current cell
    // keeps them, so that it stands out from the rest of the selected range.
    if (!fixed && model_->IsCellSelected(r1, c1) && !(current && model_->SelectionMode() == gselFree)) {
        bg = pal.color(QPalette::Highlight);
        fg = pal.color(QPalette::HighlightedText);
    }
    p.fillRect(rect, bg);
    p.setPen(pal.color(QPalette::Mid));
    // Each cell draws only its right and bottom line; the neighbours supply the other two, so
    // lines are not doubled.
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());

    QRect text = rect.adjusted(2, 0, -3, 0);
    // Outline tree: indentation and the expand button in the outline column.
    if (!fixed && model_->OutlineBar() != gobNone && c1 == model_->OutlineCol()) {
        const int indent = model_->RowOutlineLevel(r1) * 12;
        // Each outline level moves the box 12 pixels to the right: level 2 in a cell starting at
        // 100 puts it at 126 and the text at 138. mousePressEvent works out the same position for
        // its hit test, so both must change together.
        const int bx = rect.left() + 2 + indent;
        // A subtotal row without children gets no box, but its text is still indented, so texts of
        // one level line up.
        if (model_->IsSubtotal(r1) && model_->FirstChild(r1) >= 0) {
            QRect btn(bx, rect.center().y() - 4, 9, 9);
            p.setPen(fg);
            p.drawRect(btn);
            p.drawLine(btn.left() + 2, btn.center().y(), btn.right() - 2, btn.center().y());
            if (model_->IsCollapsed(r1)) p.drawLine(btn.center().x(), btn.top() + 2, btn.center().x(), btn.bottom() - 2);
        }
        text.setLeft(bx + 12);
    }
    const QVariant pic = model_->CellPicture(r1, c1);
    if (pic.isValid()) {
        QPixmap pm;
        if (pic.canConvert<QPixmap>()) pm = pic.value<QPixmap>();
        else if (pic.canConvert<QIcon>()) pm = pic.value<QIcon>().pixmap(16, 16);
        else if (pic.canConvert<QImage>()) pm = QPixmap::fromImage(pic.value<QImage>());
        if (!pm.isNull()) {
            // Neither side may exceed the row height less 2. The pixmap is drawn into that size,
            // so a larger one is scaled down.
            const QSize s = pm.size().boundedTo(QSize(rect.height() - 2, rect.height() - 2));
            const int a = model_->CellPictureAlignment(r1, c1);
            // The three right alignments put the picture at the right edge and shorten the text
            // there; the others put it before the text. The picture is centred vertically in
            // either case.
            if (a >= galRightTop && a <= galRightBottom) {
                p.drawPixmap(QRect(rect.right() - s.width(), rect.center().y() - s.height() / 2, s.width(), s.height()), pm);
                text.setRight(std::min(text.right(), rect.right() - s.width() - 2));
            } else {
                p.drawPixmap(QRect(text.left(), rect.center().y() - s.height() / 2, s.width(), s.height()), pm);
                text.setLeft(text.left() + s.width() + 2);
            }
        }
    }
    if (isBooleanCell(r1, c1) && !fixed) {
        QStyleOptionButton o;
        o.rect = QRect(rect.center().x() - 7, rect.center().y() - 7, 14, 14);
        o.state = QStyle::State_Enabled | (truthy(model_->TextMatrix(r1, c1)) ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, this);
    } else {
        const bool numeric = model_->IsNumericCol(c1) || model_->ColDataType(c1) == gdtCurrency;
        const int a = r1 < model_->FixedRows() ? model_->FixedAlignment(c1) : model_->ColAlignment(c1);
        // Only data rows align numbers to the right by default; a heading with general alignment
        // is centred by the next line.
        Qt::Alignment al = toQtAlign(a, numeric && r1 >= model_->FixedRows());
        if (r1 < model_->FixedRows() && a == galGeneral) al = Qt::AlignCenter;
        int flags = int(al);
        if (model_->WordWrap()) flags |= Qt::TextWordWrap;
        QFont f = font();
        if (model_->CellFontBold(r1, c1)) {
            f.setBold(true);
        }
        p.setFont(f);
        p.setPen(fg);
        const QString shown = model_->DisplayText(r1, c1);
        // Wrapped text is left to the painter. A single line is shortened with the metrics of the
        // font just set, bold included, to the room left by the tree and the picture.
        p.drawText(text, flags, model_->WordWrap() ? shown : FitText(QFontMetrics(f), shown, text.width()));
    }
    // The current cell's button: "..." lists get a cell button, other lists a drop-down mark.
    if (current && !fixed && model_->Editable() != gedNone && !model_->ColComboList(c1).isEmpty() && c2 == c1) {
        // The strip is kButtonPx wide at the right edge, the same width mousePressEvent tests for
        // a click on it.
        QRect btn(rect.right() - kButtonPx, rect.top(), kButtonPx, rect.height() - 1);
        QStyleOptionButton o;
        o.rect = btn;
        o.state = QStyle::State_Enabled | QStyle::State_Raised;
        o.text = model_->ColComboList(c1) == QLatin1String("...") ? QStringLiteral("…") : QStringLiteral("▾");
        style()->drawControl(QStyle::CE_PushButton, &o, &p, this);
    }
    if (current && !fixed && hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    (void)r2;
}

void GridView::paintEvent(QPaintEvent*) {
    if (!model_->Redraw()) return;
    rebuildRowMap();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), model_->BackColorBkg() ? ToQColor(model_->BackColorBkg()) : palette().color(QPalette::Window));
    const int H = viewport()->height(), W = viewport()->width();
    const int fixH = fixedHeightPx(), fixW = fixedWidthPx();

    // Visible rows: fixed ones, then data rows from the top row down.
    std::vector<int> rows;
    for (int r = 0; r < model_->FixedRows(); ++r)
        if (!model_->RowHidden(r)) rows.push_back(r);
    int y = fixH;
    // Collects shown rows from the top row until the viewport is full; the last one may be cut off
    // at the bottom.
    for (auto it = std::lower_bound(rowMap_.begin(), rowMap_.end(), model_->TopRow()); it != rowMap_.end() && y < H;
         ++it) {
        rows.push_back(*it);
        y += TwipsToPixels(model_->RowHeight(*it));
    }
    std::vector<int> cols;
    for (int c = 0; c < model_->Cols(); ++c) {
        if (model_->ColHidden(c)) continue;
        const int x = colLeftPx(c);
        // Skips scrollable columns that lie wholly to the right of the viewport or wholly under
        // the fixed columns.
        if (c >= model_->FixedCols() && (x > W || x + TwipsToPixels(model_->ColWidth(c)) < fixW)) continue;
        cols.push_back(c);
    }

    // Data area first, clipped below and right of the fixed area; then the fixed parts over it.
    auto paintPart = [&](bool fixedRows, bool fixedCols) {
        // The four clips divide the viewport without overlap. With fixed parts of 40 by 20 in a
        // viewport of 400 by 300, the data part is 360 by 280 starting at (40, 20). A half
        // scrolled column is cut at that edge and does not paint over the fixed ones.
        QRect clip(fixedCols ? 0 : fixW, fixedRows ? 0 : fixH, fixedCols ? fixW : W - fixW, fixedRows ? fixH : H - fixH);
        p.setClipRect(clip);
        QList<QRect> done;
        for (int r : rows) {
            if ((r < model_->FixedRows()) != fixedRows) continue;
            for (int c : cols) {
                if ((c < model_->FixedCols()) != fixedCols) continue;
                int r1, c1, r2, c2;
                model_->MergedRange(r, c, &r1, &c1, &r2, &c2);
                if (r1 != r2 || c1 != c2) {
                    // Clip merged ranges to the visible rows so a long run of equal cells stays cheap.
                    if (r1 < r && !(r1 < model_->FixedRows()) && r1 < model_->TopRow()) r1 = model_->TopRow();
                    QRect rect = rangeRect(r1, c1, r2, c2);
                    // Each visible cell of a merged range leads to the same rectangle, so the
                    // range is painted at the first one and skipped at the rest.
                    if (done.contains(rect)) continue;
                    done << rect;
                    paintCell(p, r1, c1, r2, c2, rect);
                } else {
                    paintCell(p, r, c, r, c, CellRect(r, c));
                }
            }
        }
    };
    paintPart(false, false);
    paintPart(false, true);
    paintPart(true, false);
    paintPart(true, true);
}

// ---- editing ----

void GridView::onStartEdit(int row, int col) {
    // There is one editor at a time. Removing the old one first also makes its late signals fail
    // the editor_ checks below. The edit itself lives in the model; the widget only shows and
    // changes its edit text.
    closeEditor();
    const QString list = model_->ColComboList(col);
    const QRect rect = CellRect(row, col);
    // A list makes a combo box. Columns without a list, and those with "...", get a line edit.
    if (!list.isEmpty() && list != QLatin1String("...")) {
        const GridComboList cl = GridComboList::Parse(list);
        auto* cb = new QComboBox(viewport());
        cb->setEditable(cl.editable);
        // The shown text and the stored value of an item can differ; the value goes in as item
        // data, and the current item is then looked up by it.
        for (const auto& i : cl.items) cb->addItem(i.text, i.value);
        const int at = cb->findData(model_->EditText());
        if (at >= 0) cb->setCurrentIndex(at);
        else if (cl.editable) cb->setEditText(model_->EditText());
        // A pick from the list is the cell's edit text at once: leaving the cell by a click keeps it, as
        // Enter and Tab do.
        connect(cb, &QComboBox::activated, this, [this, cb](int i) {
            // A closed editor lives on until the event loop deletes it, so a signal may still
            // arrive; it must not change a later edit.
            if (editor_ != cb || !model_->IsEditing()) return;
            // An item without a value of its own stands for its text.
            const QString value = cb->itemData(i).toString();
            model_->SetEditText(value.isNull() ? cb->itemText(i) : value);
        });
        if (cl.editable)
            connect(cb, &QComboBox::editTextChanged, this, [this, cb] {
                if (editor_ == cb && model_->IsEditing()) model_->SetEditText(editorText());
            });
        editor_ = cb;
    } else {
        auto* le = new QLineEdit(viewport());
        // Filled before the signal is connected, so that the starting text is not written back as
        // if it had been typed.
        le->setText(model_->EditText());
        le->selectAll();
        // The model holds what the editor shows: a commit by a click elsewhere checks the text as typed.
        connect(le, &QLineEdit::textChanged, this, [this, le](const QString& text) {
            if (editor_ == le && model_->IsEditing()) model_->SetEditText(text);
        });
        editor_ = le;
    }
    editor_->setObjectName(QStringLiteral("GridEditor"));
    editor_->setGeometry(rect);
    // The filter lets eventFilter take Escape, Enter and Tab before the editor acts on them.
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus();
}

void GridView::closeEditor() {
    if (!editor_) return;
    QWidget* e = editor_;
    // Cleared before anything else, so that focus changes and signals set off by the lines below
    // find no editor and a nested call returns at once.
    editor_ = nullptr;
    e->removeEventFilter(this);
    e->hide();
    // Deletion is put off because this can run inside the editor's own key handling: Enter commits
    // from eventFilter, and the model's end signal leads here.
    e->deleteLater();
    setFocus();
}

void GridView::onEditEnded() { closeEditor(); }

// Gives the value to store, not always the text shown. It reads the list of the model's edit
// column, so a combo box must belong to the running edit. With no editor open the model's edit
// text is the answer.
QString GridView::editorText() const {
    if (auto* cb = qobject_cast<QComboBox*>(editor_)) {
        const GridComboList cl = GridComboList::Parse(model_->ColComboList(model_->EditCol()));
        // Typing in an editable combo box leaves its current index as it was, so the index counts
        // only while the text still matches that item. Otherwise the typed text is looked up in
        // the list.
        return cb->currentIndex() >= 0 && cb->currentText() == cb->itemText(cb->currentIndex()) ? cb->currentData().toString()
                                                                                                : cl.ValueOf(cb->currentText());
    }
    if (auto* le = qobject_cast<QLineEdit*>(editor_)) return le->text();
    return model_->EditText();
}

// Brings the user back to an unfinished edit, for instance after a refused move, and makes a new
// editor if scrolling has removed the old one.
void GridView::keepEditing() {
    if (!model_->IsEditing()) return;
    if (!editor_) onStartEdit(model_->EditRow(), model_->EditCol());
    if (editor_) editor_->setFocus();
}

// Watches the two scroll bars for presses and the open editor for keys. Returning true swallows
// the event, so the watched widget never sees it.
bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == verticalScrollBar() || watched == horizontalScrollBar()) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        bool cancel = false;
        emit BeforeScroll(cancel);
        if (cancel) {
            if (hasFocus() && focusBefore_) focusBefore_->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Escape) {
            model_->CancelEdit();
            return true;
        }
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || tab) {
            // Read before the commit, as they tell afterwards whether the cursor is still on the
            // edited cell. Tab moves on only if the edit has ended and nothing else has moved the
            // cursor meanwhile.
            const int row = model_->EditRow(), col = model_->EditCol();
            model_->CommitEdit(editorText());
            // Tab goes on to the next cell, so that what is typed next does not land in this one again.
            if (tab && !model_->IsEditing() && model_->Row() == row && model_->Col() == col)
                moveCursor(row, nextVisibleCol(col, k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier) ? -1 : 1), false);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// Keeps the cell's way of writing: "False" becomes "True", while "0" or an empty cell becomes "1"
// and "-1" becomes "0". The change runs as a normal edit, so EditCell can refuse it and then
// nothing is altered.
void GridView::toggleBoolean(int row, int col) {
    const QString old = model_->TextMatrix(row, col);
    const bool word = old.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                      old.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
    const bool on = !truthy(old);
    if (!model_->EditCell()) return;
    // EditCell may have opened an editor through the model's signal; the new value is already
    // known, so the widget goes before the commit.
    closeEditor();
    model_->CommitEdit(word ? (on ? QStringLiteral("True") : QStringLiteral("False"))
                            : (on ? QStringLiteral("1") : QStringLiteral("0")));
}

// ---- mouse and keys ----

int GridView::resizeColAt(const QPoint& pos) const {
    // Columns are resized from the heading band only; elsewhere the answer is -1.
    if (pos.y() >= fixedHeightPx()) return -1;
    for (int c = 0; c < model_->Cols(); ++c) {
        if (model_->ColHidden(c)) continue;
        const int right = colLeftPx(c) + TwipsToPixels(model_->ColWidth(c));
        // The border can be caught 3 pixels to either side: one at 100 answers from 97 to 103.
        // Between two borders that close, the left column wins.
        if (std::abs(pos.x() - right) <= 3) return c;
    }
    return -1;
}

// The common way for keys and clicks to move the current cell, or with extend the end of the
// selection. Where the model does not allow selections, extend is an ordinary move. A row or
// column of -1, as nextVisibleRow gives for an empty grid, does nothing.
void GridView::moveCursor(int row, int col, bool extend) {
    if (row < 0 || col < 0) return;
    if (extend && model_->AllowSelection()) model_->SetSel(row, col);
    else if (!model_->MoveTo(row, col)) {
        // A refused edit stays where it was typed, to be corrected.
        keepEditing();
        return;
    }
    // The order counts: a top row set by ShowCell has to reach the scroll bar through
    // updateScrollBars before syncTopFromScroll writes the bar's position back to the model. The
    // other way round, the old position would replace it.
    model_->ShowCell(row, col);
    updateScrollBars();
    syncTopFromScroll();
    viewport()->update();
}

// Goes through the possible targets in order, each returning once it has taken the press: a
// handler's cancel, other buttons, a column border, the heading, the tree box. Only then does the
// cursor move, and after it comes a check box, a button or an editor.
void GridView::mousePressEvent(QMouseEvent* e) {
    setFocus();
    bool cancel = false;
    emit BeforeMouseDown(e->button(), e->modifiers(), e->pos(), cancel);
    if (cancel) return;
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    if ((resizeCol_ = resizeColAt(e->pos())) >= 0) {
        emit BeforeUserResize(-1, resizeCol_, cancel);
        if (cancel) {
            resizeCol_ = -1;
            return;
        }
        // The start position and width stay fixed for the whole drag; resizeCol_ at 0 or above
        // marks it as running until the release.
        resizeStartX_ = e->pos().x();
        resizeStartW_ = model_->ColWidth(resizeCol_);
        return;
    }
    int r, c;
    HitTest(e->pos(), &r, &c);
    if (r < 0 || c < 0) return;
    if (r < model_->FixedRows()) {
        // A press in the heading may become a sort or a column move, which is decided at the
        // release. Fixed columns take part in neither.
        dragCol_ = c >= model_->FixedCols() ? c : -1;
        dragStartX_ = e->pos().x();
        dragging_ = false;
        return;
    }
    const QRect rect = CellRect(r, c);
    if (model_->OutlineBar() != gobNone && c == model_->OutlineCol() && model_->IsSubtotal(r) &&
        model_->FirstChild(r) >= 0) {
        const int bx = rect.left() + 2 + model_->RowOutlineLevel(r) * 12;
        // The target is the 9 pixel box and 2 pixels after it: a box starting at 126 answers from
        // 126 to 136.
        if (e->pos().x() >= bx && e->pos().x() < bx + 11) {
            model_->SetIsCollapsed(r, !model_->IsCollapsed(r));
            return;
        }
    }
    // A press on a fixed column of a data row makes the first scrollable column current.
    if (c < model_->FixedCols()) c = model_->FixedCols() < model_->Cols() ? model_->FixedCols() : c;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (model_->SelectionMode() == gselListBox && ctrl) {
        // The rows chosen so far by click or Shift stay chosen when Ctrl adds one more.
        const QList<int> chosen = model_->SelectedRowList();
        for (int x : chosen) model_->SetIsSelected(x, true);
        model_->SetIsSelected(r, !chosen.contains(r));
        model_->MoveTo(r, c);
    } else {
        // A press without Ctrl starts a new choice, so the marks of earlier ones are removed
        // before the cursor moves.
        if (model_->SelectionMode() == gselListBox)
            for (int x : model_->SelectedRowList()) model_->SetIsSelected(x, false);
        moveCursor(r, c, e->modifiers() & Qt::ShiftModifier);
    }
    // Sent after the move, so that handlers find the clicked cell as the current one.
    emit model_->Click();
    // If the move was refused or a handler went elsewhere, the clicked cell is no longer current
    // and must not be toggled or edited.
    if (model_->Row() != r || model_->Col() != c) return;
    if (model_->Editable() != gedNone && isBooleanCell(r, c)) toggleBoolean(r, c);
    else if (model_->Editable() != gedNone && !model_->ColComboList(c).isEmpty() &&
             e->pos().x() >= rect.right() - kButtonPx) {
        if (model_->ColComboList(c) == QLatin1String("...")) model_->ClickCellButton(r, c);
        else model_->EditCell();
    }
}

void GridView::mouseMoveEvent(QMouseEvent* e) {
    if (resizeCol_ >= 0) {
        // The width is worked out from the start of the drag and not from the last move, so
        // rounding between pixels and twips does not add up. It stops at 0.
        model_->SetColWidth(resizeCol_, std::max(0, resizeStartW_ + PixelsToTwips(e->pos().x() - resizeStartX_)));
        return;
    }
    // Up to 6 pixels of movement still count as a click. Once past that, the press stays a drag
    // even if the pointer comes back.
    if (dragCol_ >= 0 && std::abs(e->pos().x() - dragStartX_) > 6) dragging_ = true;
    viewport()->setCursor(resizeColAt(e->pos()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void GridView::mouseReleaseEvent(QMouseEvent* e) {
    if (resizeCol_ >= 0) {
        const int col = resizeCol_;
        resizeCol_ = -1;
        emit AfterUserResize(-1, col);
        return;
    }
    if (dragCol_ >= 0) {
        int r, c;
        HitTest(e->pos(), &r, &c);
        // A drag ends in a column move only over another scrollable column; a release outside the
        // columns gives -1 and moves nothing.
        if (dragging_ && c >= model_->FixedCols() && c != dragCol_) model_->MoveColumn(dragCol_, c);
        else if (!dragging_ && model_->ExplorerBarSort()) {
            // The column's data remembers the last direction: the first click sorts ascending, the
            // next descending, and so on in turn.
            const bool asc = model_->ColData(dragCol_).toInt() != gsortAscending;
            model_->Sort(dragCol_, asc ? gsortAscending : gsortDescending);
            model_->SetColData(dragCol_, asc ? gsortAscending : gsortDescending);
        }
        dragCol_ = -1;
        dragging_ = false;
    }
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e) {
    int r, c;
    HitTest(e->pos(), &r, &c);
    if (r < model_->FixedRows() || c < 0) return;
    emit model_->DblClick();
    // Edits only if the clicked cell is still current after the handlers have run. Boolean cells
    // are left out because the press itself toggles them.
    if (model_->Row() == r && model_->Col() == c && !isBooleanCell(r, c)) model_->EditCell();
}

// Moves by step places in the list of shown rows and stops at its ends; -1 means that no row is
// shown. A step of 0 gives the row itself, or the next shown one if it is hidden.
int GridView::nextVisibleRow(int row, int step) const {
    const_cast<GridView*>(this)->rebuildRowMap();
    if (rowMap_.empty()) return -1;
    auto it = std::lower_bound(rowMap_.begin(), rowMap_.end(), row);
    long i = it - rowMap_.begin();
    // For a hidden row the search lands on the next shown one, which already is one step down.
    // With 1, 2, 5 and 6 shown and the cursor on 3, the index is 2: a step of 1 starts from 1 and
    // gives row 5, a step of -1 gives row 2.
    if (it == rowMap_.end() || *it != row) i = step > 0 ? i - 1 : i;
    i = std::clamp<long>(i + step, 0, long(rowMap_.size()) - 1);
    return rowMap_[i];
}

// Counts only shown columns and stays on the last one reached when there are no more in that
// direction. The start may lie just outside the scrollable columns; Home and End use this to land
// on the first or last shown one.
int GridView::nextVisibleCol(int col, int step) const {
    int c = col;
    for (int k = 0; k < std::abs(step); ++k) {
        int n = c + (step > 0 ? 1 : -1);
        while (n >= model_->FixedCols() && n < model_->Cols() && model_->ColHidden(n)) n += step > 0 ? 1 : -1;
        if (n < model_->FixedCols() || n >= model_->Cols()) break;
        c = n;
    }
    return c;
}

void GridView::keyPressEvent(QKeyEvent* e) {
    const int r = model_->Row(), c = model_->Col();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // The page is the number of rows that fit on the last page, and at least 1, so the page keys
    // move even in a very low viewport.
    const int page = std::max(1, verticalScrollBar()->pageStep());
    switch (e->key()) {
    case Qt::Key_Up: moveCursor(nextVisibleRow(r, -1), c, shift); return;
    case Qt::Key_Down: moveCursor(nextVisibleRow(r, 1), c, shift); return;
    case Qt::Key_PageUp: moveCursor(nextVisibleRow(r, -page), c, shift); return;
    case Qt::Key_PageDown: moveCursor(nextVisibleRow(r, page), c, shift); return;
    case Qt::Key_Left: moveCursor(r, nextVisibleCol(c, -1), shift); return;
    case Qt::Key_Right: moveCursor(r, nextVisibleCol(c, 1), shift); return;
    case Qt::Key_Home:
        // The step of 0 turns the first data row into the first shown one; Ctrl+End does the same
        // with the last row.
        if (e->modifiers() & Qt::ControlModifier) moveCursor(nextVisibleRow(model_->FixedRows(), 0), c, shift);
        else moveCursor(r, nextVisibleCol(model_->FixedCols() - 1, 1), shift);
        return;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) moveCursor(nextVisibleRow(model_->Rows() - 1, 0), c, shift);
        else moveCursor(r, nextVisibleCol(model_->Cols(), -1), shift);
        return;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isBooleanCell(r, c)) toggleBoolean(r, c);
        else model_->EditCell();
        return;
    case Qt::Key_Space:
        if (isBooleanCell(r, c) && model_->Editable() != gedNone) {
            toggleBoolean(r, c);
            return;
        }
        break;
    default: break;
    }
    // A printable character starts the edit and replaces the old text. EditCell stands last in the
    // condition because it opens the editor, which must not happen for other keys. Setting the
    // text also passes it to the model through the editor's change signal.
    if (!e->text().isEmpty() && e->text()[0].isPrint() && !isBooleanCell(r, c) && model_->EditCell()) {
        if (auto* le = qobject_cast<QLineEdit*>(editor_)) le->setText(e->text());
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void GridView::wheelEvent(QWheelEvent* e) {
    bool cancel = false;
    // Setting the bar's value directly does not send actionTriggered, so the question to the
    // handlers is asked here.
    emit BeforeScroll(cancel);
    if (cancel) return;
    // A usual wheel notch is 120 units, which gives three rows; turning away from the user is
    // positive and must lower the scroll value.
    const int steps = -e->angleDelta().y() / 40;
    verticalScrollBar()->setValue(verticalScrollBar()->value() + steps);
}

// ---- cell button pictures ----

QLabel* NewCellButtonPicture(QWidget* parent, const char* name, bool pressed, const QString& text) {
    // Draws a button in the parent's style into a 16 by 16 picture and returns it in a hidden
    // label that belongs to the parent. The label serves to hold the picture under its object
    // name.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the label takes the pixmap; a pixmap should not
        // be copied while it is still being painted on.
        QPainter p(&pm);
        QStyleOptionButton o;
        o.rect = pm.rect();
        o.state = QStyle::State_Enabled | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
        o.text = text;
        parent->style()->drawControl(QStyle::CE_PushButton, &o, &p, parent);
    }
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(pm);
    l->resize(pm.size());
    l->hide();
    return l;
}

// Puts a button picture at the right edge of a cell. A missing grid or a cell outside it is
// ignored, and a null pixmap clears the picture by storing an invalid value, which paintCell
// skips.
void SetCellButtonPicture(GridModel* grid, int row, int col, const QPixmap& picture) {
    if (!grid || row < 0 || col < 0 || row >= grid->Rows() || col >= grid->Cols()) return;
    if (picture.isNull()) {
        grid->SetCellPicture(row, col, QVariant());
        return;
    }
    grid->SetCellPictureAlignment(row, col, galRightCenter);
    grid->SetCellPicture(row, col, picture);
}
