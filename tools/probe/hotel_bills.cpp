// probe subcommands of hotel/mdlHotel: voucher types, unit look-up, bill and group totals, the
// minimum-charge line, a bill's lines in a grid, and a member's totals.
#include "Probe.h"

#include <QFile>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {

// Takes "--soft N" out of the arguments: the module after start-up (5 without it).
void takeSoft(Ctx& c) {
    // SoftID is global, so each command sets it through this function before doing other work.
    SoftID = 5;
    // The option is removed together with its value, so the commands' argument counts see only
    // their own: hotelcalc B1 --soft 7 leaves one argument. The bound i + 1 keeps the value in
    // range; a last --soft without a value stays in the list and counts as an argument.
    for (qsizetype i = 0; i + 1 < c.args.size(); ++i)
        if (c.args[i] == QLatin1String("--soft")) {
            SoftID = long(Val(c.args[i + 1]));
            c.args.remove(i, 2);
            return;
        }
}

QString num(double v) { return Hotel::NumberText(v); }


// Sets the global UserName once the account set is open, so the module functions run under the
// user from the command line, or Admin when none was given.
bool openSet(Ctx& c) {
    if (!ProbeOpenAccountSet(c)) return false;
    UserName = c.user.isEmpty() ? QStringLiteral("Admin") : c.user;
    return true;
}

// hotelordertype CMD ISHOTEL
int cmdOrderType(Ctx& c) {
    takeSoft(c);
    if (c.args.size() != 2) return usage(QStringLiteral("hotelordertype CMD ISHOTEL [--soft N]"));
    // Needs no account set, unlike the other commands here.
    println(QString::number(GetHotelOrderType(long(Val(c.args[0])), long(Val(c.args[1])))));
    return 0;
}

// hotelbycode CODE TABLEORSQL [FIELD]
int cmdByCode(Ctx& c) {
    takeSoft(c);
    if (c.args.size() < 2 || c.args.size() > 3) return usage(QStringLiteral("hotelbycode CODE TABLEORSQL [FIELD] [--soft N]"));
    if (!openSet(c)) return 1;
    // A null result means no bill was returned. That is printed as "none" with exit code 0, so a
    // caller must read the output to tell it from a hit.
    const auto h = GetHotelByCode(c.args[0], c.args[1], c.args.size() > 2 ? c.args[2] : QStringLiteral("Code"));
    if (!h) {
        println(QStringLiteral("none"));
        return 0;
    }
    for (const Hotel::Field& f : Hotel::Fields()) println(QString::fromLatin1(f.name) + u'\t' + Hotel::FieldText(*h, f.ptr));
    return 0;
}

// hotelcalc BILLCODE
int cmdCalc(Ctx& c) {
    takeSoft(c);
    if (c.args.size() != 1) return usage(QStringLiteral("hotelcalc BILLCODE [--soft N]"));
    if (!openSet(c)) return 1;
    clsHotel h;
    // The record starts blank and is filled by the call. On failure the reason is taken from the
    // last error log line, and the exit code stays 0.
    if (!CalcHotel(c.args[0], &h)) {
        println(QStringLiteral("error\t") + ProbeLastErrLogLine());
        return 0;
    }
    println(QStringLiteral("TotalPrice\t") + num(h.TotalPrice));
    println(QStringLiteral("TotalSumHK\t") + num(h.TotalSumHK));
    return 0;
}

// hotelcalcs TABLE CODE [--recalc]
int cmdCalcs(Ctx& c) {
    takeSoft(c);
    // Taken out before the count is checked, so the switch may stand anywhere among the arguments.
    const bool recalc = c.args.removeAll(QStringLiteral("--recalc")) > 0;
    if (c.args.size() != 2) return usage(QStringLiteral("hotelcalcs TABLE CODE [--recalc] [--soft N]"));
    if (!openSet(c)) return 1;
    // The totals are worked out on an existing record, so it is fetched first. The command line
    // gives table then code, while the look-up wants code then table.
    const auto h = GetHotelByCode(c.args[1], c.args[0], QStringLiteral("Code"));
    if (!h) {
        println(QStringLiteral("none"));
        return 0;
    }
    // Updates the fetched record in place; the totals printed below are read from that same
    // object.
    if (!CalcHotels(*h, recalc, c.args[0])) {
        println(QStringLiteral("error\t") + ProbeLastErrLogLine());
        return 0;
    }
    println(QStringLiteral("TotalPrice\t") + num(h->TotalPrice));
    println(QStringLiteral("YJMoney\t") + num(h->YJMoney));
    println(QStringLiteral("TotalSumHK\t") + num(h->TotalSumHK));
    return 0;
}

