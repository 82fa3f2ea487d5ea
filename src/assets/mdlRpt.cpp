#include "assets/mdlRpt.h"
#include "assets/AssetCardRules.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "assets/clsZJF.h"
#include "grid/mdlGridEx.h"
#include "platform/db/CacheScope.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/RecordsetFetch.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "wages/dlgInputDate.h"

std::function<int(QDialog*)>& mdlRptSeam::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

namespace {

const QString kRptWho = QStringLiteral("mdlRpt");

// The page cache of a run in a file, in KiB: 100 000 cards' register, detail and cost rows.
constexpr int kZjfCacheKiB = 64 * 1024;
// The same for the run's work table: 100 000 cards' figures.
constexpr int kZjfTempKiB = 16 * 1024;
// The run's bar: the statements before the per-card pass take it to 20 % (the first, a scan of the register,
// to 4 %), the pass to 60 %, the statements after it the rest, by the engine's steps against those they take
// (counted over 100 000 cards, a month booked, booked again and a second one): the scan per card, the reads
// before the pass per card and per booked month's row, after it per card booked anew and per card whose row
// of the month is rewritten.
constexpr int kZjfScanPercent = 4, kZjfOpenPercent = 20, kZjfPassPercent = 60;
constexpr qint64 kZjfScanStepsPerCard = 3, kZjfOpenStepsPerCard = 37, kZjfOpenStepsPerBooked = 74;
constexpr qint64 kZjfStepsPerNewRow = 360, kZjfStepsPerRebooked = 220;

// One run's statements inside its transaction; the first failing one ends it.
struct ZjfRun {
    clsDbAdo& db;
    QString failedSql;
    QString failedErr;

    bool exec(const QString& sql, const QVariantList& params = {}) {
        if (db.ExecSQLParams(sql, params)) return true;
        failedSql = sql;
        failedErr = db.ErrText();
        return false;
    }
    RecordsetPtr open(const QString& sql, const QVariantList& params = {}) {
        RecordsetPtr rs = db.OpenRsParams(sql, params);
        if (!rs) {
            failedSql = sql;
            failedErr = db.ErrText();
        }
        return rs;
    }
};

QString zjfPeriodRefusal(long year, long month) {
    return QStringLiteral("折旧期间无效：%1年%2月。年份应在1900至9999之间，月份应在1至12之间！").arg(year).arg(month);
}

// An amount of a statement to the money places (the stored cents).
QString zjfMoney(const QString& x, bool server) {
    return (server ? QStringLiteral("Round(Cast(%1 As numeric),%2)") : QStringLiteral("Round(%1,%2)")).arg(x).arg(MoneyLen);
}

// zjfMoney of a double on a server, as a double, mostly without numeric: a server's numeric goes by text
// both ways, the better part of the analysis's time. A figure within a thousandth of its last place of a
// whole number of places is that number of places (what numeric's rounding of its 15 digits gives too,
// bit for bit, below 10^(12 - places)); any other figure goes the numeric way. x is read several times.
QString zjfMoneyOfDouble(const QString& x) {
    const QString scale = QString::number(std::pow(10.0, double(MoneyLen)), 'f', 0);
    const QString bound = QStringLiteral("1e%1").arg(12 - MoneyLen);
    const QString scaled = u'(' + x + QStringLiteral(")*") + scale;
    return QStringLiteral("(Case When Abs(%1)<%2 And Abs(%3-Round(%3))<0.001 Then Round(%3)/%4+0 Else Cast(%5 As double precision) End)")
        .arg(x, bound, scaled, scale, zjfMoney(x, true));
}

// zjfMoney of a figure of the run, worked out here where the engine's rounding is known: the file's is Round
// itself; on a server a figure within a thousandth of its last place of a whole number of places is that
// number of places, bit for bit what numeric gives below 10^(12 - places) (see zjfMoneyOfDouble). Any other
// figure is left to the engine.
std::optional<double> zjfMoneyNear(double x, bool server) {
    if (!server) return Round(x, int(MoneyLen));
    const double scale = std::pow(10.0, double(MoneyLen));
    const double scaled = x * scale, whole = std::nearbyint(scaled);
    if (!(std::fabs(x) < std::pow(10.0, 12.0 - double(MoneyLen))) || std::fabs(scaled - whole) >= 0.001) return std::nullopt;
    return whole / scale + 0.0; // numeric has no negative zero
}

// The part of what a card carried in (beyond its booked months) that falls in the run's year: spread evenly over
// the months it carried, those after its starting month up to the month before its first booked one, within its
// life, as the analysis counts them. Months as year × 12 + month; firstBooked 0 when none is booked yet.
double carriedInYear(double carried, const QVariant& beginDate, double useYears, long firstBooked, long year, long month) {
    if (!IsDate(beginDate)) return 0;
    const QDate start = CDate(beginDate).date();
    const long startMonth = long(start.year()) * 12 + start.month();
    long first = year * 12 + month;
    if (firstBooked > 0) first = std::min(first, firstBooked);
    const long to = std::min(first - 1, startMonth + long(std::lround(useYears * 12)));
    const long all = to - startMonth, inYear = to - std::max(startMonth, year * 12);
    return all > 0 && inYear > 0 ? Round(carried * double(inYear) / double(all), int(MoneyLen)) : 0;
}

// A card as the run and a change of its values read it: the calculator's columns, its code, name and booked
// total (the run reads Code, UseYears, BeginDate, SumZJVal and ZJCarried by their place).
QString zjfCardSelect() {
    return QStringLiteral("Select ID,Code,ZJType,ZJMethod,UseYears,DelFlag,BeginDate,DelDate,OriginValue,EndValue,JRate,Name,"
                          "ZJChangeMonth,ZJChangeLj,SumZJVal,ZJChangeBooked,ZJOldOrigin,ZJOldEnd,ZJOldRate,ZJOldYears,"
                          "ZJOldMethod,ZJOldChangeMonth,ZJOldChangeLj,ZJCarried From EquipMent");
}

bool zjfPeriodValid(long year, long month) { return month >= 1 && month <= 12 && year >= 1900 && year <= 9999; }

// The period date: the day follows the day of the run, at most the 28th, so that every month has it.
QString zjfPeriodDate(long year, long month) {
    const int day = std::min(Today().day(), 28);
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString zjfFlowConcluded() { return QStringLiteral(" And ") + AssetCardBookable(); }

// The run's condition on EquipMent: the caller's fragment, then the assets in service before the period. A
// card reduced in the month is depreciated for it, and not after (whether the run or the scrap came first).
QString zjfCondition(const QString& strCondition, const QString& zjDate) {
    QString cond = Trim(strCondition);
    if (!cond.isEmpty() && Left(cond, 3).toLower() != QLatin1String("and")) cond = QStringLiteral(" And ") + cond;
    else if (!cond.isEmpty()) cond = u' ' + cond;
    return cond + QStringLiteral(" And BeginDate<#") + zjDate + QStringLiteral("# And (DelFlag=0 Or DelDate>=#") + zjDate.left(8) +
           QStringLiteral("01#)") + zjfFlowConcluded();
}

} // namespace

namespace {

const QString& zjfNotInFlow() {
    static const QString c = QStringLiteral("Coalesce(AuthStatus,'')<>'等待办理' And Coalesce(AuthResult,'')<>'未通过'");
    return c;
}

const QString& zjfHasBookedMonth() {
    static const QString c = QStringLiteral("ID In (Select ObjID From Equip_ZJDetail)");
    return c;
}

} // namespace

QString AssetCardBookable() {
    // Without a flow every card is an asset to book, but one a flow once held that waits or was sent back.
    if (!KindNeedsAuth(5101)) return zjfNotInFlow();
    // Under a flow a card is one once its flow concluded. A card that never entered the flow and has a booked
    // month was booked before the flow was set: it stays one. A card saved since and never submitted is not.
    return QStringLiteral("(Coalesce(AuthStatus,'')='办理审结' Or (") + zjfNotInFlow() + QStringLiteral(" And ") +
           zjfHasBookedMonth() + QStringLiteral("))");
}

QString AssetCardAnalysed() {
    // A booked month is history: shown whatever the card's flow says today.
    return u'(' + AssetCardBookable() + QStringLiteral(" Or ") + zjfHasBookedMonth() + u')';
}

ZJMonthGap ZJFirstMissingMonth(clsDbAdo& db, long lngYear, long lngMonth, const QString& strCondition) {
    ZJMonthGap gap;
    if (!zjfPeriodValid(lngYear, lngMonth)) return gap;
    // Each card's last booked month, from one pass over the booked rows: asked card by card, the engine
    // looked up every booked row through its index, seconds over a large register. A server groups them.
    const QString lastSql =
        db.DBType == 1
            ? QStringLiteral("Select ObjID,Max(ZJYear*12+ZJMonth-1) From Equip_ZJDetail Group By ObjID")
            : QStringLiteral("Select ObjID,ZJYear*12+ZJMonth-1 From Equip_ZJDetail");
    const RecordsetPtr booked = db.OpenRs(lastSql);
    if (!booked) {
        WriteErrLog(kRptWho, QStringLiteral("ZJFirstMissingMonth"), lastSql, db.ErrText());
        return gap;
    }
    QHash<qint64, double> lastOf;
    lastOf.reserve(booked->RecordCount());
    for (; !booked->Eof(); booked->MoveNext()) {
        const QVariant id = booked->Fields(0), last = booked->Fields(1);
        if (id.isNull() || last.isNull()) continue;
        const auto at = lastOf.find(id.toLongLong());
        if (at == lastOf.end())
            lastOf.insert(id.toLongLong(), last.toDouble());
        else if (last.toDouble() > *at)
            *at = last.toDouble();
    }
    QString sql =
        QStringLiteral("Select E.ID,E.BeginDate,E.SumZJVal,E.ZJMethod,E.ZJCarried From EquipMent E Where 1=1 ") +
        zjfCondition(strCondition, zjfPeriodDate(lngYear, lngMonth));
    if (db.DBType == 1) sql.replace(u'#', u'\'');
    const RecordsetPtr rs = db.OpenRs(sql);
    if (!rs) {
        WriteErrLog(kRptWho, QStringLiteral("ZJFirstMissingMonth"), sql, db.ErrText());
        return gap;
    }
    const long target = lngYear * 12 + lngMonth - 1;
    long first = target;
    QVariant firstId;
    for (; !rs->Eof(); rs->MoveNext()) {
        // A card the run cannot compute is named by the run itself; one that is not depreciated books nothing
        // a month could miss.
        const QString method = clsZJF::MethodOf(rs->FieldText(3));
        if (method.isEmpty() || method == QStringLiteral("不计提折旧")) continue;
        long next = 0;
        const auto last = lastOf.constFind(rs->Fields(0).toLongLong());
        if (!rs->Fields(0).isNull() && last != lastOf.constEnd()) {
            next = CLng(QVariant(*last)) + 1;
        } else {
            // A card that came with depreciation of its own, or brought in by the import whatever it carried, was
            // booked before it came: nothing to fill.
            if (RptFieldNumber(rs->Fields(2)) > 0 || RptFieldNumber(rs->Fields(4)) != 0) continue;
            // A start that is no date holds no month up: the run names the card.
            if (!IsDate(rs->Fields(1))) continue;
            const QDate begin = CDate(rs->Fields(1)).date();
            if (!begin.isValid()) continue;
            // The starting month books nothing: depreciation begins with the month after it.
            next = long(begin.year()) * 12 + begin.month();
        }
        if (next < first) {
            first = next;
            firstId = rs->Fields(0);
        }
    }
    if (first < target) {
        gap.year = first / 12;
        gap.month = first % 12 + 1;
        const RecordsetPtr card =
            db.OpenRsParams(QStringLiteral("Select Code,Name From EquipMent Where ID=?"), {firstId});
        const QString code = card && !card->Eof() ? card->FieldText(0) : QString();
        const QString name = card && !card->Eof() ? card->FieldText(1) : QString();
        gap.asset = code.isEmpty() ? name : name.isEmpty() ? code : code + u' ' + name;
    }
    return gap;
}

bool UpdateEquipSumZJF(long lngID, clsDbAdo* db) {
    clsDbAdo* d = db ? db : gDbData.get();
    if (!d) return false;
    const QString sql = QStringLiteral(
        "Update EquipMent Set SumZJVal=(Select Coalesce(Sum(CurMonthZJVal),0) From Equip_ZJDetail Where ObjID=?) "
        "Where ID=?");
    if (d->ExecSQLParams(sql, {qlonglong(lngID), qlonglong(lngID)})) return true;
    WriteErrLog(kRptWho, QStringLiteral("UpdateEquipSumZJF"), sql, d->ErrText());
    return false;
}

ZJRunResult EquipZJFOfMonth(clsDbAdo& db, long lngYear, long lngMonth, QString& strCondition) {
    ZJRunResult result;
    if (!zjfPeriodValid(lngYear, lngMonth)) {
        result.message = zjfPeriodRefusal(lngYear, lngMonth);
        MsgBox(result.message, vbExclamation);
        return result;
    }
    const QString zjDate = zjfPeriodDate(lngYear, lngMonth);
    const QString zjDateTime = zjDate + QStringLiteral(" 00:00:00");
    result.zjDate = zjDate;
    result.year = lngYear;
    result.month = lngMonth;

    const QString cond = zjfCondition(strCondition, zjDate);
    const bool someCards = !Trim(strCondition).isEmpty(); // the caller's own condition picks the cards
    strCondition = cond;

    SetProgressOn(QStringLiteral("正在计算折旧费"));
    ZjfRun run{db, {}, {}};
    const QVariantList period{qlonglong(lngYear), qlonglong(lngMonth)};
    long rows = 0, skipped = 0;
    long pid = 0;

    // The engine's steps move the bar through a part of it: from `from` to `to` as `expected` steps go by
    // after `base`; none while the per-card pass moves it itself.
    struct StepsPart {
        qint64 base = 0, expected = 0;
        int from = 0, to = 0;
    } stepsPart;
    int shown = 0;
    auto work = [&]() -> bool {
        // Ticks close together: a scan of the wide register rows takes time but few steps.
        StatementSteps statementSteps(db, [&](qint64 n) {
            const StepsPart& p = stepsPart;
            if (p.expected <= 0) return;
            const int percent = p.from + int(std::min<qint64>(p.to - p.from, (n - p.base) * (p.to - p.from) / p.expected));
            if (percent != shown) SetProgressValue(shown = percent);
        }, 10000);
        result.spreadAssets.clear();
        qint64 cards = 0, booked = 0;
        if (db.DBType != 1) {
            RecordsetPtr n = run.open(QStringLiteral("Select (Select Count(*) From EquipMent),(Select Count(*) From Equip_ZJDetail)"));
            if (!n) return false;
            cards = n->Eof() ? 0 : n->Fields(0).toLongLong();
            booked = n->Eof() ? 0 : n->Fields(1).toLongLong();
            stepsPart = {statementSteps.Steps(), std::max<qint64>(1, cards * kZjfScanStepsPerCard), 0, kZjfScanPercent};
        }
        // Runs of one month wait for each other: on the server a lock, in a file the first write. On the
        // server the register is also held still, so that each row copies the values its figures came from.
        if (db.DBType == 1 && (!run.exec(QStringLiteral("LOCK TABLE Equip_ZJB IN SHARE ROW EXCLUSIVE MODE")) ||
                               !run.exec(QStringLiteral("LOCK TABLE EquipMent IN SHARE MODE"))))
            return false;
        if (!run.exec(QStringLiteral("Update EquipMent Set DelFlag=0 Where DelFlag is null"))) return false;
        // The register and the booked months read before the pass.
        if (db.DBType != 1)
            stepsPart = {statementSteps.Steps(), std::max<qint64>(1, cards * kZjfOpenStepsPerCard + booked * kZjfOpenStepsPerBooked),
                         kZjfScanPercent, kZjfOpenPercent};

        // The period row, found by its year and month.
        RecordsetPtr prs = run.open(QStringLiteral("Select ID From Equip_ZJB Where ZJYear=? And ZJMonth=?"), period);
        if (!prs) return false;
        if (!prs->Eof()) {
            result.rerun = true;
            pid = CLng(prs->Fields(0));
            if (!run.exec(QStringLiteral("Update Equip_ZJB Set ZJDate=?, BillDate=?, BillMan=? Where ID=?"),
                          {zjDateTime, Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), UserName,
                           qlonglong(pid)}))
                return false;
        } else {
            pid = InsertWithNewID(db, QStringLiteral("Equip_ZJB"),
                                  {QStringLiteral("ZJYear"), QStringLiteral("ZJMonth"), QStringLiteral("ZJDate"),
                                   QStringLiteral("BillDate"), QStringLiteral("BillMan")},
                                  {qlonglong(lngYear), qlonglong(lngMonth), zjDateTime,
                                   Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), UserName});
            if (pid == 0) {
                run.failedSql = QStringLiteral("Insert Into Equip_ZJB");
                run.failedErr = db.ErrText();
                return false;
            }
        }

