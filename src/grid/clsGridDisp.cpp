/*
 * Keeps the column layout of one grid type in memory and applies it to a grid, a list box or a
 * tree widget. CreatePage and CreatePageEx read the GridDisp rows through readColumns, which hands
 * each row to AddCol; the load must come before any of the display methods. Layout column i is
 * stored at cols_[i - 1] and belongs at grid column i, as grid column 0 is the fixed one outside
 * the layout. The header row count, minimum row height and word wrap are shared by the methods
 * that fill or restyle a grid.
 */
#include "grid/clsGridDisp.h"

#include <QListWidget>
#include <QTreeWidget>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

long num(const QVariant& v) { return CLng(Val(v)); }

// An empty yes/no field cannot be read: the caller's trap stops there.
bool yesNo(const QVariant& v) {
    if (v.isNull() || CStr(v).trimmed().isEmpty()) Err::Raise(13, QStringLiteral("Type mismatch"));
    return CBool(v);
}

} // namespace

// Needs a GridList row as well as column rows: without either the result is false. CreatePageEx
// skips GridList, so it leaves funcList_ as it was.
bool clsGridDisp::CreatePage(long lGridType) {
    return Trap(WhoOf(this), "CreatePage", false, [&] {
        if (!gDbSys) Err::Raise(91, QStringLiteral("Object variable not set"));
        RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From GridList Where GridType=%1 ").arg(lGridType), 2, 3, 3, 300);
        if (!rs) Err::Raise(3704, gDbSys->ErrText());
        if (rs->RecordCount() < 1) return false;
        funcList_ = CStr(rs->Fields(QStringLiteral("FuncList")));
        rs->Close();
        return readColumns(*gDbSys, lGridType, "CreatePage");
    });
}

bool clsGridDisp::CreatePageEx(clsDbAdo& db, long lGridType) {
    return Trap(WhoOf(this), "CreatePageEx", false, [&] { return readColumns(db, lGridType, "CreatePageEx"); });
}

// Columns are appended to those already held, in OrderNo order, and that order decides their place
// in the grid. proc is the name under which a dropped key is logged.
bool clsGridDisp::readColumns(clsDbAdo& db, long lGridType, const char* proc) {
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From GridDisp Where GridType=%1 Order By OrderNo").arg(lGridType), 2, 3, 3, 300);
    if (!rs) Err::Raise(3704, db.ErrText());
    if (rs->RecordCount() < 1) return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        try {
            AddCol(CStr(rs->Fields(QStringLiteral("Key"))), CStr(rs->Fields(QStringLiteral("Caption"))),
                   num(rs->Fields(QStringLiteral("Width"))), num(rs->Fields(QStringLiteral("DataType"))),
                   num(rs->Fields(QStringLiteral("Alignment"))), CStr(rs->Fields(QStringLiteral("Format"))),
                   yesNo(rs->Fields(QStringLiteral("IsHidden"))), num(rs->Fields(QStringLiteral("SqlNo"))),
                   num(rs->Fields(QStringLiteral("SQLFlag"))));
        } catch (const VbError& e) {
            // Of two clashing keys the one with the lower OrderNo stays. Any other error, such as
            // 13 from yesNo, ends the load, and the columns added before it remain in cols_.
            if (e.Number != 457) throw;
            // A second key that differs only in case is dropped; reading goes on.
            Err::Set(e.Number, e.Description);
            WriteErrLog(WhoOf(this), QString::fromLatin1(proc), QString(), QString());
        }
    }
    return true;
}

