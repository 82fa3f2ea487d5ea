// probe subcommands of services/: drop-down lists, document numbers, units, member grades and the
// recordset helpers, on the account set of --db/--pg as the --user user.
#include "Probe.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QMenu>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "app/LoginLog.h"
#include "app/ParmSet.h"
#include "app/StartLists.h"
#include "grid/mdlGridEx.h"
#include "grid/mdlJxc_Text.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/MachineInfo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolbarButton.h"
#include "platform/ui/grid/GridModel.h"
#include "services/CalcParmDict.h"
#include "services/ServiceGlobals.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The account set opened and the user logged in as an opening of the main window does it: start lists,
// rights, discount types, department; this run's identity for the number reservations.
bool svcOpen(const Ctx& c) {
    // The account set has to be open before the login, and a failure of either ends the command
    // with status 1 before it does its work. Without --user the login is made as Admin.
    if (!ProbeOpenAccountSet(c) || !ProbeLoginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user)) return false;
    ComputerName = GetMachineName();
    StartTime = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // From here on the steps use gDbData and UserName, so they cannot move ahead of the check
    // above.
    CheckServiceTables(*gDbData);
    InitSysComboList(*gDbData);
    InitYHType();
    MemGradeDict.RemoveAll();
    LoadUserDept(UserName);
    return true;
}

// The double values printed by the commands below go through here, so their format is changed in
// one place.
QString svcNum(double v) { return CStr(v); }

// cmblist KEY [INOUTTYPE] [--keep TEXT]...: the list in an offscreen combo.
int cmdCmbList(Ctx& c) {
    QStringList args = c.args;
    QStringList keep;
    // The index moves only when nothing was removed, because removing a pair slides the next
    // argument into the same place. K --keep a --keep b 5 leaves K 5 in args and a, b in keep.
    for (int i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--keep") && i + 1 < args.size()) {
            keep << args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.isEmpty() || args.size() > 2) return usage(QStringLiteral("cmblist KEY [INOUTTYPE] [--keep TEXT]..."));
    if (!svcOpen(c)) return 1;
    QWidget form;
    form.setObjectName(QStringLiteral("frmProbe"));
    auto* cmb = new QComboBox(&form);
    cmb->setObjectName(QStringLiteral("cmbList"));
    for (const QString& k : keep) cmb->addItem(k);
    cmb->setCurrentIndex(-1); // kept items are there, none chosen
    // The third argument is true only when nothing was kept, which tells the loader whether the
    // combo already holds entries of the caller. A missing INOUTTYPE is passed as 0.
    LoadCmbList(cmb, args[0], keep.isEmpty(), args.size() > 1 ? args[1].toLong() : 0);
    for (int i = 0; i < cmb->count(); ++i)
        println(cmb->itemText(i) + u'\t' + QString::number(cmb->itemData(i).toInt()));
    // The # sets these two lines apart from the entries above them. An index of -1 means that the
    // loading left nothing selected.
    println(QStringLiteral("#selected=") + QString::number(cmb->currentIndex()));
    println(QStringLiteral("#tag=") + cmb->property("Tag").toString());
    return 0;
}

// cmbcheck FIELD: the list ID (answers from LANXU_MSGBOX_ANSWERS).
int cmdCmbCheck(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("cmbcheck FIELD"));
    if (!svcOpen(c)) return 1;
    // A VbError is turned into its description on standard error and status 1, so standard output
    // then carries no ID.
    try {
        println(QString::number(CheckCmbListField(c.args[0])));
    } catch (const VbError& e) {
        QTextStream(stderr) << e.Description << '\n';
        return 1;
    }
    return 0;
}

// ordercode TYPE PRECODE FORMAT DATE: the number, then the date handed back.
int cmdOrderCode(Ctx& c) {
    if (c.args.size() != 4) return usage(QStringLiteral("ordercode TYPE PRECODE FORMAT DATE"));
    if (!svcOpen(c)) return 1;
    // A local copy that can be changed, since the date comes back through it. It is printed in a
    // statement of its own, after the number has been made.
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
    // The order differs from the command line: OBJID comes last there but first in the call, and
    // is 0 when left out.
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
    // The five variables are filled by the call; whatever it does not set prints as an empty text
    // or False.
    GetAutoCodeByTbl(c.args[0].toLong(), table, autoCode, pre, format, dateField);
    println(QStringList{table, autoCode ? QStringLiteral("True") : QStringLiteral("False"), pre, format, dateField}.join(u'\t'));
    return 0;
}

