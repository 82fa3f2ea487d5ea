/*
 * Finds the ID of a stored bill or settlement by its number and, for a bill, also names the table
 * and key of its lines. A query that fails or finds nothing gives ID 0; without a number or an
 * open database only Table is filled in.
 */
#include "hotel/HotelStoredRef.h"

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

StoredRowRef HotelStoredRef(const QString& billCode, bool settlement) {
    StoredRowRef ref;
    ref.Table = settlement ? QStringLiteral("Hotel_SFB") : QStringLiteral("Hotel_BKKD");
    if (billCode.isEmpty() || !gDbData) return ref;
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select ID From ") + ref.Table + QStringLiteral(" Where BillCode=? Order By ID"),
                                            {billCode});
    ref.ID = rs && !rs->Eof() ? long(Val(rs->Fields(0))) : 0;
    if (!settlement) {
        ref.LineTable = QStringLiteral("Hotel_XFMX");
        ref.LineKey = QStringLiteral("BillCode");
        ref.LineValue = billCode;
    }
    return ref;
}
