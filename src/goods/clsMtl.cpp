/*
 * Works out the linked values of a goods line: deal price, list price and discount follow one
 * another through their setters, the auxiliary units split or rebuild the quantity, and the sums
 * are computed from the current fields. The unit factors come from the unit text, so SetFZUnit has
 * to run before unit amounts or unit prices are set. Deal and list price are stored before tax;
 * Cess enters when they are read or converted.
 */
#include "goods/clsMtl.h"

#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// A discount value of exactly 0 counts as no discount.
double effective(double agio) { return agio == 0 ? 1 : agio; }

// Division as the record's arithmetic raises it: 0/0 overflows, x/0 divides by zero.
double divide(double a, double b) {
    // Tested first because floating-point division would yield infinity or NaN and carry on
    // silently; the raise stops the caller before it stores a price.
    if (b == 0) {
        if (a == 0) Err::Raise(6, QStringLiteral("溢出"));
        Err::Raise(11, QStringLiteral("除数为零"));
    }
    return a / b;
}

// The nearest 32-bit integer, halves to even; beyond the range an overflow.
long whole(double v) { return CLng(QVariant(v)); }

} // namespace

clsMtl::clsMtl() {
    // A loader makes a record a line: the texts of one clock reading serve every record of that second.
    thread_local QDateTime lastNow;
    thread_local QString nowText, todayText;
    const QDateTime now = Now();
    if (now != lastNow || nowText.isEmpty()) {
        lastNow = now;
        nowText = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        todayText = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    SetAgio(1);
    XFDate = nowText;
    AgioFlag = 1;
    XQDate = todayText;
}

void clsMtl::SetFZUnit(const QString& strFZUnit) {
    if (strFZUnit.isEmpty()) return;
    mstrFZUnit = strFZUnit;
    CalcUnitXS(strFZUnit);
}

void clsMtl::CalcUnitXS(const QVariant&) {
    // Parts 1 and 2 of the text split at every "=" (the goods of a voucher load this line by line).
    const QString text = FZUnit();
    // In "x=12=144" the parts after the first and second "=" give 12 base units for the first unit
    // and 144 for the second; a text without "=" changes neither factor.
    const qsizetype first = text.indexOf(u'=');
    if (first < 0) return;
    const qsizetype second = text.indexOf(u'=', first + 1);
    mdUXS1 = Val(text.mid(first + 1, second < 0 ? -1 : second - first - 1));
    if (second < 0) return;
    const qsizetype third = text.indexOf(u'=', second + 1);
    mdUXS2 = Val(text.mid(second + 1, third < 0 ? -1 : third - second - 1));
}

double clsMtl::UPrice1() const { return CJPrice() * mdUXS1; }

void clsMtl::SetUPrice1(double dVal) {
    if (mdUXS1 != 0) SetCJPrice(dVal / mdUXS1);
}

void clsMtl::SetUPrice2(double dVal) {
    if (mdUXS2 != 0) SetCJPrice(dVal / mdUXS2);
}

void clsMtl::SetUAmount2(double dVal) {
    mdUAmount2 = dVal;
    CalcSumAmount();
}

void clsMtl::CalcSumAmount() {
    if (FZUnit().isEmpty()) return;
    // With factors 12 and 144, 3 first units, 5 base units and 2 second units give 36 + 5 + 288 =
    // 329.
    SetAmount((mdUXS1 * UAmount1() + UBAmount()) + mdUXS2 * UAmount2());
}

// Undoes CalcSumAmount. For 329 with factors 12 and 144, 329 % 144 leaves 41 and gives 2 second
// units, then 41 % 12 leaves 5 and gives 3 first units. Remainders use the factors rounded to
// whole numbers, divisions the exact ones.
void clsMtl::CalcFJAmount() {
    // Everything is worked out before anything is stored, so an overflow leaves the record as it was.
    const double amount = Amount();
    const long wholeAmount = whole(amount);
    double rest = wholeAmount, rest1 = 0;
    double u2 = mdUAmount2, u1 = mdUAmount1;
    if (mdUXS2 != 0) {
        const long w2 = whole(mdUXS2);
        if (w2 != 0) {
            rest = double(wholeAmount % w2);
            u2 = (amount - rest) / mdUXS2;
        } else {
            u2 = 0; // a factor below one half splits nothing: the rest goes on down
        }
    }
    if (mdUXS1 != 0) {
        const long w1 = whole(mdUXS1);
        if (w1 != 0) {
            rest1 = double(long(rest) % w1);
            u1 = (rest - rest1) / mdUXS1;
        } else {
            u1 = 0;
            rest1 = rest;
        }
    } else if (mdUXS2 != 0) {
        rest1 = rest; // a second unit without a first keeps its rest in the base unit
    }
    mdUAmount2 = u2;
    mdUAmount1 = u1;
    mdUBAmount = rest1;
}

double clsMtl::PerJS() {
    if (MtlType == 7) return 0;
    // Changes the record: the 1 stays in JS after the call and keeps the quantity from being
    // divided by zero.
    if (JS == 0) JS = 1;
    return Amount() / JS;
}

QString clsMtl::GetWarnMsg(const QString& sCkName) {
    // Stock exactly at a limit gives no text. The upper limit is tested first, so it wins if both
    // are broken.
    if (UpAmount != 0 && CurCkSumAmount > UpAmount) {
        KCFlag = 1;
        return QStringLiteral("商品[") + Code + QStringLiteral("]在仓库 [") + sCkName + QStringLiteral("]中上限是") +
               CStr(UpAmount) + QStringLiteral("新库存将超过") + CStr(CurCkSumAmount - UpAmount);
    }
    if (DownAmount != 0 && CurCkSumAmount < DownAmount) {
        KCFlag = -1;
        return QStringLiteral("商品[") + Code + QStringLiteral("]在仓库 [") + sCkName + QStringLiteral("]中下限是") +
               CStr(DownAmount) + QStringLiteral("新库存量") + CStr(CurCkSumAmount);
    }
    return QString();
}

// With a list price of 100, a deal price of 80 makes the discount 0.8. Without one the list price
// is derived instead: 80 at discount 0.8 gives 100. A deal price of 0 clears the list price and
// keeps the discount.
void clsMtl::SetCJPrice(double vNewValue) {
    mCJPrice = vNewValue;
    if (vNewValue == 0) mOriginPrice = 0;
    if (mOriginPrice != 0) {
        mAgio = vNewValue / mOriginPrice;
        return;
    }
    mOriginPrice = mCJPrice / effective(Agio());
}

void clsMtl::SetOriginPrice(double vNewValue) {
    mOriginPrice = vNewValue;
    mCJPrice = vNewValue * effective(Agio());
}

// A 0 is stored as 0 although the prices treat it as 1; SumP tests the stored value and returns 0
// for such a line.
void clsMtl::SetAgio(double vNewValue) {
    mAgio = vNewValue;
    mCJPrice = mOriginPrice * effective(vNewValue);
}

double clsMtl::Price() const { return (Cess / 100 + 1) * CJPrice(); }

// A record that carries a deal price only (a list read without its list price) shows that.
double clsMtl::ListPrice() const { return OriginPrice() != 0 ? (Cess / 100 + 1) * OriginPrice() : Price(); }

// At a Cess of -100 the divisor would be 0, so the value is taken unchanged.
void clsMtl::SetListPrice(double withTax) { SetOriginPrice(Cess == -100 ? withTax : withTax / (Cess / 100 + 1)); }

void clsMtl::SetPrice(double dVal) {
    if (CJPrice() == 0) SetCJPrice(divide(dVal, Cess / 100 + 1));
}

QVariant clsMtl::UpdatePrice(double dVal) {
    SetCJPrice(divide(dVal, Cess / 100 + 1));
    return QVariant();
}

// Writes the three fields directly: SetCJPrice would keep an existing list price and turn the
// typed price into a discount against it.
void clsMtl::SetTypedCJPrice(double vNewValue) {
    mAgio = 1;
    mOriginPrice = vNewValue;
    mCJPrice = vNewValue;
}

double clsMtl::SumHK() const { return CJPrice() * Amount(); }
double clsMtl::SumP() const { return mAgio == 0 ? 0 : Amount() * Price(); }
double clsMtl::SumPrice() const { return CJPrice() * Amount(); }

void clsMtl::UpdateSumP(double dSum) {
    const double price = Price();
    if (price != 0) SetAmount(dSum / price);
}

double clsMtl::SumPEx() const { return SumP() + CusVal1 + CusVal2 + CusVal3; }
double clsMtl::SumJF() const { return Amount() * JF; }
double clsMtl::SumYH() const { return (OriginPrice() - Price()) * Amount(); }
double clsMtl::SumDiffPrice() const { return (PriceNew - Price()) * Amount(); }
double clsMtl::SumCess() const { return Amount() * CJPrice() * Cess / 100; }
double clsMtl::SumLR() const { return (Price() - CostPrice) * Amount(); }
double clsMtl::SumLRRate() const { return CostPrice != 0 ? (Price() - CostPrice) * 100 / CostPrice : 0; }
double clsMtl::SumCost() const { return Amount() * CostPrice; }

std::shared_ptr<clsMtl> clsMtl::Clone() const {
    auto m = std::make_shared<clsMtl>();
    m->ID = ID;
    m->StopJS = StopJS;
    m->CheckFlag = CheckFlag;
    m->CustomerID = CustomerID;
    m->OrderNo = OrderNo;
    m->BillCode = BillCode;
    m->RelBillCode = RelBillCode;
    m->Code = Code;
    m->EditFlag = EditFlag;
    m->MoneyType = MoneyType;
    m->IsRoom = IsRoom;
    m->RateType = RateType;
    m->CodeEx = CodeEx;
    m->BarCode = BarCode;
    m->Color = Color;
    m->SizeEx = SizeEx;
    m->PinPai = PinPai;
    m->PiHao = PiHao;
    m->SNLen = SNLen;
    m->SNPre = SNPre;
    m->PosCode = PosCode;
    m->FCode = FCode;
    // Comes before the unit amounts and prices, because SetUAmount2 and SetUPrice1 work with the
    // factors it splits out.
    m->SetFZUnit(FZUnit());
    m->SetUAmount1(UAmount1());
    m->SetUAmount2(UAmount2());
    m->SetUPrice1(UPrice1());
    m->Name = Name;
    m->GroupName = GroupName;
    m->ProductArea = ProductArea;
    m->Provide = Provide;
    m->Unit = Unit;
    m->XHType = XHType;
    m->MtlType = MtlType;
    // Replaces the quantity that SetUAmount2 worked out above with the source's own.
    m->SetAmount(Amount());
    m->UpAmount = UpAmount;
    m->DownAmount = DownAmount;
    m->BuyPrice = BuyPrice;
    m->SalePrice = SalePrice;
    m->CostPrice = CostPrice;
    m->CostBefore = CostBefore;
    m->SetAgio(Agio());
    m->Cess = Cess;
    m->Price1 = Price1;
    m->Price2 = Price2;
    m->DefaultCK = DefaultCK;
    // The discount has to be in place first, since this derives the deal price from it; SetCJPrice
    // then puts the exact deal price back and, where there is a list price, recalculates the
    // discount from the two.
    m->SetOriginPrice(OriginPrice());
    m->SetCJPrice(CJPrice());
    m->UseDate = UseDate;
    m->BillMan = BillMan;
    m->EmpMan = EmpMan;
    m->AgioFlag = AgioFlag;
    m->TDFlag = TDFlag;
    m->Remark = Remark;
    m->CusText1 = CusText1;
    m->CusText2 = CusText2;
    m->CusText3 = CusText3;
    m->CusText4 = CusText4;
    m->CusText5 = CusText5;
    m->CusVal1 = CusVal1;
    m->CusVal2 = CusVal2;
    m->CusVal3 = CusVal3;
    m->HourJF = HourJF;
    m->ColorID = ColorID;
    m->SizeGroupID = SizeGroupID;
    m->ColorGroupID = ColorGroupID;
    m->JS = JS;
    m->Memos = Memos;
    m->XFDate = XFDate;
    m->XQDate = XQDate;
    m->SJJHDate = SJJHDate;
    return m;
}

QString clsMtl::GetCellText() const {
    return Code + QStringLiteral("\r\n") + Name + QStringLiteral("\r\n") + QStringLiteral("价格:") + CStr(SalePrice);
}
