/*
 * Holds everything a grid shows and does apart from drawing it: cells, colours, columns, outline,
 * merging, selection, scroll position, editing and sorting. A cell keeps either a text or a
 * number, and rarer settings live in short per-row lists sorted by column. Setters check their
 * indexes, change the state and then call touch() or touchStructure(), which tell listeners
 * through Changed. Moves, edits and collapses first ask through a signal whose handler can cancel,
 * and report when done. Whatever changes the number of rows or columns must end in clampCursor(),
 * so that the cursor and scroll position stay valid.
 */
#include "platform/ui/grid/GridModel.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <new>

#include "util/BulkMemory.h"
#include "util/Err.h"
#include "util/vb.h"

// ---- combo lists ----

GridComboList GridComboList::Parse(const QString& list) {
    // Reads the list notation: "..." alone is a button, a leading bar makes the list editable, and
    // bars part the items. "|#1;Yes|#2;No" gives an editable, translated list with value 1 shown
    // as Yes and 2 as No. In "#1;Yes" the semicolon is at 2, so the value is the one character
    // between it and the hash sign.
    GridComboList r;
    if (list == QLatin1String("...")) {
        r.button = true;
        return r;
    }
    QString body = list;
    if (body.startsWith(QLatin1Char('|'))) {
        r.editable = true;
        body = body.mid(1);
    }
    if (body.isEmpty()) return r;
    for (const QString& part : body.split(QLatin1Char('|'))) {
        GridComboItem item;
        if (part.startsWith(QLatin1Char('#'))) {
            const int semi = part.indexOf(QLatin1Char(';'));
            item.value = semi < 0 ? part.mid(1) : part.mid(1, semi - 1);
            item.text = semi < 0 ? item.value : part.mid(semi + 1);
            r.translated = true;
        } else {
            item.value = item.text = part;
        }
        r.items << item;
    }
    return r;
}

QString GridComboList::TextOf(const QString& value) const {
    // Only a list with "#value;text" items needs the lookup. A value that is not in the list is
    // shown as it is.
    if (!translated) return value;
    for (const auto& i : items)
        if (i.value == value) return i.text;
    return value;
}

QString GridComboList::ValueOf(const QString& text) const {
    // The reverse of TextOf(): the first item with this text wins, and a text not in the list is
    // returned unchanged.
    for (const auto& i : items)
        if (i.text == text) return i.value;
    return text;
}

// ---- display ----

namespace {

bool parseNumber(const QString& s, double* v) {
    bool ok = false;
    *v = s.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

void GridModel::Cell::SetNumber(double v) {
    // Every NaN reads and shows alike; one pattern keeps the flipped bits from ever being 0.
    if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
    // A cell holds a text or a number and not both, so the old text is dropped here.
    text = QString();
    held = std::bit_cast<quint64>(v) ^ kFlip;
}

void GridModel::Cell::SetWhole(qint64 v) {
    // A longer number such as 1234567890123456 (16 digits) is kept as text, so that none of its
    // digits are lost.
    constexpr qint64 kExact = 999'999'999'999'999; // 15 digits: CStr of the double is QString::number's text
    if (v >= -kExact && v <= kExact) SetNumber(double(v));
    else Set(QString::number(v));
}

QString GridModel::Cell::Str() const { return IsNumber() ? CStr(QVariant(Number())) : text; }

// Gives false for a text that is not a number, an empty one included; callers use this to tell a
// missing number from 0.
bool GridModel::Cell::NumberOf(double* v) const {
    if (IsNumber()) {
        *v = Number();
        return true;
    }
    return parseNumber(text, v);
}

// ---- cell storage ----

struct GridModel::CellBlock : BulkBlock {
    using BulkBlock::BulkBlock;
    // The block is raw memory. Each CellRow constructs and destroys its own cells in it, and the
    // block itself knows nothing of them.
    Cell* cells() const { return static_cast<Cell*>(Data()); }
};

GridModel::CellRow::CellRow(std::shared_ptr<CellBlock> block, Cell* cells, int n)
    : block_(std::move(block)), p_(cells), n_(n) {
    // The cells must lie inside the block passed along: the shared pointer keeps that memory alive
    // for as long as one row still uses it.
    std::uninitialized_default_construct_n(p_, n_);
}

GridModel::CellRow::CellRow(CellRow&& o) noexcept : block_(std::move(o.block_)), p_(o.p_), n_(o.n_) {
    // The emptied source has no cells left, so its destructor does not destroy those that now
    // belong to this row.
    o.p_ = nullptr;
    o.n_ = 0;
}

GridModel::CellRow& GridModel::CellRow::operator=(CellRow&& o) noexcept {
    if (this != &o) {
        // The row's own cells go before block_ is replaced, because that assignment may free the
        // memory they lie in.
        std::destroy_n(p_, n_);
        block_ = std::move(o.block_);
        p_ = o.p_;
        n_ = o.n_;
        o.p_ = nullptr;
        o.n_ = 0;
    }
    return *this;
}

// The cells go with the row; the block's memory when its last row has gone.
GridModel::CellRow::~CellRow() { std::destroy_n(p_, n_); }

// Shrinking destroys the cells at the end and keeps the block. Growing moves the row into a block
// of its own, since the cells behind it in a shared block may belong to the next row.
void GridModel::CellRow::resize(int n) {
    n = std::max(0, n);
    if (n <= n_) {
        std::destroy_n(p_ + n, n_ - n);
        n_ = n;
        return;
    }
    auto block = std::make_shared<CellBlock>(sizeof(Cell) * size_t(n));
    Cell* q = block->cells();
    std::uninitialized_move_n(p_, n_, q);
    std::uninitialized_default_construct_n(q + n_, n - n_);
    // The moved-from cells still need destroying, and this must come before block_ changes, which
    // may free their memory.
    std::destroy_n(p_, n_);
    block_ = std::move(block);
    p_ = q;
    n_ = n;
}

void GridModel::CellRow::move(int from, int to) {
    // Rotates only the stretch between the two places. In A B C D, moving 1 to 3 gives A C D B,
    // and moving 3 to 1 gives A D B C.
    if (from < to) std::rotate(p_ + from, p_ + from + 1, p_ + to + 1);
    else if (from > to) std::rotate(p_ + to, p_ + from, p_ + from + 1);
}

namespace {

// The entry of a column in a row's list kept in column order.
template <class X>
auto colLowerBound(X& v, int c) {
    // A binary search, so the list must be in column order; colReorder() restores that after
    // columns are renumbered.
    return std::lower_bound(v.begin(), v.end(), c, [](const auto& e, int col) { return e.col < col; });
}

// Null when the cell has no entry. The pointer holds only until the list next gains or loses an
// entry.
template <class X>
auto* colFind(X& v, int c) {
    const auto it = colLowerBound(v, c);
    return it != v.end() && it->col == c ? &*it : nullptr;
}

// Inserts an empty entry at its sorted place when the column has none, so the list stays
// searchable. A later insert may move the entries, so the reference must not be kept.
template <class X>
auto& colNeed(X& v, int c) {
    auto it = colLowerBound(v, c);
    if (it == v.end() || it->col != c) {
        it = v.insert(it, typename X::value_type{});
        it->col = c;
    }
    return *it;
}

// After columns moved or went: the entries of columns past n go, the rest back into column order.
template <class X>
void colReorder(X& v, int n) {
    v.erase(std::remove_if(v.begin(), v.end(), [n](const auto& e) { return e.col >= n; }), v.end());
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.col < b.col; });
}

// Gives -1, 0 or 1. In numeric order 9 comes before 10, and a cell that is no number comes after
// the numbers; two such cells compare as text without regard to case. As text, "10" comes before
// "9".
template <class C>
int compareCells(const C& a, const C& b, bool numeric) {
    if (numeric) {
        double x = 0, y = 0;
        const bool ox = a.NumberOf(&x), oy = b.NumberOf(&y);
        if (ox && oy) return x < y ? -1 : (x > y ? 1 : 0);
        if (ox != oy) return ox ? -1 : 1;
    }
    return a.Str().compare(b.Str(), Qt::CaseInsensitive);
}

} // namespace

