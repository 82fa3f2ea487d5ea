// The automatic jobs on the asset register, the leased items and the staff: scrapping, rents, detail
// rows, lease states, work years and ages. Each job runs in one transaction: a failing statement rolls
// the whole job back and is written to the error log.
#include <QSet>

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "platform/db/DbTransaction.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/SysLog.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {

// The source name given to Trap and WriteErrLog, so log entries from these jobs share one origin.
// The ac helpers below turn a failed database call into a raised error, so call them inside a Trap
// that logs the error and gives the job's failure value.
const QString kAutoCalcWho = QStringLiteral("mdlSystem");

// Raises error 91 when no account set is open, instead of dereferencing a null pointer. Inside a
// Trap the job then ends as an ordinary logged failure.
clsDbAdo& acDb() {
    if (!gDbData) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
    return *gDbData;
}

// Callers may use the result without a null check, because a query that cannot be opened raises
// with the connection's error text.
RecordsetPtr acOpen(const QString& sql) {
    RecordsetPtr rs = acDb().OpenRs(sql);
    if (!rs) Err::Raise(3146, acDb().ErrText());
    return rs;
}

void acExec(const QString& sql) {
    if (!acDb().ExecSQL(sql)) Err::Raise(3146, acDb().ErrText());
}

// A refused commit counts as a failure too: the raise stops a job from reporting rows that were
// not stored.
void acCommit(DbTransaction& trans) {
    if (!trans.Commit()) Err::Raise(3146, acDb().ErrText());
}

void acBegin(DbTransaction& trans) {
    if (!trans.Open()) Err::Raise(3146, acDb().ErrText());
}

// The form in which ProcAutoCalc stores the day of the last run; it is read back there through
// CDate, so it has to remain a text CDate can parse.
QString acTodayText() { return Today().toString(QStringLiteral("yyyy-MM-dd")); }

// A job over the rows of a query, in one transaction under the hourglass: row(rs, sql) handles the
// current row (sql receives the statement it runs, for the error log) and answers whether it counts.
// Gives the count, or -1 when the job failed and was rolled back (logged under proc).
template <class Row>
long acRowJob(const char* proc, const QString& query, Row&& row) {
    // Starts as the query so that a failure to open it logs that text; afterwards the row handler
    // overwrites it with each statement before running it.
    QString sql = query;
    BusyCursor busy;
    return Trap(
        kAutoCalcWho, proc, -1L,
        [&] {
            clsDbAdo& db = acDb();
            // Opened before the transaction begins, so a bad query fails with nothing to roll
            // back.
            RecordsetPtr rs = acOpen(query);
            DbTransaction trans(&db);
            acBegin(trans);
            // Counts the rows for which the handler answered true, not the rows read. 0 therefore
            // means nothing was done, which callers must tell apart from the -1 of a failed job.
            long count = 0;
            for (; !rs->Eof(); rs->MoveNext())
                if (row(*rs, sql)) ++count;
            rs->Close();
            acCommit(trans);
            return count;
        },
        sql);
}

} // namespace

// Marks the assets whose life has ended and collects their codes and names for the closing
// message. A start of 2020-01-01 with UseYears 5 gives 1825 days, so the end is 2024-12-30, two
// days short of the calendar anniversary because leap days are not counted.
void EquipAutoBF() {
    const bool server = gDbData && gDbData->DBType == 1;
    // The end of life as a date on both engines (dates are no numbers there): 365 days a year.
    const QString end = server ? QStringLiteral("DateAdd(day,Cast(UseYears*365 As int),BeginDate)")
                               : QStringLiteral("DateAdd('d',UseYears*365,BeginDate)");
    // The end-of-life expression is repeated in the condition because a Where clause cannot use
    // the alias newyears. A row with a null BeginDate or UseYears yields a null comparison and is
    // not selected. Excluding 已报废 keeps a second run from scrapping and logging the same asset
    // again.
    QString query = QStringLiteral("select ID,Code,Name, BeginDate,UseYears,") + end +
                    QStringLiteral(" As newyears from equipment where date()>") + end + QStringLiteral("  And UseState<>'已报废'");
    // SQL Server has no date() function. Its getdate() carries the time of day, so an end date at
    // midnight is passed during that same day there, but on the following day under Access.
    if (server) query.replace(QStringLiteral("date()"), QStringLiteral("getdate()"));
    QString list;
    const long count = acRowJob("EquipAutoBF", query, [&](Recordset& rs, QString& sql) {
        sql = QStringLiteral("Update EquipMent Set UseState='已报废' Where ID=") +
              QString::number(CLng(Val(rs.Fields(QStringLiteral("ID")))));
        acExec(sql);
        const QString code = CStr(rs.Fields(QStringLiteral("Code")));
        // Scrapping is logged whatever AutoLog says.
        QString why;
        // A log entry that cannot be written raises, which undoes the scrappings of the whole run:
        // no asset is left scrapped without its log entry.
        if (!AddLogInfoEx(code, QStringLiteral("报废设备"), QStringLiteral("报废"), 1, &why)) Err::Raise(3146, why);
        list += QStringLiteral("[") + code + QStringLiteral("]") + CStr(rs.Fields(QStringLiteral("Name"))) + QStringLiteral("\n");
        return true;
    });
    // A failed run gives -1 and matches neither branch, so the list, which may already hold assets
    // whose change was rolled back, is not shown.
    if (count == 0)
        MsgBox(QStringLiteral("无有效的报废资产信息！"), vbExclamation);
    else if (count > 0)
        MsgBox(QStringLiteral("自动报废成功，共报废 ") + QString::number(count) + QStringLiteral("个资产！\n") + list,
               vbExclamation);
}

