/*
 * Gives callers a spreadsheet automation interface over an in-memory Workbook: open a file, read
 * and change cells, names, sizes, merges and margins, then close it with or without saving.
 * Callers count sheets, rows and columns from 1, the Workbook from 0. Address text is turned into
 * a zero-based Rng by rangeOf, and the ByColumn and ByKey variants convert their argument to
 * column letters before joining that path. OpenExcelBook must succeed first, since mObjExcel stays
 * null until then. Edits set mChanged, which CloseExcel reads to decide whether the file is
 * written back.
 */
#include "platform/office/clsExcel.h"

#include "platform/office/Workbook.h"
#include "platform/ui/Twips.h"
#include "util/Err.h"
#include "util/vb.h"

#include <QFileInfo>

#include <cmath>

using office::CellStyle;
using office::HAlign;
using office::Sheet;
using office::VAlign;
using office::Workbook;

namespace {

[[noreturn]] void raiseExcel(const QString& what) {
    Err::Raise(1004, what);
}

// Column width in characters to points: 7 pixels a character plus 5 of padding, 3/4 point a pixel.
double excelColPoints(double chars) {
    // The default width 8.43 gives floor(59.01 + 0.5) + 5 = 64 pixels, so 48 points. Below one
    // character the padding shrinks with the width: 0.5 gives 6 pixels, 4.5 points. Both formulas
    // meet at 12 pixels for a width of 1.
    if (chars <= 0) return 0;
    const double px = chars < 1 ? std::floor(chars * 12 + 0.5) : std::floor(chars * 7 + 0.5) + 5;
    return px * 0.75;
}

// A page break before the 1-based row or column `at`; the first one and one already there change nothing.
bool addExcelBreak(QList<int>& breaks, long at, long last) {
    // The list holds the zero-based index of the first row or column of the new page, so a break
    // before row 11 is stored as 10. Entries stay in the order they were added, not sorted.
    if (at <= 1 || at > last || breaks.contains(int(at) - 1)) return false;
    breaks.append(int(at) - 1);
    return true;
}

} // namespace

// The range is checked on the long, before the cast to int could cut it down to some other column.
// The ByColumn methods take the empty result as the sign of a bad column number.
QString ExcelColumnLetter(long column) {
    return column < 1 || column > office::kMaxCols ? QString() : office::ColumnLetters(int(column));
}

clsExcel::clsExcel() = default;
clsExcel::~clsExcel() = default;

// Null when no workbook is open or n is outside 1 to the sheet count, so one test covers both
// cases. The pointer goes into the workbook's sheet list: don't keep it across a call that adds or
// removes sheets.
Sheet* clsExcel::sheetOf(int n) const {
    if (!mObjExcel || n < 1 || n > mObjExcel->sheets.size()) return nullptr;
    return &mObjExcel->sheets[n - 1];
}

// A1, A1:C10, B:B, A:C, 3:3, 3:7 or a workbook name that lies on this sheet.
bool clsExcel::rangeOf(int sheet, const QString& address, Rng* out) const {
    if (!sheetOf(sheet)) return false;
    // Splits one side of the address into letters and digits, with -1 for the half that is absent:
    // "B" gives column 2 and row -1, "3" gives row 3 and column -1, "$B$3" gives both. Trailing
    // text such as "A1B" fails in toInt.
    auto part = [](const QString& p, int* row, int* col) {
        int i = 0;
        const QString s = p.trimmed().remove(QLatin1Char('$'));
        // isLetter also accepts letters of other scripts, so the test for codes below 128 keeps
        // the scan to plain Latin ones.
        while (i < s.size() && s[i].isLetter() && s[i].unicode() < 128)
            ++i;
        *col = i ? office::ColumnNumber(s.left(i)) : -1;
        if (i && *col == 0) return false;
        if (i == s.size()) {
            *row = -1;
            return i > 0;
        }
        bool ok = false;
        *row = s.mid(i).toInt(&ok);
        return ok && *row >= 1 && *row <= office::kMaxRows;
    };
    const QStringList parts = address.split(QLatin1Char(':'));
    if (parts.size() <= 2 && !address.isEmpty()) {
        int ra, ca, rb, cb;
        // With a single part, value(size - 1) is that same part again, so "B3" is parsed as both
        // corners and gives a range of one cell.
        if (part(parts[0], &ra, &ca) && part(parts.value(parts.size() - 1), &rb, &cb)) {
            const bool single = parts.size() == 1;
            // "B" or "3" alone is no address (it may be a name); "B:3" is none at all.
            const bool address =
                !(single && (ra < 0 || ca < 0)) && (ra < 0) == (rb < 0) && (ca < 0) == (cb < 0);
            // A mixed form with a colon ends here, while a lone "B" or "3" goes on to the name
            // lookup below.
            if (!address && !single) return false;
            if (address) {
                Rng r;
                // An absent half spans the sheet: "B:B" becomes rows 0 to 1048575 of column 1, and
                // "3:7" becomes rows 2 to 6 of columns 0 to 16383.
                r.r1 = ra < 0 ? 0 : ra - 1;
                r.r2 = rb < 0 ? office::kMaxRows - 1 : rb - 1;
                r.c1 = ca < 0 ? 0 : ca - 1;
                r.c2 = cb < 0 ? office::kMaxCols - 1 : cb - 1;
                // The corners may come in either order: "C10:A1" gives the same range as "A1:C10".
                // The loops over a Rng rely on r1 <= r2 and c1 <= c2.
                if (r.r1 > r.r2) std::swap(r.r1, r.r2);
                if (r.c1 > r.c2) std::swap(r.c1, r.c2);
                *out = r;
                return true;
            }
        }
    }
    const int n = mObjExcel->findName(address.trimmed());
    // Names are looked up over the whole workbook, so one that lies on another sheet has to be
    // refused here; its cells would otherwise be taken from the wrong sheet.
    if (n < 0 || mObjExcel->names[n].sheet != sheet - 1) return false;
    const auto& dn = mObjExcel->names[n];
    *out = {dn.row1, dn.col1, dn.row2, dn.col2};
    return true;
}