// ---- model ----

GridModel::GridModel(QObject* parent) : QObject(parent) {}
GridModel::~GridModel() = default;

void GridModel::badCell(int r, int c, const char* what) const {
    Err::Raise(381, QStringLiteral("%1: subscript out of range (%2, %3)").arg(QLatin1String(what)).arg(r).arg(c));
}

// Sends Changed once and then keeps quiet until notified_ is cleared, so filling thousands of
// cells gives one signal. With redraw off nothing is sent; SetRedraw(true) makes up for it.
void GridModel::touch() {
    if (redraw_ && !notified_) {
        notified_ = true;
        emit Changed();
    }
}

void GridModel::touchStructure() {
    // Counts up even when touch() sends nothing, so a change of structure can be told from the
    // number alone.
    ++structure_;
    touch();
}

void* GridModel::takeRows(size_t bytes, size_t align) { return LargeTake(bytes, align); }
void GridModel::freeRows(void* p, size_t bytes, size_t align) { LargeFree(p, bytes, align); }

// Gives the row a block of its own, or none when the grid has no columns yet.
GridModel::RowRec GridModel::newRow() const {
    RowRec r;
    const int m = Cols();
    if (m > 0) {
        auto block = std::make_shared<CellBlock>(sizeof(Cell) * size_t(m));
        Cell* p = block->cells();
        r.text = CellRow(std::move(block), p, m);
    }
    return r;
}

void GridModel::appendRows(int n) {
    const int m = Cols();
    // Grows to at least twice the old capacity, because reserving the exact size would move all
    // rows again on each single append.
    if (rows_.capacity() < rows_.size() + size_t(n)) rows_.reserve(std::max(rows_.size() + size_t(n), rows_.capacity() * 2));
    if (m == 0 || n == 1) {
        for (int i = 0; i < n; ++i) rows_.push_back(newRow());
        return;
    }
    // Many rows share one allocation. With 3 columns and 4 rows the block has 12 cells and row 2
    // starts at cell 6. It is freed when the last of these rows has let go of it.
    auto block = std::make_shared<CellBlock>(sizeof(Cell) * size_t(m) * size_t(n));
    Cell* p = block->cells();
    for (int i = 0; i < n; ++i) rows_.emplace_back().text = CellRow(block, p + size_t(i) * size_t(m), m);
}

// Brings the cursor, selection and scroll position back into the grid; -1 stands for no current
// row or column. With one fixed row and the cursor on row 9, cutting to 5 rows puts it on 4,
// cutting to 1 gives -1, and new data rows then put it on 1. The cursor is settled before the
// selection end, which falls back to it.
void GridModel::clampCursor() {
    const int n = Rows();
    if (row_ >= n) row_ = n > fixedRows_ ? n - 1 : -1;
    if (rowSel_ >= n) rowSel_ = row_;
    if (row_ < 0 && n > fixedRows_) row_ = fixedRows_;
    if (rowSel_ < 0) rowSel_ = row_;
    const int m = Cols();
    if (col_ >= m) col_ = m > fixedCols_ ? m - 1 : -1;
    if (colSel_ >= m) colSel_ = col_;
    if (col_ < 0 && m > fixedCols_) col_ = fixedCols_;
    if (colSel_ < 0) colSel_ = col_;
    if (topRow_ >= n) topRow_ = std::max(fixedRows_, n - 1);
    if (topRow_ < fixedRows_) topRow_ = fixedRows_;
    if (leftCol_ < fixedCols_) leftCol_ = fixedCols_;
}

void GridModel::SetRows(int n) {
    n = std::max(0, n);
    // The edit is cancelled while its row still exists, so a handler of EditCancelled can still
    // read the cell.
    if (editRow_ >= n) CancelEdit();
    const int old = Rows();
    if (n < old) {
        rows_.erase(rows_.begin() + n, rows_.end());
        // A long list emptied gives its room back.
        if (rows_.capacity() > 4096 && size_t(n) < rows_.capacity() / 4) rows_.shrink_to_fit();
    } else if (n > old) {
        appendRows(n - old);
    }
    // Must come before clampCursor(), which measures the data rows from fixedRows_.
    if (fixedRows_ > n) fixedRows_ = n;
    clampCursor();
    touchStructure();
}

// Only makes room for rows to come; the number of rows does not change.
void GridModel::ReserveRows(int n) {
    if (n > 0 && size_t(n) > rows_.capacity()) rows_.reserve(size_t(n));
}

// Leaves n rows in all, with the fixed rows untouched and the data rows blank, and reuses cells
// where that pays. With 1 fixed and 100 data rows, n = 61 keeps 60 rows, while n = 41 would keep
// only 40, less than half, so the rows are made anew.
void GridModel::RenewRows(int n) {
    const int fixed = fixedRows_;
    n = std::max(n, fixed);
    const int keep = std::min(Rows(), n) - fixed;
    // A few rows kept would keep the cells of the whole list they were made with.
    if (keep <= 0 || size_t(keep) * 2 < size_t(Rows() - fixed)) {
        SetRows(fixed);
        SetRows(n);
        return;
    }
    if (editRow_ >= fixed) CancelEdit();
    rows_.erase(rows_.begin() + fixed + keep, rows_.end());
    for (auto it = rows_.begin() + fixed; it != rows_.end(); ++it) {
        // The cells are set aside and blanked, then put back after the record is reset: height,
        // colours, level and the rest return to their defaults without new cell memory.
        CellRow cells = std::move(it->text);
        std::fill(cells.begin(), cells.end(), Cell());
        *it = RowRec();
        it->text = std::move(cells);
    }
    // Where emptying the grid leaves the cursor.
    if (row_ >= fixed) row_ = -1;
    // With no row current, clampCursor() below puts the cursor on the first data row if there is
    // one, just as the path through SetRows() does.
    if (rowSel_ >= fixed || rowSel_ < 0) rowSel_ = row_;
    topRow_ = fixed;
    if (n > Rows()) appendRows(n - Rows());
    clampCursor();
    touchStructure();
}

