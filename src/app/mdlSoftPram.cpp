/*
 * Fills global product parameters from the SoftParm row matching SoftID. A missing system
 * database, a failed query or an absent row is logged and ends the program, while a single
 * unreadable column is passed over. SoftID, SysVerNo and gDbSys must be set beforehand, as they
 * decide the query and the columns read.
 */
#include "app/mdlSoftPram.h"

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/ProgramEnd.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {
const QString kSoftPramModule = QStringLiteral("mdlSoftPram");

// Never returning is what lets InitSoftParm use gDbSys and rs right after its checks.
[[noreturn]] void fail(const QString& message) {
    WriteErrLog(kSoftPramModule, QStringLiteral("InitSoftParm"), QString(), message);
    EndProgram();
}

// A column the row lacks, or a value that does not convert, leaves the global as it was.
void readText(const Recordset& rs, const char* column, QString& global) {
    try {
        const int i = rs.FieldIndex(QLatin1String(column));
        if (i >= 0) global = CStr(rs.Fields(i));
    } catch (...) {
        Err::Clear();
    }
}

void readWhole(const Recordset& rs, const char* column, long& global) {
    try {
        const int i = rs.FieldIndex(QLatin1String(column));
        // Val reads the number at the start of the text, so "12abc" gives 12 and text without a
        // number sets 0 rather than raising.
        if (i >= 0) global = CLng(Val(CStr(rs.Fields(i))));
    } catch (...) {
        Err::Clear();
    }
}
} // namespace

void InitSoftParm() {
    if (SoftID == 0) return;
    if (!gDbSys) fail(QStringLiteral("gDbSys 错误数据库访问出错！") + QString::number(SoftID));
    const RecordsetPtr rs =
        gDbSys->OpenRs(QStringLiteral("select *  From SoftParm where SoftID= ") + QString::number(SoftID), 2, 3, 3, 300);
    if (!rs) fail(QStringLiteral("rs 为空 数据库访问出错！") + QString::number(SoftID) + gDbSys->ErrText());
    if (rs->Eof()) fail(QStringLiteral("无法读取软件配置信息"));
    readText(*rs, "TableGroup", TableGroup);
    readText(*rs, "StrIndex", StrIndex);
    readText(*rs, "RoleStrIndex", RoleStrIndex);
    readText(*rs, "StrGridListIndex", StrGridListIndex);
    readText(*rs, "RptStrIndex", RptStrIndex);
    readText(*rs, "DftDBMtlFile", DftDBMtlFile);
    readText(*rs, "TableColor", TableColor);
    readText(*rs, "DftCfgFile", DftCfgFile);
    readWhole(*rs, "ColorObjID", ColorObjID);
    // Below version 3, DBIDIndex and CheckList keep their earlier values.
    if (SysVerNo < 3) return;
    readText(*rs, "DBIDIndex", DBIDIndex);
    readText(*rs, "CheckList", CheckList);
}
