#pragma once
// The grid control's state without any widget: cell texts, column and row settings, outline nodes,
// selection, the current cell and the editing protocol. Windows show it through GridView; logic code
// and tests work on it alone. Sizes are in twips; colours are 32-bit values with red in the lowest
// byte, and a value with the top bit set names a system colour.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVarLengthArray>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

// Column data types (numbered as the COM variant types).
inline constexpr int gdtAuto = 0, gdtLong = 3, gdtSingle = 4, gdtNumber = 5, gdtCurrency = 6, gdtDate = 7, gdtText = 8,
                     gdtBoolean = 11;
// Alignments: horizontal left/centre/right times three vertical positions, 9 by data type.
inline constexpr int galLeftTop = 0, galLeftCenter = 1, galLeftBottom = 2, galCenterTop = 3,
                     galCenterCenter = 4, galCenterBottom = 5, galRightTop = 6, galRightCenter = 7,
                     galRightBottom = 8, galGeneral = 9;
// Merge modes.
inline constexpr int gmgNever = 0, gmgFree = 1, gmgRestrictRows = 2, gmgRestrictColumns = 3,
                     gmgRestrictAll = 4, gmgFixedOnly = 5;
// Selection modes.
inline constexpr int gselFree = 0, gselByRow = 1, gselByColumn = 2, gselListBox = 3;
// Outline drawing (4 draws the complete tree with buttons).
inline constexpr int gobNone = 0, gobComplete = 4;
// Where AddNode puts the new node.
inline constexpr int gnodeFirstChild = 0, gnodeLastChild = 1, gnodeNextSibling = 2, gnodePrevSibling = 3;
// Editing: 0 none, 2 keyboard and mouse.
inline constexpr int gedNone = 0, gedKbdMouse = 2;
// Sort orders.
inline constexpr int gsortNone = 0, gsortAscending = 1, gsortDescending = 2;

// System colours the view resolves from its palette.
inline constexpr quint32 sysColorWindow = 0x80000005u;
inline constexpr quint32 sysColorBtnShadow = 0x80000010u;
inline constexpr quint32 sysColorInfoBk = 0x80000018u;

// "#v;text|#w;text2" or "a|b|c"; a leading "|" also accepts typed text; "..." shows a cell button.
struct GridComboItem {
    QString value;
    QString text;
};
struct GridComboList {
    QList<GridComboItem> items;
    bool editable = false;  // typed text is accepted as well
    bool button = false;    // "...": a cell button, no list
    bool translated = false; // items carry values apart from their texts
    static GridComboList Parse(const QString& list);
    QString TextOf(const QString& value) const;  // the text shown for a stored value
    QString ValueOf(const QString& text) const;  // the value stored for a chosen text
};

class GridModel : public QObject {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // ---- size ----
    int Rows() const { return int(rows_.size()); }
    void SetRows(int n);
    // Room for n rows in all: rows added up to that count move none of the others.
    void ReserveRows(int n);
    // As SetRows(FixedRows()) and then SetRows(n), the emptied rows serving again as new ones: a long list
    // loaded again in its grid takes no fresh memory.
    void RenewRows(int n);
    int Cols() const { return int(cols_.size()); }
    void SetCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    bool HasDataRows() const { return Rows() > fixedRows_; }

