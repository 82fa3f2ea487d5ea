/*
 * Moves a voucher header between clsOrder, a recordset row and plain text, driven by one table,
 * kFields. Loading, saving, cloning and access by name all go through that table, while the kind,
 * the discount and two other column names get special codes. The discount is normally derived from
 * TotalSumHK and TotalPrice, until KeepDiscount fixes it as an amount of its own. Since columns
 * may come in any order, Serial settles total and discount only after the last column is read.
 */
#include "services/clsOrder.h"

#include <QHash>

#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "platform/db/Recordset.h"
#include "util/Clock.h"
#include "util/vb.h"

namespace {

using TextField = QString clsOrder::*;
using NumberField = double clsOrder::*;
using WholeField = long clsOrder::*;
using FlagField = bool clsOrder::*;

// How a column is read: as text, by its leading number, by that number rounded (halves to even), or
// strictly (a text that is no number leaves the field as it was).
enum class OrderLoad { None, Text, Number, Whole, StrictNumber, StrictWhole };
// How it is written: always, only when the text is not empty, or never.
enum class OrderSave { None, Always, NonEmpty };

// One row of kFields. The type of member decides how text is converted; load then only tells
// strict from lenient reading, or bars it. clone says whether Clone copies the field.
struct OrderField {
    const char* name;
    std::variant<TextField, NumberField, WholeField, FlagField> member;
    OrderLoad load;
    OrderSave save;
    bool clone;
};

// The column name is made from the member name by #f, so renaming a member also changes the column
// it is matched with.
#define TXT(f, clone) {#f, &clsOrder::f, OrderLoad::Text, OrderSave::Always, clone}
#define NUM(f, clone) {#f, &clsOrder::f, OrderLoad::Number, OrderSave::Always, clone}
#define WHL(f, clone) {#f, &clsOrder::f, OrderLoad::Whole, OrderSave::Always, clone}
// A NONE field takes no part in Serial but can still be read and set by name.
#define NONE(f, clone) {#f, &clsOrder::f, OrderLoad::None, OrderSave::None, clone}

// The fields in interface order with their column rules.
const OrderField kFields[] = {
    {"ID", &clsOrder::ID, OrderLoad::StrictWhole, OrderSave::None, true},
    {"ObjID", &clsOrder::ObjID, OrderLoad::None, OrderSave::Always, true},
    TXT(Code, true),
    TXT(RelBillCode, false),
    TXT(InDepartMent, true),
    TXT(OutDepartMent, true),
    TXT(CustomerCode, true),
    TXT(Vender, true),
    TXT(Customer, true),
    TXT(LinkMan, true),
    TXT(LinkCall, true),
    TXT(CorpAddress, false),
    TXT(CorpFax, false),
    TXT(HeadShip, false),
    {"DHDate", &clsOrder::DHDate, OrderLoad::None, OrderSave::NonEmpty, true},
    {"JHDate", &clsOrder::JHDate, OrderLoad::Text, OrderSave::NonEmpty, true},
    TXT(JHAddress, true),
    NUM(TotalSumHK, false),
    NUM(TotalPrice, true),
    NUM(YUSFK, true),
    NUM(RealSFMoney, true),
    WHL(FlagE, false),
    NONE(DJQMoney, false),
    NONE(SSMoney, false),
    NONE(QDMoney, false),
    NONE(SKMoney, false),
    NONE(BKZFMoney, false),
    {"JSTypeEx", &clsOrder::JSTypeEx, OrderLoad::None, OrderSave::Always, true},
    NUM(YSFMoney, false),
    NUM(YTMoney, false),
    TXT(EmpCode, true),
    TXT(EmpMan, true),
    TXT(BGMan, true),
    TXT(YSMan, true),
    WHL(CheckFlag, false),
    TXT(OldCode, true),
    TXT(CheckCode, true),
    TXT(MoneyType, true),
    WHL(FlagY, false),
    WHL(FlagF, true),
    TXT(DDState, false),
    TXT(Remark, true),
    TXT(OrderCaption, true),
    TXT(SHType, true),
    {"JHQX", &clsOrder::JHQX, OrderLoad::StrictWhole, OrderSave::Always, true},
    TXT(InCK, true),
    TXT(Branch, false),
    TXT(OutCK, true),
    TXT(SRType, true),
    TXT(ZCType, true),
    TXT(Custom1, true),
    TXT(Custom2, true),
    TXT(Custom3, true),
    TXT(Custom4, true),
    TXT(Custom5, true),
    TXT(Custom6, false),
    TXT(Custom7, false),
    TXT(Custom8, false),
    TXT(Custom9, false),
    TXT(Custom10, false),
    TXT(HTCode, true),
    TXT(ProjName, true),
    TXT(InAccount, true),
    TXT(OutAccount, true),
    TXT(FKMode, true),
    TXT(SKMode, true),
    {"FKType", &clsOrder::FKType, OrderLoad::StrictWhole, OrderSave::Always, true},
    {"SKType", &clsOrder::SKType, OrderLoad::StrictWhole, OrderSave::Always, true},
    WHL(TKType, true),
    TXT(FKTypeT, true),
    TXT(SKTypeT, true),
    TXT(TKTypeT, true),
    WHL(JSType, true),
    NONE(JSState, false),
    WHL(SFKTimeLimit, true),
    TXT(AgioType, true),
    {"Agio", &clsOrder::Agio, OrderLoad::StrictNumber, OrderSave::Always, true},
    {"Cess", &clsOrder::Cess, OrderLoad::StrictNumber, OrderSave::Always, true},
    TXT(ChangeType, true),
    WHL(InOutType, true),
    TXT(InvoiceType, true),
    WHL(ZZCXType, true),
    NUM(TotalJF, true),
    NONE(MemGrade, true),
    NONE(HasRelOrder, true),
    NONE(OperType, false),
    {"FlowID", &clsOrder::FlowID, OrderLoad::StrictWhole, OrderSave::Always, false},
    TXT(AuthStatus, false),
    TXT(BillMan, true),
    {"BillDate", &clsOrder::BillDate, OrderLoad::Text, OrderSave::Always, true},
    TXT(AuthMan, true),
    {"AuthDate", &clsOrder::AuthDate, OrderLoad::Text, OrderSave::NonEmpty, true},
    NONE(HasSCD, false),
    NONE(HasCW, false),
};

#undef TXT
#undef NUM
#undef WHL
#undef NONE

// Columns beside the fields: the kind, the discount and two older spellings.
enum OrderSpecial { kColOrderType = -2, kColYHMoney = -3, kColReamrk = -4, kColYHAgio = -5 };

// Position in kFields, or -1 for an unknown name. The hash is built on the first call and keyed in
// lower case, so case does not matter.
int orderFieldIndex(const QString& name) {
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> h;
        for (int k = 0; k < int(std::size(kFields)); ++k) h.insert(QString::fromLatin1(kFields[k].name).toLower(), k);
        return h;
    }();
    return byName.value(name.toLower(), -1);
}

