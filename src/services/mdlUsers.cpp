#include "services/mdlUsers.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include "platform/db/clsDbAdo.h"
#include "util/mdlFile.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// About a quarter of a second per check on an ordinary desktop: cheap at a login, costly for guessing.
constexpr int kRounds = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QString textOf(const QVariant& v) { return v.isNull() ? QString() : CStr(v); }
long numOf(const QVariant& v) { return static_cast<long>(Round(Val(textOf(v)))); }

// PBKDF2 with HMAC-SHA-256 (RFC 8018), written here: the network library that offers it is not loaded at
// start-up.
QByteArray derive(const QString& pwd, const QByteArray& salt, int rounds) {
    if (rounds < 1) return QByteArray();
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, pwd.toUtf8());
    QByteArray key;
    for (quint32 block = 1; key.size() < kHashBytes; ++block) {
        hmac.reset();
        hmac.addData(salt);
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        hmac.addData(index, 4);
        QByteArray u = hmac.result();
        QByteArray t = u;
        for (int i = 1; i < rounds; ++i) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            for (qsizetype j = 0; j < t.size(); ++j) t[j] = char(t[j] ^ u[j]);
        }
        key += t;
    }
    return key.left(kHashBytes);
}

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool isPermGroupId(clsDbAdo& db, long id) {
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID From Sys_PermGroup Where ID=") + QString::number(id));
    return rs && !rs->Eof();
}

// The rights stored under an ID, unless an owner of the other kind shares the ID and still uses them.
bool dropOwnerRights(clsDbAdo& db, long id, bool otherKindExists) {
    if (otherKindExists) return true;
    return db.ExecSQL(QStringLiteral("Delete From Sys_Permission Where UserID=") + QString::number(id));
}

bool inTransaction(clsDbAdo& db, const std::function<bool()>& body) {
    if (!db.BeginTrans()) return false;
    if (body() && db.CommitTrans()) return true;
    db.RollbackTrans();
    return false;
}

} // namespace

// ---- passwords ----

QString HashUserPwd(const QString& pwd) {
    if (pwd.isEmpty()) return QString();
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return kScheme + QLatin1Char('$') + QString::number(kRounds) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(derive(pwd, salt, kRounds).toBase64());
}

bool IsHashedPwd(const QString& stored) { return stored.startsWith(kScheme + QLatin1Char('$')); }

bool MatchUserPwd(const QString& stored, const QString& typed, bool* legacy) {
    if (legacy) *legacy = false;
    const QString s = stored.trimmed();
    if (s.isEmpty()) return typed.isEmpty();
    if (IsHashedPwd(s)) {
        // Only the form HashUserPwd writes: a row with other rounds or sizes was not written by the
        // program, and a huge round count would hold the login for minutes.
        const QStringList parts = s.split(QLatin1Char('$'));
        if (parts.size() != 4 || parts[1] != QString::number(kRounds)) return false;
        const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!salt || !hash || salt.decoded.size() != kSaltBytes || hash.decoded.size() != kHashBytes) return false;
        return sameBytes(derive(typed, salt.decoded, kRounds), hash.decoded);
    }
    // A row from before hashing: scrambled, and empty only when it was never a password at all.
    const QString old = DecodePwd(s);
    if (old.isEmpty() || old != typed) return false;
    if (legacy) *legacy = true;
    return true;
}

bool VerifyUserPwd(clsDbAdo& db, Recordset& userRow, const QString& typed) {
    bool legacy = false;
    if (!MatchUserPwd(textOf(userRow.Fields(QStringLiteral("Pwd"))), typed, &legacy)) return false;
    if (legacy) {
        const long id = numOf(userRow.Fields(QStringLiteral("ID")));
        if (!db.ExecSQL(QStringLiteral("Update Sys_Users Set Pwd=") + SqlQuote(HashUserPwd(typed)) +
                        QStringLiteral(" Where ID=") + QString::number(id)))
            WriteErrLog(QStringLiteral("mdlUsers"), QStringLiteral("VerifyUserPwd"), QString(), db.ErrText());
    }
    return true;
}

bool SetUserPwd(clsDbAdo& db, const QString& userName, const QString& pwd) {
    RecordsetPtr rs = GetUserRs(db, userName);
    if (!rs || rs->Eof()) return false;
    return db.ExecSQL(QStringLiteral("Update Sys_users Set Pwd=") + SqlQuote(HashUserPwd(pwd)) +
                          QStringLiteral(" Where Name =") + SqlQuote(userName),
                      600);
}

