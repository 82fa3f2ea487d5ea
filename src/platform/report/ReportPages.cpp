// Paging, formulas and drawing of the report control.
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/report/ReportControl_p.h"
#include "platform/ui/WidestText.h"
#include "util/Clock.h"
#include "util/vb.h"

// ---- pages ----

const ReportControl::Pager& ReportControl::pager() const {
    // The plan is kept until pages_ is reset, so code that changes rows, heights, columns or the
    // layout must reset it.
    if (pages_) return *pages_;
    auto p = std::make_shared<Pager>();
    const int n = GetRows();
    // The header takes its rows first, then the footer, then the pre-footer from what is left, so
    // their sum never exceeds the sheet. With 5 rows and counts of 3, 4 and 2 for them in that
    // order, they get 3, 2 and 0.
    p->Header = std::min(fixedRows_, n);
    p->Footer = std::min(footerRows_, n - p->Header);
    p->PreFooter = std::min(preFooterRows_, n - p->Header - p->Footer);
    // With 20 rows, 2 of header, 1 of footer and 1 of pre-footer, the body runs from row 3 to row
    // 18.
    const int first = p->Header + 1, last = n - p->Footer - p->PreFooter;
    // One longer than the sheet because rows count from 1; entry 0 is not used.
    p->PageOfRow.assign(size_t(n) + 1, 1);
    if (pageRows_ > 0) {
        // A body of rows 3 to 18 with 5 rows a page gives 3-7, 8-12, 13-17 and 18-18.
        for (int r = first; r <= last; r += pageRows_) p->Bodies.push_back({r, std::min(last, r + pageRows_ - 1)});
    } else {
        // As many rows as fit between the fixed rows on the paper.
        double fixed = 0;
        for (int r = 1; r <= p->Header; ++r) fixed += GetRowHeight(r);
        // Starts right after the body, so it takes in the pre-footer and the footer.
        for (int r = last + 1; r <= n; ++r) fixed += GetRowHeight(r);
        // Points become pixels at 96 to the inch. Dividing by the fit gives room in unshrunk
        // pixels: 720 points are 960 pixels, and at a fit of 0.8 a page holds 1200, less the fixed
        // rows.
        const double room = layout_.paintRect(QPageLayout::Point).height() * 96.0 / 72.0 / FitScale() - fixed;
        int r = first;
        while (r <= last) {
            // The first row of a page is taken without asking whether it fits. A row higher than
            // the room gets a page to itself, and the loop still moves on.
            double used = GetRowHeight(r);
            int end = r;
            while (end + 1 <= last && used + GetRowHeight(end + 1) <= room) used += GetRowHeight(++end);
            p->Bodies.push_back({r, end});
            r = end + 1;
        }
    }
    // A sheet without body rows still has one page for its fixed rows. Its last row lies before
    // its first, so loops over it do nothing.
    if (p->Bodies.empty()) p->Bodies.push_back({first, first - 1});
    for (size_t i = 0; i < p->Bodies.size(); ++i)
        for (int r = p->Bodies[i].first; r <= p->Bodies[i].second; ++r) p->PageOfRow[size_t(r)] = int(i) + 1;
    // Rows are walked downwards, so try_emplace keeps the first copy of a template row and the
    // assignment leaves the last. If template row 3 fills sheet rows 3 to 5, it gets first 3 and
    // last 5.
    for (int r = 1; r <= n; ++r) {
        const int o = rows_[size_t(r - 1)].Origin;
        if (o <= 0) continue;
        p->FirstOfOrigin.try_emplace(o, r);
        p->LastOfOrigin[o] = r;
    }
    pages_ = p;
    return *pages_;
}

int ReportControl::PageCount() const { return int(pager().Bodies.size()); }

// Shrinks a sheet too wide for the paper and never enlarges one: 1200 pixels of columns in a room
// of 960 give 0.8. It needs only widths and the layout, so pager() can call it while the plan is
// still being made.
double ReportControl::FitScale() const {
    double width = 0;
    for (int c = 1; c <= cols_; ++c) width += GetColWidth(c);
    const double room = layout_.paintRect(QPageLayout::Point).width() * 96.0 / 72.0;
    return width > room && room > 0 ? room / width : 1.0;
}

// Gives sheet rows in the order they are drawn, so neighbours in the result need not be neighbours
// on the sheet. A page outside the plan gives an empty list.
std::vector<int> ReportControl::PageRows(int page) const {
    const Pager& p = pager();
    std::vector<int> out;
    if (page < 1 || page > int(p.Bodies.size())) return out;
    const int n = GetRows();
    for (int r = 1; r <= p.Header; ++r) out.push_back(r);
    for (int r = p.Bodies[size_t(page - 1)].first; r <= p.Bodies[size_t(page - 1)].second; ++r) out.push_back(r);
    for (int r = n - p.Footer - p.PreFooter + 1; r <= n; ++r) out.push_back(r);
    return out;
}

// A row outside the sheet counts as being on page 1.
int ReportControl::pageOfRow(int r) const {
    const Pager& p = pager();
    return r >= 1 && r < int(p.PageOfRow.size()) ? p.PageOfRow[size_t(r)] : 1;
}

