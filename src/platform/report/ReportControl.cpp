/*
 * Holds a report sheet of cells counted from row 1 and column 1, edits it, fills it from records
 * and gives the text each cell shows. Edits to the sheet change rows_, merges_ and the related
 * lists and call touch(). Rows made by RepeatRowMade are kept as a prototype and a maker until
 * they are read, and become ordinary rows once edited. For a report, records are bound first; Fill
 * then replaces "#Field" cells with main values and repeats the "@Field" rows for each detail
 * record, and ShownText formats the outcome.
 */
#include "platform/report/ReportControl.h"

#include <QLocale>
#include <QPageSize>

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/db/clsDbAdo.h"
#include "platform/office/Workbook.h"
#include "platform/report/ReportControl_p.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// A plain decimal ("-1234.50"), as a list's numbers mostly are, read without the general parse; anything
// else (separators, signs, exponents, spaces) is left to it.
std::optional<double> rptPlainDecimal(const QString& t) {
    constexpr qsizetype kLongest = 32;
    if (t.isEmpty() || t.size() > kLongest) return std::nullopt;
    char buf[kLongest];
    qsizetype n = 0;
    for (const QChar ch : t) {
        const char16_t u = ch.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || (u == u'-' && n == 0))) return std::nullopt;
        buf[n++] = char(u);
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(buf, buf + n, v);
    // The whole text must be used up: "1.2.3" stops after "1.2" and a lone "-" is no number, so
    // both go to the general parse.
    if (ec != std::errc() || end != buf + n) return std::nullopt;
    return v;
}

void rptOrder(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

// Style 1 is fixed-point, 4 a percentage, 5 has thousands separators; other styles give the
// value's plain text. The text is made with the larger number of places and then loses zeros down
// to decimals: with decimals 2 and maxDecimals 4, 1.5 becomes "1.5000" and then "1.50". A
// maxDecimals below decimals counts as decimals.
QString rptNumber(double v, int style, int decimals, int maxDecimals) {
    decimals = std::clamp(decimals, 0, 15);
    const int places = std::clamp(maxDecimals, decimals, 15);
    QString text;
    switch (style) {
    case 1: text = QString::number(v, 'f', places); break;
    case 4: text = QString::number(v * 100, 'f', places); break;
    case 5: {
        QLocale c(QLocale::C);
        // The C locale omits group separators unless told otherwise; with the default options
        // 1234.5 at two places gives "1,234.50".
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        text = c.toString(v, 'f', places);
        break;
    }
    default: return CStr(v);
    }
    // The decimals past the least that are zeros go.
    for (int extra = places - decimals; extra > 0 && text.endsWith(u'0'); --extra) text.chop(1);
    // With decimals 0 the zeros can all go and leave a bare point, as in "3." from "3.00".
    if (text.endsWith(u'.')) text.chop(1);
    return style == 4 ? text + u'%' : text;
}

// Strings, dates and booleans are not numbers here, so a text value such as "001" keeps its zeros
// under a number style.
bool rptIsNumberVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short: return true;
    default: return false;
    }
}

// A field's name in a bound cell: "@Name"/"#Name" as the whole text, blanks around it allowed; a text
// with blanks inside ("#1 号库") is no field.
QString rptBoundName(const QString& text, QChar mark) {
    const QString t = text.trimmed();
    if (t.size() < 2 || t[0] != mark) return QString();
    for (QChar ch : t)
        if (ch.isSpace()) return QString();
    return t.mid(1);
}

} // namespace

ReportControl::ReportControl()
    : layout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter) {}

ReportControl::~ReportControl() = default;

// SetCols comes before SetRows because new rows take their cell count from cols_, and modified_ is
// cleared last because both calls go through touch(). Bindings, page layout, selection and menu
// stay as they were.
void ReportControl::NewSheet(int rows, int cols) {
    rows_.clear();
    made_.clear();
    madeHeld_ = 0;
    cols_ = 0;
    colWidths_.clear();
    fixedRows_ = pageRows_ = footerRows_ = preFooterRows_ = 0;
    dataQuery_.clear();
    merges_.clear();
    floats_.clear();
    headers_.clear();
    switches_.clear();
    filled_ = false;
    bandFields_.clear();
    bandData_.clear();
    SetCols(cols);
    SetRows(rows);
    modified_ = false;
}

// Access for writing: a made row gets its cells and drops its link to the maker, since an edited
// row can no longer be rebuilt from it. Null outside the sheet.
ReportControl::Row* ReportControl::row(int r) {
    if (r < 1 || r > GetRows()) return nullptr;
    Row& x = rows_[size_t(r - 1)];
    if (x.Made >= 0) {
        if (x.Cells.empty()) makeCells(x, x.Cells);
        x.Made = -1;
    }
    return &x;
}
// Access for reading: cells are built on demand but the row stays a made one, so ReleaseMadeRows
// can drop them and a later read rebuilds them. madeHeld_ counts the builds, so that a release
// with nothing to drop returns at once.
const ReportControl::Row* ReportControl::row(int r) const {
    if (r < 1 || r > GetRows()) return nullptr;
    const Row& x = rows_[size_t(r - 1)];
    if (x.Made >= 0 && x.Cells.empty()) {
        makeCells(x, x.Cells);
        ++madeHeld_;
    }
    return &x;
}

