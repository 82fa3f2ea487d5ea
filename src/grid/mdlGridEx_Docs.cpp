// Grid helpers of list and document windows: Enter moves, marks, code-column lists and approval columns.
#include <QHash>
#include <QImage>
#include <QPainter>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlJxc_ColorSize.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {
// Helps list and document windows with cell movement on Enter, record marks, drop-down lists,
// approval columns and size columns. A mark lives twice, in the table's MarkF field and as a
// picture in column 0; jumping between marks goes by the picture alone. Drop-down texts come from
// fixed lists, from queries or from the shared ComboListDict, which keeps a built list for later
// grids. New columns are appended at the right end, set up there and then moved, because a move
// makes their index stale.
const QString kDocsModule = QStringLiteral("mdlGridEx.");
} // namespace

namespace {

// As the grid's own keys move the current cell: Right to the next shown column, Home to the first, Down
// one row.
void docKeyRight(GridModel* g) {
    // Hidden columns are passed over; with no shown column further right the current cell stays
    // where it is.
    for (int c = g->Col() + 1; c < g->Cols(); ++c)
        if (!g->ColHidden(c)) {
            g->MoveTo(g->Row(), c);
            g->ShowCell(g->Row(), c);
            return;
        }
}

// Fixed columns do not count: the target is the first shown column after them, in the same row.
void docKeyHome(GridModel* g) {
    for (int c = g->FixedCols(); c < g->Cols(); ++c)
        if (!g->ColHidden(c)) {
            g->MoveTo(g->Row(), c);
            g->ShowCell(g->Row(), c);
            return;
        }
}

void docKeyDown(GridModel* g) {
    // On the last row nothing moves; adding a line is left to GridKeyEnter.
    if (g->Row() + 1 >= g->Rows()) return;
    g->MoveTo(g->Row() + 1, g->Col());
    g->ShowCell(g->Row(), g->Col());
}

// The cell must be current before EditCell, which takes no position of its own.
void docGoTo(GridModel* g, int row, int col) {
    g->MoveTo(row, col);
    g->ShowCell(row, col);
    g->EditCell();
}

QString markTable(const GridModel* g, const QString& table) { return table.isEmpty() ? g->Tag() : table; }

// The picture is what the grid knows of a mark, so GridShowMark has to follow a change of MarkF
// for the jumps to find it.
bool showsMark(const GridModel* g, int row) { return !g->CellPicture(row, 0).isNull(); }

} // namespace

void GridKeyEnter(GridModel* grid, long mode) {
    TrapVoid(kDocsModule, "GridKeyEnter", [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        if (mode == 2) {
            docKeyRight(grid);
            return;
        }
        if (mode != 0 && mode != 1) return;
        // The end of a line is tested before the column keys. With Amount as the last shown
        // column, Enter therefore goes to the first shown cell of the next row and does not reach
        // the Amount rule below. On the last row it stops at that row's first shown cell, and no
        // line is added.
        bool shownRight = false;
        for (int c = grid->Col() + 1; c < grid->Cols() && !shownRight; ++c) shownRight = !grid->ColHidden(c);
        if (!shownRight) {
            docKeyHome(grid);
            if (grid->Row() != grid->Rows() - 1) docKeyDown(grid);
            return;
        }
        auto goToCol = [&](const QString& key) {
            const int c = grid->ColIndex(key);
            // A missing column gives -1 and leaves the current cell alone, as does column 0.
            if (c > 0) docGoTo(grid, grid->Row(), c);
        };
        auto nextLine = [&] {
            // On the last row a new line is appended first, so that the row after the current one
            // exists. It gets its own empty clsMtl at once, so it has an object before the user
            // types a code.
            if (grid->Row() == grid->Rows() - 1) SetRowMtl(*grid, grid->AddItem(), std::make_shared<clsMtl>());
            const int code = grid->ColIndex(QStringLiteral("CLCode"));
            const int row = grid->Row() + 1;
            // Without a CLCode column the move keeps the current column and opens no editor.
            if (code > 0) docGoTo(grid, row, code);
            else grid->MoveTo(row, grid->Col());
        };
        // Amount is tested twice: mode 1 is caught by the first test and goes on to the price, so
        // only mode 0 falls through to the next line. CJPrice ends the line in both modes.
        const QString key = grid->ColKey(grid->Col());
        if (key == QLatin1String("CLCode")) goToCol(QStringLiteral("Amount"));
        else if (key == QLatin1String("Amount") && mode == 1) goToCol(QStringLiteral("CJPrice"));
        else if (key == QLatin1String("Amount") || key == QLatin1String("CJPrice")) nextLine();
        else docKeyRight(grid);
    });
}

