/*
 * Fills the browser configuration from database rows before the window reads it. Init starts from
 * a product-parameter row and InitEx from a row of one of three layout tables; both finish in
 * InitDBTbl, which looks up DBTblList by the grid type just settled and lays its values over the
 * earlier ones. A missing row or column changes nothing, so defaults and earlier values stay in
 * place. Setters whose fields these steps also write have to be called afterwards, or their values
 * are replaced.
 */
#include "browser/BrowserConfig.h"

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

namespace {

// A column the row lacks leaves the field as it was; a null reads as empty text or 0.
void cfgText(const Recordset* rs, const char* column, QString& into) {
    if (!rs || rs->Eof()) return;
    const int i = rs->FieldIndex(QString::fromLatin1(column));
    if (i < 0) return;
    const QVariant v = rs->Fields(i);
    into = v.isNull() ? QString() : v.toString();
}

// A null in the column sets 0, which also replaces a default such as the grid type derived from
// lType; only an absent row or column keeps the old number.
void cfgNumber(const Recordset* rs, const char* column, long& into) {
    if (!rs || rs->Eof()) return;
    const int i = rs->FieldIndex(QString::fromLatin1(column));
    if (i < 0) return;
    const QVariant v = rs->Fields(i);
    into = v.isNull() ? 0 : long(Round(Val(v.toString())));
}

// Null stands for both a closed system database and a query without rows. Callers pass it straight
// to cfgText and cfgNumber, which then leave their fields alone.
RecordsetPtr cfgRow(const QString& sql) {
    if (!gDbSys || !gDbSys->IsOpen()) return nullptr;
    RecordsetPtr rs = gDbSys->OpenRs(sql);
    if (rs && rs->Eof()) return nullptr;
    return rs;
}

} // namespace

void BrowserConfig::Init(long lType, QWidget* frmP) {
    mlngSoftID = lType;
    mfrmOwner = frmP;
    // A provisional grid type for a window with an opener: lType 5 gives 15 until a GridType
    // column replaces it. It is set even for lType 0, where the load ends on the next line.
    if (frmP) mlngGridType = lType + 10;
    if (lType == 0) return;
    const RecordsetPtr rs = cfgRow(QStringLiteral("select *  From SoftParm where SoftID= ") + QString::number(lType));
    cfgText(rs.get(), "Caption", mstrCaption);
    cfgText(rs.get(), "TableGroup", mstrTableGroup);
    cfgText(rs.get(), "TableName", mstrTableName);
    cfgText(rs.get(), "ViewName", mstrViewName);
    cfgText(rs.get(), "ParentKey", mstrParentKey);
    cfgNumber(rs.get(), "GridType", mlngGridType);
    cfgText(rs.get(), "StrIndex", mstrIndex);
    cfgText(rs.get(), "StrNavIndex", mstrNavIndex);
    mstrPropTable = QStringLiteral("TabPropInfo");
    mbShowNav = true;
    mbShowProp = true;
    mstrSqlCont.clear();
    mlngHideToolBar = 0;
    InitDBTbl();
}

void BrowserConfig::InitEx(long lType, const QString& strTable, QWidget* frmP) {
    mlngSoftID = lType;
    mfrmOwner = frmP;
    if (frmP) mlngGridType = lType + 10;
    if (lType == 0) return;
    const QString table = strTable.isEmpty() ? QStringLiteral("TypeList") : strTable;
    // The table name is the program's own: one of the three layout tables.
    static const QStringList known{QStringLiteral("TypeList"), QStringLiteral("DBTblList"), QStringLiteral("OrderList")};
    RecordsetPtr rs;
    // Only the spelling from the known list enters the statement. Any other name leaves rs null,
    // so no column is read, though the flags below are still set.
    for (const QString& k : known)
        if (k.compare(table, Qt::CaseInsensitive) == 0)
            rs = cfgRow(QStringLiteral("Select *  From ") + k + QStringLiteral(" where ID= ") + QString::number(lType));
    cfgText(rs.get(), "Name", mstrCaption);
    cfgText(rs.get(), "TableGroup", mstrTableGroup);
    mstrSourceTable = table;
    const QString lower = table.toLower();
    if (lower == QLatin1String("dbtbllist") || lower == QLatin1String("orderlist")) {
        if (lower == QLatin1String("orderlist")) cfgNumber(rs.get(), "OrderType", mlngOrderType);
        // Replaces the Name read above as caption, when the row has this column.
        cfgText(rs.get(), "Caption", mstrCaption);
        cfgText(rs.get(), "TGField", mstrParentKey);
        cfgText(rs.get(), "TGField", mstrGroupField);
        cfgText(rs.get(), "tblName", mstrTableName);
        cfgText(rs.get(), "TableView", mstrViewName);
        if (lower == QLatin1String("orderlist")) cfgText(rs.get(), "StrNavIndex", mstrNavIndex);
    } else {
        cfgText(rs.get(), "ParentKey", mstrParentKey);
        cfgText(rs.get(), "TableName", mstrTableName);
        cfgText(rs.get(), "ViewName", mstrViewName);
    }
    cfgNumber(rs.get(), "GridType", mlngGridType);
    cfgNumber(rs.get(), "GridTypeG", mlngGridTypeG);
    mstrPropTable = QStringLiteral("TabPropInfo");
    mbShowNav = false;
    mbShowProp = true;
    mstrSqlCont.clear();
    mlngHideToolBar = 0;
    // Must come after GridType has been read, because the lookup uses it as its key.
    InitDBTbl();
}

QVariant BrowserConfig::InitDBTbl() {
    // Copied ahead of the version test, so the layout designer's value is set even when the rest
    // is skipped.
    mlngDBTblGridType = mlngGridType;
    if (SysVerNo <= 1) return QVariant();
    const RecordsetPtr rs =
        cfgRow(QStringLiteral("select *  From DBTblList where GridType= ") + QString::number(mlngGridType));
    cfgText(rs.get(), "StrNavIndex", mstrNavIndex);
    cfgNumber(rs.get(), "MsgID", mlngMsgID);
    cfgText(rs.get(), "ParentPath", mstrParentPath);
    cfgText(rs.get(), "RptFileName", mstrRptFileName);
    cfgText(rs.get(), "TGField", mstrGroupField);
    cfgText(rs.get(), "PropIDList", mstrPropIDList);
    return QVariant();
}
