/*
 * Lays out grids, fills them from recordsets and puts subtotals, totals and footer sums under the
 * rows. Layouts sit in one process-wide dictionary, one per grid type; InitGridByType takes them
 * from there, builds them when needed and then hides the columns the user may not see. The loaders
 * pair grid columns with recordset fields by key, so the layout has to be on the grid before any
 * data goes in. Subtotal rows are marked with row data 1, and the totalling code relies on that
 * mark to tell them from detail rows.
 */
#include "grid/mdlGridEx.h"

#include <QLabel>
#include <QSet>

#include <cmath>
#include <vector>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "grid/GridSeams.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kGridExModule = QStringLiteral("mdlGridEx.");
const QString kSubtotal = QStringLiteral("小计：");
const QString kTotal = QStringLiteral("合计：");

long gridNum(const QVariant& v) { return CLng(Val(v)); }

// A step whose failure is passed over: the next step runs.
template <class F>
void Step(F&& f) {
    // Catches whatever is thrown, and Err is cleared on both paths, so no step leaves an error
    // behind for the next one. What the step did before it threw stays done.
    try {
        f();
    } catch (...) {
        Err::Clear();
    }
    Err::Clear();
}

// With no IsOperDenied hook set nothing counts as denied: the cost columns stay visible and column
// widths are saved.
bool denied(long msgId, long oper) { return GridSeams::IsOperDenied && GridSeams::IsOperDenied(msgId, oper); }

// Until start() has run, value() and stop() do nothing, so the loader can call them without asking
// whether a bar is shown. The destructor takes the bar down on early returns and errors too.
struct Progress {
    bool on = false;
    void start() {
        on = true;
        SetProgressOn(QStringLiteral("开始加载数据"));
    }
    void value(long percent) {
        if (on) SetProgressValue(int(std::min(100L, percent)));
    }
    void stop() {
        if (on) SetProgressOff();
        on = false;
    }
    ~Progress() { stop(); }
};

// Grid columns (1 to the last) paired with the recordset fields of the same name, case ignored.
struct Match {
    // Grid column number; the field beside it is the recordset's index for the same key.
    int col;
    int field;
};
// Done once per load, so that writing a record needs no lookup by name. Column 0 is left out
// because it holds the row number, and columns without a key or without a field of that name keep
// whatever the loader puts there otherwise.
std::vector<Match> matchColumns(const GridModel* g, const Recordset* rs) {
    std::vector<Match> m;
    for (int c = 1; c < g->Cols(); ++c) {
        const QString key = g->ColKey(c);
        if (key.isEmpty()) continue;
        const int f = rs->FieldIndex(key);
        if (f >= 0) m.push_back({c, f});
    }
    return m;
}

// The first visible column takes the total and subtotal captions. With all columns hidden the
// result is 0, the row-number column.
int labelColumn(const GridModel* g) {
    for (int c = 1; c < g->Cols(); ++c)
        if (!g->ColHidden(c)) return c;
    return 0;
}

// A count of years or months or a rate of each row (the life, the months depreciated): no total means
// anything for it.
bool perRowFigure(const GridModel* g, int col) {
    // The key's ending decides, in lower case: "SumLRRate" ends in "rate" and is therefore not
    // added up, which is why GridSumToFooter works that figure out from other totals.
    const QString k = g->ColKey(col).toLower();
    return k.endsWith(QLatin1String("years")) || k.endsWith(QLatin1String("year")) || k.endsWith(QLatin1String("month")) ||
           k.endsWith(QLatin1String("months")) || k.endsWith(QLatin1String("months1")) || k.endsWith(QLatin1String("rate"));
}

bool priceLike(const GridModel* g, int col) {
    // These keys are compared whole, not by ending: "Price" stays out of the sums, while
    // "SumPrice" is an amount and is added.
    const QString k = g->ColKey(col).toLower();
    // A tax rate is a line's rate, not an amount.
    return k == QLatin1String("price") || k == QLatin1String("agio") || k == QLatin1String("cjprice") ||
           k == QLatin1String("originprice") || k == QLatin1String("cess") || perRowFigure(g, col);
}

QString numText(double v) { return CStr(QVariant(v)); }

// Adds the cell's number into the target cell, which starts from its own text.
void addInto(GridModel* g, int target, int from, int col) {
    const double s = Val(g->TextMatrix(target, col)) + Val(g->TextMatrix(from, col));
    g->SetTextMatrix(target, col, numText(s));
}

void writeRecord(GridModel* g, int row, Recordset* rs, const std::vector<Match>& m, FieldTextCache& texts) {
    for (const Match& x : m) {
        // Whole and real numbers go into the cell as numbers; every other kind goes in as text,
        // made with the cache that the caller keeps for the whole load.
        const Recordset::Number n = rs->FieldNumber(x.field);
        if (n.kind == Recordset::Number::Whole) g->SetTextMatrixWhole(row, x.col, n.whole);
        else if (n.kind == Recordset::Number::Real) g->SetTextMatrixNumber(row, x.col, n.real);
        else g->SetTextMatrix(row, x.col, rs->FieldText(x.field, texts));
    }
}

} // namespace