        // Each asset's figures from the calculator, gathered in a work table of the connection; the period's
        // rows are then brought in line with it by a few set-based statements, so a month run again
        // rewrites its rows in place instead of deleting and inserting them.
        const bool server = db.DBType == 1;
        auto money = [server](const QString& x) { return zjfMoney(x, server); };
        const QString zjRun = server ? QStringLiteral("pg_temp.zj_run") : QStringLiteral("temp.zj_run");
        if (!run.exec(QStringLiteral("Drop Table If Exists ") + zjRun)) return false;
        if (!run.exec(server ? QStringLiteral("Create Temp Table zj_run (ObjID integer Primary Key, Booked integer, "
                                              "SYYears integer, SYMonths integer, CurMonthZJVal double precision, "
                                              "Opening double precision Default 0, LastMonth integer Default 0, "
                                              "Base double precision Default 0, Carried double precision, NewSum double precision, "
                                              "Later double precision Default 0, LaterRows integer Default 0, HasRow integer Default 0, "
                                              "Lj double precision, Yr double precision, CarriedYr double precision) On Commit Drop")
                             : QStringLiteral("Create Temp Table zj_run (ObjID Integer Primary Key, Booked Integer, "
                                              "SYYears Integer, SYMonths Integer, CurMonthZJVal Real, "
                                              "Opening Real Default 0, LastMonth Integer Default 0, Base Real Default 0, "
                                              "Carried Real, NewSum Real, Later Real Default 0, LaterRows Integer Default 0, "
                                              "HasRow Integer Default 0, Lj Real, "
                                              "Yr Real, CarriedYr Real)")))
            return false;

        const QString y = QString::number(lngYear), m = QString::number(lngMonth), id = QString::number(pid);
        const QString before = QString::number(lngYear * 12 + lngMonth);
        // Both terms products: the translator then leaves the sum to the engine instead of a function call
        // per detail row.
        const QString month = QStringLiteral("(D.ZJYear*12+D.ZJMonth*1)");
        const QString thisMonth = QStringLiteral("D.ZJYear=") + y + QStringLiteral(" And D.ZJMonth=") + m;
        auto sumWhen = [](const QString& when, const QString& then, const QString& otherwise) {
            return QStringLiteral("Coalesce(Sum(Case When ") + when + QStringLiteral(" Then ") + then +
                   QStringLiteral(" Else ") + otherwise + QStringLiteral(" End),0)");
        };
        // What each card's booked months sum to: all of them, all but this month, the months after it and
        // how many, whether this month has a row, this year's months before it; its first booked month.
        const QStringList monthSums{QStringLiteral("Coalesce(Sum(D.CurMonthZJVal),0)"),
                                    sumWhen(thisMonth, QStringLiteral("0"), QStringLiteral("D.CurMonthZJVal")),
                                    sumWhen(month + u'>' + before, QStringLiteral("D.CurMonthZJVal"), QStringLiteral("0")),
                                    QStringLiteral("Count(Case When ") + month + u'>' + before + QStringLiteral(" Then 1 End)"),
                                    QStringLiteral("Count(Case When ") + thisMonth + QStringLiteral(" Then 1 End)"),
                                    sumWhen(QStringLiteral("D.ZJYear=") + y + QStringLiteral(" And D.ZJMonth<") + m,
                                            QStringLiteral("D.CurMonthZJVal"), QStringLiteral("0")),
                                    QStringLiteral("Min(") + month + u')'};
        enum { kAll = 1, kOther, kLater, kLaterRows, kHasRow, kYearBefore, kFirst };

        QString select = zjfCardSelect() + QStringLiteral(" Where 1=1 ") + cond + QStringLiteral(" Order By ID");
        if (server) select.replace(u'#', u'\'');
        RecordsetPtr rs = run.open(select);
        if (!rs) return false;
        // The sums, grouped in one pass over the detail rows in card order and met card by card as the register
        // is read: asked per card after the pass, each card's row of the work table was written twice. A run
        // over some cards sums only theirs.
        QString sumsSql = QStringLiteral("Select D.ObjID,") + monthSums.join(u',') +
                          QStringLiteral(" From Equip_ZJDetail D Where D.ObjID Is Not Null");
        if (someCards)
            sumsSql += QStringLiteral(" And D.ObjID In (Select ID From EquipMent Where 1=1 ") + cond + u')';
        sumsSql += QStringLiteral(" Group By D.ObjID Order By D.ObjID");
        if (server) sumsSql.replace(u'#', u'\'');
        RecordsetPtr sums = run.open(sumsSql);
        if (!sums) return false;
        auto sumAt = [&sums](int i) {
            const Recordset::Number n = sums->FieldNumber(i);
            return n.kind == Recordset::Number::Whole ? double(n.whole) : n.kind == Recordset::Number::Real ? n.real : 0.0;
        };

        // Rows go to the work table many at a time: one statement per asset is a round trip to a server. A card
        // the pass works out whole brings its figures; one left to the statements below brings their inputs.
        // A file takes fewer rows a statement: its engine compiles each of the statement's numbered values
        // against all before it, and the work table made anew has it compile the statement in every run.
        const int batchRows = server ? 500 : 100;
        struct Batch {
            QString head, one, full;
            int perRow;
            QVariantList values;
        };
        auto shape = [batchRows](const QString& columns, int perRow) {
            Batch b{QStringLiteral("Insert Into zj_run (") + columns + QStringLiteral(") Values "), {}, {}, perRow, {}};
            QStringList marks(perRow - 1, QStringLiteral("?"));
            b.one = QStringLiteral("(?,1,") + marks.join(u',') + u')';
            b.full = b.head + b.one;
            for (int i = 1; i < batchRows; ++i) b.full += u',' + b.one;
            b.values.reserve(batchRows * perRow);
            return b;
        };
        Batch whole = shape(QStringLiteral("ObjID,Booked,SYYears,SYMonths,CurMonthZJVal,NewSum,LaterRows,HasRow,Lj,Yr,CarriedYr"), 10);
        Batch inputs = shape(
            QStringLiteral("ObjID,Booked,SYYears,SYMonths,CurMonthZJVal,LastMonth,Base,Carried,LaterRows,HasRow,CarriedYr"), 10);
        auto flush = [&](Batch& b) {
            if (b.values.isEmpty()) return true;
            const qsizetype n = b.values.size() / b.perRow;
            QString sql = b.full;
            if (n < batchRows) {
                sql = b.head + b.one;
                for (qsizetype i = 1; i < n; ++i) sql += u',' + b.one;
            }
            const bool done = run.exec(sql, b.values);
            b.values.clear();
            return done;
        };