const QImage& GridMarkPicture() {
    // Drawn on the first call and kept for the run; later calls return the same image by
    // reference.
    static const QImage picture = [] {
        QImage img(12, 12, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
        p.drawLine(2, 1, 2, 11);
        p.setBrush(QColor(0xe0, 0x20, 0x20));
        p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(11, 4), QPoint(3, 7)}));
        return img;
    }();
    return picture;
}

void GridShowMark(GridModel* grid, long row, long value) {
    ResumeNext([&] {
        if (!grid) return;
        // The value 1 sets the picture; any other puts in an empty variant, which showsMark reads
        // as no mark.
        grid->SetCellPicture(int(row), 0, value == 1 ? QVariant(GridMarkPicture()) : QVariant());
    });
}

// Flips the mark of each selected row by itself: rows with MarkF 1, 0, 1 end up as 0, 1, 0.
void GridSetMark(GridModel* grid, clsDbAdo* db, const QString& table) {
    if (!grid || !grid->HasDataRows()) return;
    const QString t = markTable(grid, table);
    const int idCol = grid->ColIndex(QStringLiteral("ID"));
    for (const int row : grid->SelectedRowList()) {
        // A fixed row in the selection ends the whole run, so rows listed after it keep their
        // marks.
        if (row < grid->FixedRows()) return;
        // Each row's own record: its ID cell, whatever its row data holds.
        qint64 id = 0;
        ResumeNext([&] { id = qint64(Round(Val(grid->TextMatrix(row, idCol)))); });
        RecordsetPtr rs;
        ResumeNext([&] {
            if (db) rs = db->OpenRs(QStringLiteral("Select * From ") + t + QStringLiteral(" Where ID=") + QString::number(id));
        });
        // A table without a MarkF column ends the work before this row's picture is touched.
        if (rs && rs->FieldIndex(QStringLiteral("MarkF")) < 0) return;
        // Stays 0 when the record is not found or the update fails, and the row is then shown
        // without a mark.
        long mark = 0;
        ResumeNext([&] {
            if (!rs || rs->Eof()) return;
            // A value of 1 turns to 0, anything else to 1. The field is read back after the
            // update, so the picture shows what the recordset holds.
            rs->SetField(QStringLiteral("MarkF"), CLng(Val(rs->Fields(QStringLiteral("MarkF")))) == 1 ? 0 : 1);
            rs->Update();
            mark = CLng(Val(rs->Fields(QStringLiteral("MarkF"))));
        });
        GridShowMark(grid, row, mark);
        if (rs) rs->Close();
    }
}

void GridClearMark(GridModel* grid, clsDbAdo* db, const QString& table) {
    if (!grid || !grid->HasDataRows()) return;
    const QString t = markTable(grid, table);
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (showsMark(grid, r)) GridShowMark(grid, r, 0);
    ResumeNext([&] {
        // The statement has no condition: it clears the marks of the whole table, including
        // records that the grid does not show. A grid without data rows returns earlier and leaves
        // the table as it is.
        if (db) db->ExecSQL(QStringLiteral("Update ") + t + QStringLiteral(" set MarkF =0"));
    });
}

