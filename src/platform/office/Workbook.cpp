/*
 * Reads .xlsx and .xls files into a Workbook of sparse sheets and writes a Workbook back as .xlsx.
 * Load() picks the reader by the file's first bytes; both readers count what they hold in a
 * BookBudget, gather cells in file order and hand them to putBookCells(), which builds the sorted
 * rows that lookups and writing depend on. Writing goes through XlsxWriter: beginSheet(), then
 * rows in ascending order, then close(), which puts the finished temporary file in the target's
 * place. SaveXlsx() drives that sequence, with writeSheetRows() merging values, styles and row
 * settings into row order.
 */
#include "platform/office/Workbook.h"

#include "platform/office/ChildRead.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <thread>

#include "platform/office/OfficeEntries.h"

namespace office {

// The name a workbook is written under until it is whole: "NAME.xlsx" + this.
constexpr char kLeftoverSuffix[] = ".~tmp";

// ---- cells -------------------------------------------------------------------------------------

namespace {
// Finds the first pair whose column is not below key, or the end. The cells must be sorted by
// column; the template serves const and non-const vectors alike.
template <class V, class K>
auto lowerByFirst(V& v, K key) {
    return std::lower_bound(v.begin(), v.end(), key, [](const auto& e, K k) { return e.first < k; });
}
} // namespace

// Two binary searches, by row and then by column. A negative index, an absent row and an absent
// cell all give an invalid QVariant, which is how the rest of the code marks an empty cell.
QVariant Sheet::value(int row, int col) const {
    if (row < 0 || col < 0) return {};
    const auto r = std::lower_bound(rows.begin(), rows.end(), row,
                                    [](const SheetRow& e, int k) { return e.row < k; });
    if (r == rows.end() || r->row != row) return {};
    const auto c = lowerByFirst(r->cells, col);
    return c != r->cells.end() && c->first == col ? c->second : QVariant();
}

// Keeps rows and cells sorted and free of duplicates. Filling a sheet in ascending order takes the
// append path without a search; out of order, each insertion moves the elements behind it. An
// invalid v adds nothing where there is no cell, but over an existing cell it is stored, so that
// cell stays in its row and still counts in colCount().
void Sheet::setValue(int row, int col, const QVariant& v) {
    if (row < 0 || col < 0) return;
    auto r = rows.empty() || rows.back().row < row
                 ? rows.end()
                 : std::lower_bound(rows.begin(), rows.end(), row, [](const SheetRow& e, int k) { return e.row < k; });
    if (r == rows.end() || r->row != row) {
        if (!v.isValid()) return;
        // r already marks the place where the row belongs, so the order holds. The returned
        // iterator replaces r because the insertion may have moved the vector.
        r = rows.insert(r, SheetRow{row, {}});
    }
    auto& cells = r->cells;
    auto c = cells.empty() || cells.back().first < col ? cells.end() : lowerByFirst(cells, col);
    if (c == cells.end() || c->first != col) {
        if (!v.isValid()) return;
        cells.insert(c, {col, v});
    } else
        c->second = v;
}

// Default styles are not stored, so styles lists just the cells that differ, and writeSheetRows()
// can use isEmpty() to spare a lookup for each cell.
void Sheet::setStyle(int row, int col, const CellStyle& s) {
    if (s.isDefault())
        styles.remove(key(row, col));
    else
        styles.insert(key(row, col), s);
}

// The last cell of a row has its highest column, so one look at each row is enough. The result is
// a count: 4 when the furthest cell is in column D, index 3. Styles do not count.
int Sheet::colCount() const {
    int n = 0;
    for (const auto& r : rows)
        if (!r.cells.empty()) n = std::max(n, r.cells.back().first + 1);
    return n;
}

QString LimitError(const QString& what) { return QStringLiteral("文件超出导入限制：") + what; }

// In characters without the cell padding, the unit readSheetXml() converts to.
double Sheet::colWidth(int col) const {
    auto it = colWidths.find(col);
    return it == colWidths.end() ? kDefaultColWidth : it->second;
}

double Sheet::rowHeight(int row) const {
    auto it = rowHeights.find(row);
    return it == rowHeights.end() ? kDefaultRowHeight : it->second;
}

// Compares without regard to case, as spreadsheet formulas do. The first match wins; -1 means
// there is none.
int Workbook::findName(const QString& name) const {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Workbook::findSheet(const QString& name) const {
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// ---- names -------------------------------------------------------------------------------------

QString ColumnLetters(int column) {
    // Base 26 without a zero digit, hence the minus one before both the remainder and the
    // division. For 28, 27 % 26 = 1 gives B and 27 / 26 = 1 is left, which gives A, so the result
    // is AB. Columns count from 1 here but from 0 in Sheet; a number out of range gives an empty
    // text.
    if (column < 1 || column > kMaxCols) return {};
    QString s;
    while (column > 0) {
        const int d = (column - 1) % 26;
        s.prepend(QChar('A' + d));
        column = (column - 1) / 26;
    }
    return s;
}

// The way back: AB is 1 * 26 + 2 = 28. Three letters at most keep n far from overflow. 0 stands
// for a text that is no column, so a caller that subtracts one gets -1 and can test for it.
int ColumnNumber(const QString& letters) {
    if (letters.isEmpty() || letters.size() > 3) return 0;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z') return 0;
        n = n * 26 + (u - 'A' + 1);
    }
    return n <= kMaxCols ? n : 0;
}

// A workbook's rules for a sheet name: 1 to 31 UTF-16 units, no apostrophe at either end and none
// of the characters that have a meaning in references. Whether another sheet already has the name
// is not looked at here.
bool IsValidSheetName(const QString& name) {
    if (name.isEmpty() || name.size() > 31) return false;
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''))) return false;
    for (QChar ch : name)
        if (QStringLiteral("[]:*?/\\").contains(ch)) return false;
    return true;
}