    // ---- cells ----
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    void SetTextMatrix(int row, int col, QString&& text);
    // A number kept as it came, its text (CStr's) made only when the cell is read: a load of a large
    // list makes no text for the cells of its number columns.
    void SetTextMatrixWhole(int row, int col, qint64 value);
    void SetTextMatrixNumber(int row, int col, double value);
    // Writes one text into every cell of a range (rows and columns in either order).
    void SetCellText(int row1, int col1, int row2, int col2, const QString& text);
    // What the view shows: combo values as their texts, numbers and dates through the column format.
    QString DisplayText(int row, int col) const;
    // The cell's number as Val reads its text; a number held as it came is given without making its text.
    // Inline for a held number: the footer's sums read every number cell of a list.
    double CellValue(int row, int col) const {
        if (okRow(row) && okCol(col)) {
            const Cell& c = rows_[size_t(row)].text[col];
            if (c.IsNumber()) return c.FiniteNumber();
        }
        return cellValue(row, col);
    }
    // The number a cell holds as it came, without making its text; false for a cell of text.
    bool HeldNumber(int row, int col, double* value) const {
        if (!okRow(row) || !okCol(col)) return false;
        const Cell& c = rows_[size_t(row)].text[col];
        if (!c.IsNumber()) return false;
        *value = c.Number();
        return true;
    }
    QVariant CellData(int row, int col) const;
    void SetCellData(int row, int col, const QVariant& value);
    QVariant CellPicture(int row, int col) const; // a QPixmap, QImage or QIcon held as a variant
    void SetCellPicture(int row, int col, const QVariant& picture);
    // Where the picture sits in its cell (gal*); left and centred unless set.
    int CellPictureAlignment(int row, int col) const;
    void SetCellPictureAlignment(int row, int col, int alignment);
    bool CellFontBold(int row, int col) const;
    void SetCellFontBold(int row1, int col1, int row2, int col2, bool bold);
    // 0 when the cell has no colour of its own (nor its row).
    quint32 CellBackColor(int row, int col) const;
    quint32 CellForeColor(int row, int col) const;
    // Whether a colour was set (black is 0 too): an unset cell shows the grid's own colours.
    bool HasCellBackColor(int row, int col) const;
    bool HasCellForeColor(int row, int col) const;
    void SetCellBackColor(int row1, int col1, int row2, int col2, quint32 color);
    void SetCellForeColor(int row1, int col1, int row2, int col2, quint32 color);
    // The colour of the area outside the cells; 0 leaves it to the view's palette.
    quint32 BackColorBkg() const { return backColorBkg_; }
    void SetBackColorBkg(quint32 color);
    // Removes the colours of a range (back and fore).
    void ClearCellColors(int row1, int col1, int row2, int col2);
    // Clears the texts of the data rows, keeping the rows.
    void ClearData();

    // ---- columns ----
    QString ColKey(int col) const;
    void SetColKey(int col, const QString& key);
    // Column by key without regard to case; -1 when none.
    int ColIndex(const QString& key) const;
    int ColWidth(int col) const; // twips
    void SetColWidth(int col, int twips);
    int ColDataType(int col) const;
    void SetColDataType(int col, int type);
    bool IsNumericCol(int col) const { const int t = ColDataType(col); return t == gdtNumber || t == gdtLong; }
    QString ColFormat(int col) const;
    void SetColFormat(int col, const QString& format);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    int FixedAlignment(int col) const;
    void SetFixedAlignment(int col, int alignment);
    QString ColComboList(int col) const;
    void SetColComboList(int col, const QString& list);
    bool MergeCol(int col) const;
    void SetMergeCol(int col, bool merge);
    QVariant ColData(int col) const;
    void SetColData(int col, const QVariant& value);
    // A read-only column refuses the editor even in an editable grid.
    bool ColReadOnly(int col) const;
    void SetColReadOnly(int col, bool readOnly);
    // Moves a column to another position; fires AfterMoveColumn.
    void MoveColumn(int col, int position);

    // ---- rows ----
    int RowHeight(int row) const; // twips: its own height, else the minimum
    void SetRowHeight(int row, int twips);
    int RowHeightMin() const { return rowHeightMin_; }
    void SetRowHeightMin(int twips);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    // False when the row is hidden or lies inside a collapsed node.
    bool RowIsVisible(int row) const;
    QVariant RowData(int row) const;
    void SetRowData(int row, const QVariant& value);
    bool MergeRow(int row) const;
    void SetMergeRow(int row, bool merge);
    // Inserts a row before 'row' (-1 appends) holding the tab-separated texts; gives its index.
    int AddItem(const QString& tabText = QString(), int row = -1);
    void RemoveItem(int row);
    // Moves the rows first..last (a node with its descendants) so that 'first' ends up at 'position',
    // counted in the grid as it is after the move; the current cell keeps its index.
    void MoveRows(int first, int last, int position);
    // Finds the first row from 'start' whose cell in 'col' equals the text; -1 when none.
    int FindRow(const QString& text, int start = -1, int col = 0, bool caseSensitive = false,
                bool fullMatch = true) const;

