// probe subcommands of assets/: the depreciation calculator and the monthly depreciation run, plan and
// running-day upkeep, and the asset split.
#include "Probe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "assets/clsZJF.h"
#include "assets/dlgSplit.h"
#include "assets/mdlRpt.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "trees/mdlIndex.h"
#include "util/vb.h"
#include "wages/dlgInputDate.h"

namespace {

// One arg(name) call fills both %1 markers, so each of the two call forms shows the subcommand's
// own name.
const QString kZjfUsage = QStringLiteral(
    "%1 METHOD ORIGINVALUE ENDVALUE JRATE USEYEARS BEGINDATE CALCDATE [DELFLAG DELDATE] | %1 --id ASSETID CALCDATE");

// The calculator loaded from the arguments, or from the register row of --id, and calculated.
bool loadZjf(Ctx& c, const QString& name, clsZJF& z) {
    const QStringList& a = c.args;
    // The register form is recognised by exactly three arguments. With any other count, --id falls
    // through to the count check below and is not looked up.
    if (a.size() == 3 && a[0] == QLatin1String("--id")) {
        if (!ProbeOpenAccountSet(c)) return false;
        RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"),
                                                {qlonglong(Val(a[1]))});
        // A failed query and an empty result are reported alike, and the false return makes both
        // callers exit with 1.
        if (!rs || rs->Eof()) {
            QTextStream(stderr) << "no asset " << a[1] << '\n';
            return false;
        }
        // The date has to be in place before Serial gets the row: this path makes no Calc call,
        // and the callers read the results straight after it.
        z.CalcDate = a[2];
        z.Serial(true, *rs);
        return true;
    }
    // DELFLAG and DELDATE come as a pair, so seven or nine arguments are accepted and eight are
    // refused.
    if (a.size() != 7 && a.size() != 9) {
        usage(kZjfUsage.arg(name));
        return false;
    }
    z.ZJMethod = a[0];
    z.OriginValue = Val(a[1]);
    z.EndValue = Val(a[2]);
    z.JRate = Val(a[3]);
    z.UseYears = Val(a[4]);
    z.BeginDate = a[5];
    z.CalcDate = a[6];
    // Without the pair, DelFlag and DelDate keep the values a new clsZJF starts with. Every input
    // must be set before Calc, which takes no arguments.
    if (a.size() == 9) {
        z.DelFlag = CBool(a[7]);
        z.DelDate = a[8];
    }
    z.Calc();
    return true;
}

// Negative zero also compares equal to 0, so it is replaced by plain zero and the printed text
// never carries a sign on a zero.
QString zjfProbeNum(double v) { return CStr(QVariant(v == 0 ? 0.0 : v)); }

int cmdZjf(Ctx& c) {
    clsZJF z;
    if (!loadZjf(c, QStringLiteral("zjf"), z)) return 1;
    // The values are taken when the array is built, after loadZjf has calculated, and the order
    // here is the output order. A rate is scaled before it is rounded: a monthly rate of 0.0158333
    // becomes 1.58333 and prints as 1.58.
    const std::pair<const char*, QString> lines[] = {
        {"UseYears", zjfProbeNum(z.UseYears)},
        {"UseMonths", QString::number(z.UseMonths)},
        {"SYYears", QString::number(z.SYYears)},
        {"SYMonths", QString::number(z.SYMonths)},
        {"CurMonthZJVal", zjfProbeNum(z.CurMonthZJVal)},
        {"CurYearZJVal", zjfProbeNum(z.CurYearZJVal)},
        {"LjZjVal", zjfProbeNum(z.LjZjVal)},
        {"CurVal", zjfProbeNum(z.CurVal)},
        // In percent, to 2 decimals, as the calculator's text shows them.
        {"YearZJRate", zjfProbeNum(Round(z.YearZJRate * 100, 2))},
        {"MonthZJRate", zjfProbeNum(Round(z.MonthZJRate * 100, 2))},
    };
    for (const auto& [name, value] : lines) println(QString::fromLatin1(name) + u'\t' + value);
    return 0;
}

int cmdZjfMsg(Ctx& c) {
    clsZJF z;
    if (!loadZjf(c, QStringLiteral("zjfmsg"), z)) return 1;
    // The text uses CR LF between lines. Empty parts are dropped, so blank lines in the message do
    // not reach the output.
    for (const QString& line : z.GetMsg().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) println(line);
    return 0;
}