// ---- formulas ----

QVariant RptFormula::CellValue(const ReportControl& rc, int r, int c, int page, int depth) {
    const RptCell* x = rc.Cell(r, c);
    if (!x) return QVariant();
    // A value comes before the text, so a cell with both gives its value. Then a formula is worked
    // out, and typed text counts as a number if it reads as one.
    if (!IsNull(x->Value)) return x->Value;
    if (x->Text.startsWith(u'=') && x->Text.size() > 1) {
        // Each reference followed goes one deeper. A cell that refers to itself, directly or
        // through others, thus ends without a value instead of using up the stack.
        if (depth > 16) return QVariant();
        return RptFormula(rc, page, depth + 1).Evaluate(x->Text.mid(1));
    }
    if (IsNumeric(x->Text)) return Val(x->Text);
    return x->Text;
}

// Reads from the loosest binding to the tightest: concat calls add, add calls mul, then unary and
// primary. Each takes as much text as it can and leaves i_ behind it, so "1+2*3" gives 7.
QVariant RptFormula::Evaluate(const QString& text) {
    s_ = text;
    i_ = 0;
    try {
        QVariant v = concat();
        skip();
        // Text left over after a complete formula, as in "2 3", is a failure and not ignored.
        if (i_ != s_.size() || !v.isValid()) return QVariant();
        // A result that overflowed to infinity, or is no number at all, counts as a failure.
        if (v.typeId() == QMetaType::Double && !std::isfinite(v.toDouble())) return QVariant();
        return v;
    } catch (const Fail&) {
        return QVariant();
    }
}

void RptFormula::skip() {
    while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
}
// When the next character is another one, only blanks have been passed, so callers can try one
// sign after the other.
bool RptFormula::eat(QChar ch) {
    skip();
    if (i_ < s_.size() && s_[i_] == ch) {
        ++i_;
        return true;
    }
    return false;
}
// Blank text and null count as 0 so that empty cells can be added, while other text fails the
// whole formula. With A1 blank, "A1+1" gives 1; with A1 holding abc it gives nothing.
double RptFormula::num(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return 0;
        if (!IsNumeric(t)) throw Fail{};
        return Val(t);
    }
    if (IsNull(v)) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) throw Fail{};
    return d;
}

// Joining binds loosest: in "1+2&3" the sum is made before 3 is joined to it. Without an & the
// value keeps its type and is not turned into text.
QVariant RptFormula::concat() {
    QVariant v = add();
    while (eat(u'&')) {
        const QVariant w = add();
        v = CStr(v) + CStr(w);
    }
    return v;
}
// The loop works from left to right, so "10-3-2" is 5. A lone value passes through without num,
// which lets text reach concat.
QVariant RptFormula::add() {
    QVariant v = mul();
    for (;;) {
        if (eat(u'+')) v = num(v) + num(mul());
        else if (eat(u'-')) v = num(v) - num(mul());
        else return v;
    }
}
QVariant RptFormula::mul() {
    QVariant v = unary();
    for (;;) {
        if (eat(u'*')) v = num(v) * num(unary());
        else if (eat(u'/')) {
            const double d = num(unary());
            // Division by zero fails here by its own test, so no infinity gets into a later step.
            if (d == 0) throw Fail{};
            v = num(v) / d;
        } else
            return v;
    }
}
// Calls itself, so several signs in a row work: "--2" is 2. A sign binds tighter than * and /.
QVariant RptFormula::unary() {
    if (eat(u'-')) return -num(unary());
    if (eat(u'+')) return num(unary());
    return primary();
}

// Letters count in base 26 with A as 1: "AB12" gives column 1*26+2 = 28 and row 12. The position
// moves past the reference only on success, so a caller can go on to read the same text as
// something else. Row 0 is let through because Sum uses it as an open end.
bool RptFormula::ref(int& row, int& col) {
    skip();
    int j = i_;
    col = 0;
    while (j < s_.size() && s_[j].isLetter() && s_[j].unicode() < 128) col = col * 26 + (s_[j++].toUpper().unicode() - 'A' + 1);
    if (j == i_ || j - i_ > 3) return false;
    const int digits = j;
    row = 0;
    while (j < s_.size() && s_[j].isDigit()) row = row * 10 + s_[j++].digitValue();
    if (j == digits) return false;
    i_ = j;
    return true;
}

// Template rows first to last as rows of the sheet: a band row stands for all its copies, an end row
// 0 for the last row the start row's band filled.
std::pair<int, int> RptFormula::rowsOf(int r1, int r2) const {
    // Called for its effect: it makes sure pages_ is there before the next line dereferences it.
    rc_.pager();
    const auto& p = *rc_.pages_;
    // A template row without any row on the sheet passes on to the next one that has some; after
    // the last it gives a row below the sheet, so the range is empty.
    auto firstAtOrAfter = [&](int o) {
        auto it = p.FirstOfOrigin.lower_bound(o);
        return it == p.FirstOfOrigin.end() ? rc_.GetRows() + 1 : it->second;
    };
    auto lastAtOrBefore = [&](int o) {
        auto it = p.LastOfOrigin.upper_bound(o);
        return it == p.LastOfOrigin.begin() ? 0 : std::prev(it)->second;
    };
    // If template row 3 fills sheet rows 3 to 5, template rows 4 and 5 stand at 6 and 7: rows 3 to
    // 3 give 3-5, and rows 4 to 5 give 6-7.
    const int first = firstAtOrAfter(r1);
    if (r2 == 0) {
        auto it = p.LastOfOrigin.find(r1);
        return {first, it == p.LastOfOrigin.end() ? first - 1 : it->second};
    }
    return {first, lastAtOrBefore(r2)};
}

