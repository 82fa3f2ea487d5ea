// The goods window's pop-up menus, its command dispatcher, the group toolbar and the operations of the
// goods-properties work that are not part of the program yet.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTabWidget>

#include "accounts/dlgPerm.h"
#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "catalogue/frmGoods.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

// A plain table of menus without side effects; an unknown kind gives an empty list. The IDs are
// the contract with ProcCmd: ShowPopupMenu carries them there unchanged, so a new entry needs a
// matching case or choosing it does nothing.
std::vector<GoodsMenuItem> frmGoods::PopupItems(long kind) {
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    switch (kind) {
    case 0:
        return {{1060, s("增加货品"), false}, {1061, s("修改货品"), false}, {1062, s("删除货品"), false},
                {-2, s("批量修改"), true}, {8, s("显示隐藏列"), true}, {1155, s("自定义排列顺序"), false},
                {1092, s("生成拼音码"), true}, {9, s("查找编码相同"), true}, {10, s("查找名称相同"), true},
                {12, s("同步名称型号规格"), true}, {13, s("同步单位"), false}, {18, s("按照当前排序生成新序号"), true}};
    case 1:
        return {{1035, s("增加分组"), false}, {1036, s("增加子分组"), false}, {1038, s("修改分组名称"), false},
                {1037, s("删除分组"), false}, {1041, s("上移"), true}, {1042, s("下移"), false},
                {1034, s("查看权限设置"), true}, {14, s("显示编码"), true}, {15, s("显示所有"), true}};
    case 2:
        return {{1, s("插入商品"), false}, {2, s("替换商品"), false}, {8, s("显示隐藏列"), true}};
    case 3:
        return {{1124, s("增加价格"), false}, {1126, s("删除"), false}, {1127, s("显示隐藏列"), false},
                {1125, s("设置为当前缺省价格"), false}};
    case 4:
        return {{1124, s("增加"), false}, {1126, s("删除"), false}, {1127, s("显示隐藏列"), false},
                {17, s("按编码重新排序"), true}};
    case 5:
        return {{11, s("重算并刷新库存"), false}, {1127, s("显示隐藏列"), false}};
    default:
        return {};
    }
}

// Builds a new menu on each call, so the captions and ticks reflect the window's state at that
// moment.
void frmGoods::ShowPopupMenu(long kind) {
    TrapVoid(QStringLiteral("mdlPublic"), "ShowPopupMenu", [&] {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("Popup"));
        for (const GoodsMenuItem& item : PopupItems(kind)) {
            // A separator is added only when something stands above it, so a menu cannot begin
            // with one. In kind 0 the first falls between 删除货品 and 批量修改.
            if (item.Group && !menu->actions().isEmpty()) menu->addSeparator();
            QAction* a = menu->addAction(item.Caption);
            // The ID travels in the action's data, and the handler below reads it back as the
            // command, so captions can change freely.
            a->setData(qlonglong(item.ID));
            // Items 14 and 15 are switches whose ticks come from mlngShowCode and mlngExpandAll.
            // ProcCmd flips those fields, and the next menu shows the new state.
            if (item.ID == 14 || item.ID == 15) {
                a->setCheckable(true);
                a->setChecked((item.ID == 14 ? mlngShowCode : mlngExpandAll) != 0);
            }
        }
        connect(menu, &QMenu::triggered, this, [this](QAction* a) { ProcCmd(long(a->data().toLongLong())); });
        lastPopup_ = menu;
        // popup() returns at once, unlike exec(); the chosen command arrives later through the
        // triggered signal.
        menu->popup(QCursor::pos());
    });
}