// The key's column counted from 1, or 0 when the key can't be resolved. Only the left column of
// the range counts: "D5" gives 4, and so does a name covering D5:F9. A bare "D" is looked up as a
// name, not as a column.
int clsExcel::keyColumn(int sheet, const QString& key) const {
    Rng r;
    return rangeOf(sheet, key, &r) ? r.c1 + 1 : 0;
}

// One cell gives its plain value; a larger range gives a list of rows, each a list of values.
// Callers must handle both shapes, and an invalid value for an address that can't be resolved.
QVariant clsExcel::rangeValue(int sheet, const QString& address) const {
    Rng r;
    if (!rangeOf(sheet, address, &r)) return {};
    const Sheet* sh = sheetOf(sheet);
    if (r.r1 == r.r2 && r.c1 == r.c2) return sh->value(r.r1, r.c1);
    // A whole row or column reads as far as the sheet holds cells.
    const int r2 = std::min(r.r2, std::max(r.r1, sh->rowCount() - 1));
    // The inner max keeps at least the first row and column, even on an empty sheet. For "B:B" on
    // a sheet with 5 rows the last row is min(1048575, max(0, 4)) = 4, so 5 values come back. A
    // bounded range is cut the same way: A1:C10 on a sheet with 3 rows gives 3.
    const int c2 = std::min(r.c2, std::max(r.c1, sh->colCount() - 1));
    QVariantList rows;
    for (int i = r.r1; i <= r2; ++i) {
        QVariantList row;
        for (int j = r.c1; j <= c2; ++j)
            row.append(sh->value(i, j));
        rows.append(QVariant(row));
    }
    return rows;
}

// Sheet is counted from 1 and r from 0. Callers resolve r with rangeOf first, which also ensures
// that a workbook is open. A name the workbook rules don't allow is dropped without an error.
void clsExcel::defineName(int sheet, const QString& name, const Rng& r) {
    if (!office::IsValidDefinedName(name)) return;
    office::DefinedName dn{name, sheet - 1, r.r1, r.c1, r.r2, r.c2};
    // A name is unique in the whole workbook regardless of case, so defining it again moves it to
    // the new range, even from another sheet.
    const int i = mObjExcel->findName(name);
    if (i >= 0)
        mObjExcel->names[i] = dn;
    else
        mObjExcel->names.append(dn);
    mChanged = true;
}

// ---- application and workbook ------------------------------------------------------------------

void clsExcel::OpenExcel(const QString& FileName, bool IsVisible) {
    OpenExcelBook(FileName, IsVisible);
}

bool clsExcel::OpenExcelBook(const QString& sFileName, bool IsVisible) {
    auto book = Workbook::Load(sFileName);
    // A failed load returns before any member changes, so the workbook opened earlier stays
    // usable.
    if (!book) return false;
    // The book held before is replaced here without being saved; call CloseExcel first to keep its
    // changes. mObjExcel is a plain pointer into mObjBook and has to be set again with it.
    mObjBook = std::move(book);
    mObjExcel = mObjBook.get();
    mFile = sFileName;
    QFile f(sFileName);
    // The kind of file is decided by its first four bytes, not by its extension. CloseExcel uses
    // the flag to refuse saving, because the writer produces .xlsx only.
    mIsXls = f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\xD0\xCF\x11\xE0", 4);
    mChanged = false;
    mVisible = IsVisible;
    return true;
}

void clsExcel::CloseExcel(bool bSaveBooks) {
    if (!mObjExcel) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
    // Without changes nothing is written, so an unchanged .xls file closes without an error even
    // when saving is asked for.
    const bool save = bSaveBooks && mChanged;
    // Cleared before the save, which goes through mObjBook instead. The workbook therefore counts
    // as closed even when the save raises an error, and a second CloseExcel raises error 91.
    mObjExcel = nullptr;
    if (!save) return;
    if (mIsXls) raiseExcel(QStringLiteral("不能保存 .xls 文件：") + mFile);
    QString error;
    if (!mObjBook->SaveXlsx(mFile, &error))
        raiseExcel(QStringLiteral("不能保存文件：") + mFile + QStringLiteral("，") + error);
    mChanged = false;
}

