/*
 * Works out contract payment figures in SQL and shows them in a report grid, and adds placeholder
 * log rows for logins with no entry in a month. The period analysis is a single nested query over
 * v_HTB. The monthly plan analysis goes through a work table: one row per contract or group is
 * inserted first, later updates find that row by its key and add figures from other tables, and
 * the table is read back at the end. The order of those updates matters, since the derived amounts
 * read columns that earlier steps filled. Both analyses build their SQL inside a run's Trap and
 * load the grid the same way.
 */
#include "reports/mdlRpt_Contract.h"

#include <QDate>
#include <QDateTime>
#include <QMap>

#include <algorithm>

#include "accounts/dlgSysLog.h"
#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "grid/mdlGridEx.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Frame.h"
#include "services/mdlSystem.h"

namespace {

// MakeUserTable turns this into the name of the work table that all steps of AnlyHTSFByMonth write
// to.
const QString kPlanTable = QStringLiteral("HT_SFJHEx");
// Serves both for reading the window's text and for writing dates into statements, so the two ends
// must keep one format.
const QString kIso = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The window's date text ("yyyy-MM-dd" or with the time) as a full ISO date-time; invalid when it is none.
QDateTime rptDateTime(const QString& text) {
    const QString t = text.trimmed();
    // Text without a time fails this format and falls through to its first ten characters at
    // midnight: "2024-03-05" becomes 2024-03-05 00:00:00. A time without seconds is dropped the
    // same way, so "2024-03-05 08:30" also gives midnight.
    QDateTime d = QDateTime::fromString(t, kIso);
    if (!d.isValid()) d = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return d;
}

QString iso(const QDateTime& d) { return d.toString(kIso); }

// Shared ending of both analyses. A null result cuts the grid back to its fixed rows, so a failed
// query does not leave the previous rows on show; a null grid is allowed and skips the display.
void loadGrid(GridModel* grid, const RecordsetPtr& rs, long showSubtotals, long showTotal) {
    if (!grid) return;
    if (rs) LoadGridByRsSum(grid, rs.get(), showSubtotals != 0, showTotal != 0, true, 0, 0, 0);
    else grid->SetRows(grid->FixedRows());
}

// The columns a result over v_HTB or HTB keeps, leaving out those the run computes anew.
QStringList keptColumns(RptRun& run, const QString& source, const QStringList& computed) {
    QStringList kept;
    // The condition matches no row; the query is opened only for its column names, so a column
    // added to the view reaches the report without a change here.
    RecordsetPtr shape = run.Open(QStringLiteral("Select * From ") + source + QStringLiteral(" Where 1=0"));
    if (!shape) return kept;
    for (int i = 0; i < shape->FieldCount(); ++i) {
        const QString name = shape->Field(i).Name;
        if (!computed.contains(name, Qt::CaseInsensitive)) kept << name;
    }
    return kept;
}

} // namespace

// Price wins when it is neither zero nor null. Otherwise a TotalPrice of 3000 from 1 January to 31
// January counts 30 days and gives 100 a day. A missing date or a span of no days ends in the Else
// and gives 0, which also avoids dividing by zero.
QString ContractDayPrice() {
    // The day price a contract states, else its amount over its running days (begin to end, no day added, as
    // the days are counted here), so the days up to its end price to the whole amount.
    return QStringLiteral("Case When Price<>0 Then Price When DATEDIFF('d',BeginDate,EndDate)>0 Then "
                          "Coalesce(TotalPrice,0)/DATEDIFF('d',BeginDate,EndDate) Else 0 End");
}

