// The bill's column mapping: one rule per known column name, applied column by column in the
// recordset's own order, each column on its own (a column that fails keeps its value).
#include <QHash>

#include <cmath>

#include "hotel/clsHotel.h"
#include "platform/db/Recordset.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

enum class Kind { Text, Whole, Real };

// A rule reaches its field through a member pointer; the special save rules are named by column.
using TextField = QString clsHotel::*;
using WholeField = long clsHotel::*;
using RealField = double clsHotel::*;

// Only the pointer that matches kind is set and the other two stay null, so kind must be tested
// before a pointer is used. The member order matters, because the helpers below fill the struct by
// position.
struct ColumnRule {
    Kind kind;
    TextField text = nullptr;
    WholeField whole = nullptr;
    RealField real = nullptr;
    bool load = true;
    bool save = true;
};

// T, W and R build a rule for a text, whole or real field and set kind and pointer together, so
// the two cannot disagree. The two flags default to moving the column both ways.
ColumnRule T(TextField f, bool load = true, bool save = true) { return {Kind::Text, f, nullptr, nullptr, load, save}; }
ColumnRule W(WholeField f, bool load = true, bool save = true) { return {Kind::Whole, nullptr, f, nullptr, load, save}; }
ColumnRule R(RealField f, bool load = true, bool save = true) { return {Kind::Real, nullptr, nullptr, f, load, save}; }

// Names are lower case because Serial lowers the column name before the lookup. A column without a
// rule here is neither read nor written.
const QHash<QString, ColumnRule>& rules() {
    // Not every column moves both ways. gatekeycode, skmoney and bkzfmoney are loaded but not
    // saved, xzdays, ssmoney and yhmoney are saved but not loaded, and zlmoney is known but moves
    // in neither direction.
    static const QHash<QString, ColumnRule> r = {
        {"id", W(&clsHotel::ID)},
        {"parentid", W(&clsHotel::ParentID)},
        {"ordertype", W(&clsHotel::OrderType)},
        {"objid", W(&clsHotel::ObjID)},
        {"parentcode", T(&clsHotel::ParentCode)},
        {"gatekeycode", T(&clsHotel::GateKeyCode, true, false)},
        {"billcode", T(&clsHotel::BillCode)},
        {"code", T(&clsHotel::Code)},
        {"name", T(&clsHotel::Name)},
        {"cess", R(&clsHotel::Cess)},
        {"ratetype", W(&clsHotel::RateType)},
        {"address", T(&clsHotel::Address)},
        {"groupname", T(&clsHotel::GroupName)},
        {"state", W(&clsHotel::State)},
        {"begindate", T(&clsHotel::BeginDate)},
        {"enddate", T(&clsHotel::EndDate)},
        {"remaintimes", T(&clsHotel::RemainTimes)},
        {"empman", T(&clsHotel::EmpMan)},
        {"ydlkdate", T(&clsHotel::YDLKDate)},
        {"yzdays", W(&clsHotel::YZDays)},
        {"xzdays", W(&clsHotel::XZDays, false, true)},
        {"billdate", T(&clsHotel::BillDate)},
        {"billman", T(&clsHotel::BillMan)},
        {"remark", T(&clsHotel::Remark)},
        {"flagf", W(&clsHotel::FlagF)},
        {"priceday", R(&clsHotel::PriceDay)},
        {"pricehalf", R(&clsHotel::PriceHalf)},
        {"pricehour", R(&clsHotel::PriceHour)},
        {"priceyj", R(&clsHotel::PriceYJ)},
        {"originprice", R(&clsHotel::OriginPrice)},
        {"price", R(&clsHotel::Price)},
        {"totalprice", R(&clsHotel::TotalPrice)},
        {"totalsumhk", R(&clsHotel::TotalSumHK)},
        {"hourjf", W(&clsHotel::HourJF)},
        {"amountbed", W(&clsHotel::AmountBed)},
        {"canhourjf", W(&clsHotel::CanHourJF)},
        {"invoiceflag", T(&clsHotel::InvoiceFlag)},
        {"customercode", T(&clsHotel::CustomerCode)},
        {"customer", T(&clsHotel::Customer)},
        {"corpname", T(&clsHotel::CorpName)},
        {"tel", T(&clsHotel::Tel)},
        {"sex", T(&clsHotel::Sex)},
        {"cussource", T(&clsHotel::CusSource)},
        {"cusgrade", T(&clsHotel::CusGrade)},
        {"custype", T(&clsHotel::CusType)},
        {"cusaddress", T(&clsHotel::CusAddress)},
        {"cuscount", W(&clsHotel::CusCount)},
        {"ishotel", W(&clsHotel::IsHotel)},
        {"idclass", T(&clsHotel::IDClass)},
        {"idnumber", T(&clsHotel::IDNumber)},
        {"ordercaption", T(&clsHotel::OrderCaption)},
        {"skmoney", R(&clsHotel::SKMoney, true, false)},
        {"yjmoney", R(&clsHotel::YJMoney)},
        {"djqmoney", R(&clsHotel::DJQMoney)},
        {"qdmoney", R(&clsHotel::QDMoney)},
        {"bkzfmoney", R(&clsHotel::BKZFMoney, true, false)},
        {"ssmoney", R(&clsHotel::mSSMoney, false, true)},  // saved: the rounded amount settled
        {"yhmoney", R(&clsHotel::mYHMoney, false, true)},  // saved: the discount
        {"zlmoney", R(&clsHotel::ZLMoney, false, false)},
        {"agio", R(&clsHotel::Agio)},
        {"skmode", T(&clsHotel::SKMode)},
        {"fkmode", T(&clsHotel::FKMode)},
        {"jsstate", T(&clsHotel::JSState)},
        {"rzstate", T(&clsHotel::RZState)},
        {"minconsume", R(&clsHotel::MinConsume)},
        {"maxmans", R(&clsHotel::MaxMans)},
        {"inck", T(&clsHotel::InCK)},
        {"outck", T(&clsHotel::OutCK)},
        {"inaccount", T(&clsHotel::InAccount)},
        {"outaccount", T(&clsHotel::OutAccount)},
        {"autocancel", W(&clsHotel::AutoCancel)},
        {"outdepartment", T(&clsHotel::OutDepartMent)},
        {"indepartment", T(&clsHotel::InDepartMent)},
        {"roomtel", T(&clsHotel::RoomTel)},
        {"custom1", T(&clsHotel::Custom1)},
        {"custom2", T(&clsHotel::Custom2)},
        {"custom3", T(&clsHotel::Custom3)},
        {"custom4", T(&clsHotel::Custom4)},
        {"custom5", T(&clsHotel::Custom5)},
    };
    return r;
}

