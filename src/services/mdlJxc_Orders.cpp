#include "services/mdlJxc.h"

#include "app/Globals.h"
#include "util/Err.h"
#include "services/clsOrder.h"

QString GetOrderTableName(long lngOrderType) {
    if (lngOrderType < 20) return QStringLiteral("JXC_Order");
    if (lngOrderType == 20 || lngOrderType == 60) return QString();
    if (lngOrderType < 60) return QStringLiteral("JXC_IOCK");
    switch (lngOrderType) {
    case 101: return QStringLiteral("JXC_SQD");
    case 4701: return QStringLiteral("SC_JHD");
    case 4702: return QStringLiteral("SC_JGD");
    case 4703: return QStringLiteral("SC_FYD");
    case 4704: return QStringLiteral("SC_YSD");
    case 5101: return QStringLiteral("CW_Cert");
    default: return QStringLiteral("JXC_SFB");
    }
}

QString GetDetailTableName(long lngOrderType) {
    if (lngOrderType < 20) return QStringLiteral("JXC_OrderCJB");
    if (lngOrderType == 20 || lngOrderType == 60 || lngOrderType == 4701) return QString();
    if (lngOrderType < 60) return QStringLiteral("JXC_IOCKCJB");
    switch (lngOrderType) {
    case 101: return QStringLiteral("JXC_SQDetail");
    case 4702: return QStringLiteral("SC_JGDetail");
    case 4703: return QStringLiteral("SC_FYDetail");
    case 4704: return QStringLiteral("SC_YSDetail");
    case 5101: return QStringLiteral("CW_CertDetail");
    default: return QStringLiteral("JXC_SFDetail");
    }
}

bool IsExistOrder(const clsOrder& cOrder) {
    if (cOrder.Code.isEmpty()) return false;
    const QString sql = QStringLiteral("Select * From ") + GetOrderTableName(cOrder.OrderType) +
                        QStringLiteral(" Where Code =") + SqlQuote(cOrder.Code);
    RecordsetPtr rs = gDbData ? gDbData->OpenRs(sql) : nullptr;
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlJXC"), QStringLiteral("IsExistOrder"), cOrder.Code,
                    gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
        return false;
    }
    const bool found = !rs->Eof();
    rs->Close();
    return found;
}
