/*
 * Loads the rights of the signed-in user from Sys_Roles and Sys_Permission into PermDict and
 * answers from that map whether an operation, report or record is open to them. InitUserPerm sets
 * the order: the owner of the rights first, then an entry per function, then the owner's stored
 * strings over those entries. The Is functions just answer, while the Check functions also show a
 * message on refusal. Further down, order types and table names are turned into right ids, and
 * group rights into SQL conditions that narrow lists.
 */
#include "services/mdlSystem.h"
#include "services/WriteRights.h"

#include <QSet>

#include "services/mdlUsers.h"
#include "app/AppGlobals.h"
#include "platform/ui/MsgBox.h"
#include "services/ServiceGlobals.h"
#include "services/mdlIndex_IDs.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kSvcModule = QStringLiteral("mdlSystem");

QString svcText(const QVariant& v) { return v.isNull() ? QString() : CStr(v); }
// The leading number of the field's text, rounded halves to even.
long svcNum(const QVariant& v) { return static_cast<long>(Round(Val(svcText(v)))); }

// Null stands for both no open account set and a failed query; each caller decides whether that
// denies, falls back or raises.
RecordsetPtr openRs(const QString& sql) { return gDbData ? gDbData->OpenRs(sql) : RecordsetPtr(); }

// A statement the loaders cannot do without: raises so that the loader's trap logs it.
RecordsetPtr openRsOrRaise(const QString& sql) {
    RecordsetPtr rs = openRs(sql);
    if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
    return rs;
}

// Turns role rows into PermDict entries. A row with Code 0 is a group and is followed down through
// InitUserRolesEx; the others are functions and start with the role's own PermString.
void addRoleRows(const QString& sql) {
    RecordsetPtr rs = openRsOrRaise(sql);
    for (; !rs->Eof(); rs->MoveNext()) {
        const long id = svcNum(rs->Fields(QStringLiteral("ID")));
        const long code = svcNum(rs->Fields(QStringLiteral("Code")));
        if (code == 0) {
            // A group with ID 0 is not followed: its children would be the rows with ParentID 0,
            // where it could meet itself again.
            if (id != 0) InitUserRolesEx(id);
            continue;
        }
        clsPerm perm;
        perm.UserID = PermUserID;
        perm.PermString = svcText(rs->Fields(QStringLiteral("PermString")));
        // holdOnlyGivenRights needs this id to look up the role, and it passes over entries that
        // have none.
        perm.RoleID = QString::number(id);
        perm.MsgID = code;
        const QString key = perm.Key();
        // The first row with a code wins, so the map has to be emptied before a reload or old
        // entries would stay.
        if (!PermDict.contains(key)) PermDict.insert(key, perm);
    }
    rs->Close();
}

// The functions the owner has no stored row for hold what OwnerRights gives them, as the editor shows them.
void holdOnlyGivenRights() {
    if (!gDbData) return;
    const OwnerRights rights(*gDbData, PermUserID);
    if (!rights.Ok()) Err::Raise(-1, gDbData->ErrText());
    for (clsPerm& perm : PermDict) {
        if (perm.UserID != PermUserID || perm.RoleID.isEmpty()) continue;
        const long role = perm.RoleID.toLong();
        // Entries are changed in place through the reference. A function with a stored row keeps
        // the string InitUserPermission gave it.
        if (!rights.IsStored(role)) perm.PermString = rights.Held(role, perm.PermString);
    }
    // A right is read from its function's own module whichever module is in front: the other modules'
    // functions join as the owner holds them; a code the front module shares keeps the front module's entry.
    if (RoleStrIndex.isEmpty()) return;
    RecordsetPtr rs = openRsOrRaise(QStringLiteral("Select ID, Code, PermString From Sys_Roles Order By ID"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const long code = svcNum(rs->Fields(1));
        // Groups and codes already in the map are passed over. Rows come by ID, so of two new
        // roles with one code the lower ID is taken.
        if (code == 0 || PermDict.contains(PermKey(PermUserID, code))) continue;
        const long id = svcNum(rs->Fields(0));
        clsPerm perm;
        perm.UserID = PermUserID;
        perm.MsgID = code;
        perm.RoleID = QString::number(id);
        perm.PermString = rights.Held(id, svcText(rs->Fields(2)));
        PermDict.insert(perm.Key(), perm);
    }
    rs->Close();
}

// Loads a list-type right, such as the report list, for which the role id itself serves as message
// id instead of the role's Code. Without a stored row an existing entry stays as it is.
void replaceListEntry(long ownerId, long roleId) {
    RecordsetPtr rs = openRsOrRaise(QStringLiteral("Select * From Sys_Permission Where UserID=") +
                                    QString::number(ownerId) + QStringLiteral(" And RoleID=") +
                                    QString::number(roleId));
    if (rs->RecordCount() > 0) {
        clsPerm perm;
        perm.UserID = ownerId;
        perm.MsgID = roleId;
        perm.PermString = svcText(rs->Fields(QStringLiteral("PermString")));
        PermDict.remove(perm.Key());
        PermDict.insert(perm.Key(), perm);
    }
    rs->Close();
}

} // namespace

