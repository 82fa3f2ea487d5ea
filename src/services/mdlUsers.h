#pragma once
// The users of an account set: passwords kept as salted PBKDF2-HMAC-SHA256 hashes, the login check,
// adding and deleting users and permission groups together with the rights stored for them.
#include <QHash>
#include <QSet>
#include <QString>

#include "platform/db/Recordset.h"

class clsDbAdo;

// ---- passwords ----
// The stored form of a password: empty for no password, otherwise "pbkdf2-sha256$rounds$salt$hash".
QString HashUserPwd(const QString& pwd);
bool IsHashedPwd(const QString& stored);
// Whether a typed password matches a stored one: a hash, an empty text, or a row written by older
// versions with the reversible scrambler (legacy is then set).
bool MatchUserPwd(const QString& stored, const QString& typed, bool* legacy = nullptr);
// MatchUserPwd on a Sys_Users row; a scrambled password that matches is replaced by its hash at once.
bool VerifyUserPwd(clsDbAdo& db, Recordset& userRow, const QString& typed);
// Stores the hash of pwd for every row named userName; false when no such user exists or the update fails.
bool SetUserPwd(clsDbAdo& db, const QString& userName, const QString& pwd);
// ---- end passwords ----

// ---- users ----
// The Sys_Users rows with that login name (compared as the database compares text), or null on failure.
RecordsetPtr GetUserRs(clsDbAdo& db, const QString& userName);

struct LoginCheck {
    bool ok = false;
    long userId = 0;
    bool emptyPwd = false; // logged in without a password: the user should set one
    QString message;       // what the login window shows when refused; empty on a failed statement
};
// The login window's check of a trimmed name and password.
LoginCheck CheckLogin(clsDbAdo& db, const QString& userName, const QString& pwd);

// A user group: marked IsGroup, or a row at the top of the user tree. Groups never log in.
bool IsUserGroupRow(Recordset& row);

// Adds a user under the user group parentId with the largest ID + 1 (another user taking it first is met
// with the next); gives the new ID, or 0 with *err set to what the add-user window shows: a blank name, a
// name that exists, a parent that is no user group (UserNeedsGroupText), or the row could not be written (a
// read-only account set). Nothing is written when refused.
long AddUser(clsDbAdo& db, const QString& userName, const QString& pwd, long parentId, QString* err = nullptr);
// Adds a user group at the top of the user tree, marked IsGroup and without a password; refused as AddUser.
long AddUserGroup(clsDbAdo& db, const QString& groupName, QString* err = nullptr);
QString EmptyUserNameText();
QString UserNeedsGroupText();
// Deletes a user or a permission group with the rights stored under its ID, so that a later owner given
// the same ID starts with nothing; users that took its rights fall back to their own.
bool DeleteUser(clsDbAdo& db, long userId);
bool DeletePermGroup(clsDbAdo& db, long groupId);
// ---- end users ----

// ---- rights an owner holds ----
// What an owner may do with each function. A function with a stored row of the owner holds that row; one
// without holds the function's default, except that an owner whose rights were set in the permission editor,
// and who is no administrator, holds only 浏览 in the modules it was never edited in (the editor shows the
// system's functions and one module's at a time). The rights in force and the editor both read it.
class OwnerRights {
public:
    OwnerRights(clsDbAdo& db, long owner);
    // False when the functions or the stored rows could not be read.
    bool Ok() const { return ok_; }
    bool IsStored(long roleId) const { return stored_.contains(roleId); }
    // The string in force for a function: its stored row, else its default as held.
    QString Held(long roleId, const QString& dft) const;
    // Operation 1 on both 用户设置 (1073) and 系统管理员 (1249).
    bool IsAdministrator() const { return admin_; }

private:
    long moduleOf(long roleId) const;
    QHash<long, long> parentOf_;
    QHash<long, QString> stored_;
    QSet<long> edited_;
    bool admin_ = false;
    bool ok_ = false;
};
// ---- end rights an owner holds ----
