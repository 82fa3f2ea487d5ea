/*
 * Appends one row to Sys_Log per call: it opens an empty recordset on the table, adds a row, fills
 * it column by column and updates it. AddLoginLog and the AddLogInfo template of the header both
 * end in AddLogInfoEx, which does nothing while logging is off unless the caller forces it. A
 * failure goes to the error log and comes back as false, so the action being logged can carry on.
 */
#include "services/SysLog.h"

#include "app/AppGlobals.h"
#include "util/Clock.h"
#include "util/mdlFile.h"

bool AddLogInfoEx(const QString& strBillCode, const QString& strOperation, const QString& strAction,
                  long lngForceLog, QString* err) {
    if (lngForceLog == 0 && AutoLog == 0) return true;
    // The condition 1=2 matches no row: the recordset brings the columns and their lengths without
    // loading the log.
    const QString sql = QStringLiteral("Select * From Sys_Log Where 1=2");
    RecordsetPtr rs = gDbData ? gDbData->OpenRs(sql) : nullptr;
    if (!rs) {
        const QString why = gDbData ? gDbData->ErrText() : QStringLiteral("no account set");
        WriteErrLog(QStringLiteral("mdlJxc"), QStringLiteral("AddLogInfoEx"), sql, why);
        if (err) *err = why;
        return false;
    }
    // Columns an older account set lacks are passed over by the recordset. A long description is cut to its
    // column: the log keeps what fits rather than losing the line.
    const auto fit = [&](const char* field, const QString& text) {
        // A limit of 0 or less means no cut; with a limit of 50, a text of 60 characters keeps its
        // first 50.
        const int limit = rs->TextLength(rs->FieldIndex(QLatin1String(field)));
        rs->SetField(QLatin1String(field), limit > 0 ? text.left(limit) : text);
    };
    rs->AddNew();
    fit("BillCode", strBillCode);
    fit("Action", strAction);
    fit("Operation", strOperation);
    rs->SetField(QStringLiteral("LoginUserName"), UserName);
    rs->SetField(QStringLiteral("ComputerName"), ComputerName);
    rs->SetField(QStringLiteral("ComputerIP"), LocalAddress());
    rs->SetField(QStringLiteral("ComputerUser"), WinUserName);
    // The flags follow strAction, not strOperation: "Login" sets FlagL, "LoginOut" sets neither,
    // and any other action sets FlagO.
    if (DBVer >= 13) {
        const QDate today = Today();
        rs->SetField(QStringLiteral("TJYear"), today.year());
        rs->SetField(QStringLiteral("TJMonth"), today.month());
        if (strAction == QLatin1String("Login") || strAction == QStringLiteral("登陆"))
            rs->SetField(QStringLiteral("FlagL"), 1);
        else if (strAction != QLatin1String("LoginOut") && strAction != QStringLiteral("退出"))
            rs->SetField(QStringLiteral("FlagO"), 1);
    }
    const bool written = rs->Update();
    if (!written) {
        WriteErrLog(QStringLiteral("mdlJxc"), QStringLiteral("AddLogInfoEx"), sql, rs->ErrText());
        if (err) *err = rs->ErrText();
    }
    rs->Close();
    return written;
}

// The argument is unused: the row takes its user from the global UserName. Force is 0, so no login
// row is written while AutoLog is 0.
void AddLoginLog(const QString&) { AddLogInfoEx(StartTime, QStringLiteral("登陆"), QStringLiteral("Login"), 0); }