// The result is a position in kFields from 0 up, -1 for an unknown column, or one of the
// OrderSpecial codes. These start at -2 so that they cannot be mistaken for either.
int orderColumnRule(const QString& column) {
    const QString n = column.toLower();
    if (n == QLatin1String("ordertype")) return kColOrderType;
    if (n == QLatin1String("yhmoney")) return kColYHMoney;
    if (n == QLatin1String("reamrk")) return kColReamrk;
    if (n == QLatin1String("yhagio")) return kColYHAgio;
    // Fields that no column loads or saves still have a name; the column rules pass them over.
    return orderFieldIndex(n);
}

// A whole number the way the record's fields hold it: rounded halves to even and kept within 32 bits.
bool orderWhole(double d, long& out) {
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(d);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // On refusal out stays untouched.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
    out = long(r);
    return true;
}

// Stores text in the field by the type of its member pointer. A flag matches no branch and is left
// alone.
void orderLoadInto(clsOrder& o, const OrderField& f, const QString& text) {
    std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, TextField>) {
                o.*member = text;
            } else if constexpr (std::is_same_v<M, NumberField>) {
                // For the text "abc" the strict reading keeps the old value, while Val gives 0 and
                // overwrites it.
                if (f.load == OrderLoad::StrictNumber) {
                    if (IsNumeric(text)) o.*member = CDbl(text);
                } else {
                    o.*member = Val(text);
                }
            } else if constexpr (std::is_same_v<M, WholeField>) {
                long v = 0;
                if (f.load == OrderLoad::StrictWhole) {
                    // A number outside 32 bits, such as 3000000000, also leaves the field as it
                    // was.
                    if (IsNumeric(text) && orderWhole(CDbl(text), v)) o.*member = v;
                } else if (orderWhole(Val(text), v)) {
                    o.*member = v;
                }
            }
        },
        f.member);
}