// hotelminline add|del CODE BILLCODE [MINCONSUME TOTALPRICE]
int cmdMinLine(Ctx& c) {
    takeSoft(c);
    const QString use = QStringLiteral("hotelminline add|del CODE BILLCODE [MINCONSUME TOTALPRICE] [--soft N]");
    // The two amounts come together or not at all: three or five arguments pass, four do not.
    if (c.args.size() != 3 && c.args.size() != 5) return usage(use);
    const bool add = c.args[0] == QLatin1String("add");
    if (!add && c.args[0] != QLatin1String("del")) return usage(use);
    if (!openSet(c)) return 1;
    clsHotel h;
    h.Code = c.args[1];
    h.BillCode = c.args[2];
    // Without the amounts, MinConsume and TotalPrice keep the values of a new record.
    if (c.args.size() == 5) {
        h.MinConsume = Val(c.args[3]);
        h.TotalPrice = Val(c.args[4]);
    }
    // Only the chosen call runs; both report failure by returning false, with the reason read from
    // the log.
    if (add ? AddMinConsumeLine(h) : DelMinConsumeLine(h)) println(QStringLiteral("ok"));
    else println(QStringLiteral("error\t") + ProbeLastErrLogLine());
    return 0;
}

// hotellines TABLE|- BILLCODES [ACTION]...
int cmdLines(Ctx& c) {
    takeSoft(c);
    const QString use = QStringLiteral("hotellines TABLE|- BILLCODES [add=CODE:NAME:MTLTYPE:AMOUNT:PRICE[:CODEEX[:CUSTEXT1]] | "
                                       "save | stop=ROW:1|0 | show=CODE]... [--soft N]");
    if (c.args.size() < 2) return usage(use);
    if (!openSet(c)) return 1;
    // Empty parts are dropped, so B1,,B2 means two bills.
    const QStringList bills = c.args[1].split(u',', Qt::SkipEmptyParts);
    GridModel g;
    const QStringList keys{QStringLiteral("Code"),  QStringLiteral("Name"),   QStringLiteral("Amount"),
                           QStringLiteral("OriginPrice"), QStringLiteral("CJPrice"), QStringLiteral("Agio"),
                           QStringLiteral("Price"), QStringLiteral("SumP"),   QStringLiteral("CodeEx"),
                           QStringLiteral("CusText1"), QStringLiteral("Remark")};
    g.SetCols(int(keys.size()) + 1);
    g.SetFixedCols(1);
    // Starts with the header row alone; lines are added below it by loading or by the add action.
    g.SetRows(1);
    g.SetFixedRows(1);
    for (int i = 0; i < keys.size(); ++i) g.SetColKey(i + 1, keys[i]);
    // A dash as table loads nothing, leaving an empty grid for add. The last argument is true for
    // the first bill only.
    if (c.args[0] != QLatin1String("-"))
        for (int i = 0; i < bills.size(); ++i) LoadPropMtlRs(&g, c.args[0], bills[i], i == 0);
    auto bill = std::make_shared<clsHotel>();
    // Only the first bill code is put in the record that save and stop receive, even when lines of
    // several bills are loaded. With no codes, value(0) gives an empty string.
    bill->BillCode = bills.value(0);
    // Actions run in the order given on the same grid, so an added line must come before the save
    // that is to include it.
    for (qsizetype a = 2; a < c.args.size(); ++a) {
        const QString& arg = c.args[a];
        const qsizetype eq = arg.indexOf(u'=');
        const QString op = eq < 0 ? arg : arg.left(eq);
        const QStringList v = eq < 0 ? QStringList() : arg.mid(eq + 1).split(u':');
        // Five parts are required; CodeEx and CusText1 may be left out and are then empty. A colon
        // always separates, so no part can contain one.
        if (op == QLatin1String("add") && v.size() >= 5) {
            auto line = std::make_shared<clsMtl>();
            line->Code = v[0];
            line->Name = v[1];
            line->MtlType = long(Val(v[2]));
            line->SetAmount(Val(v[3]));
            line->SetOriginPrice(Val(v[4]));
            line->CodeEx = v.value(5);
            line->CusText1 = v.value(6);
            // The old row count is the index of the new row: with a header and two lines Rows() is
            // 3, the grid grows to 4 and the line goes into row 3.
            const int row = g.Rows();
            g.SetRows(row + 1);
            UpdateMtlToGrid(&g, line, row, true);
        } else if (op == QLatin1String("save")) {
            println(QStringLiteral("saved\t") + (SaveXFMX(&g, bill.get()) ? QStringLiteral("True") : QStringLiteral("False")));
        } else if (op == QLatin1String("stop") && v.size() == 2) {
            // ROW counts from 1 below the header: with one fixed row, ROW 2 is grid row 1 + 2 - 1
            // = 2. The row is selected first because ProcEditStopJS is given no row number.
            g.SetRow(g.FixedRows() + int(Val(v[0])) - 1);
            ProcEditStopJS(&g, bill.get(), long(Val(v[1])));
        } else if (op == QLatin1String("show") && v.size() == 1) {
            // A dash stands for an empty code.
            UpdateGridShow(&g, v[0] == QLatin1String("-") ? QString() : v[0]);
        } else {
            // Actions before the bad one have already taken effect, including a save, but the rows
            // are not printed.
            return usage(use);
        }
    }
    // Prints the grid as all actions left it. Hidden rows are listed too, marked 1 in the last
    // column, so the effect of show can be seen; rows without a goods line are skipped.
    for (int row = g.FixedRows(); row < g.Rows(); ++row) {
        const auto line = GetRowMtl(g, row);
        if (!line) continue;
        println(QStringLiteral("row\t") + line->BillCode + u'\t' + line->Code + u'\t' + line->Name + u'\t' +
                num(line->Amount()) + u'\t' + num(line->SumP()) + u'\t' + QString::number(line->StopJS) + u'\t' +
                (g.RowHidden(row) ? QStringLiteral("1") : QStringLiteral("0")));
    }
    return 0;
}