// The prototype is copied first, so the maker need only change what differs in its row.
void ReportControl::makeCells(const Row& x, std::vector<RptCell>& out) const {
    const MadeRows& m = *made_[size_t(x.Made)];
    out = m.Proto;
    if (m.Make) m.Make(x.MadeIndex, out);
}

// Column changes need this first: unbuilt rows have no cells to resize, and their prototypes keep
// the old column count. Afterwards no row refers to made_, so it can be emptied.
void ReportControl::makeAll() {
    for (Row& x : rows_)
        if (x.Made >= 0) {
            if (x.Cells.empty()) makeCells(x, x.Cells);
            x.Made = -1;
        }
    made_.clear();
    madeHeld_ = 0;
}

void ReportControl::ReleaseMadeRows() const {
    if (madeHeld_ == 0) return;
    for (const Row& x : rows_)
        if (x.Made >= 0 && !x.Cells.empty()) std::vector<RptCell>().swap(x.Cells);
    madeHeld_ = 0;
}

// For an unbuilt made row this returns the prototype's cell, which spares building the row. What a
// maker changes is not seen here, so it serves only for properties the rows share.
const RptCell* ReportControl::styleCell(int r, int c) const {
    if (r < 1 || r > GetRows() || c < 1 || c > cols_) return nullptr;
    const Row& x = rows_[size_t(r - 1)];
    if (x.Made >= 0 && x.Cells.empty()) return &made_[size_t(x.Made)]->Proto[size_t(c - 1)];
    return &x.Cells[size_t(c - 1)];
}

// Turns row r into n rows that share one prototype, the cells of r, and one maker, which gets a
// row's index when its cells are needed. A long list thus costs no cells until it is read.
void ReportControl::RepeatRowMade(int r, int n, RowMaker make) {
    if (r < 1 || r > GetRows() || n < 1) return;
    Row* first = row(r);
    auto m = std::make_shared<MadeRows>();
    m->Proto = std::move(first->Cells);
    m->Make = std::move(make);
    Row proto;
    proto.Height = first->Height;
    proto.Made = int(made_.size());
    made_.push_back(std::move(m));
    *first = proto;
    if (n > 1) {
        // Ranges that hold row r hold all of its rows.
        for (auto& [h, code] : headers_)
            if (h.Row1 <= r && h.Row2 >= r) h.Row2 += n - 1;
        for (RptRange& x : switches_)
            if (x.Row1 <= r && x.Row2 >= r) x.Row2 += n - 1;
        // The ranges had to be widened first, since insertRows moves only headers and switches
        // that start below row r. A header on rows 1 to 3 with r = 3 and n = 5 now ends at row 7.
        insertRows(r + 1, n - 1, proto);
        for (int k = 1; k < n; ++k) rows_[size_t(r - 1 + k)].MadeIndex = k;
    }
    touch();
}
RptCell* ReportControl::cell(int r, int c) {
    Row* x = row(r);
    return x && c >= 1 && c <= cols_ ? &x->Cells[size_t(c - 1)] : nullptr;
}
const RptCell* ReportControl::Cell(int r, int c) const {
    const Row* x = row(r);
    return x && c >= 1 && c <= cols_ ? &x->Cells[size_t(c - 1)] : nullptr;
}

void ReportControl::SetRows(int n) {
    n = std::max(0, n);
    const int old = GetRows();
    int origin = 0;
    for (const Row& x : rows_) origin = std::max(origin, x.Origin);
    rows_.resize(size_t(n));
    for (int r = old; r < n; ++r) {
        rows_[size_t(r)].Cells.resize(size_t(cols_));
        rows_[size_t(r)].Origin = ++origin;
    }
    // Merges keep what is left of them inside the sheet.
    std::erase_if(merges_, [n](const RptRange& m) { return m.Row1 > n; });
    for (RptRange& m : merges_) m.Row2 = std::min(m.Row2, n);
    std::erase_if(merges_, [](const RptRange& m) { return m.Row1 == m.Row2 && m.Col1 == m.Col2; });
    touch();
}

void ReportControl::SetCols(int n) {
    makeAll();
    n = std::max(0, n);
    cols_ = n;
    colWidths_.resize(size_t(n), kRptDefaultColWidth);
    for (Row& x : rows_) x.Cells.resize(size_t(n));
    std::erase_if(merges_, [n](const RptRange& m) { return m.Col1 > n; });
    for (RptRange& m : merges_) m.Col2 = std::min(m.Col2, n);
    std::erase_if(merges_, [](const RptRange& m) { return m.Row1 == m.Row2 && m.Col1 == m.Col2; });
    touch();
}

void ReportControl::SetFixedRows(int n) { fixedRows_ = std::max(0, n), touch(); }
void ReportControl::SetPageRows(int n) { pageRows_ = std::max(0, n), touch(); }
void ReportControl::SetFooterRows(int n) { footerRows_ = std::max(0, n), touch(); }
void ReportControl::SetPreFooterRows(int n) { preFooterRows_ = std::max(0, n), touch(); }
void ReportControl::SetDataQuery(const QString& sql) { dataQuery_ = sql, touch(); }

