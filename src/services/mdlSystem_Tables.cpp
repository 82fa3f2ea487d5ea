// The table helpers of mdlSystem: pick-list texts, column and group lists, work tables, existence tests,
// row counts, and the opening of the backup and restore window.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/ui/MsgBox.h"
#include "services/CalcParmDict.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

RecordsetPtr tblOpenData(const QString& sql) { return gDbData ? gDbData->OpenRs(sql) : nullptr; }

} // namespace

QString GetTypeListString(const QString& listCode, const QString& table, const QString&) {
    const QString sql =
        !table.isEmpty()
            ? QStringLiteral("Select *  From ") + table + QStringLiteral(" Order By OrderNo")
            : QStringLiteral("SELECT Pub_TypeDetail.*, Pub_TypeList.Code") +
                  QStringLiteral(" FROM Pub_TypeDetail INNER JOIN Pub_TypeList ON Pub_TypeDetail.ObjID = Pub_TypeList.ID ") +
                  QStringLiteral(" Where Pub_TypeList.Code =") + SqlQuote(listCode) +
                  QStringLiteral(" Order By Pub_TypeDetail.OrderNo");
    RecordsetPtr rs = tblOpenData(sql);
    if (!rs) return QString();
    QString text;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString name = CStr(rs->Fields(QStringLiteral("Name")));
        if (!name.isEmpty()) text += QStringLiteral("|") + name;
    }
    rs->Close();
    return QStringLiteral("|") + text;
}

QString LoadGridDispList(long gridType, CalcParmDict& dict, const QString& fieldName) {
    QString text;
    RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From GridDisp Where GridType =") +
                                              QString::number(gridType) + QStringLiteral(" Order By OrderNo"))
                             : nullptr;
    if (rs) {
        for (; !rs->Eof(); rs->MoveNext()) {
            text += QStringLiteral("|") + CStr(rs->Fields(fieldName));
            const QString key = CStr(rs->Fields(QStringLiteral("Key")));
            const QString caption = CStr(rs->Fields(QStringLiteral("Caption")));
            if (key.isEmpty() || caption.isEmpty() || dict.Exists(key)) continue;
            clsCalcParm item;
            item.Key = key;
            item.Name = caption;
            dict.Add(key, item);
        }
        rs->Close();
    }
    if (!text.startsWith(u'|')) text = QStringLiteral("|") + text;
    return text;
}

QString GetCalcParmKey(const CalcParmDict& dict, const QString& name) {
    if (name.isEmpty()) return QString();
    for (const clsCalcParm& item : dict)
        if (item.Name == name) return item.Key;
    return QString();
}

void LoadCalcParms(const QString& table, CalcParmDict& dict) {
    RecordsetPtr rs = tblOpenData(QStringLiteral("Select * From ") + table + QStringLiteral("  Order By OrderNo"));
    if (!rs) return;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString id = CStr(rs->Fields(QStringLiteral("ID")));
        if (id.isEmpty()) continue;
        clsCalcParm item;
        item.Key = id + QStringLiteral("K");
        item.Name = CStr(rs->Fields(QStringLiteral("Name")));
        dict.Add(item.Key, item);
    }
    rs->Close();
}

QString GetFieldList(const QString& table) {
    if (table.isEmpty()) return QString();
    RecordsetPtr rs = tblOpenData(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i)
        if (rs->Field(i).Type != FieldType::Binary) names << rs->Field(i).Name;
    rs->Close();
    return names.join(u',');
}

