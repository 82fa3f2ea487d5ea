#include "goods/mdlMtl.h"

#include <QVariant>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "goods/GoodsEdit.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/RowNumberWidth.h"
#include "services/mdlIndex_IDs.h"
#include "util/Err.h"
#include "util/vb.h"

// Names of their own: the unity build compiles this file together with others.
namespace {

const QString kMtlWho = QStringLiteral("mdlMtl");

// Runs one step; a failure of the given number (a missing column or item) is passed over, any other
// goes on to the procedure's trap.
template <class F>
void mtlPassOver(long number, F&& f) {
    try {
        f();
    } catch (const VbError& e) {
        if (e.Number != number) throw;
        Err::Clear();
    }
}

// ---- the writer's keys ----

struct OutKey {
    const char* key;
    QString (*text)(clsMtl&);
    qint64 (*whole)(clsMtl&);
    double (*number)(clsMtl&);
};
#define OUT_TEXT(k, expr) {k, [](clsMtl& m) { return QString(expr); }, nullptr, nullptr}
#define OUT_WHOLE(k, expr) {k, nullptr, [](clsMtl& m) { return qint64(expr); }, nullptr}
#define OUT_NUM(k, expr) {k, nullptr, nullptr, [](clsMtl& m) { return double(expr); }}

// In the order of the key table; JS before PerJS, whose reading makes a JS of 0 one.
const OutKey kMtlOut[] = {
    OUT_TEXT("Code", m.Code), OUT_TEXT("CodeEx", m.CodeEx), OUT_TEXT("BarCode", m.BarCode),
    OUT_TEXT("Color", m.Color), OUT_TEXT("SizeEx", m.SizeEx), OUT_TEXT("PinPai", m.PinPai),
    OUT_TEXT("PiHao", m.PiHao), OUT_TEXT("FCode", m.FCode), OUT_TEXT("PosCode", m.PosCode),
    OUT_TEXT("EmpMan", m.EmpMan), OUT_TEXT("MoneyType", m.MoneyType), OUT_TEXT("Name", m.Name),
    OUT_TEXT("XHType", m.XHType), OUT_TEXT("Unit", m.Unit), OUT_TEXT("ProductArea", m.ProductArea),
    OUT_TEXT("Remark", m.Remark), OUT_TEXT("Memos", m.Memos), OUT_TEXT("CusText1", m.CusText1),
    OUT_TEXT("CusText2", m.CusText2), OUT_TEXT("CusText3", m.CusText3), OUT_TEXT("CusText4", m.CusText4),
    OUT_TEXT("CusText5", m.CusText5), OUT_TEXT("XQDate", m.XQDate), OUT_TEXT("SJJHDate", m.SJJHDate),
    OUT_TEXT("SName", m.sName), OUT_TEXT("CLCode", m.Code), OUT_TEXT("CLName", m.Name),
    OUT_TEXT("GroupName", m.GroupName), OUT_TEXT("XFDate", m.XFDate), OUT_TEXT("FZUnit", m.FZUnit()),
    OUT_TEXT("RelBillCode", m.RelBillCode), OUT_TEXT("RelBillDate", m.RelBillDate),
    OUT_WHOLE("ID", m.ID), OUT_WHOLE("OrderNo", m.OrderNo), OUT_WHOLE("AgioFlag", m.AgioFlag),
    OUT_WHOLE("UseDate", m.UseDate), OUT_WHOLE("MtlType", m.MtlType), OUT_WHOLE("RateType", m.RateType),
    OUT_WHOLE("ColorGroupID", m.ColorGroupID), OUT_WHOLE("SizeGroupID", m.SizeGroupID),
    OUT_WHOLE("RelOrderType", m.RelOrderType),
    OUT_NUM("Amount", m.Amount()), OUT_NUM("CostPrice", m.CostPrice), OUT_NUM("Price1", m.Price1),
    OUT_NUM("Price2", m.Price2), OUT_NUM("JF", m.JF), OUT_NUM("JS", m.JS), OUT_NUM("CusVal1", m.CusVal1),
    OUT_NUM("CusVal2", m.CusVal2), OUT_NUM("CusVal3", m.CusVal3), OUT_NUM("OriginPrice", m.OriginPrice()),
    OUT_NUM("CJPrice", m.CJPrice()), OUT_NUM("Agio", m.Agio()), OUT_NUM("Price", m.ListPrice()),
    OUT_NUM("AmountExec", m.AmountExec), OUT_NUM("PDAmount", m.PDAmount), OUT_NUM("BuyPrice", m.BuyPrice),
    OUT_NUM("SalePrice", m.SalePrice), OUT_NUM("PerJS", m.PerJS()), OUT_NUM("UBAmount", m.UBAmount()),
    OUT_NUM("UAmount1", m.UAmount1()), OUT_NUM("UAmount2", m.UAmount2()),
    OUT_NUM("QMAmount", m.PDAmount - m.Amount()),
};
#undef OUT_TEXT
#undef OUT_WHOLE
#undef OUT_NUM
constexpr int kMtlOutCount = int(std::size(kMtlOut));

// The grid's column of each writer key (-1 when absent; a key on column 0 counts as absent).
std::vector<int> mtlOutColumns(const GridModel& grid) {
    std::vector<int> cols(kMtlOutCount);
    for (int i = 0; i < kMtlOutCount; ++i) {
        const int c = grid.ColIndex(QLatin1String(kMtlOut[i].key));
        cols[size_t(i)] = c > 0 ? c : -1;
    }
    return cols;
}

// The state marks of a line, in the order they are painted: a later one paints over an earlier one.
enum MtlMark : quint8 { MarkUnsaved = 1, MarkShadow = 2, MarkEdited = 4 };

quint8 mtlMarks(const clsMtl& m) {
    quint8 marks = 0;
    if (!m.IsSaved) marks |= MarkUnsaved;
    if (m.Amount() < 0 || m.TDFlag != 0) marks |= MarkShadow;
    if (m.EditFlag == 1) marks |= MarkEdited;
    return marks;
}

// Paints one mark over rows r1 to r2: the first four columns (or as many as a narrower grid has), the
// whole row for an edited line. None is ever cleared here.
void paintMark(GridModel* grid, quint8 mark, int r1, int r2) {
    const int right = mark == MarkEdited ? grid->Cols() - 1 : std::min(3, grid->Cols() - 1);
    const quint32 color = mark == MarkShadow ? quint32(sysColorBtnShadow) : kMtlUnsavedColor;
    mtlPassOver(381, [&] { grid->SetCellBackColor(r1, 0, r2, right, color); });
}

// The record's cells, without the marks.
void writeMtlCells(GridModel* grid, const std::vector<int>& cols, const std::shared_ptr<clsMtl>& mtl, int row) {
    clsMtl& m = *mtl;
    mtlPassOver(381, [&] { SetRowMtl(*grid, row, mtl); });
    mtlPassOver(381, [&] {
        grid->SetTextMatrixWhole(row, 0, qint64(row) - grid->FixedRows() + 1);
        GridFitRowNumber(grid, qint64(row) - grid->FixedRows() + 1);
    });
    for (int i = 0; i < kMtlOutCount; ++i) {
        const int c = cols[size_t(i)];
        if (c < 0) continue;
        const OutKey& k = kMtlOut[i];
        mtlPassOver(381, [&] {
            if (k.text) grid->SetTextMatrix(row, c, k.text(m));
            else if (k.whole) grid->SetTextMatrixWhole(row, c, k.whole(m));
            else grid->SetTextMatrixNumber(row, c, k.number(m));
        });
    }
}

bool writeMtlRow(GridModel* grid, const std::vector<int>& cols, const std::shared_ptr<clsMtl>& mtl, int row, bool refresh) {
    if (!mtl) return false;
    const bool written = Trap(kMtlWho, "UpdateMtlToGrid", false, [&] {
        writeMtlCells(grid, cols, mtl, row);
        const quint8 marks = mtlMarks(*mtl);
        for (const quint8 mark : {MarkUnsaved, MarkShadow, MarkEdited})
            if (marks & mark) paintMark(grid, mark, row, row);
        return true;
    });
    if (written && refresh) UpdateTailGridByRow(grid, row);
    return written;
}

// ---- the computed columns ----

struct TailKey {
    const char* key;
    double (*value)(clsMtl&, int money);
};

// In the order they are worked out: the unit split is computed again only where the grid shows its rest.
const TailKey kMtlTail[] = {
    {"Amount", [](clsMtl& m, int) { return m.Amount(); }},
    {"UBAmount",
     [](clsMtl& m, int) {
         m.IsNeedCalcUnit = true;
         m.CalcFJAmount();
         return m.UBAmount();
     }},
    {"UAmount1", [](clsMtl& m, int) { return m.UAmount1(); }},
    {"UAmount2", [](clsMtl& m, int) { return m.UAmount2(); }},
    {"UPrice1", [](clsMtl& m, int) { return m.UPrice1(); }},
    {"Agio", [](clsMtl& m, int) { return m.Agio(); }},
    {"Cess", [](clsMtl& m, int) { return m.Cess; }},
    {"OriginPrice", [](clsMtl& m, int) { return m.OriginPrice(); }},
    {"CostPrice", [](clsMtl& m, int) { return m.CostPrice; }},
    {"CJPrice", [](clsMtl& m, int) { return m.CJPrice(); }},
    // 单价 is the price the line's 折扣 applies to, on every line whatever road priced it.
    {"Price", [](clsMtl& m, int) { return Round(m.ListPrice(), 4); }},
    {"SumCess", [](clsMtl& m, int money) { return Round(m.SumCess(), money); }},
    {"SumP", [](clsMtl& m, int money) { return Round(m.SumP(), money); }},
    {"SumJF", [](clsMtl& m, int) { return m.SumJF(); }},
    {"SumYH", [](clsMtl& m, int) { return m.SumYH(); }},
    // The rounded amount less the rounded tax: net and tax add up to the line's amount as shown.
    {"SumHK", [](clsMtl& m, int money) { return Round(Round(m.SumP(), money) - Round(m.SumCess(), money), money); }},
    {"SumPEx", [](clsMtl& m, int) { return m.SumPEx(); }},
    {"SumLR", [](clsMtl& m, int) { return m.SumLR(); }},
    {"SumLRRate", [](clsMtl& m, int) { return m.SumLRRate(); }},
    {"SumCost", [](clsMtl& m, int) { return m.SumCost(); }},
};
constexpr int kMtlTailCount = int(std::size(kMtlTail));

struct TailColumns {
    int col[kMtlTailCount];
    int expDate;
};

TailColumns mtlTailColumns(const GridModel& grid) {
    TailColumns t{};
    for (int i = 0; i < kMtlTailCount; ++i) t.col[i] = grid.ColIndex(QLatin1String(kMtlTail[i].key));
    t.expDate = grid.ColIndex(QStringLiteral("ExpDate"));
    return t;
}

void writeTailRow(GridModel* grid, const TailColumns& cols, int row) {
    TrapVoid(kMtlWho, "UpdateTailGridByRow", [&] {
        const std::shared_ptr<clsMtl> held = GetRowMtl(*grid, row);
        if (!held) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        clsMtl& m = *held;
        const int money = int(MoneyLen);
        for (int i = 0; i < kMtlTailCount; ++i) {
            const int c = cols.col[i];
            if (c > 0) mtlPassOver(381, [&] { grid->SetTextMatrixNumber(row, c, kMtlTail[i].value(m, money)); });
        }
        // The batch number starts with the production date, yyyyMMdd.
        if (Len(m.PiHao) >= 8) {
            const QString made = Mid(m.PiHao, 1, 4) + u'-' + Mid(m.PiHao, 5, 2) + u'-' + Mid(m.PiHao, 7, 2);
            if (IsDate(made))
                m.ExpDate = DateAdd(QStringLiteral("m"), double(m.UseDate), CDate(made)).toString(QStringLiteral("yyyy-MM-dd"));
            // CDate raises on an expiry date that is no date: the column is then left as it was.
            if (DateDiff(QStringLiteral("d"), CDate(QStringLiteral("1901-01-01")), CDate(m.ExpDate)) < 0) m.ExpDate.clear();
        }
        if (cols.expDate > 0) mtlPassOver(381, [&] { grid->SetTextMatrix(row, cols.expDate, m.ExpDate); });
    }, QString::number(row));
}

// ---- reading ----

double cellNumber(const QString& text) { return Val(text); }
long cellWhole(const QString& text) { return CLng(QVariant(Val(text))); }

} // namespace