// units conv FROM TO | rate NAME | money NAME | interval WORD
int cmdUnits(Ctx& c) {
    // value(0) gives an empty text when there are no arguments, which matches no operation and so
    // leads to the usage text.
    const QString op = c.args.value(0);
    const bool ok = (op == QLatin1String("conv") && c.args.size() == 3) ||
                    ((op == QLatin1String("rate") || op == QLatin1String("money") || op == QLatin1String("interval")) &&
                     c.args.size() == 2);
    if (!ok) return usage(QStringLiteral("units conv FROM TO | rate NAME | money NAME | interval WORD"));
    // Answered before svcOpen, so this operation works without an account set.
    if (op == QLatin1String("interval")) {
        println(GetDateInterval(c.args[1]));
        return 0;
    }
    if (!svcOpen(c)) return 1;
    // Filled by the rate calls. In the lines below it is bound by reference and its text is read
    // only when the last + runs, after the call to its left has returned.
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
    // The update runs before the record is opened, so the second line shows the stored grade and
    // rate as they are afterwards. For an ID without a record only the first line appears.
    println(UpdateMemberAgio(c.args[0].toLong(), Val(c.args[1])) ? QStringLiteral("True") : QStringLiteral("False"));
    if (RecordsetPtr rs = OpenRsByID(c.args[0].toLong(), nullptr, QStringLiteral("Member")); rs && !rs->Eof())
        println(CStr(rs->Fields(QStringLiteral("MemGrade"))) + u'\t' + svcNum(Val(rs->Fields(QStringLiteral("YHAgio")))));
    return 0;
}

// yhtypes: the discount types as loaded.
int cmdYHTypes(Ctx& c) {
    if (!c.args.isEmpty()) return usage(QStringLiteral("yhtypes"));
    if (!svcOpen(c)) return 1;
    // Keys and entries are paired by position, which relies on both lists having the same order.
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
    // Limits for the number of arguments after the operation name. The text operation takes three
    // or four, for example, so its trailing 1 may be left out.
    struct Arity {
        const char* op;
        int min, max;
    };
    // A new operation needs a row here and a branch below. With the row alone it would end up in
    // the last branch, which takes everything left over as usertable.
    static const Arity arity[] = {{"value", 3, 3},    {"byname", 3, 3},  {"exists", 3, 3},    {"count", 1, 1},
                                  {"sum", 4, 4},      {"scalar", 1, 1},  {"fields", 1, 1},    {"typelist", 1, 2},
                                  {"griddisp", 2, 2}, {"text", 3, 4},    {"usertable", 3, 3}};
    // Stays false for an unknown operation as well as for a wrong number of arguments, so both get
    // the usage text before the account set is opened.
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
        // value(1) gives an empty text when TABLE is left out, where a[1] would be out of range.
        println(GetTypeListString(a[0], a.value(1)));
    } else if (op == QLatin1String("griddisp")) {
        CalcParmDict dict;
        println(LoadGridDispList(a[0].toLong(), dict, a[1]));
    } else if (op == QLatin1String("text")) {
        // svcOpen does not load the display definitions, so they are read here when the dictionary
        // is still empty, before the text is put together.
        if (GridDispDict().isEmpty()) InitGridDispFromDB();
        RecordsetPtr rs = OpenRsByID(a[2].toLong(), nullptr, a[1]);
        const QString text = GetTextFromRs(a[0].toLong(), rs.get(), a.size() > 3 ? a[3].toLong() : 0).toString();
        // One output line per line of the text; blank lines are dropped.
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) println(line);
    } else {
        println(MakeUserTable(a[0], CBool(a[1]), a[2]));
    }
    return 0;
}

const ProbeRegistrar registrar{
    {"cmblist", cmdCmbList},     {"cmbcheck", cmdCmbCheck},
    {"ordercode", cmdOrderCode}, {"ordercodeex", cmdOrderCodeEx},
    {"autocode", cmdAutoCode},   {"units", cmdUnits},       {"memgrade", cmdMemGrade},   {"yhtypes", cmdYHTypes},
    {"rshelp", cmdRsHelp},
};

} // namespace