// ---- layout cache ----

namespace {

// The header captions in the second language, under the grid's name and type.
void applyGridLanguage(GridModel* grid, long gridType) {
    // Without the hook the captions stay as the layout set them. For a grid named "grdList" of
    // type 12 the two names passed are "grdList12" and "网格设置12".
    if (GridSeams::ApplyFormLanguage)
        GridSeams::ApplyFormLanguage(grid, grid->objectName() + QString::number(gridType),
                                     QStringLiteral("网格设置") + QString::number(gridType));
}

} // namespace

QString GridDispKey(long gridType) { return QStringLiteral("K%1").arg(gridType); }

// Created on the first call and shared by the whole process. The entries are shared pointers, so
// code still holding a layout keeps it alive when ReloadGridDisp takes it out of the dictionary.
QHash<QString, std::shared_ptr<clsGridDisp>>& GridDispDict() {
    static QHash<QString, std::shared_ptr<clsGridDisp>> dict;
    return dict;
}

// Null for a type that has no entry; callers have to test for it.
std::shared_ptr<clsGridDisp> GetGridDisp(long gridType) { return GridDispDict().value(GridDispKey(gridType)); }

// Reads only the settings of the grid as a whole: fixed rows, wrapping, row height and function
// list. The columns are left empty and are built by InitGridByType when a type is first used.
void InitGridDispFromDB() {
    TrapVoid(kGridExModule, "InitGridDispFromDB", [] {
        if (!gDbSys) Err::Raise(91, QStringLiteral("Object variable not set"));
        // With a SoftID only the grid types listed in StrGridListIndex are read, otherwise all of
        // them.
        const QString sql =
            SoftID != 0 ? QStringLiteral("Select * From GridList Where SoftID In (%1) Order By GridType").arg(StrGridListIndex)
                        : QStringLiteral("Select * From GridList   Order By GridType");
        RecordsetPtr rs = gDbSys->OpenRs(sql, 2, 3, 3, 300);
        if (!rs) Err::Raise(3704, gDbSys->ErrText());
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            auto d = std::make_shared<clsGridDisp>();
            d->SetFixRows(gridNum(rs->Fields(QStringLiteral("FixRows"))));
            d->SetWordWrap(gridNum(rs->Fields(QStringLiteral("WordWrap"))));
            d->SetRowHeightMin(gridNum(rs->Fields(QStringLiteral("RowHeight"))));
            // The FuncList field is read only above version 4, so an older database need not have
            // it.
            if (SysVerNo > 4) d->SetFuncList(CStr(rs->Fields(QStringLiteral("FuncList"))));
            const QString key = GridDispKey(gridNum(rs->Fields(QStringLiteral("GridType"))));
            // A type that is already in the dictionary ends the load with error 457, and the
            // entries made before it stay. The function is therefore meant for a dictionary that
            // does not yet hold these types.
            if (GridDispDict().contains(key))
                Err::Raise(457, QStringLiteral("This key is already associated with an element of this collection"));
            GridDispDict().insert(key, d);
        }
        rs->Close();
    });
}

// Type 0 means a grid without a stored layout and leaves it untouched. Each part below runs as its
// own step, so a failure in one, such as the captions, does not keep the later ones from running.
void InitGridByType(GridModel* grid, long gridType, bool caption, long msgId) {
    if (gridType == 0 || !grid) return;
    std::shared_ptr<clsGridDisp> d;
    Step([&] {
        d = GetGridDisp(gridType);
        // A type without an entry gets one with a single fixed row and a minimum row height of
        // 300. It goes into the dictionary, so the next grid of this type finds it there.
        if (!d) {
            d = std::make_shared<clsGridDisp>();
            d->SetFixRows(1);
            d->SetRowHeightMin(300);
            GridDispDict().insert(GridDispKey(gridType), d);
        }
    });
    if (!d) return;
    Step([&] {
        // A layout with no columns has not been built yet; once built, later grids of the type
        // reuse it.
        if (d->Count() == 0) d->CreatePage(gridType);
    });
    Step([&] { d->SetFixColWidth(0); });
    Step([&] { d->LoadToGrid(grid, caption); });
    Step([&] { grid->SetTag(QString::number(gridType)); });
    // A grid laid out without captions (a footer) has no header: its one row holds figures.
    Step([&] {
        if (caption) {
            applyGridLanguage(grid, gridType);
        } else {
            // Makes sure there is a row and turns it from a header into a data row.
            // GridSumToFooter writes its totals into this row 0.
            if (grid->Rows() < 1) grid->SetRows(1);
            grid->SetFixedRows(0);
        }
    });
    // Both hiding steps look columns up by key, so they have to come after the layout is on the
    // grid; run earlier they would find nothing to hide.
    Step([&] { HideCostCols(grid, QStringLiteral("CostPrice")); });
    Step([&] { HideCryptCols(grid, gridType, msgId); });
}