// The name and its opening bracket are already read by primary. Each function reads its own
// arguments and must take the closing bracket.
QVariant RptFormula::call(const QString& name) {
    const QString f = name.toLower();
    if (f == QLatin1String("page")) {
        if (!eat(u')')) throw Fail{};
        return double(page_);
    }
    if (f == QLatin1String("maxpage")) {
        if (!eat(u')')) throw Fail{};
        return double(rc_.PageCount());
    }
    if (f == QLatin1String("now")) {
        if (!eat(u')')) throw Fail{};
        return QVariant(Now());
    }
    if (f == QLatin1String("sum")) {
        double total = 0;
        do {
            int r1 = 0, c1 = 0;
            if (!ref(r1, c1)) {
                total += num(concat());
                // In a do loop, continue goes to the condition, so the comma before the next
                // argument is still read.
                continue;
            }
            // A single cell is a range to itself, so naming one band cell sums all copies of its
            // row.
            int r2 = r1, c2 = c1;
            if (eat(u':')) {
                if (!ref(r2, c2)) throw Fail{};
            }
            if (c1 > c2) std::swap(c1, c2);
            // Rows given from bottom to top are put in order. An end row of 0 must not be ordered,
            // as it would become the start, so it goes to rowsOf apart.
            const auto [top, bottom] = r2 == 0 ? rowsOf(r1, 0) : rowsOf(std::min(r1, r2), std::max(r1, r2));
            for (int r = top; r <= bottom; ++r)
                for (int c = c1; c <= c2; ++c) {
                    const QVariant v = CellValue(rc_, r, c, page_, depth_);
                    // Text that is no number adds nothing here, unlike in num, so a heading inside
                    // the range does not spoil the sum.
                    if (v.typeId() == QMetaType::QString) total += IsNumeric(v) ? Val(v.toString()) : 0;
                    else if (!IsNull(v)) total += v.toDouble();
                }
        } while (eat(u','));
        if (!eat(u')')) throw Fail{};
        return total;
    }
    // Adds up one field's values over the records on this page. The field is named by text, with
    // or without a leading @ and in any case; an unknown name fails.
    if (f == QLatin1String("fieldpagecount")) {
        const QVariant field = concat();
        // A second argument is read and dropped.
        if (eat(u',')) concat();
        if (!eat(u')')) throw Fail{};
        QString n = CStr(field).trimmed();
        if (n.startsWith(u'@')) n = n.mid(1);
        int at = -1;
        for (int i = 0; i < rc_.bandFields_.size(); ++i)
            if (rc_.bandFields_[i].compare(n, Qt::CaseInsensitive) == 0) at = i;
        if (at < 0) throw Fail{};
        double total = 0;
        const auto& p = rc_.pager();
        if (page_ >= 1 && page_ <= int(p.Bodies.size()))
            for (int r = p.Bodies[size_t(page_ - 1)].first; r <= p.Bodies[size_t(page_ - 1)].second; ++r) {
                // One value per record: a band of several rows counts it at its first row on the page.
                const long k = rc_.rows_[size_t(r - 1)].Record;
                // Rows with no record are passed over. If rows 10 and 11 both show record 4, row
                // 10 adds the value and row 11 is skipped.
                if (k < 0 || (r > p.Bodies[size_t(page_ - 1)].first && rc_.rows_[size_t(r - 2)].Record == k)) continue;
                const QVariant v = rc_.bandData_[size_t(k)][size_t(at)];
                if (!IsNull(v)) total += num(v);
            }
        return total;
    }
    throw Fail{};
}

// Reads one operand, chosen by its first character: a bracketed formula, a quoted text, a number,
// a function call or a cell reference.
QVariant RptFormula::primary() {
    skip();
    if (i_ >= s_.size()) throw Fail{};
    const QChar ch = s_[i_];
    if (ch == u'(') {
        ++i_;
        QVariant v = concat();
        if (!eat(u')')) throw Fail{};
        return v;
    }
    if (ch == u'"') {
        QString t;
        ++i_;
        for (;;) {
            if (i_ >= s_.size()) throw Fail{};
            if (s_[i_] == u'"') {
                // Two quotes in a row stand for one inside the text, so they do not close it. A
                // text that is never closed fails.
                if (i_ + 1 < s_.size() && s_[i_ + 1] == u'"') {
                    t += u'"';
                    i_ += 2;
                    continue;
                }
                ++i_;
                break;
            }
            t += s_[i_++];
        }
        return t;
    }
    if (ch.isDigit() || ch == u'.') {
        int j = i_;
        while (j < s_.size() && (s_[j].isDigit() || s_[j] == u'.')) ++j;
        bool ok = false;
        const double d = s_.mid(i_, j - i_).toDouble(&ok);
        if (!ok) throw Fail{};
        i_ = j;
        return d;
    }
    if (ch.isLetter()) {
        int j = i_;
        while (j < s_.size() && (s_[j].isLetterOrNumber() || s_[j] == u'_')) ++j;
        const QString word = s_.mid(i_, j - i_);
        // Only a bracket after the word, with or without blanks before it, makes it a function.
        // Until then i_ stays at the word's start, from where ref can read it again.
        int k = j;
        while (k < s_.size() && s_[k].isSpace()) ++k;
        if (k < s_.size() && s_[k] == u'(') {
            i_ = k + 1;
            return call(word);
        }
        int r = 0, c = 0;
        if (ref(r, c)) {
            // For a band row the first copy on the sheet gives the value.
            const auto [a, b] = rowsOf(r, r);
            (void)b;
            return CellValue(rc_, a, c, page_, depth_);
        }
    }
    throw Fail{};
}

