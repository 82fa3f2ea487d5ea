#include "assets/clsZJF.h"

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/Recordset.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The card's value and residual are money: kept to the money places, as they are stored.
double money(double v) { return Round(v, int(MoneyLen)); }

// The run reads 100 000 dates at a time: the stored form is read without the general date reader.
QDate zjfDate(const QString& text) {
    if (text.size() >= 10 && text[4] == u'-' && text[7] == u'-' &&
        (text.size() == 10 || text[10] == u' ' || text[10] == u'T')) {
        // The stored form read digit by digit: a run reads two dates of every card.
        bool ok = true;
        auto digits = [&](int from, int n) {
            int v = 0;
            for (int i = from; i < from + n; ++i) {
                const char16_t c = text[i].unicode();
                ok = ok && c >= u'0' && c <= u'9';
                v = v * 10 + (c - u'0');
            }
            return v;
        };
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (ok && QDate::isValid(y, m, d)) return QDate(y, m, d);
    }
    if (!IsDate(text)) Err::Raise(13, QStringLiteral("日期无效：") + text);
    return CDate(text).date();
}

// Month boundaries from a to b; the day plays no part.
long zjfMonthSpan(QDate a, QDate b) { return long(b.year() - a.year()) * 12 + (b.month() - a.month()); }

QString zjfNum(double v) { return CStr(QVariant(v == 0 ? 0.0 : v)); }

} // namespace

QString clsZJF::MethodOf(const QString& name) {
    static const QStringList known{QStringLiteral("不计提折旧"), QStringLiteral("平均年限法"), QStringLiteral("年数总和法"),
                                   QStringLiteral("双倍差额法")};
    // Cards saved from the card's earlier list carry the method's common name.
    if (name == QStringLiteral("双倍余额法")) return QStringLiteral("双倍差额法");
    return known.contains(name) ? name : QString();
}

void clsZJF::clearResults() { takeResults(clsZJF{}); }

void clsZJF::takeResults(const clsZJF& from) {
    UseMonths = from.UseMonths;
    SYYears = from.SYYears;
    SYMonths = from.SYMonths;
    CurYearZJVal = from.CurYearZJVal;
    CurMonthZJVal = from.CurMonthZJVal;
    CurVal = from.CurVal;
    LjZjVal = from.LjZjVal;
    YearZJRate = from.YearZJRate;
    MonthZJRate = from.MonthZJRate;
    SumYear = from.SumYear;
    SumMonhs = from.SumMonhs;
}

