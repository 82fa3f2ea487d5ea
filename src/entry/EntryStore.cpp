/*
 * Carries the database side of saving an entry: a write transaction that undoes itself unless
 * committed, the numbering of new rows and a check for values already in use. EntryWriteTx does
 * not throw on failure; it keeps an error text and stays closed, so a later Commit answers false.
 * Table and field names are joined into the SQL, since they cannot be bound as parameters, and so
 * must pass IsPlainIdent first.
 */
#include "entry/EntryStore.h"

#include "platform/db/clsDbAdo.h"
#include "platform/db/MaxID.h"
#include "util/vb.h"

EntryWriteTx::EntryWriteTx(clsDbAdo* db, const QString& table) : db_(db) {
    if (!db_) {
        err_ = QStringLiteral("no database");
        return;
    }
    if (!IsPlainIdent(table)) {
        err_ = QStringLiteral("not a table name: ") + table;
        return;
    }
    if (!db_->BeginTrans()) {
        err_ = db_->ErrText();
        return;
    }
    // Set before the lock is tried, because Rollback does nothing unless open_ is true and a
    // failed lock has to end the transaction.
    open_ = true;
    // The server: other savers of the table wait here until this one ends. A file took its write lock
    // when the transaction began.
    if (db_->DBType != 1) return;
    // As long as a file would wait, not for ever.
    const bool locked = db_->ExecSQL(QStringLiteral("SET LOCAL lock_timeout = ") + QString::number(BusyTimeout())) &&
                        db_->ExecSQL(QStringLiteral("LOCK TABLE ") + table + QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE")) &&
                        db_->ExecSQL(QStringLiteral("SET LOCAL lock_timeout = 0"));
    // The lock mode shuts out other writers but lets plain reads go on. The timeout went back to 0
    // after it, so the limit covers only the wait for the table.
    if (!locked) {
        err_ = db_->ErrText();
        Rollback();
    }
}

EntryWriteTx::~EntryWriteTx() { Rollback(); }

bool EntryWriteTx::Commit() {
    if (!open_) return false;
    // Cleared before the attempt: whether the commit succeeds or fails, the destructor sends no
    // rollback after it.
    open_ = false;
    if (db_->CommitTrans()) return true;
    err_ = db_->ErrText();
    return false;
}

void EntryWriteTx::Rollback() {
    if (open_) db_->RollbackTrans();
    open_ = false;
}

QString EntryBusyText() {
    return QStringLiteral("其他用户正在保存，帐套暂时被占用。本次没有保存任何内容，录入的内容仍在窗口中，请稍后再试。");
}

bool AddRowWithNewID(clsDbAdo& db, Recordset& rs, const QString& table, long& id, QString* err) {
    if (!IsPlainIdent(table)) {
        *err = QStringLiteral("not a table name: ") + table;
        return false;
    }
    // Numbering is optimistic: a highest ID of 41 gives 42, and if another writer has taken 42 the
    // insert fails, the savepoint is restored and the maximum is read again. After 20 clashes the
    // last error stays in err.
    const QString maxSql = MaxIDQuery(db, table);
    for (int attempt = 0; attempt < 20; ++attempt) {
        RecordsetPtr m = db.OpenRs(maxSql);
        if (!m) {
            *err = db.ErrText();
            return false;
        }
        id = long(Val(m->Fields(0))) + 1;
        rs.SetField(QStringLiteral("ID"), qlonglong(id));
        // A failed insert must not end the transaction on the server.
        db.ExecSQL(QStringLiteral("SAVEPOINT entry_row"));
        if (rs.Update()) {
            db.ExecSQL(QStringLiteral("RELEASE SAVEPOINT entry_row"));
            return true;
        }
        *err = rs.ErrText();
        db.ExecSQL(QStringLiteral("ROLLBACK TO SAVEPOINT entry_row"));
        const QString e = err->toLower();
        // Only a key clash is worth another number; any other error would come back each time, so
        // it ends the loop at once.
        if (!e.contains(QLatin1String("unique")) && !e.contains(QLatin1String("duplicate")) &&
            !e.contains(QLatin1String("primary key")))
            return false;
    }
    return false;
}

bool IsValueTaken(clsDbAdo& db, const QString& table, const QString& field, const QString& value, long excludeId) {
    if (!IsPlainIdent(table) || !IsPlainIdent(field)) return false;
    QString sql = QStringLiteral("Select ID From ") + table + QStringLiteral(" Where ") + field + QStringLiteral("=?");
    QVariantList params{value};
    // Leaves out the record being edited, so saving record 7 with its value unchanged is no clash.
    // A new record passes 0 and is compared with all rows.
    if (excludeId > 0) {
        sql += QStringLiteral(" And ID<>?");
        params << qlonglong(excludeId);
    }
    RecordsetPtr rs = db.OpenRsParams(sql, params);
    return rs && !rs->Eof();
}
