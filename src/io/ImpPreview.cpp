#include "io/ImpPreview.h"

#include "platform/office/AccessFile.h"
#include "platform/office/CsvFile.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString kImpBookFormat = QStringLiteral(
    "当前导入Excel文件不是预期格式，请用Excel程序打开文件，重新保存一下再导入！");
const QString kImpAccessFormat = QStringLiteral("请使用MS ACCESS 97数据库格式");
constexpr int kImpAdoRows = 3000;

// A file refused: the reason, then on a line of its own what the user can do about a file in another
// format (never for a file past the import's limits, which no saving again makes smaller).
void impRefused(const QString& error, const QString& advice = QString()) {
    const bool limit = error.startsWith(office::LimitError(QString()));
    MsgBox(advice.isEmpty() || limit ? error : error + QStringLiteral("\r\r") + advice, vbExclamation);
}
constexpr int kImpYieldRows = 256;

// A sheet as a table: its first line names the fields (an empty name is F and the column number), the
// lines below are the rows.
office::DbTable impSheetTable(const office::Sheet& sh, qint64 maxRows) {
    office::DbTable t;
    const int cols = sh.colCount();
    for (int c = 0; c < cols; ++c) {
        const QString name = CStr(sh.value(0, c)).trimmed();
        t.fields << (name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name);
    }
    const int rows = sh.rowCount();
    for (int r = 1; r < rows && (maxRows < 0 || r <= maxRows); ++r) {
        QList<QVariant> row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) row << sh.value(r, c);
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Cells as the preview shows them: dates yyyy-mm-dd (with hh:nn:ss when not midnight), numbers in
// general form, True/False, texts trimmed.
QString impCellText(const QVariant& v) { return CStr(v).trimmed(); }

void impYield(int row) {
    if (row % kImpYieldRows == 0) QCoreApplication::processEvents();
}

} // namespace

ImpPreview::ImpPreview() : ImpPreview(nullptr) {}

ImpPreview::ImpPreview(GridModel* grid)
    : own_(grid ? nullptr : std::make_unique<GridModel>()), grdTbl(grid ? *grid : *own_) {
    grdTbl.SetRows(2);
    grdTbl.SetCols(1);
    grdTbl.SetFixedRows(1);
    grdTbl.SetFixedCols(1);
}

ImpPreview::~ImpPreview() = default;

// ---- target fields -----------------------------------------------------------------------------

void ImpPreview::LoadTargetFields(long gridType, bool withNone) {
    lngGridType = gridType;
    FieldDict.RemoveAll();
    FieldList = LoadGridDispList(gridType, FieldDict, QStringLiteral("Caption"));
    if (withNone) FieldList = QStringLiteral("无|") + FieldList;
}

QString ImpPreview::KeyOfCaption(const QString& caption) const { return GetCalcParmKey(FieldDict, caption); }

void ImpPreview::AutoMatchCols(long mode) {
    GridModel& g = grdTbl;
    for (int c = g.FixedCols(); c < g.Cols(); ++c) {
        QString t = g.Rows() > 1 ? g.TextMatrix(1, c).toUpper() : QString();
        if (t.isEmpty() && g.Rows() > 2) t = g.TextMatrix(2, c).toUpper();
        const QString k = KeyOfCaption(t);
        if (k.isEmpty()) continue;
        g.SetTextMatrix(0, c, t);
        g.SetTextMatrix(1, c, t);
        g.SetColKey(c, k);
    }
    if (mode == 1 && g.Rows() > 2) g.RemoveItem(2);
    MarkUnmatched();
}

void ImpPreview::MarkUnmatched() {
    GridModel& g = grdTbl;
    if (g.Rows() < 2) return;
    for (int c = g.FixedCols(); c < g.Cols(); ++c) {
        if (KeyOfCaption(g.TextMatrix(0, c)).isEmpty()) g.SetCellBackColor(1, c, 1, c, kUnmatchedColor);
        else g.ClearCellColors(1, c, 1, c);
    }
}

void ImpPreview::UpdateColKeys() {
    GridModel& g = grdTbl;
    for (int c = g.FixedCols(); c < g.Cols(); ++c) g.SetColKey(c, KeyOfCaption(g.TextMatrix(0, c)));
}

// ---- the grid ----------------------------------------------------------------------------------

// Down to the fixed row and column and an empty match row, every key and colour gone.
void ImpPreview::emptyGrid() {
    GridModel& g = grdTbl;
    g.SetRows(2);
    g.SetCols(1);
    g.SetTextMatrix(0, 0, QString());
    g.SetTextMatrix(1, 0, QString());
    g.ClearCellColors(0, 0, 1, 0);
    g.SetColKey(0, QString());
}

