// Plan states and rescheduling, use states and inspection dates, the reminder marks of the analysis tree,
// and the maintenance and service due lists.
#include <QSet>

#include <optional>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "assets/mdlRpt.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlJxc.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Handed to TrapVoid as the module name beside each function's own name, so both have to be kept
// right when code is moved.
const QString kUpkWho = QStringLiteral("mdlRpt");

// Raises error 91 when no account set is open, rather than dereferencing a null pointer. Callers
// run it inside TrapVoid or a try block, so a closed account set ends them before a statement is
// sent.
clsDbAdo& upkDb() {
    if (!gDbData) Err::Raise(91, QStringLiteral("no account set is open"));
    return *gDbData;
}

// Dated statements are written with "#"; the server takes quotes.
QString upkDated(const clsDbAdo& db, QString sql) {
    // With DBType 1 a bound such as #2024-01-31 00:00:00# becomes '2024-01-31 00:00:00'; with
    // other types the text goes out as it was written.
    if (db.DBType == 1) sql.replace(u'#', u'\'');
    return sql;
}

// The fixed width and the year-first order make the text sort like the date itself.
QString upkDateText(const QDateTime& d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// A date the caller handed over as text; invalid when it is no date.
QDateTime upkDate(const QString& text) {
    // Testing first turns unreadable text into an invalid QDateTime instead of a conversion error,
    // so each caller must ask isValid() and decide what a missing date means for it.
    if (!IsDate(text)) return QDateTime();
    return CDate(text);
}

// Only table names of the program reach statements as names.
QString upkPlanTable(const QString& table) {
    // A table name cannot be bound as a parameter and is joined into the statement, so anything
    // but a plain identifier ends the call with error 5.
    if (!IsPlainIdent(table)) Err::Raise(5, QStringLiteral("invalid table name: ") + table);
    return table;
}

// Turns days until the due date into a JHState: 31 gives 6, 30 and 2 give 5, 1 gives 4, 0 gives 3,
// and -1 (overdue) gives 2. UpdateJHStateAll repeats these limits in SQL, so a change here has to
// be made there too.
long upkDayBand(long d) {
    if (d > 30) return 6;
    if (d >= 2) return 5;
    if (d == 1) return 4;
    if (d == 0) return 3;
    return 2;
}

// The optional keeps "no marks counted yet" apart from "counted, none found"; TipDictExists and
// ShowTipCount depend on that difference.
std::optional<QHash<QString, QString>>& upkTips() {
    static std::optional<QHash<QString, QString>> tips;
    return tips;
}

} // namespace

// The two states for work in progress change only equipment whose UseState is 完好, so another use
// state is kept. Any other strState sets 完好 whatever stood there before.
void UpdateEquipMentState(const QString& strState, long lngObjID) {
    TrapVoid(kUpkWho, "UpdateEquipMentState", [&] {
        clsDbAdo& db = upkDb();
        if (strState == QStringLiteral("在修") || strState == QStringLiteral("在检"))
            db.ExecSQL(QStringLiteral("Update EquipMent Set UseState='正在维修或检验' Where ID=") +
                       QString::number(lngObjID) + QStringLiteral(" And UseState='完好'"));
        else
            db.ExecSQL(QStringLiteral("Update EquipMent Set UseState='完好' Where ID=") + QString::number(lngObjID) +
                       u' ');
    });
}