// ---- users ----

RecordsetPtr GetUserRs(clsDbAdo& db, const QString& userName) {
    return db.OpenRs(QStringLiteral("Select * From Sys_Users Where Name =") + SqlQuote(userName) + QStringLiteral(" "));
}

LoginCheck CheckLogin(clsDbAdo& db, const QString& userName, const QString& pwd) {
    LoginCheck r;
    // A row without a name, left by an older version, is no user either.
    if (userName.trimmed().isEmpty()) {
        r.message = EmptyUserNameText();
        return r;
    }
    RecordsetPtr rs = GetUserRs(db, userName);
    if (!rs) {
        WriteErrLog(QStringLiteral("frmLogin."), QStringLiteral("cmdOK_Click"),
                    QStringLiteral("Select * From Sys_Users Where Name =") + SqlQuote(userName), db.ErrText());
        return r;
    }
    // A group is no user name: it never logs in, whatever its password.
    if (rs->Eof() || IsUserGroupRow(*rs)) {
        r.message = QStringLiteral("用户") + userName + QStringLiteral("不存在！请重新输入");
        return r;
    }
    if (!VerifyUserPwd(db, *rs, pwd)) {
        r.message = QStringLiteral("用户") + userName + QStringLiteral("不存在或者密码错误，输入错误，请重新输入");
        return r;
    }
    r.ok = true;
    r.userId = numOf(rs->Fields(QStringLiteral("ID")));
    r.emptyPwd = pwd.isEmpty();
    return r;
}

bool IsUserGroupRow(Recordset& row) {
    return numOf(row.Fields(QStringLiteral("IsGroup"))) != 0 || numOf(row.Fields(QStringLiteral("ParentID"))) == 0;
}

namespace {

// Adds a row to Sys_Users with the largest ID + 1 after the name checks; 0 with *err set on failure.
long addUserRow(clsDbAdo& db, const QString& userName, const QString& pwd, long parentId, bool group, QString* err) {
    const auto fail = [&](const QString& message) {
        if (err) *err = message;
        return 0L;
    };
    if (userName.trimmed().isEmpty()) return fail(EmptyUserNameText());
    // The engine's text goes to the error log; the user reads why in his words.
    const auto failed = [&](const QString& err) {
        return QStringLiteral("增加用户") + userName + QStringLiteral("失败！") +
               DbFailureLogged(QStringLiteral("mdlUsers"), QStringLiteral("AddUser"), err);
    };
    RecordsetPtr exists = GetUserRs(db, userName);
    if (!exists) return fail(failed(db.ErrText()));
    if (!exists->Eof()) return fail(QStringLiteral("用户名") + userName + QStringLiteral("已经存在，请重新输入！"));
    if (const int limit = exists->TextLength(exists->FieldIndex(QStringLiteral("Name"))); limit > 0 && userName.size() > limit)
        return fail(QStringLiteral("用户名不能超过%1个字符，请重新输入！").arg(limit));
    if (!group) {
        // A row under anything but a group would be taken for a group itself and could never log in.
        RecordsetPtr parent = db.OpenRsParams(QStringLiteral("Select * From Sys_Users Where ID=?"), {qlonglong(parentId)});
        if (!parent) return fail(failed(db.ErrText()));
        if (parent->Eof() || !IsUserGroupRow(*parent)) return fail(UserNeedsGroupText());
    }
    // The user list shows and deletes users by UserName: a new user is listed by his login name.
    QStringList fields{QStringLiteral("Name"), QStringLiteral("UserName"), QStringLiteral("ParentID")};
    QVariantList values{userName, userName, QVariant::fromValue(parentId)};
    if (group) {
        fields << QStringLiteral("IsGroup");
        values << QVariant(qlonglong(1));
    } else {
        fields << QStringLiteral("Pwd");
        values << HashUserPwd(pwd);
    }
    const long id = InsertWithNewID(db, QStringLiteral("Sys_Users"), fields, values);
    if (id == 0) return fail(failed(db.ErrText()));
    // Rights left behind under this ID by an owner deleted before they went with it.
    if (!dropOwnerRights(db, id, isPermGroupId(db, id))) {
        const QString why = db.ErrText();
        db.ExecSQL(QStringLiteral("Delete From Sys_Users Where ID=") + QString::number(id));
        return fail(failed(why));
    }
    if (err) err->clear();
    return id;
}

} // namespace

