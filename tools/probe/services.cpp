// probe subcommands of services/: drop-down lists, document numbers, units, member grades and the
// recordset helpers, on the account set of --db/--pg as the --user user.
#include "Probe.h"

#include "app/Globals.h"
#include "app/LoginLog.h"
#include "app/StartLists.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/MachineInfo.h"
#include "services/CalcParmDict.h"
#include "services/Globals.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The account set opened and the user logged in as an opening of the main window does it: start lists,
// rights, discount types, department; this run's identity for the number reservations.
bool svcOpen(const Ctx& c) {
    if (!ProbeOpenAccountSet(c) || !ProbeLoginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user)) return false;
    ComputerName = GetMachineName();
    StartTime = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    CheckServiceTables(*gDbData);
    InitSysComboList(*gDbData);
    InitYHType();
    MemGradeDict.RemoveAll();
    LoadUserDept(UserName);
    return true;
}

QString svcNum(double v) { return CStr(v); }

// ordercode TYPE PRECODE FORMAT DATE: the number, then the date handed back.
int cmdOrderCode(Ctx& c) {
    if (c.args.size() != 4) return usage(QStringLiteral("ordercode TYPE PRECODE FORMAT DATE"));
    if (!svcOpen(c)) return 1;
    QString date = c.args[3];
    println(GetOrderCode(c.args[0].toLong(), c.args[1], c.args[2], date));
    println(date);
    return 0;
}

// ordercodeex TABLE FIELD PRECODE FORMAT DATE DATEFIELD [OBJID]
int cmdOrderCodeEx(Ctx& c) {
    if (c.args.size() != 6 && c.args.size() != 7)
        return usage(QStringLiteral("ordercodeex TABLE FIELD PRECODE FORMAT DATE DATEFIELD [OBJID]"));
    if (!svcOpen(c)) return 1;
    QString date = c.args[4];
    println(GetOrderCodeEx(c.args.size() > 6 ? c.args[6].toLong() : 0, c.args[0], c.args[1], c.args[2], c.args[3], date,
                           c.args[5]));
    println(date);
    return 0;
}

// autocode ID: the numbering columns of a record form.
int cmdAutoCode(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("autocode ID"));
    if (!svcOpen(c)) return 1;
    QString table, pre, format, dateField;
    bool autoCode = false;
    GetAutoCodeByTbl(c.args[0].toLong(), table, autoCode, pre, format, dateField);
    println(QStringList{table, autoCode ? QStringLiteral("True") : QStringLiteral("False"), pre, format, dateField}.join(u'\t'));
    return 0;
}

// units conv FROM TO | rate NAME | money NAME | interval WORD
int cmdUnits(Ctx& c) {
    const QString op = c.args.value(0);
    const bool ok = (op == QLatin1String("conv") && c.args.size() == 3) ||
                    ((op == QLatin1String("rate") || op == QLatin1String("money") || op == QLatin1String("interval")) &&
                     c.args.size() == 2);
    if (!ok) return usage(QStringLiteral("units conv FROM TO | rate NAME | money NAME | interval WORD"));
    if (op == QLatin1String("interval")) {
        println(GetDateInterval(c.args[1]));
        return 0;
    }
    if (!svcOpen(c)) return 1;
    QString base;
    if (op == QLatin1String("conv")) println(svcNum(GetUnitConvRate(c.args[1], c.args[2])));
    else if (op == QLatin1String("rate")) println(svcNum(GetUnitRate(c.args[1], base)) + u'\t' + base);
    else println(svcNum(GetMoneyRate(c.args[1], base)) + u'\t' + base);
    return 0;
}

// memgrade MEMBERID POINTS: True or False, then the member's grade and rate.
int cmdMemGrade(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("memgrade MEMBERID POINTS"));
    if (!svcOpen(c)) return 1;
    println(UpdateMemberAgio(c.args[0].toLong(), Val(c.args[1])) ? QStringLiteral("True") : QStringLiteral("False"));
    if (RecordsetPtr rs = OpenRsByID(c.args[0].toLong(), nullptr, QStringLiteral("Member")); rs && !rs->Eof())
        println(CStr(rs->Fields(QStringLiteral("MemGrade"))) + u'\t' + svcNum(Val(rs->Fields(QStringLiteral("YHAgio")))));
    return 0;
}

