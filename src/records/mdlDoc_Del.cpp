// Deleting records with their dependants, and removing empty rows.
#include "records/mdlDoc.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "input/clsProp.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/EditStamp.h"
#include "services/RowDependants.h"
#include "services/SysLog.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"
#include "services/mdlJxc.h"

namespace {

const QString kDelWho = QStringLiteral("mdlDoc");
// The asset records' permission entry guards the deletions that name none.
constexpr long kObjectMsgID = 1133;

// An ID of 0 means the caller named no permission entry, and 1133 takes its place. An ID other
// than 0 is used as it is.
long DelMsgID(long msgId) { return msgId != 0 ? msgId : kObjectMsgID; }

// A missing column reads as an empty cell, so a row without an ID column yields 0 as its ID. Code
// that deletes by that ID has to make sure the column exists first, as ObjectDel and ObjectDelNull
// do.
QString CellOf(GridModel* grid, int row, const QString& key) {
    const int col = grid->ColIndex(key);
    return col < 0 ? QString() : grid->TextMatrix(row, col);
}

bool IsPlainName(const QString& name) {
    // Accepts one bare name only: a dot, a bracket, a blank or a leading digit fails.
    // refreshShownRow relies on this before it joins the name into its query.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// On failure the statement itself is added to the database's error text, so the log shows which of
// the many deletions failed. On success err is left as it was.
bool RunDel(clsDbAdo& db, const QString& sql, QString* err) {
    if (db.ExecSQL(sql, 600)) return true;
    if (err) *err = db.ErrText() + QStringLiteral(" [") + sql + u']';
    return false;
}

void Warn(const QString& text) { MsgBox(text, vbExclamation); }

bool IsAssetRegister(const QString& table) { return table.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0; }

// A card's booked depreciation and cost rows are the books of months already reported: such a card is
// cleared (资产清理), not deleted, so those months keep their totals. The first selected card that has them,
// as the user is told; empty when every card may go.
QString AssetDelRefusal(clsDbAdo& db, GridModel* grid, const QList<int>& rows) {
    for (int row : rows) {
        const qlonglong id = qlonglong(Val(CellOf(grid, row, QStringLiteral("ID"))));
        for (const char* table : {"Equip_ZJDetail", "Equip_FY"}) {
            const QString t = QString::fromLatin1(table);
            // A database without one of these tables has no such bookings, so the table is passed
            // over.
            if (!db.IsHasTable(t)) continue;
            const RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select 1 From ") + t + QStringLiteral(" Where ObjID=?"), {id});
            if (!rs || rs->Eof()) continue;
            // The text names the asset by code and name, or by the name alone when the code cell
            // is empty.
            const QString code = CellOf(grid, row, QStringLiteral("Code")), name = CellOf(grid, row, QStringLiteral("Name"));
            return QStringLiteral("资产【") + (code.isEmpty() ? name : code + u' ' + name) +
                   QStringLiteral("】已计提折旧或记有费用，不能删除：删除会改变已计提月份的折旧和费用。\r如资产已不再使用，请用资产清理将其清理。");
        }
    }
    return QString();
}

// The card's own records that no relation rule of the system database names; they go with the card.
bool DelAssetOwnRecords(clsDbAdo& db, long id, QString* err) {
    static const char* const kOwn[] = {"Equip_Pic",  "Equip_ZCBG", "Equip_ZCCZ", "Equip_BF",   "Equip_CF",
                                       "Equip_Days", "Equip_TJD",  "Equip_TJS",  "Equip_TJY",  "Equip_YSGL",
                                       "Equip_MXCK", "Equip_MXYK", "EQUIP_RY",   "EQUIP_SG"};
    for (const char* table : kOwn) {
        const QString t = QString::fromLatin1(table);
        // A table that is missing or has no ObjID column is passed over, so one list serves
        // databases that do not have all of these tables.
        if (!TableHasColumns(db, t, {QStringLiteral("ObjID")})) continue;
        // Stops at the first failure. ObjectDel calls this inside its transaction and rolls back
        // the tables already emptied for the card.
        if (!RunDel(db, QStringLiteral("Delete From ") + t + QStringLiteral(" Where ObjID=") + QString::number(id), err))
            return false;
    }
    return true;
}

// The first of the rows whose partner vouchers still name, as the user is told; empty when every row may go.
QString partnerRowsRefusal(GridModel& grid, const QList<int>& rows, const QString& table) {
    const int idCol = grid.ColIndex(QStringLiteral("ID"));
    // Without an ID column there is nothing to ask about. Both callers refuse to delete from such
    // a grid on their own.
    if (idCol < 0) return QString();
    for (int row : rows)
        if (const QString no = PartnerDelRefusal(table, long(Val(grid.TextMatrix(row, idCol)))); !no.isEmpty()) return no;
    return QString();
}

// What the user is told when the row is stored otherwise than the list shows it; empty when it is as shown.
QString shownRowChange(clsDbAdo& db, GridModel& grid, int row, const QString& table) {
    // The record is named to the user by its code, or by its ID when the list shows no code.
    const QString code = CellOf(&grid, row, QStringLiteral("Code"));
    const QString id = CellOf(&grid, row, QStringLiteral("ID"));
    return ChangedSinceShown(db, table, long(Val(id)), grid, row,
                             QStringLiteral("记录【") + (code.isEmpty() ? id : code) + QStringLiteral("】"));
}

// The list's row shows the record as stored.
void refreshShownRow(clsDbAdo& db, GridModel& grid, int row, const QString& table) {
    if (!IsPlainName(table)) return;
    const RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"),
                                            {qlonglong(Val(CellOf(&grid, row, QStringLiteral("ID"))))});
    // A record that can no longer be read leaves the row as it is shown.
    if (rs && !rs->Eof()) RefreshGridRowByRs(&grid, rs.get(), row);
}

// The yes/no form of a refusal: true when there is none, else false after telling it.
bool allowedElseWarned(const QString& no) {
    // The functions returning a text only decide, while those returning a bool also show the
    // message. Keeping the two forms apart lets other code use a refusal without a dialog
    // appearing.
    if (no.isEmpty()) return true;
    Warn(no);
    return false;
}

} // namespace