// Looks from the row next to the current one to the end of the data in that direction and does not
// wrap round. From row 5, direction 1 tries 4, 3 and so on down to the first data row; if no mark
// turns up, the current cell stays. The column is kept on a move.
void GridGotoMark(GridModel* grid, long direction) {
    ResumeNext([&] {
        if (!grid || !grid->HasDataRows()) return;
        int from = 0, to = 0, step = 0;
        if (direction == 1) {
            from = grid->Row() - 1, to = grid->FixedRows(), step = -1;
        } else if (direction == 2) {
            // With a fixed row as the current one, a search for the next mark does nothing.
            if (grid->Row() < grid->FixedRows()) return;
            from = grid->Row() + 1, to = grid->Rows() - 1, step = 1;
        } else {
            return;
        }
        // One loop serves both directions, so the end test turns with the sign of step.
        for (int r = from; step < 0 ? r >= to : r <= to; r += step)
            if (r >= 0 && r < grid->Rows() && showsMark(grid, r)) {
                grid->MoveTo(r, grid->Col());
                grid->ShowCell(r, grid->Col());
                return;
            }
    });
}

void InitGridComboList(GridModel* grid, long gridType, bool editEntry) {
    TrapVoid(kDocsModule, "InitGridComboList", [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        // Keys are in lower case because the column keys are lowered before the lookup. In an
        // entry such as "#1;已审核" the number is the cell's value and the text after the semicolon
        // is what is shown.
        static const QHash<QString, QString> fixed{
            {QStringLiteral("sex"), QStringLiteral("男|女")},
            {QStringLiteral("checkflag"), QStringLiteral("#1;已审核|#0;未审核")},
            {QStringLiteral("useflag"), QStringLiteral("可用|不可用")},
            {QStringLiteral("zzstate"), QStringLiteral("#1;离职|#0;在职")},
            {QStringLiteral("ygstyle"), QStringLiteral("#0;临时工|#1;正式员工|#2;离休|#3;退休|")},
            {QStringLiteral("htsftype"), QStringLiteral("#1;收款|#-1;付款")},
            {QStringLiteral("htsftypeex"), QStringLiteral("收款|付款")},
            {QStringLiteral("state"), QStringLiteral("|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用")},
            {QStringLiteral("jhtype"), QStringLiteral("#0;固定时间循环|#1;按运转时间循环|#2;单次计划")},
            {QStringLiteral("jhstate"),
             QStringLiteral("#0;结束|#1;有效|#2;已过期计划|#3;今日计划|#4;明日计划|#5;30日内计划|#6;更长时间计划|#7;超过运转小时")},
        };
        for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
            // The list is looked up under the column's own key, while code may be redirected to
            // another key for ComboListDict: both department columns use the list of "department".
            // The branches that end in continue set their own list or none, so they get no edit
            // entry.
            const QString key = grid->ColKey(c).toLower();
            QString list = fixed.value(key);
            QString code = key;
            if (key == QLatin1String("olddepartment") || key == QLatin1String("newdepartment")) code = QStringLiteral("department");
            else if (key == QLatin1String("idclass")) code = QStringLiteral("certtype");
            else if (key == QLatin1String("clcode") || key == QLatin1String("customer") || key == QLatin1String("vender")) continue;
            else if (key == QLatin1String("permid")) {
                // A user's permission group is shown by its name, as the user editor offers it; 0 is no group
                // (the built-in user's) and shows as nothing.
                QString groups;
                bool zeroNamed = false;
                const RecordsetPtr rs = gDbData ? gDbData->OpenRs(QStringLiteral("Select ID, Name From Sys_PermGroup Order By OrderNo, ID"))
                                                : nullptr;
                for (; rs && !rs->Eof(); rs->MoveNext()) {
                    const QString id = CStr(rs->Fields(0));
                    zeroNamed = zeroNamed || id == QLatin1String("0");
                    groups += QStringLiteral("|#") + id + u';' + CStr(rs->Fields(1));
                }
                // An empty entry for 0 goes in front unless a group really has ID 0. With one
                // group 1 named Staff the list is "|#0;|#1;Staff".
                if (!zeroNamed) groups.prepend(QStringLiteral("|#0;"));
                grid->SetColComboList(c, groups);
                continue;
            } else if (key == QLatin1String("dbid")) {
                // A flow's record kind is shown by the name its picker offers; a number no kind has stays shown.
                QString kinds;
                const RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select ID, Caption From DBTblList Order By ID"))
                                               : nullptr;
                for (; rs && !rs->Eof(); rs->MoveNext())
                    kinds += QStringLiteral("|#") + CStr(rs->Fields(0)) + u';' + CStr(rs->Fields(1));
                // With nothing read the column gets no list, and its plain numbers stay visible.
                if (!kinds.isEmpty()) grid->SetColComboList(c, kinds);
                continue;
            } else if (key == QLatin1String("groupid")) {
                // A list that keeps its rows' group by number (the transfers' 资产类别) shows the group's name.
                const RecordsetPtr kind = gDbSys ? gDbSys->OpenRsParams(
                                                       QStringLiteral("Select TableGroup From DBTblList Where GridType=?"),
                                                       {qlonglong(gridType)})
                                                 : nullptr;
                const QString table = kind && !kind->Eof() ? kind->FieldText(0).trimmed() : QString();
                // The table name becomes part of the statement's text, where a parameter cannot
                // stand, so it must be a plain identifier. Otherwise the column is left without a
                // list.
                if (table.isEmpty() || !IsPlainIdent(table) || !gDbData) continue;
                QString groups;
                const RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select ID, Name From ") + table + QStringLiteral(" Order By ID"));
                for (; rs && !rs->Eof(); rs->MoveNext())
                    groups += QStringLiteral("|#") + CStr(rs->Fields(0)) + u';' + CStr(rs->Fields(1));
                if (!groups.isEmpty()) grid->SetColComboList(c, groups);
                continue;
            } else if (key == QLatin1String("mtltype")) {
                grid->SetColComboList(c, QStringLiteral("|#0;一般商品类|#1;人工服务类|#2;房间包房类|#3;菜品类(经营性)|#7;费用杂费类"));
                continue;
            }
            // A definition in ComboListDict replaces the fixed list of the same key. "null" in
            // Func marks a list that has not been built yet.
            if (auto it = ComboListDict.find(code); it != ComboListDict.end()) {
                // Built once per account set; the text stays in the definition for every grid.
                if (it->Func == QLatin1String("null")) it->Func = GetTypeListString(code, it->Name, it->Key);
                list = it->Func;
            }
            // A column without a list is passed over, so editEntry does not give it a lone edit
            // entry.
            if (list.isEmpty()) continue;
            // The text is brought to one form before the edit entry is added: "收款|付款" becomes
            // "|收款|付款", and with editEntry "|收款|付款|      编辑...|". A list that is a single bar
            // counts as empty.
            if (!list.startsWith(QLatin1Char('|'))) list.prepend(QLatin1Char('|'));
            if (list == QLatin1String("|")) list.clear();
            if (editEntry) list += QStringLiteral("|      编辑...|");
            grid->SetColComboList(c, list);
        }
    });
}