long clsExcel::SheetCount() {
    return mObjExcel ? long(mObjExcel->sheets.size()) : 0;
}

QString clsExcel::SheetName(long sNum) {
    const Sheet* sh = sheetOf(int(sNum));
    return sh ? sh->name : QString();
}

void clsExcel::AddSheet(const QString& sName) {
    if (!mObjExcel) return;
    QString name;
    // The search starts one past the sheet count and goes up until a name is free: with 3 sheets
    // it tries Sheet4, then Sheet5.
    for (int i = mObjExcel->sheets.size() + 1;; ++i) {
        name = QStringLiteral("Sheet%1").arg(i);
        if (mObjExcel->findSheet(name) < 0) break;
    }
    Sheet sh;
    sh.name = name;
    mObjExcel->sheets.prepend(sh);
    // The new sheet goes in front, so the sheets already there move up by one and the names must
    // follow them. Callers' sheet numbers shift too: the former sheet 1 is now 2.
    for (auto& n : mObjExcel->names)
        ++n.sheet;
    mChanged = true;
    // The wanted name is applied only when it is valid and still free; otherwise the sheet keeps
    // its SheetN name.
    if (office::IsValidSheetName(sName) && mObjExcel->findSheet(sName) < 0) mObjExcel->sheets[0].name = sName;
}

bool clsExcel::DeleteSheet(long sNum) {
    // A workbook has to keep at least one sheet, so the last one is not removed.
    if (!sheetOf(int(sNum)) || mObjExcel->sheets.size() < 2) return false;
    const int idx = int(sNum) - 1;
    mObjExcel->sheets.removeAt(idx);
    auto& names = mObjExcel->names;
    // Names on the removed sheet go with it, and names on later sheets move down by one. Going
    // backwards keeps the indexes still to be visited right after a removeAt.
    for (int i = names.size() - 1; i >= 0; --i) {
        if (names[i].sheet == idx)
            names.removeAt(i);
        else if (names[i].sheet > idx)
            --names[i].sheet;
    }
    mChanged = true;
    return false;
}

// Appends the sheets of another file after the existing ones. Cells, styles and layout come along
// with each Sheet, but the defined names of the source workbook are not taken over.
void clsExcel::CopySheet(const QString& sFileName, bool bReName) {
    if (!mObjExcel) return;
    auto src = Workbook::Load(sFileName);
    if (!src) return;
    const QString base = QFileInfo(sFileName).completeBaseName();
    for (int i = 0; i < src->sheets.size(); ++i) {
        Sheet sh = src->sheets[i];
        // With bReName the sheets are called after the file: "Report.xlsx" gives Report, Report2,
        // Report3. If that makes no valid sheet name, the sheet's own name is used.
        QString want = bReName ? (i == 0 ? base : base + QString::number(i + 1)) : sh.name;
        if (!office::IsValidSheetName(want)) want = sh.name;
        QString name = want;
        // A taken name gets a counter: "Report" becomes "Report (2)", then "Report (3)". Cutting
        // to 25 characters leaves room for a suffix of up to " (999)" within the 31 characters
        // Excel allows.
        for (int k = 2; mObjExcel->findSheet(name) >= 0; ++k)
            name = want.left(25) + QStringLiteral(" (%1)").arg(k);
        sh.name = name;
        mObjExcel->sheets.append(sh);
    }
    mChanged = true;
}

void clsExcel::RunMarco(const QString& MarcoName) {
    raiseExcel(QStringLiteral("不能运行宏：") + MarcoName);
}

bool clsExcel::Visible() {
    if (!mObjExcel) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
    return mVisible;
}

void clsExcel::Visible(bool vNewValue) {
    if (!mObjExcel) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
    mVisible = vNewValue;
}

QVariant clsExcel::SetPageBreakByRow(int SheetNumber, long Row) {
    Sheet* sh = sheetOf(SheetNumber);
    if (sh && addExcelBreak(sh->rowBreaks, Row, office::kMaxRows)) mChanged = true;
    return {};
}

QVariant clsExcel::SetPageBreakByCol(int SheetNumber, long Col) {
    Sheet* sh = sheetOf(SheetNumber);
    if (sh && addExcelBreak(sh->colBreaks, Col, office::kMaxCols)) mChanged = true;
    return {};
}

QVariant clsExcel::FindCell(const QString&) {
    return {};
}

// ---- cell values and names ---------------------------------------------------------------------

QVariant clsExcel::GetCell(int SheetNumber, long Row, const QString& ColKey) {
    return rangeValue(SheetNumber, ColKey + QString::number(Row));
}

// ColumnEnd comes before RowEnd here, while SetCellText takes RowEnd first; swapping them compiles
// without complaint. A rectangle of one cell gives a plain value, a larger one a list of rows.
QVariant clsExcel::GetCellValue(int SheetNumber, long RowStart, long ColumnStart, long ColumnEnd,
                                long RowEnd) {
    const QString a = ExcelColumnLetter(ColumnStart), b = ExcelColumnLetter(ColumnEnd);
    if (a.isEmpty() || b.isEmpty()) return {};
    return rangeValue(SheetNumber,
                      a + QString::number(RowStart) + QLatin1Char(':') + b + QString::number(RowEnd));
}

