/*
 * Runs one SQL text many times with different parameters, and can hold a read transaction around a
 * series of reads. On SQLite the statement is compiled once in the constructor and reused by Open
 * and FirstText; on a server only the translated text is kept and sent with each call. The
 * connection is held weakly, so a query does not keep it alive between calls.
 */
#include "platform/db/RepeatedQuery.h"

#include "platform/db/DbConn.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/clsDbAdo.h"

struct RepeatedQuery::Impl {
    std::weak_ptr<DbConn> conn;
    QString native;
    sqlite3_stmt* st = nullptr;
    sqlite3* lite = nullptr; // the handle st was compiled on
    QString err;
};

RepeatedQuery::RepeatedQuery(clsDbAdo& db, const QString& sql) : d_(std::make_unique<Impl>()) {
    const std::shared_ptr<DbConn>& c = db.impl()->conn;
    d_->conn = c;
    d_->native = db.DBType == 1 ? TranslateSqlServerToPg(sql) : TranslateAccessToSqlite(sql);
    if (c && c->lite) {
        d_->lite = c->lite;
        d_->st = DbCompile(*c, d_->native, &d_->err);
    }
}

RepeatedQuery::~RepeatedQuery() {
    if (d_->st) DbFinalize(d_->st);
}

RecordsetPtr RepeatedQuery::Open(const QVariantList& params) {
    std::shared_ptr<DbConn> c = d_->conn.lock();
    // A connection closed (or closed and opened again) since has no use for the compiled form.
    if (!c || !c->IsOpen() || (d_->st && c->lite != d_->lite)) {
        d_->err = QStringLiteral("the connection is not open");
        return nullptr;
    }
    d_->err.clear();
    std::shared_ptr<Recordset::Data> data;
    if (c->lite) {
        if (!d_->st) {
            if (d_->err.isEmpty()) d_->err = QStringLiteral("the statement did not compile");
            return nullptr;
        }
        data = DbQueryCompiled(c, d_->st, params, &d_->err);
    } else {
        data = DbQuery(c, d_->native, params, &d_->err);
    }
    if (!data) return nullptr;
    return std::make_shared<Recordset>(std::move(data));
}

QString RepeatedQuery::FirstText(const QVariantList& params) {
    std::shared_ptr<DbConn> c = d_->conn.lock();
    // This path skips building a Recordset. Other cases go through Open, which also sets the error
    // when the connection is gone.
    if (c && c->lite && d_->st && c->lite == d_->lite) {
        d_->err.clear();
        QString text;
        if (!DbScalarCompiled(*c, d_->st, params, &text, &d_->err)) return QString();
        return text;
    }
    RecordsetPtr rs = Open(params);
    if (!rs || rs->Eof() || rs->FieldCount() < 1) return QString();
    return rs->FieldText(0);
}

QString RepeatedQuery::ErrText() const { return d_->err; }

ReadBatch::ReadBatch(clsDbAdo& db) : db_(db) { Hold(); }

ReadBatch::~ReadBatch() { Release(); }

void ReadBatch::Hold() {
    DbConn& c = *db_.impl()->conn;
    // SQLite does not nest BEGIN, and joining a transaction already open would let Release commit
    // work begun elsewhere.
    if (held_ || !c.lite || c.txDepth > 0 || DbInTransaction(c)) return;
    QString err;
    // DEFERRED takes no lock until the first read. If BEGIN fails, held_ stays false and Release
    // does nothing.
    held_ = DbExec(c, QStringLiteral("BEGIN DEFERRED"), {}, &err);
}

void ReadBatch::Release() {
    if (!held_) return;
    // Cleared first, so the destructor does nothing after an explicit Release.
    held_ = false;
    DbConn& c = *db_.impl()->conn;
    QString err;
    if (c.lite && c.txDepth == 0 && DbInTransaction(c)) DbExec(c, QStringLiteral("COMMIT"), {}, &err);
}