// The order of the tests matters. The admin account and a document waiting in a flow are refused
// before any right is looked at, so no right can lift them. Next, a user with the audit right is
// let through. Only those without it are held to the decision already made and to the rule on
// other people's records. An empty text means allowed, which is also the answer when the record is
// not found.
QString EditObjectRefusal(long lMsgID, long lngID, const QString& strTable) {
    clsDbAdo* db = gDbData.get();
    if (!db) return QString();
    RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + strTable + QStringLiteral(" Where ID=") +
                                     QString::number(lngID),
                                 2, 3, 3, 300);
    if (!rs || rs->Eof()) return QString();
    // Tables without a Title column are expected to have a Name. This text identifies the record
    // in the messages and is what the admin test compares.
    const bool hasTitle = rs->FieldIndex(QStringLiteral("Title")) >= 0;
    const QString name = CStr(rs->Fields(hasTitle ? QStringLiteral("Title") : QStringLiteral("Name")));
    const QString maker = CStr(rs->Fields(QStringLiteral("BillMan")));
    if (strTable.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) == 0 &&
        name.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("用户Admin为系统管理员不能删除，请勿修改或删除！");
    // A document waiting in a flow belongs to the flow until it is sent back, whatever rights the user has.
    if (rs->FieldIndex(QStringLiteral("AuthStatus")) >= 0 &&
        CStr(rs->Fields(QStringLiteral("AuthStatus"))) == QStringLiteral("等待办理"))
        return name + QStringLiteral("已提交审核，不能修改或删除！") + u'\r' +
               QStringLiteral("请下阶段审核不通过退回，修改后重新提交！");
    // No permission entry means no audit right.
    if (!IsOperDenied(DelMsgID(lMsgID), 5)) return QString();
    const QString result = CStr(rs->Fields(QStringLiteral("AuthResult")));
    // A record concluded without a decision (an imported card) is as concluded as one a step passed.
    const bool concluded = CStr(rs->Fields(QStringLiteral("AuthStatus"))) == QStringLiteral("办理审结");
    // Reached only without the audit right. A result such as 通过 refuses, and so does a concluded
    // document whatever its result is. A document sent back with 未通过 and not concluded goes on to
    // the next test, so that it can be corrected and submitted again.
    if (rs->FieldIndex(QStringLiteral("AuthStatus")) >= 0 && ((!result.isEmpty() && result != QStringLiteral("未通过")) || concluded))
        return name + (concluded ? QStringLiteral("已办理审结，没有审核权限不能修改或删除！")
                                 : QStringLiteral("已提交审核，不能修改或删除！")) +
               u'\r' + QStringLiteral("如果想要修改或删除该记录，除非取得相应的审核权限") + u'\r' +
               QStringLiteral("或请下阶段审核不通过退回，修改后重新提交！");
    if (IsOthersRecordDenied(DelMsgID(lMsgID), maker))
        return OthersRecordText(maker);
    return QString();
}