void SaveGridColWidth(GridModel* grid, long gridType, long) {
    if (gridType == 0 || !grid) return;
    // The widths are every user's layout: only an administrator's are kept; closing a window of another
    // user writes nothing.
    if (denied(MsgIDUserSet, 1) || denied(MsgIDSysAdmin, 1)) return;
    // Each column is its own step, so one failed update does not lose the widths of the others.
    // The fixed columns are not stored.
    for (int c = grid->FixedCols(); c < grid->Cols(); ++c)
        Step([&] {
            if (gDbSys)
                gDbSys->ExecSQL(QStringLiteral("Update GridDisp Set Width =%1 Where [Key] =%2 And GridType =%3")
                                    .arg(grid->ColWidth(c))
                                    .arg(SqlQuote(grid->ColKey(c)))
                                    .arg(gridType),
                                600);
        });
    // The cached layout still has the old widths; rebuilding it lets the next grid of this type
    // open with the new ones.
    ReloadGridDisp(grid, gridType, 0);
}

// Builds a new layout, puts it on the grid and replaces the cached one. A null grid is allowed:
// only the cached entry is then renewed.
void ReloadGridDisp(GridModel* grid, long gridType, long msgId) {
    if (gridType == 0) return;
    Step([&] { GridDispDict().remove(GridDispKey(gridType)); });
    auto d = std::make_shared<clsGridDisp>();
    Step([&] { d->CreatePage(gridType); });
    Step([&] {
        // Row height and wrapping are taken over from the grid, since GridList is not read again
        // here. Without a grid the raise just ends this step and the new layout goes on without
        // them.
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        d->SetRowHeightMin(grid->RowHeightMin());
        d->SetWordWrap(grid->WordWrap() ? 1 : 0);
    });
    Step([&] {
        if (grid) d->UpdateGridDispEx(grid);
    });
    // The layout's captions just went back on: the second language goes over them again.
    Step([&] {
        if (grid) applyGridLanguage(grid, gridType);
    });
    Step([&] {
        GridDispDict().insert(GridDispKey(gridType), d);
        // With no sort list held, the next GetGridOrderBy reads the sort columns from GridDisp
        // again.
        d->SetSearchSqlString(QString());
    });
    if (!grid) return;
    // The layout has just been put on again, so the columns barred to this user are hidden once
    // more.
    Step([&] { HideCostCols(grid, QStringLiteral("CostPrice")); });
    Step([&] { HideCryptCols(grid, gridType, msgId); });
}

// Only hides and never shows a column again. A missing key is passed over, and column 0 with the
// row numbers is left alone.
void HideCostCols(GridModel* grid, const QString& key) {
    if (!grid || !denied(1245, 6)) return;
    for (const QString& k : {key, QStringLiteral("SumCost")}) {
        const int c = grid->ColIndex(k);
        if (c > 0) grid->SetColHidden(c, true);
    }
}

void HideCryptCols(GridModel* grid, long gridType, long msgId) {
    if (!grid || !denied(msgId, 6)) return;
    // For type 12 the setting is "12fieldcrypt". A value of "Price|Cess|" hides both columns,
    // "Price|Cess" hides only Price, and a value without any "|" hides none.
    const QString code = QString::number(gridType) + QStringLiteral("fieldcrypt");
    const QString value = GridSeams::GetParmValueEx ? GridSeams::GetParmValueEx(code, QString()) : QString();
    const QStringList parts = value.split(QLatin1Char('|'));
    // Only the keys before the last "|" count.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const int c = grid->ColIndex(parts[i]);
        if (c > 0) grid->SetColHidden(c, true);
    }
}

