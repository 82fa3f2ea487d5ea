// Document numbers: the next number of a voucher or record by its pattern, the voucher-type counter and
// the numbering columns of a record form.
#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"

namespace {

const QString kCodeWho = QStringLiteral("mdlSystem");

// The prefix with the department marker replaced in its two spellings; other spellings stay.
QString ocPrefix(const QString& pattern) {
    if (!LCase(pattern).contains(QLatin1String("[deptcode]"))) return pattern;
    QString prefix = pattern;
    prefix.replace(QStringLiteral("[DeptCode]"), UserDeptCode);
    prefix.replace(QStringLiteral("[deptcode]"), UserDeptCode);
    return prefix;
}

QString ocDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QDate ocDateOf(const QString& text) { return CDate(text).date(); }

// The number of a pattern: the lower-cased format chooses the layout.
QString ocBuild(const QString& format, const QString& prefix, const QDate& d, long n, long objId, bool voucher) {
    const QString f = LCase(format);
    const QString d8 = d.toString(QStringLiteral("yyyyMMdd"));
    const QString m6 = d.toString(QStringLiteral("yyyyMM"));
    // A voucher kind keeps one number form whoever numbers it: the user part is two digits for every user,
    // the running number and the existence test keep the numbers apart.
    const QString u2 = Format(qlonglong(voucher ? UserID % 100 : UserID), QStringLiteral("00"));
    const QString n2 = Format(qlonglong(n), QStringLiteral("00"));
    const QString n4 = Format(qlonglong(n), QStringLiteral("0000"));
    if (f.isEmpty() || f == QLatin1String("yyyymmdd")) return prefix + d8 + u2 + n2;
    if (f == QLatin1String("_yyyymmdd_")) return prefix + QStringLiteral("_") + d8 + u2 + QStringLiteral("_") + n2;
    if (f == QLatin1String("yymmdd")) return prefix + d.toString(QStringLiteral("yyMMdd")) + u2 + n2;
    if (f == QLatin1String("yyyymmdd-0000")) return prefix + d8 + QStringLiteral("-") + n4;
    if (f == QLatin1String("yyyy0000")) return prefix + d.toString(QStringLiteral("yyyy")) + n4;
    if (f == QLatin1String("yyyymm0000")) return prefix + m6 + n4;
    if (f == QLatin1String("yyyymm-0000")) return prefix + m6 + QStringLiteral("-") + n4;
    const bool owner = f == QLatin1String("main000") || f == QLatin1String("main0000") || f == QLatin1String("main00000");
    if (owner && !voucher) return prefix + QString::number(objId) + QStringLiteral("-") + Format(qlonglong(n), Mid(format, 5));
    return prefix + (voucher ? u2 : QString()) + Format(qlonglong(n), format);
}

// The start value of a counting statement; raises when it does not open.
double ocStartValue(QString sql) {
    if (!gDbData) Err::Raise(-1, QStringLiteral("no account set"));
    if (gDbData->DBType == 1) sql.replace(u'#', u'\'');
    RecordsetPtr rs = gDbData->OpenRs(sql);
    if (!rs) Err::Raise(-1, gDbData->ErrText());
    const double value = rs->Eof() || rs->FieldCount() < 1 ? 0 : Val(CStr(rs->Fields(0)));
    rs->Close();
    return value;
}

// Holds a free candidate for this run, so that no other user is handed the same number before either
// saves. A number held by another run for less than a day is taken; the same run may be handed its own
// number again, as it was before it saved. Without the reservation table numbers are only counted.
QString ocRun() { return QString::number(UserID) + u'|' + ComputerName + u'|' + StartTime; }

bool ocReserve(const QString& table, const QString& field, const QString& code) {
    if (!gDbData) return true;
    const QString run = ocRun();
    const QDateTime now = Now();
    const QString fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // A lock still held after one wait is not waited for again: the number is counted only, and the save
    // itself says the account set is busy.
    if (!gDbData->ExecSQLParams(QStringLiteral("Delete From TP_CodeReserve Where ReserveTime<?"),
                                {now.addDays(-1).toString(fmt)}) &&
        IsBusyError(gDbData->ErrText()))
        return true;
    gDbData->ExecSQLParams(QStringLiteral("Insert Into TP_CodeReserve (TblName, CodeField, Code, RunKey, ReserveTime) "
                                          "Values (?, ?, ?, ?, ?) On Conflict Do Nothing"),
                           {table, field, code, run, now.toString(fmt)});
    RecordsetPtr rs = gDbData->OpenRsParams(
        QStringLiteral("Select RunKey From TP_CodeReserve Where TblName=? And CodeField=? And Code=?"), {table, field, code});
    if (!rs || rs->Eof()) return true;
    return CStr(rs->Fields(0)) == run;
}

// True when a line of the kind's line table carries the number: a number whose lines stayed behind is not
// handed out again, or the next voucher would take them over.
bool ocLinesCarry(long orderType, const QString& code) {
    const QString lines = GetDetailTableName(orderType);
    if (!gDbData || lines.isEmpty()) return false;
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select Count(*) From ") + lines + QStringLiteral(" Where BillCode=?"),
                                            {code});
    if (!rs) Err::Raise(-1, gDbData->ErrText());
    return !rs->Eof() && Val(CStr(rs->Fields(0))) > 0;
}