// Recomputes the whole rent from the lending date and overwrites SumRent, so repeated runs do not
// add up. An asset lent on 1 March at a DayRent of 12.5 has 10 days on 11 March and gets 125; one
// lent today gets 0.
void EquipAutoCalcRent() {
    const QString query = QStringLiteral("Select M.DayRent,P.ObjID,P.ID,P.JCDate From v_EquipMent As M "
                                         "Inner Join Equip_IO As P On M.ID=P.ObjID Where P.ZCIOType='借出'");
    // Taken once before the loop, so all loans are measured to the same moment even if the run
    // passes midnight.
    const QDateTime now = Now();
    const long count = acRowJob("EquipAutoCalcRent", query, [&](Recordset& rs, QString& sql) {
        const QString id = QString::number(CLng(Val(rs.Fields(QStringLiteral("ID")))));
        const QVariant lent = rs.Fields(QStringLiteral("JCDate"));
        // A row without a usable date keeps its rent; the others are still computed.
        if (IsNull(lent) || !IsDate(lent)) {
            WriteErrLog(kAutoCalcWho, QStringLiteral("EquipAutoCalcRent"), query,
                        QStringLiteral("借出日期无效，未计算租金：Equip_IO.ID=") + id);
            // Leaves the row out of the count without failing the job. When no loan has a usable
            // date, the user is told that there is no valid lending record.
            return false;
        }
        const double rent = double(DateDiff(QStringLiteral("d"), CDate(lent), now)) * Val(rs.Fields(QStringLiteral("DayRent")));
        sql = QStringLiteral("Update Equip_IO Set SumRent=") + CStr(rent) + QStringLiteral(" Where ID=") + id +
              QStringLiteral(" And ObjID=") + QString::number(CLng(Val(rs.Fields(QStringLiteral("ObjID")))));
        acExec(sql);
        return true;
    });
    if (count == 0)
        MsgBox(QStringLiteral("无有效的资产借出信息！"), vbExclamation);
    else if (count > 0)
        MsgBox(QStringLiteral("自动计算日租金成功，共有 ") + QString::number(count) + QStringLiteral("个资产！\n"), vbExclamation);
}