void GridModel::SetCols(int n) {
    n = std::max(0, n);
    if (editCol_ >= n) CancelEdit();
    cols_.resize(n);
    // Each row that grows gets its own new block, so setting the columns before the rows is much
    // cheaper: appendRows() can then share one block. Styles and extras of dropped columns go too.
    for (auto& r : rows_) {
        r.text.resize(n);
        colReorder(r.style, n);
        colReorder(r.extra, n);
    }
    if (fixedCols_ > n) fixedCols_ = n;
    clampCursor();
    touchStructure();
}

void GridModel::SetFixedRows(int n) {
    if (n < 0 || n > Rows()) Err::Raise(381, QStringLiteral("FixedRows: invalid value %1").arg(n));
    fixedRows_ = n;
    // The current cell may not stay in a row that has just become fixed: it moves to the first
    // data row, or to -1 when none is left.
    if (row_ >= 0 && row_ < n) row_ = rowSel_ = Rows() > n ? n : -1;
    clampCursor();
    touchStructure();
}

void GridModel::SetFixedCols(int n) {
    if (n < 0 || n > Cols()) Err::Raise(381, QStringLiteral("FixedCols: invalid value %1").arg(n));
    fixedCols_ = n;
    if (col_ >= 0 && col_ < n) col_ = colSel_ = Cols() > n ? n : -1;
    clampCursor();
    touchStructure();
}

QString GridModel::TextMatrix(int row, int col) const {
    needCell(row, col, "TextMatrix");
    return rows_[row].text[col].Str();
}

void GridModel::SetTextMatrix(int row, int col, const QString& text) {
    needCell(row, col, "TextMatrix");
    rows_[row].text[col].Set(text);
    touch();
}

void GridModel::SetTextMatrix(int row, int col, QString&& text) {
    needCell(row, col, "TextMatrix");
    rows_[row].text[col].Set(std::move(text));
    touch();
}

void GridModel::SetTextMatrixWhole(int row, int col, qint64 value) {
    needCell(row, col, "TextMatrix");
    rows_[row].text[col].SetWhole(value);
    touch();
}

void GridModel::SetTextMatrixNumber(int row, int col, double value) {
    needCell(row, col, "TextMatrix");
    rows_[row].text[col].SetNumber(value);
    touch();
}

// Calls f for each cell of a rectangle given by two opposite corners in either order. Both corners
// are checked before the first call, so a bad range changes nothing, and touch() comes once at the
// end.
template <class F>
void GridModel::forRange(int r1, int c1, int r2, int c2, F&& f) {
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    needCell(r1, c1, "Cell");
    needCell(r2, c2, "Cell");
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) f(r, c);
    touch();
}

void GridModel::SetCellText(int row1, int col1, int row2, int col2, const QString& text) {
    forRange(row1, col1, row2, col2, [&](int r, int c) { rows_[r].text[c].Set(text); });
}

// Fixed rows show their text as it is. In data rows a translated combo list comes before the
// column's format, so a column with both shows the item's text and the format is not applied.
QString GridModel::DisplayText(int row, int col) const {
    const QString t = rows_.at(size_t(row)).text[col].Str();
    if (row < fixedRows_ || t.isEmpty()) return t;
    const ColRec& c = cols_[col];
    if (!c.combo.isEmpty() && c.combo.contains(QLatin1Char('#'))) return GridComboList::Parse(c.combo).TextOf(t);
    if (c.format.isEmpty()) return t;
    QString shown = Format(QVariant(t), c.format);
    // "#,##0.##" leaves the point after a whole number ("1."): it shows as the number alone.
    if (shown.endsWith(QLatin1Char('.')) && c.format.contains(QLatin1String(".#"))) shown.chop(1);
    return shown;
}

// Null for a cell without a style of its own, which costs no memory. Reading goes through
// styleOf() or findStyle(); needStyle() creates the entry and is meant for writing.
const GridModel::CellStyle* GridModel::styleOf(int r, int c) const { return colFind(rows_[r].style, c); }
GridModel::CellStyle* GridModel::findStyle(int r, int c) { return colFind(rows_[r].style, c); }
GridModel::CellStyle& GridModel::needStyle(int r, int c) { return colNeed(rows_[r].style, c); }
const GridModel::CellExtra* GridModel::extraOf(int r, int c) const { return colFind(rows_[r].extra, c); }
GridModel::CellExtra& GridModel::needExtra(int r, int c) { return colNeed(rows_[r].extra, c); }

template <class F>
void GridModel::styleRange(int r1, int c1, int r2, int c2, F&& f) {
    // The corners may come in reverse order here, hence abs. A row's first styles get room for the
    // whole width at once, so the list does not grow cell by cell.
    const size_t width = size_t(std::abs(c2 - c1) + 1);
    forRange(r1, c1, r2, c2, [&](int r, int c) {
        auto& v = rows_[r].style;
        if (v.empty()) v.reserve(int(width));
        f(r, c);
    });
}

double GridModel::cellValue(int row, int col) const {
    needCell(row, col, "TextMatrix");
    const Cell& c = rows_[row].text[col];
    // A held number is returned directly, without being turned into text and read again.
    return c.IsNumber() ? c.FiniteNumber() : Val(c.text);
}

QVariant GridModel::CellData(int row, int col) const {
    needCell(row, col, "Cell");
    const CellExtra* x = extraOf(row, col);
    // Reading a cell without extras gives an empty value and makes no entry for it.
    return x ? x->data : QVariant();
}

void GridModel::SetCellData(int row, int col, const QVariant& value) {
    needCell(row, col, "Cell");
    // Unlike SetCellPicture(), this sends no Changed.
    needExtra(row, col).data = value;
}

QVariant GridModel::CellPicture(int row, int col) const {
    needCell(row, col, "Cell");
    const CellExtra* x = extraOf(row, col);
    return x ? x->picture : QVariant();
}

void GridModel::SetCellPicture(int row, int col, const QVariant& picture) {
    needCell(row, col, "Cell");
    needExtra(row, col).picture = picture;
    touch();
}

int GridModel::CellPictureAlignment(int row, int col) const {
    needCell(row, col, "Cell");
    const CellExtra* x = extraOf(row, col);
    return x ? x->pictureAlign : galLeftCenter;
}