void clsZJF::Calc() {
    // The months between the last booked one and a change that counts later go by the values before it.
    if (ChangeBooked > 0 && ChangeMonth > ChangeBooked && OldUseYears > 0 && !CalcDate.isEmpty() && IsDate(CalcDate)) {
        const QDate at = CDate(CalcDate).date();
        if (long(at.year()) * 12 + at.month() - 1 <= ChangeMonth) {
            clsZJF was = BeforeChange();
            was.Calc();
            takeResults(was);
            return;
        }
    }
    // The disposal date only counts for a disposed asset; the clock is read only when a date is missing.
    if (CalcDate.isEmpty() || (DelFlag && DelDate.isEmpty()) || BeginDate.isEmpty()) {
        const QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
        if (CalcDate.isEmpty()) CalcDate = today;
        if (DelFlag && DelDate.isEmpty()) DelDate = today;
        if (BeginDate.isEmpty()) BeginDate = today;
    }
    clearResults();

    const QDate calc = zjfDate(CalcDate);
    const QDate begin = zjfDate(BeginDate);
    const QDate del = DelFlag ? zjfDate(DelDate) : QDate();
    if (UseYears == 0) UseYears = 1;
    const long useMonths = long(Round(UseYears * 12));
    // A life of no months would divide by zero below; nothing is computed for it.
    if (useMonths < 1) Err::Raise(5, QStringLiteral("使用年限无效：") + zjfNum(UseYears));

    const long span = zjfMonthSpan(begin, calc);
    // Disposed on or before the calculation date: counted up to the disposal.
    const long used = DelFlag && del <= calc ? zjfMonthSpan(begin, del) : span;
    // The calendar year's months up to the calculation month, none after the disposal month.
    const long yearMonths = std::max(0L, std::min<long>(calc.month() - (span - used), used));
    const long rest = used % 12;
    long years = std::max(0L, (used - rest) / 12 + (rest > 0 ? 1 : 0));
    const long lifeYears = long(Round(UseYears));
    UseMonths = useMonths;
    SumYear = lifeYears >= 1 ? double(lifeYears) * (lifeYears + 1) / 2 : 0;
    SumMonhs = double(UseMonths) * (UseMonths + 1) / 2;
    if (years >= UseYears) years = lifeYears;
    SYMonths = used;
    SYYears = years;
    const bool pastLife = UseYears * 12 < used;
    const double base = OriginValue - EndValue;

    bool depreciates = true;
    const QString method = MethodOf(ZJMethod);
    if (method == QStringLiteral("平均年限法")) {
        YearZJRate = (1 - JRate / 100) / UseYears;
        MonthZJRate = YearZJRate / 12;
        if (pastLife) {
            LjZjVal = base;
        } else if (used > 0) {
            CurMonthZJVal = OriginValue * MonthZJRate;
            CurYearZJVal = yearMonths * CurMonthZJVal;
            LjZjVal = used * CurMonthZJVal;
        }
        CurVal = OriginValue - LjZjVal;
    } else if (method == QStringLiteral("年数总和法") && UseYears >= 1) {
        // A year weighs what is left of the life; a last year cut short by the life weighs its months only, so
        // the weights of a life that is no whole number of years still share the whole base (whole years: SumYear).
        const long lastYear = (UseMonths + 11) / 12;
        const auto monthsOf = [&](long j) { return double(std::min(12L, UseMonths - 12 * (j - 1))); };
        double weights = 0;
        for (long j = 1; j <= lastYear; ++j) weights += (UseYears - j + 1) * monthsOf(j) / 12;
        if (used > 0) {
            const long k = std::min((used + 11) / 12, lastYear);
            const long taken = used - 12 * (k - 1);
            YearZJRate = (UseYears - k + 1) / weights;
            MonthZJRate = YearZJRate / 12;
            if (pastLife) {
                LjZjVal = base;
            } else {
                CurMonthZJVal = base * MonthZJRate;
                double before = 0;
                for (long j = 1; j < k; ++j) before += base * (UseYears - j + 1) * monthsOf(j) / 12 / weights;
                LjZjVal = before + taken * CurMonthZJVal;
                CurYearZJVal = yearMonths * CurMonthZJVal;
            }
        }
        CurVal = OriginValue - LjZjVal;
    } else if (method == QStringLiteral("年数总和法")) {
        // A life under a year: the digits of its months.
        const long m = used;
        if (m > UseMonths) {
            MonthZJRate = 1 / SumMonhs;
            YearZJRate = 12 * MonthZJRate;
            LjZjVal = base;
        } else if (m > 0) {
            MonthZJRate = (UseMonths - m + 1) / SumMonhs;
            YearZJRate = 12 * MonthZJRate;
            CurMonthZJVal = base * MonthZJRate;
            double weights = 0;
            for (long i = 1; i <= m; ++i) weights += UseMonths - i + 1;
            LjZjVal = base * weights / SumMonhs;
            CurYearZJVal = yearMonths * CurMonthZJVal;
        }
        CurVal = OriginValue - LjZjVal;
    } else if (method == QStringLiteral("双倍差额法")) {
        YearZJRate = 2 / UseYears;
        MonthZJRate = YearZJRate / 12;
        if (pastLife) {
            LjZjVal = base;
        } else if (used > 0) {
            // The year in progress from the months used: SYYears, rounded at the end of a life that is no whole
            // number of years, may fall short of it (a half-year life would book nothing).
            const long k = (used + 11) / 12;
            const long taken = used - 12 * (k - 1);
            // The years after the declining ones (two, or the whole of a shorter life) share what the declining
            // years left above the residual value, so the life ends at it.
            const long declining = std::max(0L, long(std::floor(UseYears - 2)));
            const double lastYears = UseYears - declining;
            double leftAfterDeclining = OriginValue;
            for (long j = 1; j <= declining; ++j) leftAfterDeclining -= leftAfterDeclining * YearZJRate;
            double net = OriginValue, before = 0, amount = 0;
            for (long j = 1; j <= k; ++j) {
                amount = j <= declining ? net * YearZJRate : (leftAfterDeclining - EndValue) / lastYears;
                if (j < k) before += amount;
                net -= amount;
            }
            CurMonthZJVal = amount / 12;
            LjZjVal = before + taken * CurMonthZJVal;
            // A last year cut short by the life carries its months only.
            const long monthsOfYear = std::min(12L, UseMonths - 12 * (k - 1));
            CurYearZJVal = k <= declining ? yearMonths * CurMonthZJVal : monthsOfYear * CurMonthZJVal;
        }
        CurVal = OriginValue - LjZjVal;
    } else {
        // "不计提折旧" and any other name: nothing accumulates, the net value stays the original value.
        depreciates = false;
        CurVal = OriginValue;
    }

    if (depreciates && CurVal <= EndValue) {
        LjZjVal = base;
        CurVal = EndValue;
        // Past the end of the life; the life's last month keeps its depreciation.
        if (SYMonths > UseMonths) CurMonthZJVal = 0;
    }
    // Disposed before the calculation month: the figures stay those of the disposal.
    if (span > SYMonths) {
        CurMonthZJVal = 0;
        SYMonths = span;
    }
    if (depreciates) rebaseAfterChange(long(calc.year()) * 12 + calc.month() - 1);
}