// ---- date ranges, bar codes, short codes and the automatic jobs ----
namespace {

QString svcDateText(const QDateTimeEdit& e) { return e.dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Two pickers as a list window has them, both at 1900-01-01 00:00:00.
struct SvcPickers {
    QDateTimeEdit start, end;
    SvcPickers() {
        // A fixed start value makes it visible in the output when a range function leaves a picker
        // alone: that side still prints 1900-01-01 00:00:00.
        for (QDateTimeEdit* e : {&start, &end}) {
            e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            e->setDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        }
    }
    void Print() const { println(svcDateText(start) + u'\t' + svcDateText(end)); }
};

// The text of the last message box shown, line breaks as \n; empty when none was shown.
QString svcLastMessage() {
    // Looks at the last entry only, and last() needs a list that is not empty. cmdEquipJob clears
    // the log before its job, so a message from the opening is not taken for the job's.
    const QList<MsgBoxSeam::Shown> shown = MsgBoxSeam::Log();
    return shown.isEmpty() ? QString() : QString(shown.last().text).replace(u'\n', QStringLiteral("\\n"));
}

// barcode CODE [MASK]
int cmdBarCode(Ctx& c) {
    if (c.args.size() != 1 && c.args.size() != 2) return usage(QStringLiteral("barcode CODE [MASK]"));
    if (!svcOpen(c)) return 1;
    // Loaded before the mask is set, so the load cannot replace the mask given on the command
    // line.
    LoadParmSet();
    if (c.args.size() == 2) {
        // The mask goes into the parameter set and into the global, so the two agree whichever of
        // them is read.
        SetParmValue(QStringLiteral("StrBarCodeMode"), c.args[1]);
        StrBarCodeMode = c.args[1];
    }
    QString goods;
    double quantity = 0, amount = 0;
    ParseBarCode(c.args[0], goods, quantity, amount);
    println(goods + u'\t' + svcNum(quantity) + u'\t' + svcNum(amount));
    return 0;
}

// monthdays YEAR MONTH
int cmdMonthDays(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("monthdays YEAR MONTH"));
    println(QString::number(GetMonthDays(c.args[0].toLong(), c.args[1].toLong())));
    return 0;
}

// sqlserversql TEXT
int cmdSqlServerSql(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("sqlserversql TEXT"));
    QString sql = c.args[0];
    println(ConvertSqlServerSql(sql));
    return 0;
}

// daterange TEXT: the pickers after the query-field range of that name.
int cmdDateRange(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("daterange TEXT"));
    QComboBox cmb;
    // setEditText has an effect only on an editable combo. The text is set after the list is
    // loaded, so the loading cannot change it.
    cmb.setEditable(true);
    LoadDateRangeList(&cmb);
    cmb.setEditText(c.args[0]);
    SvcPickers p;
    int status = 0;
    // An error does not end the command: the pickers are still printed, showing how far the call
    // got, and the status becomes 1.
    try {
        GetDateRange(&cmb, &p.start, &p.end);
    } catch (const VbError& e) {
        QTextStream(stderr) << e.Description << '\n';
        status = 1;
    }
    p.Print();
    return status;
}

// datepreset KEY: the pickers after that toolbar preset.
int cmdDatePreset(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("datepreset KEY"));
    // This command does not go through svcOpen; readSysInfo is the only preparation it makes
    // before the preset is applied.
    readSysInfo();
    SvcPickers p;
    TbrButtonMenuClick(c.args[0], &p.start, &p.end);
    p.Print();
    return 0;
}

// datemenu: the presets of the toolbar's drop-down menu.
int cmdDateMenu(Ctx& c) {
    if (!c.args.isEmpty()) return usage(QStringLiteral("datemenu"));
    QToolBar bar;
    // The action belongs to the toolbar, which lives on the stack, so it and its menu entries can
    // be used until the command returns.
    QAction* find = bar.addAction(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("Find"));
    LoadDateRangeMenu(find, 0);
    for (const QAction* entry : ButtonMenus(find)->actions()) println(ButtonMenuKey(entry) + u'\t' + entry->text());
    return 0;
}

// flowstep GRIDTYPE RECORDID TABLE
int cmdFlowStep(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("flowstep GRIDTYPE RECORDID TABLE"));
    if (!svcOpen(c)) return 1;
    long step = 0;
    // Called in a statement of its own because step stands before the name in the output and must
    // be filled before the line is put together.
    const QString name = GetNextFlowStep(c.args[0].toLong(), c.args[1].toLong(), c.args[2], step);
    println(QString::number(step) + u'\t' + name);
    return 0;
}

// gridtypebyid TABLE ID
int cmdGridTypeById(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("gridtypebyid TABLE ID"));
    if (!svcOpen(c)) return 1;
    println(CStr(GetGridTypeByID(c.args[0], c.args[1].toLong())));
    return 0;
}

