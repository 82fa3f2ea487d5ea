// The record pickers: thin set-up of the list windows that hand a choice back to the opener.
#include "records/mdlDoc_Pickers.h"

#include <QComboBox>
#include <QDialog>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/FieldOwner.h"
#include "input/InputWidgets.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/PickOwner.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "platform/ui/NotBuilt.h"
#include "goods/GoodsWindow.h"
#include "platform/ui/PickOwner.h"
#include "trees/dlgTree.h"
#include "util/vb.h"

namespace {

// Built on the first call, so a registration made during start-up does not depend on the order in
// which static objects are constructed. The reference lets SetListPickerFactory replace the stored
// factory in place.
ListPickerFactory& factory() {
    static ListPickerFactory f;
    return f;
}

// An unset factory and a factory that returns null end alike: the message is shown and the result
// is null. Callers therefore only return on null and add no message of their own.
std::unique_ptr<IListPicker> newPicker() {
    if (factory())
        if (auto p = factory()()) return p;
    ShowNotBuilt(QStringLiteral("选择"));
    return nullptr;
}

// The parent the picker is modal over, which is not the owner: the choice still goes to the frmP
// given to Init or InitEx. Without a main window frmP serves as both.
QWidget* mainOwner(QWidget* frmP) { return MainWindow() ? MainWindow() : frmP; }

// Opens the picker as set up and lets it go when it closes.
void show(std::unique_ptr<IListPicker> p, QWidget* parent) {
    // The picker is destroyed as soon as ShowModal returns, so an implementation has to block
    // until it is closed. The caller's pointer has been moved from and must not be used
    // afterwards.
    if (p) p->ShowModal(parent);
}

} // namespace

void SetListPickerFactory(ListPickerFactory f) { factory() = std::move(f); }

// Returned by reference so that the runner can be replaced; a replacement gets the dialog fully
// set up and answers in place of exec().
std::function<int(QDialog*)>& PickerRunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

void ShowZLList(QWidget* frmP) {
    auto p = newPicker();
    if (!p) return;
    p->InitEx(4018, QStringLiteral("DBTblList"), frmP);
    p->SetShowNav(true);
    p->SetHideToolBar(1);
    p->SetShowProp(false);
    show(std::move(p), mainOwner(frmP));
}

void ShowProjectList(QWidget* frmP) {
    auto p = newPicker();
    if (!p) return;
    p->InitEx(4139, QStringLiteral("DBTblList"), frmP);
    p->SetShowNav(true);
    p->SetShowProp(false);
    show(std::move(p), mainOwner(frmP));
}

// The grid type and the text are accepted but not used. Only strCont narrows the list, so a caller
// that wants the rule of its grid type passes the result of EquipListCondition.
void ShowEquipList(QWidget* frmP, long lngIsMulInsert, long, const QString&, const QString& strCont) {
    auto p = newPicker();
    if (!p) return;
    p->Init(6, frmP);
    p->SetHideToolBar(1);
    p->SetMulInsert(lngIsMulInsert);
    p->SetShowProp(false);
    p->SetSqlCont(strCont);
    show(std::move(p), mainOwner(frmP));
}

void ShowEmpList(QWidget* frmP, long lngIsMulInsert) {
    auto p = newPicker();
    if (!p) return;
    p->Init(7, frmP);
    p->SetShowProp(false);
    p->SetMulInsert(lngIsMulInsert);
    show(std::move(p), mainOwner(frmP));
}

void ShowUserList(QWidget* frmP, long lngIsMulInsert) {
    auto p = newPicker();
    if (!p) return;
    // With UseGroup 1 the list is 523 with the navigation shown; any other value gives 533 without
    // it.
    const bool grouped = UseGroup == 1;
    p->InitEx(grouped ? 523 : 533, QStringLiteral("DBTblList"), frmP);
    p->SetShowNav(grouped);
    p->SetMulInsert(lngIsMulInsert);
    p->SetHideToolBar(1);
    show(std::move(p), mainOwner(frmP));
}