clsZJF clsZJF::BeforeChange() const {
    clsZJF was = *this;
    was.OriginValue = OldOriginValue;
    was.EndValue = OldEndValue;
    was.JRate = OldJRate;
    was.UseYears = OldUseYears;
    was.ZJMethod = OldZJMethod;
    was.ChangeMonth = OldChangeMonth;
    was.ChangeLjZjVal = OldChangeLjZjVal;
    was.ChangeBooked = 0;
    was.OldUseYears = 0;
    return was;
}

void clsZJF::rebaseAfterChange(long calcKey) {
    if (ChangeMonth <= 0 || calcKey <= ChangeMonth) return;
    clsZJF then = *this;
    then.ChangeMonth = 0;
    then.DelFlag = false;
    then.CalcDate = QDate(int(ChangeMonth / 12), int(ChangeMonth % 12) + 1, 1).toString(QStringLiteral("yyyy-MM-dd"));
    then.Calc();
    const double base = OriginValue - EndValue;
    const double rest = base - ChangeLjZjVal; // what the life has left to depreciate
    const double left = base - then.LjZjVal;  // what the method had left at the change
    if (rest <= 0) {
        // Lowered below what was booked: nothing more, and nothing booked is taken back.
        CurMonthZJVal = 0;
        CurYearZJVal = 0;
        LjZjVal = ChangeLjZjVal;
    } else if (left <= 1e-9) {
        // The method was through by then: the month after the change takes the rest.
        CurMonthZJVal = calcKey == ChangeMonth + 1 ? rest : 0;
        CurYearZJVal = CurMonthZJVal;
        LjZjVal = base;
    } else {
        const double share = rest / left;
        CurMonthZJVal *= share;
        CurYearZJVal *= share;
        LjZjVal = ChangeLjZjVal + (LjZjVal - then.LjZjVal) * share;
    }
    CurVal = OriginValue - LjZjVal;
}