// ---- drawing ----

QStringList ReportControl::FontFamilies() {
    // The order matters: rptCellFont falls back from the first to the second, and
    // rptRadicalIdeographs takes the second as the CJK face.
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")};
}

bool ReportControl::FontInstalled(const QString& family) {
    if (family.isEmpty()) return false;
    // Asked for every change of font while drawing: the machine's answer once per family.
    thread_local QHash<QString, bool> known;
    // The answer is kept as long as the thread runs, so a font installed later is not noticed
    // there.
    auto it = known.constFind(family);
    if (it == known.constEnd()) it = known.insert(family, QFontDatabase::hasFamily(family));
    return *it;
}

QStringList ReportControl::MissingFonts() const {
    QStringList out;
    for (const Row& row : rows_)
        for (const RptCell& c : row.Cells)
            if (!c.Style.FontName.isEmpty() && !out.contains(c.Style.FontName) && !FontInstalled(c.Style.FontName))
                out << c.Style.FontName;
    return out;
}

namespace {

// The font a cell is drawn and measured with: its own family when this machine has it (the PDF embeds
// it), else the report's rule; its size, bold, italic and underline.
QFont rptCellFont(const RptCellStyle& st) {
    QFont font;
    QStringList families = ReportControl::FontFamilies();
    if (ReportControl::FontInstalled(st.FontName)) families.prepend(st.FontName);
    font.setFamilies(families);
    const double pt = st.FontSize > 0 ? st.FontSize : kRptDefaultFontSize;
    // 9 points are 12 pixels at 96 to the inch. A size in pixels ignores the device's resolution,
    // which DrawPage's scale brings in instead. Qt refuses a pixel size of 0, hence at least 1.
    font.setPixelSize(std::max(1, int(std::lround(pt * 96.0 / 72.0))));
    font.setBold(st.Bold);
    font.setItalic(st.Italic);
    font.setUnderline(st.Underline);
    return font;
}

// Styles 0, 1 and 2 are all solid and differ only in rptPenWidth, which gives them 1, 3 less than
// none: 1, 2 and 3 pixels.
Qt::PenStyle rptPenStyle(int style) {
    switch (style) {
    case 3: return Qt::DotLine;
    case 4: return Qt::DashLine;
    case 5: return Qt::DashDotLine;
    case 6: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}
double rptPenWidth(int style) { return style == 1 ? 2 : style == 2 ? 3 : 1; }

// Decides the right alignment of cells set to automatic. A value counts by its type, so text made
// of digits, such as "007", stays on the left; only without a value is the typed text asked.
bool rptIsNumberOrNumericText(const RptCell& c) {
    if (!IsNull(c.Value)) return c.Value.typeId() != QMetaType::QString && c.Value.typeId() != QMetaType::QDateTime && c.Value.canConvert<double>();
    return c.Style.NumStyle != 8 && !c.Text.isEmpty() && IsNumeric(c.Text);
}

QColor rptColor(quint32 rgb) { return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff)); }

// The slots of a finance cell, 亿 down to 分: the header names them, a finance cell puts one digit of its
// number (in 分) in each, and thin rules part them, the one after 元 in red.
void rptDrawFinance(QPainter& painter, const QRectF& rect, const RptCell& cl, const QString& shown) {
    static const char16_t names[] = u"亿千百十万千百十元角分";
    // Must match the number of characters in names, since the header row takes that many from it.
    constexpr int nSlots = 11;
    const double w = rect.width() / nSlots;
    painter.setFont(rptCellFont(cl.Style));
    QString digits;
    if (cl.Style.Finance == 1) {
        digits = QString::fromUtf16(names, nSlots);
    } else if (!shown.isEmpty() && IsNumeric(shown)) {
        // Rounded because a product such as 12.34 * 100 may fall just beside the whole number.
        const double fen = std::round(Val(shown) * 100);
        const QString d = QString::number(std::fabs(fen), 'f', 0);
        // Set to the right: 12.34 gives 1234 in the last four slots, so 2 stands under 元 and 4
        // under 分. Zero, and a number too long with its sign, leave the slots empty.
        if (fen != 0 && d.size() + (fen < 0 ? 1 : 0) <= nSlots) digits = QString(nSlots - d.size(), u' ') + d;
        // The length test above kept one slot free for the sign, so the index is never negative.
        if (fen < 0 && !digits.isEmpty()) digits[nSlots - d.size() - 1] = u'-';
    }
    for (int k = 0; k < nSlots; ++k) {
        const QRectF slot(rect.left() + k * w, rect.top(), w, rect.height());
        if (k > 0) {
            // Slot 9 begins right after 元. A pen of width 0 stays one device pixel wide at any
            // scale.
            painter.setPen(QPen(k == 9 ? QColor(Qt::red) : QColor(160, 160, 160), 0));
            painter.drawLine(slot.topLeft(), slot.bottomLeft());
        }
        if (k < digits.size() && digits[k] != u' ') {
            painter.setPen(cl.Style.ForeColor >= 0 ? rptColor(quint32(cl.Style.ForeColor)) : QColor(Qt::black));
            painter.drawText(slot, Qt::AlignCenter, QString(digits[k]));
        }
    }
}

} // namespace

