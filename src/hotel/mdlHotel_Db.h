#pragma once
// The account-set access of mdlHotel: every failure raises to the procedure's trap with the
// connection's reason, so a procedure reads as its steps.
#include <QString>
#include <QVariant>

#include <memory>

#include "platform/db/Recordset.h"

class clsDbAdo;
class DbTransaction;

namespace HotelDb {

inline const QString kWho = QStringLiteral("mdlHotel");

// The open account set; raises when none is open.
clsDbAdo* OpenDb();
// The rows of the statement with its values bound; never null.
RecordsetPtr Query(clsDbAdo* db, const QString& sql, const QVariantList& params);
void Exec(clsDbAdo* db, const QString& sql, const QVariantList& params);
// One transaction (joining a caller's); raises when it cannot begin or commit; rolled back unless
// committed.
class Tx {
public:
    explicit Tx(clsDbAdo* db);
    ~Tx();
    Tx(const Tx&) = delete;
    Tx& operator=(const Tx&) = delete;
    void Commit();

private:
    clsDbAdo* db_;
    std::unique_ptr<DbTransaction> tx_;
};
// A stored value as a number: the leading number of its text, 0 for null.
double Number(const QVariant& value);
// The name when it is a plain identifier; raises otherwise.
QString PlainName(const QString& name);
// The name when it is one of the unit tables or their views; raises otherwise.
QString UnitTable(const QString& name);

} // namespace HotelDb
