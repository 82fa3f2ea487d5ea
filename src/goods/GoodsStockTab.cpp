/*
 * Reads and writes the stock, price and date cells of a goods item. Loading leaves the database
 * unchanged; SetStockLimit and SaveStockDate call ensureRow inside their transaction, so a stock
 * row that was added goes away again if the update after it fails. Column names that become part
 * of a statement are checked first, while values are bound. Recalculating works on the global
 * account set, whereas the other functions use the database they are given.
 */
#include "goods/GoodsStockTab.h"

#include "goods/GoodsEdit.h"

#include <QVariant>

#include <cmath>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The result is false in either case, so a caller can report and leave in one statement.
bool stockTabFail(clsDbAdo& db, QString* err, const QString& why = QString()) {
    if (err) *err = why.isEmpty() ? db.ErrText() : why;
    return false;
}

// Adds the stock row of ck and code when there is none; false when the look-up or the insert fails.
bool ensureRow(clsDbAdo& db, const QString& ck, const QString& code) {
    // Callers run this inside their own transaction, ahead of an update that would match nothing
    // if the row were missing.
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select ID From JXC_CKCJB Where CKName=? And CLCode=?"), {ck, code});
    if (!rs) return false;
    const bool found = !rs->Eof();
    rs->Close();
    // An existing row ends the expression without an insert; a new ID of 0 means that the insert
    // failed.
    return found || InsertWithNewID(db, QStringLiteral("JXC_CKCJB"), {QStringLiteral("CKName"), QStringLiteral("CLCode")},
                                    {ck, code}) != 0;
}

} // namespace

// The result follows the order of warehouses, one row for each name. On a failed read, rows holds
// those loaded up to then.
bool LoadStockRows(clsDbAdo& db, const QString& code, const QStringList& warehouses, std::vector<StockTabRow>& rows,
                   QString* err) {
    rows.clear();
    // Showing a goods writes nothing: a warehouse without its row is listed with ID 0, and the row is added
    // when a limit or a date is set. A goods without a code (the catalogue's row just added) reads none.
    const bool coded = !code.trimmed().isEmpty();
    for (const QString& ck : warehouses) {
        StockTabRow r;
        r.CKName = ck;
        if (!coded) {
            rows.push_back(r);
            continue;
        }
        RecordsetPtr rs = db.OpenRsParams(
            QStringLiteral("Select ID, Amount, UpAmount, DownAmount, BeginDate, BuildDate, EndDate From JXC_CKCJB "
                           "Where CKName=? And CLCode=? Order By ID"),
            {ck, code});
        if (!rs) return stockTabFail(db, err);
        // With several stock rows for the pair, the lowest ID is shown. The column order of the
        // select matters: fields 4, 5 and 6 go to Dates 0, 1 and 2, so BuildDate lands in
        // Dates[1]. A value that is no date leaves its entry at the default.
        if (!rs->Eof()) {
            r.ID = rs->Fields(0).toLongLong();
            r.Amount = Val(rs->Fields(1));
            r.UpAmount = Val(rs->Fields(2));
            r.DownAmount = Val(rs->Fields(3));
            for (int i = 0; i < 3; ++i)
                if (IsDate(rs->Fields(4 + i))) r.Dates[i] = CDate(rs->Fields(4 + i)).date();
        }
        rs->Close();
        rows.push_back(r);
    }
    return true;
}

bool SetStockLimit(clsDbAdo& db, const QString& ck, const QString& column, double value, const QStringList& codes,
                   QString* err) {
    // The column becomes part of the statement, so only these two exact spellings pass.
    if (column != QLatin1String("UpAmount") && column != QLatin1String("DownAmount"))
        return stockTabFail(db, err, QStringLiteral("no limit column: ") + column);
    DbTransaction tx(&db);
    if (!tx.Open()) return stockTabFail(db, err);
    // One transaction spans all codes, so a failure at one also takes back the limits set before
    // it.
    for (const QString& code : codes) {
        if (!ensureRow(db, ck, code)) return stockTabFail(db, err);
        if (!db.ExecSQLParams(QStringLiteral("Update JXC_CKCJB Set %1 = ? Where CKName=? And CLCode=?").arg(column),
                              {value, ck, code}))
            return stockTabFail(db, err);
    }
    return tx.Commit() || stockTabFail(db, err);
}

