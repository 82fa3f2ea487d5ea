// The checks before a submission and before the final approval, the effects of a concluded flow and
// batch approval from a list grid.
#include "records/mdlDoc_Flow.h"

#include <QComboBox>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

#include "app/AppGlobals.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/CardTransfer.h"
#include "records/ParentUpdater.h"
#include "grid/dlgInput.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kAuthWho = QStringLiteral("mdlDoc");
// The mark is kept as row data, not cell text, so IsAuthAllRow can tell the added tick-all row
// from a real record and SaveAuthInfoAll can pass over it.
const QString kAuthAllMark = QStringLiteral("@AuthAll");

// A null record and a missing field give the same answer, false, so the checks below can treat
// both as "not filled in".
bool recHas(Recordset* rec, const char* field) { return rec && rec->FieldIndex(QString::fromLatin1(field)) >= 0; }
// The null check covers the record only. A check that has to tell a missing field from an empty
// one asks recHas first.
QString recText(Recordset* rec, const char* field) { return rec ? CStr(rec->Fields(QString::fromLatin1(field))) : QString(); }
double recNum(Recordset* rec, const char* field) { return Val(recText(rec, field)); }

const QString kSubmitFix = QStringLiteral("不能提交审核，请完善这些字段信息，再重新提交审批！");
const QString kFinalFix = QStringLiteral("等字段不能为空，不能通过终审，请完善这些字段信息，再重新审批通过！");

// Raises on failure instead of returning a flag, so the effects in SaveAuthInfoOneAfter can follow
// one another without a test after each statement.
void authExec(const QString& sql) {
    if (!gDbData->ExecSQL(sql)) Err::Raise(-1, gDbData->ErrText());
}

// A null recordset means the query failed and is raised here. A query that found nothing still
// returns a recordset, so callers have to test Eof themselves.
RecordsetPtr authOpen(const QString& sql) {
    RecordsetPtr rs = gDbData->OpenRs(sql);
    if (!rs) Err::Raise(-1, gDbData->ErrText());
    return rs;
}

// MXList as a list of unit IDs: one leading comma dropped, then whole numbers only; empty when it is
// anything else.
const QRegularExpression& unitIdPattern() {
    // The anchors make the whole item match: "12" and " 12 " do, while "-3", "1.5" and an empty
    // item do not. Ten digits at most means toLongLong cannot overflow on an item that matched.
    static const QRegularExpression number(QStringLiteral("^\\s*\\d{1,10}\\s*$"));
    return number;
}

QString unitIdList(QString list) {
    if (list.startsWith(u',')) list.remove(0, 1);
    const QRegularExpression& number = unitIdPattern();
    QStringList ids;
    for (const QString& item : list.split(u',')) {
        // One bad item empties the whole result instead of being left out, so a damaged list
        // cannot pass as a shorter one: "12,x" and "12," both give nothing.
        if (!number.match(item).hasMatch()) return QString();
        // Going through a number normalises the text: "12, 007" becomes "12,7", and only digits
        // and commas reach the In (...) clause built from it.
        ids << QString::number(item.trimmed().toLongLong());
    }
    return ids.join(u',');
}

// These are the kinds whose conclusion updates the listed units. The set has to agree with the
// cases 5302 and 5303 in SaveAuthInfoOneAfter, or units would be moved without the check before
// the pass.
bool isUnitKind(long kind) { return kind == 5302 || kind == 5303; }

} // namespace