// yhtypes: the discount types as loaded.
int cmdYHTypes(Ctx& c) {
    if (!c.args.isEmpty()) return usage(QStringLiteral("yhtypes"));
    if (!svcOpen(c)) return 1;
    for (int i = 0; i < YHTypeDict.Count(); ++i) {
        const clsCalcParm& t = YHTypeDict.Items()[i];
        println(YHTypeDict.Keys()[i] + u'\t' + t.Name + u'\t' + svcNum(t.Value) + u'\t' + t.Code);
    }
    return 0;
}

// rshelp OP ARGS...: one recordset helper.
int cmdRsHelp(Ctx& c) {
    const QString use = QStringLiteral(
        "rshelp value ID TABLE FIELD | byname NAME TABLE FIELD | exists TABLE VALUE FIELD | count FROMTEXT | "
        "sum TABLE PARENTID EXPR COND | scalar SQL | fields TABLE | typelist CODE [TABLE] | griddisp GRIDTYPE FIELD | "
        "text GRIDTYPE TABLE ID [1] | usertable TABLE FORCE SUFFIX");
    const QString op = c.args.value(0);
    const QStringList a = c.args.mid(1);
    struct Arity {
        const char* op;
        int min, max;
    };
    static const Arity arity[] = {{"value", 3, 3},    {"byname", 3, 3},  {"exists", 3, 3},    {"count", 1, 1},
                                  {"sum", 4, 4},      {"scalar", 1, 1},  {"fields", 1, 1},    {"typelist", 1, 2},
                                  {"griddisp", 2, 2}, {"text", 3, 4},    {"usertable", 3, 3}};
    bool known = false;
    for (const Arity& x : arity)
        if (op == QLatin1String(x.op)) known = a.size() >= x.min && a.size() <= x.max;
    if (!known) return usage(use);
    if (!svcOpen(c)) return 1;
    if (op == QLatin1String("value")) {
        println(GetValueByName(a[0].toLong(), a[1], a[2]).toString());
    } else if (op == QLatin1String("byname")) {
        println(GetValueByNameEx(a[0], a[1], a[2]).toString());
    } else if (op == QLatin1String("exists")) {
        println(IsExistRs(a[0], a[1], a[2]) ? QStringLiteral("True") : QStringLiteral("False"));
    } else if (op == QLatin1String("count")) {
        println(QString::number(GetRsCount(a[0])));
    } else if (op == QLatin1String("sum")) {
        println(svcNum(GetSumByObjID(gDbData.get(), a[0], a[1].toLong(), a[2], a[3])));
    } else if (op == QLatin1String("scalar")) {
        println(svcNum(GetScalarBySql(gDbData.get(), a[0])));
    } else if (op == QLatin1String("fields")) {
        try {
            println(GetFieldList(a[0]));
        } catch (const VbError& e) {
            QTextStream(stderr) << e.Description << '\n';
            return 1;
        }
    } else if (op == QLatin1String("typelist")) {
        println(GetTypeListString(a[0], a.value(1)));
    } else if (op == QLatin1String("griddisp")) {
        CalcParmDict dict;
        println(LoadGridDispList(a[0].toLong(), dict, a[1]));
    } else if (op == QLatin1String("text")) {
        if (GridDispDict().isEmpty()) InitGridDispFromDB();
        RecordsetPtr rs = OpenRsByID(a[2].toLong(), nullptr, a[1]);
        const QString text = GetTextFromRs(a[0].toLong(), rs.get(), a.size() > 3 ? a[3].toLong() : 0).toString();
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) println(line);
    } else {
        println(MakeUserTable(a[0], CBool(a[1]), a[2]));
    }
    return 0;
}

const ProbeRegistrar registrar{
    {"ordercode", cmdOrderCode}, {"ordercodeex", cmdOrderCodeEx},
    {"autocode", cmdAutoCode},   {"units", cmdUnits},       {"memgrade", cmdMemGrade},   {"yhtypes", cmdYHTypes},
    {"rshelp", cmdRsHelp},
};

} // namespace