// Prices the part of each contract that falls in the period. With a day price of 100, a contract
// from 1 to 31 January and a period from 10 to 20 January, Amount is 10 days and CusVal1 is 1000,
// while CusVal2 counts 19 days from the contract's own begin and SumYSFMoney is 1900.
void AnlyHTSFByPeriod(long gridType, RecordsetPtr& rs, GridModel* grid, const QString& startDate, const QString& endDate,
                      const QString& filter, long showSubtotals, long showTotal) {
    RptRun run(QStringLiteral("AnlyHTSFByPeriod"), QStringLiteral("正在分析合同应收付款"), {381, 3265});
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    run.Trap([&] {
        const QString start = RptDate(db, iso(rptDateTime(startDate)));
        const QString end = RptDate(db, iso(rptDateTime(endDate)));
        // These are the names the query below computes itself. Keeping the view's own columns of
        // the same names would put each in the result twice, so a figure newly computed under an
        // existing name belongs in this list too.
        const QStringList kept = keptColumns(run, QStringLiteral("v_HTB"),
                                             {QStringLiteral("QJBeginDate"), QStringLiteral("QJEndDate"),
                                              QStringLiteral("Amount"), QStringLiteral("CusVal1"),
                                              QStringLiteral("CusVal2"), QStringLiteral("SumYSFMoney")});
        const QString cols = kept.join(u',');
        // Clip, count the days (never below 0), then price them: three levels so each figure is written once.
        const QString clipped =
            QStringLiteral("Select ") + cols + QStringLiteral(",") + ContractDayPrice() + QStringLiteral(" As QJPrice,BeginDate As QJStart,"
                                                              "Case When BeginDate Is Null Then Null When BeginDate<") +
            start + QStringLiteral(" Then ") + start +
            QStringLiteral(" Else BeginDate End As QJBeginDate,Case When EndDate Is Null Then Null When EndDate>") + end +
            QStringLiteral(" Then ") + end + QStringLiteral(" Else EndDate End As QJEndDate From v_HTB Where 1=1") +
            RptFilterAnd(filter);
        // A contract wholly outside the period gets a begin later than its end, hence a negative
        // difference that is raised to 0. A missing date leaves the count null instead. CusVal2
        // starts from QJStart, the unclipped begin, so the start of the period does not affect it.
        const QString days =
            QStringLiteral("Select ") + cols +
            QStringLiteral(",QJPrice,QJBeginDate,QJEndDate,"
                           "Case When DATEDIFF('d',QJBeginDate,QJEndDate)<0 Then 0 Else DATEDIFF('d',QJBeginDate,QJEndDate) "
                           "End As Amount,"
                           "Case When DATEDIFF('d',QJStart,QJEndDate)<0 Then 0 Else DATEDIFF('d',QJStart,QJEndDate) "
                           "End As CusVal2 From (") +
            clipped + QStringLiteral(") A");
        // QJPrice and QJStart exist only to carry values between the levels and are left out of
        // the final columns.
        const QString sql = QStringLiteral("Select ") + cols +
                            QStringLiteral(",QJBeginDate,QJEndDate,Amount,Amount*QJPrice As CusVal1,CusVal2,"
                                           "CusVal2*QJPrice As SumYSFMoney From (") +
                            days + QStringLiteral(") B") + GetGridOrderBy(gridType, true);
        rs = run.Open(sql);
        loadGrid(grid, rs, showSubtotals, showTotal);
    });
}

