// Running-day statistics: one Equip_TJD row per asset and month (intact, out-of-store and use days, run
// hours and records), rolled up into the quarter row (Equip_TJS) and the year row (Equip_TJY).
#include <QApplication>

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "app/StartupWindows.h"
#include "assets/mdlRpt.h"
#include "platform/db/clsDbAdo.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kTjWho = QStringLiteral("mdlRpt");
// The columns a month row rolls up; each has C1-C3 in the quarter row and C1-C4 in the year row.
const QStringList kTjRolled{QStringLiteral("WHDays"),   QStringLiteral("CKDays"),   QStringLiteral("SYDays"),
                            QStringLiteral("yzhours"),  QStringLiteral("xclydays"), QStringLiteral("XCGZDays"),
                            QStringLiteral("XCWHDays"), QStringLiteral("LYDays")};

// Raises 91 when no account set is open, so callers can use the returned reference without a null
// test of their own.
clsDbAdo& tjDb() {
    if (!gDbData) Err::Raise(91, QStringLiteral("no account set is open"));
    return *gDbData;
}

// Date literals are written as #…# throughout and turned into quoted strings for DBType 1. The
// replacement hits any # in the text, so a statement passed here must not contain the character
// for another purpose.
QString tjDated(const clsDbAdo& db, QString sql) {
    if (db.DBType == 1) sql.replace(u'#', u'\'');
    return sql;
}