void ReportControl::DrawPage(QPainter& painter, int page, double dpi) const {
    // The rows made for the pages drawn before go, so paging through a long list keeps a few pages' cells.
    if (madeHeld_ > 4096) ReleaseMadeRows();
    const std::vector<int> rows = PageRows(page);
    if (rows.empty()) return;
    const int n = int(rows.size());
    painter.save();
    const double fit = FitScale();
    // From here on all measures are in pixels at 96 to the inch: at 300 dpi and a fit of 0.8 the
    // factor is 2.5. The caller places the origin at the margins' corner.
    painter.scale(dpi / 96.0 * fit, dpi / 96.0 * fit);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Column c runs from x[c - 1] to x[c], so the last entry is the right edge of the sheet.
    std::vector<double> x(size_t(cols_) + 1, 0);
    for (int c = 1; c <= cols_; ++c) x[size_t(c)] = x[size_t(c - 1)] + GetColWidth(c);
    // The page's rows top to bottom: where each starts, and where a sheet row sits among them.
    std::vector<double> y(size_t(n) + 1, 0);
    // Indexed by sheet row; -1 marks a row that is not on this page.
    std::vector<int> at(size_t(GetRows()) + 2, -1);
    for (int i = 0; i < n; ++i) {
        y[size_t(i) + 1] = y[size_t(i)] + GetRowHeight(rows[size_t(i)]);
        at[size_t(rows[size_t(i)])] = i;
    }
    // The merge each of the page's cells belongs to, found once.
    std::vector<int> mergeOf(size_t(n) * size_t(cols_), -1);
    for (size_t k = 0; k < merges_.size(); ++k) {
        const RptRange& m = merges_[k];
        for (int r = m.Row1; r <= m.Row2 && r <= GetRows(); ++r)
            if (at[size_t(r)] >= 0)
                for (int c = m.Col1; c <= m.Col2; ++c) mergeOf[size_t(at[size_t(r)]) * size_t(cols_) + size_t(c - 1)] = int(k);
    }
    // Takes the row's place on the page from 0 and the column from 1; -1 means no merge.
    auto merged = [&](int i, int c) { return mergeOf[size_t(i) * size_t(cols_) + size_t(c - 1)]; };

    // The font of the cell drawn last: the painter's font changes only with it.
    const RptCellStyle* fontOf = nullptr;
    QColor textColor;
    // Goes back to false whenever other drawing sets the pen, so the next text sets its colour
    // again.
    bool penSet = false;
    for (int i = 0; i < n; ++i) {
        const int r = rows[size_t(i)];
        for (int c = 1; c <= cols_; ++c) {
            const int k = merged(i, c);
            RptRange m{r, c, r, c};
            int last = i; // the last of the page's rows the cell spans
            if (k >= 0) {
                m = merges_[size_t(k)];
                // A merged range is drawn from its first cell on the page.
                if (c != m.Col1 || (i > 0 && merged(i - 1, c) == k)) continue;
                while (last + 1 < n && merged(last + 1, c) == k) ++last;
            }
            // The contents come from the merge's first cell even if that lies on an earlier page,
            // while the rectangle covers only the rows on this one. A merge cut by a page break
            // thus shows its text on both pages.
            const RptCell& cl = *Cell(m.Row1, m.Col1);
            const QRectF rect(x[size_t(m.Col1 - 1)], y[size_t(i)], x[size_t(m.Col2)] - x[size_t(m.Col1 - 1)],
                              y[size_t(last) + 1] - y[size_t(i)]);
            // Background, picture, slashes and text go in this order, each over the one before.
            if (cl.Style.BackColor >= 0) painter.fillRect(rect, rptColor(quint32(cl.Style.BackColor)));
            if (!cl.Picture.isNull()) painter.drawImage(rect, cl.Picture);
            if (cl.Style.Slash) {
                painter.setPen(QPen(QColor(Qt::black), 1));
                penSet = false;
                // The two bits are independent: 1 falls to the right, 2 rises to the right, and 3
                // draws both as a cross.
                if (cl.Style.Slash & 1) painter.drawLine(rect.topLeft(), rect.bottomRight());
                if (cl.Style.Slash & 2) painter.drawLine(rect.bottomLeft(), rect.topRight());
            }
            if (cl.Style.Finance) {
                rptDrawFinance(painter, rect, cl, shownValue(cl, m.Row1, m.Col1, page));
                // rptDrawFinance set its own font and pen, so what was remembered about both no
                // longer holds.
                fontOf = nullptr, penSet = false;
                continue;
            }
            const QString text = shownValue(cl, m.Row1, m.Col1, page);
            if (text.isEmpty()) continue;
            auto sameFont = [](const RptCellStyle& a, const RptCellStyle& b) {
                return a.FontName == b.FontName && a.FontSize == b.FontSize && a.Bold == b.Bold && a.Italic == b.Italic &&
                       a.Underline == b.Underline;
            };
            // Compared by contents and not by address, so neighbouring cells in the same font do
            // not build it again.
            if (!fontOf || !sameFont(*fontOf, cl.Style)) {
                painter.setFont(rptCellFont(cl.Style));
                fontOf = &cl.Style;
            }
            const QColor color = cl.Style.ForeColor >= 0 ? rptColor(quint32(cl.Style.ForeColor)) : QColor(Qt::black);
            if (!penSet || color != textColor) {
                painter.setPen(color);
                textColor = color;
                penSet = true;
            }
            int h = Qt::AlignLeft;
            // Alignment 0 is automatic, numbers to the right and the rest to the left; 1 is left,
            // 2 centred, 3 right.
            if (cl.Style.HAlign == 2) h = Qt::AlignHCenter;
            else if (cl.Style.HAlign == 3 || (cl.Style.HAlign == 0 && rptIsNumberOrNumericText(cl))) h = Qt::AlignRight;
            const int v = cl.Style.VAlign == 0 ? Qt::AlignTop : cl.Style.VAlign == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
            const QRectF inner = rect.adjusted(3, 1, -3, -1);
            // A line wider than its cell (a page line that grew a digit) is drawn whole in a smaller size
            // rather than cut; no text is measured that cannot be too wide.
            const int px = painter.font().pixelSize();
            // One font size per character serves as the bound: 10 characters at 12 pixels make
            // 120, so a cell with 150 inside is not measured.
            if (!cl.Style.Wrap && px > 0 && inner.width() > 0 && text.size() * px > inner.width()) {
                const double need = QFontMetricsF(painter.font()).horizontalAdvance(text) + 1;
                if (need > inner.width()) {
                    QFont smaller = painter.font();
                    // A text needing 120 pixels in a room of 80 goes from 12 pixels down to 8. The
                    // result is cut to a whole number, which errs on the small side.
                    smaller.setPixelSize(std::max(1, int(px * inner.width() / need)));
                    painter.setFont(smaller);
                    // The painter now holds the reduced font, so the next cell must set its own.
                    fontOf = nullptr;
                }
            }
            painter.drawText(inner, h | v | (cl.Style.Wrap ? Qt::TextWordWrap : 0), text);
        }
    }

    // Floating pictures over the cells, from the top left of their cell on the pages showing its row.
    for (const RptFloatPicture& f : floats_)
        if (f.Row <= GetRows() && f.Col <= cols_ && at[size_t(f.Row)] >= 0)
            painter.drawImage(QPointF(x[size_t(f.Col - 1)], y[size_t(at[size_t(f.Row)])]), f.Picture);

    // Lines after the texts. An edge between two cells is drawn once, from the first cell's right or
    // bottom line, else the second's left or top; edges inside a merge are not drawn. Touching pieces of
    // one kind are drawn as one line.
    RptBorder current{-2, 0};
    // The remembered kind starts with style -2, which no drawn border has, so the first line
    // always sets the pen.
    auto stroke = [&](const RptBorder& b, QPointF a, QPointF e) {
        if (!(b == current)) {
            QPen pen(rptColor(b.Color), rptPenWidth(b.Style), rptPenStyle(b.Style));
            // Square ends reach half a width past each point, which closes the corners where lines
            // meet.
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            current = b;
        }
        painter.drawLine(a, e);
    };
    const RptBorder none;
    // Takes a place on the page and not a sheet row.
    auto style = [&](int i, int c) -> const RptCellStyle& { return Cell(rows[size_t(i)], c)->Style; };
    // Horizontal edges: above the page's row i (i = n: below the last row).
    for (int i = 0; i <= n; ++i) {
        RptBorder run = none;
        double from = 0;
        // Equal borders are gathered and drawn when the kind changes: if columns 1 to 3 share a
        // line and column 4 has none, one stroke goes from x[0] to x[3]. The extra turn after the
        // last column has no border and so draws the last run.
        for (int c = 1; c <= cols_ + 1; ++c) {
            RptBorder b = none;
            if (c <= cols_) {
                const bool inside = i > 0 && i < n && merged(i, c) >= 0 && merged(i, c) == merged(i - 1, c);
                if (!inside) {
                    // The row above is the one above on this page, so the header's bottom line
                    // meets the first body row on every page.
                    if (i > 0) b = style(i - 1, c).Bottom;
                    if (b.Style < 0 && i < n) b = style(i, c).Top;
                }
            }
            if (!(b == run)) {
                if (run.Style >= 0) stroke(run, {from, y[size_t(i)]}, {x[size_t(c - 1)], y[size_t(i)]});
                run = b;
                from = x[size_t(c - 1)];
            }
        }
    }
    // Vertical edges: left of column c (c = cols + 1: right of the last).
    for (int c = 1; c <= cols_ + 1; ++c) {
        RptBorder run = none;
        double from = 0;
        // Works like the horizontal pass, with the turn i = n closing the last run at the bottom
        // of the page.
        for (int i = 0; i <= n; ++i) {
            RptBorder b = none;
            if (i < n) {
                const bool inside = c > 1 && c <= cols_ && merged(i, c) >= 0 && merged(i, c) == merged(i, c - 1);
                if (!inside) {
                    if (c > 1) b = style(i, c - 1).Right;
                    if (b.Style < 0 && c <= cols_) b = style(i, c).Left;
                }
            }
            if (!(b == run)) {
                if (run.Style >= 0) stroke(run, {x[size_t(c - 1)], from}, {x[size_t(c - 1)], y[size_t(i)]});
                run = b;
                from = y[size_t(i)];
            }
        }
    }
    painter.restore();
}

