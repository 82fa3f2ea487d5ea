/*
 * Shows one owner's rights as a grid, a row per function and a tick column per operation, and
 * stores them as strings with one letter per position: A granted, X not granted, S not applicable.
 * InitPermGrid has to run first, because the other functions find columns by key; LoadPermRows
 * then fills the rows and puts a select-all row on top. PermAfterEdit and SelectPermCells spread
 * ticks while keeping inapplicable cells empty and guarding the administrator rows. SavePermRows
 * turns the ticks back into strings, using the map each row carries.
 */
#include "accounts/PermGrid.h"

#include <QHash>
#include <QSet>
#include <QVariantMap>

#include "services/mdlUsers.h"
#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Length of the strings PermRowString builds. The grid has no column for positions 8 and 11 to 15.
constexpr int kPermStringLength = 15;
const QString kPermAll = QStringLiteral("全选列");

QString permText(const QVariant& v) {
    return v.isNull() ? QString() : CStr(v);
}
long permNum(const QVariant& v) {
    return v.isNull() ? 0 : CLng(Round(Val(CStr(v))));
}
// Anything but blank, "0" and "false" in any case counts as a tick, so "True" and "-1" both do.
bool permTicked(const QString& cell) {
    const QString s = cell.trimmed();
    return !s.isEmpty() && s != QLatin1String("0") &&
           s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}