bool IsCanEditObject(long lMsgID, long lngID, const QString& strTable) {
    return allowedElseWarned(EditObjectRefusal(lMsgID, lngID, strTable));
}

// Asks about the flow only when the caller says the kind is under one. The rule on other people's
// records is then applied to everybody: EditObjectRefusal returns early for a user with the audit
// right and would not have reached it. The permission ID is used here as given, without the
// replacement for 0.
QString RecordChangeRefusal(long lMsgID, long lngID, const QString& strTable, bool underFlow, const QString& maker) {
    if (underFlow)
        if (const QString no = EditObjectRefusal(lMsgID, lngID, strTable); !no.isEmpty()) return no;
    if (IsOthersRecordDenied(lMsgID, maker))
        return OthersRecordText(maker);
    return QString();
}

bool IsRecordChangeAllowed(long lMsgID, long lngID, const QString& strTable, bool underFlow, const QString& maker) {
    return allowedElseWarned(RecordChangeRefusal(lMsgID, lngID, strTable, underFlow, maker));
}

QString CardChangeRefusal(long lMsgID, long lngID) {
    if (!gDbData) return QString();
    const RecordsetPtr card = gDbData->OpenRsParams(QStringLiteral("Select BillMan From EquipMent Where ID=?"), {qlonglong(lngID)});
    // A card that cannot be read yields an empty maker, and the checks go on with that.
    const QString maker = card && !card->Eof() ? CStr(card->Fields(0)) : QString();
    // The flow tests apply to a card only while kind 5101 needs approval. Otherwise only the rule
    // on the maker counts.
    return RecordChangeRefusal(lMsgID, lngID, QStringLiteral("EquipMent"), KindNeedsAuth(5101), maker);
}

bool IsCardChangeAllowed(long lMsgID, long lngID) {
    return allowedElseWarned(CardChangeRefusal(lMsgID, lngID));
}

// Only the leading comma is supplied here, so each kind in CheckList needs a comma after it to be
// found, the last one too: in "6003,16003," both are found.
bool KindIsAudited(long lngGridType) {
    // The list names a kind as a whole item: a plain text search would take 16003 for 6003.
    return (QStringLiteral(",") + CheckList).contains(u',' + QString::number(lngGridType) + u',');
}

// A refusal reaches the caller in two ways. For a concluded or audited record why holds the text
// and no message is shown. When IsCanEditObject refuses, it has already told the user and why
// stays empty, so a caller can see from why whether it still has something to show.
bool IsBatchEditableObject(long lMsgID, long lngGridType, long lngID, const QString& strTable, QString& why) {
    why.clear();
    clsDbAdo* db = gDbData.get();
    if (!db) return false;
    RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + strTable + QStringLiteral(" Where ID=") + QString::number(lngID));
    // Takes the first of the four fields that is not empty, so a document is named by its voucher
    // code before its title or name.
    const auto named = [&] {
        QString name;
        for (const char* f : {"BillCode", "Code", "Title", "Name"})
            if (name.isEmpty()) name = CStr(rs->Fields(QString::fromLatin1(f)));
        return name;
    };
    // Tested before the rights, so the audit right, which lets a user past IsCanEditObject for a
    // concluded record, does not help here.
    if (rs && !rs->Eof() && rs->FieldIndex(QStringLiteral("AuthStatus")) >= 0 &&
        CStr(rs->Fields(QStringLiteral("AuthStatus"))) == QStringLiteral("办理审结")) {
        // What a concluded document did (cards moved, units issued) was done by the values it had then.
        why = QStringLiteral("单据【") + named() + QStringLiteral("】已办理审结，不能修改！");
        return false;
    }
    // The audit mark counts only for kinds listed in CheckList. For other kinds a CheckFlag of 1
    // does not stop the edit.
    if (rs && !rs->Eof() && KindIsAudited(lngGridType) && rs->FieldIndex(QStringLiteral("CheckFlag")) >= 0 &&
        Val(rs->Fields(QStringLiteral("CheckFlag"))) == 1) {
        why = QStringLiteral("单据【") + named() + QStringLiteral("】记录已审核，不能再修改！");
        return false;
    }
    return IsCanEditObject(lMsgID, lngID, strTable);
}