// The key is compared with the held ones before anything is stored, so a refused column leaves the
// layout unchanged. With "Code" present, "CODE" raises 457, the number readColumns looks for.
void clsGridDisp::AddCol(const QString& Key, const QString& Caption, long Width, long DataType, long Alignment,
                         const QString& Format, bool Hidden, long SqlNo, long SQLFlag) {
    for (const auto& c : cols_)
        if (c->Key.compare(Key, Qt::CaseInsensitive) == 0)
            Err::Raise(457, QStringLiteral("This key is already associated with an element of this collection"));
    auto c = std::make_shared<clsGridCol>();
    c->Key = Key;
    c->Caption = Caption;
    c->Width = Width;
    c->DataType = DataType;
    c->Alignment = Alignment;
    c->Format = Format;
    c->Hidden = Hidden;
    c->SqlNo = SqlNo;
    c->SQLFlag = SQLFlag;
    cols_.push_back(std::move(c));
}

// A height under 270 is replaced by 300 and stored, so 269 becomes 300 while 270 stays. Later grid
// loads then use the stored value.
long clsGridDisp::GetRowHeightMin() {
    if (rowHeightMin_ < 270) rowHeightMin_ = 300;
    return rowHeightMin_;
}

// The index counts from 1, and 0 or anything past Count() raises error 5. The reference is to the
// held column itself, so changes through it alter the layout.
clsGridCol& clsGridDisp::Item(long index) {
    if (index < 1 || index > Count()) Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
    return *cols_[index - 1];
}

clsGridCol& clsGridDisp::Item(const QString& key) {
    for (auto& c : cols_)
        if (c->Key.compare(key, Qt::CaseInsensitive) == 0) return *c;
    // An unknown key raises an error; there is no empty column to return.
    Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
}

void clsGridDisp::applyColumn(GridModel* g, int col, const clsGridCol& c) {
    g->SetColKey(col, c.Key);
    g->SetColWidth(col, int(c.Width));
    g->SetColDataType(col, int(c.DataType));
    g->SetColFormat(col, c.Format);
    g->SetColHidden(col, c.Hidden);
    g->SetColAlignment(col, int(c.Alignment));
    // Clears any combo list the grid column had before, as the layout carries none.
    g->SetColComboList(col, QString());
    g->SetFixedAlignment(col, galCenterCenter);
    g->SetMergeCol(col, true);
}

// A single header row gets height 350, two or more get 250 each. The loop also stops at the grid's
// own row count, so a grid with fewer rows than fixRows_ is not overrun.
void clsGridDisp::applyHeaderRows(GridModel* g) {
    for (int r = 0; r < fixRows_ && r < g->Rows(); ++r) {
        g->SetMergeRow(r, true);
        g->SetRowHeight(r, fixRows_ == 1 ? 350 : 250);
    }
}

// Rebuilds the grid's columns from the layout. With bCaption the rows are rebuilt too, which drops
// existing data rows, so data must be filled in afterwards; without it rows and captions are left
// alone.
void clsGridDisp::LoadToGrid(GridModel* g, bool bCaption) {
    g->SetRedraw(false);
    g->SetCols(int(Count()) + 1);
    g->SetFixedCols(1);
    // A layout without header rows still gets one, so captions have a row to go to.
    const long fix = std::max(1L, fixRows_);
    if (bCaption) {
        // applyHeaderRows counts by fixRows_, so it is raised as well, or the added header row
        // would get no height or merge flag.
        if (fixRows_ < 1) fixRows_ = 1;
        g->SetRows(0);
        g->SetRows(int(fix));
        g->SetFixedRows(int(fix));
    }
    // The fixed column is at least 250 wide: 100 becomes 250, 400 stays.
    g->SetColWidth(0, int(fixColWidth_ > 250 ? fixColWidth_ : 250));
    g->SetMergeCells(gmgNever);
    if (wordWrap_ != 0) g->SetWordWrap(true);
    g->SetRowHeightMin(int(rowHeightMin_));
    for (int i = 1; i <= Count(); ++i) {
        const clsGridCol& c = *cols_[i - 1];
        // The caption goes into every header row, so with two header rows it fills rows 0 and 1,
        // and merging is turned on only after all are written.
        if (bCaption) g->SetCellText(0, i, int(fix) - 1, i, c.Caption);
        applyColumn(g, i, c);
    }
    if (bCaption) applyHeaderRows(g);
    g->SetMergeCells(gmgFixedOnly);
    g->SetRedraw(true);
}