        // The figures the card's own rules check, found once: looked up by name card by card, they took a
        // fifth of the run. A stored number is taken as it is: its text and back took another tenth.
        static constexpr QLatin1StringView kFigures[] = {
            QLatin1StringView("OriginValue"), QLatin1StringView("EndValue"), QLatin1StringView("UseYears"),
            QLatin1StringView("ZJMethod")};
        enum { kOriginAt, kEndAt, kYearsAt, kMethodAt };
        int figureAt[std::size(kFigures)];
        for (size_t i = 0; i < std::size(kFigures); ++i)
            figureAt[i] = rs->FieldIndex(QString(kFigures[i]));
        stepsPart.expected = 0;
        const long count = rs->RecordCount();
        long lastMonths = 0; // cards in their life's last month
        long deferred = 0;   // cards whose figures the engine works out after the pass
        long changeKept = 0; // cards whose month was booked before a change of their values
        long done = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            ++done;
            clsZJF zjf;
            zjf.CalcDate = zjDate;
            QString why;
            try {
                zjf.Serial(true, *rs);
                if (clsZJF::MethodOf(zjf.ZJMethod).isEmpty())
                    why = QStringLiteral("折旧方法无效：") + (zjf.ZJMethod.isEmpty() ? QStringLiteral("（空）") : zjf.ZJMethod);
            } catch (const VbError& e) {
                Err::Clear();
                why = e.Description;
            }
            while (!sums->Eof() && sumAt(0) < zjf.ID) sums->MoveNext();
            const bool withMonths = !sums->Eof() && sumAt(0) == zjf.ID;
            // The months booked before a change of the card's values stay as they were booked.
            if (why.isEmpty() && zjf.KeptMonth() >= lngYear * 12 + lngMonth - 1) {
                changeKept += withMonths && sumAt(kHasRow) > 0 ? 1 : 0;
                continue;
            }
            // Figures the card itself refuses (a life under a month, a residual above the value) give no month
            // anyone meant: the card is named, not booked by a guess.
            if (why.isEmpty() && clsZJF::MethodOf(zjf.ZJMethod) != QStringLiteral("不计提折旧")) {
                AssetCardFigures figures;
                figures.origin = rs->FieldValue(figureAt[kOriginAt]);
                figures.end = rs->FieldValue(figureAt[kEndAt]);
                figures.years = rs->FieldValue(figureAt[kYearsAt]);
                figures.method = rs->FieldText(figureAt[kMethodAt]);
                // An empty 原值 is no 0 to book.
                why = rs->Fields(figureAt[kOriginAt]).isNull() ? QStringLiteral("原值不能为空") : AssetCardRefusal(figures).text;
            }
            if (!why.isEmpty()) {
                // One asset that cannot be computed stays out of the month as it was booked; the others are
                // booked.
                WriteErrLog(kRptWho, QStringLiteral("AutoEquipZJF"), rs->FieldText(1), why);
                ++skipped;
                const QString code = rs->FieldText(1), name = CStr(rs->Fields(QStringLiteral("Name")));
                result.skippedAssets << (code.isEmpty() ? name : name.isEmpty() ? code : code + u' ' + name);
                continue;
            }
            const double carried = RptFieldNumber(rs->Fields(14));
            // What the card carries beyond its booked months (brought in with an import).
            const double beyond = carried - (withMonths ? sumAt(kAll) : 0);
            // That is its depreciation up to the month before its first booked one, whatever its method would have
            // made of those months: the rest of the life depreciates what is left, in the method's proportions,
            // as after a change of its values, and ends at the residual value with the life.
            // The first month booked fixes where the carried months end: an earlier month run later is one of them
            // and is not booked again, so the months booked stay as they were.
            // A card the import brought in carried its months before its first booked one, whatever it carried (0
            // too): none of them is booked here, and what is left is spread over what is left of the life.
            const bool imported = RptFieldNumber(rs->Fields(23)) != 0;
            const bool carriedIn = beyond >= 0.005 || (imported && beyond > -0.005);
            if (carriedIn && zjf.ChangeMonth == 0 && withMonths && lngYear * 12 + lngMonth < long(sumAt(kFirst)))
                continue;
            if (carriedIn && zjf.ChangeMonth == 0) {
                const long first = withMonths ? long(sumAt(kFirst)) : lngYear * 12 + lngMonth;
                // Carrying nothing, only where months after the starting one went by unbooked: else the method's
                // own months stand.
                const QDate begin = IsDate(rs->Fields(6)) ? CDate(rs->Fields(6)).date() : QDate();
                if (beyond >= 0.005 || (begin.isValid() && first - 2 > long(begin.year()) * 12 + begin.month() - 1)) {
                    zjf.ChangeMonth = first - 2;
                    zjf.ChangeLjZjVal = std::max(beyond, 0.0);
                    zjf.Calc();
                    if (imported && first == lngYear * 12 + lngMonth) {
                        const QString code = rs->FieldText(1), name = CStr(rs->Fields(QStringLiteral("Name")));
                        result.spreadAssets << (code.isEmpty() ? name : name.isEmpty() ? code : code + u' ' + name);
                    }
                }
            }
            // Months are booked in cents; the month in which the card reaches its residual value takes what is
            // left, so that its months sum to value less residual exactly.
            const double base = Round(zjf.OriginValue - zjf.EndValue, int(MoneyLen));
            const bool last = zjf.CurMonthZJVal > 0 && zjf.LjZjVal >= zjf.OriginValue - zjf.EndValue - 0.005;
            double cur = Round(zjf.CurMonthZJVal, int(MoneyLen));
            lastMonths += last ? 1 : 0;
            const double carriedYear =
                beyond >= 0.005 ? carriedInYear(beyond, rs->Fields(6), RptFieldNumber(rs->Fields(4)),
                                                withMonths ? long(sumAt(kFirst)) : 0, lngYear, lngMonth)
                                : 0;
            // The figures as the statement below works them out for the cards it is left with: the last month
            // takes what is left after the booked months, and a figure off the money places goes to the engine.
            QVariant total, lj, year;
            if (!last) {
                if (cur < 0) cur = 0;
                // What the card carries stays in its total; a total below its booked months is made whole again.
                const std::optional<double> sum = zjfMoneyNear((beyond >= 0.005 ? beyond : 0) + (withMonths ? sumAt(kOther) : 0) + cur, server);
                const double later = withMonths ? sumAt(kLater) : 0;
                const std::optional<double> asOf = sum ? zjfMoneyNear(*sum - later, server) : std::nullopt;
                const std::optional<double> inYear =
                    zjfMoneyNear((withMonths ? sumAt(kYearBefore) : 0) + cur + carriedYear, server);
                if (sum && asOf && inYear) {
                    total = *sum;
                    lj = *asOf;
                    year = *inYear;
                }
            }
            Batch& b = total.isNull() ? inputs : whole;
            b.values << qlonglong(zjf.ID) << qlonglong(zjf.SYYears) << qlonglong(zjf.SYMonths) << cur;
            if (&b == &whole) b.values << total;
            else b.values << qlonglong(last ? 1 : 0) << base << carried;
            b.values << qlonglong(withMonths ? sumAt(kLaterRows) : 0) << qlonglong(withMonths ? sumAt(kHasRow) : 0);
            if (&b == &whole) b.values << lj << year;
            b.values << carriedYear;
            deferred += &b == &inputs ? 1 : 0;
            ++rows;
            if (clsZJF::MethodOf(zjf.ZJMethod) == QStringLiteral("不计提折旧")) ++result.undepreciated;
            if (b.values.size() >= batchRows * b.perRow && !flush(b)) return false;
            const int percent = kZjfOpenPercent + int(std::lround(done * double(kZjfPassPercent - kZjfOpenPercent) / count));
            if (percent != shown) {
                shown = percent;
                SetProgressValue(percent);
            }
        }
        rs.reset();
        sums.reset();
        if (!flush(whole) || !flush(inputs)) return false;

        // The statements below take the rest of the bar, by the engine's steps against those the work table's
        // rows and the period's booked rows take.
        qint64 expected = 1;
        if (!server) {
            RecordsetPtr n = run.open(QStringLiteral("Select Count(*) From Equip_ZJDetail Where ") +
                                      QStringLiteral("ZJYear=") + y + QStringLiteral(" And ZJMonth=") + m);
            if (!n) return false;
            const qint64 booked = std::min<qint64>(rows, n->Eof() ? 0 : n->Fields(0).toLongLong());
            expected = std::max<qint64>(1, (rows - booked) * kZjfStepsPerNewRow + booked * kZjfStepsPerRebooked);
        }
        stepsPart = {statementSteps.Steps(), expected, kZjfPassPercent, 99};

        const QString inPeriod = QStringLiteral("ZJYear=") + y + QStringLiteral(" And ZJMonth=") + m;
        const QString ofPeriod = QStringLiteral("ZJID=") + id;
        const QString date = server ? u'\'' + zjDate + u'\'' : u'#' + zjDate + u'#';
        // A text that changed only in case counts as changed: text columns otherwise compare case-blind.
        auto differs = [server](const QString& a, const QString& b, bool text) {
            if (server) return text ? QStringLiteral("Cast(%1 As text) Is Distinct From Cast(%2 As text)").arg(a, b)
                                    : QStringLiteral("%1 Is Distinct From %2").arg(a, b);
            return text ? QStringLiteral("%1 Is Not %2 Collate Binary").arg(a, b) : QStringLiteral("%1 Is Not %2").arg(a, b);
        };
        // The rows of a table that a period should hold once per asset; anything else (a second row of an
        // asset, a row without one) is removed.
        auto keepOnePerAsset = [&](const QString& table, const QString& where) {
            RecordsetPtr n = run.open(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ") + where);
            if (!n) return false;
            if (!n->Eof() && n->Fields(0).toLongLong() == rows + result.kept) return true;
            return run.exec(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ") + where +
                            QStringLiteral(" And (ObjID Is Null Or ObjID Not In (Select ObjID From zj_run Where Booked=1) "
                                           "Or ID Not In (Select Min(ID) From ") +
                            table + QStringLiteral(" Where ") + where + QStringLiteral(" Group By ObjID))"));
        };

        // The assets the period booked before and this run does not: a scrapped asset, one the run could not
        // compute or one outside the condition keeps the month as booked; only the rows of an asset that is
        // gone or no longer starts before the period go (Booked 2), and their totals are recomputed.
        if (!run.exec(QStringLiteral("Insert Into zj_run (ObjID,Booked) Select Distinct ObjID,0 From Equip_ZJDetail "
                                     "Where ") +
                      inPeriod + QStringLiteral(" And ObjID Is Not Null And ObjID Not In (Select ObjID From zj_run)")))
            return false;
        if (!run.exec(QStringLiteral("Update zj_run Set Booked=2 Where Booked=0 And ObjID Not In (Select ID From "
                                     "EquipMent Where BeginDate<") +
                      date + QStringLiteral(" And (DelFlag=0 Or DelDate Is Null Or DelDate>=") + date.left(9) +
                      QStringLiteral("01") + date.right(1) + QStringLiteral("))")))
            return false;
        // What a card carries beyond its booked months (depreciation brought in with an import) stays in its
        // total; a total below its booked months is made whole again.
        auto opening = [](const QString& total) {
            return QStringLiteral("Case When %1>=0.005 Then %1 Else 0 End").arg(total);
        };
        // The last month of a life: value less residual less what the card carried in and booked before it.
        const QString earlier = QStringLiteral("D.ObjID=zj_run.ObjID And D.ZJYear*12+D.ZJMonth<") + before;
        // These statements change only cards in their last month, which the pass above counted: without any,
        // each would only read the whole work table.
        if (lastMonths > 0 &&
            (!run.exec(QStringLiteral("Update zj_run Set Opening=Coalesce((Select ") +
                      opening(QStringLiteral("Coalesce(E.SumZJVal,0)-Coalesce((Select Sum(D.CurMonthZJVal) From "
                                             "Equip_ZJDetail D Where D.ObjID=E.ID),0)")) +
                      QStringLiteral(" From EquipMent E Where E.ID=zj_run.ObjID),0) Where LastMonth=1 And Booked=1")) ||
            !run.exec(QStringLiteral("Update zj_run Set CurMonthZJVal=") + money(QStringLiteral("Base-Opening")) +
                      QStringLiteral(" Where LastMonth=1 And Booked=1")) ||
            // Looked up per card in its last month (few): grouped over the detail rows, the engine read every
            // card's rows.
            !run.exec(QStringLiteral("Update zj_run Set CurMonthZJVal=") +
                      money(QStringLiteral("zj_run.CurMonthZJVal-(Select Sum(D.CurMonthZJVal) From Equip_ZJDetail D Where ") +
                            earlier + u')') +
                      QStringLiteral(" Where LastMonth=1 And Booked=1 And Exists (Select 1 From Equip_ZJDetail D Where ") +
                      earlier + u')')))
            return false;
        if (lastMonths > 0 && !run.exec(QStringLiteral("Update zj_run Set CurMonthZJVal=0 Where CurMonthZJVal<0")))
            return false;
        RecordsetPtr counts = run.open(
            QStringLiteral("Select Count(Case When Booked=2 Then 1 End),Count(Case When Booked=0 Then 1 End) From zj_run"));
        if (!counts) return false;
        const qlonglong dropped = counts->Eof() ? 0 : counts->Fields(0).toLongLong();
        result.kept = counts->Eof() ? 0 : long(counts->Fields(1).toLongLong());
        result.changeKept = changeKept;
        counts.reset();
        // The cards the pass left without figures (in their last month, or a figure off the money places) and
        // those that left the month get them here from their detail rows, a subquery per card: a grouped join
        // would have the engine set every card's sums aside first. The figures are the pass's: the card's total
        // once this month is booked, that total less the months booked after it, the year's months up to it. A
        // card with months booked after this one has those rows brought in line below, one without a row of this
        // month gets it.
        if (deferred > 0 || dropped > 0) {
            // The run read the booked totals with the register; a card that left the month is read here.
            if (!run.exec(QStringLiteral("Update zj_run Set Carried=(Select E.SumZJVal From EquipMent E Where "
                                         "E.ID=zj_run.ObjID) Where Booked=2")))
                return false;
            const QString cur = QStringLiteral("Case When zj_run.Booked=1 Then zj_run.CurMonthZJVal Else 0 End");
            const QString newSum = money(opening(QStringLiteral("(Coalesce(zj_run.Carried,0)-") + monthSums[kAll - 1] + u')') +
                                         u'+' + monthSums[kOther - 1] + u'+' + cur);
            QStringList figures{newSum, monthSums[kLater - 1], monthSums[kLaterRows - 1], monthSums[kHasRow - 1],
                                money(newSum + u'-' + monthSums[kLater - 1]),
                                money(monthSums[kYearBefore - 1] +
                                      QStringLiteral("+zj_run.CurMonthZJVal+Coalesce(zj_run.CarriedYr,0)"))};
            if (!run.exec(QStringLiteral("Update zj_run Set (NewSum,Later,LaterRows,HasRow,Lj,Yr)=(Select ") +
                          figures.join(u',') +
                          QStringLiteral(" From Equip_ZJDetail D Where D.ObjID=zj_run.ObjID) Where Booked=2 Or (Booked=1 "
                                         "And NewSum Is Null)")))
                return false;
        }
        if (dropped > 0) {
            // Every card that loses its month is named to the user.
            RecordsetPtr names = run.open(QStringLiteral("Select E.Code, E.Name From zj_run Z Inner Join EquipMent E On "
                                                         "E.ID=Z.ObjID Where Z.Booked=2 Order By E.Code"));
            if (!names) return false;
            for (; !names->Eof(); names->MoveNext())
                result.droppedAssets << CStr(names->Fields(0)) + u' ' + CStr(names->Fields(1));
            names.reset();
            const QString gone = QStringLiteral(" And ObjID In (Select ObjID From zj_run Where Booked=2)");
            if (!run.exec(QStringLiteral("Delete From Equip_ZJDetail Where ") + inPeriod + gone)) return false;
            if (!run.exec(QStringLiteral("Delete From Equip_FY Where ") + ofPeriod + gone)) return false;
        }

        // Detail rows: rewritten where the register or the figures changed, added where missing. Their dates,
        // and the cost rows', are the period's own and the register's, stored in the one form already: the
        // per-row date check of both tables would double the writes' cost.
        std::optional<IsoDatesSkipped> isoKept(std::in_place, db,
                                               QStringList{QStringLiteral("Equip_ZJDetail"), QStringLiteral("Equip_FY")});
        const QStringList copied{QStringLiteral("Code"),     QStringLiteral("Name"),      QStringLiteral("OriginValue"),
                                 QStringLiteral("EndValue"), QStringLiteral("UseYears"),  QStringLiteral("JRate"),
                                 QStringLiteral("ZJType"),   QStringLiteral("ZJMethod"),  QStringLiteral("BeginDate"),
                                 QStringLiteral("DelFlag"),  QStringLiteral("DelDate")};
        const QStringList texts{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("ZJMethod")};
        // The month's figures, and the card's accumulated ones as of this month: its new total less the months
        // booked after it, the year's months up to it, and what is left of the value.
        const QStringList results{QStringLiteral("SYYears"), QStringLiteral("SYMonths"), QStringLiteral("CurMonthZJVal")};
        const QStringList accrued{QStringLiteral("LjZjVal"), QStringLiteral("CurYearZJVal"), QStringLiteral("CurVal")};
        // A month between the last booked one and a change that counts later is booked with the values before it.
        const QHash<QString, QString> formerOf{{QStringLiteral("OriginValue"), QStringLiteral("ZJOldOrigin")},
                                             {QStringLiteral("EndValue"), QStringLiteral("ZJOldEnd")},
                                             {QStringLiteral("UseYears"), QStringLiteral("ZJOldYears")},
                                             {QStringLiteral("JRate"), QStringLiteral("ZJOldRate")},
                                             {QStringLiteral("ZJMethod"), QStringLiteral("ZJOldMethod")}};
        const QString monthKey = QString::number(lngYear * 12 + lngMonth - 1);
        auto cardValue = [&](const QString& c) {
            if (!formerOf.contains(c)) return QStringLiteral("E.") + c;
            return QStringLiteral("(Case When E.ZJChangeBooked>0 And E.ZJChangeBooked<") + monthKey +
                   QStringLiteral(" And E.ZJChangeMonth>=") + monthKey + QStringLiteral(" Then E.") + formerOf.value(c) +
                   QStringLiteral(" Else E.") + c + QStringLiteral(" End)");
        };
        const QStringList accruedOf{QStringLiteral("R.Lj"), QStringLiteral("R.Yr"),
                                    money(QStringLiteral("Coalesce(") + cardValue(QStringLiteral("OriginValue")) +
                                          QStringLiteral(",0)-R.Lj"))};
        const QString d = QStringLiteral("Equip_ZJDetail.");
        QStringList set, changed, values;
        for (const QString& c : copied) {
            set << c + u'=' + cardValue(c);
            changed << differs(d + c, cardValue(c), texts.contains(c));
            values << cardValue(c);
        }
        set << QStringLiteral("PID=") + id << QStringLiteral("ZJDate=") + date;
        changed << differs(d + QStringLiteral("PID"), id, false) << differs(d + QStringLiteral("ZJDate"), date, false);
        for (const QString& c : results) {
            set << c + QStringLiteral("=R.") + c;
            changed << differs(d + c, QStringLiteral("R.") + c, false);
        }
        for (qsizetype i = 0; i < accrued.size(); ++i) {
            set << accrued[i] + u'=' + accruedOf[i];
            changed << differs(d + accrued[i], accruedOf[i], false);
        }
        if (!run.exec(QStringLiteral("Update Equip_ZJDetail Set ") + set.join(u',') +
                      QStringLiteral(" From zj_run R Join EquipMent E On E.ID=R.ObjID Where Equip_ZJDetail.ZJYear=") + y +
                      QStringLiteral(" And Equip_ZJDetail.ZJMonth=") + m +
                      QStringLiteral(" And Equip_ZJDetail.ObjID=R.ObjID And R.Booked=1 And (") +
                      changed.join(QStringLiteral(" Or ")) + u')'))
            return false;
        // A new month takes the card's department and type; a month run again keeps those it was booked under.
        if (!run.exec(QStringLiteral("Insert Into Equip_ZJDetail (ObjID,") + copied.join(u',') +
                      QStringLiteral(",UseDepartMent,EquipType,PID,ZJDate,ZJYear,ZJMonth,") + results.join(u',') + u',' +
                      accrued.join(u',') + QStringLiteral(") Select R.ObjID,") + values.join(u',') +
                      QStringLiteral(",E.UseDepartMent,E.EquipType,") + id + u',' +
                      date + u',' + y + u',' + m + QStringLiteral(",R.") + results.join(QStringLiteral(",R.")) + u',' +
                      accruedOf.join(u',') +
                      QStringLiteral(" From zj_run R Join EquipMent E On E.ID=R.ObjID Where R.Booked=1 And R.HasRow=0")))
            return false;
        if (!keepOnePerAsset(QStringLiteral("Equip_ZJDetail"), inPeriod)) return false;

        // One cost row per detail row, the month's depreciation in it, 0 included.
        const QString f = QStringLiteral("Equip_FY.");
        if (!run.exec(QStringLiteral("Update Equip_FY Set ZJF=R.CurMonthZJVal,TJDate=") + date +
                      QStringLiteral(",FYLY='折旧费' From zj_run R Where Equip_FY.ZJID=") + id +
                      QStringLiteral(" And Equip_FY.ObjID=R.ObjID And R.Booked=1 And (") +
                      differs(f + QStringLiteral("ZJF"), QStringLiteral("R.CurMonthZJVal"), false) + QStringLiteral(" Or ") +
                      differs(f + QStringLiteral("TJDate"), date, false) + QStringLiteral(" Or ") +
                      differs(f + QStringLiteral("FYLY"), QStringLiteral("'折旧费'"), true) + u')'))
            return false;
        if (!run.exec(QStringLiteral("Insert Into Equip_FY (ObjID,ZJID,ZJF,TJDate,FYLY) Select R.ObjID,") + id +
                      QStringLiteral(",R.CurMonthZJVal,") + date +
                      QStringLiteral(",'折旧费' From zj_run R Where R.Booked=1 And R.ObjID Not In (Select ObjID From "
                                     "Equip_FY Where ") +
                      ofPeriod + QStringLiteral(" And ObjID Is Not Null)")))
            return false;
        if (!keepOnePerAsset(QStringLiteral("Equip_FY"), ofPeriod)) return false;
        isoKept.reset();

        // Only totals that change are written: a register row is wide.
        if (!run.exec(QStringLiteral("Update EquipMent Set SumZJVal=R.NewSum From zj_run R Where EquipMent.ID=R.ObjID And "
                                     "R.Booked<>0 And Coalesce(EquipMent.SumZJVal,0)<>R.NewSum")))
            return false;
        // Each detail row after this month shows its card's figures as of its month: what the card carried
        // in and its booked months up to then, so a month booked late moves the later months' figures too.
        const QString lj = QStringLiteral("S.lj"), net = money(QStringLiteral("Coalesce(Equip_ZJDetail.OriginValue,0)-S.lj"));
        // One grouped pass over each row's months of the same card: a subquery per row would be run again
        // for every row the engine joins it to.
        if (!run.exec(QStringLiteral("Update Equip_ZJDetail Set LjZjVal=S.lj,CurYearZJVal=S.yr,CurVal=") + net +
                      QStringLiteral(" From (Select D.ID,") +
                      money(QStringLiteral("Coalesce(E.SumZJVal,0)-Coalesce(Sum(Case When L.ZJYear*12+L.ZJMonth>D.ZJYear*12+"
                                           "D.ZJMonth Then L.CurMonthZJVal Else 0 End),0)")) +
                      QStringLiteral(" As lj,") +
                      money(QStringLiteral("Coalesce(Sum(Case When L.ZJYear=D.ZJYear And L.ZJMonth<=D.ZJMonth Then "
                                           "L.CurMonthZJVal Else 0 End),0)+Max(Case When D.ZJYear=") +
                            y + QStringLiteral(" Then Coalesce(R.CarriedYr,0) Else 0 End)")) +
                      QStringLiteral(" As yr From Equip_ZJDetail D Join zj_run R On R.ObjID=D.ObjID Join EquipMent E On "
                                     "E.ID=D.ObjID Join Equip_ZJDetail L On L.ObjID=D.ObjID Where R.Booked<>0 And "
                                     "R.LaterRows>0 And D.ZJYear*12+D.ZJMonth>") +
                      before + QStringLiteral(" Group By D.ID,E.SumZJVal) S Where Equip_ZJDetail.ID=S.ID And (") +
                      differs(d + QStringLiteral("LjZjVal"), lj, false) + QStringLiteral(" Or ") +
                      differs(d + QStringLiteral("CurYearZJVal"), QStringLiteral("S.yr"), false) + QStringLiteral(" Or ") +
                      differs(d + QStringLiteral("CurVal"), net, false) + u')'))
            return false;
        if (!run.exec(QStringLiteral("Drop Table ") + zjRun)) return false;
        return true;
    };

    // In a file the run rewrites most pages of three tables: held in memory until the commit they are written
    // once, instead of spilled to the file (and the journal synced first) many times on the way. The work
    // table stays in memory too, instead of going to a temporary file and back.
    std::optional<CacheScope> mainCache, tempCache;
    mainCache.emplace(db, QStringLiteral("main"), kZjfCacheKiB);
    tempCache.emplace(db, QStringLiteral("temp"), kZjfTempKiB);
    bool ok = db.BeginTrans();
    if (!ok) {
        run.failedSql = QStringLiteral("BeginTrans");
        run.failedErr = db.ErrText();
    } else {
        try {
            ok = work();
        } catch (const VbError& e) {
            run.failedErr = e.Description;
            Err::Clear();
            ok = false;
        }
        if (ok && !db.CommitTrans()) {
            run.failedSql = QStringLiteral("CommitTrans");
            run.failedErr = db.ErrText();
            ok = false;
        }
        if (!ok) db.RollbackTrans();
    }
    mainCache.reset();
    tempCache.reset();
    if (ok && db.DBType == 1) {
        // The month's rows are new to the server's statistics until its own pass comes round: an analysis
        // run straight after guessed a few of them and hashed every card through temporary files, twice as long.
        // The columns the analyses join and group by are enough, and cheap to sample.
        QuietConnectionNotices quiet;
        const QString sql = QStringLiteral("Analyze Equip_ZJDetail (ObjID,ZJYear,ZJMonth)");
        if (!db.ExecSQL(sql)) WriteErrLog(kRptWho, QStringLiteral("AutoEquipZJF"), sql, db.ErrText());
    }
    SetProgressOff();
    if (!ok) {
        result.rerun = false;
        WriteErrLog(kRptWho, QStringLiteral("AutoEquipZJF"), run.failedSql, run.failedErr);
        const QString why = DbFailureForUser(run.failedErr);
        // An outage in the run's own words: nothing was typed to keep, the month stands as it was.
        result.message = why.contains(ServerLostHead())
                             ? QStringLiteral("计提折旧失败：") + ServerLostHead() +
                                   QStringLiteral("，本次计提没有完成，已全部撤销，累计折旧不变。请确定服务器已经开启、"
                                                  "网络连接正常，服务器恢复后重新计提即可。")
                             : QStringLiteral("计提折旧失败，本次计提已全部撤销：") + why;
        MsgBox(result.message, vbExclamation);
        return result;
    }
    result.ok = true;
    result.pid = pid;
    result.rows = rows;
    result.skipped = skipped;
    return result;
}

