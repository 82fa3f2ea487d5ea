#pragma once
// A long ordered result shown a page at a time, each page read on its own: the first page of a ledger
// over years does not wait for the rows of every other page.
#include <QString>

#include "platform/db/Recordset.h"

class clsDbAdo;

class ResultPages {
public:
    // statement: one query that ends in its Order By list, an order no two rows share (else a row could
    // show on two pages, or on none).
    ResultPages(clsDbAdo& db, QString statement);

    // The rows of the whole result, counted once; -1 when the count failed (the db's ErrText says why).
    long Count();
    // Page `page` (from 1) of `size` rows, or every row when size < 1; null on failure.
    RecordsetPtr Page(long page, long size);

private:
    clsDbAdo& db_;
    QString statement_;
    long count_ = -1;
};