void GridModel::SetCellPictureAlignment(int row, int col, int alignment) {
    needCell(row, col, "Cell");
    needExtra(row, col).pictureAlign = alignment;
    touch();
}

bool GridModel::CellFontBold(int row, int col) const {
    needCell(row, col, "Cell");
    const CellStyle* x = styleOf(row, col);
    return x && x->bold;
}

void GridModel::SetCellFontBold(int row1, int col1, int row2, int col2, bool bold) {
    styleRange(row1, col1, row2, col2, [&](int r, int c) { needStyle(r, c).bold = bold; });
}

// A colour is held with kColorHeld added, so that black (0) is a colour and 0 alone means none: the bit
// is free in both RGB values and system colours (0x80000000 + index).
namespace {
// Black is therefore held as 0x40000000 and given back as 0.
constexpr quint32 kColorHeld = 0x40000000u;
quint32 heldColor(quint32 color) { return color | kColorHeld; }
quint32 shownColor(quint32 v) { return v & ~kColorHeld; }
} // namespace

quint32 GridModel::heldBack(int row, int col) const {
    needCell(row, col, "Cell");
    const CellStyle* x = styleOf(row, col);
    // The cell's own colour comes before that of its row; 0 means that neither is set.
    return x && x->back ? x->back : rows_[row].back;
}

quint32 GridModel::heldFore(int row, int col) const {
    needCell(row, col, "Cell");
    const CellStyle* x = styleOf(row, col);
    return x && x->fore ? x->fore : rows_[row].fore;
}

// Gives 0 both for black and for no colour. HasCellBackColor() and HasCellForeColor() tell the two
// apart.
quint32 GridModel::CellBackColor(int row, int col) const { return shownColor(heldBack(row, col)); }
quint32 GridModel::CellForeColor(int row, int col) const { return shownColor(heldFore(row, col)); }
bool GridModel::HasCellBackColor(int row, int col) const { return heldBack(row, col) != 0; }
bool GridModel::HasCellForeColor(int row, int col) const { return heldFore(row, col) != 0; }

// A range over the whole width of data columns becomes a row colour: colouring 100 000 rows then
// costs one value per row, not one per cell.
void GridModel::SetCellBackColor(int row1, int col1, int row2, int col2, quint32 color) {
    // With one fixed column and five in all, columns 0 to 4 or 1 to 4 make a row colour, while 2
    // to 4 colour single cells.
    const bool wholeRow = std::min(col1, col2) <= std::max(fixedCols_, 1) && std::max(col1, col2) == Cols() - 1;
    if (wholeRow) {
        forRange(row1, col1, row2, col2, [&](int r, int c) {
            rows_[r].back = heldColor(color);
            // A colour set earlier on the single cell would hide the new row colour, so it is
            // removed.
            if (CellStyle* x = findStyle(r, c)) x->back = 0;
        });
    } else {
        styleRange(row1, col1, row2, col2, [&](int r, int c) { needStyle(r, c).back = heldColor(color); });
    }
}

void GridModel::SetCellForeColor(int row1, int col1, int row2, int col2, quint32 color) {
    // Works as for the back colour: the full width sets one value per row and clears the cells'
    // own text colours.
    const bool wholeRow = std::min(col1, col2) <= std::max(fixedCols_, 1) && std::max(col1, col2) == Cols() - 1;
    if (wholeRow) {
        forRange(row1, col1, row2, col2, [&](int r, int c) {
            rows_[r].fore = heldColor(color);
            if (CellStyle* x = findStyle(r, c)) x->fore = 0;
        });
    } else {
        styleRange(row1, col1, row2, col2, [&](int r, int c) { needStyle(r, c).fore = heldColor(color); });
    }
}

void GridModel::SetBackColorBkg(quint32 color) {
    backColorBkg_ = color;
    touch();
}

void GridModel::ClearCellColors(int row1, int col1, int row2, int col2) {
    forRange(row1, col1, row2, col2, [&](int r, int c) {
        // The row colour goes even when the range covers only a few columns, so the other cells of
        // that row lose it too.
        rows_[r].back = rows_[r].fore = 0;
        if (CellStyle* x = findStyle(r, c)) x->back = x->fore = 0;
    });
}

void GridModel::ClearData() {
    // Empties the texts and numbers of the data rows, fixed columns included. The rows themselves,
    // their colours, heights and data stay.
    for (int r = fixedRows_; r < Rows(); ++r)
        for (auto& t : rows_[r].text) t.Set(QString());
    touch();
}

// ---- columns ----

#define COL_GET(expr)                                                                                       \
    if (!okCol(col)) Err::Raise(381, QStringLiteral("column %1 out of range").arg(col));                    \
    return cols_[col].expr
// The argument is pasted behind "cols_[col].", so in "key = key" the left name is the field and
// the right one the method's parameter. Both column macros need a parameter called col.
#define COL_SET(stmt)                                                                                       \
    if (!okCol(col)) Err::Raise(381, QStringLiteral("column %1 out of range").arg(col));                    \
    cols_[col].stmt;                                                                                        \
    touch()

QString GridModel::ColKey(int col) const { COL_GET(key); }
void GridModel::SetColKey(int col, const QString& key) { COL_SET(key = key); }
int GridModel::ColWidth(int col) const { COL_GET(width); }
void GridModel::SetColWidth(int col, int twips) { COL_SET(width = std::max(0, twips)); }
int GridModel::ColDataType(int col) const { COL_GET(dataType); }
void GridModel::SetColDataType(int col, int type) { COL_SET(dataType = type); }
QString GridModel::ColFormat(int col) const { COL_GET(format); }
void GridModel::SetColFormat(int col, const QString& format) { COL_SET(format = format); }
bool GridModel::ColHidden(int col) const { COL_GET(hidden); }
void GridModel::SetColHidden(int col, bool hidden) { COL_SET(hidden = hidden); }
int GridModel::ColAlignment(int col) const { COL_GET(alignment); }
void GridModel::SetColAlignment(int col, int alignment) { COL_SET(alignment = alignment); }
int GridModel::FixedAlignment(int col) const { COL_GET(fixedAlignment); }
void GridModel::SetFixedAlignment(int col, int alignment) { COL_SET(fixedAlignment = alignment); }
QString GridModel::ColComboList(int col) const { COL_GET(combo); }
void GridModel::SetColComboList(int col, const QString& list) { COL_SET(combo = list); }
bool GridModel::MergeCol(int col) const { COL_GET(merge); }
void GridModel::SetMergeCol(int col, bool merge) { COL_SET(merge = merge); }
QVariant GridModel::ColData(int col) const { COL_GET(data); }
void GridModel::SetColData(int col, const QVariant& value) { COL_SET(data = value); }
bool GridModel::ColReadOnly(int col) const { COL_GET(readOnly); }
void GridModel::SetColReadOnly(int col, bool readOnly) { COL_SET(readOnly = readOnly); }

