#pragma once
// The system-log writers: one Sys_Log row per login, logout and change a user makes.
#include <QString>

// Writes one row while AutoLog is on, or always when forceLog is not 0.
void AddLogInfoEx(const QString& strBillCode, const QString& strOperation, const QString& strAction,
                  long lngForceLog = 0);
// The login row of this run: bill code StartTime, "登陆", "Login".
void AddLoginLog(const QString& strUserName);

// For any record object with a Code and an OrderCaption (voucher header, hotel bill).
template <class Order>
void AddLogInfo(const Order& cOrder, const QString& strAction) {
    AddLogInfoEx(cOrder.Code, cOrder.OrderCaption, strAction, 0);
}
