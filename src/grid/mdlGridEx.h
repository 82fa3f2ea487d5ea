#pragma once
// Grid, voucher and record-form layouts between the system database and another database.
#include <QString>

class clsDbAdo;

// Copies layout number typeValue of one kind (list table, detail table, key field: GridList/GridDisp/
// GridType, OrderList/OrderField/ObjID or DBTblList/DBTblField/ObjID) into the system database
// (direction 1) or out of it into styleDb (direction -1). False when nothing was copied or a step failed;
// the failure is logged.
bool GridDispImpExpSingle(int direction, long typeValue, const QString& listTable, const QString& detailTable,
                          const QString& keyField, clsDbAdo* styleDb);