// hotelmemtotals TABLE CODE
int cmdMemTotals(Ctx& c) {
    takeSoft(c);
    if (c.args.size() != 2) return usage(QStringLiteral("hotelmemtotals TABLE CODE [--soft N]"));
    if (!openSet(c)) return 1;
    // The totals are updated first and then read from the Member table, so the output is what was
    // stored. A code with no member row prints "none".
    UpdateMemberTotals(c.args[0], c.args[1]);
    RecordsetPtr p = gDbData->OpenRsParams(QStringLiteral("Select TotalJE, TotalJF, TotalXF, TotalXFCZK From Member Where Code=?"),
                                           {c.args[1]});
    if (!p || p->Eof()) {
        println(QStringLiteral("none"));
        return 0;
    }
    println(CStr(p->Fields(0)) + u'\t' + CStr(p->Fields(1)) + u'\t' + CStr(p->Fields(2)) + u'\t' + CStr(p->Fields(3)));
    return 0;
}

// Has the same name as the object in the other probe source; the unnamed namespace keeps the two
// apart.
const ProbeRegistrar registrar{
    {"hotelordertype", cmdOrderType}, {"hotelbycode", cmdByCode},   {"hotelcalc", cmdCalc},
    {"hotelcalcs", cmdCalcs},         {"hotelminline", cmdMinLine}, {"hotellines", cmdLines},
    {"hotelmemtotals", cmdMemTotals},
};

} // namespace
