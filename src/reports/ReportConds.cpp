/*
 * Turns a snapshot of the report window's choices into SQL condition text and works it into the
 * analysis's own statement. SpliceDateCond runs the main path: it takes the date term from
 * BuildDateRangeCond, which appends the terms of BuildFilterCond, then cuts the statement at its
 * top-level clauses, extends the where part and joins the pieces again. Filter terms start with "
 * And " while a date term does not, and the splice depends on that difference. The snapshot is
 * written to in one place, where a missing quarter is filled in for the caller to read back.
 */
#include "reports/ReportConds.h"

#include <QDate>
#include <QRegularExpression>

#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "reports/ShowReport.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The list entry for "all": a row showing it sets no condition, just like an empty row.
const QString kAllEntry = QStringLiteral("所有");

// Type 1 gives '2024-05-01', every other type #2024-05-01#. The text goes in as it is, so callers
// pass formatted dates.
QString rcLiteral(const QString& date, long dbType) {
    return dbType == 1 ? QLatin1Char('\'') + date + QLatin1Char('\'') : QLatin1Char('#') + date + QLatin1Char('#');
}

// A computed date as the system writes it: the time only when it is not midnight.
QString rcSystemDate(const QDateTime& value) {
    return value.time() == QTime(0, 0) ? value.toString(QStringLiteral("yyyy-MM-dd"))
                                       : value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Typed text is data: its %, _ and [ are no wildcards.
QString rcLike(const QString& field, const QString& text) {
    return QStringLiteral(" And ") + field + QStringLiteral(" like ") + SqlQuoteLike(text) + u' ';
}

// The year box as a number; anything else is the type mismatch the caller reports.
int rcYear(const QString& text) {
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok || year < 1 || year > 9999) Err::Raise(13, QStringLiteral("Type mismatch"));
    return year;
}

// Both bounds are inclusive, so an end meant to cover a whole day must carry its last second.
QString rcRange(const QString& d, const QString& start, const QString& end, long dbType) {
    return u' ' + d + QStringLiteral(">= ") + rcLiteral(start, dbType) + QStringLiteral(" And ") + d +
           QStringLiteral("<=") + rcLiteral(end, dbType) + u' ';
}

// Months from..from+count-1 of a year: the first day, and the last day at its last second.
void rcMonthSpan(int year, int firstMonth, int months, QString& start, QString& end) {
    // The end is found by stepping to the first day after the span and back one day, which takes
    // care of month lengths and leap years: 2024, month 2, one month gives 2024-03-01, then
    // 2024-02-29 23:59:59.
    const QDate first(year, firstMonth, 1);
    start = first.toString(QStringLiteral("yyyy-MM-dd"));
    end = first.addMonths(months).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

// True when the month and day of column d, placed in this year or in the next, lie 0 to tipDays
// days ahead of today. The second branch covers the turn of the year: on 20 December with 30 days,
// 5 January has passed in this year but is 16 days ahead in the next. The outer parentheses keep
// the Or together when further And terms follow.
QString rcAnniversary(const QString& d, long tipDays, long dbType) {
    const bool file = dbType != 1;
    const QString today = file ? QStringLiteral("date()") : QStringLiteral("getdate()");
    const QString diff = file ? QStringLiteral("datediff('d',") : QStringLiteral("datediff(d,");
    const QString thisYear = diff + today + QStringLiteral(",Rtrim(year(") + today + QStringLiteral("))+'-'+Rtrim(month(");
    const QString nextYear =
        diff + today + QStringLiteral(",Rtrim(year(") + today + QStringLiteral(")+1)+'-'+Rtrim(month(");
    const QString day = QStringLiteral("))+'-'+Rtrim(day(");
    const QString n = QString::number(tipDays);
    return QStringLiteral("(") + QStringLiteral("( ") + thisYear + d + day + d + QStringLiteral(")))<=") + n + u' ' +
           QStringLiteral(" and ") + thisYear + d + day + d + QStringLiteral(")))>=0 )") + QStringLiteral(" Or ( ") +
           nextYear + d + day + d + QStringLiteral(")))<=") + n + u' ' + QStringLiteral(" and ") + nextYear + d + day +
           d + QStringLiteral(")))>=0 ) ") + QStringLiteral(")");
}

// Lower case outside quoted text: keywords are found whatever their case, the literals stay as written.
QString rcLowerOutsideQuotes(const QString& sql) {
    QString out = sql;
    QChar quote;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes it and opens it again at once, so the text
            // after it still counts as quoted.
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else {
            out[i] = c.toLower();
        }
    }
    return out;
}

} // namespace