// The cached list holds the sort columns without a table alias; each call puts its own alias in front,
// so callers with different aliases all get their own right text.
QString GetGridOrderBy(long gridType, bool useDefault, const QString& alias) {
    // Collects the sort columns as "BillDate DESC,ID,". With the alias "a" that becomes " Order By
    // a.BillDate DESC,a.ID". When the type has no sort columns the result is " Order By a.ID" if
    // useDefault is set, and empty otherwise.
    QString list;
    Step([&] {
        std::shared_ptr<clsGridDisp> d = GetGridDisp(gridType);
        list = d ? d->SearchSqlString() : QString();
        // An empty list stands both for "not read yet" and for "no sort columns", so a type
        // without sort columns asks the database on each call.
        if (!list.isEmpty() || !gDbSys) return;
        RecordsetPtr rs = gDbSys->OpenRs(
            QStringLiteral("Select * From GridDisp Where GridType=%1  And SqlNo >0 Order By SqlNo").arg(gridType), 2, 3, 3,
            300);
        if (!rs) return;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            list += CStr(rs->Fields(QStringLiteral("Key")));
            const QString mode = CStr(rs->Fields(QStringLiteral("SortMode"))).trimmed();
            if (!mode.isEmpty()) list += QLatin1Char(' ') + mode;
            list += QLatin1Char(',');
        }
        // Kept without the alias, and only when the type has a cached layout; otherwise the next
        // call reads the table again.
        if (d) d->SetSearchSqlString(list);
    });
    QString result;
    if (!list.isEmpty()) {
        // The list ends in a comma; skipping empty parts keeps that from producing an alias with
        // no column behind it.
        QStringList items = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!alias.isEmpty())
            for (QString& i : items) i = alias + QLatin1Char('.') + i.trimmed();
        result = QStringLiteral(" Order By ") + items.join(QLatin1Char(','));
    } else if (useDefault) {
        result = alias.isEmpty() ? QStringLiteral(" Order By ID") : QStringLiteral(" Order By ") + alias + QStringLiteral(".ID");
    }
    if (result.endsWith(QLatin1Char(','))) result.chop(1);
    return result;
}

// ---- loading ----

void GridFitRowNoWidth(GridModel* grid) {
    // Goes by the digits of the row count, with one digit's width to spare: 1000 rows have 4
    // digits and give 125 * 4 + 125 = 625. Call it after the rows are in.
    const int digits = int(QString::number(grid->Rows()).size());
    grid->SetColWidth(0, 125 * digits + 125);
}

void LoadGridBySQL(GridModel* grid, clsDbAdo* db, const QString& sql, bool clear, long level, bool node) {
    TrapVoid(kGridExModule, "LoadGridBySQL", [&] {
        if (!db) Err::Raise(91, QStringLiteral("Object variable not set"));
        RecordsetPtr rs = db->OpenRs(sql, 2, 3, 3, 300);
        if (!rs) {
            // A statement that cannot be opened is logged together with its text, and the grid
            // keeps its rows even when clear is set, because clearing happens only in
            // LoadGridByRs.
            WriteErrLog(kGridExModule, QStringLiteral("LoadGridBySQL"), QStringLiteral("[数据库应该升级]") + sql, db->ErrText());
            return;
        }
        LoadGridByRs(grid, rs.get(), clear, level, node, 0, 0, 0);
        rs->Close();
    });
}

void LoadGridByRs(GridModel* grid, Recordset* rs, bool clear, long level, bool node, long insertMode, long page,
                  long pageSize) {
    Progress progress;
    TrapVoid(kGridExModule, "LoadGridByRs", [&] {
        if (!grid || !rs) Err::Raise(91, QStringLiteral("Object variable not set"));
        // Loading child nodes shows no progress bar.
        if (!node) progress.start();
        const long count = rs->RecordCount();
        // Comes before the count is tested, so an empty recordset still empties the grid down to
        // its fixed rows.
        if (clear) grid->SetRows(grid->FixedRows());
        if (count < 1) return;
        if (pageSize != 0) {
            rs->SetPageSize(pageSize);
            rs->SetAbsolutePage(page);
        } else {
            rs->MoveFirst();
        }
        const std::vector<Match> m = matchColumns(grid, rs);
        FieldTextCache texts;
        const int fixed = grid->FixedRows();
        long loaded = 0;
        // Puts back the redraw state found here, also after an error. A caller that had already
        // switched redrawing off keeps it off.
        struct RedrawBack {
            GridModel* g;
            bool was;
            ~RedrawBack() { g->SetRedraw(was); }
        } redraw{grid, grid->Redraw()};
        grid->SetRedraw(false);
        for (; !rs->Eof(); rs->MoveNext()) {
            // GridInsertRow makes the new row the current one, so each further record lands below
            // the one before and the records keep their order.
            const int row = insertMode < 1 ? grid->AddItem() : int(GridInsertRow(grid, true));
            // The first data row gets number 1 whatever the number of fixed rows.
            grid->SetTextMatrixWhole(row, 0, row - fixed + 1);
            writeRecord(grid, row, rs, m, texts);
            grid->SetIsSubtotal(row, node);
            grid->SetRowOutlineLevel(row, int(level));
            ++loaded;
            // The bar moves only every 256 rows and at the last one, to keep its cost low: row 256
            // of 1000 gives 25.6, shown as 26.
            if (progress.on && (loaded % 256 == 0 || loaded == count)) progress.value(long(std::lround(loaded * 100.0 / count)));
        }
        GridFitRowNoWidth(grid);
    });
}

