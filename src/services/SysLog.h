#pragma once
// The system-log writers: one Sys_Log row per login, logout and change a user makes.
#include <QString>

// Writes one row while AutoLog is on, or always when forceLog is not 0. False when a row was due and could
// not be written, with the reason in *err and the error log; callers that only log may pass over it.
bool AddLogInfoEx(const QString& strBillCode, const QString& strOperation, const QString& strAction,
                  long lngForceLog = 0, QString* err = nullptr);
// The login row of this run: bill code StartTime, "登陆", "Login".
void AddLoginLog(const QString& strUserName);
// Counts the logins of this run (the login window answered); the main window writes each one's row once.
inline long LoginSerial = 0;

// For any record object with a Code and an OrderCaption (voucher header, hotel bill).
template <class Order>
void AddLogInfo(const Order& cOrder, const QString& strAction) {
    AddLogInfoEx(cOrder.Code, cOrder.OrderCaption, strAction, 0);
}
