// The equipment income and cost statistics and the movement registers of fixed assets and stock items.
#include <QDateTime>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "assets/mdlRpt.h"
#include "grid/mdlGridEx.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kIncWho = QStringLiteral("mdlRpt");

// A range bound as a date literal of the account set's dialect. An end at midnight takes in its whole
// day, so that a month row or a movement of the last day is counted.
QString incBound(const clsDbAdo& db, const QString& text, bool end) {
    QString value = text.trimmed();
    if (IsDate(value)) {
        QDateTime d = CDate(value);
        if (end && d.time() == QTime(0, 0)) d.setTime(QTime(23, 59, 59));
        value = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // Only the bound is quoted here: a "#" typed into a filter value stays a character of that value.
    const QChar q = db.DBType == 1 ? QChar(u'\'') : QChar(u'#');
    return q + value.remove(q) + q;
}

// The grid shows the result or, with nothing to show, no rows of an earlier run.
void incLoad(const RecordsetPtr& rs, GridModel* grid, bool subtotals, bool total) {
    if (!grid) return;
    if (rs && rs->RecordCount() > 0) LoadGridByRsSum(grid, rs.get(), subtotals, total, true, 0, 0, 0);
    else grid->SetRows(grid->FixedRows());
}

} // namespace

QString RptColumnsExcept(clsDbAdo& db, const QString& table, const QStringList& except, const QString& alias) {
    QStringList columns;
    if (!IsPlainIdent(table)) return QString();
    if (RecordsetPtr shape = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0")))
        for (int i = 0; i < shape->FieldCount(); ++i)
            if (!except.contains(shape->Field(i).Name, Qt::CaseInsensitive)) columns << alias + u'.' + shape->Field(i).Name;
    return columns.join(u',');
}

double RptFieldNumber(const QVariant& v) {
    if (v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toDouble();
    default:
        return Val(CStr(v));
    }
}

void AnlySBTJ(RecordsetPtr& rs, GridModel* grid, const QString& strBegin, const QString& strEnd, const QString& strFilter) {
    clsDbAdo* db = gDbData.get();
    if (!db) return;
    SetProgressOn(QStringLiteral("正在进行设备统计"));
    // Every step goes on after a failure: the statistics show what they could gather.
    auto step = [&](const QString& statement) {
        if (db->ExecSQL(statement)) return true;
        WriteErrLog(kIncWho, QStringLiteral("AnlySBTJ"), statement, QStringLiteral("可能有数据字段溢出") + db->ErrText());
        return false;
    };
    const QString hours = MakeUserTable(QStringLiteral("Anly_SBFYTJ"), true, QStringLiteral("1"));
    const QString income = MakeUserTable(QStringLiteral("Anly_SBFYTJ"), true, QStringLiteral("2"));
    const QString cost = MakeUserTable(QStringLiteral("Anly_SBFYTJ"), true, QStringLiteral("3"));

    QString filter = strFilter.toLower().trimmed();
    if (!filter.isEmpty()) filter = (filter.left(3) == QLatin1String("and") ? QStringLiteral("  ") : QStringLiteral(" and ")) + filter;
    // The filter rows hold the asset's fields (code, name, department, category), which the running and
    // cost rows lack: they choose the assets whose rows are summed. A column of the source rows (ObjID)
    // still names that row's own.
    if (!filter.isEmpty()) filter = QStringLiteral(" and ObjID In (Select ID From EquipMent Where 1=1 ") + filter + u')';
    const QString from = incBound(*db, strBegin, false), to = incBound(*db, strEnd, true);
    auto range = [&](const QString& column) {
        return QStringLiteral(" And   ") + column + QStringLiteral(" >= ") + from + QStringLiteral("  And ") + column +
               QStringLiteral(" <= ") + to + u' ';
    };
    step(QStringLiteral("Insert into ") + hours +
         QStringLiteral("(ObjID,LJYZHours) SELECT ObjID,Sum(LJYZHours) as LJYZHours From Equip_Days Where 1=1 ") + filter +
         range(QStringLiteral("MonthN")) + QStringLiteral(" GROUP BY  ObjID"));
    step(QStringLiteral("Insert into ") + income +
         QStringLiteral("(ObjID,InMoney) SELECT ObjID,Sum(YZMoney) as InMoney From Equip_Days Where 1=1 ") + filter +
         range(QStringLiteral("MonthN")) + QStringLiteral(" GROUP BY  ObjID"));
    // An empty cost column adds nothing, instead of emptying its row's cost.
    step(QStringLiteral("Insert into ") + cost +
         QStringLiteral("(ObjID,OutMoney) SELECT ObjID,Sum(Coalesce(ZJF,0)+Coalesce(GPSF,0)+Coalesce(RYFY,0)+"
                        "Coalesce(RANYOU,0)+Coalesce(WXF,0)+Coalesce(RHYF,0)+Coalesce(WXHJXF,0)+Coalesce(WXCLF,0)) as "
                        "OutMoney From Equip_FY Where 1=1 ") +
         filter + range(QStringLiteral("TJDate")) + QStringLiteral(" GROUP BY  ObjID"));

    // The register is only read: each asset's own columns, with this range's figures (0 where it has none)
    // in place of the three the register keeps, so that running the statistics writes nothing. Every
    // asset with a figure in the range is listed: one that only cost (its depreciation, a repair) or only
    // ran too; its profit rate stays empty without income.
    const QString columns = RptColumnsExcept(
        *db, QStringLiteral("EquipMent"), {QStringLiteral("LJYZHours"), QStringLiteral("InMoney"), QStringLiteral("OutMoney")},
        QStringLiteral("E"));
    const QString h = QStringLiteral("Coalesce(H.LJYZHours,0)"), in = QStringLiteral("Coalesce(I.InMoney,0)"),
                  out = QStringLiteral("Coalesce(C.OutMoney,0)");
    const QString sql = QStringLiteral("Select ") + columns + (columns.isEmpty() ? QString() : QStringLiteral(",")) + h +
                        QStringLiteral(" As LJYZHours,") + in + QStringLiteral(" As InMoney,") + out + QStringLiteral(" As OutMoney,") +
                        in + u'-' + out + QStringLiteral(" As YKMoney,Case When ") + in + QStringLiteral("<>0 Then (") + in + u'-' +
                        out + QStringLiteral(")/") + in + QStringLiteral(" End As PerYK From EquipMent E Left Join ") + hours +
                        QStringLiteral(" H On H.ObjID=E.ID Left Join ") + income + QStringLiteral(" I On I.ObjID=E.ID Left Join ") +
                        cost + QStringLiteral(" C On C.ObjID=E.ID Where ") + in + QStringLiteral("<>0 Or ") + out +
                        QStringLiteral("<>0 Or ") + h + QStringLiteral("<>0 Order By E.ID");
    rs = db->OpenRs(sql);
    if (!rs) WriteErrLog(kIncWho, QStringLiteral("AnlySBTJ"), sql, QStringLiteral("可能有数据字段溢出") + db->ErrText());
    incLoad(rs, grid, false, true);
    SetProgressOff();
}

namespace {
// The in and out documents (设备出库单 6027, 设备入库单 6073) go through a flow only where their kind asks for
// one; without the system database the register keeps to concluded documents.
bool ioDocumentsNeedApproval() {
    const RecordsetPtr rs =
        gDbSys ? gDbSys->OpenRs(QStringLiteral("Select Max(NeedAuth) From DBTblList Where GridType In (6027,6073)")) : nullptr;
    return !rs || rs->Eof() || Val(CStr(rs->Fields(0))) != 0;
}

// The register's order: the insert numbers the rows by their key, date and movement ID (null keys first
// on both engines, as the register's rule for them assumes), so reading by ID needs no sort.
const QString kIOOrder = QStringLiteral(" Order By ID");
const QString kIOColumns = QStringLiteral(
    "Vender,EmpMan,BuyDate,Department,UseDepartMent,SumMary,BillDate,SJSubject,LBSubject,EquipType,LYType,ZCIOType,Code,"
    "Name,BarCode,XHType,BGMan,Unit,Price,SumP, AccountType,  GroupID,AmountEx,Amount1,SumP1,Amount2,SumP2");
}

void AnlyEquipIO(RecordsetPtr& rs, GridModel* grid, const QString& strBegin, const QString& strEnd,
                 const QString& strEquipType, QString& strFilter, long lngShowXJ, long lngShowZJ) {
    clsDbAdo* db = gDbData.get();
    if (!db) return;
    SetProgressOn(QStringLiteral("正在进行库存物资登记分析"));
    const QString who = QStringLiteral("AnlyEquipIO");
    QString sql;
    auto fail = [&](const QString& err) {
        WriteErrLog(kIncWho, who, sql, err);
        SetProgressOff();
    };

    const QString table = MakeUserTable(QStringLiteral("Anly_EquipIO"), false, QString());
    DBAdoDelTable(db, table);
    rs = db->OpenRs(QStringLiteral("Select * From ") + table);
    const bool fixed = strEquipType == QStringLiteral("固定资产");
    // A movement counts once concluded; a line of an in or out document of a kind without approval counts
    // once saved, unless it waits in a flow. Fixed assets move on those documents too, beside their own.
    const QString columns = QStringLiteral("ID,") + kIOColumns + QStringLiteral(",AuthStatus");
    const QString concluded = QStringLiteral(" Where AuthStatus='办理审结'");
    const QString lines = QStringLiteral("Select ") + columns + QStringLiteral(" From v_Equip_ZCIOEx") +
                          (ioDocumentsNeedApproval() ? concluded
                                                     : QStringLiteral(" Where Coalesce(AuthStatus,'')<>'等待办理'"));
    const QString view = QStringLiteral("(") +
                         (fixed ? QStringLiteral("Select ") + columns + QStringLiteral(" From v_Equip_ZCOper") + concluded +
                                      QStringLiteral(" Union All ")
                                : QString()) +
                         lines + QStringLiteral(") As M");
    const QString perm = GetGroupPermSql(QStringLiteral("Sys_UGroup"), QStringLiteral("GroupID"));
    QString w;
    strFilter = strFilter.trimmed();
    if (strFilter.isEmpty()) w = QStringLiteral("1=1 And ");
    else if (strFilter.left(3).toLower() == QLatin1String("and")) w = QStringLiteral("1=1 ") + strFilter + QStringLiteral(" And ");
    else w = strFilter + QStringLiteral(" And ");
    w += QStringLiteral("EquipType=") + SqlQuote(strEquipType) + QStringLiteral(" And ");
    if (!perm.isEmpty()) w += perm + QStringLiteral(" And ");
    // The rows are numbered in the register's order, so that the walk and the result read them by ID and the
    // balances are written page after page. A file's table numbers them as the sorted rows arrive; a server
    // user's copy of the work table has no numbering of its own. MemoF (purchase date, handler and supplier)
    // is written with the rows rather than by two more passes over them.
    const QString order = QStringLiteral("Coalesce(Name+'_'+XHType,''),BillDate,ID");
    const bool numbered = db->DBType == 0;
    sql = QStringLiteral(" Insert   into   ") + table + (numbered ? QStringLiteral("   (NameX,") : QStringLiteral("   (ID,NameX,")) +
          kIOColumns + QStringLiteral(",MemoF ) Select ") +
          (numbered ? QString() : QStringLiteral("Row_Number() Over (Order By ") + order + QStringLiteral(") As ID,")) +
          QStringLiteral("Name+'_'+XHType As NameX,") + kIOColumns + QStringLiteral(",BuyDate+'_'+EmpMan+'_'+Vender From   ") +
          view + QStringLiteral("   Where ") + w + QStringLiteral("  BillDate >= ") + incBound(*db, strBegin, false) +
          QStringLiteral(" And   BillDate <= ") + incBound(*db, strEnd, true) + u' ' +
          (numbered ? QStringLiteral(" Order By ") + order : QString());
    // The dates come from the account set's own tables, already in the stored form: no per-row check.
    if (!db->ExecSQLIsoDates(sql, table)) WriteErrLog(kIncWho, who, sql, db->ErrText());

    // The running balances in the register's order, all written or none.
    sql = QStringLiteral("Select ID,NameX,Amount1,Amount2,SumP1,SumP2 From ") + table + kIOOrder;
    RecordsetPtr rows = db->OpenRs(sql);
    if (!rows) return fail(db->ErrText());
    const QString update = QStringLiteral("Update ") + table + QStringLiteral(" set Amount3=?,SumP3=? where ID=?");
    DbTransaction tx(db);
    if (!tx.Open()) return fail(db->ErrText());
    // Numbers straight from the row store; anything else (a number kept as text, a Null) as Val reads it.
    auto num = [&](int i) {
        const Recordset::Number n = rows->FieldNumber(i);
        return n.kind == Recordset::Number::Whole ? double(n.whole) : n.kind == Recordset::Number::Real ? n.real : RptFieldNumber(rows->Fields(i));
    };
    double qty = 0, value = 0;
    QString last;
    for (; !rows->Eof(); rows->MoveNext()) {
        const QVariant name = rows->Fields(1);
        const QString key = CStr(name);
        const double in = num(2), out = num(3), inP = num(4), outP = num(5);
        // A Null key never starts a new item: it continues the balance of the row before it.
        if (!fixed && !name.isNull() && key != last) {
            qty = in - out;
            value = inP - outP;
        } else {
            qty += in - out;
            value += inP - outP;
        }
        last = key;
        if (!db->ExecSQLParams(update, {qty, value, rows->Fields(0)})) {
            sql = update;
            return fail(db->ErrText());
        }
    }
    rows.reset();
    sql = QStringLiteral("CommitTrans");
    if (!tx.Commit()) return fail(db->ErrText());
    sql = QStringLiteral("Select * From ") + table + kIOOrder;
    rs = db->OpenRs(sql);
    if (!rs) return fail(db->ErrText());
    incLoad(rs, grid, lngShowXJ != 0, lngShowZJ != 0);
    SetProgressOff();
}