int GridModel::ColIndex(const QString& key) const {
    // Columns without a key hold an empty one, so an empty search text must not match them.
    if (key.isEmpty()) return -1;
    for (int c = 0; c < Cols(); ++c)
        if (cols_[c].key.compare(key, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

// The position is the index the column has after the move, the same convention MoveRows() uses.
void GridModel::MoveColumn(int col, int position) {
    if (!okCol(col) || !okCol(position)) Err::Raise(381, QStringLiteral("ColPosition: column out of range"));
    if (col == position) return;
    auto move = [&](auto& list) {
        auto v = std::move(list[col]);
        list.erase(list.begin() + col);
        list.insert(list.begin() + position, std::move(v));
    };
    move(cols_);
    // Renumbers a column index the way the move shifts the columns. Moving 1 to 3 turns 1 into 3,
    // 2 into 1 and 3 into 2; 0 and 4 stay.
    auto shift = [&](int& c) {
        if (c == col) c = position;
        else if (col < position && c > col && c <= position) --c;
        else if (col > position && c >= position && c < col) ++c;
    };
    for (auto& r : rows_) {
        r.text.move(col, position);
        for (auto& x : r.style) shift(x.col);
        for (auto& x : r.extra) shift(x.col);
        // The new numbers may be out of order, and colFind() and colNeed() search the lists by
        // halves.
        colReorder(r.style, Cols());
        colReorder(r.extra, Cols());
    }
    // The cursor and the selection end stay with their columns, wherever these have gone.
    shift(col_);
    shift(colSel_);
    touchStructure();
    emit AfterMoveColumn(col, position);
}

// ---- rows ----

int GridModel::RowHeight(int row) const {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));
    const int h = rows_[row].height;
    // A negative height means none was set: the row then takes the minimum, but at least 240
    // twips, which is 16 pixels. A height set by SetRowHeight() is used even when it is below the
    // minimum.
    return h >= 0 ? h : std::max(rowHeightMin_, 240);
}

void GridModel::SetRowHeight(int row, int twips) {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));
    rows_[row].height = std::max(0, twips);
    touchStructure();
}

void GridModel::SetRowHeightMin(int twips) {
    rowHeightMin_ = std::max(0, twips);
    touchStructure();
}

void GridModel::SetWordWrap(bool on) {
    wordWrap_ = on;
    touch();
}

// There is no matching macro for setting, because the row setters differ: some call
// touchStructure(), some touch(), and SetRowData() neither.
#define ROW_GET(expr)                                                                                       \
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));                       \
    return rows_[row].expr

bool GridModel::RowHidden(int row) const { ROW_GET(hidden); }
void GridModel::SetRowHidden(int row, bool hidden) {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));
    rows_[row].hidden = hidden;
    touchStructure();
}
QVariant GridModel::RowData(int row) const { ROW_GET(data); }
void GridModel::SetRowData(int row, const QVariant& value) {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));
    rows_[row].data = value;
}
bool GridModel::MergeRow(int row) const { ROW_GET(merge); }
void GridModel::SetMergeRow(int row, bool merge) {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));
    rows_[row].merge = merge;
    touch();
}

// True when the row is neither hidden itself nor inside a collapsed node. Whether it is scrolled
// into view plays no part.
bool GridModel::RowIsVisible(int row) const {
    if (!okRow(row) || rows_[row].hidden) return false;
    return !hiddenByParent(row);
}

bool GridModel::hiddenByParent(int row) const {
    // Each parent lies above its child, so the walk ends at the latest at the first data row. One
    // collapsed ancestor at any depth is enough.
    for (int p = ParentRow(row); p >= 0; p = ParentRow(p))
        if (rows_[p].collapsed) return true;
    return false;
}

int GridModel::AddItem(const QString& tabText, int row) {
    // A row out of range means append; the row really used is returned.
    if (row < 0 || row > Rows()) row = Rows();
    // An open edit at or below the new row is cancelled and not moved along.
    if (editRow_ >= row) CancelEdit();
    RowRec r = newRow();
    if (!tabText.isEmpty()) {
        const QStringList parts = tabText.split(QLatin1Char('\t'));
        for (int c = 0; c < parts.size() && c < Cols(); ++c) r.text[c].Set(parts[c]);
    }
    rows_.insert(rows_.begin() + row, std::move(r));
    auto shift = [&](int& v) { if (v >= row && v >= 0) ++v; };
    // Rows() - 1 is the count before the insert. If there were data rows, a cursor at or below the
    // new row follows its row, from 3 to 4 for an insert at 2. Otherwise clampCursor() places it.
    if (row_ >= 0 && row_ >= row && Rows() - 1 > fixedRows_) shift(row_);
    if (rowSel_ >= 0 && rowSel_ >= row && Rows() - 1 > fixedRows_) shift(rowSel_);
    clampCursor();
    touchStructure();
    return row;
}

void GridModel::RemoveItem(int row) {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("RemoveItem: row %1 out of range").arg(row));
    if (editRow_ == row) CancelEdit();
    else if (editRow_ > row) --editRow_;
    rows_.erase(rows_.begin() + row);
    if (row < fixedRows_) --fixedRows_;
    // When the current row itself is removed, its number stays and now names the row that moved
    // up; clampCursor() steps back if it was the last.
    if (row_ > row) --row_;
    if (rowSel_ > row) --rowSel_;
    clampCursor();
    touchStructure();
}

// The position is where the first moved row ends up, so it can be at most Rows() - k. Moving rows
// 2 and 3 to 5 brings rows 4 to 6 up to 2 to 4, and the pair lands on 5 and 6.
void GridModel::MoveRows(int first, int last, int position) {
    const int k = last - first + 1;
    if (k < 1 || first < fixedRows_ || !okRow(last) || position < fixedRows_ || position > Rows() - k)
        Err::Raise(381, QStringLiteral("MoveRows: %1..%2 to %3").arg(first).arg(last).arg(position));
    if (position == first) return;
    if (IsEditing()) CancelEdit();
    const auto b = rows_.begin();
    if (position < first) std::rotate(b + position, b + first, b + last + 1);
    else std::rotate(b + first, b + last + 1, b + position + k);
    touchStructure();
}

// A negative start means the first data row. Without fullMatch the cell only has to begin with the
// text. Numbers are compared as the text they show, and -1 means nothing was found.
int GridModel::FindRow(const QString& text, int start, int col, bool caseSensitive, bool fullMatch) const {
    if (!okCol(col)) return -1;
    const auto cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int r = start < 0 ? fixedRows_ : start; r < Rows(); ++r) {
        const QString t = rows_[r].text[col].Str();
        if (fullMatch ? t.compare(text, cs) == 0 : t.startsWith(text, cs)) return r;
    }
    return -1;
}