// The single dispatcher for menu commands. Each return leaves only the lambda. Commands that write
// directly here ask refused() first, with 2 for adding and 3 for changing.
void frmGoods::ProcCmd(long id) {
    GridModel* g = grid();
    clsDbAdo* db = WindowDb();
    const int tab = TabProp->currentIndex();
    const auto columnsDialog = [&](GridModel* target, long type, long sortMode) {
        dlgGridSet::ShowFor(MainWindow(), target, type, sortMode, nullptr, RightsID());
    };
    // Turns 1 into 0 and any other value into 1, so the switches settle on 0 or 1 after one click.
    const auto toggle = [](long v) { return v == 1 ? 0L : 1L; };
    ResumeNext([&] {
        switch (id) {
        case 1060:
            if (refused(2)) return;
            ObjectAddEdit(2, mCurGroupIndex, g, 4, goodsTable_, QString(), nullptr, groupTable_, 0, db);
            return;
        case 1061: ProcEditMtl(); return;
        case 1062: ProcDelMtlInfo(); return;
        case -2:
            if (refused(3)) return;
            GridBatchEdit(g, goodsTable_, groupTable_);
            return;
        case 8:
            // Asks a fixed rights entry and not RightsID, so the answer does not depend on whether
            // the window is the catalogue or a picker.
            if (IsOperDenied(1245, 5)) {
                MsgBox(QStringLiteral("必须有商品审核权限才能设置显示隐藏列等操作,请联系管理员开通此权限!"), vbExclamation);
                return;
            }
            // A modal goods window cannot reach a modeless editor: then it is shown modally.
            if (QApplication::activeModalWidget()) {
                // A local object is enough here, because the modal run ends before the dialog goes
                // out of scope.
                dlgGridSet dlg(QApplication::activeModalWidget());
                dlg.Init(g, 4, 0);
                dlg.Form_Load();
                RunModal()(&dlg);
            } else {
                columnsDialog(g, 4, 0);
            }
            return;
        case 1: ProcInsertMtl(); return;
        case 2: ProcReplaceMtl(); return;
        case 1035: IndexAdd(treeGroup, db, 0); return;
        case 1036: IndexAddEx(treeGroup, db, 1); return;
        case 1038: IndexReName(treeGroup, db, QString()); return;
        case 1037: IndexDelete(treeGroup, db, goodsTable_, true, false); return;
        case 1041: IndexMoveUpDown(treeGroup, db, 0); return;
        case 1042: IndexMoveUpDown(treeGroup, db, 1); return;
        case 1034: {
            // The group permissions are open to administrators only; the test comes before the
            // dialog is built.
            if (!isAdministrator()) {
                refuseNotAdmin();
                return;
            }
            dlgPerm dlg(MainWindow());
            dlg.SetGroupSet(groupTable_);
            RunModal()(&dlg);
            return;
        }
        // Prices and BOM lines are written: the catalogue's change right first.
        case 1124:
            if (refused(3)) return;
            GridAddToDB(grdProp[1]->grid(), gnodeNextSibling, db, QStringLiteral("Pub_CJPrice"), QStringLiteral("Code"), propCode_);
            return;
        case 1126:
            if (refused(3)) return;
            // One ID serves two menus, and the current tab picks the target: tab 1 deletes from
            // Pub_CJPrice, tab 2 from SC_Bom, and other tabs delete nothing. Grid, table and
            // layout number must be changed together.
            if (tab == 1) GridDelFromDB(grdProp[1]->grid(), db, QStringLiteral("Pub_CJPrice"), false, false, 22);
            else if (tab == 2) GridDelFromDB(grdProp[2]->grid(), db, QStringLiteral("SC_Bom"), false, false, 154);
            return;
        case 1125:
            if (refused(3)) return;
            SetDftPrice();
            return;
        case 17:
            if (refused(3)) return;
            // The tab is reloaded only when the reordering reports true; an empty result counts as
            // false and leaves the grid as it stands.
            if (UpdateOrderByField(grdProp[2]->grid(), QStringLiteral("SC_BOM"), QStringLiteral("Code")).value_or(false))
                LoadProp(tab, curMtl_.get());
            return;
        case 1127:
            // Grid and layout number follow the same choice and must agree: tab 1 gives the price
            // grid with 22, tab 2 the bill with 154, and any other tab the stock grid with 21.
            columnsDialog(grdProp[tab == 1 ? 1 : (tab == 2 ? 2 : 0)]->grid(), tab == 1 ? 22 : (tab == 2 ? 154 : 21), 0);
            return;
        case 1155: columnsDialog(g, 4, 1); return;
        case 1092:
            if (refused(3)) return;
            BuildPinyinCode(g, goodsTable_);
            return;
        case 9: FindDupRows(QStringLiteral("Code")); return;
        case 10: FindDupRows(QStringLiteral("Name")); return;
        case 11: ReCalcStock(); return;
        case 16: ReCalcCostPrice(); return;
        case 12: UpdateMtlIO(QString()); return;
        case 13: UpdateMtlIO(QStringLiteral("Unit")); return;
        case 14: mlngShowCode = toggle(mlngShowCode); return;
        case 15: mlngExpandAll = toggle(mlngExpandAll); return;
        case 18: {
            if (refused(3)) return;
            // The range covers the data rows, both ends included: with 1 fixed row and 10 rows in
            // all it runs from 1 to 9.
            long first = g->FixedRows(), last = g->Rows() - 1;
            QString table = goodsTable_;
            RefreshOrderNo(g, first, last, true, gDbData.get(), table);
            return;
        }
        // An ID without a case is ignored silently.
        default: return;
        }
    });
}

// Lower-cases the button key, derives the right it needs, and runs the action only if that right
// is granted.
void frmGoods::tbrGroup_ButtonClick(const QString& key) {
    TrapVoid(WhoOf(this), "tbrGroup_ButtonClick", [&] {
        const QString k = key.toLower();
        clsDbAdo* db = WindowDb();
        // The groups are the catalogue's records too: adding, renaming and deleting one ask those rights.
        const long oper = k == QLatin1String("groupadd") || k == QLatin1String("groupaddchild") ? 2
                          : k == QLatin1String("groupedit")                                    ? 3
                          : k == QLatin1String("groupdel")                                     ? 4
                                                                                               : 0;
        // Keys without a right of their own, such as open, save and impmtl, have oper 0 and skip
        // this test. For groupedit oper is 3, and a refusal ends the click before the tree is
        // touched.
        if (oper != 0 && refused(oper)) return;
        if (k == QLatin1String("groupadd")) IndexAdd(treeGroup, db, 0);
        else if (k == QLatin1String("groupaddchild")) IndexAddEx(treeGroup, db, 1);
        else if (k == QLatin1String("groupedit")) IndexReNameEx(treeGroup, db, QString());
        else if (k == QLatin1String("groupdel")) IndexDelete(treeGroup, db, goodsTable_, true, false);
        else if (k == QLatin1String("open")) ProcOpenDBFile();
        else if (k == QLatin1String("save")) ProcSaveDBFile();
        else if (k == QLatin1String("impmtl")) ProcImpMtlFile();
    });
}

