#pragma once
// Rights of the logged-in user: the permission cache, its rebuild at login, the tests every window makes
// before it acts, and the row filters that limit lists to what the user may see.
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

#include "platform/db/Recordset.h"
#include "util/Err.h"
#include "util/vb.h"

class CalcParmDict;
class QComboBox;
class clsDbAdo;
class GridModel;
class QComboBox;
class QDateTimeEdit;
class QAction;

// Message IDs with a fixed meaning.
inline constexpr long MsgIDUserSet = 1073;  // user settings
inline constexpr long MsgIDSysAdmin = 1249; // system administrator
inline constexpr long MsgIDOtherDept = 1811; // seeing other departments' records
inline constexpr long MsgIDBackup = 1186;    // backing the account set up
inline constexpr long MsgIDRestore = 1187;   // restoring a backup over it
inline constexpr long MsgIDCompact = 1188;   // compacting it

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
// The account-set commands (MsgIDBackup, MsgIDRestore, MsgIDCompact): each needs 执行 (6) of its entry, and a
// restore or a compaction, which replace or rewrite the whole account set, the administrator too. True when
// refused, after the message.
bool CheckAccountSetPerm(long msgId);
// The refusal messages, for windows that tell the user themselves.
QString OperDeniedText();
QString RptDeniedText();
// The road to the rights that every refusal names: the 文件 menu's 用户设置, where an administrator grants them.
QString RightsRoadText();
// A command only an administrator may run, refused.
QString AdminOnlyText();
// ---- end rebuild and tests ----

