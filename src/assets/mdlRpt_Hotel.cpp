// The hotel analyses of the report window: the day and month report with its counters, the rankings of
// items and payment modes, the consumption list and the year comparison.
#include <QDateTime>
#include <QHash>
#include <QVariantMap>

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "app/StartupWindows.h"
#include "assets/mdlRpt.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Counts hotel stays, consumption lines and payments over a period, gathers most of the results in
// work tables, and hands one result set to the caller's recordset and grid. Each analysis takes
// the open account set's connection, wraps it in an HtRun that logs failures, and turns its dates
// into SQL literals with htLit. AnlyHotel and AnlyHotelPHB also append the user's filter through
// htCond. AnlyHotel and AnlyHotelXFList log a failed statement without raising it, while
// AnlyHotelPHB and AnlyHotelYear raise it and end in their own catch. Work tables are emptied
// before they are filled, and total rows are summed from them before being inserted. No
// transaction is opened, so rows written before a failure stay.
const QString kHotelRptWho = QStringLiteral("mdlRpt");

// A date as a literal of the account set's dialect. Only the literal is quoted this way: a "#" in a
// filter value stays a character of that value.
QString htLit(const clsDbAdo& db, const QString& text) {
    // DBType 1 quotes dates with an apostrophe; every other type uses "#".
    const QChar q = db.DBType == 1 ? QChar(u'\'') : QChar(u'#');
    QString value = text.trimmed();
    // Both the chosen quote and the apostrophe are stripped, so the text cannot end its own
    // literal early. With DBType 1, " 2024-03-05 " becomes '2024-03-05'. Nothing checks here that
    // the text is a date.
    return q + value.remove(q).remove(u'\'') + q;
}

// The filter condition trimmed, lower-cased and joined with "and".
QString htCond(const QString& condition) {
    // Values quoted inside the condition are lower-cased along with its keywords.
    QString c = condition.trimmed().toLower();
    // An empty condition stays empty, so callers can append the result without testing it.
    if (c.isEmpty()) return c;
    // The result follows a WHERE that already holds a condition: "State=1" becomes " and state=1",
    // while "and State=1" only gets leading blanks. Passing a prefixed condition through again
    // adds no second "and", which matters because AnlyHotel writes the prefixed form back to its
    // caller.
    return (c.left(3) == QLatin1String("and") ? QStringLiteral("  ") : QStringLiteral(" and ")) + c;
}


// The statements of one analysis: every failure is logged under the analysis's name; a run that stops
// at the first one raises it.
struct HtRun {
    // Borrowed from the global account set, not owned; it must outlive the run.
    clsDbAdo* db;
    QString who, proc;
    bool raise; // stop at the first failure
    // The log entry is written before the raise because the analyses that set raise only clear the
    // error in their catch. With raise off the function returns false and the analysis goes on.
    bool fail(const QString& sql) {
        WriteErrLog(who, proc, sql, db->ErrText());
        if (raise) Err::Raise(5, db->ErrText());
        return false;
    }
    // Null comes back only when raise is off. That is why the raising analyses use the recordset
    // unchecked and the others test it first.
    RecordsetPtr open(const QString& sql) {
        RecordsetPtr rs = db->OpenRs(sql);
        if (!rs) fail(sql);
        return rs;
    }
    bool exec(const QString& sql, const QVariantList& values = {}) {
        // Values are bound to the question marks in list order, so names read from the data need
        // no quoting.
        if (values.isEmpty() ? db->ExecSQL(sql) : db->ExecSQLParams(sql, values)) return true;
        return fail(sql);
    }
    // The first column of the first row; 0 when there is none or it is empty.
    double scalar(const QString& sql) {
        // With raise off a failed statement also gives 0; only the error log tells it from a real
        // 0.
        RecordsetPtr rs = open(sql);
        if (!rs) return 0;
        const double v = rs->Eof() ? 0 : RptFieldNumber(rs->Fields(0));
        rs->Close();
        return v;
    }
};

