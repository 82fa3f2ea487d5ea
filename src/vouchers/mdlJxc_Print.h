#pragma once
// The data a printed voucher is filled from: the header recordset, the statement of its lines and the
// print variables (lower-case keys: "v_" vendor, "c_" customer, "l_" company information, "zz_" the
// assembled item of type 58). Codes and names go into the statements quoted.
#include <QString>
#include <QVariantMap>

#include "platform/db/Recordset.h"

class GridModel;
class clsHotel;
class clsOrder;

// What a print reads of the voucher window: its grids and, in hotel mode, the bills.
struct OrderPrintSource {
    long MsgID = 0;               // 1164 consumption, 1165 deposit, 1166 checkout
    GridModel* grdLeft = nullptr; // the bills settled together (key "BillCode")
    GridModel* grdPage = nullptr; // the lines (key "Code")
    bool Saved = false;
    bool Hotel = false;
    clsHotel* Work = nullptr;   // the window's own copy of the bill
    clsHotel* Opened = nullptr; // the bill the window was opened with
};

// The header recordset; null when the statement fails. Outside hotel mode the receipt, payment and
// refund captions are joined by left joins: a header always prints.
RecordsetPtr OpenOrderRptRs(const OrderPrintSource& w, const clsOrder& cOrder, const QString& strTable, long lngOrderType);
// The header statement OpenOrderRptRs opens.
QString BuildOrderRptSql(const OrderPrintSource& w, const clsOrder& cOrder, const QString& strTable, long lngOrderType);
// A printed goods line's amount before tax: its stored amount less its stored tax, so that net and tax
// add up to the amount on every line and in the voucher's 不含税金额.
inline const QString kPrintedBeforeTax = QStringLiteral("J.SumP-J.SumCess As SumHK");
// The lines statement: merge 1 one line per goods and price, newOnly 1 only consumption lines not
// printed yet, byGroup 1 ordered by goods group.
QString BuildOrderDetailSql(const OrderPrintSource& w, const clsOrder& cOrder, long lngOrderType, const QString& strDetailTable,
                            long merge, long newOnly, long byGroup);
// Replaces dic by the voucher's print variables. Of Sys_Info codes equal but for case the first counts.
// Always false.
bool BuildRptParm(QVariantMap& dic, const clsOrder& cOrder, long lngOrderType, const QString& strDetailTable);

// The print rules of the options, alike for a voucher printed from its window and from a list: under
// PrintOne a voucher printed before (FlagE above 0) is printed again only by the administrator (commands
// 1249 and 1073); under PrintExec a voucher that printed and is not void becomes executed, its head row
// and cOrder alike (false with the store's text when the row was not written).
bool OrderReprintRefused(const clsOrder& cOrder);
bool MarkOrderPrinted(clsOrder& cOrder, const QString& strTable, QString* why = nullptr);
