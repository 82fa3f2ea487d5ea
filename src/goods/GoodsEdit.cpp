#include "goods/GoodsEdit.h"

#include <QVariant>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"

namespace {

bool goodsEditFail(clsDbAdo& db, QString* err, const QString& why = QString()) {
    if (err) *err = why.isEmpty() ? db.ErrText() : why;
    return false;
}

bool anyRow(clsDbAdo& db, const QString& sql, const QString& code) {
    RecordsetPtr rs = db.OpenRsParams(sql, {code});
    const bool found = rs && !rs->Eof();
    if (rs) rs->Close();
    return found;
}

} // namespace

bool GoodsHasMovements(clsDbAdo& db, const QString& code) {
    return anyRow(db, QStringLiteral("Select ID From JXC_IOCKCJB Where CLCode=?"), code) ||
           anyRow(db, QStringLiteral("Select ID From JXC_OrderCJB Where CLCode=?"), code);
}

bool CarryGoodsEdit(clsDbAdo& db, const QString& oldCode, const clsMtl& mtl, bool movements, QString* err) {
    DbTransaction tx(&db);
    if (!tx.Open()) return goodsEditFail(db, err);
    const QString& code = mtl.Code;
    if (!db.ExecSQLParams(
            QStringLiteral("Update SC_BOM Set Code=?, Name=?, XHType=?, CodeEx=?, Unit=?, BarCode=? Where Code=?"),
            {code, mtl.Name, mtl.XHType, mtl.CodeEx, mtl.Unit, mtl.BarCode, oldCode}))
        return goodsEditFail(db, err);
    if (movements) {
        const QVariantList names{mtl.Name, mtl.XHType, mtl.CodeEx, mtl.PinPai, mtl.Color, oldCode};
        for (const char* table : {"JXC_IOCKCJB", "JXC_OrderCJB"})
            if (!db.ExecSQLParams(QStringLiteral("Update %1 Set CLName=?, XHType=?, CodeEx=?, PinPai=?, Color=? Where CLCode=?")
                                      .arg(QLatin1String(table)),
                                  names))
                return goodsEditFail(db, err);
        // Lines of a closed voucher keep the code they were closed with.
        if (!db.ExecSQLParams(QStringLiteral("Update JXC_OrderCJB Set CLCode=? Where CLCode=? And BillCode Not In "
                                             "(Select Code From JXC_Order Where FlagE=1)"),
                              {code, oldCode}) ||
            !db.ExecSQLParams(QStringLiteral("Update JXC_IOCKCJB Set CLCode=? Where CLCode=? And BillCode Not In "
                                             "(Select Code From JXC_IOCK Where FlagE=1)"),
                              {code, oldCode}))
            return goodsEditFail(db, err);
    }
    // The stock rows follow the code with their limits and are recomputed, rather than dropped.
    // RebuildCKKC sums the account set's lines; a goods file has none to sum.
    if (code != oldCode && gDbData.get() == &db) {
        if (!db.ExecSQLParams(QStringLiteral("Update JXC_CKCJB Set CLCode=? Where CLCode=?"), {code, oldCode}))
            return goodsEditFail(db, err);
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Distinct CKName From JXC_CKCJB Where CLCode=?"), {code});
        if (!rs) return goodsEditFail(db, err);
        QStringList cks;
        for (; !rs->Eof(); rs->MoveNext()) cks << rs->Fields(0).toString();
        rs->Close();
        clsMtl m;
        m.Code = code;
        try {
            for (const QString& ck : cks) RebuildCKKC(ck, m);
        } catch (const VbError& e) {
            return goodsEditFail(db, err, e.Description);
        }
    }
    return tx.Commit() || goodsEditFail(db, err);
}

bool CarryGoodsToLines(clsDbAdo& db, const QString& field, const std::vector<const clsMtl*>& goods, QString* err) {
    const bool unit = field == QLatin1String("Unit");
    DbTransaction tx(&db);
    if (!tx.Open()) return goodsEditFail(db, err);
    for (const clsMtl* m : goods) {
        if (!m || m->Code.isEmpty()) continue;
        for (const char* table : {"JXC_OrderCJB", "JXC_IOCKCJB"}) {
            const bool ok =
                unit ? db.ExecSQLParams(QStringLiteral("Update %1 Set Unit=? Where CLCode=?").arg(QLatin1String(table)),
                                        {m->Unit, m->Code})
                     : db.ExecSQLParams(QStringLiteral("Update %1 Set CLName=?, XHType=?, CodeEx=?, PinPai=?, Color=? "
                                                       "Where CLCode=?")
                                            .arg(QLatin1String(table)),
                                        {m->Name, m->XHType, m->CodeEx, m->PinPai, m->Color, m->Code});
            if (!ok) return goodsEditFail(db, err);
        }
    }
    return tx.Commit() || goodsEditFail(db, err);
}
