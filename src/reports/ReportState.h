#pragma once
// The report window's analysis row (an AnlyList row as the window holds it) and the pie chart's slices:
// plain data and readers that tests reach without a window.
#include <QList>
#include <QString>

class clsDbAdo;
class Recordset;

struct AnlyInfo {
    long AnlyType = -1;
    long GridType = 0;
    long tblType = 0;
    long ShowPhoto = 0;
    long SqlConType = -1;
    long BuildType = 0;
    long IsTip = 0;
    long ShowXJ = 0;
    long ShowZJ = 0;
    long TipDays = 30;
    QString SqlQuery;
    QString RptFileName;
    QString TblName;
    QString DateCode;
    QString AnlyName;
    QString GroupCode;
    QString ChartType; // the number, held as text
    bool UsePaging = false;
};

// Reads row id of the analysis table into info, column by column: numbers are the leading number of the
// field's text, a column the table lacks keeps its value. False (info untouched) when there is no row.
bool ReadAnlyInfo(clsDbAdo& sys, const QString& table, long id, AnlyInfo& info);

// One slice of the result chart.
struct RptSlice {
    QString Label;   // "1. 打印机[12]"
    double Value = 0;
    QString Percent; // its share of the whole, "50.00%"
};
// One slice per row of a result with the fields "Name" and "SumCount", from its first row; the recordset
// is left after its last row. Raises (3265) when a field is missing.
QList<RptSlice> RptChartSlices(Recordset& rs);
