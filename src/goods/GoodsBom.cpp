/*
 * Replaces the bill-of-materials lines of a parent, writes a goods record back to its row, and
 * deletes goods with their dependent rows. Replacing and deleting each open their own
 * DbTransaction and reach Commit only when every step before it succeeded, while WriteGoodsRow
 * opens none. Records reach the database through clsMtl::Serial(false, ...) on the current
 * recordset row, followed by Update.
 */
#include "goods/GoodsBom.h"

#include <QVariant>

#include "goods/GoodsEdit.h"
#include "goods/clsMtl.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlIndex_IDs.h"

namespace {

// Always returns false, so a caller can set the text and leave in one return statement; err may be
// null.
bool bomFail(QString* err, const QString& why) {
    if (err) *err = why;
    return false;
}

} // namespace

bool SaveBomLines(clsDbAdo& db, const QString& parent, const std::vector<BomLine>& lines, QString* err) {
    DbTransaction tx(&db);
    if (!tx.Open()) return bomFail(err, db.ErrText());
    // The old lines go first, so an empty list leaves the parent with no lines, and the Select
    // below serves only as a target for AddNew.
    if (!db.ExecSQLParams(QStringLiteral("Delete From SC_BOM Where ParentCode=?"), {parent})) return bomFail(err, db.ErrText());
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From SC_BOM Where ParentCode=?"), {parent});
    if (!rs) return bomFail(err, db.ErrText());
    for (const BomLine& line : lines) {
        if (!line.Mtl) continue;
        clsMtl& m = *line.Mtl;
        const long id = GetMaxID(&db, QStringLiteral("SC_BOM"));
        if (id <= 0) return bomFail(err, db.ErrText());
        // These assignments change the caller's object, which keeps the new ID and parent even if
        // a later line fails.
        m.ID = id;
        m.ParentCode = parent;
        m.OrderNo = line.OrderNo;
        rs->AddNew();
        m.Serial(false, rs.get());
        // The line's keys stand whatever the record's own columns did.
        rs->SetField(QStringLiteral("ID"), qint32(id));
        rs->SetField(QStringLiteral("ParentCode"), parent);
        rs->SetField(QStringLiteral("OrderNo"), qint32(line.OrderNo));
        if (!rs->Update()) return bomFail(err, rs->ErrText());
    }
    rs->Close();
    return tx.Commit() || bomFail(err, db.ErrText());
}

bool WriteGoodsRow(clsDbAdo& db, clsMtl& mtl, QString* err) {
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From Pub_CJB Where ID=?"), {qlonglong(mtl.ID)});
    if (!rs) return bomFail(err, db.ErrText());
    // Without a current row there is nothing for Serial and Update to write to, so a missing ID is
    // reported as an error.
    if (rs->Eof()) return bomFail(err, QStringLiteral("no goods with ID %1").arg(mtl.ID));
    mtl.Serial(false, rs.get());
    if (!rs->Update()) return bomFail(err, rs->ErrText());
    rs->Close();
    return true;
}

bool DeleteGoods(clsDbAdo& db, const QList<qlonglong>& ids, QString* err, QString* refused) {
    DbTransaction tx(&db);
    if (!tx.Open()) return bomFail(err, db.ErrText());
    // False means the query failed, not that the count is zero; the number comes back through n.
    auto count = [&](const QString& sql, const QVariantList& params, double& n) {
        RecordsetPtr rs = db.OpenRsParams(sql, params);
        if (!rs) return false;
        n = rs->Eof() ? 0 : rs->Fields(0).toDouble();
        return true;
    };
    for (qlonglong id : ids) {
        if (id <= 0) continue;
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Code, Name From Pub_CJB Where ID=?"), {id});
        if (!rs) return bomFail(err, db.ErrText());
        // A row that is not found gives an empty code, which skips the stock part; the deletes by
        // ID below still run.
        const QString code = rs->Eof() ? QString() : rs->FieldText(0), name = rs->Eof() ? QString() : rs->FieldText(1);
        rs->Close();
        // Counts other rows with the same code as they stand now, earlier deletes of this loop
        // included. With IDs 5 and 7 sharing a code, 5 sees one twin and leaves the stock rows; 7
        // then sees none and takes them along.
        double twins = 0;
        if (!code.isEmpty() &&
            !count(QStringLiteral("Select Count(*) From Pub_CJB Where Code=? And ID<>?"), {code, id}, twins))
            return bomFail(err, db.ErrText());
        // The last goods of a code takes its stock rows along; one the ledger holds (stock or voucher
        // lines) stays, as the goods file's import keeps it.
        if (!code.isEmpty() && twins == 0) {
            GoodsLedgerState state;
            if (!ReadGoodsLedgerState(db, 0, code, state)) return bomFail(err, db.ErrText());
            // One held goods ends the whole call before Commit, including the IDs already handled.
            // Only this case fills refused, which lets the caller tell it from a database error.
            if (state.held) {
                if (refused)
                    *refused = QStringLiteral("商品[") + code + QStringLiteral("  ") + name +
                               QStringLiteral("]已有出入库单据，不能删除！请先删除或作废这些单据。");
                return bomFail(err, QStringLiteral("goods with stock lines: ") + code);
            }
            if (!db.ExecSQLParams(QStringLiteral("Delete From JXC_CKCJB Where CLCode=?"), {code}) ||
                !db.ExecSQLParams(QStringLiteral("Delete From JXC_CKCJBPH Where CLCode=?"), {code}))
                return bomFail(err, db.ErrText());
        }
        if (!db.ExecSQLParams(QStringLiteral("Delete From Pub_CJB Where ID=?"), {id}) ||
            !db.ExecSQLParams(QStringLiteral("Delete From Pub_CJImg Where ObjID=?"), {id}))
            return bomFail(err, db.ErrText());
    }
    return tx.Commit() || bomFail(err, db.ErrText());
}