    // ---- outline ----
    bool IsSubtotal(int row) const;
    void SetIsSubtotal(int row, bool on);
    int RowOutlineLevel(int row) const;
    void SetRowOutlineLevel(int row, int level);
    bool IsCollapsed(int row) const;
    // Collapses or expands a node; fires BeforeCollapse (cancellable) and AfterCollapse.
    void SetIsCollapsed(int row, bool collapsed);
    int OutlineBar() const { return outlineBar_; }
    void SetOutlineBar(int style);
    int OutlineCol() const { return outlineCol_; }
    void SetOutlineCol(int col);
    // A node row's children are the rows below it up to the next node of the same or a higher level.
    int LastDescendant(int row) const; // the row itself when it has none
    int FirstChild(int row) const;     // -1 when none
    int NextSibling(int row) const;    // -1 when none
    int ParentRow(int row) const;      // -1 at the top level
    int ChildCount(int row) const;
    // Adds an empty node row in the given relation to the node of 'row'; gives its index.
    int AddNode(int row, int relation, const QString& text = QString());

    // ---- merging ----
    int MergeCells() const { return mergeCells_; }
    void SetMergeCells(int mode);
    // The range the cell belongs to after merging (the cell alone when it merges with nothing).
    void MergedRange(int row, int col, int* row1, int* col1, int* row2, int* col2) const;

    // ---- current cell and selection ----
    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);
    // Moves the current cell; BeforeRowColChange may cancel, and so may the commit of an open edit (the
    // edit stays open on its cell). The selection collapses onto it.
    bool MoveTo(int row, int col);
    int RowSel() const { return rowSel_; }
    int ColSel() const { return colSel_; }
    // Selects from the current cell to (rowSel, colSel).
    void SetSel(int rowSel, int colSel);
    void Select(int row1, int col1, int row2, int col2);
    int SelectionMode() const { return selectionMode_; }
    void SetSelectionMode(int mode);
    bool AllowSelection() const { return allowSelection_; }
    void SetAllowSelection(bool on) { allowSelection_ = on; }
    bool AllowBigSelection() const { return allowBigSelection_; }
    void SetAllowBigSelection(bool on) { allowBigSelection_ = on; }
    // Rows picked one by one (list-box mode) or the rows of the selected range otherwise; data rows only.
    QList<int> SelectedRowList() const;
    // The same rows, those ticked one by one (list-box mode) in the order they were ticked.
    QList<int> SelectedRowsInOrder() const;
    int SelectedRows() const { return int(SelectedRowList().size()); }
    int SelectedRow(int index) const;
    bool IsSelected(int row) const;
    void SetIsSelected(int row, bool on);
    bool IsCellSelected(int row, int col) const;
    // Every cell right of the fixed columns and below the fixed rows.
    void SelectAll();

    // ---- scrolling (the view keeps these up to date) ----
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    int BottomRow() const;
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int col);
    // The view's own scrolling: no change notice goes back to it.
    void SetScrollPos(int topRow, int leftCol) { topRow_ = topRow; leftCol_ = leftCol; }
    // Visible height of the data area in twips, told by the view (0 without a view).
    void SetClientHeight(int twips) { clientHeight_ = twips; }
    // Position of a row or column from the top or left of the grid, as drawn.
    int RowPos(int row) const;
    int ColPos(int col) const;
    void ShowCell(int row, int col);

    // ---- editing ----
    int Editable() const { return editable_; }
    void SetEditable(int mode) { editable_ = mode; }
    // Starts the editor on the current cell; BeforeEdit may cancel. True when editing began.
    bool EditCell();
    bool IsEditing() const { return editRow_ >= 0; }
    int EditRow() const { return editRow_; }
    int EditCol() const { return editCol_; }
    // The text being edited: the view keeps it as the editor shows it.
    QString EditText() const { return editText_; }
    void SetEditText(const QString& text) { editText_ = text; }
    // Ends editing: ValidateEdit may cancel (the editor stays open); otherwise the text is stored and
    // AfterEdit fires. Gives false when cancelled.
    bool CommitEdit(const QString& text);
    bool CommitEdit() { return CommitEdit(editText_); }
    void CancelEdit();
    // A click on a cell button ("..." combo list).
    void ClickCellButton(int row, int col);

    // ---- sort ----
    // Sorts the data rows by the column; numbers (by data type or by value) compare as numbers.
    void Sort(int col, int order);
    bool ExplorerBarSort() const { return explorerSort_; }
    void SetExplorerBarSort(bool on) { explorerSort_ = on; }

    // ---- painting ----
    bool Redraw() const { return redraw_; }
    void SetRedraw(bool on);
    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }

    // The view acknowledges a change notice; the next change sends a new one.
    void AckChanged() { notified_ = false; }
    // Rows hidden by collapsing changed: the view rebuilds its row map.
    quint64 StructureStamp() const { return structure_; }