void ShowUserListEx(QWidget* frmP) {
    auto p = newPicker();
    if (!p) return;
    if (UseGroup == 1) {
        p->InitEx(5121, QStringLiteral("DBTblList"), frmP);
        p->SetShowNav(true);
        p->SetShowTree(1);
    } else {
        p->InitEx(533, QStringLiteral("DBTblList"), frmP);
        p->SetShowNav(false);
    }
    p->SetHideToolBar(1);
    // Modal over the opener itself, unlike the other list pickers here, which go over the main
    // window.
    show(std::move(p), frmP);
}

void ShowCustomerList(QWidget* frmP, long lngIsMulInsert, const QString& sCaption) {
    // Members only while the member-card module is current: a flag set once would list members in every
    // other module's customer picker for the rest of the run.
    CustomerIsMember = SoftID == 22 ? 1 : 0;
    auto p = newPicker();
    if (!p) return;
    // CustomerIsMember is shared state and was set before the picker was requested, so it is
    // current even when no picker could be made. SoftID 22 gives 1 and opens soft type 3; any
    // other module gives 0 and soft type 2.
    p->Init(CustomerIsMember != 0 ? 3 : 2, frmP);
    if (!sCaption.isEmpty()) p->SetParm(sCaption);
    p->SetHideToolBar(1);
    p->SetMulInsert(lngIsMulInsert);
    p->SetShowProp(false);
    show(std::move(p), mainOwner(frmP));
}

void ShowObjectListByGridType(QWidget* frmP, long lngGridType, long lngIsMulInsert) {
    auto p = newPicker();
    if (!p) return;
    p->InitEx(lngGridType, QStringLiteral("DBTblList"), frmP);
    p->SetShowNav(true);
    p->SetMulInsert(lngIsMulInsert);
    p->SetHideToolBar(1);
    show(std::move(p), mainOwner(frmP));
}

void ShowVenderList(QWidget* frmP, long lngIsMulInsert, const QString& sCaption) {
    auto p = newPicker();
    if (!p) return;
    p->Init(1, frmP);
    if (!sCaption.isEmpty()) p->SetParm(sCaption);
    // No menu opens the supplier list: its picker keeps the list's commands, so the first supplier can be added.
    p->SetHideToolBar(0);
    p->SetShowProp(false);
    p->SetMulInsert(lngIsMulInsert);
    show(std::move(p), mainOwner(frmP));
}

void ShowTypeDetailPicker(QWidget* frmP, ControlItems* ctrlItems, ControlItem* ctrlItem, long) {
    // The collection's own item of that field name is preferred; the item passed in is used when
    // there is no collection or the name is not found.
    ControlItem* item = ctrlItem;
    if (ctrlItems && ctrlItem)
        if (ControlItem* found = ctrlItems->GetItem(ctrlItem->FieldName)) item = found;
    // Windows that name no field pick for their project name.
    const QString fieldName = item ? item->FieldName : QStringLiteral("projname");
    // The item's Tag caches the list number as text. A tag that reads as 0 triggers the look-up by
    // field name, and the result is stored for the next opening; a look-up that gives 0 is
    // repeated each time.
    long listId = item ? long(Val(item->Tag())) : 0;
    if (listId == 0) {
        listId = CheckCmbListField(fieldName);
        if (item) item->SetTag(QString::number(listId));
    }
    if (!FieldPickers().NewCategoryChooser) {
        ShowNotBuilt(QStringLiteral("类别选择"));
        return;
    }
    std::unique_ptr<ICategoryChooser> dlg = FieldPickers().NewCategoryChooser();
    if (!dlg) return;
    // The starting key is the list number followed by K: list 12 gives "12K".
    dlg->Init(QString::number(listId) + QStringLiteral("K"), gDbData.get(), QStringLiteral("Pub_TypeDetail"), false);
    dlg->SetParentInfo(frmP, item);
    // Any result but 1 leaves the field as it was.
    if (dlg->ShowModal() != 1) return;
    const QString name = CStr(dlg->GridValue(QStringLiteral("Name")));
    if (!item) {
        // An opener that is not a PickOwner gets nothing, as the cast then gives null.
        if (auto* owner = dynamic_cast<PickOwner*>(frmP))
            owner->SetControlText(QString(), name, long(Val(dlg->GridValue(QStringLiteral("ID")))));
        return;
    }
    // The combo box list is reloaded before the text is set, so the chosen name is applied after
    // the reload and not overwritten by it.
    if (item->cmbBox) {
        item->IsLoadList = false;
        LoadCmbList(item->cmbBox, item->FieldName, true, 0);
    }
    item->SetText(name);
}

