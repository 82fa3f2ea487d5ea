#pragma once
// One fee line of a receipt, payment or other fee voucher: it settles an earlier voucher (RelBillCode,
// BCSFMoney) or records a free fee item (FeeType, FeeName). The voucher window keeps one on each row of
// a fee-line grid.
#include <QString>

class Recordset;

struct clsFee {
    long ID = 0;
    QString BillCode;
    QString RelBillCode;
    QString RelBillDate;
    double RelTotalPrice = 0;
    long RelOrderType = 0;
    double YSFMoney = 0;
    double WSFMoney = 0;
    double YTMoney = 0;
    double BCSFMoney = 0;
    double BCJHMoney = 0;
    QString Remark;
    QString Memos;
    QString FeeType;
    QString FeeName;

    // bLoad: the record from the current row of rs (a date that does not read as one becomes now);
    // otherwise the record into that row. Columns the row lacks, and other columns, are passed over.
    void Serial(bool bLoad, Recordset* rs);
};
