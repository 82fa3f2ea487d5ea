// Whether a record kind goes through approval: asked by the records' windows and by the runs that may take
// only what a flow concluded.
#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

long KindNeedAuthFlag(long kind, long layoutFlag) {
    // The transfer, the card, the contract and its payment ship without approval; a flow set for them (流程设置
    // offers them, or an older account set holds one) puts them under it.
    if (layoutFlag == 1 || (kind != 6053 && kind != 5101 && kind != 4101 && kind != 4249) || !gDbData) return layoutFlag;
    const RecordsetPtr flows =
        gDbData->OpenRsParams(QStringLiteral("Select Count(*) From OA_FlowList Where DBID=?"), {qlonglong(kind)});
    return flows && !flows->Eof() && Val(flows->Fields(0)) > 0 ? 1 : layoutFlag;
}

bool KindNeedsAuth(long kind) {
    // Without the layouts a kind still goes by the flow its account set holds for it.
    const RecordsetPtr list =
        gDbSys ? gDbSys->OpenRsParams(QStringLiteral("Select NeedAuth From DBTblList Where GridType=?"), {qlonglong(kind)})
               : nullptr;
    const long layoutFlag = list && !list->Eof() ? long(Round(Val(list->Fields(0)))) : 0;
    return KindNeedAuthFlag(kind, layoutFlag) == 1;
}

bool KindHasEntryLayout(long gridType) {
    if (!gDbSys) return false;
    const RecordsetPtr rs =
        gDbSys->OpenRsParams(QStringLiteral("Select ID From DBTblList Where ID=?"), {qlonglong(gridType)});
    return rs && !rs->Eof();
}