QString ZJRunSummary(const ZJRunResult& r) {
    const QString month = QStringLiteral("%1年%2月").arg(r.year).arg(r.month);
    QString text;
    // A card that is not depreciated is no asset the run depreciated.
    const long counted = r.rows - r.undepreciated;
    if (counted == 0) text = month + QStringLiteral("没有需要计提折旧的资产。");
    else if (r.rerun) text = month + QStringLiteral("的折旧已重新计提：%1项资产，原计提结果已替换。").arg(counted);
    else text = QStringLiteral("已计提") + month + QStringLiteral("的折旧：%1项资产。").arg(counted);
    if (r.rows == 0 && r.rerun && r.kept == 0) text += QStringLiteral("原计提结果已清除。");
    if (r.kept > r.changeKept)
        text += QStringLiteral("\n已清理或未列入本次计提的%1项资产保留原计提结果。").arg(r.kept - r.changeKept);
    if (r.changeKept > 0) text += QStringLiteral("\n资产变更前已计提本月的%1项资产保留原计提结果。").arg(r.changeKept);
    if (!r.droppedAssets.isEmpty())
        text += QStringLiteral("\n本月不再计提的%1项资产（已清理或已不在用）的原计提结果已删除：").arg(r.droppedAssets.size()) +
                r.droppedAssets.join(QStringLiteral("、"));
    if (!r.spreadAssets.isEmpty()) {
        constexpr int kNamed = 10;
        QString names = r.spreadAssets.mid(0, kNamed).join(QStringLiteral("、"));
        if (r.spreadAssets.size() > kNamed) names += QStringLiteral("等");
        text += QStringLiteral("\n导入的%1项资产此前各月不在本系统计提，从本月起把剩余折旧（原值减残值减带入的累计折旧）"
                               "分摊到剩余使用月份：").arg(r.spreadAssets.size()) + names;
    }
    if (r.skipped > 0) {
        constexpr int kNamed = 10;
        QString names = r.skippedAssets.mid(0, kNamed).join(QStringLiteral("、"));
        if (r.skippedAssets.size() > kNamed) names += QStringLiteral("等");
        text += QStringLiteral("\n另有%1项资产无法计算折旧，未计提，累计折旧不变（原因已记入错误日志）：").arg(r.skipped) +
                names;
    }
    return text;
}

// ---- the asset card's rules ----

CardRefusal AssetCardRefusal(const std::function<std::optional<QString>(const QString&)>& valueOf) {
    AssetCardFigures f;
    const auto number = [&](const char* key, std::optional<double>& to) {
        if (const std::optional<QString> t = valueOf(QString::fromLatin1(key))) to = Val(Trim(*t));
    };
    number("Amount", f.amount);
    number("Price", f.price);
    number("OriginValue", f.origin);
    number("EndValue", f.end);
    number("JRate", f.rate);
    number("UseYears", f.years);
    f.method = valueOf(QStringLiteral("ZJMethod"));
    f.buildDate = valueOf(QStringLiteral("BuildDate"));
    f.buyDate = valueOf(QStringLiteral("BuyDate"));
    f.beginDate = valueOf(QStringLiteral("BeginDate"));
    return AssetCardRefusal(f);
}