// Moves the mark of one maintenance bill in the running records: the bill code is first taken out
// of BY1 and BY2, then written to the column of its level on the rows of the given day. In mode 1
// code and level come from the Equip_WX record of that day, and the level is handed back through
// strLevel; in other modes the caller's values are used.
void UpdateEquipYXBY(long lngMode, long lngObjID, const QString& strCode, QString& strLevel, const QString& strDate) {
    TrapVoid(kUpkWho, "UpdateEquipYXBY", [&] {
        clsDbAdo& db = upkDb();
        const QDateTime day = upkDate(strDate);
        const QString d = day.isValid() ? day.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
        // The window covers the whole day, so the time of day in strDate plays no part and rows
        // stored with a time still match.
        const QString start = d + QStringLiteral(" 00:00:00");
        const QString end = d + QStringLiteral(" 23:59:59");
        const QString obj = QString::number(lngObjID);
        QString code = strCode;
        if (lngMode == 1) {
            // Mode 1 finds the bill by its day. Without a valid one it stops before anything is
            // cleared, so the marks stay as they are.
            if (!day.isValid()) return;
            RecordsetPtr rs = db.OpenRs(upkDated(db, QStringLiteral("Select * From Equip_WX Where ObjID=") + obj +
                                                         QStringLiteral(" And WXDate>=#") + start +
                                                         QStringLiteral("# And WXDate<=#") + end + u'#'));
            if (!rs) Err::Raise(91, db.ErrText());
            if (rs->Eof()) return;
            code = CStr(rs->Fields(QStringLiteral("BillCode")));
            strLevel = CStr(rs->Fields(QStringLiteral("BYType")));
        }
        const QString quoted = SqlQuote(code);
        // Clearing both columns first keeps a bill from being marked twice: when its level goes
        // from 一保 to 二保, the old entry in BY1 disappears before BY2 is written.
        db.ExecSQL(QStringLiteral("Update Equip_YX Set BY1='' Where ObjID=") + obj + QStringLiteral(" And BY1=") + quoted);
        db.ExecSQL(QStringLiteral("Update Equip_YX Set BY2='' Where ObjID=") + obj + QStringLiteral(" And  BY2=") + quoted);
        QString column;
        if (strLevel == QStringLiteral("一保")) column = QStringLiteral("BY1");
        else if (strLevel == QStringLiteral("二保")) column = QStringLiteral("BY2");
        // With another level or no valid date only the clearing above takes effect, which removes
        // the bill's mark.
        if (column.isEmpty() || !day.isValid()) return;
        db.ExecSQL(upkDated(db, QStringLiteral("Update Equip_YX Set ") + column + u'=' + quoted +
                                    QStringLiteral(" Where ObjID=") + obj + QStringLiteral(" And DateL>=#") + start +
                                    QStringLiteral("# And DateL<=#") + end + u'#'));
    });
}

// Copies the last and next dates and the period of an inspection plan to its equipment record. A
// plan that is not found leaves the equipment unchanged.
void UpdateEquipMentJYDate(long lngObjID, long lngPlanID) {
    TrapVoid(kUpkWho, "UpdateEquipMentJYDate", [&] {
        clsDbAdo& db = upkDb();
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From Equip_JYJH Where ID=") + QString::number(lngPlanID));
        if (!rs) Err::Raise(91, db.ErrText());
        if (rs->Eof()) return;
        const QVariant last = rs->Fields(QStringLiteral("DateL"));
        const QVariant next = rs->Fields(QStringLiteral("DateN"));
        // Number and unit are joined into one text: a Period of 6 with the unit 月 is stored as 6月.
        const QString period = CStr(rs->Fields(QStringLiteral("Period"))) + CStr(rs->Fields(QStringLiteral("PeriodUnit")));
        // An empty plan date is bound as a null value, so it clears the equipment's date instead
        // of leaving an outdated one.
        db.ExecSQLParams(QStringLiteral("Update EquipMent Set JYDateL=?, JYDateN=?, JYPeriod=? Where ID=?"),
                         {last.isNull() ? QVariant() : QVariant(upkDateText(CDate(last))),
                          next.isNull() ? QVariant() : QVariant(upkDateText(CDate(next))), period,
                          qlonglong(lngObjID)});
    });
}

// Adds up the running hours since the last maintenance (for equip_wxjh, in any letter case) or the
// last inspection (for any other table). A failure yields 0, which UndateJHState reads as not yet
// due.
double GetJHRunHours(const QString& strTable, long lngObjID) {
    try {
        clsDbAdo& db = upkDb();
        const bool wx = strTable.toLower() == QLatin1String("equip_wxjh");
        const QString source = wx ? QStringLiteral("Equip_WX") : QStringLiteral("v_Equip_JYJLD");
        const QString column = wx ? QStringLiteral("WXDate") : QStringLiteral("JYDate");
        // Stands when there is no earlier work with a date, so the sum takes in running records
        // from 1900 on.
        QString start = QStringLiteral("1900-01-01");
        RecordsetPtr last = db.OpenRs(QStringLiteral("Select Top 1 * From   ") + source + QStringLiteral("  Where ObjID=") +
                                      QString::number(lngObjID) + QStringLiteral(" Order by ") + column +
                                      QStringLiteral(" desc "));
        if (last && !last->Eof() && !last->Fields(column).isNull()) start = upkDateText(CDate(last->Fields(column)));
        RecordsetPtr sum = db.OpenRs(upkDated(db, QStringLiteral("Select Sum(Period) As SumHours From Equip_YX Where ObjID=") +
                                                      QString::number(lngObjID) + QStringLiteral("  And DateN >=#") +
                                                      start + u'#'));
        if (!sum || sum->Eof()) return 0;
        return Val(CStr(sum->Fields(0)));
    } catch (...) {
        Err::Clear();
        return 0;
    }
}

