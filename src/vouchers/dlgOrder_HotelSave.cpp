// Saving a hotel bill: the command's checks and questions first, then every write of the command (its
// header rows, the lines, unit states, settlement, deposit and member totals) in one transaction, so a
// failure leaves the bill as it was before the save.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>

#include <cmath>

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "hotel/HotelPay.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "hotel/mdlHotel_Db.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/mdlControl.h"
#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlIndex_IDs.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Fee.h"

namespace {

QString hsNow() { return Hotel::DateTimeText(Now()); }

// A refusal found inside the save's transaction: its message is shown once the transaction let go.
struct HotelRefusal {
    QString text;
};

void hsWarn(const QString& text) { MsgBox(text, vbExclamation); }

bool hsAsk(const QString& text) { return MsgBox(text, vbYesNo + vbQuestion) == vbYes; }

// The text of the unit row's cell under key; empty when the grid lacks the column.
QString hsCell(GridModel* g, int row, const QString& key) {
    const int c = g->ColIndex(key);
    return c >= 0 ? g->TextMatrix(row, c) : QString();
}

bool hsHasCol(GridModel* g, const QString& key) { return g->ColIndex(key) > 0; }

// A cell that must hold a number (an empty one included is an error).
double hsCellNumber(GridModel* g, int row, const QString& key) {
    const QString text = hsCell(g, row, key).trimmed();
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok) Err::Raise(13, QStringLiteral("Type mismatch: ") + key + QStringLiteral("=") + text);
    return v;
}

bool hsCellBool(GridModel* g, int row, const QString& key) {
    const QString t = hsCell(g, row, key).trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("0") || t.isEmpty()) return false;
    Err::Raise(13, QStringLiteral("Type mismatch: ") + key + QStringLiteral("=") + t);
    return false;
}

// Adds a row to table written from the record; the row's ID is the record's.
void hsAddRow(clsDbAdo* db, const QString& table, clsHotel& h) {
    RecordsetPtr rs = HotelDb::Query(db, QStringLiteral("Select * From ") + HotelDb::PlainName(table) + QStringLiteral(" Where 1=-1"), {});
    rs->AddNew();
    h.Serial(false, rs.get());
    rs->SetField(QStringLiteral("ID"), qlonglong(h.ID));
    if (!rs->Update()) Err::Raise(5, rs->ErrText());
    rs->Close();
}

// Writes the record over the first row of table with its bill code, keeping the row's ID.
void hsRewriteBillRow(clsDbAdo* db, const QString& table, clsHotel& h) {
    RecordsetPtr rs = HotelDb::Query(db, QStringLiteral("Select * From ") + HotelDb::PlainName(table) + QStringLiteral(" Where BillCode=?"),
                                     {h.BillCode});
    if (rs->Eof()) return;
    const QVariant id = rs->Fields(QStringLiteral("ID"));
    h.Serial(false, rs.get());
    rs->SetField(QStringLiteral("ID"), id);
    if (!rs->Update()) Err::Raise(5, rs->ErrText());
    rs->Close();
}

// The room-fee line of a unit: kind 6, quantity 1, the prices through the line's setters.
void hsAddRoomLine(clsDbAdo* db, const QString& lineTable, const QString& code, const QString& name, const QString& billCode,
                   const QString& groupName, const long* rateType, double agio, double originPrice, double cjPrice,
                   const double* agioAgain) {
    clsMtl m;
    m.ID = GetMaxID(db, lineTable);
    m.Code = code;
    m.Name = name;
    m.BillCode = billCode;
    m.GroupName = groupName;
    if (rateType) m.RateType = *rateType;
    m.SetAmount(1);
    m.SetAgio(agio == 0 ? 1 : agio);
    m.BillMan = UserName;
    m.IsRoom = 1;
    m.MtlType = 6;
    m.SetOriginPrice(originPrice);
    m.SetCJPrice(cjPrice);
    if (agioAgain) m.SetAgio(*agioAgain);
    RecordsetPtr rs = HotelDb::Query(db, QStringLiteral("Select * From ") + HotelDb::PlainName(lineTable) + QStringLiteral(" Where 1=-1"), {});
    rs->AddNew();
    m.Serial(false, rs.get());
    rs->SetField(QStringLiteral("ID"), qlonglong(m.ID));
    if (!rs->Update()) Err::Raise(5, rs->ErrText());
    rs->Close();
}

// What the settlement of the working bill was paid, and what it takes now, from the guest as the window has it.
HotelPayment hsPayment(clsHotel& h, const QStringList& bills, const QString& own, bool replace) {
    HotelPayment pay;
    pay.settlement = h.BillCode;
    pay.bills = bills;
    pay.ownBill = own;
    pay.collected = h.SettledMoney();
    pay.paidNow = h.SSMoney();
    pay.handed = h.BKZFMoney;
    pay.skMode = h.SKMode;
    pay.user = UserName;
    pay.when = hsNow();
    pay.replace = replace;
    return pay;
}

bool hsCodeTaken(clsDbAdo* db, const QString& table, const QString& code) {
    RecordsetPtr rs =
        HotelDb::Query(db, QStringLiteral("Select Count(*) From ") + HotelDb::PlainName(table) + QStringLiteral(" Where BillCode=?"), {code});
    const bool taken = !rs->Eof() && HotelDb::Number(rs->Fields(0)) > 0;
    rs->Close();
    return taken;
}