// Works on the grid's current row; a missing grid or a row in the fixed header area returns
// silently. With an Amount of 5 and units 001 to 003 already present, it adds 004 and 005 and
// reports 2.
void EquipAutoBuildFS(GridModel* grid, long layoutId) {
    if (!grid || grid->Row() < grid->FixedRows()) return;
    QString sql; // the detail-table query, for the error log
    TrapVoid(
        kAutoCalcWho, "EquipAutoBuildFS",
        [&] {
            const int idCol = grid->ColIndex(QStringLiteral("ID"));
            const long assetId = CLng(Val(idCol >= 0 ? grid->TextMatrix(grid->Row(), idCol) : QString()));
            if (assetId < 1) {
                MsgBox(QStringLiteral("请选定资产！"), vbExclamation);
                return;
            }
            QString table, preCode, format, dateField;
            bool autoCode = false;
            // Supplies the detail table's name. For a missing layout the name stays empty, and the
            // test query below then fails before anything is written.
            GetAutoCodeByTbl(layoutId, table, autoCode, preCode, format, dateField);
            clsDbAdo& db = acDb();
            RecordsetPtr asset = acOpen(QStringLiteral("Select * From EquipMent Where ID=") + QString::number(assetId));
            if (asset->Eof()) Err::Raise(3021, QStringLiteral("没有 ID=") + QString::number(assetId) + QStringLiteral(" 的资产"));
            const double quantity = Val(asset->Fields(QStringLiteral("Amount")));
            // Units may be generated only while the asset is in the status 未提交/未通过; any other
            // status ends here with a message and no change.
            if (CStr(asset->Fields(QStringLiteral("AuthStatus"))) != QStringLiteral("未提交/未通过")) {
                MsgBox(QStringLiteral("只有未提交未审核状态才能做生成操作,切勿重复生成资产明细！"), vbExclamation);
                return;
            }
            const QString code = CStr(asset->Fields(QStringLiteral("Code")));
            if (code.isEmpty()) {
                MsgBox(QStringLiteral("资产编码不能为空！"), vbExclamation);
                return;
            }
            const QString address = CStr(asset->Fields(QStringLiteral("Address")));
            const QString ckName = CStr(asset->Fields(QStringLiteral("CKName")));
            asset->Close();
            const long n = CLng(quantity);
            long added = 0;
            {
                BusyCursor busy;
                sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1");
                // Selects no rows; it is there to raise when the detail table cannot be read. Its
                // text stays in sql, so a later failure in this method is logged with this query.
                acOpen(sql)->Close();
                // The bar codes the asset has already: a second run adds only the missing units.
                QSet<QString> existing;
                RecordsetPtr have = acOpen(QStringLiteral("Select BarCode From ") + table + QStringLiteral(" Where ObjID=") +
                                           QString::number(assetId));
                // Codes are kept in upper case here and compared in upper case below, so a code
                // differing only in letter case counts as present.
                for (; !have->Eof(); have->MoveNext()) existing.insert(CStr(have->Fields(0)).toUpper());
                have->Close();
                DbTransaction trans(&db);
                acBegin(trans);
                const QStringList fields{QStringLiteral("Code"),   QStringLiteral("BarCode"), QStringLiteral("Address"),
                                         QStringLiteral("CKName"), QStringLiteral("Amount"),  QStringLiteral("ObjID"),
                                         QStringLiteral("LYType"), QStringLiteral("DBState")};
                for (long k = 1; k <= n; ++k) {
                    // The unit number is padded to at least three digits: asset code ZC01 gives
                    // ZC01007 for unit 7 and ZC011000 for unit 1000. Changing the pattern would
                    // make existing units look absent, and a second run would add them again.
                    const QString barCode = code + Format(QVariant(qlonglong(k)), QStringLiteral("000"));
                    if (existing.contains(barCode.toUpper())) continue;
                    // A new ID of 0 means the insert failed; the raise then drops the units
                    // already added in this run. Each unit is a row of its own with Amount 1.
                    if (InsertWithNewID(db, table, fields,
                                        {code, barCode, address, ckName, 1, QVariant(qlonglong(assetId)),
                                         QStringLiteral("入库"), QStringLiteral("调拨中")}) == 0)
                        Err::Raise(3146, db.ErrText());
                    ++added;
                }
                acCommit(trans);
            }
            // An Amount of 0 reports 0 units added; a negative one skips the loop as well but gets
            // the other message.
            if (n >= 0)
                MsgBox(QStringLiteral("自动生成，共有 ") + QString::number(added) + QStringLiteral("个资产！\n"), vbExclamation);
            else
                MsgBox(QStringLiteral("无有效生成资产！"), vbExclamation);
        },
        sql);
}

// Updates both columns or neither, since the two statements share a transaction. Age is set for
// all employees, WorkYears just for those 在职, so the others keep their last value. A birthday of
// 1990-12-31 gives 34 on 2024-01-01.
bool RSAutoCalcAge() {
    QString sql;
    BusyCursor busy;
    return Trap(
        kAutoCalcWho, "RSAutoCalcAge", false,
        [&] {
            clsDbAdo& db = acDb();
            const bool access = db.DBType == 0;
            DbTransaction trans(&db);
            // Access takes the interval as a quoted string, while SQL Server accepts only the bare
            // keyword, hence two texts for each statement.
            acBegin(trans);
            // Calendar-year differences, not completed years.
            sql = access ? QStringLiteral("Update Rs_Employee Set WorkYears =DATEDIFF('yyyy',RZDate,date())  Where  ZZState= '在职'")
                         : QStringLiteral("Update Rs_Employee Set WorkYears =DATEDIFF(yyyy,RZDate,getdate())  Where  ZZState= '在职'");
            acExec(sql);
            sql = access ? QStringLiteral("Update Rs_Employee Set Age =DATEDIFF('yyyy',birthday,date())")
                         : QStringLiteral("Update Rs_Employee Set Age =DATEDIFF(yyyy,birthday,getdate())");
            acExec(sql);
            acCommit(trans);
            return true;
        },
        sql);
}