namespace {

// How one grid type lays out the plan: the columns its rows are grouped by, and which optional
// steps of AnlyHTSFByMonth run for it.
struct PlanGrouping {
    QStringList group; // empty: per contract
    // The run is refused with a message while no project name is given.
    bool needsProject = false;
    // Month columns get their year and month as heading, and those beyond the period are hidden.
    bool headings = false;
    // Floor areas are copied from HT_XMB by project name, and prices per unit of area are derived
    // from them.
    bool areas = false;
    // Fills Price1 to Price20. It divides by the area column, so it has to be set together with
    // areas.
    bool categories = false;
};

// The initialisers are positional and follow the field order of PlanGrouping, so a field inserted
// in the middle shifts every case. A grid type not listed returns false, and the caller then
// leaves before touching anything.
bool planGrouping(long gridType, PlanGrouping& g) {
    const QStringList four{QStringLiteral("XMName"), QStringLiteral("GCLBCode"), QStringLiteral("GCLB"),
                           QStringLiteral("Vender")};
    switch (gridType) {
    case 4140: g = {{}, false, true, false, false}; return true;
    case 4141: g = {four, true, false, true, false}; return true;
    case 4142: g = {{QStringLiteral("XMName")}, false, false, true, false}; return true;
    case 4143: g = {{QStringLiteral("XMName")}, false, false, true, true}; return true;
    case 4144: g = {{QStringLiteral("XMName"), QStringLiteral("Vender")}, false, true, false, false}; return true;
    case 4145: g = {four, true, false, true, false}; return true;
    case 4146: g = {{QStringLiteral("XMName")}, false, false, true, false}; return true;
    default: return false;
    }
}

// The result of the per-contract plan: the work table's rows with their contract's own columns, as the
// view v_HT_SFJHEx shows the shared table (the work table is the connection's own, which no view sees).
QString planContractView(const QString& table) {
    // Comes back in brackets and without an alias; the caller adds one. The left join keeps a work
    // row even when its contract is not found.
    return QStringLiteral("(Select A.*, H.Code, H.Name AS HTName, H.CorpName, H.SignDate, H.BeginDate, H.EndDate, H.BillDate "
                          "From ") +
           table + QStringLiteral(" AS A LEFT JOIN HTB AS H ON A.ObjID = H.ID)");
}

} // namespace