bool UpdateMtlToGrid(GridModel* grid, const std::shared_ptr<clsMtl>& mtl, int row, bool refresh) {
    if (!mtl || !grid) return false;
    return writeMtlRow(grid, mtlOutColumns(*grid), mtl, row, refresh);
}

bool UpdateMtlsToGrid(GridModel* grid, const std::vector<std::shared_ptr<clsMtl>>& lines, int firstRow, bool refresh) {
    if (!grid || firstRow < 0) return false;
    const int n = int(lines.size());
    if (firstRow + n > grid->Rows()) grid->SetRows(firstRow + n);
    const std::vector<int> cols = mtlOutColumns(*grid);
    std::optional<TailColumns> tail;
    if (refresh) tail = mtlTailColumns(*grid);
    // Each row's marks as its record stood when written (the computed columns may touch the record);
    // painted afterwards a run of rows at a time, every row's marks in the order UpdateMtlToGrid paints them.
    std::vector<quint8> marks(size_t(n), 0);
    bool all = true;
    for (int i = 0; i < n; ++i) {
        const std::shared_ptr<clsMtl>& mtl = lines[size_t(i)];
        const int row = firstRow + i;
        const bool written = mtl && Trap(kMtlWho, "UpdateMtlToGrid", false, [&] {
            writeMtlCells(grid, cols, mtl, row);
            marks[size_t(i)] = mtlMarks(*mtl);
            return true;
        });
        if (!written) {
            all = false;
            continue;
        }
        if (tail) writeTailRow(grid, *tail, row);
    }
    for (const quint8 mark : {MarkUnsaved, MarkShadow, MarkEdited}) {
        for (int i = 0; i < n;) {
            if (!(marks[size_t(i)] & mark)) {
                ++i;
                continue;
            }
            int j = i;
            while (j + 1 < n && (marks[size_t(j + 1)] & mark)) ++j;
            paintMark(grid, mark, firstRow + i, firstRow + j);
            i = j + 1;
        }
    }
    return all;
}

