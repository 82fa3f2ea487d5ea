#pragma once
// The voucher store: which tables hold a voucher type, and whether a voucher number is stored.
#include <QString>

struct clsOrder;

// The master table of a voucher type; types 20 and 60 have none (empty text).
QString GetOrderTableName(long lngOrderType);
// The line table of a voucher type; types 20, 60 and 4701 have none (empty text).
QString GetDetailTableName(long lngOrderType);
// True when the master table of the record's type holds a row with the record's Code; an empty Code
// and a failure (logged) give False.
bool IsExistOrder(const clsOrder& cOrder);