// Returns the text of the first problem found, or an empty string when the list may be used. The
// tests run from cheap to costly: form and duplicates from the text alone, then existence and
// owner from one query, then the count against the asset's amount. It runs before the pass and
// again when the effects are carried out, so it must not change anything.
QString UnitLinesRefusal(clsDbAdo& db, long objId, const QString& list, bool needLines) {
    QString rest = list.trimmed();
    if (rest.startsWith(u',')) rest.remove(0, 1);
    // An empty list is a refusal only when the caller needs units. This return also guarantees at
    // least one ID for the In (...) clause below.
    if (rest.trimmed().isEmpty()) return needLines ? QStringLiteral("资产明细不能为空，没有可移动的资产明细！") : QString();
    const QRegularExpression& number = unitIdPattern();
    QList<qlonglong> ids;
    for (const QString& item : rest.split(u',')) {
        if (!number.match(item).hasMatch())
            return QStringLiteral("资产明细【") + item.trimmed() + QStringLiteral("】不是有效的明细编号！");
        const qlonglong id = item.trimmed().toLongLong();
        // Compared as numbers, so "7" and "007" are the same unit. A repeated ID would otherwise
        // count twice against the asset's amount at the end.
        if (ids.contains(id)) return QStringLiteral("资产明细【%1】重复！").arg(id);
        ids << id;
    }
    QStringList idText;
    for (const qlonglong id : ids) idText << QString::number(id);
    const RecordsetPtr units =
        db.OpenRs(QStringLiteral("Select ID, ObjID From Equip_MX Where ID In (") + idText.join(u',') + u')');
    if (!units) return QStringLiteral("无法读取资产明细：") + db.ErrText();
    // One query fetches the owners of the listed units. An ID that has no entry in this map has no
    // row in Equip_MX.
    QHash<qlonglong, qlonglong> ownerOf;
    for (; !units->Eof(); units->MoveNext()) ownerOf.insert(units->Fields(0).toLongLong(), qlonglong(Val(units->Fields(1))));
    // Walks the list in its written order, so the unit named to the user does not depend on the
    // order of the query's rows. Existence is tested before the owner because value() gives 0 for
    // a missing key, which would read as a wrong owner.
    for (const qlonglong id : ids) {
        if (!ownerOf.contains(id)) return QStringLiteral("资产明细【%1】不存在！").arg(id);
        if (ownerOf.value(id) != objId) return QStringLiteral("资产明细【%1】不属于该资产！").arg(id);
    }
    const RecordsetPtr asset = db.OpenRsParams(QStringLiteral("Select Amount From EquipMent Where ID=?"), {qlonglong(objId)});
    if (!asset) return QStringLiteral("无法读取资产：") + db.ErrText();
    // An asset that is not found counts as amount 0. Since at least one ID is listed, the next
    // test then refuses it.
    const double amount = asset->Eof() ? 0 : Val(asset->Fields(0));
    // Fewer units than the amount are fine: with an amount of 2, one or two IDs pass and three are
    // refused.
    if (ids.size() > amount)
        return QStringLiteral("资产明细有%1项，多于资产数量%2！").arg(ids.size()).arg(CStr(QVariant(amount)));
    return QString();
}