// Each column as wide as its widest text (a wide character counts two), within bounds.
void ImpPreview::sizeColumns() {
    GridModel& g = grdTbl;
    for (int c = g.FixedCols(); c < g.Cols(); ++c) {
        int widest = 0;
        for (int r = 0; r < g.Rows() && r < 1000; ++r) {
            int w = 0;
            for (QChar ch : g.TextMatrix(r, c)) w += ch.unicode() >= 0x2E80 ? 2 : 1;
            widest = std::max(widest, w);
        }
        g.SetColWidth(c, std::clamp(widest * 110 + 240, 600, 6000));
    }
}

void ImpPreview::fillFromTable(const office::DbTable& t) {
    GridModel& g = grdTbl;
    g.SetRedraw(false);
    emptyGrid();
    g.SetCols(int(t.fields.size()) + 1);
    if (g.Cols() > 1) g.SetCellBackColor(1, 1, 1, g.Cols() - 1, sysColorInfoBk);
    for (int i = 0; i < t.fields.size(); ++i) {
        g.SetTextMatrix(0, i + 1, t.fields[i]);
        g.SetTextMatrix(1, i + 1, t.fields[i]);
    }
    g.SetRows(int(t.rows.size()) + 2);
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const int r = int(i) + 2;
        g.SetTextMatrix(r, 0, QString::number(r - 1));
        const auto& row = t.rows[i];
        for (int c = 0; c < row.size() && c + 1 < g.Cols(); ++c) g.SetTextMatrix(r, c + 1, impCellText(row[c]));
        impYield(r);
    }
    sizeColumns();
    g.SetRedraw(true);
}

// The first line gives the headings. A first field that numbers every data line (as the program's
// exports write it) goes to column 0; otherwise every field is data and column 0 numbers the lines.
void ImpPreview::fillCsv(const std::vector<QStringList>& lines) {
    GridModel& g = grdTbl;
    g.SetRedraw(false);
    emptyGrid();
    const size_t data = lines.empty() ? 0 : lines.size() - 1;
    bool numbered = data > 0;
    for (size_t i = 1; numbered && i < lines.size(); ++i)
        numbered = lines[i].value(0).trimmed() == QString::number(i);
    const int skip = numbered ? 1 : 0;
    qsizetype width = 0;
    for (const QStringList& l : lines) width = std::max(width, l.size() - skip);
    g.SetCols(int(width) + 1);
    g.SetRows(int(data) + 2);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int r = i == 0 ? 0 : int(i) + 1;
        const QStringList& l = lines[i];
        g.SetTextMatrix(r, 0, i == 0 ? (numbered ? l.value(0) : QString()) : QString::number(i));
        for (int f = skip; f < l.size(); ++f) g.SetTextMatrix(r, f - skip + 1, l[f]);
        impYield(int(i) + 1);
    }
    // The match row starts with the headings, as a sheet's does, for the user to pick a field under each.
    if (!lines.empty())
        for (int c = 1; c < g.Cols(); ++c) g.SetTextMatrix(1, c, g.TextMatrix(0, c));
    if (g.Cols() > 1) g.SetCellBackColor(1, 1, 1, g.Cols() - 1, sysColorInfoBk);
    sizeColumns();
    g.SetRedraw(true);
}

// ---- sources -----------------------------------------------------------------------------------

void ImpPreview::CloseSource() {
    book_.reset();
    db_.reset();
}

bool ImpPreview::loadBook(const QString& path, std::unique_ptr<office::Workbook>* book, QString* error) {
    *book = office::Workbook::Load(path, error);
    return *book != nullptr;
}

void ImpPreview::ProcOpenSource(long mode) {
    if (loading_) return;
    loading_ = true;
    CloseSource();
    ImportEnabled = false;
    const QString path = txtFile.trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        loading_ = false;
        return;
    }
    cmbSheet.clear();
    cmbSheetIndex = -1;
    QString error;
    if (optDbType == 0) {
        if (mode == 1) {
            loading_ = false;
            FillTableEx(0, path);
            return;
        }
        if (!loadBook(path, &book_, &error)) {
            impRefused(error, kImpBookFormat);
            // The fall-back reads with the same reader: it would fail alike, so it only empties the
            // preview, as a failed reload does.
            emptyGrid();
            loading_ = false;
            return;
        }
        for (const office::Sheet& sh : book_->sheets) cmbSheet << sh.name;
    } else if (optDbType == 1) {
        db_ = office::AccessFile::Open(path, &error);
        if (!db_) {
            impRefused(error, kImpAccessFormat);
            loading_ = false;
            return;
        }
        cmbSheet = db_->TableNames();
    } else if (optDbType == 2) {
        std::vector<QStringList> lines;
        if (!office::ReadCsvFile(path, &lines, &error)) {
            impRefused(error);
            emptyGrid();
            loading_ = false;
            return;
        }
        fillCsv(lines);
        AutoMatchCols(0);
        // The import reads this preview as any other: it may run.
        ImportEnabled = true;
        loading_ = false;
        return;
    }
    loading_ = false;
    if (!cmbSheet.isEmpty()) cmbSheet_Click(0);
}

