// Keys in the voucher window's header: the discount field's right check, Enter as acceptance of a field
// and a move to the next, partners found by typed name or code, and the money, quantity and goods
// fields that reach the lines.
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Bom.h"
#include "goods/mdlMtl_Find.h"
#include "grid/mdlGridEx.h"
#include "hotel/clsHotel.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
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

bool keyIs(const QString& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == QLatin1String(k)) return true;
    return false;
}

void keyShow(ControlItems* items, const QString& name, const QString& text) {
    if (ControlItem* item = items ? items->GetItem(name) : nullptr) item->SetText(text);
}

// A header field shows a column of the row; the column is read only when the field exists.
void keyShowCol(ControlItems* items, const char* field, Recordset& rs, const char* col) {
    if (ControlItem* item = items ? items->GetItem(QLatin1String(field)) : nullptr)
        item->SetText(CStr(rs.Fields(QLatin1String(col))));
}

void keySpread(dlgOrder& w, const char* col, double value) {
    if (OrderHeaderCalls().UpdateMtlByCol) OrderHeaderCalls().UpdateMtlByCol(w, QLatin1String(col), value);
}

// Set when a look-up sent a Tab of its own: the Tab of the frame then moves on from there.
bool keyTabSent = false;

void keyTab(ControlItem& item) {
    QWidget* from = item.mCtrl;
    QWidget* now = QApplication::focusWidget();
    if (keyTabSent && now && from && now != from && !from->isAncestorOf(now)) from = now;
    keyTabSent = false;
    FocusNextControl(from);
}

// A partner typed by name, or found by code or name in a list of the user's groups; false when it ends
// the Enter (a failed query, the list left without a choice).
bool keyPartnerLookup(dlgOrder& w, ControlItem& c, bool customer) {
    if (!gDbData) return false;
    QString text = c.Text();
    QString table, group;
    if (!customer) {
        table = QStringLiteral("Pub_Vender");
        group = QStringLiteral("Pub_VenGroup");
    } else if (w.mbHotel || CustomerIsMember == 1) {
        table = QStringLiteral("Member");
        group = QStringLiteral("Mem_Group");
    } else {
        table = QStringLiteral("Pub_Customer");
        group = QStringLiteral("Pub_CusGroup");
    }
    QString filter = GetGroupPermSql(group, QStringLiteral("GroupID"), 0, 0).trimmed();
    if (filter.isEmpty()) filter = QStringLiteral(" 1=1");
    // The typed text is data: bound, never part of the statement.
    RecordsetPtr row = gDbData->OpenRsParams(
        QStringLiteral("Select * From ") + table + QStringLiteral(" Where Name=? And ") + filter, {text});
    if (!row) return false;
    if (row->Eof()) {
        QString name = text;
        if (!ShowPopCodeListByTextBoxEx(c.mCtrl, text, table, name, filter)) return false;
        c.SetText(name);
        row = gDbData->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code=?"), {text});
        if (!row) return false;
        if (row->Eof()) {
            FocusNextControl(c.mCtrl);
            keyTabSent = true;
        }
    }
    // A name typed in full within the user's groups names its partner: the header comes from that row.
    if (customer) {
        w.UpdateCtrlByRs(row.get());
        return true;
    }
    if (w.mbHotel) {
        if (OrderHeaderCalls().BillVender && !row->Eof()) ResumeNext([&] { OrderHeaderCalls().BillVender(w, *row); });
    } else if (w.mcOrder) {
        clsOrder& o = *w.mcOrder;
        ResumeNext([&] { o.CustomerCode = CStr(row->Fields(QStringLiteral("Code"))); });
        ResumeNext([&] { o.Vender = CStr(row->Fields(QStringLiteral("Name"))); });
        ResumeNext([&] { o.JHAddress = CStr(row->Fields(QStringLiteral("HomeAddress"))); });
    }
    ResumeNext([&] { w.UpdateCtrlByVender(); });
    return true;
}