// zjrun YEAR MONTH [CONDITION]: the run as the asset list starts it, the period dialog answered with YEAR
// and MONTH.
int cmdZjRun(Ctx& c) {
    if (c.args.size() < 2 || c.args.size() > 3) return usage(QStringLiteral("zjrun YEAR MONTH [CONDITION]"));
    // The login is tried only once the account set is open, and Admin stands in when no user was
    // given.
    if (!ProbeOpenAccountSet(c) || !ProbeLoginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user)) return 1;
    CheckDeprTables(*gDbData);
    const QString year = c.args[0], month = c.args[1];
    // Must be installed before AutoEquipZJF, which asks for the period through this seam. The year
    // and month are captured by reference, so the handler is usable only while this function runs.
    mdlRptSeam::RunModal() = [&](QDialog* d) {
        // The cast is unchecked, so dlgInputDate must be the only dialog that the run opens
        // through the seam.
        auto* dlg = static_cast<dlgInputDate*>(d);
        dlg->show();
        dlg->txtYear->setText(year);
        dlg->cmbPeriod->setEditText(month);
        dlg->cmdOK->click();
        // If the dialog is still visible after OK, the period was not accepted. Cancel then closes
        // it, so the run gets a result instead of waiting for input.
        if (dlg->isVisible()) dlg->cmdCancel->click();
        return int(dlg->result());
    };
    QString condition = c.args.value(2);
    const ZJRunResult r = AutoEquipZJF(QString(), condition);
    // A refusal is a result too: it goes to standard output with the run's message, or as
    // "cancelled" when there is none, and the exit code is 1.
    if (!r.ok) {
        println(QStringLiteral("False\t") + (r.message.isEmpty() ? QStringLiteral("cancelled") : r.message));
        return 1;
    }
    // Counts the detail rows stored under the run's own id, so the figure comes from the database
    // and not from the run's return value. If the count cannot be read, 0 is printed.
    RecordsetPtr n = gDbData->OpenRsParams(QStringLiteral("Select Count(*) From Equip_ZJDetail Where PID=?"),
                                           {qlonglong(r.pid)});
    println(QStringLiteral("True\t%1\t%2\t%3").arg(r.pid).arg(r.zjDate).arg(n && !n->Eof() ? CLng(n->Fields(0)) : 0));
    return 0;
}

// ---- upkeep ----

bool upkOpen(Ctx& c, int argsMin, int argsMax, const QString& text) {
    // The argument count is checked first, so a mistyped call prints its usage without opening the
    // database. No login is made here, unlike in the commands that call ProbeStartAs.
    if (c.args.size() < argsMin || c.args.size() > argsMax) {
        usage(text);
        return false;
    }
    return ProbeOpenAccountSet(c);
}

// yyyy-mm-dd, with the time when it is not midnight; empty for null.
QString upkProbeDate(const QVariant& v) {
    if (v.isNull() || !IsDate(v)) return QString();
    const QDateTime d = CDate(v);
    // 2024-03-01 at midnight prints as 2024-03-01, while half past eight that morning prints as
    // 2024-03-01 08:30:00.
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("yyyy-MM-dd")) : d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool upkPlanTable(const QString& table) {
    // A table name cannot be bound as a query parameter and has to be joined into the SQL text, so
    // each command taking TABLE passes it through this check before using it.
    if (IsPlainIdent(table)) return true;
    QTextStream(stderr) << "not a table name: " << table << '\n';
    return false;
}

RecordsetPtr upkPlanRow(const QString& table, const QString& id) {
    // Only the id is bound. The caller must already have checked the table name with upkPlanTable.
    return gDbData->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {qlonglong(Val(id))});
}

int cmdJhState(Ctx& c) {
    if (!upkOpen(c, 2, 2, QStringLiteral("jhstate TABLE PLANID")) || !upkPlanTable(c.args[0])) return 1;
    UndateJHState(c.args[0], long(Val(c.args[1])));
    // The row is read again after the update, so the output is what the table now holds. A plan id
    // that does not exist is noticed only here, after the update call.
    RecordsetPtr rs = upkPlanRow(c.args[0], c.args[1]);
    if (!rs || rs->Eof()) return usage(QStringLiteral("no plan ") + c.args[1]);
    println(CStr(rs->Fields(QStringLiteral("JHState"))));
    return 0;
}

