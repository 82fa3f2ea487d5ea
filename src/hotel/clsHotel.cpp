/*
 * Gives the hotel record its behaviour: access to members by field name, the money due, prices and
 * states, and the texts shown on the board. The money methods all start from TotalPrice and take
 * off deposit, signed, coupon and earlier paid amounts, so those members must be set before they
 * are asked. Several methods that read like getters also write members, among them SSMoney,
 * GetOriginPrice, GetYYTime and GetChildCodeList, so the order of calls can matter.
 */
#include "hotel/clsHotel.h"

#include <cmath>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/db/Recordset.h"
#include "util/Clock.h"
#include "util/vb.h"

namespace Hotel {

QString DateTimeText(const QDateTime& when) { return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString NumberText(double value) { return CStr(QVariant(value)); }

// Pairs a member pointer with the member's own name as text, so renaming a member also changes the
// name SetField answers to.
#define F(x) Field{#x, &clsHotel::x}
// The table is built on the first call and then shared. A member that is not listed, such as
// mPaidBefore, cannot be reached through SetField.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        F(ID), F(OrderType), F(ObjID), F(OrderNo), F(ParentID), F(ParentCode), F(BillCode), F(Code), F(Name),
        F(GroupName), F(State), F(RoomTel), F(GateKeyCode), F(Address), F(ForeColor), F(BackColor), F(BeginDate),
        F(EndDate), F(YZDays), F(XZDays), F(YDLKDate), F(BillMan), F(BillDate), F(RemainTimes), F(RZState),
        F(AutoCancel), F(OutDepartMent), F(InDepartMent), F(Remark), F(FlagF), F(ZLMoney), F(EmpMan),
        F(OrderCaption), F(MinConsume), F(MaxMans), F(PriceDay), F(PriceHalf), F(PriceHour), F(PriceYJ),
        F(OriginPrice), F(Price), F(AmountBed), F(CanHourJF), F(TotalSumHK), F(TotalPrice), F(InvoiceFlag),
        F(YJMoney), F(DJQMoney), F(mSSMoney), F(QDMoney), F(SKMoney), F(mYHMoney), F(BKZFMoney), F(JSState),
        F(mbTYJ), F(HourJF), F(SKMode), F(FKMode), F(Sex), F(CusSource), F(CusType), F(CusGrade), F(CusArea),
        F(Grade), F(CustomerCode), F(Customer), F(CorpName), F(CusCount), F(CusAddress), F(Tel), F(IDClass),
        F(IDNumber), F(IDCard), F(AgioType), F(Agio), F(Cess), F(ChangeType), F(InOutType), F(InvoiceType),
        F(ZZCXType), F(TotalJF), F(InCK), F(OutCK), F(InAccount), F(OutAccount), F(RateType), F(IsHotel),
        F(FJCount), F(IsKTV), F(Custom1), F(Custom2), F(Custom3), F(Custom4), F(Custom5), F(GZMoney),
    };
    return fields;
}
#undef F

// Writes the member directly, so setting mYHMoney this way does not recompute TotalPrice as
// SetYHMoney does. False means that no listed field has this name; case does not matter.
bool SetField(clsHotel& h, const QString& name, const QString& text) {
    for (const Field& f : Fields()) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) != 0) continue;
        // Whole-number members go through a double and are rounded, so "3.7" is stored as 4.
        if (auto p = std::get_if<long clsHotel::*>(&f.ptr)) h.*(*p) = long(Round(Val(text)));
        else if (auto p = std::get_if<double clsHotel::*>(&f.ptr)) h.*(*p) = Val(text);
        else if (auto p = std::get_if<QString clsHotel::*>(&f.ptr)) h.*(*p) = text;
        else if (auto p = std::get_if<bool clsHotel::*>(&f.ptr)) h.*(*p) = Val(text) != 0;
        return true;
    }
    return false;
}

