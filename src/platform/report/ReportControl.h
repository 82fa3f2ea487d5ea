#pragma once
// The report control: one report as a sheet of cells, opened from a `.tab` template, filled from
// recordsets, paged, drawn on any paint device and saved back. Rows and columns count from 1; a range is
// (first row, first column, last row, last column) unless an operation says otherwise. Reading outside
// the sheet gives empty values; writing outside it is passed over.
//
// Binding: a cell whose whole text is "@Field" shows that field of the detail recordset, "#Field" that
// field of the main recordset's first row (a plain template's one recordset serves both). The rows with
// "@" cells form the band, repeated once per record with the rows below moving down. Formulas ("=…")
// are shown evaluated, per page: see docs/report.md.
#include <QByteArray>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Recordset.h"

class QPainter;
class QPagedPaintDevice;
class clsDbAdo;

struct RptBorder {
    int Style = -1; // -1 none; 0 thin, 1 medium, 2 thick, 3 dot, 4 dash, 5 dash-dot, 6 dash-dot-dot
    quint32 Color = 0;
    bool operator==(const RptBorder&) const = default;
};

struct RptCellStyle {
    QString FontName;   // empty: the report's font
    double FontSize = 0; // points; 0: the report's size
    bool Bold = false, Italic = false, Underline = false;
    int HAlign = 0; // 0 general (numbers right, text left), 1 left, 2 centre, 3 right
    int VAlign = 1; // 0 top, 1 centre, 2 bottom
    bool Wrap = false;
    qint64 ForeColor = -1, BackColor = -1; // 0xRRGGBB, -1 none
    int NumStyle = 0, Decimals = 0;        // 1 number, 4 percent, 5 thousands, 8 text; 0 unstyled
    // Above Decimals: up to that many decimals, trailing zeros dropped down to Decimals (a price keeps
    // what it has without a row of zeros).
    int MaxDecimals = 0;
    RptBorder Left, Top, Right, Bottom;
    // 0 normal; 1 finance header (the slot names 亿 … 分); 2 finance cell (a number one digit a slot, 分 last)
    int Finance = 0;
    // Diagonal lines: 1 top left to bottom right, 2 bottom left to top right, 3 both
    int Slash = 0;
    bool operator==(const RptCellStyle&) const = default;
};

struct RptCell {
    QString Text;      // as typed or written: a formula keeps its "=…"
    QVariant Value;    // a bound field's value (numbers and dates as such); null otherwise
    double UserValue = 0;
    QString UserText;
    RptCellStyle Style;
    QImage Picture;
};

struct RptRange {
    int Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
    bool Contains(int r, int c) const { return r >= Row1 && r <= Row2 && c >= Col1 && c <= Col2; }
    bool operator==(const RptRange&) const = default;
};

// A picture floating over the sheet: its top left at the top left of a cell, drawn at its own size.
struct RptFloatPicture {
    int Row = 1, Col = 1;
    QImage Picture;
};

// An entry of the control's pop-up menu: kind 1 command, 2 command with a tick, 3 separator.
struct RptMenuEntry {
    QString Caption, Command;
    int Kind = 1;
    bool Checked = false;
};

// The template's own query as it runs: trimmed, without a closing ";".
QString RptQueryBody(const QString& sql);
// Why the query cannot run as the template's own ("no query", "not one SELECT"); empty when it can.
QString RptQueryRefusal(const QString& sql);

class ReportControl {
public:
    static constexpr double kDefaultFontSize = 9; // points, of cells without a size of their own
    static constexpr int kDefaultColWidth = 72;    // pixels, of columns without a width of their own
    ReportControl();
    ~ReportControl();
    ReportControl(const ReportControl&) = delete;
    ReportControl& operator=(const ReportControl&) = delete;

    // ---- files and memory ----
    // True when the template was read whole; a damaged file or one of a newer format leaves the report as
    // it was. The file is only read.
    bool OpenFile(const QString& path);
    bool SaveFile(const QString& path);
    QByteArray SaveToBuffer() const;
    bool LoadFromBuffer(const QByteArray& buffer);
    // An empty sheet of rows x cols.
    void NewSheet(int rows, int cols);
    // The file last opened or saved, empty for a sheet never saved.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& path) { fileName_ = path; }
    // Trades the sheet (cells, merges, pictures, page set-up, what a fill made of them) with another
    // control; bindings, data source, modes, selection and menu stay. A filled report goes to a window of
    // its own this way.
    void SwapSheet(ReportControl& other) noexcept;
    bool Modified() const { return modified_; }
    void SetModified(bool on) { modified_ = on; }
    // Our templates are always templates: kept for the callers that ask.
    bool TemplateOption() const { return true; }
    void SetTemplateOption(bool) {}

