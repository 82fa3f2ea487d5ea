// The goods line column mapping: one rule per known column name, applied column by column in the
// recordset's own order, each column under its own trap.
#include <QHash>

#include <cmath>
#include <limits>
#include <vector>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "platform/db/Recordset.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// What one call has seen so far: a "clcode" column makes a later "code" column pass.
struct SerialState {
    // The order of the two columns does not change the outcome: "clcode" overwrites a "code"
    // loaded earlier, and this flag stops one that comes later.
    bool clcodeLoaded = false;
};

using LoadRule = void (*)(clsMtl&, const Recordset&, int, SerialState&);
using SaveRule = QVariant (*)(clsMtl&);

// One rule per column name. Saving takes the record as non-const because the "xfdate" rule may
// change the record while saving.
struct ColumnRule {
    // Must be lower case, since ruleOf lowers the recordset's name before the lookup.
    const char* name;
    LoadRule load; // null: the column is known but not loaded
    SaveRule save;
};

// The column's value as a number: the stored number itself, else the leading number of its text.
double number(const Recordset& rs, int i) { return rs.FieldValue(i); }

// CLng of the number, without the variant: halves to even, beyond 32 bits an overflow.
long wholeNumber(const Recordset& rs, int i) {
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 becomes 2 and
    // 3.5 becomes 4.
    const double r = std::nearbyint(number(rs, i));
    // Written as a negated range so that NaN, for which both comparisons are false, raises as
    // well.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Err::Raise(6, QStringLiteral("溢出"));
    return long(r);
}

// long has 64 bits on some platforms; the test keeps the cast to 32 bits from cutting a larger
// value short.
QVariant int32(long v) {
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        Err::Raise(6, QStringLiteral("溢出"));
    return QVariant(qint32(v));
}