int cmdJhExec(Ctx& c) {
    if (!upkOpen(c, 3, 3, QStringLiteral("jhexec TABLE DATE PLANID")) || !upkPlanTable(c.args[0])) return 1;
    UpdatJHAllByID(c.args[0], c.args[1], long(Val(c.args[2])));
    // Read back after the execution, because the call may change both dates as well as the state.
    RecordsetPtr rs = upkPlanRow(c.args[0], c.args[2]);
    if (!rs || rs->Eof()) return usage(QStringLiteral("no plan ") + c.args[2]);
    println(upkProbeDate(rs->Fields(QStringLiteral("DateL"))) + u'\t' + upkProbeDate(rs->Fields(QStringLiteral("DateN"))) +
            u'\t' + CStr(rs->Fields(QStringLiteral("JHState"))));
    return 0;
}

int cmdJhAll(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("jhall TABLE"));
    // The name is checked before the program is started, so a bad one costs no login.
    if (!upkPlanTable(c.args[0]) || !ProbeStartAs(c)) return 1;
    UpdateJHStateAll(c.args[0]);
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select ID, JHState From ") + c.args[0] + QStringLiteral(" Order By ID"));
    for (; rs && !rs->Eof(); rs->MoveNext()) println(CStr(rs->Fields(0)) + u'\t' + CStr(rs->Fields(1)));
    // An empty table prints nothing and still succeeds; only a query that gave no recordset exits
    // with 1.
    return rs ? 0 : 1;
}

int cmdEquipState(Ctx& c) {
    if (!upkOpen(c, 2, 2, QStringLiteral("equipstate STATE ASSETID"))) return 1;
    UpdateEquipMentState(c.args[0], long(Val(c.args[1])));
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select UseState From EquipMent Where ID=?"), {qlonglong(Val(c.args[1]))});
    if (!rs || rs->Eof()) return usage(QStringLiteral("no asset ") + c.args[1]);
    println(CStr(rs->Fields(0)));
    return 0;
}

int cmdYxby(Ctx& c) {
    if (!upkOpen(c, 5, 5, QStringLiteral("yxby MODE ASSETID CODE LEVEL DATE"))) return 1;
    QString level = c.args[3];
    UpdateEquipYXBY(long(Val(c.args[0])), long(Val(c.args[1])), c.args[2], level, c.args[4]);
    // Lists all running-day rows of the asset in ID order, not just one that the call touched, so
    // side effects on neighbouring rows show up.
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select ID, BY1, BY2 From Equip_YX Where ObjID=? Order By ID"),
                                            {qlonglong(Val(c.args[1]))});
    for (; rs && !rs->Eof(); rs->MoveNext())
        println(CStr(rs->Fields(0)) + u'\t' + CStr(rs->Fields(1)) + u'\t' + CStr(rs->Fields(2)));
    return rs ? 0 : 1;
}

int cmdTjStat(Ctx& c) {
    if (!upkOpen(c, 4, 5, QStringLiteral("tjstat NAME ASSETID YEAR MONTH [EXCLUDEID]"))) return 1;
    // The parameters are loaded after the account set is open and before the calculation; tjinit
    // keeps the same order.
    LoadParmSet();
    const double v = CalcEquipTJByID(c.args[0], long(Val(c.args[1])), long(Val(c.args[2])), long(Val(c.args[3])),
                                     long(Val(c.args.value(4))));
    println(CStr(QVariant(v)));
    return 0;
}

int cmdTjInit(Ctx& c) {
    if (!upkOpen(c, 2, 2, QStringLiteral("tjinit YEAR MONTH"))) return 1;
    LoadParmSet();
    println(QString::number(CalcEquipTJ(long(Val(c.args[0])), long(Val(c.args[1])))));
    return 0;
}

// ---- asset split ----

// The split dialog on the asset as command 1855 opens it, shown offscreen.
std::unique_ptr<dlgSplit> splitDialog(const QString& idText) {
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {qlonglong(Val(idText))});
    // The dialog is built only for an existing row. A null return means the message is already on
    // stderr and the caller just exits with 1.
    if (!rs || rs->Eof()) {
        QTextStream(stderr) << "no asset " << idText << '\n';
        return nullptr;
    }
    auto dlg = std::make_unique<dlgSplit>();
    // Init hands over the asset row first, then Form_Load is called by hand, and only then is the
    // window shown.
    dlg->Init(rs, 5101);
    dlg->Form_Load();
    dlg->show();
    return dlg;
}

