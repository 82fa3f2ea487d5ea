/*
 * Maps voucher kinds to their tables and captions, and saves, deletes, voids and reads voucher
 * headers there. The store operations first turn the kind into a header table, and an empty name
 * stops them before any statement runs. Saving, deleting and voiding each run in one transaction,
 * with the log entry added before the commit, so a failure on the way leaves the stored voucher
 * unchanged. Failures are mostly reported as false plus a log line, while HoldStoredOrder hands
 * its reason back to the caller.
 */
#include <cmath>

#include "app/AppGlobals.h"
#include "platform/db/DbTransaction.h"
#include "services/SysLog.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kStoreWho = QStringLiteral("mdlJXC");

QString storeErr() { return gDbData ? gDbData->ErrText() : QStringLiteral("no account set"); }

} // namespace

// ---- kinds and tables ----

QString StartableOrderKindsWhere() {
    // A bare condition without the Where keyword, for the caller to place in its own statement;
    // kinds that have no OrderField row are left out.
    return QStringLiteral("SoftID<=20 And ID In (Select ObjID From OrderField)");
}

// An empty result means the kind has no header table, and callers must test for it before building
// a statement. For example 2 gives JXC_Order, 41 gives JXC_IOCK, and 71 and 81 reach the default,
// JXC_SFB.
QString GetOrderTableName(long lngOrderType) {
    if (lngOrderType < 20) return QStringLiteral("JXC_Order");
    if (lngOrderType > 20 && lngOrderType < 60) return QStringLiteral("JXC_IOCK");
    // Of the kinds up to 60 only 20 and 60 themselves get this far, since both range tests above
    // leave them out.
    if (lngOrderType <= 60) return QString();
    switch (lngOrderType) {
    case 101: return QStringLiteral("JXC_SQD");
    case 4701: return QStringLiteral("SC_JHD");
    case 4702: return QStringLiteral("SC_JGD");
    case 4703: return QStringLiteral("SC_FYD");
    case 4704: return QStringLiteral("SC_YSD");
    case 5101: return QStringLiteral("CW_Cert");
    default: return QStringLiteral("JXC_SFB");
    }
}

// The ranges must stay in step with GetOrderTableName, or a voucher's header and lines would be
// sought in unrelated tables. Empty does not mean an unknown kind here: 4701 has a header table
// but no lines.
QString GetDetailTableName(long lngOrderType) {
    if (lngOrderType < 20) return QStringLiteral("JXC_OrderCJB");
    if (lngOrderType > 20 && lngOrderType < 60) return QStringLiteral("JXC_IOCKCJB");
    if (lngOrderType <= 60) return QString();
    switch (lngOrderType) {
    case 101: return QStringLiteral("JXC_SQDetail");
    case 4701: return QString();
    case 4702: return QStringLiteral("SC_JGDetail");
    case 4703: return QStringLiteral("SC_FYDetail");
    case 4704: return QStringLiteral("SC_YSDetail");
    case 5101: return QStringLiteral("CW_CertDetail");
    default: return QStringLiteral("JXC_SFDetail");
    }
}

// The results go into the caller's variables, and an unknown ID leaves them untouched, so they
// need starting values. The returned text is empty in every case and says nothing about success.
QString InitOrderInfo(long id, long& childGridType, QString& caption, long& softID, long& inOutType, QString& preCode,
                      QString& format, long& relGridType, QString& parentPath, QString& rptFileName) {
    TrapVoid(kStoreWho, "InitOrderInfo", [&] {
        RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From OrderList Where ID =") + QString::number(id))
                                 : nullptr;
        if (!rs) Err::Raise(-1, gDbSys ? gDbSys->ErrText() : QStringLiteral("no system database"));
        if (rs->Eof()) return;
        // A missing column is passed over; a whole number that cannot be read stops here.
        auto text = [&](const char* name, QString& out) {
            const int i = rs->FieldIndex(QString::fromLatin1(name));
            if (i >= 0) out = rs->FieldText(i);
        };
        // A half is rounded to the even neighbour in the default rounding mode, as in VB: 2.5
        // gives 2 and 3.5 gives 4.
        auto whole = [&](const char* name, long& out) {
            const int i = rs->FieldIndex(QString::fromLatin1(name));
            if (i < 0) return;
            const QString t = rs->FieldText(i);
            if (!IsNumeric(t)) Err::Raise(13, QStringLiteral("类型不匹配"));
            out = long(std::nearbyint(CDbl(t)));
        };
        // The order matters when a number is unreadable: a bad InOutType stops the reading with
        // ChildGridType, Caption and SoftID already set and the later values still as the caller
        // left them.
        whole("ChildGridType", childGridType);
        text("Caption", caption);
        whole("SoftID", softID);
        whole("InOutType", inOutType);
        // Read through Val, unlike the other numbers, so an empty or non-numeric text gives 0
        // instead of ending the reading.
        if (const int i = rs->FieldIndex(QStringLiteral("RelGridType")); i >= 0)
            relGridType = long(std::nearbyint(Val(rs->FieldText(i))));
        text("PreCode", preCode);
        text("RptFileName", rptFileName);
        text("ParentPath", parentPath);
        text("Format", format);
        rs->Close();
    });
    return QString();
}