QString nowText() { return Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// A null variant stores a Null where the column would otherwise receive an empty text.
QVariant nullIfEmpty(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

#define MTL_TEXT(col, f)                                                                                    \
    {col, [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.f = rs.FieldText(i); },             \
     [](clsMtl& m) { return QVariant(m.f); }}
// wholeNumber raises before the assignment, so a refused value leaves the field as it was.
#define MTL_WHOLE(col, f)                                                                                   \
    {col, [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.f = wholeNumber(rs, i); },          \
     [](clsMtl& m) { return int32(m.f); }}
#define MTL_REAL(col, f)                                                                                    \
    {col, [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.f = number(rs, i); },               \
     [](clsMtl& m) { return QVariant(m.f); }}
// Goes through the property setters, so loading one column can move linked values; the table below
// has an example of the order.
#define MTL_PROP(col, get, set)                                                                             \
    {col, [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.set(number(rs, i)); },              \
     [](clsMtl& m) { return QVariant(m.get()); }}
#define MTL_SUM(col, get) {col, nullptr, [](clsMtl& m) { return QVariant(m.get()); }}
// A money sum is stored as the window and the print show it: to the money decimals of the options.
#define MTL_MONEY(col, get) {col, nullptr, [](clsMtl& m) { return QVariant(Round(m.get(), int(MoneyLen))); }}

// The recordset's column order, not this table's, decides linked values. On a new record, cjprice
// 80 followed by originprice 100 gives a deal price of 100, and a later agio of 0.8 brings it to
// 80; originprice before cjprice gives 100, 80 and 0.8 at once. Likewise uamount2 recalculates the
// amount when a unit text is set, and an amount column after it overwrites that result.
const ColumnRule kRules[] = {
    MTL_WHOLE("orderno", OrderNo),
    MTL_WHOLE("id", ID),
    MTL_WHOLE("objid", ObjID),
    MTL_WHOLE("checkflag", CheckFlag),
    MTL_TEXT("authman", AuthMan),
    {"authdate", [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.AuthDate = rs.FieldText(i); },
     [](clsMtl& m) { return nullIfEmpty(m.AuthDate); }},
    MTL_TEXT("billman", BillMan),
    {"billdate", [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.BillDate = rs.FieldText(i); },
     [](clsMtl& m) { return nullIfEmpty(m.BillDate); }},
    MTL_WHOLE("rowlevel", RowLevel),
    MTL_WHOLE("parentid", ParentID),
    MTL_WHOLE("iotype", IOType),
    {"code",
     [](clsMtl& m, const Recordset& rs, int i, SerialState& s) {
         if (!s.clcodeLoaded) m.Code = rs.FieldText(i);
     },
     [](clsMtl& m) { return QVariant(m.Code); }},
    MTL_TEXT("parentcode", ParentCode),
    MTL_WHOLE("mtltype", MtlType),
    MTL_TEXT("barcode", BarCode),
    MTL_TEXT("color", Color),
    MTL_TEXT("sizeex", SizeEx),
    MTL_TEXT("pinpai", PinPai),
    MTL_TEXT("pihao", PiHao),
    MTL_TEXT("fcode", FCode),
    MTL_TEXT("snpre", SNPre),
    {"snlen", [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.SNLen = rs.FieldText(i); },
     [](clsMtl& m) { return QVariant(Val(m.SNLen)); }},
    MTL_TEXT("poscode", PosCode),
    MTL_TEXT("moneytype", MoneyType),
    MTL_TEXT("sname", sName),
    MTL_TEXT("name", Name),
    MTL_WHOLE("groupid", GroupID),
    MTL_TEXT("groupname", GroupName),
    {"clcode",
     [](clsMtl& m, const Recordset& rs, int i, SerialState& s) {
         m.Code = rs.FieldText(i);
         s.clcodeLoaded = true;
     },
     [](clsMtl& m) { return QVariant(m.Code); }},
    MTL_TEXT("clname", Name),
    MTL_TEXT("billcode", BillCode),
    MTL_TEXT("relbillcode", RelBillCode),
    {"relbilldate", [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.RelBillDate = rs.FieldText(i); },
     [](clsMtl& m) { return QVariant(IsDate(m.RelBillDate) ? m.RelBillDate : nowText()); }},
    MTL_WHOLE("relordertype", RelOrderType),
    MTL_TEXT("productarea", ProductArea),
    MTL_TEXT("provide", Provide),
    MTL_TEXT("xhtype", XHType),
    MTL_TEXT("unit", Unit),
    MTL_TEXT("codeex", CodeEx),
    MTL_PROP("amount", Amount, SetAmount),
    MTL_REAL("amountexec", AmountExec),
    MTL_REAL("pdamount", PDAmount),
    MTL_REAL("upamount", UpAmount),
    MTL_REAL("downamount", DownAmount),
    MTL_PROP("cjprice", CJPrice, SetCJPrice),
    MTL_PROP("originprice", OriginPrice, SetOriginPrice),
    MTL_REAL("buyprice", BuyPrice),
    MTL_REAL("costprice", CostPrice),
    {"costbefore",
     [](clsMtl& m, const Recordset& rs, int i, SerialState&) {
         // NaN marks a Null so that it is not taken for a cost of 0, and the save rule turns it
         // back into Null.
         m.CostBefore = rs.Fields(i).isNull() ? std::numeric_limits<double>::quiet_NaN() : number(rs, i);
     },
     [](clsMtl& m) { return std::isnan(m.CostBefore) ? QVariant() : QVariant(m.CostBefore); }},
    MTL_REAL("saleprice", SalePrice),
    MTL_SUM("price", Price),
    MTL_REAL("price1", Price1),
    MTL_REAL("price2", Price2),
    MTL_PROP("agio", Agio, SetAgio),
    MTL_REAL("cess", Cess),
    MTL_MONEY("sumcess", SumCess),
    MTL_TEXT("defaultck", DefaultCK),
    MTL_WHOLE("agioflag", AgioFlag),
    MTL_WHOLE("tdflag", TDFlag),
    MTL_TEXT("empman", EmpMan),
    MTL_WHOLE("isroom", IsRoom),
    MTL_WHOLE("ratetype", RateType),
    MTL_TEXT("remark", Remark),
    MTL_TEXT("memos", Memos),
    MTL_MONEY("sump", SumP),
    MTL_MONEY("sumpex", SumPEx),
    MTL_WHOLE("usedate", UseDate),
    {"expdate", [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.ExpDate = rs.FieldText(i); },
     [](clsMtl& m) { return IsDate(m.ExpDate) ? QVariant(m.ExpDate) : QVariant(); }},
    {"xfdate", [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.XFDate = rs.FieldText(i); },
     [](clsMtl& m) {
         // Also changes the record, so the line afterwards holds the same time that was handed to
         // the column.
         if (!IsDate(m.XFDate)) m.XFDate = nowText();
         return QVariant(m.XFDate);
     }},
    MTL_TEXT("ckname", CKName),
    MTL_REAL("jf", JF),
    MTL_SUM("sumjf", SumJF),
    MTL_REAL("cusval1", CusVal1),
    MTL_REAL("cusval2", CusVal2),
    MTL_REAL("cusval3", CusVal3),
    MTL_TEXT("custext1", CusText1),
    MTL_TEXT("custext2", CusText2),
    MTL_TEXT("custext3", CusText3),
    MTL_TEXT("custext4", CusText4),
    MTL_TEXT("custext5", CusText5),
    {"xqdate", [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.XQDate = rs.FieldText(i); },
     [](clsMtl& m) {
         // Puts in today for an empty text and leaves the record unchanged; a text that is not
         // empty passes on as it is.
         return QVariant(m.XQDate.isEmpty() ? Today().toString(QStringLiteral("yyyy-MM-dd")) : m.XQDate);
     }},
    {"sjjhdate", [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.SJJHDate = rs.FieldText(i); },
     [](clsMtl& m) { return QVariant(m.SJJHDate.isEmpty() ? QStringLiteral("1901-01-01") : m.SJJHDate); }},
    MTL_WHOLE("stopjs", StopJS),
    MTL_WHOLE("hourjf", HourJF),
    MTL_WHOLE("colorid", ColorID),
    MTL_WHOLE("sizegroupid", SizeGroupID),
    MTL_WHOLE("colorgroupid", ColorGroupID),
    MTL_REAL("js", JS),
    {"fzunit", [](clsMtl& m, const Recordset& rs, int i, SerialState&) { m.SetFZUnit(rs.FieldText(i)); },
     [](clsMtl& m) { return QVariant(m.FZUnit()); }},
    MTL_PROP("uamount1", UAmount1, SetUAmount1),
    MTL_PROP("uamount2", UAmount2, SetUAmount2),
    MTL_PROP("ubamount", UBAmount, SetUBAmount),
    MTL_PROP("uprice1", UPrice1, SetUPrice1),
    MTL_WHOLE("printflag", PrintFlag),
    MTL_WHOLE("editflag", EditFlag),
};

#undef MTL_TEXT
#undef MTL_WHOLE
#undef MTL_REAL
#undef MTL_PROP
#undef MTL_SUM
#undef MTL_MONEY

// Adding or removing a rule means changing this number. It counts rows, not distinct names: of two
// equal names the later one would win in ruleOf.
static_assert(std::size(kRules) == 95, "the mapping knows 95 column names");

int ruleOf(const QString& columnName) {
    // Built on the first call and then just read; C++ guarantees that a local static is
    // initialized once even with several threads.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> h;
        for (int k = 0; k < int(std::size(kRules)); ++k) h.insert(QString::fromLatin1(kRules[k].name), k);
        return h;
    }();
    return byName.value(columnName.toLower(), -1);
}

// The rule of each column of a recordset, found once: a line table is read row after row through the
// same recordset, whose columns never change.
const std::vector<int>& rulesOf(const Recordset& rs) {
    // A weak pointer does not keep a closed recordset's data alive, and it locks to null once the
    // data is freed, so new data at the same address is not mistaken for the old.
    thread_local std::weak_ptr<Recordset::Data> last;
    thread_local std::vector<int> rules;
    const std::shared_ptr<Recordset::Data> data = rs.SharedData();
    if (!data || last.lock() != data || rules.size() != size_t(rs.FieldCount())) {
        rules.assign(size_t(rs.FieldCount()), -1);
        for (int i = 0; i < rs.FieldCount(); ++i) rules[size_t(i)] = ruleOf(rs.Field(i).Name);
        last = data;
    }
    return rules;
}

// Refuses a value the column cannot hold, as the engine's field did: a text longer than the column, a
// whole number beyond its size, a text that is no date in a date column.
void checkFits(const Recordset& rs, int i, const QVariant& v) {
    // Null skips the checks below, whatever the column type.
    if (v.isNull()) return;
    const FieldInfo& f = rs.Field(i);
    const bool isText = v.typeId() == QMetaType::QString;
    if (IsTextType(f.Type)) {
        if (!isText) return;
        const int limit = rs.TextLength(i);
        // A limit of 0 or less means no length test; size() counts UTF-16 units, so a character
        // outside the basic plane counts as two.
        if (limit > 0 && v.toString().size() > limit)
            Err::Raise(-2147217887, QStringLiteral("文本长度 %1 超过字段长度 %2")
                                        .arg(v.toString().size())
                                        .arg(limit));
        return;
    }
    if (f.Type == FieldType::Date) {
        // Blank text passes here, and values that are not text are not examined.
        if (isText && !v.toString().trimmed().isEmpty() && !IsDate(v)) Err::Raise(13, QStringLiteral("类型不匹配"));
        return;
    }
    if (f.Type == FieldType::Integer || f.Type == FieldType::SmallInt) {
        const double limit = f.Type == FieldType::Integer ? 2147483647.0 : 32767.0;
        bool ok = true;
        // Blank text counts as 0; otherwise the whole text must be a number, so "12a" raises error
        // 13.
        const double d = isText ? (v.toString().trimmed().isEmpty() ? 0 : v.toString().toDouble(&ok)) : v.toDouble(&ok);
        if (!ok) Err::Raise(13, QStringLiteral("类型不匹配"));
        // The lower bound is one further out, as in two's complement: for SmallInt -32768 passes,
        // while 32768 and -32769 overflow.
        if (d > limit || d < -limit - 1) Err::Raise(6, QStringLiteral("溢出"));
    } else if (IsNumericType(f.Type) && isText && !v.toString().trimmed().isEmpty() && !IsNumeric(v)) {
        Err::Raise(13, QStringLiteral("类型不匹配"));
    }
}

} // namespace

