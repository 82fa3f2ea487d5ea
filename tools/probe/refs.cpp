// probe subcommands of the referenced-voucher figures: the advance voucher of an audited order and the
// report window's recomputation of an order's executed quantities.
#include "Probe.h"

#include <QDate>
#include <QDateEdit>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "util/Clock.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Fee.h"
#include "vouchers/mdlJxc_Rel.h"

namespace {

// advance KIND CODE: the stored order's advance voucher, the date control showing today.
int cmdAdvance(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("advance KIND CODE"));
    if (!ProbeStartAs(c)) return 1;
    clsOrder o;
    o.SetOrderType(long(Val(c.args[0])));
    o.Code = c.args[1];
    RecordsetPtr rs;
    GetOrderInfo(o, o.OrderType(), rs);
    QDateEdit dtp;
    dtp.setDate(Now().date());
    println(CStr(UpdateOrderToAdvance(o, &dtp)));
    RecordsetPtr adv = gDbData->OpenRsParams(
        QStringLiteral("Select Code From JXC_SFB Where RelBillCode=? And OrderType In (71, 81) Order By ID"), {o.Code});
    println(adv && !adv->Eof() ? CStr(adv->Fields(0)) : QString());
    return 0;
}

// relexec CODE EXECKIND RELKIND [OWNCODE]: the recomputation, then FlagF and YTMoney of the voucher
// and CLCode, Amount, AmountExec of each of its lines.
int cmdRelExec(Ctx& c) {
    if (c.args.size() != 3 && c.args.size() != 4) return usage(QStringLiteral("relexec CODE EXECKIND RELKIND [OWNCODE]"));
    if (!ProbeStartAs(c)) return 1;
    const QString code = c.args[0];
    const long execKind = long(Val(c.args[1])), relKind = long(Val(c.args[2]));
    clsOrder own;
    own.SetOrderType(execKind);
    if (c.args.size() == 4) {
        own.Code = c.args[3];
        RecordsetPtr rs;
        GetOrderInfo(own, execKind, rs);
    }
    UpdateRelOrderExec(code, execKind, relKind, c.args.size() == 4 ? &own : nullptr);
    UpdateRelOrderFlag(code, relKind, execKind);
    const QString head = GetOrderTableName(relKind), lines = GetDetailTableName(relKind);
    if (IsPlainIdent(head)) {
        RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From ") + head + QStringLiteral(" Where Code=?"), {code});
        if (rs && !rs->Eof())
            println(QStringLiteral("head\t") + ProbeCell(rs->Fields(QStringLiteral("FlagF"))) + u'\t' +
                    ProbeCell(rs->Fields(QStringLiteral("YTMoney"))));
    }
    if (IsPlainIdent(lines)) {
        RecordsetPtr rs = gDbData->OpenRsParams(
            QStringLiteral("Select CLCode, Amount, AmountExec From ") + lines + QStringLiteral(" Where BillCode=? Order By OrderNo, ID"), {code});
        for (; rs && !rs->Eof(); rs->MoveNext())
            println(ProbeCell(rs->Fields(0)) + u'\t' + ProbeCell(rs->Fields(1)) + u'\t' + ProbeCell(rs->Fields(2)));
    }
    return 0;
}

const ProbeRegistrar registrar{
    {"advance", cmdAdvance},
    {"relexec", cmdRelExec},
};

} // namespace
