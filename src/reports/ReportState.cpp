/*
 * Reads one analysis row into a plain struct and turns a name-and-count result into pie slices.
 * The two readers share no state; both look columns up by name, but ReadAnlyInfo tolerates missing
 * ones while RptChartSlices raises.
 */
#include "reports/ReportState.h"

#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/vb.h"

bool ReadAnlyInfo(clsDbAdo& sys, const QString& table, long id, AnlyInfo& info) {
    // The id is bound as a parameter, but a table name cannot be, so it is joined into the text
    // and must come from the program itself.
    RecordsetPtr rs = sys.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"),
                                       {qlonglong(id)});
    if (!rs || rs->Eof()) return false;
    // Checking first lets older or smaller tables work: the struct keeps the value it came with.
    auto has = [&](const char* name) { return rs->FieldIndex(QString::fromLatin1(name)) >= 0; };
    auto num = [&](const char* name, long& target) {
        if (has(name)) target = long(Val(CStr(rs->Fields(QString::fromLatin1(name)))));
    };
    auto text = [&](const char* name, QString& target) {
        if (has(name)) target = CStr(rs->Fields(QString::fromLatin1(name)));
    };
    num("ID", info.AnlyType);
    num("GridType", info.GridType);
    text("SqlQuery", info.SqlQuery);
    num("tblType", info.tblType);
    num("SqlConType", info.SqlConType);
    num("ShowPhoto", info.ShowPhoto);
    text("RptFileName", info.RptFileName);
    text("TblName", info.TblName);
    text("DateCode", info.DateCode);
    text("Name", info.AnlyName);
    num("BuildType", info.BuildType);
    num("IsTip", info.IsTip);
    text("GroupCode", info.GroupCode);
    // Passing through a number normalises the text, so "5.0" is held as "5".
    if (has("ChartType")) info.ChartType = QString::number(long(Val(CStr(rs->Fields(QStringLiteral("ChartType"))))));
    num("ShowXJ", info.ShowXJ);
    num("ShowZJ", info.ShowZJ);
    num("TipDays", info.TipDays);
    return true;
}

QList<RptSlice> RptChartSlices(Recordset& rs) {
    const int name = rs.FieldIndex(QStringLiteral("Name"));
    const int count = rs.FieldIndex(QStringLiteral("SumCount"));
    if (name < 0 || count < 0) Err::Raise(3265, QStringLiteral("Item cannot be found in the collection: Name, SumCount"));
    QList<RptSlice> slices;
    double total = 0;
    long n = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        RptSlice s;
        s.Value = Val(rs.Fields(count));
        s.Label = QString::number(++n) + QStringLiteral(". ") + CStr(rs.Fields(name)) + u'[' + CStr(rs.Fields(count)) + u']';
        total += s.Value;
        slices << s;
    }
    // Shares need the finished total, hence a second pass: 12 and 36 give 25.00% and 75.00%. A
    // total of zero gives 0.00% instead of a division by zero.
    for (RptSlice& s : slices)
        s.Percent = Format(total != 0 ? s.Value / total : 0.0, QStringLiteral("0.00%"));
    return slices;
}
