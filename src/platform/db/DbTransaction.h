#pragma once
// One transaction for the statements of one user action: rolled back unless committed, so a failure
// anywhere leaves the database as it was.
#include "platform/db/clsDbAdo.h"

class DbTransaction {
public:
    explicit DbTransaction(clsDbAdo* db) : db_(db) { open_ = db_ && db_->BeginTrans(); }
    ~DbTransaction() { Rollback(); }
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    bool Open() const { return open_; }
    bool Commit() {
        if (!open_) return false;
        open_ = false;
        return db_->CommitTrans();
    }
    void Rollback() {
        if (open_) db_->RollbackTrans();
        open_ = false;
    }

private:
    clsDbAdo* db_;
    bool open_ = false;
};