// A quotient, or null when its divisor is 0 (told once per run).
QVariant htShare(double number, double divisor, HtRun& run, bool& told) {
    // Callers bind the result straight into a work table, so a zero divisor leaves the column null
    // instead of 0.
    if (divisor != 0) return number / divisor;
    if (!told) WriteErrLog(run.who, run.proc, QString(), QStringLiteral("Division by zero"));
    told = true;
    return QVariant();
}

// The caller's recordset is replaced only once the table has been read; with raise off, a failure
// leaves recordset and grid as they were. Without a grid only the recordset is handed over.
void htShow(RecordsetPtr& rs, GridModel* grid, HtRun& run, const QString& table) {
    RecordsetPtr result = run.open(QStringLiteral("Select * From ") + table);
    if (!result) return;
    rs = result;
    if (grid) LoadGridByRs(grid, rs.get());
}

} // namespace

// Makes the same pass for guest sources and then for room groups: month rows are inserted, day
// rows update them by name, and a total row is added from the table's own sums. The order is
// fixed, since the day step only finds names the month step wrote. That works because the month
// range starts on the first of the start's month and shares the day range's end, so it covers the
// day range. A failed statement is logged and leaves its part empty or 0.
void AnlyHotel(RecordsetPtr& rs, GridModel* grid, std::shared_ptr<QVariantMap>& figures, const QString& strStart,
               const QString& strEnd, QString& strCondition) {
    clsDbAdo* db = gDbData.get();
    if (!db) return;
    HtRun run{db, QStringLiteral("mdlHotel"), QStringLiteral("AnlyHotel"), false};
    bool told = false;
    const QString start = htLit(*db, strStart), end = htLit(*db, strEnd);

    // Room counts by group, and all rooms.
    QHash<QString, double> rooms;
    if (RecordsetPtr r = run.open(QStringLiteral("Select GroupName,Count(*) From v_Hotel Group By GroupName"))) {
        for (; !r->Eof(); r->MoveNext()) rooms.insert(CStr(r->Fields(0)), RptFieldNumber(r->Fields(1)));
        r->Close();
    }
    // The divisor for guest sources, total rows and the two extra items; room groups use their own
    // count instead.
    const double total = run.scalar(QStringLiteral("Select Count(*) From Hotel"));

    const QDateTime from = IsDate(strStart) ? CDate(strStart) : QDateTime();
    // The start's day of the month stands for the days counted so far: a start on the 15th gives
    // 15. A start that is no date gives 0, which leaves the month occupancies empty.
    const double day = from.isValid() ? from.date().day() : 0;
    // The 01 and the zeros are literal characters of the format, so 2024-03-15 08:30 gives
    // 2024-03-01 00:00:00.
    const QString monthStart = htLit(*db, from.isValid() ? from.toString(QStringLiteral("yyyy-MM-01 00:00:00")) : QString());

    const QString bkly = MakeUserTable(QStringLiteral("Anly_Hotel_BKLY"), false, QString());
    const QString fjlx = MakeUserTable(QStringLiteral("Anly_Hotel_FJLX"), false, QString());
    // Rows of an earlier run must go first: the day step updates by name and the total row sums
    // the whole table, so leftovers would be counted in.
    run.exec(QStringLiteral("Delete From ") + bkly);
    run.exec(QStringLiteral("Delete From ") + fjlx);
    strCondition = htCond(strCondition);
    // An alias of the caller's string, which therefore has to keep its prefixed form until the
    // last statement using it is built.
    const QString& cond = strCondition;

    // Takes departed stays only, with both ends inclusive. The text opens the WHERE, so the filter
    // and further conditions must come after it.
    auto range = [&](const QString& column, const QString& a, const QString& b) {
        return QStringLiteral(" Where  RZState='已经离店' And ") + column + QStringLiteral(">=") + a + QStringLiteral(" And ") +
               column + QStringLiteral("<= ") + b;
    };
    // The day columns are not set here; a name with departures in the month but none in the day
    // range keeps them unfilled.
    auto addRow = [&](const QString& table, const QString& name, double fjs, double sjsr, double per, const QVariant& kfl) {
        run.exec(QStringLiteral("Insert Into ") + table + QStringLiteral(" (Name,MonFJS,MonSJSR,MonPerPrice,MonKFL) Values (?,?,?,?,?)"),
                 {name, fjs, sjsr, per, kfl});
    };
    // Updates the row addRow wrote under name and can rename it in the same statement. A name
    // without a month row matches nothing and is not added.
    auto setDay = [&](const QString& table, const QString& name, const QString& newName, double fjs, double sjsr, double per,
                      const QVariant& kfl) {
        run.exec(QStringLiteral("Update ") + table +
                     QStringLiteral(" Set DayFJS=?,DaySJSR=?,DayPerPrice=?,DayKFL=?,Name=? Where Name=?"),
                 {fjs, sjsr, per, kfl, newName, name});
    };
    // A group's rooms: 1 for a group without rooms in v_Hotel.
    auto groupRooms = [&](const QString& name) {
        const double n = rooms.value(name, 0);
        return n == 0 ? 1.0 : n;
    };

    // The first pass groups by CusSource into bkly, the second by GroupName into fjlx.
    for (const bool byGroup : {false, true}) {
        const QString table = byGroup ? fjlx : bkly;
        const QString key = byGroup ? QStringLiteral("GroupName") : QStringLiteral("CusSource");
        // The readers below take the columns by position: key, departures, sum, average. Changing
        // their order here means changing the Fields indexes too.
        auto grouped = [&](const QString& prefix, const QString& sum, const QString& from, const QString& a, const QString& b,
                           const QString& extra) {
            return QStringLiteral("Select ") + key + QStringLiteral(" ,Count(*) As ") + prefix + QStringLiteral("FJS,Sum(") + sum +
                   QStringLiteral(") As ") + prefix + QStringLiteral("SJSR ,AVG(") + sum + QStringLiteral(") As ") + prefix +
                   QStringLiteral("PerPrice From ") + from + u' ' + range(QStringLiteral("EndDate"), a, b) + cond + extra +
                   QStringLiteral(" Group By ") + key;
        };
        if (RecordsetPtr r = run.open(grouped(QStringLiteral("Mon"), QStringLiteral("TotalPrice"), QStringLiteral("Hotel_BKKD"),
                                              monthStart, end, QString()))) {
            for (; !r->Eof(); r->MoveNext()) {
                const QString name = CStr(r->Fields(0));
                const double fjs = RptFieldNumber(r->Fields(1));
                const double rate = byGroup ? groupRooms(name) : total;
                // Percent of the room days so far: 30 departures in a group of 20 rooms, with a
                // start on the 15th, give 3000 / 300 = 10.
                addRow(table, name, fjs, RptFieldNumber(r->Fields(2)), RptFieldNumber(r->Fields(3)), htShare(fjs * 100, rate * day, run, told));
            }
            r->Close();
        }
        if (RecordsetPtr r = run.open(grouped(QStringLiteral("Day"), QStringLiteral("TotalPrice"), QStringLiteral("Hotel_BKKD"),
                                              start, end, QString()))) {
            for (; !r->Eof(); r->MoveNext()) {
                const QString name = CStr(r->Fields(0));
                const double fjs = RptFieldNumber(r->Fields(1));
                const double rate = byGroup ? groupRooms(name) : total;
                // A room group's caption gains its room count, so "A" with 12 rooms becomes
                // "A(12)". Only groups with departures in the day range are renamed, and the old
                // name no longer finds the row afterwards.
                const QString newName = byGroup ? name + u'(' + QString::number(rate, 'g', 15) + u')' : name;
                setDay(table, name, newName, fjs, RptFieldNumber(r->Fields(2)), RptFieldNumber(r->Fields(3)), htShare(fjs * 100, rate, run, told));
            }
            r->Close();
        }
        // The total row: averages weighted by the departures.
        if (RecordsetPtr r = run.open(QStringLiteral("Select Sum(MonSJSR) As SumMonSJSR,Sum(MonFJS) as SumMonFJS,Sum(DayFJS) as "
                                                     "SumDayFJS,Sum(DaySJSR) as SumDaySJSR From ") +
                                      table)) {
            if (!r->Eof()) {
                const double monSum = RptFieldNumber(r->Fields(0)), monFjs = RptFieldNumber(r->Fields(1));
                const double dayFjs = RptFieldNumber(r->Fields(2)), daySum = RptFieldNumber(r->Fields(3));
                // The sums are divided by the departures, not the averages averaged: 2 departures
                // for 400 and 8 for 800 give 1200 / 10 = 120, where the mean of 200 and 100 would
                // be 150. Without departures the divisor becomes 1 and the average 0 for a zero
                // sum.
                const double nm = Round(monFjs) == 0 ? 1 : Round(monFjs), nd = Round(dayFjs) == 0 ? 1 : Round(dayFjs);
                run.exec(QStringLiteral("Insert Into ") + table +
                             QStringLiteral(" (Name,MonSJSR,MonFJS,MonPerPrice,MonKFL,DaySJSR,DayFJS,DayPerPrice,DayKFL) "
                                            "Values (?,?,?,?,?,?,?,?,?)"),
                         {QStringLiteral("合计"), monSum, monFjs, monSum / nm, htShare(monFjs * 100, total * day, run, told), daySum,
                          dayFjs, daySum / nd, htShare(dayFjs * 100, total, run, told)});
            }
            r->Close();
        }
        if (!byGroup) continue;
        // The two items beside the room groups, outside the total.
        const QString items = QStringLiteral(" And (CLName='钟点房' Or CLName='加床费') ");
        // Counts consumption lines, not stays, though the range still tests the stay's end date.
        auto itemSql = [&](const QString& prefix, const QString& a) {
            return QStringLiteral("Select CLName ,Count(*) As ") + prefix + QStringLiteral("FJS,Sum(SumP) As ") + prefix +
                   QStringLiteral("SJSR ,AVG(SumP) As ") + prefix + QStringLiteral("PerPrice From v_HotelXF ") +
                   range(QStringLiteral("EndDate"), a, end) + cond + items + QStringLiteral(" Group By CLName");
        };
        // An item has no rooms of its own, so its share is taken over all rooms.
        if (RecordsetPtr r = run.open(itemSql(QStringLiteral("Mon"), monthStart))) {
            for (; !r->Eof(); r->MoveNext()) {
                const double fjs = RptFieldNumber(r->Fields(1));
                addRow(table, CStr(r->Fields(0)), fjs, RptFieldNumber(r->Fields(2)), RptFieldNumber(r->Fields(3)),
                       htShare(fjs * 100, total * day, run, told));
            }
            r->Close();
        }
        // The name is passed as both old and new, so an item keeps its plain caption without a
        // room count.
        if (RecordsetPtr r = run.open(itemSql(QStringLiteral("Day"), start))) {
            for (; !r->Eof(); r->MoveNext()) {
                const QString name = CStr(r->Fields(0));
                const double fjs = RptFieldNumber(r->Fields(1));
                setDay(table, name, name, fjs, RptFieldNumber(r->Fields(2)), RptFieldNumber(r->Fields(3)), htShare(fjs * 100, total, run, told));
            }
            r->Close();
        }
    }

    // Only the guest source table is shown; the room group table stays filled under its own name.
    htShow(rs, grid, run, bkly);

    // The counters.
    auto map = std::make_shared<QVariantMap>();
    // Starts with the operator, so each condition it is joined to must end in "BillDate". The
    // user's filter is not applied to the counters; it affects the two work tables only.
    const QString period = QStringLiteral(">=") + start + QStringLiteral(" And BillDate<= ") + end;
    auto count = [&](const QString& from, const QString& where) {
        return run.scalar(QStringLiteral("Select Count(*) As SumCount From ") + from + QStringLiteral(" Where ") + where);
    };
    // Adds up guests instead of counting bills: two bills with 2 and 3 guests give 5. A sum over
    // no bills is null and reads as 0.
    auto guests = [&](const QString& where) {
        return run.scalar(QStringLiteral("Select Sum(CusCount) As SumCount From Hotel_BKKD Where ") + where +
                          QStringLiteral(" And IsHotel=1 And   BillDate") + period);
    };
    // Queried once and stored under two keys, so both show the same figure.
    const double free = count(QStringLiteral("Hotel"), QStringLiteral("State=0"));
    map->insert(QStringLiteral("dxf"), count(QStringLiteral("Hotel"), QStringLiteral("State=4")));
    map->insert(QStringLiteral("ksf"), free);
    map->insert(QStringLiteral("kzf"), free);
    // Stored as an integer, while the other counters are doubles.
    map->insert(QStringLiteral("zfjs"), qint32(total));
    map->insert(QStringLiteral("ttyd"), count(QStringLiteral("Hotel_Order"), QStringLiteral("CusType='团体客户' And   BillDate") + period));
    map->insert(QStringLiteral("skyd"), count(QStringLiteral("Hotel_Order"), QStringLiteral("CusType='散客' And   BillDate") + period));
    map->insert(QStringLiteral("ydwd"), count(QStringLiteral("Hotel_Order"), QStringLiteral("BeginDate>=") + end));
    map->insert(QStringLiteral("qxyd"), count(QStringLiteral("Hotel_YDGL"), QStringLiteral("BeginDate>=") + start +
                                                                              QStringLiteral("  And BeginDate<= ") + end));
    map->insert(QStringLiteral("ydrz"), count(QStringLiteral("Hotel_YDGL"), QStringLiteral(" OrderCaption='预定入住' And  BillDate") + period));
    map->insert(QStringLiteral("skrz"), count(QStringLiteral("Hotel_BKKD"), QStringLiteral("IsHotel=1 And  CusType='散客'")));
    map->insert(QStringLiteral("lzrs"), count(QStringLiteral("Hotel_BKKD"), QStringLiteral("IsHotel=1 And YDLKDate>=") + end));
    map->insert(QStringLiteral("zzd"), count(QStringLiteral("Hotel_BKKD"), QStringLiteral("RZState='正在消费' And IsHotel=1")));
    map->insert(QStringLiteral("yuqld"), count(QStringLiteral("Hotel_BKKD"), QStringLiteral("RZState='正在消费' And IsHotel=1 And   YDLKDate>=") +
                                                                              start + QStringLiteral(" And YDLKDate<= ") + end));
    map->insert(QStringLiteral("tqld"),
                count(QStringLiteral("Hotel_BKKD"), QStringLiteral("RZState='已经离店' And IsHotel=1 And   YDLKDate>=") + end));
    map->insert(QStringLiteral("yanqld"),
                count(QStringLiteral("Hotel_BKKD"), QStringLiteral("RZState='正在消费' And IsHotel=1 And   YDLKDate<=") + start));
    map->insert(QStringLiteral("ldzs"), count(QStringLiteral("Hotel_BKKD"), QStringLiteral("RZState='已经离店' And IsHotel=1 And   EndDate>=") +
                                                                             start + QStringLiteral(" And EndDate<= ") + end));
    map->insert(QStringLiteral("nanbk"), guests(QStringLiteral("Sex='男'")));
    map->insert(QStringLiteral("nvbk"), guests(QStringLiteral("Sex='女'")));
    map->insert(QStringLiteral("onebk"), guests(QStringLiteral("CusCount=1")));
    map->insert(QStringLiteral("twobk"), guests(QStringLiteral("CusCount=2")));
    map->insert(QStringLiteral("threebk"), guests(QStringLiteral("CusCount=3")));
    // An area without bills in the period gets no key at all, and an area not listed here is
    // passed over, so a reader of the map must expect absent keys.
    static const std::pair<const char*, const char*> areas[] = {{"国内", "dqgn"}, {"香港", "dqxg"}, {"澳门", "dqam"}, {"台湾", "dqtw"},
                                                                {"日本", "dqrb"}, {"欧美", "dqom"}, {"其他", "dqtz"}};
    if (RecordsetPtr r = run.open(QStringLiteral("Select CusArea ,Sum(CusCount) As SumCount From Hotel_BKKD  Where   IsHotel=1 And  BillDate") +
                                  period + QStringLiteral(" Group By CusArea"))) {
        for (; !r->Eof(); r->MoveNext()) {
            const QString area = CStr(r->Fields(0));
            for (const auto& [name, key] : areas)
                if (area == QString::fromUtf8(name)) map->insert(QString::fromLatin1(key), RptFieldNumber(r->Fields(1)));
        }
        r->Close();
    }
    // Handed over only when filled. It is a new map, so whoever still holds the former one keeps
    // its figures unchanged.
    figures = map;
}

