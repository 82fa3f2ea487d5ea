// probe subcommand pdckcjb: the stocktaking voucher's fill with a warehouse's book stock, as command 33 of
// its line menu calls it, on an offscreen grid laid out as that voucher's lines.
#include "Probe.h"

#include "app/AppGlobals.h"
#include "goods/StocktakeFill.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Stocktake.h"
#include "util/vb.h"

namespace {

int cmdPdckcjb(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("pdckcjb WAREHOUSE"));
    if (!ProbeStartAs(c)) return 1;
    RegisterStocktakeFill();
    long lineType = 24231;
    if (gDbSys)
        if (RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select ChildGridType From OrderList Where ID=56")); rs && !rs->Eof())
            lineType = long(Val(rs->Fields(0)));
    GridModel grid;
    InitGridByType(&grid, lineType);
    StocktakeFill(&grid, c.args[0]);
    const QStringList keys{QStringLiteral("CLCode"), QStringLiteral("Unit"),     QStringLiteral("Color"),
                           QStringLiteral("SizeEx"), QStringLiteral("Amount"),   QStringLiteral("QMAmount"),
                           QStringLiteral("PDAmount"), QStringLiteral("CJPrice")};
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        QStringList cells;
        for (const QString& k : keys) {
            // The lines show the goods code under the key Code.
            int col = grid.ColIndex(k);
            if (col <= 0 && k == QLatin1String("CLCode")) col = grid.ColIndex(QStringLiteral("Code"));
            cells << (col > 0 ? grid.TextMatrix(r, col) : QString());
        }
        println(cells.join(u'\t'));
    }
    return 0;
}

const ProbeRegistrar registrar{
    {"pdckcjb", cmdPdckcjb},
};

} // namespace