// Whole numbers go out as 32 bits, so the variant has the same type whether long has 32 or 64 bits
// on the platform.
QVariant orderSaveOf(const clsOrder& o, const OrderField& f) {
    return std::visit(
        [&](auto member) -> QVariant {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, WholeField>) return QVariant(qint32(o.*member));
            else return QVariant(o.*member);
        },
        f.member);
}

// The field as text, for GetOrderField and for the empty test in SaveValue. Flags become "True" or
// "False", which SetOrderField reads back.
QString orderTextOf(const clsOrder& o, const OrderField& f) {
    return std::visit(
        [&](auto member) -> QString {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, TextField>) return o.*member;
            else if constexpr (std::is_same_v<M, FlagField>) return o.*member ? QStringLiteral("True") : QStringLiteral("False");
            else if constexpr (std::is_same_v<M, WholeField>) return QString::number(o.*member);
            else return CStr(QVariant(o.*member));
        },
        f.member);
}

} // namespace

// Not const, because a read may fill TotalSumHK: with TotalSumHK 0 and TotalPrice 80 it becomes 80
// and the discount is 0. The sign is dropped, so 100 against 80 and 100 against 120 both give 20.
double clsOrder::YHMoney() {
    if (discountKept_) return Round(keptDiscount_, 2);
    if (TotalSumHK == 0) TotalSumHK = TotalPrice;
    return Round(std::fabs(TotalSumHK - TotalPrice), 2);
}

// With TotalSumHK 0 and TotalPrice 80, a value of 20 sets TotalSumHK to 100 and leaves TotalPrice
// at 80. A later 30 gives 70: each call starts from TotalSumHK, so discounts do not add up. Once a
// discount is kept, only the kept amount changes.
void clsOrder::SetYHMoney(double value) {
    lastYHMoney_ = value;
    if (discountKept_) {
        keptDiscount_ = value;
        return;
    }
    if (TotalSumHK == 0) TotalSumHK = TotalPrice + value;
    TotalPrice = TotalSumHK - value;
}

// From here on YHMoney and SetYHMoney work on the kept amount and leave both totals alone; nothing
// in the class switches this back.
void clsOrder::KeepDiscount(double amount) {
    discountKept_ = true;
    keptDiscount_ = amount;
    lastYHMoney_ = amount;
}

// BKZFMoney 100 and SSMoney 80.5 give 19.5; the result is negative when SSMoney is the larger.
double clsOrder::GetZLMoney() const { return Round(BKZFMoney - SSMoney, 2); }

// Computed afresh at each call and, unlike YHMoney, not rounded: 100 less 30, 10 and 20 gives 40.
double clsOrder::WSFMoney() const { return TotalPrice - YSFMoney - YTMoney - YUSFK; }

void clsOrder::SetOrderType(long value) {
    orderType_ = value;
    if (value >= 4701 && value <= 4704) HasSCD = true;
    if (value == 5101) HasCW = true;
}

// On false, value is untouched and Serial leaves the column as it is. The call can change the
// record itself, by filling BillDate here or TotalSumHK through YHMoney.
bool clsOrder::SaveValue(const QString& column, QVariant& value) {
    const int k = orderColumnRule(column);
    switch (k) {
    case kColOrderType: value = QVariant(qint32(orderType_)); return true;
    case kColYHMoney: value = QVariant(YHMoney()); return true;
    // These two names are only read: their values are saved under Remark and Agio.
    case kColReamrk:
    case kColYHAgio:
    case -1: return false;
    default: break;
    }
    const OrderField& f = kFields[k];
    if (f.save == OrderSave::None) return false;
    // The time is stored in the record, not just returned, so a second save writes the same
    // BillDate.
    if (qstrcmp(f.name, "BillDate") == 0 && BillDate.isEmpty())
        BillDate = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // An empty date is skipped, so it does not replace one already in the row.
    if (f.save == OrderSave::NonEmpty && orderTextOf(*this, f).isEmpty()) return false;
    value = orderSaveOf(*this, f);
    return true;
}