    // ---- data ----
    // The account set the template's own query runs on (never connection text).
    void SetDataSource(clsDbAdo* db) { db_ = db; }
    clsDbAdo* DataSource() const { return db_; }
    void BindRecordset(RecordsetPtr rs);
    // emptyRows: records without values added after the detail's last one (never written anywhere).
    void BindMainSub(RecordsetPtr main, RecordsetPtr detail, long emptyRows = 0);
    // Runs the template's own query (one SELECT, on the data source) and binds its result; false and
    // logged when there is no query, no data source, more than one statement or the query fails.
    bool BindDataQuery();
    // Fills the sheet from the bound recordsets: "@"/"#" cells take their values, the band repeats.
    void Fill();
    bool Filled() const { return filled_; }
    // The data reset the preview calls before a fill.
    void ResetData();

    // ---- sheet ----
    int GetRows() const { return int(rows_.size()); }
    void SetRows(int n);
    int GetCols() const { return cols_; }
    void SetCols(int n);
    int GetFixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int GetPageRows() const { return pageRows_; }
    void SetPageRows(int n);
    int GetFooterRows() const { return footerRows_; }
    void SetFooterRows(int n);
    int GetPreFooterRows() const { return preFooterRows_; }
    void SetPreFooterRows(int n);
    QString GetDataQuery() const { return dataQuery_; }
    void SetDataQuery(const QString& sql);

    QString GetCellText(int r, int c) const;
    void SetCellText(int r, int c, const QString& text);
    QVariant GetCellValue(int r, int c) const;
    double GetCellUserValue(int r, int c) const;
    void SetCellUserValue(int r1, int c1, int r2, int c2, double value);
    QString GetCellUserText(int r, int c) const;
    void SetCellUserText(int r, int c, const QString& text);
    const RptCell* Cell(int r, int c) const;
    // The detail fields the sheet names: its "@Field" cells and the "@Field" of its formulas.
    QStringList DetailFieldNames() const;

    // Widths and heights in pixels at 96 dpi; unit is the caller's mark and always 1 here.
    int GetColWidth(int c) const;
    void SetColWidth(int c1, int c2, int pixels, int unit = 1);
    int GetRowHeight(int r) const;
    void SetRowHeight(int r1, int r2, int pixels);
    // Widens each column but those in keep to the widest text it shows in a cell of its own (not merged,
    // not wrapped), so nothing is cut when drawn; page formulas count with the last page.
    // progress: told the share of the rows gone through (0 to 100) as it goes.
    void WidenColumnsToText(const QSet<int>& keep = {}, const std::function<void(int)>& progress = {});

    // Rows whose cells are made only when read (a page drawn, printed or exported) and let go again: a list
    // of a hundred thousand rows held as cells took hundreds of megabytes and seconds before its first
    // page showed. Row r becomes the first of n rows; each is made from row r's cells as they stand now,
    // with make(i, cells) putting in the i-th row's texts and values (nothing else may differ). A change
    // of such a row's cells makes it for good.
    using RowMaker = std::function<void(int index, std::vector<RptCell>& cells)>;
    void RepeatRowMade(int r, int n, RowMaker make);
    // The rows made for reading are let go; no cell pointer of theirs may be held across it.
    void ReleaseMadeRows() const;

