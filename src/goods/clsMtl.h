#pragma once
// The goods line record: one line of any voucher, a goods item being looked up or edited, a
// bill-of-materials component, a stock-count or a hotel consumption line. It keeps the line's price
// chain, its split into auxiliary units, its sums and its stock-limit warning, and moves itself to and
// from a recordset row by column name (Serial).
//
// The record's own code goes through its property setters, so the order in which values arrive (from a
// row, a grid or a copy) decides the linked values. Arithmetic that fails (a division by zero, a whole
// number beyond 32 bits) raises a VbError to the caller's trap; only Serial traps its own failures.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <limits>
#include <memory>

class Recordset;

class clsMtl {
public:
    clsMtl();

    // ---- public fields, in interface order ----
    QString ParentCode;
    long ParentID = 0;
    long ObjID = 0;
    QString BillCode;
    long PreID = 0;
    long ID = 0;
    long MtlType = 0; // 0 goods, 1 labour, 2 room, 3 dish, 7 fees and sundries
    long RowLevel = 0;
    long OrderNo = 0;
    QString Code;
    QString BarCode;
    QString Color;
    long ColorID = 0;
    QString SizeEx;
    QString PinPai;
    QString SNPre;
    QString SNLen; // saved as the number it starts with
    QString FCode;
    QString PosCode;
    QString sName;
    QString Name;
    long GroupID = 0;
    QString GroupName;
    QString XHType;
    QString MoneyType;
    QString CodeEx;
    QString Unit; // the base unit: every quantity of the record is in it
    double AmountExec = 0;
    double QMAmount = 0;
    double PDAmount = 0;
    double UpAmount = 0;   // 0: no upper limit
    double DownAmount = 0; // 0: no lower limit
    double CurCkSumAmount = 0; // the warehouse's stock after this line, filled before GetWarnMsg
    double CurCkPHSumAmount = 0;
    double BuyPrice = 0;
    double CostPrice = 0;
    // The goods' cost before this line moved it; NaN where the line does not keep it.
    double CostBefore = std::numeric_limits<double>::quiet_NaN();
    double SalePrice = 0;
    QString EmpMan;
    double JF = 0;
    QString DefaultCK;
    QString Remark;
    QString Memos;
    long AgioFlag = 0;
    QString Provide;
    QString ProductArea;
    long UseDate = 0; // shelf life in months
    double Cess = 0;  // tax rate in percent
    double mOriginPrice = 0;
    double mCJPrice = 0;
    double mAgio = 0;
    double Price1 = 0;
    double Price2 = 0;
    double PriceNew = 0;
    QString RelBillCode;
    long RelOrderType = 0;
    QString RelBillDate;
    long CustomerID = 0;
    double UnAmountExec = 0;
    long KCFlag = 0; // 1 above the upper limit, -1 below the lower one (GetWarnMsg)
    long IOType = 0;
    long IsRoom = 0;
    long RateType = 0;
    bool IsSaved = false;
    long TDFlag = 0;
    long CheckFlag = 0;
    QString AuthDate;
    QString AuthMan;
    QString BillMan;
    QString BillDate;
    QString CKName;
    double CusVal1 = 0;
    double CusVal2 = 0;
    double CusVal3 = 0;
    QString CusText1;
    QString CusText2;
    QString CusText3;
    QString CusText4;
    QString CusText5;
    QString XFDate;
    QString XQDate;
    QString SJJHDate;
    double JS = 0;
    long PrintFlag = 0;
    long EditFlag = 0;
    QString mstrFZUnit;
    double mdUBAmount = 0;
    double mdUAmount1 = 0;
    double mdUXS1 = 0; // base units in one first auxiliary unit
    double mdUAmount2 = 0;
    double mdUXS2 = 0;
    bool IsNeedCalcUnit = false;
    QString CKAmountInfo;
    QString CKPHAmountInfo;
    long StopJS = 0;
    long HourJF = 0;
    long SizeGroupID = 0;
    long ColorGroupID = 0;
    std::shared_ptr<QVariantMap> mColGCL;    // never created
    std::shared_ptr<QVariantMap> mColGCLSum; // never created
    QString PiHao;
    QString ExpDate;
    QString PiHaoList;
    std::shared_ptr<QVariantMap> mColPiHao; // never created

    // ---- quantities and auxiliary units ----
    double Amount() const { return mAmount_; }
    void SetAmount(double dVal) { mAmount_ = dVal; }
    QString FZUnit() const { return mstrFZUnit; }
    // An empty text leaves the units as they were; any other is stored and split (CalcUnitXS).
    void SetFZUnit(const QString& strFZUnit);
    // Splits the stored FZUnit text, not the argument: part 1 gives the first factor, part 2 the second;
    // a missing part keeps its factor.
    void CalcUnitXS(const QVariant& strFZUnit = QVariant());
    double UBAmount() const { return mdUBAmount; }
    void SetUBAmount(double dVal) { mdUBAmount = dVal; }
    double UAmount1() const { return mdUAmount1; }
    void SetUAmount1(double dVal) { mdUAmount1 = dVal; }
    double UPrice1() const;
    void SetUPrice1(double dVal);
    void SetUPrice2(double dVal); // write-only
    double UAmount2() const { return mdUAmount2; }
    // Stores, then CalcSumAmount.
    void SetUAmount2(double dVal);
    // Amount from the unit parts when FZUnit is set.
    void CalcSumAmount();
    // Amount split into the second unit, the first and the base-unit rest.
    void CalcFJAmount();
    // Quantity per piece; 0 for fees (kind 7); a JS of 0 becomes 1 first.
    double PerJS();
    QString GetWarnMsg(const QString& sCkName);

    // ---- the price chain ----
    double CJPrice() const { return mCJPrice; }
    void SetCJPrice(double vNewValue);
    double OriginPrice() const { return mOriginPrice; }
    void SetOriginPrice(double vNewValue);
    double Agio() const { return mAgio; }
    void SetAgio(double vNewValue);
    double Price() const;
    // The 单价 a voucher line shows and takes: the list price with tax, before the line's discount.
    double ListPrice() const;
    // A 单价 typed on the line: the list price with tax; the line's own discount stays and applies to it.
    void SetListPrice(double withTax);
    // Seeds the deal price only while it is 0.
    void SetPrice(double dVal);
    // Replaces the deal price by dVal less tax; the result is Empty.
    QVariant UpdatePrice(double dVal);
    // A deal price typed on the line (less tax): the line is sold at it, undiscounted, and a discount typed
    // afterwards applies to it.
    void SetTypedCJPrice(double vNewValue);

    // ---- line sums, worked out at each reading ----
    double SumHK() const;
    double SumP() const;
    double SumPrice() const;
    // Quantity from a line value, while Price is not 0.
    void UpdateSumP(double dSum);
    double SumPEx() const;
    double SumJF() const;
    double SumYH() const;
    double SumDiffPrice() const;
    double SumCess() const;
    double SumLR() const;
    double SumLRRate() const;
    double SumCost() const;

    // A new record with the copied values, set in a fixed order through its setters.
    std::shared_ptr<clsMtl> Clone() const;
    // Loads (bLoad) or saves the record from or into the recordset's current row, column by column by
    // name; a failing column is logged and passed over. Moves, adds and updates no row.
    void Serial(bool bLoad, Recordset* rs);
    // Code, Name and "价格:" with the sale price, on three lines.
    QString GetCellText() const;

private:
    double mAmount_ = 0;
};