// The room price a bill is charged: its own, or its room's day price when the bill keeps none.
double hsBilledPrice(const clsHotel& bill) { return bill.Price != 0 ? bill.Price : bill.PriceDay; }
// Whether a room change bills another price (to the cent); nothing billed compares as the same.
bool hsSamePrice(double now, double billed) { return billed == 0 || std::abs(now - billed) < 0.005; }

} // namespace

// The right a command's save asks: opening, booking, a deposit, a direct bill or an expense adds (新增), a
// checkout settles (执行), the others change a stored bill (修改).
long dlgOrder::hotelSaveOper(long msgID) {
    switch (msgID) {
    case 1162:
    case 1163:
    case 1165:
    case 1180:
    case 1194: return 2;
    case 1166: return 6;
    default: return 3;
    }
}

bool dlgOrder::hotelSettlesAgain() const {
    if (mlngMsgID != 1166 || !mcHotelSrc) return false;
    return mlngFlagF == 3 || mcHotelSrc->JSState == QStringLiteral("已结账") || mcHotelSrc->JSState == QStringLiteral("挂账");
}

double dlgOrder::hotelSettledBefore(const QString& settlement) const {
    clsDbAdo* db = HotelDb::OpenDb();
    RecordsetPtr rs = db ? db->OpenRsParams(QStringLiteral("Select SSMoney From ") + mstrTable + QStringLiteral(" Where BillCode=?"), {settlement})
                         : RecordsetPtr();
    return rs && !rs->Eof() ? Val(CStr(rs->Fields(0))) : 0.0;
}

// A command that changes an existing bill only shows a settled one. Settling again is the checkout of
// the settlement itself (a settled or on-account one), which is not refused here.
namespace {

// The bill windows that change a bill already stored (consumption, deposit, checkout, merge, split, room
// change and the like), not those that open or book one.
bool editsStoredBill(long msgID) {
    switch (msgID) {
    case 1164:
    case 1165:
    case 1166:
    case 1167:
    case 1168:
    case 1171:
    case 1173: return true;
    default: return false;
    }
}

} // namespace

QString dlgOrder::hotelSettledBy() const {
    if (!mcHotelSrc) return QString();
    switch (mlngMsgID) {
    case 1164:
    case 1165:
    case 1167:
    case 1168:
    case 1171:
    case 1173:
        break;
    case 1166:
        if (!mcHotelSrc->JSState.isEmpty()) return QString();
        break;
    default:
        return QString();
    }
    return HotelBillSettlement(mcHotelSrc->BillCode);
}

QString dlgOrder::hotelNewCode(const QString& table) {
    QString date = dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString code = GetOrderCodeEx(0, table, QStringLiteral("BillCode"), mstrPreCode, mstrFormat, date, QStringLiteral("BillDate"), true);
    if (code.isEmpty()) Err::Raise(5, QStringLiteral("no free number in ") + table);
    return code;
}