CardRefusal AssetCardRefusal(const AssetCardFigures& f) {
    if (f.amount && *f.amount == 0) return {QStringLiteral("Amount"), QStringLiteral("数量不能为 0！")};
    const struct {
        const std::optional<double>& value;
        const char* field;
        const char* caption;
    } positive[] = {{f.amount, "Amount", "数量"},   {f.price, "Price", "单价"},        {f.origin, "OriginValue", "原值"},
                    {f.end, "EndValue", "残值"}, {f.rate, "JRate", "残值率"}, {f.years, "UseYears", "使用年限"}};
    for (const auto& p : positive)
        if (p.value && *p.value < 0)
            return {QString::fromLatin1(p.field), QString::fromUtf8(p.caption) + QStringLiteral("不能为负数！")};
    const QString method = Trim(f.method.value_or(QString()));
    if (!method.isEmpty() && clsZJF::MethodOf(method).isEmpty())
        return {QStringLiteral("ZJMethod"),
                QStringLiteral("折旧方法【") + method +
                    QStringLiteral("】无法计算折旧，请从列表中选择：不计提折旧、平均年限法、年数总和法、双倍差额法！")};
    if (f.origin && f.end && *f.end > *f.origin) return {QStringLiteral("EndValue"), QStringLiteral("残值不能大于原值！")};
    // The months a run counts come from these dates: one a century away gives a figure nobody meant.
    const struct {
        const std::optional<QString>& value;
        const char* field;
        const char* caption;
    } dates[] = {{f.buildDate, "BuildDate", "出厂日期"}, {f.buyDate, "BuyDate", "购置日期"}, {f.beginDate, "BeginDate", "启用日期"}};
    const QDate first(1900, 1, 1), last(2099, 12, 31);
    for (const auto& d : dates) {
        const QString t = Trim(d.value.value_or(QString()));
        const QDate day = !t.isEmpty() && IsDate(t) ? CDate(t).date() : QDate();
        if (day.isValid() && (day < first || day > last))
            return {QString::fromLatin1(d.field), QString::fromUtf8(d.caption) + QStringLiteral("【") + day.toString(Qt::ISODate) +
                                                      QStringLiteral("】不在 1900-01-01 至 2099-12-31 之间！")};
    }

    // Without depreciation the life plays no part.
    const QString known = clsZJF::MethodOf(method);
    if (!known.isEmpty() && known != QStringLiteral("不计提折旧") && f.years && *f.years * 12 < 1)
        return {QStringLiteral("UseYears"), QStringLiteral("使用年限不能少于一个月（1/12 年）！")};
    return {};
}

void AssetCardComplete(QVariantHash& values) {
    const auto given = [&](const char* key) {
        const QVariant v = values.value(QString::fromLatin1(key));
        return !v.isNull() && !CStr(v).trimmed().isEmpty();
    };
    const auto number = [&](const char* key) { return Val(CStr(values.value(QString::fromLatin1(key)))); };
    if (given("amount") && given("price") && number("price") != 0) {
        const double sum = Round(number("amount") * number("price"), int(MoneyLen));
        if (values.contains(QStringLiteral("sump"))) values.insert(QStringLiteral("sump"), sum);
        if (!given("originvalue") && values.contains(QStringLiteral("originvalue")))
            values.insert(QStringLiteral("originvalue"), sum);
    } else if (given("originvalue") && number("amount") != 0 && number("originvalue") != 0) {
        // A value without a price, as the card keeps it: the price per unit, the amount the value.
        if (values.contains(QStringLiteral("price")))
            values.insert(QStringLiteral("price"), number("originvalue") / number("amount"));
        if (values.contains(QStringLiteral("sump"))) values.insert(QStringLiteral("sump"), number("originvalue"));
    }
    // The depreciation kind follows the method, as the card's list sets it; the analyses take kinds above 0.
    if (given("zjmethod") && values.contains(QStringLiteral("zjtype")))
        values.insert(QStringLiteral("zjtype"), qlonglong(AssetDeprKind(CStr(values.value(QStringLiteral("zjmethod"))).trimmed())));
    if (!given("originvalue")) return;
    const double origin = number("originvalue");
    if (given("jrate") && !given("endvalue") && values.contains(QStringLiteral("endvalue")))
        values.insert(QStringLiteral("endvalue"), Round(number("jrate") / 100 * origin, int(MoneyLen)));
    else if (given("endvalue") && !given("jrate") && origin != 0 && values.contains(QStringLiteral("jrate")))
        // A rate worked back from a residual in cents is 5, not 4.99999880239932; four places keep the cents.
        values.insert(QStringLiteral("jrate"), Round(number("endvalue") * 100 / origin, 4));
}

QStringList AssetCardComputedFields() {
    return {QStringLiteral("SumP"), QStringLiteral("Price"), QStringLiteral("OriginValue"), QStringLiteral("EndValue"), QStringLiteral("JRate"),
            QStringLiteral("ZJType"), QStringLiteral("AuthStatus"), QStringLiteral("BillMan"), QStringLiteral("ZJCarried")};
}

long AssetDeprKind(const QString& method) {
    const QString known = clsZJF::MethodOf(method);
    if (known == QStringLiteral("平均年限法")) return 1;
    if (known == QStringLiteral("年数总和法")) return 2;
    if (known == QStringLiteral("双倍差额法")) return 3;
    return 0;
}

std::function<std::pair<QString, QString>(QVariantHash&, bool)> AssetCardImportCheck() {
    if (!gDbData) return {};
    auto rules = std::make_shared<AssetCardRules>(*gDbData);
    return [rules](QVariantHash& v, bool whole) -> std::pair<QString, QString> {
        // What the file gave, named before what the card computes from it (a 单价 from a negative 原值).
        QStringList given;
        for (auto at = v.cbegin(); at != v.cend(); ++at)
            if (!at->isNull() && !CStr(*at).trimmed().isEmpty()) given << at.key();
        AssetCardComplete(v);
        // An imported card is an asset that exists already: no flow of this register decides it any more.
        if (whole && v.contains(QStringLiteral("authstatus"))) v.insert(QStringLiteral("authstatus"), QStringLiteral("办理审结"));
        // Its months before its first booked one went by elsewhere: the run books none of them and spreads what
        // is left, whatever it carried in (0 too).
        if (whole && v.contains(QStringLiteral("zjcarried"))) v.insert(QStringLiteral("zjcarried"), 1);
        // Who imported it made it: the maker's rule and the audit right hold for it as for a card typed in.
        if (whole && v.contains(QStringLiteral("billman")) && CStr(v.value(QStringLiteral("billman"))).trimmed().isEmpty())
            v.insert(QStringLiteral("billman"), UserName);
        // A card outside every category is one its window refuses to save again.
        if (const auto group = v.constFind(QStringLiteral("groupid")); group != v.constEnd() && Val(CStr(*group)) <= 0)
            return {QStringLiteral("GroupID"),
                    QStringLiteral("请选定资产类别：文件中没有资产类别列时，导入前请在类别树中选定一个具体的类别！")};
        // A new card's required field the file leaves out is empty; an update keeps the card's own.
        const AssetCardRules& r = *rules;
        const CardRefusal no = r.Refusal([&](const QString& k) -> std::optional<QVariant> {
            const auto at = v.constFind(k.toLower());
            if (at != v.constEnd()) return *at;
            if (whole && r.Required(k)) return QVariant();
            return std::nullopt;
        }, nullptr, &given);
        if (no.refused() || !whole) return {no.field, no.text};
        // What a new card carried in may not exceed what it can lose.
        const auto number = [&](const char* k) { return Val(CStr(v.value(QString::fromLatin1(k)))); };
        if (const QString why = AssetNetValueRefusal(QString(), number("originvalue"), number("sumzjval"), number("endvalue"));
            !why.isEmpty())
            return {QStringLiteral("SumZJVal"), why};
        return {};
    };
}

namespace {
// The value, price and amount of card id follow each other as the card keeps them, after a write that may
// have changed one of them from what they were.
bool cardValuesFollow(clsDbAdo& db, long id, double originWas, double amountWas, double priceWas, QString& why) {
    const RecordsetPtr card =
        db.OpenRsParams(QStringLiteral("Select Amount, Price, OriginValue From EquipMent Where ID=?"), {qlonglong(id)});
    if (!card) {
        why = db.ErrText();
        return false;
    }
    if (card->Eof()) return true;
    const double amount = Val(card->Fields(0)), price = Val(card->Fields(1)), origin = Val(card->Fields(2));
    QVariantList follow;
    QString set;
    if (std::fabs(origin - originWas) > 1e-9 && amount != 0) {
        set = QStringLiteral("Price=?, SumP=?");
        follow = {origin / amount, origin};
    } else if (std::fabs(amount - amountWas) > 1e-9 || std::fabs(price - priceWas) > 1e-9) {
        set = QStringLiteral("SumP=?");
        follow = {Round(amount * price, int(MoneyLen))};
    }
    if (set.isEmpty()) return true;
    follow.append(qlonglong(id));
    if (db.ExecSQLParams(QStringLiteral("Update EquipMent Set ") + set + QStringLiteral(" Where ID=?"), follow)) return true;
    why = db.ErrText();
    return false;
}
} // namespace

std::function<std::pair<QString, QString>()> AssetCardMergeCheck(qint64 id) {
    if (!gDbData) return {};
    const RecordsetPtr card = gDbData->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {id});
    if (!card || card->Eof()) return {};
    const QString who = QStringLiteral("资产【") + CStr(card->Fields(QStringLiteral("Code"))) + u' ' +
                        CStr(card->Fields(QStringLiteral("Name"))) + QStringLiteral("】");
    if (Val(card->Fields(QStringLiteral("DelFlag"))) != 0)
        return [who] { return std::pair{QString(), who + QStringLiteral("已清理，不能修改！")}; };
    const double amountWas = Val(card->Fields(QStringLiteral("Amount"))), priceWas = Val(card->Fields(QStringLiteral("Price")));
    return [id, card, before = AssetDeprInputsOf(*card), amountWas, priceWas]() -> std::pair<QString, QString> {
        QString why;
        if (!cardValuesFollow(*gDbData, long(id), before.origin, amountWas, priceWas, why)) return {QString(), why};
        if (const CardRefusal booked = AssetCardWriteRefusal(*gDbData, long(id), card.get()); booked.refused())
            return {booked.field, booked.text};
        if (RecordAssetValueChange(*gDbData, long(id), before, why)) return {};
        return {why.contains(QStringLiteral("启用日期")) ? QStringLiteral("BeginDate") : QString(), why};
    };
}

std::pair<QString, QString> AssetCardAddedCheck(qint64 id) {
    if (!gDbData) return {};
    const CardRefusal no = AssetCardWriteRefusal(*gDbData, long(id), nullptr);
    return {no.field, no.text};
}

AssetDeprInputs AssetDeprInputsOf(Recordset& rs) {
    AssetDeprInputs in;
    if (rs.Eof() || rs.FieldIndex(QStringLiteral("OriginValue")) < 0) return in;
    in.known = true;
    in.origin = RptFieldNumber(rs.Fields(QStringLiteral("OriginValue")));
    in.residual = RptFieldNumber(rs.Fields(QStringLiteral("EndValue")));
    in.years = RptFieldNumber(rs.Fields(QStringLiteral("UseYears")));
    in.rate = RptFieldNumber(rs.Fields(QStringLiteral("JRate")));
    in.method = Trim(CStr(rs.Fields(QStringLiteral("ZJMethod"))));
    const QVariant begin = rs.Fields(QStringLiteral("BeginDate"));
    if (IsDate(begin)) in.begin = CDate(begin).date();
    return in;
}

long AssetLastBookedMonth(clsDbAdo& db, long id) {
    const RecordsetPtr booked =
        db.OpenRsParams(QStringLiteral("Select Max(ZJYear*12+ZJMonth-1) From Equip_ZJDetail Where ObjID=?"), {qlonglong(id)});
    if (!booked) return -2;
    if (booked->Eof() || booked->Fields(0).isNull()) return -1;
    return CLng(booked->Fields(0));
}