QVariant clsExcel::GetCellByColumn(int SheetNumber, long Row, long Col) {
    const QString a = ExcelColumnLetter(Col);
    return a.isEmpty() ? QVariant() : GetCell(SheetNumber, Row, a);
}

QVariant clsExcel::GetCellByKey(int SheetNumber, const QString& Key, long Row) {
    const int c = keyColumn(SheetNumber, Key);
    return c ? GetCellByColumn(SheetNumber, Row, c) : QVariant();
}

int clsExcel::GetColumnByKey(int SheetNumber, const QString& Key) {
    return keyColumn(SheetNumber, Key);
}

QVariant clsExcel::GetCellByName(int SheetNumber, const QString& Name) {
    // Cell names carry the prefix NAME, which WriteCellName puts on: "qty" is looked up as
    // "NAMEqty". It also keeps a text like "A1" from being read as a cell address, because NAMEA
    // is beyond the last column XFD.
    const QString n = Name.left(4).compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0
                          ? Name
                          : QStringLiteral("NAME") + Name;
    return rangeValue(SheetNumber, n);
}

QVariant clsExcel::GetHead(int SheetNumber, const QString& Column) {
    if (Column.isEmpty()) return {};
    // The column is passed as "B:B" because a lone "B" is not an address. The result runs from row
    // 1 to the last row holding cells.
    return rangeValue(SheetNumber, Column + QLatin1Char(':') + Column);
}

QVariant clsExcel::GetHeadByColumn(int SheetNumber, int ColumnNumber) {
    const QString a = ExcelColumnLetter(ColumnNumber);
    return a.isEmpty() ? QVariant() : GetHead(SheetNumber, a);
}

void clsExcel::WriteToCell(const QVariant& pValue, int SheetNumber, const QString& Column, long Row,
                           long Alignment, bool IsWordWrap, int, long) {
    Rng r;
    if (!rangeOf(SheetNumber, Column + QString::number(Row), &r)) return;
    Sheet* sh = sheetOf(SheetNumber);
    // Column may itself carry the start of a range, as "A1:C" with row 5 gives A1:C5, hence the
    // loops. They stop after 65536 rows and 256 columns, which bounds the writes.
    for (int i = r.r1; i <= std::min(r.r2, r.r1 + 65535); ++i)
        for (int j = r.c1; j <= std::min(r.c2, r.c1 + 255); ++j) {
            sh->setValue(i, j, pValue);
            // Starts from the cell's present style, so its fill, font colour and number format
            // survive the new alignment.
            CellStyle st = sh->style(i, j);
            st.v = VAlign::Center;
            // Code 1 means Justify here but Left in SetCellState; 4 is centred and other codes are
            // right-aligned in both.
            st.h = Alignment == 1 ? HAlign::Justify : Alignment == 4 ? HAlign::Center : HAlign::Right;
            st.wrap = IsWordWrap;
            sh->setStyle(i, j, st);
        }
    mChanged = true;
}

void clsExcel::WriteToCellByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, long Row,
                                   long Alignment, bool IsWordWrap, long) {
    const QString a = ExcelColumnLetter(ColumnNumber);
    if (!a.isEmpty()) WriteToCell(pValue, SheetNumber, a, Row, Alignment, IsWordWrap);
}

void clsExcel::WriteToCellByKey(const QVariant& pValue, int SheetNumber, const QString& Key, long Row,
                                long Alignment, bool IsWordWrap) {
    const int c = keyColumn(SheetNumber, Key);
    if (c) WriteToCellByColumn(pValue, SheetNumber, c, Row, Alignment, IsWordWrap);
}

void clsExcel::WriteCellName(const QVariant& pValue, int SheetNumber, const QString& Column, long Row) {
    Rng r;
    if (rangeOf(SheetNumber, Column + QString::number(Row), &r))
        defineName(SheetNumber, QStringLiteral("NAME") + CStr(pValue), r);
}

void clsExcel::WriteCellNameByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, long Row) {
    const QString a = ExcelColumnLetter(ColumnNumber);
    if (!a.isEmpty()) WriteCellName(pValue, SheetNumber, a, Row);
}

void clsExcel::WriteCellNameByKey(const QVariant& pValue, int SheetNumber, const QString& Key, long Row) {
    const int c = keyColumn(SheetNumber, Key);
    if (c) WriteCellNameByColumn(pValue, SheetNumber, c, Row);
}

// Matches only a name whose four corners equal the cell's; a name over a larger area containing
// the cell is not found. With several names on the cell the first in the list wins, and its NAME
// prefix is cut off.
QVariant clsExcel::GetCellName(int SheetNumber, const QString& Column, long Row) {
    Rng r;
    if (!rangeOf(SheetNumber, Column + QString::number(Row), &r)) return QString();
    for (const auto& n : mObjExcel->names)
        if (n.sheet == SheetNumber - 1 && n.row1 == r.r1 && n.row2 == r.r2 && n.col1 == r.c1 &&
            n.col2 == r.c2)
            return n.name.left(4).compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0 ? n.name.mid(4)
                                                                                           : n.name;
    return QString();
}