    // style 1 number, 4 percent, 5 thousands separators, 8 text; decimals for the first three, up to
    // maxDecimals where that is more.
    void SetNumberStyle(int r1, int c1, int r2, int c2, int style, int decimals, int maxDecimals = 0);
    // down: the range's cells and those below move down by its height (the whole rows when it spans
    // every column); otherwise they move right.
    void InsertCells(int r1, int c1, int r2, int c2, bool down);
    void DeleteRows(int r1, int r2);
    // (first row, last row, first column, last column); a range overlapping an earlier merge replaces it.
    void MergeCells(int r1, int r2, int c1, int c2);
    void UnmergeCells(int r1, int c1, int r2, int c2);
    const std::vector<RptRange>& Merges() const { return merges_; }
    // The merged range holding the cell, or the cell alone.
    RptRange MergeOf(int r, int c) const;
    // Contents go (texts, values, pictures); formats stay.
    void ClearCells(int r1, int c1, int r2, int c2);
    // The range's cells go; those below in its columns move up (whole rows: the rows go).
    void DeleteCells(int r1, int c1, int r2, int c2);
    void InsertCols(int c1, int c2);
    void DeleteCols(int c1, int c2);
    // Sum mode 3: below the range, in each of its columns, "=Sum(" of that column's rows ")"; the sheet
    // grows a row when the range ends at its last row. Other modes do nothing.
    void SumCells(int r1, int c1, int r2, int c2, int mode);
    // Fixes the first n rows as header rows; refused (false, nothing changed) when a merged range spans
    // more than one row and starts among them. 0 removes them.
    bool SetFixedHeaderRows(int n);
    // Any change of the cells' styles.
    void SetCellStyles(int r1, int c1, int r2, int c2, const std::function<void(RptCellStyle&)>& change);
    // 0 normal, 1 finance header, 2 finance cell.
    void SetFinanceType(int r1, int c1, int r2, int c2, int type);
    bool InsertFloatPicture(int r, int c, const QString& path);
    const std::vector<RptFloatPicture>& FloatPictures() const { return floats_; }
    void SetHeader(int r1, int c1, int r2, int c2, int code);
    void SetRangeSwitch(int r1, int c1, int r2, int c2, bool on);
    // kind 0 every line, 1 the outer frame, 2 top, 3 bottom, 4 left, 5 right, 6 top and bottom, 7 left and
    // right, 8 inner lines, 9 inner horizontal, 10 inner vertical; style -1 clears.
    void SetBorders(int r1, int c1, int r2, int c2, int style, quint32 color, int kind);
    void SetCellFont(int r1, int c1, int r2, int c2, const QString& name, double size, bool bold, bool italic, bool underline);
    void SetCellAlign(int r1, int c1, int r2, int c2, int hAlign, int vAlign);
    void SetCellWrap(int r1, int c1, int r2, int c2, bool on);
    void SetCellColors(int r1, int c1, int r2, int c2, qint64 fore, qint64 back);
    // A picture in the cell (mode kept for the callers: 2 stretches to the cell); false when not read.
    bool SetCellPictureFile(int r, int c, const QString& path, int mode = 2);
    void SetCellPicture(int r, int c, const QImage& picture);
    bool SetRangePicture(const QString& path, int r1, int c1, int r2, int c2);

    // ---- modes ----
    bool DesignMode() const { return designMode_; }
    void SetDesignMode(bool on) { designMode_ = on; }
    bool PreviewPlacement() const { return previewPlacement_; }
    void SetPreviewPlacement(bool own) { previewPlacement_ = own; }
    // The switches the preview sets around a fill (display, load, calculation, paper, picture): kept
    // for those who read them; drawing always shows the report as it is.
    struct Switches {
        bool Display = true, Load = false, Calc = false, Paper = false, Picture = false;
    };
    Switches& Switch() { return switches2_; }
    // Pages are made again at the next look.
    void Refresh() { pages_.reset(); }

    // ---- the current cells and the pop-up menu ----
    void SetSelection(int r1, int c1, int r2, int c2);
    RptRange Selection() const { return selection_; }
    // Line wrap of the current cell; setting it wraps every selected cell.
    bool AutoWrap() const;
    void SetAutoWrap(bool on);
    void AddMenuItem(const QString& caption, const QString& command, int kind, bool checked);
    void RemoveMenuItem(const QString& caption);
    const std::vector<RptMenuEntry>& MenuItems() const { return menu_; }

    // ---- paper and pages ----
    QPageLayout PageLayout() const { return layout_; }
    void SetPageLayout(const QPageLayout& layout);
    // Pages of the sheet as shown: never fewer than 1.
    int PageCount() const;
    // What the pages are drawn at: below 1 when the columns are wider than the paper's printable width,
    // so every column prints on the page whole.
    double FitScale() const;
    // The sheet rows drawn on a page (1-based page), top to bottom.
    std::vector<int> PageRows(int page) const;
    // The cell as shown: a bound value or a number in its style, a formula's result (on the first page
    // the row appears on, or on the page given), "#ERR" for a failing formula.
    QString ShownText(int r, int c, int page = 0) const;

