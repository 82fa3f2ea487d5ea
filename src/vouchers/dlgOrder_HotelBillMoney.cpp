// The bill window's money that is not consumption: deposit movements of a stay, member cards looked
// up into the bill, and the card check of a stored-value checkout.
#include <QComboBox>
#include <QLineEdit>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/dlgInput.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "hotel/mdlHotel_Card.h"
#include "hotel/mdlHotel_Db.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/OrderLineRules.h"
#include "vouchers/dlgOrder.h"

namespace {

// A column the recordset lacks, or one that fails to convert, yields an empty text instead of an
// error, so callers can read optional columns freely.
QString fieldText(Recordset& rs, const char* name) {
    QString text;
    ResumeNext([&] { text = CStr(rs.Fields(QString::fromLatin1(name))); });
    return text;
}

// A header field, when the layout has it, showing a number.
void showNumber(ControlItems* items, const char* key, double value) {
    if (ControlItem* c = items ? items->GetItem(QString::fromLatin1(key)) : nullptr) c->SetText(OrderNumberText(value));
}

} // namespace

// Keys are compared exactly and must arrive in lower case; an unknown key changes nothing. An
// error ends the branch it occurs in without reaching the caller, so fields already set in that
// branch keep their new values.
void dlgOrder::BillEnter(const QString& key, double value) {
    if (!mcHotel) return;
    clsHotel& h = *mcHotel;
    ControlItems* items = mCtrlItems.get();
    ResumeNext([&] {
        if (key == QLatin1String("agio")) {
            h.Agio = value;
            // The base price follows the billing mode, hourly or daily, and the discount is a
            // factor on it: 0.8 on 200 gives 160. The same factor is then passed on to the goods
            // lines.
            h.OriginPrice = h.HourJF == 1 ? h.PriceHour : h.PriceDay;
            h.Price = h.Agio * h.OriginPrice;
            showNumber(items, "Price", h.Price);
            UpdateMtlByCol(QStringLiteral("Agio"), h.Agio);
        } else if (key == QLatin1String("yhmoney") || key == QLatin1String("totalprice")) {
            hotelTakeTotal(key == QLatin1String("yhmoney"), value);
        } else if (key == QLatin1String("djqmoney") || key == QLatin1String("bkzfmoney")) {
            (key == QLatin1String("djqmoney") ? h.DJQMoney : h.BKZFMoney) = value;
            // Change and received amount are both computed by the bill, so the typed value has to
            // be stored in it first.
            showNumber(items, "ZLMoney", h.GetZLMoney());
            showNumber(items, "SSMoney", h.SSMoney());
        } else if (key == QLatin1String("yzdays") || key == QLatin1String("xzdays")) {
            // Days are rounded to whole ones, and the deposit rate then sets total and deposit
            // alike: 3 days at a PriceYJ of 100 put 300 in both.
            const long days = long(Round(value));
            (key == QLatin1String("yzdays") ? h.YZDays : h.XZDays) = days;
            h.TotalPrice = h.PriceYJ * days;
            showNumber(items, "TotalPrice", h.TotalPrice);
            h.YJMoney = h.PriceYJ * days;
            showNumber(items, "YJMoney", h.YJMoney);
        }
    });
}

void dlgOrder::hotelTakeTotal(bool discount, double value) {
    if (!mcHotel) return;
    clsHotel& h = *mcHotel;
    if (discount) h.SetYHMoney(value);
    else h.TotalPrice = value;
    // What the guest pays follows what is due, so the change never stands for the discount.
    h.PayWhatIsDue();
    // Comes last, so that the header fields are refreshed with the total and the payment as just
    // adjusted.
    h.SerialControls(true, mCtrlItems.get());
}

// Expects a recordset standing on the member's row. The fields are assigned unconditionally, so a
// column that is missing or empty clears what the bill held before.
void dlgOrder::BillVender(Recordset& rs) {
    if (!mcHotel) return;
    clsHotel& h = *mcHotel;
    h.CustomerCode = fieldText(rs, "Code");
    h.Customer = fieldText(rs, "Name");
    h.CusGrade = fieldText(rs, "MemGrade");
    h.CusAddress = fieldText(rs, "HomeAddress");
    h.IDNumber = fieldText(rs, "IDNumber");
    h.IDClass = fieldText(rs, "IDClass");
    h.Tel = fieldText(rs, "Phone");
    h.Sex = fieldText(rs, "Sex");
    const double agio = Val(fieldText(rs, "YHAgio"));
    h.Agio = agio;
    GridModel* g = grdPage ? grdPage->grid() : nullptr;
    if (g && g->ColIndex(QStringLiteral("Agio")) >= 1) UpdateMtlByCol(QStringLiteral("Agio"), agio);
    else h.SerialControls(true, mCtrlItems.get());
}

