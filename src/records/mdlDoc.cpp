/*
 * Recounts an asset's quantities from its movement rows and tells which tables hold trees.
 * CalcEquipSBAmount runs its sums and updates in a fixed order through two lambdas that share one
 * ok flag: the first failure is logged and turns the later steps into no-ops. In store mode they
 * run inside one transaction that is committed at the end; otherwise the updates are skipped and
 * only the caller's figures are filled.
 */
#include "records/mdlDoc.h"

#include "app/AppGlobals.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "records/ParentUpdater.h"
#include "util/Err.h"
#include "util/vb.h"

#include <optional>

bool CalcEquipSBAmount(long equipId, long gridType, long excludeId, EquipAmounts& r) {
    r = EquipAmounts();
    clsDbAdo* db = gDbData.get();
    const QString proc = QStringLiteral("CalcEquipSBAmount");
    const QString who = QStringLiteral("mdlDoc");
    if (!db || !db->IsOpen()) {
        WriteErrLog(who, proc, QString(), QStringLiteral("no account set is open"));
        return false;
    }
    const bool store = excludeId == 0;
    const QString id = QString::number(equipId);
    const QString base = QStringLiteral(" Where ObjID=") + id + u' ';
    const QString exclusion = QStringLiteral(" And ID<>") + QString::number(excludeId);
    const bool ioGrid = gridType == 5102 || gridType == 5103 || gridType == 5302 || gridType == 5303;
    // The row is left out only of the sum its grid edits: gridType 5107 with excludeId 9 drops row
    // 9 from the BG sum and from no other. A negative excludeId stores nothing and leaves nothing
    // out.
    auto excl = [&](bool leavesOut) { return excludeId > 0 && leavesOut ? exclusion : QString(); };

    std::optional<DbTransaction> tx;
    if (store && !tx.emplace(db).Open()) {
        WriteErrLog(who, proc, QString(), db->ErrText());
        return false;
    }
    bool ok = true;
    auto fail = [&] {
        if (ok) WriteErrLog(who, proc, QString(), db->ErrText());
        ok = false;
    };
    auto sum = [&](const QString& sql) -> double {
        if (!ok) return 0;
        RecordsetPtr rs = db->OpenRs(sql, 2, 3, 3, 300);
        if (!rs) {
            fail();
            return 0;
        }
        return rs->Eof() || rs->FieldCount() < 1 ? 0 : UpdNum(rs->Fields(0));
    };
    auto exec = [&](const QString& sql) {
        if (ok && store && !db->ExecSQL(sql, 600)) fail();
    };
    const QString io = QStringLiteral("Select Sum(AmountEx) From v_Equip_ZCIO");
    const QString inType = QStringLiteral(" And ZCIOType='入库'");
    const QString outType = QStringLiteral(" And  ZCIOType='出库'");
    const double in = sum(io + base + excl(ioGrid) + inType);
    const double out = sum(io + base + excl(ioGrid) + outType);
    const double direct = sum(io + base + excl(ioGrid) + QStringLiteral(" And ZCIOType='直接领用'"));
    // The real figures count only movements that carry a CWCode.
    const QString posted = QStringLiteral(" Where ObjID=") + id + QStringLiteral(" And CWCode<>'' ");
    const double inReal = sum(io + posted + excl(ioGrid) + inType);
    const double outReal = sum(io + posted + excl(ioGrid) + outType);
    if (ok) {
        // Direct issues count as both received and issued. With in 10, out 3 and direct 2, In is
        // 12 and Out 5; if 8 of the 10 carry a CWCode, KC is 8 - 5 = 3.
        r.In = in + direct;
        r.Out = out + direct;
        r.KC = inReal - r.Out;
    }
    const QString upd = QStringLiteral("Update EquipMent Set ");
    const QString where = QStringLiteral(" Where ID=") + id;
    exec(upd + QStringLiteral("AmountIn=") + UpdNumText(r.In) + QStringLiteral(" ,AmountOut=") + UpdNumText(r.Out) + where);
    exec(upd + QStringLiteral("AmountInReal=") + UpdNumText(inReal) + QStringLiteral(" ,AmountOutReal=") +
         UpdNumText(outReal) + where);
    exec(upd + QStringLiteral("AmountKC= ") + UpdNumText(r.KC) + where);
    const double bg = sum(QStringLiteral("Select Sum(AmountEx) From v_Equip_ZCBG") + base + excl(gridType == 5107));
    // A failed sum returns 0, which must not pass for a real figure. After a failure r may be
    // partly filled, so the result has to be checked first.
    if (ok) r.BG = bg;
    exec(upd + QStringLiteral("AmountBG= ") + UpdNumText(r.BG) + where);
    const double cz = sum(QStringLiteral("Select Sum(AmountEx) From v_Equip_ZCCZ") + base + excl(gridType == 5105));
    if (ok) r.CZ = cz;
    exec(upd + QStringLiteral("AmountCZ= ") + UpdNumText(r.CZ) + where);
    const double hb = sum(QStringLiteral("Select Sum(AmountEx) From Equip_FS") + base + excl(gridType == 5106));
    if (ok) r.HB = hb;
    exec(upd + QStringLiteral("AmountHB= ") + UpdNumText(r.HB) + where);
    // Runs after the HB, CZ and BG updates because it reads those columns: AmountDJ 10 less 1, 2
    // and 0 gives 7.
    exec(QStringLiteral("Update EquipMent Set Amount=AmountDJ-AmountHB-AmountCZ-AmountBG Where ID=") + id);
    // A separate statement, since within a single update Amount would still have its old value.
    // Amount 7 at Price 5 gives SumP 35.
    exec(QStringLiteral("Update EquipMent Set SumP=Amount*Price Where ID=") + id);
    if (!store) return ok;
    if (ok && tx->Commit()) return true;
    // If ok still holds here, only the commit failed; earlier failures were logged by fail.
    if (ok) WriteErrLog(who, proc, QString(), db->ErrText());
    return false;
}

bool IsTreeTable(const QString& table) {
    const QString t = table.toLower();
    return t == QLatin1String("htb") || t == QLatin1String("equipment") || t == QLatin1String("equip_lbsubject");
}