// Collects names in order of first appearance, ignoring case, from bound cells and from formulas.
// Made rows whose cells are not built add nothing.
QStringList ReportControl::DetailFieldNames() const {
    QStringList names;
    auto add = [&](const QString& name) {
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names << name;
    };
    for (const Row& row : rows_)
        for (const RptCell& x : row.Cells) {
            add(rptBoundName(x.Text, u'@'));
            if (!x.Text.startsWith(u'=')) continue;
            // A formula names a field as a quoted "@Field".
            for (qsizetype at = x.Text.indexOf(QLatin1String("\"@")); at >= 0; at = x.Text.indexOf(QLatin1String("\"@"), at + 1)) {
                // The name runs to the next quote, so =Sum("@Qty") gives Qty; without a closing
                // quote the rest of the formula is skipped.
                const qsizetype end = x.Text.indexOf(u'"', at + 2);
                if (end < 0) break;
                add(x.Text.mid(at + 2, end - at - 2).trimmed());
            }
        }
    return names;
}

// The text wins over the value; a cell bound by Fill has only a value, which is given as text.
QString ReportControl::GetCellText(int r, int c) const {
    const RptCell* x = Cell(r, c);
    if (!x) return QString();
    return x->Text.isEmpty() && !IsNull(x->Value) ? CStr(x->Value) : x->Text;
}
void ReportControl::SetCellText(int r, int c, const QString& text) {
    if (RptCell* x = cell(r, c)) {
        x->Text = text;
        // shownValue prefers a value to the text, so an old value left here would hide the new
        // text.
        x->Value = QVariant();
        touch();
    }
}
QVariant ReportControl::GetCellValue(int r, int c) const {
    const RptCell* x = Cell(r, c);
    return x ? x->Value : QVariant();
}
double ReportControl::GetCellUserValue(int r, int c) const {
    const RptCell* x = styleCell(r, c);
    return x ? x->UserValue : 0;
}
void ReportControl::SetCellUserValue(int r1, int c1, int r2, int c2, double value) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (RptCell* x = cell(r, c)) x->UserValue = value;
    touch();
}
QString ReportControl::GetCellUserText(int r, int c) const {
    const RptCell* x = styleCell(r, c);
    return x ? x->UserText : QString();
}
void ReportControl::SetCellUserText(int r, int c, const QString& text) {
    if (RptCell* x = cell(r, c)) x->UserText = text, touch();
}

int ReportControl::GetColWidth(int c) const { return c >= 1 && c <= cols_ ? colWidths_[size_t(c - 1)] : 0; }
void ReportControl::SetColWidth(int c1, int c2, int pixels, int) {
    rptOrder(c1, c2);
    for (int c = std::max(1, c1); c <= std::min(c2, cols_); ++c) colWidths_[size_t(c - 1)] = std::max(0, pixels);
    touch();
}
int ReportControl::GetRowHeight(int r) const {
    if (r < 1 || r > GetRows()) return 0;
    const Row& x = rows_[size_t(r - 1)];
    return x.Height > 0 ? x.Height : kRptDefaultRowHeight;
}
void ReportControl::SetRowHeight(int r1, int r2, int pixels) {
    rptOrder(r1, r2);
    for (int r = r1; r <= r2; ++r)
        if (r >= 1 && r <= GetRows()) rows_[size_t(r - 1)].Height = std::max(0, pixels);
    touch();
}

namespace {
// Calls f for the part of the range that lies on the sheet, corners in either order. Callers rely
// on this clipping when they use cell(r, c) without a null check.
template <class F>
void rptEach(ReportControl& rc, int r1, int c1, int r2, int c2, F&& f) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    for (int r = std::max(1, r1); r <= std::min(r2, rc.GetRows()); ++r)
        for (int c = std::max(1, c1); c <= std::min(c2, rc.GetCols()); ++c) f(r, c);
}
} // namespace

void ReportControl::SetNumberStyle(int r1, int c1, int r2, int c2, int style, int decimals, int maxDecimals) {
    rptEach(*this, r1, c1, r2, c2, [&](int r, int c) {
        RptCell* x = cell(r, c);
        x->Style.NumStyle = style;
        x->Style.Decimals = decimals;
        x->Style.MaxDecimals = maxDecimals > decimals ? maxDecimals : 0;
    });
    touch();
}

void ReportControl::SetCellFont(int r1, int c1, int r2, int c2, const QString& name, double size, bool bold, bool italic,
                                bool underline) {
    rptEach(*this, r1, c1, r2, c2, [&](int r, int c) {
        RptCellStyle& s = cell(r, c)->Style;
        s.FontName = name, s.FontSize = size, s.Bold = bold, s.Italic = italic, s.Underline = underline;
    });
    touch();
}
void ReportControl::SetCellAlign(int r1, int c1, int r2, int c2, int hAlign, int vAlign) {
    rptEach(*this, r1, c1, r2, c2, [&](int r, int c) {
        cell(r, c)->Style.HAlign = hAlign;
        cell(r, c)->Style.VAlign = vAlign;
    });
    touch();
}
void ReportControl::SetCellWrap(int r1, int c1, int r2, int c2, bool on) {
    rptEach(*this, r1, c1, r2, c2, [&](int r, int c) { cell(r, c)->Style.Wrap = on; });
    touch();
}
void ReportControl::SetCellColors(int r1, int c1, int r2, int c2, qint64 fore, qint64 back) {
    rptEach(*this, r1, c1, r2, c2, [&](int r, int c) {
        cell(r, c)->Style.ForeColor = fore;
        cell(r, c)->Style.BackColor = back;
    });
    touch();
}