void dlgOrder::BillHourClick(ControlItem& check) {
    if (!mcHotel) return;
    clsHotel& h = *mcHotel;
    h.HourJF = CLng(check.Value()) == 1 ? 1 : 0;
    h.OriginPrice = h.HourJF == 1 ? h.PriceHour : h.PriceDay;
    // A discount of 0 is taken as none set; left at 0 it would make the price 0. With PriceDay 200
    // and Agio 0 the price comes out as 200.
    if (h.Agio == 0) h.Agio = 1;
    h.Price = h.Agio * h.OriginPrice;
    if (ControlItem* price = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("Price")) : nullptr) {
        price->SetText(OrderNumberText(h.Price));
        if (price->txtBox) price->txtBox->setEnabled(false);
    }
}

// Wraps HotelAddYJEx for callers that want a yes or no: a VbError is logged and becomes false,
// with Err cleared again afterwards. Other exception types pass through.
bool dlgOrder::HotelAddYJ(const QString& strBillCode) {
    try {
        HotelAddYJEx(strBillCode);
        return true;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("HotelAddYJ"), QString(), e.Description);
        Err::Clear();
        return false;
    }
}

// Saves the deposit movement held in mcHotel against the stay strBillCode. h.BillCode is the
// movement's own code and strBillCode that of the stay, and the two must not be swapped. Errors
// are thrown to the caller.
void dlgOrder::HotelAddYJEx(const QString& strBillCode, const QString& settling) {
    if (!mcHotel) return;
    clsHotel& h = *mcHotel;
    {
        clsDbAdo* db = HotelDb::OpenDb();
        // Opened before the settled check, so that the check, the replaced row and both updates of
        // the stay belong to one transaction. A throw at any step skips the Commit at the end.
        HotelDb::Tx tx(db);
        RefuseSettledHotelBill(strBillCode, settling);
        // A movement saved again replaces its row; its extra days count once, so only the change is added.
        double oldDays = 0;
        // Has to be read before the Delete below, which removes the rows it sums.
        RecordsetPtr old = HotelDb::Query(db, QStringLiteral("Select Sum(XZDays) From Hotel_YJGL Where BillCode=?"), {h.BillCode});
        if (!old->Eof()) oldDays = HotelDb::Number(old->Fields(0));
        old->Close();
        HotelDb::Exec(db, QStringLiteral("Delete From Hotel_YJGL Where BillCode=?"), {h.BillCode});
        // The condition matches no row; the query only supplies an empty recordset with the
        // table's columns for AddNew.
        RecordsetPtr rs = HotelDb::Query(db, QStringLiteral("Select * From Hotel_YJGL Where 1=-1"), {});
        rs->AddNew();
        // Serial fills the row from the bill first, so the SetField calls after it have the final
        // say on the ID, the link to the stay, the amount and the date.
        h.Serial(false, rs.get());
        rs->SetField(QStringLiteral("ID"), qlonglong(GetMaxID(db, QStringLiteral("Hotel_YJGL"))));
        rs->SetField(QStringLiteral("RelBillCode"), strBillCode);
        rs->SetField(QStringLiteral("TotalPrice"), h.YJMoney);
        // A refund, meaning a negative amount, is recorded as cash whatever mode was chosen, and
        // so is a movement without a mode.
        if (h.YJMoney < 0 || h.SKMode.isEmpty()) rs->SetField(QStringLiteral("SKMode"), QStringLiteral("现金"));
        rs->SetField(QStringLiteral("BillDate"), Now());
        if (!rs->Update()) Err::Raise(5, db->ErrText());
        // Only the difference is added: a movement first saved with 2 days and now with 5 raises
        // YZDays by 3, and saving it again unchanged adds 0.
        HotelDb::Exec(db, QStringLiteral("Update Hotel_BKKD Set YZDays=YZDays+? Where BillCode=?"),
                      {qlonglong(h.XZDays - long(Round(oldDays))), strBillCode});
        RecordsetPtr sum =
            HotelDb::Query(db, QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode=?"), {strBillCode});
        if (!sum->Eof()) {
            // From here h.YJMoney is the stay's deposit total and no longer this movement's
            // amount: an earlier 200 and a new 300 make it 500. The movement's own amount must
            // therefore be written to its row before this point.
            h.YJMoney = HotelDb::Number(sum->Fields(0));
            HotelDb::Exec(db, QStringLiteral("Update Hotel_BKKD Set YJMoney=? Where BillCode=?"), {h.YJMoney, strBillCode});
        }
        tx.Commit();
    }
}

namespace {

// The member a card field names: by its card number, else by its member code (what the field shows once
// the card was taken into the bill).
RecordsetPtr memberOfCard(clsDbAdo* db, const QString& card) {
    if (!db) return nullptr;
    RecordsetPtr rs = db->OpenRsParams(QStringLiteral("Select * From Member Where CardNo=?"), {card});
    // Tried only when no card number matches, so a card number wins over an equal member code. The
    // result may be null when the query could not run, or empty when nobody matches; callers test
    // for both.
    if (rs && rs->Eof()) rs = db->OpenRsParams(QStringLiteral("Select * From Member Where Code=?"), {card});
    return rs;
}

} // namespace

// A lookup that could not run returns false silently, while an unknown card is reported to the
// user. Once a member is found the result is true, whatever UpdateCtrlByRs returns.
bool dlgOrder::UpdateByCustomerCode(const QString& sCusCode) {
    RecordsetPtr rs = memberOfCard(gDbData.get(), sCusCode);
    if (!rs) return false;
    if (rs->Eof()) {
        MsgBox(QStringLiteral("编号") + sCusCode + QStringLiteral("不存在，请重新输入!"), vbExclamation);
        return false;
    }
    UpdateCtrlByRs(rs.get());
    return true;
}

bool dlgOrder::UpdateCtrlByRsBill(Recordset* rs) {
    if (!rs || rs->Eof() || !mcHotel) return false;
    clsHotel& h = *mcHotel;
    h.CustomerCode = fieldText(*rs, "Code");
    h.Customer = fieldText(*rs, "Name");
    h.CusGrade = fieldText(*rs, "MemGrade");
    h.CusAddress = fieldText(*rs, "HomeAddress");
    h.IDNumber = fieldText(*rs, "IDNumber");
    h.IDClass = fieldText(*rs, "IDClass");
    h.Tel = fieldText(*rs, "Phone");
    h.Sex = fieldText(*rs, "Sex");
    double agio = Val(fieldText(*rs, "YHAgio"));
    // A member without a discount rate, or with a rate of 0, pays the full price; the factor 0
    // would make the goods free.
    if (agio == 0) agio = 1;
    h.Agio = agio;
    GridModel* g = grdPage->grid();
    // Starts below the fixed heading rows and skips rows that carry no goods. Each line gets the
    // new rate before its grid row is redrawn from it.
    auto applyToLines = [&] {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, r)) {
                m->SetAgio(agio);
                UpdateMtlToGrid(g, m, r, true);
            }
    };
    if (g->ColIndex(QStringLiteral("Agio")) >= 0) applyToLines();
    else if (mCtrlItems) h.SerialControls(true, mCtrlItems.get());
    if (ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("Agio")) : nullptr) {
        ResumeNext([&] { item->SetText(Hotel::NumberText(agio)); });
        // Reaches the lines also when the grid has no Agio column, in which case the branch above
        // only refreshed the header.
        applyToLines();
    }
    mbChanged = true;
    return false;
}

