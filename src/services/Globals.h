#pragma once
// Process-wide values of the shared services.
#include <QHash>
#include <QString>

#include "services/clsPerm.h"

// ---- permissions ----
// The logged-in user's rights, keyed by owner & "K" & MsgID; rebuilt whole by InitUserPerm.
inline QHash<QString, clsPerm> PermDict;
// Whose rights the logged-in user works with: the user, the template user or the permission group.
inline long PermUserID = 0;
// The permitted stores as 'A','B' for SQL, or empty when every store is permitted.
inline QString UserCKList;
// ---- end permissions ----