// ---- cache loaders ----

long GetUserPermID(long userId, long* isTemp, QString* ownerName) {
    // The user's own id is the answer wherever no other owner is found, including when the query
    // fails. Otherwise user 12 with UserAuthID 5 works with the rights of 5.
    long result = userId;
    if (DBVer <= 13) return result;
    // With groups in use the owner is a Sys_PermGroup row. This branch leaves isTemp untouched, so
    // the caller must give it a starting value.
    if (UsePermGroup != 0) {
        RecordsetPtr rs = openRs(QStringLiteral("SELECT S.PermID,  U.Name AS UserAuthName") +
                                 QStringLiteral("   FROM Sys_Users AS S LEFT JOIN Sys_PermGroup AS U ON S.PermID = U.ID "
                                                "Where S.ID=") +
                                 QString::number(userId));
        if (!rs || rs->Eof()) return result;
        const long permId = svcNum(rs->Fields(QStringLiteral("PermID")));
        if (permId == 0) return result;
        if (ownerName) *ownerName = svcText(rs->Fields(QStringLiteral("UserAuthName")));
        return permId;
    }
    // A left join, so that a user without a UserAuthID still yields a row from which IsTemp can be
    // read.
    RecordsetPtr rs = openRs(QStringLiteral("SELECT S.IsTemp, S.ID, S.UserAuthID, U.Name AS UserAuthName") +
                             QStringLiteral("   FROM Sys_Users AS S LEFT JOIN Sys_Users AS U ON S.UserAuthID = U.ID "
                                            "Where S.ID=") +
                             QString::number(userId));
    if (!rs || rs->Eof()) return result;
    const long authId = svcNum(rs->Fields(QStringLiteral("UserAuthID")));
    if (authId != 0) {
        result = authId;
        if (ownerName) *ownerName = svcText(rs->Fields(QStringLiteral("UserAuthName")));
    }
    if (isTemp) *isTemp = svcNum(rs->Fields(QStringLiteral("IsTemp")));
    return result;
}

// Creates the entries that InitUserPermission later fills. It must run first, since that function
// changes existing entries and adds none.
void InitUserRoles() {
    TrapVoid(kSvcModule, "InitUserRoles", [] {
        QString sql = QStringLiteral(" SELECT R.*") + QStringLiteral(" FROM Sys_Roles As R ");
        if (!RoleStrIndex.isEmpty()) sql += QStringLiteral(" Where R.ParentID In ( ") + RoleStrIndex + QStringLiteral(")");
        addRoleRows(sql);
    });
}

void InitUserRolesEx(long parentId) {
    TrapVoid(kSvcModule, "InitUserRoles", [parentId] {
        addRoleRows(QStringLiteral(" SELECT R.*") + QStringLiteral(" FROM Sys_Roles As R ") +
                    QStringLiteral(" Where R.ParentID =") + QString::number(parentId));
    });
}