// kind picks the lines: 0 all, 1 the outline, 2 top, 3 bottom, 4 left, 5 right, 6 top and bottom,
// 7 left and right, 8 all inner lines, 9 inner horizontal, 10 inner vertical. A negative style
// removes the chosen lines.
void ReportControl::SetBorders(int r1, int c1, int r2, int c2, int style, quint32 color, int kind) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    const RptBorder b = style < 0 ? RptBorder{} : RptBorder{style, color};
    const bool all = kind == 0, outer = kind == 1;
    const bool topEdge = all || outer || kind == 2 || kind == 6, bottomEdge = all || outer || kind == 3 || kind == 6;
    const bool leftEdge = all || outer || kind == 4 || kind == 7, rightEdge = all || outer || kind == 5 || kind == 7;
    const bool innerH = all || kind == 8 || kind == 9, innerV = all || kind == 8 || kind == 10;
    rptEach(*this, r1, c1, r2, c2, [&](int r, int c) {
        RptCellStyle& s = cell(r, c)->Style;
        // On the range's first row the top line is an outer edge, on other rows an inner one; the
        // other sides follow the same pattern.
        if (r == r1 ? topEdge : innerH) s.Top = b;
        if (r == r2 ? bottomEdge : innerH) s.Bottom = b;
        if (c == c1 ? leftEdge : innerV) s.Left = b;
        if (c == c2 ? rightEdge : innerV) s.Right = b;
    });
    // The neighbour outside shares the edge: it follows, so that whichever cell draws the line draws this one.
    for (int c = c1; c <= c2; ++c) {
        if (RptCell* x = topEdge ? cell(r1 - 1, c) : nullptr) x->Style.Bottom = b;
        if (RptCell* x = bottomEdge ? cell(r2 + 1, c) : nullptr) x->Style.Top = b;
    }
    for (int r = r1; r <= r2; ++r) {
        if (RptCell* x = leftEdge ? cell(r, c1 - 1) : nullptr) x->Style.Right = b;
        if (RptCell* x = rightEdge ? cell(r, c2 + 1) : nullptr) x->Style.Left = b;
    }
    touch();
}

void ReportControl::SetCellStyles(int r1, int c1, int r2, int c2, const std::function<void(RptCellStyle&)>& change) {
    rptEach(*this, r1, c1, r2, c2, [&](int r, int c) { change(cell(r, c)->Style); });
    touch();
}

void ReportControl::SetFinanceType(int r1, int c1, int r2, int c2, int type) {
    SetCellStyles(r1, c1, r2, c2, [type](RptCellStyle& s) { s.Finance = std::clamp(type, 0, 2); });
}

void ReportControl::ClearCells(int r1, int c1, int r2, int c2) {
    rptEach(*this, r1, c1, r2, c2, [&](int r, int c) {
        RptCell* x = cell(r, c);
        x->Text.clear();
        x->Value = QVariant();
        x->Picture = QImage();
    });
    touch();
}

// Closes the gap upwards within the given columns; the sheet keeps its row count. With 10 rows,
// deleting rows 3 to 4 moves rows 5 to 10 up to 3 to 8 and blanks 9 and 10. A range as wide as the
// sheet deletes whole rows instead, and the sheet shrinks.
void ReportControl::DeleteCells(int r1, int c1, int r2, int c2) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    r1 = std::max(1, r1), c1 = std::max(1, c1), c2 = std::min(c2, cols_);
    if (r1 > GetRows() || c1 > c2) return;
    if (c1 == 1 && c2 == cols_) return DeleteRows(r1, r2);
    r2 = std::min(r2, GetRows());
    const int n = r2 - r1 + 1;
    for (int c = c1; c <= c2; ++c) {
        for (int r = r1; r + n <= GetRows(); ++r) *cell(r, c) = *cell(r + n, c);
        for (int r = std::max(r1, GetRows() - n + 1); r <= GetRows(); ++r) *cell(r, c) = RptCell{};
    }
    // Merges that lose cells or would move apart go.
    std::erase_if(merges_, [&](const RptRange& m) { return m.Row2 >= r1 && m.Col1 <= c2 && m.Col2 >= c1; });
    touch();
}

// c1 may be one past the last column, which appends. A merge at or right of c1 moves, and one that
// c1 falls inside grows: columns 2 to 4 become 2 to 5 when one column is inserted at 3.
void ReportControl::InsertCols(int c1, int c2) {
    makeAll();
    rptOrder(c1, c2);
    if (c1 < 1 || c1 > cols_ + 1) return;
    const int n = c2 - c1 + 1;
    cols_ += n;
    colWidths_.insert(colWidths_.begin() + (c1 - 1), size_t(n), kRptDefaultColWidth);
    for (Row& x : rows_) x.Cells.insert(x.Cells.begin() + (c1 - 1), size_t(n), RptCell{});
    for (RptRange& m : merges_)
        if (m.Col1 >= c1) m.Col1 += n, m.Col2 += n;
        else if (m.Col2 >= c1) m.Col2 += n;
    for (RptFloatPicture& f : floats_)
        if (f.Col >= c1) f.Col += n;
    touch();
}

