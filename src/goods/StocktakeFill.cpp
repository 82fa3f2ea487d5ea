/*
 * Passes the fill on through a replaceable function object whose default just shows a not-built
 * notice. An invalid day becomes today before the stock condition is built from it.
 */
#include "goods/StocktakeFill.h"

#include "goods/mdlMtl_Stock.h"
#include "platform/ui/NotBuilt.h"
#include "util/Clock.h"

AnlyPDCKCJBFn& AnlyPDCKCJBEntry() {
    static AnlyPDCKCJBFn entry = [](bool, RecordsetPtr&, GridModel*, const QString&, QString, long, long) {
        ShowNotBuilt(QStringLiteral("自动盘点"));
    };
    return entry;
}

void StocktakeFill(GridModel* grid, const QString& warehouse, const QString& billCode, const QDate& day) {
    RecordsetPtr rs;
    AnlyPDCKCJBEntry()(true, rs, grid, BookStockCond(warehouse, billCode, day.isValid() ? day : Today()),
                       QStringLiteral("CLCode,Unit,CLName,XHType,Color,SizeEx "), 0, 0);
}
