#include "entry/EntryHooks.h"

#include "entry/dlgInputEx.h"
#include "records/mdlDoc.h"
#include "shell/NotBuilt.h"

namespace EntryHooks {

std::vector<SaveStep>& ExtraSaveSteps() {
    static std::vector<SaveStep> steps;
    return steps;
}

bool IsHasStartFlow(dlgInputEx& w) {
    if (w.mlngNeedAuth != 1 || (w.mlngOperType != 2 && w.mlngOperType != 8)) return true;
    ShowNotBuilt(QStringLiteral("审批流程"));
    return true;
}
void LoadProp(dlgInputEx&) { ShowNotBuilt(QStringLiteral("相关属性")); }
void LoadAuthInfo(dlgInputEx&) { ShowNotBuilt(QStringLiteral("审批流程")); }
void ProcPrintPreview(dlgInputEx&) { ShowNotBuilt(QStringLiteral("打印")); }
bool SaveProp(dlgInputEx&) {
    ShowNotBuilt(QStringLiteral("相关属性"));
    return true;
}
bool CalcProp(dlgInputEx& w) {
    // Only the movement, upkeep and inspection kinds carry anything into the register.
    if (w.mlngGridType >= 6000 && w.mlngGridType < 7000) ShowNotBuilt(QStringLiteral("资产登记"));
    return true;
}
bool AddEditAuthList(dlgInputEx&) {
    ShowNotBuilt(QStringLiteral("审批流程"));
    return true;
}
bool IsCanEditObject(dlgInputEx& w) { return ::IsCanEditObject(w.mlngMsgID, w.mlngID, w.mstrTableName); }
void SetControlText(dlgInputEx&, const QString&, long) { ShowNotBuilt(QStringLiteral("选择")); }
void SetSelGroup(dlgInputEx&, long, const QString&, const QString&) { ShowNotBuilt(QStringLiteral("选择")); }
void SetMtl(dlgInputEx&, clsMtl*) { ShowNotBuilt(QStringLiteral("选择物料")); }
void InsertMtl(dlgInputEx&, clsMtl*, bool) { ShowNotBuilt(QStringLiteral("选择物料")); }
bool InsertRelOrderInfo(dlgInputEx&, GridModel*) {
    ShowNotBuilt(QStringLiteral("引用"));
    return false;
}

} // namespace EntryHooks