QString tjText(const QDateTime& d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

struct TjMonth {
    long year, month, season, days;
    QDate first, last;
    QString start, end; // the first day at 00:00:00, the last day at 23:59:59
    QString key;        // " Where ObjID=… And TJYear=… And TJMonth=…" without the asset
};

// The month must be 1 to 12, which both public calculations check first. For 2024 and 2 with 29
// days this gives season 1, start 2024-02-01 00:00:00 and end 2024-02-29 23:59:59, so a range test
// with >= start and <= end covers the last day too.
TjMonth tjMonth(long year, long month) {
    TjMonth m;
    m.year = year;
    m.month = month;
    m.season = GetQuarter(month);
    m.days = GetLastDay(year, month);
    m.first = QDate(int(year), int(month), 1);
    m.last = QDate(int(year), int(month), int(m.days));
    m.start = m.first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    // A month ends with the end of its last day: records later that day belong to it.
    m.end = m.last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    return m;
}

// The leading space lets callers append the clause directly to a table name or an assignment. It
// identifies the month row of one asset.
QString tjRowKey(long obj, long year, long month) {
    return QStringLiteral(" Where ObjID=") + QString::number(obj) + QStringLiteral(" And TJYear=") +
           QString::number(year) + QStringLiteral(" And TJMonth=") + QString::number(month);
}

// The intact days a month starts from before faults are taken off: the calendar length when
// UseZRDaysWH is 1, otherwise the fixed setting WHDays whatever the month.
double tjBaseWH(const TjMonth& m) { return UseZRDaysWH == 1 ? double(m.days) : double(WHDays); }
double tjBaseZD(const TjMonth& m) { return UseZRDaysLY == 1 ? double(m.days) : double(ZDDays); }

// Column names are joined into the SQL text because they cannot be bound as parameters, so
// anything but a plain identifier is refused with error 5 before a statement is built.
QString tjColumn(const QString& name) {
    if (!IsPlainIdent(name)) Err::Raise(5, QStringLiteral("invalid statistic name: ") + name);
    return name;
}

// A Sum over no rows yields one row holding Null, not an empty recordset. Turning Null into 0 here
// lets the totals treat "no records" as zero.
double tjNumber(const QVariant& v) { return v.isNull() ? 0.0 : Val(CStr(v)); }

// Converts the date literals and turns a missing recordset into error 91, so the callers test the
// result for Eof alone and not for null.
RecordsetPtr tjOpen(clsDbAdo& db, const QString& sql) {
    RecordsetPtr rs = db.OpenRs(tjDated(db, sql));
    if (!rs) Err::Raise(91, db.ErrText());
    return rs;
}

// Number text for direct use in SQL: up to 15 significant digits, a point as the decimal sign in
// any locale, and no trailing zeros, so 30.0 becomes 30.
QString tjNum(double v) { return QString::number(v, 'g', 15); }

// expr + delta, written as numbers only, so that the dialect adds them itself and calls no function per row.
QString tjShift(const QString& expr, long delta) {
    // The sign is written apart from the digits: T.ID with -300 becomes T.ID*1-300. Pass a single
    // term as expr, since the factor binds to its last operand alone.
    return expr + QStringLiteral("*1") + (delta < 0 ? u'-' : u'+') + QString::number(delta < 0 ? -delta : delta);
}

// Days from a to b counting both, by calendar dates.
long tjDays(const QDate& a, const QDate& b) { return long(a.daysTo(b)) + 1; }

// A statement of the month initialisation; datedTable names the table whose dates it writes, all of them
// literals of the stored form. A failure ends the run with the statement in *failed.
void tjRunExec(clsDbAdo& db, const QString& sql, QString* failed, const QString& datedTable = QString()) {
    // The converted text is what runs, while *failed keeps the statement as it was before
    // conversion, with its # literals. CalcEquipTJ writes that text to the error log.
    const QString text = tjDated(db, sql);
    if (datedTable.isEmpty() ? db.ExecSQL(text) : db.ExecSQLIsoDates(text, datedTable)) return;
    *failed = sql;
    Err::Raise(91, db.ErrText());
}

// One roll-up level of the month initialisation: the quarter or the year rows of the assets that got a
// month row in this run.
struct TjRollUp {
    QString table;
    QString year;
    // Holds %1 once per condition; arg() replaces all of them at once, so one template serves the
    // aliases S, O and D as well as the bare table name.
    QString key;          // the period, with %1 for the table's alias: "%1.TJYear=2024 And %1.TJSeason=2"
    bool held = false;    // month rows of the period were there before the run
    // Both this and fixed are either empty or end with a comma, because the column list and the
    // value list continue directly behind them.
    QString fixedColumns; // beside ID, TJYear and ObjID, with the same value on every row
    QString fixed;
    // The order is a contract: entry i belongs to the i-th value of alone and to the alias c(i+1)
    // in sums. Adding or moving a figure means changing all three together.
    QStringList figures; // the columns of the totals and slots
    QString alone;       // their values for an asset whose only month row of the period is the new one
    QString sums;        // their values from the asset's month rows D, as c1, c2, …
    // Set when fixed contains a date literal, so that the inserts name their table to tjRunExec.
    // The update writes no dates and goes without it.
    bool dated = false;
};

// Existing rows take their totals from one grouped pass over the month rows joined by asset (a correlated
// sum per column and row made the run several times slower than the insert itself). Missing rows are
// added: an asset whose new month row is its only one of the period takes that row's figures, and the
// look-ups per asset are made only when the period had rows before the run.
void tjRollUp(clsDbAdo& db, const TjRollUp& r, const QString& newRows, long first, QString* failed) {
    const QString& t = r.table;
    // Tells whether the roll-up table has any row of the period yet. If not, the update and the
    // per-asset test for an existing row are both left out.
    const bool rows = !tjOpen(db, QStringLiteral("Select Top 1 ID From ") + t + QStringLiteral(" S Where ") + r.key.arg(QStringLiteral("S")))->Eof();
    const QString dated = r.dated ? t : QString();
    // Refers to the alias T, which newRows gives to the month rows. The condition works only
    // inside a query built on newRows.
    const QString hasRow = QStringLiteral(" Exists (Select 1 From ") + t + QStringLiteral(" S Where S.ObjID=T.ObjID And ") + r.key.arg(QStringLiteral("S")) + u')';
    // IDs of this run begin at first, so a month row of the period with a smaller ID was there
    // before. Such an asset needs real sums instead of the single-month figures.
    const QString older = QStringLiteral(" Exists (Select 1 From Equip_TJD O Where O.ObjID=T.ObjID And ") + r.key.arg(QStringLiteral("O")) +
                          QStringLiteral(" And O.ID<") + QString::number(first) + u')';
    // One row per asset with its sums over all month rows of the period, old and new. The inner
    // Select limits it to assets that got a month row in this run and also meet the condition in
    // which.
    auto grouped = [&](const QString& which) {
        return QStringLiteral("(Select D.ObjID,") + r.sums + QStringLiteral(" From Equip_TJD D Where ") + r.key.arg(QStringLiteral("D")) +
               QStringLiteral(" And D.ObjID In (Select T.ObjID") + newRows + which + QStringLiteral(") Group By D.ObjID)");
    };
    // from: a source of alias with ObjID (and rn, which numbers the rows, or the month row's ID).
    auto insert = [&](QChar alias, const QString& id, const QString& values, const QString& from) {
        // The column list and the Select list run in the same order: ID, year, asset, fixed
        // values, figures. A change to one has to be made in the other.
        tjRunExec(db,
                  QStringLiteral("Insert Into ") + t + QStringLiteral(" (ID,TJYear,ObjID,") + r.fixedColumns + r.figures.join(u',') +
                      QStringLiteral(") Select ") + id + u',' + r.year + u',' + alias + QStringLiteral(".ObjID,") + r.fixed + values + from,
                  failed, dated);
    };
    // Assets that already have a row of the period are recalculated from the month rows rather
    // than increased by the new one, so the stored totals cannot drift.
    if (rows) {
        QStringList set;
        for (qsizetype i = 0; i < r.figures.size(); ++i) set << r.figures[i] + QStringLiteral("=A.c%1").arg(i + 1);
        tjRunExec(db,
                  QStringLiteral("Update ") + t + QStringLiteral(" Set ") + set.join(u',') + QStringLiteral(" From ") +
                      grouped(QStringLiteral(" And") + hasRow) + QStringLiteral(" A Where ") + t + QStringLiteral(".ObjID=A.ObjID And ") +
                      r.key.arg(t),
                  failed);
    }
    if (!rows && !r.held) { // every asset is new to the period: the IDs run with the month rows'
        // The new month rows are numbered without gaps from first, so a constant shift gives
        // gapless IDs here as well. With first 501 and a next ID of 201 in this table, the shift
        // is -300 and month row 501 becomes row 201.
        insert(u'T', tjShift(QStringLiteral("T.ID"), GetMaxID(&db, t) - first), r.alone, newRows);
        return;
    }
    // Left empty when the table has no row of the period, which saves the look-up per asset.
    const QString missing = rows ? QStringLiteral(" And Not") + hasRow : QString();
    // Assets without an older month row take the ready-made values. They are renumbered with
    // Row_Number because the conditions may drop some assets, and a shift of T.ID would then leave
    // gaps.
    insert(u'R', tjShift(QStringLiteral("R.rn"), GetMaxID(&db, t) - 1), r.alone,
           QStringLiteral(" From (Select Row_Number() Over (Order By T.ObjID) As rn, T.ObjID") + newRows + missing +
               (r.held ? QStringLiteral(" And Not") + older : QString()) + QStringLiteral(") R"));
    // Without earlier month rows in the period, no asset needs sums and the insert above has
    // covered all that were missing.
    if (!r.held) return;
    QStringList named;
    for (qsizetype i = 0; i < r.figures.size(); ++i) named << QStringLiteral("R.c%1").arg(i + 1);
    // The remaining assets, those with older month rows, get their grouped sums. GetMaxID has to
    // be asked again here because the insert above has used up IDs. The two inserts cannot meet on
    // an asset, since one requires an older row and the other excludes it.
    insert(u'R', tjShift(QStringLiteral("R.rn"), GetMaxID(&db, t) - 1), named.join(u','),
           QStringLiteral(" From (Select Row_Number() Over (Order By G.ObjID) As rn, G.* From ") + grouped(missing + QStringLiteral(" And") + older) +
               QStringLiteral(" G) R"));
}

} // namespace

