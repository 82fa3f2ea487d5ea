// The voucher window's lines from referenced vouchers: the open lines of earlier vouchers as goods lines,
// their open amounts as fee lines, and the lines of payment applications; each line remembers the voucher
// it came from, and a voucher already in the lines is not taken whole a second time.
#include "vouchers/dlgOrder.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlIndex_IDs.h"
#include "services/mdlJxc.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// True when some data row's cell under key holds text.
bool relColumnHolds(const GridModel* g, const QString& key, const QString& text) {
    // A grid without this column answers false, so the callers' repeat checks refuse nothing
    // there.
    const int col = g->ColIndex(key);
    if (col < 0) return false;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == text) return true;
    return false;
}

// Grid layouts differ by voucher type, so a key the grid lacks is passed over without an error;
// the value then lives only in the line's record.
void relSetCell(GridModel* g, int row, const QString& key, const QString& text) {
    const int col = g->ColIndex(key);
    if (col >= 0) g->SetTextMatrix(row, col, text);
}

// A failed read raises here, so callers can go straight to Eof() without testing for null.
RecordsetPtr relOpen(const QString& sql, const QVariantList& params) {
    RecordsetPtr rs = gDbData->OpenRsParams(sql, params);
    if (!rs) Err::Raise(3704, gDbData->ErrText());
    return rs;
}

} // namespace

// Routes each selected row of the picking grid. The window's own type decides first: below 60 it
// takes goods lines, otherwise fee lines, and there the row's type separates payment applications
// (101) from vouchers. The inserts' results are not looked at, so a voucher refused as a repeat
// does not keep the rows after it from being taken.
bool dlgOrder::InsertRelOrderInfo(GridModel* grdSrc) {
    if (!grdSrc) return false;
    return Trap(WhoOf(this), "InsertRelOrderInfo", false, [&] {
        const int codeCol = grdSrc->ColIndex(QStringLiteral("Code"));
        const int typeCol = grdSrc->ColIndex(QStringLiteral("OrderType"));
        for (int row : grdSrc->SelectedRowsInOrder()) {
            if (row < grdSrc->FixedRows()) continue;
            const QString code = codeCol < 0 ? QString() : grdSrc->TextMatrix(row, codeCol);
            const long type = typeCol < 0 ? 0 : long(Val(grdSrc->TextMatrix(row, typeCol)));
            if (mlngOrderType < 60) {
                InsertMtlByRelOrder(code, type);
            } else if (type == 101) {
                // An application is not settled itself: its detail rows name the vouchers to pay,
                // so it is the RelBillCode of each row that is passed on, not the application's
                // own code.
                RecordsetPtr rs = relOpen(QStringLiteral("Select * From v_JXC_SQDetail Where BillCode=? Order By ID"), {code});
                for (; !rs->Eof(); rs->MoveNext())
                    InsertFeeBySQD(CStr(rs->Fields(QStringLiteral("RelBillCode"))),
                                   long(Val(rs->Fields(QStringLiteral("RelOrderType")))));
            } else {
                InsertFeeByRelOrder(code, type);
            }
        }
        return true;
    });
}

