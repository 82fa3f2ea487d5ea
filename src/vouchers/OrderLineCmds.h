#pragma once
// Decisions of the voucher window's line commands that need no window: which procedure adds a line, the
// per-group discount list and the batch numbers.
#include <QString>
#include <QStringList>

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