QString permTick(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The position a column stands for: the number after "R", 0 for other columns.
int permPos(const GridModel* grid, int col) {
    const QString key = grid->ColKey(col);
    if (!key.startsWith(QLatin1Char('R'))) return 0;
    return key.mid(1).toInt();
}

// The tick columns a bulk change reaches: hidden ones keep what was loaded.
QList<int> permTickCols(const GridModel* grid) {
    QList<int> cols;
    for (int c = grid->FixedCols(); c < grid->Cols(); ++c)
        if (permPos(grid, c) > 0 && !grid->ColHidden(c)) cols << c;
    return cols;
}

// The select-all row is given no map, so it reads as an empty one: role 0, message 0 and no
// inapplicable position.
QVariantMap permEntry(const GridModel* grid, int row) {
    return grid->RowData(row).toMap();
}

// Whether the row's function has the column's operation at all: a grey cell takes no tick.
bool permApplies(const GridModel* grid, int row, int col) {
    // Letters count from 1 in the column keys. With "AAS" the R3 cell is grey, while R4 lies past
    // the end and therefore applies.
    const QString applies = permEntry(grid, row).value(QStringLiteral("PermString")).toString();
    const int pos = permPos(grid, col);
    return pos <= 0 || pos > applies.size() || applies.at(pos - 1) != QLatin1Char('S');
}

// A tick, or none where the operation does not apply.
void permPut(GridModel* grid, int row, int col, bool on) {
    grid->SetTextMatrix(row, col, permTick(on && permApplies(grid, row, col)));
}

struct PermRoleRow {
    long id = 0;
    long msgId = 0;
    QString name;
    QString permString;
};

// The functions under the parents in order, grouping nodes walked where they stand.
bool permRoles(clsDbAdo& db, const QString& sql, long softId, QList<PermRoleRow>& out, int depth) {
    // A node whose Code is blank or zero is a group: it gets no row itself, and its children are
    // added at the place where it stood. A node with a Code becomes a row and its own children are
    // not looked up.
    RecordsetPtr rs = db.OpenRs(sql);
    if (!rs) {
        WriteErrLog(QStringLiteral("dlgPerm"),
                    depth == 0 ? QStringLiteral("LoadPerm") : QStringLiteral("LoadPermByRoleID"), sql,
                    db.ErrText());
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = permText(rs->Fields(QStringLiteral("Code"))).trimmed();
        const long id = permNum(rs->Fields(QStringLiteral("ID")));
        if (code.isEmpty() || Val(code) == 0) {
            // A cycle in the table would never end.
            if (depth < 20)
                permRoles(db,
                          QStringLiteral("Select * From Sys_Roles Where  ParentID=") + QString::number(id) +
                              QStringLiteral(" Order BY OrderNo"),
                          softId, out, depth + 1);
            continue;
        }
        PermRoleRow r;
        r.id = id;
        r.msgId = CLng(Round(Val(code)));
        // This number is kept for the module's report list, which SavePermRows stores under softId
        // + 100000 (100021 for module 21), so it is not offered as a function.
        if (r.msgId == softId + 100000) continue;
        r.name = permText(rs->Fields(QStringLiteral("Name")));
        r.permString = permText(rs->Fields(QStringLiteral("PermString")));
        out << r;
    }
    return true;
}

// Stores one rights string for the owner. The choice between update and insert rests on what held
// knew when it was read, so held must be no older than the transaction. An update leaves IsRpt as
// it stands unless the row is the report list.
bool upsertPerm(clsDbAdo& db, long owner, long roleId, const QString& permString, const OwnerRights& held,
                bool isRpt) {
    const QString o = QString::number(owner), r = QString::number(roleId);
    if (held.IsStored(roleId))
        return db.ExecSQL(QStringLiteral("Update Sys_Permission Set PermString=") + SqlQuote(permString) +
                          (isRpt ? QStringLiteral(", IsRpt=1") : QString()) +
                          QStringLiteral(" Where UserID=") + o + QStringLiteral(" And RoleID=") + r);
    return db.ExecSQL(
        QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) Values (") +
        o + QStringLiteral(", ") + r + QStringLiteral(", ") + SqlQuote(permString) + QStringLiteral(", ") +
        (isRpt ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(", ") + o + QStringLiteral(")"));
}

} // namespace

void InitPermGrid(GridModel* grid, long softId) {
    // The order matters: PermAfterEdit and PermCellEditable take column 2 to be the select-all
    // tick (R9), and columns from 3 on to be the single operations.
    const struct {
        const char* key;
        QString caption;
        int width;
    } cols[] = {{"ID", QStringLiteral("MsgID"), 732}, {"Name", QStringLiteral("功能"), 1440},
                {"R9", QStringLiteral("全选"), 792},  {"R1", QStringLiteral("浏览"), 612},
                {"R2", QStringLiteral("新增"), 600},  {"R3", QStringLiteral("修改"), 492},
                {"R4", QStringLiteral("删除"), 552},  {"R5", QStringLiteral("审核"), 480},
                {"R6", QStringLiteral("执行"), 528},  {"R7", QStringLiteral("打印"), 576},
                {"R10", QStringLiteral("严管"), 624}};
    grid->SetRows(1);
    grid->SetCols(11);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    for (int c = 0; c < 11; ++c) {
        grid->SetColKey(c, QString::fromLatin1(cols[c].key));
        grid->SetTextMatrix(0, c, cols[c].caption);
        grid->SetColWidth(c, cols[c].width);
        if (c >= 2) grid->SetColDataType(c, gdtBoolean);
    }
    // For these two modules the columns are hidden, not removed: their ticks are still loaded and
    // saved, while bulk changes pass them by.
    const bool noAudit = softId == 21 || softId == 22;
    grid->SetColHidden(grid->ColIndex(QStringLiteral("R5")), noAudit);
    grid->SetColHidden(grid->ColIndex(QStringLiteral("R6")), noAudit);
    grid->SetEditable(gedKbdMouse);
}

void ClearPermGrid(GridModel* grid) {
    grid->SetRows(grid->FixedRows());
    grid->ClearCellColors(0, 0, 0, grid->Cols() - 1);
}

// In group mode the node itself owns the rights, and ownerName is left untouched. Otherwise the
// user is resolved to whoever holds the rights. isTemp is zeroed first so that it is set in both
// cases.
long PermOwnerOf(long nodeId, bool permGroupMode, long* isTemp, QString* ownerName) {
    if (isTemp) *isTemp = 0;
    if (permGroupMode) return nodeId;
    return GetUserPermID(nodeId, isTemp, ownerName);
}

bool LoadPermRows(GridModel* grid, clsDbAdo& db, long owner, const QString& roleIndex, long softId) {
    ClearPermGrid(grid);
    QList<PermRoleRow> roles;
    // A failure here does not stop the filling: the select-all row is still added, so the row
    // positions the other functions count on hold even with no functions loaded.
    const bool ok = permRoles(db,
                              QStringLiteral("Select * From Sys_Roles Where  ParentID In (") + roleIndex +
                                  QStringLiteral(") Order By ParentID,OrderNo"),
                              softId, roles, 0);
    const OwnerRights rights(db, owner);
    const int idCol = grid->ColIndex(QStringLiteral("ID")), nameCol = grid->ColIndex(QStringLiteral("Name"));
    for (const PermRoleRow& role : roles) {
        const int row = grid->AddItem();
        grid->SetTextMatrix(row, idCol, QString::number(role.msgId));
        grid->SetTextMatrix(row, nameCol, role.name);
        const QString perm = rights.Held(role.id, role.permString);
        // What applies is the function's own definition, the operations its commands ask; an owner's string
        // stored under an older definition neither greys an operation offered since nor offers one withdrawn.
        const QString applies = role.permString.isEmpty() ? perm : role.permString;
        grid->SetRowData(row, QVariantMap{{QStringLiteral("RoleID"), qlonglong(role.id)},
                                          {QStringLiteral("MsgID"), qlonglong(role.msgId)},
                                          {QStringLiteral("UserID"), qlonglong(owner)},
                                          {QStringLiteral("PermString"), applies}});
        for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
            const int pos = permPos(grid, c);
            if (pos <= 0) continue;
            // Grey wins over the owner's string. With a definition of "AAS" and an owner's string
            // of "AXA", R1 is ticked, R2 is empty, and R3 is grey and empty although the owner's
            // letter is A.
            const bool grey = pos <= applies.size() && applies.at(pos - 1) == QLatin1Char('S');
            const QChar ch = pos <= perm.size() ? perm.at(pos - 1) : QChar();
            grid->SetTextMatrix(row, c, permTick(!grey && ch == QLatin1Char('A')));
            if (grey) grid->SetCellBackColor(row, c, row, c, kPermNotApplicable);
        }
    }
    // Inserted above the functions once they are all in place; from here on they begin one row
    // lower, where FirstPermRow looks for them.
    const int all = grid->AddItem(QString(), grid->FixedRows());
    grid->SetCellBackColor(all, 1, all, grid->Cols() - 1, sysColorInfoBk);
    grid->SetTextMatrix(all, nameCol, kPermAll);
    return ok;
}