namespace {

// The reader's keys in the order they are read: a later key wins over an earlier one of the same member.
struct InKey {
    const char* key;
    void (*take)(clsMtl&, const QString&);
};
#define IN_KEY(k, stmt) {k, [](clsMtl& m, const QString& t) { stmt; }}
const InKey kMtlIn[] = {
    IN_KEY("ID", if (cellNumber(t) > 0) m.ID = cellWhole(t)), IN_KEY("Code", m.Code = t),
    IN_KEY("CLName", m.Name = t), IN_KEY("CLCode", m.Code = t), IN_KEY("CodeEx", m.CodeEx = t),
    IN_KEY("BarCode", m.BarCode = t), IN_KEY("Color", m.Color = t), IN_KEY("SizeEx", m.SizeEx = t),
    IN_KEY("PinPai", m.PinPai = t), IN_KEY("PiHao", m.PiHao = t), IN_KEY("ExpDate", m.ExpDate = t),
    IN_KEY("FCode", m.FCode = t), IN_KEY("PosCode", m.PosCode = t), IN_KEY("EmpMan", m.EmpMan = t),
    IN_KEY("MoneyType", m.MoneyType = t), IN_KEY("SName", m.sName = t), IN_KEY("Name", m.Name = t),
    IN_KEY("CostPrice", m.CostPrice = cellNumber(t)), IN_KEY("Price1", m.Price1 = cellNumber(t)),
    IN_KEY("Price2", m.Price2 = cellNumber(t)),
    // The price with tax follows from the deal price and the tax rate; the cell is the sale price.
    IN_KEY("Price", m.SalePrice = cellNumber(t)), IN_KEY("OriginPrice", m.SetOriginPrice(cellNumber(t))),
    IN_KEY("CJPrice", m.SetCJPrice(cellNumber(t))), IN_KEY("Cess", m.Cess = cellNumber(t)),
    IN_KEY("Amount", m.SetAmount(cellNumber(t))), IN_KEY("JS", m.JS = cellNumber(t)),
    IN_KEY("Agio", m.SetAgio(cellNumber(t))), IN_KEY("AgioFlag", m.AgioFlag = cellWhole(t)),
    IN_KEY("JF", m.JF = cellNumber(t)), IN_KEY("XHType", m.XHType = t), IN_KEY("Unit", m.Unit = t),
    IN_KEY("ProductArea", m.ProductArea = t), IN_KEY("Remark", m.Remark = t), IN_KEY("Memos", m.Memos = t),
    IN_KEY("UseDate", m.UseDate = cellWhole(t)), IN_KEY("CusVal1", m.CusVal1 = cellNumber(t)),
    IN_KEY("CusVal2", m.CusVal2 = cellNumber(t)), IN_KEY("CusVal3", m.CusVal3 = cellNumber(t)),
    IN_KEY("CusText1", m.CusText1 = t), IN_KEY("CusText2", m.CusText2 = t), IN_KEY("CusText3", m.CusText3 = t),
    IN_KEY("CusText4", m.CusText4 = t), IN_KEY("CusText5", m.CusText5 = t), IN_KEY("SJJHDate", m.SJJHDate = t),
    IN_KEY("XQDate", m.XQDate = t),
};
#undef IN_KEY

} // namespace