// All or nothing: the first selected row that may not be changed stops the whole command, and the
// user is told about that row only. An empty selection gives false without a message.
bool CanEditObject(long lMsgID, GridModel* grid, const QString& strTable) {
    if (!grid) return false;
    const QList<int> rows = grid->SelectedRowList();
    if (rows.isEmpty()) return false;
    for (int row : rows)
        if (!IsCanEditObject(lMsgID, long(Val(CellOf(grid, row, QStringLiteral("ID")))), strTable)) return false;
    return true;
}

// Removes what hangs on a record by the rules of the system database, then its flow decisions. It
// opens no transaction of its own: a failure midway leaves the earlier deletions to the caller,
// and ObjectDel rolls them back. Without a system database the rules are skipped but the decisions
// still go.
bool DelObjectRelations(long lngGridType, const QString& strTable, long lngID, QString* err) {
    clsDbAdo* db = gDbData.get();
    if (!db) return false;
    const QString id = QString::number(lngID);
    RecordsetPtr rules = gDbSys ? gDbSys->OpenRsParams(QStringLiteral("Select * From SysTblRelD Where TableName=?"),
                                                       {strTable})
                                : nullptr;
    for (; rules && !rules->Eof(); rules->MoveNext()) {
        const QString key = CStr(rules->Fields(QStringLiteral("RelKey"))).trimmed();
        const QString key2 = CStr(rules->Fields(QStringLiteral("RelKey2"))).trimmed();
        // One rule can name several tables separated by a bar, and all of them use the rule's key
        // columns. "A|B" with key ObjID deletes from A and then from B, each where ObjID is the
        // record's ID.
        for (const QString& t : CStr(rules->Fields(QStringLiteral("TableRel"))).split(u'|', Qt::SkipEmptyParts)) {
            const QString rel = t.trimmed();
            QStringList cols{key};
            if (!key2.isEmpty()) cols << key2;
            // A rule that does not fit the database is logged and passed over, so an outdated
            // entry does not make every deletion from this table fail.
            if (!TableHasColumns(*db, rel, cols)) {
                WriteErrLog(kDelWho, QStringLiteral("DelObjectRelations"), strTable,
                            QStringLiteral("关联规则无效: ") + rel + u'.' + cols.join(u','));
                continue;
            }
            QString sql = QStringLiteral("Delete From ") + rel + QStringLiteral(" Where  ") + key + u'=' + id;
            // The second key holds the kind. It limits the deletion to this kind's rows where the
            // ID alone would also match a record of another kind.
            if (!key2.isEmpty()) sql += QStringLiteral(" And ") + key2 + QStringLiteral(" = ") + QString::number(lngGridType);
            if (!RunDel(*db, sql, err)) return false;
        }
    }
    // Decision IDs are reused by the next record of the kind: a record's decisions always go with it.
    if (!db->IsExistTable(QStringLiteral("OA_AuthStep"))) return true;
    return RunDel(*db, QStringLiteral("Delete From OA_AuthStep Where DBID=") + QString::number(lngGridType) +
                           QStringLiteral(" And ObjID=") + id,
                  err);
}