// The header quantity scales the lines; false when there is no header goods to scale.
bool keyHeaderQuantity(dlgOrder& w, ControlItem& c) {
    ControlItems* items = w.mCtrlItems.get();
    const double n = Val(c.txtBox ? c.txtBox->text() : c.Text());
    if (!w.mcMtl) w.mcMtl = std::make_shared<clsMtl>();
    clsMtl& m = *w.mcMtl;
    const double old = m.Amount();
    const double ratio = n / (old == 0 ? 1 : old);
    m.SetAmount(n);
    if (m.Code.isEmpty()) {
        if (ControlItem* f = items->GetItem(QStringLiteral("CLCode"))) m.Code = f->Text();
        else if (w.mlngOrderType != 6) return false;
        else if (ControlItem* f10 = items->GetItem(QStringLiteral("Custom10"))) m.Code = f10->Text();
    }
    ResumeNext([&] { keySpread(w, "Amount", ratio); });
    if (w.mlngOrderType == 58) {
        ResumeNext([&] {
            if (ControlItem* price = items->GetItem(QStringLiteral("Price"))) {
                const ControlItem* total = items->GetItem(QStringLiteral("TotalPrice"));
                const ControlItem* amount = items->GetItem(QStringLiteral("Amount"));
                const double q = amount ? Val(amount->Text()) : 0;
                price->SetText(OrderNumberText((total ? Val(total->Text()) : 0) / (q == 0 ? 1 : q)));
            }
        });
    }
    if (keyIs(QString::number(w.mlngOrderType), {"6", "58", "4702"})) {
        ResumeNext([&] { GetBomMtlList(w.grdPage->grid(), m); });
        ResumeNext([&] { w.CalcOrderMtlPrice(); });
    }
    return true;
}

// The header goods by its code, with the goods list when the code is unknown.
void keyHeaderGoods(dlgOrder& w, ControlItem& c) {
    ControlItems* items = w.mCtrlItems.get();
    ResumeNext([&] {
        const QString typed = c.Text();
        if (IsExistMtlCode(typed)) return;
        QString code = typed;
        if (ShowPopCodeListByTextBox(c.mCtrl, code, typed)) c.SetText(code);
    });
    std::shared_ptr<clsMtl> m;
    ResumeNext([&] { m = GetMtlByField(c.Text(), 1, w.mcOrder ? w.mcOrder->Customer : QString(), QStringLiteral("Code")); });
    if (!m || m->Code.isEmpty()) return;
    if (c.Text() != m->Code) c.SetText(m->Code);
    keyShow(items, QStringLiteral("clname"), m->Name);
    keyShow(items, QStringLiteral("xhtype"), m->XHType);
    keyShow(items, QStringLiteral("unit"), m->Unit);
    if (m->Amount() == 0) m->SetAmount(1);
    const QString amount = OrderNumberText(m->Amount());
    for (const char* f : {"JGAmount", "Amount", "Custom9"}) keyShow(items, QLatin1String(f), amount);
    keyShow(items, QStringLiteral("Custom8"), m->Name);
    w.mcMtl = m->Clone();
    if (w.mlngGridTypeC > 0) {
        ResumeNext([&] { GetBomMtlList(w.grdPage->grid(), *m); });
        ResumeNext([&] { w.CalcOrderMtlPrice(); });
    }
}

} // namespace

void dlgOrder::mCtrlItems_KeyPress(ControlItem* ctrlItem, int& keyAscii) {
    if (!mbLoaded || !ctrlItem || !mCtrlItems) return;
    // Any spelling of the discount field is guarded, whatever its letter case.
    if (GetBaseFieldKey(ctrlItem->FieldName).compare(QLatin1String("agio"), Qt::CaseInsensitive) == 0 &&
        IsOperDenied(mlngMsgID, 3)) {
        MsgBox(QStringLiteral("用户") + UserName +
                   QStringLiteral("没有对该操作的权限，执行该操作需要有结账修改的权限 ,请联系管理员为您开通权限！") +
                   QStringLiteral("\n\n是否以其他用户登录？"),
               vbExclamation);
        keyAscii = 3;
        return;
    }
    if (keyAscii != 13) return;
    // Enter itself goes nowhere (no default button fires); the field's rule and the Tab stand for it.
    keyAscii = 0;
    if (ctrlItem->ControlType != 0 && ctrlItem->ControlType != 1 && ctrlItem->ControlType != 2) return;
    if (mcHotel) ResumeNext([&] { mcHotel->SerialControls(false, mCtrlItems.get()); });
    bool moveOn = true;
    keyTabSent = false;
    ResumeNext([&] { moveOn = HeaderEnterRule(*ctrlItem, ctrlItem->FieldName.toLower()); });
    if (!moveOn) return;
    keyTab(*ctrlItem);
    mbChanged = true;
}