bool IsValidDefinedName(const QString& name) {
    if (name.isEmpty() || name.size() > 255) return false;
    const QChar first = name[0];
    if (!(first.isLetter() || first == QLatin1Char('_') || first == QLatin1Char('\\'))) return false;
    for (QChar ch : name)
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.') ||
              ch == QLatin1Char('\\')))
            return false;
    // R and C alone mean the current row and column in R1C1 notation.
    if (name.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        return false;
    // Names that read as a cell address (A1 or R1C1) are refused.
    static const QRegularExpression a1(QStringLiteral("^[A-Za-z]{1,3}[0-9]+$"));
    static const QRegularExpression r1c1(QStringLiteral("^[Rr][0-9]*[Cc][0-9]*$|^[Rr][0-9]+$|^[Cc][0-9]+$"));
    const auto m = a1.match(name);
    // The letters must also be a real column to count as an address. AB12 is refused, since AB is
    // 28; XYZ1 passes, since XYZ would be 16900 and the last column, XFD, is 16384.
    if (m.hasMatch()) {
        const int letters = int(name.indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
        if (ColumnNumber(name.left(letters)) > 0) return false;
    }
    return !r1c1.match(name).hasMatch();
}

// ---- reading .xlsx -----------------------------------------------------------------------------

namespace {

const QString kBookNotWorkbook = QStringLiteral("不是有效的电子表格文件");
const QString kBookDamaged = QStringLiteral("电子表格文件已损坏");

// What a reading holds so far, against the limits; the first limit passed is the reading's error.
struct BookBudget {
    // items counts more than cells: sheets, shared texts, style elements, column widths, merges,
    // breaks and names draw on it too, as they also take memory. Once error is set, both methods
    // keep returning false.
    qint64 items = 0;
    qint64 spanned = 0;
    QString error;
    bool take(qint64 n = 1) {
        items += n;
        if (items > kMaxCells && error.isEmpty())
            error = LimitError(QStringLiteral("单元格等内容超过 %1 个").arg(kMaxCells));
        return error.isEmpty();
    }
    // Measures the rectangle a sheet spans, summed over the book. A few cells placed far apart
    // pass the item count but still make a huge grid for code that walks rows by columns. The
    // product is taken in 64 bits, as two large ints could overflow.
    bool sheetDone(const Sheet& sh) {
        spanned += qint64(sh.rowCount()) * sh.colCount();
        if (spanned > kMaxTotalCells && error.isEmpty())
            error = LimitError(QStringLiteral("工作表的行数乘列数合计超过 %1").arg(kMaxTotalCells));
        return error.isEmpty();
    }
};

// Cells as a file lists them, in any order; put into the sheet at once, sorted, so that a file listing
// them backwards costs no more than one listing them in order. The last of a repeated cell wins.
struct BookCell {
    int row, col;
    QVariant v;
};

// The sort is stable, so repeats of a cell stay in file order and the last of a run is the last in
// the file. From (2,0)=a, (0,1)=b, (2,0)=c the sheet gets b in row 0 and c in row 2. Leaves cells
// empty, ready for the next sheet.
void putBookCells(Sheet& sh, std::vector<BookCell>& cells) {
    std::stable_sort(cells.begin(), cells.end(), [](const BookCell& a, const BookCell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    sh.rows.clear();
    for (size_t i = 0; i < cells.size(); ++i) {
        BookCell& c = cells[i];
        if (i + 1 < cells.size() && cells[i + 1].row == c.row && cells[i + 1].col == c.col) continue;
        // Tested after the repeats are passed over, so an invalid last entry removes the cell even
        // if an earlier one had a value.
        if (!c.v.isValid()) continue;
        if (sh.rows.empty() || sh.rows.back().row != c.row) sh.rows.push_back(SheetRow{c.row, {}});
        sh.rows.back().cells.emplace_back(c.col, std::move(c.v));
    }
    cells.clear();
}

// Owns the open archive; zip_discard closes it without writing anything back. Both methods need z
// to be set.
struct ZipIn {
    zip_t* z = nullptr;
    ~ZipIn() {
        if (z) zip_discard(z);
    }
    bool has(const QString& name) const { return zip_name_locate(z, name.toUtf8().constData(), 0) >= 0; }
    // The entry as read, never by the size its header claims: reading stops past the limit. A missing
    // entry is empty; a damaged or too large one is an error.
    bool read(const QString& name, QByteArray* data, QString* error) const {
        // error must be empty on entry: it serves as the failure flag of the loop, and the return
        // value is taken from it at the end.
        data->clear();
        const QByteArray n = name.toUtf8();
        if (name.isEmpty() || zip_name_locate(z, n.constData(), 0) < 0) return true;
        const QString tooLarge = LimitError(QStringLiteral("压缩项 %1 超过 %2 MB").arg(name).arg(kMaxEntryBytes >> 20));
        // An entry that says it is too large is refused unread; one that says less is still counted as read.
        zip_stat_t st;
        if (zip_stat(z, n.constData(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(kMaxEntryBytes)) {
            *error = tooLarge;
            return false;
        }
        zip_file_t* f = zip_fopen(z, n.constData(), 0);
        if (!f) {
            *error = kBookDamaged;
            return false;
        }
        char buf[1 << 16];
        for (;;) {
            const zip_int64_t got = zip_fread(f, buf, sizeof buf);
            if (got < 0) {
                *error = kBookDamaged;
                break;
            }
            if (got == 0) break;
            if (data->size() + got > kMaxEntryBytes) {
                *error = tooLarge;
                break;
            }
            // Doubling keeps the copying low: an entry of 10 MB arrives in about 160 pieces of 64
            // KB but makes the buffer move only a few times.
            if (data->capacity() < data->size() + got)
                data->reserve(std::max<qsizetype>(2 * data->capacity(), data->size() + got));
            data->append(buf, qsizetype(got));
        }
        zip_fclose(f);
        // The part read before the failure is dropped, so a caller cannot parse half an entry.
        if (!error->isEmpty()) data->clear();
        return error->isEmpty();
    }
};

// "B12": row 11, column 1. Letters A to XFD and rows 1 to 1048576 only.
bool xlsxCellRef(QStringView ref, int* row, int* col) {
    int i = 0;
    int c = 0;
    // Takes up to four letters so that a fourth is noticed: for ABCD1 the loop ends with i at 4
    // and the next check refuses it. That check also turns away a text without letters and one
    // without a row number.
    while (i < ref.size() && i < 4) {
        const char16_t u = ref[i].toUpper().unicode();
        if (u < 'A' || u > 'Z') break;
        c = c * 26 + (u - 'A' + 1);
        ++i;
    }
    if (i == 0 || i > 3 || i == ref.size() || c > kMaxCols) return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows || c < 1) return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

// Only the rgb attribute is read; a colour given by theme or index comes back as 0, which stands
// for no colour. The top byte is set to FF, so black, 000000, becomes FF000000 and differs from
// none.
quint32 xlsxColour(const QXmlStreamAttributes& a) {
    const QString rgb = a.value(QLatin1String("rgb")).toString();
    if (rgb.size() == 8) return rgb.toUInt(nullptr, 16) | 0xFF000000u;
    if (rgb.size() == 6) return rgb.toUInt(nullptr, 16) | 0xFF000000u;
    return 0;
}

// Tells whether numbers in this format are dates, first by the built-in ids and then by the
// letters y, d, h or s in the code. Quoted text, escaped characters and bracketed tags are
// stripped before the test: otherwise the d of [Red]0.00 or of 0" days" would turn plain numbers
// into dates. yyyy\-mm\-dd is reduced to yyyymmdd and counts. m is not tested, since it may mean
// months or minutes.
bool isDateFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
    if (code.isEmpty()) return false;
    QString plain;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == QLatin1Char('\\'))
            ++i;
        else if (ch == QLatin1Char('[')) { // colour or locale tag
            while (i < code.size() && code[i] != QLatin1Char(']'))
                ++i;
        } else if (!quoted)
            plain += ch.toLower();
    }
    return plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d')) ||
           plain.contains(QLatin1Char('h')) || plain.contains(QLatin1Char('s'));
}

// A serial outside the years a sheet can show stays a number.
QVariant fromSerial(double serial) {
    // Days count from 1899-12-30: 45292 becomes the date 2024-01-01 and 1.5 becomes 1899-12-31
    // 12:00. A whole number gives a QDate and a fraction a QDateTime, and setCell() later chooses
    // the written format by that type. The finite test comes first because the conversion to an
    // integer below is undefined for NaN and infinity.
    if (!std::isfinite(serial) || serial < -657434 || serial > 2958466) return serial;
    if (serial == std::floor(serial)) return QDate(1899, 12, 30).addDays(qint64(serial));
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    return base.addMSecs(qint64(std::llround(serial * 86400000.0)));
}

// One entry of cellXfs, which a cell names by its index: how the cell looks and whether its
// numbers are to be read as dates.
struct XfInfo {
    CellStyle style;
    bool date = false;
};

// Targets are relative to the folder of the workbook part: worksheets/sheet1.xml becomes
// xl/worksheets/sheet1.xml. A leading slash means the root of the archive, whose entry names have
// no slash in front. cleanPath resolves any .. so that the name matches an entry.
QString resolveTarget(const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// A missing attribute is an empty view and thus false.
bool xmlTruthy(QStringView v) { return v == QLatin1String("1") || v == QLatin1String("true"); }

// One pass over a sheet's XML. Sizes, styles, merges and breaks go into sh as they are met, while
// the cells are gathered and placed at the end. False means a limit was passed, with the reason in
// budget.error.
bool readSheetXml(const QByteArray& xml, Sheet& sh, const QStringList& shared, const QList<XfInfo>& xfs,
                  BookBudget& budget) {
    QXmlStreamReader x(xml);
    // The position of the row and cell last seen, for those that come without a reference of their
    // own.
    int curRow = -1;
    int lastCol = -1;
    std::vector<BookCell> cells;
    while (!x.atEnd() && budget.error.isEmpty()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == QLatin1String("col")) {
            const int mn = a.value(QLatin1String("min")).toInt();
            const int mx = std::min(a.value(QLatin1String("max")).toInt(), kMaxCols);
            const bool hasWidth = a.hasAttribute(QLatin1String("width"));
            const double w = a.value(QLatin1String("width")).toDouble();
            const bool hidden = xmlTruthy(a.value(QLatin1String("hidden")));
            // The file holds the width with the cell padding (5 pixels of 7 a character); the user's width
            // has none.
            const double px = std::floor(w * 7 + 0.5);
            // A width of 10.71 is floor(74.97 + 0.5) = 75 pixels, and 70 / 7 gives 10 characters.
            // Under 12 pixels the width is scaled instead of having the padding taken off: 1 is 7
            // pixels, and 7 / 12 gives 0.58.
            const double chars = std::round((px >= 12 ? (px - 5) / 7.0 : px / 12.0) * 100) / 100;
            if (!hasWidth && !hidden) continue;
            // min and max count from 1 and include both ends; the sheet's columns count from 0.
            // One element sets at most 1024 columns, and each draws on the budget, so an element
            // spanning the whole sheet stays cheap. A missing min reads as 0 and ends the loop at
            // once.
            for (int c = mn; c >= 1 && c <= mx && c - mn < 1024 && budget.take(); ++c) {
                if (hasWidth) sh.colWidths[c - 1] = chars;
                if (hidden) sh.hiddenCols.insert(c - 1);
            }
        } else if (n == QLatin1String("row")) {
            // A row without its number follows the one before.
            curRow = a.hasAttribute(QLatin1String("r")) ? a.value(QLatin1String("r")).toInt() - 1 : curRow + 1;
            lastCol = -1;
            if (curRow < 0 || curRow >= kMaxRows) {
                // Without a valid row, cells lacking a reference are skipped below; those with one
                // are still placed by it.
                curRow = -1;
                continue;
            }
            const bool height = a.hasAttribute(QLatin1String("ht"));
            const bool hidden = xmlTruthy(a.value(QLatin1String("hidden")));
            if ((height || hidden) && budget.take()) {
                if (height) sh.rowHeights[curRow] = a.value(QLatin1String("ht")).toDouble();
                if (hidden) sh.hiddenRows.insert(curRow);
            }
        } else if (n == QLatin1String("c")) {
            int r = 0, c = 0;
            // A cell without its reference follows the one before in its row.
            if (!a.hasAttribute(QLatin1String("r")) && curRow >= 0 && lastCol + 1 < kMaxCols) {
                r = curRow;
                c = lastCol + 1;
            } else if (!xlsxCellRef(a.value(QLatin1String("r")), &r, &c)) {
                x.skipCurrentElement();
                continue;
            }
            // Set before any reason to drop the cell is looked at, so a following cell without a
            // reference still lands in the right column.
            lastCol = c;
            const QString t = a.value(QLatin1String("t")).toString();
            const int s = a.value(QLatin1String("s")).toInt();
            QString v;
            QString inl;
            bool haveV = false;
            // The stored value only: a formula (<f>) is never evaluated.
            while (x.readNextStartElement()) {
                // Each branch has to read its element to the end. readNextStartElement() returns
                // false at the next end tag, so a child left half read would end the cell too
                // early.
                if (x.name() == QLatin1String("v")) {
                    v = x.readElementText();
                    haveV = true;
                } else if (x.name() == QLatin1String("is")) {
                    // Inline text is either one t element or several runs, each with a t of its
                    // own; the pieces are joined and their formatting is dropped.
                    while (x.readNextStartElement()) {
                        if (x.name() == QLatin1String("t"))
                            inl += x.readElementText();
                        else if (x.name() == QLatin1String("r")) {
                            while (x.readNextStartElement()) {
                                if (x.name() == QLatin1String("t"))
                                    inl += x.readElementText();
                                else
                                    x.skipCurrentElement();
                            }
                        } else
                            x.skipCurrentElement();
                    }
                    haveV = true;
                } else
                    x.skipCurrentElement();
            }
            // A cell without an s attribute reads as 0 and takes the first format. An index
            // outside the list gives a plain cell rather than an error.
            const XfInfo xf = s >= 0 && s < xfs.size() ? xfs[s] : XfInfo{};
            QVariant value;
            // The type decides how v is read: s is an index into the shared texts, str a formula's
            // text result, e an error text such as #DIV/0!, b a boolean and d an ISO date. Without
            // one of these it is a number, or a date if the cell's format says so. An index out of
            // range leaves the cell empty.
            if (t == QLatin1String("s")) {
                const int i = v.toInt();
                if (haveV && i >= 0 && i < shared.size()) value = shared[i];
            } else if (t == QLatin1String("inlineStr"))
                value = inl;
            else if (t == QLatin1String("str") || t == QLatin1String("e")) {
                if (haveV) value = v;
            } else if (t == QLatin1String("b")) {
                if (haveV) value = v == QLatin1String("1");
            } else if (t == QLatin1String("d")) {
                const QDateTime d = QDateTime::fromString(v, Qt::ISODate);
                // Midnight is taken as a date without a time, as fromSerial() does for whole
                // numbers.
                if (d.isValid()) value = d.time() == QTime(0, 0) ? QVariant(d.date()) : QVariant(d);
                else if (haveV) value = v;
            } else if (haveV && !v.isEmpty()) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                // Text that does not parse as a number is kept as text instead of being lost.
                value = !ok ? QVariant(v) : xf.date ? fromSerial(d) : QVariant(d);
            }
            const bool styled = !xf.style.isDefault();
            if (!value.isValid() && !styled) continue;
            // Data too far right fails the whole load, since leaving it out would hide a loss from
            // the user.
            if (value.isValid() && c >= kMaxReadCols) {
                budget.error = LimitError(QStringLiteral("工作表[%1]的数据超过 %2 列").arg(sh.name).arg(kMaxReadCols));
                break;
            }
            if (c >= kMaxReadCols || !budget.take()) continue; // a format alone far out is not kept
            // A styled but empty cell is pushed with an invalid value, which putBookCells() leaves
            // out of the rows; only styles remembers it.
            cells.push_back({r, c, value});
            sh.setStyle(r, c, xf.style);
        } else if (n == QLatin1String("mergeCell")) {
            // Kept as row, column, row, column just as the file gives the corners; beginSheet()
            // puts them in order before it writes.
            const QStringList parts = a.value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
            int r1, c1, r2, c2;
            if (parts.size() == 2 && xlsxCellRef(parts[0], &r1, &c1) && xlsxCellRef(parts[1], &r2, &c2) &&
                budget.take())
                sh.merges.append({r1, c1, r2, c2});
        } else if (n == QLatin1String("pageMargins")) {
            // This order fixes what each index of margins.m means, and beginSheet() relies on it.
            // The file holds inches and the sheet points, so 0.75 becomes 54.
            static const char* keys[6] = {"header", "footer", "top", "bottom", "left", "right"};
            for (int i = 0; i < 6; ++i)
                if (a.hasAttribute(QLatin1String(keys[i])))
                    sh.margins.m[i] = a.value(QLatin1String(keys[i])).toDouble() * 72.0;
        } else if (n == QLatin1String("rowBreaks") || n == QLatin1String("colBreaks")) {
            QList<int>& list = n == QLatin1String("rowBreaks") ? sh.rowBreaks : sh.colBreaks;
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("brk") && budget.take())
                    list.append(x.attributes().value(QLatin1String("id")).toInt());
                // Moves past the end tag of the element, whatever its name, so that the loop sees
                // the next sibling.
                x.skipCurrentElement();
            }
        }
    }
    if (!budget.error.isEmpty()) return false;
    // The cells have to be in place first, as sheetDone() measures the finished rows.
    putBookCells(sh, cells);
    return budget.sheetDone(sh);
}

