#include "app/ParmSet.h"

#include <variant>

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

const QString kSelectByCode = QStringLiteral("Select * From Pub_ParmSet  Where Code=");

QString parmText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// How a stored value text becomes a working value.
enum class Kind { Whole, Number, Real, Text, Secret, Days22, Days0, NumberText };

struct WorkingValue {
    const char* code;
    Kind kind;
    std::variant<long*, double*, QString*> target;
};

// In the order the load fills them.
const WorkingValue kWorkingValues[] = {
    {"Cess", Kind::Real, &Cess},
    {"NeedAudit", Kind::Whole, &NeedAudit},
    {"AuditSame", Kind::Whole, &AuditSame},
    {"AllowSameMakeOrder", Kind::Whole, &AllowSameMakeOrder},
    {"OnlySeeMe", Kind::Whole, &OnlySeeMe},
    {"YYCheck", Kind::Whole, &YYCheck},
    {"DelState", Kind::Whole, &DelState},
    {"PrintOne", Kind::Whole, &PrintOne},
    {"PrintFlagAuth", Kind::Whole, &PrintFlagAuth},
    {"UseSysUGruopDept", Kind::Whole, &UseSysUGruopDept},
    {"UseDftDept", Kind::Whole, &UseDftDept},
    {"OnlySeeDept", Kind::Whole, &OnlySeeDept},
    {"OnlyOperMe", Kind::Whole, &OnlyOperMe},
    {"PrintExec", Kind::Whole, &PrintExec},
    {"AllowZeroKC", Kind::Whole, &AllowZeroKC},
    {"AllowFKCJZ", Kind::Whole, &AllowFKCJZ},
    {"THAutoCalcDD", Kind::Whole, &THAutoCalcDD},
    {"GoodsPriceCalcType", Kind::Number, &GoodsPriceCalcType},
    {"AutoBuildLLD", Kind::Number, &AutoBuildLLD},
    {"StrBarCodeMode", Kind::Text, &StrBarCodeMode},
    {"AmountLen", Kind::Number, &AmountLen},
    {"MoneyLen", Kind::Number, &MoneyLen},
    {"ZDDays", Kind::Days22, &ZDDays},
    {"WHDays", Kind::Days22, &WHDays},
    {"UseZRDaysLY", Kind::Days0, &UseZRDaysLY},
    {"UseZRDaysWH", Kind::Days0, &UseZRDaysWH},
    {"ImgSaveMode", Kind::Number, &ImgSaveMode},
    {"ServerFTP", Kind::Text, &ServerFTP},
    {"ServerHTTP", Kind::Text, &ServerHTTP},
    {"FtpUser", Kind::Text, &FtpUser},
    {"FtpPwd", Kind::Secret, &FtpPwd},
    {"ImgPath", Kind::Whole, &ImgPath},
    {"ServerSharePath", Kind::Text, &ServerSharePath},
    {"SoftVerPath", Kind::Text, &SoftVerPath},
    {"SoftVerDB", Kind::Number, &SoftVerDB},
    {"SoftVerUser", Kind::Text, &SoftVerUser},
    {"SoftVerPwd", Kind::Secret, &SoftVerPwd},
    {"UseServerShare", Kind::NumberText, &UseServerShare},
    {"FileSaveToDB", Kind::Number, &FileSaveToDB},
    {"UsePermGroup", Kind::Number, &UsePermGroup},
};

long roundedVal(const QString& text) { return static_cast<long>(Round(Val(text))); }

