#include "assets/mdlRpt.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "app/StartupWindows.h"
#include "assets/clsZJF.h"
#include "grid/mdlGridEx.h"
#include "platform/db/SchemaDdl.h"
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

} // namespace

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
    if (lngMonth < 1 || lngMonth > 12 || lngYear < 1900 || lngYear > 9999) {
        result.message = zjfPeriodRefusal(lngYear, lngMonth);
        MsgBox(result.message, vbExclamation);
        return result;
    }
    // The day follows the day of the run, at most the 28th, so that every month has it.
    const int day = std::min(Today().day(), 28);
    const QString zjDate = QStringLiteral("%1-%2-%3")
                               .arg(lngYear, 4, 10, QLatin1Char('0'))
                               .arg(lngMonth, 2, 10, QLatin1Char('0'))
                               .arg(day, 2, 10, QLatin1Char('0'));
    const QString zjDateTime = zjDate + QStringLiteral(" 00:00:00");
    result.zjDate = zjDate;

    QString cond = Trim(strCondition);
    if (!cond.isEmpty() && Left(cond, 3).toLower() != QLatin1String("and")) cond = QStringLiteral(" And ") + cond;
    else if (!cond.isEmpty()) cond = u' ' + cond;
    cond += QStringLiteral(" And BeginDate<#") + zjDate + QStringLiteral("# And DelFlag=0");
    strCondition = cond;

    SetProgressOn(QStringLiteral("正在计算折旧费"));
    ZjfRun run{db, {}, {}};
    const QVariantList period{qlonglong(lngYear), qlonglong(lngMonth)};
    long rows = 0, skipped = 0;
    long pid = 0;

    auto work = [&]() -> bool {
        // Runs of one month wait for each other: on the server a lock, in a file the first write.
        if (db.DBType == 1 && !run.exec(QStringLiteral("LOCK TABLE Equip_ZJB IN SHARE ROW EXCLUSIVE MODE")))
            return false;
        if (!run.exec(QStringLiteral("Update EquipMent Set DelFlag=0 Where DelFlag is null"))) return false;

        // The period row, found by its year and month.
        RecordsetPtr prs = run.open(QStringLiteral("Select ID From Equip_ZJB Where ZJYear=? And ZJMonth=?"), period);
        if (!prs) return false;
        if (!prs->Eof()) {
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

        // The assets the period booked before: their totals are recomputed even when they drop out.
        RecordsetPtr olds =
            run.open(QStringLiteral("Select ObjID From Equip_ZJDetail Where ZJYear=? And ZJMonth=?"), period);
        if (!olds) return false;
        QSet<qlonglong> before;
        before.reserve(olds->RecordCount());
        for (; !olds->Eof(); olds->MoveNext()) before.insert(olds->Fields(0).toLongLong());
        olds.reset();
        if (!run.exec(QStringLiteral("Delete From Equip_ZJDetail Where ZJYear=? And ZJMonth=?"), period)) return false;

        // The detail rows from the register in one statement, then each row's results.
        QString insert = QStringLiteral(
                             "Insert Into Equip_ZJDetail (ObjID,Code,Name,OriginValue,EndValue,UseYears,JRate,ZJType,"
                             "ZJMethod,BeginDate,DelFlag,DelDate,PID,ZJDate,ZJYear,ZJMonth) Select ID,Code,Name,"
                             "OriginValue,EndValue,UseYears,JRate,ZJType,ZJMethod,BeginDate,DelFlag,DelDate,") +
                         QString::number(pid) + QStringLiteral(",#") + zjDate + QStringLiteral("#,") +
                         QString::number(lngYear) + u',' + QString::number(lngMonth) +
                         QStringLiteral(" From EquipMent Where 1=1 ") + cond;
        if (db.DBType == 1) insert.replace(u'#', u'\'');
        if (!run.exec(insert)) return false;
        RecordsetPtr rs = run.open(
            QStringLiteral("Select ID,ObjID,Code,ZJType,ZJMethod,UseYears,DelFlag,BeginDate,DelDate,OriginValue,EndValue,"
                           "JRate From Equip_ZJDetail Where ZJYear=? And ZJMonth=?"),
            period);
        if (!rs) return false;

        const QString save = QStringLiteral(
            "Update Equip_ZJDetail Set SYYears=?,SYMonths=?,CurMonthZJVal=?,CurVal=?,LjZjVal=?,CurYearZJVal=? Where ID=?");
        const long count = rs->RecordCount();
        QSet<qlonglong> booked;
        booked.reserve(count);
        long done = 0;
        int shown = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            ++done;
            clsZJF zjf;
            zjf.CalcDate = zjDate;
            try {
                zjf.Serial(true, *rs);
            } catch (const VbError& e) {
                // One asset that cannot be computed stays out of the month; the others are booked.
                Err::Clear();
                WriteErrLog(kRptWho, QStringLiteral("AutoEquipZJF"), rs->FieldText(2), e.Description);
                ++skipped;
                if (!run.exec(QStringLiteral("Delete From Equip_ZJDetail Where ID=?"), {rs->Fields(0)})) return false;
                continue;
            }
            if (!run.exec(save, {qlonglong(zjf.SYYears), qlonglong(zjf.SYMonths), zjf.CurMonthZJVal, zjf.CurVal,
                                 zjf.LjZjVal, zjf.CurYearZJVal, qlonglong(zjf.ID)}))
                return false;
            booked.insert(rs->Fields(1).toLongLong());
            ++rows;
            const int percent = int(std::lround(done * 100.0 / count));
            if (percent != shown) {
                shown = percent;
                SetProgressValue(percent);
            }
        }
        rs.reset();

        const QVariantList pidParam{qlonglong(pid)};
        if (!run.exec(QStringLiteral("Delete From Equip_FY Where ZJID=?"), pidParam)) return false;
        if (!run.exec(QStringLiteral("Insert Into Equip_FY (ObjID,ZJID,ZJF,TJDate,FYLY) Select ObjID,PID,CurMonthZJVal,"
                                     "ZJDate,'折旧费' As FYLY From Equip_ZJDetail Where ZJYear=? And ZJMonth=?"),
                      period))
            return false;
        // Only totals that change are written: a register row is wide.
        if (!run.exec(QStringLiteral("Update EquipMent Set SumZJVal=(Select Coalesce(Sum(D.CurMonthZJVal),0) From "
                                     "Equip_ZJDetail D Where D.ObjID=EquipMent.ID) Where ID In (Select ObjID From "
                                     "Equip_ZJDetail Where ZJYear=? And ZJMonth=?) And Coalesce(SumZJVal,0)<>(Select "
                                     "Coalesce(Sum(D.CurMonthZJVal),0) From Equip_ZJDetail D Where D.ObjID=EquipMent.ID)"),
                      period))
            return false;
        for (qlonglong id : before) {
            if (booked.contains(id)) continue;
            if (!UpdateEquipSumZJF(long(id), &db)) {
                run.failedSql = QStringLiteral("UpdateEquipSumZJF");
                run.failedErr = db.ErrText();
                return false;
            }
        }
        return true;
    };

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
    SetProgressOff();
    if (!ok) {
        WriteErrLog(kRptWho, QStringLiteral("AutoEquipZJF"), run.failedSql, run.failedErr);
        result.message = QStringLiteral("计提折旧失败，本次计提已全部撤销：") + run.failedErr;
        MsgBox(result.message, vbExclamation);
        return result;
    }
    result.ok = true;
    result.pid = pid;
    result.rows = rows;
    result.skipped = skipped;
    return result;
}