// Returns true when the submission may go on and shows its own message otherwise, so the caller
// has nothing to explain. Kinds without a branch here pass unchecked.
bool CheckSubmitAuth(long kind, Recordset* rec) {
    if (kind == 5101) {
        const double amount = recNum(rec, "Amount"), price = recNum(rec, "Price"), sum = recNum(rec, "SumP");
        QString msg;
        // The allowed difference is a thousandth of the stated sum. With amount 10 and price 100,
        // a sum of 1000.5 differs by 0.5 against 1.0005 allowed and is accepted; 1002 differs by 2
        // against 1.002 and adds the warning. The comparison is strict, so three zeros add none.
        if (sum * 0.001 < std::abs(sum - amount * price)) msg = QStringLiteral("数量 * 单价 <> 金额 ,相差太大");
        // The question is asked even when the figures agree. A mismatch only lengthens the text,
        // and the user may still confirm it.
        msg += QStringLiteral("请确认提交审核部门是否正确，数量 单价 金额 是否吻合，单击确定继续提交！");
        return MsgBox(msg, vbOKCancel + vbQuestion) == vbOK;
    }
    if (kind == 5301) {
        const long id = long(Round(recNum(rec, "ID")));
        const RecordsetPtr rs =
            gDbData->OpenRs(QStringLiteral("Select Count(*) From Equip_MX Where ObjID=") + QString::number(id));
        // A count that could not be read refuses the submission just as a differing count does. An
        // AmountDJ of 0 with no unit rows is a match.
        if (!rs || rs->Eof() || Val(rs->Fields(0)) != recNum(rec, "AmountDJ")) {
            MsgBox(QStringLiteral("登记入库数量跟资产明细数量不一致，请检查确保生产的资产明细数量跟登记数量一致！"), vbExclamation);
            return false;
        }
        return true;
    }
    if (kind == 5303) {
        // The three tests add to one message, so the user sees what is wanting in one go instead
        // of submitting once for each fault. An empty message at the end means the document
        // passes.
        QString msg;
        // A missing field is treated like an unfilled one. The limit is 1: a quantity of 0.5 is
        // refused and 1 passes.
        if (!recHas(rec, "AmountEx") || recNum(rec, "AmountEx") < 1)
            msg = QStringLiteral("出库数量必须大于0！ ") + u'\r' + kSubmitFix;
        if (!recHas(rec, "InCK") || recText(rec, "InCK").isEmpty())
            msg += QStringLiteral("做出库时候，转入仓库等字段不能为空！ ") + u'\r' + kSubmitFix;
        // A record without an LYType field is held to the stricter rule for transfers. Any other
        // LYType may name the same warehouse on both sides.
        const bool transfer = !recHas(rec, "LYType") || recText(rec, "LYType") == QStringLiteral("调拨出库");
        // If either warehouse field is missing they count as the same, and so do two empty ones.
        // For a transfer all of these refuse.
        const bool same = !recHas(rec, "InCK") || !recHas(rec, "OutCK") || recText(rec, "InCK") == recText(rec, "OutCK");
        if (transfer && same) msg += QStringLiteral("转入仓库不能跟转出仓库是同一个仓库，请重新选择转入仓库！");
        if (msg.isEmpty()) return true;
        MsgBox(msg, vbExclamation);
        return false;
    }
    return true;
}

// Called before a flow concludes: false keeps the document from its final approval, and the reason
// has been shown by then. Nothing is written here; the effects belong to SaveAuthInfoOneAfter.
bool CheckFinalAuthFields(long kind, Recordset* rec) {
    if (kind == 5101 || kind == 5106) {
        QString msg;
        if (recHas(rec, "Code") && recHas(rec, "Name"))
            msg = QStringLiteral("资产编码[") + recText(rec, "Code") + QStringLiteral("]名称[") + recText(rec, "Name") +
                  QStringLiteral("]  ");
        // The required fields come from the DBTblField rows stored for this kind in the system
        // database, so a change of those rows changes what the final approval demands without a
        // change here.
        const RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From DBTblField Where ObjID=") +
                                                        QString::number(kind))
                                       : RecordsetPtr();
        if (!rs) {
            // Without the layout nothing can be checked: the flow does not conclude.
            MsgBox(msg + u'\r' + QStringLiteral("无法读取录入格式，不能通过终审！"), vbExclamation);
            return false;
        }
        // Compared with the lower-cased field code, so an entry added here has to be written in
        // lower case to take effect.
        static const QStringList optional{"equiptype1", "equiptype2", "remark2", "emcust1"};
        bool refused = false;
        for (; !rs->Eof(); rs->MoveNext()) {
            if (CStr(rs->Fields(QStringLiteral("Field"))) == QStringLiteral("@备注说明行")) continue;
            const QString code = CStr(rs->Fields(QStringLiteral("Code")));
            if (optional.contains(code.toLower())) continue;
            // A code the record has no field for counts as empty, so a row of DBTblField without a
            // matching record field blocks the approval.
            if (!rec || rec->FieldIndex(code) < 0 || CStr(rec->Fields(code)).isEmpty()) {
                msg += u'\r' + CStr(rs->Fields(QStringLiteral("Title"))) + u',';
                // Kept apart from msg, which may already hold the code and name of the asset
                // although no field is missing.
                refused = true;
            }
        }
        if (!refused) return true;
        MsgBox(msg + u'\r' + kFinalFix, vbExclamation);
        return false;
    }
    if (kind == 5303 && recText(rec, "InCK").isEmpty()) {
        MsgBox(QStringLiteral("转入仓库") + u'\r' + kFinalFix, vbExclamation);
        return false;
    }
    // A transfer whose flow concludes moves its cards: a card scrapped since it was saved stops the pass.
    if (kind == 6053 && gDbData) {
        CardTransfer t;
        QString why;
        const long id = long(Round(recNum(rec, "ID")));
        // Both branches leave why empty only when the transfer can go ahead: a failed read puts a
        // fixed text there, and the else branch sets it to the refusal for a scrapped card, if
        // there is one.
        if (!ReadCardTransfer(*gDbData, QStringLiteral("Equip_DBM"), id, &t, &why)) why = QStringLiteral("调拨单无法读取");
        else why = ScrappedCardRefusal(*gDbData, t.Cards);
        if (!why.isEmpty()) {
            MsgBox(why + u'\r' + QStringLiteral("不能通过终审！"), vbExclamation);
            return false;
        }
    }
    // A concluded document moves every unit it names: one it cannot move stops the pass.
    if (isUnitKind(kind) && gDbData) {
        const QString why = UnitLinesRefusal(*gDbData, long(Round(recNum(rec, "ObjID"))), recText(rec, "MXList"), true);
        if (!why.isEmpty()) {
            MsgBox(why + u'\r' + QStringLiteral("不能通过终审，请修改资产明细后再重新审批通过！"), vbExclamation);
            return false;
        }
    }
    return true;
}