long AddUser(clsDbAdo& db, const QString& userName, const QString& pwd, long parentId, QString* err) {
    return addUserRow(db, userName, pwd, parentId, false, err);
}

long AddUserGroup(clsDbAdo& db, const QString& groupName, QString* err) {
    return addUserRow(db, groupName, QString(), 0, true, err);
}

QString UserNeedsGroupText() { return QStringLiteral("用户只能增加在用户组下，请先选择一个用户组！"); }

QString EmptyUserNameText() { return QStringLiteral("用户名不能为空，请输入用户名！"); }

bool DeleteUser(clsDbAdo& db, long userId) {
    return inTransaction(db, [&] {
        const QString id = QString::number(userId);
        return db.ExecSQL(QStringLiteral("Delete From Sys_Users Where ID=") + id) &&
               db.ExecSQL(QStringLiteral("Update Sys_Users Set UserAuthID=0 Where UserAuthID=") + id) &&
               dropOwnerRights(db, userId, isPermGroupId(db, userId));
    });
}

bool DeletePermGroup(clsDbAdo& db, long groupId) {
    return inTransaction(db, [&] {
        const QString id = QString::number(groupId);
        RecordsetPtr user = db.OpenRs(QStringLiteral("Select ID From Sys_Users Where ID=") + id);
        return user && db.ExecSQL(QStringLiteral("Delete From Sys_PermGroup Where ID=") + id) &&
               db.ExecSQL(QStringLiteral("Update Sys_Users Set PermID=0 Where PermID=") + id) &&
               dropOwnerRights(db, groupId, !user->Eof());
    });
}

// ---- rights an owner holds ----

OwnerRights::OwnerRights(clsDbAdo& db, long owner) {
    QHash<long, QString> defaults;
    QHash<long, long> adminRoles; // role ID -> code: the first role of each of the two codes
    QSet<long> adminCodes;
    RecordsetPtr roles = db.OpenRs(QStringLiteral("Select ID, ParentID, Code, PermString From Sys_Roles Order By ID"));
    if (!roles) return;
    for (; !roles->Eof(); roles->MoveNext()) {
        const long id = numOf(roles->Fields(0)), code = numOf(roles->Fields(2));
        parentOf_.insert(id, numOf(roles->Fields(1)));
        defaults.insert(id, textOf(roles->Fields(3)));
        if ((code == 1073 || code == 1249) && !adminCodes.contains(code)) {
            adminCodes.insert(code);
            adminRoles.insert(id, code);
        }
    }
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select RoleID, PermString From Sys_Permission Where UserID=") +
                                QString::number(owner) + QStringLiteral(" Order By ID"));
    if (!rs) return;
    for (; !rs->Eof(); rs->MoveNext()) {
        const long role = numOf(rs->Fields(0));
        if (!stored_.contains(role)) stored_.insert(role, textOf(rs->Fields(1)));
    }
    // Only rows of functions count: a list's group visibility or a report list is no function right.
    for (auto it = stored_.cbegin(); it != stored_.cend(); ++it)
        if (parentOf_.contains(it.key())) edited_.insert(moduleOf(it.key()));
    admin_ = adminRoles.size() == 2;
    for (auto it = adminRoles.cbegin(); it != adminRoles.cend(); ++it) {
        const QString held = stored_.value(it.key(), defaults.value(it.key()));
        admin_ = admin_ && held.startsWith(QLatin1Char('A'));
    }
    ok_ = true;
}

long OwnerRights::moduleOf(long roleId) const {
    for (int depth = 0; depth < 32 && parentOf_.value(roleId, 0) != 0; ++depth) roleId = parentOf_.value(roleId);
    return roleId;
}

QString OwnerRights::Held(long roleId, const QString& dft) const {
    if (const auto it = stored_.constFind(roleId); it != stored_.cend()) return *it;
    const long module = moduleOf(roleId);
    // The system's own functions (module 1) stand in every module's editor.
    if (admin_ || edited_.isEmpty() || module == 1 || edited_.contains(module)) return dft;
    QString held = dft;
    for (int i = 1; i < qMin<int>(7, held.size()); ++i)
        if (held.at(i) == QLatin1Char('A')) held[i] = QLatin1Char('X');
    return held;
}