void clsGridDisp::LoadToListBox(QListWidget* lstBox) const {
    for (const auto& c : cols_) lstBox->addItem(c->Key + QLatin1Char('|') + c->Caption);
}

// A list view in report mode is a tree widget without branches; each header keeps its column's key.
void clsGridDisp::LoadToListView(QTreeWidget* lstView) const {
    if (!lstView) return;
    lstView->clear();
    lstView->setColumnCount(0);
    lstView->setRootIsDecorated(false);
    // The widget takes ownership of this item in setHeaderItem.
    auto* header = new QTreeWidgetItem;
    for (int i = 0; i < int(cols_.size()); ++i) {
        header->setText(i, cols_[size_t(i)]->Caption);
        header->setData(i, Qt::UserRole, cols_[size_t(i)]->Key);
    }
    lstView->setColumnCount(int(cols_.size()));
    lstView->setHeaderItem(header);
    // Widths are stored in twips. They are set last because the columns must exist first.
    for (int i = 0; i < int(cols_.size()); ++i) lstView->setColumnWidth(i, TwipsToPixels(int(cols_[size_t(i)]->Width)));
}

// Restyles the grid in place by position and keeps its data rows, so the grid's columns must
// already stand in layout order. The loop ends at the shorter of layout and grid.
void clsGridDisp::UpdateGridDisp(GridModel* g) {
    g->SetRedraw(false);
    g->SetMergeCells(gmgNever);
    if (wordWrap_ != 0) g->SetWordWrap(true);
    g->SetRowHeightMin(int(rowHeightMin_));
    for (int i = 1; i <= Count() && i < g->Cols(); ++i) {
        const clsGridCol& c = *cols_[i - 1];
        // Captions are written only when the grid has all the header rows; with fixRows_ 2 and one
        // grid row they are skipped.
        if (fixRows_ > 0 && g->Rows() >= fixRows_) g->SetCellText(0, i, int(fixRows_) - 1, i, c.Caption);
        applyColumn(g, i, c);
    }
    applyHeaderRows(g);
    g->SetMergeCells(gmgFixedOnly);
    g->SetRedraw(true);
}

// Matches columns by key and moves each to its layout position. For layout A, B, C and grid C, A,
// B: A moves from 2 to 1, giving A, C, B, then B moves from 3 to 2, giving A, B, C.
void clsGridDisp::UpdateGridDispEx(GridModel* g) {
    if (!g) return;
    TrapVoid(WhoOf(this), "UpdateGridDispEx", [&] {
        // Turns redraw back on at every way out, including the early return for a missing key and
        // an error.
        struct RedrawOn {
            GridModel* g;
            ~RedrawOn() { g->SetRedraw(true); }
        } on{g};
        g->SetRedraw(false);
        g->SetMergeCells(gmgNever);
        // Here the grid decides the number of header rows, and the layout keeps that number for
        // later calls.
        fixRows_ = g->FixedRows();
        g->SetWordWrap(wordWrap_ != 0);
        g->SetRowHeightMin(int(rowHeightMin_));
        for (int i = 1; i <= Count(); ++i) {
            const clsGridCol& c = *cols_[i - 1];
            // Looked up anew on each turn, since earlier moves shift the columns.
            const int col = g->ColIndex(c.Key);
            // A grid without this key keeps the rest as it is, header merging off.
            if (col < 0) return;
            if (fixRows_ > 0) g->SetCellText(0, col, int(fixRows_) - 1, col, c.Caption);
            applyColumn(g, col, c);
            if (i < g->Cols()) g->MoveColumn(col, i);
        }
        applyHeaderRows(g);
        g->SetMergeCells(gmgFixedOnly);
    });
}