QVariant clsExcel::GetCellNameByColumn(int SheetNumber, int ColumnNumber, long Row) {
    const QString a = ExcelColumnLetter(ColumnNumber);
    return a.isEmpty() ? QVariant() : GetCellName(SheetNumber, a, Row);
}

// Names the whole column, without the NAME prefix of cell names, so the same text can then be
// passed as Key to the ByKey methods.
void clsExcel::WriteToHead(const QVariant& pValue, int SheetNumber, const QString& Column) {
    Rng r;
    if (!Column.isEmpty() && rangeOf(SheetNumber, Column + QLatin1Char(':') + Column, &r))
        defineName(SheetNumber, CStr(pValue), r);
}

void clsExcel::WriteToHeadByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber) {
    const QString a = ExcelColumnLetter(ColumnNumber);
    if (!a.isEmpty()) WriteToHead(pValue, SheetNumber, a);
}

void clsExcel::SetCell(int SheetNumber, const QString& Row, long Column, const QVariant& vData) {
    Sheet* sh = sheetOf(SheetNumber);
    bool ok = false;
    const long row = Row.trimmed().toLong(&ok);
    // This method doesn't go through rangeOf, so it has to check the limits itself before the
    // indexes reach setValue.
    if (!sh || !ok || row < 1 || row > office::kMaxRows || Column < 1 || Column > office::kMaxCols) return;
    sh->setValue(int(row) - 1, int(Column) - 1, vData);
    mChanged = true;
}

void clsExcel::SetCellText(int SheetNumber, long RowStart, long ColumnStart, long RowEnd, long ColumnEnd,
                           const QVariant& vData) {
    Rng r;
    const QString a = ExcelColumnLetter(ColumnStart), b = ExcelColumnLetter(ColumnEnd);
    if (a.isEmpty() || b.isEmpty() ||
        !rangeOf(SheetNumber, a + QString::number(RowStart) + QLatin1Char(':') + b + QString::number(RowEnd),
                 &r))
        return;
    Sheet* sh = sheetOf(SheetNumber);
    // Each cell of the rectangle gets its own copy of the value, not just the first.
    for (int i = r.r1; i <= r.r2; ++i)
        for (int j = r.c1; j <= r.c2; ++j)
            sh->setValue(i, j, vData);
    mChanged = true;
}

// ---- widths, heights, merges, alignment, colours -----------------------------------------------

void clsExcel::SetColumnWidth(int SheetNumber, const QString& ColumnStart, const QString& ColumnEnd,
                              double ColumnWidth) {
    Rng r;
    // Widths are passed in units of 1/kTwipsPerPixel character and stored in characters;
    // GetColumnWidth multiplies by the same factor, so a value set can be read back. The limit of
    // 255 characters is Excel's.
    const double chars = ColumnWidth / double(kTwipsPerPixel);
    if (chars < 0 || chars > 255 || !rangeOf(SheetNumber, ColumnStart + QLatin1Char(':') + ColumnEnd, &r))
        return;
    if (r.r1 != 0 || r.r2 != office::kMaxRows - 1) return; // rows are no columns
    Sheet* sh = sheetOf(SheetNumber);
    for (int c = r.c1; c <= r.c2; ++c)
        sh->colWidths[c] = chars;
    mChanged = true;
}

double clsExcel::GetColumnWidth(int SheetNumber, const QString& Column) {
    Rng r;
    if (Column.isEmpty() || !rangeOf(SheetNumber, Column + QLatin1Char(':') + Column, &r) || r.r1 != 0)
        return 0;
    return sheetOf(SheetNumber)->colWidth(r.c1) * kTwipsPerPixel;
}

void clsExcel::SetColumnWidthByColumn(int SheetNumber, int ColumnStartNumber, int ColumnEndNumber,
                                      double ColumnWidth) {
    const QString a = ExcelColumnLetter(ColumnStartNumber), b = ExcelColumnLetter(ColumnEndNumber);
    if (!a.isEmpty() && !b.isEmpty()) SetColumnWidth(SheetNumber, a, b, ColumnWidth);
}

double clsExcel::GetColumnWidthByColumn(int SheetNumber, int ColumnNumber) {
    const QString a = ExcelColumnLetter(ColumnNumber);
    return a.isEmpty() ? 0 : GetColumnWidth(SheetNumber, a);
}

void clsExcel::SetColumnWidthByKey(int SheetNumber, const QString& ColumnStartKey,
                                   const QString& ColumnEndKey, double ColumnWidth) {
    const int a = keyColumn(SheetNumber, ColumnStartKey);
    if (!a) return;
    // Both keys are resolved before anything changes, so one unknown key leaves the widths as they
    // are.
    const int b = keyColumn(SheetNumber, ColumnEndKey);
    if (!b) return;
    SetColumnWidth(SheetNumber, ExcelColumnLetter(a), ExcelColumnLetter(b), ColumnWidth);
}