// ---- message IDs ----
long GetGroupPermMsgID(const QString& tableName);
QString GetUserGroupPerm(long base, long softId = 0);
long GetPropMsgIDOf(long tabId, long controlType, long gridType, long orderType = 0);
// For any property tab with ID, ControlType and GridType (and OrderType, where the tab has one).
template <class Prop>
long GetPropMsgID(const Prop& prop) {
    if constexpr (requires { prop.OrderType; })
        return GetPropMsgIDOf(prop.ID, prop.ControlType, prop.GridType, prop.OrderType);
    else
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

// ---- table helpers ----
// A drop-down text "|" + "|Name" per entry: the rows of table by OrderNo, or with no table the entries
// of the category list code; "" when the query fails. keyField is not used.
QString GetTypeListString(const QString& listCode, const QString& table, const QString& keyField = QString());
// "|" + the named GridDisp field per column of the grid type; adds Key -> Caption items to dict.
QString LoadGridDispList(long gridType, CalcParmDict& dict, const QString& fieldName);
// The Key of the first item whose Name is name; "" when none.
QString GetCalcParmKey(const CalcParmDict& dict, const QString& name);
// Adds ID & "K" -> Name of the table's rows, by OrderNo.
void LoadCalcParms(const QString& table, CalcParmDict& dict);
// The names of the columns but the long binary ones, joined by ","; raises when the name cannot be opened.
QString GetFieldList(const QString& table);
// The user's own copy of a work table, empty, as a temporary table of the connection: table + UserID "000" +
// suffix, or on a file account set without force the table's own name (found before the shared table). What
// the shared table holds is never read.
QString MakeUserTable(const QString& table, bool force, const QString& suffix);
// True when a row of table has value in field; False (logged) when the query fails.
bool IsExistRs(const QString& table, const QString& value, const QString& field);
// Count(*) of what follows From; 0 on failure.
long GetRsCount(const QString& fromText);
// The backup (restore 0) or restore window over the main window, modal when modal is 1. A restore asks
// first and closes the main window's active window; the account set stays open. True when the modal
// window made its backup (or restore).
bool ConfirmRestore(long restore, long modal);
// The backup and restore window (ShowBackRestore of accounts/, a layer above): filled at start-up
// (RegisterStartupEntries); empty, ConfirmRestore shows nothing and gives false.
std::function<bool(QWidget* owner, long operType, long modal)>& BackRestoreWindow();
// ---- end table helpers ----

// ---- combo lists ----
// Fills cmb with the drop-down list of a field key; clear empties it first. Never raises.
void LoadCmbList(QComboBox* cmb, const QString& fieldName, bool clear = true, long inOutType = 0);
// The Pub_TypeList ID of the field's category list, created after the user agrees; 0 when there is none.
long CheckCmbListField(const QString& fieldName);
// The entries of a field key's fixed list that nothing extends (text, and the item data a number column
// keeps; invalid when the text itself is kept); empty when the key has no such list.
QList<std::pair<QString, QVariant>> FixedCmbItems(const QString& fieldName);
// ---- end combo lists ----

// ---- document numbers ----
// The next number of a voucher type for the bill date; strBillDate is handed back normalised. Empty
// after a failure (logged).
QString GetOrderCode(long lngOrderType, const QString& strPreCode, const QString& strFormat, QString& strBillDate);
// The next code of column strCodeField of a table; strDate is handed back normalised. Empty after a
// failure (logged). voucher: the number of a voucher kind (a hotel bill), whose user part is two digits.
QString GetOrderCodeEx(long lngObjID, const QString& strTableName, const QString& strCodeField,
                       const QString& strPreCode, const QString& strFormat, QString& strDate,
                       const QString& strDateField, bool voucher = false);
// Gives back a voucher number this run was handed and did not store, so that the next voucher of the
// type, whoever numbers it, is handed it again. Another run's number stays held.
void ReleaseOrderCode(long lngOrderType, const QString& strCode);
// The same for a record's automatic code (a card's 资产编号) held for this run in the table's code field.
void ReleaseRecordCode(const QString& strTableName, const QString& strCodeField, const QString& strCode);
// Steps the counter of a voucher type: up for lngStep 1, otherwise down; a counter at 0 stays 0.
void UpdateOrderNumber(long lngOrderType, long lngStep);
// The numbering columns of DBTblList row lngID; the out-parameters stay as they were when it is missing.
QString GetAutoCodeByTbl(long lngID, QString& strTableName, bool& bAutoCode, QString& strPreCode,
                         QString& strFormat, QString& strDateField);
// ---- end document numbers ----

// ---- member discounts ----
void InitYHType();
void InitMemGrade();
// The charging methods (RateTypeDict) from the entries of the category list "RateType": Data the ID.
void InitRateType();
// Moves a member into the grade the points total reaches; False when none does or the update fails.
bool UpdateMemberAgio(long lngMemberID, double dblTotalJF);
// ---- end member discounts ----

// ---- date ranges ----
// Days of the month; 0 for a month outside 1..12.
long GetMonthDays(long year, long month);
// Appends the range names of a query field's date combo box.
void LoadDateRangeList(QComboBox* cmb);
// Sets both pickers from the range named by the combo box's text (midnight day boundaries); raises on a
// name it does not know or a value a picker refuses.
void GetDateRange(QComboBox* cmb, QDateTimeEdit* dtpStart, QDateTimeEdit* dtpEnd);
// The first month of the quarter of a month; 0 outside 1..12.
long GetQuarterStartMonth(long month);
// Access date syntax for SQL Server: "#" to "'", time(), now() and date() to getdate(); the argument
// receives the same text.
QString ConvertSqlServerSql(QString& sql);
// Modes 0 and 1 give the toolbar button its drop-down menu of presets (built once per button); any
// other mode makes it a plain button.
void LoadDateRangeMenu(QAction* button, long mode);
// Sets both pickers from a preset key of that menu, the day starting at the setting DayTimeStart;
// failures are logged.
void TbrButtonMenuClick(const QString& key, QDateTimeEdit* dtpStart, QDateTimeEdit* dtpEnd);
// ---- end date ranges ----

// ---- bar codes, pinyin codes and small services ----
// Splits a weighing-scale bar code by the mask StrBarCodeMode (the default mask when it is empty).
void ParseBarCode(const QString& code, QString& goodsCode, double& quantity, double& amount);
// Writes the pinyin initials of each row's Name into SName of the table and of the grid, in one
// transaction; rows whose ID is no number are passed over.
void BuildPinyinCode(GridModel* grid, const QString& table);
// The browser's "send notice" command: nothing is sent.
void ProcSendMsg(GridModel* grid, Recordset* rs);
// The next step of the older approval model: its name (empty when the flow has none), step receiving
// its number.
QString GetNextFlowStep(long gridType, long recordId, const QString& table, long& step);
// Do records of the kind go through approval? Its layout says so (DBTblList NeedAuth 1), or the kind is one
// whose flow is optional (设备调拨单 6053, 资产卡片 5101) and the account set has a flow for it under 流程设置.
bool KindNeedsAuth(long kind);
// The kind's layout flag with the optional flow: what the entry window takes as its need of approval.
long KindNeedAuthFlag(long kind, long layoutFlag);
// The kind has an entry layout (a DBTblList row): the record entry window can add and change its records.
bool KindHasEntryLayout(long gridType);
// GridType of a row (0 without the row), or null when the query cannot be opened.
QVariant GetGridTypeByID(const QString& table, long id);
// A picture from a file path or a web address (fetched with a time-out and a size limit); ok tells
// whether one loaded.
QImage LoadPicturePath(const QString& path, bool& ok, int timeoutMs = 15000);
// The member summary handed to a member points voucher (types 46 and 47), which also takes the
// member's grade; empty for other vouchers. A member recordset without the columns raises.
template <class Order>
QString GetMemberInfoText(Order& header, const Recordset& rs) {
    if (header.OrderType() != 46 && header.OrderType() != 47) return QString();
    auto field = [&rs](const char* name) {
        const QString n = QString::fromLatin1(name);
        if (rs.FieldIndex(n) < 0) Err::Raise(3265, QStringLiteral("Item cannot be found: ") + n);
        return CStr(rs.Fields(n));
    };
    header.MemGrade = field("MemGrade");
    return QStringLiteral("客户：") + header.Customer + QStringLiteral(" 等级:") + header.MemGrade +
           QStringLiteral(" 可用金额:") + field("TotalJE") + QStringLiteral(" 可用积分:") + field("TotalJF");
}
// ---- end bar codes, pinyin codes and small services ----

// ---- automatic jobs ----
// Scraps the assets past their useful life, logging each scrapping.
void EquipAutoBF();
// The accumulated rent of every lent asset.
void EquipAutoCalcRent();
// One detail row per unit of the grid's current asset, in the detail table of the layout; bar codes the
// asset has already are not added again.
void EquipAutoBuildFS(GridModel* grid, long layoutId);
// Runs the daily job of the table (once a day, or at once when forced); gives the name of the job run,
// empty when none ran.
QString ProcAutoCalc(const QString& tableName, bool force);
// The jobs ProcAutoCalc runs; false when the job failed (and changed nothing).
bool HTZWAutoCalc();
bool RSAutoCalcAge();
// ---- end automatic jobs ----

// ---- account-set tables ----
// Brings an account set opened from an older template up to the tables and columns these services
// read. Safe to run at every opening.
void CheckServiceTables(clsDbAdo& db);
// ---- end account-set tables ----