void ReportControl::DeleteCols(int c1, int c2) {
    makeAll();
    rptOrder(c1, c2);
    c1 = std::max(1, c1), c2 = std::min(c2, cols_);
    if (c1 > c2) return;
    const int n = c2 - c1 + 1;
    cols_ -= n;
    colWidths_.erase(colWidths_.begin() + (c1 - 1), colWidths_.begin() + c2);
    for (Row& x : rows_) x.Cells.erase(x.Cells.begin() + (c1 - 1), x.Cells.begin() + c2);
    // Merges lose the deleted columns they held.
    for (RptRange& m : merges_) {
        // An end inside the deleted columns is pulled to the edge of the gap. With columns 3 to 4
        // deleted, a merge over 2 to 5 becomes 2 to 3, one over 4 to 6 becomes 3 to 4, and one
        // over 3 to 4 becomes 3 to 2, which is dropped below as empty.
        m.Col1 = m.Col1 < c1 ? m.Col1 : m.Col1 > c2 ? m.Col1 - n : c1;
        m.Col2 = m.Col2 > c2 ? m.Col2 - n : m.Col2 >= c1 ? c1 - 1 : m.Col2;
    }
    std::erase_if(merges_, [](const RptRange& m) { return m.Col2 < m.Col1 || (m.Row1 == m.Row2 && m.Col1 == m.Col2); });
    std::erase_if(floats_, [&](const RptFloatPicture& f) { return f.Col >= c1 && f.Col <= c2; });
    for (RptFloatPicture& f : floats_)
        if (f.Col > c2) f.Col -= n;
    touch();
}

// Only mode 3 does anything: it puts a sum formula under each column, in row r2 + 1, replacing
// what stands there and adding that row if needed. A range that leaves the sheet is ignored, not
// clipped.
void ReportControl::SumCells(int r1, int c1, int r2, int c2, int mode) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    if (mode != 3 || r1 < 1 || c1 < 1 || r2 > GetRows() || c2 > cols_) return;
    if (r2 == GetRows()) SetRows(r2 + 1);
    for (int c = c1; c <= c2; ++c) {
        const QString col = office::ColumnLetters(c);
        SetCellText(r2 + 1, c, QStringLiteral("=Sum(") + col + QString::number(r1) + u':' + col + QString::number(r2) + u')');
    }
}

// Refuses when a merge of several rows starts within the first n, even if it ends there too; n = 0
// always passes.
bool ReportControl::SetFixedHeaderRows(int n) {
    n = std::max(0, n);
    for (const RptRange& m : merges_)
        if (n > 0 && m.Row2 > m.Row1 && m.Row1 <= n) return false;
    SetFixedRows(n);
    return true;
}

bool ReportControl::InsertFloatPicture(int r, int c, const QString& path) {
    QImage picture;
    if (path.isEmpty() || !picture.load(path) || !Cell(r, c)) return false;
    floats_.push_back(RptFloatPicture{r, c, picture});
    touch();
    return true;
}

// Exchanges the sheet and what Fill computed; bound records, selection and menu stay with each
// control. made_ must travel with rows_, whose Made values are indexes into it, and a new sheet
// member has to be added here too.
void ReportControl::SwapSheet(ReportControl& o) noexcept {
    using std::swap;
    swap(rows_, o.rows_), swap(cols_, o.cols_), swap(colWidths_, o.colWidths_);
    swap(fixedRows_, o.fixedRows_), swap(pageRows_, o.pageRows_), swap(footerRows_, o.footerRows_);
    swap(preFooterRows_, o.preFooterRows_), swap(dataQuery_, o.dataQuery_), swap(merges_, o.merges_);
    swap(floats_, o.floats_), swap(headers_, o.headers_), swap(switches_, o.switches_), swap(layout_, o.layout_);
    swap(filled_, o.filled_), swap(bandFields_, o.bandFields_), swap(bandData_, o.bandData_), swap(pages_, o.pages_);
    swap(made_, o.made_), swap(madeHeld_, o.madeHeld_);
}

// Puts n copies of blank before row r1 and moves what lies below. A merge that spans the place
// grows, while a header or switch range that starts above it keeps its size. Calling touch() is
// left to the caller.
void ReportControl::insertRows(int r1, int n, const Row& blank) {
    rows_.insert(rows_.begin() + (r1 - 1), size_t(n), blank);
    for (RptRange& m : merges_)
        if (m.Row1 >= r1) m.Row1 += n, m.Row2 += n;
        else if (m.Row2 >= r1) m.Row2 += n;
    for (auto& [h, code] : headers_)
        if (h.Row1 >= r1) h.Row1 += n, h.Row2 += n;
    for (RptRange& s : switches_)
        if (s.Row1 >= r1) s.Row1 += n, s.Row2 += n;
    for (RptFloatPicture& f : floats_)
        if (f.Row >= r1) f.Row += n;
}