void UpdateGridRowToMtl(GridModel* grid, int row, clsMtl& m) {
    TrapVoid(kMtlWho, "UpdateGridRowToMtl", [&] {
        m.OrderNo = row;
        // Keys on column 0 or absent are passed over.
        for (const InKey& k : kMtlIn) {
            const int c = grid->ColIndex(QLatin1String(k.key));
            if (c > 0) mtlPassOver(3265, [&] { k.take(m, grid->TextMatrix(row, c)); });
        }
    }, QString::number(row));
}

std::shared_ptr<clsMtl> RowMtlOrFromCells(GridModel* grid, int row) {
    std::shared_ptr<clsMtl> line = GetRowMtl(*grid, row);
    if (line) return line;
    line = std::make_shared<clsMtl>();
    UpdateGridRowToMtl(grid, row, *line);
    SetRowMtl(*grid, row, line);
    return line;
}

bool UpdateCellToMtl(clsMtl& m, const QString& key, const QString& text) {
    for (const InKey& k : kMtlIn)
        if (key == QLatin1String(k.key)) {
            k.take(m, text);
            return true;
        }
    return false;
}

void UpdateGridRowToMtlEx(GridModel* grid, int row, clsMtl& m) {
    TrapVoid(kMtlWho, "UpdateGridRowToMtlEx", [&] {
        // Asked for whether the grid has the column or not: a missing one fails the reading here.
        auto cell = [&](const char* key) { return grid->TextMatrix(row, grid->ColIndex(QLatin1String(key))); };
        auto rd = [&](const char* key, auto&& take) {
            const int c = grid->ColIndex(QLatin1String(key));
            if (c > 0) mtlPassOver(3265, [&] { take(grid->TextMatrix(row, c)); });
        };
        m.Code = cell("Code");
        m.Name = cell("Name");
        m.OrderNo = row;
        rd("CostPrice", [&](const QString& t) { m.CostPrice = cellNumber(t); });
        rd("OriginPrice", [&](const QString& t) { m.SetOriginPrice(cellNumber(t)); });
        rd("CJPrice", [&](const QString& t) { m.SetCJPrice(cellNumber(t)); });
        rd("Cess", [&](const QString& t) { m.Cess = cellNumber(t); });
        m.SetAmount(cellNumber(cell("Amount")));
        rd("Agio", [&](const QString& t) { m.SetAgio(cellNumber(t)); });
        rd("JF", [&](const QString& t) { m.JF = cellNumber(t); });
        m.XHType = cell("XHType");
        m.Unit = cell("Unit");
        m.ProductArea = cell("ProductArea");
        rd("UseDate", [&](const QString& t) { m.UseDate = cellWhole(t); });
    }, QString::number(row));
}