// The order of the parts follows what refers to what: relationships name the sheets' parts, and
// cells point into the shared texts and formats, so the sheets come last. A workbook without
// shared texts or styles still opens, because read() gives empty data for a missing entry and the
// parsing loop then ends at once.
std::unique_ptr<Workbook> loadXlsx(const QString& path, QString* error) {
    auto fail = [&](const QString& e) {
        if (error) *error = e;
        return nullptr;
    };
    QString libErr;
    if (!OfficeLibLoaded(OfficeLib::Zip, &libErr)) return fail(libErr);
    ZipIn zin;
    int zerr = 0;
    zin.z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr);
    if (!zin.z) return fail(kBookNotWorkbook);
    if (zip_get_num_entries(zin.z, 0) > kMaxZipEntries)
        return fail(LimitError(QStringLiteral("压缩项超过 %1 个").arg(kMaxZipEntries)));
    // Other kinds of zip archive begin with PK as well, so this entry decides whether the file is
    // a workbook.
    if (!zin.has(QStringLiteral("xl/workbook.xml"))) return fail(kBookNotWorkbook);
    BookBudget budget;
    QString zipErr;
    QByteArray part;
    // One buffer serves each part in turn; what it held is gone after the next call.
    auto readPart = [&](const QString& name) { return zin.read(name, &part, &zipErr); };
    auto book = std::make_unique<Workbook>();
    // relationships: id -> part; parts outside the file are never followed
    QHash<QString, QString> rels;
    if (!readPart(QStringLiteral("xl/_rels/workbook.xml.rels"))) return fail(zipErr);
    {
        QXmlStreamReader x(part);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship")) {
                const auto a = x.attributes();
                if (a.value(QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
                    continue;
                if (rels.size() < kMaxZipEntries)
                    rels.insert(a.value(QLatin1String("Id")).toString(),
                                resolveTarget(a.value(QLatin1String("Target")).toString()));
            }
    }
    QStringList shared;
    if (!readPart(QStringLiteral("xl/sharedStrings.xml"))) return fail(zipErr);
    {
        // A shared text is one t element or several runs, joined here: runs Ab and c give Abc. rPh
        // holds a reading aid for the text, not the text itself, so its t elements are left out.
        QXmlStreamReader x(part);
        QString cur;
        bool inSi = false;
        bool inRph = false;
        while (!x.atEnd()) {
            const auto tok = x.readNext();
            if (tok == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1String("si")) {
                    inSi = true;
                    cur.clear();
                } else if (x.name() == QLatin1String("rPh"))
                    inRph = true;
                else if (x.name() == QLatin1String("t") && inSi && !inRph)
                    cur += x.readElementText();
            } else if (tok == QXmlStreamReader::EndElement) {
                if (x.name() == QLatin1String("si")) {
                    if (!budget.take()) return fail(budget.error);
                    // Appended even when empty, since cells refer to these texts by position and a
                    // gap would shift the ones after it.
                    shared.append(cur);
                    inSi = false;
                } else if (x.name() == QLatin1String("rPh"))
                    inRph = false;
            }
        }
    }
    QList<XfInfo> xfs;
    if (!readPart(QStringLiteral("xl/styles.xml"))) return fail(zipErr);
    {
        QHash<int, QString> numFmts;
        // Formats refer to fonts and fills by position, so one without a colour is appended as 0.
        // The standard puts numFmts, fonts and fills before cellXfs, so the lists are complete
        // when formats look into them. The fonts and fills of conditional formats come later in
        // the part and cannot shift those positions.
        QList<quint32> fonts, fills;
        QXmlStreamReader x(part);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (!budget.take()) return fail(budget.error);
            const auto n = x.name();
            if (n == QLatin1String("numFmt")) {
                numFmts.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                               x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (n == QLatin1String("font")) {
                quint32 colour = 0;
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("color")) colour = xlsxColour(x.attributes());
                    x.skipCurrentElement();
                }
                fonts.append(colour);
            } else if (n == QLatin1String("fill")) {
                quint32 colour = 0;
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("patternFill")) {
                        // A solid fill shows its foreground colour, so fgColor is the cell's
                        // background. Other patterns count as no fill.
                        const bool solid =
                            x.attributes().value(QLatin1String("patternType")) == QLatin1String("solid");
                        while (x.readNextStartElement()) {
                            if (x.name() == QLatin1String("fgColor") && solid)
                                colour = xlsxColour(x.attributes());
                            x.skipCurrentElement();
                        }
                    } else
                        x.skipCurrentElement();
                }
                fills.append(colour);
            } else if (n == QLatin1String("cellXfs")) {
                while (x.readNextStartElement()) {
                    if (x.name() != QLatin1String("xf")) {
                        x.skipCurrentElement();
                        continue;
                    }
                    if (!budget.take()) return fail(budget.error);
                    const auto a = x.attributes();
                    XfInfo xf;
                    const int nf = a.value(QLatin1String("numFmtId")).toInt();
                    // An id the file does not spell out gives an empty code. Built-in dates are
                    // then recognised by number, while other built-in formats leave numFormat
                    // empty.
                    xf.date = isDateFormat(nf, numFmts.value(nf));
                    // A number's own format is kept; a date's is told by the value's type.
                    if (!xf.date) xf.style.numFormat = numFmts.value(nf);
                    const int fo = a.value(QLatin1String("fontId")).toInt();
                    const int fi = a.value(QLatin1String("fillId")).toInt();
                    if (fo >= 0 && fo < fonts.size()) xf.style.font = fonts[fo];
                    if (fi >= 0 && fi < fills.size()) xf.style.fill = fills[fi];
                    while (x.readNextStartElement()) {
                        // Alignments other than those listed keep the default of CellStyle.
                        if (x.name() == QLatin1String("alignment")) {
                            const auto al = x.attributes();
                            const auto h = al.value(QLatin1String("horizontal"));
                            if (h == QLatin1String("left"))
                                xf.style.h = HAlign::Left;
                            else if (h == QLatin1String("center"))
                                xf.style.h = HAlign::Center;
                            else if (h == QLatin1String("right"))
                                xf.style.h = HAlign::Right;
                            else if (h == QLatin1String("justify"))
                                xf.style.h = HAlign::Justify;
                            const auto v = al.value(QLatin1String("vertical"));
                            if (v == QLatin1String("center"))
                                xf.style.v = VAlign::Center;
                            else if (v == QLatin1String("top"))
                                xf.style.v = VAlign::Top;
                            xf.style.wrap = xmlTruthy(al.value(QLatin1String("wrapText")));
                        }
                        x.skipCurrentElement();
                    }
                    xfs.append(xf);
                }
            }
        }
    }
    // Has a buffer of its own, because part is refilled for each sheet while this text is still
    // being parsed.
    QByteArray workbookXml;
    if (!zin.read(QStringLiteral("xl/workbook.xml"), &workbookXml, &zipErr)) return fail(zipErr);
    QXmlStreamReader x(workbookXml);
    QList<QPair<QString, QString>> definedNames;
    std::set<QString> sheetParts;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("sheet")) {
            if (!budget.take()) return fail(budget.error);
            if (book->sheets.size() >= kMaxZipEntries) return fail(kBookDamaged);
            Sheet sh;
            sh.name = x.attributes().value(QLatin1String("name")).toString();
            // The attribute is found by its local name, so the file may use any prefix for the
            // relationship namespace. sheetId has a different local name and is not mistaken for
            // it.
            QString rid;
            for (const auto& at : x.attributes())
                if (at.name() == QLatin1String("id")) rid = at.value().toString();
            // A sheet has a part of its own: one part read for many sheets is no workbook's.
            const QString sheetPart = rels.value(rid);
            if (!sheetPart.isEmpty() && !sheetParts.insert(sheetPart).second) return fail(kBookDamaged);
            // A sheet whose part is unknown or absent reads as empty data and stays in the book as
            // an empty sheet, which keeps the sheets in the order of the file.
            if (!readPart(sheetPart)) return fail(zipErr);
            if (!readSheetXml(part, sh, shared, xfs, budget)) return fail(budget.error);
            part.clear();
            book->sheets.append(std::move(sh));
        } else if (x.name() == QLatin1String("definedName")) {
            if (!budget.take()) return fail(budget.error);
            const QString name = x.attributes().value(QLatin1String("name")).toString();
            definedNames.append({name, x.readElementText()});
        }
    }
    // An XML error anywhere in the sheet list rejects the book, even when sheets were read before
    // it.
    if (x.hasError() || book->sheets.isEmpty()) return fail(kBookNotWorkbook);
    // Names of one rectangle on one sheet are kept; built-in ones (print areas …) are not.
    static const QRegularExpression ref(QStringLiteral(
        "^=?(?:'((?:[^']|'')+)'|([^!]+))!\\$?([A-Za-z]*)\\$?([0-9]*)(?::\\$?([A-Za-z]*)\\$?([0-9]*))?$"));
    QHash<QString, int> sheetIndex; // the first sheet of a name, without regard to case
    for (const auto& [name, formula] : definedNames) {
        if (name.startsWith(QLatin1String("_xlnm"))) continue;
        // For 'Jan ''24'!$A$1:$B$5 the captures are Jan ''24, nothing, A, 1, B and 5, which gives
        // columns 0 to 1 and rows 0 to 4 on the sheet Jan '24. Constants, calculations and lists
        // of several ranges do not match and are passed over.
        const auto m = ref.match(formula.trimmed());
        if (!m.hasMatch()) continue;
        // Built at the first name that needs it. Going backwards lets the first of several sheets
        // with one name overwrite the later ones.
        if (sheetIndex.isEmpty())
            for (int i = book->sheets.size() - 1; i >= 0; --i) sheetIndex.insert(book->sheets[i].name.toLower(), i);
        const QString sheetName = m.captured(1).isEmpty()
                                      ? m.captured(2)
                                      : m.captured(1).replace(QLatin1String("''"), QLatin1String("'"));
        DefinedName dn;
        dn.name = name;
        dn.sheet = sheetIndex.value(sheetName.toLower(), -1);
        if (dn.sheet < 0) continue;
        const QString c1 = m.captured(3), r1 = m.captured(4);
        // No second corner at all means a single cell, so the first is repeated. In $A:$C the
        // second corner exists but has no row; there the empty rows widen to the full height
        // below, and in $2:$3 the empty columns to the full width.
        const QString c2 = m.captured(5).isEmpty() && m.captured(6).isEmpty() ? c1 : m.captured(5);
        const QString r2 = m.captured(5).isEmpty() && m.captured(6).isEmpty() ? r1 : m.captured(6);
        dn.col1 = c1.isEmpty() ? 0 : ColumnNumber(c1) - 1;
        dn.col2 = c2.isEmpty() ? kMaxCols - 1 : ColumnNumber(c2) - 1;
        dn.row1 = r1.isEmpty() ? 0 : r1.toInt() - 1;
        dn.row2 = r2.isEmpty() ? kMaxRows - 1 : r2.toInt() - 1;
        // ColumnNumber() gives 0 for letters past the last column, and toInt() gives 0 for row 0
        // or a number too large for an int. Both have become -1 here.
        if (dn.col1 < 0 || dn.col2 < 0 || dn.row1 < 0 || dn.row2 < 0) continue;
        if (dn.row1 >= kMaxRows || dn.row2 >= kMaxRows) continue;
        book->names.append(dn);
    }
    return book;
}