// With lID 0 the whole voucher is taken, otherwise the one line with that ID. sCLCode serves only
// the repeat check and does not narrow the query. A refused repeat returns false and leaves the
// grid untouched.
bool dlgOrder::InsertMtlByRelOrder(const QString& sCode, long lngOrderType, const QString& sCLCode, long lID) {
    return Trap(WhoOf(this), "InsertMtlByRelOrder", false, [&] {
        GridModel* g = grdPage->grid();
        const QString table = GetDetailTableName(lngOrderType);
        // The table name is joined into the SQL text, as a name cannot be a bound parameter, so
        // anything but a plain identifier stops here.
        if (!IsPlainIdent(table)) Err::Raise(5, QStringLiteral("没有明细表: ") + QString::number(lngOrderType));
        // The source's own RelBillCode is not read: the lines take the voucher they come from.
        QString sql = QStringLiteral("Select *,Amount-AmountExec As UnAmountExec From ") + table +
                      QStringLiteral(" Where (Amount-AmountExec>0) And BillCode=?");
        QVariantList params{sCode};
        // The parameters are bound by position: the ID must be appended after the code, as its
        // question mark is.
        if (lID != 0) {
            sql += QStringLiteral(" And ID=?");
            params << qlonglong(lID);
        }
        sql += QStringLiteral(" Order By ID");
        // A whole voucher is refused as soon as one of its lines is in the grid. A single line may
        // follow others of its voucher, unless its goods code is in the grid too.
        if (relColumnHolds(g, QStringLiteral("RelBillCode"), sCode)) {
            if (lID == 0) {
                MsgBox(QStringLiteral("不能重复引用单据！"), vbExclamation);
                return false;
            }
            if (relColumnHolds(g, QStringLiteral("CLCode"), sCLCode)) {
                MsgBox(QStringLiteral("不能重复引用商品资料！"), vbExclamation);
                return false;
            }
        }
        RecordsetPtr rs = relOpen(sql, params);
        // New lines stay below every stored line's ID.
        long next = std::min(GetMinID(gDbData.get(), mstrTableC), 0L) - 1;
        // Only lines with an open amount come back. A voucher carried out in full gives no rows:
        // nothing is added, and the call still returns true.
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = g->AddItem(QString());
            auto mtl = std::make_shared<clsMtl>();
            mtl->Serial(true, rs.get());
            // The new line takes what is left, not the source's full amount: of 10 with 4 carried
            // out, it takes 6. This and the settings below come after Serial so that they replace
            // what the source row gave.
            const double open = Val(rs->Fields(QStringLiteral("UnAmountExec")));
            mtl->SetAmount(open);
            mtl->IsSaved = false;
            // Lines of any referenced type take new IDs: a source line's ID could be a stored line's.
            const long id = next--;
            // If GetMinID gives 12, the lines take -1, -2 and so on; if it gives -7, they take -8,
            // -9. The count goes down by one per line, so no two lines of this call share an ID.
            mtl->ID = id;
            mtl->RelBillCode = sCode;
            UpdateMtlToGrid(g, mtl, r, true);
            relSetCell(g, r, QStringLiteral("Amount"), CStr(QVariant(open)));
            relSetCell(g, r, QStringLiteral("ID"), QString::number(mtl->ID));
            relSetCell(g, r, QStringLiteral("RelBillCode"), sCode);
            // Here the record is read back from the grid row. The ID, the reference and the open
            // amount are set again afterwards, so that they hold whatever the cells gave.
            if (lngOrderType < 60) {
                relSetCell(g, r, QStringLiteral("RelOrderType"), QString::number(lngOrderType));
                UpdateGridRowToMtl(g, r, *mtl);
                mtl->ID = id;
                mtl->RelOrderType = lngOrderType;
                mtl->RelBillCode = sCode;
                mtl->UnAmountExec = open;
                mtl->IsSaved = false;
            }
            // The record is tied to the row last, once cells and record agree; the check and the
            // save later fetch it from the row.
            SetRowMtl(*g, r, mtl);
        }
        ResumeNext([&] { GridRefreshRowNo(g); });
        // The totals are taken once, after the last line is in the grid.
        CalcOrderMtlPrice();
        if (mcOrder) mcOrder->HasRelOrder = true;
        return true;
    });
}

// Fills fee lines by matching each grid column's key to a field of the same name. With settled
// true the rows are voucher headers, and three columns are redirected so that the line refers to
// that voucher; with false they are application details, which already carry their reference.
bool dlgOrder::insertFeeLines(Recordset& rs, long lngOrderType, bool settled) {
    GridModel* g = grdPage->grid();
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = g->AddItem(QString());
        g->SetTextMatrix(r, 0, QString::number(r));
        for (int c = g->FixedCols(); c < g->Cols(); ++c) {
            const QString key = g->ColKey(c);
            if (key.isEmpty()) continue;
            QString field = key;
            // The amount settled now is the user's to enter.
            if (key.compare(QLatin1String("BCSFMoney"), Qt::CaseInsensitive) == 0) {
                g->SetTextMatrix(r, c, QString());
                continue;
            }
            if (settled) {
                // The column shows the sum the query formed, not the stored field of its own name:
                // YUSFK 100 and YSFMoney 50 show as 150.
                if (key.compare(QLatin1String("YSFMoney"), Qt::CaseInsensitive) == 0) field = QStringLiteral("SYSFMoney");
                // The voucher's own reference is no fee line's.
                else if (key.compare(QLatin1String("RelBillCode"), Qt::CaseInsensitive) == 0) field = QStringLiteral("Code");
                else if (key.compare(QLatin1String("RelOrderType"), Qt::CaseInsensitive) == 0) {
                    g->SetTextMatrix(r, c, QString::number(lngOrderType));
                    continue;
                }
            }
            // A column the query has no field for is blanked.
            const int f = rs.FieldIndex(field);
            g->SetTextMatrix(r, c, f < 0 ? QString() : rs.FieldText(f));
        }
        auto fee = std::make_shared<clsFee>();
        fee->RelOrderType = settled ? lngOrderType : long(Val(rs.Fields(QStringLiteral("RelOrderType"))));
        if (!settled && rs.FieldIndex(QStringLiteral("RelOrderType")) < 0) fee->RelOrderType = lngOrderType;
        // The fee is read from the row's cells, so this has to follow the column loop.
        GetFeeFromGridByRow(g, r, *fee);
        g->SetRowData(r, QVariant::fromValue(fee));
    }
    CalcOrderFeePrice(QString());
    return true;
}

