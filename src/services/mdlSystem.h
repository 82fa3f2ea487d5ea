#pragma once
// Rights of the logged-in user: the permission cache, its rebuild at login, the tests every window makes
// before it acts, and the row filters that limit lists to what the user may see.
#include <QString>

class clsDbAdo;

// Message IDs with a fixed meaning.
inline constexpr long MsgIDUserSet = 1073;  // user settings
inline constexpr long MsgIDSysAdmin = 1249; // system administrator
inline constexpr long MsgIDOtherDept = 1811; // seeing other departments' records

// ---- cache loaders ----
void InitUserRoles();
void InitUserRolesEx(long parentId);
void InitUserPermission(long parentId);
void InitUserRptPerm();
void InitUserRptPermEx(long base, long userId);
// The permission owner of a user; isTemp and ownerName receive the template flag and the owner's name.
long GetUserPermID(long userId, long* isTemp = nullptr, QString* ownerName = nullptr);
// The owner's stored string for a role, or "all" when none is stored.
QString GetRolePermString(long ownerId, long roleId);
// Whether a user holds an operation by the rights stored for it (not the defaults), read from the database.
bool IsOperPermByCode(long userId, long roleCode, long oper);
// ---- end cache loaders ----

// ---- rebuild and tests ----
void InitUserPerm();
// True when the logged-in user holds operation 1 on both administrator entries.
bool IsAdministrator();
// A message ID without a cache entry is denied to everyone but the administrator; 0 guards nothing.
bool IsOperDenied(long msgId, long oper);
// IsOperDenied, with the refusal message when denied.
bool CheckOperPerm(long msgId, long oper);
bool CheckRptPerm(long reportId);
// The refusal messages, for windows that tell the user themselves.
QString OperDeniedText();
QString RptDeniedText();
// ---- end rebuild and tests ----

// ---- message IDs ----
long GetGroupPermMsgID(const QString& tableName);
QString GetUserGroupPerm(long base, long softId = 0);
long GetPropMsgIDOf(long tabId, long controlType, long gridType);
// For any property tab with ID, ControlType and GridType.
template <class Prop>
long GetPropMsgID(const Prop& prop) {
    return GetPropMsgIDOf(prop.ID, prop.ControlType, prop.GridType);
}
long GetSoftMsgID(long softId);
long GetMsgIDByOrderType(long orderType);
// ---- end message IDs ----

// ---- row filters ----
// A condition for a Where clause (key In (ids,0)), or empty when the user may see every row.
QString GetGroupPermSql(const QString& tableName, const QString& keyField, long softId = 0, long withParent = 0);
QString GetBillManSql(long msgId);
QString LoadUserCKList();
// Checks a user's name and password typed for a confirmation; hasPerm receives whether that user holds
// the operation of roleCode (when roleCode is not 0).
bool CheckUserPwd(const QString& userName, const QString& pwd, long roleCode, long oper, bool* hasPerm = nullptr);
// ---- end row filters ----