// Lays the owner's stored strings over the loaded entries, going down group by group. Zero starts
// at the top; another value reads the children of that group.
void InitUserPermission(long parentId) {
    TrapVoid(kSvcModule, "InitUserPermission", [parentId] {
        QString sql = QStringLiteral(" SELECT R.ParentID,R.ID, R.Code, R.Name, P.PermString,P.RoleID,P.UserID ") +
                      QStringLiteral(" FROM Sys_Roles AS R LEFT JOIN Sys_Permission AS P ON R.ID = P.RoleID ");
        // The top call leaves the join unfiltered, so group rows appear even where no permission
        // row belongs to them. A call for a single group narrows to the owner in the query itself.
        if (parentId != 0)
            sql += QStringLiteral(" Where  R.ParentID = ") + QString::number(parentId) + QStringLiteral(" And P.UserID = ") +
                   QString::number(PermUserID);
        else if (!RoleStrIndex.isEmpty())
            sql += QStringLiteral(" Where R.ParentID In ( ") + RoleStrIndex + QStringLiteral(") ");
        RecordsetPtr rs = openRsOrRaise(sql);
        // The join repeats a group row once per owner that has a row for it; one walk is enough.
        QSet<long> walked;
        for (; !rs->Eof(); rs->MoveNext()) {
            const long id = svcNum(rs->Fields(QStringLiteral("ID")));
            const QVariant code = rs->Fields(QStringLiteral("Code"));
            if (svcNum(code) == 0) {
                if (id != 0 && !walked.contains(id)) {
                    walked.insert(id);
                    InitUserPermission(id);
                }
                continue;
            }
            // Must have the same form as the keys the map was filled with: owner 5 and code 1084
            // give 5K1084.
            const QString key = QString::number(PermUserID) + QLatin1Char('K') + svcText(code);
            // The unfiltered join also brings other owners' rows. A role without a permission row
            // has a NULL UserID, which reads as 0.
            if (svcNum(rs->Fields(QStringLiteral("UserID"))) != PermUserID) continue;
            auto it = PermDict.find(key);
            if (it != PermDict.end()) it->PermString = svcText(rs->Fields(QStringLiteral("PermString")));
        }
        rs->Close();
    });
}

// The permitted reports are one list per SoftID, stored under role SoftID + 100000, so 100038 for
// SoftID 38. CheckRptPerm looks it up under the same number.
void InitUserRptPerm() {
    TrapVoid(kSvcModule, "InitUserRptPerm", [] { replaceListEntry(PermUserID, SoftID + 100000); });
}

void InitUserRptPermEx(long base, long userId) {
    TrapVoid(kSvcModule, "InitUserRptPerm", [base, userId] { replaceListEntry(userId, base + SoftID); });
}

// A missing row or an empty string means no restriction and comes back as all. That is why a
// failed query raises instead: it must not be taken for a missing row.
QString GetRolePermString(long ownerId, long roleId) {
    RecordsetPtr rs = openRs(QStringLiteral("Select * From Sys_Permission Where UserID=") + QString::number(ownerId) +
                             QStringLiteral(" And RoleID=") + QString::number(roleId));
    if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
    if (rs->Eof()) return QStringLiteral("all");
    const QString text = svcText(rs->Fields(QStringLiteral("PermString")));
    return text.isEmpty() ? QStringLiteral("all") : text;
}

// Asks the database, as PermDict holds the signed-in owner's rights and the user here may be
// someone else. Unlike GetRolePermString, a missing row or a failed query counts as no.
bool IsOperPermByCode(long userId, long roleCode, long oper) {
    const long owner = GetUserPermID(userId);
    RecordsetPtr rs = openRs(QStringLiteral("SELECT R.Code, R.Name, P.UserID, P.RoleID, P.PermString") +
                             QStringLiteral("  FROM Sys_Roles AS R INNER JOIN Sys_Permission AS P ON R.ID = P.RoleID ") +
                             QStringLiteral(" Where  UserID=") + QString::number(owner) + QStringLiteral(" and Code='") +
                             QString::number(roleCode) + QStringLiteral("'"));
    if (!rs || rs->Eof()) return false;
    clsPerm perm;
    perm.PermString = svcText(rs->Fields(QStringLiteral("PermString")));
    return perm.IsValidOper(oper);
}

// ---- rebuild and tests ----