QString PermModulesShown(clsDbAdo& db, const QString& roleIndex) {
    QStringList ids;
    // The list is rebuilt from the numbers in it, so "3,x,0,7" becomes "3,7". Pieces that are not
    // positive numbers drop out, and with none left there is nothing to query.
    for (const QString& id : roleIndex.split(u',', Qt::SkipEmptyParts))
        if (const long n = long(Val(id)); n > 0) ids << QString::number(n);
    if (ids.isEmpty()) return QString();
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, Name From Sys_Roles Where ParentID=0 And ID In (") + ids.join(u',') +
                                QStringLiteral(") Order By OrderNo, ID"));
    QStringList names;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        // The entries of other modules kept under a module (其他模块) are reached with it: they are named.
        QStringList entries;
        RecordsetPtr e = db.OpenRsParams(QStringLiteral("Select Name From Sys_Roles Where ParentID In (Select ID From Sys_Roles "
                                                        "Where ParentID=? And Name=?) And Code<>'0' Order By OrderNo, ID"),
                                         {rs->Fields(0), QStringLiteral("其他模块")});
        for (; e && !e->Eof(); e->MoveNext()) entries << permText(e->Fields(0));
        names << permText(rs->Fields(1)) +
                     (entries.isEmpty() ? QString() : QStringLiteral("（含其他模块：") + entries.join(QStringLiteral("、")) + QStringLiteral("）"));
    }
    return names.join(QStringLiteral("、"));
}

QString PermGridCaption(const QString& modules) {
    if (modules.isEmpty()) return QStringLiteral("功能权限设置");
    return QStringLiteral("功能权限设置：") + modules +
           QStringLiteral("（全选、全清、反选只改这些功能；其他模块的功能在该模块中设置）");
}

// Skips the header and the select-all row; with one fixed row the functions start at row 2. Valid
// only after LoadPermRows has inserted that row.
int FirstPermRow(const GridModel* grid) {
    return grid->FixedRows() + 1;
}

int FindPermRow(const GridModel* grid, long msgId) {
    for (int r = FirstPermRow(grid); r < grid->Rows(); ++r)
        if (PermRowMsgID(grid, r) == msgId) return r;
    return -1;
}

long PermRowRoleID(const GridModel* grid, int row) {
    return permEntry(grid, row).value(QStringLiteral("RoleID")).toLongLong();
}
long PermRowMsgID(const GridModel* grid, int row) {
    return permEntry(grid, row).value(QStringLiteral("MsgID")).toLongLong();
}
QString PermRowLoaded(const GridModel* grid, int row) {
    return permEntry(grid, row).value(QStringLiteral("PermString")).toString();
}

// Builds the string to store from the ticks. Positions without a column come out as X, and an S in
// the row's map is carried over whatever the cell shows. With a map string of "AAS" and only R1
// ticked, the result is A, X, S and then twelve X.
QString PermRowString(const GridModel* grid, int row) {
    const QString loaded = PermRowLoaded(grid, row);
    QString s(kPermStringLength, QLatin1Char('X'));
    for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
        const int pos = permPos(grid, c);
        if (pos <= 0 || pos > kPermStringLength) continue;
        if (pos <= loaded.size() && loaded.at(pos - 1) == QLatin1Char('S'))
            s[pos - 1] = QLatin1Char('S');
        else
            s[pos - 1] = permTicked(grid->TextMatrix(row, c)) ? QLatin1Char('A') : QLatin1Char('X');
    }
    return s;
}

