#include "goods/StocktakeFill.h"

#include "platform/db/clsDbAdo.h"
#include "platform/ui/NotBuilt.h"

AnlyPDCKCJBFn& AnlyPDCKCJBEntry() {
    static AnlyPDCKCJBFn entry = [](bool, RecordsetPtr&, GridModel*, const QString&, QString, long, long) {
        ShowNotBuilt(QStringLiteral("自动盘点"));
    };
    return entry;
}

QString StocktakeWarehouseCond(const QString& warehouse) { return QStringLiteral("CKName=") + SqlQuote(warehouse); }

void StocktakeFill(GridModel* grid, const QString& warehouse) {
    RecordsetPtr rs;
    AnlyPDCKCJBEntry()(true, rs, grid, StocktakeWarehouseCond(warehouse), QStringLiteral("CLCode,Unit,CLName,XHType,Color,SizeEx "),
                       0, 0);
}