void InitUserPerm() {
    PermDict = {};
    // Needed before the loaders run, because they build their keys and queries from PermUserID.
    PermUserID = GetUserPermID(UserID);
    InitUserRoles();
    InitUserPermission(0);
    // Comes after the stored strings are in place and before the report list is added.
    TrapVoid(kSvcModule, "InitUserPermission", [] { holdOnlyGivenRights(); });
    InitUserRptPerm();
    LoadUserCKList();
}

// An administrator holds operation 1 of both functions; a missing entry for either one is enough
// for no.
bool IsAdministrator() {
    for (long msgId : {MsgIDUserSet, MsgIDSysAdmin}) {
        auto it = PermDict.constFind(PermKey(PermUserID, msgId));
        if (it == PermDict.constEnd() || !it->IsValidOper(1)) return false;
    }
    return true;
}

bool IsOperDenied(long msgId, long oper) {
    // Zero means that no right governs the place, so nothing is refused.
    if (msgId == 0) return false;
    auto it = PermDict.constFind(PermKey(PermUserID, msgId));
    // A function nobody was given rights for stays closed, but the administrator must reach it to grant them.
    if (it == PermDict.constEnd()) return !IsAdministrator();
    return !it->IsValidOper(oper);
}

QString OperDeniedText() {
    return QStringLiteral("用户") + UserName + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！") +
           QStringLiteral("\n\n") + RightsRoadText();
}

QString RptDeniedText() {
    return QStringLiteral("用户") + UserName + QStringLiteral("没有对该报表查询的权限，请联系管理员为您开通权限！") +
           QStringLiteral("\n\n") + RightsRoadText();
}

QString RightsRoadText() { return QStringLiteral("管理员可以 单击 【文件】再选择【用户设置】进行操作授权！"); }