void LoadGridByRsEx(GridModel* grid, Recordset* rs, bool clear) {
    TrapVoid(kGridExModule, "LoadGridByRsEx", [&] {
        if (!grid || !rs) Err::Raise(91, QStringLiteral("Object variable not set"));
        if (clear) grid->SetRows(grid->FixedRows());
        const std::vector<Match> m = matchColumns(grid, rs);
        FieldTextCache texts;
        // The key of column 1 names the field that identifies a record. The first record with a
        // value is shown and later ones with the same value are skipped, even when their other
        // fields differ.
        const int keyField = grid->Cols() > 1 ? rs->FieldIndex(grid->ColKey(1)) : -1;
        QSet<QString> seen;
        long n = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++n) {
            // Without a key field every record is its own row.
            const QString k = keyField >= 0 ? QStringLiteral("K") + CStr(rs->Fields(keyField))
                                            : QStringLiteral("#%1").arg(n);
            if (seen.contains(k)) continue;
            seen.insert(k);
            const int row = grid->AddItem();
            grid->SetTextMatrix(row, 0, QString::number(row));
            writeRecord(grid, row, rs, m, texts);
        }
        // Leaves the recordset on its first record, so the caller can read through it again.
        rs->MoveFirst();
    });
}

QString ShowPageInfo(Recordset* rs, long pageSize, long& pageCount, long curPage, QLabel* label) {
    return ShowPageInfo(rs ? rs->RecordCount() : 0, pageSize, pageCount, curPage, label);
}

// pageCount is handed back: 101 records at 50 a page give 2 + 1 = 3, exactly 100 give 2, and no
// records give 0. curPage only goes into the caption, and label may be null.
QString ShowPageInfo(long count, long pageSize, long& pageCount, long curPage, QLabel* label) {
    // A size that is no number pages nothing: the loader shows every row, so they are one page.
    if (pageSize <= 0) pageCount = count > 0 ? 1 : 0;
    else pageCount = count / pageSize + (count % pageSize ? 1 : 0);
    const QString caption = QStringLiteral("当前页[%1]共[%2]页：共[%3]条记录").arg(curPage).arg(pageCount).arg(count);
    if (label) label->setText(caption);
    return caption;
}

QStringList GridTableColumns(clsDbAdo& db, const QString& table, const GridModel* grid) {
    // The condition is never true, so the query brings the table's fields but no rows.
    const RecordsetPtr shape = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    QStringList columns;
    if (!shape) return columns;
    // A key that is no column of the table is passed over.
    auto add = [&](const QString& key) {
        const int f = shape->FieldIndex(key);
        // The name is taken as the table spells it, not as the grid does, and a field already
        // listed is not added twice.
        if (f >= 0 && !columns.contains(shape->Field(f).Name, Qt::CaseInsensitive)) columns << shape->Field(f).Name;
    };
    // ID comes first, even when the grid has no such column.
    add(QStringLiteral("ID"));
    if (grid)
        for (int c = grid->FixedCols(); c < grid->Cols(); ++c) add(grid->ColKey(c));
    return columns;
}

// ---- sums ----