// Carries out what a concluded document stands for: first the effects that belong to its kind,
// then the audit mark on its own row. A failed statement is raised, so the steps after it do not
// run; true is returned only from the end.
bool SaveAuthInfoOneAfter(long kind, const QString& table, long recordId) {
    return Trap(kAuthWho, "SaveAuthInfoOneAfter", false, [&] {
        // The name is joined into the statements below as plain text, so it is tested before the
        // first of them is built.
        if (!IsPlainIdent(table)) Err::Raise(5, QStringLiteral("table name ") + table);
        const QString id = QString::number(recordId);
        // Recalculates from the values stored in the card: amount 4 and price 25 give a SumP of
        // 100. Running it twice for the same card does no harm.
        auto sumOf = [](long equipId) {
            authExec(QStringLiteral("Update   EquipMent  Set SumP=Amount*Price Where ID=") + QString::number(equipId));
        };
        // Separates two outcomes: a failed query is raised by authOpen, while a query without rows
        // comes back as null, so callers can skip the step with a simple if.
        auto rowOf = [&](const QString& sql) {
            const RecordsetPtr rs = authOpen(sql);
            return rs->Eof() ? RecordsetPtr() : rs;
        };
        switch (kind) {
        case 5101:
            authExec(QStringLiteral("Update   EquipMent  Set AmountDJ=Amount  Where ID=") + id);
            break;
        case 5106:
            // One 5106 document can cover several cards, each named by the ObjID of an Equip_FS
            // row, and the total of each is recalculated.
            for (RecordsetPtr rs = authOpen(QStringLiteral("Select * From Equip_FS Where PID=") + id); !rs->Eof();
                 rs->MoveNext())
                sumOf(long(Round(Val(rs->Fields(QStringLiteral("ObjID"))))));
            break;
        case 5105:
            if (RecordsetPtr rs = rowOf(QStringLiteral("Select * From ") + table + QStringLiteral(" where ID=") + id))
                sumOf(long(Round(Val(rs->Fields(QStringLiteral("ObjID"))))));
            break;
        case 5301:
            // The record's own ID is used as ObjID, so every unit belonging to that asset is
            // marked, not a chosen list.
            authExec(QStringLiteral("Update   Equip_MX  Set  DBState='完成' ,LYType='入库'  Where ObjID=") + id);
            break;
        case 5302:
        case 5303: {
            const RecordsetPtr rs = rowOf(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + id);
            // Leaves the switch only. The audit mark step after it still runs.
            if (!rs) break;
            const long objId = long(Round(Val(rs->Fields(QStringLiteral("ObjID")))));
            // The units were checked before the pass; one gone since undoes the decision.
            if (const QString why = UnitLinesRefusal(*gDbData, objId, CStr(rs->Fields(QStringLiteral("MXList"))), true);
                !why.isEmpty())
                Err::Raise(-1, why);
            const QString units = unitIdList(CStr(rs->Fields(QStringLiteral("MXList"))));
            // The owner condition stands beside the ID list, so a unit of another asset is not
            // touched even if its ID were listed.
            const QString where = QStringLiteral("  Where ObjID=") + QString::number(objId) +
                                  QStringLiteral("  And ID In (") + units + u')';
            const QString inCK = SqlQuote(CStr(rs->Fields(QStringLiteral("InCK"))));
            const QString address = SqlQuote(CStr(rs->Fields(QStringLiteral("Address"))));
            // Kind 5302 changes only the warehouse and the address of the units. Kind 5303 also
            // takes over the document's LYType and marks the units as completed.
            if (kind == 5302) {
                authExec(QStringLiteral("Update   Equip_MX  Set  CKName=") + inCK + QStringLiteral(" ,Address=") + address +
                         where);
            } else {
                authExec(QStringLiteral("Update   Equip_MX  Set  CKName=") + inCK + where);
                authExec(QStringLiteral("Update   Equip_MX  Set  Address=") + address + where);
                authExec(QStringLiteral("Update   Equip_MX  Set  LYType=") +
                         SqlQuote(CStr(rs->Fields(QStringLiteral("LYType")))) + where);
                authExec(QStringLiteral("Update   Equip_MX  Set  DBState='完成'") + where);
            }
            break;
        }
        case 6053: {
            // The cards move as the saved document says, completed by the flow.
            CardTransfer t;
            QString why;
            if (!ReadCardTransfer(*gDbData, table, recordId, &t, &why)) Err::Raise(-1, why);
            // CheckFinalAuthFields asked the same before the pass. It is asked again because a
            // card can be scrapped between that check and this point.
            if (why = ScrappedCardRefusal(*gDbData, t.Cards); !why.isEmpty()) Err::Raise(-1, why);
            // Set on the copy in memory before the move. The document's own row gets the same
            // state only after the cards have moved.
            t.State = kTransferDone;
            if (!MoveTransferredCards(*gDbData, t, &why)) Err::Raise(-1, why);
            authExec(QStringLiteral("Update ") + table + QStringLiteral(" Set DBState='") + kTransferDone +
                     QStringLiteral("' Where ID=") + id);
            break;
        }
        case 4249:
            // Reads HT_FKB by its fixed name, whatever table was passed in. The row's ObjID names
            // the HTB record that UpdateHTLR is given.
            if (RecordsetPtr rs = rowOf(QStringLiteral("Select * From HT_FKB Where ID=") + id))
                UpdateHTLR(QStringLiteral("HTB"), long(Round(Val(rs->Fields(QStringLiteral("ObjID"))))),
                           QStringLiteral("HT_FKB"), recordId);
            break;
        default: // 5107 and every other kind: nothing
            break;
        }
        if (table == QLatin1String("JXC_Order") || table == QLatin1String("JXC_IOCK"))
            authExec(QStringLiteral("Update   ") + table + QStringLiteral("  Set  CheckFlag=1  Where ID=") + id +
                     QStringLiteral(" "));
        // Any other record that keeps an audit mark (the stock vouchers' tables go by their exact names above):
        // the concluded flow was its audit, and its lists and window say so.
        else if (table.compare(QLatin1String("JXC_Order"), Qt::CaseInsensitive) != 0 &&
                 table.compare(QLatin1String("JXC_IOCK"), Qt::CaseInsensitive) != 0 && gDbData) {
            // Selecting the whole row is how the code learns whether the table has a CheckFlag
            // column. Unlike authOpen, a failed query here is not raised: the mark is then left
            // unset and the result stays true.
            const RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + id);
            if (rs && !rs->Eof() && rs->FieldIndex(QStringLiteral("CheckFlag")) >= 0)
                authExec(QStringLiteral("Update ") + table + QStringLiteral(" Set CheckFlag=1 Where ID=") + id);
        }
        return true;
    });
}

