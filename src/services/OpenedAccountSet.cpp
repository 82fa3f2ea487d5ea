/*
 * Brings the process-wide lists, rights and settings in line with the account set just opened, and
 * can list them as name and text for comparison. The registered steps run on gDbData first, the
 * loads follow, and the record is written last so that it shows the finished state. Results are
 * left in globals, not returned, so opening another account set has to go through the whole
 * sequence again.
 */
#include "services/OpenedAccountSet.h"

#include <QFile>

#include "app/AppGlobals.h"
#include "app/LoginLog.h"
#include "app/ParmSet.h"
#include "app/StartLists.h"
#include "app/mdlMain.h"
#include "app/SystemSetup.h"
#include "services/ServiceGlobals.h"
#include "services/mdlJxc_ColorSize.h"
#include "services/mdlSystem.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"

// The local static is built on the first call, so start-up code in other files can fill it
// whatever their order of initialisation. The reference is to a single function: assigning to it
// replaces the earlier steps and does not add to them.
std::function<void(clsDbAdo&)>& AccountSetSteps() {
    static std::function<void(clsDbAdo&)> steps;
    return steps;
}

namespace {
// LANXU_START_VALUES: a file that gets the start-up values once an account set is opened, so that a
// whole run of the program can be compared with a probe run.
void recordStartupValues() {
    const QString path = qEnvironmentVariable("LANXU_START_VALUES");
    if (path.isEmpty()) return;
    // A file that cannot be opened is passed over, so a wrong path does not keep the account set
    // from opening.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    for (const auto& [name, value] : StartupValues()) f.write((name + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8());
}
} // namespace

void PrepareOpenedAccountSet() {
    // Calling an empty std::function throws, hence the test. The steps may upgrade tables, so they
    // have to run before anything is loaded from them.
    if (gDbData && AccountSetSteps()) AccountSetSteps()(*gDbData);
    if (gDbData) InitSysComboList(*gDbData);
    InitColorSizeDicts();
    InitUserPerm();
    InitYHType();
    InitRateType();
    // Grades load on first use; emptied here so that another account set's grades are not applied.
    MemGradeDict.RemoveAll();
    LoadUserDept(UserName);
    recordStartupValues();
}

QList<QPair<QString, QString>> StartupValues() {
    const auto n = [](long v) { return QString::number(v); };
    // Fifteen significant digits hide the rounding noise of doubles: 0.1 + 0.2 is written as 0.3,
    // so two runs do not differ over it.
    const auto d = [](double v) { return QString::number(v, 'g', 15); };
    // The order of the pairs is the order of the lines in the written file, so a moved entry shows
    // up as a difference. SettingsStore puts "ini " before the key when an ini file is used, which
    // keeps equal keys in different stores apart.
    QList<QPair<QString, QString>> values{
        {QStringLiteral("SoftID"), n(SoftID)},
        {QStringLiteral("SoftName"), SoftName},
        {QStringLiteral("SoftCaption"), SoftCaption},
        {QStringLiteral("AuditText"), AuditText},
        {QStringLiteral("UnAuditText"), UnAuditText},
        {QStringLiteral("RunInfo"), n(RunInfo)},
        {QStringLiteral("ShowDebug"), n(ShowDebug)},
        {QStringLiteral("FirstRun"), n(FirstRun)},
        {QStringLiteral("Email"), Email},
        {QStringLiteral("URL"), URL},
        {QStringLiteral("LanMul"), d(LanMul)},
        {QStringLiteral("LanKind"), d(LanKind)},
        {QStringLiteral("DBType"), n(DBType)},
        {QStringLiteral("DBProj"), DBProj},
        {QStringLiteral("DataFolder"), DataFolder()},
        {QStringLiteral("SettingsStore"), RegUsesIniFile() ? QStringLiteral("ini ") + RegBaseKey() : RegBaseKey()},
        {QStringLiteral("PositionTable"), UsesPositionTable() ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("DBSysVer"), n(DBSysVer)},
        {QStringLiteral("SysVerNo"), n(SysVerNo)},
        {QStringLiteral("TableGroup"), TableGroup},
        {QStringLiteral("StrIndex"), StrIndex},
        {QStringLiteral("RoleStrIndex"), RoleStrIndex},
        {QStringLiteral("StrGridListIndex"), StrGridListIndex},
        {QStringLiteral("RptStrIndex"), RptStrIndex},
        {QStringLiteral("DftDBMtlFile"), DftDBMtlFile},
        {QStringLiteral("TableColor"), TableColor},
        {QStringLiteral("DftCfgFile"), DftCfgFile},
        {QStringLiteral("ColorObjID"), n(ColorObjID)},
        {QStringLiteral("DBIDIndex"), DBIDIndex},
        {QStringLiteral("CheckList"), CheckList},
    };
    values += SysSettingValues();
    // These depend on the login and the loads, so a call before PrepareOpenedAccountSet shows them
    // as they stand at that moment. Of the lists only the number of entries is given, not their
    // contents.
    values += QList<QPair<QString, QString>>{
        {QStringLiteral("UserName"), UserName},
        {QStringLiteral("UserID"), n(UserID)},
        {QStringLiteral("UserDept"), UserDept},
        {QStringLiteral("DBVer"), n(DBVer)},
        {QStringLiteral("UsePermGroup"), n(UsePermGroup)},
        {QStringLiteral("SubVersion"), n(SubVersion)},
        {QStringLiteral("DftMoneyType"), DftMoneyType},
        {QStringLiteral("ComboLists"), n(long(ComboListDict.size()))},
        {QStringLiteral("Units"), n(long(UnitDict.size()))},
        {QStringLiteral("Currencies"), n(long(MoneyDict.size()))},
        {QStringLiteral("Rights"), n(long(PermDict.size()))},
    };
    values += ParmWorkingValues();
    return values;
}
