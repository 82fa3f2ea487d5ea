#pragma once
// What a saved movement, upkeep or scrap record changes in the asset register: the last data step of the
// entry window's save, run inside its transaction. Without widgets: the record's fields come through the
// page's host, its lines from the page's grid.
#include <QString>

#include <functional>

#include "platform/db/Recordset.h"

class GridModel;
class SubRecordHost;
class clsDbAdo;

struct RegisterUpdate {
    long GridType = 0;
    long ObjID = 0;  // the asset of a single-asset record
    long RelID = 0;  // the plan a repair was made from
    long ID = 0;     // the saved record
    QString TableName;
    SubRecordHost* Fields = nullptr;
    // The value of a check box or number field (WXCorpType, DelFlag) as a whole number; 0 when absent.
    std::function<long(const QString& key)> FieldValue;
    // The group chosen in the GroupID combo: -1 when none is chosen, or the layout has no such field.
    std::function<long()> GroupChosen;
    GridModel* Grid = nullptr;
    clsDbAdo* Db = nullptr;
    RecordsetPtr Rs;           // the saved row
    bool RemoveScrapped = false; // the scrap question was answered with OK
    bool AwaitsFlow = false;     // the record goes through approval: its effect comes when the flow concludes
};

// Carries the record into the register. False with *why when a statement was refused (the save is then
// undone); everything it writes goes through the connection's open transaction.
bool CalcProp(const RegisterUpdate& r, QString* why);
// The scrap question, asked before the save's transaction: true when the assets are to leave the register.
bool AskScrapRemoval();
// After the save of a repair record committed: a repair done in house (WXCorpType 0, or a layout
// without it) whose lines hold a stock line (EditFlag 0) gets its goods issue (51) from the lines, in a
// transaction of its own. The new voucher's code; empty when none was built.
QString RepairRequisition(const RegisterUpdate& r);
