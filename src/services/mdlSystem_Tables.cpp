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
    const QString name = table + Format(qlonglong(UserID), QStringLiteral("000")) + suffix;
    if (!force && gDbData && gDbData->DBType == 0) return table;
    if (gDbData) {
        if (gDbData->IsExistTable(name)) gDbData->ExecSQL(QStringLiteral("Drop Table ") + name, 600);
        if (gDbData->DBType == 1) {
            // A server's copy by Select … Into would lose the column defaults (the analyses rely on number
            // columns starting at 0) and the serial ID; the file's copy keeps its table's definition.
            if (gDbData->OpenRs(QStringLiteral("Select vb_clone_table(") + SqlQuote(table) + QStringLiteral(", ") +
                                SqlQuote(name) + u')'))
                gDbData->ExecSQL(QStringLiteral("Insert Into ") + name + QStringLiteral(" Select * From ") + table, 600);
        } else {
            gDbData->ExecSQL(QStringLiteral("Select   *   into   ") + name + QStringLiteral("   From   ") + table, 600);
        }
    }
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