QString FieldText(const clsHotel& h, const FieldPtr& f) {
    if (auto p = std::get_if<long clsHotel::*>(&f)) return QString::number(h.*(*p));
    if (auto p = std::get_if<double clsHotel::*>(&f)) return NumberText(h.*(*p));
    if (auto p = std::get_if<QString clsHotel::*>(&f)) return h.*(*p);
    // bool is what remains after the three tests above; std::get throws for another type, so a
    // type added to FieldPtr needs its own test before this line.
    return h.*std::get<bool clsHotel::*>(f) ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace Hotel

using Hotel::NumberText;

// ---- money ----

double clsHotel::YHMoney() const { return Round(std::abs(TotalSumHK - TotalPrice), 2); }

// Starts from TotalSumHK and not from the present TotalPrice, so repeated calls do not add up:
// with a sum of 500, 50 gives 450 and a later 30 gives 470.
void clsHotel::SetYHMoney(double v) {
    mYHMoney = v;
    TotalPrice = TotalSumHK - v;
}

// True when nothing is to be collected: a cancelled order (退单), a free one (免费), or free as the
// way of payment. For an on-account bill (挂账) GZMoney alone decides and SKMode is not looked at.
bool clsHotel::DuesNothing() const {
    const QString free = QStringLiteral("免费"), onAccount = QStringLiteral("挂账");
    if (JSState == QStringLiteral("退单") || JSState == free) return true;
    if (JSState == onAccount) return GZMoney == 0;
    return SKMode == free;
}

// What is to be collected now; below zero it is owed to the guest. TotalPrice 500, YJMoney 200,
// QDMoney 50 and mPaidBefore 100 leave 150. On account with GZMoney 60 it is 90, or 290 when mbTYJ
// is 1, because the deposit is then not taken off. mSSMoney keeps the unrounded figure.
double clsHotel::SSMoney() {
    double due = 0;
    if (DuesNothing()) due = 0;
    else if (JSState == QStringLiteral("挂账")) {
        if (mbTYJ == 1) due = TotalPrice - QDMoney - DJQMoney - GZMoney - mPaidBefore;
        else due = TotalPrice - YJMoney - QDMoney - DJQMoney - GZMoney - mPaidBefore;
    } else due = TotalPrice - YJMoney - QDMoney - DJQMoney - mPaidBefore;
    mSSMoney = due;
    return Round(due, 2);
}

// Like SSMoney, but without taking off GZMoney and without regard to DuesNothing. With the figures
// given there it is 150, or 350 on account with mbTYJ 1.
double clsHotel::Unpaid() const {
    return Round(TotalPrice - (JSState == QStringLiteral("挂账") && mbTYJ == 1 ? 0 : YJMoney) - QDMoney - DJQMoney - mPaidBefore, 2);
}

// Adds the earlier payments back: 150 due now and 100 paid before make 250. When nothing is due,
// the earlier payments alone remain.
double clsHotel::SettledMoney() { return Round(SSMoney() + mPaidBefore, 2); }

// The change for the amount handed over, 200 on 150 due giving 50. It is computed afresh and
// leaves the ZLMoney member as it is.
double clsHotel::GetZLMoney() { return Round(BKZFMoney - SSMoney(), 2); }

// Sets the handed amount to exactly what is due. A due of -30 means money back: BKZFMoney becomes
// 0 and ZLMoney 30.
void clsHotel::PayWhatIsDue() {
    const double due = SSMoney();
    BKZFMoney = due >= 0 ? due : 0;
    ZLMoney = due >= 0 ? 0 : -due;
}

// ---- prices, numbers, states ----

double clsHotel::GetOriginPrice() {
    // Any HourJF but 0 selects the hourly price. The choice is stored, so asking for the price
    // also updates OriginPrice.
    OriginPrice = HourJF != 0 ? PriceHour : PriceDay;
    return OriginPrice;
}

void clsHotel::UpdatePrice() {
    GetOriginPrice();
    // Agio is a factor, and 0 stands for none set: 200 with 0.8 gives 160, with 0 it stays 200.
    Price = OriginPrice * (Agio == 0 ? 1 : Agio);
}

QString clsHotel::GenNewBillCode() {
    // Code 301 at 14:07:09 on 5 March 2024 gives 301240305140709. The number is stored in BillCode
    // as well as returned.
    BillCode = Code + Now().toString(QStringLiteral("yyMMddHHmmss"));
    return BillCode;
}

// The time since BeginDate in days, as text: 36 hours give 1.5.
QString clsHotel::HasXHSJ() const {
    const double begin = IsDate(BeginDate) ? ToOADate(CDate(BeginDate)) : 0;
    return CStr(QVariant(ToOADate(Now()) - begin));
}

QString clsHotel::GetStrState() const {
    // State is the index into this list, so the order of the texts is fixed: 1 is an opened bill,
    // 2 a booking, and GetCellText and GetDetailText test for these numbers.
    static const char* const kTexts[] = {"可供", "开单", "预订", "清洁", "维修", "保留", "停用"};
    if (State < 0 || State > 6) return QString();
    return QString::fromUtf8(kTexts[State]);
}

bool clsHotel::IsOverTime() const {
    if (!IsKTV || State != 1 || YZDays == 0 || !IsDate(BeginDate)) return false;
    // YZDays counts as hours here, and the warning starts 20 minutes before the end: with 3 it is
    // true from 161 minutes on.
    return DateDiff(QStringLiteral("n"), CDate(BeginDate), Now()) > YZDays * 60 - 20;
}

// Lists the codes of the direct children and leaves their number in FJCount. If the database or
// the query is not available, FJCount keeps its former value.
QString clsHotel::GetChildCodeList() {
    if (!gDbData) return QString();
    const QString view = IsHotel == 1 ? QStringLiteral("v_Hotel") : QStringLiteral("v_YL_SP");
    const RecordsetPtr rs =
        gDbData->OpenRs(QStringLiteral("select code from ") + view + QStringLiteral(" where ParentID=") + QString::number(ID));
    if (!rs) return QString();
    QString text;
    long n = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        text += CStr(rs->Fields(0)) + u',';
        // Starts a new line after each sixth code.
        if (++n % 6 == 0) text += u'\r';
    }
    if (text.endsWith(u',')) text.chop(1);
    FJCount = n;
    return text;
}