void fill(const WorkingValue& w) {
    const QString code = QString::fromLatin1(w.code);
    const QString text = ParmDict.value(code);
    switch (w.kind) {
    case Kind::Whole: {
        // A text that is not a number leaves the previous value.
        const QString t = text.trimmed();
        if (!t.isEmpty() && IsNumeric(t)) *std::get<long*>(w.target) = roundedVal(t);
        break;
    }
    case Kind::Number: *std::get<long*>(w.target) = roundedVal(text); break;
    case Kind::Real: *std::get<double*>(w.target) = Val(text); break;
    case Kind::Text: *std::get<QString*>(w.target) = text; break;
    case Kind::Secret: {
        // Stored scrambled; a value an older version stored in the clear does not unscramble and is kept.
        const QString plain = DecodePwd(text);
        *std::get<QString*>(w.target) = plain.isEmpty() ? text : plain;
        break;
    }
    case Kind::NumberText: *std::get<QString*>(w.target) = QString::number(roundedVal(text)); break;
    // Day counts take their default only when the code is absent; present but empty gives 0.
    case Kind::Days22: *std::get<long*>(w.target) = ParmDict.contains(code) ? roundedVal(text) : 22; break;
    case Kind::Days0: *std::get<long*>(w.target) = ParmDict.contains(code) ? roundedVal(text) : 0; break;
    }
}

void fillWorkingValues() {
    for (const WorkingValue& w : kWorkingValues) fill(w);
    ImgSaveMode = 0;
}

// Writes one parameter row through the given connection; false when nothing could be written.
bool writeParm(clsDbAdo& db, const QString& code, const QString& value) {
    RecordsetPtr rs = db.OpenRs(kSelectByCode + SqlQuote(code));
    if (!rs) return false;
    if (rs->RecordCount() == 0) {
        // The counter numbers the new row after every other, which keeps the load order.
        rs->AddNew();
        rs->SetField(QStringLiteral("ParentID"), 0);
        rs->SetField(QStringLiteral("Code"), code);
    }
    rs->SetField(QStringLiteral("Value"), value);
    if (code.startsWith(QLatin1String("fieldlist"))) rs->SetField(QStringLiteral("ParentID"), -1);
    const bool ok = rs->Update();
    rs->Close();
    return ok;
}

} // namespace

void LoadParmSet() {
    for (int attempt = 1;; ++attempt) {
        ParmDict.clear();
        if (!gDbData) return;
        const long linkFailures = ServerLinkFailures();
        RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From Pub_ParmSet Where ParentID>=0 Order By ID"));
        if (!rs) {
            // A server out of reach or refusing the login is told by the connection notice, not taken for an
            // old table.
            if (ServerLinkFailures() != linkFailures || !gDbData->IsOpen()) return;
            MsgBox(QStringLiteral("检测到数据库结构过旧，可能需要升级,请联系开发商升级数据库！"), vbExclamation);
            return;
        }
        if (rs->RecordCount() == 0) {
            if (attempt >= 3) return;
            bool copied = false;
            if ((gDbTemp && gDbTemp->IsOpen()) || OpenDbTemp())
                copied = gDbTemp && DBUpdateTableSysToAdo(gDbTemp.get(), QStringLiteral("Pub_ParmSet")).toBool();
            if (!copied) {
                MsgBox(QStringLiteral("系统检测到您的配置文件[") + QStringLiteral("tmpwq.sys") +
                           QStringLiteral("]不是最新版本！请联系我们升级最新版本！"),
                       vbExclamation);
                CheckParmSet();
            }
            continue;
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString code = parmText(rs->Fields(QStringLiteral("Code")));
            if (code.isEmpty() || ParmDict.contains(code)) continue;
            ParmDict.insert(code, parmText(rs->Fields(QStringLiteral("Value"))));
        }
        rs->Close();
        fillWorkingValues();
        return;
    }
}

