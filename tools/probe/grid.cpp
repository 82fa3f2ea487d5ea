// probe subcommands of grid/: layouts and loading.
#include "Probe.h"

#include <QDir>

#include "app/Globals.h"
#include "app/mdlSoftPram.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/App.h"
#include "platform/ui/grid/GridView.h"

namespace {

// The installation's system database, and the account set of --db or --pg when the command needs one.
bool openGridDbs(Ctx& ctx, bool account) {
    gDbSys = std::make_shared<clsDbAdo>();
    gDbSys->DBSource = QDir(App::Path()).filePath(QStringLiteral("Data/wqcfg.sys"));
    if (!gDbSys->OpenDB()) {
        QTextStream(stderr) << "system database: " << gDbSys->ErrText() << '\n';
        return false;
    }
    // The module's grid-list filter comes from the product parameters, as at start.
    if (gDbSys->IsExistTable(QStringLiteral("SoftParm"))) InitSoftParm();
    else SoftID = 0;
    if (!account) return true;
    gDbData = std::make_shared<clsDbAdo>();
    if (!ctx.pg.isEmpty()) ApplyConnectString(*gDbData, ctx.pg);
    else gDbData->DBSource = ctx.db;
    if (!gDbData->OpenDB()) {
        QTextStream(stderr) << "account set: " << gDbData->ErrText() << '\n';
        return false;
    }
    return true;
}

int cmdLayout(Ctx& ctx) {
    if (ctx.args.size() != 1) return usage(QStringLiteral("layout GRIDTYPE"));
    if (!openGridDbs(ctx, false)) return 1;
    const long type = ctx.args[0].toLong();
    InitGridDispFromDB();
    GridModel g;
    InitGridByType(&g, type, true, 0);
    const auto d = GetGridDisp(type);
    if (!d || d->Count() == 0) {
        QTextStream(stderr) << "no layout for grid type " << type << '\n';
        return 1;
    }
    for (const auto& c : *d)
        println(QStringLiteral("%1 %2 %3 %4 %5").arg(c->Key, c->Caption).arg(c->Width).arg(c->DataType).arg(c->Hidden ? 1 : 0));
    return 0;
}

int cmdOrderBy(Ctx& ctx) {
    if (ctx.args.size() != 2) return usage(QStringLiteral("orderby GRIDTYPE ALIAS"));
    if (!openGridDbs(ctx, false)) return 1;
    const long type = ctx.args[0].toLong();
    InitGridDispFromDB();
    GridModel g;
    InitGridByType(&g, type, true, 0);
    println(GetGridOrderBy(type, true, ctx.args[1]));
    return 0;
}

int cmdGridLoad(Ctx& ctx) {
    QStringList args = ctx.args;
    const bool group = args.removeAll(QStringLiteral("--group")) > 0;
    const bool total = args.removeAll(QStringLiteral("--total")) > 0;
    if (args.size() != 2) return usage(QStringLiteral("[--db FILE | --pg CONNINFO] gridload GRIDTYPE SQL [--group] [--total]"));
    if (ctx.db.isEmpty() && ctx.pg.isEmpty()) return usage(QStringLiteral("gridload needs --db or --pg"));
    if (!openGridDbs(ctx, true)) return 1;
    const long type = args[0].toLong();
    InitGridDispFromDB();
    GridView view; // offscreen
    GridModel* g = view.grid();
    InitGridByType(g, type, true, 0);
    RecordsetPtr rs = gDbData->OpenRs(args[1]);
    if (!rs) {
        QTextStream(stderr) << gDbData->ErrText() << '\n';
        return 1;
    }
    LoadGridByRsSum(g, rs.get(), group, total, true, 0, 1, 0);
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        println(cells.join(QLatin1Char('\t')));
    }
    return 0;
}

const ProbeRegistrar registrar{
    {"layout", cmdLayout},
    {"orderby", cmdOrderBy},
    {"gridload", cmdGridLoad},
};

} // namespace