bool SaveStockDate(clsDbAdo& db, const QString& ck, const QString& code, const QString& column, const QDate& date,
                   QString* err) {
    // Takes the spelling from the list below, so the caller's own text is compared but never
    // placed in the statement.
    QString name;
    for (const char* known : {"BeginDate", "BuildDate", "EndDate"})
        if (column.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) name = QLatin1String(known);
    if (name.isEmpty()) return stockTabFail(db, err, QStringLiteral("no date column: ") + column);
    // Without this test ensureRow would add a stock row that belongs to no goods.
    if (code.trimmed().isEmpty()) return stockTabFail(db, err, QStringLiteral("no goods code"));
    DbTransaction tx(&db);
    // The steps run from left to right and stop at the first failure: no row is added without an
    // open transaction, and no date is written without a row.
    if (!tx.Open() || !ensureRow(db, ck, code) ||
        !db.ExecSQLParams(QStringLiteral("Update JXC_CKCJB Set %1 = ? Where CKName=? And CLCode=?").arg(name),
                          {QVariant(date), ck, code}))
        return stockTabFail(db, err);
    return tx.Commit() || stockTabFail(db, err);
}

QVariant PriceCellValue(int dataType, const QString& text) {
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    if (dataType == 3) return QVariant(qlonglong(std::nearbyint(Val(text)))); // halves to even
    if (dataType == 5) return QVariant(Val(text));
    return QVariant(text);
}

// A single statement is all or nothing by itself, so no transaction is opened here.
bool SavePriceCell(clsDbAdo& db, qlonglong id, const QString& column, int dataType, const QString& text, QString* err) {
    if (!IsPlainIdent(column)) return stockTabFail(db, err, QStringLiteral("no plain column: ") + column);
    if (!db.ExecSQLParams(QStringLiteral("Update Pub_CJPrice Set %1 = ? Where ID=?").arg(column),
                          {PriceCellValue(dataType, text), id}))
        return stockTabFail(db, err);
    return true;
}

bool RecalcGoodsStock(clsMtl& mtl, const QStringList& warehouses, QString* err) {
    // Must come before the dereference below, as there may be no account set open. There is then
    // no database to ask for an error text, so a fixed one is given.
    if (!gDbData) {
        if (err) *err = QStringLiteral("no account set");
        return false;
    }
    clsDbAdo& db = *gDbData;
    DbTransaction tx(&db);
    if (!tx.Open()) return stockTabFail(db, err);
    // A throw at one warehouse skips the commit, so those already recomputed are not kept either.
    try {
        for (const QString& ck : warehouses) RebuildCKKC(ck, mtl);
    } catch (const VbError& e) {
        return stockTabFail(db, err, e.Description);
    }
    return tx.Commit() || stockTabFail(db, err);
}

// cost and sale work in both directions: on success they hold what was written, which may differ
// from what the caller passed in.
bool SetGoodsDefaultPrice(clsDbAdo& db, const QString& goodsTable, qlonglong id, double& cost, double& sale, QString* err) {
    if (!IsPlainIdent(goodsTable)) return stockTabFail(db, err, QStringLiteral("not a table: ") + goodsTable);
    // A goods file has no ledger: only the account set's goods are held.
    GoodsLedgerState state;
    // The goods is looked up by ID, so id must be above 0; the code passed along is empty. For
    // another database the state keeps its defaults and the goods counts as not held.
    if (&db == gDbData.get() && !ReadGoodsLedgerState(db, long(id), QString(), state)) return stockTabFail(db, err);
    // The null unit tells the check that no unit is being written.
    const GoodsLedgerVerdict v = CheckGoodsLedgerFields(state, cost, QVariant());
    if (!v.why.isEmpty()) return stockTabFail(db, err, v.why);
    // Goes by held rather than costKept, so that a cost within the tolerance is also set back to
    // exactly the stored one.
    if (state.held) cost = state.cost;
    // A sale price of 0 means keep the stored one: with 12.5 stored, sale becomes 12.5 and is
    // written back unchanged. If the ID has no row, it stays 0.
    if (sale == 0) {
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select SalePrice From ") + goodsTable + QStringLiteral(" Where ID=?"), {id});
        if (!rs) return stockTabFail(db, err);
        if (!rs->Eof()) sale = Val(CStr(rs->Fields(0)));
    }
    if (!db.ExecSQLParams(QStringLiteral("Update ") + goodsTable + QStringLiteral(" Set CostPrice=?, SalePrice=? Where ID=?"),
                          {cost, sale, id}))
        return stockTabFail(db, err);
    return true;
}

// Table and column both become part of the statement, so both must be plain names; the date itself
// is bound.
bool SaveDateCell(clsDbAdo& db, const QString& table, qlonglong id, const QString& column, const QDate& date, QString* err) {
    if (!IsPlainIdent(table) || !IsPlainIdent(column)) return stockTabFail(db, err, QStringLiteral("no plain name: ") + table + QLatin1Char('.') + column);
    if (!db.ExecSQLParams(QStringLiteral("Update %1 Set %2 = ? Where ID=?").arg(table, column), {QVariant(date), id}))
        return stockTabFail(db, err);
    return true;
}