// The dialog lives on the stack, so the runner must not return while it is still open.
void ShowTreePicker(QWidget* frmP, long lMsgID, long lGroupID, const QString& strTable, long lAllRight) {
    dlgTree dlg(mainOwner(frmP));
    dlg.Init(gDbData.get(), dynamic_cast<PickOwner*>(frmP), strTable, lMsgID, lGroupID, QString());
    // QVariant has no constructor for long, hence the cast to a fixed-width integer.
    dlg.SetAllRight(QVariant(qint32(lAllRight)));
    PickerRunModal()(&dlg);
}

void ShowGoodsPicker(QWidget* frmP, long showMode) {
    // A new catalogue each time, picking for the field: the pick goes to the owner's SetMtl.
    GoodsWindowCall call;
    call.Type = 1;
    call.Parent = frmP;
    call.Owner = dynamic_cast<EntryPickOwner*>(frmP);
    call.HeaderGoods = true;
    // With any showMode but 1 the call may return before anything is picked, so the caller cannot
    // rely on a choice being there afterwards.
    call.Modal = showMode == 1;
    if (!OpenGoodsWindow(call)) ShowNotBuilt(QStringLiteral("商品目录"));
}

QString EquipListCondition(long lngGridType, long lngRecordID, const QString& strOldDepartment) {
    // Record 12 gives " ID <>12 And (IsMain=0 Or IsMain Is Null) ". The null test is needed
    // because in SQL a null IsMain does not satisfy IsMain=0.
    if (lngGridType == 5106)
        return QStringLiteral(" ID <>") + QString::number(lngRecordID) + QStringLiteral(" And (IsMain=0 Or IsMain Is Null) ");
    // An empty old department falls through to the empty condition, which lists assets of every
    // department instead of matching a blank one.
    if (lngGridType == 6053 && !strOldDepartment.isEmpty())
        return QStringLiteral(" UseDepartMent=") + SqlQuote(strOldDepartment);
    return QString();
}

void RegisterRecordPickers() {
    FieldPickerEntries& e = FieldPickers();
    e.ShowCustomerList = [](QWidget* o, long mul, const QString& caption) { ShowCustomerList(o, mul, caption); };
    e.ShowVenderList = [](QWidget* o, long mul, const QString& caption) { ShowVenderList(o, mul, caption); };
    e.ShowEmpList = [](QWidget* o, long mul) { ShowEmpList(o, mul); };
    e.ShowProjectList = [](QWidget* o) { ShowProjectList(o); };
    e.ShowZLList = [](QWidget* o) { ShowZLList(o); };
    // The entry passes references, so the branch without a control item is reached only by direct
    // calls of ShowTypeDetailPicker.
    e.ShowTypeDetailPicker = [](QWidget* o, ControlItems& items, ControlItem& item, long flag) {
        ShowTypeDetailPicker(o, &items, &item, flag);
    };
    e.ShowTreePicker = [](QWidget* o, long msgId, long groupId, const QString& table, long all) {
        ShowTreePicker(o, msgId, groupId, table, all);
    };
    e.ShowGoodsForField = [](QWidget* o) { ShowGoodsPicker(o, 1); };
    e.ShowEquipList = [](QWidget* o, long mul, long gridType, const QString& cond) {
        ShowEquipList(o, mul, gridType, QString(), cond);
    };
    e.ShowUserList = [](QWidget* o, long mul) { ShowUserList(o, mul); };
    e.ShowUserListEx = [](QWidget* o) { ShowUserListEx(o); };
    e.ShowObjectListByGridType = [](QWidget* o, long gridType, long mul) { ShowObjectListByGridType(o, gridType, mul); };
    // Only the soft type is set here; navigation, tool bar and multiple insert stay as the
    // picker's Init leaves them.
    e.ShowSoftList = [](QWidget* o, long softType) {
        auto p = newPicker();
        if (!p) return;
        p->Init(softType, o);
        show(std::move(p), mainOwner(o));
    };
}