// The column's text: dates in the record's own form, numbers in the general form, Null empty.
QString columnText(const Recordset& rs, int i) {
    // Dates are turned into the record's one text form, so that the same moment reads the same
    // whatever form the database gives it. A value that is no date is kept as its plain text.
    if (rs.Field(i).Type == FieldType::Date) {
        const QVariant v = rs.Fields(i);
        if (v.isNull()) return QString();
        return IsDate(v) ? Hotel::DateTimeText(CDate(v)) : CStr(v);
    }
    return rs.FieldText(i);
}

// The lenient number: the stored number itself, else the number the text begins with.
double lenient(const Recordset& rs, int i) { return rs.FieldValue(i); }

// An out-of-range number raises error 6 before anything is assigned; Serial catches it, and the
// field keeps the value it had before the load.
long wholeOf(double d) {
    const double r = Round(d);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Err::Raise(6, QStringLiteral("溢出"));
    return long(r);
}

// Refuses what the column cannot hold, so that one column's value never costs the row its update.
void checkFits(const Recordset& rs, int i, const QVariant& v) {
    // Text and numbers are tested differently, so the type of the value is looked at first and the
    // column type second.
    const FieldInfo& f = rs.Field(i);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (IsTextType(f.Type)) {
            // A limit of 0 or below means that no length is tested. With a limit of 20, a text of
            // 21 characters is refused whole rather than cut.
            const int limit = rs.TextLength(i);
            if (limit > 0 && s.size() > limit) Err::Raise(-2147217887, QStringLiteral("文本超过字段长度"));
        } else if (f.Type == FieldType::Date) {
            // Blank text passes for date and number columns, so an empty field is not refused
            // here; other text must read as a date or a number.
            if (!s.trimmed().isEmpty() && !IsDate(s)) Err::Raise(13, QStringLiteral("类型不匹配"));
        } else if (IsNumericType(f.Type) && !s.trimmed().isEmpty() && !IsNumeric(s)) {
            Err::Raise(13, QStringLiteral("类型不匹配"));
        }
        return;
    }
    if (f.Type == FieldType::Integer || f.Type == FieldType::SmallInt) {
        const double limit = f.Type == FieldType::Integer ? 2147483647.0 : 32767.0;
        // The lower bound is one further from zero than the upper: a SmallInt column takes -32768
        // to 32767, so 40000 raises error 6. The value is compared unrounded, so 32767.4 is
        // refused as well.
        const double d = v.toDouble();
        if (d > limit || d < -limit - 1) Err::Raise(6, QStringLiteral("溢出"));
    } else if (f.Type == FieldType::Date) {
        // A number is never put into a date column.
        Err::Raise(13, QStringLiteral("类型不匹配"));
    }
}

} // namespace