void UpdateTailGridByRow(GridModel* grid, int row) { writeTailRow(grid, mtlTailColumns(*grid), row); }

// ---- goods tables ----

namespace {

// What the ledger owns of the stored goods rs found (none when it found none) against what mtl would write;
// raises when the record may not be written.
GoodsLedgerState goodsLedgerOf(clsDbAdo& db, Recordset& rs, const clsMtl& mtl) {
    GoodsLedgerState state;
    if (!rs.Eof() && !ReadGoodsLedgerState(db, long(Val(rs.Fields(QStringLiteral("ID")))), QString(), state))
        Err::Raise(-1, db.ErrText());
    const GoodsLedgerVerdict v = CheckGoodsLedgerFields(state, mtl.CostPrice, mtl.Unit);
    if (!v.why.isEmpty()) Err::Raise(5, v.why);
    if (v.unitChanged) Err::Raise(5, QStringLiteral("有出入库记录的商品不能改变单位：") + state.unit + QStringLiteral("→") + mtl.Unit);
    return state;
}

} // namespace

void AddEditMtl(clsMtl& mtl) {
    TrapVoid(WhoOf(&mtl), "AddEditMtl", [&] {
        clsDbAdo* db = gDbData.get();
        if (!db) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        DbTransaction tx(db);
        // The code is bound: a quote in it is part of the code.
        const RecordsetPtr rs = db->OpenRsParams(QStringLiteral("Select * From Pub_CJB Where Code = ?"), {mtl.Code});
        if (!rs) Err::Raise(-1, db->ErrText());
        const GoodsLedgerState state = goodsLedgerOf(*db, *rs, mtl);
        if (!rs->Eof()) {
            rs->MoveFirst();
            // The catalogue's IDs stay unique: the found row keeps its own, whatever the record carries.
            const QVariant keep = rs->Fields(QStringLiteral("ID"));
            mtl.Serial(false, rs.get());
            rs->SetField(QStringLiteral("ID"), keep);
            if (state.held) rs->SetField(QStringLiteral("CostPrice"), state.cost);
        } else {
            rs->AddNew();
            mtl.ID = GetMaxID(db, QStringLiteral("Pub_CJB"));
            rs->SetField(QStringLiteral("ID"), qint32(mtl.ID));
            mtl.Serial(false, rs.get());
        }
        if (!rs->Update()) Err::Raise(-1, rs->ErrText());
        rs->Close();
        if (tx.Open() && !tx.Commit()) Err::Raise(-1, db->ErrText());
    });
}

