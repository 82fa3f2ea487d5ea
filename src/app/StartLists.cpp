/*
 * Fills the in-memory lists an opened account set works with. InitSysComboList reads the type list
 * through the connection it is given, then calls InitSysParms, which reads units, currencies and
 * parameters through gDbData. The type, unit and currency dictionaries are emptied before their
 * queries run, so a failed read leaves them empty, with an error log entry, and does not keep rows
 * of the previous account set.
 */
#include "app/StartLists.h"

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "app/SystemSetup.h"
#include "util/mdlFile.h"
#include "util/vb.h"

namespace {

const QString kStartListsModule = QStringLiteral("mdlSystem");

QString listText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Fills one dictionary of units or currencies; gives the base unit of the last row.
QString loadUnits(const QString& sql, QHash<QString, clsUnit>& dict) {
    dict.clear();
    QString base;
    RecordsetPtr rs = gDbData ? gDbData->OpenRs(sql) : nullptr;
    if (!rs) {
        if (gDbData) WriteErrLog(kStartListsModule, QStringLiteral("InitSysParms"), sql, gDbData->ErrText());
        return base;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        clsUnit u;
        u.BaseUnit = listText(rs->Fields(QStringLiteral("BaseUnit")));
        u.Name = listText(rs->Fields(QStringLiteral("Name")));
        u.dXS = Val(listText(rs->Fields(QStringLiteral("XS"))));
        // Set before the duplicate check, so a skipped row still decides the base: BaseUnit A in
        // the first row and B in the second return B, even when both rows have the same name.
        base = u.BaseUnit;
        const QString key = UnitKey(u.Name);
        if (dict.contains(key)) {
            WriteErrLog(kStartListsModule, QStringLiteral("InitSysParms"), sql,
                        QStringLiteral("duplicate name ") + u.Name);
            continue;
        }
        dict.insert(key, u);
    }
    rs->Close();
    return base;
}

} // namespace

void InitSysComboList(clsDbAdo& db) {
    if (gDbData) GetDBVer(gDbData.get());
    ComboListDict.clear();
    TypeListDict.clear();
    const QString sql = QStringLiteral("Select * From Pub_TypeList Order By ID");
    if (RecordsetPtr rs = db.OpenRs(sql)) {
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString code = listText(rs->Fields(QStringLiteral("Code")));
            TypeListDict.insert(code.toLower());
            QString key = listText(rs->Fields(QStringLiteral("DataField")));
            if (key.isEmpty()) key = QStringLiteral("ID");
            // NotDropDown is read only when DBVer is above 12; at 12 or lower the row counts as 0,
            // a drop-down.
            const long notDropDown =
                DBVer > 12 ? static_cast<long>(Round(Val(listText(rs->Fields(QStringLiteral("NotDropDown")))))) : 0;
            // A repeated code keeps the definition of its first row by ID.
            if (notDropDown != 0 || ComboListDict.contains(code.toLower())) continue;
            clsCalcParm p;
            p.Name = listText(rs->Fields(QStringLiteral("tblName")));
            p.Key = key;
            p.Func = QStringLiteral("null");
            ComboListDict.insert(code.toLower(), p);
        }
        rs->Close();
    } else {
        WriteErrLog(kStartListsModule, QStringLiteral("InitSysComboList"), QString(), db.ErrText());
    }
    InitSysParms();
    SubVersion = 6;
}

void InitSysParms() {
    loadUnits(QStringLiteral("Select * From Sys_UnitTran Order By OrderNo"), UnitDict);
    const QString baseMoney = loadUnits(QStringLiteral("Select * From Sys_MoneyTran Order By OrderNo"), MoneyDict);
    LoadParmSet();
    DftMoneyType = baseMoney.isEmpty() ? QStringLiteral("人民币") : baseMoney;
}

// Gives 0 without a connection, after a failed read and when no row matches; of several matches
// the first row counts.
long GetIDByCode(const QString& code, const QString& tableName) {
    if (!gDbData) return 0;
    RecordsetPtr rs =
        gDbData->OpenRs(QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where Code=") + SqlQuote(code));
    if (!rs || rs->RecordCount() == 0) return 0;
    return static_cast<long>(Round(Val(listText(rs->Fields(QStringLiteral("ID"))))));
}