// ---- batch approval ----

bool IsAuthAllRow(const GridModel* grid, int row) {
    // Both the place and the mark have to fit: the first row below the fixed ones, carrying the
    // mark. A null grid or a grid without data rows gives false.
    return grid && row == grid->FixedRows() && row < grid->Rows() && grid->RowData(row).toString() == kAuthAllMark;
}

void GridInitAuthCols(long authState, GridModel* grid, long, const QString&, const QString& group) {
    TrapVoid(kAuthWho, "GridInitAuthCols", [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        // The tick-all row is added when decisions are being made or when the list shows the group
        // of unsubmitted and rejected records. Other lists only have their submit column switched.
        if (authState == 1 || group == QStringLiteral("未提交/未通过")) {
            const int first = grid->FixedRows();
            const int current = grid->Row();
            // The new row is appended at the end and then moved to the top, which pushes each data
            // row down by one.
            const int added = grid->AddItem();
            grid->MoveRows(added, added, first);
            grid->SetRowData(first, kAuthAllMark);
            // Keeps the same record current after the shift: if row 3 was current, its record is
            // now in row 4. A current row among the fixed rows has not moved.
            if (current >= first) grid->SetRow(current + 1);
            if (grid->Cols() > 1) grid->SetCellBackColor(first, 1, first, grid->Cols() - 1, sysColorInfoBk);
            GridShowAuthSubmit(grid, false);
        } else {
            GridShowAuthSubmit(grid, true);
        }
        for (const char* key : {"@AuthSubmit", "@AuthPass", "@AuthNoPass"}) {
            const int col = grid->ColIndex(QString::fromLatin1(key));
            if (col <= 0) continue;
            // Writes an explicit "False" into each data row, the tick-all row included, so earlier
            // ticks do not carry over into the next batch.
            for (int r = grid->FixedRows(); r < grid->Rows(); ++r) grid->SetTextMatrix(r, col, QStringLiteral("False"));
        }
    });
}