double clsExcel::GetColumnWidthByKey(int SheetNumber, const QString& ColumnKey) {
    const int c = keyColumn(SheetNumber, ColumnKey);
    return c ? GetColumnWidth(SheetNumber, ExcelColumnLetter(c)) : 0;
}

void clsExcel::SetRowHeight(int SheetNumber, int RowStart, int RowEnd, double RowHeight) {
    Sheet* sh = sheetOf(SheetNumber);
    const double pts = RowHeight / double(kTwipsPerPixel);
    // Excel allows a row at most 409 points high. Start and end may come in either order, as the
    // loop takes their min and max.
    if (!sh || pts < 0 || pts > 409 || RowStart < 1 || RowEnd < 1 || RowStart > office::kMaxRows ||
        RowEnd > office::kMaxRows)
        return;
    for (int r = std::min(RowStart, RowEnd); r <= std::max(RowStart, RowEnd); ++r)
        sh->rowHeights[r - 1] = pts;
    mChanged = true;
}

double clsExcel::GetRowHeight(int SheetNumber, int Row) {
    const Sheet* sh = sheetOf(SheetNumber);
    if (!sh || Row < 1 || Row > office::kMaxRows) return 0;
    return sh->rowHeight(Row - 1) * kTwipsPerPixel;
}

void clsExcel::MergeCellsEx(int SheetNumber, const QString& ColumnStart, long RowStart,
                            const QString& ColumnEnd, long RowEnd) {
    Rng r;
    if (!rangeOf(SheetNumber,
                 ColumnStart + QString::number(RowStart) + QLatin1Char(':') + ColumnEnd +
                     QString::number(RowEnd),
                 &r))
        return;
    Sheet* sh = sheetOf(SheetNumber);
    // A merge needs at least two cells; a single one is left alone, along with any merged area it
    // lies in.
    if (r.r1 == r.r2 && r.c1 == r.c2) return;
    // Merging keeps the top-left value and absorbs merged areas it overlaps.
    for (int i = sh->merges.size() - 1; i >= 0; --i) {
        const auto& m = sh->merges[i];
        // Two inclusive ranges overlap when each starts no later than the other ends, in rows and
        // in columns. Merging B2:C3 {1,1,2,2} over an existing A1:B2 {0,0,1,1} passes all four
        // tests and grows the range to {0,0,2,2}, which is A1:C3.
        if (m[0] <= r.r2 && m[2] >= r.r1 && m[1] <= r.c2 && m[3] >= r.c1) {
            r.r1 = std::min(r.r1, m[0]);
            r.c1 = std::min(r.c1, m[1]);
            r.r2 = std::max(r.r2, m[2]);
            r.c2 = std::max(r.c2, m[3]);
            // m refers into the list and is invalid after this, so the range has to be widened
            // first. Going backwards keeps the remaining indexes right.
            sh->merges.removeAt(i);
        }
    }
    // Rows beyond the last one holding a cell have nothing to clear, so merging whole columns
    // doesn't walk a million rows.
    for (int i = r.r1; i <= std::min(r.r2, sh->rowCount() - 1); ++i)
        for (int j = r.c1; j <= r.c2; ++j)
            if (i != r.r1 || j != r.c1) sh->setValue(i, j, QVariant());
    sh->merges.append({r.r1, r.c1, r.r2, r.c2});
    mChanged = true;
}

void clsExcel::MergeCells(int SheetNumber, long ColumnStart, long RowStart, long ColumnEnd, long RowEnd) {
    const QString a = ExcelColumnLetter(ColumnStart), b = ExcelColumnLetter(ColumnEnd);
    if (!a.isEmpty() && !b.isEmpty()) MergeCellsEx(SheetNumber, a, RowStart, b, RowEnd);
}

void clsExcel::SetCellState(int SheetNumber, long RowStart, const QString& ColKeyStart, long RowEnd,
                            const QString& ColKeyEnd, long Alignment, bool IsWordWrap) {
    Rng r;
    if (!rangeOf(SheetNumber,
                 ColKeyStart + QString::number(RowStart) + QLatin1Char(':') + ColKeyEnd +
                     QString::number(RowEnd),
                 &r))
        return;
    Sheet* sh = sheetOf(SheetNumber);
    for (int i = r.r1; i <= r.r2; ++i)
        for (int j = r.c1; j <= r.c2; ++j) {
            // Only alignment and wrapping change; the other parts of the style and the cell's
            // value stay.
            CellStyle st = sh->style(i, j);
            st.v = VAlign::Center;
            st.h = Alignment == 1 ? HAlign::Left : Alignment == 4 ? HAlign::Center : HAlign::Right;
            st.wrap = IsWordWrap;
            sh->setStyle(i, j, st);
        }
    mChanged = true;
}

void clsExcel::SetCellStateEx(int SheetNumber, long RowStart, long ColStart, long RowEnd, long ColEnd,
                              long Alignment, bool IsWordWrap) {
    const QString a = ExcelColumnLetter(ColStart), b = ExcelColumnLetter(ColEnd);
    if (!a.isEmpty() && !b.isEmpty())
        SetCellState(SheetNumber, RowStart, a, RowEnd, b, Alignment, IsWordWrap);
}