signals:
    void BeforeEdit(int row, int col, bool& cancel);
    void StartEdit(int row, int col);
    void ValidateEdit(int row, int col, bool& cancel);
    void AfterEdit(int row, int col);
    void EditCancelled(int row, int col);
    void CellButtonClick(int row, int col);
    void BeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool& cancel);
    void AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void RowColChange();
    void SelChange();
    void BeforeCollapse(int row, bool collapse, bool& cancel);
    void AfterCollapse(int row, bool collapse);
    void AfterMoveColumn(int col, int position);
    void BeforeSort(int col, int& order);
    void AfterSort(int col, int order);
    void Click();
    void DblClick();
    // Something visible changed (sent once until acknowledged, and only while painting is on).
    void Changed();

private:
    quint32 heldBack(int row, int col) const;
    quint32 heldFore(int row, int col) const;
    // What a cell may have besides its text, kept per row in column order: most rows have none, a
    // marked line the colours of a few cells.
    struct CellStyle {
        int col = 0;
        quint32 back = 0;
        quint32 fore = 0;
        bool bold = false;
    };
    struct CellExtra {
        int col = 0;
        QVariant data;
        QVariant picture;
        int pictureAlign = galLeftCenter;
    };
    // A text, or a number whose text is made when asked. 32 bytes: a number cell is one whose text is
    // null and whose held bits are not 0; the bits are the number's own flipped by a NaN pattern no held
    // number has, so that 0 (zeroed memory) is the empty cell. A whole number is held as a double up to
    // 15 digits, which CStr writes as QString::number does; a longer one is held as its text.
    struct Cell {
        QString text;
        quint64 held = 0;
        static constexpr quint64 kFlip = 0x7ff4'6c61'6e78'7531ull; // a signalling NaN: no canonical NaN
        bool IsNumber() const { return held != 0 && text.isNull(); }
        double Number() const { return std::bit_cast<double>(held ^ kFlip); }
        // Shown as "NaN" or "Infinity": Val reads 0.
        double FiniteNumber() const {
            const double v = Number();
            return std::isfinite(v) ? v : 0;
        }
        QString Str() const;
        bool IsEmpty() const { return !IsNumber() && text.isEmpty(); }
        void Set(const QString& t) {
            text = t;
            held = 0;
        }
        void Set(QString&& t) {
            text = std::move(t);
            held = 0;
        }
        void SetNumber(double v);
        void SetWhole(qint64 v);
        // The cell's number when it has one (held, or its text read as one).
        bool NumberOf(double* v) const;
    };
    // The memory of the cells of the rows one growth adds: a load of many rows allocates once.
    struct CellBlock;
    // A row's cells: a slice of a block shared with the rows added with it, or a block of its own.
    class CellRow {
    public:
        CellRow() = default;
        CellRow(std::shared_ptr<CellBlock> block, Cell* cells, int n);
        CellRow(CellRow&& o) noexcept;
        CellRow& operator=(CellRow&& o) noexcept;
        CellRow(const CellRow&) = delete;
        CellRow& operator=(const CellRow&) = delete;
        ~CellRow();
        int size() const { return n_; }
        Cell& operator[](int c) { return p_[c]; }
        const Cell& operator[](int c) const { return p_[c]; }
        Cell* begin() { return p_; }
        Cell* end() { return p_ + n_; }
        void resize(int n);
        // Moves the cell at 'from' to 'to', the cells between shifting by one.
        void move(int from, int to);

    private:
        std::shared_ptr<CellBlock> block_;
        Cell* p_ = nullptr;
        int n_ = 0;
    };
    struct RowRec {
        CellRow text;
        QVariant data;
        // A marked line colours a few cells: those need no heap allocation of their own.
        QVarLengthArray<CellStyle, 4> style;
        std::vector<CellExtra> extra;
        quint32 back = 0;
        quint32 fore = 0;
        int height = -1;
        int level = 0;
        bool hidden = false;
        bool subtotal = false;
        bool collapsed = false;
        bool selected = false;
        bool merge = false;
        quint64 selSeq = 0; // when it was ticked
    };
    // The row list of a grid of thousands of rows lies in large pages (util/BulkMemory.h).
    static void* takeRows(size_t bytes, size_t align);
    static void freeRows(void* p, size_t bytes, size_t align);
    template <class T>
    struct RowAllocator {
        using value_type = T;
        RowAllocator() = default;
        template <class U>
        RowAllocator(const RowAllocator<U>&) {}
        T* allocate(size_t n) { return static_cast<T*>(takeRows(n * sizeof(T), alignof(T))); }
        void deallocate(T* p, size_t n) { freeRows(p, n * sizeof(T), alignof(T)); }
        template <class U>
        bool operator==(const RowAllocator<U>&) const { return true; }
    };
    struct ColRec {
        QString key;
        QString format;
        QString combo;
        QVariant data;
        int width = 1000;
        int dataType = gdtAuto;
        int alignment = galGeneral;
        int fixedAlignment = galGeneral;
        bool hidden = false;
        bool merge = false;
        bool readOnly = false;
    };

    bool okRow(int r) const { return r >= 0 && r < Rows(); }
    bool okCol(int c) const { return c >= 0 && c < Cols(); }
    void needCell(int r, int c, const char* what) const {
        if (!okRow(r) || !okCol(c)) badCell(r, c, what);
    }
    [[noreturn]] void badCell(int r, int c, const char* what) const;
    double cellValue(int row, int col) const;
    RowRec newRow() const;
    // Appends n empty rows whose cells share one block.
    void appendRows(int n);
    void touch();
    void touchStructure();
    void clampCursor();
    const CellStyle* styleOf(int r, int c) const;
    CellStyle* findStyle(int r, int c);
    CellStyle& needStyle(int r, int c);
    const CellExtra* extraOf(int r, int c) const;
    CellExtra& needExtra(int r, int c);
    // Sets a style field over a range, each row's list grown once.
    template <class F>
    void styleRange(int r1, int c1, int r2, int c2, F&& f);
    template <class F>
    void forRange(int r1, int c1, int r2, int c2, F&& f);
    bool hiddenByParent(int row) const;

    std::vector<RowRec, RowAllocator<RowRec>> rows_;
    std::vector<ColRec> cols_;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int rowHeightMin_ = 0;
    bool wordWrap_ = false;
    int mergeCells_ = gmgNever;
    int outlineBar_ = gobNone;
    int outlineCol_ = 0;
    int row_ = -1, col_ = -1, rowSel_ = -1, colSel_ = -1;
    int selectionMode_ = gselFree;
    quint64 selCounter_ = 0;
    bool allowSelection_ = true;
    bool allowBigSelection_ = true;
    int topRow_ = 0, leftCol_ = 0, clientHeight_ = 0;
    int editable_ = gedNone;
    int editRow_ = -1, editCol_ = -1;
    QString editText_;
    bool explorerSort_ = false;
    bool redraw_ = true;
    bool notified_ = false;
    quint64 structure_ = 0;
    QString tag_;
    quint32 backColorBkg_ = 0;
};