namespace {

// A tick cell: empty is unticked, "True"/"False" or a number (non-zero ticked).
bool authTicked(const GridModel* grid, int row, int col) {
    // A column the list does not have reads as unticked, so callers can pass the result of
    // ColIndex without testing it.
    if (col < 0) return false;
    const QString t = grid->TextMatrix(row, col).trimmed();
    if (t.isEmpty()) return false;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Text that is neither empty, True, False nor a number is raised instead of being taken for
    // unticked, because a decision could otherwise be dropped unnoticed.
    if (!IsNumeric(t)) Err::Raise(13, QStringLiteral("Type mismatch: ") + t);
    return Val(t) != 0;
}

// The chosen flow of the flow chooser; 0 after Cancel, -1 when confirmed without a choice.
long chooseFlow(long gridType) {
    dlgInput* box = dlgInput::Default();
    box->SetGridType(gridType);
    box->Init(21);
    GridSeams::RunModal(box);
    if (box->mRet != 1) return 0;
    const int chosen = box->cmbEdit->currentIndex();
    if (chosen < 0) return -1;
    // The flow's ID is held in the item's data; the position in the list is only used to find it.
    return long(box->cmbEdit->itemData(chosen).toLongLong());
}

} // namespace

// With authState 1 the pass and reject ticks of each row are stored as decisions; any other state
// submits the rows ticked for submission. Rows are saved one at a time and no transaction spans
// the loop here, so a refused row does not undo those before it. The closing message gives both
// counts.
void SaveAuthInfoAll(long authState, const QString& caption, GridModel* grid, long gridType, const QString& table) {
    TrapVoid(kAuthWho, "SaveAuthInfoAll", [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        long chosenFlow = 0;
        // Only state 0 asks for a flow, and it asks once, before the loop, so that all ticked rows
        // go into the same one. Cancelling ends the command with nothing stored.
        if (authState == 0) {
            chosenFlow = chooseFlow(gridType);
            if (chosenFlow == 0) return;
            if (chosenFlow < 0) {
                MsgBox(QStringLiteral("还未选定审核流程!"), vbExclamation);
                return;
            }
        }
        auto col = [&](const char* key) { return grid->ColIndex(QString::fromLatin1(key)); };
        const int cCaption = col("OrderCaption"), cKind = col("DBID"), cObj = col("ObjID"), cId = col("ID");
        const int cMaker = col("BillMan"), cFlow = col("FLowID"), cLock = col("@IsLock"), cNote = col("@AuthNote");
        const int cPass = col("@AuthPass"), cReject = col("@AuthNoPass"), cSubmit = col("@AuthSubmit");
        long ticked = 0, stored = 0, refused = 0;
        QString rowCaption = caption;
        long kind = gridType;
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            if (IsAuthAllRow(grid, r)) continue;
            if (cCaption >= 0) rowCaption = grid->TextMatrix(r, cCaption);
            long id = 0;
            // With a DBID column each row states its own kind, and its record is then the one in
            // ObjID where that column exists. A row with DBID 5303, ObjID 12 and ID 90 is saved as
            // kind 5303, record 12. Without DBID the kind passed in applies and ID is the record.
            if (cKind >= 0) {
                const QString k = grid->TextMatrix(r, cKind);
                if (!IsNumeric(k)) Err::Raise(13, QStringLiteral("Type mismatch: DBID ") + k);
                kind = long(Round(Val(k)));
                id = long(Round(Val(grid->TextMatrix(r, cObj >= 0 ? cObj : cId))));
            } else {
                id = long(Round(Val(grid->TextMatrix(r, cId))));
            }
            if (cMaker < 1)
                WriteErrLog(kAuthWho, QStringLiteral("SaveAuthInfoAll"), QStringLiteral("缺少BillMan字段"), QString());
            const QString maker = cMaker >= 1 ? grid->TextMatrix(r, cMaker) : QString();
            QString action, opinion;
            if (authState == 1) {
                const bool pass = authTicked(grid, r, cPass), reject = authTicked(grid, r, cReject);
                if (!pass && !reject) continue;
                // If both boxes are ticked, the rejection wins.
                action = reject ? QStringLiteral("未通过") : QStringLiteral("通过");
                opinion = cNote >= 0 ? grid->TextMatrix(r, cNote) : QString();
            } else if (!authTicked(grid, r, cSubmit)) {
                continue;
            }
            ++ticked;
            // Tested only once a ticked row is met, so a list without this column complains only
            // when there is something to save. As the first ticked row ends the command, nothing
            // has been stored by then.
            if (cFlow < 0) {
                MsgBox(QStringLiteral("缺少流程ID 【FlowID】字段将无法正确保存,请在显示隐藏列操作中增加FlowID字段！ "),
                       vbInformation);
                return;
            }
            long flow = chosenFlow;
            if (flow > 0) {
                grid->SetTextMatrix(r, cFlow, QString::number(flow));
            } else {
                const QString f = grid->TextMatrix(r, cFlow).trimmed();
                // An empty, non-numeric or zero cell means no flow is set for the row; the flow is
                // then looked up from the record's maker and kind.
                flow = IsNumeric(f) ? long(Round(Val(f))) : 0;
                if (flow == 0) flow = GetUserFlowID(maker, kind);
            }
            if (SaveAuthInfoOne(rowCaption, flow, kind, table, id, action, opinion, QString())) {
                ++stored;
                // Only a stored row is shown as locked, so refused rows remain recognisable in the
                // list.
                if (cLock >= 0) grid->SetTextMatrix(r, cLock, QStringLiteral("True"));
            } else {
                ++refused;
            }
        }
        // With five rows ticked and two refused, the message reports three stored and adds a line
        // for the two. Without any tick it asks the user to select a record first.
        QString msg = ticked > 0 ? QStringLiteral("已经提交[") + QString::number(stored) + QStringLiteral("]条记录")
                                 : QStringLiteral("没有明确审核意见，不能批量提交,请至少选定一条记录进行审核!");
        if (refused > 0)
            msg += u'\r' + QStringLiteral("[") + QString::number(refused) + QStringLiteral("]条记录信息不全不能通过审批!");
        MsgBox(msg, vbInformation);
    });
}