// The caption and the result are independent. Kinds 1, 4, 5 and 7 set a caption yet return false,
// while 51 returns true and leaves the caption as passed in, so a caller must give it a value
// beforehand.
bool GetRelOrderCaption(long lngOrderType, QString& caption) {
    switch (lngOrderType) {
    case 1: caption = QStringLiteral("引用相关订单"); return false;
    case 2: caption = QStringLiteral("引用销售报价单"); return true;
    case 4:
    case 5: caption = QStringLiteral("引用物资需求单"); return false;
    case 7: caption = QStringLiteral("引用以往物资需求单"); return false;
    case 31: caption = QStringLiteral("引用采购订单"); return true;
    case 33:
    case 71:
    case 101: caption = QStringLiteral("引用采购收货单"); return true;
    case 41: caption = QStringLiteral("引用销售订单"); return true;
    case 42:
    case 81: caption = QStringLiteral("引用销售出库单"); return true;
    case 45: caption = QStringLiteral("引用代销单"); return true;
    case 48: caption = QStringLiteral("引用销售报价单"); return true;
    case 51: return true;
    default: return false;
    }
}

// 0 means that no related kind is named here, which also holds for kinds such as 31 that
// GetRelOrderCaption answers with true.
long GetRelOrderType(long lngOrderType) {
    switch (lngOrderType) {
    case 1: return 5;
    case 4:
    case 7:
    case 51:
    case 2451: return 7;
    default: return 0;
    }
}

// ---- store operations ----

bool IsExistOrder(const clsOrder& cOrder) {
    if (cOrder.Code.isEmpty()) return false;
    const QString table = GetOrderTableName(cOrder.OrderType());
    // Only the code is compared, so a voucher of another kind in the same table counts as
    // existing: kinds 31 and 41 share JXC_IOCK.
    RecordsetPtr rs = gDbData && !table.isEmpty()
                          ? gDbData->OpenRsParams(QStringLiteral("Select ID From ") + table + QStringLiteral(" Where Code =?"),
                                                  {cOrder.Code})
                          : nullptr;
    // A failed read returns false just as an unused code does; only the log tells them apart.
    if (!rs) {
        WriteErrLog(kStoreWho, QStringLiteral("IsExistOrder"), cOrder.Code,
                    table.isEmpty() ? QStringLiteral("no header table") : storeErr());
        return false;
    }
    const bool found = !rs->Eof();
    rs->Close();
    return found;
}

QString DeletedByOtherText() { return QStringLiteral("该单据已被其他用户删除"); }

// Tells a voucher deleted meanwhile (Gone) from a check that could not be made (Failed). Both
// write the reason through why, which must not be null; statement may be null and receives the SQL
// text once it is built.
StoredOrder HoldStoredOrder(const clsOrder& cOrder, QString* why, QString* statement) {
    const QString table = GetOrderTableName(cOrder.OrderType());
    if (!gDbData || table.isEmpty()) {
        *why = gDbData ? QStringLiteral("no header table") : QStringLiteral("no account set");
        return StoredOrder::Failed;
    }
    // With DBType 1 the row is also locked. Such a lock lasts until the transaction ends, so the
    // caller needs one open around this call and its own write for the row to stay held.
    const QString sql = QStringLiteral("Select ID From ") + table + QStringLiteral(" Where Code =? And OrderType =?") +
                        (gDbData->DBType == 1 ? QStringLiteral(" For Update") : QString());
    if (statement) *statement = sql;
    RecordsetPtr rs = gDbData->OpenRsParams(sql, {cOrder.Code, qint32(cOrder.OrderType())});
    if (!rs) {
        *why = storeErr();
        return StoredOrder::Failed;
    }
    const bool stored = !rs->Eof();
    rs->Close();
    if (stored) return StoredOrder::Stored;
    *why = DeletedByOtherText();
    return StoredOrder::Gone;
}

bool AddOrder(clsOrder& cOrder) { return AddEditOrder(cOrder, 2); }

bool EditOrder(clsOrder& cOrder) { return AddEditOrder(cOrder, 3); }

