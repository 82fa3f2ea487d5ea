#pragma once
// The writes of the record entry window that need care beyond one statement: one transaction that other
// savers of the same table wait for, and a new row whose ID nobody else can take meanwhile.
#include <QString>
#include <QVariant>

#include "platform/db/Recordset.h"

class clsDbAdo;

// One save of the entry window: opened with the table's write lock taken first (the server locks the
// table against other savers; a file's transaction takes its write lock as it begins), so two savers
// queue rather than one failing at commit. Rolled back unless committed.
class EntryWriteTx {
public:
    EntryWriteTx(clsDbAdo* db, const QString& table);
    ~EntryWriteTx();
    EntryWriteTx(const EntryWriteTx&) = delete;
    EntryWriteTx& operator=(const EntryWriteTx&) = delete;
    bool Open() const { return open_; }
    QString Error() const { return err_; }
    bool Commit();
    void Rollback();

private:
    clsDbAdo* db_;
    bool open_ = false;
    QString err_;
};

// Why a save that waited its time for another user's write lock was not made, for the user.
QString EntryBusyText();

// Writes the new row that rs is adding with the next free ID of table (largest + 1), retried with a
// fresh ID when the key is taken. rs's other fields must be set already. False with *err set; the row
// stays unwritten in rs then.
bool AddRowWithNewID(clsDbAdo& db, Recordset& rs, const QString& table, long& id, QString* err);

// True when another row of table holds value in field (excludeId: the record's own row, 0 for none).
// field must be a column name of the program's own; value is bound.
bool IsValueTaken(clsDbAdo& db, const QString& table, const QString& field, const QString& value,
                  long excludeId = 0);
