/*
 * Copies one EquipMent row into Equip_BF by matching column names at run time, so the two tables
 * need not share a layout. The source row, the target's columns and the keepExisting check are
 * read first; only then does a transaction delete the old row and insert the new one. fields and
 * values grow in step and must keep the same order, since they become the column list and its
 * parameters.
 */
#include "browser/EquipScrap.h"

#include <QDateTime>

#include "platform/db/DbTransaction.h"
#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "records/mdlDoc.h"
#include "util/vb.h"

namespace {

// Returns false whatever happens, so a caller can report and leave in one statement; err may be
// null.
bool scrapFail(QString* err, const QString& why) {
    if (err) *err = why;
    return false;
}

// The value a register field takes in the snapshot, by its type class.
QVariant scrapValue(const Recordset& rs, int index) {
    const QString text = rs.FieldText(index);
    // The column's declared type decides, not the look of the text. An empty number or date
    // becomes null rather than 0 or a made-up day.
    switch (GetFieldTypeClass(int(rs.Field(index).Type))) {
    case 1:
        return text.isEmpty() ? QVariant() : QVariant(Val(text));
    case 2: {
        const QVariant v = rs.Fields(index);
        if (text.isEmpty() || !IsDate(v)) return QVariant();
        return CDate(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case 3:
        return StrToBool(text) ? 1 : 0;
    default:
        return text;
    }
}

} // namespace

bool SnapshotEquipBF(clsDbAdo& db, long equipId, bool keepExisting, QString* err) {
    const QString id = QString::number(equipId);
    RecordsetPtr asset = db.OpenRs(QStringLiteral("Select * From EquipMent Where ID=") + id);
    if (!asset) return scrapFail(err, db.ErrText());
    if (asset->Eof()) return scrapFail(err, QStringLiteral("EquipMent ID=") + id);
    // The condition is never true: no row comes back, just the column names to match against.
    RecordsetPtr shape = db.OpenRs(QStringLiteral("Select * From Equip_BF Where 1=0"));
    if (!shape) return scrapFail(err, db.ErrText());
    // A row the original kept under the asset's ID without an ObjID is the asset's own, too.
    const QString own = QStringLiteral(" Where ObjID=") + id + QStringLiteral(" Or (ID=") + id +
                        QStringLiteral(" And (ObjID Is Null Or ObjID=0))");
    if (keepExisting) {
        RecordsetPtr has = db.OpenRs(QStringLiteral("Select ID From Equip_BF") + own);
        if (!has) return scrapFail(err, db.ErrText());
        if (!has->Eof()) return true;
    }

    QStringList fields;
    QVariantList values;
    for (int i = 0; i < asset->FieldCount(); ++i) {
        const QString name = asset->Field(i).Name;
        const int at = shape->FieldIndex(name);
        if (at < 0) continue;
        const QString column = shape->Field(at).Name;
        // Both are set by hand further down; copying them too would name a column twice in the
        // insert.
        if (column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
            column.compare(QLatin1String("ObjID"), Qt::CaseInsensitive) == 0)
            continue;
        fields << column;
        values << scrapValue(*asset, i);
    }
    if (shape->FieldIndex(QStringLiteral("ObjID")) >= 0) {
        fields << QStringLiteral("ObjID");
        values << qlonglong(equipId);
    }

    DbTransaction tx(&db);
    if (!tx.Open()) return scrapFail(err, db.ErrText());
    if (!db.ExecSQL(QStringLiteral("Delete From Equip_BF") + own)) return scrapFail(err, db.ErrText());
    // The asset's own rows are gone by now, so a hit belongs to another asset: for asset 7, a row
    // with ID 7 and ObjID 3 survives the delete.
    RecordsetPtr taken = db.OpenRs(QStringLiteral("Select ID From Equip_BF Where ID=") + id);
    if (!taken) return scrapFail(err, db.ErrText());
    if (taken->Eof()) {
        QString sql = QStringLiteral("Insert Into Equip_BF (ID");
        QString marks = QStringLiteral("?");
        for (const QString& f : fields) {
            sql += QStringLiteral(", ") + f;
            marks += QStringLiteral(", ?");
        }
        // The ID leads the column list, so it must lead the parameters as well.
        QVariantList params{qlonglong(equipId)};
        params += values;
        if (!db.ExecSQLParams(sql + QStringLiteral(") Values (") + marks + QLatin1Char(')'), params))
            return scrapFail(err, db.ErrText());
    } else if (InsertWithNewID(db, QStringLiteral("Equip_BF"), fields, values) == 0) {
        // Another asset's scrap row holds the ID: that row stays, the snapshot takes a new one.
        return scrapFail(err, db.ErrText());
    }
    if (!tx.Commit()) return scrapFail(err, db.ErrText());
    return true;
}