// Decides whether checkout may go on and deducts nothing itself. The tests run from cheap to
// costly: payment mode, card number, member, card state, balance, and the password last, so the
// user is asked for it only when the rest has passed.
bool dlgOrder::IsCanJZ() {
    auto header = [&](const char* key) {
        ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(QString::fromLatin1(key)) : nullptr;
        return item ? item->Text() : QString();
    };
    const QString card = header("customercode");
    // Every other payment mode passes at once, with no card needed.
    if (header("SKMode") != QStringLiteral("储值卡扣除")) return true;
    if (card.isEmpty()) {
        MsgBox(QStringLiteral("储值卡扣除时，卡号不能为空！"), vbExclamation);
        return false;
    }
    clsDbAdo* db = gDbData.get();
    RecordsetPtr rs = memberOfCard(db, card);
    if (!rs) return false;
    if (rs->Eof()) {
        MsgBox(QStringLiteral("编号") + card + QStringLiteral("不存在，请重新输入!"), vbExclamation);
        return false;
    }
    // The state must be exactly 可用; an empty or missing UseFlag is refused as well.
    if (fieldText(*rs, "UseFlag") != QStringLiteral("可用")) {
        MsgBox(QStringLiteral("卡片处于不可用状态，不能结账！"), vbExclamation);
        return false;
    }
    const double balance = Val(fieldText(*rs, "TotalJE"));
    const double total = mcHotel ? mcHotel->TotalPrice : 0;
    // A balance equal to the total is enough: 100 on the card covers a bill of 100, but not one of
    // 100.50.
    if (total > balance) {
        MsgBox(QStringLiteral("卡内余额为[") + Hotel::NumberText(balance) + QStringLiteral("]<当前消费金额[") +
                   Hotel::NumberText(total) + QStringLiteral("]"),
               vbExclamation);
        return false;
    }
    const QString stored = fieldText(*rs, "Pwd");
    // A card with no stored password passes without a prompt.
    if (stored.isEmpty()) return true;
    const long id = long(Round(Val(fieldText(*rs, "ID"))));
    // The password and ID are copied out before the recordset is closed, as the prompt and the
    // comparison below still need them.
    rs->Close();
    QString typed;
    // Cancelling the prompt stops the checkout without a further message; only a wrong password is
    // reported.
    if (!dlgInput::AskPassword(QStringLiteral("输入正确的密码才能从储值卡扣除！"), &typed, OrderRunModal())) return false;
    if (!MatchMemberCardPwd(db, QStringLiteral("Member"), id, stored, typed)) {
        MsgBox(QStringLiteral("密码不正确，请重新输入,无法结账!"), vbExclamation);
        return false;
    }
    return true;
}