// ---- outline ----

bool GridModel::IsSubtotal(int row) const { ROW_GET(subtotal); }
void GridModel::SetIsSubtotal(int row, bool on) {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));
    rows_[row].subtotal = on;
    touchStructure();
}
int GridModel::RowOutlineLevel(int row) const { ROW_GET(level); }
void GridModel::SetRowOutlineLevel(int row, int level) {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));
    rows_[row].level = level;
    touchStructure();
}
bool GridModel::IsCollapsed(int row) const { ROW_GET(collapsed); }

void GridModel::SetIsCollapsed(int row, bool collapsed) {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));
    if (rows_[row].collapsed == collapsed) return;
    bool cancel = false;
    emit BeforeCollapse(row, collapsed, cancel);
    // A handler of BeforeCollapse may have changed the rows, so the index is checked again before
    // use.
    if (cancel || !okRow(row)) return;
    rows_[row].collapsed = collapsed;
    // The current row may not stay inside a closed node.
    if (collapsed && row_ > row && row_ <= LastDescendant(row)) row_ = rowSel_ = row;
    touchStructure();
    emit AfterCollapse(row, collapsed);
}

void GridModel::SetOutlineBar(int style) {
    outlineBar_ = style;
    touch();
}
void GridModel::SetOutlineCol(int col) {
    outlineCol_ = col;
    touch();
}

// A node's span runs to the row before the next node of the same or a lower level, plain rows
// included. For rows 1 to 5 being level 1, level 2, plain, level 2, level 1, the span of row 1
// ends at 4 and that of row 2 at 3. A plain row is its own span.
int GridModel::LastDescendant(int row) const {
    if (!okRow(row) || row < fixedRows_ || !rows_[row].subtotal) return row;
    const int level = rows_[row].level;
    int r = row + 1;
    while (r < Rows() && !(rows_[r].subtotal && rows_[r].level <= level)) ++r;
    return r - 1;
}

int GridModel::FirstChild(int row) const {
    return LastDescendant(row) > row ? row + 1 : -1;
}

int GridModel::NextSibling(int row) const {
    if (!okRow(row) || row < fixedRows_) return -1;
    const int parent = ParentRow(row);
    // The row after the whole span is the only candidate, and it must still lie inside the
    // parent's span.
    const int next = LastDescendant(row) + 1;
    if (next >= Rows()) return -1;
    if (parent >= 0 && next > LastDescendant(parent)) return -1;
    // Without a parent to bound the search, a node only accepts a following node of exactly its
    // own level.
    if (parent < 0 && rows_[row].subtotal && !(rows_[next].subtotal && rows_[next].level == rows_[row].level))
        return -1;
    return next;
}

int GridModel::ParentRow(int row) const {
    if (!okRow(row) || row < fixedRows_) return -1;
    const bool node = rows_[row].subtotal;
    const int level = rows_[row].level;
    for (int r = row - 1; r >= fixedRows_; --r) {
        if (!rows_[r].subtotal) continue;
        // A plain row belongs to the nearest node above it, and a node to the nearest one of a
        // lower level. With levels 1, 2, plain, 2, 1 in rows 1 to 5, the parent of 3 is 2, that of
        // 4 is 1, and 5 has none.
        if (!node || rows_[r].level < level) return LastDescendant(r) >= row ? r : -1;
    }
    return -1;
}

int GridModel::ChildCount(int row) const {
    const int last = LastDescendant(row);
    int n = 0;
    // Steps from child to child over their whole spans, so grandchildren are not counted.
    for (int r = row + 1; r <= last; r = LastDescendant(r) + 1) ++n;
    return n;
}

int GridModel::AddNode(int row, int relation, const QString& text) {
    if (!okRow(row) || row < fixedRows_) Err::Raise(381, QStringLiteral("AddNode: row %1 is no node").arg(row));
    const int level = rows_[row].level;
    int at = row, newLevel = level;
    // With levels 1, 2, plain, 2, 1 in rows 1 to 5, a last child of row 1 goes to row 5 with level
    // 2. A next sibling goes to the same place but with level 1.
    switch (relation) {
    case gnodeFirstChild: at = row + 1; newLevel = level + 1; break;
    case gnodeLastChild: at = LastDescendant(row) + 1; newLevel = level + 1; break;
    case gnodeNextSibling: at = LastDescendant(row) + 1; break;
    case gnodePrevSibling: at = row; break;
    default: Err::Raise(5, QStringLiteral("AddNode: invalid relation %1").arg(relation));
    }
    const int r = AddItem(QString(), at);
    rows_[r].subtotal = true;
    rows_[r].level = newLevel;
    if (!text.isEmpty() && okCol(outlineCol_)) rows_[r].text[outlineCol_].Set(text);
    // AddItem() counted its change before the row had become a node with a level, so the structure
    // number must go up once more.
    touchStructure();
    return r;
}

// ---- merging ----

void GridModel::SetMergeCells(int mode) {
    mergeCells_ = mode;
    touch();
}

// Gives the first and last row and column, inclusive, of the merged block around a cell; a cell
// that merges with nothing gives itself. Empty cells do not merge, and texts are compared, so the
// number 5 and the text "5" count as the same.
void GridModel::MergedRange(int row, int col, int* row1, int* col1, int* row2, int* col2) const {
    *row1 = *row2 = row;
    *col1 = *col2 = col;
    if (!okRow(row) || !okCol(col) || mergeCells_ == gmgNever) return;
    const bool fixedRow = row < fixedRows_;
    if (!fixedRow && mergeCells_ == gmgFixedOnly) return;
    const QString t = rows_[row].text[col].Str();
    if (t.isEmpty()) return;
    auto same = [&](int r, int c) { return rows_[r].text[c].Str() == t; };
    // Fixed rows merge only among themselves and data rows likewise, so a header does not run into
    // equal data below it.
    const int rLo = fixedRow ? 0 : fixedRows_, rHi = fixedRow ? fixedRows_ - 1 : Rows() - 1;
    // Down the column first: a caption written into every header row becomes one cell.
    if (cols_[col].merge) {
        auto leftAgrees = [&](int r, int rOther) {
            // Restricted merging: a cell joins its neighbour only when the cells to its left do.
            if (mergeCells_ != gmgRestrictColumns && mergeCells_ != gmgRestrictAll) return true;
            // If column 1 reads A, A, B and column 2 reads x, x, x, restricted merging joins only
            // the first two x. Hidden columns are not compared.
            for (int c = fixedCols_; c < col; ++c)
                if (!cols_[c].hidden && rows_[r].text[c].Str() != rows_[rOther].text[c].Str()) return false;
            return true;
        };
        while (*row1 > rLo && same(*row1 - 1, col) && leftAgrees(*row1 - 1, *row1)) --*row1;
        while (*row2 < rHi && same(*row2 + 1, col) && leftAgrees(*row2 + 1, *row2)) ++*row2;
    }
    // Then across, over the columns whose cells agree on every row of the span.
    auto rowsMerge = [&](int c) {
        // Every row of the span must allow merging and hold the same text in this column, or the
        // block would not be a rectangle.
        for (int r = *row1; r <= *row2; ++r)
            if (!rows_[r].merge || !same(r, c)) return false;
        return true;
    };
    if (mergeCells_ != gmgRestrictColumns) {
        // For a block of several rows, the neighbouring column must form a run of exactly the same
        // height. If its equal texts ran on above or below, its own cells would give another range
        // than this one.
        auto spanOk = [&](int c) {
            if (*row1 == *row2) return true;
            return cols_[c].merge && (*row1 == rLo || !same(*row1 - 1, c)) && (*row2 == rHi || !same(*row2 + 1, c));
        };
        while (*col1 > 0 && (cols_[*col1 - 1].hidden ? false : rowsMerge(*col1 - 1) && spanOk(*col1 - 1))) --*col1;
        // A hidden column ends the spread, even when equal texts lie beyond it.
        while (*col2 < Cols() - 1 && (cols_[*col2 + 1].hidden ? false : rowsMerge(*col2 + 1) && spanOk(*col2 + 1)))
            ++*col2;
    }
}