// True when rows outside the table still name the code: a scrapped card leaves the register while its scrap
// row (Equip_BF) keeps its code, and the year's count of cards then falls, so that code would come round
// again for a new card; a partner's vouchers and settlements keep its code after it is gone (an account set
// from before such deletes were refused), and a new partner under that code would take them over. Raises
// when the look-up fails: no code is better than one that may be taken.
bool ocKeptElsewhere(const QString& table, const QString& field, const QString& code) {
    static const struct {
        const char* table;
        const char* field;
        const char* keeper;
        const char* keeperField;
    } kKeepers[] = {{"EquipMent", "Code", "Equip_BF", "Code"},
                    {"Pub_Customer", "Code", "JXC_IOCK", "CustomerCode"},
                    {"Pub_Customer", "Code", "JXC_SFB", "CustomerCode"},
                    {"Pub_Customer", "Code", "JXC_Order", "CustomerCode"},
                    {"Pub_Vender", "Code", "JXC_IOCK", "CustomerCode"},
                    {"Pub_Vender", "Code", "JXC_SFB", "CustomerCode"},
                    {"Pub_Vender", "Code", "JXC_Order", "CustomerCode"},
                    {"Member", "Code", "JXC_IOCK", "CustomerCode"},
                    {"Member", "Code", "Hotel_SFB", "CustomerCode"}};
    if (!gDbData) return false;
    for (const auto& k : kKeepers) {
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) != 0 ||
            field.compare(QLatin1String(k.field), Qt::CaseInsensitive) != 0)
            continue;
        const QString keeper = QString::fromLatin1(k.keeper);
        if (!gDbData->IsHasTable(keeper)) continue;
        RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select 1 From ") + keeper + QStringLiteral(" Where ") +
                                                    QLatin1String(k.keeperField) + QStringLiteral("=?"),
                                                {code});
        if (!rs) Err::Raise(-1, gDbData->ErrText());
        if (!rs->Eof()) return true;
    }
    return false;
}

} // namespace

QString GetOrderCodeEx(long lngObjID, const QString& strTableName, const QString& strCodeField,
                       const QString& strPreCode, const QString& strFormat, QString& strDate,
                       const QString& strDateField, bool voucher) {
    return Trap(kCodeWho, "GetOrderCodeEx", QString(), [&] {
        const QString prefix = ocPrefix(strPreCode);
        if (strDate.isEmpty()) strDate = ocDay(Today());
        const QString f = LCase(strFormat);
        const QString t = strTableName;
        const QString field = strDateField;
        QDate d = ocDateOf(strDate);
        QString sql;
        auto span = [&](const QString& lower, const QString& op, const QString& upper, const QString& gap) {
            return QStringLiteral("Select Count(*) From ") + t + QStringLiteral(" Where") + gap + field +
                   QStringLiteral(">= #") + lower + QStringLiteral("#  And ") + field + op + QStringLiteral(" #") + upper +
                   QStringLiteral("#");
        };
        if (f.isEmpty() || f == QLatin1String("yyyymmdd") || f == QLatin1String("yymmdd") || f == QLatin1String("_yyyymmdd_")) {
            sql = span(ocDay(d), QStringLiteral("<"), ocDay(d.addDays(1)), QStringLiteral(" "));
        } else if (f == QLatin1String("yyyy0000")) {
            d = QDate(d.year(), 1, 1);
            strDate = ocDay(d);
            sql = span(strDate, QStringLiteral("<="), ocDay(QDate(d.year(), 12, 31)), QStringLiteral("   "));
        } else if (f == QLatin1String("yyyymm0000") || f == QLatin1String("yyyymm-0000")) {
            d = QDate(d.year(), d.month(), 1);
            strDate = ocDay(d);
            sql = span(strDate, QStringLiteral("<"), ocDay(d.addMonths(1)), QStringLiteral("  "));
        } else if (f == QLatin1String("yyyymmdd-0000")) {
            strDate = ocDay(d);
            sql = span(strDate, QStringLiteral("<"), ocDay(d.addMonths(1)), QStringLiteral("  "));
        } else if (f == QLatin1String("main000") || f == QLatin1String("main0000") || f == QLatin1String("main00000")) {
            sql = QStringLiteral("Select Count(*) From ") + t + QStringLiteral(" Where ObjID =") + QString::number(lngObjID);
        } else {
            sql = QStringLiteral("select max(ID) from ") + t + QStringLiteral(" ");
        }
        if (strDateField.isEmpty()) sql = QStringLiteral("Select Count(*) From ") + t + QStringLiteral(" ");
        long n = static_cast<long>(ocStartValue(sql)) + 1;
        for (;; ++n) {
            const QString code = ocBuild(strFormat, prefix, d, n, lngObjID, voucher);
            if (!IsExistRs(t, code, strCodeField) && !ocKeptElsewhere(t, strCodeField, code) &&
                ocReserve(t, strCodeField, code))
                return code;
        }
    }, strTableName);
}