// ---- reading .xls ------------------------------------------------------------------------------

// The library reads the whole file as it opens it; it runs in a child process, which sends the sheets
// back as records: per sheet its name and cell count, per cell row, column, kind and value.
enum XlsKind : qint64 { XlsNumber = 1, XlsText, XlsDate, XlsDateTime, XlsTime };

// The stream starts with 1 for an opened file. A sheet is 1 and its name, a cell is 2, row,
// column, kind and value, and a final 0 ends it. loadXls() reads in exactly this order, so the two
// must change together. A file the library cannot open is answered with a single 0 and still
// returns true: the child did its work, and loadXls() reports that the file is no workbook.
bool xlsChild(ChildIn& args, ChildOut& o) {
    const QByteArray file = args.Bytes();
    const void* h = nullptr;
    if (freexl_open(file.constData(), &h) != FREEXL_OK) {
        o.Int(0);
        return true;
    }
    o.Int(1);
    unsigned int count = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
    qint64 cells = 0;
    // The library takes sheet numbers as unsigned short, hence the second limit.
    for (unsigned int i = 0; i < count && i < 65535; ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(h, (unsigned short)i, &name);
        o.Int(1);
        o.Text(name ? name : "", name ? qint64(std::strlen(name)) : 0);
        // Both stay 0 when the sheet cannot be selected, so it is sent with its name and no cells.
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(h, (unsigned short)i) == FREEXL_OK)
            freexl_worksheet_dimensions(h, &rows, &cols);
        // Stops after the row in which the limit is passed. By then more than kMaxCells cells have
        // been sent, so loadXls() fails on its own budget instead of presenting a sheet cut short.
        for (unsigned int r = 0; r < rows && cells <= kMaxCells; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(h, r, c, &cell) != FREEXL_OK) continue;
                qint64 kind = 0;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    // Whole numbers are sent as doubles, so one kind and one decoding serve both
                    // number types.
                    cell.value.double_value = double(cell.value.int_value);
                    kind = XlsNumber;
                    break;
                case FREEXL_CELL_DOUBLE:
                    kind = XlsNumber;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    kind = XlsText;
                    break;
                case FREEXL_CELL_DATE:
                    kind = XlsDate;
                    break;
                case FREEXL_CELL_DATETIME:
                    kind = XlsDateTime;
                    break;
                case FREEXL_CELL_TIME:
                    kind = XlsTime;
                    break;
                // The continue belongs to the column loop: a cell of another type, such as an
                // empty one, is not sent at all.
                default:
                    continue;
                }
                ++cells;
                o.Int(2);
                o.Int(r);
                o.Int(c);
                o.Int(kind);
                if (kind == XlsNumber) {
                    // The bits of the double travel as an integer, so the number arrives exactly,
                    // with no rounding through text.
                    qint64 bits = 0;
                    std::memcpy(&bits, &cell.value.double_value, sizeof bits);
                    o.Int(bits);
                } else {
                    const char* t = cell.value.text_value ? cell.value.text_value : "";
                    o.Text(t, qint64(std::strlen(t)));
                }
            }
    }
    o.Int(0);
    freexl_close(h);
    return true;
}