// Fills the item ranking and then the payment mode ranking. The first failed statement ends the
// run: rows inserted up to then stay in the work tables, and the caller's recordset is not
// replaced.
void AnlyHotelPHB(RecordsetPtr& rs, GridModel* grid, const QString& strStart, const QString& strEnd, const QString& strFilter) {
    clsDbAdo* db = gDbData.get();
    if (!db) return;
    HtRun run{db, kHotelRptWho, QStringLiteral("AnlyHotelPHB"), true};
    try {
        const QString items = MakeUserTable(QStringLiteral("Anly_Hotel_PHB_I"), false, QString());
        const QString modes = MakeUserTable(QStringLiteral("Anly_Hotel_PHB_O"), false, QString());
        run.exec(QStringLiteral("Delete From ") + items);
        run.exec(QStringLiteral("Delete From ") + modes);
        // The same filter goes into both rankings, so each column it names must exist in v_HotelXF
        // and in Hotel_SFB; otherwise one of the statements fails and the run ends.
        const QString cond = htCond(strFilter);
        const QString start = htLit(*db, strStart), end = htLit(*db, strEnd);
        // Reads its columns by name, so any select passed in must supply Name, SumCount, SumJZ and
        // SumPrice. The difference of the last two is stored as SumYHMoney: 500 against 450 gives
        // 50.
        auto fill = [&](const QString& table, const QString& sql) {
            RecordsetPtr r = run.open(sql);
            for (; !r->Eof(); r->MoveNext()) {
                const double jz = RptFieldNumber(r->Fields(QStringLiteral("SumJZ"))), price = RptFieldNumber(r->Fields(QStringLiteral("SumPrice")));
                run.exec(QStringLiteral("Insert Into ") + table + QStringLiteral(" (Name,SumCount,SumJZ,SumYHMoney,SumPrice) Values (?,?,?,?,?)"),
                         {CStr(r->Fields(QStringLiteral("Name"))), RptFieldNumber(r->Fields(QStringLiteral("SumCount"))), jz, jz - price, price});
            }
            r->Close();
        };
        fill(items, QStringLiteral("Select CLName As Name ,Count(*) As SumCount,Sum(Amount*OriginPrice) As SumJZ,Sum(SumP) As SumPrice  "
                                   "From v_HotelXF  Where  RZState='已经离店' And EndDate>=") +
                        start + QStringLiteral(" And EndDate<= ") + end + cond + QStringLiteral(" Group By CLName"));
        // Payments are dated by BillDate, whereas the items above go by the stay's EndDate, so the
        // two rankings need not cover the same bills.
        fill(modes, QStringLiteral("Select SKMode As Name ,Count(*) As SumCount,Sum(TotalSumHK) As SumJZ ,Sum(TotalPrice) As SumPrice  "
                                   "From Hotel_SFB  Where  JSState<>'退单' And  BillDate>=") +
                        start + QStringLiteral(" And BillDate<= ") + end + cond + QStringLiteral(" Group By SKMode"));
        // Summed before the total row is inserted, so that row does not count itself. The item
        // table gets no total row.
        RecordsetPtr r = run.open(QStringLiteral("Select Sum(SumCount) As SumCountEx,Sum(SumJZ) as SumJZEx,Sum(SumYHMoney) as "
                                                 "SumYHMoneyEx,Sum(SumPrice) as SumPriceEx From ") +
                                  modes);
        if (!r->Eof())
            run.exec(QStringLiteral("Insert Into ") + modes + QStringLiteral(" (Name,SumCount,SumJZ,SumYHMoney,SumPrice) Values (?,?,?,?,?)"),
                     {QStringLiteral("合计"), RptFieldNumber(r->Fields(0)), RptFieldNumber(r->Fields(1)), RptFieldNumber(r->Fields(2)), RptFieldNumber(r->Fields(3))});
        r->Close();
        SetProgressOn(QStringLiteral("正在加载数据"));
        htShow(rs, grid, run, modes);
        SetProgressOff();
    } catch (const VbError&) {
        // The failed statement was already logged by HtRun::fail, so only the error state is
        // cleared; the caller gets no exception.
        Err::Clear();
    }
}