bool dlgOrder::HeaderEnterRule(ControlItem& c, const QString& key) {
    ControlItems* items = mCtrlItems.get();
    const OrderHeaderEntries& calls = OrderHeaderCalls();
    const auto number = [&c] { return Val(c.Text()); };
    const auto bill = [&](const QString& k, double v) {
        if (mcHotel && calls.BillEnter) calls.BillEnter(*this, k, v);
    };
    if (key == QLatin1String("customercode")) {
        if (calls.UpdateByCustomerCode) calls.UpdateByCustomerCode(*this, c.Text());
        else ShowNotBuilt(QStringLiteral("会员卡查找"));
    } else if (key == QLatin1String("empcode")) {
        FillEmpDepartment(*items, c.Text());
    } else if (key == QLatin1String("customer") || key == QLatin1String("vender")) {
        return keyPartnerLookup(*this, c, key == QLatin1String("customer"));
    } else if (key == QLatin1String("empman")) {
        LookupCtrlByCode(*items, c, 13);
    } else if (key == QLatin1String("cess")) {
        keySpread(*this, "Cess", Val(c.txtBox ? c.txtBox->text() : c.Text()));
    } else if (key == QLatin1String("agio")) {
        if (mbHotel && mcHotel) {
            bill(key, number());
        } else if (mcOrder) {
            mcOrder->Agio = number();
            keySpread(*this, "Agio", mcOrder->Agio);
        }
    } else if (key == QLatin1String("yhmoney")) {
        if (mbHotel && mcHotel) {
            bill(key, number());
        } else if (mcOrder) {
            // A discount amount on a voucher lowers its total; it never becomes a rate.
            mcOrder->SetYHMoney(number());
            if (mlngPropType == 2) CalcOrderFeePrice(key);
            else keyShow(items, QStringLiteral("TotalPrice"), OrderNumberText(mcOrder->TotalPrice));
        }
    } else if (key == QLatin1String("totalprice")) {
        if (mbHotel) bill(key, number());
        if (mcOrder && mlngPropType == 2) CalcOrderFeePrice(key);
    } else if (key == QLatin1String("realsfmoney")) {
        if (mcOrder) {
            mcOrder->RealSFMoney = number();
            if (ControlItem* total = items->GetItem(QStringLiteral("TotalPrice"))) mcOrder->TotalPrice = Val(total->Text());
        }
    } else if (keyIs(key, {"djqmoney", "bkzfmoney", "yzdays", "xzdays"})) {
        bill(key, number());
    } else if (keyIs(key, {"amount", "jgamount", "custom9"})) {
        return keyHeaderQuantity(*this, c);
    } else if (keyIs(key, {"clcode", "custom10"})) {
        keyHeaderGoods(*this, c);
    } else if (key == QLatin1String("begindate")) {
        if (ControlItem* remain = items->GetItem(QStringLiteral("RemainTimes"))) {
            const QDateTime at = CDate(c.Text()).addMSecs(qint64(0.02 * 86400000));
            remain->SetText(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
    }
    return true;
}

void dlgOrder::UpdateCtrlByCustomer() {
    if (CustomerIsMember == 1 || !mcOrder || !mCtrlItems) return;
    ControlItems* items = mCtrlItems.get();
    RecordsetPtr rs;
    ResumeNext([&] { rs = GetRsByName(mcOrder->Customer, QStringLiteral("Pub_Customer")); });
    if (!rs || rs->Eof()) return;
    Recordset& r = *rs;
    ResumeNext([&] { mcOrder->CustomerCode = CStr(r.Fields(QStringLiteral("Code"))); });
    ResumeNext([&] { keyShowCol(items, "JHAddress", r, "CorpAddress"); });
    ResumeNext([&] { keyShowCol(items, "LinkMan", r, "LinkMan"); });
    ResumeNext([&] { keyShowCol(items, "LinkCall", r, "Phone"); });
    ResumeNext([&] { keyShowCol(items, "Custom1", r, "CrmCust1"); });
    ResumeNext([&] { keyShowCol(items, "Custom2", r, "CrmCust2"); });
    // A customer without a handler of its own keeps the voucher's.
    ResumeNext([&] {
        if (!CStr(r.Fields(QStringLiteral("BillMan"))).trimmed().isEmpty()) keyShowCol(items, "EmpMan", r, "BillMan");
    });
    ResumeNext([&] { keyShowCol(items, "CorpFax", r, "CorpFax"); });
    ResumeNext([&] { keyShowCol(items, "CustomerCode", r, "Code"); });
}

void dlgOrder::UpdateCtrlByVender() {
    // No trap of its own: a failure ends it where it happens and goes to the caller.
    if (!mcOrder || !mCtrlItems) return;
    ControlItems* items = mCtrlItems.get();
    RecordsetPtr rs = GetRsByName(mcOrder->Vender, QStringLiteral("Pub_Vender"));
    if (!rs || rs->Eof()) return;
    Recordset& r = *rs;
    mcOrder->CustomerCode = CStr(r.Fields(QStringLiteral("Code")));
    keyShowCol(items, "LinkMan", r, "LinkMan");
    keyShowCol(items, "LinkCall", r, "CorpTel");
    keyShowCol(items, "HeadShip", r, "HeadShip");
    keyShowCol(items, "CorpFax", r, "CorpFax");
    keyShowCol(items, "CorpAddress", r, "CorpAddress");
    keyShowCol(items, "CustomerCode", r, "Code");
}