bool AddEditRsMtl(clsMtl& mtl, const QString& table) {
    return Trap(WhoOf(&mtl), "AddEditRsMtl", false, [&] {
        clsDbAdo* db = gDbData.get();
        if (!db) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        if (!IsPlainIdent(table)) Err::Raise(5, QStringLiteral("无效的表名: ") + table);
        DbTransaction tx(db);
        const RecordsetPtr rs =
            db->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code = ?"), {mtl.Code});
        if (!rs) Err::Raise(-1, db->ErrText());
        const bool catalogue = table.compare(QLatin1String("Pub_CJB"), Qt::CaseInsensitive) == 0;
        const GoodsLedgerState state = catalogue ? goodsLedgerOf(*db, *rs, mtl) : GoodsLedgerState{};
        if (!rs->Eof()) {
            rs->MoveFirst();
        } else {
            rs->AddNew();
            mtl.ID = GetMaxID(db, table);
            rs->SetField(QStringLiteral("ID"), qint32(mtl.ID));
        }
        // A column the table lacks is passed over (SetField ignores it).
        rs->SetField(QStringLiteral("CustomerID"), qint32(mtl.CustomerID));
        rs->SetField(QStringLiteral("Code"), mtl.Code);
        rs->SetField(QStringLiteral("Name"), mtl.Name);
        rs->SetField(QStringLiteral("ProductArea"), mtl.ProductArea);
        rs->SetField(QStringLiteral("XHType"), mtl.XHType);
        rs->SetField(QStringLiteral("GroupID"), qint32(mtl.GroupID));
        rs->SetField(QStringLiteral("Unit"), mtl.Unit);
        rs->SetField(QStringLiteral("BuyPrice"), mtl.BuyPrice);
        rs->SetField(QStringLiteral("SalePrice"), mtl.SalePrice);
        rs->SetField(QStringLiteral("CostPrice"), state.held ? state.cost : mtl.CostPrice);
        rs->SetField(QStringLiteral("JF"), mtl.JF);
        rs->SetField(QStringLiteral("UpAmount"), mtl.UpAmount);
        rs->SetField(QStringLiteral("DefaultCK"), mtl.DefaultCK);
        rs->SetField(QStringLiteral("Remark"), mtl.Remark);
        rs->SetField(QStringLiteral("AgioFlag"), qint32(mtl.AgioFlag));
        if (!rs->Update()) Err::Raise(-1, rs->ErrText());
        rs->Close();
        if (tx.Open() && !tx.Commit()) Err::Raise(-1, db->ErrText());
        return true;
    });
}