// Line rows refer to their voucher by its code, not by the record's ID, so the codes are first
// read from the voucher rows. This has to run while those rows still exist, which is why ObjectDel
// calls it before deleting from prop.TableName.
bool DelDetailByBillCode(const clsProp& prop, long lngID, QString* err) {
    if (prop.OrderType == 0) return true;
    clsDbAdo* db = gDbData.get();
    if (!db) return false;
    const QString lines = GetDetailTableName(prop.OrderType);
    // A tab without line rows, or whose tables lack the linking columns, has nothing to delete.
    // That counts as success; false would undo the whole deletion.
    if (lines.isEmpty() || !TableHasColumns(*db, prop.TableName, {QStringLiteral("ObjID"), QStringLiteral("Code")}) ||
        !TableHasColumns(*db, lines, {QStringLiteral("BillCode")}))
        return true;
    RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + prop.TableName + QStringLiteral(" Where ObjID=") +
                                 QString::number(lngID));
    if (!rs) {
        if (err) *err = db->ErrText();
        return false;
    }
    // One line table serves several voucher types: only this voucher's lines go.
    const bool typed = TableHasColumns(*db, lines, {QStringLiteral("OrderType")});
    for (; !rs->Eof(); rs->MoveNext()) {
        QString sql = QStringLiteral("Delete From ") + lines + QStringLiteral(" Where BillCode =") +
                      SqlQuote(CStr(rs->Fields(QStringLiteral("Code"))));
        if (typed) sql += QStringLiteral(" And OrderType=") + QString::number(prop.OrderType);
        if (!RunDel(*db, sql, err)) return false;
    }
    return true;
}

// Everything that can refuse is asked before the user is, and the transaction opens only after the
// answer. Each selected record then goes with its dependants, and one failure undoes all of them.
// The grid loses its rows only after the commit, so the list never shows a record as gone while it
// is still stored.
void ObjectDel(long lngGridType, long lMsgID, GridModel* grid, const QString& strTable, bool bDelChild,
               const QList<clsProp>* props, const QString& strSubTable) {
    clsDbAdo* db = gDbData.get();
    if (!grid || !db) return;
    if (CheckOperPerm(DelMsgID(lMsgID), 4)) return;
    // The permission ID is passed on unchanged, since EditObjectRefusal puts in the default for 0
    // itself.
    if (!CanEditObject(lMsgID, grid, strTable)) return;
    QString caption;
    QList<int> rows;
    if (IsAssetRegister(strTable)) {
        if (const QString no = AssetDelRefusal(*db, grid, grid->SelectedRowList()); !no.isEmpty()) {
            Warn(no);
            return;
        }
    }
    if (const QString no = partnerRowsRefusal(*grid, grid->SelectedRowList(), strTable); !no.isEmpty()) {
        Warn(no);
        return;
    }
    // A row another user saved since the list showed it is shown again as stored, and asked about as such.
    QStringList changed;
    for (int row : grid->SelectedRowList()) {
        const QString c = shownRowChange(*db, *grid, row, strTable);
        if (c.isEmpty()) continue;
        changed << c;
        refreshShownRow(*db, *grid, row, strTable);
    }
    // The caption stays empty unless some row was refreshed. Then the question first lists what
    // has changed, so the user decides on the present values and not on those seen earlier.
    if (!changed.isEmpty())
        caption = changed.join(QStringLiteral("；\r")) + QStringLiteral("。\r是否删除下列行（现在保存的内容）？删除后数据将不可恢复：");
    if (!ShowDelMsg(grid, caption, rows)) return;
    BusyCursor wait;
    const bool hasId = grid->ColIndex(QStringLiteral("ID")) >= 0;
    const bool hasCode = grid->ColIndex(QStringLiteral("Code")) >= 0;
    QString why;
    // This flag runs through all steps below: each loop tests it, the commit depends on it, and a
    // false value leads to the single rollback at the end.
    bool ok = hasId;
    if (!hasId) why = QStringLiteral("无效的列索引: ID");
    QList<int> changedRows;
    // Created after the question has been answered, so no transaction stays open while the dialog
    // waits for the user.
    DbTransaction tx(db);
    if (ok && !tx.Open()) {
        ok = false;
        why = db->ErrText();
    }
    for (int i = int(rows.size()) - 1; ok && i >= 0; --i) {
        const int row = rows[i];
        const long id = long(Val(CellOf(grid, row, QStringLiteral("ID"))));
        const QString sid = QString::number(id);
        const QString code = CellOf(grid, row, QStringLiteral("Code"));
        const QString name = CellOf(grid, row, QStringLiteral("Name"));
        // A row without a code of its own (a tab's line) is named in the log by its table and ID.
        const QString logged = !code.isEmpty() ? code : strTable + u':' + sid;
        // Held, the row is compared once more with what the question showed: a save met meanwhile stops it.
        if (!HoldStoredRow(*db, strTable, id)) {
            ok = false;
            why = db->ErrText();
            break;
        }
        // The difference is remembered in changedRows, which tells this case from a database error
        // when the failure is handled.
        if (const QString c = shownRowChange(*db, *grid, row, strTable); !c.isEmpty()) {
            ok = false;
            why = c;
            changedRows << row;
            break;
        }
        // The steps are chained so that the first failure skips the rest: the record, its edit
        // stamp, the log entry, the related rows, and for an asset also its own tables.
        ok = RunDel(*db, QStringLiteral("Delete From ") + strTable + QStringLiteral(" Where ID =") + sid, &why) &&
             UnstampStoredRow(*db, strTable, id) &&
             AddLogInfoEx(logged, QStringLiteral("删除"), QStringLiteral("删除") + logged + name, 1, &why) &&
             DelObjectRelations(lngGridType, strTable, id, &why) &&
             (!IsAssetRegister(strTable) || DelAssetOwnRecords(*db, id, &why));
        // After a failure this continue does not move on to the next record, because the loop
        // condition tests ok again.
        if (!ok || !bDelChild) continue;
        for (int p = 0; ok && props && p < props->size(); ++p) {
            const clsProp& prop = props->at(p);
            // The lines go first: their voucher codes can only be read while the rows deleted in
            // the next step are still there.
            ok = DelDetailByBillCode(prop, id, &why);
            // The list's own table is left out. Its record has already been deleted by ID, and a
            // deletion by ObjID there would reach other records of the same table.
            if (ok && prop.TableName.compare(strTable, Qt::CaseInsensitive) != 0 &&
                TableHasColumns(*db, prop.TableName, {QStringLiteral("ObjID")}))
                ok = RunDel(*db, QStringLiteral("Delete From ") + prop.TableName + QStringLiteral(" Where ObjID =") + sid,
                            &why);
        }
        // The sub table can be tied to the record by voucher code, by PID, or by both, so each
        // link is tried on its own if its column exists.
        if (ok && !strSubTable.isEmpty()) {
            if (hasCode && TableHasColumns(*db, strSubTable, {QStringLiteral("BillCode")}))
                ok = RunDel(*db, QStringLiteral("Delete From ") + strSubTable + QStringLiteral(" Where BillCode =") +
                                     SqlQuote(code),
                            &why);
            if (ok && TableHasColumns(*db, strSubTable, {QStringLiteral("PID")}))
                ok = RunDel(*db, QStringLiteral("Delete From ") + strSubTable + QStringLiteral(" Where PID =") + sid, &why);
        }
    }
    // A failed commit is treated like a failed statement: it takes the same way through rollback
    // and message, and the grid keeps its rows.
    if (ok && !tx.Commit()) {
        ok = false;
        why = db->ErrText();
    }
    if (!ok) {
        // The rollback comes before the rows are read again. A row changed by somebody else is an
        // ordinary event and is shown afresh to the user; only other failures go to the error log.
        tx.Rollback();
        for (int row : changedRows) refreshShownRow(*db, *grid, row, strTable);
        if (changedRows.isEmpty()) WriteErrLog(kDelWho, QStringLiteral("ObjectDel"), strTable, why);
        Warn(QStringLiteral("删除失败，数据没有任何改动！") + u'\r' + why);
        return;
    }
    // Rows are removed from the bottom up, because each removal moves the rows below it. With rows
    // 3 and 5, removing 3 first would bring the other one to row 4, and the wrong row would go
    // next.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) grid->RemoveItem(row);
}