// The recordset decides which fields move and in what order; a field without a column in it is
// left alone. Saving is not read-only for the record, since empty dates may be filled in on the
// way.
void clsHotel::Serial(bool bLoad, Recordset* rs) {
    if (!rs) return;
    const QHash<QString, ColumnRule>& known = rules();
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString col = rs->Field(i).Name.toLower();
        const auto it = known.constFind(col);
        if (it == known.constEnd()) continue;
        const ColumnRule& r = *it;
        // The try stands inside the loop, so an error ends only the current column. The caller
        // gets no sign of it.
        try {
            if (bLoad) {
                if (!r.load) continue;
                // Each value is complete before it is assigned, so a column that cannot be read
                // leaves its field untouched.
                if (r.kind == Kind::Text) this->*r.text = columnText(*rs, i);
                else if (r.kind == Kind::Whole) this->*r.whole = wholeOf(lenient(*rs, i));
                else this->*r.real = lenient(*rs, i);
                continue;
            }
            if (!r.save) continue;
            QVariant v;
            if (col == QLatin1String("begindate")) {
                // The default goes into the record as well as the row, so both hold the same start
                // time afterwards. It stays in the record even if the column then refuses the
                // value.
                if (BeginDate.isEmpty()) BeginDate = Hotel::DateTimeText(Now());
            } else if (col == QLatin1String("enddate") || col == QLatin1String("billdate")) {
                // Skipping leaves the stored date in place, so emptying EndDate or BillDate in the
                // record does not clear the column.
                if ((this->*r.text).isEmpty()) continue;
            } else if (col == QLatin1String("remaintimes")) {
                // An empty hold time becomes the same time tomorrow.
                if (RemainTimes.isEmpty()) RemainTimes = Hotel::DateTimeText(Now().addDays(1));
            } else if (col == QLatin1String("ydlkdate")) {
                // The days are counted from now, not from BeginDate: with YZDays at 3, a save on
                // the 1st at 14:00 gives the 4th at 14:00. A departure already set is kept.
                if (YDLKDate.isEmpty()) YDLKDate = Hotel::DateTimeText(Now().addDays(YZDays));
            }
            // The two amounts are worked out afresh instead of being taken from the members in
            // their rules. SettledMoney is used rather than SSMoney, so the row keeps the whole of
            // a bill settled a second time: with 100 collected before and 50 due now, it gets 150.
            if (col == QLatin1String("ssmoney")) v = SettledMoney();
            else if (col == QLatin1String("yhmoney")) v = YHMoney();
            else if (r.kind == Kind::Text) v = this->*r.text;
            else if (r.kind == Kind::Whole) v = qint32(this->*r.whole);
            else v = this->*r.real;
            // The test must come before the write: a value refused here never reaches the
            // recordset, and the column keeps what it had.
            checkFits(*rs, i, v);
            rs->SetField(i, v);
        } catch (const VbError&) {
            Err::Clear(); // the column keeps its value; the rest still move
        } catch (const std::exception&) {
            Err::Clear();
        }
    }
}
