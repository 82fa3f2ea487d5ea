// The voucher window's header fields: a choice in a list, a tick, a field's button, the up-down arrows,
// and a picker's answer (SetControlText). Enter in a field: dlgOrder_HeaderKeys.cpp.
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "hotel/clsHotel.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/FieldOwner.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlControl_Combo.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/OrderLineRules.h"
#include "vouchers/dlgOrder.h"

namespace {

// What a picker can change: the header's texts and the number of lines.
QStringList hdrSnapshot(const dlgOrder& w) {
    // The texts come in the order of the controls with the row count last, so two snapshots of the
    // same window can be compared as whole lists.
    QStringList out;
    if (w.mCtrlItems)
        for (ControlItem* i : *w.mCtrlItems) out << i->Text();
    out << QString::number(w.grdPage ? w.grdPage->grid()->Rows() : 0);
    return out;
}

// The comparison is exact, so the key must be in lower case already, as the names handed in are.
bool hdrIs(const QString& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == QLatin1String(k)) return true;
    return false;
}

// An entry that was not filled in is empty and cannot be called. The user is then told that the
// function named by what is not available.
template <class Entry, class... Args>
void hdrOpen(const Entry& entry, const QString& what, Args&&... args) {
    if (entry) entry(std::forward<Args>(args)...);
    else ShowNotBuilt(what);
}

// The chosen entry's item data; -1 without a choice.
long hdrItemData(const ControlItem& item) {
    // -1 covers a control without a list as well as a list with nothing chosen. Since 0 is a real
    // entry's value, callers test for below zero and not for zero.
    if (!item.cmbBox) return -1;
    const int i = ComboListIndex(item.cmbBox);
    return i < 0 ? -1 : ComboItemData(item.cmbBox, i);
}

// One arrow step on the up-down control's field.
void hdrStep(dlgOrder& w, ControlItem* ctrlItem, int sign) {
    // Control type 6 is the pair of arrows. It carries the name of the field it belongs to, so the
    // field is looked up by that name and its text is what changes.
    if (!ctrlItem || ctrlItem->ControlType != 6 || !w.mCtrlItems) return;
    ResumeNext([&] {
        ControlItem* field = w.mCtrlItems->GetItem(ctrlItem->FieldName);
        if (!field) return;
        // The step comes from the arrows' own setting, or is 1 without one. A field showing 3 with
        // step 2 goes to 5 on up and to 1 on down.
        const int step = ctrlItem->updDown ? ctrlItem->updDown->singleStep() : 1;
        field->SetText(OrderNumberText(Val(field->Text()) + sign * step));
    });
}

} // namespace

// One table for the whole program, filled on the first call with the window's own methods. It is
// returned by reference, so an entry can be replaced or emptied, which is why the callers test an
// entry before they call it.
OrderHeaderEntries& OrderHeaderCalls() {
    static OrderHeaderEntries entries = [] {
        OrderHeaderEntries e;
        e.UpdateMtlByCol = [](dlgOrder& w, const QString& key, double value) { w.UpdateMtlByCol(key, value); };
        e.UpdateByCustomerCode = [](dlgOrder& w, const QString& code) { return w.UpdateByCustomerCode(code); };
        e.BillEnter = [](dlgOrder& w, const QString& key, double value) { w.BillEnter(key, value); };
        e.BillHourClick = [](dlgOrder& w, ControlItem& check) { w.BillHourClick(check); };
        e.BillVender = [](dlgOrder& w, Recordset& rs) { w.BillVender(rs); };
        return e;
    }();
    return entries;
}

// Typing changes no header value by itself: totals and look-ups follow Enter and the lists. It does
// change the voucher: a closing asks before what was typed is dropped.
void dlgOrder::mCtrlItems_Change(ControlItem* ctrlItem) {
    // Both tests are needed: filling the fields while the window loads, or from code, must not
    // mark the voucher as changed.
    if (mbLoaded && ctrlItem && ctrlItem->UserChange()) mbChanged = true;
}

