/*
 * Turns the data layer's null and False results into raised errors, so that callers can write
 * their steps without testing each one. A procedure takes the connection from OpenDb, passes it to
 * Query, Exec and Tx, and has a trap around them to catch what they raise. Names that must be
 * joined into SQL go through PlainName or UnitTable first.
 */
#include "hotel/mdlHotel_Db.h"

#include "app/AppGlobals.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/vb.h"

namespace HotelDb {

namespace {

[[noreturn]] void raise(clsDbAdo* db) { Err::Raise(3021, db ? db->ErrText() : QStringLiteral("no account set is open")); }

} // namespace

clsDbAdo* OpenDb() {
    clsDbAdo* db = gDbData && gDbData->IsOpen() ? gDbData.get() : nullptr;
    if (!db) raise(nullptr);
    return db;
}

RecordsetPtr Query(clsDbAdo* db, const QString& sql, const QVariantList& params) {
    RecordsetPtr rs = params.isEmpty() ? db->OpenRs(sql, 2, 3, 3, 300) : db->OpenRsParams(sql, params);
    if (!rs) raise(db);
    return rs;
}

void Exec(clsDbAdo* db, const QString& sql, const QVariantList& params) {
    if (!(params.isEmpty() ? db->ExecSQL(sql, 600) : db->ExecSQLParams(sql, params))) raise(db);
}

Tx::Tx(clsDbAdo* db) : db_(db), tx_(std::make_unique<DbTransaction>(db)) {
    if (!tx_->Open()) raise(db_);
}

// Defined here because the header only declares DbTransaction, and unique_ptr needs the full type
// to delete it.
Tx::~Tx() = default;

void Tx::Commit() {
    if (!tx_->Commit()) raise(db_);
}

double Number(const QVariant& value) { return IsNull(value) || !value.isValid() ? 0 : Val(CStr(value)); }

QString PlainName(const QString& name) {
    if (!IsPlainIdent(name)) Err::Raise(5, QStringLiteral("not a table name: ") + name);
    return name;
}

QString UnitTable(const QString& name) {
    // The spelling of the list is returned, not the caller's: "yl_hotel" gives "YL_Hotel".
    for (const char* t : {"Hotel", "YL_Hotel", "CY_Table", "YL_SP", "v_Hotel", "v_YL_SP"})
        if (name.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return QString::fromLatin1(t);
    Err::Raise(5, QStringLiteral("not a unit table: ") + name);
}

} // namespace HotelDb