// ---- current cell and selection ----

bool GridModel::MoveTo(int row, int col) {
    // An index of -1 is allowed and means no current row or column.
    if (row < -1 || row >= Rows() || col < -1 || col >= Cols()) Err::Raise(381, QStringLiteral("invalid cell"));
    const int oldRow = row_, oldCol = col_;
    if (row != oldRow || col != oldCol) {
        bool cancel = false;
        // Asked before an open edit is committed, so a handler that cancels leaves both the cursor
        // and the edit as they were.
        emit BeforeRowColChange(oldRow, oldCol, row, col, cancel);
        if (cancel) return false;
        // A refused edit keeps its cell current.
        if (IsEditing() && !CommitEdit()) return false;
    }
    // Moving the cursor also shrinks the selection to that one cell. SelChange follows even if the
    // cell is the same, since a larger selection may have gone.
    row_ = rowSel_ = row;
    col_ = colSel_ = col;
    touch();
    if (row != oldRow || col != oldCol) {
        emit AfterRowColChange(oldRow, oldCol, row, col);
        emit RowColChange();
    }
    emit SelChange();
    return true;
}

void GridModel::SetRow(int row) { MoveTo(row, col_); }
void GridModel::SetCol(int col) { MoveTo(row_, col); }

void GridModel::SetSel(int rowSel, int colSel) {
    if (rowSel < 0 || rowSel >= Rows() || colSel < 0 || colSel >= Cols()) Err::Raise(381, QStringLiteral("invalid cell"));
    // With selection switched off, a valid call is ignored without an error. The cursor cell stays
    // as the fixed corner of the range.
    if (!allowSelection_) return;
    rowSel_ = rowSel;
    colSel_ = colSel;
    touch();
    emit SelChange();
}

void GridModel::Select(int row1, int col1, int row2, int col2) {
    // If a handler or a refused edit stops the move, the old selection stays whole.
    if (MoveTo(row1, col1)) SetSel(row2, col2);
}

void GridModel::SetSelectionMode(int mode) {
    selectionMode_ = mode;
    touch();
}

QList<int> GridModel::SelectedRowList() const {
    QList<int> out;
    // In list box mode the marked rows count. Only when none is marked does the range between the
    // cursor and the selection end apply, as in the other modes.
    if (selectionMode_ == gselListBox) {
        for (int r = fixedRows_; r < Rows(); ++r)
            if (rows_[r].selected) out << r;
        if (!out.isEmpty()) return out;
    }
    if (row_ < fixedRows_ || rowSel_ < 0) return out;
    const int a = std::min(row_, rowSel_), b = std::max(row_, rowSel_);
    for (int r = std::max(a, fixedRows_); r <= b; ++r) out << r;
    return out;
}

int GridModel::SelectedRow(int index) const {
    const QList<int> l = SelectedRowList();
    if (index < 0 || index >= l.size()) Err::Raise(381, QStringLiteral("SelectedRow: index %1 out of range").arg(index));
    return l[index];
}

QList<int> GridModel::SelectedRowsInOrder() const {
    QList<int> out = SelectedRowList();
    // Sorts by the number each row got when it was marked: marking 7, 3, 5 gives them in that
    // order, whereas SelectedRowList() gives 3, 5, 7.
    if (selectionMode_ == gselListBox)
        std::stable_sort(out.begin(), out.end(), [this](int a, int b) { return rows_[a].selSeq < rows_[b].selSeq; });
    return out;
}

bool GridModel::IsSelected(int row) const {
    if (!okRow(row)) return false;
    if (selectionMode_ == gselListBox && rows_[row].selected) return true;
    return SelectedRowList().contains(row);
}

void GridModel::SetIsSelected(int row, bool on) {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));
    // Marking a row that is already marked keeps its number and so its place in the order.
    if (on && !rows_[row].selected) rows_[row].selSeq = ++selCounter_;
    rows_[row].selected = on;
    touch();
    emit SelChange();
}

bool GridModel::IsCellSelected(int row, int col) const {
    if (selectionMode_ == gselListBox && okRow(row) && rows_[row].selected) return true;
    if (row_ < 0 || col_ < 0) return false;
    // The selection may run upwards or to the left of the cursor, hence the min and max.
    const bool inRows = row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_);
    if (selectionMode_ == gselByRow || selectionMode_ == gselListBox) return inRows;
    const bool inCols = col >= std::min(col_, colSel_) && col <= std::max(col_, colSel_);
    if (selectionMode_ == gselByColumn) return inCols;
    return inRows && inCols;
}

void GridModel::SelectAll() {
    if (!allowSelection_ || !allowBigSelection_ || !HasDataRows() || Cols() <= fixedCols_) return;
    // Goes through Select(), so the cursor moves to the first data cell and a handler can refuse
    // it.
    Select(fixedRows_, fixedCols_, Rows() - 1, Cols() - 1);
}

// ---- scrolling ----

void GridModel::SetTopRow(int row) {
    // The inner max keeps the upper bound from falling below the lower one when there are only
    // fixed rows, which std::clamp does not allow.
    topRow_ = std::clamp(row, fixedRows_, std::max(fixedRows_, Rows() - 1));
    touch();
}

void GridModel::SetLeftCol(int col) {
    leftCol_ = std::clamp(col, fixedCols_, std::max(fixedCols_, Cols() - 1));
    touch();
}