// split ASSETID N: the parts built; the message shown, then the parts in the grid.
int cmdSplit(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("split ASSETID N"));
    if (!ProbeStartAs(c)) return 1;
    auto dlg = splitDialog(c.args[0]);
    if (!dlg) return 1;
    // Rounding comes before the conversion to long, which would otherwise cut the fraction: 2.6
    // gives 3 parts, not 2.
    println(dlg->SplitEquip(c.args[0], long(Round(Val(c.args[1])))));
    GridModel* g = dlg->grid();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        QStringList cells;
        for (const char* k : {"Code", "Amount", "Price", "SumP", "JRate", "EndValue"}) {
            // A column that the grid lacks gives an empty cell, so each line keeps six fields in a
            // fixed order.
            const int col = g->ColIndex(QString::fromLatin1(k));
            cells << (col < 0 ? QString() : g->TextMatrix(r, col));
        }
        println(cells.join(u'\t'));
    }
    return 0;
}

// splitsave ASSETID [N]: built with N parts when given, then OK; mRet and the register records added.
int cmdSplitSave(Ctx& c) {
    if (c.args.isEmpty() || c.args.size() > 2) return usage(QStringLiteral("splitsave ASSETID [N]"));
    if (!ProbeStartAs(c)) return 1;
    // Taken before the dialog can save anything. The query at the end lists rows with a higher ID:
    // if this is 120, the added records are those from 121 up. It relies on new records getting
    // higher IDs.
    const long before = GetMaxValue(gDbData.get(), QStringLiteral("EquipMent"));
    auto dlg = splitDialog(c.args[0]);
    if (!dlg) return 1;
    // Without N, Build is not pressed and OK acts on the dialog as it opened.
    if (c.args.size() == 2) {
        dlg->txtAmount->setText(c.args[1]);
        dlg->Button(QStringLiteral("Build"))->trigger();
    }
    dlg->Button(QStringLiteral("OK"))->trigger();
    println(QStringLiteral("mRet\t") + QString::number(dlg->mRet));
    RecordsetPtr rs = gDbData->OpenRsParams(
        QStringLiteral("Select ID,Code,Amount,SumP,OriginValue,EndValue From EquipMent Where ID>? Order By ID"), {qlonglong(before)});
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        // The 6 must match the number of columns in the Select above.
        for (int i = 0; i < 6; ++i) cells << ProbeCell(rs->Fields(i));
        println(cells.join(u'\t'));
    }
    return 0;
}

// SQL loaded into an offscreen grid as objectdel loads it, ROWS selected in that order, then the print; the
// grid's serial codes afterwards.
int cmdPrintGrid(Ctx& c) {
    const QString use = QStringLiteral("printgrid GRIDTYPE MSGID TEMPLATE SQL ROWS [--type N] [--direct N]");
    const QStringList& a = c.args;
    if (a.size() < 5) return usage(use);
    long type = 0, direct = 0;
    // Options start after the five fixed arguments and are read as name and value pairs. In
    // "--type 3 --direct" the second name sits at index 7 with nothing behind it, which ends in
    // the usage text.
    for (int i = 5; i < a.size(); i += 2) {
        if (i + 1 >= a.size()) return usage(use);
        if (a[i] == QLatin1String("--type")) type = long(Val(a[i + 1]));
        else if (a[i] == QLatin1String("--direct")) direct = long(Val(a[i + 1]));
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    GridModel g;
    if (!ProbeLoadRecordsGrid(g, a[3])) return 1;
    ProbeSelectRows(g, a[4]);
    PrintPreviewGrid(long(Val(a[0])), &g, long(Val(a[1])), a[2], type, direct);
    // The grid is read after the print call, so codes written into it during printing are
    // included.
    const int code = g.ColIndex(QStringLiteral("CWCode"));
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        println(QStringLiteral("row\t%1\t").arg(r - g.FixedRows() + 1) + (code > 0 ? g.TextMatrix(r, code) : QString()));
    return 0;
}

// Built at program start as a file-scope object. A new subcommand has to be listed here under the
// name typed on the command line.
const ProbeRegistrar registrar{
    {"printgrid", cmdPrintGrid},
    {"zjf", cmdZjf},
    {"zjfmsg", cmdZjfMsg},
    {"zjrun", cmdZjRun},
    {"jhstate", cmdJhState},
    {"jhexec", cmdJhExec},
    {"jhall", cmdJhAll},
    {"equipstate", cmdEquipState},
    {"yxby", cmdYxby},
    {"tjstat", cmdTjStat},
    {"tjinit", cmdTjInit},
    {"split", cmdSplit},
    {"splitsave", cmdSplitSave},
};

} // namespace
