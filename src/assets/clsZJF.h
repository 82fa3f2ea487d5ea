#pragma once
// The depreciation calculator of one asset: four methods chosen by name ("不计提折旧", "平均年限法",
// "年数总和法", "双倍差额法"). It touches no database and no window: the recordset or the control
// collection is handed to it. Money and rates are never rounded here.
#include <QDateTime>
#include <QString>

class ControlItems;
class Recordset;

class clsZJF {
public:
    double UseYears = 0;     // life in years; 0 is taken as 1 by Calc
    long UseMonths = 0;      // UseYears x 12, rounded
    long ZJType = 0;         // depreciation kind of the register; carried only
    QString ZJMethod;
    long SYYears = 0;        // years used, at most the life
    long SYMonths = 0;       // months used
    double CurYearZJVal = 0; // depreciation of the calendar year up to the calculation month
    double CurMonthZJVal = 0;
    double CurVal = 0;       // net value
    double LjZjVal = 0;      // accumulated depreciation, the calculation month included
    QString BeginDate;
    double OriginValue = 0;
    double EndValue = 0;     // residual value
    double JRate = 0;        // residual rate in percent
    double YearZJRate = 0;   // fractions, not percent
    double MonthZJRate = 0;
    double SumYear = 0;
    double SumMonhs = 0;
    double Amount = 0;
    double Price = 0;
    bool DelFlag = false;
    QString DelDate;
    QString CalcDate;
    long ID = 0;
    // A change of the card's values after months were booked: the key (year × 12 + month − 1) of the last
    // month booked before it and the card's accumulated depreciation then. The months after it depreciate
    // what is left (value less residual less that figure) in the proportions of the method's remaining
    // months, so the life still ends at the residual value. 0: no change.
    long ChangeMonth = 0;
    double ChangeLjZjVal = 0;
    // A change that counts from a month later than the one after the last booked: ChangeBooked is the last
    // month booked when it was made, and the months after it up to ChangeMonth depreciate by the values the
    // card had before (Old…, with the change those values had counted from). 0: ChangeMonth itself.
    long ChangeBooked = 0;
    double OldOriginValue = 0, OldEndValue = 0, OldJRate = 0, OldUseYears = 0;
    QString OldZJMethod;
    long OldChangeMonth = 0;
    double OldChangeLjZjVal = 0;
    // The last month whose booked figures stay as they are: ChangeBooked, or ChangeMonth without one.
    long KeptMonth() const { return ChangeBooked > 0 ? ChangeBooked : ChangeMonth; }
    // The calculator of the values the card had before its change (no change of its own beyond theirs).
    clsZJF BeforeChange() const;

    // Load reads the row's columns (each on its own: a missing or unreadable column keeps the field) and
    // calculates; a failing calculation raises, as Calc does. Save writes the results into the row and
    // leaves updating it to the caller.
    void Serial(bool bLoad, Recordset& rs);
    // Load writes price, amount, originvalue, endvalue and jrate into the controls of those fields; save
    // reads them back (labels and buttons skipped).
    void SerialControls(bool bLoad, ControlItems* mCtrlItems);
    void Init(long lZJType, long lUseYears, const QString& strBgeinDate, double dOriginvalue, double dEndValue,
              double dJRate, const QDateTime& sCalcDate);
    // Raises (VbError 13) for a date that is no date and (5) for a life of no months; the results are then
    // all 0, never half computed.
    void Calc();
    // Twelve lines, each ended by CR LF.
    QString GetMsg() const;

    // The method a name stands for ("双倍余额法" is "双倍差额法"); empty for a name no method has.
    static QString MethodOf(const QString& name);

    void SetEndValue(double dVal);
    void SetOriginValue(double dVal);
    void SetJRate(double dVal);
    void SetAmount(double dVal);
    void SetPrice(double dVal);

private:
    void clearResults();
    // The computed figures (months used, this month's, the year's and the accumulated depreciation, net value,
    // rates) of another calculator.
    void takeResults(const clsZJF& from);
    void rebaseAfterChange(long calcKey);
};
