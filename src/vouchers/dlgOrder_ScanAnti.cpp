// Anti-counterfeit codes scanned with the goods ("带防伪码混合输入"): each accepted code is one row of the
// side grid grdDetail and adds the pieces it stands for to its goods line. Scheme 0 (InsertMtlByAntiCode)
// finds an issue's goods through the receipts that booked the code; scheme 1 (InsertMtlByAntiCodeEx)
// books every code against the current line and recounts it from the side grid.
#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/mdlGridEx.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "util/Err.h"
#include "util/mdlFile.h"
#include "util/vb.h"
#include "vouchers/OrderScanRules.h"
#include "vouchers/dlgOrder.h"

namespace {

int antiCol(GridModel* g, const char* key) {
    const int c = g->ColIndex(QString::fromLatin1(key));
    if (c < 0) Err::Raise(381, QStringLiteral("Subscript out of range: ") + QString::fromLatin1(key));
    return c;
}

bool antiBooked(GridModel* d, const QString& code) {
    return d->FindRow(code, d->FixedRows(), antiCol(d, "AntiCode"), true, true) >= 0;
}

// The goods of the current line; null when there is none.
std::shared_ptr<clsMtl> antiCurrent(GridModel* g) {
    if (g->Row() < g->FixedRows() || g->Row() >= g->Rows()) return nullptr;
    return GetRowMtl(*g, g->Row());
}

// The codes of one window: the side grid, the line grid and the header goods item.
struct AntiScan {
    dlgOrder& w;
    GridModel* g;
    GridModel* d;

    // One row of the side grid for the header goods item, and its footer.
    void Append(const QString& code, int pieces) {
        if (!w.mcOrder) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
        if (!w.mcMtl) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
        const int row = d->AddItem(QString());
        d->SetTextMatrix(row, antiCol(d, "BillCode"), w.mcOrder->Code);
        d->SetTextMatrix(row, antiCol(d, "CLCode"), w.mcMtl->Code);
        d->SetTextMatrix(row, antiCol(d, "AntiCode"), code);
        d->SetTextMatrix(row, antiCol(d, "BarCode"), w.mcMtl->BarCode);
        d->SetTextMatrix(row, antiCol(d, "Amount"), QString::number(pieces));
        GridSumToFooter(d, w.grdDetailSum->grid());
    }

    // The pieces onto the first line of the header goods, which then becomes the header goods item.
    void AddToLine(int pieces) {
        const int row = g->FindRow(w.mcMtl->Code, g->FixedRows(), antiCol(g, "CLCode"), true, true);
        if (row < 0) return;
        std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
        if (!m) return;
        m->SetAmount(m->Amount() + pieces);
        UpdateMtlToGrid(g, m, row, true);
        w.mcMtl = m->Clone();
    }

    // A receipt's code booked against the current line.
    void ReceiptCode(const QString& code, int pieces) {
        std::shared_ptr<clsMtl> cur = antiCurrent(g);
        if (!cur) return;
        w.mcMtl = cur->Clone();
        if (w.mcMtl->BarCode.isEmpty() || antiBooked(d, code)) return;
        Append(code, pieces);
        AddToLine(pieces);
    }

    // A receipt's goods bar code: its line, or a new line of quantity 0 that the following codes go to.
    void BarCode(const QString& code) {
        const int row = g->FindRow(code, g->FixedRows(), antiCol(g, "BarCode"), true, true);
        if (row >= 0) {
            if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, row)) w.mcMtl = m->Clone();
            return;
        }
        std::shared_ptr<clsMtl> m = GetMtlFromDBByCode(code, w.mlngBusinessType, QString(), QStringLiteral("BarCode"));
        if (m->Code.isEmpty()) return;
        m->SetAmount(0);
        w.InsertMtl(m.get(), true);
        w.mcMtl = m->Clone();
    }
};

template <class Fn>
long antiTrap(dlgOrder* w, Fn&& fn) {
    try {
        fn();
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(w), QStringLiteral("InsertMtlByCode"), QString(), e.Description);
        Err::Clear();
    }
    return 0;
}

} // namespace

long dlgOrder::InsertMtlByAntiCode(const QString& code) {
    return antiTrap(this, [&] {
        AntiScan s{*this, grdPage->grid(), grdDetail->grid()};
        const int len = int(code.size());
        if (mlngInOutType == 1) {
            if (len >= 8 && len <= 11) s.ReceiptCode(code, OrderAntiPieces0(len));
            else if (len == 13) s.BarCode(code);
            return;
        }
        if (len < 8 || len > 11 || antiBooked(s.d, code)) return;
        // The receipt that booked the code; a 10- or 11-character code may be stored without its last two.
        QString barCode;
        std::shared_ptr<clsMtl> stored;
        QString goods = GetMtlCodeByAntiCode(code, barCode, stored);
        if (goods.isEmpty() && (len == 10 || len == 11)) goods = GetMtlCodeByAntiCode(code.left(len - 2), barCode, stored);
        const int pieces = OrderAntiPieces0(len);
        if (goods.isEmpty()) return;
        GridModel* g = s.g;
        const int row = g->FindRow(barCode, g->FixedRows(), antiCol(g, "BarCode"), true, true);
        if (row >= 0) {
            std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
            if (!m) return;
            m->SetAmount(m->Amount() + pieces);
            UpdateMtlToGrid(g, m, row, true);
            mcMtl = m->Clone();
        } else {
            const QString customer = mcOrder ? mcOrder->Customer : QString();
            std::shared_ptr<clsMtl> m = GetMtlFromDBByCode(goods, mlngBusinessType, customer, QStringLiteral("Code"));
            if (m->Code.isEmpty()) return;
            m->SetAmount(pieces);
            if (stored) {
                m->CusText1 = stored->CusText1;
                m->CusText2 = stored->CusText2;
                m->CusText3 = stored->CusText3;
            }
            InsertMtl(m.get(), true);
            std::shared_ptr<clsMtl> line = antiCurrent(g);
            mcMtl = line ? line->Clone() : m->Clone();
        }
        s.Append(code, pieces);
    });
}

long dlgOrder::InsertMtlByAntiCodeEx(const QString& code) {
    return antiTrap(this, [&] {
        AntiScan s{*this, grdPage->grid(), grdDetail->grid()};
        const int len = int(code.size());
        const bool receipt = mlngInOutType == 1;
        const int pieces = OrderAntiPieces1(code, receipt);
        if (receipt) {
            if (pieces > 0) s.ReceiptCode(code, pieces);
            else s.BarCode(code);
            return;
        }
        if (pieces == 0) return;
        GridModel* g = s.g;
        if (g->Row() < g->FixedRows() && g->Rows() > g->FixedRows()) g->SetRow(g->Rows() - 1);
        std::shared_ptr<clsMtl> cur = antiCurrent(g);
        if (!cur) return;
        mcMtl = cur->Clone();
        if (antiBooked(s.d, code.left(8)) || antiBooked(s.d, code)) return;
        // A piece of a carton booked before is in it already.
        if (len == 12 && !code.endsWith(QLatin1String("00")) && antiBooked(s.d, code.left(10) + QStringLiteral("00"))) return;
        s.Append(code, pieces);
        UpdateMtlAmountByDetail(mcMtl->Code);
    });
}