// The filter is applied to every source read here, HTB as well as the plan and payment views, so a
// column it names must exist in each of them. The project name does not narrow the rows: it is
// only checked for presence and, for type 4141, used to fetch projectRs.
void AnlyHTSFByMonth(long gridType, const QString& projectName, RecordsetPtr& projectRs, RecordsetPtr& rs, GridModel* grid,
                     const QString& startDate, const QString& endDate, const QString& filter, long showSubtotals,
                     long showTotal) {
    PlanGrouping g;
    if (!planGrouping(gridType, g)) return;
    if (g.needsProject && projectName.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("还未选定项目，请先选择项目!"), vbExclamation);
        return;
    }
    RptRun run(QStringLiteral("AnlyHTSFByMonth"), QStringLiteral("正在分析合同应收付款"), {381, 3265});
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    run.Trap([&] {
        if (gridType == 4141)
            projectRs = db.OpenRsParams(QStringLiteral("Select * From HT_XMB Where Name=?"), {projectName});
        const QString t = MakeUserTable(kPlanTable, false, QString());
        // The final select reads the work table without a condition, so rows left by an earlier
        // run have to be gone before the inserts.
        DBAdoDelTable(&db, t);

        const QDateTime start = rptDateTime(startDate);
        const QDateTime end = rptDateTime(endDate);
        // All month boundaries are calculated from these two dates, so the run stops here unless
        // both could be read.
        if (!start.isValid() || !end.isValid()) Err::Raise(13, QStringLiteral("Type mismatch: ") + startDate + u' ' + endDate);
        const QDate first(start.date().year(), start.date().month(), 1);
        const QDate next = first.addMonths(1);
        // Counts calendar months touched, both ends included: 15 November 2023 to 10 February 2024
        // gives 12 + 2 - 11 + 1 = 4. An end in an earlier month than the start gives 0, and a
        // longer period is cut to 12 because the table has twelve month columns.
        const int months = std::clamp((end.date().year() - first.year()) * 12 + end.date().month() - first.month() + 1, 0, 12);
        auto date = [&](const QDate& d) { return RptDate(db, d.startOfDay().toString(kIso)); };
        const QString f = RptFilterAnd(filter);

        // The key a source row finds its work-table row by: the contract, or the group columns with an empty
        // part as empty text (so a group whose joined name equals another's keeps its own figures).
        QStringList keySel, keyGrp, keyMatch, nameParts;
        if (g.group.isEmpty()) {
            keySel << QStringLiteral("ObjID");
            keyGrp << QStringLiteral("ObjID");
            keyMatch << t + QStringLiteral(".ObjID=S.ObjID");
        } else {
            // In SQL a null never equals a null, so an empty group part would find no row. The
            // insert stores the same Coalesce expressions, which is why the plain work-table
            // column can be compared with S here.
            for (const QString& c : g.group) {
                keySel << QStringLiteral("Coalesce(") + c + QStringLiteral(",'') As ") + c;
                keyGrp << QStringLiteral("Coalesce(") + c + QStringLiteral(",'')");
                keyMatch << t + u'.' + c + QStringLiteral("=S.") + c;
                nameParts << QStringLiteral("Coalesce(") + c + QStringLiteral(",'')");
            }
        }
        // Figures read from a source into the work table in one statement.
        auto update = [&](const QString& sets, const QString& source, const QString& sums, const QString& where) {
            // The names in sets refer to the alias S, and where must begin with " And ". A work
            // row with no matching source row is not touched and keeps the values it had.
            run.Exec(QStringLiteral("Update ") + t + QStringLiteral(" Set ") + sets + QStringLiteral(" From (Select ") +
                     keySel.join(u',') + u',' + sums + QStringLiteral(" From ") + source + QStringLiteral(" Where 1=1") + f +
                     where + QStringLiteral(" Group By ") + keyGrp.join(u',') + QStringLiteral(") S Where ") +
                     keyMatch.join(QStringLiteral(" And ")));
        };
        // The upper bound is excluded, so passing the first of the next month takes in the whole
        // last day, whatever its time.
        auto between = [&](const QString& col, const QString& from, const QString& before) {
            return QStringLiteral(" And ") + col + QStringLiteral(">=") + from + QStringLiteral(" And ") + col +
                   QStringLiteral("<") + before;
        };
        // One conditional sum per period lets a single read of the source fill many columns; a
        // period without rows gives 0.
        auto part = [&](const QString& col, const QString& from, const QString& before, const QString& value) {
            return QStringLiteral("Coalesce(Sum(Case When ") + col + QStringLiteral(">=") + from + QStringLiteral(" And ") +
                   col + QStringLiteral("<") + before + QStringLiteral(" Then ") + value +
                   QStringLiteral(" Else 0 End),0)");
        };

        // Month headings: the period's months counted from its first, each with its own year.
        if (g.headings && grid) {
            for (int k = 1; k <= 12; ++k) {
                const int col = grid->ColIndex(QStringLiteral("YSFM") + QString::number(k));
                if (col < 0) continue;
                // Set in both directions, so a column hidden by a short period returns when a
                // longer one is run on the same grid.
                grid->SetColHidden(col, k > months);
                if (k > months) continue;
                const QDate m = first.addMonths(k - 1);
                const QString head = QStringLiteral("付款计划\n") + QString::number(m.year()) + QStringLiteral("年") +
                                     QString::number(m.month()) + QStringLiteral("月");
                for (int r = 0; r < std::min(2, grid->FixedRows()); ++r) grid->SetTextMatrix(r, col, head);
            }
        }

        // The names are the same in HTB and in the work table. The per-contract insert writes its
        // values out by hand, so they must stay in this order.
        const QString sumCols = QStringLiteral("TotalPrice,AuthMoney,AuthDiffMoney,SumWSFMoney,SumYSFMoney,SumCont");
        if (g.group.isEmpty()) {
            // The contract's ID goes into ObjID, the key by which the later updates find the row.
            run.Exec(QStringLiteral("Insert Into ") + t +
                     QStringLiteral(" (NameX,ObjID,BZRate,XMName,GCLBCode,GCLB,Vender,") + sumCols +
                     QStringLiteral(") Select Coalesce(Code,''),ID,Coalesce(BZRate,0),XMName,GCLBCode,GCLB,Vender,"
                                    "Coalesce(TotalPrice,0),Coalesce(AuthMoney,0),Coalesce(AuthDiffMoney,0),"
                                    "Coalesce(SumWSFMoney,0),Coalesce(SumYSFMoney,0),Coalesce(SumCont,0) From HTB Where 1=1") +
                     f);
        } else {
            QStringList sums;
            for (const QString& c : sumCols.split(u','))
                sums << QStringLiteral("Coalesce(Sum(") + c + QStringLiteral("),0)");
            // XMName<>'' also drops contracts whose project is null, since that comparison is not
            // true for null. Figures that later updates read for such groups find no row and are
            // left out.
            run.Exec(QStringLiteral("Insert Into ") + t + QStringLiteral(" (NameX,") + g.group.join(u',') + u',' + sumCols +
                     QStringLiteral(") Select ") + nameParts.join(QStringLiteral("||")) + u',' + keyGrp.join(u',') + u',' +
                     sums.join(u',') + QStringLiteral(" From HTB Where 1=1") + f +
                     QStringLiteral(" And XMName<>'' Group By ") + keyGrp.join(u','));
        }

        // The plan of each month of the period, from its start to its end (later months than the twelfth left
        // out), and of the first month's ten-day parts (1-10, 11-20, 21 to its end): one pass over the plan.
        // Per contract without query fields the plan lines are read without their contracts' columns.
        const bool bare = g.group.isEmpty() && f.isEmpty();
        {
            QStringList sets, sums;
            // The end of the plan is the period's end or the last second of the twelfth month,
            // whichever comes first. The minimum of one month keeps the date usable when months is
            // 0.
            const QDateTime last = std::min(end, first.addMonths(std::max(months, 1)).startOfDay().addSecs(-1));
            for (int k = 1; k <= months; ++k) {
                const QString as = QStringLiteral("YSFM") + QString::number(k);
                sets << as + QStringLiteral("=S.") + as;
                // The first month begins at the period's start, not on the 1st, and the last one
                // stops a second after the end so that the end itself is counted. For 15 November
                // to 10 February, YSFM1 covers 15 to 30 November and YSFM4 covers 1 February up to
                // and including 10 February 00:00:00.
                const QString from = k == 1 ? RptDate(db, iso(start)) : date(first.addMonths(k - 1));
                const QString before =
                    k == months ? RptDate(db, iso(last.addSecs(1))) : date(first.addMonths(k));
                sums << part(QStringLiteral("YSDate"), from, before, QStringLiteral("YSMoney")) + QStringLiteral(" As ") + as;
            }
            const QDate d11 = first.addDays(10), d21 = first.addDays(20);
            // These parts cover the whole first calendar month regardless of the period. With a
            // start on 15 November, a plan line of 5 November counts in YSFD1 but not in YSFM1.
            const QDate bounds[] = {first, d11, d21, next};
            for (int p = 1; p <= 3; ++p) {
                const QString as = QStringLiteral("YSFD") + QString::number(p);
                sets << as + QStringLiteral("=S.") + as;
                sums << part(QStringLiteral("YSDate"), date(bounds[p - 1]), date(bounds[p]), QStringLiteral("YSMoney")) +
                            QStringLiteral(" As ") + as;
            }
            // The row condition must cover both sets of sums. A period ending on 10 November still
            // has to read up to 30 November for the ten-day parts, which is also why reading
            // begins at the 1st.
            const QDateTime upper = std::max(last, next.startOfDay().addSecs(-1));
            update(sets.join(u','), bare ? QStringLiteral("HT_SFJH") : QStringLiteral("v_HT_SFJH"), sums.join(u','),
                   QStringLiteral(" And YSDate>=") + date(first) + QStringLiteral(" And YSDate<=") + RptDate(db, iso(upper)));
        }
        // Received or paid, and signed, in the first month.
        update(QStringLiteral("CurSFKMoney=S.SFKMoney"), bare ? QStringLiteral("HT_SFB") : QStringLiteral("v_HTSFB"),
               QStringLiteral("Coalesce(Sum(SSMoney),0) As SFKMoney"),
               between(QStringLiteral("SSDate"), date(first), date(next)));
        // HTB has its key in ID, while the per-contract match expects ObjID, so the contract table
        // is wrapped to offer it under that name.
        update(QStringLiteral("CurQDMoney=S.QDMoney"),
               g.group.isEmpty() ? QStringLiteral("(Select HTB.*, ID As ObjID From HTB) H") : QStringLiteral("HTB"),
               QStringLiteral("Coalesce(Sum(TotalPrice),0) As QDMoney"),
               between(QStringLiteral("BillDate"), date(first), date(next)));

        // The plan's total and the outstanding amounts in one pass; a figure that builds on another is written
        // out, since every expression of one update reads the row as it was.
        const QString plan = QStringLiteral("(YSFM1+YSFM2+YSFM3+YSFM4+YSFM5+YSFM6+YSFM7+YSFM8+YSFM9+YSFM10+YSFM11+YSFM12)");
        // Needs the month columns and the inserted sums to be in place. With TotalPrice 1000,
        // AuthDiffMoney 50, SumYSFMoney 300 and SumWSFMoney 400, SumGD1 is 650, SumGD2 is 400 -
        // 650 = -250 and SumGD3 is 550.
        run.Exec(QStringLiteral("Update ") + t + QStringLiteral(" Set SumYSFM=") + plan +
                 QStringLiteral(",SumWSFMJ=SumWSFMoney-") + plan +
                 QStringLiteral(",SumJDWSF=SumCont-SumYSFMoney,SumGD1=TotalPrice-AuthDiffMoney-SumYSFMoney,"
                                "SumGD2=SumWSFMoney-(TotalPrice-AuthDiffMoney-SumYSFMoney),"
                                "SumGD3=TotalPrice-AuthDiffMoney-SumWSFMoney,SumGD4=SumCont-SumYSFMoney,SumGD5=SumWSFMoney-") +
                 plan);

        if (g.areas) {
            run.Exec(QStringLiteral("Update ") + t +
                     QStringLiteral(" Set GCJZMJ=Coalesce(S.GCJZMJ,0),GCJRMJ=Coalesce(S.GCJRMJ,0),"
                                    "GCKGJZMJ=Coalesce(S.GCKGJZMJ,0),GCKGJRMJ=Coalesce(S.GCKGJRMJ,0) From HT_XMB S Where ") +
                     t + QStringLiteral(".XMName=S.Name"));
            // The condition keeps rows without an area from dividing by zero. A TotalPrice of 1000
            // with GCKGJZMJ 50 and GCKGJRMJ 40 gives DFPrice 20 and KSDBL 0.8.
            run.Exec(QStringLiteral("Update ") + t +
                     QStringLiteral(" Set DFPrice=TotalPrice/GCKGJZMJ,KSDBL=GCKGJRMJ/GCKGJZMJ Where GCKGJZMJ>0"));
            // A statement of its own because it reads DFPrice and KSDBL, which the one before has
            // just set: 20 * (2 - 0.8) = 24.
            run.Exec(QStringLiteral("Update ") + t + QStringLiteral(" Set KSPrice=DFPrice*(1+1-KSDBL) Where GCKGJZMJ>0"));
        }
        if (g.categories) {
            // Per project and numeric category code (1 to 20, the columns there are): its contract total per
            // unit of area. Codes that read as the same number add up.
            RecordsetPtr cats = run.Open(QStringLiteral("Select Coalesce(XMName,'') As XMName,GCLBCode,"
                                                        "Coalesce(Sum(TotalPrice),0) As SumTotalPrice From HTB Where 1=1") +
                                         f + QStringLiteral(" Group By Coalesce(XMName,''),GCLBCode"));
            // Keyed by project and number, so the codes "1" and "01" of one project share an entry
            // and lead to one update instead of the second overwriting the first.
            QMap<std::pair<QString, int>, double> prices;
            for (; cats && !cats->Eof(); cats->MoveNext()) {
                bool ok = false;
                const int code = cats->FieldText(1).trimmed().toInt(&ok);
                // The number becomes part of a column name below, so text that is not a number, or
                // one without a Price column, is skipped.
                if (!ok || code < 1 || code > 20) continue;
                prices[{cats->FieldText(0), code}] += cats->Fields(QStringLiteral("SumTotalPrice")).toDouble();
            }
            // A column name cannot be a bound parameter, so the checked number is spliced in while
            // the project name is bound. A total of 6000 over an area of 300 is stored as 20.
            for (auto it = prices.cbegin(); it != prices.cend(); ++it)
                run.ExecParams(QStringLiteral("Update ") + t + QStringLiteral(" Set Price") +
                                   QString::number(it.key().second) + u'=' + RptNumber(it.value()) +
                                   QStringLiteral("/GCKGJZMJ Where XMName=? And GCKGJZMJ>0"),
                               {it.key().first});
        }
        if (!g.group.isEmpty()) {
            // Numbers the groups from 1 in name order, with ID deciding between equal names.
            // Per-contract rows get no number here.
            RecordsetPtr order = run.Open(QStringLiteral("Select ID From ") + t + QStringLiteral(" Order By NameX,ID"));
            qlonglong i = 0;
            for (; order && !order->Eof(); order->MoveNext())
                run.ExecParams(QStringLiteral("Update ") + t + QStringLiteral(" Set OrderNO=? Where ID=?"),
                               {++i, order->Fields(0)});
        }

        const QString source = g.group.isEmpty() ? planContractView(t) : t;
        // Without sort columns in the layout: contracts in their order, groups by name (then their parts, so
        // that two groups of one joined name keep a fixed order).
        QString order = GetGridOrderBy(gridType, false);
        if (order.isEmpty())
            order = g.group.isEmpty() ? QStringLiteral(" Order By ID") : QStringLiteral(" Order By NameX,") + g.group.join(u',');
        rs = run.Open(QStringLiteral("Select * From ") + source + QStringLiteral(" X") + order);
        loadGrid(grid, rs, showSubtotals, showTotal);
    });
}