// With down the cells move down, otherwise to the right. A full-width range going down inserts
// whole rows, so merges and heights move along; a narrower one only copies cells.
void ReportControl::InsertCells(int r1, int c1, int r2, int c2, bool down) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    if (r1 < 1 || c1 < 1 || r1 > GetRows() + 1) return;
    c2 = std::min(c2, cols_);
    if (down) {
        const int n = r2 - r1 + 1;
        if (c1 == 1 && c2 >= cols_) {
            Row blank;
            blank.Cells.resize(size_t(cols_));
            insertRows(r1, n, blank);
        } else {
            // Only these columns move: the sheet grows by the rows the last cells need.
            int last = GetRows();
            // Searches upwards for the last row with text or a value in these columns, so blank
            // cells at the bottom do not make the sheet grow. If there is none, last ends at r1 -
            // 1.
            for (int r = GetRows(); r >= r1; --r) {
                bool any = false;
                for (int c = c1; c <= c2 && !any; ++c) any = !Cell(r, c)->Text.isEmpty() || !IsNull(Cell(r, c)->Value);
                if (any) {
                    last = r;
                    break;
                }
                last = r - 1;
            }
            const int rowsBefore = GetRows();
            if (last + n > rowsBefore) {
                const int keep = rowsBefore;
                SetRows(last + n);
                for (int r = keep + 1; r <= GetRows(); ++r) rows_[size_t(r - 1)].Origin = 0;
            }
            // Copies from the bottom up, so that no cell is overwritten before it has been moved.
            for (int r = std::max(last, r1 - 1) + n; r >= r1 + n; --r)
                for (int c = c1; c <= c2; ++c) *cell(r, c) = *cell(r - n, c);
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c) *cell(r, c) = RptCell{};
        }
    } else {
        makeAll();
        const int n = c2 - c1 + 1;
        const int oldCols = cols_;
        SetCols(cols_ + n);
        for (int r = std::max(1, r1); r <= std::min(r2, GetRows()); ++r) {
            auto& cells = rows_[size_t(r - 1)].Cells;
            for (int c = oldCols + n; c >= c1 + n; --c) cells[size_t(c - 1)] = cells[size_t(c - n - 1)];
            for (int c = c1; c < c1 + n; ++c) cells[size_t(c - 1)] = RptCell{};
        }
    }
    touch();
}

// A merge that touches a deleted row goes whole, unlike in DeleteCols, where it shrinks.
void ReportControl::DeleteRows(int r1, int r2) {
    rptOrder(r1, r2);
    r1 = std::max(1, r1), r2 = std::min(r2, GetRows());
    if (r1 > r2) return;
    const int n = r2 - r1 + 1;
    rows_.erase(rows_.begin() + (r1 - 1), rows_.begin() + r2);
    std::erase_if(merges_, [&](const RptRange& m) { return m.Row2 >= r1 && m.Row1 <= r2; });
    for (RptRange& m : merges_)
        if (m.Row1 > r2) m.Row1 -= n, m.Row2 -= n;
    std::erase_if(floats_, [&](const RptFloatPicture& f) { return f.Row >= r1 && f.Row <= r2; });
    for (RptFloatPicture& f : floats_)
        if (f.Row > r2) f.Row -= n;
    touch();
}

// Takes both rows first and then both columns, unlike the r1, c1, r2, c2 of the methods around it.
// Merges that overlap the new range are dropped; a range of one cell does only that. A range that
// leaves the sheet is ignored.
void ReportControl::MergeCells(int r1, int r2, int c1, int c2) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    if (r1 < 1 || c1 < 1 || r2 > GetRows() || c2 > cols_) return;
    const RptRange m{r1, c1, r2, c2};
    std::erase_if(merges_, [&](const RptRange& o) {
        return o.Row1 <= m.Row2 && o.Row2 >= m.Row1 && o.Col1 <= m.Col2 && o.Col2 >= m.Col1;
    });
    if (r1 != r2 || c1 != c2) merges_.push_back(m);
    touch();
}

void ReportControl::UnmergeCells(int r1, int c1, int r2, int c2) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    std::erase_if(merges_, [&](const RptRange& o) { return o.Row1 <= r2 && o.Row2 >= r1 && o.Col1 <= c2 && o.Col2 >= c1; });
    touch();
}

// A cell in no merge is given as a range of its own, so callers need no special case.
RptRange ReportControl::MergeOf(int r, int c) const {
    for (const RptRange& m : merges_)
        if (m.Contains(r, c)) return m;
    return RptRange{r, c, r, c};
}

void ReportControl::SetHeader(int r1, int c1, int r2, int c2, int code) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    headers_.push_back({RptRange{r1, c1, r2, c2}, code});
    touch();
}
void ReportControl::SetRangeSwitch(int r1, int c1, int r2, int c2, bool on) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    const RptRange s{r1, c1, r2, c2};
    // Removing an equal range first keeps it from being listed twice; switching off affects only
    // exactly the same range.
    std::erase(switches_, s);
    if (on) switches_.push_back(s);
    touch();
}

bool ReportControl::SetCellPictureFile(int r, int c, const QString& path, int) {
    QImage picture;
    if (path.isEmpty() || !picture.load(path)) return false;
    SetCellPicture(r, c, picture);
    return true;
}
void ReportControl::SetCellPicture(int r, int c, const QImage& picture) {
    if (RptCell* x = cell(r, c)) x->Picture = picture, touch();
}
bool ReportControl::SetRangePicture(const QString& path, int r1, int c1, int r2, int c2) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    if (r1 != r2 || c1 != c2) MergeCells(r1, r2, c1, c2);
    return SetCellPictureFile(r1, c1, path);
}