std::optional<bool> LoadGridByRsSum(GridModel* grid, Recordset* rs, bool group, bool total, bool clear,
                                    long mergeMode, long page, long pageSize,
                                    const std::function<void(long done, long of)>& rowsPut) {
    // Has three outcomes: true when rows were put in, no value when the load ran through without
    // finding a record, and false when it failed.
    std::optional<bool> result;
    const bool ok = Trap(kGridExModule, "LoadGridByRsSum", false, [&] {
        if (!grid || !rs) Err::Raise(91, QStringLiteral("Object variable not set"));
        grid->SetMergeCells(mergeMode == 1 ? gmgRestrictColumns : gmgFixedOnly);
        // Grouping goes by the key of column 1 and closes a group whenever its value changes, so
        // the records have to come sorted by it: A, A, B, A would give three subtotals.
        const QString groupKey = grid->Cols() > 1 ? grid->ColKey(1) : QString();
        // Without subtotal rows the rows to come are made at once: one for each record from the first loaded.
        long expected = 0;
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            // Page 3 at 50 a page skips 100 records. Of 120 records the position is then 101, and
            // 120 - 101 + 1 = 20 rows are expected.
            if (pageSize != 0) rs->Move((page - 1) * pageSize);
            const long at = rs->AbsolutePosition();
            expected = at > 0 ? rs->RecordCount() - at + 1 : 0;
            // This limit and the one that ends the loading loop have to agree, otherwise the wrong
            // number of rows would be made ahead.
            if (pageSize >= 2) expected = std::min(expected, pageSize);
        }
        // Room for the total row too: added after a list made to its size, it moved every row of it.
        if (!group) grid->ReserveRows((clear ? grid->FixedRows() : grid->Rows()) + int(expected) + (total ? 1 : 0));
        // A list loaded again in its grid takes the rows it empties.
        if (clear) grid->RenewRows(grid->FixedRows() + (group ? 0 : int(expected)));
        const int label = labelColumn(grid);
        const std::vector<Match> m = matchColumns(grid, rs);
        FieldTextCache texts;
        // The columns to add up. numericField, groupSum and newSum run parallel to this list, so
        // the same index means the same column in all four.
        std::vector<int> numeric;
        for (const Match& x : m)
            if (grid->IsNumericCol(x.col) && !perRowFigure(grid, x.col)) numeric.push_back(x.col);
        if (rs->RecordCount() < 1) return true;

        struct RedrawBack {
            GridModel* g;
            bool was;
            ~RedrawBack() { g->SetRedraw(was); }
        } redraw{grid, grid->Redraw()};
        grid->SetRedraw(false);

        const int fixed = grid->FixedRows();
        const int groupField = rs->FieldIndex(groupKey);
        // Rows before this one were in the grid before the load; the total has to read those from
        // their cells.
        const int firstNew = clear ? fixed : grid->Rows();
        int groupStart = firstNew;
        // Sums are kept as numbers while the rows go in, so a total over many rows reads no cell texts.
        std::vector<int> numericField(numeric.size(), -1);
        for (size_t i = 0; i < numeric.size(); ++i)
            for (const Match& x : m)
                if (x.col == numeric[i]) numericField[i] = x.field;
        std::vector<double> groupSum(numeric.size(), 0.0), newSum(numeric.size(), 0.0);
        // Adds to what the target cell already holds instead of replacing it, so it should be used
        // once per row.
        auto writeSums = [&](int target, const std::vector<double>& sums) {
            for (size_t i = 0; i < numeric.size(); ++i)
                grid->SetTextMatrix(target, numeric[i], numText(Val(grid->TextMatrix(target, numeric[i])) + sums[i]));
        };
        QString previous = QStringLiteral("\r"); // no record read yet
        bool added = false;
        // Ends the current group: appends its subtotal row and sets the group sums back to 0. The
        // caption is written after the sums, so in a numeric label column the caption is what
        // stays.
        auto closeGroup = [&](bool numbered) {
            const int sub = grid->AddItem();
            if (sub > groupStart) writeSums(sub, groupSum);
            std::fill(groupSum.begin(), groupSum.end(), 0.0);
            // Row data 1 marks a subtotal row and 0 a detail row; the total below and the
            // subtotalOnly option of the sum-row functions go by it.
            grid->SetRowData(sub, 1);
            if (numbered) grid->SetTextMatrix(sub, 0, QString::number(sub));
            grid->SetTextMatrix(sub, label, kSubtotal);
            groupStart = sub + 1;
        };
        long n = 0;
        // The next row made ahead and still to be filled; -1 means that rows are appended one at a
        // time, as they are with subtotals in between.
        int next = -1;
        // Rows made ahead and not filled (fewer records, or a failure) go again.
        struct Unfilled {
            GridModel* g;
            int& next;
            ~Unfilled() {
                if (next >= 0 && next < g->Rows()) g->SetRows(next);
            }
        } unfilled{grid, next};
        if (!group) {
            next = firstNew;
            grid->SetRows(next + int(std::max(0L, expected)));
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString value = group && groupField >= 0 ? CStr(rs->Fields(groupField)) : QString();
            if (group && value != previous && previous != QLatin1String("\r")) closeGroup(true);
            int row = 0;
            if (next >= 0 && next < grid->Rows()) {
                row = next++;
            } else {
                row = grid->AddItem();
                // More records than expected: next moves along behind the appended row, so the
                // trimming afterwards cuts off nothing that was filled.
                if (next >= 0) next = row + 1;
            }
            writeRecord(grid, row, rs, m, texts);
            for (size_t i = 0; i < numeric.size(); ++i) {
                const int f = numericField[i];
                if (f < 0) continue;
                const Recordset::Number num = rs->FieldNumber(f);
                // Adds the field's own number where it has one; only other kinds are read from
                // their text.
                const double v = num.kind == Recordset::Number::Whole  ? double(num.whole)
                                 : num.kind == Recordset::Number::Real ? num.real
                                                                       : Val(rs->FieldText(f));
                groupSum[i] += v;
                newSum[i] += v;
            }
            grid->SetRowData(row, 0);
            grid->SetTextMatrixWhole(row, 0, row);
            added = true;
            previous = value;
            ++n;
            // Reports every 1000 rows. The second figure is never below the first, even if the
            // record count falls short of the rows read.
            if (rowsPut && n % 1000 == 0) rowsPut(n, std::max(n, rs->RecordCount()));
            if (pageSize >= 2 && n >= pageSize) break;
        }
        if (next >= 0 && next < grid->Rows()) grid->SetRows(next);
        // Switches the clean-up in Unfilled off; still holding a row number, it would cut away the
        // total row appended below.
        next = -1;
        if (!added) return true;
        // The last group has no following record to close it, so it is closed here; its subtotal
        // row gets no row number.
        if (group) closeGroup(false);
        if (grid->HasDataRows() && total) {
            const int t = grid->AddItem();
            grid->SetTextMatrix(t, label, kTotal);
            // With subtotals the total adds the subtotal rows as they show (a numeric label column holds
            // the caption there); without, the new rows were summed above and only rows the grid held
            // before this load are read from their cells.
            std::vector<double> sums(numeric.size(), 0.0);
            bool any = false;
            if (group) {
                for (int r = fixed; r < t; ++r) {
                    // Only subtotal rows count here, since adding the detail rows as well would
                    // count each amount twice.
                    if (grid->RowData(r).toInt() != 1) continue;
                    any = true;
                    for (size_t i = 0; i < numeric.size(); ++i) sums[i] += Val(grid->TextMatrix(r, numeric[i]));
                }
            } else {
                sums = newSum;
                any = t > firstNew;
                for (int r = fixed; r < firstNew; ++r) {
                    any = true;
                    for (size_t i = 0; i < numeric.size(); ++i) sums[i] += Val(grid->TextMatrix(r, numeric[i]));
                }
            }
            if (any) writeSums(t, sums);
            auto cell = [&](const char* key) {
                const int c = grid->ColIndex(QString::fromLatin1(key));
                return c >= 0 ? Val(grid->TextMatrix(t, c)) : 0.0;
            };
            auto put = [&](const char* key, const QString& text) {
                const int c = grid->ColIndex(QString::fromLatin1(key));
                if (c >= 0) grid->SetTextMatrix(t, c, text);
            };
            if (grid->ColIndex(QStringLiteral("PerSumLR")) >= 0) {
                // Adding up the rows' percentages would mean nothing, so the sum in this cell is
                // replaced by one worked out from the totals: SumLR 30 on SumRealPrice 120 gives
                // 25.
                const double base = cell("SumRealPrice");
                // No sales to relate the profit to: the rate reads 0.
                put("PerSumLR", base != 0 ? numText(cell("SumLR") * 100 / base) : QStringLiteral("0"));
            }
            if (grid->ColIndex(QStringLiteral("PerAmount")) >= 0 && grid->ColIndex(QStringLiteral("PreAmount")) >= 0) {
                const double base = cell("PreAmount");
                put("PerAmount", base != 0 ? numText(cell("IncAmount") / base) : QStringLiteral("100"));
            }
            if (grid->ColIndex(QStringLiteral("PerSumPrice")) >= 0 && grid->ColIndex(QStringLiteral("PreSumPrice")) >= 0) {
                const double base = cell("PreSumPrice");
                put("PerSumPrice", base != 0 ? numText(cell("IncSumPrice") / base) : QStringLiteral("100"));
            }
        }
        GridFitRowNoWidth(grid);
        result = true;
        return true;
    });
    if (!ok) return false;
    return result;
}