// Midnight stands for a date without a time: with a day start of 08:00:00, 2024-05-01 00:00
// becomes 2024-05-01 08:00:00, while 09:15 on that day stays 09:15:00.
QString RptDateText(const QDateTime& value, const QString& dayTimeStart) {
    if (value.time() == QTime(0, 0)) return value.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + dayTimeStart;
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Works in two passes: the first marks the characters outside quotes and parentheses, the second
// takes the first whole-word match that starts on a marked one. The "from" of a subquery in
// parentheses is thus passed over. The result is an offset into sql itself, so callers can cut the
// string there.
int FindTopLevelKeyword(const QString& sql, const QString& keyword) {
    // Which positions stand outside quotes and parentheses.
    std::vector<bool> top(size_t(sql.size()), false);
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c == u'(') {
            ++depth;
            continue;
        }
        if (c == u')') {
            // A closing parenthesis without a partner is ignored; a negative depth would hide the
            // rest of the statement from the search.
            if (depth > 0) --depth;
            continue;
        }
        top[size_t(i)] = depth == 0;
    }
    QString pattern = QRegularExpression::escape(keyword.trimmed());
    // escape() writes a blank as backslash and blank; replacing that lets "order by" also match
    // across several blanks or a line break.
    pattern.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
    // Compiled patterns are kept between calls, one per keyword, because the same few keywords are
    // searched again and again.
    static QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(QStringLiteral("(?<![A-Za-z0-9_])") + pattern +
                                                          QStringLiteral("(?![A-Za-z0-9_])"),
                                                      QRegularExpression::CaseInsensitiveOption));
    auto matches = it->globalMatch(sql);
    while (matches.hasNext()) {
        const auto m = matches.next();
        if (top[size_t(m.capturedStart())]) return int(m.capturedStart());
    }
    return -1;
}

// The first test that fits a row decides its term: data type, then the special keys, then a
// semicolon in the text, then the like option. A numeric column is therefore compared by number
// even when its text holds a semicolon. The terms are chained, so a row narrows the result
// further.
QString BuildFilterCond(const RptCondInput& in) {
    QString cond;
    for (const RptFilterRow& row : in.Rows) {
        if (!row.visible || row.text.isEmpty() || row.text == kAllEntry) continue;
        const QString field = row.field;
        const QString key = field.toLower();
        auto byItemData = [&] {
            // The list shows a name but the column stores a number: an entry with item data 12
            // gives " And field=12".
            if (row.picked && IsNumeric(row.itemData)) {
                cond += QStringLiteral(" And ") + field + u'=' + CStr(Val(row.itemData)) + QStringLiteral("  ");
                return;
            }
            // A typed value no entry of the list reads: a number stands for itself, any other text matches
            // no row (left out, the filter would show every row as if it held).
            if (IsNumeric(row.text.trimmed())) cond += QStringLiteral(" And ") + field + u'=' + CStr(Val(row.text)) + QStringLiteral("  ");
            else cond += QStringLiteral(" And 1=0  ");
        };
        if (row.dataType == 3 || row.dataType == 5) {
            byItemData();
        } else if (row.dataType == 11) {
            // yes/no columns are not filtered
        } else if (key == QLatin1String("groupid")) {
            // Compared by the entry's number whatever data type the column reports.
            byItemData();
        } else if (key == QLatin1String("barcode") && in.AutoCalcCMtlAmount == 1) {
            // The typed code is looked up in a range: it must lie between the row's CusText1 and
            // CusText2, both included.
            cond += QStringLiteral(" And CusText1<=") + SqlQuote(row.text) + QStringLiteral(" And  CusText2>=") +
                    SqlQuote(row.text);
        } else if (key == QLatin1String("outdepartment")) {
            // A restricted user who asks for another department gets the warning, and the
            // condition then uses the user's own department instead of the typed one.
            if (in.DeptRestricted && !in.CurDept.isEmpty() && row.text != in.CurDept) {
                MsgBox(QStringLiteral("用户") + in.UserName +
                           QStringLiteral("没有对该操作的权限，只能查看自己部门的操作情况！") + QStringLiteral("\r\r") +
                           RightsRoadText(),
                       vbExclamation);
                cond += rcLike(field, in.CurDept);
            } else {
                cond += rcLike(field, row.text);
            }
        } else if (row.text.contains(u';')) {
            // Alternatives: each piece a contains-test (an empty one too), joined by or.
            QStringList tests;
            for (const QString& piece : row.text.split(u';'))
                tests << field + QStringLiteral(" like ") + SqlQuoteLike(piece);
            // The parentheses are needed because And binds tighter than or: without them the later
            // alternatives would escape the other conditions.
            cond += QStringLiteral(" And (") + tests.join(QStringLiteral(" or  ")) + QStringLiteral(") ");
        } else if (in.SqlLike) {
            cond += rcLike(field, row.text);
        } else {
            cond += QStringLiteral(" And ") + field + u'=' + SqlQuote(row.text) + u' ';
        }
    }
    // For these three kinds, keeps the rows with something left to execute: amount 10 with 7
    // executed stays, 10 with 10 goes.
    if (in.ShowUnExec && (in.AnlyType == 202 || in.AnlyType == 218 || in.AnlyType == 310))
        cond += QStringLiteral(" And  Amount-AmountExec>0 ");
    return cond;
}