// ---- goods lists ----

bool LoadMtlRsToGrid(GridModel* grid, clsDbAdo* db, const QString& sql) {
    SetProgressOn(QStringLiteral("正在加载分部分项数据到网格"));
    // Drawn once, after the last row.
    auto finish = [&](bool ok) {
        if (grid) grid->SetRedraw(true);
        SetProgressOff(QString());
        return ok;
    };
    const bool loaded = Trap(kMtlWho, "LoadMtlRsToGrid", false, [&] {
        if (!grid || !db) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        grid->SetRows(grid->FixedRows());
        grid->SetRedraw(false);
        const RecordsetPtr rs = db->OpenRs(sql);
        if (!rs || rs->Eof()) return false;
        const double count = double(rs->RecordCount());
        const std::vector<int> cols = mtlOutColumns(*grid);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const int row = grid->Rows();
            grid->SetRows(row + 1);
            auto mtl = std::make_shared<clsMtl>();
            mtl->Serial(true, rs.get());
            mtl->IsSaved = true;
            writeMtlRow(grid, cols, mtl, row, false);
            SetProgressValue(int(CLng(QVariant(row * 100.0 / count))));
        }
        if (grid->HasDataRows()) {
            grid->SetRow(grid->FixedRows());
            grid->ShowCell(grid->Row(), grid->Col());
        }
        return true;
    });
    return finish(loaded);
}
