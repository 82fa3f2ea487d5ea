#include "reports/ReportCalls.h"

#include "shell/NotBuilt.h"

namespace RptCalls {

void ShowPreview(QWidget*, const RptPreviewJob&) { ShowNotBuilt(QStringLiteral("打印预览")); }
void ShowTypeSet(long, const QString&) { ShowNotBuilt(QStringLiteral("类别维护")); }
void IndexAdd(TreeView*, clsDbAdo*, long mode) { ShowNotBuilt(mode == 0 ? QStringLiteral("增加分组") : QStringLiteral("增加子分组")); }
void IndexDelete(TreeView*, clsDbAdo*, const QString&) { ShowNotBuilt(QStringLiteral("删除类型")); }
void IndexReName(TreeView*, clsDbAdo*) { ShowNotBuilt(QStringLiteral("修改报表名称")); }
void IndexMoveUpDown(TreeView*, clsDbAdo*, long direction) {
    ShowNotBuilt(direction < 1 ? QStringLiteral("上移") : QStringLiteral("下移"));
}
void CalcEquipTJ(long, long) { ShowNotBuilt(QStringLiteral("重新计算完好利用天数")); }
void InitUserOper(long, long, const QString&) { ShowNotBuilt(QStringLiteral("初始化未上线用户次数")); }
void BuildLLDFromGrid(GridModel*) { ShowNotBuilt(QStringLiteral("生成领用单")); }
void UpdateRelOrders(Recordset&, long, long) { ShowNotBuilt(QStringLiteral("重新计算已经执行量")); }
void SeeOrder(const QString&, long) { ShowNotBuilt(QStringLiteral("查看单据")); }
void OpenRowFile(GridModel*, const QString&) { ShowNotBuilt(QStringLiteral("查看文件")); }
void ShowGoodsPicker(QWidget*) { ShowNotBuilt(QStringLiteral("商品选择")); }
void ShowProjectList(QWidget*) { ShowNotBuilt(QStringLiteral("项目选择")); }
std::optional<QString> PickCategory(QWidget*, const QString&) {
    ShowNotBuilt(QStringLiteral("类别选择"));
    return std::nullopt;
}

} // namespace RptCalls