// Recomputes JHState for one plan: kind 0 by the days left until DateN, kind 1 by the hours run,
// any other kind keeping its value. A recordset passed in must stand on the row of lngPlanID,
// because the state goes both to its current row and to the table row with that ID.
void UndateJHState(const QString& strTable, long lngPlanID, Recordset* rs) {
    TrapVoid(kUpkWho, "UndateJHState", [&] {
        clsDbAdo& db = upkDb();
        const QString table = upkPlanTable(strTable);
        RecordsetPtr own;
        // "own" keeps the recordset opened here alive to the end of the lambda; rs is only a
        // borrowed pointer in both cases.
        if (!rs) {
            own = db.OpenRs(QStringLiteral("Select * From  ") + table + QStringLiteral("  Where ID=") +
                            QString::number(lngPlanID) + u' ');
            if (!own || own->Eof()) return;
            rs = own.get();
        }
        if (rs->Eof() || rs->Bof()) return;
        long state = CLng(Nz(rs->Fields(QStringLiteral("JHState")), 0));
        const long obj = CLng(Nz(rs->Fields(QStringLiteral("ObjID")), 0));
        const long kind = CLng(Nz(rs->Fields(QStringLiteral("JHType")), 0));
        const double period = Val(CStr(rs->Fields(QStringLiteral("Period"))));
        if (kind == 0) {
            // State 0 keeps a dated plan out of the bands, as the Where clause in UpdateJHStateAll
            // does.
            if (state == 0) return;
            const QVariant next = rs->Fields(QStringLiteral("DateN"));
            // A plan without a due date has no band.
            if (next.isNull() || !IsDate(next)) return;
            // Only calendar days count: a plan due tomorrow at 08:00 is one day away at any hour
            // today and gets state 4.
            state = upkDayBand(long(Today().daysTo(CDate(next).date())));
        } else if (kind == 1) {
            // The hours must exceed the period: with a Period of 500, exactly 500 hours still give
            // 1 and 501 give 7.
            state = GetJHRunHours(table, obj) > period ? 7 : 1;
        }
        // The recordset's row is changed as well, so a caller that passed its own rows finds the
        // new state in them.
        rs->SetField(QStringLiteral("JHState"), qlonglong(state));
        rs->Update();
        db.ExecSQL(QStringLiteral("Update ") + table + QStringLiteral(" Set JHState=") + QString::number(state) +
                   QStringLiteral(" Where ID=") + QString::number(lngPlanID));
    });
}

// Reschedules a plan after work done on strDate: DateL becomes that date, DateN lies Period units
// later, and the state is then recomputed. With a period of 3 months, work on 2024-01-15 gives
// 2024-04-15. Only kind 0 stores the dates; a plan in state 0 is left alone.
void UpdatJHAllByID(const QString& strTable, const QString& strDate, long lngPlanID) {
    TrapVoid(kUpkWho, "UpdatJHAllByID", [&] {
        clsDbAdo& db = upkDb();
        const QString table = upkPlanTable(strTable);
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From  ") + table + QStringLiteral("  Where ID=") +
                                    QString::number(lngPlanID) + u' ');
        if (!rs || rs->Eof()) return;
        const long state = long(Round(Val(CStr(rs->Fields(QStringLiteral("JHState"))))));
        const long kind = long(Round(Val(CStr(rs->Fields(QStringLiteral("JHType"))))));
        const long period = long(Round(Val(CStr(rs->Fields(QStringLiteral("Period"))))));
        const QString interval = GetDateInterval(rs->Fields(QStringLiteral("PeriodUnit")));
        rs.reset();
        if (state == 0) return;
        const QDateTime done = upkDate(strDate);
        // Raised before the update, so an unreadable date changes neither the dates nor the state.
        if (!done.isValid()) Err::Raise(13, QStringLiteral("Type mismatch: ") + strDate);
        const QDateTime next = DateAdd(interval, double(period), done);
        if (kind == 0)
            db.ExecSQLParams(QStringLiteral("Update ") + table + QStringLiteral(" Set DateL=?, DateN=? Where ID=?"),
                             {upkDateText(done), upkDateText(next), qlonglong(lngPlanID)});
        // Passing no recordset makes UndateJHState read the row again, so it judges by the DateN
        // just stored.
        UndateJHState(table, lngPlanID, nullptr);
    });
}

