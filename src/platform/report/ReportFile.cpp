// The `.tab` template file: UTF-8 text, one line per fact, tab-separated, readable in review.
//
//   LANXU-REPORT<TAB>1          format and version
//   size<TAB>rows<TAB>cols
//   fixedrows / pagerows / footerrows / prefooterrows<TAB>n
//   query<TAB>text               the template's own SELECT
//   page<TAB>paper<TAB>portrait|landscape<TAB>left<TAB>top<TAB>right<TAB>bottom   (millimetres)
//   col<TAB>c<TAB>width   row<TAB>r<TAB>height   (pixels)
//   merge<TAB>r1<TAB>c1<TAB>r2<TAB>c2   header<TAB>r1<TAB>c1<TAB>r2<TAB>c2<TAB>code   switch<TAB>r1<TAB>c1<TAB>r2<TAB>c2
//   cell<TAB>r<TAB>c<TAB>key=value…   (text, uv, ut, font, size, b, i, u, ha, va, wrap, fg, bg, num, bl, bt, br, bb, fin, slash, pic)
//   float<TAB>r<TAB>c<TAB>png in base64   a picture over the sheet from the cell's top left
//   end
//
// Values escape backslash, tab, carriage return and line feed as \\ \t \r \n. A file whose first line
// is not the format's, whose version is newer, or that is cut short or holds a line this version does
// not know opens nothing.
#include <QBuffer>
#include <QStringDecoder>
#include <QFile>
#include <QPageSize>
#include <QSaveFile>

#include "platform/report/ReportControl_p.h"
#include "util/vb.h"

namespace {

// Read accepts versions from 1 up to this number. A line kind or cell key that Read does not know
// makes it refuse the whole file, so anything new in Write needs its branch in Read too.
constexpr int kRptFormatVersion = 1;
const char* const kRptMagic = "LANXU-REPORT";
// Limits the sheet's rows and also the fixed, page, footer and pre-footer counts on reading.
constexpr int kRptMaxRows = 1000000;
constexpr int kRptMaxCols = 1000;
constexpr qint64 kRptMaxCells = 2000000; // a damaged size must not take the memory

// The backslash is doubled so that a typed backslash followed by t comes back as those two
// characters and not as a tab. No tab or line feed may be left in the result, because Read splits
// on both before it unescapes anything.
QString rptEscape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar ch : s) {
        if (ch == u'\\') out += QStringLiteral("\\\\");
        else if (ch == u'\t') out += QStringLiteral("\\t");
        else if (ch == u'\n') out += QStringLiteral("\\n");
        else if (ch == u'\r') out += QStringLiteral("\\r");
        else out += ch;
    }
    return out;
}

// Turns each pair back in one pass from the left, so a doubled backslash followed by t gives one
// backslash and a plain t. On false, out holds only the part read so far and must not be used.
bool rptUnescape(const QString& s, QString& out) {
    out.clear();
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != u'\\') {
            out += s[i];
            continue;
        }
        // A backslash as the last character has no partner, so the text is refused.
        if (++i >= s.size()) return false;
        const QChar e = s[i];
        if (e == u'\\') out += u'\\';
        else if (e == u't') out += u'\t';
        else if (e == u'n') out += u'\n';
        else if (e == u'r') out += u'\r';
        else return false;
    }
    return true;
}

// The style is decimal and the colour hexadecimal: style 1 with colour 255 gives "1,ff". Read's
// border lambda parses the two parts in the same bases.
QString rptBorderText(const RptBorder& b) { return QString::number(b.Style) + u',' + QString::number(b.Color, 16); }

} // namespace

// Both functions work on the control's fields directly. Write leaves the control unchanged, and
// Read changes it only once the whole text has proved good.
struct ReportFile {
    static QByteArray Write(const ReportControl& rc);
    static bool Read(const QByteArray& bytes, ReportControl& rc);
};