// Makes columns wide enough for their widest text and never narrows one. Columns in keep stay as
// they are, and progress gets a percentage every 4096 rows, so a shorter sheet does not call it.
void ReportControl::WidenColumnsToText(const QSet<int>& keep, const std::function<void(int)>& progress) {
    // Taken once, before any width changes.
    const int last = PageCount();
    // A list of many pages: each text estimated from its characters' advances, only the widest measured
    // as drawn, with one measure per font of a column (its cells mostly share one).
    struct FontTexts {
        RptCellStyle style;
        std::unique_ptr<WidestText> texts;
    };
    std::vector<std::vector<FontTexts>> widest(size_t(cols_) + 1);
    const auto sameFont = [](const RptCellStyle& a, const RptCellStyle& b) {
        return a.FontName == b.FontName && a.FontSize == b.FontSize && a.Bold == b.Bold && a.Italic == b.Italic &&
               a.Underline == b.Underline;
    };
    // A made row is made into one scratch row here, not kept.
    std::vector<RptCell> scratch;
    for (int r = 1; r <= GetRows(); ++r) {
        if (progress && r % 4096 == 0) progress(int(std::llround(r * 100.0 / GetRows())));
        const Row& line = rows_[size_t(r - 1)];
        const std::vector<RptCell>* cells = &line.Cells;
        // The scratch row is overwritten by the next made row, so nothing may point into it after
        // this turn; FontTexts keeps its own copy of the style for that reason.
        if (line.Made >= 0 && line.Cells.empty()) {
            makeCells(line, scratch);
            cells = &scratch;
        }
        for (int c = 1; c <= cols_; ++c) {
            const RptCell& x = (*cells)[size_t(c - 1)];
            // Wrapped text breaks inside its column and finance cells divide theirs into slots, so
            // neither asks for width.
            if (x.Style.Wrap || x.Style.Finance || (x.Text.isEmpty() && IsNull(x.Value))) continue;
            // A merged cell's text may spread over several columns or rows, so it says nothing
            // about one column.
            if (!(MergeOf(r, c) == RptRange{r, c, r, c})) continue;
            // Formulas are shown as on the last page, where a page number has the most digits.
            const QString text = shownValue(x, r, c, x.Text.startsWith(u'=') ? last : 0);
            if (text.isEmpty()) continue;
            std::vector<FontTexts>& fonts = widest[size_t(c)];
            auto it = std::find_if(fonts.begin(), fonts.end(), [&](const FontTexts& f) { return sameFont(f.style, x.Style); });
            if (it == fonts.end()) it = fonts.insert(fonts.end(), {x.Style, std::make_unique<WidestText>(rptCellFont(x.Style))});
            it->texts->Add(text);
        }
    }
    for (int c = 1; c <= cols_; ++c) {
        int need = 0;
        // The text's room inside the cell's 3-pixel margins, and a pixel each for the rounding of the
        // drawn width and of the measure.
        for (FontTexts& f : widest[size_t(c)])
            if (const int w = f.texts->Width(); w > 0) need = std::max(need, w + 8);
        // The 8 is twice the 3-pixel margin plus the 2 for rounding: a text of 100 pixels needs
        // 108, so a column of 90 is widened and one of 120 stays.
        if (need > GetColWidth(c) && !keep.contains(c)) SetColWidth(c, c, need);
    }
}