// Stored as the Operation of each row InitUserOper adds.
QString UserOperPlaceholderText() { return QStringLiteral("初始化未上线用户次数"); }

// Adds one log row for each login that has none in the given month and returns how many. An
// impossible year or month gives 0; a refusal or a failure gives -1. Running it again for the same
// month adds nothing for those logins, because the rows of the first run now count as their
// entries.
long InitUserOper(long year, long month) {
    if (month < 1 || month > 12 || year < 1 || year > 9999) return 0;
    if (!SysLogMayDelete()) {
        MsgBox(OperDeniedText(), vbExclamation);
        return -1;
    }
    RptRun run(QStringLiteral("InitUserOper"), QStringLiteral("正在初始化未上线用户次数"), {381, 3265});
    if (!run.ok()) return -1;
    clsDbAdo& db = *run.db();
    // Stays -1 until the commit succeeds, so leaving the block early for any reason reports a
    // failure.
    long added = -1;
    run.Trap([&] {
        // Logins only: the groups of the user tree have children or are marked as groups.
        const QString users = QStringLiteral(
            " From Sys_Users U Where U.ParentID<>0 And Coalesce(U.IsGroup,0)=0"
            " And Not Exists (Select 1 From Sys_Users C Where C.ParentID=U.ID)"
            " And Not Exists (Select 1 From Sys_Log L Where L.TJYear=? And L.TJMonth=? And L.LoginUserName=U.Name)");
        const QVariantList month2{qlonglong(year), qlonglong(month)};
        DbTransaction tx(&db);
        RecordsetPtr count = db.OpenRsParams(QStringLiteral("Select Count(*)") + users, month2);
        // Counted before the insert, because afterwards the same condition would no longer find
        // these logins.
        const long n = count && !count->Eof() ? long(count->Fields(0).toLongLong()) : 0;
        count.reset();
        // The placeholder is dated at the start of its month: year 2024 and month 3 give
        // 2024-03-01 00:00:00.
        const QString first = QDate(int(year), int(month), 1).startOfDay().toString(kIso);
        // The values are bound in the order of the question marks: four for the selected columns,
        // then year and month once more for the Not Exists condition at the end of users.
        if (!run.ExecParams(QStringLiteral("Insert Into Sys_Log (LoginUserName,Operation,TJYear,TJMonth,OccurTime) "
                                           "Select U.Name,?,?,?,?") +
                                users,
                            {UserOperPlaceholderText(), qlonglong(year), qlonglong(month), first, qlonglong(year),
                             qlonglong(month)}))
            return;
        if (tx.Commit()) added = n;
    });
    return added;
}