// The size line has to come before the other facts, because Read checks their rows and columns
// against it. The end line has to come last, as the mark that nothing was cut off.
QByteArray ReportFile::Write(const ReportControl& rc) {
    QString t;
    // Parts are joined as they are, so free text must go through rptEscape first. Numbers and
    // base64 hold no tab or line feed and need no escape.
    auto line = [&t](const QStringList& parts) { t += parts.join(u'\t') + u'\n'; };
    auto n = [](long long v) { return QString::number(v); };
    line({QString::fromLatin1(kRptMagic), n(kRptFormatVersion)});
    line({QStringLiteral("size"), n(rc.GetRows()), n(rc.GetCols())});
    line({QStringLiteral("fixedrows"), n(rc.fixedRows_)});
    line({QStringLiteral("pagerows"), n(rc.pageRows_)});
    line({QStringLiteral("footerrows"), n(rc.footerRows_)});
    line({QStringLiteral("prefooterrows"), n(rc.preFooterRows_)});
    if (!rc.dataQuery_.isEmpty()) line({QStringLiteral("query"), rptEscape(rc.dataQuery_)});
    const QMarginsF m = rc.layout_.margins(QPageLayout::Millimeter);
    // The page size is the paper's own, not turned for landscape: a landscape A4 sheet is written
    // as 210x297 with the word landscape after it, and Read hands both to QPageLayout the same
    // way.
    const QSizeF paper = rc.layout_.pageSize().size(QPageSize::Millimeter);
    line({QStringLiteral("page"), QString::number(paper.width()) + u'x' + QString::number(paper.height()),
          rc.layout_.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"),
          QString::number(m.left()), QString::number(m.top()), QString::number(m.right()), QString::number(m.bottom())});
    for (int c = 1; c <= rc.GetCols(); ++c) line({QStringLiteral("col"), n(c), n(rc.GetColWidth(c))});
    // Only a height above 0 is written. On reading, a row without a line keeps what NewSheet gave
    // it.
    for (int r = 1; r <= rc.GetRows(); ++r)
        if (rc.rows_[size_t(r - 1)].Height > 0) line({QStringLiteral("row"), n(r), n(rc.rows_[size_t(r - 1)].Height)});
    for (const RptRange& g : rc.merges_) line({QStringLiteral("merge"), n(g.Row1), n(g.Col1), n(g.Row2), n(g.Col2)});
    for (const auto& [g, code] : rc.headers_)
        line({QStringLiteral("header"), n(g.Row1), n(g.Col1), n(g.Row2), n(g.Col2), n(code)});
    for (const RptRange& g : rc.switches_) line({QStringLiteral("switch"), n(g.Row1), n(g.Col1), n(g.Row2), n(g.Col2)});
    const RptCellStyle plain;
    for (int r = 1; r <= rc.GetRows(); ++r)
        for (int c = 1; c <= rc.GetCols(); ++c) {
            const RptCell& x = *rc.Cell(r, c);
            const RptCellStyle& s = x.Style;
            QStringList p{QStringLiteral("cell"), n(r), n(c)};
            // A cell with a value but no text of its own is saved with the value as text. After
            // reading it is typed text, no longer a value.
            const QString text = x.Text.isEmpty() && !IsNull(x.Value) ? CStr(x.Value) : x.Text;
            if (!text.isEmpty()) p << QStringLiteral("text=") + rptEscape(text);
            // Seventeen significant digits are enough to bring any double back exactly.
            if (x.UserValue != 0) p << QStringLiteral("uv=") + QString::number(x.UserValue, 'g', 17);
            if (!x.UserText.isEmpty()) p << QStringLiteral("ut=") + rptEscape(x.UserText);
            if (!s.FontName.isEmpty()) p << QStringLiteral("font=") + rptEscape(s.FontName);
            if (s.FontSize > 0) p << QStringLiteral("size=") + QString::number(s.FontSize);
            if (s.Bold) p << QStringLiteral("b=1");
            if (s.Italic) p << QStringLiteral("i=1");
            if (s.Underline) p << QStringLiteral("u=1");
            if (s.HAlign != plain.HAlign) p << QStringLiteral("ha=") + n(s.HAlign);
            if (s.VAlign != plain.VAlign) p << QStringLiteral("va=") + n(s.VAlign);
            if (s.Wrap) p << QStringLiteral("wrap=1");
            // A negative colour means none, while 0 is black and has to be written, so the test is
            // for 0 and above and not for non-zero.
            if (s.ForeColor >= 0) p << QStringLiteral("fg=") + QString::number(s.ForeColor, 16);
            if (s.BackColor >= 0) p << QStringLiteral("bg=") + QString::number(s.BackColor, 16);
            // The third number is written only when it exceeds the second: style 2 with decimals 2
            // and at most 4 gives "num=2,2,4", and with at most 2 it gives "num=2,2".
            if (s.NumStyle)
                p << QStringLiteral("num=") + n(s.NumStyle) + u',' + n(s.Decimals) +
                         (s.MaxDecimals > s.Decimals ? u',' + n(s.MaxDecimals) : QString());
            // Style 0 is a real line, drawn thin and solid; only a negative style means no border.
            if (s.Left.Style >= 0) p << QStringLiteral("bl=") + rptBorderText(s.Left);
            if (s.Top.Style >= 0) p << QStringLiteral("bt=") + rptBorderText(s.Top);
            if (s.Right.Style >= 0) p << QStringLiteral("br=") + rptBorderText(s.Right);
            if (s.Bottom.Style >= 0) p << QStringLiteral("bb=") + rptBorderText(s.Bottom);
            if (s.Finance) p << QStringLiteral("fin=") + n(s.Finance);
            if (s.Slash) p << QStringLiteral("slash=") + n(s.Slash);
            // The picture is stored as PNG whatever it was loaded from. Base64 may end in equals
            // signs, which does no harm because Read splits a part at its first one.
            if (!x.Picture.isNull()) {
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                x.Picture.save(&buf, "PNG");
                p << QStringLiteral("pic=") + QString::fromLatin1(png.toBase64());
            }
            // The first three parts are the word cell, the row and the column, so a cell that has
            // nothing more to tell writes no line.
            if (p.size() > 3) line(p);
        }
    for (const RptFloatPicture& f : rc.floats_) {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        f.Picture.save(&buf, "PNG");
        line({QStringLiteral("float"), n(f.Row), n(f.Col), QString::fromLatin1(png.toBase64())});
    }
    line({QStringLiteral("end")});
    return t.toUtf8();
}