bool ReportControl::PrintTo(QPagedPaintDevice& device) const {
    // Set before the painter begins, because beginning opens the first page with the layout in
    // force.
    device.setPageLayout(layout_);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const double dpi = device.logicalDpiX();
    for (int p = 1; p <= PageCount(); ++p) {
        // The first page is already open, so a new one is asked for only between pages and no
        // blank one follows the last.
        if (p > 1) device.newPage();
        DrawPage(painter, p, dpi);
    }
    return painter.end();
}

bool ReportControl::ExportPdf(const QString& path, const QString& title) const {
    {
        // The inner block destroys the writer, and with it its hold on the file, before
        // MendPdfText opens the same path again.
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("lanxu"));
        writer.setTitle(title);
        if (!PrintTo(writer)) return false;
    }
    return MendPdfText(path);
}

namespace {

// The CJK face draws a radical (U+2E80-U+2FDF) and the ideograph it looks like with one glyph, and the
// PDF writer names a glyph by its lowest character: each such radical with its ideograph.
const QHash<uint, uint>& rptRadicalIdeographs() {
    // Built once, at the first call. If the font cannot be had the table stays empty and no code
    // is changed.
    static const QHash<uint, uint> map = [] {
        QHash<uint, uint> out;
        QFont f;
        f.setFamily(ReportControl::FontFamilies().value(1));
        const QRawFont raw = QRawFont::fromFont(f);
        if (!raw.isValid()) return out;
        QString ideographs;
        // Each of these characters is a single UTF-16 unit, so place i in the glyph list belongs
        // to 0x4E00 + i.
        for (uint u = 0x4E00; u <= 0x9FFF; ++u) ideographs += QChar(char16_t(u));
        const QList<quint32> glyphs = raw.glyphIndexesForString(ideographs);
        QHash<quint32, uint> byGlyph;
        // Glyph 0 means the font lacks the character. Without this test, radicals and ideographs
        // that are both missing would be paired.
        for (int i = 0; i < glyphs.size(); ++i)
            if (glyphs[i]) byGlyph.insert(glyphs[i], 0x4E00 + uint(i));
        QString radicals;
        for (uint u = 0x2E80; u <= 0x2FDF; ++u) radicals += QChar(char16_t(u));
        const QList<quint32> rg = raw.glyphIndexesForString(radicals);
        for (int i = 0; i < rg.size(); ++i)
            if (rg[i] && byGlyph.contains(rg[i])) out.insert(0x2E80 + uint(i), byGlyph.value(rg[i]));
        return out;
    }();
    return map;
}

} // namespace

