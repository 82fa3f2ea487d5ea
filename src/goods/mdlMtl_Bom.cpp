/*
 * Reads the bills stored in SC_BOM to look for circular references and to turn goods into their
 * component lines. The check walks down from the codes in the grid, carrying the ancestors as
 * text, and gathers the loops of all rows in one string before a single message is shown. The two
 * functions that fill a grid take their lines from BomComponentLines and change the grid after the
 * reads are done, so a statement that raises leaves the rows as they were.
 */
#include "goods/mdlMtl_Bom.h"

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {
const QString kBomModule = QStringLiteral("mdlMtl.");

RecordsetPtr openBom(const QString& parentCode) {
    return gDbData->OpenRsParams(QStringLiteral(" SELECT B.Remark As BRowLevel , B.Amount As BomAmount, C.*  FROM SC_BOM AS B "
                                                "INNER JOIN Pub_CJB AS C ON B.Code = C.Code  Where B.ParentCode=?  Order By B.OrderNo"),
                                 {parentCode});
}
} // namespace

// Walks depth first, with path holding the ancestors but not code itself. With P as parent, A
// holding B and B holding P, the call for A has path P and goes on to B with path P,A; there the
// child P is on the path and P,A,B,P is added. A hit ends that branch, which keeps a loop from
// recursing forever.
bool IsValidBOMCode(const QString& code, const QString&, const QString& path, QString& result) {
    if (!gDbData) return result.isEmpty();
    const RecordsetPtr rs =
        gDbData->OpenRsParams(QStringLiteral("Select * From SC_BOM Where  ParentCode=? Order By OrderNo"), {code});
    if (!rs) {
        WriteErrLog(kBomModule, QStringLiteral("IsValidBOMCode"), QString(), gDbData->ErrText());
        return result.isEmpty();
    }
    // Whole codes are compared: AB on the path is not B.
    const QStringList onPath = path.split(QLatin1Char(','));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString child = rs->Fields(QStringLiteral("Code")).toString();
        if (onPath.contains(child)) result += QLatin1Char('\r') + path + QLatin1Char(',') + code + QLatin1Char(',') + child;
        else IsValidBOMCode(child, code, path + QLatin1Char(',') + code, result);
    }
    return result.isEmpty();
}

bool IsValidBOM(GridModel* grid, const QString& parentCode) {
    if (!grid) return true;
    QString result;
    const int col = grid->ColIndex(QStringLiteral("Code"));
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
        // A grid without a Code column has nothing to examine.
        if (col < 0) break;
        IsValidBOMCode(grid->TextMatrix(row, col), parentCode, parentCode, result);
    }
    if (result.isEmpty()) return true;
    result.replace(QLatin1Char(','), QStringLiteral("->"));
    MsgBox(QStringLiteral("该物料清单存在循环引用问题！") + result, vbExclamation);
    return false;
}

std::vector<std::shared_ptr<clsMtl>> BomComponentLines(const QString& parentCode, double quantity, long& nextId) {
    std::vector<std::shared_ptr<clsMtl>> lines;
    const RecordsetPtr rs = gDbData ? openBom(parentCode) : RecordsetPtr();
    if (!rs) {
        if (gDbData) Err::Raise(5, gDbData->ErrText());
        return lines;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        auto m = std::make_shared<clsMtl>();
        m->Serial(true, rs.get());
        // The counter belongs to the caller: two components of one parent take -1 and -2, and the
        // next parent's first takes -3.
        m->ID = nextId--;
        m->SetOriginPrice(m->CostPrice);
        m->SetAmount(Val(rs->Fields(QStringLiteral("BomAmount")).toString()) * quantity);
        m->BarCode = rs->Fields(QStringLiteral("BRowLevel")).toString();
        lines.push_back(m);
    }
    return lines;
}

void ExpandBomInGrid(GridModel* grid) {
    if (!grid) return;
    TrapVoid(kBomModule, "ExpandBomInGrid", [&] {
        long nextId = -1;
        std::vector<std::shared_ptr<clsMtl>> made;
        QList<int> expanded;
        // The count is fixed before components are added, so one level is expanded and a component
        // with a bill of its own stays a line.
        const int rows = grid->Rows();
        for (int row = grid->FixedRows(); row < rows; ++row) {
            const std::shared_ptr<clsMtl> parent = GetRowMtl(*grid, row);
            if (!parent) continue;
            auto parts = BomComponentLines(parent->Code, parent->Amount(), nextId);
            if (parts.empty()) continue;
            expanded << row;
            made.insert(made.end(), parts.begin(), parts.end());
        }
        if (made.empty()) return;
        // Removed from the bottom up, since taking out row 3 first would shift a later row 5 to 4.
        for (auto it = expanded.crbegin(); it != expanded.crend(); ++it) grid->RemoveItem(*it);
        for (const auto& m : made) {
            grid->SetRows(grid->Rows() + 1);
            UpdateMtlToGrid(grid, m, grid->Rows() - 1, true);
        }
    });
}

void GetBomMtlList(GridModel* grid, const clsMtl& header, long) {
    if (!grid) return;
    TrapVoid(kBomModule, "GetBomMtlList", [&] {
        long nextId = -1;
        const auto parts = BomComponentLines(header.Code, header.Amount(), nextId);
        if (parts.empty()) return;
        grid->SetRows(grid->FixedRows());
        for (const auto& m : parts) {
            grid->SetRows(grid->Rows() + 1);
            UpdateMtlToGrid(grid, m, grid->Rows() - 1, true);
        }
    });
}
