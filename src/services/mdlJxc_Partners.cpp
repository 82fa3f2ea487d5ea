// The partner a voucher names: its master row found by the code and name the voucher carries, the ID the
// voucher stores of it, the vouchers that keep a partner from being deleted and the check of both.
#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "services/ServiceGlobals.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "util/vb.h"

#include <QSet>

namespace {

// Vendor kinds: orders, receipts, returns, cash purchases, payments and payment applications.
bool isVendorKind(long kind) {
    return kind == 1 || kind == 9 || kind == 10 || kind == 31 || kind == 33 || kind == 36 || kind == 71 || kind == 101;
}
bool isCustomerKind(long kind) {
    return kind == 2 || kind == 6 || kind == 41 || kind == 42 || kind == 44 || kind == 45 || kind == 48 || kind == 81;
}
bool isMemberKind(long kind) { return kind == 46 || kind == 47; }

QString kindList(bool vendor) {
    return vendor ? QStringLiteral("1,9,10,31,33,36,71,101") : QStringLiteral("2,6,41,42,44,45,48,81");
}

// The header tables whose vouchers name partners.
const char* const kPartnerHeaders[] = {"JXC_Order", "JXC_IOCK", "JXC_SFB", "JXC_SQD"};

struct Side {
    QString table;      // Pub_Vender, Pub_Customer or Member
    QString nameColumn; // the voucher's column that holds the partner's name
};

Side sideOfKind(long kind) {
    if (isVendorKind(kind)) return {QStringLiteral("Pub_Vender"), QStringLiteral("Vender")};
    if (isMemberKind(kind) || (isCustomerKind(kind) && CustomerIsMember == 1))
        return {QStringLiteral("Member"), QStringLiteral("Customer")};
    if (isCustomerKind(kind)) return {QStringLiteral("Pub_Customer"), QStringLiteral("Customer")};
    return {};
}

// The voucher kinds that name a partner of that table (lower case): none for customers while customers
// are members.
QString kindsOfTable(const QString& table) {
    if (table == QLatin1String("pub_vender")) return kindList(true);
    if (table == QLatin1String("pub_customer")) return CustomerIsMember == 1 ? QString() : kindList(false);
    if (table == QLatin1String("member"))
        return CustomerIsMember == 1 ? QStringLiteral("46,47,") + kindList(false) : QStringLiteral("46,47");
    return QString();
}

// The voucher's own caption, else its kind's (a voucher stored by the probe or an import may carry none).
QString caption(const Recordset& rs) {
    const QString c = rs.FieldText(rs.FieldIndex(QStringLiteral("OrderCaption"))).trimmed();
    if (!c.isEmpty()) return c;
    long childGridType = 0, softID = 0, inOutType = 0, relGridType = 0;
    QString kindCaption, preCode, format, parentPath, rptFileName;
    InitOrderInfo(long(Val(CStr(rs.Fields(QStringLiteral("OrderType"))))), childGridType, kindCaption, softID, inOutType,
                  preCode, format, relGridType, parentPath, rptFileName);
    return kindCaption.isEmpty() ? QStringLiteral("单据") : kindCaption;
}

} // namespace

QString OrderPartnerTable(long lngOrderType) { return sideOfKind(lngOrderType).table; }

long OrderPartnerID(const clsOrder& cOrder) {
    const Side side = sideOfKind(cOrder.OrderType());
    if (side.table.isEmpty() || !gDbData) return 0;
    const QString name = side.nameColumn == QLatin1String("Vender") ? cOrder.Vender : cOrder.Customer;
    if (name.trimmed().isEmpty() && cOrder.CustomerCode.trimmed().isEmpty()) return 0;
    // Code and name, as the running totals match the row; a code alone where the voucher carries no name.
    RecordsetPtr rs = name.trimmed().isEmpty()
                          ? gDbData->OpenRsParams(QStringLiteral("Select ID From ") + side.table +
                                                      QStringLiteral(" Where Code=? Order By ID"),
                                                  {cOrder.CustomerCode})
                          : gDbData->OpenRsParams(QStringLiteral("Select ID From ") + side.table +
                                                      QStringLiteral(" Where Coalesce(Code,'')=? And Name=? Order By ID"),
                                                  {cOrder.CustomerCode, name});
    if (!rs || rs->Eof()) return 0;
    return long(Val(CStr(rs->Fields(0))));
}

