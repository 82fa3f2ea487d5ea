// goods: the goods catalogue window offscreen, set up as a caller sets it up, driven, then its state.
#include "Probe.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QTreeWidgetItem>

#include "app/AppGlobals.h"
#include "catalogue/frmGoods.h"
#include "entry/dlgInputEx.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "platform/ui/PickOwner.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "trees/mdlIndex.h"
#include "util/vb.h"

namespace {

// The stand-in caller: prints every hand-over.
class ProbeGoodsCaller : public QWidget, public EntryPickOwner {
public:
    void SetControlText(const QString&, const QString&, long) override {}
    void SetSelGroup(long, const QString&, const QString&) override {}
    void SetMtl(clsMtl* m) override { print("SetMtl", m); }
    void InsertMtl(clsMtl* m, bool) override { print("InsertMtl", m); }
    void InsertMtlBom(clsMtl* m) override { print("InsertMtlBom", m); }
    void ReplaceMtl(clsMtl* m) override { print("ReplaceMtl", m); }
    bool InsertRelOrderInfo(GridModel*) override { return false; }

private:
    static void print(const char* member, clsMtl* m) {
        println(QStringLiteral("call\t") + QString::fromLatin1(member) + u'\t' + m->Code + u'\t' +
                ProbeCell(m->OriginPrice()) + u'\t' + ProbeCell(m->SalePrice));
    }
};

void probeGoodsState(frmGoods& w) {
    println(QStringLiteral("group=") + QString::number(w.mCurGroupIndex));
    println(QStringLiteral("nodes=") + w.mstrNodeIndexs);
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
        if (!TreeView::Key(n).endsWith(QLatin1Char('K'))) return;
        println(QStringLiteral("tree\t") + QString::number(depth) + u'\t' + TreeView::Key(n) + u'\t' + n->text(0));
        for (int i = 0; i < n->childCount(); ++i) walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < w.treeGroup->topLevelItemCount(); ++i) walk(w.treeGroup->topLevelItem(i), 1);
    GridModel* g = w.grid();
    const auto cell = [g](int r, const char* key) {
        const int c = g->ColIndex(QString::fromLatin1(key));
        return c < 0 ? QString() : g->TextMatrix(r, c);
    };
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        // The group of the row's goods record: the list writes no group column.
        const std::shared_ptr<clsMtl> m = GetRowMtl(*g, r);
        println(QStringLiteral("row\t") + cell(r, "ID") + u'\t' + cell(r, "Code") + u'\t' + cell(r, "Name") + u'\t' +
                (m ? QString::number(m->GroupID) : cell(r, "GroupID")));
    }
    println(QStringLiteral("current=") + QString::number(g->Row() - g->FixedRows() + 1));
}

} // namespace

// Triggers the toolbar button (or button-menu item) of that key; false when there is none.
bool probeGoodsButton(const QList<QAction*>& actions, const QString& key) {
    for (QAction* a : actions) {
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0) {
            a->trigger();
            return true;
        }
        if (a->menu() && probeGoodsButton(a->menu()->actions(), key)) return true;
    }
    return false;
}

// The property tabs' actions and state (goods_window_props.cpp).
bool goodsPropsAction(frmGoods& w, const QString& name, const QString& value);
void goodsPropsState(frmGoods& w);