bool RecordAssetValueChange(clsDbAdo& db, long id, const AssetDeprInputs& before, QString& why, long fromMonth, QString* told) {
    if (!before.known) return true;
    const QVariantList key{qlonglong(id)};
    RecordsetPtr card = db.OpenRsParams(zjfCardSelect() + QStringLiteral(" Where ID=?"), key);
    if (!card) {
        why = db.ErrText();
        return false;
    }
    const AssetDeprInputs now = AssetDeprInputsOf(*card);
    if (!now.known) return true;
    const auto differs = [](double a, double b) { return std::fabs(a - b) > 1e-9; };
    struct Change {
        const char* type;
        double from, to;
        QString text;
    };
    QList<Change> changes;
    if (differs(before.origin, now.origin)) changes.append({"原值", before.origin, now.origin, QString()});
    if (differs(before.residual, now.residual)) changes.append({"残值", before.residual, now.residual, QString()});
    if (differs(before.years, now.years)) changes.append({"使用年限", before.years, now.years, QString()});
    if (before.method != now.method)
        changes.append({"折旧方法", 0, 0, (before.method.isEmpty() ? QStringLiteral("（空）") : before.method) +
                                              QStringLiteral(" → ") + (now.method.isEmpty() ? QStringLiteral("（空）") : now.method)});
    const bool startMoved = before.begin != now.begin;
    if (changes.isEmpty() && !startMoved) return true;

    // The booked months stay as booked: the change counts from the month after the last of them, or from a
    // later month the user chose, the months between going by the values before it.
    const long last = AssetLastBookedMonth(db, id);
    if (last == -2) {
        why = db.ErrText();
        return false;
    }
    if (startMoved && last >= 0) {
        why = QStringLiteral("资产【%1】已计提至%2年%3月，启用日期不能修改：已计提的月份是从原启用日期算起的。")
                  .arg(CStr(card->Fields(QStringLiteral("Code"))))
                  .arg(last / 12)
                  .arg(last % 12 + 1);
        return false;
    }
    if (changes.isEmpty()) return true;
    QString effect;
    if (last >= 0) {
        const long from = std::max(fromMonth, last + 1);
        const double carried = Round(RptFieldNumber(card->Fields(QStringLiteral("SumZJVal"))), int(MoneyLen));
        double atChange = carried;
        if (from > last + 1) {
            // The months between go by the values before this change and by the change those counted from; an
            // earlier change whose own months between are not booked yet would leave those without values.
            const long pendingTo = CLng(Round(RptFieldNumber(card->Fields(QStringLiteral("ZJChangeMonth")))));
            if (CLng(Round(RptFieldNumber(card->Fields(QStringLiteral("ZJChangeBooked"))))) > 0 && pendingTo > last) {
                why = QStringLiteral("该资产上次的变更自%1年%2月起生效，之前的月份尚未计提，请先计提至%3年%4月再变更。")
                          .arg((pendingTo + 1) / 12)
                          .arg((pendingTo + 1) % 12 + 1)
                          .arg(pendingTo / 12)
                          .arg(pendingTo % 12 + 1);
                return false;
            }
            clsZJF after;
            try {
                after.Serial(true, *card);
            } catch (const VbError& e) {
                Err::Clear();
                why = e.Description;
                return false;
            }
            after.OldOriginValue = before.origin;
            after.OldEndValue = before.residual;
            after.OldJRate = before.rate;
            after.OldUseYears = before.years;
            after.OldZJMethod = before.method;
            after.OldChangeMonth = after.ChangeMonth;
            after.OldChangeLjZjVal = after.ChangeLjZjVal;
            clsZJF was = after.BeforeChange();
            // What the card will have reached when the change counts: the months between in cents, as the run
            // books them, never beyond the value less residual.
            const double base = Round(before.origin - before.residual, int(MoneyLen));
            for (long k = last + 1; k < from; ++k) {
                was.CalcDate = QDate(int(k / 12), int(k % 12) + 1, 28).toString(QStringLiteral("yyyy-MM-dd"));
                try {
                    was.Calc();
                } catch (const VbError&) {
                    Err::Clear();
                    break;
                }
                atChange = std::min(Round(atChange + Round(was.CurMonthZJVal, int(MoneyLen)), int(MoneyLen)),
                                    std::max(base, carried));
            }
        }
        const bool between = from > last + 1;
        const QVariantList set{qlonglong(from - 1),
                               atChange,
                               qlonglong(between ? last : 0),
                               before.origin,
                               before.residual,
                               before.rate,
                               before.years,
                               before.method,
                               card->Fields(QStringLiteral("ZJChangeMonth")),
                               card->Fields(QStringLiteral("ZJChangeLj")),
                               qlonglong(id)};
        if (!db.ExecSQLParams(QStringLiteral("Update EquipMent Set ZJChangeMonth=?, ZJChangeLj=?, ZJChangeBooked=?, "
                                             "ZJOldOrigin=?, ZJOldEnd=?, ZJOldRate=?, ZJOldYears=?, ZJOldMethod=?, "
                                             "ZJOldChangeMonth=?, ZJOldChangeLj=? Where ID=?"),
                              set)) {
            why = db.ErrText();
            return false;
        }
        effect = QStringLiteral("已计提至%1年%2月，累计折旧%3；自%4年%5月起按变更后的数值计提。")
                     .arg(last / 12)
                     .arg(last % 12 + 1)
                     .arg(QString::number(carried, 'f', int(MoneyLen)))
                     .arg(from / 12)
                     .arg(from % 12 + 1);
        if (between) effect += QStringLiteral("其间各月按变更前的数值计提。");
    }
    const QString stamp = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const Change& c : changes) {
        const QString type = QString::fromUtf8(c.type);
        const QString text = (c.text.isEmpty() ? type + QStringLiteral("：") + CStr(QVariant(c.from)) + QStringLiteral(" → ") +
                                                     CStr(QVariant(c.to))
                                               : type + QStringLiteral("：") + c.text) +
                             (effect.isEmpty() ? QString() : QStringLiteral("。") + effect);
        if (!InsertWithNewID(db, QStringLiteral("Equip_ZCBG"),
                             {QStringLiteral("ObjID"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("ChangeType"),
                              QStringLiteral("OldValue"), QStringLiteral("NewValue"), QStringLiteral("BillDate"),
                              QStringLiteral("BillMan"), QStringLiteral("Remark")},
                             {qlonglong(id), CStr(card->Fields(QStringLiteral("Code"))), CStr(card->Fields(QStringLiteral("Name"))), type,
                              c.from, c.to, stamp, UserName, text})) {
            why = db.ErrText();
            return false;
        }
        if (told && !effect.isEmpty())
            *told += QStringLiteral("资产【") + CStr(card->Fields(QStringLiteral("Code"))) + u' ' +
                     CStr(card->Fields(QStringLiteral("Name"))) + QStringLiteral("】") + text + u'\n';
    }
    return true;
}

QString AssetDisposalRefusal(clsDbAdo& db, long id, const QString& delDate, const QString& beginDate) {
    const QString typed = Trim(delDate);
    const QDate day = IsDate(typed) ? CDate(typed).date() : QDate();
    if (!day.isValid() || day.year() < 1900 || day.year() > 2099)
        return QStringLiteral("清理日期【") + typed + QStringLiteral("】不是有效的日期，请输入1900年至2099年之间的清理日期！");
    if (IsDate(Trim(beginDate)) && day < CDate(Trim(beginDate)).date())
        return QStringLiteral("清理日期不能早于启用日期【") + CDate(Trim(beginDate)).date().toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral("】！");
    const long last = id > 0 ? AssetLastBookedMonth(db, id) : -1;
    if (last >= 0 && long(day.year()) * 12 + day.month() - 1 < last)
        return QStringLiteral("该资产已计提至%1年%2月，清理日期不能早于%1年%2月1日：之前的月份已按在用计提折旧。\n"
                              "清理日期在%1年%2月内时，清理后请重新计提%1年%2月的折旧。")
            .arg(last / 12)
            .arg(last % 12 + 1);
    return QString();
}

bool AssetCardBatchEdit(clsDbAdo& db, long id, const QString& column, const QString& value, const std::function<bool()>& write,
                        QString& why, QString* told) {
    const auto read = [&]() {
        RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {qlonglong(id)});
        if (!rs) why = db.ErrText();
        return rs;
    };
    RecordsetPtr card = read();
    if (!card) return false;
    if (card->Eof()) return write();
    const QString who = QStringLiteral("资产【") + CStr(card->Fields(QStringLiteral("Code"))) + u' ' +
                        CStr(card->Fields(QStringLiteral("Name"))) + QStringLiteral("】");
    if (Val(card->Fields(QStringLiteral("DelFlag"))) != 0) {
        why = who + QStringLiteral("已清理，不能修改！");
        return false;
    }
    const QString key = column.toLower();
    if (key == QLatin1String("delflag") || key == QLatin1String("deldate") || key == QLatin1String("delreason")) {
        why = QStringLiteral("资产的清理请用资产清理办理，不能批量修改！");
        return false;
    }
    // The value is held to its field's rules before it is stored: a column takes "abc" as 0, and "" too.
    AssetCardRules rules(db);
    if (const CardRefusal no = rules.FieldRefusal(column, value); no.refused()) {
        why = who + no.text;
        return false;
    }
    const AssetDeprInputs before = AssetDeprInputsOf(*card);
    const RecordsetPtr stored = card;
    const double amountWas = Val(card->Fields(QStringLiteral("Amount"))), priceWas = Val(card->Fields(QStringLiteral("Price")));
    if (!write()) {
        why = db.ErrText();
        return false;
    }
    if (!cardValuesFollow(db, id, before.origin, amountWas, priceWas, why)) return false;
    card = read();
    if (!card || card->Eof()) return false;
    // The residual and its rate follow the value, or each other, as the card's own form keeps them.
    clsZJF z;
    z.OriginValue = before.origin;
    z.EndValue = before.residual;
    z.JRate = before.rate;
    const double originNow = Val(card->Fields(QStringLiteral("OriginValue")));
    if (key == QLatin1String("endvalue")) z.SetEndValue(Val(card->Fields(QStringLiteral("EndValue"))));
    else if (key == QLatin1String("jrate")) z.SetJRate(Val(card->Fields(QStringLiteral("JRate"))));
    else if (std::fabs(originNow - before.origin) > 1e-9) z.SetOriginValue(originNow);
    if (std::fabs(z.EndValue - before.residual) > 1e-9 || std::fabs(z.JRate - before.rate) > 1e-9) {
        if (!db.ExecSQLParams(QStringLiteral("Update EquipMent Set EndValue=?, JRate=? Where ID=?"),
                              {z.EndValue, z.JRate, qlonglong(id)})) {
            why = db.ErrText();
            return false;
        }
        card = read();
        if (!card || card->Eof()) return false;
    }
    const QStringList edited{column};
    const CardRefusal no = rules.Refusal(
        [&](const QString& f) -> std::optional<QVariant> {
            if (card->FieldIndex(f) < 0) return std::nullopt;
            return card->Fields(f);
        },
        &edited, &edited);
    if (no.refused()) {
        why = who + no.text;
        return false;
    }
    if (const CardRefusal booked = AssetCardWriteRefusal(db, id, stored.get()); booked.refused()) {
        why = booked.text;
        return false;
    }
    if (RecordAssetValueChange(db, id, before, why, 0, told)) return true;
    if (!why.startsWith(QStringLiteral("资产【"))) why = who + why;
    return false;
}

namespace {

ZJRunResult autoEquipZJF(QString& strCondition) {
    ZJRunResult result;
    dlgInputDate dlg(MainWindow());
    mdlRptSeam::RunModal()(&dlg);
    if (dlg.Modal != 1) {
        SetProgressOff();
        return result;
    }
    // A number too large for a whole number is as refused as any other period out of range.
    auto whole = [](const QString& text) {
        const double v = Round(Val(text));
        return std::fabs(v) < 1e9 ? long(v) : -1L;
    };
    const long year = whole(dlg.mlngYear);
    const long month = whole(dlg.mlngMonth);
    // Refused as typed: a number too large to be a year is no "-1年" to the user.
    if (!zjfPeriodValid(year, month)) {
        result.message = QStringLiteral("折旧期间无效：%1年%2月。年份应在1900至9999之间，月份应在1至12之间！").arg(dlg.mlngYear, dlg.mlngMonth);
        MsgBox(result.message, vbExclamation);
        SetProgressOff();
        return result;
    }
    if (!gDbData) {
        WriteErrLog(kRptWho, QStringLiteral("AutoEquipZJF"), QString(), QStringLiteral("no account set is open"));
        result.message = QStringLiteral("没有打开的账套，不能计提折旧！");
        MsgBox(result.message, vbExclamation);
        return result;
    }
    // Months are booked in order: a month after one not yet booked would leave the totals short of what the
    // calculator says has accrued.
    const ZJMonthGap gap = ZJFirstMissingMonth(*gDbData, year, month, strCondition);
    if (gap.year > 0 &&
        MsgBox(QStringLiteral("%1年%2月的折旧还没有计提（资产：%3），折旧应按月份顺序计提，请先计提%1年%2月。\n仍要计提%4年%5月的折旧吗？")
                   .arg(gap.year)
                   .arg(gap.month)
                   .arg(gap.asset)
                   .arg(year)
                   .arg(month),
               vbYesNo + vbQuestion + vbDefaultButton2) != vbYes) {
        SetProgressOff();
        return result;
    }
    if (zjfPeriodValid(year, month)) {
        // A month not yet come, or one booked before, is booked only when the user says so, once.
        const QString named = QStringLiteral("%1年%2月").arg(year).arg(month);
        const QDate today = Today();
        QString question;
        if (year * 12 + month > long(today.year()) * 12 + today.month())
            question = named + QStringLiteral("还没有到（今天是") + today.toString(QStringLiteral("yyyy-MM-dd")) +
                       QStringLiteral("），提前计提会按该月计算折旧。\n仍要计提") + named + QStringLiteral("的折旧吗？");
        if (!question.isEmpty() && MsgBox(question, vbYesNo + vbQuestion + vbDefaultButton2) != vbYes) {
            SetProgressOff();
            return result;
        }
        const RecordsetPtr booked = gDbData->OpenRsParams(QStringLiteral("Select ID From Equip_ZJB Where ZJYear=? And ZJMonth=?"),
                                                          {qlonglong(year), qlonglong(month)});
        if (booked && !booked->Eof() &&
            MsgBox(named + QStringLiteral("的折旧已经计提过，重新计提将按现在的资产资料替换原计提结果。\n仍要重新计提") + named +
                       QStringLiteral("的折旧吗？"),
                   vbYesNo + vbQuestion + vbDefaultButton2) != vbYes) {
            SetProgressOff();
            return result;
        }
    }
    return EquipZJFOfMonth(*gDbData, year, month, strCondition);
}

} // namespace

ZJRunResult AutoEquipZJF(const QString&, QString& strCondition) {
    // Whatever stops the run on its way is told: a run that ends without a word looks like one that booked.
    try {
        return autoEquipZJF(strCondition);
    } catch (const VbError& e) {
        Err::Clear();
        SetProgressOff();
        WriteErrLog(kRptWho, QStringLiteral("AutoEquipZJF"), QString(), e.Description);
        ZJRunResult result;
        result.message = QStringLiteral("计提折旧没有完成，没有计提任何资产，累计折旧不变（原因已记入错误日志）：") + e.Description;
        MsgBox(result.message, vbExclamation);
        return result;
    }
}

// The engine's steps of the analysis for a booked month's row and for a card: filling its work table, then
// reading the per-asset result or a summary (counted over 100 000 cards with one and with two months booked,
// and a little over: at the end of a statement the bar had rather jump ahead than stand before it).
constexpr qint64 kZjfFillStepsPerBooked = 160, kZjfFillStepsPerCard = 480;
constexpr qint64 kZjfReadStepsPerBooked = 15, kZjfReadStepsPerCard = 25;
constexpr qint64 kZjfSumStepsPerBooked = 10, kZjfSumStepsPerCard = 125;