// A bill's money left by Tab or a click counts as entered: the totals shown are the ones stored. So do a
// voucher's tax rate and discount: what the header shows is what its lines carry.
void dlgOrder::mCtrlItems_Validate(ControlItem* ctrlItem, bool&) {
    // Called when a field is left. The second parameter has no name because the field is never
    // held back here; what was typed is taken over, or ignored when it equals what is already
    // held.
    if (!mbLoaded || !ctrlItem) return;
    const QString key = ctrlItem->FieldName.toLower();
    if (!mbHotel && mcOrder && mlngPropType == 1 && (key == QLatin1String("cess") || key == QLatin1String("agio"))) {
        const bool cess = key == QLatin1String("cess");
        // The tax rate is read from its text box where it has one, the discount from the control's
        // text.
        double typed = Val(cess && ctrlItem->txtBox ? ctrlItem->txtBox->text() : ctrlItem->Text());
        // A discount left empty is none.
        if (!cess && typed == 0) typed = 1;
        // A reference into the order record, so the assignment below changes the record itself.
        double& held = cess ? mcOrder->Cess : mcOrder->Agio;
        // A held discount of 0 means the same as 1, so leaving a field that shows none does not
        // rewrite the lines. Merely tabbing through must not touch prices that were set line by
        // line.
        if (typed == held || (!cess && typed == 1 && held == 0)) return;
        // The record gets the value before the lines are updated. If the update fails, the error
        // is passed over and the voucher still counts as changed.
        held = typed;
        ResumeNext([&] { UpdateMtlByCol(cess ? QStringLiteral("Cess") : QStringLiteral("Agio"), typed); });
        mbChanged = true;
        return;
    }
    if (!mbHotel || !mcHotel) return;
    const clsHotel& h = *mcHotel;
    // Money is compared at two decimals. A stored 50.004 shown as 50 would otherwise look like an
    // edit each time the field is left.
    const double typed = Round(Val(ctrlItem->Text()), 2);
    bool changed = false;
    if (key == QLatin1String("yhmoney")) changed = typed != h.YHMoney();
    else if (key == QLatin1String("djqmoney")) changed = typed != Round(h.DJQMoney, 2);
    else if (key == QLatin1String("bkzfmoney")) changed = typed != Round(h.BKZFMoney, 2);
    if (!changed) return;
    // The record and the header are brought together before the rule for Enter runs on them. Each
    // step stands on its own, so an error in the first does not keep the second from running.
    ResumeNext([&] { mcHotel->SerialControls(false, mCtrlItems.get()); });
    ResumeNext([&] { HeaderEnterRule(*ctrlItem, key); });
    mbChanged = true;
}

void dlgOrder::mCtrlItems_GotFocus(ControlItem* ctrlItem) {
    // Also while loading: a list is filled once, whatever the moment.
    if (ctrlItem && mCtrlItems) FillCtrlListOnFocus(mCtrlItems.get(), ctrlItem, 0);
}

// The arrows work once the window is loaded; up and down differ only in the sign passed to
// hdrStep.
void dlgOrder::mCtrlItems_UpClick(ControlItem* ctrlItem) {
    if (!mbLoaded) return;
    hdrStep(*this, ctrlItem, 1);
    mbChanged = true;
}

void dlgOrder::mCtrlItems_DownClick(ControlItem* ctrlItem) {
    if (!mbLoaded) return;
    hdrStep(*this, ctrlItem, -1);
    mbChanged = true;
}