// SqlConType selects the frame: 0, 2 and 4 a range of dates, 1 a month, 6 a quarter, 3 a range of
// year-month numbers, 5 a year. Other values give no date term, and the filter terms follow in any
// case unless the year box raises first.
QString BuildDateRangeCond(RptCondInput& in) {
    const QString d = in.DateCode;
    const long db = in.DBType;
    QString cond;
    switch (in.SqlConType) {
    case 0:
    case 2:
    case 4: {
        const QString start = RptDateText(in.Start, in.DayTimeStart);
        QString end = RptDateText(in.End, in.DayTimeStart);
        const QString key = d.toLower();
        // Anniversary columns are measured from the database's current date; the frame's start and
        // end play no part.
        if (key == QLatin1String("birthday") || key == QLatin1String("comday")) {
            cond = rcAnniversary(d, in.TipDays, db);
        } else if (key == QLatin1String("enddate") || key == QLatin1String("bydaten") || key == QLatin1String("wxdaten") ||
                   key == QLatin1String("yjghdate")) {
            // Due dates have an upper bound only, so overdue rows stay in whatever the start says.
            // An end of 2024-05-10 with 30 tip days gives <= 2024-06-09.
            cond = u' ' + d + QStringLiteral("<= ") + rcLiteral(rcSystemDate(in.End.addDays(in.TipDays)), db) + u' ';
        } else if (!d.isEmpty()) {
            // A reminder analysis looks TipDays past the chosen end; the start is unchanged. The
            // new end is written without the day start.
            if (in.IsTip == 1) end = rcSystemDate(in.End.addDays(in.TipDays));
            cond = rcRange(d, start, end, db);
        }
        break;
    }
    case 1: {
        // With no month chosen there is no date term, but the filter still applies.
        if (in.Period < 1 || in.Period > 12) break;
        QString start, end;
        rcMonthSpan(rcYear(in.YearText), int(in.Period), 1, start, end);
        cond = rcRange(d, start, end, db);
        break;
    }
    case 6: {
        // Integer division maps months to quarters: August gives (8 - 1) / 3 + 1 = 3. The value is
        // stored in the input because the window shows it.
        if (in.Period < 1 || in.Period > 4) in.Period = (in.Today.date().month() - 1) / 3 + 1;
        QString start, end;
        // Quarter 3 starts at month 3 * 3 - 2 = 7 and runs for three months.
        rcMonthSpan(rcYear(in.YearText), int(in.Period) * 3 - 2, 3, start, end);
        cond = rcRange(d, start, end, db);
        break;
    }
    case 3: {
        // The column holds year and month as one number, so May 2024 is compared as 202405,
        // without quotes.
        auto ym = [](const QDateTime& v) { return QString::number(v.date().year() * 100 + v.date().month()); };
        cond = d + QStringLiteral(" >= ") + ym(in.Start) + QStringLiteral(" And ") + d + QStringLiteral("<=") +
               ym(in.End) + QStringLiteral("  ");
        break;
    }
    case 5:
        cond = u' ' + d + QStringLiteral("= ") + QString::number(rcYear(in.YearText)) + QStringLiteral("   ");
        break;
    default:
        break;
    }
    return cond + BuildFilterCond(in);
}