std::unique_ptr<Workbook> loadXls(const QString& path, QString* error) {
    auto fail = [&](const QString& e) {
        if (error) *error = e;
        return nullptr;
    };
    ChildOut args;
    const QByteArray file = QFile::encodeName(path);
    args.Text(file.constData(), file.size());
    QByteArray data;
    QString childErr;
    // xlsChild() calls the library's entries without asking for them first, so this has to succeed
    // before it runs.
    if (!OfficeLibLoaded(OfficeLib::FreeXl, &childErr)) return fail(childErr);
    if (!RunInChild(xlsChild, args.Data(), &data, &childErr)) return fail(childErr);
    ChildIn in(data);
    if (in.Int() != 1) return fail(kBookNotWorkbook);
    auto book = std::make_unique<Workbook>();
    BookBudget budget;
    // Points into book->sheets, whose elements may move when one is appended, so it is set again
    // right after each append.
    Sheet* sh = nullptr;
    std::vector<BookCell> cells;
    for (qint64 tag = in.Int(); tag != 0 && !in.Failed(); tag = in.Int()) {
        if (tag == 1) {
            // A new sheet's record closes the sheet before it: its cells are placed, then
            // measured. The last sheet has no successor and is closed after the loop.
            if (sh) putBookCells(*sh, cells);
            if (sh && !budget.sheetDone(*sh)) return fail(budget.error);
            if (!budget.take()) return fail(budget.error);
            book->sheets.append(Sheet{});
            sh = &book->sheets.last();
            sh->name = in.Text();
            continue;
        }
        // An unknown tag, or a cell before the first sheet. Nothing after it could be read in
        // step, so the load ends.
        if (tag != 2 || !sh) return fail(kBookDamaged);
        const qint64 r = in.Int(), c = in.Int(), kind = in.Int();
        QVariant v;
        if (kind == XlsNumber) {
            const qint64 bits = in.Int();
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            v = d;
        } else {
            const QString t = in.Text();
            // The library hands dates over as text, and they are parsed back into typed values
            // here. A time without a date stays text.
            if (kind == XlsText) v = t;
            else if (kind == XlsDate) v = QDate::fromString(t, Qt::ISODate);
            else if (kind == XlsDateTime) v = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else v = t;
        }
        // Tested on the 64-bit values, before they are narrowed to int, and together with
        // Failed(), since a record that was cut off has no meaningful numbers.
        if (in.Failed() || r < 0 || r >= kMaxRows || c < 0 || c >= kMaxCols) return fail(kBookDamaged);
        if (c >= kMaxReadCols)
            return fail(LimitError(QStringLiteral("工作表[%1]的数据超过 %2 列").arg(sh->name).arg(kMaxReadCols)));
        if (!budget.take()) return fail(budget.error);
        cells.push_back({int(r), int(c), v});
    }
    // The loop also ends when the data stops before the closing 0; such a book is incomplete and
    // is refused.
    if (in.Failed()) return fail(kBookDamaged);
    if (sh) putBookCells(*sh, cells);
    if (sh && !budget.sheetDone(*sh)) return fail(budget.error);
    if (book->sheets.isEmpty()) return fail(kBookNotWorkbook);
    return book;
}

} // namespace

