#include "reports/ReportCalls.h"

#include "reports/frmPreview.h"

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/db/clsDbAdo.h"
#include "assets/mdlRpt.h"
#include "reports/mdlRpt_Contract.h"
#include "input/FieldOwner.h"
#include "records/mdlDraw.h"
#include "services/mdlSystem.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Next.h"
#include "vouchers/mdlJxc_Rel.h"
#include "platform/db/DbTransaction.h"
#include "util/vb.h"
#include "platform/ui/NotBuilt.h"
#include "goods/GoodsWindow.h"
#include "goods/clsMtl.h"
#include "platform/ui/PickOwner.h"
#include "reports/frmReport.h"
#include "browser/dlgTypeSet.h"
#include "trees/mdlIndex.h"

namespace RptCalls {

void ShowPreview(QWidget* owner, const RptPreviewJob& job) {
    if (PreviewCore::RefuseDamagedTemplate(job.TemplatePath, job.Mode == 1)) return;
    // Modeless, owned by the report window: it goes with it.
    auto* w = new frmPreview(owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Init(job.Mode, job.TemplatePath, job.Db, job.MainRs, job.DetailRs);
    w->SetParms(std::make_shared<QVariantMap>(job.Parms), job.Title, job.Grid);
    w->SetGridWhole(job.GridWhole);
    w->TemplateSaved = job.TemplateSaved;
    w->mlngMsgID = job.MsgID;
    w->Show(false);
}
void ShowTypeSet(long typeListId, const QString& key) {
    // The list that a type row describes comes with the type designer; without its row there is nothing to edit.
    const RecordsetPtr row = gDbSys ? gDbSys->OpenRsParams(QStringLiteral("Select ID From TypeList Where ID=?"), {qlonglong(typeListId)})
                                    : nullptr;
    if (!row || row->Eof()) {
        ShowNotBuilt(QStringLiteral("类别维护"));
        return;
    }
    auto* dlg = new dlgTypeSet(MainWindow());
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->InitEx(typeListId, key);
    dlg->show();
}
void IndexAdd(TreeView* tree, clsDbAdo* db, long mode) { ::IndexAdd(tree, db, mode); }
void IndexDelete(TreeView* tree, clsDbAdo* db, const QString& memberTable) {
    ::IndexDelete(tree, db, memberTable, true, false);
}
void IndexReName(TreeView* tree, clsDbAdo* db) { ::IndexReName(tree, db, QString()); }
void IndexMoveUpDown(TreeView* tree, clsDbAdo* db, long direction) { ::IndexMoveUpDown(tree, db, direction); }
void CalcEquipTJ(long year, long month) { ::CalcEquipTJ(year, month); }
void InitUserOper(long year, long month, const QString&) { ::InitUserOper(year, month); }
void BuildLLDFromGrid(GridModel* grid) { ::BuildLLDFromGrid(QString(), grid); }
void UpdateRelOrders(Recordset& rs, long voucherType, long orderType) {
    // One transaction for the whole list: the figures are sums, so a run cut short is repaired by the next.
    DbTransaction tx(gDbData.get());
    if (rs.RecordCount() > 0) rs.MoveFirst();
    const int codeCol = rs.FieldIndex(QStringLiteral("BillCode"));
    for (; codeCol >= 0 && !rs.Eof(); rs.MoveNext()) {
        const QString code = CStr(rs.Fields(codeCol));
        UpdateRelOrderExec(code, voucherType, orderType, nullptr);
        UpdateRelOrderFlag(code, orderType, voucherType);
    }
    tx.Commit();
    if (rs.RecordCount() > 0) rs.MoveFirst();
}
void SeeOrder(const QString& code, long orderType) {
    auto order = std::make_shared<clsOrder>();
    order->Code = code;
    order->SetOrderType(orderType);
    RecordsetPtr rs;
    GetOrderInfo(*order, orderType, rs);
    // A window of its own for every row opened, in view mode.
    auto* w = new dlgOrder(MainWindow());
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Init(order, orderType, 0, 0, QString());
    w->SetMsgID(GetMsgIDByOrderType(orderType));
    w->SetSeeMode(1);
    w->show();
}
// A report row has no folder of its own to default to; the table is where its stored bytes are read back.
void OpenRowFile(GridModel* grid, const QString& table) { ::OpenRowFile(grid, QString(), table); }
void ShowGoodsPicker(QWidget* owner) {
    // The catalogue, modal over the report window, fills its goods code and name filters.
    class Pick : public EntryPickOwner {
    public:
        explicit Pick(frmReport* r) : r_(r) {}
        void SetControlText(const QString&, const QString&, long) override {}
        void SetSelGroup(long, const QString&, const QString&) override {}
        void SetMtl(clsMtl* m) override {
            if (m && r_) r_->SetMtl(m->Code, m->Name);
        }
        void InsertMtl(clsMtl* m, bool) override { SetMtl(m); }
        bool InsertRelOrderInfo(GridModel*) override { return false; }

    private:
        frmReport* r_;
    } pick(dynamic_cast<frmReport*>(owner));
    GoodsWindowCall call;
    call.Type = 1;
    call.Parent = owner;
    call.Owner = &pick;
    call.Modal = true;
    if (!OpenGoodsWindow(call)) ShowNotBuilt(QStringLiteral("商品选择"));
}
void ShowProjectList(QWidget* owner) {
    if (FieldPickers().ShowProjectList) FieldPickers().ShowProjectList(owner);
    else ShowNotBuilt(QStringLiteral("项目选择"));
}
std::optional<QString> PickCategory(QWidget* owner, const QString&) {
    // Every address row picks from the one address list, whatever its field is called.
    const long listId = CheckCmbListField(QStringLiteral("address"));
    TypeEntryChoice choice;
    if (listId <= 0 || !ChooseTypeEntry(owner, QString::number(listId) + QLatin1Char('K'), QStringLiteral("Pub_TypeDetail"),
                                        &choice, false, true) ||
        !choice.FromTree)
        return std::nullopt;
    return choice.Name;
}

} // namespace RptCalls