// Copies everything first and then resets chosen members, so a member added to the class is
// carried along unless it is reset here too.
std::shared_ptr<clsHotel> clsHotel::Clone() const {
    auto c = std::make_shared<clsHotel>(*this);
    // The reset values come from a new record, which keeps them equal to the defaults of the
    // class.
    const clsHotel fresh;
    // What a copy never carries: the owner, colours, the change, the on-account amount and the
    // voucher-header leftovers keep a new record's values.
    c->ObjID = fresh.ObjID;
    c->ForeColor = fresh.ForeColor;
    c->BackColor = fresh.BackColor;
    c->ZLMoney = fresh.ZLMoney;
    c->mSSMoney = fresh.mSSMoney;
    c->mbTYJ = fresh.mbTYJ;
    c->CusArea = fresh.CusArea;
    c->IDCard = fresh.IDCard;
    c->Cess = fresh.Cess;
    c->ChangeType = fresh.ChangeType;
    c->ZZCXType = fresh.ZZCXType;
    c->TotalJF = fresh.TotalJF;
    c->InCK = fresh.InCK;
    c->OutCK = fresh.OutCK;
    c->InAccount = fresh.InAccount;
    c->OutAccount = fresh.OutAccount;
    c->RateType = fresh.RateType;
    c->FJCount = fresh.FJCount;
    c->IsKTV = fresh.IsKTV;
    c->GZMoney = fresh.GZMoney;
    c->mPaidBefore = fresh.mPaidBefore;
    // Taken from this record's two totals and not from its stored mYHMoney, which may be out of
    // step with them.
    c->mYHMoney = YHMoney();
    return c;
}

// ---- board texts ----

QString clsHotel::GetYYTime(long lType) {
    // An empty BeginDate is set to the present and stays set, so the clock starts with the first
    // call; that call itself returns no text, as not a minute has passed.
    if (BeginDate.isEmpty()) BeginDate = Hotel::DateTimeText(Now());
    if (!IsDate(BeginDate)) return QString();
    const long n = DateDiff(QStringLiteral("n"), CDate(BeginDate), Now());
    if (n < 1) return QString();
    // 1565 minutes are 26 hours and 5 minutes, and 26 hours are 1 day and 2 hours. Type 21 shows
    // 1, 2 and 5; the others show 26 and 5 without days.
    const long minutes = n % 60, hours = (n - minutes) / 60, h = hours % 24, days = (hours - h) / 24;
    if (lType == 21)
        return QStringLiteral("%1天%2小时%3分").arg(days).arg(h).arg(minutes);
    return QStringLiteral("%1小时%2分").arg(hours).arg(minutes);
}