// Integer division groups the months by three: month 5 gives 4/3+1 = 2 and month 12 gives 11/3+1 =
// 4. A month outside 1 to 12 returns 0, not an error.
int GetQuarter(long lngMonth) {
    if (lngMonth >= 1 && lngMonth <= 12) return int((lngMonth - 1) / 3 + 1);
    return 0;
}

// The state is the type of the latest movement at or before the given moment, time of day
// included. An asset with no movement up to then counts as in store (入库). Text that is not a date
// raises error 13 inside Trap.
QString GetSBIOState(long lngObjID, const QString& strDate) {
    return Trap(kTjWho, "GetSBIOState", QString(), [&]() -> QString {
        clsDbAdo& db = tjDb();
        if (!IsDate(strDate)) Err::Raise(13, QStringLiteral("Type mismatch: ") + strDate);
        RecordsetPtr rs = tjOpen(db, QStringLiteral("Select Top 1 * From v_Equip_IOD Where ObjID=") +
                                         QString::number(lngObjID) + QStringLiteral("  And  BillDate<=#") +
                                         tjText(CDate(strDate)) + QStringLiteral("#  Order By BillDate Desc"));
        if (rs->Eof()) return QStringLiteral("入库");
        return CStr(rs->Fields(QStringLiteral("ZCIOType")));
    });
}