// The content decides, not the file name: PK begins a zip archive and D0 CF 11 E0 the compound
// file that holds an .xls. A workbook with the wrong ending therefore still opens.
std::unique_ptr<Workbook> Workbook::Load(const QString& path, QString* error) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("文件不存在或不能打开：") + path;
        return nullptr;
    }
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("PK")) return loadXlsx(path, error);
    if (head.startsWith("\xD0\xCF\x11\xE0")) return loadXls(path, error);
    if (error) *error = kBookNotWorkbook;
    return nullptr;
}

// ---- writing -----------------------------------------------------------------------------------

namespace {

struct FormatKey {
    // num is part of the key because one style needs separate formats for a number, a date and a
    // date with time.
    CellStyle s;
    int num = 0; // 0 general, 1 date, 2 date and time
    bool operator==(const FormatKey&) const = default;
};

// Has to agree with operator==: keys that compare equal must give equal hashes, so only fields
// that take part in the comparison may be mixed in.
size_t qHash(const FormatKey& k, size_t seed = 0) {
    return qHashMulti(seed, int(k.s.h), int(k.s.v), k.s.wrap, k.s.fill, k.s.font, k.s.numFormat, k.num);
}

class XlsxFormats {
public:
    explicit XlsxFormats(lxw_workbook* wb) : wb_(wb) {}
    // Returns one library format for each different style and kind, made at first use, so
    // thousands of cells alike share a single entry in the file. A default style with num 0 gives
    // nullptr, which the library takes as no format. The formats belong to the workbook and are
    // freed with it, so the cache must not be used after workbook_close().
    lxw_format* get(const CellStyle& s, int num) {
        if (s.isDefault() && num == 0) return nullptr;
        const FormatKey k{s, num};
        auto it = cache_.constFind(k);
        if (it != cache_.constEnd()) return it.value();
        lxw_format* f = workbook_add_format(wb_);
        switch (s.h) {
        case HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case HAlign::Justify:
            format_set_align(f, LXW_ALIGN_JUSTIFY);
            break;
        default:
            break;
        }
        if (s.v == VAlign::Center)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        else if (s.v == VAlign::Top)
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (s.wrap) format_set_text_wrap(f);
        // 0 means no colour. The top byte is masked off because the library takes plain RGB.
        if (s.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, s.fill & 0xFFFFFF);
        }
        if (s.font) format_set_font_color(f, s.font & 0xFFFFFF);
        // A format from the style wins over the date formats chosen by num. Without either, a date
        // would show as its serial number.
        if (!s.numFormat.isEmpty())
            format_set_num_format(f, s.numFormat.toUtf8().constData());
        else if (num == 1)
            format_set_num_format(f, "yyyy-mm-dd");
        else if (num == 2)
            format_set_num_format(f, "yyyy-mm-dd hh:mm:ss");
        cache_.insert(k, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    QHash<FormatKey, lxw_format*> cache_;
};

// Milliseconds go into the fraction of the seconds: 5 s and 250 ms become 5.25.
lxw_datetime toLxw(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

// Inside the quotes an apostrophe is doubled, so Q1's plan becomes 'Q1''s plan'. loadXlsx() undoes
// this when it reads a name. Quoting is valid for plain names too, so no case needs to be told
// apart.
QString quotedSheet(const QString& name) {
    QString q = name;
    q.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Columns 0 to 2 and rows 1 to 4 give $A$2:$C$5. A range of full height is written as $A:$C and
// one of full width as $2:$5, the forms loadXlsx() widens again on reading. A range over the whole
// sheet takes the column form, since that is tested first. A single cell gets no second corner.
QString absRef(const DefinedName& n) {
    const bool wholeCols = n.row1 == 0 && n.row2 == kMaxRows - 1;
    const bool wholeRows = n.col1 == 0 && n.col2 == kMaxCols - 1;
    if (wholeCols) return QStringLiteral("$%1:$%2").arg(ColumnLetters(n.col1 + 1), ColumnLetters(n.col2 + 1));
    if (wholeRows) return QStringLiteral("$%1:$%2").arg(n.row1 + 1).arg(n.row2 + 1);
    QString s = QStringLiteral("$%1$%2").arg(ColumnLetters(n.col1 + 1)).arg(n.row1 + 1);
    if (n.row1 != n.row2 || n.col1 != n.col2)
        s += QStringLiteral(":$%1$%2").arg(ColumnLetters(n.col2 + 1)).arg(n.row2 + 1);
    return s;
}

// A workbook's sheet given to the writer in row order: each row's settings, its formatted blank cells and
// its values.
void writeSheetRows(XlsxWriter& w, const Sheet& sh) {
    // Rows that have a height, are hidden or both, each once: a repeat would stay behind at the
    // cursor below after its row is done.
    std::vector<int> optRows;
    optRows.reserve(sh.rowHeights.size() + size_t(sh.hiddenRows.size()));
    for (const auto& [r, h] : sh.rowHeights)
        optRows.push_back(r);
    for (int r : sh.hiddenRows)
        optRows.push_back(r);
    std::sort(optRows.begin(), optRows.end());
    optRows.erase(std::unique(optRows.begin(), optRows.end()), optRows.end());
    std::vector<quint64> blanks; // by row, then column
    // A styled cell with a value is left out here, since its style is written together with the
    // value. The key holds the row in its upper 32 bits and the column in the lower ones, so
    // sorting the keys sorts by row and then by column.
    for (auto it = sh.styles.constBegin(); it != sh.styles.constEnd(); ++it)
        if (!sh.value(int(it.key() >> 32), int(it.key() & 0xFFFFFFFFu)).isValid()) blanks.push_back(it.key());
    std::sort(blanks.begin(), blanks.end());
    size_t ri = 0, oi = 0, bi = 0;
    // Three sorted lists are walked side by side, and each turn handles the lowest row any of them
    // has left. With values in rows 0 and 5, a height in row 3 and a blank in row 5, the turns are
    // 0, 3 and 5. The writer refuses a row it has passed, so one list after the other would lose
    // cells.
    while (ri < sh.rows.size() || oi < optRows.size() || bi < blanks.size()) {
        int r = std::numeric_limits<int>::max();
        if (ri < sh.rows.size()) r = std::min(r, sh.rows[ri].row);
        if (oi < optRows.size()) r = std::min(r, optRows[oi]);
        if (bi < blanks.size()) r = std::min(r, int(blanks[bi] >> 32));
        if (oi < optRows.size() && optRows[oi] == r) w.setRow(r, sh.rowHeight(r), sh.hiddenRows.contains(r)), ++oi;
        for (; bi < blanks.size() && int(blanks[bi] >> 32) == r; ++bi)
            w.setCell(r, int(blanks[bi] & 0xFFFFFFFFu), QVariant(), sh.styles.value(blanks[bi]));
        if (ri < sh.rows.size() && sh.rows[ri].row == r) {
            // The test on styles saves a hash lookup for each cell of a sheet that has no
            // formatting.
            for (const auto& [c, v] : sh.rows[ri].cells)
                w.setCell(r, c, v, sh.styles.isEmpty() ? CellStyle{} : sh.style(r, c));
            ++ri;
        }
    }
}

} // namespace

QString LeftoverTempName(const QString& path) { return path + QLatin1String(kLeftoverSuffix); }

int RemoveLeftoverTemps(const QString& folder) {
    if (folder.isEmpty()) return 0;
    // A file changed within the last minute may still be in the middle of being written, so it is
    // left alone.
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-60);
    int removed = 0;
    const QString tmp = QLatin1String(kLeftoverSuffix);
    // The endings beside the plain ones are those SQLite gives to its side files. The temporary
    // suffix is part of each ending, so a finished file does not match.
    const QString endings[] = {QStringLiteral(".xlsx") + tmp, QStringLiteral(".mdb") + tmp,
                               QStringLiteral(".mdb") + tmp + QStringLiteral("-journal"),
                               QStringLiteral(".mdb") + tmp + QStringLiteral("-wal"),
                               QStringLiteral(".mdb") + tmp + QStringLiteral("-shm")};
    // Sifted by their endings, as name filters would (without case): filters compile a pattern each, at every start.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden); it.hasNext();) {
        it.next();
        const QString name = it.fileName();
        if (std::none_of(std::begin(endings), std::end(endings),
                         [&](const QString& e) { return name.endsWith(e, Qt::CaseInsensitive); }))
            continue;
        // Only files really removed are counted; one that cannot be deleted stays for a later
        // call.
        if (it.fileInfo().lastModified() < settled && QFile::remove(it.filePath())) ++removed;
    }
    return removed;
}

// In the library's constant-memory mode: a row's cells go to a temporary file when the next row begins, and
// texts are written in their cells rather than in a table of shared strings.
struct XlsxWriter::Impl {
    // Corners in order, first row and column before the last. format may be null when the range
    // has no style.
    struct Merge {
        int r1, c1, r2, c2;
        lxw_format* format;
    };
    QString path, tmp, error;
    lxw_workbook* wb = nullptr;
    std::unique_ptr<XlsxFormats> formats;
    QStringList sheetNames;
    lxw_worksheet* ws = nullptr;
    int row = -1; // the row the library holds; the ones before it are written
    std::vector<Merge> merges; // of the sheet, by first row
    size_t nextMerge = 0;
    std::vector<Merge> active; // those over the present row
    QByteArray buf;
    std::vector<lxw_worksheet*> sheets;

