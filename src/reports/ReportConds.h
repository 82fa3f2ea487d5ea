#pragma once
// The date and filter conditions of the report window, computed from a snapshot of its controls so that
// they can be reached without a display: the window fills RptCondInput from its date frame, filter rows
// and options and hands it here.
//
// Typed values reach SQL through SqlQuote; date literals are written in the account set's own dialect
// (#…# for a file, '…' for a server), so a "#" typed into a filter stays data.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

struct RptFilterRow {
    bool visible = false;
    QString field;       // the layout column's key, as the layout spells it
    QString text;        // the value shown in the box
    int dataType = 0;    // the result grid column's data type (3 long, 5 double, 11 boolean)
    bool picked = false; // an entry of the list is selected (not typed)
    QVariant itemData;   // that entry's item data
};

struct RptCondInput {
    // The analysis row.
    long AnlyType = 0;
    long GridType = 0;
    long SqlConType = -1;
    long TipDays = 30;
    long IsTip = 0;
    QString SqlQuery;
    QString DateCode;
    QString GridOrderBy; // the layout's sort clause (" Order By …"), empty when it has none

    // The account set and the day start.
    long DBType = 0; // 0 file (Access text), 1 server (SQL Server text)
    QString DayTimeStart = QStringLiteral("00:00:00");
    QDateTime Today; // the clock's date and time at the call

    // The frame in use: its pickers, year box and period list (item data of the selected entry, 0 none).
    QDateTime Start;
    QDateTime End;
    QString YearText;
    long Period = 0;

    // Filter rows and options.
    QList<RptFilterRow> Rows;
    bool SqlLike = true;
    bool ShowUnExec = false;
    long AutoCalcCMtlAmount = 0;
    // The department restriction: the user lacks the open right of 1073 or 1249.
    bool DeptRestricted = false;
    QString CurDept;
    QString ExtraCond; // a further term of the window's own options (scrapped assets left out)
    QString UserName;
};

// The filter rows' condition: " And …" terms; empty when no row applies. Shows the department warning
// when the restricted row is used.
QString BuildFilterCond(const RptCondInput& in);
// The date condition of the frame followed by the filter condition. A quarter frame with no quarter
// chosen takes the current quarter and leaves it in in.Period (the window selects that entry). Raises
// (13) for a year box that holds no number.
QString BuildDateRangeCond(RptCondInput& in);
// The analysis's own statement with the date and filter condition, the user's group restriction of its
// main table and the layout's sort order.
QString SpliceDateCond(RptCondInput& in);
// A plain "select * from table …" reading only the columns given (names as the schema spells them): a
// list that shows ten of a table's hundred columns reads a tenth. Empty for a statement of another form
// (joins, a select list of its own, several tables) and for no columns.
QString SelectOnlyColumns(const QString& statement, const QStringList& columns);
// The project name chosen in the filter rows ("xmname"), or empty.
QString GetFilterProjectName(const QList<RptFilterRow>& rows);

// A date as the conditions write it: at midnight the date and the day start, else date and time.
QString RptDateText(const QDateTime& value, const QString& dayTimeStart);
// Where a keyword ("from", "where", "group by", "order by") stands in a statement outside parentheses and
// quoted text, compared without regard to case and as a whole word; -1 when it does not.
int FindTopLevelKeyword(const QString& sql, const QString& keyword);
