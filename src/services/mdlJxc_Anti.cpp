// Anti-counterfeit codes and approval steps of a voucher in the voucher window's detail grid.
#include "services/mdlJxc_Anti.h"

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/clsOrder.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kAntiWho = QStringLiteral("mdlJXC");

// The null test lets the message be built with no account set open, where asking the database for
// its error text would dereference null.
QString antiErr() { return gDbData ? gDbData->ErrText() : QStringLiteral("no account set"); }

// A column the grid lacks reads as empty text, so SaveDetail on a grid without BarCode stores an
// empty BarCode instead of stopping.
QString antiCell(const GridModel& grid, int row, const char* key) {
    const int c = grid.ColIndex(QLatin1String(key));
    return c < 0 ? QString() : grid.TextMatrix(row, c);
}

// Writing to a column the grid lacks does nothing, which lets one loader serve grids with
// different columns. With dataColumnOnly a match on column 0 is passed over as well.
void antiSetCell(GridModel& grid, int row, const char* key, const QString& text, bool dataColumnOnly = false) {
    const int c = grid.ColIndex(QLatin1String(key));
    if (c < 0 || (dataColumnOnly && c == 0)) return;
    grid.SetTextMatrix(row, c, text);
}

// A stored value as the grid shows it: numbers in the general form, null as empty.
QString antiText(const Recordset& rs, const char* name) {
    // A field the recordset lacks gives the same empty text as a null one, so callers may ask for
    // columns that only some tables have.
    const int i = rs.FieldIndex(QLatin1String(name));
    if (i < 0) return QString();
    const QVariant v = rs.Fields(i);
    if (IsNull(v)) return QString();
    return CStr(v);
}

// Cuts the grid to its header rows, then one row per stored row: the voucher's code and the cells.
template <class F>
void antiLoadRows(GridModel& grid, Recordset& rs, const QString& code, F&& cells) {
    // Rows of an earlier load go first, so no records means header rows only. With one header row
    // and three records, r runs 1, 2, 3 and the grid ends with 4 rows.
    grid.SetRows(grid.FixedRows());
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = grid.Rows();
        grid.SetRows(r + 1);
        antiSetCell(grid, r, "BillCode", code);
        cells(r);
    }
}

} // namespace

void SaveDetail(GridModel* grid, const clsOrder& cOrder) {
    TrapVoid(kAntiWho, "SaveDetail", [&] {
        if (!gDbData || !grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        DbTransaction tx(gDbData.get());
        if (!tx.Open()) Err::Raise(-1, antiErr());
        // The old codes go before the inserts because the rows are written anew, not matched one
        // by one. A grid with no data rows therefore leaves the voucher without codes.
        if (!gDbData->ExecSQLParams(QStringLiteral("Delete From JXC_IOCKCJBAnti Where BillCode = ?"), {cOrder.Code}))
            Err::Raise(-1, antiErr());
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            const QString amountText = Trim(antiCell(*grid, r, "Amount"));
            // Declared inside the loop so that each row starts with a null amount: an empty cell
            // after a row of 12.5 stores null, not 12.5 again.
            QVariant amount;
            if (!amountText.isEmpty()) {
                if (!IsNumeric(amountText)) Err::Raise(13, QStringLiteral("Type mismatch: Amount '%1'").arg(amountText));
                amount = Val(amountText);
            }
            if (!gDbData->ExecSQLParams(
                    QStringLiteral("Insert Into JXC_IOCKCJBAnti (BillCode, CLCode, BarCode, AntiCode, Amount) "
                                   "Values (?, ?, ?, ?, ?)"),
                    {cOrder.Code, antiCell(*grid, r, "CLCode"), antiCell(*grid, r, "BarCode"),
                     antiCell(*grid, r, "AntiCode"), amount}))
                Err::Raise(-1, antiErr());
        }
        // Reached only when each insert succeeded; an error raised earlier leaves the block with
        // the transaction uncommitted, which brings the deleted codes back.
        if (!tx.Commit()) Err::Raise(-1, antiErr());
    }, QStringLiteral("cOrder"));
    SetProgressOff();
}

void LoadDetail(GridModel* grid, const clsOrder& cOrder) {
    TrapVoid(kAntiWho, "LoadDetail", [&] {
        if (!gDbData || !grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        RecordsetPtr rs = gDbData->OpenRsParams(
            QStringLiteral("Select * From JXC_IOCKCJBAnti Where BillCode = ? Order By ID"), {cOrder.Code});
        // Checked before the grid is cut, so a failed query leaves the rows on screen as they
        // were.
        if (!rs) Err::Raise(-1, antiErr());
        antiLoadRows(*grid, *rs, cOrder.Code, [&](int r) {
            for (const char* key : {"CLCode", "BarCode", "AntiCode", "Amount"}) antiSetCell(*grid, r, key, antiText(*rs, key));
        });
    }, QStringLiteral("cOrder"));
    SetProgressOff();
}

void LoadOrderAuth(GridModel* grid, long dbId, const clsOrder& cOrder) {
    TrapVoid(kAntiWho, "LoadOrderAuth", [&] {
        if (!gDbData || !grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        // All columns are selected so that a step table without AuthCont or AuthResult does not
        // make the statement fail; antiText then gives empty text for them.
        RecordsetPtr rs = gDbData->OpenRsParams(
            QStringLiteral("select * from OA_AuthStep Where DBID = ? And FlowID = ? and ObjID = ? order by ID"),
            {qlonglong(dbId), qlonglong(cOrder.FlowID), qlonglong(cOrder.ID)});
        if (!rs) Err::Raise(-1, antiErr());
        antiLoadRows(*grid, *rs, cOrder.Code, [&](int r) {
            antiSetCell(*grid, r, "AuthMan", antiText(*rs, "AuthMan"));
            antiSetCell(*grid, r, "AuthTime", antiText(*rs, "AuthTime"));
            antiSetCell(*grid, r, "AuthCont", antiText(*rs, "AuthCont"), true);
            antiSetCell(*grid, r, "AuthResult", antiText(*rs, "AuthResult"), true);
        });
    }, QStringLiteral("cOrder"));
    SetProgressOff();
}