    // A merged range's blanks go in with each row it covers, the range itself once its last row is reached:
    // the library pads the range with blanks of its format when it is merged, and would otherwise move
    // past rows not yet written.
    void startRow(int r) {
        row = r;
        // merges is sorted by first row, so nextMerge passes each range once and the search never
        // starts again from the front.
        for (; nextMerge < merges.size() && merges[nextMerge].r1 <= r; ++nextMerge)
            active.push_back(merges[nextMerge]);
        std::erase_if(active, [r](const Merge& m) { return m.r2 < r; });
        // Runs before the row's own cells are set, so a value inside the range replaces the blank
        // put there.
        for (const Merge& m : active)
            if (m.format)
                for (int c = m.c1; c <= m.c2; ++c) worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), m.format);
        for (const Merge& m : active)
            if (m.r2 == r)
                worksheet_merge_range(ws, lxw_row_t(m.r1), lxw_col_t(m.c1), lxw_row_t(m.r2), lxw_col_t(m.c2), "",
                                      m.format);
    }
    // Moves on to row r through the rows before it that a merged range covers; false for a row passed.
    bool reach(int r) {
        // A row before the current one is already in the temporary file and cannot be changed. The
        // current row itself may be named any number of times.
        if (!ws || r < row) return false;
        while (row < r) {
            // Jumps straight to r unless a merged range needs the rows between. With row at 1, a
            // range over rows 2 to 4 and r at 10, it starts rows 2, 3 and 4, each with its blanks,
            // then goes to 10.
            int next = r;
            for (const Merge& m : active)
                if (m.r2 > row) next = row + 1;
            if (nextMerge < merges.size() && merges[nextMerge].r1 < next) next = std::max(merges[nextMerge].r1, row + 1);
            startRow(next);
        }
        return true;
    }
    // Carries the sheet on to the last row of its merged ranges, which may lie below the last
    // value; otherwise those ranges would never be merged. Clearing ws makes reach() refuse cells
    // until the next beginSheet().
    void endSheet() {
        if (!ws) return;
        int last = row;
        for (const Merge& m : active)
            last = std::max(last, m.r2);
        for (size_t i = nextMerge; i < merges.size(); ++i)
            last = std::max(last, merges[i].r2);
        reach(last);
        ws = nullptr;
    }
};

// A failure here is kept in d->error and leaves wb null; beginSheet() and close() then report it,
// since a constructor returns nothing.
XlsxWriter::XlsxWriter(const QString& path) : d(std::make_unique<Impl>()) {
    d->path = path;
    if (!OfficeLibLoaded(OfficeLib::Xlsx, &d->error)) return;
    // Written beside the target and moved over it, so a failed write leaves the old file.
    d->tmp = LeftoverTempName(path);
    // Clears what an earlier write that broke off may have left under this name.
    QFile::remove(d->tmp);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    d->wb = workbook_new_opt(QFile::encodeName(d->tmp).constData(), &options);
    if (!d->wb) {
        d->error = QStringLiteral("cannot create ") + path;
        return;
    }
    d->formats = std::make_unique<XlsxFormats>(d->wb);
}

// Does something only when close() was not reached or did not get to the library. The workbook
// still has to be closed to release its memory and temporary files; the file this produces is
// unwanted and removed.
XlsxWriter::~XlsxWriter() {
    if (!d->wb) return;
    workbook_close(d->wb);
    QFile::remove(d->tmp);
}

// Starts a sheet and writes everything in layout except its cells and row settings, which follow
// through setRow() and setCell(). On failure no sheet is current, and such calls are ignored.
bool XlsxWriter::beginSheet(const Sheet& layout, QString* error) {
    if (!d->wb) {
        if (error) *error = d->error;
        return false;
    }
    // The sheet before must be finished first, because the merge state reset below still belongs
    // to it.
    d->endSheet();
    lxw_worksheet* ws = workbook_add_worksheet(d->wb, layout.name.toUtf8().constData());
    if (!ws) {
        if (error) *error = QStringLiteral("bad sheet name: ") + layout.name;
        return false;
    }
    d->ws = ws;
    d->sheets.push_back(ws);
    // One entry for each sheet in order of creation, which is what DefinedName::sheet indexes in
    // close().
    d->sheetNames << layout.name;
    d->row = -1;
    // Columns that have a width, are hidden or both. Width and hiding go in one call, since a
    // second call for the same column would replace the first; a column that is only hidden gets
    // the default width.
    QSet<int> cols(layout.hiddenCols);
    for (const auto& [c, w] : layout.colWidths)
        cols.insert(c);
    for (int c : cols) {
        lxw_row_col_options o{};
        o.hidden = layout.hiddenCols.contains(c);
        worksheet_set_column_opt(ws, lxw_col_t(c), lxw_col_t(c), layout.colWidth(c), nullptr, &o);
    }
    d->merges.clear();
    d->active.clear();
    d->nextMerge = 0;
    for (const auto& m : layout.merges) {
        if (m.size() < 4) continue;
        // The corners may come in either order: rows 5 to 2 become 2 to 5. A range of one cell is
        // dropped, as the library refuses to merge it.
        const int r1 = std::min(m[0], m[2]), r2 = std::max(m[0], m[2]);
        const int c1 = std::min(m[1], m[3]), c2 = std::max(m[1], m[3]);
        if (r1 < 0 || c1 < 0 || r2 >= kMaxRows || c2 >= kMaxCols || (r1 == r2 && c1 == c2)) continue;
        // The style is looked up at the corner given first, before the ordering above, and covers
        // the whole range.
        d->merges.push_back({r1, c1, r2, c2, d->formats->get(layout.style(m[0], m[1]), 0)});
    }
    // startRow() and reach() look only at the next range in line, so they depend on this order.
    std::stable_sort(d->merges.begin(), d->merges.end(), [](const Impl::Merge& a, const Impl::Merge& b) { return a.r1 < b.r1; });
    const Margins& mg = layout.margins;
    // The library takes left, right, top and bottom in inches, while margins.m holds points in the
    // order header, footer, top, bottom, left, right.
    worksheet_set_margins(ws, mg.m[4] / 72.0, mg.m[5] / 72.0, mg.m[2] / 72.0, mg.m[3] / 72.0);
    lxw_header_footer_options ho{};
    // The header's distance is an option of the header itself, so an empty header is set to carry
    // it; the footer is done likewise.
    ho.margin = mg.m[0] / 72.0;
    worksheet_set_header_opt(ws, "", &ho);
    lxw_header_footer_options fo{};
    fo.margin = mg.m[1] / 72.0;
    worksheet_set_footer_opt(ws, "", &fo);
    // The writer copies the zero-ended break lists.
    if (!layout.rowBreaks.isEmpty()) {
        std::vector<lxw_row_t> arr;
        // A 0 ends the list, so one in the middle would cut off the breaks after it.
        for (int b : layout.rowBreaks)
            if (b > 0) arr.push_back(lxw_row_t(b));
        std::sort(arr.begin(), arr.end());
        arr.push_back(0);
        worksheet_set_h_pagebreaks(ws, arr.data());
    }
    if (!layout.colBreaks.isEmpty()) {
        std::vector<lxw_col_t> arr;
        for (int b : layout.colBreaks)
            if (b > 0) arr.push_back(lxw_col_t(b));
        std::sort(arr.begin(), arr.end());
        arr.push_back(0);
        worksheet_set_v_pagebreaks(ws, arr.data());
    }
    return true;
}