int cmdGoodsWindow(Ctx& c) {
    long msgId = 0;
    QString pick, initCode;
    bool header = false;
    QStringList actions;
    for (int i = 0; i < c.args.size(); ++i) {
        const QString& a = c.args[i];
        if (a == QLatin1String("--msgid") && i + 1 < c.args.size()) msgId = long(Val(c.args[++i]));
        else if (a == QLatin1String("--pick") && i + 1 < c.args.size()) pick = c.args[++i];
        else if (a == QLatin1String("--init") && i + 1 < c.args.size()) initCode = c.args[++i];
        else if (a == QLatin1String("--header")) header = true;
        else if (a == QLatin1String("--hidebom") && i + 1 < c.args.size()) HideBOM = long(Val(c.args[++i]));
        else actions << a;
    }
    if (!ProbeStartAs(c)) return 1;
    const auto modal = [](QDialog* d) {
        println(QStringLiteral("window\t") + d->objectName());
        return 0;
    };
    frmGoods::RunModal() = modal;
    EntryRunModal() = modal;
    ProbeGoodsCaller caller;
    caller.setObjectName(pick);
    std::shared_ptr<clsMtl> mtl;
    if (!initCode.isEmpty()) {
        mtl = std::make_shared<clsMtl>();
        mtl->Code = initCode;
    }
    frmGoods w;
    w.Init(pick.isEmpty() ? 0 : 1, pick.isEmpty() ? nullptr : &caller, pick.isEmpty() ? nullptr : &caller, mtl);
    if (header) w.SetEditTextBox();
    w.SetMsgID(msgId);
    w.show();
    QApplication::processEvents();
    GridModel* g = w.grid();
    const auto node = [&w](const QString& id) { return w.treeGroup->NodeByKey(QString::number(long(Val(id))) + QLatin1Char('K')); };
    for (const QString& step : actions) {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        const QString value = step.section(QLatin1Char('='), 1);
        if (name == QLatin1String("click") || name == QLatin1String("open")) {
            QTreeWidgetItem* n = node(value);
            if (!n) return usage(QStringLiteral("no group node ") + value);
            if (name == QLatin1String("open")) {
                w.treeGroup->SetExpanded(n, true);
                w.treeGroup_Expand(n);
            } else {
                w.treeGroup->SetSelected(n);
                w.treeGroup_NodeClick(n);
            }
        } else if (name == QLatin1String("row")) {
            const int old = g->Row();
            g->SetRow(g->FixedRows() + int(Val(value)) - 1);
            w.grdPage_AfterRowColChange(old, g->Col(), g->Row(), g->Col());
        } else if (name == QLatin1String("select")) {
            for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, false);
            for (const QString& n : value.split(QLatin1Char(','))) g->SetIsSelected(g->FixedRows() + int(Val(n)) - 1, true);
        } else if (name == QLatin1String("dblclick")) {
            w.grdPage_DblClick();
        } else if (name == QLatin1String("rclick")) {
            const long kind = value == QLatin1String("tree") ? 1 : (w.Mode() == 1 ? 2 : 0);
            for (const GoodsMenuItem& i : frmGoods::PopupItems(kind))
                println(QStringLiteral("menu\t") + QString::number(i.ID) + u'\t' + i.Caption + u'\t' +
                        (i.Group ? QStringLiteral("1") : QStringLiteral("0")));
        } else if (name == QLatin1String("cmd")) {
            w.ProcCmd(long(Val(value)));
        } else if (name == QLatin1String("drop")) {
            QTreeWidgetItem* n = node(value);
            if (!n) return usage(QStringLiteral("no group node ") + value);
            QMimeData data;
            data.setData(QString::fromLatin1(GridRowsMime), QByteArray("1"));
            SetCurGridPage(w.grdPage);
            long effect = 2;
            w.treeGroup_OLEDragDrop(&data, effect, n);
            SetCurGridPage(nullptr);
        } else if (name == QLatin1String("showck")) {
            w.chkShowCK->setChecked(value == QLatin1String("1"));
            w.LoadMainRSToGrid(QString());
        } else if (name == QLatin1String("field")) {
            // The field whose caption heads the list's column of that key.
            const int col = g->ColIndex(value);
            const int found = col < 0 ? -1 : w.cmbField->findText(g->TextMatrix(0, col));
            if (found < 0) return usage(QStringLiteral("no query field ") + value);
            w.cmbField->setCurrentIndex(found);
            w.cmbField_Click();
        } else if (name == QLatin1String("value")) {
            if (!w.txtValue->isHidden()) w.txtValue->setText(value);
            else w.cmbValue->setCurrentText(value);
        } else if (name == QLatin1String("dates")) {
            w.dtpStart->setDate(QDate::fromString(value.section(QLatin1Char(','), 0, 0), QStringLiteral("yyyy-MM-dd")));
            w.dtpEnd->setDate(QDate::fromString(value.section(QLatin1Char(','), 1, 1), QStringLiteral("yyyy-MM-dd")));
        } else if (name == QLatin1String("enter")) {
            w.txtValue_KeyPress(13);
        } else if (name == QLatin1String("tbr")) {
            if (!probeGoodsButton(w.tbrTop->actions(), value)) w.tbrTop_ButtonClick(value);
        } else if (name == QLatin1String("grp")) {
            if (!probeGoodsButton(w.tbrGroup->actions(), value)) return usage(QStringLiteral("no group button ") + value);
        } else if (goodsPropsAction(w, name, value)) {
        } else {
            return usage(QStringLiteral("unknown action ") + step);
        }
    }
    probeGoodsState(w);
    goodsPropsState(w);
    w.close();
    return 0;
}

const ProbeRegistrar goodsWindowCommands{{"goods", cmdGoodsWindow}};