// Rolls one column of a month up into the quarter row and then the year row, creating either if it
// is missing. The totals are summed afresh from Equip_TJD, so the month row must be saved before
// the call, and a repeated call gives the same result. dblValue itself goes just into the month's
// slot.
void UpdateEquipTJSY(long lngObjID, long lngYear, long lngSeason, long lngMonth, const QVariant& dblValue,
                     const QString& strColName) {
    clsDbAdo& db = tjDb();
    const QString c = tjColumn(strColName);
    const QString obj = QString::number(lngObjID);
    const QString y = QString::number(lngYear);
    const QString q = QString::number(lngSeason);
    const QString quarterKey = QStringLiteral("   Where ObjID=") + obj + QStringLiteral(" And TJYear=") + y +
                               QStringLiteral(" And TJSeason=") + q;
    RecordsetPtr sums = tjOpen(db, QStringLiteral("Select Sum(ZDDays) as SumZDDays,Sum(WHDays) as SumWHDays, Sum(") + c +
                                       QStringLiteral(") As SumDays From Equip_TJD Where  ObjID=") + obj +
                                       QStringLiteral(" And TJYear=") + y + QStringLiteral(" And TJSeason=") + q);
    const long sumZD = sums->Eof() ? 0 : long(Round(tjNumber(sums->Fields(0))));
    const long sumWH = sums->Eof() ? 0 : long(Round(tjNumber(sums->Fields(1))));
    const double quarterSum = sums->Eof() ? 0 : tjNumber(sums->Fields(2));
    RecordsetPtr row = tjOpen(db, QStringLiteral("Select ID From  Equip_TJS ") + quarterKey);
    if (row->Eof()) {
        // A quarter row is dated the first day of its quarter: season 3 gives 3*3-2 = 7, hence
        // 07-01 of that year.
        const QString date = QStringLiteral("%1-%2-01 00:00:00").arg(lngYear, 4, 10, QLatin1Char('0')).arg(lngSeason * 3 - 2, 2, 10, QLatin1Char('0'));
        if (!InsertWithNewID(db, QStringLiteral("Equip_TJS"),
                             {QStringLiteral("TJYear"), QStringLiteral("ObjID"), QStringLiteral("TJDate"),
                              QStringLiteral("ZDDays"), QStringLiteral("WHDays"), QStringLiteral("TJSeason")},
                             {qlonglong(lngYear), qlonglong(lngObjID), date, qlonglong(sumZD), qlonglong(sumWH),
                              qlonglong(lngSeason)}))
            Err::Raise(91, db.ErrText());
    }
    // The slot is the month's place in its quarter: April 1, May 2, June 3. June has remainder 0,
    // which is why 0 becomes 3.
    long k = lngMonth % 3;
    if (k == 0) k = 3;
    // The total counts Null as 0, but the slot keeps a Null, so a month without a value stays
    // distinct from a month with zero.
    db.ExecSQLParams(QStringLiteral("Update Equip_TJS Set ") + c + QStringLiteral(" =?, ") + c + QString::number(k) +
                         QStringLiteral(" =?") + quarterKey,
                     {quarterSum, dblValue.isNull() ? QVariant() : QVariant(tjNumber(dblValue))});
    // Both base columns are refreshed whichever column was passed in. This must follow the update
    // above: when the column is WHDays, the rounded total written here replaces the unrounded one.
    db.ExecSQL(QStringLiteral("Update Equip_TJS Set ZDDays =") + QString::number(sumZD) + QStringLiteral(",WHDays =") +
               QString::number(sumWH) + quarterKey);

    RecordsetPtr year = tjOpen(db, QStringLiteral("Select Sum(ZDDays) as SumZDDays,Sum(WHDays) as SumWHDays, Sum( ") + c +
                                       QStringLiteral(") As SumDays From Equip_TJD Where  ObjID=") + obj +
                                       QStringLiteral(" And TJYear=") + y);
    // The year total is rounded to a whole number, while the quarter slot written below takes
    // quarterSum unrounded.
    const double yearSum = year->Eof() ? 0 : Round(tjNumber(year->Fields(2)));
    const QString yearKey = QStringLiteral("   Where ObjID=") + obj + QStringLiteral(" And TJYear=") + y;
    RecordsetPtr yrow = tjOpen(db, QStringLiteral("Select ID From  Equip_TJY ") + yearKey);
    if (yrow->Eof() && !InsertWithNewID(db, QStringLiteral("Equip_TJY"), {QStringLiteral("TJYear"), QStringLiteral("ObjID")},
                                        {qlonglong(lngYear), qlonglong(lngObjID)}))
        Err::Raise(91, db.ErrText());
    // The slot suffix in the year row is the quarter number, so CKDays in season 2 updates CKDays
    // and CKDays2.
    db.ExecSQLParams(QStringLiteral("Update Equip_TJY Set  ") + c + QStringLiteral(" =?, ") + c + q + QStringLiteral(" =?") +
                         yearKey,
                     {yearSum, quarterSum});
}

