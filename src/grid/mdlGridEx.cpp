#include "grid/mdlGridEx.h"

#include "app/Globals.h"
#include "app/mdlSystem.h"
#include "platform/db/clsDbAdo.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"

bool GridDispImpExpSingle(int direction, long typeValue, const QString& listTable, const QString& detailTable,
                          const QString& keyField, clsDbAdo* styleDb) {
    if (typeValue == 0 || (direction != 1 && direction != -1) || !styleDb || !gDbSys) return false;
    clsDbAdo* from = direction == 1 ? styleDb : gDbSys.get();
    clsDbAdo* to = direction == 1 ? gDbSys.get() : styleDb;
    const QString n = QString::number(typeValue);
    return Trap(QStringLiteral("mdlGridEx"), "GridDispImpExpSingle", false, [&] {
        const QString listSql = keyField.compare(QLatin1String("ObjID"), Qt::CaseInsensitive) != 0
                                    ? QStringLiteral("Select * From ") + listTable + QStringLiteral(" Where ") +
                                          keyField + QStringLiteral("= ") + n
                                    : QStringLiteral("Select * From ") + listTable + QStringLiteral(" Where ID= ") + n;
        const RecordsetPtr src = from->OpenRs(listSql);
        if (!src || src->Eof()) Err::Raise(3021, QStringLiteral("No current record: ") + listTable + QLatin1Char(' ') + n);
        const RecordsetPtr dst = to->OpenRs(listSql);
        if (!dst) Err::Raise(3021, to->ErrText());
        if (dst->Eof()) dst->AddNew();
        for (int k = 0; k < src->FieldCount(); ++k) dst->SetField(src->Field(k).Name, src->Fields(k));
        if (!dst->Update()) Err::Raise(-1, dst->ErrText());

        if (!to->ExecSQL(QStringLiteral("Delete From ") + detailTable + QStringLiteral(" Where ") + keyField +
                             QStringLiteral("= ") + n,
                         600))
            Err::Raise(-1, to->ErrText());
        const QString detailSql =
            QStringLiteral("Select * From ") + detailTable + QStringLiteral(" Where ") + keyField + QStringLiteral("=") + n;
        const RecordsetPtr srcRows = from->OpenRs(detailSql);
        const RecordsetPtr dstRows = to->OpenRs(detailSql);
        if (!srcRows || !dstRows) Err::Raise(-1, (srcRows ? to : from)->ErrText());
        if (direction == -1) {
            CopyRsData(srcRows, dstRows, QString());
        } else if (detailTable.compare(QLatin1String("GridDisp"), Qt::CaseInsensitive) == 0) {
            // GridDisp numbers its own rows.
            CopyRsData(srcRows, dstRows, QStringLiteral("ID"));
        } else {
            long nextID = GetMaxID(gDbSys.get(), detailTable, QStringLiteral("ID"));
            CopyRsDataByID(srcRows, dstRows, nextID);
        }
        return true;
    });
}
