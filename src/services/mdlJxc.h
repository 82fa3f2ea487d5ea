#pragma once
// Shared look-ups of business code: one row by ID or name, a sum, a single value, one field of one
// row, a record as text; and units, currencies and period units.
//
// A result of "no value" is an invalid QVariant, which reads as the empty text; a null field gives the
// empty text itself.
#include <QString>
#include <QVariant>

#include "platform/db/Recordset.h"

class clsDbAdo;

// ---- rows and values ----
// "Select * From table Where ID=id" on db (gDbData when null); null when the query fails. The caller
// owns the recordset.
RecordsetPtr OpenRsByID(long id, clsDbAdo* db, const QString& table);
// The rows of table whose Name is name; null (logged) when the query fails.
RecordsetPtr GetRsByName(const QString& name, const QString& table);
// Sum of expression over the child rows of parent objId; condition is further SQL, with or without a
// leading "and". Always on gDbData; 0 when nothing sums or the query fails (logged).
double GetSumByObjID(clsDbAdo* db, const QString& table, long objId, const QString& expression,
                     const QString& condition);
// Sum of expression over the rows of where-text; always on gDbData; 0 on failure, not logged.
double GetSumByWhere(clsDbAdo* db, const QString& table, const QString& expression, const QString& where);
// The first column of the first row as a number; "#" become "'" on a server account set; 0 on failure.
double GetScalarBySql(clsDbAdo* db, const QString& sql);
// The field of the row named name; no value when there is none or the query fails (logged).
QVariant GetValueByNameEx(const QString& name, const QString& table, const QString& field);
// The field of row id; no value when there is none or the query fails (logged).
QVariant GetValueByName(long id, const QString& table, const QString& field);
// ---- end rows and values ----

// ---- units ----
// The factor from one unit to another; 0 when their base units differ or the target's factor is 0.
double GetUnitConvRate(const QString& fromUnit, const QString& toUnit);
// The unit's factor, and its base unit in baseUnit; a unit not in the table is its own base with 1.
double GetUnitRate(const QString& unit, QString& baseUnit);
double GetMoneyRate(const QString& money, QString& baseMoney);
// The date-add interval of a period unit word ("年" "yyyy", "月" "m", "日" "d", "小时" "h"), else "".
QString GetDateInterval(const QVariant& periodUnit);
// ---- end units ----

// ---- voucher store ----
// Which tables hold a voucher type, and whether a voucher number is stored.
struct clsOrder;

// The master table of a voucher type; types 20 and 60 have none (empty text).
QString GetOrderTableName(long lngOrderType);
// The line table of a voucher type; types 20, 60 and 4701 have none (empty text).
QString GetDetailTableName(long lngOrderType);
// True when the master table of the record's type holds a row with the record's Code; an empty Code
// and a failure (logged) give False.
bool IsExistOrder(const clsOrder& cOrder);
// ---- end voucher store ----