void AnlyEquipZJF(RecordsetPtr& rs, GridModel* grid, const QString& strBegin, const QString& strEnd,
                  QString& strCondition, long lngType, long lngHideBF, QString* wholeStatement) {
    if (wholeStatement) wholeStatement->clear();
    clsDbAdo* db = gDbData.get();
    if (!db) return;
    // The previous result and its rows go first, whatever this run ends in: a per-asset result is the
    // largest thing the program holds, and a second one read beside it would double that.
    rs.reset();
    if (grid) grid->SetRows(grid->FixedRows());
    SetProgressOn(QStringLiteral("正在计算折旧费"));
    const QString work = MakeUserTable(QStringLiteral("Equip_ZJF"), false, QString());
    ZjfRun run{*db, {}, {}};

    QString cond = Trim(strCondition);
    if (!cond.isEmpty() && Left(cond, 3).toLower() != QLatin1String("and")) cond = QStringLiteral(" And ") + cond;
    if (lngHideBF == 1) cond += QStringLiteral(" And DelFlag=0");
    cond += QStringLiteral(" And ") + AssetCardAnalysed();
    strCondition = cond;

    // The period's months as keys (year × 12 + month − 1): opening is what a card carried in for and booked in
    // the months before the first month, the period what falls from the first to the last month. A date that is
    // no date leaves that end open.
    const QDate beginDay = IsDate(strBegin) ? CDate(strBegin).date() : QDate();
    const QDate endDay = IsDate(strEnd) ? CDate(strEnd).date() : QDate();
    const long b = beginDay.isValid() ? long(beginDay.year()) * 12 + beginDay.month() - 1 : 0;
    const long e = endDay.isValid() ? long(endDay.year()) * 12 + endDay.month() - 1 : 9999L * 12 + 11;
    const bool server = db->DBType == 1;
    // The group a summary puts its figures under, as booked: the per-asset form needs none.
    const QString group = lngType == 1 ? QStringLiteral("UseDepartMent") : lngType == 2 ? QStringLiteral("EquipType") : QString();

    auto fill = [&]() -> bool {
        if (!run.exec(QStringLiteral("Delete From ") + work)) return false;
        // Every figure from one grouped pass over the booked rows: a look-up per card lets an engine walk a
        // whole period's rows for each card.
        const QString ym = QStringLiteral("(ZJYear*12+ZJMonth-1)"), v = QStringLiteral("Coalesce(CurMonthZJVal,0)");
        const QString be = QString::number(b), en = QString::number(e), prev = QString::number(b - 1);
        auto sum = [&](const QString& when, const QString& what) {
            return QStringLiteral("Sum(Case When ") + when + QStringLiteral(" Then ") + what + QStringLiteral(" Else 0 End)");
        };
        const QString booked = QStringLiteral("Select ObjID As zk,") + sum(ym + u'>' + en, v) + QStringLiteral(" As za_e,") +
                               sum(ym + QStringLiteral(">=") + be, v) + QStringLiteral(" As za_b,") +
                               sum(ym + QStringLiteral("<=") + en + QStringLiteral(" And ") + v + QStringLiteral("<>0"),
                                   QStringLiteral("1")) +
                               QStringLiteral(" As zm_e,") +
                               sum(ym + u'<' + be + QStringLiteral(" And ") + v + QStringLiteral("<>0"), QStringLiteral("1")) +
                               QStringLiteral(" As zm_b,") + sum(ym + u'=' + en, v) + QStringLiteral(" As zc_e,") +
                               sum(ym + u'=' + prev, v) + QStringLiteral(" As zc_b,") +
                               sum(QStringLiteral("ZJYear=") + QString::number(e / 12) + QStringLiteral(" And ") + ym +
                                       QStringLiteral("<=") + en,
                                   v) +
                               QStringLiteral(" As zy_e,") +
                               sum(QStringLiteral("ZJYear=") + QString::number((b - 1) / 12) + QStringLiteral(" And ") + ym +
                                       QStringLiteral("<=") + prev,
                                   v) +
                               QStringLiteral(" As zy_b,Sum(") + v + QStringLiteral(") As za,Min(") + ym +
                               QStringLiteral(") As zf,Min(Case When ") + ym + QStringLiteral(">=") + be + QStringLiteral(" Then ") + ym +
                               QStringLiteral(" End) As zf_b,Max(Case When ") + ym + QStringLiteral("<=") + en + QStringLiteral(" Then ") + ym +
                               QStringLiteral(" End) As zk_e,Max(Case When ") + ym + QStringLiteral("<=") + prev +
                               QStringLiteral(" Then ") + ym + QStringLiteral(" End) As zk_b From Equip_ZJDetail Group By ObjID");
        auto n = [](const char* c) { return QStringLiteral("Coalesce(S.") + QString::fromLatin1(c) + QStringLiteral(",0)"); };
        // Months a card carried in (depreciation it came with, beyond its booked months): those after its starting
        // month up to the month before its first booked one (before this month when none is booked), within its
        // life; counted up to month key x.
        const QDate today = Today();
        const QString thisMonth = QString::number(long(today.year()) * 12 + today.month() - 1);
        const QString startKey = QStringLiteral("(Year(E.BeginDate)*12+Month(E.BeginDate)-1)");
        const QString carriedTo = QStringLiteral("Coalesce(S.zf,") + thisMonth + QStringLiteral(")-1");
        const QString lifeEnd = startKey + QStringLiteral("+Cast(Round(Coalesce(E.UseYears,0)*12) As Integer)");
        auto lesser = [](const QString& a, const QString& b) {
            return QStringLiteral("(Case When ") + a + u'<' + b + QStringLiteral(" Then ") + a + QStringLiteral(" Else ") + b +
                   QStringLiteral(" End)");
        };
        const QString carriedSum = QStringLiteral("(Coalesce(E.SumZJVal,0)-") + n("za") + u')';
        auto carriedMonths = [&](const QString& from, const QString& x) {
            const QString m = lesser(lesser(x, carriedTo), lifeEnd) + u'-' + from;
            return QStringLiteral("(Case When ") + carriedSum + QStringLiteral(">=0.005 And E.BeginDate Is Not Null And ") + m +
                   QStringLiteral(">0 Then ") + m + QStringLiteral(" Else 0 End)");
        };
        const QString carriedAll = carriedMonths(startKey, QStringLiteral("99999"));
        // What was carried in up to month x, spread evenly over its months; all of it when it has no months.
        auto carriedUpTo = [&](const QString& x) {
            return QStringLiteral("(Case When ") + carriedAll + QStringLiteral(">0 Then ") + carriedSum + u'*' +
                   carriedMonths(startKey, x) + u'/' + carriedAll + QStringLiteral(" Else ") + carriedSum + QStringLiteral(" End)");
        };
        // A carried month's own share, as the year's figure counts it: a period ending in one shows what it carried.
        // One even share of what was carried when month x is one of the carried months, said once: written as the
        // difference of two carriedUpTo it doubled the fill's work for every card.
        auto carriedInMonth = [&](const QString& x) {
            return QStringLiteral("(Case When ") + carriedSum + QStringLiteral(">=0.005 And E.BeginDate Is Not Null And ") + x +
                   u'>' + startKey + QStringLiteral(" And ") + x + QStringLiteral("<=") + carriedTo + QStringLiteral(" And ") + x +
                   QStringLiteral("<=") + lifeEnd + QStringLiteral(" Then ") + carriedSum + u'/' + carriedAll +
                   QStringLiteral(" Else 0 End)");
        };
        // The part of what was carried in that falls in the year up to month x, spread evenly over its months.
        auto carriedInYear = [&](long x) {
            const QString yearStart = QString::number(x / 12 * 12 - 1);
            const QString from = QStringLiteral("(Case When ") + startKey + u'>' + yearStart + QStringLiteral(" Then ") + startKey +
                                 QStringLiteral(" Else ") + yearStart + QStringLiteral(" End)");
            return QStringLiteral("(Case When ") + carriedAll + QStringLiteral(">0 Then ") + carriedSum + u'*' +
                   carriedMonths(from, QString::number(x)) + u'/' + carriedAll + QStringLiteral(" Else 0 End)");
        };
        // A past period shows the value, residual, life and method its months were booked with.
        auto asBooked = [](const char* c) {
            return QStringLiteral("Coalesce(De.%1,E.%1) As %1").arg(QString::fromLatin1(c));
        };
        // Money to the cent: the figures are sums of booked cents. Every figure is written with the row, in
        // one pass: updates of every row after it took twice as long again. The closing and opening totals
        // are rounded once (on a server the level is kept whole, so it is not worked out again for each use).
        auto money = [server](const QString& x) { return server ? zjfMoneyOfDouble(x) : zjfMoney(x, false); };
        // The start of the period: its last month before, else its first booked month from the start on (a
        // change that counts later was booked after it), else the card as it is. The department and type
        // likewise; rows booked before they were kept stand for the card's own.
        auto firstFrom = [](const QString& c) {
            return QStringLiteral("(Select F.%1 From Equip_ZJDetail F Where F.ObjID=E.ID And F.ZJYear*12+F.ZJMonth-1=S.zf_b)").arg(c);
        };
        // Looked up only for a card with months of the period before its last one and none before it.
        auto atStart = [&](const QString& c) {
            return QStringLiteral("Case When Db.ObjID Is Not Null Then Coalesce(Db.%1,E.%1) When S.zf_b=S.zk_e Then "
                                  "Coalesce(De.%1,E.%1) Else Coalesce(")
                       .arg(c) +
                   firstFrom(c) + QStringLiteral(",E.%1) End").arg(c);
        };
        auto bookedUnder = [&](const QString& col) {
            return QStringLiteral("Coalesce(De.%1,E.%1) As %1,").arg(col) + atStart(col) + QStringLiteral(" As %1_b").arg(col);
        };
        const QString figures =
            QStringLiteral("Select E.ID,E.Code,E.Name,") + asBooked("OriginValue") + u',' + asBooked("EndValue") + u',' +
            asBooked("UseYears") + u',' + asBooked("JRate") + QStringLiteral(",E.ZJType,") + asBooked("ZJMethod") +
            QStringLiteral(",E.BeginDate,E.DelFlag,E.DelDate,") + atStart(QStringLiteral("OriginValue")) + QStringLiteral(" As ov1,") +
            (group.isEmpty() ? QString() : bookedUnder(group) + u',') +
            n("zm_e") + u'+' + carriedMonths(startKey, en) + QStringLiteral(" As zm_e,") + n("zm_b") + u'+' +
            carriedMonths(startKey, prev) + QStringLiteral(" As zm_b,") + n("za") + u'-' + n("za_e") + u'+' + carriedUpTo(en) +
            QStringLiteral(" As lj,") + n("za") + u'-' + n("za_b") + u'+' + carriedUpTo(prev) + QStringLiteral(" As lj1,") + n("zc_e") +
            u'+' + carriedInMonth(en) + QStringLiteral(" As zc_e,") + n("zc_b") + u'+' + carriedInMonth(prev) +
            QStringLiteral(" As zc_b,") + n("zy_e") + u'+' + carriedInYear(e) +
            QStringLiteral(" As zy_e,") + n("zy_b") + u'+' + carriedInYear(b - 1) +
            QStringLiteral(" As zy_b From (Select * From EquipMent E Where ZJType>0 ") + cond + QStringLiteral(") E Left Join (") +
            booked +
            QStringLiteral(") S On S.zk=E.ID Left Join Equip_ZJDetail De On De.ObjID=E.ID And De.ZJYear*12+De.ZJMonth-1=S.zk_e "
                           "Left Join Equip_ZJDetail Db On Db.ObjID=E.ID And Db.ZJYear*12+Db.ZJMonth-1=S.zk_b");
        const QString rounded = QStringLiteral("Select U.*,") + money(QStringLiteral("U.lj")) + QStringLiteral(" As rlj,") +
                                money(QStringLiteral("U.lj1")) + QStringLiteral(" As rlj1 From (") + figures +
                                (server ? QStringLiteral(") U Offset 0") : QStringLiteral(") U"));
        return run.exec(QStringLiteral("Insert   Into   ") + work +
                        QStringLiteral("  (ID,Code,Name,OriginValue,EndValue,UseYears,JRate,ZJType,ZJMethod,BeginDate,DelFlag,"
                                       "DelDate,SYMonths,SYMonths1,SYYears,SYYears1,LjZjVal,LJZJVal1,CurMonthZJVal,"
                                       "CurMonthZJVal1,CurYearZJVal,CurYearZJVal1,CurVal,CurVal1,PeriodZJVal,PeriodMonth") +
                        (group.isEmpty() ? QString() : u',' + group + u',' + group + u'1') +
                        QStringLiteral(") "
                                       "Select T.ID,T.Code,T.Name,T.OriginValue,T.EndValue,T.UseYears,T.JRate,T.ZJType,"
                                       "T.ZJMethod,T.BeginDate,T.DelFlag,T.DelDate,T.zm_e,T.zm_b,Cast((T.zm_e+11)/12 As "
                                       "Integer),Cast((T.zm_b+11)/12 As Integer),T.rlj,T.rlj1,") +
                        money(QStringLiteral("T.zc_e")) + u',' + money(QStringLiteral("T.zc_b")) + u',' +
                        money(QStringLiteral("T.zy_e")) + u',' + money(QStringLiteral("T.zy_b")) + u',' +
                        money(QStringLiteral("Coalesce(T.OriginValue,0)-T.rlj")) + u',' +
                        money(QStringLiteral("Coalesce(T.ov1,0)-T.rlj1")) + u',' +
                        money(QStringLiteral("T.rlj-T.rlj1")) +
                        QStringLiteral(",T.zm_e-T.zm_b") +
                        (group.isEmpty() ? QString() : QStringLiteral(",T.") + group + QStringLiteral(",T.") + group + QStringLiteral("_b")) +
                        QStringLiteral(" From (") +
                        rounded +
                        QStringLiteral(") T"));
    };

    // Two statements do the work, the fill and the read of the result; the bar follows each one's engine steps
    // against those that the booked rows and the cards take, over a share of its own. The per-asset form then
    // puts a row per card into the grid.
    const bool perAsset = lngType != 1 && lngType != 2;
    qint64 booked = 0, cards = 0;
    if (!server) {
        const RecordsetPtr counts = db->OpenRs(
            QStringLiteral("Select (Select Count(*) From Equip_ZJDetail),(Select Count(*) From EquipMent)"));
        if (counts && !counts->Eof()) {
            booked = counts->Fields(0).toLongLong();
            cards = counts->Fields(1).toLongLong();
        }
    }
    const int filledAt = perAsset && grid ? 60 : 85, readUpTo = perAsset && grid ? 80 : 99;
    struct Share {
        int from, to;
        qint64 base, expected;
    } share{0, filledAt, 0, std::max<qint64>(1, booked * kZjfFillStepsPerBooked + cards * kZjfFillStepsPerCard)};
    int shownPercent = 0;
    StatementSteps steps(*db, [&](qint64 n) {
        const int percent = share.from + int(std::min<qint64>(share.to - share.from,
                                                              (n - share.base) * (share.to - share.from) / share.expected));
        if (percent > shownPercent) SetProgressValue(shownPercent = percent);
    });

    bool ok = db->BeginTrans();
    if (!ok) {
        run.failedSql = QStringLiteral("BeginTrans");
        run.failedErr = db->ErrText();
    } else {
        try {
            // A server compiles a statement it costs this high before running it: the fill's long expressions
            // took it ten times the statement's own time.
            ok = (!server || run.exec(QStringLiteral("SET LOCAL jit = off"))) && fill();
        } catch (const VbError& e) {
            run.failedErr = e.Description;
            Err::Clear();
            ok = false;
        }
        if (ok && !db->CommitTrans()) {
            run.failedSql = QStringLiteral("CommitTrans");
            run.failedErr = db->ErrText();
            ok = false;
        }
        if (!ok) db->RollbackTrans();
    }
    if (!ok) {
        WriteErrLog(kRptWho, QStringLiteral("AnlyEquipZJF"), run.failedSql, run.failedErr);
        SetProgressOff();
        return;
    }

    QString sums;
    if (DBVer >= 16)
        sums = QStringLiteral("Sum(Z.OriginValue) As SumOriginValue,Sum(Z.EndValue) As SumEndValue,Sum(Z.CurVal) As "
                              "SumCurVal, Sum(Z.CurMonthZJVal) As SumCurMonthZJVal,Sum(Z.CurYearZJVal) As "
                              "SumCurYearZJVal, Sum(Z.LJZJVal) As SumLJZJVal ") +
               QStringLiteral(",Sum(PeriodZJVal) as SumPeriodZJVal,Sum(Z.CurVal1) As SumCurVal1, Sum(Z.CurMonthZJVal1) As "
                              "SumCurMonthZJVal1,Sum(Z.CurYearZJVal1) As SumCurYearZJVal1, Sum(Z.LJZJVal1) As SumLJZJVal1");
    else
        sums = QStringLiteral("Sum(Z.OriginValue) As SumOriginValue,Sum(Z.EndValue) As SumEndValue,Sum(Z.CurVal) As "
                              "SumCurVal, Sum(Z.CurMonthZJVal) As SumCurMonthZJVal, Sum(Z.LJZJVal) As SumLJZJVal");
    // The work table leads: read in its key's order, the per-asset form needs no sort of its wide rows.
    const QString join = QStringLiteral(" FROM ") + work + QStringLiteral(" AS Z LEFT JOIN EquipMent AS E ON E.ID = Z.ID ");
    // A summary puts each figure where it was booked: the closing ones under the department (or type) of the
    // period's last booked month, the opening ones under that of the month before the period, and the months
    // of the period booked elsewhere, before a move, under theirs.
    auto grouped = [&](const QString& g) {
        const QString ym = QStringLiteral("(D.ZJYear*12+D.ZJMonth-1)");
        const long from = std::min(b, e / 12 * 12);
        const QString to = QStringLiteral(" And ") + ym + QStringLiteral("<=") + QString::number(e);
        const QString v = QStringLiteral("Coalesce(D.CurMonthZJVal,0)");
        auto within = [&](long first, const QString& what) {
            return QStringLiteral("Sum(Case When ") + ym + QStringLiteral(">=") + QString::number(first) + to + QStringLiteral(" Then ") +
                   what + QStringLiteral(" Else 0 End)");
        };
        // Months booked under another group than the card's closing one: added to theirs, taken from that. The
        // rows are chosen by their years (a month is 1 to 12), which a server's statistics know: chosen by the
        // month key, it guessed a few hundred rows of the period's 100 000 and joined them one by one.
        const QString moved =
            QStringLiteral("With moved As (Select D.") + g + QStringLiteral(" As g,Z.") + g + QStringLiteral(" As zg,") + within(b, v) +
            QStringLiteral(" As pm,") + within(e / 12 * 12, v) + QStringLiteral(" As ym From Equip_ZJDetail D Join ") + work +
            QStringLiteral(" Z On Z.ID=D.ObjID Where D.ZJYear>=") + QString::number(from / 12) + QStringLiteral(" And D.ZJYear<=") +
            QString::number(e / 12) + QStringLiteral(" And D.") + g + QStringLiteral(" Is Not Null And D.") + g +
            QStringLiteral("<>Coalesce(Z.") + g + QStringLiteral(",'') Group By D.") + g + QStringLiteral(",Z.") + g +
            QStringLiteral(" Having ") + within(from, QStringLiteral("1")) + QStringLiteral(">0) ");
        // The opening figures go with the closing ones where the card opened in the same group, on a row of
        // their own where it did not.
        const QString same = QStringLiteral("Coalesce(Z.") + g + QStringLiteral("1,'')=Coalesce(Z.") + g + QStringLiteral(",'')");
        auto opening = [&](const char* c) {
            return QStringLiteral("Case When ") + same + QStringLiteral(" Then Z.") + QString::fromLatin1(c) +
                   QStringLiteral(" Else 0 End As ") + QString::fromLatin1(c);
        };
        const QString rows =
            QStringLiteral("Select Z.") + g + QStringLiteral(" As ") + g +
            QStringLiteral(",Z.OriginValue,Z.EndValue,Z.CurVal,Z.CurMonthZJVal,Z.CurYearZJVal,Z.LJZJVal,Z.PeriodZJVal,") +
            opening("CurVal1") + u',' + opening("CurMonthZJVal1") + u',' + opening("CurYearZJVal1") + u',' + opening("LJZJVal1") +
            QStringLiteral(" From ") + work + QStringLiteral(" Z Union All Select Z.") + g +
            QStringLiteral("1,0,0,0,0,0,0,0,Z.CurVal1,Z.CurMonthZJVal1,Z.CurYearZJVal1,Z.LJZJVal1 From ") + work +
            QStringLiteral(" Z Where Not ") + same +
            QStringLiteral(" Union All Select g,0,0,0,0,ym,0,pm,0,0,0,0 From moved"
                           " Union All Select zg,0,0,0,0,-ym,0,-pm,0,0,0,0 From moved");
        // A card without a department (or type) is one row whether its field is empty or null.
        const QString key = QStringLiteral("Coalesce(") + g + QStringLiteral(",'')");
        return moved + QStringLiteral("SELECT ") + key + QStringLiteral(" As ") + g + u',' + sums + QStringLiteral(" FROM (") + rows +
               QStringLiteral(") Z Group By ") + key;
    };
    QString sql;
    if (lngType == 1) {
        sql = grouped(QStringLiteral("UseDepartMent"));
    } else if (lngType == 2) {
        sql = grouped(QStringLiteral("EquipType"));
    } else {
        const QString figures = DBVer >= 16 ? QStringLiteral(", Z.SYYears, Z.SYMonths, Z.CurVal, Z.CurMonthZJVal,Z.CurYearZJVal, "
                                                             "Z.LJZJVal, Z.SYYears1, Z.SYMonths1, Z.CurVal1, Z.CurMonthZJVal1,"
                                                             "Z.CurYearZJVal1, Z.LJZJVal1,Z.PeriodZJVal,Z.PeriodMonth")
                                            : QStringLiteral(", Z.SYYears, Z.SYMonths, Z.CurVal, Z.CurMonthZJVal, Z.LJZJVal");
        // The assets in the register's order: a server returns rows in the order it last wrote them.
        // The value, residual, life and method are those the period was booked with, kept in the work table.
        const QStringList asBooked{QStringLiteral("OriginValue"), QStringLiteral("EndValue"), QStringLiteral("UseYears"),
                                   QStringLiteral("JRate"), QStringLiteral("ZJMethod")};
        auto column = [&](const QString& c) {
            for (const QString& b : asBooked)
                if (b.compare(c, Qt::CaseInsensitive) == 0) return QStringLiteral("Z.") + b + QStringLiteral(" As ") + b;
            return QStringLiteral("E.") + c;
        };
        QStringList every;
        if (const RecordsetPtr shape = db->OpenRs(QStringLiteral("Select * From EquipMent Where 1=0")))
            for (int i = 0; i < shape->FieldCount(); ++i) every << column(shape->Field(i).Name);
        const QString whole = QStringLiteral("SELECT ") + (every.isEmpty() ? QStringLiteral("E.*") : every.join(u',')) + figures +
                              join + QStringLiteral(" Order By Z.ID");
        // The grid shows a few of the register's hundred-odd columns: the result reads those (the figures
        // after them, as before), and what needs every column reads the whole statement.
        QStringList shown;
        for (const QString& c : GridTableColumns(*db, QStringLiteral("EquipMent"), grid)) shown << column(c);
        const bool narrow = grid && !shown.isEmpty();
        sql = narrow ? QStringLiteral("SELECT ") + shown.join(u',') + figures + join + QStringLiteral(" Order By Z.ID") : whole;
        if (wholeStatement) *wholeStatement = narrow ? whole : QString();
    }
    share = {filledAt, readUpTo, steps.Steps(),
             std::max<qint64>(1, perAsset ? booked * kZjfReadStepsPerBooked + cards * kZjfReadStepsPerCard
                                          : booked * kZjfSumStepsPerBooked + cards * kZjfSumStepsPerCard)};
    if (filledAt > shownPercent) SetProgressValue(shownPercent = filledAt);
    // A month just booked has no statistics yet: a server guessed a few hundred rows of the period's booked ones
    // and looked up the work table for each one, twice as long as matching them all at once by hashing.
    const bool hashed = server && !perAsset && db->BeginTrans();
    if (hashed) db->ExecSQL(QStringLiteral("SET LOCAL enable_nestloop = off"));
    rs = db->OpenRs(sql);
    if (!rs) WriteErrLog(kRptWho, QStringLiteral("AnlyEquipZJF"), sql, db->ErrText());
    if (hashed && !db->CommitTrans()) db->RollbackTrans();
    if (rs && rs->RecordCount() > 0)
        LoadGridByRsSum(grid, rs.get(), false, true, true, 0, 0, 0, [&](long done, long of) {
            const int percent = readUpTo + int(qint64(done) * (99 - readUpTo) / std::max(1L, of));
            if (percent > shownPercent) SetProgressValue(shownPercent = percent);
        });
    SetProgressOff();
}

