#pragma once
// Brings an account set made by an older version up to the shipped schema when it is opened.
class clsDbAdo;
class QString;

namespace AccountSets {

// Creates the tables the account set lacks (with their shipped rows), the views and indexes it lacks, and adds
// the columns its tables lack; adds the shipped rights definitions (Sys_Roles) whose ID it does not hold, and
// gives the administrators' group the shipped rights of those new definitions and of analyses the account set
// never knew; adds the shipped lists, flows and other rows new to it, once (a record in its options names what
// it was given, so a row the user deleted stays deleted). Nothing the user made or set is changed.
// The whole comparison runs once per version of the shipped data (a stamp in the options tells); all of it is
// one transaction: a failure is logged and leaves the account set as it was. True when the account set stands
// at this version's data.
bool UpgradeAccountSet(clsDbAdo& db);
// Whether the account set was already brought up to this version's shipped data (one look-up).
bool AccountSetIsCurrent(clsDbAdo& db);

// The length the shipped schema gives a text column (TEXT(n)); 0 for a column it has no length for. The
// server keeps texts without one, so this is what both engines hold a field to.
int ShippedTextLength(const QString& table, const QString& column);

} // namespace AccountSets
