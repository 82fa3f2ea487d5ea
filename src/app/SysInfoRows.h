#pragma once
// The company facts of the account set (table Sys_Info): every row is the print variable "l_" + Code.
// The company-information dialog keeps its changes through these.
#include <QString>

#include "platform/db/Recordset.h"

class clsDbAdo;

namespace SysInfoRows {

// The rows in their order (OrderNo, then ID); null when the query fails.
RecordsetPtr Load(clsDbAdo& db);
// Codes whose value the dialog never shows (compared trimmed, in capitals).
bool IsHiddenCode(const QString& code);
// Writes one column of one row; false when the statement failed.
bool SaveField(clsDbAdo& db, long id, const QString& field, const QString& value);
// Whether another row than exceptId holds the code (compared without regard to case).
bool CodeTaken(clsDbAdo& db, const QString& code, long exceptId = 0);
// Appends a row after the last one; its ID, or 0 with *refusal set (code empty or taken, or the insert
// failed).
long Add(clsDbAdo& db, const QString& code, const QString& name, QString* refusal);
// Deletes a row unless it is marked IsOrg; false with *refusal set otherwise.
bool Delete(clsDbAdo& db, long id, QString* refusal);

} // namespace SysInfoRows