// Appends a new total row on each call. With subtotalOnly just the rows marked 1 are added, which
// a grid with subtotals needs so that amounts are not counted twice.
void GridAddSumRow(GridModel* grid, Recordset*, bool subtotalOnly) {
    const int label = labelColumn(grid);
    const int t = grid->AddItem();
    grid->SetTextMatrix(t, label, kTotal);
    for (int r = grid->FixedRows(); r < t; ++r) {
        if (subtotalOnly && grid->RowData(r).toInt() != 1) continue;
        for (int c = 1; c < grid->Cols(); ++c)
            if (grid->IsNumericCol(c) && !perRowFigure(grid, c)) addInto(grid, t, r, c);
    }
}

// Without newRow the last row is taken as the total row and its figures are overwritten, so it
// must not be a data row then.
void GridAddSumRowEx(GridModel* grid, bool subtotalOnly, bool newRow) {
    const int label = labelColumn(grid);
    if (newRow) grid->AddItem();
    const int t = grid->Rows() - 1;
    // The cells have to start from 0 because addInto adds to what is there. The caption follows,
    // so the zeros do not overwrite it.
    for (int c = 1; c < grid->Cols(); ++c)
        if (grid->IsNumericCol(c)) grid->SetTextMatrix(t, c, QStringLiteral("0"));
    grid->SetTextMatrix(t, label, kTotal);
    for (int r = grid->FixedRows(); r < t; ++r) {
        if (subtotalOnly && grid->RowData(r).toInt() != 1) continue;
        for (int c = 1; c < grid->Cols(); ++c)
            if (grid->IsNumericCol(c) && !priceLike(grid, c)) addInto(grid, t, r, c);
    }
}