// Lists bills straight from one query without a work table. If the query fails, the caller's
// recordset and grid keep their former content.
void AnlyHotelXFList(RecordsetPtr& rs, GridModel* grid, const QString& strStart, const QString& strEnd, bool showXJ,
                     bool showZJ) {
    clsDbAdo* db = gDbData.get();
    if (!db) return;
    HtRun run{db, kHotelRptWho, QStringLiteral("AnlyHotelXFList"), false};
    // A stay goes on when its bill ends at or after the check-out time of the start's day.
    const QDateTime from = IsDate(strStart) ? CDate(strStart) : QDateTime();
    // Midnight of the start's day holds when no check-out time is set or the stored one cannot be
    // read.
    QDateTime cutoff = from.isValid() ? QDateTime(from.date(), QTime(0, 0)) : QDateTime();
    const QString checkout = GetParmValue(QStringLiteral("JFParm1"), QString()).trimmed();
    if (cutoff.isValid() && !checkout.isEmpty()) {
        // The stored time is joined to the start's date: a start of 2024-03-05 08:00 with "12:00"
        // gives 2024-03-05 12:00. Text that makes no date is logged and midnight stays.
        const QDateTime at = IsDate(from.toString(QStringLiteral("yyyy-MM-dd ")) + checkout)
                                 ? CDate(from.toString(QStringLiteral("yyyy-MM-dd ")) + checkout)
                                 : QDateTime();
        if (at.isValid()) cutoff = at;
        else WriteErrLog(run.who, run.proc, checkout, QStringLiteral("Type mismatch"));
    }
    // The parameter counts as whole minutes added to the cutoff: 30 moves 12:00 to 12:30, so a
    // bill that ended at 12:10 is no longer listed as a continued stay.
    if (cutoff.isValid()) cutoff = cutoff.addSecs(qint64(Val(GetParmValue(QStringLiteral("JFParm3"), QString()))) * 60);
    const QString start = htLit(*db, strStart), end = htLit(*db, strEnd);
    const QString cut = htLit(*db, cutoff.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Shared by the three selects, so each gives one line per bill, code and customer however many
    // consumption lines lie behind it.
    const QString group = QStringLiteral("       Group By BillCode ,BillDate,EndDate,Code,IsRoom,Customer");
    // The three selects must keep the same columns in the same order, as UNION matches them by
    // position. KFAmount is 1 on room lines and 0 on goods lines, so adding it up counts room
    // lines; SumAmount carries the goods quantity in the same way. A bill still open has a null
    // EndDate and needs its own test among the continued stays, since a comparison with null is
    // never true.
    const QString sql =
        QStringLiteral("Select Code,BillCode,BillDate,EndDate,Customer,'房费' As CLName ,1 As KFAmount, 0 As SumAmount, Sum(SumP)As "
                       "SumPrice ,'新开房' As MemoF From v_HotelXF       Where IsRoom=1  And BillDate>=") +
        start + QStringLiteral(" And BillDate<= ") + end + group +
        QStringLiteral("       UNION Select Code,BillCode,BillDate,EndDate,Customer,'房费' As CLName ,1 As KFAmount, 0 As SumAmount, "
                       "Sum(SumP)As SumPrice ,'续住房' As MemoF From v_HotelXF       Where IsRoom=1 And  BillDate<=") +
        start + QStringLiteral(" And (EndDate >= ") + cut + QStringLiteral(" Or EndDate Is Null)") + group +
        QStringLiteral("       UNION Select Code,BillCode,BillDate,EndDate,Customer,'商品消费' As CLName ,0 As KFAmount, Sum(Amount) As "
                       "SumAmount, Sum(SumP) As SumPrice ,'商品消费' As MemoF  From v_HotelXF       Where IsRoom = 0 And XFDate>=") +
        start + QStringLiteral(" And XFDate<= ") + end + group;
    RecordsetPtr result = run.open(sql);
    if (!result) return;
    rs = result;
    if (grid) {
        // Reached only with a good result, so the former list is cut to the fixed rows just before
        // the new one is loaded.
        grid->SetRows(grid->FixedRows());
        LoadGridByRsSum(grid, rs.get(), showXJ, showZJ);
    }
}

// Inserts a row for each of the twelve months with this year's figures, then updates the same rows
// with last year's. The inserts must come first because the updates find their row by MonthEx.
// Months still to come get rows as well, with zeros where there are no lines.
void AnlyHotelYear(RecordsetPtr& rs, GridModel* grid) {
    clsDbAdo* db = gDbData.get();
    if (!db) return;
    HtRun run{db, kHotelRptWho, QStringLiteral("AnlyHotelYear"), true};
    bool told = false;
    SetProgressOn(QStringLiteral("正在进行统计"));
    try {
        const double rooms = run.scalar(QStringLiteral("Select Count(*) From Hotel"));
        const QString table = MakeUserTable(QStringLiteral("Anly_Hotel_Year"), false, QString());
        run.exec(QStringLiteral("Delete From ") + table);
        // Read once, so both loops work from the same year even if the run passes midnight on New
        // Year's Eve.
        const int year = Today().year();
        // fjs, fjfy and amount come from room lines alone, while price sums every line of the
        // month. It therefore already contains fjfy, and the two must not be added together.
        struct Month {
            double fjs = 0, kflDivisor = 0, fjfy = 0, amount = 0, price = 0;
        };
        // One month's lines by their consumption date, as a range so that an index serves it.
        auto month = [&](int y, int m) {
            const QDate first(y, m, 1);
            // The upper end is the first of the next month, exclusive: for December 2024 it is
            // 2025-01-01 00:00:00, so a line at 23:59:59 on the 31st still counts.
            const QString within = QStringLiteral(" Where XFDate>=") + htLit(*db, first.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))) +
                                   QStringLiteral(" And XFDate<") +
                                   htLit(*db, first.addMonths(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
            Month r;
            RecordsetPtr q = run.open(QStringLiteral("Select Sum(SumP)  As SumFJFY ,Sum(Amount) As SumAmount, Count(*) As SumFJS From v_HotelXF") +
                                      within + QStringLiteral(" And IsRoom=1"));
            if (!q->Eof()) {
                r.fjfy = RptFieldNumber(q->Fields(0));
                r.amount = RptFieldNumber(q->Fields(1));
                r.fjs = RptFieldNumber(q->Fields(2));
            }
            q->Close();
            r.price = run.scalar(QStringLiteral("Select Sum(SumP)  As SumPrice From v_HotelXF") + within);
            // The room days the month offers: 50 rooms in April give 1500, so 900 room lines make
            // a share of 0.6.
            r.kflDivisor = rooms * GetMonthDays(y, m);
            return r;
        };
        for (int m = 1; m <= 12; ++m) {
            const Month r = month(year, m);
            // The average price divides by the booked amount, 6000 over 30 giving 200. Where the
            // amount is not above 0 the divisor is 1, which avoids a division by zero and stores
            // the sum itself.
            run.exec(QStringLiteral("Insert Into ") + table +
                         QStringLiteral(" (MonthEx,SumFJS,SumKFL,SumFJFY,PerPrice,SumPrice) Values (?,?,?,?,?,?)"),
                     {m, r.fjs, htShare(r.fjs, r.kflDivisor, run, told), r.fjfy, r.fjfy / (r.amount > 0 ? r.amount : 1), r.price});
        }
        // An update leaves this year's columns alone, and a month without lines last year is
        // written with zeros.
        for (int m = 1; m <= 12; ++m) {
            const Month r = month(year - 1, m);
            run.exec(QStringLiteral("Update ") + table +
                         QStringLiteral(" Set SumFJSPre=?,SumKFLPre=?,SumFJFYPre=?,PerPricePre=?,SumPricePre=? Where MonthEx=?"),
                     {r.fjs, htShare(r.fjs, r.kflDivisor, run, told), r.fjfy, r.fjfy / (r.amount > 0 ? r.amount : 1), r.price, m});
        }
        htShow(rs, grid, run, table);
    } catch (const VbError&) {
        // A failure was logged where it happened; the table may then be partly filled and is not
        // shown.
        Err::Clear();
    }
    // Placed after the catch so that the progress display is ended after a caught failure too.
    SetProgressOff();
}