bool dlgOrder::SaveOrderEx() {
    // Every command asks its right before anything, the edit stamp included: the open right only shows the window.
    if (CheckOperPerm(mlngMsgID, hotelSaveOper(mlngMsgID))) return false;
    if (!mcHotel || !mcHotelSrc) return false;
    if (const QString settled = hotelSettledBy(); !settled.isEmpty()) {
        hsWarn(HotelSettledText(settled));
        return false;
    }
    // The bill as it was: a save that fails leaves the window with it.
    const auto before = std::make_shared<clsHotel>(*mcHotel);
    clsHotel* h = mcHotel.get();
    const clsHotel& src = *mcHotelSrc;
    ControlItems* items = mCtrlItems.get();
    auto copyHeader = [&]() {
        QString field;
        if (h->SerialControls(false, items, &field)) {
            // A discount typed and not yet taken (the window's OK straight from the field) counts as entered.
            if (ControlItem* typed = items ? items->GetItem(QStringLiteral("YHMoney")) : nullptr;
                typed && Round(Val(typed->Text()), 2) != h->YHMoney())
                hotelTakeTotal(true, Val(typed->Text()));
            return true;
        }
        *mcHotel = *before;
        hsWarn(QStringLiteral("保存失败：") + field + QStringLiteral("的内容无法读取，请重新输入！"));
        return false;
    };
    auto gz = [&] { return txtGZMoney ? Val(txtGZMoney->text()) : 0.0; };
    std::shared_ptr<clsHotel> replaced; // the main bill of a merge, the new unit of a room change
    double keptPrice = 0;
    mlngRoomDelAnswer = 0;
    // ---- checks and questions: nothing is written before they all passed ----
    try {
        switch (mlngMsgID) {
        case 1162:
            if (SoftID == 21 || mlngKDMode != 0) h->IsHotel = 1;
            h->FlagF = 2;
            h->RZState = QStringLiteral("正在消费");
            if (!copyHeader()) return false;
            if (SoftID == 22 || SoftID == 24 || (SoftID == 29 && mlngKDMode == 0)) {
                mlngRelOper = chkRelOper->isChecked() ? 1 : 0;
                SaveRegSetting(QStringLiteral("chkRelOper1162"), qlonglong(mlngRelOper));
            }
            break;
        case 1163:
        case 1173:
        case 1194:
            if (!copyHeader()) return false;
            break;
        case 1164:
            if (!IsValidMtl()) return false;
            if (!copyHeader()) return false;
            break;
        case 1165:
            if (!copyHeader()) return false;
            if (h->YJMoney == 0) h->YJMoney = h->TotalPrice;
            break;
        case 1166: {
            if (!copyHeader()) return false;
            h->EndDate = hsNow();
            mlngRelOper = chkRelOper->isChecked() ? 1 : 0;
            SaveRegSetting(QStringLiteral("chkRelOper1166"), qlonglong(mlngRelOper));
            if (h->TotalPrice < h->MinConsume &&
                !hsAsk(QStringLiteral("当前消费小于最低消费[") + Hotel::NumberText(h->MinConsume) + QStringLiteral("]，是否确定结账？")))
                return false;
            const bool free = h->JSState == QStringLiteral("退单") || h->JSState == QStringLiteral("免费");
            if (free && h->Remark.isEmpty()) {
                hsWarn(QStringLiteral("请在备注处输入免费或退单的原因!"));
                return false;
            }
            if (free) h->SKMode = h->JSState;
            else if ((h->JSState == QStringLiteral("已结账") || h->JSState.isEmpty()) && h->SKMode.isEmpty())
                h->SKMode = QStringLiteral("现金");
            // A settlement that owes nothing takes no payment (a correction that hands nothing over still
            // saves); what is put on account is at most what is unpaid.
            if (hotelSettlesAgain() && !h->DuesNothing() && h->BKZFMoney > 0)
                if (const QString paidUp = HotelPaidUpRefusal(h->Unpaid()); !paidUp.isEmpty()) {
                    hsWarn(paidUp);
                    return false;
                }
            const bool onAccount = h->JSState == QStringLiteral("挂账");
            if (onAccount && !(gz() > 0)) {
                hsWarn(QStringLiteral("挂账金额必须大于0，否则没必要挂账操作!"));
                return false;
            }
            if (onAccount)
                if (const QString over = HotelOnAccountRefusal(gz(), h->Unpaid()); !over.isEmpty()) {
                    hsWarn(over);
                    return false;
                }
            // What is due is paid or put on account, whatever else was ticked. On account, the amount due
            // already leaves out the on-account amount: it is not counted a second time.
            if (onAccount) h->GZMoney = gz();
            if ((onAccount ? 0.0 : gz()) + h->GetZLMoney() < 0) {
                hsWarn(QStringLiteral("付款金额不足!"));
                return false;
            }
            if (!IsCanJZ()) return false;
            break;
        }
        case 1167: {
            if (!hsAsk(QStringLiteral("合并账单后，主单将负责支付所有子单的消费款项！"))) return false;
            if (!copyHeader()) return false;
            if (h->Code != src.Code) {
                replaced = GetHotelByCode(h->Code, mstrTable, QStringLiteral("Code"));
                if (!replaced) {
                    hsWarn(mstrRoomWord + QStringLiteral("号") + h->Code + QStringLiteral(" 不存在，请重新输入！"));
                    *mcHotel = *before;
                    return false;
                }
            }
            break;
        }
        case 1171: {
            if (!copyHeader()) return false;
            keptPrice = h->Price;
            if (h->Code == src.Code) {
                hsWarn(QStringLiteral("新") + mstrRoomWord + QStringLiteral("号跟原") + mstrRoomWord + QStringLiteral("号相同！"));
                return false;
            }
            replaced = GetHotelByCode(h->Code, mstrTableGroupEx, QStringLiteral("Code"));
            if (!replaced || replaced->GroupName.isEmpty()) {
                hsWarn(mstrRoomWord + QStringLiteral("号") + h->Code + QStringLiteral(" 不存在，请重新输入！"));
                return false;
            }
            if (replaced->State != 0) {
                hsWarn(QStringLiteral("新") + mstrRoomWord + QStringLiteral("是非可供状态，请选择可供的") + mstrRoomWord + QStringLiteral("！"));
                return false;
            }
            QString question;
            if (SoftID == 21 || SoftID == 29) {
                // The new room bills its own price from the change, unless another was typed for it here.
                const double billed = hsBilledPrice(src);
                if (keptPrice != 0 && !hsSamePrice(keptPrice, billed)) replaced->Price = keptPrice;
                else replaced->Price = hsBilledPrice(*replaced);
                if (replaced->GroupName != src.GroupName || !hsSamePrice(replaced->Price, billed)) {
                    question = QStringLiteral("原房间号：") + src.Code + QStringLiteral(" 类型：") + src.GroupName + QStringLiteral(" 房价：") +
                               Hotel::NumberText(billed) + QStringLiteral("\r新房间号：") + replaced->Code + QStringLiteral(" 类型：") +
                               replaced->GroupName + QStringLiteral(" 房价：") + Hotel::NumberText(replaced->Price) +
                               QStringLiteral("\r确认要换房吗？");
                } else {
                    question = QStringLiteral("新") + mstrRoomWord + QStringLiteral("跟原") + mstrRoomWord +
                               QStringLiteral("号类型相同，房价相同，确认要换房吗？");
                }
            } else {
                question = QStringLiteral("确认要换") + mstrRoomWord + QStringLiteral("吗？");
            }
            if (!hsAsk(question)) return false;
            // The line save's own question, asked before anything is written.
            if (replaced->GroupName != src.GroupName)
                mlngRoomDelAnswer = MsgBox(QStringLiteral("您已经选择了不同类型的房间，是否删除原房间的开房及消费信息？"), vbYesNo + vbQuestion);
            break;
        }
        case 1180:
            if (!copyHeader()) return false;
            if (h->GetZLMoney() < 0) {
                hsWarn(QStringLiteral("付款金额不足!"));
                return false;
            }
            break;
        default:
            break;
        }
    } catch (const VbError& e) {
        *mcHotel = *before;
        WriteErrLog(WhoOf(this), QStringLiteral("SaveOrderEx"), QString(), e.Description);
        Err::Clear();
        return false;
    }
    if (replaced) mcHotel = replaced;
    h = mcHotel.get();

    // ---- the writes, one transaction ----
    QString failure;
    QString refusal;
    bool failed = false;
    mbStoring = true;
    try {
        clsDbAdo* db = HotelDb::OpenDb();
        HotelDb::Tx tx(db);
        // A bill another workstation saved since it was shown here is not written over (the server holds
        // its row until this save ends; a file's writers wait for each other already).
        const StoredRowRef stored = StoredRef();
        const bool storedBill = editsStoredBill(mlngMsgID) && stored.ID != 0;
        if (storedBill) {
            if (db->DBType == 1)
                HotelDb::Query(db, QStringLiteral("Select ID From ") + HotelDb::PlainName(stored.Table) + QStringLiteral(" Where ID=? For Update"),
                               {qlonglong(stored.ID)});
            if (const QString changed = ChangedSinceRead(*db, stored, mStoredPrint, QStringLiteral("该账单")); !changed.isEmpty())
                throw HotelRefusal{changed + QStringLiteral("，您的修改没有保存。请重新打开该账单。")};
            if (!StampStoredRow(*db, stored.Table, stored.ID)) Err::Raise(5, db->ErrText());
        }
        switch (mlngMsgID) {
        case 1164:
        case 1173:
            hsRewriteBillRow(db, QStringLiteral("Hotel_BKKD"), *h);
            break;
        case 1165:
            HotelAddYJEx(src.BillCode);
            break;
        case 1166: {
            // Paid meanwhile at another workstation: what is unpaid is read under the save's lock.
            if (hotelSettlesAgain() && !h->DuesNothing() && h->BKZFMoney > 0)
                if (const QString paidUp = HotelPaidUpRefusal(HotelStoredUnpaid(db, src.BillCode, h->Unpaid() + h->mPaidBefore));
                    !paidUp.isEmpty())
                    throw HotelRefusal{paidUp};
            // The balance again, under the card row's lock: two checkouts from one card run one after
            // the other, and the later one sees what the first took.
            const QString card = h->CustomerCode;
            ControlItem* mode = items ? items->GetItem(QStringLiteral("SKMode")) : nullptr;
            if (mode && mode->Text() == QStringLiteral("储值卡扣除") && !card.isEmpty()) {
                HotelDb::Exec(db, QStringLiteral("Update Member Set TotalJE=TotalJE Where Code=?"), {card});
                RecordsetPtr rs = HotelDb::Query(db, QStringLiteral("Select TotalJE From Member Where Code=?"), {card});
                const double balance = rs->Eof() ? 0 : HotelDb::Number(rs->Fields(0));
                rs->Close();
                if (h->TotalPrice > balance)
                    throw HotelRefusal{QStringLiteral("卡内余额为[") + Hotel::NumberText(balance) + QStringLiteral("]<当前消费金额[") +
                                       Hotel::NumberText(h->TotalPrice) + QStringLiteral("]")};
            }
            break;
        }
        case 1171: {
            const QString room = HotelDb::UnitTable(mstrRoomTable);
            HotelDb::Exec(db, QStringLiteral("Update ") + room + QStringLiteral(" Set BillCode=?,State=1,ParentID=? Where ID=?"),
                          {src.BillCode, qlonglong(src.ParentID), qlonglong(h->ID)});
            HotelDb::Exec(db, QStringLiteral("Update ") + room + QStringLiteral(" Set BillCode='',State=0,ParentID=0 Where ID=?"),
                          {qlonglong(src.ID)});
            HotelDb::Exec(db, QStringLiteral("Update ") + HotelDb::PlainName(mstrTableC) + QStringLiteral(" Set StopJS=1 Where BillCode=?"),
                          {src.BillCode});
            HotelDb::Exec(db, QStringLiteral("Update ") + room + QStringLiteral(" Set ParentID=?,ParentCode=? Where ParentID=?"),
                          {qlonglong(h->ID), h->Code, qlonglong(src.ID)});
            break;
        }
        case 1194: {
            h->OrderCaption = QStringLiteral("费用开支");
            // An ID another workstation stored meanwhile: the next free one.
            RecordsetPtr rs = HotelDb::Query(db, QStringLiteral("Select Count(*) From Hotel_SFB Where ID=?"), {qlonglong(h->ID)});
            if (!rs->Eof() && HotelDb::Number(rs->Fields(0)) > 0) h->ID = GetMaxID(db, QStringLiteral("Hotel_SFB"));
            rs->Close();
            if (!mbSaved && hsCodeTaken(db, QStringLiteral("Hotel_SFB"), h->BillCode)) h->BillCode = hotelNewCode(QStringLiteral("Hotel_SFB"));
            HotelDb::Exec(db, QStringLiteral("Delete From Hotel_SFB Where BillCode=?"), {h->BillCode});
            hsAddRow(db, QStringLiteral("Hotel_SFB"), *h);
            break;
        }
        default:
            break;
        }
        savePropExWrites(db);
        tx.Commit();
    } catch (const HotelRefusal& r) {
        refusal = r.text;
        failed = true;
    } catch (const VbError& e) {
        // A failure without a reason is a failure all the same; the engine's text is for the error log only.
        failure = e.Description.isEmpty() ? QStringLiteral("Error ") + QString::number(e.Number) : e.Description;
        failed = true;
        WriteErrLog(WhoOf(this), QStringLiteral("SaveOrderEx"), QString(), failure);
        Err::Clear();
    }
    mbStoring = false;
    if (failed) {
        mcHotel = std::make_shared<clsHotel>(*before);
        if (!refusal.isEmpty()) hsWarn(refusal);
        else hsWarn(QStringLiteral("保存失败：") + DbFailureForUser(failure));
        return false;
    }
    txtCode->setText(mcHotel->BillCode);
    mbChanged = false;
    mbSaved = true;
    RereadStoredPrint();
    return true;
}