// Works on mappings that stand in the file as plain text. Returns true when there was nothing to
// change, and false when the file cannot be opened or fully written.
bool ReportControl::MendPdfText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray d = f.readAll();
    bool changed = false;
    // A character code "<XXXX>" of a text mapping: the radicals become the ideographs drawn. Same length,
    // so no offset of the file moves.
    auto mend = [&](qsizetype at) {
        // Only a code of exactly four digits is taken; longer ones stay as they are.
        if (at + 6 > d.size() || d[at] != '<' || d[at + 5] != '>') return;
        bool ok = false;
        const uint code = d.mid(at + 1, 4).toUInt(&ok, 16);
        if (!ok || code < 0x2E80 || code > 0x2FDF) return;
        // 0 means the radical has no ideograph with the same glyph, so its code stays.
        const uint u = rptRadicalIdeographs().value(code);
        if (!u) return;
        // Where the two share a glyph, <2F08> becomes <4EBA>. Padding to four digits keeps the
        // length.
        d.replace(at + 1, 4, QByteArray::number(u, 16).toUpper().rightJustified(4, '0'));
        changed = true;
    };
    for (const char* section : {"beginbfrange", "beginbfchar"}) {
        const bool range = qstrcmp(section, "beginbfrange") == 0;
        const QByteArray end = range ? QByteArrayLiteral("endbfrange") : QByteArrayLiteral("endbfchar");
        for (qsizetype s = d.indexOf(section); s >= 0; s = d.indexOf(section, s + 1)) {
            const qsizetype e = d.indexOf(end, s);
            if (e < 0) break;
            // Without a line feed this gives 0, which the loop's condition takes as nothing to
            // read.
            qsizetype line = d.indexOf('\n', s) + 1;
            while (line > 0 && line < e) {
                qsizetype next = d.indexOf('\n', line);
                // The last line is cut at the section's end, so no code behind it is touched.
                if (next < 0 || next > e) next = e;
                // Source codes first (two in a range, one in a list of characters), then the text.
                int token = 0;
                for (qsizetype k = line; k < next; ++k)
                    if (d[k] == '<') {
                        // Everything after the source codes is mended, so a range that lists its
                        // texts one by one is covered too.
                        if (token >= (range ? 2 : 1)) mend(k);
                        ++token;
                    }
                line = next + 1;
            }
        }
    }
    if (!changed) return true;
    // The length has not changed, so writing from the start covers the old contents exactly.
    return f.seek(0) && f.write(d) == d.size();
}

QImage ReportControl::RenderPage(int page, double dpi) const {
    const QSizeF mm = layout_.fullRect(QPageLayout::Millimeter).size();
    // The full sheet with its orientation applied: 210 mm at 96 dpi gives 794 pixels.
    QImage image(int(std::lround(mm.width() / 25.4 * dpi)), int(std::lround(mm.height() / 25.4 * dpi)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QMarginsF margins = layout_.margins(QPageLayout::Millimeter);
    // An image starts at the paper's corner, while a paged device already starts inside the
    // margins, so the shift is made here and not in DrawPage.
    painter.translate(margins.left() / 25.4 * dpi, margins.top() / 25.4 * dpi);
    // A page number outside the plan draws nothing and leaves the white sheet.
    DrawPage(painter, page, dpi);
    return image;
}