// Checks the frame first (encoding, first line, version, last line), then reads the facts in order
// into a fresh control and moves them over at the end. Any false return before that leaves rc
// untouched.
bool ReportFile::Read(const QByteArray& bytes, ReportControl& rc) {
    // Stateless makes an incomplete character at the end of the bytes an error, where the decoder
    // would otherwise wait for more input. The decoding happens on conversion to QString, so
    // hasError must be asked after it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) return false;
    QStringList lines = text.split(u'\n');
    // Write ends its last line with a line feed, which gives one empty piece after the split. Just
    // that one is dropped; a further blank line at the end fails the test for the end line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // The shortest possible file has the format line, the size and the end.
    if (lines.size() < 3) return false;
    const QStringList head = lines[0].split(u'\t');
    bool ok = false;
    if (head.size() != 2 || head[0] != QLatin1String(kRptMagic)) return false;
    const int version = head[1].toInt(&ok);
    if (!ok || version < 1 || version > kRptFormatVersion) return false;
    if (lines.last() != QLatin1String("end")) return false;

    ReportControl t; // read whole into a fresh control first: a failure leaves rc as it was
    bool sized = false;
    // Returns the number even when it is bad, or 0 when the text is no number. The caller has to
    // look at ok before using it as an index.
    auto num = [&ok](const QString& s, int lo, int hi) {
        bool good = false;
        const int v = s.toInt(&good);
        if (!good || v < lo || v > hi) ok = false;
        return v;
    };
    // Rows and columns are checked against the sheet already made from the size line. On a sheet
    // of 10 rows and 5 columns, 3 2 3 4 passes and 4 2 3 4 fails, because the first row lies below
    // the last.
    auto range = [&](const QStringList& p, int at) {
        RptRange g{num(p.value(at), 1, t.GetRows()), num(p.value(at + 1), 1, t.GetCols()), num(p.value(at + 2), 1, t.GetRows()),
                   num(p.value(at + 3), 1, t.GetCols())};
        if (g.Row1 > g.Row2 || g.Col1 > g.Col2) ok = false;
        return g;
    };
    // Write gives no entry for a missing border, so a negative style is refused here. Styles 0 to
    // 6 are the ones the drawing tells apart.
    auto border = [&ok](const QString& v) {
        const QStringList p = v.split(u',');
        RptBorder b;
        bool a = false, c = false;
        if (p.size() == 2) {
            b.Style = p[0].toInt(&a);
            b.Color = p[1].toUInt(&c, 16);
        }
        if (!a || !c || b.Style < 0 || b.Style > 6) ok = false;
        return b;
    };
    // From here ok stands for the whole file. The three lambdas above only clear it, so a bad
    // number cannot be hidden by a good one after it.
    ok = true;
    for (int i = 1; i < lines.size() - 1 && ok; ++i) {
        // A split gives at least one piece, so p[0] exists even for a blank line, which then
        // matches no kind and is refused.
        const QStringList p = lines[i].split(u'\t');
        const QString kind = p[0];
        if (kind == QLatin1String("size")) {
            // A second size line would replace the sheet and drop what was read into it, so it is
            // refused.
            if (sized || p.size() != 3) return false;
            const int rows = num(p[1], 0, kRptMaxRows), cols = num(p[2], 0, kRptMaxCols);
            // Checked before NewSheet takes any memory. 20000 rows by 100 columns is just allowed;
            // 1000000 by 1000 is within each single limit but refused for its product.
            if (!ok || qint64(rows) * cols > kRptMaxCells) return false;
            t.NewSheet(rows, cols);
            sized = true;
            continue;
        }
        if (!sized) return false;
        // These counts may exceed the sheet's rows; pager() cuts them to fit. A known word with
        // the wrong number of parts matches no branch and ends in the refusal at the bottom of the
        // chain.
        if (kind == QLatin1String("fixedrows") && p.size() == 2) t.fixedRows_ = num(p[1], 0, kRptMaxRows);
        else if (kind == QLatin1String("pagerows") && p.size() == 2) t.pageRows_ = num(p[1], 0, kRptMaxRows);
        else if (kind == QLatin1String("footerrows") && p.size() == 2) t.footerRows_ = num(p[1], 0, kRptMaxRows);
        else if (kind == QLatin1String("prefooterrows") && p.size() == 2) t.preFooterRows_ = num(p[1], 0, kRptMaxRows);
        else if (kind == QLatin1String("query") && p.size() == 2) ok = rptUnescape(p[1], t.dataQuery_);
        else if (kind == QLatin1String("page") && p.size() == 7) {
            const QStringList wh = p[1].split(u'x');
            bool a = false, b = false;
            const double w = wh.value(0).toDouble(&a), h = wh.value(1).toDouble(&b);
            double mg[4];
            for (int k = 0; k < 4; ++k) {
                bool g = false;
                mg[k] = p[3 + k].toDouble(&g);
                if (!g || mg[k] < 0) ok = false;
            }
            if (!a || !b || w <= 0 || h <= 0 || (p[2] != QLatin1String("portrait") && p[2] != QLatin1String("landscape")))
                ok = false;
            // The layout is replaced only when paper, orientation and all four margins were good,
            // never in part.
            if (ok)
                t.layout_ = QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter),
                                        p[2] == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF(mg[0], mg[1], mg[2], mg[3]), QPageLayout::Millimeter);
        } else if (kind == QLatin1String("col") && p.size() == 3) {
            const int c = num(p[1], 1, t.GetCols()), w = num(p[2], 0, 100000);
            if (ok) t.colWidths_[size_t(c - 1)] = w;
        } else if (kind == QLatin1String("row") && p.size() == 3) {
            const int r = num(p[1], 1, t.GetRows()), h = num(p[2], 0, 100000);
            if (ok) t.rows_[size_t(r - 1)].Height = h;
        } else if (kind == QLatin1String("merge") && p.size() == 5) {
            const RptRange g = range(p, 1);
            if (ok) t.merges_.push_back(g);
        } else if (kind == QLatin1String("header") && p.size() == 6) {
            const RptRange g = range(p, 1);
            const int code = num(p[5], -1000000, 1000000);
            if (ok) t.headers_.push_back({g, code});
        } else if (kind == QLatin1String("switch") && p.size() == 5) {
            const RptRange g = range(p, 1);
            if (ok) t.switches_.push_back(g);
        } else if (kind == QLatin1String("float") && p.size() == 4) {
            RptFloatPicture f;
            f.Row = num(p[1], 1, t.GetRows()), f.Col = num(p[2], 1, t.GetCols());
            // Bytes that do not load as a PNG refuse the whole file instead of leaving a hole in
            // the sheet.
            if (!f.Picture.loadFromData(QByteArray::fromBase64(p[3].toLatin1()), "PNG")) ok = false;
            if (ok) t.floats_.push_back(std::move(f));
        } else if (kind == QLatin1String("cell") && p.size() >= 3) {
            const int r = num(p[1], 1, t.GetRows()), c = num(p[2], 1, t.GetCols());
            // The cell is dereferenced next, so a bad position has to leave the loop at once; the
            // test after the loop then returns false.
            if (!ok) break;
            RptCell& x = *t.cell(r, c);
            RptCellStyle& s = x.Style;
            for (int k = 3; k < p.size() && ok; ++k) {
                const qsizetype eq = p[k].indexOf(u'=');
                // Refuses a part without an equals sign and one with an empty key. The split is at
                // the first sign, so "text==A1+B1" gives the key text and the formula "=A1+B1".
                if (eq <= 0) {
                    ok = false;
                    break;
                }
                const QString key = p[k].left(eq);
                QString v;
                if (!rptUnescape(p[k].mid(eq + 1), v)) {
                    ok = false;
                    break;
                }
                // Holds the outcome of this one key; num and border report through ok instead. A
                // key given twice keeps its last value.
                bool g = true;
                if (key == QLatin1String("text")) x.Text = v;
                else if (key == QLatin1String("uv")) x.UserValue = v.toDouble(&g);
                else if (key == QLatin1String("ut")) x.UserText = v;
                else if (key == QLatin1String("font")) s.FontName = v;
                else if (key == QLatin1String("size")) s.FontSize = v.toDouble(&g);
                else if (key == QLatin1String("b")) s.Bold = v == QLatin1String("1");
                else if (key == QLatin1String("i")) s.Italic = v == QLatin1String("1");
                else if (key == QLatin1String("u")) s.Underline = v == QLatin1String("1");
                else if (key == QLatin1String("ha")) s.HAlign = num(v, 0, 3);
                else if (key == QLatin1String("va")) s.VAlign = num(v, 0, 2);
                else if (key == QLatin1String("wrap")) s.Wrap = v == QLatin1String("1");
                else if (key == QLatin1String("fg")) s.ForeColor = v.toLongLong(&g, 16);
                else if (key == QLatin1String("bg")) s.BackColor = v.toLongLong(&g, 16);
                else if (key == QLatin1String("num")) {
                    const QStringList sd = v.split(u',');
                    g = sd.size() == 2 || sd.size() == 3;
                    if (g) s.NumStyle = num(sd[0], 0, 100), s.Decimals = num(sd[1], 0, 15);
                    if (g && sd.size() == 3) s.MaxDecimals = num(sd[2], 0, 15);
                } else if (key == QLatin1String("bl")) s.Left = border(v);
                else if (key == QLatin1String("bt")) s.Top = border(v);
                else if (key == QLatin1String("br")) s.Right = border(v);
                else if (key == QLatin1String("bb")) s.Bottom = border(v);
                else if (key == QLatin1String("fin")) s.Finance = num(v, 0, 2);
                else if (key == QLatin1String("slash")) s.Slash = num(v, 0, 3);
                else if (key == QLatin1String("pic")) g = x.Picture.loadFromData(QByteArray::fromBase64(v.toLatin1()), "PNG");
                else g = false;
                if (!g) ok = false;
            }
        } else {
            return false;
        }
    }
    if (!ok || !sized) return false;
    // Taken over whole; what the control is bound to and its modes stay.
    rc.rows_ = std::move(t.rows_);
    // Rows made on demand belong to the old sheet, so they go together with their count.
    rc.made_.clear();
    rc.madeHeld_ = 0;
    rc.cols_ = t.cols_;
    rc.colWidths_ = std::move(t.colWidths_);
    rc.fixedRows_ = t.fixedRows_, rc.pageRows_ = t.pageRows_, rc.footerRows_ = t.footerRows_, rc.preFooterRows_ = t.preFooterRows_;
    rc.dataQuery_ = t.dataQuery_;
    rc.merges_ = std::move(t.merges_);
    rc.floats_ = std::move(t.floats_);
    rc.headers_ = std::move(t.headers_);
    rc.switches_ = std::move(t.switches_);
    rc.layout_ = t.layout_;
    // The new rows are a template again, so the fields and records of an earlier fill are dropped
    // with the mark.
    rc.filled_ = false;
    rc.bandFields_.clear();
    rc.bandData_.clear();
    // Each row stands for itself as a template row. Formula references are looked up through
    // Origin, so they would find nothing without this.
    for (int r = 1; r <= rc.GetRows(); ++r) rc.rows_[size_t(r - 1)].Origin = r;
    rc.modified_ = false;
    // The page plan was worked out for the old rows; pager() would go on returning it if it
    // stayed.
    rc.pages_.reset();
    return true;
}

// The file name is taken over only after a full read, so a failed opening leaves both the sheet
// and its name.
bool ReportControl::OpenFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !ReportFile::Read(f.readAll(), *this)) return false;
    fileName_ = path;
    return true;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves the
// earlier file whole. A failed write also makes commit return false, which is why its result is
// not looked at here.
bool ReportControl::SaveFile(const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(ReportFile::Write(*this));
    if (!f.commit()) return false;
    modified_ = false;
    fileName_ = path;
    return true;
}

// Gives the same bytes as a saved file but leaves modified_ and the file name alone.
QByteArray ReportControl::SaveToBuffer() const { return ReportFile::Write(*this); }

// A successful load clears modified_ as opening a file does, but the file name stays.
bool ReportControl::LoadFromBuffer(const QByteArray& buffer) { return ReportFile::Read(buffer, *this); }