// ---- approval columns ----

namespace {

// Appends a column at the right end, writes the caption into each fixed row and returns the index.
// That index holds only until a column is moved.
int addAuthCol(GridModel* g, const QString& key, const QString& caption, bool merge, int dataType) {
    const int c = g->Cols();
    g->SetCols(c + 1);
    g->SetColKey(c, key);
    for (int r = 0; r < g->FixedRows(); ++r) g->SetTextMatrix(r, c, caption);
    g->SetMergeCol(c, merge);
    g->SetColDataType(c, dataType);
    g->SetColAlignment(c, galCenterCenter);
    return c;
}

} // namespace

void GridAddAuthCols(GridModel* grid, long state) {
    TrapVoid(kDocsModule, "GridAddAuthCols", [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        if (state == 1) {
            // Each column is moved to position 1 and pushes the earlier ones right, so the calls
            // run in reverse of the final order. For state 1 the grid reads, from column 1 on:
            // @IsLock, @AuthPass, @AuthNoPass, @AuthNote.
            grid->MoveColumn(addAuthCol(grid, QStringLiteral("@AuthNote"), QStringLiteral("审核\r建议"), true, gdtSingle), 1);
            grid->MoveColumn(addAuthCol(grid, QStringLiteral("@AuthNoPass"), QStringLiteral("审核\r未通过"), false, gdtBoolean), 1);
            grid->MoveColumn(addAuthCol(grid, QStringLiteral("@AuthPass"), QStringLiteral("审核\r通过"), true, gdtBoolean), 1);
        } else {
            grid->MoveColumn(addAuthCol(grid, QStringLiteral("@AuthSubmit"), QStringLiteral("是否提交审核"), true, gdtBoolean), 1);
        }
        const int lock = addAuthCol(grid, QStringLiteral("@IsLock"), QStringLiteral("锁定"), true, gdtBoolean);
        // Width and hiding are set before the move, while lock is still the column's index.
        grid->SetColWidth(lock, 1);
        grid->SetColHidden(lock, true);
        grid->MoveColumn(lock, 1);
    });
}