// Sets every tick column, hidden ones included, and does not look at grey cells; PermRowString
// still writes S for those.
void SetPermRowTicks(GridModel* grid, int row, const QList<int>& positions) {
    for (int c = grid->FixedCols(); c < grid->Cols(); ++c)
        if (const int pos = permPos(grid, c); pos > 0)
            grid->SetTextMatrix(row, c, permTick(positions.contains(pos)));
}

bool PermCellEditable(const GridModel* grid, int col) {
    return col == 2 || permPos(grid, col) > 0;
}

// The select-all row and rows outside the grid are never administrator rows, so callers may pass
// any row number.
bool IsAdminPermRow(const GridModel* grid, int row) {
    if (row < FirstPermRow(grid) || row >= grid->Rows()) return false;
    const long msgId = PermRowMsgID(grid, row);
    return msgId == MsgIDUserSet || msgId == MsgIDSysAdmin;
}

QString AdminPermGrantText(long msgId, const QString& name) {
    const QString other = msgId == MsgIDUserSet ? QStringLiteral("系统管理员") : QStringLiteral("用户设置");
    return QStringLiteral("【") + name + QStringLiteral("】与【") + other +
           QStringLiteral("】的浏览权限合在一起就是系统管理员：可以修改所有用户（包括自己）的权限、增删用户、"
                          "恢复和压缩数据、清空数据。\n\n确实要授予【") +
           name + QStringLiteral("】的权限吗？");
}

namespace {

// A tick on an administrator row stays only when the administrator agrees to it there.
bool confirmAdminRow(GridModel* grid, int row, const PermAdminConfirm& confirm) {
    const int nameCol = grid->ColIndex(QStringLiteral("Name"));
    // Without a callback the answer is no, so an administrator row cannot be ticked where nobody
    // can be asked.
    return confirm && confirm(PermRowMsgID(grid, row), grid->TextMatrix(row, nameCol));
}

} // namespace

// Call it after the cell already holds its new value. A tick in the select-all row is copied down
// its column, a tick in column 2 is copied across its row, and a tick where the two meet fills the
// grid.
void PermAfterEdit(GridModel* grid, int row, int col, const PermAdminConfirm& confirm) {
    const QString v = grid->TextMatrix(row, col);
    const bool on = permTicked(v);
    const int all = grid->FixedRows();
    // The question is put only for a tick, never for clearing one. A refusal takes the tick back
    // and nothing spreads.
    if (on && ((IsAdminPermRow(grid, row) && !confirmAdminRow(grid, row, confirm)) || !permApplies(grid, row, col))) {
        grid->SetTextMatrix(row, col, permTick(false));
        return;
    }
    // A spread clears the administrator rows but never ticks them.
    const auto reaches = [&](int r) { return !on || r == row || !IsAdminPermRow(grid, r); };
    if (row == all)
        for (int r = all + 1; r < grid->Rows(); ++r)
            if (reaches(r)) permPut(grid, r, col, on);
    if (col == 2) {
        const QList<int> cols = permTickCols(grid);
        const int first = row == all ? all : row, last = row == all ? grid->Rows() - 1 : row;
        // Column 2 is left out here: it is either the edited cell itself or was already set by the
        // loop over the rows.
        for (int r = first; r <= last; ++r)
            if (reaches(r))
                for (int c : cols)
                    if (c >= 3) permPut(grid, r, c, on);
    }
}

// False means only that a row command found no current row. Unknown words and a refused
// confirmation return true and change nothing.
bool SelectPermCells(GridModel* grid, const QString& word, const PermAdminConfirm& confirm) {
    const QString w = word.toLower();
    const QList<int> cols = permTickCols(grid);
    if (w == QLatin1String("selrow") || w == QLatin1String("unselrow")) {
        const int row = grid->Row();
        if (row < grid->FixedRows() || row >= grid->Rows()) return false;
        const bool on = w == QLatin1String("selrow");
        if (on && IsAdminPermRow(grid, row) && !confirmAdminRow(grid, row, confirm)) return true;
        for (int c : cols)
            permPut(grid, row, c, on);
        return true;
    }
    if (w != QLatin1String("selall") && w != QLatin1String("unselall") && w != QLatin1String("unsel"))
        return true;
    // Starts at the select-all row, so its ticks follow the same command as the rows below it.
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        for (int c : cols) {
            bool on = w == QLatin1String("selall")     ? true
                      : w == QLatin1String("unselall") ? false
                                                       : !permTicked(grid->TextMatrix(r, c));
            // Nobody is asked here, so an administrator row gains no tick. Selecting all keeps the
            // ticks it has; inverting clears them and leaves its empty cells empty.
            if (on && IsAdminPermRow(grid, r)) on = permTicked(grid->TextMatrix(r, c)) && w != QLatin1String("unsel");
            permPut(grid, r, c, on);
        }
    return true;
}