int GridModel::BottomRow() const {
    int fixedH = 0;
    for (int r = 0; r < fixedRows_; ++r) fixedH += RowHeight(r);
    int room = clientHeight_ > 0 ? clientHeight_ - fixedH : 0;
    int last = topRow_;
    for (int r = topRow_; r < Rows(); ++r) {
        if (!RowIsVisible(r)) continue;
        last = r;
        // A row that fits only in part still counts. With 1000 twips of height, a fixed row of 240
        // and rows of 240, 760 are left, so the fourth row from the top is the last.
        room -= RowHeight(r);
        if (room <= 0) break;
    }
    return std::min(last, Rows() - 1);
}

int GridModel::RowPos(int row) const {
    if (!okRow(row)) Err::Raise(381, QStringLiteral("row %1 out of range").arg(row));
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r) y += RowHeight(r);
        return y;
    }
    for (int r = 0; r < fixedRows_; ++r) y += RowHeight(r);
    if (row >= topRow_) {
        for (int r = topRow_; r < row; ++r)
            if (RowIsVisible(r)) y += RowHeight(r);
    } else {
        // A row scrolled off the top gets a place above the fixed rows' lower edge. With 240 of
        // fixed height, top row 5 and rows of 240, row 3 is at 240 - 480 = -240.
        for (int r = row; r < topRow_; ++r)
            if (RowIsVisible(r)) y -= RowHeight(r);
    }
    return y;
}

int GridModel::ColPos(int col) const {
    if (!okCol(col)) Err::Raise(381, QStringLiteral("column %1 out of range").arg(col));
    int x = 0;
    for (int c = 0; c < fixedCols_ && c < col; ++c)
        if (!cols_[c].hidden) x += cols_[c].width;
    if (col < fixedCols_) return x;
    if (col >= leftCol_) {
        for (int c = leftCol_; c < col; ++c)
            if (!cols_[c].hidden) x += cols_[c].width;
    } else {
        // Columns scrolled off to the left are measured back from the edge of the fixed ones in
        // the same way, leaving out hidden columns.
        for (int c = col; c < leftCol_; ++c)
            if (!cols_[c].hidden) x -= cols_[c].width;
    }
    return x;
}

void GridModel::ShowCell(int row, int col) {
    if (okRow(row) && row >= fixedRows_) {
        if (row < topRow_) topRow_ = row;
        else if (clientHeight_ > 0 && row > BottomRow()) {
            int fixedH = 0;
            for (int r = 0; r < fixedRows_; ++r) fixedH += RowHeight(r);
            // Scrolls down only as far as needed, filling upwards from the wanted row while whole
            // rows fit. With 1000 twips, a fixed row and rows of 240, showing row 20 leaves 520,
            // then 280, then 40, so row 18 becomes the top.
            int room = clientHeight_ - fixedH - RowHeight(row);
            int top = row;
            for (int r = row - 1; r >= fixedRows_; --r) {
                if (!RowIsVisible(r)) continue;
                if (room - RowHeight(r) < 0) break;
                room -= RowHeight(r);
                top = r;
            }
            topRow_ = top;
        }
    }
    if (okCol(col) && col >= fixedCols_ && col < leftCol_) leftCol_ = col;
    touch();
}

// ---- editing ----

bool GridModel::EditCell() {
    if (editable_ == gedNone || row_ < fixedRows_ || col_ < fixedCols_ || !okRow(row_) || !okCol(col_)) return false;
    if (cols_[col_].readOnly) return false;
    // An edit already open counts as success and sends no second BeforeEdit or StartEdit.
    if (IsEditing()) return true;
    bool cancel = false;
    const int r = row_, c = col_;
    emit BeforeEdit(r, c, cancel);
    // The handler may have removed rows or columns, so the cell is checked again.
    if (cancel || !okRow(r) || !okCol(c)) return false;
    editRow_ = r;
    editCol_ = c;
    editText_ = rows_[r].text[c].Str();
    emit StartEdit(r, c);
    return true;
}

bool GridModel::CommitEdit(const QString& text) {
    if (!IsEditing()) return false;
    const int r = editRow_, c = editCol_;
    // Set before ValidateEdit, since what is stored below is editText_ as it stands after the
    // handlers have run. If one cancels, the edit stays open with this text.
    editText_ = text;
    bool cancel = false;
    emit ValidateEdit(r, c, cancel);
    if (cancel) return false;
    // The edit is closed before the cell is written and AfterEdit is sent, so a handler can move
    // the cursor or start the next edit without committing this one again.
    editRow_ = editCol_ = -1;
    if (okRow(r) && okCol(c)) {
        rows_[r].text[c].Set(editText_);
        touch();
    }
    emit AfterEdit(r, c);
    return true;
}

void GridModel::CancelEdit() {
    if (!IsEditing()) return;
    const int r = editRow_, c = editCol_;
    // Closed before the signal, so a handler that calls CancelEdit() again does nothing.
    editRow_ = editCol_ = -1;
    emit EditCancelled(r, c);
}

void GridModel::ClickCellButton(int row, int col) { emit CellButtonClick(row, col); }

// ---- sort ----

void GridModel::Sort(int col, int order) {
    if (!okCol(col) || !HasDataRows()) return;
    emit BeforeSort(col, order);
    // BeforeSort has been sent by now; for an order other than these two nothing more happens, and
    // AfterSort does not follow.
    if (order != gsortAscending && order != gsortDescending) return;
    const int t = cols_[col].dataType;
    bool numeric = t == gdtLong || t == gdtNumber || t == gdtCurrency;
    // An auto column sorts as numbers only if all its filled cells are numbers; a single word
    // makes the whole column sort as text.
    if (t == gdtAuto) {
        numeric = true;
        double v = 0;
        for (int r = fixedRows_; r < Rows() && numeric; ++r)
            if (!rows_[r].text[col].IsEmpty() && !rows_[r].text[col].NumberOf(&v)) numeric = false;
    }
    const bool desc = order == gsortDescending;
    // Whole row records move, so colours, heights and row data go with their texts. Rows that
    // compare equal keep their order in both directions. In a numeric sort, empty cells end up
    // last when ascending and first when descending.
    std::stable_sort(rows_.begin() + fixedRows_, rows_.end(), [&](const RowRec& a, const RowRec& b) {
        const int k = compareCells(a.text[col], b.text[col], numeric);
        return desc ? k > 0 : k < 0;
    });
    touchStructure();
    emit AfterSort(col, order);
}

// ---- painting ----

void GridModel::SetRedraw(bool on) {
    redraw_ = on;
    if (on) {
        // Clearing the flag lets touch() send Changed again, so switching redraw on gives one
        // signal for whatever changed meanwhile.
        notified_ = false;
        touchStructure();
    }
}