bool clsExcel::IsRowHidden(int SheetNumber, long lRow) {
    const Sheet* sh = sheetOf(SheetNumber);
    return sh && lRow >= 1 && sh->hiddenRows.contains(int(lRow) - 1);
}

void clsExcel::SetCellColor(int SheetNumber, long RowStart, const QString& ColKeyStart, long RowEnd,
                            const QString& ColKeyEnd, long) {
    Rng r;
    if (!rangeOf(SheetNumber,
                 ColKeyStart + QString::number(RowStart) + QLatin1Char(':') + ColKeyEnd +
                     QString::number(RowEnd),
                 &r))
        return;
    // No fill and automatic font colour are the defaults: only styled cells change.
    Sheet* sh = sheetOf(SheetNumber);
    // Walks the stored styles instead of the range, so clearing whole columns costs no more than
    // the number of styled cells.
    for (auto it = sh->styles.begin(); it != sh->styles.end();) {
        // Undoes Sheet::key: the row is in the upper 32 bits and the column in the lower, so
        // 0x200000001 is row 2, column 1, counted from 0.
        const int i = int(it.key() >> 32), j = int(it.key() & 0xFFFFFFFFu);
        if (i >= r.r1 && i <= r.r2 && j >= r.c1 && j <= r.c2) {
            it->fill = 0;
            it->font = 0;
            // A cell without an entry already reads as default, so an entry that has become
            // default is dropped. erase returns the next entry, and the continue keeps ++it from
            // skipping it.
            if (it->isDefault()) {
                it = sh->styles.erase(it);
                continue;
            }
        }
        ++it;
    }
    mChanged = true;
}

void clsExcel::SetCellColorEx(int SheetNumber, long RowStart, long ColStart, long RowEnd, long ColEnd,
                              long ColorIndex) {
    const QString a = ExcelColumnLetter(ColStart), b = ExcelColumnLetter(ColEnd);
    if (!a.isEmpty() && !b.isEmpty()) SetCellColor(SheetNumber, RowStart, a, RowEnd, b, ColorIndex);
}

// ---- cell positions ----------------------------------------------------------------------------

void clsExcel::cellPosition(int sheet, const QString& column, int row, double* left, double* top,
                            double* width, double* height) const {
    Rng r;
    if (!rangeOf(sheet, column + QString::number(row), &r))
        raiseExcel(QStringLiteral("无效的单元格：") + column + QString::number(row));
    const Sheet* sh = sheetOf(sheet);
    auto colPts = [&](int c) { return sh->hiddenCols.contains(c) ? 0.0 : excelColPoints(sh->colWidth(c)); };
    auto rowPts = [&](int i) { return sh->hiddenRows.contains(i) ? 0.0 : sh->rowHeight(i); };
    double x = 0;
    for (int c = 0; c < r.c1; ++c)
        x += colPts(c);
    // Starts with every row above at the default height and then corrects only rows with their own
    // height or hidden, rather than visiting up to a million rows. For row 5 that is 4 * 15 = 60;
    // if row 2 is 20 high, it becomes 65.
    double y = r.r1 * office::kDefaultRowHeight;
    for (const auto& [i, h] : sh->rowHeights)
        if (i < r.r1) y += h - office::kDefaultRowHeight;
    // A hidden row takes no space, so its full height comes off again, including what the loop
    // above added: hiding the row of 20 points takes 65 down to 45, the three visible rows of 15.
    for (int i : sh->hiddenRows)
        if (i < r.r1) y -= sh->rowHeight(i);
    *left = x;
    *top = y;
    *width = colPts(r.c1);
    *height = rowPts(r.r1);
}

double clsExcel::GetCellLeft(int SheetNumber, const QString& Column, int Row) {
    double l, t, w, h;
    cellPosition(SheetNumber, Column, Row, &l, &t, &w, &h);
    return l;
}
double clsExcel::GetCellTop(int SheetNumber, const QString& Column, int Row) {
    double l, t, w, h;
    cellPosition(SheetNumber, Column, Row, &l, &t, &w, &h);
    return t;
}
double clsExcel::GetCellRight(int SheetNumber, const QString& Column, int Row) {
    double l, t, w, h;
    cellPosition(SheetNumber, Column, Row, &l, &t, &w, &h);
    return l + w;
}
double clsExcel::GetCellBottom(int SheetNumber, const QString& Column, int Row) {
    double l, t, w, h;
    cellPosition(SheetNumber, Column, Row, &l, &t, &w, &h);
    return t + h;
}
// A column number out of range gives empty letters, leaving just the row number as the address.
// That is no cell, so the call ends in cellPosition's error.
double clsExcel::GetCellLeftByColumn(int SheetNumber, int ColumnNum, int Row) {
    return GetCellLeft(SheetNumber, ExcelColumnLetter(ColumnNum), Row);
}
double clsExcel::GetCellTopByColumn(int SheetNumber, int ColumnNum, int Row) {
    return GetCellTop(SheetNumber, ExcelColumnLetter(ColumnNum), Row);
}
double clsExcel::GetCellRightByColumn(int SheetNumber, int ColumnNum, int Row) {
    return GetCellRight(SheetNumber, ExcelColumnLetter(ColumnNum), Row);
}
double clsExcel::GetCellBottomByColumn(int SheetNumber, int ColumnNum, int Row) {
    return GetCellBottom(SheetNumber, ExcelColumnLetter(ColumnNum), Row);
}