void ReportControl::SetPageLayout(const QPageLayout& layout) { layout_ = layout, touch(); }

void ReportControl::SetSelection(int r1, int c1, int r2, int c2) {
    rptOrder(r1, r2), rptOrder(c1, c2);
    selection_ = RptRange{r1, c1, r2, c2};
}
bool ReportControl::AutoWrap() const {
    const RptCell* x = Cell(selection_.Row1, selection_.Col1);
    return x && x->Style.Wrap;
}
void ReportControl::SetAutoWrap(bool on) {
    SetCellWrap(selection_.Row1, selection_.Col1, selection_.Row2, selection_.Col2, on);
}
void ReportControl::AddMenuItem(const QString& caption, const QString& command, int kind, bool checked) {
    menu_.push_back(RptMenuEntry{caption, command, kind, checked});
}
void ReportControl::RemoveMenuItem(const QString& caption) {
    std::erase_if(menu_, [&](const RptMenuEntry& e) { return e.Caption == caption; });
}

// ---- data ----

void ReportControl::BindRecordset(RecordsetPtr rs) {
    main_ = rs;
    // The same records serve "#" and "@" cells; with mainSub_ off, Fill takes the main values from
    // the first detail record.
    detail_ = rs;
    mainSub_ = false;
    emptyRows_ = 0;
}

void ReportControl::BindMainSub(RecordsetPtr main, RecordsetPtr detail, long emptyRows) {
    main_ = main;
    detail_ = detail;
    mainSub_ = true;
    emptyRows_ = std::max(0L, emptyRows);
}

QString RptQueryBody(const QString& sql) {
    QString body = sql.trimmed();
    while (body.endsWith(u';')) body.chop(1);
    return body;
}

// Empty when the query may run, otherwise the reason. A semicolon left after RptQueryBody refuses
// the query, even one inside a quoted string.
QString RptQueryRefusal(const QString& sql) {
    const QString body = RptQueryBody(sql);
    if (body.isEmpty()) return QStringLiteral("no query");
    if (!body.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || body.contains(u';'))
        return QStringLiteral("not one SELECT");
    return QString();
}

// The checks run in order and why keeps the first reason. On failure the earlier binding stays and
// the reason is logged with the query.
bool ReportControl::BindDataQuery() {
    const QString sql = dataQuery_.trimmed();
    const QString body = RptQueryBody(sql);
    QString why = RptQueryRefusal(sql);
    if (why.isEmpty() && !db_) why = QStringLiteral("no data source");
    if (why.isEmpty()) {
        RecordsetPtr rs = db_->OpenRsReadOnly(body);
        if (rs) {
            BindRecordset(rs);
            return true;
        }
        why = db_->ErrText();
    }
    WriteErrLog(QStringLiteral("ReportControl."), QStringLiteral("BindDataQuery"), sql, why);
    return false;
}

void ReportControl::ResetData() {
    // What an earlier fill computed goes; the bindings stay for the fill that follows.
    pages_.reset();
}

