#include "reports/ReportCalls.h"

#include "assets/mdlRpt.h"
#include "records/mdlDraw.h"
#include "shell/NotBuilt.h"
#include "trees/mdlIndex.h"

namespace RptCalls {

void ShowPreview(QWidget*, const RptPreviewJob&) { ShowNotBuilt(QStringLiteral("打印预览")); }
void ShowTypeSet(long, const QString&) { ShowNotBuilt(QStringLiteral("类别维护")); }
void IndexAdd(TreeView* tree, clsDbAdo* db, long mode) { ::IndexAdd(tree, db, mode); }
void IndexDelete(TreeView* tree, clsDbAdo* db, const QString& memberTable) {
    ::IndexDelete(tree, db, memberTable, true, false);
}
void IndexReName(TreeView* tree, clsDbAdo* db) { ::IndexReName(tree, db, QString()); }
void IndexMoveUpDown(TreeView* tree, clsDbAdo* db, long direction) { ::IndexMoveUpDown(tree, db, direction); }
void CalcEquipTJ(long year, long month) { ::CalcEquipTJ(year, month); }
void InitUserOper(long, long, const QString&) { ShowNotBuilt(QStringLiteral("初始化未上线用户次数")); }
void BuildLLDFromGrid(GridModel*) { ShowNotBuilt(QStringLiteral("生成领用单")); }
void UpdateRelOrders(Recordset&, long, long) { ShowNotBuilt(QStringLiteral("重新计算已经执行量")); }
void SeeOrder(const QString&, long) { ShowNotBuilt(QStringLiteral("查看单据")); }
void OpenRowFile(GridModel* grid, const QString& defaultFolder) { ::OpenRowFile(grid, defaultFolder); }
void ShowGoodsPicker(QWidget*) { ShowNotBuilt(QStringLiteral("商品选择")); }
void ShowProjectList(QWidget*) { ShowNotBuilt(QStringLiteral("项目选择")); }
std::optional<QString> PickCategory(QWidget*, const QString&) {
    ShowNotBuilt(QStringLiteral("类别选择"));
    return std::nullopt;
}

} // namespace RptCalls
