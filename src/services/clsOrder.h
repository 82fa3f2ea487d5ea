#pragma once
// The header record of a voucher, as far as numbering and the member look-ups use it.
#include <QString>

struct clsOrder {
    QString Code;         // the voucher number
    long OrderType = 0;   // the voucher type; 46 and 47 are the member points vouchers
    QString OrderCaption; // the voucher type's caption
    QString Customer;     // the customer's name
    QString MemGrade;     // the member grade
};
