#pragma once
// The header record of a voucher of any kind: the master row of its header table, moved to and from a
// recordset row by column name (Serial). One mapping serves every header table; a column the record
// does not know is passed to the extension slots, which stay empty.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class Recordset;

class clsOrder {
public:
    long ID = 0;
    long ObjID = 0;
    QString Code;
    QString RelBillCode;
    QString InDepartMent;
    QString OutDepartMent;
    QString CustomerCode;
    QString Vender;
    QString Customer;
    QString LinkMan;
    QString LinkCall;
    QString CorpAddress;
    QString CorpFax;
    QString HeadShip;
    QString DHDate;
    QString JHDate;
    QString JHAddress;
    double TotalSumHK = 0;
    double TotalPrice = 0;
    double YUSFK = 0;
    double RealSFMoney = 0;
    long FlagE = 0;
    double DJQMoney = 0;
    double SSMoney = 0;
    double QDMoney = 0;
    double SKMoney = 0;
    double BKZFMoney = 0;
    QString JSTypeEx;
    double YSFMoney = 0;
    double YTMoney = 0;
    QString EmpCode;
    QString EmpMan;
    QString BGMan;
    QString YSMan;
    long CheckFlag = 0;
    QString OldCode;
    QString CheckCode;
    QString MoneyType;
    long FlagY = 0;
    long FlagF = 0;
    QString DDState;
    QString Remark;
    QString OrderCaption;
    QString SHType;
    long JHQX = 0;
    QString InCK;
    QString Branch;
    QString OutCK;
    QString SRType;
    QString ZCType;
    QString Custom1, Custom2, Custom3, Custom4, Custom5;
    QString Custom6, Custom7, Custom8, Custom9, Custom10;
    QString HTCode;
    QString ProjName;
    QString InAccount;
    QString OutAccount;
    QString FKMode;
    QString SKMode;
    long FKType = 0;
    long SKType = 0;
    long TKType = 0;
    QString FKTypeT;
    QString SKTypeT;
    QString TKTypeT;
    long JSType = 0;
    QString JSState;
    long SFKTimeLimit = 0;
    QString AgioType;
    double Agio = 0;
    double Cess = 0;
    QString ChangeType;
    long InOutType = 0;
    QString InvoiceType;
    long ZZCXType = 0;
    double TotalJF = 0;
    QString MemGrade;
    bool HasRelOrder = false;
    long OperType = 0;
    long FlowID = 0;
    QString AuthStatus;
    QString BillMan;
    QString BillDate;
    QString AuthMan;
    QString AuthDate;
    bool HasSCD = false;
    std::shared_ptr<QObject> mcSCD; // production extension: nothing attaches one
    bool HasCW = false;
    std::shared_ptr<QObject> mCW;   // accounting extension: nothing attaches one

    // The voucher-level discount: |TotalSumHK - TotalPrice| to 2 decimals. Reading it first makes an
    // empty TotalSumHK equal to TotalPrice; writing it recomputes TotalPrice from TotalSumHK.
    double YHMoney();
    void SetYHMoney(double value);
    // A goods voucher's TotalSumHK is its amount before tax, not before its discount: the discount its
    // lines gave is kept as given, read back by YHMoney and never taken off TotalPrice again.
    void KeepDiscount(double amount);
    double GetZLMoney() const;
    // Fills the record from the current row of rs (bLoad) or writes it into that row; the caller
    // positions the row and updates it.
    void Serial(bool bLoad, Recordset* rs);
    clsOrder Clone() const;
    long OrderType() const { return orderType_; }
    double WSFMoney() const;
    // 4701-4704 mark a production voucher, 5101 an accounting one; a later kind clears neither.
    void SetOrderType(long value);

    // The value Serial would write into the column named column; false for a column it leaves alone
    // (unknown, ID, an empty DHDate/JHDate/AuthDate). The store builds its inserts from it.
    bool SaveValue(const QString& column, QVariant& value);

private:
    long orderType_ = 0;
    double lastYHMoney_ = 0;
    bool discountKept_ = false;
    double keptDiscount_ = 0;
};

// Field values of a record by name, as text, in interface order: the probe and the report data read
// them; Set takes one through its field or setter (false: no such field).
QStringList OrderFieldNames();
QString GetOrderField(clsOrder& order, const QString& name);
bool SetOrderField(clsOrder& order, const QString& name, const QString& text);
