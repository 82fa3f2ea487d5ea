#include "app/LoginLog.h"

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "platform/ui/MsgBox.h"
#include "util/Clock.h"

namespace {
QString logText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A run's rows are its login rows of every user it logged in: each mark and sign of life is the named user's.
QString runRowsOf(const QString& userName) {
    QString where = QStringLiteral(" Where BillCode=") + SqlQuote(StartTime);
    if (!userName.isEmpty()) where += QStringLiteral(" And LoginUserName=") + SqlQuote(userName);
    return where;
}

} // namespace

bool UpdateLogResult(const QString& userName, long result) {
    if (!gDbData) return false;
    return gDbData->ExecSQL(QStringLiteral("Update Sys_Log Set  Resultion='") + QString::number(result) +
                                QStringLiteral("'") + runRowsOf(userName),
                            600);
}

void LoadUserDept(const QString& userName) {
    UseSysUGruopDept = 0;
    if (gDbData) {
        RecordsetPtr emp = gDbData->OpenRs(QStringLiteral("Select NewDepartMent From RS_Employee  Where Name=") +
                                           SqlQuote(userName));
        if (emp && emp->RecordCount() > 0) {
            const QString dept = logText(emp->Fields(QStringLiteral("NewDepartMent")));
            RecordsetPtr row = gDbData->OpenRs(QStringLiteral("Select * From Pub_TypeDetail  Where Name=") +
                                               SqlQuote(dept) + QStringLiteral(" And ObjID=51"));
            if (row && row->RecordCount() > 0) {
                UserDept = dept;
                UserDeptCode = logText(row->Fields(QStringLiteral("Code")));
            }
        }
    }
    DftDeptName = UserDept;
}

bool CheckLoginState(const QString& userName, const QString& ipAddress) {
    bool result = true;
    QString user = userName, ip = ipAddress;
    if (user.isEmpty() || ip.isEmpty()) {
        user = UserName;
        ip = LocalAddress();
    }
    // The check runs on a timer: a server out of reach is told at the user's next command, not here.
    const QuietConnectionNotices quiet;
    RecordsetPtr rs;
    if (gDbData)
        rs = gDbData->OpenRs(QStringLiteral("Select * From Sys_Log Where  LoginUserName=") + SqlQuote(user) +
                             QStringLiteral(" And Resultion='1' ") + QStringLiteral(" And Action='Login'   And BillCode>") +
                             SqlQuote(StartTime) + QStringLiteral("  Order By BillCode"));
    // A link the server dropped is made anew by the connection itself at its next statement; replacing
    // the connection object here would leave the open windows holding the old one.
    if (!rs) return true;
    if (rs->RecordCount() > 0) {
        const QString otherIp = logText(rs->Fields(QStringLiteral("ComputerIP")));
        if (otherIp != ip) {
            MsgBox(QStringLiteral("系统检测到用户名【") + user + QStringLiteral("】,在IP=[") + otherIp +
                       QStringLiteral("]上登录！您将被迫下线！"),
                   vbExclamation);
            result = false;
        }
    }
    QString refresh = QStringLiteral("Update Sys_Log Set OccurTime=#") +
                      Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("#") + runRowsOf(user);
    if (gDbData->DBType == 1) refresh.replace(QLatin1Char('#'), QLatin1Char('\''));
    gDbData->ExecSQL(refresh, 600);
    rs->Close();
    return result;
}

bool CheckUserOnline(const QString&, const QString&) { return true; }

bool LoginWatchTick() {
    if (CheckLoginState(QString(), QString())) return true;
    UpdateLogResult(UserName, 0);
    return false;
}