void GridRefreshSumRow(GridModel* grid) {
    if (!grid->HasDataRows()) return;
    const int label = labelColumn(grid);
    // The total row is recognised by its caption in the label column; only when the last row lacks
    // it is a row added, so the function can be called after every change.
    if (grid->TextMatrix(grid->Rows() - 1, label) != kTotal) grid->AddItem();
    const int t = grid->Rows() - 1;
    // Without this reset a second call would add the rows to the old total, turning 100 into 200.
    for (int c = 1; c < grid->Cols(); ++c)
        if (grid->IsNumericCol(c)) grid->SetTextMatrix(t, c, QStringLiteral("0"));
    grid->SetIsSubtotal(t, true);
    grid->SetTextMatrix(t, label, kTotal);
    for (int r = grid->FixedRows(); r < t; ++r)
        for (int c = 1; c < grid->Cols(); ++c)
            if (grid->IsNumericCol(c) && !priceLike(grid, c)) addInto(grid, t, r, c);
}

void GridSumToFooter(GridModel* list, GridModel* footer) {
    // Totals go into row 0 of the footer. Columns are paired by position, so both grids need the
    // same column order.
    if (!list || !footer || footer->Rows() < 1) return;
    // The row-number column widens with the lines' numbers: the totals stay under their columns.
    if (list->Cols() > 0 && footer->Cols() > 0 && footer->ColWidth(0) != list->ColWidth(0))
        footer->SetColWidth(0, list->ColWidth(0));
    // Only the columns that get a total start from 0: a "0" under a name or a price reads as a figure.
    for (int c = 1; c < list->Cols(); ++c)
        Step([&] {
            if (c < footer->Cols())
                footer->SetTextMatrix(0, c, list->IsNumericCol(c) && !priceLike(list, c) ? QStringLiteral("0") : QString());
        });
    // An empty list leaves the zeros in the footer and no caption.
    if (!list->HasDataRows()) return;
    const int label = labelColumn(list);
    Step([&] {
        if (label > 0 && label < footer->Cols()) footer->SetTextMatrix(0, label, kTotal);
    });
    // Row by row: a row's cells lie together, a column's are a row's width apart.
    std::vector<int> cols;
    std::vector<double> sums;
    for (int c = 1; c < list->Cols() && c < footer->Cols(); ++c) {
        if (!list->IsNumericCol(c) || priceLike(list, c)) continue;
        cols.push_back(c);
        sums.push_back(Val(footer->TextMatrix(0, c)));
    }
    for (int r = list->FixedRows(); r < list->Rows(); ++r)
        for (size_t i = 0; i < cols.size(); ++i) sums[i] += list->CellValue(r, cols[i]);
    for (size_t i = 0; i < cols.size(); ++i) footer->SetTextMatrix(0, cols[i], numText(sums[i]));
    Step([&] {
        // The rate column was skipped in the sums and is worked out from the footer's totals, so
        // this has to come after they are written: SumLR 30 on SumCost 120 gives 25. With no cost
        // the cell stays blank.
        const int rate = footer->ColIndex(QStringLiteral("SumLRRate"));
        if (rate < 0) return;
        auto total = [&](const char* key) {
            const int c = footer->ColIndex(QString::fromLatin1(key));
            return c >= 0 ? Val(footer->TextMatrix(0, c)) : 0.0;
        };
        const double cost = total("SumCost");
        if (cost != 0) footer->SetTextMatrix(0, rate, numText(total("SumLR") * 100 / cost));
    });
    Step([&] { footer->SetColWidth(0, list->ColWidth(0)); });
}

// ---- rows ----

void GridNumberRows(GridModel* grid, int row) {
    // Renumbers from the given row to the end, starting no higher than the first data row: with 2
    // fixed rows, row 5 gets number 4.
    if (!grid) return;
    for (int r = std::max(row, grid->FixedRows()); r < grid->Rows(); ++r)
        grid->SetTextMatrix(r, 0, QString::number(r - grid->FixedRows() + 1));
}

long GridInsertRow(GridModel* grid, bool after) {
    if (!grid) return 0;
    // A grid without a current row is put on row 0, so that there is a row to work from.
    if (grid->Row() < 0) Step([&] { grid->SetRow(0); });
    const int cur = std::max(0, grid->Row());
    int height = 0;
    Step([&] {
        // Read before the insertion, because a row inserted above shifts the current one down. Row
        // 0 lends no height, and 0 means none is set.
        if (cur != 0) height = grid->RowHeight(cur);
    });
    const int fixed = grid->FixedRows();
    // With one fixed row and the current row 3, the new row becomes 4 with after and 3 without. An
    // empty grid, or a current row within the header, gives the first data row.
    int pos = fixed;
    if (grid->HasDataRows() && cur >= fixed) pos = after ? cur + 1 : cur;
    else if (grid->HasDataRows() && grid->Cols() > 1 && grid->CellBackColor(fixed, 1) == sysColorInfoBk)
        pos = fixed + 1; // a highlighted first row stays on top
    Step([&] { grid->AddItem(QString(), pos); });
    // The new row becomes the current one; LoadGridByRs depends on this to insert several records
    // in order.
    Step([&] { grid->SetRow(pos); });
    if (height != 0) Step([&] { grid->SetRowHeight(pos, height); });
    return pos;
}