// The statement is taken apart from its tail: order by, group by, then where. Each cut shortens s,
// so the where piece ends up without the clauses after it and new terms can simply be appended to
// it.
QString SpliceDateCond(RptCondInput& in) {
    QString s = rcLowerOutsideQuotes(in.SqlQuery);

    QString mainTable;
    const int from = FindTopLevelKeyword(s, QStringLiteral("from"));
    if (from >= 0) {
        // Skips the four letters of "from" and the blank after them; the next word is the main
        // table, whose name the group restriction is looked up by.
        const QString rest = s.mid(from + 5).trimmed();
        const qsizetype blank = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
        mainTable = (blank < 0 ? rest : rest.left(blank)).trimmed();
    }

    QString cond;
    try {
        // Date and filter terms come from this one call, so an error in the year box drops both.
        cond = BuildDateRangeCond(in);
    } catch (const VbError&) {
        // A frame that cannot be read leaves the statement with the group restriction alone.
        Err::Clear();
        cond.clear();
    }

    QString order;
    if (const int p = FindTopLevelKeyword(s, QStringLiteral("order by")); p >= 0) {
        order = u' ' + s.mid(p);
        s = s.left(p);
    }
    // The layout's sort clause replaces the statement's own instead of adding to it.
    if (!in.GridOrderBy.isEmpty()) order = u' ' + in.GridOrderBy;

    QString group;
    if (const int p = FindTopLevelKeyword(s, QStringLiteral("group by")); p >= 0) {
        group = u' ' + s.mid(p);
        s = s.left(p);
    }

    QString where;
    QString head = s;
    if (const int p = FindTopLevelKeyword(s, QStringLiteral("where")); p >= 0) {
        where = s.mid(p);
        head = s.left(p);
    }

    QString perm;
    try {
        perm = GetTblGroupPermSql(mainTable);
    } catch (const VbError&) {
        // A permission that cannot be read leaves the statement without the group term.
        Err::Clear();
    }
    if (!perm.isEmpty()) cond += QStringLiteral(" And ") + perm;
    if (!in.ExtraCond.isEmpty()) cond += QStringLiteral(" And ") + in.ExtraCond;
    if (!cond.isEmpty()) {
        cond = cond.trimmed();
        // With filter terms alone the text begins with "And", so a new where clause needs the 1=1
        // in front of it; a date term can follow "Where" directly. An existing where clause gets
        // an "And" only if the text does not bring one.
        const bool leadingAnd = cond.left(3).toLower() == QLatin1String("and");
        if (!where.isEmpty()) where += (leadingAnd ? QStringLiteral(" ") : QStringLiteral(" And ")) + cond;
        else where = (leadingAnd ? QStringLiteral(" Where 1=1 ") : QStringLiteral(" Where  ")) + cond;
    }

    QString statement = head + where + group + order;
    // The analysis text may use Access functions, which SQL Server spells GetDate(). The search is
    // case-sensitive and relies on the lower-casing above. The comma or blank in front keeps the
    // date() inside getdate() from being replaced.
    if (in.DBType == 1) {
        statement.replace(QStringLiteral(",now()"), QStringLiteral(",GetDate()"));
        statement.replace(QStringLiteral(",date()"), QStringLiteral(",GetDate()"));
        statement.replace(QStringLiteral(" now()"), QStringLiteral(" GetDate()"));
        statement.replace(QStringLiteral(" date()"), QStringLiteral(" GetDate()"));
    }
    return statement;
}

QString SelectOnlyColumns(const QString& statement, const QStringList& columns) {
    static const QRegularExpression plain(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+[A-Za-z_][A-Za-z0-9_]*(\\s|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The pattern demands a bare star and one plain table name; its match also guarantees that
    // "from" is found below.
    const QRegularExpressionMatch m = plain.match(statement);
    if (columns.isEmpty() || !m.hasMatch()) return QString();
    // One table: another after a comma or a join would make the names ambiguous.
    const int from = FindTopLevelKeyword(statement, QStringLiteral("from"));
    QString tables = statement.mid(from + 4);
    // Cuts off the clauses after the table list, so that a comma in "order by a, b" is not taken
    // for a second table.
    for (const char* word : {"where", "group by", "order by"})
        if (const int p = FindTopLevelKeyword(tables, QString::fromLatin1(word)); p >= 0) tables = tables.left(p);
    if (tables.contains(u',') || FindTopLevelKeyword(tables, QStringLiteral("join")) >= 0) return QString();
    return QStringLiteral("Select ") + columns.join(u',') + u' ' + statement.mid(from);
}

// If several visible rows carry the field, the last one filled in wins.
QString GetFilterProjectName(const QList<RptFilterRow>& rows) {
    QString name;
    for (const RptFilterRow& row : rows)
        if (row.visible && row.field.toLower() == QLatin1String("xmname") && !row.text.isEmpty() && row.text != kAllEntry)
            name = row.text;
    return name;
}