// Operation 2 inserts a new row; any other value updates the stored row found by code and kind.
// Both ways share the checks before, and the partner update, log entry and commit after.
bool AddEditOrder(clsOrder& cOrder, long lngOperType) {
    const QString table = GetOrderTableName(cOrder.OrderType());
    // A new voucher with a blank code is turned away without a log entry, before the database is
    // touched.
    if (lngOperType == 2 && cOrder.Code.trimmed().isEmpty()) return false;
    auto fail = [&](const QString& message) {
        WriteErrLog(kStoreWho, QStringLiteral("AddEditOrder"), cOrder.Code + QStringLiteral("SQL:") + table, message);
        return false;
    };
    if (!gDbData) return fail(storeErr());
    if (table.isEmpty()) return fail(QStringLiteral("no header table"));
    // Money going back to a partner is a return voucher's business: no receipt or payment holds less than 0.
    if ((cOrder.OrderType() == 71 || cOrder.OrderType() == 81) && cOrder.TotalPrice < 0)
        return fail(QStringLiteral("negative receipt or payment: ") + CStr(cOrder.TotalPrice));
    // From here on each early return leaves the transaction uncommitted, so a failure at a later
    // step also takes back the row already written.
    DbTransaction tx(gDbData.get());
    if (!tx.Open()) return fail(storeErr());
    // The partner's ID follows the partner the voucher names, whichever road picked it.
    if (const long partner = OrderPartnerID(cOrder); partner > 0) cOrder.ObjID = partner;
    QString action;
    if (lngOperType == 2) {
        // The condition is never true, so this fetches the column list without any rows. The
        // insert then names just the columns that the table has and SaveValue supplies a value
        // for.
        RecordsetPtr shape = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
        if (!shape) return fail(storeErr());
        QStringList fields;
        QVariantList values;
        for (int i = 0; i < shape->FieldCount(); ++i) {
            QVariant v;
            // A column that SaveValue declines is left out of the statement rather than written as
            // null, which lets a default of the table apply.
            if (cOrder.SaveValue(shape->Field(i).Name, v)) {
                fields << shape->Field(i).Name;
                values << v;
            }
        }
        shape->Close();
        const long id = InsertWithNewID(*gDbData, table, fields, values);
        if (id == 0) return fail(storeErr());
        // The object gets its ID before the commit, so callers must judge success by the result
        // and not by a nonzero ID.
        cOrder.ID = id;
        action = QStringLiteral("增加操作");
    } else {
        // The row of this kind only: another kind in the same table may carry the same code.
        RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From ") + table +
                                                    QStringLiteral(" Where Code =? And OrderType =?"),
                                                {cOrder.Code, qint32(cOrder.OrderType())});
        if (!rs) return fail(storeErr());
        if (rs->Eof()) {
            rs->Close();
            return fail(DeletedByOtherText());
        }
        // The partner the voucher named before: when another takes its place, the first one's totals lose it.
        clsOrder before = cOrder.Clone();
        // These must be read before Serial writes the new values into the same row. The clone
        // supplies the rest, such as the kind, for the totals update further down.
        before.CustomerCode = rs->FieldText(rs->FieldIndex(QStringLiteral("CustomerCode")));
        before.Vender = rs->FieldText(rs->FieldIndex(QStringLiteral("Vender")));
        before.Customer = rs->FieldText(rs->FieldIndex(QStringLiteral("Customer")));
        // The maker stays who made the voucher, whoever saves it again.
        if (const QString maker = rs->FieldText(rs->FieldIndex(QStringLiteral("BillMan"))); !maker.isEmpty())
            cOrder.BillMan = maker;
        // With false, Serial carries the voucher into the row; GetOrderInfo passes true for the
        // other direction. BillMan has to be restored before this, or the stored maker would be
        // overwritten.
        cOrder.Serial(false, rs.get());
        if (!rs->Update()) return fail(rs->ErrText());
        // The row was found by code and kind, so its own ID replaces whatever the object carried.
        cOrder.ID = long(std::nearbyint(Val(rs->FieldText(rs->FieldIndex(QStringLiteral("ID"))))));
        rs->Close();
        // Runs after the row is updated, so the former partner's totals are worked out without
        // this voucher. If A1 gives way to B2, this call serves A1 and the UpdateVenderCus call
        // below serves B2.
        if (before.CustomerCode != cOrder.CustomerCode || before.Vender != cOrder.Vender || before.Customer != cOrder.Customer)
            UpdateCrmInfoByOrder(before);
        action = QStringLiteral("修改操作");
    }
    // Placed after the row is written and before the commit, so that what is written through this
    // connection here is undone along with the voucher if the commit fails.
    UpdateVenderCus(cOrder);
    AddLogInfo(cOrder, action);
    if (!tx.Commit()) return fail(storeErr());
    return true;
}

