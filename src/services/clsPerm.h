#pragma once
// One right in memory: an owner's operation string for one message ID, or a list of permitted IDs.
#include <QString>

class clsPerm {
public:
    long UserID = 0; // the owner
    long PermID = 0;
    QString UserName;
    QString RoleID; // Sys_Roles.ID as text; empty for report and group entries
    QString RoleName;
    QString PermString;
    QString PermStringEx;
    long MsgID = 0;

    // Owner & "K" & MsgID, the key of the permission cache.
    QString Key() const;
    // True when character lOper (from 1) of PermString is "A"; positions outside the text grant nothing.
    bool IsValidOper(long lOper) const;
    // True when PermString lists the ID as "|id|".
    bool IsValidRpt(long lID) const;
    // IsValidOper with the position taken from the last character of strOper.
    bool IsValidOperByKey(const QString& strOper) const;
};

// The cache key of an owner and a message ID.
QString PermKey(long ownerId, long msgId);