// Rebuilds the lease states from the contracts in force: leased items are first reset to 未租, then
// the current contracts set them again. Both steps share one transaction, so a failure between
// them does not leave the items showing as unleased.
bool HTZWAutoCalc() {
    QString sql;
    BusyCursor busy;
    return Trap(
        kAutoCalcWho, "HTZWAutoCalc", false,
        [&] {
            clsDbAdo& db = acDb();
            DbTransaction trans(&db);
            acBegin(trans);
            // Must run before the loop, or items whose contract has ended would keep their old
            // state. Items in any state other than 出租 or 承租 are untouched by this statement.
            sql = QStringLiteral("Update HT_ZWB Set ZLState='未租' Where ZLState='出租' Or ZLState='承租'");
            acExec(sql);
            // Both limits are exclusive: a contract whose enddate carries no time stops counting
            // at the start of that day. The ascending order matters, because the last update of an
            // item wins.
            sql = QStringLiteral(" SELECT  code,zlcode,begindate,enddate,htsftype from v_htzlb where now() >begindate and "
                                 "now() < enddate Order  by htsftype");
            if (db.DBType == 1) sql.replace(QStringLiteral("now()"), QStringLiteral("GetDate()"));
            RecordsetPtr rs = acOpen(sql);
            // Rented-in lines (-1) come first, so an item both rented in and let out shows as let out.
            const QString update = QStringLiteral("Update HT_ZWB Set ZLState=? Where Code=?");
            for (; !rs->Eof(); rs->MoveNext()) {
                const double direction = Val(rs->Fields(QStringLiteral("htsftype")));
                QString state;
                // 1 is let out and -1 is rented in; lines with any other value are passed over and
                // change no item.
                if (direction == 1)
                    state = QStringLiteral("出租");
                else if (direction == -1)
                    state = QStringLiteral("承租");
                else
                    continue;
                // Logs the statement with its placeholders; the state and the item code are bound
                // as parameters, so a quote in a code cannot break it.
                sql = update;
                if (!db.ExecSQLParams(update, {state, CStr(rs->Fields(QStringLiteral("zlcode")))}))
                    Err::Raise(3146, db.ErrText());
            }
            rs->Close();
            acCommit(trans);
            return true;
        },
        sql);
}

// The table name is matched without regard to case, and a table with no job gives an empty result.
// The returned name says that a job was started, not that it succeeded.
QString ProcAutoCalc(const QString& tableName, bool force) {
    const QString table = tableName.toLower();
    struct DailyJob {
        // Must be written in lower case in the list below, since it is compared with the lowered
        // argument.
        const char* table;
        // The setting that holds the day of the job's last success; renaming it would lose that
        // record.
        const char* key;
        const char* name;
        bool (*run)();
    };
    static const DailyJob kJobs[] = {{"rs_employee", "RSAutoCalcAge", "RSAutoCalcAge", RSAutoCalcAge},
                                     {"ht_zwb", "HT_ZWBCalc", "HTZWAutoCalc", HTZWAutoCalc}};
    QString ran;
    bool ok = true;
    for (const DailyJob& job : kJobs) {
        if (table != QLatin1String(job.table)) continue;
        const QString key = QString::fromLatin1(job.key);
        // A stored value that is no date raises to the calling window.
        const QDate last = CDate(GetParmValueEx(key, acTodayText())).date();
        // Tests for a different day, not an earlier one, so a stored date ahead of the clock does
        // not block the job.
        if (force || last != Today()) {
            ran = QString::fromLatin1(job.name);
            ok = job.run();
            // A failed job is tried again at the next opening.
            if (ok) SetParmValue(key, acTodayText());
        }
        break;
    }
    // Only a forced run reports its outcome here. The failure text can promise that no data
    // changed because both jobs roll back before they give false.
    if (force) {
        if (ok)
            MsgBox(QStringLiteral("重算成功，请重新加载！\n注意：系统会每天自动计算一次，所以不必每次点击这个自动重算按钮！"),
                   vbInformation);
        else
            MsgBox(QStringLiteral("重算失败，没有修改任何数据！详细原因已写入错误日志。"), vbExclamation);
    }
    return ran;
}