bool dlgOrder::SavePropEx() {
    if (const QString settled = hotelSettledBy(); !settled.isEmpty()) {
        hsWarn(HotelSettledText(settled));
        return false;
    }
    try {
        clsDbAdo* db = HotelDb::OpenDb();
        HotelDb::Tx tx(db);
        savePropExWrites(db);
        tx.Commit();
        return true;
    } catch (const HotelRefusal& r) {
        hsWarn(r.text);
        return false;
    } catch (const VbError& e) {
        WriteErrLog(WhoOf(this), QStringLiteral("SavePropEx"), QString(), e.Description);
        Err::Clear();
        return false;
    }
}

void dlgOrder::savePropExWrites(clsDbAdo* db) {
    clsHotel& h = *mcHotel;
    const clsHotel& src = *mcHotelSrc;
    GridModel* g = grdPage->grid();
    const QString master = HotelDb::PlainName(mstrTable);
    auto lineTable = [&] { return HotelDb::PlainName(mstrTableC); };
    auto room = [&] { return HotelDb::UnitTable(mstrRoomTable); };
    auto must = [](bool ok, const char* what) {
        if (!ok) Err::Raise(5, QString::fromLatin1(what) + QStringLiteral(" failed"));
    };
    switch (mlngMsgID) {
    case 1163: {
        auto booking = h.Clone();
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const QString code = hsCell(g, r, QStringLiteral("Code"));
            booking->Code = code;
            if (hsHasCol(g, QStringLiteral("Name"))) booking->Name = hsCell(g, r, QStringLiteral("Name"));
            booking->GroupName = hsCell(g, r, QStringLiteral("GroupName"));
            booking->BillMan = UserName;
            if (booking->FlagF != 3) booking->BillCode = hotelNewCode(master);
            HotelDb::Exec(db, QStringLiteral("Delete From ") + master + QStringLiteral(" Where Code=? And ID=?"), {code, qlonglong(src.ID)});
            HotelDb::Exec(db, QStringLiteral("Update ") + room() + QStringLiteral(" Set BillCode=?,State=2 Where Code=? And State=0"),
                          {booking->BillCode, code});
            booking->ID = GetMaxID(db, master);
            hsAddRow(db, master, *booking);
        }
        break;
    }
    case 1162: {
        h.ParentCode = h.Code;
        // A number another workstation stored meanwhile: the next free one.
        if (!mbSaved && hsCodeTaken(db, master, h.BillCode)) h.BillCode = hotelNewCode(master);
        auto bill = h.Clone();
        const bool feeLine = SoftID == 21 || SoftID == 24 || ((SoftID == 29 || SoftID == 27 || SoftID == 26) && mlngKDMode != 0);
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const QString code = hsCell(g, r, QStringLiteral("Code"));
            const bool main = code == src.Code;
            // The unit must be free or booked (its own bill again on a second save).
            RecordsetPtr st = HotelDb::Query(db, QStringLiteral("Select State,BillCode,ParentCode From ") + room() + QStringLiteral(" Where Code=?"), {code});
            const long state = st->Eof() ? 0 : long(HotelDb::Number(st->Fields(0)));
            const QString unitBill = st->Eof() ? QString() : CStr(st->Fields(1));
            const QString unitParent = st->Eof() ? QString() : CStr(st->Fields(2));
            st->Close();
            const bool ownAgain = state == 1 && (main ? unitBill == h.BillCode : unitParent == h.Code && !unitBill.isEmpty());
            if (state != 0 && state != 2 && !ownAgain)
                throw HotelRefusal{mstrRoomWord + QStringLiteral("[") + code + QStringLiteral("]不是可供状态，不能开单！")};
            // Each further unit its own bill: the opened-on unit keeps the number taken at load.
            if (main) bill->BillCode = h.BillCode;
            else bill->BillCode = ownAgain ? unitBill : hotelNewCode(master);
            bill->Code = code;
            if (hsHasCol(g, QStringLiteral("Name"))) bill->Name = hsCell(g, r, QStringLiteral("Name"));
            bill->Agio = hsCellNumber(g, r, QStringLiteral("Agio"));
            bill->OriginPrice = hsCellNumber(g, r, QStringLiteral("OriginPrice"));
            bill->Price = hsCellNumber(g, r, QStringLiteral("Price"));
            bill->HourJF = hsCellBool(g, r, QStringLiteral("HourJF")) ? 1 : 0;
            bill->BillMan = UserName;
            bill->RZState = QStringLiteral("正在消费");
            bill->BillDate = hsNow();
            bill->BeginDate = hsNow();
            bill->OrderCaption = QStringLiteral("消费");
            if (hsHasCol(g, QStringLiteral("RateType"))) bill->RateType = long(Round(CDbl(hsCell(g, r, QStringLiteral("RateType")))));
            HotelDb::Exec(db, QStringLiteral("Delete From ") + master + QStringLiteral(" Where BillCode=?"), {bill->BillCode});
            HotelDb::Exec(db, QStringLiteral("Delete From ") + lineTable() + QStringLiteral(" Where BillCode=?"), {bill->BillCode});
            bill->ID = GetMaxID(db, master);
            HotelDb::Exec(db, QStringLiteral("Delete From Hotel_Order Where Code=? And BillCode=?"), {code, src.BillCode});
            bill->YJMoney = 0;
            if (feeLine) {
                const long rate = bill->RateType;
                const double agioAgain = bill->Agio;
                hsAddRoomLine(db, lineTable(), code, bill->HourJF != 0 ? QStringLiteral("钟点房") : QStringLiteral("主房间费"), bill->BillCode,
                              bill->GroupName, &rate, bill->Agio, bill->OriginPrice, bill->Price, &agioAgain);
            }
            bill->EndDate.clear();
            hsAddRow(db, master, *bill);
            HotelDb::Exec(db, QStringLiteral("Update ") + room() + QStringLiteral(" Set ParentID=0,BillCode=?,State=1 Where Code=?"),
                          {bill->BillCode, code});
            if (main) {
                HotelDb::Exec(db, QStringLiteral("Update ") + room() + QStringLiteral(" Set ParentCode='',ParentID=0 Where Code=?"), {code});
                if (h.YJMoney > 0) {
                    const QString keep = h.BillCode;
                    HotelAddYJEx(bill->BillCode);
                    h.BillCode = keep;
                }
            } else {
                HotelDb::Exec(db, QStringLiteral("Update ") + room() + QStringLiteral(" Set ParentCode=?,ParentID=? Where Code=?"),
                              {h.Code, qlonglong(h.ID), code});
            }
            must(CalcHotel(bill->BillCode, nullptr), "CalcHotel");
        }
        break;
    }
    case 1164:
        must(SaveXFMX(g, &h), "SaveXFMX");
        break;
    case 1166: {
        // A settlement settled again keeps its number, date, units and bills' departures: what was put on
        // account is paid into it, never into a second settlement of the same bills.
        const bool resettle = hotelSettlesAgain();
        if (!resettle && !mbSaved && hsCodeTaken(db, master, h.BillCode)) h.BillCode = hotelNewCode(master);
        HotelDb::Exec(db, QStringLiteral("Delete From ") + master + QStringLiteral(" Where BillCode=?"), {h.BillCode});
        h.ID = GetMaxID(db, master);
        if (!resettle && h.mbTYJ != 0 && h.GZMoney != 0 && h.YJMoney > 0) {
            h.YJMoney = -h.YJMoney;
            const QString keep = h.BillCode;
            HotelAddYJEx(src.BillCode, keep);
            h.BillCode = keep;
        }
        if (h.JSState.isEmpty()) h.JSState = QStringLiteral("已结账");
        const bool onAccount = src.JSState == QStringLiteral("挂账");
        // Paid in part again, the rest stays on account.
        const bool stillOnAccount = h.JSState == QStringLiteral("挂账");
        if (onAccount) {
            if (!stillOnAccount) h.JSState = QStringLiteral("已结账");
            if (!mCtrlItems || !mCtrlItems->GetItem(QStringLiteral("SKMode"))) h.SKMode.clear();
            if (src.YJMoney == 0)
                HotelDb::Exec(db, QStringLiteral("Delete From ") + master + QStringLiteral(" Where BillCode=?"), {src.BillCode});
        }
        h.BillMan = UserName;
        h.BillDate = resettle ? src.BillDate : hsNow();
        hsAddRow(db, master, h);
        // The record's columns never carry the payment; the settlement keeps it so that its bill prints
        // again with what the guest paid and got back.
        HotelDb::Exec(db, QStringLiteral("Update ") + master + QStringLiteral(" Set BKZFMoney=? Where BillCode=?"),
                      {h.BKZFMoney + (onAccount ? src.BKZFMoney : 0.0), h.BillCode});
        QString parm8 = GetParmValue(QStringLiteral("JFParm8"), QString());
        long freeState = Val(parm8) > 0 ? 3 : 0;
        if (mstrRoomTable.compare(QStringLiteral("YL_SP"), Qt::CaseInsensitive) == 0) freeState = 0;
        GridModel* left = grdLeft->grid();
        const int codeCol = left->ColIndex(QStringLiteral("Code"));
        const int billCol = left->ColIndex(QStringLiteral("BillCode"));
        const QString now = hsNow();
        for (int r = left->FixedRows(); r < left->Rows(); ++r) {
            const QString unit = codeCol >= 0 ? left->TextMatrix(r, codeCol) : QString();
            const QString bill = billCol >= 0 ? left->TextMatrix(r, billCol) : QString();
            if (!resettle)
                HotelDb::Exec(db, QStringLiteral("Update ") + room() + QStringLiteral(" Set ParentID=0,ParentCode='',BillCode='',State=? Where Code=?"),
                              {qlonglong(freeState), unit});
            HotelDb::Exec(db,
                          QStringLiteral("Update Hotel_BKKD Set RZState='已经离店',CustomerCode=?,Customer=?,RelBillCode=?,EndDate=") +
                              (resettle ? QStringLiteral("Coalesce(EndDate,?)") : QStringLiteral("?")) + QStringLiteral(" Where BillCode=?"),
                          {h.CustomerCode, h.Customer, h.BillCode, now, bill});
            if (h.JSState == QStringLiteral("退单")) {
                // A withdrawn bill's goods go back to their stores.
                auto stock = HotelStockLines(src.BillCode);
                HotelDb::Exec(db, QStringLiteral("Delete From Hotel_XFMX Where BillCode=?"), {src.BillCode});
                for (auto& [ck, line] : stock) RebuildCKKC(ck, *line);
            }
        }
        // Lines changed at the checkout first: the bill rows are summed from the lines as settled.
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            std::shared_ptr<clsMtl> m = GetRowMtl(*g, r);
            if (!m || m->IsSaved) continue;
            HotelDb::Exec(db,
                          QStringLiteral("Update ") + lineTable() +
                              QStringLiteral(" Set StopJS=1,Amount=?,Agio=?,OriginPrice=?,CJPrice=?,Price=?,SumP=? Where ID=? And CLCode=? And BillCode=?"),
                          {m->Amount(), m->Agio(), m->OriginPrice(), m->CJPrice(), m->Price(), m->SumP(), qlonglong(m->ID), m->Code, m->BillCode});
        }
        settleBillRows(db);
        if (onAccount)
            HotelDb::Exec(db, QStringLiteral("Update ") + master + QStringLiteral(" Set JSState=?,SKMode=? Where BillCode=?"),
                          {h.JSState, h.SKMode, src.BillCode});
        // A failure inside has rolled the whole save back already: it must end the save at once.
        QString why;
        if (src.JSState.isEmpty() && !h.CustomerCode.isEmpty() && !UpdateMemberTotals(QStringLiteral("jxc_iock"), h.CustomerCode, &why))
            Err::Raise(5, why.isEmpty() ? QStringLiteral("UpdateMemberTotals failed") : why);
        break;
    }
    case 1167:
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const QString code = hsCell(g, r, QStringLiteral("Code"));
            if (code == h.Code)
                HotelDb::Exec(db, QStringLiteral("Update ") + master + QStringLiteral(" Set ParentID=0,ParentCode='' Where Code=?"), {code});
            else
                HotelDb::Exec(db, QStringLiteral("Update ") + master + QStringLiteral(" Set ParentID=?,ParentCode=? Where Code=?"),
                              {qlonglong(h.ID), h.Code, code});
        }
        break;
    case 1168:
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            HotelDb::Exec(db, QStringLiteral("Update ") + master + QStringLiteral(" Set ParentID=0,ParentCode='' Where Code=?"),
                          {hsCell(g, r, QStringLiteral("Code"))});
        break;
    case 1171: {
        // A room of the same type and price only renames the bill; any other gets a room line of its own price.
        if (h.GroupName == src.GroupName && hsSamePrice(h.Price, hsBilledPrice(src))) {
            HotelDb::Exec(db, QStringLiteral("Update ") + master + QStringLiteral(" Set Code=? Where BillCode=?"), {h.Code, src.BillCode});
            HotelDb::Exec(db, QStringLiteral("Update ") + lineTable() + QStringLiteral(" Set CLCode=? Where BillCode=? And CLCode=?"),
                          {h.Code, src.BillCode, src.Code});
            break;
        }
        if (mlngRoomDelAnswer == vbYes)
            HotelDb::Exec(db, QStringLiteral("Delete From ") + lineTable() + QStringLiteral(" Where BillCode=? And CLCode=?"),
                          {src.BillCode, src.Code});
        // The bill takes the new room's kind and price, which the settlement copies; it keeps its opening
        // time, printed as 开单时间: the new room's charge runs from its own line.
        HotelDb::Exec(db,
                      QStringLiteral("Update ") + master +
                          QStringLiteral(" Set Code=?,GroupName=?,PriceDay=?,PriceHalf=?,PriceHour=?,OriginPrice=?,Price=?,Agio=? "
                                         "Where BillCode=?"),
                      {h.Code, h.GroupName, h.PriceDay, h.PriceHalf, h.PriceHour, h.OriginPrice, h.Price, h.Agio, src.BillCode});
        h.BillCode = src.BillCode;
        hsAddRoomLine(db, lineTable(), h.Code, QStringLiteral("房间费"), src.BillCode, h.GroupName, nullptr, h.Agio, h.OriginPrice, h.Price,
                      nullptr);
        // The bill's total follows its lines now, not only at checkout.
        must(CalcHotel(src.BillCode, nullptr), "CalcHotel");
        break;
    }
    case 1180: {
        h.BillMan = UserName;
        h.BillDate = hsNow();
        if (!mbSaved && hsCodeTaken(db, QStringLiteral("Hotel_BKKD"), h.BillCode)) h.BillCode = hotelNewCode(QStringLiteral("Hotel_BKKD"));
        // Saved again, the direct bill is settled again: its old settlement goes before its lines are rewritten.
        HotelDb::Exec(db, QStringLiteral("Delete From Hotel_SFB Where BillCode=?"), {h.BillCode});
        HotelDb::Exec(db, QStringLiteral("Delete From Hotel_BKKD Where BillCode=?"), {h.BillCode});
        h.ID = GetMaxID(db, QStringLiteral("Hotel_BKKD"));
        hsAddRow(db, QStringLiteral("Hotel_BKKD"), h);
        must(SaveXFMX(g, &h), "SaveXFMX");
        h.ID = GetMaxID(db, QStringLiteral("Hotel_SFB"));
        if (h.mbTYJ != 0) h.YJMoney = 0;
        if (h.JSState.isEmpty() || src.JSState == QStringLiteral("挂账")) h.JSState = QStringLiteral("已结账");
        hsAddRow(db, QStringLiteral("Hotel_SFB"), h);
        // The bill keeps what its settlement settled (a total typed below its lines too), as a checkout's bills do.
        RecordsetPtr list = HotelDb::Query(db, QStringLiteral("Select TotalSumHK From Hotel_BKKD Where BillCode=?"), {h.BillCode});
        const double listTotal = list->Eof() ? 0 : HotelDb::Number(list->Fields(0));
        list->Close();
        const double total = Round(h.TotalPrice, 2);
        HotelDb::Exec(db, QStringLiteral("Update Hotel_BKKD Set TotalPrice=?, YHMoney=? Where BillCode=?"),
                      {total, Round(std::fabs(listTotal - total), 2), h.BillCode});
        HotelRecordPaid(db, hsPayment(h, QStringList{h.BillCode}, h.BillCode, true));
        break;
    }
    case 1194:
        if (!SaveFee(h.BillCode, g, mlngOrderType, mstrTableC)) Err::Raise(5, QStringLiteral("SaveFee failed"));
        break;
    default:
        break;
    }
}

