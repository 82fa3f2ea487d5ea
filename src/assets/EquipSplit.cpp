/*
 * Splits one asset record into several in two separate steps, each in its own transaction.
 * BuildParts computes the proposed parts from the asset and stores them in Equip_CF, leaving
 * EquipMent as it is. SaveParts takes its parts from the caller's list, not from Equip_CF, so
 * edited texts are what gets saved, and it replaces the EquipMent record with one per part.
 */
#include "assets/EquipSplit.h"

#include <QVariant>

#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kSplitWho = QStringLiteral("dlgSplit");

// Quantities are 16-bit whole numbers, halves going to the even neighbour.
bool splitWhole(double v, long& out) {
    const double r = Round(v);
    if (r < -32768 || r > 32767) return false;
    out = long(r);
    return true;
}

} // namespace

namespace EquipSplit {

Built BuildParts(clsDbAdo& db, long id, long n, QString* err) {
    QString sql = QStringLiteral("Select * From EquipMent Where ID=") + QString::number(id);
    // Errors found before the transaction go to the log with this select as context; err stays
    // untouched, as only Failed fills it.
    auto error = [&](const QString& why) {
        WriteErrLog(kSplitWho, QStringLiteral("SplitEquip"), sql, why);
        return Built::Error;
    };
    long parts = 0;
    // Checked before any query, so 40000 parts end as Overflow without touching the database.
    if (!splitWhole(double(n), parts)) return error(QStringLiteral("Overflow"));
    // Fewer than one part builds one, as none does, rather than reporting a split of nothing.
    if (parts < 1) parts = 1;
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {qlonglong(id)});
    if (!rs) return error(db.ErrText());
    if (rs->Eof()) return error(QStringLiteral("no asset ") + QString::number(id));
    long total = 0;
    if (!splitWhole(Val(CStr(rs->Fields(QStringLiteral("Amount")))), total)) return error(QStringLiteral("Overflow"));
    const QString code = CStr(rs->Fields(QStringLiteral("Code")));
    const double price = Val(CStr(rs->Fields(QStringLiteral("Price"))));
    const double rate = Val(CStr(rs->Fields(QStringLiteral("JRate"))));
    // The remainder goes to the last part so the quantities still add up: 10 in 3 parts gives 3,
    // 3, 4, and 2 in 5 parts gives 0, 0, 0, 0, 2.
    const long rest = total % parts;
    const long each = (total - rest) / parts;

    DbTransaction tx(&db);
    bool ok = tx.Open() && db.ExecSQLParams(QStringLiteral("Delete From Equip_CF Where ObjID=?"), {qlonglong(id)});
    const QString insert =
        QStringLiteral("Insert Into Equip_CF(Code,ObjID,Amount,Price,SumP,JRate,EndValue) Values(?,?,?,?,?,?,?)");
    for (long i = 1; ok && i <= parts; ++i) {
        const double a = double(i == parts ? each + rest : each);
        // The residual value follows from the part's own sum: 4 pieces at 100 with a rate of 5
        // store a sum of 400 and a residual of 20.
        ok = db.ExecSQLParams(insert, {code + Format(qlonglong(i), QStringLiteral("00")), qlonglong(id), a, price, a * price,
                                       rate, a * price * rate / 100});
    }
    if (ok) ok = tx.Commit();
    if (ok) return Built::Ok;
    if (err) *err = db.ErrText();
    return Built::Failed;
}

bool SaveParts(clsDbAdo& db, long oldId, const QList<SplitPart>& parts, QString* err, long* firstId) {
    // A cell may show thousands separators, which would end the number.
    auto num = [](QString text) { return Val(text.remove(u',')); };
    auto failed = [&](const QString& why) {
        if (err) *err = why;
        return false;
    };
    if (parts.isEmpty()) return failed(QStringLiteral("no parts"));
    DbTransaction tx(&db);
    if (!tx.Open()) return failed(db.ErrText());
    RecordsetPtr old = db.OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {qlonglong(oldId)});
    if (!old) return failed(db.ErrText());
    if (old->Eof()) return failed(QStringLiteral("no asset ") + QString::number(oldId));
    QStringList fields;
    QVariantList base;
    for (int i = 0; i < old->FieldCount(); ++i) {
        const QString name = old->Field(i).Name;
        // The ID is left out of the copy because InsertWithNewID gives each part its own.
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) continue;
        fields << name;
        base << old->Fields(i);
    }
    // Overwrites a copied column by name, whatever its case; a name the table lacks is skipped
    // silently.
    auto set = [&](QVariantList& values, const char* name, const QVariant& v) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) values[i] = v;
    };
    long first = 0;
    // Each part starts from a fresh copy of the old record, so columns not set here carry over.
    // Price, quantity and sum each come from their own cell; none is recomputed.
    for (const SplitPart& p : parts) {
        QVariantList values = base;
        set(values, "Code", p.Code);
        set(values, "Amount", num(p.Amount));
        set(values, "Price", num(p.Price));
        set(values, "SumP", num(p.SumP));
        set(values, "JRate", num(p.JRate));
        set(values, "EndValue", num(p.EndValue));
        set(values, "OriginValue", num(p.SumP));
        const long id = InsertWithNewID(db, QStringLiteral("EquipMent"), fields, values);
        if (id == 0) return failed(db.ErrText());
        // Zero can mark "none yet" because an insert returning 0 has already ended the save.
        if (first == 0) first = id;
    }
    // The old record's history stays with the first part instead of being lost.
    for (const char* table : {"Equip_DBGL", "Equip_IO", "Equip_YSGL", "Equip_WX"})
        if (!db.ExecSQLParams(QStringLiteral("Update ") + QLatin1String(table) + QStringLiteral(" Set ObjID=? Where ObjID=?"),
                              {qlonglong(first), qlonglong(oldId)}))
            return failed(db.ErrText());
    // Deleted only after its values were copied and its history rows moved to the first part.
    if (!db.ExecSQLParams(QStringLiteral("Delete From EquipMent Where ID=?"), {qlonglong(oldId)})) return failed(db.ErrText());
    if (!tx.Commit()) return failed(db.ErrText());
    // Set only after the commit, so a failed save leaves the caller's value alone.
    if (firstId) *firstId = first;
    return true;
}

} // namespace EquipSplit
