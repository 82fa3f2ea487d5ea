#pragma once
// Process-wide values of the shared services.
#include <QHash>
#include <QString>

#include "services/CalcParmDict.h"
#include "services/clsPerm.h"

// ---- permissions ----
// The logged-in user's rights, keyed by owner & "K" & MsgID; rebuilt whole by InitUserPerm.
inline QHash<QString, clsPerm> PermDict;
// Whose rights the logged-in user works with: the user, the template user or the permission group.
inline long PermUserID = 0;
// The permitted stores as 'A','B' for SQL, or empty when every store is permitted.
inline QString UserCKList;
// ---- end permissions ----

// ---- member discounts ----
// Discount types of Mem_YHType by ID & "K" (Value the rate, Code the kind); reloaded at every opening.
inline CalcParmDict YHTypeDict;
// Member grades of Mem_Grade by ID & "K", highest threshold first (Value the threshold, Code the rate).
inline CalcParmDict MemGradeDict;
// ---- end member discounts ----

// ---- combo lists ----
// The charging methods of billing lines, listed under the key "ratetype" (InitRateType fills it).
struct RateType {
    long ID = 0;
    QString Name;
};
inline QList<RateType> RateTypeDict;
// ---- end combo lists ----

// ---- record operations ----
// 1 once the customer picker was opened in the catering module: customer fields then list members.
inline long CustomerIsMember = 0;
// ---- end record operations ----