// Applies the day bands of UndateJHState to a whole plan table with one statement per band, then
// recounts the reminder marks.
void UpdateJHStateAll(const QString& strTable) {
    SetProgressOn(QStringLiteral("开始更新计划ID"));
    TrapVoid(kUpkWho, "UpdateJHStateAll", [&] {
        clsDbAdo& db = upkDb();
        const QString table = upkPlanTable(strTable);
        // The bands of the single-plan rule on both engines; plans by running hours keep the hours rule.
        const QString d = db.DBType == 1 ? QStringLiteral("datediff(d,getdate(),DateN)")
                                         : QStringLiteral("datediff('d',now(),DateN)");
        // The difference runs from today to DateN, so it is negative for overdue plans. The bands
        // do not overlap and none writes 0, so a row changed by one statement is not caught by the
        // next and their order is free.
        const QString active = QStringLiteral(" Where JHState<>0 And JHType<>1 And DateN Is Not Null And ");
        const QStringList fragments{
            QStringLiteral(" Set JHState=6") + active + d + QStringLiteral(">30"),
            QStringLiteral(" Set JHState=5") + active + d + QStringLiteral("<=30 And ") + d + QStringLiteral(">=2"),
            QStringLiteral(" Set JHState=4") + active + d + QStringLiteral("=1"),
            QStringLiteral(" Set JHState=3") + active + d + QStringLiteral("=0"),
            QStringLiteral(" Set JHState=2") + active + d + QStringLiteral("<0")};
        for (int i = 0; i < fragments.size(); ++i) {
            db.ExecSQL(QStringLiteral("Update ") + table + fragments[i]);
            if (i < 4) SetProgressValue((i + 1) * 20);
        }
        // Runs after the five updates so that the reminder queries see the new states.
        CalcTipCount(0, QStringLiteral("38"));
    });
    SetProgressOff();
}

// ---- reminder marks ----

QHash<QString, QString>& TipDict() {
    auto& tips = upkTips();
    if (!tips) tips.emplace();
    return *tips;
}

bool TipDictExists() { return upkTips().has_value(); }

// Walks the analysis tree below lngParentID depth first and marks each entry with IsTip 1 whose
// query returns rows. The tree is read from the system database, the queries run on the account
// set. strGroup limits only the top level: "38" takes entry 38 with its descendants.
void CalcTipCount(long lngParentID, const QString& strGroup) {
    QHash<QString, QString>& tips = TipDict();
    if (!gDbSys) Err::Raise(91, QStringLiteral("no system database is open"));
    QString sql = QStringLiteral("Select * From AnlyList Where ParentID = ");
    if (lngParentID != 0) {
        sql += QString::number(lngParentID) + u' ';
    } else {
        sql += u'0';
        if (!strGroup.isEmpty()) {
            // The group text is an ID list of the program's own; anything else selects nothing.
            QStringList ids;
            for (const QString& part : strGroup.split(u',')) ids << QString::number(CLng(Val(part)));
            sql += QStringLiteral(" And ID In (") + ids.join(u',') + QStringLiteral(") ");
        }
    }
    RecordsetPtr rows = gDbSys->OpenRs(sql);
    if (!rows) Err::Raise(91, gDbSys->ErrText());
    for (; !rows->Eof(); rows->MoveNext()) {
        const long id = CLng(Nz(rows->Fields(QStringLiteral("ID")), 0));
        if (long(Val(CStr(rows->Fields(QStringLiteral("IsTip"))))) == 1) {
            const QString query = CStr(rows->Fields(QStringLiteral("SqlQuery")));
            long count = 0;
            if (gDbData && !query.trimmed().isEmpty()) {
                QString check = query;
                // One row is enough to set a mark, so "Select * From T" is tried with "Top 1 *".
                // If the changed statement gives no recordset, the query runs as it was written.
                check.replace(u'*', QStringLiteral("Top 1 * "));
                RecordsetPtr rs = gDbData->OpenRs(check);
                if (!rs) rs = gDbData->OpenRs(query);
                count = rs ? rs->RecordCount() : 0;
            }
            const QString key = QString::number(id) + u'K';
            // Removed before the test, so an entry whose query no longer finds rows loses its
            // earlier mark.
            tips.remove(key);
            if (count > 0) tips.insert(key, QStringLiteral("*"));
        }
        // Children are visited whether or not this entry is a reminder. The walk ends at entries
        // without children, so the ParentID links must form a tree.
        CalcTipCount(id, strGroup);
    }
}

// Adds "[*]" to the text of each marked node, found by its key, such as 38K. Call it once per
// loading of the tree, since the mark is appended to whatever text is there.
void ShowTipCount(TreeView* tree) {
    if (!tree || !TipDictExists()) return;
    const QHash<QString, QString>& tips = TipDict();
    for (TreeView::Node* node : tree->Nodes()) {
        const auto it = tips.constFind(TreeView::Key(node));
        if (it != tips.constEnd()) node->setText(0, node->text(0) + u'[' + it.value() + u']');
    }
}