namespace {

// Runs the statements of one delete or void as one: the first failure undoes them all.
bool storeAllOrNothing(const clsOrder& cOrder, const char* proc, const QList<std::pair<QString, QVariantList>>& statements,
                       const QString& action) {
    auto fail = [&] {
        WriteErrLog(kStoreWho, QString::fromLatin1(proc), cOrder.Code, storeErr());
        return false;
    };
    // DelOrder and VoidOrder build their statements before the table name is checked; for kind 20
    // the text would lack a table, and this test stops it from being run.
    if (!gDbData || GetOrderTableName(cOrder.OrderType()).isEmpty()) return fail();
    DbTransaction tx(gDbData.get());
    if (!tx.Open()) return fail();
    // The statements run in list order, and returning at the first failure leaves the transaction
    // uncommitted.
    for (const auto& [sql, params] : statements)
        if (!gDbData->ExecSQLParams(sql, params)) return fail();
    AddLogInfo(cOrder, action);
    if (!tx.Commit()) return fail();
    return true;
}

} // namespace

// The header is removed by ID but its lines and approvals by code, so the voucher passed in must
// carry both.
bool DelOrder(clsOrder& cOrder) {
    const QString lines = GetDetailTableName(cOrder.OrderType());
    QList<std::pair<QString, QVariantList>> statements{
        {QStringLiteral("Delete From ") + GetOrderTableName(cOrder.OrderType()) + QStringLiteral(" Where ID =?"),
         {qint32(cOrder.ID)}}};
    // A kind without a line table (production plans) has no lines to remove.
    if (!lines.isEmpty())
        statements.append({QStringLiteral("Delete From ") + lines + QStringLiteral(" Where BillCode =?"), {cOrder.Code}});
    statements.append({QStringLiteral("Delete From JXC_OrderAuth Where BillCode =?"), {cOrder.Code}});
    // The note of its last window save goes with it: a later voucher given its ID is not named by it.
    statements.append({QStringLiteral("Delete From Sys_EditStamp Where TblName=? And RowID=?"),
                       {GetOrderTableName(cOrder.OrderType()), qint32(cOrder.ID)}});
    return storeAllOrNothing(cOrder, "DelOrder", statements, QStringLiteral("删除操作"));
}

// Voiding keeps the rows and marks them: FlagE becomes -1 on the header and EditFlag becomes -1 on
// the lines, where the kind has a line table.
bool VoidOrder(clsOrder& cOrder) {
    const QString lines = GetDetailTableName(cOrder.OrderType());
    QList<std::pair<QString, QVariantList>> statements{
        {QStringLiteral("Update ") + GetOrderTableName(cOrder.OrderType()) + QStringLiteral(" Set FlagE=-1 Where ID =?"),
         {qint32(cOrder.ID)}}};
    if (!lines.isEmpty())
        statements.append({QStringLiteral("Update ") + lines + QStringLiteral(" Set EditFlag=-1 Where BillCode =?"),
                           {cOrder.Code}});
    if (!storeAllOrNothing(cOrder, "VoidOrder", statements, QStringLiteral("作废操作"))) return false;
    // Set only after the commit, so after a failure the object still shows the state that is
    // stored.
    cOrder.FlagE = -1;
    return true;
}

// The kind comes from the argument, not from the voucher, of which only the code is used. On
// success rs is handed back open on the row that was read, for the caller to go on using.
bool GetOrderInfo(clsOrder& cOrder, long lngOrderType, RecordsetPtr& rs) {
    const QString table = GetOrderTableName(lngOrderType);
    rs = gDbData && !table.isEmpty()
             ? gDbData->OpenRsParams(QStringLiteral("Select * From ") + table +
                                         QStringLiteral(" where OrderType =? And Code =?"),
                                     {qint32(lngOrderType), cOrder.Code})
             : nullptr;
    if (!rs) {
        WriteErrLog(kStoreWho, QStringLiteral("GetOrderInfo"), QString(),
                    table.isEmpty() ? QStringLiteral("no header table") : storeErr());
        return false;
    }
    // No such voucher is an ordinary answer and is not logged; the voucher stays unchanged and rs
    // is set but empty.
    if (rs->Eof()) return false;
    cOrder.Serial(true, rs.get());
    return true;
}

// Corrects a kind taken from a list by the one in the stored row, and returns the listed kind
// whenever that cannot be settled. A code listed as 41 whose single JXC_IOCK row holds 42 gives
// 42.
long StoredOrderKind(const QString& code, long listedKind) {
    const QString table = GetOrderTableName(listedKind);
    if (!gDbData || code.isEmpty() || !IsPlainIdent(table)) return listedKind;
    RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select OrderType From ") + table + QStringLiteral(" Where Code=?"), {code});
    // Several rows mean that kinds in this table share the code, and nothing here could choose
    // between them, so the listed kind stands.
    if (!rs || rs->RecordCount() != 1) return listedKind;
    const long kind = long(Val(rs->Fields(0)));
    // A row without a usable kind reads as 0, which must not replace the listed one.
    return kind != 0 ? kind : listedKind;
}