// Deletes the records whose strKey cell is empty in the list. No confirmation is asked here, and
// only the records and their edit stamps are deleted; the relation rules ObjectDel follows are not
// applied.
void ObjectDelNull(GridModel* grid, const QString& strTable, const QString& strKey) {
    clsDbAdo* db = gDbData.get();
    if (!grid || !db) return;
    const int idCol = grid->ColIndex(QStringLiteral("ID"));
    const int keyCol = grid->ColIndex(strKey);
    if (idCol < 0 || keyCol < 0) {
        WriteErrLog(kDelWho, QStringLiteral("ObjectDelNull"), QString(),
                    QStringLiteral("无效的列索引: ") + (idCol < 0 ? QStringLiteral("ID") : strKey));
        return;
    }
    // Collected from the bottom up, so the list is already in the descending order that the
    // removal from the grid needs later. A cell holding only a blank is not empty and keeps its
    // row.
    QList<int> empty;
    for (int row = grid->Rows() - 1; row >= grid->FixedRows(); --row)
        if (grid->TextMatrix(row, keyCol).isEmpty()) empty << row;
    // Nothing to delete is said: a silent command looks as if it had not run.
    if (empty.isEmpty()) {
        MsgBox(QStringLiteral("没有名称为空的记录，没有删除任何记录！"), vbInformation);
        return;
    }
    if (const QString no = partnerRowsRefusal(*grid, empty, strTable); !no.isEmpty()) {
        Warn(no);
        return;
    }
    QString why;
    {
        // The inner block ends the transaction object's life before the grid is touched. By then
        // the deletion is either committed or the function has returned.
        DbTransaction tx(db);
        bool ok = tx.Open();
        for (int i = 0; ok && i < empty.size(); ++i)
            ok = RunDel(*db, QStringLiteral("Delete From ") + strTable + QStringLiteral(" Where ID=") +
                                 QString::number(long(Val(grid->TextMatrix(empty[i], idCol)))),
                        &why) &&
                 UnstampStoredRow(*db, strTable, long(Val(grid->TextMatrix(empty[i], idCol))));
        // The commit is tried only when every deletion went through; a failure on either side
        // takes the same rollback.
        if (!ok || !tx.Commit()) {
            // Only RunDel fills in the reason. If opening, unstamping or committing failed
            // instead, the connection's own error text is used.
            if (why.isEmpty()) why = db->ErrText();
            tx.Rollback();
            WriteErrLog(kDelWho, QStringLiteral("ObjectDelNull"), strTable, why);
            Warn(QStringLiteral("删除失败，数据没有任何改动！") + u'\r' + why);
            return;
        }
    }
    for (int row : empty) grid->RemoveItem(row);
    long first = 0, last = 0;
    QString table = strTable;
    RefreshOrderNo(grid, first, last, true, db, table);
}