// Handles lists (type 1), ticks (type 3) and picker buttons (type 4). A branch that ends with
// break reaches the last line and marks the voucher as changed. A return leaves the whole handler
// without doing so, which is how a missing record or a refused permission ends it.
void dlgOrder::mCtrlItems_Click(ControlItem* ctrlItem) {
    if (!mbLoaded || !ctrlItem || !mCtrlItems) return;
    TrapVoid(WhoOf(this), "mCtrlItems_Click", [&] {
        ControlItems& items = *mCtrlItems;
        ControlItem& c = *ctrlItem;
        switch (c.ControlType) {
        case 1: {
            // This entry is a command to empty the field. It is carried out before the item data
            // and the text are read, so the branches below work with the emptied field.
            if (c.Text().trimmed() == QStringLiteral("...置空")) c.SetText(QString());
            const long data = hdrItemData(c);
            const QString key = c.FieldName.toLower();
            const QString text = c.Text();
            GridModel* g = grdPage->grid();
            if (hdrIs(key, {"sktype", "fktype"})) {
                // The footer hides them too, or its totals stand under the wrong columns.
                for (GridModel* grid : {g, grdSum->grid()})
                    for (const char* col : {"YSFMoney", "YTMoney", "WSFMoney"}) {
                        // The columns are found by name in each grid separately, and one that a
                        // grid lacks is skipped. Item data 1 hides them, any other choice shows
                        // them again.
                        const int at = grid->ColIndex(QLatin1String(col));
                        if (at >= 0) grid->SetColHidden(at, data == 1);
                    }
            } else if (key == QLatin1String("changetype")) {
                // The item data is used as a row id below, so without a choice there is nothing to
                // look up.
                if (!mcOrder || data < 0) return;
                mcOrder->ChangeType = text;
                // The direction of the voucher is kept with the change type's row in
                // Pub_TypeDetail. A missing row is an error, because the voucher would otherwise
                // keep the direction of the type chosen before.
                RecordsetPtr rs = OpenRsByID(data, gDbData.get(), QStringLiteral("Pub_TypeDetail"));
                if (!rs || rs->Eof()) Err::Raise(3021, QStringLiteral("No current record"));
                mcOrder->InOutType = CLng(Val(rs->Fields(QStringLiteral("InOutType"))));
                if (ControlItem* io = items.GetItem(QStringLiteral("InOutType")); io && io->cmbBox) {
                    // The list must be filled before an entry can be selected in it. The flag
                    // records that this is done.
                    if (!io->IsLoadList) {
                        LoadCmbList(io->cmbBox, QStringLiteral("InOutType"), true, 0);
                        io->IsLoadList = true;
                    }
                    // Direction 1 is the first entry, any other value the second. The field is
                    // then locked, since the direction follows from the change type and is not
                    // chosen apart from it.
                    io->cmbBox->setCurrentIndex(mcOrder->InOutType == 1 ? 0 : 1);
                    io->cmbBox->setEnabled(false);
                }
            } else if (key == QLatin1String("jstype")) {
                if (ControlItem* acc = items.GetItem(QStringLiteral("inaccount"))) {
                    // 0 empties the account and 1 takes the first one in the list. Other choices
                    // leave the account as it is.
                    if (data == 0) acc->SetText(QString());
                    else if (data == 1 && acc->cmbBox) {
                        // The first account needs the list, which is otherwise filled on first focus.
                        FillCtrlListOnFocus(&items, acc, 0);
                        if (acc->cmbBox->count() > 0) acc->cmbBox->setCurrentIndex(0);
                    }
                }
            } else if (key == QLatin1String("invoicetype")) {
                if (!mcOrder) return;
                // Entry 2 sets the rate to 17 and all others to 0. Field, record and lines get the
                // same number, so leaving the tax field afterwards finds nothing new to apply in
                // mCtrlItems_Validate.
                const double rate = data == 2 ? 17 : 0;
                if (ControlItem* cess = items.GetItem(QStringLiteral("Cess"))) cess->SetText(OrderNumberText(rate));
                mcOrder->Cess = rate;
                if (OrderHeaderCalls().UpdateMtlByCol) OrderHeaderCalls().UpdateMtlByCol(*this, QStringLiteral("Cess"), rate);
            } else if (hdrIs(key, {"agiotype", "memgrade"})) {
                if (!mcOrder) return;
                clsOrder& o = *mcOrder;
                // No choice means no discount, which is 1 and not 0, because prices are multiplied
                // by it.
                if (data < 0) {
                    o.Agio = 1;
                } else {
                    o.AgioType = text;
                    // A member grade's entries are rows of Mem_Grade, a discount type's of Pub_TypeDetail.
                    const bool grade = key == QLatin1String("memgrade");
                    RecordsetPtr rs = OpenRsByID(data, gDbData.get(),
                                                 grade ? QStringLiteral("Mem_Grade") : QStringLiteral("Pub_TypeDetail"));
                    if (!rs) {
                        // Without a recordset the entry's own text is read as the number, so an
                        // entry named 0.9 gives a discount of 0.9. A recordset without the row
                        // falls back to 1 below.
                        o.Agio = Val(text);
                    } else if (!rs->Eof()) {
                        o.Agio = Val(rs->Fields(QStringLiteral("Agio")));
                        // The per-group discount list, where the account set keeps one.
                        if (!grade) ResumeNext([&] { o.Remark = CStr(rs->Fields(QStringLiteral("Remark"))); });
                    } else {
                        o.Agio = 1;
                    }
                }
                // Order types below 60 and above 2000 carry the discount on their goods lines. For
                // 60 to 2000 the fee totals are counted anew instead.
                if (mlngOrderType < 60 || mlngOrderType > 2000) {
                    if (OrderHeaderCalls().UpdateMtlByCol) OrderHeaderCalls().UpdateMtlByCol(*this, QStringLiteral("Agio"), o.Agio);
                } else {
                    CalcOrderFeePrice(QStringLiteral("agio"));
                }
                // The field shows the number that was worked out, so it agrees with the record
                // when it is next left.
                if (ControlItem* agio = items.GetItem(QStringLiteral("Agio"))) agio->SetText(OrderNumberText(o.Agio));
                if (mcHotel) mcHotel->Agio = o.Agio;
            } else if (key == QLatin1String("vender")) {
                if (!mcOrder) return;
                mcOrder->Vender = text;
                // The list gives the name alone, so the code is looked up by it. The dependent
                // fields are updated last, when name and code are both in the record.
                mcOrder->CustomerCode = CStr(GetValueByNameEx(text, QStringLiteral("Pub_Vender"), QStringLiteral("Code")));
                UpdateCtrlByVender();
            } else if (key == QLatin1String("customer")) {
                if (!mcOrder) return;
                clsOrder& o = *mcOrder;
                if (SoftID == 21 || SoftID == 22) {
                    const QString table = SoftID == 22 ? QStringLiteral("Member") : QStringLiteral("Pub_Customer");
                    o.CustomerCode = CStr(GetValueByNameEx(o.Customer, table, QStringLiteral("Code")));
                } else {
                    // Lines taken over from another partner's vouchers do not belong to the new one.
                    if (text != o.Customer && o.HasRelOrder) g->SetRows(g->FixedRows());
                    o.Customer = text;
                    UpdateCtrlByCustomer();
                }
            } else if (key == QLatin1String("moneytype")) {
                // The choice also becomes the default currency held outside this window.
                DftMoneyType = text;
                const int col = g->ColIndex(QStringLiteral("MoneyType"));
                for (int r = g->FixedRows(); r < g->Rows(); ++r) {
                    // The cell and the record are updated separately: a grid without the column
                    // still gets the currency in its records, and a row without a record gets it
                    // in the cell.
                    if (col >= 0) g->SetTextMatrix(r, col, text);
                    if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, r)) m->MoneyType = text;
                }
            } else if (hdrIs(key, {"inck", "outck"})) {
                // A changed warehouse is noted for a voucher that is already stored. For a new one
                // the flag is set to false.
                mbCKChanged = mcOrder && IsExistOrder(*mcOrder);
                // The book quantities are counted again for this field, as they depend on the
                // warehouse.
                if (key == QLatin1String("inck")) CountLineBooks();
            } else if (!hdrIs(key, {"inouttype", "agio", "member", "realsfmoney", "ydsd"})) {
                ::CtrlItems_Click(items, c);
            }
            break;
        }
        case 3:
            if (c.FieldName.toLower() == QLatin1String("hourjf")) {
                // The hour flag belongs to a hotel bill, so the tick is an error without one.
                // Ticks of other fields just mark the voucher as changed.
                if (!mcHotel) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
                if (OrderHeaderCalls().BillHourClick) OrderHeaderCalls().BillHourClick(*this, c);
            }
            break;
        case 4: {
            // A picker closed without a choice leaves the voucher as it was: only what it wrote counts.
            const QStringList before = hdrSnapshot(*this);
            // The branches compare the base key, while some of them remember the full field name,
            // so that the answer goes back to the very field whose button was pressed.
            const QString key = GetBaseFieldKey(c.FieldName).toLower();
            const FieldPickerEntries& p = FieldPickers();
            if (key == QLatin1String("vender")) {
                // mstrSelField must be set before the picker opens, because SetControlText learns
                // from it which field the answer is for. The other picker branches keep the same
                // order.
                mstrSelField = QStringLiteral("Vender");
                hdrOpen(p.ShowVenderList, QStringLiteral("选择供应商"), this, 0L, QString());
            } else if (key == QLatin1String("customer")) {
                mstrSelField = QStringLiteral("Customer");
                hdrOpen(p.ShowCustomerList, QStringLiteral("选择客户"), this, 0L, QString());
            } else if (key == QLatin1String("oldcode")) {
                mstrSelField = QStringLiteral("OldCode");
                hdrOpen(p.ShowSoftList, QStringLiteral("选择"), this, SoftID == 36 ? 6L : 4L);
            } else if (hdrIs(key, {"clcode", "custom10"})) {
                mstrSelField = key;
                hdrOpen(p.ShowGoodsForField, QStringLiteral("商品目录"), this);
            } else if (hdrIs(key, {"htcode", "projname"})) {
                mstrSelField = c.FieldName.toLower();
                hdrOpen(p.ShowTypeDetailPicker, QStringLiteral("类别选择"), this, items, c, 0L);
            } else if (key == QLatin1String("empman")) {
                mstrSelField = c.FieldName.toLower();
                hdrOpen(p.ShowEmpList, QStringLiteral("选择员工"), this, 0L);
            } else {
                ControlItem* field = items.GetItem(c.FieldName);
                if (!field) field = &c;
                // A tag of 0 or none means the field's list number is not known yet. It is looked
                // up once and kept on the field for the next time.
                if (long(Val(field->Tag())) == 0) field->SetTag(QString::number(CheckCmbListField(field->FieldName)));
                const QString tag = CStr(field->Tag());
                // For lists 41 and 42 the chooser stays closed when CheckOperPerm(1246, 1) gives
                // true.
                if ((tag == QLatin1String("41") || tag == QLatin1String("42")) && CheckOperPerm(1246, 1)) return;
                if (!p.NewCategoryChooser) {
                    ShowNotBuilt(QStringLiteral("类别选择"));
                    return;
                }
                std::unique_ptr<ICategoryChooser> dlg = p.NewCategoryChooser();
                if (!dlg) return;
                dlg->Init(tag + QStringLiteral("K"), gDbData.get(), QStringLiteral("Pub_TypeDetail"), false);
                dlg->SetParentInfo(this, field);
                if (dlg->ShowModal() == 1) {
                    // The dialog can change the list as well as choose from it, so the list is
                    // loaded again before the chosen name is set. The cleared flag lets the list
                    // be filled afresh later on.
                    field->IsLoadList = false;
                    if (field->cmbBox) LoadCmbList(field->cmbBox, field->FieldName, true, 0);
                    field->SetText(CStr(dlg->GridValue(QStringLiteral("Name"))));
                }
            }
            if (hdrSnapshot(*this) != before) mbChanged = true;
            return;
        }
        default: break;
        }
        mbChanged = true;
    });
}