// Turns a voucher's header into a fee line; its detail lines are not read.
bool dlgOrder::InsertFeeByRelOrder(const QString& sCode, long lngOrderType) {
    return Trap(WhoOf(this), "InsertFeeByRelOrder", false, [&] {
        const QString table = GetOrderTableName(lngOrderType);
        if (!IsPlainIdent(table)) Err::Raise(5, QStringLiteral("没有单据表: ") + QString::number(lngOrderType));
        // The sum needs a name of its own because the star already brings YSFMoney. For a
        // TotalPrice of 1000 with YUSFK 200, YSFMoney 300 and YTMoney 50, WSFMoney is 450.
        RecordsetPtr rs = relOpen(QStringLiteral("Select  * ,YUSFK+YSFMoney As SYSFMoney, BillDate As RelBillDate,"
                                                 "TotalPrice As RelTotalPrice,(TotalPrice-YUSFK-YSFMoney-YTMoney) As "
                                                 "WSFMoney From ") +
                                      table + QStringLiteral(" Where Code =?"),
                                  {sCode});
        // Lines inserted this way hold the voucher's Code in their RelBillCode column, which is
        // why the two are compared.
        if (relColumnHolds(grdPage->grid(), QStringLiteral("RelBillCode"), sCode)) {
            MsgBox(QStringLiteral("不能重复引用单据！"), vbExclamation);
            return false;
        }
        return insertFeeLines(*rs, lngOrderType, true);
    });
}

// Fills an existing row from a code typed into it, where the insert methods add rows. An empty
// code, or a window type other than 71 and 81, returns true with the row untouched.
bool dlgOrder::FillFeeByTypedCode(int row, const QString& sCode) {
    // Receipts settle sales, payments purchase receipts: the kinds their reference buttons offer.
    const long relType = mlngOrderType == 81 ? 41 : mlngOrderType == 71 ? 31 : 0;
    if (relType == 0 || sCode.isEmpty()) return true;
    GridModel* g = grdPage->grid();
    return Trap(WhoOf(this), "FillFeeByTypedCode", false, [&] {
        QString sql = QStringLiteral("Select *, YUSFK+YSFMoney As SYSFMoney, BillDate As RelBillDate, TotalPrice As "
                                     "RelTotalPrice, (TotalPrice-YUSFK-YSFMoney-YTMoney) As WSFMoney From JXC_IOCK Where "
                                     "Code=? And OrderType=?");
        QVariantList params{sCode, qlonglong(relType)};
        // Only the header partner's own vouchers settle against it.
        const QString partner = mcOrder ? (relType == 41 ? mcOrder->Customer : mcOrder->Vender) : QString();
        // Without a partner in the header, vouchers of all partners are accepted.
        if (!partner.isEmpty()) {
            sql += relType == 41 ? QStringLiteral(" And Customer=?") : QStringLiteral(" And Vender=?");
            params << partner;
        }
        RecordsetPtr rs = relOpen(sql, params);
        // Another partner's voucher, or one of another type, gets the same message as a code that
        // does not exist.
        if (rs->Eof()) {
            MsgBox(QStringLiteral("单据编号[") + sCode + QStringLiteral("]不存在，请重新输入！"), vbExclamation);
            return false;
        }
        for (int c = g->FixedCols(); c < g->Cols(); ++c) {
            const QString key = g->ColKey(c);
            // Amounts already entered in these two columns stay, whereas insertFeeLines blanks
            // BCSFMoney on its new rows.
            if (key.compare(QLatin1String("BCSFMoney"), Qt::CaseInsensitive) == 0 ||
                key.compare(QLatin1String("BCJHMoney"), Qt::CaseInsensitive) == 0)
                continue;
            QString field = key;
            if (key.compare(QLatin1String("YSFMoney"), Qt::CaseInsensitive) == 0) field = QStringLiteral("SYSFMoney");
            else if (key.compare(QLatin1String("RelBillCode"), Qt::CaseInsensitive) == 0) field = QStringLiteral("Code");
            else if (key.compare(QLatin1String("RelOrderType"), Qt::CaseInsensitive) == 0) {
                g->SetTextMatrix(row, c, QString::number(relType));
                continue;
            }
            // A column without a matching field keeps its text here, as the row may already hold
            // entries.
            const int f = rs->FieldIndex(field);
            if (f >= 0) g->SetTextMatrix(row, c, rs->FieldText(f));
        }
        // A fee record already on the row is updated rather than replaced; a new one is made only
        // for a row without one.
        std::shared_ptr<clsFee> fee = GetRowFee(*g, row);
        if (!fee) fee = std::make_shared<clsFee>();
        fee->RelOrderType = relType;
        GetFeeFromGridByRow(g, row, *fee);
        g->SetRowData(row, QVariant::fromValue(fee));
        return true;
    });
}

// sCode is the voucher the application refers to, not the application's number, so every detail
// line naming that voucher is taken.
bool dlgOrder::InsertFeeBySQD(const QString& sCode, long lngOrderType) {
    return Trap(WhoOf(this), "InsertFeeBySQD", false, [&] {
        RecordsetPtr rs = relOpen(QStringLiteral("Select  *  From v_JXC_SQDetail Where RelBillCode =? Order By ID"), {sCode});
        // This must run before the insert, which writes the same code into the column and would
        // make the voucher look like a repeat of itself.
        if (relColumnHolds(grdPage->grid(), QStringLiteral("RelBillCode"), sCode)) {
            MsgBox(QStringLiteral("不能重复引用单据！"), vbExclamation);
            return false;
        }
        return insertFeeLines(*rs, lngOrderType, false);
    });
}