QString MakeUserTable(const QString& table, bool force, const QString& suffix) {
    const QString perUser = table + Format(qlonglong(UserID), QStringLiteral("000")) + suffix;
    const QString name = !force && gDbData && gDbData->DBType == 0 ? table : perUser;
    if (!gDbData || !IsPlainIdent(table) || !IsPlainIdent(name)) return name;
    clsDbAdo& db = *gDbData;
    // The copy is the connection's own (a temporary table, found before the account set's table of the
    // same name) and starts empty: an analysis a user only reads leaves the account set as it was, and
    // rows an older version left in the shared table are neither read nor deleted.
    if (db.DBType == 1) {
        db.ExecSQL(QStringLiteral("Drop Table If Exists pg_temp.") + name, 600);
        // The defaults and the serial ID come along: the analyses rely on number columns starting at 0. The ID
        // draws from a temporary sequence of its own: the table's sequence would move, and so the account set.
        // Run as a block, so that the statement's LIKE reaches the server as written.
        const QString copy = name.toLower();
        const QString block = QStringLiteral(
            "DECLARE c text; s text; BEGIN "
            "EXECUTE 'Create Temp Table %1 (Like %2 Including All)'; "
            "FOR c IN SELECT a.attname FROM pg_attribute a JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
            "WHERE a.attrelid = to_regclass('pg_temp.%1') AND strpos(pg_get_expr(d.adbin, d.adrelid), 'nextval(') = 1 LOOP "
            "s := '%1_' || c || '_seq'; "
            "EXECUTE format('Create Temp Sequence %I Owned By pg_temp.%1.%I', s, c); "
            "EXECUTE format('Alter Table pg_temp.%1 Alter Column %I Set Default nextval(%L)', c, 'pg_temp.' || s); "
            "END LOOP; END").arg(copy, table);
        db.ExecSQL(QStringLiteral("DO '") + QString(block).replace(u'\'', QStringLiteral("''")) + u'\'', 600);
        return name;
    }
    // The file's copy keeps its table's definition: declared types, defaults and text that compares without case.
    RecordsetPtr rs = db.OpenRsParams(
        QStringLiteral("Select sql From sqlite_master Where type='table' And name=? COLLATE NOCASE"), {table});
    const QString ddl = rs && !rs->Eof() ? CStr(Nz(rs->Fields(0), QString())) : QString();
    const qsizetype open = ddl.indexOf(u'(');
    if (open < 0) return name;
    db.ExecSQL(QStringLiteral("Drop Table If Exists temp.") + name, 600);
    db.ExecSQL(QStringLiteral("Create Temp Table ") + name + u' ' + ddl.mid(open), 600);
    return name;
}

bool IsExistRs(const QString& table, const QString& value, const QString& field) {
    const QString sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + field +
                        QStringLiteral(" =") + SqlQuote(value);
    RecordsetPtr rs = tblOpenData(sql);
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("IsExistRs"), value,
                    gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
        return false;
    }
    const bool found = !rs->Eof();
    rs->Close();
    return found;
}

long GetRsCount(const QString& fromText) {
    RecordsetPtr rs = tblOpenData(QStringLiteral("Select Count(*) From ") + fromText);
    if (!rs || rs->Eof() || rs->FieldCount() < 1) return 0;
    return static_cast<long>(Round(Val(CStr(rs->Fields(0)))));
}

bool ConfirmRestore(long restore, long modal) {
    QWidget* owner = MainWindow();
    if (CheckAccountSetPerm(restore == 0 ? MsgIDBackup : MsgIDRestore)) return false;
    if (restore != 0) {
        if (MsgBox(QStringLiteral("恢复必须关掉当前窗口,是否继续恢复？"), vbYesNo) != vbYes) return false;
        // The account set stays connected: the restore swaps the data in only when it succeeded, so a
        // cancelled or failed restore leaves it usable.
        if (auto* mdi = owner ? owner->findChild<QMdiArea*>() : nullptr)
            if (QMdiSubWindow* sub = mdi->currentSubWindow()) sub->close();
    }
    return BackRestoreWindow() && BackRestoreWindow()(owner, restore == 0 ? 0 : 1, modal);
}

std::function<bool(QWidget* owner, long operType, long modal)>& BackRestoreWindow() {
    static std::function<bool(QWidget*, long, long)> window;
    return window;
}
