// The hotel day and month report (analysis 2146, AnlyHotel) for one day over 100 000 bills departed in its
// month (200 rooms of 5 groups, 20 000 consumption lines) in an SQLite account set, against its reading
// statements (the grouped ones of both passes and the items, the counters and the areas) run bare through
// the sqlite3 C API, every row stepped. One timed run each, after an untimed run of the analysis; prints
// both times and their ratio, which must stay within two.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QVariantMap>

#include <cstdio>
#include <sqlite3.h>

#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "support/BenchTimes.h"

namespace {

// The last departure depends on this count: at 17 seconds a bill, 100 000 bills reach 20 May
// 16:13:20, within the reported day. With far fewer bills that day would have no departures.
constexpr int kBills = 100000;
constexpr int kRooms = 200;
const char* const kGroups[] = {"标间", "大床房", "套房", "商务房", "家庭房"};
const char* const kSources[] = {"前台", "网络", "协议", "会员", "旅行社", "电话"};
// In this fixed-width form, text comparison in SQLite is also comparison in time. Both sides take
// their day from these two values.
const QString kStart = QStringLiteral("2024-05-20 00:00:00"), kEnd = QStringLiteral("2024-05-20 23:59:59");

clsDbAdo& HotelDb() {
    // Declared before db, so it is destroyed after it: the connection is gone before the folder is
    // removed.
    static QTemporaryDir dir;
    static clsDbAdo db;
    if (db.IsOpen()) return db;
    db.DBSource = dir.filePath(QStringLiteral("hotel.sys"));
    db.CreateDB();
    QString err;
    if (!ApplySchemaFolder(db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) std::fprintf(stderr, "%s\n", qPrintable(err));
    db.BeginTrans();
    // Room r gets the code 1000 + r, so 1001 to 1200, and every seventh room State 1, which makes
    // 28 of the 200.
    for (int r = 1; r <= kRooms; ++r)
        db.ExecSQLParams(QStringLiteral("INSERT INTO Hotel (ID, ObjID, Code, Name, GroupName, State) VALUES (?, 1, ?, ?, ?, ?)"),
                         {r, QString::number(1000 + r), QString::number(1000 + r), QString::fromUtf8(kGroups[r % 5]), r % 7 == 0 ? 1 : 0});
    // Bill b departs 17 * b seconds after this moment. Bills from 96 565 on fall on 20 May, the
    // reported day; the earlier ones count only towards the month.
    const QDateTime monthStart(QDate(2024, 5, 1), QTime(0, 0));
    for (int b = 1; b <= kBills; ++b) {
        // Departures spread over the month's first 20 days and a few open bills.
        const QDateTime out = monthStart.addSecs(qint64(b) * 17 % (20 * 86400));
        // Every 50th bill, 2 000 in all, is still open. Its EndDate is null, so a condition on
        // EndDate leaves it out.
        const bool open = b % 50 == 0;
        db.ExecSQLParams(QStringLiteral("INSERT INTO Hotel_BKKD (ID, BillCode, Code, RZState, EndDate, TotalPrice, CusSource, GroupName, "
                                        "CusType, Sex, CusCount, CusArea, BillDate, YDLKDate, IsHotel) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,1)"),
                         {b, QStringLiteral("B%1").arg(b), QString::number(1000 + 1 + b % kRooms),
                          open ? QStringLiteral("正在消费") : QStringLiteral("已经离店"),
                          open ? QVariant() : QVariant(out.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))), 100 + b % 400,
                          QString::fromUtf8(kSources[b % 6]), QString::fromUtf8(kGroups[b % 5]),
                          b % 3 ? QStringLiteral("散客") : QStringLiteral("团体客户"), b % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                          1 + b % 3, b % 4 ? QStringLiteral("国内") : QStringLiteral("香港"),
                          out.addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                          out.addSecs(3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        // Every fifth bill gets one line, 20 000 in all: bill 5 an extra bed (加床费), bill 10 an
        // hourly room (钟点房), and so on in turn. These are the two items the consumption statements
        // select. The bill number serves as line ID, which stays unique with one line per bill.
        if (b % 5 == 0)
            db.ExecSQLParams(QStringLiteral("INSERT INTO Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, OriginPrice, SumP) "
                                            "VALUES (?, ?, 1, 'X', ?, 1, 50, 50)"),
                             {b, QStringLiteral("B%1").arg(b), b % 10 ? QStringLiteral("加床费") : QStringLiteral("钟点房")});
    }
    db.CommitTrans();
    return db;
}

double figuresSum = 0;

void Analysis(benchmark::State& state) {
    clsDbAdo& db = HotelDb();
    // AnlyHotel is given no connection and works on the global one. The empty deleter leaves the
    // static database of HotelDb alone when the pointer is dropped.
    gDbData = std::shared_ptr<clsDbAdo>(&db, [](clsDbAdo*) {});
    UserID = 1;
    GridModel grid;
    grid.SetCols(3);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetColKey(1, QStringLiteral("Name"));
    grid.SetColKey(2, QStringLiteral("MonFJS"));
    RecordsetPtr rs;
    std::shared_ptr<QVariantMap> figures;
    QString condition;
    // The untimed run, which leaves the timed one with a warmed heap and page cache.
    AnlyHotel(rs, &grid, figures, kStart, kEnd, condition);
    for (auto _ : state) {
        // The timed call starts with an empty condition, as the untimed one did.
        condition.clear();
        AnlyHotel(rs, &grid, figures, kStart, kEnd, condition);
    }
    figuresSum = 0;
    if (figures)
        for (const QVariant& v : *figures) figuresSum += v.toDouble();
    // Seven rows below the header are expected; any other number marks the run as an error, so a
    // partial report does not yield a time.
    if (grid.Rows() - grid.FixedRows() != 7) state.SkipWithError("the analysis is short");
    // Drops only the global pointer; the database stays open for BareStatements.
    gDbData.reset();
}

// The statements the analysis reads by, in SQLite's words.
QStringList Statements() {
    // The quotes are part of the values, ready to be placed in a statement. The month start is
    // written out by hand and has to be moved along with kStart.
    const QString month = QStringLiteral("'2024-05-01 00:00:00'"), start = u'\'' + kStart + u'\'', end = u'\'' + kEnd + u'\'';
    QStringList s;
    s << QStringLiteral("Select GroupName,Count(*) From v_Hotel Group By GroupName") << QStringLiteral("Select Count(*) From Hotel");
    // Two grouping columns times two start dates give four statements: by source and by room
    // group, each from 1 May and from 20 May up to the end of the day.
    for (const char* key : {"CusSource", "GroupName"})
        for (const QString& from : {month, start})
            s << QStringLiteral("Select %1 ,Count(*),Sum(TotalPrice),AVG(TotalPrice) From Hotel_BKKD Where RZState='已经离店' And EndDate>=%2 "
                                "And EndDate<=%3 Group By %1")
                     .arg(QLatin1String(key), from, end);
    // The same two periods for the consumption lines, month first, then the day.
    for (const QString& from : {month, start})
        s << QStringLiteral("Select CLName ,Count(*),Sum(SumP),AVG(SumP) From v_HotelXF Where RZState='已经离店' And EndDate>=%1 And "
                            "EndDate<=%2 And (CLName='钟点房' Or CLName='加床费') Group By CLName")
                 .arg(from, end);
    // Starts with the operator because it is appended to text ending in BillDate, giving
    // BillDate>='2024-05-20 00:00:00' And BillDate<='2024-05-20 23:59:59'.
    const QString period = QStringLiteral(">=") + start + QStringLiteral(" And BillDate<=") + end;
    // Each entry is a table with its condition and becomes one Select Count(*), fourteen in all.
    // They stay separate statements, so the table is searched anew for each counter.
    for (const QString& w : {QStringLiteral("Hotel Where State=4"), QStringLiteral("Hotel Where State=0"),
                             QStringLiteral("Hotel_Order Where CusType='团体客户' And BillDate") + period,
                             QStringLiteral("Hotel_Order Where CusType='散客' And BillDate") + period,
                             QStringLiteral("Hotel_Order Where BeginDate>=") + end,
                             QStringLiteral("Hotel_YDGL Where BeginDate>=") + start + QStringLiteral(" And BeginDate<=") + end,
                             QStringLiteral("Hotel_YDGL Where OrderCaption='预定入住' And BillDate") + period,
                             QStringLiteral("Hotel_BKKD Where IsHotel=1 And CusType='散客'"),
                             QStringLiteral("Hotel_BKKD Where IsHotel=1 And YDLKDate>=") + end,
                             QStringLiteral("Hotel_BKKD Where RZState='正在消费' And IsHotel=1"),
                             QStringLiteral("Hotel_BKKD Where RZState='正在消费' And IsHotel=1 And YDLKDate>=") + start +
                                 QStringLiteral(" And YDLKDate<=") + end,
                             QStringLiteral("Hotel_BKKD Where RZState='已经离店' And IsHotel=1 And YDLKDate>=") + end,
                             QStringLiteral("Hotel_BKKD Where RZState='正在消费' And IsHotel=1 And YDLKDate<=") + start,
                             QStringLiteral("Hotel_BKKD Where RZState='已经离店' And IsHotel=1 And EndDate>=") + start +
                                 QStringLiteral(" And EndDate<=") + end})
        s << QStringLiteral("Select Count(*) From ") + w;
    // These add up guests, not bills: three bills with CusCount=2 give 6.
    for (const QString& w : {QStringLiteral("Sex='男'"), QStringLiteral("Sex='女'"), QStringLiteral("CusCount=1"), QStringLiteral("CusCount=2"),
                             QStringLiteral("CusCount=3")})
        s << QStringLiteral("Select Sum(CusCount) From Hotel_BKKD Where ") + w + QStringLiteral(" And IsHotel=1 And BillDate") + period;
    s << QStringLiteral("Select CusArea ,Sum(CusCount) From Hotel_BKKD Where IsHotel=1 And BillDate") + period +
             QStringLiteral(" Group By CusArea");
    // The list now holds 28 statements: 2 on rooms, 4 grouped on bills, 2 on consumption lines, 14
    // counters, 5 guest sums and 1 by area.
    return s;
}

void BareStatements(benchmark::State& state) {
    clsDbAdo& db = HotelDb();
    sqlite3* h = nullptr;
    // A second connection to the file HotelDb has filled and committed. Read-only mode also means
    // that a wrong path fails instead of creating an empty database.
    sqlite3_open_v2(db.DBSource.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    QList<QByteArray> texts;
    // The texts are built and converted before the loop, so that only SQLite's own work is timed.
    for (const QString& s : Statements()) texts << s.toUtf8();
    for (auto _ : state) {
        for (const QByteArray& text : texts) {
            sqlite3_stmt* st = nullptr;
            // Preparing is inside the timed part, together with stepping and finalizing.
            if (sqlite3_prepare_v2(h, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(h));
                // After a failed prepare st is null, so there is nothing to finalize; with a
                // single iteration, leaving this loop also ends the run.
                break;
            }
            const int cols = sqlite3_column_count(st);
            // SQLite computes rows as they are stepped, so the full cost of a statement shows only
            // when every row is fetched. DoNotOptimize keeps the compiler from dropping the column
            // reads.
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(sqlite3_column_value(st, c));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(h);
}

BENCHMARK(Analysis)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BareStatements)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // The two names must be those of the functions registered above; the analysis is measured
    // against the bare statements.
    return RunRatioBench(argc, argv, "Analysis", "BareStatements", "hotel day report / bare statements (limit 2)");
}
