// probe subcommands of the voucher store: kinds, the header record, storing and the running totals, on
// the account set of --db/--pg as the --user user.
#include "Probe.h"

#include "app/Globals.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "util/vb.h"

namespace {

bool storeOpen(const Ctx& c) {
    return ProbeOpenAccountSet(c) && ProbeLoginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user);
}

QString tf(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Applies NAME=VALUE assignments in order through the record's fields and setters; false on an unknown one.
bool assign(clsOrder& o, const QStringList& items) {
    for (const QString& item : items) {
        const int eq = item.indexOf(u'=');
        if (eq < 1 || !SetOrderField(o, item.left(eq), item.mid(eq + 1))) {
            QTextStream(stderr) << "no field " << item << '\n';
            return false;
        }
    }
    return true;
}

int cmdVKind(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("vkind KIND..."));
    for (const QString& a : c.args) {
        const long kind = long(Val(a));
        QString caption;
        const bool shown = GetRelOrderCaption(kind, caption);
        println(QString::number(kind) + u'\t' + GetOrderTableName(kind) + u'\t' + GetDetailTableName(kind) + u'\t' +
                QString::number(GetRelOrderType(kind)) + u'\t' + tf(shown) + u'\t' + caption);
    }
    return 0;
}

int cmdOrderInfo(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("orderinfo ID"));
    if (!storeOpen(c)) return 1;
    long child = 0, soft = 0, io = 0, rel = 0;
    QString caption, pre, format, parent, rpt;
    InitOrderInfo(long(Val(c.args[0])), child, caption, soft, io, pre, format, rel, parent, rpt);
    for (const QString& v : {QString::number(child), caption, QString::number(soft), QString::number(io), pre, format,
                             QString::number(rel), parent, rpt})
        println(v);
    return 0;
}

int cmdVRec(Ctx& c) {
    QStringList items = c.args;
    const bool clone = items.removeAll(QStringLiteral("--clone")) > 0;
    clsOrder o;
    if (!assign(o, items)) return 2;
    if (clone) o = o.Clone();
    for (const char* name : {"TotalSumHK", "TotalPrice", "WSFMoney", "GetZLMoney", "YHMoney", "HasSCD", "HasCW"})
        println(QString::fromLatin1(name) + u'\t' + GetOrderField(o, QString::fromLatin1(name)));
    return 0;
}

int cmdVStore(Ctx& c) {
    if (c.args.size() < 3) return usage(QStringLiteral("vstore add|edit|exists|del|void|get KIND CODE [FIELD=VALUE]..."));
    if (!storeOpen(c)) return 1;
    const QString op = c.args[0];
    clsOrder o;
    o.SetOrderType(long(Val(c.args[1])));
    o.Code = c.args[2];
    if (!assign(o, c.args.mid(3))) return 2;
    bool result = false;
    if (op == QLatin1String("add")) result = AddOrder(o);
    else if (op == QLatin1String("edit")) result = EditOrder(o);
    else if (op == QLatin1String("exists")) result = IsExistOrder(o);
    else if (op == QLatin1String("del")) result = DelOrder(o);
    else if (op == QLatin1String("void")) result = VoidOrder(o);
    else if (op == QLatin1String("get")) {
        RecordsetPtr rs;
        result = GetOrderInfo(o, o.OrderType(), rs);
    } else {
        return usage(QStringLiteral("vstore add|edit|exists|del|void|get KIND CODE [FIELD=VALUE]..."));
    }
    println(tf(result));
    println(QStringLiteral("ID\t") + QString::number(o.ID));
    if (op == QLatin1String("get"))
        for (const QString& name : OrderFieldNames()) println(name + u'\t' + GetOrderField(o, name));
    return 0;
}

int cmdCrm(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("crm KIND CODE"));
    if (!storeOpen(c)) return 1;
    clsOrder o;
    o.SetOrderType(long(Val(c.args[0])));
    o.Code = c.args[1];
    RecordsetPtr rs;
    GetOrderInfo(o, o.OrderType(), rs);
    UpdateCrmInfoByOrder(o);
    const long kind = o.OrderType();
    const bool vendor = kind == 31 || kind == 33 || kind == 71;
    const bool customer = kind == 41 || kind == 42 || kind == 48 || kind == 81;
    RecordsetPtr p;
    if (vendor || customer)
        p = gDbData->OpenRsParams(QStringLiteral("Select TotalJE, TotalYSFMoney, TotalWSFMoney From ") +
                                      (vendor ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer")) +
                                      QStringLiteral(" Where Code=? And Name=?"),
                                  {o.CustomerCode, vendor ? o.Vender : o.Customer});
    if (!p || p->Eof()) {
        println(QStringLiteral("none"));
        return 0;
    }
    println(CStr(p->Fields(0)) + u'\t' + CStr(p->Fields(1)) + u'\t' + CStr(p->Fields(2)));
    return 0;
}

int cmdMemTotals(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("memtotals TABLE ID CODE"));
    if (!storeOpen(c)) return 1;
    const long id = long(Val(c.args[1]));
    UpdateMemberTotals(c.args[0], id, c.args[2]);
    RecordsetPtr p = gDbData->OpenRsParams(QStringLiteral("Select TotalJE, TotalJF, TotalXF, TotalXFCZK From Member Where ID=?"),
                                           {qint32(id)});
    if (!p || p->Eof()) {
        println(QStringLiteral("none"));
        return 0;
    }
    println(CStr(p->Fields(0)) + u'\t' + CStr(p->Fields(1)) + u'\t' + CStr(p->Fields(2)) + u'\t' + CStr(p->Fields(3)));
    return 0;
}

const ProbeRegistrar registrar{
    {"vkind", cmdVKind}, {"orderinfo", cmdOrderInfo}, {"vrec", cmdVRec},
    {"vstore", cmdVStore}, {"crm", cmdCrm},          {"memtotals", cmdMemTotals},
};

} // namespace