QString AdminOnlyText() { return QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！") + RightsRoadText(); }

// True means refused and already reported, so callers stop on true.
bool CheckOperPerm(long msgId, long oper) {
    const bool denied = IsOperDenied(msgId, oper);
    if (denied) MsgBox(OperDeniedText(), vbExclamation);
    return denied;
}

bool CheckAdminPerm() {
    if (IsAdministrator()) return false;
    MsgBox(OperDeniedText(), vbExclamation);
    return true;
}

// Tells whether a function has such an operation at all, not whether the user holds it. Operations
// count from 1, so operation 7 is the character at index 6; a string of five characters does not
// offer it, nor does one with S in that place.
bool PermOffers(long msgId, long oper) {
    auto it = PermDict.constFind(PermKey(PermUserID, msgId));
    return it != PermDict.constEnd() && oper >= 1 && oper <= it->PermString.size() &&
           it->PermString.at(oper - 1) != QLatin1Char('S');
}

// Stricter than IsOperDenied: where the function does not offer the operation, or the id is 0, the
// administrator alone may write.
bool IsWriteDenied(long msgId, long oper) {
    return msgId > 0 && PermOffers(msgId, oper) ? IsOperDenied(msgId, oper) : !IsAdministrator();
}

bool CheckWritePerm(long msgId, long oper) {
    const bool denied = IsWriteDenied(msgId, oper);
    if (denied) MsgBox(OperDeniedText(), vbExclamation);
    return denied;
}

// A function that has its own operation 7 is judged by it; the rest share the general export
// right.
bool CheckOutputPerm(long msgId) { return CheckOperPerm(msgId > 0 && PermOffers(msgId, 7) ? msgId : MsgIDExport, 7); }

// Each condition must hold for a refusal: the restriction is switched on, the maker is known and
// is somebody else, and the user lacks operation 5. A record without a maker is open.
bool IsOthersRecordDenied(long msgId, const QString& maker) {
    return OnlyOperMe == 1 && !maker.isEmpty() && maker != UserName && IsOperDenied(msgId, 5);
}

QString OthersRecordText(const QString& maker) {
    return QStringLiteral("该单据由[") + maker +
           QStringLiteral("]制作，只有具有审核权限能够修改其他人的信息，无审核权限只能修改自己的信息！");
}

bool CheckAccountSetPerm(long msgId) {
    // Starts as refused, so an id outside the three below is turned down. Restore and compact
    // demand the administrator on top of their own right; backup does not.
    bool denied = true;
    if (msgId == MsgIDBackup) denied = IsOperDenied(MsgIDBackup, 6);
    else if (msgId == MsgIDRestore) denied = !IsAdministrator() || IsOperDenied(MsgIDRestore, 6);
    else if (msgId == MsgIDCompact) denied = !IsAdministrator() || IsOperDenied(MsgIDCompact, 6);
    if (denied) MsgBox(OperDeniedText(), vbExclamation);
    return denied;
}

// Here true means allowed, the reverse of the other Check functions. A user without a report list
// is refused.
bool CheckRptPerm(long reportId) {
    auto it = PermDict.constFind(PermKey(PermUserID, SoftID + 100000));
    if (it != PermDict.constEnd() && it->IsValidRpt(reportId)) return true;
    MsgBox(RptDeniedText(), vbExclamation);
    return false;
}

// ---- message IDs ----

long GetGroupPermMsgID(const QString& tableName) {
    static const QHash<QString, double> kinds{
        {"jxc_ck", 0.2},       {"pub_cjgroup", 0.5},  {"pub_cjb", 0.5},       {"pub_vengroup", 1},
        {"pub_vender", 1},     {"pub_cusgroup", 2},   {"pub_customer", 2},    {"sys_ugroup", 3},
        {"ht_group", 4},       {"htb", 4},            {"ht_gcb", 4},          {"ht_gcgroup", 4},
        {"equip_group", 5},    {"equipment", 5},      {"rs_empgroup", 7},     {"rs_employee", 7},
        {"hotel_group", 21},   {"hotel", 21},         {"cy_group", 22},       {"cy_table", 22},
        {"ht_filegroup", 23},  {"rs_dagroup", 27},    {"rs_dab", 27},         {"oa_flowgroup", 28},
        {"yl_spgroup", 264},   {"yl_sp", 264},
    };
    auto it = kinds.constFind(tableName.toLower());
    if (it == kinds.constEnd()) return 0;
    // Table jxc_ck has 0.2 and gives (0.02 + 1) * 100000 = 102000; yl_sp has 264 and gives
    // 2740000. Rounding matters because such fractions are not exact in binary, and cutting off
    // could land one too low.
    return static_cast<long>(Round((*it / 10 + 1) * 100000));
}

// Returns the permitted group ids as a comma list: a stored |3|7| becomes 3,7, while all passes
// unchanged. The role id is base plus software id, so 102000 with 38 reads role 102038. Base 0, a
// table without group rights, gives an empty text.
QString GetUserGroupPerm(long base, long softId) {
    if (base == 0) return QString();
    const long roleId = base + (softId == 0 ? SoftID : softId);
    QString s = GetRolePermString(PermUserID, roleId);
    s.replace(QLatin1Char('|'), QLatin1Char(','));
    if (s.startsWith(QLatin1Char(','))) s.remove(0, 1);
    if (s.endsWith(QLatin1Char(','))) s.chop(1);
    return s;
}

long GetPropMsgIDOf(long tabId, long controlType, long gridType, long orderType) {
    // A tab listing vouchers is governed by their kind's right, as the voucher window it opens is.
    if (const long kind = orderType != 0 ? GetMsgIDByOrderType(orderType) : 0; kind != 0) return kind;
    // Tab 3 under SoftID 38 gives 300 + 200000 + 38 = 200338.
    if (SoftID == 82 || SoftID == 38) return tabId * 100 + 200000 + SoftID;
    if (controlType == 5 || controlType == 6) return gridType + 10000;
    // IsOperDenied lets 0 through, so a tab that matches none of the cases is not restricted by
    // it.
    return 0;
}

long GetSoftMsgID(long softId) { return softId + 10000; }

// Several order types can share an id, as 3, 41 and 48 do with 1084, so a right granted there
// covers them all. An unlisted type gives 0.
long GetMsgIDByOrderType(long orderType) {
    static const QHash<long, long> ids{
        {1, 1221},   {2, 1083},   {3, 1084},   {41, 1084},  {48, 1084},  {4, 1605},   {9, 1611},
        {31, 1381},  {33, 1080},  {35, 1435},  {36, 1436},  {42, 1086},  {43, 1443},  {44, 1444},
        {45, 1445},  {51, 1090},  {52, 1452},  {53, 1453},  {54, 1454},  {55, 1455},  {56, 1382},
        {57, 1457},  {58, 1458},  {71, 1082},  {81, 1085},  {101, 1612}, {2451, 1602}, {4701, 1420},
        {4702, 1423}, {4703, 1425}, {4704, 1424},
    };
    return ids.value(orderType, 0);
}

// ---- row filters ----

QString GetGroupPermSql(const QString& tableName, const QString& keyField, long softId, long withParent) {
    // An empty result means no filter, and callers have to test for it before they add a Where.
    const QString ids = GetUserGroupPerm(GetGroupPermMsgID(tableName), softId);
    QString cond;
    // The extra 0 keeps rows whose key is 0, belonging to no group, in the list.
    if (!ids.isEmpty() && ids != QLatin1String("all"))
        cond = keyField + QStringLiteral(" In (") + ids + QStringLiteral(",0)");
    const QString lower = tableName.toLower();
    // v_equipmentex is absent from the table in GetGroupPermMsgID, so it has no id list and comes
    // here directly; sys_ugroup comes here when its own list is unrestricted.
    if (cond.isEmpty() && (lower == QLatin1String("v_equipmentex") || lower == QLatin1String("sys_ugroup")) &&
        IsOperDenied(MsgIDOtherDept, 5)) {
        // The table is one of the two names above, so it can stand in the statement as passed.
        RecordsetPtr rs = openRs(QStringLiteral("select * from ") + tableName + QStringLiteral(" Where Name =") +
                                 SqlQuote(UserDept));
        if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
        if (!rs->Eof()) {
            const long d = svcNum(rs->Fields(QStringLiteral("ID")));
            QStringList list;
            // With parents 1 and 3 above department 7 the condition becomes In (1,3,7,0); without
            // withParent it is In (7,0).
            if (withParent == 1)
                list = GetParentIDList(gDbData.get(), d, tableName).split(QLatin1Char(','), Qt::SkipEmptyParts);
            list << QString::number(d);
            cond = keyField + QStringLiteral(" In (") + list.join(QLatin1Char(',')) + QStringLiteral(",0)");
        }
    }
    return cond;
}

// Users without operation 5 see their own vouchers; for the others the empty text adds no
// condition.
QString GetBillManSql(long msgId) {
    if (IsOperDenied(msgId, 5)) return QStringLiteral("billman = ") + SqlQuote(UserName);
    return QString();
}

// The result is left in UserCKList; the returned text is empty on each path. Names are quoted as
// they are collected, so the list can stand inside an In condition.
QString LoadUserCKList() {
    const QString cond = GetGroupPermSql(QStringLiteral("JXC_CK"), QStringLiteral("ID"), 0, 0);
    if (cond.isEmpty()) {
        UserCKList.clear();
        return QString();
    }
    RecordsetPtr rs = openRs(QStringLiteral("Select * From JXC_CK where ") + cond + QStringLiteral("  Order By OrderNo"));
    if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
    QStringList names;
    for (; !rs->Eof(); rs->MoveNext()) names << SqlQuote(svcText(rs->Fields(QStringLiteral("Name"))));
    UserCKList = names.join(QLatin1Char(','));
    return QString();
}

bool CheckUserPwd(const QString& userName, const QString& pwd, long roleCode, long oper, bool* hasPerm) {
    RecordsetPtr rs = gDbData ? GetUserRs(*gDbData, userName) : RecordsetPtr();
    // A failed query raises, so it is not reported to the user as a wrong password.
    if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
    if (rs->Eof() || !VerifyUserPwd(*gDbData, *rs, pwd)) {
        MsgBox(QStringLiteral("用户") + userName + QStringLiteral("不存在或者密码错误！请重新输入"), vbExclamation);
        return false;
    }
    // The return value speaks for the password alone. A correct password without the right still
    // returns true, with the refusal in hasPerm, which is written just when a role code is given.
    if (roleCode != 0 && hasPerm) *hasPerm = IsOperPermByCode(svcNum(rs->Fields(QStringLiteral("ID"))), roleCode, oper);
    return true;
}