void ImpPreview::cmbSheet_Click(int index) {
    if (index < 0 || index >= cmbSheet.size()) return;
    cmbSheetIndex = index;
    FillTable(cmbSheet[index]);
    AutoMatchCols(0);
}

bool ImpPreview::FillTable(const QString& sTable) {
    if (loading_) return false;
    ImportEnabled = true;
    office::DbTable t;
    QString error;
    if (book_) {
        const int i = book_->findSheet(sTable);
        if (i < 0) {
            emptyGrid();
            ImportEnabled = false;
            return false;
        }
        t = impSheetTable(book_->sheets[i], -1);
    } else if (db_) {
        if (!db_->ReadTable(sTable, &t, &error)) {
            emptyGrid();
            ImportEnabled = false;
            impRefused(error);
            return false;
        }
    } else {
        emptyGrid();
        ImportEnabled = false;
        return false;
    }
    loading_ = true;
    fillFromTable(t);
    loading_ = false;
    return true;
}

bool ImpPreview::FillTableEx(long iSheetNumber, const QString& strFile) {
    if (loading_) return false;
    GridModel& g = grdTbl;
    emptyGrid();
    ImportEnabled = false;
    std::unique_ptr<office::Workbook> book;
    QString error;
    if (!loadBook(strFile, &book, &error)) {
        impRefused(error);
        return false;
    }
    if (iSheetNumber < 0 || iSheetNumber >= book->sheets.size()) return false;
    const office::Sheet& sh = book->sheets[int(iSheetNumber)];
    if (sh.rowCount() < 1) return false;
    loading_ = true;
    g.SetRedraw(false);
    // The sheet's lines from row 1 down, its columns right of the fixed column.
    g.SetCols(sh.colCount() + 1);
    g.SetRows(sh.rowCount() + 1);
    for (const office::SheetRow& row : sh.rows) {
        for (const auto& [c, v] : row.cells)
            if (c + 1 < g.Cols()) g.SetTextMatrix(row.row + 1, c + 1, impCellText(v));
        impYield(row.row);
    }
    if (g.Cols() > 1) g.SetCellBackColor(1, 1, g.Rows() - 1, g.Cols() - 1, sysColorInfoBk);
    sizeColumns();
    // The match row above the headings line; the headings row starts empty.
    g.AddItem(QString(), 1);
    AutoMatchCols(1);
    // Column 0 numbers the data rows from 1; the match row has none.
    g.SetTextMatrix(1, 0, QString());
    for (int r = 2; r < g.Rows(); ++r) g.SetTextMatrix(r, 0, QString::number(r - 1));
    ImportEnabled = true;
    g.SetRedraw(true);
    loading_ = false;
    return true;
}

bool ImpPreview::FillTableAdo(const QString& /*sTable*/) {
    if (loading_) return false;
    ImportEnabled = true;
    std::unique_ptr<office::Workbook> book;
    QString error;
    if (!loadBook(txtFile.trimmed(), &book, &error)) {
        emptyGrid();
        ImportEnabled = false;
        impRefused(error);
        return false;
    }
    const int i = book->findSheet(QStringLiteral("Sheet1"));
    if (i < 0) {
        emptyGrid();
        ImportEnabled = false;
        return false;
    }
    const office::DbTable t = impSheetTable(book->sheets[i], kImpAdoRows);
    loading_ = true;
    fillFromTable(t);
    loading_ = false;
    return true;
}

bool ImpPreview::FillExcel(long /*iSheetNumber*/, const QString& strFile) {
    if (loading_) return false;
    emptyGrid();
    cmbSheet.clear();
    cmbSheetIndex = -1;
    std::unique_ptr<office::Workbook> book;
    QString error;
    if (!loadBook(strFile, &book, &error)) {
        impRefused(error);
        return false;
    }
    // The listed workbook is the source its sheets load from.
    CloseSource();
    book_ = std::move(book);
    for (const office::Sheet& sh : book_->sheets) cmbSheet << sh.name;
    if (!cmbSheet.isEmpty()) cmbSheet_Click(0);
    return true;
}
