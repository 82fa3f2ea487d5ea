#pragma once
// The hotel bill record: one unit (room, box, dining table or hand tag) with the bill open on it. It moves
// between rows (Serial), the bill window's header controls (SerialControls) and line-grid rows
// (SerialGridRow); its money rules give the discount, the amount due and the change.
//
// Date-times are held as "yyyy-MM-dd HH:mm:ss" text; the defaults come from the one clock (LANXU_NOW).
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <variant>
#include <vector>

class ControlItems;
class GridModel;
class Recordset;

class clsHotel : public std::enable_shared_from_this<clsHotel> {
public:
    long ID = 0;
    long OrderType = 0;
    long ObjID = 0;
    long OrderNo = 0;
    long ParentID = 0;
    QString ParentCode;
    QString BillCode;
    QString Code;
    QString Name;
    QString GroupName;
    long State = 0;
    QString RoomTel;
    QString GateKeyCode;
    QString Address;
    long ForeColor = 0;
    QString BackColor;
    QString BeginDate;
    QString EndDate;
    long YZDays = 1;
    long XZDays = 0;
    QString YDLKDate;
    QString BillMan;
    QString BillDate;
    QString RemainTimes;
    QString RZState;
    long AutoCancel = 0;
    QString OutDepartMent;
    QString InDepartMent;
    QString Remark;
    long FlagF = 0;
    double ZLMoney = 0;
    QString EmpMan;
    QString OrderCaption;
    double MinConsume = 0;
    double MaxMans = 0;
    double PriceDay = 0;
    double PriceHalf = 0;
    double PriceHour = 0;
    double PriceYJ = 0;
    double OriginPrice = 0;
    double Price = 0;
    long AmountBed = 0;
    long CanHourJF = 0;
    double TotalSumHK = 0;
    double TotalPrice = 0;
    QString InvoiceFlag;
    double YJMoney = 0;
    double DJQMoney = 0;
    double mSSMoney = 0;
    double QDMoney = 0;
    double SKMoney = 0;
    double mYHMoney = 0;
    double BKZFMoney = 0;
    QString JSState;
    long mbTYJ = 0;
    long HourJF = 0;
    QString SKMode;
    QString FKMode;
    QString Sex;
    QString CusSource;
    QString CusType;
    QString CusGrade;
    QString CusArea;
    QString Grade;
    QString CustomerCode;
    QString Customer;
    QString CorpName;
    long CusCount = 1;
    QString CusAddress;
    QString Tel;
    QString IDClass;
    QString IDNumber;
    QString IDCard;
    QString AgioType;
    double Agio = 1;
    double Cess = 0;
    QString ChangeType;
    long InOutType = 0;
    QString InvoiceType;
    long ZZCXType = 0;
    double TotalJF = 0;
    QString InCK;
    QString OutCK;
    QString InAccount;
    QString OutAccount;
    long RateType = 0;
    long IsHotel = 0;
    long FJCount = 0;
    bool IsKTV = false;
    QString Custom1;
    QString Custom2;
    QString Custom3;
    QString Custom4;
    QString Custom5;
    double GZMoney = 0;
    // What a settlement put on account had collected already when it is settled again (no column, not
    // among Fields): what is due then is only what was left unpaid, and the row still keeps the whole.
    double mPaidBefore = 0;

    // The discount: |TotalSumHK - TotalPrice| to 2 decimals. The let keeps v and sets TotalPrice.
    double YHMoney() const;
    void SetYHMoney(double v);
    // The amount due by JSState, to 2 decimals (halves to even), never limited to zero; keeps the
    // unrounded amount in mSSMoney. Less mPaidBefore: what was collected already is not asked again.
    double SSMoney();
    // What is left to pay or put on account: the total less deposit (unless given back on account), signed
    // and coupon amounts and what was collected before, to 2 decimals.
    double Unpaid() const;
    // What the settlement collects in all: SSMoney and what it had collected before.
    double SettledMoney();
    // BKZFMoney - SSMoney, to 2 decimals; negative when the guest paid less than is due.
    double GetZLMoney();
    // Whether the bill's state leaves nothing due whatever its amounts (withdrawn, free, on account
    // without an amount put on it, collected as free).
    bool DuesNothing() const;
    // The guest pays what is now due; a deposit above it pays nothing and is given back as change.
    void PayWhatIsDue();
    // Days since BeginDate, as the text of the date serial.
    QString HasXHSJ() const;
    // Code followed by now as yyMMddHHmmss; kept in BillCode.
    QString GenNewBillCode();
    void UpdatePrice();
    double GetOriginPrice();
    // Moves the record from (bLoad) or into the current row, column by column by lower-cased name; a
    // column that cannot be read or written keeps its value. Never adds, stores or reports.
    void Serial(bool bLoad, Recordset* rs);
    // Record to controls (bLoad) or back. False when a read failed (one error-log line): the copy
    // stopped there and the caller must not store a half-copied header; badField then gets the field's
    // caption (its name when it has no label).
    bool SerialControls(bool bLoad, ControlItems* mCtrlItems, QString* badField = nullptr);
    // The text of State, empty for a state outside 0..6.
    QString GetStrState() const;
    // Board texts; lines end with a carriage return alone.
    QString GetYYTime(long lType);
    QString GetCellText(long lShowState = 0) const;
    QString GetDetailText(long lType);
    // Codes of the child units (six a line); sets FJCount. Empty, FJCount kept, when the query fails.
    QString GetChildCodeList();
    std::shared_ptr<clsHotel> Clone() const;
    // Record to the row's cells by column key (the record itself, shared, becomes the row data; the
    // record must be held by a shared_ptr), or the row back. A failing strict read raises (VbError).
    void SerialGridRow(bool bLoad, GridModel* Grid, long lRow);
    bool IsOverTime() const;
};

// The record a grid row holds; null when none.
std::shared_ptr<clsHotel> GetRowHotel(const GridModel& grid, int row);

namespace Hotel {
// Date-time text as the record holds it.
QString DateTimeText(const QDateTime& when);
// The general number form: no grouping, up to 15 significant digits, no trailing zeros.
QString NumberText(double value);

// The fields in member order, by name: for the probe and the tests.
using FieldPtr = std::variant<long clsHotel::*, double clsHotel::*, QString clsHotel::*, bool clsHotel::*>;
struct Field {
    const char* name;
    FieldPtr ptr;
};
const std::vector<Field>& Fields();
// A field by name (any case); false when none.
bool SetField(clsHotel& h, const QString& name, const QString& text);
QString FieldText(const clsHotel& h, const FieldPtr& f);
} // namespace Hotel