// Looks for dependent rows whose main record no longer exists and adds one line for each to lines,
// which is not cleared first. It only reads, so what to do with the rows found is left to the
// caller. False means that at least one query failed and the list may be incomplete.
bool ReconcileRecordTabRows(QStringList& lines) {
    clsDbAdo* db = gDbData.get();
    if (!db || !gDbSys) return false;
    RecordsetPtr softs = gDbSys->OpenRs(QStringLiteral("Select SoftID, TableName From SoftParm Order By SoftID"));
    if (!softs) return false;
    bool ok = true;
    QSet<QString> seen;
    for (; !softs->Eof(); softs->MoveNext()) {
        const QString main = CStr(softs->Fields(1)).trimmed();
        // Several SoftParm entries can name the same main table, in differing letter case too. It
        // is examined once, so its rows are not reported twice.
        if (seen.contains(main.toLower()) || !TableHasColumns(*db, main, {QStringLiteral("ID")})) continue;
        seen << main.toLower();
        // A scrapped asset leaves the register with its scrap row kept: its rows still have their card.
        QString exists = QStringLiteral("Exists (Select 1 From ") + main + QStringLiteral(" M Where M.ID=T.%1)");
        // Both conditions use the same placeholder, and the single arg() call below fills in the
        // column name in each.
        if (IsAssetRegister(main) && db->IsHasTable(QStringLiteral("Equip_BF")))
            exists += QStringLiteral(" Or Exists (Select 1 From Equip_BF B Where B.ObjID=T.%1)");
        for (const DependantRows& d : RowDependants(*db, main)) {
            // For a column ObjID this asks for rows with T.ObjID>0 for which no main record with
            // that ID exists. Rows holding 0 or null point to no record and are left out.
            RecordsetPtr rs = db->OpenRs(QStringLiteral("Select T.ID From ") + d.table + QStringLiteral(" T Where T.") + d.column +
                                         QStringLiteral(">0 And Not (") + exists.arg(d.column) + QStringLiteral(") Order By T.ID"));
            if (!rs) {
                // One table that cannot be read does not end the search: the others are still
                // examined and the result is false.
                ok = false;
                continue;
            }
            // Each line holds the table, the row's ID and a fixed remark, separated by tabs.
            for (; !rs->Eof(); rs->MoveNext()) lines << d.table + u'\t' + rs->FieldText(0) + QStringLiteral("\tno record");
        }
    }
    return ok;
}