ZJRunResult AutoEquipZJF(const QString&, QString& strCondition) {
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
    if (!gDbData) {
        WriteErrLog(kRptWho, QStringLiteral("AutoEquipZJF"), QString(), QStringLiteral("no account set is open"));
        return result;
    }
    return EquipZJFOfMonth(*gDbData, year, month, strCondition);
}

void AnlyEquipZJF(RecordsetPtr& rs, GridModel* grid, const QString& strBegin, const QString& strEnd,
                  QString& strCondition, long lngType, long lngHideBF) {
    clsDbAdo* db = gDbData.get();
    if (!db) return;
    SetProgressOn(QStringLiteral("正在计算折旧费"));
    const QString work = MakeUserTable(QStringLiteral("Equip_ZJF"), false, QString());
    ZjfRun run{*db, {}, {}};

    QString cond = Trim(strCondition);
    if (!cond.isEmpty() && Left(cond, 3).toLower() != QLatin1String("and")) cond = QStringLiteral(" And ") + cond;
    if (lngHideBF == 1) cond += QStringLiteral(" And DelFlag=0");
    strCondition = cond;

    auto fill = [&]() -> bool {
        if (!run.exec(QStringLiteral("Delete From ") + work)) return false;
        if (!run.exec(QStringLiteral("Insert   Into   ") + work +
                      QStringLiteral("  (ID,Code,Name,OriginValue,EndValue,UseYears,JRate,ZJType,ZJMethod,BeginDate,DelFlag,"
                                     "DelDate) Select ID,Code,Name,OriginValue,EndValue,UseYears,JRate,ZJType,ZJMethod,"
                                     "BeginDate,DelFlag,DelDate From EquipMent  Where ZJType>0 ") +
                      cond))
            return false;
        RecordsetPtr rows = run.open(QStringLiteral("Select * From ") + work);
        if (!rows) return false;
        const QString atEnd = QStringLiteral("Update ") + work +
                              QStringLiteral(" Set CurMonthZJVal=?, LjZjVal=?,SYYears=?,SYMonths=?,CurVal=?,"
                                             "CurYearZJVal=? Where ID=?");
        const QString atStart = QStringLiteral("Update ") + work +
                                QStringLiteral(" Set CurMonthZJVal1=?, LJZJVal1=?,SYYears1=?,SYMonths1=?,CurVal1=?,"
                                               "CurYearZJVal1=? Where ID=?");
        const long count = rows->RecordCount();
        long done = 0;
        int shown = 0;
        for (; !rows->Eof(); rows->MoveNext()) {
            ++done;
            const QVariant id = rows->Fields(QStringLiteral("ID"));
            for (const auto& [date, sql] : {std::pair{strEnd, atEnd}, std::pair{strBegin, atStart}}) {
                clsZJF zjf;
                zjf.CalcDate = date;
                try {
                    zjf.Serial(true, *rows);
                } catch (const VbError& e) {
                    // An asset that cannot be computed stays out of the analysis; the others go on.
                    Err::Clear();
                    WriteErrLog(kRptWho, QStringLiteral("AnlyEquipZJF"),
                                CStr(rows->Fields(QStringLiteral("Code"))) + QStringLiteral(" CalcDate=") + date,
                                e.Description);
                    if (!run.exec(QStringLiteral("Delete From ") + work + QStringLiteral(" Where ID=?"), {id})) return false;
                    break;
                }
                if (!run.exec(sql, {zjf.CurMonthZJVal, zjf.LjZjVal, qlonglong(zjf.SYYears), qlonglong(zjf.SYMonths),
                                    zjf.CurVal, zjf.CurYearZJVal, id}))
                    return false;
            }
            const int percent = int(std::lround(done * 100.0 / count));
            if (percent != shown) {
                shown = percent;
                SetProgressValue(percent);
            }
        }
        rows.reset();
        return run.exec(QStringLiteral("Update ") + work + QStringLiteral(" Set PeriodZJVal=LJZJVal-LJZJVal1 ")) &&
               run.exec(QStringLiteral("Update ") + work + QStringLiteral(" Set PeriodMonth=SYMonths-SYMonths1 "));
    };

    bool ok = db->BeginTrans();
    if (!ok) {
        run.failedSql = QStringLiteral("BeginTrans");
        run.failedErr = db->ErrText();
    } else {
        try {
            ok = fill();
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
        if (grid) grid->SetRows(grid->FixedRows());
        rs.reset();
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
    const QString join = QStringLiteral(" FROM EquipMent AS E RIGHT JOIN ") + work + QStringLiteral(" AS Z ON E.ID = Z.ID ");
    QString sql;
    if (lngType == 1) {
        sql = QStringLiteral("SELECT UseDepartMent,") + sums + join + QStringLiteral(" Group By UseDepartMent");
    } else if (lngType == 2) {
        sql = QStringLiteral("SELECT EquipType,") + sums + join + QStringLiteral(" Group By EquipType");
    } else if (DBVer >= 16) {
        sql = QStringLiteral("SELECT E.*, Z.SYYears, Z.SYMonths, Z.CurVal, Z.CurMonthZJVal,Z.CurYearZJVal, Z.LJZJVal, "
                             "Z.SYYears1, Z.SYMonths1, Z.CurVal1, Z.CurMonthZJVal1,Z.CurYearZJVal1, "
                             "Z.LJZJVal1,Z.PeriodZJVal,Z.PeriodMonth") +
              join;
    } else {
        sql = QStringLiteral("SELECT E.*, Z.SYYears, Z.SYMonths, Z.CurVal, Z.CurMonthZJVal, Z.LJZJVal") + join;
    }
    rs = db->OpenRs(sql);
    if (!rs) WriteErrLog(kRptWho, QStringLiteral("AnlyEquipZJF"), sql, db->ErrText());
    // No asset qualifies: the grid keeps nothing of an earlier result.
    if (rs && rs->RecordCount() > 0) LoadGridByRsSum(grid, rs.get(), false, true, true, 0, 0, 0);
    else if (grid) grid->SetRows(grid->FixedRows());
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