void CheckDeprTables(clsDbAdo& db) {
    Q_INIT_RESOURCE(AssetTables);
    if (!db.IsOpen()) return;
    auto text = [](const char* name) {
        QFile f(QStringLiteral(":/acct/") + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QString err;
    if (!UpgradeSchemaText(db, text("13-assets.schema") + u'\n' + text("16-depreciation.schema"), QString(), &err))
        WriteErrLog(kRptWho, QStringLiteral("CheckDeprTables"), QString(), err);
    // Cards imported before the import set the kind had none, and no analysis showed them.
    for (const char* method : {"平均年限法", "年数总和法", "双倍差额法", "双倍余额法"}) {
        const QString m = QString::fromUtf8(method);
        const QString sql = QStringLiteral("Update EquipMent Set ZJType='%1' Where ZJType Is Null And ZJMethod=?").arg(AssetDeprKind(m));
        if (!db.ExecSQLParams(sql, {m})) WriteErrLog(kRptWho, QStringLiteral("CheckDeprTables"), sql, db.ErrText());
    }
    if (db.DBType != 1) return;
    // Older server account sets numbered the detail rows in the program; the run inserts a whole period in
    // one statement.
    RecordsetPtr id = db.OpenRs(QStringLiteral(
        "Select column_default From information_schema.columns Where table_name='equip_zjdetail' And "
        "column_name='id' And table_schema=current_schema()"));
    if (id && !id->Eof() && id->Fields(0).isNull()) {
        RecordsetPtr top = db.OpenRs(QStringLiteral("Select Max(ID) From Equip_ZJDetail"));
        const qlonglong next = (top && !top->Eof() ? top->Fields(0).toLongLong() : 0) + 1;
        const QStringList steps{
            QStringLiteral("CREATE SEQUENCE IF NOT EXISTS equip_zjdetail_id_seq START WITH %1 OWNED BY equip_zjdetail.id")
                .arg(next),
            QStringLiteral("ALTER TABLE equip_zjdetail ALTER COLUMN id SET DEFAULT nextval('equip_zjdetail_id_seq')")};
        for (const QString& s : steps)
            if (!db.ExecSQL(s)) {
                WriteErrLog(kRptWho, QStringLiteral("CheckDeprTables"), s, db.ErrText());
                break;
            }
    }
}
