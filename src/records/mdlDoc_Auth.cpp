// The checks before a submission and before the final approval, the effects of a concluded flow and
// batch approval from a list grid.
#include "records/mdlDoc_Flow.h"

#include "shell/NotBuilt.h"

bool CheckSubmitAuth(long, Recordset*) { return true; }

bool CheckFinalAuthFields(long, Recordset*) { return true; }

bool SaveAuthInfoOneAfter(long, const QString&, long) { return true; }

void GridInitAuthCols(long, GridModel*, long, const QString&, const QString&) {}

void SaveAuthInfoAll(long, const QString&, GridModel*, long, const QString&) { ShowNotBuilt(QStringLiteral("批量审批")); }