// pinyincode TABLE: ID, Name (and SName) of the table in a grid, the short codes made, the grid printed.
int cmdPinyinCode(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("pinyincode TABLE"));
    if (!svcOpen(c)) return 1;
    const QString& table = c.args[0];
    // The condition is never true, so this fetches the columns without any rows. It settles
    // whether the table can be read and whether it has an SName column before the real query is
    // written.
    RecordsetPtr shape = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    if (!shape) {
        QTextStream(stderr) << gDbData->ErrText() << '\n';
        return 1;
    }
    QStringList keys{QStringLiteral("ID"), QStringLiteral("Name")};
    if (shape->FieldIndex(QStringLiteral("SName")) >= 0) keys << QStringLiteral("SName");
    GridModel grid;
    // Column 0 is the fixed one, so the keys start at column 1. With ID, Name and SName there are
    // four columns, and the keys stand in 1 to 3.
    grid.SetCols(int(keys.size()) + 1);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    for (int i = 0; i < keys.size(); ++i) grid.SetColKey(i + 1, keys[i]);
    // Selects the same names that were set as column keys, in the same order, so query and grid
    // stay in step when SName is absent.
    LoadGridBySQL(&grid, gDbData.get(), QStringLiteral("Select ") + keys.join(u',') + QStringLiteral(" From ") + table +
                                            QStringLiteral(" Order By ID"));
    BuildPinyinCode(&grid, table);
    // Negative when the table has no SName; the second field is then printed empty. The first
    // field is column 1, the ID.
    const int sn = grid.ColIndex(QStringLiteral("SName"));
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        println(grid.TextMatrix(r, 1) + u'\t' + (sn >= 0 ? grid.TextMatrix(r, sn) : QString()));
    return 0;
}

// autocalc TABLE FORCE: the job that ran, or an empty line.
int cmdAutoCalc(Ctx& c) {
    if (c.args.size() != 2 || (c.args[1] != QLatin1String("1") && c.args[1] != QLatin1String("0")))
        return usage(QStringLiteral("autocalc TABLE FORCE (1 or 0)"));
    if (!svcOpen(c)) return 1;
    // svcOpen does not load the parameter set, so it is loaded here before the job runs.
    LoadParmSet();
    try {
        println(ProcAutoCalc(c.args[0], c.args[1] == QLatin1String("1")));
    } catch (const VbError& e) {
        QTextStream(stderr) << e.Description << '\n';
        return 1;
    }
    return 0;
}

// equipjob bf | rent | buildfs ASSETID: the message the job shows.
int cmdEquipJob(Ctx& c) {
    const QString op = c.args.value(0);
    const bool ok = ((op == QLatin1String("bf") || op == QLatin1String("rent")) && c.args.size() == 1) ||
                    (op == QLatin1String("buildfs") && c.args.size() == 2);
    if (!ok) return usage(QStringLiteral("equipjob bf | rent | buildfs ASSETID"));
    if (!svcOpen(c)) return 1;
    // Cleared after svcOpen, so that the line printed at the end can only come from the job.
    MsgBoxSeam::ClearLog();
    if (op == QLatin1String("bf")) {
        EquipAutoBF();
    } else if (op == QLatin1String("rent")) {
        EquipAutoCalcRent();
    } else {
        // The asset list with that one asset current.
        GridModel grid;
        // The smallest grid that can hold the asset: row 0 is the header, row 1 the data, column 0
        // is fixed and column 1 carries the key ID. The asset ID goes into cell 1,1, and row 1 is
        // then made current.
        grid.SetCols(2);
        grid.SetRows(2);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        grid.SetColKey(1, QStringLiteral("ID"));
        grid.SetTextMatrix(1, 1, c.args[1]);
        grid.SetRow(1);
        EquipAutoBuildFS(&grid, 5120);
    }
    // A job that shows no message prints an empty line, and the status is 0 in both cases.
    println(svcLastMessage());
    return 0;
}

// Needs a name other than registrar: both unnamed namespaces of a source file are the same scope,
// so a second object of that name would not compile.
const ProbeRegistrar dateJobRegistrar{
    {"barcode", cmdBarCode},       {"monthdays", cmdMonthDays},     {"sqlserversql", cmdSqlServerSql},
    {"daterange", cmdDateRange},   {"datepreset", cmdDatePreset},   {"datemenu", cmdDateMenu},
    {"flowstep", cmdFlowStep},     {"gridtypebyid", cmdGridTypeById}, {"pinyincode", cmdPinyinCode},
    {"autocalc", cmdAutoCalc},     {"equipjob", cmdEquipJob},
};

} // namespace
// ---- end date ranges, bar codes, short codes and the automatic jobs ----