// Brings the columns derived from a changed base column up to date and rolls them up as well. It
// works from the values stored in the month row, so the base column must be written first. Names
// other than the three tested here have no derived columns and change nothing.
void UpdateEquipTJDDays(long lngObjID, long lngYear, long lngSeason, long lngMonth, const QString& strName,
                        double dblXCGZDays) {
    clsDbAdo& db = tjDb();
    const QString key = tjRowKey(lngObjID, lngYear, lngMonth);
    // The database computes the column from the stored row, and the result is read back for the
    // roll-up, so the month row and its slot in the quarter hold the same value.
    auto setAndRoll = [&](const QString& set, const QString& column) {
        db.ExecSQL(QStringLiteral("Update Equip_TJD Set ") + set + key);
        RecordsetPtr v = tjOpen(db, QStringLiteral("Select ") + column + QStringLiteral(" From Equip_TJD") + key);
        UpdateEquipTJSY(lngObjID, lngYear, lngSeason, lngMonth, v->Eof() ? QVariant() : v->Fields(0), column);
    };
    const QString name = strName.toLower();
    if (name == QLatin1String("whdays")) {
        // The fault days have to be stored before the next step, which subtracts them: with CKDays
        // 20 and 3 fault days, XCWHDays becomes 17.
        setAndRoll(QStringLiteral("xcgzdays =") + QString::number(dblXCGZDays, 'g', 15), QStringLiteral("xcgzdays"));
        setAndRoll(QStringLiteral("XCWHDays=CKDays-XCGZDays"), QStringLiteral("XCWHDays"));
    } else if (name == QLatin1String("ckdays")) {
        setAndRoll(QStringLiteral("LYDays=CKDays+SYDays"), QStringLiteral("LYDays"));
        setAndRoll(QStringLiteral("XCWHDays=CKDays-XCGZDays"), QStringLiteral("XCWHDays"));
    } else if (name == QLatin1String("sydays")) {
        setAndRoll(QStringLiteral("LYDays=CKDays+SYDays"), QStringLiteral("LYDays"));
    }
}