void clsOrder::Serial(bool bLoad, Recordset* rs) {
    if (!rs) return;
    // A stored row is shown as stored: its discount never lowers the total it was saved with.
    std::optional<double> storedTotal, storedDiscount;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString column = rs->Field(i).Name;
        if (!bLoad) {
            QVariant v;
            if (SaveValue(column, v)) rs->SetField(i, v);
            continue;
        }
        const QString text = rs->FieldText(i);
        const int k = orderColumnRule(column);
        switch (k) {
        case kColOrderType: {
            long v = 0;
            if (orderWhole(Val(text), v)) SetOrderType(v);
            break;
        }
        case kColYHMoney:
            // SetYHMoney works from the totals read so far and may lower TotalPrice, so its effect
            // depends on the column order; the end of Serial puts that right.
            storedDiscount = Val(text);
            SetYHMoney(*storedDiscount);
            break;
        case kColReamrk: Remark = text; break;
        case kColYHAgio:
            if (IsNumeric(text)) Agio = CDbl(text);
            break;
        case -1: break; // the extension slots would take it; they stay empty
        default:
            if (kFields[k].load != OrderLoad::None) orderLoadInto(*this, kFields[k], text);
            // Taken at once, before a later discount column can change TotalPrice.
            if (qstrcmp(kFields[k].name, "TotalPrice") == 0) storedTotal = TotalPrice;
        }
    }
    // The correction needs both columns; when the row lacks one of them, the values set in the
    // loop stand.
    if (!bLoad || !storedTotal || !storedDiscount) return;
    TotalPrice = *storedTotal;
    // With TotalSumHK 100, TotalPrice 95 and discount 5 the difference agrees and the discount
    // stays derived. With TotalSumHK 100, TotalPrice 113 and discount 5 the difference is 13, so
    // the 5 is kept as an amount of its own.
    if (Round(std::fabs(TotalSumHK - TotalPrice), 2) != Round(*storedDiscount, 2)) KeepDiscount(*storedDiscount);
}

// Copies the fields marked for cloning, ID among them; the others, such as CheckFlag and
// AuthStatus, start at their defaults. Neither TotalSumHK nor a kept discount goes over, so the
// copy has a discount of 0 on its TotalPrice.
clsOrder clsOrder::Clone() const {
    clsOrder c;
    for (const OrderField& f : kFields) {
        if (!f.clone) continue;
        std::visit([&](auto member) { c.*member = this->*member; }, f.member);
    }
    // Goes through the setter because HasSCD and HasCW are not cloned: a kind of 4702 sets HasSCD
    // again in the copy.
    c.SetOrderType(orderType_);
    return c;
}

// The kind and the computed amounts are not listed, though GetOrderField answers for them by name.
QStringList OrderFieldNames() {
    QStringList names;
    for (const OrderField& f : kFields) names << QString::fromLatin1(f.name);
    return names;
}

// The order is not const because reading the discount may fill TotalSumHK. An unknown name gives
// an empty text, the same as an empty field.
QString GetOrderField(clsOrder& order, const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("ordertype")) return QString::number(order.OrderType());
    if (n == QLatin1String("yhmoney")) return CStr(QVariant(order.YHMoney()));
    if (n == QLatin1String("getzlmoney")) return CStr(QVariant(order.GetZLMoney()));
    if (n == QLatin1String("wsfmoney")) return CStr(QVariant(order.WSFMoney()));
    const int k = orderFieldIndex(n);
    if (k < 0) return QString();
    return orderTextOf(order, kFields[k]);
}

// Ignores the load rules of kFields: fields that Serial does not load can be set, and text that is
// no number gives 0 even for a strict field. The discount goes through its setter and so may
// change TotalPrice. The computed GetZLMoney and WSFMoney are refused with false.
bool SetOrderField(clsOrder& order, const QString& name, const QString& text) {
    const QString n = name.toLower();
    if (n == QLatin1String("ordertype")) {
        order.SetOrderType(long(std::nearbyint(Val(text))));
        return true;
    }
    if (n == QLatin1String("yhmoney")) {
        order.SetYHMoney(Val(text));
        return true;
    }
    const int k = orderFieldIndex(n);
    if (k < 0) return false;
    // A flag becomes true for "True" in any case or for a number other than 0; "False" has no
    // leading number and gives false.
    std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, TextField>) order.*member = text;
            else if constexpr (std::is_same_v<M, NumberField>) order.*member = Val(text);
            else if constexpr (std::is_same_v<M, WholeField>) order.*member = long(std::nearbyint(Val(text)));
            else order.*member = text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || Val(text) != 0;
        },
        kFields[k].member);
    return true;
}