QString GetOrderCode(long lngOrderType, const QString& strPreCode, const QString& strFormat, QString& strBillDate) {
    return Trap(kCodeWho, "GetOrderCode", QString(), [&] {
        if (strBillDate.isEmpty()) strBillDate = ocDay(Today());
        const QString prefix = ocPrefix(strPreCode);
        if (!strBillDate.at(0).isDigit()) {
            int pos = 6;
            for (int i = 1; i <= 5 && i <= strBillDate.size(); ++i)
                if (strBillDate.at(i - 1).isDigit()) {
                    pos = i;
                    break;
                }
            strBillDate = ocDay(ocDateOf(Mid(strBillDate, pos)));
        }
        const QDate d = ocDateOf(strBillDate);
        const QDate monthStart(d.year(), d.month(), 1);
        const QString t = GetOrderTableName(lngOrderType);
        const QString f = LCase(strFormat);
        auto span = [&](const QDate& lower, const QDate& upper) {
            return QStringLiteral("Select Count(*) From ") + t + QStringLiteral(" Where OrderType =") +
                   QString::number(lngOrderType) + QStringLiteral(" And BillDate>= #") + ocDay(lower) +
                   QStringLiteral("#  And BillDate< #") + ocDay(upper) + QStringLiteral("#");
        };
        QString sql;
        if (f.isEmpty() || f == QLatin1String("yyyymmdd") || f == QLatin1String("_yyyymmdd_"))
            sql = span(d, d.addDays(1));
        else if (f == QLatin1String("yymmdd") || f == QLatin1String("yyyymm0000") || f == QLatin1String("yyyymm-0000"))
            sql = span(monthStart, monthStart.addMonths(1));
        else if (f == QLatin1String("yyyy0000"))
            sql = span(QDate(d.year(), 1, 1), QDate(d.year() + 1, 1, 1));
        else if (f == QLatin1String("yyyymmdd-0000"))
            sql = span(d, d.addMonths(1));
        else
            sql = QStringLiteral("select max(ID) from ") + t + QStringLiteral(" ");
        long n = static_cast<long>(ocStartValue(sql)) + 1;
        clsOrder order;
        order.SetOrderType(lngOrderType);
        for (;; ++n) {
            order.Code = ocBuild(strFormat, prefix, d, n, 0, true);
            if (!IsExistOrder(order) && !ocLinesCarry(lngOrderType, order.Code) &&
                ocReserve(t, QStringLiteral("Code"), order.Code))
                return order.Code;
        }
    }, QString::number(lngOrderType));
}

void ReleaseRecordCode(const QString& strTableName, const QString& strCodeField, const QString& strCode) {
    if (!gDbData || strCode.isEmpty() || strTableName.isEmpty()) return;
    // A lock that does not come free leaves the number held for its day: numbers only skip then.
    gDbData->ExecSQLParams(QStringLiteral("Delete From TP_CodeReserve Where TblName=? And CodeField=? And Code=? And RunKey=?"),
                           {strTableName, strCodeField, strCode, ocRun()});
}

void ReleaseOrderCode(long lngOrderType, const QString& strCode) {
    ReleaseRecordCode(GetOrderTableName(lngOrderType), QStringLiteral("Code"), strCode);
}

void UpdateOrderNumber(long lngOrderType, long lngStep) {
    const QString sql =
        lngStep == 1
            ? QStringLiteral("Update TP_OrderCode Set OrderNumber = OrderNumber+1 Where OrderNumber>0 And  OrderType =")
            : QStringLiteral("Update TP_OrderCode Set OrderNumber = OrderNumber-1  Where OrderNumber>0 And  OrderType =");
    if (!gDbData || !gDbData->ExecSQL(sql + QString::number(lngOrderType), 600))
        WriteErrLog(kCodeWho, QStringLiteral("UpdateOrderNumber"), sql, gDbData ? gDbData->ErrText() : QString());
}

QString GetAutoCodeByTbl(long lngID, QString& strTableName, bool& bAutoCode, QString& strPreCode, QString& strFormat,
                         QString& strDateField) {
    RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From DBTblList Where ID= ") + QString::number(lngID))
                             : nullptr;
    if (!rs || rs->Eof()) return QString();
    auto read = [&](const char* name, QString& out) {
        if (rs->FieldIndex(QString::fromLatin1(name)) >= 0) out = CStr(rs->Fields(QString::fromLatin1(name)));
    };
    try {
        if (rs->FieldIndex(QStringLiteral("AutoCode")) >= 0) bAutoCode = CBool(CStr(rs->Fields(QStringLiteral("AutoCode"))));
    } catch (const VbError&) {
        Err::Clear(); // an empty flag leaves the caller's value
    }
    read("PreCode", strPreCode);
    read("DateField", strDateField);
    read("tblName", strTableName);
    read("Format", strFormat);
    return QString();
}
