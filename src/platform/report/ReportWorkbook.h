#pragma once
// Spreadsheets and the report control: a sheet as a template (values, merges, widths, heights) and the
// report as shown written out as .xlsx (numbers and dates as such, merges, widths, heights).
#include <QString>

class ReportControl;

// The first sheet of an .xls or .xlsx file into the control; false with *err set when the file is no
// workbook, the control then keeps what it held.
bool RptLoadWorkbook(ReportControl& rc, const QString& path, QString* err = nullptr);
// The report as filled and shown, as an .xlsx file; false with *err set when it could not be written.
bool RptExportWorkbook(const ReportControl& rc, const QString& path, QString* err = nullptr);

// Empty when the template at path can be read (a .tab, .xls or .xlsx; another kind or a missing file is
// not this question); otherwise the message that names the damaged file and what to do about it, and
// what was not opened: the designer (design) or the preview.
QString RptTemplateProblem(const QString& path, bool design = false);
// That message for path.
QString RptDamagedTemplateText(const QString& path, bool design = false);