// Takes the answer of a picker that was opened by mCtrlItems_Click; mstrSelField says for which
// field. The text is shown first and then, by field, stored in the order with whatever depends on
// it. Each step has its own ResumeNext, so one that fails does not keep the following ones from
// running. A field without a branch below gets its text and nothing more.
void dlgOrder::SetControlText(const QString& sCode, const QString& sText, long lID) {
    ControlItem* field = mCtrlItems ? mCtrlItems->GetItem(mstrSelField) : nullptr;
    ResumeNext([&] {
        if (field) field->SetText(sText);
    });
    const QString key = GetBaseFieldKey(mstrSelField.toLower()).toLower();
    if (key == QLatin1String("vender")) {
        if (!mcOrder) return;
        ResumeNext([&] { mcOrder->Vender = sText; });
        ResumeNext([&] {
            // The code is looked up by the name just stored in the record, so this step has to
            // follow the one before.
            mcOrder->CustomerCode = CStr(GetValueByNameEx(mcOrder->Vender, QStringLiteral("Pub_Vender"), QStringLiteral("Code")));
        });
        ResumeNext([&] { UpdateCtrlByVender(); });
    } else if (key == QLatin1String("customer")) {
        if (!mcOrder) return;
        ResumeNext([&] { mcOrder->Customer = sText; });
        // With SoftID 22 the partners are members, looked up in their own table, and the fields
        // that depend on a customer are not updated.
        const QString table = SoftID == 22 ? QStringLiteral("Member") : QStringLiteral("Pub_Customer");
        ResumeNext([&] { mcOrder->CustomerCode = CStr(GetValueByNameEx(sText, table, QStringLiteral("Code"))); });
        if (SoftID != 22) ResumeNext([&] { UpdateCtrlByCustomer(); });
    } else if (key == QLatin1String("empman")) {
        // The employee's phone number goes into the field custom3, if the header has one.
        ResumeNext([&] {
            if (ControlItem* tel = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("custom3")) : nullptr)
                tel->SetText(CStr(GetValueByNameEx(sText, QStringLiteral("RS_Employee"), QStringLiteral("Tel"))));
        });
    } else if (hdrIs(key, {"htcode", "projname"})) {
        // Contract and project come from the same picker, so whichever of the two buttons was
        // pressed, both the code and the name are stored.
        if (mcOrder) {
            ResumeNext([&] { mcOrder->HTCode = sCode; });
            ResumeNext([&] { mcOrder->ProjName = sText; });
        }
        long id = lID;
        if (mCtrlItems) ResumeNext([&] { FillContractFields(QStringLiteral("HTB"), *mCtrlItems, sText, id); });
    } else if (key == QLatin1String("oldcode")) {
        // This field shows the code. The text set at the top of the method is therefore replaced
        // by it.
        if (mcOrder) ResumeNext([&] { mcOrder->OldCode = sCode; });
        ResumeNext([&] {
            if (field) field->SetText(sCode);
        });
    }
}

// A group chosen in a browser's tree names no partner or goods: the header takes rows only.
void dlgOrder::SetSelGroup(long, const QString&, const QString&) {}