// What the cashier settled is what the bills keep: each bill its totals from its lines (a minimum-charge
// top-up included), the discount those leave and what is due on it; the discount typed at the checkout
// and whatever else the settlement takes off go to the bill the window was opened on, so the bills add
// up to the settlement.
void dlgOrder::settleBillRows(clsDbAdo* db) {
    clsHotel& h = *mcHotel;
    QStringList bills;
    GridModel* left = grdLeft->grid();
    if (const int col = left->ColIndex(QStringLiteral("BillCode")); col >= 0)
        for (int r = left->FixedRows(); r < left->Rows(); ++r)
            if (const QString b = left->TextMatrix(r, col); !b.isEmpty() && !bills.contains(b)) bills << b;
    QString own = mcHotelSrc->BillCode;
    if (!own.isEmpty() && !bills.contains(own)) {
        // Settling an on-account settlement: the given record is that settlement, no bill; what the
        // cashier takes off goes to its first bill.
        RecordsetPtr rs = HotelDb::Query(db, QStringLiteral("Select Count(*) From Hotel_BKKD Where BillCode=?"), {own});
        const bool isBill = !rs->Eof() && HotelDb::Number(rs->Fields(0)) > 0;
        rs->Close();
        if (isBill || bills.isEmpty()) bills << own;
        else own = bills.first();
    }
    struct Figures {
        double total = 0, listTotal = 0, due = 0;
    };
    auto figures = [&](const QString& bill) {
        RecordsetPtr rs =
            HotelDb::Query(db, QStringLiteral("Select TotalPrice, TotalSumHK, SSMoney From Hotel_BKKD Where BillCode=?"), {bill});
        Figures f;
        if (!rs->Eof()) f = {HotelDb::Number(rs->Fields(0)), HotelDb::Number(rs->Fields(1)), HotelDb::Number(rs->Fields(2))};
        rs->Close();
        return f;
    };
    double lines = 0;
    for (const QString& bill : bills) {
        if (!CalcHotel(bill, nullptr, h.BillCode)) Err::Raise(5, QStringLiteral("CalcHotel failed"));
        lines += figures(bill).total;
    }
    const double adjust = Round(h.TotalPrice - lines, 2);
    for (const QString& bill : bills) {
        Figures f = figures(bill);
        if (bill == own) f.total = Round(f.total + adjust, 2);
        HotelDb::Exec(db, QStringLiteral("Update Hotel_BKKD Set TotalPrice=?, YHMoney=? Where BillCode=?"),
                      {f.total, Round(std::fabs(f.listTotal - f.total), 2), bill});
    }
    // What was paid: the settlement and its bills together, and the amount taken now as a payment of its own.
    HotelRecordPaid(db, hsPayment(h, bills, own, !hotelSettlesAgain()));
}

// ---- save and OK in hotel mode ----

bool dlgOrder::hotelSave() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SaveOrderEx();
    QApplication::restoreOverrideCursor();
    mbHotelSaveOk = ok;
    return ok;
}

void dlgOrder::hotelOK() {
    mbHotelSaveOk = false;
    if (mCtrlItems && !IsValidData(mCtrlItems.get())) return;
    if (!hotelSave()) return;
    const std::shared_ptr<clsHotel> bill = mcHotel;
    if (mlngModal == 1) {
        mRet = 1;
        hide();
    }
    // Printing after OK: the opening and the consumption by the window's print option, the checkout
    // when asked to print its bill; the window still holds the bill.
    if (((mlngMsgID == 1162 || mlngMsgID == 1164) && mlngPrintOrder == 1) || (mlngMsgID == 1166 && mlngRelOper == 1))
        ProcPrintPreview(0, mlngPrintDirect, 0, 0);
    if (mlngModal != 1) close();
    if ((mlngMsgID == 1162 || mlngMsgID == 1164) && mlngRelOper == 1 && bill) {
        bill->IsHotel = mlngKDMode;
        ShowHotelOrder(mlngMsgID, bill);
    }
}