void clsMtl::Serial(bool bLoad, Recordset* rs) {
    // Reports a failure without rethrowing it, so the loop goes on to the next column; Serial
    // returns nothing, and the caller learns of it through Err and the log.
    auto fail = [&](const QString& column, long number, const QString& description) {
        Err::Set(number, description);
        WriteErrLog(WhoOf(this), QStringLiteral("Serial"), QStringLiteral("sFiled=") + column,
                    QStringLiteral("可能是数据库字段长度不够") + description);
    };
    if (!rs) {
        fail(QString(), 91, QStringLiteral("对象变量或 With 块变量未设置"));
        return;
    }
    SerialState state;
    // Refers to the per-thread cache in rulesOf; a rule that called Serial on another recordset
    // would replace the list during this loop.
    const std::vector<int>& rules = rulesOf(*rs);
    for (int i = 0; i < int(rules.size()); ++i) {
        const int k = rules[size_t(i)];
        if (k < 0) continue;
        const ColumnRule& rule = kRules[k];
        // The trap sits inside the loop, so one refused column does not keep the later ones from
        // being loaded or saved.
        try {
            if (bLoad) {
                if (rule.load) rule.load(*this, *rs, i, state);
            } else {
                const QVariant v = rule.save(*this);
                // Checked before SetField, so a value refused here leaves the field of the row
                // untouched.
                checkFits(*rs, i, v);
                rs->SetField(i, v);
            }
        } catch (const VbError& e) {
            fail(rs->Field(i).Name, e.Number, e.Description);
        } catch (const std::exception& e) {
            // A standard exception carries no error number, so -1 is reported.
            fail(rs->Field(i).Name, -1, QString::fromLocal8Bit(e.what()));
        }
    }
}