QString PartnerDelRefusal(const QString& strTable, long lngID) {
    clsDbAdo* db = gDbData.get();
    const QString t = strTable.toLower();
    const bool vendor = t == QLatin1String("pub_vender"), customer = t == QLatin1String("pub_customer"),
               member = t == QLatin1String("member");
    if (!db || (!vendor && !customer && !member)) return QString();
    RecordsetPtr self = db->OpenRsParams(QStringLiteral("Select Code, Name From ") + strTable + QStringLiteral(" Where ID=?"),
                                         {qlonglong(lngID)});
    if (!self || self->Eof()) return QString();
    const QString code = CStr(self->Fields(0)), name = CStr(self->Fields(1));
    self->Close();
    const QString nameColumn = vendor ? QStringLiteral("Vender") : QStringLiteral("Customer");
    const QString kinds = kindsOfTable(t);
    QStringList named;
    int count = 0;
    auto take = [&](RecordsetPtr rs, const QString& what) {
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            ++count;
            if (named.size() < 5) named << (what.isEmpty() ? caption(*rs) : what) + u' ' + rs->FieldText(rs->FieldIndex(QStringLiteral("Code")));
        }
        return rs != nullptr;
    };
    bool read = true;
    // By the ID the voucher stores, or by the code and name it carries (vouchers from before the ID was kept).
    if (!kinds.isEmpty())
        for (const char* h : kPartnerHeaders) {
            const QString header = QLatin1String(h);
            if (!db->IsHasTable(header)) continue;
            read = take(db->OpenRsParams(QStringLiteral("Select Code, OrderCaption, OrderType From ") + header + QStringLiteral(" Where OrderType In (") +
                                             kinds + QStringLiteral(") And (ObjID=? Or (Coalesce(CustomerCode,'')=? And ") +
                                             nameColumn + QStringLiteral("=?)) Order By BillDate, ID"),
                                         {qlonglong(lngID), code, name}),
                        QString()) &&
                   read;
        }
    if (member) {
        if (db->IsHasTable(QStringLiteral("Mem_Pay")))
            read = take(db->OpenRsParams(QStringLiteral("Select Code From Mem_Pay Where ObjID=? Order By ID"), {qlonglong(lngID)}),
                        QStringLiteral("会员充值")) &&
                   read;
        if (!code.trimmed().isEmpty() && db->IsHasTable(QStringLiteral("Hotel_SFB")))
            read = take(db->OpenRsParams(QStringLiteral("Select Code From Hotel_SFB Where CustomerCode=? Order By ID"), {code}),
                        QStringLiteral("结账单")) &&
                   read;
    }
    const QString who = (vendor ? QStringLiteral("供应商[") : member ? QStringLiteral("会员[") : QStringLiteral("客户[")) +
                        (code.isEmpty() ? name : name.isEmpty() ? code : code + u' ' + name) + u']';
    // A partner whose vouchers cannot be read is not deleted either: they would be left naming nobody.
    if (!read) return who + QStringLiteral("的单据无法读取，不能删除！\r") + db->ErrText();
    if (count == 0) return QString();
    QString text = who + QStringLiteral("已有单据，不能删除：\r") + named.join(u'\r');
    if (count > named.size()) text += QStringLiteral("\r…等共") + QString::number(count) + QStringLiteral("张单据");
    return text;
}

