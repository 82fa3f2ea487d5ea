// A spreadsheet workbook held in memory: read from .xlsx (libzip + QXmlStreamReader) or .xls (libfreexl,
// in a child process), written as .xlsx with libxlsxwriter, the program's one writer of spreadsheet files.
// A file read is data only: formulas give their stored values, links and external parts are not followed.
#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace office {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxCols = 16384;
// Limits of a file read, for every reader (workbooks, CSV and Access files); past one the load stops with
// a message. A file that keeps within them is read in bounded memory, whatever its parts claim.
inline constexpr int kMaxZipEntries = 10000;                 // entries of an .xlsx archive
inline constexpr qint64 kMaxEntryBytes = qint64(128) << 20;  // one archive entry or text file, as read
inline constexpr qint64 kMaxCells = 4000000;                 // cells and other items held, whole file
inline constexpr int kMaxReadCols = 1024;                    // the column of a cell holding a value
inline constexpr qint64 kMaxTotalCells = 5000000;            // rows x columns spanned, over all sheets
// The message of a file past a limit: "文件超出导入限制：" + what.
QString LimitError(const QString& what);

inline constexpr double kDefaultColWidth = 8.43;  // characters
inline constexpr double kDefaultRowHeight = 15.0; // points

enum class HAlign : quint8 { General, Left, Center, Right, Justify };
enum class VAlign : quint8 { Bottom, Center, Top };

// Colours are 0xAARRGGBB with alpha 0xFF; 0 means none (fill) or automatic (font).
struct CellStyle {
    HAlign h = HAlign::General;
    VAlign v = VAlign::Bottom;
    bool wrap = false;
    quint32 fill = 0;
    quint32 font = 0;
    QString numFormat; // the spreadsheet's number format ("#,##0.00", "yyyy-mm-dd"); empty: by the value
    bool operator==(const CellStyle&) const = default;
    bool isDefault() const { return *this == CellStyle{}; }
};

// Margins in points, in the order header, footer, top, bottom, left, right.
struct Margins {
    double m[6] = {0.3 * 72, 0.3 * 72, 0.75 * 72, 0.75 * 72, 0.7 * 72, 0.7 * 72};
};

// One row's cells, by column; only the cells that were set.
struct SheetRow {
    int row = 0;
    std::vector<std::pair<int, QVariant>> cells;
};

// Cells, rows and columns are counted from 0 here; values are QString, double, bool, QDate or QDateTime.
// Cells are held sparsely: a far cell costs nothing for the empty ones before it.
struct Sheet {
    QString name;
    std::vector<SheetRow> rows; // by row, only rows holding a cell
    QHash<quint64, CellStyle> styles;
    std::map<int, double> colWidths; // characters
    QSet<int> hiddenCols;
    std::map<int, double> rowHeights; // points
    QSet<int> hiddenRows;
    QList<QList<int>> merges; // {row1, col1, row2, col2}
    QList<int> rowBreaks;     // first row of a new page
    QList<int> colBreaks;     // first column of a new page
    Margins margins;

    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    QVariant value(int row, int col) const;
    void setValue(int row, int col, const QVariant& v);
    CellStyle style(int row, int col) const { return styles.value(key(row, col)); }
    void setStyle(int row, int col, const CellStyle& s);
    int rowCount() const { return rows.empty() ? 0 : rows.back().row + 1; }
    int colCount() const;
    double colWidth(int col) const;
    double rowHeight(int row) const;
};

struct DefinedName {
    QString name;
    int sheet = 0; // index into sheets
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
};

class Workbook {
public:
    QList<Sheet> sheets;
    QList<DefinedName> names;

    // Reads an .xlsx or .xls file; null with *error set when it is missing or no workbook.
    static std::unique_ptr<Workbook> Load(const QString& path, QString* error = nullptr);
    // Writes the workbook as .xlsx (the whole file is replaced only when writing succeeded).
    bool SaveXlsx(const QString& path, QString* error = nullptr) const;

    int findName(const QString& name) const; // -1 when none (names compare without regard to case)
    int findSheet(const QString& name) const;
};

// Writes an .xlsx a row at a time, holding one row of cells: sheets one after the other, each sheet's rows
// in ascending order (a cell of a row before the last one touched is lost). A sheet's columns, merges,
// margins and breaks come from its layout when it begins (its cells and row settings there are not read);
// a merged range takes the layout's style of its first cell. The file replaces the target only when close()
// succeeds; a writer not closed leaves nothing.
class XlsxWriter {
public:
    explicit XlsxWriter(const QString& path);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    bool beginSheet(const Sheet& layout, QString* error = nullptr);
    // Height in points.
    void setRow(int row, double height, bool hidden = false);
    // An empty value with a style other than the default is a formatted blank cell.
    void setCell(int row, int col, const QVariant& value, const CellStyle& style = {});
    // names: by the index of the sheets begun. packed: told the share of the packing done (0 to 99) as the
    // file is packed, a large one on a thread of its own meanwhile.
    bool close(const QList<DefinedName>& names = {}, QString* error = nullptr,
               const std::function<void(int)>& packed = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The name an export file is written under until it is whole, then renamed to path ("NAME.xlsx.~tmp").
QString LeftoverTempName(const QString& path);
// Removes what an export (SaveXlsx, the Access export) left in folder when the program was killed during it
// (its "NAME.~tmp" files and their engine journals, untouched for a minute, so that a writing going on now is
// left alone); the number removed.
int RemoveLeftoverTemps(const QString& folder);

// "A" for 1, "Z" for 26, "AA" for 27 …; empty outside 1 to 16384.
QString ColumnLetters(int column);
// 1 for "A" …; 0 for anything that is no column.
int ColumnNumber(const QString& letters);
bool IsValidSheetName(const QString& name);
bool IsValidDefinedName(const QString& name);

} // namespace office