// ---- due lists ----

namespace {

// An empty result leaves no rows of an earlier analysis in the grid.
void upkLoadList(RecordsetPtr& rs, GridModel* grid) {
    if (rs && rs->RecordCount() > 0) LoadGridByRsSum(grid, rs.get(), false, true, true, 0, 0, 0);
    else if (grid) grid->SetRows(grid->FixedRows());
}

} // namespace

// Lists the equipment whose next maintenance falls within lngDays of strDate, or of today when
// strDate is no date. strDate is overwritten with the end of the range: 2024-03-01 and 30 days
// return 2024-03-31 23:59:59.
void AnlyEquipWX(RecordsetPtr& rs, GridModel* grid, QString& strDate, long lngDays) {
    SetProgressOn(QStringLiteral("正在计算维修"));
    TrapVoid(kUpkWho, "AnlyEquipWX", [&] {
        clsDbAdo& db = upkDb();
        const QString add = db.DBType == 1 ? QStringLiteral("DateAdd(Month,WXPeriod,") : QStringLiteral("DateAdd('m',WXPeriod,");
        // The next maintenance an interval after the last (or, without one, the first) date; none without an
        // interval. Reckoned as the list reads the register: a list only read writes nothing.
        const QString next = QStringLiteral("(Case When WXPeriod>0 Then ") + add +
                             QStringLiteral("Coalesce(EditDate,BeginDate)) End)");
        const QDateTime base = upkDate(strDate);
        const QDate from = base.isValid() ? base.date() : Today();
        const QString end = from.addDays(lngDays).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        strDate = end;
        // WXDateN is left out because the computed date takes its name; otherwise the result would
        // hold two columns called WXDateN.
        const QString columns = RptColumnsExcept(db, QStringLiteral("EquipMent"), {QStringLiteral("WXDateN")}, QStringLiteral("E"));
        // Where cannot refer to the alias, so the expression is repeated. Without an interval it
        // is null, and the comparison drops that row.
        rs = db.OpenRs(upkDated(db, QStringLiteral("select ") + columns + u',' + next + QStringLiteral(" As WXDateN from equipment E Where ") +
                                        next + QStringLiteral("<=#") + end + u'#'));
        if (!rs) Err::Raise(91, db.ErrText());
        upkLoadList(rs, grid);
    });
    SetProgressOff();
}

// Does the same for service records, with the date and period columns chosen by the caller. The
// due date, returned as DQDate, is the later of the installation date and the given date plus the
// period in months.
void AnlyCrmWX(RecordsetPtr& rs, GridModel* grid, const QString& strDateField, const QString& strPeriodField,
               const QString& strDate, long lngDays) {
    SetProgressOn(QStringLiteral("正在计算"));
    // Declared outside the lambda because TrapVoid is given the statement too.
    QString sql;
    TrapVoid(
        kUpkWho, "AnlyCrmWX",
        [&] {
            clsDbAdo& db = upkDb();
            // Both names become part of the statement, so they are checked before it is built.
            if (!IsPlainIdent(strDateField) || !IsPlainIdent(strPeriodField))
                Err::Raise(5, QStringLiteral("invalid column name"));
            const QString& d = strDateField;
            const QString& p = strPeriodField;
            const QDateTime base = upkDate(strDate);
            // No time is added here, so the limit is the start of the last day.
            const QString end = (base.isValid() ? base.date() : Today()).addDays(lngDays).toString(QStringLiteral("yyyy-MM-dd"));
            // A date before the installation (or none) counts from the installation, as read: a list only
            // read writes nothing.
            const QString from = QStringLiteral("(Case When ") + d + QStringLiteral("<AZDate Or ") + d +
                                 QStringLiteral(" Is Null Then AZDate Else ") + d + QStringLiteral(" End)");
            const QString add = db.DBType == 1 ? QStringLiteral("dateadd(Month,") : QStringLiteral("dateadd('m',");
            sql = QStringLiteral("select ") + RptColumnsExcept(db, QStringLiteral("v_Crm_SaleSvc"), {d}, QStringLiteral("S")) + u',' +
                  from + QStringLiteral(" As ") + d + u',' + add + p + u',' + from + QStringLiteral(") As DQDate from v_Crm_SaleSvc S ") +
                  QStringLiteral(" Where ") + add + p + u',' + from + QStringLiteral(")  <= #") + end + u'#';
            sql = upkDated(db, sql);
            rs = db.OpenRs(sql);
            if (!rs) Err::Raise(91, db.ErrText());
            upkLoadList(rs, grid);
        },
        sql);
    SetProgressOff();
}