// Works in place on the template: bound cells lose their text and keep a value, so a second Fill
// finds nothing left to bind. The rows from the first to the last with an "@Field" cell form the
// band, which is repeated once for each detail record.
void ReportControl::Fill() {
    // The records, read once: the caller's cursor stays where it was.
    auto readAll = [](const RecordsetPtr& rs, QStringList& names, std::vector<std::vector<QVariant>>& out, bool firstOnly) {
        if (!rs) return;
        RecordsetPtr c = rs->Clone();
        if (!c) return;
        for (int i = 0; i < c->FieldCount(); ++i) names << c->Field(i).Name;
        if (c->RecordCount() <= 0) return;
        c->MoveFirst();
        for (; !c->Eof(); c->MoveNext()) {
            std::vector<QVariant> v(size_t(c->FieldCount()));
            for (int i = 0; i < c->FieldCount(); ++i) v[size_t(i)] = c->Fields(i);
            out.push_back(std::move(v));
            if (firstOnly) break;
        }
    };
    QStringList detailNames, mainNames;
    std::vector<std::vector<QVariant>> records, mainRows;
    readAll(detail_, detailNames, records, false);
    readAll(mainSub_ ? main_ : detail_, mainNames, mainRows, true);
    // Blank rows are added only to a detail that has records; with an empty detail the band
    // disappears from the sheet.
    if (!records.empty())
        for (long k = 0; k < emptyRows_; ++k) records.emplace_back(size_t(detailNames.size()));

    auto indexOf = [](const QStringList& names, const QString& name) {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    auto bindMain = [&](RptCell& x) {
        const QString name = rptBoundName(x.Text, u'#');
        if (name.isEmpty()) return;
        const int i = indexOf(mainNames, name);
        x.Text.clear();
        // An unknown field or a missing main record leaves the cell empty instead of showing the
        // field's name.
        x.Value = i >= 0 && !mainRows.empty() ? mainRows[0][size_t(i)] : QVariant();
    };

    // Made rows are the sheet's own copies of a list: nothing in them is bound.
    ReleaseMadeRows();
    // First and last row with an "@" cell; rows between them without one belong to the band as
    // well.
    int b1 = 0, b2 = 0;
    for (int r = 1; r <= GetRows(); ++r)
        for (const RptCell& x : rows_[size_t(r - 1)].Cells)
            if (!rptBoundName(x.Text, u'@').isEmpty()) {
                if (!b1) b1 = r;
                b2 = r;
                break;
            }

    // Done before the band is copied, so that "#" cells inside it are filled once and repeated
    // with it.
    for (Row& x : rows_)
        for (RptCell& c : x.Cells) bindMain(c);

    bandFields_ = detailNames;
    bandData_.clear();
    if (b1) {
        const int h = b2 - b1 + 1;
        const long n = long(records.size());
        // Where each field of the band's cells sits among the detail's fields, found once.
        std::vector<std::vector<int>> at(size_t(h), std::vector<int>(size_t(cols_), -2));
        // -2 marks a cell that is not bound and keeps its content in each copy; -1, from indexOf,
        // marks a field the detail lacks, and the cell is emptied.
        for (int i = 0; i < h; ++i)
            for (int c = 0; c < cols_; ++c) {
                const QString name = rptBoundName(rows_[size_t(b1 - 1 + i)].Cells[size_t(c)].Text, u'@');
                if (!name.isEmpty()) at[size_t(i)][size_t(c)] = indexOf(detailNames, name);
            }
        std::vector<Row> band(rows_.begin() + (b1 - 1), rows_.begin() + b2);
        std::vector<Row> out;
        out.reserve(rows_.size() + size_t(std::max(0L, n - 1) * h));
        out.insert(out.end(), std::make_move_iterator(rows_.begin()), std::make_move_iterator(rows_.begin() + (b1 - 1)));
        for (long k = 0; k < n; ++k)
            for (int i = 0; i < h; ++i) {
                Row copy = band[size_t(i)];
                copy.Record = k;
                for (int c = 0; c < cols_; ++c) {
                    const int f = at[size_t(i)][size_t(c)];
                    if (f == -2) continue;
                    RptCell& x = copy.Cells[size_t(c)];
                    x.Text.clear();
                    x.Value = f >= 0 ? records[size_t(k)][size_t(f)] : QVariant();
                }
                out.push_back(std::move(copy));
            }
        out.insert(out.end(), std::make_move_iterator(rows_.begin() + b2), std::make_move_iterator(rows_.end()));
        rows_ = std::move(out);
        // Moved only now, as the copies above still read from records.
        bandData_ = std::move(records);

        // Merges inside the band repeat with it; those below move with their rows.
        const int shift = int(n * h) - h;
        // With a band on rows 4 to 5 and 5 records, shift is 5 * 2 - 2 = 8: row 6 goes to 14, and
        // a merge on 4 to 5 is repeated at 6 to 7 and so on to 12 to 13. Without records shift is
        // -2 and closes the gap. A merge that crosses the band's edge is dropped.
        std::vector<RptRange> merges;
        for (const RptRange& m : merges_) {
            if (m.Row2 < b1) merges.push_back(m);
            else if (m.Row1 > b2) merges.push_back({m.Row1 + shift, m.Col1, m.Row2 + shift, m.Col2});
            else if (m.Row1 >= b1 && m.Row2 <= b2)
                for (long k = 0; k < n; ++k) merges.push_back({int(m.Row1 + k * h), m.Col1, int(m.Row2 + k * h), m.Col2});
        }
        merges_ = std::move(merges);
        for (auto& [m, code] : headers_)
            if (m.Row1 > b2) m.Row1 += shift, m.Row2 += shift;
        for (RptRange& m : switches_)
            if (m.Row1 > b2) m.Row1 += shift, m.Row2 += shift;
    }
    filled_ = true;
    pages_.reset();
}

// ---- shown text ----

QString ReportControl::shownValue(const RptCell& x, int r, int c, int page) const {
    // The order decides: a stored value first, then a formula, then text read as a number under a
    // number style, and last the text as it stands. A formula without a result shows "#ERR".
    QVariant v;
    if (!IsNull(x.Value)) v = x.Value;
    else if (x.Text.startsWith(u'=') && x.Text.size() > 1) {
        // A page of 0 or less leaves the page open, so the formula gets the one its row falls on.
        v = RptFormula(*this, page > 0 ? page : pageOfRow(r), 0).Evaluate(x.Text.mid(1));
        if (!v.isValid()) return QStringLiteral("#ERR");
    } else if (x.Style.NumStyle >= 1 && x.Style.NumStyle != 8) {
        if (const std::optional<double> plain = rptPlainDecimal(x.Text)) v = *plain;
        else if (IsNumeric(x.Text)) v = Val(x.Text);
        else return x.Text;
    } else {
        return x.Text;
    }
    (void)c;
    if (x.Style.NumStyle == 8) return CStr(v);
    if (rptIsNumberVariant(v) && x.Style.NumStyle >= 1) return rptNumber(v.toDouble(), x.Style.NumStyle, x.Style.Decimals, x.Style.MaxDecimals);
    return CStr(v);
}

// An address outside the sheet gives an empty text. Reading builds a made row, whose cells stay
// until ReleaseMadeRows.
QString ReportControl::ShownText(int r, int c, int page) const {
    const RptCell* x = Cell(r, c);
    return x ? shownValue(*x, r, c, page) : QString();
}