PartnerRowKey PartnerKeyOf(clsDbAdo& db, const QString& table, long id) {
    const QString t = table.toLower();
    if (t != QLatin1String("pub_vender") && t != QLatin1String("pub_customer") && t != QLatin1String("member")) return {};
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Code, Name From ") + table + QStringLiteral(" Where ID=?"), {qlonglong(id)});
    if (!rs || rs->Eof()) return {};
    return {CStr(rs->Fields(0)), CStr(rs->Fields(1)), true};
}

bool PartnerRowWritten(clsDbAdo& db, const QString& table, long id, const PartnerRowKey& before, QString& why) {
    why.clear();
    const QString t = table.toLower();
    const bool vendor = t == QLatin1String("pub_vender"), customer = t == QLatin1String("pub_customer"),
               member = t == QLatin1String("member");
    if (!vendor && !customer && !member) return true;
    const PartnerRowKey now = PartnerKeyOf(db, table, id);
    if (!now.stored) return true;
    // The partner's form asks for a name; so does every other road that writes the row.
    if (now.name.trimmed().isEmpty()) {
        why = QStringLiteral("名称不能为空！");
        return false;
    }
    const QString kinds = kindsOfTable(t);
    if (kinds.isEmpty()) return true;
    const QString nameColumn = vendor ? QStringLiteral("Vender") : QStringLiteral("Customer");
    const QString who = vendor ? QStringLiteral("供应商") : member ? QStringLiteral("会员") : QStringLiteral("客户");
    const QString ofKinds = QStringLiteral(" Where OrderType In (") + kinds + QStringLiteral(") And ");
    const auto failed = [&] {
        why = db.ErrText();
        return false;
    };
    for (const char* h : kPartnerHeaders) {
        const QString header = QLatin1String(h);
        if (!db.IsHasTable(header)) continue;
        // Vouchers from before the ID was kept name it by the code and name it had: they are its own.
        if (before.stored &&
            !db.ExecSQLParams(QStringLiteral("Update ") + header + QStringLiteral(" Set ObjID=?") + ofKinds +
                                  QStringLiteral("Coalesce(ObjID,0)=0 And Coalesce(CustomerCode,'')=? And ") + nameColumn + QStringLiteral("=?"),
                              {qlonglong(id), before.code, before.name}))
            return failed();
        // Another partner's vouchers carry the code it takes (new, or changed): it would take them over.
        const bool codeTaken = !before.stored || before.code.trimmed().compare(now.code.trimmed(), Qt::CaseInsensitive) != 0;
        if (codeTaken && !now.code.trimmed().isEmpty()) {
            RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Code, OrderCaption, OrderType, ") + nameColumn + QStringLiteral(" From ") +
                                                  header + ofKinds + QStringLiteral("CustomerCode=? And Coalesce(ObjID,0)<>? Order By BillDate, ID"),
                                              {now.code, qlonglong(id)});
            if (!rs) return failed();
            if (!rs->Eof()) {
                why = who + QStringLiteral("编码[") + now.code + QStringLiteral("]已被其他") + who + QStringLiteral("[") + rs->FieldText(3) +
                      QStringLiteral("]的单据使用（") + caption(*rs) + u' ' + rs->FieldText(0) + QStringLiteral("），不能再用，请换一个编码！");
                return false;
            }
        }
        // Its vouchers follow its code and name: what it owes stays its own through a rename.
        if (!db.ExecSQLParams(QStringLiteral("Update ") + header + QStringLiteral(" Set CustomerCode=?, ") + nameColumn + QStringLiteral("=?") +
                                  ofKinds + QStringLiteral("ObjID=? And (Coalesce(CustomerCode,'')<>? Or Coalesce(") + nameColumn +
                                  QStringLiteral(",'')<>?)"),
                              {now.code, now.name, qlonglong(id), now.code, now.name}))
            return failed();
    }
    // A member's hotel settlements name it by its code.
    if (member && before.stored && before.code != now.code && !before.code.isEmpty() && db.IsHasTable(QStringLiteral("Hotel_SFB")) &&
        !db.ExecSQLParams(QStringLiteral("Update Hotel_SFB Set CustomerCode=? Where CustomerCode=?"), {now.code, before.code}))
        return failed();
    if (member) return true;
    clsOrder o;
    o.SetOrderType(vendor ? 31 : 41);
    o.CustomerCode = now.code;
    (vendor ? o.Vender : o.Customer) = now.name;
    UpdateCrmInfoByOrder(o);
    return true;
}