// Bars stand on both sides of each number, as in "|3|17|", so looking for "|7|" does not hit 17.
// With no ids the result is a single bar.
QString PermReportList(const QList<long>& ids) {
    QString s;
    for (long id : ids)
        s += QLatin1Char('|') + QString::number(id);
    return s + QLatin1Char('|');
}

QString NoAdministratorLeftText() {
    return QStringLiteral(
        "保存后帐套中将没有具备【用户设置】和【系统管理员】权限的用户，无法再设置权限，不能保存！");
}

bool AnyAdministratorLeft(clsDbAdo& db) {
    RecordsetPtr users = db.OpenRs(QStringLiteral("Select * From Sys_Users"));
    // A failed query counts as no administrator, so SavePermRows refuses the save when it cannot
    // tell.
    if (!users) return false;
    QSet<long> checked;
    for (; !users->Eof(); users->MoveNext()) {
        // Groups are passed over: a group holding the rights does not help unless some user draws
        // on it.
        if (IsUserGroupRow(*users)) continue;
        const long owner = GetUserPermID(permNum(users->Fields(QStringLiteral("ID"))));
        // Users who share an owner share its rights, so each owner is read once.
        if (checked.contains(owner)) continue;
        checked.insert(owner);
        const OwnerRights rights(db, owner);
        if (rights.Ok() && rights.IsAdministrator()) return true;
    }
    return false;
}

// Saves every function row and the report list, or nothing. The grid's row maps are renewed only
// after the commit, so a failed save leaves them as loaded.
PermSaveResult SavePermRows(clsDbAdo& db, GridModel* grid, long owner, const QString& reportList,
                            long softId) {
    PermSaveResult r;
    const auto fail = [&](const QString& why) {
        db.RollbackTrans();
        r.ok = false;
        r.message = why;
        return r;
    };
    // Builds the whole text before fail is entered, so the database error is read before the
    // rollback can replace it.
    const auto failed = [&] {
        return QStringLiteral("保存权限失败，没有保存任何设置！") +
               DbFailureLogged(QStringLiteral("dlgPerm"), QStringLiteral("SavePermission"), db.ErrText());
    };
    if (!db.BeginTrans()) {
        r.message = failed();
        return r;
    }
    // Read inside the transaction, because upsertPerm relies on it to tell stored rows from new
    // ones.
    const OwnerRights held(db, owner);
    if (!held.Ok()) return fail(failed());
    for (int row = FirstPermRow(grid); row < grid->Rows(); ++row) {
        const long roleId = PermRowRoleID(grid, row);
        // A row without a role has no map behind it and nothing to store.
        if (roleId == 0) continue;
        if (!upsertPerm(db, owner, roleId, PermRowString(grid, row), held, false))
            return fail(failed());
    }
    // The report list sits in the same table under its own role number, with the id list in
    // PermString and IsRpt set. The update after it has no condition, so it resets PermID for all
    // owners.
    if (!upsertPerm(db, owner, softId + 100000, reportList, held, true) ||
        !db.ExecSQL(QStringLiteral("Update Sys_Permission Set PermID=UserID")))
        return fail(failed());
    // Has to run after the writes and before the commit: it judges the rights as they would stand,
    // and the rollback can still undo them.
    if (!AnyAdministratorLeft(db)) return fail(NoAdministratorLeftText());
    if (!db.CommitTrans()) return fail(failed());
    // Rows stored from the grid now, so that a second save updates them.
    for (int row = FirstPermRow(grid); row < grid->Rows(); ++row) {
        // The other entries of the map are kept. Since PermRowString carries each S of a column
        // over, the grey cells stay the same after the save.
        QVariantMap e = permEntry(grid, row);
        e.insert(QStringLiteral("PermString"), PermRowString(grid, row));
        grid->SetRowData(row, e);
    }
    r.ok = true;
    return r;
}