namespace {

// The columns Serial reads, found once per recordset: the run loads a calculator per row of one recordset.
constexpr const char* kZjfLoadCols[] = {"ID",       "ZJType",  "ZJMethod",    "UseYears", "DelFlag",
                                        "BeginDate", "DelDate", "OriginValue", "EndValue", "JRate",
                                        "ZJChangeMonth", "ZJChangeLj", "ZJChangeBooked", "ZJOldOrigin", "ZJOldEnd",
                                        "ZJOldRate", "ZJOldYears", "ZJOldMethod", "ZJOldChangeMonth", "ZJOldChangeLj"};
constexpr int kZjfLoadColCount = int(sizeof(kZjfLoadCols) / sizeof(kZjfLoadCols[0]));

const int* zjfLoadColumns(const Recordset& rs) {
    static thread_local std::weak_ptr<Recordset::Data> seen;
    static thread_local int cols[kZjfLoadColCount];
    const std::shared_ptr<Recordset::Data> data = rs.SharedData();
    if (!data || seen.lock() != data) {
        for (int i = 0; i < kZjfLoadColCount; ++i) cols[i] = rs.FieldIndex(QLatin1String(kZjfLoadCols[i]));
        seen = data;
    }
    return cols;
}

} // namespace

void clsZJF::Serial(bool bLoad, Recordset& rs) {
    auto atColumn = [](int i, auto&& use) {
        if (i < 0) return;
        try {
            use(i);
        } catch (const VbError&) {
            Err::Clear();
        }
    };
    auto column = [&](const char* name, auto&& use) { atColumn(rs.FieldIndex(QLatin1String(name)), use); };
    if (!bLoad) {
        column("SYYears", [&](int i) { rs.SetField(i, qlonglong(SYYears)); });
        column("SYMonths", [&](int i) { rs.SetField(i, qlonglong(SYMonths)); });
        column("CurMonthZJVal", [&](int i) { rs.SetField(i, CurMonthZJVal); });
        column("CurVal", [&](int i) { rs.SetField(i, CurVal); });
        column("LjZjVal", [&](int i) { rs.SetField(i, LjZjVal); });
        column("CurYearZJVal", [&](int i) { rs.SetField(i, CurYearZJVal); });
        return;
    }
    // Null or an empty text cannot be converted where the conversion is strict: the field keeps its value.
    auto strict = [&rs](int i) {
        const QVariant v = rs.Fields(i);
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) Err::Raise(94, QString());
        return v;
    };
    const int* cols = zjfLoadColumns(rs);
    // The numeric value of a field's text; a stored number is that number without its text.
    auto number = [&rs](int i) { return rs.FieldValue(i); };
    atColumn(cols[0], [&](int i) { ID = CLng(Round(number(i))); });
    atColumn(cols[1], [&](int i) { ZJType = CLng(strict(i)); });
    atColumn(cols[2], [&](int i) { ZJMethod = CStr(strict(i)); });
    atColumn(cols[3], [&](int i) { UseYears = number(i); });
    atColumn(cols[4], [&](int i) { DelFlag = CBool(strict(i)); });
    atColumn(cols[5], [&](int i) { BeginDate = rs.FieldText(i); });
    atColumn(cols[6], [&](int i) { DelDate = rs.FieldText(i); });
    atColumn(cols[7], [&](int i) { OriginValue = CDbl(strict(i)); });
    atColumn(cols[8], [&](int i) { EndValue = number(i); });
    atColumn(cols[9], [&](int i) { JRate = number(i); });
    atColumn(cols[10], [&](int i) { ChangeMonth = CLng(Round(number(i))); });
    atColumn(cols[11], [&](int i) { ChangeLjZjVal = number(i); });
    atColumn(cols[12], [&](int i) { ChangeBooked = CLng(Round(number(i))); });
    atColumn(cols[13], [&](int i) { OldOriginValue = number(i); });
    atColumn(cols[14], [&](int i) { OldEndValue = number(i); });
    atColumn(cols[15], [&](int i) { OldJRate = number(i); });
    atColumn(cols[16], [&](int i) { OldUseYears = number(i); });
    atColumn(cols[17], [&](int i) { OldZJMethod = rs.FieldText(i); });
    atColumn(cols[18], [&](int i) { OldChangeMonth = CLng(Round(number(i))); });
    atColumn(cols[19], [&](int i) { OldChangeLjZjVal = number(i); });
    Calc();
}

