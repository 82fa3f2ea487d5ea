#pragma once
// Decisions of the voucher window's line commands that need no window: which procedure adds a line, the
// per-group discount list and the batch numbers.
#include <QString>
#include <QStringList>

#include "util/Err.h"

// Goods lines for goods vouchers (below 60) and hotel bills (above 2000), fee lines for the rest.
bool OrderAddsGoodsLine(long orderType);

// The discount of a goods group from a list of "name:number;" entries: the entry whose whole name is the
// group gives its number (an entry without the closing ";" takes the number to the end); a group not
// listed, or an entry without ":", keeps dAgio.
double OrderAgioFromList(const QString& groupName, double dAgio, const QString& strAgioList);

// The highest batch number of digits only among the stored ones, 0 when none is.
long long OrderBatchBase(const QStringList& stored);
// A batch number as stored: eight digits, zero-padded.
QString OrderBatchText(long long n);

// Runs a procedure's steps in order as the voucher window's line procedures do: a missing column (381), and
// with fieldsToo a missing field (3265), is passed over (logged when fieldsToo), any other error is logged
// under proc and ends the procedure.
template <class... Steps>
void RunOrderSteps(const QString& who, const char* proc, bool fieldsToo, Steps&&... steps) {
    bool stop = false;
    auto run = [&](auto&& step) {
        if (stop) return;
        try {
            step();
        } catch (const VbError& e) {
            const bool passOver = e.Number == 381 || (fieldsToo && e.Number == 3265);
            if (!passOver || fieldsToo) {
                Err::Set(e.Number, e.Description);
                WriteErrLog(who, QString::fromLatin1(proc), QString(), e.Description);
            }
            Err::Clear();
            stop = !passOver;
        }
    };
    (run(steps), ...);
}