    // ---- drawing ----
    // Draws one page at the top left of the painter's device, in the device's resolution.
    void DrawPage(QPainter& painter, int page, double dpi) const;
    // Every page on the device (a printer or a PDF writer), in the report's page layout.
    bool PrintTo(QPagedPaintDevice& device) const;
    // title: the document's title as PDF readers show it.
    bool ExportPdf(const QString& path, const QString& title = QString()) const;
    QImage RenderPage(int page, double dpi = 96) const;
    // Prints silently on the printer given, every page; done on return.
    bool Print(QPagedPaintDevice& printer) const { return PrintTo(printer); }
    // Makes the text of a PDF that was drawn with FontFamilies() read back as drawn: the CJK face shares
    // glyphs between radicals and ideographs ("门" would read as the radical "⻔"). False when the file
    // cannot be read or written.
    static bool MendPdfText(const QString& path);

    // The font rule of drawn text: a cell's own family when the machine has it; otherwise Latin letters
    // and digits take DejaVu Sans, the rest falls back to the Noto CJK face (a CJK face drawing Latin
    // loses digits in PDF text).
    static QStringList FontFamilies();
    static bool FontInstalled(const QString& family);
    // The families the cells name that this machine lacks (drawn by the rule instead), in sheet order.
    QStringList MissingFonts() const;

private:
    struct Row {
        // A made row's cells are filled when read through a const look (and emptied again after).
        mutable std::vector<RptCell> Cells;
        int Height = 0;   // pixels; 0: the default
        int Origin = 0;   // the template row it came from; 0 for rows inserted since
        long Record = -1; // the band record it shows, -1 for none
        int Made = -1;    // its entry in made_ while its cells are made when read; -1 for a row of its own
        int MadeIndex = 0;
    };
    struct MadeRows {
        std::vector<RptCell> Proto;
        RowMaker Make;
    };
    struct Pager;
    friend struct ReportFile;
    friend class RptFormula;

    Row* row(int r);
    const Row* row(int r) const;
    // The cells of a made row, filled into out; its prototype's where it has no maker.
    void makeCells(const Row& x, std::vector<RptCell>& out) const;
    // n copies of blank before row r1; what stands below moves down.
    void insertRows(int r1, int n, const Row& blank);
    // Every made row becomes a row of its own: before a change that reaches every row.
    void makeAll();
    // The cell for what a maker never changes (styles, user values, pictures): a made row's prototype cell
    // when its cells are not made.
    const RptCell* styleCell(int r, int c) const;
    RptCell* cell(int r, int c);
    void touch() { modified_ = true; pages_.reset(); }
    const Pager& pager() const;
    QString shownValue(const RptCell& cell, int r, int c, int page) const;
    int pageOfRow(int r) const;

    std::vector<Row> rows_;
    int cols_ = 0;
    std::vector<int> colWidths_;
    int fixedRows_ = 0, pageRows_ = 0, footerRows_ = 0, preFooterRows_ = 0;
    QString dataQuery_;
    std::vector<RptRange> merges_;
    std::vector<RptFloatPicture> floats_;
    QString fileName_;
    std::vector<std::pair<RptRange, int>> headers_;
    std::vector<RptRange> switches_;
    QPageLayout layout_;
    bool modified_ = false;
    bool designMode_ = false, previewPlacement_ = false;
    clsDbAdo* db_ = nullptr;
    RecordsetPtr main_, detail_;
    long emptyRows_ = 0;
    bool mainSub_ = false;
    bool filled_ = false;
    // The band's records as filled, for the page sums of fields.
    QStringList bandFields_;
    std::vector<std::vector<QVariant>> bandData_;
    mutable std::shared_ptr<Pager> pages_;
    std::vector<std::shared_ptr<const MadeRows>> made_;
    mutable size_t madeHeld_ = 0; // rows whose cells were made for reading since they were last let go
    Switches switches2_;
    RptRange selection_{1, 1, 1, 1};
    std::vector<RptMenuEntry> menu_;
};
