#pragma once
// Brings an account set made by an older version up to the shipped schema when it is opened.
class clsDbAdo;
class QString;

namespace AccountSets {

// Creates the tables the account set lacks (with their shipped rows) and the views it lacks, and adds the
// columns its tables lack; adds the shipped rights definitions (Sys_Roles) whose ID it does not hold,
// leaving the ones it holds as they are, and gives the administrators' group the shipped rights of those
// new definitions and of analyses the account set never knew. Nothing the user made or set is changed.
// One transaction per step; a failure is logged and leaves that step undone.
void UpgradeAccountSet(clsDbAdo& db);

// The length the shipped schema gives a text column (TEXT(n)); 0 for a column it has no length for. The
// server keeps texts without one, so this is what both engines hold a field to.
int ShippedTextLength(const QString& table, const QString& column);

} // namespace AccountSets
