// Lines of the voucher window written or read in ways of their own: the column-copied lines of a price
// adjustment (type 54) and the assembled goods line of an assembly voucher (type 58).
#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Rel.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

// The row being added to rs as field names and values, for an insert under a fresh ID.
void orderRowValues(const Recordset& rs, QStringList& fields, QVariantList& values) {
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const QString name = rs.Field(i).Name;
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) continue;
        const QVariant v = rs.Fields(i);
        if (v.isNull()) continue;
        fields << name;
        values << v;
    }
}

// The goods of that code as a line record (an empty record when there is none), priced at cost.
std::shared_ptr<clsMtl> orderGoodsByCode(const QString& code) {
    auto mtl = std::make_shared<clsMtl>();
    if (gDbData) {
        RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From v_PubCJB Where Code = ?"), {code});
        if (rs && !rs->Eof()) {
            mtl->Serial(true, rs.get());
            mtl->SetOriginPrice(mtl->CostPrice);
        }
    }
    mtl->ID = -1;
    return mtl;
}

} // namespace

bool dlgOrder::SavePDCJB(clsOrder& cOrder, GridModel* grid, const QString& strCK) {
    try {
        if (!gDbData || !grid) Err::Raise(3704, QStringLiteral("no account set"));
        clsDbAdo& db = *gDbData;
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From ") + mstrTableC + QStringLiteral(" Where BillCode = ?"),
                                          {cOrder.Code});
        if (!rs) Err::Raise(3704, db.ErrText());
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            std::shared_ptr<clsMtl> line = GetRowMtl(*grid, r);
            QStringList fields;
            QVariantList values;
            for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
                const QString key = grid->ColKey(c);
                const int f = rs->FieldIndex(key);
                if (key.isEmpty() || f < 0) continue;
                const QString name = rs->Field(f).Name;
                if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("BillCode"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("CkName"), Qt::CaseInsensitive) == 0 || fields.contains(name))
                    continue;
                const bool numeric = IsNumericType(rs->Field(f).Type);
                const QString text = grid->TextMatrix(r, c);
                // An empty cell of a hidden column leaves the column's default (a date column refuses '').
                if (!numeric && text.isEmpty()) continue;
                fields << name;
                values << (numeric ? QVariant(Val(text)) : QVariant(text));
            }
            fields << QStringLiteral("BillCode") << QStringLiteral("CkName");
            values << cOrder.Code << strCK;
            // A fresh ID per row, retried when another user took it first.
            // A count changes no price of the catalogue.
            if (InsertWithNewID(db, mstrTableC, fields, values) == 0) Err::Raise(3704, db.ErrText());
        }
        return true;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("SavePDCJB"), QStringLiteral("cOrder"), e.Description);
        Err::Clear();
        return false;
    }
}

namespace {
// A line of an assembly or disassembly carries the value it moves: its cost, no tax, no discount.
void priceAtCost(clsMtl& m) {
    m.Cess = 0;
    m.SetTypedCJPrice(m.CostPrice);
}
} // namespace

std::shared_ptr<clsMtl> dlgOrder::AssemblyAtCost(const clsOrder& cOrder) {
    QString code;
    if (mCtrlItems)
        if (ControlItem* c = mCtrlItems->GetItem(QStringLiteral("CLCode"))) code = c->Text();
    std::shared_ptr<clsMtl> mtl = orderGoodsByCode(code);
    ControlItem* price = nullptr;
    if (mCtrlItems) {
        for (ControlItem* item : *mCtrlItems) {
            const QString key = item->FieldName.toLower();
            if (key == QLatin1String("amount")) mtl->SetAmount(Val(item->Text()));
            else if (key == QLatin1String("price")) price = item;
        }
    }
    GridModel* g = grdPage ? grdPage->grid() : nullptr;
    AssemblyCosts(cOrder, *mtl, g);
    priceAtCost(*mtl);
    if (price) price->SetText(CStr(QVariant(mtl->CostPrice)));
    if (g)
        for (int row = g->FixedRows(); row < g->Rows(); ++row)
            if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, row); m && !m->Code.isEmpty()) {
                priceAtCost(*m);
                UpdateTailGridByRow(g, row);
            }
    // The header's total and 单价 and the footer show the value moved at once.
    if (g) {
        CalcOrderMtlPrice();
        if (grdSum) GridSumToFooter(g, grdSum->grid());
    }
    return mtl;
}