// Rows must come in ascending order; a call for a row already passed is ignored. reach() comes
// first because it makes this the current row and writes the blanks of merged ranges.
void XlsxWriter::setRow(int row, double height, bool hidden) {
    if (!d->reach(row)) return;
    lxw_row_col_options o{};
    o.hidden = hidden;
    worksheet_set_row_opt(d->ws, lxw_row_t(row), height, nullptr, &o);
}

void XlsxWriter::setCell(int row, int col, const QVariant& v, const CellStyle& st) {
    if (col < 0 || !d->reach(row)) return;
    lxw_worksheet* ws = d->ws;
    XlsxFormats& formats = *d->formats;
    const lxw_row_t r = lxw_row_t(row);
    const lxw_col_t c = lxw_col_t(col);
    // The type of the value picks both the library call and the format: date formats come from
    // kind 1 or 2, everything else from kind 0. Numbers go through double, so whole numbers beyond
    // 2^53 lose their last digits.
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        // An empty cell is worth writing only for its style.
        if (!st.isDefault()) worksheet_write_blank(ws, r, c, formats.get(st, 0));
        break;
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
        worksheet_write_number(ws, r, c, v.toDouble(), formats.get(st, 0));
        break;
    case QMetaType::Bool:
        worksheet_write_boolean(ws, r, c, v.toBool(), formats.get(st, 0));
        break;
    case QMetaType::QDate: {
        lxw_datetime dt = toLxw(QDateTime(v.toDate(), QTime(0, 0)));
        worksheet_write_datetime(ws, r, c, &dt, formats.get(st, 1));
        break;
    }
    case QMetaType::QDateTime: {
        lxw_datetime dt = toLxw(v.toDateTime());
        worksheet_write_datetime(ws, r, c, &dt, formats.get(st, 2));
        break;
    }
    default: {
        const QString s = v.toString();
        // An empty text is treated like an empty cell: a blank if it has a style, otherwise
        // nothing.
        if (s.isEmpty()) {
            if (!st.isDefault()) worksheet_write_blank(ws, r, c, formats.get(st, 0));
            break;
        }
        d->buf = s.toUtf8();
        worksheet_write_string(ws, r, c, d->buf.constData(), formats.get(st, 0));
        break;
    }
    }
}

// Finishes the last sheet, defines the names, lets the library pack the file and moves it into
// place. After an early error the library is still closed, since only that releases the workbook,
// and the temporary file is removed. error receives the first failure.
bool XlsxWriter::close(const QList<DefinedName>& names, QString* error, const std::function<void(int)>& packed) {
    if (!d->wb) {
        if (error) *error = d->error;
        return false;
    }
    d->endSheet();
    bool ok = true;
    if (d->sheetNames.isEmpty()) {
        if (error) *error = QStringLiteral("a workbook needs a sheet");
        ok = false;
    }
    if (ok)
        for (const DefinedName& n : names) {
            // A name whose sheet is not in this workbook is left out without failing the save.
            if (n.sheet < 0 || n.sheet >= d->sheetNames.size()) continue;
            const QString formula =
                QLatin1Char('=') + quotedSheet(d->sheetNames[n.sheet]) + QLatin1Char('!') + absRef(n);
            if (workbook_define_name(d->wb, n.name.toUtf8().constData(), formula.toUtf8().constData()) !=
                LXW_NO_ERROR) {
                if (error) *error = QStringLiteral("bad name: ") + n.name;
                ok = false;
                break;
            }
        }
    // The rows wait in the sheets' temporary files; packing them is most of the closing. The packed file
    // grows with the work, to about kPackedShare of them (a list of 100 000 assets: 118 MB to 13.8 MB).
    constexpr double kPackedShare = 0.12;
    // 4 MiB of row data; below that the packing is short enough to do without progress reports.
    constexpr qint64 kWorthAThread = 4 << 20;
    qint64 rowBytes = 0;
    // ftell gives the position at the end of what was written, thus the size. It returns -1 on
    // failure, which counts as 0.
    for (lxw_worksheet* ws : d->sheets)
        if (ws->optimize_tmpfile && std::fflush(ws->optimize_tmpfile) == 0) rowBytes += std::max(0L, std::ftell(ws->optimize_tmpfile));
    lxw_error rc = LXW_NO_ERROR;
    // The library packs in a second thread while this one watches the file grow, so packed is
    // called on the caller's own thread. It must not throw: leaving the block with the thread
    // still joinable would end the program.
    if (packed && rowBytes > kWorthAThread) {
        std::atomic<bool> done = false;
        std::thread packing([&] {
            rc = workbook_close(d->wb);
            done = true;
        });
        // 100 MiB of rows lead to an expected 12 MiB, so a file of 6 MiB is reported as 50. The
        // estimate can be too low, hence the cap at 99 until the library has really finished.
        const double expected = double(rowBytes) * kPackedShare;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            packed(int(std::min(99.0, double(QFileInfo(d->tmp).size()) * 100.0 / expected)));
        }
        // rc is read only after the join, so the write in the other thread is complete and
        // visible.
        packing.join();
    } else {
        rc = workbook_close(d->wb);
    }
    // The library frees the workbook even when closing fails, so the destructor must not close it
    // again.
    d->wb = nullptr;
    if (ok && rc != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(lxw_strerror(rc));
        ok = false;
    }
    if (ok) {
        // QFile::rename does not replace an existing file, so the old one has to go first. This
        // happens only once the new file is complete.
        QFile::remove(d->path);
        ok = QFile::rename(d->tmp, d->path);
        if (!ok && error) *error = QStringLiteral("cannot write ") + d->path;
    }
    if (!ok) QFile::remove(d->tmp);
    return ok;
}

// Writes the sheets one after another and passes no progress callback, so the packing runs in this
// thread. A book without sheets is refused before any file is created.
bool Workbook::SaveXlsx(const QString& path, QString* error) const {
    if (sheets.isEmpty()) {
        if (error) *error = QStringLiteral("a workbook needs a sheet");
        return false;
    }
    XlsxWriter w(path);
    for (const Sheet& sh : sheets) {
        // Leaving here destroys w, which closes the library's workbook and removes the temporary
        // file.
        if (!w.beginSheet(sh, error)) return false;
        writeSheetRows(w, sh);
    }
    return w.close(names, error);
}

} // namespace office
