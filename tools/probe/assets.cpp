// probe subcommands of assets/: the depreciation calculator.
#include "Probe.h"

#include "app/Globals.h"
#include "assets/clsZJF.h"
#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

namespace {

const QString kZjfUsage = QStringLiteral(
    "%1 METHOD ORIGINVALUE ENDVALUE JRATE USEYEARS BEGINDATE CALCDATE [DELFLAG DELDATE] | %1 --id ASSETID CALCDATE");

// The calculator loaded from the arguments, or from the register row of --id, and calculated.
bool loadZjf(Ctx& c, const QString& name, clsZJF& z) {
    const QStringList& a = c.args;
    if (a.size() == 3 && a[0] == QLatin1String("--id")) {
        if (!ProbeOpenAccountSet(c)) return false;
        RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"),
                                                {qlonglong(Val(a[1]))});
        if (!rs || rs->Eof()) {
            QTextStream(stderr) << "no asset " << a[1] << '\n';
            return false;
        }
        z.CalcDate = a[2];
        z.Serial(true, *rs);
        return true;
    }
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
    if (a.size() == 9) {
        z.DelFlag = CBool(a[7]);
        z.DelDate = a[8];
    }
    z.Calc();
    return true;
}

QString zjfProbeNum(double v) { return CStr(QVariant(v == 0 ? 0.0 : v)); }

int cmdZjf(Ctx& c) {
    clsZJF z;
    if (!loadZjf(c, QStringLiteral("zjf"), z)) return 1;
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
    for (const QString& line : z.GetMsg().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) println(line);
    return 0;
}

const ProbeRegistrar registrar{
    {"zjf", cmdZjf},
    {"zjfmsg", cmdZjfMsg},
};

} // namespace
