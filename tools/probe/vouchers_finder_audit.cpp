// probe actions of the voucher finder as the project audit desk: the project picker's answer, the release
// and the template editor.
#include "Probe.h"

#include "app/AppGlobals.h"
#include "browser/dlgTypeSet.h"
#include "input/FieldOwner.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "util/vb.h"
#include "vouchers/dlgFindOrder.h"

// project=ID: the project picker answers with that HTB row (nothing when there is none); release:
// 允许项目结算; template: 编辑审核模板, the category window printed as
// typeset<TAB>LIST<TAB>TABLE<TAB>GRIDTYPE<TAB>ROWS and closed.
bool findOrderAuditAction(dlgFindOrder& f, const QString& name, const QString& value) {
    if (name == QLatin1String("project")) {
        const long id = long(Val(value));
        FieldPickers().ShowProjectList = [id](QWidget* owner) {
            auto* o = dynamic_cast<PickOwner*>(owner);
            RecordsetPtr rs = gDbData ? gDbData->OpenRsParams(QStringLiteral("Select Code, Name From HTB Where ID=?"),
                                                              {qlonglong(id)})
                                      : nullptr;
            if (!o || !rs || rs->Eof()) return;
            o->SetControlText(CStr(rs->Fields(0)), CStr(rs->Fields(1)), id);
        };
        f.cmdSelHT_Click();
        println(QStringLiteral("project\t") + QString::number(f.mlngHTID) + u'\t' + f.mstrHTCode + u'\t' +
                f.mstrProjName + u'\t' + f.mstrGCType);
        return true;
    }
    if (name == QLatin1String("release")) {
        f.cmdAudid_Click();
        return true;
    }
    if (name == QLatin1String("template")) {
        dlgTypeSet::RunModal() = [](QDialog* d) {
            auto* t = static_cast<dlgTypeSet*>(d);
            t->show();
            GridModel* g = t->grid();
            println(QStringLiteral("typeset\t") + t->ListKey() + u'\t' + t->EntryTable() + u'\t' +
                    QString::number(t->GridType()) + u'\t' + QString::number(g ? g->Rows() - g->FixedRows() : 0));
            t->close();
            return int(QDialog::Rejected);
        };
        f.cmdAuthTemp_Click();
        return true;
    }
    return false;
}