void CheckParmSet() {
    if (!gDbData) return;
    if (gDbData->IsHasTable(QStringLiteral("Pub_ParmSet"))) {
        RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From Pub_ParmSet Where 1=-1"));
        if (!rs) return;
        static const std::pair<const char*, const char*> defaults[] = {
            {"NeedAudit", "1"},   {"AllowSameMakeOrder", "1"}, {"AllowZeroKC", "1"},
            {"AllowFKCJZ", "1"},  {"THAutoCalcDD", "1"},       {"GoodsPriceCalcType", "0"},
            {"AutoBuildLLD", "0"}, {"AmountLen", "2"}};
        for (const auto& [code, value] : defaults)
            AddParmRow(*rs, 1, QString::fromLatin1(code), QString::fromLatin1(value));
        AddParmRow(*rs, 1, QStringLiteral("MoneyLen"), QString::number(kDefaultMoneyLen));
        rs->Close();
        return;
    }
    gDbData->ExecSQL(QStringLiteral("CREATE TABLE [Pub_ParmSet] ( ") +
                         QStringLiteral(" [ParentID] [int] NULL  DEFAULT (0), ") +
                         QStringLiteral(" [ID] [int] NULL  DEFAULT (0),") +
                         QStringLiteral(" [Code] [nvarchar] (50) NULL ,") +
                         QStringLiteral(" [Name] [nvarchar] (50) NULL ,") +
                         QStringLiteral(" [OrderNo] [int] NULL  DEFAULT (0),") +
                         QStringLiteral(" [Value] [decimal](18, 8) NULL  DEFAULT (0),") +
                         QStringLiteral("  [IsSys] [int] NULL )ON [PRIMARY]"),
                     600);
    MsgBox(QStringLiteral("系统参数表不存在，请联系开发商索取最新版本数据库！"), vbOKOnly);
}

void AddParmRow(Recordset& rs, long parentId, const QString& code, const QString& value) {
    rs.AddNew();
    rs.SetField(QStringLiteral("Code"), code);
    rs.SetField(QStringLiteral("ParentID"), static_cast<qlonglong>(parentId));
    rs.SetField(QStringLiteral("Value"), value);
    rs.Update();
}

QString GetParmValueEx(const QString& code, const QString& defaultValue) {
    const auto it = ParmDict.constFind(code);
    if (it != ParmDict.constEnd()) return it.value();
    // A miss (before a load, after an early-stopped one, or a code in other letter case) must not
    // overwrite what is stored: read the row first and write the default only when there is none.
    if (gDbData) {
        if (RecordsetPtr rs = gDbData->OpenRs(kSelectByCode + SqlQuote(code))) {
            if (rs->RecordCount() > 0) {
                const QString stored = parmText(rs->Fields(QStringLiteral("Value")));
                ParmDict.insert(code, stored);
                return stored;
            }
        } else {
            return defaultValue;
        }
    }
    // An empty default reads as a missing row does: reading a list's field settings writes nothing. A
    // default with a value is stored, as the daily jobs' dates must be to run again the next day.
    if (defaultValue.isEmpty()) ParmDict.insert(code, defaultValue);
    else SetParmValue(code, defaultValue);
    return defaultValue;
}

QString GetParmValue(const QString& code, const QString& defaultValue) {
    if (!gDbData) return QString();
    RecordsetPtr rs = gDbData->OpenRs(kSelectByCode + SqlQuote(code));
    if (!rs) return QString();
    const QString result = rs->RecordCount() > 0 ? parmText(rs->Fields(QStringLiteral("Value"))) : defaultValue;
    rs->Close();
    return result;
}

void SetParmValue(const QString& code, const QString& value) {
    if (gDbData) writeParm(*gDbData, code, value);
    ParmDict.remove(code);
    ParmDict.insert(code, value);
}

bool SetParmValueEx(clsDbAdo& db, const QString& code, const QString& value) { return writeParm(db, code, value); }

long GetLastDay(long year, long month) {
    // Day 0 of the next month; months outside 1..12 roll into other years as dates do.
    return Day(DateSerial(static_cast<int>(year), static_cast<int>(month) + 1, 0));
}

QList<QPair<QString, QString>> ParmWorkingValues() {
    QList<QPair<QString, QString>> out;
    for (const WorkingValue& w : kWorkingValues) {
        QString v;
        if (auto l = std::get_if<long*>(&w.target)) v = QString::number(**l);
        else if (auto d = std::get_if<double*>(&w.target)) v = QString::number(**d);
        else v = *std::get<QString*>(w.target);
        out.append({QString::fromLatin1(w.code), v});
    }
    return out;
}