namespace {
// Turns the error cellPosition raises for a bad row into 0, so the ByKey position methods answer
// an unknown key and a bad row alike. The ByColumn methods let the error through.
template <class F> double excelByKey(F&& f) {
    try {
        return f();
    } catch (const VbError&) {
        // The error is dealt with here; without the clear, a caller looking at Err afterwards
        // would still find it.
        Err::Clear();
        return 0;
    }
}
} // namespace

double clsExcel::GetCellLeftByKey(int SheetNumber, const QString& Key, int Row) {
    const int c = keyColumn(SheetNumber, Key);
    return c ? excelByKey([&] { return GetCellLeftByColumn(SheetNumber, c, Row); }) : 0;
}
double clsExcel::GetCellTopByKey(int SheetNumber, const QString& Key, int Row) {
    const int c = keyColumn(SheetNumber, Key);
    return c ? excelByKey([&] { return GetCellTopByColumn(SheetNumber, c, Row); }) : 0;
}
double clsExcel::GetCellRightByKey(int SheetNumber, const QString& Key, int Row) {
    const int c = keyColumn(SheetNumber, Key);
    return c ? excelByKey([&] { return GetCellRightByColumn(SheetNumber, c, Row); }) : 0;
}
double clsExcel::GetCellBottomByKey(int SheetNumber, const QString& Key, int Row) {
    const int c = keyColumn(SheetNumber, Key);
    return c ? excelByKey([&] { return GetCellBottomByColumn(SheetNumber, c, Row); }) : 0;
}

// ---- shapes ------------------------------------------------------------------------------------

QVariant clsExcel::AddLine(int, double, double, double, double) {
    return {};
}
QVariant clsExcel::AddLightLine(int, double, double, double, double) {
    return {};
}
QVariant clsExcel::AddRectangle(int, double, double, double, double) {
    return {};
}
QVariant clsExcel::AddEllipse(int, double, double, double, double) {
    return {};
}
QVariant clsExcel::AddArc(int, double, double, double, double, double, double, double, double) {
    return {};
}
QVariant clsExcel::AddText(int, double, double, const QString&) {
    return {};
}

// ---- page margins ------------------------------------------------------------------------------

void clsExcel::SetPageSetupMargin(long SheetNumber) {
    Sheet* sh = sheetOf(int(SheetNumber));
    if (!sh) return;
    // The order has to match Margins::m: header, footer, top, bottom, left, right. A negative
    // member leaves the sheet's own margin in place.
    const double m[6] = {mHeaderMargin, mFooterMargin, mTopMargin, mBottomMargin, mLeftMargin, mRightMargin};
    for (int i = 0; i < 6; ++i)
        if (m[i] >= 0) sh->margins.m[i] = m[i];
    mChanged = true;
}

void clsExcel::SetPageSetupMarginEx() {
    // SheetCount is 0 without a workbook, so the loop then does nothing.
    for (long n = 1; n <= SheetCount(); ++n)
        SetPageSetupMargin(n);
}

// Loads a sheet's margins into the members, from where SetPageSetupMargin can put them on other
// sheets. A bad sheet number raises an error here, while SetPageSetupMargin ignores it.
void clsExcel::ReadPageSetupMarin(long SheetNumber) {
    const Sheet* sh = sheetOf(int(SheetNumber));
    if (!sh) raiseExcel(QStringLiteral("下标越界"));
    mHeaderMargin = sh->margins.m[0];
    mFooterMargin = sh->margins.m[1];
    mTopMargin = sh->margins.m[2];
    mBottomMargin = sh->margins.m[3];
    mLeftMargin = sh->margins.m[4];
    mRightMargin = sh->margins.m[5];
}

void clsExcel::ReadPageSetupMarinByExcel(const clsExcel& cExcel) {
    mHeaderMargin = cExcel.mHeaderMargin;
    mFooterMargin = cExcel.mFooterMargin;
    mTopMargin = cExcel.mTopMargin;
    mBottomMargin = cExcel.mBottomMargin;
    mLeftMargin = cExcel.mLeftMargin;
    mRightMargin = cExcel.mRightMargin;
}

// Takes the margins of the first sheet of another file, which is loaded just for this call. The
// open workbook and its changed state are not touched, and a failed load leaves the margins as
// they were.
bool clsExcel::ReadPageSetupMarinByFileName(const QString& sFileName) {
    auto book = Workbook::Load(sFileName);
    if (!book) return false;
    const auto& m = book->sheets[0].margins.m;
    mHeaderMargin = m[0];
    mFooterMargin = m[1];
    mTopMargin = m[2];
    mBottomMargin = m[3];
    mLeftMargin = m[4];
    mRightMargin = m[5];
    return true;
}