// True hides the column and false shows it, whatever the method's name suggests; a grid without
// the column is left alone.
void GridShowAuthSubmit(GridModel* grid, bool hidden) {
    const int c = grid->ColIndex(QStringLiteral("@AuthSubmit"));
    if (c > 0) grid->SetColHidden(c, hidden);
}

void GridUpdateSizeColList(long groupId, GridModel* grid, bool headerFlag) {
    TrapVoid(kDocsModule, "GridUpdateSizeColList", [&] {
        // Groups are keyed by number plus "K", so group 3 is "3K". An unknown group returns before
        // a column has been hidden.
        const CalcParmDict* sizes = FZSizeDic.Group(QString::number(groupId) + QLatin1Char('K'));
        if (!sizes) return;
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        // The captioned size columns are hidden first, and the loop below shows again those that
        // belong to the group.
        for (int c = grid->FixedCols(); c < grid->Cols(); ++c)
            if (grid->TextMatrix(0, c).startsWith(QStringLiteral("尺码"))) grid->SetColHidden(c, true);
        const int p = grid->ColIndex(QStringLiteral("SizeEx"));
        const QList<clsCalcParm>& items = sizes->Items();
        // Goes backwards because each new column is put at the same position p and pushes the
        // previous one right. For S, M, L the order of insertion is L, M, S, which leaves S, M, L
        // in front of SizeEx.
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            const int at = grid->ColIndex(it->Key);
            // A column the grid already has is shown where it stands and is not moved.
            if (at >= 1) {
                grid->SetColHidden(at, false);
                continue;
            }
            grid->SetCols(grid->Cols() + 1);
            const int c = grid->Cols() - 1;
            grid->SetColKey(c, it->Key);
            // The width grows with the name, 200 for each character: "XXL" gets 600.
            grid->SetColWidth(c, 200 * int(it->Name.size()));
            // Val takes the leading number of the key, so a key "12K" would store 12.
            grid->SetCellData(0, c, qlonglong(Round(Val(it->Key))));
            if (!headerFlag) {
                const QString head = QStringLiteral("尺码") + QLatin1Char('\r') + it->Name;
                // A grid without fixed rows still gets the heading in row 0, the row the hiding
                // loop above reads.
                const int last = grid->FixedRows() == 0 ? 1 : grid->FixedRows();
                for (int r = 0; r < last; ++r) grid->SetTextMatrix(r, c, head);
            }
            grid->SetColAlignment(c, galCenterCenter);
            // Without a SizeEx column the new column stays at the right end.
            if (p < 0) Err::Raise(381, QStringLiteral("下标越界"));
            grid->MoveColumn(c, p);
        }
    });
}