// Parts are separated by carriage returns, and an empty part is left out with its separator, so a
// given item has no fixed line number.
QString clsHotel::GetCellText(long lShowState) const {
    const QChar cr = u'\r';
    QString s = Code;
    if (lShowState == 1) s += cr + GetStrState() + cr + GroupName;
    if (!ParentCode.isEmpty()) s += cr + QStringLiteral("主:") + ParentCode;
    if (!Customer.isEmpty()) s += cr + Customer;
    if (!Remark.isEmpty()) s += cr + Remark;
    if (lShowState == 1 && State == 1) s += cr + (HourJF != 0 ? QStringLiteral("钟点房") : QStringLiteral("全天房"));
    return s;
}

// Type 22 describes a table (餐桌), every other type a room. State then chooses the entries: 1 in
// use, 2 booked, anything else just the basic data. It is not const because the methods it calls
// store OriginPrice, BeginDate and FJCount.
QString clsHotel::GetDetailText(long lType) {
    const QString cr = QStringLiteral("\r"), cr2 = QStringLiteral("\r\r");
    QString s;
    auto entry = [&](const char* label, const QString& value, const QString& sep) {
        s += QString::fromUtf8(label) + value + sep;
    };
    if (lType == 22) {
        entry("餐桌编号:", Code, cr2);
        if (State == 1) {
            entry("最低消费:", NumberText(MinConsume), cr2);
            entry("所在区域:", Address, cr2);
            entry("进店时间:", BeginDate, cr2);
            entry("已用时间:", GetYYTime(22), cr2);
            entry("应收金额:", NumberText(TotalPrice), cr2);
        } else if (State == 2) {
            entry("预定宾客:", Customer, cr2);
            entry("宾客电话:", Tel, cr2);
            entry("预抵时间:", BeginDate, cr2);
            entry("保留时间:", RemainTimes, cr2);
            entry("最低消费:", NumberText(MinConsume), cr2);
            entry("所在区域:", Address, cr2);
        } else {
            entry("最低消费:", NumberText(MinConsume), cr2);
            entry("所在区域:", Address, cr2);
        }
        return s;
    }
    entry("房间编号:", Code, cr2);
    if (State == 1) {
        entry("宾客姓名:", Customer, cr);
        entry("标准单价:", NumberText(GetOriginPrice()), cr);
        entry("折后单价:", NumberText(Price), cr2);
        entry("房间电话:", RoomTel, cr);
        entry("所在区域:", Address, cr2);
        entry("进店时间:", BeginDate, cr);
        entry("已用时间:", GetYYTime(lType), cr2);
        entry("已交押金:", NumberText(YJMoney), cr);
        entry("应收金额:", NumberText(TotalPrice), cr2);
        entry(CanHourJF != 0 ? "钟点计费:" : "全天房:", NumberText(TotalPrice), cr2);
        // Has to come before the test of FJCount, which this call brings up to date.
        entry("子房间号:", GetChildCodeList(), cr);
        if (FJCount > 1) entry("子房间数:", QString::number(FJCount), cr2);
    } else if (State == 2) {
        entry("预定宾客:", Customer, cr2);
        entry("宾客电话:", Tel, cr2);
        entry("房间电话:", RoomTel, cr2);
        entry("所在区域:", Address, cr2);
        entry("预抵时间:", BeginDate, cr2);
        entry("预离时间:", EndDate, cr2);
        entry("保留时间:", RemainTimes, cr2);
    } else {
        entry("标准单价:", NumberText(GetOriginPrice()), cr2);
        entry("房间电话:", RoomTel, cr2);
        entry("所在区域:", Address, cr2);
    }
    return s;
}