// Calculates one figure for an asset and month from the source records, stores it in the month row
// and passes it on to the quarter, the year and the derived columns. Errors are logged instead of
// raised: the result is then 0 if the calculation failed, or the calculated figure if a later
// write failed. lngExcludeID matters for ljyzhours alone.
double CalcEquipTJByID(const QString& strName, long lngObjID, long lngYear, long lngMonth, long lngExcludeID) {
    double value = 0;
    try {
        clsDbAdo& db = tjDb();
        // Checked before tjMonth, which builds dates from the month. Being inside the try, a bad
        // month is logged and returns 0.
        if (lngMonth < 1 || lngMonth > 12) Err::Raise(5, QStringLiteral("invalid month: ") + QString::number(lngMonth));
        const TjMonth m = tjMonth(lngYear, lngMonth);
        const QString name = strName.toLower();
        const QString obj = QString::number(lngObjID);
        double v = 0;
        double onSite = 0;
        if (name == QLatin1String("whdays")) {
            // Selects repairs that overlap the month at all, including those begun earlier or
            // ending later; entries of type 保养 are left out. The loop below relies on the order by
            // start date to find days already counted.
            RecordsetPtr rs = tjOpen(db, QStringLiteral("Select * From Equip_WX Where WXType<>'保养' And ObjID=") + obj +
                                             QStringLiteral(" And WXEndDate >=#") + m.start +
                                             QStringLiteral("# And WXDate<= #") + m.end + QStringLiteral("# Order By WXDate"));
            // A day under two repairs is one fault day.
            QDate covered;
            double fault = 0;
            for (; !rs->Eof(); rs->MoveNext()) {
                const QDateTime b0 = CDate(rs->Fields(QStringLiteral("WXDate")));
                const QDateTime e0 = CDate(rs->Fields(QStringLiteral("WXEndDate")));
                QDate b = std::max(b0.date(), m.first);
                const QDate e = std::min(e0.date(), m.last);
                // Keeps the time of day of a repair begun in the month, because the store state is
                // looked up at that very moment. An earlier repair is judged at the start of the
                // month.
                const QDateTime clippedBegin = b0.date() < m.first ? QDateTime(m.first, QTime(0, 0)) : b0;
                // Starts behind the days already counted. Repairs from the 3rd to the 7th and the
                // 5th to the 10th count 5 days and then 3 (8th to 10th), 8 in all.
                if (covered.isValid() && b <= covered) b = covered.addDays(1);
                // Nothing is left of a repair that lies wholly within days already counted.
                // Skipping it also keeps covered from moving backwards.
                if (b > e) continue;
                const long days = tjDays(b, e);
                fault += days;
                covered = e;
                // The state at the start of the repair decides for all its newly counted days; a
                // movement during the repair does not split them.
                if (GetSBIOState(lngObjID, tjText(clippedBegin)) == QStringLiteral("出库")) onSite += days;
            }
            // The base can be a fixed number below the calendar length, so the fault days may
            // exceed it: 22 less 25 gives 0, not -3.
            v = std::max(0.0, tjBaseWH(m) - fault);
        } else if (name == QLatin1String("ckdays")) {
            RecordsetPtr rs = tjOpen(db, QStringLiteral("Select * From v_Equip_IOD Where ObjID=") + obj +
                                             QStringLiteral(" And BillDate>=#") + m.start + QStringLiteral("# And BillDate<= #") +
                                             m.end + QStringLiteral("#    Order By BillDate"));
            // Starting at the first of the month covers an asset already out when the month
            // begins: a first movement 入库 on the 10th counts 10 days.
            QDate begin = m.first;
            QString state;
            // With no movement in the month, the state at its start holds throughout, so the asset
            // counts either the full month or nothing.
            if (rs->Eof()) state = GetSBIOState(lngObjID, m.start);
            for (; !rs->Eof(); rs->MoveNext()) {
                state = CStr(rs->Fields(QStringLiteral("ZCIOType")));
                const QDate at = CDate(rs->Fields(QStringLiteral("BillDate"))).date();
                if (state == QStringLiteral("出库")) begin = at;
                else if (state == QStringLiteral("入库")) v += tjDays(begin, at);
            }
            // An asset still out after its last movement counts through the end of the month: out
            // on the 20th of a 30-day month adds 11 days, both ends included.
            if (state == QStringLiteral("出库")) v += tjDays(begin, m.last);
            // Under the fixed-days setting the figure may not exceed ZDDays; with calendar days
            // this limit does not apply.
            if (v > ZDDays && UseZRDaysLY == 0) v = ZDDays;
        } else if (name == QLatin1String("sydays")) {
            RecordsetPtr rs = tjOpen(db, QStringLiteral("Select * From v_Equip_SYD Where  ObjID=") + obj +
                                             QStringLiteral(" And SYEndDate >=#") + m.start +
                                             QStringLiteral("# And SYBeginDate<= #") + m.end +
                                             QStringLiteral("# Order By SYBeginDate"));
            for (; !rs->Eof(); rs->MoveNext()) {
                // Each use is cut to the month: one from 28 April to 3 May counts 3 days in May.
                const QDate b = std::max(CDate(rs->Fields(QStringLiteral("SYBeginDate"))).date(), m.first);
                const QDate e = std::min(CDate(rs->Fields(QStringLiteral("SYEndDate"))).date(), m.last);
                if (b <= e) v += tjDays(b, e);
            }
        } else if (name == QLatin1String("yzhours")) {
            RecordsetPtr rs = tjOpen(db, QStringLiteral("Select Sum(Period) As SumHours From Equip_YX Where ObjID=") + obj +
                                             QStringLiteral(" And DateN>=#") + m.start + QStringLiteral("# And DateN<= #") +
                                             m.end + u'#');
            v = rs->Eof() ? 0 : tjNumber(rs->Fields(0));
        } else if (name == QLatin1String("ljyzhours")) {
            RecordsetPtr rs = tjOpen(db, QStringLiteral("Select Sum(Period) As SumHours From Equip_YX Where  ID<>") +
                                             QString::number(lngExcludeID) + QStringLiteral(" And  ObjID=") + obj);
            // Returns before the storing steps: this total spans all dates, so it belongs to no
            // month row.
            return rs->Eof() ? 0 : tjNumber(rs->Fields(0));
        } else if (name == QLatin1String("xclydays")) {
            // Counts records by DateL, whereas the hours above are selected by DateN, so one
            // record can fall into different months for the two figures.
            RecordsetPtr rs = tjOpen(db, QStringLiteral("Select Count(*) From Equip_YX Where  ObjID=") + obj +
                                             QStringLiteral(" And  DateL>=#") + m.start + QStringLiteral("# And DateL<= #") +
                                             m.end + u'#');
            v = rs->Eof() ? 0 : tjNumber(rs->Fields(0));
        }
        // Set before the writes so that the calculated figure is still returned if one of them
        // fails.
        value = v;

        const QString column = tjColumn(strName);
        const QString key = tjRowKey(lngObjID, lngYear, lngMonth);
        RecordsetPtr row = tjOpen(db, QStringLiteral("Select ID From  Equip_TJD ") + key);
        // A missing month row is created with its base days, so ZDDays and WHDays are filled even
        // when another column is being calculated.
        if (row->Eof() &&
            !InsertWithNewID(db, QStringLiteral("Equip_TJD"),
                             {QStringLiteral("TJYear"), QStringLiteral("ObjID"), QStringLiteral("ZDDays"),
                              QStringLiteral("WHDays"), QStringLiteral("TJMonth"), QStringLiteral("TJSeason"),
                              QStringLiteral("TJDate")},
                             {qlonglong(lngYear), qlonglong(lngObjID), tjBaseZD(m), tjBaseWH(m), qlonglong(lngMonth),
                              qlonglong(m.season), m.start}))
            Err::Raise(91, db.ErrText());
        // The order matters: the month row first, since the roll-up sums Equip_TJD, and the
        // derived columns last, since they are computed from the stored row.
        db.ExecSQLParams(QStringLiteral("Update Equip_TJD Set ") + column + QStringLiteral(" =?") + key, {v});
        UpdateEquipTJSY(lngObjID, lngYear, m.season, lngMonth, v, column);
        UpdateEquipTJDDays(lngObjID, lngYear, m.season, lngMonth, column, onSite);
        return value;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
    } catch (const std::exception& e) {
        Err::Set(-1, QString::fromLocal8Bit(e.what()));
    }
    WriteErrLog(kTjWho, QStringLiteral("CalcEquipTJByID"), QString(), QString());
    return value;
}