void clsZJF::SerialControls(bool bLoad, ControlItems* mCtrlItems) {
    if (!mCtrlItems) return;
    for (long n = 1; n <= mCtrlItems->Count(); ++n) {
        try {
            ControlItem* item = mCtrlItems->Item(int(n));
            if (!item) continue;
            const QString name = item->FieldName.toLower();
            double* field = name == QLatin1String("price")         ? &Price
                            : name == QLatin1String("amount")      ? &Amount
                            : name == QLatin1String("originvalue") ? &OriginValue
                            : name == QLatin1String("endvalue")    ? &EndValue
                            : name == QLatin1String("jrate")       ? &JRate
                                                                   : nullptr;
            if (!field) continue;
            if (bLoad) item->SetText(zjfNum(*field));
            else if (item->ControlType != -1 && item->ControlType != 4) *field = Val(item->Text());
        } catch (const VbError&) {
            Err::Clear();
        }
    }
}

void clsZJF::Init(long lZJType, long lUseYears, const QString& strBgeinDate, double dOriginvalue, double dEndValue,
                  double dJRate, const QDateTime& sCalcDate) {
    ZJType = lZJType;
    UseYears = lUseYears;
    BeginDate = strBgeinDate;
    OriginValue = dOriginvalue;
    EndValue = dEndValue;
    JRate = dJRate;
    CalcDate = CStr(QVariant(sCalcDate));
}

QString clsZJF::GetMsg() const {
    const QString nl = QStringLiteral("\r\n");
    // Amounts as the run books them, to the money places; the rate as the rates are shown.
    const auto money = [](double v) { return zjfNum(Round(v, int(MoneyLen))); };
    return QStringLiteral("折旧方法:") + ZJMethod + nl + QStringLiteral("使用年限:") + zjfNum(UseYears) + nl +
           QStringLiteral("期初值:") + money(OriginValue) + nl + QStringLiteral("净残值:") + money(EndValue) + nl +
           QStringLiteral("残值率:") + zjfNum(Round(JRate, 2)) + QStringLiteral("%") + nl + QStringLiteral("使用年数:") +
           QString::number(SYYears) + nl + QStringLiteral("使用月数:") + QString::number(SYMonths) + nl +
           QStringLiteral("累计折旧:") + money(LjZjVal) + nl + QStringLiteral("净值:") + money(CurVal) + nl +
           QStringLiteral("年折旧率:") + zjfNum(Round(YearZJRate * 100, 2)) + QStringLiteral("%") + nl +
           QStringLiteral("月折旧率:") + zjfNum(Round(MonthZJRate * 100, 2)) + QStringLiteral("%") + nl +
           QStringLiteral("本月折旧:") + money(CurMonthZJVal) + nl;
}

void clsZJF::SetEndValue(double dVal) {
    EndValue = dVal;
    // Four places keep the residual's cents: 1500 of 11000 is 13.6364, not 13.6363636363636.
    if (OriginValue != 0) JRate = Round(dVal * 100 / OriginValue, 4);
}

void clsZJF::SetOriginValue(double dVal) {
    OriginValue = dVal;
    if (dVal != 0) EndValue = money(JRate / 100 * dVal);
}

void clsZJF::SetJRate(double dVal) {
    JRate = dVal;
    EndValue = money(dVal / 100 * OriginValue);
}

void clsZJF::SetAmount(double dVal) {
    Amount = dVal;
    OriginValue = money(dVal * Price);
    EndValue = money(JRate / 100 * OriginValue);
}

void clsZJF::SetPrice(double dVal) {
    Price = dVal;
    OriginValue = money(dVal * Amount);
    EndValue = money(JRate / 100 * OriginValue);
}
