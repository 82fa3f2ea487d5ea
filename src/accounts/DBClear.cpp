/*
 * Turns a module's stored table list into clearable items and empties the chosen ones in one
 * database transaction. LoadDBClearItems reads the list and ParseDBClearList splits it; the items
 * picked from it go to ClearDBItems, whose result words the message to show. Picture files are
 * noted while their rows still exist and removed only after the commit, because a rollback cannot
 * bring a file back.
 */
#include "accounts/DBClear.h"

#include <QRegularExpression>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "services/RowDependants.h"
#include "services/SysLog.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

// Text after the last semicolon is dropped, so an item has to end with one: "A:t1|t2;B:t3;" gives
// two items, "A:t1;B:t3" gives only A.
QList<DBClearItem> ParseDBClearList(const QString& tableList) {
    QList<DBClearItem> items;
    const QStringList pieces = tableList.split(QLatin1Char(';'));
    for (int i = 0; i + 1 < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        const int colon = int(piece.indexOf(QLatin1Char(':')));
        if (colon < 0)
            items.append({QString(), piece});
        else
            items.append({piece.left(colon), piece.mid(colon + 1)});
    }
    return items;
}

QList<DBClearItem> LoadDBClearItems(long softId) {
    if (!gDbSys) return {};
    RecordsetPtr rs =
        gDbSys->OpenRs(QStringLiteral("Select * From SoftParm Where SoftID=") + QString::number(softId));
    // A failed query and a module without a row both end as an empty list.
    if (!rs || rs->Eof()) return {};
    const QVariant v = rs->Fields(QStringLiteral("TableList"));
    return ParseDBClearList(v.isNull() ? QString() : CStr(v));
}

bool DBClearAllowed() {
    return !IsOperDenied(MsgIDUserSet, 1) && !IsOperDenied(MsgIDSysAdmin, 1);
}

QString DBClearDeniedText() {
    return AdminOnlyText();
}

QString DBClearResult::Message() const {
    if (!ok)
        return QStringLiteral("清除数据失败，没有清除任何数据！表[") + failedTable +
               QStringLiteral("]不能清除：") + error;
    QString text = QStringLiteral("清除数据成功！");
    if (!skipped.isEmpty())
        text += QStringLiteral("\n\n") + QStringLiteral("以下名称不是帐套中的表，已跳过：") +
                skipped.join(QStringLiteral("、"));
    return text;
}

DBClearResult ClearDBItems(clsDbAdo& db, const QList<DBClearItem>& items) {
    DBClearResult r;
    // Names come from a metadata row anyone with the system database can edit: only plain names of
    // tables that exist reach the statement.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Names skipped before the failure are dropped, so the result speaks only of the table that
    // stopped the run.
    const auto fail = [&](const QString& table, const QString& error) {
        db.RollbackTrans();
        r.ok = false;
        r.failedTable = table;
        r.error = error;
        r.skipped.clear();
        return r;
    };
    // No transaction is open when this fails, so it returns directly and not through fail, which
    // rolls back.
    if (!db.BeginTrans()) {
        r.error = db.ErrText();
        return r;
    }
    QStringList files;
    const bool decisions = db.IsExistTable(QStringLiteral("OA_AuthStep"));
    for (const DBClearItem& item : items) {
        QStringList named;
        for (const QString& raw : item.tables.split(QLatin1Char('|'))) {
            const QString name = raw.trimmed();
            if (name.isEmpty()) continue;
            // The pattern is tested first, so the table look-up only sees plain names. A name
            // repeated across items is reported once.
            if (!plainName.match(name).hasMatch() || !db.IsExistTable(name)) {
                if (!r.skipped.contains(name)) r.skipped << name;
                continue;
            }
            named << name;
        }
        // The records' tab rows, sheets, decisions and picture files go with them: nothing stays naming a
        // record that is gone, and a new record never takes over a cleared one's rows.
        for (const QString& name : TablesWithDependants(db, named)) {
            // Has to come before the delete: afterwards no row is left to tell which files it
            // named.
            files << PictureFilesOf(db, name);
            if (!db.ExecSQL(QStringLiteral("Delete From ") + name, 600)) return fail(name, db.ErrText());
            for (long kind : KindsOfTable(name))
                if (decisions && !db.ExecSQL(QStringLiteral("Delete From OA_AuthStep Where DBID=") + QString::number(kind), 600))
                    return fail(QStringLiteral("OA_AuthStep"), db.ErrText());
        }
        QString err;
        // Written even when every name of the item was skipped; a log line that cannot be written
        // undoes the clearing too.
        if (!AddLogInfoEx(QStringLiteral("数据清理"), QStringLiteral("数据清理"), QStringLiteral("删除"), 0,
                          &err))
            return fail(QStringLiteral("Sys_Log"), err);
    }
    if (!db.CommitTrans()) return fail(QString(), db.ErrText());
    RemoveUnnamedPictureFiles(db, files);
    r.ok = true;
    return r;
}