bool dlgOrder::SerailMtl(clsOrder& cOrder, bool bLoad) {
    if (mlngOrderType != 58) return true;
    try {
        if (!gDbData) Err::Raise(3704, QStringLiteral("no account set"));
        clsDbAdo& db = *gDbData;
        RecordsetPtr rs =
            db.OpenRsParams(QStringLiteral("Select * From JXC_IOCKCJB Where BillCode = ?"), {cOrder.Code});
        if (!rs) Err::Raise(3704, db.ErrText());
        std::shared_ptr<clsMtl> mtl;
        if (bLoad) {
            while (!rs->Eof() && long(Round(Val(rs->Fields(QStringLiteral("IsZZCX"))))) != 1) rs->MoveNext();
            if (rs->Eof()) return true;
            mtl = std::make_shared<clsMtl>();
            mtl->Code = CStr(rs->Fields(QStringLiteral("CLCode")));
            mtl->Name = CStr(rs->Fields(QStringLiteral("CLName")));
            mtl->Unit = CStr(rs->Fields(QStringLiteral("Unit")));
            mtl->SetAmount(Val(rs->Fields(QStringLiteral("Amount"))));
            mtl->SetOriginPrice(Val(rs->Fields(QStringLiteral("Price"))));
            mtl->CostPrice = Val(rs->Fields(QStringLiteral("CostPrice")));
            if (mCtrlItems) {
                for (ControlItem* item : *mCtrlItems) {
                    const QString key = item->FieldName.toLower();
                    QString text;
                    if (key == QLatin1String("clcode")) text = mtl->Code;
                    else if (key == QLatin1String("clname")) text = mtl->Name;
                    else if (key == QLatin1String("unit")) text = mtl->Unit;
                    else if (key == QLatin1String("amount")) text = CStr(QVariant(mtl->Amount()));
                    // Taken apart, the goods is shown at the cost that left stock into its parts.
                    else if (key == QLatin1String("price"))
                        text = CStr(QVariant(cOrder.ZZCXType != 0 ? mtl->CostPrice : mtl->Price()));
                    else continue;
                    item->SetText(text);
                    // The goods and its quantity stay editable; only the stored price is fixed.
                    if (item->mCtrl && key == QLatin1String("price")) item->mCtrl->setEnabled(false);
                }
            }
        } else {
            mtl = AssemblyAtCost(cOrder);
            mtl->BillCode = cOrder.Code;
            mtl->IOType = cOrder.ZZCXType == 0 ? 1 : -1;
            rs->AddNew();
            mtl->Serial(false, rs.get());
            rs->SetField(QStringLiteral("BillCode"), cOrder.Code);
            rs->SetField(QStringLiteral("CKName"), cOrder.InCK);
            rs->SetField(QStringLiteral("IOType"), cOrder.ZZCXType == 0 ? 1 : -1);
            rs->SetField(QStringLiteral("IsZZCX"), 1);
            QStringList fields;
            QVariantList values;
            orderRowValues(*rs, fields, values);
            rs->CancelUpdate();
            // A fresh ID, retried when another user took it first.
            const long id = InsertWithNewID(db, QStringLiteral("JXC_IOCKCJB"), fields, values);
            if (id == 0) Err::Raise(3704, db.ErrText());
            mtl->ID = id;
            mtl->CKName = cOrder.InCK;
            // The assembled goods' stock moves with its line, as the components' do with theirs.
            UpdateStockByOrder(cOrder, *mtl, StockPass::Save);
            UpdateRelOrderByMtl(cOrder, *mtl);
        }
        mcMtl = mtl;
        return true;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("SerailMtl"), QStringLiteral("cOrder"), e.Description);
        Err::Clear();
        return false;
    }
}