bool ReconcilePartnerNames(QStringList& lines) {
    clsDbAdo* db = gDbData.get();
    if (!db) return false;
    // Every partner row's code and ID, per table.
    struct Rows {
        QSet<QString> codes;
        QHash<long, std::pair<QString, QString>> ids; // code and name
    };
    QHash<QString, Rows> rows;
    for (const char* t : {"Pub_Vender", "Pub_Customer", "Member"}) {
        const QString table = QLatin1String(t);
        if (!db->IsHasTable(table)) continue;
        RecordsetPtr rs = db->OpenRs(QStringLiteral("Select ID, Code, Name From ") + table);
        if (!rs) return false;
        Rows& r = rows[table.toLower()];
        for (; !rs->Eof(); rs->MoveNext()) {
            r.ids.insert(long(Val(CStr(rs->Fields(0)))), {rs->FieldText(1), rs->FieldText(2)});
            r.codes.insert(rs->FieldText(1).trimmed().toLower());
        }
    }
    for (const char* h : kPartnerHeaders) {
        const QString header = QLatin1String(h);
        if (!db->IsHasTable(header)) continue;
        RecordsetPtr rs = db->OpenRs(QStringLiteral("Select Code, OrderType, ObjID, CustomerCode, Vender, Customer From ") + header +
                                     QStringLiteral(" Order By ID"));
        if (!rs) return false;
        for (; !rs->Eof(); rs->MoveNext()) {
            const Side side = sideOfKind(long(Val(CStr(rs->Fields(1)))));
            if (side.table.isEmpty()) continue;
            const QString code = rs->FieldText(3).trimmed();
            const QString name = side.nameColumn == QLatin1String("Vender") ? rs->FieldText(4) : rs->FieldText(5);
            const long objId = long(Val(CStr(rs->Fields(2))));
            // A voucher is tied to its partner by the code (or the ID) it carries; a name alone ties it to none.
            if (code.isEmpty() && objId == 0) continue;
            const Rows& r = rows[side.table.toLower()];
            const QString who = header + u'\t' + rs->FieldText(0) + u'\t' + code + u'\t' + name;
            if (code.isEmpty() ? !r.ids.contains(objId) : !r.codes.contains(code.toLower()))
                lines << QStringLiteral("partner gone\t") + who;
            else if (objId == 0 && !name.trimmed().isEmpty())
                lines << QStringLiteral("partner ID missing\t") + who;
            // A partner's vouchers show the code and name its row holds: a rename reaches them.
            else if (const auto row = r.ids.constFind(objId);
                     objId != 0 && row != r.ids.constEnd() && (row->first.trimmed().compare(code, Qt::CaseInsensitive) != 0 || row->second != name))
                lines << QStringLiteral("partner renamed\t") + who + u'\t' + row->first + u'\t' + row->second;
        }
    }
    // A member's settlements name it by code alone.
    if (db->IsHasTable(QStringLiteral("Hotel_SFB")) && db->IsHasTable(QStringLiteral("Member"))) {
        RecordsetPtr rs = db->OpenRs(QStringLiteral("Select S.Code, S.CustomerCode, S.Customer From Hotel_SFB S Where Coalesce(S.CustomerCode,'')<>'' "
                                                    "And Not Exists (Select 1 From Member M Where M.Code=S.CustomerCode) Order By S.ID"));
        if (!rs) return false;
        for (; !rs->Eof(); rs->MoveNext())
            lines << QStringLiteral("partner gone\tHotel_SFB\t") + rs->FieldText(0) + u'\t' + rs->FieldText(1) + u'\t' + rs->FieldText(2);
    }
    return true;
}