// Creates the month rows for assets that have none, with base days and zero fault days, then rolls
// them up. Existing month rows stay as they are, so a second run adds nothing. Returns the number
// of month rows added, or 0 for an invalid period or a failed run.
long CalcEquipTJ(long lngYear, long lngMonth) {
    if (lngMonth < 1 || lngMonth > 12 || lngYear < 1900 || lngYear > 9999) {
        SetProgressOff();
        return 0;
    }
    long added = 0;
    SetProgressOn(QStringLiteral("开始计算完好天数"));
    // The override cursor needs a QApplication; under a plain QCoreApplication the calculation
    // runs without it.
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui) QApplication::setOverrideCursor(Qt::WaitCursor);
    // Kept outside the try because the catch block needs the connection for the rollback and
    // cannot see the reference declared inside.
    clsDbAdo* dbp = gDbData.get();
    QString failed;
    bool inTrans = false;
    try {
        clsDbAdo& db = tjDb();
        const TjMonth m = tjMonth(lngYear, lngMonth);
        const QString y = QString::number(lngYear);
        const QString mo = QString::number(lngMonth);
        const QString q = QString::number(m.season);
        const double wh = tjBaseWH(m), zd = tjBaseZD(m);
        // The month rows, the quarter and the year rows of one run stand or fall together; each step is one
        // statement over every asset that had no row for the month.
        if (!db.BeginTrans()) Err::Raise(91, db.ErrText());
        // Set after BeginTrans has succeeded, so the catch block does not roll back a transaction
        // that was not started.
        inTrans = true;
        auto exec = [&](const QString& sql, const QString& datedTable = QString()) { tjRunExec(db, sql, &failed, datedTable); };
        // Holds off other writers until the transaction ends, while readers continue. It must come
        // before the counts and GetMaxID below, so that neither the first ID nor the set of
        // missing assets can change before the insert.
        if (db.DBType == 1) exec(QStringLiteral("LOCK TABLE Equip_TJD IN SHARE ROW EXCLUSIVE MODE"));
        // What the year held before decides how much each step has to look up: a month, quarter or year
        // without rows takes the new month rows as they are, with no look-up per asset.
        RecordsetPtr held = tjOpen(db, QStringLiteral("Select Count(*),Sum(Case When TJMonth=") + mo +
                                           QStringLiteral(" Then 1 Else 0 End),Sum(Case When TJSeason=") + q +
                                           QStringLiteral(" Then 1 Else 0 End) From Equip_TJD Where TJYear=") + y);
        const bool yearHeld = !held->Eof() && tjNumber(held->Fields(0)) > 0;
        const bool monthHeld = yearHeld && tjNumber(held->Fields(1)) > 0;
        const bool quarterHeld = yearHeld && tjNumber(held->Fields(2)) > 0;
        // Has to be read before the insert: it is both the first ID to assign and the mark by
        // which newRows later recognises the rows of this run.
        const long first = GetMaxID(&db, QStringLiteral("Equip_TJD"));
        // Starts at From and names the alias T, so the count and the roll-up queries can each put
        // their own Select in front and add conditions behind.
        const QString newRows = QStringLiteral(" From Equip_TJD T Where T.TJYear=") + y + QStringLiteral(" And T.TJMonth=") + mo +
                                QStringLiteral(" And T.ID>=") + QString::number(first);
        // Numbered in a derived table: the engine numbers the rows, the statement adds the first ID. XCWHDays
        // is CKDays (its default 0) less XCGZDays (0).
        exec(QStringLiteral("Insert Into Equip_TJD (ID,ObjID,WHDays,TJDate,TJYear,TJMonth,TJSeason,ZDDays,LYDays,XCGZDays,"
                            "XCWHDays) Select ") +
                 tjShift(QStringLiteral("R.rn"), first - 1) + QStringLiteral(",R.ObjID,") + tjNum(wh) + QStringLiteral(",#") +
                 m.start + QStringLiteral("#,") + y + u',' + mo + u',' + q + u',' + tjNum(zd) +
                 QStringLiteral(",0,0,0 From (Select Row_Number() Over (Order By M.ID) As rn, M.ID As ObjID From EquipMent M") +
                 (monthHeld ? QStringLiteral(" Where Not Exists (Select 1 From Equip_TJD X Where X.ObjID=M.ID And X.TJYear=") + y +
                                  QStringLiteral(" And X.TJMonth=") + mo + QStringLiteral(")")
                            : QString()) +
                 QStringLiteral(") R"),
             QStringLiteral("Equip_TJD"));
        RecordsetPtr n = db.OpenRs(QStringLiteral("Select Count(*)") + newRows);
        added = n && !n->Eof() ? long(tjNumber(n->Fields(0))) : 0;
        SetProgressValue(40);
        if (added > 0) {
            // The month's slot in the quarter row, by the same rule as in UpdateEquipTJSY: month 5
            // gives 2, month 6 gives 3.
            long k = lngMonth % 3;
            if (k == 0) k = 3;
            // Quarter rows: the totals and this month's slot; year rows: the totals as whole numbers and this
            // quarter's slot. XCGZDays and XCWHDays of a new month row are 0.
            TjRollUp quarter;
            quarter.table = QStringLiteral("Equip_TJS");
            quarter.year = y;
            // %1 is left in place here; tjRollUp fills in the alias for each query.
            quarter.key = QStringLiteral("%1.TJYear=") + y + QStringLiteral(" And %1.TJSeason=") + q;
            quarter.held = quarterHeld;
            quarter.fixedColumns = QStringLiteral("TJDate,TJSeason,");
            quarter.fixed = QStringLiteral("#%1-%2-01 00:00:00#,").arg(lngYear, 4, 10, QLatin1Char('0')).arg(m.season * 3 - 2, 2, 10, QLatin1Char('0')) +
                            q + u',';
            const QString ks = QString::number(k);
            quarter.figures = QStringList{QStringLiteral("ZDDays"),  QStringLiteral("WHDays"),        QStringLiteral("WHDays") + ks,
                                          QStringLiteral("XCGZDays"), QStringLiteral("XCGZDays") + ks, QStringLiteral("XCWHDays"),
                                          QStringLiteral("XCWHDays") + ks};
            // Matches the figures one by one: rounded totals of ZDDays and WHDays, the unrounded
            // month slot, then four zeros. The rounding agrees with that of c1 and c2 below, so
            // both ways of filling a row give equal values.
            quarter.alone = tjNum(Round(zd)) + u',' + tjNum(Round(wh)) + u',' + tjNum(wh) + QStringLiteral(",0,0,0,0");
            // Max picks out the value of this one month; the Case gives Null for the other months,
            // which Max ignores.
            quarter.sums = QStringLiteral("Round(Sum(D.ZDDays)) As c1,Round(Sum(D.WHDays)) As c2,Max(Case When D.TJMonth=%1 Then D.WHDays End) As c3,"
                                          "Sum(D.XCGZDays) As c4,Max(Case When D.TJMonth=%1 Then D.XCGZDays End) As c5,Sum(D.XCWHDays) As c6,"
                                          "Max(Case When D.TJMonth=%1 Then D.XCWHDays End) As c7")
                               .arg(mo);
            quarter.dated = true;
            tjRollUp(db, quarter, newRows, first, &failed);
            SetProgressValue(70);
            TjRollUp year;
            year.table = QStringLiteral("Equip_TJY");
            year.year = y;
            year.key = QStringLiteral("%1.TJYear=") + y;
            year.held = yearHeld;
            year.figures = QStringList{QStringLiteral("WHDays"),   QStringLiteral("WHDays") + q,   QStringLiteral("XCGZDays"),
                                       QStringLiteral("XCGZDays") + q, QStringLiteral("XCWHDays"), QStringLiteral("XCWHDays") + q};
            year.alone = tjNum(Round(wh)) + u',' + tjNum(wh) + QStringLiteral(",0,0,0,0");
            // The quarter slot is a Sum, unlike the month slot above, because up to three month
            // rows of an asset fall into one quarter.
            year.sums = QStringLiteral("Round(Sum(D.WHDays)) As c1,Sum(Case When D.TJSeason=%1 Then D.WHDays End) As c2,"
                                       "Round(Sum(D.XCGZDays)) As c3,Sum(Case When D.TJSeason=%1 Then D.XCGZDays End) As c4,"
                                       "Round(Sum(D.XCWHDays)) As c5,Sum(Case When D.TJSeason=%1 Then D.XCWHDays End) As c6")
                            .arg(q);
            tjRollUp(db, year, newRows, first, &failed);
        }
        // A failed commit raises while inTrans is still true, so the catch block rolls back.
        if (!db.CommitTrans()) Err::Raise(91, db.ErrText());
        inTrans = false;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        if (inTrans && dbp) dbp->RollbackTrans();
        WriteErrLog(kTjWho, QStringLiteral("CalcEquipTJ"), failed, QString());
        // The rollback has removed the month rows counted earlier, so the caller must not be told
        // of them.
        added = 0;
    }
    // Override cursors form a stack in Qt, so this call pairs with the one above under the same
    // flag, on success and failure alike.
    if (gui) QApplication::restoreOverrideCursor();
    SetProgressOff();
    return added;
}
